/*
 * Builds the MEDULA provision request from an admission row and sends it. A caller fills a
 * TIstekBilgisi, with HarfleriOku for the three letters and by itself for the rest, passes it to
 * Istek, and hands the request to Cagir. Istek and HarfleriOku only read the admission; storing
 * the answer is left to the caller. Facility code, password and service address come from
 * CurrentParam at the time of the call.
 */
#include "ProvizyonIstek.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "MedulaSecurity.h"
#include "SoapClient.h"
#include "hastaKabulIslemleriWS.h"

namespace Provizyon {

namespace {
// Day first with leading zeros: 5 March 2024 is sent as "05.03.2024".
const QString kTarihBicimi = QStringLiteral("dd.MM.yyyy");
}

QString LogTuru() { return QStringLiteral("PROVIZYON_LOG"); }

QString Harf(const TProvizyonListesi& Liste, const QVariant& No)
{
  if (No.isNull())
    return {};
  bool sayi = false;
  // Stored numbers start at 1 and the list at 0, so 2 reads entry 1. The range check keeps 0, or 4
  // in a list of three, from reaching at().
  const int n = No.toInt(&sayi);
  if (!sayi || n < 1 || n > Liste.size())
    return {};
  return Liste.at(n - 1).Deger.toString();
}

void HarfleriOku(TKorDataSet& HstKabul, TIstekBilgisi& Bilgi)
{
  // Just these three members are overwritten, so the rest of Bilgi may be filled before or after,
  // but this must run before Istek.
  Bilgi.ProvizyonTipi = Harf(ProvizyonTipleri(), HstKabul.FieldByName(QStringLiteral("MEDULA_PROV_TURU")).Value());
  Bilgi.TakipTipi = Harf(TakipTipleri(), HstKabul.FieldByName(QStringLiteral("MEDULA_TAKIP_TURU")).Value());
  Bilgi.TedaviTuru = Harf(TedaviTurleri(), HstKabul.FieldByName(QStringLiteral("MEDULA_TEDAVI_TURU")).Value());
}

std::unique_ptr<hastaKabulIslemleriWS::provizyonGirisDVO> Istek(TKorDataSet& HstKabul, const TIstekBilgisi& b)
{
  auto H = [&HstKabul](const char* alan) { return HstKabul.FieldByName(QString::fromLatin1(alan)); };
  auto r = std::make_unique<hastaKabulIslemleriWS::provizyonGirisDVO>();
  r->setHastaTCKimlikNo(H("MEDULA_TCKIMLIK").AsString());
  r->setProvizyonTarihi(H("TRH").AsDate().toString(kTarihBicimi));
  r->setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
  r->setBransKodu(b.BransKodu);
  r->setProvizyonTipi(b.ProvizyonTipi);
  r->setTedaviTuru(b.TedaviTuru);
  r->setTedaviTipi(H("MEDULA_TEDAVI_TIPI").AsString());
  r->setTakipTipi(b.TakipTipi);
  r->setTakipNo(H("MEDULA_ESKI_TAKIPNO").AsString());
  r->setIstisnaiHal(H("MEDULA_ISTISNAI").AsString());
  if (b.BosAlanlarGonder)
    r->setYatisBitisTarihi(QString());
  // The newborn block exists in the request only when a birth date is stored; the request takes
  // ownership of it.
  if (!H("MEDULA_YENIDOGAN_DTRH").IsNull()) {
    auto y = std::make_unique<hastaKabulIslemleriWS::yeniDoganBilgisiDVO>();
    y->setDogumTarihi(H("MEDULA_YENIDOGAN_DTRH").AsDate().toString(kTarihBicimi));
    y->setCocukSira(H("MEDULA_YENIDOGAN_SIRA").AsInteger());
    r->setYeniDoganBilgisi(std::move(y));
  }
  if (b.BosAlanlarGonder)
    r->setDonorTCKimlikNo(QString());
  bool sayi = false;
  // The column holds text but the request wants a number: " 123 " gives 123, while an empty or
  // non-numeric text gives 0.
  const int sevkEden = H("MEDULA_YK_SEVK_TESIS").AsString().trimmed().toInt(&sayi);
  r->setYesilKartSevkEdenTesisKodu(sayi ? sevkEden : 0);
  r->setYesilKartSevkEdenTedaviTipi(0);
  if (b.BosAlanlarGonder)
    r->setYesilKartSevkEdenTakipTipi(QString());
  r->setYardimHakkiID(H("MEDULA_YARDIM_HAKKI_ID").IsNull() ? 0 : H("MEDULA_YARDIM_HAKKI_ID").AsInteger());
  r->setPlakaNo(H("MEDULA_PLAKA_NO").AsString());
  // The special institution takes neither its code nor the insured type.
  const bool spas = b.MedulaKod == QLatin1String("SPAS");
  r->setDevredilenKurum(spas ? QString() : b.MedulaKod);
  r->setSigortaliTuru(spas ? QString() : H("MEDULA_CALISMA_DURUMU").AsString());
  r->setYakinlikKodu(H("MEDULA_YAKINLIK").AsString());
  r->setHastaTelefon(b.Telefon);
  r->setHastaAdres(b.Adres);
  if (!H("MEDULA_ADLI_VAKA_TRH").IsNull())
    r->setVakaTarihi(H("MEDULA_ADLI_VAKA_TRH").AsDate().toString(kTarihBicimi));
  r->setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
  return r;
}

std::unique_ptr<hastaKabulIslemleriWS::provizyonCevapDVO> Cagir(Soap::TSoapClient& Client, bool KDS,
                                                                const hastaKabulIslemleriWS::provizyonGirisDVO& Giris,
                                                                int Deneme)
{
  const int tesis = CurrentParam.M3_Tesis_Kodu;
  auto svc = hastaKabulIslemleriWS::GetHastaKabulIslemleri(false, CurrentParam.M3_HastaKabulIslemleriWS, &Client);
  Client.UserName = QString::number(tesis);
  Client.Password = CurrentParam.M3_Password;
  std::unique_ptr<hastaKabulIslemleriWS::provizyonCevapDVO> cevap;
  // With Deneme 3 the first two failures are swallowed and the third is rethrown. The limit is
  // tested after the call, so 0 or less still makes one call. The security header is added anew
  // before every attempt.
  for (int deneme = 1;; ++deneme) {
    try {
      AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
      cevap = KDS ? svc->hastaKabulKimlikDogrulama(Giris) : svc->hastaKabul(Giris);
      break;
    } catch (const std::exception&) {
      if (deneme >= Deneme)
        throw;
    }
  }
  // A call that returns without an answer is not repeated, since this check stands after the loop.
  if (!cevap)
    throw EKorError(QStringLiteral("MEDULA'dan provizyon cevabı alınamadı."));
  return cevap;
}

}  // namespace Provizyon
