#pragma once
#include "QueryF.h"

class QComboBox;

// "Sosyal Güvence": one kind of coverage.
class TFormSosyalGuvenceF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormSosyalGuvenceF(QWidget* parent = nullptr);

  QComboBox* EditFiyatTuru = nullptr;

  void FormShow() override;
};
