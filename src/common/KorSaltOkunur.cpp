/*
 * Runs a list's SQL with a user-typed condition under a reading role inside a read-only
 * transaction, and checks the condition beforehand. KorKosulDenetle cuts the typed text into
 * tokens, refuses words and functions outside its lists, and has TKosulOkuyucu read the tokens by
 * the grammar while writing them out again; the caller builds its statement from that answer.
 * KorSaltOkunurAc then switches role, has the server parse the statement, calls the opener and
 * undoes everything. KorKosulRoluKur must have set up the role on the database first, or the
 * switch fails and the list is not opened.
 */
#include "KorSaltOkunur.h"

#include "KorConnection.h"
#include "KorError.h"

#include <QSqlDriver>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <libpq-fe.h>

namespace {

// The driver's handle is a QVariant holding a pointer, and its type name is either the typedef or
// the struct's own name, so both are compared before the cast. Gives null when there is no driver
// or the handle is of another type. The connection still belongs to the driver: it must not be
// closed here.
PGconn* PgBaglantisi(TKorConnection& c)
{
  const QVariant h = c.Database().driver() ? c.Database().driver()->handle() : QVariant();
  if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(h.constData());
}

// Throws unless the server can parse sql as one single command. Preparing goes through the
// extended protocol, which takes only one command per statement, and it executes nothing. The
// failure leaves an open transaction aborted, so the caller has to roll back.
void TekKomutMu(PGconn* pg, QString sql, const QStringList& params)
{
  QStringList names = params;
  // Longest name first, because the replacement is plain text. With REF and REF2, replacing ":REF"
  // first would turn ":REF2" into "$12"; sorted, ":REF2" becomes "$1" and ":REF" becomes "$2". The
  // numbers may differ from the caller's order, which does no harm since no value is bound here.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (int i = 0; i < names.size(); ++i)
    sql.replace(QLatin1Char(':') + names[i], QStringLiteral("$%1").arg(i + 1));
  // The empty name is the unnamed statement, which the next unnamed prepare replaces, so nothing
  // has to be deallocated. With no types given, the server infers those of the parameters.
  PGresult* r = PQprepare(pg, "", sql.toUtf8().constData(), 0, nullptr);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  // Only the primary message is taken, without detail, hint or the quoted statement line. The
  // texts are copied before PQclear frees them. A lost connection gives no such field; the text is
  // then empty and PQerrorMessage is used below.
  const QString why = ok ? QString() : QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
  const QString state = ok ? QString() : QString::fromUtf8(PQresultErrorField(r, PG_DIAG_SQLSTATE));
  PQclear(r);
  if (!ok)
    throw EDatabaseError(why.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : why, state);
}

}  // namespace

// Goes unquoted into the SQL and is also compared with rolname as text. PostgreSQL folds unquoted
// names to lower case, so it has to stay a plain lower-case identifier for both to mean the same
// role.
const char* const KorKosulRolu = "tibrova_kosul_okuyucu";

// The inner blocks swallow a missing right or a role made meanwhile by another session, so a
// failed GRANT of membership does not stop the table grants. Without the role the block returns
// before any grant. Each table is first revoked, then granted whole, or column by column when a
// column name contains one of the secret words in any case. Only the name decides: a new
// credential column needs one of those words in it. A table with nothing but such columns gets no
// grant at all.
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
    IF lower(t.relname) = 'tbl_giris_hata' THEN
      CONTINUE;  -- the codes typed at the login, mistyped passwords among them
    END IF;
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
$kosul$)SQL")
                  .arg(QLatin1String(KorKosulRolu)));
  // The LEFT JOIN from a one-row subquery gives a row even when the role does not exist. The
  // columns are: the role exists, the current user is a member, and the user's name quoted for use
  // in the GRANT shown to the administrator.
  QSqlQuery q = c.Exec(QStringLiteral("SELECT r.oid IS NOT NULL, r.oid IS NOT NULL AND pg_has_role(current_user, r.oid, 'MEMBER'), "
                                      "quote_ident(current_user) FROM (SELECT 1) x LEFT JOIN pg_roles r ON r.rolname = ?"),
                       {QString::fromLatin1(KorKosulRolu)});
  if (!q.next() || q.value(1).toBool())
    return {};
  const QString rol = QString::fromLatin1(KorKosulRolu);
  const QString kullanici = q.value(2).toString();
  // Reached only without membership. Two cases differ in what the administrator must run: no role
  // at all, where the grants were skipped and the script has to run again, or a role that has its
  // grants and lacks only this member.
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

// The CASE keeps has_column_privilege from being called for a role that does not exist, which
// would be a server error. It has no ELSE, so without the role each column is dropped, the
// aggregate is null and the answer falls back to "TABLE.*". An unknown table ends the same way, as
// to_regclass gives null for it.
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

// The steps depend on their order: open the read-only scope, take the reading role, parse, then
// call ac. ac has to run the statement before it returns, because afterwards the session has its
// own role and rights back.
void KorSaltOkunurAc(TKorConnection& c, const QString& sql, const QStringList& params, const std::function<void()>& ac)
{
  PGconn* pg = PgBaglantisi(c);
  if (!pg)
    throw EKorError(QStringLiteral("Veritabanı bağlantısı yok."));
  // Any status but idle counts as an open transaction, where a second BEGIN would not start a new
  // one. The caller's transaction is then kept and only a savepoint is laid on it.
  const bool icinde = PQtransactionStatus(pg) != PQTRANS_IDLE;
  if (icinde) {
    // The savepoint comes before the read-only setting, so that rolling back to it takes the
    // setting away again and the caller's transaction can go on writing.
    c.Exec(QStringLiteral("SAVEPOINT KOR_SALT_OKUNUR"));
    c.Exec(QStringLiteral("SET TRANSACTION READ ONLY"));
  } else {
    c.Exec(QStringLiteral("BEGIN READ ONLY"));
  }
  // Undoes the role and the read-only mode together, since both last only as long as the
  // transaction or subtransaction they were set in. It also clears the aborted state a failed
  // statement leaves. Rolling back loses no work: nothing could be written in between.
  auto bitir = [&] {
    if (icinde) {
      c.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT KOR_SALT_OKUNUR"));
      // ROLLBACK TO keeps the savepoint itself; without the release each call would leave one more
      // in the caller's transaction.
      c.Exec(QStringLiteral("RELEASE SAVEPOINT KOR_SALT_OKUNUR"));
    } else {
      c.Exec(QStringLiteral("ROLLBACK"));
    }
  };
  try {
    // A try of its own, so that a failure to take the role is told as a missing role or membership
    // and not as a fault in the condition.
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
      // SQLSTATE class 42 covers syntax errors and unknown or forbidden names. For example,
      // 'syntax error at or near "FROM"' becomes 'syntax error'. Other classes keep their text, as
      // the same words there could belong to something else.
      if (near > 0 && e.SqlState().startsWith(QLatin1String("42")))
        m = m.left(near);
      throw EKorError(m);
    }
  } catch (...) {
    // A rollback that fails too, as on a lost connection, must not replace the error being told:
    // it is dropped and the first one is thrown on.
    try {
      bitir();
    } catch (...) {
    }
    throw;
  }
  bitir();
}

namespace {

// One word, value or sign of a typed condition, as the check read it.
struct TKosulJetonu {
  enum TTur {
    Ad,
    // Kept apart from Ad because a name in double quotes is never a keyword. Buyuk is filled only
    // for Ad, so the word lists cannot match a quoted column or a text that happens to read
    // SELECT.
    TirnakliAd,
    Sayi,
    Metin,
    Isaret
  } Tur;
  QString Deger;  // the name, the digits, the text's value, the sign
  QString Buyuk;  // an unquoted name in capitals, for the keywords
};

// Folds only a to z, as the server does when it looks up keywords. QString::toUpper would also
// turn the Turkish dotless "ı" into "I", and "lıke" would pass here as LIKE while the server reads
// another name.
QString AsciiBuyuk(const QString& s)
{
  QString r = s;
  for (QChar& c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return r;
}

// Words that begin a statement or a subquery, or leave the expression: never a column.
const QSet<QString>& KomutKelimeleri()
{
  static const QSet<QString> s = [] {
    QSet<QString> k;
    for (const char* w :
         {"SELECT", "WHERE", "WITH", "UNION", "INTERSECT", "EXCEPT", "VALUES", "TABLE", "INSERT", "UPDATE", "DELETE",
          "MERGE", "SET", "RESET", "COPY", "CREATE", "DROP", "ALTER", "GRANT", "REVOKE", "TRUNCATE", "EXECUTE", "CALL", "DO",
          "BEGIN", "COMMIT", "ROLLBACK", "ABORT", "SAVEPOINT", "RELEASE", "LOCK", "LISTEN", "NOTIFY", "UNLISTEN", "PREPARE",
          "DEALLOCATE", "DECLARE", "FETCH", "MOVE", "CLOSE", "VACUUM", "ANALYZE", "EXPLAIN", "LOAD", "DISCARD", "SHOW", "ROLE",
          "SESSION", "LIMIT", "OFFSET", "ORDER", "GROUP", "HAVING", "WINDOW", "OVER", "FILTER", "RETURNING", "INTO", "JOIN",
          "ON", "USING", "EXISTS", "ARRAY", "ROW", "ANY", "ALL", "SOME", "LATERAL", "COLLATE", "DEFAULT", "CHECKPOINT",
          "REINDEX", "CLUSTER", "COMMENT", "IMPORT", "REFRESH", "SECURITY", "AUTHORIZATION", "OPERATOR", "FOR"})
      k.insert(QLatin1String(w));
    return k;
  }();
  return s;
}

// Words of the condition's own grammar: never a column either.
const QSet<QString>& DilKelimeleri()
{
  static const QSet<QString> s = [] {
    QSet<QString> k;
    for (const char* w : {"AND", "OR", "NOT", "LIKE", "ILIKE", "IN", "BETWEEN", "IS", "NULL", "TRUE", "FALSE", "CASE", "WHEN",
                          "THEN", "ELSE", "END", "CAST", "AS", "EXTRACT", "ESCAPE", "DISTINCT", "ISNULL", "NOTNULL", "SIMILAR",
                          "SYMMETRIC", "UNKNOWN", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME",
                          "LOCALTIMESTAMP"})
      k.insert(QLatin1String(w));
    return k;
  }();
  return s;
}

// SQL's functions written without brackets that tell the session's login, role, database or
// schema: they read as a column but are none.
const QSet<QString>& NiladikIslevler()
{
  static const QSet<QString> s{QStringLiteral("CURRENT_USER"), QStringLiteral("SESSION_USER"),
                               QStringLiteral("USER"), QStringLiteral("CURRENT_ROLE"),
                               QStringLiteral("CURRENT_CATALOG"), QStringLiteral("CURRENT_SCHEMA"),
                               QStringLiteral("SYSTEM_USER")};
  return s;
}

// Functions that read only their arguments and cannot grow a text beyond it.
const QStringList& KosulIslevleri()
{
  static const QStringList l{
      QStringLiteral("ABS"), QStringLiteral("AGE"), QStringLiteral("BTRIM"), QStringLiteral("CEIL"),
      QStringLiteral("CEILING"), QStringLiteral("CHAR_LENGTH"), QStringLiteral("COALESCE"), QStringLiteral("CONCAT"),
      QStringLiteral("DATE_PART"), QStringLiteral("DATE_TRUNC"), QStringLiteral("EXTRACT"), QStringLiteral("FLOOR"),
      QStringLiteral("GREATEST"), QStringLiteral("INITCAP"), QStringLiteral("LEAST"), QStringLiteral("LEFT"),
      QStringLiteral("LENGTH"), QStringLiteral("LOWER"), QStringLiteral("LTRIM"), QStringLiteral("MOD"),
      QStringLiteral("NOW"), QStringLiteral("NULLIF"), QStringLiteral("RIGHT"), QStringLiteral("ROUND"),
      QStringLiteral("RTRIM"), QStringLiteral("STRPOS"), QStringLiteral("SUBSTR"), QStringLiteral("SUBSTRING"),
      QStringLiteral("TO_CHAR"), QStringLiteral("TO_DATE"), QStringLiteral("TO_NUMBER"), QStringLiteral("TO_TIMESTAMP"),
      QStringLiteral("TRIM"), QStringLiteral("TRUNC"), QStringLiteral("UPPER")};
  return l;
}

// The types a value may be cast to (the first word; DOUBLE and CHARACTER take their second).
const QStringList& KosulTurleri()
{
  static const QStringList l{QStringLiteral("INTEGER"), QStringLiteral("INT"), QStringLiteral("INT2"),
                             QStringLiteral("INT4"), QStringLiteral("INT8"), QStringLiteral("SMALLINT"),
                             QStringLiteral("BIGINT"), QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL"),
                             QStringLiteral("REAL"), QStringLiteral("FLOAT"), QStringLiteral("FLOAT4"),
                             QStringLiteral("FLOAT8"), QStringLiteral("DOUBLE"), QStringLiteral("TEXT"),
                             QStringLiteral("VARCHAR"), QStringLiteral("CHAR"), QStringLiteral("CHARACTER"),
                             QStringLiteral("DATE"), QStringLiteral("TIME"), QStringLiteral("TIMESTAMP"),
                             QStringLiteral("TIMESTAMPTZ"), QStringLiteral("INTERVAL"), QStringLiteral("BOOLEAN"),
                             QStringLiteral("BOOL")};
  return l;
}

// Being [[noreturn]], it lets callers go on using what they have just tested, such as a token
// pointer, without a return of their own.
[[noreturn]] void Reddet(const QString& neden) { throw EKorError(neden); }

QString Tirnakla(const QString& s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }

// The condition's words. A comment, a ";" or a sign outside the grammar is refused here.
QList<TKosulJetonu> Jetonlar(const QString& t)
{
  QList<TKosulJetonu> r;
  // Letters are Unicode, so Turkish column names can be typed bare; digits are ASCII only, as in
  // SQL numbers.
  const auto harf = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
  const auto rakam = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  const QString isaretler = QStringLiteral("+-*/<>=~!@#%^&|`?");
  int i = 0;
  const int n = int(t.size());
  while (i < n) {
    const QChar c = t[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == QLatin1Char(';')) {
      Reddet(QStringLiteral("Koşulda \";\" kullanılamaz: koşul tek bir şarttır, ardına ikinci bir komut yazılamaz."));
    } else if (harf(c)) {
      int j = i + 1;
      while (j < n && (harf(t[j]) || rakam(t[j])))
        ++j;
      const QString ad = t.mid(i, j - i);
      r.append({TKosulJetonu::Ad, ad, AsciiBuyuk(ad)});
      i = j;
    } else if (rakam(c) || (c == QLatin1Char('.') && i + 1 < n && rakam(t[i + 1]))) {
      int j = i;
      while (j < n && rakam(t[j]))
        ++j;
      if (j < n && t[j] == QLatin1Char('.')) {
        ++j;
        while (j < n && rakam(t[j]))
          ++j;
      }
      // An exponent is taken only when a digit follows, directly or after a sign: "1.5e-3" is one
      // number, while "2e" is the number 2 and the name "e", which the grammar then refuses.
      if (j + 1 < n && (t[j] == QLatin1Char('e') || t[j] == QLatin1Char('E')) &&
          (rakam(t[j + 1]) || ((t[j + 1] == QLatin1Char('+') || t[j + 1] == QLatin1Char('-')) && j + 2 < n && rakam(t[j + 2])))) {
        // Steps over the "e" and the one character after it, a sign or the first digit.
        j += 2;
        while (j < n && rakam(t[j]))
          ++j;
      }
      r.append({TKosulJetonu::Sayi, t.mid(i, j - i), {}});
      i = j;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      QString deger;
      int j = i + 1;
      bool kapandi = false;
      while (j < n) {
        if (t[j] == c) {
          // A doubled quote stands for one quote inside the text: 'a''b' gives the value a'b. Al
          // doubles it again when writing, so Deger holds the plain value.
          if (j + 1 < n && t[j + 1] == c) {
            deger += c;
            j += 2;
            continue;
          }
          kapandi = true;
          ++j;
          break;
        }
        deger += t[j++];
      }
      if (!kapandi)
        Reddet(c == QLatin1Char('\'') ? QStringLiteral("Koşulda kapanmamış bir tırnak (') var.")
                                      : QStringLiteral("Koşulda kapanmamış bir çift tırnak (\") var."));
      if (c == QLatin1Char('"') && deger.isEmpty())
        Reddet(QStringLiteral("Koşulda boş bir çift tırnaklı ad (\"\") var."));
      r.append({c == QLatin1Char('\'') ? TKosulJetonu::Metin : TKosulJetonu::TirnakliAd, deger, {}});
      i = j;
    } else if (isaretler.contains(c)) {
      int j = i;
      // The whole run of sign characters is taken first, so a comment opener is found wherever it
      // stands in it. "5--1" is refused, while "5 - -1" passes as two separate signs.
      while (j < n && isaretler.contains(t[j]))
        ++j;
      const QString dizi = t.mid(i, j - i);
      if (dizi.contains(QLatin1String("--")) || dizi.contains(QLatin1String("/*")))
        Reddet(QStringLiteral("Koşulda açıklama (\"--\" ya da \"/*\") kullanılamaz: koşulun her harfi okunur kalmalı."));
      // The longest sign of the grammar first: "=-1" is "=" and "-1".
      for (int k = 0; k < dizi.size();) {
        QString isaret;
        // Two-character signs stand before their one-character beginnings: with "<" first, "<="
        // would be split in two. A sign like "~" matches none and is refused by name.
        for (const char* s : {"<=", ">=", "<>", "!=", "||", "=", "<", ">", "+", "-", "*", "/", "%"})
          if (dizi.mid(k).startsWith(QLatin1String(s))) {
            isaret = QLatin1String(s);
            break;
          }
        if (isaret.isEmpty())
          Reddet(QStringLiteral("Koşulda \"%1\" işleci kullanılamaz; kullanılabilen işleçler: = <> != < <= > >= + - * / % ||.")
                     .arg(dizi.mid(k)));
        r.append({TKosulJetonu::Isaret, isaret, {}});
        k += int(isaret.size());
      }
      // Only the double colon of a cast is a sign. A single ":" falls to the last branch, which
      // keeps a ":NAME" marker outside quotes from entering the statement's parameters.
      i = j;
    } else if (c == QLatin1Char(':') && i + 1 < n && t[i + 1] == QLatin1Char(':')) {
      r.append({TKosulJetonu::Isaret, QStringLiteral("::"), {}});
      i += 2;
    } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
      r.append({TKosulJetonu::Isaret, QString(c), {}});
      ++i;
    } else {
      Reddet(QStringLiteral("Koşulda \"%1\" işareti kullanılamaz.").arg(c));
    }
  }
  return r;
}

// The condition read by its grammar and written again, token by token.
class TKosulOkuyucu {
public:
  explicit TKosulOkuyucu(const QList<TKosulJetonu>& j) : m_j(j) {}

  // All tokens must be used up. "A = 1) OR (B = 2" stops at the first ")" and is refused, so a
  // condition cannot close a bracket that the statement puts around it.
  QString Oku()
  {
    Ifade();
    if (m_i < m_j.size())
      Beklenmiyor();
    return m_out.trimmed();
  }

private:
  // A reference, not a copy: the token list has to outlive the reader, and the pointers Bak gives
  // point into it.
  const QList<TKosulJetonu>& m_j;
  int m_i = 0;
  int m_derinlik = 0;
  QString m_out;

  static constexpr int kEnDerin = 40;

  // Looks ahead without consuming; null past the end. Only Al moves m_i.
  const TKosulJetonu* Bak(int ileri = 0) const { return m_i + ileri < m_j.size() ? &m_j[m_i + ileri] : nullptr; }
  bool Kelime(const char* k, int ileri = 0) const
  {
    const TKosulJetonu* j = Bak(ileri);
    return j && j->Tur == TKosulJetonu::Ad && j->Buyuk == QLatin1String(k);
  }
  bool Isaret(const char* s, int ileri = 0) const
  {
    const TKosulJetonu* j = Bak(ileri);
    return j && j->Tur == TKosulJetonu::Isaret && j->Deger == QLatin1String(s);
  }
  // Puts a space between tokens except after "(", before ")" or where bitisik asks for none. The
  // space matters for two minus signs in a row: "- -1" is written "- - 1", never as "--", which
  // would start a comment.
  void Yaz(const QString& s, bool bitisik = false)
  {
    if (!bitisik && !m_out.isEmpty() && !m_out.endsWith(QLatin1Char('(')) && s != QLatin1String(")"))
      m_out += QLatin1Char(' ');
    m_out += s;
  }
  // Consumes one token and writes it. The caller must have made sure with Bak, Kelime or Isaret
  // that there is one; the index is not tested here.
  void Al(bool bitisik = false)
  {
    const TKosulJetonu& j = m_j[m_i++];
    switch (j.Tur) {
    case TKosulJetonu::Ad:
    case TKosulJetonu::Sayi:
    case TKosulJetonu::Isaret:
      Yaz(j.Deger, bitisik);
      break;
    case TKosulJetonu::TirnakliAd:
      Yaz(QLatin1Char('"') + QString(j.Deger).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'), bitisik);
      break;
    case TKosulJetonu::Metin: {
      // A backslash means the same whatever the server's standard_conforming_strings.
      QString v = QString(j.Deger).replace(QLatin1Char('\''), QStringLiteral("''"));
      // A text with a backslash is written in the E'' form with each backslash doubled: the value
      // a\b becomes E'a\\b'.
      if (v.contains(QLatin1Char('\\')))
        Yaz(QStringLiteral("E'") + v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) + QLatin1Char('\''), bitisik);
      else
        Yaz(QLatin1Char('\'') + v + QLatin1Char('\''), bitisik);
      break;
    }
    }
  }
  void KelimeAl(const char* k)
  {
    if (!Kelime(k))
      Beklenmiyor(k);
    Al();
  }
  void IsaretAl(const char* s)
  {
    if (!Isaret(s))
      Beklenmiyor(s);
    Al();
  }
  [[noreturn]] void Beklenmiyor(const char* beklenen = nullptr) const
  {
    const TKosulJetonu* j = Bak();
    const QString ek = beklenen ? QStringLiteral(" (beklenen: \"%1\")").arg(QLatin1String(beklenen)) : QString();
    if (!j)
      Reddet(QStringLiteral("Koşul yarım kalmış: sonunda bir değer, bir sütun ya da \")\" eksik%1.").arg(ek));
    const QString metin = j->Tur == TKosulJetonu::Metin ? QLatin1Char('\'') + j->Deger + QLatin1Char('\'') : j->Deger;
    Reddet(QStringLiteral("Koşulda \"%1\" burada anlaşılamadı%2. Koşula listenin sütunları, değerler, karşılaştırmalar, "
                          "AND/OR/NOT, LIKE, IN, BETWEEN, IS NULL ve izin verilen işlevler yazılır.")
               .arg(metin, ek));
  }
  // Counts nesting for as long as it lives and so bounds the recursion. The outermost Ifade is one
  // level, so 39 nested brackets pass and 40 are refused. A function call costs two levels, one
  // for the call and one for its argument.
  struct TDerin {
    TKosulOkuyucu& o;
    explicit TDerin(TKosulOkuyucu& k) : o(k)
    {
      if (++o.m_derinlik > kEnDerin)
        Reddet(QStringLiteral("Koşulda iç içe ayraç ve işlev en çok %1 düzey olabilir.").arg(kEnDerin));
    }
    ~TDerin() { --o.m_derinlik; }
    TDerin(const TDerin&) = delete;
    TDerin& operator=(const TDerin&) = delete;
  };

  void Ifade()
  {
    TDerin d(*this);
    Ve();
    while (Kelime("OR")) {
      Al();
      Ve();
    }
  }
  void Ve()
  {
    Degil();
    while (Kelime("AND")) {
      Al();
      Degil();
    }
  }
  void Degil()
  {
    if (Kelime("NOT")) {
      TDerin d(*this);
      Al();
      Degil();
      return;
    }
    Yuklem();
  }
  // Loops so that a predicate may follow another, as in "A > 1 IS TRUE". It returns at the first
  // token that continues none and leaves that token to the caller.
  void Yuklem()
  {
    Toplam();
    for (;;) {
      static const char* const karsilastirma[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
      bool oldu = false;
      for (const char* k : karsilastirma)
        if (Isaret(k)) {
          Al();
          Toplam();
          oldu = true;
          break;
        }
      if (oldu)
        continue;
      // Looks past NOT without consuming it. If no LIKE, IN or BETWEEN follows, the NOT stays
      // unread and is refused as unexpected further up.
      const int degil = Kelime("NOT") ? 1 : 0;
      if (Kelime("LIKE", degil) || Kelime("ILIKE", degil)) {
        if (degil)
          Al();
        Al();
        Toplam();
        if (Kelime("ESCAPE")) {
          Al();
          Toplam();
        }
      } else if (Kelime("IN", degil)) {
        if (degil)
          Al();
        Al();
        IsaretAl("(");
        Ifade();
        while (Isaret(",")) {
          Al(true);
          Ifade();
        }
        IsaretAl(")");
      } else if (Kelime("BETWEEN", degil)) {
        if (degil)
          Al();
        Al();
        if (Kelime("SYMMETRIC"))
          Al();
        // The bounds are read with Toplam, which stops at AND. In "A BETWEEN 1 AND 5 AND B = 2"
        // the first AND is taken here and the second is left to Ve.
        Toplam();
        KelimeAl("AND");
        Toplam();
      } else if (!degil && Kelime("IS")) {
        Al();
        if (Kelime("NOT"))
          Al();
        if (Kelime("NULL") || Kelime("TRUE") || Kelime("FALSE") || Kelime("UNKNOWN")) {
          Al();
        } else if (Kelime("DISTINCT")) {
          Al();
          KelimeAl("FROM");
          Toplam();
        } else {
          Beklenmiyor("NULL");
        }
      } else if (!degil && (Kelime("ISNULL") || Kelime("NOTNULL"))) {
        Al();
      } else {
        return;
      }
    }
  }
  void Toplam()
  {
    Carpim();
    while (Isaret("+") || Isaret("-") || Isaret("||")) {
      Al();
      Carpim();
    }
  }
  void Carpim()
  {
    Tekli();
    while (Isaret("*") || Isaret("/") || Isaret("%")) {
      Al();
      Tekli();
    }
  }
  void Tekli()
  {
    if (Isaret("-") || Isaret("+")) {
      TDerin d(*this);
      Al();
      Tekli();
      return;
    }
    Temel();
    // A loop, because casts can follow one another: "A::TEXT::DATE". A leading sign has been read
    // before this point, so in "-A::INT" the cast binds to A.
    while (Isaret("::")) {
      Al(true);
      Tur(true);
    }
  }
  void Tur(bool bitisik)
  {
    const TKosulJetonu* j = Bak();
    if (!j || j->Tur != TKosulJetonu::Ad)
      Beklenmiyor();
    if (!KosulTurleri().contains(j->Buyuk))
      Reddet(QStringLiteral("Koşulda \"%1\" türüne dönüştürme yapılamaz; kullanılabilen türler: %2.")
                 .arg(j->Deger, KosulTurleri().join(QStringLiteral(", "))));
    // The length or precision that may follow holds one or two plain numbers: NUMERIC(10,2) is
    // written NUMERIC(10, 2).
    const QString tur = j->Buyuk;
    Al(bitisik);
    if (tur == QLatin1String("DOUBLE"))
      KelimeAl("PRECISION");
    else if (tur == QLatin1String("CHARACTER") && Kelime("VARYING"))
      Al();
    if (Isaret("(")) {
      Al(true);
      SayiAl();
      if (Isaret(",")) {
        Al(true);
        SayiAl();
      }
      IsaretAl(")");
    }
  }
  void SayiAl()
  {
    const TKosulJetonu* j = Bak();
    if (!j || j->Tur != TKosulJetonu::Sayi)
      Beklenmiyor();
    Al();
  }
  void Temel()
  {
    const TKosulJetonu* j = Bak();
    if (!j)
      Beklenmiyor();
    switch (j->Tur) {
    case TKosulJetonu::Sayi:
    case TKosulJetonu::Metin:
      Al();
      return;
    case TKosulJetonu::Isaret:
      if (j->Deger == QLatin1String("(")) {
        Al();
        Ifade();
        IsaretAl(")");
        return;
      }
      Beklenmiyor();
    case TKosulJetonu::TirnakliAd:
      // Quoting would carry a function name past the check against KosulIslevleri, which looks at
      // unquoted names only.
      if (Isaret("(", 1))
        Reddet(QStringLiteral("Koşulda çift tırnaklı işlev adı (%1) kullanılamaz.").arg(Tirnakla(j->Deger)));
      Sutun();
      return;
    case TKosulJetonu::Ad:
      break;
    }
    const QString k = j->Buyuk;
    if (k == QLatin1String("NULL") || k == QLatin1String("TRUE") || k == QLatin1String("FALSE") ||
        k == QLatin1String("CURRENT_DATE") || k == QLatin1String("CURRENT_TIME") || k == QLatin1String("CURRENT_TIMESTAMP") ||
        k == QLatin1String("LOCALTIME") || k == QLatin1String("LOCALTIMESTAMP")) {
      Al();
      return;
    }
    const TKosulJetonu* sonraki = Bak(1);
    // Only with a text right behind it is the word a typed literal such as INTERVAL '1 day'.
    // Otherwise it goes on below and can still be a column named DATE.
    if ((k == QLatin1String("DATE") || k == QLatin1String("TIME") || k == QLatin1String("TIMESTAMP") ||
         k == QLatin1String("INTERVAL")) &&
        sonraki && sonraki->Tur == TKosulJetonu::Metin) {
      Al();
      Al();
      return;
    }
    if (k == QLatin1String("CASE")) {
      TDerin d(*this);
      Al();
      // Without WHEN directly behind CASE this is the form with an operand, "CASE A WHEN 1 THEN
      // ...", and the operand is read first.
      if (!Kelime("WHEN"))
        Ifade();
      KelimeAl("WHEN");
      Ifade();
      KelimeAl("THEN");
      Ifade();
      while (Kelime("WHEN")) {
        Al();
        Ifade();
        KelimeAl("THEN");
        Ifade();
      }
      if (Kelime("ELSE")) {
        Al();
        Ifade();
      }
      KelimeAl("END");
      return;
    }
    if (k == QLatin1String("CAST") && Isaret("(", 1)) {
      TDerin d(*this);
      Al();
      Al(true);
      Ifade();
      KelimeAl("AS");
      Tur(false);
      IsaretAl(")");
      return;
    }
    // The function's name is not judged here. A name with a schema in front never gets this far as
    // a call: Sutun reads "X.LOWER" and the "(" after it is refused.
    if (Isaret("(", 1)) {
      TDerin d(*this);
      Al();
      Al(true);
      if (k == QLatin1String("EXTRACT")) {
        // The field, as YEAR in EXTRACT(YEAR FROM A), is no column, so it is taken directly
        // instead of through Ifade.
        const TKosulJetonu* alan = Bak();
        if (!alan || (alan->Tur != TKosulJetonu::Ad && alan->Tur != TKosulJetonu::Metin))
          Beklenmiyor();
        Al();
        KelimeAl("FROM");
        Ifade();
      } else if (!Isaret(")")) {
        Ifade();
        while (Isaret(",")) {
          Al(true);
          Ifade();
        }
      }
      IsaretAl(")");
      return;
    }
    Sutun();
  }
  // A column of the list, maybe with its table: "TBL_HSTKABUL.REF".
  void Sutun()
  {
    for (;;) {
      const TKosulJetonu* j = Bak();
      if (!j || (j->Tur != TKosulJetonu::Ad && j->Tur != TKosulJetonu::TirnakliAd))
        Beklenmiyor();
      // Quoted names skip this test, so a column called END can be typed as "END". An unquoted
      // keyword here means that a value is missing, as in "A = AND B = 1".
      if (j->Tur == TKosulJetonu::Ad && DilKelimeleri().contains(j->Buyuk))
        Beklenmiyor();
      // The first part is set off by a space, a part after a dot is joined to it. "TBL.*" is
      // refused, since "*" is not a name.
      Al(!m_out.isEmpty() && m_out.endsWith(QLatin1Char('.')));
      if (!Isaret("."))
        return;
      Al(true);
    }
  }
};

}  // namespace

// Works on tokens, so words inside texts do not count: A = 'SELECT' passes. The length is measured
// after trimming. An empty condition is refused too, by the reader, as unfinished; a caller with
// an optional box has to leave it out itself.
QString KorKosulDenetle(const QString& kosul)
{
  const QString t = kosul.trimmed();
  if (t.size() > KorKosulEnUzun)
    Reddet(QStringLiteral("Koşul en çok %1 karakter olabilir; yazılan %2 karakter.").arg(KorKosulEnUzun).arg(t.size()));
  const QList<TKosulJetonu> j = Jetonlar(t);
  for (int i = 0; i < j.size(); ++i)
    if (j[i].Tur == TKosulJetonu::Ad && KomutKelimeleri().contains(j[i].Buyuk))
      Reddet(QStringLiteral("Koşulda \"%1\" kullanılamaz: koşulun içine alt sorgu ya da komut yazılamaz; listenin sütunları, "
                            "değerler ve karşılaştırmalar yazılır.")
                 .arg(j[i].Deger));
  for (const TKosulJetonu& k : j)
    if (k.Tur == TKosulJetonu::Ad && NiladikIslevler().contains(k.Buyuk))
      Reddet(QStringLiteral("Koşulda \"%1\" kullanılamaz: bu bir sütun değil, oturumun kullanıcısını, rolünü ya da "
                            "veritabanını veren SQL sözcüğüdür; listenin sütunları, değerler ve karşılaştırmalar yazılır.")
                 .arg(k.Deger));
  QStringList yasak;
  // Gathers the unknown functions, each spelling once, so that one message names them all. A type
  // may also have a bracket behind it: the exceptions let "A::NUMERIC(10,2)", "CAST(A AS
  // NUMERIC(10,2))" and "CHARACTER VARYING(20)" through, and Tur then checks the type.
  for (int i = 0; i + 1 < j.size(); ++i)
    if (j[i].Tur == TKosulJetonu::Ad && j[i + 1].Tur == TKosulJetonu::Isaret && j[i + 1].Deger == QLatin1String("(") &&
        !KosulIslevleri().contains(j[i].Buyuk) && !DilKelimeleri().contains(j[i].Buyuk) &&
        !(i > 0 && j[i - 1].Tur == TKosulJetonu::Isaret && j[i - 1].Deger == QLatin1String("::")) &&
        !(i > 0 && (j[i - 1].Buyuk == QLatin1String("AS") || j[i - 1].Buyuk == QLatin1String("CHARACTER"))) &&
        !yasak.contains(j[i].Deger))
      yasak << j[i].Deger;
  if (!yasak.isEmpty())
    Reddet(QStringLiteral("Koşulda %1 kullanılamaz. Kullanılabilen işlevler: %2.")
               .arg(yasak.size() == 1 ? QStringLiteral("\"%1\" işlevi").arg(yasak[0])
                                      : QStringLiteral("şu işlevler: ") + yasak.join(QStringLiteral(", ")),
                    KosulIslevleri().join(QStringLiteral(", "))));
  // The rewritten text is what has to go into the statement, not the typed one: "a=1 and lower( b
  // )='x'" comes back as "a = 1 and lower(b) = 'x'".
  return TKosulOkuyucu(j).Oku();
}
