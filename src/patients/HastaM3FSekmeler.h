#pragma once
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;
class TDM;
class TFormHastaM3F;
class TKorDataModel;

// The visit record's tabs besides the services and the service rows: the discharge-summary
// texts with their letter counter, the sessions, the SağlıkNet columns, the past services,
// reports and prescriptions lists, the patient's features; and the bottom buttons that print
// the protocol or hand the admission to another screen.
class THastaM3FSekmeler : public QObject {
  Q_OBJECT
public:
  THastaM3FSekmeler(TFormHastaM3F* F, TDM& dm);
  ~THastaM3FSekmeler() override;

  static constexpr int kHarfSiniri = 1000;  // what MEDULA takes of the discharge summary

  // The nine headed memos, the doctor's note apart: made with their tab (EpikrizHazirla).
  QList<QPlainTextEdit*> EpikrizMemolari;
  QPlainTextEdit* DoktorNotu = nullptr;
  QLabel* LabelToplamEpikriz = nullptr;
  QAction* ActionEpikrizOlustur = nullptr;
  QAction* ActionEpikrizKopyala = nullptr;
  QAction* ActionSeansHizmetKaydi = nullptr;
  QAction* ActionYazdirOnizleme = nullptr;
  QAction* ActionYazdirDogrudan = nullptr;
  QAction* ActionBarkod = nullptr;
  QAction* ActionTaburcu = nullptr;
  QAction* ActionLabSonuc = nullptr;
  QAction* ActionLabRapor = nullptr;
  QAction* ActionVezne = nullptr;
  // Made when their tabs first show.
  QTableView* GridSeans = nullptr;
  QTableView* GridOzellikler = nullptr;
  QTableView* GridBelgeler = nullptr;
  QPointer<QWidget> FormAlinanHizmetG, FormRaporG, FormReceteG;

  // The discharge summary's texts made (when their tab is first chosen, or first needed).
  void EpikrizHazirla();
  // The letters of the nine headed memos, each line with its break.
  int HarfSayisi() const;
  void MemoSikayetPropertiesChange();
  void ActionEpikrizOlusturExecute();
  void ActionEpikrizKopyalaExecute();
  void PageControlIslemChange();
  void ActionSeansHizmetKaydiExecute();
  // Barkod: the label; otherwise the discharge summary, Dogrudan on the printer.
  void Yazdir(bool Barkod, bool Dogrudan);
  void ActionTaburcuExecute();
  void ActionLabSonucExecute(bool Rapor);
  void ActionFTRPlanlamaExecute();
  void ActionFTRRaporDuzenleExecute();
  void ActionVezneExecute();
  // At every show: the rights on the buttons, the barcode of a new admission.
  void Gosterildi();
  // Before a save: what the tabs' boxes hold that the columns would refuse; false with the
  // message shown.
  bool KayitKontrol();

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void EpikrizKur();
  void SeanslarKur();
  void SaglikNetKur();
  void OzelliklerKur();
  void DugmeleriKur();
  void DugmeleriGuncelle();
  int HastaKabulRef() const;
  // A registered screen for the admission, as a hidden modal window; none without an admission.
  std::unique_ptr<QWidget> KabulEkrani(const QString& Sinif) const;
  TFormHastaM3F* F;
  TDM& dm;
  QList<TKorDataModel*> m_modeller;
  QList<std::pair<QPushButton*, QAction*>> m_dugmeler;  // the bottom buttons and their actions
  QList<QLineEdit*> m_saltOkunur;                       // boxes the senders write; never typed into
  QLabel* m_ilkBaslik = nullptr;                        // the first heading: the counter's colour below the limit
  bool m_epikriz = false;                               // the discharge summary's texts made
  bool m_saglikNet = false;                             // "Sağlık Net" made (when first shown)
};
