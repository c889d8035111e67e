#pragma once
#include "KorReport.h"
#include "QueryG.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;

// "Laboratuvar Gelir Raporu": laboratory lines with their amounts, grouped by service group
// with the groups' and the list's sums, printed as report 302.
class TFormLaboratuvarGelirG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormLaboratuvarGelirG(QWidget* parent = nullptr);
  ~TFormLaboratuvarGelirG() override;

  QLineEdit* EditAdi = nullptr;
  QLineEdit* EditSoyadi = nullptr;
  QComboBox* EditDurum = nullptr;  // "Bekleyen ", "Arşivlenmiş", "Hepsi"
  QDateEdit* EditBasTrh = nullptr;
  QDateEdit* EditBitTrh = nullptr;
  QLineEdit* EditHizmet = nullptr;
  QListWidget* EditGrup = nullptr;  // the laboratory service groups, ticked to choose
  QAction* ActionBul = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionKapat = nullptr;

  QString FiltreMetni;  // the filter as words, for the print
  TKorReport frxLaboratuvar;
  TKorQuery QFirma;  // the facility's settings row, without its credentials

  static QString ListeSql();
  void GruplariDoldur();
  void ActionBulExecute();
  void ActionTemizleExecute();
  void ActionYazdirExecute();

protected:
  void showEvent(QShowEvent* e) override;

private:
  struct TVeri;
  TVeri* m_veri = nullptr;
  bool m_gosterildi = false;
};
