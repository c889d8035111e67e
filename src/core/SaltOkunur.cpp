/*
 * Checks a statement by having PostgreSQL prepare it, and runs a caller's work in a read-only
 * transaction that is rolled back at the end. Both reach the libpq connection beneath the Qt
 * driver.
 */
#include "SaltOkunur.h"

#include "KorConnection.h"
#include "KorError.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <libpq-fe.h>

namespace {

PGconn* PgBaglantisi(TKorConnection& c)
{
  const QVariant h = c.Database().driver() ? c.Database().driver()->handle() : QVariant();
  if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
    return nullptr;
  // The variant holds the pointer itself; the connection still belongs to the Qt driver and must
  // not be closed here.
  return *static_cast<PGconn* const*>(h.constData());
}

}  // namespace

void TekKomutDenetle(TKorConnection& c, QString sql, const QStringList& ParamNames)
{
  PGconn* pg = PgBaglantisi(c);
  if (!pg)
    throw EKorError(QStringLiteral("Veritabanı bağlantısı yok."));
  QStringList names = ParamNames;
  // Longest names first, so that ":AD" can't replace the start of ":ADI".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (int i = 0; i < names.size(); ++i)
    sql.replace(QLatin1Char(':') + names[i], QStringLiteral("$%1").arg(i + 1));
  // Prepares without executing; PostgreSQL refuses several commands in one prepared statement.
  PGresult* r = PQprepare(pg, "", sql.toUtf8().constData(), 0, nullptr);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  // Copied before PQclear frees the result.
  const QString why = ok ? QString() : QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
  PQclear(r);
  if (!ok)
    throw EKorError(why.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : why);
}

void SaltOkunurCalistir(TKorConnection& c, const std::function<void()>& Calistir)
{
  PGconn* pg = PgBaglantisi(c);
  const bool icinde = pg && PQtransactionStatus(pg) != PQTRANS_IDLE;
  if (icinde) {
    c.Exec(QStringLiteral("SAVEPOINT KOR_SALT_OKUNUR"));
    c.Exec(QStringLiteral("SET TRANSACTION READ ONLY"));
  } else {
    c.Exec(QStringLiteral("BEGIN READ ONLY"));
  }
  auto bitir = [&] {
    if (icinde) {
      // ROLLBACK TO undoes the work but leaves the savepoint defined, so RELEASE must follow; the
      // caller's outer transaction stays open.
      c.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT KOR_SALT_OKUNUR"));
      c.Exec(QStringLiteral("RELEASE SAVEPOINT KOR_SALT_OKUNUR"));
    } else {
      c.Exec(QStringLiteral("ROLLBACK"));
    }
  };
  try {
    Calistir();
  } catch (...) {
    try {
      // A failure here is swallowed so that the caller gets the first error.
      bitir();
    } catch (...) {
    }
    throw;
  }
  bitir();
}
