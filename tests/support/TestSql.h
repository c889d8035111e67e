#pragma once
// A test's side of its database: the data module on the schema database (ListTestDM), the
// few statements a test writes by hand (Exec, Value, Count) and the rows a list shows.
//
// A test class takes TTestSql as its second base; it holds the data module in m_dm and runs
// the statements on its application connection:
//
//   class TestOrnekF : public QObject, TTestSql {
//     Q_OBJECT
//   private slots:
//     void initTestCase()
//     {
//       TIBROVA_REQUIRE_DB();
//       m_dm = ListTestDM(QStringLiteral("test_ornekf"));
//       Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (?, ?)"), {1, QStringLiteral("DAHİLİYE")});
//       QCOMPARE(Count(QStringLiteral("TBL_BOLUM")), 1);
//     }
//   };
//
// A test whose data module lives elsewhere (a program started whole, a report set-up) names
// its connection in SqlConnection(). Fixture headers and free functions use the same three
// on a data module or a connection: Exec(dm, sql), Value(cnn, sql), Count(dm, table).
#include "CurrentParam.h"
#include "DM.h"
#include "KorConnection.h"
#include "KorError.h"
#include "QueryG.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <memory>
#include <stdexcept>

// The data module on the schema database, the user ALI, grid layouts in settings of the
// test's own (cleared), and no pause after the lists' short messages.
inline std::unique_ptr<TDM> ListTestDM(const QString& application)
{
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
  QCoreApplication::setApplicationName(application);
  QSettings().clear();
  auto dm = std::make_unique<TDM>();
  dm->Connect(TTestDatabase::ConnectStringWithSchema());
  CurrentUser.ID = QStringLiteral("ALI");
  dm->CurrentUserCode = [] { return CurrentUser.ID; };
  TFormQueryG::WaitMessageMs = 0;
  return dm;
}

// A field's values in the list's rows, in the query's order.
inline QStringList ListValues(const TFormQueryG& g, const QString& field)
{
  QStringList r;
  const int c = g.QueryG.FindField(field);
  for (int i = 0; i < g.QueryG.RecordCount(); ++i)
    r << g.QueryG.ValueAt(i, c).toString();
  return r;
}

// A statement with its values bound ("?" markers, in order). A statement the server refuses
// is named in the test's output (its first 60 characters with the server's message) before
// the error goes on to the caller.
inline QSqlQuery Exec(TKorConnection& cnn, const QString& sql, const QVariantList& p = {})
{
  try {
    return cnn.Exec(sql, p);
  } catch (const EKorError& e) {
    qWarning("%s: %s", qPrintable(sql.left(60)), qPrintable(e.Message()));
    throw;
  }
}
// The first column of the statement's first row; an invalid value when it gives no row.
inline QVariant Value(TKorConnection& cnn, const QString& sql, const QVariantList& p = {}) { return cnn.Scalar(sql, p); }
// A number: the rows of a table, or of a table and its condition ("TBL_FATURA",
// "TBL_FATURA WHERE DURUM = ?"); or, for a whole statement (one beginning with SELECT or
// WITH), its first row's first column (0 when it gives no row or NULL).
inline int Count(TKorConnection& cnn, const QString& from, const QVariantList& p = {})
{
  const QString s = from.trimmed();
  const bool statement = s.startsWith(QLatin1String("select"), Qt::CaseInsensitive) ||
                         s.startsWith(QLatin1String("with"), Qt::CaseInsensitive);
  return Value(cnn, statement ? from : QStringLiteral("SELECT count(*) FROM ") + from, p).toInt();
}
inline QSqlQuery Exec(TKorDM& dm, const QString& sql, const QVariantList& p = {}) { return Exec(dm.AppConnection, sql, p); }
inline QVariant Value(TKorDM& dm, const QString& sql, const QVariantList& p = {}) { return Value(dm.AppConnection, sql, p); }
inline int Count(TKorDM& dm, const QString& from, const QVariantList& p = {}) { return Count(dm.AppConnection, from, p); }

// The three above as a test class's own, on its data module (see the top of this file).
class TTestSql {
public:
  virtual ~TTestSql() = default;

protected:
  std::unique_ptr<TDM> m_dm;  // the test's data module: ListTestDM, or a module of its own

  // The connection the statements run on: m_dm's application connection.
  virtual TKorConnection& SqlConnection()
  {
    if (!m_dm)
      throw std::logic_error("TTestSql: no data module yet (m_dm = ListTestDM(...) in initTestCase, "
                             "or a SqlConnection() of the test's own)");
    return m_dm->AppConnection;
  }

  QSqlQuery Exec(const QString& sql, const QVariantList& p = {}) { return ::Exec(SqlConnection(), sql, p); }
  QVariant Value(const QString& sql, const QVariantList& p = {}) { return ::Value(SqlConnection(), sql, p); }
  int Count(const QString& from, const QVariantList& p = {}) { return ::Count(SqlConnection(), from, p); }
  // On another connection or data module (a second workstation, the server's own database).
  static QSqlQuery Exec(TKorConnection& cnn, const QString& sql, const QVariantList& p = {}) { return ::Exec(cnn, sql, p); }
  static QVariant Value(TKorConnection& cnn, const QString& sql, const QVariantList& p = {}) { return ::Value(cnn, sql, p); }
  static int Count(TKorConnection& cnn, const QString& from, const QVariantList& p = {}) { return ::Count(cnn, from, p); }
  static QSqlQuery Exec(TKorDM& dm, const QString& sql, const QVariantList& p = {}) { return ::Exec(dm, sql, p); }
  static QVariant Value(TKorDM& dm, const QString& sql, const QVariantList& p = {}) { return ::Value(dm, sql, p); }
  static int Count(TKorDM& dm, const QString& from, const QVariantList& p = {}) { return ::Count(dm, from, p); }
};
