#pragma once
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs f on the modal window the code under test opens next.
inline void OnModal(std::function<void(QWidget*)> f)
{
  QTimer::singleShot(0, [f] {
    QWidget* w = QApplication::activeModalWidget();
    QVERIFY(w);
    f(w);
  });
}

// Runs f on the first modal window of the named class the code under test opens; the
// screens it asks for on the way (a patient file to complete first) are closed unanswered.
inline void OnModalOf(const QString& className, std::function<void(QWidget*)> f)
{
  QTimer::singleShot(0, [className, f] {
    auto* w = QApplication::activeModalWidget();
    QVERIFY(w);
    if (QLatin1String(w->metaObject()->className()) != className) {
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
      else
        w->close();
      OnModalOf(className, f);
      return;
    }
    f(w);
  });
}
