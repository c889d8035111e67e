#pragma once
#include <QString>

class QDate;
class QDateTimeEdit;
class QLineEdit;
class QVariant;
class QWidget;

// How boxes take what people type, the same on every screen.

// The caption a message names a box by: the one given to a phone or date box, else the
// label of the box's form row or its buddy label, without accelerator marks and colon.
QString KorKutuBasligi(const QWidget* w);

// A Turkish number as the ten digits of "(999) 999 99 99": blanks, dashes and brackets
// ignored, a leading "+90", "0090" (or "90" before twelve digits) and the trunk 0 dropped.
// Any other count of digits is returned as it is, for the caller to refuse.
QString KorTelefonRakamlari(const QString& typed);
// A stored number as a phone box shows it: older rows typed with the trunk 0 or blanks
// ("0532 111 22 33") fill the mask from their first digit; anything else as it is.
QString KorTelefonGoster(const QString& stored);
// Makes a line edit a phone box with the mask "(999) 999 99 99" that takes numbers as
// people type or paste them ("0532 123 45 67", "+90 532 ...") and refuses a digit too many.
void KorTelefonKutusu(QLineEdit* e, const QString& caption);
// Raises with a Turkish message naming the box when a phone box holds a number that is
// not a whole Turkish number (neither empty nor ten digits).
void KorTelefonDenetle(const QLineEdit* e);

// Makes a line edit a password box: every typed character shows as "*" (whatever the
// platform's style or a parent's style sheet would draw), and the text stays out of
// input-method history.
void KorSifreKutusu(QLineEdit* e);

// Makes a date box refuse what it cannot show as typed: Qt turns 31.02 into 28.02 and
// keeps the old date for 00.00.0000; the box remembers the sections typed since it took
// the focus, so the check can tell. With SonBugun the date may not be after today. Called
// again without a caption, a box keeps the caption and limit it was given.
void KorTarihKutusu(QDateTimeEdit* e, const QString& caption, bool SonBugun = false);
// Raises with a Turkish message naming the box when the typed date was impossible (the box
// shows another one) or lies after today where that is not allowed; the typed sections are
// forgotten either way. Boxes made by neither routine are checked with their form caption.
void KorTarihDenetle(QDateTimeEdit* e);

// A date typed into a plain text box as "gg.aa.yyyy": an empty box gives no date; a text
// that is no real day is refused with the date boxes' own message naming the box.
QDate KorTarihMetni(const QString& caption, const QString& text);

// Raises with a Turkish message naming the field when a text holds what the server cannot
// store: a NUL character or half of a surrogate pair (from a pasted text).
void KorMetinDenetle(const QString& caption, const QVariant& v);
