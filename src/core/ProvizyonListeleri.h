#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;

// The MEDULA provision vocabularies: what a department offers as its provision defaults and
// what the reception desk and the visit screens offer for a provision. Each entry is the
// value stored (a letter code or a number) and the text shown.
struct TProvizyonSecenek {
  QVariant Deger;
  QString Metin;
};
using TProvizyonListesi = QList<TProvizyonSecenek>;

const TProvizyonListesi& ProvizyonTipleri();  // PROVIZYON_TIPI, letters
const TProvizyonListesi& TakipTipleri();      // TAKIP_TIPI, letters
const TProvizyonListesi& TedaviTipleri();     // TEDAVI_TIPI, numbers (there is no 3)
const TProvizyonListesi& TedaviTurleri();     // TEDAVI_TURU, letters
const TProvizyonListesi& TaburcuKodlari();    // TABURCU_KODU, numbers

// Fills a code box with "<Seçilmemiş>" (Null) first, then the list (item data: the value).
void ProvizyonComboyaYukle(QComboBox* Combo, const TProvizyonListesi& Liste);
