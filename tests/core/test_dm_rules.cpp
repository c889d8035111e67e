// The rule catalogue of the data module, table by table: a row that passes, a row each
// rule refuses with its message, and deletes that are refused without touching a row.
#include "DM.h"
#include "KorError.h"
#include "GonderimDurumu.h"
#include "MedulaAktarim.h"
#include "MedulaDurum.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Runs the data module's table rules, its key and record routines, and the functions that write
// MEDULA and other sending states against a real database, then compares the outcome with literal
// messages and stored rows. One connected data module serves the whole run. Before a case a
// transaction is opened and filled with base rows, and afterwards the open levels are rolled back,
// so a case may change what it likes. The small insert, update and remove helpers drive a query
// cloned from a table's template and turn a refusal into text, which lets the data tables list an
// expected message, with an empty one meaning accepted. Database errors are kept apart from
// refusals, because a broken statement must not pass for a working rule.
Q_DECLARE_METATYPE(TDataSetState)

namespace {
using Values = QVariantMap;
}

// QObject has to stay the first base class, as moc requires. TTestSql supplies the Count helper
// that the cases use, and reaches the database through the connection handed out below. The single
// dm member is shared by all cases, so anything set on it outside a transaction, such as
// CurrentUserCode, stays for the rest of the run.
class TestDMRules : public QObject, TTestSql {
  Q_OBJECT
  TDM dm;
  // Returning the data module's own connection is essential: the rows of a case are uncommitted,
  // so a second connection would not see them and the counts would come out wrong.
  TKorConnection& SqlConnection() override { return dm.AppConnection; }

  // Sends the statements one at a time in list order. Order matters to the callers, since a later
  // statement often refers to a row or updates a value that an earlier one created.
  void exec(const QStringList& sql)
  {
    for (const QString& s : sql)
      dm.AppConnection.ExecCount(s);
  }
  // Takes a table and key joined by a colon, the form used in the kept and gone lists.
  // "TBL_BOLUM:2" is cut into TBL_BOLUM and 2 and becomes a count over TBL_BOLUM with REF = 2. The
  // table name is pasted into the statement because an identifier cannot be bound, while the key
  // is bound.
  bool exists(const QString& tableAndKey)
  {
    const QString table = tableAndKey.section(QLatin1Char(':'), 0, 0);
    // Text after the colon that is not a number turns into 0 here without any error, so a mistyped
    // entry looks like a missing row.
    const int key = tableAndKey.section(QLatin1Char(':'), 1).toInt();
    return dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE REF = ?").arg(table), {key}).toInt() > 0;
  }
  // Looks up the template that carries a table's rules. A name without a template ends the whole
  // run through qFatal, because returning a reference leaves no way to report a missing one to the
  // caller.
  TKorTable& tmpl(const QString& table)
  {
    TKorTable* t = dm.TemplateOf(table);
    if (!t)
      qFatal("no template for %s", qPrintable(table));
    return *t;
  }

  // A rule's refusal message, or an empty text when the action went through; a database
  // error is no refusal and fails the case.
  static QString refusal(const std::function<void()>& action)
  {
    // The handler for database errors stands before the one for refusals, so such an error is
    // rethrown even if it would match the second handler as well. Swapping the two could turn a
    // failed statement into a refusal text.
    try {
      action();
    } catch (const EDatabaseError&) {
      throw;
    } catch (const EKorError& e) {
      return e.Message();
    }
    return QString();
  }

  // Appends a row through a query that borrows the template's rules; the refusal's
  // message, or an empty text when the row was stored.
  QString insert(const QString& table, const Values& values, int* key = nullptr)
  {
    // The condition matches no stored row as long as keys are positive, so the query opens empty
    // but with its fields known, ready for Append. Working on a clone leaves the template itself
    // closed, which beforePost checks afterwards.
    auto q = dm.CloneQuery(tmpl(table), QStringLiteral("REF = -1"), QString());
    q->Append();
    // A key is drawn here just when the caller gave none and the field accepts one. Writing to a
    // read-only REF is avoided, and a caller's own REF is passed on unchanged so that newKeys can
    // see what the table's rule does with it.
    if (!values.contains(QStringLiteral("REF")) && !q->FieldByName(QStringLiteral("REF")).ReadOnly())
      q->FieldByName(QStringLiteral("REF")).SetValue(dm.GetREF(table));
    // The values are set after Append, so they replace whatever the new-row rule put in.
    // QVariantMap is sorted by key, which means the fields are set in alphabetical order and not
    // in the order a data row lists them.
    for (auto it = values.begin(); it != values.end(); ++it)
      q->FieldByName(it.key()).SetValue(it.value());
    // Posting is the step that runs the table's rule, so only this call is wrapped. A wrong field
    // name in the loop above is not taken for a refusal.
    const QString refused = refusal([&] { q->Post(); });
    if (!refused.isEmpty()) {
      // After a refusal the appended row is still pending in the query; it is dropped before the
      // message goes back.
      q->Cancel();
      return refused;
    }
    // The key is read from the query after the post and not remembered from above, because the
    // table's rule may have replaced it on the way.
    if (key)
      *key = q->FieldByName(QStringLiteral("REF")).AsInteger();
    return QString();
  }
  // Edits one stored row through the rules and returns the refusal, or an empty text when the
  // change went in. A missing row gives the marker "<no row>", which matches neither an empty text
  // nor a rule's message, so a wrong key in a case cannot look like success.
  QString update(const QString& table, int key, const Values& values)
  {
    auto q = dm.CloneQuery(tmpl(table), QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), key}});
    if (q->IsEmpty())
      return QStringLiteral("<no row>");
    q->Edit();
    for (auto it = values.begin(); it != values.end(); ++it)
      q->FieldByName(it.key()).SetValue(it.value());
    return refusal([&] { q->Post(); });
  }
  // Deletes one row through the rules, including whatever the rule removes along with it. A rule's
  // refusal comes back as text, a missing row as "<no row>", and an error from the server leaves
  // as an exception, which beforeDelete handles on its own.
  QString remove(const QString& table, int key)
  {
    auto q = dm.CloneQuery(tmpl(table), QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), key}});
    if (q->IsEmpty())
      return QStringLiteral("<no row>");
    return refusal([&] { q->Delete(); });
  }

  // Rows every case may lean on: a social security, a doctor, a department, a patient.
  const QStringList base{
      QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK) VALUES (1, 'SGK')"),
      QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, LOGIN_USER) VALUES (1, 'Dr. Ayşe', 'AYSE')"),
      QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (1, 'KARDİYOLOJİ')"),
      QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, SOS_GUV_REF, TCKIMLIK, EMEKLI) VALUES (1, 'Ali', 'Işık', 1, '10000000146', 0)"),
  };

private Q_SLOTS:
  // Connects once for the whole run. Should the connect string be empty, the check fails here and
  // Qt Test runs none of the cases, instead of letting each one fail on a closed connection.
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    const QString cs = TTestDatabase::ConnectStringWithSchema();
    QVERIFY(!cs.isEmpty());
    dm.Connect(cs);
    // A fixed user code makes the stamps predictable; rptDsgnStampsAndFlags expects to find TEST
    // in both user columns.
    dm.CurrentUserCode = [] { return QStringLiteral("TEST"); };
  }

  // What a table's new row starts with is the same whether the data module's rule gives it
  // or the database's column default does (a row written by any other path): for every
  // template with a new-row rule, each value the rule sets is the stored default.
  void newRowStartsAgreeWithDefaults()
  {
    // Counts the templates that were really compared. Without the lower limit checked at the end,
    // a run in which no template had a new-row rule would compare nothing and still pass.
    int tables = 0;
    // Differences are collected over all tables instead of failing at the first, so one run shows
    // the complete list.
    QStringList differ;
    for (TKorTable* t : dm.Templates()) {
      if (!t->AfterInsert)
        continue;
      ++tables;
      const QString table = t->TableName().toUpper();
      // Appending to an empty clone runs the new-row rule and leaves its values in the fields.
      // This row is cancelled at the end of the loop and not posted.
      auto q = dm.CloneQuery(*t, QStringLiteral("REF = -1"), QString());
      q->Append();
      // The columns that must be given get a value of their type, the others none.
      QStringList zorunlu, degerler;
      // Finds the columns a bare INSERT cannot leave out: not nullable, without a default and not
      // an identity. The name is lowered because PostgreSQL stores unquoted names in lower case,
      // and information_schema is compared as plain text.
      QSqlQuery c = dm.AppConnection.Exec(
          QStringLiteral("SELECT column_name, data_type FROM information_schema.columns WHERE table_schema = 'public' "
                         "AND table_name = '%1' AND is_nullable = 'NO' AND column_default IS NULL AND is_identity = 'NO'")
              .arg(table.toLower()));
      while (c.next()) {
        zorunlu << c.value(0).toString();
        const QString tip = c.value(1).toString();
        // Chooses a filler by type name. "character varying" contains "char" and gets the text
        // '~1', a timestamp or date gets LOCALTIMESTAMP, and a type such as integer falls through
        // to 0. The remaining columns are left out of the statement on purpose, so RETURNING shows
        // their defaults.
        degerler << (tip.contains(QLatin1String("char")) || tip == QLatin1String("text")          ? QStringLiteral("'~1'")
                     : tip.startsWith(QLatin1String("timestamp")) || tip == QLatin1String("date") ? QStringLiteral("LOCALTIMESTAMP")
                                                                                                  : QStringLiteral("0"));
      }
      // With no column to fill, the list form would end up as empty parentheses, which is not
      // valid SQL; DEFAULT VALUES covers that case. RETURNING * brings back the stored defaults
      // without a second query.
      const QString sql = zorunlu.isEmpty()
                              ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(table)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *").arg(table, zorunlu.join(QLatin1Char(',')), degerler.join(QLatin1Char(',')));
      // Opens a level inside the transaction that init started. Rolling back just this level
      // removes the trial row and the session setting while the rest of the case goes on with the
      // next table.
      dm.StartTransaction();
      QSqlQuery row;
      // With the replica role PostgreSQL does not fire ordinary triggers or check foreign keys, so
      // a filler such as 0 in a reference column is accepted. LOCAL ties the setting to the
      // transaction, and the rollback of this level takes it back.
      try {
        // The row alone, without the keys it would refer to: rolled back after.
        dm.AppConnection.Exec(QStringLiteral("SET LOCAL session_replication_role = replica"));
        row = dm.AppConnection.Exec(sql);
      } catch (const EDatabaseError& e) {
        // The level is rolled back before QFAIL, because QFAIL returns from the method at once.
        // The message carries the table and the statement that failed.
        dm.RollbackTransaction();
        QFAIL(qPrintable(table + QStringLiteral(": ") + sql + QStringLiteral(": ") + e.Message()));
      }
      QVERIFY(row.next());
      // The comparison goes one way: a field the rule left null is skipped, so a column default
      // without a matching rule value is not reported. REF is skipped as well, since a key is no
      // starting value.
      for (int i = 0; i < q->FieldCount(); ++i) {
        const TKorField f = q->Fields(i);
        if (f.FieldName().compare(QLatin1String("REF"), Qt::CaseInsensitive) == 0 || f.IsNull())
          continue;
        // The working status alone differs on purpose: the screen's -1 asks the person typing
        // to choose one, a row written elsewhere keeps the script's 0.
        if (table == QLatin1String("TBL_KIMLIK") && f.FieldName().compare(QLatin1String("EMEKLI"), Qt::CaseInsensitive) == 0) {
          QCOMPARE(f.AsInteger(), -1);
          QCOMPARE(row.record().value(QStringLiteral("emekli")).toInt(), 0);
          continue;
        }
        const QVariant kural = f.Value();
        const QVariant db = row.record().value(f.FieldName().toLower());
        bool same = false;
        // The rule and the default read the time at different moments and perhaps from different
        // clocks, so moments up to 120 seconds apart count as equal. A rule value of 10:00:00
        // agrees with a default of 10:01:30, which is 90 seconds later, but not with 10:02:30.
        // Times kept as HH:mm text get the same margin. Other values are compared as text, so the
        // number 1 matches however the driver delivers it.
        if (kural.metaType().id() == QMetaType::QDateTime || kural.metaType().id() == QMetaType::QDate)
          same = !db.isNull() && qAbs(kural.toDateTime().secsTo(db.toDateTime())) <= 120;
        else if (QTime::fromString(kural.toString(), QStringLiteral("HH:mm")).isValid())
          same = !db.isNull() && qAbs(QTime::fromString(kural.toString(), QStringLiteral("HH:mm"))
                                          .secsTo(QTime::fromString(db.toString(), QStringLiteral("HH:mm")))) <= 120;
        else
          same = !db.isNull() && kural.toString() == db.toString();
        if (!same)
          differ << QStringLiteral("%1.%2: kural %3, veritabanı %4")
                        .arg(table, f.FieldName(), kural.toString(), db.isNull() ? QStringLiteral("NULL") : db.toString());
      }
      // The result is released before the rollback, so no open result set is left on a level that
      // is about to vanish.
      row.finish();
      dm.RollbackTransaction();
      q->Cancel();
    }
    QVERIFY(tables >= 15);
    // The failure message below gives no more than a count, so the single differences are printed
    // first as warnings with table, field and both values.
    for (const QString& d : std::as_const(differ))
      qWarning("%s", qPrintable(d));
    QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1 values differ").arg(differ.size())));
  }

  // Every case runs in a transaction that is rolled back, so cases do not meet.
  void init()
  {
    // Qt Test calls this before each data row as well as before each plain case. The base rows go
    // in through direct SQL, not through the rules, so a broken rule cannot spoil the setup of
    // unrelated cases.
    dm.StartTransaction();
    exec(base);
  }
  void cleanup()
  {
    // A loop is needed because a check that fails returns at once and may leave an inner level
    // open. If beforeDelete stopped with its own level open, the count would be 2 and both levels
    // have to go before the next case begins.
    while (dm.TransactionCount > 0)
      dm.RollbackTransaction();
  }

  // One data row is one attempt to store a record: the table, the SQL run beforehand, the field
  // values and the message expected. An empty message means that the row must be stored. The rows
  // of a table usually start with one that passes, so a rule that refuses everything is noticed
  // too.
  void beforePost_data()
  {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<Values>("row");
    QTest::addColumn<QString>("message");

    const QString ok;
    QTest::newRow("bolum passes") << "TBL_BOLUM" << QStringList() << Values{{"ACK", "DAHİLİYE"}} << ok;
    // A single space counts as empty here, so the rule must look at the trimmed text.
    QTest::newRow("bolum empty") << "TBL_BOLUM" << QStringList() << Values{{"ACK", " "}} << "Açıklamayı boş geçemezsiniz!";
    // The base row holds KARDİYOLOJİ with dotted capitals. Turkish upper case turns "kardiyoloji"
    // into exactly that, whereas a plain conversion would give KARDIYOLOJI and miss the clash.
    QTest::newRow("bolum same name in Turkish upper case") << "TBL_BOLUM" << QStringList() << Values{{"ACK", "kardiyoloji"}}
                                                           << "Bu bolum adı önceden kullanılmış!";

    const QStringList kurum{"INSERT INTO TBL_KURUM (REF, KOD, ACK) VALUES (1, 'K1', 'Kurum')"};
    QTest::newRow("kurum passes") << "TBL_KURUM" << kurum << Values{{"KOD", "K2"}, {"ACK", "İkinci"}} << ok;
    QTest::newRow("kurum code") << "TBL_KURUM" << kurum << Values{{"ACK", "x"}} << "Durum kodunu boş geçemezsiniz!";
    QTest::newRow("kurum name") << "TBL_KURUM" << kurum << Values{{"KOD", "K3"}} << "Açıklamayı boş geçemezsiniz!";
    // K1 is stored and k1 is offered, so the code must be compared without regard to case. The
    // same pattern returns for the other tables with a KOD column.
    QTest::newRow("kurum unique") << "TBL_KURUM" << kurum << Values{{"KOD", "k1"}, {"ACK", "x"}} << "Bu kurum kodu önceden kullanılmış!";

    const QStringList alt{"INSERT INTO TBL_KURUM_ALT (REF, KOD, ACK) VALUES (1, 'A1', 'Alt')"};
    QTest::newRow("kurum_alt passes") << "TBL_KURUM_ALT" << alt << Values{{"KOD", "A2"}, {"ACK", "x"}} << ok;
    QTest::newRow("kurum_alt code") << "TBL_KURUM_ALT" << alt << Values{{"ACK", "x"}} << "Kodu boş geçemezsiniz!";
    QTest::newRow("kurum_alt name") << "TBL_KURUM_ALT" << alt << Values{{"KOD", "A3"}} << "Açıklamayı boş geçemezsiniz!";
    QTest::newRow("kurum_alt unique") << "TBL_KURUM_ALT" << alt << Values{{"KOD", "a1"}, {"ACK", "x"}} << "Bu Alt Kurum Kodu önceden kullanılmış!";

    const QStringList brm{"INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK) VALUES (1, 'B1', 'Birim')"};
    QTest::newRow("kurum_brm passes") << "TBL_KURUM_BRM" << brm << Values{{"KOD", "B2"}, {"ACK", "x"}} << ok;
    QTest::newRow("kurum_brm code") << "TBL_KURUM_BRM" << brm << Values{{"ACK", "x"}} << "Birim kodunu boş geçemezsiniz!";
    QTest::newRow("kurum_brm name") << "TBL_KURUM_BRM" << brm << Values{{"KOD", "B3"}} << "Açıklamayı boş geçemezsiniz!";
    QTest::newRow("kurum_brm unique") << "TBL_KURUM_BRM" << brm << Values{{"KOD", "b1"}, {"ACK", "x"}} << "Bu birim kodu önceden kullanılmış!";

    const QStringList tur{"INSERT INTO TBL_KURUM_BRM_TUR (REF, ACK) VALUES (1, 'OKUL')"};
    QTest::newRow("kurum_brm_tur passes") << "TBL_KURUM_BRM_TUR" << tur << Values{{"ACK", "HASTANE"}} << ok;
    QTest::newRow("kurum_brm_tur name") << "TBL_KURUM_BRM_TUR" << tur << Values{} << "Açıklamayı boş geçemezsiniz!";
    QTest::newRow("kurum_brm_tur unique") << "TBL_KURUM_BRM_TUR" << tur << Values{{"ACK", "okul"}} << "Bu birim kodu önceden kullanılmış!";

    QTest::newRow("sosyal_guvence passes") << "TBL_SOSYAL_GUVENCE" << QStringList() << Values{{"ACK", "Özel"}} << ok;
    QTest::newRow("sosyal_guvence name") << "TBL_SOSYAL_GUVENCE" << QStringList() << Values{} << "Açıklamayı boş geçemezsiniz!";

    const QStringList grup{"INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK) VALUES (1, 'G1', 'Grup')"};
    QTest::newRow("hizmet_grup passes") << "TBL_HIZMET_GRUP" << grup << Values{{"KOD", "G2"}, {"ACK", "x"}} << ok;
    QTest::newRow("hizmet_grup unique") << "TBL_HIZMET_GRUP" << grup << Values{{"KOD", "g1"}, {"ACK", "x"}} << "Bu hizmet grubu kodu önceden kullanılmış!";

    // The service code is unique together with the specialty. With 520030 and 1000 stored, 520030
    // with 1800 passes and 520030 with 1000 is refused.
    const QStringList hizmet{"INSERT INTO TBL_HIZMET (REF, KOD, ACK, UZMANLIK_KODU) VALUES (1, '520030', 'Muayene', '1000')"};
    QTest::newRow("hizmet passes in another specialty") << "TBL_HIZMET" << hizmet
                                                        << Values{{"KOD", "520030"}, {"ACK", "x"}, {"UZMANLIK_KODU", "1800"}} << ok;
    QTest::newRow("hizmet code") << "TBL_HIZMET" << hizmet << Values{{"ACK", "x"}} << "Kodu boş geçemezsiniz!";
    QTest::newRow("hizmet name") << "TBL_HIZMET" << hizmet << Values{{"KOD", "1"}} << "Açıklamayı boş geçemezsiniz!";
    QTest::newRow("hizmet unique pair") << "TBL_HIZMET" << hizmet << Values{{"KOD", "520030"}, {"ACK", "x"}, {"UZMANLIK_KODU", "1000"}}
                                        << "Bu kod daha önce kullanılmış!";

    const QStringList icdGrp{"INSERT INTO TBL_ICD_GRUP_TANIMLARI (REF, KOD, ACK) VALUES (1, 'I', 'Enfeksiyon')"};
    QTest::newRow("icd_grp passes") << "TBL_ICD_GRUP_TANIMLARI" << icdGrp << Values{{"KOD", "II"}, {"ACK", "Tümör"}} << ok;
    QTest::newRow("icd_grp code") << "TBL_ICD_GRUP_TANIMLARI" << icdGrp << Values{{"KOD", ""}, {"ACK", "x"}} << "Kodu boş geçemezsiniz!";
    QTest::newRow("icd_grp name") << "TBL_ICD_GRUP_TANIMLARI" << icdGrp << Values{{"KOD", "III"}, {"ACK", ""}} << "Grup Adı boş geçemezsiniz!";
    // The offered code is the dotless ı, whose upper case is the stored I. A dotted i would become
    // İ under Turkish rules and would be a different code.
    QTest::newRow("icd_grp unique") << "TBL_ICD_GRUP_TANIMLARI" << icdGrp << Values{{"KOD", "ı"}, {"ACK", "x"}} << "Bu kod daha önce girildi..";

    const QStringList icd{"INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (1, 'IŞIK', 'Işık')"};
    QTest::newRow("icd passes") << "TBL_ICD_KODLARI" << icd << Values{{"KOD", "J10"}, {"ACK", "Grip"}} << ok;
    QTest::newRow("icd code") << "TBL_ICD_KODLARI" << icd << Values{{"KOD", ""}, {"ACK", "x"}} << "Kodu boş geçemezsiniz!";
    QTest::newRow("icd name") << "TBL_ICD_KODLARI" << icd << Values{{"KOD", "J11"}, {"ACK", ""}} << "Grup Adı boş geçemezsiniz!";
    QTest::newRow("icd unique ışık IŞIK") << "TBL_ICD_KODLARI" << icd << Values{{"KOD", "ışık"}, {"ACK", "x"}} << "Bu kod daha önce girildi..";

    // Both firm tables follow the same four rules with the same messages, so a loop writes their
    // rows. The table name goes into the row tag to keep the tags distinct.
    for (const char* firm : {"TBL_URETICI_FIRMA_TANIM", "TBL_SATICI_FIRMA_TANIM"}) {
      const QString t = QString::fromLatin1(firm);
      const QStringList f{QStringLiteral("INSERT INTO %1 (REF, KOD, ACK) VALUES (1, 'F1', 'Firma')").arg(t)};
      QTest::addRow("%s passes", firm) << t << f << Values{{"KOD", "F2"}, {"ACK", "x"}} << ok;
      QTest::addRow("%s code", firm) << t << f << Values{{"KOD", ""}, {"ACK", "x"}} << "Kodu boş geçemezsiniz!";
      QTest::addRow("%s name", firm) << t << f << Values{{"KOD", "F3"}, {"ACK", ""}} << "Firma Adı boş geçemezsiniz!";
      QTest::addRow("%s unique", firm) << t << f << Values{{"KOD", "f1"}, {"ACK", "x"}} << "Bu kod daha önce girildi..";
    }

    const QStringList birim{"INSERT INTO TBL_ILAC_BIRIMI (REF, KOD, ACK) VALUES (1, 'MG', 'Miligram')"};
    QTest::newRow("ilac_birimi passes") << "TBL_ILAC_BIRIMI" << birim << Values{{"KOD", "ML"}, {"ACK", "x"}} << ok;
    QTest::newRow("ilac_birimi code") << "TBL_ILAC_BIRIMI" << birim << Values{{"KOD", ""}, {"ACK", "x"}} << "Kodu boş geçemezsiniz!";
    QTest::newRow("ilac_birimi name") << "TBL_ILAC_BIRIMI" << birim << Values{{"KOD", "G"}, {"ACK", ""}} << "Açıklama boş geçemezsiniz!";
    QTest::newRow("ilac_birimi unique") << "TBL_ILAC_BIRIMI" << birim << Values{{"KOD", "mg"}, {"ACK", "x"}} << "Bu kod daha önce girildi..";

    const QStringList ig{"INSERT INTO TBL_ILAC_GRUP_TANIM (REF, KOD, ACK, TIP) VALUES (1, 'AB', 'Antibiyotik', 'I')"};
    QTest::newRow("ilac_grup passes") << "TBL_ILAC_GRUP_TANIM" << ig << Values{{"KOD", "AN"}, {"ACK", "x"}, {"TIP", "I"}} << ok;
    QTest::newRow("ilac_grup code") << "TBL_ILAC_GRUP_TANIM" << ig << Values{{"KOD", ""}, {"ACK", "x"}, {"TIP", "I"}} << "Kodu boş geçemezsiniz!";
    QTest::newRow("ilac_grup name") << "TBL_ILAC_GRUP_TANIM" << ig << Values{{"KOD", "X"}, {"ACK", ""}, {"TIP", "I"}} << "Açıklama boş geçemezsiniz!";
    QTest::newRow("ilac_grup kind") << "TBL_ILAC_GRUP_TANIM" << ig << Values{{"KOD", "X"}, {"ACK", "x"}, {"TIP", ""}} << "Tipi boş geçemezsiniz!";
    QTest::newRow("ilac_grup unique") << "TBL_ILAC_GRUP_TANIM" << ig << Values{{"KOD", "ab"}, {"ACK", "x"}, {"TIP", "I"}} << "Bu kod daha önce girildi..";

    const QStringList tg{"INSERT INTO TBL_TAHLIL_GRUP_TANIM (REF, KOD, ACK) VALUES (1, 'BİO', 'Biyokimya')"};
    QTest::newRow("tahlil_grup passes") << "TBL_TAHLIL_GRUP_TANIM" << tg << Values{{"KOD", "HEM"}, {"ACK", "x"}} << ok;
    QTest::newRow("tahlil_grup code") << "TBL_TAHLIL_GRUP_TANIM" << tg << Values{{"ACK", "x"}} << "Kodu boş geçemezsiniz!";
    QTest::newRow("tahlil_grup name") << "TBL_TAHLIL_GRUP_TANIM" << tg << Values{{"KOD", "X"}} << "Açıklamayı boş geçemezsiniz!";
    // Another pair that meets only in Turkish upper case: "bio" becomes BİO, the stored code, and
    // not BIO.
    QTest::newRow("tahlil_grup unique") << "TBL_TAHLIL_GRUP_TANIM" << tg << Values{{"KOD", "bio"}, {"ACK", "x"}} << "Bu Tahlil Grubu önceden kullanılmış!";

    const QStringList tb{"INSERT INTO TBL_TAHLIL_BIRIM (REF, ACK) VALUES (1, 'mg/dl')"};
    QTest::newRow("tahlil_birim passes") << "TBL_TAHLIL_BIRIM" << tb << Values{{"ACK", "IU/l"}} << ok;
    QTest::newRow("tahlil_birim name") << "TBL_TAHLIL_BIRIM" << tb << Values{{"ACK", ""}} << "Açıklamayı boş geçemezsiniz!";
    // Here the stored text is the lower case one, mg/dl, and the offered one is in capitals. The
    // clash is found only if the stored side is converted too, not just the new value.
    QTest::newRow("tahlil_birim unique") << "TBL_TAHLIL_BIRIM" << tb << Values{{"ACK", "MG/DL"}} << "Bu Tahlil Birimi önceden kullanılmış!";

    // An analysis name is unique within its service. WBC is stored under service 7, so WBC without
    // a service passes, while "wbc" with HIZMET_REF 7 is refused.
    const QStringList tt{"INSERT INTO TBL_HIZMET (REF, KOD, ACK) VALUES (7, '901', 'Hemogram')",
                         "INSERT INTO TBL_TAHLIL_TNM (REF, ACK, NORMAL_TIP, HIZMET_REF) VALUES (1, 'WBC', 0, 7)"};
    QTest::newRow("tahlil_tnm passes under another service") << "TBL_TAHLIL_TNM" << tt << Values{{"ACK", "WBC"}, {"NORMAL_TIP", 0}} << ok;
    QTest::newRow("tahlil_tnm name") << "TBL_TAHLIL_TNM" << tt << Values{{"ACK", ""}, {"NORMAL_TIP", 0}} << "Açıklamayı boş geçemezsiniz!";
    QTest::newRow("tahlil_tnm unique") << "TBL_TAHLIL_TNM" << tt << Values{{"ACK", "wbc"}, {"NORMAL_TIP", 0}, {"HIZMET_REF", 7}}
                                       << "Bu tahlil tanımı önceden kullanılmış!";

    QTest::newRow("hesap passes") << "TBL_HESAP" << QStringList() << Values{{"KOD", "100"}, {"ACK", "Kasa"}} << ok;
    QTest::newRow("hesap code") << "TBL_HESAP" << QStringList() << Values{{"ACK", "Kasa"}} << "Kodu boş geçemezsiniz!";
    QTest::newRow("hesap name") << "TBL_HESAP" << QStringList() << Values{{"KOD", "100"}} << "Açıklama boş geçemezsiniz!";

    // A staff row without a login is accepted, so an absent LOGIN_USER must not be treated as a
    // duplicate. The refused row beside it offers "ayse" against AYSE from the base rows.
    QTest::newRow("personel passes without a login") << "TBL_PERSONEL" << QStringList() << Values{{"ADISOYADI", "Hemşire"}} << ok;
    QTest::newRow("personel login unique") << "TBL_PERSONEL" << QStringList() << Values{{"LOGIN_USER", "ayse"}}
                                           << "Bu kullanıcı kodu kullanılmış!";

    QTest::newRow("rapor_dizayn passes") << "TBL_RAPOR_DIZAYN" << QStringList() << Values{{"ADI", "Fatura"}, {"RAPOR_ID", 3}} << ok;
    QTest::newRow("rapor_dizayn name") << "TBL_RAPOR_DIZAYN" << QStringList() << Values{{"RAPOR_ID", 3}} << "Rapor adını boş geçemezsiniz!";

    // Two appointments at the same date and hour: doctor 5 with DURUM 1 and doctor 6 with DURUM 2.
    // The rows below use the pair to show that the first keeps its slot taken while the second
    // leaves it free.
    const QStringList appt{"INSERT INTO TBL_RANDEVU (REF, TIP, DOKTOR_REF, TRH, SAAT, DURUM) VALUES (1, 0, 5, '2026-12-20', '10:30', 1)",
                           "INSERT INTO TBL_RANDEVU (REF, TIP, DOKTOR_REF, TRH, SAAT, DURUM) VALUES (2, 0, 6, '2026-12-20', '10:30', 2)"};
    const QDateTime day(QDate(2026, 12, 20), QTime(0, 0));
    QTest::newRow("randevu passes") << "TBL_RANDEVU" << appt << Values{{"TIP", 0}, {"DOKTOR_REF", 5}, {"TRH", day}, {"SAAT", "11:00"}} << ok;
    QTest::newRow("randevu cancelled one does not block") << "TBL_RANDEVU" << appt
                                                          << Values{{"TIP", 0}, {"DOKTOR_REF", 6}, {"TRH", day}, {"SAAT", "10:30"}} << ok;
    // With GEL_NEDEN 2 the doctor may be missing, although the row below with DOKTOR_REF 0 and no
    // such reason is refused.
    QTest::newRow("randevu laboratory needs no doctor") << "TBL_RANDEVU" << appt
                                                        << Values{{"TIP", 0}, {"GEL_NEDEN", 2}, {"TRH", day}, {"SAAT", "10:30"}} << ok;
    QTest::newRow("randevu doctor") << "TBL_RANDEVU" << appt << Values{{"TIP", 0}, {"DOKTOR_REF", 0}, {"TRH", day}, {"SAAT", "10:30"}}
                                    << "Doktor kodunu boş geçemezsiniz!";
    // The date offered is one hour into the day, 01:00 instead of 00:00, and the clash must still
    // be found. TRH therefore counts by its day alone, and the hour of the appointment comes from
    // SAAT.
    QTest::newRow("randevu doctor busy") << "TBL_RANDEVU" << appt
                                         << Values{{"TIP", 0}, {"DOKTOR_REF", 5}, {"TRH", day.addSecs(3600)}, {"SAAT", "10:30"}}
                                         << "Bu doktorun verilen saatte bir randevusu zaten var!";

    // A complete admission built on the base rows. Each refused row below changes a single field
    // of it, so the message can have one cause only.
    const Values visit{{"BOLUM_REF", 1}, {"DOKTOR_REF", 1}, {"SOS_GUV_REF", 1}, {"KIMLIK_REF", 1}};
    // Copies the complete admission and replaces one field. Without a second argument the field
    // becomes null, which tests "not given"; with 99, a key no base row has, it tests "given but
    // not found". The department shows the two apart, since the rule answers them with different
    // messages.
    auto without = [&](const char* f, const QVariant& v = QVariant()) {
      Values r = visit;
      r.insert(QString::fromLatin1(f), v);
      return r;
    };
    QTest::newRow("hstkabul passes") << "TBL_HSTKABUL" << QStringList() << visit << ok;
    QTest::newRow("hstkabul department") << "TBL_HSTKABUL" << QStringList() << without("BOLUM_REF") << "Bölüm kodunu boş geçemezsiniz!";
    QTest::newRow("hstkabul doctor") << "TBL_HSTKABUL" << QStringList() << without("DOKTOR_REF", 99) << "Doktor kodu bulunamadı!";
    QTest::newRow("hstkabul unknown department") << "TBL_HSTKABUL" << QStringList() << without("BOLUM_REF", 99) << "Bölüm kodu bulunamadı!";
    QTest::newRow("hstkabul social security") << "TBL_HSTKABUL" << QStringList() << without("SOS_GUV_REF") << "Sosyal güvence türü girin!";
    QTest::newRow("hstkabul patient") << "TBL_HSTKABUL" << QStringList() << without("KIMLIK_REF", 99) << "Hasta kimlik bilgisi bulunamadı!";

    const Values patient{{"ADI", "Ayşe"}, {"SOYADI", "Çelik"}, {"EMEKLI", 0}, {"SOS_GUV_REF", 1}};
    // The same idea for a patient: one field of a complete record is replaced, here always with a
    // value named by the caller.
    auto p = [&](const char* f, const QVariant& v) {
      Values r = patient;
      r.insert(QString::fromLatin1(f), v);
      return r;
    };
    QTest::newRow("kimlik passes") << "TBL_KIMLIK" << QStringList() << p("TCKIMLIK", "10000000078") << ok;
    // The setup empties the number of the stored patient first. Two patients without a number then
    // exist side by side, so an empty number must be left out of the uniqueness check.
    QTest::newRow("kimlik passes without a number") << "TBL_KIMLIK" << QStringList{"UPDATE TBL_KIMLIK SET TCKIMLIK = '' WHERE REF = 1"}
                                                    << p("TCKIMLIK", "") << ok;
    QTest::newRow("kimlik name") << "TBL_KIMLIK" << QStringList() << p("ADI", "") << "Hasta adını boş geçemezsiniz!";
    QTest::newRow("kimlik surname") << "TBL_KIMLIK" << QStringList() << p("SOYADI", "") << "Hasta soyadını boş geçemezsiniz!";
    Values unset = patient;
    unset.remove(QStringLiteral("EMEKLI"));  // the starting value -1 means not chosen
    QTest::newRow("kimlik working status") << "TBL_KIMLIK" << QStringList() << unset << "Çalışma durumunu giriniz!";
    QTest::newRow("kimlik social security") << "TBL_KIMLIK" << QStringList() << p("SOS_GUV_REF", 42) << "Hastanın sosyal güvence çeşidini giriniz!";
    QTest::newRow("kimlik number unique") << "TBL_KIMLIK" << QStringList() << p("TCKIMLIK", "10000000146") << "Bu TC kimlik numarası önceden kayıtlı!";

    const QStringList root{"INSERT INTO TBL_BULGU (REF, KOD, TAM_KOD) VALUES (1, 'A', 'A')"};
    QTest::newRow("bulgu passes") << "TBL_BULGU" << root << Values{{"KOD", "01"}, {"PARENT_REF", 1}} << ok;
    QTest::newRow("bulgu parent") << "TBL_BULGU" << root << Values{{"KOD", "01"}, {"PARENT_REF", 9}} << "Üst bulgu kaydı bulunamadı!";
    QTest::newRow("bulgu code") << "TBL_BULGU" << root << Values{{"PARENT_REF", 1}} << "Kodu boş geçemezsiniz!";
    // The two stored findings are each other's parent. A new row under 1 would be followed to 2,
    // back to 1 and so on without end, so the rule has to notice the repetition and refuse instead
    // of looping.
    QTest::newRow("bulgu loop") << "TBL_BULGU" << QStringList{"INSERT INTO TBL_BULGU (REF, KOD, PARENT_REF) VALUES (1, 'A', 2)", "INSERT INTO TBL_BULGU (REF, KOD, PARENT_REF) VALUES (2, 'B', 1)"}
                                << Values{{"KOD", "C"}, {"PARENT_REF", 1}} << "Üst bulgu zinciri kendi içinde dönüyor; kaydı kaydedemezsiniz!";

    QTest::newRow("meslek passes") << "TBL_MESLEK" << QStringList() << Values{{"KOD", "12"}, {"ACK", "Öğretmen"}} << ok;
    // The text "0" is treated as no code at all, with the same message an empty code would get.
    QTest::newRow("meslek code") << "TBL_MESLEK" << QStringList() << Values{{"KOD", "0"}, {"ACK", "x"}} << "Meslek kodunu boş geçemezsiniz!";
    QTest::newRow("meslek name") << "TBL_MESLEK" << QStringList() << Values{{"KOD", "3"}} << "Meslek adını boş geçemezsiniz!";
  }

  // Runs one attempt and checks both halves of the outcome: the message, and whether the number of
  // rows grew by one or stayed. The count catches a rule that reports a refusal after the row has
  // already been stored.
  void beforePost()
  {
    QFETCH(QString, table);
    QFETCH(QStringList, setup);
    QFETCH(Values, row);
    QFETCH(QString, message);
    exec(setup);
    const int before = Count(QStringLiteral("SELECT count(*) FROM ") + table);
    QCOMPARE(insert(table, row), message);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM ") + table), before + (message.isEmpty() ? 1 : 0));
    QVERIFY(!tmpl(table).Active());  // a rule works on the query it is given, never on its template
  }

  // One data row is one deletion. The kept and gone columns list rows as table and key joined by a
  // colon, so a case can follow a cascade across several tables, and can prove that a refused
  // deletion left the dependent rows alone.
  void beforeDelete_data()
  {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("kept");  // rows that must still be there
    QTest::addColumn<QStringList>("gone");  // rows that must have left

    const QString ok;
    // An admission with key 10 that refers to the base department, social security, doctor and
    // patient, all with key 1. Many of the cases below add it to their setup.
    const QStringList visit{"INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, BOLUM_REF, SOS_GUV_REF, DOKTOR_REF) VALUES (10, 1, 1, 1, 1)"};
    QTest::newRow("bolum used") << "TBL_BOLUM" << visit << 1 << "Bu bölüme önceden protokol kaydı yapıldığı için kaydı silemezsiniz!"
                                << QStringList{"TBL_BOLUM:1"} << QStringList();
    QTest::newRow("bolum unused") << "TBL_BOLUM" << QStringList{"INSERT INTO TBL_BOLUM (REF, ACK) VALUES (2, 'X')"} << 2 << ok
                                  << QStringList() << QStringList{"TBL_BOLUM:2"};
    QTest::newRow("sosyal_guvence visits") << "TBL_SOSYAL_GUVENCE" << visit << 1
                                           << "Bu sosyal güvence türünden hastalar var olduğu için kaydı silemezsiniz!"
                                           << QStringList{"TBL_SOSYAL_GUVENCE:1"} << QStringList();
    // No setup is needed, since the base patient already belongs to social security 1. With the
    // admission added, as in the row above, both reasons hold and the message about admissions is
    // the one given, so that check comes first.
    QTest::newRow("sosyal_guvence files") << "TBL_SOSYAL_GUVENCE" << QStringList() << 1
                                          << "Bu sosyal güvence türünden dosyalar var olduğu için kaydı silemezsiniz!"
                                          << QStringList{"TBL_SOSYAL_GUVENCE:1"} << QStringList();

    const QStringList service{"INSERT INTO TBL_HIZMET (REF, KOD, ACK) VALUES (3, '1', 'x')"};
    QTest::newRow("hizmet used") << "TBL_HIZMET"
                                 << (service + visit + QStringList{"INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, HIZMET_REF) VALUES (20, 10, 3)"})
                                 << 3 << "Bu hizmet türü kullanılmış, kaydı silemezsiniz!" << QStringList{"TBL_HIZMET:3"} << QStringList();
    QTest::newRow("hizmet priced") << "TBL_HIZMET" << (service + QStringList{"INSERT INTO TBL_HIZMET_FIYAT (REF, HIZMET_REF) VALUES (1, 3)"})
                                   << 3 << "Bu hizmet türüne ait fiyat girilmiş, önce fiyat kayıtlarını iptal edin!"
                                   << QStringList{"TBL_HIZMET:3", "TBL_HIZMET_FIYAT:1"} << QStringList();
    QTest::newRow("hizmet unused") << "TBL_HIZMET" << service << 3 << ok << QStringList() << QStringList{"TBL_HIZMET:3"};

    const QStringList kurum{"INSERT INTO TBL_KURUM (REF, KOD, ACK) VALUES (1, 'K', 'K')"};
    QTest::newRow("kurum units") << "TBL_KURUM" << (kurum + QStringList{"INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK, KURUM_REF) VALUES (1, 'B', 'B', 1)"})
                                 << 1 << "Bu kuruma bağlı birimler var! Kaydı silemezsiniz!" << QStringList{"TBL_KURUM:1"} << QStringList();
    QTest::newRow("kurum sub-institutions") << "TBL_KURUM" << (kurum + QStringList{"INSERT INTO TBL_KURUM_ALT (REF, KOD, ACK, KURUM_REF) VALUES (1, 'A', 'A', 1)"})
                                            << 1 << "Bu kuruma alt kurumlar var! Kaydı silemezsiniz!" << QStringList{"TBL_KURUM:1"} << QStringList();
    QTest::newRow("kurum_alt units") << "TBL_KURUM_ALT"
                                     << QStringList{"INSERT INTO TBL_KURUM_ALT (REF, KOD, ACK) VALUES (1, 'A', 'A')",
                                                    "INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK, ALT_KURUM_REF) VALUES (1, 'B', 'B', 1)"}
                                     << 1 << "Bu alt kuruma bağlı birimler var; kaydı silemezsiniz!" << QStringList{"TBL_KURUM_ALT:1"} << QStringList();
    const QStringList unit{"INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK) VALUES (4, 'B', 'B')"};
    // The update has no condition, but the base rows contain a single patient, so exactly that one
    // is moved to the unit.
    QTest::newRow("kurum_brm patients") << "TBL_KURUM_BRM" << (unit + QStringList{"UPDATE TBL_KIMLIK SET BIRIM_REF = 4"})
                                        << 4 << "Bu birime bağlı kimlik bilgileri var; kaydı silemezsiniz!" << QStringList{"TBL_KURUM_BRM:4"} << QStringList();
    QTest::newRow("kurum_brm invoices") << "TBL_KURUM_BRM" << (unit + QStringList{"INSERT INTO TBL_FATURA (REF, BIRIM_REF) VALUES (1, 4)"})
                                        << 4 << "Bu birime bağlı fatura bilgileri var; kaydı silemezsiniz!" << QStringList{"TBL_KURUM_BRM:4"} << QStringList();
    QTest::newRow("kimlik visits") << "TBL_KIMLIK" << visit << 1 << "Bu hastanın protokol kayıtları var; kaydı silemezsiniz!"
                                   << QStringList{"TBL_KIMLIK:1"} << QStringList();
    QTest::newRow("icd used") << "TBL_ICD_KODLARI"
                              << (visit + QStringList{"INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (1, 'J10', 'Grip')",
                                                      "INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF) VALUES (1, 10, 1)"})
                              << 1 << "Bazı hastalara bu icd koduyla tanı konulduğu için kaydı silemezsiniz!" << QStringList{"TBL_ICD_KODLARI:1"} << QStringList();
    QTest::newRow("etkin_madde used") << "TBL_ETKIN_MADDE"
                                      << QStringList{"INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI) VALUES (1, 'SGKF', 'Parasetamol')",
                                                     "INSERT INTO TBL_RAPOR (REF) VALUES (1)",
                                                     "INSERT INTO TBL_RAPOR_ETKINMADDE (REF, RAPOR_REF, ETKIN_MADDE_REF) VALUES (1, 1, 1)"}
                                      << 1 << "Bu etkin maddenin kullanılmış olduğu raporlar var; kaydı silemezsiniz!" << QStringList{"TBL_ETKIN_MADDE:1"} << QStringList();
    QTest::newRow("fiyat_turu used") << "TBL_FIYAT_TURU"
                                     << (service + QStringList{"INSERT INTO TBL_FIYAT_TURU (REF, ADI) VALUES (1, 'SUT')",
                                                               "INSERT INTO TBL_HIZMET_FIYAT (REF, HIZMET_REF, FIYAT_TURU) VALUES (1, 3, 1)"})
                                     << 1 << "Bu fiyat türünde girilmiş hizmet fiyatları var; kaydı silemezsiniz!" << QStringList{"TBL_FIYAT_TURU:1"} << QStringList();

    // An admission and what hangs on it: two service lines, a movement of the first,
    // a diagnosis.
    const QStringList full = visit + QStringList{
                                         "INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (1, 'J10', 'Grip')",
                                         "INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF) VALUES (1, 10, 1)",
                                         "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (20, 10, 1)",
                                         "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (21, 10, 1)",
                                         "INSERT INTO TBL_CHISLEM (REF, TIP, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK) VALUES (30, 0, 0, 20, 50, 50, 0)"};
    // Everything that belongs to the admission. The refused cases expect the whole list to stay
    // and the cascading case expects the whole list to leave, so an incomplete deletion fails
    // either way.
    const QStringList all{"TBL_HSTKABUL:10", "TBL_TANILAR:1", "TBL_ALINAN_HIZMET:20", "TBL_ALINAN_HIZMET:21", "TBL_CHISLEM:30"};
    QTest::newRow("hstkabul sent") << "TBL_HSTKABUL" << (full + QStringList{"UPDATE TBL_HSTKABUL SET MEDULA_AKTARIM = 1"}) << 10
                                   << "Medulaya gönderilmiş protokolleri silemezsiniz!" << all << QStringList();
    QTest::newRow("hstkabul follow-up number") << "TBL_HSTKABUL" << (full + QStringList{"UPDATE TBL_HSTKABUL SET MEDULA_TAKIP_NO = '1A2B'"}) << 10
                                               << "Takip numarası alınmış kayıtları silemezsiniz! Önce \"Medula 3 Aktarım\" ekranından takip numarasını iptal edin."
                                               << all << QStringList();
    // Just the second service line is in state 5; the first could be deleted. The refusal
    // therefore may come when part of the work is done, and the deletions made up to then have to
    // be undone.
    QTest::newRow("hstkabul line refused keeps all") << "TBL_HSTKABUL"
                                                     << (full + QStringList{"UPDATE TBL_ALINAN_HIZMET SET MEDULA_DURUM = 5 WHERE REF = 21"}) << 10
                                                     << "Medulaya gönderilmiş hizmet kayıtlarını silemezsiniz!" << all << QStringList();
    QTest::newRow("hstkabul cascades") << "TBL_HSTKABUL" << full << 10 << ok << QStringList{"TBL_KIMLIK:1"} << all;
    // A prescription refers to the admission and the rule does not remove it, so the foreign key
    // stops the deletion. The words "still referenced" in the tag are what beforeDelete looks for
    // to expect a server error; renaming the row changes what is checked.
    QTest::newRow("hstkabul still referenced keeps all")
        << "TBL_HSTKABUL" << (full + QStringList{"INSERT INTO TBL_RECETE (REF, HSTKABUL_REF) VALUES (1, 10)"}) << 10
        << "" << all << QStringList();  // the server refuses; the message is the server's

    const QStringList line = visit + QStringList{
                                         "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM, HIZMET_SINIF) VALUES (20, 10, 1, 1)",
                                         "INSERT INTO TBL_CHISLEM (REF, TIP, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK) VALUES (30, 0, 0, 20, 50, 50, 0)",
                                         "INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK) VALUES (31, 30, 20, 5, 5, 0)",
                                         "INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK) VALUES (32, 2, 30, 5, 5, 0)",
                                         "INSERT INTO TBL_FATURA (REF) VALUES (1)",
                                         "INSERT INTO TBL_FATURA_SATIR (REF, FISREF, KAYNAK_TIP, KAYNAK_REF) VALUES (40, 1, 8, 20)",
                                         "INSERT INTO TBL_ALINAN_LAB (REF, ALINAN_HIZ_REF) VALUES (50, 20)",
                                         "INSERT INTO TBL_RANDEVU (REF, TIP, ALINAN_HIZMET_REF) VALUES (60, 1, 20)"};
    const QStringList lineRows{"TBL_ALINAN_HIZMET:20", "TBL_CHISLEM:30", "TBL_CHISLEM:31", "TBL_CHISLEM:32",
                               "TBL_FATURA_SATIR:40", "TBL_ALINAN_LAB:50", "TBL_RANDEVU:60"};
    QTest::newRow("alinan_hizmet sent") << "TBL_ALINAN_HIZMET" << (line + QStringList{"UPDATE TBL_ALINAN_HIZMET SET MEDULA_DURUM = 7"}) << 20
                                        << "Medulaya gönderilmiş hizmet kayıtlarını silemezsiniz!" << lineRows << QStringList();
    QTest::newRow("alinan_hizmet radiology result") << "TBL_ALINAN_HIZMET"
                                                    << (line + QStringList{"UPDATE TBL_ALINAN_HIZMET SET HIZMET_SINIF = 2, DETAY2 = 'Normal'"}) << 20
                                                    << "Radyoloji sonucu girilmiş hizmet kayıtlarını silemezsiniz!" << lineRows << QStringList();
    // Movement 30 is a debit of 50 and does not block the deletion, as the cascading case shows.
    // The added one is a credit of 50, and that makes the line count as paid.
    QTest::newRow("alinan_hizmet paid") << "TBL_ALINAN_HIZMET"
                                        << (line + QStringList{"INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK) VALUES (33, 0, 20, -50, 0, 50)"})
                                        << 20 << "Parasal işlem yapılmış hizmet kayıtlarını silemezsiniz!" << lineRows << QStringList();
    // The amount of 2 is positive, like that of movement 30, so the sign cannot be the reason
    // here. What sets movement 33 apart is its receipt number and its desk, and these alone must
    // be enough for the refusal.
    QTest::newRow("alinan_hizmet charged at the desk")
        << "TBL_ALINAN_HIZMET"
        << (line + QStringList{"INSERT INTO TBL_CHISLEM (REF, TIP, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, FIS, VEZNE_REF) "
                               "VALUES (33, 0, 0, 20, 2, 2, 0, '00000001', 9)"})
        << 20 << "Parasal işlem yapılmış hizmet kayıtlarını silemezsiniz!" << (lineRows + QStringList{"TBL_CHISLEM:33"}) << QStringList();
    QTest::newRow("alinan_hizmet lab result") << "TBL_ALINAN_HIZMET" << (line + QStringList{"UPDATE TBL_ALINAN_HIZMET SET LAB_SONUC = '12'"}) << 20
                                              << "Laboratuvar sonuçları girilmiş hizmet kayıtlarını silemezsiniz!" << lineRows << QStringList();
    // Rows above the line stay: the admission and the invoice header, even though the invoice row
    // made from the line is removed.
    QTest::newRow("alinan_hizmet cascades") << "TBL_ALINAN_HIZMET" << line << 20 << ok << QStringList{"TBL_HSTKABUL:10", "TBL_FATURA:1"} << lineRows;

    QTest::newRow("randevu of a sent line") << "TBL_RANDEVU" << (line + QStringList{"UPDATE TBL_ALINAN_HIZMET SET MEDULA_DURUM = 5"}) << 60
                                            << "Kaydı medulaya gönderilmiş hizmetleri iptal edemezsiniz!" << QStringList{"TBL_RANDEVU:60"} << QStringList();
    // Deleting an appointment works in one direction only. The service line it belongs to is kept,
    // whereas deleting the line takes the appointment with it.
    QTest::newRow("randevu of an open line") << "TBL_RANDEVU" << line << 60 << ok << QStringList{"TBL_ALINAN_HIZMET:20"} << QStringList{"TBL_RANDEVU:60"};

    // Source type 2 means that the movement comes from another movement. 2 comes from 1 and 3 from
    // 2, so all three go. Movement 4 also has source 1, but with type 0, where the number is not a
    // movement's key, so it must stay.
    QTest::newRow("chislem derived movements") << "TBL_CHISLEM"
                                               << QStringList{"INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF) VALUES (1, 0, 0)",
                                                              "INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF) VALUES (2, 2, 1)",
                                                              "INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF) VALUES (3, 2, 2)",
                                                              "INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF) VALUES (4, 0, 1)"}
                                               << 1 << ok << QStringList{"TBL_CHISLEM:4"} << QStringList{"TBL_CHISLEM:1", "TBL_CHISLEM:2", "TBL_CHISLEM:3"};
    // Movements 1 and 2 name each other as source. The cascade has to remember or remove what it
    // has visited, or it would run on forever; both rows are expected to be gone.
    QTest::newRow("chislem derivation loop ends") << "TBL_CHISLEM"
                                                  << QStringList{"INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF) VALUES (1, 2, 2)",
                                                                 "INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF) VALUES (2, 2, 1)"}
                                                  << 1 << ok << QStringList() << QStringList{"TBL_CHISLEM:1", "TBL_CHISLEM:2"};
    QTest::newRow("fatura lines") << "TBL_FATURA"
                                  << (visit + QStringList{"INSERT INTO TBL_FATURA (REF) VALUES (1)",
                                                          "INSERT INTO TBL_FATURA_SATIR (REF, FISREF) VALUES (1, 1)",
                                                          "INSERT INTO TBL_FATURA_SATIR (REF, FISREF) VALUES (2, 1)",
                                                          "UPDATE TBL_HSTKABUL SET TOPLU_FATURA_REF = 1"})
                                  << 1 << ok << QStringList{"TBL_HSTKABUL:10"} << QStringList{"TBL_FATURA:1", "TBL_FATURA_SATIR:1", "TBL_FATURA_SATIR:2"};
    // The invoice is stored open and closed by the last statement, after its row exists. The
    // refusal has to name both the invoice number and the closing number, so the rule reads them
    // from the row being deleted.
    QTest::newRow("fatura closed") << "TBL_FATURA"
                                   << QStringList{"INSERT INTO TBL_TAHAK (REF, KAPANO) VALUES (7, 7)",
                                                  "INSERT INTO TBL_FATURA (REF, FISNO) VALUES (1, '00000031')",
                                                  "INSERT INTO TBL_FATURA_SATIR (REF, FISREF) VALUES (1, 1)",
                                                  "UPDATE TBL_FATURA SET KAPANO = 7, AK = 1 WHERE REF = 1"}
                                   << 1 << "00000031 numaralı fatura 7 kapama numarasıyla kapatılmış; kapatılmış fatura silinemez."
                                   << QStringList{"TBL_FATURA:1", "TBL_FATURA_SATIR:1"} << QStringList();
    // The report has rows in five detail tables and all must leave with it. The doctor named in
    // one of them is a staff record of its own and stays.
    QTest::newRow("rapor details") << "TBL_RAPOR"
                                   << QStringList{"INSERT INTO TBL_RAPOR (REF) VALUES (1)",
                                                  "INSERT INTO TBL_RAPOR_DOKTOR (REF, RAPOR_REF, PERSONEL_REF) VALUES (1, 1, 1)",
                                                  "INSERT INTO TBL_RAPOR_ETKINMADDE (REF, RAPOR_REF) VALUES (1, 1)",
                                                  "INSERT INTO TBL_RAPOR_ICD (REF, RAPOR_REF) VALUES (1, 1)",
                                                  "INSERT INTO TBL_RAPOR_ILAC (REF, RAPOR_REF) VALUES (1, 1)",
                                                  "INSERT INTO TBL_RAPOR_TESHIS (REF, RAPOR_REF) VALUES (1, 1)"}
                                   << 1 << ok << QStringList{"TBL_PERSONEL:1"}
                                   << QStringList{"TBL_RAPOR:1", "TBL_RAPOR_DOKTOR:1", "TBL_RAPOR_ETKINMADDE:1", "TBL_RAPOR_ICD:1",
                                                  "TBL_RAPOR_ILAC:1", "TBL_RAPOR_TESHIS:1"};
    QTest::newRow("recete rows") << "TBL_RECETE"
                                 << QStringList{"INSERT INTO TBL_RECETE (REF) VALUES (1)",
                                                "INSERT INTO TBL_RECETE_SATIR (REF, RECETE_REF) VALUES (1, 1)",
                                                "INSERT INTO TBL_RECETE_SATIR (REF, RECETE_REF) VALUES (2, 1)"}
                                 << 1 << ok << QStringList() << QStringList{"TBL_RECETE:1", "TBL_RECETE_SATIR:1", "TBL_RECETE_SATIR:2"};
    QTest::newRow("diyabet details") << "TBL_DIYABETTAKIP"
                                     << QStringList{"INSERT INTO TBL_DIYABETTAKIP (REF) VALUES (1)",
                                                    "INSERT INTO TBL_DIYABETTAKIP_DOKTOR (REF, DIYABETTAKIP_REF) VALUES (1, 1)",
                                                    "INSERT INTO TBL_DIYABETTAKIP_HASTALIK (REF, DIYABETTAKIP_REF) VALUES (1, 1)",
                                                    "INSERT INTO TBL_DIYABETTAKIP_ALISKANLIK (REF, DIYABETTAKIP_REF) VALUES (1, 1)",
                                                    "INSERT INTO TBL_DIYABETTAKIP_ILAC (REF, DIYABETTAKIP_REF) VALUES (1, 1)"}
                                     << 1 << ok << QStringList()
                                     << QStringList{"TBL_DIYABETTAKIP:1", "TBL_DIYABETTAKIP_DOKTOR:1", "TBL_DIYABETTAKIP_HASTALIK:1",
                                                    "TBL_DIYABETTAKIP_ALISKANLIK:1", "TBL_DIYABETTAKIP_ILAC:1"};
  }

  // Deletes the row, then checks the message and the rows listed as kept and gone. A refusal by a
  // rule and one by the server end differently, so the result is first brought to a single text:
  // the rule's message, an empty text, or "server: " with the SQL state.
  void beforeDelete()
  {
    QFETCH(QString, table);
    QFETCH(QStringList, setup);
    QFETCH(int, key);
    QFETCH(QString, message);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, gone);
    exec(setup);
    const bool serverRefuses = QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("still referenced"));
    // Each case deletes inside a level of its own so that a refusal by the server
    // leaves the case's transaction usable.
    dm.StartTransaction();
    QString got;
    try {
      // A rule's refusal comes back as text and not as an exception, so the inner level is
      // committed in that case too. That is deliberate: if the rule had left a partial deletion
      // behind, the commit would keep it and the checks below would find it.
      got = remove(table, key);
      dm.CommitTransaction();
    } catch (const EDatabaseError& e) {
      // After an error PostgreSQL rejects further statements until the failed level is rolled
      // back. Without this the existence checks below would fail for the wrong reason.
      dm.RollbackTransaction();
      got = QStringLiteral("server: ") + e.SqlState();
    }
    // 23503 is PostgreSQL's state for a foreign key violation. Checking the code and not the text
    // keeps the case independent of the server's language.
    if (serverRefuses)
      QCOMPARE(got, QStringLiteral("server: 23503"));
    else
      QCOMPARE(got, message);
    for (const QString& r : kept)
      QVERIFY2(exists(r), qPrintable(r + QStringLiteral(" should still be there")));
    for (const QString& r : gone)
      QVERIFY2(!exists(r), qPrintable(r + QStringLiteral(" should have been deleted")));
    // The row asked for is checked even when a case forgot to list it among the kept ones.
    if (!message.isEmpty() || serverRefuses)
      QVERIFY2(exists(table + QLatin1Char(':') + QString::number(key)), "a refused row stays");
  }

  // An invoice may be deleted while admissions point to it. The admission survives with the
  // reference set to null, which also keeps the foreign key satisfied. The count asks for both
  // conditions at once.
  void deletedInvoiceLeavesItsAdmissions()
  {
    exec({"INSERT INTO TBL_HSTKABUL (REF) VALUES (10)", "INSERT INTO TBL_FATURA (REF) VALUES (1)",
          "UPDATE TBL_HSTKABUL SET TOPLU_FATURA_REF = 1"});
    QCOMPARE(remove(QStringLiteral("TBL_FATURA"), 1), QString());
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL WHERE REF = 10 AND TOPLU_FATURA_REF IS NULL")), 1);
  }

  void deleteRefusedOnThirdRowKeepsAll()
  {
    exec({"INSERT INTO TBL_HSTKABUL (REF) VALUES (10)",
          "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (1, 10, 1)",
          "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (2, 10, 1)",
          "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (3, 10, 7)"});
    QVERIFY_THROWS_EXCEPTION(EKorError, dm.DeleteWithRules(dm.Alinan_Hizmet, QStringLiteral("HSTKABUL_REF = 10"), {}));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET")), 3);
    QCOMPARE(int(dm.TransactionCount), 1);
  }

  // The record routines must go through the same rules as a query. A duplicate code is refused, a
  // new one is stored, and a deletion over several admissions takes their lines along or leaves
  // everything.
  void recordOperationsRunTheRules()
  {
    exec({"INSERT INTO TBL_KURUM (REF, KOD, ACK) VALUES (1, 'K1', 'a')"});
    try {
      dm.KayitEkle(dm.Kurum, {QStringLiteral("KOD"), QStringLiteral("ACK")}, {QStringLiteral("k1"), QStringLiteral("b")});
      // Reached only if no exception came, so a missing refusal fails the case instead of passing
      // unnoticed.
      QFAIL("the duplicate code was stored");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("Bu kurum kodu önceden kullanılmış!"));
    }
    // A key above every stored one, from the table's key source.
    QVERIFY(dm.KayitEkle(dm.Kurum, {QStringLiteral("KOD"), QStringLiteral("ACK")}, {QStringLiteral("K2"), QStringLiteral("b")}) > 1);

    exec({"INSERT INTO TBL_HSTKABUL (REF) VALUES (10)", "INSERT INTO TBL_HSTKABUL (REF, MEDULA_AKTARIM) VALUES (11, 1)",
          "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (20, 10, 1)",
          "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (21, 11, 1)"});
    // Admission 10 may be deleted and admission 11 counts as sent. One condition selects both, so
    // the refusal of the second has to bring back the first as well. Deleting admission 10 alone
    // then succeeds and returns 1, the number of admissions, without counting the line removed
    // with it.
    QVERIFY_THROWS_EXCEPTION(EKorError, dm.KayitSil(dm.HstKabul, QStringLiteral("REF IN (10, 11)")));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET")), 2);  // the first admission's lines came back too
    QCOMPARE(dm.KayitSil(dm.HstKabul, QStringLiteral("REF = 10")), 1);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = 10")), 0);
  }

  // One data row names a field and the value it must hold right after Append. The values also have
  // to match in kind: in Qt 6 a text does not equal a number, so MEDULA_SORGU_TURU is listed as
  // the text "0" and DURUM as the number 0.
  void afterInsert_data()
  {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    // Midnight at the start of today, so the date fields are expected to begin without a time of
    // day.
    const QVariant today = QDateTime(QDate::currentDate(), QTime(0, 0));
    QTest::newRow("hstkabul DURUM") << "TBL_HSTKABUL"
                                    << "DURUM" << QVariant(0);
    QTest::newRow("hstkabul TRH") << "TBL_HSTKABUL"
                                  << "TRH" << today;
    QTest::newRow("hstkabul MEDULA_TAKIP_TURU") << "TBL_HSTKABUL"
                                                << "MEDULA_TAKIP_TURU" << QVariant(1);
    QTest::newRow("hstkabul MEDULA_SORGU_TURU") << "TBL_HSTKABUL"
                                                << "MEDULA_SORGU_TURU" << QVariant("0");
    QTest::newRow("hstkabul SNET_DURUM_GI") << "TBL_HSTKABUL"
                                            << "SNET_DURUM_GI" << QVariant(0);
    QTest::newRow("kimlik KANGRUP") << "TBL_KIMLIK"
                                    << "KANGRUP" << QVariant(8);
    QTest::newRow("kimlik EMEKLI") << "TBL_KIMLIK"
                                   << "EMEKLI" << QVariant(-1);
    QTest::newRow("kimlik SONTRH") << "TBL_KIMLIK"
                                   << "SONTRH" << today;
    QTest::newRow("randevu DURUM") << "TBL_RANDEVU"
                                   << "DURUM" << QVariant(0);
    QTest::newRow("personel LOGIN_YETKI") << "TBL_PERSONEL"
                                          << "LOGIN_YETKI" << QVariant(1);
    QTest::newRow("sosyal_guvence FIYAT_TURU") << "TBL_SOSYAL_GUVENCE"
                                               << "FIYAT_TURU" << QVariant(1);
    QTest::newRow("hizmet SNET_DURUM") << "TBL_HIZMET"
                                       << "SNET_DURUM" << QVariant(9);
    QTest::newRow("hizmet MSVS_DURUM") << "TBL_HIZMET"
                                       << "MSVS_DURUM" << QVariant(9);
    QTest::newRow("hizmet_fiyat KDV") << "TBL_HIZMET_FIYAT"
                                      << "KDV" << QVariant(8.0);
    QTest::newRow("icd BZBH") << "TBL_ICD_KODLARI"
                              << "BZBH" << QVariant(0);
    QTest::newRow("ilac ILAC_TURU") << "TBL_ILAC_TANIM"
                                    << "ILAC_TURU" << QVariant(0);
    QTest::newRow("tanilar TIP") << "TBL_TANILAR"
                                 << "TIP" << QVariant(2);
    QTest::newRow("tanilar BIRINCIL") << "TBL_TANILAR"
                                      << "BIRINCIL" << QVariant(1);
    QTest::newRow("ozellik OTOMATIK_EKLE") << "TBL_OZELLIK"
                                           << "OTOMATIK_EKLE" << QVariant(1);
    QTest::newRow("ozellik OTOMATIK_GOSTER") << "TBL_OZELLIK"
                                             << "OTOMATIK_GOSTER" << QVariant(0);
    QTest::newRow("rapor TIP") << "TBL_RAPOR"
                               << "TIP" << QVariant(2);
    QTest::newRow("rapor DUZENLEME_TURU") << "TBL_RAPOR"
                                          << "DUZENLEME_TURU" << QVariant(1);
    QTest::newRow("rapor_dizayn VARSAYILAN") << "TBL_RAPOR_DIZAYN"
                                             << "VARSAYILAN" << QVariant(0);
    QTest::newRow("chislem DURUM") << "TBL_CHISLEM"
                                   << "DURUM" << QVariant(0);
    // The new discount row starts with a wide period, from the first day of 2000 to the last day
    // of 2050, written here as midnight of both days.
    QTest::newRow("indirim BASLANGIC_TRH") << "TBL_INDIRIM_TABLOSU"
                                           << "BASLANGIC_TRH" << QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    QTest::newRow("indirim BITIS_TRH") << "TBL_INDIRIM_TABLOSU"
                                       << "BITIS_TRH" << QVariant(QDateTime(QDate(2050, 12, 31), QTime(0, 0)));
    QTest::newRow("alinan_hizmet MEDULA_DURUM") << "TBL_ALINAN_HIZMET"
                                                << "MEDULA_DURUM" << QVariant(1);
    QTest::newRow("alinan_hizmet LAB_CIHAZ_DURUM") << "TBL_ALINAN_HIZMET"
                                                   << "LAB_CIHAZ_DURUM" << QVariant(1);
  }

  // Reads the field straight after Append and cancels the row, so neither the table's other rules
  // nor the database defaults can have a part in the value.
  void afterInsert()
  {
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    auto q = dm.CloneQuery(tmpl(table), QStringLiteral("REF = -1"), QString());
    q->Append();
    QCOMPARE(q->FieldByName(field).Value(), value);
    q->Cancel();
  }

  // These two tables start with the full time, not with midnight. It is compared with the server's
  // clock and may differ by less than 5 seconds, so a rule that used a workstation's clock would
  // fail wherever that clock is off. The field is TARIH in one table and TRH in the other.
  void serverTimeStarts()
  {
    const QDateTime server = dm.ServerNow();
    for (const QString& t : {QStringLiteral("TBL_RANDEVU"), QStringLiteral("TBL_BZBH")}) {
      auto q = dm.CloneQuery(tmpl(t), QStringLiteral("REF = -1"), QString());
      q->Append();
      const QDateTime v = q->FieldByName(t == QLatin1String("TBL_BZBH") ? QStringLiteral("TARIH") : QStringLiteral("TRH")).AsDateTime();
      QVERIFY2(qAbs(server.secsTo(v)) < 5, qPrintable(t));
      q->Cancel();
    }
  }

  // The uniqueness of a department's name is checked for a new row but not for a changed one,
  // unlike the institution code in the next case. The base department already bears the name given
  // here.
  void bolumRenameToUsedNameAccepted()
  {
    exec({"INSERT INTO TBL_BOLUM (REF, ACK) VALUES (2, 'DAHİLİYE')"});
    QCOMPARE(update(QStringLiteral("TBL_BOLUM"), 2, {{"ACK", "KARDİYOLOJİ"}}), QString());
  }

  // On an edit the row being changed has to be left out of the search for duplicates. Otherwise
  // changing just the name of K2 would clash with its own code, while taking over K1 must still be
  // refused.
  void kurumUniqueOnEdit()
  {
    exec({"INSERT INTO TBL_KURUM (REF, KOD, ACK) VALUES (1, 'K1', 'a')", "INSERT INTO TBL_KURUM (REF, KOD, ACK) VALUES (2, 'K2', 'b')"});
    QCOMPARE(update(QStringLiteral("TBL_KURUM"), 2, {{"ACK", "yeni"}}), QString());  // its own code is no clash
    QCOMPARE(update(QStringLiteral("TBL_KURUM"), 2, {{"KOD", "K1"}}), QStringLiteral("Bu kurum kodu önceden kullanılmış!"));
  }

  // The caller asks for key 1, which is free, yet the row must receive a key above 7, the highest
  // stored. The rule therefore overrides a key set by the caller, and insert reports the key
  // actually stored.
  void newKeys()
  {
    exec({"INSERT INTO TBL_KURUM (REF, KOD, ACK) VALUES (7, 'K7', 'a')"});
    int key = 0;
    QCOMPARE(insert(QStringLiteral("TBL_KURUM"), {{"REF", 1}, {"KOD", "K8"}, {"ACK", "b"}}, &key), QString());
    QVERIFY(key > 7);  // the rule gives a new row the next key of its table, above every stored one
  }

  // Two rows posted one after the other take keys one apart, whether the record routine or
  // the table's rule gives the key: neither may draw one the other then throws away.
  void consecutiveKeys_data()
  {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");  // text columns each row fills differently
    QTest::addColumn<bool>("routine");        // the record routine, or a query posted without a key
    // Runs the tables that have a key rule by both routes. The routine has to leave the key to the
    // rule or the rule has to accept the routine's key, and the query route shows the rule working
    // alone.
    for (bool routine : {true, false}) {
      const char* how = routine ? "routine" : "query";
      QTest::addRow("key rule, %s", how) << "TBL_KURUM" << QStringList{"KOD", "ACK"} << routine;
      QTest::addRow("staff key rule, %s", how) << "TBL_PERSONEL" << QStringList{"ADISOYADI", "LOGIN_USER"} << routine;
    }
    // Without a key rule only the routine gives a key.
    QTest::newRow("no key rule, routine") << "TBL_BOLUM" << QStringList{"ACK"} << true;
  }
  // Stores two rows by the chosen route and requires neighbouring keys. If both the routine and
  // the rule drew a key, the first row would take 6 after 5 was wasted and the second 8 after 7,
  // and the difference would be 2.
  void consecutiveKeys()
  {
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(bool, routine);
    QList<int> keys;
    for (int i = 1; i <= 2; ++i) {
      // The text differs between the two rows, SIRA1 and SIRA2, and fills each listed column.
      // Equal texts would run into the unique code or login before the keys could be compared.
      const QString text = QStringLiteral("SIRA%1").arg(i);
      if (routine) {
        keys << dm.KayitEkle(tmpl(table), fields, QVariantList(fields.size(), text));
        continue;
      }
      // This route sets no REF at all, unlike the insert helper, which would draw one itself and
      // hide a key wasted by the rule.
      auto q = dm.CloneQuery(tmpl(table), QStringLiteral("REF = -1"), QString());
      q->Append();
      for (const QString& f : std::as_const(fields))
        q->FieldByName(f).SetValue(text);
      q->Post();
      keys << q->FieldByName(QStringLiteral("REF")).AsInteger();
    }
    QCOMPARE(keys[1], keys[0] + 1);
    // Confirms that the reported keys are the ones stored, not just numbers that happen to be next
    // to each other.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM %1 WHERE REF IN (%2, %3)").arg(table).arg(keys[0]).arg(keys[1])), 2);
  }

  // The full code is built from the codes up the parent chain and joined with points: 02 under 01
  // under A gives A.01.02. The two stored rows are inserted without a full code, so the rule
  // cannot simply extend the parent's TAM_KOD.
  void bulguFullCode()
  {
    exec({"INSERT INTO TBL_BULGU (REF, KOD) VALUES (1, 'A')", "INSERT INTO TBL_BULGU (REF, KOD, PARENT_REF) VALUES (2, '01', 1)"});
    int key = 0;
    QCOMPARE(insert(QStringLiteral("TBL_BULGU"), {{"KOD", "02"}, {"PARENT_REF", 2}}, &key), QString());
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT TAM_KOD FROM TBL_BULGU WHERE REF = ?"), {key}).toString(), QStringLiteral("A.01.02"));
  }

  // The sign of the amount decides the column. 50 becomes a debit of 50, -20.5 becomes a credit of
  // 20.5 written without the sign, and 0 leaves both at zero.
  void chislemDebitCredit_data()
  {
    QTest::addColumn<double>("tutar");
    QTest::addColumn<double>("borc");
    QTest::addColumn<double>("alacak");
    QTest::newRow("debit") << 50.0 << 50.0 << 0.0;
    QTest::newRow("credit") << -20.5 << 0.0 << 20.5;
    QTest::newRow("zero") << 0.0 << 0.0 << 0.0;
  }
  void chislemDebitCredit()
  {
    QFETCH(double, tutar);
    QFETCH(double, borc);
    QFETCH(double, alacak);
    int key = 0;
    QCOMPARE(insert(QStringLiteral("TBL_CHISLEM"), {{"TUTAR", tutar}}, &key), QString());
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT BORC, ALACAK FROM TBL_CHISLEM WHERE REF = ?"), {key});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), borc);
    QCOMPARE(q.value(1).toDouble(), alacak);
    // Negating an amount of 0 gives -0.0 in floating point, which compares equal to 0 and would
    // slip past the check above. The sign bit tells them apart, so a credit of minus zero is
    // caught.
    QVERIFY(!std::signbit(q.value(1).toDouble()));
  }

  // An invoice posted without any values has to receive its state from the rule or the database.
  // The second check is needed because a null converted to a number is also 0.
  void faturaStateDefaults()
  {
    int key = 0;
    QCOMPARE(insert(QStringLiteral("TBL_FATURA"), {}, &key), QString());
    QCOMPARE(Count(QStringLiteral("SELECT DURUM FROM TBL_FATURA WHERE REF = %1").arg(key)), 0);
    QVERIFY(!dm.AppConnection.Scalar(QStringLiteral("SELECT DURUM FROM TBL_FATURA WHERE REF = ?"), {key}).isNull());
  }

  // A new design marked as original and default takes both marks away from the older design of the
  // same report, 5, so their sum falls from 2 to 0. The design of report 6 keeps its sum of 2. The
  // two user stamps are joined in SQL, where a single null would make the whole text null, so both
  // must be filled.
  void rptDsgnStampsAndFlags()
  {
    exec({"INSERT INTO TBL_RAPOR_DIZAYN (REF, ADI, RAPOR_ID, ORIJINAL, VARSAYILAN) VALUES (1, 'Eski', 5, 1, 1)",
          "INSERT INTO TBL_RAPOR_DIZAYN (REF, ADI, RAPOR_ID, ORIJINAL, VARSAYILAN) VALUES (2, 'Başka rapor', 6, 1, 1)"});
    int key = 0;
    QCOMPARE(insert(QStringLiteral("TBL_RAPOR_DIZAYN"), {{"ADI", "Yeni"}, {"RAPOR_ID", 5}, {"ORIJINAL", 1}, {"VARSAYILAN", 1}}, &key), QString());
    QCOMPARE(Count(QStringLiteral("SELECT ORIJINAL + VARSAYILAN FROM TBL_RAPOR_DIZAYN WHERE REF = 1")), 0);
    QCOMPARE(Count(QStringLiteral("SELECT ORIJINAL + VARSAYILAN FROM TBL_RAPOR_DIZAYN WHERE REF = 2")), 2);
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT KAYIT_AUSER_KOD || '/' || KAYIT_UUSER_KOD FROM TBL_RAPOR_DIZAYN WHERE REF = ?"), {key}).toString(),
             QStringLiteral("TEST/TEST"));
  }

  // A new admission marks the patient's appointment with that doctor as kept, but only for the
  // admission's own day, which starts as today. Appointment 1 of today goes from 0 to 1, and
  // tomorrow's stays at 0.
  void admissionKeepsTheDaysAppointments()
  {
    const QDate day = QDate::currentDate();
    exec({QStringLiteral("INSERT INTO TBL_RANDEVU (REF, TIP, KIMLIK_REF, DOKTOR_REF, TRH, SAAT, DURUM) VALUES (1, 0, 1, 1, '%1', '09:00', 0)")
              .arg(day.toString(Qt::ISODate)),
          QStringLiteral("INSERT INTO TBL_RANDEVU (REF, TIP, KIMLIK_REF, DOKTOR_REF, TRH, SAAT, DURUM) VALUES (2, 0, 1, 1, '%1', '09:00', 0)")
              .arg(day.addDays(1).toString(Qt::ISODate))});
    QCOMPARE(insert(QStringLiteral("TBL_HSTKABUL"), {{"BOLUM_REF", 1}, {"DOKTOR_REF", 1}, {"SOS_GUV_REF", 1}, {"KIMLIK_REF", 1}}), QString());
    QCOMPARE(Count(QStringLiteral("SELECT DURUM FROM TBL_RANDEVU WHERE REF = 1")), 1);
    QCOMPARE(Count(QStringLiteral("SELECT DURUM FROM TBL_RANDEVU WHERE REF = 2")), 0);
  }

  // Setting a session appointment to 1 moves its service line from state 0 to 1. A line in another
  // state is not touched: the second one is in state 3 and keeps it, although its appointment is
  // stored in the same way.
  void doneSessionReleasesItsLine()
  {
    exec({"INSERT INTO TBL_HSTKABUL (REF) VALUES (10)",
          "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (20, 10, 0)",
          "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (21, 10, 3)",
          "INSERT INTO TBL_RANDEVU (REF, TIP, DURUM, ALINAN_HIZMET_REF) VALUES (1, 1, 0, 20)",
          "INSERT INTO TBL_RANDEVU (REF, TIP, DURUM, ALINAN_HIZMET_REF) VALUES (2, 1, 0, 21)"});
    QCOMPARE(update(QStringLiteral("TBL_RANDEVU"), 1, {{"DURUM", 1}}), QString());
    QCOMPARE(update(QStringLiteral("TBL_RANDEVU"), 2, {{"DURUM", 1}}), QString());
    QCOMPARE(Count(QStringLiteral("SELECT MEDULA_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = 20")), 1);
    QCOMPARE(Count(QStringLiteral("SELECT MEDULA_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = 21")), 3);
  }

  // Changing SAYMAN_REF of a sub-institution is passed on to the units below it, so the unit goes
  // from 0 to 9 without being edited itself.
  void subInstitutionOfficeReachesUnits()
  {
    exec({"INSERT INTO TBL_KURUM_ALT (REF, KOD, ACK, SAYMAN_REF) VALUES (1, 'A', 'A', 0)",
          "INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK, ALT_KURUM_REF, SAYMAN_REF) VALUES (1, 'B', 'B', 1, 0)"});
    QCOMPARE(update(QStringLiteral("TBL_KURUM_ALT"), 1, {{"SAYMAN_REF", 9}}), QString());
    QCOMPARE(Count(QStringLiteral("SELECT SAYMAN_REF FROM TBL_KURUM_BRM WHERE REF = 1")), 9);
  }

  // The new kind of a unit is copied to its invoices with AK 0 but not to those with AK 1. Invoice
  // 1 goes from 1 to 4 and invoice 2 keeps 1, the kind it was closed with.
  void unitKindReachesOpenInvoices()
  {
    exec({"INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK, TUR) VALUES (1, 'B', 'B', 1)",
          "INSERT INTO TBL_FATURA (REF, BIRIM_REF, AK, OKUL_TIPI) VALUES (1, 1, 0, 1)",
          "INSERT INTO TBL_FATURA (REF, BIRIM_REF, AK, OKUL_TIPI) VALUES (2, 1, 1, 1)"});
    QCOMPARE(update(QStringLiteral("TBL_KURUM_BRM"), 1, {{"TUR", 4}}), QString());
    QCOMPARE(Count(QStringLiteral("SELECT OKUL_TIPI FROM TBL_FATURA WHERE REF = 1")), 4);
    QCOMPARE(Count(QStringLiteral("SELECT OKUL_TIPI FROM TBL_FATURA WHERE REF = 2")), 1);
  }

  // The mobile number holds just the brackets and blanks of an input mask, without a digit, and
  // must be stored as null and not as that text. The home number has digits and must come through
  // unchanged, so the rule may not simply clear or reformat phone fields.
  void emptyPhoneMaskIsCleared()
  {
    int key = 0;
    QCOMPARE(insert(QStringLiteral("TBL_KIMLIK"), {{"ADI", "A"}, {"SOYADI", "B"}, {"EMEKLI", 0}, {"SOS_GUV_REF", 1}, {"CEPTEL", "(   )          "}, {"EVTEL", "(312)4440000"}}, &key),
             QString());
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT CEPTEL, EVTEL FROM TBL_KIMLIK WHERE REF = ?"), {key});
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QCOMPARE(q.value(1).toString(), QStringLiteral("(312)4440000"));
  }

  // Covers what a clone takes over and when it opens. With a condition it is opened at once, with
  // the rules attached; without one, or with its own SQL, it stays closed so the caller can still
  // prepare it. The condition leaves out the base department, and descending order puts key 3
  // first.
  void cloneQuery()
  {
    exec({"INSERT INTO TBL_BOLUM (REF, ACK) VALUES (2, 'B')", "INSERT INTO TBL_BOLUM (REF, ACK) VALUES (3, 'C')"});
    auto q = dm.CloneQuery(dm.Bolum, QStringLiteral("REF > 1"), QStringLiteral("REF desc"));
    QVERIFY(q->Active());
    QCOMPARE(q->RecordCount(), 2);
    QCOMPARE(q->FieldByName(QStringLiteral("REF")).AsInteger(), 3);
    QVERIFY(q->BeforePost && q->BeforeDelete);
    auto plain = dm.CloneQuery(dm.Bolum);
    QVERIFY(!plain->Active());
    QCOMPARE(plain->SQL, QStringLiteral("select * from TBL_BOLUM"));
    auto own = dm.CloneQueryWithSQL(dm.Bolum, QStringLiteral("select REF, ACK from TBL_BOLUM"));
    QCOMPARE(own->SQL, QStringLiteral("select REF, ACK from TBL_BOLUM"));
    QVERIFY(!own->Active());
    // The faulty condition makes the server reject the statement, which spoils the transaction
    // level it ran in. An extra level takes that damage and is rolled back.
    dm.StartTransaction();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.CloneQuery(dm.Bolum, QStringLiteral("NO_SUCH_COLUMN = 1"), QString()));
    dm.RollbackTransaction();
  }

  // Adds a column if the table lacks it. The second call names the column in lower case, so
  // presence must be judged without regard to case; if it were not, the ALTER would run again and
  // fail on the existing column. PostgreSQL rolls back a table change with the transaction, so the
  // schema is as before after the case.
  void alanEkle()
  {
    dm.AlanEkle(QStringLiteral("TBL_ICMAL"), QStringLiteral("BELGENO"), QStringLiteral("ALTER TABLE TBL_ICMAL ADD BELGENO varchar(20) NULL"));
    QVERIFY(dm.AppConnection.TableInfo(QStringLiteral("TBL_ICMAL")).IndexOf(QStringLiteral("BELGENO")) >= 0);
    // Present now: the statement is not run again (it would fail).
    dm.AlanEkle(QStringLiteral("TBL_ICMAL"), QStringLiteral("belgeno"), QStringLiteral("ALTER TABLE TBL_ICMAL ADD BELGENO varchar(20) NULL"));
  }

  // The steps of an admission's MEDULA state: what each may start from and leaves, and a step
  // over several admissions refused whole, with the protocol named, when one may not take it.
  void medulaAktarimAdimlari_data()
  {
    QTest::addColumn<int>("adim");
    QTest::addColumn<QVariant>("once");
    QTest::addColumn<QVariant>("sonra");  // invalid: refused
    using A = TMedulaAdimi;
    // Two kinds of nothing are kept apart. bos is a valid variant holding a null, which stands for
    // a state that was never set, while red is an invalid variant and means that the step is
    // refused. The cases ask isValid, not isNull, to tell them apart.
    const QVariant bos(QMetaType(QMetaType::Int)), red;
    const struct {
      const char* Ad;
      A Adim;
      QVariant Once, Sonra;
    } kAdimlar[] = {
        {"registered from new", A::HizmetKaydiBasarili, 0, 1},
        {"registered from never set", A::HizmetKaydiBasarili, bos, 1},
        {"registered again after an error", A::HizmetKaydiBasarili, 2, 1},
        {"registration refused on an invoiced one", A::HizmetKaydiHatali, 3, 2},
        {"no registration answer on not-to-invoice", A::HizmetKaydiBasarili, 9, red},
        {"no registration error on not-to-invoice", A::HizmetKaydiHatali, 9, red},
        {"daily sending writes over not-to-invoice", A::GunlukKayitBasarili, 9, 1},
        {"daily sending refused", A::GunlukKayitHatali, 0, 2},
        {"MEDULA 2 transfer after an error", A::Medula2Aktarildi, 2, 1},
        {"MEDULA 2 transfer refused", A::Medula2AktarimReddedildi, 1, 0},
        {"MEDULA 2 control refused", A::Medula2KontrolReddedildi, 0, 2},
        {"cancel of an invoiced one", A::KayitIptalEdildi, 3, 0},
        {"cancel of not-to-invoice", A::KayitIptalEdildi, 9, 0},
        {"follow-up read with a delivery number", A::TakipOkunduFaturali, 1, 3},
        {"follow-up read without one", A::TakipOkunduFaturasiz, 3, 0},
        {"invoiced", A::Faturalandi, 1, 3},
        {"invoice cancelled", A::FaturaIptalEdildi, 3, 1},
        {"follow-up deleted", A::TakipSilindi, 2, bos},
    };
    // The step travels through the data table as an int, which needs no metatype of its own, and
    // is cast back in the case.
    for (const auto& a : kAdimlar)
      QTest::newRow(a.Ad) << int(a.Adim) << a.Once << a.Sonra;
  }
  void medulaAktarimAdimlari()
  {
    QFETCH(int, adim);
    QFETCH(QVariant, once);
    QFETCH(QVariant, sonra);
    const auto a = TMedulaAdimi(adim);
    // The question whether a step may start must agree with what the writing function then does,
    // so both are checked against the same expected value.
    QCOMPARE(MedulaAktarimIzinli(a, once), sonra.isValid());
    // Two admissions of one follow-up: the first in the state, the other new.
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, MEDULA_AKTARIM, MEDULA_TAKIP_NO) VALUES (9101, ?, 'T91'), "
                                              "(9102, 0, 'T91')"),
                               {once});
    // Packs state and message of both admissions into one text, with "-" for null, so that a
    // single comparison covers everything written, for example "9101:1:YAZILDI;9102:1:YAZILDI".
    const QString durumlar = QStringLiteral("SELECT string_agg(REF || ':' || coalesce(MEDULA_AKTARIM::text, '-') || ':' || "
                                            "coalesce(MEDULA_ODEME_MESAJ, '-'), ';' ORDER BY REF) FROM TBL_HSTKABUL WHERE REF > 9100");
    // A QCOMPARE that fails inside the lambda leaves the lambda and not the test method. The
    // failure is still recorded, and the checks after it go on.
    const QString yazilan = refusal([&] {
      QCOMPARE(MedulaAktarimYaz(dm, a, QStringLiteral("MEDULA_TAKIP_NO = ?"), {QStringLiteral("T91")},
                                {QStringLiteral("MEDULA_ODEME_MESAJ")}, {QStringLiteral("YAZILDI")}),
               2);
    });
    const auto metin = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
    // Admission 9102 starts at 0 in each row, so an accepted step must bring both to the same
    // state. A refused one must leave both as they were: with 9 on the first, the text stays
    // "9101:9:-;9102:0:-", even though the second could have taken the step.
    if (sonra.isValid()) {
      QCOMPARE(yazilan, QString());
      QCOMPARE(dm.AppConnection.Scalar(durumlar).toString(),
               QStringLiteral("9101:%1:YAZILDI;9102:%1:YAZILDI").arg(metin(sonra)));
      QCOMPARE(MedulaAktarimSonraki(a, once, 9101), sonra);
    } else {
      QVERIFY2(yazilan.startsWith(QStringLiteral("9101 nolu protokolün Medula aktarım durumu \"Faturalanmayacak\" olduğundan")),
               qPrintable(yazilan));
      QCOMPARE(dm.AppConnection.Scalar(durumlar).toString(), QStringLiteral("9101:%1:-;9102:0:-").arg(metin(once)));
      QVERIFY_THROWS_EXCEPTION(EKorError, MedulaAktarimSonraki(a, once, 9101));
    }
  }

  // The steps of a line's MEDULA state: which lines each moves, the state it leaves and the
  // number and message it writes; a line it does not start from keeps what it had.
  void medulaSatirAdimlari_data()
  {
    QTest::addColumn<int>("adim");
    QTest::addColumn<QVariant>("once");
    // ESKI marks a number or message left as it was, S1 and M mark the ones handed in. "1::" means
    // both were emptied to a zero-length text, not to null, which would show as "-". An empty
    // expectation means that the step does not move such a line.
    QTest::addColumn<QString>("sonra");  // "state:number:message" of the line; "" when left
    using A = TMedulaSatirAdimi;
    const QVariant bos(QMetaType(QMetaType::Int));
    const struct {
      const char* Ad;
      A Adim;
      QVariant Once;
      const char* Sonra;
    } kAdimlar[] = {
        {"MEDULA 2 sent", A::Medula2Aktarildi, 3, "0:ESKI:ESKI"},
        {"MEDULA 2 refused takes the code", A::Medula2Reddedildi, 0, "4:S1:M"},
        {"registered", A::Kaydedildi, 3, "5:S1:M"},
        {"registration refused on a sent one", A::KayitReddedildi, 5, "3:S1:M"},
        {"read back", A::OkunduGonderilmis, 1, "5:S1:M"},
        {"read back invoiced", A::OkunduFaturalanmis, 5, "7:S1:M"},
        {"one line cancelled whatever it was", A::SatirIptalEdildi, 7, "1::"},
        {"admission cancelled moves a sent one", A::KayitIptalEdildi, 5, "1::"},
        {"admission cancelled moves a never set one", A::KayitIptalEdildi, bos, "1::"},
        {"admission cancelled leaves an invoiced one", A::KayitIptalEdildi, 7, ""},
        {"admission cancelled leaves an erroneous one", A::KayitIptalEdildi, 3, ""},
        {"follow-up deleted moves an erroneous one", A::TakipSilindi, 3, "1:ESKI:ESKI"},
        {"follow-up deleted leaves an unsent one", A::TakipSilindi, 1, ""},
        {"follow-up deleted leaves a never set one", A::TakipSilindi, bos, ""},
        {"set by hand", A::ElleDegistirildi, 5, "4:ESKI:ESKI"},
    };
    for (const auto& a : kAdimlar)
      QTest::newRow(a.Ad) << int(a.Adim) << a.Once << QString::fromLatin1(a.Sonra);
  }
  void medulaSatirAdimlari()
  {
    QFETCH(int, adim);
    QFETCH(QVariant, once);
    QFETCH(QString, sonra);
    const auto a = TMedulaSatirAdimi(adim);
    // A line that is not moved is no refusal here. Unlike the admission steps, the function simply
    // passes over it and reports 0 lines.
    QCOMPARE(MedulaSatirIzinli(a, once), !sonra.isEmpty());
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF) VALUES (9201)"));
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM, MEDULA_ISLEM_SIRA, MEDULA_MESAJ)"
                                              " VALUES (9211, 9201, ?, 'ESKI', 'ESKI')"),
                               {once});
    // The same three values are offered to every step, and each takes the part it needs. The state
    // 4 is written only by the steps that let the caller choose it; "registered" ignores it and
    // writes 5, with S1 and M beside it.
    const int n = MedulaSatirYaz(dm, a, TMedulaSatirTablosu::Hizmet, QStringLiteral("HSTKABUL_REF = ?"), {9201},
                                 {4, QStringLiteral("S1"), QStringLiteral("M")});
    const QString satir = dm.AppConnection
                              .Scalar(QStringLiteral("SELECT coalesce(MEDULA_DURUM::text, '-') || ':' || coalesce(MEDULA_ISLEM_SIRA, '-') || ':' ||"
                                                     " coalesce(MEDULA_MESAJ, '-') FROM TBL_ALINAN_HIZMET WHERE REF = 9211"))
                              .toString();
    QCOMPARE(n, sonra.isEmpty() ? 0 : 1);
    const auto metin = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
    // A line left alone must show its former state with ESKI in both texts, so state 7 is expected
    // as "7:ESKI:ESKI" and a state never set as "-:ESKI:ESKI".
    QCOMPARE(satir, sonra.isEmpty() ? metin(once) + QStringLiteral(":ESKI:ESKI") : sonra);
  }

  // The steps that carry the amount go through the line's rule; the others refuse it, and a
  // step that takes its state from the caller refuses to run without one.
  void medulaSatirOdemesi()
  {
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF) VALUES (9301)"));
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) VALUES (9311, 9301, 5)"));
    // The parts are joined without coalesce, so a null in any of them would make the whole text
    // null and fail the comparison.
    const QString satir = QStringLiteral("SELECT MEDULA_DURUM || ':' || MEDULA_ISLEM_SIRA || ':' || KURUM_TUTAR FROM TBL_ALINAN_HIZMET WHERE REF = 9311");
    // Reading the invoice amount writes the number and 12.5 but leaves the state at 5. The step
    // after it sets the state to 7 by itself, and the third takes its state, 2, from the caller.
    QVERIFY(MedulaSatirOdemesiYaz(dm, TMedulaSatirAdimi::FaturaTutariOkundu, 9311, 12.5, {QVariant(), QStringLiteral("S7"), QString()}));
    QCOMPARE(dm.AppConnection.Scalar(satir).toString(), QStringLiteral("5:S7:12.5"));
    QVERIFY(MedulaSatirOdemesiYaz(dm, TMedulaSatirAdimi::Faturalandi, 9311, 20, {QVariant(), QStringLiteral("S8"), QString()}));
    QCOMPARE(dm.AppConnection.Scalar(satir).toString(), QStringLiteral("7:S8:20"));
    QVERIFY(MedulaSatirOdemesiYaz(dm, TMedulaSatirAdimi::Medula2Odendi, 9311, 30, {2, QStringLiteral("S9"), QString()}));
    QCOMPARE(dm.AppConnection.Scalar(satir).toString(), QStringLiteral("2:S9:30"));
    // No line has the key 9399. The function answers false instead of raising, so a caller has to
    // look at the result to learn that nothing was written.
    QVERIFY(!MedulaSatirOdemesiYaz(dm, TMedulaSatirAdimi::Faturalandi, 9399, 1, {}));
    QVERIFY(!refusal([&] { MedulaSatirOdemesiYaz(dm, TMedulaSatirAdimi::Kaydedildi, 9311, 1, {}); }).isEmpty());
    // Each of the two groups refuses the other's steps: a step without an amount cannot be written
    // as a payment, and a step with one cannot be written without it. The call after this one
    // fails for another reason, the missing state.
    QVERIFY(!refusal([&] { MedulaSatirYaz(dm, TMedulaSatirAdimi::Faturalandi, TMedulaSatirTablosu::Hizmet, QStringLiteral("REF = 9311"), {}); })
                 .isEmpty());
    QVERIFY(!refusal([&] { MedulaSatirYaz(dm, TMedulaSatirAdimi::ElleDegistirildi, TMedulaSatirTablosu::Hizmet, QStringLiteral("REF = 9311"), {}); })
                 .isEmpty());
    QCOMPARE(dm.AppConnection.Scalar(satir).toString(), QStringLiteral("2:S9:30"));
  }

  // The admission's other MEDULA columns: each step writes its own list.
  void medulaKabulAdimlari()
  {
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, MEDULA_TAKIP_NO) VALUES (9401, 'T94'), (9402, 'T95')"));
    const QString kabul = QStringLiteral("SELECT string_agg(REF || ':' || coalesce(MEDULA_ODEME_DURUM::text, '-') || ':' || coalesce(MEDULA_FATURA_NO, '-')"
                                         " || ':' || coalesce(MEDULA_FATURA_TESLIM_NO, '-') || ':' || coalesce(MEDULA_ODEME_TUTAR::text, '-'), ';' ORDER BY REF)"
                                         " FROM TBL_HSTKABUL WHERE REF > 9400");
    // The follow-up numbers are passed as one PostgreSQL array literal and cast in the condition,
    // so a single bound value selects both admissions. The values have to stand in the order of
    // the columns the step writes.
    QCOMPARE(MedulaKabulYaz(dm, TMedulaKabulAdimi::Medula2IcmalFaturalandi, QStringLiteral("MEDULA_TAKIP_NO = ANY (?::text[])"), {QStringLiteral("{T94,T95}")},
                            {QDateTime(QDate(2008, 5, 1), QTime(0, 0)), QStringLiteral("F1"), QStringLiteral("D1")}),
             2);
    QCOMPARE(dm.AppConnection.Scalar(kabul).toString(), QStringLiteral("9401:3:F1:D1:-;9402:3:F1:D1:-"));
    QCOMPARE(MedulaKabulYaz(dm, TMedulaKabulAdimi::Medula3TutarOkundu, QStringLiteral("MEDULA_TAKIP_NO = ?"), {QStringLiteral("T95")}, {7.25}), 1);
    // The cancellation finds its admissions by the delivery number that the first step wrote and
    // then clears it. It sets the payment state back to 1 and removes both numbers, but the amount
    // 7.25 read in between belongs to another step's list and stays.
    QCOMPARE(MedulaKabulYaz(dm, TMedulaKabulAdimi::Medula2FaturaIptalEdildi, QStringLiteral("MEDULA_FATURA_TESLIM_NO = ?"), {QStringLiteral("D1")}), 2);
    QCOMPARE(dm.AppConnection.Scalar(kabul).toString(), QStringLiteral("9401:1:-:-:-;9402:1:-:-:7.25"));
    QCOMPARE(MedulaKabulAlanlari(TMedulaKabulAdimi::Medula2OdemeKontrolu).size(), 4);
    // The step expects an amount and gets no value. A call whose number of values does not match
    // the step's columns is refused rather than writing nulls.
    QVERIFY(!refusal([&] { MedulaKabulYaz(dm, TMedulaKabulAdimi::Medula3TutarOkundu, QStringLiteral("REF = 9401"), {}); }).isEmpty());
  }

  // Here the permission to start and the resulting state are separate columns, because a step may
  // begin from a state and still be refused for the value chosen. "Sağlık Net correction to no
  // state" may start from 0, but the chosen 4 is not accepted.
  void gonderimDurumuAdimlari_data()
  {
    QTest::addColumn<int>("adim");
    QTest::addColumn<QVariant>("once");
    QTest::addColumn<QVariant>("secilen");
    QTest::addColumn<bool>("izinli");     // may start from the state
    QTest::addColumn<QVariant>("sonra");  // invalid: refused
    using A = TGonderimAdimi;
    // bos is a null that was really given, such as a field the user emptied, while yok means that
    // no value was chosen at all. red and yok are the same invalid variant under two names, one
    // for results and one for choices.
    const QVariant bos(QMetaType(QMetaType::Int)), red, yok;
    const struct {
      const char* Ad;
      A Adim;
      QVariant Once, Secilen;
      bool Izinli;
      QVariant Sonra;
    } kAdimlar[] = {
        {"e-Nabız accepted a new one", A::SysKabulEdildi, 0, yok, true, 2},
        {"e-Nabız answer over not-to-send", A::SysKabulEdildi, 9, yok, true, 2},
        {"MSVS sent from never set", A::MsvsGonderildi, bos, yok, true, 2},
        {"no MSVS answer on not-to-send", A::MsvsGonderildi, 9, yok, false, red},
        {"MSVS deleted a sent one", A::MsvsSilindi, 2, yok, true, 0},
        {"MSVS delete of one never sent", A::MsvsSilindi, 0, yok, false, red},
        {"session fixed from not-to-send", A::MsvsSeansDuzeltildi, 9, yok, true, 0},
        {"session fix of a sent one", A::MsvsSeansDuzeltildi, 2, yok, false, red},
        {"Sağlık Net corrected as typed", A::SnetDuzeltildi, 2, 9, true, 9},
        {"Sağlık Net correction emptied", A::SnetDuzeltildi, 2, bos, true, bos},
        {"Sağlık Net correction to no state", A::SnetDuzeltildi, 0, 4, true, red},
        {"new line Sağlık Net sends", A::SnetYeniSatir, bos, 0, true, 0},
        {"new line Sağlık Net skips", A::SnetYeniSatir, bos, 9, true, 9},
        {"new line to no Sağlık Net state", A::SnetYeniSatir, bos, 5, true, red},
        {"details answer over sent ones", A::GirisimselGonderildi, 2, yok, true, 2},
        {"details deleted", A::GirisimselSilindi, 2, yok, true, 0},
        {"line marked not to send", A::HizmetMedulaIsaretlendi, 5, 10, true, 10},
        {"line marked with no state", A::HizmetMedulaIsaretlendi, 0, 2, true, red},
        {"new session line planned", A::HizmetPlanlandi, bos, yok, true, 0},
        {"new line to send", A::HizmetGonderilecek, bos, yok, true, 1},
        {"document kept at MEDULA", A::BelgeGonderildi, 0, yok, true, 1},
        {"document deleted at MEDULA", A::BelgeSilindi, 1, yok, true, 0},
        {"report row sent", A::BelgeSatiriGonderildi, 1, yok, true, 5},
        {"new report row waiting", A::BelgeSatiriEklendi, bos, 1, true, 1},
        {"new report row with none", A::BelgeSatiriEklendi, bos, yok, true, bos},
    };
    for (const auto& a : kAdimlar)
      QTest::newRow(a.Ad) << int(a.Adim) << a.Once << a.Secilen << a.Izinli << a.Sonra;
  }
  // Checks the deciding functions first, which need no stored row, and then writes the same step
  // to an admission, so that the decision and the stored result cannot drift apart.
  void gonderimDurumuAdimlari()
  {
    QFETCH(int, adim);
    QFETCH(QVariant, once);
    QFETCH(QVariant, secilen);
    QFETCH(bool, izinli);
    QFETCH(QVariant, sonra);
    const auto a = TGonderimAdimi(adim);
    QCOMPARE(GonderimDurumuIzinli(a, once), izinli);
    if (sonra.isValid())
      QCOMPARE(GonderimDurumuSonraki(a, once, secilen, 9201), sonra);
    else
      QVERIFY_THROWS_EXCEPTION(EKorError, GonderimDurumuSonraki(a, once, secilen, 9201));
    // The send states an admission carries as well, written on one with the answer beside.
    const QString sutun = GonderimDurumuSutunu(a);
    // The steps on MEDULA_DURUM end here with the decision alone; the rest of the case writes to
    // an admission, using the column the step names.
    if (sutun == QLatin1String("MEDULA_DURUM"))
      return;
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, %1) VALUES (9201, ?)").arg(sutun), {once});
    const QString durum = QStringLiteral("SELECT coalesce(%1::text, '-') || ':' || coalesce(MSVS_SONUC_MESAJ, '-') FROM TBL_HSTKABUL "
                                         "WHERE REF = 9201")
                              .arg(sutun);
    const QString yazilan = refusal([&] {
      QCOMPARE(GonderimDurumuYaz(dm, a, dm.HstKabul, QStringLiteral("REF = ?"), {9201}, {QStringLiteral("MSVS_SONUC_MESAJ")},
                                 {QStringLiteral("YAZILDI")}, secilen),
               1);
    });
    const auto metin = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
    if (sonra.isValid()) {
      QCOMPARE(yazilan, QString());
      QCOMPARE(dm.AppConnection.Scalar(durum).toString(), metin(sonra) + QStringLiteral(":YAZILDI"));
    } else {
      QVERIFY2(!yazilan.isEmpty(), qPrintable(yazilan));
      // The message that names the present state belongs to a step that may not start from it.
      // When just the chosen value is wrong, some refusal is required but its wording is left
      // open.
      if (!izinli)
        QVERIFY2(yazilan.startsWith(QStringLiteral("9201 nolu kaydın gönderim durumu \"")), qPrintable(yazilan));
      // After a refusal neither the state nor the answer text may have been written, so the
      // message still shows as "-".
      QCOMPARE(dm.AppConnection.Scalar(durum).toString(), metin(once) + QStringLiteral(":-"));
    }
  }

  // An answer is written beside a state, never over it.
  void gonderimCevabiDurumYazmaz()
  {
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, MSVS_DURUM) VALUES (9201, 0)"));
    QCOMPARE(GonderimCevabiYaz(dm, dm.HstKabul, QStringLiteral("REF = ?"), {9201}, {QStringLiteral("MSVS_SONUC_MESAJ")},
                               {QStringLiteral("HATA")}),
             1);
    QVERIFY(!refusal([&] {
               GonderimCevabiYaz(dm, dm.HstKabul, QStringLiteral("REF = ?"), {9201},
                                 {QStringLiteral("MSVS_SONUC_MESAJ"), QStringLiteral("msvs_durum")}, {QString(), 2});
             }).isEmpty());
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT MSVS_DURUM || ':' || MSVS_SONUC_MESAJ FROM TBL_HSTKABUL WHERE REF = 9201"))
                 .toString(),
             QStringLiteral("0:HATA"));
  }

  // Guards against a template whose table name does not exist in the schema, which would otherwise
  // show up only when some screen first opens it.
  void everyTemplateNamesAStoredTable()
  {
    for (TKorTable* t : dm.Templates()) {
      const QString name = t->TableName();
      const bool stored = dm.AppConnection.TableInfo(name).Exists();
      QVERIFY2(stored, qPrintable(name));
    }
  }
};

// Builds a main function with a core application and no GUI, so the tests run without a display.
// The moc file has to be included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestDMRules)
#include "test_dm_rules.moc"
