#pragma once
#include "QueryG_V11.h"

// "Bölümler": the centre's departments with what reception copies into an admission.
class TFormBolumG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormBolumG(QWidget* parent = nullptr);
};
