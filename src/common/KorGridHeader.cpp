#include "KorGridHeader.h"

#include <QFontMetrics>
#include <QEvent>
#include <QHash>
#include <QStyle>
#include <QTimer>

TKorGridHeader::TKorGridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
  // As a table's own header: a click sorts, the current row's section is marked.
  setSectionsClickable(true);
  setHighlightSections(true);
  connect(this, &QHeaderView::sectionCountChanged, this, [this] { FitLater(); });
  connect(this, &QHeaderView::sectionResized, this, [this] { FitLater(); });
  connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { FitLater(); });
}

void TKorGridHeader::setModel(QAbstractItemModel* m)
{
  QHeaderView::setModel(m);
  if (m) {
    connect(m, &QAbstractItemModel::modelReset, this, [this] { FitLater(); });
    connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { FitLater(); });
  }
  FitLater();
}

int TKorGridHeader::CaptionWidth(int i) const
{
  const QString caption = model() ? model()->headerData(i, orientation(), Qt::DisplayRole).toString() : QString();
  if (caption.isEmpty())
    return 0;
  // A highlighted section (every one, while a whole row is selected) draws its caption bold.
  QFont f = font();
  if (highlightSections())
    f.setBold(true);
  int w = QFontMetrics(f).horizontalAdvance(caption) + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  if (isSortIndicatorShown() && sortIndicatorSection() == i)
    w += style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this);
  return w;
}

// The font a header draws with is settled when it is first shown (the platform's font and
// the style reach it then): the captions are measured again in it.
void TKorGridHeader::changeEvent(QEvent* e)
{
  QHeaderView::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
    FitLater();
}

void TKorGridHeader::showEvent(QShowEvent* e)
{
  QHeaderView::showEvent(e);
  FitLater();
}

// Once the list has set its columns' widths (after the reading, from the stored layout).
void TKorGridHeader::FitLater()
{
  if (m_fitPending || orientation() != Qt::Horizontal)
    return;
  m_fitPending = true;
  QTimer::singleShot(0, this, [this] { FitCaptions(); });
}

void TKorGridHeader::FitCaptions()
{
  m_fitPending = false;
  // The stretched last section too: where the others leave it no room it keeps the width
  // given here.
  for (int i = 0; i < count(); ++i) {
    if (isSectionHidden(i) || sectionResizeMode(i) != QHeaderView::Interactive)
      continue;
    const int need = CaptionWidth(i);
    if (sectionSize(i) < need)
      resizeSection(i, need);
  }
}

// What the measured size depends on: the font, the captions of the shown sections and the
// sort indicator, which takes room beside its caption.
size_t TKorGridHeader::Key() const
{
  size_t h = qHash(font().key());
  h = qHashMulti(h, count(), isSortIndicatorShown(), sortIndicatorSection(), int(sortIndicatorOrder()));
  const QAbstractItemModel* m = model();
  if (!m)
    return h;
  for (int i = 0; i < count(); ++i)
    if (!isSectionHidden(i))
      h = qHashMulti(h, i, m->headerData(i, orientation(), Qt::DisplayRole).toString());
  return h;
}

QSize TKorGridHeader::sizeHint() const
{
  // A reading passes through the empty header on its way back to the same columns, so a few
  // sizes are kept.
  const size_t key = Key();
  const auto found = m_hints.constFind(key);
  if (found != m_hints.constEnd())
    return *found;
  if (m_hints.size() >= 8)
    m_hints.clear();
  const QSize hint = QHeaderView::sizeHint();
  m_hints.insert(key, hint);
  return hint;
}
