/*
 * Stamps, clears and proposes the close marks of an admission. One path updates the table directly
 * by REF; the others only set fields on the caller's data set, which must be in an editing state
 * and is stored by the caller's own Post.
 */
#include "HastaKabul.h"

#include "DM.h"
#include "KorDataSet.h"
#include "KorError.h"

// KAPATMA_TABURCU_KODU is left as it stands, unlike in the marking on a data set.
void HastaKabulKapat(TDM& Dm, int Ref, const QDateTime& Tarih, const QString& Saat, int PersonelRef)
{
  // Past the admission's template: its rules keep a closed admission from changing, and this
  // is the one change a closed admission takes.
  const int n = Dm.AppConnection.ExecCount(
      QStringLiteral("UPDATE TBL_HSTKABUL SET KAPATMA_TRH = ?, KAPATMA_SAAT = ?, KAPATMA_PERSONEL_REF = ?, DURUM = 1 "
                     "WHERE REF = ?"),
      {Tarih, Saat, PersonelRef, Ref});
  // The WHERE tests only REF, so an admission already closed still counts as 1.
  if (n != 1)
    throw EKorError(QStringLiteral("%1 numaralı protokol bulunamadı!").arg(Ref));
}

void HastaKabulKapanisIsaretle(TKorDataSet& Kabul, const QVariant& Tarih, const QString& Saat, int PersonelRef,
                               const QVariant& TaburcuKodu)
{
  Kabul.FieldByName(QStringLiteral("KAPATMA_TRH")).SetValue(Tarih);
  Kabul.FieldByName(QStringLiteral("KAPATMA_SAAT")).SetValue(Saat);
  Kabul.FieldByName(QStringLiteral("KAPATMA_PERSONEL_REF")).SetValue(PersonelRef);
  Kabul.FieldByName(QStringLiteral("KAPATMA_TABURCU_KODU")).SetValue(TaburcuKodu);
  Kabul.FieldByName(QStringLiteral("DURUM")).SetValue(1);
}

void HastaKabulKapanisKaldir(TKorDataSet& Kabul)
{
  for (const char* alan : {"KAPATMA_TRH", "KAPATMA_SAAT", "KAPATMA_PERSONEL_REF", "KAPATMA_TABURCU_KODU"})
    Kabul.FieldByName(QLatin1String(alan)).Clear();
  Kabul.FieldByName(QStringLiteral("DURUM")).SetValue(0);
}

void HastaKabulKapanisOner(TKorDataSet& Kabul, const QVariant& Tarih)
{
  Kabul.FieldByName(QStringLiteral("KAPATMA_TABURCU_KODU")).SetValue(2);
  // Without a day KAPATMA_TRH keeps its value; DURUM is not touched, so a proposal alone closes
  // nothing.
  if (Tarih.isValid())
    Kabul.FieldByName(QStringLiteral("KAPATMA_TRH")).SetValue(Tarih);
}
