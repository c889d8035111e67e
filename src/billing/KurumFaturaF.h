#pragma once
#include "KayipKayit.h"
#include "KorDataSet.h"
#include "Orj.h"

#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TFaturaHucre;
class TKorDataModel;
class TKorTempTables;

// Invoice entry: one invoice or goods document of any kind, its header, counterparty,
// doctor, diagnoses, warehouses and lines, saved with its totals in one transaction. The
// lines are kept in a work table of the session until the save. For the admission kinds the
// lines are built from the services of one admission (HstKabulYukle); on a hidden screen
// HstKabulYukle and KayitBtnClick raise what they would have shown.
class TFormKurumFaturaF : public TFormOrj {
  Q_OBJECT
  // Setting the kind starts a new document of it (Temizle and FormStart).
  Q_PROPERTY(int FaturaTuru READ FaturaTuruOku WRITE FaturaTuruYaz)
  // Setting an admission loads it (HstKabulYukle).
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRefOku WRITE HastaKabulRefYaz)
  // Setting a stored invoice opens it for a correction (FormDegis).
  Q_PROPERTY(int KayitRef READ FaturaRefOku WRITE KayitRefYaz)
  Q_PROPERTY(QString EskiFisNo MEMBER EskiFisNo)
public:
  explicit TFormKurumFaturaF(QWidget* parent = nullptr);
  ~TFormKurumFaturaF() override;

  // ---- screen state -------------------------------------------------------------
  int FaturaTuru = 7;
  int Degisiklik = 0;
  int FaturaRef = -1;
  QString EskiFisNo;
  int SaticiRef = 0;
  int HstKabulRef = 0;
  int KimlikRef = 0;
  int KurumBirimRef = 0;
  // The sub-institution of a kind-7 invoice without an admission (a bulk invoice): kept in
  // KURUM_ALT_REF, its BIRIM_REF 0.
  int KurumAltRef = 0;
  int SatirRef = 0;
  // VAT slots of the screen totals: base and VAT in ten-thousandths, rate -1 when empty.
  qint64 KDVMatrah[3] = {0, 0, 0};
  double KDVOran[3] = {-1, -1, -1};
  qint64 KDVTutar[3] = {0, 0, 0};

  // The lines (the work table).
  TKorTable QSatir;
  QString SatirTableName;

  // ---- controls -----------------------------------------------------------------
  QLineEdit* EditFisNo = nullptr;    // "Fatura No"
  QDateEdit* EditTarih = nullptr;    // "Fatura Tarihi"
  QLineEdit* EditBelgeNo = nullptr;  // "Belge No"
  QGroupBox* GroupCari = nullptr;
  QLineEdit* ECrKodu = nullptr;
  QLineEdit* ECrUnvan = nullptr;
  QLineEdit* EHizmet = nullptr;  // "Hizmet Yeri"
  QLineEdit* EKurum = nullptr;
  QPushButton* BtnKartlar = nullptr;
  QLineEdit* EOzel = nullptr;   // "Grup Kodu"
  QLineEdit* EYetki = nullptr;  // "Yetki Kodu"
  QComboBox* EDrAdi = nullptr;  // "Doktor"
  QLineEdit* EInd1 = nullptr;   // "İndirim %"
  QLineEdit* cxICD_REF = nullptr;
  QLineEdit* cxICD_TXT = nullptr;
  QGroupBox* GroupDepo = nullptr;
  QComboBox* EDepo1 = nullptr;
  QComboBox* EDepo2 = nullptr;
  QTableView* GridSatir = nullptr;
  QLineEdit* EAraToplam = nullptr;
  QLineEdit* EKdvToplam = nullptr;
  QLineEdit* EToplam = nullptr;
  QLineEdit* EAck1 = nullptr;  // the current line's note
  QPushButton* BtnKaydet = nullptr;
  QPushButton* BtnVazgec = nullptr;
  QAction* ActionKaydet = nullptr;
  QAction* ActionVazgec = nullptr;
  QAction* ActionKartlar = nullptr;
  QAction* ActionIlacSec = nullptr;  // the lines' picker button (goods kinds)
  QAction* ActionICDSec = nullptr;   // the diagnoses' picker button
  QAction* ActionSatirEkle = nullptr;
  QAction* ActionSatirSil = nullptr;

  // ---- operations ---------------------------------------------------------------
  Q_INVOKABLE void Temizle(bool Yeni);
  Q_INVOKABLE void FormStart(int TF);
  Q_INVOKABLE void FormDegis(int RF);
  Q_INVOKABLE void HstKabulYukle(int Ref);
  Q_INVOKABLE bool KayitBtnClick();
  void VazgecClick();
  // Esc and the window's close ask as "Vazgeç" does.
  void reject() override;
  void KartlarClick();
  void IlacSecClick();
  void ICDSecClick();
  // "İndirim %" reaches every line.
  bool IndirimUygula();

  // The number the screen offered (empty for a kind without a counter).
  const QString& TeklifFisNo() const { return m_teklif; }
  int FaturaTuruOku() const { return FaturaTuru; }
  void FaturaTuruYaz(int TF);
  int HastaKabulRefOku() const { return HstKabulRef; }
  // An opener sets these before the screen shows: what the load would raise is told here.
  void HastaKabulRefYaz(int Ref);
  void KayitRefYaz(int Ref);
  int FaturaRefOku() const { return FaturaRef; }

private:
  void FaturaSatirBeforePost(TKorDataSet& ds);
  void FaturaSatirAfterPost(TKorDataSet& ds);
  void Toplamlar();
  void GridHazirla();
  void Gorunum(int TF);
  void DoktorlariYukle();
  void DepolariYukle();
  static void KutuDegeri(QComboBox* Kutu, const QVariant& Deger);
  static QVariant KutuDegeri(QComboBox* Kutu);
  void SatirlariBosalt();
  void SatirlariYenidenOku();
  int SonrakiSatirRef();
  // A message, or on a hidden screen an error raised to the caller.
  void Bildir(const QString& Metin, bool Hata);
  bool IlacTuru() const;
  bool IndirimOku(double& Oran) const;
  bool IlacVar(const QString& Kod, const QString& Ad, QString* Birim = nullptr, QString* Adi = nullptr);
  // The number stored (the one shown, or the counter's next when another workstation took
  // the offered one meanwhile).
  QString Kaydet();
  // The new invoice looked for after a lost commit is stored: its number, and what is told.
  QString KayiptanBulundu();
  QString m_kayiptan;   // what the last save found after its commit's answer was lost
  TKayipKayit m_kayip;  // a new invoice whose commit's answer was lost, looked for by key

  std::unique_ptr<TKorTempTables> m_tablolar;
  TKorDataModel* m_model = nullptr;
  TFaturaHucre* m_hucre = nullptr;
  QToolButton* m_ilacDugme = nullptr;
  QString m_teklif;
  double m_indirim = 0;    // the discount every line carries
  bool m_hesapla = false;  // the line's amounts are computed whatever changed
  bool m_toplaniyor = false;
  int m_sonRef = 0;
};
