#pragma once
#include "ScreenRegistry.h"
#include "Tuslar.h"

#include <QTest>
#include <QWidget>
#include <memory>

// The registered screen of the class as the main window makes it; empty when the class is
// not registered or is another kind of screen.
template <class T>
std::unique_ptr<T> Ekran(const char* sinif)
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QLatin1String(sinif), nullptr));
  auto* t = qobject_cast<T*>(w.get());
  if (t)
    w.release();
  return std::unique_ptr<T>(t);
}

// Shown and the active window, so that its keys reach it as the user's do.
inline bool Goster(QWidget* w)
{
  w->show();
  return EtkinPencere(w);
}
