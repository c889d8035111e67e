#pragma once
#include "QueryF.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <functional>

class QComboBox;
class QLabel;
class QStackedWidget;
struct TSKRSSonucList;

// "MSVS Detay Bilgileri": the extra minimum-health-data-set values a SağlıkNet additional
// package needs for one service line (pregnancy, communicable and parasitic diseases,
// chronic disease, diabetes, cancer, dialysis). One page per package type, built from one
// table per type that also drives the save. The code lists come from the ministry's code
// systems, downloaded once and kept in the registry.
class TFormMSVSDetayF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int MsvsTip MEMBER MsvsTip)
  Q_PROPERTY(int KimlikRef MEMBER KimlikRef)
public:
  explicit TFormMSVSDetayF(QWidget* parent = nullptr);
  ~TFormMSVSDetayF() override;

  int MsvsTip = -1;    // the line's package type
  int KimlikRef = -1;  // the patient

  // Where a code system is fetched (the program's SKRS client unless a test gives another).
  std::function<TSKRSSonucList(const QString& SistemKodu)> SkrsGetir;

  QStackedWidget* PageControl1 = nullptr;
  QAction* ActionEskiyiKopyala = nullptr;

  // The page's editor by its name (Edit_13_KanGrubu_2, EditBEL_CEVRESI_2, ...).
  QWidget* Editor(const QString& Ad) const;
  // Fills a combo from the kept code list, fetching and keeping the list first when none is kept.
  void SkrsKomboYukle(QComboBox* Combo, const QString& SistemKodu);
  void FormShow() override;
  bool ActionKaydetExecute() override;
  void ActionEskiyiKopyalaExecute();
  // The ellipsis of a "Birlikte Görülen Ek Hastalıklar" editor (23 or 24).
  void IcdSecExecute(int No);

  // Dates as the rows keep them: "yyyymmdd" and the whole days since 30 December 1899.
  static QString TarihKodu(const QDate& d);
  static QString GunSayisi(const QDate& d);
  // A day number read back; Bugun when empty or not a number.
  static QDate GunSayisindan(const QString& s, const QDate& Bugun);

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};
