/*
 * Turns the admission's data into a provision request, sends it and returns only an answer whose
 * result code means success. HastaKabul runs the whole path: ProvizyonIstegi builds the request
 * once, the call is repeated on failure, and SonucKontrol tests the answer. Errors reach the
 * caller as EKorError.
 */
#include "EskiProvizyonIstek.h"

#include "KorError.h"
#include "MedulaSonuc.h"
#include "ProvizyonIslemleri1.h"
#include "SoapClient.h"

namespace EskiProvizyon {

namespace {
constexpr int kDeneme = 3;

bool TakipNoIle(const QString& tur)
{
  return tur == QLatin1String("2") || tur == QLatin1String("7") || tur == QLatin1String("8");
}
}  // namespace

std::unique_ptr<ProvizyonIslemleri1::ProvizyonGirisDVO> ProvizyonIstegi(const TProvizyonBilgisi& B)
{
  auto g = std::make_unique<ProvizyonIslemleri1::ProvizyonGirisDVO>();
  auto yd = std::make_unique<ProvizyonIslemleri1::YeniDoganBilgisiDVO>();
  yd->setCocukSira(0);
  yd->setDogumTarihi(QString());
  g->setYeniDoganBilgisi(std::move(yd));
  g->setSaglikTesisKodu(B.TesisKodu);
  const QString tc = B.TCKimlikNo.trimmed();
  g->setHastaTCKimlikNo(tc);
  // The patient is identified in one way only: the other two numbers are sent just when the
  // identity number is empty after trimming.
  g->setHastaSosyalGuvNo(tc.isEmpty() ? B.SosyalGuvenlikNo : QString());
  g->setHastaKarneNo(tc.isEmpty() ? B.KarneNo : QString());
  const QString tur = B.TakipTuru.trimmed().isEmpty() ? QStringLiteral("D") : B.TakipTuru.trimmed();
  g->setTakipTuru(tur);
  g->setSigortaliTuru(B.SigortaliTuru);
  // Follow-up number and kinship code exclude each other; the unused one is sent as empty text. An
  // empty kind has already become "D", so it takes the kinship branch.
  if (TakipNoIle(tur)) {
    g->setTakipNo(B.TakipNo);
    g->setYakinlikKodu(QString());
  } else {
    g->setTakipNo(QString());
    g->setYakinlikKodu(B.YakinlikKodu);
  }
  g->setDevredilenKurum(B.DevredilenKurum);
  g->setProvizyonTarihi(B.ProvizyonTarihi.toString(QStringLiteral("dd.MM.yyyy")));
  g->setProvizyonTipi(B.ProvizyonTipi);
  return g;
}

void SonucKontrol(const QString& SonucKodu, const QString& SonucMesaji)
{
  // An exact text comparison: "0" or "0000" with a blank raises here, though Medula::SonucBasarili
  // accepts both.
  if (SonucKodu != QLatin1String("0000"))
    throw EKorError(Medula::SonucHataMesaji(SonucKodu, SonucMesaji));
}

std::unique_ptr<ProvizyonIslemleri1::ProvizyonCevapDVO> HastaKabul(const TProvizyonBilgisi& B, const TBaglanti& Baglanti)
{
  const auto istek = ProvizyonIstegi(B);
  Soap::TSoapClient client;
  client.UserName = Baglanti.UserName;
  client.Password = Baglanti.Password;
  client.TimeoutMs = Baglanti.TimeoutMs;
  auto svc = ProvizyonIslemleri1::GetProvizyonIslemleri(false, Baglanti.Url, &client);
  std::unique_ptr<ProvizyonIslemleri1::ProvizyonCevapDVO> cevap;
  // Failures one and two are swallowed and the same request is sent again; the third is rethrown.
  // The result code is tested after the loop, so a refusal by the service is not repeated.
  for (int deneme = 1;; ++deneme) {
    try {
      cevap = svc->hastaKabul(*istek);
      break;
    } catch (const EKorError&) {
      if (deneme >= kDeneme)
        throw;
    }
  }
  if (!cevap)
    throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
  SonucKontrol(cevap->sonucKodu(), cevap->sonucMesaji());
  return cevap;
}

}  // namespace EskiProvizyon
