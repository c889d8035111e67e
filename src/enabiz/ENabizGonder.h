#pragma once
#include <QString>
#include <functional>

class TDM;

// One e-Nabız SYS message on the wire and its booking on the admission and the service line.
namespace ENabiz {

struct TBaglanti {
  QString Url;        // SNet_ENabiz; empty: the built-in HTTPS address
  QString Kullanici;  // SNet_Kullanici
  QString Sifre;      // SNet_Sifre
};

// The parsed answer: "S0000" is acceptance.
struct TCevap {
  QString sonucKodu;
  QString sonucMesaji;
  QString SYSTakipNo;
  bool Kabul() const { return sonucKodu == QLatin1String("S0000"); }
  // What is stored and logged: the message followed by the code in brackets.
  QString Metin() const { return sonucMesaji + QStringLiteral(" (") + sonucKodu + QLatin1Char(')'); }
};

// Sends the text with the WS-Security header of the connection and reads the answer; Log
// receives the request (password masked) and the answer in readable form. With Test
// nothing is sent and the answer is empty. A failed call raises EKorError.
TCevap SysGonder(const QString& Mesaj, const TBaglanti& Baglanti, bool Test,
                 const std::function<void(const QString&)>& Log);

// Books an answer: an accepted 101 on the admission, an accepted 103 on the service line
// (state 2, tracking number, answer text); a refusal only the answer text on both rows.
// Texts are cut to the columns, so that a long answer never fails the write.
void SonucYaz(TDM& DM, int MesajKodu, int HstKabulRef, int AlinanHizmetRef, const TCevap& Cevap);
// A failed call: its message as the answer text of both rows.
void HataYaz(TDM& DM, int HstKabulRef, int AlinanHizmetRef, const QString& Hata);

// The sending list: the examination lines (type 7, the line's own type before the
// definition's) whose package state is "Ana Muayene" between :TARIH1 (included) and :TARIH2
// (excluded), by date and key. Its MSVS_TIP column takes the definition's type first: a line
// whose definition names another type is listed but not sent.
QString ListeSql();

}  // namespace ENabiz
