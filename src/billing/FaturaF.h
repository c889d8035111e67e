#pragma once
#include "KorDataSet.h"
#include "QueryF.h"

#include <memory>

class QLineEdit;
class QLabel;
class QTableView;
class TDM;
class TKorDataModel;
class TKorTempTables;

// "Fatura Ayrıntısı": one invoice with its lines. A new invoice is filled from an admission's
// services; the lines are edited in a work table of the session (their edit state in an extra
// column, 1 loaded, 2 changed, 3 added) and written with the header in one transaction.
class TFormFaturaF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int FaturaTuru MEMBER FaturaTuru)
  // Setting the admission opens its invoice of kind FaturaTuru, a new one when it has none.
  Q_PROPERTY(int HstKabulRef READ HstKabulRefOku WRITE HstKabulRefYaz)
public:
  explicit TFormFaturaF(QWidget* parent = nullptr);
  ~TFormFaturaF() override;

  int FaturaTuru = 7;
  int HstKabulRef = -1;
  bool DetayDegisti = false;
  QList<int> DetayMemDeleteList;
  TKorTable QFatSatir;  // the lines in memory
  TKorQuery QHstKabul;
  static constexpr const char* kDurum = "EDIT_DURUM";  // the edit state column of the work table

  QLineEdit* EditMuayene = nullptr;
  QTableView* GridSatir = nullptr;
  QLabel* LabelSatirToplam = nullptr;  // the line grid's footer: the sums of its amounts
  QAction* ActionSatirEkle = nullptr;
  QAction* ActionSatirSil = nullptr;

  int HstKabulRefOku() const { return HstKabulRef; }
  void HstKabulRefYaz(int Ref);
  // Opens the invoice: a new header takes the kind and, with an admission, is filled from it;
  // a stored one has its lines loaded.
  void Yukle();
  void HstKabulDoldur(int Ref);  // raises "Muayene kaydı bulunamadı!"
  void ActionSatirEkleExecute();
  void ActionSatirSilExecute();
  void SatirToplamlari();  // the footer's sums over the lines in memory
  bool ActionKaydetExecute() override;
  void FormShow() override;

  // A typed value of the current line or of the header, then its rule.
  void SatirAlanYaz(const QString& Alan, const QVariant& Deger);
  void BaslikAlanYaz(const QString& Alan, const QVariant& Deger);
  void SatirKurali(const QString& Alan);  // the current line in edit
  void BaslikKurali(const QString& Alan);
  void Toplamlar();  // the header from the memory lines
  QString SatirTablosu() const { return m_satirlar; }

private:
  // Posts the line in edit; true when the header's totals are left for later (m_toplamlarSonra).
  bool SatirPost();
  void SatirKuraliSonra(const QString& Alan);
  // Raises when the number typed into a line's cell makes an amount of the line too large to store.
  void SatirDenetle(const QModelIndex& Hucre, const QVariant& Deger);
  void SatirlariAc();      // reopens the memory lines in the grid
  void SatirlariBosalt();  // empties the memory lines (a statement only when there are some)
  void SatirSutunlari();   // the lines' grid's column design
  void MuayeneBilgisi();   // the admission's date, patient and unit names beside their keys
  void MuayeneSec();       // the admission picker; a chosen admission refills the invoice
  QVariant BaslikRef();
  TDM* m_tdm;
  std::unique_ptr<TKorTempTables> m_temp;
  QString m_satirlar;
  TKorDataModel* m_model = nullptr;
  QLineEdit *m_muayeneTrh = nullptr, *m_hastaAdi = nullptr, *m_kurumAdi = nullptr;
  QStringList m_ortak;  // the columns the save copies (TBL_FATURA_SATIR's but REF)
  bool m_yukleniyor = false, m_satirKurali = false, m_baslikKurali = false;
  bool m_toplamlarSonra = false;  // lines posted in a row: the header's totals after the last
  int m_acilan = -2;              // the header Yukle last opened
  QString m_teklif;               // the number offered to a new invoice; the save takes it from the counter
  // The invoice `ref` is stored: the screen closes, or stays on it.
  bool Kaydedildi(int ref);
};
