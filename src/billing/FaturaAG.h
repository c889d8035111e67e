#pragma once
#include "KorDataSet.h"
#include "KorReport.h"
#include "Orj.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class TKorDataModel;
class TKorGroupModel;

// "Fatura Araştırma Formu" ("Fatura Raporları"): invoices of every kind searched by number,
// title, codes, dates, closing and print state, doctors, unit kinds, unit, sub-institution and
// accounting office; listed grouped by sub-institution with their totals, printed as design 202.
class TFormFaturaAG : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormFaturaAG(QWidget* parent = nullptr);
  ~TFormFaturaAG() override;

  TKorQuery QFat, QParam;
  TKorReport Report202;
  TKorReportDBDataSet frxFatura{QStringLiteral("Fatura"), &QFat};
  TKorReportDBDataSet frxParam{QStringLiteral("Param"), &QParam};

  QLineEdit *cxFatNo = nullptr, *cxUnvan = nullptr, *cxKapaNo = nullptr, *cxOzel = nullptr, *cxYetki = nullptr;
  QDateEdit *cxTar1 = nullptr, *cxTar2 = nullptr;
  QComboBox *cxDurum = nullptr, *cxYazici = nullptr;                            // "Bekleyen", ..., "Hepsi"
  QListWidget *cxDoktor = nullptr, *cxBirimTur = nullptr;                       // check lists
  QComboBox *cxBirimAd = nullptr, *cxAltKrm = nullptr, *cxSaymanAck = nullptr;  // pick lists (item data: REF)
  QTableView* Grid = nullptr;
  QLabel* LabelToplam = nullptr;  // the footer: the sum of "Toplam" and "(Adet:n)"
  QPushButton *BtnYazdir = nullptr, *BtnKapat = nullptr;
  QAction *ActionBul = nullptr, *ActionTemizle = nullptr;
  // The grid's pop-up menu: "Hepsini Aç" opens every group, "Kapat" closes them.
  QAction *ActionHepsiniAc = nullptr, *ActionHepsiniKapat = nullptr;

  void ActionBulExecute();
  void ActionTemizleExecute();
  void YazdirClick();   // the design chooser of 202, then the preview
  bool RaporHazirla();  // the settings row reopened and the list laid out as 202

protected:
  void showEvent(QShowEvent* e) override;

private:
  TKorDataModel* m_model = nullptr;
  TKorGroupModel* m_grup = nullptr;
  bool m_gosterildi = false;
};
