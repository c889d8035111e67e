#pragma once
// Small designs for the report module's tests.
#include "KorReport.h"
#include "OnModal.h"
#include "RptDsgnG.h"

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

// A stored design of a report number whose one memo prints the text.
template <class TConnection>
void StoreDesign(TConnection& c, int ref, int reportId, const QString& name, const QString& text)
{
  TKorReport r;
  r.Design = OneMemo(text);
  c.Exec(QStringLiteral("INSERT INTO TBL_RAPOR_DIZAYN (REF, ADI, DESIGN, VARSAYILAN, RAPOR_ID, ORIJINAL) VALUES (?, ?, ?, 0, ?, 0)"),
         QVariantList{ref, name, r.SaveToXml().toUtf8(), reportId});
}

// Answers the design chooser the code under test opens next by choosing the design ref.
inline void ChooseDesignNext(int ref)
{
  OnModal([ref](QWidget* w) {
    auto* g = qobject_cast<TFormRptDsgnG*>(w);
    QVERIFY(g);
    QVERIFY(g->LocateRef(ref));
    g->ActionKayitSec->trigger();
  });
}

}  // namespace ReportFixture
