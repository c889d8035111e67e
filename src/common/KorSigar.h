#pragma once
// A value another system gave us (a number from MEDULA or SağlıkNet), to be kept in a column
// of Genislik characters. Cut, it would name another record there, so one that does not fit
// is refused whole, told in full, and nothing is stored.
#include "KorError.h"

#include <QString>

inline QString KorSigmali(const QString& Ad, const QString& Deger, int Genislik)
{
  if (Deger.size() > Genislik)
    throw EKorError(QStringLiteral("%1 %2 karakterden uzun, kayda yazılamadı: %3").arg(Ad).arg(Genislik).arg(Deger));
  return Deger;
}
