#pragma once
#include "KorDataSet.h"
#include "Orj.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TKorDataModel;

// "İlaç Seçme Formu": picks drugs and materials for the lines of a goods document. Several
// rows can be chosen; after "Seç" QIlac holds the chosen drugs ordered by type and name,
// SecRef their number and SecWide their barcodes.
class TFormIlacSec : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormIlacSec(QWidget* parent = nullptr);
  ~TFormIlacSec() override;

  int SecRef = 0;
  QStringList SecWide;
  TKorQuery QIlac;
  QComboBox* EditGrup = nullptr;  // "Grup Adı :", value the group's KOD
  QLineEdit* EditBarkod = nullptr;
  QLineEdit* EditAdi = nullptr;
  QComboBox* EditTip = nullptr;  // "İlaç" 0, "Sarf" 1
  QTableView* Grid = nullptr;
  QPushButton* BtnBul = nullptr;
  QPushButton* BtnTemizle = nullptr;
  QPushButton* BtnSec = nullptr;
  QPushButton* BtnVazgec = nullptr;

  void Temizle();
  void Bul();
  void SecExecute();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void Ac(const QString& Sartlar, const TParams& Degerler, const QString& Siralama);
  TKorDataModel* m_model = nullptr;
};
