#pragma once
// Every action a user can press has a key: its shortcut, or a letter of its caption unique in
// its window (or in its menu) that nothing above it, such as the main window's ribbon, takes.
// A screen names the keys it means; what it leaves without one gets a letter here.

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

// Every button of Root without a key of its own (no letter, no shortcut, no action with a
// shortcut behind it, no box whose F4 presses it) gets a letter of its caption: one that no
// other part of the window shows (the window's own letters outside Root, the ribbon's tabs
// among them) and no other button of Root has. Every item of a button's menu without a key gets
// a letter unique in its menu, then and each time the menu opens; a drop-down button whose
// menu holds its own action opens the menu with its letter. Run again, it gives letters only to
// what has none yet.
void KorHarfleriVer(QWidget* Root);

// The items of the menu without a key get letters unique in it.
void KorMenuHarfleri(QMenu* Menu);

// The button runs the action, and its key is the action's: a click triggers it, the tooltip
// names the key.
void KorDugmeEylemi(QAbstractButton* Dugme, QAction* Eylem);
// The action KorDugmeEylemi gave the button, or nullptr.
QAction* KorDugmeninEylemi(const QAbstractButton* Dugme);
