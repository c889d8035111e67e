#pragma once
// What the key walks of the screens share: the user's window made the active one, a box typed
// over, the button of an action.
#include "FakeUser.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The window of w made the active one, as the window system makes it when the user clicks
// into it: its shortcuts (F2, F3, Insert) then reach it. False when it did not become active.
inline bool EtkinPencere(QWidget* w)
{
  w->window()->activateWindow();
  // A window under a modal that has gone is not made active again by the platform itself.
  QApplication::setActiveWindow(w->window());
  return QTest::qWaitFor([w] { return QApplication::activeWindow() == w->window(); });
}

// The box's text selected with Ctrl+A, deleted and typed over.
inline void UstuneYaz(QLineEdit* e, const QString& text)
{
  e->setFocus();
  QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(e, Qt::Key_Delete);
  TypeText(e, text);
}

// The tool button of the screen that runs the action.
inline QAbstractButton* ActionDugmesi(QWidget& f, QAction* a)
{
  for (QToolButton* b : f.findChildren<QToolButton*>())
    if (b->defaultAction() == a)
      return b;
  return nullptr;
}

// A toolbar button's drop-down opened as the user does (at the arrow of a split button, on the
// button itself otherwise), the action reached with Down and chosen with Enter. The menu runs
// its own loop, so the keys are sent from inside it.
inline void AcilirdanSec(QToolButton* b, QAction* a)
{
  QVERIFY(b && a && a->isEnabled());
  QVERIFY(b->menu() || (b->defaultAction() && b->defaultAction()->menu()));
  bool secildi = false;
  QTimer::singleShot(0, [&] {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(m);
    for (int i = 0; i < m->actions().size() && m->activeAction() != a; ++i)
      QTest::keyClick(m, Qt::Key_Down);
    QCOMPARE(m->activeAction(), a);
    secildi = true;
    QTest::keyClick(m, Qt::Key_Return);
  });
  const QPoint yer = b->popupMode() == QToolButton::MenuButtonPopup ? QPoint(b->width() - 3, b->height() / 2) : b->rect().center();
  QTest::mouseClick(b, Qt::LeftButton, {}, yer);
  QTRY_VERIFY(secildi);
}
