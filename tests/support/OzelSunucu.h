#pragma once
// What the tests that run PostgreSQL servers of their own share: the server's programs, run as
// the owner of the data folder (PostgreSQL refuses root), from that folder.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <unistd.h>

inline QString PgBin()
{
  QProcess p;
  p.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
  if (p.waitForFinished(5000) && p.exitCode() == 0)
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  return QStringLiteral("/usr/lib/postgresql/15/bin");
}

// True when the program ended well within a minute.
inline bool PgKomutu(const QString& folder, const QString& program, QStringList args, bool asOwner = true)
{
  QProcess p;
  p.setWorkingDirectory(folder);
  if (asOwner && geteuid() == 0) {
    args.prepend(program);
    args.prepend(QStringLiteral("--"));
    args.prepend(QStringLiteral("postgres"));
    args.prepend(QStringLiteral("-u"));
    p.start(QStringLiteral("runuser"), args);
  } else {
    p.start(program, args);
  }
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
