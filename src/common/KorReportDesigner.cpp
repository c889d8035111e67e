#include "KorReportDesigner.h"

#include <QString>

namespace {
TKorReportDesignerFn& Replacement()
{
  static TKorReportDesignerFn fn;
  return fn;
}

// The real designer's window; until it is built, the design stays as it is.
void OpenDesignerWindow(TKorReport& report, const QString& caption, QWidget* parent)
{
  Q_UNUSED(report);
  Q_UNUSED(caption);
  Q_UNUSED(parent);
}
}

void ShowReportDesigner(TKorReport& report, const QString& caption, QWidget* parent)
{
  if (Replacement())
    Replacement()(report, caption, parent);
  else
    OpenDesignerWindow(report, caption, parent);
}

void SetReportDesigner(TKorReportDesignerFn fn)
{
  Replacement() = std::move(fn);
}
