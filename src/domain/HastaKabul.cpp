#include "HastaKabul.h"

#include "DM.h"
#include "KorError.h"

void HastaKabulKapat(TDM& Dm, int Ref, const QDateTime& Tarih, const QString& Saat, int PersonelRef)
{
  // Past the admission's template: its rules keep a closed admission from changing, and this
  // is the one change a closed admission takes.
  const int n = Dm.AppConnection.ExecCount(
      QStringLiteral("UPDATE TBL_HSTKABUL SET KAPATMA_TRH = ?, KAPATMA_SAAT = ?, KAPATMA_PERSONEL_REF = ?, DURUM = 1 "
                     "WHERE REF = ?"),
      {Tarih, Saat, PersonelRef, Ref});
  if (n != 1)
    throw EKorError(QStringLiteral("%1 numaralı protokol bulunamadı!").arg(Ref));
}
