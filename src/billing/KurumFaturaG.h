#pragma once
#include "KorDataSet.h"
#include "KorReport.h"
#include "Orj.h"

#include <QPair>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class TDM;
class TKorDataModel;
class TKorTempTables;
class TReportButtonMenu;

// "Kurum Faturası": the list of the invoices of one kind; finds them, opens the invoice entry
// on a new or the current one, cancels an invoice not yet closed into an accrual, and prints
// one invoice or the whole list (design 201), counting prints in YAZDIR. The admissions list
// drives a hidden instance through FTuru, FiltreRef, ActionBulExecute and ActionYazdirExecute.
class TFormKurumFaturaG : public TFormOrj {
  Q_OBJECT
  Q_PROPERTY(int FTuru MEMBER FTuru)
  Q_PROPERTY(int FiltreRef MEMBER FiltreRef)
public:
  explicit TFormKurumFaturaG(QWidget* parent = nullptr);
  ~TFormKurumFaturaG() override;

  int FTuru = 7;
  int FiltreRef = -1;  // 0 or more: a search selects that invoice alone

  TKorQuery QueryG;  // the list
  // The print datasets of the current invoice, under the names the designs use.
  TKorQuery QFatura, QKurum, QAltKurum, QKimlik, QHstKabul, QParam, QIcd, QTanilar;
  TKorTable QFat, QDiger;
  TKorReport ReportFatura;

  QLineEdit* EditFisNo = nullptr;
  QLineEdit* EditUnvan = nullptr;
  QDateEdit* EditTarih = nullptr;  // may stay empty
  QLineEdit* EditKapaNo = nullptr;
  QComboBox* EditDurum = nullptr;   // "Fatura Durumu"
  QLineEdit* EditOzel = nullptr;    // "Grup Kodu"
  QLineEdit* EditYetki = nullptr;   // "Yetki Kod"
  QComboBox* EditYazici = nullptr;  // "Yazıcı Durumu :"
  QTableView* Grid = nullptr;
  QToolButton* BtnYazdir = nullptr;
  QMenu* MenuYazdir = nullptr;  // the design menu's drop-down
  TReportButtonMenu* TasarimMenusu = nullptr;
  QAction *ActionBul = nullptr, *ActionTemizle = nullptr, *ActionYazdir = nullptr, *ActionYazdirTamami = nullptr, *ActionFaturaTasarla = nullptr,
          *ActionKayitEkle = nullptr, *ActionKayitDegistir = nullptr, *ActionKayitSil = nullptr, *ActionYenile = nullptr;

  Q_INVOKABLE void FormStart(int Turu, QObject* Sender = nullptr);
  Q_INVOKABLE void ActionBulExecute();
  Q_INVOKABLE void ActionYazdirExecute();
  Q_INVOKABLE void ActionYazdirTamamiExecute();
  void ActionFaturaTasarlaExecute();  // "Fatura Ayarla": the design chooser of 201
  void ActionKayitEkleExecute();
  void ActionKayitDegistirExecute();
  Q_INVOKABLE void ActionKayitSilExecute();
  void ActionYenileExecute();
  void ActionTemizleExecute();
  // Opens every print dataset for the invoice; false when the list is closed or empty.
  bool RaporVeriHaz(int FaturaRef);
  void RaporKapat();  // drops the line copy and closes the datasets
  // The print button's menu as it opens: the stored designs of 201, then "Tümünü Yazdır".
  void MenuYenile();
  void TasarimlaYazdir(int DizaynRef);

  int SeciliRef();  // the current invoice (0: none listed)
  bool Listede() const { return QueryG.Active() && !QueryG.IsEmpty(); }

private:
  void GridDuzenle();
  TDM* m_dm;
  std::unique_ptr<TKorTempTables> m_temp;
  QString m_fat, m_diger;  // the work tables' SQL names
  TKorDataModel* m_model = nullptr;
  std::vector<std::unique_ptr<TKorReportDBDataSet>> m_raporVerileri;
  QList<QPair<QString, QString>> m_sutunlar;
  bool m_unvanVar = true;
  QList<QWidget*> m_unvan;  // the "Unvan" and "Kapama No" boxes with their labels
};
