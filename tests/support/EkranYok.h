#pragma once
#include "ScreenRegistry.h"

#include <QStringList>
#include <vector>

// The named screens are left out of the program while this lives: a test of what a screen
// does without its neighbour, in a program where the real neighbour is registered.
class TEkranYok {
public:
  explicit TEkranYok(const QStringList& siniflar)
  {
    for (const QString& s : siniflar) {
      m_onceki.emplace_back(s, TScreenRegistry::FactoryOf(s));
      TScreenRegistry::Unregister(s);
    }
  }
  ~TEkranYok()
  {
    for (const auto& [s, f] : m_onceki)
      if (f)
        TScreenRegistry::Register(s, f);
  }
  TEkranYok(const TEkranYok&) = delete;
  TEkranYok& operator=(const TEkranYok&) = delete;

private:
  std::vector<std::pair<QString, TScreenRegistry::Factory>> m_onceki;
};
