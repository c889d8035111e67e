#include "KorDataM.h"
#include "KorError.h"

#include <QAbstractEventDispatcher>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <ctime>

TSQLServerProperties SQLServerProperties;

TKorDM::TKorDM(QObject* parent) : QObject(parent), KeyFieldName(QStringLiteral("REF"))
{
  // A transaction lost with the server is over: every level open at that moment is void.
  // The callers still count them off with their rollbacks; until they have, nothing runs
  // on the connection, so that their remaining statements cannot run outside it.
  AppConnection.OnConnectionLost = [this](bool) {
    if (TransactionCount > 0)
      VoidLevels();
  };
  AppConnection.ReconnectAllowed = [this] { return m_lostLevels == 0; };
  AppConnection.HoldsTransaction = [this] { return TransactionCount > 0; };
  AppConnection.OnNewSession = [this] { RestoreWorkTables(); };
}

void TKorDM::VoidLevels()
{
  m_lostLevels = TransactionCount;
  // A caller that never counts its level off must not keep the connection refused: once
  // the program waits for the user again at the loop where the loss happened (or an outer
  // one), the action that held the levels is over and the next one starts on a new session.
  // A message box shown while unwinding runs a loop of its own and does not end it.
  m_lostLoopLevel = QThread::currentThread()->loopLevel();
  if (auto* d = QAbstractEventDispatcher::instance(); d && !m_voidWatch)
    m_voidWatch = connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      if (QThread::currentThread()->loopLevel() <= m_lostLoopLevel)
        EndVoidLevels();
    });
}

void TKorDM::EndVoidLevels()
{
  if (m_lostLevels > 0) {
    TransactionCount = quint8(TransactionCount - std::min<int>(TransactionCount, m_lostLevels));
    m_lostLevels = 0;
  }
  if (m_voidWatch) {
    disconnect(m_voidWatch);
    m_voidWatch = {};
  }
}

void TKorDM::CountOffVoidLevel()
{
  --m_lostLevels;
  if (TransactionCount > 0)
    --TransactionCount;
  if (m_lostLevels == 0)
    EndVoidLevels();
}

TKorDM::~TKorDM()
{
  Disconnect();
}

QString TKorDM::AdoConnectString(bool WinAuth, const QString& HostName, const QString& DbName,
                                 const QString& UserName, const QString& Password)
{
  const bool serverAuth = WinAuth || Password.toUpper() == QLatin1String("WINDOWS");
  QString s;
  if (!HostName.isEmpty())
    s += KorConnectPair(QStringLiteral("host"), HostName);
  s += KorConnectPair(QStringLiteral("dbname"), DbName);
  if (!serverAuth) {
    if (!UserName.isEmpty())
      s += KorConnectPair(QStringLiteral("user"), UserName);
    if (!Password.isEmpty())
      s += KorConnectPair(QStringLiteral("password"), Password);
  }
  return s;
}

void TKorDM::Connect(const QString& connectString)
{
  AppConnection.SetConnectionString(connectString);
  LogConnection.SetConnectionString(connectString);
  AppConnection.Open();
  LogConnection.Open();
  TransactionCount = 0;
  EndVoidLevels();
  m_serverClock = QDateTime();
  SyncKeySequences(true);
}

void TKorDM::SyncKeySequences(bool onlyIncomplete)
{
  try {
    KorSyncKeySequences(AppConnection, onlyIncomplete);
  } catch (const EDatabaseError&) {
    // A user without the right to create them still works: keys then come from the tables.
  }
}

void TKorDM::Disconnect()
{
  LogConnection.Close();
  AppConnection.Close();
  TransactionCount = 0;
  EndVoidLevels();
}

int TKorDM::GetREF(const QString& TableName) { return GetREF(TableName, KeyFieldName, QString()); }
int TKorDM::GetREF(const QString& TableName, const QString& FieldName) { return GetREF(TableName, FieldName, QString()); }

int TKorDM::GetREF(const QString& TableName, const QString& FieldName, const QString& Kosullar)
{
  return NextKey(AppConnection, TableName, FieldName, Kosullar, KeyFieldName);
}

int TKorDM::NextKey(TKorConnection& Cnn, const QString& TableName, const QString& FieldName, const QString& Kosullar,
                    const QString& KeyField)
{
  // A table's own key comes from its sequence: no two workstations get the same one, and
  // nothing is held until the transaction ends.
  if (Kosullar.trimmed().isEmpty() && FieldName.compare(KeyField, Qt::CaseInsensitive) == 0) {
    const QString seq = Cnn.KeySequence(TableName);
    if (!seq.isEmpty())
      return Cnn.Scalar(QStringLiteral("SELECT nextval(?::regclass)"), {seq}).toInt();
  }
  QString sql = QStringLiteral("SELECT MAX(%1) AS %1 FROM %2").arg(FieldName, KorSqlTableName(TableName));
  if (!Kosullar.isEmpty())
    sql += QStringLiteral("\nWHERE ") + Kosullar;
  const QVariant v = Cnn.Scalar(sql);
  return (v.isNull() ? 0 : v.toInt()) + 1;
}

int TKorDM::GetREF(const TKorQuery& Dataset) { return GetREF(Dataset.TableName(), KeyFieldName, QString()); }
int TKorDM::GetREF(const TKorQuery& Dataset, const QString& FieldName) { return GetREF(Dataset.TableName(), FieldName, QString()); }
int TKorDM::GetREF(const TKorQuery& Dataset, const QString& FieldName, const QString& Kosullar)
{
  return GetREF(Dataset.TableName(), FieldName, Kosullar);
}

bool TKorDM::KeyFromInsert(TKorDataSet& DataSet, const QString& TableName)
{
  if (DataSet.State() != TDataSetState::dsInsert)
    return false;
  const int k = DataSet.FindField(KeyFieldName);
  if (k < 0 || DataSet.FieldDef(k).ReadOnly || !DataSet.FieldDef(k).InTable || !DataSet.FieldDef(k).HasDefault)
    return false;
  // The default of a key column is its key source's (KorSyncKeySequences); a table without
  // one keeps the client's key.
  return !AppConnection.KeySequence(TableName).isEmpty();
}

int TKorDM::GetREFAgain(const QString& TableName, const QVariant& Taken, const QString& FieldName)
{
  bool number = false;
  const int key = Taken.isNull() ? 0 : Taken.toInt(&number);
  if (number && key > 0 && FieldName.compare(KeyFieldName, Qt::CaseInsensitive) == 0 &&
      !AppConnection.KeySequence(TableName).isEmpty())
    return key;
  return GetREF(TableName, FieldName);
}

int TKorDM::GetRefMem(const QString& TableName)
{
  const QVariant v = AppConnection.Scalar(
      QStringLiteral("SELECT %1 FROM %2 WHERE %1 < 0 ORDER BY %1 LIMIT 1").arg(KeyFieldName, KorSqlTableName(TableName)));
  return v.isNull() ? -1 : v.toInt() - 1;
}

namespace {
[[noreturn]] void RaiseLostTransaction(const QString& statement)
{
  throw EDatabaseError(QStringLiteral("Veritabanı sunucusuyla bağlantı koptu; açık işlem kaybedildi ve kaydedilmedi."),
                       QStringLiteral("08006"), statement);
}
}  // namespace

void TKorDM::StartTransaction()
{
  if (m_lostLevels > 0)
    RaiseLostTransaction(QStringLiteral("BEGIN"));  // inside a transaction that is gone
  // Counted once the server has it: a BEGIN is sent while no transaction is open, and a
  // level lost while starting is not the caller's to count off.
  if (TransactionCount == 0)
    AppConnection.ExecCount(QStringLiteral("BEGIN"));
  else
    AppConnection.ExecCount(QStringLiteral("SAVEPOINT TRANS%1").arg(TransactionCount + 1));
  ++TransactionCount;
}

void TKorDM::CommitTransaction()
{
  if (m_lostLevels > 0)
    RaiseLostTransaction(QStringLiteral("COMMIT WORK"));  // the caller's rollback counts the level off
  // A failed commit leaves its level for the caller's rollback.
  if (TransactionCount == 1) {
    // After a failed statement the server has aborted the transaction and would turn
    // COMMIT into a silent rollback: say so instead, and leave the depth for the caller's rollback.
    if (AppConnection.InFailedTransaction())
      throw EDatabaseError(QStringLiteral("İşlem sırasında bir veritabanı hatası oluştu; yapılan değişiklikler kaydedilmedi."),
                           QStringLiteral("25P02"), QStringLiteral("COMMIT WORK"));
    AppConnection.ExecCount(QStringLiteral("COMMIT WORK"));
  } else if (TransactionCount > 1) {
    // The level's work joins the outer transaction and becomes durable only with the
    // outermost commit. A savepoint left standing would keep its server resources and
    // nest every later level inside it: a batch of 20,000 saves in one transaction held
    // some 200 MB on the server.
    AppConnection.ExecCount(QStringLiteral("RELEASE SAVEPOINT TRANS%1").arg(TransactionCount));
  }
  if (TransactionCount > 0)
    --TransactionCount;
}

void TKorDM::RollbackTransaction()
{
  if (m_lostLevels > 0) {
    CountOffVoidLevel();  // the server undid it already, with the lost session
    return;
  }
  if (TransactionCount == 0)
    throw EDatabaseError(QStringLiteral("Açık bir işlem (transaction) yokken geri alma istendi."), QStringLiteral("25P01"),
                         QStringLiteral("ROLLBACK TO SAVEPOINT TRANS0"));
  try {
    if (TransactionCount == 1) {
      AppConnection.ExecCount(QStringLiteral("ROLLBACK WORK"));
    } else {
      // Undone, and released: a savepoint left standing keeps its server resources until
      // the outermost end, so a long batch of refused saves would grow the server process.
      AppConnection.ExecCount(QStringLiteral("ROLLBACK TO SAVEPOINT TRANS%1").arg(TransactionCount));
      AppConnection.ExecCount(QStringLiteral("RELEASE SAVEPOINT TRANS%1").arg(TransactionCount));
    }
  } catch (const EDatabaseError&) {
    if (m_lostLevels == 0)
      throw;
    CountOffVoidLevel();  // lost with the session: undone all the same
    return;
  }
  --TransactionCount;
}

TKorTransaction::TKorTransaction(TKorDM& Dm) : m_dm(Dm)
{
  m_dm.StartTransaction();
  m_open = true;
}

void TKorTransaction::Commit()
{
  if (!m_open)
    throw EKorError(QStringLiteral("Bu işlem (transaction) zaten kapatılmış; ikinci kez kaydedilemez."));
  m_dm.CommitTransaction();
  m_open = false;
}

void TKorTransaction::Rollback() noexcept
{
  if (!m_open)
    return;
  m_open = false;
  try {
    m_dm.RollbackTransaction();
  } catch (...) {
    // the failure that ended the level is the one the caller reports
  }
}

bool TKorDM::DuplicateKeyError()
{
  const EDatabaseError* e = AppConnection.LastError();
  return e && e->IsUniqueViolation() && AppConnection.IsPrimaryKeyConstraint(e->ConstraintName());
}

void TKorDM::SafePost(const TKorQuery& OrjTable, TKorDataSet& ADataSet)
{
  for (int attempt = 1;; ++attempt) {
    TKorTransaction islem(*this);
    const int outerSave = m_saveLevel;
    m_saveLevel = TransactionCount;
    const auto restore = qScopeGuard([&] { m_saveLevel = outerSave; });
    try {
      TKorField keyField = ADataSet.FieldByName(KeyFieldName);
      if (!keyField.ReadOnly()) {
        // A key the caller drew for the row is its own on the first attempt; after a
        // duplicate a fresh one, taken by the insert itself where the table allows it.
        if (attempt == 1 && !keyField.IsNull())
          keyField.SetValue(GetREFAgain(OrjTable.TableName(), keyField.Value()));
        else if (KeyFromInsert(ADataSet, OrjTable.TableName()))
          keyField.Clear();
        else
          keyField.SetValue(GetREF(OrjTable));
      }
      ADataSet.Post();
      m_saveLevel = outerSave;
      islem.Commit();
      return;
    } catch (const EDatabaseError&) {
      m_saveLevel = outerSave;
      islem.Rollback();
      if (!DuplicateKeyError() || attempt >= SafePostAttempts)
        throw;
    }
  }
}

int TKorDM::RunSQL(const QString& Q)
{
  return AppConnection.ExecCount(Q);
}

namespace {
qint64 BootClockMs()
{
  timespec t{};
  clock_gettime(CLOCK_BOOTTIME, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 WallMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A clock a test put in place, else the workstation's own.
qint64 ClockMs(const std::function<qint64()>& injected, qint64 (*own)()) { return injected ? injected() : own(); }
}  // namespace

QDateTime TKorDM::ServerNow()
{
  // The server's clock carried forward by the workstation's: every save asks for the time,
  // and a round trip for it each time would cost more than the save's own work. The clock
  // that carries it counts a suspend, so a desk woken after a night does not stamp last
  // night's time; a wall clock that jumps against it (the time set anew, maybe on the
  // server too) asks the server again at once.
  if (m_serverClock.isValid()) {
    const qint64 passed = ClockMs(SuspendClockMs, BootClockMs) - m_suspendAtRead;
    const qint64 wallPassed = ClockMs(WallClockMs, WallMs) - m_wallAtRead;
    if (passed >= 0 && passed < ServerClockRefreshMs && std::abs(wallPassed - passed) <= ServerClockJumpMs)
      return m_serverClock.addMSecs(passed);
  }
  const QDateTime now =
      AppConnection.Scalar(QStringLiteral("SELECT %1 AS CurrentDateTime").arg(QLatin1String(ServerNowSql))).toDateTime();
  NoteServerNow(now);
  return now;
}

void TKorDM::NoteServerNow(const QDateTime& now)
{
  if (!now.isValid())
    return;
  m_serverClock = now;
  m_suspendAtRead = ClockMs(SuspendClockMs, BootClockMs);
  m_wallAtRead = ClockMs(WallClockMs, WallMs);
}

QDateTime TKorDM::ServerDate()
{
  return QDateTime(ServerNow().date(), QTime(0, 0));
}

QTime TKorDM::ServerTime()
{
  return ServerNow().time();
}

TSQLServerProperties TKorDM::GetSQLServerProperties()
{
  TSQLServerProperties p;
  QSqlQuery q = AppConnection.Exec(QStringLiteral(
      "SELECT COALESCE(host(inet_server_addr()), ''), current_setting('cluster_name'), "
      "current_setting('server_version'), current_setting('server_version_num'), version()"));
  if (q.next()) {
    const QString host = q.value(0).toString();
    // Over the Unix socket the server is this machine.
    p.MachineName = host.isEmpty() ? QSysInfo::machineHostName() : host;
    if (!q.value(1).toString().isEmpty())
      p.InstanceName = q.value(1).toString();
    const QString ver = q.value(2).toString();
    p.ProductVersion = ver.section(QLatin1Char(' '), 0, 0);
    const QString level = ver.section(QLatin1Char(' '), 1);
    if (!level.isEmpty())
      p.ProductLevel = level;
    p.Edition = q.value(4).toString();
    bool ok = false;
    const int major = p.ProductVersion.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    p.ProductVersionMajor = ok ? major : 9;
  }
  q.finish();
  const QString machine = (p.MachineName + QString(20, QLatin1Char('X'))).left(18);
  p.AsString = QStringLiteral("%1%2%3%4").arg(p.ProductVersionMajor, 2, 10, QLatin1Char('0')).arg(p.CPUCount, 2, 10, QLatin1Char('0')).arg(p.HyperthreadRatio, 2, 10, QLatin1Char('0')).arg(p.PhyMemMB, 6, 10, QLatin1Char('0')) + machine;
  return p;
}

bool TKorDM::DBExists(const QString& DBName)
{
  return AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {DBName}).toInt() > 0;
}

bool TKorDM::TableExists(const QString& ATableName)
{
  return AppConnection.Scalar(QStringLiteral(
                                  "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  // Folded as the server folds names, not by the database's Turkish rules (SATIR is no "satır").
                                  "WHERE c.relkind IN ('r', 'p') AND lower(c.relname) = lower(CAST(? AS text) COLLATE \"C\") "
                                  "AND (n.nspname = ANY (current_schemas(false)) OR n.oid = pg_my_temp_schema())"),
                              {KorSqlTableName(ATableName)})
             .toInt() > 0;
}

bool TKorDM::FullTextInstalled()
{
  // Text search is part of every PostgreSQL server; it is there when its configurations are.
  return AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM pg_ts_config")).toInt() > 0;
}

void TKorDM::OpenDataSet(TKorDataSet& DataSet)
{
  DataSet.Open();
}
