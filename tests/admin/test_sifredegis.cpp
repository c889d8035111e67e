/*
 * Types into the password form and checks the three places a password may live: the hash in
 * TBL_PERSONEL, the PostgreSQL role and the settings file. Each case first puts a known staff row
 * in place with SetStaff, which also makes it the current user, then shows the form and saves
 * through TypeAndSave. Stored and Verifier read the results through the global DM, while some
 * cases give the form a connection of its own, opened as the test role. Which role and password
 * that connection uses decides whether the role's password changes too.
 */
#include "ConnectionSettings.h"
#include "CnnSetADO.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorConnection.h"
#include "KorPassword.h"
#include "SifreDegis.h"
#include "TestDatabase.h"
#include "TestSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Fixed key of the one staff row these tests use; SetStaff deletes and inserts it again each time,
// so nothing carries over between cases.
const int kRef = 901;

QString Hash(const QString& pwd) { return HashPassword(pwd, 2000); }

QString WithUser(const QString& connectString, const QString& user)
{
  // Rebuilds the string without its user entry and appends the new one, so that exactly one
  // remains: host, user, database becomes host, database, user.
  QString s;
  for (const auto& [key, value] : KorConnectPairs(connectString))
    if (key != QLatin1String("user"))
      s += KorConnectPair(key, value);
  return s + KorConnectPair(QStringLiteral("user"), user);
}
// The session opened as the role with its password (the test server takes any).
QString WithUserAndPassword(const QString& connectString, const QString& user, const QString& password)
{
  return WithUser(connectString, user) + KorConnectPair(QStringLiteral("password"), password);
}
}  // namespace

class TestSifreDegis : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString m_role;  // a login role of this run, named like the staff member

  void SetStaff(const QString& login, const QString& password)
  {
    DM->AppConnection.Exec(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE REF = ?"), {kRef});
    DM->AppConnection.Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, DURUM, LOGIN_USER, LOGIN_SIFRE, LOGIN_YETKI) "
                                          "VALUES (?, 1, 'DENEME', 0, ?, ?, 2)"),
                           {kRef, login, Hash(password)});
    CurrentUser.Ref = kRef;
  }
  // Goes through DM and not through the form's connection, so it sees only what has really been
  // committed.
  QString Stored() { return DM->AppConnection.Scalar(QStringLiteral("SELECT LOGIN_SIFRE FROM TBL_PERSONEL WHERE REF = ?"), {kRef}).toString(); }
  QString Verifier()
  {
    // pg_authid is readable only by a superuser, which is why this uses DM and not a connection
    // opened as the role.
    return DM->AppConnection.Scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {m_role}).toString();
  }
  // The three boxes typed in turn, then Enter for the default "&Kaydet"; whether the screen closed saved.
  static bool TypeAndSave(TFormSifreDegis& f, const QString& old, const QString& n1, const QString& n2)
  {
    f.activateWindow();
    // Until the window is active, QApplication::focusWidget() may be null or belong to another
    // window, and the Enter below would go astray.
    if (!QTest::qWaitFor([&f] { return QApplication::activeWindow() == &f; }))
      return false;
    for (const auto& [e, t] : {std::pair{f.Edit2, old}, {f.Edit3, n1}, {f.Edit4, n2}}) {
      e->setFocus();
      TypeText(e, t);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Both conditions are needed: a refused save leaves the form open, and a cancelled one closes
    // it without Accepted.
    return !f.isVisible() && f.result() == QDialog::Accepted;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    IsolateTestSettings(m_dir.path());
    // Ends with a slash because the settings file's name is appended to it directly.
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    DM = new TDM;
    DM->Connect(TTestDatabase::ConnectStringWithSchema());
    // Roles belong to the whole server, not to one database, so the process id keeps two runs
    // apart. The name is all lower case and therefore survives unquoted in the statements below:
    // process 4711 gives sifre_4711.
    m_role = QStringLiteral("sifre_%1").arg(QCoreApplication::applicationPid());
    DM->RunSQL(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_role));
    DM->RunSQL(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'ilk'").arg(m_role));
    // Covers only the tables that exist at this moment, so it has to come after the schema is in
    // place.
    DM->RunSQL(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(m_role));
    DM->RunSQL(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1").arg(m_role));
  }
  void cleanupTestCase()
  {
    if (DM) {
      // PostgreSQL refuses to drop a role that still holds privileges, so the grants made in
      // initTestCase are removed first.
      DM->RunSQL(QStringLiteral("DROP OWNED BY %1").arg(m_role));
      DM->RunSQL(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_role));
    }
    delete DM;
    DM = nullptr;
  }

  void roleNamesFoldAsTheServerFoldsThem()
  {
    // Only A to Z are lowered. The İ stays as it is, where a Turkish or Unicode lower-casing would
    // change it and yield the name of a different role.
    QCOMPARE(TFormSifreDegis::FoldedRoleName(QStringLiteral("ALİ_Veli9")), QStringLiteral("alİ_veli9"));
  }

  void noRowLeavesSaveDisabled()
  {
    // No staff row has this key. The button must be disabled, and calling its handler directly
    // must still report failure.
    CurrentUser.Ref = 999999;
    TFormSifreDegis f;
    f.FormShow();
    QVERIFY(!f.BtnKaydet->isEnabled());
    QVERIFY(!f.BtnKaydetClick());
  }

  void checks_data()
  {
    // "message" is compared in full, prefix included. "focus" is the object name of the box that
    // must hold the focus after a refusal, and empty means it is not checked. "newEditsEmptied"
    // says whether both new-password boxes are cleared; after a wrong old password they are kept.
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("new1");
    QTest::addColumn<QString>("new2");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("newEditsEmptied");
    const QString ok = QStringLiteral("info: Şifreniz değiştirildi!\nVeritabanı bağlantısı başka bir kullanıcı adıyla açık "
                                      "olduğundan veritabanı sunucusundaki şifre değiştirilmedi.");
    QTest::newRow("wrong old") << "eski1"
                               << "Yeni1"
                               << "Yeni1"
                               << "error: Eski şifrenizi hatalı girdiniz!"
                               << "Edit2" << false;
    QTest::newRow("same as old") << "Eski1"
                                 << "Eski1"
                                 << "Eski1"
                                 << "error: Eski şifreniz ile yeni şifreniz aynı!"
                                 << "Edit3" << true;
    QTest::newRow("empty") << "Eski1"
                           << ""
                           << ""
                           << "error: Şifreyi boş geçemezsiniz!"
                           << "" << true;
    QTest::newRow("second empty") << "Eski1"
                                  << "Yeni1"
                                  << ""
                                  << "error: Şifreyi boş geçemezsiniz!"
                                  << "" << true;
    QTest::newRow("mismatch") << "Eski1"
                              << "Yeni1"
                              << "Yeni2"
                              << "error: Yeni şifrelerinizi aynı girmediniz.."
                              << "" << true;
    // Differs from the old password in case alone, so it must count as a new one.
    QTest::newRow("case only") << "Eski1"
                               << "eSKI1"
                               << "eSKI1" << ok << "" << false;
    QTest::newRow("success") << "Eski1"
                             << "Yeni 1ş"
                             << "Yeni 1ş" << ok << "" << false;
  }
  void checks()
  {
    QFETCH(QString, old);
    QFETCH(QString, new1);
    QFETCH(QString, new2);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, newEditsEmptied);
    // The connection's role (the test server's superuser) is not the user's.
    SetStaff(QStringLiteral("SIFRECI"), QStringLiteral("Eski1"));
    const QString before = Stored();
    QStringList statements;
    // Collects every statement sent through DM, so that the end of the test can check that none
    // carried the new password in plain text. The recorder refers to a local list and is taken off
    // right after the save.
    DM->SetStatementRecorder([&statements](const QString& s) { statements << s; });
    TFakePrompter user;
    TFormSifreDegis f;
    f.show();
    QCOMPARE(f.Edit1->text(), QStringLiteral("SIFRECI"));
    QVERIFY(f.BtnKaydet->isEnabled());
    QVERIFY(!f.Edit1->isEnabled());
    QCOMPARE(f.Edit2->echoMode(), QLineEdit::Password);
    for (QLineEdit* e : {f.Edit2, f.Edit3, f.Edit4})
      connect(e, &QLineEdit::textEdited, e, [e] { QCOMPARE(e->displayText(), QString(e->text().size(), u'*')); });
    const bool saved = TypeAndSave(f, old, new1, new2);
    DM->SetStatementRecorder({});
    QCOMPARE(user.Messages, QStringList{message});
    const QString after = Stored();
    if (message.startsWith(QLatin1String("info:"))) {
      QVERIFY(saved);
      QVERIFY(VerifyPassword(new1, after));
      QVERIFY(!VerifyPassword(old, after));
      QVERIFY(f.Edit3->text().isEmpty() && f.Edit2->text().isEmpty());  // cleared on close
    } else {
      QVERIFY(!saved);
      QCOMPARE(after, before);
      QCOMPARE(f.Edit3->text().isEmpty(), newEditsEmptied);
      QCOMPARE(f.Edit4->text().isEmpty(), newEditsEmptied || new2.isEmpty());
      if (!focus.isEmpty())
        QCOMPARE(f.focusWidget() ? f.focusWidget()->objectName() : QString(), focus);
    }
    for (const QString& s : std::as_const(statements)) {
      // The check is passed over for an empty password, since every string contains the empty one,
      // and where old and new are the same.
      QVERIFY2(!s.contains(new1) || new1.isEmpty() || new1 == old, qPrintable(s));
      QVERIFY(!s.contains(QLatin1String("ALTER ROLE"), Qt::CaseInsensitive));
    }
  }

  void ownRoleGetsTheNewPassword()
  {
    // The code is the role's name in capitals, so SIFRE_4711 has to be folded before it matches
    // the role sifre_4711.
    SetStaff(m_role.toUpper(), QStringLiteral("Eski1"));
    // The settings file names this role: the next start must connect with the new password.
    TConnectionValues v;
    v.ServerType = QStringLiteral("PostgreSQL");
    v.Host = QStringLiteral("sunucu");
    v.Database = QStringLiteral("tibrova");
    v.User = m_role;
    v.Password = QStringLiteral("Eski1");  // one password for both
    const QString ini = CurrentParam.ProgDir + SettingsFileName();
    SaveSettingsFileConnection(ini, v);
    const QString verifierBefore = Verifier();

    TDM own;
    // The connection's password equals the old password typed below. That tells the form that the
    // role's password is the user's own, and so it must be changed as well.
    own.Connect(WithUserAndPassword(TTestDatabase::ConnectStringWithSchema(), m_role, QStringLiteral("Eski1")));
    QStringList statements;
    own.SetStatementRecorder([&statements](const QString& s) { statements << s; });
    TFakePrompter user;
    TFormSifreDegis f(nullptr, &own);
    f.show();
    QVERIFY(TypeAndSave(f, QStringLiteral("Eski1"), QStringLiteral("Çok gizli 7"), QStringLiteral("Çok gizli 7")));
    QCOMPARE(user.Messages, QStringList{QStringLiteral("info: Şifreniz değiştirildi!")});
    QVERIFY(VerifyPassword(QStringLiteral("Çok gizli 7"), Stored()));
    const QString verifier = Verifier();
    QVERIFY(verifier != verifierBefore);
    QVERIFY(verifier.startsWith(QLatin1String("SCRAM-SHA-256$")));
    // One ALTER ROLE, and no statement containing the new password: the server must be given a
    // ready-made verifier, because the plain text could end up in its log.
    QVERIFY(statements.filter(QStringLiteral("ALTER ROLE")).size() == 1);
    for (const QString& s : std::as_const(statements))
      QVERIFY2(!s.contains(QStringLiteral("Çok gizli")), qPrintable(s));
    // The new password must reach the file while the other values, such as the host, stay as they
    // were.
    QCOMPARE(ReadSettingsFileConnection(ini).Password, QStringLiteral("Çok gizli 7"));
    QCOMPARE(ReadSettingsFileConnection(ini).Host, QStringLiteral("sunucu"));
  }

  // The workstations' shared login, and a staff member given a code named like it: his own
  // password changes, the login's stays (he typed his, not the login's), and so do the
  // settings file's.
  void aSharedLoginNamedLikeTheCodeKeepsItsPassword()
  {
    SetStaff(m_role.toUpper(), QStringLiteral("Eski1"));
    TConnectionValues v;
    v.ServerType = QStringLiteral("PostgreSQL");
    v.Host = QStringLiteral("sunucu");
    v.Database = QStringLiteral("tibrova");
    v.User = m_role;
    v.Password = QStringLiteral("ortak");
    const QString ini = CurrentParam.ProgDir + SettingsFileName();
    SaveSettingsFileConnection(ini, v);
    const QString verifierBefore = Verifier();
    TDM shared;
    // The only difference from the previous case: the role is the same, but the connection was
    // opened with "ortak" and not with the "Eski1" typed as the old password.
    shared.Connect(WithUserAndPassword(TTestDatabase::ConnectStringWithSchema(), m_role, QStringLiteral("ortak")));
    QStringList statements;
    shared.SetStatementRecorder([&statements](const QString& s) { statements << s; });
    TFakePrompter user;
    TFormSifreDegis f(nullptr, &shared);
    f.show();
    QVERIFY(TypeAndSave(f, QStringLiteral("Eski1"), QStringLiteral("Benim 8"), QStringLiteral("Benim 8")));
    QCOMPARE(user.Messages, QStringList{QStringLiteral("info: Şifreniz değiştirildi!\nVeritabanı bağlantısı eski şifrenizle "
                                                       "açılmadığından veritabanı sunucusundaki şifre değiştirilmedi.")});
    QVERIFY(VerifyPassword(QStringLiteral("Benim 8"), Stored()));
    QCOMPARE(Verifier(), verifierBefore);
    QVERIFY(statements.filter(QStringLiteral("ALTER ROLE"), Qt::CaseInsensitive).isEmpty());
    QCOMPARE(ReadSettingsFileConnection(ini).Password, QStringLiteral("ortak"));
    // The open connection's own string must keep the shared password too, or a later reconnect
    // would use the wrong one.
    QVERIFY(TConnectParams::Parse(shared.AppConnection.ConnectionString()).Password == QStringLiteral("ortak"));
  }

  void refusedAlterRoleChangesNothing()
  {
    SetStaff(m_role.toUpper(), QStringLiteral("Eski1"));
    const QString before = Stored();
    const QString verifierBefore = Verifier();
    // Another session holds the role catalogue: the server refuses the change after a moment.
    TKorConnection holder(QStringLiteral("holder"));
    holder.SetConnectionString(TTestDatabase::ConnectStringWithSchema());
    holder.Open();
    // A table lock lasts only as long as its transaction, so without BEGIN it would not be held
    // while the form saves.
    holder.Exec(QStringLiteral("BEGIN"));
    // SHARE mode blocks the write that ALTER ROLE needs but still allows reading, so Verifier and
    // new logins keep working.
    holder.Exec(QStringLiteral("LOCK TABLE pg_catalog.pg_authid IN SHARE MODE"));
    TDM own;
    own.Connect(WithUserAndPassword(TTestDatabase::ConnectStringWithSchema(), m_role, QStringLiteral("Eski1")));
    // Without a limit the ALTER ROLE would wait for the holder, which is released only after the
    // save returns, and the test would hang.
    own.RunSQL(QStringLiteral("SET lock_timeout = '300ms'"));
    TFakePrompter user;
    TFormSifreDegis f(nullptr, &own);
    f.show();
    QVERIFY(!TypeAndSave(f, QStringLiteral("Eski1"), QStringLiteral("Yeni9"), QStringLiteral("Yeni9")));
    holder.Exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(user.Messages.size(), 1);
    QVERIFY2(user.Messages[0].startsWith(QLatin1String("error: ")), qPrintable(user.Messages[0]));
    QVERIFY(!user.Messages[0].contains(QLatin1String("Yeni9")));
    // The staff row must not be changed when the role's change fails, or the two passwords would
    // drift apart; the form stays open for another try.
    QCOMPARE(Stored(), before);
    QCOMPARE(Verifier(), verifierBefore);
    QVERIFY(f.isVisible());
  }
};

QTEST_MAIN(TestSifreDegis)
#include "test_sifredegis.moc"
