#pragma once
#include "QueryF.h"

class QDateEdit;
class QPushButton;
class QTableView;
class TKorDataModel;

// "Hasta Kapatma İşlemleri": the closed admissions of a date range with their account
// balance; each one kept selected is closed again (today, now, the current user), its patient
// stamped and its open balance moved to its institution unit, the three in one nested
// transaction. A balance with no unit to take it cannot be selected.
class TFormHastaKapatTF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormHastaKapatTF(QWidget* parent = nullptr);
  ~TFormHastaKapatTF() override;

  QDateEdit* EditIlkTrh = nullptr;
  QDateEdit* EditSonTrh = nullptr;
  QAction* ActionKayitBul = nullptr;
  QTableView* DBGrid = nullptr;
  // The listed admissions: a work table of the screen, "Seç" the one column typed in.
  TKorDataSet TableHasta;

  // An admission may be closed when it owes nothing or has a unit to take its balance.
  static bool Kapatilabilir(double Bakiye, int BirimRef);

  void FormShow() override;
  void ActionKayitBulExecute();
  // Closes the selected rows in order; stops at the first failure with its message.
  bool ActionKaydetExecute() override;

private:
  TKorDataModel* m_model = nullptr;
  bool m_gosterildi = false;
};
