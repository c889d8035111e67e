#pragma once
#include "QueryF.h"

class QDateTimeEdit;
class QLineEdit;
class QToolButton;

// "Bulaşıcı Hastalı Bildirim Ayrıntısı": the notification of a notifiable disease for one
// diagnosis, with the reporting staff member and the patient shown beside it.
class TFormBzbhF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormBzbhF(QWidget* parent = nullptr);

  // Shown, read only.
  QLineEdit* EditPersonelAdi = nullptr;
  QLineEdit* EditPersonelSoyadi = nullptr;
  QLineEdit* EditPersonelUnvan = nullptr;
  QToolButton* ButtonPersonel = nullptr;
  QLineEdit* EditTCKIMLIK = nullptr;
  QLineEdit* EditADI = nullptr;
  QLineEdit* EditSOYADI = nullptr;
  QLineEdit* EditBABA_ADI = nullptr;
  QLineEdit* EditCINSIYET = nullptr;
  QLineEdit* EditDOGTRH = nullptr;
  QLineEdit* EditDOGYER = nullptr;
  QLineEdit* EditMESLEK = nullptr;
  QLineEdit* EditIcdKod = nullptr;
  QLineEdit* EditTaniRef = nullptr;
  // Edited.
  QDateTimeEdit* EditBELIRTI_BAS_TRH = nullptr;
  QLineEdit* EditVAKA_TIPI = nullptr;
  QLineEdit* EditVAKA_DURUMU = nullptr;
  QAction* ActionPersonelGoster = nullptr;

  // A new notification is tied to the admission and its diagnosis, reported by the
  // logged-in staff member.
  void YeniBildirim(int HstKabulRef, int TaniRef);
  void ActionPersonelGosterExecute();
  bool ActionKaydetExecute() override;
  void FormShow() override;
};
