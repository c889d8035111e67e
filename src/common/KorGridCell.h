#pragma once

#include <QString>
#include <QVariant>

class QAbstractItemView;
class QModelIndex;

// What a grid's cell shows, as its delegate draws it: the words of a code list, a date as a
// day, an amount with its decimals. Every styled delegate of the program sets its text in
// the one place the view asks for it (initStyleOption, which also asks displayText), so the
// text is taken there rather than from the stored value.
QString KorGridCellText(const QAbstractItemView* view, const QModelIndex& index);
// Where the cell's text stands, as the view draws it.
Qt::Alignment KorGridCellAlignment(const QAbstractItemView* view, const QModelIndex& index);

// The cell as a print dataset hands it to a report: the shown text, and when the text shows
// the cell's stored number or date, that value with the report's display format of the
// text, so a spreadsheet export gets a number or a date (see TKorShownValue).
QVariant KorGridCellValue(const QAbstractItemView* view, const QModelIndex& index);
