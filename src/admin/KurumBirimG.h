#pragma once
#include "QueryG.h"

class QLineEdit;
class QPushButton;

// "Kuruma Bağlı Birimler": the units of the sub-institutions whose patients come as
// institution patients. Only a manager adds or deletes units; others view them.
class TFormKurumBirimG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormKurumBirimG(QWidget* parent = nullptr);

  QLineEdit* EditArama = nullptr;
  QPushButton* BtnBul = nullptr;
  QPushButton* BtnTemizle = nullptr;
  QAction* ActionBul = nullptr;
  QAction* ActionTemizle = nullptr;

  static constexpr int AramaLimiti = 50;
  void ActionBulExecute();
  void ActionTemizleExecute();
  void KapatAc(bool KapaliysaAc) override;

private:
  bool m_limitli = false;  // a search reads at most AramaLimiti rows
};
