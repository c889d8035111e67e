#pragma once
#include "QueryF.h"

#include <QDate>
#include <QMap>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QDateTimeEdit;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QToolButton;
class QDateEdit;

// "Alınan Hizmet Ayrıntısı": one service line with its service, date, department, staff member,
// note, amounts, state-service columns and the details of its class. It edits its own row
// (KayitDegistir with the line's key) or, in place, the current line of an opener's line data
// set (KaynakAyarla). In bulk mode one prepared line is saved once per day ticked on a calendar,
// optionally with a session appointment per day.
class TFormAlinanHizmetF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int HizmetRef MEMBER HizmetRef)
  Q_PROPERTY(bool TopluIslem MEMBER TopluIslem)
  Q_PROPERTY(QDate IlkTrh MEMBER IlkTrh)
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE SetHastaKabulRef)
public:
  explicit TFormAlinanHizmetF(QWidget* parent = nullptr);
  ~TFormAlinanHizmetF() override;

  TKorDataSet* QHstKabul = nullptr;  // the admission of the line (the opener's; not owned)
  int HizmetRef = 0;                 // the service of a bulk addition
  bool TopluIslem = false;
  QDate IlkTrh;  // first day of the calendar
  // The classes whose details box shows, with its title; empty: every class that has a page.
  QMap<int, QString> IkinciGrup;

  // Edits the current row of the opener's line data set instead of the screen's own row.
  void KaynakAyarla(TKorDataSet* Lines);
  TKorDataSet& Kaynak();  // the line the screen edits
  // The admission by its key, read by the screen itself (when no opener hands it over).
  int HastaKabulRef() const;
  void SetHastaKabulRef(int Ref);

  // Header
  QLineEdit* EditHizmetKod = nullptr;
  QToolButton* BtnHizmetKod = nullptr;
  QLineEdit* EditHizmetAck = nullptr;
  QDateTimeEdit* EditTarih = nullptr;
  QLineEdit* EditSaat = nullptr;
  QComboBox* cxBolum = nullptr;
  QComboBox* cxDoktor = nullptr;
  QLineEdit* EditAciklama = nullptr;
  QTabWidget* cxPageControl1 = nullptr;
  QComboBox* EditSinif = nullptr;
  QComboBox* EditMEDULA_DURUM = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QStackedWidget* PageControl1 = nullptr;  // the class-detail pages, named by their captions
  QCheckBox* DisKutusu[4][8] = {};         // jaws: sağ üst, sol üst, sol alt, sağ alt; teeth 18 to 11
  QAction* ActionMSVSDetay = nullptr;

  // Bulk mode
  QWidget* PanelSeans = nullptr;
  TKorDataSet QTakvim1;
  QTableView* GridTakvim = nullptr;
  QDateEdit* EditIlkSeansTrh = nullptr;
  QSpinBox* EditGunSayisi = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QCheckBox* CheckBoxPazar = nullptr;
  QCheckBox* CheckBoxCumartesi = nullptr;
  QCheckBox* CheckBoxSeansKaydet = nullptr;
  QTimeEdit* EditSeansSaat = nullptr;
  QSpinBox* EditSure = nullptr;
  QComboBox* EditCihaz = nullptr;
  QGroupBox* GroupBoxFtr = nullptr;
  QCheckBox* CheckFtr[4] = {};  // A, B, C, D

  bool ActionKaydetExecute() override;
  void Vazgec();
  void reject() override;
  void FormShow() override;

  // Algorithms of the screen, public for the openers and the tests.
  void HizmetButonu();          // the "Hizmet Adı" ellipsis
  void GunleriIsaretle();       // "Günleri işaretle"
  void OncekiSeanslariGetir();  // "Tarihleri önceki seans kaydından getir."
  // Every ticked day as a copy of the prepared line (and its sessions) at one nested level;
  // false when a day was refused (then nothing of it is written).
  bool TopluKaydet();
  void SinifSayfasi();  // the class-detail page of HIZMET_SINIF

  // The tooth boxes of a jaw as the line stores them: eight "1"/"0" in label order, empty
  // when none is ticked; and back.
  static QString DisMetni(const bool (&Dis)[8]);
  static void DisOku(const QString& Metin, bool (&Dis)[8]);
  bool DurumSaltOkunur() const;  // "Gnd.Durum" locked against change

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
  void Baglantilar();
  void Basliklar();  // messages name the fields by their captions
  void TakvimDoldur();
  void DisKutulariniGoster();
  void DisKutulariniYaz();
};
