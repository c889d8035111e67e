#pragma once
#include "KorLauncher.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct TConnectParams;

// The PostgreSQL client programs (pg_dump, pg_restore) run on this workstation through the
// launcher. They get the connection as one "key='value'" argument (so a database name is
// never read as anything else) and the password only in their environment.
QString PgConnInfo(const TConnectParams& p);
QHash<QString, QString> PgEnvironment(const TConnectParams& p);

// Runs one of them with the connection; progress gets each line it reports. It is ended
// after timeoutMs (-1: no limit) or as soon as stop says so. pump, when given, runs between two
// looks at the program (the calling screen's own, inside its batch guard).
TKorRunResult RunPgProgram(const QString& program, const QStringList& args, const TConnectParams& p,
                           const std::function<void(const QString&)>& progress = {}, int timeoutMs = -1,
                           const std::function<bool()>& stop = {}, const std::function<void()>& pump = {});

// The message for a run that went wrong: the program missing, or its own error text.
QString PgProgramFailure(const QString& program, const TKorRunResult& r);
