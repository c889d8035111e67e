#pragma once
#include "QueryG.h"

class TFormRptDsgnF;

// The stored designs of the reports: which one prints by default for a report number, and
// the designer on a row's design. Opened for one number by the design chooser.
class TFormRptDsgnG : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(int RaporTuru MEMBER RaporTuru)
public:
  explicit TFormRptDsgnG(QWidget* parent = nullptr);
  ~TFormRptDsgnG() override;

  QAction* ActionVarsayilanYap = nullptr;
  QAction* ActionTasarla = nullptr;
  int RaporTuru = 0;  // the report number shown; 0: none
  TFormRptDsgnF* RptDsgnF() const;

  void KapatAc(bool KapaliysaAc) override;
  void ActionVarsayilanYapExecute();
  void ActionTasarlaExecute();

protected:
  void showEvent(QShowEvent* e) override;

private:
};
