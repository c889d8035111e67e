#pragma once
#include <QString>
#include <QStringList>

// A fresh database for one test executable on the test server that scripts/test starts
// (PGHOST, PGPORT, PGUSER). Created with Turkish ordering; dropped at exit.
class TTestDatabase {
public:
  // Creates the database once per process; an empty string when no test server is set
  // (outside CI the test then skips; in CI it fails).
  static QString ConnectString();
  static QString Name();
  // A further database of this run with its own name; dropped at exit too.
  static QString CreateExtra(const QString& suffix);
  static bool Available();
  // A second database of this process that already holds the whole creation script
  // (made once on first call, a copy of the run's one schema database); empty like
  // ConnectString() when there is no server.
  static QString ConnectStringWithSchema();
  // How long getting the schema database took on first call, in milliseconds (-1 before).
  static qint64 SchemaCreationMs();
  // The run's sessions log in as an ordinary role (TIBROVA_TEST_SIRADAN): no superuser, no
  // CREATEROLE, no CREATEDB, owner of the test's databases.
  static bool OrdinaryLogin();
  // On the connection: its login is such a role and owns the database (false with a word why).
  static bool IsOrdinaryOwner(const QString& connectString, QString* why);
  // The database ConnectStringWithSchema() made, as a template of its own: this process's
  // connections to it are gone, and it admits none. A program this one starts with
  // TIBROVA_TEST_SABLON set to the name gets a copy of it there instead (the long actions'
  // walk: the demonstration centre loaded once, a copy for each row's program).
  static QString SchemaAsTemplate();
  // The databases a program of this run with that process id made, dropped (one that crashed
  // left them behind).
  static void DropOf(qint64 Pid);
  static void Drop();
  // The connect strings of every database this program made so far (the first, the schema
  // copy, the extras), in the order made.
  static QStringList Created();
};

// In initTestCase: fail under CI and skip elsewhere when there is no test server.
#define TIBROVA_REQUIRE_DB()                                                 \
  do {                                                                       \
    if (!TTestDatabase::Available()) {                                       \
      if (qEnvironmentVariableIsSet("CI"))                                   \
        QFAIL("PGHOST is not set: run the tests through scripts/test");      \
      QSKIP("no test database server (run the tests through scripts/test)"); \
    }                                                                        \
  } while (0)
