#pragma once
#include "KorDataSet.h"
#include "Orj.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TDM;

// The times of one admission the data check compares.
struct TKontrolZamanlari {
  QDateTime Trh;      // admission
  QDateTime ProvTrh;  // provision
  QDateTime Alim;     // sample collected
  QDateTime Kabul;    // sample accepted
  QDateTime Onay;     // sample approved
};

// Where an admission's times disagree: a time before the admission day, or sample times
// out of order (collected, accepted, approved; a missing one is passed over). Each entry
// names the two times, "Numune alım: … > Numune kabul: …"; empty when all is in order.
QStringList KontrolZamanHatalari(const TKontrolZamanlari& z);

// "Veri Kontrol": walks every admission, newest first, and lists in the lower box those
// whose recorded times are out of order. It only reads: every time stays as recorded. The
// one button starts the walk and, pressed again, stops it after the row in hand.
class TFormKontrolF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormKontrolF(QWidget* parent = nullptr, TDM* dm = nullptr);  // nullptr: the application's data module
  ~TFormKontrolF() override;

  QGroupBox* GroupBoxUst = nullptr;
  QPushButton* cxButton = nullptr;
  QGroupBox* GroupBoxAlt = nullptr;
  QLabel* cxLabel1 = nullptr;
  QProgressBar* cxProgressBar1 = nullptr;  // kept for the layout; the walk does not know its length
  QTreeWidget* ListSonuc = nullptr;        // the admissions found out of order
  TKorQuery Q1;

  // Admissions read at a time: memory stays flat on a large table.
  int SayfaBoyu = 500;
  bool Calisiyor() const;  // the button's tag is 1
  int KontrolEdilen() const { return m_checked; }

  void cxButtonClick();

signals:
  // After each admission is checked (the walk has shown its key).
  void SatirKontrolEdildi(int Ref);

private:
  void Tara();
  void SetTag(int tag);
  TDM* m_dm;
  int m_checked = 0;
};
