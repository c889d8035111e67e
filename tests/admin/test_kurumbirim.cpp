/*
 * Drives the unit, social security and price type screens against a test database, pressing keys
 * and triggering actions as a user would, then checking both the widgets and the stored rows. One
 * connection and one unit row with key 7 are set up for the whole run, and several cases look that
 * row up again. Only the user type is reset between cases, so rows and schema changes made by one
 * case are still there for the next. A modal dialog is handled by a callback given to OnModal
 * before the step that opens it.
 */
#include "CurrentParam.h"
#include "OnModal.h"
#include "DM.h"
#include "FakeUser.h"
#include "FiyatTuruG.h"
#include "KorCrypt.h"
#include "KorDataModel.h"
#include "KurumBirimF.h"
#include "KurumBirimG.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "SosyalGuvenceG.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QToolButton>

// QObject has to stay the first base because moc requires it. TTestSql has no access word and is
// therefore a private base.
class TestKurumBirim : public QObject, TTestSql {
  Q_OBJECT

private slots:
  // Qt Test calls this once, before the first case. The connection has to be open before the
  // insert at the end can run.
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // A default constructed QSettings takes its location from these two names, so they must be set
    // before any such object is created.
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_kurumbirim"));
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("ALI");
    // The callback reads CurrentUser.ID each time it is called, so a later change of the ID is
    // seen without setting the callback again.
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    TFormQueryG::WaitMessageMs = 0;
    Exec(QStringLiteral("insert into TBL_KURUM_BRM (REF, KOD, ACK) values (7, 'X', 'İLKOKUL')"));
  }

  // Qt Test calls this before every case and every data row, so the user type 0 set by the "other
  // user" row does not leak into what follows.
  void init() { CurrentUser.UserType = 2; }

  void onlyManagersChangeUnits_data()
  {
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("edits");
    QTest::newRow("manager") << 2 << true;
    QTest::newRow("other user") << 0 << false;
  }
  void onlyManagersChangeUnits()
  {
    QFETCH(int, userType);
    QFETCH(bool, edits);
    CurrentUser.UserType = quint8(userType);
    TFakePrompter p;
    TFormKurumBirimG g;
    g.show();
    g.activateWindow();
    // Window activation is asynchronous, so the macro polls until it has happened. Without it the
    // focus set further down might not take effect.
    QTRY_COMPARE(QApplication::activeWindow(), &g);
    QCOMPARE(g.ActionKayitEkle->isVisible(), edits);
    QCOMPARE(g.ActionKayitEkle->isEnabled(), edits);
    QCOMPARE(g.ActionKayitSil->isVisible(), edits);
    QVERIFY(g.QueryG.Active());
    QVERIFY(g.LocateRef(7));
    bool editing = false;
    // Registered before the key press, since a modal dialog holds up the code that opened it. The
    // callback notes whether the record was opened for editing and then rejects the form so that
    // the key click can return. For the "other user" row the flag has to stay false.
    OnModal([&editing](QWidget* w) {
      auto* f = qobject_cast<TFormQueryF*>(w);
      QVERIFY(f);
      editing = f->QueryF.State() == TDataSetState::dsEdit;
      f->reject();
    });
    g.DBGrid->setFocus();
    QTest::keyClick(g.DBGrid, Qt::Key_F2);
    QCOMPARE(editing, edits);
    if (!edits) {
      // Insert and Ctrl+Delete do nothing for this user.
      const int n = int(Value(QStringLiteral("select count(*) from TBL_KURUM_BRM")).toInt());
      g.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &g);
      QTest::keyClick(g.DBGrid, Qt::Key_Insert);
      QTest::keyClick(g.DBGrid, Qt::Key_Delete, Qt::ControlModifier);
      QVERIFY(!QApplication::activeModalWidget());
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
      QCOMPARE(Value(QStringLiteral("select count(*) from TBL_KURUM_BRM")).toInt(), n);
    }
    // The web password is no column of the list.
    QVERIFY(g.QueryG.FindField(QStringLiteral("WEB_SIFRE")) < 0);
  }

  void newUnitTakesTheOnlySubInstitution_data()
  {
    QTest::addColumn<int>("subInstitutions");
    QTest::addColumn<QVariant>("chosen");
    QTest::newRow("none") << 0 << QVariant();
    QTest::newRow("one") << 1 << QVariant(31);
    QTest::newRow("two") << 2 << QVariant();
  }
  void newUnitTakesTheOnlySubInstitution()
  {
    QFETCH(int, subInstitutions);
    QFETCH(QVariant, chosen);
    // The rows of the previous data row are still in the table, so it is emptied before the wanted
    // number is inserted.
    Exec(QStringLiteral("delete from TBL_KURUM_ALT"));
    // Keys start at 31 and texts at 0: a count of 2 gives 31 "Alt kurum 0" and 32 "Alt kurum 1".
    // With a count of 1 the only candidate is therefore 31, the value the "one" row expects.
    for (int i = 0; i < subInstitutions; ++i)
      Exec(QStringLiteral("insert into TBL_KURUM_ALT (REF, KOD, ACK) values (?, ?, ?)"),
           {31 + i, QStringLiteral("K%1").arg(i), QStringLiteral("Alt kurum %1").arg(i)});
    TFormKurumBirimF f;
    f.YeniKayitAc();
    f.show();
    const QVariant v = f.QueryF.FieldByName(QStringLiteral("ALT_KURUM_REF")).Value();
    // Both sides are brought to the same form first: null becomes an invalid QVariant like the
    // expected one, and a key becomes an int whatever type the database driver returned.
    QCOMPARE(v.isNull() ? QVariant() : QVariant(v.toInt()), chosen);
    if (!chosen.isNull())
      QCOMPARE(f.EditAltKurum->currentText(), QStringLiteral("Alt kurum 0"));
    QCOMPARE(f.focusWidget(), f.EditKod);
    f.ActionVazgecExecute();
  }

  void codeEllipsis()
  {
    TFakePrompter p;
    {
      // An existing unit: the code is rewritten from its key.
      TFormKurumBirimF f;
      QVERIFY(f.KayitDegistir(7));
      f.show();
      f.BtnKodVer->click();
      QCOMPARE(f.EditKod->text(), QStringLiteral("000007"));
      QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Last()));
      QCOMPARE(Value(QStringLiteral("select KOD from TBL_KURUM_BRM where REF = 7")).toString(), QStringLiteral("000007"));
    }
    {
      // A new unit gets its key first, then the code from it, and keeps both.
      TFormKurumBirimF f;
      f.YeniKayitAc();
      f.show();
      f.BtnKodVer->click();
      // The key is read before the record is saved. Comparing it with SonKayitRef at the end shows
      // that saving did not draw a second one.
      const int ref = f.QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
      QVERIFY(ref > 7);
      // The key is padded with zeros to six digits in base 10, so a key of 8 would give 000008.
      QCOMPARE(f.EditKod->text(), QStringLiteral("%1").arg(ref, 6, 10, QLatin1Char('0')));
      auto* ack = f.findChild<QLineEdit*>(QStringLiteral("DBEditACK"));
      QVERIFY(ack);
      f.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &f);
      ack->setFocus();
      TypeText(ack, QStringLiteral("ORTAOKUL"));
      // In the list F2 opens the record, while in the edit form it saves it.
      QTest::keyClick(ack, Qt::Key_F2);
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
      QCOMPARE(f.SonKayitRef, ref);
    }
  }

  void webPasswordIsStoredEncrypted()
  {
    TFakePrompter p;
    // The letter Ş lies outside Latin-1, so a round trip that narrowed the text to Latin-1 would
    // not give the same string back.
    const QString typed = QStringLiteral("gizli-Şifre1");
    {
      TFormKurumBirimF f;
      QVERIFY(f.KayitDegistir(7));
      f.show();
      // Unit 7 was inserted without a web password and the cases above set none, so the box must
      // start empty.
      QVERIFY(f.EditWebSifre->text().isEmpty());
      QCOMPARE(f.EditWebSifre->echoMode(), QLineEdit::Password);
      f.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &f);
      f.EditWebSifre->setFocus();
      TypeText(f.EditWebSifre, typed);
      QTest::keyClick(f.EditWebSifre, Qt::Key_F2);
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    }
    const QString stored = Value(QStringLiteral("select WEB_SIFRE from TBL_KURUM_BRM where REF = 7")).toString();
    QVERIFY(!stored.isEmpty());
    QVERIFY(stored != typed);
    QCOMPARE(DecryptStringHex(stored, SettingsPassphrase()), typed);
    // Shown again only in the masked box; saving without touching it keeps the cipher text.
    TFormKurumBirimF f;
    QVERIFY(f.KayitDegistir(7));
    f.show();
    QCOMPARE(f.EditWebSifre->text(), typed);
    QVERIFY(f.ActionKaydetExecute());
    // Comparing with the earlier cipher text catches both a save that writes the decoded text back
    // and one that encrypts the cipher text a second time.
    QCOMPARE(Value(QStringLiteral("select WEB_SIFRE from TBL_KURUM_BRM where REF = 7")).toString(), stored);
  }

  // Ctrl+K twice: the national list once, the SağlıkNet codes refreshed, the user's texts kept.
  void socialSecuritySeeding()
  {
    // This row stands for one the user already has: code 1 with an own text and an outdated
    // SNET_KOD of 9. After seeding the text must be unchanged and the 9 must have become 2.
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, SIRANO, ACK, MEDULA_KOD, SNET_KOD) "
                        "values (1, 1, 'SSK (bizim yazımız)', '1', '9')"));
    TFakePrompter p;
    TFormSosyalGuvenceG g;
    g.show();
    QCOMPARE(g.ActionKontrol->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    g.ActionKontrol->trigger();
    g.ActionKontrol->trigger();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    // The 22 rows include the one inserted above, so seeding adds 21. A second run that inserted
    // again would raise the count.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_SOSYAL_GUVENCE")).toInt(), 22);
    // The list was opened before the seeding, so it reaches 22 only if it has been read again.
    QCOMPARE(g.QueryG.RecordCount(), 22);
    QCOMPARE(Value(QStringLiteral("select ACK || '/' || SNET_KOD from TBL_SOSYAL_GUVENCE where MEDULA_KOD = '1'")).toString(),
             QStringLiteral("SSK (bizim yazımız)/2"));
    const QString uzun = Value(QStringLiteral("select ACK from TBL_SOSYAL_GUVENCE where MEDULA_KOD = '14'")).toString();
    QVERIFY(uzun.startsWith(QStringLiteral("14:Mütekabiliyet")));
    QVERIFY(uzun.endsWith(QStringLiteral("olmayan kişiler,")));  // stored whole
    QCOMPARE(Value(QStringLiteral("select SNET_KOD from TBL_SOSYAL_GUVENCE where MEDULA_KOD = '27'")).toString(),
             QStringLiteral("25"));
  }

  void priceTypesFromTheSettingsRow()
  {
    Exec(QStringLiteral("delete from TBL_FIYAT_TURU"));
    // The update further down changes existing rows only. With an empty TBL_PARAM it would store
    // no names and there would be nothing to seed from.
    if (Value(QStringLiteral("select count(*) from TBL_PARAM")).toInt() == 0)
      Exec(QStringLiteral("insert into TBL_PARAM (REF) values (1)"));
    {
      // Our schema has no price names in the settings row: nothing to seed.
      TFormFiyatTuruG g;
      g.show();
      QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FIYAT_TURU")).toInt(), 0);
    }
    // Adds FIYAT_ADI1 to FIYAT_ADI4. The check without these columns has to come first, because
    // nothing here drops them again.
    for (int i = 1; i <= 4; ++i)
      Exec(QStringLiteral("alter table TBL_PARAM add column FIYAT_ADI%1 varchar(50)").arg(i));
    // The fourth name is a single blank, which must count as no name and produce no row.
    Exec(QStringLiteral("update TBL_PARAM set FIYAT_ADI1 = 'SGK', FIYAT_ADI2 = 'Özel', FIYAT_ADI3 = 'Kurum', FIYAT_ADI4 = ' '"));
    TFormFiyatTuruG g;
    g.show();
    // The number of the column becomes the key, so FIYAT_ADI2 is stored as 2=Özel. The order by
    // inside the aggregate makes the joined string predictable.
    QCOMPARE(Value(QStringLiteral("select string_agg(REF || '=' || ADI, ',' order by REF) from TBL_FIYAT_TURU")).toString(),
             QStringLiteral("1=SGK,2=Özel,3=Kurum"));
    QCOMPARE(g.QueryG.RecordCount(), 3);
    // Shown again with rows on file: nothing more.
    Exec(QStringLiteral("update TBL_PARAM set FIYAT_ADI4 = 'Yeni'"));
    g.hide();
    // The fourth name is filled by now, so seeding again would add a row for it. A count still at
    // 3 shows that a table with rows is left alone.
    TFormFiyatTuruG g2;
    g2.show();
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FIYAT_TURU")).toInt(), 3);
  }

  // A row added or changed through a definition list's edit screen lists again with the
  // list's own columns, no raw one beside them.
  void savedRowKeepsTheColumns_data()
  {
    QTest::addColumn<QString>("liste");
    QTest::addColumn<QString>("alan");  // a required text the edit screen fills
    QTest::addColumn<bool>("bos");      // the list opens empty, as on a new centre's first day
    QTest::newRow("Fiyat Türleri") << "TFormFiyatTuruG"
                                   << "ADI" << false;
    QTest::newRow("Sosyal Güvence Çeşitleri") << "TFormSosyalGuvenceG"
                                              << "ACK" << false;
    QTest::newRow("Personel Bilgileri") << "TFormPersonelG"
                                        << "ADISOYADI" << false;
    QTest::newRow("Fiyat Türleri, empty") << "TFormFiyatTuruG"
                                          << "ADI" << true;
    QTest::newRow("Sosyal Güvence Çeşitleri, empty") << "TFormSosyalGuvenceG"
                                                     << "ACK" << true;
  }
  void savedRowKeepsTheColumns()
  {
    QFETCH(QString, liste);
    QFETCH(QString, alan);
    QFETCH(bool, bos);
    if (bos) {
      Exec(QStringLiteral("delete from TBL_FIYAT_TURU"));
      Exec(QStringLiteral("delete from TBL_SOSYAL_GUVENCE"));
    }
    TFakePrompter p;
    // The list is created by class name without a parent, so the unique_ptr is its sole owner and
    // g is only a typed view of the same object.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(liste, nullptr));
    auto* g = qobject_cast<TFormQueryG*>(w.get());
    QVERIFY(g);
    g->show();  // read once, as the menu opens it
    // Collects the titles of the visible columns in model order. A column added, lost, renamed or
    // unhidden by a save therefore changes the result.
    const auto shown = [g] {
      QStringList r;
      for (int c = 0; c < g->QueryGSrc->columnCount(); ++c)
        if (!g->DBGrid->isColumnHidden(c))
          r << g->QueryGSrc->headerData(c, Qt::Horizontal).toString();
      return r;
    };
    // Taken before the first save, this is the yardstick for both later comparisons. In the
    // "empty" rows it comes from a list without records.
    const QStringList designed = shown();
    QVERIFY(!designed.isEmpty());
    for (const QString& c : designed)
      QVERIFY2(!c.trimmed().isEmpty(), qPrintable(designed.join(QLatin1Char('|'))));
    const auto save = [&](const QString& text) {
      OnModal([&](QWidget* m) {
        auto* f = qobject_cast<TFormQueryF*>(m);
        QVERIFY(f);
        f->QueryF.FieldByName(alan).SetValue(text);
        QVERIFY2(f->ActionKaydetExecute(), qPrintable(p.Last()));
      });
    };
    save(QStringLiteral("YENİ TÜR"));
    g->ActionKayitEkle->trigger();
    QCOMPARE(shown(), designed);
    save(QStringLiteral("YENİ TÜR 2"));
    g->ActionKayitDegistir->trigger();
    QCOMPARE(shown(), designed);
  }

  // The units picker of the definitions, once it is there, opens this list.
  void kurumBirimSec()
  {
    if (!TPickerRegistry::Has(QStringLiteral("KurumBirimSec")))
      QSKIP("KurumBirimSec is not registered in this build");
    QCOMPARE(TPickerRegistry::ListClass(QStringLiteral("KurumBirimSec")), QStringLiteral("TFormKurumBirimG"));
    OnModal([](QWidget* w) {
      auto* g = qobject_cast<TFormKurumBirimG*>(w);
      QVERIFY(g);
      QCOMPARE(g->CurrentRef(), 7);  // the row of the value given is current
      QVERIFY(g->ActionKayitSec->isVisible());
      g->ActionKayitSec->trigger();
    });
    // Pick takes the key in this variable as the starting row and reports the outcome through its
    // return value: 1 after a choice, 2 after the dialog is rejected.
    QVariant v = 7;
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("KurumBirimSec"), v), 1);
    QCOMPARE(v.toInt(), 7);  // a bare key
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QVariant kept = 7;
    // A rejected dialog must leave the caller's value as it was.
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("KurumBirimSec"), kept), 2);
    QCOMPARE(kept.toInt(), 7);
  }
};

// QTEST_MAIN creates the QApplication the widgets need. The moc output is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestKurumBirim)
#include "test_kurumbirim.moc"
