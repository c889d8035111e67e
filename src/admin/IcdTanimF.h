#pragma once
#include "QueryF.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "ICD Tanım Ekleme": one ICD-10 code with its group, text, invoice group and whether it is
// a notifiable communicable disease. The list also saves imported codes through it, unshown.
class TFormIcdTanimF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormIcdTanimF(QWidget* parent = nullptr);
  ~TFormIcdTanimF() override;

  QComboBox* EditGrupKodu = nullptr;  // GRUP_KODU, from the ICD groups
  QLineEdit* EditKod = nullptr;
  QLineEdit* EditAck = nullptr;
  QComboBox* EditFtrGrup = nullptr;  // free text, "A" to "J" offered
  QCheckBox* EditBzbh = nullptr;

  // The ICD groups again, for a group added since the screen was made.
  void GruplariOku();
  bool ActionKaydetExecute() override;
};
