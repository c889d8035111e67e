#pragma once
#include "KorSayi.h"
#include "KorText.h"
#include <QString>
#include <initializer_list>

class QDate;
class QDateEdit;
class QDateTimeEdit;
class QTimeEdit;
class QLineEdit;
class QVariant;
class QWidget;

// How boxes take what people type, the same on every screen.

// The caption a message names a box by: the one given to a phone or date box, else the
// label of the box's form row or its buddy label (for a date box also the label before it in
// its row of boxes), without accelerator marks and colon.
QString KorKutuBasligi(const QWidget* w);

// Makes a line edit at least as wide as a sample of what it shows ("00.00.0000"), in its
// own font and style.
void KorKutuSigdir(QLineEdit* e, const QString& ornek);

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
// not a whole Turkish number (neither empty nor ten digits), or when what was typed or
// pasted into it had more digits than the mask holds or was a foreign number ("+44 ...").
void KorTelefonDenetle(const QLineEdit* e);

// Makes a line edit the box of a time kept as text ("hh:nn", as the SAAT columns keep it): the
// mask "99:99", typed key by key into an empty box or over a time, with or without the colon
// ("0830", "08:30", "8.30" all give 08:30). A key no time holds (a letter) is refused as it is
// typed; keys beyond the box's four digits ("31.04.2026") are not dropped: the box keeps what
// it shows and its check refuses what was typed.
void KorSaatMetniKutusu(QLineEdit* e, const QString& caption = QString());
// Raises with a Turkish message naming the box when a time box holds what is no time of day
// ("31:04", "8:", "24:00") or was typed more than it holds.
void KorSaatMetniDenetle(const QLineEdit* e);
// The time such a box holds as it is stored ("08:30"), or a null text when it is empty.
QString KorSaatMetni(const QLineEdit* e);
bool KorSaatMetniKutusuMu(const QWidget* e);

// Makes a line edit a password box: every typed character shows as "*" (whatever the
// platform's style or a parent's style sheet would draw), and the text stays out of
// input-method history.
void KorSifreKutusu(QLineEdit* e);

// Every date box of the program (QDateEdit, QDateTimeEdit, QTimeEdit, bound or not, also a
// grid cell's editor) takes a date typed key by key with or without dots ("12.03.1978",
// "12031978", "1.3.1978"), also into an empty box, or pasted whole: one filter of the
// application types into each one, from its first section however the box was entered (Tab,
// Shift+Tab, a click, Home). What was typed is shown as typed and taken once the typing is
// over (a section typed whole, or the box left); a date that is no day (31.04, 29.02 of a
// year without one, 00.00.0000), a year before 1900 or what no section holds ("2026-02-01")
// is refused, told once when the box is left, and stays in the box, refused, until it is
// typed over or emptied. Delete or Backspace empties a box; a box that may be empty (a
// special value text for its minimum) then holds no date, any other keeps its date.
// KorTarihKutusu gives a box the caption its messages name it by (else its form caption)
// and, with SonBugun, refuses a day after today. Called again without a caption, a box keeps
// the caption and limit it was given.
void KorTarihKutusu(QDateTimeEdit* e, const QString& caption, bool SonBugun = false);
// Every date and time box keeps the local wall-clock day and time (QDateEdit and QTimeEdit
// keep theirs in UTC, which put a local day into one as the day before east of Greenwich and
// the day after west of it): what a box shows, what is typed into it, what dateTime() reads
// and what goes to the server are the same day and time on the workstation's clock. The rule
// of every box puts any box on local time before it is shown or typed into; KorYerelSaat does
// it at once (a box made by a delegate), keeping the day and time it shows and its range.
void KorYerelSaat(QDateTimeEdit* e);
// The one maker of the program's date boxes: a day.month.year box with its calendar, on local
// time and typed as KorTarihKutusu says, refusing a day before 1900. With Bos its first day
// (01.01.1900) stands for "no date", shown blank, and the box starts empty; it starts on Ilk
// when that is given.
QDateEdit* KorTarihKutusuYeni(QWidget* Parent, const QString& Name, const QDate& Ilk = QDate(), bool Bos = false);
// The same on a date-and-time box of the format Bicim ("dd.MM.yyyy HH:mm", or "dd.MM.yyyy" for
// a day whose column keeps its time), and a time box ("HH:mm").
QDateTimeEdit* KorTarihSaatKutusuYeni(QWidget* Parent, const QString& Name, const QString& Bicim, bool Bos = false);
QTimeEdit* KorSaatKutusuYeni(QWidget* Parent, const QString& Name, const QString& Bicim);
// Makes a date, date-and-time or time box one that may be empty: its minimum, shown blank,
// stands for no value. A time box's empty state is the day before its own day, so that 00:00
// is a time it takes, shows and gives back like any other.
void KorBosOlabilir(QDateTimeEdit* e);
// Shows a stored value in a date or time box, a null value as the box's empty state: a time
// box takes the value's time onto its own day, whatever day the value came with.
void KorKutuyaKoy(QDateTimeEdit* e, const QVariant& v);
// Raises with the message naming the box while it holds a value it refused (the typing still
// going on is taken first), or a day after today where that is not allowed. The refusal is
// then not told again on its own.
void KorTarihDenetle(QDateTimeEdit* e);
// Whether the box holds a value it refused.
bool KorTarihReddedildi(QDateTimeEdit* e);
// KorTarihDenetle for every date box on a screen: an action refuses while one holds a value
// it refused.
void KorTarihKutulariDenetle(const QWidget* w);
// The same, told: false, with the user told once and the focus in the box, while a date box
// of the screen holds a value it refused. A search or a save asks it before it reads a box.
bool KorTarihlerYerinde(const QWidget* w);

// A date as people type or paste it: "12.03.1978", "12.3.1978", "12031978", "12/03/1978";
// an invalid date for anything else.
QDate KorTarihOku(const QString& text);
// A date typed into a plain text box as "gg.aa.yyyy" (or as KorTarihOku reads it): an empty box gives no date (refused
// when Gerekli); a text that is no real day, or a year before 1900, is refused with the date
// boxes' own message naming the box; with SonBugun a day after today is refused as well.
QDate KorTarihMetni(const QString& caption, const QString& text, bool Gerekli = false, bool SonBugun = false);

// ---------------------------------------------------------------- numbers

// A whole number (a quantity) typed into a box or a cell, read as KorSayiOku reads it; one
// with decimals ("0,5") is refused naming the box, with the text as it was typed.
double KorTamSayiOku(const QString& caption, const QString& text);

// Marks a line edit as an amount box whose typed number is kept with Basamak decimals.
void KorTutarKutusu(QLineEdit* e, int Basamak = 2);
int KorTutarBasamagi(const QWidget* e);  // -1 for a box not marked so
// Marks a line edit whose whole number shows with Hane digits, zeros first ("001").
void KorSifirliKutu(QLineEdit* e, int Hane);
int KorSifirliHane(const QWidget* e);  // 0 for a box not marked so

// The same for the plain boxes a screen stores from: each box is left showing its text as
// it will be stored; the first box holding a control character takes the focus and raises,
// named by its caption (KorKutuBasligi).
void KorSatirKutulari(std::initializer_list<QLineEdit*> kutular);

// The small button beside a box ("...", "Numara Ver") is pressed from its box: F4 or Alt+Down
// on the box presses it, and its tooltip names the key. It then leaves the Tab chain (a click
// still focuses it), so Tab from the box goes to the next box and the next word typed lands
// there. A combo (whose F4 and Alt+Down open its own list) presses its button with Shift+F4 and
// keeps it in the Tab chain; a box that takes no Tab (a grey, read-only display) keeps its
// button in the Tab chain, the only way the keyboard reaches it.
class QAbstractButton;
void KorKutuDugmesi(QWidget* Kutu, QAbstractButton* Dugme);
// The button KorKutuDugmesi gave a box, or nullptr.
QAbstractButton* KorKutununDugmesi(const QWidget* Kutu);
