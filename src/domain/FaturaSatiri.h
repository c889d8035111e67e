#pragma once
#include <QVariant>

// The amounts of one invoice line (TBL_FATURA_SATIR), worked out in one place for every screen
// and routine that writes or reports them. Every amount is to the cent (KorRound2) and the
// total is always made of its parts: TOPLAM = ARATOP − TOP_IND + TOP_KDV. Knows no table and
// no widget.
struct TFaturaSatirTutari {
  double Miktar = 0;
  double Fiyat = 0;   // unit price before VAT
  double Ind = 0;     // discount, percent
  double Kdv = 0;     // VAT, percent
  double Aratop = 0;  // Miktar × Fiyat
  double TopInd = 0;  // discount amount
  double TopKdv = 0;  // VAT on what is left after the discount
  double Toplam = 0;  // Aratop − TopInd + TopKdv
};

// Quantity, unit price, discount and VAT percent.
TFaturaSatirTutari FaturaSatiriHesapla(double Miktar, double Fiyat, double Ind, double Kdv);
// The discount given as an amount (no percent): its percent follows from it.
TFaturaSatirTutari FaturaSatiriIndirimTutariyla(double Miktar, double Fiyat, double TopInd, double Kdv);
// A subtotal and its discount as the service lines give them (one line or the sum of many):
// the VAT is on what is left. Miktar and Fiyat are shown as given.
TFaturaSatirTutari FaturaSatiriTutarlardan(double Miktar, double Fiyat, double Aratop, double TopInd, double Kdv);
// A VAT-inclusive total typed on the line: the unit price that gives it (to the cent), then
// as FaturaSatiriHesapla. A quantity of 0 derives no price: its amounts are 0.
TFaturaSatirTutari FaturaSatiriBruttan(double Toplam, double Miktar, double Ind, double Kdv);
// A subtotal typed on the line: the unit price that gives it, then as FaturaSatiriHesapla.
TFaturaSatirTutari FaturaSatiriAratoptan(double Aratop, double Miktar, double Ind, double Kdv);

// The VAT percent an invoice line takes from a service line's KDVOR: 8 when it has none.
double FaturaKdvOrani(const QVariant& Kdvor);

// A service line's stored amount (TBL_ALINAN_HIZMET.TUTAR and its KURUM_/KISI_ twins) is before
// VAT, as the invoices bill it: its VAT and its VAT-inclusive amount are those of an invoice
// line of that subtotal at the line's rate (KDVOR, 8 when it has none).
double HizmetKdvTutari(double Tutar, const QVariant& Kdvor);
double HizmetKdvDahilTutari(double Tutar, const QVariant& Kdvor);
