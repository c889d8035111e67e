#pragma once
#include "QueryF.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// "Birim Bilgisi": one unit of a sub-institution. Its web password is kept encrypted and
// shown only in the masked box.
class TFormKurumBirimF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormKurumBirimF(QWidget* parent = nullptr);

  QComboBox* EditAltKurum = nullptr;
  QComboBox* EditKurum = nullptr;
  QComboBox* EditSayman = nullptr;
  QComboBox* EditTur = nullptr;
  QComboBox* EditFiyatTuru = nullptr;
  QLineEdit* EditKod = nullptr;
  QLineEdit* EditWebSifre = nullptr;
  QToolButton* BtnKodVer = nullptr;
  QToolButton* BtnAltKurum = nullptr;

  // The code ellipsis: a new unit first gets its key, then the code is the key in six digits.
  void KodVer();
  // The sub-institution list, to look at or add one; the lookup is read again afterwards.
  void AltKurumListesi();
  void FormShow() override;
  bool ActionKaydetExecute() override;

private:
  void LookuplariOku();
  bool m_sifreDegisti = false;
};
