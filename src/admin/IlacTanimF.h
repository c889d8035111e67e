#pragma once
#include "QueryF.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// "İlaç Tanımlama ve Fiyatı": one drug or medical material with its codes, SGK settings,
// price, maker, seller and minimum stock. The drug list's imports save through it unshown.
class TFormIlacTanimF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormIlacTanimF(QWidget* parent = nullptr);
  ~TFormIlacTanimF() override;

  QComboBox* EditGrupKodu = nullptr;
  QToolButton* ButtonGrupSec = nullptr;
  QComboBox* EditTip = nullptr;
  QComboBox* EditIlacTuru = nullptr;
  QLineEdit* EditKod = nullptr;
  QLineEdit* EditBarkod = nullptr;
  QLineEdit* EditAdi = nullptr;
  QComboBox* EditUretici = nullptr;
  QComboBox* EditSatici = nullptr;

  // The groups, makers and sellers again: rows may have been added since.
  void LookupOku();
  // "Türü" offers the kinds of the row's type (TBL_SABITLER 213 for drugs, 214 for materials).
  void TurleriOku();
  void GrupSec();
  bool ActionKaydetExecute() override;
  void FormShow() override;
};
