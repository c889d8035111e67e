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

// Runs a benchmark's fill statements in order, printing each one's time.
#include <QElapsedTimer>
#include <cstdio>
#include <initializer_list>
inline void BenchSteps(TKorConnection& c, std::initializer_list<const char*> steps)
{
  QElapsedTimer t;
  t.start();
  for (const char* s : steps) {
    QElapsedTimer st;
    st.start();
    c.ExecCount(QString::fromUtf8(s));
    std::printf("  %-60.60s %6.1f s\n", s, st.elapsed() / 1000.0);
    std::fflush(stdout);
  }
  std::printf("filled in %.1f s\n", t.elapsed() / 1000.0);
}
