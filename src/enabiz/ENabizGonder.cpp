/*
 * Sends one finished message text over SOAP, reads the three values of the answer and writes the
 * outcome to the database. SysGonder touches no table; its TCevap goes to SonucYaz, which books an
 * acceptance on one row and hands a refusal to HataYaz, the path that failed calls also take.
 * ListeSql supplies columns from which the message texts are built.
 */
#include "ENabizGonder.h"

#include "DM.h"
#include "ENabizMesaj.h"
#include "GonderimDurumu.h"
#include "KorError.h"
#include "MedulaSecurity.h"
#include "SnetListe.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "WSENabiz.h"

namespace ENabiz {

namespace {

// Column widths of the answer's texts.
constexpr int kSatirMesaj = 250;
constexpr int kSatirId = 60;
constexpr int kKabulId = 40;

QString Kosul() { return QStringLiteral("REF = ?"); }

}  // namespace

TCevap SysGonder(const QString& Mesaj, const TBaglanti& Baglanti, bool Test,
                 const std::function<void(const QString&)>& Log)
{
  // Returns before a client exists. The empty code is not S0000, so the caller sees a refusal.
  if (Test)
    return {};
  Soap::TSoapClient client;
  // The callbacks hold Log by reference, which lasts because the call below ends inside this
  // function. They change only the logged text, not the bytes of the request or answer.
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
  const QStringList alanlar{QStringLiteral("MSVS_SONUC_ID"), QStringLiteral("MSVS_SONUC_MESAJ")};
  if (!Cevap.Kabul()) {
    HataYaz(DM, HstKabulRef, AlinanHizmetRef, metin);
  } else if (MesajKodu == 103) {
    GonderimDurumuYaz(DM, TGonderimAdimi::SysKabulEdildi, DM.Alinan_Hizmet, Kosul(), {AlinanHizmetRef}, alanlar,
                      {Cevap.SYSTakipNo.left(kSatirId), metin.left(kSatirMesaj)});
  } else {
    // Any accepted code other than 103 lands here, on the admission, where a later run finds the
    // number through the list's HSTKABUL_MSVS_SONUC_ID.
    GonderimDurumuYaz(DM, TGonderimAdimi::SysKabulEdildi, DM.HstKabul, Kosul(), {HstKabulRef}, alanlar,
                      {Cevap.SYSTakipNo.left(kKabulId), metin});
  }
}

void HataYaz(TDM& DM, int HstKabulRef, int AlinanHizmetRef, const QString& Hata)
{
  const QStringList alan{QStringLiteral("MSVS_SONUC_MESAJ")};
  GonderimCevabiYaz(DM, DM.Alinan_Hizmet, Kosul(), {AlinanHizmetRef}, alan, {Hata.left(kSatirMesaj)});
  GonderimCevabiYaz(DM, DM.HstKabul, Kosul(), {HstKabulRef}, alan, {Hata});
}

QString ListeSql()
{
  // Adds columns and one condition to the shared list query. A null matches no WHEN and takes the
  // ELSE, so a missing MEDULA_PROV_TURU gives VAKA_TURU 1 and a missing MEDULA_TRIAJ gives TRIAJ
  // 0. COALESCE keeps one null address part from making the whole HASTA_ADRES null.
  return SnetListe::ListeSql(
      QStringLiteral(
          ",\n  HK.MSVS_SONUC_ID as HSTKABUL_MSVS_SONUC_ID, HK.FIZIK_MUAYENE, HK.TEDAVI, HK.MEDULA_TAKIP_NO,\n"
          "  CASE CAST(HK.MEDULA_PROV_TURU AS varchar(10)) WHEN '1' THEN '1' WHEN '2' THEN '4' WHEN '3' THEN '2'\n"
          "    WHEN '4' THEN '3' WHEN '5' THEN '5' WHEN '6' THEN '6' WHEN '8' THEN '2' ELSE '1' END as VAKA_TURU,\n"
          "  CASE CAST(HK.MEDULA_TRIAJ AS varchar(10)) WHEN 'Y' THEN '1' WHEN 'S' THEN '2' WHEN 'K' THEN '3' ELSE '0' END as TRIAJ,\n"
          "  K.CEPTEL as HASTA_CEPTEL,\n"
          "  COALESCE(K.EVADR1, '') || ' ' || COALESCE(K.EVADR2, '') || ' ' || COALESCE(K.SEHIR, '') as HASTA_ADRES"),
      QStringLiteral("  and COALESCE(AH.MSVS_TIP, H.MSVS_TIP, 0) = 7\n"));
}

}  // namespace ENabiz
