#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QComboBox;
class TFormQueryG;

// The code lists of the prescription screens: captions and stored values, in order.
struct TReceteKodListesi {
  QStringList Adlar;
  QVariantList Degerler;
  // The caption of a stored value; empty when the list has none.
  QString Ack(const QVariant& Deger) const;
  // Fills a box (Secilmemis: "<Seçilmemiş>" first, standing for Null).
  void Doldur(QComboBox* Box, bool Secilmemis = false) const;
};

namespace ReceteListeleri {
const TReceteKodListesi& ReceteTuru();
const TReceteKodListesi& ReceteAltTuru();
const TReceteKodListesi& ProvizyonTipi();
const TReceteKodListesi& MedulaDurum();
const TReceteKodListesi& RaporDurum();
const TReceteKodListesi& KullanimSekli();
const TReceteKodListesi& PeriyotBirimi();
const TReceteKodListesi& AciklamaTuru();
const TReceteKodListesi& GeriOdeme();
const TReceteKodListesi& GozlukTuru();
const TReceteKodListesi& CamTipi();
const TReceteKodListesi& CamRengi();

// Sphere and cylinder as the optical tab and the print show them: a sign before a value
// other than zero, two decimals with a comma ("+1,25", "-0,50"), zero as "0".
QString OptikDeger(double Deger);
// The widths of a list's columns, set again whenever the list is read anew.
void SutunGenislikleri(TFormQueryG* G, const QList<QPair<QString, int>>& Genislikler);
}  // namespace ReceteListeleri
