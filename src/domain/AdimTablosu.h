#pragma once
#include "KorError.h"

#include <QString>

// A step's row in a table of steps, each row naming its step in `Adim`; a step the table does
// not list (a number cast into the enumeration) raises "Tanımsız <Ne> adımı: N".
template <typename Tanim, size_t N, typename Adimi>
const Tanim& AdimTanimi(const Tanim (&Tablo)[N], Adimi Adim, const char* Ne)
{
  for (const Tanim& t : Tablo)
    if (t.Adim == Adim)
      return t;
  throw EKorError(QStringLiteral("Tanımsız %1 adımı: %2").arg(QString::fromUtf8(Ne)).arg(int(Adim)));
}
