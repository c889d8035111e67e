/*
 * Drives the database settings screen against real files and a real PostgreSQL server, checking
 * what the screen shows, what it writes and what the server then holds. The file tests save
 * through one screen, load through another and read the same file with the start-up's functions,
 * so the three must agree. The server tests create or restore databases through the screen and
 * inspect them over a separate connection. Databases made that way are noted in a shared list and
 * dropped through an administrative connection. Folders and that connection are set up once before
 * the first test, and the tests share one temporary folder.
 */
#include "CnnSetADO.h"
#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "FakeUser.h"
#include "Tuslar.h"
#include "KorConnection.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "KorSaltOkunur.h"
#include "StartUp.h"
#include "TestDatabase.h"
#include "TestServerBox.h"
#include "TestSettings.h"
#include "TestSql.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

namespace {
// Points the screen at the test server with the test login.
void AtTestServer(TFormCnnSet_ADO& f, const QString& database)
{
  // Index 1 is the login by user and password, so the user box counts. The user comes from PGUSER,
  // or is "postgres" when that is not set, and the password is left empty.
  f.EditServer->setCurrentText(TestServerBox());
  f.EditAuthType->setCurrentIndex(1);
  f.EditUser->setText(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
  f.EditPassword->clear();
  f.EditDBName->setCurrentText(database);
}

// The process id keeps two runs on one server apart: "Klinik" in process 4711 gives "Klinik_4711".
QString UniqueName(const QString& word)
{
  // Mixed case on purpose: the server must keep it as typed.
  return QStringLiteral("%1_%2").arg(word).arg(QCoreApplication::applicationPid());
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers check
// for content they expect.
QByteArray ReadAll(const QString& name)
{
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TestCnnSetADO : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  // Connected to the "postgres" database, because PostgreSQL refuses to drop the database a
  // session is connected to.
  TKorConnection m_admin{QStringLiteral("cnnset_admin")};
  QStringList m_made;  // databases this test made through the screen

  // The comparison with datname is exact in case, so a name the server folded to lower case does
  // not count as found.
  bool DatabaseExists(const QString& name)
  {
    return Count(m_admin, QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name)) == 1;
  }
  void Drop(const QString& name)
  {
    // The quotes keep the mixed case: without them Klinik_4711 would be looked up as klinik_4711,
    // and IF EXISTS would pass over the miss silently. FORCE ends sessions still open on the
    // database, which would otherwise block the drop.
    m_admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    m_made.removeAll(name);
  }
  // Uses the same server and user as AtTestServer, so a check looks at the server the screen
  // worked on.
  QString ConnectStringTo(const QString& name)
  {
    TConnectionValues v;
    v.Host = TestServerBox();
    v.Database = name;
    v.User = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    return ConnectStringOf(v);
  }
  int TableCount(const QString& database)
  {
    TKorConnection c(QStringLiteral("cnnset_check"));
    c.SetConnectionString(ConnectStringTo(database));
    c.Open();
    // Only base tables of the public schema count. Views are left out, so the number can be
    // compared with the CREATE TABLE statements of a script.
    return Count(c, QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public' "
                                   "AND table_type = 'BASE TABLE'"));
  }

  // A backup of the database, after the given statements, as pg_dump writes it in its own
  // archive format.
  static bool Dump(const QString& source, const QStringList& before, const QString& file)
  {
    {
      // The connection lives in a block of its own, so the statements have been run and the
      // connection object is gone before pg_dump starts.
      TKorConnection c(QStringLiteral("cnnset_src"));
      c.SetConnectionString(source);
      c.Open();
      for (const QString& sql : before)
        c.Exec(sql);
    }
    QProcess dump;
    // Only the database name is handed over. pg_dump takes server, port and user from the PG
    // environment variables or its own defaults, so these must lead to the server that the source
    // string names.
    dump.start(QStringLiteral("pg_dump"),
               {QStringLiteral("-Fc"), QStringLiteral("-f"), file, QStringLiteral("-d"), TConnectParams::Parse(source).Database});
    // Waits up to two minutes. False covers a program that did not start, ran out of time, crashed
    // or returned an error code; the exit code alone says nothing after a crash.
    return dump.waitForFinished(120000) && dump.exitStatus() == QProcess::NormalExit && dump.exitCode() == 0;
  }
  // The screen at the test server, to restore the file into a database of that name.
  void ToRestore(TFormCnnSet_ADO& f, const QString& name, const QString& file)
  {
    // Noted before anything is created, since a failed check returns from the test at once and
    // would skip its own Drop.
    m_made << name;
    AtTestServer(f, name);
    f.EditBackupFile->setText(file);
  }

private slots:
  void initTestCase()
  {
    // Comes before any screen is built, so that the tests work on settings of their own under the
    // temporary folder.
    IsolateTestSettings(m_dir.filePath(QStringLiteral("settings")));
    // The slash at the end is needed: file names are appended directly, as in ProgDir +
    // "TIBROVA.INI".
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    // Without a server the administrative connection stays closed, and the tests that only need
    // files still run.
    if (!TTestDatabase::Available())
      return;
    m_admin.SetConnectionString(ConnectStringTo(QStringLiteral("postgres")));
    m_admin.Open();
  }
  void cleanupTestCase()
  {
    if (m_admin.Connected())
      for (const QString& n : std::as_const(m_made))
        Drop(n);
  }

  // Saved to either file and loaded back by a new screen, and read by the start-up alike;
  // a password with ";", a quote and blanks travels whole.
  void settingsSavedAndLoaded_data()
  {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("auth");
    QTest::addColumn<QString>("server");  // as typed into the box
    QTest::addColumn<QString>("attrs");   // typed into "Bağlanılacak sunucu"
    QTest::addColumn<QString>("host");    // what the connection takes
    // A single server gives its port here and leaves the list empty: "db.merkez.local:5433"
    // becomes 5433 and "". With several servers this is 0 and the ports stand in the list, as
    // "5432,5433", or the list is empty when none were typed.
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("ports");
    // Differs from what was typed when the box is left alone: two servers with nothing typed come
    // back as "read-write", while one server comes back empty. A typed "any" or "prefer-standby"
    // is kept as it is.
    QTest::addColumn<QString>("kept");  // target_session_attrs stored and read back
    const QString one = QStringLiteral("db.merkez.local:5433");
    QTest::newRow("settings file") << "TIBROVA.INI" << 1 << one << ""
                                   << "db.merkez.local" << 5433 << ""
                                   << "";
    QTest::newRow("settings file, server's own") << "peer.ini" << 0 << one << ""
                                                 << "db.merkez.local" << 5433 << ""
                                                 << "";
    QTest::newRow("data link file") << "TIBROVA.UDL" << 1 << one << ""
                                    << "db.merkez.local" << 5433 << ""
                                    << "";
    QTest::newRow("data link file, server's own") << "peer.udl" << 0 << one << ""
                                                  << "db.merkez.local" << 5433 << ""
                                                  << "";
    // A centre with a standby: both servers with their ports, the session on the one that
    // takes writes unless told otherwise.
    QTest::newRow("settings file, primary and standby")
        << "yedekli.ini" << 1 << "ana.merkez:5432,yedek.merkez:5433"
        << ""
        << "ana.merkez,yedek.merkez" << 0 << "5432,5433"
        << "read-write";
    QTest::newRow("data link file, primary and standby")
        << "yedekli.udl" << 1 << "ana.merkez:5432,yedek.merkez:5433"
        << ""
        << "ana.merkez,yedek.merkez" << 0 << "5432,5433"
        << "read-write";
    QTest::newRow("data link file, any server") << "herhangi.udl" << 1 << "yedek.merkez,ana.merkez"
                                                << "any"
                                                << "yedek.merkez,ana.merkez" << 0 << ""
                                                << "any";
    QTest::newRow("settings file, standby preferred") << "okuma.ini" << 1 << "ana.merkez,yedek.merkez"
                                                      << "prefer-standby"
                                                      << "ana.merkez,yedek.merkez" << 0 << ""
                                                      << "prefer-standby";
  }
  void settingsSavedAndLoaded()
  {
    QFETCH(QString, file);
    QFETCH(int, auth);
    QFETCH(QString, server);
    QFETCH(QString, attrs);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, ports);
    QFETCH(QString, kept);
    TFakePrompter prompter;
    const QString path = m_dir.filePath(file);
    // An older file left readable by anyone (an earlier version wrote them so) is replaced by
    // one that only its owner reads, from its first byte.
    {
      // Removed first, so that each row starts from a new file whose mode is set below to owner
      // read and write, group and others read.
      QFile::remove(path);
      QFile eski(path);
      QVERIFY(eski.open(QIODevice::WriteOnly));
      // A section the screen does not write itself; for the settings file the test looks for this
      // line again after the save.
      eski.write("[Medula3]\r\nEski=1\r\n");
      eski.close();
      QVERIFY(eski.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther));
    }
    TFormCnnSet_ADO f;
    f.show();
    // Every box typed over, the authentication by its keys, then the "Ayarları Kaydet" button.
    auto yaz = [](QWidget* w, const QString& text) {
      // An editable combo box takes typing through its inner line edit, so both kinds of box end
      // up in the same call.
      auto* c = qobject_cast<QComboBox*>(w);
      QLineEdit* e = c ? c->lineEdit() : qobject_cast<QLineEdit*>(w);
      QVERIFY(e);
      UstuneYaz(e, text);
    };
    yaz(f.EditServer, server);
    // An empty value means the box is not touched at all, which lets the screen's own choice show
    // in the saved file.
    if (!attrs.isEmpty())
      yaz(f.EditTargetSessionAttrs, attrs);
    f.EditAuthType->setFocus();
    // Home goes to the first entry and each Down moves on by one, so auth = 1 is Home and one
    // Down. The result does not depend on the entry the screen started with.
    QTest::keyClick(f.EditAuthType, Qt::Key_Home);
    for (int i = 0; i < auth; ++i)
      QTest::keyClick(f.EditAuthType, Qt::Key_Down);
    QCOMPARE(f.EditAuthType->currentIndex(), auth);
    // The login boxes are typed into only where the chosen authentication leaves them enabled; the
    // server's own authentication carries no login, as checked further down.
    if (f.EditUser->isEnabled())
      yaz(f.EditUser, QStringLiteral("kayıt görevlisi"));
    if (f.EditPassword->isEnabled())
      yaz(f.EditPassword, QStringLiteral(" a;b'c\"d "));
    yaz(f.EditDBName, QStringLiteral("Klinik Şube"));
    yaz(f.EditUDLFile, path);
    QTest::mouseClick(ActionDugmesi(f, f.ActionSaveSettings), Qt::LeftButton);
    // Exactly one message is expected, the question before saving. An error after it would make
    // two and fail here, with all messages printed.
    QVERIFY2(prompter.Messages.size() == 1 && prompter.Last().startsWith(QStringLiteral("confirm: Yanda belirtilen ayarlar \"")),
             qPrintable(prompter.Messages.join('\n')));

    TFormCnnSet_ADO g;
    g.show();
    yaz(g.EditUDLFile, path);
    QTest::mouseClick(ActionDugmesi(g, g.ActionLoadSettings), Qt::LeftButton);
    QCOMPARE(g.EditServer->currentText(), server);
    QCOMPARE(g.EditTargetSessionAttrs->currentText(), kept);
    QCOMPARE(g.EditAuthType->currentIndex(), auth);
    QCOMPARE(g.EditDBName->currentText(), QStringLiteral("Klinik Şube"));
    if (auth == 1) {
      QCOMPARE(g.EditUser->text(), QStringLiteral("kayıt görevlisi"));
      QCOMPARE(g.EditPassword->text(), QStringLiteral(" a;b'c\"d "));
    }

    // What the start-up makes of the same file.
    const bool ini = file.endsWith(QStringLiteral("ini"), Qt::CaseInsensitive);
    // The ending picks the reader, without regard to case because the rows use both "TIBROVA.INI"
    // and "peer.ini".
    const TConnectionValues v = ini ? ReadSettingsFileConnection(path) : ReadConnectionFile(path);
    QCOMPARE(v.AuthType, auth);
    QCOMPARE(v.Database, QStringLiteral("Klinik Şube"));
    // The values are turned into a connection string and parsed again, so the blanks, the
    // semicolon and both kinds of quotes in the password must survive the quoting as well as the
    // file.
    const TConnectParams p = TConnectParams::Parse(ConnectStringOf(v));
    QCOMPARE(p.Host, host);
    QCOMPARE(p.Port, port);
    QCOMPARE(p.Ports, ports);
    QCOMPARE(p.TargetSessionAttrs, kept);
    QCOMPARE(p.Database, QStringLiteral("Klinik Şube"));
    if (auth == 1) {
      QCOMPARE(p.User, QStringLiteral("kayıt görevlisi"));
      QCOMPARE(p.Password, QStringLiteral(" a;b'c\"d "));
    } else {
      // With authentication 0 no login may slip into the connection string, not even the user name
      // the screen shows by default.
      QVERIFY(p.User.isEmpty() && p.Password.isEmpty());
    }
    if (ini) {
      const QString text = QString::fromUtf8(ReadAll(path));
      QVERIFY(text.contains(QStringLiteral("DBServerType=PostgreSQL")));
      QVERIFY2(!text.contains(QStringLiteral("a;b")), "the password stands encrypted");
      QVERIFY2(text.contains(QStringLiteral("Eski=1")), "the file's other sections stay");
    }
    // Both hold the database's login: their owner's alone.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits and leaves the nine permission bits. The old file was
    // 0644, so 0600 shows that its mode was not carried over.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    // A save must leave no temporary file behind, as it could hold the same login.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList{});
  }

  // Pins the data link file byte by byte: the UTF-16 little-endian mark, the fixed OLE DB heading,
  // CRLF line ends and the connection string on a line of its own. Other programs read this
  // format, so the layout matters beyond what this program can load back.
  void dataLinkFileBytes()
  {
    TFakePrompter prompter;
    const QString path = m_dir.filePath(QStringLiteral("bytes.udl"));
    QFile::remove(path);
    TFormCnnSet_ADO f;
    f.EditServer->setCurrentText(QStringLiteral("srv1"));
    f.EditPassword->setText(QStringLiteral("gizli;şifre"));
    f.EditUDLFile->setText(path);
    QVERIFY(f.SaveSettings());
    const QByteArray bytes = ReadAll(path);
    QVERIFY(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
    // The two bytes of the mark are cut off first, so the decoded text starts with the heading.
    const QString text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    QVERIFY(text.startsWith(QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n")));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    const QString init = DataLinkInitString(f.Values(QStringLiteral("TIBROVA")));
    // A bare semicolon would end the value after "gizli", so the password has to stand in quotes.
    QVERIFY(init.contains(QStringLiteral("Password='gizli;şifre';")));
    QVERIFY(text.contains(init + QStringLiteral("\r\n")));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
  }

  // Values that do not decrypt: the error is shown and the boxes stay as they were.
  void undecryptableLeavesBoxes()
  {
    TFakePrompter prompter;
    const QString path = m_dir.filePath(QStringLiteral("damaged.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Host decrypts to "yeni", while "ZZ" is not hexadecimal and "ABC" has an odd number of
    // digits. The good value stands before the bad ones, so a loader that filled each box as it
    // read would already have changed the server.
    f.write("[Connection]\r\nDBServerType=PostgreSQL\r\nHost=" + EncryptStringHex(QStringLiteral("yeni"), SettingsPassphrase()).toLatin1() +
            "\r\nAuthType=1\r\nUser=ZZ\r\nPassword=\r\nDatabase=ABC\r\n");
    f.close();
    TFormCnnSet_ADO s;
    s.EditServer->setCurrentText(QStringLiteral("eski"));
    s.EditUser->setText(QStringLiteral("eskikullanici"));
    s.EditUDLFile->setText(path);
    s.ActionLoadSettings->trigger();
    QVERIFY2(prompter.Last().startsWith(QStringLiteral("error: ")) && prompter.Last().contains(QStringLiteral("çözülemedi")),
             qPrintable(prompter.Last()));
    // Still "eski" although the file's Host could be read: the boxes are filled from all the
    // values or from none.
    QCOMPARE(s.EditServer->currentText(), QStringLiteral("eski"));
    QCOMPARE(s.EditUser->text(), QStringLiteral("eskikullanici"));
    // This test never set the database name, so the screen's default must still be there.
    QCOMPARE(s.EditDBName->currentText(), QStringLiteral("TIBROVA"));
  }

  // In a full run the settings test has already left a TIBROVA.INI at the very path checked here,
  // with another server and database in it. Showing the defaults therefore also proves that a new
  // screen does not load the file by itself.
  void startsWithDefaults()
  {
    TFormCnnSet_ADO f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Veritabanı Ayarları"));
    QCOMPARE(f.EditServer->currentText(), QStringLiteral("localhost"));
    QCOMPARE(f.EditUser->text(), QStringLiteral("postgres"));
    QCOMPARE(f.EditDBName->currentText(), QStringLiteral("TIBROVA"));
    QCOMPARE(f.EditUDLFile->text(), CurrentParam.ProgDir + QStringLiteral("TIBROVA.INI"));
    QCOMPARE(f.EditPassword->echoMode(), QLineEdit::Password);
    QTest::keyClicks(f.EditPassword, QStringLiteral("sa123"));
    // One asterisk for each of the five typed characters.
    QCOMPARE(f.EditPassword->displayText(), QStringLiteral("*****"));
  }

  // "/C" takes the settings road, and with the connection file there the screen comes
  // up filled from the settings file in its file box.
  void slashCOpensThisScreen()
  {
    TFakePrompter prompter;
    {
      // The first screen exists only to write the settings file and is gone before the road is
      // chosen, so the values seen later must come from the file.
      TFormCnnSet_ADO f;
      f.EditServer->setCurrentText(QStringLiteral("sunucu9"));
      f.EditDBName->setCurrentText(QStringLiteral("YolDB"));
      QVERIFY(f.SaveSettings());  // the file box names ProgDir + TIBROVA.INI
    }
    QFile udl(CurrentParam.ProgDir + ConnectionFileName());
    QVERIFY(udl.open(QIODevice::WriteOnly));
    // Names a different server and database from the settings file, so the boxes show which of the
    // two files was read.
    udl.write("Data Source=baska;Initial Catalog=BASKA;");
    udl.close();
    const TRoadChoice road = ChooseStartRoad({QStringLiteral("/C")}, true, true, false);
    QCOMPARE(road.Road, TStartRoad::Settings);
    std::unique_ptr<TFormCnnSet_ADO> screen = OpenSettingsRoad(road.LoadSettingsFirst);
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->windowTitle(), QStringLiteral("Veritabanı Ayarları"));
    QCOMPARE(screen->EditServer->currentText(), QStringLiteral("sunucu9"));
    QCOMPARE(screen->EditDBName->currentText(), QStringLiteral("YolDB"));
    screen->ActionQuit->trigger();
    QVERIFY(!screen->isVisible());
    // Both files lie in the folder shared by all tests and would otherwise be found by later ones.
    udl.remove();
    QFile::remove(CurrentParam.ProgDir + QStringLiteral("TIBROVA.INI"));
  }

  // Goes from a reachable server and database to the list of databases and ends with a name that
  // does not exist, so the last message must change from success to error.
  void serverAndDatabaseTests()
  {
    TIBROVA_REQUIRE_DB();
    TFakePrompter prompter;
    TFormCnnSet_ADO f;
    AtTestServer(f, TTestDatabase::Name());
    f.ActionCnnTest->trigger();
    QCOMPARE(prompter.Last(), QStringLiteral("info: Sunucuya başarıyla bağlanıldı!"));
    f.ActionDBTest->trigger();
    QCOMPARE(prompter.Last(), QStringLiteral("info: Veritabanına başarıyla bağlanıldı!"));
    QVERIFY(f.FillDatabaseList());
    QStringList names;
    for (int i = 0; i < f.EditDBName->count(); ++i)
      names << f.EditDBName->itemText(i);
    QVERIFY(names.contains(TTestDatabase::Name()));
    QVERIFY(names.contains(QStringLiteral("postgres")));
    // PostgreSQL servers normally have these two template databases, but they are not for users to
    // choose.
    QVERIFY(!names.contains(QStringLiteral("template0")) && !names.contains(QStringLiteral("template1")));
    QCOMPARE(f.EditDBName->currentText(), TTestDatabase::Name());  // what was typed stays
    f.EditDBName->setCurrentText(QStringLiteral("yok_boyle_bir_veritabani"));
    f.ActionDBTest->trigger();
    QVERIFY2(prompter.Last().startsWith(QStringLiteral("error: Veritabanına bağlanılamadı")), qPrintable(prompter.Last()));
  }

  // The new database gets every table of the script; the one the screen was on gets none.
  void createFillsTheNamedDatabase()
  {
    TIBROVA_REQUIRE_DB();
    TFakePrompter prompter;
    TFormCnnSet_ADO f;
    AtTestServer(f, TTestDatabase::Name());
    QVERIFY(f.DBTest(false));  // the screen stands on another database first
    const QString name = UniqueName(QStringLiteral("Klinik"));
    // Noted before CreateDB, so the name is on record even if a check below ends the test early.
    m_made << name;
    f.EditDBName->setCurrentText(name);
    f.EditUDLFile->setText(m_dir.filePath(QStringLiteral("klinik.ini")));
    QVERIFY(f.CreateDB());
    QVERIFY2(prompter.Messages.filter(QStringLiteral("error")).isEmpty(), qPrintable(prompter.Messages.join('\n')));
    QVERIFY(prompter.Messages.contains(QStringLiteral("info: Veritabanı başarıyla oluşturuldu!")));
    QCOMPARE(prompter.Last(), QStringLiteral("info: Veritabanı tabloları oluşturuldu. İşlem sona erdi."));
    QVERIFY2(DatabaseExists(name), "the name as typed, not folded");
    // With (?m) the ^ matches at every line start, so only statements that begin a line are
    // counted.
    const int tables = int(MemoDBScript().count(QRegularExpression(QStringLiteral("(?m)^CREATE TABLE "))));
    // A lower bound, because an empty script would otherwise pass the next comparison with 0 equal
    // to 0.
    QVERIFY(tables >= 90);
    QCOMPARE(TableCount(name), tables);
    // The screen was connected to this database when the creation began; tables here would mean
    // the script ran on the old connection.
    QCOMPARE(TableCount(TTestDatabase::Name()), 0);
    // Its collation orders Turkish letters.
    TKorConnection c(QStringLiteral("cnnset_check"));
    c.SetConnectionString(ConnectStringTo(name));
    c.Open();
    // "i" stands for the ICU provider, followed by the locale.
    QCOMPARE(c.Scalar(QStringLiteral("SELECT datlocprovider::text || ':' || daticulocale FROM pg_database WHERE datname = current_database()")).toString(),
             QStringLiteral("i:tr-TR"));
    // Creating the database also saves the settings, and the file must name the new database, not
    // the one the screen was on before.
    QCOMPARE(ReadSettingsFileConnection(m_dir.filePath(QStringLiteral("klinik.ini"))).Database, name);
    c.Close();
    f.Connection().Close();
    Drop(name);
  }

  // A refused batch asks Abort or Ignore: Ignore goes on with the next one, Abort stops.
  void failingBatch_data()
  {
    QTest::addColumn<bool>("ignore");
    QTest::newRow("ignore") << true;
    QTest::newRow("abort") << false;
  }
  void failingBatch()
  {
    TIBROVA_REQUIRE_DB();
    QFETCH(bool, ignore);
    TFakePrompter prompter;
    // Create, save the settings, create the tables, then the answer at the bad batch.
    prompter.Answers = {1, 1, 1, ignore ? 1 : 0};
    TFormCnnSet_ADO f;
    AtTestServer(f, UniqueName(ignore ? QStringLiteral("Yoksay") : QStringLiteral("Durdur")));
    m_made << f.EditDBName->currentText();
    f.EditUDLFile->setText(m_dir.filePath(QStringLiteral("batch.ini")));
    // Three batches parted by "go" lines. The middle one never closes its parenthesis, so the
    // server refuses it for its syntax, with one good batch before it and one after.
    f.CreationScript = QStringLiteral("CREATE TABLE TBL_BIR (REF integer)\ngo\nCREATE TABLE hatali (\ngo\n"
                                      "CREATE TABLE TBL_IKI (REF integer)\ngo\n");
    // CreateDB returns true when the bad batch was ignored and false when it was aborted.
    QCOMPARE(f.CreateDB(), ignore);
    const QStringList asked = prompter.Messages.filter(QStringLiteral("HATA OLUŞU"));
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith(QStringLiteral("confirm: HATA OLUŞU:\nKOMUT: \"CREATE TABLE hatali (\"\nHATA MESAJI: \"")),
             qPrintable(asked[0]));
    TKorConnection c(QStringLiteral("cnnset_check"));
    c.SetConnectionString(ConnectStringTo(f.EditDBName->currentText()));
    c.Open();
    // Present in both rows: aborting does not take back the batches already run. The name is
    // looked up in lower case because the script writes TBL_BIR without quotes and PostgreSQL
    // folds it.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'tbl_bir'")), 1);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'tbl_iki'")), ignore ? 1 : 0);
    QCOMPARE(prompter.Last() == QStringLiteral("info: Veritabanı tabloları oluşturuldu. İşlem sona erdi."), ignore);
    c.Close();
    f.Connection().Close();
    Drop(f.EditDBName->currentText());
  }

  // A backup of a database with rows, restored into a new database through pg_restore.
  void restoreHoldsTheRows()
  {
    TIBROVA_REQUIRE_DB();
    const QString source = TTestDatabase::CreateExtra(QStringLiteral("yedek"));
    QVERIFY(!source.isEmpty());
    const QString file = m_dir.filePath(QStringLiteral("DENEME.BAK"));
    // The names carry Turkish letters, so the text must come through dump and restore unharmed,
    // not just the row count.
    QVERIFY(Dump(source,
                 {QStringLiteral("CREATE TABLE TBL_DENEME (REF integer PRIMARY KEY, ADI varchar(40))"),
                  QStringLiteral("INSERT INTO TBL_DENEME VALUES (1, 'Ayşe'), (2, 'Çağrı'), (3, 'İsmail')")},
                 file));

    TFakePrompter prompter;
    TFormCnnSet_ADO f;
    const QString name = UniqueName(QStringLiteral("GeriYukle"));
    ToRestore(f, name, file);
    QVERIFY2(f.Restore(), qPrintable(prompter.Messages.join('\n')));
    QVERIFY(prompter.Messages.first().startsWith(QStringLiteral("confirm: Veritabanı adı: %1\nYedek dosyası: %2\n\n").arg(name, file)));
    QCOMPARE(prompter.Last(), QStringLiteral("info: Veritabanı yedekten oluşturuldu!"));
    TKorConnection c(QStringLiteral("cnnset_check"));
    c.SetConnectionString(ConnectStringTo(name));
    c.Open();
    // Joining the names in REF order gives one fixed text to compare, whatever order the table
    // returns its rows in.
    QCOMPARE(c.Scalar(QStringLiteral("SELECT string_agg(ADI, ',' ORDER BY REF) FROM TBL_DENEME")).toString(),
             QStringLiteral("Ayşe,Çağrı,İsmail"));
    c.Close();
    // The name has to be free again, because the second half restores into the same name, which
    // still stands in the screen's box.
    Drop(name);

    // A file pg_restore cannot read: the error is shown and the empty database goes again.
    const QString bad = m_dir.filePath(QStringLiteral("BOZUK.BAK"));
    QFile b(bad);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("yedek değil");
    b.close();
    f.EditBackupFile->setText(bad);
    QVERIFY(!f.Restore());
    QVERIFY2(prompter.Last().startsWith(QStringLiteral("error: pg_restore programı hata ile sona erdi")), qPrintable(prompter.Last()));
    // The database was dropped above, so if it is found now the failed restore created it and left
    // it behind.
    QVERIFY(!DatabaseExists(name));
  }

  // The backup's grants stay out of a restore; the typed conditions' reading role gets its
  // own again, so a list's "Özel Şart" reads the restored patients.
  void restoredDatabaseRunsTypedConditions()
  {
    TIBROVA_REQUIRE_DB();
    const QString source = TTestDatabase::ConnectStringWithSchema();
    const QString file = m_dir.filePath(QStringLiteral("SEMA.BAK"));
    // The row is written into the source itself before the dump and is not removed afterwards.
    QVERIFY(Dump(source, {QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (901, 'Ayşe', 'Yıldız')")}, file));

    TFakePrompter prompter;
    TFormCnnSet_ADO f;
    const QString name = UniqueName(QStringLiteral("KosulYukle"));
    ToRestore(f, name, file);
    QVERIFY2(f.Restore(), qPrintable(prompter.Messages.join('\n')));
    QCOMPARE(prompter.Last(), QStringLiteral("info: Veritabanı yedekten oluşturuldu!"));

    TKorConnection c(QStringLiteral("cnnset_check"));
    c.SetConnectionString(ConnectStringTo(name));
    c.Open();
    QString adi;
    try {
      // The statement is given both as the text to be opened for reading and inside the callback
      // that runs it. A refusal arrives as an exception, which is turned into a failure showing
      // the server's message.
      KorSaltOkunurAc(c, QStringLiteral("SELECT ADI FROM TBL_KIMLIK WHERE SOYADI = 'Yıldız'"), {},
                      [&] { adi = c.Scalar(QStringLiteral("SELECT ADI FROM TBL_KIMLIK WHERE SOYADI = 'Yıldız'")).toString(); });
    } catch (const EKorError& e) {
      QFAIL(qPrintable(e.Message()));
    }
    QCOMPARE(adi, QStringLiteral("Ayşe"));
    // Credentials stay out of the role's reach after the restore as before.
    const QString sifre = QStringLiteral("SELECT LOGIN_SIFRE FROM TBL_PERSONEL");
    // The same path as above with a password column: here the exception is the expected result, so
    // a restore that gave the role too much would fail the test.
    QVERIFY_THROWS_EXCEPTION(EKorError, KorSaltOkunurAc(c, sifre, {}, [&] { c.Scalar(sifre); }));
    c.Close();
    Drop(name);
  }
};

QTEST_MAIN(TestCnnSetADO)
#include "test_cnnsetado.moc"
