#pragma once
#include "KorDataSet.h"
#include "Orj.h"

class QLineEdit;
class QPushButton;
class QTableView;
class TKorDataModel;

// "Hasta Faturası (Bireysel)": picks a closed admission of the invoice kind Turu that no
// invoice names yet. SecRef: the chosen admission, 0 none.
class TFormHastaBireyselFat : public TFormOrj {
  Q_OBJECT
  Q_PROPERTY(int Turu MEMBER Turu)
public:
  explicit TFormHastaBireyselFat(QWidget* parent = nullptr);
  ~TFormHastaBireyselFat() override;

  int Turu = 7;
  int SecRef = 0;
  TKorQuery QHasta;
  QLineEdit* EditDosyaNo = nullptr;
  QLineEdit* EditAdi = nullptr;
  QLineEdit* EditSoyadi = nullptr;
  QLineEdit* EditProtokolNo = nullptr;
  QTableView* Grid = nullptr;
  QPushButton* BtnBul = nullptr;
  QPushButton* BtnTemizle = nullptr;
  QPushButton* BtnSec = nullptr;
  QPushButton* BtnKapat = nullptr;

  void Temizle();
  void Bul();
  void SecExecute();

protected:
  void showEvent(QShowEvent* e) override;

private:
  // Why the admissions the boxes name are not listed (open, invoiced, another social
  // security), one line each; empty when the boxes name none.
  QString ListeDisiNedeni(const QString& sql, const TParams& p, const QString& anahtarlar);
  TKorDataModel* m_model = nullptr;
};
