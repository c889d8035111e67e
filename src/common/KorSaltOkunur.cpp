#include "KorSaltOkunur.h"

#include "KorConnection.h"
#include "KorError.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <libpq-fe.h>

namespace {

PGconn* PgBaglantisi(TKorConnection& c)
{
  const QVariant h = c.Database().driver() ? c.Database().driver()->handle() : QVariant();
  if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(h.constData());
}

void TekKomutMu(PGconn* pg, QString sql, const QStringList& params)
{
  QStringList names = params;
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (int i = 0; i < names.size(); ++i)
    sql.replace(QLatin1Char(':') + names[i], QStringLiteral("$%1").arg(i + 1));
  PGresult* r = PQprepare(pg, "", sql.toUtf8().constData(), 0, nullptr);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  const QString why = ok ? QString() : QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
  const QString state = ok ? QString() : QString::fromUtf8(PQresultErrorField(r, PG_DIAG_SQLSTATE));
  PQclear(r);
  if (!ok)
    throw EDatabaseError(why.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : why, state);
}

}  // namespace

const char* const KorKosulRolu = "tibrova_kosul_okuyucu";

QString KorKosulRoluKur(TKorConnection& c)
{
  // One round trip; workstations of several databases of one server may meet at the role.
  c.ExecCount(QStringLiteral(R"SQL(
DO $kosul$
DECLARE
  t record;
  cols text;
  secret text := '(sifre|password|passwd|parola|pwd|secret|token|apikey)';
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN
    BEGIN
      CREATE ROLE %1 NOLOGIN;
    EXCEPTION WHEN duplicate_object OR unique_violation OR insufficient_privilege THEN NULL;
    END;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN
    RETURN;  -- the administrator makes it; the answer says how
  END IF;
  IF NOT pg_has_role(current_user, '%1', 'MEMBER') THEN
    BEGIN
      EXECUTE format('GRANT %1 TO %I', current_user);
    EXCEPTION WHEN duplicate_object OR unique_violation OR insufficient_privilege THEN NULL;
    END;
  END IF;
  BEGIN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO %1', current_schema());
  EXCEPTION WHEN insufficient_privilege THEN NULL;
  END;
  FOR t IN
    SELECT c.oid, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
    ORDER BY c.relname
  LOOP
    -- Dropping the table's grant drops its column grants too: a column turned secret goes.
    EXECUTE format('REVOKE ALL ON %I FROM %1', t.relname);
    IF EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped
               AND a.attname ~* secret) THEN
      SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) INTO cols FROM pg_attribute a
      WHERE a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped AND a.attname !~* secret;
      IF cols IS NOT NULL THEN
        EXECUTE format('GRANT SELECT (%s) ON %I TO %1', cols, t.relname);
      END IF;
    ELSE
      EXECUTE format('GRANT SELECT ON %I TO %1', t.relname);
    END IF;
  END LOOP;
END
$kosul$)SQL").arg(QLatin1String(KorKosulRolu)));
  QSqlQuery q = c.Exec(QStringLiteral("SELECT r.oid IS NOT NULL, r.oid IS NOT NULL AND pg_has_role(current_user, r.oid, 'MEMBER'), "
                                      "quote_ident(current_user) FROM (SELECT 1) x LEFT JOIN pg_roles r ON r.rolname = ?"),
                       {QString::fromLatin1(KorKosulRolu)});
  if (!q.next() || q.value(1).toBool())
    return {};
  const QString rol = QString::fromLatin1(KorKosulRolu);
  const QString kullanici = q.value(2).toString();
  if (!q.value(0).toBool())
    return QStringLiteral("\"%1\" rolü oluşturulamadı: %2 kullanıcısının rol oluşturma yetkisi yok. Listelerin yazılan "
                          "koşulları bu rol olmadan çalışmaz. Sunucunun yöneticisi şunları çalıştırsın:\n"
                          "  CREATE ROLE %1 NOLOGIN;\n  GRANT %1 TO %2;\n"
                          "ardından bu veritabanında tibrova_dbscript bir kez daha çalıştırılsın (tablolar yeniden "
                          "kurulmaz, yalnızca rolün okuma izinleri verilir).")
        .arg(rol, kullanici);
  return QStringLiteral("\"%1\" rolüne tabloları okuma izni verildi, ancak %2 kullanıcısı bu role üye yapılamadı (rolü "
                        "başka bir kullanıcı oluşturmuş). Üye olmayan bir iş istasyonu listelerin yazılan koşulları "
                        "yerine bir uyarı görür. Sunucunun yöneticisi şunu çalıştırsın:\n  GRANT %1 TO %2;")
      .arg(rol, kullanici);
}

QString KorKosulSutunlari(TKorConnection& c, const QString& table)
{
  const QString name = KorSqlTableName(table);
  const QString cols =
      c.Scalar(QStringLiteral("SELECT string_agg(? || '.' || a.attname, ', ' ORDER BY a.attnum) FROM pg_attribute a "
                              "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped "
                              "AND CASE WHEN EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ?) "
                              "THEN has_column_privilege(CAST(? AS name), a.attrelid, a.attnum, 'SELECT') END"),
               {name, name, QString::fromLatin1(KorKosulRolu), QString::fromLatin1(KorKosulRolu)})
          .toString();
  return cols.isEmpty() ? name + QStringLiteral(".*") : cols;
}

void KorSaltOkunurAc(TKorConnection& c, const QString& sql, const QStringList& params, const std::function<void()>& ac)
{
  PGconn* pg = PgBaglantisi(c);
  if (!pg)
    throw EKorError(QStringLiteral("Veritabanı bağlantısı yok."));
  const bool icinde = PQtransactionStatus(pg) != PQTRANS_IDLE;
  if (icinde) {
    c.Exec(QStringLiteral("SAVEPOINT KOR_SALT_OKUNUR"));
    c.Exec(QStringLiteral("SET TRANSACTION READ ONLY"));
  } else {
    c.Exec(QStringLiteral("BEGIN READ ONLY"));
  }
  auto bitir = [&] {
    if (icinde) {
      c.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT KOR_SALT_OKUNUR"));
      c.Exec(QStringLiteral("RELEASE SAVEPOINT KOR_SALT_OKUNUR"));
    } else {
      c.Exec(QStringLiteral("ROLLBACK"));
    }
  };
  try {
    try {
      c.Exec(QStringLiteral("SET LOCAL ROLE ") + QLatin1String(KorKosulRolu));
    } catch (const EDatabaseError&) {
      throw EKorError(QStringLiteral("Özel koşulların çalıştığı okuma rolü bu veritabanında yok ya da bu kullanıcıya "
                                     "verilmemiş; veritabanı güncellemesini çalıştırın."));
    }
    try {
      TekKomutMu(pg, sql, params);
      ac();
    } catch (const EDatabaseError& e) {
      // The server's text may quote a value the condition reached, and a syntax error the
      // statement from where it went wrong (the program's own query text): the user gets it
      // without either.
      QString m = e.UserMessage();
      const int near = int(m.indexOf(QLatin1String(" at or near ")));
      if (near > 0 && e.SqlState().startsWith(QLatin1String("42")))
        m = m.left(near);
      throw EKorError(m);
    }
  } catch (...) {
    try {
      bitir();
    } catch (...) {
    }
    throw;
  }
  bitir();
}
