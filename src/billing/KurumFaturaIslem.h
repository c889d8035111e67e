#pragma once
#include "FaturaSatiri.h"
#include "KorError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TDM;

// The invoice entry's work apart from its screen (src/billing/KurumFaturaF.cpp), so that it
// runs without a window: what the screen reads (an admission with its services as lines, a
// stored invoice's lines, the names its boxes show), the line amounts and the screen totals
// with their VAT slots, and the checks and the save of an invoice with its lines.
namespace KurumFaturaIslem {

// ---- kinds --------------------------------------------------------------------------
bool IlacTuru(int Tur);  // drugs and materials: kinds 0 to 3 and 8
bool CariVar(int Tur);   // kinds with a counterparty: 0, 1, 4, 5, 6 and 7
bool KurumVar(int Tur);  // kinds with an institution unit: 4, 5 and 7

// ---- what the screen reads ----------------------------------------------------------
struct TSecenek {
  int Ref = 0;
  QString Ad;
};
QList<TSecenek> Doktorlar(TDM& Dm);  // the doctors (staff of type 0) by name
QList<TSecenek> Depolar(TDM& Dm);    // the warehouses by name

// A drug by its barcode, or by its name when no barcode is given.
struct TIlac {
  bool Var = false;
  QString Birim, Adi;
};
TIlac IlacBul(TDM& Dm, const QString& Kod, const QString& Ad);

// An admission with its patient and the names of its institution unit.
struct THastaKabul {
  bool Var = false;
  int KimlikRef = 0;
  QString Unvan;  // the patient's name and surname, as long as the header's column
  QDate Trh;
  QString BelgeNo;  // the register number; empty without one (not "0")
  QString IcdRefleri, IcdKodlari;
  int BirimRef = 0;
  QString BirimAck, KurumAck;
  QVariant DoktorRef;
};
THastaKabul HastaKabulOku(TDM& Dm, int Ref);
// The admission's own kind-7 invoice, when it has one.
struct TKabulFaturasi {
  bool Var = false;
  int Ref = 0;
  QString FisNo;
  QDate Trh;
  QString Belge, Ozel, Yetki;
  int Tipi = 7;
};
TKabulFaturasi KabulFaturasi(TDM& Dm, int HstKabulRef);
// The admission's services as invoice lines: one line a service code, in the order of the
// first service of each code, its quantity the sum of the services' institution quantities
// (1 for a service without one); the price of that first service, its VAT rate as the
// invoices read it.
struct THizmetSatiri {
  QString Kod, Ack;
  int Miktar = 0;
  int Kdv = 0;
  double Fiyat = 0;
  QVariant HizmetRef, Uzmanlik, Sinif, Ozel1, Ozel2;
};
QList<THizmetSatiri> HizmetSatirlari(TDM& Dm, int HstKabulRef);

// A stored invoice's lines copied into the screen's work table Tablo by the server, numbered
// in their stored order; gives the key of the first stored line (0 without lines).
int SatirlariKopyala(TDM& Dm, int FaturaRef, const QString& Tablo);
// The names a stored invoice's counterparty boxes show.
struct TCari {
  QString Kod, Unvan;
  QString Hizmet, Kurum;  // the unit and its institution (kind 7)
  int BirimRef = 0;       // the admission's unit, when it has one
  bool AltKurum = false;  // a sub-institution's invoice: no admission to choose again
};
TCari CariOku(TDM& Dm, int Tur, int CariRef, int KimlikRef, int HstKabulRef, int KurumAltRef);

// ---- amounts --------------------------------------------------------------------------
// A line's amounts: a discount typed as an amount (rate 0, amount given) gives its rate;
// either way the VAT is to the cent and the total is made of its rounded parts.
TFaturaSatirTutari SatirTutari(double Miktar, double Fiyat, double Ind, double TopInd, double Kdv);

// The screen's three VAT slots: base and VAT in ten-thousandths, rate -1 when empty. A line's
// base goes to the slot of its rate, or to the first empty one; a fourth rate has no slot.
struct TKdvDilimleri {
  qint64 Matrah[3] = {0, 0, 0};
  double Oran[3] = {-1, -1, -1};
  qint64 Tutar[3] = {0, 0, 0};
  void Ekle(double Oran, double Matrah);
  double Toplam() const;  // the VAT of the slots, to the cent
};
// A line as the totals read it.
struct TToplamSatiri {
  double Aratop = 0, TopInd = 0, Kdv = 0;
};
struct TToplamlar {
  double AraToplam = 0, Indirim = 0, Kdv = 0;
  double Toplam = 0;  // after the lines' discounts, with the VAT
  TKdvDilimleri Dilimler;
};
TToplamlar Toplamla(const QList<TToplamSatiri>& Satirlar);

// ---- the save -------------------------------------------------------------------------
// A number another invoice of the kind holds: told as a plain message, nothing written.
class ENumaraKullanilmis : public EKorError {
public:
  using EKorError::EKorError;
};

struct TSatir {
  QVariant StkRef, Sira;
  QString StKod, StAcik, Birim, Ack1, Barkod;
  double Miktar = 0, Fiyat = 0, Ind = 0, Kdv = 0, Aratop = 0, TopInd = 0, TopKdv = 0, Toplam = 0;
  QVariant Uzmanlik, HizmetTuru, Ozel1, Ozel2;
};
struct TFatura {
  bool Duzeltme = false;  // a stored invoice (FaturaRef) corrected
  int FaturaRef = 0;
  int Tur = 7;
  QString FisNo;      // as typed
  QString Teklif;     // the number the screen offered (empty: none)
  QString EskiFisNo;  // the number the corrected invoice had
  QDate Tarih;
  QString Belge, Ozel, Yetki, IcdRef, IcdTxt, Unvan, CariKodu;
  int CariRef = 0;
  int Depo1 = 0, Depo2 = 0;
  QVariant DoktorRef;
  int HstKabulRef = 0, KimlikRef = 0, KurumBirimRef = 0, KurumAltRef = 0;
  QList<TSatir> Satirlar;
};
// The checks of a save before anything is written; raises EKorError, or ENumaraKullanilmis
// for a typed number another invoice of the kind has.
void Denetle(TDM& Dm, const TFatura& Fatura);
// The save in one nested transaction: the header, its lines (a closed invoice's lines written
// over in place, so the database's rule refuses a change), its totals, and its number last
// under the counter's lock (Fatura::FisNoAl). Gives the number stored and sets FaturaRef of a
// new invoice. KayitRef (when given) gets the header's key before the commit, so a lost
// commit's answer can be looked for. A failure rolls back whole and passes to the caller.
QString Kaydet(TDM& Dm, TFatura& Fatura, int* KayitRef = nullptr);

}  // namespace KurumFaturaIslem
