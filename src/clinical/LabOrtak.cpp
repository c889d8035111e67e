#include "LabOrtak.h"

#include "KorDataSet.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorReportExpr.h"
#include "KorReportPrint.h"
#include "ReportPreview.h"

#include <QPrinterInfo>
#include <cmath>

namespace {
constexpr double kSayiDegil = -2548698;
}

bool KayitDuzenleniyor(const TKorDataSet& ds)
{
  return ds.Active() && (ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert);
}

QString LabSonucBicimle(const QString& Sonuc, const QString& LabFormat)
{
  if (LabFormat.trimmed().isEmpty())
    return Sonuc;
  QString s = Sonuc.trimmed();
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (!ok || s.isEmpty() || v == kSayiDegil || !std::isfinite(v))
    return Sonuc;
  return KorFormatFloat(LabFormat, v);
}

TRaporGosterici& RaporOnizleyici()
{
  static TRaporGosterici f = [](TKorReport& r, QWidget* parent) { ShowReportPreview(r, parent); };
  return f;
}

bool RaporDogrudanYazdir(TKorReport& Report, QWidget* Parent)
{
  QString error;
  const QString printer = QPrinterInfo::defaultPrinterName();
  if (printer.isEmpty()) {
    Prompter().Error(QStringLiteral("Varsayılan yazıcı tanımlı değil."));
    return false;
  }
  if (KorPrintReport(Report, printer, Parent, &error))
    return true;
  if (!error.isEmpty())
    Prompter().Error(error);
  return false;
}
