#pragma once
#include "KorDataSet.h"
#include "QueryF.h"

#include <QList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TKorDataModel;
class TKorGroupModel;
class QAbstractItemModel;

// "Vezne İşlemi": the cash desk. Page 1 loads one admission's account and records a
// collection, refund, discount, charge or note, each row with its own receipt number;
// page 2 lists a period's cash-desk movements; page 3 the admissions whose patient owes.
class TFormVezneF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRefOku WRITE HastaKabulRefYaz)
  Q_PROPERTY(int HstKabulRef MEMBER HstKabulRef)
public:
  explicit TFormVezneF(QWidget* parent = nullptr);
  ~TFormVezneF() override;

  int HstKabulRef = -1;

  QTabWidget* PageControl1 = nullptr;
  // page 1
  QLineEdit* EditCHKod = nullptr;
  QToolButton* BtnCHKodSec = nullptr;
  QLineEdit* EditCHAdi = nullptr;
  QToolButton* BtnCHAdiSec = nullptr;
  QLineEdit* EditKlinik = nullptr;
  QLineEdit* EditDoktor = nullptr;
  QComboBox* ComboIslemTipi = nullptr;
  QComboBox* EditOdemeTuru = nullptr;
  QLineEdit* EditTutar = nullptr;
  QLineEdit* EditAciklama = nullptr;
  QLineEdit* EditTarih = nullptr;
  QLineEdit* EditSaat = nullptr;
  QLineEdit* EditFisNo = nullptr;
  QLineEdit* EditBorcTop = nullptr;
  QLineEdit* EditAlacakTop = nullptr;
  QLineEdit* EditBakiye = nullptr;
  QLineEdit* EditEBorcTop = nullptr;
  QLineEdit* EditEAlacakTop = nullptr;
  QLineEdit* EditEBakiye = nullptr;
  QTableView* GridHesap = nullptr;
  QLabel* LabelHesapToplam = nullptr;
  QAction* ActionHesapGetir = nullptr;
  QAction* ActionRapor = nullptr;
  TKorQuery QHesap;
  // page 2
  QDateEdit* EditIlkTarih = nullptr;
  QDateEdit* EditSonTarih = nullptr;
  QComboBox* ComboVezne = nullptr;
  QTableView* GridIslem = nullptr;
  QAction* ActionIslemGuncelle = nullptr;
  QAction* ActionIslemYazdir = nullptr;
  TKorQuery QIslem;
  // page 3
  QDateEdit* EditIlkMuayeneTrh = nullptr;
  QDateEdit* EditSonMuayeneTrh = nullptr;
  QComboBox* ComboDoktor = nullptr;
  QTableView* GridBorclu = nullptr;
  QMenu* PopupBorclu = nullptr;
  QAction* ActionBorcluGuncelle = nullptr;
  QAction* ActionBorcluYazdir = nullptr;
  QAction* ActionBorcluRapor = nullptr;
  QAction* ActionBorcluHesapGetir = nullptr;
  QAction* ActionProtokolGoster = nullptr;
  TKorQuery QBorclu;

  int HastaKabulRefOku() const { return HstKabulRef; }
  void HastaKabulRefYaz(int ref) { HstKabulRef = ref; }

  // The debtor list's statement for the filters, with its sums. Values go in params.
  static QString BorcluSql();
  static QString BorcluToplamSql();  // the count and sums of the whole debtor list

  Q_INVOKABLE void HesapGetir();
  Q_INVOKABLE void YeniIslemHazirla(QObject* Sender = nullptr);
  bool ActionKaydetExecute() override;
  void IslemListesiGuncelle();
  void BorcluGuncelle();
  // The printed title of the debtor list with its filters.
  QString BorcluBaslik() const;
  // The account rows chosen, in the order they were chosen.
  QList<int> SeciliRefler() const;
  void FormShow() override;

private:
  void IslemTipiDegisti();
  void SecimDegisti();
  void HastaSec(int Mode);
  void RaporAc(const QString& Sinif, bool ProtokolOnAyar);
  void BorcluHesapGetir();
  void ProtokolGoster();
  int BorcluRef() const;
  int IslemTipi() const;
  QString Para(double v) const;
  TKorDataModel* m_hesapModel = nullptr;
  QAbstractItemModel* m_hesapGorunum = nullptr;
  TKorDataModel* m_islemModel = nullptr;
  TKorGroupModel* m_islemGrup = nullptr;
  TKorDataModel* m_borcluModel = nullptr;
  TKorGroupModel* m_borcluGrup = nullptr;
  QList<int> m_secimSirasi;  // source rows of QHesap in the order chosen
  bool m_hazirlaniyor = false;
  bool m_gosterildi = false;
  int m_yuklenenRef = -1;                 // the admission whose account the page shows
  bool m_alinanNumaraGosterilir = false;  // a save's load: "Ref. No" shows the number taken
  // A save is stored: the account read again, its last number shown, the cashier told.
  bool Kaydedildi(const QStringList& fisler, const QString& kayiptan);
};
