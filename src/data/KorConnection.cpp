#include "KorConnection.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorText.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <algorithm>
#include <QLocale>
#include <QMap>
#include <cmath>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <libpq-fe.h>
#include <poll.h>

namespace {
QAtomicInt g_connectionSerial;

// The libpq object inside a driver handle, when the handle holds one of that kind (the
// type is named by its typedef or by its struct, depending on how the driver was built).
template <class T>
T* libpqObject(const QVariant& v, const char* typedefName, const char* structName)
{
  if (!v.isValid() || (qstrcmp(v.typeName(), typedefName) != 0 && qstrcmp(v.typeName(), structName) != 0))
    return nullptr;
  return *static_cast<T* const*>(v.constData());
}

PGconn* pgHandle(const QSqlDatabase& db)
{
  if (!db.isValid() || !db.driver())
    return nullptr;
  return libpqObject<PGconn>(db.driver()->handle(), "PGconn*", "pg_conn*");
}

// The client library's line for the operational log: whatever the log meets, the work it
// describes goes on.
void ToLog(const std::function<void(const QString&)>& log, const QString& line)
{
  if (!log || line.isEmpty())
    return;
  try {
    log(line);
  } catch (...) {
  }
}
}  // namespace

const pg_result* KorPgResult(const QSqlQuery& q, int& row)
{
  const QSqlResult* r = q.result();
  if (!r || !q.isActive() || !q.isValid())
    return nullptr;
  const PGresult* res = libpqObject<PGresult>(r->handle(), "PGresult*", "pg_result*");
  // Reading forward only, the driver holds the current row alone.
  row = q.isForwardOnly() ? 0 : q.at();
  if (!res || row < 0 || row >= PQntuples(res))
    return nullptr;
  return res;
}

const pg_result* KorPgWholeResult(const QSqlQuery& q)
{
  const QSqlResult* r = q.result();
  if (!r || !q.isActive() || q.isForwardOnly())
    return nullptr;
  return libpqObject<PGresult>(r->handle(), "PGresult*", "pg_result*");
}

QMetaType::Type KorDriverType(unsigned type)
{
  // The driver's own table; the rest are texts.
  switch (type) {
  case 16: return QMetaType::Bool;
  case 20: return QMetaType::LongLong;
  case 21:
  case 23:
  case 24:
  case 28:
  case 29: return QMetaType::Int;  // int2, int4, regproc, xid, cid
  case 700:
  case 701:
  case 1700: return QMetaType::Double;
  case 702:
  case 703:
  case 1082: return QMetaType::QDate;  // abstime, reltime, date
  case 1083:
  case 1266: return QMetaType::QTime;
  case 1114:
  case 1184: return QMetaType::QDateTime;
  case 17: return QMetaType::QByteArray;
  default: return QMetaType::QString;
  }
}

QList<TResultColumn> KorResultColumns(const QSqlQuery& q)
{
  QList<TResultColumn> r;
  const QSqlResult* res = q.result();
  const PGresult* pg = res ? libpqObject<PGresult>(res->handle(), "PGresult*", "pg_result*") : nullptr;
  if (!pg) {
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
      r.append({rec.fieldName(i), QMetaType::Type(rec.field(i).metaType().id())});
    return r;
  }
  return KorResultColumns(pg);
}

QList<TResultColumn> KorResultColumns(const pg_result* pg)
{
  QList<TResultColumn> r;
  const int n = PQnfields(pg);
  r.reserve(n);
  for (int i = 0; i < n; ++i)
    r.append({QString::fromUtf8(PQfname(pg, i)), KorDriverType(PQftype(pg, i))});
  return r;
}

int KorColumnIndex(const QList<TResultColumn>& columns, QAnyStringView name)
{
  for (int i = 0; i < int(columns.size()); ++i)
    if (QAnyStringView::compare(columns[i].Name, name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QList<TColumnSource> KorColumnSources(const QSqlQuery& q)
{
  QList<TColumnSource> r;
  const QSqlResult* res = q.result();
  const QVariant v = res ? res->handle() : QVariant();
  if (!v.isValid() || (qstrcmp(v.typeName(), "PGresult*") != 0 && qstrcmp(v.typeName(), "pg_result*") != 0))
    return r;
  return KorColumnSources(*static_cast<PGresult* const*>(v.constData()));
}

QList<TColumnSource> KorColumnSources(const pg_result* pg)
{
  QList<TColumnSource> r;
  if (!pg)
    return r;
  for (int i = 0, n = PQnfields(pg); i < n; ++i)
    r.append({quint32(PQftable(pg, i)), PQftablecol(pg, i)});
  return r;
}

int TTableInfo::IndexOf(const QString& column) const
{
  if (!Places.isEmpty()) {
    const auto it = Places.constFind(column);
    return it != Places.constEnd() ? it.value() : Places.value(column.toLower(), -1);
  }
  for (int i = 0; i < Columns.size(); ++i)
    if (Columns[i].Name.compare(column, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString KorConnectPair(const QString& key, const QString& value)
{
  const bool quote = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('\'')) ||
                     value.contains(QLatin1Char('"')) || value != value.trimmed();
  if (!quote)
    return key + QLatin1Char('=') + value + QLatin1Char(';');
  QString v = value;
  v.replace(QLatin1Char('\''), QStringLiteral("''"));
  return key + QStringLiteral("='") + v + QStringLiteral("';");
}

QList<std::pair<QString, QString>> KorConnectPairs(const QString& text)
{
  QList<std::pair<QString, QString>> pairs;
  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    const int eq = int(text.indexOf(QLatin1Char('='), i));
    if (eq < 0)
      break;
    const QString key = text.mid(i, eq - i).trimmed().toLower();
    int j = eq + 1;
    while (j < n && text[j] == QLatin1Char(' '))
      ++j;
    QString value;
    if (j < n && (text[j] == QLatin1Char('"') || text[j] == QLatin1Char('\''))) {
      const QChar quote = text[j++];
      while (j < n) {
        if (text[j] == quote) {
          if (j + 1 < n && text[j + 1] == quote) {
            value += quote;
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += text[j++];
      }
      const int semi = int(text.indexOf(QLatin1Char(';'), j));
      i = semi < 0 ? n : semi + 1;
    } else {
      const int semi = int(text.indexOf(QLatin1Char(';'), j));
      value = text.mid(j, (semi < 0 ? n : semi) - j).trimmed();
      i = semi < 0 ? n : semi + 1;
    }
    if (!key.isEmpty() && !key.contains(QLatin1Char(';')))
      pairs.append({key, value});
  }
  return pairs;
}

QList<TServerAddress> KorServerList(const QString& text)
{
  QList<TServerAddress> list;
  for (const QString& piece : text.split(QLatin1Char(','))) {
    const QString t = piece.trimmed();
    if (t.isEmpty())
      continue;
    bool digits = false;
    const int port = t.toInt(&digits);
    // The older "server,port": a number after a host without a port is that host's port.
    if (digits && !list.isEmpty() && list.last().Port == 0) {
      list.last().Port = port;
      continue;
    }
    TServerAddress a{t, 0};
    if (t.startsWith(QLatin1Char('/'))) {
      // A socket folder with its port written after it ("/run/postgresql:5433").
      const qsizetype at = t.lastIndexOf(QLatin1Char(':'));
      bool ok = false;
      const int p = at > 0 ? t.mid(at + 1).toInt(&ok) : 0;
      if (ok) {
        a.Port = p;
        a.Host = t.left(at);
      }
    } else {
      // "[::1]:5433" for an address with colons of its own; otherwise one colon at most.
      const qsizetype close = t.startsWith(QLatin1Char('[')) ? t.indexOf(QLatin1Char(']')) : -1;
      const qsizetype at = close > 0 ? (t.mid(close + 1).startsWith(QLatin1Char(':')) ? close + 1 : -1)
                                     : (t.count(QLatin1Char(':')) == 1 ? t.indexOf(QLatin1Char(':')) : -1);
      bool ok = false;
      const int p = at > 0 ? t.mid(at + 1).toInt(&ok) : 0;
      if (ok) {
        a.Port = p;
        a.Host = t.left(at);
      }
      if (close > 0)
        a.Host = a.Host.mid(1, close - 1);
    }
    list.append(a);
  }
  return list;
}

TConnectParams TConnectParams::Parse(const QString& connectString)
{
  TConnectParams p;
  QString hosts;
  QString ports;
  for (const auto& [key, value] : KorConnectPairs(connectString)) {
    if (key == QLatin1String("host"))
      hosts = value;
    else if (key == QLatin1String("port"))
      ports = value;
    else if (key == QLatin1String("target_session_attrs"))
      p.TargetSessionAttrs = value.trimmed();
    else if (key == QLatin1String("dbname") || key == QLatin1String("database"))
      p.Database = value;
    else if (key == QLatin1String("user"))
      p.User = value;
    else if (key == QLatin1String("password"))
      p.Password = value;
  }
  const QList<TServerAddress> servers = KorServerList(hosts);
  QList<int> given;  // the port value: one for every host, or one each
  for (const QString& v : ports.split(QLatin1Char(','), Qt::SkipEmptyParts))
    given << v.trimmed().toInt();
  QStringList names;
  QList<int> each;
  for (qsizetype i = 0; i < servers.size(); ++i) {
    names << servers[i].Host;
    int port = servers[i].Port;
    if (port == 0 && given.size() == servers.size())
      port = given[i];
    else if (port == 0 && given.size() == 1)
      port = given[0];
    each << port;
  }
  p.Host = names.join(QLatin1Char(','));
  if (servers.isEmpty()) {
    p.Port = given.size() == 1 ? given[0] : 0;
  } else if (std::all_of(each.begin(), each.end(), [&](int v) { return v == each[0]; })) {
    p.Port = each[0];
  } else {
    QStringList texts;
    for (const int v : each)
      texts << (v > 0 ? QString::number(v) : QString());  // an empty place: libpq's default port
    p.Ports = texts.join(QLatin1Char(','));
  }
  if (p.TargetSessionAttrs.isEmpty() && servers.size() > 1)
    p.TargetSessionAttrs = QStringLiteral("read-write");
  return p;
}

QString TConnectParams::PortText() const
{
  if (!Ports.isEmpty())
    return Ports;
  return Port > 0 ? QString::number(Port) : QString();
}

TKorConnection::TKorConnection(const QString& purpose)
    : m_name(QStringLiteral("tibrova_%1_%2").arg(purpose).arg(g_connectionSerial.fetchAndAddRelaxed(1)))
{
}

TKorConnection::~TKorConnection()
{
  Close();
  if (QSqlDatabase::contains(m_name))
    QSqlDatabase::removeDatabase(m_name);
}

void TKorConnection::SetConnectionString(const QString& s)
{
  if (Connected())
    Close();
  m_connectString = s;
  m_writesWanted = false;
}

QString TKorConnection::PasswordVerifier(const QString& role, const QString& password)
{
  PGconn* c = Connected() ? pgHandle(Database()) : nullptr;
  if (!c)
    throw EKorError(QStringLiteral("Veritabanı bağlantısı yok."));
  const QByteArray pw = password.toUtf8();
  char* v = PQencryptPasswordConn(c, pw.constData(), role.toUtf8().constData(), "scram-sha-256");
  if (!v)
    throw EKorError(QStringLiteral("Şifrenin sunucu özeti hesaplanamadı: %1").arg(QString::fromUtf8(PQerrorMessage(c)).trimmed()));
  const QString r = QString::fromLatin1(v);
  PQfreemem(v);
  return r;
}

void TKorConnection::SetPasswordForReconnect(const QString& password)
{
  QString s;
  bool found = false;
  for (const auto& [key, value] : KorConnectPairs(m_connectString)) {
    if (key == QLatin1String("password")) {
      s += KorConnectPair(key, password);
      found = true;
    } else {
      s += KorConnectPair(key, value);
    }
  }
  if (!found)
    s += KorConnectPair(QStringLiteral("password"), password);
  m_connectString = s;
}

void TKorConnection::Open()
{
  if (Connected())
    return;
  const TConnectParams p = TConnectParams::Parse(m_connectString);
  QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
  db.setHostName(p.Host);
  db.setPort(p.Ports.isEmpty() && p.Port > 0 ? p.Port : -1);
  db.setDatabaseName(p.Database);
  db.setUserName(p.User);
  db.setPassword(p.Password);
  // A network that stops carrying the session's packets (a broken link, the server's machine
  // gone) ends the statement waiting on it as a lost session within 30 s: keepalive probes
  // after 10 s without traffic, then every 5 s, and the same bound on data the server never
  // acknowledged (TCP only; a local socket has no network to lose).
  constexpr int DeadNetworkSeconds = 30;
  QString options = QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;keepalives_interval=%3;"
                                   "keepalives_count=4;tcp_user_timeout=%4")
                        .arg(ConnectionTimeout)
                        .arg(DeadNetworkSeconds / 3)
                        .arg(DeadNetworkSeconds / 6)
                        .arg(DeadNetworkSeconds * 1000);
  if (!p.Ports.isEmpty())
    options += QStringLiteral(";port=") + p.Ports;
  // A standby met once (it refused a write): from then on only a server that takes writes.
  QString attrs = p.TargetSessionAttrs;
  if (m_writesWanted && attrs != QLatin1String("primary"))
    attrs = QStringLiteral("read-write");
  if (!attrs.isEmpty())
    options += QStringLiteral(";target_session_attrs=") + attrs;
  // No statement waits for ever on a row another session holds (a console's open
  // transaction, a desk stopped in a debugger): it is refused and told instead.
  QString serverOptions;
  if (LockTimeout > 0)
    serverOptions += QStringLiteral("-c lock_timeout=%1").arg(LockTimeout * 1000);
  if (CommandTimeout > 0)
    serverOptions += QStringLiteral(" -c statement_timeout=%1").arg(CommandTimeout * 1000);
  // The server compiles a statement once its cost estimate passes a bound, and the lists' sums
  // per admission pass it at a few thousand rows; the compiling then took longer than the
  // statement itself (a debtor list twice as long), so no session of the program compiles.
  serverOptions += QStringLiteral(" -c jit=off");
  // A statement prepared on the session (ExecPrepared) is written to be planned alike for
  // every value, which is why it is kept; left to choose, the server would plan it afresh for
  // its first five executions, each costing a whole plan of a large statement (the first five
  // searches of a session at twice the time of the later ones). Every other statement is sent
  // with its values written in, so no other plan of ours is cached; the rest the setting
  // reaches are the statements of the schema's PL/pgSQL functions, each a lookup by key.
  serverOptions += QStringLiteral(" -c plan_cache_mode=force_generic_plan");
  if (!serverOptions.isEmpty())
    options += QStringLiteral(";options='%1'").arg(serverOptions.trimmed());
  db.setConnectOptions(options);
  if (!db.open()) {
    const QSqlError err = db.lastError();
    db.setPassword(QString());
    const QString line = err.databaseText().trimmed().isEmpty() ? err.text() : err.databaseText().trimmed();
    // The servers reached all refused to be the session that takes writes (the client
    // library's words for a standby and a read-only server; the primary is down or absent).
    if (!attrs.isEmpty() && (line.contains(QLatin1String("session is read-only")) ||
                             line.contains(QLatin1String("server is in hot standby mode"))))
      m_lastError = std::make_unique<EDatabaseError>(KorSaltOkunurSunucuMetni(), QStringLiteral("08001"));
    else
      m_lastError = std::make_unique<EDatabaseError>(QStringLiteral("Veritabanına bağlanılamadı: %1").arg(line),
                                                     err.nativeErrorCode());
    throw *m_lastError;
  }
  db.setPassword(QString());  // libpq holds what it needs; the text is not kept here
  m_lost = false;
  ++m_sessionSerial;
  m_keySequences.clear();
  m_tables.clear();
  m_pkNames.clear();
  m_prepared.clear();
  if (OnNewSession)
    OnNewSession();
}

void TKorConnection::Close()
{
  if (QSqlDatabase::contains(m_name)) {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
      db.close();
  }
}

bool TKorConnection::Connected() const
{
  return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TKorConnection::Database() const
{
  return QSqlDatabase::database(m_name, false);
}

bool TKorConnection::SessionBroken() const
{
  PGconn* c = pgHandle(Database());
  return !c || PQstatus(c) == CONNECTION_BAD;
}

bool TKorConnection::InTransaction() const
{
  if (HoldsTransaction && HoldsTransaction())
    return true;
  PGconn* c = pgHandle(Database());
  const PGTransactionStatusType status = c ? PQtransactionStatus(c) : PQTRANS_UNKNOWN;
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool TKorConnection::EndedBeforeSending()
{
  PGconn* c = pgHandle(Database());
  if (!c)
    return false;
  if (PQstatus(c) == CONNECTION_BAD)
    return true;
  if (PQtransactionStatus(c) == PQTRANS_ACTIVE)
    return false;  // a result still being read belongs to the driver
  // Whatever the server sent meanwhile, read without waiting: the notice that it ends the
  // session and then the closed socket turn the session bad here, before anything is sent.
  for (int i = 0; i < 4; ++i) {
    pollfd p{PQsocket(c), POLLIN, 0};
    if (p.fd < 0 || ::poll(&p, 1, 0) <= 0)
      return false;
    if (!PQconsumeInput(c) || PQstatus(c) == CONNECTION_BAD)
      return true;
  }
  return false;
}

void TKorConnection::MarkLost()
{
  m_lost = true;
  m_prepared.clear();
  Close();
}

void TKorConnection::RaiseLost(const QString& sql, bool wasInTransaction, const QString& serverText, TLoss outcome)
{
  MarkLost();
  QString text;
  if (outcome == TLoss::NotDone) {
    text = QStringLiteral("Veritabanı sunucusuyla bağlantı koptu.");
    if (wasInTransaction)
      text += QStringLiteral(" Açık işlem kaybedildi; bu işlemde yapılan değişiklikler kaydedilmedi.");
  } else if (wasInTransaction) {
    // The COMMIT itself was sent: the server may have stored it before the answer was lost.
    text = QStringLiteral("Veritabanı sunucusuyla bağlantı, kaydın sonucu alınamadan koptu. Değişiklikler kaydedilmiş "
                          "olabilir; lütfen kaydı kontrol edin.");
  } else {
    text = QStringLiteral("Veritabanı sunucusuyla bağlantı, işlemin sonucu alınamadan koptu. %1 yapılmış olabilir; "
                          "lütfen kontrol edin.")
               .arg(KorStatementAction(sql));
  }
  text += QStringLiteral(" Bağlantı bir sonraki işlemde yeniden kurulacak.");
  m_lastError = std::make_unique<EDatabaseError>(
      text, outcome == TLoss::Unknown ? QStringLiteral("08007") : QStringLiteral("08006"), sql);
  if (OnConnectionLost)
    OnConnectionLost(wasInTransaction);
  // The user reads the Turkish text alone; the client library's line goes to the log.
  const EDatabaseError lost = *m_lastError;
  ToLog(LostLineLog, serverText);
  throw lost;
}

bool TKorConnection::LostWith(const QSqlError& err) const
{
  // Only the session itself says it is gone: the client library marks it bad, or the
  // server's state names a connection failure or its own shutdown. An error without a
  // state is the driver's (an empty statement, a result it could not take): the session
  // and its transaction are still there.
  const QString state = err.nativeErrorCode();
  return SessionBroken() || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
         state == QLatin1String("57P02") || state == QLatin1String("57P03") || StandbyRefused(err);
}

bool TKorConnection::ReadOnlyServer() const
{
  PGconn* c = pgHandle(Database());
  if (!c)
    return false;
  // Both are reported by the server to the session as they change (a promotion, too).
  auto on = [c](const char* name) {
    const char* v = PQparameterStatus(c, name);
    return v && qstrcmp(v, "on") == 0;
  };
  return on("in_hot_standby") || on("default_transaction_read_only");
}

bool TKorConnection::StandbyRefused(const QSqlError& err) const
{
  // A write refused by a read-only transaction of the program's own (a typed condition's
  // BEGIN READ ONLY) stays a refusal: only a server that takes no writes at all counts.
  return err.nativeErrorCode() == QLatin1String("25006") && ReadOnlyServer();
}

bool KorSqlEmpty(const QString& sql)
{
  const qsizetype n = sql.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c.isSpace() || c == QLatin1Char(';'))
      continue;
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
      if (eol < 0)
        return true;
      i = eol;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      // Block comments nest on this server.
      int depth = 1;
      i += 2;
      while (i < n && depth > 0) {
        if (sql[i] == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
          ++depth;
          i += 2;
        } else if (sql[i] == QLatin1Char('*') && i + 1 < n && sql[i + 1] == QLatin1Char('/')) {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      }
      if (depth > 0)
        return false;  // an unclosed comment is the server's to refuse
      --i;
      continue;
    }
    return false;
  }
  return true;
}

QString KorSqlEmptyText()
{
  return QStringLiteral("Çalıştırılacak SQL komutu yok: metin boş ya da yalnızca açıklama satırlarından oluşuyor.");
}

namespace {
QString ServerLine(const QSqlError& err)
{
  QString text = err.databaseText().trimmed();
  if (text.startsWith(QLatin1String("ERROR:")))
    text = text.mid(6).trimmed();
  if (text.isEmpty())
    text = err.text();
  return text;
}

bool IsCommit(const QString& sql)
{
  const QString s = sql.trimmed();
  return s.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("END"), Qt::CaseInsensitive);
}

// A query that takes a number by itself: a key from a sequence, a document number from the
// database's counter routine.
bool TakesNumber(const QString& s)
{
  for (const char* w : {"nextval", "tibrova_fis_al", "tibrova_fis_ayir"})
    if (s.contains(QLatin1String(w), Qt::CaseInsensitive))
      return true;
  return false;
}

// A statement that stores nothing by itself: lost half-way, it has no outcome to check.
bool StoresNothing(const QString& sql)
{
  const QString s = sql.trimmed();
  for (const char* w : {"BEGIN", "START TRANSACTION", "SAVEPOINT", "RELEASE", "ROLLBACK", "SET ", "SHOW "})
    if (s.startsWith(QLatin1String(w), Qt::CaseInsensitive))
      return true;
  return s.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && !TakesNumber(s) &&
         !s.contains(QLatin1String("setval"), Qt::CaseInsensitive);
}
}  // namespace

void TKorConnection::Raise(const QSqlError& err, const QString& sql, bool wasInTransaction)
{
  const QString text = ServerLine(err);
  if (LostWith(err))
    RaiseLost(sql, wasInTransaction, text.section(QLatin1Char('\n'), 0, 0).trimmed());
  m_lastError = std::make_unique<EDatabaseError>(text, err.nativeErrorCode(), sql);
  throw *m_lastError;
}

void TKorConnection::Reconnect(const QString& sql)
{
  if (ReconnectAllowed && !ReconnectAllowed()) {
    m_lastError = std::make_unique<EDatabaseError>(
        QStringLiteral("Veritabanı sunucusuyla bağlantı koptu; yarım kalan işlem kaybedildi."), QStringLiteral("08006"), sql);
    throw *m_lastError;
  }
  try {
    Open();  // once, with the settings of the first opening
  } catch (const EDatabaseError& e) {
    m_lost = true;
    // The client library's line (English, with the server's address) is for the log.
    ToLog(LostLineLog, e.Message().section(QLatin1Char('\n'), 0, 0));
    // Only a server that takes no writes answered: said as such, not as a server gone.
    const bool saltOkunur = e.Message() == KorSaltOkunurSunucuMetni();
    m_lastError = std::make_unique<EDatabaseError>(
        saltOkunur ? KorSaltOkunurSunucuMetni()
                   : QStringLiteral("Veritabanı sunucusuna yeniden bağlanılamadı. Sunucu çalışmıyor ya da ağ bağlantısı "
                                    "kesik olabilir; biraz sonra yeniden deneyin."),
        QStringLiteral("08001"), sql);
    throw *m_lastError;
  }
}

QString KorSaltOkunurSunucuMetni()
{
  return QStringLiteral("Sunucu yalnızca okumaya açık: ulaşılan veritabanı sunucusu kayıt almıyor (bir yedek sunucu ya da "
                        "salt okunur bir sunucu). Kayıt alan ana sunucuya ulaşılamadı; ana sunucunun çalıştığını ya da "
                        "yedek sunucunun ana sunucu yapıldığını denetleyip yeniden deneyin.");
}

void TKorConnection::YazilabilirOturum()
{
  if (!Connected() || !ReadOnlyServer())
    return;
  if (InTransaction())
    return;  // its statements decide; a write there meets the server's refusal
  m_writesWanted = true;
  Close();
  try {
    Open();
  } catch (const EDatabaseError&) {
    // The next statement tries again, and is told the same while only that server answers.
    m_lost = true;
    throw;
  }
  if (ReadOnlyServer()) {
    // (A server asked to be the primary that is none but answered all the same.)
    MarkLost();
    m_lastError = std::make_unique<EDatabaseError>(KorSaltOkunurSunucuMetni(), QStringLiteral("08001"));
    throw *m_lastError;
  }
}

bool KorOutcomeUnknown(const EDatabaseError& e)
{
  return e.SqlState() == QLatin1String("08007");
}

QString KorLostCommitText(const QString& action)
{
  return QStringLiteral("%1: veritabanı sunucusuyla bağlantı, kaydın sonucu alınamadan koptu.").arg(action);
}

QString KorStatementAction(const QString& sql)
{
  const QString s = sql.trimmed();
  auto starts = [&](const char* w) { return s.startsWith(QLatin1String(w), Qt::CaseInsensitive); };
  if (starts("INSERT"))
    return QStringLiteral("Kayıt ekleme");
  if (starts("UPDATE"))
    return QStringLiteral("Kayıt güncelleme");
  if (starts("DELETE"))
    return QStringLiteral("Kayıt silme");
  if ((starts("SELECT") || starts("WITH")) && TakesNumber(s))
    return QStringLiteral("Yeni numara alma");
  return QStringLiteral("Veritabanı işlemi");
}

namespace {
// "yyyy-MM-dd", "HH:mm:ss.zzz" and the two joined by a blank, as QDate's and QTime's toString
// write them, without reading the format each time: every date of every written row goes
// through here. False for a year Qt writes otherwise (before 1 or after 9999).
bool WriteDate(const QDate& d, QString& out)
{
  const int y = d.year();
  if (!d.isValid() || y < 1 || y > 9999)
    return false;
  const auto two = [&](int n) {
    out += QChar(u'0' + n / 10);
    out += QChar(u'0' + n % 10);
  };
  two(y / 100);
  two(y % 100);
  out += QLatin1Char('-');
  two(d.month());
  out += QLatin1Char('-');
  two(d.day());
  return true;
}
bool WriteTime(const QTime& t, QString& out)
{
  if (!t.isValid())
    return false;
  const auto two = [&](int n) {
    out += QChar(u'0' + n / 10);
    out += QChar(u'0' + n % 10);
  };
  two(t.hour());
  out += QLatin1Char(':');
  two(t.minute());
  out += QLatin1Char(':');
  two(t.second());
  out += QLatin1Char('.');
  out += QChar(u'0' + t.msec() / 100);
  two(t.msec() % 100);
  return true;
}
}  // namespace

QVariant TKorConnection::ToServer(const QVariant& v)
{
  // Dates go as plain text so the server's column type decides; the driver would
  // otherwise convert them through UTC. The columns keep the workstation's wall clock, so a
  // time kept in another zone (a UTC instant) goes as the local time it is. BIT columns are
  // smallint holding 0/1.
  if (v.isNull())
    return v;
  switch (v.typeId()) {
  case QMetaType::QDateTime: {
    const QDateTime t = v.toDateTime();
    QString out;
    out.reserve(23);
    if (t.timeSpec() == Qt::LocalTime && t.isValid() && WriteDate(t.date(), out)) {
      out += QLatin1Char(' ');
      WriteTime(t.time(), out);
      return out;
    }
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  }
  case QMetaType::QDate: {
    QString out;
    out.reserve(10);
    return WriteDate(v.toDate(), out) ? out : v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  }
  case QMetaType::QTime: {
    QString out;
    out.reserve(12);
    return WriteTime(v.toTime(), out) ? out : v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
  }
  case QMetaType::Bool:
    return v.toBool() ? 1 : 0;
  default:
    return v;
  }
}

// Placeholders (? by position, :NAME by name) are replaced by the driver's own quoted
// literals of the values: one round trip, no server-side statement left behind after an
// error, and the driver's escaping. Quoted text, comments and "::" casts are left alone.
QString TKorConnection::Bind(const QString& sql, const QVariantList* positional, const QVariantMap* named,
                             QVariantList* numbered) const
{
  QHash<QString, int> numberOf;  // a name met before keeps its number
  const QSqlDriver* driver = Database().driver();
  auto literal = [driver](const QVariant& raw) {
    const QVariant v = ToServer(raw);
    if (v.isNull() || !v.isValid())
      return QStringLiteral("NULL");
    QString r;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
      r = QString::number(v.toLongLong());
      break;
    case QMetaType::Double:
      if (std::isfinite(v.toDouble())) {
        r = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);  // exact, and short
        break;
      }
      [[fallthrough]];
    default: {
      QSqlField f(QString(), v.metaType());
      f.setValue(v);
      r = driver->formatValue(f);
      break;
    }
    case QMetaType::QString:
      KorMetinDenetle(QString(), v);  // before the statement, not the server's raw refusal
      r = KorSqlQuoted(v.toString());
      break;
    }
    if (r.startsWith(QLatin1Char('-')))
      r = QLatin1Char('(') + r + QLatin1Char(')');  // "x -?" must not become a comment
    return r;
  };
  QString out;
  out.reserve(sql.size() + 64 * (positional ? positional->size() : named->size()));
  int next = 0;
  const int n = int(sql.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = sql[i];
    // Plain text goes over in runs; only the marks below need a look.
    auto special = [](char16_t u) {
      return u == u'\'' || u == u'"' || u == u'-' || u == u'/' || u == u'$' || u == u'?' || u == u':';
    };
    int j = i;
    while (j < n && !special(sql[j].unicode()))
      ++j;
    if (j > i) {
      out += QStringView(sql).mid(i, j - i);
      i = j - 1;
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      while (j < n && !(sql[j] == c && (j + 1 >= n || sql[j + 1] != c)))
        j += (sql[j] == c) ? 2 : 1;
      out += QStringView(sql).mid(i, j - i + 1);
      i = j;
    } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      int j = int(sql.indexOf(QLatin1Char('\n'), i));
      if (j < 0)
        j = n - 1;
      out += QStringView(sql).mid(i, j - i + 1);
      i = j;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
      j = j < 0 ? n - 1 : j + 1;
      out += QStringView(sql).mid(i, j - i + 1);
      i = j;
    } else if (c == QLatin1Char('$') && i + 1 < n && (sql[i + 1] == QLatin1Char('$') || sql[i + 1].isLetter())) {
      // dollar quoting: $tag$ ... $tag$
      const int close = int(sql.indexOf(QLatin1Char('$'), i + 1));
      const QString tag = close > i ? sql.mid(i, close - i + 1) : QString();
      const int end = tag.isEmpty() ? -1 : int(sql.indexOf(tag, close + 1));
      if (end < 0) {
        out += c;
        continue;
      }
      out += QStringView(sql).mid(i, end + tag.size() - i);
      i = end + int(tag.size()) - 1;
    } else if (c == QLatin1Char('?') && positional) {
      if (next >= positional->size())
        throw EKorError(QStringLiteral("Sorgudaki parametre sayısı verilen değerlerden fazla:\n%1").arg(sql));
      out += literal(positional->at(next++));
    } else if (c == QLatin1Char(':') && named && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_')) &&
               (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
      int j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
        ++j;
      const QString name = sql.mid(i + 1, j - i - 1);
      auto it = named->constFind(name);
      if (it == named->constEnd())
        it = named->constFind(QLatin1Char(':') + name);
      if (it == named->constEnd()) {
        for (auto k = named->constBegin(); k != named->constEnd(); ++k)
          if (k.key().compare(name, Qt::CaseInsensitive) == 0 || k.key().compare(QLatin1Char(':') + name, Qt::CaseInsensitive) == 0) {
            it = k;
            break;
          }
      }
      if (it == named->constEnd())
        throw EKorError(QStringLiteral("'%1' parametresine değer verilmedi.").arg(name));
      if (numbered) {
        auto k = numberOf.constFind(it.key());
        if (k == numberOf.constEnd()) {
          numbered->append(it.value());
          k = numberOf.insert(it.key(), int(numbered->size()));
        }
        out += QLatin1Char('$') + QString::number(*k);
      } else {
        out += literal(it.value());
      }
      i = j - 1;
    } else {
      out += c;
    }
  }
  return out;
}

bool TKorConnection::BeforeSending(const QString& sql, const QString& sent)
{
  if (StatementRecorder)
    StatementRecorder(sql);
  // Nothing to send: told as such, before the session is touched.
  if (KorSqlEmpty(sent))
    throw EKorError(KorSqlEmptyText());
  if (m_lost)
    Reconnect(sql);
  // The driver calls a session the server ended "not open" as soon as it has read the end
  // (a row-by-row result met it, say), long before a statement of ours does: that is a loss,
  // found below. Only a connection this program closed, or never opened, has no session.
  if (!pgHandle(Database())) {
    m_lastError = std::make_unique<EDatabaseError>(QStringLiteral("Veritabanı bağlantısı yok."), QStringLiteral("08003"), sql);
    throw *m_lastError;
  }
  bool inTransaction = InTransaction();
  if (EndedBeforeSending()) {
    const QString line = QString::fromUtf8(PQerrorMessage(pgHandle(Database()))).section(QLatin1Char('\n'), 0, 0).trimmed();
    // Inside a transaction the loss is told: the transaction is gone with the session.
    if (inTransaction)
      RaiseLost(sql, true, line);
    // The server went away while no transaction was open (a restart while the desk was
    // idle) and this statement never left: it runs on a new session.
    ToLog(LostLineLog, line);
    MarkLost();
    Reconnect(sql);
    inTransaction = InTransaction();
  }
  return inTransaction;
}

void TKorConnection::Failed(const QSqlError& err, const QString& sql, const QString& sent, bool inTransaction,
                            const std::function<std::optional<QSqlError>()>& again)
{
  if (!LostWith(err))
    Raise(err, sql, inTransaction);
  if (StandbyRefused(err) && !SessionBroken()) {
    // A standby (or a former primary now read-only) refused the statement: nothing of it
    // was done. Its session is left for one on the server that takes writes. Inside a
    // transaction that is a lost transaction; alone, the statement runs there once.
    const QString line = ServerLine(err).section(QLatin1Char('\n'), 0, 0).trimmed();
    m_writesWanted = true;
    if (inTransaction)
      RaiseLost(sql, true, line);
    ToLog(LostLineLog, line);
    MarkLost();
    Reconnect(sql);
    const std::optional<QSqlError> err2 = again();
    if (!err2)
      return;
    if (!LostWith(*err2))
      Raise(*err2, sql, false);
    RaiseLost(sql, false, ServerLine(*err2).section(QLatin1Char('\n'), 0, 0).trimmed(),
              StandbyRefused(*err2) || StoresNothing(sent) ? TLoss::NotDone : TLoss::Unknown);
  }
  // The statement was sent and the answer lost: what it did inside a transaction is gone
  // with it, but a COMMIT, or a statement committing by itself, may have been done. It is
  // never run again.
  const QString line = ServerLine(err).section(QLatin1Char('\n'), 0, 0).trimmed();
  const bool mayBeDone = inTransaction ? IsCommit(sent) : !StoresNothing(sent);
  RaiseLost(sql, inTransaction, line, mayBeDone ? TLoss::Unknown : TLoss::NotDone);
}

QSqlQuery TKorConnection::Run(const QString& sql, const QString& sent)
{
  const bool inTransaction = BeforeSending(sql, sent);
  QSqlQuery q(Database());
  // Outside a transaction the whole answer is awaited, the statement's own commit with it:
  // read row by row, a failing commit would show as rows and no error.
  q.setForwardOnly(inTransaction);
  if (q.exec(sent))
    return q;
  const QSqlError err = q.lastError();
  q = QSqlQuery();
  Failed(err, sql, sent, inTransaction, [&]() -> std::optional<QSqlError> {
    QSqlQuery again(Database());
    again.setForwardOnly(InTransaction());
    if (again.exec(sent)) {
      q = std::move(again);
      return std::nullopt;
    }
    return again.lastError();
  });
  return q;
}

namespace {
// A failed result as the driver words its error: the session's message with the server's
// state after it, and the state.
QSqlError ResultError(PGconn* c, const PGresult* r)
{
  QString text = QString::fromUtf8(PQerrorMessage(c));
  QString code;
  if (r) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    code = QString::fromLatin1(state ? state : "");
    text += QStringLiteral("(%1)").arg(code);
  }
  return QSqlError(QStringLiteral("QPSQL: Unable to create query"), text, QSqlError::StatementError, code);
}
}  // namespace

std::optional<QSqlError> TKorConnection::StreamOnce(const QString& sent, const TRowReader& reader)
{
  PGconn* c = pgHandle(Database());
  // What an unfinished query of the driver left unread goes, as the driver's next statement
  // would drop it.
  while (PGresult* r = PQgetResult(c))
    PQclear(r);
  if (!PQsendQuery(c, sent.toUtf8().constData()))
    return ResultError(c, nullptr);
  PQsetSingleRowMode(c);
  std::optional<QSqlError> error;
  std::exception_ptr thrown;
  // Of a text of several statements the first one's rows are the answer, as the driver
  // gives them; an error of any of them is raised (the server then undid them all).
  int statement = 0;
  bool described = false;
  const auto give = [&](const std::function<void()>& f) {
    if (thrown || statement > 0)
      return;
    try {
      f();
    } catch (...) {
      // The reader cannot go on: the server stops sending, and what it sent is read away.
      thrown = std::current_exception();
      if (PGcancel* k = PQgetCancel(c)) {
        char buf[256];
        PQcancel(k, buf, sizeof buf);
        PQfreeCancel(k);
      }
    }
  };
  // Each row is read and let go at once: the client library then makes the next one in the
  // memory the last one had.
  while (PGresult* r = PQgetResult(c)) {
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
      if (!described)
        give([&] { reader.Columns(r); });
      described = true;
      if (PQntuples(r) > 0)
        give([&] { reader.Rows(r); });
      // The end of a statement's rows, or a statement without rows.
      if (status != PGRES_SINGLE_TUPLE)
        ++statement;
    } else if (!error) {
      error = ResultError(c, r);
    }
    PQclear(r);
  }
  if (thrown)
    std::rethrow_exception(thrown);
  return error;
}

void TKorConnection::Stream(const QString& sql, const QVariantMap& params, const TRowReader& reader)
{
  if (m_lost && !params.isEmpty())
    Reconnect(sql);
  const QString sent = params.isEmpty() || !pgHandle(Database()) ? sql : Bind(sql, nullptr, &params);
  const bool inTransaction = BeforeSending(sql, sent);
  if (const std::optional<QSqlError> err = StreamOnce(sent, reader))
    Failed(*err, sql, sent, inTransaction, [&] { return StreamOnce(sent, reader); });
}

QSqlQuery TKorConnection::Exec(const QString& sql, const QVariantList& params)
{
  if (m_lost && !params.isEmpty())
    Reconnect(sql);  // binding asks the open session's driver
  if (params.isEmpty() || !pgHandle(Database()))
    return Run(sql, sql);
  return Run(sql, Bind(sql, &params, nullptr));
}

QSqlQuery TKorConnection::Exec(const QString& sql, const QVariantMap& params)
{
  if (m_lost && !params.isEmpty())
    Reconnect(sql);
  if (params.isEmpty() || !pgHandle(Database()))
    return Run(sql, sql);
  return Run(sql, Bind(sql, nullptr, &params));
}

QSqlQuery TKorConnection::ExecPrepared(const QString& name, const QString& sql, const QVariantList& params)
{
  if (!m_prepared.contains(name)) {
    ExecCount(QStringLiteral("PREPARE %1 AS %2").arg(name, sql));
    m_prepared.insert(name);  // a prepared statement outlives a rolled-back transaction
  }
  QString call = QStringLiteral("EXECUTE ") + name;
  if (!params.isEmpty()) {
    QStringList marks;
    for (qsizetype i = 0; i < params.size(); ++i)
      marks << QStringLiteral("?");
    call += QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
  }
  try {
    return Exec(call, params);
  } catch (const EDatabaseError& e) {
    // Run again on a new session (see Run), where the statement is not prepared yet; or
    // after a table it reads changed its columns meanwhile (a structure upgrade from
    // another workstation), when the server refuses the plan it kept.
    const bool changed = e.SqlState() == QLatin1String("0A000") && m_prepared.contains(name);
    if ((e.SqlState() != QLatin1String("26000") || m_prepared.contains(name)) && !changed)
      throw;
    if (InFailedTransaction())
      throw;
    if (changed) {
      ExecCount(QStringLiteral("DEALLOCATE ") + name);
      m_prepared.remove(name);
    }
  }
  ExecCount(QStringLiteral("PREPARE %1 AS %2").arg(name, sql));
  m_prepared.insert(name);
  return Exec(call, params);
}

QSqlQuery TKorConnection::ExecPrepared(const QString& sql, const QVariantMap& params)
{
  QVariantList values;
  const QString numbered = Bind(sql, nullptr, &params, &values);
  // The name stands for the text: another text is another statement.
  const QByteArray h = QCryptographicHash::hash(numbered.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
  return ExecPrepared(QStringLiteral("tibrova_q") + QString::fromLatin1(h), numbered, values);
}

int TKorConnection::ExecCount(const QString& sql, const QVariantList& params)
{
  QSqlQuery q = Exec(sql, params);
  const int n = q.numRowsAffected();
  q.finish();
  return n;
}

QVariant TKorConnection::Scalar(const QString& sql, const QVariantList& params)
{
  QSqlQuery q = Exec(sql, params);
  QVariant v;
  if (q.next())
    v = q.value(0);
  q.finish();
  return v;
}

bool TKorConnection::ServerTransactionOpen() const
{
  PGconn* c = Connected() ? pgHandle(Database()) : nullptr;
  if (!c || PQstatus(c) == CONNECTION_BAD)
    return false;
  const PGTransactionStatusType status = PQtransactionStatus(c);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool TKorConnection::InFailedTransaction() const
{
  PGconn* c = pgHandle(Database());
  return c && PQtransactionStatus(c) == PQTRANS_INERROR;
}

const TTableInfo& TKorConnection::TableInfo(const QString& table)
{
  const QString key = KorSqlTableName(table).toLower();
  auto it = m_tables.find(key);
  if (it != m_tables.end())
    return it.value();
  TTableInfo info;
  info.Name = key;
  if (!key.isEmpty() && !InFailedTransaction()) {
    // pg_attribute rather than information_schema: it also sees this session's temporary
    // tables. Once per connection, and pg_attribute alone: a join with the constraints (for
    // a key nothing here reads) doubled what the server pays on a new session's first list.
    QSqlQuery q = Exec(QStringLiteral(
                           "SELECT a.attname, format_type(a.atttypid, a.atttypmod), "
                           "       CASE WHEN a.atttypid IN (1042, 1043) AND a.atttypmod > 4 THEN a.atttypmod - 4 ELSE 0 END, "
                           "       NOT a.attnotnull, a.attidentity <> '', a.atthasdef "
                           "FROM pg_attribute a "
                           "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped "
                           "ORDER BY a.attnum"),
                       {key});
    while (q.next()) {
      TColumnInfo c;
      c.Name = q.value(0).toString();
      c.DataType = q.value(1).toString();
      c.Size = q.value(2).toInt();
      c.Nullable = q.value(3).toBool();
      c.Identity = q.value(4).toBool();
      c.HasDefault = q.value(5).toBool();
      const QString place = c.Name.toLower();
      if (!info.Places.contains(place))
        info.Places.insert(place, int(info.Columns.size()));
      info.Columns.append(c);
    }
    q.finish();
  }
  if (!info.Exists())
    return *m_tables.insert(QStringLiteral("\x01") + key, info);  // not cached under its own name
  return *m_tables.insert(key, info);
}

void TKorConnection::ForgetTableInfo(const QString& table)
{
  if (table.isEmpty())
    m_tables.clear();
  else
    m_tables.remove(KorSqlTableName(table).toLower());
}

bool TKorConnection::IsPrimaryKeyConstraint(const QString& constraintName)
{
  if (constraintName.isEmpty())
    return false;
  auto it = m_pkNames.constFind(constraintName);
  if (it != m_pkNames.constEnd())
    return it.value();
  if (InFailedTransaction())
    return false;  // cannot ask now; the caller rolls back and asks again
  const bool pk = Scalar(QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conname = ? AND contype = 'p'"),
                         {constraintName})
                      .toInt() > 0;
  m_pkNames.insert(constraintName, pk);
  return pk;
}

QString KorSqlQuoted(const QString& text)
{
  QString r;
  r.reserve(text.size() + 3);
  r += QLatin1String("E'");
  for (QChar ch : text) {
    if (ch == QLatin1Char('\'') || ch == QLatin1Char('\\'))
      r += ch;
    r += ch;
  }
  r += QLatin1Char('\'');
  return r;
}

QString TKorConnection::KeySequence(const QString& table)
{
  const QString name = KorSqlTableName(table).toLower();
  if (name.startsWith(QLatin1String("tmp_")) || table.trimmed().startsWith(QLatin1Char('#')))
    return {};  // work tables keep their own numbering
  auto it = m_keySequences.constFind(name);
  if (it != m_keySequences.constEnd())
    return it.value();
  if (InFailedTransaction())
    return {};
  const QString seq = Scalar(QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relkind = 'S' "
                                            "AND c.oid = to_regclass(quote_ident(? || '_ref_seq'))"),
                             {name})
                          .toString();
  if (!seq.isEmpty())
    m_keySequences.insert(name, seq);  // a table without one may get one later: not remembered
  return seq;
}

void KorSyncKeySequences(TKorConnection& cnn, bool onlyIncomplete)
{
  // One round trip. Each table in its own block, so a workstation that meets another one
  // creating the same sequence at the same moment goes on with the next table. The tables
  // are chosen from the catalogue alone: reading each one (its largest key) costs a fresh
  // session some 100 ms for the schema's hundred tables.
  cnn.ExecCount(QStringLiteral(R"SQL(
DO $sync$
DECLARE
  t record;
  seq text;
  top bigint;
  last bigint;
  called boolean;
BEGIN
  IF to_regprocedure('tibrova_ref_seq_ileri()') IS NULL THEN
    BEGIN
      CREATE FUNCTION tibrova_ref_seq_ileri() RETURNS trigger LANGUAGE plpgsql AS $f$
      BEGIN
        -- A key written explicitly (by another program, or by hand) moves the source past it.
        IF NEW.ref IS NOT NULL AND NEW.ref > COALESCE(pg_sequence_last_value(TG_ARGV[0]::regclass), 0) THEN
          PERFORM setval(TG_ARGV[0]::regclass, NEW.ref);
        END IF;
        RETURN NULL;
      END $f$;
    EXCEPTION WHEN duplicate_function OR unique_violation THEN NULL;
    END;
  END IF;
  FOR t IN
    SELECT * FROM (
      SELECT c.oid, c.relname, a.atthasdef OR a.attidentity <> '' AS given, a.attnotnull AS required,
             to_regclass(quote_ident(c.relname || '_ref_seq')) IS NOT NULL AND
               EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = c.oid AND g.tgname = 'tibrova_ref_seq') AS kept
        FROM pg_class c
        JOIN pg_namespace n ON n.oid = c.relnamespace
        JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'ref' AND NOT a.attisdropped
       WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema() AND a.atttypid IN (20, 21, 23)) k
     WHERE NOT %1 OR NOT k.kept OR (k.required AND NOT k.given)
     ORDER BY k.relname
  LOOP
    seq := t.relname || '_ref_seq';
    BEGIN
      IF to_regclass(quote_ident(seq)) IS NULL THEN
        EXECUTE format('CREATE SEQUENCE %I OWNED BY %I.ref', seq, t.relname);
      END IF;
      -- A new row may leave its key out: the insert takes the next one and gives it back.
      -- A column that may stay empty keeps storing nothing for a row that gives none.
      IF t.required AND NOT t.given THEN
        EXECUTE format('ALTER TABLE %I ALTER COLUMN ref SET DEFAULT nextval(%L::regclass)', t.relname, seq);
      END IF;
      EXECUTE format('SELECT COALESCE(MAX(ref), 0) FROM %I', t.relname) INTO top;
      EXECUTE format('SELECT last_value, is_called FROM %I', seq) INTO last, called;
      IF top > 0 AND (top > last OR (top = last AND NOT called)) THEN
        PERFORM setval(quote_ident(seq)::regclass, top);
      END IF;
      IF NOT EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = t.oid AND tgname = 'tibrova_ref_seq') THEN
        EXECUTE format('CREATE TRIGGER tibrova_ref_seq AFTER INSERT OR UPDATE OF ref ON %I '
                       'FOR EACH ROW EXECUTE FUNCTION tibrova_ref_seq_ileri(%L)', t.relname, seq);
      END IF;
    EXCEPTION WHEN duplicate_table OR duplicate_object OR unique_violation OR lock_not_available THEN NULL;
    END;
  END LOOP;
END
$sync$)SQL")
                    .arg(onlyIncomplete ? QLatin1String("true") : QLatin1String("false")));
  cnn.ForgetTableInfo();  // the key columns may have got their defaults
}

QString KorSqlTableName(const QString& tableName)
{
  static const QString kTempPrefix = QStringLiteral("tmp_");
  constexpr int kMaxIdentifier = 63;  // PostgreSQL cuts longer names, which could make two names one
  const QString name = tableName.trimmed();
  if (!name.startsWith(QLatin1Char('#'))) {
    // A stored table's name is joined into SQL as it stands, so it must be a plain identifier:
    // letters, digits and "_" of any script, one "." at most between two such words. Checked
    // by hand: a pattern compiled for it was a tenth of a millisecond of a program's first list,
    // and every list opened names its table here.
    const QStringView t(name);
    qsizetype word = 0, dots = 0;
    bool ok = !t.isEmpty();
    for (qsizetype i = 0; ok && i < t.size(); ++i) {
      char32_t c = t[i].unicode();
      if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(t[i], t[i + 1]);
        ++i;
      }
      if (c == U'.') {
        ok = word > 0 && ++dots == 1;
        word = 0;
      } else {
        ok = c == U'_' || QChar::isLetter(c) || QChar::isNumber(c);
        ++word;
      }
    }
    if (!ok || word == 0)
      throw EKorError(QStringLiteral("Geçersiz tablo adı: \"%1\"").arg(tableName));
    return name;
  }
  QString word = name;
  while (word.startsWith(QLatin1Char('#')))
    word.remove(0, 1);
  const bool plain = !word.isEmpty() && std::all_of(word.cbegin(), word.cend(), [](QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
  });
  if (!plain || kTempPrefix.size() + word.size() > kMaxIdentifier)
    throw EKorError(QStringLiteral("Geçersiz geçici tablo adı: \"%1\"").arg(tableName));
  return kTempPrefix + word.toLower();
}
