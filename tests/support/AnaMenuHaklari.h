#pragma once
#include "AnaMenu.h"

#include <QStringList>
#include <memory>

class TKorDM;

// The real main window, for a screen that asks it what the user may see: its menu rights are
// the actions named, the others hidden, as a login without full rights leaves them. While it
// lives it is the program's main window.
inline std::unique_ptr<TFormAnaMenu> AnaMenuHaklariyla(TKorDM& dm, const QStringList& haklar)
{
  auto w = std::make_unique<TFormAnaMenu>(dm);
  w->MenuYukle(haklar);
  return w;
}
