#pragma once
#include "QueryG.h"

#include <memory>

class QLineEdit;
class QTableView;
namespace Soap {
class TSoapClient;
}

// "Meduladan Diyabet Takip Formu Bulma": the follow-up forms MEDULA holds for an identity
// number, listed in memory; one of them can be deleted at MEDULA. Nothing stored changes.
class TFormDiyabetTakipBulG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormDiyabetTakipBulG(QWidget* parent = nullptr);
  ~TFormDiyabetTakipBulG() override;

  QLineEdit* EditTCKimlikNo = nullptr;
  QAction* ActionBul1 = nullptr;
  QAction* ActionMeduladanSil = nullptr;
  QTableView* Grid = nullptr;
  std::unique_ptr<TKorDataSet> TakipMem;
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;

  void ActionBul1Execute();
  void ActionMeduladanSilExecute();

protected:
  void showEvent(QShowEvent* e) override;
};
