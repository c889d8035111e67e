#pragma once
#include <QStringList>
#include <QVariantList>

// The code lists of the drug screens: texts and the values stored for them.
struct TIlacKodListesi {
  QStringList Satirlar;
  QVariantList Degerler;
};
const TIlacKodListesi& IlacKullanimSekilleri();  // KULLANIM_SEKLI
const TIlacKodListesi& IlacReceteTurleri();      // RECETE_TURU
const TIlacKodListesi& IlacGeriOdeme();          // GERI_ODEME: "E" / "H"
const TIlacKodListesi& IlacSgkAktif();           // SGK_AKTIF: 1 / 0
