/*
 * Writes a prepared report out as PDF, images, SVG, CSV, plain text, XLSX or HTML. Each Export
 * method first makes sure the report is prepared, reusing pages that already exist, and reports
 * failure by returning false. PDF, images and SVG draw whole pages, HTML places the memos by their
 * coordinates, CSV and XLSX take only the header and data rows, and plain text combines the data
 * rows with the other printed lines. Output goes through the owner-only file helper: open, write
 * everything, then Bitir as the last step once the writer has finished.
 */
#include "KorReport.h"
#include "KorReportExpr.h"
#include "KorSahipDosya.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <xlsxwriter.h>
#include <cmath>

namespace {

// Page sizes are kept in report units, so dividing by the units per centimetre and multiplying by
// 10 gives millimetres.
QPageSize PageSizeOf(const TKorPreparedPage& pg)
{
  // ExactMatch keeps the size as given; a fuzzy match could replace a custom page with a standard
  // paper size close to it.
  return QPageSize(QSizeF(pg.Width / KorReportUnitsPerCm * 10, pg.Height / KorReportUnitsPerCm * 10), QPageSize::Millimeter,
                   QString(), QPageSize::ExactMatch);
}

// What a report holds is the centre's (patients' names, amounts): every export is written
// owner-only from its first byte.
bool WriteText(const QString& fileName, const QString& text, QString& error)
{
  return KorSahipDosyasiYaz(fileName, text.toUtf8(), &error);
}

// Quotes a cell only when it holds the separator, a quote or a line break. With ";" as separator,
// the text a;"b" becomes "a;""b""" and plain text passes unchanged.
QString CsvCell(const QString& s, QChar sep)
{
  if (!s.contains(sep) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')))
    return s;
  QString q = s;
  // Inner quotes are doubled before the outer pair is added; the other order would double the
  // enclosing quotes as well.
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

// Draws every prepared page into one PDF, each at its own paper size. The file, the writer and the
// painter are declared in that order so that they are destroyed in reverse, and a painter left
// active by an early return never outlives its device.
bool TKorReport::ExportPdf(const QString& fileName)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  TKorSahipDosyasi out(fileName);
  if (!out.Ac(&m_error))
    return false;
  QPdfWriter w(out.Aygit());
  w.setResolution(600);
  w.setCreator(QStringLiteral("Tibrova"));
  w.setTitle(Design.Name.isEmpty() ? Name : Design.Name);
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  // The first page's size must be set before the painter begins, because begin() opens that page.
  // Reading front() relies on a successful PrepareReport leaving at least one page.
  w.setPageSize(PageSizeOf(m_prepared->Pages.front()));
  QPainter p;
  if (!p.begin(&w)) {
    m_error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(fileName);
    return false;
  }
  // Report units are taken as 1/96 inch, so at 600 dpi one unit covers 600 / 96 = 6.25 device
  // pixels.
  const double scale = w.resolution() / 96.0;
  for (int i = 0; i < m_prepared->Count(); ++i) {
    if (i > 0) {
      // A new size takes effect from the next page, so it is set before newPage(); the other way
      // round each page would get the size of the one before it.
      w.setPageSize(PageSizeOf(m_prepared->Pages[size_t(i)]));
      w.newPage();
    }
    PaintPage(p, i, scale);
  }
  // Ending the painter writes the closing part of the PDF to the device, so it has to succeed
  // before the file is finished.
  if (!p.end()) {
    m_error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(fileName);
    return false;
  }
  return out.Bitir(&m_error);
}

// Writes one image file per page and stops at the first failure; pages finished before it keep
// their files.
bool TKorReport::ExportImages(const QString& pattern, const char* format, double dpi)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  for (int i = 0; i < m_prepared->Count(); ++i) {
    // Pages are numbered from 1: "rapor-%1.png" gives rapor-1.png, rapor-2.png. A pattern without
    // %1 is used as it stands, so a report of several pages needs the placeholder.
    const QString name = pattern.contains(QLatin1String("%1")) ? pattern.arg(i + 1) : pattern;
    TKorSahipDosyasi out(name);
    if (!out.Ac(&m_error))
      return false;
    if (!PageImage(i, dpi).save(out.Aygit(), format)) {
      m_error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(name);
      return false;
    }
    if (!out.Bitir(&m_error))
      return false;
  }
  return true;
}

// Writes one SVG file per page, with the same page numbering in the name as the image export.
bool TKorReport::ExportSvg(const QString& pattern)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  for (int i = 0; i < m_prepared->Count(); ++i) {
    const TKorPreparedPage& pg = m_prepared->Pages[size_t(i)];
    const QString name = pattern.contains(QLatin1String("%1")) ? pattern.arg(i + 1) : pattern;
    TKorSahipDosyasi out(name);
    if (!out.Ac(&m_error))
      return false;
    QSvgGenerator g;
    g.setOutputDevice(out.Aygit());
    // At 96 dpi one report unit is one SVG pixel, which is why the page is painted at scale 1.0
    // below.
    g.setResolution(96);
    g.setSize(QSize(int(pg.Width), int(pg.Height)));
    // The pixel size is cut to whole numbers while the view box keeps the fraction: a width of
    // 793.7 gives a size of 793 and a view box of 793.7, so the drawing's coordinates stay exact.
    g.setViewBox(QRectF(0, 0, pg.Width, pg.Height));
    g.setTitle(Design.Name);
    QPainter p;
    if (!p.begin(&g)) {
      m_error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(name);
      return false;
    }
    PaintPage(p, i, 1.0);
    // The generator writes the document to its device when painting ends, so this must come before
    // Bitir.
    p.end();
    if (!out.Bitir(&m_error))
      return false;
  }
  return true;
}

// Builds the whole file in memory, the header row first when there is one, then one line per data
// row from the cells' display texts.
bool TKorReport::ExportCsv(const QString& fileName, QChar sep)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  // The byte-order mark lets a spreadsheet read the Turkish letters as UTF-8 without asking.
  QString out = QString(QChar(0xFEFF));
  // Appends one record, each cell quoted on its own before joining, so a separator inside a text
  // does not split it. Records end in CRLF.
  const auto line = [&](const QStringList& texts) {
    QStringList cells;
    for (const QString& c : texts)
      cells << CsvCell(c, sep);
    out += cells.join(sep) + QStringLiteral("\r\n");
  };
  if (!m_prepared->HeaderRow.isEmpty())
    line(m_prepared->HeaderRow);
  for (const TKorDataRow& row : m_prepared->DataRows) {
    QStringList texts;
    for (const TKorDataCell& c : row)
      texts << c.Text;
    line(texts);
  }
  return WriteText(fileName, out, m_error);
}

bool TKorReport::ExportText(const QString& fileName)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  // The report as it reads on paper, without its pages: the title and the page heading once,
  // the captions and the data rows in columns padded to their widest text, the group lines
  // and totals where they stand, the summary at the end. Page footers (page numbers and page
  // sums) belong to pages and are left out.
  QHash<const TKorReportObject*, TKorBandKind> bantlar;
  // Prepared items know their design object but not its band, so the band kind is looked up by the
  // object's address. The map holds only while the design's object lists stay unchanged, which
  // they do during this export.
  for (const TKorReportPage& pg : Design.Pages)
    for (const TKorReportBand& b : pg.Bands)
      for (const TKorReportObject& o : b.Objects)
        bantlar.insert(&o, b.Kind);
  const TKorPreparedReport& pr = *m_prepared;
  QList<int> widths;
  // Widens the list up to the column if needed, then keeps the longest text in characters. Rows
  // may therefore have different numbers of cells.
  const auto olc = [&widths](int i, const QString& t) {
    while (widths.size() <= i)
      widths << 0;
    widths[i] = qMax(widths[i], int(t.size()));
  };
  for (const TKorDataRow& row : pr.DataRows)
    for (int i = 0; i < int(row.size()); ++i)
      olc(i, row[size_t(i)].Text);
  for (int i = 0; i < pr.HeaderRow.size(); ++i)
    olc(i, pr.HeaderRow[i]);
  // Pads each text to its column and puts two spaces between columns: with widths 5 and 3, "ab"
  // and "c" give "ab", five spaces, then "c" and two spaces. A longer text is not cut but pushes
  // the rest to the right.
  const auto sutunlu = [&widths](const QStringList& texts) {
    QString line;
    for (int i = 0; i < texts.size(); ++i)
      line += (i ? QStringLiteral("  ") : QString()) + texts[i].leftJustified(widths.value(i));
    return line;
  };
  QStringList basliklar;
  for (const QString& c : pr.HeaderRow)
    if (!c.trimmed().isEmpty())
      basliklar << c.trimmed();
  // Sorted so that a printed line can be compared with the captions whatever their order on paper;
  // the line's texts are sorted the same way below.
  std::sort(basliklar.begin(), basliklar.end());
  bool baslikYazildi = false;
  // Where the data columns stand on paper, for the totals printed under them.
  std::vector<std::pair<double, double>> sutunYeri;
  // Finds the data column an item overlaps most, or -1 when the overlap is under half of the
  // narrower of the two. For a column at 100 of width 80, an item at 120 of width 100 overlaps by
  // 60, over the 40 needed, and matches; the same item at 150 overlaps by 30 and does not.
  const auto sutunuBul = [&sutunYeri](const TKorReportItem& it) {
    int best = -1;
    double bestOverlap = 0;
    for (int c = 0; c < int(sutunYeri.size()); ++c) {
      const auto [x, w] = sutunYeri[size_t(c)];
      const double overlap = qMin(it.X + it.W, x + w) - qMax(it.X, x);
      if (overlap > bestOverlap) {
        bestOverlap = overlap;
        best = c;
      }
    }
    return best >= 0 && bestOverlap >= 0.5 * qMin(it.W, sutunYeri[size_t(best)].second) ? best : -1;
  };
  const QRegularExpression etiket(QStringLiteral("</?[biu]>"), QRegularExpression::CaseInsensitiveOption);
  // Compiled once for the whole text: a pattern made afresh on every line cost more than the line.
  const QRegularExpression satirSonu(QStringLiteral("\\s*\\n\\s*"));
  const QRegularExpression sondakiBosluk(QStringLiteral("[ \\t]+(?=\n|$)"));
  QStringList lines;
  for (int p = 0; p < pr.Count(); ++p) {
    std::vector<const TKorReportItem*> items;
    for (const TKorReportItem& it : pr.Pages[size_t(p)].Items) {
      if (it.Kind != TKorObjectKind::Memo && it.Kind != TKorObjectKind::CheckBox && it.Kind != TKorObjectKind::RichText)
        continue;
      // An item whose source is not in the design counts as master data and so is kept.
      const TKorBandKind kind = bantlar.value(it.Source, TKorBandKind::MasterData);
      if (kind == TKorBandKind::PageFooter || (p > 0 && kind == TKorBandKind::PageHeader))
        continue;
      items.push_back(&it);
    }
    // The loop below takes a data row or a printed line as a run of neighbours, so the items must
    // run down the page. The stable sort keeps the prepared order among items of equal height on
    // the page.
    std::stable_sort(items.begin(), items.end(), [](auto a, auto b) { return a->Y < b->Y; });
    for (size_t i = 0; i < items.size();) {
      const TKorReportItem* first = items[i];
      if (first->Row >= 0) {
        // A data row: its memos as the exports read them, once.
        const int row = first->Row;
        // Decided before the loop, because the first memo recorded makes the list non-empty and
        // the rest of that row's memos must still be recorded.
        const bool ilk = sutunYeri.empty();
        for (; i < items.size() && items[i]->Row == row; ++i)
          if (ilk && items[i]->Kind == TKorObjectKind::Memo) {
            // Columns skipped by the resize stay at zero width; nothing overlaps them, so no total
            // is ever matched to them.
            if (int(sutunYeri.size()) <= items[i]->Column)
              sutunYeri.resize(size_t(items[i]->Column) + 1, {0, 0});
            sutunYeri[size_t(items[i]->Column)] = {items[i]->X, items[i]->W};
          }
        // The texts come from the prepared data row, not from the items, which here only mark
        // where the row stands among the other lines.
        if (row < int(pr.DataRows.size())) {
          QStringList texts;
          for (const TKorDataCell& c : pr.DataRows[size_t(row)])
            texts << c.Text;
          lines << sutunlu(texts);
        }
        continue;
      }
      // The memos of one printed line (those beginning in the first one's upper part), left
      // to right.
      std::vector<const TKorReportItem*> line;
      // An item joins the line while its top is less than 0.6 of the smaller height below the
      // first one's. With heights 20 and 16 the limit is 9.6: an offset of 5 joins, 12 starts a
      // new line. The floor of 1 lets the first item in even at zero height; without it the outer
      // loop would not advance.
      while (i < items.size() && items[i]->Row < 0 &&
             items[i]->Y - first->Y < 0.6 * qMax(1.0, qMin(first->H, items[i]->H)))
        line.push_back(items[i++]);
      std::stable_sort(line.begin(), line.end(), [](auto a, auto b) { return a->X < b->X; });
      QStringList texts;
      // Runs parallel to texts, so that the k-th text can be matched to its place on paper after
      // empty ones are dropped.
      std::vector<const TKorReportItem*> dolu;
      for (const TKorReportItem* it : line) {
        QString t = it->Kind == TKorObjectKind::CheckBox ? (it->Checked ? QStringLiteral("[X]") : QStringLiteral("[ ]"))
                                                         : it->Text.trimmed();
        if (it->Source && it->Source->AllowTags)
          t.remove(etiket);
        if (!t.isEmpty()) {
          texts << t;
          dolu.push_back(it);
        }
      }
      if (texts.isEmpty())
        continue;
      QStringList sirali = texts;
      std::sort(sirali.begin(), sirali.end());
      // Captions repeated on later pages are dropped here. The match needs exactly the same texts,
      // including duplicates; a line with one more memo is printed as an ordinary line.
      if (!basliklar.isEmpty() && sirali == basliklar) {
        // The captions over the columns: in their columns, once.
        if (!baslikYazildi)
          lines << sutunlu(pr.HeaderRow);
        baslikYazildi = true;
        continue;
      }
      if (texts.size() > 1) {
        // Side by side, a memo's own line breaks would tear the line.
        texts.replaceInStrings(satirSonu, QStringLiteral(" "));
        // Totals under the data columns stand in those columns.
        QStringList hucreler;
        int son = -1;
        // Every memo must match a column and the columns must strictly increase; a miss (-1) or a
        // repeated column abandons the layout and the line is joined with two spaces instead.
        // Totals under columns 0 and 2 give three cells, the middle one empty.
        for (size_t k = 0; k < dolu.size(); ++k) {
          const int c = sutunuBul(*dolu[k]);
          if (c <= son) {
            hucreler.clear();
            break;
          }
          while (hucreler.size() < c)
            hucreler << QString();
          hucreler << texts[int(k)];
          son = c;
        }
        if (!hucreler.isEmpty()) {
          lines << sutunlu(hucreler);
          continue;
        }
      }
      lines << texts.join(QStringLiteral("  "));
    }
  }
  QString out;
  for (QString line : std::as_const(lines)) {
    // Line ends are normalised first, since the trailing-space pattern looks for "\n" or the end
    // and would miss spaces standing before "\r\n".
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(sondakiBosluk, QString());
    out += line + QLatin1Char('\n');
  }
  return WriteText(fileName, out, m_error);
}

namespace {

// One section of a report number format in a spreadsheet's letters. The report's language
// writes the thousands group as a "," anywhere among the whole digits and the decimal point as
// "."; a spreadsheet wants "#,##0" and shows "1." for "0.##" of a whole number, so the optional
// decimals are fixed to those the value needs (decimals < 0: left optional).
QByteArray XlsxSection(const QString& section, int decimals)
{
  // Text before and after the digits becomes quoted literals, so a spreadsheet does not read its
  // letters as format codes. Quotes inside are removed because they would end the literal early.
  const TKorNumberSection parts = KorSplitNumberSection(section);
  const QString &prefix = parts.Prefix, &suffix = parts.Suffix, &core = parts.Digits;
  const auto literal = [](const QString& t) -> QString {
    if (t.isEmpty())
      return t;
    QString q = t;
    q.remove(QLatin1Char('"'));
    return QLatin1Char('"') + q + QLatin1Char('"');
  };
  // A section without digits is fixed text and shows no number.
  if (core.isEmpty())
    return (literal(prefix) + literal(suffix)).toUtf8();
  const qsizetype dot = core.indexOf(QLatin1Char('.'));
  const QString whole = dot < 0 ? core : core.left(dot);
  const QString frac = dot < 0 ? QString() : core.mid(dot + 1);
  const int minInt = int(whole.count(QLatin1Char('0')));
  const int fracMin = int(frac.count(QLatin1Char('0')));
  const int fracMax = fracMin + int(frac.count(QLatin1Char('#')));
  QString digits;
  if (whole.contains(QLatin1Char(','))) {
    // At least four places are needed to show one thousands group: "#,##0" has one zero, so three
    // "#" and a "0" make "###0", and the comma after the first place gives "#,##0".
    digits = QString(qMax(0, 4 - minInt), QLatin1Char('#')) + QString(minInt, QLatin1Char('0'));
    digits.insert(1, QLatin1Char(','));
  } else {
    digits = minInt > 0 ? QString(minInt, QLatin1Char('0')) : QStringLiteral("#");
  }
  // With decimals left optional, "0.0##" keeps its one zero and two "#". With a fixed count of 2
  // it becomes "0.00", and with 0 the point is left out altogether.
  if (decimals < 0) {
    if (fracMax > 0)
      digits += QLatin1Char('.') + QString(fracMin, QLatin1Char('0')) + QString(fracMax - fracMin, QLatin1Char('#'));
  } else if (decimals > 0) {
    digits += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
  }
  return (literal(prefix) + digits + literal(suffix)).toUtf8();
}

}  // namespace

QByteArray KorXlsxNumberFormat(const QString& format, double value)
{
  // Sections as the report reads them: positive;negative;zero, an empty one standing for the
  // first. The section the value takes gets its optional decimals fixed to the value's.
  const QStringList sections = format.split(QLatin1Char(';'));
  const QString first = sections.value(0);
  const QString negative = sections.value(1);
  const QString zero = sections.value(2);
  const int used = KorNumberSection(sections, value);
  // The decimals the value shows under its section: its zeros, and the "#" it fills.
  const QString digits = KorSplitNumberSection(sections.value(used)).Digits;
  const qsizetype dot = digits.indexOf(QLatin1Char('.'));
  const QString frac = dot < 0 ? QString() : digits.mid(dot + 1).remove(QLatin1Char(','));
  // The value is rounded to the most decimals the section allows, then trailing zeros are dropped
  // down to the required ones. With "0.0##", 2.5 gives "500", cut to "5", so one decimal; 2.25
  // gives two. The sign plays no part.
  QString shown = QString::number(std::fabs(value), 'f', int(frac.size())).section(QLatin1Char('.'), 1, 1);
  while (shown.size() > frac.count(QLatin1Char('0')) && shown.endsWith(QLatin1Char('0')))
    shown.chop(1);
  const int decimals = int(shown.size());
  // Only the section this value uses gets fixed decimals. The result therefore belongs to one
  // value, and two cells with the same report format can need different spreadsheet formats.
  const auto at = [&](int i, const QString& m) { return XlsxSection(m, i == used ? decimals : -1); };
  // With a single section the spreadsheet puts the minus on negative numbers itself.
  if (negative.isEmpty() && zero.isEmpty())
    return at(0, first);
  // A spreadsheet's negative section shows no minus of its own, as the report's does not;
  // an empty one is the first section with its minus.
  QByteArray x = at(0, first) + ';' + (negative.isEmpty() ? "-" + at(1, first) : at(1, negative));
  // Written only when the report format has a third part; otherwise a spreadsheet shows zero with
  // the first section.
  if (sections.size() > 2)
    x += ';' + at(2, zero.isEmpty() ? first : zero);
  return x;
}

namespace {

// A date memo's format ("dd.mm.yyyy hh:nn") in a spreadsheet's letters, where minutes are "mm".
QByteArray XlsxDateFormat(const QString& f, bool withTime)
{
  QString x = f.isEmpty() ? (withTime ? QStringLiteral("dd.mm.yyyy hh:nn:ss") : QStringLiteral("dd.mm.yyyy")) : f;
  // A spreadsheet reads "mm" as minutes when it follows the hours, so "hh:nn" becomes "hh:mm"
  // while the "mm" of the date stays the month.
  x.replace(QStringLiteral("nn"), QStringLiteral("mm"));
  return x.toUtf8();
}

}  // namespace

// Writes one sheet, with numbers and dates as real values and the rest as text. The temporary name
// is passed to the library, but error messages carry the name the caller gave.
bool KorWriteXlsx(const QString& fileName, const std::vector<TKorDataRow>& rows, QString& error, const QStringList& header)
{
  // The library writes the file by its name: into the owner-only file made for it, which it
  // opens as it stands.
  TKorSahipDosyasi out(fileName);
  if (!out.Ac(&error))
    return false;
  const QByteArray path = QFile::encodeName(out.GeciciAd());
  lxw_workbook* wb = workbook_new(path.constData());
  if (!wb) {
    error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(fileName);
    return false;
  }
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  QHash<QByteArray, lxw_format*> formats;  // one format object per number format
  const auto format = [&](const QByteArray& f) {
    // A missing key is inserted as null, which marks a format still to be made. The format objects
    // belong to the workbook and are released with it.
    lxw_format*& x = formats[f];
    if (!x) {
      x = workbook_add_format(wb);
      format_set_num_format(x, f.constData());
    }
    return x;
  };
  lxw_row_t r = 0;
  if (!header.isEmpty()) {
    // Empty captions leave their cell unwritten, but the row is still counted, so the data starts
    // on the second row.
    for (int c = 0; c < header.size(); ++c)
      if (!header[c].isEmpty())
        worksheet_write_string(ws, r, lxw_col_t(c), header[c].toUtf8().constData(), nullptr);
    ++r;
  }
  for (const TKorDataRow& row : rows) {
    for (int c = 0; c < int(row.size()); ++c) {
      const TKorDataCell& cell = row[size_t(c)];
      const lxw_col_t col = lxw_col_t(c);
      // The value's type decides the cell: only doubles and dates are typed. Any other type,
      // integers included, is written as its display text, and an empty text leaves no cell.
      switch (cell.Value.typeId()) {
      case QMetaType::Double:
        worksheet_write_number(ws, r, col, cell.Value.toDouble(), format(KorXlsxNumberFormat(cell.Format, cell.Value.toDouble())));
        break;
      case QMetaType::QDate:
      case QMetaType::QDateTime: {
        const QDateTime t = cell.Value.typeId() == QMetaType::QDate ? cell.Value.toDate().startOfDay() : cell.Value.toDateTime();
        // An invalid date cannot be stored as a number, so its display text is written instead.
        if (!t.isValid()) {
          worksheet_write_string(ws, r, col, cell.Text.toUtf8().constData(), nullptr);
          break;
        }
        // The library takes fractional seconds: 12 seconds and 500 ms become 12.5.
        lxw_datetime d{t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                       t.time().second() + t.time().msec() / 1000.0};
        // Without a format of its own, a value at exactly midnight is shown as a date only.
        worksheet_write_datetime(ws, r, col, &d, format(XlsxDateFormat(cell.Format, t.time() != QTime(0, 0))));
        break;
      }
      default:
        if (!cell.Text.isEmpty())
          worksheet_write_string(ws, r, col, cell.Text.toUtf8().constData(), nullptr);
      }
    }
    ++r;
  }
  // Closing is what writes the file, and it also frees the workbook, so the workbook must not be
  // touched afterwards and Bitir has to wait for it.
  if (workbook_close(wb) != LXW_NO_ERROR) {
    error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(fileName);
    return false;
  }
  return out.Bitir(&error);
}

// Wraps plain texts as cells without a value or format and passes them to the overload above, so
// every cell is written as text, even one that looks like a number.
bool KorWriteXlsx(const QString& fileName, const std::vector<QStringList>& rows, QString& error)
{
  std::vector<TKorDataRow> cells;
  cells.reserve(rows.size());
  for (const QStringList& row : rows) {
    TKorDataRow& c = cells.emplace_back();
    for (const QString& t : row)
      c.push_back({t, {}, {}});
  }
  return KorWriteXlsx(fileName, cells, error);
}

bool TKorReport::ExportXlsx(const QString& fileName)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  return KorWriteXlsx(fileName, m_prepared->DataRows, m_error, m_prepared->HeaderRow);
}

// Places each memo as an absolutely positioned box inside its page's box, one report unit to one
// pixel. Only memos with text are written; other kinds of object are left out.
bool TKorReport::ExportHtml(const QString& fileName)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                             "<style>.p{position:relative;background:#fff;margin:8px auto;border:1px solid #999}"
                             ".o{position:absolute;overflow:hidden;box-sizing:border-box;padding:1px 2px}</style></head><body>\n")
                  .arg((Design.Name.isEmpty() ? Name : Design.Name).toHtmlEscaped());
  for (const TKorPreparedPage& pg : m_prepared->Pages) {
    h += QStringLiteral("<div class=\"p\" style=\"width:%1px;height:%2px\">\n").arg(int(pg.Width)).arg(int(pg.Height));
    for (const TKorReportItem& it : pg.Items) {
      if (it.Kind != TKorObjectKind::Memo || it.Text.isEmpty())
        continue;
      const TKorReportObject& o = *it.Source;
      QString style = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;font-family:'%5';font-size:%6pt")
                          .arg(it.X, 0, 'f', 1)
                          .arg(it.Y, 0, 'f', 1)
                          .arg(it.W, 0, 'f', 1)
                          .arg(it.H, 0, 'f', 1)
                          .arg(FontFamily(o.Font.Name))
                          .arg(o.Font.Size);
      if (o.Font.Bold)
        style += QStringLiteral(";font-weight:bold");
      if (o.Font.Italic)
        style += QStringLiteral(";font-style:italic");
      if (o.HAlign == TKorHAlign::Right)
        style += QStringLiteral(";text-align:right");
      if (o.HAlign == TKorHAlign::Center)
        style += QStringLiteral(";text-align:center");
      if (!o.WordWrap)
        style += QStringLiteral(";white-space:nowrap");
      if (o.Frame)
        style += QStringLiteral(";border:1px solid %1").arg(o.FrameColor.name());
      // Escaping comes before the line breaks are replaced, or the <br> tags would be escaped too.
      // Both arguments go in one arg() call, so a "%1" inside the style or the memo's text is not
      // taken for a placeholder.
      h += QStringLiteral("<div class=\"o\" style=\"%1\">%2</div>\n").arg(style, it.Text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    }
    h += QStringLiteral("</div>\n");
  }
  h += QStringLiteral("</body></html>\n");
  return WriteText(fileName, h, m_error);
}
