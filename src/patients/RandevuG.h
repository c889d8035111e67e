#pragma once
#include "QueryG.h"

#include <QDate>

class QCheckBox;
class QDateEdit;
class QToolButton;
class TFormRandevuF;
class TKorPlanner;

// "Randevu Girişi": the appointment book. The appointments of a date range as a list, and
// below it the same rows in a day planner per doctor and per device or cabin; states are set
// from here, bookings are made in the edit screen.
class TFormRandevuG : public TFormQueryG {
  Q_OBJECT
  // The planner's view by its number in TKorPlanner::TView (a tool showing the book sets it).
  Q_PROPERTY(int Gorunum READ Gorunum WRITE SetGorunum)
public:
  explicit TFormRandevuG(QWidget* parent = nullptr, TDM* dm = nullptr);

  // A device or cabin is a resource of the planner under its key plus this.
  static constexpr qint64 kCihazKaynak = 1000000;

  QDateEdit* EditIlkTarih = nullptr;
  QDateEdit* EditSonTarih = nullptr;
  QCheckBox* CheckBeraber = nullptr;  // "Beraber hareket"
  TKorPlanner* cxScheduler1 = nullptr;
  QToolButton* BtnDurum = nullptr;
  QAction* ActionOncekiGun = nullptr;
  QAction* ActionSonrakiGun = nullptr;
  QAction* ActionOncekiGun2 = nullptr;
  QAction* ActionSonrakiGun2 = nullptr;
  QAction* ActionDurum = nullptr;
  QAction* ActionGeldi = nullptr;
  QAction* ActionGelmedi = nullptr;
  QAction* ActionVazgecti = nullptr;
  QAction* ActionGorunum = nullptr;
  QAction* ActionGruplama = nullptr;
  QAction* ActionYazdir = nullptr;

  TFormRandevuF* RandevuF() const;
  int Gorunum() const;
  void SetGorunum(int v);

  // The list's range from the two dates (the planner goes to the changed one), reopened.
  void TarihAraligiUygula(const QDate& degisen);
  void GunKaydir(bool ilk, int gun);
  void ActionKayitIptalExecute() override;
  // Sets DURUM of the selected appointment after asking; false when nothing changed.
  bool DurumDegistir(int durum);
  void ActionGorunumExecute();
  void ActionGruplamaExecute();
  void ActionYazdirExecute();
  void PlanlayiciyiKur();  // after every opening of the list

private:
  bool DurumYaz(int ref, int durum);
};
