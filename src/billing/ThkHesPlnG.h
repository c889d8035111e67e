#pragma once
#include "QueryG.h"

// "Tahakkuk Hesap Planı": the account rows accrual memoranda carry, in their two groups.
class TFormThkHesPlnG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormThkHesPlnG(QWidget* parent = nullptr);
  ~TFormThkHesPlnG() override;
};
