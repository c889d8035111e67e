#pragma once
#include "QueryG_V11.h"

// "Hizmet Grupları": the service groups; also the group picker's list.
class TFormHizmetGrupG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormHizmetGrupG(QWidget* parent = nullptr);
};
