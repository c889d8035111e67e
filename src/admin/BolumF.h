#pragma once
#include "QueryF.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// "Bölüm Bilgisi": one department: its examination and control services, codes, and the
// default values of a MEDULA provision opened in it.
class TFormBolumF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormBolumF(QWidget* parent = nullptr);

  QComboBox* EditHizmetKod = nullptr;           // HIZMET_REF
  QComboBox* EditKONTROL_HIZMET_REF = nullptr;  // KONTROL_HIZMET_REF
  QToolButton* BtnHizmetSec = nullptr;
  QToolButton* BtnKontrolHizmetSec = nullptr;
  QAction* ActionHizmetSec = nullptr;
  QComboBox* EditDoktor = nullptr;
  QLineEdit* EditVarsayilanSut = nullptr;

  // Fills a service box with "<Seçilmemiş>" and the service of the key; false when the key
  // names no service (the box then shows "<Seçilmemiş>").
  bool HizmetKutusuDoldur(QComboBox* Kutu, const QVariant& HizmetRef);
  // "Hizmet Seç" for a box: searches the services by the examination box's code and writes
  // the choice into the box's own column.
  void HizmetSec(QComboBox* Kutu);
  void FormShow() override;
};
