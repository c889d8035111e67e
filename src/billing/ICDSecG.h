#pragma once
#include "KorDataSet.h"
#include "Orj.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TKorDataModel;
class TKorTempTables;

// "ICD Kodları": marks diagnoses in a copy of the ICD list (a work table of the session,
// ICDTableName) and hands them back as two comma texts of the same order.
class TFormICDSecG : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormICDSecG(QWidget* parent = nullptr);
  ~TFormICDSecG() override;

  QString ICDTableName;
  QString SecilenRefler;
  QString SecilenKodlar;
  TKorQuery QICD;
  QLineEdit* EditKodu = nullptr;
  QLineEdit* EditAciklama = nullptr;
  QCheckBox* CheckSecili = nullptr;  // "Sadece Seçli Olanlar"
  QTableView* Grid = nullptr;
  QPushButton* BtnBul = nullptr;
  QPushButton* BtnTemizle = nullptr;
  QPushButton* BtnAktar = nullptr;
  QPushButton* BtnKapat = nullptr;

  void Temizle();
  void Bul();
  void SecimDegistir(int Satir);  // a double click on the row
  void Aktar();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void Ac(const QString& Sartlar, const TParams& Degerler);
  std::unique_ptr<TKorTempTables> m_tablolar;
  TKorDataModel* m_model = nullptr;
};
