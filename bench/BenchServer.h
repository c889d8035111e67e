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

// A benchmark's own database with Turkish ordering, made anew unless keep is set and it is
// there already; true when it was made (and still has to be filled).
#include "KorConnection.h"
inline bool BenchDatabase(const QString& name, bool keep)
{
  TKorConnection admin(QStringLiteral("admin"));
  admin.SetConnectionString(server() + QStringLiteral("dbname=postgres;"));
  admin.Open();
  const bool exists = admin.Scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {name}).toInt() > 0;
  if (keep && exists)
    return false;
  admin.ExecCount(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  admin.ExecCount(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu "
                                 "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'").arg(name));
  return true;
}
