/*
 * Numbers invoices and runs the SQL for print counts, bulk invoicing and service pricing. A number
 * is first offered without being reserved and settled when the invoice is saved, so it is checked
 * twice against TBL_FATURA. On saving, the counter must be locked before an offered number is
 * checked, or two desks could settle on the same one. The database work goes through the TDM
 * passed in, and some functions just return SQL text whose aliases and parameters the calling
 * query must supply.
 */
#include "Fatura.h"

#include "DM.h"
#include "KorMoney.h"

#include <QSqlQuery>
#include <algorithm>

namespace Fatura {

namespace {
// Kinds outside 0 to 7 have no counter: they get no offer, and their written number is returned as
// it is.
bool SayacliTur(int Tur) { return Tur >= 0 && Tur <= 7; }
// Pads to eight digits, 123 becoming "00000123", because FISNO is compared as text. Longer numbers
// are not cut.
QString Sekiz(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }
}  // namespace

QString FisNoTeklif(TDM& Dm, int Tur)
{
  if (!SayacliTur(Tur))
    return QString();
  // A number typed by hand on another invoice moves the counter by one only: the offer passes
  // the numbers already on an invoice of the kind.
  const QString teklif = Dm.GetFIS(fisturuFatura, Tur, false);
  bool sayi = false;
  qint64 n = teklif.toLongLong(&sayi);
  if (!sayi)
    return teklif;
  // If 41 and 42 are taken, the offer is "00000043". The -1 stands for no invoice of its own to
  // leave out.
  while (FisNoKullanilmis(Dm, Tur, Sekiz(n), -1))
    ++n;
  return Sekiz(n);
}

// Settles the number of an invoice being saved. Its row must already be in TBL_FATURA under Ref,
// since a changed number is written there by UPDATE. Bosta becomes true only when the offer was
// left as it stood, even if another number replaced it.
QString FisNoAl(TDM& Dm, int Tur, bool Yeni, const QString& Yazilan, const QString& Teklif, int Ref, bool* Bosta)
{
  if (Bosta)
    *Bosta = false;
  if (!SayacliTur(Tur))
    return Yazilan;
  // An existing invoice keeps its written number; just the counter's lock is taken.
  if (!Yeni) {
    Dm.FisSayacKilitle(fisturuFatura, Tur);
    return Yazilan;
  }
  bool sayi = false;
  const qint64 teklif = Teklif.toLongLong(&sayi);
  // A hand-typed number, or an offer that is not numeric, is returned as written while the counter
  // moves on.
  if (Yazilan != Teklif || !sayi) {
    Dm.GetFIS(fisturuFatura, Tur, true);
    return Yazilan;
  }
  // Left as offered: under the counter's lock the offered number is kept while no invoice of
  // the kind has it (another desk may have typed a later one by hand and moved the counter
  // only by one), else the counter's next number no invoice has. The counter ends at the
  // number stored.
  Dm.FisSayacKilitle(fisturuFatura, Tur);
  QString numara = Teklif;
  if (FisNoKullanilmis(Dm, Tur, numara, Ref)) {
    // The search starts at the larger of the two: offer 41 and counter 45 start at 45, offer 41
    // and counter 40 at 41. A counter text that is not numeric reads as 0, so the offer wins.
    qint64 n = std::max(teklif, Dm.GetFIS(fisturuFatura, Tur, false).toLongLong());
    while (FisNoKullanilmis(Dm, Tur, Sekiz(n), Ref))
      ++n;
    numara = Sekiz(n);
    Dm.AppConnection.ExecCount(QStringLiteral("UPDATE TBL_FATURA SET FISNO = ? WHERE REF = ?"), {numara, Ref});
  }
  Dm.FisSayacYukselt(fisturuFatura, Tur, numara.toLongLong());
  if (Bosta)
    *Bosta = true;
  return numara;
}

// Ref leaves the invoice's own row out of the count. It must not be null: in SQL a comparison with
// NULL is not true, so no row would count and any number would look free.
bool FisNoKullanilmis(TDM& Dm, int Tur, const QString& No, const QVariant& Ref)
{
  return Dm.CountWhere(QStringLiteral("TBL_FATURA"), QStringLiteral("TIPI = :T AND FISNO = :N AND REF <> :R"),
                       {{QStringLiteral("T"), Tur}, {QStringLiteral("N"), No}, {QStringLiteral("R"), Ref}}) > 0;
}

// Names the number only when it differs from the one on screen, where the short message would
// puzzle the user.
QString FisNoKullanilmisMetni(const QString& Gosterilen, const QString& Numara)
{
  const QString metin = QStringLiteral("Bu fiş no daha önce kullanılmış!");
  if (Numara == Gosterilen)
    return metin;
  return metin + QStringLiteral("\n\n%1 numarası başka bir faturada. Fatura kaydedilmedi.").arg(Numara);
}

// Raises the print count and returns the new value. FOR UPDATE holds the row until the commit, so
// two simultaneous prints get different counts; a null count starts at 1.
int YazdirmaSay(TDM& Dm, int Ref)
{
  TKorTransaction islem(Dm);
  QSqlQuery q = Dm.AppConnection.Exec(QStringLiteral("SELECT COALESCE(YAZDIR, 0) FROM TBL_FATURA WHERE REF = ? FOR UPDATE"), {Ref});
  if (!q.next())
    throw EKorError(QStringLiteral("Fatura bulunamadı!"));
  const int sayi = q.value(0).toInt() + 1;
  q.finish();
  Dm.KayitGuncelle(Dm.Fatura, QStringLiteral("REF = %1").arg(Ref), {QStringLiteral("YAZDIR")}, {sayi});
  islem.Commit();
  return sayi;
}

int SatirlariSil(TDM& Dm, int Ref)
{
  return Dm.AppConnection.ExecCount(QStringLiteral("DELETE FROM TBL_FATURA_SATIR WHERE FISREF = ?"), {Ref});
}

// Starts these fields at 0 instead of leaving them null.
void AcikBaslat(TKorDataSet& Baslik)
{
  for (const char* f : {"ODEME", "AK", "DURUM", "YAZDIR"})
    Baslik.FieldByName(QLatin1String(f)).SetValue(0);
}

// Fills OKUL_TIPI from the invoice's unit where it is null or 0; other values stay, and units
// without a TUR are passed over.
int BirimTurleriniTamamla(TDM& Dm)
{
  return Dm.AppConnection.ExecCount(QStringLiteral(
      "UPDATE TBL_FATURA F SET OKUL_TIPI = KB.TUR FROM TBL_KURUM_BRM KB "
      "WHERE KB.REF = F.BIRIM_REF AND COALESCE(F.OKUL_TIPI, 0) = 0 AND KB.TUR IS NOT NULL"));
}

// The invoice's own KURUM_ALT_REF wins if positive; null or 0 falls through to the unit's. The
// single arg call fills every %1 with the alias.
QString AltKurumSql(const QString& FaturaAlias)
{
  return QStringLiteral("(CASE WHEN %1.KURUM_ALT_REF > 0 THEN %1.KURUM_ALT_REF ELSE "
                        "(SELECT KB_AK.ALT_KURUM_REF FROM TBL_KURUM_BRM KB_AK WHERE KB_AK.REF = %1.BIRIM_REF) END)")
      .arg(FaturaAlias);
}

// The end is exclusive, so 1 March to 1 April covers all of March. The calling query must name its
// table HK and bind both dates.
QString FaturasizKabulSql()
{
  return QStringLiteral(
      "HK.TRH >= :ILKTRH AND HK.TRH < :SONTRH AND HK.TOPLU_FATURA_REF IS NULL "
      "AND NOT EXISTS (SELECT 1 FROM TBL_FATURA F WHERE F.HSTKABUL_REF = HK.REF)");
}

// Selects and marks in one UPDATE, leaving no gap between the two, and counts the rows that
// RETURNING gives back. Rows without any service line are not marked.
int TopluFaturayaAl(TDM& Dm, int FaturaRef, int AltKurumRef, const QDateTime& Ilk, const QDateTime& Son)
{
  const QVariantMap p{{QStringLiteral("FATURA"), FaturaRef},
                      {QStringLiteral("ALT"), AltKurumRef},
                      {QStringLiteral("ILKTRH"), Ilk},
                      {QStringLiteral("SONTRH"), Son}};
  QSqlQuery m = Dm.AppConnection.Exec(
      QStringLiteral("UPDATE TBL_HSTKABUL HK SET TOPLU_FATURA_REF = :FATURA WHERE %1 "
                     "AND EXISTS (SELECT 1 FROM TBL_ALINAN_HIZMET AH WHERE AH.HSTKABUL_REF = HK.REF) "
                     "AND HK.BIRIM_REF IN (SELECT KB.REF FROM TBL_KURUM_BRM KB WHERE KB.ALT_KURUM_REF = :ALT) "
                     "RETURNING HK.REF")
          .arg(FaturasizKabulSql()),
      p);
  int isaretli = 0;
  while (m.next())
    ++isaretli;
  m.finish();
  return isaretli;
}

// Uses the newest price dated no later than HK.TRH, the higher REF deciding a tie. Without a
// SOS_GUV_REF match FIYAT_TURU is null and equals no price row. False means nothing was written.
bool HizmetSatiriFiyatla(TDM& Dm, int AlinanHizmetRef)
{
  QSqlQuery sq = Dm.AppConnection.Exec(
      QStringLiteral("SELECT AH.HIZMET_REF, COALESCE(AH.KURUM_MIKTAR, 0), COALESCE(AH.KISI_MIKTAR, 0), HK.TRH, SG.FIYAT_TURU\n"
                     "FROM TBL_ALINAN_HIZMET AH JOIN TBL_HSTKABUL HK ON HK.REF = AH.HSTKABUL_REF\n"
                     "LEFT OUTER JOIN TBL_SOSYAL_GUVENCE SG ON SG.REF = HK.SOS_GUV_REF WHERE AH.REF = :R"),
      QVariantMap{{QStringLiteral("R"), AlinanHizmetRef}});
  if (!sq.next())
    return false;
  const QVariant hizmet = sq.value(0), trh = sq.value(3), fiyatTuru = sq.value(4);
  const double kurumMiktar = sq.value(1).toDouble(), kisiMiktar = sq.value(2).toDouble();
  sq.finish();

  QSqlQuery fq = Dm.AppConnection.Exec(
      QStringLiteral("SELECT COALESCE(F.KURUM_FIYAT, 0), COALESCE(F.KISI_FIYAT, 0) FROM TBL_HIZMET_FIYAT F\n"
                     "WHERE F.HIZMET_REF = :HIZMETREF AND F.TRH <= :TRH2 AND F.FIYAT_TURU = :FIYATTURU\n"
                     "ORDER BY F.TRH DESC, F.REF DESC LIMIT 1"),
      QVariantMap{{QStringLiteral("HIZMETREF"), hizmet}, {QStringLiteral("TRH2"), trh}, {QStringLiteral("FIYATTURU"), fiyatTuru}});
  if (!fq.next())
    return false;
  const double kurumFiyat = fq.value(0).toDouble();
  const double kisiFiyat = fq.value(1).toDouble();
  fq.finish();
  // Each share is rounded before adding: 2 x 10.50 and 1 x 3.25 give 21.00 + 3.25 = 24.25, so the
  // stored parts add up to the total.
  const double kurumToplam = KorRound2(kurumMiktar * kurumFiyat);
  const double kisiToplam = KorRound2(kisiMiktar * kisiFiyat);
  const double toplam = KorRound2(kurumToplam + kisiToplam);
  Dm.AppConnection.ExecCount(
      QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET KURUM_FIYAT = ?, KURUM_TOPLAM = ?, KURUM_TUTAR = ?, KISI_FIYAT = ?, "
                     "KISI_TOPLAM = ?, KISI_TUTAR = ?, FIYAT = 0, TOPLAM = ?, TUTAR = ? WHERE REF = ?"),
      {kurumFiyat, kurumToplam, kurumToplam, kisiFiyat, kisiToplam, kisiToplam, toplam, toplam, AlinanHizmetRef});
  return true;
}

}  // namespace Fatura
