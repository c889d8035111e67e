#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
class TKorReport;

// The visual report designer, opened modally on a report's design; the report's design is
// changed in place. Screens reach it only through ShowReportDesigner, so tests can put a
// scripted designer in its place.
using TKorReportDesignerFn = std::function<void(TKorReport& report, const QString& caption, QWidget* parent)>;

void ShowReportDesigner(TKorReport& report, const QString& caption, QWidget* parent);
void SetReportDesigner(TKorReportDesignerFn fn);  // an empty function restores the real designer

// What the program offers in the designer's data tree beside the report's datasets: its
// report functions and variables, each under a category. The program registers them once.
struct TKorDesignerFunction {
  QString Declaration, Description, Category;
};
struct TKorDesignerVariable {
  QString Name;
  QVariant Value;
  QString Category;
};
void SetReportDesignerFunctions(QList<TKorDesignerFunction> functions);
void SetReportDesignerVariables(QList<TKorDesignerVariable> variables);
const QList<TKorDesignerFunction>& ReportDesignerFunctions();
const QList<TKorDesignerVariable>& ReportDesignerVariables();
// The program's preview of a prepared report; without one the designer offers no preview.
using TKorReportPreviewFn = std::function<void(TKorReport& report, QWidget* parent)>;
void SetReportDesignerPreview(TKorReportPreviewFn fn);
const TKorReportPreviewFn& ReportDesignerPreview();
