#pragma once

// The one rounding of money in the program: halves away from zero, x / unit ± 0.5
// truncated towards zero, times unit, worked in extended precision on the binary amount.
// A value whose binary form lies just below a half (0.015, 1.005) therefore rounds down,
// as the printed invoices always did; 0.125 gives 0.13.
double KorRound(double x, long double unit);
inline double KorRound2(double x) { return KorRound(x, 0.01L); }  // to the cent
inline double KorRoundWhole(double x) { return KorRound(x, 1.0L); }
