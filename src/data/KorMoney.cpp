#include "KorMoney.h"

#include <cmath>

double KorRound(double x, long double unit)
{
  // Extended precision keeps x / 0.01 on the true side of the half; in double arithmetic
  // 0.015 / 0.01 is exactly 1.5 and would round up.
  const long double scaled = static_cast<long double>(x) / unit + (x < 0 ? -0.5L : 0.5L);
  return static_cast<double>(std::trunc(scaled) * unit);
}
