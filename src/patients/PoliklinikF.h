#pragma once
#include "PoliklinikIslem.h"
#include "QueryF.h"

#include <QPointer>

#include <array>
#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class TDM;
class TKorGroupModel;
class TReportButtonMenu;

// "Muayene Kaydı": the doctor's examination record of one admission: the discharge-summary
// texts with their letter counter, the services and drugs given, the diagnoses, sessions,
// lab history, patient features, consultation and the SağlıkNet state. The admission row
// stays in edit after each save. The queue keeps one hidden instance and loads every
// admission into it: a load leaves nothing of the admission before.
class TFormPoliklinikF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(bool IlkKayit MEMBER IlkKayit)
  Q_PROPERTY(bool GomuluForm MEMBER GomuluForm)
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE SetHastaKabulRef)
  // The patient's name and surname as the record read them for its admission (else empty).
  Q_PROPERTY(QStringList HastaAdiSoyadi READ HastaAdiSoyadi)
public:
  explicit TFormPoliklinikF(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormPoliklinikF() override;

  int HastaKabulRef() const { return SonKayitRef; }
  void SetHastaKabulRef(int Ref);
  QStringList HastaAdiSoyadi();

  int SonSecilenRapor = 0;                     // the epikriz design last chosen; 0 none
  TReportButtonMenu* TasarimMenusu = nullptr;  // the "Epikriz" button's drop-down of designs
  bool IlkKayit = false;                       // the admission was created just before the opening
  bool GomuluForm = false;                     // embedded as a tab of the admissions list

  TKorQuery QKimlik;
  TKorQuery QAlinanHizmet;
  TKorQuery QHizmet;
  TKorQuery QSeans;
  TKorQuery QTahlil;
  TKorQuery QOzellikler;

  QWidget* FormTanilarG1 = nullptr;
  QPointer<QWidget> FormAlinanHizmetG1;
  QPointer<QWidget> FormRaporG1;
  QPointer<QWidget> FormReceteG1;

  QTabWidget* PageControlIslem = nullptr;
  QWidget* TabSheetEpikriz = nullptr;
  QWidget* TabSheetIslemler = nullptr;
  QWidget* TabSheetTanilar = nullptr;
  QWidget* TabSheetGecmis = nullptr;
  QWidget* TabSheetSeanslar = nullptr;
  QWidget* TabSheetTahlil = nullptr;
  QWidget* TabSheetOzellikler = nullptr;
  QWidget* TabSheetKonsultasyon = nullptr;
  QWidget* TabSheetRaporlar = nullptr;
  QWidget* TabSheetReceteler = nullptr;
  QWidget* TabSheetSaglikNet = nullptr;

  QDateTimeEdit* EditTrh = nullptr;
  QComboBox* EditBolum = nullptr;
  QComboBox* EditDOKTOR = nullptr;
  QLineEdit* EditICDKodlari = nullptr;
  QComboBox* EditGelisNedeni = nullptr;
  QLineEdit* EditDefterNo = nullptr;
  QLineEdit* EditADI = nullptr;
  QLineEdit* EditSOYADI = nullptr;
  QComboBox* EditCinsiyet = nullptr;
  QLineEdit* EditDOGTRH = nullptr;
  QLineEdit* EditYAS = nullptr;
  QLineEdit* EditSNET_PROTOKOL = nullptr;
  QLabel* LabelMesaj = nullptr;  // the patient features shown automatically
  QWidget* PanelMesaj = nullptr;

  // The nine headed memos in the order of their headings, and the doctor's own notes.
  std::array<QPlainTextEdit*, 9> Memolar{};
  std::array<QLabel*, 9> LabelEpikrizBaslik{};
  QPlainTextEdit* MemoDigerNotlar = nullptr;
  QLabel* LabelHarfSayisi = nullptr;

  QLineEdit* EditHizmetArama = nullptr;
  QLineEdit* EditIlacArama = nullptr;
  QTableView* GridAlinanHizmet = nullptr;
  QTableView* GridSeans = nullptr;
  QTableView* GridTahlil = nullptr;
  TKorGroupModel* TahlilGrup = nullptr;  // GridTahlil's rows in groups by service code
  QTableView* GridOzellikler = nullptr;

  QAction* ActionYazdir = nullptr;
  QAction* ActionYazdirOnizleme = nullptr;
  QAction* ActionTasarla = nullptr;
  QAction* ActionEpikrizOlustur = nullptr;
  QAction* ActionEpikrizKopyala = nullptr;
  QAction* ActionLaboratuvar = nullptr;
  QAction* ActionDefterNo = nullptr;
  QAction* ActionIcdKodlari = nullptr;
  QAction* ActionIslemSil = nullptr;
  QAction* ActionIslemDuzenle = nullptr;
  QAction* ActionDicomViewer = nullptr;
  QAction* ActionRadyolojiRaporAc = nullptr;

  bool ActionKaydetExecute() override;
  void FormShow() override;

  // The next book number of the department's year; "Önce bölüm seçin!" without a department.
  void EditDefterNoDblClick();
  // "     Toplam Harf Sayısı: " and the total of the nine memos.
  void MemoSikayetPropertiesChange();
  int ToplamHarf() const;
  void ActionEpikrizKopyalaExecute();
  void ActionEpikrizOlusturExecute();
  void ActionLaboratuvarExecute();
  void EditICDKodlariPropertiesButtonClick();
  void PageControlIslemChange();

  // "İşlemler": services by text, "+shortcut" or key, and drugs or materials by text or key.
  void HizmetSorgusuHazirla(const QString& AramaStr, int HizmetRef);
  void IlacSorgusuHazirla(const QString& AramaStr, int IlacRef);
  void ActionIslemSilExecute();
  void ActionIslemDuzenleExecute();
  void ActionDicomViewerExecute();
  void ActionRadyolojiRaporAcExecute();
  void AlinanHizmetAc();
  // The name the services grid's layout is stored under.
  QString HizmetDuzenAdi() const;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void Olustur();
  void IslemlerOlustur();
  void KimlikAc();
  void Temizle();
  bool AlinanHizmetSatiriEkle();
  void LabSutunlari();
  void Epikriz(bool Onizleme);
  struct Impl;
  std::unique_ptr<Impl> d;
};
