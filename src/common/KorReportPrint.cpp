/*
 * Takes a prepared report to paper or to an output file: a printer is set up through the chooser,
 * given the design's paper, checked against the report's barcodes and then painted page by page.
 * KorPrintReport does this for one report, while TKorPrintRun chooses once and sends many. Both
 * end in Paint, which hands the page loop to KorYaziciyaBas so that file output gets its own
 * handling. The chooser, the sender and the current printer's name are held for the whole process
 * in function-local statics, and an empty function there means the built-in behaviour.
 */
#include "KorReportPrint.h"

#include "KorReport.h"
#include "KorSahipDosya.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace {
TKorPrinterChooser& ChooserReplacement()
{
  static TKorPrinterChooser fn;
  return fn;
}

TKorReportSender& Sender()
{
  static TKorReportSender fn;
  return fn;
}

// The paper of the design on the printer.
void SetPaper(QPrinter& printer, const TKorReport& report)
{
  // front() needs at least one page, so callers test Prepared().Count() first. The first page's
  // size serves for the whole report.
  const TKorPreparedPage& first = report.Prepared().Pages.front();
  const QSizeF mm(first.Width / KorReportUnitsPerCm * 10, first.Height / KorReportUnitsPerCm * 10);
  const bool landscape = mm.width() > mm.height();
  // The size goes in upright and the orientation turns it: a 297 x 210 mm page is set as 210 x 297
  // with Landscape.
  printer.setPageSize(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter));
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  printer.setDocName(report.Design.Name.isEmpty() ? report.Name : report.Design.Name);
}

bool PaintPages(const TKorReport& report, QPrinter& printer, QString& why);

bool Paint(const TKorReport& report, QPrinter& printer, QString& why)
{
  return KorYaziciyaBas(
      printer, [&](QString& w) { return PaintPages(report, printer, w); }, why);
}

bool PaintPages(const TKorReport& report, QPrinter& printer, QString& why)
{
  // A barcode this printer would draw too thin to scan is refused before anything is written.
  why = KorOkunmazBarkod(report, printer.resolution());
  if (!why.isEmpty())
    return false;
  const int count = report.Prepared().Count();
  // The printer counts pages from 1 and gives 0 for no range. With 5 pages, a range of 2 to 9
  // becomes indexes 1 to 4, while 7 to 9 gives from 6 and to 4 and is refused below.
  const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
  const int to = printer.toPage() > 0 ? qMin(printer.toPage(), count) - 1 : count - 1;
  // A range past the last page would print nothing and pass for printed.
  if (from > to) {
    why = QStringLiteral("Seçilen sayfa aralığında yazdırılacak sayfa yok (raporda %1 sayfa var).").arg(count);
    return false;
  }
  QPainter p;
  if (!p.begin(&printer)) {
    why = QStringLiteral("Yazıcıya bağlanılamadı.");
    return false;
  }
  for (int i = from; i <= to; ++i) {
    // Beginning the painter already opens the first sheet, so a new one is asked for only between
    // pages.
    if (i > from)
      printer.newPage();
    report.PaintPage(p, i, printer.resolution() / 96.0);
  }
  p.end();
  return true;
}

bool SystemChooser(QPrinter& printer, QString& printerName, QWidget* parent, QString& error)
{
  // A given name is taken without a dialog, but only if the system lists it. A cancelled dialog
  // returns false with error left as it was, which callers read as a cancel.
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

bool KorYaziciyaBas(QPrinter& printer, const std::function<bool(QString& why)>& paint, QString& why)
{
  const QString dosya = printer.outputFileName();
  if (dosya.isEmpty())
    return paint(why);
  // The engine opens the file by its name as it stands: the owner-only one made for it.
  TKorSahipDosyasi out(dosya);
  if (!out.Ac(&why))
    return false;
  // Painting goes to the temporary name. The chosen name is put back even after a failed paint, so
  // that a later call with this printer reads the real target again, and Bitir runs only when
  // painting succeeded.
  printer.setOutputFileName(out.GeciciAd());
  const bool ok = paint(why);
  printer.setOutputFileName(dosya);
  return ok && out.Bitir(&why);
}

QString KorOkunmazBarkod(const TKorReport& report, double dpi)
{
  constexpr int kEnAzNokta = 2;
  if (dpi <= 0)
    return {};
  const double noktaBirim = dpi / 96.0;  // printer dots per unit of the design
  const auto mm = [](double birim) { return birim / KorReportUnitsPerCm * 10; };
  for (const TKorPreparedPage& pg : report.Prepared().Pages)
    for (const TKorReportItem& it : pg.Items) {
      if (it.Kind != TKorObjectKind::Barcode || !it.Picture || it.Picture->isNull() || it.ModulePixels <= 0 || !it.Source)
        continue;
      // At a quarter turn the row of bars runs along the box's height, so the two sides change
      // places.
      const bool dik = it.Source->Rotation == 90 || it.Source->Rotation == 270;
      const double en = dik ? it.H : it.W, boy = dik ? it.W : it.H;  // along the bars' row, across it
      const int modulX = it.Picture->width() / it.ModulePixels, modulY = it.Picture->height() / it.ModulePixels;
      const bool kare = it.Source->BarcodeType.startsWith(QLatin1String("qr"), Qt::CaseInsensitive);
      // A part of a dot is not counted. At 203 dpi a symbol of 95 modules needs 190 dots: a box 89
      // units long gives 188 and is refused, one of 90 gives 190 and passes. QR symbols must fit
      // in both directions.
      const bool sigmaz = std::floor(en * noktaBirim) < double(modulX) * kEnAzNokta ||
                          (kare && std::floor(boy * noktaBirim) < double(modulY) * kEnAzNokta);
      if (!sigmaz)
        continue;
      // The width in millimetres the symbol needs: 95 modules at 203 dpi give 190 / 203 * 25.4,
      // told as 23,8.
      const double gereken = double(modulX) * kEnAzNokta / dpi * 25.4;
      return QStringLiteral("\"%1\" barkodu bu yazıcıda okunur basılamaz: %2 dpi çözünürlükte çizgileri en az iki nokta "
                            "kalınlığında olunca %3 mm genişlik ister, kutusu %4 mm. Daha yüksek çözünürlüklü bir yazıcı "
                            "seçiniz ya da etiket tasarımında barkodun kutusunu genişletiniz.")
          .arg(it.Text)
          .arg(qRound(dpi))
          .arg(QString::number(gereken, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')),
               QString::number(mm(en), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
  return {};
}

QString KorCurrentPrinterName()
{
  return CurrentPrinter().isEmpty() ? QPrinterInfo::defaultPrinterName() : CurrentPrinter();
}

void SetKorCurrentPrinterName(const QString& name) { CurrentPrinter() = name; }

bool KorPrintToCurrentPrinter(const TKorReport& report, QWidget* parent, QString* error)
{
  // Without a printer of its own the engine asks once, with the print dialog; the printer
  // chosen there takes the later prints.
  const QString name = KorCurrentPrinterName();
  QString chosen;
  if (!KorPrintReport(report, name, parent, error, &chosen))
    return false;
  // Only a printer that was asked for is remembered, and only after a successful print; the
  // system's default is looked up anew each time.
  if (name.isEmpty())
    SetKorCurrentPrinterName(chosen);
  return true;
}

bool KorChoosePrinter(QPrinter& printer, QString& printerName, QWidget* parent, QString& error)
{
  return ChooserReplacement() ? ChooserReplacement()(printer, printerName, parent, error) : SystemChooser(printer, printerName, parent, error);
}

void SetPrinterChooser(TKorPrinterChooser fn)
{
  ChooserReplacement() = std::move(fn);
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
  // The paper is set before the chooser runs, so the dialog opens with the design's size and
  // orientation.
  SetPaper(printer, report);
  QString name = printerName;
  const bool ok = KorChoosePrinter(printer, name, parent, why);
  if (!ok)
    return fail(why);
  if (chosenPrinter)
    *chosenPrinter = name;
  if (!Paint(report, printer, why))
    return fail(why);
  return true;
}

void SetReportSender(TKorReportSender fn)
{
  Sender() = std::move(fn);
}

TKorPrintRun::TKorPrintRun() = default;
// Defined here because the header only declares QPrinter, and deleting it needs the full type.
TKorPrintRun::~TKorPrintRun() { delete m_printer; }

bool TKorPrintRun::Choose(QWidget* parent, QString* error)
{
  delete m_printer;
  m_printer = new QPrinter(QPrinter::HighResolution);
  m_printer->setFullPage(true);
  QString why, name;
  const bool ok = KorChoosePrinter(*m_printer, name, parent, why);
  if (!ok) {
    // A null printer is what tells Send that nothing was chosen.
    delete m_printer;
    m_printer = nullptr;
    if (error)
      *error = why;
  }
  return ok;
}

bool TKorPrintRun::Send(const TKorReport& report, QString* error)
{
  QString why;
  bool ok = false;
  // The order matters: an empty report and an unreadable barcode are refused before a replaced
  // sender sees the report. The barcode test leaves why empty when it passes. A sender works even
  // without a chosen printer, the barcode test then being passed over.
  if (report.Prepared().Count() == 0)
    why = QStringLiteral("Yazdırılacak sayfa yok.");
  else if (m_printer && !(why = KorOkunmazBarkod(report, m_printer->resolution())).isEmpty())
    ok = false;
  else if (Sender())
    ok = Sender()(report, why);
  else if (!m_printer)
    why = QStringLiteral("Yazıcı seçilmedi.");
  else {
    // Set for each report, since Choose knew no design and the reports of a run may differ in
    // paper.
    SetPaper(*m_printer, report);
    ok = Paint(report, *m_printer, why);
  }
  if (!ok && error)
    *error = why;
  return ok;
}
