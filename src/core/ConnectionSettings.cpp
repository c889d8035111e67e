/*
 * Turns the connection source found for the program folder into one connection string.
 * AppConnectionBeforeConnect picks the source; a reader checks the file and fills a
 * TConnectionValues, or raises an error that carries the file's name. Those values then go two
 * ways: some are copied into the caller's TCurrentParam, and the whole set goes to
 * ConnectStringOf, which settles hosts, ports and session attributes. Nothing is cached, so each
 * call reads its file again.
 */
#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "IniFile.h"
#include "KorCrypt.h"
#include "KorDataM.h"

#include <QRegularExpression>
#include <QStringList>

// Both texts go in through one arg() call, so a "%2" inside the file name is not taken for a
// placeholder.
EConnectionSettingsError::EConnectionSettingsError(const QString& fileName, const QString& detail)
    : EKorError(QStringLiteral("Bağlantı ayarları okunamadı.\nDosya: %1\n%2").arg(fileName, detail)), m_fileName(fileName)
{
}

QString ConnectionFileName() { return QStringLiteral("TIBROVA.UDL"); }
QString SettingsFileName() { return QStringLiteral("TIBROVA.ini"); }

TLocalDefault TLocalDefault::FromEnvironment()
{
  TLocalDefault d;
  d.Host = qEnvironmentVariable("TIBROVA_LOCAL_PGHOST");
  d.Port = qEnvironmentVariableIntValue("TIBROVA_LOCAL_PGPORT");
  // An unset or non-numeric port reads as 0; clearing the host then makes IsSet() false, so half a
  // setting counts as none.
  if (d.Port <= 0)
    d.Host.clear();
  if (const QString db = qEnvironmentVariable("TIBROVA_LOCAL_PGDATABASE"); !db.isEmpty())
    d.Database = db;
  return d;
}

namespace {

const QString kSection = QStringLiteral("Connection");

bool IsPostgreSQLServerType(const QString& t)
{
  const QString u = t.trimmed().toUpper();
  return u == QLatin1String("POSTGRESQL") || u == QLatin1String("POSTGRES") || u == QLatin1String("PGSQL") || u == QLatin1String("PG");
}

// Files written by earlier installations say "MSSQL"; this program serves them from
// PostgreSQL, so both words lead to the same connection.
bool IsKnownServerType(const QString& t)
{
  return t.trimmed().compare(QLatin1String("MSSQL"), Qt::CaseInsensitive) == 0 || IsPostgreSQLServerType(t);
}

// The order of the keys is their precedence, and an empty value counts as absent: with "data
// source" blank, "server" is used.
QString FirstOf(const QHash<QString, QString>& pairs, std::initializer_list<const char*> keys)
{
  for (const char* k : keys) {
    const QString v = pairs.value(QLatin1String(k));
    if (!v.isEmpty())
      return v;
  }
  return QString();
}

// Only these three words mean yes; "1" or "on" reads as no.
bool IsYes(const QString& v)
{
  const QString u = v.trimmed().toUpper();
  return u == QLatin1String("SSPI") || u == QLatin1String("TRUE") || u == QLatin1String("YES");
}

}  // namespace

TConnectionValues ReadSettingsFileConnection(const QString& fileName)
{
  const TIniFile ini(fileName);
  if (!ini.Loaded())
    throw EConnectionSettingsError(fileName, QStringLiteral("Dosya açılamadı."));
  if (!ini.Valid())
    throw EConnectionSettingsError(fileName, QStringLiteral("Dosya bozuk: %1.").arg(ini.ErrorText()));
  if (!ini.SectionExists(kSection))
    throw EConnectionSettingsError(fileName, QStringLiteral("[Connection] bölümü yok."));

  TConnectionValues v;
  // A file without the type is taken as "MSSQL", which the check below accepts.
  v.ServerType = ini.ReadString(kSection, QStringLiteral("DBServerType"), QStringLiteral("MSSQL"));
  if (!IsKnownServerType(v.ServerType))
    throw EConnectionSettingsError(fileName, QStringLiteral("DBServerType değeri tanınmıyor: \"%1\" (PostgreSQL ya da MSSQL olmalı).").arg(v.ServerType));
  bool ok = false;
  v.AuthType = ini.ReadString(kSection, QStringLiteral("AuthType"), QStringLiteral("1")).toInt(&ok);
  // A failed toInt() gives 0, which would mean the server's own authentication; a garbled value
  // must fall back to 1 instead.
  if (!ok)
    v.AuthType = 1;

  const QString pass = SettingsPassphrase();
  // A missing key and a value that cannot be decrypted both end as EConnectionSettingsError naming
  // the key, so a caller needs to handle just one type for a damaged file.
  auto secret = [&](const char* key) {
    const QString k = QLatin1String(key);
    if (!ini.ValueExists(kSection, k))
      throw EConnectionSettingsError(fileName, QStringLiteral("[Connection] bölümünde %1 değeri yok.").arg(k));
    try {
      return DecryptStringHex(ini.ReadString(kSection, k), pass);
    } catch (const EKorError& e) {
      throw EConnectionSettingsError(fileName, QStringLiteral("%1 değeri çözülemedi: %2").arg(k, e.Message()));
    }
  };
  v.Host = secret("Host");
  v.Database = secret("Database");
  v.User = secret("User");
  v.Password = secret("Password");
  // Stored as plain text, unlike the four values above. No port key is read, so Port stays 0 and a
  // port can come only from within Host.
  v.TargetSessionAttrs = ini.ReadString(kSection, QStringLiteral("TargetSessionAttrs"), QString()).trimmed();
  return v;
}

QHash<QString, QString> ParseConnectionPairs(const QString& text)
{
  // Header and comment lines go; the rest is one initialisation string, possibly wrapped.
  QString body;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('[')) || line.startsWith(QLatin1Char(';')))
      continue;
    // The untrimmed line is added with no separator, so a value wrapped over two lines keeps its
    // blanks at the break.
    body += raw;
  }
  body.remove(QLatin1Char('\r'));
  QHash<QString, QString> pairs;
  // The first pair met for a key wins; later duplicates are ignored.
  for (const auto& [key, value] : KorConnectPairs(body))
    if (!pairs.contains(key))
      pairs.insert(key, value);
  return pairs;
}

TConnectionValues ReadConnectionFile(const QString& fileName)
{
  QString text;
  if (!ReadTextFile(fileName, text))
    throw EConnectionSettingsError(fileName, QStringLiteral("Dosya açılamadı."));
  if (text.contains(QChar(0)))
    throw EConnectionSettingsError(fileName, QStringLiteral("Dosya bozuk: metin değil."));
  const QHash<QString, QString> pairs = ParseConnectionPairs(text);
  TConnectionValues v;
  v.ServerType = QStringLiteral("PostgreSQL");
  v.Host = FirstOf(pairs, {"data source", "server", "host"});
  v.Database = FirstOf(pairs, {"initial catalog", "database", "dbname"});
  v.User = FirstOf(pairs, {"user id", "uid", "user"});
  v.Password = FirstOf(pairs, {"password", "pwd"});
  v.TargetSessionAttrs = FirstOf(pairs, {"target_session_attrs", "target session attrs"}).trimmed();
  const QString port = pairs.value(QStringLiteral("port")).trimmed();
  // Without a port, Port stays 0, meaning none given; an explicit "port=0" is refused like 70000
  // or "abc".
  if (!port.isEmpty()) {
    bool ok = false;
    v.Port = port.toInt(&ok);
    if (!ok || v.Port <= 0 || v.Port > 65535)
      throw EConnectionSettingsError(fileName, QStringLiteral("port değeri geçersiz: \"%1\".").arg(port));
  }
  v.AuthType = (IsYes(pairs.value(QStringLiteral("integrated security"))) || IsYes(pairs.value(QStringLiteral("trusted_connection"))))
                   ? 0
                   : 1;
  // Refused only when both names are missing; a file with just a server or just a database passes.
  if (v.Database.isEmpty() && v.Host.isEmpty())
    throw EConnectionSettingsError(fileName, QStringLiteral("Dosyada sunucu ya da veritabanı adı yok (Data Source, Initial Catalog …)."));
  return v;
}

// Host "a:5432,b" with Port 5433 gives hosts "a,b" and ports "5432,5433"; host "a,b" with the same
// Port gives the single port "5433".
QString ConnectStringOf(const TConnectionValues& v)
{
  // "server:port" or "server,port", one server or several, also for a socket folder: the
  // hosts and their ports as libpq takes them.
  QStringList hosts;
  QStringList ports;
  const QList<TServerAddress> servers = KorServerList(v.Host);
  for (const TServerAddress& a : servers) {
    hosts << a.Host;
    const int port = a.Port > 0 ? a.Port : v.Port;
    // An empty entry marks a server with no port from either place; libpq uses its default port
    // there.
    ports << (port > 0 ? QString::number(port) : QString());
  }
  QString s = TKorDM::AdoConnectString(v.AuthType == 0, hosts.join(QLatin1Char(',')), v.Database, v.User, v.Password);
  // With no server named, the loop above adds nothing, so the general port is added here.
  if (servers.isEmpty() && v.Port > 0)
    ports << QString::number(v.Port);
  // From here the list only tells whether the ports differ. Its positions are lost: 5432, 5433,
  // 5432 shrinks to two entries, which is why the full list is rebuilt below, one entry per host.
  ports.removeDuplicates();
  if (ports.size() > 1 || (ports.size() == 1 && !ports.first().isEmpty())) {
    // One port serves every host; otherwise each host has its own.
    QStringList each;
    for (const TServerAddress& a : servers)
      each << (a.Port > 0 ? QString::number(a.Port) : (v.Port > 0 ? QString::number(v.Port) : QString()));
    s += KorConnectPair(QStringLiteral("port"), ports.size() == 1 ? ports.first() : each.join(QLatin1Char(',')));
  }
  QString attrs = v.TargetSessionAttrs;
  // With several servers, libpq then passes over those that accept only read-only sessions; a
  // single server gets no such condition.
  if (attrs.isEmpty() && servers.size() > 1)
    attrs = QStringLiteral("read-write");
  if (!attrs.isEmpty())
    s += KorConnectPair(QStringLiteral("target_session_attrs"), attrs);
  return s;
}

QString AppConnectionBeforeConnect(TCurrentParam& p, const TLocalDefault& local)
{
  // Port and TargetSessionAttrs are not copied to p; they travel only in the returned string.
  auto fill = [&p](const TConnectionValues& v) {
    p.DB_DBServerType = v.ServerType;
    p.DB_AuthType = v.AuthType;
    p.DB_Host = v.Host;
    p.DB_Database = v.Database;
    p.DB_User = v.User;
    p.DB_Password = v.Password;
  };
  const QString ini = FindFileIgnoringCase(p.ProgDir, SettingsFileName());
  if (!ini.isEmpty()) {
    // An error raised here leaves the function: a damaged settings file does not fall through to
    // the connection file, and p is still unchanged.
    const TConnectionValues v = ReadSettingsFileConnection(ini);
    fill(v);
    return ConnectStringOf(v);
  }
  const QString udl = FindFileIgnoringCase(p.ProgDir, ConnectionFileName());
  if (!udl.isEmpty()) {
    TConnectionValues v = ReadConnectionFile(udl);
    // Runs before the names below are filled in, and those go to p alone: v keeps its empty host
    // or database, so the product name never reaches the connection string.
    fill(v);
    // The caption shows the product name where the file names no server or database.
    if (p.DB_Host.isEmpty())
      p.DB_Host = QStringLiteral("TIBROVA");
    if (p.DB_Database.isEmpty())
      p.DB_Database = QStringLiteral("TIBROVA");
    return ConnectStringOf(v);
  }
  if (local.IsSet()) {
    // AuthType keeps its default 1, so the string is built for the user set below, with an empty
    // password.
    TConnectionValues v;
    v.ServerType = QStringLiteral("PostgreSQL");
    v.Host = local.Host;
    v.Port = local.Port;
    v.Database = local.Database;
    v.User = QStringLiteral("postgres");
    fill(v);
    return ConnectStringOf(v);
  }
  throw EKorError(QStringLiteral("Bağlantı ayarları bulunamadı: program klasöründe %1 ya da %2 dosyası yok.")
                      .arg(ConnectionFileName(), SettingsFileName()));
}
