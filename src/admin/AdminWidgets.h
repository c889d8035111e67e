#pragma once
#include <QString>
#include <functional>
#include <optional>

class QDate;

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

// The date in a day.month.year box: none when the box is empty, an invalid date when the
// text is no date.
std::optional<QDate> TarihKutusu(const QLineEdit* e);
