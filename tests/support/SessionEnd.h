#pragma once
#include "KorConnection.h"

#include <QSqlDriver>
#include <QTest>
#include <libpq-fe.h>
#include <poll.h>

// Ends a connection's server session from a second connection, as a server restart or an
// administrator would, and waits until the server has closed the session's socket (its
// process gone, not only its row in pg_stat_activity). The connection itself finds out only
// with its next statement.
inline void EndSession(TKorConnection& victim)
{
  const int pid = victim.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
  const QVariant h = victim.Database().driver()->handle();
  QVERIFY(qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0);
  const int fd = PQsocket(*static_cast<PGconn* const*>(h.constData()));
  TKorConnection killer(QStringLiteral("session_end"));
  killer.SetConnectionString(victim.ConnectionString());
  killer.Open();
  QVERIFY(killer.Scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid}).toBool());
  // The peer's end of the socket shut: the desk's next statement can see it before sending.
  const auto shut = [fd] {
    pollfd p{fd, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  };
  QTRY_VERIFY(shut());
}
