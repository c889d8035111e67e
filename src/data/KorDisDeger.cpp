/*
 * Turns text from outside into a double, qint64, date, time or bool, or throws EKorDisDeger. Each
 * reading first gets the trimmed text from Govde, which refuses an empty or overlong one, then
 * checks the form or leaves that to Qt's parser. A text that fails later ends in KorDisRed, which
 * builds the message and never returns, so the code after such a call runs only for accepted text.
 * Nothing is shared between calls.
 */
#include "KorDisDeger.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

// No number, date or truth value is written longer than this; a longer text is refused
// before it is looked at (a text of megabytes costs nothing more than a short one).
constexpr qsizetype kEnUzun = 256;

QString Alinti(QStringView t)
{
  return t.left(80).toString();
}

// The text without the blanks around it; raises for an empty or overlong one.
QStringView Govde(const QString& Kaynak, const QString& Alan, const QString& Metin, const QString& Tur)
{
  // The view returned points into Metin's own characters, so Metin must outlive it.
  const QStringView t = QStringView(Metin).trimmed();
  if (t.isEmpty())
    throw EKorDisDeger(QStringLiteral("%1 '%2' alanı boş; bir %3 bekleniyordu.").arg(Kaynak, Alan, Tur), Alan, QString());
  if (t.size() > kEnUzun)
    KorDisRed(Kaynak, Alan, Tur, Metin);
  return t;
}

// Only ASCII digits count; QChar::isDigit would also let through the digits of other scripts.
bool Rakam(QChar c)
{
  return c >= u'0' && c <= u'9';
}

// [+-]digits, at least one digit.
bool TamSayiBicimi(QStringView t)
{
  qsizetype i = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
  if (i == t.size())
    return false;
  for (; i < t.size(); ++i)
    if (!Rakam(t[i]))
      return false;
  return true;
}

// [+-](digits[.digits] | .digits)([eE][+-]digits)
bool OndalikBicimi(QStringView t)
{
  qsizetype i = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
  qsizetype digits = 0;
  while (i < t.size() && Rakam(t[i]))
    ++i, ++digits;
  if (i < t.size() && t[i] == u'.') {
    ++i;
    while (i < t.size() && Rakam(t[i]))
      ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
  // "+" do not.
  if (digits == 0)
    return false;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
      ++i;
    qsizetype exp = 0;
    while (i < t.size() && Rakam(t[i]))
      ++i, ++exp;
    if (exp == 0)
      return false;
  }
  // Whatever is left over refuses the text: "617,28" stops at the comma with i = 3 of 6.
  return i == t.size();
}

}  // namespace

void KorDisRed(const QString& Kaynak, const QString& Alan, const QString& Tur, const QString& Metin)
{
  const QString alinti = Alinti(QStringView(Metin).trimmed());
  // The four texts go in with one arg call, so a "%1" inside the quoted text stays as it is;
  // chained calls could replace it.
  throw EKorDisDeger(QStringLiteral("%1 '%2' alanı geçerli bir %3 değil: '%4'").arg(Kaynak, Alan, Tur, alinti), Alan, alinti);
}

double KorDisOndalik(const QString& Kaynak, const QString& Alan, const QString& Metin)
{
  const QString tur = QStringLiteral("ondalık sayı");
  const QStringView t = Govde(Kaynak, Alan, Metin, tur);
  if (!OndalikBicimi(t))
    KorDisRed(Kaynak, Alan, tur, Metin);
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  // "1e999" has a valid form but does not fit a double, so it is caught here.
  if (!ok || !std::isfinite(v))
    KorDisRed(Kaynak, Alan, tur, Metin);
  return v;
}

qint64 KorDisTamSayi(const QString& Kaynak, const QString& Alan, const QString& Metin, qint64 EnAz, qint64 EnCok)
{
  const QString tur = QStringLiteral("tam sayı");
  const QStringView t = Govde(Kaynak, Alan, Metin, tur);
  if (!TamSayiBicimi(t))
    KorDisRed(Kaynak, Alan, tur, Metin);
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  // Both limits are inclusive. "9223372036854775808" passes the digit check but overflows qint64,
  // which clears ok.
  if (!ok || v < EnAz || v > EnCok)
    KorDisRed(Kaynak, Alan, tur, Metin);
  return v;
}

namespace {
// A date, a time of day or both written exactly in Bicim; what is not one is refused.
template <class T>
T Bicimli(const QString& Kaynak, const QString& Alan, const QString& Metin, const QString& Bicim, const char* Tur)
{
  // Lower case is for the message alone; parsing needs Bicim untouched, since MM is the month and
  // mm the minute.
  const QString tur = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(Tur), Bicim.toLower());
  const QStringView t = Govde(Kaynak, Alan, Metin, tur);
  const T v = T::fromString(t.toString(), Bicim);
  if (!v.isValid())
    KorDisRed(Kaynak, Alan, tur, Metin);
  return v;
}
}  // namespace

QDate KorDisTarih(const QString& Kaynak, const QString& Alan, const QString& Metin, const QString& Bicim)
{
  return Bicimli<QDate>(Kaynak, Alan, Metin, Bicim, "tarih");
}

QTime KorDisSaat(const QString& Kaynak, const QString& Alan, const QString& Metin, const QString& Bicim)
{
  return Bicimli<QTime>(Kaynak, Alan, Metin, Bicim, "saat");
}

QDateTime KorDisTarihSaat(const QString& Kaynak, const QString& Alan, const QString& Metin, const QString& Bicim)
{
  return Bicimli<QDateTime>(Kaynak, Alan, Metin, Bicim, "tarih-saat");
}

bool KorDisMantiksal(const QString& Kaynak, const QString& Alan, const QString& Metin)
{
  const QString tur = QStringLiteral("mantıksal (true/false)");
  const QStringView t = Govde(Kaynak, Alan, Metin, tur);
  // The comparison is case-sensitive: "True" is refused.
  if (t == u"true" || t == u"1")
    return true;
  if (t == u"false" || t == u"0")
    return false;
  KorDisRed(Kaynak, Alan, tur, Metin);
}
