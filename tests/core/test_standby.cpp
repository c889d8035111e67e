// A centre with a primary server and a synchronous standby, both named in the desks'
// connection: the desks take document numbers and save, the primary stops, the standby is
// promoted, and every desk goes on on it. No number is handed out twice, every save told
// saved is there, and every message the desks meet is Turkish.
#include "DBScript.h"
#include "DM.h"
#include "KorConnection.h"
#include "KorError.h"
#include "OzelSunucu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
// Two servers of the test's own on Unix sockets in one temporary folder, run as the
// folder's owner (PostgreSQL refuses root): a primary that waits for its standby at every
// commit, and the standby made from it by pg_basebackup.
class TServerPair {
public:
  int PrimaryPort = 56000 + int(getpid() % 400) * 2;
  int StandbyPort = PrimaryPort + 1;
  QString Base() const { return m_base; }

  bool Start(QString* why)
  {
    if (!m_dir.isValid())
      return *why = QStringLiteral("no temporary folder"), false;
    m_base = m_dir.path();
    if (geteuid() == 0 && !Run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_base}, false))
      return *why = QStringLiteral("cannot give the folder to postgres"), false;
    if (!Run(m_bin + QStringLiteral("/initdb"), {QStringLiteral("-D"), Data(true), QStringLiteral("-U"), QStringLiteral("postgres"),
                                                 QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                                 QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                                                 QStringLiteral("--no-sync")}))
      return *why = QStringLiteral("initdb failed"), false;
    if (!Up(true, QStringLiteral("-c wal_level=replica -c max_wal_senders=4 -c synchronous_commit=on")))
      return *why = QStringLiteral("the primary did not start"), false;
    return true;
  }
  bool MakeStandby(QString* why)
  {
    if (!Run(m_bin + QStringLiteral("/pg_basebackup"),
             {QStringLiteral("-h"), m_base, QStringLiteral("-p"), QString::number(PrimaryPort), QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("-D"), Data(false), QStringLiteral("-R"), QStringLiteral("-X"),
              QStringLiteral("stream"), QStringLiteral("--no-sync"), QStringLiteral("-c"), QStringLiteral("fast")}))
      return *why = QStringLiteral("pg_basebackup failed"), false;
    if (!Up(false, QStringLiteral("-c hot_standby=on")))
      return *why = QStringLiteral("the standby did not start"), false;
    return true;
  }
  bool StopPrimary() { return Run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), Data(true), QStringLiteral("-m"),
                                                                      QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")}); }
  bool Promote() { return Run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), Data(false), QStringLiteral("-w"), QStringLiteral("promote")}); }
  ~TServerPair()
  {
    for (bool primary : {true, false})
      if (!m_base.isEmpty())
        Run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), Data(primary), QStringLiteral("-m"), QStringLiteral("immediate"),
                                                QStringLiteral("-w"), QStringLiteral("stop")});
  }
  QString ConnectString(const QString& database, int port) const
  {
    return QStringLiteral("host=%1;port=%2;dbname=%3;user=postgres;").arg(m_base).arg(port).arg(database);
  }

private:
  QString Data(bool primary) const { return m_base + (primary ? QStringLiteral("/ana") : QStringLiteral("/yedek")); }
  bool Up(bool primary, const QString& extra)
  {
    const QString opts = QStringLiteral("-c listen_addresses='' -k %1 -p %2 -c fsync=off %3")
                             .arg(m_base)
                             .arg(primary ? PrimaryPort : StandbyPort)
                             .arg(extra);
    return Run(m_bin + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), Data(primary), QStringLiteral("-l"), Data(primary) + QStringLiteral(".log"),
                QStringLiteral("-w"), QStringLiteral("-o"), opts, QStringLiteral("start")});
  }
  bool Run(const QString& program, const QStringList& args, bool asOwner = true) { return PgKomutu(m_base, program, args, asOwner); }
  QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/tibrova-standby-XXXXXX")};
  QString m_base;
  QString m_bin = PgBin();
};

const QString kDatabase = QStringLiteral("tibrova_yedekli");
}  // namespace

class TestStandby : public QObject {
  Q_OBJECT
  TServerPair servers;
  std::vector<std::unique_ptr<TDM>> desks;
  QStringList toldSaved;  // the numbers of saves each desk was told were stored
  QStringList told;       // everything the desks were told of a failure

  // Both servers in the connection, as a centre writes them; the standby first for some
  // desks, which must still land on the server that takes writes.
  QString DeskConnection(bool standbyFirst) const
  {
    const int first = standbyFirst ? servers.StandbyPort : servers.PrimaryPort;
    const int second = standbyFirst ? servers.PrimaryPort : servers.StandbyPort;
    return QStringLiteral("host=%1:%2,%1:%3;dbname=%4;user=postgres;").arg(servers.Base()).arg(first).arg(second).arg(kDatabase);
  }

  // One save as the cash desk makes it: a receipt number and its row in one transaction.
  bool Save(TDM& dm, int desk)
  {
    try {
      dm.StartTransaction();
    } catch (const EDatabaseError& e) {
      told << e.UserMessage();
      return false;
    }
    QString number;
    try {
      number = dm.GetFIS(fisturuTAHSILAT, 0, true);
      dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO T_BELGE (NUMARA, MASA) VALUES (?, ?)"), {number, desk});
      dm.CommitTransaction();
    } catch (const EDatabaseError& e) {
      told << e.UserMessage();
      try {
        dm.RollbackTransaction();
      } catch (const EKorError& r) {
        told << r.Message();
      }
      return false;
    }
    toldSaved << number;
    return true;
  }
  void SaveOnEveryDesk(int rounds)
  {
    for (int r = 0; r < rounds; ++r)
      for (size_t d = 0; d < desks.size(); ++d)
        QVERIFY2(Save(*desks[d], int(d)), qPrintable(told.join(QLatin1Char('\n'))));
  }

private Q_SLOTS:
  void initTestCase()
  {
    QElapsedTimer t;
    t.start();
    QString why;
    if (!servers.Start(&why)) {
      if (qEnvironmentVariableIsSet("CI"))
        QFAIL(qPrintable(why));
      QSKIP(qPrintable(why));
    }
    {
      TKorConnection admin(QStringLiteral("yedekli_admin"));
      admin.SetConnectionString(servers.ConnectString(QStringLiteral("postgres"), servers.PrimaryPort));
      admin.Open();
      admin.ExecCount(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'tr-TR' "
                                     "LOCALE 'C.UTF-8' ENCODING 'UTF8'")
                          .arg(kDatabase));
    }
    {
      TKorConnection cnn(QStringLiteral("yedekli_script"));
      cnn.SetConnectionString(servers.ConnectString(kDatabase, servers.PrimaryPort));
      cnn.Open();
      RunDBScript(cnn);
      cnn.ExecCount(QStringLiteral("CREATE TABLE T_BELGE (NUMARA varchar(20), MASA integer)"));
    }
    QVERIFY2(servers.MakeStandby(&why), qPrintable(why));
    {
      // Synchronous from now on: a commit is answered once the standby has it. Set on the
      // primary alone, so the promoted standby does not wait for a standby of its own.
      TKorConnection admin(QStringLiteral("yedekli_sync"));
      admin.SetConnectionString(servers.ConnectString(QStringLiteral("postgres"), servers.PrimaryPort));
      admin.Open();
      admin.ExecCount(QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '*'"));
      admin.Scalar(QStringLiteral("SELECT pg_reload_conf()"));
    }
    for (int d = 0; d < 4; ++d) {
      desks.push_back(std::make_unique<TDM>());
      desks.back()->Connect(DeskConnection(d % 2 == 1));
    }
    // Every desk is on the primary, whichever server its connection names first.
    for (auto& dm : desks)
      QCOMPARE(dm->AppConnection.Scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toBool(), false);
    // The standby is the primary's synchronous one.
    QTRY_COMPARE(desks[0]->AppConnection.Scalar(QStringLiteral("SELECT string_agg(sync_state, ',') FROM pg_stat_replication")).toString(),
                 QStringLiteral("sync"));
    qInfo("two servers ready in %lld ms", qint64(t.elapsed()));
  }

  // A desk whose connection lets it settle on the standby (any server will do) meets its
  // refusal to write: inside a transaction it is told as a lost session in Turkish; a
  // statement alone is refused by nothing and runs once on the server that takes writes.
  void aSessionOnTheStandbyGoesToThePrimary()
  {
    TDM dm;
    dm.Connect(QStringLiteral("host=%1:%2,%1:%3;dbname=%4;user=postgres;target_session_attrs=any;")
                   .arg(servers.Base())
                   .arg(servers.StandbyPort)
                   .arg(servers.PrimaryPort)
                   .arg(kDatabase));
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toBool(), true);
    told.clear();
    QVERIFY(!Save(dm, 90));
    QCOMPARE(told, QStringList{QStringLiteral("Veritabanı sunucusuyla bağlantı koptu. Açık işlem kaybedildi; bu işlemde yapılan "
                                              "değişiklikler kaydedilmedi. Bağlantı bir sonraki işlemde yeniden kurulacak.")});
    QCOMPARE(int(dm.TransactionCount), 0);
    QVERIFY2(Save(dm, 90), qPrintable(told.join(QLatin1Char('\n'))));
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toBool(), false);
    // Alone, outside a transaction: on the standby again, then run once where writes go.
    dm.Connect(dm.AppConnection.ConnectionString());
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toBool(), true);
    QCOMPARE(dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO T_BELGE (NUMARA, MASA) VALUES ('tek', 91)")), 1);
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM T_BELGE WHERE MASA = 91")).toInt(), 1);
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toBool(), false);
    QCOMPARE(told.size(), 1);  // the one lost transaction above, nothing more
    // The typed conditions' own read-only transaction refusing a write stays a refusal, not a loss.
    dm.AppConnection.ExecCount(QStringLiteral("BEGIN READ ONLY"));
    try {
      dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO T_BELGE (NUMARA, MASA) VALUES ('salt', 92)"));
      QFAIL("a read-only transaction wrote");
    } catch (const EDatabaseError& e) {
      QCOMPARE(e.SqlState(), QStringLiteral("25006"));
      QVERIFY(!dm.AppConnection.Lost());
    }
    dm.AppConnection.ExecCount(QStringLiteral("ROLLBACK"));
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM T_BELGE WHERE MASA = 92")).toInt(), 0);
  }

  // A connection that reaches the standby alone: asked for a server that takes writes it is
  // told "Sunucu yalnızca okumaya açık …", at its opening, at the login's check and at a
  // save; the client library's English reaches nobody.
  void onlyAStandbyReachedSaysSo()
  {
    const QString metin = KorSaltOkunurSunucuMetni();
    QVERIFY(metin.startsWith(QStringLiteral("Sunucu yalnızca okumaya açık")));
    {
      TKorConnection c(QStringLiteral("yalniz_yedek_yazilir"));
      c.SetConnectionString(servers.ConnectString(kDatabase, servers.StandbyPort) + QStringLiteral("target_session_attrs=read-write;"));
      try {
        c.Open();
        QFAIL("a session opened on the standby for writes");
      } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), metin);
      }
    }
    // Named alone, any server will do: the session opens, and the login asks for writes.
    TDM dm;
    dm.Connect(servers.ConnectString(kDatabase, servers.StandbyPort));
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toBool(), true);
    try {
      dm.AppConnection.YazilabilirOturum();
      QFAIL("the standby passed for a server that takes writes");
    } catch (const EDatabaseError& e) {
      QCOMPARE(e.UserMessage(), metin);
    }
    // A save after it is told the same.
    told.clear();
    QVERIFY(!Save(dm, 93));
    QCOMPARE(told, QStringList{metin});
    // The server that takes writes: nothing to do.
    TDM yazilir;
    yazilir.Connect(servers.ConnectString(kDatabase, servers.PrimaryPort));
    yazilir.AppConnection.YazilabilirOturum();
    QCOMPARE(yazilir.AppConnection.ExecCount(QStringLiteral("INSERT INTO T_BELGE (NUMARA, MASA) VALUES ('yazılır', 93)")), 1);
  }

  void desksFollowThePromotedStandby()
  {
    told.clear();
    SaveOnEveryDesk(3);
    QVERIFY(servers.StopPrimary());
    // Until the standby takes writes, every desk is told in Turkish that it cannot save.
    for (size_t d = 0; d < desks.size(); ++d)
      QVERIFY(!Save(*desks[d], int(d)));
    QVERIFY(!told.isEmpty());
    QVERIFY(servers.Promote());
    const qsizetype before = told.size();
    SaveOnEveryDesk(3);
    QCOMPARE(told.size(), before);  // every desk goes on, nothing more to tell
    for (auto& dm : desks)
      QCOMPARE(dm->AppConnection.Scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toBool(), false);
    // Every message Turkish: the lost session, the failed reconnect and, with the standby
    // alone answering before its promotion, the server open only to reading; nothing of the
    // client library's English.
    for (const QString& m : std::as_const(told))
      QVERIFY2((m.startsWith(QStringLiteral("Veritabanı sunucus")) || m == KorSaltOkunurSunucuMetni()) &&
                   !m.contains(QStringLiteral("server")) && !m.contains(QStringLiteral("connection")),
               qPrintable(m));
    // Every number once, and every save told saved is on the promoted server.
    QSqlQuery q = desks[0]->AppConnection.Exec(QStringLiteral("SELECT NUMARA FROM T_BELGE WHERE MASA <= 90"));
    QStringList stored;
    while (q.next())
      stored << q.value(0).toString();
    q.finish();
    QCOMPARE(QSet<QString>(stored.begin(), stored.end()).size(), stored.size());
    for (const QString& n : std::as_const(toldSaved))
      QVERIFY2(stored.contains(n), qPrintable(n));
    QCOMPARE(stored.size(), toldSaved.size());
  }
};

QTEST_MAIN(TestStandby)
#include "test_standby.moc"
