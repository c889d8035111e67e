#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TDM;

// The institution invoices closed into an accrual (TBL_TAHAK, its REF also its closing number
// KAPANO) and the accrual's own steps, once for the closing screen and any other path. An
// accrual has three states: none (no row), awaiting payment (ODEME 0, a Null counts as 0) and
// paid (ODEME 1). Its invoices (TBL_FATURA) follow it: closing sets their AK, KAPATARIH and
// KAPANO, cancelling opens them again (ODEME, AK and KAPANO 0). The database's rules stay the
// owners of what a closed invoice may not become (TR_FATURA_KURAL, TR_TAHAK_SIL); these
// routines only take the steps the list in Tahakkuk.cpp allows.
namespace Tahakkuk {

enum class TAdim {
  Kapandi,      // a new accrual of a group of invoices
  Odendi,       // its payment recorded
  IptalEdildi,  // its closing cancelled, its invoices open again
};

// The accrual states as the steps read them: -1 none, 0 awaiting payment, 1 paid.
constexpr int Yok = -1;
constexpr int Bekliyor = 0;
constexpr int Odendi = 1;

// Whether the step may start from the state.
bool Izinli(TAdim Adim, int Durum);
// The state the step leaves when it may start from Durum; raises EKorError naming the accrual
// (Ref, when given), its state and the step when it may not.
int Sonraki(TAdim Adim, int Durum, int Ref = 0);
// The state of an accrual as stored (Yok when there is no row). Kilitle: the row is held until
// the caller's transaction ends.
int Durumu(TDM& Dm, int Ref, bool Kilitle = false);

// The next closing number, without using one up: one past both the largest stored accrual and
// the last value the table's key sequence gave (a number once given, even to an accrual since
// cancelled, is not given again). Kilitle: first holds the table against other closings until
// the caller's transaction ends, and moves the sequence up to the number, so keys drawn from it
// elsewhere never meet it.
int KapamaNo(TDM& Dm, bool Kilitle);

// The budget text of a day: the month's short Turkish name and the year ("Oca-2026").
QString ButceAck(const QDate& Gun);

// A closing as the screen asked it: the group of invoices as it was listed (kind 7, not paid,
// not closed, of the sub-institution and unit type, dated in [Ilk, Son)) with its count and
// sum, and the accrual's values.
struct TKapama {
  int KurumAltRef = 0;
  QVariant OkulTipi;  // the unit type; Null for invoices without one
  QDateTime Ilk, Son;
  int Adet = 0;
  double ListeToplami = 0;
  QDate IslemTrh;                                // ISLEM_TRH
  QDate Bugun;                                   // the server's day: KAPATARIH, AY, YILI and BUTCE_ACK
  QVariant Ekonomik, Ayrinti, Matrah1, Matrah2;  // from the settings
  double DamgaOran = 0;
  double Toplam = 0, Damga = 0, Net = 0;
  QString Ek[4];
};
struct TKapamaSonucu {
  int No = 0;         // the closing number stored
  int Kapatilan = 0;  // the invoices closed
};
// Closes the group at one nested level: the number under the table's lock, the accrual row,
// then the group's invoices. When the group's invoices are not the ones listed any more (their
// count or sum changed meanwhile) nothing stays and EKorError says so.
TKapamaSonucu Kapat(TDM& Dm, const TKapama& Kapama);
// Records the payment of an accrual awaiting it.
void Ode(TDM& Dm, int Ref);
// Cancels an accrual (awaiting payment or paid) at one nested level: the accrual row goes and
// its invoices open again. Gives the number of invoices opened.
int IptalEt(TDM& Dm, int Ref);
// The statements the cancel runs, as the closing screen shows them in its error page.
QString IptalKomutlari();

}  // namespace Tahakkuk
