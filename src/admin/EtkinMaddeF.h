#pragma once
#include "QueryF.h"

class QLineEdit;

// "Etkin Maddde Bilgisi": one active ingredient; its code is required and unique.
class TFormEtkinMaddeF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormEtkinMaddeF(QWidget* parent = nullptr);
  ~TFormEtkinMaddeF() override;

  QLineEdit* EditKod = nullptr;
  QLineEdit* EditAdi = nullptr;

  bool ActionKaydetExecute() override;
};
