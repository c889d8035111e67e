#pragma once
#include "QueryF.h"

class QComboBox;
class QLabel;

// "Protokol Düzeltme": the hand corrections of one protocol's closing and MEDULA state, the
// edit screen of the MEDULA 3 operations list.
class TFormMedulaF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormMedulaF(QWidget* parent = nullptr);

  QComboBox* EditTaburcuKodu = nullptr;
  QComboBox* EditAktarimDurumu = nullptr;
  QComboBox* EditOdemeDurum = nullptr;  // hidden on this screen
  QLabel* LabelOdemeDurum = nullptr;
};
