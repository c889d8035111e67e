/*
 * Turns an admission's list row and its detail lines into the request object of the procedure
 * service, and turns the service's fault back into texts for the log and the row.
 * GirisimselListeOlustur drives the building: it sorts the lines by class, has Satir or Ameliyat
 * make each entry, and adds the patient block from Hasta. Values pass through small converters
 * that replace unreadable input with a default instead of failing. On the way back,
 * GirisimselHatasi unpacks a fault into a THata, from which HataLogSatirlari and HataMesaji make
 * their texts. Nothing is kept between calls.
 */
#include "GirisimselListe.h"

#include "Hl7Sarmal.h"
#include "SnetMuayene.h"
#include "SoapXml.h"
#include "WSGirisimselIslem.h"

#include <QDateTime>
#include <QTime>

namespace Girisimsel {

using namespace WSGirisimselIslem;

namespace {

// The insurer codes of the service by the admission's social-security key.
constexpr std::pair<int, int> kSigortaKurumlari[] = {{1, 32}, {2, 31}, {3, 33}, {21, 97}};
constexpr int kDigerSigortaKurumu = 98;

QString Metin(const QVariantMap& m, const char* ad) { return m.value(QLatin1String(ad)).toString(); }
// A missing, null or non-numeric column gives 0, so in the switches below it takes the path of a
// real 0: an absent KIMLIK_TIP is handled as a citizen.
int Tam(const QVariantMap& m, const char* ad) { return m.value(QLatin1String(ad)).toInt(); }

// The members every line class shares.
template <class T>
std::unique_ptr<T> Satir(const QVariantMap& d, const QString& kod)
{
  auto s = std::make_unique<T>();
  s->setEvdehizmetmi(Tam(d, "SNET_EVDE"));
  // Read through Sayi because an eleven-digit identity number does not fit the int that Tam
  // returns.
  s->setHekimKimlikNumarasi(Sayi(d.value(QStringLiteral("DOKTOR_TC_KIMLIK"))));
  s->setIslemkodu(kod);
  s->setIslempuani(Metin(d, "SNET_PUAN"));
  s->setIslemtarihsaat(TarihSaat(d.value(QStringLiteral("TRH")).toDateTime(), Metin(d, "SAAT")));
  s->setMesaibilgisi(Tam(d, "SNET_MESAI"));
  s->setReferansno(ReferansNo(Tam(d, "REF")));
  return s;
}

// Starts from the shared members Satir fills, then hands over two nested objects that only an
// operation carries, the incision and the clinic.
std::unique_ptr<ameliyatlar> Ameliyat(const QVariantMap& d, const QString& kod)
{
  auto s = Satir<ameliyatlar>(d, kod);
  auto kesi = std::make_unique<kesibilgisi>();
  kesi->setKesidetay(Tam(d, "SNET_KESI_DETAY"));
  kesi->setKesiorani(Tam(d, "SNET_KESI_ORANI"));
  kesi->setReferansno(Tam(d, "SNET_AML_SEANS_REF"));
  s->setKesibilgisidetay(std::move(kesi));
  auto klinik = std::make_unique<klinikbilgisi>();
  klinik->setKlinikdetay(Tam(d, "SNET_AML_KLINIK_DET"));
  s->setKlinikbilgisidetay(std::move(klinik));
  s->setSeansreferansno(ReferansNo(Tam(d, "REF")));
  return s;
}

QString DogumTarihi(const QVariantMap& s)
{
  const QDateTime d = s.value(QStringLiteral("DOGTRH")).toDateTime();
  // Without this test an invalid date would go out as "00/00/0000", since Qt gives 0 for its day,
  // month and year.
  return d.isValid() ? Tarih(d.date()) : QString();
}

std::unique_ptr<hastaBilgisiDetay> Hasta(const QVariantMap& s)
{
  auto h = std::make_unique<hastaBilgisiDetay>();
  // The patient table keeps 0 for male and 1 for female; the service's coding is taken as
  // that value less one.
  const int cinsiyet = Tam(s, "CINSIYET") - 1;
  // At most one kind of identity block is set; a type outside 0 to 4 leaves the patient details
  // with none.
  switch (Tam(s, "KIMLIK_TIP")) {
  case 0:
  case 1: {
    auto v = std::make_unique<vatandas>();
    v->setSigortakurumu(SigortaKurumu(Tam(s, "SOS_GUV_REF")));
    v->setSigortaturu(Tam(s, "MEDULA_CALISMA_DURUMU"));
    v->setVatandaskimliknumarasi(Metin(s, "HASTA_TCKIMLIK"));
    h->setVatandasdetay(std::move(v));
    break;
  }
  case 2: {
    auto y = std::make_unique<yabanci>();
    y->setAd(Metin(s, "ADI"));
    y->setCinsiyet(cinsiyet);
    y->setDogumtarihi(DogumTarihi(s));
    y->setPasaportnumarasi(Metin(s, "HASTA_TCKIMLIK"));
    y->setSoyad(Metin(s, "SOYADI"));
    y->setUyruk(Metin(s, "UYRUK"));
    h->setYabancidetay(std::move(y));
    break;
  }
  case 3: {
    // A newborn is reported through the mother's identity number and insurance.
    auto y = std::make_unique<yenidogan>();
    y->setAnnekimliknumarasi(Sayi(s.value(QStringLiteral("HASTA_TCKIMLIK"))));
    // Taken from the row as a ready service code, not mapped from the social-security key as for a
    // citizen.
    y->setAnnesigortakurumu(int(Sayi(s.value(QStringLiteral("SGUVENCE_SNET_KOD")))));
    y->setAnnesigortaturu(Tam(s, "MEDULA_CALISMA_DURUMU"));
    h->setYenidogandetay(std::move(y));
    break;
  }
  case 4: {
    auto v = std::make_unique<vatansiz>();
    v->setAd(Metin(s, "ADI"));
    v->setCinsiyet(cinsiyet);
    v->setDogumtarihi(DogumTarihi(s));
    v->setSoyad(Metin(s, "SOYADI"));
    h->setVatansizdetay(std::move(v));
    break;
  }
  default:
    break;
  }
  return h;
}

}  // namespace

QString IslemKodu(const QString& HizmetKod)
{
  // The same rule as the SağlıkNet2 documents write their service codes by.
  return Hl7::HizmetKodu(HizmetKod);
}

int SigortaKurumu(int SosGuvRef)
{
  for (const auto& [ref, kod] : kSigortaKurumlari)
    if (ref == SosGuvRef)
      return kod;
  return kDigerSigortaKurumu;
}

QString ReferansNo(int Ref)
{
  // Key 12345 gives "H0000012345". An int has at most ten digits, so a non-negative key always
  // yields eleven characters.
  return QLatin1Char('H') + QStringLiteral("%1").arg(Ref, 10, 10, QLatin1Char('0'));
}

QString Tarih(const QDate& Gun)
{
  // Written by hand: the locale's date separator never enters.
  return QStringLiteral("%1/%2/%3")
      .arg(Gun.day(), 2, 10, QLatin1Char('0'))
      .arg(Gun.month(), 2, 10, QLatin1Char('0'))
      .arg(Gun.year(), 4, 10, QLatin1Char('0'));
}

QString TarihSaat(const QDateTime& Trh, const QString& Saat)
{
  // The time comes from Saat alone and any time inside Trh is ignored: "9:05" gives "09:05:00".
  // "9:05:30" fails this format, which must match the whole text, and is read by the second.
  QTime t = QTime::fromString(Saat.trimmed(), QStringLiteral("H:mm"));
  if (!t.isValid())
    t = QTime::fromString(Saat.trimmed(), QStringLiteral("H:mm:ss"));
  if (!t.isValid())
    t = QTime(0, 0);
  return Tarih(Trh.date()) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

qint64 Sayi(const QVariant& Deger)
{
  bool ok = false;
  // The whole text must be an integer: "12.5" and an empty value both give 0, so callers cannot
  // tell an unreadable value from a true 0.
  const qint64 n = Deger.toString().trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

// Defined here because the header only forward-declares the list class, and unique_ptr needs the
// complete type to delete it.
TIstek::TIstek() = default;
TIstek::TIstek(TIstek&&) noexcept = default;
TIstek& TIstek::operator=(TIstek&&) noexcept = default;
TIstek::~TIstek() = default;

// Bekle runs inside the loop over Detaylar, which is held by reference, so whatever it triggers
// must not change or free that list.
TIstek GirisimselListeOlustur(const QVariantMap& Satir_, const QList<QVariantMap>& Detaylar, const QString& AnaTani,
                              const QString& KurumKodu, const std::function<void()>& Bekle)
{
  TIstek r;
  r.Liste = std::make_unique<girisimselIslemlerListesi>();
  girisimselIslemlerListesi& l = *r.Liste;
  for (const QVariantMap& d : Detaylar) {
    if (Bekle)
      Bekle();
    const QString kod = IslemKodu(Metin(d, "HIZMET_KOD"));
    const int ref = Tam(d, "REF");
    // The MSVS information packages travel with the SağlıkNet2 document: marked, not sent.
    if (kod.startsWith(QLatin1String("MSVS"))) {
      // This test comes before the one for status 9, so an MSVS line has its key listed whatever
      // its status.
      r.Anahtarlar << ref;
      continue;
    }
    // A line with status 9 enters neither the request nor the key list.
    if (Tam(d, "SNET_DURUM") == 9)
      continue;
    r.Anahtarlar << ref;
    // The class decides both the type Satir builds and the list that takes ownership of it.
    switch (Tam(d, "SNET_SINIF")) {
    case 1:
      l.addMuayenedetayi(Satir<muayene>(d, kod));
      break;
    case 2:
      l.addGirisimselislemdetay(Satir<girisimselislemler>(d, kod));
      break;
    case 3:
      l.addDisislemleridetay(Satir<disislemleri>(d, kod));
      break;
    case 4:
      l.addTetkikdetayi(Satir<tetkikler>(d, kod));
      break;
    case 5:
      l.addHizmetlerdetay(Satir<hizmetler>(d, kod));
      break;
    case 6:
      l.addAmeliyatdetay(Ameliyat(d, kod));
      break;
    default:
      break;
    }
  }
  l.setAnaTani(AnaTani);
  l.setHastabilgileri(Hasta(Satir_));
  l.setIslemtarihi(Tarih(Satir_.value(QStringLiteral("TRH")).toDateTime().date()));
  l.setKlinikkodu(Sayi(Satir_.value(QStringLiteral("KLINIK_SNET_KOD"))));
  l.setKurumkodu(Sayi(KurumKodu));
  l.setProtokolNo(Metin(Satir_, "SNET_PROTOKOL"));
  return r;
}

THata GirisimselHatasi(const Soap::ESoapFault& Fault)
{
  THata h;
  const Soap::TRemotable* r = Fault.DetailRecord();
  if (!r)
    return h;
  auto oku = [&h](const auto& e) {
    h.Var = true;
    h.Kodu = e.genelHataKodu();
    h.Kapsami = e.genelHataKapsami();
    h.Aciklamasi = e.genelHataAciklamasi();
    h.Mesaj = e.message_();
  };
  // The cast relies on this exact class match, so a detail record of any other class, even a
  // derived one, leaves Var false. The two exception types are read by one generic lambda, which
  // needs the same accessor names in both.
  if (&r->SoapClass() == &GirisimselException::StaticClass())
    oku(*static_cast<const GirisimselException*>(r));
  else if (&r->SoapClass() == &GirisimselException2::StaticClass())
    oku(*static_cast<const GirisimselException2*>(r));
  return h;
}

QStringList HataLogSatirlari(const THata& h)
{
  auto t = [](const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); };
  return {QStringLiteral("GİRİŞİMSEL İŞLEM HATA:"), QStringLiteral("    errorCode   : ") + t(h.Kodu),
          QStringLiteral("    errorField  : ") + t(h.Kapsami), QStringLiteral("    errorMessage: ") + t(h.Aciklamasi)};
}

QString HataMesaji(const THata& h)
{
  // The three texts go in with a single arg call, so a "%1" inside the service's own message is
  // not taken as a placeholder.
  return QStringLiteral("(%1) (%2) (%3) ").arg(h.Kodu, h.Kapsami, h.Aciklamasi);
}

QString MesajKes(const QString& Mesaj)
{
  return Mesaj.left(kMesajUzunlugu);
}

}  // namespace Girisimsel
