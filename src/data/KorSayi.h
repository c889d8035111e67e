#pragma once
#include <QString>
#include <QStringList>

// Numbers as text, the one way the program reads and shows them: boxes, grid cells, reports
// and the data module's laboratory flags alike.

// A number typed into a box or a grid cell, read the way Turkish is written: "1.234,56",
// "1234,56", "1.234" (a dot groups thousands, a comma starts the decimals), with a sign in
// front; a lone dot that groups no thousands is a decimal point ("60.5"). Raises with a
// Turkish message naming the box for what is no number ("inf", "1e5", "on iki"), for a
// form that reads more than one way ("1,234.56", "1,2,3", "1.23.4"), and for a number
// beyond KorSayiSiniri. With Basamak >= 0 the number is rounded to that many
// decimals, as the column keeps them. An empty text is the caller's to handle (it raises).
double KorSayiOku(const QString& caption, const QString& text, int Basamak = -1);
// A number a box, a cell or a result shows or was typed as, read without raising. With Bicim
// (a display format such as "#,##0" or "0.00") a text that is exactly that format's showing of
// a number is that number: the program's own text reads back as what it shows ("250.000"
// under "#,##0" is 250000, "1.234,50" under "#,##0.00" is 1234.5). Any other text is read as
// typed: one "." or one "," is the decimal mark ("5.1", "9,5", "1.015"), and a number written
// the Turkish way with its thousands grouped ("1.200.000", "1.234.567,89") reads so. False for
// what is no number (a word, "1,234.56", an empty text).
bool KorSayiMetni(const QString& text, double& v, const QString& Bicim = QString());
// A number shown with a display format, the one way the program applies one ("#,##0.00" gives
// "1.234,50"); KorSayiMetni with the same format reads the text back as that number.
QString KorSayiGoster(double v, const QString& Bicim);

// One section of a number format as the report reads it: the literal text before and after
// the digits (quotes taken off) and the digits' own letters ("0", "#", "," and ".").
struct TKorNumberSection {
  QString Prefix, Digits, Suffix;
};
TKorNumberSection KorSplitNumberSection(const QString& mask);
// The section of "positive;negative;zero" a value takes (0, 1 or 2); an empty one stands for
// the first.
int KorNumberSection(const QStringList& sections, double v);
// The Turkish FormatFloat: KorFormatFloat(",0.00", 1234.5) = "1.234,50".
QString KorFormatFloat(const QString& mask, double v);
