/*
 * Runs the laboratory's SQL updates, inserts and deletes directly on the data module's connection.
 * Approval moves both ways between the tables: CihazOnaylari raises lines from their approved
 * sub-tests, and AltDegerleriOnayla approves filled sub-tests of given lines. The conditions skip
 * rows already in the wanted state, so repeating either call changes nothing more. SonuclariKaydet
 * alone opens a transaction here, because its statements build on one another.
 */
#include "LabSonucu.h"

#include "DM.h"

#include <QSqlQuery>
#include <QStringList>

// The receiving desk's writes go past the sub-test's template, as they always have: they
// carry no amount, and the template's rules are the result screen's (its approval and
// evaluation of a typed result).
namespace LabSonucu {

void CihazOnaylari(TDM& dm, int HstKabulRef)
{
  // The coalesce lets a line with a NULL LAB_DURUM count as not yet approved; a plain <> would
  // pass over it.
  dm.AppConnection.Exec(
      QStringLiteral("update TBL_ALINAN_HIZMET set LAB_DURUM = 1 where HSTKABUL_REF = ? and coalesce(LAB_DURUM, 0) <> 1 "
                     "and exists (select 1 from TBL_ALINAN_LAB L where L.ALINAN_HIZ_REF = TBL_ALINAN_HIZMET.REF and L.DURUM = 1)"),
      {HstKabulRef});
}

void AltDegerleriOnayla(TDM& dm, const QVariantList& Satirlar)
{
  // Without values the list would become "in ()", which the database rejects.
  if (Satirlar.isEmpty())
    return;
  QStringList yerler;
  for (int i = 0; i < Satirlar.size(); ++i)
    yerler << QStringLiteral("?");
  // Each line gets its own placeholder, so three lines give "?, ?, ?" in the order of Satirlar.
  dm.AppConnection.Exec(QStringLiteral("update TBL_ALINAN_LAB set DURUM = 1 where ALINAN_HIZ_REF in (%1) "
                                       "and coalesce(SONUC, '') <> '' and DURUM is distinct from 1")
                            .arg(yerler.join(QStringLiteral(", "))),
                        Satirlar);
}

int IstemeBagla(TDM& dm, int LabRef, int HstKabulRef)
{
  // Lines already bound keep their request, so a second call binds only those added since.
  QSqlQuery u = dm.AppConnection.Exec(
      QStringLiteral("update TBL_ALINAN_HIZMET set LAB_REF = ? where HSTKABUL_REF = ? and HIZMET_SINIF = 1 and LAB_REF is null"),
      {LabRef, HstKabulRef});
  // The count has to be read before finish(), which makes the query inactive.
  const int n = u.numRowsAffected();
  u.finish();
  return n;
}

void IlkAltTahlilEkle(TDM& dm, int Satir, const QVariant& KimlikRef, int HizmetRef, const QVariant& TanimRef, int LabRef)
{
  dm.AppConnection.Exec(QStringLiteral("insert into TBL_ALINAN_LAB (REF, ALINAN_HIZ_REF, KIMLIK_REF, HIZMET_REF, TAHLIL_TNM_REF, SONUC, "
                                       "DURUM, STATUS, ACK, SIRA, GRUP, LAB_REF, BARKOD, CIHAZ_DURUM) "
                                       "values (?, ?, ?, ?, ?, '', 0, '', '', ?, 0, ?, '', NULL)"),
                        {dm.GetREF(QStringLiteral("TBL_ALINAN_LAB")), Satir, KimlikRef, HizmetRef, TanimRef, Satir % 32000, LabRef});
}

void SonuclariKaydet(TDM& dm, int LabRef, const QString& Ack, bool Onayla)
{
  TKorConnection& c = dm.AppConnection;
  TKorTransaction islem(dm);
  // An empty text is not a missing value: "" is bound as text, never as NULL.
  const QVariant bos = QString(QLatin1String(""));
  // This must precede the delete, whose "ACK = ?" never matches NULL. Both statements leave rows
  // with a BARKOD value alone, even an empty one.
  c.Exec(QStringLiteral("update TBL_ALINAN_LAB set ACK = ? where LAB_REF = ? and ACK is null and BARKOD is null"), {bos, LabRef});
  c.Exec(QStringLiteral("delete from TBL_ALINAN_LAB where LAB_REF = ? and ACK = ? and SONUC = ? and BARKOD is null"),
         {LabRef, bos, bos});
  if (Onayla)
    c.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set LAB_REF = ?, ACK = ?, LAB_DURUM = 1 where HIZMET_SINIF = 1 and LAB_REF = ?"),
           {LabRef, Ack, LabRef});
  islem.Commit();
}

void AltTahlilSil(TDM& dm, int Ref)
{
  dm.AppConnection.Exec(QStringLiteral("delete from TBL_ALINAN_LAB where REF = ?"), {Ref});
}

}  // namespace LabSonucu
