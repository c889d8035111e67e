#pragma once
#include <QString>

// The server the benchmarks run on, from PGHOST, PGPORT and PGUSER, as the start of a
// connection string (the database name follows).
inline QString server()
{
  return QStringLiteral("host=%1;port=%2;user=%3;")
      .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", QStringLiteral("5432")),
           qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
}
