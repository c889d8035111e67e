#include "KorStil.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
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
  using QProxyStyle::QProxyStyle;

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
