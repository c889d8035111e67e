#pragma once
#include "KorReport.h"
#include "OnModal.h"
#include "ReportF.h"

#include <QAction>

// What "Listedeki Kayıtları Yazdır" of a list prints: the print screen it opens is laid out
// and run, then closed; each data row as its cells under the printed captions.
struct TPrintedGrid {
  QStringList Captions;
  std::vector<TKorDataRow> Rows;
  bool Opened = false;
  const TKorDataCell& Cell(int row, const QString& caption) const
  {
    return Rows.at(size_t(row)).at(size_t(Captions.indexOf(caption)));
  }
};

inline TPrintedGrid PrintGrid(QAction* printGrid)
{
  TPrintedGrid out;
  OnModalOf(QStringLiteral("TFormPrintcxGridF"), [&out](QWidget* w) {
    auto* f = static_cast<TFormPrintcxGridF*>(w);
    out.Opened = true;
    if (f->GridReport.PrepareReport()) {
      out.Rows = f->GridReport.Prepared().DataRows;
      out.Captions = f->GridReport.Prepared().HeaderRow;
    }
    f->reject();
  });
  printGrid->trigger();
  return out;
}
