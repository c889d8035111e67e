#pragma once
#include "QueryF.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

// "Seans Ayrıntısı": one treatment session (physiotherapy, dialysis, vaccination). Opened
// for one patient (KimlikRef), the patient is fixed.
class TFormSeansF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int KimlikRef MEMBER KimlikRef)
  Q_PROPERTY(QString KimlikAdi MEMBER KimlikAdi)
  Q_PROPERTY(int HstKabulRef MEMBER HstKabulRef)
public:
  explicit TFormSeansF(QWidget* parent = nullptr);

  int KimlikRef = 0;    // the patient, 0 for none
  QString KimlikAdi;    // the patient's given name and surname
  int HstKabulRef = 0;  // the admission, 0 for none

  QLineEdit* EditKimlikRef = nullptr;  // "Sicil No": the patient's name, its button picks
  QToolButton* BtnKimlikRef = nullptr;
  QDateEdit* EditTRH = nullptr;
  QLineEdit* EditSAAT = nullptr;
  QLineEdit* EditACK = nullptr;
  QLineEdit* EditGrupKodu[5] = {};
  QComboBox* EditTIP = nullptr;
  QComboBox* EditDURUM = nullptr;

  void EditKimlikRefPropertiesButtonClick();
  bool ActionKaydetExecute() override;
  void FormShow() override;
};
