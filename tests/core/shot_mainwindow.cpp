// Takes a picture of the main window after a real login, for people to look at; run by
// scripts/screenshot-mainwindow, never by CI. Arguments: the connection string of a
// database that holds the schema, and the PNG file to write.
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "LoginF.h"
#include "KorWorkstation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTextStream>
#include <QTreeWidget>

namespace {
// Nothing may wait for a click here: messages go to the error output.
class TLogPrompter : public TKorPrompter {
public:
  void Say(const QString& kind, const QString& t) { QTextStream(stderr) << kind << ": " << t << "\n"; }
  void Info(const QString& t, const QString&) override { Say(QStringLiteral("bilgi"), t); }
  void Warning(const QString& t, const QString&) override { Say(QStringLiteral("uyarı"), t); }
  void Error(const QString& t, const QString&) override { Say(QStringLiteral("hata"), t); }
  bool Confirm(const QString& t, const QString&) override { Say(QStringLiteral("soru"), t); return true; }
  int YesNoCancel(const QString& t, const QString&) override { Say(QStringLiteral("soru"), t); return 1; }
  bool InputText(const QString&, const QString&, QString&, bool) override { return false; }
  QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString Directory(const QString&, const QString&) override { return {}; }
};

void Wait(int ms)
{
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
}  // namespace

int main(int argc, char** argv)
{
  KorSetProcessTimeZone();
  QApplication app(argc, argv);
  if (argc < 3) {
    QTextStream(stderr) << "kullanım: shot_mainwindow BAĞLANTI ÇIKTI.png\n";
    return 2;
  }
  const QString cs = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  TLogPrompter prompter;
  SetPrompter(&prompter);
  try {
    FillApplicationPart(CurrentParam, {1, 0, 0, 1}, QCoreApplication::applicationFilePath());
    TDM dm;
    dm.Connect(cs);
    const TConnectParams p = TConnectParams::Parse(cs);
    CurrentParam.DB_Host = p.Host;
    CurrentParam.DB_Database = p.Database;

    // A demonstration user with full rights, made once.
    if (dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_PERSONEL WHERE LOGIN_USER = 'DEMO'")).toInt() == 0)
      dm.AppConnection.Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, DURUM, LOGIN_USER, LOGIN_YETKI, "
                                           "LOGIN_SIFRE, LOGIN_MENU) VALUES (?, 3, 'DEMO KULLANICI', 0, 'DEMO', 2, ?, '')"),
                            {dm.GetREF(QStringLiteral("TBL_PERSONEL")), TFormLoginF::SifreOzeti(QStringLiteral("demo"))});

    // The real login, typed in.
    TFormLoginF login(nullptr, {}, &dm);
    login.show();
    Wait(300);
    login.EditUser->setText(QStringLiteral("DEMO"));
    login.EditPwd->setText(QStringLiteral("demo"));
    if (!login.ActionKaydetExecute() || CurrentUser.ID != QLatin1String("DEMO")) {
      QTextStream(stderr) << "giriş başarısız\n";
      return 1;
    }
    login.hide();

    TFormAnaMenu w(dm);
    w.show();
    Wait(1500);
    // No window manager under Xvfb: the window takes the screen itself.
    w.setGeometry(w.screen()->availableGeometry());
    Wait(300);
    if (!w.grab().save(out)) {
      QTextStream(stderr) << "yazılamadı: " << out << "\n";
      return 1;
    }
    QTextStream(stdout) << out << "\n" << w.windowTitle() << "\n";
    // A second picture with the menu panel shown, as the toolbar's "Menü Göster" does.
    w.ActionMenuGoster->trigger();
    w.MenuTree->expandAll();
    Wait(300);
    QString menuOut = out;
    menuOut.insert(menuOut.endsWith(QLatin1String(".png")) ? menuOut.size() - 4 : menuOut.size(), QStringLiteral("-menu"));
    w.grab().save(menuOut);
    QTextStream(stdout) << menuOut << "\n";
  } catch (const EKorError& e) {
    QTextStream(stderr) << e.Message() << "\n";
    return 1;
  }
  SetPrompter(nullptr);
  return 0;
}
