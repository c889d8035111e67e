#pragma once
class QWidget;

// Marks a box, list or grid that acts on its own Enter (a search that adds or finds):
// Enter-as-Tab of the screen leaves the key to it. A line edit whose returnPressed reaches
// a receiver needs no mark, nor do grids and memos; a focused button is pressed by Enter.
void KendiEnteri(QWidget* w);
