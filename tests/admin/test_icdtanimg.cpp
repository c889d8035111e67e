#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "IcdTanimF.h"
#include "IcdTanimG.h"
#include "KayitliEkran.h"
#include "ScreenRegistry.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "WSSKRSSistemler.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <xlsxwriter.h>

namespace {

const QString kSkrsPath = QStringLiteral("/skrs/WSSKRSSistemlerPort");

// The rows of a written workbook: code and description.
using TIcdSatirlari = QList<QPair<QString, QString>>;
// Writes ICD10.XLSX: a first sheet that is not read, then "Sayfa1" with KOD and ACIKLAMA.
void WriteIcdWorkbook(const QString& path, const TIcdSatirlari& rows)
{
  lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
  // Sheets keep the order in which they are added, so Sayfa1 comes second; an import that simply
  // took the first sheet would find no codes here.
  workbook_add_worksheet(wb, "Bilgi");
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Sayfa1");
  worksheet_write_string(ws, 0, 0, "KOD", nullptr);
  worksheet_write_string(ws, 0, 1, "ACIKLAMA", nullptr);
  // Sheet row 0 holds the headings, so rows[0] lands in sheet row 1. An empty text written without
  // a format creates no cell at all in libxlsxwriter, so "" reaches the reader as a missing cell.
  for (int i = 0; i < rows.size(); ++i) {
    worksheet_write_string(ws, i + 1, 0, rows[i].first.toUtf8().constData(), nullptr);
    worksheet_write_string(ws, i + 1, 1, rows[i].second.toUtf8().constData(), nullptr);
  }
  // The file is on disk only after workbook_close, which also frees the workbook; neither wb nor
  // ws may be used afterwards.
  workbook_close(wb);
}

// Builds one answer row from two named columns, ADI with the text and KODU with the code. Only the
// text is escaped, so code must not contain XML markup characters. A null text gives an empty
// kolonIcerigi element, which skrsImport uses for its row without a name.
QByteArray SkrsRow(const QString& text, const QString& code)
{
  return "<kodDegeriSatirlari><kodDegeriKolonu kolonAdi=\"ADI\"><kolonIcerigi kodDegeriKolonIcerigiTipi=\"TEXT\">" +
         text.toHtmlEscaped().toUtf8() +
         "</kolonIcerigi></kodDegeriKolonu><kodDegeriKolonu kolonAdi=\"KODU\"><kolonIcerigi "
         "kodDegeriKolonIcerigiTipi=\"TEXT\">" +
         code.toUtf8() + "</kolonIcerigi></kodDegeriKolonu></kodDegeriSatirlari>";
}

// Puts inner into the response element as raw XML, so the caller chooses what the service says:
// skrsImport passes a kodDegerleri list, skrsErrorStops a hata element.
QByteArray SkrsAnswer(const QByteArray& inner)
{
  return "<ns2:SistemKodlariResponse xmlns:ns2=\"" + QByteArray(WSSKRSSistemler::SKRS_NS) +
         "\"><sistemKodlariOutput>" + inner + "</sistemKodlariOutput></ns2:SistemKodlariResponse>";
}

}  // namespace

class TestIcdTanimG : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  QTemporaryDir m_dir;
  TSoapStandIn m_skrs;

  // The default 1=1 keeps the WHERE clause valid without a filter, so a bare Count() counts the
  // whole table. The condition is pasted into the SQL as it stands.
  int Count(const QString& where = QStringLiteral("1=1"))
  {
    return m_dm->GetFieldValue(QStringLiteral("select count(*) from TBL_ICD_KODLARI where ") + where).toInt();
  }
  // The null state of the result matters: excelRowsRefusedAreNamed takes isNull() as proof that a
  // code is not stored, so null must not be turned into an empty string here.
  QString Ack(const QString& kod)
  {
    return m_dm->GetFieldValue(QStringLiteral("select ACK from TBL_ICD_KODLARI where KOD = '%1'").arg(kod)).toString();
  }
  // Takes the i-th label, counted from 0, among the direct children of the status bar. Labels
  // nested deeper are not counted, and i must be in range because at() does not check it in
  // release builds.
  static QString Panel(TFormIcdTanimG& g, int i)
  {
    return g.StatusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).at(i)->text();
  }

  // 60 codes J100..J159, one text that holds "J1", one row that matches nothing.
  void Fixture()
  {
    // The rows below carry fixed REF values 1 to 62, so the table must be empty first; leftovers
    // would also upset the expected counts.
    m_dm->AppConnection.Exec(QStringLiteral("DELETE FROM TBL_ICD_KODLARI"));
    const QString ins = QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK, BZBH) VALUES (?, ?, ?, ?)");
    // Two-digit padding turns 5 into J105 and 59 into J159. Code order thus equals REF order, and
    // the prefix J15 fits exactly the ten codes J150 to J159.
    for (int i = 0; i < 60; ++i)
      m_dm->AppConnection.Exec(ins, {i + 1, QStringLiteral("J1%1").arg(i, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("Grip türü %1").arg(i), 0});
    m_dm->AppConnection.Exec(ins, {61, QStringLiteral("A00"), QStringLiteral("Kolera, J1 benzeri"), 1});
    m_dm->AppConnection.Exec(ins, {62, QStringLiteral("B20"), QStringLiteral("HIV hastalığı"), 0});
    // The inserts above supply REF themselves, so the key sequences are brought in line before a
    // form adds a row with a key of its own.
    m_dm->SyncKeySequences();
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_icdtanimg"));
    // QSettings() picks its store by the organization and application names, so both must be set
    // before this line or other settings would be cleared.
    QSettings().clear();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("ALI");
    // The callback reads CurrentUser.ID at each call, so a later change of the user needs no
    // second assignment.
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    TFormQueryG::WaitMessageMs = 0;
    // The closing slash lets a file name be appended directly to ProgDir.
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    QVERIFY(m_skrs.Start());
    CurrentParam.SNet_Skrs3_Service_Url = m_skrs.Url(kSkrsPath);
  }
  // Runs before each test and each data row. Both workbook names have to go: a leftover ICD10.XLS
  // would win over the ICD10.XLSX that the next test writes.
  void init()
  {
    Fixture();
    // The hook is static, so the Shift state that search puts into it would otherwise last into
    // the following tests.
    TFormQueryG_V11::ShiftBasili = [] { return false; };
    QFile::remove(m_dir.filePath(QStringLiteral("ICD10.XLS")));
    QFile::remove(m_dir.filePath(QStringLiteral("ICD10.XLSX")));
    m_skrs.ClearRequests();
  }
  void cleanupTestCase()
  {
    TFormQueryG_V11::ShiftBasili = [] { return false; };
  }

  // J1 fits 61 rows: 60 by their code and A00 by its text. Without Shift the list is cut to 50,
  // yet A00 is still in it because it sorts before the J codes. With Shift the cut is lifted, and
  // B20 remains the one row left out.
  void search_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("textMatch");  // A00, whose text holds J1, is listed
    QTest::newRow("J1: at most 50, in code order") << "J1" << false << 50 << true;
    QTest::newRow("J1 with Shift: all 61") << "J1" << true << 61 << true;
    QTest::newRow("code prefix only") << "J15" << false << 10 << false;
    QTest::newRow("text, lower case typed") << "kolera" << false << 1 << true;
    QTest::newRow("empty box: first 50") << "" << false << 50 << true;
    // Read as a LIKE wildcard, the underscore would let J1_ fit the 60 J codes. No row holds a
    // real underscore, so 0 is right, and Shift rules out the 50-row limit as a cause.
    QTest::newRow("a wildcard is a letter") << "J1_" << true << 0 << false;
  }
  void search()
  {
    QFETCH(QString, text);
    QFETCH(bool, shift);
    QFETCH(int, rows);
    QFETCH(bool, textMatch);
    TFakePrompter p;
    TFormIcdTanimG g;
    g.show();
    QVERIFY(!g.QueryG.Active());  // showing reads no rows
    // Captured by value, because the hook is static and outlives this function's locals.
    TFormQueryG_V11::ShiftBasili = [shift] { return shift; };
    QTest::keyClicks(g.EditArama, text);
    g.ActionBul->trigger();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    QCOMPARE(g.QueryG.RecordCount(), rows);
    const int c = g.QueryG.FindField(QStringLiteral("KOD"));
    QStringList kodlar;
    for (int i = 0; i < g.QueryG.RecordCount(); ++i)
      kodlar << g.QueryG.ValueAt(i, c).toString();
    QCOMPARE(kodlar.contains(QStringLiteral("A00")), textMatch);
    // B20 may appear for the empty box alone, where the first 50 codes are A00, B20 and J100 to
    // J147.
    QVERIFY(!kodlar.contains(QStringLiteral("B20")) || text.isEmpty());
    // Typing started the timer, so the search by hand must also stop it; otherwise the same search
    // would run again after the pause.
    QVERIFY(!g.Timer1->isActive());
  }

  // The one-second tick searches only once the last key is more than 400 ms old, and once: a
  // tick while the keys still come finds the last one too recent and sends nothing. The ticks
  // are given by hand, the last key's time set, so that no machine's speed decides.
  void typingPause()
  {
    TFakePrompter p;
    TFormIcdTanimG g;
    g.show();
    QStringList sent;
    // The filter on the table name keeps unrelated statements out of the count, so sent.size() is
    // the number of searches.
    m_dm->SetStatementRecorder([&sent](const QString& s) {
      if (s.contains(QLatin1String("TBL_ICD_KODLARI")))
        sent << s;
    });
    QTest::keyClicks(g.EditArama, QStringLiteral("J15000"));
    QVERIFY(g.Timer1->isActive());  // the keys started the tick
    QVERIFY2(sent.isEmpty(), qPrintable(sent.value(0)));
    // timeout is a private signal of QTimer and cannot be emitted from outside, so it goes through
    // the meta-object. The direct connection runs the form's slot before tick returns, which lets
    // the next line check its effect.
    auto tick = [&g] { QVERIFY(QMetaObject::invokeMethod(g.Timer1, "timeout", Qt::DirectConnection)); };
    // 100 ms is below the limit, so this tick must neither search nor stop the timer.
    g.SonTusaBasma = QDateTime::currentDateTime().addMSecs(-100);
    tick();
    QVERIFY2(sent.isEmpty(), qPrintable(sent.value(0)));
    QVERIFY(g.Timer1->isActive());
    // One millisecond past the limit is enough for a strict "more than" comparison, and the time
    // spent until the slot runs only adds to it.
    g.SonTusaBasma = QDateTime::currentDateTime().addMSecs(-(TFormIcdTanimG::kYazmaBeklemesiMs + 1));
    tick();
    QCOMPARE(sent.size(), 1);
    QVERIFY(!g.Timer1->isActive());
    tick();  // a tick left over after the search sends nothing more
    // The recorder refers to the local list sent, so it has to be taken off before this function
    // ends.
    m_dm->SetStatementRecorder({});
    QCOMPARE(sent.size(), 1);
    QCOMPARE(g.QueryG.RecordCount(), 0);  // "J15000" matches nothing
  }

  // X00 and X01 are new and make 62 into 64. A00 exists and keeps its text, the row without a code
  // is passed over, and the second X00 does not replace the first. Running the same workbook again
  // must therefore change nothing.
  void excelImportTwice()
  {
    WriteIcdWorkbook(m_dir.filePath(QStringLiteral("ICD10.XLSX")),
                     {{"X00", "Birinci"}, {"A00", "Var olan kod"}, {"", "Kodsuz"}, {"X01", "İkinci"}, {"X00", "Tekrar"}});
    TFakePrompter p;
    TFormIcdTanimG g;
    g.show();
    g.ActionExceldenYukleme->trigger();
    QCOMPARE(p.Messages.last(), QStringLiteral("info: İşlem bitti!"));
    QCOMPARE(Count(), 64);
    QCOMPARE(Ack(QStringLiteral("X00")), QStringLiteral("Birinci"));
    QCOMPARE(Ack(QStringLiteral("A00")), QStringLiteral("Kolera, J1 benzeri"));
    p.Messages.clear();
    g.ActionExceldenYukleme->trigger();
    QCOMPARE(p.Messages, QStringList({QStringLiteral("confirm: Bu işlem Tibrova klasöründe bulunan ICD10.XLS veya "
                                                     "ICD10.XLSX dosyasındaki ICD kodlarını veritabanına ekler."),
                                      QStringLiteral("info: İşlem bitti!")}));
    QCOMPARE(Count(), 64);
    p.Answers = {0};  // No: nothing happens
    // X09 is not in the table, so an import that went on despite the refusal would raise the count
    // to 65.
    WriteIcdWorkbook(m_dir.filePath(QStringLiteral("ICD10.XLSX")), {{"X09", "Yeni"}});
    g.ActionExceldenYukleme->trigger();
    QCOMPARE(Count(), 64);
  }

  // ICD10.XLS wins over ICD10.XLSX; a row without a text is left out and named by its code
  // and its place among the sheet's codes, and the other rows are added.
  void excelRowsRefusedAreNamed_data()
  {
    QTest::addColumn<bool>("xls");            // the sample ICD10.XLS beside the written ICD10.XLSX
    QTest::addColumn<TIcdSatirlari>("rows");  // of ICD10.XLSX
    QTest::addColumn<QStringList>("added");   // codes stored
    QTest::addColumn<QStringList>("absent");  // codes not stored
    QTest::addColumn<QString>("warning");
    QTest::newRow("sample workbook, one empty description")
        << true << TIcdSatirlari{{"X00", "Birinci"}} << QStringList{} << QStringList{"12.5", "X00"}
        << QStringLiteral("warning: 1 satır eklenmedi:\n\"12.5\" kodlu satır (sayfanın 5. kod satırı): açıklaması boş.");
    // X13 holds two blanks and counts as empty just like X11. Places are counted from 1 below the
    // heading, which makes X11 the 2nd and X13 the 4th code row.
    QTest::newRow("two empty descriptions among good rows")
        << false
        << TIcdSatirlari{{"X10", "Birinci"}, {"X11", ""}, {"X12", "Üçüncü"}, {"X13", "  "}, {"X14", "Beşinci"}}
        << QStringList{"X10", "X12", "X14"} << QStringList{"X11", "X13"}
        << QStringLiteral("warning: 2 satır eklenmedi:\n\"X11\" kodlu satır (sayfanın 2. kod satırı): açıklaması boş.\n"
                          "\"X13\" kodlu satır (sayfanın 4. kod satırı): açıklaması boş.");
  }
  void excelRowsRefusedAreNamed()
  {
    QFETCH(bool, xls);
    QFETCH(TIcdSatirlari, rows);
    QFETCH(QStringList, added);
    QFETCH(QStringList, absent);
    QFETCH(QString, warning);
    if (xls)
      QVERIFY(QFile::copy(QStringLiteral(TIBROVA_TEST_DATA_DIR "/icd_ornek.xls"), m_dir.filePath(QStringLiteral("ICD10.XLS"))));
    WriteIcdWorkbook(m_dir.filePath(QStringLiteral("ICD10.XLSX")), rows);
    const int once = Count();
    TFakePrompter p;
    TFormIcdTanimG g;
    g.show();
    g.ActionExceldenYukleme->trigger();
    // The three messages are the confirmation, the end message and one warning that gathers all
    // refused rows, in that order.
    QCOMPARE(p.Messages.size(), 3);
    QCOMPARE(p.Messages[1], QStringLiteral("info: İşlem bitti!"));
    QCOMPARE(p.Messages[2], warning);
    // For the sample workbook no added codes are listed, so this growth is the proof that its
    // other rows arrived.
    QVERIFY(Count() > once);
    for (const QString& k : added)
      QVERIFY2(!Ack(k).isEmpty(), qPrintable(k));
    // isNull is stricter than isEmpty: a row stored with an empty text would pass isEmpty
    // unnoticed.
    for (const QString& k : absent)
      QVERIFY2(Ack(k).isNull(), qPrintable(k));
    QCOMPARE(m_dm->TransactionCount, 0);
  }

  // init has removed both workbooks. The end message is expected before the error, and mid(1)
  // drops the confirmation.
  void excelMissing()
  {
    TFakePrompter p;
    TFormIcdTanimG g;
    g.ActionExceldenYukleme->trigger();
    QCOMPARE(p.Messages.mid(1), QStringList({QStringLiteral("info: İşlem bitti!"),
                                             QStringLiteral("error: Tibrova klasöründe ICD10.XLS veya ICD10.XLSX dosyası bulunamadı.")}));
  }

  // A second press while the import runs stops it after the row in hand; what was added stays.
  void excelSecondPressStops()
  {
    TIcdSatirlari rows;
    for (int i = 0; i < 8; ++i)
      rows.append({QStringLiteral("X0%1").arg(i), QStringLiteral("Satır %1").arg(i)});
    WriteIcdWorkbook(m_dir.filePath(QStringLiteral("ICD10.XLSX")), rows);
    TFakePrompter p;
    TFormIcdTanimG g;
    g.show();
    QTimer watch;
    // A zero interval fires whenever the event loop runs, so the watch gets its turn during the
    // import only because the import lets events through.
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, &g, [&] {
      // X03 is the fourth code, with X00 to X02 before it, which agrees with the 3 / 8 in the
      // message and the 3 stored rows.
      if (Panel(g, 1) == QLatin1String("X03")) {
        // Stopped before the trigger, so that the watch cannot press again while that call runs.
        watch.stop();
        g.ActionExceldenYukleme->trigger();
      }
    });
    watch.start();
    g.ActionExceldenYukleme->trigger();
    QCOMPARE(p.Messages.last(), QStringLiteral("info: İşlem durduruldu! 3 / 8 kayıt işlendi."));
    QCOMPARE(Count(QStringLiteral("KOD LIKE 'X%'")), 3);
    QCOMPARE(m_dm->TransactionCount, 0);
    QVERIFY(!g.AktarimCalisiyor());
  }

  // Texts change in place, missing codes are added (BZBH 0), a refused code shows its
  // message and the rest goes on.
  void skrsImport()
  {
    // The key is kept for comparison: a delete followed by an insert would show the new text too,
    // but under another REF.
    const int a00 = m_dm->GetFieldValue(QStringLiteral("select REF from TBL_ICD_KODLARI where KOD = 'A00'")).toInt();
    // Of the five rows A00 is updated, Z99 and Z96 are added, Z98 has no text and Z97.123456789 is
    // 13 characters long where 10 are allowed. That gives 62 + 2 = 64 rows and two errors.
    m_skrs.Answer(QStringLiteral("SistemKodlari"),
                  SkrsAnswer("<kodDegerleri>" + SkrsRow(QStringLiteral("Kolera (güncel)"), QStringLiteral("A00")) +
                             SkrsRow(QStringLiteral("Yeni hastalık"), QStringLiteral("Z99")) +
                             SkrsRow(QString(), QStringLiteral("Z98")) +
                             SkrsRow(QStringLiteral("Uzun kod"), QStringLiteral("Z97.123456789")) +
                             SkrsRow(QStringLiteral("Son kod"), QStringLiteral("Z96")) + "</kodDegerleri>"));
    TFakePrompter p;
    TFormIcdTanimG g;
    g.show();
    g.ActionSnetGuncelleme->trigger();
    QCOMPARE(m_skrs.Requests().size(), 1);
    QVERIFY(m_skrs.Requests()[0].body.contains("<sistemKoduInput xmlns=\"\">c3eaabad-8c4c-56ee-e043-14031b0a5530<"));
    QCOMPARE(p.Messages.first(), QStringLiteral("confirm: ICD tanımları sağlık net ana sisteminden okunacaktır!\nOnaylıyor musunuz?"));
    QCOMPARE(p.Messages.last(), QStringLiteral("info: ICD tanımlarının Sağlık Net sisteminden güncellenmesi sona erdi."));
    // filter keeps the order of the messages, so errors[0] belongs to Z98 and errors[1] to the
    // code that is too long.
    const QStringList errors = p.Messages.filter(QRegularExpression(QStringLiteral("^error: ")));
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors[0], QStringLiteral("error: Grup Adı boş geçemezsiniz!"));
    QCOMPARE(errors[1], QStringLiteral("error: 'kod' alanı en çok 10 karakter alabilir; girilen değer 13 karakter."));
    QCOMPARE(Ack(QStringLiteral("A00")), QStringLiteral("Kolera (güncel)"));
    QCOMPARE(m_dm->GetFieldValue(QStringLiteral("select REF from TBL_ICD_KODLARI where KOD = 'A00'")).toInt(), a00);
    QCOMPARE(Count(QStringLiteral("KOD IN ('Z99', 'Z96') AND BZBH = 0")), 2);
    QCOMPARE(Count(QStringLiteral("KOD LIKE 'Z9%'")), 2);
    QCOMPARE(Count(), 64);
  }

  void skrsErrorStops()
  {
    m_skrs.Answer(QStringLiteral("SistemKodlari"),
                  SkrsAnswer("<hata yerelHataKodu=\"401\"><yerelHataAciklamasi>Yetkisiz</yerelHataAciklamasi></hata>"));
    TFakePrompter p;
    TFormIcdTanimG g;
    g.ActionSnetGuncelleme->trigger();
    QCOMPARE(p.Messages.last(), QStringLiteral("error: SKRS HATASI: \nHata Kodu: 401\nHata Açıklaması: Yetkisiz"));
    QCOMPARE(Count(), 62);
  }

  // IcdSec: the list in select mode; a key moves to its row, a text is searched after the
  // typing pause; the chosen row comes back as key, code and text.
  void icdPicker_data()
  {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("kod");
    // Key 61 is the REF that Fixture gives to A00. Mode 0 passes a key to Pick, mode 1 a text.
    QTest::newRow("by key") << 0 << QVariant(61) << "A00";
    QTest::newRow("by text") << 1 << QVariant(QStringLiteral("B20")) << "B20";
  }
  void icdPicker()
  {
    QFETCH(int, mode);
    QFETCH(QVariant, value);
    QFETCH(QString, kod);
    TFakePrompter p;
    QVERIFY(TPickerRegistry::Has(QStringLiteral("IcdSec")));
    QCOMPARE(TPickerRegistry::ListClass(QStringLiteral("IcdSec")), QStringLiteral("TFormIcdTanimG"));
    int listed = -1;
    // Pick returns only when the modal list closes, so the steps inside the list are queued first
    // and run in its event loop.
    QTimer::singleShot(0, [&] {
      auto* l = qobject_cast<TFormIcdTanimG*>(QApplication::activeModalWidget());
      QVERIFY(l);
      // The text search waits for the typing pause and the one-second tick, so the single row is
      // polled for. A key needs no search.
      if (mode == 1)
        QTRY_COMPARE_WITH_TIMEOUT(l->QueryG.RecordCount(), 1, 3000);
      listed = l->QueryG.RecordCount();
      l->ActionKayitSec->trigger();
    });
    // Pick takes the start value from v and writes the chosen row back into it, hence the copy.
    QVariant v = value;
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("IcdSec"), v, mode), 1);
    // By key the list keeps its first 50 rows and just moves to the wanted one; by text it shrinks
    // to the match.
    QCOMPARE(listed, mode == 0 ? 50 : 1);
    const QVariantList row = v.toList();
    QCOMPARE(row.size(), 3);
    QCOMPARE(row[1].toString(), kod);
    QCOMPARE(row[0].toInt(), m_dm->GetFieldValue(QStringLiteral("select REF from TBL_ICD_KODLARI where KOD = '%1'").arg(kod)).toInt());
  }

  // The edit screen gives an unticked code 0 and keeps a ticked one.
  void editScreenSave()
  {
    TFakePrompter p;
    TFormIcdTanimF f;
    f.QueryF.SQL = QStringLiteral("select * from TBL_ICD_KODLARI");
    f.YeniKayitAc();
    QTest::keyClicks(f.EditKod, QStringLiteral("K00"));
    QTest::keyClicks(f.EditAck, QStringLiteral("Dis gelisimi"));
    QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Last()));
    // BZBH was not touched, so this also shows that 0 is stored and not NULL, which the condition
    // would miss.
    QCOMPARE(Count(QStringLiteral("KOD = 'K00' AND BZBH = 0")), 1);
  }

  // "FTR Grubu" is free text with suggestions: what is typed over the suggestion is stored,
  // or refused naming the box when it does not fit; it never falls back to the suggestion.
  void ftrGrubuTyped_data()
  {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // empty: refused
    QTest::newRow("another suggestion") << "B"
                                        << "B";
    QTest::newRow("small letters") << "c"
                                   << "C";
    QTest::newRow("free text") << "K1"
                               << "K1";
    QTest::newRow("too long") << "O'Brien"
                              << "";
  }
  void ftrGrubuTyped()
  {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // REF 62 is B20. The start value A differs from each expected stored value, so falling back to
    // it cannot pass as success.
    m_dm->AppConnection.Exec(QStringLiteral("UPDATE TBL_ICD_KODLARI SET FTR_GRUP = 'A' WHERE REF = 62"));
    TFakePrompter p;
    auto f = Ekran<TFormIcdTanimF>("TFormIcdTanimF");
    QVERIFY(f);
    QVERIFY(f->KayitDegistir(62));
    QVERIFY(Goster(f.get()));
    QCOMPARE(f->EditFtrGrup->currentText(), QStringLiteral("A"));
    QLineEdit* kutu = f->EditFtrGrup->lineEdit();
    kutu->setFocus();
    // Selecting everything first makes the typed text replace the A instead of being added to it.
    QTest::keyClick(kutu, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(kutu, typed);
    // F2 is pressed while the box still has the focus, so saving has to pick up the typed text
    // without the box being left.
    QTest::keyClick(kutu, Qt::Key_F2);
    const QString now = m_dm->GetFieldValue(QStringLiteral("select FTR_GRUP from TBL_ICD_KODLARI where REF = 62")).toString();
    if (stored.isEmpty()) {
      QCOMPARE(now, QStringLiteral("A"));
      QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) && p.Last().contains(QStringLiteral("FTR Grubu")), qPrintable(p.Last()));
    } else {
      QVERIFY2(p.Messages.filter(QStringLiteral("error:")).isEmpty(), qPrintable(p.Last()));
      QCOMPARE(now, stored);
    }
  }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestIcdTanimG)
#include "test_icdtanimg.moc"
