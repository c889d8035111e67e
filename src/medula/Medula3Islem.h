#pragma once
#include <QList>
#include <QString>
#include <functional>

class TDM;
namespace hastaKabulIslemleriWS {
class takipDVO;
}
namespace hizmetKayitIslemleriWS {
class taniBilgisiDVO;
}

// The work of the MEDULA 3 operations screen that needs no window: reading a follow-up into
// the patient file and the admission, a deleted follow-up's admission set back, the states
// picked for service rows, and the rows an answer names by their sequence number. The states
// go through the MEDULA steps of the domain; what is told goes through the log.
namespace Medula3Islem {

struct TGunluk {
  std::function<void(const QString&)> Yaz;    // a line of the log
  std::function<void(const QString&)> Uyari;  // a warning for the user
};

// The one service row of the follow-up that carries the sequence number; 0 when the number or
// the follow-up is empty or not exactly one row carries it.
int TekSiraSatiri(TDM& Dm, const QString& TakipNo, const QString& IslemSiraNo);
// That row gets MEDULA's amount (and state 7 when invoiced); false when there is none.
bool IslemSatiriGuncelle(TDM& Dm, const QString& TakipNo, const QString& IslemSiraNo, double Tutar, bool Faturalandi);
// A service read back (Durum 5 sent, 7 invoiced): the row holding the sequence number, else the
// row its reference names; logged when there is neither.
void HizmetSatiriGuncelle(TDM& Dm, const QString& TakipNo, const QString& RefNo, const QString& IslemSiraNo, int Durum,
                          const TGunluk& Log);
// A diagnosis read back (Durum 5 sent, 7 invoiced) onto the row its reference names, with its
// kind, primary mark, code (kept when this system has no such code) and special state;
// logged when there is no such row or the update fails.
void TaniSatiriGuncelle(TDM& Dm, const hizmetKayitIslemleriWS::taniBilgisiDVO& Tani, int Durum, const TGunluk& Log);
// The follow-up deleted at MEDULA: its first admission loses its provision numbers and its
// rows from "Hatalı" on go back to "Gönderilmemiş"; false when no admission holds it.
bool TakipSilindi(TDM& Dm, const QString& TakipNo);
// The state picked for the service rows, in one nested level.
void DurumGuncelle(TDM& Dm, const QList<int>& Refler, int Durum);
// The follow-up read from MEDULA into the patient (found by identity number, or new) and the
// admission (found by follow-up number, or new and closed); its numbers and dates are checked
// whole first.
void TakipYereleKaydet(TDM& Dm, const hastaKabulIslemleriWS::takipDVO& Takip, const TGunluk& Log);

}  // namespace Medula3Islem
