#pragma once
// A screen walked as its user walks it: the registered screen made as the main window makes
// it, shown and active, and typed into key by key.
#include "FakeUser.h"
#include "ScreenRegistry.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QTest>
#include <memory>

// The registered screen of the class, not shown; empty when it is not registered so.
template <class T>
std::unique_ptr<T> KayitliEkran(const char* sinif)
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QLatin1String(sinif), nullptr));
  auto* t = qobject_cast<T*>(w.get());
  if (t)
    w.release();
  return std::unique_ptr<T>(t);
}

// Shows the screen and waits until it is the active window, as it is once the user sees it
// (also again after a window it opened has gone, which a window manager does by itself).
inline bool EtkinGoster(QWidget* w)
{
  w->show();
  w->activateWindow();
  return QTest::qWaitForWindowActive(w);
}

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
