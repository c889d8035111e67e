#include "TestDatabase.h"
#include "DBScript.h"
#include "KorConnection.h"
#include "KorError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdlib>

namespace {
QStringList g_created;
qint64 g_schemaMs = -1;
bool g_registered = false;

QString serverPart()
{
  QString s = QStringLiteral("host=%1;").arg(qEnvironmentVariable("PGHOST"));
  if (qEnvironmentVariableIsSet("PGPORT"))
    s += QStringLiteral("port=%1;").arg(qEnvironmentVariable("PGPORT"));
  s += QStringLiteral("user=%1;").arg(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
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

QString create(const QString& name)
{
  if (!adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'tr-TR' "
                                "LOCALE 'C.UTF-8' ENCODING 'UTF8'").arg(name)))
    return QString();
  g_created << name;
  if (!g_registered) {
    g_registered = true;
    std::atexit(dropAll);
  }
  return name;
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
  if (QSqlDatabase::contains(QStringLiteral("tibrova_test_admin")))
    QSqlDatabase::database(QStringLiteral("tibrova_test_admin"), false).close();
}

QString TTestDatabase::ConnectStringWithSchema()
{
  static const QString cs = [] {
    const QString c = qEnvironmentVariableIsSet("PGHOST") ? CreateExtra(QStringLiteral("schema")) : QString();
    if (c.isEmpty())
      return c;
    try {
      TKorConnection cnn(QStringLiteral("testschema"));
      cnn.SetConnectionString(c);
      cnn.Open();
      QElapsedTimer t;
      t.start();
      RunDBScript(cnn);
      g_schemaMs = t.elapsed();
    } catch (const EKorError& e) {
      qWarning("test database schema: %s", e.what());
      return QString();
    }
    return c;
  }();
  return cs;
}

qint64 TTestDatabase::SchemaCreationMs()
{
  return g_schemaMs;
}
