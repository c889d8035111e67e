#pragma once
#include "Orj.h"

#include <QDate>

class QLineEdit;
class QPushButton;

// "Toplam Tahakkuk": the closing of one invoice group shown before it is written. Date,
// number, rate, amounts and "Ek 1:" are fixed; "Ek 2:" to "Ek 4:" can be typed.
class TFormTopThk : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormTopThk(QWidget* parent = nullptr);

  QLineEdit* EditTarih = nullptr;
  QLineEdit* EditKapaNo = nullptr;
  QLineEdit* EditDamgaOran = nullptr;
  QLineEdit* EditToplam = nullptr;
  QLineEdit* EditDamga = nullptr;
  QLineEdit* EditNet = nullptr;
  QLineEdit* EditEk[4] = {};
  QPushButton* BtnUygula = nullptr;
  QPushButton* BtnVazgec = nullptr;

  // Stamp duty = total × factor, not rounded; net = total − duty.
  void Doldur(const QDate& Tarih, int KapaNo, double DamgaOran, double Toplam, int Adet);
  QDate Tarih;
  double Toplam = 0, Damga = 0, Net = 0, DamgaOran = 0;
  QString Ek(int i) const;  // 1 to 4
};
