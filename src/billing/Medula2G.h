#pragma once
#include "QueryG.h"

#include <QDate>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TKorReport;
class TKorReportUserDataSet;
class TMedula2Islem;

// "Medula 2 Aktarım İşlemleri": the closed admissions opened before April 2009, settled with
// the older MEDULA services: their services and diagnoses sent as payment information, the
// payment state read back, summary invoices, invoice cancel and read, payment read. Every
// step writes a time-stamped line into the log pane and the operational log ("SNET_LOG").
// Runs work on the user-interface thread; a second press of a run's action stops it.
class TFormMedula2G : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(QString LogMetni READ LogMetni)
public:
  explicit TFormMedula2G(QWidget* parent = nullptr);
  ~TFormMedula2G() override;

  QComboBox* ComboKayitTuru = nullptr;
  QLineEdit* EditIlkProtokol = nullptr;
  QLineEdit* EditSonProtokol = nullptr;
  QLineEdit* EditIlkTrh = nullptr;
  QLineEdit* EditSonTrh = nullptr;
  QLineEdit* EditIlkTaburcuTrh = nullptr;
  QLineEdit* EditSonTaburcuTrh = nullptr;
  QCheckBox* EditSurekliTekrar = nullptr;
  QSpinBox* EditBeklemeSn = nullptr;
  QComboBox* ComboMuayeneTuru = nullptr;
  QComboBox* ComboServis = nullptr;
  QLineEdit* EditOzelSart = nullptr;
  QPlainTextEdit* MemoLog = nullptr;

  QAction* ActionTemizle = nullptr;
  QAction* ActionProtokolGoster = nullptr;
  QAction* ActionAktar = nullptr;
  QAction* ActionTekAktar = nullptr;
  QAction* ActionOdemeOku = nullptr;
  QAction* ActionOdemeKontrol = nullptr;
  QAction* ActionFaturalandir = nullptr;
  QAction* ActionFaturaIptal = nullptr;
  QAction* ActionFaturaOku = nullptr;
  QAction* ActionIcmalYazdir = nullptr;

  Q_INVOKABLE void ActionYenileExecute() override;
  void ActionTemizleExecute();
  void ActionKayitDegistirExecute() override;
  void ActionProtokolGosterExecute();
  // Sender: ActionAktar ("Hepsini Aktar") or ActionTekAktar.
  void ActionAktarExecute(QObject* Sender);
  void ActionOdemeKontrolExecute();
  void ActionFaturalandirExecute();
  void ActionFaturaIptalExecute();
  void ActionFaturaOkuExecute();
  void ActionOdemeOkuExecute();
  void ActionIcmalYazdirExecute();
  // "İcmal Raporu" laid out over the listed admissions (dataset "Protokol", a page per
  // delivery number) and their lines ("AlinanHizmet"); nullptr with the message shown.
  TKorReport* IcmalRaporuHazirla();

  // One admission, the current row of the list, with its lines open (Medula2Islem.h).
  void ProtokolAktar();
  void OdemeDurumKontrol();
  // Summary invoices of the listed admissions, 49 follow-up numbers each.
  void IcmalFaturalandir(QDate FaturaTrh, const QString& FaturaNo);
  void LogYaz(const QString& Text);
  QString LogMetni() const;

  void KapatAc(bool KapaliysaAc) override;

private:
  void FiltrePaneli();
  void Araclar();
  void Sutunlar();
  void TurEylemleri();
  QString ListeSartlari();
  bool TarihleriDenetle();
  void Calistir(QAction* Eylem, const QString& Islem, bool Tek, const std::function<void()>& Adim, bool SonraOku);
  // Two empty lines, the heading and an empty line.
  void LogBasligi(const QString& Baslik);
  // The screen's work without its window: the service calls and what they store.
  std::unique_ptr<TMedula2Islem> m_islem;
  // The summary print: its design, its rows in delivery-number order and the lines.
  std::unique_ptr<TKorReport> m_icmal;
  std::unique_ptr<TKorReportUserDataSet> m_icmalProtokol, m_icmalHizmet, m_icmalKurum;
  std::vector<int> m_icmalSira;
  int m_icmalSatir = 0;
  TKorQuery m_icmalSatirlar;
  std::vector<int> m_icmalHizmetSira;
  int m_icmalHizmetSatir = 0;
  QString m_kurumUnvan;
  QString m_ozelSart;
  int m_kayitTuru = 0;
};
