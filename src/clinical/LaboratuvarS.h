#pragma once
#include "KorDataSet.h"
#include "KorReport.h"
#include "Orj.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class TKorDataModel;
class TKorGroupModel;

// "Laboratuvar Sonuç Düzenleme": laboratory results by request. A chosen line binds the
// admission's unbound laboratory lines to one request, whose sub-tests are created from
// the first test definition of each service; the results are flagged by this screen's
// range rule and the request's lines approved.
class TFormLaboratuvarS : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormLaboratuvarS(QWidget* parent = nullptr);
  ~TFormLaboratuvarS() override;

  int LabRef = 0;                                   // the open request
  TKorQuery QBulunan;                               // the found lines
  TKorQuery QTahlil;                                // the request's sub-tests
  TKorQuery QKurum, QKimlik, QAltTahlil, QGruplar;  // the print's other data
  TKorReport frxLaboratuvar;                        // report 301

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheetBul = nullptr;
  QWidget* TabSheetSonuc = nullptr;
  QLineEdit* EditAdi = nullptr;
  QLineEdit* EditSoyadi = nullptr;
  QLineEdit* EditDosyaNo = nullptr;
  QLineEdit* EditProtokolNo = nullptr;
  QComboBox* EditDurum = nullptr;  // "Bekleyen ", "Arşivlenmiş", "Hepsi"
  QDateEdit* EditBugun = nullptr;
  QTableView* GridBulunan = nullptr;
  QTableView* GridTahlil = nullptr;
  QLineEdit* ShowAdi = nullptr;
  QLineEdit* ShowSoyadi = nullptr;
  QLineEdit* ShowDosyaNo = nullptr;
  QLineEdit* ShowProtokolNo = nullptr;
  QLineEdit* ShowIstemNo = nullptr;
  QPlainTextEdit* MemoAck = nullptr;
  QAction* ActionBul = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionSec = nullptr;
  QAction* ActionKaydet = nullptr;
  QAction* ActionTahlilSec = nullptr;
  QAction* ActionSatirSil = nullptr;
  QAction* ActionBarkod = nullptr;
  QAction* ActionYenile = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionKapat = nullptr;

  // The screen's range rule: the flag of a result by the range type (types 7 and above 11
  // keep the previous flag). An empty result reads as 0; "," is the decimal mark as "."
  // is, and a result shown in its test's number pattern Bicim ("250.000" under "#,##0") is
  // the number shown (KorSayiMetni); any other text reads as 0.
  static QString AralikDurumu(const QString& Sonuc, int Tip, double Min, double Max, const QString& Eski,
                              const QString& Bicim = QString());

  void ActionBulExecute();
  void ActionTemizleExecute();
  // Opens the request of the current found line; false when nothing was chosen.
  bool Sec();
  // The grid's row of a sub-test row (the grid shows the sub-tests in groups); -1: none.
  int TahlilIzgaraSatiri(int Satir) const;
  // "Tahlilleri sonuçlandır ve kaydet"; false when not saved.
  bool Kaydet();
  void SatirSil();
  void Yenile();
  void BarkodBas();
  void Yazdir();
  void IlkSayfa();

protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  void TahlilAc(int Ref = -1);
  void AltTahlilleriOlustur();
  bool RaporHazirla();
  struct TVeri;
  TVeri* m_veri = nullptr;
  TKorDataModel* m_bulunanModel = nullptr;
  TKorDataModel* m_tahlilModel = nullptr;
  TKorGroupModel* m_tahlilGrup = nullptr;  // the sub-tests in groups by their service group
  bool m_gosterildi = false;
  bool m_kapatSoruldu = false;
};
