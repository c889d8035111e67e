// The medical report record: pages by kind, the seven lists edited in work tables and
// written back with the report in one transaction, copies, the visit record's road, the
// look-ups, the refused inputs and two screens open at once.
#include "FakeUser.h"
#include "KorDataModel.h"
#include "KorFieldLink.h"
#include "RaporF.h"
#include "SabitListeleri.h"
#include "Tuslar.h"
#include "ScreenRegistry.h"
#include "TestSql.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using TListe = TFormRaporF::TListe;

namespace {
// The fixed keys of the rows that initTestCase and init write. Tests name rows by them, and a row
// added to the fixtures needs a key that is not among them or among the numbers written directly
// in the statements.
constexpr int kKimlik = 700;
constexpr int kHstKabul = 710;  // an admission with a follow-up number
constexpr int kRaporfDoktor = 720;
// Stored with NULL as surname, so the shown name must be "Zeynep" alone, with no space left behind
// it.
constexpr int kDoktor2 = 721;
// The stored report holds the first two diagnoses; the third is free for tests that add or change
// one.
constexpr int kIcd1 = 730, kIcd2 = 731, kIcd3 = 732;
// The drug's name and its active ingredient differ, which lets the tests tell which of the two was
// put on a row.
constexpr int kIlac = 740;
constexpr int kRapor = 500;  // a stored treatment report with two diagnoses and a drug
// The keys of the stored report's diagnosis rows, with SIRA 1 and 2.
constexpr int kRaporIcd1 = 601, kRaporIcd2 = 602;
// Only the admission carries this number; a report gets it when it is filled from the admission.
const QString kTakip = QStringLiteral("T123456");
}  // namespace

// Each test starts from one stored report and works on the screen through its public methods,
// actions and widgets. Mem gives a list's work table, Grid the view on it, QueryF the report
// itself; nothing reaches the database before ActionKaydetExecute. The checks then compare the
// screen, the messages caught by TFakePrompter and the stored rows.
class TestRaporF : public QObject, TTestSql {
  Q_OBJECT
  int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
  {
    // The class name in front is needed: a plain Count with one argument would choose this method
    // again through its default condition and never end.
    return TTestSql::Count(QStringLiteral("%1 WHERE %2").arg(table, where));
  }
  // (REF, SIRA, ICD_REF) of a report's diagnoses in stored order.
  QList<QVariantList> Tanilar(int rapor)
  {
    // Ordered by SIRA, so the index in the result is the place in the list and tests can compare
    // rows[0], rows[1] and so on.
    QList<QVariantList> r;
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT REF, SIRA, ICD_REF FROM TBL_RAPOR_ICD WHERE RAPOR_REF = ? ORDER BY SIRA"), {rapor});
    while (q.next())
      r << QVariantList{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    return r;
  }
  int Reports() { return Count(QStringLiteral("TBL_RAPOR")); }
  // The sum of the rows in the seven detail tables. Tests compare it before and after a save;
  // since it is a sum, it shows that something was written but not in which table.
  int Details()
  {
    int n = 0;
    for (const char* t : {"TBL_RAPOR_DOKTOR", "TBL_RAPOR_ICD", "TBL_RAPOR_TESHIS", "TBL_RAPOR_ILAC", "TBL_RAPOR_ILACTESHIS",
                          "TBL_RAPOR_ETKINMADDE", "TBL_RAPOR_PROTEZ"})
      n += Count(QLatin1String(t));
    return n;
  }
  // The kind is set before the new record is opened, and the record starts with it as TIP, which
  // pagesByKind checks.
  void NewReport(TFormRaporF& f, int tur)
  {
    f.SetRaporTuru(tur);
    f.YeniKayitAc();
    f.show();
  }
  void ShowPage(TFormRaporF& f, const QString& caption) { f.SetAktifSayfa(caption); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_raporf"));
    // visitRoad expects this code in TESIS_KODU of a report filled from the admission.
    CurrentParam.M3_Tesis_Kodu = 11069941;
    // The patient and the staff are written before the admission, whose KIMLIK_REF and DOKTOR_REF
    // name them.
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK) VALUES (?, 'AYŞE', 'DEMİR', '10000000146')"), {kKimlik});
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI, SICILNO) VALUES "
                        "(?, 0, 0, 'Ali', 'KAYA', 'S1'), (?, 0, 0, 'Zeynep', NULL, 'S2')"),
         {kRaporfDoktor, kDoktor2});
    // The complaint and the treatment are the two texts that visitRoad later finds joined in the
    // report's explanation.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DOKTOR_REF, MEDULA_TAKIP_NO, SIKAYET, TEDAVI) "
                        "VALUES (?, ?, DATE '2026-12-15', ?, ?, 'Bel ağrısı', 'Fizik tedavi')"),
         {kHstKabul, kKimlik, kRaporfDoktor, kTakip});
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (?, 'M54.5', 'Bel ağrısı'), "
                        "(?, 'E11.9', 'Tip 2 diyabet'), (?, 'I10', 'Hipertansiyon')"),
         {kIcd1, kIcd2, kIcd3});
    Exec(QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, ADI, ETKEN_MADDE, BARKOD) VALUES (?, 'GLUCOPHAGE 1000 MG', "
                        "'METFORMIN', '8699001')"),
         {kIlac});
    // Findings code 7 has a text and code 8 has a row without one; code 9 has no row. The look-up
    // tests need these three cases.
    Exec(QStringLiteral("INSERT INTO TBL_SABITLER (REF, TIP, SIRA, DEGER_INT, ACK) VALUES (801, 216, 1, 7, 'Diyabet'), "
                        "(802, 216, 2, 8, NULL)"));
  }
  // These are the names that pickers() registers. Its functions refer to local variables of that
  // test, so any later test that opens a picker has to register its own first, as
  // longNamesKeptWhole does.
  void cleanupTestCase()
  {
    for (const char* n : {"PersonelSec", "IcdSec", "IlacSec", "EtkinMaddeSec", "HizmetSec"})
      TPickerRegistry::Unregister(QLatin1String(n));
  }

  // Every test gets the same stored report back. The detail tables are emptied before TBL_RAPOR
  // because their rows name a report in RAPOR_REF.
  void init()
  {
    for (const char* t : {"TBL_RAPOR_DOKTOR", "TBL_RAPOR_ICD", "TBL_RAPOR_TESHIS", "TBL_RAPOR_ILAC", "TBL_RAPOR_ILACTESHIS",
                          "TBL_RAPOR_ETKINMADDE", "TBL_RAPOR_PROTEZ", "TBL_RAPOR"})
      Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // The sequence number 4 is what copy counts up from. The treatment kind 6 is one for which the
    // screen has no sub page.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR (REF, TIP, RAPOR_TURU, KIMLIK_REF, TRH, RAPOR_NO, RAPOR_SIRA_NO, TEDAVI_RAPOR_TURU) "
                        "VALUES (?, 1, 1, ?, DATE '2026-12-01', 'R-1', 4, 6)"),
         {kRapor, kKimlik});
    // SIRA is written in the statement and the other three columns come from the list, so the
    // values follow as key, report, diagnosis for each row.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ICD (REF, RAPOR_REF, SIRA, ICD_REF) VALUES (?, ?, 1, ?), (?, ?, 2, ?)"),
         {kRaporIcd1, kRapor, kIcd1, kRaporIcd2, kRapor, kIcd2});
    // This row is why the stored report shows the page "İlaçlar", which a new treatment report
    // does not.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ILAC (REF, RAPOR_REF, SIRA, ILAC_REF, ILAC_ADI) VALUES (650, ?, 1, ?, 'METFORMIN')"),
         {kRapor, kIlac});
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_DOKTOR (REF, RAPOR_REF, SIRA, PERSONEL_REF, TIP) VALUES (660, ?, 1, ?, 2)"),
         {kRapor, kRaporfDoktor});
    // The rows above were inserted with keys of their own, which does not move a sequence on.
    // Without this step a key given at a save could meet one that is already taken.
    m_dm->SyncKeySequences();
  }

  // The pages each kind shows, on a new report.
  void pagesByKind_data()
  {
    // tur is the kind set on the screen, pages the captions in the order of the tabs, and kind the
    // text the kind box must show.
    QTest::addColumn<int>("tur");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("kind");
    const QString d = QStringLiteral("Doktorlar");
    QTest::newRow("1") << 1 << QStringList{d, "Tanılar", "Teşhisler", "İlaç Teşhisleri", "Tedavi Raporu"} << "1:Tedavi";
    QTest::newRow("2") << 2 << QStringList{d, "İş Göremezlik"} << "2:İş Göremezlik";
    // The box has no entry for 3, so its text is empty while the report still keeps TIP 3 and
    // shows the same pages as kind 2.
    QTest::newRow("3 without a kind text") << 3 << QStringList{d, "İş Göremezlik"} << "";
    QTest::newRow("5") << 5 << QStringList{d} << "5:Doğum Öncesi Çalışabilir";
    QTest::newRow("8") << 8 << QStringList{d, "Tanılar", "Teşhisler", "Malzeme"} << "8:Protez";
    QTest::newRow("10") << 10 << QStringList{d, "Tanılar", "İlaç Teşhisleri", "Etkin Maddeler"} << "10:İlaç Kullanım";
    QTest::newRow("11") << 11 << QStringList{d, "İlaç Teşhisleri", "Etkin Maddeler"} << "11:İlaç Muafiyet";
  }
  void pagesByKind()
  {
    QFETCH(int, tur);
    QFETCH(QStringList, pages);
    QFETCH(QString, kind);
    TFakePrompter p;
    TFormRaporF f;
    NewReport(f, tur);
    QCOMPARE(f.GorunenSayfalar(), pages);
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("TIP")).AsInteger(), tur);
    // The box is found by its object name, so renaming the widget makes findChild return null
    // here.
    QCOMPARE(f.findChild<QComboBox*>(QStringLiteral("ComboTIP"))->currentText(), kind);
    // A new report has no correction page.
    QVERIFY(!f.PageControlGenel->isTabVisible(1));
    QVERIFY(p.Messages.isEmpty());
  }

  // A new report of kind 1 shows five pages. This one has a stored drug row, so "İlaçlar" comes as
  // a sixth, in its own place between the findings and the drug findings.
  void storedListShowsItsPage()
  {
    TFakePrompter p;
    TFormRaporF f;
    QVERIFY(f.KayitDegistir(kRapor));
    f.show();
    QCOMPARE(f.GorunenSayfalar(),
             (QStringList{"Doktorlar", "Tanılar", "Teşhisler", "İlaçlar", "İlaç Teşhisleri", "Tedavi Raporu"}));
    // The kind was never set here; it comes from the TIP of the loaded report.
    QCOMPARE(f.RaporTuru(), 1);
    QVERIFY(f.PageControlGenel->isTabVisible(1));  // "Düzeltme Bilgisi" on a stored report
    // Loaded rows show their code, text and name.
    TKorTable& icd = f.Mem(TFormRaporF::Icd);
    QCOMPARE(icd.RecordCount(), 2);
    QCOMPARE(icd.FieldByName(QStringLiteral("ICD_KOD")).AsString(), QStringLiteral("M54.5"));
    // The name is put together from two columns, 'Ali' in ADISOYADI and 'KAYA' in SOYADI; neither
    // is stored on the report's doctor row.
    QCOMPARE(f.Mem(TFormRaporF::Doktor).FieldByName(QStringLiteral("PERSONEL_ADI")).AsString(), QStringLiteral("Ali KAYA"));
  }

  // Kinds 5 and 7 share one page, and kind 6 has none, for which AltSayfa gives an empty text.
  void subPages_data()
  {
    QTest::addColumn<int>("tedavi");
    QTest::addColumn<QString>("page");
    QTest::newRow("3 ESWT") << 3 << "ESWT";
    QTest::newRow("5 physiotherapy") << 5 << "Fizik Tedavi";
    QTest::newRow("7 physiotherapy") << 7 << "Fizik Tedavi";
    QTest::newRow("6 empty") << 6 << "";
  }
  void subPages()
  {
    QFETCH(int, tedavi);
    QFETCH(QString, page);
    TFakePrompter p;
    TFormRaporF f;
    NewReport(f, 1);
    auto* c = f.findChild<QComboBox*>(QStringLiteral("ComboTEDAVI_RAPOR_TURU"));
    // The entry is chosen by its code and not by its place in the list, so a change in the order
    // of the entries does not change the test.
    c->setCurrentIndex(c->findData(tedavi));
    QCOMPARE(f.AltSayfa(), page);
  }

  // Every kind of incapacity shows one page of its own beside "Ana Bilgi".
  void incapacityPages_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<QString>("page");
    QTest::newRow("1") << 1 << "İş Kazası";
    QTest::newRow("2") << 2 << "Meslek Hastalığı";
    QTest::newRow("3") << 3 << "Hastalık";
    QTest::newRow("4") << 4 << "Analık";
    QTest::newRow("5") << 5 << "Emzirme";
  }
  void incapacityPages()
  {
    QFETCH(int, tur);
    QFETCH(QString, page);
    TFakePrompter p;
    TFormRaporF f;
    NewReport(f, 2);
    auto* c = f.findChild<QComboBox*>(QStringLiteral("ComboIGR_RAPOR_TURU"));
    c->setCurrentIndex(c->findData(tur));
    // The list is compared as a whole, so the pages of the other four kinds must be hidden.
    QCOMPARE(f.IsGoremezlikSayfalari(), (QStringList{QStringLiteral("Ana Bilgi"), page}));
    // Choosing a kind changes which second page is there, but the user stays on the first one.
    QCOMPARE(f.PageControlIsGoremezlik->currentIndex(), 0);
  }

  // A stored row deleted and a new one added: the stored row goes, the new one gets a key of
  // its own; a row added and deleted again leaves nothing; the order is stored as SIRA 1, 2, ...
  void listRows()
  {
    // The memory keys drive this test: rows not yet stored have negative keys, each one below the
    // lowest in the list, while only stored keys go on the delete list. The save then deletes,
    // inserts and numbers the rows from that state.
    TFakePrompter p;
    TFormRaporF f;
    // The screen has to stay open, because its lists are read again after the save.
    f.CloseAfterSave = false;
    QVERIFY(f.KayitDegistir(kRapor));
    f.show();
    TKorTable& icd = f.Mem(TFormRaporF::Icd);
    ShowPage(f, QStringLiteral("Tanılar"));
    // The delete action works on the current row, so the cursor is set on the row with key 601
    // first.
    QVERIFY(icd.Locate(QStringLiteral("REF"), kRaporIcd1));
    f.ActionTaniSil->trigger();
    QCOMPARE(p.Last(), QStringLiteral("confirm: Bu satırı silmek istediğinize emin misiniz?"));
    // The stored row is only noted for deletion here; the table still holds it until the save.
    QCOMPARE(f.DeleteList(TFormRaporF::Icd), QList<int>{kRaporIcd1});
    f.ICDEkle(kIcd3);
    // ICDEkle leaves the cursor on the row it added, so its key can be read at once. The first
    // free memory key is -1.
    QCOMPARE(icd.FieldByName(QStringLiteral("REF")).AsInteger(), -1);
    f.ICDEkle(kIcd1);
    QCOMPARE(icd.FieldByName(QStringLiteral("REF")).AsInteger(), -2);
    // Added, then deleted again: nothing for the table.
    f.ActionTaniSil->trigger();
    // The row with key -2 was never stored, so deleting it must not add to the list of keys to
    // delete.
    QCOMPARE(f.DeleteList(TFormRaporF::Icd), QList<int>{kRaporIcd1});
    f.ICDEkle(kIcd1);  // takes -2 again: the list's lowest key is -1 once more
    QCOMPARE(icd.FieldByName(QStringLiteral("REF")).AsInteger(), -2);
    QVERIFY(f.ActionKaydetExecute());

    // The list was 602, then the new rows for kIcd3 and kIcd1. The kept row 602 moves from SIRA 2
    // to 1 because 601 is gone, and the new rows get 2 and 3.
    const QList<QVariantList> rows = Tanilar(kRapor);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], (QVariantList{kRaporIcd2, 1, kIcd2}));
    QCOMPARE(rows[1].value(1).toInt(), 2);
    QCOMPARE(rows[1].value(2).toInt(), kIcd3);
    QCOMPARE(rows[2].value(1).toInt(), 3);
    QCOMPARE(rows[2].value(2).toInt(), kIcd1);
    // A key above 0 shows that the memory keys -1 and -2 were replaced on saving; the deleted
    // row's key must not come back either.
    for (const QVariantList& r : rows)
      QVERIFY(r.value(0).toInt() > 0 && r.value(0).toInt() != kRaporIcd1);
    // The screen shows the stored order again.
    QCOMPARE(icd.RecordCount(), 3);
    icd.First();
    QCOMPARE(icd.FieldByName(QStringLiteral("REF")).AsInteger(), kRaporIcd2);
    // The list is empty after the save, so a second save from the same screen has nothing left to
    // delete.
    QVERIFY(f.DeleteList(TFormRaporF::Icd).isEmpty());
    // The drug row of the treatment report stays as it was.
    QCOMPARE(Count(QStringLiteral("TBL_RAPOR_ILAC"), QStringLiteral("REF = 650 AND SIRA = 1")), 1);
  }

  // A copy: the source keeps its rows, the copy has rows of its own, one sequence number up.
  void copy()
  {
    TFakePrompter p;
    TFormRaporF f;
    QVERIFY(f.KayitKopyala(kRapor));
    f.FormShow();  // an opener may call it first; the number goes up once
    f.show();
    // The source has 4, so one step up gives 5, although FormShow ran once by the call above and
    // the screen was then shown.
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("RAPOR_SIRA_NO")).AsInteger(), 5);
    QCOMPARE(f.Mem(TFormRaporF::Icd).RecordCount(), 2);
    QVERIFY(f.ActionKaydetExecute());
    // After the save SonKayitRef holds the key of the copy, not of the report it was copied from.
    const int kopya = f.SonKayitRef;
    QVERIFY(kopya > 0 && kopya != kRapor);
    QCOMPARE(Value(QStringLiteral("SELECT RAPOR_SIRA_NO FROM TBL_RAPOR WHERE REF = ?"), {kopya}).toInt(), 5);
    // Only the copy's number goes up; the source must still have its 4.
    QCOMPARE(Value(QStringLiteral("SELECT RAPOR_SIRA_NO FROM TBL_RAPOR WHERE REF = ?"), {kRapor}).toInt(), 4);
    QCOMPARE(Tanilar(kRapor).size(), 2);
    QCOMPARE(Tanilar(kRapor)[0].value(0).toInt(), kRaporIcd1);
    const QList<QVariantList> kopyaRows = Tanilar(kopya);
    QCOMPARE(kopyaRows.size(), 2);
    // The copied rows may not keep the keys 601 and 602, which would take the source's rows away
    // from it.
    for (const QVariantList& r : kopyaRows)
      QVERIFY(r.value(0).toInt() != kRaporIcd1 && r.value(0).toInt() != kRaporIcd2);
    // The drug and doctor lists are checked too, since a copy that carried over only the diagnoses
    // would pass the checks above.
    QCOMPARE(Count(QStringLiteral("TBL_RAPOR_ILAC"), QStringLiteral("RAPOR_REF = %1").arg(kopya)), 1);
    QCOMPARE(Count(QStringLiteral("TBL_RAPOR_DOKTOR"), QStringLiteral("RAPOR_REF = %1").arg(kopya)), 1);
  }

  // The visit record's road, by name through the registry: the admission's treatment report
  // or a new one filled from the admission, with its doctor once.
  void visitRoad()
  {
    TFakePrompter p;
    const int before = Reports();
    {
      // The screen is made without a parent, so the unique_ptr owns it and closes it at the end of
      // the block.
      std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormRaporF"), nullptr));
      auto* f = qobject_cast<TFormRaporF*>(w.get());
      QVERIFY(f);
      // setProperty returns true only for a property the class declares, so this also proves that
      // the name an opener uses exists. It is set before the screen is shown.
      QVERIFY(w->setProperty("HastaKabulRef", kHstKabul));
      w->show();
      QCOMPARE(f->QueryF.State(), TDataSetState::dsInsert);
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("TIP")).AsInteger(), 1);
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP")).AsString(), kTakip);
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("PROTOKOL_NO")).AsString(), QString::number(kHstKabul));
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("DUZENLEME_TURU")).AsInteger(), 2);
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("TESIS_KODU")).AsInteger(), 11069941);
      // The complaint and the treatment come each on a line of its own, parted by a carriage
      // return and a line feed.
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("ACIKLAMA")).AsString(), QStringLiteral("Bel ağrısı\r\nFizik tedavi"));
      QCOMPARE(f->AltSayfa(), QStringLiteral("Fizik Tedavi"));
      // The report has a follow-up number from the admission, so the beneficiary is closed for
      // typing; the report without one further down has the box open.
      QVERIFY(!f->GroupBoxHakSahibi->isEnabled());
      TKorTable& dr = f->Mem(TFormRaporF::Doktor);
      QCOMPARE(dr.RecordCount(), 1);
      QCOMPARE(dr.FieldByName(QStringLiteral("PERSONEL_REF")).AsInteger(), kRaporfDoktor);
      // The doctor's TIP and the mark for sending are set by the road itself, as the admission
      // holds only the doctor's key.
      QCOMPARE(dr.FieldByName(QStringLiteral("TIP")).AsInteger(), 2);
      QCOMPARE(dr.FieldByName(QStringLiteral("MEDULA_DURUM")).AsInteger(), 1);
      QCOMPARE(dr.FieldByName(QStringLiteral("PERSONEL_ADI")).AsString(), QStringLiteral("Ali KAYA"));
      QVERIFY(f->ActionKaydetExecute());
    }
    QCOMPARE(Reports(), before + 1);
    // The report is read back by the follow-up number it took from the admission, which the report
    // from init does not have.
    const int ref = Value(QStringLiteral("SELECT REF FROM TBL_RAPOR WHERE MEDULA_TAKIP = ? AND TIP = 1"), {kTakip}).toInt();
    QCOMPARE(Value(QStringLiteral("SELECT RAPOR_TURU FROM TBL_RAPOR WHERE REF = ?"), {ref}).toInt(), 1);
    // Opened again: the same report, its committee unchanged.
    {
      TFormRaporF f;
      QVERIFY(f.setProperty("HastaKabulRef", kHstKabul));
      f.show();
      // The state is dsEdit and not dsInsert, and the key is the one stored above: opening the
      // same admission twice must not write a second report.
      QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
      QCOMPARE(f.SonKayitRef, ref);
      // The stored doctor is loaded and not added once more from the admission.
      QCOMPARE(f.Mem(TFormRaporF::Doktor).RecordCount(), 1);
    }
    // An opener fills a column by name; a value that does not fit is refused and said.
    {
      TFormRaporF a;
      NewReport(a, 1);
      bool ok = false;
      // The method is called by its name as text, so it must stay known to Qt's meta-object system
      // with these argument types. The 21 characters do not fit the column, and ok receives the
      // false it returns.
      QVERIFY(QMetaObject::invokeMethod(&a, "AlanYaz", Q_RETURN_ARG(bool, ok), Q_ARG(QString, QStringLiteral("RAPOR_NO")),
                                        Q_ARG(QVariant, QString(21, QLatin1Char('9')))));
      QVERIFY(!ok);
      QVERIFY(p.Last().contains(QStringLiteral("'Rapor No'")));
      // The refusal above was expected; the list is emptied so that the check at the end sees only
      // messages from the steps that follow.
      p.Messages.clear();
    }
    // Without a follow-up number the beneficiary is typed here.
    TFormRaporF g;
    NewReport(g, 1);
    QVERIFY(g.GroupBoxHakSahibi->isEnabled());
    // An admission without one never finds a report written without one.
    Exec(QStringLiteral("UPDATE TBL_RAPOR SET MEDULA_TAKIP = '' WHERE REF = ?"), {kRapor});
    // Report 500 now has an empty number and the admission has NULL. If the two were taken for a
    // match, the screen would open report 500 in dsEdit; a new report in dsInsert is expected.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET MEDULA_TAKIP_NO = NULL WHERE REF = ?"), {kHstKabul});
    // The guard runs also when a check fails and leaves the test early. visitRoadProsthesis and
    // later tests need the admission's number again.
    const auto restore = qScopeGuard([this] {
      Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET MEDULA_TAKIP_NO = ? WHERE REF = ?"), {kTakip, kHstKabul});
    });
    TFormRaporF r;
    QVERIFY(r.setProperty("HastaKabulRef", kHstKabul));
    r.show();
    QCOMPARE(r.QueryF.State(), TDataSetState::dsInsert);
    QVERIFY(r.QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP")).IsNull());
    QVERIFY(r.GroupBoxHakSahibi->isEnabled());
    QVERIFY(p.Messages.isEmpty());
  }

  // The examination screen's prosthesis report: the kind set before the road is kept.
  void visitRoadProsthesis()
  {
    TFakePrompter p;
    TFormRaporF f;
    // The order matters: the kind is set first and the admission second. visitRoad sets no kind
    // and gets 1.
    QVERIFY(f.setProperty("RaporTuru", 8));
    QVERIFY(f.setProperty("HastaKabulRef", kHstKabul));
    f.show();
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("TIP")).AsInteger(), 8);
    QCOMPARE(f.GorunenSayfalar(), (QStringList{"Doktorlar", "Tanılar", "Teşhisler", "Malzeme"}));
    // The admission's doctor is added on this road too, whatever the kind is.
    QCOMPARE(f.Mem(TFormRaporF::Doktor).RecordCount(), 1);
  }

  // Assigning a key looks it up; a key without a row is refused with a message.
  void lookups_data()
  {
    // The list is carried as a plain int and turned back into TListe in the test.
    QTest::addColumn<int>("liste");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("ICD") << int(TFormRaporF::Icd) << "ICD_REF"
                         << "error: Tanı kodu bulunamadı!";
    QTest::newRow("staff") << int(TFormRaporF::Doktor) << "PERSONEL_REF"
                           << "error: Personel bulunamadı!";
  }
  void lookups()
  {
    QFETCH(int, liste);
    QFETCH(QString, field);
    QFETCH(QString, message);
    TFakePrompter p;
    TFormRaporF f;
    QVERIFY(f.KayitDegistir(kRapor));
    f.show();
    TKorTable& m = f.Mem(TListe(liste));
    m.First();
    // The value before the attempt is kept, so the test can show that the refused key left no
    // trace on the row.
    const QVariant was = m.FieldByName(field).Value();
    QAbstractItemModel* model = f.Grid(TListe(liste))->model();
    // The column of the grid's model is the field's number in the work table. setData returns
    // false for the refused key 99999.
    QVERIFY(!model->setData(model->index(0, m.FindField(field)), 99999));
    QCOMPARE(p.Last(), message);
    QCOMPARE(m.FieldByName(field).Value(), was);
    // The refused change must not leave the row open for editing either.
    QCOMPARE(m.State(), TDataSetState::dsBrowse);
    // A key that has a row fills the shown columns.
    p.Messages.clear();
    // kDoktor2 has no surname, so the expected name below is "Zeynep" without a space behind it.
    QVERIFY(model->setData(model->index(0, m.FindField(field)), liste == TFormRaporF::Icd ? kIcd3 : kDoktor2));
    QVERIFY(p.Messages.isEmpty());
    if (liste == TFormRaporF::Icd)
      QCOMPARE(m.FieldByName(QStringLiteral("ICD_KOD")).AsString(), QStringLiteral("I10"));
    else
      QCOMPARE(m.FieldByName(QStringLiteral("PERSONEL_ADI")).AsString(), QStringLiteral("Zeynep"));
  }

  // Rows added while the report has a follow-up number wait to be sent as a correction.
  void correctionMark_data()
  {
    QTest::addColumn<QString>("takip");
    QTest::addColumn<QVariant>("durum");
    QTest::newRow("sent") << "RT-1" << QVariant(1);
    QTest::newRow("never sent") << "" << QVariant();
  }
  void correctionMark()
  {
    QFETCH(QString, takip);
    QFETCH(QVariant, durum);
    // NULLIF turns the empty text into NULL, so in the second case the report really has no
    // follow-up number and not just an empty one.
    Exec(QStringLiteral("UPDATE TBL_RAPOR SET RAPOR_TAKIP = NULLIF(?, '') WHERE REF = ?"), {takip, kRapor});
    TFakePrompter p;
    TFormRaporF f;
    QVERIFY(f.KayitDegistir(kRapor));
    f.show();
    f.ICDEkle(kIcd3);
    // Whether there is a value is checked apart from the value itself: a row on a report never
    // sent must have NULL here and not 0.
    QCOMPARE(f.Mem(TFormRaporF::Icd).FieldByName(QStringLiteral("MEDULA_DURUM")).Value().isNull(), durum.isNull());
    if (!durum.isNull())
      QCOMPARE(f.Mem(TFormRaporF::Icd).FieldByName(QStringLiteral("MEDULA_DURUM")).AsInteger(), durum.toInt());
    f.SetAktifSayfa(QStringLiteral("Teşhisler"));
    f.ActionTeshisEkle->trigger();
    TKorTable& t = f.Mem(TFormRaporF::Teshis);
    // The stored report has no findings, so the one row is the row just added. It follows the same
    // rule although it was added by an action and not by ICDEkle.
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.FieldByName(QStringLiteral("MEDULA_DURUM")).Value().isNull(), durum.isNull());
  }

  // The admission's texts become the report's text without a window: the empty ones left
  // out, each trimmed on a line of its own, cut at the column's 1000 characters.
  void visitText_data()
  {
    QTest::addColumn<QStringList>("metinler");
    QTest::addColumn<QString>("aciklama");
    QTest::newRow("none") << QStringList{QString(), QString(), QString(), QString()} << QString();
    QTest::newRow("blanks left out") << QStringList{QStringLiteral("  Bel ağrısı "), QString(), QStringLiteral(" \t"),
                                                    QStringLiteral("Fizik tedavi")}
                                     << QStringLiteral("Bel ağrısı\r\nFizik tedavi");
    // 999 letters, the two characters of the line break and "b" make 1002. The cut at 1000 falls
    // inside the line break, so the carriage return stays and the line feed is lost.
    QTest::newRow("cut at 1000") << QStringList{QString(999, QLatin1Char('a')), QStringLiteral("b")}
                                 << QString(999, QLatin1Char('a')) + QLatin1Char('\r');
  }
  void visitText()
  {
    QFETCH(QStringList, metinler);
    QFETCH(QString, aciklama);
    QCOMPARE(RaporIslem::ZiyaretAciklamasi(metinler), aciklama);
  }

  // The lists' keys looked up without a window: a key without a row gives nothing, a name
  // without a surname is trimmed, a findings code without a text gives an empty one.
  void lookupsWithoutWindow()
  {
    const auto icd = RaporIslem::IcdBul(*m_dm, kIcd1);
    // The result is checked before it is used, because the next lines read through it.
    QVERIFY(icd);
    QCOMPARE(icd->Kod, QStringLiteral("M54.5"));
    QCOMPARE(icd->Ack, QStringLiteral("Bel ağrısı"));
    QVERIFY(!RaporIslem::IcdBul(*m_dm, 99999));
    QCOMPARE(RaporIslem::PersonelAdi(*m_dm, kDoktor2), std::optional<QString>(QStringLiteral("Zeynep")));
    QVERIFY(!RaporIslem::PersonelAdi(*m_dm, 99999));
    QVERIFY(RaporIslem::PersonelVar(*m_dm, kRaporfDoktor) && !RaporIslem::PersonelVar(*m_dm, 99999));
    const auto ilac = RaporIslem::IlacBul(*m_dm, kIlac);
    QVERIFY(ilac);
    QCOMPARE(ilac->Etken, QStringLiteral("METFORMIN"));
    QCOMPARE(ilac->Barkod, QStringLiteral("8699001"));
    QCOMPARE(RaporIslem::TeshisAck(*m_dm, 7), std::optional<QString>(QStringLiteral("Diyabet")));
    // Code 8 has a row without a text and gives an empty text; code 9 has no row and gives no
    // value at all. Callers can tell a known code from an unknown one only by this difference.
    QCOMPARE(RaporIslem::TeshisAck(*m_dm, 8), std::optional<QString>(QString()));
    QVERIFY(!RaporIslem::TeshisAck(*m_dm, 9));
    QVERIFY(!RaporIslem::TeshisAck(*m_dm, QVariant()));
    // A number made of blanks counts as none, so the new row is not marked to be sent.
    QVERIFY(RaporIslem::YeniSatirMedulaDurum(QStringLiteral("  ")).isNull());
    QCOMPARE(RaporIslem::YeniSatirMedulaDurum(QStringLiteral("RT-1")), QVariant(1));
  }

  // A save that fails on its last list leaves nothing stored and the screen as it was.
  void failedSaveRollsBackEverything()
  {
    // The trigger refuses each new material row from inside the database, so the report, its
    // doctor and its diagnosis are part of the same failed save and must vanish with it.
    Exec(QStringLiteral("CREATE OR REPLACE FUNCTION test_raporf_red() RETURNS trigger AS $$ BEGIN "
                        "RAISE EXCEPTION 'malzeme kilitli'; END $$ LANGUAGE plpgsql"));
    Exec(QStringLiteral("CREATE TRIGGER test_raporf_red BEFORE INSERT ON TBL_RAPOR_PROTEZ FOR EACH ROW "
                        "EXECUTE FUNCTION test_raporf_red()"));
    // The trigger goes before the function, which cannot be dropped while the trigger uses it. IF
    // EXISTS is needed because the test drops the trigger itself before its second save.
    const auto drop = qScopeGuard([this] {
      Exec(QStringLiteral("DROP TRIGGER IF EXISTS test_raporf_red ON TBL_RAPOR_PROTEZ"));
      Exec(QStringLiteral("DROP FUNCTION IF EXISTS test_raporf_red()"));
    });
    // The picker answers with a drug key and two empty texts. The material code 8699001 checked
    // below can therefore come only from the drug's definition.
    TPickerRegistry::Register(QStringLiteral("IlacSec"), QStringLiteral("TFormIlacTanimG"), [](QVariant& v, int, const QString&) {
      v = QVariantList{kIlac, QString(), QString()};
      return 1;
    });
    // The counts include the report and rows written by init, so only the differences matter.
    const int reports = Reports(), details = Details();
    TFakePrompter p;
    TFormRaporF f;
    NewReport(f, 8);
    f.PersonelEkle(kRaporfDoktor);
    f.ICDEkle(kIcd1);
    f.SetAktifSayfa(QStringLiteral("Malzeme"));
    // The same action serves several lists; the page shown decides which one gets the row, so the
    // page has to be set first.
    f.ActionIlacEkle->trigger();
    QCOMPARE(f.Mem(TFormRaporF::Protez).RecordCount(), 1);
    QCOMPARE(f.Mem(TFormRaporF::Protez).FieldByName(QStringLiteral("MALZEME_KOD")).AsString(), QStringLiteral("8699001"));
    QVERIFY(!f.ActionKaydetExecute());
    // The database's own text reaches the user, so the cause of the refused save can be read.
    QVERIFY2(p.Last().contains(QStringLiteral("malzeme kilitli")), qPrintable(p.Last()));
    QCOMPARE(Reports(), reports);
    QCOMPARE(Details(), details);
    // Still a new report, with what was typed.
    QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(f.Mem(TFormRaporF::Doktor).RecordCount(), 1);
    QCOMPARE(f.Mem(TFormRaporF::Icd).RecordCount(), 1);
    QCOMPARE(f.Mem(TFormRaporF::Protez).RecordCount(), 1);
    // A count above 0 would mean that the failed save left its transaction open on the connection
    // the other tests use.
    QCOMPARE(m_dm->TransactionCount, quint8(0));
    // Once the table takes the row, the same press stores it all.
    Exec(QStringLiteral("DROP TRIGGER IF EXISTS test_raporf_red ON TBL_RAPOR_PROTEZ"));
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(Reports(), reports + 1);
    // The three new rows are one doctor, one diagnosis and one material; none is doubled by the
    // first, failed try.
    QCOMPARE(Details(), details + 3);
  }

  // Refused inputs name the field and write nothing.
  void badInput_data()
  {
    // editor is the object name of a widget in the first two rows and the name of a grid column in
    // the last one, which the test handles in a branch of its own.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // One character more than the 1000 the column holds.
    QTest::newRow("long explanation") << "MemoACIKLAMA" << QString(1001, QLatin1Char('a')) << "'Açıklama'";
    QTest::newRow("seans count") << "EditFTR_SEANS_SAYI"
                                 << "15 kez"
                                 << "'Seans Sayısı'";
    // The text has the form of a date, but February has no 31st day.
    QTest::newRow("findings date") << "BASLANGIC_TRH"
                                   << "31.02.2026"
                                   << "'Başlangıç Tarihi'";
  }
  void badInput()
  {
    QFETCH(QString, editor);
    QFETCH(QString, text);
    QFETCH(QString, field);
    TFakePrompter p;
    const int reports = Reports(), details = Details();
    TFormRaporF f;
    NewReport(f, 1);
    // The grid refuses a bad date as soon as it is entered, while the two editors are refused only
    // when saving. That is why this case ends before the common checks.
    if (editor == QLatin1String("BASLANGIC_TRH")) {
      f.SetAktifSayfa(QStringLiteral("Teşhisler"));
      f.ActionTeshisEkle->trigger();
      TKorTable& t = f.Mem(TFormRaporF::Teshis);
      QAbstractItemModel* model = f.Grid(TFormRaporF::Teshis)->model();
      QVERIFY(!model->setData(model->index(0, t.FindField(editor)), text));
      QVERIFY2(p.Last().contains(field), qPrintable(p.Last()));
      QVERIFY(t.FieldByName(editor).IsNull());
      // Emptied so that an older message cannot be taken for one of the save.
      p.Messages.clear();
      QVERIFY(f.ActionKaydetExecute());  // the refused date never reached the row
      // The findings row itself is stored; only its date is missing.
      QCOMPARE(Count(QStringLiteral("TBL_RAPOR_TESHIS"), QStringLiteral("BASLANGIC_TRH IS NULL")), 1);
      return;
    }
    // The search gives null when the widget is not a multi-line box, and the text is then typed
    // into a line edit instead.
    if (auto* m = f.findChild<QPlainTextEdit*>(editor)) {
      m->setPlainText(text);
    } else {
      f.SetAktifSayfa(QStringLiteral("Tedavi Raporu"));
      auto* c = f.findChild<QComboBox*>(QStringLiteral("ComboTEDAVI_RAPOR_TURU"));
      // Treatment kind 5 brings up the physiotherapy page before the session count is typed.
      c->setCurrentIndex(c->findData(5));
      QLineEdit* e = f.findChild<QLineEdit*>(editor);
      e->setFocus();
      // Sent key by key as a user would type it, so the field's own handling of keys takes part in
      // the test.
      QTest::keyClicks(e, text);
    }
    QVERIFY(!f.ActionKaydetExecute());
    QVERIFY2(p.Last().contains(field), qPrintable(p.Last()));
    QCOMPARE(Reports(), reports);
    QCOMPARE(Details(), details);
    // The refused save leaves the report as a new one, so the user can correct the field and save
    // again.
    QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);
  }

  // The actions and field buttons take their rows from the pickers by name.
  void pickers()
  {
    QHash<QString, QVariant> answers;
    QStringList asked;
    const QHash<QString, QString> lists = {{"PersonelSec", "TFormPersonelG"}, {"IcdSec", "TFormIcdTanimG"}, {"IlacSec", "TFormIlacTanimG"}, {"EtkinMaddeSec", "TFormEtkinMaddeG"}, {"HizmetSec", "TFormHizmetG"}};
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
      const QString name = it.key();
      // The name is copied into each function, but answers and asked are held by reference. The
      // answers can therefore be filled in after this loop, and both must outlive every call made
      // in this test.
      TPickerRegistry::Register(name, it.value(), [&answers, &asked, name](QVariant& v, int mode, const QString&) {
        // Noted as name, mode and starting value; a call for a service with mode 1 and no value so
        // far gives "HizmetSec:1:".
        asked << QStringLiteral("%1:%2:%3").arg(name).arg(mode).arg(v.toString());
        v = answers.value(name);
        return 1;
      });
    }
    // The staff picker answers with a bare key. The other four answer with a list of key, code and
    // text.
    answers.insert(QStringLiteral("PersonelSec"), kDoktor2);
    answers.insert(QStringLiteral("IcdSec"), QVariantList{kIcd3, QStringLiteral("I10"), QStringLiteral("Hipertansiyon")});
    answers.insert(QStringLiteral("IlacSec"), QVariantList{kIlac, QStringLiteral("K1"), QStringLiteral("GLUCOPHAGE")});
    answers.insert(QStringLiteral("EtkinMaddeSec"), QVariantList{90, QStringLiteral("SGKF0T"), QStringLiteral("METFORMİN")});
    answers.insert(QStringLiteral("HizmetSec"), QVariantList{91, QStringLiteral("P701040"), QStringLiteral("Fizik tedavi")});
    TFakePrompter p;
    TFormRaporF f;
    NewReport(f, 10);
    QVERIFY(f.ActionDoktoEkle->isEnabled());
    f.ActionDoktoEkle->trigger();
    QCOMPARE(f.Mem(TFormRaporF::Doktor).FieldByName(QStringLiteral("PERSONEL_ADI")).AsString(), QStringLiteral("Zeynep"));
    f.ActionTaniEkle->trigger();
    QCOMPARE(f.Mem(TFormRaporF::Icd).FieldByName(QStringLiteral("ICD_KOD")).AsString(), QStringLiteral("I10"));
    f.SetAktifSayfa(QStringLiteral("Etkin Maddeler"));
    f.ActionIlacEkle->trigger();
    TKorTable& em = f.Mem(TFormRaporF::EtkinMadde);
    QCOMPARE(em.FieldByName(QStringLiteral("ETKIN_MADDE_ADI")).AsString(), QStringLiteral("METFORMİN"));
    // A row added from a picker is not stored yet and has a memory key below 0.
    QVERIFY(em.FieldByName(QStringLiteral("REF")).AsInteger() < 0);
    f.SetAktifSayfa(QStringLiteral("İlaçlar"));
    f.ActionIlacEkle->trigger();
    // The drug row names the active ingredient where the drug has one.
    QCOMPARE(f.Mem(TFormRaporF::Ilac).FieldByName(QStringLiteral("ILAC_ADI")).AsString(), QStringLiteral("METFORMIN"));
    f.SetAktifSayfa(QStringLiteral("İlaç Teşhisleri"));
    f.ActionIlacEkle->trigger();
    TKorTable& it = f.Mem(TFormRaporF::IlacTeshis);
    QCOMPARE(it.RecordCount(), 1);
    QTableView* grid = f.Grid(TFormRaporF::IlacTeshis);
    // The signal is sent by hand for the cell of this column; the double click there opens the
    // diagnosis picker, and its code goes into the row.
    emit grid->doubleClicked(grid->model()->index(0, it.FindField(QStringLiteral("ICD10_KODU"))));
    QCOMPARE(it.FieldByName(QStringLiteral("ICD10_KODU")).AsString(), QStringLiteral("I10"));
    // A row posted without a key takes the next memory key, and a drug finding's text
    // follows its code on the row's first post.
    it.Append();
    // The key is left empty on purpose. The row added by the action has -1, so this one must get
    // -2 when it is posted.
    it.FieldByName(QStringLiteral("TESHIS_KODU")).SetValue(7);
    it.Post();
    QCOMPARE(it.FieldByName(QStringLiteral("REF")).AsInteger(), -2);
    QCOMPARE(it.FieldByName(QStringLiteral("TESHIS_ACK")).AsString(), QStringLiteral("Diyabet"));
    f.findChild<QToolButton*>(QStringLiteral("BtnIGR_TESHIS"))->click();
    // The field takes the diagnosis code I10 from the picker's list, not the key in front of it.
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("IGR_TESHIS")).AsString(), QStringLiteral("I10"));
    f.findChild<QToolButton*>(QStringLiteral("BtnFTR_BUT_KODU"))->click();
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("FTR_BUT_KODU")).AsString(), QStringLiteral("P701040"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    QVERIFY(f.ActionKaydetExecute());
    const int ref = f.SonKayitRef;
    QCOMPARE(Count(QStringLiteral("TBL_RAPOR_ETKINMADDE"), QStringLiteral("RAPOR_REF = %1 AND ETKIN_MADDE_KODU = 'SGKF0T'").arg(ref)), 1);
    // One row came from the action and one was appended to the work table directly; both must be
    // stored.
    QCOMPARE(Count(QStringLiteral("TBL_RAPOR_ILACTESHIS"), QStringLiteral("RAPOR_REF = %1").arg(ref)), 2);
    QCOMPARE(Count(QStringLiteral("TBL_RAPOR_DOKTOR"), QStringLiteral("RAPOR_REF = %1 AND PERSONEL_REF = %2").arg(ref).arg(kDoktor2)), 1);
    QVERIFY(asked.contains(QStringLiteral("HizmetSec:1:")));
  }

  // A drug, a diagnosis and a doctor of long names go on their rows whole, shown and
  // stored as the definitions have them.
  void longNamesKeptWhole()
  {
    // The last words matter in these names: a text cut anywhere would lose its end and fail the
    // comparison of the whole.
    const QString ilac = QStringLiteral("İNSÜLİN GLARJİN 100 ÜNİTE/ML ENJEKSİYONLUK ÇÖZELTİ İÇEREN KULLANIMA HAZIR KALEM, 5 ADET");
    const QString tani = QStringLiteral("Tip 2 diabetes mellitus, böbrek komplikasyonlarıyla birlikte, kontrollü");
    // This drug has no active ingredient, so the row has to take the drug's own name, unlike the
    // drug in pickers().
    Exec(QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, ADI, BARKOD) VALUES (741, ?, '8699002')"), {ilac});
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (733, 'E11.2', ?)"), {tani});
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI, SICILNO) VALUES "
                        "(712, 0, 0, 'Prof. Dr. Mehmet Ali Abdurrahman', 'KARAMUSTAFAPAŞALIOĞLU', 'S3')"));
    // The report rows go before the definitions they name. init clears only the report tables, so
    // without this guard the three definitions would stay for the later tests.
    const auto sil = qScopeGuard([this] {
      Exec(QStringLiteral("DELETE FROM TBL_RAPOR_DOKTOR WHERE PERSONEL_REF = 712"));
      Exec(QStringLiteral("DELETE FROM TBL_RAPOR_ICD WHERE ICD_REF = 733"));
      Exec(QStringLiteral("DELETE FROM TBL_RAPOR_ILAC WHERE ILAC_REF = 741"));
      Exec(QStringLiteral("DELETE FROM TBL_ILAC_TANIM WHERE REF = 741"));
      Exec(QStringLiteral("DELETE FROM TBL_ICD_KODLARI WHERE REF = 733"));
      Exec(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE REF = 712"));
    });
    const QList<std::tuple<const char*, const char*, QVariant>> secilen = {
        {"PersonelSec", "TFormPersonelG", 712},
        {"IcdSec", "TFormIcdTanimG", QVariantList{733, QStringLiteral("E11.2"), tani}},
        {"IlacSec", "TFormIlacTanimG", QVariantList{741, QString(), ilac}}};
    // Each function keeps its own copy of the answer, because it is called after the loop is over.
    for (const auto& [ad, liste, deger] : secilen)
      TPickerRegistry::Register(QLatin1String(ad), QLatin1String(liste), [deger](QVariant& v, int, const QString&) {
        v = deger;
        return 1;
      });
    TFakePrompter p;
    TFormRaporF f;
    NewReport(f, 10);
    QVERIFY(EtkinPencere(&f));
    // The button of the action on the page shown.
    const auto bas = [&f](const QString& sayfa, QAction* a) {
      f.SetAktifSayfa(sayfa);
      // More than one button may carry the same action, so the visible one is looked for, and the
      // page must be set before that. A failed check in here leaves only this function, not the
      // test.
      QToolButton* b = nullptr;
      for (QToolButton* t : f.findChildren<QToolButton*>())
        if (t->defaultAction() == a && t->isVisible())
          b = t;
      QVERIFY(b && b->isEnabled());
      QTest::mouseClick(b, Qt::LeftButton);
    };
    bas(QStringLiteral("Doktorlar"), f.ActionDoktoEkle);
    bas(QStringLiteral("Tanılar"), f.ActionTaniEkle);
    bas(QStringLiteral("İlaçlar"), f.ActionIlacEkle);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    const auto hucre = [&f](TFormRaporF::TListe l, const char* alan) {
      // Reads the text of the first row as the grid gives it out, not the value in the work table,
      // so a cut made for showing would be noticed as well.
      QTableView* g = f.Grid(l);
      return g->model()->index(0, f.Mem(l).FindField(QLatin1String(alan))).data().toString();
    };
    QCOMPARE(hucre(TFormRaporF::Doktor, "PERSONEL_ADI"), QStringLiteral("Prof. Dr. Mehmet Ali Abdurrahman KARAMUSTAFAPAŞALIOĞLU"));
    QCOMPARE(hucre(TFormRaporF::Icd, "ICD_ACK"), tani);
    QCOMPARE(hucre(TFormRaporF::Ilac, "ILAC_ADI"), ilac);
    QTest::keyClick(&f, Qt::Key_F2);
    // The key press is followed by a wait that checks again and again until the new key is there
    // or the time limit of QTRY_VERIFY runs out.
    QTRY_VERIFY(f.SonKayitRef > 0);
    // Only errors count here; a save may show other messages.
    QVERIFY2(p.Messages.filter(QStringLiteral("error")).isEmpty(), qPrintable(p.Messages.join('\n')));
    QCOMPARE(Value(QStringLiteral("SELECT ILAC_ADI FROM TBL_RAPOR_ILAC WHERE RAPOR_REF = ?"), {f.SonKayitRef}).toString(), ilac);
    QCOMPARE(Value(QStringLiteral("SELECT ICD_REF FROM TBL_RAPOR_ICD WHERE RAPOR_REF = ?"), {f.SonKayitRef}).toInt(), 733);
  }

  // The wound kinds of three characters are stored whole.
  void woundKindOfThreeCharacters()
  {
    TFakePrompter p;
    TFormRaporF f;
    NewReport(f, 2);
    auto* tur = f.findChild<QComboBox*>(QStringLiteral("ComboIGR_RAPOR_TURU"));
    // The kind is chosen first because the wound box belongs to the work accident page, which kind
    // 1 brings up.
    tur->setCurrentIndex(tur->findData(1));
    auto* yara = f.findChild<QComboBox*>(QStringLiteral("ComboIGR_YARA_TURU_TabSheetIsKazasi"));
    QVERIFY(yara);
    // The codes of this box are texts and not numbers, so the search needs the text "999".
    yara->setCurrentIndex(yara->findData(QStringLiteral("999")));
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(Value(QStringLiteral("SELECT IGR_YARA_TURU FROM TBL_RAPOR WHERE REF = ?"), {f.SonKayitRef}).toString(),
             QStringLiteral("999"));
    // The second column shows that the kind was stored together with the wound kind.
    QCOMPARE(Value(QStringLiteral("SELECT IGR_RAPOR_TURU FROM TBL_RAPOR WHERE REF = ?"), {f.SonKayitRef}).toInt(), 1);
  }

  // Two report screens at once keep their own lists.
  void twoScreens()
  {
    TFakePrompter p;
    TFormRaporF a, b;
    // Every screen works in tables under names of its own. With a shared name, rows added on one
    // screen would show up on the other.
    for (int i = 0; i < TFormRaporF::ListeSayisi; ++i)
      QVERIFY(a.Mem(TListe(i)).TableName() != b.Mem(TListe(i)).TableName());
    NewReport(a, 1);
    QVERIFY(b.KayitDegistir(kRapor));
    b.show();
    // The row is added after both screens are open: a goes from none to one, and b must stay at
    // the two it loaded.
    a.ICDEkle(kIcd3);
    QCOMPARE(a.Mem(TFormRaporF::Icd).RecordCount(), 1);
    QCOMPARE(b.Mem(TFormRaporF::Icd).RecordCount(), 2);
    QVERIFY(a.ActionKaydetExecute());
    QVERIFY(b.ActionKaydetExecute());
    // Both saves are done, and the stored report still has two diagnoses: the row added on screen
    // a went to a's own report.
    QCOMPARE(Tanilar(kRapor).size(), 2);
  }

  // Shift and a double click open a read-only number for typing and close it again.
  void shiftDoubleClick()
  {
    TFakePrompter p;
    TFormRaporF f;
    QVERIFY(f.KayitDegistir(kRapor));
    f.show();
    // For each field a plain double click must change nothing; the first one with Shift opens the
    // field and the second closes it again.
    for (QLineEdit* e : {f.EditRAPOR_TAKIP, f.EditRAPOR_SIRA_NO, f.EditPROTOKOL_NO}) {
      QVERIFY(e->isReadOnly());
      QTest::mouseDClick(e, Qt::LeftButton);
      QVERIFY(e->isReadOnly());
      QTest::mouseDClick(e, Qt::LeftButton, Qt::ShiftModifier);
      QVERIFY(!e->isReadOnly());
      QTest::mouseDClick(e, Qt::LeftButton, Qt::ShiftModifier);
      QVERIFY(e->isReadOnly());
    }
  }

  // The body regions are one list: the report engine's group 17 and the screen's choices.
  void bodyRegionsAreOneList()
  {
    const TSabitSecenekler& ftr = RaporSabitListeleri(QStringLiteral("FTR_VUCUT_BOLGESI_KODU"));
    const TSabitSecenekler& eswt = RaporSabitListeleri(QStringLiteral("ESWT_VUCUT_BOLGESI_KODU"));
    QCOMPARE(ftr.size(), 23);
    QCOMPARE(eswt.size(), 13);
    // Each of the 23 choices must have the same text in both places, so a region changed in only
    // one of them fails here.
    for (const TSabitSecenek& s : ftr)
      QCOMPARE(SabitAck(SabitTurFtrVucutBolgesi, s.Deger.toInt()), s.Ack);
    // The shorter list does not start at the first region but at code 11.
    QCOMPARE(eswt.first().Deger.toInt(), 11);
    QCOMPARE(RaporSabitListeleri(QStringLiteral("IGR_YARA_TURU")).size(), 14);
    QCOMPARE(RaporTurleri().size(), 12);
    // A findings code without a text keeps its number in the caption.
    TFakePrompter p;
    TFormRaporF f;
    NewReport(f, 1);
    f.SetAktifSayfa(QStringLiteral("Teşhisler"));
    f.ActionTeshisEkle->trigger();
    QAbstractItemModel* model = f.Grid(TFormRaporF::Teshis)->model();
    const QModelIndex kod = model->index(0, f.Mem(TFormRaporF::Teshis).FindField(QStringLiteral("TESHIS_KODU")));
    QVERIFY(model->setData(kod, 8));
    // Code 8 has a row without a text, so the caption ends after the bracket and its space; the
    // number still tells the user what is stored.
    QCOMPARE(model->data(kod).toString(), QStringLiteral("(8) "));
    QVERIFY(model->setData(kod, 7));
    QCOMPARE(model->data(kod).toString(), QStringLiteral("(7) Diyabet"));
  }
};

// Makes the program's main function; the moc file included after it holds the code that Q_OBJECT
// needs for a class defined in a source file.
QTEST_MAIN(TestRaporF)
#include "test_raporf.moc"
