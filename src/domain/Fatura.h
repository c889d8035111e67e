#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

class TDM;
class TKorDataSet;

// What the invoice screens, the bulk invoicing and the admissions list write on an invoice
// (TBL_FATURA, TBL_FATURA_SATIR) and on the admissions it bills, once: its number, its print
// count, its lines taken away before they are written again, its starting state and the bulk
// invoice's mark on its admissions. The closing into an accrual is Tahakkuk's. The database's
// rules stay the owners of what no path may do (a closed invoice, a number used twice, an
// admission billed twice); these routines are the only writers of the columns they name.
namespace Fatura {

// ---- the number -------------------------------------------------------------------
// The next number of the kind no invoice of the kind has, only offered (empty for a kind
// without a counter, 0 to 7 have one).
QString FisNoTeklif(TDM& Dm, int Tur);
// The number a saved invoice keeps, taken under its kind's counter lock as the save's last
// step before its commit, once the header `Ref` is stored with the typed number: the lock
// then lasts only the commit. A new invoice of a kind with a counter left at the offered
// number keeps it while no other invoice of the kind has it, else takes the counter's next
// number no invoice has (replacing the offered one in the stored header); the counter then
// stands at the number kept. A typed number still moves the counter on by one. A correction
// keeps its number. Bosta (when given) is set when the number given back was found on no other
// invoice of the kind under the lock, so the caller need not look again.
QString FisNoAl(TDM& Dm, int Tur, bool Yeni, const QString& Yazilan, const QString& Teklif, int Ref, bool* Bosta = nullptr);
// Whether another invoice of the kind (any but Ref) already has the number.
bool FisNoKullanilmis(TDM& Dm, int Tur, const QString& No, const QVariant& Ref);
// What a save refused for a used number says; when another number (Numara) replaced the one
// shown (Gosterilen), it names that number.
QString FisNoKullanilmisMetni(const QString& Gosterilen, const QString& Numara);

// ---- printing, lines, starting state ------------------------------------------------
// One more print of a stored invoice (YAZDIR + 1, through the invoice template); gives the
// new count.
int YazdirmaSay(TDM& Dm, int Ref);
// Takes an invoice's stored lines away, in one statement, so that a save writes them again;
// a closed invoice's lines are refused by the database's rule. Gives the number taken.
int SatirlariSil(TDM& Dm, int Ref);
// A new invoice header starts open: not paid, not closed, active, never printed.
void AcikBaslat(TKorDataSet& Baslik);
// Invoices without a unit type take their unit's; those without a unit keep theirs. Gives
// the number of invoices given one.
int BirimTurleriniTamamla(TDM& Dm);

// ---- billed once --------------------------------------------------------------------
// The sub-institution of an invoice as an SQL expression over its alias: KURUM_ALT_REF when
// above 0 (bulk invoices), else the sub-institution of its unit (BIRIM_REF). The invoice list,
// the invoice search and the accrual closing use this one expression.
QString AltKurumSql(const QString& FaturaAlias);
// The admissions (alias HK) of a period that no invoice covers yet: not marked by a bulk
// invoice and no invoice of their own; the period is [:ILKTRH, :SONTRH).
QString FaturasizKabulSql();
// Marks the admissions of the period [Ilk, Son) of the sub-institution's units that no invoice
// covers yet and have service lines as billed by the bulk invoice FaturaRef, in one statement
// (TOPLU_FATURA_REF); an admission another workstation marked meanwhile is passed over. Gives
// the number marked.
int TopluFaturayaAl(TDM& Dm, int FaturaRef, int AltKurumRef, const QDateTime& Ilk, const QDateTime& Son);

// ---- the service lines an invoice is made of ----------------------------------------
// One service line priced again from its latest price row (its service, its social
// security's price type, not dated after the admission): the institution's and the patient's
// price of the row, the amounts their quantity times the price, the discounts neither
// applied nor cleared. Written as a plain row, without the service-line template's rules,
// so the patients' account rows and the staff shares are not changed. False when there is
// no price row.
bool HizmetSatiriFiyatla(TDM& Dm, int AlinanHizmetRef);

}  // namespace Fatura
