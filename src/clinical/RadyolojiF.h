#pragma once
#include "KorDataSet.h"
#include "QueryF.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TFormRichEditF;

// "Radyoloji Raporu Girişi": the report of one radiology line, written from templates as
// rich text, approved and printed.
class TFormRadyolojiF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormRadyolojiF(QWidget* parent = nullptr);
  ~TFormRadyolojiF() override;

  int AlinanHizmetRef = 0;
  TKorQuery QRapor;  // the line with its patient, admission and doctor
  TFormRichEditF* RichForm1 = nullptr;
  QLineEdit* EditHastaAdi = nullptr;
  QLineEdit* EditProtokol = nullptr;
  QLineEdit* EditDosyaNo = nullptr;
  QComboBox* EditDoktor = nullptr;
  QToolButton* BtnDoktor = nullptr;
  QComboBox* EditOnay = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheetRapor = nullptr;
  QWidget* TabSheetGecmis = nullptr;
  QLabel* LabelBaslik = nullptr;
  QToolButton* BtnYazdir = nullptr;
  QAction* ActionOnaylaKaydet = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionDoktorDegistir = nullptr;

  void FormShow() override;
  bool ActionKaydetExecute() override;
  // "&Kaydet" and "Onayla && Kaydet": the text, its plain copy and the server's time, then
  // the save through the service-line rules.
  bool Kaydet(bool Onayla);
  void ActionYazdirExecute();
  void ActionDoktorDegistirExecute();
  void SablondanYukle();
  void GecmisGoster();

private:
  QWidget* m_gecmis = nullptr;  // the embedded service-lines list, when it is built
  bool m_yukleniyor = false;
};
