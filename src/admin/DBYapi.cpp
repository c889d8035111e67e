/*
 * Reads the tables, constraints, indexes, views, functions, triggers and sequences of one
 * PostgreSQL schema into a TDBYapi, and turns the difference between two of these into an upgrade
 * script. DBYapiOku fills the structure from catalogue queries; schema names are cut out of
 * several printed definitions so that text read from two schemas can be compared directly.
 * DBYapiKarsilastir runs nothing itself: it sorts commands into lists by kind, joins the lists in
 * dependency order and records what it leaves alone as notes. DBGorunumSirasi supplies the view
 * order for both dropping and making, and TDBFark::Script prints the commands.
 */
#include "DBYapi.h"

#include "KorConnection.h"
#include "KorError.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// The schema's own name in printed definitions: indexes and triggers name their table
// with it, function definitions their function.
QString SemasizTanim(QString tanim, const QString& schema)
{
  // The server quotes a name only when it has to, so both spellings are tried: for schema s1, " ON
  // s1.tbl" and " ON \"s1\".tbl" both become " ON tbl". Without this no index or trigger read from
  // a scratch schema would equal its twin, and running the text would aim at the wrong schema.
  const QString prefixes[] = {DBAdi(schema) + QLatin1Char('.'), schema + QLatin1Char('.')};
  for (const QString& prefix : prefixes)
    for (const char* before : {" ON ", "FUNCTION ", "PROCEDURE "}) {
      const QString b = QLatin1String(before);
      tanim.replace(b + prefix, b);
    }
  return tanim;
}

// The server prints " NOT VALID" (10 characters with its leading space) after a constraint that
// was not validated. It is cut off so that KisitBul still matches such a constraint with the
// master's; the state itself is kept apart in Dogrulanmis.
QString NotValidsiz(QString tanim)
{
  if (tanim.endsWith(QLatin1String(" NOT VALID")))
    tanim.chop(10);
  return tanim;
}

// One row per column, in column order. The left joins keep a table without columns as a single row
// whose column name is NULL. An ordinary default and a generated column's expression share
// pg_attrdef, so attgenerated decides which of the two result fields receives it.
const char kTablolar[] = R"SQL(
SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), t.typname, a.atttypmod, a.attnotnull,
       CASE WHEN a.attgenerated = '' THEN pg_get_expr(d.adbin, d.adrelid) END,
       a.attidentity, CASE WHEN a.attgenerated <> '' THEN pg_get_expr(d.adbin, d.adrelid) END
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
  LEFT JOIN pg_type t ON t.oid = a.atttypid
  LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum
 WHERE n.nspname = ? AND c.relkind IN ('r', 'p')
 ORDER BY c.relname, a.attnum)SQL";

// Primary keys, unique, foreign key and check constraints. Other kinds, such as exclusion
// constraints, are not read and so are neither compared nor noted.
const char kKisitlar[] = R"SQL(
SELECT c.relname, k.conname, k.contype, pg_get_constraintdef(k.oid), k.convalidated
  FROM pg_constraint k
  JOIN pg_class c ON c.oid = k.conrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname = ? AND k.contype IN ('p', 'u', 'f', 'c')
 ORDER BY c.relname, k.contype, k.conname)SQL";

// Indexes of their own: those behind a key or a unique constraint come with it.
const char kIndeksler[] = R"SQL(
SELECT i.relname, c.relname, pg_get_indexdef(x.indexrelid)
  FROM pg_index x
  JOIN pg_class i ON i.oid = x.indexrelid
  JOIN pg_class c ON c.oid = x.indrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname = ? AND c.relkind IN ('r', 'p')
   AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid AND k.contype IN ('p', 'u', 'x'))
 ORDER BY i.relname)SQL";

// pg_get_viewdef writes a schema before names that the session's search_path does not reach. Two
// readings therefore compare alike only if each is made with its own schema on the path.
const char kGorunumler[] = R"SQL(
SELECT c.relname, pg_get_viewdef(c.oid)
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname = ? AND c.relkind = 'v'
 ORDER BY c.relname)SQL";

// What each view reads: views, table columns and functions of the same schema.
const char kGorunumBagimlari[] = R"SQL(
SELECT v.relname, rc.relkind, rc.relname, a.attname,
       p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')'
  FROM pg_depend d
  JOIN pg_rewrite r ON r.oid = d.objid
  JOIN pg_class v ON v.oid = r.ev_class
  JOIN pg_namespace n ON n.oid = v.relnamespace
  LEFT JOIN pg_class rc ON d.refclassid = 'pg_class'::regclass AND rc.oid = d.refobjid AND rc.relnamespace = n.oid
  LEFT JOIN pg_attribute a ON a.attrelid = rc.oid AND a.attnum = d.refobjsubid AND d.refobjsubid > 0
  LEFT JOIN pg_proc p ON d.refclassid = 'pg_proc'::regclass AND p.oid = d.refobjid AND p.pronamespace = n.oid
 WHERE d.classid = 'pg_rewrite'::regclass AND v.relkind = 'v' AND n.nspname = ? AND d.refobjid <> v.oid
   AND (rc.oid IS NOT NULL OR p.oid IS NOT NULL))SQL";

// The key is the name with its argument types, so overloads stay separate entries. Aggregates are
// kept out by prokind, because pg_get_functiondef raises an error for them.
const char kFonksiyonlar[] = R"SQL(
SELECT p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')', pg_get_function_result(p.oid),
       pg_get_functiondef(p.oid), p.proname, pg_get_function_identity_arguments(p.oid)
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname = ? AND p.prokind IN ('f', 'p')
 ORDER BY 1)SQL";

// Internal triggers are those the server makes itself to enforce foreign keys; they come with the
// constraint and must not be scripted a second time.
const char kTetikleyiciler[] = R"SQL(
SELECT t.tgname, c.relname, pg_get_triggerdef(t.oid)
  FROM pg_trigger t
  JOIN pg_class c ON c.oid = t.tgrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname = ? AND NOT t.tgisinternal
 ORDER BY c.relname, t.tgname)SQL";

// Names suffice here: the comparison asks whether a key sequence exists, not what its settings
// are.
const char kDiziler[] = R"SQL(
SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname = ? AND c.relkind = 'S')SQL";

}  // namespace

// Quotes an identifier for SQL, doubling quotes inside it: a"b becomes "a""b". Quoting also keeps
// the case of the letters, which the server would otherwise fold to lower case.
QString DBAdi(const QString& name)
{
  QString q = name;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

// Exact, case-sensitive search; nullptr when the table lacks the column. The pointer leads into
// Sutunlar, so it must not be kept once that list changes.
const TDBSutun* TDBTablo::Sutun(const QString& ad) const
{
  for (const TDBSutun& s : Sutunlar)
    if (s.Ad == ad)
      return &s;
  return nullptr;
}

// Commands are parted by a line holding GO rather than by semicolons, since function bodies and
// the DO blocks from Dogrula contain semicolons of their own. No commands give an empty string.
QString TDBFark::Script() const
{
  QString s;
  for (const QString& k : Komutlar)
    s += k + QStringLiteral("\nGO\n");
  return s;
}

// The order of the queries matters: constraints are attached to tables already read, and
// dependencies to views already read. A row whose owner is not in the map is skipped.
TDBYapi DBYapiOku(TKorConnection& cnn, const QString& schema)
{
  TDBYapi y;
  y.Sema = schema;
  const QVariantList p{schema};
  QSqlQuery q = cnn.Exec(QString::fromLatin1(kTablolar), p);
  while (q.next()) {
    // operator[] makes the table on its first row and finds it again on the following ones, so its
    // columns gather in one entry.
    TDBTablo& t = y.Tablolar[q.value(0).toString()];
    t.Ad = q.value(0).toString();
    if (q.value(1).isNull())
      continue;  // a table without columns
    TDBSutun s;
    s.Ad = q.value(1).toString();
    s.Tip = q.value(2).toString();
    s.TipAdi = q.value(3).toString();
    s.TipMod = q.value(4).toInt();
    s.BosOlabilir = !q.value(5).toBool();
    s.Varsayilan = q.value(6).toString();
    // A key's default from its own key sequence is the program's to set on connecting
    // (KorSyncKeySequences), after that sequence exists: not part of the structure compared.
    if (s.Ad == QLatin1String("ref") && s.Varsayilan == QStringLiteral("nextval('%1_ref_seq'::regclass)").arg(t.Ad))
      s.Varsayilan.clear();
    // The catalogue holds 'a' (always), 'd' (by default) or an empty string. For the empty one
    // Kimlik keeps its initial value, which the comparison tests with isNull().
    const QString kimlik = q.value(7).toString();
    if (!kimlik.isEmpty())
      s.Kimlik = kimlik.at(0);
    s.Uretilen = q.value(8).toString();
    t.Sutunlar << s;
  }
  q = cnn.Exec(QString::fromLatin1(kKisitlar), p);
  while (q.next()) {
    auto it = y.Tablolar.find(q.value(0).toString());
    if (it == y.Tablolar.end())
      continue;
    it->Kisitlar << TDBKisit{q.value(1).toString(), q.value(2).toString().at(0), NotValidsiz(q.value(3).toString()),
                             q.value(4).toBool()};
  }
  q = cnn.Exec(QString::fromLatin1(kIndeksler), p);
  while (q.next())
    y.Indeksler.insert(q.value(0).toString(),
                       {q.value(0).toString(), q.value(1).toString(), SemasizTanim(q.value(2).toString(), schema)});
  q = cnn.Exec(QString::fromLatin1(kGorunumler), p);
  while (q.next()) {
    // The printed definition ends in a semicolon. It is taken off because the text is later placed
    // inside a CREATE VIEW command that gets its own separator.
    QString tanim = q.value(1).toString().trimmed();
    if (tanim.endsWith(QLatin1Char(';')))
      tanim.chop(1);
    TDBGorunum& g = y.Gorunumler[q.value(0).toString()];
    g.Ad = q.value(0).toString();
    g.Tanim = tanim;
  }
  q = cnn.Exec(QString::fromLatin1(kGorunumBagimlari), p);
  while (q.next()) {
    auto it = y.Gorunumler.find(q.value(0).toString());
    if (it == y.Gorunumler.end())
      continue;
    // A view read through several columns gives several rows; its name is listed once. The
    // repeated rows fall through to Sutunlar as "view.column", which matches no widened table
    // column and so has no effect there.
    const QString kind = q.value(1).toString();
    if (!q.value(4).isNull())
      it->Fonksiyonlar << q.value(4).toString();
    else if (kind == QLatin1String("v") && !it->Gorunumler.contains(q.value(2).toString()))
      it->Gorunumler << q.value(2).toString();
    else if (!q.value(3).isNull())
      it->Sutunlar.insert(q.value(2).toString() + QLatin1Char('.') + q.value(3).toString());
  }
  q = cnn.Exec(QString::fromLatin1(kFonksiyonlar), p);
  while (q.next())
    y.Fonksiyonlar.insert(q.value(0).toString(), {q.value(0).toString(), q.value(3).toString(), q.value(4).toString(),
                                                  q.value(1).toString(), SemasizTanim(q.value(2).toString().trimmed(), schema)});
  q = cnn.Exec(QString::fromLatin1(kTetikleyiciler), p);
  while (q.next()) {
    const QString tablo = q.value(1).toString();
    y.Tetikleyiciler.insert(tablo + QLatin1Char('.') + q.value(0).toString(),
                            {q.value(0).toString(), tablo, SemasizTanim(q.value(2).toString(), schema)});
  }
  q = cnn.Exec(QString::fromLatin1(kDiziler), p);
  while (q.next())
    y.Diziler.insert(q.value(0).toString());
  q.finish();
  return y;
}

// Orders the views so that each comes after the views it reads: if a reads b and b reads c, the
// result is c, b, a. That is the order for making them; walked backwards it is the order for
// dropping them.
QStringList DBGorunumSirasi(const TDBYapi& yapi)
{
  QStringList order;
  QSet<QString> done, visiting;
  std::function<void(const QString&)> visit = [&](const QString& v) {
    // Stops at a view already placed, at one still being walked (so a cycle cannot recurse without
    // end) and at a name this structure does not hold.
    if (done.contains(v) || visiting.contains(v) || !yapi.Gorunumler.contains(v))
      return;
    visiting.insert(v);
    for (const QString& d : yapi.Gorunumler[v].Gorunumler)
      visit(d);
    visiting.remove(v);
    done.insert(v);
    order << v;
  };
  for (auto it = yapi.Gorunumler.cbegin(); it != yapi.Gorunumler.cend(); ++it)
    visit(it.key());
  return order;
}

namespace {

// Precision and scale of a numeric modifier; -1 for an unbounded numeric.
std::pair<int, int> Numeric(int typmod)
{
  if (typmod < 4)
    return {-1, -1};
  // The modifier is (precision << 16 | scale) + 4. For numeric(12,2) it is 786438; less 4 that is
  // 786434, whose upper half is 12 and lower half 2.
  return {((typmod - 4) >> 16) & 0xffff, (typmod - 4) & 0xffff};
}

// A time type without a modifier keeps six fractional digits, so timestamp counts as 6 and is
// wider than timestamp(3).
int ZamanHassasiyeti(int typmod) { return typmod < 0 ? 6 : typmod; }

// The result decides what happens to the column: Ayni writes nothing, Genis writes an ALTER COLUMN
// TYPE, and Kayipli leaves the column as it is and writes a note.
enum class TTipFarki {
  Ayni,
  Genis,
  Kayipli
};

// Whether the master's type of a column holds every value of the target's without loss.
TTipFarki TipKarsilastir(const TDBSutun& hedef, const TDBSutun& ana)
{
  // Tip is the full printed type with its length or precision, so equality here means nothing is
  // left to compare.
  if (hedef.Tip == ana.Tip)
    return TTipFarki::Ayni;
  const QString& h = hedef.TipAdi;
  const QString& a = ana.TipAdi;
  if (h == a) {
    if (a == QLatin1String("varchar") || a == QLatin1String("bpchar") || a == QLatin1String("varbit")) {
      if (ana.TipMod < 0)
        return TTipFarki::Genis;
      // varchar(20) to varchar(50) widens. The reverse loses text, and so may going from no limit
      // to any limit, which is why the target must have a modifier of its own.
      return hedef.TipMod >= 0 && ana.TipMod > hedef.TipMod ? TTipFarki::Genis : TTipFarki::Kayipli;
    }
    if (a == QLatin1String("numeric")) {
      const auto [hp, hs] = Numeric(hedef.TipMod);
      const auto [ap, as] = Numeric(ana.TipMod);
      if (ap < 0)
        return TTipFarki::Genis;
      if (hp < 0)
        return TTipFarki::Kayipli;
      // Both the decimals and the digits before the point must fit. From numeric(10,2),
      // numeric(12,4) widens (8 whole digits in both), but numeric(10,4) leaves 6 whole digits for
      // 8 and counts as lossy.
      return as >= hs && ap - as >= hp - hs ? TTipFarki::Genis : TTipFarki::Kayipli;
    }
    if (a == QLatin1String("timestamp") || a == QLatin1String("timestamptz") || a == QLatin1String("time") ||
        a == QLatin1String("timetz") || a == QLatin1String("interval"))
      return ZamanHassasiyeti(ana.TipMod) > ZamanHassasiyeti(hedef.TipMod) ? TTipFarki::Genis : TTipFarki::Kayipli;
    return TTipFarki::Kayipli;
  }
  // Changes between different types are allowed by this list alone. A pair not named here is
  // treated as lossy, even where a conversion would happen to keep the values.
  static const QList<std::pair<QString, QStringList>> genisler{
      {QStringLiteral("int2"), {QStringLiteral("int4"), QStringLiteral("int8")}},
      {QStringLiteral("int4"), {QStringLiteral("int8")}},
      {QStringLiteral("float4"), {QStringLiteral("float8")}},
      {QStringLiteral("varchar"), {QStringLiteral("text")}},
  };
  for (const auto& [from, to] : genisler)
    if (h == from && to.contains(a))
      return TTipFarki::Genis;
  return TTipFarki::Kayipli;
}

// NOT NULL comes from the caller rather than from s.BosOlabilir, so that a required column can
// first be added as nullable to a table with rows. Identity, generated expression and default
// exclude one another, and the first one present is written.
QString SutunTanimi(const TDBSutun& s, bool notNull)
{
  QString d = DBAdi(s.Ad) + QLatin1Char(' ') + s.Tip;
  if (s.Kimlik == QLatin1Char('d'))
    d += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
  else if (s.Kimlik == QLatin1Char('a'))
    d += QStringLiteral(" GENERATED ALWAYS AS IDENTITY");
  else if (!s.Uretilen.isEmpty())
    d += QStringLiteral(" GENERATED ALWAYS AS (%1) STORED").arg(s.Uretilen);
  else if (!s.Varsayilan.isEmpty())
    d += QStringLiteral(" DEFAULT ") + s.Varsayilan;
  if (notNull)
    d += QStringLiteral(" NOT NULL");
  return d;
}

// Has no trailing space: callers append text that begins with one. The table name carries no
// schema, so the session's search_path decides which table is altered.
QString TabloKomutu(const QString& tablo) { return QStringLiteral("ALTER TABLE ") + DBAdi(tablo); }

// Old rows never block the upgrade: a key or check they break stays unvalidated.
QString Dogrula(const QString& tablo, const QString& kisit)
{
  // The exception block confines a failed validation to itself, so the surrounding transaction
  // goes on. The constraint then stays NOT VALID but is still enforced for new and changed rows.
  // Other errors are not caught. The name is escaped twice over, as an identifier in the command
  // and with doubled apostrophes inside the message's string.
  return QStringLiteral("DO $tibrova$\nBEGIN\n  %1 VALIDATE CONSTRAINT %2;\nEXCEPTION WHEN foreign_key_violation OR "
                        "check_violation THEN\n  RAISE NOTICE 'Eski kayıtlar %3 kısıtına uymuyor; kısıt doğrulanmadı.';\n"
                        "END\n$tibrova$")
      .arg(TabloKomutu(tablo), DBAdi(kisit), QString(kisit).replace(QLatin1Char('\''), QStringLiteral("''")));
}

// Matches by kind and definition and ignores the name, so a key the target holds under another
// name is not added again.
const TDBKisit* KisitBul(const TDBTablo& t, const TDBKisit& k)
{
  for (const TDBKisit& x : t.Kisitlar)
    if (x.Tur == k.Tur && x.Tanim == k.Tanim)
      return &x;
  return nullptr;
}

// Asked after KisitBul found no match: the same name then stands for a different definition, and
// adding the master's would fail on the name already in use.
bool KisitAdiVar(const TDBTablo& t, const QString& ad)
{
  for (const TDBKisit& x : t.Kisitlar)
    if (x.Ad == ad)
      return true;
  return false;
}

// The columns whose empty (NULL) values an upgrade fills with the new default: rows written
// before the default existed, which the screens would not find otherwise.
struct TBosDoldur {
  const char* Sutun;  // "table.column"
  const char* Neden;
};
// An entry takes effect only in a run that also sets the column's default. Once the target's
// default equals the master's, its empty values are no longer filled.
const TBosDoldur kBosDoldurulanlar[] = {
    {"tbl_hizmet.durum", "fiyat yüklemesinin eklediği hizmetler ziyaret kaydında bulunsun"},
};

// The key columns older databases lacked: the upgrade adds one numbered 1, 2, 3 ... in the
// order the table reads its rows, so that the key the main structure requires can follow.
const char* const kNumaralananAnahtarlar[] = {"tbl_tahlil_grup_tanim.ref"};

// The triggers that keep data (as "table.trigger") and the statement that sums that data
// afresh from the rows they follow.
struct TTutulanVeri {
  // Compared with the keys of TDBYapi::Tetikleyiciler, so it must be spelled "table.trigger"
  // exactly as DBYapiOku builds them.
  const char* Tetikleyici;
  const char* Doldur;
};
// The four triggers share one statement; DBYapiKarsilastir adds it once however many of them are
// made.
const TTutulanVeri kTutulanVeriler[] = {
    {"tbl_chislem.trg_chislem_bakiye_ekle", "SELECT tibrova_hesap_bakiye_doldur()"},
    {"tbl_chislem.trg_chislem_bakiye_degis", "SELECT tibrova_hesap_bakiye_doldur()"},
    {"tbl_chislem.trg_chislem_bakiye_sil", "SELECT tibrova_hesap_bakiye_doldur()"},
    {"tbl_chislem.trg_chislem_bakiye_bosalt", "SELECT tibrova_hesap_bakiye_doldur()"},
};

// An index's definition without its own name: two names of one index compare alike.
QString IndeksGovdesi(const TDBIndeks& i)
{
  // "CREATE UNIQUE INDEX ix_a ON t ..." becomes "CREATE UNIQUE INDEX  ON t ...": the name goes,
  // while UNIQUE, the table and the columns stay in the comparison. If either marker is absent the
  // definition is returned whole.
  QString d = i.Tanim;
  const qsizetype on = d.indexOf(QLatin1String(" ON "));
  const qsizetype at = d.indexOf(QLatin1String("INDEX "));
  return at >= 0 && on > at ? d.left(at + 6) + d.mid(on) : d;
}

}  // namespace

// Compares ana (the master) with hedef (the target) and returns commands and notes. bosDegerVar
// tells whether a target column holds NULLs; it may be empty, and then columns are taken to hold
// none.
TDBFark DBYapiKarsilastir(const TDBYapi& ana, const TDBYapi& hedef,
                          const std::function<bool(const QString&, const QString&)>& bosDegerVar)
{
  TDBFark f;
  // One list per kind of command, because the order in which differences are found is not the
  // order in which they can run. The lists are joined at the end.
  QStringList gorunumSil, fonksiyonSil, tablolar, sutunlar, genislet, fonksiyonlar, ozellikler, kisitlar, indeksler,
      yabanci, diziler, tetikleyiciler;
  QSet<QString> genisSutunlar;  // "table.column" being widened
  auto not_ = [&f](const QString& t) { f.Notlar << QStringLiteral("-- ") + t; };

  // Tables and columns.
  for (const TDBTablo& t : ana.Tablolar) {
    const auto ht = hedef.Tablolar.constFind(t.Ad);
    if (ht == hedef.Tablolar.cend()) {
      QStringList cols;
      for (const TDBSutun& s : t.Sutunlar)
        cols << QStringLiteral("  ") + SutunTanimi(s, !s.BosOlabilir);
      tablolar << QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(DBAdi(t.Ad), cols.join(QStringLiteral(",\n")));
      for (const TDBKisit& k : t.Kisitlar) {
        // Foreign keys of a new table wait in yabanci, since the table they point to may be
        // created later in this loop. The other constraints follow the CREATE TABLE at once. No
        // NOT VALID is needed, as the table is still empty.
        const QString add = TabloKomutu(t.Ad) + QStringLiteral(" ADD CONSTRAINT ") + DBAdi(k.Ad) + QLatin1Char(' ') + k.Tanim;
        (k.Tur == QLatin1Char('f') ? yabanci : tablolar) << add;
      }
      continue;
    }
    for (const TDBSutun& s : t.Sutunlar) {
      const TDBSutun* h = ht->Sutun(s.Ad);
      const QString yer = t.Ad + QLatin1Char('.') + s.Ad;
      if (!h) {
        if (std::find_if(std::begin(kNumaralananAnahtarlar), std::end(kNumaralananAnahtarlar), [&](const char* a) {
              return yer == QLatin1String(a);
            }) != std::end(kNumaralananAnahtarlar)) {
          // Three steps, because existing rows would break a NOT NULL column on arrival: add it
          // nullable, number the rows, then require it. The key constraint itself comes later,
          // from kisitlar.
          sutunlar << TabloKomutu(t.Ad) + QStringLiteral(" ADD COLUMN ") + SutunTanimi(s, false)
                   << QStringLiteral("UPDATE %1 SET %2 = n.sira FROM (SELECT ctid AS satir, row_number() OVER (ORDER BY ctid) "
                                     "AS sira FROM %1) n WHERE %1.ctid = n.satir")
                          .arg(DBAdi(t.Ad), DBAdi(s.Ad))
                   << TabloKomutu(t.Ad) + QStringLiteral(" ALTER COLUMN %1 SET NOT NULL").arg(DBAdi(s.Ad));
          not_(QStringLiteral("%1 sütunu eklendi, kayıtlar 1'den başlayarak numaralandı.").arg(yer));
          continue;
        }
        // A required column can be added to a filled table only if the server can give old rows a
        // value: by default, identity or generation. Otherwise it is added nullable, and a later
        // comparison sets NOT NULL once the column has no NULLs.
        const bool canNotNull = s.BosOlabilir || !s.Varsayilan.isEmpty() || !s.Kimlik.isNull() || !s.Uretilen.isEmpty();
        if (!canNotNull)
          not_(QStringLiteral("%1 sütunu varsayılan değeri olmadığından NULL olabilir olarak eklendi.").arg(yer));
        sutunlar << TabloKomutu(t.Ad) + QStringLiteral(" ADD COLUMN ") + SutunTanimi(s, !s.BosOlabilir && canNotNull);
        continue;
      }
      switch (TipKarsilastir(*h, s)) {
      case TTipFarki::Ayni:
        break;
      case TTipFarki::Genis:
        genislet << TabloKomutu(t.Ad) + QStringLiteral(" ALTER COLUMN %1 TYPE %2").arg(DBAdi(s.Ad), s.Tip);
        // The server refuses to change the type of a column that a view uses, so the views on this
        // column must be found and dropped first.
        genisSutunlar.insert(yer);
        break;
      case TTipFarki::Kayipli:
        not_(QStringLiteral("%1 sütununun tipi %2, ana yapıda %3: veri kaybı olabileceğinden değiştirilmedi.")
                 .arg(yer, h->Tip, s.Tip));
        break;
      }
      // When identity or generation differs, the default is not compared at all, so no SET DEFAULT
      // is written for such a column.
      if (h->Kimlik != s.Kimlik || h->Uretilen != s.Uretilen) {
        not_(QStringLiteral("%1 sütununun kimlik/üretilen değer tanımı farklı: değiştirilmedi.").arg(yer));
      } else if (s.Varsayilan != h->Varsayilan) {
        if (!s.Varsayilan.isEmpty()) {
          // SET DEFAULT touches new rows only; the values already stored stay as they are unless
          // the column is in kBosDoldurulanlar.
          ozellikler << TabloKomutu(t.Ad) + QStringLiteral(" ALTER COLUMN %1 SET DEFAULT %2").arg(DBAdi(s.Ad), s.Varsayilan);
          // The rows older paths left without the value the screens look for get it too.
          for (const TBosDoldur& b : kBosDoldurulanlar)
            if (yer == QLatin1String(b.Sutun)) {
              ozellikler << QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(DBAdi(t.Ad), DBAdi(s.Ad), s.Varsayilan);
              not_(QStringLiteral("%1 sütunu boş olan kayıtlara %2 yazıldı (%3).").arg(yer, s.Varsayilan, QLatin1String(b.Neden)));
            }
        } else
          not_(QStringLiteral("%1 sütununun ana yapıda olmayan varsayılan değeri (%2) bırakıldı.").arg(yer, h->Varsayilan));
      }
      if (!s.BosOlabilir && h->BosOlabilir) {
        // The question is asked of the data as it stands now, before the script runs. A NULL that
        // the UPDATE above would fill therefore still holds NOT NULL back until the next
        // comparison.
        if (bosDegerVar && bosDegerVar(t.Ad, s.Ad))
          not_(QStringLiteral("%1 sütununda boş (NULL) değerler olduğundan NOT NULL yapılmadı.").arg(yer));
        else
          ozellikler << TabloKomutu(t.Ad) + QStringLiteral(" ALTER COLUMN %1 SET NOT NULL").arg(DBAdi(s.Ad));
      } else if (s.BosOlabilir && !h->BosOlabilir) {
        ozellikler << TabloKomutu(t.Ad) + QStringLiteral(" ALTER COLUMN %1 DROP NOT NULL").arg(DBAdi(s.Ad));
      }
    }
    for (const TDBSutun& h : ht->Sutunlar)
      if (!t.Sutun(h.Ad))
        not_(QStringLiteral("%1.%2 sütunu ana yapıda yok: bırakıldı.").arg(t.Ad, h.Ad));
    for (const TDBKisit& k : t.Kisitlar) {
      const TDBKisit* hk = KisitBul(*ht, k);
      if (hk) {
        if (!hk->Dogrulanmis && k.Dogrulanmis)
          not_(QStringLiteral("%1 tablosunun %2 kısıtı eski kayıtlar uymadığından doğrulanmamış durumda.").arg(t.Ad, hk->Ad));
        continue;
      }
      // A table can have just one primary key, so a differing one is noted even when the two have
      // different names.
      bool pkVar = false;
      for (const TDBKisit& x : ht->Kisitlar)
        pkVar = pkVar || x.Tur == QLatin1Char('p');
      if (KisitAdiVar(*ht, k.Ad) || (k.Tur == QLatin1Char('p') && pkVar)) {
        not_(QStringLiteral("%1 tablosunun %2 kısıtı ana yapıdakinden farklı (%3): değiştirilmedi.").arg(t.Ad, k.Ad, k.Tanim));
        continue;
      }
      const QString add = TabloKomutu(t.Ad) + QStringLiteral(" ADD CONSTRAINT ") + DBAdi(k.Ad) + QLatin1Char(' ') + k.Tanim;
      // Foreign keys and checks are added without looking at old rows and validated in a second
      // step that may fail quietly. The server has no such way for primary and unique keys:
      // duplicate rows make that command fail.
      if (k.Tur == QLatin1Char('f') || k.Tur == QLatin1Char('c'))
        yabanci << add + QStringLiteral(" NOT VALID") << Dogrula(t.Ad, k.Ad);
      else
        kisitlar << add;
    }
    // A constraint with the same name but another definition was already noted in the loop above,
    // so the name is tested here too and it is not reported twice.
    for (const TDBKisit& hk : ht->Kisitlar)
      if (!KisitBul(t, hk) && !KisitAdiVar(t, hk.Ad))
        not_(QStringLiteral("%1 tablosunun %2 kısıtı ana yapıda yok: bırakıldı.").arg(t.Ad, hk.Ad));
  }
  for (const TDBTablo& h : hedef.Tablolar)
    if (!ana.Tablolar.contains(h.Ad))
      not_(QStringLiteral("%1 tablosu ana yapıda yok: bırakıldı.").arg(h.Ad));

  // Indexes of their own.
  static const QString kTrgmUzantisi = QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA public");
  for (const TDBIndeks& i : ana.Indeksler) {
    const auto hi = hedef.Indeksler.constFind(i.Ad);
    if (hi != hedef.Indeksler.cend()) {
      if (hi->Tanim != i.Tanim)
        not_(QStringLiteral("%1 indeksi ana yapıdakinden farklı (%2): değiştirilmedi.").arg(i.Ad, i.Tanim));
      continue;
    }
    // An index on the same table with the same body under another name serves as well, so no
    // second copy is built.
    bool baskaAdla = false;
    for (const TDBIndeks& h : hedef.Indeksler)
      baskaAdla = baskaAdla || (h.Tablo == i.Tablo && IndeksGovdesi(h) == IndeksGovdesi(i));
    if (!baskaAdla) {
      // Trigram indexes need their extension, made once before the first of them.
      if (i.Tanim.contains(QLatin1String("gin_trgm_ops")) && !indeksler.contains(kTrgmUzantisi))
        indeksler << kTrgmUzantisi;
      indeksler << i.Tanim;
    }
  }
  for (const TDBIndeks& h : hedef.Indeksler)
    if (!ana.Indeksler.contains(h.Ad))
      not_(QStringLiteral("%1 indeksi ana yapıda yok: bırakıldı.").arg(h.Ad));

  // Key sequences of tables that have none yet (identity columns bring their own).
  for (const TDBTablo& t : ana.Tablolar) {
    // A sequence is made only if the master has it, the target lacks it and the master's ref
    // column is no identity column.
    const QString seq = t.Ad + QStringLiteral("_ref_seq");
    const TDBSutun* ref = t.Sutun(QStringLiteral("ref"));
    if (!ana.Diziler.contains(seq) || hedef.Diziler.contains(seq) || !ref || !ref->Kimlik.isNull())
      continue;
    // The sequence goes on from the highest key: with max 41 the next value is 42. In an empty
    // table max is NULL, the WHERE drops the row, setval is not called and counting starts at 1.
    diziler << QStringLiteral("CREATE SEQUENCE %1 OWNED BY %2.%3").arg(DBAdi(seq), DBAdi(t.Ad), DBAdi(QStringLiteral("ref")))
            << QStringLiteral("SELECT setval(%1, m) FROM (SELECT max(%2) AS m FROM %3) x WHERE m > 0")
                   .arg(KorSqlQuoted(DBAdi(seq)), DBAdi(QStringLiteral("ref")), DBAdi(t.Ad));
  }

  // Functions: a changed one is replaced in place; one whose result type changed goes
  // and comes back, with the views that call it.
  QSet<QString> yenidenFonksiyon;
  for (const TDBFonksiyon& fn : ana.Fonksiyonlar) {
    const auto h = hedef.Fonksiyonlar.constFind(fn.Anahtar);
    if (h != hedef.Fonksiyonlar.cend() && h->Tanim == fn.Tanim)
      continue;
    // CREATE OR REPLACE cannot change a function's result type, hence the drop. Changed arguments
    // make a different key, so such a function is added as new and the old one stays with a note.
    if (h != hedef.Fonksiyonlar.cend() && h->Sonuc != fn.Sonuc) {
      fonksiyonSil << QStringLiteral("DROP FUNCTION %1(%2)").arg(DBAdi(fn.Ad), fn.Argumanlar);
      yenidenFonksiyon.insert(fn.Anahtar);
    }
    fonksiyonlar << fn.Tanim;
  }
  for (const TDBFonksiyon& h : hedef.Fonksiyonlar)
    if (!ana.Fonksiyonlar.contains(h.Anahtar))
      not_(QStringLiteral("%1 fonksiyonu ana yapıda yok: bırakıldı.").arg(h.Anahtar));

  // Triggers. One that keeps data of its own, made or made again, has its data filled right
  // after it, in the same transaction: making it locked its table against writers, so no row
  // is written between the filling and the trigger.
  QStringList doldurmalar;
  for (auto it = ana.Tetikleyiciler.cbegin(); it != ana.Tetikleyiciler.cend(); ++it) {
    const auto h = hedef.Tetikleyiciler.constFind(it.key());
    if (h != hedef.Tetikleyiciler.cend() && h->Tanim == it->Tanim)
      continue;
    // The printed definition is a plain CREATE TRIGGER, which fails while one of that name exists;
    // the drop must come directly before it.
    if (h != hedef.Tetikleyiciler.cend())
      tetikleyiciler << QStringLiteral("DROP TRIGGER %1 ON %2").arg(DBAdi(h->Ad), DBAdi(h->Tablo));
    tetikleyiciler << it->Tanim;
    for (const TTutulanVeri& v : kTutulanVeriler)
      if (it.key() == QLatin1String(v.Tetikleyici) && !doldurmalar.contains(QLatin1String(v.Doldur)))
        doldurmalar << QLatin1String(v.Doldur);
  }
  // Placed after the whole set of triggers, so the sums are taken once, when the triggers that
  // keep them are in place.
  tetikleyiciler << doldurmalar;
  for (auto it = hedef.Tetikleyiciler.cbegin(); it != hedef.Tetikleyiciler.cend(); ++it)
    if (!ana.Tetikleyiciler.contains(it.key()))
      not_(QStringLiteral("%1 tetikleyicisi ana yapıda yok: bırakıldı.").arg(it.key()));

  // Views hold no rows: a changed one, one on a widened column or on a function that goes
  // is dropped (with the views that read it) and made again from the master.
  QSet<QString> dusen;
  for (const TDBGorunum& h : hedef.Gorunumler) {
    const auto a = ana.Gorunumler.constFind(h.Ad);
    // A view the master lacks is not dropped for its definition, but it can still fall for a
    // widened column or a function that goes.
    bool sil = a != ana.Gorunumler.cend() && a->Tanim != h.Tanim;
    for (const QString& c : h.Sutunlar)
      sil = sil || genisSutunlar.contains(c);
    for (const QString& fn : h.Fonksiyonlar)
      sil = sil || yenidenFonksiyon.contains(fn);
    if (sil)
      dusen.insert(h.Ad);
  }
  // Repeats until a pass adds nothing. If v1 falls and v2 reads v1 and v3 reads v2, the later ones
  // are drawn in whatever order the map lists them. The set only grows, so the loop ends.
  for (bool grew = true; grew;) {
    grew = false;
    for (const TDBGorunum& h : hedef.Gorunumler)
      if (!dusen.contains(h.Ad))
        for (const QString& v : h.Gorunumler)
          if (dusen.contains(v)) {
            dusen.insert(h.Ad);
            grew = true;
            break;
          }
  }
  const QStringList hedefSira = DBGorunumSirasi(hedef);
  // Readers go before what they read: DROP VIEW without CASCADE is refused while another view
  // depends on it.
  for (auto it = hedefSira.crbegin(); it != hedefSira.crend(); ++it)
    if (dusen.contains(*it))
      gorunumSil << QStringLiteral("DROP VIEW ") + DBAdi(*it);
  QStringList gorunumler;
  for (const QString& v : DBGorunumSirasi(ana))
    if (dusen.contains(v) || !hedef.Gorunumler.contains(v))
      gorunumler << QStringLiteral("CREATE VIEW %1 AS\n%2").arg(DBAdi(v), ana.Gorunumler[v].Tanim);
  // The target's own views come after the master's, since they may read views that have just been
  // made again, and in their own dependency order.
  for (const QString& v : hedefSira) {
    if (ana.Gorunumler.contains(v))
      continue;
    if (dusen.contains(v)) {
      // Not the master's, but it stood on what changed: it comes back as it was.
      gorunumler << QStringLiteral("CREATE VIEW %1 AS\n%2").arg(DBAdi(v), hedef.Gorunumler[v].Tanim);
      not_(QStringLiteral("%1 görünümü ana yapıda yok: kendi tanımıyla yeniden oluşturuldu.").arg(v));
    } else {
      not_(QStringLiteral("%1 görünümü ana yapıda yok: bırakıldı.").arg(v));
    }
  }

  // The order carries the dependencies. Views go first, freeing the functions and columns under
  // them. Tables and columns precede the functions, and functions precede the defaults, indexes
  // and triggers that may call them. Primary and unique keys precede the foreign keys that need
  // them. Sequences need their ref column. Views return last, when what they read is in its final
  // form.
  f.Komutlar << gorunumSil << fonksiyonSil << tablolar << sutunlar << genislet << fonksiyonlar << ozellikler << kisitlar
             << indeksler << yabanci << diziler << tetikleyiciler << gorunumler;
  return f;
}
