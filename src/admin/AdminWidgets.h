#pragma once
#include <QString>
#include <functional>

class QAction;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// Small pieces the administration screens build their forms from.

// A button that shows, and runs, an action.
QToolButton* ActionButton(QAction* action, QWidget* parent, bool expanding = false);

// A box with a "..." button beside it; pick gets the box's text and gives the new one
// (empty: the box stays as it is, the dialog was cancelled).
QHBoxLayout* PickerRow(QLineEdit* edit, const std::function<QString(const QString&)>& pick);
