/*
 * Gathers from the database what one examination request needs and derives its time and gender
 * values. TSnetSatir::Oku copies a list row, MuayenePenceresi turns it into a date window, and
 * KaynakHazirla uses that window to load services and packages beside the admission's diagnoses.
 * DegerleriBul works on the row alone, without the database. Null dates travel as invalid
 * QDateTime values, which the later steps test for.
 */
#include "SnetKaynak.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"

namespace SaglikNet {

namespace {

QDateTime Zaman(const QVariant& v)
{
  return v.isNull() ? QDateTime() : v.toDateTime();
}

QString Metin(const QVariant& v)
{
  return v.isNull() ? QString() : v.toString();
}

}  // namespace

// Null texts become empty and null numbers 0. HastaCinsiyet and MedulaTedaviTuru stay variants, so
// a null can still be told from 0.
TSnetSatir TSnetSatir::Oku(const std::function<QVariant(const QString& Alan)>& Alan)
{
  auto A = [&Alan](const char* Ad) { return Alan(QLatin1String(Ad)); };
  TSnetSatir s;
  s.Ref = A("REF").toInt();
  s.HstKabulRef = A("HSTKABUL_REF").toInt();
  s.Trh = Zaman(A("TRH"));
  s.Saat = Metin(A("SAAT"));
  s.HizmetKod = Metin(A("HIZMET_KOD"));
  s.SnetProtokol = Metin(A("SNET_PROTOKOL"));
  s.SnetMuayeneTuru = Metin(A("SNET_MUAYENE_TURU"));
  s.HstKabulTrh = Zaman(A("HSTKABUL_TRH"));
  s.KapatmaTrh = Zaman(A("KAPATMA_TRH"));
  s.MedulaTedaviTuru = A("MEDULA_TEDAVI_TURU");
  s.Sikayet = Metin(A("SIKAYET"));
  s.Hikaye = Metin(A("HIKAYE"));
  s.HastaTcKimlik = Metin(A("HASTA_TCKIMLIK"));
  s.HastaAdi = Metin(A("HASTA_ADI"));
  s.HastaSoyadi = Metin(A("HASTA_SOYADI"));
  s.HastaCinsiyet = A("HASTA_CINSIYET");
  s.HastaDogTrh = Zaman(A("HASTA_DOGTRH"));
  s.HastaAnneTcKimlik = Metin(A("HASTA_ANNE_TCKIMLIK"));
  s.DoktorTcKimlik = Metin(A("DOKTOR_TCKIMLIK"));
  s.KlinikAdi = Metin(A("KLINIK_ADI"));
  s.BolumSnetKod = Metin(A("BOLUM_SNET_KOD"));
  return s;
}

// Reads the row the dataset stands on. A column the query lacks counts as null instead of raising
// an error.
TSnetSatir TSnetSatir::Oku(TKorDataSet& Liste)
{
  return Oku([&Liste](const QString& Alan) {
    const int i = Liste.FindField(Alan);
    return i < 0 ? QVariant() : Liste.Fields(i).Value();
  });
}

// The end is exclusive, one day after the last date, so lines with a time on that last day are
// included. An admission from the 3rd closed on the 5th gives the 3rd up to, but not including,
// the 6th. Without a closing date the end is invalid.
TPencere MuayenePenceresi(const TSnetSatir& Satir)
{
  const bool muayeneSatiri = Satir.HizmetKod == QLatin1String("MSVS.MUAYENE") || Satir.HizmetKod == QLatin1String("MSVS.007");
  if (Satir.TedaviTuru3() && !muayeneSatiri)
    return {Satir.Trh, Satir.Trh.isValid() ? Satir.Trh.addDays(1) : QDateTime()};
  return {Satir.HstKabulTrh, Satir.KapatmaTrh.isValid() ? Satir.KapatmaTrh.addDays(1) : QDateTime()};
}

// The values are matched by position, so their order must follow the fields of TSnetAyar.
TSnetAyar TSnetAyar::CurrentParamdan()
{
  return {CurrentParam.SNet_Kurum_Kodu, CurrentParam.SNet_Sifre, CurrentParam.SNet_FirmaGuvenlikKodu, CurrentParam.Unvan};
}

QString ZamanMetni(const QDateTime& Zaman)
{
  return Zaman.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Combines the day of a date with the row's own hour. "9:30" is 34200 seconds, so BelgeZamani ends
// in 093000 and KarsilasmaSonu, 15 minutes later, in 094500. With "23:50" the end rolls over to
// 00:05 of the next day. An unreadable or empty hour counts as 12:00.
TSnetDegerler DegerleriBul(const TSnetSatir& Satir)
{
  QTime saat = QTime::fromString(Satir.Saat.trimmed(), QStringLiteral("H:mm"));
  if (!saat.isValid())
    saat = QTime::fromString(Satir.Saat.trimmed(), QStringLiteral("H:mm:ss"));
  if (!saat.isValid())
    saat = QTime(12, 0);
  const int saniye = saat.msecsSinceStartOfDay() / 1000;
  // Cuts off the time of day, so the hour is not added twice. An invalid date becomes 30 December
  // 1899, day zero of OLE dates, which keeps the later sums valid.
  auto Gun = [](const QDateTime& t) { return t.isValid() ? QDateTime(t.date(), QTime(0, 0)) : QDateTime(QDate(1899, 12, 30), QTime(0, 0)); };
  TSnetDegerler d;
  d.BelgeZamani = ZamanMetni(Gun(Satir.Trh).addSecs(saniye));
  const QDateTime son = Satir.TedaviTuru3() ? Gun(Satir.Trh) : Gun(Satir.KapatmaTrh);
  d.KarsilasmaSonu = ZamanMetni(son.addSecs(saniye + 15 * 60));
  bool sayi = false;
  // toInt returns 0 for text that is no number as well, so sayi must be tested after it. A stored
  // 0 gives code 1, other values code 2.
  const bool erkek = !Satir.HastaCinsiyet.isNull() && Satir.HastaCinsiyet.toString().trimmed().toInt(&sayi) == 0 && sayi;
  d.CinsiyetKod = erkek ? QStringLiteral("1") : QStringLiteral("2");
  d.CinsiyetAdi = erkek ? QStringLiteral("Erkek") : QStringLiteral("Kadın");
  return d;
}

QString HizmetYokMesaji()
{
  return QStringLiteral("Hiç hizmet kaydı bulunamadı!");
}

// Loads in the order diagnoses, services, packages, package details. Throws when no service is
// found, so a returned source has at least one.
TSnetKaynak KaynakHazirla(TDM& DM, const TSnetSatir& Satir)
{
  TSnetKaynak k;
  k.Satir = Satir;
  {
    TKorQuery q(&DM.AppConnection);
    q.SQL = QStringLiteral(
        "select T.BIRINCIL, I.KOD, I.ACK from TBL_TANILAR T join TBL_ICD_KODLARI I on I.REF = T.ICD_REF\n"
        "where T.HSTKABUL_REF = :HSTKABUL_REF order by T.REF");
    q.Params = {{QStringLiteral("HSTKABUL_REF"), Satir.HstKabulRef}};
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      k.Tanilar << TTani{q.FieldByName(QStringLiteral("BIRINCIL")).AsInteger(), q.FieldByName(QStringLiteral("KOD")).AsString(),
                         q.FieldByName(QStringLiteral("ACK")).AsString()};
  }
  const TPencere p = MuayenePenceresi(Satir);
  if (!p.Bos()) {
    const QVariantMap pencere{{QStringLiteral("HSTKABUL_REF"), Satir.HstKabulRef},
                              {QStringLiteral("TARIH1"), p.Bas},
                              {QStringLiteral("TARIH2"), p.Son}};
    TKorQuery q(&DM.AppConnection);
    // The state test also drops lines whose SNET_DURUM_GI is null, since SQL's "in" does not match
    // null.
    q.SQL = QStringLiteral(
        "select AH.HIZMET_KOD, AH.HIZMET_ACK from TBL_ALINAN_HIZMET AH\n"
        "where AH.HSTKABUL_REF = :HSTKABUL_REF and AH.SNET_DURUM_GI in (0, 2) and AH.HIZMET_KOD not like 'MSVS.%'\n"
        "  and AH.TRH >= :TARIH1 and AH.TRH < :TARIH2\n"
        "order by AH.REF");
    q.Params = pencere;
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      k.Hizmetler << THizmet{q.FieldByName(QStringLiteral("HIZMET_KOD")).AsString(),
                             q.FieldByName(QStringLiteral("HIZMET_ACK")).AsString()};
    // Without services the call ends in the error below, so the package query is spared.
    if (!k.Hizmetler.isEmpty()) {
      TKorQuery e(&DM.AppConnection);
      // The line's own package state wins over the one of its service definition. A null on the
      // line with 2 in the definition is taken; 1 on the line with 2 in the definition is not. The
      // outer join keeps lines without a definition.
      e.SQL = QStringLiteral(
          "select AH.REF, AH.MSVS_TIP from TBL_ALINAN_HIZMET AH left outer join TBL_HIZMET H on H.REF = AH.HIZMET_REF\n"
          "where AH.HSTKABUL_REF = :HSTKABUL_REF and COALESCE(AH.MSVS_PAKET_DURUM, H.MSVS_DURUM, 0) = 2\n"
          "  and AH.TRH >= :TARIH1 and AH.TRH < :TARIH2\n"
          "order by AH.REF");
      e.Params = pencere;
      e.Open();
      for (e.First(); !e.Eof(); e.Next())
        k.Paketler << TEkPaket{e.FieldByName(QStringLiteral("REF")).AsInteger(), e.FieldByName(QStringLiteral("MSVS_TIP")).AsInteger(),
                               std::nullopt};
    }
  }
  if (k.Hizmetler.isEmpty())
    throw EKorError(HizmetYokMesaji());
  // Builds ", KODU1, ADI1, KODU2, ADI2" and so on; arg replaces both places of %1 with the same
  // number.
  QString sutunlar;
  for (int n = 1; n <= kMsvsMaddeSayisi; ++n)
    sutunlar += QStringLiteral(", KODU%1, ADI%1").arg(n);
  // The loop variable is a reference so that the detail is stored in k itself.
  for (TEkPaket& paket : k.Paketler) {
    TKorQuery d(&DM.AppConnection);
    d.SQL = QStringLiteral("select REF") + sutunlar +
            QStringLiteral(" from TBL_MSVS_DETAY where KAYNAK_TIP = 0 and KAYNAK_REF = :REF order by REF limit 1");
    d.Params = {{QStringLiteral("REF"), paket.Ref}};
    d.Open();
    // A package without a detail row stays in the list with an empty Detay.
    if (d.IsEmpty())
      continue;
    TMsvsDetay detay;
    for (int n = 1; n <= kMsvsMaddeSayisi; ++n) {
      // Slots are numbered from 1 like the columns, so the arrays need an index up to
      // kMsvsMaddeSayisi. Kodu keeps the raw value, Adi its text.
      detay.Kodu[size_t(n)] = d.FieldByName(QStringLiteral("KODU%1").arg(n)).Value();
      detay.Adi[size_t(n)] = d.FieldByName(QStringLiteral("ADI%1").arg(n)).AsString();
    }
    paket.Detay = detay;
  }
  return k;
}

}  // namespace SaglikNet
