#pragma once
#include "QueryG.h"

class TDM;

// "Fiyat Türleri": the price types prices are kept by. A database without any gets the
// price names of its settings row the first time the list is shown.
class TFormFiyatTuruG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormFiyatTuruG(QWidget* parent = nullptr);

  // When TBL_FIYAT_TURU is empty: a price type i for each non-empty FIYAT_ADI<i> (1 to 10)
  // of TBL_PARAM; a settings row without those columns gives none. The number added.
  static int FiyatTurleriniOlustur(TDM& dm);

protected:
  void showEvent(QShowEvent* e) override;
};
