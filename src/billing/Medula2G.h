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
namespace Soap {
class TSoapClient;
class TRemotable;
}
namespace OdemeBilgisiIslemleri1 {
class OdemeSorguGirisDVO;
class OdemeSorguOkuCevapDVO;
}
namespace FaturaBilgisiIslemleri1 {
class FaturaOkuCevapDVO;
}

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

  // The service lines and diagnoses of one admission (parameter HSTKABULREF).
  TKorQuery QAlinanHizmet;
  TKorQuery QTanilar;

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

  // One admission, the current row of the list, with its lines open.
  void ProtokolAktar();
  void OdemeDurumKontrol();
  // Summary invoices of the listed admissions, 49 follow-up numbers each.
  void IcmalFaturalandir(QDate FaturaTrh, const QString& FaturaNo);
  void LogYaz(const QString& Text);
  QString LogMetni() const;

  // The payment information request of the current row from its open lines and diagnoses.
  std::unique_ptr<OdemeBilgisiIslemleri1::OdemeSorguGirisDVO> OdemeIstegi();
  // The answers written into the log, label and value a line.
  void OdemeDokumu(const OdemeBilgisiIslemleri1::OdemeSorguOkuCevapDVO& Cevap);
  void FaturaDokumu(const FaturaBilgisiIslemleri1::FaturaOkuCevapDVO& Cevap);

  // Follow-up numbers per summary invoice.
  static constexpr int kIcmalTakipSayisi = 49;

  void KapatAc(bool KapaliysaAc) override;

private:
  void FiltrePaneli();
  void Araclar();
  void Sutunlar();
  void TurEylemleri();
  QString ListeSartlari();
  bool TarihleriDenetle();
  void AlinanHizmetAc(int HstKabulRef);
  void Calistir(QAction* Eylem, const QString& Islem, bool Tek, const std::function<void()>& Adim, bool SonraOku);
  // Two empty lines, the heading and an empty line.
  void LogBasligi(const QString& Baslik);
  void Baglan(Soap::TSoapClient& Client);
  int SatirRef() const;
  QString SatirMetni(const char* Alan) const;
  QString OnEk() const;  // "REF in ten digits, two blanks, follow-up number, two blanks"
  void ProtokolGuncelle(int Ref, const QStringList& Alanlar, const QVariantList& Degerler);
  void SatirHatasi(const QString& RefNo, const QString& IslemSiraNo, const QString& HataKodu, const QString& HataMesaji);

  std::unique_ptr<Soap::TSoapClient> HTTPRIO3;  // payment information
  std::unique_ptr<Soap::TSoapClient> HTTPRIO4;  // payment status control
  std::unique_ptr<Soap::TSoapClient> HTTPRIO5;  // invoice information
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
