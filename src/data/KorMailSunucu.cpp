/*
 * Keeps one shared log callback for the program.
 */
#include "KorMailSunucu.h"

std::function<void(const QString& line)>& KorMailLog()
{
  // Built on first call, so static initialisation order does not matter.
  static std::function<void(const QString&)> log;
  return log;
}

void KorMailSetLog(std::function<void(const QString& line)> log)
{
  KorMailLog() = std::move(log);
}
