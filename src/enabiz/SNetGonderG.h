#pragma once
#include "GonderimDurumu.h"
#include "QueryG.h"

#include <functional>
#include <initializer_list>
#include <memory>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStyledItemDelegate;
class TFormSNetGonderF;
namespace Soap {
class TSoapClient;
}
namespace SaglikNet {
class TSnetIstekYazici;
struct TSnetOrtam;
}

// "Sağlık Nete Bilgi Gönderme": the examination lines of a date range, each sent with its
// additional packages to the SağlıkNet2 examination service, given an on-line protocol
// number by Kontrol, or deleted there again; the outcome stays in the line's MSVS columns.
class TFormSNetGonderG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormSNetGonderG(QWidget* parent = nullptr);
  ~TFormSNetGonderG() override;

  QDateEdit* EditIlkTarih = nullptr;
  QDateEdit* EditSonTarih = nullptr;
  QPushButton* ButtonBul = nullptr;
  QPushButton* ButtonKontrol = nullptr;
  QPushButton* ButtonGonder = nullptr;
  QPushButton* ButtonSil = nullptr;
  QPlainTextEdit* MemoLog = nullptr;
  QLabel* LabelKayitSayisi = nullptr;  // "0 Kayıt" under the grid
  QAction* ActionBul = nullptr;
  QAction* ActionKontrol = nullptr;
  QAction* ActionGonder = nullptr;
  QAction* ActionGonderTek = nullptr;
  QAction* ActionSaglikNetSil = nullptr;
  QAction* ActionProtokol = nullptr;
  QAction* ActionKayitDegistirHepsi = nullptr;
  QAction* ActionYardim = nullptr;
  // The client of the examination service; its hooks write the requests of the current row.
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;
  TFormSNetGonderF* FormSNetGonderF = nullptr;

  bool IslemYapiliyor = false;
  int OnlineProtokolTamami = 0;  // 0 none, 6 yes, 12 all

  // Where the requests' GUIDs and clock come from (tests fix them).
  std::function<QString()> GuidKaynagi;
  std::function<QDateTime()> SaatKaynagi;
  // Called after each row of a batch (tests press a second time here).
  std::function<void()> SatirBitti;

  void ActionBulExecute();
  void ActionYenileExecute() override;
  void ActionKontrolExecute();
  // Tek: "Gönder (Tek Kayıt)", the current row only.
  void ActionGonderExecute(bool Tek);
  void ActionSaglikNetSilExecute();
  void ActionProtokolExecute();
  void ActionKayitDegistirExecute() override { ActionKayitDegistirHepsiExecute(false); }
  void ActionKayitDegistirHepsiExecute(bool Hepsi = true);
  void ActionYardimExecute();
  void ActionOnlineProtokolAlExecute();
  void SaglikNetGonder();
  void MsvsLogYaz(const QString& Text);

private:
  bool Durdur();
  void Baslat();
  void Bitir();
  void KayitSayisiYaz();
  // A batch over the list's rows, started or stopped by the press: the actions Kapali are
  // off while it runs; from the first row (Bastan) or the current one, one row only (Tek);
  // Is runs on each row Uygun takes, its error logged and the walk going on. At the end Bul
  // runs and Bitti is shown and logged.
  // The walk runs inside the screen's batch guard: a press of one of Durduran (the actions and
  // buttons left on) stops it after the row in hand, as Esc and a close do.
  void Yuru(std::initializer_list<QAction*> Kapali, std::initializer_list<QObject*> Durduran, bool Bastan, bool Tek,
            const std::function<bool()>& Uygun, const std::function<void()>& Is, const QString& Bitti);
  void AyarlariOku();
  // Calls the port for the current row: the send or the delete. The reply's outcome is
  // written to the row; an error is logged and stored.
  void Cagir(bool Sil);
  // The service's answer on the line, and a step of its send state with the answer.
  void SonucYaz(int Ref, const QStringList& Alanlar, const QVariantList& Degerler);
  void DurumYaz(int Ref, TGonderimAdimi Adim, const QStringList& Alanlar, const QVariantList& Degerler);
  std::unique_ptr<SaglikNet::TSnetIstekYazici> m_yazici;
  QStyledItemDelegate* m_tipAdi = nullptr;
  QStyledItemDelegate* m_durumAdi = nullptr;
};
