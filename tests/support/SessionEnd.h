#pragma once
#include "KorConnection.h"

#include <QTest>

// Ends a connection's server session from a second connection, as a server restart or an
// administrator would, and waits until the server has let it go. The connection itself
// finds out only with its next statement.
inline void EndSession(TKorConnection& victim)
{
  const int pid = victim.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
  TKorConnection killer(QStringLiteral("session_end"));
  killer.SetConnectionString(victim.ConnectionString());
  killer.Open();
  killer.Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
  QTRY_VERIFY(killer.Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() == 0);
}
