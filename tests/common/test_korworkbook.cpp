/*
 * Checks how TKorWorkbook reads .xlsx and .xls workbooks through one interface: sheet names,
 * headers, rows, size limits and the exact Turkish error messages. initTestCase runs first and
 * fills a temporary directory with files that later slots open by name; slots that need an unusual
 * file write their own. Ordinary workbooks come from libxlsxwriter, and shapes it does not produce
 * are zipped part by part from XML text. Failures are checked by passing a lambda to ErrorText and
 * comparing the text it returns.
 */
#include "ErrorText.h"
#include "KorError.h"
#include "KorWorkbook.h"

#include <QTemporaryDir>
#include <functional>
#include <malloc.h>
#include <QTest>
#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace {

using TParts = QList<QPair<QString, QByteArray>>;

// An XLSX package written part by part: for the shapes libxlsxwriter never writes (inline
// strings, cells without addresses, sheet parts with other names, no sheet at all).
void WritePackage(const QString& path, const TParts& parts)
{
  // QVERIFY and QCOMPARE return from this helper only. The test is then marked as failed, but the
  // calling slot goes on and may meet a half-written file.
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  QVERIFY(zip);
  for (const auto& [name, data] : parts) {
    // minizip takes one entry at a time: open, write, close, then the next. The central directory
    // is written by zipClose, so the file is no valid package before that.
    QCOMPARE(zipOpenNewFileInZip64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0),
             ZIP_OK);
    QCOMPARE(zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())), ZIP_OK);
    QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
  }
  QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// The package parts, written at the end of the file (moc does not read raw strings).
QByteArray RootRels();
TParts HandWrittenParts();
// A package of one sheet, "Sayfa1", in xl/worksheets/sheet1.xml.
TParts OneSheet(const QByteArray& sheetXml);

// The bytes the process holds on its heap (glibc; 0 where the allocator does not tell).
qint64 HeapInUse()
{
  // Useful as a difference between two calls, since the figure covers the whole process. Where it
  // is 0 both times, a check of the difference passes without proving anything.
  return qint64(mallinfo2().uordblks);
}

// Sets the limits for one test and puts the usual ones back after it.
struct TLimits {
  // The limits are global to the process. Resetting them in the destructor also covers a QCOMPARE
  // that fails and returns early, so later slots do not inherit them.
  explicit TLimits(const TKorWorkbookLimits& l) { KorWorkbookSetLimits(l); }
  ~TLimits() { KorWorkbookSetLimits({}); }
};

// Gives the part's entry in the package another declared size, in its local header and in
// the central directory (the sizes are 32 bits there for a small package).
void DeclareSize(const QString& path, const QByteArray& part, quint32 size)
{
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadWrite));
  QByteArray b = f.readAll();
  // ZIP stores its numbers with the lowest byte first: 1000 is 0x3E8 and is written as E8 03 00
  // 00.
  const auto put = [&b, size](qsizetype at) {
    for (int i = 0; i < 4; ++i)
      b[at + i] = char((size >> (8 * i)) & 0xff);
  };
  int found = 0;
  // In a local header the uncompressed size lies 22 bytes after the signature and the name 30
  // bytes after it. Comparing the name keeps other parts untouched.
  for (qsizetype at = b.indexOf("PK\x03\x04"); at >= 0; at = b.indexOf("PK\x03\x04", at + 4))
    if (b.mid(at + 30, part.size()) == part) {
      put(at + 22);
      ++found;
    }
  // The central directory entry has more fields before these two, so the size is at 24 and the
  // name at 46.
  for (qsizetype at = b.indexOf("PK\x01\x02"); at >= 0; at = b.indexOf("PK\x01\x02", at + 4))
    if (b.mid(at + 46, part.size()) == part) {
      put(at + 24);
      ++found;
    }
  // One hit in each place is expected. A changed layout or a wrong part name would otherwise leave
  // the package honest and the test without meaning.
  QCOMPARE(found, 2);
  // The bytes are replaced in place and the length stays the same, so writing over the old content
  // needs no truncation.
  f.seek(0);
  f.write(b);
}

}  // namespace

// The slots share m_dir, which is deleted with its files when the object goes. Files made by
// initTestCase are read by several slots, so a slot that writes its own package must use a name
// not yet taken.
class TestKorWorkbook : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString Path(const QString& name) const { return m_dir.filePath(name); }

  // What libxlsxwriter writes: shared strings (one of them rich), numbers, a gap of rows and
  // cells, and "Sayfa1" as the second sheet.
  void WriteWithLibxlsxwriter(const QString& path)
  {
    // The workbook owns the sheets and formats created from it, so nothing here is freed one by
    // one.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* notes = workbook_add_worksheet(wb, "Notlar");
    worksheet_write_string(notes, 0, 0, "Başka sayfa", nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sayfa1");
    worksheet_write_string(ws, 0, 0, "Kod", nullptr);
    worksheet_write_string(ws, 0, 1, "Açıklama", nullptr);
    worksheet_write_string(ws, 0, 3, "Not", nullptr);  // C1 left empty: a header without a name
    worksheet_write_string(ws, 1, 0, "A00", nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_rich_string_tuple plain = {nullptr, const_cast<char*>("Kolera, ")};
    lxw_rich_string_tuple strong = {bold, const_cast<char*>("tanımlanmamış")};
    // libxlsxwriter finds the end of the runs by the null pointer; without it, it would read past
    // the array.
    lxw_rich_string_tuple* runs[] = {&plain, &strong, nullptr};
    worksheet_write_rich_string(ws, 1, 1, runs, nullptr);
    // Written as a number, but expected back as the text "530010", with no decimals or exponent.
    worksheet_write_number(ws, 2, 0, 530010, nullptr);
    worksheet_write_string(ws, 2, 1, "Sayısal kod", nullptr);
    worksheet_write_string(ws, 5, 3, "yalnız not", nullptr);  // rows 4-5 missing, A6..C6 empty
    worksheet_write_number(ws, 6, 0, 12.5, nullptr);
    worksheet_write_number(ws, 6, 4, 99, nullptr);  // beyond the last header: not read
    // The file is written and the workbook freed by workbook_close, so wb and the sheets must not
    // be used after it.
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
  }

  static QList<QStringList> Rows(const TKorWorkbookSheet& sheet)
  {
    QList<QStringList> rows;
    for (int i = 0; i < sheet.RowCount(); ++i)
      rows << sheet.Row(i);
    return rows;
  }


private Q_SLOTS:
  void initTestCase()
  {
    // Without a valid directory the remaining writes would have nowhere to go, and a failure in
    // initTestCase keeps the other slots from running.
    QVERIFY(m_dir.isValid());
    WriteWithLibxlsxwriter(Path("lxw.xlsx"));
    WritePackage(Path("elle.xlsx"), HandWrittenParts());
    // The sheet list is empty, so the package needs no workbook relationships.
    WritePackage(Path("sayfasiz.xlsx"), {{"_rels/.rels", RootRels()},
                                         {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/></workbook>"}});
    // Unlike the package above, this one has a sheet, but the sheet has no rows and therefore no
    // headers.
    lxw_workbook* wb = workbook_new(QFile::encodeName(Path("bos.xlsx")).constData());
    workbook_add_worksheet(wb, "Sayfa1");
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    // The text ends after 43 characters, inside an open cell. The message for this file names that
    // column, so editing the XML means editing the message.
    WritePackage(Path("yarim.xlsx"), OneSheet("<worksheet><sheetData><row r=\"1\"><c r=\"A1\">"));
    WritePackage(Path("kirik.xlsx"), OneSheet("<worksheet><sheetData>\n<row r=\"1\"></c></sheetData></worksheet>"));
    // Plain text under an .xlsx name: the content has to decide, not the extension. The bytes are
    // flushed when the QFile goes out of scope at the end of the slot.
    QFile text(Path("metin.xlsx"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("KOD;ACIKLAMA\n");
  }

  void sharedStringsNumbersAndGaps()
  {
    const TKorWorkbook book = TKorWorkbook::Open(Path("lxw.xlsx"));
    QCOMPARE(book.SheetNames(), QStringList({"Notlar", "Sayfa1"}));
    // The name may carry a trailing $, which is dropped both for the search and from Name().
    const TKorWorkbookSheet sheet = book.Sheet("Sayfa1$");
    QCOMPARE(sheet.Name(), QString("Sayfa1"));
    // C1 has no header: its column is not read.
    QCOMPARE(sheet.Headers(), QStringList({"Kod", "Açıklama", "Not"}));
    // Rows 4 and 5 are missing from the file and produce no empty rows, so index 2 is row 6 of the
    // sheet. Cells missing under a header read as empty text, and the 99 in column E is gone.
    const QList<QStringList> expected = {
        {"A00", "Kolera, tanımlanmamış", ""},
        {"530010", "Sayısal kod", ""},
        {"", "", "yalnız not"},
        {"12.5", "", ""},
    };
    QCOMPARE(Rows(sheet), expected);
  }

  void inlineStringsAndOtherPartNames()
  {
    const TKorWorkbook book = TKorWorkbook::Open(Path("elle.xlsx"));
    QCOMPARE(book.SheetNames(), QStringList({"Kapak", "Sayfa1"}));
    // Sheet names match without regard to case: "kapak" finds Kapak, and "SAYFA1" below finds
    // Sayfa1.
    QCOMPARE(book.Sheet("kapak").Headers(), QStringList({"Kapak"}));
    const TKorWorkbookSheet sheet = book.Sheet("SAYFA1");
    QCOMPARE(sheet.Headers(), QStringList({"KOD", "ACIKLAMA"}));
    // The first row has no cell addresses and is placed by order, while in row 7 B7 stands before
    // A7 and the addresses decide. 5.3001E5 becomes 530010, 0.30000000000000004 becomes 0.3, and a
    // true boolean becomes 1. The runs of rich text are joined, and the phonetic text "okunmaz" is
    // skipped.
    const QList<QStringList> expected = {
        {"A00.1", "Zengin metin"},
        {"530010", "formül"},
        {"0.3", "1"},
    };
    QCOMPARE(Rows(sheet), expected);
  }

  void headersMatchWithoutCase_data()
  {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("column");
    QTest::newRow("as written") << "Açıklama" << 1;
    QTest::newRow("upper") << "AÇIKLAMA" << 1;
    // Dotted and dotless i count as the same letter in either case, so açiklama finds Açıklama.
    QTest::newRow("dotless written as i") << "açiklama" << 1;
    QTest::newRow("capitals") << "KOD" << 0;
    // The index counts the headers that were read, not the columns of the sheet: Not stands in
    // column D but has index 2, because C has no header.
    QTest::newRow("blanks around") << " not " << 2;
    // ColumnIndex answers -1 for an unknown header, whereas Column throws, as the messages slot
    // shows.
    QTest::newRow("missing") << "ACIKLAMA2" << -1;
  }
  void headersMatchWithoutCase()
  {
    QFETCH(QString, asked);
    QFETCH(int, column);
    // The workbook is a temporary that is gone after this line, so the sheet must hold its own
    // data.
    const TKorWorkbookSheet sheet = TKorWorkbook::Open(Path("lxw.xlsx")).Sheet("Sayfa1");
    QCOMPARE(sheet.ColumnIndex(asked), column);
  }

  void xlsBehindTheSameInterface()
  {
    // The path is joined at compile time from a macro that the build has to define as a string
    // literal.
    const TKorWorkbook book = TKorWorkbook::Open(QStringLiteral(TIBROVA_TEST_DATA_DIR "/icd_ornek.xls"));
    QCOMPARE(book.SheetNames(), QStringList({"Notlar", "Sayfa1"}));
    const TKorWorkbookSheet sheet = book.Sheet("Sayfa1$");
    QCOMPARE(sheet.Column("KOD"), 0);
    QCOMPARE(sheet.Column("ACIKLAMA"), 1);
    // A row without a code is kept as long as another cell has text, and 12.5 has an empty
    // description.
    const QList<QStringList> expected = {
        {"A00", "Kolera"},
        {"530010", "Sayısal kod"},
        {"Ç01", "Türkçe ğüşİı"},
        {"", "Kodsuz satır"},
        {"12.5", ""},
    };
    QCOMPARE(Rows(sheet), expected);
    QCOMPARE(sheet.Value(2, "Aciklama"), QString("Türkçe ğüşİı"));
  }

  // A sheet of a few kilobytes whose header row ends in the last column (XFD): the rows are
  // not padded out to it, so the sheet holds its cells and little more.
  void sparseSheetHoldsOnlyItsCells()
  {
    // XFD is column 16384. Padding 1001 rows out to it would take more than 16 million cells,
    // which is what the heap check below would notice.
    QByteArray xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                     "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Kod</t></is></c>"
                     "<c r=\"XFD1\" t=\"inlineStr\"><is><t>Not</t></is></c></row>";
    const int rows = 1000;
    // Row r holds r * 7 in column A. Row 1 is the header, so Row(0) is sheet row 2 with 14, and
    // index 999 is row 1001 with 7007.
    for (int r = 2; r <= rows + 1; ++r)
      xml += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
             QByteArray::number(r * 7) + "</v></c></row>";
    // Row 2000 follows directly after row 1001. The gap adds nothing, so it gets index 1000 and
    // the count is 1001.
    xml += "<row r=\"2000\"><c r=\"XFD2000\" t=\"inlineStr\"><is><t>son</t></is></c></row></sheetData></worksheet>";
    WritePackage(Path("seyrek.xlsx"), OneSheet(xml));
    QVERIFY2(QFileInfo(Path("seyrek.xlsx")).size() < 12 * 1024, qPrintable(QString::number(QFileInfo(Path("seyrek.xlsx")).size())));
    // Measured around a statement whose temporary workbook is already destroyed at its end, so the
    // difference shows what the sheet alone keeps.
    const qint64 before = HeapInUse();
    const TKorWorkbookSheet sheet = TKorWorkbook::Open(Path("seyrek.xlsx")).Sheet("Sayfa1");
    const qint64 held = HeapInUse() - before;
    QVERIFY2(held < 1024 * 1024, qPrintable(QString::number(held)));
    QCOMPARE(sheet.Headers(), QStringList({"Kod", "Not"}));
    QCOMPARE(sheet.RowCount(), rows + 1);
    QCOMPARE(sheet.Row(0), QStringList({"14", ""}));
    QCOMPARE(sheet.Value(rows - 1, "kod"), QString::number((rows + 1) * 7));
    QCOMPARE(sheet.Cell(rows, 1), QString("son"));
    // A cell the file does not have reads as empty text and does not fail.
    QCOMPARE(sheet.Cell(rows, 0), QString());
  }

  // A part whose declared size passes the limit is refused before a byte is inflated; one
  // that inflates far beyond the room it takes in the file (a zip bomb) is refused too.
  void partsPastTheLimitsAreNotRead()
  {
    QByteArray big = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // The varying numbers keep the compression modest, so this part passes the ratio limit and is
    // refused for its size alone. At 1.5 MB it lies above the 1 MB set below.
    for (int r = 1; big.size() < 1536 * 1024; ++r)
      big += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
             QByteArray::number(qint64(r) * 7919 % 104729) + "</v></c></row>";
    big += "</sheetData></worksheet>";
    WritePackage(Path("buyuk.xlsx"), OneSheet(big));
    {
      // The braces end the life of l, so the check after them runs under the usual limits and can
      // read the same file. Its first data row is r = 2, hence 2 * 7919 = 15838.
      TLimits l({1024 * 1024, 100, 1024 * 1024});
      QCOMPARE(ErrorText([&] { TKorWorkbook::Open(Path("buyuk.xlsx")).Sheet("Sayfa1"); }),
               QString("\"buyuk.xlsx\" çalışma kitabı okunmadı: xl/worksheets/sheet1.xml bölümü 1 MB'tan büyük."));
    }
    QCOMPARE(TKorWorkbook::Open(Path("buyuk.xlsx")).Sheet("Sayfa1").Cell(0, 0), QString("15838"));

    // 20 MB of blanks between two rows inflate from some 20 KB.
    QByteArray bomb = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    // From about 20 KB to 20 MB is roughly a thousandfold, well past the 100 named in the message.
    // The blanks are valid XML, so nothing but the ratio can refuse the part.
    bomb += QByteArray(20 * 1024 * 1024, ' ');
    bomb += "</sheetData></worksheet>";
    WritePackage(Path("bomba.xlsx"), OneSheet(bomb));
    bomb.clear();
    QCOMPARE(ErrorText([&] { TKorWorkbook::Open(Path("bomba.xlsx")).Sheet("Sayfa1"); }),
             QString("\"bomba.xlsx\" çalışma kitabı okunmadı: xl/worksheets/sheet1.xml bölümü dosyada kapladığı yerin 100 "
                     "katından fazlasına açılıyor."));
  }

  // A part that declares fewer bytes than it holds is not read past what it declares: it is
  // refused as broken.
  void aPartLyingAboutItsSizeIsBroken()
  {
    QByteArray xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // A row takes at least 39 bytes, so 200 of them come to well over the 1000 bytes declared
    // below.
    for (int r = 1; r <= 200; ++r)
      xml += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" + QByteArray::number(r) +
             "</v></c></row>";
    xml += "</sheetData></worksheet>";
    WritePackage(Path("yalanci.xlsx"), OneSheet(xml));
    // This has to follow WritePackage, because minizip records the true size when it writes the
    // entry.
    DeclareSize(Path("yalanci.xlsx"), "xl/worksheets/sheet1.xml", 1000);
    const QString told = ErrorText([&] { TKorWorkbook::Open(Path("yalanci.xlsx")).Sheet("Sayfa1"); });
    // Just the beginning is compared: the place named after it depends on where the declared size
    // cuts the XML.
    QVERIFY2(told.startsWith(QString("\"yalanci.xlsx\" çalışma kitabı okunamadı: xl/worksheets/sheet1.xml bölümü bozuk")),
             qPrintable(told));
  }

  void messages_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    // The message gives the sheet name without the $ that was asked for, and lists the sheets the
    // workbook does have.
    QTest::newRow("missing sheet") << "lxw.xlsx"
                                   << "Sayfa9$"
                                   << ""
                                   << "\"lxw.xlsx\" çalışma kitabında \"Sayfa9\" sayfası bulunamadı (sayfalar: Notlar, Sayfa1).";
    // The path is absolute, yet the message shows the bare file name, and the wording is the same
    // for both formats.
    QTest::newRow("missing sheet, xls") << TIBROVA_TEST_DATA_DIR "/icd_ornek.xls"
                                        << "ICD"
                                        << ""
                                        << "\"icd_ornek.xls\" çalışma kitabında \"ICD\" sayfası bulunamadı (sayfalar: Notlar, Sayfa1).";
    QTest::newRow("missing column") << "lxw.xlsx"
                                    << "Sayfa1"
                                    << "ACIKLAMA2"
                                    << "\"lxw.xlsx\" çalışma kitabının \"Sayfa1\" sayfasında \"ACIKLAMA2\" sütunu bulunamadı.";
    // The column is left empty because the error comes from Sheet, before a column is looked up.
    // This also holds for the rows below.
    QTest::newRow("empty sheet") << "bos.xlsx"
                                 << "Sayfa1"
                                 << ""
                                 << "\"bos.xlsx\" çalışma kitabının \"Sayfa1\" sayfası boş: başlık satırı yok.";
    QTest::newRow("no sheet at all") << "sayfasiz.xlsx"
                                     << "Sayfa1"
                                     << ""
                                     << "\"sayfasiz.xlsx\" çalışma kitabı boş: hiç sayfası yok.";
    QTest::newRow("not a workbook") << "metin.xlsx"
                                    << "Sayfa1"
                                    << ""
                                    << "\"metin.xlsx\" bir Excel çalışma kitabı değil.";
    QTest::newRow("no file") << "yok.xls"
                             << "Sayfa1"
                             << ""
                             << "\"yok.xls\" dosyası bulunamadı.";
    // What the XML reader finds wrong is told in Turkish, with the part and the place.
    QTest::newRow("cut short") << "yarim.xlsx"
                               << "Sayfa1"
                               << ""
                               << "\"yarim.xlsx\" çalışma kitabı okunamadı: xl/worksheets/sheet1.xml bölümü bozuk (satır 1, "
                                  "sütun 43: bölüm yarıda bitiyor).";
    QTest::newRow("not well formed") << "kirik.xlsx"
                                     << "Sayfa1"
                                     << ""
                                     << "\"kirik.xlsx\" çalışma kitabı okunamadı: xl/worksheets/sheet1.xml bölümü bozuk (satır 2, "
                                        "sütun 15: XML yapısı bozuk).";
  }
  void messages()
  {
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QString, column);
    QFETCH(QString, message);
    // Rows that begin with a slash point into the test data; other names belong to the temporary
    // directory.
    const QString path = file.startsWith('/') ? file : Path(file);
    QCOMPARE(ErrorText([&] {
               const TKorWorkbookSheet s = TKorWorkbook::Open(path).Sheet(sheet);
               // Reached only when the sheet opens, as in the row "missing column". A row whose
               // sheet opens must name a missing column, or there is no message to compare.
               s.Column(column);
             }),
             message);
  }
};

namespace {

// The XML declaration has to be the very first thing in a part, so the raw string starts right
// after its opening bracket, without a line break.
QByteArray RootRels()
{
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
}

// Sheets listed in another order than their relationship numbers, in parts that are not
// called sheetN.xml.
TParts HandWrittenParts()
{
  // One target is absolute ("/xl/...") and the other relative with a step up, so both have to be
  // resolved to a part name. Kapak is listed first but has the higher relationship number: the
  // order of the sheet list counts, and r:id leads to the part.
  return {
      {"_rels/.rels", RootRels()},
      {"xl/workbook.xml",
       R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Kapak" sheetId="4" r:id="rId9"/><sheet name="Sayfa1" sheetId="1" r:id="rId2"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/sayfalar/liste.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sayfalar/../sayfalar/kapak.xml"/>
</Relationships>)"},
      {"xl/sayfalar/kapak.xml",
       R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>Kapak</t></is></c></row></sheetData></worksheet>)"},
      {"xl/sayfalar/liste.xml",
       R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row><c t="inlineStr"><is><t>KOD</t></is></c><c t="inlineStr"><is><t>ACIKLAMA</t></is></c></row>
<row><c t="inlineStr"><is><t>A00.1</t></is></c><c t="inlineStr"><is><r><rPr><b/></rPr><t xml:space="preserve">Zengin </t></r><r><t>metin</t></r><rPh><t>okunmaz</t></rPh></is></c></row>
<row r="7"><c r="B7" t="str"><f>A1</f><v>formül</v></c><c r="A7"><v>5.3001E5</v></c></row>
<row r="9"><c r="A9"><v>0.30000000000000004</v></c><c r="B9" t="b"><v>1</v></c></row>
</sheetData></worksheet>)"},
  };
}

TParts OneSheet(const QByteArray& sheetXml)
{
  // The sheet XML goes in unchecked, so a caller can pass text that is cut short or not well
  // formed. The part name here is the one that the error messages and DeclareSize use.
  return {
      {"_rels/.rels", RootRels()},
      {"xl/workbook.xml",
       R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sayfa1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
      {"xl/worksheets/sheet1.xml", sheetXml},
  };
}

}  // namespace

QTEST_GUILESS_MAIN(TestKorWorkbook)
#include "test_korworkbook.moc"
