#pragma once
// The invariant catalogue: what the stored rows of the money and definition tables keep
// whatever path wrote them, each rule a query that returns the rows breaking it. The test
// program runs the whole catalogue after every test function of every test class, on each
// database the program made (TestMain.h), and fails that function with the rows found: a
// screen or routine that leaves a broken row is caught by the test that drove it.
//
// Each query is cheap on a test database (a scan of a small table, an index lookup) and
// gives at most a few rows per rule; the whole catalogue is one statement, prepared once on
// a session per database that stays open between checks (a few milliseconds a function). A
// database without the program's tables (a test's own, an older structure before its
// upgrade) is passed over, as is one a test holds locked or has dropped. TIBROVA_DEGISMEZ_YOK=1
// leaves the catalogue out (to measure its cost).
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

struct TDegismez {
  const char* Ad;   // what the rows keep, as the failure names it
  const char* Sql;  // a SELECT of one text column: each offending row described
};

// The catalogue, in the order it is checked.
const QList<TDegismez>& Degismezler();

// The rows that break the catalogue on one database (its connect string), as lines
// "rule: row"; empty when every rule holds or the database cannot be checked now.
QStringList DegismezIhlalleri(const QString& ConnectString);

// The same on every database this test program made so far, each line led by the database's
// name.
QStringList TumDegismezIhlalleri();

namespace TibrovaTests {
// The meta-object of a test class with one slot more: a cleanup() that runs the class's own
// (when it has one) and then the catalogue, failing the test function with what it found.
// Made once per class; QtTest finds it as the class's cleanup.
const QMetaObject* DegismezDenetimli(const QMetaObject* Sinif);
}  // namespace TibrovaTests

// Only the shape of the slot above, for moc: its meta-object is copied per test class.
class TDegismezDenetimi : public QObject {
  Q_OBJECT
private slots:
  void cleanup() {}
};
