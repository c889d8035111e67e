#pragma once
#include "QueryF.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// "Şablon Düzenleme": one ready-made sentence of a doctor's sentence lists: its text, its
// order number within its list and the staff member it belongs to. A new sentence takes the
// list's type from SablonTip.
class TFormSablonF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int SablonTip MEMBER SablonTip)
public:
  explicit TFormSablonF(QWidget* parent = nullptr);

  int SablonTip = 0;  // the sentence type of the list a new row goes into

  QComboBox* EditDoktor = nullptr;
  QPlainTextEdit* DBEdit2 = nullptr;
  QLineEdit* cxDBTextEdit1 = nullptr;

  void FormShow() override;
  // The later sentences of the list move down when the number is taken, in one step with the save.
  bool ActionKaydetExecute() override;
};
