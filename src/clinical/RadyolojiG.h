#pragma once
#include "QueryG.h"

class QDateEdit;
class QLineEdit;
class QTimer;
class QToolButton;
class TFormRadyolojiF;
class TReportButtonMenu;

// "Radyoloji Sonuç Düzenleme": the radiology department's working list of radiology lines,
// searched by name, identity number, admission number or dates; a line opens its report
// entry, its images in the DICOM viewer or its print (design 502).
class TFormRadyolojiG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormRadyolojiG(QWidget* parent = nullptr);
  ~TFormRadyolojiG() override;

  QLineEdit* EditArama = nullptr;
  QDateEdit* EditIlkTrh = nullptr;  // the minimum date stands for "no date"
  QDateEdit* EditSonTrh = nullptr;
  QToolButton* BtnYazdir = nullptr;
  QTimer* Timer1 = nullptr;
  TFormRadyolojiF* RadyolojiF = nullptr;
  QAction* ActionBul = nullptr;
  QAction* ActionBulTamami = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionGoruntuAc = nullptr;

  // The list's select text: the report's columns for many lines and the payment flag.
  static QString ListeSql();

  void ActionBulExecute(bool Tamami = false);
  void ActionTemizleExecute();
  void ActionYazdirExecute();
  void ActionGoruntuAcExecute();
  // A row of the list waits for its report's approval (LAB_DURUM 0 or empty).
  static bool Onaysiz(const TKorQuery& q, int row);

protected:
  void showEvent(QShowEvent* e) override;

private:
  TReportButtonMenu* m_raporMenu = nullptr;
};
