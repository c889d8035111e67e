#pragma once
#include "KorDataSet.h"
#include "KorReport.h"
#include "ReportF.h"

#include <QString>

// The report of one radiology line with its patient, admission, doctor and department; the
// entry screen's header and report 502 read it. Parameter :REF, the line.
QString RadyolojiRaporSql();

// "Radyoloji Raporu": report 502 of one radiology line.
class TFormRadyolojiR : public TFormReportF {
  Q_OBJECT
  Q_PROPERTY(int AlinanHizmetRef MEMBER AlinanHizmetRef)
public:
  explicit TFormRadyolojiR(QWidget* parent = nullptr);
  ~TFormRadyolojiR() override;

  int AlinanHizmetRef = 0;
  TKorReport ReportRadyoloji;
  TKorQuery QRadyoloji;
  TKorQuery QTesis;  // the facility's settings row, without its credentials
  TKorReportDBDataSet frxDBRadyoloji{QStringLiteral("RadyolojiR_Radyoloji"), &QRadyoloji};
  TKorReportDBDataSet frxDBTesis{QStringLiteral("RadyolojiR_Kurum"), &QTesis};

  // Prepares the report of the line; false with the reason shown. RaporKapat closes what
  // it opened.
  bool RaporHazirla();
  void RaporKapat();
  void ActionGosterExecute() override;
  void ActionTasarlaExecute();
};
