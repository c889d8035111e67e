#pragma once
#include "KorError.h"

#include <QString>
#include <functional>

// The message of the EKorError the step raises; "(hata yok)" when it raises none.
inline QString ErrorText(const std::function<void()>& step)
{
  try {
    step();
  } catch (const EKorError& e) {
    return e.Message();
  }
  return QStringLiteral("(hata yok)");
}
