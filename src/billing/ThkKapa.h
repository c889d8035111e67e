#pragma once
#include "KorDataSet.h"
#include "KorReport.h"
#include "Orj.h"

#include <QDateTime>
#include <QVariant>

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDM;
class TKorTempTables;

// "Tahakkuk Kapama Formu": closes the open institution invoices (kind 7) of one
// sub-institution and unit type into an accrual with its stamp duty, marks accruals paid,
// cancels them and finds accruals left without invoices.
class TFormThkKapa : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormThkKapa(QWidget* parent = nullptr);
  ~TFormThkKapa() override;

  QLineEdit* EditBirimAdi = nullptr;
  QLineEdit* EditKurumAdi = nullptr;
  QDateEdit* EditFatBas = nullptr;  // its minimum stands for "no date"
  QDateEdit* EditFatBit = nullptr;
  QPushButton* BtnBul = nullptr;
  QPushButton* BtnTemizle = nullptr;
  QTabWidget* PageControl = nullptr;
  QTableWidget* GridBekleyen = nullptr;       // "Kapama Bekleyen Fat."
  QTableWidget* GridOdemeBekleyen = nullptr;  // "Ödeme Bekleyen Tah."
  QTableWidget* GridBiten = nullptr;          // "İşlemi Biten"
  QPlainTextEdit* MemoHata = nullptr;         // "Hata Görüntüleme"
  QTableWidget* GridHata = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "Hata Ara"
  QLabel* LabelToplam = nullptr;
  QPushButton* BtnKapat = nullptr;
  QPushButton* BtnHesapKapa = nullptr;
  QPushButton* BtnOdeme = nullptr;
  QPushButton* BtnKapamaIptal = nullptr;
  QPushButton* BtnIcmal = nullptr;            // "İcmal Yazdır"
  QPushButton* BtnMuzekkere = nullptr;        // "Müzekkere Yazdır", with its two groups
  QPushButton* BtnIcmalDizayn = nullptr;      // the summary's design chooser
  QPushButton* BtnMuzekkereDizayn = nullptr;  // the memorandum's

  // The current accrual, the summary rows, the memorandum rows, the extra values, the pending
  // groups, the accrual's unit type and the settings row the designs print.
  TKorQuery QTahakkuk, QIcmal, QMuzekkere, QDiger, QFaturaGrup, QKurumTur, QParam;
  TKorReport frxIcmal, frxMuzekkere;  // designs 211 and 212
  TKorReportDBDataSet frxDBEkstra{QStringLiteral("Ekstra Bilgiler"), &QDiger};
  TKorReportDBDataSet frxDBFatura{QStringLiteral("Fatura Bilgileri"), &QIcmal};
  TKorReportDBDataSet frxDBIcmalBilgisi{QStringLiteral("Tahakkuk Icmal Bilgisi"), &QFaturaGrup};
  TKorReportDBDataSet frxDBKurum{QStringLiteral("Kurum Bilgileri"), &QKurumTur};
  TKorReportDBDataSet frxDBHesapPlani{QStringLiteral("Tahakkuk Hesap Planlari"), &QMuzekkere};
  TKorReportDBDataSet frxDBMuzekkereBilgileri{QStringLiteral("Tahakkuk Müzekkere Bilgileri"), &QTahakkuk};
  TKorReportDBDataSet frxDBParametre{QStringLiteral("Tahakkuk Parametre Bilgileri"), &QParam};
  // The names designs stored before carry (the program's own originals among them).
  TKorReportDBDataSet frxDBTahakkuk{QStringLiteral("ThkKapa_Tahakkuk"), &QTahakkuk};
  TKorReportDBDataSet frxDBIcmal{QStringLiteral("ThkKapa_Icmal"), &QIcmal};
  TKorReportDBDataSet frxDBMuzekkere{QStringLiteral("ThkKapa_Muzekkere"), &QMuzekkere};
  TKorReportDBDataSet frxDBDiger{QStringLiteral("ThkKapa_Diger"), &QDiger};
  int MuzkGrup = 0;  // 1 "Normal Tahakkuk Müzekkeresi", 2 "Ödenek Bulunmayan Thk. Müz."

  // The summary (211) or memorandum (212) of an accrual prepared and its report built;
  // nullptr, with the refusal shown, when no invoice carries its closing number.
  TKorReport* IcmalRaporu(int TahakRef);
  TKorReport* MuzekkereRaporu(int TahakRef, int Grup);
  void IcmalYazdirBtnClick();
  void MuzekkereYazdir(int Grup);
  // The data of the current accrual prepared, then the design chooser of 211 or 212.
  void IcmalDizaynClick();
  void DizaynTahakkukMuzekkeresiClick();

  // "Oca-2026": the budget month in Turkish short month names, the same on every workstation.
  static QString ButceAck(const QDate& Gun);

  Q_INVOKABLE void FormShow();
  Q_INVOKABLE void TemizleClick();
  Q_INVOKABLE void BulBtnClick();
  void PageControlChange(int Sekme);
  // "Hesap Kapa" on the current pending group; true when an accrual was written.
  Q_INVOKABLE bool KapamaBtnClick();
  Q_INVOKABLE bool KapIptBtnClick();
  Q_INVOKABLE bool OdemeBtnClick();
  Q_INVOKABLE void BitBtn1Click();
  // The accrual of the current row of the current accrual tab (0: none).
  int SeciliTahakkuk() const;
  bool SeciliTahakkukYap(int Ref);

  // The summary rows (the columns of TBL_ICMAL) of an accrual: one per invoice, padded to
  // 100, SIRA first by unit name. Prepared in a work table of this connection, so desks
  // preparing at once never see each other's rows; returns its SQL name. Para1 = their total.
  QString IcmalHazirla(int TahakRef, double* Para1 = nullptr);
  // The memorandum rows (the columns of TBL_MUZEKKERE) of an accrual from the plan rows of
  // group Grup (1 normal, 2 without appropriation), padded to 16; returns the table's name.
  QString MuzekkereHazirla(int TahakRef, int Grup, double* Para1 = nullptr);
  // The extra values of the last preparation (one row: Str100_1-4, Para1-4, Ek1, Ek2), a
  // work table of this connection; returns its SQL name.
  QString DigerTablo() const { return m_diger; }

  // "Dışarı Ver": the list of the current tab as shown, to an XLSX file; false (told) on failure.
  bool DisariVer(const QString& Dosya);
  Q_INVOKABLE void DisariVerClick();
  QPushButton* BtnDisariVer = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  struct TGrup {
    int Adet = 0;
    double Toplam = 0;
    QVariant OkulTipi;
    QString BirimTurAck;
    int KurumAltRef = 0;
    QString KurumAltAck;
  };
  void GruplariAc();
  void TahakkuklariAc(QTableWidget* Grid, int Odeme);
  void TahakkukAc(int TahakRef);
  // The summary rows of the last preparation with their admission, patient, unit and department.
  void IcmalSatirlariAc(const QString& Tablo);
  int FaturaSayisi(int KapaNo);
  bool MuzekkereFaturaVar(int TahakRef);  // the refusal shown when no invoice carries its number
  TDM* m_dm;
  std::unique_ptr<TKorTempTables> m_temp;
  QString DigerBaslat();  // empties the extra values and starts their one row
  void DigerYaz(const QString& Alanlar, const QVariantList& Degerler);
  void DigerAc();
  QString m_icmal, m_muzekkere, m_diger;  // the work tables, made at first use
  bool m_gosterildi = false;
  QList<TGrup> m_gruplar;
  // The invoice range the pending groups were opened with; closing takes the same.
  QDateTime m_ilk, m_son;
};
