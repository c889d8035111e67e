#include "KorDataM.h"
#include "KorText.h"
#include "KorError.h"
#include "HamIleti.h"
#include "PgStandIn.h"
#include "SessionEnd.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QThread>
#include <atomic>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <QTest>

// The data-access core against the real server: keys, nested transactions and their
// statement traces, the safe post with key retry, and the server's clock.
class TestKorDM : public QObject {
  Q_OBJECT
  TKorDM dm;
  QStringList trace;

  void exec(const QString& sql) { dm.RunSQL(sql); }
  int count(const QString& table) { return dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
  void insert(int r) { dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_T (REF) VALUES (?)"), {r}); }
  QList<int> refs()
  {
    QList<int> have;
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT REF FROM TBL_T ORDER BY REF"));
    while (q.next())
      have << q.value(0).toInt();
    return have;
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    dm.Connect(TTestDatabase::ConnectString());
    exec(QStringLiteral("CREATE TABLE TBL_T (REF integer NOT NULL, HSTKABUL_REF integer, SIRA integer, "
                        "KOD varchar(10), ADI varchar(20), CONSTRAINT PK_TBL_T PRIMARY KEY (REF))"));
    exec(QStringLiteral("CREATE UNIQUE INDEX IX_TBL_T_KOD ON TBL_T (KOD)"));
    exec(QStringLiteral("CREATE TABLE TBLX_MEM (REF integer NOT NULL PRIMARY KEY)"));
    dm.SetStatementRecorder([this](const QString& s) { trace << s; });
  }
  void init()
  {
    QCOMPARE(int(dm.TransactionCount), 0);
    exec(QStringLiteral("DROP TABLE IF EXISTS TBLX_CHILD"));
    exec(QStringLiteral("DELETE FROM TBL_T"));
    exec(QStringLiteral("DELETE FROM TBLX_MEM"));
    trace.clear();
  }
  void cleanup()
  {
    while (dm.TransactionCount > 0)
      dm.RollbackTransaction();
  }

  void getRef()
  {
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_T")), 1);
    for (int r : {1, 2, 7})
      exec(QStringLiteral("INSERT INTO TBL_T (REF, HSTKABUL_REF, SIRA) VALUES (%1, %2, %3)").arg(r).arg(r == 7 ? 20 : 10).arg(r));
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_T")), 8);
    // line numbers per parent
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_T"), QStringLiteral("SIRA"), QStringLiteral("HSTKABUL_REF = 10")), 3);
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_T"), QStringLiteral("SIRA"), QStringLiteral("HSTKABUL_REF = 20")), 8);
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_T"), QStringLiteral("SIRA"), QStringLiteral("HSTKABUL_REF = 99")), 1);
    TKorTable t(&dm.AppConnection, QStringLiteral("TBL_T"));
    QCOMPARE(dm.GetREF(t), 8);
  }

  void getRefMem()
  {
    exec(QStringLiteral("INSERT INTO TBLX_MEM VALUES (3)"));
    QCOMPARE(dm.GetRefMem(QStringLiteral("TBLX_MEM")), -1);
    exec(QStringLiteral("INSERT INTO TBLX_MEM VALUES (-1), (-4)"));
    QCOMPARE(dm.GetRefMem(QStringLiteral("TBLX_MEM")), -5);
    // a screen's "#" work table is the session's temporary table
    exec(QStringLiteral("CREATE TEMP TABLE tmp_is (REF integer)"));
    exec(QStringLiteral("INSERT INTO tmp_is VALUES (-2), (4)"));
    QCOMPARE(dm.GetRefMem(QStringLiteral("#IS")), -3);
    QCOMPARE(dm.GetREF(QStringLiteral("#IS")), 5);
    QVERIFY(dm.TableExists(QStringLiteral("#IS")));
  }

  void nestedTraces_data()
  {
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QList<int>>("stored");
    QTest::newRow("start start rollback commit") << false << true
                                                 << QStringList{"BEGIN", "SAVEPOINT TRANS2", "ROLLBACK TO SAVEPOINT TRANS2", "RELEASE SAVEPOINT TRANS2", "COMMIT WORK"}
                                                 << QList<int>{1};
    // An inner commit releases its savepoint: the work waits for the outermost commit.
    QTest::newRow("start start commit rollback") << true << false
                                                 << QStringList{"BEGIN", "SAVEPOINT TRANS2", "RELEASE SAVEPOINT TRANS2", "ROLLBACK WORK"} << QList<int>{};
    QTest::newRow("start start commit commit") << true << true
                                               << QStringList{"BEGIN", "SAVEPOINT TRANS2", "RELEASE SAVEPOINT TRANS2", "COMMIT WORK"} << QList<int>{1, 2};
  }
  void nestedTraces()
  {
    QFETCH(bool, innerCommits);
    QFETCH(bool, outerCommits);
    QFETCH(QStringList, statements);
    QFETCH(QList<int>, stored);
    dm.StartTransaction();
    insert(1);
    dm.StartTransaction();
    insert(2);
    innerCommits ? dm.CommitTransaction() : dm.RollbackTransaction();
    outerCommits ? dm.CommitTransaction() : dm.RollbackTransaction();
    QCOMPARE(int(dm.TransactionCount), 0);
    trace.removeIf([](const QString& s) { return s.startsWith(QLatin1String("INSERT")); });
    QCOMPARE(trace, statements);
    QCOMPARE(refs(), stored);
  }

  void commitAfterFailedStatementRaises()
  {
    dm.StartTransaction();
    exec(QStringLiteral("INSERT INTO TBL_T (REF) VALUES (1)"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, exec(QStringLiteral("INSERT INTO TBL_T (REF) VALUES (1)")));
    try {
      dm.CommitTransaction();
      QFAIL("commit of an aborted transaction reported success");
    } catch (const EDatabaseError& e) {
      QVERIFY(e.Message().contains(QStringLiteral("kaydedilmedi")));
    }
    QCOMPARE(int(dm.TransactionCount), 1);  // the caller's rollback ends it
    dm.RollbackTransaction();
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(count(QStringLiteral("TBL_T")), 0);
  }

  void rollbackAtDepthZeroRaises()
  {
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.RollbackTransaction());
    QCOMPARE(int(dm.TransactionCount), 0);
  }

  // A second workstation takes the key between our MAX+1 and our insert.
  void safePostRetriesAcrossWorkstations()
  {
    exec(QStringLiteral("INSERT INTO TBL_T (REF, KOD) VALUES (1, 'A')"));
    std::atomic<bool> otherInserted{false};
    const int ours = dm.AppConnection.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    QThread* other = QThread::create([&] {
      TKorConnection c(QStringLiteral("other"));
      c.SetConnectionString(TTestDatabase::ConnectString());
      c.Open();
      c.ExecCount(QStringLiteral("BEGIN"));
      c.ExecCount(QStringLiteral("INSERT INTO TBL_T (REF, KOD) VALUES (2, 'B')"));
      otherInserted = true;
      // Our insert waits on this row's lock, then clashes once this commits.
      QElapsedTimer t;
      t.start();
      const auto waits = [&] {
        c.Scalar(QStringLiteral("SELECT pg_stat_clear_snapshot()"));  // read afresh inside this transaction
        return c.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock')"),
                        {ours})
            .toBool();
      };
      while (!waits() && t.elapsed() < kSessionGoneWait)
        QThread::msleep(5);
      c.ExecCount(QStringLiteral("COMMIT"));
    });
    other->start();
    while (!otherInserted)
      QThread::msleep(5);

    dm.StartTransaction();  // an outer transaction of the caller stays usable
    exec(QStringLiteral("INSERT INTO TBL_T (REF, KOD) VALUES (100, 'OUTER')"));
    TKorTable orj(&dm.AppConnection, QStringLiteral("TBL_T"));
    TKorQuery q(&dm.AppConnection);
    q.SQL = QStringLiteral("select * from TBL_T where REF = -1");
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("KOD")).SetValue(QStringLiteral("C"));
    // Our first key would be 101 (MAX+1 with the outer row); make the clash certain by
    // taking the other workstation's key first.
    dm.SafePostAttempts = 10;
    bool first = true;
    q.BeforePost = [&](TKorDataSet& ds) {
      if (first) {
        first = false;
        ds.FieldByName(QStringLiteral("REF")).SetValue(2);
      }
    };
    dm.SafePost(orj, q);
    dm.CommitTransaction();
    other->wait();
    delete other;
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(count(QStringLiteral("TBL_T")), 4);
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT KOD FROM TBL_T WHERE REF = 101")).toString(), QStringLiteral("C"));
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT KOD FROM TBL_T WHERE REF = 100")).toString(), QStringLiteral("OUTER"));
    QVERIFY(trace.contains(QStringLiteral("ROLLBACK TO SAVEPOINT TRANS2")));
  }

  void uniqueIndexClashIsNotRetried()
  {
    exec(QStringLiteral("INSERT INTO TBL_T (REF, KOD) VALUES (1, 'A')"));
    TKorTable orj(&dm.AppConnection, QStringLiteral("TBL_T"));
    orj.Open();
    orj.Append();
    orj.FieldByName(QStringLiteral("KOD")).SetValue(QStringLiteral("A"));
    trace.clear();
    try {
      dm.SafePost(orj, orj);
      QFAIL("a duplicate code was stored");
    } catch (const EDatabaseError& e) {
      QCOMPARE(e.SqlState(), QStringLiteral("23505"));
    }
    QVERIFY(!dm.DuplicateKeyError());
    QCOMPARE(trace.count(QStringLiteral("BEGIN")), 1);  // one attempt only
    QCOMPARE(orj.State(), TDataSetState::dsInsert);     // the row stays for the user to mend
    QCOMPARE(count(QStringLiteral("TBL_T")), 1);
  }

  // ---- keys from each table's sequence ---------------------------------------------------

  void keysFromTheTablesSequence()
  {
    exec(QStringLiteral("CREATE TABLE TBL_SEQ (REF integer NOT NULL PRIMARY KEY, P integer, SIRA integer, ADI varchar(10))"));
    exec(QStringLiteral("INSERT INTO TBL_SEQ (REF, P, SIRA) VALUES (3, 1, 1)"));
    KorSyncKeySequences(dm.AppConnection);
    QCOMPARE(dm.AppConnection.KeySequence(QStringLiteral("TBL_SEQ")), QStringLiteral("tbl_seq_ref_seq"));
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_SEQ")), 4);  // brought up to the stored keys
    // A key written explicitly moves the source past it.
    exec(QStringLiteral("INSERT INTO TBL_SEQ (REF, P, SIRA) VALUES (40, 1, 2)"));
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_SEQ")), 41);
    // Line numbers within a parent, and other columns, stay largest-plus-one and take no key.
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_SEQ"), QStringLiteral("SIRA"), QStringLiteral("P = 1")), 3);
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_SEQ"), QStringLiteral("REF"), QStringLiteral("P = 1")), 41);
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_SEQ"), QStringLiteral("SIRA")), 3);
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_SEQ")), 42);
    // A source set back by hand is brought up again at the next start.
    dm.AppConnection.Scalar(QStringLiteral("SELECT setval('tbl_seq_ref_seq', 2)"));
    KorSyncKeySequences(dm.AppConnection);
    QCOMPARE(dm.GetREF(QStringLiteral("TBL_SEQ")), 41);

    // Another workstation holding an uncommitted row with a key neither waits for us nor
    // hands us its key.
    TKorDM other;
    other.Connect(TTestDatabase::ConnectString());
    other.StartTransaction();
    const int theirs = other.GetREF(QStringLiteral("TBL_SEQ"));
    other.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_SEQ (REF) VALUES (?)"), {theirs});
    const int ours = dm.GetREF(QStringLiteral("TBL_SEQ"));
    QVERIFY(ours != theirs);
    exec(QStringLiteral("INSERT INTO TBL_SEQ (REF) VALUES (%1)").arg(ours));
    other.CommitTransaction();

    // KayitEkle2 gives the key it stored, not the largest one.
    TKorTable t(&dm.AppConnection, QStringLiteral("TBL_SEQ"));
    QCOMPARE(dm.KayitEkle2(t, {QStringLiteral("REF"), QStringLiteral("ADI")}, {5, QStringLiteral("X")}), 5);
    exec(QStringLiteral("DROP TABLE TBL_SEQ"));
  }

  // A key drawn for a new row and taken again before its post, as a save that was refused
  // or a long call in between does, is the same key: none is used up. A largest-plus-one
  // key, or one of another column, is taken anew.
  void aKeyTakenAgainIsNotUsedUp()
  {
    exec(QStringLiteral("CREATE TABLE TBL_SEQ2 (REF integer NOT NULL PRIMARY KEY, SIRA integer, ADI varchar(10))"));
    KorSyncKeySequences(dm.AppConnection);
    // A table made after the start has no key sequence yet: its keys are largest-plus-one.
    exec(QStringLiteral("CREATE TABLE TBL_NOSEQ (REF integer NOT NULL PRIMARY KEY, ADI varchar(10))"));
    const int drawn = dm.GetREF(QStringLiteral("TBL_SEQ2"));
    QCOMPARE(drawn, 1);
    QCOMPARE(dm.GetREFAgain(QStringLiteral("TBL_SEQ2"), drawn), 1);
    QCOMPARE(dm.GetREFAgain(QStringLiteral("TBL_SEQ2"), QVariant()), 2);
    QCOMPARE(dm.GetREFAgain(QStringLiteral("TBL_SEQ2"), 7, QStringLiteral("SIRA")), 1);
    exec(QStringLiteral("INSERT INTO TBL_NOSEQ (REF) VALUES (4)"));
    QCOMPARE(dm.GetREFAgain(QStringLiteral("TBL_NOSEQ"), 4), 5);

    // SafePost keeps the key its caller drew.
    TKorTable orj(&dm.AppConnection, QStringLiteral("TBL_SEQ2"));
    TKorQuery q(&dm.AppConnection);
    q.SQL = QStringLiteral("select * from TBL_SEQ2 where REF = -1");
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("REF")).SetValue(dm.GetREF(QStringLiteral("TBL_SEQ2")));
    q.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("A"));
    dm.SafePost(orj, q);
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT REF FROM TBL_SEQ2 WHERE ADI = 'A'")).toInt(), 3);
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT last_value FROM tbl_seq2_ref_seq")).toInt(), 3);
    exec(QStringLiteral("DROP TABLE TBL_SEQ2"));
    exec(QStringLiteral("DROP TABLE TBL_NOSEQ"));
  }

  // A connection's start reads no table that has its key pieces: a desk connecting while
  // another session holds such a table locked goes straight on. A table that lacks one
  // (a table of an older program) still gets them, brought up to its stored keys.
  void connectTouchesOnlyTablesLackingTheirKeyPieces()
  {
    exec(QStringLiteral("CREATE TABLE TBL_SEQ (REF integer NOT NULL PRIMARY KEY)"));
    KorSyncKeySequences(dm.AppConnection);
    exec(QStringLiteral("CREATE TABLE TBL_SEQ_ESKI (REF integer NOT NULL PRIMARY KEY)"));
    exec(QStringLiteral("INSERT INTO TBL_SEQ_ESKI (REF) VALUES (7)"));
    TKorConnection holder(QStringLiteral("holder"));
    holder.SetConnectionString(TTestDatabase::ConnectString());
    holder.Open();
    holder.ExecCount(QStringLiteral("BEGIN"));
    holder.ExecCount(QStringLiteral("LOCK TABLE TBL_SEQ IN ACCESS EXCLUSIVE MODE"));
    std::atomic<bool> done{false};
    int next = 0;
    QThread* t = QThread::create([&] {
      TKorDM desk;
      desk.Connect(TTestDatabase::ConnectString());
      next = desk.GetREF(QStringLiteral("TBL_SEQ_ESKI"));
      done = true;
    });
    t->start();
    QElapsedTimer w;
    w.start();
    while (!done.load() && w.elapsed() < 5000)
      QTest::qWait(20);
    const bool waited = !done.load();
    holder.ExecCount(QStringLiteral("ROLLBACK"));
    QVERIFY(t->wait(30000));
    delete t;
    QVERIFY2(!waited, "the connection waited for a table it had nothing to do with");
    QCOMPARE(next, 8);
    QCOMPARE(dm.AppConnection.KeySequence(QStringLiteral("TBL_SEQ_ESKI")), QStringLiteral("tbl_seq_eski_ref_seq"));
    exec(QStringLiteral("DROP TABLE TBL_SEQ_ESKI"));
    exec(QStringLiteral("DROP TABLE TBL_SEQ"));
  }

  // What a screen shows of a refused statement: the Turkish sentence alone, never the server's
  // English words, its constraints or the row's values.
  void databaseErrorsReachTheUserInTurkish_data()
  {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("duplicate key") << QStringLiteral("INSERT INTO TBL_T (REF, KOD) VALUES (1, 'GİZLİ-77')")
                                   << QStringLiteral("Bu kayıt, kayıtlı başka bir kayıtla aynı anahtarı taşıdığı için kaydedilemedi.");
    QTest::newRow("missing parent") << QStringLiteral("INSERT INTO TBLX_CHILD (REF, T_REF, ADI) VALUES (1, 77, 'GİZLİ-77')")
                                    << QStringLiteral("Kayıt, bağlı olduğu ya da kendisine bağlı başka kayıtlar yüzünden kaydedilemedi.");
    QTest::newRow("empty required") << QStringLiteral("INSERT INTO TBL_T (REF, KOD) VALUES (NULL, 'GİZLİ-77')")
                                    << QStringLiteral("Doldurulması gereken bir alan boş bırakıldı.");
    QTest::newRow("too long") << QStringLiteral("INSERT INTO TBL_T (REF, ADI) VALUES (3, 'GİZLİ-77 GİZLİ-77 GİZLİ-77')")
                              << QStringLiteral("Girilen metin alanın alabileceğinden uzun.");
    QTest::newRow("bad number") << QStringLiteral("INSERT INTO TBL_T (REF, SIRA) VALUES (4, 'GİZLİ-77')")
                                << QStringLiteral("Girilen değerlerden biri alanın türüne uymuyor.");
    QTest::newRow("unknown column") << QStringLiteral("SELECT GIZLI_77 FROM TBL_T")
                                    << QStringLiteral("Komutta adı geçen alan (sütun) tabloda yok.");
  }
  void databaseErrorsReachTheUserInTurkish()
  {
    QFETCH(QString, sql);
    QFETCH(QString, sentence);
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TBLX_CHILD (REF integer PRIMARY KEY, "
                        "T_REF integer REFERENCES TBL_T (REF), ADI varchar(20))"));
    exec(QStringLiteral("INSERT INTO TBL_T (REF, KOD) VALUES (1, 'GİZLİ-77')"));
    try {
      exec(sql);
      QFAIL("the statement was not refused");
    } catch (const EDatabaseError& e) {
      // The sentence alone: no English line of the server's, no constraint, no value.
      QCOMPARE(e.UserMessage(), sentence);
      QVERIFY2(!HamIleti(e.UserMessage()), qPrintable(e.UserMessage()));
      // The administrator's text keeps the server's words.
      QVERIFY2(e.AdminMessage().startsWith(sentence + QLatin1Char('\n')), qPrintable(e.AdminMessage()));
    }
  }

  void rolledBackLevelsReleaseTheirSavepoints()
  {
    dm.StartTransaction();
    exec(QStringLiteral("INSERT INTO TBL_T (REF) VALUES (1)"));
    for (int i = 0; i < 100; ++i) {
      dm.StartTransaction();
      QVERIFY_THROWS_EXCEPTION(EDatabaseError, exec(QStringLiteral("INSERT INTO TBL_T (REF) VALUES (1)")));
      dm.RollbackTransaction();
    }
    dm.CommitTransaction();
    QCOMPARE(trace.count(QStringLiteral("ROLLBACK TO SAVEPOINT TRANS2")), 100);
    QCOMPARE(trace.count(QStringLiteral("RELEASE SAVEPOINT TRANS2")), 100);
    QCOMPARE(count(QStringLiteral("TBL_T")), 1);
  }

  // The scoped level: an inner one left uncommitted (by an exception or by falling out of its
  // scope) is undone alone, and the outer one still commits.
  void transactionObjectNests()
  {
    {
      TKorTransaction outer(dm);
      insert(1);
      {
        TKorTransaction inner(dm);
        insert(2);
      }
      try {
        TKorTransaction inner(dm);
        insert(3);
        throw EKorError(QStringLiteral("reddedildi"));
      } catch (const EKorError&) {
      }
      QCOMPARE(int(dm.TransactionCount), 1);
      outer.Commit();
      QVERIFY(!outer.Open());
    }
    QCOMPARE(int(dm.TransactionCount), 0);
    trace.removeIf([](const QString& s) { return s.startsWith(QLatin1String("INSERT")); });
    QCOMPARE(trace, (QStringList{"BEGIN", "SAVEPOINT TRANS2", "ROLLBACK TO SAVEPOINT TRANS2", "RELEASE SAVEPOINT TRANS2",
                                 "SAVEPOINT TRANS2", "ROLLBACK TO SAVEPOINT TRANS2", "RELEASE SAVEPOINT TRANS2", "COMMIT WORK"}));
    QCOMPARE(count(QStringLiteral("TBL_T")), 1);

    // An exception through the outermost level leaves nothing.
    try {
      TKorTransaction t(dm);
      insert(4);
      insert(5);
      throw EKorError(QStringLiteral("reddedildi"));
    } catch (const EKorError&) {
    }
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(count(QStringLiteral("TBL_T")), 1);
  }

  // A commit that fails is raised and leaves its level to the scope's end; the caller's level
  // goes on. A second commit raises and never closes the caller's level.
  void transactionObjectReportsItsCommit()
  {
    {
      TKorTransaction outer(dm);
      insert(1);
      {
        TKorTransaction inner(dm);
        insert(2);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, insert(2));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, inner.Commit());
        QVERIFY(inner.Open());
        QCOMPARE(int(dm.TransactionCount), 2);
      }
      QCOMPARE(int(dm.TransactionCount), 1);
      {
        TKorTransaction inner(dm);
        insert(3);
        inner.Commit();
        QVERIFY_THROWS_EXCEPTION(EKorError, inner.Commit());
        inner.Rollback();  // ended already: nothing to undo
        QCOMPARE(int(dm.TransactionCount), 1);
      }
      outer.Commit();
    }
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(refs(), (QList<int>{1, 3}));

    // The outermost commit of an aborted transaction is refused, and nothing is stored.
    exec(QStringLiteral("DELETE FROM TBL_T"));
    {
      TKorTransaction t(dm);
      insert(1);
      QVERIFY_THROWS_EXCEPTION(EDatabaseError, insert(1));
      try {
        t.Commit();
        QFAIL("commit of an aborted transaction reported success");
      } catch (const EDatabaseError& e) {
        QVERIFY(e.Message().contains(QStringLiteral("kaydedilmedi")));
      }
    }
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(count(QStringLiteral("TBL_T")), 0);
  }

  // ---- quoting under every server setting -------------------------------------------------

  void quotingMeansTheSameUnderEverySetting_data()
  {
    QTest::addColumn<QString>("setting");
    QTest::newRow("standard strings on") << "on";
    QTest::newRow("off for the database") << "database";
    QTest::newRow("switched off in the session") << "session";
  }
  void quotingMeansTheSameUnderEverySetting()
  {
    QFETCH(QString, setting);
    QString cs = TTestDatabase::ConnectString();
    if (setting == QLatin1String("database")) {
      static QString extra;
      if (extra.isEmpty()) {
        extra = TTestDatabase::CreateExtra(QStringLiteral("scs"));
        TKorConnection admin(QStringLiteral("admin"));
        admin.SetConnectionString(extra);
        admin.Open();
        const QString db = TConnectParams::Parse(extra).Database;
        admin.ExecCount(QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off").arg(db));
      }
      cs = extra;
    }
    TKorDM d;
    d.Connect(cs);
    if (setting == QLatin1String("session"))
      d.RunSQL(QStringLiteral("SET standard_conforming_strings = off"));
    QCOMPARE(d.AppConnection.Scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(),
             setting == QLatin1String("on") ? QStringLiteral("on") : QStringLiteral("off"));
    d.RunSQL(QStringLiteral("CREATE TEMP TABLE Q_T (REF integer PRIMARY KEY, V text)"));
    const QStringList hostile{
        QStringLiteral("O'Brien"), QStringLiteral("\\"), QStringLiteral("a\\'b"), QStringLiteral("\\'; DROP TABLE Q_T; --"),
        QStringLiteral("x' OR '1'='1"), QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("50%_\\%"),
        QStringLiteral("''\\\\''"), QStringLiteral("İstanbul Işık ŞĞÜÖÇ ığüşöç"), QStringLiteral("E'\\n'"),
        QString(100000, QLatin1Char('\\')) + QStringLiteral("'%_") + QString(50000, QLatin1Char('\''))};
    for (int i = 0; i < hostile.size(); ++i)
      d.AppConnection.ExecCount(QStringLiteral("INSERT INTO Q_T VALUES (?, ?)"), {i + 1, hostile[i]});
    for (int i = 0; i < hostile.size(); ++i) {
      const QString& v = hostile[i];
      const QString tag = QStringLiteral("value %1").arg(i);
      QCOMPARE(d.AppConnection.Scalar(QStringLiteral("SELECT V FROM Q_T WHERE REF = ?"), {i + 1}).toString(), v);
      // A literal written by the program.
      QCOMPARE(d.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM Q_T WHERE V = ") + KorSqlQuoted(v)).toInt(), 1);
      // The search condition finds exactly that row: typed %, _ and \ match themselves.
      const QVariant found = d.AppConnection.Scalar(
          QStringLiteral("SELECT string_agg(REF::text, ',') FROM Q_T WHERE ") +
          SearchLikeCondition(QStringLiteral("V"), QuotedSearchStr(v)));
      QVERIFY2(found.toString() == QString::number(i + 1), qPrintable(tag + QStringLiteral(": ") + found.toString()));
    }
    // The next number of a series whose prefix is hostile.
    d.AppConnection.ExecCount(QStringLiteral("INSERT INTO Q_T VALUES (100, ?), (101, ?), (102, ?)"),
                              {QStringLiteral("A'\\%_0007"), QStringLiteral("A'\\%_0009"), QStringLiteral("A'X%_0099")});
    QCOMPARE(OtomatikNo(d, QStringLiteral("Q_T"), QStringLiteral("V"), QStringLiteral("A'\\%_")).toString(),
             QStringLiteral("A'\\%_0010"));
    QCOMPARE(d.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM Q_T")).toInt(), hostile.size() + 3);
  }

  // Dates travel as the wall clock's text, with the digits Qt writes for them; stored and read
  // back they are the same dates.
  void datesGoAsTheirWallClockText_data()
  {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    const QDate d(2026, 3, 7);
    QTest::newRow("date") << QVariant(d) << "2026-03-07";
    QTest::newRow("early year") << QVariant(QDate(5, 1, 9)) << "0005-01-09";
    QTest::newRow("last year") << QVariant(QDate(9999, 12, 31)) << "9999-12-31";
    QTest::newRow("time") << QVariant(QTime(7, 5, 9, 45)) << "07:05:09.045";
    QTest::newRow("midnight") << QVariant(QTime(0, 0)) << "00:00:00.000";
    QTest::newRow("last millisecond") << QVariant(QTime(23, 59, 59, 999)) << "23:59:59.999";
    QTest::newRow("date and time") << QVariant(QDateTime(d, QTime(13, 4, 0, 7))) << "2026-03-07 13:04:00.007";
    QTest::newRow("start of day") << QVariant(d.startOfDay()) << "2026-03-07 00:00:00.000";
    // An instant kept in UTC goes as the local time it is.
    const QDateTime utc(d, QTime(10, 30), Qt::UTC);
    QTest::newRow("utc") << QVariant(utc) << utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    QTest::newRow("after 9999") << QVariant(QDate(10000, 1, 1)) << QDate(10000, 1, 1).toString(QStringLiteral("yyyy-MM-dd"));
  }
  void datesGoAsTheirWallClockText()
  {
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // The text the server is given.
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT CAST(? AS text)"), {value}).toString(), text);
    if (value.typeId() == QMetaType::QDate && value.toDate().year() > 9999)
      return;
    exec(QStringLiteral("CREATE TEMP TABLE D_T (V %1)").arg(value.typeId() == QMetaType::QDate ? QStringLiteral("date") : value.typeId() == QMetaType::QTime ? QStringLiteral("time(3)")
                                                                                                                                                             : QStringLiteral("timestamp(3)")));
    const auto drop = qScopeGuard([&] { exec(QStringLiteral("DROP TABLE D_T")); });
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO D_T VALUES (?)"), {value});
    const QVariant back = dm.AppConnection.Scalar(QStringLiteral("SELECT V FROM D_T"));
    if (value.typeId() == QMetaType::QDateTime)
      QCOMPARE(back.toDateTime(), value.toDateTime().toLocalTime());
    else if (value.typeId() == QMetaType::QDate)
      QCOMPARE(back.toDate(), value.toDate());
    else
      QCOMPARE(back.toTime(), value.toTime());
  }

  void serverQueries()
  {
    const QDateTime now = dm.ServerNow();
    QVERIFY(now.isValid());
    QCOMPARE(dm.ServerDate(), QDateTime(now.date(), QTime(0, 0)));
    QVERIFY(dm.TableExists(QStringLiteral("tbl_t")));
    QVERIFY(dm.TableExists(QStringLiteral("TBL_T")));
    QVERIFY(!dm.TableExists(QStringLiteral("TBL_YOK")));
    exec(QStringLiteral("CREATE TABLE TBL_SATIR_IZI (REF integer)"));  // an I the Turkish rules would lower to ı
    QVERIFY(dm.TableExists(QStringLiteral("TBL_SATIR_IZI")));
    QVERIFY(dm.DBExists(TTestDatabase::Name()));
    QVERIFY(!dm.DBExists(QStringLiteral("x'; DROP DATABASE postgres; --")));
    QVERIFY(dm.FullTextInstalled());
    const TSQLServerProperties p = dm.GetSQLServerProperties();
    QCOMPARE(p.ProductVersionMajor, 15);
    QCOMPARE(p.AsString.left(12), QStringLiteral("150000000000"));
    QCOMPARE(p.AsString.size(), 12 + 18);
  }

  // Inside a transaction the server's clock still moves: screens stamp rows with it
  // while a long transaction is open.
  void serverClockMovesInATransaction()
  {
    dm.StartTransaction();
    const QDateTime first = dm.ServerNow();
    exec(QStringLiteral("SELECT pg_sleep(0.05)"));
    const QDateTime second = dm.ServerNow();
    const QTime time = dm.ServerTime();
    dm.RollbackTransaction();
    QVERIFY2(first.msecsTo(second) >= 40, qPrintable(first.toString(Qt::ISODateWithMs) + QStringLiteral(" ") +
                                                     second.toString(Qt::ISODateWithMs)));
    QVERIFY(time >= second.time() || second.time() > QTime(23, 59, 59));
    // Local time without a zone, as the server's own clock reads it.
    const QDateTime local = dm.AppConnection.Scalar(QStringLiteral("SELECT LOCALTIMESTAMP(3)")).toDateTime();
    QVERIFY(std::abs(dm.ServerNow().msecsTo(local)) < 5000);
  }

  // The server's time between readings is carried by a clock that counts the workstation's
  // sleep; the wall clock jumping against it (the time set anew) asks the server again.
  void serverClockCarriedAcrossSuspendAndAskedAgainAfterAJump()
  {
    qint64 boot = 1'000'000, wall = 1'700'000'000'000;
    dm.SuspendClockMs = [&] { return boot; };
    dm.WallClockMs = [&] { return wall; };
    const auto restore = qScopeGuard([this] {
      dm.SuspendClockMs = {};
      dm.WallClockMs = {};
    });
    const auto asked = [this] { return trace.filter(QStringLiteral("clock_timestamp")).size(); };
    const QDateTime first = dm.ServerNow();
    QCOMPARE(asked(), 1);
    // Five minutes asleep: the clock that counts the suspend went on with the wall clock.
    boot += 300'000;
    wall += 300'000;
    QCOMPARE(dm.ServerNow(), first.addMSecs(300'000));
    QCOMPARE(asked(), 1);
    // The wall clock set two minutes ahead: asked again, the server's own time comes back.
    wall += 120'000;
    const QDateTime again = dm.ServerNow();
    QCOMPARE(asked(), 2);
    QVERIFY(std::abs(again.msecsTo(first)) < 60'000);
    // A time service's slew of a few milliseconds is no jump.
    boot += 10'000;
    wall += 10'003;
    QCOMPARE(dm.ServerNow(), again.addMSecs(10'000));
    QCOMPARE(asked(), 2);
  }

  void connectString_data()
  {
    QTest::addColumn<bool>("winAuth");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    QTest::newRow("user and password") << false << "srv"
                                       << "gizli"
                                       << "host=srv;dbname=TIBROVA;user=sa;password=gizli;";
    QTest::newRow("windows flag") << true << "srv"
                                  << "gizli"
                                  << "host=srv;dbname=TIBROVA;";
    QTest::newRow("password Windows") << false << "srv"
                                      << "Windows"
                                      << "host=srv;dbname=TIBROVA;";
    QTest::newRow("empty host") << false << ""
                                << "x"
                                << "dbname=TIBROVA;user=sa;password=x;";
    QTest::newRow("semicolon quoted") << false << "srv"
                                      << "a;b"
                                      << "host=srv;dbname=TIBROVA;user=sa;password='a;b';";
    QTest::newRow("quote doubled") << false << "srv"
                                   << "it's"
                                   << "host=srv;dbname=TIBROVA;user=sa;password='it''s';";
    QTest::newRow("inner blank as it is") << false << "srv"
                                          << "a b"
                                          << "host=srv;dbname=TIBROVA;user=sa;password=a b;";
  }
  void connectString()
  {
    QFETCH(bool, winAuth);
    QFETCH(QString, host);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    QCOMPARE(TKorDM::AdoConnectString(winAuth, host, QStringLiteral("TIBROVA"), QStringLiteral("sa"), password), expected);
    const TConnectParams p = TConnectParams::Parse(QStringLiteral("host=db1,5433;dbname=X;"));
    QCOMPARE(p.Host, QStringLiteral("db1"));
    QCOMPARE(p.Port, 5433);
  }

  // Passwords that a plain "key=value;" text would cut or misread.
  static QStringList hostilePasswords()
  {
    return {QStringLiteral("a;b"), QStringLiteral("iki kelime"), QStringLiteral(" önde"), QStringLiteral("sonda "),
            QStringLiteral("it's"), QStringLiteral("ters\\bölü"), QStringLiteral("\"tırnak\""), QStringLiteral("'"),
            QStringLiteral("''"), QStringLiteral(";"), QStringLiteral("x;dbname=postgres"), QStringLiteral("='; DROP ROLE x; --"),
            QStringLiteral("p=q"), QStringLiteral("\\'; \\"), QStringLiteral("ş1fre;'\\ \"")};
  }
  void hostilePasswordsRoundTrip_data()
  {
    QTest::addColumn<QString>("password");
    for (const QString& p : hostilePasswords())
      QTest::newRow(qPrintable(p)) << p;
  }
  void hostilePasswordsRoundTrip()
  {
    QFETCH(QString, password);
    const QString user = QStringLiteral("kul;lanıcı '1'");
    const QString cs = TKorDM::AdoConnectString(false, QStringLiteral("srv"), QStringLiteral("TIBROVA"), user, password);
    const TConnectParams p = TConnectParams::Parse(cs + QStringLiteral("port=5433;"));
    QCOMPARE(p.Password, password);
    QCOMPARE(p.User, user);
    QCOMPARE(p.Host, QStringLiteral("srv"));
    QCOMPARE(p.Database, QStringLiteral("TIBROVA"));
    QCOMPARE(p.Port, 5433);
  }

  // A role whose name and password hold every character that could break a connection
  // text connects for real: to the right database as the right user, and libpq holds the
  // password whole (the test server trusts its socket, so it checks no password itself).
  void hostilePasswordConnects()
  {
    const QString role = QStringLiteral("tibrova pw;'\\%1").arg(QCoreApplication::applicationPid());
    const QString password = QStringLiteral("ş1 fre;'\\\"x;dbname=postgres");
    auto run = [&](const QString& template_) {
      exec(dm.AppConnection.Scalar(template_, {role, password}).toString());
    };
    run(QStringLiteral("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', ?::text, ?::text)"));
    const TConnectParams server = TConnectParams::Parse(TTestDatabase::ConnectString());
    bool ok = false;
    QString who, where, held;
    {
      TKorConnection c(QStringLiteral("hostile"));
      c.SetConnectionString(TKorDM::AdoConnectString(false, server.Host, server.Database, role, password) +
                            KorConnectPair(QStringLiteral("port"), QString::number(server.Port)));
      try {
        c.Open();
        who = c.Scalar(QStringLiteral("SELECT current_user")).toString();
        where = c.Scalar(QStringLiteral("SELECT current_database()")).toString();
        const QVariant h = c.Database().driver()->handle();
        if (PGconn* pg = *static_cast<PGconn* const*>(h.constData()))
          held = QString::fromUtf8(PQpass(pg));
        ok = true;
      } catch (const EDatabaseError& e) {
        who = e.Message();
      }
    }
    run(QStringLiteral("SELECT format('DROP ROLE %I', ?::text, ?::text)"));
    QVERIFY2(ok, qPrintable(who));
    QCOMPARE(who, role);
    QCOMPARE(where, server.Database);
    QCOMPARE(held, password);
  }

  void unreachableServer()
  {
    TKorDM other;
    other.AppConnection.ConnectionTimeout = 2;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, other.Connect(QStringLiteral("host=/nonexistent;dbname=x;")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, other.RunSQL(QStringLiteral("SELECT 1")));
  }

  // A session over the network probes its peer and limits data left unacknowledged, so a
  // dead network ends a statement as a lost session within the stated bound.
  void networkSessionEndsWithinTheBound()
  {
    TPgStandIn network;
    QVERIFY(network.Port() > 0);
    TKorConnection c(QStringLiteral("uzak"));
    c.SetConnectionString(network.Through(TTestDatabase::ConnectString()));
    c.Open();
    const int fd = SessionSocket(c);
    QVERIFY(fd >= 0);
    const auto option = [fd](int level, int name) {
      int v = -1;
      socklen_t n = sizeof v;
      return ::getsockopt(fd, level, name, &v, &n) == 0 ? v : -1;
    };
    QCOMPARE(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    const int idle = option(IPPROTO_TCP, TCP_KEEPIDLE), every = option(IPPROTO_TCP, TCP_KEEPINTVL),
              probes = option(IPPROTO_TCP, TCP_KEEPCNT);
    QVERIFY(idle > 0 && every > 0 && probes > 0);
    // The bound the installation notes state: 30 s.
    QVERIFY(idle + every * probes <= 30);
    QCOMPARE(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 30000);
    QCOMPARE(c.Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
  }
};

QTEST_GUILESS_MAIN(TestKorDM)
#include "test_kordm.moc"
