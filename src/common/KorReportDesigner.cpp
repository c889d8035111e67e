/*
 * Keeps the process-wide hooks of the report designer and opens it. ShowReportDesigner calls a
 * registered replacement if there is one and otherwise runs a modal window around
 * TKorReportDesignerW, which edits the report's design in place. The function and variable lists
 * and the preview callback are merely stored here for the designer to read; a setter replaces the
 * whole stored value.
 */
#include "KorReportDesigner.h"

#include "KorReport.h"
#include "KorReportDesignerW.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A function-local static is built on the first call, so a setter may run while other globals are
// still being initialised.
TKorReportDesignerFn& Replacement()
{
  static TKorReportDesignerFn fn;
  return fn;
}
QList<TKorDesignerFunction>& Functions()
{
  static QList<TKorDesignerFunction> l;
  return l;
}
QList<TKorDesignerVariable>& Variables()
{
  static QList<TKorDesignerVariable> l;
  return l;
}
TKorReportPreviewFn& PreviewFn()
{
  static TKorReportPreviewFn fn;
  return fn;
}

// The designer in a modal window; "Vazgeç" puts the design back as it was.
void OpenDesignerWindow(TKorReport& report, const QString& caption, QWidget* parent)
{
  // Copied before the widget is built, because its constructor already adds a page to a design
  // that has none.
  const TKorReportDesign before = report.Design;
  QDialog dlg(parent);
  dlg.setWindowTitle(caption.isEmpty() ? QStringLiteral("Rapor Tasarımı") : caption);
  dlg.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  dlg.resize(1200, 800);
  auto* l = new QVBoxLayout(&dlg);
  l->addWidget(new TKorReportDesignerW(report, &dlg), 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  l->addWidget(buttons);
  // Escape and the window's close button reject the dialog too, so they restore the copy as well.
  if (dlg.exec() != QDialog::Accepted)
    report.Design = before;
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

void SetReportDesignerFunctions(QList<TKorDesignerFunction> functions) { Functions() = std::move(functions); }
void SetReportDesignerVariables(QList<TKorDesignerVariable> variables) { Variables() = std::move(variables); }
const QList<TKorDesignerFunction>& ReportDesignerFunctions() { return Functions(); }
const QList<TKorDesignerVariable>& ReportDesignerVariables() { return Variables(); }
void SetReportDesignerPreview(TKorReportPreviewFn fn) { PreviewFn() = std::move(fn); }
const TKorReportPreviewFn& ReportDesignerPreview() { return PreviewFn(); }
