#include "LabOrtak.h"

#include "DM.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorReportExpr.h"
#include "KorReportPrint.h"
#include "ReportPreview.h"

#include <QDateEdit>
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

QString KisiOdemeSql(const QString& Alias)
{
  return QStringLiteral(
             "case when -coalesce((select sum(CH.TUTAR) from TBL_CHISLEM CH where CH.TUTAR < 0 and CH.KAYNAK_TIP = 0\n"
             "      and CH.KAYNAK_REF = %1.REF), 0) >= coalesce(%1.KISI_TUTAR, 0) then 1 else 0 end as KISI_ODEME")
      .arg(Alias);
}

bool DicomGoster(TKorDataSet& Satir)
{
  if (!DM || !Satir.Active() || Satir.IsEmpty() || Satir.RecNo() < 0)
    return false;
  QString accession = Satir.FindField(QStringLiteral("RAD_ACCESSION")) >= 0
                          ? Satir.FieldByName(QStringLiteral("RAD_ACCESSION")).AsString().trimmed()
                          : QString();
  if (accession.isEmpty())
    accession = QString::number(Satir.FieldByName(QStringLiteral("REF")).AsInteger());
  try {
    DM->ViewDicom(Satir.FieldByName(QStringLiteral("KIMLIK_ADSOY")).AsString(), accession);
  } catch (const EKorError& e) {
    Prompter().Error(e.Message());
    return false;
  }
  return true;
}

QDateEdit* BosTarihKutusu(QWidget* Parent, const char* Name)
{
  auto* d = new QDateEdit(Parent);
  d->setObjectName(QLatin1String(Name));
  d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  d->setCalendarPopup(true);
  d->setMinimumDate(QDate(1900, 1, 1));
  d->setSpecialValueText(QStringLiteral(" "));
  d->setDate(d->minimumDate());
  return d;
}

bool TarihVar(const QDateEdit* Kutu) { return Kutu->date() > Kutu->minimumDate(); }
