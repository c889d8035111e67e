#pragma once
#include "Medula3Islem.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class TDM;
class TKorDataSet;
namespace Soap {
class TSoapClient;
}

// The MEDULA 3 services the operations screen calls, without its window: each request is built
// from plain values or the rows, sent through the client the screen hands over (its capture
// goes where the screen put it), and its answer read into the rows through the MEDULA steps of
// the domain. The lines go to the log through TGunluk; a refusal raises EKorError after its
// lines are told.
namespace Medula3Servis {

using Medula3Islem::TGunluk;

// One follow-up of an invoice.
struct TFaturaDetayi {
  QString TakipNo;
  QString ProtokolNo;
  QString TaburcuKodu;
  QString Aciklama;
};

// The follow-ups of one application going out as one invoice. Its first protocol names it.
struct TFaturaGrubu {
  QString BasvuruNo;
  QList<TFaturaDetayi> Detaylar;
  QString SevkBrans;
  int IlkRef = 0;
  QString IlkTakipNo;
};

// The current row of Kabul (a protocol of TBL_HSTKABUL with its patient's phones and
// addresses), whose reference is Ref, joins the group.
void FaturaDetayEkle(TFaturaGrubu& Grup, TKorDataSet& Kabul, int Ref);
// The group sent as an invoice (Fatura) or for its amounts, dated FaturaTrh; the group is
// left without follow-ups. The protocols and the rows MEDULA names get its amounts.
void FaturaKaydiGonder(TDM& Dm, Soap::TSoapClient& Client, TFaturaGrubu& Grup, bool Fatura, QDate FaturaTrh,
                       const TGunluk& Log);
// The invoice of the delivery number read back (FaturaTrh: its day, none when invalid) onto
// its protocols and rows.
void FaturaOku(TDM& Dm, Soap::TSoapClient& Client, const QString& TeslimNo, const QDateTime& FaturaTrh, const TGunluk& Log);
// The invoice of the delivery number cancelled: its protocols leave it, the rows keep their
// state and amounts.
void FaturaIptal(TDM& Dm, Soap::TSoapClient& Client, const QString& TeslimNo, const TGunluk& Log);

// What MEDULA holds under the follow-up written into the log, its services and diagnoses
// marked on their rows in state Durum (5 sent, 7 invoiced). When nothing is registered under
// it, its protocols go back and so do the service rows of KabulRef (0: none).
void HizmetOku(TDM& Dm, Soap::TSoapClient& Client, const QString& TakipNo, int Durum, int KabulRef, const TGunluk& Log);

// The registration of the follow-up cancelled at MEDULA, or only its entry IslemSiraNo when
// that is given. KabulRef (0: none), the protocol holding the follow-up, then loses the
// registration of its rows and diagnoses and goes back itself, or only its row SatirRef (when
// above 0) does.
void HizmetIptal(TDM& Dm, Soap::TSoapClient& Client, const QString& TakipNo, const QString& IslemSiraNo, int SatirRef, int KabulRef,
                 const TGunluk& Log);

// A reference in ten digits, and the prefix of a line that names no protocol.
QString On(int Ref);
QString SifirOnEk();

}  // namespace Medula3Servis
