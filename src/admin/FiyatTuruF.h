#pragma once
#include "QueryF.h"

// "Fiyat Türü": one price type.
class TFormFiyatTuruF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormFiyatTuruF(QWidget* parent = nullptr);
};
