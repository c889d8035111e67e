/*
 * Works an invoice line out as one chain: subtotal, discount, VAT on what is left, total, each
 * rounded to the cent before the next uses it. The line builders differ in what they start from
 * but share the VAT and total step; a typed total or subtotal is first turned into a unit price
 * and then calculated forward again.
 */
#include "FaturaSatiri.h"

#include "KorMoney.h"

namespace {
// The VAT and the total from a subtotal and its discount already to the cent.
TFaturaSatirTutari Tamamla(TFaturaSatirTutari s)
{
  // 3 × 33.33 less 10% is 99.99 − 10.00, so 8% VAT is 7.20 and the total 97.19.
  s.TopKdv = KorRound2(s.Kdv * (s.Aratop - s.TopInd) / 100.0);
  s.Toplam = KorRound2(s.Aratop - s.TopInd + s.TopKdv);
  return s;
}
}  // namespace

TFaturaSatirTutari FaturaSatiriHesapla(double Miktar, double Fiyat, double Ind, double Kdv)
{
  TFaturaSatirTutari s;
  s.Miktar = Miktar;
  s.Fiyat = Fiyat;
  s.Ind = Ind;
  s.Kdv = Kdv;
  s.Aratop = KorRound2(Miktar * Fiyat);
  s.TopInd = KorRound2(Ind * s.Aratop / 100.0);
  return Tamamla(s);
}

TFaturaSatirTutari FaturaSatiriIndirimTutariyla(double Miktar, double Fiyat, double TopInd, double Kdv)
{
  TFaturaSatirTutari s;
  s.Miktar = Miktar;
  s.Fiyat = Fiyat;
  s.Kdv = Kdv;
  s.Aratop = KorRound2(Miktar * Fiyat);
  s.TopInd = KorRound2(TopInd);
  // The percent is left unrounded; the test keeps a subtotal of 0 from dividing.
  s.Ind = s.Aratop != 0 ? s.TopInd * 100.0 / s.Aratop : 0.0;
  return Tamamla(s);
}

TFaturaSatirTutari FaturaSatiriTutarlardan(double Miktar, double Fiyat, double Aratop, double TopInd, double Kdv)
{
  TFaturaSatirTutari s;
  s.Miktar = Miktar;
  s.Fiyat = Fiyat;
  s.Kdv = Kdv;
  s.Aratop = KorRound2(Aratop);
  s.TopInd = KorRound2(TopInd);
  // Ind stays 0 here, whatever the discount amount.
  return Tamamla(s);
}

TFaturaSatirTutari FaturaSatiriBruttan(double Toplam, double Miktar, double Ind, double Kdv)
{
  // The VAT out of the total first, then the discount out of what is left.
  const double topKdv = KorRound2(Kdv * Toplam / (Kdv + 100.0));
  const double kalan = Toplam - topKdv;
  const double topInd = KorRound2(Ind * kalan / (Ind + 100.0));
  const double aratop = Toplam - (topInd + topKdv);
  return FaturaSatiriHesapla(Miktar, Miktar != 0 ? KorRound2(aratop / Miktar) : 0.0, Ind, Kdv);
}

TFaturaSatirTutari FaturaSatiriAratoptan(double Aratop, double Miktar, double Ind, double Kdv)
{
  // The rounded price may not give the subtotal back: 100 over 3 is 33.33, hence 99.99.
  return FaturaSatiriHesapla(Miktar, Miktar != 0 ? KorRound2(Aratop / Miktar) : 0.0, Ind, Kdv);
}

double FaturaKdvOrani(const QVariant& Kdvor)
{
  bool sayi = false;
  // Null leaves sayi false and so gives 8, as does text that is no number; a stored 0 stays 0.
  const double oran = Kdvor.isNull() ? 0.0 : Kdvor.toDouble(&sayi);
  return sayi ? oran : 8.0;
}

double HizmetKdvTutari(double Tutar, const QVariant& Kdvor)
{
  return FaturaSatiriTutarlardan(1, Tutar, Tutar, 0, FaturaKdvOrani(Kdvor)).TopKdv;
}

double HizmetKdvDahilTutari(double Tutar, const QVariant& Kdvor)
{
  return FaturaSatiriTutarlardan(1, Tutar, Tutar, 0, FaturaKdvOrani(Kdvor)).Toplam;
}
