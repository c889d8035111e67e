#pragma once
#include "QueryF.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// "Hizmet Fiyatı": one dated price of a service for a price type.
class TFormHizmetFiyatF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormHizmetFiyatF(QWidget* parent = nullptr);

  QLineEdit* EditHizmetKod = nullptr;  // read-only, from the service row
  QLineEdit* EditHizmetAck = nullptr;
  QToolButton* BtnHizmetSec = nullptr;
  QComboBox* EditFiyatTuru = nullptr;
  QComboBox* EditBolum = nullptr;

  // Shows the service of the key in the service boxes; false when there is none.
  bool HizmetGoster(const QVariant& HizmetRef);
  // The ellipsis: HizmetSec with the current service; the choice becomes HIZMET_REF.
  void HizmetSec();
  void FormShow() override;
};
