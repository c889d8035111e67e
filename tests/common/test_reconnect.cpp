// A desk whose server restarts: outside a transaction the statement that meets the loss
// runs again on a new session; inside one the loss is told in Turkish alone (the client
// library's line goes to the log), and nothing of the lost transaction stays.
#include "KorDataM.h"
#include "KorError.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {
QString PgBin()
{
  QProcess p;
  p.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
  if (p.waitForFinished(5000) && p.exitCode() == 0)
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  return QStringLiteral("/usr/lib/postgresql/15/bin");
}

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
  bool Run(const QString& program, QStringList args, bool asOwner = true)
  {
    QProcess p;
    p.setWorkingDirectory(m_base);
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
      const QVariant pid = dm.AppConnection.Scalar(QStringLiteral("SELECT pg_backend_pid()"));
      // Waited for: the session is gone, its notice in the desk's socket, before the desk sends.
      QVERIFY(dm.LogConnection.Scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid}).toBool());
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
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, rows());
    try {
      rows();
      QFAIL("no server, yet a result");
    } catch (const EDatabaseError& e) {
      QVERIFY2(e.Message().startsWith(QStringLiteral("Veritabanı sunucusuna yeniden bağlanılamadı.")), qPrintable(e.Message()));
    }
    QVERIFY(server.Up());
    QCOMPARE(rows(), before);
  }
};

QTEST_GUILESS_MAIN(TestReconnect)
#include "test_reconnect.moc"
