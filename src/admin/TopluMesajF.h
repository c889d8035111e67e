#pragma once
#include "KorDataSet.h"
#include "Orj.h"

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableView;
class TKorDataModel;
class TSMSGateway;

// Sends one personalised SMS to each row of a list: the caller hands over its grid
// (SourceView) or a dataset (SourceDataSet), the screen fills a template's "[$FIELD]"
// placeholders per row, shows the messages for checking and sends the ticked ones through
// the configured gateway in batches of 250.
class TFormTopluMesajF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormTopluMesajF(QWidget* owner = nullptr);
  ~TFormTopluMesajF() override;

  QTableView* SourceView = nullptr;  // walked in the order it shows its rows
  TKorDataSet* SourceDataSet = nullptr;

  TKorDataSet QMesajList;  // REF, SIRA, SEC, ADI, GSM1, GSM2, MESAJ; ordered by GSM1
  QTableView* cxGrid = nullptr;
  QLabel* LabelKayitSayisi = nullptr;  // the footer count under the messages
  QComboBox* EditTelefonAlani = nullptr;
  QComboBox* EditAliciAdi = nullptr;
  QComboBox* EditOrijinator = nullptr;
  QComboBox* EditImza = nullptr;
  QComboBox* EditImzaYeri = nullptr;   // 0 none, 1 before, 2 after
  QComboBox* EditMesajTuru = nullptr;  // 0 normal, 1 with originator
  QDateTimeEdit* EditGonderimZamani = nullptr;
  QCheckBox* cbTekrar = nullptr;
  QGroupBox* GroupMesaj = nullptr;
  QPlainTextEdit* cxMemoMesaj = nullptr;
  QLabel* LabelKontorNormal = nullptr;
  QLabel* LabelKontorOrijinator = nullptr;
  QLabel* LabelAlacak = nullptr;
  QLabel* LabelBorc = nullptr;
  QMenu* PopupVeriAlani = nullptr;

  QAction* ActionAlanEkle = nullptr;
  QAction* ActionHazirla = nullptr;
  QAction* ActionGonder = nullptr;
  QAction* ActionTumunuSec = nullptr;
  QAction* ActionHicbiriniSecme = nullptr;
  QAction* ActionSec = nullptr;
  QAction* ActionSecKaldir = nullptr;

  bool Islemdeyim = false;
  // How long the short notes after each batch and after marking stay (tests: 0).
  static int BildirimMs;

  Q_INVOKABLE void AlanYukle();
  // For an opener that reaches the screen by name: the grid whose rows are the recipients.
  Q_INVOKABLE void KaynakGorunum(QObject* View);
  void ActionHazirlaExecute();
  void ActionGonderExecute();
  void ActionTumunuSecExecute(bool sec);
  void ActionSecExecute(bool sec);
  void BakiyeOku();
  void MenuItemVeriAlaniClick(const QString& field);
  void cxMemoMesajPropertiesChange();

  // The template with every "[$NAME]" whose field the row has replaced by its text.
  static QString YerTutuculariDoldur(const QString& sablon,
                                     const std::function<bool(const QString& name, QString& value)>& alan);

private:
  struct TSatir;
  void Ekle(std::vector<TSatir>& rows, const TSatir& r);
  void PaketGonder(TSMSGateway& g, int& toplam);
  TKorDataModel* m_model = nullptr;
  int m_sira = 0;
};
