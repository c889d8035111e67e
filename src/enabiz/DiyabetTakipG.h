#pragma once
#include "KorReport.h"
#include "QueryG.h"

#include <memory>

class QToolButton;
class TFormDiyabetTakipF;
class TReportButtonMenu;
namespace Soap {
class TSoapClient;
}

// "Diyabet Takip Formları": the stored diabetes follow-up forms, edited through
// TFormDiyabetTakipF, registered at MEDULA ("Medulaya Gnd.") and deleted there ("Meduladan
// Sil"), found at MEDULA ("Ara") and printed (report 512).
class TFormDiyabetTakipG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormDiyabetTakipG(QWidget* parent = nullptr);
  ~TFormDiyabetTakipG() override;

  static constexpr int kRaporNo = 512;

  QAction* ActionYazdir = nullptr;
  QAction* ActionMedulayaGonder = nullptr;
  QAction* ActionMeduladanSil = nullptr;
  QAction* ActionMedulanBul = nullptr;
  QAction* ActionTasarla = nullptr;
  TKorReport ReportDiyabetTakip;
  TFormDiyabetTakipF* DiyabetTakipF = nullptr;
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;

  // true when MEDULA registered the form and its number was stored.
  bool ActionMedulayaGonderExecute();
  bool ActionMeduladanSilExecute();
  void ActionKayitSilExecute() override;
  void ActionYazdirExecute();
  void ActionTasarlaExecute();
  void ActionMedulanBulExecute();
  // The report laid out for the current form (nullptr, with the message shown, when it
  // cannot be); the detail queries are closed again.
  TKorReport* RaporHazirla();

private:
  struct TDetaylar;
  std::unique_ptr<TDetaylar> m_detay;
  std::unique_ptr<TReportButtonMenu> m_tasarimMenu;
};
