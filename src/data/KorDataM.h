#pragma once
#include "KorConnection.h"
#include "KorDataSet.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

struct TSQLServerProperties {
  QString MachineName = QStringLiteral("UNKNOWN");
  QString InstanceName = QStringLiteral("UNKNOWN");
  QString ProductVersion = QStringLiteral("UNKNOWN");
  int ProductVersionMajor = 9;
  QString ProductLevel = QStringLiteral("UNKNOWN");
  QString Edition = QStringLiteral("UNKNOWN");
  int CPUCount = 0;
  int HyperthreadRatio = 0;
  int PhyCPUCount = 0;
  int PhyMemMB = 0;
  QString AsString;
};
extern TSQLServerProperties SQLServerProperties;

// The framework's data-access module: the two connections and the routines through
// which every screen reaches the shared database.
class TKorDM : public QObject {
  Q_OBJECT
public:
  explicit TKorDM(QObject* parent = nullptr);
  ~TKorDM() override;

  TKorConnection AppConnection{QStringLiteral("app")};
  TKorConnection LogConnection{QStringLiteral("log")};  // writes outside the application's transaction

  // The levels the callers hold open, each to be closed by their commit or rollback; after
  // a lost session they are void (LostTransactionLevels) until counted off.
  quint8 TransactionCount = 0;
  QString KeyFieldName;

  // The connection string in the form this program's connections read:
  // "host=…;port=…;dbname=…;user=…;password=…;", each value quoted where it needs to be
  // (KorConnectPair). Windows authentication, or the password
  // "WINDOWS" in any case, means the server's own authentication: no user and no password.
  static QString AdoConnectString(bool WinAuth, const QString& HostName, const QString& DbName,
                                  const QString& UserName, const QString& Password);
  void Connect(const QString& connectString);  // both connections
  void Disconnect();

  int GetREF(const QString& TableName);
  int GetREF(const QString& TableName, const QString& FieldName);
  int GetREF(const QString& TableName, const QString& FieldName, const QString& Kosullar);
  int GetREF(const TKorQuery& Dataset);
  int GetREF(const TKorQuery& Dataset, const QString& FieldName);
  int GetREF(const TKorQuery& Dataset, const QString& FieldName, const QString& Kosullar);
  int GetRefMem(const QString& TableName);
  // The key of a new row taken again just before its post: one drawn earlier from the table's
  // key sequence is kept (a sequence hands each value out once, so none is used up), a
  // largest-plus-one key or none at all is taken anew.
  int GetREFAgain(const QString& TableName, const QVariant& Taken, const QString& FieldName = QStringLiteral("REF"));
  // True when a new row of the dataset may leave its key empty: the table's key column takes
  // the next value of its key source in the insert itself, which gives it back.
  bool KeyFromInsert(TKorDataSet& DataSet, const QString& TableName);
  // The key rule on any connection: the table's key sequence for its key column, the
  // largest stored value plus one for another column, under a condition or without a sequence.
  static int NextKey(TKorConnection& Cnn, const QString& TableName, const QString& FieldName,
                     const QString& Kosullar, const QString& KeyField = QStringLiteral("REF"));
  // Brings every table's key sequence up to its largest key (creation, upgrade); at a
  // connection's start only the tables that lack a piece (KorSyncKeySequences).
  void SyncKeySequences(bool onlyIncomplete = false);

  void StartTransaction();
  void CommitTransaction();
  void RollbackTransaction();

  void SafePost(const TKorQuery& OrjTable, TKorDataSet& ADataSet);
  // True while a safe post's own level is the innermost one: a rule running inside it
  // needs no level of its own, the safe post undoes the whole save when anything fails.
  bool InSaveLevel() const { return m_saveLevel > 0 && m_saveLevel == TransactionCount; }
  bool DuplicateKeyError();
  int SafePostAttempts = 10;

  int RunSQL(const QString& Q);

  // The server's current local time as SQL. LOCALTIMESTAMP and now() give the start of the
  // open transaction and stand still while it lasts; this one moves on.
  static constexpr const char* ServerNowSql = "CAST(clock_timestamp() AS timestamp(3))";
  QDateTime ServerNow();
  // A server time read along with other work (clock_timestamp() of a statement that runs
  // anyway): the next ServerNow() carries it forward instead of asking again.
  void NoteServerNow(const QDateTime& now);
  int ServerClockRefreshMs = 600000;  // the server's clock is asked again after this long
  // The clocks, in milliseconds, that carry the server's time forward between readings: one
  // that goes on while the workstation sleeps (CLOCK_BOOTTIME), and the workstation's wall
  // clock, which moving more or less than the first (set by hand or by a time service) sends
  // the next reading to the server. Tests put in their own.
  std::function<qint64()> SuspendClockMs;
  std::function<qint64()> WallClockMs;
  int ServerClockJumpMs = 1000;  // a drift larger than any time service's slew
  QDateTime ServerDate();
  QTime ServerTime();
  TSQLServerProperties GetSQLServerProperties();
  bool DBExists(const QString& DBName);
  bool TableExists(const QString& ATableName);
  bool FullTextInstalled();
  void OpenDataSet(TKorDataSet& DataSet);

  // Levels of a transaction the server lost with its connection, still to be unwound by
  // the callers' rollbacks; nothing runs on the connection until they are, or until the
  // program waits for the user again (the action that held them is over then).
  int LostTransactionLevels() const { return m_lostLevels; }
  // Grows by one each time the application connection opens a new server session.
  quint64 SessionSerial() const { return AppConnection.SessionSerial(); }

  virtual void SilmeLogKaydet(TKorQuery* Table, TKorDataSet* DataSet) {}

  // Tests and tools see every statement of the application connection.
  void SetStatementRecorder(std::function<void(const QString&)> r) { AppConnection.StatementRecorder = std::move(r); }

  // ---- Template queries, generic record operations and temporary work tables ----------
  // (KorRecords.cpp, KorTempTables.cpp). Conditions and orders are SQL fragments composed
  // by the program from column names and keys; values always travel as bound parameters.
  // The writing operations each run at their own nested transaction level.

  // Hedef borrows Orijinal's connection and its five rule events (AfterInsert, BeforePost,
  // BeforeDelete, AfterPost, AfterDelete); its SQL is set only when it has none.
  void QueryEsitle(const TKorQuery& Orijinal, TKorQuery& Hedef, QString& TableName);
  void QueryEsitle(const TKorQuery& Orijinal, TKorQuery& Hedef);
  // QueryEsitle for a query that writes: also its connection (the application's when the
  // template has none), key column and table; gives back the table's name.
  QString BorrowForWriting(const TKorQuery& Orijinal, TKorQuery& Hedef);
  // An open query on the template's table carrying its rules; the caller owns it.
  std::unique_ptr<TKorQuery> CreateQuery(const TKorTable& Orijinal, const QString& Kosullar, const QString& Siralama);
  int KayitEkle(const TKorTable& Dataset, const QStringList& SahaListesi, const QVariantList& DegerListesi);
  int KayitEkle2(const TKorTable& Dataset, const QStringList& SahaListesi, const QVariantList& DegerListesi);
  int KayitGuncelle(const TKorTable& Dataset, const QString& Kosullar, const QStringList& SahaListesi,
                    const QVariantList& DegerListesi);
  int KayitGuncelle2(const TKorTable& Dataset, const QString& Kosullar, const QStringList& SahaListesi,
                     const QVariantList& DegerListesi);
  // The same with values for the condition's "?" markers, bound after the new values.
  int KayitGuncelle2(const TKorTable& Dataset, const QString& Kosullar, const QVariantList& KosulDegerleri,
                     const QStringList& SahaListesi, const QVariantList& DegerListesi);
  int KayitSil(const TKorTable& Dataset, const QString& Kosullar);
  int KayitSil2(const TKorTable& Dataset, const QString& Kosullar);
  static void KayitKopyala(TKorDataSet& SourceDataset, TKorDataSet& TargetDataset,
                           const QStringList& FieldsExcluded = {});
  static void DuplicateRecord(TKorDataSet& ADataSet);
  int RecordCountBySql(const QString& TableName, const QString& Condition);
  int RecordCountBySql(const TKorTable& Dataset, const QString& Condition);
  QVariant GetFieldValue(const QString& Sql);
  static QVariant GetFieldValue(TKorConnection& Cnn, const QString& Sql);

  // Work tables. A name beginning with "#" is a session-private temporary table; SqlTableName
  // is the one place that turns such a name into the table the server knows, and every
  // statement naming a work table goes through it (other names come back unchanged).
  static QString SqlTableName(const QString& TableName);
  // Creates the table from the dataset's field list; an empty name draws "#TMP" + six digits.
  // A TKorTable is pointed at the created table and at AppConnection. Returns the SQL name.
  QString CreateTable(TKorDataSet& DataSet, const QString& TableName);
  bool DeleteTable(const QString& TabloAdi);
  bool EmptyTable(TKorQuery& Tablo);
  // A "#" table dies with its session. Each one CreateTable made is made again, empty, as soon
  // as a new session replaces a lost one, before the statement that opened it runs; a table
  // whose rows a dataset shows in full (an edit screen's lines) gets them back from it.
  void KeepWorkTableRows(const QString& TableName, const TKorDataSet* Rows);
  // The table is not made again (dropped, or its holder is gone with the session).
  void ForgetWorkTable(const QString& TableName);
  // ---- end of template queries, record operations and work tables ---------------------

private:
  void VoidLevels();
  void EndVoidLevels();
  void CountOffVoidLevel();
  struct TWorkTable {
    QString Name;  // as the server knows it
    QString Create;
    QStringList Columns;
    const TKorDataSet* Rows = nullptr;
  };
  void RestoreWorkTables();
  QList<TWorkTable> m_workTables;
  int m_lostLevels = 0;
  int m_lostLoopLevel = 0;
  QMetaObject::Connection m_voidWatch;
  int m_saveLevel = 0;
  QDateTime m_serverClock;     // the server's time when last read
  qint64 m_suspendAtRead = 0;  // SuspendClockMs then
  qint64 m_wallAtRead = 0;     // WallClockMs then
};

// One level of the application connection's nested transaction, held by a scope: begun when
// made (BEGIN, or a savepoint inside a caller's level), kept by Commit(), rolled back when the
// scope is left without it (an exception, an early return). A failed commit raises and leaves
// the level open, so that the scope's end rolls it back. The rollback at the end never raises:
// the failure that left the scope is the one to show, and a level lost with the server is
// counted off all the same. Rollback() undoes the level at once, for a caller that tells the
// user or reads rows again only after the undo. Once the level has ended, Rollback() does
// nothing and Commit() raises: a second commit by hand would have closed the caller's level.
// A level taken only on some paths is held as a std::optional of it.
class TKorTransaction {
public:
  explicit TKorTransaction(TKorDM& Dm);
  ~TKorTransaction() { Rollback(); }
  TKorTransaction(const TKorTransaction&) = delete;
  TKorTransaction& operator=(const TKorTransaction&) = delete;

  void Commit();
  void Rollback() noexcept;
  bool Open() const { return m_open; }

private:
  TKorDM& m_dm;
  bool m_open = false;
};
