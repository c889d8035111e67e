#pragma once
#include <QString>

// The additional MSVS packages of the examination document: one declarative table per built
// package drives one builder.
namespace SaglikNet {

class TSatirlar;
struct TEkPaket;
struct TSnetSatir;
struct TMsvsDetay;

// What the builder of the package type writes inside the package's component: the dataset's
// section, or nothing for type 35 and for types outside 5 .. 64. Raises "<builder> henüz
// gerçeklenmemiş." for types not built, and the package's message for missing details or a
// required item left empty. Detay may be null (no detail row).
void PaketYaz(TSatirlar& y, int MsvsTip, const TMsvsDetay* Detay, const TSnetSatir& Satir);

// The chronic-disease package type, also written for a chronic kidney diagnosis.
constexpr int kKronikHastaliklarTipi = 41;

// The name shown for a type (the builder's name), empty for the built types and those that
// write nothing.
QString PaketOlusturucuAdi(int MsvsTip);

}  // namespace SaglikNet
