#pragma once
// The text a grid draws in a cell: its delegate's, as the view paints it (codes turned into
// their names, a day written as the day), or the model's own where the delegate is not a styled one.
#include <QAbstractItemView>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

inline QString CiziliMetin(const QAbstractItemView* v, const QModelIndex& i)
{
  struct TAcik : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
  };
  auto* d = qobject_cast<QStyledItemDelegate*>(v->itemDelegateForIndex(i));
  if (!d)
    return i.data().toString();
  // Through a pointer to the member: the delegate itself is not a TAcik.
  void (QStyledItemDelegate::*init)(QStyleOptionViewItem*, const QModelIndex&) const = &TAcik::initStyleOption;
  QStyleOptionViewItem o;
  (d->*init)(&o, i);
  return o.text;
}
