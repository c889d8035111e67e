#include "CurrentParam.h"
#include "DM.h"
#include "ErrorText.h"
#include "FakeUser.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "ParamF.h"
#include "RandevuF.h"
#include "SMSGateway.h"
#include "ScreenRegistry.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "VemSabitleri.h"
#include "SkrsCevabi.h"
#include "TestSql.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kSkrsPath = kSkrsStandInPath;


// How many requests a full run of the VEM constants should make. Constants that share a SistemKodu
// count once, because a system is fetched once, and those without a code are not fetched: two
// constants on one system and a third with none make 1.
int SkrsSistemSayisi()
{
  QSet<QString> s;
  for (const TVemSabiti& v : VemSabitleri())
    if (!v.SistemKodu.isEmpty())
      s.insert(v.SistemKodu);
  return int(s.size());
}

// A gateway that records its login and reports a fixed credit.
struct TLogin {
  QString User, Password, Originator;
};
// Kept outside the gateway because the factory hands the gateway over in a unique_ptr, so the test
// has no object of its own to ask after the login.
TLogin g_login;
// The text with which the next login is refused; empty lets it succeed.
QString g_loginHata;

class TKayitGateway : public TSMSGateway {
public:
  void Login(const QString& u, const QString& p, const QString& o) override
  {
    // Recorded before the throw, so the test can compare the account of a refused login too.
    g_login = {u, p, o};
    if (!g_loginHata.isEmpty())
      throw EKorError(g_loginHata);
    // Reached only on success; the same 1234 is expected in the success message.
    Credits = 1234;
  }
  bool SendSMS(const QString&, const QString&) override { return false; }
  bool TopluGonder() override { return false; }
};

}  // namespace

// QObject has to stay the first base class, as moc requires. Qt Test calls initTestCase once, and
// init before each test function and again before each of its data rows.
class TestParamF : public QObject, TTestSql {
  Q_OBJECT
  QTemporaryDir m_dir;
  // Lives as long as the test object, because CurrentParam keeps its address for the whole run.
  TSoapStandIn m_skrs;

  // Reads one column of the row with the lowest REF. The name goes into the statement's text,
  // since a column name cannot be bound as a parameter, so pass literal field names only.
  QVariant Col(const QString& field)
  {
    return m_dm->AppConnection.Scalar(QStringLiteral("select %1 from TBL_PARAM order by REF limit 1").arg(field));
  }
  // Replaces the settings file in the folder that ProgDir points to; the file is closed on return,
  // so the screen reads it whole. A failed QVERIFY here leaves only this helper: the test is
  // marked as failed but its caller runs on.
  void Kurulum(const QString& text)
  {
    QFile f(m_dir.filePath(InstallFileName()));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }
  // A complete settings file, with the password encrypted as the screen expects it. The test host
  // has a port and a closing slash and the production host has neither, so both ways of writing a
  // host are covered by the addresses testThenProduction compares.
  static QString Tam()
  {
    return QStringLiteral("[Kurulum]\nMedulaTestSunucusu=medula-test.example:8443/\nMedulaTestTesisKodu=11069941\n"
                          "MedulaTestKullanici=11069941\nMedulaTestSifresi=%1\nMedulaGercekSunucusu=medula.example\n")
        .arg(EncryptStringHex(QStringLiteral("Test şifre"), SettingsPassphrase()));
  }

  // The registered screen, shown and active.
  static std::unique_ptr<TFormParamF> Ekran()
  {
    // Null when the name is not registered or gives another type of screen. Callers check the
    // pointer before they use it.
    std::unique_ptr<TFormParamF> f(qobject_cast<TFormParamF*>(TScreenRegistry::Create(QStringLiteral("TFormParamF"), nullptr)));
    if (!f)
      return f;
    f->show();
    f->activateWindow();
    // Key presses and focusWidget() depend on the active window, and activation arrives through
    // the event loop, so it is waited for. If it does not come, the screen is dropped and the
    // caller gets null.
    if (!QTest::qWaitFor([&f] { return QApplication::activeWindow() == f.get(); }))
      f.reset();
    return f;
  }
  // Down in the tree from its first entry until the box's page shows, then the box typed into.
  static bool SayfadaYaz(TFormParamF& f, QLineEdit* kutu, const QString& text)
  {
    // Home makes the walk start at the first entry whatever was chosen before, so the helper can
    // be called for one box after another on the same screen.
    f.TreeView1->setFocus();
    QTest::keyClick(f.TreeView1, Qt::Key_Home);
    // A box on a page that is not showing counts as not visible, which is what ends the walk. The
    // number of entries bounds it: a box on the second page takes one Down, and a box no entry
    // leads to ends in false instead of an endless loop.
    for (int i = 0; i < f.TreeView1->topLevelItemCount() && !kutu->isVisible(); ++i)
      QTest::keyClick(f.TreeView1, Qt::Key_Down);
    if (!kutu->isVisible())
      return false;
    // The box keeps the focus after typing, so callers can send F2 to focusWidget().
    kutu->setFocus();
    TypeText(kutu, text);
    return true;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_dir.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_paramf"));
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("ALI");
    // The centre's settings are a manager's here (or the screen's menu right's:
    // onlyTheScreensRightStores).
    CurrentUser.UserType = 2;
    // Looks the user up at each call rather than keeping "ALI", so a test that changes CurrentUser
    // is seen by the data module as well.
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    // The folder Kurulum writes to, so the screen finds the test's own settings file.
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    QVERIFY(m_skrs.Start());
    CurrentParam.SNet_Skrs3_Service_Url = m_skrs.Url(kSkrsPath);
  }
  // Tests may count rows from zero because of this. TBL_PERSONEL is not cleared here, so a test
  // that adds a user has to remove the row itself.
  void init()
  {
    m_dm->AppConnection.Exec(QStringLiteral("delete from TBL_PARAM"));
    m_dm->AppConnection.Exec(QStringLiteral("delete from TBL_REGISTRY"));
    m_dm->AppConnection.Exec(QStringLiteral("delete from TBL_SABITLER"));
    QFile::remove(m_dir.filePath(InstallFileName()));
    m_skrs.ClearRequests();
  }

  // Ekran creates the screen under the same name, so a lost registration would fail the tests that
  // use it too; this one names the cause.
  void registeredForTheMainWindow() { QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormParamF"))); }

  // A user without the screen's menu right ("Program Ayarları"), however the screen reached
  // her: the firm's name typed and F2, the VEM constants' button, the routine called straight,
  // each stores nothing and says why; with the right the same F2 stores.
  void onlyTheScreensRightStores_data()
  {
    QTest::addColumn<QString>("menu");
    QTest::newRow("no right") << QString();
    // The right is one action name among several separated by CR LF, and it stands second here, so
    // a look at the first name alone would miss it.
    QTest::newRow("the screen's right") << QStringLiteral("ActionHastaKabul\r\nActionProgramAyarlari\r\n");
  }
  void onlyTheScreensRightStores()
  {
    QFETCH(QString, menu);
    const TCurrentUser once = CurrentUser;
    // Runs on every way out: the early return of the permitted case and a failed check, which also
    // returns. Without it later tests would go on as BANKO.
    const auto geri = qScopeGuard([&] {
      CurrentUser = once;
      m_dm->AppConnection.Exec(QStringLiteral("delete from TBL_PERSONEL where REF = 9402"));
    });
    // A run that was broken off may have left the row behind, and the insert below needs the
    // number free.
    m_dm->AppConnection.Exec(QStringLiteral("delete from TBL_PERSONEL where REF = 9402"));
    m_dm->AppConnection.Exec(QStringLiteral("insert into TBL_PERSONEL (REF, TIP, ADISOYADI, DURUM, LOGIN_USER, LOGIN_YETKI, "
                                            "LOGIN_MENU) values (9402, 1, 'Elif Nur', 0, 'BANKO', 0, ?)"),
                             {menu});
    // Ties the session to the row just inserted. UserType 0 takes away the manager's standing
    // given in initTestCase, so the menu text alone decides.
    CurrentUser.Ref = 9402;
    CurrentUser.ID = QStringLiteral("BANKO");
    CurrentUser.UserType = 0;
    TFakePrompter p;
    {
      auto f = Ekran();
      QVERIFY(f);
      TypeText(f->DBEditUnvan, QStringLiteral("Bankonun Merkezi"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      if (!menu.isEmpty()) {
        QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
        QCOMPARE(Col(QStringLiteral("UNVAN")).toString(), QStringLiteral("Bankonun Merkezi"));
        // The permitted case ends here; what follows expects refusals.
        return;
      }
      // The refused F2 must not close the screen, or what was typed would be lost.
      QVERIFY(f->isVisible());
      f->ActionVemSabitleriOlustur->trigger();
      // Opening the row for a change is still allowed without the right. The refusal belongs to
      // the saving, which is called directly here, past the key and the button.
      QVERIFY(f->KaydiAc());
      f->QueryF.FieldByName(QStringLiteral("UNVAN")).SetValue(QStringLiteral("Bankonun Merkezi"));
      QVERIFY(!f->ActionKaydetExecute());
    }
    const QString neden = QStringLiteral("error: \"Program Ayarları\" kaydını değiştirme yetkiniz yok: bunu o ekranın "
                                         "yetkisi olan kullanıcı ya da yönetici değiştirebilir. Hiçbir şey kaydedilmedi.");
    // One message for each of the three attempts: F2, the constants' button and the direct call.
    // KaydiAc adds none.
    QCOMPARE(p.Messages, (QStringList{neden, neden, neden}));
    QVERIFY(Col(QStringLiteral("UNVAN")).isNull());
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_REGISTRY")), 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_SABITLER")), 0);
    // No request went out, so the right is checked before the service is asked, not just before
    // the rows are written.
    QVERIFY(m_skrs.Requests().isEmpty());
  }

  // An empty table gets exactly one row, with no firm name, opened for a change.
  void emptyTableGetsOneRow()
  {
    {
      TFormParamF f;
      QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
      // Leaves without saving, and the row is still expected below: it is made when the screen
      // opens, not when it is saved.
      f.ActionVazgecExecute();
    }
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_PARAM")), 1);
    QVERIFY(Col(QStringLiteral("UNVAN")).isNull());
    TFormParamF again;
    again.ActionVazgecExecute();
    // The second opening has to find the first row and not add another.
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_PARAM")), 1);
  }

  // A row that cannot be put in edit: the message, and the screen stays.
  void rowThatCannotBeEdited()
  {
    TFakePrompter p;
    TFormParamF f;
    // Set after the constructor, which has already opened the row once, so the failure meets the
    // explicit KaydiAc call below.
    f.QueryF.BeforeEdit = [](TKorDataSet&) { throw EKorError(QStringLiteral("kilitli")); };
    QVERIFY(!f.KaydiAc());
    QVERIFY(p.Last().startsWith(QStringLiteral("error: Kayıt düzeltilemiyor!")));
    QVERIFY(!f.CloseRequested);
  }

  // The four passwords are stored as cipher text and shown as typed.
  void passwordsStoredAsCipher()
  {
    const QStringList alanlar = TFormParamF::SifreAlanlari();
    {
      // The registered screen as the user walks it: the firm's name typed on "Ana Bilgi", each
      // password on its page reached by Down in the tree, then F2.
      TFakePrompter p;
      auto f = Ekran();
      QVERIFY(f);
      QCOMPARE(QApplication::focusWidget(), f->DBEditUnvan);
      TypeText(f->DBEditUnvan, QStringLiteral("Işıklı Tıp Merkezi"));
      for (const QString& a : alanlar) {
        // Each text begins with its own field name, so two columns stored the wrong way round
        // would show. The letters ğ and ş lie outside Latin-1 and test the encoding on the way
        // through the cipher.
        QVERIFY2(SayfadaYaz(*f, f->SifreKutusu(a), a + QStringLiteral(" gizli ğüş")), qPrintable(a));
        QCOMPARE(f->SifreKutusu(a)->echoMode(), QLineEdit::Password);
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
      QCOMPARE(f->result(), int(QDialog::Accepted));
    }
    QCOMPARE(Col(QStringLiteral("UNVAN")).toString(), QStringLiteral("Işıklı Tıp Merkezi"));
    for (const QString& a : alanlar) {
      const QString stored = Col(a).toString();
      // Looks for the plain word in the column, which would be there if the text were stored as
      // typed; the next check proves that the value can still be read back.
      QVERIFY2(!stored.contains(QStringLiteral("gizli")), qPrintable(a));
      QCOMPARE(DecryptStringHex(stored, SettingsPassphrase()), a + QStringLiteral(" gizli ğüş"));
    }
    TFormParamF f;
    for (const QString& a : alanlar)
      QCOMPARE(f.SifreKutusu(a)->text(), a + QStringLiteral(" gizli ğüş"));
    // Saved again untouched, every cipher text stays the same.
    const QString before = Col(QStringLiteral("SNET2_SIFRE")).toString();
    // Nothing was typed into this second screen, so saving must not write the passwords anew.
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(Col(QStringLiteral("SNET2_SIFRE")).toString(), before);
  }

  // A number box typed with letters: its page reached through the tree, F2 names the field and
  // writes nothing; the screen stays with what was typed.
  void badNumberNamedAndNothingWritten_data()
  {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    // The texts begin with digits where they can: a lenient conversion would take "104x" as 104
    // and store it without a word.
    QTest::newRow("facility code") << "MEDULA_TESIS_KODU"
                                   << "1106994A"
                                   << "Tesis Kodunuz";
    QTest::newRow("PACS port") << "PACS_SERVER_PORT"
                               << "104x"
                               << "PACS Server Port";
    QTest::newRow("appointment period") << "RANDEVU_PERIYOD"
                                        << "on beş"
                                        << "Rand.Periyodu(dk)";
  }
  void badNumberNamedAndNothingWritten()
  {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    m_dm->AppConnection.Exec(QStringLiteral("insert into TBL_PARAM (UNVAN) values ('Merkez')"));
    // The whole row cast to one text, so a change in any column shows in the comparison, not just
    // in the field typed into.
    const QString before =
        m_dm->AppConnection.Scalar(QStringLiteral("select x::text from TBL_PARAM x")).toString();
    TFakePrompter p;
    auto f = Ekran();
    QVERIFY(f);
    // Boxes are found by object name, "DBEdit" and the field; renaming a widget breaks the lookup.
    auto* kutu = f->findChild<QLineEdit*>(QStringLiteral("DBEdit") + field);
    QVERIFY(kutu);
    QVERIFY(SayfadaYaz(*f, kutu, typed));
    QTest::keyClick(kutu, Qt::Key_F2);
    // Exactly one message: the bad field is reported once, and no second error follows from the
    // save that was given up.
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QLatin1String("error: ")) && p.Last().contains(caption), qPrintable(p.Last()));
    QVERIFY(f->isVisible());
    QCOMPARE(kutu->text(), typed);
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("select x::text from TBL_PARAM x")).toString(), before);
  }

  // The appointment hours of a new centre (no row, then a row with no hours) and over stored
  // hours: reached on "Diğer" through the tree, each time typed key by key as a clerk types it
  // into the box entered with Tab, then F2. The time is stored, shown again when the screen
  // reopens, and the calendar's slots run from it.
  void appointmentHoursTyped_data()
  {
    QTest::addColumn<QString>("satir");  // the row before: none, or its hours
    QTest::addColumn<QString>("bas");
    QTest::addColumn<QString>("bit");
    QTest::addColumn<QTime>("basSaat");
    QTest::addColumn<QTime>("bitSaat");
    // The start is typed both as "0830" and as "08:30", and both must give 08:30: the colon is
    // optional for the clerk.
    QTest::newRow("new centre, no row") << ""
                                        << "0830"
                                        << "1730" << QTime(8, 30) << QTime(17, 30);
    QTest::newRow("row without hours") << "null"
                                       << "08:30"
                                       << "2359" << QTime(8, 30) << QTime(23, 59);
    // 00:00 is a real opening hour and must be kept apart from an hour that was not entered.
    QTest::newRow("midnight from empty") << "null"
                                         << "0000"
                                         << "2359" << QTime(0, 0) << QTime(23, 59);
    QTest::newRow("over stored hours") << "09:00"
                                       << "0830"
                                       << "1700" << QTime(8, 30) << QTime(17, 0);
    QTest::newRow("midnight over stored") << "09:00"
                                          << "0000"
                                          << "0030" << QTime(0, 0) << QTime(0, 30);
  }
  void appointmentHoursTyped()
  {
    QFETCH(QString, satir);
    QFETCH(QString, bas);
    QFETCH(QString, bit);
    QFETCH(QTime, basSaat);
    QFETCH(QTime, bitSaat);
    // Three starting points: an empty text inserts nothing, so the screen makes the row itself;
    // "null" gives a row whose hours are null; anything else is the stored start, with 19:00 as
    // the end. The date is a filler, as just the time is compared later.
    if (satir == QLatin1String("null"))
      m_dm->AppConnection.Exec(QStringLiteral("insert into TBL_PARAM (UNVAN) values ('Merkez')"));
    else if (!satir.isEmpty())
      m_dm->AppConnection.Exec(QStringLiteral("insert into TBL_PARAM (UNVAN, RANDEVU_BASLANGIC, RANDEVU_BITIS) values "
                                              "('Merkez', timestamp '2000-01-01 %1', timestamp '2000-01-01 19:00')")
                                   .arg(satir));
    {
      TFakePrompter p;
      auto f = Ekran();
      QVERIFY(f);
      auto* periyot = f->findChild<QLineEdit*>(QStringLiteral("DBEditRANDEVU_PERIYOD"));
      // Empties the period box, but above all brings up its page and puts the focus there, where
      // the Tab walk begins.
      QVERIFY(SayfadaYaz(*f, periyot, QString()));
      if (!satir.isEmpty() && satir != QLatin1String("null"))
        QCOMPARE(f->EditRandevuBaslangic->text(), satir);
      else
        QCOMPARE(f->EditRandevuBaslangic->text().trimmed(), QString());
      // Selected first, so that "30" replaces what the box holds instead of being added to it.
      periyot->selectAll();
      TypeText(periyot, QStringLiteral("30"));
      // Checks the tab order as well: from the period to the start, then to the end. The hours are
      // typed right after the Tab without a click or a selection, so old text such as "09:00" has
      // to give way to the new digits.
      for (const auto& [kutu, metin] : {std::pair{f->EditRandevuBaslangic, bas}, std::pair{f->EditRandevuBitis, bit}}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), kutu);
        QTest::keyClicks(kutu, metin);
      }
      // One more Tab leaves the end box, so both texts are compared after their boxes have been
      // left.
      QTest::keyClick(f->EditRandevuBitis, Qt::Key_Tab);
      QCOMPARE(f->EditRandevuBaslangic->text(), basSaat.toString(QStringLiteral("HH:mm")));
      QCOMPARE(f->EditRandevuBitis->text(), bitSaat.toString(QStringLiteral("HH:mm")));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
      QCOMPARE(f->result(), int(QDialog::Accepted));
    }
    QCOMPARE(Col(QStringLiteral("RANDEVU_BASLANGIC")).toDateTime().time(), basSaat);
    QCOMPARE(Col(QStringLiteral("RANDEVU_BITIS")).toDateTime().time(), bitSaat);
    // Reopened, the screen shows the stored times (midnight too, not an empty box).
    {
      TFormParamF f;
      QCOMPARE(f.EditRandevuBaslangic->text(), basSaat.toString(QStringLiteral("HH:mm")));
      QCOMPARE(f.EditRandevuBitis->text(), bitSaat.toString(QStringLiteral("HH:mm")));
      // Saved with nothing changed; the start, midnight included, must come through as it was.
      QVERIFY(f.ActionKaydetExecute());
    }
    QCOMPARE(Col(QStringLiteral("RANDEVU_BASLANGIC")).toDateTime().time(), basSaat);
    // The calendar reads the hours as the program loads its settings.
    ParametreYukle(m_dm->AppConnection, CurrentParam);
    // CurrentParam has just been loaded from the table, so the slots follow the saved period and
    // hours and not what the screen held.
    const QStringList saatler = TFormRandevuF::SaatListesi(TFormRandevuF::Periyot(0));
    QVERIFY(!saatler.isEmpty());
    QCOMPARE(saatler.first(), basSaat.toString(QStringLiteral("HH:mm")));
    const QTime son = QTime::fromString(saatler.last(), QStringLiteral("HH:mm"));
    // The last slot may not pass the end and must lie less than one period of 30 minutes before
    // it. From 08:30 to 17:30 that leaves just 17:30, since 17:00 is a full period short; with an
    // end of 23:59 it is 23:30, 29 minutes before.
    QVERIFY2(son <= bitSaat && son.secsTo(bitSaat) < 30 * 60, qPrintable(saatler.last()));
  }

  // A password box left empty over an empty column saves it empty: no cipher text of "" that
  // reads as a password set.
  void emptyPasswordStaysEmpty()
  {
    // One password column holds an empty string and the others are null, so both kinds of empty go
    // through the save.
    m_dm->AppConnection.Exec(QStringLiteral("insert into TBL_PARAM (UNVAN, SNET_SIFRE) values ('Merkez', '')"));
    {
      TFormParamF f;
      QVERIFY(f.SifreKutusu(QStringLiteral("MEDULA_PASSWORD"))->text().isEmpty());
      QVERIFY(f.ActionKaydetExecute());
    }
    // A null column also reads as an empty text, so either passes; a cipher text of the empty
    // password would not.
    for (const QString& a : TFormParamF::SifreAlanlari())
      QVERIFY2(Col(a).toString().isEmpty(), qPrintable(a + QStringLiteral(": ") + Col(a).toString()));
    // One typed and then emptied again: the column is emptied with it.
    {
      TFormParamF f;
      f.SifreKutusu(QStringLiteral("SMS_GIRIS_SIFRE"))->setText(QStringLiteral("gizli"));
      QVERIFY(f.ActionKaydetExecute());
    }
    QCOMPARE(DecryptStringHex(Col(QStringLiteral("SMS_GIRIS_SIFRE")).toString(), SettingsPassphrase()), QStringLiteral("gizli"));
    {
      TFormParamF f;
      QLineEdit* k = f.SifreKutusu(QStringLiteral("SMS_GIRIS_SIFRE"));
      k->selectAll();
      k->del();
      // Marks the box as edited, as a user's own deletion would. This tells a password taken out
      // on purpose from a box that was empty from the start.
      k->setModified(true);
      QVERIFY(f.ActionKaydetExecute());
    }
    QVERIFY(Col(QStringLiteral("SMS_GIRIS_SIFRE")).toString().isEmpty());
  }

  // A cipher text that cannot be read is kept, not overwritten with an empty password.
  void unreadableCipherKept()
  {
    // "ZZ" is not hexadecimal, so it cannot be decrypted and the box comes up empty. Saving must
    // not take that for a password the user removed.
    m_dm->AppConnection.Exec(QStringLiteral("insert into TBL_PARAM (SMS_GIRIS_SIFRE) values ('ZZ')"));
    TFormParamF f;
    QVERIFY(f.SifreKutusu(QStringLiteral("SMS_GIRIS_SIFRE"))->text().isEmpty());
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(Col(QStringLiteral("SMS_GIRIS_SIFRE")).toString(), QStringLiteral("ZZ"));
  }

  // "Test Servisleri" then "Gerçek Servisler": the test account stays, the seven production
  // addresses are in place, the rest emptied.
  void testThenProduction()
  {
    Kurulum(Tam());
    // Filled beforehand, so finding these two null later proves that the buttons emptied them.
    m_dm->AppConnection.Exec(QStringLiteral("insert into TBL_PARAM (MEDULA_SERVIS8, MEDULA_SERVIS9) values ('x', 'y')"));
    {
      TFormParamF f;
      f.cxButtonTestServisleri->click();
      QCOMPARE(f.SifreKutusu(QStringLiteral("MEDULA_PASSWORD"))->text(), QStringLiteral("Test şifre"));
      // The host in the settings file already ends in a slash; the address must have a single one
      // before "medulaws".
      QCOMPARE(f.QueryF.FieldByName(QStringLiteral("MEDULA_SERVIS1")).AsString(),
               QStringLiteral("https://medula-test.example:8443/medulaws/services/HastaKabulIslemleri/wsdl/"
                              "HastaKabulIslemleri.wsdl"));
      QVERIFY(f.QueryF.FieldByName(QStringLiteral("MEDULA_SERVIS8")).IsNull());
      // Pressed on the same screen without saving in between, so the account filled in by the test
      // button is still just in the edited row.
      f.cxButtonGercekServisler->click();
      QVERIFY(f.ActionKaydetExecute());
    }
    QCOMPARE(Col(QStringLiteral("MEDULA_TESIS_KODU")).toInt(), 11069941);
    QCOMPARE(Col(QStringLiteral("MEDULA_USERNAME")).toString(), QStringLiteral("11069941"));
    QCOMPARE(DecryptStringHex(Col(QStringLiteral("MEDULA_PASSWORD")).toString(), SettingsPassphrase()),
             QStringLiteral("Test şifre"));
    // The order matters: names[0] belongs to MEDULA_SERVIS1 and names[6] to MEDULA_SERVIS7.
    const QStringList names{"ProvizyonIslemleri", "SevkBildirimIslemleri", "OdemeBilgisiIslemleri",
                            "OdemeDurumKontrolIslemleri", "FaturaBilgisiIslemleri", "RaporIslemleri",
                            "YardimciIslemler"};
    // "%1" stands twice in the address, and one arg() call fills both places with the service's
    // name.
    for (int i = 0; i < 7; ++i)
      QCOMPARE(Col(QStringLiteral("MEDULA_SERVIS%1").arg(i + 1)).toString(),
               QStringLiteral("https://medula.example/saglikws/services/%1/wsdl/%1.wsdl").arg(names[i]));
    for (int i = 8; i <= 10; ++i)
      QVERIFY(Col(QStringLiteral("MEDULA_SERVIS%1").arg(i)).isNull());
  }

  // A missing setting is named and nothing changes.
  void missingSetting_data()
  {
    QTest::addColumn<QString>("drop");
    QTest::addColumn<bool>("test");
    QTest::newRow("test host") << "MedulaTestSunucusu" << true;
    QTest::newRow("test password") << "MedulaTestSifresi" << true;
    QTest::newRow("test facility") << "MedulaTestTesisKodu" << true;
    QTest::newRow("production host") << "MedulaGercekSunucusu" << false;
    // Nothing is dropped because no file is written at all; the warning is then expected to name
    // MedulaTestSunucusu.
    QTest::newRow("no file") << "" << true;
  }
  void missingSetting()
  {
    QFETCH(QString, drop);
    QFETCH(bool, test);
    if (!drop.isEmpty()) {
      QStringList lines = Tam().split(QLatin1Char('\n'));
      // Matches the key together with its equals sign, so a longer key that begins the same way
      // would stay in the file.
      lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(drop + '='); }),
                  lines.end());
      Kurulum(lines.join(QLatin1Char('\n')));
    }
    // Old values in the account, in an address the buttons fill and in one they empty, so a change
    // begun before the missing setting was noticed would show.
    m_dm->AppConnection.Exec(QStringLiteral("insert into TBL_PARAM (MEDULA_USERNAME, MEDULA_SERVIS1, MEDULA_SERVIS9) "
                                            "values ('eski', 'eski1', 'eski9')"));
    TFakePrompter p;
    TFormParamF f;
    (test ? f.cxButtonTestServisleri : f.cxButtonGercekServisler)->click();
    QVERIFY(p.Last().startsWith(QStringLiteral("warning: ")));
    QVERIFY2(p.Last().contains(drop.isEmpty() ? QStringLiteral("MedulaTestSunucusu") : drop), qPrintable(p.Last()));
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("MEDULA_USERNAME")).AsString(), QStringLiteral("eski"));
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("MEDULA_SERVIS1")).AsString(), QStringLiteral("eski1"));
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("MEDULA_SERVIS9")).AsString(), QStringLiteral("eski9"));
  }

  // The accounts page exists but no tree entry leads to it.
  void accountsPageUnreachable()
  {
    TFormParamF f;
    f.show();
    // The page has no name to look for here, so it is found as the parent of one of its boxes.
    QWidget* muhasebe = f.findChild<QLineEdit*>(QStringLiteral("DBEditSAYMAN"))->parentWidget();
    QVERIFY(f.PageControl1->indexOf(muhasebe) >= 0);
    QStringList titles;
    // Chooses the entries one after another and gathers the title each shows; the list below
    // therefore fixes the number of entries and their order, and the blanks around a title are
    // part of it.
    for (int i = 0; i < f.TreeView1->topLevelItemCount(); ++i) {
      f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(i));
      QVERIFY(f.PageControl1->currentWidget() != muhasebe);
      titles << f.GroupBoxSayfa->title();
    }
    QCOMPARE(titles, QStringList({" Ana Bilgi ", " Medula ", " Sağlık Net ", " SMS Ayarları ", " Epikriz Başlıkları ",
                                  " PACS Ayarları ", " Diğer "}));
    f.ActionVazgecExecute();
  }

  // The connection test uses the saved gateway kind and the account on the screen.
  void smsConnectionTest_data()
  {
    QTest::addColumn<QString>("hata");
    QTest::addColumn<QString>("message");
    QTest::newRow("success") << ""
                             << "info: Bağlantı başarılı. Kalan SMS krediniz:1234";
    QTest::newRow("refused") << "Kullanıcı adı hatalı"
                             << "error: Kullanıcı adı hatalı";
  }
  void smsConnectionTest()
  {
    QFETCH(QString, hata);
    QFETCH(QString, message);
    QList<int> types;
    // Stands in for the real gateways and notes which kind was asked for. The lambda holds a
    // reference to the local list types, so it must not stay in place after this function.
    SetSMSGatewayFactory([&types](int type, bool) -> std::unique_ptr<TSMSGateway> {
      types << type;
      return std::make_unique<TKayitGateway>();
    });
    g_loginHata = hata;
    // Set before the screen is built, because the combo is expected to hold just this one kind.
    CurrentParam.SMS_Operator = 4;
    TFakePrompter p;
    TFormParamF f;
    QCOMPARE(f.ComboSMSOperator->count(), 1);
    QCOMPARE(f.ComboSMSOperator->itemText(0), SMSGatewayAdlari().value(4));
    // The account is put in the boxes and not saved, so the login below can only have got it from
    // the screen.
    f.findChild<QLineEdit*>(QStringLiteral("DBEditSMS_GIRIS_KODU"))->setText(QStringLiteral("merkez"));
    f.findChild<QLineEdit*>(QStringLiteral("DBEditSMS_ORIGINATOR"))->setText(QStringLiteral("TIBROVA;KLINIK"));
    f.SifreKutusu(QStringLiteral("SMS_GIRIS_SIFRE"))->setText(QStringLiteral("s1"));
    f.ActionSMSTest->trigger();
    QCOMPARE(types, QList<int>{4});
    QCOMPARE(g_login.User, QStringLiteral("merkez"));
    QCOMPARE(g_login.Password, QStringLiteral("s1"));
    // The originator arrives whole; the semicolon is not a place to split it.
    QCOMPARE(g_login.Originator, QStringLiteral("TIBROVA;KLINIK"));
    QCOMPARE(p.Last(), message);
    // The wait cursor must be gone in the refused case too, where the login leaves by an
    // exception.
    QVERIFY(!QApplication::overrideCursor());
    SetSMSGatewayFactory({});
    g_loginHata.clear();
  }

  void viewerFileDialog()
  {
    TFakePrompter p;
    TFormParamF f;
    // One answer for the file dialog: the first click uses it up, and the second finds none, which
    // counts as a cancel.
    p.Files << QStringLiteral("/opt/dicom/bin/gosterici");
    f.findChild<QToolButton*>(QStringLiteral("BtnDicomViewer"))->click();
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("DICOM_VIEWER_PATH")).AsString(), QStringLiteral("/opt/dicom/bin/gosterici"));
    QCOMPARE(f.EditDicomViewer->text(), QStringLiteral("/opt/dicom/bin/gosterici"));
    f.findChild<QToolButton*>(QStringLiteral("BtnDicomViewer"))->click();  // cancelled: stays
    QCOMPARE(f.EditDicomViewer->text(), QStringLiteral("/opt/dicom/bin/gosterici"));
  }

  // Twice: each code system is fetched once; the second run rewrites from the kept rows. An
  // inactive row is not kept but still counts in the positions.
  void vemConstantsTwice()
  {
    m_skrs.Answer(QStringLiteral("SistemKodlari"),
                  SkrsCevabi({{"1", "BİRİNCİ KOD", "1"}, {"2", "pasif", "0"}, {"3", "üçüncü", "1"}}));
    TFakePrompter p;
    TFormParamF f;
    f.ActionVemSabitleriOlustur->trigger();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    QCOMPARE(m_skrs.Requests().size(), SkrsSistemSayisi());
    const QString sistem = QStringLiteral("c5ce40a0-84f6-586e-e043-14031b0a7345");  // IL_KODU
    auto q = m_dm->AppConnection.Exec(
        QStringLiteral("select SIRA, DEGER_STR2, DEGER_STR from TBL_REGISTRY where TIP = 103 and KOD = ? order by SIRA"),
        {sistem});
    QList<QStringList> rows;
    while (q.next())
      rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    // SIRA goes from 0 to 2 because the inactive row, though not kept, took position 1. DEGER_STR
    // joins the name and the code, as in "üçüncü (3)".
    QCOMPARE(rows, (QList<QStringList>{{"0", "1", "BİRİNCİ KOD (1)"}, {"2", "3", "üçüncü (3)"}}));
    const QString sabit = QStringLiteral("select count(*) from TBL_SABITLER where KOD_TURU = ?");
    QCOMPARE(Count(sabit, {QStringLiteral("IL_KODU")}), 2);
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_SABITLER where KOD_TURU = 'IL_KODU' and DEGER_STR = '3' "
                                  "and DEGER_SKRS = '3' and DEGER_MEDULA = '3' and TIP = 1001")),
             1);
    // The total after the first run; the second must replace these rows and not add to them.
    const int sabitler = Count(QStringLiteral("select count(*) from TBL_SABITLER"));

    m_skrs.ClearRequests();
    f.ActionVemSabitleriOlustur->trigger();
    // None at all: the second run has to work from the rows kept in TBL_REGISTRY.
    QCOMPARE(m_skrs.Requests().size(), 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_SABITLER")), sabitler);
    // Two active rows of the three for each system, and still no more after the second run.
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_REGISTRY where TIP = 103")), 2 * SkrsSistemSayisi());

    // Kinds written twice keep the later list.
    for (const char* tur : {"TEDAVI_TURU", "SKRS_KURUM_KODU"}) {
      auto r = m_dm->AppConnection.Exec(QStringLiteral("select ACK, DEGER_INT from TBL_SABITLER where KOD_TURU = ?"),
                                        {QString::fromLatin1(tur)});
      QVERIFY(r.next());
      QCOMPARE(r.value(0).toString(), QStringLiteral("Test"));
      QCOMPARE(r.value(1).toInt(), 1);
      // A second row would mean that the earlier list of the same kind was left standing beside
      // the later one.
      QVERIFY2(!r.next(), tur);
    }
    // A list with gaps keeps each entry at its code.
    QCOMPARE(m_dm->AppConnection
                 .Scalar(QStringLiteral("select DEGER_INT from TBL_SABITLER where KOD_TURU = 'HASTA_HIZMET_DURUMU' and "
                                        "ACK = 'Gönderilmeyecek'"))
                 .toInt(),
             10);
    // A list written from fixed entries must come out once after two runs, not as twelve rows.
    QCOMPARE(Count(sabit, {QStringLiteral("ULKE_KODU")}), 6);
  }

  // A code system that fails halfway keeps nothing, and is fetched again next time; the
  // kinds before it stay written.
  void failedCodeSystemKeepsNothing_data()
  {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    // The first row is good and the second has a code of 101 characters, so the failure comes
    // after a row may already have been written; that row must go as well. The database words this
    // error, so no exact message is expected.
    QTest::newRow("second row does not fit")
        << SkrsCevabi({{"1", "bir", "1"}, {QString(101, QLatin1Char('9')), "uzun", "1"}}) << QString();
    QTest::newRow("no AKTIF column")
        << SkrsCevabi({{"1", "bir"}}, {"KODU", "ADI"})
        << "error: 199cf767-f649-4c99-8b14-8c988515093f sistemi içerisinde AKTIF sütunu bulunamadı";
    // The column is called "AD" here: a name that is merely close to "ADI" must not be accepted.
    QTest::newRow("no ADI column") << SkrsCevabi({{"1", "bir", "1"}}, {"KODU", "AD", "AKTIF"})
                                   << "error: 199cf767-f649-4c99-8b14-8c988515093f sistemi içerisinde ADI sütunu bulunamadı";
  }
  void failedCodeSystemKeepsNothing()
  {
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    m_skrs.Answer(QStringLiteral("SistemKodlari"), answer);
    TFakePrompter p;
    TFormParamF f;
    f.ActionVemSabitleriOlustur->trigger();
    QVERIFY(p.Last().startsWith(QStringLiteral("error: ")));
    if (!message.isEmpty())
      QCOMPARE(p.Last(), message);
    // One request only: the run stops at the first system that fails and does not go on to the
    // next.
    QCOMPARE(m_skrs.Requests().size(), 1);
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_REGISTRY where TIP = 103")), 0);
    // KAN_GRUBU is written before the failing system and stays with its nine rows, while nothing
    // of VAKA_TURU is there.
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_SABITLER where KOD_TURU = 'KAN_GRUBU'")), 9);
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_SABITLER where KOD_TURU = 'VAKA_TURU'")), 0);

    m_skrs.Answer(QStringLiteral("SistemKodlari"), SkrsCevabi({{"1", "bir", "1"}}));
    f.ActionVemSabitleriOlustur->trigger();
    // The list of requests was not cleared, so the failed one still counts as 1; the second run
    // then asks for each system, the failed one included, because nothing of it was kept.
    QCOMPARE(m_skrs.Requests().size(), 1 + SkrsSistemSayisi());
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_SABITLER where KOD_TURU = 'ENGELLILIK_DURUMU'")), 1);
  }
};

QTEST_MAIN(TestParamF)
#include "test_paramf.moc"
