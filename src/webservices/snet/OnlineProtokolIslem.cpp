/*
 * Sends the three requests of the online-protocol service (give, delete, list) and turns each
 * answer into a number, a plain return or a list of records. Each request takes the same path:
 * credentials from the given settings, a fresh logged client, the service proxy, the call, then a
 * check for a null answer and one of the answer code before a result is returned. The mapping
 * functions feed ProvizyonOnlineProtokolUret alone and touch nothing but their arguments. No state
 * passes from one call to the next.
 */
#include "OnlineProtokolIslem.h"
#include "KorBekleme.h"

#include "KorDataSet.h"
#include "KorError.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "onlineProtokolWS.h"

#include <QApplication>
#include <QDateTime>

namespace OnlineProtokol {

namespace {

const QString kLogTuru = QStringLiteral("SNET_OLP");

// The component of one call: the service's address, no product text, logged.
std::unique_ptr<Soap::TSoapClient> Istemci()
{
  auto c = std::make_unique<Soap::TSoapClient>();
  c->UserAgent.clear();
  Soap::AttachSoapLog(*c, kLogTuru, Soap::TSoapLogStyle::OnlineProtocol());
  return c;
}

// The centre's code is not part of the credentials: the give request carries it in the protocol
// record and the list request as an argument of its own.
std::unique_ptr<onlineProtokolWS::kullanici> Kullanici(const TAyarlar& a)
{
  auto k = std::make_unique<onlineProtokolWS::kullanici>();
  k->setKullaniciAdi(a.Kullanici);
  k->setKullaniciSifre(a.Sifre);
  k->setErisimKodu(a.ErisimKodu);
  return k;
}

// Every error item followed by CR LF; a refusal without items names its code and text.
QString Hatalar(const onlineProtokolWS::cevap& c)
{
  QString s;
  for (const QString& h : c.hatalar())
    s += h + QStringLiteral("\r\n");
  // Each item adds at least its CR LF, so s is empty just when there are no items; a single empty
  // item already suppresses the fallback. Without items, code 7 with text "X" gives "(7) X", with
  // no line end.
  if (s.isEmpty())
    s = QStringLiteral("(") + QString::number(c.cevapKodu()) + QStringLiteral(") ") + c.cevapAciklama();
  return s;
}

}  // namespace

int ProtokolTipi(const QString& MuayeneTuru)
{
  // at(0) needs a non-empty text, so an empty one is replaced by a null character, which matches
  // no letter and ends at 1. The comparison minds case: "e" gives 1 too.
  const QChar c = MuayeneTuru.isEmpty() ? QChar() : MuayeneTuru.at(0);
  if (c == u'E')
    return 2;
  if (c == u'B')
    return 3;
  if (c == u'F')
    return 4;
  return 1;
}

int PaketId(int VsKodu)
{
  switch (VsKodu) {
  case 1: return 3;
  case 19: return 7;
  case 20: return 4;
  case 21: return 5;
  case 23: return 1;
  // An unlisted code is not refused: 22, for instance, is sent as package 0.
  default: return 0;
  }
}

QString IslemTarihi(const QDateTime& Trh, const QString& Saat)
{
  // One or two digits are accepted for each part, so "9:5" and " 09:05 " both read as 09:05, while
  // "", "25:00" and a text with seconds fail and fall back to noon.
  QTime t = QTime::fromString(Saat.trimmed(), QStringLiteral("h:m"));
  if (!t.isValid())
    t = QTime(12, 0);
  // Only the day of Trh counts; its own time of day is dropped. An invalid date gives an empty
  // text.
  return QDateTime(Trh.date(), t).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

QString ProvizyonOnlineProtokolUret(TKorDataSet& AHstKabul, const TAyarlar& Ayarlar)
{
  auto F = [&AHstKabul](const char* alan) { return AHstKabul.FieldByName(QLatin1String(alan)); };
  bool sayi = false;
  // toInt gives 0 for "0" and for a bad text alike, so the flag is what tells them apart. An empty
  // code or "12a" raises here, before a client exists or a request is sent.
  const int klinik = F("BOLUM_SNET_KOD").AsString().trimmed().toInt(&sayi);
  if (!sayi)
    throw EKorError(QStringLiteral("BOLUM_SNET_KOD (bölümün SağlıkNet kodu) tam sayı olmalıdır: \"%1\"")
                        .arg(F("BOLUM_SNET_KOD").AsString()));
  onlineProtokolWS::protokol p;
  p.setVatandasTCK(F("HASTA_TCKIMLIK").AsString());
  p.setIslemTarihi(IslemTarihi(F("TRH").AsDateTime(), F("SAAT").AsString()));
  p.setKurumKodu(Ayarlar.KurumKodu);
  p.setMHRS(QStringLiteral("0"));
  p.setUSVSPaketId(PaketId(F("SNET_VS_KODU").AsInteger()));
  p.setBagliProtokolNo(F("SNET_BAGLI_PROTOKOL").AsString());
  p.setKlinikKodu(klinik);
  p.setProtokolTipi(ProtokolTipi(F("SNET_MUAYENE_TURU").AsString()));
  // Padded with zeros to ten digits: REF 1234 goes out as "0000001234".
  // ProvizyonOnlineProtokolList does no such padding and sends its record id as the caller gives
  // it.
  p.setOtomasyonKayitId(QStringLiteral("%1").arg(F("REF").AsInteger(), 10, 10, QLatin1Char('0')));
  p.setHekimTCK(F("DOKTOR_TCKIMLIK").AsString());
  p.setHastaTipi(1);
  auto k = Kullanici(Ayarlar);
  TKorBeklemeImleci imlec;
  // The proxy is given a bare pointer to the client, so client is declared before svc: locals are
  // destroyed in reverse order and the proxy goes first.
  auto client = Istemci();
  auto svc = onlineProtokolWS::GetOnlineProtokolSoap(false, Ayarlar.Url, client.get());
  auto c = svc->protokolVer(*k, p);
  if (!c)
    throw EKorError(QStringLiteral("Online protokol servisinden cevap alınamadı."));
  // Any code but 0 raises, so a number is returned for an accepted request alone.
  if (c->cevapKodu() != 0)
    throw EKorError(Hatalar(*c));
  return c->protokolNo();
}

void ProvizyonOnlineProtokolSil(const QString& ProtokolNo, int SilmeNedeni, const TAyarlar& Ayarlar)
{
  auto k = Kullanici(Ayarlar);
  TKorBeklemeImleci imlec;
  auto client = Istemci();
  auto svc = onlineProtokolWS::GetOnlineProtokolSoap(false, Ayarlar.Url, client.get());
  auto c = svc->protokolSil(ProtokolNo, SilmeNedeni, *k);
  if (!c)
    throw EKorError(QStringLiteral("Online protokol servisinden cevap alınamadı."));
  // Codes 0 and 5 both return normally and the caller cannot tell them apart; in
  // ProvizyonOnlineProtokolUret a 5 raises.
  if (c->cevapKodu() != 0 && c->cevapKodu() != 5)
    throw EKorError(Hatalar(*c));
}

std::vector<std::unique_ptr<onlineProtokolWS::protokolNoListObjesi>>
ProvizyonOnlineProtokolList(const QString& Otomasyon_Kayit_id, const QDate& Tarih, const TAyarlar& Ayarlar)
{
  auto k = Kullanici(Ayarlar);
  TKorBeklemeImleci imlec;
  auto client = Istemci();
  auto svc = onlineProtokolWS::GetOnlineProtokolSoap(false, Ayarlar.Url, client.get());
  auto c = svc->protokolListesi(*k, Ayarlar.KurumKodu, Tarih.toString(QStringLiteral("dd.MM.yyyy")), Otomasyon_Kayit_id);
  if (!c)
    throw EKorError(QStringLiteral("Online protokol servisinden cevap alınamadı."));
  const onlineProtokolWS::cevap* cvp = c->cvp();
  // An answer without a result part counts as code 0. A non-zero kod therefore proves that cvp is
  // not null, which the block below relies on.
  const int kod = cvp ? cvp->cevapKodu() : 0;
  if (kod != 0) {
    // Unlike Hatalar, the code and text always come first and the items follow, each on its own
    // line.
    QString s = QStringLiteral("(") + QString::number(kod) + QStringLiteral(") ") + cvp->cevapAciklama() +
                QStringLiteral("\r\n");
    for (const QString& h : cvp->hatalar())
      s += h + QStringLiteral("\r\n");
    throw EKorError(s);
  }
  std::vector<std::unique_ptr<onlineProtokolWS::protokolNoListObjesi>> liste;
  for (int i = 0; i < c->protokolListesiObjesiCount(); ++i) {
    const auto* o = c->protokolListesiObjesi(i);
    // The records are copied because o merely points into the answer, which ends with this
    // function. A null entry still yields a blank record, so count and positions match the answer.
    auto n = std::make_unique<onlineProtokolWS::protokolNoListObjesi>();
    if (o) {
      n->setProtokolNumarasi(o->protokolNumarasi());
      n->setProtokolTipi(o->protokolTipi());
      n->setUSVSPaketID(o->USVSPaketID());
      n->setIslemTarihi(o->islemTarihi());
      n->setMHRS(o->MHRS());
      n->setKayitTarihi(o->kayitTarihi());
      n->setOtomasyonKayitID(o->otomasyonKayitID());
    }
    liste.push_back(std::move(n));
  }
  return liste;
}

}  // namespace OnlineProtokol
