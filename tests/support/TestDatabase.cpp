#include "TestDatabase.h"
#include "DBScript.h"
#include "KorConnection.h"
#include "KorError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace {
QStringList g_created;
qint64 g_schemaMs = -1;
bool g_registered = false;

// TIBROVA_TEST_SIRADAN set: the program's sessions log in as an ordinary role of this
// process (no superuser, no CREATEROLE, no CREATEDB), member of the typed conditions' reading
// role, that owns the test's databases and builds their schema itself, as the README's setup
// of a centre's server has it. Making and dropping the databases and the role stay the
// server's superuser's (PGUSER), as its administrator's.
bool siradan() { return qEnvironmentVariableIsSet("TIBROVA_TEST_SIRADAN"); }

QString siradanRol() { return QStringLiteral("t_siradan_%1").arg(QCoreApplication::applicationPid()); }

QString serverPart(bool yonetici = false)
{
  QString s = QStringLiteral("host=%1;").arg(qEnvironmentVariable("PGHOST"));
  if (qEnvironmentVariableIsSet("PGPORT"))
    s += QStringLiteral("port=%1;").arg(qEnvironmentVariable("PGPORT"));
  s += QStringLiteral("user=%1;").arg(siradan() && !yonetici ? siradanRol() : qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
  return s;
}

bool adminExec(const QString& sql)
{
  const QString name = QStringLiteral("tibrova_test_admin");
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(qEnvironmentVariable("PGHOST"));
    if (qEnvironmentVariableIsSet("PGPORT"))
      db.setPort(qEnvironmentVariable("PGPORT").toInt());
    db.setUserName(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
    db.setDatabaseName(QStringLiteral("postgres"));
    if (db.isOpen() || db.open()) {
      QSqlQuery q(db);
      ok = q.exec(sql);
      if (!ok)
        qWarning("test database: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    } else {
      qWarning("test database server: %s", qPrintable(db.lastError().text()));
    }
  }
  return ok;
}

QString baseName()
{
  QString exe = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
  exe.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
  return QStringLiteral("t_%1_%2").arg(exe.left(40)).arg(QCoreApplication::applicationPid());
}

void dropAll()
{
  TTestDatabase::Drop();
}

const QString kTurkishDatabase =
    QStringLiteral("TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'");

bool siradanRolHazir();

QString create(const QString& name, const QString& from = QString())
{
  // A copy takes the Turkish ordering of its template; the ordinary role owns what it uses.
  const QString sahip = siradan() && siradanRolHazir() ? QStringLiteral(" OWNER %1").arg(siradanRol()) : QString();
  if (!adminExec(QStringLiteral("CREATE DATABASE %1 %2%3")
                     .arg(name, from.isEmpty() ? kTurkishDatabase : QStringLiteral("TEMPLATE %1").arg(from), sahip)))
    return QString();
  g_created << name;
  if (!g_registered) {
    g_registered = true;
    std::atexit(dropAll);
  }
  return name;
}
bool siradanRolHazir()
{
  static const bool hazir = [] {
    const QString r = siradanRol();
    // As the server's administrator sets up a centre (README): the workstations' login, and
    // the typed conditions' reading role it joins.
    adminExec(QStringLiteral("DO $r$ BEGIN CREATE ROLE tibrova_kosul_okuyucu NOLOGIN; "
                             "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $r$"));
    return adminExec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEROLE NOCREATEDB").arg(r)) &&
           adminExec(QStringLiteral("GRANT tibrova_kosul_okuyucu TO %1").arg(r));
  }();
  return hazir;
}

bool adminHas(const QString& database)
{
  if (!adminExec(QStringLiteral("SELECT 1")))  // opens the administration connection
    return false;
  QSqlQuery q(QSqlDatabase::database(QStringLiteral("tibrova_test_admin"), false));
  q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
  q.addBindValue(database);
  return q.exec() && q.next();
}

// Every program of a run that asks for the schema gets a copy of one database that holds
// it, made by the first of them: the creation script runs once per run instead of once per
// program. Its name carries the script's hash, so a changed script makes a new one on a
// server that outlives the run. The programs run side by side: a lock on the server lets
// one make it while the others wait, and it takes its name only when complete. It admits
// no connections, because a database is copied only while nobody is connected to it.
QString schemaTemplate()
{
  // The program that started this one hands its own copy over (see SchemaAsTemplate).
  if (const QString given = qEnvironmentVariable("TIBROVA_TEST_SABLON"); !given.isEmpty())
    return given;
  const QString name = QStringLiteral("t_sema_%1").arg(QString::fromLatin1(QCryptographicHash::hash(MemoDBScript().toUtf8(), QCryptographicHash::Sha1).toHex().left(16)));
  const QString lock = QStringLiteral("pg_advisory_lock(hashtext('tibrova test schema'))");
  if (!adminExec(QStringLiteral("SELECT %1").arg(lock)))
    return QString();
  QString ready = adminHas(name) ? name : QString();
  if (ready.isEmpty()) {
    const QString building = name + QStringLiteral("_yapim");
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
    if (adminExec(QStringLiteral("CREATE DATABASE %1 %2").arg(building, kTurkishDatabase))) {
      bool built = false;
      try {
        TKorConnection cnn(QStringLiteral("testschematemplate"));
        cnn.SetConnectionString(serverPart(true) + QStringLiteral("dbname=%1;").arg(building));
        cnn.Open();
        RunDBScript(cnn);
        built = true;
      } catch (const EKorError& e) {
        qWarning("test database schema: %s", e.what());
      }
      // The server ends the script's session after the connection is gone; renaming waits
      // for that (a few seconds at most) on its own.
      if (built && adminExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name)) &&
          adminExec(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false IS_TEMPLATE true").arg(name)))
        ready = name;
      else
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
    }
  }
  adminExec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('tibrova test schema'))"));
  return ready;
}
}  // namespace

bool TTestDatabase::Available()
{
  return qEnvironmentVariableIsSet("PGHOST") && !ConnectString().isEmpty();
}

QString TTestDatabase::Name()
{
  static QString name = qEnvironmentVariableIsSet("PGHOST") ? create(baseName()) : QString();
  return name;
}

QString TTestDatabase::ConnectString()
{
  const QString n = Name();
  return n.isEmpty() ? QString() : serverPart() + QStringLiteral("dbname=%1;").arg(n);
}

QString TTestDatabase::CreateExtra(const QString& suffix)
{
  const QString n = create(baseName() + QLatin1Char('_') + suffix);
  return n.isEmpty() ? QString() : serverPart() + QStringLiteral("dbname=%1;").arg(n);
}

void TTestDatabase::Drop()
{
  // Other connections of the process may still be open: FORCE ends them.
  for (const QString& n : std::as_const(g_created))
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(n));
  g_created.clear();
  if (siradan())
    adminExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(siradanRol()));
  if (QSqlDatabase::contains(QStringLiteral("tibrova_test_admin")))
    QSqlDatabase::database(QStringLiteral("tibrova_test_admin"), false).close();
}

QString TTestDatabase::ConnectStringWithSchema()
{
  static const QString cs = []() -> QString {
    if (!qEnvironmentVariableIsSet("PGHOST"))
      return QString();
    QElapsedTimer t;
    t.start();
    if (siradan()) {
      // The ordinary role builds its own schema: a copy of the run's would be the superuser's.
      const QString n = create(baseName() + QStringLiteral("_schema"));
      if (n.isEmpty())
        return QString();
      try {
        TKorConnection cnn(QStringLiteral("testschemasiradan"));
        cnn.SetConnectionString(serverPart() + QStringLiteral("dbname=%1;").arg(n));
        cnn.Open();
        RunDBScript(cnn);
      } catch (const EKorError& e) {
        qWarning("test database schema as %s: %s", qPrintable(siradanRol()), e.what());
        return QString();
      }
      g_schemaMs = std::max<qint64>(t.elapsed(), 1);
      return serverPart() + QStringLiteral("dbname=%1;").arg(n);
    }
    const QString from = schemaTemplate();
    if (from.isEmpty())
      return QString();
    const QString n = create(baseName() + QStringLiteral("_schema"), from);
    if (n.isEmpty())
      return QString();
    g_schemaMs = std::max<qint64>(t.elapsed(), 1);
    return serverPart() + QStringLiteral("dbname=%1;").arg(n);
  }();
  return cs;
}

QStringList TTestDatabase::Created()
{
  QStringList r;
  for (const QString& n : std::as_const(g_created))
    r << serverPart() + QStringLiteral("dbname=%1;").arg(n);
  return r;
}

bool TTestDatabase::OrdinaryLogin() { return siradan(); }

bool TTestDatabase::IsOrdinaryOwner(const QString& connectString, QString* why)
{
  try {
    TKorConnection c(QStringLiteral("testsiradanmi"));
    c.SetConnectionString(connectString);
    c.Open();
    QSqlQuery q = c.Exec(QStringLiteral("SELECT r.rolname, r.rolsuper, r.rolcreaterole, r.rolcreatedb, "
                                        "d.datdba = r.oid FROM pg_roles r, pg_database d "
                                        "WHERE r.rolname = current_user AND d.datname = current_database()"));
    if (!q.next())
      return *why = QStringLiteral("no role"), false;
    *why = QStringLiteral("%1: superuser %2, createrole %3, createdb %4, owner %5")
               .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString());
    return !q.value(1).toBool() && !q.value(2).toBool() && !q.value(3).toBool() && q.value(4).toBool();
  } catch (const EKorError& e) {
    *why = e.Message();
    return false;
  }
}

qint64 TTestDatabase::SchemaCreationMs()
{
  return g_schemaMs;
}

QString TTestDatabase::SchemaAsTemplate()
{
  const QString cs = ConnectStringWithSchema();
  if (cs.isEmpty())
    return QString();
  const QString name = baseName() + QStringLiteral("_schema");
  // A copy is made only while nobody is connected: the process's own sessions end first.
  for (const QString& c : QSqlDatabase::connectionNames())
    if (c != QLatin1String("tibrova_test_admin"))
      QSqlDatabase::database(c, false).close();
  if (!adminExec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'").arg(name)) ||
      !adminExec(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(name)))
    return QString();
  return name;
}

void TTestDatabase::DropOf(qint64 Pid)
{
  QString exe = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
  exe.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
  const QString base = QStringLiteral("t_%1_%2").arg(exe.left(40)).arg(Pid);
  // Its own database, its copy of the schema and the extra ones it made (base_suffix).
  if (!adminExec(QStringLiteral("SELECT 1")))
    return;
  QStringList names;
  {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("tibrova_test_admin"), false));
    q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE datname = ? OR starts_with(datname, ?)"));
    q.addBindValue(base);
    q.addBindValue(base + QLatin1Char('_'));
    if (q.exec())
      while (q.next())
        names << q.value(0).toString();
  }
  for (const QString& n : std::as_const(names))
    adminExec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(n));
}
