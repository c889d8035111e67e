#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TDM;

// The money rules of the account movements (TBL_CHISLEM), once for every screen: the
// closing screens, the cash desk, its debtor list and the protocol reports. Movement type
// names are group 11 of the fixed lists (SabitAck(SabitTurCHIslemTip, TIP)).
namespace CariHesap {

// An admission's account: debt = Σ(BORC − ALACAK) of its rows with DURUM 0 and TIP 0–9;
// paid = Σ(ALACAK − BORC) of TIP 10–19 with DURUM 0; balance = debt − paid; each to the
// cent. Types 20 and above never enter it.
struct THastaKabulBakiye {
  double Borc = 0;
  double Odenen = 0;
  double Bakiye = 0;
};

// The balance of one admission on the data module's connection. Kilitle: first locks the
// admission row (SELECT … FOR UPDATE), so a caller's open transaction sees no other desk
// write between this reading and its own rows; it needs that transaction to be open.
THastaKabulBakiye HastaKabulBakiye(TDM& DM, int HstKabulRef, bool Kilitle = false);
// The same, telling too whether the admission is there (false: no admission has the key, and
// Bakiye is left as it was), without a statement of its own for that: unlocked, the sums come
// with the admission's row; locked, the lock's row tells (the sums are read after it).
bool HastaKabulVarsaBakiye(TDM& DM, int HstKabulRef, bool Kilitle, THastaKabulBakiye& Bakiye);
// The routine's two sums as SQL over an outer admission key ("debt, paid", two columns, not
// yet rounded), and the balance the routine makes of their values: a screen reading them
// along with its other columns shows the routine's own figures.
QString HastaKabulToplamlariSql(const QString& HstKabulRefExpr);
THastaKabulBakiye HastaKabulBakiyesi(double BorcToplami, double OdenenToplami);

// The same sums as SQL expressions for lists, over an outer admission key (for example
// "HK.REF"): subqueries on CARI_REF (indexed). Each yields a number, 0 without rows, equal
// to the routine above for that admission (rounded to the cent with ROUND(…::numeric, 2)).
QString BorcSql(const QString& HstKabulRefExpr);
QString OdenenSql(const QString& HstKabulRefExpr);
QString BakiyeSql(const QString& HstKabulRefExpr);

// The same two sums as the database keeps them for every admission (TBL_HSTKABUL_BAKIYE, one
// row per account, added to by the triggers of TBL_CHISLEM in exact numbers), for lists of
// many admissions: they read one row per admission instead of its account rows.
// KayitliBakiyeBagi joins it to an admission alias as Alias (no row: no movement counted);
// KayitliBorcSql and KayitliOdenenSql are the debt and paid sums over Alias, to the cent and
// 0 without a row, equal to BorcSql and OdenenSql; KayitliBorcluSql holds only for an
// admission still owing (debt above paid, each to the cent), the condition of the index of
// the debtors.
QString KayitliBakiyeBagi(const QString& HstKabulAlias, const QString& Alias);
QString KayitliBorcSql(const QString& Alias);
QString KayitliOdenenSql(const QString& Alias);
QString KayitliBorcluSql(const QString& Alias);

// A service line's own debt row, written by the line's rule, over a movement alias: TIP 0 of
// KAYNAK_TIP 0 with no receipt number and no cash desk. The cash desk copies the line's source
// into every row it writes on the line (a charge of TIP 0 too), always with its receipt number
// and its desk, so its rows are never taken for the line's own; rows stored so far are told
// apart the same way.
QString HizmetBorcuSql(const QString& Alias);

// The paid and refunded part of one debt row (its REF): paid = Σ ALACAK, refunded = Σ BORC
// of the other rows (other REF) of its account with KAYNAK_TIP 0 and the same KAYNAK_REF,
// whatever their DURUM; open = BORC − paid + refunded. Missing terms count 0. Only a line's own
// debt row has siblings: every other row (a desk movement on the line, a note) has none, so a
// payment is never counted on two rows.
struct TBorcSatiri {
  double Borc = 0;
  double Odenen = 0;
  double Iade = 0;
  double Bakiye = 0;
};
TBorcSatiri BorcSatiri(TDM& DM, int CHIslemRef);
// The same three for a list of debt rows, over an outer movement alias (for example "C"):
// expressions over C.REF, C.KAYNAK_REF and C.BORC.
QString BorcSatiriOdenenSql(const QString& Alias);  // Σ ALACAK of the row's siblings
QString BorcSatiriIadeSql(const QString& Alias);    // Σ BORC of the row's siblings
QString BorcSatiriAcikSql(const QString& Alias);    // BORC − paid + refunded
// What the cash desk may still spread on a row: the open amount of its service line's own debt
// row when the line has one (every row of the line shares it), else the row's own BORC − ALACAK.
QString HatAcikSql(const QString& Alias);
// What a row of an admission's account still holds open in its balance, so that the rows of
// one admission add up to HastaKabulBakiye: a service line's debt row (TIP 0, KAYNAK_TIP 0)
// its open amount above; a row that pays, refunds or discounts that debt row nothing (it is
// counted there); a row standing on its own (notes, the transfer, a payment whose debt row
// is gone) its BORC − ALACAK while active and of TIP 0–19; every other row nothing.
QString HareketAcikSql(const QString& Alias);
// What a row of an admission's account adds to its paid sum, so that the rows add up to
// HastaKabulBakiye's Odenen: a service line's own debt row what was paid on it (its siblings'
// ALACAK), a row counted there nothing, a row standing on its own its ALACAK − BORC while
// active and of TIP 10–19; every other row nothing.
QString HareketOdenenSql(const QString& Alias);

// One movement as the cash desk writes it. Tutar is the amount, 0 or more: the sign rule
// stores types 10–19, 30–39, 50–59 and 70–79 with TUTAR = −Tutar (ALACAK = Tutar), every other
// type with TUTAR = +Tutar (BORC = Tutar). Unset values stay NULL; TRH and SAAT default to
// the template's (today, now) when Trh is not valid.
struct THareket {
  int Tip = 0;
  int CariRef = 0;
  double Tutar = 0;
  QVariant KaynakTip, KaynakRef;
  QDateTime Trh;  // with its time: SAAT is taken from it as "hh:mm"
  QVariant VadeTrh;
  QString Fis;
  QVariant PersonelRef, VezneRef, HizmetRef, OdemeTurRef;
  QString HizmetAck, Ack1;
  QVariant KisiFarkTutar;
};
// The sign of a type under the rule above: −1 or +1.
int HareketIsareti(int Tip);
// Writes one row through the TBL_CHISLEM template (its rules run) inside the caller's
// transaction; returns its REF. Errors pass to the caller.
int HareketYaz(TDM& DM, const THareket& Hareket);
// The same for several rows, in the order given, through one query of the template; returns
// their keys in that order.
QList<int> HareketleriYaz(TDM& DM, const QList<THareket>& Hareketler);

// The transfer of the open balance to the institution unit when an admission is closed,
// for every closing screen. Runs inside the caller's nested transaction: locks the
// admission row, computes its balance there, and when the admission has a unit
// (BIRIM_REF > 0) and the balance is above 0 writes a type-0 row on the admission with
// TUTAR −amount ("Borcun kuruma transferi", KAYNAK_TIP/KAYNAK_REF NULL, ODEME_TUR_REF −1,
// DURUM 0), then a type-40 row on the unit with +amount ("Hasta borcunun kurum hesabına
// aktarılması (REF)", KAYNAK_TIP 2, KAYNAK_REF the first row). A later closing moves only
// what was added since; a re-open moves nothing (the caller does not call it). Returns the
// amount moved, 0 when nothing was.
double KapanisTransferi(TDM& DM, int HstKabulRef);

}  // namespace CariHesap
