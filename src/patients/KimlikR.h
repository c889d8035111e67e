#pragma once
#include "KorReport.h"
#include "ReportF.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;

// "Sicil Bilgileri Raporları": the patient registry as a list (report 407) or one health card
// per patient with visits, laboratory lines and features (408). The patient list prints one
// patient's card through it (DosyaNo). Every chosen value is bound; the free condition is for
// administrators alone and runs read-only.
class TFormKimlikR : public TFormReportF {
  Q_OBJECT
  Q_PROPERTY(int DosyaNo MEMBER DosyaNo)
  Q_PROPERTY(int RaporTuru READ RaporTuru WRITE SetRaporTuru)
public:
  explicit TFormKimlikR(QWidget* parent = nullptr);
  ~TFormKimlikR() override;

  static constexpr int RaporListe = 407;
  static constexpr int RaporKart = 408;

  int DosyaNo = 0;        // above 0: only this patient
  int RaporTuru() const;  // 1 the list, 2 the card
  void SetRaporTuru(int Tur);

  QComboBox* EditSube = nullptr;
  QComboBox* EditKurum = nullptr;
  QComboBox* EditOzellik1 = nullptr;
  QDoubleSpinBox* EditDegerSayisal1 = nullptr;
  QDoubleSpinBox* EditDegerSayisal2 = nullptr;
  QComboBox* EditDegerEvetHayir = nullptr;  // -1 "Tamamı", 1 "Evet", 0 "Hayır"
  QLineEdit* EditDegerMetin = nullptr;
  QListWidget* EditKanGrubu = nullptr;
  QListWidget* EditSosyalGuvence = nullptr;
  QLineEdit* EditOzelSart = nullptr;
  QComboBox* EditSiralama = nullptr;

  TKorQuery QKimlik, QHstKabul, QAlinanHizmet, QTahlil, QOzellikler;
  TKorReportDBDataSet frxDBSicil{QStringLiteral("Sicil"), &QKimlik};
  TKorReportDBDataSet frxDBHstKabul{QStringLiteral("HstKabul"), &QHstKabul};
  TKorReportDBDataSet frxDBAlinanHizmet{QStringLiteral("AlinanHizmet"), &QAlinanHizmet};
  TKorReportDBDataSet frxDBTahlil{QStringLiteral("Tahlil"), &QTahlil};
  TKorReportDBDataSet frxDBOzellikler{QStringLiteral("Ozellikler"), &QOzellikler};
  TKorReport frxReportKimlikList;
  TKorReport frxReportKimlikKart;

  // The value type of the chosen feature (0 with "<Tamamı>").
  int OzellikDegerTipi() const { return m_degerTip; }
  // QKimlik's text and parameters for the filters as they stand (not opened).
  void SorguHazirla();
  // The report of the chosen kind laid out (the queries then closed); nullptr with the message shown.
  TKorReport* RaporHazirla();
  Q_INVOKABLE void ActionGosterExecute(QObject* Sender)
  {
    Q_UNUSED(Sender);
    ActionGosterExecute();
  }
  Q_INVOKABLE void ActionTasarlaExecute();
  void EditOzellik1PropertiesChange();

protected:
  void ActionGosterExecute() override;

private:
  void DetaylariAc();
  TKorReport& SeciliRapor();
  int m_degerTip = 0;
};
