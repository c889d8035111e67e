#pragma once
#include "QueryF.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class TFormRichEditF;

// "Radyoloji Raporu Şablonu": one template: its doctor (none: every doctor), name, service
// and rich text.
class TFormRadyolojiSablonF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormRadyolojiSablonF(QWidget* parent = nullptr);

  QComboBox* EditDoktor = nullptr;
  QLineEdit* EditSablonAdi = nullptr;
  QLineEdit* EditHizmetKod = nullptr;
  QLineEdit* EditHizmetAdi = nullptr;
  QToolButton* BtnHizmet = nullptr;
  TFormRichEditF* RichForm1 = nullptr;

  void FormShow() override;
  bool ActionKaydetExecute() override;
  void HizmetSec();
  // Shows the row's service; false when it is not found.
  bool HizmetGoster();
};
