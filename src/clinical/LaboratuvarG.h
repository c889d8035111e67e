#pragma once
#include "QueryG_V11.h"

class QDateEdit;

// "Laboratuvar Hastaları": the laboratory's working list, laboratory lines grouped by
// visit; a row opens the result entry on its admission.
class TFormLaboratuvarG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormLaboratuvarG(QWidget* parent = nullptr);
  ~TFormLaboratuvarG() override;

  QDateEdit* EditIlkTrh = nullptr;  // the minimum date stands for "no date"
  QDateEdit* EditSonTrh = nullptr;
  // Present for the main window's shared tool bar, without any effect here.
  QList<QAction*> EtkisizEylemler;

  static QString ListeSql();
  void ActionBulExecute(bool Tamami = false) override;
  void ActionTemizleF4Execute();
};
