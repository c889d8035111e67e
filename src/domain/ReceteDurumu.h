#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class TDM;
class TKorDataSet;

// A prescription's states at MEDULA and Sağlık Net, written through its templates' rules:
// TBL_RECETE.MEDULA_DURUM 0 not sent, 2 sent (with ERECETE_NO); its rows' and glasses rows'
// MEDULA_DURUM 1 to send, 5 sent; TBL_RECETE.SNET_DURUM 0 not sent, 2 sent (with
// SNET_RECETE_ID and SNET_RECETE_KODU). These are the only steps a screen takes them through.
namespace ReceteDurumu {

// A new prescription: not sent anywhere.
void YeniRecete(TKorDataSet& Recete);
// A row added to a prescription's working copy: still to be sent.
void YeniSatir(TKorDataSet& Satir);
// The rows to be sent of a prescription opened for a change: a prescription not sent yet
// (state 0) has its unmarked rows marked to send (1), a sent one (2) as sent (5).
void SatirDurumlariniVer(TDM& dm, int ReceteRef, int ReceteDurum);
// After MEDULA: the prescription's state (0 or 2) and e-prescription number, its rows' state
// (SatirDurum < 0: left) and, for an optical one, its glasses row's (1 when SatirDurum < 0).
void DurumYaz(TDM& dm, int ReceteRef, int Durum, const QString& ERecete, int SatirDurum, bool Optik);
// The rows MEDULA took afterwards (added diagnoses or notes), marked sent.
void SatirlarGonderildi(TDM& dm, const QList<int>& Satirlar);
// After Sağlık Net: the prescription sent, with the identifier and code it was given.
void SnetKabulYaz(TDM& dm, int ReceteRef, const QVariant& Id, const QVariant& ReceteKodu);
// MEDULA no longer holds the e-prescription number: the local prescriptions with it are not sent.
int MeduladanSilindi(TDM& dm, const QString& ERecete);

}  // namespace ReceteDurumu
