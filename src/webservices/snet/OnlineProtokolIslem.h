#pragma once
#include <QString>
#include <memory>
#include <vector>

class QDate;
class QDateTime;
class TKorDataSet;
namespace onlineProtokolWS {
class protokolNoListObjesi;
}

// The national protocol numbers of the e-health online-protocol service: given for an
// admission, deleted, listed. Each call has its own client component (no user agent, no
// HTTP basic credentials, no WS-Security header) logged under "SNET_OLP"; every failure is
// raised to the caller as EKorError.
namespace OnlineProtokol {

// What the caller takes from its settings.
struct TAyarlar {
  QString Url;         // SNet_OP_Service_Url; empty: the built-in address
  QString Kullanici;   // SNet_Kullanici
  QString Sifre;       // SNet_Sifre
  QString ErisimKodu;  // SNet_FirmaGuvenlikKodu
  QString KurumKodu;   // SNet_Kurum_Kodu
};

// The admission dataset carries SNET_MUAYENE_TURU, SNET_VS_KODU, HASTA_TCKIMLIK, TRH, SAAT,
// SNET_BAGLI_PROTOKOL, BOLUM_SNET_KOD, REF and DOKTOR_TCKIMLIK; gives the new number.
QString ProvizyonOnlineProtokolUret(TKorDataSet& AHstKabul, const TAyarlar& Ayarlar);
// Deletes the number; code 5 (already deleted) counts as done.
void ProvizyonOnlineProtokolSil(const QString& ProtokolNo, int SilmeNedeni, const TAyarlar& Ayarlar);
// The numbers given to the centre on the day for the record id.
std::vector<std::unique_ptr<onlineProtokolWS::protokolNoListObjesi>>
ProvizyonOnlineProtokolList(const QString& Otomasyon_Kayit_id, const QDate& Tarih, const TAyarlar& Ayarlar);

// The mapping rules, each on its own.
int ProtokolTipi(const QString& MuayeneTuru);                    // first letter: E 2, B 3, F 4, else 1
int PaketId(int VsKodu);                                         // 1 3, 19 7, 20 4, 21 5, 23 1, else 0
QString IslemTarihi(const QDateTime& Trh, const QString& Saat);  // "dd.MM.yyyy hh:mm"; 12:00 for a bad time

}  // namespace OnlineProtokol
