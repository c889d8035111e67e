#include "ENabizGonder.h"

#include "DM.h"
#include "ENabizMesaj.h"
#include "KorError.h"
#include "MedulaSecurity.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "WSENabiz.h"

namespace ENabiz {

namespace {

// Column widths of the answer's texts.
constexpr int kSatirMesaj = 250;
constexpr int kSatirId = 60;
constexpr int kKabulId = 40;

QString Kosul(int Ref) { return QStringLiteral("REF = ") + QString::number(Ref); }

}  // namespace

TCevap SysGonder(const QString& Mesaj, const TBaglanti& Baglanti, bool Test,
                 const std::function<void(const QString&)>& Log)
{
  if (Test)
    return {};
  Soap::TSoapClient client;
  client.OnBeforeExecute = [&Log](const QString&, QByteArray& istek) {
    if (Log)
      Log(Soap::RequestHeading() + QStringLiteral("\r\n\r\n") + XmlMetniAc(Soap::MaskPasswords(QString::fromUtf8(istek))) +
          QStringLiteral("\r\n"));
  };
  client.OnAfterExecute = [&Log](const QString&, QByteArray& cevap) {
    if (Log)
      Log(Soap::AnswerHeadingOlararak() + QStringLiteral("\r\n\r\n") + XmlMetniAc(QString::fromUtf8(cevap)) +
          QStringLiteral("\r\n"));
  };
  auto svc = WSENabiz::GetISYSWS(false, Baglanti.Url, &client);
  AddSecurityHeader(*svc, Baglanti.Kullanici, Baglanti.Sifre);
  const QString cevap = svc->SYSSendMessage(Mesaj);
  TCevap c;
  c.sonucKodu = CevapDegeri(QStringLiteral("<sonucKodu value="), cevap);
  c.sonucMesaji = CevapDegeri(QStringLiteral("<sonucMesaji value="), cevap);
  c.SYSTakipNo = CevapDegeri(QStringLiteral("<SYSTakipNo value="), cevap);
  return c;
}

void SonucYaz(TDM& DM, int MesajKodu, int HstKabulRef, int AlinanHizmetRef, const TCevap& Cevap)
{
  const QString metin = Cevap.Metin();
  const QStringList alanlar{QStringLiteral("MSVS_DURUM"), QStringLiteral("MSVS_SONUC_ID"), QStringLiteral("MSVS_SONUC_MESAJ")};
  if (!Cevap.Kabul()) {
    HataYaz(DM, HstKabulRef, AlinanHizmetRef, metin);
  } else if (MesajKodu == 103) {
    DM.KayitGuncelle2(DM.Alinan_Hizmet, Kosul(AlinanHizmetRef), alanlar,
                      {2, Cevap.SYSTakipNo.left(kSatirId), metin.left(kSatirMesaj)});
  } else {
    DM.KayitGuncelle2(DM.HstKabul, Kosul(HstKabulRef), alanlar, {2, Cevap.SYSTakipNo.left(kKabulId), metin});
  }
}

void HataYaz(TDM& DM, int HstKabulRef, int AlinanHizmetRef, const QString& Hata)
{
  const QStringList alan{QStringLiteral("MSVS_SONUC_MESAJ")};
  DM.KayitGuncelle2(DM.Alinan_Hizmet, Kosul(AlinanHizmetRef), alan, {Hata.left(kSatirMesaj)});
  DM.KayitGuncelle2(DM.HstKabul, Kosul(HstKabulRef), alan, {Hata});
}

QString ListeSql()
{
  return QStringLiteral(
      "select AH.REF, AH.HSTKABUL_REF, AH.TRH, AH.SAAT, AH.HIZMET_SINIF, AH.HIZMET_REF, AH.HIZMET_KOD, AH.HIZMET_ACK,\n"
      "  AH.MIKTAR, AH.SNET_DURUM, AH.SNET_PROTOKOL, AH.SNET_BAGLI_PROTOKOL, AH.PERSONEL_REF, AH.MSVS_SONUC_MESAJ,\n"
      "  AH.MSVS_SONUC_ID,\n"
      "  COALESCE(AH.SNET_MUAYENE_TURU, HK.SNET_MUAYENE_TURU) as SNET_MUAYENE_TURU,\n"
      "  COALESCE(AH.SNET_VS_KODU, HK.SNET_VS_KODU) as SNET_VS_KODU,\n"
      "  COALESCE(H.MSVS_TIP, AH.MSVS_TIP) as MSVS_TIP,\n"
      "  COALESCE(AH.MSVS_DURUM, 0) as MSVS_DURUM,\n"
      "  COALESCE(AH.MSVS_PAKET_DURUM, H.MSVS_DURUM, 0) as MSVS_PAKET_DURUM,\n"
      "  HK.TRH as HSTKABUL_TRH, HK.MSVS_SONUC_ID as HSTKABUL_MSVS_SONUC_ID,\n"
      "  HK.SIKAYET, HK.HIKAYE, HK.FIZIK_MUAYENE, HK.TEDAVI, HK.KAPATMA_TRH, HK.MEDULA_TEDAVI_TURU, HK.MEDULA_TAKIP_NO,\n"
      "  CASE CAST(HK.MEDULA_PROV_TURU AS varchar(10)) WHEN '1' THEN '1' WHEN '2' THEN '4' WHEN '3' THEN '2'\n"
      "    WHEN '4' THEN '3' WHEN '5' THEN '5' WHEN '6' THEN '6' WHEN '8' THEN '2' ELSE '1' END as VAKA_TURU,\n"
      "  CASE CAST(HK.MEDULA_TRIAJ AS varchar(10)) WHEN 'Y' THEN '1' WHEN 'S' THEN '2' WHEN 'K' THEN '3' ELSE '0' END as TRIAJ,\n"
      "  P.ADISOYADI || ' ' || P.SOYADI as DOKTOR_ADI, P.TC_KIMLIK as DOKTOR_TCKIMLIK,\n"
      "  K.TIP as KIMLIK_TIP, K.UYRUK, K.TCKIMLIK as HASTA_TCKIMLIK, K.ADI || ' ' || K.SOYADI as HASTA_ADSOY,\n"
      "  K.ADI as HASTA_ADI, K.SOYADI as HASTA_SOYADI, K.CINSIYET as HASTA_CINSIYET, K.DOGTRH as HASTA_DOGTRH,\n"
      "  K.ANNE_TCKIMLIK as HASTA_ANNE_TCKIMLIK, K.CEPTEL as HASTA_CEPTEL,\n"
      "  COALESCE(K.EVADR1, '') || ' ' || COALESCE(K.EVADR2, '') || ' ' || COALESCE(K.SEHIR, '') as HASTA_ADRES,\n"
      "  B.ACK as KLINIK_ADI, B.SNET_KOD as BOLUM_SNET_KOD,\n"
      "  SG.ACK as SG_ACK, SG.MEDULA_KOD as SG_MEDULA_KOD, SG.SNET_KOD as SG_SNET_KOD\n"
      "from TBL_ALINAN_HIZMET AH\n"
      "  left outer join TBL_HIZMET H on H.REF = AH.HIZMET_REF\n"
      "  left outer join TBL_PERSONEL P on P.REF = AH.PERSONEL_REF\n"
      "  left outer join TBL_HSTKABUL HK on HK.REF = AH.HSTKABUL_REF\n"
      "  left outer join TBL_KIMLIK K on K.REF = HK.KIMLIK_REF\n"
      "  left outer join TBL_BOLUM B on B.REF = HK.BOLUM_REF\n"
      "  left outer join TBL_SOSYAL_GUVENCE SG on SG.REF = HK.SOS_GUV_REF\n"
      "where COALESCE(AH.MSVS_TIP, H.MSVS_TIP, 0) = 7\n"
      "  and COALESCE(AH.MSVS_PAKET_DURUM, H.MSVS_DURUM, 0) = 1\n"
      "  and AH.TRH >= :TARIH1 and AH.TRH < :TARIH2\n"
      "order by AH.TRH, AH.REF");
}

}  // namespace ENabiz
