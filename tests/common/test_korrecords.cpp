/*
 * Runs the record functions of TKorDM and the SQL text helpers on PostgreSQL tables that
 * initTestCase creates once. init empties the two main tables before each test and cleanup closes
 * transactions left open, so each test starts from rows it adds itself. makeTemplate supplies a
 * TKorTable whose event handlers act as business rules; the tests hand it to the functions and
 * check whether these rules ran, what was stored and what was undone. The functions whose names
 * end in 2 are expected to bypass the rules. A few tests use datasets in memory and store nothing
 * from them.
 */
#include "KorDataM.h"
#include "KorError.h"
#include "KorText.h"
#include "TestDatabase.h"

#include <QTest>

// The generic record operations against the real server, on tables of the test's own.
class TestKorRecords : public QObject {
  Q_OBJECT
  TKorDM dm;

  int count(const QString& cond = {}) { return dm.RecordCountBySql(QStringLiteral("TBL_DENEME"), cond); }

  // Adds REF 1 to rows with codes K1, K2 and so on, by plain SQL and thus without any rule. TUTAR
  // stays null and AKTIF gets its default 0; getFieldValue relies on the null.
  void seed(int rows)
  {
    for (int i = 1; i <= rows; ++i)
      dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_DENEME (REF, KOD, ADI) VALUES (?, ?, ?)"),
                                 {i, QStringLiteral("K%1").arg(i), QStringLiteral("Ad %1").arg(i)});
  }

  // A template table with a rule that refuses the code "RED" and one that counts posts.
  std::unique_ptr<TKorTable> makeTemplate(int* posts = nullptr)
  {
    auto t = std::make_unique<TKorTable>(&dm.AppConnection, QStringLiteral("TBL_DENEME"));
    // The column's default is 0, so a stored 1 shows that this handler ran. The handlers work on
    // the dataset passed to them and not on t, which is what lets them serve another query.
    t->AfterInsert = [](TKorDataSet& ds) { ds.FieldByName(QStringLiteral("AKTIF")).SetValue(1); };
    // A refused row throws before the counter is reached, so posts counts accepted rows. The
    // pointer is kept in the handler, so the caller's integer must live as long as the table is
    // used.
    t->BeforePost = [posts](TKorDataSet& ds) {
      if (ds.FieldByName(QStringLiteral("KOD")).AsString() == QLatin1String("RED"))
        throw EKorError(QStringLiteral("Bu kod kullanılamaz!"));
      if (posts)
        ++*posts;
    };
    return t;
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    dm.Connect(TTestDatabase::ConnectString());
    // REF is the key that the insert functions look for. RESIM holds bytes, for the tests that
    // copy or list a blob.
    dm.RunSQL(QStringLiteral("CREATE TABLE TBL_DENEME (REF integer PRIMARY KEY, KOD varchar(20), ADI varchar(50), "
                             "TUTAR double precision, RESIM bytea, AKTIF smallint DEFAULT 0)"));
    dm.RunSQL(QStringLiteral("CREATE TABLE TBL_KEYSIZ (KOD varchar(20), ADI varchar(50))"));
    dm.RunSQL(QStringLiteral("CREATE TABLE TBL_SERI (REF integer PRIMARY KEY, NO varchar(20), SUBE integer)"));
    // Has no primary key on purpose: kayitDegisiklikList needs two rows with the same REF.
    dm.RunSQL(QStringLiteral("CREATE TABLE TBL_CIFT (REF integer, ADI varchar(20))"));
  }
  // A transaction level left over would make later counts misleading, so it is checked first.
  // TBL_SERI and TBL_CIFT are not emptied here; otomatikNo clears the first one itself.
  void init()
  {
    QCOMPARE(dm.TransactionCount, quint8(0));
    dm.RunSQL(QStringLiteral("DELETE FROM TBL_DENEME"));
    dm.RunSQL(QStringLiteral("DELETE FROM TBL_KEYSIZ"));
  }
  void cleanup()
  {
    // Levels can be nested and a failed check leaves a test at any depth, so one rollback per
    // level is needed.
    while (dm.TransactionCount > 0)
      dm.RollbackTransaction();
  }

  // The five are AfterInsert, BeforePost, AfterPost, BeforeDelete and AfterDelete. The others are
  // set on the template just to fail the test if they were copied and fired.
  void queryEsitleTakesExactlyTheFiveEvents()
  {
    auto t = makeTemplate();
    int fired = 0;
    t->BeforeDelete = [&](TKorDataSet&) { ++fired; };
    t->AfterPost = [&](TKorDataSet&) { ++fired; };
    t->OnNewRecord = [&](TKorDataSet&) { QFAIL("OnNewRecord must not be carried over"); };
    t->BeforeInsert = [&](TKorDataSet&) { QFAIL("BeforeInsert must not be carried over"); };
    t->AfterScroll = [&](TKorDataSet&) { QFAIL("AfterScroll must not be carried over"); };

    TKorQuery q;
    // Set beforehand to show that copying replaces a handler even when the template's own is
    // empty.
    q.AfterDelete = [](TKorDataSet&) {};  // the template has none: copied as empty
    QString table;
    dm.QueryEsitle(*t, q, table);
    QCOMPARE(table, QStringLiteral("TBL_DENEME"));
    QCOMPARE(q.Connection, &dm.AppConnection);
    QCOMPARE(q.SQL, QStringLiteral("select * from TBL_DENEME"));
    QVERIFY(!q.Active());
    QVERIFY(q.AfterInsert && q.BeforePost && q.BeforeDelete && q.AfterPost);
    QVERIFY(!q.AfterDelete);
    QVERIFY(!q.OnNewRecord && !q.BeforeInsert && !q.AfterScroll);

    // The borrowed rules work on the query they are given, not on the template.
    q.Open();
    // Append fires the borrowed AfterInsert, so AKTIF is already 1 before any field is set by
    // hand.
    q.Append();
    QCOMPARE(q.FieldByName(QStringLiteral("AKTIF")).AsInteger(), 1);
    q.FieldByName(QStringLiteral("REF")).SetValue(7);
    q.FieldByName(QStringLiteral("KOD")).SetValue(QStringLiteral("RED"));
    // A refused Post leaves the query in its insert state. That is why the code can be corrected
    // and Post called again without a second Append.
    QVERIFY_THROWS_EXCEPTION(EKorError, q.Post());
    q.FieldByName(QStringLiteral("KOD")).SetValue(QStringLiteral("OK"));
    q.Post();
    // Comes from AfterPost of the successful Post alone; the refused one did not get that far and
    // nothing was deleted.
    QCOMPARE(fired, 1);
    QCOMPARE(count(QStringLiteral("REF = 7")), 1);
  }

  // An SQL text already set on the target is kept; "select * from" and the table name are filled
  // in just when it is empty, as the previous test shows. Handlers are copied in both cases.
  void queryEsitleKeepsTheScreensSql()
  {
    auto t = makeTemplate();
    TKorQuery q;
    q.SQL = QStringLiteral("select REF, ADI from TBL_DENEME where REF > 10");
    dm.QueryEsitle(*t, q);
    QCOMPARE(q.SQL, QStringLiteral("select REF, ADI from TBL_DENEME where REF > 10"));
    QVERIFY(q.BeforePost);

    // From a query: its component name and its SQL.
    TKorQuery source(&dm.AppConnection);
    source.Name = QStringLiteral("QueryListe");
    source.SQL = QStringLiteral("select * from TBL_KEYSIZ");
    TKorQuery target;
    QString table;
    dm.QueryEsitle(source, target, table);
    // A query has no table name to report, so its component name takes that place.
    QCOMPARE(table, QStringLiteral("QueryListe"));
    QCOMPARE(target.SQL, source.SQL);
    QCOMPARE(target.Connection, &dm.AppConnection);
  }

  // The second argument becomes the condition and the third the order. Of the rows 1 to 4, REF >=
  // 2 leaves three, and the descending order puts 4 first.
  void createQuery()
  {
    seed(4);
    auto t = makeTemplate();
    std::unique_ptr<TKorQuery> q = dm.CreateQuery(*t, QStringLiteral("REF >= 2"), QStringLiteral("REF desc"));
    QVERIFY(q->Active());
    QCOMPARE(q->RecordCount(), 3);
    QCOMPARE(q->FieldByName(QStringLiteral("REF")).AsInteger(), 4);
    QVERIFY(q->BeforePost);
    // The query is opened inside CreateQuery, so a bad condition is reported there as a database
    // error and not at a later use.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.CreateQuery(*t, QStringLiteral("NO_SUCH_COLUMN = 1"), QString()));
  }

  void kayitEkle_data()
  {
    QTest::addColumn<bool>("giveKey");
    QTest::newRow("key given is kept") << true;
    QTest::newRow("key taken as largest plus one") << false;
  }
  void kayitEkle()
  {
    QFETCH(bool, giveKey);
    seed(3);
    int posts = 0;
    auto t = makeTemplate(&posts);
    // An empty column name makes KayitEkle pass over the value at the same position, so "skipped"
    // is not stored and ADI still gets the third value.
    QStringList cols{QStringLiteral("KOD"), QString(), QStringLiteral("ADI")};
    QVariantList vals{QStringLiteral("YENI"), QStringLiteral("skipped"), QStringLiteral("Yeni Kayıt")};
    if (giveKey) {
      cols << QStringLiteral("REF");
      vals << 50;
    }
    const int key = dm.KayitEkle(*t, cols, vals);
    // Three rows are seeded, so without a given key the new one is the largest plus one, 3 + 1 =
    // 4.
    QCOMPARE(key, giveKey ? 50 : 4);
    QCOMPARE(posts, 1);
    // KayitEkle opens its own transaction level and must have closed it again.
    QCOMPARE(dm.TransactionCount, quint8(0));
    QCOMPARE(dm.GetFieldValue(QStringLiteral("select ADI from TBL_DENEME where REF = %1").arg(key)).toString(),
             QStringLiteral("Yeni Kayıt"));
    // The borrowed after-insert default was stored too.
    QCOMPARE(dm.GetFieldValue(QStringLiteral("select AKTIF from TBL_DENEME where REF = %1").arg(key)).toInt(), 1);
  }

  // The key is read from the row after the rules ran. The caller gives 5, BeforePost replaces it
  // with 900, and 900 is both returned and stored.
  void kayitEkleReturnsTheKeyARuleGave()
  {
    auto t = makeTemplate();
    t->BeforePost = [](TKorDataSet& ds) {
      if (ds.State() == TDataSetState::dsInsert)
        ds.FieldByName(QStringLiteral("REF")).SetValue(900);
    };
    QCOMPARE(dm.KayitEkle(*t, {QStringLiteral("REF"), QStringLiteral("KOD")}, {5, QStringLiteral("A")}), 900);
    QCOMPARE(count(QStringLiteral("REF = 900")), 1);
  }

  // Without a REF column there is no key to return. The result is -1, which is not a failure here:
  // the row is stored.
  void kayitEkleWithoutKeyColumn()
  {
    TKorTable t(&dm.AppConnection, QStringLiteral("TBL_KEYSIZ"));
    QCOMPARE(dm.KayitEkle(t, {QStringLiteral("KOD")}, {QStringLiteral("X")}), -1);
    QCOMPARE(dm.RecordCountBySql(t, QString()), 1);
  }

  // Two columns but one value: the call is refused as a whole and does not store the half it could
  // fill.
  void kayitEkleValueListShorter()
  {
    auto t = makeTemplate();
    QVERIFY_THROWS_EXCEPTION(EKorError, dm.KayitEkle(*t, {QStringLiteral("KOD"), QStringLiteral("ADI")}, {QStringLiteral("A")}));
    QCOMPARE(count(), 0);
  }

  // Follows one outer transaction through three kinds of refusal: by a rule before writing, by a
  // rule after writing, and by the server. Each must undo its own row and leave the outer level
  // open with the earlier row A intact.
  void refusedRowLeavesNothingAtItsLevel()
  {
    auto t = makeTemplate();
    // A rule that refuses after the row reached the server.
    t->AfterPost = [](TKorDataSet& ds) {
      if (ds.FieldByName(QStringLiteral("KOD")).AsString() == QLatin1String("GEC"))
        throw EKorError(QStringLiteral("Sonradan reddedildi."));
    };
    dm.StartTransaction();
    // The table is empty, so the first key taken is 1. The server refusal further down uses this
    // key again.
    QCOMPARE(dm.KayitEkle(*t, {QStringLiteral("KOD")}, {QStringLiteral("A")}), 1);
    try {
      dm.KayitEkle(*t, {QStringLiteral("KOD")}, {QStringLiteral("RED")});
      QFAIL("the rule should refuse");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("Bu kod kullanılamaz!"));
    }
    // Back at the outer level: the inner one was closed by the refusal and the outer one was not
    // touched.
    QCOMPARE(dm.TransactionCount, quint8(1));
    QVERIFY_THROWS_EXCEPTION(EKorError, dm.KayitEkle(*t, {QStringLiteral("KOD")}, {QStringLiteral("GEC")}));
    QCOMPARE(count(QStringLiteral("KOD = 'GEC'")), 0);  // written, then undone at its own level
    // A server refusal (an existing key) is undone the same way and the outer work goes on.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.KayitEkle(*t, {QStringLiteral("REF"), QStringLiteral("KOD")}, {1, QStringLiteral("B")}));
    // PostgreSQL rejects further commands in a transaction after an error until it is rolled back
    // to a savepoint. That this insert works shows that the inner level was really undone, and key
    // 2 shows that no refused row remained.
    QCOMPARE(dm.KayitEkle(*t, {QStringLiteral("KOD")}, {QStringLiteral("C")}), 2);
    dm.CommitTransaction();
    QCOMPARE(dm.TransactionCount, quint8(0));
    QCOMPARE(count(), 2);
    QCOMPARE(count(QStringLiteral("KOD in ('A', 'C')")), 2);
  }

  // The code RED would be refused by BeforePost. That it is stored, with posts still 0, shows that
  // the rules are bypassed.
  void kayitEkle2()
  {
    seed(2);
    int posts = 0;
    auto t = makeTemplate(&posts);
    const int key = dm.KayitEkle2(*t, {QStringLiteral("REF"), QStringLiteral("KOD"), QStringLiteral("ADI")},
                                  {10, QStringLiteral("RED"), QStringLiteral("kuralsız")});
    QCOMPARE(key, 10);
    QCOMPARE(posts, 0);  // no rule runs
    QCOMPARE(count(QStringLiteral("KOD = 'RED'")), 1);
  }

  void kayitGuncelle()
  {
    seed(3);
    int posts = 0;
    auto t = makeTemplate(&posts);
    // No matching row is not an error: the result is 0 and no rule runs.
    QCOMPARE(dm.KayitGuncelle(*t, QStringLiteral("REF = 99"), {QStringLiteral("ADI")}, {QStringLiteral("X")}), 0);
    QCOMPARE(posts, 0);
    // An empty condition means the whole table. The result is the number of rows changed, and
    // BeforePost ran once for each.
    QCOMPARE(dm.KayitGuncelle(*t, QString(), {QStringLiteral("ADI"), QStringLiteral("TUTAR")}, {QStringLiteral("Hepsi"), 2.5}), 3);
    QCOMPARE(posts, 3);
    // 2.5 is exact in binary, so comparing a double precision column for equality is reliable.
    QCOMPARE(count(QStringLiteral("ADI = 'Hepsi' and TUTAR = 2.5")), 3);
  }

  // The rule goes by REF and not by position, so the test holds in whatever order the rows are
  // read. Rows changed before the refusal must get their old names back.
  void kayitGuncelleRefusedOnTheThirdRowUndoesAll()
  {
    seed(3);
    auto t = makeTemplate();
    t->BeforePost = [](TKorDataSet& ds) {
      if (ds.FieldByName(QStringLiteral("REF")).AsInteger() == 3)
        throw EKorError(QStringLiteral("Üçüncü kayıt değiştirilemez!"));
    };
    dm.StartTransaction();
    // Deletes no row; it just puts a statement into the outer transaction ahead of the refused
    // update.
    dm.KayitSil2(*t, QStringLiteral("REF = 99"));  // outer work before
    QVERIFY_THROWS_EXCEPTION(EKorError,
                             dm.KayitGuncelle(*t, QString(), {QStringLiteral("ADI")}, {QStringLiteral("Yeni")}));
    QCOMPARE(dm.TransactionCount, quint8(1));
    QCOMPARE(count(QStringLiteral("ADI = 'Yeni'")), 0);
    dm.CommitTransaction();
    // Counted again after the commit, to show that no half-done change was waiting in the outer
    // transaction.
    QCOMPARE(count(QStringLiteral("ADI = 'Yeni'")), 0);
  }

  // The update goes past the rules, which the throwing BeforePost proves. In the last call the
  // text with quotes equals no ADI, so REF = 3 is the one match and the result is 1. Were the
  // quotes read as SQL, more rows would match.
  void kayitGuncelle2()
  {
    seed(3);
    auto t = makeTemplate();
    t->BeforePost = [](TKorDataSet&) { throw EKorError(QStringLiteral("çalışmamalı")); };
    QCOMPARE(dm.KayitGuncelle2(*t, QStringLiteral("REF <= 2"), {QStringLiteral("ADI"), QStringLiteral("TUTAR")},
                               {QStringLiteral("İki"), 1.25}),
             2);
    QCOMPARE(count(QStringLiteral("ADI = 'İki' and TUTAR = 1.25")), 2);
    // An empty QVariant is stored as null, and the empty condition again reaches all three rows.
    QCOMPARE(dm.KayitGuncelle2(*t, QString(), {QStringLiteral("KOD")}, {QVariant()}), 3);
    QCOMPARE(count(QStringLiteral("KOD is null")), 3);
    // Values of the condition are bound after the new ones, a quote in them is only a quote.
    QCOMPARE(dm.KayitGuncelle2(*t, QStringLiteral("ADI = ? or REF = ?"), {QStringLiteral("İki' or '1'='1"), 3},
                               {QStringLiteral("KOD")}, {QStringLiteral("K")}),
             1);
    QCOMPARE(count(QStringLiteral("KOD = 'K'")), 1);
  }

  // Rows are deleted one by one with the rules, so AfterDelete runs for each: REF 2 and 3 go and
  // row 1 stays.
  void kayitSil()
  {
    seed(3);
    auto t = makeTemplate();
    int after = 0;
    t->AfterDelete = [&](TKorDataSet&) { ++after; };
    QCOMPARE(dm.KayitSil(*t, QStringLiteral("REF >= 2")), 2);
    QCOMPARE(after, 2);
    QCOMPARE(count(), 1);
    QCOMPARE(dm.KayitSil(*t, QStringLiteral("REF = 99")), 0);
  }

  // Two rows are already deleted when the third is refused. All four must be there afterwards, and
  // the level that KayitSil opened for itself must be closed, as there is no outer transaction
  // here.
  void kayitSilRefusedOnTheThirdRowUndoesAll()
  {
    seed(4);
    auto t = makeTemplate();
    int seen = 0;
    t->BeforeDelete = [&](TKorDataSet&) {
      if (++seen == 3)
        throw EKorError(QStringLiteral("Bu kayıt silinemez!"));
    };
    try {
      dm.KayitSil(*t, QString());
      QFAIL("the rule should refuse");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("Bu kayıt silinemez!"));
    }
    QCOMPARE(count(), 4);
    QCOMPARE(dm.TransactionCount, quint8(0));
  }

  // The throwing BeforeDelete shows that no rule runs. The first call removes one row, and the
  // empty condition then removes the two that are left.
  void kayitSil2()
  {
    seed(3);
    auto t = makeTemplate();
    t->BeforeDelete = [](TKorDataSet&) { throw EKorError(QStringLiteral("çalışmamalı")); };
    QCOMPARE(dm.KayitSil2(*t, QStringLiteral("REF = 1")), 1);
    QCOMPARE(dm.KayitSil2(*t, QString()), 2);
    QCOMPARE(count(), 0);
  }

  void kayitKopyalaCarriesBlobBytes()
  {
    // Since 7 and 256 have no common factor, i * 7 passes through all 256 byte values, zero, quote
    // and backslash included, so any byte damaged on the way would show.
    QByteArray picture(3000, '\0');
    for (int i = 0; i < picture.size(); ++i)
      picture[i] = char(i * 7);
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_DENEME (REF, KOD, ADI, TUTAR, RESIM) VALUES (1, 'K', 'Kaynak', 9.5, ?)"),
                               {picture});
    auto t = makeTemplate();
    auto source = dm.CreateQuery(*t, QStringLiteral("REF = 1"), QString());
    // No row has REF -1, so this gives an open, empty query with the table's fields, ready for
    // Append.
    auto target = dm.CreateQuery(*t, QStringLiteral("REF = -1"), QString());
    target->Append();
    // The excluded name is in lower case while the column is ADI, so the exclusion must ignore
    // case. REF is copied too, which is why it is set to 2 before Post; otherwise the key 1 would
    // be used twice.
    TKorDM::KayitKopyala(*source, *target, {QStringLiteral("adi")});
    target->FieldByName(QStringLiteral("REF")).SetValue(2);
    target->Post();
    QCOMPARE(dm.GetFieldValue(QStringLiteral("select RESIM from TBL_DENEME where REF = 2")).toByteArray(), picture);
    QCOMPARE(dm.GetFieldValue(QStringLiteral("select TUTAR from TBL_DENEME where REF = 2")).toDouble(), 9.5);
    QVERIFY(dm.GetFieldValue(QStringLiteral("select ADI from TBL_DENEME where REF = 2")).isNull());  // excluded
  }

  // Both datasets live in memory, without a connection. A value that does not fit leaves its field
  // null and the copying goes on, so C is still copied after A and B were passed over. D has no
  // partner in the source.
  void kayitKopyalaSkipsFieldsThatCannotTakeTheValue()
  {
    TKorDataSet source, target;
    source.AddFieldDef(QStringLiteral("A"), TFieldType::ftString, 20);
    source.AddFieldDef(QStringLiteral("B"), TFieldType::ftString, 20);
    source.AddFieldDef(QStringLiteral("C"), TFieldType::ftInteger);
    target.AddFieldDef(QStringLiteral("a"), TFieldType::ftInteger);    // "metin" is not a number
    // The source value has 10 characters. It must be left out and not cut to the 3 that would fit.
    target.AddFieldDef(QStringLiteral("B"), TFieldType::ftString, 3);  // too long
    target.AddFieldDef(QStringLiteral("C"), TFieldType::ftInteger);
    target.AddFieldDef(QStringLiteral("D"), TFieldType::ftInteger);
    source.Open();
    target.Open();
    source.Append();
    source.FieldByName(QStringLiteral("A")).SetValue(QStringLiteral("metin"));
    source.FieldByName(QStringLiteral("B")).SetValue(QStringLiteral("uzun metin"));
    source.FieldByName(QStringLiteral("C")).SetValue(42);
    source.Post();
    target.Append();
    TKorDM::KayitKopyala(source, target);
    QVERIFY(target.FieldByName(QStringLiteral("A")).IsNull());
    QVERIFY(target.FieldByName(QStringLiteral("B")).IsNull());
    QCOMPARE(target.FieldByName(QStringLiteral("C")).AsInteger(), 42);
  }

  // DuplicateRecord leaves the dataset in insert state on a copy of the current row; the caller
  // has to Post it. The key is copied as well, so REF is -1 in both rows and no new one is made
  // up.
  void duplicateRecord()
  {
    TKorDataSet ds;
    ds.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("ADI"), TFieldType::ftString, 20);
    ds.AddFieldDef(QStringLiteral("RESIM"), TFieldType::ftBlob);
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("REF")).SetValue(-1);
    ds.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("Çoğalt"));
    // The length is given because the first byte is zero, and without it the array would be empty.
    ds.FieldByName(QStringLiteral("RESIM")).SetValue(QByteArray("\x00\xff", 2));
    ds.Post();
    TKorDM::DuplicateRecord(ds);
    QCOMPARE(ds.State(), TDataSetState::dsInsert);
    ds.Post();
    QCOMPARE(ds.RecordCount(), 2);
    QCOMPARE(ds.RecNo(), 1);
    QCOMPARE(ds.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Çoğalt"));
    QCOMPARE(ds.FieldByName(QStringLiteral("RESIM")).AsBytes(), QByteArray("\x00\xff", 2));
    QCOMPARE(ds.FieldByName(QStringLiteral("REF")).AsInteger(), -1);
  }

  void recordCount()
  {
    seed(5);
    auto t = makeTemplate();
    QCOMPARE(dm.RecordCountBySql(QStringLiteral("TBL_DENEME"), QString()), 5);
    QCOMPARE(dm.RecordCountBySql(*t, QStringLiteral("REF > 3")), 2);
  }

  // Both a missing row and a null column come back as an empty QVariant, so a caller cannot tell
  // them apart. More than one column or row is refused, with a message that ends in the query
  // itself.
  void getFieldValue_data()
  {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error");
    const QString one = QStringLiteral("GetFieldValue fonksiyonuna gönderilen sorgu sadece tek veri sahası döndermelidir!\rSorgu: ");
    const QString many = QStringLiteral("GetFieldValue fonksiyonuna gönderilen sorgu birden fazla kayıt dönderemez!\rSorgu: ");
    QTest::newRow("no row is null") << "select ADI from TBL_DENEME where REF = 99" << QVariant() << "";
    QTest::newRow("null value is null") << "select TUTAR from TBL_DENEME where REF = 1" << QVariant() << "";
    QTest::newRow("one value") << "select ADI from TBL_DENEME where REF = 2" << QVariant(QStringLiteral("Ad 2")) << "";
    QTest::newRow("two columns") << "select REF, ADI from TBL_DENEME where REF = 1" << QVariant()
                                 << one + "select REF, ADI from TBL_DENEME where REF = 1";
    QTest::newRow("two rows") << "select ADI from TBL_DENEME where REF <= 2" << QVariant()
                              << many + "select ADI from TBL_DENEME where REF <= 2";
  }
  void getFieldValue()
  {
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(QString, error);
    // Run with no transaction open, so the rows are committed and the other connection, asked at
    // the end, can see them too.
    seed(2);
    try {
      const QVariant v = dm.GetFieldValue(sql);
      // Fails a row whose query should have been refused. In the opposite case, a refusal where
      // none is expected, the message is compared with the empty text and fails there.
      QVERIFY2(error.isEmpty(), "an error was expected");
      QCOMPARE(v.isNull(), value.isNull());
      QCOMPARE(v.isValid(), value.isValid());
      if (!value.isNull())
        QCOMPARE(v.toString(), value.toString());
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), error);
    }
    // The other connection answers the same way.
    QCOMPARE(TKorDM::GetFieldValue(dm.LogConnection, QStringLiteral("select count(*) from TBL_DENEME")).toInt(), 2);
  }

  void otomatikNo_data()
  {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("next");
    // The largest FT number is FT000124, which gives FT000125 with its leading zeros kept. XFT999
    // must not count, as it merely contains the prefix.
    QTest::newRow("next of the prefix") << "FT"
                                        << ""
                                        << "FT000125";
    // With the extra condition FT000010 is the one candidate, so the next is FT000011.
    QTest::newRow("extra condition") << "FT"
                                     << "SUBE = 2"
                                     << "FT000011";
    // With nothing to continue from, the result is a bare 1 without the prefix.
    QTest::newRow("no match gives 1") << "ZZ"
                                      << ""
                                      << "1";
    // An underscore stands for any character in LIKE. If it were passed on unescaped, F_ would
    // match the FT numbers and continue their series.
    QTest::newRow("typed wildcard matches itself") << "F_"
                                                   << ""
                                                   << "1";
    QTest::newRow("other prefix") << "AB"
                                  << ""
                                  << "AB0002";
  }
  void otomatikNo()
  {
    QFETCH(QString, prefix);
    QFETCH(QString, extra);
    QFETCH(QString, next);
    dm.RunSQL(QStringLiteral("DELETE FROM TBL_SERI"));
    dm.RunSQL(QStringLiteral("INSERT INTO TBL_SERI VALUES (1, 'FT000123', 1), (2, 'FT000124', 1), (3, 'FT000010', 2), "
                             "(4, 'AB0001', 1), (5, 'XFT999', 1)"));
    QCOMPARE(OtomatikNo(dm, QStringLiteral("TBL_SERI"), QStringLiteral("NO"), prefix, extra).toString(), next);
  }

  // Compares an edited dataset with the row stored under the same REF and lists the fields that
  // differ, one line each. The stored row must exist and be the only one; the two tries at the end
  // check the messages for none and for two.
  void kayitDegisiklikList()
  {
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_DENEME (REF, KOD, ADI, TUTAR, RESIM) VALUES (1, 'K1', 'Eski', 1.5, ?)"),
                               {QByteArray("ab")});
    auto t = makeTemplate();
    auto q = dm.CreateQuery(*t, QStringLiteral("REF = 1"), QString());
    q->Edit();
    q->FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("Yeni"));
    q->FieldByName(QStringLiteral("TUTAR")).SetValue(2);
    // TUTAR changed from 1.5 to 2 but is excluded, in lower case, so case does not matter. RESIM
    // is listed although it was not changed, with a fixed mark in place of its bytes. The
    // unchanged REF, KOD and AKTIF do not appear.
    QCOMPARE(KayitDegisiklikList(dm, *t, *q, {QStringLiteral("tutar")}),
             QStringLiteral("Veri Alanı: \"adi\"      \"Eski\"   -->   \"Yeni\"\r\n"
                            "Veri Alanı: \"resim\"      \"<BLOB VERİ>\"   -->   \"<BLOB VERİ>\"\r\n"));
    q->Cancel();
    // After Cancel the old values are back, and with the blob excluded nothing is left to list.
    QCOMPARE(KayitDegisiklikList(dm, QStringLiteral("TBL_DENEME"), *q, {QStringLiteral("RESIM")}), QString());

    TKorDataSet mem;
    mem.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    mem.Open();
    mem.Append();
    mem.FieldByName(QStringLiteral("REF")).SetValue(77);
    try {
      KayitDegisiklikList(dm, QStringLiteral("TBL_DENEME"), mem);
      QFAIL("no stored row");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("Kayıt değişiklik logu oluşturma esnasında kayıt bulunamadı!\rTablo Adı = TBL_DENEME\rREF = 77"));
    }
    // The same REF that was missing in TBL_DENEME now exists twice in TBL_CIFT, so the dataset in
    // memory serves both failures.
    dm.RunSQL(QStringLiteral("INSERT INTO TBL_CIFT VALUES (77, 'a'), (77, 'b')"));
    try {
      KayitDegisiklikList(dm, QStringLiteral("TBL_CIFT"), mem);
      QFAIL("two stored rows");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("Kayıt değişiklik logu oluşturma esnasında birden fazla kayıt bulundu!\rTablo Adı = TBL_CIFT\rREF = 77"));
    }
  }

  void literalsTheServerReads()
  {
    // Day 5 and month 3 would also be valid the other way round, so a literal the server read in
    // the wrong order would give another date and not an error.
    const QDateTime dt(QDate(2021, 3, 5), QTime(14, 7, 9));
    QCOMPARE(dm.GetFieldValue(QStringLiteral("select ") + QuotedSQLDate(dt.date()) + QStringLiteral("::date")).toDate(), dt.date());
    QCOMPARE(dm.GetFieldValue(QStringLiteral("select ") + QuotedSQLDateTime(dt) + QStringLiteral("::timestamp")).toDateTime(), dt);
    // The fraction .625 is exact in binary, so the value must come back without any difference;
    // the minus sign is covered too.
    QCOMPARE(dm.GetFieldValue(QStringLiteral("select ") + SQLFloatStr(-1234.625) + QStringLiteral("::double precision")).toDouble(), -1234.625);
  }

  // The four spellings in rows 1 to 4 differ just in the kind of i and in case, and each search
  // must find all of them.
  void turkishSearchOnTheServer_data()
  {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");  // keys, comma separated
    QTest::newRow("ı finds I, İ, i and ı") << "ışık"
                                           << "1,2,3,4";
    QTest::newRow("İ the same") << "İŞİK"
                                << "1,2,3,4";
    // Typed wildcards are plain characters: "%50" finds row 5 but not "yüzde 500" in row 8, and
    // "a_b" in the next case finds row 6 but not "axb" in row 9.
    QTest::newRow("typed percent matches itself") << "%50"
                                                  << "5";
    QTest::newRow("typed underscore matches itself") << "a_b"
                                                     << "6";
    // The apostrophe is no trouble as a bound value, but the quoted form has to escape it inside
    // the literal. The match with O'Neil also needs case to be ignored.
    QTest::newRow("quote") << "o'n"
                           << "7";
  }
  void turkishSearchOnTheServer()
  {
    QFETCH(QString, typed);
    QFETCH(QString, found);
    dm.RunSQL(QStringLiteral("INSERT INTO TBL_DENEME (REF, ADI) VALUES (1, 'IŞIK'), (2, 'ışık'), (3, 'işik'), "
                             "(4, 'İŞİK'), (5, 'yüzde %50'), (6, 'a_b'), (7, 'O''Neil'), (8, 'yüzde 500'), (9, 'axb')"));
    QStringList keys;
    // The percent signs that mean "anywhere in the text" are added outside SearchPatternText, so
    // that just the typed part is escaped.
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("select REF from TBL_DENEME where ") +
                                            SearchLikeCondition(QStringLiteral("ADI"), QStringLiteral("?")) +
                                            QStringLiteral(" order by REF"),
                                        QVariantList{QStringLiteral("%") + SearchPatternText(typed) + QStringLiteral("%")});
    while (q.next())
      keys << q.value(0).toString();
    QCOMPARE(keys.join(QLatin1Char(',')), found);
    // The quoted form finds the same rows.
    const QString quoted = QStringLiteral("'%' || ") + QuotedSearchStr(typed) + QStringLiteral(" || '%'");
    // Here the typed text is a literal in the SQL and the outer wildcards are joined to it on the
    // server. Comparing the number of rows is enough to notice a difference in escaping between
    // the two forms.
    const int n = dm.AppConnection.Scalar(QStringLiteral("select count(*) from TBL_DENEME where ") +
                                          SearchLikeCondition(QStringLiteral("ADI"), quoted))
                      .toInt();
    QCOMPARE(n, int(keys.size()));
  }
};

QTEST_GUILESS_MAIN(TestKorRecords)
#include "test_korrecords.moc"
