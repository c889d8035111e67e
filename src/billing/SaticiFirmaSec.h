#pragma once
#include "KorDataSet.h"
#include "Orj.h"

class QPushButton;
class QTableView;
class TKorDataModel;

// "Satıcı Firma": picks the vendor firm of a goods document. The caller sets SecRef to 0,
// shows the screen modally and reads the chosen row's KOD and ACK from QFirma.
class TFormSaticiFirmaSec : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormSaticiFirmaSec(QWidget* parent = nullptr);
  ~TFormSaticiFirmaSec() override;

  int SecRef = 0;  // the chosen firm; 0 none
  TKorQuery QFirma;
  QTableView* Grid = nullptr;
  QPushButton* BtnSec = nullptr;
  QPushButton* BtnVazgec = nullptr;

  void Listele();
  void SecExecute();

protected:
  void showEvent(QShowEvent* e) override;

private:
  TKorDataModel* m_model = nullptr;
};
