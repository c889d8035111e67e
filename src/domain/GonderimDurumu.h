#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class TDM;
class TKorDataSet;
class TKorTable;

// The send states a service line or an admission carries for the state services: MSVS_DURUM
// (e-Nabız and Sağlık Net MSVS: 0 "Gönderilmemiş", 2 "Gönderilmiş", 9 "Gönderilmeyecek"),
// SNET_DURUM and SNET_DURUM_GI (Sağlık Net and its interventional details, the same states),
// and a service line's MEDULA_DURUM (0 "Planlanmış", 1 "Gönderilmemiş", 3 "Hatalı",
// 5 "Gönderilmiş", 7 "Faturalanmış", 10 "Gönderilmeyecek"), and a document's MEDULA_DURUM
// (0 not sent, 1 kept at MEDULA; a report's detail rows 1 waiting, 5 sent). Each step starts only from the
// states the list in GonderimDurumu.cpp allows (Null counts as 0) and leaves one state, or
// the one the user chose from the state's list.
enum class TGonderimAdimi {
  SysKabulEdildi,           // e-Nabız accepted the message: MSVS_DURUM "Gönderilmiş"
  MsvsGonderildi,           // Sağlık Net MSVS accepted the line
  MsvsSilindi,              // Sağlık Net MSVS deleted the line it held
  MsvsSeansDuzeltildi,      // a session line made a package of its own again, not sent
  SnetDuzeltildi,           // the correction screen: SNET_DURUM as typed
  SnetYeniSatir,            // a new line: SNET_DURUM "Gönderilmemiş", or "Gönderilmeyecek" as its service says
  GirisimselGonderildi,     // the interventional details accepted: SNET_DURUM_GI "Gönderilmiş"
  GirisimselSilindi,        // the interventional details deleted at Sağlık Net, or unknown there
  HizmetMedulaIsaretlendi,  // a service line's MEDULA_DURUM marked by hand from its list
  HizmetPlanlandi,          // a new session line: MEDULA_DURUM "Planlanmış"
  HizmetGonderilecek,       // a new line: MEDULA_DURUM "Gönderilmemiş"
  BelgeGonderildi,          // a document (a report, a diabetes follow-up form) kept at MEDULA: its MEDULA_DURUM 1
  BelgeSilindi,             // the document deleted at MEDULA: its MEDULA_DURUM 0
  BelgeSatiriGonderildi,    // a report's detail row taken by MEDULA: its MEDULA_DURUM 5
  BelgeSatiriEklendi,       // a report's new detail row: waiting (1) or none, as the caller says
};

// The column the step moves.
QString GonderimDurumuSutunu(TGonderimAdimi Adim);
// Whether the step may start from the state.
bool GonderimDurumuIzinli(TGonderimAdimi Adim, const QVariant& Simdiki);
// The state the step leaves when it may start from Simdiki (Secilen: the state the user chose,
// for the steps that take one); raises EKorError naming the row (Ref, when given), its state
// and the step when not, or when the chosen state is not one of the column's.
QVariant GonderimDurumuSonraki(TGonderimAdimi Adim, const QVariant& Simdiki, const QVariant& Secilen = {}, int Ref = 0);

// Takes the rows of Tablo (a service line's or an admission's template) the condition finds
// (its "?" markers bound to KosulDegerleri) through the step, at one nested level: every row's
// state is checked first and the whole step is refused when one of them may not take it; then
// the state and the other columns given are written. Gives the number of rows.
int GonderimDurumuYaz(TDM& Dm, TGonderimAdimi Adim, const TKorTable& Tablo, const QString& Kosul,
                      const QVariantList& KosulDegerleri, const QStringList& Alanlar = {}, const QVariantList& Degerler = {},
                      const QVariant& Secilen = {});
// The same on the row being edited or inserted (its template's rules run when it is posted).
void GonderimDurumuAta(TKorDataSet& Satir, TGonderimAdimi Adim, const QVariant& Secilen = {});

// A service's answer texts (result ids, messages) written on the rows without touching a
// state; a state column among Alanlar is refused.
int GonderimCevabiYaz(TDM& Dm, const TKorTable& Tablo, const QString& Kosul, const QVariantList& KosulDegerleri,
                      const QStringList& Alanlar, const QVariantList& Degerler);
