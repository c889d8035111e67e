#pragma once
#include "KorReport.h"
#include "ReportF.h"

#include <memory>

class QComboBox;
class QDateEdit;

// "Günlük Hasta İstatistik Raporu": the admissions of a date range (the last day whole)
// counted by department, doctor, social security and working status, with the totals per
// social security (report 404).
class TFormIstatistikR : public TFormReportF {
  Q_OBJECT
public:
  explicit TFormIstatistikR(QWidget* parent = nullptr);
  ~TFormIstatistikR() override;

  static constexpr int RaporNo = 404;

  QDateEdit* EditIlkTrh = nullptr;
  QDateEdit* EditSonTrh = nullptr;
  QComboBox* EditGelisNedeni = nullptr;  // -1 "<Tamamı>", else the reason

  TKorQuery QProtokol;
  TKorQuery QOzet;
  TKorReportDBDataSet frxDBProtokol{QStringLiteral("Protokol"), &QProtokol};
  TKorReportDBDataSet frxDBOzet{QStringLiteral("Ozet"), &QOzet};
  // The facility record with the filter text; its name has no blank so that the design's
  // expressions can name it.
  std::unique_ptr<TKorReportDBDataSet> frxDBKurumBilgisi;
  TKorReport ReportIstatistik;

  // The insured type's text: "1:Çalışan" to "4:Diğer", empty for any other value.
  static QString CalismaDurumuStr(int CalismaDurumu);
  // The report laid out over the range (the queries then closed); nullptr with the message shown.
  TKorReport* RaporHazirla();

protected:
  void ActionGosterExecute() override;
};
