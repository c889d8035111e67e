#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QVariant;
class TFormQueryG;

// The steps every definition picker shares: the list screen is made through the screen
// registry with no owner and freed on every path (an exception included), "Seç" is shown
// and the named actions hidden and disabled, the list is prepared, shown modally, and the
// chosen row's fields are handed back. Without a chosen row (cancelled, the list not open
// or empty) the result is 2 and Value keeps what it held.
struct TPickerTanim {
  QString ListClass;
  QStringList Gizlenecekler;  // object names of the actions hidden and disabled
  QStringList Alanlar;        // the fields handed back, in this order
  bool TekDeger = false;      // hand back the first field alone, not a list
  bool Ortala = false;        // centred on the screen
  std::function<void(TFormQueryG* List, const QVariant& Value, int Mode)> Hazirla;
};

// A list opened as a picker ("Seç" shown) takes the focus in its search box when it shows:
// the box "EditArama", else its first text box in the tab order, else its grid. The box's
// own Enter searches.
void PickerOdagi(TFormQueryG* List);

int ListedenSec(const TPickerTanim& Tanim, QVariant& Value, int Mode);

// A list opened as a picker edits only for a user who may open the screen that defines its
// rows from the main window (the same action names the user's menu rights hold): for anyone
// else every action of the list but choosing, searching, refreshing, printing and viewing is
// hidden and disabled ("Değiştir" of a newer list then only shows the row). Every picker calls it once its list is prepared.
// ListClass: the name the list is registered under.
void PickerHaklari(TFormQueryG* List, const QString& ListClass);
// The actions a picker's list keeps for a user without the definition screen's rights.
const QStringList& PickerOkumaEylemleri();

// Moves the list to the first row, in the order the grid shows, whose field matches the
// text (Turkish case ignored): the whole text, or its beginning with Basi. False when none.
bool PickerSatiraGit(TFormQueryG* List, const QString& Field, const QString& Text, bool Basi = false);
