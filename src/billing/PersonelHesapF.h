#pragma once
#include "Orj.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDM;

// "Personel Hesapları": a staff member's account — the shares the service lines and closings
// credit to the member (type 30) and the payments made to the member (type 31) — with its
// totals, and "Nakit Ödeme", which pays the member from the desk.
class TFormPersonelHesapF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormPersonelHesapF(QWidget* parent = nullptr);

  // The movement types of a staff account.
  static constexpr int TipHakedis = 30;
  static constexpr int TipOdeme = 31;

  QComboBox* ComboPersonelListe = nullptr;  // above the grid
  QTableWidget* Grid = nullptr;
  QLineEdit* EditRefNo = nullptr;
  QLineEdit* EditSaat = nullptr;
  QLineEdit* EditTarih = nullptr;
  QComboBox* EditIslemTipi = nullptr;
  QComboBox* EditPersonel = nullptr;
  QLineEdit* EditTutar = nullptr;
  QLineEdit* EditAciklama = nullptr;
  QPushButton* BtnKaydet = nullptr;
  QLineEdit* EditBorcToplami = nullptr;
  QLineEdit* EditAlacakToplami = nullptr;
  QLineEdit* EditBakiye = nullptr;

  int PersonelRef() const;
  void SetPersonelRef(int Ref);
  // Reads the chosen member's movements and totals.
  void PersonelHesapYukle();
  // "Kaydet" of "Nakit Ödeme": after the question, one type-31 row with TUTAR −amount;
  // false when refused or not asked.
  Q_INVOKABLE bool OdemeKaydet();

private:
  TDM* m_dm;
  bool m_yukleniyor = false;
};
