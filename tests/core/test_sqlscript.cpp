/*
 * Checks how SplitSqlScript cuts a script into statements and how SqlStatementKind tells a query
 * from the rest. Qt Test runs each check once per row of its _data table, so a new case needs only
 * a new row. Expected lists are compared exactly: order, inner line breaks and kept comments all
 * count.
 */
#include "SqlScript.h"

#include <QTest>

class TestSqlScript : public QObject {
  Q_OBJECT
private slots:
  void split_data()
  {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("one") << "select 1" << QStringList{"select 1"};
    QTest::newRow("go line") << "select 1\ngo\nselect 2" << QStringList{"select 1", "select 2"};
    QTest::newRow("any case, CRLF, blank after") << "a\r\nGO\r\nb\r\nGo \r\nc" << QStringList{"a", "b", "c"};
    QTest::newRow("comment keeps to its line")
        << "update t set a = 1 -- not this\n where r = 1\ngo" << QStringList{"update t set a = 1 -- not this\n where r = 1"};
    // The separator needs no word end after its two letters, so GOTO loses its GO and leaves "TO
    // x".
    QTest::newRow("longer word ends the statement") << "update t\nGOTO x" << QStringList{"update t", "TO x"};
    QTest::newRow("first line is never a separator") << "go\nselect 1" << QStringList{"go\nselect 1"};
    QTest::newRow("indented go is text") << "select 1\n  go" << QStringList{"select 1\n  go"};
    QTest::newRow("blank statements left out") << "\n\ngo\n \ngo\nselect 2\ngo\n"
                                               << QStringList{"select 2"};
    // Five pieces give four statements: the third is only a comment and is dropped.
    QTest::newRow("a note alone between two go lines is no statement")
        << "BEGIN\nGO\nupdate t set a = 1\nGO\n-- ikinci adım\nGO\nupdate t set a = 2\nGO\nROLLBACK"
        << QStringList{"BEGIN", "update t set a = 1", "update t set a = 2", "ROLLBACK"};
    QTest::newRow("block comments and semicolons alone") << "/* a /* b */ c */ ;\ngo\nselect 1\ngo\n-- son"
                                                         << QStringList{"select 1"};
    QTest::newRow("a comment before a statement stays with it") << "-- not\nselect 1" << QStringList{"-- not\nselect 1"};
    QTest::newRow("an unclosed comment goes to the server") << "select 1\ngo\n/* açık" << QStringList{"select 1", "/* açık"};
    QTest::newRow("commented go is text")
        << "-- DELETE FROM a\n-- GO \n\nDELETE FROM b\nGO " << QStringList{"-- DELETE FROM a\n-- GO \n\nDELETE FROM b"};
  }
  void split()
  {
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(SplitSqlScript(script), statements);
  }

  void kind_data()
  {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("query");
    QTest::newRow("leading blanks") << "   select * from t" << true;
    QTest::newRow("upper") << "SELECT 1" << true;
    QTest::newRow("parenthesis") << "(select 1) union (select 2)" << true;
    // The line break inside the word is skipped, so the letters still join to "select".
    QTest::newRow("only letters count") << "sel\nect 1" << true;
    QTest::newRow("with") << "WITH s AS (SELECT 1) SELECT * FROM s" << false;
    QTest::newRow("update") << "update t set a = 1" << false;
    QTest::newRow("leading comment") << "-- liste\nselect 1" << false;
    QTest::newRow("select beyond 20 characters") << "                     select 1" << false;
  }
  void kind()
  {
    QFETCH(QString, statement);
    QFETCH(bool, query);
    // False covers every kind other than Query, so these rows do not tell the others apart.
    QCOMPARE(SqlStatementKind(statement) == TSqlStatementKind::Query, query);
  }
};

// No application object is created, so checks added here cannot rely on one.
QTEST_APPLESS_MAIN(TestSqlScript)
#include "test_sqlscript.moc"
