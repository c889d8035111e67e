#pragma once
#include "ReceteDurumu.h"
#include "ReceteImza.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TDM;
class TKorDM;
class TKorDataSet;
class TKorQuery;

namespace OptikSaglikTesisiReceteIslemleriWS {
class receteTesisDVO;
}
namespace saglikTesisiReceteIslemleriWS {
class ereceteDVO;
}
namespace WSERecete {
class Recete2;
}

// The prescription list's work apart from its screen: its query, the detail sets a sending
// and the print read, the checks of what is sent, and the state writes after MEDULA or
// SağlıkNet took a prescription.
namespace ReceteListeIslem {

// The prescription type of an optical prescription.
constexpr int OptikTur = 9;

// The list: the prescriptions with their patient, admission and doctor columns.
QString ListeSql();

// A 64-bit number of a row: a drug's barcode must be one; raises naming the drug.
qint64 Barkod(const QString& Kod, const QString& IlacAdi);
// The SağlıkNet code of a prescription type (RECETE_TURU); 0 when the type has none.
int SnetReceteTuru(int Tur);
// A key written in ten digits, as SağlıkNet takes a row's reference.
QString OnHane(int Ref);
// The facility's SağlıkNet institution code as stored (SNET_KURUM_KODU), and read as the
// number sent: raises when it is none or does not fit.
QVariant SnetKurumu(TKorDM& dm);
int SnetKurumKodu(const QVariant& Kurum);

// The detail sets of one prescription: prescription notes, diagnoses, drugs (with their
// kind and active ingredient), drug notes, the glasses row and the facility's name and
// address (none of its credentials).
struct TDetay {
  TKorQuery& Tanilar;
  TKorQuery& Ilaclar;
  TKorQuery& ReceteAciklama;
  TKorQuery& IlacAciklama;
  TKorQuery& Optik;
  TKorQuery& Kurum;
};
void DetayAc(const TDetay& d, int ReceteRef);
void DetayKapat(const TDetay& d);

// A column of the prescription as stored now, trimmed (another desk may have sent it since
// the list was read).
QString SaklananDeger(TKorDM& dm, const char* Alan, int ReceteRef);

// The prescription's states are the domain's.
using ReceteDurumu::DurumYaz;
using ReceteDurumu::SatirDurumlariniVer;
using ReceteDurumu::SatirlarGonderildi;
using ReceteDurumu::SnetKabulYaz;
// Writes in one transaction what an outside service accepted already: a failure is raised
// with the message Mesaj makes of it (what the service holds), nothing written.
void KabulSonrasiYaz(TDM& dm, const std::function<QString(const QString&)>& Mesaj, const std::function<void(TDM&)>& Yaz);

// What is sent, from the list's row (Satir) and the detail sets opened on it:
// The e-prescription of a registration, written by the doctor (tesis: the facility's code).
std::unique_ptr<saglikTesisiReceteIslemleriWS::ereceteDVO> EreceteDVO(TKorDataSet& Satir, const TDetay& Detay, int tesis,
                                                                      qint64 doktor);
// The optical prescription's two pairs of glasses from its glasses row (none when Optik is
// empty): a pair without a kind sends nothing else.
void OptikCiftleri(OptikSaglikTesisiReceteIslemleriWS::receteTesisDVO& r, TKorDataSet& Optik);
// The optical registration: the prescription, its diagnoses (the first names the finding) and
// its glasses; no lens, keratoconus or telescopic glasses.
void OptikIstegi(OptikSaglikTesisiReceteIslemleriWS::receteTesisDVO& r, TKorDataSet& Satir, const TDetay& Detay, int tesis,
                 const QString& tc);
// The SağlıkNet prescription: its drugs and diagnoses under ten-digit references.
void SnetRecetesi(WSERecete::Recete2& r, TKorDataSet& Satir, const TDetay& Detay, const QString& tc, int kurumKodu,
                  int turKodu);
// The document a signed registration signs.
ReceteImza::TRecete ImzaBelgesi(TKorDataSet& Satir, const TDetay& Detay, int tesis);
// The rows still to be sent afterwards (state 1) of the diagnoses (Tani) or the notes: their
// keys, and the diagnoses' codes or the notes.
struct TBekleyenler {
  QStringList Kodlar, Anahtarlar;
  QList<ReceteImza::TNot> Notlar;
};
TBekleyenler Bekleyenler(TKorDataSet& q, bool Tani);

}  // namespace ReceteListeIslem
