#pragma once
#include "QueryF.h"

#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class TDM;
class TFrameMuayeneBilgisi;
class THastaM3FSekmeler;
class TFrameIslemAyrintisi;

// "Protokol Kayıt": the visit record of one admission. The patient's identity, the MEDULA
// provision of the admission, the examination header, and below them the tabs of the
// visit: the services given, the discharge-summary texts, the diagnoses and the others.
// The admission row stays in edit from the opening to the closing; every save reopens it.
class TFormHastaM3F : public TFormQueryF {
  Q_OBJECT
  // Set by the opener before the screen is shown.
  Q_PROPERTY(bool IlkKayit MEMBER IlkKayit)
  Q_PROPERTY(bool AcilistaBarkodYazdir MEMBER AcilistaBarkodYazdir)
  Q_PROPERTY(bool GecmisGosteriliyor MEMBER GecmisGosteriliyor)
  Q_PROPERTY(bool GomuluForm MEMBER GomuluForm)
  // For an opener that creates the screen by name: the admission opened for a change.
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE SetHastaKabulRef)
  // The patient's name and surname as the record read them (empty before it has).
  Q_PROPERTY(QStringList HastaAdiSoyadi READ HastaAdiSoyadi)
public:
  explicit TFormHastaM3F(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormHastaM3F() override;

  int HastaKabulRef() const { return SonKayitRef; }
  void SetHastaKabulRef(int Ref);
  QStringList HastaAdiSoyadi();
  // The admission's sessions (QSeans), read anew each time their tab shows.
  void SeanslariOku();
  // The patient's features (QOzellikler), read anew each time their tab ("Özellikler",
  // "Belgeler") shows; those shown at the opening come with the patient's row.
  void OzellikleriOku();
  // The discharge-summary texts of their tab, bound to the admission: made once, when first
  // needed (their tab chosen, a text copied or built into them).
  void EpikrizKur();

  bool IlkKayit = false;              // the admission was created just before the opening
  bool AcilistaBarkodYazdir = false;  // print the barcode label when a new admission opens
  bool GecmisGosteriliyor = false;    // a past admission, for reading only
  bool GomuluForm = false;            // embedded by the admissions list
  QString SonOzelKod;                 // OZEL_KOD of the last save, the base of the next code

  TKorQuery QKimlik;
  TKorQuery QBolum;
  TKorQuery QDoktor;
  TKorQuery QSosyalGuvence;
  TKorQuery QOzellikler;
  TKorQuery QSeans;

  TFrameMuayeneBilgisi* FrameMuayeneBilgisi = nullptr;
  TFrameIslemAyrintisi* FrameIslemAyrintisi = nullptr;  // "İşlem Ayrıntısı"
  QWidget* FormTanilarG1 = nullptr;                     // the diagnoses list on "Tanılar", made when first shown
  THastaM3FSekmeler* Sekmeler = nullptr;                // the other tabs and the print and hand-over buttons

  QTabWidget* PageControlIslem = nullptr;
  QWidget* TabSheetMuayene = nullptr;
  QWidget* TabSheetTanilar = nullptr;
  QWidget* TabSheetGecmis = nullptr;
  QWidget* TabSheetSeanslar = nullptr;
  QWidget* PanelUst = nullptr;  // the header: "Kimlik", "Provizyon", "Muayene"
  QGroupBox* GroupBoxProvizyon = nullptr;
  QLabel* LabelMesaj = nullptr;

  // "Kimlik"
  QLineEdit* DBEditProtokol = nullptr;
  QLineEdit* EditKimlikRef = nullptr;
  QLineEdit* EditAdi = nullptr;
  QLineEdit* EditSoyadi = nullptr;
  QLineEdit* DBEdit4 = nullptr;
  QLineEdit* DBEdit6 = nullptr;
  QLineEdit* EditBABA_ADI = nullptr;
  QLineEdit* EditHASTA_YAS_STR = nullptr;
  QPlainTextEdit* MemoAdres = nullptr;
  QLineEdit* EditCEPTEL = nullptr;
  QLineEdit* EditEVTEL = nullptr;
  // "Muayene"
  QDateTimeEdit* EditTrh = nullptr;
  QLineEdit* EditSaat = nullptr;
  QDateTimeEdit* EditSevkTarihi = nullptr;
  QLineEdit* EditSevkNo = nullptr;
  QDateTimeEdit* DBDateEdit3 = nullptr;
  QLineEdit* DBEdit8 = nullptr;
  QLineEdit* EditDEFTER_KAYIT_NO = nullptr;
  QComboBox* EditBolum = nullptr;
  QComboBox* EditDoktor = nullptr;
  QComboBox* EditBirimAdi = nullptr;
  QLineEdit* EditICDKodlari = nullptr;
  QComboBox* EditTriaj = nullptr;
  QComboBox* EditGelisNedeni = nullptr;
  QLineEdit* EditOzelKod = nullptr;
  // "Provizyon"
  QLineEdit* EditBasvuruNo = nullptr;
  QLineEdit* EditTakipNo = nullptr;
  QToolButton* cxButton4 = nullptr;
  QComboBox* EditSosyalGuvenlikKurumu = nullptr;
  QComboBox* EditMEDULA_CALISMA_DURUMU = nullptr;
  QLineEdit* EditMEDULA_ESKI_TAKIP = nullptr;
  QLineEdit* EditYakinlik = nullptr;
  QComboBox* EditProvizyonTipi = nullptr;
  QComboBox* EditIstisnaiHal = nullptr;
  QComboBox* EditTakipTipi = nullptr;
  QComboBox* EditTedaviTuru = nullptr;
  QComboBox* EditTedaviTipi = nullptr;
  QLineEdit* EditMEDULA_YARDIM_HAKKI_ID = nullptr;
  QDateTimeEdit* EditMEDULA_ADLI_VAKA_TRH = nullptr;

  QAction* ActionProvizyon = nullptr;
  QAction* ActionProvizyonKDS = nullptr;
  QAction* ActionTakipGuncelle = nullptr;
  QAction* ActionKimlikDosya = nullptr;  // "Dosya" ellipsis
  QAction* ActionDefterNo = nullptr;     // "Poliklinik Protokol" ellipsis
  QAction* ActionBirimSec = nullptr;     // "Birim seç"
  QAction* ActionIcdKodlari = nullptr;   // "ICD Kodları" ellipsis
  QAction* ActionFtrPlanlama = nullptr;
  QAction* ActionFtrRaporu = nullptr;
  QPushButton* BtnKapat = nullptr;  // "&Kapat", hidden

  // "&Kaydet" of the user: the department check and the revisit question come first.
  bool ActionKaydetExecute() override;
  // Kullanici false: a save started by another action of the screen (no checks).
  bool Kaydet(bool Kullanici);
  void FormShow() override;

  // "Takip No Al" (KDS: "Takip No Al (KDS)"); true when a provision was stored.
  bool ActionProvizyonExecute(bool KDS);
  void ActionTakipGuncelleExecute();
  void EditKimlikRefPropertiesButtonClick();
  void EditDEFTER_KAYIT_NODblClick();
  void EditOzelKodDblClick();
  void EditBirimAdiPropertiesButtonClick();
  void cxDBButtonEdit1PropertiesButtonClick();
  // The provision state of the box's fields (on a change of the social security, at every
  // show and after a provision).
  void QueryFSOS_GUV_REFChange();
  // Posts the admission row without the checks of "Kaydet" and puts it back in edit.
  void PostVeDuzenle();

protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void KimlikAc();
  // True when it listed the department's service in the services' search (to add it).
  bool VarsayilanlariEkle(const QString& VarsayilanIcd);
  bool ProvizyonAl(bool KDS);
  void DurumDegisti();
  void BirimDoldur();
  void Olustur();
  // The diagnoses list, made on first need; TanilarBagla points it at the admission shown.
  QWidget* TanilarListesi();
  void TanilarBagla();
  struct Impl;
  std::unique_ptr<Impl> d;
};
