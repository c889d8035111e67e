#pragma once
#include "QueryG.h"

class TDM;

// "Sosyal Güvence Çeşitleri": the kinds of coverage a patient is admitted under, each with
// its MEDULA and SağlıkNet code and the price type it applies. "Kontrol" (Ctrl+K) brings the
// list in line with the national codes.
class TFormSosyalGuvenceG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormSosyalGuvenceG(QWidget* parent = nullptr);

  QAction* ActionKontrol = nullptr;

  // Adds the national coverages missing by MEDULA code and refreshes the SağlıkNet code
  // of every one on file (the rest of a row, its text too, stays the user's), all in one
  // nested transaction. The number of rows added.
  static int SosyalGuvenceKontrol(TDM& dm);
  void ActionKontrolExecute();
};

// The national coverages in code order: MEDULA code, text and SağlıkNet code.
struct TUlusalGuvence {
  int Kod;
  QString Ack;
  QString SNetKod;
};
QList<TUlusalGuvence> UlusalGuvenceler();
