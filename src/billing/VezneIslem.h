#pragma once
#include "KayipKayit.h"
#include "KorError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDM;

// The cash desk's work on one admission's account, apart from its screen so that two desks
// (two connections) can be driven at once: the checks of a save and the save itself.
namespace Vezne {

// A refusal of the save: nothing was written. Alan names the box the cashier is sent
// back to.
class EVezneRed : public EKorError {
public:
  enum TAlan {
    Yok,
    Protokol,
    Tutar
  };
  EVezneRed(const QString& message, TAlan alan = Yok) : EKorError(message), Alan(alan) {}
  TAlan Alan;
};

struct TIstek {
  int HstKabulRef = 0;
  int Tip = 10;
  double Tutar = 0;
  QVariant OdemeTurRef;
  QString Aciklama;
  QList<int> Secili;     // the account rows chosen, in the order they were chosen
  QVariant PersonelRef;  // the logged-in user: PERSONEL_REF and VEZNE_REF
};

// Types spread over chosen rows (the others are notes of one row).
bool SatirlaraDagitilir(int Tip);

// The checks of a save on the account as it is stored now; raises EVezneRed with the
// first that fails.
void Kontrol(TDM& dm, const TIstek& istek);

// The save's commit lost its answer, and its rows were not found on the new session (nothing
// was stored and no number used), or could not be looked for (the server still away): what
// the cashier entered stays, to be saved again; the message says which.
class EVezneKaydedilmedi : public EKorError {
public:
  using EKorError::EKorError;
};

// The save in one nested transaction: locks the admission row, checks again on what is
// stored (another desk may have saved meanwhile), writes each row with its own collection
// number and gives back the numbers taken. A refusal raises EVezneRed, any other failure
// its own error; either way nothing stays written and no number is used.
// When the commit's answer is lost, the rows are looked for by key on the new session
// (through `kayip` when given, which then keeps them should they be unreadable): found,
// their numbers are given back and `kayiptan` (when given) is set; not there, or unreadable,
// EVezneKaydedilmedi is raised. When the session is lost after the commit, as the numbers are
// read back, the rows are stored: they are read on the new session (through `kayip`), and
// `kayiptan` is set; the numbers are empty when the server is still away.
QStringList Kaydet(TDM& dm, const TIstek& istek, bool* kayiptan = nullptr, TKayipKayit* kayip = nullptr);

// A money text as typed, read as every amount box reads it (KorSayiOku: "1.250,50", "60,5",
// "1.000", a lone point "60.5"), to the cent; false when it is not one number.
bool TutarOku(const QString& text, double& value);

}  // namespace Vezne
