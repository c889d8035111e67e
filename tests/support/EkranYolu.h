#pragma once
// A screen walked as its user walks it: the registered screen (KayitliEkran.h) typed into
// key by key.
#include "FakeUser.h"
#include "KayitliEkran.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QTest>

// A date typed into its box: clicked, Home, the digits (the box takes them without dots).
inline void TarihYaz(QAbstractSpinBox* e, const QString& rakamlar)
{
  QTest::mouseClick(e, Qt::LeftButton);
  QTest::keyClick(e, Qt::Key_Home);
  TypeText(e, rakamlar);
}

// Types into a grid's cell: the cell made current, its first key opens it, the rest go into
// its box, which stays open (the focus widget after this). The row is given by the caller:
// the grid, taking the focus, may make another row current.
inline void HucreyeYaz(QAbstractItemView* g, int satir, int sutun, const QString& metin)
{
  g->setFocus();
  g->setCurrentIndex(g->model()->index(satir, sutun));
  TypeText(g, metin.left(1));
  TypeText(QApplication::focusWidget(), metin.mid(1));
}
