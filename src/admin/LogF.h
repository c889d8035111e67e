#pragma once
#include "QueryF.h"

// One row of the change history and operational log ("Log Bilgisi").
class TFormLogF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormLogF(QWidget* parent = nullptr);
};
