#pragma once
#include "KorDataSet.h"
#include "Orj.h"

#include <QColor>
#include <QPointer>

class QCheckBox;
class QDateEdit;
class QTabWidget;
class QTableView;
class TKorDataModel;
class TFormQueryF;
class TFormQueryG;
class TDM;

// "Poliklinik Formu": the logged-in doctor's day: the appointments still waiting for an
// admission, the admissions to examine and close, and the doctor's prescriptions and reports.
class TFormPoliklinikG : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormPoliklinikG(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormPoliklinikG() override;

  QDateEdit* EditTarih1 = nullptr;
  QDateEdit* EditTarih2 = nullptr;
  QCheckBox* CheckKapali = nullptr;  // "Kapalı hastaları da göster"
  QTableView* GridRandevu = nullptr;
  QTableView* GridHstKabul = nullptr;
  QTabWidget* PageControl1 = nullptr;  // "Reçeteler", "Raporlar"
  QAction* ActionYenile = nullptr;
  QAction* ActionRandevuGoruntule = nullptr;
  QAction* ActionMuayene = nullptr;
  QAction* ActionHastaKapat = nullptr;

  TKorQuery QRandevu;
  TKorQuery QHstKabul;
  TFormQueryF* FormHastaF1 = nullptr;  // one examination record for every admission
  TFormQueryG* FormReceteG1 = nullptr;
  TFormQueryG* FormRaporG1 = nullptr;

  // The admissions grid's colour for a row: aqua for day treatment, yellow for a control
  // visit on an older follow-up (yellow wins); invalid for none.
  static QColor SatirRengi(const QVariant& TedaviTuru, const QVariant& EskiTakipNo);

  void ActionYenileExecute();
  void RandevuBul();
  void HastaBul();
  void ActionRandevuGoruntuleExecute();
  void ActionMuayeneExecute();
  void ActionHastaKapatExecute();

private:
  int Doktor() const;
  int SeciliRef(QTableView* grid, TKorQuery& q);
  TDM* m_dm;
  TKorDataModel* m_randevuModel = nullptr;
  TKorDataModel* m_hstKabulModel = nullptr;
};
