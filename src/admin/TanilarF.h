#pragma once
#include "QueryF.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// "Tanı Bilgisi": one diagnosis of an admission. The ICD code is typed (or picked) and
// looked up when the box is left.
class TFormTanilarF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormTanilarF(QWidget* parent = nullptr);

  int HstKabulRef = -1;  // the admission a new diagnosis belongs to
  QLineEdit* EditIcdKod = nullptr;
  QLabel* LabelIcdAck = nullptr;
  QToolButton* ButtonIcdSec = nullptr;
  QComboBox* EditTIP = nullptr;
  QComboBox* EditBIRINCIL = nullptr;
  QAction* ActionIcdSec = nullptr;

  // The typed code is looked up: false (with "ICD kodu bulunamadı!") when no ICD has it.
  bool IcdKodDogrula();
  void ActionIcdSecExecute();
  bool ActionKaydetExecute() override;
  void FormShow() override;

private:
  bool m_icdReddedildi = false;  // the typed code was refused: a save checks it again
  bool m_icdSeciliyor = false;   // the ICD picker is open over the typed part of a code
  void IcdGoster(const QVariant& Ref);
};

// The code lists of a diagnosis row.
QStringList TaniTipiListesi();  // 1 "1: Ön tanı", 2 "2: Kesin tanı", 3 "3: Ayırıcı tanı"
QStringList BirincilListesi();  // 0 "H: Hayır", 1 "E: Evet"
