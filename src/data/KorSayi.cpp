#include "KorSayi.h"
#include "KorError.h"
#include "KorMoney.h"
#include "KorText.h"

#include <algorithm>
#include <cmath>

namespace {
bool KorSayiRakamli(const QString& s)
{
  if (s.isEmpty())
    return false;
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  return true;
}
}  // namespace

double KorSayiOku(const QString& caption, const QString& text, int Basamak)
{
  const QString t = text.trimmed();
  const auto sayiDegil = [&] {
    return EKorError(QStringLiteral("'%1' alanı için \"%2\" geçerli bir sayı değil.").arg(caption, text));
  };
  QString govde = t;
  bool eksi = false;
  if (govde.startsWith(QLatin1Char('-')) || govde.startsWith(QLatin1Char('+'))) {
    eksi = govde.startsWith(QLatin1Char('-'));
    govde.remove(0, 1);
  }
  // Digits, dots and commas only: "inf", "nan" and "9e307" are no amounts anybody types.
  bool rakamVar = false;
  for (const QChar c : govde) {
    if (c.isDigit() && c.unicode() < 128)
      rakamVar = true;
    else if (c != QLatin1Char('.') && c != QLatin1Char(','))
      throw sayiDegil();
  }
  if (!rakamVar)
    throw sayiDegil();
  const qsizetype virgul = govde.indexOf(QLatin1Char(','));
  const QString tam = virgul < 0 ? govde : govde.left(virgul);
  const QString kesir = virgul < 0 ? QString() : govde.mid(virgul + 1);
  // A lone dot that cannot group thousands (not three digits after it: "60.5") is a decimal
  // point; otherwise the whole part is grouped by dots in threes ("1.234.567") or not at
  // all, and the decimals after the one comma are digits only. Anything else reads more
  // than one way.
  if (virgul < 0 && govde.count(QLatin1Char('.')) == 1) {
    const qsizetype nokta = govde.indexOf(QLatin1Char('.'));
    const QString sonra = govde.mid(nokta + 1);
    if (sonra.size() != 3 && KorSayiRakamli(sonra) && (nokta == 0 || KorSayiRakamli(govde.left(nokta))))
      return KorSayiOku(caption, (eksi ? QStringLiteral("-") : QString()) + govde.left(nokta) + QLatin1Char(',') + sonra, Basamak);
  }
  // A comma with nothing after it ("12,") still reads one way: the decimals not yet typed.
  bool tekAnlam = virgul < 0 || kesir.isEmpty() || KorSayiRakamli(kesir);
  if (tekAnlam && tam.contains(QLatin1Char('.'))) {
    const QStringList gruplar = tam.split(QLatin1Char('.'));
    tekAnlam = KorSayiRakamli(gruplar.first()) && gruplar.first().size() <= 3;
    for (qsizetype i = 1; tekAnlam && i < gruplar.size(); ++i)
      tekAnlam = KorSayiRakamli(gruplar.at(i)) && gruplar.at(i).size() == 3;
  } else if (tekAnlam && !tam.isEmpty()) {
    tekAnlam = KorSayiRakamli(tam);
  }
  if (!tekAnlam)
    throw EKorError(QStringLiteral("'%1' alanı için \"%2\" tek bir sayı olarak okunamıyor: binlikleri noktayla, kuruşu "
                                   "virgülle yazın, örneğin 1.234,56.")
                        .arg(caption, text));
  QString c = tam;
  c.remove(QLatin1Char('.'));
  if (c.isEmpty())
    c = QStringLiteral("0");
  if (!kesir.isEmpty())
    c += QLatin1Char('.') + kesir;
  bool ok = false;
  double d = c.toDouble(&ok);
  if (!ok || !std::isfinite(d) || d >= KorSayiSiniri)
    throw EKorError(QStringLiteral("'%1' alanı için %2 değeri izin verilen aralığın dışında.").arg(caption, t));
  if (eksi)
    d = -d;
  // The program's one rounding of money (so 0,015 gives 0,01, as the printed invoices do).
  static constexpr long double kBirim[] = {1.0L, 0.1L, 0.01L, 0.001L, 0.0001L, 0.00001L, 0.000001L};
  if (Basamak >= 0)
    d = KorRound(d, kBirim[std::min<int>(Basamak, int(std::size(kBirim)) - 1)]);
  return d == 0 ? 0.0 : d;  // no "-0"
}

bool KorSayiMetni(const QString& text, double& v, const QString& Bicim)
{
  const QString t = text.trimmed();
  if (t.isEmpty())
    return false;
  const auto turkce = [&t](double& d) {
    try {
      d = KorSayiOku(QString(), t);
      return true;
    } catch (const EKorError&) {
      return false;
    }
  };
  double d = 0;
  // The format's own showing of a number, its words around it ("1.234 Kayıt") and its own
  // sign for a negative number (",0.00;-,0.00") included: read back as that number.
  if (!Bicim.trimmed().isEmpty()) {
    const QStringList bolumler = Bicim.split(QLatin1Char(';'));
    for (qsizetype b = 0; b < std::min<qsizetype>(bolumler.size(), 3); ++b) {
      const TKorNumberSection p = KorSplitNumberSection(bolumler.at(b));
      const QString on = p.Prefix.trimmed(), son = p.Suffix.trimmed();
      if (p.Digits.isEmpty() || !t.startsWith(on) || !t.endsWith(son) || t.size() < on.size() + son.size())
        continue;
      const QString sayi = t.mid(on.size(), t.size() - on.size() - son.size()).trimmed();
      double x = 0;
      try {
        x = KorSayiOku(QString(), sayi);
      } catch (const EKorError&) {
        continue;
      }
      if (b == 1)
        x = -std::fabs(x);  // the negative section carries its own sign
      if (KorSayiGoster(x, Bicim).trimmed() == t) {
        v = x == 0 ? 0.0 : x;
        return true;
      }
    }
  }
  // As typed: a sign, digits and at most one mark, which is the decimal mark.
  QString govde = t;
  if (govde.startsWith(QLatin1Char('-')) || govde.startsWith(QLatin1Char('+')))
    govde.remove(0, 1);
  const qsizetype isaret = govde.count(QLatin1Char('.')) + govde.count(QLatin1Char(','));
  if (isaret <= 1) {
    QString c = t;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool rakam = false;
    for (const QChar ch : govde)
      if (ch.isDigit() && ch.unicode() < 128)
        rakam = true;
      else if (ch != QLatin1Char('.') && ch != QLatin1Char(','))
        return false;
    if (!rakam)
      return false;
    bool ok = false;
    d = QLocale::c().toDouble(c, &ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) >= KorSayiSiniri)
      return false;
    v = d == 0 ? 0.0 : d;
    return true;
  }
  // The Turkish writing with its thousands grouped.
  if (!turkce(d))
    return false;
  v = d;
  return true;
}

QString KorSayiGoster(double v, const QString& Bicim)
{
  return KorFormatFloat(Bicim, v);
}

int KorNumberSection(const QStringList& sections, double v)
{
  if (v < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
    // A negative value its section shows as nothing but zeros ("-0,004" under "0.00;-0.00") is
    // shown as a zero is, without the negative section's sign.
    const QString d = KorSplitNumberSection(sections[1]).Digits;
    const qsizetype dot = d.indexOf(QLatin1Char('.'));
    int basamak = 0;
    for (qsizetype i = dot + 1; dot >= 0 && i < d.size(); ++i)
      basamak += d[i] == QLatin1Char('0') || d[i] == QLatin1Char('#') ? 1 : 0;
    if (std::round(std::fabs(v) * std::pow(10.0, basamak)) != 0)
      return 1;
    v = 0;
  }
  if (v == 0 && sections.size() > 2 && !sections[2].isEmpty())
    return 2;
  return 0;
}

TKorNumberSection KorSplitNumberSection(const QString& mask)
{
  // Literal parts before and after the digits; quoted text stays as written.
  auto isPlace = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(','); };
  TKorNumberSection out;
  bool inQuote = false;
  QChar quote;
  int stage = 0;  // 0 prefix, 1 digits, 2 suffix
  for (QChar c : mask) {
    if (inQuote) {
      if (c == quote)
        inQuote = false;
      else
        (stage == 0 ? out.Prefix : out.Suffix) += c;
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      inQuote = true;
      quote = c;
      if (stage == 1)
        stage = 2;
      continue;
    }
    if (isPlace(c) && stage < 2) {
      stage = 1;
      out.Digits += c;
    } else {
      if (stage == 1)
        stage = 2;
      (stage == 0 ? out.Prefix : out.Suffix) += c;
    }
  }
  return out;
}

QString KorFormatFloat(const QString& maskIn, double v)
{
  // Sections: positive;negative;zero.
  const QStringList sections = maskIn.split(QLatin1Char(';'));
  const int section = KorNumberSection(sections, v);
  const bool negativeSection = section == 1;
  const TKorNumberSection parts = KorSplitNumberSection(sections.value(section));
  const QString &prefix = parts.Prefix, &suffix = parts.Suffix, &core = parts.Digits;
  if (core.isEmpty())
    return prefix + suffix;
  const int dot = core.indexOf(QLatin1Char('.'));
  const QString intPart = dot < 0 ? core : core.left(dot);
  const QString fracPart = dot < 0 ? QString() : core.mid(dot + 1);
  const bool thousands = intPart.contains(QLatin1Char(','));
  const int minInt = int(intPart.count(QLatin1Char('0')));
  const int fracMin = int(fracPart.count(QLatin1Char('0')));
  const int fracMax = fracMin + int(fracPart.count(QLatin1Char('#')));
  const double a = std::fabs(v);
  QString digits = QString::number(a, 'f', fracMax);
  QString whole = digits, frac;
  if (fracMax > 0) {
    whole = digits.section(QLatin1Char('.'), 0, 0);
    frac = digits.section(QLatin1Char('.'), 1, 1);
    while (frac.size() > fracMin && frac.endsWith(QLatin1Char('0')))
      frac.chop(1);
  }
  if (whole == QLatin1String("0") && minInt == 0)
    whole.clear();
  while (whole.size() < minInt)
    whole.prepend(QLatin1Char('0'));
  if (thousands && whole.size() > 3) {
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
      whole.insert(i, QLatin1Char('.'));
  }
  QString out = whole;
  if (!frac.isEmpty())
    out += QLatin1Char(',') + frac;
  // A digit other than 0 anywhere: a grid formats every amount it shows through here.
  const auto nonZeroDigit = [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); };
  const bool nonZero = std::any_of(whole.cbegin(), whole.cend(), nonZeroDigit) || std::any_of(frac.cbegin(), frac.cend(), nonZeroDigit);
  if (v < 0 && !negativeSection && nonZero)
    out.prepend(QLatin1Char('-'));
  return prefix + out + suffix;
}
