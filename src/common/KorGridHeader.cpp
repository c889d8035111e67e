#include "KorGridHeader.h"

#include <QHash>

TKorGridHeader::TKorGridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
  // As a table's own header: a click sorts, the current row's section is marked.
  setSectionsClickable(true);
  setHighlightSections(true);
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
