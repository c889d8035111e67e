#pragma once
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QDate;

class QAction;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// Small pieces the administration screens build their forms from.

// A button that shows, and runs, an action.
QToolButton* ActionButton(QAction* action, QWidget* parent, bool expanding = false);

// A filter box with its caption on a row of a list's filter panel: the caption at the column,
// the box after it over span columns; Enter in the box runs enter.
QLineEdit* FiltreKutusu(QGridLayout* grid, const QString& caption, const char* name, int row, int col, int span,
                        const std::function<void()>& enter);

// The tooltip of a server box that takes "server:port" and a primary with its standby.
QString SunucuKutusuIpucu();
// The editable "target_session_attrs" choice (empty: the writable server) of a server's settings.
QComboBox* BaglanilacakSunucuKutusu(QWidget* parent);

// A box with a "..." button beside it; pick gets the box's text and gives the new one
// (empty: the box stays as it is, the dialog was cancelled).
QHBoxLayout* PickerRow(QLineEdit* edit, const std::function<QString(const QString&)>& pick);

// The date in a day.month.year box: none when the box is empty, an invalid date when the
// text is no date.
std::optional<QDate> TarihKutusu(const QLineEdit* e);
// False, with the message naming the first box (by its caption) that holds no date, that
// box focused; true when each box is empty or holds a date.
bool TarihKutulariGecerli(std::initializer_list<QLineEdit*> kutular);
