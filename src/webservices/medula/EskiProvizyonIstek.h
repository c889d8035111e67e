#pragma once
#include <QDate>
#include <QString>
#include <memory>

namespace ProvizyonIslemleri1 {
class ProvizyonGirisDVO;
class ProvizyonCevapDVO;
}

// The provision of the older visit record from the older MEDULA provision service: the
// request as the screen fills it, the call with its retries and the answer's text test.
namespace EskiProvizyon {

// What the screen takes from the admission and its settings.
struct TProvizyonBilgisi {
  int TesisKodu = 0;   // Medula_Tesis_Kodu
  QString TCKimlikNo;  // when given, the social-security and card numbers go empty
  QString SosyalGuvenlikNo;
  QString KarneNo;
  QString TakipTuru;        // the follow-up kind; "D" when empty
  QString SigortaliTuru;    // the working status
  QString TakipNo;          // sent for the follow-up kinds 2, 7 and 8
  QString YakinlikKodu;     // sent for the other kinds
  QString DevredilenKurum;  // the social-security kind's MEDULA code
  QDate ProvizyonTarihi;    // the admission date
  QString ProvizyonTipi;    // the letter of the provision type
};

std::unique_ptr<ProvizyonIslemleri1::ProvizyonGirisDVO> ProvizyonIstegi(const TProvizyonBilgisi& B);

// Success is the text "0000"; anything else raises "MEDULA: (" code ") " message.
void SonucKontrol(const QString& SonucKodu, const QString& SonucMesaji);

struct TBaglanti {
  QString Url;       // Medula2_Servis1; empty: the older host's default address
  QString UserName;  // Medula_UserName
  QString Password;  // Medula_Password
  int TimeoutMs = 60000;
};

// hastaKabul with HTTP basic credentials and no WS-Security header; a failed call is tried
// again, three attempts in all. Gives the answer after the text test.
std::unique_ptr<ProvizyonIslemleri1::ProvizyonCevapDVO> HastaKabul(const TProvizyonBilgisi& B, const TBaglanti& Baglanti);

}  // namespace EskiProvizyon
