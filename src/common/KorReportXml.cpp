/*
 * Turns a report design into XML text and back, and holds small helpers for building designs,
 * converting page sizes and reading a database dataset. The writer leaves out most values that
 * equal those of a default-constructed object, band or page, and the reader fills the gaps from
 * the same defaults, so the two sides must agree on each attribute's name and default. Pages hold
 * bands and bands hold objects, and each level is written and read by its own function. Unknown
 * elements are skipped, while malformed XML fails the whole read.
 */
#include "KorReport.h"

#include "KorDataSet.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// In these tables a name's position is its enum value: the writer indexes with the enum and the
// reader casts the index back. Their order must follow the enums, and a renamed entry would no
// longer be recognised in designs already saved.
const char* const BandKindNames[] = {"title", "pageHeader", "masterData", "detailData", "groupHeader", "groupFooter", "summary", "pageFooter"};
const char* const ObjectKindNames[] = {"memo", "line", "rectangle", "picture", "barcode", "checkbox", "richtext"};
const char* const HAlignNames[] = {"left", "right", "center", "justify"};
const char* const VAlignNames[] = {"top", "bottom", "center"};
const char* const StretchNames[] = {"none", "actual", "max"};

// The match is exact in case; a missing attribute or an unknown name gives -1.
template <size_t N>
int IndexOf(const char* const (&names)[N], QStringView s)
{
  for (size_t i = 0; i < N; ++i)
    if (s == QLatin1String(names[i]))
      return int(i);
  return -1;
}

QString Num(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

class Writer {
public:
  explicit Writer(QString* out) : w(out) { w.setAutoFormatting(true); }
  QXmlStreamWriter w;
  // An empty text is written when the default is not empty, so a cleared value does not come back
  // as the default.
  void Str(const char* name, const QString& v, const QString& def = {})
  {
    if (v != def)
      w.writeAttribute(QLatin1String(name), v);
  }
  void Dbl(const char* name, double v, double def)
  {
    if (v != def)
      w.writeAttribute(QLatin1String(name), Num(v));
  }
  void Bool(const char* name, bool v, bool def)
  {
    if (v != def)
      w.writeAttribute(QLatin1String(name), v ? QStringLiteral("1") : QStringLiteral("0"));
  }
  void Color(const char* name, const QColor& v, const QColor& def)
  {
    // An invalid colour is written as an empty text, which ReadColor turns back into an invalid
    // one. Opaque colours take the short form, others carry alpha first: red at alpha 128 is
    // #80ff0000.
    if (v != def)
      w.writeAttribute(QLatin1String(name), v.isValid() ? v.name(v.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb) : QString());
  }
};

// The letters come out in a fixed order, left and bottom as "lb", so two equal frames give equal
// texts and can be compared with the default's.
QString FrameText(int f)
{
  QString s;
  if (f & FrameLeft)
    s += QLatin1Char('l');
  if (f & FrameTop)
    s += QLatin1Char('t');
  if (f & FrameRight)
    s += QLatin1Char('r');
  if (f & FrameBottom)
    s += QLatin1Char('b');
  return s;
}
// Order and repeats do not matter and other letters are ignored; an empty text means no frame.
int FrameBits(QStringView s)
{
  int f = 0;
  for (QChar c : s) {
    if (c == QLatin1Char('l'))
      f |= FrameLeft;
    if (c == QLatin1Char('t'))
      f |= FrameTop;
    if (c == QLatin1Char('r'))
      f |= FrameRight;
    if (c == QLatin1Char('b'))
      f |= FrameBottom;
  }
  return f;
}

void WriteObject(Writer& x, const TKorReportObject& o)
{
  // The yardstick for what is left out. Changing a default in TKorReportObject also changes how
  // saved designs without that attribute are read.
  static const TKorReportObject d;
  x.w.writeStartElement(QLatin1String(ObjectKindNames[int(o.Kind)]));
  x.Str("name", o.Name);
  x.Dbl("left", o.Left, d.Left);
  x.Dbl("top", o.Top, d.Top);
  x.Dbl("width", o.Width, d.Width);
  x.Dbl("height", o.Height, d.Height);
  x.Dbl("rotation", o.Rotation, d.Rotation);
  x.Bool("visible", o.Visible, d.Visible);
  x.Str("text", o.Text);
  x.Str("font", o.Font.Name, d.Font.Name);
  x.Dbl("fontSize", o.Font.Size, d.Font.Size);
  // The three font styles are measured against a plain false, not the default font, here and in
  // ReadObject alike.
  x.Bool("bold", o.Font.Bold, false);
  x.Bool("italic", o.Font.Italic, false);
  x.Bool("underline", o.Font.Underline, false);
  x.Color("color", o.Font.Color, d.Font.Color);
  x.Str("frame", FrameText(o.Frame), FrameText(d.Frame));
  x.Dbl("frameWidth", o.FrameWidth, d.FrameWidth);
  x.Color("frameColor", o.FrameColor, d.FrameColor);
  x.Color("fill", o.Fill, d.Fill);
  x.Str("halign", QLatin1String(HAlignNames[int(o.HAlign)]), QLatin1String(HAlignNames[int(d.HAlign)]));
  x.Str("valign", QLatin1String(VAlignNames[int(o.VAlign)]), QLatin1String(VAlignNames[int(d.VAlign)]));
  x.Bool("wordWrap", o.WordWrap, d.WordWrap);
  x.Str("stretch", QLatin1String(StretchNames[int(o.Stretch)]), QLatin1String(StretchNames[int(d.Stretch)]));
  x.Str("format", o.DisplayFormat);
  x.Bool("tags", o.AllowTags, d.AllowTags);
  // For other kinds the type is not kept, and they read back with the default one.
  if (o.Kind == TKorObjectKind::Barcode)
    x.Str("barcode", o.BarcodeType, d.BarcodeType);
  // The picture is a child element in Base64. It must come after the attributes, which the stream
  // writer accepts only before any content of the element.
  if (!o.Image.isEmpty())
    x.w.writeTextElement(QStringLiteral("image"), QString::fromLatin1(o.Image.toBase64()));
  x.w.writeEndElement();
}

void WriteBand(Writer& x, const TKorReportBand& b)
{
  static const TKorReportBand d;
  x.w.writeStartElement(QStringLiteral("band"));
  // Written without regard to a default, because ReadBand drops a band that has no known kind.
  x.w.writeAttribute(QStringLiteral("kind"), QLatin1String(BandKindNames[int(b.Kind)]));
  x.Str("name", b.Name);
  x.Dbl("top", b.Top, d.Top);
  x.Dbl("height", b.Height, d.Height);
  x.Str("dataset", b.DataSet);
  x.Str("condition", b.Condition);
  x.Str("group", b.Group);
  x.Bool("stretch", b.Stretch, d.Stretch);
  x.Bool("newPage", b.StartNewPage, d.StartNewPage);
  x.Bool("keepTogether", b.KeepTogether, d.KeepTogether);
  x.Bool("onFirstPage", b.PrintOnFirstPage, d.PrintOnFirstPage);
  x.Bool("onLastPage", b.PrintOnLastPage, d.PrintOnLastPage);
  x.Color("alternateFill", b.AlternateFill, d.AlternateFill);
  x.Bool("visible", b.Visible, d.Visible);
  for (const auto& o : b.Objects)
    WriteObject(x, o);
  x.w.writeEndElement();
}

// A missing, empty or malformed number gives the default: "12,5" with a comma does not parse.
double ReadDbl(const QXmlStreamAttributes& a, const char* name, double def)
{
  const QStringView s = a.value(QLatin1String(name));
  if (s.isNull())
    return def;
  bool ok = false;
  const double v = s.toDouble(&ok);
  return ok ? v : def;
}
bool ReadBool(const QXmlStreamAttributes& a, const char* name, bool def)
{
  const QStringView s = a.value(QLatin1String(name));
  // A present value other than "1" or "true" counts as false, not as the default.
  return s.isNull() ? def : (s == QLatin1String("1") || s == QLatin1String("true"));
}
QString ReadStr(const QXmlStreamAttributes& a, const char* name, const QString& def = {})
{
  // Presence is tested rather than emptiness, so an attribute written empty stays empty.
  return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
}
QColor ReadColor(const QXmlStreamAttributes& a, const char* name, const QColor& def)
{
  if (!a.hasAttribute(QLatin1String(name)))
    return def;
  const QString s = a.value(QLatin1String(name)).toString();
  // An attribute that is there but empty means no colour, unlike a missing one, which takes the
  // default.
  return s.isEmpty() ? QColor() : QColor::fromString(s);
}
template <size_t N, typename E>
E ReadEnum(const QXmlStreamAttributes& a, const char* name, const char* const (&names)[N], E def)
{
  const int i = IndexOf(names, a.value(QLatin1String(name)));
  return i < 0 ? def : E(i);
}

void ReadObject(QXmlStreamReader& r, TKorObjectKind kind, TKorReportBand& band)
{
  TKorReportObject o;
  const TKorReportObject d;
  // The attributes are taken now, since moving the reader on to the children replaces them.
  const auto a = r.attributes();
  o.Kind = kind;
  o.Name = ReadStr(a, "name");
  o.Left = ReadDbl(a, "left", d.Left);
  o.Top = ReadDbl(a, "top", d.Top);
  o.Width = ReadDbl(a, "width", d.Width);
  o.Height = ReadDbl(a, "height", d.Height);
  // Rotation is held as a whole number, so a fraction is cut: 90.5 becomes 90.
  o.Rotation = int(ReadDbl(a, "rotation", d.Rotation));
  o.Visible = ReadBool(a, "visible", d.Visible);
  o.Text = ReadStr(a, "text");
  o.Font.Name = ReadStr(a, "font", d.Font.Name);
  o.Font.Size = ReadDbl(a, "fontSize", d.Font.Size);
  o.Font.Bold = ReadBool(a, "bold", false);
  o.Font.Italic = ReadBool(a, "italic", false);
  o.Font.Underline = ReadBool(a, "underline", false);
  o.Font.Color = ReadColor(a, "color", d.Font.Color);
  o.Frame = a.hasAttribute(QLatin1String("frame")) ? FrameBits(a.value(QLatin1String("frame"))) : d.Frame;
  o.FrameWidth = ReadDbl(a, "frameWidth", d.FrameWidth);
  o.FrameColor = ReadColor(a, "frameColor", d.FrameColor);
  o.Fill = ReadColor(a, "fill", d.Fill);
  o.HAlign = ReadEnum(a, "halign", HAlignNames, d.HAlign);
  o.VAlign = ReadEnum(a, "valign", VAlignNames, d.VAlign);
  o.WordWrap = ReadBool(a, "wordWrap", d.WordWrap);
  o.Stretch = ReadEnum(a, "stretch", StretchNames, d.Stretch);
  o.DisplayFormat = ReadStr(a, "format");
  o.AllowTags = ReadBool(a, "tags", d.AllowTags);
  o.BarcodeType = ReadStr(a, "barcode", d.BarcodeType);
  // Each child must be consumed to its end tag, by reading its text or by skipping it; otherwise
  // the loop would take the child's end for the object's and stop early.
  while (r.readNextStartElement()) {
    if (r.name() == QLatin1String("image"))
      o.Image = QByteArray::fromBase64(r.readElementText().toLatin1());
    else
      r.skipCurrentElement();
  }
  // Added even if the XML broke off inside the object; KorReportFromXml checks for errors once at
  // the end and then discards the whole design.
  band.Objects.push_back(std::move(o));
}

void ReadBand(QXmlStreamReader& r, TKorReportPage& page)
{
  TKorReportBand b;
  const TKorReportBand d;
  const auto a = r.attributes();
  const int kind = IndexOf(BandKindNames, a.value(QLatin1String("kind")));
  // A band of missing or unknown kind is dropped with its objects. Skipping to its end tag lets
  // the page's loop go on with the next band.
  if (kind < 0) {
    r.skipCurrentElement();
    return;
  }
  b.Kind = TKorBandKind(kind);
  b.Name = ReadStr(a, "name");
  b.Top = ReadDbl(a, "top", d.Top);
  b.Height = ReadDbl(a, "height", d.Height);
  b.DataSet = ReadStr(a, "dataset");
  b.Condition = ReadStr(a, "condition");
  b.Group = ReadStr(a, "group");
  b.Stretch = ReadBool(a, "stretch", d.Stretch);
  b.StartNewPage = ReadBool(a, "newPage", d.StartNewPage);
  b.KeepTogether = ReadBool(a, "keepTogether", d.KeepTogether);
  b.PrintOnFirstPage = ReadBool(a, "onFirstPage", d.PrintOnFirstPage);
  b.PrintOnLastPage = ReadBool(a, "onLastPage", d.PrintOnLastPage);
  b.AlternateFill = ReadColor(a, "alternateFill", d.AlternateFill);
  b.Visible = ReadBool(a, "visible", d.Visible);
  while (r.readNextStartElement()) {
    const int ok = IndexOf(ObjectKindNames, r.name());
    if (ok >= 0)
      ReadObject(r, TKorObjectKind(ok), b);
    else
      r.skipCurrentElement();
  }
  page.Bands.push_back(std::move(b));
}

}  // namespace

// What is not passed in keeps the defaults of TKorReportObject.
TKorReportObject KorMemo(const QString& name, const QString& text, double left, double width, double height, double top)
{
  TKorReportObject o;
  o.Name = name;
  o.Text = text;
  o.Left = left;
  o.Top = top;
  o.Width = width;
  o.Height = height;
  return o;
}

TKorReportBand KorBand(TKorBandKind kind, const QString& name, double height, std::vector<TKorReportObject> objects)
{
  TKorReportBand b;
  b.Kind = kind;
  b.Name = name;
  b.Height = height;
  b.Objects = std::move(objects);
  return b;
}

// Paper sizes are in millimetres, hence the division by 10, and are given for the upright sheet:
// 210 x 297 in landscape is 29.7 cm wide and 21 cm high, each times KorReportUnitsPerCm.
double TKorReportPage::WidthUnits() const { return (Landscape ? PaperHeight : PaperWidth) * KorReportUnitsPerCm / 10; }
double TKorReportPage::HeightUnits() const { return (Landscape ? PaperWidth : PaperHeight) * KorReportUnitsPerCm / 10; }
// Margins belong to the page as it is seen and are not swapped in landscape: 10 mm on either side
// of a 210 mm width leave 19 cm.
double TKorReportPage::PrintableWidth() const { return WidthUnits() - (LeftMargin + RightMargin) * KorReportUnitsPerCm / 10; }

QString KorReportToXml(const TKorReportDesign& d)
{
  QString out;
  Writer x(&out);
  x.w.writeStartDocument();
  x.w.writeStartElement(QStringLiteral("report"));
  // The reader refuses a design whose version is not exactly this text.
  x.w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
  x.Str("name", d.Name);
  x.Str("description", d.Description);
  static const TKorReportPage dp;
  for (const auto& p : d.Pages) {
    x.w.writeStartElement(QStringLiteral("page"));
    x.Str("name", p.Name, dp.Name);
    x.Dbl("paperWidth", p.PaperWidth, dp.PaperWidth);
    x.Dbl("paperHeight", p.PaperHeight, dp.PaperHeight);
    x.Bool("landscape", p.Landscape, dp.Landscape);
    x.Dbl("leftMargin", p.LeftMargin, dp.LeftMargin);
    x.Dbl("topMargin", p.TopMargin, dp.TopMargin);
    x.Dbl("rightMargin", p.RightMargin, dp.RightMargin);
    x.Dbl("bottomMargin", p.BottomMargin, dp.BottomMargin);
    x.Str("font", p.FontName, dp.FontName);
    x.Dbl("fontSize", p.FontSize, dp.FontSize);
    for (const auto& b : p.Bands)
      WriteBand(x, b);
    x.w.writeEndElement();
  }
  x.w.writeEndElement();
  x.w.writeEndDocument();
  return out;
}

bool KorReportFromXml(const QString& xml, TKorReportDesign& out, QString* error)
{
  QXmlStreamReader r(xml);
  // Text that is not XML, another root element and another version all end here with the same
  // message.
  if (!r.readNextStartElement() || r.name() != QLatin1String("report") ||
      r.attributes().value(QLatin1String("version")) != QLatin1String("1")) {
    if (error)
      *error = QStringLiteral("Rapor tasarımı tanınmadı.");
    return false;
  }
  // The design is built apart and moved to out at the very end, so a failed read leaves the
  // caller's design as it was.
  TKorReportDesign d;
  d.Name = ReadStr(r.attributes(), "name");
  d.Description = ReadStr(r.attributes(), "description");
  const TKorReportPage dp;
  while (r.readNextStartElement()) {
    if (r.name() != QLatin1String("page")) {
      r.skipCurrentElement();
      continue;
    }
    TKorReportPage p;
    const auto a = r.attributes();
    p.Name = ReadStr(a, "name", dp.Name);
    p.PaperWidth = ReadDbl(a, "paperWidth", dp.PaperWidth);
    p.PaperHeight = ReadDbl(a, "paperHeight", dp.PaperHeight);
    p.Landscape = ReadBool(a, "landscape", dp.Landscape);
    p.LeftMargin = ReadDbl(a, "leftMargin", dp.LeftMargin);
    p.TopMargin = ReadDbl(a, "topMargin", dp.TopMargin);
    p.RightMargin = ReadDbl(a, "rightMargin", dp.RightMargin);
    p.BottomMargin = ReadDbl(a, "bottomMargin", dp.BottomMargin);
    p.FontName = ReadStr(a, "font", dp.FontName);
    p.FontSize = ReadDbl(a, "fontSize", dp.FontSize);
    while (r.readNextStartElement()) {
      if (r.name() == QLatin1String("band"))
        ReadBand(r, p);
      else
        r.skipCurrentElement();
    }
    d.Pages.push_back(std::move(p));
  }
  // On malformed XML the loops above merely stop, as they do at a normal end, so the error has to
  // be asked for here before a half-read design is handed over. A report without pages is
  // accepted.
  if (r.hasError()) {
    if (error)
      *error = QStringLiteral("Rapor tasarımı okunamadı: %1").arg(r.errorString());
    return false;
  }
  out = std::move(d);
  return true;
}

void TKorReportDBDataSet::First()
{
  if (DataSet && DataSet->Active())
    DataSet->First();
}
void TKorReportDBDataSet::Next()
{
  if (DataSet && DataSet->Active())
    DataSet->Next();
}
// A missing or closed dataset counts as at its end, so a loop over it runs no rows. The null and
// Active tests must come first, as they guard the calls after them.
bool TKorReportDBDataSet::Eof() { return !DataSet || !DataSet->Active() || DataSet->Eof() || DataSet->IsEmpty(); }
bool TKorReportDBDataSet::Value(const QString& field, QVariant& v)
{
  // The name is put in upper case for this lookup, "price" being sought as "PRICE". A hidden field
  // answers just like one that does not exist.
  if (!DataSet || HiddenFields.contains(field.toUpper()))
    return false;
  const int i = DataSet->FindField(field);
  if (i < 0)
    return false;
  // A known field without a row to read still returns true, with a null value, so the caller can
  // tell it from an unknown name.
  v = DataSet->Active() && !DataSet->IsEmpty() ? DataSet->Fields(i).Value() : QVariant();
  return true;
}
