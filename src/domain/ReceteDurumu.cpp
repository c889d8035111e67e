/*
 * Sets the MEDULA and Sağlık Net states of prescriptions, their rows and their glasses rows. New
 * records get their starting values in the data set in hand, while stored ones are updated through
 * TDM with the template of their table. The two levels count differently: a prescription is 0 or
 * 2, a row 1 or 5.
 */
#include "ReceteDurumu.h"

#include "DM.h"
#include "KorError.h"

namespace ReceteDurumu {

namespace {

void ReceteDurumuDenetle(int Durum)
{
  if (Durum != 0 && Durum != 2)
    throw EKorError(QStringLiteral("Geçersiz reçete Medula durumu: %1").arg(Durum));
}

void SatirDurumuDenetle(int Durum)
{
  if (Durum != 1 && Durum != 5)
    throw EKorError(QStringLiteral("Geçersiz reçete satırı Medula durumu: %1").arg(Durum));
}

}  // namespace

void YeniRecete(TKorDataSet& Recete)
{
  Recete.FieldByName(QStringLiteral("MEDULA_DURUM")).SetValue(0);
  Recete.FieldByName(QStringLiteral("SNET_DURUM")).SetValue(0);
}

void YeniSatir(TKorDataSet& Satir) { Satir.FieldByName(QStringLiteral("MEDULA_DURUM")).SetValue(1); }

void SatirDurumlariniVer(TDM& dm, int ReceteRef, int ReceteDurum)
{
  // Another state is passed over silently here, whereas DurumYaz raises for it.
  if (ReceteDurum != 0 && ReceteDurum != 2)
    return;
  // Only rows with a Null state are touched, so marked rows keep theirs and a second call finds
  // nothing to do.
  dm.KayitGuncelle(dm.ReceteSatir, QStringLiteral("RECETE_REF = %1 AND MEDULA_DURUM IS NULL").arg(ReceteRef),
                   {QStringLiteral("MEDULA_DURUM")}, {ReceteDurum == 0 ? 1 : 5});
}

void DurumYaz(TDM& dm, int Ref, int Durum, const QString& ERecete, int SatirDurum, bool Optik)
{
  // Both checks come before the first update, so a wrong row state cannot leave the prescription
  // changed alone.
  ReceteDurumuDenetle(Durum);
  if (SatirDurum >= 0)
    SatirDurumuDenetle(SatirDurum);
  dm.KayitGuncelle(dm.Recete, QStringLiteral("REF = %1").arg(Ref), {QStringLiteral("MEDULA_DURUM"), QStringLiteral("ERECETE_NO")},
                   {Durum, ERecete});
  if (SatirDurum >= 0)
    dm.KayitGuncelle(dm.ReceteSatir, QStringLiteral("RECETE_REF = %1").arg(Ref), {QStringLiteral("MEDULA_DURUM")}, {SatirDurum});
  if (Optik)
    dm.KayitGuncelle(dm.ReceteSatirOptik, QStringLiteral("RECETE_REF = %1").arg(Ref), {QStringLiteral("MEDULA_DURUM")},
                     {SatirDurum >= 0 ? SatirDurum : 1});
}

void SatirlarGonderildi(TDM& dm, const QList<int>& Satirlar)
{
  for (int k : Satirlar)
    dm.KayitGuncelle(dm.ReceteSatir, QStringLiteral("REF = %1").arg(k), {QStringLiteral("MEDULA_DURUM")}, {5});
}

void SnetKabulYaz(TDM& dm, int Ref, const QVariant& Id, const QVariant& ReceteKodu)
{
  dm.KayitGuncelle(dm.Recete, QStringLiteral("REF = %1").arg(Ref),
                   {QStringLiteral("SNET_DURUM"), QStringLiteral("SNET_RECETE_ID"), QStringLiteral("SNET_RECETE_KODU")},
                   {2, Id, ReceteKodu});
}

// Finds by e-prescription number, so several prescriptions may change at once; the states of their
// rows are not written here.
int MeduladanSilindi(TDM& dm, const QString& ERecete)
{
  // The number bound, never joined.
  return dm.UpdateWithRules(dm.Recete, QStringLiteral("ERECETE_NO = :NO"), {{QStringLiteral("NO"), ERecete}},
                            {QStringLiteral("MEDULA_DURUM"), QStringLiteral("ERECETE_NO")}, {0, QString()});
}

}  // namespace ReceteDurumu
