#pragma once
#include "KorTempTables.h"
#include "QueryG.h"
#include "SoapClient.h"

namespace saglikTesisiReceteIslemleriWS {
class ereceteDVO;
}
class QComboBox;
class QLineEdit;
class QPushButton;

// "Meduladan Reçete Bulma": the e-prescriptions and optical e-prescriptions one of the
// facility's doctors wrote for a patient, as MEDULA holds them, in a work table of the
// connection; deletes an e-prescription on MEDULA by its number. Every call acts for the
// doctor chosen on the screen.
class TFormReceteBulG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormReceteBulG(QWidget* parent = nullptr);
  ~TFormReceteBulG() override;

  QComboBox* EditDoktor = nullptr;
  QLineEdit* EditTCKimlik = nullptr;
  QLineEdit* EditERecete = nullptr;
  QPushButton* BtnBul = nullptr;
  QPushButton* BtnBulERecete = nullptr;
  QPushButton* BtnMeduladanSil = nullptr;
  QAction* ActionBul = nullptr;
  QAction* ActionBulERecete = nullptr;
  QAction* ActionMeduladanSil = nullptr;

  Soap::TSoapClient HTTPRIO1, HTTPRIO_OP;
  TKorQuery ReceteMem;   // writes the result rows
  QString ReceteMemAdi;  // the work table's name

  void ActionBulExecute();
  void ActionBulEReceteExecute();
  void ActionMeduladanSilExecute();
  void OptikAra();

protected:
  void showEvent(QShowEvent* e) override;

private:
  // The chosen doctor's identity number and e-prescription password; raises the doctor
  // check's messages (only the first one when Tam is false).
  void Doktor(bool Tam, QString& Tc, QString& Sifre);
  void Bosalt();
  void Goster();
  int SonrakiRef();
  // Appends an e-prescription of an answer as the row with the key; Numara stands for an
  // answer without its number.
  void ERecetedenSatir(const saglikTesisiReceteIslemleriWS::ereceteDVO& d, int Ref, const QString& Numara);
  TKorTempTables m_temp;
};
