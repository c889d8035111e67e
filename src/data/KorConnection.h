#pragma once
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class EDatabaseError;
struct pg_result;

// What the program needs to know of one column of a stored table.
struct TColumnInfo {
  QString Name;      // as the server spells it (lower case)
  QString DataType;  // information_schema data_type
  int Size = 0;      // character maximum length, 0 when none
  bool Nullable = true;
  bool Identity = false;
  bool HasDefault = false;
};

struct TTableInfo {
  QString Name;
  QList<TColumnInfo> Columns;
  // Each column's place under its lower-case name: every written row looks up each of its
  // fields, and a table of a hundred columns searched one by one cost more than the write.
  QHash<QString, int> Places;
  int IndexOf(const QString& column) const;  // case-insensitive, -1 when absent
  bool Exists() const { return !Columns.isEmpty(); }
};

// The "key=value;" text of the program's connection strings. A value that would not read
// back as itself (one holding ";" or a quote, or with blanks at its ends) is written in
// single quotes, a quote inside doubled; reading takes single- or double-quoted values
// alike and trims the others. Any password thus travels whole.
QString KorConnectPair(const QString& key, const QString& value);         // "key=value;"
QList<std::pair<QString, QString>> KorConnectPairs(const QString& text);  // keys in lower case, in order

// The servers a connection may reach, as an administrator writes them: "server",
// "server:5433", the older "server,5433", or several of these separated by commas
// ("primary,standby", "a:5432,b:5433"): a primary and its standby. A socket folder
// ("/run/postgresql") stands as it is. Port 0: the connection's common port.
struct TServerAddress {
  QString Host;
  int Port = 0;
};
QList<TServerAddress> KorServerList(const QString& text);

// Settings of one PostgreSQL connection, read from the program's connection string.
struct TConnectParams {
  QString Host;   // a host name or the folder of a Unix socket, or libpq's list "a,b"; empty: libpq's default
  int Port = 0;   // 0: libpq's default; the port of every host when Ports is empty
  QString Ports;  // libpq's list, a port for each host ("5432,5433"), when the hosts' ports differ
  // libpq's target_session_attrs. With several hosts named and none given, "read-write":
  // a desk never settles on a standby, which takes no writes.
  QString TargetSessionAttrs;
  QString Database;
  QString User;
  QString Password;
  static TConnectParams Parse(const QString& connectString);
  QString PortText() const;  // libpq's port value: Ports, or Port, or empty
};

// One QtSql connection to PostgreSQL. Every statement of the program passes through
// Exec so that values travel as bound parameters, errors leave as EDatabaseError and a
// test can record what was sent.
class TKorConnection {
public:
  explicit TKorConnection(const QString& purpose);
  ~TKorConnection();
  TKorConnection(const TKorConnection&) = delete;
  TKorConnection& operator=(const TKorConnection&) = delete;

  QString ConnectionString() const { return m_connectString; }
  void SetConnectionString(const QString& s);
  int ConnectionTimeout = 15;  // seconds
  int CommandTimeout = 0;      // seconds, 0: none
  // Seconds a statement waits for a row or table another session holds; then it is refused
  // (SQLSTATE 55P03) rather than waiting on a forgotten transaction for ever.
  int LockTimeout = 15;

  void Open();
  void Close();
  bool Connected() const;
  QSqlDatabase Database() const;

  // Runs one statement. Parameters bind by position (?) when given as a list and by
  // name (:NAME) when given as a map. A statement without parameters is sent as it is.
  QSqlQuery Exec(const QString& sql, const QVariantList& params = {});
  QSqlQuery Exec(const QString& sql, const QVariantMap& params);
  int ExecCount(const QString& sql, const QVariantList& params = {});  // rows affected
  // A statement the program runs very often, planned once per connection, at its first
  // execution and for every value alike: `sql` names its parameters $1, $2, … and is
  // prepared under `name` on first use.
  QSqlQuery ExecPrepared(const QString& name, const QString& sql, const QVariantList& params);
  // The same for a statement whose values are named (:NAME, as Exec binds them), prepared
  // under a name made from its text: a search sent again and again with other values is
  // planned by the server once per session rather than on every search.
  QSqlQuery ExecPrepared(const QString& sql, const QVariantMap& params);
  QVariant Scalar(const QString& sql, const QVariantList& params = {});  // first column of the first row
  // A statement whose rows are handed over as they arrive instead of after the whole answer
  // is in: the reader works on the first rows while the server still sends the others, and
  // no whole answer is held beside what the reader keeps. Columns comes first with a result
  // that describes them (the first row's, or the end of a statement without rows); then Rows
  // with each result of rows (one row each, as they come), valid until it returns. Of a
  // text of several statements the first one's rows are the answer, as the driver gives
  // them. Errors leave as Exec raises them, one the server sends after some rows too; what
  // a reader raises stops the statement and leaves here.
  struct TRowReader {
    std::function<void(const pg_result* columns)> Columns;
    std::function<void(const pg_result* rows)> Rows;
  };
  void Stream(const QString& sql, const QVariantMap& params, const TRowReader& reader);

  // True when the server aborted the open transaction after a failed statement:
  // a COMMIT now would roll everything back silently.
  bool InFailedTransaction() const;
  // True when the session holds a transaction open on the server (begun by a statement
  // typed there, say), also one a failed statement aborted.
  bool ServerTransactionOpen() const;

  // The catalogue of one table (cached); an unknown table gives an empty info.
  const TTableInfo& TableInfo(const QString& table);
  void ForgetTableInfo(const QString& table = {});
  bool IsPrimaryKeyConstraint(const QString& constraintName);

  // The key source of a table: the sequence "<table>_ref_seq" that KorSyncKeySequences
  // keeps ahead of every stored key. Empty when the table has none (work tables, tables
  // made outside the schema): their keys stay the largest stored one plus one.
  QString KeySequence(const QString& table);

  // True after the server went away; the next statement outside a transaction opens the
  // connection again with the same settings before it runs.
  bool Lost() const { return m_lost; }
  // Grows by one each time a new server session opens on this connection: what a session
  // keeps (its temporary tables, prepared statements) belongs to one serial.
  quint64 SessionSerial() const { return m_sessionSerial; }
  // Asked before reconnecting: false while the program still unwinds a transaction that
  // the lost session held, so its remaining statements cannot run outside it.
  std::function<bool()> ReconnectAllowed;
  // True while the program holds a transaction open on this connection. The server's own
  // status alone cannot tell: it is unknown on a broken session and "active" while a
  // result is still being read.
  std::function<bool()> HoldsTransaction;
  // Told when the server went away; inTransaction says whether a transaction was open.
  std::function<void(bool inTransaction)> OnConnectionLost;
  // The client library's own line about a lost connection, for the operational log: the
  // user is told in Turkish alone.
  std::function<void(const QString& line)> LostLineLog;
  // Told as soon as a session is opened, before the statement that asked for it runs: a
  // session that replaces a lost one starts without the old one's temporary tables.
  std::function<void()> OnNewSession;

  // The session must be one that takes writes (a login, before anything is stored): on a
  // server that takes none (a standby, a server read-only by default) the connection goes to
  // one that does, and with none reachable raises the Turkish "Sunucu yalnızca okumaya
  // açık …" (KorSaltOkunurSunucuMetni).
  void YazilabilirOturum();

  // The last error this connection raised, if any.
  const EDatabaseError* LastError() const { return m_lastError.get(); }

  // The SCRAM-SHA-256 verifier of a password for a role, made here on the workstation with
  // the session's own library, so that a password change never sends the password itself.
  // Raises EKorError when the connection is not open.
  QString PasswordVerifier(const QString& role, const QString& password);
  // After the role's password changed on the server: a later reconnect uses the new one.
  // The open session stays as it is.
  void SetPasswordForReconnect(const QString& password);

  // Every statement text sent on this connection goes to the recorder when one is set.
  std::function<void(const QString&)> StatementRecorder;

private:
  [[noreturn]] void Raise(const QSqlError& err, const QString& sql, bool wasInTransaction);
  enum class TLoss {
    NotDone,
    Unknown
  };
  [[noreturn]] void RaiseLost(const QString& sql, bool wasInTransaction, const QString& serverText,
                              TLoss outcome = TLoss::NotDone);
  bool SessionBroken() const;
  bool InTransaction() const;
  // The server ended the session before this statement was sent: its notice is read and
  // the socket closed. What was not sent cannot have run.
  bool EndedBeforeSending();
  void MarkLost();
  bool LostWith(const QSqlError& err) const;        // the error says the session is gone
  bool StandbyRefused(const QSqlError& err) const;  // 25006 from a server that takes no writes
  void Reconnect(const QString& sql);
  QSqlQuery Run(const QString& recorded, const QString& sent);
  // What every statement meets before it is sent (the recorder, an empty text, a lost or
  // ended session); true when it goes inside a transaction.
  bool BeforeSending(const QString& recorded, const QString& sent);
  // A statement that failed: raised as the error says, except that a standby's refusal
  // runs it once more on a server that takes writes (`again`: no error when that one did).
  void Failed(const QSqlError& err, const QString& recorded, const QString& sent, bool inTransaction,
              const std::function<std::optional<QSqlError>()>& again);
  std::optional<QSqlError> StreamOnce(const QString& sent, const TRowReader& reader);
  // `numbered`: the named markers become $1, $2, … (one per name) and their values are
  // listed there in that order, for a statement the server prepares.
  QString Bind(const QString& sql, const QVariantList* positional, const QVariantMap* named,
               QVariantList* numbered = nullptr) const;
  static QVariant ToServer(const QVariant& v);

  QString m_name;
  QString m_connectString;
  std::unique_ptr<EDatabaseError> m_lastError;
  QHash<QString, TTableInfo> m_tables;
  QHash<QString, bool> m_pkNames;
  QHash<QString, QString> m_keySequences;  // table -> its key sequence (only found ones)
  QSet<QString> m_prepared;                // statements prepared on this session
  bool m_lost = false;
  // The session met a server that takes no writes (a standby): the next one must take them.
  bool m_writesWanted = false;
  bool ReadOnlyServer() const;  // the session's server is a standby or read-only by default
  quint64 m_sessionSerial = 0;
};

// What the user is told when the only server a connection reaches takes no writes.
QString KorSaltOkunurSunucuMetni();

// The outcome of a statement whose answer the lost connection never brought (SQLSTATE
// 08007, "transaction resolution unknown"): it may have been done on the server.
bool KorOutcomeUnknown(const EDatabaseError& e);
// What a statement does, in the user's words, for a message about it ("kayıt ekleme").
QString KorStatementAction(const QString& sql);
// The opening of what a save tells after its commit's answer was lost, naming the action
// ("Kaydet"), before it says what it found on the new session.
QString KorLostCommitText(const QString& action);

// The driver's own result of a query positioned on a row, and that row's number in it, for
// reading the server's text of each value without the driver's conversions; null when the
// driver is not PostgreSQL's. Valid until the query moves.
const pg_result* KorPgResult(const QSqlQuery& q, int& row);
// The driver's whole result of a query read with every row at once (not forward only),
// whatever row it is on; null otherwise. Valid until the query finishes.
const pg_result* KorPgWholeResult(const QSqlQuery& q);
// A result column's name and the type the driver gives its values, as the driver's record
// says them. Read from the driver's result where it holds one: the record asks the server
// for the name of every table a connection's result first comes from, a round trip that
// only the record's table names need.
struct TResultColumn {
  QString Name;
  QMetaType::Type Type = QMetaType::QString;
};
QList<TResultColumn> KorResultColumns(const QSqlQuery& q);
// The type the driver gives the values of a server type (by its number): a text for every
// type it has no reading of its own for.
QMetaType::Type KorDriverType(unsigned type);
QList<TResultColumn> KorResultColumns(const pg_result* result);
// The place of a plain column name among them, without case as the record finds it; -1 when
// there is none. For a value read by name: the driver's read by name goes through its record.
int KorColumnIndex(const QList<TResultColumn>& columns, QAnyStringView name);

// True when the text holds no statement: only blanks, ";" and comments ("--" lines and
// "/* */" blocks). The server answers such a text with no result and no state at all.
bool KorSqlEmpty(const QString& sql);
// What the user is told for such a text instead of sending it.
QString KorSqlEmptyText();

// A text as an SQL literal that means the same under every server setting: always the
// E'…' form, with quotes and backslashes doubled.
QString KorSqlQuoted(const QString& text);

// Gives every keyed table of the schema its key sequence "<table>_ref_seq", brings each up
// to the table's largest key and installs the trigger that moves it past keys written
// explicitly. Safe to run at any time and from several workstations at once. With
// onlyIncomplete only the tables lacking their sequence, key default or trigger are touched
// (a connection's start): a table that has its trigger keeps its source ahead by itself.
void KorSyncKeySequences(TKorConnection& cnn, bool onlyIncomplete = false);

// The table name to use in SQL. A name beginning with "#" is a work table of the screens,
// a temporary table private to the session: "#YETKI123" is tmp_yetki123. Every "#" name
// reaches SQL through here.
QString KorSqlTableName(const QString& tableName);
