#pragma once
#include "KorDataSet.h"
#include "Orj.h"
#include "YeniProtokol.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TSeamPage;
template <typename T>
class TSeamChild;
class QStackedWidget;
class QTabWidget;
class QToolButton;

// "Protokol Bilgileri": the reception desk. The clerk finds the patient by identity number,
// fills in the admission and provision details and opens a new protocol; the admissions list
// sits below, and every admission opened from here becomes a further tab.
class TFormBankoF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormBankoF(QWidget* parent = nullptr);
  ~TFormBankoF() override;

  // The admissions list's "Yeni Muayene Başlat": the desk cleared (the list left as it is),
  // then the patient's identity, insured type and social security put in.
  Q_INVOKABLE void YeniMuayene(const QString& TCKimlik, int SigortaliTuru, int SosGuvRef);

  // True when the facility has a MEDULA code: the MEDULA layout is shown.
  bool MedulaDuzeni() const { return m_medula; }
  // "Temizle"; ListeyiTemizle: also the embedded list's search.
  void Temizle(bool ListeyiTemizle);
  // Leaving the identity box: the patient of the typed number.
  void HastaBilgileriniGetir();
  // The fields of the shown layout, as the new-protocol action takes them.
  TBankoGirdi Girdi() const;
  TYeniProtokol& Protokol() { return *m_protokol; }
  // The new-protocol action the three buttons run; the protocol object's by default.
  std::function<bool(const TBankoGirdi&, TYeniProtokolTuru)> ProtokolCalistir;

  QTabWidget* cxPageControl1 = nullptr;
  QWidget* cxTabSheet1 = nullptr;  // "Ana Bilgiler"
  QStackedWidget* PageControlUst = nullptr;
  QWidget* TabSheetMedula = nullptr;
  QWidget* TabSheetNormal = nullptr;
  QWidget* PanelProtokol = nullptr;
  QWidget* FormProtokolList = nullptr;  // the embedded admissions list; null when not built

  // MEDULA layout
  QLineEdit* EditTCKimlik1 = nullptr;
  QLineEdit* EditAdi1 = nullptr;
  QLineEdit* EditSoyadi1 = nullptr;
  QComboBox* EditSGKurum1 = nullptr;
  QComboBox* EditProvizyonTipi = nullptr;
  QComboBox* EditTakipTipi = nullptr;
  QComboBox* EditIstisnaiHal = nullptr;
  QComboBox* EditBolum1 = nullptr;
  QLineEdit* EditEskiTakipNo = nullptr;
  QComboBox* EditYakinlikKodu = nullptr;
  QComboBox* EditTedaviTuru = nullptr;
  QComboBox* EditTedaviTipi = nullptr;
  QLineEdit* EditTarih1 = nullptr;
  QComboBox* EditSigortaliTuru = nullptr;
  QComboBox* EditDoktor1 = nullptr;
  QLineEdit* EditYenidoganDTrh = nullptr;
  QSpinBox* EditYenidoganSira = nullptr;
  QLineEdit* EditPlakaNo = nullptr;
  QLineEdit* EditYKSevkEdenTesis = nullptr;
  QLineEdit* EditYDisiYardimHakkiID = nullptr;
  QLineEdit* EditVakaTrh = nullptr;
  QLineEdit* EditTelefon = nullptr;
  QLineEdit* EditAdres = nullptr;
  QCheckBox* EditBarkodYazdir = nullptr;
  QCheckBox* CheckBoxTakipNoAlma = nullptr;
  QLineEdit* EditProtokol1 = nullptr;
  QRadioButton* rbDurumTamami1 = nullptr;
  QRadioButton* rbDurumAcik1 = nullptr;
  QRadioButton* rbDurumArsiv1 = nullptr;
  QComboBox* EditSosyalGuvence1 = nullptr;
  QLineEdit* EditTakipNo1 = nullptr;
  QLineEdit* EditIlkTrh1 = nullptr;
  QLineEdit* EditSonTrh1 = nullptr;
  QToolButton* BtnKimlikSec1 = nullptr;
  QToolButton* BtnEskiTakipNo = nullptr;
  QToolButton* BtnYKSevkEdenTesis = nullptr;
  QToolButton* BtnYDisiSorgula = nullptr;

  // plain layout
  QLineEdit* EditTCKimlik2 = nullptr;
  QLineEdit* EditAdi2 = nullptr;
  QLineEdit* EditSoyadi2 = nullptr;
  QComboBox* cxImageComboBox1 = nullptr;  // department
  QComboBox* cxImageComboBox2 = nullptr;  // doctor
  QComboBox* cxImageComboBox3 = nullptr;  // social security
  QToolButton* BtnKimlikSec2 = nullptr;

  QAction* ActionHastaBul = nullptr;
  QAction* ActionYeniProtokol = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionYeniProtokolKDS = nullptr;
  QAction* ActionYeniProtokolProvizyonsuz = nullptr;
  QAction* ActionKimlikSec = nullptr;
  QAction* ActionEskiTakipNo = nullptr;
  QAction* ActionYDisiSorgula = nullptr;
  QAction* ActionSevkEdenTesisAra = nullptr;
  QAction* ActionBarkodTasarla = nullptr;
  QAction* ActionBarkodYazdir = nullptr;

  // The patient the identity box was left with: the number and, when it names one patient,
  // the patient's key.
  struct TOkunanKimlik {
    QString TCKimlik;
    int Ref = 0;
  } m_kimlik;
  TKorQuery QHstKabul;
  TKorQuery QSosyalGuvence;
  TKorQuery QBolum;

  void ActionHastaBulExecute();
  void EditTCKimlikPropertiesButtonClick();
  void EditBolumPropertiesEditValueChanged(QComboBox* Bolum);
  void EditEskiTakipNoPropertiesButtonClick();
  void ActionYDisiSorgulaExecute();
  void EditYKSevkEdenTesisPropertiesButtonClick();
  void ActionYeniProtokolExecute(TYeniProtokolTuru Tur);

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  // The boxes the lookup, the search and the new protocol read: the shown layout's.
  struct TAlanlar {
    QLineEdit* TCKimlik;
    QLineEdit* Adi;
    QLineEdit* Soyadi;
    QComboBox* Bolum;
    QComboBox* Doktor;
    QComboBox* SGKurum;
  };
  TAlanlar Alanlar() const;
  void MedulaSayfasiKur(QWidget* page);
  void NormalSayfaKur(QWidget* page);
  void ListeleriDoldur();
  void TabloListeleriDoldur(bool SecimleriKoru);
  void ListeyiYerlestir();
  void SayfaKapat(int index);
  void YardimciEkran(const TSeamPage& Sayfa, const TSeamChild<QLineEdit>& Alan, const QString& Deger);
  void YazimKurali(QLineEdit* e, bool BuyukHarf);
  bool m_medula = false;
  bool m_shown = false;
  std::unique_ptr<TYeniProtokol> m_protokol;
};
