#pragma once
#include "QueryF.h"

#include <QDate>
#include <QList>
#include <QVariant>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

// "Fizik Tedavi İşlemleri": the physical-therapy sessions of one admission. The screen spreads
// the sessions over the days from the treatment start, skipping Sundays and days whose count
// of physical-therapy lines has reached its limit (the daily counts shown on the left), and
// adds one priced service line per planned day to the visit's own lines.
class TFormPolFizikTedaviF : public TFormQueryF {
  Q_OBJECT
  // Set by the opener: the visit's line, admission and patient data sets (TKorDataSet*).
  Q_PROPERTY(QVariant QAlinanHizmet READ AlinanHizmetOku WRITE AlinanHizmetYaz)
  Q_PROPERTY(QVariant QHstKabul READ HstKabulOku WRITE HstKabulYaz)
  Q_PROPERTY(QVariant QKimlik READ KimlikOku WRITE KimlikYaz)
  // The editors the opener presets: the count period, the treatment start, the doctor.
  Q_PROPERTY(QDate EditIlkTrh READ IlkTrh WRITE SetIlkTrh)
  Q_PROPERTY(QDate EditSonTrh READ SonTrh WRITE SetSonTrh)
  Q_PROPERTY(QDate EditBaslamaTarihi READ BaslamaTarihi WRITE SetBaslamaTarihi)
  Q_PROPERTY(int EditDoktor READ Doktor WRITE SetDoktor)
  // The plan's service (its key) and number of sessions, as the user would choose them.
  Q_PROPERTY(int HizmetRef READ HizmetRefOku WRITE HizmetSec)
  Q_PROPERTY(QString SeansSayisi READ SeansSayisiOku WRITE SeansSayisiYaz)
public:
  explicit TFormPolFizikTedaviF(QWidget* parent = nullptr);
  ~TFormPolFizikTedaviF() override;

  TKorDataSet* AlinanHizmet = nullptr;
  TKorDataSet* HstKabul = nullptr;
  TKorDataSet* Kimlik = nullptr;

  QDateEdit* DateIlkTrh = nullptr;         // EditIlkTrh
  QDateEdit* DateSonTrh = nullptr;         // EditSonTrh
  QDateEdit* DateBaslamaTarihi = nullptr;  // EditBaslamaTarihi
  QComboBox* ComboDoktor = nullptr;        // EditDoktor
  QLineEdit* EditHizmetKod = nullptr;      // its tag (property "tag") holds the service's key
  QLineEdit* EditHIZMET_ADI = nullptr;
  QLineEdit* EditSeansSayisi = nullptr;
  QTableView* cxGrid1DBTableView1 = nullptr;
  QTableWidget* cxVWTarihler = nullptr;
  QLabel* LabelAdet = nullptr;
  QPushButton* BtnDagit = nullptr;
  QPushButton* BtnKaydetPlan = nullptr;
  QAction* ActionYenile = nullptr;
  QAction* ActionDagit = nullptr;

  QVariant AlinanHizmetOku() const;
  void AlinanHizmetYaz(const QVariant& v);
  QVariant HstKabulOku() const;
  void HstKabulYaz(const QVariant& v);
  QVariant KimlikOku() const;
  void KimlikYaz(const QVariant& v);
  QDate IlkTrh() const;
  void SetIlkTrh(const QDate& d);
  QDate SonTrh() const;
  void SetSonTrh(const QDate& d);
  QDate BaslamaTarihi() const;
  void SetBaslamaTarihi(const QDate& d);
  int Doktor() const;
  void SetDoktor(int Ref);
  int HizmetRefOku() const;
  QString SeansSayisiOku() const;
  void SeansSayisiYaz(const QString& s);

  // The service chosen (the picker's key), read as on the visit; 0 clears it.
  void HizmetSec(int HizmetRef);
  void EditHizmetKodPropertiesButtonClick();
  void ActionYenileExecute();
  void ActionDagitExecute();
  // "Kaydet": one line per planned day, all in one step; true when they were saved.
  bool ActionKaydetExecute() override;
  QList<QDate> PlanlananGunler() const;
};
