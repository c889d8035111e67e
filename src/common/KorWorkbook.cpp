/*
 * Turns an XLSX or XLS file into sheets of plain text. TKorWorkbook::Open tells the two formats
 * apart by their first bytes and keeps the list of sheets and, for XLSX, the shared strings; Sheet
 * opens the file again and reads the cells of one sheet. XLSX parts pass through TPartDevice,
 * which inflates them under the limits in g_limits, into an XML reader; XLS goes through FreeXL.
 * Both paths yield the same sparse TCellRows grid, from which Sheet takes the headers and the rows
 * under them. Failures found on the way end in Fail, which throws.
 */
#include "KorWorkbook.h"

#include "KorError.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QXmlStreamReader>
#include <algorithm>
#include <climits>
#include <cmath>

#include <freexl.h>
#include <minizip/unzip.h>

namespace {

// Shared by every workbook in the process and looked at anew at each check, so a change also
// reaches a part that is already being read.
TKorWorkbookLimits g_limits;

// The cells of one sheet that have a value, by row (counted from 0), each row's cells as
// (column, text) in the order the sheet gives them.
using TCellRows = QMap<int, QList<QPair<int, QString>>>;

// Filled by position as {name, part, index}, so the order of the fields matters to both Open and
// XlsSheets.
struct TSheetEntry {
  QString name;
  QString part;   // XLSX: the sheet's part in the package; XLS: unused
  int index = 0;  // XLS: the sheet's position
};

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

[[noreturn]] void Fail(const QString& fileName, const QString& what)
{
  // The message carries the file's name without its folder.
  throw EKorError(Quoted(QFileInfo(fileName).fileName()) + QStringLiteral(" ") + what);
}

// Header and sheet names compare without case, and without the dotted/dotless i of Turkish
// ("Açıklama", "AÇIKLAMA" and "Aciklama" are one header).
QString MatchKey(const QString& s)
{
  QString t = s.trimmed();
  // Case folding alone keeps "ı" apart from "i", so the forms of the letter are made one first:
  // "SINIF" and "Sınıf" both end as "sinif".
  for (QChar& c : t) {
    const char16_t u = c.unicode();
    if (u == u'İ' || u == u'ı' || u == u'I')
      c = QLatin1Char('i');
  }
  return t.toCaseFolded();
}

// A number as the shortest text that reads back to it: whole numbers without a fraction.
QString NumberText(const QString& raw)
{
  bool ok = false;
  // Text that is no finite number goes back unchanged, so a cell with odd content still shows what
  // the file holds.
  const double d = raw.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d))
    return raw;
  // Below 1e15 a whole double is exact and fits a qint64, so the cast loses nothing: "530010.0"
  // becomes "530010".
  if (d == std::floor(d) && std::fabs(d) < 1e15)
    return QString::number(static_cast<qint64>(d));
  // Fifteen digits drop the noise of binary fractions: "0.10000000000000001" becomes "0.1".
  return QString::number(d, 'g', 15);
}

// ---- XLSX ---------------------------------------------------------------------------------

// The package, open for reading. The system's minizip is the one libxlsxwriter uses for
// the program's XLSX exports: a second copy of the same functions in the process (QuaZip
// exports them too) would serve both libraries with one copy's and break one of them.
struct TPackage {
  unzFile zip = nullptr;
  explicit TPackage(const QString& fileName)
  {
    zip = unzOpen64(QFile::encodeName(fileName).constData());
    if (!zip)
      Fail(fileName, QStringLiteral("çalışma kitabı açılamadı: XLSX dosyası bozuk."));
  }
  ~TPackage()
  {
    if (zip)
      unzClose(zip);
  }
  // A copy would close the same handle a second time.
  TPackage(const TPackage&) = delete;
  TPackage& operator=(const TPackage&) = delete;
};

QString Megabytes(qint64 bytes)
{
  // Rounds up, so that a limit of one byte reads as 1 and not 0, and one of 1.5 MB as 2.
  return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

// One part of the package, inflated as it is read, held to the limits: its declared size is
// looked at before the first byte is inflated, the bytes actually inflated as they come.
// A part past a limit reads as an error, which Check() then tells.
class TPartDevice : public QIODevice {
public:
  // The archive handle has one current file at a time, so a device must be finished with its part
  // before another device on the same package opens one.
  TPartDevice(TPackage& package, const QString& fileName, const QString& part) : m_zip(package.zip), m_fileName(fileName), m_part(part) {}
  ~TPartDevice() override
  {
    // Reached with the part still open when reading was left by an exception; after Finish there
    // is nothing left to close.
    if (m_open)
      unzCloseCurrentFile(m_zip);
  }

  // Opens the part; false when the package has none of that name.
  bool OpenPart()
  {
    if (unzLocateFile(m_zip, m_part.toUtf8().constData(), 2 /* case ignored */) != UNZ_OK)
      return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      Fail(m_fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü açılamadı.").arg(m_part));
    m_compressed = qint64(info.compressed_size);
    const TKorWorkbookLimits& l = g_limits;
    // Clamped, because a declared size beyond the signed range would turn negative in the cast and
    // pass under the limit.
    const qint64 declared = info.uncompressed_size > quint64(LLONG_MAX) ? LLONG_MAX : qint64(info.uncompressed_size);
    if (declared > l.maxPartBytes)
      TooLarge();
    if (TooCompressed(declared))
      TooShrunk();
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
      Fail(m_fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü açılamadı.").arg(m_part));
    m_open = true;
    // Opens the QIODevice side as well; without it read() refuses before readData is ever asked.
    open(QIODevice::ReadOnly);
    return true;
  }

  // Raises for a part that went past a limit or could not be inflated.
  void Check() const
  {
    // readData can only answer -1, which looks like an ordinary end to whoever reads. The reason
    // stays in m_state until this turns it into an exception, so it must be called before the data
    // read is relied on.
    if (m_state == TState::TooLarge)
      TooLarge();
    if (m_state == TState::TooShrunk)
      TooShrunk();
    if (m_state == TState::Broken)
      Fail(m_fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü bozuk.").arg(m_part));
  }

  // Closes the part, raising when it was not whole (its check sum tells).
  void Finish()
  {
    Check();
    if (m_open) {
      // Cleared before the close, so that the destructor does not close the part again when Fail
      // throws. minizip compares the check sum only once the part has been read to its end.
      m_open = false;
      if (unzCloseCurrentFile(m_zip) != UNZ_OK)
        Fail(m_fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü bozuk.").arg(m_part));
    }
  }

  bool isSequential() const override { return true; }
  // For a sequential device the base class takes an empty buffer as the end, which also happens
  // between two chunks; only a state other than Reading makes it a real end.
  bool atEnd() const override { return (m_state != TState::Reading) && QIODevice::atEnd(); }

protected:
  qint64 readData(char* data, qint64 maxSize) override
  {
    if (m_state != TState::Reading || maxSize <= 0)
      return m_state == TState::Reading ? 0 : -1;
    // At most 1 MiB is inflated per call, so the limits are checked at least that often and the
    // count fits minizip's int result.
    const int n = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
    if (n < 0) {
      m_state = TState::Broken;
      return -1;
    }
    if (n == 0) {
      m_state = TState::Done;
      return -1;
    }
    m_inflated += n;
    // The chunk that crosses a limit is not handed on: -1 is returned in place of its length.
    if (m_inflated > g_limits.maxPartBytes) {
      m_state = TState::TooLarge;
      return -1;
    }
    if (TooCompressed(m_inflated)) {
      m_state = TState::TooShrunk;
      return -1;
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  // Starts at Reading and leaves it once; from then on readData gives nothing but -1.
  enum class TState {
    Reading,
    Done,
    TooLarge,
    TooShrunk,
    Broken
  };

  bool TooCompressed(qint64 inflated) const
  {
    const TKorWorkbookLimits& l = g_limits;
    // Whole-number division drops the fraction: with a ratio of 100 and 20000 bytes in the file,
    // 2019999 inflated bytes give 100 and pass, 2020000 give 101 and are refused. A stored size of
    // 0 counts as 1, to avoid dividing by zero.
    return inflated > l.ratioFrom && inflated / std::max<qint64>(m_compressed, 1) > l.maxRatio;
  }
  [[noreturn]] void TooLarge() const
  {
    Fail(m_fileName, QStringLiteral("çalışma kitabı okunmadı: %1 bölümü %2 MB'tan büyük.").arg(m_part, Megabytes(g_limits.maxPartBytes)));
  }
  [[noreturn]] void TooShrunk() const
  {
    Fail(m_fileName, QStringLiteral("çalışma kitabı okunmadı: %1 bölümü dosyada kapladığı yerin %2 katından fazlasına açılıyor.")
                         .arg(m_part)
                         .arg(g_limits.maxRatio));
  }

  unzFile m_zip;
  QString m_fileName, m_part;
  qint64 m_compressed = 0, m_inflated = 0;
  bool m_open = false;
  TState m_state = TState::Reading;
};

// What the XML reader found wrong, in the reader's words: the part, where, and what.
void CheckXml(const QXmlStreamReader& xml, const QString& fileName, const QString& part, TPartDevice* device = nullptr)
{
  // The device is asked first: a part stopped at a limit looks to the XML reader like a document
  // that ends too early, and would be reported as that.
  if (device)
    device->Check();
  if (!xml.hasError())
    return;
  const QString why = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError ? QStringLiteral("bölüm yarıda bitiyor")
                                                                                   : QStringLiteral("XML yapısı bozuk");
  Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü bozuk (satır %2, sütun %3: %4).")
                     .arg(part)
                     .arg(xml.lineNumber())
                     .arg(xml.columnNumber())
                     .arg(why));
}

// A whole part, for the small ones (relationships, the workbook's list of sheets).
QByteArray ReadPart(TPackage& package, const QString& fileName, const QString& part, bool required)
{
  TPartDevice device(package, fileName, part);
  if (!device.OpenPart()) {
    if (required)
      Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü yok.").arg(part));
    // A missing optional part reads the same as an empty one.
    return {};
  }
  // readAll also stops quietly at a limit or a broken stream; Finish raises for those before the
  // partial data can be returned.
  const QByteArray data = device.readAll();
  device.Finish();
  return data;
}

// A relationship target resolved against the folder of the part that names it.
QString ResolvePart(const QString& baseFolder, const QString& target)
{
  // A leading slash counts from the package's root, anything else from the folder: "xl/" with
  // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
  QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseFolder + target;
  QStringList out;
  for (const QString& piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    // A ".." with no folder left to leave is dropped, so "xl/" with "../../a.xml" gives "a.xml".
    if (piece == QLatin1String(".."))
      out.isEmpty() ? void() : out.removeLast();
    else if (piece != QLatin1String("."))
      out << piece;
  }
  return out.join(QLatin1Char('/'));
}

// Keeps the closing slash, so that a name can be appended directly: "xl/workbook.xml" gives "xl/",
// a name without a folder gives an empty text.
QString FolderOf(const QString& part)
{
  const int slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash + 1);
}

// The relationships of a part: id -> (type, resolved target).
struct TRelationship {
  QString type;
  QString target;
};

QMap<QString, TRelationship> ReadRelationships(TPackage& zip, const QString& fileName, const QString& part)
{
  // "xl/workbook.xml" leads to "xl/_rels/workbook.xml.rels"; an empty part name leads to
  // "_rels/.rels", the relationships of the package itself.
  const QString relsPart = FolderOf(part) + QStringLiteral("_rels/") + part.mid(FolderOf(part).size()) +
                           QStringLiteral(".rels");
  QMap<QString, TRelationship> rels;
  const QByteArray data = ReadPart(zip, fileName, relsPart, false);
  // A part need not have relationships, so a missing file gives an empty map and no error.
  if (data.isEmpty())
    return rels;
  QXmlStreamReader xml(data);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
      continue;
    const auto a = xml.attributes();
    // An external target is an address outside the package and must not be resolved to a part's
    // name.
    if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
      continue;
    rels.insert(a.value(QLatin1String("Id")).toString(),
                {a.value(QLatin1String("Type")).toString(),
                 ResolvePart(FolderOf(part), a.value(QLatin1String("Target")).toString())});
  }
  CheckXml(xml, fileName, relsPart);
  return rels;
}

// Only the end of the type is compared, because the transitional and strict forms of the format
// begin their type names differently. If several match, the one whose id sorts first is taken; an
// empty text means none.
QString FindRelationship(const QMap<QString, TRelationship>& rels, QLatin1String typeEnd)
{
  for (const TRelationship& r : rels)
    if (r.type.endsWith(typeEnd))
      return r.target;
  return {};
}

// The text of a string item (<si> or <is>): plain <t>, or the <t> of every rich run; the
// phonetic guides (<rPh>) are not part of the value. The reader stands on the item's start.
QString ReadStringItem(QXmlStreamReader& xml)
{
  QString text;
  // Counts how deep the reader is inside phonetic guides; text is collected only at depth 0.
  int phonetic = 0;
  // Copied, because the reader's name changes with the next token and is needed to recognise the
  // item's end.
  const QString itemName = xml.name().toString();
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == QLatin1String("rPh"))
        ++phonetic;
      else if (xml.name() == QLatin1String("t") && !phonetic)
        text += xml.readElementText();
    } else if (xml.isEndElement()) {
      if (xml.name() == QLatin1String("rPh"))
        --phonetic;
      else if (xml.name() == itemName)
        break;
    }
  }
  return text;
}

QStringList ReadSharedStrings(TPackage& zip, const QString& fileName, const QString& part)
{
  QStringList strings;
  if (part.isEmpty())
    return strings;
  TPartDevice device(zip, fileName, part);
  // Without this part the list stays empty; a cell that refers to a shared string is then refused
  // in ReadXlsxSheet.
  if (!device.OpenPart())
    return strings;
  QXmlStreamReader xml(&device);
  while (!xml.atEnd()) {
    xml.readNext();
    // An item without text is added too, since cells refer to strings by position and a skipped
    // one would shift all that follow.
    if (xml.isStartElement() && xml.name() == QLatin1String("si"))
      strings << ReadStringItem(xml);
  }
  CheckXml(xml, fileName, part, &device);
  device.Finish();
  return strings;
}

// "BC12" -> column 54, row 11 (both from 0); false when the text is no cell reference.
bool ParseCellRef(QStringView ref, int& row, int& column)
{
  int i = 0, col = 0;
  while (i < ref.size() && ref[i].isLetter()) {
    // Letters are digits of base 26 running from 1 to 26: "BC" gives 2 * 26 + 3 = 55, hence column
    // 54 from 0.
    col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    // 16384 is column XFD, the last one of a sheet; stopping here also keeps a long run of letters
    // from overflowing the int.
    if (col > 16384)
      return false;
    ++i;
  }
  // Both halves are needed: neither "12" nor "BC" alone is a reference.
  if (i == 0 || i == ref.size())
    return false;
  bool ok = false;
  const int r = ref.mid(i).toInt(&ok);
  if (!ok || r < 1)
    return false;
  row = r - 1;
  column = col - 1;
  return true;
}

TCellRows ReadXlsxSheet(TPackage& zip, const QString& fileName, const QString& part, const QStringList& shared)
{
  TCellRows grid;
  TPartDevice device(zip, fileName, part);
  if (!device.OpenPart())
    Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü yok.").arg(part));
  QXmlStreamReader xml(&device);
  // One before the first, so that a row or cell without an address of its own, placed after the
  // previous one, begins at 0.
  int row = -1, column = -1;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    if (xml.name() == QLatin1String("row")) {
      bool ok = false;
      const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
      // The row number is optional in the file; without a usable one the row follows the one
      // before it.
      row = ok && r >= 1 ? r - 1 : row + 1;
      column = -1;
    } else if (xml.name() == QLatin1String("c")) {
      const auto a = xml.attributes();
      // A cell without an address takes the next column: after C5 comes D5. One with an address
      // sets both values, even against the row it stands in.
      int r = row, c = column + 1;
      if (a.hasAttribute(QLatin1String("r")) && !ParseCellRef(a.value(QLatin1String("r")), r, c))
        Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 içinde geçersiz hücre adresi.").arg(part));
      row = r;
      column = c;
      const QString type = a.value(QLatin1String("t")).toString();
      QString value;
      bool hasValue = false;
      // Reads up to the cell's own end tag. The position was stored before this, so a cell without
      // a value still moves the next one along.
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("c"))
          break;
        if (!xml.isStartElement())
          continue;
        if (xml.name() == QLatin1String("v")) {
          value = xml.readElementText();
          hasValue = true;
        } else if (xml.name() == QLatin1String("is")) {
          value = ReadStringItem(xml);
          hasValue = true;
        }
      }
      // A cell that has neither an address nor a row around it has no place in the grid and is
      // dropped.
      if (!hasValue || row < 0)
        continue;
      if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        // The value is a position in the shared strings and comes from the file, so it is checked
        // before it is used as an index.
        if (!ok || index < 0 || index >= shared.size())
          Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 olmayan bir metne başvuruyor.").arg(part));
        value = shared.at(index);
      } else if (type.isEmpty() || type == QLatin1String("n")) {
        value = NumberText(value);
      }
      // "str" (a formula's text), "inlineStr", "b" (1/0) and "e" (#N/A ...) are taken as written.
      if (!value.isEmpty())
        grid[row].append({column, value});
    }
  }
  CheckXml(xml, fileName, part, &device);
  // Comes after CheckXml, so that a fault in the XML is reported with its line and column before
  // the check sum is looked at.
  device.Finish();
  return grid;
}

// ---- XLS ----------------------------------------------------------------------------------

struct TXlsHandle {
  const void* handle = nullptr;
  ~TXlsHandle()
  {
    if (handle)
      freexl_close(handle);
  }
};

void OpenXls(TXlsHandle& xls, const QString& fileName)
{
  if (freexl_open(QFile::encodeName(fileName).constData(), &xls.handle) != FREEXL_OK) {
    // Whatever the failed call left here is dropped, so that the destructor does not close it.
    xls.handle = nullptr;
    Fail(fileName, QStringLiteral("çalışma kitabı açılamadı: XLS dosyası okunamadı."));
  }
}

QList<TSheetEntry> XlsSheets(const QString& fileName)
{
  TXlsHandle xls;
  OpenXls(xls, fileName);
  unsigned int count = 0;
  if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
    Fail(fileName, QStringLiteral("çalışma kitabı açılamadı: sayfalar okunamadı."));
  QList<TSheetEntry> sheets;
  for (unsigned int i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
      Fail(fileName, QStringLiteral("çalışma kitabı açılamadı: sayfalar okunamadı."));
    // The name is copied into a QString, because the handle it was read through is closed on
    // return.
    sheets.append({QString::fromUtf8(name), {}, static_cast<int>(i)});
  }
  return sheets;
}

TCellRows ReadXlsSheet(const QString& fileName, int index)
{
  // The file is read whole by the library: one larger than a part may be is refused unread.
  if (QFileInfo(fileName).size() > g_limits.maxPartBytes)
    Fail(fileName, QStringLiteral("çalışma kitabı okunmadı: dosya %1 MB'tan büyük.").arg(Megabytes(g_limits.maxPartBytes)));
  TXlsHandle xls;
  OpenXls(xls, fileName);
  unsigned int rows = 0;
  unsigned short columns = 0;
  // The sheet must be selected first: the dimensions and the cell values are those of the active
  // sheet.
  if (freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
      freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
    Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: sayfa açılamadı."));
  TCellRows grid;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(xls.handle, r, c, &cell) != FREEXL_OK)
        Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: hücre okunamadı."));
      QString value;
      switch (cell.type) {
      case FREEXL_CELL_INT:
        value = QString::number(cell.value.int_value);
        break;
      case FREEXL_CELL_DOUBLE:
        // Seventeen digits carry the double over exactly; NumberText then shortens it, so that
        // both formats write a number alike.
        value = NumberText(QString::number(cell.value.double_value, 'g', 17));
        break;
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
      case FREEXL_CELL_TIME:
        value = QString::fromUtf8(cell.value.text_value);
        break;
      // Empty cells and types not listed leave the value empty and so stay out of the grid.
      default:
        break;
      }
      if (!value.isEmpty())
        grid[static_cast<int>(r)].append({int(c), value});
    }
  }
  return grid;
}

}  // namespace

enum class TWorkbookKind {
  Xlsx,
  Xls
};

// Filled by Open and constant afterwards; copies of a TKorWorkbook share it. The shared strings
// are kept here so that they are read once for all the sheets.
struct TKorWorkbook::Data {
  TWorkbookKind kind = TWorkbookKind::Xlsx;
  QList<TSheetEntry> sheets;
  QStringList sharedStrings;
};

TKorWorkbook TKorWorkbook::Open(const QString& fileName)
{
  QFile file(fileName);
  if (!file.exists())
    Fail(fileName, QStringLiteral("dosyası bulunamadı."));
  if (!file.open(QIODevice::ReadOnly))
    Fail(fileName, QStringLiteral("dosyası açılamadı: %1").arg(file.errorString()));
  // Eight bytes cover the longer of the two signatures; a shorter file simply matches neither.
  const QByteArray magic = file.read(8);
  file.close();

  auto data = std::make_shared<Data>();
  if (magic.startsWith("PK\x03\x04")) {
    TPackage zip(fileName);
    QString workbookPart =
        FindRelationship(ReadRelationships(zip, fileName, QString()), QLatin1String("/officeDocument"));
    // Without a relationship that names it, the workbook is looked for under its usual name;
    // ReadPart raises if it is not there either, as with a ZIP file that is no workbook.
    if (workbookPart.isEmpty())
      workbookPart = QStringLiteral("xl/workbook.xml");
    const auto rels = ReadRelationships(zip, fileName, workbookPart);
    QXmlStreamReader xml(ReadPart(zip, fileName, workbookPart, true));
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement() || xml.name() != QLatin1String("sheet"))
        continue;
      QString id;
      // The relationship id is known by having a namespace, whatever prefix the file gives it; a
      // plain "id" attribute is not taken.
      for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
          id = a.value().toString();
      const QString name = xml.attributes().value(QLatin1String("name")).toString();
      if (!rels.contains(id))
        Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 sayfasının bölümü yok.").arg(Quoted(name)));
      data->sheets.append({name, rels.value(id).target, static_cast<int>(data->sheets.size())});
    }
    CheckXml(xml, fileName, workbookPart);
    data->sharedStrings = ReadSharedStrings(zip, fileName, FindRelationship(rels, QLatin1String("/sharedStrings")));
  } else if (magic.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    data->kind = TWorkbookKind::Xls;
    data->sheets = XlsSheets(fileName);
  } else {
    Fail(fileName, QStringLiteral("bir Excel çalışma kitabı değil."));
  }
  TKorWorkbook book;
  book.m_fileName = fileName;
  book.d = std::move(data);
  return book;
}

QStringList TKorWorkbook::SheetNames() const
{
  QStringList names;
  for (const TSheetEntry& s : d->sheets)
    names << s.name;
  return names;
}

TKorWorkbookSheet TKorWorkbook::Sheet(const QString& name) const
{
  if (d->sheets.isEmpty())
    Fail(m_fileName, QStringLiteral("çalışma kitabı boş: hiç sayfası yok."));
  QString wanted = name.trimmed();
  if (wanted.endsWith(QLatin1Char('$')))
    wanted.chop(1);
  const TSheetEntry* entry = nullptr;
  // Names are compared by MatchKey, and of several that match the first in the workbook's order
  // wins.
  for (const TSheetEntry& s : d->sheets)
    if (MatchKey(s.name) == MatchKey(wanted)) {
      entry = &s;
      break;
    }
  if (!entry)
    Fail(m_fileName, QStringLiteral("çalışma kitabında %1 sayfası bulunamadı (sayfalar: %2).")
                         .arg(Quoted(wanted), SheetNames().join(QStringLiteral(", "))));

  TCellRows grid;
  if (d->kind == TWorkbookKind::Xls) {
    grid = ReadXlsSheet(m_fileName, entry->index);
  } else {
    // Open has closed its package, so each call opens the file anew and reads the sheet again.
    TPackage zip(m_fileName);
    grid = ReadXlsxSheet(zip, m_fileName, entry->part, d->sharedStrings);
  }
  if (grid.isEmpty())
    Fail(m_fileName, QStringLiteral("çalışma kitabının %1 sayfası boş: başlık satırı yok.").arg(Quoted(entry->name)));

  // A row's cells by column; of a cell given twice the later one.
  const auto byColumn = [](QList<QPair<int, QString>>& cells) {
    // The sort must be stable: cells of the same column keep the file's order, which is how the
    // later one is known below.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    qsizetype out = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
      // Steps back to overwrite the earlier cell: columns 2 "a", 0 "b", 2 "c" are sorted to b, a,
      // c and end as 0 "b", 2 "c".
      if (out > 0 && cells[out - 1].first == cells[i].first)
        --out;
      cells[out++] = std::move(cells[i]);
    }
    cells.resize(out);
  };

  TKorWorkbookSheet sheet;
  sheet.m_name = entry->name;
  sheet.m_fileName = m_fileName;
  // The first row that has anything is the header row; a column is read when it has a header.
  auto headerRow = grid.begin();
  // The map is ordered by row, so its first entry is the topmost row with a value.
  byColumn(*headerRow);
  QList<int> positions;
  for (const auto& [column, text] : *headerRow)
    if (!text.trimmed().isEmpty()) {
      // positions and m_headers grow together: positions[i] is the sheet's column of header i, in
      // rising order, which the binary search below needs.
      positions << column;
      sheet.m_headers << text.trimmed();
    }
  // Rows with no value under any header are left out (formatting alone makes rows too).
  for (auto it = std::next(headerRow); it != grid.end(); ++it) {
    byColumn(*it);
    QList<TKorWorkbookSheet::TCell> row;
    for (auto& [column, text] : *it) {
      // Turns the sheet's column into the header's position: with headers in columns 0 and 3, a
      // cell in column 3 gets 1, while one in column 2 finds 3, does not match and is left out.
      const auto at = std::lower_bound(positions.cbegin(), positions.cend(), column);
      if (at != positions.cend() && *at == column)
        row.append({int(at - positions.cbegin()), std::move(text)});
    }
    // Frees each source row once it has been moved over, so that a large sheet is not held twice.
    it->clear();
    if (!row.isEmpty())
      sheet.m_rows.append(std::move(row));
  }
  return sheet;
}

QStringList TKorWorkbookSheet::Row(int row) const
{
  QStringList texts;
  texts.reserve(m_headers.size());
  for (int c = 0; c < m_headers.size(); ++c)
    texts << QString();
  // The row must lie between 0 and RowCount() - 1, counting only the rows kept, not the sheet's
  // own numbers. Each cell's column is a valid position, because Sheet took it from the list of
  // headers.
  for (const TCell& cell : m_rows.at(row))
    texts[cell.column] = cell.text;
  return texts;
}

QString TKorWorkbookSheet::Cell(int row, int column) const
{
  const QList<TCell>& cells = m_rows.at(row);
  // The search relies on the cells being in column order, as Sheet leaves them. A column without a
  // cell, and also the -1 of ColumnIndex, gives an empty text.
  const auto at = std::lower_bound(cells.cbegin(), cells.cend(), column, [](const TCell& c, int k) { return c.column < k; });
  return at != cells.cend() && at->column == column ? at->text : QString();
}

int TKorWorkbookSheet::ColumnIndex(const QString& header) const
{
  const QString key = MatchKey(header);
  // When two headers match the same key, the leftmost is found.
  for (int i = 0; i < m_headers.size(); ++i)
    if (MatchKey(m_headers.at(i)) == key)
      return i;
  return -1;
}

int TKorWorkbookSheet::Column(const QString& header) const
{
  const int i = ColumnIndex(header);
  if (i < 0)
    Fail(m_fileName, QStringLiteral("çalışma kitabının %1 sayfasında %2 sütunu bulunamadı.")
                         .arg(Quoted(m_name), Quoted(header)));
  return i;
}

// Looks the header up on each call; for many rows it is cheaper to call Column once and then Cell.
QString TKorWorkbookSheet::Value(int row, const QString& header) const { return Cell(row, Column(header)); }

void KorWorkbookSetLimits(const TKorWorkbookLimits& limits) { g_limits = limits; }

const TKorWorkbookLimits& KorWorkbookLimits() { return g_limits; }
