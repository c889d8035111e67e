#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "IniFile.h"
#include "KorCrypt.h"
#include "KorDataM.h"
#include "KorError.h"
#include "Splash.h"
#include "StartUp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>

#include <memory>

namespace {

// The database settings screen comes with the administration screens; until then the
// settings road says how to give the connection instead.
int RunSettingsRoad(bool loadSettingsFirst)
{
  Q_UNUSED(loadSettingsFirst);
  QMessageBox::information(nullptr, QStringLiteral("Veritabanı Ayarları"),
                           QStringLiteral("Veritabanı ayarları ekranı henüz hazır değil.\n"
                                          "Bağlantıyı program klasöründeki %1 ya da %2 dosyasıyla verin "
                                          "ve programı yeniden başlatın.")
                               .arg(SettingsFileName(), ConnectionFileName()));
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  QElapsedTimer clock;  // the splash wait is measured from here
  clock.start();

  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tibrova"));
  app.setProperty("helpFile", HelpFileName());

  FillApplicationPart(CurrentParam,
                      {TIBROVA_VERSION_MAJOR, TIBROVA_VERSION_MINOR, TIBROVA_VERSION_RELEASE, TIBROVA_VERSION_BUILD},
                      QCoreApplication::applicationFilePath());

  auto splash = std::make_unique<TFormSplash>(CurrentParam.Surum_Str);
  splash->show();
  splash->repaint();
  QCoreApplication::processEvents();

  // The data module: installation settings and defaults; no connection yet.
  auto DM = std::make_unique<TKorDM>();
  const TInstallSettings install = TInstallSettings::Load(CurrentParam.ProgDir);
  SetSettingsPassphrase(install.Passphrase);
  SetDataModuleDefaults(CurrentParam, CurrentUser, install);

  WaitForSplash(0, [&clock] { return clock.elapsed(); }, [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  });
  splash.reset();

  const TLocalDefault local = TLocalDefault::FromEnvironment();
  const QStringList args = QCoreApplication::arguments().mid(1);
  const TRoadChoice road = ChooseStartRoad(args, !FindFileIgnoringCase(CurrentParam.ProgDir, ConnectionFileName()).isEmpty(),
                                           !FindFileIgnoringCase(CurrentParam.ProgDir, SettingsFileName()).isEmpty(),
                                           local.IsSet());
  if (road.Road == TStartRoad::Settings)
    return RunSettingsRoad(road.LoadSettingsFirst);

  // Login road. The login form comes with the screens; until then the road ends once the
  // application connection is open.
  const TConnectOutcome outcome = OpenAppConnection(*DM, CurrentParam, local);
  if (outcome.Kind != TConnectOutcome::Connected)
    QMessageBox::critical(nullptr, QStringLiteral("HATA"), outcome.Message);
  if (outcome.Kind == TConnectOutcome::SettingsDamaged) {
    DM.reset();
    return RunSettingsRoad(false);
  }
  if (outcome.Kind == TConnectOutcome::Connected)
    QMessageBox::information(nullptr, ApplicationTitle(),
                             QStringLiteral("Veritabanı bağlantısı açıldı (%1 / %2).\n"
                                            "Kullanıcı girişi ekranı henüz hazır değil; program kapatılıyor.")
                                 .arg(CurrentParam.DB_Host, CurrentParam.DB_Database));

  // Shut-down: the login form, the report module and the main window go first, in that
  // order, once they exist; the data module last.
  TShutDown shutDown;
  shutDown.Add([&DM] { DM.reset(); });
  shutDown.Run();
  return outcome.Kind == TConnectOutcome::Connected ? 0 : 1;
}
