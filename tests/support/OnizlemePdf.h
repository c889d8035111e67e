#pragma once
// The report preview the code under test opens next, written to a PDF through its own "PDF"
// action (the file dialog answered with the path) and closed; the preview's caption is
// handed back once it came (empty: no preview came).
#include "FakeUser.h"
#include "OnModal.h"
#include "ReportPreview.h"

#include <QAction>

inline void OnizlemedenPdf(TFakePrompter& p, const QString& Pdf, QString& Baslik)
{
  OnModal([&p, Pdf, &Baslik](QWidget* w) {
    auto* onizleme = qobject_cast<TKorReportPreview*>(w);
    QVERIFY(onizleme);
    QAction* a = onizleme->findChild<QAction*>(QStringLiteral("ActionPdf"));
    QVERIFY(a);
    Baslik = onizleme->windowTitle();
    p.Files << Pdf;
    a->trigger();
    onizleme->reject();
  });
}
