#pragma once
#include "QueryF.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;

// "Cari Hesap İşlemi": one account movement, column by column. It saves through the table's
// rules, so "Borç" and "Alacak" always follow "Tutar" (shown, not typed).
class TFormCHIslemF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormCHIslemF(QWidget* parent = nullptr);

  QComboBox* EditTIP = nullptr;
  QDateTimeEdit* EditTRH = nullptr;
  QLineEdit* EditSAAT = nullptr;
  QLineEdit* EditFIS = nullptr;
  QLineEdit* EditPERSONEL_REF = nullptr;
  QLineEdit* EditVEZNE_REF = nullptr;
  QLineEdit* EditCARI_REF = nullptr;
  QLineEdit* EditKAYNAK_TIP = nullptr;
  QLineEdit* EditKAYNAK_REF = nullptr;
  QLineEdit* EditHIZMET_REF = nullptr;
  QLineEdit* EditHIZMET_ACK = nullptr;
  QLineEdit* EditACK1 = nullptr;
  QLineEdit* EditACK2 = nullptr;
  QComboBox* EditODEME_TUR_REF = nullptr;
  QDateTimeEdit* EditVADE_TRH = nullptr;
  QLineEdit* EditDURUM = nullptr;
  QLineEdit* EditBORC = nullptr;
  QLineEdit* EditALACAK = nullptr;
  QLineEdit* EditTUTAR = nullptr;

  void FormShow() override;
};
