#pragma once
#include <functional>

class QPrinter;
class QString;
class QWidget;
class TKorReport;

// Paints onto the printer with paint (false with why: nothing printed). A printer writing to
// a file (the print dialog's "to a file", a test's chooser) writes it owner-only from its
// first byte, as the exports are written.
bool KorYaziciyaBas(QPrinter& printer, const std::function<bool(QString& why)>& paint, QString& why);

// Where a prepared report is printed. The program's chooser asks with the print dialog, or,
// given a printer's name (labels go straight to their printer), takes that printer without
// asking. Tests put in a chooser that sends the pages to a PDF file and keeps the name.
//
// The chooser sets the printer up and returns false when the user cancelled or the printer
// cannot be used (then error says why; empty for a cancel). An empty printerName asks; the
// chooser then leaves the name of the printer chosen in it.
using TKorPrinterChooser = std::function<bool(QPrinter& printer, QString& printerName, QWidget* parent, QString& error)>;

void SetPrinterChooser(TKorPrinterChooser fn);  // an empty function restores the program's
// Sets printer up through the chooser in use, for a report or any other print (a text).
bool KorChoosePrinter(QPrinter& printer, QString& printerName, QWidget* parent, QString& error);
// Prints every page of the prepared report; false with error (empty when cancelled).
// chosenPrinter receives the printer the pages went to (the one chosen when asked).
bool KorPrintReport(const TKorReport& report, const QString& printerName, QWidget* parent, QString* error = nullptr,
                    QString* chosenPrinter = nullptr);
// The first barcode of the prepared report that a printer of dpi dots an inch cannot print
// readably, told in Turkish: each module (the narrowest bar) takes at least two printer
// dots, the widest a scanner reads reliably at label printers' resolutions, and the symbol
// fits its box at that width. Empty when every barcode fits. The prints check it before a
// page is written and refuse with it.
QString KorOkunmazBarkod(const TKorReport& report, double dpi);
// The printer the engine prints to without asking: the system's default until one is set.
QString KorCurrentPrinterName();
// Prints the prepared report on that printer without asking; false with error (empty when
// cancelled). With no printer at all it asks with the chooser, and the printer chosen there
// becomes the engine's printer.
bool KorPrintToCurrentPrinter(const TKorReport& report, QWidget* parent, QString* error = nullptr);
void SetKorCurrentPrinterName(const QString& name);

// A run of reports to one printer chosen once (invoices on continuous forms): Choose asks the
// chooser as KorPrintReport would, before anything of the run is written; Send puts one
// prepared report on that printer without asking again.
class TKorPrintRun {
public:
  TKorPrintRun();
  ~TKorPrintRun();
  bool Choose(QWidget* parent, QString* error = nullptr);  // false: cancelled (error empty) or unusable
  bool Send(const TKorReport& report, QString* error = nullptr);

private:
  QPrinter* m_printer = nullptr;
};
// Where Send puts a report; tests record the runs and fail a send on demand. An empty
// function restores the program's.
using TKorReportSender = std::function<bool(const TKorReport& report, QString& error)>;
void SetReportSender(TKorReportSender fn);
