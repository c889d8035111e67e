#include "KorReport.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <xlsxwriter.h>

namespace {

QPageSize PageSizeOf(const TKorPreparedPage& pg)
{
  return QPageSize(QSizeF(pg.Width / KorReportUnitsPerCm * 10, pg.Height / KorReportUnitsPerCm * 10), QPageSize::Millimeter,
                   QString(), QPageSize::ExactMatch);
}

bool WriteText(const QString& fileName, const QString& text, QString& error)
{
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
    error = QStringLiteral("\"%1\" dosyası yazılamadı: %2").arg(fileName, f.errorString());
    return false;
  }
  return true;
}

QString CsvCell(const QString& s, QChar sep)
{
  if (!s.contains(sep) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
    return s;
  QString q = s;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

bool TKorReport::ExportPdf(const QString& fileName)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  QPdfWriter w(fileName);
  w.setResolution(600);
  w.setCreator(QStringLiteral("Tibrova"));
  w.setTitle(Design.Name.isEmpty() ? Name : Design.Name);
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  w.setPageSize(PageSizeOf(m_prepared->Pages.front()));
  QPainter p;
  if (!p.begin(&w)) {
    m_error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(fileName);
    return false;
  }
  const double scale = w.resolution() / 96.0;
  for (int i = 0; i < m_prepared->Count(); ++i) {
    if (i > 0) {
      w.setPageSize(PageSizeOf(m_prepared->Pages[size_t(i)]));
      w.newPage();
    }
    PaintPage(p, i, scale);
  }
  if (!p.end()) {
    m_error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(fileName);
    return false;
  }
  return true;
}

bool TKorReport::ExportImages(const QString& pattern, const char* format, double dpi)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  for (int i = 0; i < m_prepared->Count(); ++i) {
    const QString name = pattern.contains(QLatin1String("%1")) ? pattern.arg(i + 1) : pattern;
    if (!PageImage(i, dpi).save(name, format)) {
      m_error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(name);
      return false;
    }
  }
  return true;
}

bool TKorReport::ExportSvg(const QString& pattern)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  for (int i = 0; i < m_prepared->Count(); ++i) {
    const TKorPreparedPage& pg = m_prepared->Pages[size_t(i)];
    const QString name = pattern.contains(QLatin1String("%1")) ? pattern.arg(i + 1) : pattern;
    QSvgGenerator g;
    g.setFileName(name);
    g.setResolution(96);
    g.setSize(QSize(int(pg.Width), int(pg.Height)));
    g.setViewBox(QRectF(0, 0, pg.Width, pg.Height));
    g.setTitle(Design.Name);
    QPainter p;
    if (!p.begin(&g)) {
      m_error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(name);
      return false;
    }
    PaintPage(p, i, 1.0);
    p.end();
  }
  return true;
}

bool TKorReport::ExportCsv(const QString& fileName, QChar sep)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  QString out;
  for (const QStringList& row : m_prepared->DataRows) {
    QStringList cells;
    for (const QString& c : row)
      cells << CsvCell(c, sep);
    out += cells.join(sep) + QStringLiteral("\r\n");
  }
  return WriteText(fileName, out, m_error);
}

bool TKorReport::ExportText(const QString& fileName)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  // Columns padded to their widest text.
  QList<int> widths;
  for (const QStringList& row : m_prepared->DataRows)
    for (int i = 0; i < row.size(); ++i) {
      if (widths.size() <= i)
        widths << 0;
      widths[i] = qMax(widths[i], int(row[i].size()));
    }
  QString out;
  for (const QStringList& row : m_prepared->DataRows) {
    QString line;
    for (int i = 0; i < row.size(); ++i)
      line += (i ? QStringLiteral("  ") : QString()) + row[i].leftJustified(widths[i]);
    out += line.trimmed().isEmpty() ? QStringLiteral("\n") : line.replace(QRegularExpression(QStringLiteral("\\s+$")), QString()) + QLatin1Char('\n');
  }
  return WriteText(fileName, out, m_error);
}

bool KorWriteXlsx(const QString& fileName, const std::vector<QStringList>& rows, QString& error)
{
  const QByteArray path = QFile::encodeName(fileName);
  lxw_workbook* wb = workbook_new(path.constData());
  if (!wb) {
    error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(fileName);
    return false;
  }
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  lxw_row_t r = 0;
  for (const QStringList& row : rows) {
    for (int c = 0; c < row.size(); ++c)
      worksheet_write_string(ws, r, lxw_col_t(c), row[c].toUtf8().constData(), nullptr);
    ++r;
  }
  if (workbook_close(wb) != LXW_NO_ERROR) {
    error = QStringLiteral("\"%1\" dosyası yazılamadı.").arg(fileName);
    return false;
  }
  return true;
}

bool TKorReport::ExportXlsx(const QString& fileName)
{
  if (m_prepared->Pages.empty() && !PrepareReport())
    return false;
  return KorWriteXlsx(fileName, m_prepared->DataRows, m_error);
}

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
                          .arg(it.X, 0, 'f', 1).arg(it.Y, 0, 'f', 1).arg(it.W, 0, 'f', 1).arg(it.H, 0, 'f', 1)
                          .arg(FontFamily(o.Font.Name)).arg(o.Font.Size);
      if (o.Font.Bold) style += QStringLiteral(";font-weight:bold");
      if (o.Font.Italic) style += QStringLiteral(";font-style:italic");
      if (o.HAlign == TKorHAlign::Right) style += QStringLiteral(";text-align:right");
      if (o.HAlign == TKorHAlign::Center) style += QStringLiteral(";text-align:center");
      if (!o.WordWrap) style += QStringLiteral(";white-space:nowrap");
      if (o.Frame) style += QStringLiteral(";border:1px solid %1").arg(o.FrameColor.name());
      h += QStringLiteral("<div class=\"o\" style=\"%1\">%2</div>\n").arg(style, it.Text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    }
    h += QStringLiteral("</div>\n");
  }
  h += QStringLiteral("</body></html>\n");
  return WriteText(fileName, h, m_error);
}
