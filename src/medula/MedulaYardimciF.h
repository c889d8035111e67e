#pragma once
#include "Orj.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class TDM;
class TSKRSIstemci;
struct TSKRSSonucList;
namespace Soap {
class TSoapClient;
}

// "Medula 3 Yardımcı İşlemler": look-ups on the MEDULA auxiliary service (facilities,
// doctors, drugs, deductions, follow-ups, vein prints, foreign rights) and the SKRS code
// lists, each written as text lines into the memo and under "SKRS_LOG"; doctors, drugs and
// code lists can be stored locally; the MEDULA service descriptions can be downloaded.
// Other screens open it on one page (TumSayafalariKapat) and may pre-fill its boxes.
class TFormMedulaYardimciF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormMedulaYardimciF(QWidget* parent = nullptr);
  ~TFormMedulaYardimciF() override;

  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheetSaglikTesisleri = nullptr, *TabSheetDoktorAra = nullptr, *TabSheetIlacAra = nullptr,
          *TabSheetEtkinMaddeSut = nullptr, *TabSheetEtkinMaddeOku = nullptr, *TabSheetTeshisOku = nullptr,
          *TabSheetKesintiler = nullptr, *TabSheetWsdl = nullptr, *TabSheetSkrs = nullptr, *TabSheetDamarIzi = nullptr,
          *TabSheetTakipListesi = nullptr, *cxTabSheetYurtdisi = nullptr;
  QLineEdit *EditTesisKodu = nullptr, *EditTesisAdi = nullptr, *EditIlKodu = nullptr;
  QLineEdit *EditDrAdi = nullptr, *EditDrSoyadi = nullptr, *EditDrBransKodu = nullptr, *EditDrDiplomaNo = nullptr,
            *EditDrTescilNo = nullptr;
  QCheckBox* CheckPersonelGuncelle = nullptr;
  QLineEdit *EditBarkod = nullptr, *EditIlacAdi = nullptr;
  QCheckBox* CheckIlacGuncelle = nullptr;
  QLineEdit* EditEtkinMadde = nullptr;
  QDateEdit* EditRaporTarihi = nullptr;
  QCheckBox *CheckEtkinMaddeGuncelle = nullptr, *CheckEtkinMaddeSil = nullptr, *CheckTeshisGuncelle = nullptr;
  QLineEdit* EditEvrakRefNo = nullptr;
  QComboBox* EditSkrsSistem = nullptr;  // text, identifier (Qt::UserRole)
  QCheckBox* CheckSkrsGuncelle = nullptr;
  QPushButton *ButtonSkrsBul = nullptr, *ButtonWsdlGuncelle = nullptr;
  QLineEdit* EditDamarIziTc = nullptr;
  QDateEdit* EditDamarIziTarih = nullptr;
  QLabel* LinkDamarIzi = nullptr;
  QSpinBox* EditEvrakId = nullptr;
  QLineEdit* EditYupassNo = nullptr;
  QDateEdit* EditProvizyonTarihi = nullptr;
  QTableWidget* cxGrid1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

  // Shows only the tabs of the pages named (object names) and makes ActivePage current.
  Q_INVOKABLE void TumSayafalariKapat(const QStringList& HaricList, const QString& ActivePage = QString());

  // A line to the memo ("hh:nn:ss " + text) and the same text under "SKRS_LOG".
  void LogYaz(const QString& Text);

  // The page actions (the buttons).
  Q_INVOKABLE void SaglikTesisiBul();
  Q_INVOKABLE void DoktorBul();
  Q_INVOKABLE void IlacBul();
  Q_INVOKABLE void KaldirilmisServis();
  Q_INVOKABLE void KesintiBul();
  Q_INVOKABLE void DamarIziBul();
  Q_INVOKABLE void TakipListesiBul();
  Q_INVOKABLE void YurtdisiBul();
  Q_INVOKABLE void SkrsSistemleriYukle();
  Q_INVOKABLE void SkrsBul();
  Q_INVOKABLE void WsdlGuncelle();
  Q_INVOKABLE void WsdlArsivAc();
  Q_INVOKABLE void DamarIziSitesiAc();
  void EtkinMaddeSecExecute();

private:
  // One MEDULA look-up: credentials, three attempts, the result code; the caller writes.
  template <class Cevap, class Cagri>
  std::unique_ptr<Cevap> Sorgula(Cagri cagri);
  // Runs a page action: errors shown, the wait cursor restored.
  void Calistir(const std::function<void()>& is);
  void MemoYaz(const QString& Text);
  // A look-up's answer: the heading counting n items and a blank line, Onsoz's lines, each
  // item's lines and a blank line, the end line and a blank line.
  void Listele(const char* Ad, int n, const char* Son, const std::function<void(int)>& Kalem,
               const std::function<void()>& Onsoz = {});
  void SayfaDegisti();
  void SkrsGoster(const TSKRSSonucList& Liste);
  QString KurulumAyari(const char* Anahtar);

  TDM* m_dm;
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;
  std::unique_ptr<TSKRSIstemci> m_skrs;
};
