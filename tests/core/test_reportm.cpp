// The report module on the real schema: stored designs, report functions, the facility dataset.
#include "DM.h"
#include "ReportFixture.h"
#include "KorReportDesigner.h"
#include "ReportM.h"
#include "SabitListeleri.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QTest>

namespace {

using ReportFixture::FirstText;
using ReportFixture::OneMemo;

}  // namespace

// Drives one TRM against a real database and judges it by the rows left in TBL_RAPOR_DIZAYN, the
// text of prepared reports and the SQL it sends. initTestCase connects dm and fills TBL_PARAM
// before it builds rm, which the tests then share. init empties the design table and the recorded
// statements before each test function and data row, so report numbers such as 402 can be reused.
class TestReportM : public QObject, TTestSql {
  Q_OBJECT
  TDM dm;
  TKorConnection& SqlConnection() override { return dm.AppConnection; }
  // Created only once dm is connected; declared after dm, so it is also destroyed before it.
  std::unique_ptr<TRM> rm;
  // Filled by the recorder lambda set in initTestCase. As a later member than rm it would be
  // destroyed first.
  QStringList statements;

  int insertDesign(int reportNo, const QString& name, const QByteArray& design, int varsayilan, int ref)
  {
    // ORIJINAL is fixed at 0, so these rows count as user designs. The bound values follow the
    // column list, not the parameter order: name comes before reportNo.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_DIZAYN (REF, ADI, RAPOR_ID, VARSAYILAN, ORIJINAL, DESIGN) VALUES (?, ?, ?, ?, 0, ?)"),
         {ref, name, reportNo, varsayilan, design});
    return ref;
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    const QString cs = TTestDatabase::ConnectStringWithSchema();
    QVERIFY(!cs.isEmpty());
    dm.Connect(cs);
    // This code is expected in both user columns of the original row that
    // firstUseCreatesTheOriginalRow reads back.
    dm.CurrentUserCode = [] { return QStringLiteral("RAPORCU"); };
    // Leaves exactly one facility row, which the "facility" data row and the record count of 1 in
    // facilityTableDroppedAtTheEnd depend on.
    Exec(QStringLiteral("DELETE FROM TBL_PARAM"));
    Exec(QStringLiteral("INSERT INTO TBL_PARAM (REF, UNVAN) VALUES (7, 'Deneme Tıp Merkezi')"));
    rm = std::make_unique<TRM>(dm);
    dm.SetStatementRecorder([this](const QString& s) { statements << s; });
  }
  // The module drops its work tables when it goes; the recorder must not outlive the list
  // it writes to.
  void cleanupTestCase()
  {
    dm.SetStatementRecorder({});
    rm.reset();
  }
  void init()
  {
    Exec(QStringLiteral("DELETE FROM TBL_RAPOR_DIZAYN"));
    statements.clear();
  }

  void functions_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tahsilat") << "[SabitAck(11, 10)]"
                              << "Hastadan tahsilat";
    QTest::newRow("kan grubu") << "[SabitAck(SabitTurKanGrubu, 8)]"
                               << "<Yok>";
    // List 10 answers with this fixed text for the number 3 and for the text 'x' alike.
    QTest::newRow("join") << "[SabitAck(10, 3)]"
                          << "JOIN GEREKLI";
    QTest::newRow("join any") << "[SabitAck(10, 'x')]"
                              << "JOIN GEREKLI";
    QTest::newRow("text value") << "[SabitAck(6, '1')]"
                                << "Kadın";
    // Text that is not a number raises no error; it still yields an entry of list 6.
    QTest::newRow("not a number") << "[SabitAck(6, 'x')]"
                                  << "Erkek";
    // A value missing from a known list gives empty text, and so does an unknown list in the "no
    // group" row.
    QTest::newRow("outside") << "[SabitAck(1, 99)]"
                             << "";
    QTest::newRow("no group") << "[SabitAck(99, 0)]"
                              << "";
    // SabitTurGelisNedeni is 5, and lists 5 and 2 hold the same entries, so both halves agree. The
    // "=" outside the brackets is kept as plain text.
    QTest::newRow("visit reason twice") << "[SabitAck(SabitTurGelisNedeni, 1)]=[SabitAck(2, 1)]"
                                        << "Kontrol=Kontrol";
    QTest::newRow("variable") << "[SabitTurGelisNedeni]"
                              << "5";
    QTest::newRow("invoice") << "[SabitAck(SabitTurFaturaTuru, 7)]"
                             << "[7] Kurumsal Fatura";
    // Copy counts from 1, and "(Eski) Boyun" is exactly 12 characters, so the rest of the entry is
    // cut off.
    QTest::newRow("body region") << "[SabitAck(17, 11)]|[Copy(SabitAck(17, 2), 1, 12)]"
                                 << "Tüm Vücut Bölgesi|(Eski) Boyun";
    QTest::newRow("currency") << "[DovizKuru('USD', Date)]"
                              << "1";
    // The fraction is spelled as hundredths: 12.5 becomes twelve TL and fifty Kr.
    QTest::newRow("words") << "[YaziylaTL(12.5)]"
                           << "Onİki TL Elli Kr";
    QTest::newRow("facility") << "[Kurum Bilgisi.\"UNVAN\"]"
                              << "Deneme Tıp Merkezi";
  }
  void functions()
  {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TKorReport r;
    r.Name = QStringLiteral("frxTest");
    r.Design = OneMemo(text);
    // Functions and the dataset belong to the single report, so each row registers them on its
    // fresh TKorReport before FirstText reads the result.
    rm->UserFonksiyonYukle({&r});
    rm->TibrovaFonksiyonlari({&r});
    r.AddDataSet(&rm->DbKurumMem);
    QCOMPARE(FirstText(r), expected);
    QCOMPARE(r.Design.Description, QStringLiteral("frxTest"));  // an empty description takes the report's name
  }

  void unknownFunctionNamesTheObject()
  {
    TKorReport r;
    r.Design = OneMemo(QStringLiteral("[Bilinmez(1)]"));
    // Loading the functions does not reject the unknown name; it surfaces in PrepareReport, which
    // returns false and leaves the report and object names in ErrorText.
    rm->UserFonksiyonYukle({&r});
    QVERIFY(!r.PrepareReport());
    QVERIFY2(r.ErrorText().contains(QStringLiteral("\"Deneme\" raporu, \"Memo1\" nesnesi")), qPrintable(r.ErrorText()));
  }

  void firstUseCreatesTheOriginalRow()
  {
    TKorReport r;
    r.Design = OneMemo(QStringLiteral("derlenmiş"));
    // An arbitrary marker: a false result from LoadDefaultDesign must leave both Tag and Design as
    // they were.
    r.Tag = 77;
    QVERIFY(!rm->LoadDefaultDesign(402, r));
    QCOMPARE(r.Tag, 77);
    QCOMPARE(r.Design, OneMemo(QStringLiteral("derlenmiş")));
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral(
        "SELECT ADI, VARSAYILAN, ORIJINAL, KAYIT_AUSER_KOD, KAYIT_UUSER_KOD, DESIGN FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 402"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Orijinal Tasarım (#402)"));
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toString(), QStringLiteral("RAPORCU"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("RAPORCU"));
    QCOMPARE(QString::fromUtf8(q.value(5).toByteArray()), r.SaveToXml());
    QVERIFY(!q.next());

    // The same built-in design again: nothing is written.
    statements.clear();
    QVERIFY(!rm->LoadDefaultDesign(402, r));
    for (const QString& s : statements)
      QVERIFY2(!s.contains(QStringLiteral("UPDATE"), Qt::CaseInsensitive) && !s.contains(QStringLiteral("INSERT"), Qt::CaseInsensitive),
               qPrintable(s));
    // A new program version's design replaces the stored original, in the same row.
    r.Design = OneMemo(QStringLiteral("yeni sürüm"));
    // Still false, because the stored original has VARSAYILAN 0 and so is not loaded as a default.
    QVERIFY(!rm->LoadDefaultDesign(402, r));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 402")), 1);
    QVERIFY(dm.AppConnection.Scalar(QStringLiteral("SELECT convert_from(DESIGN, 'UTF8') FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 402"), {})
                .toString()
                .contains(QStringLiteral("yeni sürüm")));
    // Without OrijinalKaydet nothing is stored.
    QVERIFY(!rm->LoadDefaultDesign(403, r, false));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 403")), 0);
  }

  void defaultDesignLoadsAndSetsTag()
  {
    TKorReport user;
    user.Design = OneMemo(QStringLiteral("kullanıcının"));
    const int ref = insertDesign(402, QStringLiteral("Benim"), user.SaveToXml().toUtf8(), 1, 50);
    TKorReport r;
    r.Design = OneMemo(QStringLiteral("derlenmiş"));
    // True means a stored default replaced the compiled design, and Tag now holds that row's REF,
    // here 50.
    QVERIFY(rm->LoadDefaultDesign(402, r));
    QCOMPARE(r.Tag, ref);
    QCOMPARE(FirstText(r), QStringLiteral("kullanıcının"));
    // The original row was still written with the compiled design.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 402 AND ORIJINAL = 1")), 1);
  }

  void twoDefaultsTheLowestKeyWins()
  {
    TKorReport a, b;
    a.Design = OneMemo(QStringLiteral("birinci"));
    b.Design = OneMemo(QStringLiteral("ikinci"));
    // The higher key goes in first, so insertion order cannot explain why 60 is chosen over 90.
    insertDesign(405, QStringLiteral("B"), b.SaveToXml().toUtf8(), 1, 90);
    insertDesign(405, QStringLiteral("A"), a.SaveToXml().toUtf8(), 1, 60);
    TKorReport r;
    r.Design = OneMemo(QStringLiteral("derlenmiş"));
    QVERIFY(rm->LoadDefaultDesign(405, r, false));
    QCOMPARE(r.Tag, 60);
    QCOMPARE(FirstText(r), QStringLiteral("birinci"));
  }

  void oldProgramDesignIsIgnored()
  {
    // Two kinds of unusable content: XML with a foreign root element, and text that is not XML at
    // all. Both rows are marked default, so only their content can rule them out.
    insertDesign(406, QStringLiteral("Eski"), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"6\"/>"), 1, 70);
    insertDesign(407, QStringLiteral("Metin"), QByteArray("düz metin"), 1, 71);
    TKorReport r;
    r.Design = OneMemo(QStringLiteral("derlenmiş"));
    r.Tag = 5;
    QVERIFY(!rm->LoadDefaultDesign(406, r, false));
    QVERIFY(!rm->LoadDefaultDesign(407, r, false));
    QCOMPARE(r.Tag, 5);
    QCOMPARE(r.Design, OneMemo(QStringLiteral("derlenmiş")));
    // Unlike LoadDefaultDesign, this returns true even for an unusable design or, as with 123456
    // below, a key that has no row. Only the unchanged Tag shows that nothing was loaded.
    QVERIFY(rm->LoadDesignByRef(70, r));
    QCOMPARE(r.Tag, 5);
    QVERIFY(rm->LoadDesignByRef(123456, r));
    QCOMPARE(r.Tag, 5);
  }

  void loadByRefAndSaveToField()
  {
    TKorReport src;
    src.Design = OneMemo(QStringLiteral("kayıtlı"));
    // VARSAYILAN is 0 here: loading by key does not need the default mark.
    insertDesign(408, QStringLiteral("K"), src.SaveToXml().toUtf8(), 0, 80);
    TKorReport r;
    QVERIFY(rm->LoadDesignByRef(80, r));
    QCOMPARE(r.Tag, 80);
    QCOMPARE(FirstText(r), QStringLiteral("kayıtlı"));

    auto q = dm.CreateQuery(dm.RptDsgn, QStringLiteral("REF = 80"), QString());
    // The field accepts the report only between Edit and Post; before that the call returns false.
    QVERIFY(!rm->SaveReportToBlobField(q->FieldByName(QStringLiteral("DESIGN")), r));  // not being edited
    q->Edit();
    QVERIFY(TKorRM::SetFRMemo(r, QStringLiteral("Memo1"), QStringLiteral("değişti")));
    // An unknown object name gives false instead of adding a memo.
    QVERIFY(!TKorRM::SetFRMemo(r, QStringLiteral("Yok"), QStringLiteral("x")));
    QVERIFY(rm->SaveReportToBlobField(q->FieldByName(QStringLiteral("DESIGN")), r));
    q->Post();
    TKorReport back;
    // Reads into a fresh report, so the changed text can only have come from the posted row.
    QVERIFY(rm->LoadDesignByRef(80, back));
    QCOMPARE(FirstText(back), QStringLiteral("değişti"));
    TKorReport copy;
    TKorRM::CopyReport(back, copy);
    QCOMPARE(copy.Design, back.Design);
  }

  void facilityTableDroppedAtTheEnd()
  {
    // A second module is used so that its table can be dropped while the shared rm stays usable
    // for the other tests.
    auto other = std::make_unique<TRM>(dm);
    // The name is copied now because KurumMem is gone after the reset, when the table is looked up
    // once more.
    const QString table = other->KurumMem.TableName();
    QVERIFY(!table.isEmpty());
    QCOMPARE(other->KurumMem.RecordCount(), 1);
    QCOMPARE(other->KurumMem.FieldByName(QStringLiteral("REF")).AsInteger(), 7);
    // A refresh has to replace the contents; appending would make the count 2.
    other->KurumMemYenile();
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM ") + table), 1);
    other.reset();
    // to_regclass gives NULL for a missing relation instead of raising an error.
    QVERIFY(dm.AppConnection.Scalar(QStringLiteral("SELECT to_regclass(?)::text"), {table}).isNull());
  }

  // The designer's data tree gets the module's functions and the code-list variables, a name
  // declared twice once with its last value.
  void designerOffersFunctionsAndVariables()
  {
    const auto& f = ReportDesignerFunctions();
    QCOMPARE(f.size(), 9);
    QCOMPARE(f[0].Description, QStringLiteral("Verdiğiniz sayıyı yazıya çevirir."));
    QVERIFY(std::all_of(f.begin(), f.end(), [](const TKorDesignerFunction& x) { return x.Category == QLatin1String("Korvando"); }));
    const auto& v = ReportDesignerVariables();
    // The total depends on repeated names being merged; a second SabitTurGelisNedeni entry would
    // raise it.
    QCOMPARE(v.size(), 14);
    const auto gelis = std::find_if(v.begin(), v.end(), [](const TKorDesignerVariable& x) { return x.Name == QLatin1String("SabitTurGelisNedeni"); });
    // The value 5 matches the "variable" row of functions_data, so the designer and a prepared
    // report agree.
    QVERIFY(gelis != v.end() && gelis->Value.toInt() == 5 && gelis->Category == QLatin1String("Tibrova"));
  }

  void sharedListsServeTheMainWindow()
  {
    QCOMPARE(SabitListe(SabitTurFaturaTuru).size(), 9);
    QCOMPARE(SabitListe(17).size(), 24);
    QCOMPARE(SabitListe(1).size(), 20);
    QCOMPARE(SabitListe(11).size(), 20);
    // This equality is what lets "visit reason twice" expect the same word from both lists.
    QCOMPARE(SabitListe(2), SabitListe(5));
  }
};

// The moc include that follows is required because a Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestReportM)
#include "test_reportm.moc"
