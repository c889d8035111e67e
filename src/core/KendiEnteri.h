#pragma once
class QLineEdit;
class QWidget;

// Marks a box, list or grid that acts on its own Enter (a search that adds or finds):
// Enter-as-Tab of the screen leaves the key to it. A line edit whose returnPressed reaches
// a receiver needs no mark, nor do grids and memos; a focused button is pressed by Enter.
void KendiEnteri(QWidget* w);

// The line edit inside a date, number or combo box: a part of that box, not a box of its own.
bool KutuParcasi(const QLineEdit* e);
