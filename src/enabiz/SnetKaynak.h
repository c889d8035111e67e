#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

class TDM;
class TKorDataSet;

// What a SağlıkNet2 request is written from: one row of the sending list and the
// examination's diagnoses, service lines, additional packages and their details, read
// through the data module with bound values in key order, so that a request is written the
// same on every run.
namespace SaglikNet {

// The columns of the sending list's row that the request reads.
struct TSnetSatir {
  int Ref = 0;
  int HstKabulRef = 0;
  QDateTime Trh;
  QString Saat;  // "hh:nn"
  QString HizmetKod;
  QString SnetProtokol;
  QString SnetMuayeneTuru;  // the line's value, else the admission's
  QDateTime HstKabulTrh;
  QDateTime KapatmaTrh;  // invalid while the admission is open
  QVariant MedulaTedaviTuru;
  QString Sikayet;
  QString Hikaye;
  QString HastaTcKimlik;
  QString HastaAdi;
  QString HastaSoyadi;
  QVariant HastaCinsiyet;  // 0 male, 1 female, may be empty
  QDateTime HastaDogTrh;
  QString HastaAnneTcKimlik;
  QString DoktorTcKimlik;
  QString KlinikAdi;
  QString BolumSnetKod;

  // From the list's row, by the column names of the sending list.
  static TSnetSatir Oku(const std::function<QVariant(const QString& Alan)>& Alan);
  // From the current row of the list's dataset; a column it lacks reads as empty.
  static TSnetSatir Oku(TKorDataSet& Liste);
  bool TedaviTuru3() const { return MedulaTedaviTuru.toInt() == 3; }
};

struct TTani {
  int Birincil = 0;  // 1: the main diagnosis
  QString Kod;       // ICD-10
  QString Ack;
};

struct THizmet {
  QString Kod;
  QString Ack;
};

constexpr int kMsvsMaddeSayisi = 30;

// The first detail row of a package line: item n is KODUn (NULL kept apart from an empty
// text) with ADIn, n = 1 .. 30.
struct TMsvsDetay {
  std::array<QVariant, kMsvsMaddeSayisi + 1> Kodu;
  std::array<QString, kMsvsMaddeSayisi + 1> Adi;
};

struct TEkPaket {
  int Ref = 0;
  int MsvsTip = 0;                  // the line's own type; 0 when empty
  std::optional<TMsvsDetay> Detay;  // none when the line has no detail row
};

struct TSnetKaynak {
  TSnetSatir Satir;
  QList<TTani> Tanilar;
  QList<THizmet> Hizmetler;
  QList<TEkPaket> Paketler;
};

// The examination window: a treatment-type-3 row covers its own day (unless it is the
// examination line "MSVS.MUAYENE" or "MSVS.007"), any other row the admission from its date
// to the day after its closing. An open admission has an empty window.
struct TPencere {
  QDateTime Bas;  // included
  QDateTime Son;  // excluded
  bool Bos() const { return !Bas.isValid() || !Son.isValid(); }
};
TPencere MuayenePenceresi(const TSnetSatir& Satir);

// The settings a request carries: the facility's SağlıkNet code (user name and custodian
// id), the SağlıkNet2 password, the firm's security code (sender id) and the centre's title
// (custodian name).
struct TSnetAyar {
  QString KurumKodu;  // SNet_Kurum_Kodu
  QString Sifre;      // SNet_Sifre
  QString FirmaKodu;  // SNet_FirmaGuvenlikKodu
  QString Unvan;      // UNVAN of TBL_PARAM
  static TSnetAyar CurrentParamdan();
};

// The values formed once per request from the row, as written ("yyyymmddhhnnss").
struct TSnetDegerler {
  QString BelgeZamani;     // TRH's date with the time of SAAT (12:00 when unreadable)
  QString KarsilasmaSonu;  // treatment type 3: TRH, else KAPATMA_TRH (1899-12-30 without one); SAAT + 15 minutes
  QString CinsiyetKod;     // "1" for 0, "2" for any other or no value
  QString CinsiyetAdi;     // "Erkek" / "Kadın"
};
TSnetDegerler DegerleriBul(const TSnetSatir& Satir);
QString ZamanMetni(const QDateTime& Zaman);  // "yyyymmddhhnnss"

// Reads the sources of the row; raises "Hiç hizmet kaydı bulunamadı!" when the examination
// window holds no service line.
TSnetKaynak KaynakHazirla(TDM& DM, const TSnetSatir& Satir);
QString HizmetYokMesaji();

}  // namespace SaglikNet
