#pragma once
#include <QString>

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
  // The database ConnectStringWithSchema() made, as a template of its own: this process's
  // connections to it are gone, and it admits none. A program this one starts with
  // TIBROVA_TEST_SABLON set to the name gets a copy of it there instead (the long actions'
  // walk: the demonstration centre loaded once, a copy for each row's program).
  static QString SchemaAsTemplate();
  // The databases a program of this run with that process id made, dropped (one that crashed
  // left them behind).
  static void DropOf(qint64 Pid);
  static void Drop();
};

// In initTestCase: fail under CI and skip elsewhere when there is no test server.
#define TIBROVA_REQUIRE_DB()                                                              \
  do {                                                                                    \
    if (!TTestDatabase::Available()) {                                                    \
      if (qEnvironmentVariableIsSet("CI"))                                                \
        QFAIL("PGHOST is not set: run the tests through scripts/test");                   \
      QSKIP("no test database server (run the tests through scripts/test)");              \
    }                                                                                     \
  } while (0)
