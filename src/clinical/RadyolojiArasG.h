#pragma once
#include "KorReport.h"
#include "QueryG.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class TRadyolojiGrafik;

// "Radyoloji Araştırma Formu": radiology lines searched by patient, admission, report state,
// service, note, doctor and dates, with a chart of the lines per doctor; printed as 501.
class TFormRadyolojiArasG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormRadyolojiArasG(QWidget* parent = nullptr);
  ~TFormRadyolojiArasG() override;

  // The department code in a staff member's BOLUMLER that marks a radiology doctor.
  static constexpr const char* kRadyolojiBolumu = "04";

  QLineEdit* EditAdi = nullptr;
  QLineEdit* EditSoyadi = nullptr;
  QLineEdit* EditDosyaNo = nullptr;
  QLineEdit* EditProtokolNo = nullptr;
  QComboBox* EditDurum = nullptr;  // "Bekleyen ", "Arşivlenmiş", "Hepsi"
  QDateEdit* EditBasTrh = nullptr;
  QDateEdit* EditBitTrh = nullptr;
  QComboBox* EditDoktor = nullptr;  // the radiology doctors; item 0: none
  QLineEdit* EditHizmet = nullptr;
  QLineEdit* EditAck = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheetGrafik = nullptr;
  QAction* ActionBul = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionKapat = nullptr;

  QString FiltreMetni;      // the filter as words, kept for the print
  TKorQuery QGrafik;        // lines per doctor
  TKorQuery QRadyoloji;     // the print's rows
  TKorReport frxRadyoloji;  // report 501

  static QString ListeSql();
  void DoktorlariDoldur();
  void ActionBulExecute();
  void ActionTemizleExecute();
  void ActionYazdirExecute();
  // The chart's bars: doctor's name and line count, as drawn.
  QList<QPair<QString, int>> GrafikCubuklari() const;

protected:
  void showEvent(QShowEvent* e) override;

private:
  struct TVeri;
  TVeri* m_veri = nullptr;
  TRadyolojiGrafik* m_grafik = nullptr;
  bool m_gosterildi = false;
};
