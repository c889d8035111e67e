/*
 * Supplies the fixed code lists of the drug screens, each pairing a shown text with the stored
 * value at the same index. A list is built at the first call as a function-local static and
 * returned by const reference, so the edit form's boxes and the drug list's columns read the same
 * object.
 */
#include "IlacListeleri.h"

const TIlacKodListesi& IlacKullanimSekilleri()
{
  static const TIlacKodListesi l = [] {
    TIlacKodListesi r;
    r.Satirlar = {QStringLiteral("Ağızdan(Oral)"), QStringLiteral("Cilt üzerine(Epidermal)"),
                  QStringLiteral("Solunum yolu"), QStringLiteral("Ağız içi"),
                  QStringLiteral("Burun içi(Intranazal)"), QStringLiteral("Dil altı(Sublingual)"),
                  QStringLiteral("Dış kulak yolu"), QStringLiteral("Kolon"),
                  QStringLiteral("Intra müsküler"), QStringLiteral("Göz üzerine"),
                  QStringLiteral("Rektal"), QStringLiteral("Intra vajinal"),
                  QStringLiteral("Intra dermal"), QStringLiteral("Subkutan"),
                  QStringLiteral("Intra venöz"), QStringLiteral("Kalp içi"),
                  QStringLiteral("Inhalasyon"), QStringLiteral("Trans dermal"),
                  QStringLiteral("İntravezikal"), QStringLiteral("İntra-artiküler"),
                  QStringLiteral("İntraperitoneal"), QStringLiteral("İntravitreal"),
                  QStringLiteral("İntratekal"), QStringLiteral("İntraligamenter"),
                  QStringLiteral("Perinöral"), QStringLiteral("İntrakaviter"),
                  QStringLiteral("Belirtilmemiş")};
    // There are 27 texts: the first 26 take the codes 1 to 26 by position and the last,
    // "Belirtilmemiş", takes 99. "Subkutan" is the 14th text and so is stored as 14. A text put in
    // the middle would shift the codes after it.
    for (int i = 1; i <= 26; ++i)
      r.Degerler << i;
    r.Degerler << 99;
    return r;
  }();
  return l;
}

const TIlacKodListesi& IlacReceteTurleri()
{
  // The values are not the positions: "Optik" is the sixth text but is stored as 9. The values 1
  // to 5 are also written by the e-prescription import of the drug list.
  static const TIlacKodListesi l{{QStringLiteral("Normal"), QStringLiteral("Kırmızı"), QStringLiteral("Turuncu"),
                                  QStringLiteral("Mor"), QStringLiteral("Yeşil"), QStringLiteral("Optik")},
                                 {1, 2, 3, 4, 5, 9}};
  return l;
}

const TIlacKodListesi& IlacGeriOdeme()
{
  static const TIlacKodListesi l{{QStringLiteral("Evet"), QStringLiteral("Hayır")},
                                 {QStringLiteral("E"), QStringLiteral("H")}};
  return l;
}

const TIlacKodListesi& IlacSgkAktif()
{
  static const TIlacKodListesi l{{QStringLiteral("Evet"), QStringLiteral("Hayır")}, {1, 0}};
  return l;
}
