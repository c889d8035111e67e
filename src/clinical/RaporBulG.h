#pragma once
#include "QueryG.h"

#include <memory>

class QComboBox;
class QLineEdit;
class TKorTempTables;
namespace Soap {
class TSoapClient;
}

// "Meduladan Rapor Bulma": the reports MEDULA holds, found by identity number and kind or by
// report follow-up number, listed in a work table of the connection; a listed report is
// deleted on MEDULA (a drug report through the drug e-report service, after a question) or
// its follow-up number written into the patient's file.
class TFormRaporBulG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormRaporBulG(QWidget* parent = nullptr);
  ~TFormRaporBulG() override;

  QComboBox* EditRaporTuru = nullptr;
  QLineEdit* EditTCKimlikNo = nullptr;
  QLineEdit* EditRaporNo = nullptr;
  QAction* ActionTCBul = nullptr;
  QAction* ActionRaporNoBul = nullptr;
  QAction* ActionMeduladanSil = nullptr;
  QAction* ActionSicileIsle = nullptr;

  std::unique_ptr<TKorTable> RaporMem;
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;
  QTableView* Grid = nullptr;

  // Both finds; TakipNodan: by the follow-up number.
  void ActionBulExecute(bool TakipNodan);
  void ActionMeduladanSilExecute();
  void ActionSicileIsleExecute();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void IlacRaporuSil();
  std::unique_ptr<TKorTempTables> m_temp;
};
