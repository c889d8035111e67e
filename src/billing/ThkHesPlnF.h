#pragma once
#include "QueryF.h"

class QComboBox;
class QLineEdit;

// "Tahakkuk Hesap Girişi": one account row of the accrual plan.
class TFormThkHesPlnF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormThkHesPlnF(QWidget* parent = nullptr);

  // The code lists of the plan: TUR (0 debit part, 1 credit part) and OZEL (group 1, 2).
  static const QStringList& TurAdlari();
  static const QStringList& GrupAdlari();

  QLineEdit* EditKOD = nullptr;
  QLineEdit* EditACK = nullptr;
  QLineEdit* EditAYRINTI = nullptr;
  QLineEdit* EditSIRA = nullptr;
  QComboBox* EditTUR = nullptr;
  QComboBox* EditOZEL = nullptr;
  QLineEdit* EditKOD1 = nullptr;
  QLineEdit* EditKOD2 = nullptr;
  QLineEdit* EditKOD3 = nullptr;
  QLineEdit* EditOZELKOD1 = nullptr;
  QLineEdit* EditOZELKOD2 = nullptr;
  QLineEdit* EditOZELKOD3 = nullptr;

  // A code longer than its five characters is refused by name; the row stays in edit.
  bool ActionKaydetExecute() override;
};
