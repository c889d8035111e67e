#pragma once
#include "QueryF.h"

class QCheckBox;
class QLineEdit;

// The edit screen of one stored report design: its name and its two marks. A saved row
// belongs to the report number the design list shows.
class TFormRptDsgnF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormRptDsgnF(QWidget* parent = nullptr);
  ~TFormRptDsgnF() override;

  QLineEdit* EditAdi = nullptr;
  QCheckBox* EditVarsayilan = nullptr;
  QCheckBox* EditOrijinal = nullptr;
  int RaporTuru = 0;

  bool ActionKaydetExecute() override;
  void FormShow() override;
};
