/*
 * Turns program values into the texts that screens, reports, logs and SQL need, and checks typed
 * texts before they are stored. The functions are free-standing and keep no state between calls;
 * those given a TKorDM or a dataset read through it. Small private helpers for Turkish letter
 * case, LIKE escaping and splitting an amount serve several public functions, so a change in one
 * reaches them all. Input that cannot be worked with mostly raises EKorError with a Turkish
 * message, while the validity checks for identity numbers and IBANs answer false.
 */
#include "KorText.h"
#include "KorDataM.h"
#include "KorDataSet.h"
#include "KorError.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
// QChar::isDigit also accepts the digits of other scripts, which the number checks here must
// refuse.
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The whole part of a non-negative amount as its decimal digits.
QString WholeDigits(long double v)
{
  char buf[64];
  // The floor comes first because "%.0Lf" rounds: 12.7 has to give "12", not "13".
  std::snprintf(buf, sizeof buf, "%.0Lf", std::floor(v));
  return QString::fromLatin1(buf);
}

// QChar::toUpper knows no locale and would make "i" a plain "I", so the Turkish pair is handled
// before it.
QChar UpperTr(QChar c)
{
  if (c == QLatin1Char('i'))
    return QChar(0x0130);  // İ
  if (c == QChar(0x0131))  // ı
    return QLatin1Char('I');
  return c.toUpper();
}

// The mirror of UpperTr: "I" becomes the dotless "ı", and "İ" becomes "i".
QChar LowerTr(QChar c)
{
  if (c == QLatin1Char('I'))
    return QChar(0x0131);
  if (c == QChar(0x0130))
    return QLatin1Char('i');
  return c.toLower();
}

QString AnsiLowerCaseTr(const QString& AText)
{
  // Both capitals are replaced before toLower runs, since it would turn "I" into "i" and the
  // dotless letter would be lost.
  QString s = AText;
  s.replace(QChar(0x0130), QLatin1Char('i'));
  s.replace(QLatin1Char('I'), QChar(0x0131));
  return s.toLower();
}

QString QuotedSQLString(const QString& s)
{
  return KorSqlQuoted(s);  // the same under every standard_conforming_strings
}

// Typed "%", "_" and "\" each match themselves in a LIKE pattern with the escape "\".
QString LikeEscaped(const QString& s)
{
  QString r;
  r.reserve(s.size());
  for (QChar c : s) {
    // The backslash is escaped as well, otherwise a typed one would take away the meaning of the
    // character after it: "5%_a" becomes "5\%\_a".
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      r += QLatin1Char('\\');
    r += c;
  }
  return r;
}

// The bytes of the Turkish Windows code page, which the stored digests were made from.
QByteArray AnsiBytes(const QString& s)
{
  static const struct {
    ushort u;
    uchar b;
  } high[] = {
      {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C}, {0x0178, 0x9F}, {0x011E, 0xD0}, {0x0130, 0xDD}, {0x015E, 0xDE}, {0x011F, 0xF0}, {0x0131, 0xFD}, {0x015F, 0xFE}};
  QByteArray out;
  out.reserve(s.size());
  for (QChar c : s) {
    const ushort u = c.unicode();
    // Below 0x80 and from 0xA0 to 0xFF the byte equals the code point. The six exceptions are code
    // points whose byte values the table above gives to Turkish letters.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF && u != 0xD0 && u != 0xDD && u != 0xDE && u != 0xF0 && u != 0xFD && u != 0xFE)) {
      out += char(u);
      continue;
    }
    // A character without a byte in the page counts as "?"; one beyond U+FFFF is two QChars and so
    // gives two of them.
    char b = '?';
    for (const auto& h : high)
      if (h.u == u) {
        b = char(h.b);
        break;
      }
    out += b;
  }
  return out;
}
}  // namespace

// ---------------------------------------------------------------------------
// Amounts in words

QString Yaziyla(long double Curr)
{
  // A negative amount reads as its size with "Eksi" before it; zero has no words.
  if (Curr < 0)
    return QStringLiteral("Eksi") + Yaziyla(-Curr);
  static const QString ones[10] = {QString(), QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç"),
                                   QStringLiteral("Dört"), QStringLiteral("Beş"), QStringLiteral("Altı"),
                                   QStringLiteral("Yedi"), QStringLiteral("Sekiz"), QStringLiteral("Dokuz")};
  static const QString tens[10] = {QString(), QStringLiteral("On"), QStringLiteral("Yirmi"), QStringLiteral("Otuz"),
                                   QStringLiteral("Kırk"), QStringLiteral("Elli"), QStringLiteral("Altmış"),
                                   QStringLiteral("Yetmiş"), QStringLiteral("Seksen"), QStringLiteral("Doksan")};
  const QString D = WholeDigits(Curr);
  const int len = int(D.size());
  QString w;
  // Walks the digits from the left, and r tells the place within a group of three. For 1234: r 3
  // gives "bin" (its "Bir" is taken back), r 2 gives "İkiyüz", r 1 "Otuz" and r 0 "Dört", together
  // "binİkiyüzOtuzDört".
  for (int i = 0; i < len; ++i) {
    const int d = D[i].digitValue();
    const int r = len - 1 - i;  // digits to its right
    switch ((r + 1) % 3) {
    case 0:  // hundreds: "yüz", not "Biryüz"
      if (d != 1)
        w += ones[d];
      if (d != 0)
        w += QStringLiteral("yüz");
      break;
    case 2:
      w += tens[d];
      break;
    default: {
      w += ones[d];
      bool groupUsed = false;
      // The scale word follows the last digit of a group, so the whole group is looked at: 1000001
      // reads "BirmilyonBir", with no "bin" for its empty thousands.
      for (int j = std::max(0, i - 2); j <= i; ++j)
        groupUsed = groupUsed || D[j] != QLatin1Char('0');
      // With two digits in the thousands group, as in 21000, i is 1 and the digit before it is not
      // zero, so "Bir" stays: "YirmiBirbin".
      if (r == 3) {
        // "bin", not "Birbin", when the thousands group is a lone 1.
        if (d == 1 && (i == 0 || (i >= 2 && D[i - 1] == QLatin1Char('0') && D[i - 2] == QLatin1Char('0'))))
          w.chop(3);
        if (groupUsed)
          w += QStringLiteral("bin");
      } else if (groupUsed) {
        switch (r) {
        case 6: w += QStringLiteral("milyon"); break;
        case 9: w += QStringLiteral("milyar"); break;
        case 12: w += QStringLiteral("trilyon"); break;
        case 15: w += QStringLiteral("katrilyon"); break;
        default: break;
        }
      }
    }
    }
  }
  return w;
}

namespace {
// An amount as its whole units and small units. The small units are cut, not rounded
// (12.345 reads 34 Kr), after a nudge of a few steps of the amount's own precision: read
// as a double 12345678.29 is 12345678.2899999991 and 0.29 is 0.28999999999999998, which a
// plain cut would read as 28; a fixed nudge is too small for the large amounts.
struct TAmountParts {
  // Also set for an amount that cuts to nothing, such as -0.001, so callers look at the whole and
  // small parts before they write a sign.
  bool negative = false;
  long double whole = 0;
  int small = 0;
};
TAmountParts SplitAmount(long double Curr)
{
  TAmountParts p;
  p.negative = Curr < 0;
  const long double a = std::fabs(Curr);
  const long double nudged = a + a * 8.0L * std::numeric_limits<double>::epsilon();
  // Both parts come from one count of small units, so they always fit together: 12.345 gives 1234,
  // then small 34 and whole 12.
  const long double cents = std::floor(nudged * 100.0L);
  p.small = int(std::fmod(cents, 100.0L));
  // Taking small off first leaves a multiple of 100, so the division has no fraction.
  p.whole = (cents - p.small) / 100.0L;
  return p;
}
}  // namespace

QString YaziylaPara(long double Curr, const QString& ParaBirim, const QString& KucukParaBirim)
{
  const TAmountParts a = SplitAmount(Curr);
  // No whole units have no words: an amount below one begins with the currency's blank.
  QString s = Yaziyla(a.whole);
  // SplitAmount hands over the whole part without its sign, so the sign is put back here. This
  // also serves amounts below one: -0.29 gives "Eksi TL YirmiDokuz Kr".
  if (a.negative && (a.whole > 0 || a.small > 0))
    s = QStringLiteral("Eksi") + s;
  s += QLatin1Char(' ') + ParaBirim;
  if (a.small > 0)
    s += QLatin1Char(' ') + Yaziyla(a.small) + QLatin1Char(' ') + KucukParaBirim;
  return s;
}

QString YaziylaTL(long double Curr) { return YaziylaPara(Curr, QStringLiteral("TL"), QStringLiteral("Kr")); }
QString YaziylaUSD(long double Curr) { return YaziylaPara(Curr, QStringLiteral("USD"), QStringLiteral("Cent")); }

namespace {
QString EnglishWords(qint64 A)
{
  // Expects a positive number, since YaziylaEn deals with zero and the sign. The words below
  // twenty are irregular and have entries of their own; the two empty tens are never reached.
  static const char* ones[20] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
                                 "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen",
                                 "Eighteen", "Nineteen"};
  static const char* tens[10] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
  static const char* groups[4] = {"Billion", "Million", "Thousand", ""};
  static const qint64 scale[4] = {1000000000, 1000000, 1000, 1};
  QString s;
  for (int g = 0; g < 4; ++g) {
    // Cuts out one group of three digits. 1234 gives 1 for the thousands and 234 for the last
    // group: "One Thousand Two hundred Thirty-Four".
    const int e = int((A / scale[g]) % 1000);
    if (e <= 0)
      continue;
    if (e / 100 > 0)
      s += QLatin1String(ones[e / 100]) + QStringLiteral(" hundred ");
    const int m = e % 100;
    if (m > 0 && m < 20) {
      s += QLatin1String(ones[m]) + QLatin1Char(' ');
    } else if (m >= 20) {
      s += QLatin1String(tens[m / 10]);
      if (m % 10 > 0)
        s += QLatin1Char('-') + QLatin1String(ones[m % 10]);
      s += QLatin1Char(' ');
    }
    if (scale[g] > 1)
      s += QLatin1String(groups[g]) + QLatin1Char(' ');
  }
  // Each piece above ends in a blank, so exactly one is left over at the end.
  s.chop(1);
  return s;
}
}  // namespace

QString YaziylaEn(long double Curr)
{
  // Cuts toward zero on both sides: -2.7 reads as "negative Two", where a plain floor would give
  // three.
  const long double t = Curr < 0 ? std::ceil(Curr) : std::floor(Curr);
  // The range is checked while the value is still a long double, before the conversion to an
  // integer.
  if (t > std::numeric_limits<qint32>::max() || t < std::numeric_limits<qint32>::min())
    throw EKorError(QStringLiteral("Tutar yazıya çevrilemeyecek kadar büyük: %1").arg(double(Curr), 0, 'f', 2));
  const qint64 A = qint64(t);
  // Here also for fractions: 0.5 has been cut to 0, and EnglishWords would return an empty text
  // for it.
  if (A == 0)
    return QStringLiteral("zero");
  // Negating is done in 64 bits, so the smallest 32-bit number still has a positive counterpart.
  if (A < 0)
    return QStringLiteral("negative ") + EnglishWords(-A);
  return EnglishWords(A);
}

QString YaziylaParaEn(long double Curr, const QString& ParaBirim, const QString& KucukParaBirim)
{
  // Unlike YaziylaPara, a whole part of zero gets a word: -0.29 gives "negative zero USD
  // Twenty-Nine Cent". A whole part beyond the 32-bit range raises in YaziylaEn.
  const TAmountParts a = SplitAmount(Curr);
  // The sign goes with the whole part, also when that part is zero: -0.29 owes 29 cents.
  QString s = a.negative && a.whole == 0 && a.small > 0 ? QStringLiteral("negative zero")
                                                        : YaziylaEn(a.negative ? -a.whole : a.whole);
  s += QLatin1Char(' ') + ParaBirim;
  if (a.small > 0)
    s += QLatin1Char(' ') + YaziylaEn(a.small) + QLatin1Char(' ') + KucukParaBirim;
  return s;
}

// ---------------------------------------------------------------------------
// Dates

QString TarihFarkStr(const QDateTime& Tarih, const QDateTime& Bugun)
{
  // Steps month by month and counts the rest in days. From 15.01.2024 to 20.03.2025 there are 14
  // steps and 5 days: "1 Yıl 2 Ay 5 Gün". From 15 January to 15 February no step is taken, and the
  // result has 0 months and 31 days. A Tarih after Bugun also takes no step and gives negative
  // days.
  QDateTime t = Tarih;
  int months = 0;
  // A month that ends exactly on Bugun is counted in days.
  while (t.addMonths(1) < Bugun) {
    t = t.addMonths(1);
    ++months;
  }
  // Whole days by the calendar, so that a clock change in between does not cost a day.
  qint64 days = t.date().daysTo(Bugun.date());
  // The calendar counts a begun day as whole: from the 10th at 18:00 to the 12th at 09:00 it says
  // 2, but only 1 full day has passed. The other branch does the same for negative days.
  if (days > 0 && Bugun.time() < t.time())
    --days;
  else if (days < 0 && Bugun.time() > t.time())
    ++days;
  return QStringLiteral("%1 Yıl %2 Ay %3 Gün ").arg(months / 12).arg(months % 12).arg(days).trimmed();
}

QString TarihFarkStr(const QDate& Tarih, const QDate& Bugun)
{
  // Both sides get midnight, so the correction by clock time never applies and the days are plain
  // calendar days.
  return TarihFarkStr(QDateTime(Tarih, QTime(0, 0)), QDateTime(Bugun, QTime(0, 0)));
}

// ---------------------------------------------------------------------------
// Identity numbers, IBANs and barcodes

bool TCKimlikGecerli(const QString& TCKimlik)
{
  if (TCKimlik.size() != 11)
    return false;
  for (QChar c : TCKimlik)
    if (!IsAsciiDigit(c))
      return false;
  const qint64 n = TCKimlik.toLongLong();
  // Eleven zeros would satisfy both check digits below, so they are refused here.
  if (n == 0)
    return false;
  int d[9];
  for (int i = 0; i < 9; ++i)
    d[i] = TCKimlik[i].digitValue();
  // O sums the digits at odd places and E those at even places of the first nine. For 100000001, O
  // is 2 and E is 0: c1 is 10 - 6 = 4, and c2 is 10 - (3 * 4 + 2) % 10 = 6, so the number must end
  // in 46.
  const int O = d[0] + d[2] + d[4] + d[6] + d[8];
  const int E = d[1] + d[3] + d[5] + d[7];
  // The outer % 10 turns a 10 into 0 when the sum already ends in zero.
  const int c1 = (10 - (3 * O + E) % 10) % 10;
  const int c2 = (10 - (3 * (E + c1) + O) % 10) % 10;
  return n == (n / 100) * 100 + c1 * 10 + c2;
}

bool IBANGecerli(const QString& AIban)
{
  QString s = AIban;
  s.remove(QLatin1Char(' '));
  // Letters a to z only: a Turkish upper-casing would turn "i" into "İ".
  for (QChar& c : s)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  // The word "IBAN" may have been typed or pasted with the number. It is sought after the
  // upper-casing, so "iban" is found too.
  const int at = s.indexOf(QLatin1String("IBAN"));
  if (at >= 0)
    s.remove(at, 4);
  if (s.isEmpty())
    return false;
  // The check is defined on the number with its first four characters, country and check digits,
  // moved to the end.
  s = s.mid(4) + s.left(4);
  QString digits;
  for (QChar c : s) {
    // Letters count as two-digit numbers, A as 10 up to Z as 35.
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      digits += QString::number(c.unicode() - 'A' + 10);
    else if (IsAsciiDigit(c))
      digits += c;
    else
      return false;
  }
  int rem = 0;
  // The number is too long for an integer, so the remainder is carried through pieces of nine
  // digits. Putting the old remainder in front of the next piece gives the same result as dividing
  // the whole, and at most eleven digits fit easily into 64 bits.
  for (int i = 0; i < digits.size(); i += 9) {
    const QString chunk = QString::number(rem) + digits.mid(i, 9);
    rem = int(chunk.toLongLong() % 97);
  }
  return rem == 1;
}

QString GetCheckDigit(const QString& Barcode)
{
  // Takes the barcode without its check digit. Weights alternate 3 and 1 from the right, so the
  // same code serves every length. "123456789012" sums to 92 and gives "8"; an empty text gives
  // "0".
  int sum = 0;
  int weight = 3;
  for (int i = int(Barcode.size()) - 1; i >= 0; --i) {
    const QChar c = Barcode[i];
    if (!IsAsciiDigit(c))
      throw EKorError(QStringLiteral("'%1' geçerli bir tamsayı değil.").arg(c));
    sum += c.digitValue() * weight;
    weight = weight == 3 ? 1 : 3;
  }
  return QString::number((10 - sum % 10) % 10);
}

// ---------------------------------------------------------------------------
// Serial numbers

QString SonrakiSeri(const QString& Simdiki, int KacSeri)
{
  // Without this return a text with no digits at its end would gain a "0": "ABC" would become
  // "ABC0".
  if (KacSeri == 0)
    return Simdiki;
  // Only the digits at the very end count up. "A-0099" splits into "A-" and "0099", and the next
  // one is "A-0100".
  int p = int(Simdiki.size());
  while (p > 0 && IsAsciiDigit(Simdiki[p - 1]))
    --p;
  const QString prefix = Simdiki.left(p);
  const QString run = Simdiki.mid(p);
  bool ok = false;
  qint64 n = run.toLongLong(&ok);
  if (!ok)
    n = 0;  // no digits, or too many for a number
  QString num = QString::number(n + KacSeri);
  // Zeros fill up to the old width, at most 14 of them. When the number outgrows the width, as
  // from "99" to "100", the difference is negative and nothing is added.
  const int pad = std::min(int(run.size() - num.size()), 14);
  if (pad > 0)
    num = QString(pad, QLatin1Char('0')) + num;
  return prefix + num;
}

QVariant OtomatikNo(TKorDM& dm, const QString& TableName, const QString& FieldName, const QString& Deger,
                    const QString& EkKosul)
{
  // Table, column and EkKosul go in as SQL text because names cannot be bound; only the typed
  // start is a bound value. The SQL text reads E'\\', which is one backslash, the escape
  // LikeEscaped writes.
  QString sql = QStringLiteral("select %1 from %2 where %1 like ? escape E'\\\\'").arg(FieldName, TKorDM::SqlTableName(TableName));
  // The parentheses keep an "or" inside EkKosul from reaching around the like condition.
  if (!EkKosul.trimmed().isEmpty())
    sql += QStringLiteral(" and (") + EkKosul + QLatin1Char(')');
  // The order is that of the column. On a text column the serials need equal width, because "A9"
  // sorts after "A10"; SonrakiSeri keeps the width by its zeros.
  sql += QStringLiteral(" order by %1 desc limit 1").arg(FieldName);
  const QVariant last = dm.AppConnection.Scalar(sql, {LikeEscaped(Deger) + QLatin1Char('%')});
  // With no matching row the result is "1", without Deger in front.
  return SonrakiSeri(last.isNull() ? QString() : last.toString(), 1);
}

// ---------------------------------------------------------------------------
// Letter case, names, phone numbers

QString KorFoldTurkish(const QString& text)
{
  // Each letter is replaced by exactly one other and keeps its case, so length and positions in
  // the text stay the same.
  static const QHash<char16_t, char> fold = {{u'Ç', 'C'}, {u'Ğ', 'G'}, {u'İ', 'I'}, {u'Ö', 'O'}, {u'Ş', 'S'}, {u'Ü', 'U'}, {u'ç', 'c'}, {u'ğ', 'g'}, {u'ı', 'i'}, {u'ö', 'o'}, {u'ş', 's'}, {u'ü', 'u'}};
  QString r = text;
  for (QChar& c : r) {
    const auto it = fold.constFind(c.unicode());
    if (it != fold.cend())
      c = QLatin1Char(it.value());
  }
  return r;
}

QString AnsiUpperCaseTr(const QString& AText)
{
  // As in AnsiLowerCaseTr, the dotted and dotless letters are replaced first, because toUpper
  // would give "I" for both.
  QString s = AText;
  s.replace(QChar(0x0131), QLatin1Char('I'));
  s.replace(QLatin1Char('i'), QChar(0x0130));
  return s.toUpper();
}

QString IsimDuzelt(const QString& BirIsim, quint8 DuzeltmeTuru)
{
  QString s = BirIsim.trimmed();
  s.replace(QLatin1String("  "), QLatin1String(" "));  // one pass: three blanks become two
  auto titleCase = [](QString t) {
    static const QRegularExpression kDenetim(QStringLiteral("[\\x00-\\x1F]"));  // compiled once, not per word
    t.remove(kDenetim);
    for (int i = 0; i < t.size(); ++i) {
      const QChar c = t[i];
      if (i == 0) {
        if (c.isLower())
          t[i] = UpperTr(c);
        continue;
      }
      // A word starts after anything that is no letter, so "ali-veli" becomes "Ali-Veli", while
      // "d'arc" becomes "D'arc". prev may already have been changed by the loop, but only its
      // being a letter matters.
      const QChar prev = t[i - 1];
      // "ve" between blanks stays in lower case; nor does a letter after an apostrophe start a word.
      const bool wordStart = !prev.isLetter() && prev != QLatin1Char('\'') &&
                             AnsiUpperCaseTr(t.mid(i - 1, 4)) != QLatin1String(" VE ");
      if (wordStart && c.isLower())
        t[i] = UpperTr(c);
      else if (!wordStart && c.isUpper())
        t[i] = LowerTr(c);
    }
    // These spellings come after the loop, which has by now put the later letters of a word into
    // lower case and would undo them.
    t.replace(QLatin1String(" Gmbh"), QLatin1String(" GmbH"), Qt::CaseInsensitive);
    t.replace(QLatin1String(" Ve "), QLatin1String(" ve "));
    t.replace(QLatin1String(" And "), QLatin1String(" and "));
    t.replace(QLatin1String(" S.P.A."), QLatin1String(" S.p.A."), Qt::CaseInsensitive);
    // Tested at the end of the text only, so a name such as "Deniz Spa Hotel" keeps its word.
    if (t.endsWith(QLatin1String(" Spa")))
      t.replace(QLatin1String(" Spa"), QLatin1String(" S.p.A."), Qt::CaseInsensitive);
    return t;
  };
  switch (DuzeltmeTuru) {
  case 1: return titleCase(s);
  case 2: return AnsiUpperCaseTr(s);
  case 3: return AnsiLowerCaseTr(s);
  case 4: {
    QString t = titleCase(s);
    // The last word goes to capitals: "ali veli" becomes "Ali VELİ". With a single word sp is -1,
    // so the left part is empty and the whole text is upper-cased.
    const int sp = int(t.lastIndexOf(QLatin1Char(' ')));
    return t.left(sp + 1) + AnsiUpperCaseTr(t.mid(sp + 1));
  }
  default: return s;
  }
}

QString TelefonDuzelt(const QString& GelenNumara)
{
  QString n;
  for (QChar c : GelenNumara)
    if (c == QLatin1Char('+') || IsAsciiDigit(c))
      n += c;
  // The steps bring every accepted spelling down to ten digits, and their order matters. A
  // ten-digit number gets "0090" in front, which is taken off again below; meanwhile it protects a
  // number that itself starts with "905" from the cut for that prefix.
  if (n.startsWith(QLatin1Char('0')) && n.size() == 11)
    n.remove(0, 1);
  else if (n.size() == 12)
    n.prepend(QLatin1String("00"));
  else if (n.size() == 10)
    n.prepend(QLatin1String("0090"));
  if (n.startsWith(QLatin1String("+90")))
    n.remove(0, 3);
  if (n.startsWith(QLatin1String("905")))
    n.remove(0, 2);
  if (n.startsWith(QLatin1String("0090")))
    n.remove(0, 4);
  if (n.startsWith(QLatin1String("05")))
    n.remove(0, 1);
  if (n.size() == 7)
    n.prepend(QLatin1String("322"));  // the centre's own area code
  // Any other length is returned as the bare digits, with a "+" if one was typed, and not forced
  // into the pattern. "0555 123 45 67" gets here as 5551234567 and becomes "+90 (555) 123 45 67".
  if (n.size() != 10)
    return n;
  return QStringLiteral("+90 (%1) %2 %3 %4").arg(n.mid(0, 3), n.mid(3, 3), n.mid(6, 2), n.mid(8, 2));
}

QString DosyaAdiDuzelt(const QString& BirIsim, quint8, quint8)
{
  QString s = BirIsim;
  for (QChar c : QStringLiteral("<>/\\:*?|"))
    s.replace(c, QLatin1Char('_'));
  return s;
}

QString StrTemizle(const QString& Str1)
{
  // Upper-casing first means that mostly capitals need a case below: "Çağ-1 ltd" gives "CAG1LTD".
  // Blanks, punctuation and letters without a case are dropped.
  const QString up = AnsiUpperCaseTr(Str1);
  QString r;
  for (QChar c : up) {
    const ushort u = c.unicode();
    if (IsAsciiDigit(c) || (u >= 'A' && u <= 'Z')) {
      r += c;
      continue;
    }
    switch (u) {
    case 0x00C2:
    case 0x00C4: r += QLatin1Char('A'); break;  // Â Ä
    case 0x00C6:
    case 0x00E6: r += QLatin1String("AE"); break;  // Æ æ
    case 0x00C7: r += QLatin1Char('C'); break;     // Ç
    case 0x00D1:
    case 0x00F1: r += QLatin1Char('N'); break;  // Ñ ñ
    case 0x00D6: r += QLatin1Char('O'); break;  // Ö
    case 0x00DB:
    case 0x00DC: r += QLatin1Char('U'); break;     // Û Ü
    case 0x00DF: r += QLatin1String("SS"); break;  // ß
    case 0x011E: r += QLatin1Char('G'); break;     // Ğ
    case 0x0130: r += QLatin1Char('I'); break;     // İ
    case 0x015E: r += QLatin1Char('S'); break;     // Ş
    default: break;
    }
  }
  return r;
}

// ---------------------------------------------------------------------------
// SQL texts

QString SearchPatternText(const QString& AStr)
{
  // Typed "i", "ı", "I" and "İ" all end as "I", so the search does not depend on which was typed.
  // The result holds no wildcard of its own: a caller that wants "contains" adds the "%" signs
  // after this, or they would be escaped.
  QString s = AnsiUpperCaseTr(LikeEscaped(AStr));
  s.replace(QChar(0x0130), QLatin1Char('I'));
  return s;
}

QString QuotedSearchStr(const QString& AStr)
{
  return QuotedSQLString(SearchPatternText(AStr));
}

QString SearchFolded(const QString& Column)
{
  return QString::fromUtf8(SearchFoldedExpr).arg(Column);
}

QString SearchLikeCondition(const QString& Column, const QString& Pattern)
{
  // Pattern is an SQL expression such as a parameter marker, not the typed text, so it is not
  // quoted here and the server folds it. The escape sign is the one LikeEscaped uses.
  return SearchFolded(Column) + QStringLiteral(" LIKE translate(upper(%1), 'İ', 'I') ESCAPE E'\\\\'").arg(Pattern);
}

QString StartsWithRange(const QString& Column, const QString& Text)
{
  // Text is an SQL expression that appears twice in the condition, so a positional "?" has to be
  // bound twice.
  return QStringLiteral("(%1 >= %2 and %1 < %2 || chr(65535))").arg(Column, Text);
}

QString QuotedSQLDate(const QDate& ADate)
{
  // PostgreSQL reads eight digits as year, month and day under every DateStyle: 5 March 2024 is
  // '20240305'.
  return QuotedSQLString(ADate.toString(QStringLiteral("yyyyMMdd")));
}

QString QuotedSQLDateTime(const QDateTime& ADateTime)
{
  // Fractions of a second are cut off, which matters when the result is compared for equality with
  // a stored time.
  return QuotedSQLString(ADateTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
}

QString SQLFloatStr(double AFloat)
{
  // Fifteen significant digits leave out the noise of binary fractions: 0.1 + 0.2 gives "0.3".
  return QString::number(AFloat, 'g', 15).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString StringToHex(const QString& S)
{
  QString r;
  // Padding keeps the pairs that HexToString reads in step: a tab gives "09", not "9". Pairs cover
  // characters up to U+00FF.
  for (QChar c : S)
    r += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
  return r;
}

QString HexToString(const QString& S)
{
  QString r;
  for (int i = 0; i < S.size(); i += 2) {
    // With an odd length the last digit is read alone, so "414" gives "A" and the character
    // U+0004.
    const QString pair = S.mid(i, 2);
    bool ok = false;
    const uint v = pair.toUInt(&ok, 16);
    if (!ok)
      throw EKorError(QStringLiteral("'%1' geçerli bir onaltılık sayı değil.").arg(pair));
    r += QChar(char16_t(v));
  }
  return r;
}

QString IntListToComma(const QList<int>& IntList)
{
  // An empty list gives an empty text, and PostgreSQL does not accept "in ()".
  QStringList parts;
  for (int v : IntList)
    parts << QString::number(v);
  return parts.join(QLatin1String(", "));
}

// ---------------------------------------------------------------------------
// Texts from a row

namespace {
QString Merge(TKorDataSet& DataSet, const QString& Gelen, const QString& AlanOnEki, bool utf8)
{
  QString r = Gelen;
  // Placeholders have the form "[$NAME]". One whose field the dataset does not have stays in the
  // text.
  int pos = int(r.indexOf(QLatin1String("[$")));
  while (pos >= 0) {
    const int end = int(r.indexOf(QLatin1Char(']'), pos + 2));
    if (end < 0)
      break;  // no placeholder closes after this point
    try {
      QString name = r.mid(pos + 2, end - pos - 2).trimmed();
      // Only a to z are raised, because a Turkish upper-casing would turn the "i" of a field name
      // into "İ".
      for (QChar& c : name)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
          c = QChar(c.unicode() - 32);
      // The prefix is cut by its length and not compared: with a prefix of two characters
      // "[$M_ADI]" looks for the field ADI.
      if (!AlanOnEki.isEmpty())
        name = name.mid(AlanOnEki.size());
      const int f = DataSet.FindField(name);
      if (f >= 0) {
        const QString v = DataSet.Fields(f).AsString();
        // For UTF-8 each byte becomes one character, so that a text later written out as Latin-1
        // carries the UTF-8 bytes: "ş" turns into U+00C5 and U+009F.
        r.replace(pos, end - pos + 1, utf8 ? QString::fromLatin1(v.toUtf8()) : v);
      }
    } catch (const EKorError&) {
      // a placeholder that cannot be filled stays as it is
    }
    // Starting one further steps past a placeholder that was left as it is; otherwise the loop
    // would find it again for ever.
    pos = int(r.indexOf(QLatin1String("[$"), pos + 1));
  }
  return r;
}

bool IsBinaryBlob(const TFieldDef& d) { return d.DataType == TFieldType::ftBlob; }
const QString kBlobText = QStringLiteral("<BLOB VERİ>");
}  // namespace

QString AlanBirlestir(TKorDataSet& DataSet, const QString& Gelen, const QString& AlanOnEki)
{
  return Merge(DataSet, Gelen, AlanOnEki, false);
}

QString AlanBirlestirUtf8(TKorDataSet& DataSet, const QString& Gelen)
{
  return Merge(DataSet, Gelen, QString(), true);
}

QString KayitDegisiklikList(TKorDM& dm, const QString& ATableName, TKorDataSet& Dataset, const QStringList& FieldsExcluded)
{
  // Compares the dataset's current row with the row the database holds under the same key. It has
  // to run before the row is saved: afterwards both sides would be alike and only blobs would be
  // listed.
  const QString key = dm.KeyFieldName;
  const int k = Dataset.FindField(key);
  QString keyText = k >= 0 ? Dataset.Fields(k).AsString().trimmed() : QString();
  if (keyText.isEmpty())
    keyText = QStringLiteral("0");
  bool ok = false;
  const qint64 keyValue = keyText.toLongLong(&ok);
  TKorQuery stored(&dm.AppConnection);
  stored.KeyFieldName = key;
  stored.ReadOnly = true;
  stored.SQL = QStringLiteral("select * from ") + TKorDM::SqlTableName(ATableName) + QStringLiteral(" where ") + key +
               QStringLiteral(" = :KEYVALUE");
  // A key that reads as a number is bound as one, to suit an integer key column; any other key is
  // bound as text.
  stored.SetParam(QStringLiteral("KEYVALUE"), ok ? QVariant(keyValue) : QVariant(keyText));
  stored.Open();
  const QString where = QStringLiteral("\rTablo Adı = ") + ATableName + QLatin1Char('\r') + key + QStringLiteral(" = ") + keyText;
  if (stored.RecordCount() == 0)
    throw EKorError(QStringLiteral("Kayıt değişiklik logu oluşturma esnasında kayıt bulunamadı!") + where);
  if (stored.RecordCount() > 1)
    throw EKorError(QStringLiteral("Kayıt değişiklik logu oluşturma esnasında birden fazla kayıt bulundu!") + where);
  QString r;
  for (int i = 0; i < Dataset.FieldCount(); ++i) {
    try {
      const TFieldDef& d = Dataset.FieldDef(i);
      const int s = stored.FindField(d.Name);
      // A field the stored table lacks, such as a computed one, has no old value and is passed
      // over.
      if (s < 0 || FieldsExcluded.contains(d.Name, Qt::CaseInsensitive))
        continue;
      QString oldText, newText;
      if (IsBinaryBlob(d)) {
        oldText = newText = kBlobText;  // always listed: the bytes are not compared
      } else {
        oldText = stored.Fields(s).AsString();
        newText = Dataset.Fields(i).AsString();
        if (oldText == newText)
          continue;
      }
      // The three values go in with a single arg call, so a "%2" inside a stored text is not taken
      // for a place to fill.
      r += QStringLiteral("Veri Alanı: \"%1\"      \"%2\"   -->   \"%3\"\r\n").arg(d.Name, oldText, newText);
    } catch (const EKorError&) {
      // a field that cannot be read is left out
    }
  }
  return r;
}

QString KayitDegisiklikList(TKorDM& dm, const TKorTable& Orijinal, TKorDataSet& Dataset, const QStringList& FieldsExcluded)
{
  // Only the table's name is used: the old values come from the database, not from the rows this
  // object has loaded.
  return KayitDegisiklikList(dm, Orijinal.TableName(), Dataset, FieldsExcluded);
}

QString FieldDegerList(TKorDataSet& Dataset, const QStringList& FieldsExcluded)
{
  // Lists the values of the current row as they stand, with no look at the database, so it also
  // suits a row that is not stored or is about to go.
  QString r;
  for (int i = 0; i < Dataset.FieldCount(); ++i) {
    try {
      const TFieldDef& d = Dataset.FieldDef(i);
      if (FieldsExcluded.contains(d.Name, Qt::CaseInsensitive))
        continue;
      const QString v = IsBinaryBlob(d) ? kBlobText : Dataset.Fields(i).AsString();
      r += QStringLiteral("Veri Alanı: \"%1\"    =   \"%2\"\r\n").arg(d.Name, v);
    } catch (const EKorError&) {
    }
  }
  return r;
}

QString MD5String(const QString& AString)
{
  // The bytes and the capital hex digits are part of the result's meaning: in UTF-8 a text with
  // "ş" would give another digest than its single byte 0xFE does, and no longer match a stored
  // one.
  return QString::fromLatin1(QCryptographicHash::hash(AnsiBytes(AString), QCryptographicHash::Md5).toHex().toUpper());
}

QString MD5Stream(QIODevice& AStream)
{
  // A device that can seek is read from its start wherever it stood, and is left at its end. A
  // sequential one is read from where it is.
  if (!AStream.isSequential())
    AStream.seek(0);
  QCryptographicHash h(QCryptographicHash::Md5);
  h.addData(&AStream);
  return QString::fromLatin1(h.result().toHex().toUpper());
}

namespace {
// A statement's value has no box to name: the message then speaks of the typed text.
QString MetinSahibi(const QString& caption)
{
  return caption.isEmpty() ? QStringLiteral("Girilen metin") : QStringLiteral("\"%1\" alanındaki metin").arg(caption);
}
}  // namespace

void KorUzunlukDenetle(const QString& caption, const QString& text, int Genislik)
{
  // A width of zero or less means no limit. size() counts UTF-16 units, so a character beyond
  // U+FFFF counts as two, which is at least as strict as the character count of a varchar.
  if (Genislik > 0 && text.size() > Genislik)
    throw EKorError(QStringLiteral("'%1' alanı en çok %2 karakter alabilir; girilen değer %3 karakter.")
                        .arg(caption)
                        .arg(Genislik)
                        .arg(text.size()));
}

void KorMetinDenetle(const QString& caption, const QVariant& v)
{
  // Numbers, dates and other values that are not texts cannot hold such characters and pass.
  if (v.typeId() != QMetaType::QString)
    return;
  const QString s = v.toString();
  const QString kim = MetinSahibi(caption);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    // PostgreSQL text columns cannot hold the NUL character.
    if (c.unicode() == 0)
      throw EKorError(QStringLiteral("%1 kaydedilemeyen bir karakter (NUL, %2. karakter) içeriyor.").arg(kim).arg(i + 1));
    // A complete pair is one character, so both halves are stepped over together; a half that
    // reaches the next check stands alone and has no valid UTF-8 form.
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate())
      throw EKorError(QStringLiteral("%1 yarım kalmış bir karakter (%2. karakter) içeriyor; metni yeniden yazın ya da "
                                     "yapıştırın.")
                          .arg(kim)
                          .arg(i + 1));
  }
}

QString KorSatirMetni(const QString& caption, const QString& text)
{
  // Runs on the untrimmed text, so the position in its message matches what was typed.
  KorMetinDenetle(caption, text);
  // A line end or tab at either edge goes away here without a message; only one in the middle
  // raises.
  const QString t = text.trimmed();
  // Characters are counted as the box shows them, blanks in front included.
  qsizetype bas = 0;
  // For two blanks followed by "ab", a tab and "c", bas is 2 and the tab is at index 2 of t, so
  // the message names character 5.
  while (bas < text.size() && text.at(bas).isSpace())
    ++bas;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    const auto tur = c.category();
    if (tur != QChar::Other_Control && tur != QChar::Separator_Line && tur != QChar::Separator_Paragraph)
      continue;
    // The Unicode line and paragraph separators are called a line end too, as they are no control
    // characters. Other controls are shown by their code, such as U+0007.
    const QString ad = c == QLatin1Char('\t') ? QStringLiteral("sekme")
                       : c == QLatin1Char('\n') || c == QLatin1Char('\r') || tur != QChar::Other_Control
                           ? QStringLiteral("satır sonu")
                           : QStringLiteral("denetim karakteri U+%1")
                                 .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    throw EKorError(QStringLiteral("%1 tek satırlık bir alana yazılamayan bir karakter (%2, %3. karakter) içeriyor; metni "
                                   "yeniden yazın ya da yapıştırın.")
                        .arg(MetinSahibi(caption), ad)
                        .arg(bas + i + 1));
  }
  return t;
}
