#pragma once
#include "KorDataSet.h"
#include "QueryF.h"

#include <QDateTime>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class QTableView;
class QToolButton;
class TFormRichEditF;
class TKorReport;

// "Laboratuvar Hastası": the results of the laboratory lines of one admission. A result is
// typed into the line's temporary column and flagged against the range of the patient's
// sex at each post; approval copies it into the printed columns. Lines carry sub-tests,
// chosen from the test definitions of the line's service, and a rich-text explanation.
class TFormLaboratuvarF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE SetHastaKabulRef)
public:
  explicit TFormLaboratuvarF(QWidget* parent = nullptr);
  ~TFormLaboratuvarF() override;

  bool EventsEnabled = false;
  TKorQuery QKimlik;                     // the patient
  TKorQuery QAlinanHizmet;               // the laboratory lines
  TKorQuery QAlinanLab;                  // the sub-tests of the current line
  TKorQuery QMuayene;                    // the admission view, open while a report prints
  TKorQuery QKurum;                      // the institution units
  TKorReport* frxLaboratuvar = nullptr;  // report 304
  TKorReport* frxBarkod = nullptr;       // report 305
  TFormRichEditF* RichForm1 = nullptr;

  QLineEdit* EditProtokol = nullptr;
  QLineEdit* EditTarih = nullptr;
  QLineEdit* EditSaat = nullptr;
  QComboBox* EditKurum = nullptr;
  QComboBox* EditSosGuv = nullptr;
  QLineEdit* EditSosGuvNo = nullptr;
  QLineEdit* EditSosGuvKarne = nullptr;
  QLineEdit* EditNumuneAlim = nullptr;
  QLineEdit* EditNumuneKabul = nullptr;
  QLineEdit* EditNumuneOnay = nullptr;
  QLineEdit* EditTCKimlik = nullptr;
  QLineEdit* EditAdi = nullptr;
  QLineEdit* EditSoyadi = nullptr;
  QLineEdit* EditDogumYili = nullptr;
  QLineEdit* EditYas = nullptr;
  QComboBox* EditCinsiyet = nullptr;
  QToolButton* BtnHasta = nullptr;
  QTableView* GridHizmet = nullptr;
  QTableView* GridAltDeger = nullptr;
  QLabel* LabelSatirSayisi = nullptr;
  QSplitter* Splitter1 = nullptr;
  QTabWidget* PageControlAlt = nullptr;
  QToolButton* BtnYazdir = nullptr;

  QAction* ActionYazdirOnizleme = nullptr;
  QAction* ActionYazdirDogrudan = nullptr;
  QAction* ActionYazdirBarkod = nullptr;
  QAction* ActionTumunuOnayla = nullptr;
  QAction* ActionHizmetDegistir = nullptr;
  QAction* ActionAltDegerSec = nullptr;
  QAction* ActionAltTahlilSil = nullptr;
  QAction* ActionRaporSablonSec = nullptr;
  QAction* ActionTasarla = nullptr;
  QAction* ActionSaglikNetGonder = nullptr;

  int HastaKabulRef() const;
  void SetHastaKabulRef(int Ref);  // opens the admission for editing

  // The visit screen's "Lab.Rapor" calls these by name, then triggers ActionYazdirOnizleme.
  Q_INVOKABLE void AlinanHizmetYukle(int HstKabulRef);
  Q_INVOKABLE void KimlikKontrol();
  void AltDegerYukle();
  bool SaltOkunur() const { return m_saltOkunur; }

  void ActionTumunuOnaylaExecute();
  void ActionHizmetDegistirExecute();
  void ActionAltDegerSecExecute();
  void ActionAltTahlilSilExecute();
  void ActionRaporSablonSecExecute();
  // "Sağlık Net": the approved results to the test-result service (LabSaglikNet.h).
  void ActionSaglikNetGonderExecute();
  // Where the message's identifiers and time come from (tests fix them); unset: new GUIDs
  // and the database server's clock.
  std::function<QString()> GuidKaynagi;
  std::function<QDateTime()> SaatKaynagi;
  // Prepares report 304 over the admission's approved laboratory lines; nullptr (the reason
  // shown) when it cannot. RaporBitir closes what it opened.
  TKorReport* RaporHazirla();
  void RaporBitir();
  void ActionYazdirExecute(bool Dogrudan);
  void ActionYazdirBarkodExecute();
  TKorReport* BarkodHazirla();

  // The right of the main window's "Laboratuvar Tetkikleri" (hidden: no right).
  static bool LaboratuvarYetkisi();

  bool ActionKaydetExecute() override;
  void FormShow() override;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void BaslikKur(QVBoxLayout* outer);
  void SatirlariKur(QVBoxLayout* outer);
  struct Impl;
  std::unique_ptr<Impl> d;
  void SatirDegerlendir(TKorDataSet& L);
  void AltDegerDegerlendir(TKorDataSet& L);
  void AciklamaYukle();
  void YazdirMenusu();
  bool m_saltOkunur = false;
  bool m_yukleniyor = false;
};
