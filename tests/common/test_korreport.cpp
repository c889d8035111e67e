/*
 * Runs the report engine end to end under Qt Test: expressions are evaluated against a fixed row,
 * designs are built in code, laid out over small data sets kept in memory, and checked both as
 * prepared items and as exported files. A design goes into a TKorReport first, then its data sets
 * and variables, then PrepareReport lays the pages out; what Prepared returns and what the exports
 * write come from that layout. The exported files are read back by separate programs (pdftotext,
 * pdfinfo, pdfimages, pdftoppm, zbarimg, unzip, python3), which must be installed. Expected totals
 * follow from the fixture's amounts 1 to 60, so a change to the fixture rows or to the shared list
 * design reaches many tests at once.
 */
#include "KorDataSet.h"
#include "KorReport.h"
#include "KorReportExpr.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One row of fields and a few variables, for the evaluator alone.
class TFixtureContext : public TKorExprContext {
public:
  // Keys are upper case because FieldValue looks fields up by their upper-cased name. BOS is
  // present with an invalid QVariant, so a known but empty field can be told from a field that
  // does not exist.
  QHash<QString, QVariant> row{{QStringLiteral("ADI"), QStringLiteral("Ayşe")},
                               {QStringLiteral("TUTAR"), 1234.5},
                               {QStringLiteral("TARIH"), QDate(2024, 3, 5)},
                               {QStringLiteral("SAAT"), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
                               {QStringLiteral("BOS"), QVariant()}};
  // Gives two answers: known says whether the data set exists, the return value whether the field
  // does. The error tests rest on the difference: Fatura."NO" leaves known false and reports the
  // data set, Hasta."YOK" sets it true but returns false and reports the field.
  bool FieldValue(const QString& ds, const QString& f, QVariant& v, bool& known) override
  {
    // Hasta matches in any letter case, the other three names only exactly. Their blank, hyphen
    // and Turkish letter make the parser accept data set names that are not plain identifiers.
    known = ds.compare(QLatin1String("Hasta"), Qt::CaseInsensitive) == 0 || ds == QLatin1String("Hasta Bilgisi") ||
            ds == QLatin1String("ReceteG-Recete") || ds == QStringLiteral("Tahakkuk Müzekkere Bilgileri");
    if (!known || !row.contains(f.toUpper()))
      return false;
    v = row.value(f.toUpper());
    return true;
  }
  // The comparison is exact, yet the tests write "Page": the evaluator hands variable names over
  // in upper case, as the message for "Sayac" naming SAYAC also shows.
  bool Variable(const QString& name, QVariant& v) override
  {
    if (name == QLatin1String("PAGE")) {
      v = 3.0;
      return true;
    }
    return false;
  }
  // Returning false lets the evaluator report the function as unknown. CIFT doubles its argument,
  // so CIFT(21) gives 42.
  bool Function(const QString& name, const QVariantList& args, QVariant& v) override
  {
    if (name != QLatin1String("CIFT"))
      return false;
    // value(0) yields an invalid QVariant when the list is empty, where indexing with [0] would be
    // out of range.
    v = KorToNumber(args.value(0)) * 2;
    return true;
  }
  // A constant is enough here, as this context has one row and none of the evaluator cases uses an
  // aggregate; SUM and COUNT are tested through whole reports instead.
  QVariant Aggregate(const TKorExprNode&) override { return 0.0; }
};

// Parses, evaluates and formats in one go with a fresh context, so no case can influence the next.
// A TKorExprError from parsing or evaluating passes through to the caller.
QString Eval(const QString& text)
{
  TFixtureContext c;
  return KorValueText(KorExprEval(*KorExprParse(text), c));
}

// Returns what the program wrote to standard output, read as UTF-8. An empty string comes back
// when it cannot start or does not finish in 30 seconds; exit code and error output are not looked
// at, so callers judge by the text alone.
QString Run(const QString& program, const QStringList& args)
{
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000))
    return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A list of 60 rows in three groups (25, 20 and 15 rows); row i carries the amount i.
struct TFixtureData {
  // Members are built in the order of declaration: ds must stand before rds, which is given its
  // address, and is then also destroyed after it.
  TKorDataSet ds;
  TKorReportDBDataSet rds{QStringLiteral("Veri"), &ds};
  // The field definitions come before Open, and each row is written between Append and Post. The
  // amounts add up to 325 for A (1 to 25), 710 for B (26 to 45) and 795 for C (46 to 60), 1830
  // together; the tests below repeat these figures.
  TFixtureData()
  {
    ds.AddFieldDef(QStringLiteral("GRUP"), TFieldType::ftString, 10);
    ds.AddFieldDef(QStringLiteral("ADI"), TFieldType::ftString, 40);
    ds.AddFieldDef(QStringLiteral("TUTAR"), TFieldType::ftFloat);
    ds.Open();
    for (int i = 1; i <= 60; ++i) {
      ds.Append();
      // Row 25 is the last of A, row 45 the last of B. Rows of one group must lie next to each
      // other, because a group ends where its condition's value changes.
      ds[QStringLiteral("GRUP")] = QString(i <= 25 ? QStringLiteral("A") : i <= 45 ? QStringLiteral("B")
                                                                                   : QStringLiteral("C"));
      ds[QStringLiteral("ADI")] = QStringLiteral("Kayit%1").arg(i);
      ds[QStringLiteral("TUTAR")] = double(i);
      ds.Post();
    }
  }
};

// Builds the design most tests start from and then alter in their own copy. Some of them reach
// bands by position: 0 page header, 1 group header, 2 master data, 3 group footer, 4 summary, 5
// page footer. Inserting or moving a band shifts those indexes.
TKorReportDesign ListDesign()
{
  TKorReportDesign d;
  d.Name = QStringLiteral("Deneme Listesi");
  TKorReportPage p;
  p.Bands.push_back(KorBand(TKorBandKind::PageHeader, QStringLiteral("PageHeader1"), 30,
                            {KorMemo(QStringLiteral("MemoBaslik"), QStringLiteral("LISTE BASLIGI"), 0, 400)}));
  TKorReportBand gh = KorBand(TKorBandKind::GroupHeader, QStringLiteral("GroupHeader1"), 22,
                              {KorMemo(QStringLiteral("MemoGrup"), QStringLiteral("Grup: [Veri.\"GRUP\"]"), 0, 300)});
  // A new group starts when this expression's value differs from the previous row's. It is written
  // bare here and in square brackets in detailGroupsAndShiftedObjects; both forms must work.
  gh.Condition = QStringLiteral("Veri.\"GRUP\"");
  p.Bands.push_back(gh);
  TKorReportBand md = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 20,
                              {KorMemo(QStringLiteral("MemoAdi"), QStringLiteral("[Veri.\"ADI\"]"), 0, 200),
                               KorMemo(QStringLiteral("MemoTutar"), QStringLiteral("[Veri.\"TUTAR\"]"), 220, 100)});
  // Must be the name under which the data set is added to the report, otherwise PrepareReport
  // fails and names this band.
  md.DataSet = QStringLiteral("Veri");
  p.Bands.push_back(md);
  // In a group footer SUM and COUNT cover that group's rows, 325 and 25 for A. The group name
  // printed here must still be that of the group being closed, although the next row already
  // belongs to another.
  p.Bands.push_back(KorBand(TKorBandKind::GroupFooter, QStringLiteral("GroupFooter1"), 22,
                            {KorMemo(QStringLiteral("MemoGrupTop"), QStringLiteral("Grup toplami [Veri.\"GRUP\"]: [SUM(Veri.\"TUTAR\")] ([COUNT()] satir)"), 0, 500)}));
  // The same SUM in the summary covers all 60 rows and gives 1830.
  p.Bands.push_back(KorBand(TKorBandKind::Summary, QStringLiteral("ReportSummary1"), 22,
                            {KorMemo(QStringLiteral("MemoGenel"), QStringLiteral("Genel toplam: [SUM(Veri.\"TUTAR\")]"), 0, 400)}));
  // In the page footer a plain SUM covers the rows printed on that page, while the form with the
  // band name and 1 runs on from page to page. With page sums of 325 and 1505 it prints 325, then
  // 1830. The last memo compares Page with TotalPages inside an expression, so the page count has
  // to be known while that expression is evaluated.
  p.Bands.push_back(KorBand(TKorBandKind::PageFooter, QStringLiteral("PageFooter1"), 40,
                            {KorMemo(QStringLiteral("MemoSayfaTop"), QStringLiteral("Sayfa toplami: [SUM(Veri.\"TUTAR\")]"), 0, 300),
                             KorMemo(QStringLiteral("MemoNakli"), QStringLiteral("Nakli yekun: [SUM(Veri.\"TUTAR\", MasterData1, 1)]"), 300, 300),
                             KorMemo(QStringLiteral("MemoSayfa"), QStringLiteral("Sayfa [Page]/[TotalPages]"), 600, 100),
                             KorMemo(QStringLiteral("MemoSon"), QStringLiteral("[IIF(Page = TotalPages, 'SON SAYFA', '')]"), 0, 100, 18.89765)}));
  // Puts the SON SAYFA memo on a second line of the footer: 20 plus its height of 18.89765 stays
  // within the band's 40. It has to remain the footer's last object, since listToPdf takes it off
  // with pop_back.
  p.Bands.back().Objects.back().Top = 20;
  d.Pages.push_back(std::move(p));
  return d;
}

// Rows handed over through callbacks; a detail's rows can depend on its master's row.
struct TRows {
  // The callbacks set in the constructor capture this, so a TRows has to stay where it was built;
  // a copy's callbacks would still work on the original.
  TKorReportUserDataSet ds;
  // Called again at each OnFirst, which is what lets a detail return different rows for each
  // master row.
  std::function<QList<QVariantHash>()> rows;
  // The rows fetched by the last OnFirst. Working on this copy keeps the list fixed while the
  // cursor walks over it.
  QList<QVariantHash> current;
  // Position of the current row, also read from outside: the detail in
  // detailGroupsAndShiftedObjects picks its rows by its master's position.
  int at = 0;
  TRows(const QString& name, std::function<QList<QVariantHash>()> fn) : ds(name), rows(std::move(fn))
  {
    ds.OnFirst = [this] {
      current = rows();
      at = 0;
    };
    ds.OnNext = [this] { ++at; };
    // An empty list is at its end straight after OnFirst, since 0 >= 0.
    ds.OnCheckEOF = [this] { return at >= current.size(); };
    // Looks the field up in upper case, so the row hashes need upper-case keys. False means that
    // there is no such field or that the cursor is past the last row.
    ds.OnGetValue = [this](const QString& f, QVariant& v) {
      if (at >= current.size() || !current[at].contains(f.toUpper()))
        return false;
      v = current[at].value(f.toUpper());
      return true;
    };
  }
};

// Needs a prepared report. Exports it to the given path and returns the text of all pages; a
// failed export gives an empty string. The option -layout keeps the columns side by side, and the
// lone "-" sends the text to standard output.
QString PdfText(TKorReport& r, const QString& pdf)
{
  if (!r.ExportPdf(pdf))
    return {};
  return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

}  // namespace

// Qt Test calls the private slots in turn. A slot ending in _data is not a test itself: it fills
// the table of rows with which the slot of the same name is run, once per row. Every test builds
// its own report and data, so they can be run singly and in any order.
class TestKorReport : public QObject {
  Q_OBJECT
private slots:
  // Expected values are display texts as KorValueText writes them: True and False, a decimal
  // comma, no thousands separator unless a format asks for one, dates as dd.mm.yyyy.
  void evaluator_data()
  {
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("expected");
    // Cases worth knowing: the hyphen in ReceteG-Recete belongs to the name, while the one after a
    // closed field is a minus and gives 0. "and" binds tighter than "or", so false or (true and
    // false) is False. An empty field counts as 0 in a sum and equals ''. IIF evaluates just the
    // branch it takes, or the 1 / 0 in the other would raise an error. In date formats mm after h
    // means minutes, and a slash prints as a dot.
    const QList<QPair<const char*, QString>> cases = {
        {"Hasta.\"ADI\"", QStringLiteral("Ayşe")},
        {"Hasta Bilgisi.\"ADI\" + '/' + Hasta.\"ADI\"", QStringLiteral("Ayşe/Ayşe")},
        {"(1 = 1) and Hasta.\"ADI\" = 'Ayşe'", QStringLiteral("True")},
        {"ReceteG-Recete.\"ADI\"", QStringLiteral("Ayşe")},
        {"Tahakkuk Müzekkere Bilgileri.\"TUTAR\" * 2", QStringLiteral("2469")},
        {"Hasta.\"TUTAR\"-Hasta.\"TUTAR\"", QStringLiteral("0")},
        {"Hasta.\"TUTAR\" - ReceteG-Recete.\"TUTAR\"", QStringLiteral("0")},
        {"Hasta.\"TUTAR\"", QStringLiteral("1234,5")},
        {"Hasta.\"TUTAR\" * 2", QStringLiteral("2469")},
        {"1 + 2 * 3", QStringLiteral("7")},
        {"(1 + 2) * 3", QStringLiteral("9")},
        {"7 div 2", QStringLiteral("3")},
        {"7 mod 2", QStringLiteral("1")},
        {"-3 + 1", QStringLiteral("-2")},
        {"1 / 4", QStringLiteral("0,25")},
        {"'Ad: ' + Hasta.\"ADI\"", QStringLiteral("Ad: Ayşe")},
        {"'No ' + 5", QStringLiteral("No 5")},
        {"'it''s'", QStringLiteral("it's")},
        {"Hasta.\"BOS\" + 1", QStringLiteral("1")},
        {"1 < 2", QStringLiteral("True")},
        {"2 <> 2", QStringLiteral("False")},
        {"'abc' = 'abc'", QStringLiteral("True")},
        {"Hasta.\"TARIH\" > '01.01.2024'", QStringLiteral("True")},
        {"not (1 = 1) or (2 = 2) and (3 = 4)", QStringLiteral("False")},
        {"(1 = 1) and not (2 = 3)", QStringLiteral("True")},
        {"IIF(Hasta.\"TUTAR\" > 1000, 'büyük', 'küçük')", QStringLiteral("büyük")},
        {"IIF(Hasta.\"BOS\" = '', 'boş', 1 / 0)", QStringLiteral("boş")},
        {"FormatFloat(',0.00', 1234.5)", QStringLiteral("1.234,50")},
        {"FormatFloat(',0.00', -1234567.891)", QStringLiteral("-1.234.567,89")},
        {"FormatFloat('#,##0.00 TL', 0)", QStringLiteral("0,00 TL")},
        {"FormatFloat('0.##', 2.5)", QStringLiteral("2,5")},
        {"FormatFloat('0.##', 2)", QStringLiteral("2")},
        {"FormatFloat('000', 7)", QStringLiteral("007")},
        {"FormatFloat(',0.00;(,0.00)', -5)", QStringLiteral("(5,00)")},
        {"FormatFloat(',0.00;(,0.00)', -0.004)", QStringLiteral("0,00")},  // shown as zero, not "(0,00)"
        {"FormatFloat(',0.00;(,0.00);\"yok\"', -0.004)", QStringLiteral("yok")},
        // A minus only before a digit other than 0 shown, in the whole part or the fraction.
        {"FormatFloat(',0.00', -0.004)", QStringLiteral("0,00")},
        {"FormatFloat('0.##', -0.5)", QStringLiteral("-0,5")},
        {"FormatFloat(',0', -1000)", QStringLiteral("-1.000")},
        {"FormatDateTime('dd.mm.yyyy', Hasta.\"TARIH\")", QStringLiteral("05.03.2024")},
        {"FormatDateTime('d mmmm yyyy dddd', Hasta.\"TARIH\")", QStringLiteral("5 Mart 2024 Salı")},
        {"FormatDateTime('dd.mm.yyyy hh:nn:ss', Hasta.\"SAAT\")", QStringLiteral("05.03.2024 14:07:09")},
        {"FormatDateTime('d/m/yy h:mm', Hasta.\"SAAT\")", QStringLiteral("5.3.24 14:07")},
        {"FormatDateTime('dd.mm.yyyy', Hasta.\"BOS\")", QString()},
        {"Hasta.\"SAAT\"", QStringLiteral("05.03.2024 14:07:09")},
        {"CIFT(21)", QStringLiteral("42")},
        {"UpperCase('abc') + LowerCase('DEF')", QStringLiteral("ABCdef")},
        {"Copy('Tibrova', 2, 3)", QStringLiteral("ibr")},
        {"Page", QStringLiteral("3")},
        {"true and 1", QStringLiteral("True")},
    };
    // The expression doubles as the row's name in the test log. The literals hold Turkish letters
    // as UTF-8 bytes and are converted as such.
    for (const auto& c : cases)
      QTest::newRow(c.first) << QString::fromUtf8(c.first) << c.second;
  }
  void evaluator()
  {
    QFETCH(QString, expr);
    QFETCH(QString, expected);
    // Compares texts, not types: a number that prints as 2469 passes whether it is held as an
    // integer or a double. An unexpected TKorExprError is not caught here and so fails the test.
    QCOMPARE(Eval(expr), expected);
  }

  // The messages quote data set and field names as typed, but functions and variables in upper
  // case: "Bilinmez(1)" is reported as BILINMEZ, "Sayac" as SAYAC.
  void evaluatorErrors_data()
  {
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("message");
    QTest::newRow("field") << "Hasta.\"YOK\""
                           << "Bilinmeyen alan: Hasta.\"YOK\"";
    QTest::newRow("dataset") << "Fatura.\"NO\""
                             << "Bilinmeyen veri kümesi: \"Fatura\"";
    QTest::newRow("function") << "Bilinmez(1)"
                              << "Bilinmeyen işlev: \"BILINMEZ\"";
    QTest::newRow("variable") << "Sayac"
                              << "Bilinmeyen değişken: \"SAYAC\"";
    QTest::newRow("zero") << "1 / 0"
                          << "Sıfıra bölme";
    // This row and the next fail on malformed text, whereas the earlier ones are well formed and
    // fail on a name or a value. Both kinds must arrive as TKorExprError with the exact message.
    QTest::newRow("incomplete") << "1 +"
                                << "İfade eksik";
    QTest::newRow("unclosed") << "'abc"
                              << "Kapanmayan metin";
    QTest::newRow("arguments") << "IIF(1, 2)"
                               << "\"IIF\" işlevine yanlış sayıda parametre";
  }
  void evaluatorErrors()
  {
    QFETCH(QString, expr);
    QFETCH(QString, message);
    try {
      Eval(expr);
      // Reached only when Eval returned normally; without it an expression that wrongly succeeds
      // would pass the test unnoticed.
      QFAIL("no error");
    } catch (const TKorExprError& e) {
      QCOMPARE(e.Message, message);
    }
  }

  // A design written with the names as the screens give them (blanks, a hyphen) finds its rows.
  void datasetNamesWithBlanksAndHyphens_data()
  {
    QTest::addColumn<QString>("name");
    QTest::newRow("hyphen") << QStringLiteral("ReceteG-Recete");
    QTest::newRow("blanks") << QStringLiteral("Tahakkuk Müzekkere Bilgileri");
    QTest::newRow("both") << QStringLiteral("Fatura Bilgileri-Eski");
  }
  // The same name is used three ways, as the data set's own name, in the band and inside
  // expressions, and all three have to meet. A plain field and an aggregate are both tried,
  // because each has to resolve the data set by its name.
  void datasetNamesWithBlanksAndHyphens()
  {
    QFETCH(QString, name);
    TFixtureData data;
    // A second wrapper gives the fixture's rows the name under test; the fixture's own wrapper,
    // Veri, is not used here.
    TKorReportDBDataSet rds{name, &data.ds};
    TKorReport r;
    TKorReportDesign d;
    TKorReportPage p;
    TKorReportBand md = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 20,
                                {KorMemo(QStringLiteral("MemoAdi"), QStringLiteral("[%1.\"ADI\"]").arg(name), 0, 200)});
    md.DataSet = name;
    p.Bands.push_back(md);
    p.Bands.push_back(KorBand(TKorBandKind::Summary, QStringLiteral("Ozet"), 20,
                              {KorMemo(QStringLiteral("MemoToplam"), QStringLiteral("[SUM(%1.\"TUTAR\")]").arg(name), 0, 200)}));
    d.Pages.push_back(std::move(p));
    r.Design = d;
    r.AddDataSet(&rds);
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));
    // Texts are gathered in page order and, within a page, in item order, so the first is row 1
    // and the last is the summary.
    QStringList texts;
    for (const auto& page : r.Prepared().Pages)
      for (const auto& item : page.Items)
        texts << item.Text;
    // value(0) gives an empty string when nothing was printed, so the comparison fails cleanly
    // where an index would be out of range.
    QCOMPARE(texts.value(0), QStringLiteral("Kayit1"));
    QVERIFY(texts.contains(QStringLiteral("Kayit60")));
    // 1 + 2 + ... + 60 = 60 * 61 / 2 = 1830, which shows that SUM went over all the rows.
    QCOMPARE(texts.last(), QStringLiteral("1830"));
  }

  void memoTextParts()
  {
    // Splits into four parts, alternating literal and expression. The ] inside the quoted text
    // must not end the second expression, so the splitter has to follow quotes as well as
    // brackets.
    const auto parts = KorExprSplitText(QStringLiteral("A [1 + 2] B [IIF(1 = 1, ']', 'x')]"));
    // Stops the test on a wrong count, before the parts are indexed below.
    QCOMPARE(int(parts.size()), 4);
    QCOMPARE(parts[0].literal, QStringLiteral("A "));
    QCOMPARE(parts[2].literal, QStringLiteral(" B "));
    TFixtureContext c;
    QCOMPARE(KorValueText(KorExprEval(*parts[3].expr, c)), QStringLiteral("]"));
  }

  // An unknown field stops the run with the design's and the object's names.
  void unknownFieldNamesDesignAndObject()
  {
    TFixtureData data;
    TKorReport r;
    r.Design = ListDesign();
    r.AddDataSet(&data.rds);
    // FindObject points into the report's own design, so the change must come after the assignment
    // to r.Design; a later assignment would replace it.
    r.FindObject(QStringLiteral("MemoTutar"))->Text = QStringLiteral("[Veri.\"YOK\"]");
    QVERIFY(!r.PrepareReport());
    QVERIFY2(r.ErrorText().contains(QStringLiteral("Deneme Listesi")) && r.ErrorText().contains(QStringLiteral("MemoTutar")) &&
                 r.ErrorText().contains(QStringLiteral("Bilinmeyen alan")),
             qPrintable(r.ErrorText()));
    // A band on a dataset the report was not given.
    r.Design = ListDesign();
    // The design has just been set afresh, so the unknown field from the first half is gone and
    // the missing data set is the sole cause of this failure.
    r.ClearDataSets();
    QVERIFY(!r.PrepareReport());
    QVERIFY2(r.ErrorText().contains(QStringLiteral("MasterData1")), qPrintable(r.ErrorText()));
  }

  // Gives many properties values other than their defaults, writes the design as XML and reads it
  // back. A property missing from either the writer or the reader shows up as a difference, so new
  // properties of pages, bands or objects belong in here too.
  void roundTrip()
  {
    TKorReportDesign d = ListDesign();
    d.Description = QStringLiteral("açıklama");
    TKorReportPage& p = d.Pages[0];
    p.Landscape = true;
    p.LeftMargin = 15.5;
    p.FontSize = 9;
    // This is MemoTutar in the master data band. The references p and o stay valid throughout
    // because later additions go to the object list of band 0 alone and no page or band is added.
    TKorReportObject& o = p.Bands[2].Objects[1];
    o.Font = {QStringLiteral("Times New Roman"), 8.5, true, true, true, QColor(10, 20, 30)};
    o.Frame = FrameLeft | FrameBottom;
    o.FrameWidth = 0.5;
    o.Fill = QColor(200, 200, 200);
    o.HAlign = TKorHAlign::Right;
    o.VAlign = TKorVAlign::Center;
    o.WordWrap = false;
    o.Stretch = TKorStretch::MaxHeight;
    o.DisplayFormat = QStringLiteral("n:,0.00");
    o.AllowTags = true;
    o.Rotation = 90;
    // A value with many decimals, so that rounding in the written text would show in the
    // comparison.
    o.Top = 98.26778;
    // KorMemo serves as a shortcut for name, text, place and size; setting Kind afterwards turns
    // the object into another kind.
    TKorReportObject bc = KorMemo(QStringLiteral("Barkod1"), QStringLiteral("[Veri.\"ADI\"]"), 10, 100, 40);
    bc.Kind = TKorObjectKind::Barcode;
    bc.BarcodeType = QStringLiteral("qr");
    TKorReportObject pic = KorMemo(QStringLiteral("Resim1"), QString(), 0, 20, 20);
    pic.Kind = TKorObjectKind::Picture;
    // Nine bytes: the escaped one and eight characters. They need not form a real picture, as the
    // test is about binary content surviving the trip through text.
    pic.Image = QByteArray("\x89PNG fake", 9);
    p.Bands[0].Objects.push_back(bc);
    p.Bands[0].Objects.push_back(pic);
    p.Bands[2].Stretch = true;
    p.Bands[2].AlternateFill = QColor(240, 240, 240);
    p.Bands[5].PrintOnLastPage = false;
    const QString xml = KorReportToXml(d);
    TKorReportDesign back;
    QVERIFY(KorReportFromXml(xml, back));
    // The comparison of designs finds what got lost in reading. Writing again and comparing the
    // XML in the next step also finds differences that operator== might not look at.
    QVERIFY(back == d);
    QCOMPARE(KorReportToXml(back), xml);
    // Defaults are left out.
    const QString plain = KorReportToXml(ListDesign());
    QVERIFY(!plain.contains(QStringLiteral("fontSize")));
    QVERIFY(!plain.contains(QStringLiteral("wordWrap")));
    QVERIFY(plain.startsWith(QStringLiteral("<?xml")));
    QVERIFY(plain.contains(QStringLiteral("<report version=\"1\"")));
  }

  // An unknown element or attribute is passed over, so designs with additions still load, while a
  // different root element or format version is refused.
  void readerSkipsUnknownAndRefusesForeign()
  {
    QString xml = KorReportToXml(ListDesign());
    // The searched texts must match the writer's output to the letter, including name as a memo's
    // first attribute; otherwise nothing is inserted and the reader is given an ordinary design.
    xml.replace(QStringLiteral("<band kind=\"pageHeader\""), QStringLiteral("<future a=\"1\"><x/></future><band kind=\"pageHeader\""));
    xml.replace(QStringLiteral("<memo name=\"MemoAdi\""), QStringLiteral("<sparkle name=\"s\"/><memo name=\"MemoAdi\" glow=\"3\""));
    TKorReportDesign d;
    QVERIFY(KorReportFromXml(xml, d));
    QVERIFY(d == ListDesign());
    // Another program's design leaves ours untouched.
    TKorReport r;
    r.Design = ListDesign();
    // Three ways to fail: a foreign root element, our root with version 2, and text that is not
    // XML. The check after them shows that a failed load does not leave a half-read design behind.
    QVERIFY(!r.LoadFromXml(QStringLiteral("<?xml version=\"1.0\"?><TfrxReport Version=\"5\"><Page/></TfrxReport>")));
    QVERIFY(!r.LoadFromXml(QStringLiteral("<?xml version=\"1.0\"?><report version=\"2\"/>")));
    QVERIFY(!r.LoadFromXml(QStringLiteral("not xml")));
    QVERIFY(r.Design == ListDesign());
  }

  // The list over the fixture: a page header on every page, group footers, page sums that add
  // up to the rows on their page, a running total, page numbers.
  void listToPdf()
  {
    TFixtureData data;
    TKorReport r;
    r.Design = ListDesign();
    r.AddDataSet(&data.rds);
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));
    const int pages = r.Prepared().Count();
    // With a single page the running total would equal the page sum and the tests of page breaks
    // would prove nothing.
    QVERIFY(pages >= 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
    QVERIFY2(r.ExportPdf(pdf), qPrintable(r.ErrorText()));
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    // The trailing \b keeps a count of 2 from matching 20.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))), qPrintable(info));
    const QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so the piece after the last one is empty and is
    // skipped.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
    // Adds up the page sums, to be compared with the running total printed in each footer.
    double running = 0;
    int rows = 0;
    for (int i = 0; i < pages; ++i) {
      const QString& t = pageTexts[i];
      QVERIFY2(t.contains(QStringLiteral("LISTE BASLIGI")), qPrintable(QString::number(i)));
      QVERIFY(t.contains(QStringLiteral("Sayfa %1/%2").arg(i + 1).arg(pages)));
      double pageSum = 0;
      // The number in a row's name equals its amount, so the page sum can be worked out from the
      // names found on the page, independently of the amounts printed beside them.
      auto it = QRegularExpression(QStringLiteral("Kayit(\\d+)")).globalMatch(t);
      while (it.hasNext()) {
        pageSum += it.next().captured(1).toInt();
        ++rows;
      }
      running += pageSum;
      // Whole sums of this size come out of arg() without decimals, for example 325, which matches
      // the report's own number text.
      QVERIFY2(t.contains(QStringLiteral("Sayfa toplami: %1").arg(pageSum)), qPrintable(t));
      QVERIFY2(t.contains(QStringLiteral("Nakli yekun: %1").arg(running)), qPrintable(t));
    }
    QCOMPARE(rows, 60);
    // The SON SAYFA memo has to appear on the last page and on no other, which holds only if
    // TotalPages had its final value when the IIF was evaluated.
    for (int i = 0; i < pages; ++i)
      QCOMPARE(pageTexts[i].contains(QStringLiteral("SON SAYFA")), i == pages - 1);
    // Without TotalPages inside an expression the count is filled in after one layout.
    auto& footer = r.FindBand(QStringLiteral("PageFooter1"))->Objects;
    // Takes away the memo that uses TotalPages inside IIF. What remains is "[Page]/[TotalPages]",
    // where the count stands alone and can be put in afterwards.
    footer.pop_back();
    QVERIFY(r.PrepareReport());
    QCOMPARE(r.Prepared().Count(), pages);
    // Taken after the second PrepareReport, because the items of the earlier layout have been
    // replaced by then.
    const auto& lastItems = r.Prepared().Pages.back().Items;
    QVERIFY(std::any_of(lastItems.begin(), lastItems.end(),
                        [&](const TKorReportItem& it) { return it.Text == QStringLiteral("Sayfa %1/%1").arg(pages); }));
    // From here on the text is again that of the PDF exported before the footer was changed.
    QVERIFY(text.contains(QStringLiteral("Grup toplami A: 325 (25 satir)")));
    QVERIFY(text.contains(QStringLiteral("Grup toplami B: 710 (20 satir)")));
    QVERIFY(text.contains(QStringLiteral("Grup toplami C: 795 (15 satir)")));
    QVERIFY(text.contains(QStringLiteral("Genel toplam: 1830")));
    // Group footers close their group before the next header.
    QVERIFY(text.indexOf(QStringLiteral("Grup toplami A")) < text.indexOf(QStringLiteral("Grup: B")));
    // The last row of A is printed before the footer of A.
    QVERIFY(text.indexOf(QStringLiteral("Kayit25")) < text.indexOf(QStringLiteral("Grup toplami A")));
  }

  // A group whose header keeps it together starts on the next page whole rather than break
  // there; one longer than a page takes its last row along, so its footer never heads a page
  // alone. The page sums count the rows where they are printed.
  void groupKeptTogether_data()
  {
    QTest::addColumn<double>("rowHeight");
    QTest::addColumn<QStringList>("firstOnPage");  // the first body text of each page
    // Traced from the amounts: in the first case page 1 holds A with 325 and page 2 holds B and C
    // with 710 + 795 = 1505. In the second, rows 1 to 24 make 300, row 25 with B makes 25 + 710 =
    // 735, and C makes 795.
    QTest::addColumn<QList<int>>("pageSums");
    // Rows of 20: A (25 rows) fills half a page; B's 20 rows fit below it, its footer did not.
    QTest::newRow("group moved whole") << 20.0 << QStringList{"Grup: A", "Grup: B"} << QList<int>{325, 1505};
    // Rows of 38: A is longer than the page body and its footer alone would head page 2.
    QTest::newRow("footer takes the last row") << 38.0 << QStringList{"Grup: A", "Kayit25", "Grup: C"}
                                               << QList<int>{300, 735, 795};
  }
  // Lays the list out with the given row height and checks where each page begins. The footers are
  // compared as well, since a row moved to the next page must leave the first page's sum and enter
  // the second's.
  void groupKeptTogether()
  {
    QFETCH(double, rowHeight);
    QFETCH(QStringList, firstOnPage);
    QFETCH(QList<int>, pageSums);
    TFixtureData data;
    TKorReport r;
    r.Design = ListDesign();
    r.FindBand(QStringLiteral("GroupHeader1"))->KeepTogether = true;
    r.FindBand(QStringLiteral("MasterData1"))->Height = rowHeight;
    r.AddDataSet(&data.rds);
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));
    // Guards the loop below, which indexes the expected lists by page number.
    QCOMPARE(r.Prepared().Count(), int(firstOnPage.size()));
    QStringList all;
    int nakli = 0;
    for (int i = 0; i < r.Prepared().Count(); ++i) {
      const auto& items = r.Prepared().Pages[size_t(i)].Items;
      // Item 0 is the page header and item 1 the first thing in the page body, because items stand
      // in the order in which they are printed.
      QCOMPARE(items.at(0).Text, QStringLiteral("LISTE BASLIGI"));
      QCOMPARE(items.at(1).Text, firstOnPage[i]);
      QString sayfa, yekun;
      double last = 0;
      for (const auto& it : items) {
        // The tolerance of 0.01 allows for rounding when heights are added up; a group moved to
        // another page must not leave items out of order or on top of others.
        QVERIFY2(it.Y >= last - 0.01, qPrintable(it.Text));  // in order down the page, nothing over another
        last = it.Y;
        // Source leads back to the design object an item was made from, so the two page sums are
        // recognised by object name and not by their text.
        if (it.Source->Name == QLatin1String("MemoSayfaTop"))
          sayfa = it.Text;
        else if (it.Source->Name == QLatin1String("MemoNakli"))
          yekun = it.Text;
        else
          all << it.Text;
      }
      nakli += pageSums[i];
      QCOMPARE(sayfa, QStringLiteral("Sayfa toplami: %1").arg(pageSums[i]));
      QCOMPARE(yekun, QStringLiteral("Nakli yekun: %1").arg(nakli));
    }
    // The group totals and the grand total must not change when rows wander between pages.
    for (const char* t : {"Grup toplami A: 325 (25 satir)", "Grup toplami B: 710 (20 satir)", "Grup toplami C: 795 (15 satir)",
                          "Genel toplam: 1830"})
      QVERIFY2(all.contains(QLatin1String(t)), t);
    // Sixty whole-line matches, so moving a group or a single row neither drops nor repeats one.
    QCOMPARE(all.filter(QRegularExpression(QStringLiteral("^Kayit\\d+$"))).size(), 60);
    // Kept in the design's text.
    TKorReportDesign back;
    QVERIFY(KorReportFromXml(KorReportToXml(r.Design), back));
    // Band 1 is the group header, the one on which the flag was set.
    QVERIFY(back.Pages[0].Bands[1].KeepTogether);
  }

  // A memo whose text does not fit its box is written in a smaller font, never cut at the
  // box's edge: one line that is too long, and a wrapped text with more lines than room.
  void textShrinksToItsBox_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("fits") << "KISA AD" << false << 18.9 << false;
    QTest::newRow("one long line") << "MUAYENE VE TEDAVİ BEDELİ" << false << 18.9 << true;
    QTest::newRow("wrapped, two lines of room") << "GÖĞÜS HASTALIKLARI POLİKLİNİĞİ AYAKTAN MUAYENE VE KONTROL" << true << 34.0
                                                << true;
    QTest::newRow("wrapped, fits in two") << "GÖĞÜS HASTALIKLARI" << true << 34.0 << false;
  }
  // Prepares a single memo 120 wide, then measures its text independently with Qt at the scale the
  // report chose.
  void textShrinksToItsBox()
  {
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(double, height);
    QFETCH(bool, shrunk);
    TKorReport r;
    TKorReportPage p;
    TKorReportObject m = KorMemo(QStringLiteral("MemoAd"), text, 0, 120, height);
    m.WordWrap = wrap;
    p.Bands.push_back(KorBand(TKorBandKind::Title, QStringLiteral("Baslik"), 40, {m}));
    // A title band needs no data set, so the report can be prepared without adding one.
    r.Design.Pages.push_back(p);
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));
    const TKorReportItem& it = r.Prepared().Pages.at(0).Items.at(0);
    // A scale of 1 means the text fitted at its full size; anything below means it was shrunk.
    QCOMPARE(it.FontScale < 1, shrunk);
    // These texts have to fit without going below half the font size.
    QVERIFY(it.FontScale >= 0.5);
    // At its scale the text stays within the box: on the page, and in the PDF whole.
    QFont f(TKorReport::FontFamily(m.Font.Name));
    f.setPointSizeF(m.Font.Size * it.FontScale);
    // An image of one pixel serves as the measuring device: 3780 dots per metre is 96 dots per
    // inch, so the result does not depend on the screen of the machine running the test.
    QImage dev(1, 1, QImage::Format_RGB32);
    dev.setDotsPerMeterX(3780);
    dev.setDotsPerMeterY(3780);
    const QFontMetricsF fm(f, &dev);
    // The text gets the box width less 4, that is 116. The height of 1e6 is in effect unlimited,
    // so that the lines which would not fit are counted too.
    const QRectF need = fm.boundingRect(QRectF(0, 0, 120 - 4, 1e6), wrap ? int(Qt::TextWordWrap) : 0, text);
    QVERIFY2(need.width() <= 116.5, qPrintable(QString::number(need.width())));
    // The limit is the box height less 2, but at least one line, since a single line at its scale
    // may be a little taller than that. The half unit allows for rounding in the metrics.
    QVERIFY2(need.height() <= qMax(height - 2, fm.height()) + 0.5, qPrintable(QString::number(need.height())));
    QTemporaryDir dir;
    const QString pdf = PdfText(r, dir.filePath(QStringLiteral("kutu.pdf")));
    // Wrapping adds line breaks to the PDF text, so both sides are reduced to single blanks before
    // they are compared. Equality shows that no word was cut off.
    QVERIFY2(pdf.simplified() == text.simplified(), qPrintable(pdf));
  }

  // Three rows, short, long and short, each with a memo that grows and a rotated neighbour that
  // follows, show how stretching passes from the text to the band and on to the objects beside it.
  void stretchShadingAndRotation()
  {
    TKorReportUserDataSet u(QStringLiteral("Satir"));
    int at = 0;
    const QStringList texts = {QStringLiteral("kısa"), QStringLiteral("uzun metin ").repeated(20), QStringLiteral("üç")};
    // The callbacks hold at and texts by reference, so both locals have to live as long as the
    // report reads its rows.
    u.OnFirst = [&] { at = 0; };
    u.OnNext = [&] { ++at; };
    u.OnCheckEOF = [&] { return at >= texts.size(); };
    u.OnGetValue = [&](const QString& f, QVariant& v) {
      if (f.compare(QLatin1String("METIN"), Qt::CaseInsensitive) != 0)
        return false;
      v = texts.value(at);
      return true;
    };
    TKorReport r;
    TKorReportPage p;
    TKorReportObject m = KorMemo(QStringLiteral("M"), QStringLiteral("[Satir.\"METIN\"] <b>x</b>"), 0, 150);
    // Actual makes the memo as tall as its own text needs, whereas MaxHeight below makes its
    // neighbour as tall as the band has become. The second can be settled only after the first.
    m.Stretch = TKorStretch::Actual;
    TKorReportObject side = KorMemo(QStringLiteral("S"), QStringLiteral("[Line]"), 160, 40);
    side.Stretch = TKorStretch::MaxHeight;
    side.Rotation = 90;
    TKorReportBand b = KorBand(TKorBandKind::MasterData, QStringLiteral("D"), 18.89765, {m, side});
    b.DataSet = QStringLiteral("Satir");
    // The band has to be allowed to stretch too, so that the grown memo can push its height up.
    b.Stretch = true;
    b.AlternateFill = QColor(220, 220, 220);
    p.Bands.push_back(b);
    r.Design.Pages.push_back(p);
    r.AddDataSet(&u);
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));
    const auto& items = r.Prepared().Pages.at(0).Items;
    // Three rows of two objects: even indexes are the text memo and odd ones the line number, so
    // items[2] and items[3] belong to the long second row.
    QCOMPARE(int(items.size()), 6);
    QCOMPARE(items[0].H, 18.89765);      // a short text keeps its height
    QVERIFY(items[2].H > 3 * 18.89765);  // a long one grows
    QCOMPARE(items[3].H, items[2].H);    // its neighbour follows the band
    QVERIFY(items[3].Y - items[2].Y == 0);
    // Shading starts with the second row; an invalid colour stands for no fill.
    QVERIFY(!items[0].BandFill.isValid());
    QCOMPARE(items[2].BandFill, QColor(220, 220, 220));  // every second row shaded
    // Line counts the rows from 1, so the third row shows 3.
    QCOMPARE(items[5].Text, QStringLiteral("3"));
    QCOMPARE(items[1].Text, QStringLiteral("1"));
    QVERIFY(items[2].Text.endsWith(QStringLiteral("<b>x</b>")));  // without tags the text is as typed
    // A rotated object paints inside its own box.
    const QImage img = r.PageImage(0, 96);
    QVERIFY(!img.isNull());
  }

  void exportsReadBack()
  {
    TFixtureData data;
    TKorReport r;
    r.Design = ListDesign();
    r.AddDataSet(&data.rds);
    QVERIFY(r.PrepareReport());
    QTemporaryDir dir;
    // The %1 in the file name is replaced by the page number, which starts at 1, so a report of
    // several pages gives one file for each.
    QVERIFY(r.ExportImages(dir.filePath(QStringLiteral("s%1.png")), "PNG", 96));
    const QImage png(dir.filePath(QStringLiteral("s1.png")));
    // 210 by 297 mm at 96 dots per inch is 793.7 by 1122.5, which gives 794 by 1123 whole dots.
    QCOMPARE(png.size(), QSize(794, 1123));  // A4 at 96 dots per inch
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("s%1.png").arg(r.Prepared().Count()))));
    QVERIFY(r.ExportImages(dir.filePath(QStringLiteral("s%1.jpg")), "JPEG", 50));
    // 210 mm at 50 dots per inch is 413.4, and the picture comes out 414 wide.
    QCOMPARE(QImage(dir.filePath(QStringLiteral("s1.jpg"))).width(), 414);

    QVERIFY(r.ExportSvg(dir.filePath(QStringLiteral("s%1.svg"))));
    QFile svg(dir.filePath(QStringLiteral("s1.svg")));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    // Finding the heading in the file shows that the SVG keeps text as text and does not turn it
    // into outlines.
    QVERIFY(svg.readAll().contains("LISTE BASLIGI"));

    QVERIFY(r.ExportHtml(dir.filePath(QStringLiteral("r.html"))));
    QFile html(dir.filePath(QStringLiteral("r.html")));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString h = QString::fromUtf8(html.readAll());
    // The angle brackets on both sides show that the whole line sits in one element and is not
    // split at its fields.
    QVERIFY(h.contains(QStringLiteral(">Grup toplami A: 325 (25 satir)<")));

    // CSV carries the data rows alone, without group lines, totals or page footers, so 60 lines
    // are expected for 60 rows.
    QVERIFY(r.ExportCsv(dir.filePath(QStringLiteral("r.csv"))));
    QFile csv(dir.filePath(QStringLiteral("r.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csv.readAll();
    QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF"));  // UTF-8 byte-order mark
    // Skips the three bytes of the mark, then splits at CR LF, the line end used in this file.
    const QStringList lines = QString::fromUtf8(csvBytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 60);  // the title spans both columns, so no header row
    QCOMPARE(lines[0], QStringLiteral("Kayit1;1"));

    // The text reads as the paper without its pages: the heading once, the group lines and
    // totals among the rows, the grand total at the end; no page numbers or page sums.
    QVERIFY(r.ExportText(dir.filePath(QStringLiteral("r.txt"))));
    QFile txt(dir.filePath(QStringLiteral("r.txt")));
    QVERIFY(txt.open(QIODevice::ReadOnly));
    const QString metin = QString::fromUtf8(txt.readAll());
    // Pins the start to the letter: heading, group line and first row follow one another without
    // blank lines, and the columns are kept apart by spaces.
    QVERIFY2(metin.startsWith(QStringLiteral("LISTE BASLIGI\nGrup: A\nKayit1   1\n")), qPrintable(metin));
    QCOMPARE(metin.count(QStringLiteral("LISTE BASLIGI")), 1);
    QVERIFY2(metin.contains(QStringLiteral("\nGrup toplami A: 325 (25 satir)\nGrup: B\n")), qPrintable(metin));
    QVERIFY2(metin.contains(QRegularExpression(QStringLiteral("\nGenel toplam: \\S+\n$"))), qPrintable(metin));
    QVERIFY2(!metin.contains(QStringLiteral("Sayfa")) && !metin.contains(QStringLiteral("Nakli")), qPrintable(metin));
    // MultilineOption lets ^ and $ match at each line, so the rows are counted one per line and
    // the group lines are left out.
    QCOMPARE(metin.count(QRegularExpression(QStringLiteral("^Kayit\\d+ +\\d+$"), QRegularExpression::MultilineOption)), 60);

    QVERIFY(r.ExportXlsx(dir.filePath(QStringLiteral("r.xlsx"))));
    // An xlsx file is a zip archive; unzip -p prints one member of it. Texts lie in the shared
    // strings, while the sheet refers to them and holds the numbers itself.
    const QString shared = Run(QStringLiteral("unzip"), {QStringLiteral("-p"), dir.filePath(QStringLiteral("r.xlsx")), QStringLiteral("xl/sharedStrings.xml")});
    const QString sheet = Run(QStringLiteral("unzip"), {QStringLiteral("-p"), dir.filePath(QStringLiteral("r.xlsx")), QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(shared.contains(QStringLiteral("<t>Kayit60</t>")));
    // The last row is 60, so the sheet has neither a caption row nor the totals here, just like
    // the CSV.
    QVERIFY(sheet.contains(QStringLiteral("r=\"B60\"")));
    QVERIFY(!sheet.contains(QStringLiteral("r=\"A61\"")));
  }

  // What a spreadsheet gets: the captions over the columns as the first row, numbers and
  // dates as such with their formats, texts (a separator, a bare carriage return, Turkish
  // letters) as texts. Read back by readers that are not the writers.
  // The number formats of the built-in designs in a spreadsheet's letters: the sheet shows
  // what the report prints ("1" for ",0.##" of one, not "1." or ",1").
  void xlsxNumberFormats_data()
  {
    QTest::addColumn<QString>("format");
    // The value is part of the input because the sheet format can depend on it: with ",0.##" a 1
    // needs no decimals, 0.5 needs one, and 2.257, rounded to 2,26, needs two.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("amount") << ",0.00" << 1234.5 << "1.234,50"
                            << "#,##0.00";
    QTest::newRow("whole amount") << ",0" << 12500.0 << "12.500"
                                  << "#,##0";
    QTest::newRow("quantity one") << ",0.##" << 1.0 << "1"
                                  << "#,##0";
    QTest::newRow("quantity half") << ",0.##" << 0.5 << "0,5"
                                   << "#,##0.0";
    QTest::newRow("quantity rounded") << ",0.##" << 2.257 << "2,26"
                                      << "#,##0.00";
    // The plus and minus signs written in the format are literal characters and are quoted for the
    // sheet. The three signed rows share one sheet format, as their sections have fixed decimals
    // and do not vary with the value.
    QTest::newRow("signed plus") << "+,0.00;-0.00;0" << 1.25 << "+1,25"
                                 << "\"+\"#,##0.00;\"-\"0.00;0";
    QTest::newRow("signed minus") << "+,0.00;-0.00;0" << -1.25 << "-1,25"
                                  << "\"+\"#,##0.00;\"-\"0.00;0";
    QTest::newRow("signed zero") << "+,0.00;-0.00;0" << 0.0 << "0"
                                 << "\"+\"#,##0.00;\"-\"0.00;0";
    QTest::newRow("plain decimals") << "0.000" << 3.5 << "3,500"
                                    << "0.000";
    // With an empty second section a negative number falls back on the first one with a minus in
    // front, giving -2,00; the third section is the literal "-" for zero.
    QTest::newRow("empty negative section") << ",0.00;;-" << -2.0 << "-2,00"
                                            << "#,##0.00;-#,##0.00;\"-\"";
  }
  void xlsxNumberFormats()
  {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, printed);
    QFETCH(QString, sheet);
    // The printed text has a decimal comma and dots between thousands, while the sheet format
    // checked next uses the spreadsheet's own letters, with the two the other way round.
    QCOMPARE(KorFormatFloat(format, value), printed);
    QCOMPARE(QString::fromUtf8(KorXlsxNumberFormat(format, value)), sheet);
  }

  void exportsForSpreadsheets()
  {
    TKorDataSet ds;
    ds.AddFieldDef(QStringLiteral("ADI"), TFieldType::ftString, 40);
    ds.AddFieldDef(QStringLiteral("TUTAR"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("TRH"), TFieldType::ftDateTime);
    ds.Open();
    // The second row is the awkward one: its text holds the CSV separator and a bare carriage
    // return, its amount is negative, and its date has a time of day.
    const QList<std::tuple<QString, double, QDateTime>> rows = {
        {QStringLiteral("Çağrı Işık"), 1234.5, QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
        {QStringLiteral("a;b\rc"), -0.25, QDateTime(QDate(2026, 12, 2), QTime(9, 30))}};
    for (const auto& [adi, tutar, trh] : rows) {
      ds.Append();
      ds[QStringLiteral("ADI")] = adi;
      ds[QStringLiteral("TUTAR")] = tutar;
      ds[QStringLiteral("TRH")] = trh;
      ds.Post();
    }
    TKorReportDBDataSet rds(QStringLiteral("Veri"), &ds);
    TKorReport r;
    TKorReportPage p;
    // The title, 500 wide, lies across several columns and is not taken as a caption. The three
    // memos at 25 each lie over a single column: 0 to 180 over 0 to 200, 230 to 310 over 220 to
    // 320, and 330 to 430 over 330 to 450.
    p.Bands.push_back(KorBand(TKorBandKind::PageHeader, QStringLiteral("PageHeader1"), 50,
                              {KorMemo(QStringLiteral("MemoBaslik"), QStringLiteral("GÜNLÜK KASA"), 0, 500),
                               KorMemo(QStringLiteral("MemoB1"), QStringLiteral("Hasta Adı"), 0, 180, 18, 25),
                               KorMemo(QStringLiteral("MemoB2"), QStringLiteral("Tutar"), 230, 80, 18, 25),
                               KorMemo(QStringLiteral("MemoB3"), QStringLiteral("Tarih"), 330, 100, 18, 25)}));
    TKorReportBand md = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 20,
                                {KorMemo(QStringLiteral("MemoAdi"), QStringLiteral("[Veri.\"ADI\"]"), 0, 200),
                                 KorMemo(QStringLiteral("MemoTutar"), QStringLiteral("[Veri.\"TUTAR\"]"), 220, 100),
                                 KorMemo(QStringLiteral("MemoTrh"), QStringLiteral("[Veri.\"TRH\"]"), 330, 120),
                                 KorMemo(QStringLiteral("MemoNot"), QStringLiteral("Top: [Veri.\"TUTAR\"]"), 460, 100)});
    // The prefix n: marks a number format and d: a date format; the rest is the pattern itself.
    md.Objects[1].DisplayFormat = QStringLiteral("n:,0.00");
    md.Objects[2].DisplayFormat = QStringLiteral("d:dd.mm.yyyy hh:nn");
    md.Objects[3].DisplayFormat = QStringLiteral("n:,0.00");  // a number inside a text stays a text
    md.DataSet = QStringLiteral("Veri");
    p.Bands.push_back(md);
    r.Design.Pages.push_back(p);
    r.AddDataSet(&rds);
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));
    // The fourth caption is empty because nothing but the title lies over that column. The place
    // is kept, so captions and columns stay aligned.
    QCOMPARE(r.Prepared().HeaderRow, QStringList({QStringLiteral("Hasta Adı"), QStringLiteral("Tutar"), QStringLiteral("Tarih"), QString()}));

    QTemporaryDir dir;
    const QString csvFile = dir.filePath(QStringLiteral("r.csv"));
    QVERIFY(r.ExportCsv(csvFile));
    // Python reads the file with its own csv module and hands the rows back as JSON, whose escapes
    // carry Turkish letters whatever encoding the console uses. Opening with newline='' keeps the
    // carriage return inside the field, and utf-8-sig drops the byte-order mark.
    const QString csv = Run(QStringLiteral("python3"),
                            {QStringLiteral("-c"),
                             QStringLiteral("import csv,sys,json\n"
                                            "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                            "  print(json.dumps(list(csv.reader(f, delimiter=';'))))"),
                             csvFile});
    // If python3 gave no output, this is an empty array and the row count below fails.
    const QJsonArray csvRows = QJsonDocument::fromJson(csv.toUtf8()).array();
    QCOMPARE(csvRows.size(), 3);
    QCOMPARE(csvRows[0].toArray().first().toString(), QStringLiteral("Hasta Adı"));
    QCOMPARE(csvRows[1].toArray().first().toString(), QStringLiteral("Çağrı Işık"));
    // CSV takes the amount as printed, with its format applied, unlike the sheet below, which
    // stores the bare number.
    QCOMPARE(csvRows[1].toArray()[1].toString(), QStringLiteral("1.234,50"));
    // Both special characters come back inside one field, which requires the writer to quote it.
    QCOMPARE(csvRows[2].toArray().first().toString(), QStringLiteral("a;b\rc"));
    QCOMPARE(csvRows[2].toArray().size(), 4);

    const QString xlsxFile = dir.filePath(QStringLiteral("r.xlsx"));
    QVERIFY(r.ExportXlsx(xlsxFile));
    // Each cell as "ref type value format", read with the zip and XML readers of the language
    // (a carriage return stands in the sheet as "_x000D_", as spreadsheets read it).
    const QString cells = Run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import zipfile,sys,json,xml.etree.ElementTree as E\n"
                        "n='{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
                        "z=zipfile.ZipFile(sys.argv[1])\n"
                        "import re\n"
                        "un=lambda t: re.sub('_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), t)\n"
                        "ss=[un(''.join(t.text or '' for t in si.iter(n+'t'))) for si in E.fromstring(z.read('xl/sharedStrings.xml')).iter(n+'si')]\n"
                        "st=E.fromstring(z.read('xl/styles.xml'))\n"
                        "fm={x.get('numFmtId'):x.get('formatCode') for x in st.iter(n+'numFmt')}\n"
                        "xf=[x.get('numFmtId') for x in st.find(n+'cellXfs')]\n"
                        "out={}\n"
                        "for c in E.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(n+'c'):\n"
                        "  v=c.find(n+'v').text\n"
                        "  t=c.get('t','n')\n"
                        "  out[c.get('r')]=[t, ss[int(v)] if t=='s' else v, fm.get(xf[int(c.get('s','0'))],'')]\n"
                        "print(json.dumps(out))"),
         xlsxFile});
    const QJsonObject x = QJsonDocument::fromJson(cells.toUtf8()).object();
    // Joins type, value and format with a bar, as in "n|1234.5|#,##0.00". A cell that is not in
    // the sheet gives an empty string. Type s is a shared text, n a number.
    const auto cell = [&](const char* ref) {
      QStringList l;
      for (const QJsonValue& v : x.value(QLatin1String(ref)).toArray())
        l << v.toString();
      return l.join(QLatin1Char('|'));
    };
    QCOMPARE(cell("A1"), QStringLiteral("s|Hasta Adı|"));
    QCOMPARE(cell("B1"), QStringLiteral("s|Tutar|"));
    QCOMPARE(cell("A2"), QStringLiteral("s|Çağrı Işık|"));
    // The value is stored unformatted and the look comes from the cell's style, so a spreadsheet
    // can calculate with it.
    QCOMPARE(cell("B2"), QStringLiteral("n|1234.5|#,##0.00"));
    QCOMPARE(cell("B3"), QStringLiteral("n|-0.25|#,##0.00"));
    QCOMPARE(cell("C2").section(QLatin1Char('|'), 0, 0), QStringLiteral("n"));  // a date is a serial day number
    QCOMPARE(cell("C2").section(QLatin1Char('|'), 1, 1).toDouble(), 46357.0);   // 1 December 2026
    // The time is the fraction of a day: 9:30 is 9.5 / 24, added to the next day's number.
    QCOMPARE(cell("C3").section(QLatin1Char('|'), 1, 1).toDouble(), 46358.0 + 9.5 / 24);
    // The report's nn for minutes becomes mm, as spreadsheets write minutes after hours.
    QCOMPARE(cell("C3").section(QLatin1Char('|'), 2, 2), QStringLiteral("dd.mm.yyyy hh:mm"));
    QCOMPARE(cell("D2"), QStringLiteral("s|Top: 1.234,50|"));
    QCOMPARE(cell("A3"), QStringLiteral("s|a;b\rc|"));
  }

  // Patients with their services grouped by department: the groups of a detail band start
  // again for every patient, their sums count that patient's rows, and what lies below a
  // grown note moves down with it.
  void detailGroupsAndShiftedObjects()
  {
    const QList<QVariantHash> patients = {
        {{QStringLiteral("ADI"), QStringLiteral("Ayse")}, {QStringLiteral("NOT"), QStringLiteral("uzun not satiri ").repeated(30)}},
        {{QStringLiteral("ADI"), QStringLiteral("Mehmet")}, {QStringLiteral("NOT"), QStringLiteral("kisa")}}};
    // Goz is the last department of the first patient and the first of the second. If the groups
    // ran on across patients, these rows would form one group of 5 + 7 + 8 = 20 and not two of 5
    // and 15.
    const QList<QList<std::pair<const char*, int>>> services = {{{"Dahiliye", 10}, {"Dahiliye", 20}, {"Goz", 5}},
                                                                {{"Goz", 7}, {"Goz", 8}, {"KBB", 1}}};
    TRows master(QStringLiteral("Hasta"), [&] { return patients; });
    // Runs when the detail is started and reads the master's position at that moment, so the
    // detail must be started anew for each patient. value() gives an empty list for a position
    // past the end.
    TRows detail(QStringLiteral("Hizmet"), [&] {
      QList<QVariantHash> rows;
      for (const auto& [dept, amount] : services.value(master.at))
        rows.push_back({{QStringLiteral("BOLUM"), QString::fromLatin1(dept)}, {QStringLiteral("TUTAR"), double(amount)}});
      return rows;
    });
    TKorReport r;
    r.Design.Name = QStringLiteral("Hasta Hizmetleri");
    TKorReportPage p;
    TKorReportObject note = KorMemo(QStringLiteral("MemoNot"), QStringLiteral("[Hasta.\"NOT\"]"), 0, 300, 18.89765, 20);
    note.Stretch = TKorStretch::Actual;
    // Inside the band of 60 the note lies at 20, MemoAlt below it at 40, and MemoYan beside it at
    // the same height but further right. Growth of the note has to move the first and leave the
    // second alone.
    TKorReportBand md = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 60,
                                {KorMemo(QStringLiteral("MemoAdi"), QStringLiteral("Hasta: [Hasta.\"ADI\"]"), 0, 300), note,
                                 KorMemo(QStringLiteral("MemoAlt"), QStringLiteral("ALTSATIR [Hasta.\"ADI\"]"), 0, 300, 18.89765, 40),
                                 KorMemo(QStringLiteral("MemoYan"), QStringLiteral("YAN"), 400, 100, 18.89765, 20)});
    md.DataSet = QStringLiteral("Hasta");
    md.Stretch = true;
    TKorReportBand gh = KorBand(TKorBandKind::GroupHeader, QStringLiteral("GroupHeader1"), 20,
                                {KorMemo(QStringLiteral("MemoBolum"), QStringLiteral("Bolum: [Hizmet.\"BOLUM\"]"), 20, 300)});
    gh.Condition = QStringLiteral("[Hizmet.\"BOLUM\"]");
    TKorReportBand dd = KorBand(TKorBandKind::DetailData, QStringLiteral("DetailData1"), 20,
                                {KorMemo(QStringLiteral("MemoTutar"), QStringLiteral("Hizmet [Hizmet.\"TUTAR\"]"), 40, 200)});
    dd.DataSet = QStringLiteral("Hizmet");
    TKorReportBand gf = KorBand(TKorBandKind::GroupFooter, QStringLiteral("GroupFooter1"), 20,
                                {KorMemo(QStringLiteral("MemoBolumTop"),
                                         QStringLiteral("Bolum toplami [Hizmet.\"BOLUM\"] [Hasta.\"ADI\"]: [SUM(Hizmet.\"TUTAR\")]"), 20, 400)});
    // The group header and footer stand around the detail band and after the master band, which
    // ties the groups to the detail rows and not to the patients.
    p.Bands = {md, gh, dd, gf};
    r.Design.Pages.push_back(p);
    r.AddDataSet(&master.ds);
    r.AddDataSet(&detail.ds);
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));

    QTemporaryDir dir;
    const QString text = PdfText(r, dir.filePath(QStringLiteral("hizmet.pdf")));
    // The footer prints the patient's name too, so "Goz Ayse: 5" also shows that the last group is
    // closed while the master still stands on that patient.
    const QStringList order = {QStringLiteral("Hasta: Ayse"), QStringLiteral("ALTSATIR Ayse"), QStringLiteral("Bolum: Dahiliye"),
                               QStringLiteral("Hizmet 10"), QStringLiteral("Hizmet 20"), QStringLiteral("Bolum toplami Dahiliye Ayse: 30"),
                               QStringLiteral("Bolum: Goz"), QStringLiteral("Hizmet 5"), QStringLiteral("Bolum toplami Goz Ayse: 5"),
                               QStringLiteral("Hasta: Mehmet"), QStringLiteral("ALTSATIR Mehmet"), QStringLiteral("Bolum: Goz"),
                               QStringLiteral("Hizmet 7"), QStringLiteral("Hizmet 8"), QStringLiteral("Bolum toplami Goz Mehmet: 15"),
                               QStringLiteral("Bolum: KBB"), QStringLiteral("Hizmet 1"), QStringLiteral("Bolum toplami KBB Mehmet: 1")};
    // Each search starts behind the previous hit, so the lines must occur in exactly this order;
    // Bolum: Goz is found twice, once per patient.
    qsizetype at = 0;
    for (const QString& line : order) {
      const qsizetype found = text.indexOf(line, at);
      QVERIFY2(found >= 0, qPrintable(line + QStringLiteral("\n") + text));
      at = found + line.size();
    }
    // The grown note ends above the line below it; the object beside it stays where it was.
    const auto& items = r.Prepared().Pages.at(0).Items;
    // Returns a copy of the first item with that name, here the one of the first patient. The name
    // must exist, because the result of find_if is dereferenced without a check.
    auto find = [&](const QString& name) {
      return *std::find_if(items.begin(), items.end(), [&](const TKorReportItem& it) { return it.Source->Name == name; });
    };
    const TKorReportItem& grown = find(QStringLiteral("MemoNot"));
    QVERIFY(grown.H > 5 * 18.89765);
    // The distance planned in the design is kept: the note ended at 20 + 18.89765 and the next
    // line began at 40, so about 1.1 remains between them after the note has grown.
    QCOMPARE(find(QStringLiteral("MemoAlt")).Y, grown.Y + grown.H + (40 - 20 - 18.89765));
    QCOMPARE(find(QStringLiteral("MemoYan")).Y, grown.Y);
    const qsizetype lastNote = text.lastIndexOf(QStringLiteral("uzun not"));
    QVERIFY(lastNote < text.indexOf(QStringLiteral("ALTSATIR Ayse")));
  }

  void richTextObject_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 D\\'fczg\\'fcn {\\b kal\\u305?n} metin\\par}");
    QTest::newRow("own rtf") << rtf << QStringLiteral("Düzgün kalın metin");
    QTest::newRow("field holding rtf") << QStringLiteral("[Rapor.\"DETAY\"]") << QStringLiteral("Işık ölçümü normal");
    QTest::newRow("empty field") << QStringLiteral("[Rapor.\"BOS\"]") << QString();
  }
  // RTF may stand in the object itself or arrive from a field, and the object has to print its
  // plain wording in both cases, without control words.
  void richTextObject()
  {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The field delivers the RTF as raw bytes, the way a binary column would, not as a QString.
    TRows rows(QStringLiteral("Rapor"), [] {
      return QList<QVariantHash>{{{QStringLiteral("DETAY"), QByteArray("{\\rtf1\\ansi\\ansicpg1254 I\\'fe\\'fdk {\\i \\'f6l\\'e7\\'fcm\\'fc} normal\\par}")},
                                  {QStringLiteral("BOS"), QVariant()}}};
    });
    TKorReportObject o = KorMemo(QStringLiteral("Rich1"), text, 0, 400, 18.89765);
    o.Kind = TKorObjectKind::RichText;
    o.Stretch = TKorStretch::Actual;
    TKorReportBand md = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 20, {o});
    md.DataSet = QStringLiteral("Rapor");
    md.Stretch = true;
    TKorReport r;
    r.Design.Pages.emplace_back();
    r.Design.Pages[0].Bands.push_back(md);
    // The object kind goes through the XML like any other.
    const QString xml = KorReportToXml(r.Design);
    QVERIFY(xml.contains(QStringLiteral("<richtext name=\"Rich1\"")));
    TKorReportDesign back;
    QVERIFY(KorReportFromXml(xml, back));
    QVERIFY(back == r.Design);
    r.AddDataSet(&rows.ds);
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));
    QTemporaryDir dir;
    const QString pdf = PdfText(r, dir.filePath(QStringLiteral("rich.pdf"))).simplified();
    // Every string contains the empty string, so the empty field needs a check of its own that
    // nothing was printed.
    if (expected.isEmpty())
      QVERIFY2(pdf.isEmpty(), qPrintable(pdf));
    else
      QVERIFY2(pdf.contains(expected), qPrintable(pdf));
  }

  // RTF is measured in a different form from what is typed, so its height has to be found
  // separately; the memo planned directly below at 20 shows whether the band used that height.
  void longRichTextStretchesItsBand()
  {
    TKorReportObject o = KorMemo(QStringLiteral("Rich1"), QStringLiteral("{\\rtf1\\ansi ") + QStringLiteral("uzun metin ").repeated(80) + QStringLiteral("\\par}"), 0, 200);
    o.Kind = TKorObjectKind::RichText;
    o.Stretch = TKorStretch::Actual;
    TKorReportBand t = KorBand(TKorBandKind::Title, QStringLiteral("Title1"), 20, {o, KorMemo(QStringLiteral("Alt"), QStringLiteral("ALT"), 0, 100, 18.89765, 20)});
    t.Stretch = true;
    TKorReport r;
    r.Design.Pages.emplace_back();
    r.Design.Pages[0].Bands.push_back(t);
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));
    const auto& items = r.Prepared().Pages.at(0).Items;
    QVERIFY(items[0].H > 4 * 18.89765);
    QVERIFY(items[1].Y >= items[0].Y + items[0].H);
    // Painted, the text leaves ink inside its box.
    const QImage img = r.PageImage(0, 96);
    // Counts dark pixels inside the object's box. At 96 dots per inch an item's coordinates can be
    // used directly as pixel positions. The loop adds 1 for each pixel with a grey value under
    // 128, and more than 200 mean that text was really painted.
    int dark = 0;
    for (int y = int(items[0].Y); y < int(items[0].Y + items[0].H); ++y)
      for (int x = int(items[0].X); x < int(items[0].X + items[0].W); ++x)
        dark += qGray(img.pixel(x, y)) < 128;
    QVERIFY(dark > 200);
  }

  void barcodeAndCheckBox()
  {
    TKorReport r;
    TKorReportPage p;
    TKorReportObject bc = KorMemo(QStringLiteral("B"), QStringLiteral("[Kod]"), 0, 200, 60);
    bc.Kind = TKorObjectKind::Barcode;
    // A check box's text is itself an expression, written without brackets; it is ticked when the
    // result is true.
    TKorReportObject cb = KorMemo(QStringLiteral("C"), QStringLiteral("Kod = 'ABC123'"), 210, 15, 15);
    cb.Kind = TKorObjectKind::CheckBox;
    p.Bands.push_back(KorBand(TKorBandKind::Title, QStringLiteral("T"), 80, {bc, cb}));
    r.Design.Pages.push_back(p);
    // Variables have to be set before PrepareReport, which evaluates both the barcode's text and
    // the check box's condition.
    r.Variables.insert(QStringLiteral("Kod"), QStringLiteral("ABC123"));
    QVERIFY2(r.PrepareReport(), qPrintable(r.ErrorText()));
    const auto& items = r.Prepared().Pages.at(0).Items;
    // Picture is tested before it is used, so a barcode without a drawn symbol fails the check and
    // does not crash the test.
    QVERIFY(items[0].Picture && items[0].Picture->width() > 50);
    QVERIFY(items[1].Checked);
  }

  // A sample label's text from a device may hold Turkish letters: the linear symbols carry
  // them folded, a QR code as written, the line under folded bars keeps them as text. Read
  // back from the PDF as a reader and a scanner see it: the bars a lossless one-bit picture
  // (no JPEG), scanned from the page rasterised. An EAN-13 of letters is refused in Turkish.
  void barcodesWithTurkishLetters_data()
  {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    // What the scanner must return: for the linear codes the text with its Turkish letters folded
    // to plain ones, for QR the text unchanged.
    QTest::addColumn<QString>("read");
    // When not empty, PrepareReport has to fail with a message containing this text, and nothing
    // is exported.
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("line");  // written as text under the bars; empty: none
    QTest::newRow("code128") << "code128"
                             << "ŞİŞLİ-Ğ1 ığüşöç"
                             << "SISLI-G1 igusoc"
                             << ""
                             << "ŞİŞLİ-Ğ1 ığüşöç";
    QTest::newRow("code39") << "code39"
                            << "ÇAĞRI 12"
                            << "CAGRI 12"
                            << ""
                            << "ÇAĞRI 12";
    QTest::newRow("code128 latin") << "code128"
                                   << "TB2026121600017AZ"
                                   << "TB2026121600017AZ"
                                   << ""
                                   << "";
    QTest::newRow("qr") << "qr"
                        << "Ayşe Işık"
                        << "Ayşe Işık"
                        << ""
                        << "";
    QTest::newRow("ean13") << "ean13"
                           << "ABC"
                           << ""
                           << "Barkod oluşturulamadı: EAN-13 barkodu yalnızca rakam taşır (\"ABC\")."
                           << "";
  }
  void barcodesWithTurkishLetters()
  {
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, read);
    QFETCH(QString, error);
    QFETCH(QString, line);
    TKorReport r;
    TKorReportPage p;
    TKorReportObject bc = KorMemo(QStringLiteral("B"), QStringLiteral("[Kod]"), 20, 500, 120, 20);
    bc.Kind = TKorObjectKind::Barcode;
    bc.BarcodeType = type;
    p.Bands.push_back(KorBand(TKorBandKind::Title, QStringLiteral("T"), 160, {bc}));
    r.Design.Pages.push_back(p);
    r.Variables.insert(QStringLiteral("Kod"), text);
    const bool ok = r.PrepareReport();
    // Checks both directions: a good text must be accepted, and a bad one must be refused rather
    // than printed without its symbol.
    QVERIFY2(ok == error.isEmpty(), qPrintable(r.ErrorText()));
    if (!ok) {
      QVERIFY2(r.ErrorText().contains(error), qPrintable(r.ErrorText()));
      return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
    QVERIFY2(r.ExportPdf(pdf), qPrintable(r.ErrorText()));
    const QString resimler = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY2(resimler.count(QLatin1Char('\n')) == 3, qPrintable(resimler));  // two heading lines and the symbol
    // One grey component at one bit, with the encoding "image" where a JPEG would be listed as
    // "jpeg", so the edges of the bars stay sharp.
    QVERIFY2(resimler.contains(QRegularExpression(QStringLiteral(" image +\\d+ +\\d+ +gray +1 +1 +image "))), qPrintable(resimler));
    if (!line.isEmpty())
      QVERIFY2(Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(line), qPrintable(line));
    // The name has no extension because pdftoppm adds .png itself; the option -singlefile keeps it
    // from adding a page number.
    const QString png = dir.filePath(QStringLiteral("b"));
    // At 300 dots per inch the narrow bars are wide enough in the picture to be told apart. The
    // program's text output is of no interest, only the file it writes.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-singlefile"), pdf, png});
    // The option --raw leaves out the symbol type that zbarimg otherwise puts before the data.
    const QString okunan = Run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + QStringLiteral(".png")});
    QCOMPARE(okunan.trimmed(), read);
  }
};

// Creates the application object before the tests run, which fonts and painting depend on. The moc
// output is included after the class because a class with Q_OBJECT inside a .cpp file needs its
// generated code in the same file.
QTEST_MAIN(TestKorReport)
#include "test_korreport.moc"
