/*
 * Works out the sign of an account movement from its type; the SQL builders here give the constant
 * "0" whatever their argument, and the routines that take a TDM raise EKorError.
 */
#include "CariHesap.h"

#include "DM.h"
#include "KorError.h"

namespace CariHesap {

// Filled in with the routines' own commit; the declarations are the contract.
THastaKabulBakiye HastaKabulBakiye(TDM&, int, bool)
{
  throw EKorError(QStringLiteral("CariHesap::HastaKabulBakiye henüz yok"));
}
QString BorcSql(const QString&) { return QStringLiteral("0"); }
QString OdenenSql(const QString&) { return QStringLiteral("0"); }
QString BakiyeSql(const QString&) { return QStringLiteral("0"); }
TBorcSatiri BorcSatiri(TDM&, int) { throw EKorError(QStringLiteral("CariHesap::BorcSatiri henüz yok")); }
QString BorcSatiriOdenenSql(const QString&) { return QStringLiteral("0"); }
QString BorcSatiriIadeSql(const QString&) { return QStringLiteral("0"); }
QString BorcSatiriAcikSql(const QString&) { return QStringLiteral("0"); }
// The quotient by ten decides, not the last digit: 30 to 39 give 3 and so -1, while 5 and 25 give
// 0 and 2 and so 1.
int HareketIsareti(int Tip)
{
  const int d = Tip / 10;
  return (Tip >= 0 && (d == 1 || d == 3 || d == 5 || d == 7)) ? -1 : 1;
}
int HareketYaz(TDM&, const THareket&) { throw EKorError(QStringLiteral("CariHesap::HareketYaz henüz yok")); }
double KapanisTransferi(TDM&, int) { throw EKorError(QStringLiteral("CariHesap::KapanisTransferi henüz yok")); }

}  // namespace CariHesap
