#pragma once
#include "QueryF.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolButton;
class TKorDataModel;

// "Hasta Dosya Kaydı": one patient file with its identity, contact, invoice and
// social-security data, the medical and family history, and the patient's features.
// The features are edited in memory and written back with the patient in one transaction.
class TFormKimlikF : public TFormQueryF {
  Q_OBJECT
  // Set by a caller that creates the screen by name: a key opens that patient for a
  // change, -1 a new file.
  Q_PROPERTY(int KayitRef READ KayitRef WRITE SetKayitRef)
  // The page of the tabs shown (0 "Ayrıntı", 1 "Özgeçmiş/Soygeçmiş", 2 "Özellikler").
  Q_PROPERTY(int AktifSayfa READ AktifSayfa WRITE SetAktifSayfa)
public:
  explicit TFormKimlikF(QWidget* parent = nullptr);
  ~TFormKimlikF() override;

  // The education list: its texts and the codes OGRENIM stores them as.
  static QStringList OgrenimMetinleri();
  static QVariantList OgrenimKodlari();

  int KayitRef() const { return SonKayitRef; }
  void SetKayitRef(int Ref);
  int AktifSayfa() const;
  void SetAktifSayfa(int Sayfa);

  QLineEdit* cxDBButtonEdit1 = nullptr;  // TCKIMLIK with "Ara" and "Otomatik ver"
  QLineEdit* EditADI = nullptr;
  QComboBox* ComboSosGuv = nullptr;
  QComboBox* ComboBirim = nullptr;
  QToolButton* SpeedButtonBirimSec = nullptr;
  QTabWidget* cxPageControl1 = nullptr;
  QWidget* TabSheetOzellikler = nullptr;
  QTableView* cxGrid1 = nullptr;
  QLabel* LabelOzellikSayisi = nullptr;

  // The patient's features: REF (negative for a row added here), OZELLIK_REF, DEGER_TIP,
  // KART_REF, SIRA, KOD, ACK, OTOMATIK_GOSTER, DEGER, DEGER_ACK, DURUM (1 loaded, 3 new)
  // and DEGER_TEMP (the value as edited).
  TKorDataSet QOzellikler;

  QAction* ActionAra = nullptr;
  QAction* ActionOtomatikVer = nullptr;
  QAction* ActionBirimSec = nullptr;
  QAction* ActionOzellikEkle = nullptr;
  QAction* ActionOzellikSil = nullptr;
  QAction* ActionOtomatikOzellikler = nullptr;

  bool ActionKaydetExecute() override;
  void FormShow() override;
  void ActionAraExecute();
  void ActionOtomatikVerExecute();
  void SpeedButtonBirimSecClick();
  void ActionOzellikEkleExecute();
  void ActionOzellikSilExecute();
  void ActionOtomatikOzelliklerExecute();
  // The current feature's value as typed in the "Değer" cell.
  void DegerGir(const QString& Metin);
  // Keys of loaded features deleted on the screen, deleted from the table on save.
  const QList<int>& SatirMemDeleteList() const { return m_silinecekler; }

private:
  void OzellikleriYukle();
  void OzellikleriYaz(int KimlikRef);
  void BirimleriYukle();
  void OzellikSatiriEkle(int OzellikRef, const QString& Kod, const QString& Ack, const QVariant& OtomatikGoster,
                         const QVariant& DegerTip);
  void DugmeleriGuncelle();
  QComboBox* Kutu(QWidget* Parent, const char* Name, const QString& Field);
  QLineEdit* Metin(QWidget* Parent, const char* Name, const QString& Field);
  QList<int> m_silinecekler;
  TKorDataModel* m_ozellikModel = nullptr;
};
