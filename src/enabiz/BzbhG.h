#pragma once
#include "QueryG_V11.h"

// "Bulaşıcı Hastalı Bildirimleri": the notifications of notifiable infectious diseases, one
// per diagnosis of an admission, newest first, found by the patient's name or identity
// number; added and changed in their edit screen.
class TFormBzbhG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormBzbhG(QWidget* parent = nullptr);
};
