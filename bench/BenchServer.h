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

#include "KorConnection.h"

// A fresh database of the benchmark with Turkish ordering, or, with keep, the one already
// there. True when a kept database is used (its schema and rows are in place).
inline bool BenchDatabase(const QString& db, bool keep)
{
  TKorConnection admin(QStringLiteral("admin"));
  admin.SetConnectionString(server() + QStringLiteral("dbname=postgres;"));
  admin.Open();
  const bool exists = admin.Scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {db}).toInt() > 0;
  if (keep && exists)
    return true;
  admin.ExecCount(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
  admin.ExecCount(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu "
                                 "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'").arg(db));
  return false;
}
