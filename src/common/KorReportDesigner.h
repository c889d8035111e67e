#pragma once
#include <functional>

class QString;
class QWidget;
class TKorReport;

// The visual report designer, opened modally on a report's design; the report's design is
// changed in place. Screens reach it only through ShowReportDesigner, so tests can put a
// scripted designer in its place.
using TKorReportDesignerFn = std::function<void(TKorReport& report, const QString& caption, QWidget* parent)>;

void ShowReportDesigner(TKorReport& report, const QString& caption, QWidget* parent);
void SetReportDesigner(TKorReportDesignerFn fn);  // an empty function restores the real designer
