#pragma once
#include "QueryG.h"

#include <QColor>
#include <QDate>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class TKorDataModel;
namespace Soap {
class TSoapClient;
}
namespace Medula3Islem {
struct TGunluk;
}
namespace hastaKabulIslemleriWS {
class takipDVO;
}
namespace Medula3Servis {
struct TFaturaGrubu;
}

// "Medula 3 İşlemleri": the closed admissions (protocols) by their MEDULA state beside the
// service rows of the focused one, with the registration of their services, the follow-up
// operations and a log memo. The visit record drives it hidden, as an engine, to send one
// service row: everything it sets and calls is reachable by name (EditIlkProtokol,
// EditSonProtokol, AlinanHizmetRef, ActionYenileExecute, ActionHizmetKaydiTek, MemoLog).
class TFormMedula3G : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(int AlinanHizmetRef MEMBER AlinanHizmetRef)
  Q_PROPERTY(QString LogMetni READ LogMetni)
  Q_PROPERTY(QString CalismaKlasoru MEMBER CalismaKlasoru)
public:
  explicit TFormMedula3G(QWidget* parent = nullptr);
  ~TFormMedula3G() override;

  QComboBox* ComboKayitTuru = nullptr;
  QLineEdit* EditIlkProtokol = nullptr;
  QLineEdit* EditSonProtokol = nullptr;
  QLineEdit* EditIlkProtTrh = nullptr;
  QLineEdit* EditSonProtTrh = nullptr;
  QLineEdit* EditIlkTaburcuTrh = nullptr;
  QLineEdit* EditSonTaburcuTrh = nullptr;
  QLineEdit* EditIlkFaturaTrh = nullptr;
  QLineEdit* EditSonFaturaTrh = nullptr;
  QLineEdit* EditHastaAdi = nullptr;
  QComboBox* ComboServis = nullptr;
  QLineEdit* EditOzelKosul = nullptr;
  QPlainTextEdit* MemoLog = nullptr;
  QTableView* GridAlinanHizmet = nullptr;
  QLabel* LabelProtokolAlt = nullptr;
  QLabel* LabelHizmetAlt = nullptr;

  TKorQuery QAlinanHizmet;
  TKorDataModel* QAlinanHizmetSrc = nullptr;

  QAction* ActionProtokolGoster = nullptr;
  QAction* ActionHizmetKaydiToplu = nullptr;
  QAction* ActionHizmetKaydiTek = nullptr;
  QAction* ActionHizmetOku = nullptr;
  QAction* ActionHizmetIptalTek = nullptr;
  QAction* ActionHizmetIptalToplu = nullptr;
  QAction* ActionFaturaTutarOkuTek = nullptr;
  QAction* ActionFaturaTutarOku = nullptr;
  QAction* ActionFaturaTutarOkuTekKisa = nullptr;
  QAction* ActionFaturalandirTek = nullptr;
  QAction* ActionFaturalandir = nullptr;
  QAction* ActionFaturaOkuTek = nullptr;
  QAction* ActionFaturaOkuToplu = nullptr;
  QAction* ActionFaturaIptalTek = nullptr;
  QAction* ActionFaturaIptalToplu = nullptr;
  QAction* ActionTakipOku = nullptr;
  QAction* ActionTakipYukle = nullptr;
  QAction* ActionTakipOkuToplu = nullptr;
  QAction* ActionTakipSil = nullptr;
  QAction* ActionTakipGuncelle = nullptr;
  QAction* ActionTakipKontrol = nullptr;
  QAction* ActionIcmalYazdir = nullptr;
  QAction* ActionDetayDegistir = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionXmlGoster = nullptr;  // "XML Paketlerini görüntüle", a check item
  QMenu* PopupMenuDurum = nullptr;     // "Durum Güncelle"

  // Screen state of the registration.
  bool IslemYapiliyor = false;
  bool TekrarIslem = false;
  int TekrarIslemSayisi = 0;
  int HizmetSatirSayisi = 0;
  int AlinanHizmetRef = 0;

  // The waits between requests; tests record them instead of waiting.
  std::function<void(int Ms)> BekleFn;
  // Where "Takip Kontrol" reads its list; the working folder unless a test says otherwise.
  QString CalismaKlasoru;

  Q_INVOKABLE void ActionYenileExecute() override;
  // Sender: ActionHizmetKaydiToplu or ActionHizmetKaydiTek.
  Q_INVOKABLE void ActionHizmetKaydiTopluExecute(QObject* Sender);
  void ActionKayitDegistirExecute() override;
  void ActionTemizleExecute();
  void ActionProtokolGosterExecute();
  void ActionDetayDegistirExecute();
  void ActionTakipOkuExecute(QObject* Sender);
  void ActionTakipOkuTopluExecute();
  void ActionTakipSilExecute();
  void ActionTakipGuncelleExecute();
  void ActionTakipKontrolExecute();
  void ActionIcmalYazdirExecute();
  // Sets every selected service row to the state (after the user's OK).
  void DurumGuncelle(int Durum);

  // Invoicing. Sender: one of the two invoicing or the three amount-reading actions.
  Q_INVOKABLE void ActionFaturalandirExecute(QObject* Sender);
  void Faturalandir(QObject* Sender, QDate FaturaTrh);
  // Sender: ActionFaturaOkuToplu (the focused protocol's number, no question) or another.
  void ActionFaturaOkuTekExecute(QObject* Sender);
  void ActionFaturaOkuTopluExecute();
  void ActionFaturaIptalTekExecute(QObject* Sender);
  void ActionFaturaIptalTopluExecute();

  // Reading back and cancelling registrations. Cancel Sender: ActionHizmetIptalToplu (the
  // focused follow-up, no question) or another; with AlinanHizmetRef above 0 that one row.
  void ActionHizmetOkuExecute();
  Q_INVOKABLE void ActionHizmetIptalTekExecute(QObject* Sender);
  void ActionHizmetIptalTopluExecute();

  void Medula3LogYaz(const QString& Text);
  // The opening (two empty lines, the heading, an empty line) and the end of an operation.
  void LogBasligi(const QString& Baslik);
  void LogSonu(const QString& Baslik);
  // Runs one step of an operation; an error is written as the prefix and its text.
  void HataYakala(const QString& OnEk, const std::function<void()>& Is);
  // Several selected protocols are worked only after the user's yes.
  bool SecimOnayli(const TSelectedRefList& Keys);
  QString LogMetni() const;
  void AlinanHizmetYukle(int HstKabulRef);
  void Bekle(int Ms);
  void HizmetKaydiGonder();

  // The condition of the list from its filters (values as parameters of QueryG).
  QString ProtokolListeSorgusu();
  QColor SatirRengi(int Row) const;
  QString SonSql() const { return m_sonSql; }

  void KapatAc(bool KapaliysaAc) override;
  void ToplamlariYaz();  // the footer: the count of follow-ups and the sum of the payments

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void FiltrePaneli();
  void Araclar();
  void Izgaralar();
  void SutunTasarimi();
  void AltBilgi();
  void HizmetSutunlari();
  void HizmetDuzeniKaydet();
  QString HizmetDuzeniAnahtari() const;
  QWidget* KomsuEkran(const QString& Sinif);
  // Reads a follow-up on MEDULA and stores it locally.
  void TakipOku(const QString& TakipNo);
  void TakipYereleKaydet(const hastaKabulIslemleriWS::takipDVO& Takip);
  // The log and the warnings of the work beside the screen (Medula3Islem.h).
  Medula3Islem::TGunluk Gunluk();
  void HastaKabulBagla();
  // The end of a batch: a close asked for while it ran is done now.
  bool TarihleriDenetle();
  // One invoice of an application, sent under the screen's cursor and log.
  void FaturaKaydiGonder(QObject* Sender, Medula3Servis::TFaturaGrubu& Grup, QDate FaturaTrh);
  void HizmetKayitBagla();
  // Walks the whole list while the flag holds, running the step on protocols whose column
  // is not empty.
  // Walks the list inside the batch Toplu (told the rows done), the screen's events let through
  // between two rows.
  void ListeyiGez(TTopluIslem& Toplu, const char* Alan, const std::function<bool()>& Devam, const std::function<void()>& Adim);
  QString OdakMetni(const char* Alan) const;

  std::unique_ptr<Soap::TSoapClient> HTTPRIOHizmetKayit;
  std::unique_ptr<Soap::TSoapClient> HTTPRIOHastaKabul;
  std::unique_ptr<Soap::TSoapClient> HTTPRIOFatura;
  QString m_sonSql;
  QString m_ozelKosul;
};
