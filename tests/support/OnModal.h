#pragma once
#include <QApplication>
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
