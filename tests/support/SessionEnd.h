#pragma once
#include "KorConnection.h"

#include <QSqlDriver>
#include <QTest>
#include <libpq-fe.h>
#include <poll.h>

// How long a test waits at most for an ended session to be gone; it goes on as soon as it is.
constexpr int kSessionGoneWait = 120000;  // ms

// The socket of a connection's session, -1 when it has none.
inline int SessionSocket(const TKorConnection& c)
{
  const QVariant h = c.Database().driver() ? c.Database().driver()->handle() : QVariant();
  if (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0)
    return -1;
  PGconn* pg = *static_cast<PGconn* const*>(h.constData());
  return pg ? PQsocket(pg) : -1;
}

// The peer's end of the socket shut: the client's next statement can see it before sending.
inline bool SocketShut(int fd)
{
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Ends the server session `pid` from `killer`, as a server restart or an administrator
// would, and waits until it is gone: its row out of pg_stat_activity and, when the session's
// socket `fd` is given, that socket shut by the server. However busy the machine, the test
// goes on at that event, not after some time.
inline void EndSessionFrom(TKorConnection& killer, int pid, int fd = -1)
{
  QVERIFY(killer.Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
  QTRY_VERIFY_WITH_TIMEOUT(
      !killer.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = ?)"), {pid}).toBool(),
      kSessionGoneWait);
  if (fd >= 0)
    QTRY_VERIFY_WITH_TIMEOUT(SocketShut(fd), kSessionGoneWait);
}

// Ends a connection's server session from a second connection and waits until it is gone
// and its socket shut. The connection itself finds out only with its next statement.
inline void EndSession(TKorConnection& victim)
{
  const int pid = victim.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
  const int fd = SessionSocket(victim);
  QVERIFY(fd >= 0);
  TKorConnection killer(QStringLiteral("session_end"));
  killer.SetConnectionString(victim.ConnectionString());
  killer.Open();
  EndSessionFrom(killer, pid, fd);
}
