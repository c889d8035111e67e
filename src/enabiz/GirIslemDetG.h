#pragma once
#include "QueryG.h"

#include <QHash>
#include <functional>
#include <initializer_list>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStyledItemDelegate;
class QTableView;
class TKorDataModel;
namespace Soap {
class ISoapService;
class TSoapClient;
}
namespace WSGirisimselIslem {
class hastaneklinikprotokolislemleriws;
}

// "Girişimsel İşlem Ayrıntısı Gönderme": the admissions of a date range by their main
// examination line, each notified to the clinic-protocol service with the lines of the
// admission, withdrawn there by its record number, checked before sending and given a
// protocol number; every step goes to the memo and to the log under "SNET_LOG".
class TFormGirIslemDetG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormGirIslemDetG(QWidget* parent = nullptr);
  ~TFormGirIslemDetG() override;

  QDateEdit* EditIlkTarih = nullptr;
  QDateEdit* EditSonTarih = nullptr;
  QPushButton* ButtonBul = nullptr;
  QPushButton* ButtonKontrol = nullptr;
  QPushButton* ButtonGonder = nullptr;
  QPushButton* ButtonSil = nullptr;
  QPushButton* ButtonOPListesi = nullptr;
  QCheckBox* CheckOnline = nullptr;
  QLineEdit* EditKayitNo = nullptr;
  QTableView* GridDetay = nullptr;
  QPlainTextEdit* MemoLog = nullptr;

  QAction* ActionBul = nullptr;
  QAction* ActionKontrol = nullptr;
  QAction* ActionGonder = nullptr;
  QAction* ActionGonderTek = nullptr;
  QAction* ActionSil = nullptr;
  QAction* ActionGirisimseldenSil = nullptr;
  QAction* ActionTopluSil = nullptr;  // hidden: Shift+Ctrl+Alt+D
  QAction* ActionOPListesi = nullptr;
  QAction* ActionOnlineProtokolAl = nullptr;
  QAction* ActionOnlineProtokolSil = nullptr;
  QAction* ActionTumunuDuzelt = nullptr;
  QAction* ActionProtokol = nullptr;
  QAction* ActionYardim = nullptr;
  QAction* ActionSatirAyrintisi = nullptr;
  QAction* ActionHizmetDuzelt = nullptr;
  QAction* ActionMsvsKodlari = nullptr;
  QAction* ActionSeansDuzelt = nullptr;

  TKorQuery QAlinanHizmet;  // the lines of the current row's admission
  TKorQuery QTanilar;       // its primary diagnoses
  TKorDataModel* QAlinanHizmetSrc = nullptr;

  bool IslemYapiliyor = false;
  int OnlineProtokolTamami = 0;  // 6 after Yes, 12 after All; 0 again when the check ends
  // Called between rows of a batch with the number of rows done (tests press again here).
  std::function<void(int)> SatirBitti;

  void ActionBulExecute();
  void ActionYenileExecute() override { ActionBulExecute(); }
  Q_INVOKABLE void GonderExecute(bool TekKayit);
  void KontrolExecute();
  // Sil: the number of the Kayıt No box, after the question.
  void ActionSilExecute();
  // The current row's number, without a question.
  void GirisimseldenSilExecute();
  void TopluSilExecute();
  void OnlineProtokolAlExecute();
  void OnlineProtokolSilExecute();
  void OPListesiExecute();
  void MsvsKodlariExecute();
  void SeansDuzeltExecute();
  void TumunuDuzeltExecute();
  void ProtokolExecute();
  void YardimExecute();
  void SatirAyrintisiExecute();
  void HizmetDuzeltExecute();
  // Reads the lines and the primary diagnoses of the current row.
  void DetaylariYukle();
  void LogYaz(const QString& Text);

private:
  bool Durdur();
  std::unique_ptr<WSGirisimselIslem::hastaneklinikprotokolislemleriws> Port();
  // Attaches the SağlıkNet security header to the port's next call.
  void GirisimselGuvenlikBasligi(Soap::ISoapService& Port);
  void SatirGonder(WSGirisimselIslem::hastaneklinikprotokolislemleriws& Port);
  void MesajYaz(int SatirRef, const QString& Mesaj);
  // Opens the line edit screen on a line, or on the keys in bulk, in its mode AnaForm (1
  // "Tümünü Düzelt", 0 none); true on OK.
  bool SNetGonderFAc(int SatirRef, const TSelectedRefList& Toplu, int AnaForm);
  // Withdraws the number; true when the service withdrew it.
  bool KayitSil(const QString& KayitNo);
  // Obtains the row's on-line protocol number; false when the question was answered No.
  bool OnlineProtokolAl(bool Toplu);
  void YerelProtokolUret();
  // The first failing check of the current row, empty when it passes.
  QString SatirKontrol();
  void Dugmeler(bool Bos);
  int Ref() const;
  // The code columns' name delegates, made once per column.
  QHash<QString, QStyledItemDelegate*> Kodlar(std::initializer_list<const char*> Alanlar);
  QHash<QString, QStyledItemDelegate*> m_kodlar;
  std::unique_ptr<Soap::TSoapClient> m_client;
};
