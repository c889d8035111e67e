#pragma once
#include "QueryF.h"

#include <QDate>
#include <QTime>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolButton;
class TKorDataModel;

// "Randevu Girişi": books one appointment of a patient with a doctor in a free slot of the
// doctor's day, or changes an existing one. The book's edit screen; the doctor's queue opens
// it on one appointment for changing.
class TFormRandevuF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormRandevuF(QWidget* parent = nullptr);
  ~TFormRandevuF() override;

  QTabWidget* PageControl1 = nullptr;  // tabs hidden: new appointment, change
  QWidget* TabSheetYeni = nullptr;
  QWidget* TabSheetDegistir = nullptr;
  QAction* ActionTumSaatler = nullptr;
  QToolButton* BtnTumSaatler = nullptr;

  // new-appointment page
  QDateEdit* cxDBDateEdit1 = nullptr;  // "Tarih"
  QLineEdit* EditACK = nullptr;
  QLineEdit* EditADI = nullptr;
  QLineEdit* EditTELEFON = nullptr;
  QTableView* GridPersonel = nullptr;
  QTableView* GridSaat = nullptr;
  TKorQuery QPersonel;  // the active doctors with their department's period
  TKorDataSet QSaat;    // the slots of the selected doctor's day: REF, TRH, SAAT, ADI, DOLU

  // change page
  QLineEdit* EditKimlikRef = nullptr;
  QToolButton* BtnKimlikRef = nullptr;
  QComboBox* EditGelNeden = nullptr;
  QDateEdit* EditTRH = nullptr;
  QComboBox* EditSaat1 = nullptr;
  QDateEdit* EditTRHBitis = nullptr;
  QComboBox* EditSaat2 = nullptr;
  QComboBox* EditTIP = nullptr;
  QLineEdit* EditACK2 = nullptr;
  QComboBox* EditDoktor = nullptr;
  QLineEdit* EditADI2 = nullptr;
  QLineEdit* EditSOYADI = nullptr;
  QComboBox* EditBolum = nullptr;
  QLineEdit* EditTELEFON2 = nullptr;
  QComboBox* EditSosyalGuvence = nullptr;
  QComboBox* EditDURUM = nullptr;
  QComboBox* EditCihaz = nullptr;

  // Set by the appointment book: a new appointment starts on the book's first date.
  QDate KitapIlkTarihi;

  // The calendar settings the slots are counted from, in minutes of the day.
  static int Periyot(int BolumPeriyodu);
  static QStringList SaatListesi(int Periyot);

  void SaatleriOlustur();  // the slots of the selected doctor on the page's date
  bool ActionKaydetExecute() override;
  // "Tüm Saatler": every free slot of the doctor's day booked as "<BOŞ>"; false when
  // nothing was done.
  bool ActionTumSaatlerExecute();
  void EditKimlikRefPropertiesButtonClick();
  void FormShow() override;

private:
  bool YeniSayfa() const;
  int SeciliDoktor();
  int SeciliDoktorPeriyodu();  // minutes between the selected doctor's slots
  TKorDataModel* m_personelModel = nullptr;
  TKorDataModel* m_saatModel = nullptr;
  QTime m_sonBaslangic;  // the change page's start time last shown: a new one moves the end as far
};
