/*
 * Exercises the path from a settings file (TIBROVA.ini or TIBROVA.UDL) or a local default to a
 * connection string, then to parsed connection parameters and, where a test server is available,
 * to an open connection. Helpers build file contents as raw bytes, and the tests that need files
 * write them into a fresh temporary folder which then serves as the program folder.
 * AppConnectionBeforeConnect returns the string and fills the TCurrentParam it is given, so checks
 * on that object have to follow the call. Most cases are table driven: Qt Test runs a slot once
 * per row of the slot with the same name plus "_data", and QFETCH has to use the column names and
 * types declared there.
 */
#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "IniFile.h"
#include "KorConnection.h"
#include "KorCrypt.h"
#include "KorDataM.h"
#include "StartUp.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// An empty text encrypts to an empty (not a missing) value.
QString Enc(const QString& s) { return s.isEmpty() ? QStringLiteral("") : EncryptStringHex(s, QStringLiteral("Dravoni")); }

// Replaces whatever the path held before. QVERIFY leaves only this helper when the open fails: the
// test is marked as failed, but the calling slot goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
  // The local QFile closes when the helper returns, which flushes the bytes before the code under
  // test opens the same path.
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Encodes text as UTF-16 little endian with a leading byte order mark. Working on QChar units
// means a character outside the basic plane goes through as its two surrogates, with no special
// handling.
QByteArray Utf16File(const QString& text)
{
  QByteArray b("\xFF\xFE", 2);
  for (QChar c : text) {
    // Low byte first, to match the FF FE mark: "İ" (U+0130) becomes 30 01.
    b.append(char(c.unicode() & 0xFF));
    b.append(char(c.unicode() >> 8));
  }
  return b;
}

// Puts the init string after the section line and the comment line, ending every line with CR LF.
// The rows that need plain UTF-8 or broken bytes build their content directly instead.
QByteArray Udl(const QString& initString)
{
  return Utf16File(QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") + initString + "\r\n");
}

// Builds the settings file text. A null argument leaves its key out altogether, while an empty one
// writes "Key=" with nothing after it, so rows can tell a missing key from an empty value: {}
// gives the first, Enc("") the second. The server type and the auth type are written as they
// stand; the callers encrypt the other four when they want them to be readable.
QByteArray Ini(const QString& serverType, const QString& auth, const QString& host, const QString& db,
               const QString& user, const QString& password)
{
  QString s = QStringLiteral("[Connection]\r\n");
  if (!serverType.isNull())
    s += "DBServerType=" + serverType + "\r\n";
  if (!auth.isNull())
    s += "AuthType=" + auth + "\r\n";
  if (!host.isNull())
    s += "Host=" + host + "\r\n";
  if (!db.isNull())
    s += "Database=" + db + "\r\n";
  if (!user.isNull())
    s += "User=" + user + "\r\n";
  if (!password.isNull())
    s += "Password=" + password + "\r\n";
  return s.toUtf8();
}

}  // namespace

class TestConnectionSettings : public QObject {
  Q_OBJECT
  QString ConnectFor(const QString& dir, const TLocalDefault& local = {})
  {
    // A new TCurrentParam for each call, so nothing filled in by an earlier connect can influence
    // the next. Callers pass the folder with its trailing "/".
    TCurrentParam p;
    p.ProgDir = dir;
    return AppConnectionBeforeConnect(p, local);
  }

private Q_SLOTS:
  // Runs once before the other slots, so a value inherited from the shell cannot reach any of the
  // tests.
  void initTestCase() { qunsetenv("TIBROVA_SIFRE_ANAHTARI"); }

  void settingsFile_data()
  {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("serverType");
    QTest::addColumn<int>("authType");
    // The database name carries "İ", so encryption, the UTF-8 file and the decoding all have to
    // preserve a character outside ASCII.
    const QString h = Enc("db.klinik.local"), d = Enc("KLİNİK"), u = Enc("tibrova");
    const QString pwPlain = Enc("Gizli1");
    // The server type key is left out here, and the expected type is still "MSSQL".
    QTest::newRow("login") << Ini({}, "1", h, d, u, pwPlain)
                           << "host=db.klinik.local;dbname=KLİNİK;user=tibrova;password=Gizli1;"
                           << "MSSQL" << 1;
    QTest::newRow("server auth ignores user and password")
        << Ini("PostgreSQL", "0", h, d, u, pwPlain) << "host=db.klinik.local;dbname=KLİNİK;"
        << "PostgreSQL" << 0;
    QTest::newRow("auth not a number counts as 1")
        << Ini("MSSQL", "abc", h, d, u, pwPlain) << "host=db.klinik.local;dbname=KLİNİK;user=tibrova;password=Gizli1;"
        << "MSSQL" << 1;
    // The password key is present but empty, so the string must have no password entry at all
    // rather than an empty one. The lower-case server type is accepted and handed back as it was
    // written.
    QTest::newRow("auth missing counts as 1")
        << Ini("postgresql", {}, h, d, u, Enc("")) << "host=db.klinik.local;dbname=KLİNİK;user=tibrova;"
        << "postgresql" << 1;
    // A port typed into the host value is split off: "srv:5544" becomes host=srv, with port=5544
    // at the end of the string.
    QTest::newRow("host with port") << Ini({}, "1", Enc("srv:5544"), d, u, pwPlain)
                                    << "host=srv;dbname=KLİNİK;user=tibrova;password=Gizli1;port=5544;"
                                    << "MSSQL" << 1;
    QTest::newRow("password with ; blank and quote") << Ini({}, "1", h, d, u, Enc("a; b'c\\"))
                                                     << "host=db.klinik.local;dbname=KLİNİK;user=tibrova;password='a; b''c\\';"
                                                     << "MSSQL" << 1;
  }
  void settingsFile()
  {
    QFETCH(QByteArray, ini);
    QFETCH(QString, connect);
    QFETCH(QString, serverType);
    QFETCH(int, authType);
    QTemporaryDir dir;
    WriteFile(dir.filePath("TIBROVA.ini"), ini);
    WriteFile(dir.filePath("TIBROVA.UDL"), "broken");  // never read while the settings file is there
    TCurrentParam p;
    p.ProgDir = dir.path() + "/";
    // This call also fills the DB_ fields compared below. Database and user are expected in every
    // row, even with auth type 0, where the user is left out of the string.
    QCOMPARE(AppConnectionBeforeConnect(p, {}), connect);
    QCOMPARE(p.DB_DBServerType, serverType);
    QCOMPARE(p.DB_AuthType, authType);
    QCOMPARE(p.DB_Database, QStringLiteral("KLİNİK"));
    QCOMPARE(p.DB_User, QStringLiteral("tibrova"));
  }

  // The host column is what DB_Host must hold, the server text as the file gave it. The connect
  // column has the same server split up: "ana:5432,yedek:5433" stays whole in the first and turns
  // into a host list and a port list in the second.
  void connectionFile_data()
  {
    QTest::addColumn<QByteArray>("udl");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("connect");
    // The order of the words in the file does not matter: Data Source comes last here, yet host is
    // the first entry of the result. Words with no counterpart, such as Provider, are dropped.
    QTest::newRow("OLE DB words, Data Source last")
        << Udl("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=x;Initial Catalog=KLINIK;Data Source=SRV1\\SQL")
        << "SRV1\\SQL"
        << "KLINIK"
        << "host=SRV1\\SQL;dbname=KLINIK;user=sa;password=x;";
    QTest::newRow("Server and Database") << Udl("Server=srv2;Database=TIP;User ID=u;Password=p")
                                         << "srv2"
                                         << "TIP"
                                         << "host=srv2;dbname=TIP;user=u;password=p;";
    QTest::newRow("PostgreSQL words") << Udl("host=/run/pg;port=5433;dbname=tibrova;user=postgres")
                                      << "/run/pg"
                                      << "tibrova"
                                      << "host=/run/pg;dbname=tibrova;user=postgres;port=5433;";
    // Integrated security brings no user or password, so neither entry may appear in the result.
    QTest::newRow("Windows authentication")
        << Udl("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=KLINIK;Data Source=SRV1")
        << "SRV1"
        << "KLINIK"
        << "host=SRV1;dbname=KLINIK;";
    // Inside double quotes a doubled quote stands for one, so the password is a;"b. In the result
    // it is wrapped in single quotes because of the ";", and its double quote then needs no
    // doubling.
    QTest::newRow("quoted password") << Udl("Data Source=s;Initial Catalog=d;User ID=u;Password=\"a;\"\"b\"")
                                     << "s"
                                     << "d"
                                     << "host=s;dbname=d;user=u;password='a;\"b';";
    // Quoting protects blanks: the password is " a 'b; " including its first and last blank, and
    // both must survive into the result.
    QTest::newRow("single-quoted password with blanks") << Udl("Data Source=s;Initial Catalog=d;User ID=u;Password=' a ''b; ';")
                                                        << "s"
                                                        << "d"
                                                        << "host=s;dbname=d;user=u;password=' a ''b; ';";
    // The line break inside the value is removed, joining KLI and NIK, and the blanks around the
    // unquoted SRV3 are trimmed. The bytes have no byte order mark, so this also covers a file
    // that is not UTF-16.
    QTest::newRow("line break inside value, plain UTF-8")
        << QByteArray("[oledb]\n; comment\nInitial Catalog=KLI\nNIK;Data Source= SRV3 \n")
        << "SRV3"
        << "KLINIK"
        << "host=SRV3;dbname=KLINIK;";
    // Without a server in the file DB_Host still gets the text "TIBROVA", but the string must not
    // contain a host entry.
    QTest::newRow("only a database") << Udl("dbname=tibrova") << "TIBROVA"
                                     << "tibrova"
                                     << "dbname=tibrova;";
    // A centre with a standby: both servers, the session on the one that takes writes.
    QTest::newRow("primary and standby") << Udl("Data Source=ana,yedek;Initial Catalog=d;User ID=u;Password=p")
                                         << "ana,yedek"
                                         << "d"
                                         << "host=ana,yedek;dbname=d;user=u;password=p;target_session_attrs=read-write;";
    QTest::newRow("each with its port") << Udl("Data Source=ana:5432,yedek:5433;Initial Catalog=d;User ID=u;Password=p")
                                        << "ana:5432,yedek:5433"
                                        << "d"
                                        << "host=ana,yedek;dbname=d;user=u;password=p;port=5432,5433;target_session_attrs=read-write;";
    // A single port is not repeated for each host; one value applies to the whole list.
    QTest::newRow("one port for both") << Udl("host=ana,yedek;port=5433;dbname=d;user=u")
                                       << "ana,yedek"
                                       << "d"
                                       << "host=ana,yedek;dbname=d;user=u;port=5433;target_session_attrs=read-write;";
    // A number after the comma is a port and not a second host, so SRV,5544 is one server and no
    // target_session_attrs is added.
    QTest::newRow("the older server,port") << Udl("Data Source=SRV,5544;Initial Catalog=d;User ID=u;Password=p")
                                           << "SRV,5544"
                                           << "d"
                                           << "host=SRV;dbname=d;user=u;password=p;port=5544;";
    // A session kind written in the file wins over the read-write that two hosts would otherwise
    // get.
    QTest::newRow("session kind given") << Udl("host=ana,yedek;dbname=d;user=u;target_session_attrs=any")
                                        << "ana,yedek"
                                        << "d"
                                        << "host=ana,yedek;dbname=d;user=u;target_session_attrs=any;";
  }

  // What the connection takes from its string: each host with its port, and which server.
  void connectParams_data()
  {
    // At most one of port and ports is filled in a row. One port for all hosts goes into the
    // number and leaves the list empty; ports that belong to individual hosts go into the list and
    // leave the number at 0.
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("ports");
    QTest::addColumn<QString>("attrs");
    QTest::newRow("one host") << "host=srv;port=5433;dbname=d;"
                              << "srv" << 5433 << ""
                              << "";
    QTest::newRow("host:port") << "host=srv:5544;dbname=d;"
                               << "srv" << 5544 << ""
                               << "";
    // The port is split off a socket folder too, and the blank in the path must not cut the host
    // short.
    QTest::newRow("socket folder with port") << "host=/tmp/pg x:55432;dbname=d;"
                                             << "/tmp/pg x" << 55432 << ""
                                             << "";
    QTest::newRow("two hosts, their ports") << "host=a:5432,b:5433;dbname=d;"
                                            << "a,b" << 0 << "5432,5433"
                                            << "read-write";
    QTest::newRow("two hosts, port list") << "host=a,b;port=5432,5433;dbname=d;"
                                          << "a,b" << 0 << "5432,5433"
                                          << "read-write";
    QTest::newRow("two hosts, one port") << "host=a,b;port=5432;dbname=d;"
                                         << "a,b" << 5432 << ""
                                         << "read-write";
    // The same folder appears twice and must be kept twice, because the entries differ only in
    // their ports and the two lists are matched by position.
    QTest::newRow("two sockets") << "host=/s:6001,/s:6002;dbname=d;"
                                 << "/s,/s" << 0 << "6001,6002"
                                 << "read-write";
    // The comma after 6001 matters: the empty second item holds the place of host b, so the port
    // list stays as long as the host list.
    QTest::newRow("one port missing") << "host=a:6001,b;dbname=d;"
                                      << "a,b" << 0 << "6001,"
                                      << "read-write";
    QTest::newRow("kind given") << "host=a,b;dbname=d;target_session_attrs=prefer-standby;"
                                << "a,b" << 0 << ""
                                << "prefer-standby";
    // The brackets separate the colons of the address from the one before the port: [::1]:5433
    // gives host ::1 and port 5433.
    QTest::newRow("address with colons") << "host=[::1]:5433;dbname=d;"
                                         << "::1" << 5433 << ""
                                         << "";
  }
  // Works on the string alone, with no file and no server, so a failure here points at
  // TConnectParams::Parse.
  void connectParams()
  {
    QFETCH(QString, connect);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, ports);
    QFETCH(QString, attrs);
    const TConnectParams p = TConnectParams::Parse(connect);
    QCOMPARE(p.Host, host);
    QCOMPARE(p.Port, port);
    QCOMPARE(p.Ports, ports);
    QCOMPARE(p.TargetSessionAttrs, attrs);
  }
  // The connection file is the only file in the folder, since a settings file beside it would be
  // used instead. The last check reads the password once from the file and once from the finished
  // string, so quoting on the way out and unquoting on the way in have to agree.
  void connectionFile()
  {
    QFETCH(QByteArray, udl);
    QFETCH(QString, host);
    QFETCH(QString, database);
    QFETCH(QString, connect);
    QTemporaryDir dir;
    WriteFile(dir.filePath("TIBROVA.UDL"), udl);
    TCurrentParam p;
    p.ProgDir = dir.path() + "/";
    if (connect.isEmpty()) {
      // A password with ";" cannot travel in the connection string: said, not cut short.
      QVERIFY_THROWS_EXCEPTION(EKorError, AppConnectionBeforeConnect(p, {}));
      QCOMPARE(ReadConnectionFile(dir.filePath("TIBROVA.UDL")).Password, QStringLiteral("a;\"b"));
      return;
    }
    QCOMPARE(AppConnectionBeforeConnect(p, {}), connect);
    QCOMPARE(p.DB_Host, host);
    QCOMPARE(p.DB_Database, database);
    // Whatever the file held reaches the connection whole.
    QCOMPARE(TConnectParams::Parse(connect).Password, ReadConnectionFile(dir.filePath("TIBROVA.UDL")).Password);
  }

  void damagedFiles_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("messagePart");
    const QString h = Enc("srv"), d = Enc("db"), u = Enc("u"), pw = Enc("p");
    QTest::newRow("host missing") << "TIBROVA.ini" << Ini({}, "1", {}, d, u, pw) << "Host değeri yok";
    // The host is not encrypted, so decoding it has to fail with a message; the clear text must
    // not be taken as the host name.
    QTest::newRow("host typed in clear") << "TIBROVA.ini" << Ini({}, "1", "srv1", d, u, pw) << "Host değeri çözülemedi";
    // The password is properly encrypted but under a different key. That has to be noticed, not
    // passed on as a garbled password.
    QTest::newRow("password of another key") << "TIBROVA.ini"
                                             << Ini({}, "1", h, d, u, EncryptStringHex("p", "Başka")) << "Password değeri çözülemedi";
    QTest::newRow("no Connection section") << "TIBROVA.ini" << QByteArray("[Medula3]\nTesisKodu=1\n") << "[Connection]";
    QTest::newRow("broken section line") << "TIBROVA.ini" << QByteArray("[Connection\nHost=1\n") << "bozuk";
    QTest::newRow("unknown server kind") << "TIBROVA.ini" << Ini("Oracle", "1", h, d, u, pw) << "DBServerType";
    // The file exists with zero bytes. It counts as damaged and not as absent, so the local
    // default may not step in.
    QTest::newRow("empty connection file") << "TIBROVA.UDL" << QByteArray() << "veritabanı adı yok";
    QTest::newRow("only the header") << "TIBROVA.UDL" << Udl("") << "veritabanı adı yok";
    // The length is given because the content holds zero bytes, and a QByteArray built from the
    // pointer alone would stop at the first one: 4 bytes plus the 7 of "garbage" make 11.
    QTest::newRow("binary connection file") << "TIBROVA.UDL" << QByteArray("\x01\x00\x02\x00garbage", 11) << "bozuk";
    QTest::newRow("bad port") << "TIBROVA.UDL" << Udl("host=h;port=abc;dbname=d") << "port";
  }
  void damagedFiles()
  {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, messagePart);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    WriteFile(path, content);
    try {
      // A usable local default is passed on purpose: a damaged file must raise an error and never
      // be passed over in favour of the default.
      ConnectFor(dir.path() + "/", TLocalDefault{"/tmp", 5432});
      QFAIL("no error");
    } catch (const EConnectionSettingsError& e) {
      QVERIFY2(e.Message().contains(messagePart), qPrintable(e.Message()));
      QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
      QCOMPARE(e.FileName(), path);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);  // nothing overwritten
    // The folder still holds just the one file, so no backup, replacement or second settings file
    // was created either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{file});
  }

  void namesDifferingInCase()
  {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    QCOMPARE(FindFileIgnoringCase(d, "TIBROVA.UDL"), QString());
    WriteFile(dir.filePath("tibrova.udl"), Udl("Data Source=lower;Initial Catalog=x"));
    QCOMPARE(FindFileIgnoringCase(d, "TIBROVA.UDL"), d + "tibrova.udl");
    QCOMPARE(ConnectFor(d), QStringLiteral("host=lower;dbname=x;"));
    // On a case-sensitive file system both spellings now exist side by side, and the exact one has
    // to win over the lower-case one found before.
    WriteFile(dir.filePath("TIBROVA.UDL"), Udl("Data Source=exact;Initial Catalog=x"));
    QCOMPARE(ConnectFor(d), QStringLiteral("host=exact;dbname=x;"));
  }

  // The order of the steps matters: the folder has to stay empty for the first two parts, and only
  // the last part adds a file to show that it takes precedence over the same local default.
  void localDefaultOnlyWithoutFiles()
  {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    TCurrentParam p;
    p.ProgDir = d;
    // Only the host and the port are given; the database tibrova and the user postgres come from
    // the defaults of TLocalDefault.
    QCOMPARE(AppConnectionBeforeConnect(p, TLocalDefault{"/tmp/pg", 55433}),
             QStringLiteral("host=/tmp/pg;dbname=tibrova;user=postgres;port=55433;"));
    QCOMPARE(p.DB_Database, QStringLiteral("tibrova"));
    // With neither a file nor a local default there is nothing to connect to. The error has to
    // arrive as EKorError and not as EConnectionSettingsError, which carries the name of a faulty
    // file, but its text still has to tell the user about TIBROVA.UDL.
    try {
      ConnectFor(d);
      QFAIL("no error");
    } catch (const EConnectionSettingsError&) {
      QFAIL("no file to blame");
    } catch (const EKorError& e) {
      QVERIFY(e.Message().contains("TIBROVA.UDL"));
    }
    WriteFile(dir.filePath("TIBROVA.UDL"), Udl("Data Source=file;Initial Catalog=x"));
    QCOMPARE(ConnectFor(d, TLocalDefault{"/tmp/pg", 55433}), QStringLiteral("host=file;dbname=x;"));
  }

  void localDefaultFromEnvironment()
  {
    qputenv("TIBROVA_LOCAL_PGHOST", "/tmp/sock");
    qputenv("TIBROVA_LOCAL_PGPORT", "55433");
    TLocalDefault l = TLocalDefault::FromEnvironment();
    QVERIFY(l.IsSet());
    QCOMPARE(l.Port, 55433);
    QCOMPARE(l.Database, QStringLiteral("tibrova"));
    // scripts/run --demo: the demonstration centre's own database on the same server.
    qputenv("TIBROVA_LOCAL_PGDATABASE", "tibrova_demo");
    // Fetched again because the earlier object is a copy of the environment as it was then;
    // setting a variable afterwards does not change it.
    l = TLocalDefault::FromEnvironment();
    QCOMPARE(l.Database, QStringLiteral("tibrova_demo"));
    TCurrentParam p;
    QTemporaryDir dir;
    p.ProgDir = dir.path() + "/";
    QCOMPARE(AppConnectionBeforeConnect(p, l), QStringLiteral("host=/tmp/sock;dbname=tibrova_demo;user=postgres;port=55433;"));
    qunsetenv("TIBROVA_LOCAL_PGDATABASE");
    qputenv("TIBROVA_LOCAL_PGPORT", "x");
    // The host variable is still set here, so an unreadable port alone is enough to make the whole
    // default count as not set.
    QVERIFY(!TLocalDefault::FromEnvironment().IsSet());
    qunsetenv("TIBROVA_LOCAL_PGHOST");
    qunsetenv("TIBROVA_LOCAL_PGPORT");
    QVERIFY(!TLocalDefault::FromEnvironment().IsSet());
  }

  void settingsFileReadAgainOnEachConnect()
  {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    WriteFile(dir.filePath("TIBROVA.ini"), Ini({}, "0", Enc("a"), Enc("b"), Enc(""), Enc("")));
    QCOMPARE(ConnectFor(d), QStringLiteral("host=a;dbname=b;"));
    // Same path, new host: the second connect has to return c, which a result remembered from the
    // first call would break. Auth type 0 keeps user and password out of both strings.
    WriteFile(dir.filePath("TIBROVA.ini"), Ini({}, "0", Enc("c"), Enc("b"), Enc(""), Enc("")));
    QCOMPARE(ConnectFor(d), QStringLiteral("host=c;dbname=b;"));
  }

  // Both file kinds lead to a connection that opens on the test server; a database
  // without the program's tables is refused with a message that names it, and the start
  // goes to the settings instead of failing in the login.
  void connectsFromEachFileKind_data()
  {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("schema");
    QTest::newRow("settings file") << "ini" << true;
    QTest::newRow("connection file") << "udl" << true;
    QTest::newRow("database without the schema, settings file") << "ini" << false;
    QTest::newRow("database without the schema, connection file") << "udl" << false;
  }
  void connectsFromEachFileKind()
  {
    QFETCH(QString, kind);
    QFETCH(bool, schema);
    // Without a test server a developer's run skips these rows, but in CI a missing server fails
    // them, so the checks cannot drop out unnoticed.
    if (!TTestDatabase::Available()) {
      if (qEnvironmentVariableIsSet("CI"))
        QFAIL("PGHOST is not set: run the tests through scripts/test");
      QSKIP("no test database server");
    }
    const TConnectParams cp =
        TConnectParams::Parse(schema ? TTestDatabase::ConnectStringWithSchema() : TTestDatabase::ConnectString());
    QTemporaryDir dir;
    // The settings file built by Ini has no key for the port, so the port travels inside the host
    // value as "host:port". A port of 0 means none was given and leaves the host bare. The
    // connection file writes host and port as separate words.
    const QString host = cp.Host + (cp.Port ? QStringLiteral(":%1").arg(cp.Port) : QString());
    if (kind == "ini")
      WriteFile(dir.filePath("TIBROVA.ini"), Ini("PostgreSQL", "1", Enc(host), Enc(cp.Database), Enc(cp.User), Enc(cp.Password)));
    else
      WriteFile(dir.filePath("TIBROVA.UDL"),
                Udl(QStringLiteral("Provider=PostgreSQL;host=%1;port=%2;dbname=%3;user=%4").arg(cp.Host).arg(cp.Port).arg(cp.Database, cp.User)));
    TKorDM dm;
    TCurrentParam p;
    p.ProgDir = dir.path() + "/";
    // The empty local default makes the file just written the only source of the connection.
    const TConnectOutcome o = OpenAppConnection(dm, p, {});
    if (!schema) {
      QCOMPARE(int(o.Kind), int(TConnectOutcome::SchemaMissing));
      // The message has to name the database and the three tables that were looked for, and the
      // connection used for looking must be closed again afterwards.
      QCOMPARE(o.Message, SchemaMissingMessage(cp.Database, {"TBL_PERSONEL", "TBL_PARAM", "TBL_CHANGE_LOG"}));
      QVERIFY(o.Message.contains(QStringLiteral("Tibrova tabloları yok")));
      QVERIFY(!dm.AppConnection.Connected());
      return;
    }
    // A successful outcome means both connections are open, the one for the application and the
    // one for the log, and that the server can be asked for its time.
    QVERIFY2(o.Kind == TConnectOutcome::Connected, qPrintable(o.Message));
    QVERIFY(dm.AppConnection.Connected());
    QVERIFY(dm.LogConnection.Connected());
    QVERIFY(dm.ServerNow().isValid());
  }

  // What the login road does with each kind of failure.
  void connectOutcome_data()
  {
    QTest::addColumn<QByteArray>("udl");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("messagePart");
    // The length 2 keeps the zero byte in the content; without it the file would hold a single
    // byte.
    QTest::newRow("damaged file: settings road") << QByteArray("\x01\x00", 2) << int(TConnectOutcome::SettingsDamaged)
                                                 << "TIBROVA.UDL";
    // A host that begins with "/" is a socket folder for PostgreSQL. This one does not exist, so
    // the attempt fails without any network and the row needs no test server.
    QTest::newRow("no server there: error, no settings road")
        << Udl("host=/nonexistent-tibrova;port=1;dbname=x;user=postgres") << int(TConnectOutcome::Failed)
        << "bağlanılamadı";
  }
  void connectOutcome()
  {
    QFETCH(QByteArray, udl);
    QFETCH(int, kind);
    QFETCH(QString, messagePart);
    QTemporaryDir dir;
    WriteFile(dir.filePath("TIBROVA.UDL"), udl);
    TKorDM dm;
    TCurrentParam p;
    p.ProgDir = dir.path() + "/";
    // Both failures have to come back as an outcome with a message. An exception leaving this call
    // would fail the test.
    const TConnectOutcome o = OpenAppConnection(dm, p, {});
    QCOMPARE(int(o.Kind), kind);
    QVERIFY2(o.Message.contains(messagePart), qPrintable(o.Message));
    QVERIFY(!dm.AppConnection.Connected());
  }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestConnectionSettings)
#include "test_connectionsettings.moc"
