/*
 * Drives the login window against a live test database: the first start that sets the manager's
 * password, logins typed key by key, the waits after failed logins, and the form of stored
 * password hashes. The slots share the global DM connection, the TBL_PERSONEL table and the global
 * CurrentUser, and Qt Test runs them in the order they are declared, so rows left by one slot are
 * seen by the next. Where a known state matters, the slot deletes rows or resets CurrentUser
 * itself. A TFakePrompter created before the window answers its questions from Inputs and records
 * what was said in Messages.
 */
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorCrypt.h"
#include "KorPassword.h"
#include "LoginF.h"
#include "TestDatabase.h"
#include "TestSettings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <openssl/evp.h>

namespace {
// Fewer rounds keep the table of cases quick; the stored count travels in the value.
QString Hash(const QString& pwd) { return HashPassword(pwd, 2000); }

// A null storedPassword is written as SQL NULL and an empty one as an empty string, which lets the
// login table try both. The full name is derived from the code, so "ALİ" becomes "ALİ ADI".
void AddStaff(int ref, const QString& code, const QString& storedPassword, const QVariant& yetki, const QString& menu,
              int durum = 0, const QString& bolumler = {}, const QString& erecete = {})
{
  // The nine values are bound by position and must follow the column list, in which TIP is a
  // constant and takes no value.
  DM->AppConnection.Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, DURUM, LOGIN_USER, LOGIN_SIFRE, "
                                        "LOGIN_YETKI, LOGIN_MENU, BOLUMLER, ERECETE_SIFRE, BRANS, TC_KIMLIK, MUAYENE_EKRANI) "
                                        "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, '1800', '10000000146', 2)"),
                         {ref, code + QStringLiteral(" ADI"), durum, code, storedPassword.isNull() ? QVariant() : storedPassword,
                          yetki, menu, bolumler, erecete});
}
}  // namespace

// A slot whose name ends in _data fills the case table for the slot of the same name without that
// ending.
class TestLoginF : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    IsolateTestSettings(m_dir.path());
    // The first test compares the window's title and LabelSurum with this number, so it has to be
    // set before a TFormLoginF is built.
    CurrentParam.Surum_Str = QStringLiteral("1.6.1786");
    DM = new TDM;
    DM->Connect(TTestDatabase::ConnectStringWithSchema());
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_PERSONEL"));
  }
  void cleanupTestCase()
  {
    // DM is global and outlives this object, so it is set to null rather than left pointing at
    // freed memory.
    delete DM;
    DM = nullptr;
  }

  // Runs first: the staff table is empty.
  void firstRunAsksForTheManagerPasswordOnce()
  {
    CurrentUser = TCurrentUser();  // nobody has logged in before the first run
    TFakePrompter user;
    // Inputs are taken in order. The refused pair and the accepted pair together make the four
    // "input:" messages counted below.
    user.Inputs << QStringLiteral("ilk") << QStringLiteral("farkli")  // the two do not match: asked again
                << QStringLiteral("Yönetici1") << QStringLiteral("Yönetici1");
    {
      // The questions come up while the window is being constructed, without show(). The inner
      // block destroys the window before the table is read.
      TFormLoginF f;
      QVERIFY(f.Connected);
      QCOMPARE(f.windowTitle(), QStringLiteral("Kullanıcı Girişi (1.6.1786)"));
      QCOMPARE(f.LabelSurum->text(), QStringLiteral("Sürüm: 1.6.1786"));
    }
    QCOMPARE(user.Messages.filter(QStringLiteral("input:")).size(), 4);
    QSqlQuery q = DM->AppConnection.Exec(QStringLiteral("SELECT REF, TIP, ADISOYADI, LOGIN_YETKI, LOGIN_USER, LOGIN_SIFRE, "
                                                        "LOGIN_MENU, DURUM FROM TBL_PERSONEL"));
    // Just one row may exist: this next() must succeed and the one after the checks must fail.
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), 3);
    QCOMPARE(q.value(2).toString(), QStringLiteral("SYSTEM MANAGER"));
    QCOMPARE(q.value(3).toInt(), 2);
    QCOMPARE(q.value(4).toString(), QStringLiteral("MANAGER"));
    // The column must hold neither the password nor a text with the password inside it, yet still
    // verify against it.
    QVERIFY(q.value(5).toString() != QStringLiteral("Yönetici1"));
    QVERIFY(!q.value(5).toString().contains(QStringLiteral("Yönetici1")));
    QVERIFY(VerifyPassword(QStringLiteral("Yönetici1"), q.value(5).toString()));
    QCOMPARE(q.value(6).toString(), QStringLiteral("MANAGER"));
    QCOMPARE(q.value(7).toInt(), 0);
    QVERIFY(!q.next());

    // Later starts do not ask again.
    user.Messages.clear();
    TFormLoginF again;
    QVERIFY(user.Messages.filter(QStringLiteral("input:")).isEmpty());
    again.EditUser->setText(QStringLiteral("MANAGER"));
    again.EditPwd->setText(QStringLiteral("Yönetici1"));
    // The window is not shown and no event loop runs, so the result must already be 1
    // (QDialog::Accepted) when this call returns.
    QVERIFY(again.ActionKaydetExecute());
    QCOMPARE(again.result(), 1);
    QCOMPARE(CurrentUser.UserType, quint8(2));
  }

  // With one staff row besides MANAGER, the code box is filled in advance. The MANAGER row left by
  // the first test does not count as a candidate, and with two other rows there is no single
  // choice, so the box stays empty.
  void theSingleUnsetUserIsOffered()
  {
    TFakePrompter user;
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE LOGIN_USER <> 'MANAGER'"));
    AddStaff(50, QStringLiteral("TEKİL"), Hash(QStringLiteral("x")), 0, QStringLiteral("ActionA"));
    TFormLoginF f;
    QCOMPARE(f.EditUser->text(), QStringLiteral("TEKİL"));
    QVERIFY(f.EditPwd->text().isEmpty());
    AddStaff(51, QStringLiteral("IKINCI"), Hash(QStringLiteral("x")), 0, QStringLiteral("ActionA"));
    // A second window is needed because the offered code is worked out at construction.
    TFormLoginF g;
    QVERIFY(g.EditUser->text().isEmpty());
  }

  // Fills the staff table as well as the case table, once for all the rows of login(). No typed
  // code gets more than one wrong password here, which is below TFormLoginF::SerbestHata, so no
  // row meets the waiting rule. A good login rewrites that user's hash, but the password behind it
  // stays the same for later rows.
  void login_data()
  {
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_PERSONEL"));
    // BOLUMLER is stored one value to a line with a line end after the last one too, and must
    // arrive in CurrentUser.Bolumler as "001,002".
    AddStaff(1, QStringLiteral("ALİ"), Hash(QStringLiteral("gizli1")), 0, QStringLiteral("ActionHasta\r\nActionVezne\r\n"),
             0, QStringLiteral("001\r\n002\r\n"));
    // Of the LOGIN_YETKI values used here, 1 is refused even with the right password and a menu,
    // while 0 and 2 can get in.
    AddStaff(2, QStringLiteral("VELİ"), Hash(QStringLiteral("gizli2")), 1, QStringLiteral("ActionHasta"));
    // An empty menu stops a user with LOGIN_YETKI 0. Irmak below has an empty menu too, but gets
    // in with LOGIN_YETKI 2.
    AddStaff(3, QStringLiteral("AYŞE"), Hash(QStringLiteral("gizli3")), 0, QString());
    AddStaff(4, QStringLiteral("BOS"), QString(), 2, QStringLiteral("MANAGER"));
    AddStaff(5, QStringLiteral("BOS2"), QStringLiteral(""), 2, QStringLiteral("MANAGER"));
    // Stored with LOGIN_YETKI 0 on purpose: the login must still give this code UserType 2.
    AddStaff(6, QStringLiteral("MANAGER"), Hash(QStringLiteral("yonet")), 0, QStringLiteral("MANAGER"));
    // The 1 is DURUM. It does not stop the login, and the stored BOLUMLER value is still handed
    // over.
    AddStaff(7, QStringLiteral("PASİF"), Hash(QStringLiteral("gizli7")), 0, QStringLiteral("ActionHasta"), 1, QStringLiteral("005"));
    AddStaff(8, QStringLiteral("Irmak"), Hash(QStringLiteral("gizli8")), 2, QString());
    AddStaff(9, QStringLiteral("DÜZ"), QStringLiteral("gizli9"), 2, QString());  // a password kept in clear never admits
    AddStaff(10, QStringLiteral("ERC"), Hash(QStringLiteral("gizli10")), 2, QString(), 0, QString(),
             EncryptStringHex(QStringLiteral("e-reçete"), SettingsPassphrase()));
    // "ZZ" is not hexadecimal, so decrypting it fails although the login password itself is right.
    AddStaff(11, QStringLiteral("BOZUK"), Hash(QStringLiteral("gizli11")), 2, QString(), 0, QString(), QStringLiteral("ZZ"));

    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");  // empty: logged in
    // -1 marks the row where the login stops on an error whose text is not compared. login() tests
    // for it before it looks at message.
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("bolumler");
    const QString menu = QStringLiteral("error: Menü bilgileri bulunamadı! \"Tanımlar > Personel Tanımları\" menüsünden bu "
                                        "kulllanıcı için menü yetkilerini ayarlayınız.");
    // An unknown code and a wrong password read alike.
    const QString hatali = QStringLiteral("error: Kullanıcı kodu ya da şifre hatalı!");
    // Turkish upper case turns "i" into "İ", so "ali" becomes "ALİ" and matches the stored code.
    QTest::newRow("lower-case code finds ALİ") << "ali"
                                               << "gizli1"
                                               << "" << 0 << "001,002";
    QTest::newRow("unknown user") << "YOK"
                                  << "gizli1" << hatali << 0 << "";
    // Here "ı" becomes "I", so the code looked up is "ALI", which is not in the table.
    QTest::newRow("dotless ı is not i") << "alı"
                                        << "gizli1" << hatali << 0 << "";
    QTest::newRow("wrong password") << "ALİ"
                                    << "gizli" << hatali << 0 << "";
    QTest::newRow("no right to log in") << "veli"
                                        << "gizli2"
                                        << "error: Bu kullanıcının sisteme girme yetkisi yok!" << 0 << "";
    QTest::newRow("no menu rights") << "ayşe"
                                    << "gizli3" << menu << 0 << "";
    // The general message must win over the menu message, so missing menu rights are told just to
    // someone who knows the password.
    QTest::newRow("menu checked only after the password") << "ayşe"
                                                          << "yanlış" << hatali << 0 << "";
    QTest::newRow("NULL stored password") << "BOS"
                                          << "" << hatali << 0 << "";
    QTest::newRow("empty stored password") << "BOS2"
                                           << "" << hatali << 0 << "";
    QTest::newRow("clear text stored password") << "DÜZ"
                                                << "gizli9" << hatali << 0 << "";
    // The rows that get in with UserType 2 expect "-1" in Bolumler, while those with UserType 0
    // get their stored list.
    QTest::newRow("MANAGER always full rights") << "manager"
                                                << "yonet"
                                                << "" << 2 << "-1";
    QTest::newRow("passive staff logs in") << "pasif"
                                           << "gizli7"
                                           << "" << 0 << "005";
    QTest::newRow("stored mixed case, Turkish upper") << "ırmak"
                                                      << "gizli8"
                                                      << "" << 2 << "-1";
    QTest::newRow("e-prescription password decrypted") << "erc"
                                                       << "gizli10"
                                                       << "" << 2 << "-1";
    QTest::newRow("undecryptable e-prescription password") << "bozuk"
                                                           << "gizli11"
                                                           << "" << -1 << "";
  }
  // Works the window through the keyboard, then judges the outcome from three sides: the window's
  // state, the prompter's messages and CurrentUser.
  void login()
  {
    QFETCH(QString, typed);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(int, userType);
    QFETCH(QString, bolumler);
    TFakePrompter user;
    // CurrentUser is global and would keep the login of an earlier row. After the reset, a Ref
    // that is still 0 proves that a refused login filled in nothing.
    CurrentUser = TCurrentUser();
    TFormLoginF f;
    f.show();
    // Focus and key handling depend on an active window, so no key is sent before this.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Typed as the user types, so the box's Turkish upper-casing runs.
    f.EditUser->setFocus();
    // QTest::keyClick takes a plain char and cannot carry letters such as "ş" or "ı", so each
    // character is sent as the text of a key event.
    for (const QChar c : typed)
      QTest::sendKeyEvent(QTest::KeyAction::Click, f.EditUser, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Tab to the password, typed, and Enter: the default button "&Giriş".
    QTest::keyClick(f.EditUser, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.EditPwd);
    TypeText(f.EditPwd, password);
    QTest::keyClick(f.EditPwd, Qt::Key_Return);
    // Both parts must hold: Enter has to close the window and leave the result at 1.
    const bool ok = !f.isVisible() && f.result() == 1;
    QVERIFY(f.EditPwd->text().isEmpty());  // the typed password does not stay in the box
    if (userType < 0) {                    // the decryption error refuses the login
      QVERIFY(!ok);
      QVERIFY(user.Last().startsWith(QStringLiteral("error: ")));
      QCOMPARE(CurrentUser.Ref, 0);
      return;
    }
    if (!message.isEmpty()) {
      QVERIFY(!ok);
      QCOMPARE(user.Last(), message);
      QCOMPARE(user.Messages.size(), 1);
      QVERIFY(f.isVisible());
      QCOMPARE(CurrentUser.Ref, 0);
      // After a refusal the focus returns to the code box for a new try. For the missing menu
      // rights the focus is left unchecked.
      if (!message.contains(QStringLiteral("Menü")))
        QCOMPARE(QApplication::focusWidget(), f.EditUser);
      return;
    }
    QVERIFY2(ok, qPrintable(user.Last()));
    QVERIFY(user.Messages.isEmpty());
    QCOMPARE(f.result(), 1);
    // The case table's quick hashes are made again at the program's count by the login.
    const QString stored =
        DM->AppConnection.Scalar(QStringLiteral("SELECT LOGIN_SIFRE FROM TBL_PERSONEL WHERE REF = ?"), {CurrentUser.Ref}).toString();
    QVERIFY2(stored.startsWith(QStringLiteral("pbkdf2-sha256$600000$")), qPrintable(stored));
    QVERIFY(VerifyPassword(password, stored));
    QCOMPARE(int(CurrentUser.UserType), userType);
    QCOMPARE(CurrentUser.Bolumler, bolumler);
    QVERIFY(CurrentUser.Ref > 0);
    // 1800 and 2 are the constants AddStaff writes to BRANS and MUAYENE_EKRANI.
    QCOMPARE(CurrentUser.BransKodu, QStringLiteral("1800"));
    QCOMPARE(CurrentUser.MuayeneEkranTuru, 2);
    QCOMPARE(DM->UserCode(), CurrentUser.ID);
    // typed still holds the text before upper-casing, hence the comparison with lower-case "erc".
    if (typed == QLatin1String("erc"))
      QCOMPARE(CurrentUser.ERecete_Password, QStringLiteral("e-reçete"));
  }

  // A hash of an older, smaller count is made again from the password at the next good login,
  // once; a wrong password changes nothing.
  void anOldHashIsMadeAgainAtTheNextLogin()
  {
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE REF = 60"));
    // 210000 rounds are fewer than the program's 600000, so PasswordNeedsRehash answers true for
    // this value.
    const QString eski = HashPassword(QStringLiteral("eski-sayı"), 210000);
    AddStaff(60, QStringLiteral("ESKİ"), eski, 2, QString());
    // Reads the column anew on each call, so the value can be compared before and after a login.
    const auto kayitli = [] {
      return DM->AppConnection.Scalar(QStringLiteral("SELECT LOGIN_SIFRE FROM TBL_PERSONEL WHERE REF = 60")).toString();
    };
    // One attempt in a new window. The code is put in with setText and is therefore given in upper
    // case already.
    const auto gir = [](const QString& sifre) {
      TFakePrompter user;
      TFormLoginF f;
      f.EditUser->setText(QStringLiteral("ESKİ"));
      f.EditPwd->setText(sifre);
      return f.ActionKaydetExecute();
    };
    QVERIFY(PasswordNeedsRehash(eski));
    QVERIFY(!gir(QStringLiteral("yanlış")));
    QCOMPARE(kayitli(), eski);
    QVERIFY(gir(QStringLiteral("eski-sayı")));
    const QString yeni = kayitli();
    QVERIFY2(yeni.startsWith(QStringLiteral("pbkdf2-sha256$600000$")), qPrintable(yeni));
    QVERIFY(!PasswordNeedsRehash(yeni));
    QVERIFY(VerifyPassword(QStringLiteral("eski-sayı"), yeni));
    QVERIFY(gir(QStringLiteral("eski-sayı")));
    // A new hash would get a new salt and so a different text. An equal text proves that the
    // second good login wrote nothing.
    QCOMPARE(kayitli(), yeni);
  }

  // Failed logins slow the typed code, not the desk: counted in the database, so another
  // workstation is kept waiting too; an unknown code is slowed and told alike; a good login
  // after the wait clears the count; another code is not touched.
  void failuresSlowTheCodeOnEveryDesk()
  {
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE REF IN (61, 62)"));
    // Earlier slots leave failures of other codes in this table, and they would show up in the
    // list compared below.
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_GIRIS_HATA"));
    AddStaff(61, QStringLiteral("YAVAŞ"), Hash(QStringLiteral("doğru")), 2, QString());
    AddStaff(62, QStringLiteral("KOMŞU"), Hash(QStringLiteral("komşu")), 2, QString());
    // A second TDM on the same connection string plays the other workstation: a connection of its
    // own, but the same tables.
    TDM ikinci;
    ikinci.Connect(DM->AppConnection.ConnectionString());
    // One attempt through the given data module. The last message is copied to mesaj before the
    // prompter goes out of scope.
    const auto gir = [](TKorDM* dm, const QString& kod, const QString& sifre, QString* mesaj) {
      TFakePrompter user;
      TFormLoginF f(nullptr, {}, dm);
      f.EditUser->setText(kod);
      f.EditPwd->setText(sifre);
      const bool ok = f.ActionKaydetExecute();
      *mesaj = user.Last();
      return ok;
    };
    const QString hatali = QStringLiteral("error: Kullanıcı kodu ya da şifre hatalı!");
    // YAVAŞ is in the staff table and HAYALET is not. Both must get the same messages, so the
    // answers do not show which codes exist.
    for (const QString& kod : {QStringLiteral("YAVAŞ"), QStringLiteral("HAYALET")}) {
      QString m;
      // The first SerbestHata failures, three by the list of waits below, carry no waiting text.
      for (int i = 1; i <= TFormLoginF::SerbestHata; ++i) {
        QVERIFY(!gir(DM, kod, QStringLiteral("yanlış"), &m));
        QCOMPARE(m, hatali);
      }
      // The fourth failure is the first to cost time: Bekleme(4) is 2 seconds.
      QVERIFY(!gir(DM, kod, QStringLiteral("yanlış"), &m));
      QCOMPARE(m, hatali + QStringLiteral("\n\nBu kullanıcı kodu ile yeniden denemek için 2 saniye bekleyin."));
      // The other desk, with the right password, waits all the same.
      QVERIFY(!gir(&ikinci, kod, QStringLiteral("doğru"), &m));
      // The text gives the time still left, which may have dropped from 2 to 1 since the failure,
      // so either digit is accepted.
      QVERIFY2(QRegularExpression(QStringLiteral("^error: Bu kullanıcı kodu ile art arda hatalı giriş denendi; [12] saniye "
                                                 "sonra yeniden deneyin\\.$"))
                   .match(m)
                   .hasMatch(),
               qPrintable(m));
    }
    // Each code was tried five times but counts 4: the attempt refused during the wait does not
    // add to the count or lengthen the wait.
    QCOMPARE(DM->AppConnection.Scalar(QStringLiteral("SELECT string_agg(KULLANICI || ':' || HATA_SAYISI, ',' ORDER BY KULLANICI) "
                                                     "FROM TBL_GIRIS_HATA"))
                 .toString(),
             QStringLiteral("HAYALET:4,YAVAŞ:4"));
    // Another code logs in at once.
    QString m;
    QVERIFY2(gir(&ikinci, QStringLiteral("KOMŞU"), QStringLiteral("komşu"), &m), qPrintable(m));
    // The wait over (moved back, not waited for): the next failure waits twice as long.
    DM->RunSQL(QStringLiteral("UPDATE TBL_GIRIS_HATA SET BEKLEME_BITIS = clock_timestamp() - interval '1 second'"));
    // Fifth failure, Bekleme(5) = 4 seconds. It is made through the other connection, so the count
    // must have come from the database.
    QVERIFY(!gir(&ikinci, QStringLiteral("YAVAŞ"), QStringLiteral("yanlış"), &m));
    QCOMPARE(m, hatali + QStringLiteral("\n\nBu kullanıcı kodu ile yeniden denemek için 4 saniye bekleyin."));
    DM->RunSQL(QStringLiteral("UPDATE TBL_GIRIS_HATA SET BEKLEME_BITIS = clock_timestamp() - interval '1 second'"));
    QVERIFY2(gir(DM, QStringLiteral("YAVAŞ"), QStringLiteral("doğru"), &m), qPrintable(m));
    // The good login removes the row rather than setting it to zero. HAYALET stays, as no good
    // login has ended its count.
    QCOMPARE(DM->AppConnection.Scalar(QStringLiteral("SELECT string_agg(KULLANICI, ',') FROM TBL_GIRIS_HATA")).toString(),
             QStringLiteral("HAYALET"));
    // A day without a failure: the count starts again.
    DM->RunSQL(QStringLiteral("UPDATE TBL_GIRIS_HATA SET SON_HATA = clock_timestamp() - interval '25 hours', "
                              "BEKLEME_BITIS = clock_timestamp() - interval '25 hours'"));
    // At 25 hours the four old failures of HAYALET no longer count, so this one is stored as 1 and
    // brings no waiting text.
    QVERIFY(!gir(DM, QStringLiteral("HAYALET"), QStringLiteral("yanlış"), &m));
    QCOMPARE(m, hatali);
    QCOMPARE(DM->AppConnection.Scalar(QStringLiteral("SELECT HATA_SAYISI FROM TBL_GIRIS_HATA WHERE KULLANICI = 'HAYALET'")).toInt(), 1);
    // The waits, failure by failure.
    QList<int> bekleme;
    for (int n = 1; n <= 14; ++n)
      bekleme << TFormLoginF::Bekleme(n);
    // Three free failures, then 2 seconds doubled each time: the eleventh gives 256, and the
    // twelfth would give 512 but is held at 300.
    QCOMPARE(bekleme, (QList<int>{0, 0, 0, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300, 300}));
    // Plain doubling would overflow an int long before failure 1000, so the limit must hold for
    // large counts too.
    QCOMPARE(TFormLoginF::Bekleme(1000), TFormLoginF::EnUzunBekleme);
    // Leaves no waits behind for the slots that follow.
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_GIRIS_HATA"));
  }

  void typedCodeIsTurkishUpperCase()
  {
    TFakePrompter user;
    TFormLoginF f;
    f.show();
    f.EditUser->setFocus();
    for (const QChar c : QStringLiteral("iıöz"))
      QTest::sendKeyEvent(QTest::KeyAction::Click, f.EditUser, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // "i" gives "İ" and "ı" gives "I". A plain upper-casing would turn both into "I".
    QCOMPARE(f.EditUser->text(), QStringLiteral("İIÖZ"));
    QCOMPARE(f.EditUser->maxLength(), 10);
    // The box must hold the longest password that may be chosen; noPasswordTheLoginCannotTake
    // relies on this.
    QCOMPARE(f.EditPwd->maxLength(), PasswordMaxLength);
    QCOMPARE(f.EditPwd->echoMode(), QLineEdit::Password);
    QTest::keyClicks(f.EditPwd, QStringLiteral("gizli"));
    QCOMPARE(f.EditPwd->displayText(), QStringLiteral("*****"));
    // login() presses Enter in the password box and depends on this button being the default.
    QVERIFY(f.cxButton1->isDefault());
    QCOMPARE(f.cxButton1->text(), QStringLiteral("&Giriş"));
  }

  void giveUpReturnsCancel()
  {
    TFakePrompter user;
    TFormLoginF f;
    f.show();
    f.cxButton2->click();
    // 2 is the window's own code for giving up, distinct from QDialog::Rejected (0) and
    // QDialog::Accepted (1).
    QCOMPARE(f.result(), 2);
  }

  void connectionFailureSaysSoUnderHATA()
  {
    TFakePrompter user;
    TDM other;
    // The second argument supplies the connection string and the third the TDM to connect, so the
    // global DM keeps its connection for later slots. The socket directory does not exist, which
    // makes the attempt fail without a server.
    TFormLoginF f(
        nullptr, [] { return QStringLiteral("host=/nonexistent-socket-dir;port=1;dbname=yok;user=yok;"); }, &other);
    QVERIFY(!f.Connected);
    // A single message also shows that a failed connection ends the start before the manager's
    // password is asked for.
    QCOMPARE(user.Messages.size(), 1);
    QVERIFY(user.Last().startsWith(QStringLiteral("error: ")));
  }

  // Whatever the first start lets the manager choose, the login's box can take whole.
  void noPasswordTheLoginCannotTake_data()
  {
    QTest::addColumn<int>("length");
    QTest::newRow("short") << 4;
    QTest::newRow("ten") << 10;
    QTest::newRow("eleven") << 11;
    // This row and the next lie on either side of the limit, where the expected refusal changes
    // from no to yes.
    QTest::newRow("longest allowed") << PasswordMaxLength;
    QTest::newRow("one too long") << PasswordMaxLength + 1;
    QTest::newRow("very long") << 80;
  }
  void noPasswordTheLoginCannotTake()
  {
    QFETCH(int, length);
    const TPasswordIterationsForTest hizli(2000);  // the lengths are checked here, not the count
    // An empty staff table makes the next window a first start again.
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_PERSONEL"));
    CurrentUser = TCurrentUser();  // nobody has logged in before the first run
    QString chosen;
    // Repeats eight characters, Turkish letters among them, up to the wanted length: 10 gives
    // "aşb1çdğ2aş". Each is one QChar, so length is also the size of the string.
    for (int i = 0; i < length; ++i)
      chosen += QChar(u"aşb1çdğ2"[i % 8]);
    TFakePrompter user;
    // If chosen is refused, the "yedek" pair becomes the password; otherwise it stays unused.
    user.Inputs << chosen << chosen << QStringLiteral("yedek") << QStringLiteral("yedek");
    {
      TFormLoginF first;
    }
    const bool refused = user.Messages.contains(
        QStringLiteral("error: Şifre en fazla %1 karakter olabilir!").arg(PasswordMaxLength));
    QCOMPARE(refused, length > PasswordMaxLength);

    TFormLoginF f;
    f.show();
    f.EditUser->setText(QStringLiteral("MANAGER"));
    f.EditPwd->setFocus();
    // A box that took fewer characters than were chosen would drop the last ones, and the login
    // below would fail.
    for (const QChar c : refused ? QStringLiteral("yedek") : chosen)  // typed, as the user would
      QTest::sendKeyEvent(QTest::KeyAction::Click, f.EditPwd, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QVERIFY2(f.ActionKaydetExecute(), qPrintable(user.Last()));
    QCOMPARE(CurrentUser.ID, QStringLiteral("MANAGER"));
  }

  void storedHashes()
  {
    const QString a = HashPassword(QStringLiteral("aynı şifre"));
    const QString b = HashPassword(QStringLiteral("aynı şifre"));
    QVERIFY(a != QStringLiteral("aynı şifre"));
    QVERIFY(!a.contains(QStringLiteral("aynı")));
    QVERIFY(a != b);  // every value has its own salt
    QVERIFY(a.startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    QCOMPARE(DefaultPasswordIterations(), 600000);
    QVERIFY(!PasswordNeedsRehash(a));
    QVERIFY(PasswordNeedsRehash(HashPassword(QStringLiteral("aynı şifre"), 210000)));
    // A value that is not in the stored form is not reported as needing a new hash, even though it
    // is no hash at all.
    QVERIFY(!PasswordNeedsRehash(QStringLiteral("aynı şifre")));
    QVERIFY(a.size() <= 512);  // fits LOGIN_SIFRE
    QVERIFY(VerifyPassword(QStringLiteral("aynı şifre"), a));
    QVERIFY(VerifyPassword(QStringLiteral("aynı şifre"), b));
    QVERIFY(!VerifyPassword(QStringLiteral("aynı şifrE"), a));
    QVERIFY(!VerifyPassword(QString(), QString()));
    QVERIFY(!VerifyPassword(QStringLiteral("x"), QStringLiteral("x")));
    QVERIFY(!VerifyPassword(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$1$AAAA$AAAA")));
    // A tampered count cannot weaken the check below its floor.
    QString weak = a;
    // Changes just the count: "pbkdf2-sha256$600000$" becomes "pbkdf2-sha256$1$", while salt and
    // hash stay as they were.
    weak.replace(QRegularExpression(QStringLiteral("\\$\\d+\\$")), QStringLiteral("$1$"));
    QVERIFY(!VerifyPassword(QStringLiteral("aynı şifre"), weak));
    // The stand-in an unknown code is checked against: a real value's form, count and size
    // (so its check costs as much), its own each time, matched by no password.
    const QString kimse = UnmatchablePasswordHash();
    QVERIFY(kimse.startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    QCOMPARE(kimse.size(), a.size());
    QVERIFY(!PasswordNeedsRehash(kimse));
    QVERIFY(kimse != UnmatchablePasswordHash());
    for (const QString& p : {QString(), QStringLiteral("aynı şifre"), QStringLiteral("0")})
      QVERIFY(!VerifyPassword(p, kimse));
    {
      // The object needs a name, or it would be destroyed at the end of its own statement and the
      // next line would see 600000 again.
      const TPasswordIterationsForTest az(2000);
      QVERIFY(UnmatchablePasswordHash().startsWith(QStringLiteral("pbkdf2-sha256$2000$")));
    }
  }

  // The stored values of every centre stay readable: the derivation gives the published bytes
  // and, for keys of every length (empty, one block, longer than a block and so hashed first,
  // Turkish letters), what the library's own function gives.
  void derivationKeepsTheStoredBytes_data()
  {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::newRow("published") << QStringLiteral("passwordPASSWORDpassword")
                               << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096;
    // 1000 is the smallest count in these rows and must be accepted, whereas storedHashes expects
    // a count of 1 to be turned away.
    QTest::newRow("empty") << QString() << QByteArray("12345678") << 1000;
    QTest::newRow("64 bytes") << QString(64, QLatin1Char('k')) << QByteArray::fromHex("00ff00ff00ff00ff") << 1001;
    QTest::newRow("65 bytes") << QString(65, QLatin1Char('k')) << QByteArray(16, '\x7f') << 1002;
    // Twelve letters of two UTF-8 bytes each, six times over, make a key of 144 bytes, well past
    // the 64-byte block of SHA-256.
    QTest::newRow("turkish, long") << QStringLiteral("ığüşöçİĞÜŞÖÇ").repeated(6) << QByteArray(40, 's') << 1500;
  }

  // Builds a stored value by hand from OpenSSL's result and lets VerifyPassword judge it. What is
  // tested is reading existing values, so HashPassword is not involved.
  void derivationKeepsTheStoredBytes()
  {
    QFETCH(QString, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    const QByteArray pwd = password.toUtf8();
    QByteArray bytes(32, '\0');
    // OpenSSL returns 1 on success. 32 bytes is the full length of a SHA-256 digest.
    QCOMPARE(PKCS5_PBKDF2_HMAC(pwd.constData(), int(pwd.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                               int(salt.size()), iterations, EVP_sha256(), 32, reinterpret_cast<unsigned char*>(bytes.data())),
             1);
    // For this row OpenSSL's own result is checked against a constant too, so the reference for
    // the other rows is tested as well.
    if (QByteArray(QTest::currentDataTag()) == "published")
      QCOMPARE(bytes.toHex(), QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"));
    // The first arg fills %1. The arg with two strings then fills the lowest markers left, %2 and
    // %3.
    const QString stored = QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                               .arg(iterations)
                               .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(bytes.toBase64()));
    QVERIFY(VerifyPassword(password, stored));
    QVERIFY(!VerifyPassword(password + QLatin1Char('x'), stored));
    // Flips the lowest bit of the last byte. The password must then be refused, so the comparison
    // has to reach the end of the hash.
    bytes[31] = char(bytes[31] ^ 1);
    QVERIFY(!VerifyPassword(password, QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                                          .arg(iterations)
                                          .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(bytes.toBase64()))));
  }
};

// QTEST_MAIN sets up the application object that the widgets need. The moc file is included below
// it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLoginF)
#include "test_loginf.moc"
