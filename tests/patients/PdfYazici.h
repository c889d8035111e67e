#pragma once
// A printer seam for the print tests: every page goes to a PDF file, each printer name the
// program asks for is kept, and a print that asks (no name given) takes the printer the user
// "picks" in the dialog.
#include "KorReportPrint.h"

#include <QPrinter>
#include <QStringList>
#include <functional>

inline void PdfYaziciKur(QStringList& Istenen, std::function<QString()> Dosya, const QString& Secilen = QStringLiteral("Etiket"))
{
  SetPrinterChooser([&Istenen, Dosya, Secilen](QPrinter& printer, QString& name, QWidget*, QString&) {
    Istenen << name;
    if (name.isEmpty())
      name = Secilen;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Dosya());
    return true;
  });
}
