#include "KorStil.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <algorithm>

namespace {
const char* const kEkUst = "korStilEkUst";
const char* const kBasi = "korStilBasi";

// A read-only line box shows the start of its text, as a reader reads it, not the end where
// setting the text leaves the cursor: whenever its cursor moves while it has no focus (no
// key moves it then) and when it becomes read-only.
void BasinaGit(QLineEdit* e)
{
  if (e->isReadOnly() && !e->hasFocus() && e->cursorPosition() != 0)
    e->setCursorPosition(0);
}

class TBasiGorunur : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (e->type() == QEvent::ReadOnlyChange)
      BasinaGit(static_cast<QLineEdit*>(o));
    return false;
  }
};

void BasiGorunur(QLineEdit* e)
{
  // The boxes of spin boxes, date boxes and combo boxes place their own cursor.
  if (e->property(kBasi).toBool() || qobject_cast<QAbstractSpinBox*>(e->parentWidget()) ||
      qobject_cast<QComboBox*>(e->parentWidget()))
    return;
  e->setProperty(kBasi, true);
  e->installEventFilter(new TBasiGorunur(e));
  // Setting a text, even the one it has, leaves the cursor at its end.
  QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [e] { BasinaGit(e); });
  BasinaGit(e);
}

class TKorStil : public QProxyStyle {
public:
  explicit TKorStil(const QString& Ad) : QProxyStyle(Ad), m_fusion(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc, const QWidget* w) const override
  {
    QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
    const auto* g = cc == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(opt) : nullptr;
    if (!g || g->text.isEmpty())
      return r;
    // The caption, its check box and the frame drawn through the caption's middle move down
    // together; the contents follow.
    const int t = KorHarfTasmasi(g->fontMetrics);
    if (sc == SC_GroupBoxLabel || sc == SC_GroupBoxCheckBox)
      r.translate(0, t);
    else if (sc == SC_GroupBoxFrame || sc == SC_GroupBoxContents)
      r.setTop(r.top() + t);
    return r;
  }

  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
  {
    if (pe == PE_PanelLineEdit && (opt->state & State_ReadOnly)) {
      QStyleOptionFrame o;
      if (const auto* f = qstyleoption_cast<const QStyleOptionFrame*>(opt))
        o = *f;
      else
        o.QStyleOption::operator=(*opt);
      o.palette.setBrush(QPalette::Base, opt->palette.brush(QPalette::Window));
      QProxyStyle::drawPrimitive(pe, &o, p, w);
      return;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
  }

  void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
  {
    if (ce != CE_ItemViewItem || !GridHucresi(qstyleoption_cast<const QStyleOptionViewItem*>(opt), p, w))
      QProxyStyle::drawControl(ce, opt, p, w);
  }

  // A grid's cell of one line of text that fits, drawn as the base style draws it, with its
  // text laid out once: the base style measures and lays out every cell's text three times
  // over (for its place, for eliding and for drawing), which was most of a list's paint.
  // Anything else (a check box, an icon, a text of more lines or elided) the base style draws.
  bool GridHucresi(const QStyleOptionViewItem* o, QPainter* p, const QWidget* w) const
  {
    if (!o || !m_fusion || o->text.isEmpty() || o->features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration) ||
        o->text.contains(QChar::LineSeparator) || o->text.contains(QLatin1Char('\n')))
      return false;
    const int kenar = proxy()->pixelMetric(PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect metin = o->rect.adjusted(kenar, 0, -kenar, 0);
    QTextOption to;
    to.setWrapMode(o->features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap : QTextOption::ManualWrap);
    to.setTextDirection(o->direction);
    to.setAlignment(QStyle::visualAlignment(o->direction, o->displayAlignment));
    QTextLayout dizgi(o->text, o->font);
    dizgi.setTextOption(to);
    dizgi.beginLayout();
    QTextLine satir = dizgi.createLine();
    if (!satir.isValid()) {
      dizgi.endLayout();
      return false;
    }
    satir.setLineWidth(metin.width());
    satir.setPosition(QPointF(0, 0));
    const bool tekSatir = !dizgi.createLine().isValid();
    dizgi.endLayout();
    if (!tekSatir || satir.naturalTextWidth() > metin.width())
      return false;

    p->save();
    p->setClipRegion(p->hasClipping() ? (p->clipRegion() & o->rect) : QRegion(o->rect));
    proxy()->drawPrimitive(PE_PanelItemViewItem, o, p, w);
    QPalette::ColorGroup cg = o->state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(o->state & State_Active))
      cg = QPalette::Inactive;
    p->setPen(o->palette.color(cg, o->state & State_Selected ? QPalette::HighlightedText : QPalette::Text));
    if (o->state & State_Editing) {
      p->setPen(o->palette.color(cg, QPalette::Text));
      p->drawRect(o->rect.adjusted(0, 0, -1, -1));
    }
    const QRect yer = QStyle::alignedRect(Qt::LayoutDirectionAuto, o->displayAlignment, dizgi.boundingRect().size().toSize(), metin);
    dizgi.draw(p, QPointF(metin.x(), yer.top()));
    if (o->state & State_HasFocus) {
      QStyleOptionFocusRect f;
      f.QStyleOption::operator=(*o);
      f.rect = proxy()->subElementRect(SE_ItemViewItemFocusRect, o, w);
      f.state |= State_KeyboardFocusChange | State_Item;
      const QPalette::ColorGroup fg = o->state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
      f.backgroundColor = o->palette.color(fg, o->state & State_Selected ? QPalette::Highlight : QPalette::Window);
      proxy()->drawPrimitive(PE_FrameFocusRect, &f, p, w);
    }
    p->restore();
    return true;
  }

  void polish(QWidget* w) override
  {
    QProxyStyle::polish(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      BasiGorunur(e);
      return;
    }
    // A label as tall as its text (a caption over a box, a message box's text) begins its
    // first line at its top edge: room above it keeps the marks inside. Pictures keep theirs.
    auto* l = qobject_cast<QLabel*>(w);
    if (!l || !l->pixmap().isNull() || l->movie())
      return;
    const int once = l->property(kEkUst).toInt();
    const int t = KorHarfTasmasi(l->fontMetrics());
    QMargins m = l->contentsMargins();
    m.setTop(m.top() - once + t);
    l->setContentsMargins(m);
    l->setProperty(kEkUst, t);
  }
  using QProxyStyle::polish;

private:
  // The cells are drawn as the Fusion style draws them; another base style draws its own.
  const bool m_fusion;
};
}  // namespace

int KorHarfTasmasi(const QFontMetrics& Fm)
{
  return std::max(0, -Fm.tightBoundingRect(QStringLiteral("İÖÜÇŞĞÂ")).top() - Fm.ascent());
}

void KorStilKur()
{
  if (dynamic_cast<TKorStil*>(QApplication::style()))
    return;
  QApplication::setStyle(new TKorStil(QApplication::style()->name()));
}
