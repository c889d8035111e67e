#pragma once
// Typing into a grid's cell as a user does: the cell made current, its first key opens the
// editor (or a double click, where a key opens none), the text goes in key by key, Turkish
// letters too.
#include "FakeUser.h"
#include "Tuslar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

// The editor left open with the text typed; nullptr when the cell opened none.
inline QWidget* HucreyeYaz(QAbstractItemView* g, int satir, int sutun, const QString& metin)
{
  const QModelIndex i = g->model()->index(satir, sutun);
  // Typed into the window the grid is in, made active first.
  if (!EtkinPencere(g))
    return nullptr;
  g->setFocus();
  g->setCurrentIndex(i);
  const auto acik = [g] {
    QWidget* e = QApplication::focusWidget();
    return e && g->viewport()->isAncestorOf(e) ? e : nullptr;
  };
  // An empty text: a key opens the cell and Backspace takes it out again.
  TypeText(g, metin.isEmpty() ? QStringLiteral("0") : metin.left(1));
  if (QWidget* e = acik()) {
    if (metin.isEmpty())
      QTest::keyClick(e, Qt::Key_Backspace);
    TypeText(e, metin.mid(1));
    return acik();
  }
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
  QWidget* e = acik();
  if (!e)
    return nullptr;
  if (auto* le = qobject_cast<QLineEdit*>(e))
    le->selectAll();
  TypeText(e, metin);
  return acik();
}
