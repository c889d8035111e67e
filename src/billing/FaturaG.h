#pragma once
#include "QueryG_V11.h"

class QDateEdit;
class QToolButton;
class TReportButtonMenu;

// "Faturalar (Test)": the invoices of every kind in a dated list; edits one in the invoice
// detail, prints one (design 224) or the whole list, renumbering it by its sheets.
class TFormFaturaG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormFaturaG(QWidget* parent = nullptr);

  QDateEdit* EditIlkTrh = nullptr;  // "İlk Tarih"
  QDateEdit* EditSonTrh = nullptr;  // "Son Tarih", may stay empty
  QAction* ActionYazdirTamami = nullptr;
  QToolButton* BtnYazdir = nullptr;
  TReportButtonMenu* YazdirMenu = nullptr;

  void ActionBulExecute(bool Tamami = false) override;
  void ActionYazdirExecute();
  void ActionYazdirTamamiExecute();
};
