#include "KorWorkbook.h"

#include "KorError.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>
#include <cmath>

#include <freexl.h>
#include <minizip/unzip.h>

namespace {

// Cells of one sheet by position (row, column), both counted from 0.
using TCellGrid = QMap<int, QMap<int, QString>>;

struct TSheetEntry {
  QString name;
  QString part;  // XLSX: the sheet's part in the package; XLS: unused
  int index = 0;  // XLS: the sheet's position
};

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

[[noreturn]] void Fail(const QString& fileName, const QString& what)
{
  throw EKorError(Quoted(QFileInfo(fileName).fileName()) + QStringLiteral(" ") + what);
}

// Header and sheet names compare without case, and without the dotted/dotless i of Turkish
// ("Açıklama", "AÇIKLAMA" and "Aciklama" are one header).
QString MatchKey(const QString& s)
{
  QString t = s.trimmed();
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
  const double d = raw.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d))
    return raw;
  if (d == std::floor(d) && std::fabs(d) < 1e15)
    return QString::number(static_cast<qint64>(d));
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
  TPackage(const TPackage&) = delete;
  TPackage& operator=(const TPackage&) = delete;
};

// No part of a workbook this program reads comes near this; a larger one is refused
// rather than inflated into memory.
constexpr qint64 kMaxPartBytes = 512LL * 1024 * 1024;

QByteArray ReadPart(TPackage& package, const QString& fileName, const QString& part, bool required)
{
  unzFile zip = package.zip;
  if (unzLocateFile(zip, part.toUtf8().constData(), 2 /* case ignored */) != UNZ_OK) {
    if (required)
      Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü yok.").arg(part));
    return {};
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK)
    Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü açılamadı.").arg(part));
  QByteArray data;
  char buffer[65536];
  int n = 0;
  while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
    if (data.size() + n > kMaxPartBytes) {
      unzCloseCurrentFile(zip);
      Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü çok büyük.").arg(part));
    }
    data.append(buffer, n);
  }
  if (unzCloseCurrentFile(zip) != UNZ_OK || n < 0)
    Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bölümü bozuk.").arg(part));
  return data;
}

// A relationship target resolved against the folder of the part that names it.
QString ResolvePart(const QString& baseFolder, const QString& target)
{
  QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseFolder + target;
  QStringList out;
  for (const QString& piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (piece == QLatin1String(".."))
      out.isEmpty() ? void() : out.removeLast();
    else if (piece != QLatin1String("."))
      out << piece;
  }
  return out.join(QLatin1Char('/'));
}

QString FolderOf(const QString& part)
{
  const int slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash + 1);
}

void CheckXml(const QXmlStreamReader& xml, const QString& fileName, const QString& part)
{
  if (xml.hasError())
    Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 bozuk (%2).").arg(part, xml.errorString()));
}

// The relationships of a part: id -> (type, resolved target).
struct TRelationship {
  QString type;
  QString target;
};

QMap<QString, TRelationship> ReadRelationships(TPackage& zip, const QString& fileName, const QString& part)
{
  const QString relsPart = FolderOf(part) + QStringLiteral("_rels/") + part.mid(FolderOf(part).size()) +
                           QStringLiteral(".rels");
  QMap<QString, TRelationship> rels;
  const QByteArray data = ReadPart(zip, fileName, relsPart, false);
  if (data.isEmpty())
    return rels;
  QXmlStreamReader xml(data);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
      continue;
    const auto a = xml.attributes();
    if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
      continue;
    rels.insert(a.value(QLatin1String("Id")).toString(),
                {a.value(QLatin1String("Type")).toString(),
                 ResolvePart(FolderOf(part), a.value(QLatin1String("Target")).toString())});
  }
  CheckXml(xml, fileName, relsPart);
  return rels;
}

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
  int phonetic = 0;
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
  QXmlStreamReader xml(ReadPart(zip, fileName, part, false));
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("si"))
      strings << ReadStringItem(xml);
  }
  CheckXml(xml, fileName, part);
  return strings;
}

// "BC12" -> column 54, row 11 (both from 0); false when the text is no cell reference.
bool ParseCellRef(QStringView ref, int& row, int& column)
{
  int i = 0, col = 0;
  while (i < ref.size() && ref[i].isLetter()) {
    col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (col > 16384)
      return false;
    ++i;
  }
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

TCellGrid ReadXlsxSheet(TPackage& zip, const QString& fileName, const QString& part, const QStringList& shared)
{
  TCellGrid grid;
  QXmlStreamReader xml(ReadPart(zip, fileName, part, true));
  int row = -1, column = -1;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    if (xml.name() == QLatin1String("row")) {
      bool ok = false;
      const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
      row = ok && r >= 1 ? r - 1 : row + 1;
      column = -1;
    } else if (xml.name() == QLatin1String("c")) {
      const auto a = xml.attributes();
      int r = row, c = column + 1;
      if (a.hasAttribute(QLatin1String("r")) && !ParseCellRef(a.value(QLatin1String("r")), r, c))
        Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 içinde geçersiz hücre adresi.").arg(part));
      row = r;
      column = c;
      const QString type = a.value(QLatin1String("t")).toString();
      QString value;
      bool hasValue = false;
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
      if (!hasValue || row < 0)
        continue;
      if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= shared.size())
          Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: %1 olmayan bir metne başvuruyor.").arg(part));
        value = shared.at(index);
      } else if (type.isEmpty() || type == QLatin1String("n")) {
        value = NumberText(value);
      }
      // "str" (a formula's text), "inlineStr", "b" (1/0) and "e" (#N/A ...) are taken as written.
      if (!value.isEmpty())
        grid[row][column] = value;
    }
  }
  CheckXml(xml, fileName, part);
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
    sheets.append({QString::fromUtf8(name), {}, static_cast<int>(i)});
  }
  return sheets;
}

TCellGrid ReadXlsSheet(const QString& fileName, int index)
{
  TXlsHandle xls;
  OpenXls(xls, fileName);
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
      freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
    Fail(fileName, QStringLiteral("çalışma kitabı okunamadı: sayfa açılamadı."));
  TCellGrid grid;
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
        value = NumberText(QString::number(cell.value.double_value, 'g', 17));
        break;
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
      case FREEXL_CELL_TIME:
        value = QString::fromUtf8(cell.value.text_value);
        break;
      default:
        break;
      }
      if (!value.isEmpty())
        grid[static_cast<int>(r)][c] = value;
    }
  }
  return grid;
}

}  // namespace

enum class TWorkbookKind { Xlsx, Xls };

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
  const QByteArray magic = file.read(8);
  file.close();

  auto data = std::make_shared<Data>();
  if (magic.startsWith("PK\x03\x04")) {
    TPackage zip(fileName);
    QString workbookPart =
        FindRelationship(ReadRelationships(zip, fileName, QString()), QLatin1String("/officeDocument"));
    if (workbookPart.isEmpty())
      workbookPart = QStringLiteral("xl/workbook.xml");
    const auto rels = ReadRelationships(zip, fileName, workbookPart);
    QXmlStreamReader xml(ReadPart(zip, fileName, workbookPart, true));
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement() || xml.name() != QLatin1String("sheet"))
        continue;
      QString id;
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
  for (const TSheetEntry& s : d->sheets)
    if (MatchKey(s.name) == MatchKey(wanted)) {
      entry = &s;
      break;
    }
  if (!entry)
    Fail(m_fileName, QStringLiteral("çalışma kitabında %1 sayfası bulunamadı (sayfalar: %2).")
                         .arg(Quoted(wanted), SheetNames().join(QStringLiteral(", "))));

  TCellGrid grid;
  if (d->kind == TWorkbookKind::Xls) {
    grid = ReadXlsSheet(m_fileName, entry->index);
  } else {
    TPackage zip(m_fileName);
    grid = ReadXlsxSheet(zip, m_fileName, entry->part, d->sharedStrings);
  }
  if (grid.isEmpty())
    Fail(m_fileName, QStringLiteral("çalışma kitabının %1 sayfası boş: başlık satırı yok.").arg(Quoted(entry->name)));

  TKorWorkbookSheet sheet;
  sheet.m_name = entry->name;
  sheet.m_fileName = m_fileName;
  // The first row that has anything is the header row; columns end at its last header.
  const auto headerRow = grid.constBegin();
  const int width = headerRow->lastKey() + 1;
  for (int c = 0; c < width; ++c)
    sheet.m_headers << headerRow->value(c).trimmed();
  // Rows with no value under any header are left out (formatting alone makes rows too).
  for (auto it = std::next(headerRow); it != grid.constEnd(); ++it) {
    QStringList row;
    bool any = false;
    for (int c = 0; c < width; ++c) {
      row << it->value(c);
      any = any || !row.constLast().isEmpty();
    }
    if (any)
      sheet.m_rows << row;
  }
  return sheet;
}

int TKorWorkbookSheet::ColumnIndex(const QString& header) const
{
  const QString key = MatchKey(header);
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

QString TKorWorkbookSheet::Value(int row, const QString& header) const { return m_rows.at(row).at(Column(header)); }
