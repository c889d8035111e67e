#include "CnnSetADO.h"
#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "IniFile.h"
#include "LoginF.h"
#include "ReportM.h"
#include "KorCrypt.h"
#include "AnaMenu.h"
#include "DM.h"
#include "KorDataM.h"
#include "KorBars.h"
#include "KorError.h"
#include "KorHttp.h"
#include "KorPrompter.h"
#include "KorStil.h"
#include "KorWorkstation.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "SoapService.h"
#include "Splash.h"
#include "StartUp.h"
#include "TibrovaApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

int main(int argc, char** argv)
{
  KeepOpenSslUntilProcessEnd();
  KorSetProcessTimeZone();
  QElapsedTimer clock;  // the splash wait is measured from here
  clock.start();

  SetTurkishLocale();  // before the application object, which settles the locales
  // Errors of any event handler are shown and logged there; the program goes on.
  TTibrovaApplication app(argc, argv);
  SetApplicationIdentity();
  app.setProperty("helpFile", HelpFileName());
  GridTextsYukle();  // the grids' and dialogs' own texts in Turkish
  KorStilKur();      // room for the marks of Turkish capitals; read-only boxes look it

  FillApplicationPart(CurrentParam,
                      {TIBROVA_VERSION_MAJOR, TIBROVA_VERSION_MINOR, TIBROVA_VERSION_RELEASE, TIBROVA_VERSION_BUILD},
                      QCoreApplication::applicationFilePath());

  auto splash = std::make_unique<TFormSplash>(CurrentParam.Surum_Str);
  splash->show();
  splash->repaint();
  QCoreApplication::processEvents();

  // The data module: installation settings and defaults; no connection yet.
  auto dm = std::make_unique<TDM>();
  // What the state services send and receive goes to the operational log.
  Soap::SetLogSink([](const QString& kind, const QString& text) {
    if (DM)
      DM->LogEkle(kind, text);
  });
  const TInstallSettings install = TInstallSettings::Load(CurrentParam.ProgDir);
  SetSettingsPassphrase(install.Passphrase);
  SetDataModuleDefaults(CurrentParam, CurrentUser, install);
  // The generated clients' default addresses come from the same hosts as the settings'.
  Soap::SetServiceHosts(install.Hosts);
  Soap::TSoapClient::SetInstallTimeoutMs(install.ServisZamanAsimiSn * 1000);
  KorHttpSetAnswerLimit(qint64(install.CevapSiniriMB) * 1024 * 1024);
  for (const QString& hata : install.Hatalar)
    Prompter().Warning(hata);

  WaitForSplash(
      0, [&clock] { return clock.elapsed(); }, [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10); });
  splash.reset();

  const TLocalDefault local = TLocalDefault::FromEnvironment();
  const QStringList args = QCoreApplication::arguments().mid(1);
  const TRoadChoice road = ChooseStartRoad(args, !FindFileIgnoringCase(CurrentParam.ProgDir, ConnectionFileName()).isEmpty(),
                                           !FindFileIgnoringCase(CurrentParam.ProgDir, SettingsFileName()).isEmpty(),
                                           local.IsSet());
  if (road.Road == TStartRoad::Settings)
    return RunSettingsRoad(road.LoadSettingsFirst);

  // Login road: only an open connection and a successful login lead to the main window.
  const TConnectOutcome outcome = OpenAppConnection(*dm, CurrentParam, local);
  if (outcome.Kind != TConnectOutcome::Connected)
    Prompter().Error(outcome.Message, QStringLiteral("HATA"));
  if (outcome.Kind == TConnectOutcome::SettingsDamaged || outcome.Kind == TConnectOutcome::SchemaMissing) {
    dm.reset();
    return RunSettingsRoad(false);
  }
  int rc = outcome.Kind == TConnectOutcome::Connected ? 0 : 1;
  std::unique_ptr<TFormLoginF> login;
  std::unique_ptr<TFormAnaMenu> mainWindow;
  std::unique_ptr<TRM> reportModule;
  if (outcome.Kind == TConnectOutcome::Connected) {
    // Creating the login or the main window runs outside the event dispatch.
    try {
      login = std::make_unique<TFormLoginF>(nullptr, std::function<QString()>{}, dm.get());
      if (login->Connected && login->exec() == QDialog::Accepted) {
        reportModule = StartReportModule(*dm);
        mainWindow = std::make_unique<TFormAnaMenu>(*dm);
        mainWindow->show();
        rc = app.exec();
      }
    } catch (...) {
      TTibrovaApplication::HataBildir(TTibrovaApplication::CurrentErrorText(), QStringLiteral("Başlangıç"));
      rc = 1;
    }
  }

  // Shut-down in this order: the login form, the report module (when it exists), the
  // main window, the data module.
  TShutDown shutDown;
  shutDown.Add([&login] { login.reset(); });
  shutDown.Add([&reportModule] {
    RM = nullptr;
    reportModule.reset();
  });
  shutDown.Add([&mainWindow] { mainWindow.reset(); });
  shutDown.Add([&dm] {
    dm.reset();
  });
  shutDown.Run();
  return rc;
}
