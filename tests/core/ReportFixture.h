#pragma once
// Small designs for the report module's tests.
#include "KorReport.h"

namespace ReportFixture {

// One title band with one memo "Memo1" holding the text.
inline TKorReportDesign OneMemo(const QString& text)
{
  TKorReportDesign d;
  d.Name = QStringLiteral("Deneme");
  TKorReportPage p;
  p.Bands.push_back(KorBand(TKorBandKind::Title, QStringLiteral("Baslik"), 40, {KorMemo(QStringLiteral("Memo1"), text, 0, 600, 20)}));
  d.Pages.push_back(p);
  return d;
}

// The first text the report prints, or the engine's error.
inline QString FirstText(TKorReport& r)
{
  if (!r.PrepareReport())
    return QStringLiteral("HATA: ") + r.ErrorText();
  return r.Prepared().Pages.at(0).Items.at(0).Text;
}

}  // namespace ReportFixture
