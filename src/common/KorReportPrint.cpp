#include "KorReportPrint.h"

#include "KorReport.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
TKorPrinterChooser& Replacement()
{
  static TKorPrinterChooser fn;
  return fn;
}

bool SystemChooser(QPrinter& printer, QString& printerName, QWidget* parent, QString& error)
{
  if (!printerName.isEmpty()) {
    if (!QPrinterInfo::availablePrinterNames().contains(printerName)) {
      error = QStringLiteral("\"%1\" adında bir yazıcı bulunamadı.").arg(printerName);
      return false;
    }
    printer.setPrinterName(printerName);
    return true;
  }
  QPrintDialog dlg(&printer, parent);
  if (dlg.exec() != QDialog::Accepted)
    return false;
  printerName = printer.printerName();
  return true;
}

QString& CurrentPrinter()
{
  static QString name;
  return name;
}
}  // namespace

QString KorCurrentPrinterName()
{
  return CurrentPrinter().isEmpty() ? QPrinterInfo::defaultPrinterName() : CurrentPrinter();
}

void SetKorCurrentPrinterName(const QString& name) { CurrentPrinter() = name; }

void SetPrinterChooser(TKorPrinterChooser fn)
{
  Replacement() = std::move(fn);
}

bool KorPrintReport(const TKorReport& report, const QString& printerName, QWidget* parent, QString* error,
                    QString* chosenPrinter)
{
  QString why;
  const auto fail = [&](const QString& text) {
    if (error)
      *error = text;
    return false;
  };
  if (report.Prepared().Count() == 0)
    return fail(QStringLiteral("Yazdırılacak sayfa yok."));
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  const TKorPreparedPage& first = report.Prepared().Pages.front();
  // The paper of the design.
  const QSizeF mm(first.Width / KorReportUnitsPerCm * 10, first.Height / KorReportUnitsPerCm * 10);
  const bool landscape = mm.width() > mm.height();
  printer.setPageSize(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter));
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  printer.setDocName(report.Design.Name.isEmpty() ? report.Name : report.Design.Name);
  QString name = printerName;
  const bool ok = Replacement() ? Replacement()(printer, name, parent, why) : SystemChooser(printer, name, parent, why);
  if (!ok)
    return fail(why);
  if (chosenPrinter)
    *chosenPrinter = name;
  QPainter p;
  if (!p.begin(&printer))
    return fail(QStringLiteral("Yazıcıya bağlanılamadı."));
  const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
  const int to = printer.toPage() > 0 ? qMin(printer.toPage(), report.Prepared().Count()) - 1 : report.Prepared().Count() - 1;
  for (int i = from; i <= to; ++i) {
    if (i > from)
      printer.newPage();
    report.PaintPage(p, i, printer.resolution() / 96.0);
  }
  p.end();
  return true;
}
