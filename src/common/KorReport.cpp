#include "KorReport.h"

#include "KorReportExpr.h"
#include "KorRtf.h"
#include "KorText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <zint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace {

constexpr double GapX = 2, GapY = 1;

// Measuring happens on an image of 96 dots per inch, where one pixel is one unit.
QPaintDevice& MeasureDevice()
{
  static QImage img = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.setDotsPerMeterX(3780);
    i.setDotsPerMeterY(3780);
    return i;
  }();
  return img;
}

QFont MakeFont(const TKorReportFont& f, int logicalDpiY)
{
  QFont q(TKorReport::FontFamily(f.Name));
  q.setPointSizeF(qMax(1.0, f.Size) * 96.0 / logicalDpiY);
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

int AlignFlags(const TKorReportObject& o)
{
  int f = 0;
  switch (o.HAlign) {
  case TKorHAlign::Left: f |= Qt::AlignLeft; break;
  case TKorHAlign::Right: f |= Qt::AlignRight; break;
  case TKorHAlign::Center: f |= Qt::AlignHCenter; break;
  case TKorHAlign::Justify: f |= Qt::AlignJustify; break;
  }
  switch (o.VAlign) {
  case TKorVAlign::Top: f |= Qt::AlignTop; break;
  case TKorVAlign::Bottom: f |= Qt::AlignBottom; break;
  case TKorVAlign::Center: f |= Qt::AlignVCenter; break;
  }
  if (o.WordWrap)
    f |= Qt::TextWordWrap;
  return f;
}

// Only the three tags pass through; everything else is shown as typed.
QString TagsToHtml(const QString& text)
{
  QString h = text.toHtmlEscaped();
  for (const char* t : {"b", "i", "u"}) {
    h.replace(QStringLiteral("&lt;%1&gt;").arg(QLatin1String(t)), QStringLiteral("<%1>").arg(QLatin1String(t)), Qt::CaseInsensitive);
    h.replace(QStringLiteral("&lt;/%1&gt;").arg(QLatin1String(t)), QStringLiteral("</%1>").arg(QLatin1String(t)), Qt::CaseInsensitive);
  }
  h.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return h;
}

void SetupDocument(QTextDocument& doc, const TKorReportObject& o, const QString& text, double width, int dpiY)
{
  doc.setDocumentMargin(0);
  doc.setDefaultFont(MakeFont(o.Font, dpiY));
  QTextOption opt;
  opt.setAlignment(Qt::Alignment(AlignFlags(o) & Qt::AlignHorizontal_Mask));
  opt.setWrapMode(o.WordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
  doc.setDefaultTextOption(opt);
  doc.setHtml(TagsToHtml(text));
  doc.setTextWidth(o.WordWrap ? width : -1);
}

double MeasureText(const TKorReportObject& o, const QString& text, double width)
{
  if (text.isEmpty())
    return 0;
  if (o.AllowTags) {
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&MeasureDevice());
    SetupDocument(doc, o, text, width, 96);
    return doc.size().height();
  }
  QFontMetricsF fm(MakeFont(o.Font, 96), &MeasureDevice());
  return fm.boundingRect(QRectF(0, 0, width, 1e6), AlignFlags(o), text).height();
}

// The memo with its font at a share of its size.
TKorReportObject Scaled(const TKorReportObject& o, double scale)
{
  TKorReportObject c = o;
  c.Font.Size = o.Font.Size * scale;
  return c;
}

// Whether the text, in the memo's font, stays within a width and a height (a box lower than
// one line holds one line, as it always has).
bool TextFits(const TKorReportObject& o, const QString& text, double width, double height, double lineHeight)
{
  QSizeF need;
  if (o.AllowTags) {
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&MeasureDevice());
    SetupDocument(doc, o, text, width, 96);
    need = QSizeF(o.WordWrap ? doc.idealWidth() : doc.size().width(), doc.size().height());
  } else {
    QFontMetricsF fm(MakeFont(o.Font, 96), &MeasureDevice());
    need = fm.boundingRect(QRectF(0, 0, width, 1e6), AlignFlags(o), text).size();
  }
  return need.width() <= width + 0.5 && need.height() <= qMax(height, lineHeight) + 0.5;
}

// A memo's font for fitting its texts, made once per memo of a run: its metrics and, for the
// letters of Turkish and Latin text, each letter's own width, whose sum bounds a line's width
// without shaping it (shaping only narrows a line: kerning, ligatures).
struct TFitFont {
  QFontMetricsF fm;
  std::array<float, 0x180> advance;
  explicit TFitFont(const QFont& f) : fm(f, &MeasureDevice()) { advance.fill(-1); }
  // Whether the text is one line of plain text no wider than `width`.
  bool OneLineFits(const QString& text, double width)
  {
    double sum = 0;
    bool bounded = true;
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if (u == u'\t' || u == u'\n' || u == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
        return false;
      if (u >= advance.size()) {
        bounded = false;
        continue;
      }
      if (advance[u] < 0)
        advance[u] = float(fm.horizontalAdvance(c));
      sum += advance[u];
    }
    return (bounded && sum <= width) || fm.horizontalAdvance(text) <= width;
  }
};

// The share of its font size at which a memo's text fits its box: 1 when it fits as
// designed, else smaller in steps down to half, so that a long value is written small rather
// than cut at the box's edge.
double FitScale(const TKorReportObject& o, TFitFont& font, const QString& text, double width, double height)
{
  constexpr double kSmallest = 0.5, kStep = 0.05;
  if (text.isEmpty() || width <= 0)
    return 1;
  // One line of plain text its box is wide enough for fits whatever the box's height (the
  // usual case, on every row): no layout of it.
  if (!o.AllowTags && font.OneLineFits(text, width + 0.5))
    return 1;
  const double line = font.fm.height();
  if (TextFits(o, text, width, height, line))
    return 1;
  double s = 1 - kStep;
  for (; s > kSmallest + 1e-9; s -= kStep)
    if (TextFits(Scaled(o, s), text, width, height, line))
      return s;
  return kSmallest;
}

// Rich text is laid out on the measuring device, one pixel a unit, and drawn through a
// painter scaled to the device, as a printed text document is.
void SetupRichDocument(QTextDocument& doc, const QString& rtf, double width)
{
  doc.documentLayout()->setPaintDevice(&MeasureDevice());
  doc.setDocumentMargin(0);
  RtfToDocument(rtf.toLatin1(), doc);
  doc.setTextWidth(width);
}

// The RTF of a rich-text object: its own text when that is RTF, otherwise what its
// expressions give (a field holding RTF).
bool HoldsRtf(const TKorReportObject& o)
{
  return IsRtf(o.Text.left(16).toLatin1());
}

// The symbol as a one-bit picture of whole modules, modulePixels picture pixels each: a PDF
// or a printer takes it without loss, where a colour picture would go as JPEG with grey edges
// a scanner misreads. A line of text the symbol does not write itself (Turkish letters under
// folded bars) is left as linePixels blank rows under the bars, for the painter to write.
std::shared_ptr<QImage> RenderBarcode(const QString& type, const QString& data, QString& error, int& modulePixels,
                                      int& linePixels)
{
  QString t = type.toLower();
  // "code39-nohrt": the bars alone, without the human-readable line under them.
  const bool hrt = !t.endsWith(QLatin1String("-nohrt"));
  if (!hrt)
    t.chop(6);
  int symbology = BARCODE_CODE128;
  if (t == QLatin1String("ean13") || t == QLatin1String("ean"))
    symbology = BARCODE_EANX;
  else if (t == QLatin1String("qr"))
    symbology = BARCODE_QRCODE;
  else if (t == QLatin1String("code39"))
    symbology = BARCODE_CODE39;
  if (data.isEmpty())
    return nullptr;
  // The linear symbols carry Latin letters only, and what a device or a scanner types back
  // should not depend on its code page: Turkish letters go into the bars folded (Ş as S),
  // while the line under the bars keeps them as written. A QR code carries them as UTF-8.
  const bool linear = symbology != BARCODE_QRCODE;
  const QString bars = linear ? KorFoldTurkish(data) : data;
  const bool ownLine = hrt && bars != data;
  zint_symbol* s = ZBarcode_Create();
  s->symbology = symbology;
  s->input_mode = UNICODE_MODE;
  s->show_hrt = hrt && !ownLine ? 1 : 0;
  s->scale = 2;
  if (!linear)
    s->eci = 26;  // UTF-8
  const QByteArray bytes = bars.toUtf8();
  std::shared_ptr<QImage> img;
  if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0) < ZINT_ERROR) {
    modulePixels = int(2 * s->scale);  // the raster writes a module two pixels wide a unit of scale
    linePixels = ownLine ? 20 : 0;
    // Black first: the PDF writer keeps a picture of that table as one bit a pixel.
    img = std::make_shared<QImage>(s->bitmap_width, s->bitmap_height + linePixels, QImage::Format_Mono);
    img->setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    img->fill(1);
    const unsigned char* p = s->bitmap;
    for (int y = 0; y < s->bitmap_height; ++y)
      for (int x = 0; x < s->bitmap_width; ++x, p += 3)
        if (p[0] < 128)  // the raster holds only the two colours
          img->setPixel(x, y, 0);
  } else if (symbology == BARCODE_EANX) {
    error = QStringLiteral("Barkod oluşturulamadı: EAN-13 barkodu yalnızca rakam taşır (\"%1\").").arg(data);
  } else {
    error = QStringLiteral("Barkod oluşturulamadı: \"%1\" metni bu barkod türüne uymayan karakterler içeriyor.").arg(data);
  }
  ZBarcode_Delete(s);
  return img;
}

// The symbol into target, without smoothing, in black, and the line under the bars (when the
// picture leaves one) written as text.
void DrawBarcode(QPainter& p, const QRectF& target, const QImage& img, int linePixels, const QString& text)
{
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setRenderHint(QPainter::LosslessImageRendering, true);
  p.drawImage(target, img);
  if (linePixels > 0 && img.height() > 0) {
    const double h = target.height() * linePixels / img.height();
    const QRectF line(target.left(), target.bottom() - h, target.width(), h);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(qMax(1, int(h * 0.7)));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(line, Qt::AlignCenter, text);
  }
  p.restore();
}

QString ValueEqualText(const QVariant& v) { return KorValueText(v); }

// A barcode drawn with every module the same whole number of device pixels, centred in its
// box: a scanner reads the widths of the bars, and a box stretched by an uneven factor makes
// some modules a pixel wider than others (a 17-character Code 128 in a 45 mm tube label at
// 203 dpi does not scan then). The bars keep the box's height; a QR code keeps square modules.
// False, the caller stretching the picture as before, when a module would get no whole pixel
// or the page is turned by other than a right angle.
bool DrawWholeModules(QPainter& p, const QRectF& box, const QImage& img, int modulePixels, const QString& type,
                      int linePixels, const QString& text)
{
  if (modulePixels <= 0)
    return false;
  const QTransform t = p.deviceTransform();
  const QPointF o = t.map(QPointF(0, 0));
  const QPointF ux = t.map(QPointF(1, 0)) - o, uy = t.map(QPointF(0, 1)) - o;
  const bool straight = qFuzzyIsNull(ux.y()) && qFuzzyIsNull(uy.x());
  const bool turned = qFuzzyIsNull(ux.x()) && qFuzzyIsNull(uy.y());
  if (!straight && !turned)
    return false;
  const double sx = std::hypot(ux.x(), ux.y()), sy = std::hypot(uy.x(), uy.y());
  const int modulesX = img.width() / modulePixels, modulesY = img.height() / modulePixels;
  if (modulesX <= 0 || modulesY <= 0)
    return false;
  const bool square = type.startsWith(QLatin1String("qr"), Qt::CaseInsensitive);
  int k = int(std::floor(box.width() * sx / modulesX));
  if (square)
    k = qMin(k, int(std::floor(box.height() * sy / modulesY)));
  if (k < 1)
    return false;
  const double dw = double(k) * modulesX;
  const double dh = square ? double(k) * modulesY : box.height() * sy;
  // In device pixels: the symbol's edges on whole pixels, its centre on the box's.
  const QPointF c = t.map(box.center());
  const double wx = straight ? dw : dh, hy = straight ? dh : dw;
  const QPointF at(std::round(c.x() - wx / 2) + wx / 2, std::round(c.y() - hy / 2) + hy / 2);
  // A printer gets the picture at its own dots (k of them a module), so that it (or a PDF
  // printer's file rasterised at its resolution) has nothing to resample: a symbol scaled
  // down by the device loses bars as it is thresholded.
  QImage dots = img;
  const int pw = modulesX * k, ph = square ? modulesY * k : img.height();
  if (p.device() && p.device()->devType() == QInternal::Printer && (img.width() != pw || img.height() != ph)) {
    dots = img.copy(0, 0, modulesX * modulePixels, square ? modulesY * modulePixels : img.height())
               .scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (img.format() == QImage::Format_Mono)
      dots = dots.convertToFormat(QImage::Format_Mono, img.colorTable(), Qt::ThresholdDither);
  }
  p.save();
  p.resetTransform();
  p.translate(at);
  p.rotate(std::atan2(ux.y(), ux.x()) * 180 / M_PI);
  DrawBarcode(p, QRectF(-dw / 2, -dh / 2, dw, dh), dots, linePixels, text);
  p.restore();
  return true;
}

}  // namespace

QString TKorReport::FontFamily(const QString& name)
{
  static const QHash<QString, QString> map = {
      {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("segoe ui"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("calibri"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
      {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
      {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
      {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
  };
  return map.value(name.trimmed().toLower(), name);
}

TKorReport::TKorReport() : m_prepared(std::make_unique<TKorPreparedReport>()) {}
TKorReport::~TKorReport() = default;

void TKorReport::AddDataSet(TKorReportDataSet* ds)
{
  if (ds && !m_dataSets.contains(ds))
    m_dataSets << ds;
}
void TKorReport::RemoveDataSet(TKorReportDataSet* ds) { m_dataSets.removeAll(ds); }
void TKorReport::ClearDataSets() { m_dataSets.clear(); }
TKorReportDataSet* TKorReport::FindDataSet(const QString& userName) const
{
  for (TKorReportDataSet* d : m_dataSets)
    if (d->UserName.compare(userName, Qt::CaseInsensitive) == 0)
      return d;
  for (TKorReportDataSet* d : m_dataSets)
    if (d->Aliases.contains(userName, Qt::CaseInsensitive))
      return d;
  return nullptr;
}

void TKorReport::Clear()
{
  Design = TKorReportDesign();
  *m_prepared = TKorPreparedReport();
}
bool TKorReport::LoadFromXml(const QString& xml) { return KorReportFromXml(xml, Design); }
QString TKorReport::SaveToXml() const { return KorReportToXml(Design); }

TKorReportObject* TKorReport::FindObject(const QString& name)
{
  for (auto& p : Design.Pages)
    for (auto& b : p.Bands)
      for (auto& o : b.Objects)
        if (o.Name.compare(name, Qt::CaseInsensitive) == 0)
          return &o;
  return nullptr;
}
TKorReportBand* TKorReport::FindBand(const QString& name)
{
  for (auto& p : Design.Pages)
    for (auto& b : p.Bands)
      if (b.Name.compare(name, Qt::CaseInsensitive) == 0)
        return &b;
  return nullptr;
}

bool TKorReport::Fail(const QString& text)
{
  m_error = text;
  *m_prepared = TKorPreparedReport();
  return false;
}

// One run of the layout over the datasets.
struct TKorReport::Run : TKorExprContext {
  struct CObj {
    const TKorReportObject* o = nullptr;
    std::vector<TKorTextPart> parts;
    std::shared_ptr<QImage> embedded;
    std::shared_ptr<TFitFont> fitFont;  // a memo's font, for fitting its texts
  };
  struct CBand {
    const TKorReportBand* b = nullptr;
    std::vector<CObj> objs;
    std::unique_ptr<TKorExprNode> cond;
    int printCount = 0;
    int line = 0;
  };
  struct Acc {
    TKorExprNode* node = nullptr;
    CBand* owner = nullptr;
    QString band;  // upper-case name of the data band it counts
    bool running = false;
    double sum = 0, count = 0, mn = 0, mx = 0;
  };
  // A data band with the group headers before it and the footers that close them.
  struct Grouped {
    std::vector<CBand*> headers, footers;  // footers[i] closes headers[i]
    CBand* data = nullptr;
  };
  struct Chain : Grouped {
    std::vector<Grouped> details;
  };

  TKorReport& R;
  TKorPreparedReport out;
  std::vector<std::unique_ptr<CBand>> bands;
  std::vector<Acc> accs;
  QHash<QString, QSet<QString>> usedFields;  // dataset (upper) -> fields
  QHash<QString, QHash<QString, QVariant>> snapshot;
  // A dataset's fields for its snapshot with their upper-case names, and whether those are
  // each one field's alone (see TakeSnapshot); made anew whenever a page is compiled.
  QHash<QString, std::pair<std::vector<std::pair<QString, QString>>, bool>> snapshotFields;
  bool useSnapshot = false;
  bool needTotal = false;
  // [TotalPages] standing alone in a text is filled in after the layout; inside an
  // expression it needs a second run that knows the count.
  bool totalInExpression = false;
  static QString TotalMark() { return QStringLiteral("\uE000TP\uE000"); }
  int totalPages = 0;
  // page state
  const TKorReportPage* page = nullptr;
  CBand *title = nullptr, *pageHeader = nullptr, *pageFooter = nullptr, *summary = nullptr;
  std::vector<Chain> chains;
  TKorPreparedPage* cur = nullptr;
  double y = 0, bottomLimit = 0;
  bool pageHasBody = false;
  size_t bodyStart = 0;  // the current page's first body item
  // Each open group that keeps together, outermost first: where on which page it began,
  // and its last row.
  struct Keep {
    const void* group = nullptr;
    size_t level = 0;
    size_t page = 0, item = 0, rowPage = 0, rowItem = 0;
    double y = 0, rowY = 0;
    bool bodyBefore = false, row = false;
    std::vector<Acc> accsAt, accsAtRow;  // the sums as they stood where each began
  };
  std::vector<Keep> keeps;
  double bodyTop = 0;         // where the current page's body begins
  CBand* lineBand = nullptr;  // the data band whose Line the expressions see
  QString whereName;          // the object or band being worked on, for messages
  bool whereBand = false;
  void SetWhere(const QString& name, bool band)
  {
    whereName = name;
    whereBand = band;
  }
  QString Where() const
  {
    return (whereBand ? QStringLiteral("\"%1\" bandı") : QStringLiteral("\"%1\" nesnesi")).arg(whereName);
  }
  int dataRow = 0;

  explicit Run(TKorReport& r) : R(r) {}

  QString DesignName() const { return R.Design.Name.isEmpty() ? R.Name : R.Design.Name; }

  [[noreturn]] void Raise(const QString& m) { throw TKorExprError{m}; }

  // --- expression context
  bool FieldValue(const QString& dataSet, const QString& field, QVariant& v, bool& dsKnown) override
  {
    TKorReportDataSet* ds = R.FindDataSet(dataSet);
    dsKnown = ds != nullptr;
    if (!ds)
      return false;
    if (useSnapshot) {
      const auto s = snapshot.constFind(dataSet.toUpper());
      if (s != snapshot.constEnd()) {
        const auto f = s->constFind(field.toUpper());
        if (f != s->constEnd()) {
          v = *f;
          return true;
        }
      }
    }
    return ds->Value(field, v);
  }
  bool Variable(const QString& name, QVariant& v) override
  {
    if (name == QLatin1String("PAGE") || name == QLatin1String("PAGE#")) {
      v = double(out.Pages.size());
      return true;
    }
    if (name == QLatin1String("TOTALPAGES") || name == QLatin1String("TOTALPAGES#")) {
      v = double(totalPages);
      return true;
    }
    if (name == QLatin1String("LINE") || name == QLatin1String("LINE#")) {
      v = double(lineBand ? lineBand->line : 0);
      return true;
    }
    if (name == QLatin1String("DATE")) {
      v = QDate::currentDate();
      return true;
    }
    if (name == QLatin1String("TIME")) {
      v = QTime::currentTime();
      return true;
    }
    if (name == QLatin1String("NOW")) {
      v = QDateTime::currentDateTime();
      return true;
    }
    for (auto it = R.Variables.constBegin(); it != R.Variables.constEnd(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
        v = it.value();
        return true;
      }
    return false;
  }
  bool Function(const QString& name, const QVariantList& args, QVariant& v) override
  {
    return R.OnUserFunction && R.OnUserFunction(name, args, v);
  }
  QVariant Aggregate(const TKorExprNode& n) override
  {
    const Acc& a = accs.at(size_t(n.slot));
    if (n.name == QLatin1String("COUNT"))
      return a.count;
    if (n.name == QLatin1String("AVG"))
      return a.count ? a.sum / a.count : 0.0;
    if (n.name == QLatin1String("MIN"))
      return a.mn;
    if (n.name == QLatin1String("MAX"))
      return a.mx;
    return a.sum;
  }

  // --- compiling
  void Compile(const TKorReportPage& p)
  {
    page = &p;
    snapshotFields.clear();
    keeps.clear();
    bands.clear();
    accs.clear();
    chains.clear();
    title = pageHeader = pageFooter = summary = nullptr;
    QString firstData;
    for (const auto& b : p.Bands)
      if (b.Kind == TKorBandKind::MasterData && firstData.isEmpty())
        firstData = b.Name.toUpper();
    std::vector<CBand*> pendingHeaders;
    for (const auto& b : p.Bands) {
      auto cb = std::make_unique<CBand>();
      cb->b = &b;
      SetWhere(b.Name, true);
      if (b.Kind == TKorBandKind::GroupHeader) {
        if (b.Condition.trimmed().isEmpty())
          Raise(QStringLiteral("grup koşulu boş"));
        QString c = b.Condition.trimmed();
        if (c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']')))
          c = c.mid(1, c.size() - 2);
        cb->cond = KorExprParse(c);
        Collect(*cb->cond, cb.get(), firstData);
      }
      for (const auto& o : b.Objects) {
        SetWhere(o.Name, false);
        CObj co;
        co.o = &o;
        if (o.Kind == TKorObjectKind::Memo || o.Kind == TKorObjectKind::Barcode || o.Kind == TKorObjectKind::CheckBox ||
            o.Kind == TKorObjectKind::Picture || (o.Kind == TKorObjectKind::RichText && !HoldsRtf(o))) {
          QString text = o.Text;
          // A check box or a picture names its value without brackets as well.
          if ((o.Kind == TKorObjectKind::CheckBox || o.Kind == TKorObjectKind::Picture) && !text.isEmpty() &&
              !text.contains(QLatin1Char('[')))
            text = QLatin1Char('[') + text + QLatin1Char(']');
          co.parts = KorExprSplitText(text);
          for (auto& part : co.parts)
            if (part.expr)
              Collect(*part.expr, cb.get(), firstData);
        }
        if (o.Kind == TKorObjectKind::Picture && !o.Image.isEmpty()) {
          co.embedded = std::make_shared<QImage>(QImage::fromData(o.Image));
        }
        cb->objs.push_back(std::move(co));
      }
      CBand* raw = cb.get();
      bands.push_back(std::move(cb));
      if (!b.Visible)
        continue;
      switch (b.Kind) {
      case TKorBandKind::Title:
        if (!title)
          title = raw;
        break;
      case TKorBandKind::PageHeader:
        if (!pageHeader)
          pageHeader = raw;
        break;
      case TKorBandKind::PageFooter:
        if (!pageFooter)
          pageFooter = raw;
        break;
      case TKorBandKind::Summary:
        if (!summary)
          summary = raw;
        break;
      case TKorBandKind::GroupHeader: pendingHeaders.push_back(raw); break;
      case TKorBandKind::MasterData: {
        Chain c;
        c.headers = pendingHeaders;
        c.footers.assign(pendingHeaders.size(), nullptr);
        c.data = raw;
        pendingHeaders.clear();
        chains.push_back(std::move(c));
        break;
      }
      case TKorBandKind::DetailData:
        if (!chains.empty()) {
          Grouped d;
          d.headers = pendingHeaders;
          d.footers.assign(pendingHeaders.size(), nullptr);
          d.data = raw;
          chains.back().details.push_back(std::move(d));
        }
        pendingHeaders.clear();
        break;
      case TKorBandKind::GroupFooter: {
        if (chains.empty())
          break;
        // The innermost open group: the last detail band's, then the master's.
        std::vector<Grouped*> levels{&chains.back()};
        if (!chains.back().details.empty())
          levels.push_back(&chains.back().details.back());
        bool placed = false;
        for (auto l = levels.rbegin(); l != levels.rend() && !placed; ++l) {
          Grouped& g = **l;
          for (int i = int(g.headers.size()) - 1; i >= 0 && !placed; --i) {
            const bool match = b.Group.isEmpty() ? !g.footers[size_t(i)]
                                                 : g.headers[size_t(i)]->b->Name.compare(b.Group, Qt::CaseInsensitive) == 0;
            if (match) {
              g.footers[size_t(i)] = raw;
              placed = true;
            }
          }
        }
        break;
      }
      }
    }
    // Sums in a detail's group bands count that detail's rows unless they name a band.
    for (const Chain& c : chains)
      for (const Grouped& d : c.details)
        for (Acc& a : accs)
          if (a.node->aggBand.isEmpty() &&
              (std::find(d.headers.begin(), d.headers.end(), a.owner) != d.headers.end() ||
               std::find(d.footers.begin(), d.footers.end(), a.owner) != d.footers.end()))
            a.band = d.data->b->Name.toUpper();
    // Every data band's dataset must be the report's own.
    for (const auto& cb : bands) {
      const TKorBandKind k = cb->b->Kind;
      if ((k == TKorBandKind::MasterData || k == TKorBandKind::DetailData) && !R.FindDataSet(cb->b->DataSet)) {
        SetWhere(cb->b->Name, true);
        Raise(QStringLiteral("Bilinmeyen veri kümesi: \"%1\"").arg(cb->b->DataSet));
      }
    }
  }

  void Collect(TKorExprNode& root, CBand* owner, const QString& firstData)
  {
    KorExprWalk(root, [&](TKorExprNode& n) {
      if (n.kind == TKorExprNode::Field)
        usedFields[n.name.toUpper()].insert(n.field);
      else if (n.kind == TKorExprNode::Ident && n.name.startsWith(QLatin1String("TOTALPAGES"))) {
        needTotal = true;
        if (&n != &root)
          totalInExpression = true;
      } else if (n.kind == TKorExprNode::Aggregate) {
        Acc a;
        a.node = &n;
        a.owner = owner;
        a.band = n.aggBand.isEmpty() ? firstData : n.aggBand;
        const TKorBandKind k = owner->b->Kind;
        a.running = n.aggRunning || k == TKorBandKind::MasterData || k == TKorBandKind::DetailData;
        n.slot = int(accs.size());
        accs.push_back(a);
      }
    });
  }

  // --- layout
  void StartPage()
  {
    out.Pages.emplace_back();
    cur = &out.Pages.back();
    cur->Width = page->WidthUnits();
    cur->Height = page->HeightUnits();
    y = page->TopMargin * KorReportUnitsPerCm / 10;
    bottomLimit = cur->Height - page->BottomMargin * KorReportUnitsPerCm / 10 - (pageFooter ? pageFooter->b->Height : 0);
    pageHasBody = false;
    if (out.Pages.size() == 1 && title)
      Place(*title, false);
    if (pageHeader && (out.Pages.size() > 1 || pageHeader->b->PrintOnFirstPage))
      Place(*pageHeader, false);
    bodyStart = cur->Items.size();
    bodyTop = y;
  }

  // The band about to be placed does not fit: what of a keeping group lies on this page goes
  // to the next one with it. The whole group when it began here below other bands; else, for
  // its footer, the group's last row, so the footer never heads a page alone.
  void BreakPage(bool footer, double need)
  {
    const size_t here = out.Pages.size() - 1;
    size_t from = cur->Items.size();
    double fromY = y;
    const std::vector<Acc>* before = nullptr;
    for (const Keep& k : keeps)
      if (k.page == here && k.bodyBefore && y - k.y + need <= bottomLimit - bodyTop + 1e-6) {
        from = k.item;
        fromY = k.y;
        before = &k.accsAt;
        break;
      }
    if (!before && footer && !keeps.empty()) {
      const Keep& k = keeps.back();
      if (k.row && k.rowPage == here && k.rowItem > bodyStart) {
        from = k.rowItem;
        fromY = k.rowY;
        before = &k.accsAtRow;
      }
    }
    // The page's own sums count the rows that stay on it; the moved ones count on the next.
    const std::vector<Acc> now = accs;
    auto onPage = [&](const Acc& a) { return pageFooter && a.owner == pageFooter; };
    if (before && before->size() == accs.size())
      for (size_t i = 0; i < accs.size(); ++i)
        if (onPage(accs[i]))
          accs[i] = (*before)[i];
    std::vector<TKorReportItem> moved(std::make_move_iterator(cur->Items.begin() + std::ptrdiff_t(from)),
                                      std::make_move_iterator(cur->Items.end()));
    cur->Items.erase(cur->Items.begin() + std::ptrdiff_t(from), cur->Items.end());
    const double height = y - fromY;
    NewPage();
    if (before && before->size() == accs.size())
      for (size_t i = 0; i < accs.size(); ++i)
        if (onPage(accs[i])) {
          const Acc& b = (*before)[i];
          accs[i] = now[i];
          if (!now[i].running) {
            accs[i].sum = now[i].sum - b.sum;
            accs[i].count = now[i].count - b.count;
          }
        }
    for (auto& it : moved) {
      it.Y += y - fromY;
      cur->Items.push_back(std::move(it));
    }
    const size_t there = out.Pages.size() - 1;
    for (Keep& k : keeps) {
      // What moved is moved once: a group longer than the page breaks where it must.
      if (k.page == here && k.item >= from) {
        k.page = there;
        k.item = k.item - from + bodyStart;
        k.y += y - fromY;
        k.bodyBefore = false;
      }
      if (k.row && k.rowPage == here && k.rowItem >= from) {
        k.rowPage = there;
        k.rowItem = k.rowItem - from + bodyStart;
        k.rowY += y - fromY;
      }
    }
    y += height;
    if (!moved.empty())
      pageHasBody = true;
  }

  void FinishPage(bool last)
  {
    if (pageFooter && (!last || pageFooter->b->PrintOnLastPage) && (out.Pages.size() > 1 || pageFooter->b->PrintOnFirstPage)) {
      const bool saved = useSnapshot;
      useSnapshot = true;
      y = cur->Height - page->BottomMargin * KorReportUnitsPerCm / 10 - pageFooter->b->Height;
      std::vector<TKorReportItem> items;
      const double h = Layout(*pageFooter, items, nullptr);
      Emit(items, h, false);
      AfterPrint(*pageFooter);
      useSnapshot = saved;
    }
  }

  void NewPage()
  {
    FinishPage(false);
    StartPage();
  }

  // Evaluates a band's objects into items at y = 0; returns the band's height.
  double Layout(CBand& cb, std::vector<TKorReportItem>& items, TKorDataRow* rowCells)
  {
    const TKorReportBand& b = *cb.b;
    double h = b.Height;
    const double left = page->LeftMargin * KorReportUnitsPerCm / 10;
    std::vector<std::pair<double, TKorDataCell>> cells;
    for (CObj& co : cb.objs) {
      const TKorReportObject& o = *co.o;
      if (!o.Visible)
        continue;
      SetWhere(o.Name, false);
      TKorReportItem it;
      it.Kind = o.Kind;
      it.Source = &o;
      it.X = left + o.Left;
      it.Y = o.Top;
      it.W = o.Width;
      it.H = o.Height;
      if (cb.printCount % 2 == 1 && b.AlternateFill.isValid())
        it.BandFill = b.AlternateFill;
      switch (o.Kind) {
      case TKorObjectKind::Memo: {
        TKorDataCell cell;
        it.Text = MemoText(co, rowCells ? &cell : nullptr);
        if (b.Stretch && o.Stretch == TKorStretch::Actual) {
          const bool quarter = o.Rotation == 90 || o.Rotation == 270;
          if (!quarter) {
            const double need = MeasureText(o, it.Text, qMax(1.0, o.Width - 2 * GapX)) + 2 * GapY;
            it.H = qMax(o.Height, need);
          }
        }
        {
          const bool quarter = o.Rotation == 90 || o.Rotation == 270;
          const double w = quarter ? it.H : it.W, hh = quarter ? it.W : it.H;
          if (!co.fitFont)
            co.fitFont = std::make_shared<TFitFont>(MakeFont(o.Font, 96));
          it.FontScale = FitScale(o, *co.fitFont, it.Text, w - 2 * GapX, hh - 2 * GapY);
        }
        if (rowCells) {
          cell.Text = it.Text;
          cells.emplace_back(o.Left, std::move(cell));
        }
        break;
      }
      case TKorObjectKind::RichText: {
        if (HoldsRtf(o)) {
          it.Text = o.Text;
        } else {
          for (const auto& part : co.parts) {
            if (!part.expr) {
              it.Text += part.literal;
              continue;
            }
            const QVariant v = KorExprEval(*part.expr, *this);
            it.Text += v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray()) : KorValueText(v);
          }
        }
        if (b.Stretch && o.Stretch == TKorStretch::Actual && o.Rotation % 180 == 0 && !it.Text.isEmpty()) {
          QTextDocument doc;
          SetupRichDocument(doc, it.Text, qMax(1.0, o.Width - 2 * GapX));
          it.H = qMax(o.Height, doc.size().height() + 2 * GapY);
        }
        break;
      }
      case TKorObjectKind::Barcode: {
        it.Text = MemoText(co);
        QString err;
        it.Picture = RenderBarcode(o.BarcodeType, it.Text, err, it.ModulePixels, it.LinePixels);
        if (!err.isEmpty())
          Raise(err);
        break;
      }
      case TKorObjectKind::CheckBox: {
        QVariant v;
        for (const auto& part : co.parts)
          if (part.expr)
            v = KorExprEval(*part.expr, *this);
        it.Checked = v.typeId() == QMetaType::Bool ? v.toBool() : (!v.isNull() && KorToNumber(v) != 0);
        break;
      }
      case TKorObjectKind::Picture: {
        if (co.embedded) {
          it.Picture = co.embedded;
        } else {
          for (const auto& part : co.parts)
            if (part.expr) {
              const QVariant v = KorExprEval(*part.expr, *this);
              if (!v.isNull()) {
                auto img = std::make_shared<QImage>(QImage::fromData(v.toByteArray()));
                if (!img->isNull())
                  it.Picture = img;
              }
            }
        }
        break;
      }
      default:
        break;
      }
      items.push_back(std::move(it));
    }
    if (b.Stretch) {
      // What lies below a grown object moves down by its growth (stacked growths add up).
      std::vector<size_t> order(items.size());
      for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t c) { return items[a].Source->Top < items[c].Source->Top; });
      std::vector<double> shift(items.size(), 0);
      for (size_t x = 0; x < order.size(); ++x) {
        const TKorReportObject& lower = *items[order[x]].Source;
        for (size_t u = 0; u < x; ++u) {
          const TKorReportItem& upper = items[order[u]];
          if (upper.Source->Top + upper.Source->Height <= lower.Top + 0.01)
            shift[order[x]] = qMax(shift[order[x]], shift[order[u]] + (upper.H - upper.Source->Height));
        }
      }
      for (size_t i = 0; i < items.size(); ++i)
        items[i].Y += shift[i];
      for (const auto& it : items)
        h = qMax(h, it.Y + it.H);
    }
    for (auto& it : items)
      if (it.Source->Stretch == TKorStretch::MaxHeight && b.Stretch)
        it.H = h - it.Y;
    if (rowCells) {
      std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
      for (auto& c : cells)
        rowCells->push_back(std::move(c.second));
    }
    return h;
  }

  // The memo's text; with a cell, also its value when the memo is one expression giving a
  // number under a number format, or a date.
  QString MemoText(const CObj& co, TKorDataCell* cell = nullptr)
  {
    const TKorReportObject& o = *co.o;
    QString text;
    const QString fmt = o.DisplayFormat;
    const QChar fk = fmt.size() > 2 && fmt[1] == QLatin1Char(':') ? fmt[0].toLower() : QChar();
    const bool single = co.parts.size() == 1 && co.parts.front().expr;
    for (const auto& part : co.parts) {
      if (!part.expr) {
        text += part.literal;
        continue;
      }
      if (totalPages == 0 && part.expr->kind == TKorExprNode::Ident && part.expr->name.startsWith(QLatin1String("TOTALPAGES"))) {
        text += TotalMark();
        continue;
      }
      const QVariant v = KorExprEval(*part.expr, *this);
      if (v.metaType() == QMetaType::fromType<TKorShownValue>()) {
        const TKorShownValue shown = v.value<TKorShownValue>();
        text += shown.Text;
        if (cell && single && !shown.Value.isNull()) {
          cell->Value = shown.Value;
          cell->Format = shown.Format;
        }
      } else if (fk == QLatin1Char('n') && !v.isNull()) {
        const int t = v.typeId();
        bool numeric = t != QMetaType::QString;
        if (!numeric)
          v.toString().toDouble(&numeric);
        text += numeric ? KorFormatFloat(fmt.mid(2), KorToNumber(v)) : KorValueText(v);
        if (cell && single && numeric) {
          cell->Value = KorToNumber(v);
          cell->Format = fmt.mid(2);
        }
      } else if (fk == QLatin1Char('d') && (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)) {
        text += KorFormatDateTime(fmt.mid(2), v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime());
        if (cell && single) {
          cell->Value = v;
          cell->Format = fmt.mid(2);
        }
      } else {
        text += KorValueText(v);
        if (cell && single && (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime))
          cell->Value = v;
      }
    }
    return text;
  }

  void Emit(std::vector<TKorReportItem>& items, double h, bool dataRow)
  {
    for (auto& it : items) {
      it.Y += y;
      cur->Items.push_back(std::move(it));
    }
    y += h;
  }

  void AfterPrint(CBand& cb)
  {
    ++cb.printCount;
    const TKorBandKind k = cb.b->Kind;
    if (k == TKorBandKind::MasterData || k == TKorBandKind::DetailData)
      return;
    for (Acc& a : accs)
      if (a.owner == &cb && !a.running)
        a.sum = a.count = a.mn = a.mx = 0;
  }

  void Accumulate(CBand& data)
  {
    const QString name = data.b->Name.toUpper();
    for (Acc& a : accs) {
      if (a.band != name)
        continue;
      double v = 1;
      if (!a.node->args.empty()) {
        SetWhere(a.owner->b->Name, true);
        const QVariant x = KorExprEval(*a.node->args[0], *this);
        if (x.isNull() && a.node->name != QLatin1String("SUM"))
          continue;
        v = KorToNumber(x);
      }
      if (a.count == 0) {
        a.mn = a.mx = v;
      } else {
        a.mn = qMin(a.mn, v);
        a.mx = qMax(a.mx, v);
      }
      a.sum += v;
      a.count += 1;
    }
  }

  // Places a band at the current position, starting a new page when it does not fit.
  void Place(CBand& cb, bool body)
  {
    if (!cb.b->Visible)
      return;
    const bool isData = cb.b->Kind == TKorBandKind::MasterData || cb.b->Kind == TKorBandKind::DetailData;
    if (body && cb.b->StartNewPage && pageHasBody)
      NewPage();
    std::vector<Acc> saved;
    if (isData) {
      saved = accs;
      ++cb.line;
      lineBand = &cb;
      Accumulate(cb);
    }
    std::vector<TKorReportItem> items;
    TKorDataRow row;
    double h = Layout(cb, items, isData ? &row : nullptr);
    if (body && pageHasBody && y + h > bottomLimit + 1e-6) {
      if (isData)
        accs = saved;
      BreakPage(cb.b->Kind == TKorBandKind::GroupFooter, h);
      if (isData) {
        saved = accs;
        Accumulate(cb);
      }
      items.clear();
      row.clear();
      h = Layout(cb, items, isData ? &row : nullptr);
    }
    if (isData)
      for (Keep& k : keeps) {
        k.row = true;
        k.accsAtRow = saved;
        k.rowPage = out.Pages.size() - 1;
        k.rowItem = cur->Items.size();
        k.rowY = y;
      }
    if (isData) {
      int col = 0;
      for (auto& it : items) {
        it.Row = dataRow;
        it.Column = col++;
      }
      if (dataRow == 0)
        TakeHeaderRow(items);
      ++dataRow;
      out.DataRows.push_back(std::move(row));
    } else if (dataRow == 0 && (&cb == pageHeader || &cb == title)) {
      for (const auto& it : items)
        if (it.Kind == TKorObjectKind::Memo && !it.Text.trimmed().isEmpty())
          captions.push_back({it.X, it.W, y + it.Y, it.Text.trimmed()});
    }
    Emit(items, h, isData);
    if (body)
      pageHasBody = true;
    AfterPrint(cb);
  }

  // The captions printed above the first data row become the data exports' header row: each
  // of the row's memos gets the caption lying mostly over it (the lowest one when several do);
  // a caption spanning several columns, such as a title, heads none.
  struct Caption {
    double x, w, y;
    QString text;
  };
  std::vector<Caption> captions;

  void TakeHeaderRow(const std::vector<TKorReportItem>& items)
  {
    std::vector<const TKorReportItem*> cols;
    for (const auto& it : items)
      if (it.Kind == TKorObjectKind::Memo)
        cols.push_back(&it);
    std::stable_sort(cols.begin(), cols.end(), [](auto a, auto b) { return a->Source->Left < b->Source->Left; });
    QStringList header;
    std::vector<double> bestY(cols.size(), -1);
    for (int i = 0; i < int(cols.size()); ++i)
      header << QString();
    bool any = false;
    for (const Caption& c : captions) {
      int best = -1;
      double bestOverlap = 0;
      for (int i = 0; i < int(cols.size()); ++i) {
        const double overlap = qMin(c.x + c.w, cols[i]->X + cols[i]->W) - qMax(c.x, cols[i]->X);
        if (overlap > bestOverlap) {
          bestOverlap = overlap;
          best = i;
        }
      }
      if (best < 0 || bestOverlap < 0.5 * qMin(c.w, cols[size_t(best)]->W) || c.w > 1.5 * cols[size_t(best)]->W + 20)
        continue;
      if (c.y > bestY[size_t(best)]) {
        bestY[size_t(best)] = c.y;
        header[best] = c.text;
        any = true;
      }
    }
    if (any)
      out.HeaderRow = header;
    captions.clear();
  }

  void TakeSnapshot(const QString& dsName)
  {
    TKorReportDataSet* ds = R.FindDataSet(dsName);
    const QString key = dsName.toUpper();
    QHash<QString, QVariant>& s = snapshot[key];
    // Every row of every data band comes here: the fields and the names they are kept under
    // are worked out once, and the kept values are written over rather than made anew.
    auto fs = snapshotFields.find(key);
    if (fs == snapshotFields.end()) {
      std::vector<std::pair<QString, QString>> list;
      QSet<QString> names;
      bool once = true;
      for (const QString& f : usedFields.value(key)) {
        list.emplace_back(f, f.toUpper());
        once = once && !names.contains(list.back().second);
        names.insert(list.back().second);
      }
      if (!once)
        list.clear();  // one name written two ways: the values taken anew each row, as they come
      fs = snapshotFields.insert(key, {std::move(list), once});
    }
    if (!fs->second) {
      s.clear();
      for (const QString& f : usedFields.value(key)) {
        QVariant v;
        if (ds->Value(f, v))
          s.insert(f.toUpper(), v);
      }
      return;
    }
    for (const auto& [f, name] : fs->first) {
      QVariant v;
      if (ds->Value(f, v))
        s.insert(name, v);
      else
        s.remove(name);
    }
  }

  // The rows of a data band with its groups: a footer closes a group when its condition's
  // value changes (and at the end), and a header opens the next. afterRow prints what hangs
  // below each row (the details of a master row).
  void PrintGrouped(Grouped& g, const std::function<void()>& afterRow)
  {
    TKorReportDataSet* ds = R.FindDataSet(g.data->b->DataSet);
    const size_t n = g.headers.size();
    std::vector<QString> prev(n);
    bool first = true;
    g.data->line = 0;
    auto footers = [&](size_t from) {
      const bool saved = useSnapshot;
      useSnapshot = true;
      for (size_t i = n; i-- > from;) {
        if (g.footers[i])
          Place(*g.footers[i], true);
        if (!keeps.empty() && keeps.back().group == &g && keeps.back().level == i)
          keeps.pop_back();
      }
      useSnapshot = saved;
    };
    ds->First();
    while (!ds->Eof()) {
      std::vector<QString> vals(n);
      for (size_t i = 0; i < n; ++i) {
        SetWhere(g.headers[i]->b->Name, true);
        vals[i] = ValueEqualText(KorExprEval(*g.headers[i]->cond, *this));
      }
      size_t level = 0;
      if (!first) {
        level = n;
        for (size_t i = 0; i < n; ++i)
          if (vals[i] != prev[i]) {
            level = i;
            break;
          }
        if (level < n)
          footers(level);
      }
      for (size_t i = level; i < n; ++i) {
        // A keeping group begins with its header.
        if (g.headers[i]->b->KeepTogether) {
          if (g.headers[i]->b->Visible && g.headers[i]->b->StartNewPage && pageHasBody)
            NewPage();
          keeps.push_back(Keep{&g, i, out.Pages.size() - 1, cur->Items.size(), 0, 0, y, 0, pageHasBody, false, accs, {}});
        }
        Place(*g.headers[i], true);
        g.data->line = 0;
      }
      Place(*g.data, true);
      // Footers see the last row of their group.
      TakeSnapshot(g.data->b->DataSet);
      if (afterRow)
        afterRow();
      prev = vals;
      first = false;
      ds->Next();
    }
    if (!first)
      footers(0);
  }

  void PrintChain(Chain& c)
  {
    PrintGrouped(c, [&] {
      for (Grouped& d : c.details)
        PrintGrouped(d, {});
    });
  }

  void Execute()
  {
    for (const auto& p : R.Design.Pages) {
      Compile(p);
      StartPage();
      for (Chain& c : chains)
        PrintChain(c);
      if (summary) {
        useSnapshot = true;
        Place(*summary, true);
        useSnapshot = false;
      }
      FinishPage(true);
    }
  }
};

bool TKorReport::PrepareReport()
{
  m_error.clear();
  const QString name = Design.Name.isEmpty() ? Name : Design.Name;
  Run run(*this);
  try {
    run.Execute();
    if (run.needTotal && !run.totalInExpression) {
      const QString count = QString::number(run.out.Count());
      for (auto& pg : run.out.Pages)
        for (auto& it : pg.Items)
          if (it.Text.contains(Run::TotalMark()))
            it.Text.replace(Run::TotalMark(), count);
      for (auto& row : run.out.DataRows)
        for (auto& c : row)
          c.Text.replace(Run::TotalMark(), count);
      *m_prepared = std::move(run.out);
    } else if (run.needTotal) {
      Run second(*this);
      second.totalPages = run.out.Count();
      second.Execute();
      *m_prepared = std::move(second.out);
    } else {
      *m_prepared = std::move(run.out);
    }
  } catch (const TKorExprError& e) {
    return Fail(QStringLiteral("\"%1\" raporu, %2: %3").arg(name, run.Where(), e.Message));
  }
  return true;
}

void TKorReport::PaintPage(QPainter& p, int pageNo, double scale) const
{
  if (pageNo < 0 || pageNo >= m_prepared->Count())
    return;
  const TKorPreparedPage& pg = m_prepared->Pages[size_t(pageNo)];
  const int dpiY = p.device()->logicalDpiY();
  p.save();
  p.scale(scale, scale);
  const QTransform base = p.transform();
  // One font per designed object: items of a data band repeat the same few.
  QHash<const TKorReportObject*, QFont> fonts;
  const TKorReportObject* lastPen = nullptr;
  const TKorReportFont* lastFont = nullptr;  // the design's font the painter holds
  for (const TKorReportItem& it : pg.Items) {
    const TKorReportObject& o = *it.Source;
    p.setTransform(base);
    // Rotation about the item's box: the drawing happens in a box of swapped sides.
    double w = it.W, h = it.H;
    switch (o.Rotation) {
    case 90:
      p.translate(it.X, it.Y + it.H);
      p.rotate(-90);
      std::swap(w, h);
      break;
    case 180:
      p.translate(it.X + it.W, it.Y + it.H);
      p.rotate(180);
      break;
    case 270:
      p.translate(it.X + it.W, it.Y);
      p.rotate(90);
      std::swap(w, h);
      break;
    default: p.translate(it.X, it.Y); break;
    }
    const QRectF box(0, 0, w, h);
    if (it.BandFill.isValid())
      p.fillRect(box, it.BandFill);
    if (o.Fill.isValid() && o.Kind != TKorObjectKind::Line)
      p.fillRect(box, o.Fill);
    QPen pen(o.FrameColor, o.FrameWidth);
    switch (o.Kind) {
    case TKorObjectKind::Memo: {
      if (!it.Text.isEmpty()) {
        const QRectF tr = box.adjusted(GapX, GapY, -GapX, -GapY);
        if (o.AllowTags) {
          QTextDocument doc;
          doc.documentLayout()->setPaintDevice(p.device());
          SetupDocument(doc, it.FontScale < 1 ? Scaled(o, it.FontScale) : o, it.Text, tr.width(), dpiY);
          lastPen = nullptr;
          p.save();
          double dy = 0;
          const double dh = doc.size().height();
          if (o.VAlign == TKorVAlign::Bottom)
            dy = tr.height() - dh;
          else if (o.VAlign == TKorVAlign::Center)
            dy = (tr.height() - dh) / 2;
          p.translate(tr.left(), tr.top() + dy);
          p.setClipRect(QRectF(0, -dy, tr.width(), tr.height()));
          QAbstractTextDocumentLayout::PaintContext ctx;
          ctx.palette.setColor(QPalette::Text, o.Font.Color);
          doc.documentLayout()->draw(&p, ctx);
          p.restore();
        } else {
          if (it.FontScale < 1) {
            p.setFont(MakeFont(Scaled(o, it.FontScale).Font, dpiY));
            lastFont = nullptr;
          } else if (!lastFont || !(*lastFont == o.Font)) {
            // The painter resolves a font anew each time it is given one, for the text that
            // follows: memos one after another in the same font take it once.
            auto f = fonts.find(&o);
            if (f == fonts.end())
              f = fonts.insert(&o, MakeFont(o.Font, dpiY));
            p.setFont(*f);
            lastFont = &o.Font;
          }
          p.setPen(o.Font.Color);
          lastPen = nullptr;
          p.drawText(tr, AlignFlags(o), it.Text);
        }
      }
      break;
    }
    case TKorObjectKind::RichText:
      if (!it.Text.isEmpty()) {
        const QRectF tr = box.adjusted(GapX, GapY, -GapX, -GapY);
        QTextDocument doc;
        SetupRichDocument(doc, it.Text, tr.width());
        lastPen = nullptr;
        p.save();
        p.translate(tr.topLeft());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, 0, tr.width(), tr.height());
        p.setClipRect(ctx.clip);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
      }
      break;
    case TKorObjectKind::Line:
      lastPen = nullptr;
      p.setPen(pen);
      p.drawLine(QPointF(0, 0), QPointF(w, h));
      break;
    case TKorObjectKind::Rectangle:
      lastPen = nullptr;
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(box);
      break;
    case TKorObjectKind::Picture:
      if (it.Picture && !it.Picture->isNull()) {
        const QSizeF s = QSizeF(it.Picture->size()).scaled(box.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((w - s.width()) / 2, (h - s.height()) / 2), s), *it.Picture);
      }
      break;
    case TKorObjectKind::Barcode:
      if (it.Picture && !it.Picture->isNull() &&
          !DrawWholeModules(p, box, *it.Picture, it.ModulePixels, o.BarcodeType, it.LinePixels, it.Text)) {
        DrawBarcode(p, box, *it.Picture, it.LinePixels, it.Text);
      }
      break;
    case TKorObjectKind::CheckBox: {
      const double side = qMin(w, h);
      const QRectF sq((w - side) / 2, (h - side) / 2, side, side);
      lastPen = nullptr;
      p.setPen(QPen(o.FrameColor, 1));
      p.drawRect(sq);
      if (it.Checked) {
        p.setPen(QPen(o.Font.Color, qMax(1.0, side / 8)));
        p.drawLine(sq.topLeft() + QPointF(side * .2, side * .55), sq.topLeft() + QPointF(side * .42, side * .78));
        p.drawLine(sq.topLeft() + QPointF(side * .42, side * .78), sq.topLeft() + QPointF(side * .8, side * .22));
      }
      break;
    }
    }
    if (o.Frame && o.Kind != TKorObjectKind::Line && o.Kind != TKorObjectKind::Rectangle) {
      if (lastPen != &o) {
        p.setPen(pen);
        lastPen = &o;
      }
      if (o.Frame == FrameAll) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
      } else {
        if (o.Frame & FrameLeft)
          p.drawLine(box.topLeft(), box.bottomLeft());
        if (o.Frame & FrameTop)
          p.drawLine(box.topLeft(), box.topRight());
        if (o.Frame & FrameRight)
          p.drawLine(box.topRight(), box.bottomRight());
        if (o.Frame & FrameBottom)
          p.drawLine(box.bottomLeft(), box.bottomRight());
      }
    }
  }
  p.restore();
}

QImage TKorReport::PageImage(int pageNo, double dpi) const
{
  if (pageNo < 0 || pageNo >= m_prepared->Count())
    return {};
  const TKorPreparedPage& pg = m_prepared->Pages[size_t(pageNo)];
  const double scale = dpi / 96.0;
  QImage img(qMax(1, int(std::ceil(pg.Width * scale))), qMax(1, int(std::ceil(pg.Height * scale))), QImage::Format_RGB32);
  img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
  img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  PaintPage(p, pageNo, scale);
  return img;
}
