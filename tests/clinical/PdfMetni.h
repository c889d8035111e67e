#pragma once
// What the report tests of this folder share: a prepared report written to PDF and read back.
#include "KorReport.h"

#include <QProcess>
#include <QString>

// The text of the prepared report as pdftotext -layout gives it; "HATA…" when there is none.
inline QString PdfMetni(TKorReport* r, const QString& pdf)
{
  if (!r)
    return QStringLiteral("HATA");
  if (!r->ExportPdf(pdf))
    return QStringLiteral("HATA: ") + r->ErrorText();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
