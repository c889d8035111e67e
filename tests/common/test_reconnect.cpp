// A desk whose server restarts: outside a transaction the statement that meets the loss
// runs again on a new session; inside one the loss is told in Turkish alone (the client
// library's line goes to the log), and nothing of the lost transaction stays.
#include "KorDataM.h"
#include "KorError.h"
#include "OzelSunucu.h"
#include "SessionEnd.h"
#include "SessionEnder.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
// A server of this test's own on a Unix socket in a temporary folder, run as the folder's
// owner (PostgreSQL refuses root).
class TOwnServer {
public:
  bool Start(QString* why)
  {
    if (!m_dir.isValid())
      return *why = QStringLiteral("no temporary folder"), false;
    m_base = m_dir.path();
    if (geteuid() == 0 && !Run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_base}, false))
      return *why = QStringLiteral("cannot give the folder to postgres"), false;
    if (!Run(m_bin + QStringLiteral("/initdb"), {QStringLiteral("-D"), m_base + QStringLiteral("/data"), QStringLiteral("-U"),
                                                 QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"),
                                                 QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync")}))
      return *why = QStringLiteral("initdb failed"), false;
    return Up(why);
  }
  bool Up(QString* why = nullptr)
  {
    const QString opts = QStringLiteral("-c listen_addresses='' -k %1 -p %2 -c fsync=off").arg(m_base).arg(Port);
    const bool ok = Run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), m_base + QStringLiteral("/data"), QStringLiteral("-l"),
                                                            m_base + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-o"),
                                                            opts, QStringLiteral("start")});
    if (!ok && why)
      *why = QStringLiteral("pg_ctl start failed");
    return ok;
  }
  bool Down(const QString& mode)
  {
    return Run(m_bin + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), m_base + QStringLiteral("/data"), QStringLiteral("-m"), mode, QStringLiteral("-w"), QStringLiteral("stop")});
  }
  ~TOwnServer() { Down(QStringLiteral("immediate")); }
  QString ConnectString() const
  {
    return QStringLiteral("host=%1;port=%2;dbname=postgres;user=postgres;").arg(m_base).arg(Port);
  }
  int Port = 55000 + int(getpid() % 400);

private:
  bool Run(const QString& program, const QStringList& args, bool asOwner = true) { return PgKomutu(m_base, program, args, asOwner); }
  QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/tibrova-reconnect-XXXXXX")};
  QString m_base;
  QString m_bin = PgBin();
};
}  // namespace

class TestReconnect : public QObject {
  Q_OBJECT
  TOwnServer server;
  TKorDM dm;
  QStringList logged;  // the client library's lines about lost connections

  int rows() { return dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM T_R")).toInt(); }
  int count(const QString& where)
  {
    return dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM ") + where).toInt();
  }
  int pid() { return dm.AppConnection.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(); }
  // The session's deferred check on T_W waits until the session is ended from outside.
  void waitAtCommit() { dm.RunSQL(QStringLiteral("SET test.bekle = '1'")); }
  void restart()
  {
    QVERIFY(server.Down(QStringLiteral("immediate")));
    QVERIFY(server.Up());
  }

private Q_SLOTS:
  void initTestCase()
  {
    QString why;
    if (!server.Start(&why)) {
      if (qEnvironmentVariableIsSet("CI"))
        QFAIL(qPrintable(why));
      QSKIP(qPrintable(why));
    }
    dm.Connect(server.ConnectString());
    dm.AppConnection.LostLineLog = [this](const QString& line) { logged << line; };
    dm.RunSQL(QStringLiteral("CREATE TABLE T_R (REF integer PRIMARY KEY)"));
    // T_W's deferred check waits where the session asks it to; T_F's refuses every row.
    dm.RunSQL(QStringLiteral(
        "CREATE FUNCTION bekle() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF current_setting('test.bekle', true) = '1' THEN PERFORM pg_sleep(30); END IF; RETURN NULL; END $$"));
    dm.RunSQL(QStringLiteral("CREATE FUNCTION reddet() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                             "RAISE EXCEPTION 'T_F satırı kabul edilmez'; END $$"));
    dm.RunSQL(QStringLiteral("CREATE TABLE T_W (REF integer PRIMARY KEY)"));
    dm.RunSQL(QStringLiteral("CREATE CONSTRAINT TRIGGER t_w_bekle AFTER INSERT ON T_W DEFERRABLE INITIALLY DEFERRED "
                             "FOR EACH ROW EXECUTE FUNCTION bekle()"));
    // A number taken by the database's routine stores by itself (here: a row of T_W).
    dm.RunSQL(QStringLiteral("CREATE FUNCTION tibrova_fis_al(p text) RETURNS varchar LANGUAGE sql AS $$ "
                             "INSERT INTO T_W VALUES (700) RETURNING '00000001'::varchar $$"));
    dm.RunSQL(QStringLiteral("CREATE TABLE T_F (REF integer PRIMARY KEY)"));
    dm.RunSQL(QStringLiteral("CREATE CONSTRAINT TRIGGER t_f_reddet AFTER INSERT ON T_F DEFERRABLE INITIALLY DEFERRED "
                             "FOR EACH ROW EXECUTE FUNCTION reddet()"));
  }

  // Idle while the server restarts, or while its session is ended: the next statement
  // runs on a new session, once, and the user sees nothing of it.
  void idleLossRunsTheStatementAgain_data()
  {
    QTest::addColumn<bool>("restartServer");
    QTest::newRow("server restarted") << true;
    QTest::newRow("session ended") << false;
  }
  void idleLossRunsTheStatementAgain()
  {
    QFETCH(bool, restartServer);
    const int before = rows();
    logged.clear();
    if (restartServer) {
      restart();
    } else {
      // Waited for: the session is gone, its socket shut, before the desk sends.
      EndSessionFrom(dm.LogConnection, pid(), SessionSocket(dm.AppConnection));
      QVERIFY(!QTest::currentTestFailed());
    }
    dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (%1)").arg(100 + before));
    QCOMPARE(rows(), before + 1);
    QCOMPARE(logged.size(), 1);
    QVERIFY(!logged.first().isEmpty());
  }

  void lostTransactionIsSaidAndNothingOfItStays()
  {
    const int before = rows();
    dm.StartTransaction();
    dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (2)"));
    dm.StartTransaction();
    dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (3)"));
    restart();
    logged.clear();
    try {
      dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (4)"));
      QFAIL("a statement on a dead session succeeded");
    } catch (const EDatabaseError& e) {
      QVERIFY2(e.IsConnectionLost(), qPrintable(e.SqlState() + QLatin1Char(' ') + e.Message()));
      QCOMPARE(e.SqlState(), QStringLiteral("08006"));
      QCOMPARE(e.Message(), QStringLiteral("Veritabanı sunucusuyla bağlantı koptu. Açık işlem kaybedildi; bu işlemde yapılan "
                                           "değişiklikler kaydedilmedi. Bağlantı bir sonraki işlemde yeniden kurulacak."));
    }
    QCOMPARE(logged.size(), 1);  // the client library's own line, for the log
    // Both levels are void, still the callers' to count off; until they have, nothing runs
    // outside them.
    QCOMPARE(int(dm.TransactionCount), 2);
    QCOMPARE(dm.LostTransactionLevels(), 2);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (5)")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.CommitTransaction());
    dm.RollbackTransaction();
    dm.RollbackTransaction();
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(dm.LostTransactionLevels(), 0);
    QCOMPARE(rows(), before);  // nothing of the lost transaction
    dm.StartTransaction();
    dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (6)"));
    dm.CommitTransaction();
    QCOMPARE(rows(), before + 1);
  }

  // Inside the program's transaction, while a result is still being read row by row (the
  // server's own status then says "active", not "in a transaction"), the loss is told and
  // the statement is never run outside the transaction; the next levels start afresh.
  void lossWhileAResultIsReadIsToldInsideTheTransaction()
  {
    dm.StartTransaction();
    QSqlQuery open = dm.AppConnection.Exec(QStringLiteral("SELECT generate_series(1, 5)"));
    QVERIFY(open.next());
    EndSessionFrom(dm.LogConnection,
                   dm.LogConnection
                       .Scalar(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE state LIKE 'idle in transaction%' AND "
                                              "pid <> pg_backend_pid()"))
                       .toInt(),
                   SessionSocket(dm.AppConnection));
    QVERIFY(!QTest::currentTestFailed());
    try {
      dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (900)"));
      QFAIL("the statement ran outside its transaction");
    } catch (const EDatabaseError& e) {
      QCOMPARE(e.SqlState(), QStringLiteral("08006"));
    }
    open = QSqlQuery();
    dm.RollbackTransaction();
    QCOMPARE(count(QStringLiteral("T_R WHERE REF = 900")), 0);
    dm.StartTransaction();
    dm.StartTransaction();
    dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (901)"));
    dm.CommitTransaction();
    dm.CommitTransaction();
    QCOMPARE(count(QStringLiteral("T_R WHERE REF = 901")), 1);
  }

  // A row-by-row result meets the end of the session while it is read: the driver stops
  // quietly, and once the result is let go calls the connection closed. The next statement
  // tells the loss (the transaction is gone), and once its level is counted off the desk
  // works again.
  void lossMetWhileReadingRowsIsALossNotAClosedConnection()
  {
    const int session = pid();
    dm.StartTransaction();
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT g FROM generate_series(1, 2000000) g"));
    QVERIFY(q.next());
    // Ended once it waits to send rows the desk has not read (the socket between is full): it
    // then goes at once, without a word. Ended while still making rows, it sends the server's
    // message of the end first, and when the socket fills before that is through it stays until
    // the desk reads on, which the desk here does only once the session has gone.
    QTRY_VERIFY_WITH_TIMEOUT(dm.LogConnection
                                 .Scalar(QStringLiteral("SELECT wait_event = 'ClientWrite' FROM pg_stat_activity WHERE pid = ?"),
                                         {session})
                                 .toBool(),
                             kSessionGoneWait);
    // Gone (its socket may stay open behind the rows not read yet).
    EndSessionFrom(dm.LogConnection, session);
    QVERIFY(!QTest::currentTestFailed());
    while (q.next()) {
    }
    QVERIFY(q.lastError().isValid());
    q = QSqlQuery();  // done with: the driver reads the rest, the closed socket with it
    QVERIFY(!dm.AppConnection.Connected());
    try {
      dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (910)"));
      QFAIL("a statement on an ended session succeeded");
    } catch (const EDatabaseError& e) {
      QCOMPARE(e.SqlState(), QStringLiteral("08006"));
    }
    QCOMPARE(dm.LostTransactionLevels(), 1);
    dm.RollbackTransaction();
    dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (911)"));
    QCOMPARE(count(QStringLiteral("T_R WHERE REF IN (910, 911)")), 1);
  }

  // A statement outside a transaction whose own commit fails has given nothing: its rows
  // (a number it took) are not handed out.
  void implicitCommitFailureRaises()
  {
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             dm.AppConnection.Scalar(QStringLiteral("INSERT INTO T_F VALUES (1) RETURNING REF")));
    QCOMPARE(count(QStringLiteral("T_F")), 0);
  }

  // The session ends after the statement reached the server: a statement that stores
  // something may have been done (here its own commit waits when the session ends), so it is
  // not run again and the user is told to check; a read has nothing to check.
  void lostAnswerOutsideTransactionIsNotRunAgain_data()
  {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("told");
    QTest::newRow("insert") << "INSERT INTO T_W VALUES (700)"
                            << "08007"
                            << "Veritabanı sunucusuyla bağlantı, işlemin sonucu alınamadan koptu. Kayıt ekleme yapılmış "
                               "olabilir; lütfen kontrol edin. Bağlantı bir sonraki işlemde yeniden kurulacak.";
    QTest::newRow("document number") << "SELECT tibrova_fis_al('TAHSILAT')"
                                     << "08007"
                                     << "Veritabanı sunucusuyla bağlantı, işlemin sonucu alınamadan koptu. Yeni numara alma "
                                        "yapılmış olabilir; lütfen kontrol edin. Bağlantı bir sonraki işlemde yeniden kurulacak.";
    QTest::newRow("read") << "SELECT pg_sleep(30)"
                          << "08006"
                          << "Veritabanı sunucusuyla bağlantı koptu. Bağlantı bir sonraki işlemde yeniden kurulacak.";
  }
  void lostAnswerOutsideTransactionIsNotRunAgain()
  {
    QFETCH(QString, statement);
    QFETCH(QString, state);
    QFETCH(QString, told);
    waitAtCommit();
    logged.clear();
    TSessionEnder ender(server.ConnectString(), pid());
    try {
      dm.RunSQL(statement);
      QFAIL("the statement met no loss");
    } catch (const EDatabaseError& e) {
      QVERIFY(ender.Join());
      QCOMPARE(e.SqlState(), state);
      QCOMPARE(KorOutcomeUnknown(e), state == QLatin1String("08007"));
      QCOMPARE(e.Message(), told);
    }
    QCOMPARE(logged.size(), 1);
    // Not run again on the new session (where it would not have waited).
    QCOMPARE(count(QStringLiteral("T_W WHERE REF = 700")), 0);
  }

  // The COMMIT itself reached the server and its answer was lost: "may have been saved".
  void lostCommitIsToldAsUnknown()
  {
    waitAtCommit();
    const quint64 serial = dm.SessionSerial();
    dm.StartTransaction();
    dm.RunSQL(QStringLiteral("INSERT INTO T_W VALUES (701)"));
    TSessionEnder ender(server.ConnectString(), pid());
    try {
      dm.CommitTransaction();
      QFAIL("the commit met no loss");
    } catch (const EDatabaseError& e) {
      QVERIFY(ender.Join());
      QVERIFY(KorOutcomeUnknown(e));
      QCOMPARE(e.Message(), QStringLiteral("Veritabanı sunucusuyla bağlantı, kaydın sonucu alınamadan koptu. Değişiklikler "
                                           "kaydedilmiş olabilir; lütfen kaydı kontrol edin. Bağlantı bir sonraki işlemde "
                                           "yeniden kurulacak."));
    }
    // The failed commit leaves its level, void, for the caller's rollback.
    QCOMPARE(int(dm.TransactionCount), 1);
    QCOMPARE(dm.LostTransactionLevels(), 1);
    dm.RollbackTransaction();
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(dm.LostTransactionLevels(), 0);
    QCOMPARE(count(QStringLiteral("T_W WHERE REF = 701")), 0);  // ended before it was stored
    QCOMPARE(dm.SessionSerial(), serial + 1);
    dm.StartTransaction();
    dm.RunSQL(QStringLiteral("INSERT INTO T_W VALUES (702)"));
    dm.CommitTransaction();
    QCOMPARE(count(QStringLiteral("T_W WHERE REF = 702")), 1);
  }

  // A caller that never counts its lost level off keeps the connection refused only for the
  // rest of its own action: once the program waits for the user again, the next action runs
  // on a new session.
  void voidLevelsEndWhenTheProgramWaitsAgain()
  {
    const int before = rows();
    bool lost = false, refusedInAction = false;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      dm.StartTransaction();
      dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (800)"));
      EndSessionFrom(dm.LogConnection, pid(), SessionSocket(dm.AppConnection));
      try {
        dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (801)"));
      } catch (const EDatabaseError& e) {
        lost = e.IsConnectionLost();
      }
      // A message box shown while unwinding waits in a loop of its own: the action goes on.
      QEventLoop box;
      QTimer::singleShot(30, &box, &QEventLoop::quit);
      box.exec();
      try {
        dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (802)"));
      } catch (const EDatabaseError&) {
        refusedInAction = true;  // still inside the action that held the transaction
      }
      // ... and the action ends without its rollback.
      QTimer::singleShot(30, &loop, &QEventLoop::quit);
    });
    loop.exec();
    QVERIFY(lost);
    QVERIFY(refusedInAction);
    QCOMPARE(dm.LostTransactionLevels(), 0);
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(rows(), before);
    dm.StartTransaction();
    dm.RunSQL(QStringLiteral("INSERT INTO T_R VALUES (803)"));
    dm.CommitTransaction();
    QCOMPARE(rows(), before + 1);
  }

  // Sixteen desks, each with a transaction open, when the server stops at once; they go on
  // trying while it is down and every one saves again as soon as it is back.
  void sixteenDesksGoOnAfterTheServerCameBack()
  {
    constexpr int kDesks = 16;
    dm.RunSQL(QStringLiteral("CREATE TABLE T_D (REF serial PRIMARY KEY, DESK integer, N integer)"));
    std::vector<std::unique_ptr<TKorDM>> desks;
    for (int d = 0; d < kDesks; ++d) {
      desks.push_back(std::make_unique<TKorDM>());
      desks.back()->Connect(server.ConnectString());
    }
    int reported = 0;
    // One save of a desk: two rows at two levels, as a screen and its rule write them.
    auto save = [&](int d, int n) {
      TKorDM& desk = *desks[size_t(d)];
      try {
        desk.StartTransaction();
        desk.RunSQL(QStringLiteral("INSERT INTO T_D (DESK, N) VALUES (%1, %2)").arg(d).arg(n));
        desk.StartTransaction();
        desk.RunSQL(QStringLiteral("INSERT INTO T_D (DESK, N) VALUES (%1, %2)").arg(d).arg(-n));
        desk.CommitTransaction();
        desk.CommitTransaction();
        ++reported;
        return QString();
      } catch (const EDatabaseError& e) {
        while (desk.TransactionCount > 0)
          desk.RollbackTransaction();
        return e.Message();
      }
    };
    for (int d = 0; d < kDesks; ++d)
      QCOMPARE(save(d, 1), QString());
    // Mid-run: every desk holds a transaction, half of them two levels deep.
    for (int d = 0; d < kDesks; ++d) {
      desks[size_t(d)]->StartTransaction();
      desks[size_t(d)]->RunSQL(QStringLiteral("INSERT INTO T_D (DESK, N) VALUES (%1, 2)").arg(d));
      if (d % 2)
        desks[size_t(d)]->StartTransaction();
    }
    QVERIFY(server.Down(QStringLiteral("immediate")));
    for (int d = 0; d < kDesks; ++d) {
      TKorDM& desk = *desks[size_t(d)];
      QVERIFY_THROWS_EXCEPTION(EDatabaseError, desk.RunSQL(QStringLiteral("INSERT INTO T_D (DESK, N) VALUES (%1, 3)").arg(d)));
      while (desk.TransactionCount > 0)
        desk.RollbackTransaction();
    }
    for (int d = 0; d < kDesks; ++d) {
      const QString why = save(d, 4);
      QVERIFY2(why.startsWith(QStringLiteral("Veritabanı sunucusuna yeniden bağlanılamadı.")), qPrintable(why));
    }
    QVERIFY(server.Up());
    for (int round = 5; round < 8; ++round)
      for (int d = 0; d < kDesks; ++d)
        QCOMPARE(save(d, round), QString());
    for (int d = 0; d < kDesks; ++d) {
      QCOMPARE(desks[size_t(d)]->LostTransactionLevels(), 0);
      QCOMPARE(int(desks[size_t(d)]->TransactionCount), 0);
    }
    // Every save a desk was told of is there, and nothing of the lost ones.
    QCOMPARE(count(QStringLiteral("T_D")), 2 * reported);
    QCOMPARE(reported, 4 * kDesks);
    QCOMPARE(count(QStringLiteral("T_D WHERE abs(N) IN (2, 3, 4)")), 0);
  }

  void logConnectionReconnectsToo()
  {
    restart();
    QCOMPARE(dm.LogConnection.Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    QVERIFY(!dm.LogConnection.Lost());
  }

  void serverStillDownFailsClearlyAndLaterRecovers()
  {
    const int before = rows();
    QVERIFY(server.Down(QStringLiteral("immediate")));
    logged.clear();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, rows());
    try {
      rows();
      QFAIL("no server, yet a result");
    } catch (const EDatabaseError& e) {
      // Turkish alone: the client library's line, with the server's address, is logged.
      QCOMPARE(e.Message(), QStringLiteral("Veritabanı sunucusuna yeniden bağlanılamadı. Sunucu çalışmıyor ya da ağ "
                                           "bağlantısı kesik olabilir; biraz sonra yeniden deneyin."));
      QVERIFY(!logged.isEmpty());
    }
    QVERIFY(server.Up());
    QCOMPARE(rows(), before);
  }
};

QTEST_GUILESS_MAIN(TestReconnect)
#include "test_reconnect.moc"
