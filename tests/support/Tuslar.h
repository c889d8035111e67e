#pragma once
// What the key walks of the screens share: the user's window made the active one, a box typed
// over, the button of an action, a pop-up menu's item taken with the keys.
#include "FakeUser.h"
#include "KorBars.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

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

// The item of the pop-up menu that opens next, lit with Down as the user does and taken with
// Enter; Once runs just before the Enter (what the item opens modally is met there).
inline void MenudenSec(const QString& Metin, const std::function<void()>& Once = {})
{
  QTimer::singleShot(0, [Metin, Once] {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(m, qPrintable(Metin));
    // The item by its caption, whatever letter it is given.
    const auto bu = [&Metin](const QAction* a) { return a && CaptionTemizle(a->text()) == CaptionTemizle(Metin); };
    for (int i = 0; i < 40 && !bu(m->activeAction()); ++i)
      QTest::keyClick(m, Qt::Key_Down);
    if (!bu(m->activeAction())) {
      m->close();  // a walk that misses its item fails, and does not hang in the menu's loop
      QFAIL(qPrintable(QStringLiteral("Menüde yok: ") + Metin));
    }
    if (Once)
      Once();
    QTest::keyClick(m, Qt::Key_Return);
  });
}

// The letter a caption underlines, as typed (empty when it has none).
inline QString MenuHarfi(const QString& Metin)
{
  for (int i = 0; i + 1 < Metin.size(); ++i)
    if (Metin[i] == QLatin1Char('&')) {
      if (Metin[i + 1] != QLatin1Char('&'))
        return Metin.mid(i + 1, 1);
      ++i;
    }
  return {};
}

// The item of the pop-up menu that opens next, taken by its letter as the user does; the
// letter is the item's alone in its menu. Once runs just before the letter.
inline void HarfleSec(const QString& Metin, const std::function<void()>& Once = {})
{
  QTimer::singleShot(0, [Metin, Once] {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(m, qPrintable(Metin));
    QAction* bu = nullptr;
    for (QAction* a : m->actions())
      if (a->isVisible() && CaptionTemizle(a->text()) == CaptionTemizle(Metin))
        bu = a;
    const QString harf = bu ? MenuHarfi(bu->text()) : QString();
    int ayni = 0;
    for (QAction* a : m->actions())
      ayni += a->isVisible() && !harf.isEmpty() && QKeySequence::mnemonic(a->text()) == QKeySequence::mnemonic(bu->text());
    if (harf.isEmpty() || ayni != 1) {
      QStringList var;
      for (QAction* a : m->actions())
        if (a->isVisible() && !a->isSeparator())
          var << a->text();
      m->close();
      QFAIL(qPrintable(QStringLiteral("Menüde kendi harfiyle yok: ") + Metin + QStringLiteral(" (") + var.join(QLatin1String(", ")) +
                       QLatin1Char(')')));
    }
    if (Once)
      Once();
    QTest::sendKeyEvent(QTest::Click, m, Qt::Key_unknown, harf, Qt::NoModifier);
  });
}

// The menu key pressed on the grid's current row: its context menu opens there.
inline void MenuTusu(QAbstractItemView* g)
{
  const QRect r = g->visualRect(g->currentIndex());
  QContextMenuEvent e(QContextMenuEvent::Keyboard, r.center(), g->viewport()->mapToGlobal(r.center()));
  QApplication::sendEvent(g->viewport(), &e);
}

// A toolbar button's drop-down opened as the user does (at the arrow of a split button, on the
// button itself otherwise), the action reached with Down and chosen with Enter. The menu runs
// its own loop, so the keys are sent from inside it.
inline void AcilirdanSec(QToolButton* b, QAction* a)
{
  QVERIFY(b && a && a->isEnabled());
  QVERIFY(b->menu() || (b->defaultAction() && b->defaultAction()->menu()));
  bool secildi = false;
  MenudenSec(a->text(), [&secildi] { secildi = true; });
  const QPoint yer = b->popupMode() == QToolButton::MenuButtonPopup ? QPoint(b->width() - 3, b->height() / 2) : b->rect().center();
  QTest::mouseClick(b, Qt::LeftButton, {}, yer);
  QTRY_VERIFY(secildi);
}
