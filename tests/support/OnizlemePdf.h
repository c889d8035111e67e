#pragma once
// The report preview the code under test opens next, written to a PDF through its own "PDF"
// action (the file dialog answered with the path) and closed; the preview's caption is
// handed back once it came (empty: no preview came).
#include "FakeUser.h"
#include "OnModal.h"
#include "ReportPreview.h"

#include <QAction>

// The same through another of its exports, named by its action ("ActionMetin": the text).
inline void OnizlemedenDosya(TFakePrompter& p, const QString& Dosya, QString& Baslik, const char* Eylem)
{
  OnModal([&p, Dosya, &Baslik, Eylem](QWidget* w) {
    auto* onizleme = qobject_cast<TKorReportPreview*>(w);
    QVERIFY(onizleme);
    QAction* a = onizleme->findChild<QAction*>(QLatin1String(Eylem));
    QVERIFY(a);
    Baslik = onizleme->windowTitle();
    p.Files << Dosya;
    a->trigger();
    onizleme->reject();
  });
}

inline void OnizlemedenPdf(TFakePrompter& p, const QString& Pdf, QString& Baslik)
{
  OnizlemedenDosya(p, Pdf, Baslik, "ActionPdf");
}
