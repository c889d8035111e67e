#pragma once
#include "KorError.h"

#include <QHash>
#include <QString>

struct TCurrentParam;

// A connection or settings file that cannot be used: the text names the file and what
// is wrong with it. The start-up then offers the database settings instead.
class EConnectionSettingsError : public EKorError {
public:
  EConnectionSettingsError(const QString& fileName, const QString& detail);
  const QString& FileName() const { return m_fileName; }

private:
  QString m_fileName;
};

QString ConnectionFileName();  // "TIBROVA.UDL"
QString SettingsFileName();    // "TIBROVA.ini"

// The private database server that scripts/run starts (TIBROVA_LOCAL_PGHOST and
// TIBROVA_LOCAL_PGPORT, and TIBROVA_LOCAL_PGDATABASE for the demonstration centre's own
// database); used only when the program folder holds neither file.
struct TLocalDefault {
  QString Host;  // socket folder
  int Port = 0;
  QString Database = QStringLiteral("tibrova");
  bool IsSet() const { return !Host.isEmpty(); }
  static TLocalDefault FromEnvironment();
};

// The values of one connection, from whichever file.
struct TConnectionValues {
  QString ServerType;
  int AuthType = 1;  // 0: the server's own authentication (peer or trust), no user or password
  QString Host;      // one server or several, "primary:5432,standby:5433" (KorServerList)
  int Port = 0;      // the port of every server that names none
  // libpq's target_session_attrs; with several servers and none given, "read-write".
  QString TargetSessionAttrs;
  QString Database;
  QString User;
  QString Password;
};

// Section "Connection" of the settings file: DBServerType, AuthType, the encrypted Host,
// Database, User and Password, and TargetSessionAttrs when set. Raises
// EConnectionSettingsError.
TConnectionValues ReadSettingsFileConnection(const QString& fileName);

// A data link file: an "[oledb]" header, comment lines and one "key=value;…" line.
// Understands the OLE DB words (Data Source, Server, Initial Catalog, Database, User ID,
// Password, Integrated Security) and the PostgreSQL words (host, port, dbname, user,
// target_session_attrs).
// Raises EConnectionSettingsError when the file is unreadable or names no database.
TConnectionValues ReadConnectionFile(const QString& fileName);
QHash<QString, QString> ParseConnectionPairs(const QString& text);  // lower-case keys

// The connection string of the program's connections for these values; any value
// travels whole (quoted where it needs to be).
QString ConnectStringOf(const TConnectionValues& v);

// What runs before the application connection connects: reads the settings file when
// it exists (it wins), else the connection file, else the local default; fills the
// connection fields of `p` and returns the connection string. Raises
// EConnectionSettingsError for a damaged file, EKorError when there is nothing to read.
QString AppConnectionBeforeConnect(TCurrentParam& p, const TLocalDefault& local);
