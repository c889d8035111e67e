#pragma once
// Emptying invoices between test functions the way the database's rules allow it: a closed
// invoice opens again only once its accrual is cancelled, so the accruals go with the
// invoices' closing in one transaction, then the lines and the invoices.
//
// `KuralsizYaz` runs statements the rules would refuse, for a test of how a screen meets data
// written before the rules existed (an accrual whose invoices were deleted by hand): the
// session's triggers are off for those statements only.
#include "KorConnection.h"

#include <QString>
#include <QStringList>

// `kosul` picks the invoices that go (all of them unless given).
inline void FaturalariBosalt(TKorConnection& c, const QString& kosul = QStringLiteral("TRUE"))
{
  c.Exec(QStringLiteral("BEGIN"));
  try {
    c.Exec(QStringLiteral("DELETE FROM TBL_TAHAK WHERE REF IN (SELECT KAPANO FROM TBL_FATURA WHERE KAPANO > 0 AND (%1))").arg(kosul));
    c.Exec(QStringLiteral("UPDATE TBL_FATURA SET KAPANO = 0, AK = 0 WHERE KAPANO <> 0 AND (%1)").arg(kosul));
    c.Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET TOPLU_FATURA_REF = NULL WHERE TOPLU_FATURA_REF IN (SELECT REF FROM TBL_FATURA WHERE %1)")
               .arg(kosul));
    c.Exec(QStringLiteral("DELETE FROM TBL_FATURA_SATIR WHERE FISREF IN (SELECT REF FROM TBL_FATURA WHERE %1)").arg(kosul));
    c.Exec(QStringLiteral("DELETE FROM TBL_FATURA WHERE %1").arg(kosul));
    c.Exec(QStringLiteral("COMMIT"));
  } catch (...) {
    c.Exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

inline void KuralsizYaz(TKorConnection& c, const QStringList& sqls)
{
  c.Exec(QStringLiteral("SET session_replication_role = replica"));
  try {
    for (const QString& s : sqls)
      c.Exec(s);
  } catch (...) {
    c.Exec(QStringLiteral("SET session_replication_role = DEFAULT"));
    throw;
  }
  c.Exec(QStringLiteral("SET session_replication_role = DEFAULT"));
}
