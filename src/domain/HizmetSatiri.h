#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>
#include <memory>

class TDM;
class TKorDataSet;
class TKorQuery;

// Service lines (TBL_ALINAN_HIZMET rows) as the visit screens work with them: their amounts,
// the fixed price a service is read with on the line-detail screen, and the laboratory
// result rows of a line.

// The line's amounts after `changedField` (one of the eighteen amount columns) changed:
// institution and person totals, discounts and amounts, and the line's totals. Rounds to
// the cent; a discount typed on a total of 0 gives 0 %.
void AlinanHizmetHesapla(TKorDataSet& Line, const QString& changedField);
// The line's amounts as it is saved, by whichever screen or operation: the totals and amounts
// of a priced line follow from its quantities, prices and discounts (a side's discount from
// the one of its rate and amount the edit changed alone) when they are missing or what they
// follow from changed; an amount typed alone leaves the rest of its side's total as that
// side's discount (an amount above the total or below 0 raises the Turkish error naming the
// box). Empty quantities take MIKTAR
// (or 1) and empty discounts 0. When the save changes a side's quantity, price or discount,
// a discount rate outside 0 to 100 or an amount outside 0 to the side's total raises the
// Turkish error naming the box. A line without any price, or a data
// set without the amount columns, is left as it is (false).
bool AlinanHizmetTutarlariniYaz(TKorDataSet& Line);
// What MEDULA accepted for a line (the amount it pays) stored as the institution's whole
// share, its total and amount with no discount of its own, together with the other columns
// given, through the line's template and so its rule: the line's sums and the staff share
// taken from them follow. A line that is not there is left (false).
bool AlinanHizmetKurumPayiYaz(TDM& dm, const QVariant& AlinanHizmetRef, double Tutar, const QStringList& Alanlar = {},
                              const QVariantList& Degerler = {});
// True for the eighteen columns whose change recalculates the line.
bool AlinanHizmetTutarAlani(const QString& field);

// Keeps a line data set's amounts worked out while its rows are typed into, by whichever
// screen edits them: watches the data set for changes of an amount column and runs
// AlinanHizmetHesapla. Lives as long as the data set it watches (or shorter).
class TAlinanHizmetHesap {
public:
  explicit TAlinanHizmetHesap(TKorDataSet& Lines);
  ~TAlinanHizmetHesap();
  TAlinanHizmetHesap(const TAlinanHizmetHesap&) = delete;
  TAlinanHizmetHesap& operator=(const TAlinanHizmetHesap&) = delete;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// One service with the price it is read with when it is picked on a line's own screen or on
// the physiotherapy plan: TBL_HIZMET.* with the group's KOD as GRUP_KODU, GRUP as SINIF, ACK
// as GRUP_ACK, 8 as KDV, and from the first price of type 1 valid on 1 January 2011 (the
// department-bound price first, then the newest) KURUM_FIYAT, KISI_FIYAT and the working
// statuses' KISI_FIYAT_ and KISI_FARK_ columns (so the row can price a line through
// AlinanHizmetKontrol), all empty when there is no such price. Opened; raises
// "Hizmet bulunamadı!" when the service does not exist.
std::unique_ptr<TKorQuery> HizmetBilgisiAc(TDM& dm, const QVariant& HizmetRef);
inline constexpr int kSabitFiyatTuru = 1;

// One TBL_ALINAN_LAB row per laboratory sub-test of the service that the line has no row for
// yet, through the data module's template; the number of rows added.
int TahlilSatirlariniEkle(TDM& dm, const QVariant& AlinanHizmetRef, const QVariant& HizmetRef, const QVariant& KimlikRef);
