/*
 * Checks the protocol report screen from its controls down to the text that lands on paper. A
 * small fixture on one day in 2020 is added to the demonstration data once, and the tests share
 * that database, so a test that changes rows puts them back. Each test fills the screen's boxes,
 * by code or by key presses, then either prepares the queries and reads their rows or has the
 * report made and reads the PDF or text file back. Expected figures come from the fixture by hand
 * or from separate SQL sums, not from the screen's own queries.
 */
#include "CariHesap.h"
#include "CurrentParam.h"
#include "DM.h"
#include "DemoData.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "KorConnection.h"
#include "KorText.h"
#include "OnModal.h"
#include "OnizlemePdf.h"
#include "ProtokolR.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "RptDsgnG.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fixture's day, long before the demonstration centre's visits.
const QDate kGun(2020, 3, 10);

// Gives back what the program wrote to standard output, waiting at most 20 seconds. The exit code
// is not looked at: a program that does not start yields an empty string, and the caller's search
// for expected text then fails.
QString Run(const QString& program, const QStringList& args)
{
  QProcess p;
  p.start(program, args);
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The REF column of the query in row order, so comparing the list checks the sorting as well as
// which rows were found.
QList<int> Refs(TKorQuery& q)
{
  QList<int> r;
  const int c = q.FindField(QStringLiteral("REF"));
  for (int i = 0; i < q.RecordCount(); ++i)
    r << q.ValueAt(i, c).toInt();
  return r;
}

// An invalid date puts the box on its minimum date, which the screen takes as "no date given": the
// filter description then leaves that date out. Tests pass {} for this.
void Gun(QDateEdit* ilk, QDateEdit* son, const QDate& a, const QDate& b)
{
  ilk->setDate(a.isValid() ? a : ilk->minimumDate());
  son->setDate(b.isValid() ? b : son->minimumDate());
}

}  // namespace

// Owns the report module and a temporary folder for the whole run, while each test makes its own
// screen. Data-driven tests come in pairs: the _data method fills a table, and Qt runs the method
// of the same name once per row with QFETCH reading the columns.
class TestProtokolR : public QObject, TTestSql {
  Q_OBJECT
  std::unique_ptr<TRM> m_rm;
  // Receives the PDF and text files and is deleted together with the test object unless
  // initTestCase turns that off.
  QTemporaryDir m_dir;


  // The screen on the fixture's day.
  std::unique_ptr<TFormProtokolR> Ekran(int tur)
  {
    // This member hides the free template of the same name, which is why the tests that open the
    // registered screen write ::Ekran. The screen made here is not shown, and both protocol dates
    // stand on kGun.
    auto r = std::make_unique<TFormProtokolR>();
    r->EditRaporTur->setCurrentIndex(tur);
    Gun(r->EditIlkProtokolTrh, r->EditSonProtokolTrh, kGun, kGun);
    return r;
  }
  // The report prepared and written to PDF; its text as pdftotext -layout gives it.
  QString Pdf(TFormProtokolR& r, const QString& name, TFakePrompter& p, int* pages = nullptr)
  {
    // The report belongs to the screen and is not deleted here. A null result means it was
    // refused; the prompter's messages are then returned as the text, so a failing check prints
    // the reason.
    TKorReport* rapor = r.RaporHazirla();
    if (!rapor)
      return QStringLiteral("HATA: ") + p.Messages.join(QLatin1Char('\n'));
    // The page count is taken from the prepared report itself, not from the PDF.
    if (pages)
      *pages = rapor->Prepared().Count();
    const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
    if (!rapor->ExportPdf(pdf))
      return QStringLiteral("HATA: ") + rapor->ErrorText();
    // The final "-" sends the text to standard output, and -layout keeps the columns of a row on
    // one line, so a pattern can match a whole row with \s+ between its values.
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  }

  // Four admissions of one department: the first with three lines and two invoices and a
  // part paid, the second paid in full late in the day, the third on the next day, the
  // fourth transferred to its institution unit at the closing.
  void Fixture()
  {
    // The table is emptied first so that the row inserted next is the one whose UNVAN heads the
    // reports.
    Exec(QStringLiteral("DELETE FROM TBL_PARAM"));
    Exec(QStringLiteral("INSERT INTO TBL_PARAM (UNVAN) VALUES ('DENEME TIP MERKEZİ')"));
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) VALUES (900001, 'TEST BÖLÜM', 'T99')"));
    // Admissions 1, 3 and 4 go to the first doctor and admission 2 to the second, so a name filter
    // of TESTDOK on the fixture's day leaves 900101 and 900104.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, SOYADI, DURUM) VALUES (900001, 'TESTDOKTOR', 'ÖRNEK', 0), "
                        "(900002, 'ALİ', 'BAŞKA', 0)"));
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK) VALUES (900001, 'TEST SİGORTA')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK) VALUES (900001, 'B1', 'TEST BİRİM')"));
    // The telephone numbers differ on purpose: the address list is expected to show the first
    // patient's CEPTEL although EVTEL is filled, and the second patient's EVTEL because CEPTEL is
    // empty.
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, EVTEL, CEPTEL, EVADR1, SEHIR, EMEKLI) VALUES "
                        "(900001, '10000000146', 'BİRİNCİ', 'HASTA', '123', '05321112233', 'GÜL SOKAK 1', 'ANKARA', 1), "
                        "(900002, '10000000147', 'İKİNCİ', 'HASTA', '03124445566', '', 'LALE SOKAK 2', 'İZMİR', 2), "
                        "(900003, '10000000148', 'ÜÇÜNCÜ', 'HASTA', '', '', '', '', 1), "
                        "(900004, '10000000149', 'DÖRDÜNCÜ', 'HASTA', '', '05320000004', '', '', 1)"));
    // Department and social security are the same for each admission. The bound values are REF,
    // patient, date and time, hour text, arrival reason, doctor, unit and MEDULA amount.
    const QString hk = QStringLiteral(
        "INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, GEL_NEDEN, DOKTOR_REF, BOLUM_REF, SOS_GUV_REF, BIRIM_REF, "
        "MEDULA_ODEME_TUTAR) VALUES (?, ?, ?, ?, ?, ?, 900001, 900001, ?, ?)");
    Exec(hk, {900101, 900001, QDateTime(kGun, QTime(10, 0)), QStringLiteral("10:00"), 0, 900001, QVariant(), 40.0});
    // Half an hour before midnight: it drops out if the range ends at the start or the middle of
    // the last day.
    Exec(hk, {900102, 900002, QDateTime(kGun, QTime(23, 30)), QStringLiteral("23:30"), 1, 900002, QVariant(), 60.0});
    // The first instant of the next day, just outside a one-day range. Its 5.0 would turn the
    // branch summary's 100,00 (40 + 60 + 0) into 105,00 if it slipped in.
    Exec(hk, {900103, 900003, QDateTime(kGun.addDays(1), QTime(0, 0)), QStringLiteral("00:00"), 0, 900001, QVariant(), 5.0});
    // The one admission with a unit, which the closing transfer below books its debt to.
    Exec(hk, {900104, 900004, QDateTime(kGun, QTime(11, 0)), QStringLiteral("11:00"), 0, 900001, 900001, 0.0});
    // The lines hang on the first admission, 100 each with VAT rate 0. Two of class 0 and one of
    // class 1 give the class sums 200 and 100.
    const QString ah = QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, HIZMET_SINIF, TUTAR, KDVOR, KISI_TUTAR, "
                                      "KURUM_TUTAR) VALUES (?, 900101, ?, 100, 0, 0, 100)");
    Exec(ah, {900201, 0});
    Exec(ah, {900202, 0});
    Exec(ah, {900203, 1});
    // One invoice falls on the admission's day and one two days later, so a filter on the later
    // day has to find the admission through its second invoice alone.
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, TIPI, HSTKABUL_REF, TRH, TOPLAM, TUTAR, KDV1_TUTAR, KDV2_TUTAR, KDV3_TUTAR) "
                        "VALUES (900301, 7, 900101, ?, 50, 50, 0, 0, 0), (900302, 6, 900101, ?, 70, 70, 0, 0, 0)"),
         {QDateTime(kGun, QTime(12, 0)), QDateTime(kGun.addDays(2), QTime(12, 0))});
    // TIP 0 books a charge in BORC and TIP 10 a payment in ALACAK. The first admission gets 100
    // against 20 and owes 80; the second gets 50 against 50 and owes nothing.
    const QString ch = QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, BORC, ALACAK, DURUM) VALUES (?, ?, ?, ?, ?, ?, 0)");
    Exec(ch, {900401, 0, 900101, 100.0, 100.0, 0.0});
    Exec(ch, {900402, 10, 900101, -20.0, 0.0, 20.0});
    Exec(ch, {900403, 0, 900102, 50.0, 50.0, 0.0});
    Exec(ch, {900404, 10, 900102, -50.0, 0.0, 50.0});
    Exec(ch, {900405, 0, 900104, 80.0, 80.0, 0.0});
    // The transfer runs inside a transaction that is committed before the amount is checked. It
    // must move the whole 80 charged to the fourth admission, which from then on shows charge,
    // payment and balance of 0.
    m_dm->StartTransaction();
    const double moved = CariHesap::KapanisTransferi(*m_dm, 900104);
    m_dm->CommitTransaction();
    QCOMPARE(moved, 80.0);
  }

private slots:
  // Qt runs this once before the tests. The order matters: connection and current user first, then
  // the demonstration data, the key sequences, the fixture, and last the report module that the
  // screens reach through RM.
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_dir.isValid());
    // TIBROVA_KEEP_PDF=1 keeps the rendered reports for looking at them.
    if (qEnvironmentVariableIsSet("TIBROVA_KEEP_PDF")) {
      // With automatic removal off the folder outlives the run, and the next line prints where it
      // is.
      m_dir.setAutoRemove(false);
      qInfo("PDF: %s", qPrintable(m_dir.path()));
    }
    // A skip inside initTestCase skips the tests of the whole class, since nearly all the PDF
    // checks read through pdftotext.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("DEMO");
    CurrentUser.Ref = 1;
    // The lambda reads CurrentUser at the moment it is called, so a later change of the user is
    // seen without setting it again.
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    DemoData::Load(*m_dm);
    // The sequences are set after the demonstration rows, so new keys follow those, and before the
    // fixture, whose own keys from 900001 up are written explicitly.
    m_dm->SyncKeySequences();
    Fixture();
    m_rm = std::make_unique<TRM>(*m_dm);
    RM = m_rm.get();
  }
  // RM is cleared before the module it points to is destroyed, so the global does not outlive its
  // object. After a skipped start m_rm is still empty and resetting it does nothing.
  void cleanupTestCase()
  {
    RM = nullptr;
    m_rm.reset();
  }

  // The registered screen walked by keys: the report kind chosen by the arrows, the day typed
  // into both protocol dates, the doctor's name typed, the debt state chosen and one arrival
  // reason ticked with the space bar, shown with Ctrl+P and written to PDF from the preview;
  // its totals are the admissions' own sums read back with SQL.
  void walkedToPdf_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<int>("borc");        // index of "Borç Durumu"
    QTest::addColumn<int>("gelis");       // the arrival reason ticked, -1 for "<Tamamı>"
    QTest::addColumn<QString>("doktor");  // typed into "Personel Adı"
    const int bakiye = TFormProtokolR::rtBorcluHastalar, hizmet = TFormProtokolR::rtDoktorIslem;
    // Among the fixture's admissions this leaves the first one alone: 100,00 charged, 20,00 paid,
    // 80,00 owed.
    QTest::newRow("debtors, all reasons") << bakiye << 1 << -1 << "";
    // Reason 0 and TESTDOK leave the first and the fourth admission. The fourth adds zeros, so the
    // sums are again 100, 20 and 80 but the count is 2.
    QTest::newRow("all, examinations, one doctor") << bakiye << 0 << 0 << "testdok";
    // The second admission is the one with reason 1, and it is paid in full: 50,00, 50,00 and
    // 0,00.
    QTest::newRow("no debt, checks") << bakiye << 2 << 1 << "";
    QTest::newRow("services, one doctor") << hizmet << 0 << -1 << "testdok";
    QTest::newRow("services, examinations") << hizmet << 0 << 0 << "";
  }
  // The screen is worked through the keyboard, the expected total line is built from plain SQL
  // over the same conditions, and then the PDF saved from the preview is searched for that line.
  void walkedToPdf()
  {
    QFETCH(int, tur);
    QFETCH(int, borc);
    QFETCH(int, gelis);
    QFETCH(QString, doktor);
    TFakePrompter p;
    auto r = ::Ekran<TFormProtokolR>("TFormProtokolR");
    QVERIFY(r);
    QVERIFY(Goster(r.get()));
    // Home first, then n times Down, so the row reached does not depend on what was selected
    // before.
    const auto oklar = [](QWidget* w, int n) {
      w->setFocus();
      QTest::keyClick(w, Qt::Key_Home);
      for (int i = 0; i < n; ++i)
        QTest::keyClick(w, Qt::Key_Down);
    };
    oklar(r->EditRaporTur, tur);
    QCOMPARE(r->EditRaporTur->currentIndex(), tur);
    // Digits without separators, 10032020, as they are typed into the date boxes.
    const QString gun = kGun.toString(QStringLiteral("ddMMyyyy"));
    TarihYaz(r->EditIlkProtokolTrh, gun);
    TarihYaz(r->EditSonProtokolTrh, gun);
    QTest::mouseClick(r->EditPersonelAdi, Qt::LeftButton);
    // The name is typed in small letters and the box turns it into capitals. With an empty name
    // nothing is typed and the doctor is no condition.
    TypeText(r->EditPersonelAdi, doktor);
    oklar(r->EditBorcDurum, borc);
    if (gelis >= 0) {
      // "<Tamamı>" unticked, then the reason.
      oklar(r->EditGelisNedeni, 0);
      // Space toggles the tick of the current item, which Home has just made "<Tamamı>".
      QTest::keyClick(r->EditGelisNedeni, Qt::Key_Space);
      // Item 0 is "<Tamamı>", so reason n sits at item n + 1 and needs n + 1 steps: reason 1 is
      // reached with two presses of Right.
      for (int i = 0; i <= gelis; ++i)
        QTest::keyClick(r->EditGelisNedeni, Qt::Key_Right);
      QTest::keyClick(r->EditGelisNedeni, Qt::Key_Space);
      QCOMPARE(r->EditGelisNedeni->item(0)->checkState(), Qt::Unchecked);
      QCOMPARE(r->EditGelisNedeni->item(gelis + 1)->checkState(), Qt::Checked);
    }

    // The same admissions and sums read straight from the tables.
    QString sart = QStringLiteral("h.TRH >= ? AND h.TRH < ?");
    // Half-open range: from the start of the day up to, but without, the start of the next one.
    // 23:30 is in and 00:00 of the next day is out.
    QVariantList deger{kGun.startOfDay(), kGun.addDays(1).startOfDay()};
    if (gelis >= 0) {
      sart += QStringLiteral(" AND h.GEL_NEDEN = ?");
      deger << gelis;
    }
    // The name box is a prefix search, hence the % at the end only. The typed text is raised to
    // capitals because the column is compared through upper().
    if (!doktor.isEmpty()) {
      sart += QStringLiteral(" AND upper(d.ADISOYADI) LIKE ?");
      deger << AnsiUpperCaseTr(doktor) + QLatin1Char('%');
    }
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    // Amounts as the report prints them, with a comma before the decimals and a dot between
    // thousands. They go into a pattern, so the dot has to be escaped or it would match any
    // character.
    const auto tl = [&tr](double v) { return QRegularExpression::escape(tr.toString(v, 'f', 2)); };
    QString toplam;
    if (tur == TFormProtokolR::rtBorcluHastalar) {
      // The debt condition stands outside the subselect because b and o exist as columns only
      // there.
      const QString borcSart =
          borc == 1 ? QStringLiteral(" WHERE b - o > 0") : borc == 2 ? QStringLiteral(" WHERE b - o <= 0")
                                                                     : QString();
      // TIP 0 to 9 counts as charge and 10 to 19 as payment, each netted within its own group, and
      // rows with DURUM other than 0 are left out. COALESCE makes an admission without movements
      // count as 0 and not as NULL, which would fail the debt comparison.
      QSqlQuery q = m_dm->AppConnection.Exec(
          QStringLiteral("SELECT count(*), COALESCE(sum(b), 0), COALESCE(sum(o), 0) FROM (SELECT h.REF, "
                         "COALESCE((SELECT sum(COALESCE(c.BORC, 0) - COALESCE(c.ALACAK, 0)) FROM TBL_CHISLEM c WHERE c.CARI_REF = h.REF "
                         "AND c.DURUM = 0 AND c.TIP BETWEEN 0 AND 9), 0) AS b, "
                         "COALESCE((SELECT sum(COALESCE(c.ALACAK, 0) - COALESCE(c.BORC, 0)) FROM TBL_CHISLEM c WHERE c.CARI_REF = h.REF "
                         "AND c.DURUM = 0 AND c.TIP BETWEEN 10 AND 19), 0) AS o "
                         "FROM TBL_HSTKABUL h LEFT JOIN TBL_PERSONEL d ON d.REF = h.DOKTOR_REF WHERE ") +
              sart + QStringLiteral(") x") + borcSart,
          deger);
      QVERIFY(q.next());
      // An empty selection would make the test compare zeros with zeros, so at least one admission
      // is required.
      QVERIFY(q.value(0).toInt() > 0);
      const double b = q.value(1).toDouble(), o = q.value(2).toDouble();
      toplam = QStringLiteral("GENEL TOPLAM: %1 Kayıt\\s+%2\\s+%3\\s+%4").arg(q.value(0).toInt()).arg(tl(b), tl(o), tl(b - o));
    } else {
      // The columns follow the report's total line: amount with VAT, number of lines, amount
      // without VAT. The fixture's lines have rate 0, so both amounts are 300 for 3 lines.
      QSqlQuery q = m_dm->AppConnection.Exec(
          QStringLiteral("SELECT count(a.REF), sum(a.TUTAR * (100 + COALESCE(a.KDVOR, 0)) / 100), sum(a.TUTAR) FROM TBL_ALINAN_HIZMET a "
                         "JOIN TBL_HSTKABUL h ON h.REF = a.HSTKABUL_REF LEFT JOIN TBL_PERSONEL d ON d.REF = h.DOKTOR_REF WHERE ") +
              sart,
          deger);
      QVERIFY(q.next());
      QVERIFY(q.value(0).toInt() > 0);
      toplam = QStringLiteral("GENEL TOPLAM\\s+%1\\s+%2\\s+%3").arg(tl(q.value(1).toDouble())).arg(q.value(0).toInt()).arg(tl(q.value(2).toDouble()));
    }

    // The row's name becomes part of the file name so that the rows do not overwrite each other's
    // PDF; blanks turn into underscores.
    const QString pdf = m_dir.filePath(QStringLiteral("yuruyus_%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())).replace(QLatin1Char(' '), QLatin1Char('_')));
    QString onizleme;
    // Has to be set up before Ctrl+P, because the preview it waits for opens while that key press
    // is being handled. It fills onizleme, which the check after the key press relies on.
    OnizlemedenPdf(p, pdf, onizleme);
    r->EditPersonelAdi->setFocus();
    QTest::keyClick(r->EditPersonelAdi, Qt::Key_P, Qt::ControlModifier);
    QVERIFY2(!onizleme.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    const QString out = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(out.contains(QRegularExpression(toplam)), qPrintable(toplam + QStringLiteral(" not in:\n") + out));
    // The filter description may break across lines on paper, hence \s+ between its words.
    if (!doktor.isEmpty())
      QVERIFY2(out.contains(QRegularExpression(QStringLiteral("\"TESTDOK\" ile\\s+başlayan"))), qPrintable(out));
    // The queries are closed after the report was made.
    for (TKorQuery* k : r->Queries())
      if (k != &r->QKurum)
        QVERIFY(!k->Active());
  }

  // A line's amount is before VAT: each line's VAT is the invoice line's, to the cent, at its
  // rate (8 when it has none), and a class row sums them (2 × 2.22, not 4.446 rounded once).
  void serviceReportVatLineByLine()
  {
    // 18 % of 12.35 is 2.223, which is 2.22 per line. Two lines give 24.70 net, 4.44 VAT and 29.14
    // gross; rounding the sum once would give 4.45.
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TUTAR = 12.35, KDVOR = 18 WHERE REF IN (900201, 900202)"));
    // Without a rate 8 % applies: 0.804 on 10.05 becomes 0.80, and the gross amount is 10.85.
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TUTAR = 10.05, KDVOR = NULL WHERE REF = 900203"));
    // The guard restores the lines even when a failed comparison leaves the method early; other
    // tests count on 100 at rate 0.
    const auto geri = qScopeGuard([this] { Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TUTAR = 100, KDVOR = 0 WHERE REF IN "
                                                               "(900201, 900202, 900203)")); });
    TFakePrompter p;
    auto r = Ekran(TFormProtokolR::rtDoktorIslem);
    r->EditPersonelAdi->setText(QStringLiteral("TESTDOK"));
    r->IslemRaporuHazirla();
    TKorQuery& q = r->QAlinanHizmet;
    // One row per service class: row 0 holds the two class 0 lines and row 1 the class 1 line.
    QCOMPARE(q.RecordCount(), 2);
    const auto deger = [&q](int satir, const char* alan) { return q.ValueAt(satir, q.FindField(QLatin1String(alan))).toDouble(); };
    QCOMPARE(deger(0, "SINIF_TOPLAMI"), 24.7);
    QCOMPARE(deger(0, "SINIF_TOPLAMI_KDV"), 4.44);
    QCOMPARE(deger(0, "SINIF_TOPLAMI_KDVDAHIL"), 29.14);
    QCOMPARE(deger(1, "SINIF_TOPLAMI"), 10.05);
    QCOMPARE(deger(1, "SINIF_TOPLAMI_KDV"), 0.8);
    QCOMPARE(deger(1, "SINIF_TOPLAMI_KDVDAHIL"), 10.85);
    // Comes after the last read, since the query's rows are still being used up to here.
    r->RaporKapat();
  }

  // The services report written to a text file from its preview reads as its paper: the
  // title, the doctor's and the social security's group lines, the column heads, the class
  // rows and the totals down to the grand total.
  void walkedToText()
  {
    TFakePrompter p;
    auto r = ::Ekran<TFormProtokolR>("TFormProtokolR");
    QVERIFY(r);
    QVERIFY(Goster(r.get()));
    r->EditRaporTur->setFocus();
    QTest::keyClick(r->EditRaporTur, Qt::Key_Home);
    for (int i = 0; i < TFormProtokolR::rtDoktorIslem; ++i)
      QTest::keyClick(r->EditRaporTur, Qt::Key_Down);
    const QString gun = kGun.toString(QStringLiteral("ddMMyyyy"));
    TarihYaz(r->EditIlkProtokolTrh, gun);
    TarihYaz(r->EditSonProtokolTrh, gun);
    QTest::mouseClick(r->EditPersonelAdi, Qt::LeftButton);
    TypeText(r->EditPersonelAdi, QStringLiteral("testdok"));
    const QString txt = m_dir.filePath(QStringLiteral("hizmet.txt"));
    QString onizleme;
    // "ActionMetin" is the name of the preview's action that writes the text file. As with the
    // PDF, this is set up before the key that opens the preview.
    OnizlemedenDosya(p, txt, onizleme, "ActionMetin");
    QTest::keyClick(r->EditPersonelAdi, Qt::Key_P, Qt::ControlModifier);
    QVERIFY2(!onizleme.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    QFile f(txt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString out = QString::fromUtf8(f.readAll());
    // The patterns have no multiline option, so ^ is the very start of the file and the closing $
    // its end: nothing may precede the heading or follow the grand total. The blanks are plain
    // spaces and not \s, which keeps each row on a single line.
    for (const QString& s : {QStringLiteral("^DENEME TIP MERKEZİ\\nİki Tarih Arası İşlem Raporu\\nGruplama: <Gruplama Yok>, Sıralama: Tarih"),
                             QStringLiteral("Hizmet Sınıfı +Tutar +İşlem Say\\. +KDV'siz"), QStringLiteral("DOKTOR ADI : TESTDOKTOR"),
                             QStringLiteral("SOSYAL GÜVENCE: TEST SİGORTA"),
                             QStringLiteral("Poliklinik \\(0\\) +200,00 +2 +200,00"), QStringLiteral("Laboratuvar \\(1\\) +100,00 +1 +100,00"),
                             QStringLiteral("TEST SİGORTA TOPLAMI +300,00 +3 +300,00"),
                             QStringLiteral("TESTDOKTOR TOPLAMI +300,00 +3 +300,00"), QStringLiteral("GENEL TOPLAM +300,00 +3 +300,00\\n$")})
      QVERIFY2(out.contains(QRegularExpression(s)), qPrintable(s + QStringLiteral(" not in:\n") + out));
    // The title must appear once in the file, not again for each page of the paper.
    QCOMPARE(out.count(QStringLiteral("İki Tarih Arası İşlem Raporu")), 1);
    // The description marks its labels with bold tags for the printed report; the text file must
    // come out without them.
    QVERIFY2(!out.contains(QStringLiteral("<B>")), qPrintable(out));
  }

  // Lines count once and invoices once (each admission's invoices summed first): three
  // lines of 100 and two invoices of 50 and 70 (the institution's and the patient's) give 300
  // and 120, not 600 and 360.
  void serviceReportCountsLinesAndInvoicesOnce()
  {
    TFakePrompter p;
    auto r = Ekran(TFormProtokolR::rtDoktorIslem);
    r->EditPersonelAdi->setText(QStringLiteral("TESTDOK"));
    r->IslemRaporuHazirla();
    TKorQuery& q = r->QAlinanHizmet;
    // Two rows for three lines, because the lines are grouped by class.
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.ValueAt(0, q.FindField(QStringLiteral("SINIF_ACK"))).toString(), QStringLiteral("Poliklinik (0)"));
    QCOMPARE(q.ValueAt(0, q.FindField(QStringLiteral("SINIF_TOPLAMI"))).toDouble(), 200.0);
    QCOMPARE(q.ValueAt(0, q.FindField(QStringLiteral("ISLEM_SAYISI"))).toInt(), 2);
    // The class row carries the admission's whole invoice sum, 50 + 70. The other class row below
    // shows 120 too, so invoice amounts must not be added up over the class rows.
    QCOMPARE(q.ValueAt(0, q.FindField(QStringLiteral("FATURA_TUTAR"))).toDouble(), 120.0);
    QCOMPARE(q.ValueAt(1, q.FindField(QStringLiteral("SINIF_ACK"))).toString(), QStringLiteral("Laboratuvar (1)"));
    QCOMPARE(q.ValueAt(1, q.FindField(QStringLiteral("SINIF_TOPLAMI"))).toDouble(), 100.0);
    QCOMPARE(q.ValueAt(1, q.FindField(QStringLiteral("FATURA_TOPLAM"))).toDouble(), 120.0);
    // The summary counts each admission once: the first and the fourth (the second is another doctor's).
    QCOMPARE(r->QOzet.RecordCount(), 1);
    // Here ISLEM_SAYISI is a number of admissions, while the column of the same name in
    // QAlinanHizmet above counts service lines.
    QCOMPARE(r->QOzet.FieldByName(QStringLiteral("ISLEM_SAYISI")).AsInteger(), 2);
    QCOMPARE(r->QOzet.FieldByName(QStringLiteral("FATURA_TUTAR")).AsFloat(), 120.0);
    r->RaporKapat();
    // The invoice date is a condition on the admission: an invoice two days later finds it once.
    Gun(r->EditIlkProtokolTrh, r->EditSonProtokolTrh, {}, {});
    // The protocol dates were cleared just before, so the invoice date decides alone. Joining the
    // invoice table would risk repeating the lines per invoice; the EXISTS checked below cannot,
    // and the first class stays at 200.
    Gun(r->EditIlkFaturaTrh, r->EditSonFaturaTrh, kGun.addDays(2), kGun.addDays(2));
    r->IslemRaporuHazirla();
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.FieldByName(QStringLiteral("SINIF_TOPLAMI")).AsFloat(), 200.0);
    QVERIFY(q.SQL.contains(QStringLiteral("EXISTS (SELECT 1 FROM TBL_FATURA F")));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
  }

  // Each kind on the fixture: its groups, totals, counts and page footer.
  void reports_data()
  {
    QTest::addColumn<int>("tur");
    // These entries are regular expressions, so brackets are escaped and \s+ spans the gap between
    // columns; the entries of "absent" are searched as plain text.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // The second patient is missing because the services kinds run with the name TESTDOK. The
    // fourth patient's row is expected without a date between name and number, although it falls
    // on the same day as the first.
    QTest::newRow("403 services per doctor")
        << 0
        << QStringList{"DENEME TIP MERKEZİ", "İki Tarih Arası İşlem Raporu", "DOKTOR ADI : TESTDOKTOR", "SOSYAL GÜVENCE: TEST SİGORTA",
                       "Poliklinik \\(0\\)\\s+200,00\\s+2\\s+200,00", "Laboratuvar \\(1\\)\\s+100,00\\s+1\\s+100,00",
                       "TEST SİGORTA TOPLAMI\\s+300,00\\s+3\\s+300,00", "TESTDOKTOR TOPLAMI\\s+300,00\\s+3\\s+300,00",
                       "GENEL TOPLAM\\s+300,00\\s+3\\s+300,00", "Hasta Adı", "BİRİNCİ HASTA\\s+10.03.2020\\s+900101",
                       "DÖRDÜNCÜ HASTA\\s+900104", "Sayfa: 1 sayfanın 1. sayfası"}
        << QStringList{"SOSYAL GÜVENCE ÖZETİ", "İKİNCİ"};
    QTest::newRow("403 without the admissions")
        << 1 << QStringList{"DENEME TIP MERKEZİ", "TESTDOKTOR TOPLAMI\\s+300,00\\s+3\\s+300,00", "GENEL TOPLAM"}
        << QStringList{"Hasta Adı", "BİRİNCİ HASTA"};
    // Three records are admissions 1, 2 and 4; the third is on the next day and must not show up
    // in the lists.
    QTest::newRow("406 address list")
        << 2
        << QStringList{"DENEME TIP MERKEZİ", "Hasta Adres Listesi", "10000000146\\s+BİRİNCİ\\s+HASTA\\s+GÜL SOKAK 1\\s+ANKARA\\s+05321112233",
                       "İKİNCİ\\s+HASTA\\s+LALE SOKAK 2\\s+İZMİR\\s+03124445566", "GRUP TOPLAMI: 3 Kayıt",
                       "GENEL TOPLAM: 3 Kayıt", "Sayfa: 1 sayfanın 1. sayfası"}
        << QStringList{"ÜÇÜNCÜ"};
    // The total is the MEDULA amounts of the day: 40 + 60 + 0.
    QTest::newRow("405 branch summary")
        << 3
        << QStringList{"DENEME TIP MERKEZİ", "Branş Bazında İcmal Listesi", "\\(T99\\) TEST BÖLÜM", "BRANŞ TOPLAMI \\(3 Kayıt\\)\\s+100,00",
                       "GENEL TOPLAM \\(3 Kayıt\\)\\s+100,00", "Sayfa: 1 sayfanın 1. sayfası"}
        << QStringList{"ÜÇÜNCÜ"};
    // 150 is 100 + 50 + 0 charged, 70 is 20 + 50 + 0 paid, and 80 remains. The transferred
    // admission is still listed, with zeros.
    QTest::newRow("410 balances")
        << 4
        << QStringList{"DENEME TIP MERKEZİ", "Hasta Bakiye Listesi", "BİRİNCİ HASTA\\s+05321112233\\s+900101\\s+10.03.2020\\s+100,00\\s+20,00\\s+80,00",
                       "DÖRDÜNCÜ HASTA.*\\s+0,00\\s+0,00\\s+0,00", "TOPLAMI: 3 Kayıt\\s+150,00\\s+70,00\\s+80,00",
                       "GENEL TOPLAM: 3 Kayıt\\s+150,00\\s+70,00\\s+80,00", "Sayfa: 1 sayfanın 1. sayfası"}
        << QStringList{"ÜÇÜNCÜ"};
  }
  void reports()
  {
    QFETCH(int, tur);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    TFakePrompter p;
    auto r = Ekran(tur);
    // The admissions under the services report are switched off for the one kind whose row expects
    // them to be missing.
    r->CheckBoxProtokolAyrinti->setChecked(tur != TFormProtokolR::rtDonemlikIslem);
    r->EditGruplama->setCurrentIndex(0);
    r->EditSiralama->setCurrentIndex(0);
    // The name is set for the two services kinds alone, so that the lists also contain the other
    // doctor's patient.
    if (tur <= TFormProtokolR::rtDonemlikIslem)
      r->EditPersonelAdi->setText(QStringLiteral("TESTDOK"));
    // A refused report returns its error message here. The search for the expected texts comes
    // first, so that message fails the test before the absent texts are looked at.
    const QString out = Pdf(*r, QStringLiteral("rapor%1").arg(tur), p);
    for (const QString& s : present)
      QVERIFY2(out.contains(QRegularExpression(s)), qPrintable(s + QStringLiteral(" not in:\n") + out));
    for (const QString& s : absent)
      QVERIFY2(!out.contains(s), qPrintable(s + QStringLiteral(" in:\n") + out));
    // The queries are closed after the report was made.
    for (TKorQuery* q : r->Queries())
      if (q != &r->QKurum)
        QVERIFY(!q->Active());
    // Grouping and sorting were both set to index 0 above, so finding other values here shows that
    // preparing this kind changes the boxes itself.
    if (tur == TFormProtokolR::rtSgkIcmal) {
      // The summary list is always by department and date.
      QCOMPARE(r->EditGruplama->currentText(), QStringLiteral("Bölüm (Servis)"));
      QCOMPARE(r->EditSiralama->currentText(), QStringLiteral("Tarih"));
    }
  }

  // Every kind over the demonstration centre's whole year, with the bold filter description.
  void demonstrationData_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<QString>("toplam");
    // The address list is the one kind whose group line is known in full. For the others the
    // group's name may vary, so the ending is searched; "GENEL TOPLAM" does not contain it and
    // cannot satisfy the check.
    for (int i = 0; i < 5; ++i)
      QTest::newRow(qPrintable(QString::number(i))) << i << (i == 2 ? QStringLiteral("GRUP TOPLAMI") : QStringLiteral("TOPLAMI"));
  }
  void demonstrationData()
  {
    QFETCH(int, tur);
    QFETCH(QString, toplam);
    TFakePrompter p;
    auto r = Ekran(tur);
    Gun(r->EditIlkProtokolTrh, r->EditSonProtokolTrh, QDate::currentDate().addYears(-1), QDate::currentDate());
    r->EditGruplama->setCurrentIndex(3);
    // Stays 0 when the report could not be prepared, and the check on it then prints the error
    // that Pdf returned.
    int pages = 0;
    const QString out = Pdf(*r, QStringLiteral("demo%1").arg(tur), p, &pages);
    QVERIFY2(pages >= 1, qPrintable(out));
    // At most the first 3000 characters are printed on a failure, as a year's report can be long.
    for (const QString& s : {toplam, QStringLiteral("GENEL TOPLAM"), QStringLiteral("Gruplama:"), QStringLiteral("sayfanın 1. sayfası")})
      QVERIFY2(out.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + out.left(3000)));
    if (tur >= 2)
      QVERIFY2(out.contains(QStringLiteral("Kayıt")), qPrintable(out.left(3000)));
    // The description's labels are bold.
    const QString fonts = Run(QStringLiteral("pdffonts"), {m_dir.filePath(QStringLiteral("demo%1.pdf").arg(tur))});
    // pdffonts lists the fonts used in the file that Pdf has just written; a bold face shows
    // itself by its name.
    QVERIFY2(fonts.contains(QStringLiteral("Bold")), qPrintable(fonts));
  }

  // The description is read straight from the boxes, without preparing a report. The first part
  // sets nearly every filter and compares the whole text, the second sets them back and expects
  // their entries to vanish.
  void filterDescription()
  {
    auto r = Ekran(TFormProtokolR::rtHastaListesi);
    r->EditGruplama->setCurrentIndex(3);
    r->EditSiralama->setCurrentIndex(1);
    r->EditPersonelAdi->setText(QStringLiteral("TES"));
    r->EditSosyalGuvence->setCurrentIndex(r->EditSosyalGuvence->findText(QStringLiteral("TEST SİGORTA")));
    r->EditBorcDurum->setCurrentIndex(1);
    // Item 0 is "<Tamamı>" and has to be unticked for the single reasons to be listed.
    r->EditGelisNedeni->item(0)->setCheckState(Qt::Unchecked);
    r->EditGelisNedeni->item(1)->setCheckState(Qt::Checked);
    r->EditGelisNedeni->item(2)->setCheckState(Qt::Checked);
    r->EditOzelKosul->setEditText(QStringLiteral("TBL_HSTKABUL.REF > 0"));
    QCOMPARE(r->FiltreAciklamasi(),
             QStringLiteral("<B>Gruplama:</B> Doktor, <B>Sıralama:</B> Tarih, <B>İlk Protokol Tarihi:</B> \"10.03.2020\", "
                            "<B>Son Protokol Tarihi:</B> \"10.03.2020\", <B>Doktor Adı:</B> \"TES\" ile başlayan, "
                            "<B>Sosyal Güvence:</B> \"TEST SİGORTA\", <B>Borç Durumu:</B> \"Borçlu Hastalar\", "
                            "<B>Özel Koşul:</B> \"TBL_HSTKABUL.REF > 0\", <B>Geliş Nedeni:</B> (Muayene, Kontrol)"));
    // With the dates at their minimum and the boxes at their first entry the filters leave no
    // trace; grouping and sorting are still named. The sorting was not touched again, so it
    // remains "Tarih".
    Gun(r->EditIlkProtokolTrh, r->EditSonProtokolTrh, {}, {});
    r->EditGruplama->setCurrentIndex(0);
    r->EditPersonelAdi->clear();
    r->EditSosyalGuvence->setCurrentIndex(0);
    r->EditBorcDurum->setCurrentIndex(0);
    r->EditGelisNedeni->item(0)->setCheckState(Qt::Checked);
    r->EditOzelKosul->setEditText(QString());
    QCOMPARE(r->FiltreAciklamasi(), QStringLiteral("<B>Gruplama:</B> <Gruplama Yok>, <B>Sıralama:</B> Tarih"));
  }

  // The debt states compare the patient's charges with the patient's collections; the
  // transferred admission owes nothing. A one-day range holds the whole day and no more.
  void debtStates_data()
  {
    QTest::addColumn<int>("durum");
    QTest::addColumn<QList<int>>("refs");
    // The order is by time of day, 10:00, 11:00 and 23:30, which puts 900104 before 900102.
    QTest::newRow("all") << 0 << QList<int>{900101, 900104, 900102};
    QTest::newRow("debtors") << 1 << QList<int>{900101};
    // A balance of exactly 0 counts as no debt: 50 - 50 for the second admission, and 80 moved
    // away for the fourth.
    QTest::newRow("no debt") << 2 << QList<int>{900104, 900102};
  }
  void debtStates()
  {
    QFETCH(int, durum);
    QFETCH(QList<int>, refs);
    auto r = Ekran(TFormProtokolR::rtBorcluHastalar);
    r->EditBorcDurum->setCurrentIndex(durum);
    // Fills the list query without rendering a report and leaves it open for reading.
    r->HastaListesiHazirla();
    QCOMPARE(Refs(r->QProtokol2), refs);
    for (int i = 0; i < r->QProtokol2.RecordCount(); ++i) {
      const int ref = r->QProtokol2.ValueAt(i, r->QProtokol2.FindField(QStringLiteral("REF"))).toInt();
      // The list computes its sums in its own SQL. Comparing them with the balance function for
      // the same admission keeps the two calculations from drifting apart.
      const CariHesap::THastaKabulBakiye b = CariHesap::HastaKabulBakiye(*m_dm, ref);
      QCOMPARE(r->QProtokol2.ValueAt(i, r->QProtokol2.FindField(QStringLiteral("KISI_TUTAR"))).toDouble(), b.Borc);
      QCOMPARE(r->QProtokol2.ValueAt(i, r->QProtokol2.FindField(QStringLiteral("KISI_TAHSILAT"))).toDouble(), b.Odenen);
    }
  }

  // Kind 4's rows with every sum the list carries, for each debt state, over the fixture and a
  // few more rows of the kinds the sums sort: an institution collection, a cancelled payment, a
  // refund, a note and another account's row on the same key.
  void debtorListSums_data()
  {
    QTest::addColumn<int>("durum");
    QTest::addColumn<QStringList>("satirlar");
    // Charge 100 + 7.5 is 107.5; payment 20 less the refund of 3 is 17; 90.5 remains. The
    // cancelled 30 does not count. The institution owes the three lines' 300, has paid 12 and
    // still owes 288.
    const QString r1 = QStringLiteral("900101: 107.5/17/90.5 kurum 300/12/288 toplam 300");
    const QString r4 = QStringLiteral("900104: 0/0/0 kurum 0/0/0 toplam 0");
    // The 99 booked under TIP 30 carries the same CARI_REF but belongs to another account, so this
    // admission stays at 50/50/0.
    const QString r2 = QStringLiteral("900102: 50/50/0 kurum 0/0/0 toplam 0");
    QTest::newRow("all") << 0 << QStringList{r1, r4, r2};
    QTest::newRow("debtors") << 1 << QStringList{r1};
    QTest::newRow("no debt") << 2 << QStringList{r4, r2};
  }
  void debtorListSums()
  {
    QFETCH(int, durum);
    QFETCH(QStringList, satirlar);
    const QString ch =
        QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, BORC, ALACAK, DURUM, ACK1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Exec(ch, {900411, 51, 900101, -12.0, 0.0, 12.0, 0, QStringLiteral("KURUM")});
    Exec(ch, {900412, 10, 900101, -30.0, 0.0, 30.0, 1, QStringLiteral("İPTAL")});
    Exec(ch, {900413, 11, 900101, 3.0, 3.0, 0.0, 0, QString()});
    // ALACAK is NULL here: the sum must take it as 0 and not lose the 7.5 in BORC.
    Exec(ch, {900414, 2, 900101, 7.5, 7.5, QVariant(), 0, QStringLiteral("NOT")});
    Exec(ch, {900415, 30, 900102, 99.0, 99.0, 0.0, 0, QStringLiteral("HAKEDİŞ")});
    // Removes the five extra movements however the method ends, since the other balance tests
    // expect the bare fixture.
    const auto temiz = qScopeGuard([this] { Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF BETWEEN 900411 AND 900415")); });
    auto r = Ekran(TFormProtokolR::rtBorcluHastalar);
    r->EditBorcDurum->setCurrentIndex(durum);
    r->HastaListesiHazirla();
    TKorQuery& q = r->QProtokol2;
    // Values are compared as text without padding, so 107.5 and 50 appear just so and not as
    // 107.50 or 50.00.
    const auto v = [&](int i, const char* c) { return q.ValueAt(i, q.FindField(QLatin1String(c))).toString(); };
    QStringList l;
    for (int i = 0; i < q.RecordCount(); ++i)
      l << QStringLiteral("%1: %2/%3/%4 kurum %5/%6/%7 toplam %8")
               .arg(v(i, "REF"), v(i, "KISI_TUTAR"), v(i, "KISI_TAHSILAT"), v(i, "KISI_BAKIYE"), v(i, "KURUM_TUTAR"),
                    v(i, "KURUM_TAHSILAT"), v(i, "KURUM_BAKIYE"), v(i, "TOPLAM_TUTAR"));
    QCOMPARE(l, satirlar);
  }

  void conditionsOfTheLists_data()
  {
    QTest::addColumn<int>("gruplama");
    QTest::addColumn<int>("siralama");
    QTest::addColumn<int>("gelis");  // -1: all; else the one item checked (0: none)
    QTest::addColumn<QString>("sqlPart");
    QTest::addColumn<QList<int>>("refs");
    // The second doctor's name comes first in the alphabet, so 900102 leads; the first doctor's
    // two admissions follow by number. The blanks in the expected SQL are matched literally.
    QTest::newRow("Doktor/Doktor") << 3 << 3 << -1 << "ORDER BY TBL_HSTKABUL.DOKTOR_ADI,   TBL_HSTKABUL.REF"
                                   << QList<int>{900102, 900101, 900104};
    QTest::newRow("Tarih/Protokol No") << 1 << 0 << -1 << "ORDER BY TBL_HSTKABUL.TRH, TBL_HSTKABUL.REF"
                                       << QList<int>{900101, 900104, 900102};
    // With nothing ticked the IN list still holds its first parameter, bound to -100. The SQL
    // stays valid and no fixture admission carries that reason.
    QTest::newRow("only the empty list") << 0 << 0 << 0 << "TBL_HSTKABUL.GEL_NEDEN IN (:GELNEDEN0)" << QList<int>{};
    // Item 2 stands for reason 1, which the second admission has. The chosen reason is bound as
    // GELNEDEN1, after the fixed first parameter.
    QTest::newRow("Kontrol") << 0 << 0 << 2 << "TBL_HSTKABUL.GEL_NEDEN IN (:GELNEDEN0, :GELNEDEN1)" << QList<int>{900102};
  }
  void conditionsOfTheLists()
  {
    QFETCH(int, gruplama);
    QFETCH(int, siralama);
    QFETCH(int, gelis);
    QFETCH(QString, sqlPart);
    QFETCH(QList<int>, refs);
    auto r = Ekran(TFormProtokolR::rtHastaListesi);
    r->EditGruplama->setCurrentIndex(gruplama);
    r->EditSiralama->setCurrentIndex(siralama);
    if (gelis >= 0) {
      r->EditGelisNedeni->item(0)->setCheckState(Qt::Unchecked);
      if (gelis > 0)
        r->EditGelisNedeni->item(gelis)->setCheckState(Qt::Checked);
    }
    r->HastaListesiHazirla();
    QVERIFY2(r->QProtokol2.SQL.contains(sqlPart), qPrintable(r->QProtokol2.SQL));
    QCOMPARE(Refs(r->QProtokol2), refs);
    if (gelis >= 0)
      QCOMPARE(r->QProtokol2.Params.value(QStringLiteral("GELNEDEN0")).toInt(), -100);
    // Every typed or chosen value is bound, none joined into the text.
    QVERIFY(!r->QProtokol2.SQL.contains(QStringLiteral("2020")));
  }

  // The special condition runs as typed, read-only; its recent values are kept.
  void specialCondition_data()
  {
    QTest::addColumn<QString>("kosul");
    QTest::addColumn<bool>("ok");
    QTest::newRow("reading") << "TBL_HSTKABUL.REF = 900101" << true;
    // A plain SELECT in form, but the function called in it deletes rows, so looking at the
    // statement's first word would not be enough to refuse it.
    QTest::newRow("writing function") << "test_protokol_sil() = 1" << false;
    // The text closes the brackets around the condition, adds a DELETE and opens new brackets, so
    // that the whole would still parse if several statements were accepted.
    QTest::newRow("second statement") << "1 = 1) ) X; DELETE FROM TBL_CHISLEM; SELECT * FROM (SELECT 1 WHERE (1 = 1" << false;
  }
  void specialCondition()
  {
    QFETCH(QString, kosul);
    QFETCH(bool, ok);
    // The function returns 1, so the condition would hold if it ran. OR REPLACE is needed because
    // this method runs once per data row.
    Exec(QStringLiteral("CREATE OR REPLACE FUNCTION test_protokol_sil() RETURNS integer VOLATILE LANGUAGE sql AS "
                        "'DELETE FROM TBL_CHISLEM; SELECT 1'"));
    const int before = Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM"));
    TFakePrompter p;
    auto r = Ekran(TFormProtokolR::rtHastaListesi);
    r->EditOzelKosul->setEditText(kosul);
    TKorReport* rapor = r->RaporHazirla();
    QCOMPARE(rapor != nullptr, ok);
    // The count must be unchanged in each case, which shows that a refused condition leaves no
    // deletion behind.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")), before);
    // Recent values are stored as TIP 102 under the box's name in capitals. A refused condition
    // must not be kept, or it would be offered again.
    const int kept = m_dm->AppConnection
                         .Scalar(QStringLiteral("SELECT count(*) FROM TBL_REGISTRY WHERE TIP = 102 AND KOD = ? AND DEGER_STR = ?"),
                                 {AnsiUpperCaseTr(r->MRUAdi()), kosul})
                         .toInt();
    QCOMPARE(kept, ok ? 1 : 0);
    if (ok) {
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
      // The accepted condition names one admission, so the prepared report has one data row.
      QCOMPARE(rapor->Prepared().DataRows.size(), size_t(1));
      // A new screen offers it again.
      TFormProtokolR yeni;
      QVERIFY(yeni.EditOzelKosul->findText(kosul) >= 0);
    } else {
      QVERIFY(p.Last().startsWith(QStringLiteral("error: ")));
    }
    // The connection is usable afterwards, outside any transaction.
    QCOMPARE(Count(QStringLiteral("SELECT 1")), 1);
  }

  // The cash desk's and the MEDULA 3 screen's presets, found by name.
  void callersPresets()
  {
    // The invoice date is put into the previous month, relative to today, because the second
    // preset below asks for exactly that month.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET MEDULA_TAKIP_NO = '1234567', MEDULA_AKTARIM = 3, MEDULA_FATURA_TRH = ? WHERE REF = 900101"),
         {QDateTime(QDate::currentDate().addMonths(-1), QTime(9, 0))});
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormProtokolR")));
    {
      TFakePrompter p;
      std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormProtokolR"), nullptr));
      // Other screens reach these boxes through their object names. A renamed box makes findChild
      // return null, and the test stops here.
      w->findChild<QComboBox*>(QStringLiteral("EditRaporTur"))->setCurrentIndex(4);
      w->findChild<QComboBox*>(QStringLiteral("EditBorcDurum"))->setCurrentIndex(1);
      Gun(w->findChild<QDateEdit*>(QStringLiteral("EditIlkProtokolTrh")), w->findChild<QDateEdit*>(QStringLiteral("EditSonProtokolTrh")),
          kGun, kGun);
      auto* r = qobject_cast<TFormProtokolR*>(w.get());
      // Choosing kind 4 by its index has to lead to the balance list's report.
      QCOMPARE(&r->Rapor(), &r->ReportBakiyeListesi);
      const QString out = Pdf(*r, QStringLiteral("vezne"), p);
      // The second patient has paid in full and must be missing from the debtors.
      QVERIFY2(out.contains(QStringLiteral("BİRİNCİ HASTA")) && !out.contains(QStringLiteral("İKİNCİ")), qPrintable(out));
    }
    {
      TFakePrompter p;
      std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormProtokolR"), nullptr));
      // The first day of the previous month: on 17 May, one month back is 17 April, and adding 1 -
      // 17 = -16 days gives 1 April.
      const QDate ilk = QDate::currentDate().addMonths(-1).addDays(1 - QDate::currentDate().addMonths(-1).day());
      w->findChild<QComboBox*>(QStringLiteral("EditRaporTur"))->setCurrentIndex(3);
      w->findChild<QComboBox*>(QStringLiteral("EditTakipDurum"))->setCurrentIndex(1);
      // Up to the last day of that month: 1 April plus a month less a day is 30 April. The
      // admission's rows in TBL_FATURA are from 2020, so here MEDULA_FATURA_TRH is what brings it
      // into the range.
      Gun(w->findChild<QDateEdit*>(QStringLiteral("EditIlkFaturaTrh")), w->findChild<QDateEdit*>(QStringLiteral("EditSonFaturaTrh")),
          ilk, ilk.addMonths(1).addDays(-1));
      // The admission itself is from 2020, so the protocol dates have to be left open.
      Gun(w->findChild<QDateEdit*>(QStringLiteral("EditIlkProtokolTrh")), w->findChild<QDateEdit*>(QStringLiteral("EditSonProtokolTrh")),
          {}, {});
      auto* r = qobject_cast<TFormProtokolR*>(w.get());
      r->HastaListesiHazirla();
      QCOMPARE(Refs(r->QProtokol2), QList<int>{900101});
      const QString out = Pdf(*r, QStringLiteral("medula3"), p);
      QVERIFY2(out.contains(QStringLiteral("Branş Bazında İcmal Listesi")) && out.contains(QStringLiteral("1234567")), qPrintable(out));
    }
    // The three columns go back to NULL, as the fixture left them, for the tests that follow.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET MEDULA_TAKIP_NO = NULL, MEDULA_AKTARIM = NULL, MEDULA_FATURA_TRH = NULL WHERE REF = 900101"));
  }

  // "Tasarla" offers the stored designs of the kind's number.
  void designChooser_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<int>("no");
    QTest::newRow("0") << 0 << 403;
    // Kinds 0 and 1 share the designs of number 403; they differ in whether the admissions are
    // printed.
    QTest::newRow("1") << 1 << 403;
    QTest::newRow("2") << 2 << 406;
    QTest::newRow("3") << 3 << 405;
    QTest::newRow("4") << 4 << 410;
  }
  void designChooser()
  {
    QFETCH(int, tur);
    QFETCH(int, no);
    TFakePrompter p;
    TFormProtokolR r;
    r.EditRaporTur->setCurrentIndex(tur);
    int shown = 0;
    // Registered before the action is triggered, because the trigger does not return until the
    // dialog is closed. Rejecting it leaves without choosing a design. If another window came up,
    // shown would stay 0 and the comparison fail.
    OnModal([&shown](QWidget* w) {
      auto* g = qobject_cast<TFormRptDsgnG*>(w);
      QVERIFY(g);
      shown = g->RaporTuru;
      g->reject();
    });
    r.ActionTasarla->trigger();
    QCOMPARE(shown, no);
    // At least one design must be stored for the number, otherwise the chooser would open empty.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = %1").arg(no)) >= 1, true);
  }

  // "Göster" previews the prepared report; typed i and ı become capitals in the name box.
  void showPreviewsTheReport()
  {
    TFakePrompter p;
    auto r = Ekran(TFormProtokolR::rtBorcluHastalar);
    r->show();
    TypeText(r->EditPersonelAdi, QStringLiteral("testdoktorı"));
    QCOMPARE(r->EditPersonelAdi->text(), QStringLiteral("TESTDOKTORI"));
    // No fixture doctor is called TESTDOKTORI, so the name is shortened to one that finds
    // admissions before the report is shown.
    r->EditPersonelAdi->setText(QStringLiteral("TESTDOK"));
    int pages = 0;
    // The page count is read while the preview is still open; closing it lets the trigger below
    // return.
    OnModal([&pages, &r](QWidget* w) {
      QVERIFY(qobject_cast<TKorReportPreview*>(w));
      pages = r->ReportBakiyeListesi.Prepared().Count();
      w->close();
    });
    r->ActionGoster->trigger();
    QCOMPARE(pages, 1);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
  }

  // The service report names each class of the service-class list by its name, a class
  // the list does not name by its number.
  void serviceReportClassNames_data()
  {
    QTest::addColumn<int>("sinif");
    QTest::addColumn<QString>("ad");
    // Some classes carry their number in brackets and others do not, so the expected names are
    // written out one by one.
    QTest::newRow("examination") << 0 << "Poliklinik (0)";
    QTest::newRow("physiotherapy") << 3 << "Fizik Tedavi (3)";
    QTest::newRow("in-patient") << 8 << "Hasta Yatış";
    QTest::newRow("surgery") << 9 << "Ameliyat";
    QTest::newRow("drug") << 10 << "İlaç";
    QTest::newRow("blood") << 12 << "Kan Bilgisi";
    QTest::newRow("consultation") << 13 << "Konsültasyon";
    QTest::newRow("unnamed 14") << 14 << "14 nolu sınıf";
    QTest::newRow("other") << 19 << "Diğer";
    // A number past the end of the list gets its own wording with trailing dots, unlike 14, which
    // lies within the list but has no name.
    QTest::newRow("beyond the list") << 23 << "23 nolu sınıf...";
  }
  void serviceReportClassNames()
  {
    QFETCH(int, sinif);
    QFETCH(QString, ad);
    // The third admission has no service lines of its own and is alone on its day, so the report
    // holds just this line's class.
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, HIZMET_SINIF, TUTAR, KDVOR, KISI_TUTAR, KURUM_TUTAR) "
                        "VALUES (900299, 900103, ?, 10, 0, 0, 10)"),
         {sinif});
    const auto geri = qScopeGuard([this] { Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF = 900299")); });
    TFakePrompter p;
    auto r = Ekran(TFormProtokolR::rtDoktorIslem);
    Gun(r->EditIlkProtokolTrh, r->EditSonProtokolTrh, kGun.addDays(1), kGun.addDays(1));
    r->IslemRaporuHazirla();
    TKorQuery& q = r->QAlinanHizmet;
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.ValueAt(0, q.FindField(QStringLiteral("SINIF_ACK"))).toString(), ad);
    r->RaporKapat();
  }

  // Looks at the name function by itself and at the way a report design calls it.
  void classNames()
  {
    QCOMPARE(TFormProtokolR::SinifAdi(8), QStringLiteral("Hasta Yatış"));
    // Class 3 has no name here, although the services report prints "Fizik Tedavi (3)" for it;
    // that text therefore does not come from this function.
    QCOMPARE(TFormProtokolR::SinifAdi(3), QString());
    TFormProtokolR r;
    QVariant v;
    // The handler is called as the report would call it, by function name with a list of
    // arguments. True says the name was known, and the result comes back in v.
    QVERIFY(r.ReportHizmet.OnUserFunction(QStringLiteral("SinifAdi"), {10}, v));
    QCOMPARE(v.toString(), QStringLiteral("İlaç"));
  }
};

// Supplies main with the application object the widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestProtokolR)
#include "test_protokolr.moc"
