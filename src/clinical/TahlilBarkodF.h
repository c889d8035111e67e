#pragma once
#include "KorDataSet.h"
#include "QueryF.h"

#include <memory>

class QLineEdit;
class QTableView;
class TKorReport;
class TKorTempTables;

// "Barkod Basımı": the sample barcode of one laboratory request for the sub-tests a device
// measures, with the device position of the tube, and the sample label.
class TFormTahlilBarkodF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int HstKabulRef MEMBER HstKabulRef)
  Q_PROPERTY(int LabRef MEMBER LabRef)
  Q_PROPERTY(QString HastaAdi MEMBER HastaAdi)
public:
  explicit TFormTahlilBarkodF(QWidget* parent = nullptr);
  ~TFormTahlilBarkodF() override;

  int HstKabulRef = 0;
  int LabRef = 0;
  QString HastaAdi;

  TKorTable QTahlil;  // the working rows (a work table of the connection)
  QString TahlilTablosu;
  TKorReport* frxBarkod = nullptr;
  QTableView* GridTahlil = nullptr;
  QLineEdit* EditBarkod = nullptr;
  QLineEdit* EditPozisyon = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionTumunuSec = nullptr;
  QAction* ActionTumunuBirak = nullptr;

  // The request number as the barcode: at least seven digits, zeros in front.
  static QString BarkodMetni(int LabRef);
  // What the position box keeps of a typed text: upper case, ı/i/İ as I and ş/Ş as S.
  static QString PozisyonMetni(const QString& Yazilan);

  void FormShow() override;
  void SatirlariYukle();
  // Gives the ticked rows the barcode and position, all or none; false when refused (the
  // reason shown, the rows as stored).
  bool BarkodUret();
  void TumunuSec(bool Sec);
  TKorReport* EtiketHazirla();
  void ActionYazdirExecute();

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  std::unique_ptr<TKorTempTables> m_temp;
  struct Impl;
  std::unique_ptr<Impl> d;
};
