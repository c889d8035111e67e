/*
 * An interactive editor for the first page of a report design: it draws the bands as stacked
 * strips, lets mouse and keys change them, and lists the properties of the selection in a table.
 * The view passes its events to Impl, which changes report.Design in place and then calls Changed
 * to redraw, refresh the table and the data tree and emit the signal. The selection is held as
 * band and object indices into the design's vectors, so code that inserts, erases or reorders must
 * reset or rebuild it. Drags work from copies taken at the press and end in Release.
 */
#include "KorReportDesignerW.h"

#include "KorDataSet.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorSahipDosya.h"
#include "KorReportDesigner.h"
#include "KorReportExpr.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The toolbox, one line per object kind: its caption, the prefix of new names and the size a
// new object takes (units).
struct TToolKind {
  // Caption holds UTF-8 and is read with fromUtf8, while Prefix is plain ASCII and goes through
  // QLatin1String. A Height of 0 is a valid start size: it makes a new line horizontal.
  TKorObjectKind Kind;
  const char* Caption;
  const char* Prefix;
  double Width, Height;
};
// The row number doubles as the tool's identity: the toolbox stores it with its items and a drag
// carries it as text, so both sides index this same array. Sizes are in units, for example
// 94.48825 for 2.5 cm and 18.89765 for half a centimetre.
const TToolKind ToolKinds[] = {
    {TKorObjectKind::Memo, "Metin", "Memo", 94.48825, 18.89765},
    {TKorObjectKind::Line, "Çizgi", "Line", 94.48825, 0},
    {TKorObjectKind::Rectangle, "Dikdörtgen", "Shape", 94.48825, 37.7953},
    {TKorObjectKind::Picture, "Resim", "Picture", 75.5906, 75.5906},
    {TKorObjectKind::Barcode, "Barkod", "Barcode", 151.1812, 56.69295},
    {TKorObjectKind::CheckBox, "Onay Kutusu", "CheckBox", 18.89765, 18.89765},
};
// RichText has no row, so it falls back to the first one: such an object is captioned, and renamed
// on paste, like a memo.
const TToolKind* ToolOf(TKorObjectKind k)
{
  for (const TToolKind& t : ToolKinds)
    if (t.Kind == k)
      return &t;
  return &ToolKinds[0];
}

// Band kinds in the engine's order: the caption of the strip and the prefix of new names.
struct TBandKindText {
  const char* Caption;
  const char* Prefix;
  QColor Color;
};
// Indexed directly by int(TKorBandKind), so the rows must stand in the order of that enumeration,
// from Title to PageFooter. A new kind needs its row at the same position.
const TBandKindText BandKinds[] = {
    {"Rapor Başlığı", "ReportTitle", QColor(0xd8, 0xe4, 0xf0)},
    {"Sayfa Başlığı", "PageHeader", QColor(0xe0, 0xe0, 0xe0)},
    {"Ana Veri", "MasterData", QColor(0xf6, 0xde, 0xb4)},
    {"Detay Veri", "DetailData", QColor(0xf0, 0xe8, 0xc8)},
    {"Grup Başlığı", "GroupHeader", QColor(0xcc, 0xe8, 0xcc)},
    {"Grup Sonu", "GroupFooter", QColor(0xcc, 0xe8, 0xcc)},
    {"Rapor Özeti", "ReportSummary", QColor(0xd8, 0xe4, 0xf0)},
    {"Sayfa Sonu", "PageFooter", QColor(0xe0, 0xe0, 0xe0)},
};

constexpr double CaptionHeight = 18;  // the strip over a band's body
constexpr double BandGap = 6;
// Held in pixels because Tol divides it by the zoom: a handle keeps its size on the screen while
// the page is scaled.
constexpr double HandlePx = 6;  // handles and edges, in screen pixels
// Two private formats let Drop tell a toolbox row number from the text for a new memo, and leave
// foreign drags alone.
const char* const ToolMime = "application/x-tibrova-report-tool";
const char* const TextMime = "application/x-tibrova-report-text";

// 37.7953 units per centimetre divided by ten, so a 10 mm margin becomes 37.7953 units.
double MmToUnits(double mm) { return mm * KorReportUnitsPerCm / 10; }
// Rounds to three decimals for display: 94.48825 is shown as 94.488. The design keeps the exact
// value until the user edits that cell.
QString DesignerNum(double v) { return QString::number(std::round(v * 1000) / 1000, 'g', 10); }
QString YesNo(bool b) { return b ? QStringLiteral("Evet") : QStringLiteral("Hayır"); }

QString BandCaption(const TKorReportBand& b)
{
  // The dataset or the condition is added when it is set, which gives captions such as "Ana Veri:
  // Fatura  (MasterData1)".
  QString s = QString::fromUtf8(BandKinds[int(b.Kind)].Caption);
  if ((b.Kind == TKorBandKind::MasterData || b.Kind == TKorBandKind::DetailData) && !b.DataSet.isEmpty())
    s += QStringLiteral(": ") + b.DataSet;
  else if (b.Kind == TKorBandKind::GroupHeader && !b.Condition.isEmpty())
    s += QStringLiteral(": ") + b.Condition;
  return s + QStringLiteral("  (") + b.Name + QLatin1Char(')');
}

// A property of the table: its text, and the setter that gives the reason for a refusal.
struct TProp {
  // Get and Set run long after the table was filled, so they look the selection up at the time of
  // the call. A stored pointer to an object would dangle as soon as its vector grew or lost an
  // element.
  QString Label, Hint;
  std::function<QString()> Get;
  std::function<QString(const QString&)> Set;  // empty function: read only
};

std::optional<double> ParseNumber(QString s)
{
  s = s.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (!ok || !std::isfinite(v))
    return std::nullopt;
  return v;
}
std::optional<bool> ParseBool(const QString& s)
{
  const QString t = s.trimmed().toLower();
  if (t == QLatin1String("evet") || t == QLatin1String("1"))
    return true;
  if (t == QStringLiteral("hayır") || t == QLatin1String("hayir") || t == QLatin1String("0"))
    return false;
  return std::nullopt;
}
// Two kinds of nothing are kept apart: an optional holding an invalid QColor is a success and
// means transparent, while an empty optional is a refusal. With allowNone false, an empty text is
// refused as well.
std::optional<QColor> ParseColor(const QString& s, bool allowNone)
{
  const QString t = s.trimmed();
  if (t.isEmpty())
    return allowNone ? std::optional<QColor>(QColor()) : std::nullopt;
  const QColor c = QColor::fromString(t);
  if (!c.isValid())
    return std::nullopt;
  return c;
}
// An opaque colour is written as #rrggbb and one with transparency as #aarrggbb, so the alpha
// survives when the text is read back by ParseColor. Transparent, an invalid colour, becomes an
// empty text.
QString ColorText(const QColor& c) { return c.isValid() ? c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb) : QString(); }

// This array and FrameBitsOf share one index, so a word and its bit must stay at the same position
// in both.
const char* const FrameWords[] = {"Sol", "Üst", "Sağ", "Alt"};
const int FrameBitsOf[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
QString DesignerFrameText(int f)
{
  QStringList l;
  // Collects the words of the set bits: 10 is FrameTop plus FrameBottom (2 + 8) and gives "Üst,
  // Alt". No bits give an empty text, which ParseFrame reads back as 0.
  for (int i = 0; i < 4; ++i)
    if (f & FrameBitsOf[i])
      l << QString::fromUtf8(FrameWords[i]);
  return l.join(QStringLiteral(", "));
}
std::optional<int> ParseFrame(const QString& s)
{
  // Starts at no frame and adds a bit for each word, so "Sol, Alt" gives 1 | 8 = 9 and an empty
  // text removes the frame. Repeated words do no harm because the bits are or-ed. One unknown word
  // refuses the whole text.
  int f = 0;
  static const QRegularExpression sep(QStringLiteral("[,;\\s]+"));
  for (const QString& w : s.split(sep, Qt::SkipEmptyParts)) {
    int bit = 0;
    if (w.compare(QStringLiteral("Tümü"), Qt::CaseInsensitive) == 0)
      bit = FrameAll;
    // The !bit condition skips the search when "Tümü" has already set the full mask.
    for (int i = 0; i < 4 && !bit; ++i)
      if (w.compare(QString::fromUtf8(FrameWords[i]), Qt::CaseInsensitive) == 0)
        bit = FrameBitsOf[i];
    if (!bit)
      return std::nullopt;
    f |= bit;
  }
  return f;
}

// The error of a text's [expression] parts; empty when they parse.
QString TextExprError(const QString& text)
{
  // Called for its exception alone; the split parts are dropped. The call gets no report, so it
  // cannot tell whether a named dataset or field exists: that comes up later in PrepareReport.
  try {
    KorExprSplitText(text);
  } catch (const TKorExprError& e) {
    return e.Message;
  }
  return {};
}
QString ExprError(const QString& text)
{
  // An empty condition is accepted without being parsed, so that a group header can be cleared or
  // left unfinished.
  if (text.trimmed().isEmpty())
    return {};
  try {
    KorExprParse(text);
  } catch (const TKorExprError& e) {
    return e.Message;
  }
  return {};
}

// The toolbox list. Its drags carry the row number in ToolKinds instead of Qt's own item format,
// and Drop turns that number back into an object kind.
class TToolList : public QListWidget {
public:
  using QListWidget::QListWidget;

protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
  {
    auto* m = new QMimeData;
    // The number is written as decimal text and read back with toInt in Drop, so both ends must
    // keep the same encoding.
    if (!items.isEmpty())
      m->setData(QLatin1String(ToolMime), QByteArray::number(items.first()->data(Qt::UserRole).toInt()));
    return m;
  }
};

// Items of the data tree carry the text a drop puts into a new memo.
class TDataTree : public QTreeWidget {
public:
  using QTreeWidget::QTreeWidget;

protected:
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
  {
    auto* m = new QMimeData;
    if (!items.isEmpty()) {
      const QString t = items.first()->data(0, Qt::UserRole).toString();
      m->setData(QLatin1String(TextMime), t.toUtf8());
      // The plain text form lets a target that does not know the private format take the same
      // string.
      m->setText(t);
    }
    return m;
  }
};

}  // namespace

// The view forwards mouse, key and drop events to the designer.
class TKorDesignView : public QGraphicsView {
public:
  // The scene gets no items here; it serves for coordinates and scrolling, and the design is
  // painted in drawBackground and drawForeground. Mouse tracking is needed so that moves without a
  // pressed button reach Move and can change the cursor. Strong focus lets a click bring the arrow
  // keys to the view.
  TKorDesignView(TKorReportDesignerW* w, QGraphicsScene* s) : QGraphicsView(s), m_w(w)
  {
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Without antialiasing the thin frames, dots and edges stay sharp; the text is smoothed
    // separately.
    setRenderHint(QPainter::Antialiasing, false);
    setRenderHint(QPainter::TextAntialiasing, true);
  }

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void drawBackground(QPainter* p, const QRectF& r) override;
  void drawForeground(QPainter* p, const QRectF& r) override;

private:
  TKorReportDesignerW* m_w;
};

struct TKorReportDesignerW::Impl {
  TKorReportDesignerW* w = nullptr;
  // The caller's report, edited directly and not owned, so it has to outlive the widget.
  TKorReport& report;
  double grid = KorReportUnitsPerCm / 4;  // 0.25 cm
  QGraphicsScene* scene = nullptr;
  TKorDesignView* view = nullptr;
  TToolList* toolbox = nullptr;
  TDataTree* tree = nullptr;
  QTableWidget* props = nullptr;
  QAction* previewAction = nullptr;
  QLabel* propsTitle = nullptr;
  // Set at the first show, so that the starting zoom is worked out once and the user's own zoom
  // survives a later hide and show.
  bool fitted = false;
  // The order matches the table: row i of props shows shown[i], and PropertyEdited finds the
  // setter by that row.
  std::vector<TProp> shown;  // the rows of the property table
  // True while the code itself writes cells. Those writes raise itemChanged too, and
  // PropertyEdited must ignore them.
  bool filling = false;

  // The first entry has a special role: its kind decides which properties are offered and its
  // values are the ones displayed.
  QList<TSelection> sel;
  // The band last chosen, also set when one of its objects is picked; -1 stands for the page.
  // Selected objects take precedence over it in the property table.
  int selBand = -1;
  // A toolbox kind waiting for a click on a band. Press uses it up there and keeps it after a
  // click elsewhere.
  std::optional<TKorObjectKind> armed;
  std::vector<TKorReportObject> clipboard;

  // The drag under way.
  enum class Drag {
    None,
    Move,
    Resize,
    BandHeight
  } drag = Drag::None;
  QPointF pressAt;
  int handle = -1;
  // In the order of sel, so entry i is the starting state of sel[i]. The selection must not be
  // reordered while a move is under way.
  std::vector<TKorReportObject> dragStart;  // of the selected objects
  double bandStartHeight = 0;
  int dragBand = -1;

  Impl(TKorReportDesignerW* owner, TKorReport& r) : w(owner), report(r) {}

  // Guarantees a page: a design without one is replaced by a new design on first access. The
  // returned reference is lost when report.Design is assigned again, so it should be fetched anew
  // instead of stored.
  TKorReportPage& Page()
  {
    if (report.Design.Pages.empty())
      TKorReportDesignerW::NewDesign(report.Design);
    return report.Design.Pages.front();
  }
  std::vector<TKorReportBand>& Bands() { return Page().Bands; }
  // Does no range check; both indices must be valid. Code that shrinks the design therefore clears
  // sel or filters it, as Refresh does.
  TKorReportObject& Obj(const TSelection& s) { return Bands()[size_t(s.Band)].Objects[size_t(s.Object)]; }

  // Scene layout: the paper at the origin, bands stacked from the top margin, each a caption
  // strip over its body.
  double BodyTop(int band)
  {
    // With a 10 mm top margin the first body starts at 37.7953 + 18 = 55.7953. If that band is
    // 37.7953 high, the next body starts at 37.7953 + (18 + 37.7953 + 6) + 18 = 117.5906.
    double y = MmToUnits(Page().TopMargin);
    for (int i = 0; i < band; ++i)
      y += CaptionHeight + Bands()[size_t(i)].Height + BandGap;
    return y + CaptionHeight;
  }
  double BodyLeft() { return MmToUnits(Page().LeftMargin); }
  QRectF BodyRect(int band) { return {BodyLeft(), BodyTop(band), Page().PrintableWidth(), Bands()[size_t(band)].Height}; }
  QRectF CaptionRect(int band) { return {BodyLeft(), BodyTop(band) - CaptionHeight, Page().PrintableWidth(), CaptionHeight}; }
  QRectF PaperRect()
  {
    // Captions and gaps take room that the printed page does not have, so the bands can reach
    // below the paper. The paper is then drawn longer, down to the last body plus the bottom
    // margin, and every band stays reachable by scrolling.
    const double used = Bands().empty() ? 0 : BodyRect(int(Bands().size()) - 1).bottom() + MmToUnits(Page().BottomMargin);
    return {0, 0, Page().WidthUnits(), qMax(Page().HeightUnits(), used)};
  }
  QRectF ObjRect(int band, const TKorReportObject& o)
  {
    // Left and Top count from the band's body, so an object follows along when a band above it
    // changes height. normalized puts the edges in order if a size is negative.
    const QRectF b = BodyRect(band);
    return QRectF(b.left() + o.Left, b.top() + o.Top, o.Width, o.Height).normalized();
  }
  // Turns the pixel size into scene units: 6 at scale 1 and 3 at scale 2. The lower limit of 0.1
  // rules out a division by zero and caps the result at 60.
  double Tol() { return HandlePx / qMax(0.1, view->transform().m11()); }
  QRectF HandleRect(const QRectF& r, int i)
  {
    // The handles run clockwise from the top left corner: 0 top left, 1 top, 2 top right, 3 right,
    // 4 bottom right, 5 bottom, 6 bottom left, 7 left. Move relies on these numbers for the cursor
    // shapes and for the edges it drags.
    const double cx[] = {r.left(), r.center().x(), r.right(), r.right(), r.right(), r.center().x(), r.left(), r.left()};
    const double cy[] = {r.top(), r.top(), r.top(), r.center().y(), r.bottom(), r.bottom(), r.bottom(), r.center().y()};
    const double t = Tol();
    // Two units larger than the tolerance, 8 at scale 1, to make it easier to hit; PaintSelection
    // trims one unit from each side again before drawing.
    return {cx[i] - t / 2 - 1, cy[i] - t / 2 - 1, t + 2, t + 2};
  }
  int BandAt(const QPointF& p, bool withCaption)
  {
    for (int i = 0; i < int(Bands().size()); ++i) {
      // Returns the topmost match, or -1 for the gaps, the margins and the space around the paper.
      // Captions count when withCaption is set, which suits selecting but not placing, since a
      // caption has no body position.
      QRectF r = BodyRect(i);
      if (withCaption)
        r.setTop(r.top() - CaptionHeight);
      // A band of height 0 would contain no point at all, because QRectF rejects an empty side.
      // The extra unit at the bottom keeps such a band selectable and able to receive objects.
      if (r.adjusted(0, 0, 0, 1).contains(p))
        return i;
    }
    return -1;
  }
  std::optional<TSelection> ObjectAt(const QPointF& p)
  {
    const double t = Tol() / 2;
    // Searches in reverse painting order, so the object drawn on top is the one that is hit. The
    // rectangle is widened by half the tolerance on each side; a horizontal line, whose height is
    // 0, could not be clicked without that.
    for (int b = int(Bands().size()) - 1; b >= 0; --b) {
      const auto& objs = Bands()[size_t(b)].Objects;
      for (int o = int(objs.size()) - 1; o >= 0; --o)
        if (ObjRect(b, objs[size_t(o)]).adjusted(-t, -t, t, t).contains(p))
          return TSelection{b, o};
    }
    return std::nullopt;
  }
  bool IsSelected(int b, int o) const
  {
    return std::any_of(sel.begin(), sel.end(), [&](const TSelection& s) { return s.Band == b && s.Object == o; });
  }

  QString UniqueName(const QString& prefix)
  {
    // Counts up from 1 to the first name that neither an object nor a band uses, so a number freed
    // by a deletion is given out again. The result is not reserved: store it in the design before
    // asking for the next one.
    for (int i = 1;; ++i) {
      const QString n = prefix + QString::number(i);
      if (!report.FindObject(n) && !report.FindBand(n))
        return n;
    }
  }

  // A new object at a band's point, snapped; it becomes the selection.
  void Place(TKorObjectKind kind, int band, QPointF at, const QString& text = {})
  {
    const TToolKind& t = *ToolOf(kind);
    TKorReportObject o;
    o.Kind = kind;
    o.Name = UniqueName(QLatin1String(t.Prefix));
    // The point is relative to the band's body. Snapping a value close to 0 can still leave it
    // slightly negative, hence the limit.
    o.Left = qMax(0.0, w->Snap(at.x()));
    o.Top = qMax(0.0, w->Snap(at.y()));
    o.Width = t.Width;
    o.Height = t.Height;
    o.Text = text;
    o.Font.Name = Page().FontName;
    o.Font.Size = Page().FontSize;
    // Estimates a width from the text, at 0.6 of the font size per character plus 8. For 20
    // characters at 9.75 points that is 125, snapped to 13 grid steps or 122.834725, which is
    // wider than the standard 94.48825 and so is used.
    if (kind == TKorObjectKind::Memo && !text.isEmpty())
      o.Width = qMax(o.Width, w->Snap(o.Font.Size * 0.6 * text.size() + 8));
    auto& objs = Bands()[size_t(band)].Objects;
    objs.push_back(std::move(o));
    // Must be set before Changed, which fills the property table from the selection.
    sel = {TSelection{band, int(objs.size()) - 1}};
    selBand = band;
    Changed(true);
  }

  // After a change: the drawing, the property table (rebuilt, or its values put in place
  // while one of its cells is being left) and, when names may have changed, the data tree.
  void Changed(bool structure, bool rebuildTable = true)
  {
    // The paper grows and shrinks with the bands, so the scrollable area is set again after a
    // change. The border of 20 units leaves room for the shadow.
    view->scene()->setSceneRect(PaperRect().adjusted(-20, -20, 20, 20));
    view->viewport()->update();
    // FillProperties replaces the table's items and the contents of shown. During an itemChanged
    // call one of those items is still in use by Qt and by PropertyEdited, so that path asks for
    // UpdateValues, which keeps the items.
    if (rebuildTable)
      FillProperties();
    else
      UpdateValues();
    if (structure)
      FillTree();
    emit w->Changed();
  }
  void UpdateValues()
  {
    // Writing every value back from Get also shows the stored form of an edit: a typed "12,5"
    // turns into 12.5. The flag stops these writes from being taken for edits.
    filling = true;
    for (int i = 0; i < int(shown.size()) && i < props->rowCount(); ++i)
      if (QTableWidgetItem* it = props->item(i, 1))
        it->setText(shown[size_t(i)].Get());
    filling = false;
  }

  // The selected objects' properties; a value goes to every selected object.
  void ForObjects(const std::function<void(TKorReportObject&)>& f)
  {
    // Callers change values in place here. The callback must not add or remove objects, because
    // sel and the vectors are being walked by index.
    for (const TSelection& s : sel)
      f(Obj(s));
  }
  TProp ObjText(const QString& label, std::function<QString(const TKorReportObject&)> get,
                std::function<QString(TKorReportObject&, const QString&)> set, const QString& hint = {})
  {
    // Get shows the first selected object's value, even if the others differ. Both lambdas read
    // sel at the time of the call and need it to be non-empty, so emptying the selection has to be
    // followed by FillProperties before the old rows are used.
    return {label, hint, [this, get] { return get(Obj(sel.front())); },
            [this, set](const QString& v) {
              // Checked on one copy first, so that a refusal leaves every object as it was.
              TKorReportObject probe = Obj(sel.front());
              // A setter reports a refusal by a non-empty text and leaves the object alone in that
              // case. It runs once on the probe and again on the real objects, so it may have no
              // effect beyond the object it is given.
              const QString err = set(probe, v);
              if (err.isEmpty())
                ForObjects([&](TKorReportObject& o) { set(o, v); });
              return err;
            }};
  }
  TProp ObjNum(const QString& label, double TKorReportObject::*m, double min)
  {
    // A pointer to member lets one helper serve the plain number fields. The limit is inclusive:
    // with min 0 a width of 0 is accepted and -1 refused.
    return ObjText(
        label, [m](const TKorReportObject& o) { return DesignerNum(o.*m); },
        [min, m](TKorReportObject& o, const QString& v) {
          const auto n = ParseNumber(v);
          if (!n)
            return QStringLiteral("sayı bekleniyor");
          if (*n < min)
            return QStringLiteral("en az %1 olmalı").arg(DesignerNum(min));
          o.*m = *n;
          return QString();
        });
  }
  TProp ObjBool(const QString& label, bool TKorReportObject::*m)
  {
    return ObjText(
        label, [m](const TKorReportObject& o) { return YesNo(o.*m); },
        [m](TKorReportObject& o, const QString& v) {
          const auto b = ParseBool(v);
          if (!b)
            return QStringLiteral("\"Evet\" ya da \"Hayır\" olmalı");
          o.*m = *b;
          return QString();
        },
        QStringLiteral("Evet / Hayır"));
  }
  template <typename E>
  TProp ObjEnum(const QString& label, E TKorReportObject::*m, QStringList names)
  {
    // The position in names is the enumerator's value, so the captions must follow the order of
    // the enumeration. For the horizontal alignment "Orta" is found at index 2 and becomes
    // TKorHAlign::Center, which stands after Right.
    return ObjText(
        label, [m, names](const TKorReportObject& o) { return names.value(int(o.*m)); },
        [m, names](TKorReportObject& o, const QString& v) {
          for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(v.trimmed(), Qt::CaseInsensitive) == 0) {
              o.*m = E(i);
              return QString();
            }
          return QStringLiteral("şunlardan biri olmalı: %1").arg(names.join(QStringLiteral(", ")));
        },
        names.join(QStringLiteral(" / ")));
  }
  TProp ObjColor(const QString& label, QColor TKorReportObject::*m, bool allowNone)
  {
    return ObjText(
        label, [m](const TKorReportObject& o) { return ColorText(o.*m); },
        [m, allowNone](TKorReportObject& o, const QString& v) {
          const auto c = ParseColor(v, allowNone);
          if (!c)
            return QStringLiteral("renk bekleniyor (#rrggbb ya da bir renk adı)");
          o.*m = *c;
          return QString();
        },
        QStringLiteral("#rrggbb"));
  }

  std::vector<TProp> ObjectProps()
  {
    std::vector<TProp> l;
    // The rows follow the kind of the first selected object. In a mixed selection the values still
    // go to the other objects as well, whatever their kind.
    const TKorObjectKind kind = Obj(sel.front()).Kind;
    l.push_back(ObjText(
        QStringLiteral("Ad"), [](const TKorReportObject& o) { return o.Name; },
        [this](TKorReportObject& o, const QString& v) {
          const QString n = v.trimmed();
          if (n.isEmpty())
            return QStringLiteral("boş olamaz");
          // Tested before the search for duplicates, since applying one name to several objects
          // would break the rule that names are unique.
          if (sel.size() > 1)
            return QStringLiteral("birden çok nesneye aynı ad verilemez");
          // Objects and bands share one set of names. The comparison with the current name comes
          // first, because otherwise typing the same name again would find the object itself and
          // be refused.
          if (n != o.Name && (report.FindObject(n) || report.FindBand(n)))
            return QStringLiteral("bu adda başka bir nesne var");
          o.Name = n;
          return QString();
        }));
    l.push_back(ObjNum(QStringLiteral("Sol"), &TKorReportObject::Left, 0));
    l.push_back(ObjNum(QStringLiteral("Üst"), &TKorReportObject::Top, 0));
    l.push_back(ObjNum(QStringLiteral("Genişlik"), &TKorReportObject::Width, 0));
    l.push_back(ObjNum(QStringLiteral("Yükseklik"), &TKorReportObject::Height, 0));
    if (kind != TKorObjectKind::Line && kind != TKorObjectKind::Rectangle)
      l.push_back(ObjText(
          QStringLiteral("Metin"), [](const TKorReportObject& o) { return o.Text; },
          [](TKorReportObject& o, const QString& v) {
            // Only text that parses reaches the design; after an error the object keeps its old
            // text.
            const QString err = TextExprError(v);
            if (!err.isEmpty())
              return QStringLiteral("ifade hatalı: ") + err;
            o.Text = v;
            return QString();
          },
          QStringLiteral("[Veri.\"Alan\"] biçiminde ifadeler içerebilir")));
    if (kind == TKorObjectKind::Memo || kind == TKorObjectKind::CheckBox) {
      l.push_back(ObjText(
          QStringLiteral("Yazı Tipi"), [](const TKorReportObject& o) { return o.Font.Name; },
          [](TKorReportObject& o, const QString& v) {
            if (v.trimmed().isEmpty())
              return QStringLiteral("boş olamaz");
            o.Font.Name = v.trimmed();
            return QString();
          }));
      l.push_back(ObjText(
          QStringLiteral("Yazı Boyutu"), [](const TKorReportObject& o) { return DesignerNum(o.Font.Size); },
          [](TKorReportObject& o, const QString& v) {
            const auto n = ParseNumber(v);
            // Zero is refused and 400 is still accepted. The test for an empty optional has to
            // come first, because the later ones read its value.
            if (!n || *n <= 0 || *n > 400)
              return QStringLiteral("0 ile 400 arasında bir sayı olmalı");
            o.Font.Size = *n;
            return QString();
          }));
      // The same pattern as ObjBool, but the flag lies inside the object's Font, which a pointer
      // to a member of TKorReportObject cannot reach.
      const auto fontFlag = [this](const QString& label, bool TKorReportFont::*m) {
        return ObjText(
            label, [m](const TKorReportObject& o) { return YesNo(o.Font.*m); },
            [m](TKorReportObject& o, const QString& v) {
              const auto b = ParseBool(v);
              if (!b)
                return QStringLiteral("\"Evet\" ya da \"Hayır\" olmalı");
              o.Font.*m = *b;
              return QString();
            },
            QStringLiteral("Evet / Hayır"));
      };
      l.push_back(fontFlag(QStringLiteral("Kalın"), &TKorReportFont::Bold));
      l.push_back(fontFlag(QStringLiteral("İtalik"), &TKorReportFont::Italic));
      l.push_back(fontFlag(QStringLiteral("Altı Çizili"), &TKorReportFont::Underline));
      l.push_back(ObjText(
          QStringLiteral("Yazı Rengi"), [](const TKorReportObject& o) { return ColorText(o.Font.Color); },
          [](TKorReportObject& o, const QString& v) {
            const auto c = ParseColor(v, false);
            if (!c)
              return QStringLiteral("renk bekleniyor (#rrggbb ya da bir renk adı)");
            o.Font.Color = *c;
            return QString();
          },
          QStringLiteral("#rrggbb")));
    }
    // Lines and rectangles have no frame sides to choose: PaintObject draws their whole shape with
    // the line width and colour offered below.
    if (kind != TKorObjectKind::Line && kind != TKorObjectKind::Rectangle)
      l.push_back(ObjText(
          QStringLiteral("Çerçeve"), [](const TKorReportObject& o) { return DesignerFrameText(o.Frame); },
          [](TKorReportObject& o, const QString& v) {
            const auto f = ParseFrame(v);
            if (!f)
              return QStringLiteral("Sol, Üst, Sağ, Alt ya da Tümü olmalı");
            o.Frame = *f;
            return QString();
          },
          QStringLiteral("Sol, Üst, Sağ, Alt / Tümü")));
    l.push_back(ObjNum(QStringLiteral("Çizgi Kalınlığı"), &TKorReportObject::FrameWidth, 0));
    l.push_back(ObjColor(QStringLiteral("Çizgi Rengi"), &TKorReportObject::FrameColor, false));
    if (kind != TKorObjectKind::Line)
      l.push_back(ObjColor(QStringLiteral("Dolgu"), &TKorReportObject::Fill, true));
    if (kind == TKorObjectKind::Memo) {
      l.push_back(ObjEnum(QStringLiteral("Yatay Hizalama"), &TKorReportObject::HAlign,
                          {QStringLiteral("Sol"), QStringLiteral("Sağ"), QStringLiteral("Orta"), QStringLiteral("İki Yana")}));
      l.push_back(ObjEnum(QStringLiteral("Dikey Hizalama"), &TKorReportObject::VAlign,
                          {QStringLiteral("Üst"), QStringLiteral("Alt"), QStringLiteral("Orta")}));
      l.push_back(ObjBool(QStringLiteral("Sözcük Kaydır"), &TKorReportObject::WordWrap));
      l.push_back(ObjEnum(QStringLiteral("Uzama"), &TKorReportObject::Stretch,
                          {QStringLiteral("Yok"), QStringLiteral("Metne Göre"), QStringLiteral("Bant Yüksekliği")}));
      l.push_back(ObjText(
          QStringLiteral("Biçim"), [](const TKorReportObject& o) { return o.DisplayFormat; },
          [](TKorReportObject& o, const QString& v) {
            // Asks for the kind letter, a colon and at least one more character, so "n:,0.00"
            // passes and a bare "n:" does not. Empty means no format.
            static const QRegularExpression re(QStringLiteral("^[nNdD]:.+$"));
            if (!v.isEmpty() && !re.match(v).hasMatch())
              return QStringLiteral("boş, \"n:\" (sayı) ya da \"d:\" (tarih) ile başlamalı");
            o.DisplayFormat = v;
            return QString();
          },
          QStringLiteral("n:,0.00 / d:dd.mm.yyyy")));
      l.push_back(ObjBool(QStringLiteral("Biçim Etiketleri"), &TKorReportObject::AllowTags));
    }
    if (kind == TKorObjectKind::Barcode)
      l.push_back(ObjText(
          QStringLiteral("Barkod Türü"), [](const TKorReportObject& o) { return o.BarcodeType; },
          [](TKorReportObject& o, const QString& v) {
            static const QStringList types = {QStringLiteral("code128"), QStringLiteral("ean13"), QStringLiteral("qr"),
                                              QStringLiteral("code39")};
            // Compared and stored in lower case, so "QR" is accepted and kept as "qr".
            if (!types.contains(v.trimmed().toLower()))
              return QStringLiteral("şunlardan biri olmalı: %1").arg(types.join(QStringLiteral(", ")));
            o.BarcodeType = v.trimmed().toLower();
            return QString();
          },
          QStringLiteral("code128 / ean13 / qr / code39")));
    l.push_back(ObjText(
        QStringLiteral("Döndürme"), [](const TKorReportObject& o) { return QString::number(o.Rotation); },
        [](TKorReportObject& o, const QString& v) {
          bool ok = false;
          const int r = v.trimmed().toInt(&ok);
          // Only quarter turns pass; neither 45 nor 360 is accepted, and negative angles are
          // refused too.
          if (!ok || (r != 0 && r != 90 && r != 180 && r != 270))
            return QStringLiteral("0, 90, 180 ya da 270 olmalı");
          o.Rotation = r;
          return QString();
        },
        QStringLiteral("0 / 90 / 180 / 270")));
    l.push_back(ObjBool(QStringLiteral("Görünür"), &TKorReportObject::Visible));
    return l;
  }

  std::vector<TProp> BandProps()
  {
    std::vector<TProp> l;
    // Looks the band up through selBand whenever it is called, so the rows are valid as long as
    // selBand names an existing band. FillProperties checks that before it chooses this list.
    const auto band = [this]() -> TKorReportBand& { return Bands()[size_t(selBand)]; };
    const auto text = [&](const QString& label, std::function<QString(const TKorReportBand&)> get,
                          std::function<QString(TKorReportBand&, const QString&)> set, const QString& hint = {}) {
      // The stored functions outlive this method, so they copy band, get and set. A capture by
      // reference would leave them pointing at locals that are gone.
      TProp p{label, hint, [band, get] { return get(band()); }, {}};
      // Without a setter p.Set stays empty, and FillProperties makes such a cell uneditable.
      if (set)
        p.Set = [band, set](const QString& v) { return set(band(), v); };
      l.push_back(std::move(p));
    };
    const auto flag = [&](const QString& label, bool TKorReportBand::*m) {
      text(
          label, [m](const TKorReportBand& b) { return YesNo(b.*m); },
          [m](TKorReportBand& b, const QString& v) {
            const auto f = ParseBool(v);
            if (!f)
              return QStringLiteral("\"Evet\" ya da \"Hayır\" olmalı");
            b.*m = *f;
            return QString();
          },
          QStringLiteral("Evet / Hayır"));
    };
    const TKorBandKind kind = band().Kind;
    // The kind is shown but cannot be changed, because the set of rows below depends on it; a
    // different kind means adding another band.
    text(
        QStringLiteral("Tür"), [](const TKorReportBand& b) { return QString::fromUtf8(BandKinds[int(b.Kind)].Caption); }, nullptr);
    text(
        QStringLiteral("Ad"), [](const TKorReportBand& b) { return b.Name; },
        [this](TKorReportBand& b, const QString& v) {
          const QString n = v.trimmed();
          if (n.isEmpty())
            return QStringLiteral("boş olamaz");
          if (n != b.Name && (report.FindObject(n) || report.FindBand(n)))
            return QStringLiteral("bu adda başka bir nesne var");
          b.Name = n;
          return QString();
        });
    text(
        QStringLiteral("Yükseklik"), [](const TKorReportBand& b) { return DesignerNum(b.Height); },
        [](TKorReportBand& b, const QString& v) {
          const auto n = ParseNumber(v);
          if (!n || *n < 0)
            return QStringLiteral("sıfır ya da pozitif bir sayı olmalı");
          b.Height = *n;
          return QString();
        });
    if (kind == TKorBandKind::MasterData || kind == TKorBandKind::DetailData) {
      text(
          QStringLiteral("Veri Kümesi"), [](const TKorReportBand& b) { return b.DataSet; },
          [this](TKorReportBand& b, const QString& v) {
            const QString n = v.trimmed();
            // The name is checked only when the report has datasets to compare with. A report
            // opened without any accepts every name, so that its design can still be edited.
            if (!n.isEmpty() && !report.DataSets().isEmpty() && !report.FindDataSet(n))
              return QStringLiteral("raporda bu adda bir veri kümesi yok");
            b.DataSet = n;
            return QString();
          });
      text(
          QStringLiteral("Ara Satır Rengi"), [](const TKorReportBand& b) { return ColorText(b.AlternateFill); },
          [](TKorReportBand& b, const QString& v) {
            const auto c = ParseColor(v, true);
            if (!c)
              return QStringLiteral("renk bekleniyor (#rrggbb ya da bir renk adı)");
            b.AlternateFill = *c;
            return QString();
          });
    }
    if (kind == TKorBandKind::GroupHeader)
      text(
          QStringLiteral("Koşul"), [](const TKorReportBand& b) { return b.Condition; },
          [](TKorReportBand& b, const QString& v) {
            // The condition is a bare expression such as Veri."Alan", without the square brackets
            // used in texts, and therefore goes through ExprError instead of TextExprError.
            const QString err = ExprError(v);
            if (!err.isEmpty())
              return QStringLiteral("ifade hatalı: ") + err;
            b.Condition = v.trimmed();
            return QString();
          },
          QStringLiteral("Veri.\"Alan\""));
    if (kind == TKorBandKind::GroupFooter)
      text(
          QStringLiteral("Grup"), [](const TKorReportBand& b) { return b.Group; },
          [this](TKorReportBand& b, const QString& v) {
            const QString n = v.trimmed();
            // A name has to belong to an existing group header; a band of another kind is refused
            // like a missing one. An empty name is allowed and leaves the pairing to the nesting
            // of the groups.
            const TKorReportBand* h = n.isEmpty() ? nullptr : report.FindBand(n);
            if (!n.isEmpty() && (!h || h->Kind != TKorBandKind::GroupHeader))
              return QStringLiteral("bu adda bir grup başlığı yok");
            b.Group = n;
            return QString();
          });
    flag(QStringLiteral("Uzayabilir"), &TKorReportBand::Stretch);
    flag(QStringLiteral("Yeni Sayfada Başla"), &TKorReportBand::StartNewPage);
    if (kind == TKorBandKind::GroupHeader)
      flag(QStringLiteral("Bir Arada Tut"), &TKorReportBand::KeepTogether);
    if (kind == TKorBandKind::PageHeader || kind == TKorBandKind::PageFooter) {
      flag(QStringLiteral("İlk Sayfada"), &TKorReportBand::PrintOnFirstPage);
      flag(QStringLiteral("Son Sayfada"), &TKorReportBand::PrintOnLastPage);
    }
    flag(QStringLiteral("Görünür"), &TKorReportBand::Visible);
    return l;
  }

  std::vector<TProp> PageProps()
  {
    std::vector<TProp> l;
    const auto mm = [&](const QString& label, double TKorReportPage::*m, double min) {
      // Page values have no selection to spread over, so the setter writes straight to Page(). The
      // limits are inclusive: a paper width may run from 10 to 2000 mm and a margin from 0.
      l.push_back({label, QStringLiteral("mm"), [this, m] { return DesignerNum(Page().*m); }, [this, m, min](const QString& v) {
                     const auto n = ParseNumber(v);
                     if (!n || *n < min || *n > 2000)
                       return QStringLiteral("%1 ile 2000 arasında bir sayı olmalı").arg(DesignerNum(min));
                     Page().*m = *n;
                     return QString(); }});
    };
    l.push_back({QStringLiteral("Rapor Adı"), {}, [this] { return report.Design.Name; }, [this](const QString& v) {
                   report.Design.Name = v;
                   return QString(); }});
    l.push_back({QStringLiteral("Açıklama"), {}, [this] { return report.Design.Description; }, [this](const QString& v) {
                   report.Design.Description = v;
                   return QString(); }});
    mm(QStringLiteral("Kağıt Genişliği"), &TKorReportPage::PaperWidth, 10);
    mm(QStringLiteral("Kağıt Yüksekliği"), &TKorReportPage::PaperHeight, 10);
    l.push_back({QStringLiteral("Yatay"), QStringLiteral("Evet / Hayır"), [this] { return YesNo(Page().Landscape); },
                 [this](const QString& v) {
                   const auto b = ParseBool(v);
                   if (!b)
                     return QStringLiteral("\"Evet\" ya da \"Hayır\" olmalı");
                   Page().Landscape = *b;
                   return QString();
                 }});
    mm(QStringLiteral("Sol Kenar Boşluğu"), &TKorReportPage::LeftMargin, 0);
    mm(QStringLiteral("Üst Kenar Boşluğu"), &TKorReportPage::TopMargin, 0);
    mm(QStringLiteral("Sağ Kenar Boşluğu"), &TKorReportPage::RightMargin, 0);
    mm(QStringLiteral("Alt Kenar Boşluğu"), &TKorReportPage::BottomMargin, 0);
    // The page's font name and size are copied into an object when Place creates it. Changing them
    // here leaves the existing objects as they are.
    l.push_back({QStringLiteral("Yazı Tipi"), {}, [this] { return Page().FontName; }, [this](const QString& v) {
                   if (v.trimmed().isEmpty())
                     return QStringLiteral("boş olamaz");
                   Page().FontName = v.trimmed();
                   return QString(); }});
    l.push_back({QStringLiteral("Yazı Boyutu"), {}, [this] { return DesignerNum(Page().FontSize); }, [this](const QString& v) {
                   const auto n = ParseNumber(v);
                   if (!n || *n <= 0 || *n > 400)
                     return QStringLiteral("0 ile 400 arasında bir sayı olmalı");
                   Page().FontSize = *n;
                   return QString(); }});
    return l;
  }

  void FillProperties()
  {
    // Without the flag the cells filled below would be taken for user edits, and the rounded
    // display values would be written over the exact ones, 94.488 in place of 94.48825.
    filling = true;
    // Objects come first, then a band, then the page. The range test sends a selBand of -1, or one
    // past the end, to the page instead of into the vector.
    shown = !sel.isEmpty() ? ObjectProps() : selBand >= 0 && selBand < int(Bands().size()) ? BandProps()
                                                                                           : PageProps();
    // What the table shows: the object (and how many more), the band, or the page.
    QString title = QStringLiteral("Sayfa");
    if (!sel.isEmpty()) {
      const TKorReportObject& o = Obj(sel.front());
      title = QStringLiteral("%1 (%2)").arg(o.Name, QString::fromUtf8(ToolOf(o.Kind)->Caption));
      // Names the first object and counts the others: three selected objects give the first name
      // and " ve 2 nesne daha".
      if (sel.size() > 1)
        title += QStringLiteral(" ve %1 nesne daha").arg(sel.size() - 1);
    } else if (selBand >= 0 && selBand < int(Bands().size())) {
      title = QStringLiteral("%1 (%2)").arg(Bands()[size_t(selBand)].Name, QString::fromUtf8(BandKinds[int(Bands()[size_t(selBand)].Kind)].Caption));
    }
    propsTitle->setText(title);
    props->setRowCount(int(shown.size()));
    for (int i = 0; i < int(shown.size()); ++i) {
      auto* name = new QTableWidgetItem(shown[size_t(i)].Label);
      // Enabled but neither selectable nor editable, so only the value column takes input.
      name->setFlags(Qt::ItemIsEnabled);
      name->setToolTip(shown[size_t(i)].Hint);
      props->setItem(i, 0, name);
      auto* value = new QTableWidgetItem(shown[size_t(i)].Get());
      value->setToolTip(shown[size_t(i)].Hint);
      if (!shown[size_t(i)].Set)
        value->setFlags(Qt::ItemIsEnabled);
      props->setItem(i, 1, value);
    }
    filling = false;
  }

  // A value typed into the table, applied when the cell is left; a refusal names the
  // property and puts the cell back.
  void PropertyEdited(QTableWidgetItem* item)
  {
    // Leaves out writes made by the code itself and changes in the label column. The row test
    // protects the access to shown.
    if (filling || item->column() != 1 || item->row() >= int(shown.size()))
      return;
    const TProp& p = shown[size_t(item->row())];
    if (!p.Set)
      return;
    const QString err = p.Set(item->text());
    if (!err.isEmpty()) {
      Prompter().Error(QStringLiteral("\"%1\" özelliğine \"%2\" değeri verilemez: %3.").arg(p.Label, item->text(), err),
                       QStringLiteral("Rapor Tasarımı"));
      // Put back from Get rather than from a remembered text. The guard is needed because setText
      // raises itemChanged and would run this method again.
      filling = true;
      item->setText(p.Get());
      filling = false;
      return;
    }
    // The second argument is false because this call comes from inside itemChanged, while the
    // table must keep its items. The tree is rebuilt after an edit of a name, a dataset or a text,
    // since its field lists are partly gathered from the design.
    Changed(p.Label == QLatin1String("Ad") || p.Label == QStringLiteral("Veri Kümesi") || p.Label == QLatin1String("Metin"), false);
  }

  // The report's datasets with their fields: a dataset over a table lists its columns, one
  // fed by the program lists the fields the design already uses.
  void FillTree()
  {
    // Rebuilds the whole tree, so item pointers taken earlier are gone and the branches a user
    // opened or closed return to the state set at the end.
    tree->clear();
    const auto add = [](QTreeWidgetItem* parent, const QString& text, const QString& drop = {}, const QString& tip = {}) {
      auto* it = new QTreeWidgetItem(parent, {text});
      it->setData(0, Qt::UserRole, drop);
      it->setToolTip(0, tip.isEmpty() ? text : tip);
      // An entry with nothing to drop, such as a category, can be neither selected nor dragged.
      it->setFlags(drop.isEmpty() ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
      return it;
    };
    auto* data = new QTreeWidgetItem(tree, {QStringLiteral("Veri")});
    QMap<QString, QStringList> used;
    // Finds a dataset name, a point and a quoted field. In [SUM(<Fatura."Tutar">)] the excluded
    // characters stop the name at the "<", so the captures are Fatura and Tutar.
    static const QRegularExpression field(QStringLiteral("([^\\[\\]\"'().,+*/<>=-]+)\\.\"([^\"]+)\""));
    const auto scan = [&](const QString& s) {
      for (auto it = field.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        // Spaces inside a dataset name are allowed, so those around it are trimmed. The upper-case
        // key makes the later lookup by user name independent of case.
        QStringList& l = used[m.captured(1).trimmed().toUpper()];
        if (!l.contains(m.captured(2)))
          l << m.captured(2);
      }
    };
    for (const auto& b : Bands()) {
      scan(b.Condition);
      for (const auto& o : b.Objects)
        scan(o.Text);
    }
    for (TKorReportDataSet* ds : report.DataSets()) {
      auto* dsItem = add(data, ds->UserName);
      QStringList fields;
      // A database dataset can name its columns. A callback dataset cannot, so it shows just the
      // fields found in the design, and none while the design uses none.
      if (auto* db = dynamic_cast<TKorReportDBDataSet*>(ds); db && db->DataSet) {
        for (const QString& f : db->DataSet->FieldNames())
          if (!db->HiddenFields.contains(f.toUpper()))
            fields << f;
      } else {
        fields = used.value(ds->UserName.toUpper());
      }
      for (const QString& f : fields)
        add(dsItem, f, QStringLiteral("[%1.\"%2\"]").arg(ds->UserName, f));
    }
    QMap<QString, QTreeWidgetItem*> cats;
    const auto category = [&](QTreeWidgetItem* root, const QString& c) {
      // A reference to the map's entry: operator[] creates it as null and the line below fills it
      // in. The key starts with the root's caption, so a category of the same name under functions
      // and under variables gives two separate items.
      auto*& it = cats[root->text(0) + QLatin1Char('/') + c];
      if (!it)
        it = add(root, c);
      return it;
    };
    auto* funcs = new QTreeWidgetItem(tree, {QStringLiteral("Fonksiyonlar")});
    static const QRegularExpression fname(QStringLiteral("^\\s*function\\s+(\\w+)"));
    for (const TKorDesignerFunction& f : ReportDesignerFunctions()) {
      // "function Topla(a: Double): Double" yields Topla, so the drop text is [Topla()]: the user
      // fills in the arguments afterwards.
      const QString name = fname.match(f.Declaration).captured(1);
      auto* it = add(category(funcs, f.Category), f.Declaration, QStringLiteral("[%1()]").arg(name),
                     f.Description.isEmpty() ? f.Declaration : f.Declaration + QLatin1Char('\n') + f.Description);
      it->setText(1, f.Description);
    }
    auto* vars = new QTreeWidgetItem(tree, {QStringLiteral("Değişkenler")});
    QStringList listed;
    for (const TKorDesignerVariable& v : ReportDesignerVariables()) {
      if (listed.contains(v.Name, Qt::CaseInsensitive))
        continue;  // a name declared twice holds its last value
      listed << v.Name;
      // Looks for the report's value under the upper-case name first, then under the name as
      // declared, and falls back to the value registered with the declaration.
      const QVariant value = report.Variables.value(v.Name.toUpper(), report.Variables.value(v.Name, v.Value));
      add(category(vars, v.Category), v.Name, QStringLiteral("[%1]").arg(v.Name))->setText(1, KorValueText(value));
    }
    // Adds the report's own variables that the program did not declare, under a category of their
    // own. The comparison ignores case, so one that is already listed does not appear twice.
    for (auto it = report.Variables.cbegin(); it != report.Variables.cend(); ++it)
      if (!listed.contains(it.key(), Qt::CaseInsensitive))
        add(category(vars, QStringLiteral("Rapor")), it.key(), QStringLiteral("[%1]").arg(it.key()))->setText(1, KorValueText(it.value()));
    auto* sys = category(vars, QStringLiteral("Sistem"));
    for (const char* n : {"Page", "TotalPages", "Line", "Date", "Time", "Now"})
      add(sys, QLatin1String(n), QStringLiteral("[%1]").arg(QLatin1String(n)));
    // The first dataset and the program's categories open; further datasets stay closed.
    for (QTreeWidgetItem* top : {data, funcs, vars}) {
      top->setExpanded(true);
      for (int i = 0; i < top->childCount(); ++i)
        top->child(i)->setExpanded(top != data || i == 0);
    }
  }

  void Press(QMouseEvent* e)
  {
    // Taking the focus ends an open cell editor in the property table, so a typed value is applied
    // before the selection changes.
    view->setFocus();
    const QPointF p = view->mapToScene(e->position().toPoint());
    pressAt = p;
    drag = Drag::None;
    if (e->button() != Qt::LeftButton)
      return;
    // An armed tool comes before any selecting. A click outside the bodies leaves it armed, so the
    // user can try again.
    if (armed) {
      const int b = BandAt(p, false);
      if (b >= 0) {
        // Copied and disarmed before Place, so one click in the toolbox gives one object.
        const TKorObjectKind k = *armed;
        armed.reset();
        toolbox->clearSelection();
        Place(k, b, p - BodyRect(b).topLeft());
      }
      return;
    }
    const bool add = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Handles exist for a single object only. They are tested before the objects because they
    // stick out over the edges and may lie on top of a neighbour.
    if (sel.size() == 1) {
      const QRectF r = ObjRect(sel.front().Band, Obj(sel.front()));
      for (int i = 0; i < 8; ++i)
        if (HandleRect(r, i).contains(p)) {
          handle = i;
          drag = Drag::Resize;
          dragStart = {Obj(sel.front())};
          return;
        }
    }
    if (const auto hit = ObjectAt(p)) {
      // With Shift or Ctrl a second click takes the object out again and starts no drag.
      if (add && IsSelected(hit->Band, hit->Object)) {
        sel.removeIf([&](const TSelection& s) { return s.Band == hit->Band && s.Object == hit->Object; });
        Changed(false);
        return;
      }
      // Pressing an object that is already selected keeps the whole group, which is what lets
      // several objects be dragged together. Otherwise it replaces the selection, or joins it with
      // Shift or Ctrl.
      if (!IsSelected(hit->Band, hit->Object)) {
        if (!add)
          sel.clear();
        sel << *hit;
      }
      selBand = hit->Band;
      drag = Drag::Move;
      // Taken after the selection is final, so that the copies match sel one to one.
      dragStart.clear();
      for (const TSelection& s : sel)
        dragStart.push_back(Obj(s));
      Changed(false);
      return;
    }
    const double t = Tol() / 2;
    // Tested after the objects, so an object lying on a band's lower edge is picked rather than
    // the edge. Half the tolerance is allowed above and below the edge.
    for (int b = 0; b < int(Bands().size()); ++b) {
      const QRectF r = BodyRect(b);
      if (std::abs(p.y() - r.bottom()) <= t && p.x() >= r.left() && p.x() <= r.right()) {
        drag = Drag::BandHeight;
        dragBand = b;
        bandStartHeight = Bands()[size_t(b)].Height;
        sel.clear();
        selBand = b;
        Changed(false);
        return;
      }
    }
    sel.clear();
    // Here the caption counts too. A point outside the bands gives -1, which selects the page.
    selBand = BandAt(p, true);
    Changed(false);
  }

  void Move(QMouseEvent* e)
  {
    const QPointF p = view->mapToScene(e->position().toPoint());
    const QPointF dlt = p - pressAt;
    switch (drag) {
    // No button drag is running: just the cursor changes, to show what a press at this point would
    // do.
    case Drag::None: {
      Qt::CursorShape c = armed ? Qt::CrossCursor : Qt::ArrowCursor;
      if (sel.size() == 1) {
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                                 Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        const QRectF r = ObjRect(sel.front().Band, Obj(sel.front()));
        for (int i = 0; i < 8; ++i)
          if (HandleRect(r, i).contains(p))
            c = shapes[i];
      }
      // The loop runs only while the cursor is still the arrow, so an armed tool's cross and a
      // handle's shape take precedence over a band edge.
      for (int b = 0; b < int(Bands().size()) && c == Qt::ArrowCursor; ++b)
        if (std::abs(p.y() - BodyRect(b).bottom()) <= Tol() / 2)
          c = Qt::SizeVerCursor;
      view->viewport()->setCursor(c);
      return;
    }
    case Drag::Move:
      // Positions come from the copies plus the full distance from the press. Adding up single
      // mouse steps would fail, because each one is usually less than half a grid step and would
      // be snapped away. From 9.448825 a drag of 4 units stays there, and one of 5 jumps to
      // 18.89765.
      for (int i = 0; i < int(sel.size()) && i < int(dragStart.size()); ++i) {
        TKorReportObject& o = Obj(sel[i]);
        o.Left = qMax(0.0, w->Snap(dragStart[size_t(i)].Left + dlt.x()));
        o.Top = qMax(0.0, w->Snap(dragStart[size_t(i)].Top + dlt.y()));
      }
      break;
    case Drag::Resize: {
      const TKorReportObject& s = dragStart.front();
      TKorReportObject& o = Obj(sel.front());
      const bool line = o.Kind == TKorObjectKind::Line;
      // Other objects keep at least one grid step on each side. A line may shrink to 0, which is
      // how it becomes exactly horizontal or vertical.
      const double minSide = line ? 0 : w->GridSize();
      // Works on the four edges instead of sizes: the handle decides which edges follow the mouse,
      // and the opposite ones stay where they were at the press. A corner handle appears in two of
      // the tests below and moves two edges.
      double l = s.Left, t = s.Top, r = s.Left + s.Width, b = s.Top + s.Height;
      if (handle == 0 || handle == 6 || handle == 7)
        l = qMin(w->Snap(l + dlt.x()), r - minSide);
      if (handle == 2 || handle == 3 || handle == 4)
        r = qMax(w->Snap(r + dlt.x()), l + minSide);
      if (handle == 0 || handle == 1 || handle == 2)
        t = qMin(w->Snap(t + dlt.y()), b - minSide);
      if (handle == 4 || handle == 5 || handle == 6)
        b = qMax(w->Snap(b + dlt.y()), t + minSide);
      // The size is worked out from the limited position, so the far edge stays put: an object
      // pulled to Left -20 with its right edge at 100 gets Left 0 and Width 100.
      o.Left = qMax(0.0, l);
      o.Top = qMax(0.0, t);
      o.Width = r - o.Left;
      o.Height = b - o.Top;
      break;
    }
    case Drag::BandHeight:
      Bands()[size_t(dragBand)].Height = qMax(0.0, w->Snap(bandStartHeight + dlt.y()));
      break;
    }
    // During a drag the drawing alone is kept up to date. Filling the property table and emitting
    // the signal wait for Release, which calls Changed once.
    view->scene()->setSceneRect(PaperRect().adjusted(-20, -20, 20, 20));
    view->viewport()->update();
  }

  void Release(QMouseEvent* e)
  {
    if (drag == Drag::Move && !sel.isEmpty()) {
      const int from = sel.front().Band;
      const int to = BandAt(view->mapToScene(e->position().toPoint()), false);
      // Crossing to another band works only when the selection comes from one band, since
      // MoveToBand takes a single source. Releasing over a gap or a caption gives -1 and leaves
      // the objects in their band.
      if (to >= 0 && to != from && std::all_of(sel.begin(), sel.end(), [&](const TSelection& s) { return s.Band == from; }))
        MoveToBand(to);
    }
    // drag is reset before Changed, so a handler of the signal no longer finds a drag under way.
    if (drag != Drag::None) {
      drag = Drag::None;
      Changed(false);
    }
  }

  // Objects dragged onto another band keep their place on the paper, snapped.
  void MoveToBand(int to)
  {
    const int from = sel.front().Band;
    // Compensates for the different starts of the two bodies. From a first band 40 high to the one
    // below it the shift is -(40 + 6 + 18) = -64, so a Top of 75.5906 becomes 11.59 and snaps to
    // 9.448825.
    const double shift = BodyTop(from) - BodyTop(to);
    auto s = sel;
    // Highest index first, so erasing one object does not move those still to be taken. The source
    // and the target must be different bands.
    std::sort(s.begin(), s.end(), [](const TSelection& a, const TSelection& b) { return a.Object > b.Object; });
    std::vector<TKorReportObject> moved;
    auto& objs = Bands()[size_t(from)].Objects;
    for (const TSelection& x : s) {
      TKorReportObject o = objs[size_t(x.Object)];
      o.Top = qMax(0.0, w->Snap(o.Top + shift));
      moved.push_back(std::move(o));
      objs.erase(objs.begin() + x.Object);
    }
    sel.clear();
    auto& target = Bands()[size_t(to)].Objects;
    // moved is in descending order, so walking it backwards restores the original one and the
    // objects keep their stacking among themselves.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      target.push_back(std::move(*it));
      sel << TSelection{to, int(target.size()) - 1};
    }
    selBand = to;
  }

  void Key(QKeyEvent* e)
  {
    if (e->matches(QKeySequence::Copy)) {
      // Copy, paste and delete go through the same public methods as the toolbar, so both ways
      // behave alike.
      w->CopySelection();
      return;
    }
    if (e->matches(QKeySequence::Paste)) {
      w->Paste();
      return;
    }
    if (e->key() == Qt::Key_Delete) {
      w->DeleteSelection();
      return;
    }
    // selBand is kept, so after Escape the table shows the band the objects were in. The key event
    // stays accepted, which keeps Escape in the view from closing the surrounding dialog.
    if (e->key() == Qt::Key_Escape) {
      armed.reset();
      sel.clear();
      Changed(false);
      return;
    }
    int dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return;
    }
    // Arrows move by one grid step onto the grid, Shift+arrows resize, Ctrl+arrows move by
    // one unit off the grid.
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    const bool fine = e->modifiers() & Qt::ControlModifier;
    const double g = w->GridSize();
    ForObjects([&](TKorReportObject& o) {
      // Tested first, so with Ctrl and Shift held together the objects move by one unit and keep
      // their size.
      if (fine) {
        o.Left = qMax(0.0, o.Left + dx);
        o.Top = qMax(0.0, o.Top + dy);
      } else if (resize) {
        // A plain object stops at one grid step, while a line may reach 0, the same limits as in a
        // resize with the mouse.
        o.Width = qMax(o.Kind == TKorObjectKind::Line ? 0.0 : g, w->Snap(o.Width + dx * g));
        o.Height = qMax(o.Kind == TKorObjectKind::Line ? 0.0 : g, w->Snap(o.Height + dy * g));
      } else {
        // Stepping and then snapping brings an object that was off the grid back onto it.
        o.Left = qMax(0.0, w->Snap(o.Left + dx * g));
        o.Top = qMax(0.0, w->Snap(o.Top + dy * g));
      }
    });
    Changed(false);
  }

  void Drop(QDropEvent* e)
  {
    const QPointF p = view->mapToScene(e->position().toPoint());
    const int b = BandAt(p, false);
    // Returns without accepting the drop, so nothing is placed in the gaps or the margins.
    if (b < 0)
      return;
    const QPointF at = p - BodyRect(b).topLeft();
    const QMimeData* m = e->mimeData();
    if (m->hasFormat(QLatin1String(ToolMime))) {
      const int i = m->data(QLatin1String(ToolMime)).toInt();
      // The row number arrives as text in the drag data, so it is tested against the table before
      // it is used as an index.
      if (i >= 0 && i < int(std::size(ToolKinds)))
        Place(ToolKinds[i].Kind, b, at);
    } else if (m->hasFormat(QLatin1String(TextMime))) {
      Place(TKorObjectKind::Memo, b, at, QString::fromUtf8(m->data(QLatin1String(TextMime))));
    } else {
      return;
    }
    e->acceptProposedAction();
  }

  void PaintObject(QPainter& p, const TKorReportObject& o, const QRectF& r)
  {
    // Pen, font and clip set for one object must not reach the next, so the state is saved here
    // and restored at the end.
    p.save();
    if (o.Fill.isValid() && o.Kind != TKorObjectKind::Line)
      p.fillRect(r, o.Fill);
    // Qt draws a pen of width 0 one pixel wide at any zoom. The minimum of 0.5 keeps the line
    // scaling with the page instead.
    const QPen pen(o.FrameColor, qMax(0.5, o.FrameWidth));
    QFont f(TKorReport::FontFamily(o.Font.Name));
    // Makes the text take the same number of units on any screen. 10 points at 120 dpi are set as
    // 10 * 96 / 120 = 8 points, which gives 13.33 pixels, just as 10 points do at 96 dpi.
    f.setPointSizeF(qMax(1.0, o.Font.Size * 96.0 / qMax(1, p.device()->logicalDpiY())));
    f.setBold(o.Font.Bold);
    f.setItalic(o.Font.Italic);
    f.setUnderline(o.Font.Underline);
    p.setFont(f);
    switch (o.Kind) {
    case TKorObjectKind::Memo:
    case TKorObjectKind::RichText: {  // the designer shows a rich text's source as a memo's text
      // Multiplying by the bool gives either the flag or 0. Justified text has no case of its own
      // below and is shown left-aligned.
      int flags = Qt::TextWordWrap * o.WordWrap;
      flags |= o.HAlign == TKorHAlign::Right ? Qt::AlignRight : o.HAlign == TKorHAlign::Center ? Qt::AlignHCenter
                                                                                               : Qt::AlignLeft;
      flags |= o.VAlign == TKorVAlign::Bottom ? Qt::AlignBottom : o.VAlign == TKorVAlign::Center ? Qt::AlignVCenter
                                                                                                 : Qt::AlignTop;
      p.setPen(o.Font.Color);
      // Longer text is cut off at the object's box, so it does not run over its neighbours.
      p.setClipRect(r);
      p.drawText(r.adjusted(2, 1, -2, -1), flags, o.Text);
      p.setClipping(false);
      break;
    }
    case TKorObjectKind::Line:
      p.setPen(pen);
      // Width and Height are the distance to the end point, so a height of 0 gives a horizontal
      // line and two non-zero values a slanted one.
      p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + o.Width, r.top() + o.Height));
      break;
    case TKorObjectKind::Rectangle:
      p.setPen(pen);
      p.drawRect(r);
      break;
    case TKorObjectKind::Picture:
    case TKorObjectKind::Barcode: {
      QImage img;
      // Just an embedded picture can be shown while designing. Barcodes, pictures from a field and
      // bytes that do not load leave img null and get the dashed box with their text.
      if (o.Kind == TKorObjectKind::Picture && !o.Image.isEmpty())
        img.loadFromData(o.Image);
      if (!img.isNull()) {
        p.drawImage(r, img);
      } else {
        p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        p.drawRect(r);
        p.setPen(Qt::darkGray);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                   (o.Kind == TKorObjectKind::Barcode ? QStringLiteral("Barkod (%1)\n").arg(o.BarcodeType) : QStringLiteral("Resim\n")) +
                       o.Text);
      }
      break;
    }
    case TKorObjectKind::CheckBox: {
      // The box is a square on the shorter side, centred: in an area of 40 by 20 it measures 20
      // and starts 10 from the left.
      const double side = qMin(r.width(), r.height());
      p.setPen(QPen(o.FrameColor, 1));
      p.drawRect(QRectF(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side));
      break;
    }
    }
    // Lines and rectangles are left out because their shape has already been drawn with the same
    // pen.
    if (o.Frame && o.Kind != TKorObjectKind::Line && o.Kind != TKorObjectKind::Rectangle) {
      p.setPen(pen);
      if (o.Frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
      if (o.Frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
      if (o.Frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
      if (o.Frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    } else if (o.Kind == TKorObjectKind::Memo || o.Kind == TKorObjectKind::RichText) {
      // A dotted outline for text without a frame, as it would otherwise be invisible when empty.
      // It is an editing aid; the pen width 0 keeps it one pixel wide at any zoom.
      p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine));
      p.drawRect(r);
    }
    p.restore();
  }

  void PaintDesign(QPainter& p)
  {
    // Painted from back to front: shadow, paper, margin frame, then band by band the caption, the
    // grid, the outline and the objects. The objects come after the grid so that its dots do not
    // cover them.
    const QRectF paper = PaperRect();
    p.fillRect(paper.translated(4, 4), QColor(0x90, 0x90, 0x90));
    p.fillRect(paper, Qt::white);
    // Measured on the paper as drawn, so the frame grows along when the bands make the paper
    // longer.
    const QRectF margins(BodyLeft(), MmToUnits(Page().TopMargin), Page().PrintableWidth(),
                         paper.height() - MmToUnits(Page().TopMargin) - MmToUnits(Page().BottomMargin));
    p.setPen(QPen(QColor(0x80, 0x80, 0xc0), 0, Qt::DashLine));
    p.drawRect(margins);
    QFont cf = w->font();
    cf.setPixelSize(11);
    for (int b = 0; b < int(Bands().size()); ++b) {
      const TKorReportBand& band = Bands()[size_t(b)];
      const QRectF cap = CaptionRect(b), body = BodyRect(b);
      // A band is highlighted only when no object is selected, in line with what the property
      // table shows.
      const bool current = sel.isEmpty() && b == selBand;
      p.fillRect(cap, BandKinds[int(band.Kind)].Color.darker(current ? 115 : 100));
      p.setFont(cf);
      p.setPen(Qt::black);
      p.drawText(cap.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, BandCaption(band));
      // The grid as dots, every second step.
      p.setPen(QColor(0xc8, 0xc8, 0xc8));
      // Dots lie 18.89765 units apart, half a centimetre, and start at the body's corner, so they
      // mark positions that objects in this band snap to.
      for (double y = body.top(); y <= body.bottom(); y += grid * 2)
        for (double x = body.left(); x <= body.right(); x += grid * 2)
          p.drawPoint(QPointF(x, y));
      p.setPen(QPen(current ? QColor(0x30, 0x60, 0xc0) : QColor(0xa0, 0xa0, 0xa0), 0));
      p.drawRect(body);
      for (const TKorReportObject& o : band.Objects)
        PaintObject(p, o, ObjRect(b, o));
    }
    if (Bands().empty()) {
      p.setPen(Qt::gray);
      p.drawText(margins, Qt::AlignCenter, QStringLiteral("Bant eklemek için araç çubuğundaki \"Bant Ekle\" düğmesini kullanın."));
    }
  }

  void PaintSelection(QPainter& p)
  {
    // Handles appear for a single selected object only, the same condition under which Press tests
    // for them.
    for (const TSelection& s : sel) {
      const QRectF r = ObjRect(s.Band, Obj(s));
      p.setPen(QPen(QColor(0x20, 0x50, 0xd0), 0, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
      if (sel.size() == 1)
        for (int i = 0; i < 8; ++i) {
          // Takes off the extra unit HandleRect adds on each side, so the visible square is
          // slightly smaller than the area that reacts.
          const QRectF h = HandleRect(r, i).adjusted(1, 1, -1, -1);
          p.fillRect(h, QColor(0x20, 0x50, 0xd0));
        }
    }
  }
};

// The base class is not called for presses, moves, releases and keys, so its own item and drag
// handling cannot interfere.
void TKorDesignView::mousePressEvent(QMouseEvent* e) { m_w->d->Press(e); }
void TKorDesignView::mouseMoveEvent(QMouseEvent* e) { m_w->d->Move(e); }
void TKorDesignView::mouseReleaseEvent(QMouseEvent* e) { m_w->d->Release(e); }
void TKorDesignView::keyPressEvent(QKeyEvent* e) { m_w->d->Key(e); }
void TKorDesignView::wheelEvent(QWheelEvent* e)
{
  // Without Ctrl the wheel scrolls as usual.
  if (!(e->modifiers() & Qt::ControlModifier)) {
    QGraphicsView::wheelEvent(e);
    return;
  }
  const double f = e->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
  // The new scale is worked out first and refused outside 0.2 to 6. At 5.5 one step further would
  // give 6.325, so nothing happens. Both axes are scaled alike, which is why reading m11 is
  // enough.
  const double z = transform().m11() * f;
  if (z > 0.2 && z < 6)
    scale(f, f);
}
void TKorDesignView::dragEnterEvent(QDragEnterEvent* e)
{
  // Accepting here is what makes the later move and drop events arrive; drags of other kinds are
  // left alone.
  if (e->mimeData()->hasFormat(QLatin1String(ToolMime)) || e->mimeData()->hasFormat(QLatin1String(TextMime)))
    e->acceptProposedAction();
}
void TKorDesignView::dragMoveEvent(QDragMoveEvent* e)
{
  // Overridden because the base class would hand the event to the scene, which has no item to
  // accept it. The cursor thus shows a drop as possible just over a band's body.
  if (m_w->d->BandAt(mapToScene(e->position().toPoint()), false) >= 0)
    e->acceptProposedAction();
  else
    e->ignore();
}
void TKorDesignView::dropEvent(QDropEvent* e) { m_w->d->Drop(e); }
void TKorDesignView::drawBackground(QPainter* p, const QRectF& r)
{
  // The painter already works in scene units, so PaintDesign needs no scaling of its own. The grey
  // covers the surroundings of the paper.
  p->fillRect(r, QColor(0xa8, 0xa8, 0xa8));
  m_w->d->PaintDesign(*p);
}
// The foreground is drawn last, so the selection marks stay visible above all objects.
void TKorDesignView::drawForeground(QPainter* p, const QRectF&) { m_w->d->PaintSelection(*p); }

// ---------------------------------------------------------------------------

TKorReportDesignerW::TKorReportDesignerW(TKorReport& report, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Impl>(this, report))
{
  setObjectName(QStringLiteral("KorReportDesigner"));
  d->Page();  // a report without a page gets a new design
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("DesignerToolBar"));
  root->addWidget(bar);

  d->scene = new QGraphicsScene(this);
  d->view = new TKorDesignView(this, d->scene);
  d->view->setObjectName(QStringLiteral("DesignView"));

  d->toolbox = new TToolList(this);
  d->toolbox->setObjectName(QStringLiteral("Toolbox"));
  d->toolbox->setDragEnabled(true);
  d->toolbox->setDragDropMode(QAbstractItemView::DragOnly);
  for (int i = 0; i < int(std::size(ToolKinds)); ++i) {
    auto* it = new QListWidgetItem(QString::fromUtf8(ToolKinds[i].Caption), d->toolbox);
    // The index into ToolKinds, read by the click handler below and by mimeData for a drag.
    it->setData(Qt::UserRole, i);
    it->setToolTip(QStringLiteral("Tıklayıp banda yerleştirin ya da banda sürükleyin"));
  }
  connect(d->toolbox, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* it) { ArmTool(ToolKinds[it->data(Qt::UserRole).toInt()].Kind); });

  d->tree = new TDataTree(this);
  d->tree->setObjectName(QStringLiteral("DataTree"));
  d->tree->setColumnCount(2);
  d->tree->setHeaderLabels({QStringLiteral("Veri"), QStringLiteral("Açıklama")});
  d->tree->setDragEnabled(true);
  d->tree->setDragDropMode(QAbstractItemView::DragOnly);

  d->props = new QTableWidget(0, 2, this);
  d->props->setObjectName(QStringLiteral("Properties"));
  d->props->setHorizontalHeaderLabels({QStringLiteral("Özellik"), QStringLiteral("Değer")});
  d->props->verticalHeader()->hide();
  d->props->horizontalHeader()->setStretchLastSection(true);
  d->props->setColumnWidth(0, 130);
  d->props->verticalHeader()->setDefaultSectionSize(22);
  // The flag filling separates user edits from the code's own writes, since this signal reports
  // both.
  connect(d->props, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) { d->PropertyEdited(it); });

  d->tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  d->tree->header()->setStretchLastSection(false);
  // Limits the list to the height of its rows plus its frame, so the data tree gets the remaining
  // room.
  d->toolbox->setMaximumHeight(d->toolbox->sizeHintForRow(0) * int(std::size(ToolKinds)) + 2 * d->toolbox->frameWidth() + 4);
  auto* right = new QWidget(this);
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  d->propsTitle = new QLabel(right);
  d->propsTitle->setObjectName(QStringLiteral("PropertiesTitle"));
  rl->addWidget(d->propsTitle);
  rl->addWidget(d->props, 1);
  auto* left = new QSplitter(Qt::Vertical, this);
  auto* toolBox = new QWidget(left);
  auto* tl = new QVBoxLayout(toolBox);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->addWidget(new QLabel(QStringLiteral("Nesneler"), toolBox));
  tl->addWidget(d->toolbox);
  tl->addStretch(0);
  left->addWidget(toolBox);
  left->addWidget(d->tree);
  left->setStretchFactor(1, 1);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(left);
  split->addWidget(d->view);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 760, 260});
  root->addWidget(split, 1);

  bar->addAction(QStringLiteral("Yeni"), this, [this] {
    // The vectors behind the selection are replaced, so it is cleared before Changed reads it.
    NewDesign(d->report.Design);
    d->sel.clear();
    d->selBand = -1;
    d->Changed(true);
  });
  bar->addAction(QStringLiteral("Aç…"), this, [this] {
    // Created in advance so that the file dialog has an existing folder to start in.
    QDir().mkpath(ReportFolder());
    const QString f =
        Prompter().OpenFileName(QStringLiteral("Rapor Aç"), QStringLiteral("Rapor tasarımı (*.%1)").arg(FileExtension()), ReportFolder());
    if (!f.isEmpty())
      OpenFile(f);
  });
  bar->addAction(QStringLiteral("Kaydet…"), this, [this] {
    QDir().mkpath(ReportFolder());
    QString f = Prompter().SaveFileName(QStringLiteral("Rapor Kaydet"), QStringLiteral("Rapor tasarımı (*.%1)").arg(FileExtension()),
                                        ReportFolder());
    if (f.isEmpty())
      return;
    // The dialog may return a name without the extension; it is added unless the name already ends
    // with it in any case.
    if (!f.endsWith(QLatin1Char('.') + FileExtension(), Qt::CaseInsensitive))
      f += QLatin1Char('.') + FileExtension();
    SaveFile(f);
  });
  bar->addSeparator();
  d->previewAction = bar->addAction(QStringLiteral("Önizleme"), this, [this] { Preview(); });
  // Read once, here: the program has to register its preview before the designer is built for the
  // button to be enabled.
  d->previewAction->setEnabled(bool(ReportDesignerPreview()));
  bar->addSeparator();
  auto* addBand = new QToolButton(bar);
  addBand->setText(QStringLiteral("Bant Ekle"));
  addBand->setPopupMode(QToolButton::InstantPopup);
  auto* bandMenu = new QMenu(addBand);
  // The menu position is cast to the band kind, which works because BandKinds follows the
  // enumeration.
  for (int i = 0; i < int(std::size(BandKinds)); ++i)
    bandMenu->addAction(QString::fromUtf8(BandKinds[i].Caption), this, [this, i] { AddBand(TKorBandKind(i)); });
  addBand->setMenu(bandMenu);
  bar->addWidget(addBand);
  // selBand is read when the button is pressed. With the page selected it is -1, which RemoveBand
  // and MoveBand ignore.
  bar->addAction(QStringLiteral("Bandı Sil"), this, [this] { RemoveBand(d->selBand); });
  bar->addAction(QStringLiteral("Yukarı"), this, [this] { MoveBand(d->selBand, -1); });
  bar->addAction(QStringLiteral("Aşağı"), this, [this] { MoveBand(d->selBand, 1); });
  bar->addSeparator();
  bar->addAction(QStringLiteral("Kopyala"), this, [this] { CopySelection(); });
  bar->addAction(QStringLiteral("Yapıştır"), this, [this] { Paste(); });
  bar->addAction(QStringLiteral("Sil"), this, [this] { DeleteSelection(); });
  bar->addSeparator();
  bar->addAction(QStringLiteral("Olay Betikleri"), this, [] {
    Prompter().Info(QStringLiteral("Olay betikleri desteklenmiyor. Hesaplamaları metinlerin içine [ifade] olarak yazın; "
                                   "program fonksiyonları ve değişkenleri veri ağacındadır."),
                    QStringLiteral("Rapor Tasarımı"));
  });

  // Comes last because Changed uses the view, the table, its title and the tree, which must all
  // exist by then.
  Refresh();
}

// Defined here because Impl is complete only in this source file and its deletion needs the full
// type.
TKorReportDesignerW::~TKorReportDesignerW() = default;

void TKorReportDesignerW::showEvent(QShowEvent* e)
{
  QWidget::showEvent(e);
  // Done at the first show, as the viewport has no final size before that.
  if (d->fitted)
    return;
  d->fitted = true;
  // A page wider than the view is shown whole across.
  const double room = d->view->viewport()->width() - 30;
  // Shrinks but does not enlarge: with 600 units of room and a paper 800 wide the scale becomes
  // 0.75. The test for 100 skips a viewport that is too narrow to give a sensible scale.
  const double paper = d->PaperRect().width();
  if (room > 100 && paper > room)
    d->view->scale(room / paper, room / paper);
}

void TKorReportDesignerW::NewDesign(TKorReportDesign& design)
{
  // Replaces everything, name and description included. The caller has to reset a selection that
  // refers to the old design.
  design = TKorReportDesign();
  TKorReportPage page;  // A4 portrait, 10 mm margins
  page.FontName = QStringLiteral("Arial");
  // Font sizes are kept in points, so 13 pixels at 96 per inch become 13 * 72 / 96 = 9.75.
  page.FontSize = 13 * 72.0 / 96;  // 13 pixels
  design.Pages.push_back(std::move(page));
}

QString TKorReportDesignerW::ReportFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Rapor")); }
QString TKorReportDesignerW::FileExtension() { return QStringLiteral("trd"); }

double TKorReportDesignerW::GridSize() const { return d->grid; }
// Rounds to the nearest multiple of 9.448825: 12 gives 9.448825 and 14.2 gives 18.89765. A
// negative value stays negative, so callers that need a position on the band limit the result
// themselves.
double TKorReportDesignerW::Snap(double v) const { return std::round(v / d->grid) * d->grid; }
QGraphicsView* TKorReportDesignerW::View() const { return d->view; }
QListWidget* TKorReportDesignerW::Toolbox() const { return d->toolbox; }
QTableWidget* TKorReportDesignerW::Properties() const { return d->props; }
QTreeWidget* TKorReportDesignerW::DataTree() const { return d->tree; }
QList<TKorReportDesignerW::TSelection> TKorReportDesignerW::SelectedObjects() const { return d->sel; }
int TKorReportDesignerW::SelectedBand() const { return d->selBand; }

void TKorReportDesignerW::SelectObject(int band, int object, bool add)
{
  // The indices are used at once to fill the property table, so they must name an existing object.
  if (!add)
    d->sel.clear();
  if (!d->IsSelected(band, object))
    d->sel << TSelection{band, object};
  d->selBand = band;
  d->Changed(false);
}
void TKorReportDesignerW::SelectBand(int band)
{
  // An index outside the bands is harmless here: the property table then shows the page.
  d->sel.clear();
  d->selBand = band;
  d->Changed(false);
}
void TKorReportDesignerW::SelectPage() { SelectBand(-1); }
void TKorReportDesignerW::ArmTool(TKorObjectKind kind)
{
  d->armed = kind;
  // Set at once for feedback; later mouse moves keep the cross as long as the tool is armed.
  d->view->viewport()->setCursor(Qt::CrossCursor);
}
// In scene units; a widget position follows from it through the view's mapFromScene.
QPointF TKorReportDesignerW::BandOrigin(int band) const { return d->BodyRect(band).topLeft(); }

void TKorReportDesignerW::AddBand(TKorBandKind kind)
{
  auto& bands = d->Bands();
  TKorReportBand b = KorBand(kind, d->UniqueName(QLatin1String(BandKinds[int(kind)].Prefix)), KorReportUnitsPerCm);
  // Inserted right after the selected band, at index 1 when band 0 is selected, and at the end
  // when the page is.
  const int at = d->selBand >= 0 && d->selBand < int(bands.size()) ? d->selBand + 1 : int(bands.size());
  bands.insert(bands.begin() + at, std::move(b));
  d->sel.clear();
  d->selBand = at;
  d->Changed(true);
}

void TKorReportDesignerW::RemoveBand(int band)
{
  auto& bands = d->Bands();
  // Covers -1, the value of selBand when no band is chosen.
  if (band < 0 || band >= int(bands.size()))
    return;
  bands.erase(bands.begin() + band);
  d->sel.clear();
  d->selBand = -1;
  d->Changed(true);
}

void TKorReportDesignerW::MoveBand(int band, int delta)
{
  auto& bands = d->Bands();
  const int to = band + delta;
  if (band < 0 || band >= int(bands.size()) || to < 0 || to >= int(bands.size()))
    return;
  // Exchanges the two bands, which for a delta of 1 or -1 moves the band by one place. Its objects
  // go along, and selBand follows it so that repeated presses keep moving the same band.
  std::swap(bands[size_t(band)], bands[size_t(to)]);
  d->sel.clear();
  d->selBand = to;
  d->Changed(true);
}

void TKorReportDesignerW::DeleteSelection()
{
  // With no objects selected the delete key and button act on the band, together with the objects
  // in it.
  if (d->sel.isEmpty()) {
    RemoveBand(d->selBand);
    return;
  }
  // From the last index down, so the earlier indices stay valid.
  auto s = d->sel;
  std::sort(s.begin(), s.end(), [](const TSelection& a, const TSelection& b) {
    return a.Band != b.Band ? a.Band > b.Band : a.Object > b.Object;
  });
  for (const TSelection& x : s) {
    auto& objs = d->Bands()[size_t(x.Band)].Objects;
    objs.erase(objs.begin() + x.Object);
  }
  d->sel.clear();
  d->Changed(true);
}

void TKorReportDesignerW::CopySelection()
{
  // Holds full copies, so a paste still works after the originals are deleted. Copying with
  // nothing selected empties the clipboard.
  d->clipboard.clear();
  for (const TSelection& s : d->sel)
    d->clipboard.push_back(d->Obj(s));
}

void TKorReportDesignerW::Paste()
{
  if (d->clipboard.empty() || d->Bands().empty())
    return;
  // Goes into the selected band, or into the first one when the page is selected, whichever band
  // the objects were copied from.
  const int band = d->selBand >= 0 && d->selBand < int(d->Bands().size()) ? d->selBand : 0;
  d->sel.clear();
  for (TKorReportObject o : d->clipboard) {
    // Names must stay unique, so a pasted object gets a new one. Each copy is stored in the band
    // before the next name is asked for, which keeps two copies of one paste from getting the same
    // name.
    o.Name = d->UniqueName(QLatin1String(ToolOf(o.Kind)->Prefix));
    o.Left = Snap(o.Left + GridSize());
    o.Top = Snap(o.Top + GridSize());
    auto& objs = d->Bands()[size_t(band)].Objects;
    objs.push_back(std::move(o));
    d->sel << TSelection{band, int(objs.size()) - 1};
  }
  // A second paste lands one step further on.
  for (TKorReportObject& o : d->clipboard) {
    // From an original at 9.448825 the first paste lands at 18.89765 and the second at 28.346475,
    // so the copies do not cover each other.
    o.Left += GridSize();
    o.Top += GridSize();
  }
  d->selBand = band;
  d->Changed(true);
}

bool TKorReportDesignerW::OpenFile(const QString& fileName)
{
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) {
    Prompter().Error(QStringLiteral("\"%1\" dosyası açılamadı: %2").arg(fileName, f.errorString()), QStringLiteral("Rapor Tasarımı"));
    return false;
  }
  // Read into a local first, so that a file that is not a design leaves the report and the
  // selection as they were.
  TKorReportDesign design;
  if (!KorReportFromXml(QString::fromUtf8(f.readAll()), design)) {
    Prompter().Error(QStringLiteral("\"%1\" bu programın rapor tasarımı değil. Eski rapor programının tasarım dosyaları "
                                    "okunamaz; tasarımı burada yeniden yapın.")
                         .arg(QFileInfo(fileName).fileName()),
                     QStringLiteral("Rapor Tasarımı"));
    return false;
  }
  // The rest of the editor works on a first page, so a file without pages is replaced by a new
  // design.
  if (design.Pages.empty())
    NewDesign(design);
  d->report.Design = std::move(design);
  d->sel.clear();
  d->selBand = -1;
  d->Changed(true);
  return true;
}

bool TKorReportDesignerW::SaveFile(const QString& fileName)
{
  // Written whole, the owner's alone, as every file the program writes.
  QString error;
  if (!KorSahipDosyasiYaz(fileName, d->report.SaveToXml().toUtf8(), &error)) {
    Prompter().Error(error, QStringLiteral("Rapor Tasarımı"));
    return false;
  }
  return true;
}

void TKorReportDesignerW::Preview()
{
  // The button may be disabled, but this public method can also be called directly, and an empty
  // function must not be invoked.
  if (!ReportDesignerPreview())
    return;
  // Runs on the design as it stands in the editor, saved or not. The preview opens only when the
  // layout succeeded.
  if (!d->report.PrepareReport()) {
    Prompter().Error(d->report.ErrorText(), QStringLiteral("Rapor Tasarımı"));
    return;
  }
  ReportDesignerPreview()(d->report, this);
}

void TKorReportDesignerW::Refresh()
{
  // For use after the design was changed from outside: indices that no longer exist are dropped
  // before Changed reads them.
  if (d->selBand >= int(d->Bands().size()))
    d->selBand = -1;
  // The band index is tested before the object index, because the latter needs the band's vector.
  d->sel.removeIf([this](const TSelection& s) {
    return s.Band < 0 || s.Band >= int(d->Bands().size()) || s.Object < 0 || s.Object >= int(d->Bands()[size_t(s.Band)].Objects.size());
  });
  d->Changed(true);
}
