/*
 * Checks against a live PostgreSQL server how work tables are named, created from a dataset's
 * field definitions, filled, restored and dropped. The tests share one connected module, dm, so a
 * table left by one test would still be there for the next; each table is therefore dropped by
 * hand, by its holder, or with its session. Most tests go the same way: describe a dataset, have
 * CreateTable or a TKorTempTables holder build the table, then read the server's own catalogue to
 * see what was really made. Statements sent are watched through a recorder on dm, which is taken
 * off again before the list it fills goes out of scope.
 */
#include "KorDataM.h"
#include "KorError.h"
#include "KorTempTables.h"
#include "KorText.h"
#include "SessionEnd.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QTest>

// Work tables: the "#" names become session-private temporary tables.
class TestKorTempTables : public QObject {
  Q_OBJECT
  TKorDM dm;

  // The common four-column shape. REF comes first, so it becomes the not-null primary key that the
  // catalogue checks look for.
  static void describe(TKorDataSet& ds)
  {
    ds.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("ADI"), TFieldType::ftString, 50);
    ds.AddFieldDef(QStringLiteral("TUTAR"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("AKTIF"), TFieldType::ftBoolean);
  }

  // Column name -> server type of a table this session sees.
  QMap<QString, QString> columns(const QString& table)
  {
    QMap<QString, QString> r;
    // to_regclass gives null for a name that does not exist, so an unknown table yields an empty
    // map instead of an error. Positive attnum leaves out the system columns, and attisdropped the
    // ones removed since. The keys come back in lower case because the server folds unquoted
    // names, which is why the tests ask for "ref" and not "REF".
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral(
                                            "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull FROM pg_attribute a "
                                            "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped"),
                                        {table});
    while (q.next())
      r.insert(q.value(0).toString(), q.value(1).toString() + (q.value(2).toBool() ? QStringLiteral(" not null") : QString()));
    return r;
  }
  // Gives the constraint's name and its first column in one string, such as "pk_tmp_tipler:kod",
  // so that one comparison covers both. PostgreSQL arrays count from 1, hence conkey[1]; a key
  // over several columns would show only its first.
  QString primaryKey(const QString& table)
  {
    return dm.AppConnection.Scalar(QStringLiteral(
                                       "SELECT c.conname || ':' || a.attname FROM pg_constraint c JOIN pg_attribute a "
                                       "ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] WHERE c.conrelid = to_regclass(?) AND c.contype = 'p'"),
                                   {table})
        .toString();
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // The connect string with the schema is needed here: namedStoredWorkTable expects the stored
    // TBL_RECETE_SATIR to be there already.
    dm.Connect(TTestDatabase::ConnectStringWithSchema());
  }
  // Runs after each test, also after one that failed halfway. A transaction left open on the
  // shared dm would otherwise carry over into the next test, and nested ones need a rollback for
  // each level.
  void cleanup()
  {
    while (dm.TransactionCount > 0)
      dm.RollbackTransaction();
  }

  void sqlNames_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sql");
    QTest::newRow("work table") << "#YETKI123"
                                << "tmp_yetki123";
    QTest::newRow("random name") << "#TMP654321"
                                 << "tmp_tmp654321";
    QTest::newRow("stored table unchanged") << "TBL_PERSONEL"
                                            << "TBL_PERSONEL";
    QTest::newRow("named work table unchanged") << "XTBL_RECETE_SATIR"
                                                << "XTBL_RECETE_SATIR";
    QTest::newRow("schema-qualified table unchanged") << "public.TBL_BOLUM"
                                                      << "public.TBL_BOLUM";
  }
  // Only a leading "#" causes a rewrite: it gives way to "tmp_" and the rest goes to lower case,
  // so "#YETKI123" becomes "tmp_yetki123". Other names keep their case, and one schema prefix is
  // accepted.
  void sqlNames()
  {
    QFETCH(QString, name);
    QFETCH(QString, sql);
    QCOMPARE(TKorDM::SqlTableName(name), sql);
  }
  // SQL text is put together with these names unquoted, so anything beyond a plain or
  // once-qualified name has to raise.
  void sqlNamesRefuseWhatIsNotAName()
  {
    QVERIFY_THROWS_EXCEPTION(EKorError, TKorDM::SqlTableName(QStringLiteral("#A; DROP TABLE X")));
    QVERIFY_THROWS_EXCEPTION(EKorError, TKorDM::SqlTableName(QStringLiteral("#")));
    // Each entry breaks one rule: a second statement, an alias, two dots, a quote, a dot at either
    // end, a subquery, and no name at all.
    for (const char* plain : {"TBL_BOLUM; DELETE FROM TBL_BOLUM", "TBL_BOLUM t", "a.b.c", "TBL\"X", ".TBL_BOLUM", "TBL_BOLUM.", "(SELECT 1)", ""})
      QVERIFY_THROWS_EXCEPTION(EKorError, TKorDM::SqlTableName(QString::fromUtf8(plain)));
    // With "tmp_" in front of 70 letters the name would have 74 characters. PostgreSQL cuts
    // identifiers to 63 bytes without an error, so two long names could end up as the same table.
    QVERIFY_THROWS_EXCEPTION(EKorError, TKorDM::SqlTableName(QStringLiteral("#") + QString(70, QLatin1Char('A'))));
  }
  void newName()
  {
    TKorTempTables tables(dm);
    const QString n = tables.NewName(QStringLiteral("YETKI"));
    QVERIFY2(QRegularExpression(QStringLiteral("^#YETKI[0-9]{10}$")).match(n).hasMatch(), qPrintable(n));
  }

  // Two screens made within one tick of the clock: the second takes a name of its own,
  // also when its holder is another one on the same connection, and a third the next.
  void newNamesWithinOneTickDiffer()
  {
    // Three datasets because three tables are made from them; the second and third tables belong
    // to the same holder, the first to another.
    TKorDataSet ds1, ds2, ds3;
    describe(ds1);
    describe(ds2);
    describe(ds3);
    TKorTempTables first(dm), second(dm);
    QString a, b, c;
    // The clock may move on between the three names, which would give them different stems and no
    // suffix. Such a round is dropped and tried again, up to five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
      const QString clock = TKorTempTables::ClockName(QStringLiteral("RAPORICDMEM"));
      a = first.NewName(QStringLiteral("RAPORICDMEM"));
      first.Create(ds1, a);
      b = second.NewName(QStringLiteral("RAPORICDMEM"));
      second.Create(ds2, b);
      c = second.NewName(QStringLiteral("RAPORICDMEM"));
      second.Create(ds3, c);
      // The clock's name is the same before and after, and the first name equals it without a
      // suffix, so all three were drawn in the same tick and the first was still free.
      if (TKorTempTables::ClockName(QStringLiteral("RAPORICDMEM")) == clock && a == clock)
        break;  // all three within one tick
      first.DropAll();
      second.DropAll();
    }
    // The suffix counts from the plain name: with a as the stem, b ends in "_2" and c in "_3",
    // though c's holder made only one table before it.
    QCOMPARE(b, a + QStringLiteral("_2"));
    QCOMPARE(c, a + QStringLiteral("_3"));
    QVERIFY(dm.TableExists(TKorDM::SqlTableName(b)));
  }

  void createWithoutNameDrawsATmpName()
  {
    TKorDataSet ds;
    describe(ds);
    QStringList sent;
    dm.SetStatementRecorder([&](const QString& s) { sent << s; });
    const QString name = dm.CreateTable(ds, QString());
    dm.SetStatementRecorder({});
    // The drawn number has six digits and does not begin with 0, so the length is fixed and the
    // digits can be cut out below by position.
    QVERIFY2(QRegularExpression(QStringLiteral("^tmp_tmp[1-9][0-9]{5}$")).match(name).hasMatch(), qPrintable(name));
    // Skips the seven characters of "tmp_tmp": "tmp_tmp654321" leaves "654321", which must return
    // in the key's name.
    const QString digits = name.mid(7);
    // A single statement is recorded, so the columns and the key checked below come from the
    // CREATE itself and not from a later ALTER.
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent[0].startsWith(QStringLiteral("CREATE TEMP TABLE ") + name));

    const auto cols = columns(name);
    QCOMPARE(cols.value(QStringLiteral("ref")), QStringLiteral("integer not null"));
    QCOMPARE(cols.value(QStringLiteral("adi")), QStringLiteral("character varying(50)"));
    QCOMPARE(cols.value(QStringLiteral("tutar")), QStringLiteral("double precision"));
    QCOMPARE(cols.value(QStringLiteral("aktif")), QStringLiteral("smallint"));
    QCOMPARE(primaryKey(name), QStringLiteral("pk_tmp_tmp") + digits + QStringLiteral(":ref"));
    // The Boolean column holds 0 unless told otherwise.
    dm.RunSQL(QStringLiteral("INSERT INTO %1 (REF, ADI) VALUES (1, 'a')").arg(name));
    QCOMPARE(dm.GetFieldValue(QStringLiteral("SELECT AKTIF FROM %1").arg(name)).toInt(), 0);
    // Turkish ordering comes from the database.
    dm.RunSQL(QStringLiteral("INSERT INTO %1 (REF, ADI) VALUES (2, 'Çınar'), (3, 'Zeki'), (4, 'Cem'), (5, 'İlker'), (6, 'Işık')").arg(name));
    QStringList order;
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT ADI FROM %1 WHERE REF > 1 ORDER BY ADI").arg(name));
    while (q.next())
      order << q.value(0).toString();
    QCOMPARE(order.join(QLatin1Char(',')), QStringLiteral("Cem,Çınar,Işık,İlker,Zeki"));
    QVERIFY(dm.DeleteTable(name));
    QVERIFY(!dm.TableExists(name));
  }

  void everyMappedType()
  {
    TKorDataSet ds;
    ds.AddFieldDef(QStringLiteral("KOD"), TFieldType::ftString, 10);  // the first field is the key column
    ds.AddFieldDef(QStringLiteral("REF"), TFieldType::ftString, 5);   // the key name wins over its type
    ds.AddFieldDef(QStringLiteral("S"), TFieldType::ftSmallint);
    ds.AddFieldDef(QStringLiteral("TRH"), TFieldType::ftDate);
    ds.AddFieldDef(QStringLiteral("ZAMAN"), TFieldType::ftDateTime);
    ds.AddFieldDef(QStringLiteral("RESIM"), TFieldType::ftBlob);
    ds.AddFieldDef(QStringLiteral("NOTLAR"), TFieldType::ftMemo);
    // A string field without a length becomes varchar without a limit, unlike KOD with its 10.
    ds.AddFieldDef(QStringLiteral("UZUN"), TFieldType::ftString);
    const QString name = dm.CreateTable(ds, QStringLiteral("#TIPLER"));
    QCOMPARE(name, QStringLiteral("tmp_tipler"));
    const auto cols = columns(name);
    QCOMPARE(cols.value(QStringLiteral("kod")), QStringLiteral("character varying(10) not null"));
    QCOMPARE(cols.value(QStringLiteral("ref")), QStringLiteral("integer not null"));
    QCOMPARE(cols.value(QStringLiteral("s")), QStringLiteral("smallint"));
    // The date-only field gets the same type as the date-time one, so a time part is not cut off
    // by the column.
    QCOMPARE(cols.value(QStringLiteral("trh")), QStringLiteral("timestamp(3) without time zone"));
    QCOMPARE(cols.value(QStringLiteral("zaman")), QStringLiteral("timestamp(3) without time zone"));
    QCOMPARE(cols.value(QStringLiteral("resim")), QStringLiteral("bytea"));
    QCOMPARE(cols.value(QStringLiteral("notlar")), QStringLiteral("text"));
    QCOMPARE(cols.value(QStringLiteral("uzun")), QStringLiteral("character varying"));
    // REF is an integer and not null because of its name, yet the key lies on KOD, the first
    // field: the two rules work independently of each other.
    QCOMPARE(primaryKey(name), QStringLiteral("pk_tmp_tipler:kod"));
    dm.DeleteTable(QStringLiteral("#TIPLER"));
  }

  void namedStoredWorkTable()
  {
    TKorDataSet ds;
    describe(ds);
    // Beside the stored table whose name it contains: the two keys must not share a name.
    QVERIFY(dm.TableExists(QStringLiteral("TBL_RECETE_SATIR")));
    // Without "#" the name is returned as given and the table is a permanent one.
    const QString name = dm.CreateTable(ds, QStringLiteral("XTBL_RECETE_SATIR"));
    QCOMPARE(name, QStringLiteral("XTBL_RECETE_SATIR"));
    QCOMPARE(primaryKey(name), QStringLiteral("pk_xtbl_recete_satir:ref"));
    QCOMPARE(primaryKey(QStringLiteral("TBL_RECETE_SATIR")), QStringLiteral("pk_tbl_recete_satir:ref"));
    // Not a temporary table: another session sees it.
    QCOMPARE(TKorDM::GetFieldValue(dm.LogConnection, QStringLiteral("SELECT count(*) FROM XTBL_RECETE_SATIR")).toInt(), 0);
    // The end of the session does not remove a permanent table, and no holder knows of this one.
    // Left behind, it would make the next run's CreateTable fail.
    dm.DeleteTable(name);
  }

  // Names as long as the server takes: their key names must still differ.
  void longNamesKeepDistinctKeys()
  {
    TKorDataSet a, b;
    describe(a);
    describe(b);
    // "tmp_", 58 letters and the digit make exactly 63 characters, the server's limit. A plain
    // "pk_" in front makes 66; cut back to 63 it would lose the final digit, and both tables would
    // ask for the same key name.
    const QString stem = QStringLiteral("#") + QString(58, QLatin1Char('U'));
    const QString n1 = dm.CreateTable(a, stem + QLatin1Char('1'));
    const QString n2 = dm.CreateTable(b, stem + QLatin1Char('2'));
    const QString k1 = primaryKey(n1), k2 = primaryKey(n2);
    QVERIFY2(k1 != k2, qPrintable(k1));
    // Takes the part before the colon, the constraint's name alone, since primaryKey adds the
    // column after it.
    QVERIFY(k1.section(QLatin1Char(':'), 0, 0).size() <= 63);
    dm.DeleteTable(n1);
    dm.DeleteTable(n2);
  }

  void unknownTypeCreatesNothing_data()
  {
    QTest::addColumn<int>("type");
    QTest::newRow("time") << int(TFieldType::ftTime);
  }
  // A 64-bit column (a MEDULA report's follow-up number) becomes bigint and keeps its value.
  void largeIntegerColumn()
  {
    TKorDataSet ds;
    ds.Name = QStringLiteral("TblB");
    ds.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("BUYUK"), TFieldType::ftLargeint);
    // The value used below is far above 2147483647, the largest 32-bit integer, so an integer
    // column would refuse it.
    const QString n = dm.CreateTable(ds, QStringLiteral("#BUYUKSAYI"));
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO %1 (REF, BUYUK) VALUES (1, 9000000000123)").arg(n));
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT BUYUK FROM %1").arg(n)).toLongLong(), 9000000000123LL);
    dm.DeleteTable(n);
  }
  void unknownTypeCreatesNothing()
  {
    QFETCH(int, type);
    TKorDataSet ds;
    ds.Name = QStringLiteral("TblX");
    ds.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("BUYUK"), TFieldType(type));
    QStringList sent;
    dm.SetStatementRecorder([&](const QString& s) { sent << s; });
    try {
      dm.CreateTable(ds, QStringLiteral("#BILINMEYEN"));
      QFAIL("the type should be refused");
    } catch (const EKorError& e) {
      // The message joins the dataset's name and the field's without a space: TblX and BUYUK give
      // "TblXBUYUK".
      QCOMPARE(e.Message(), QStringLiteral("Bilinmeyen data tipi. Saha adı:TblXBUYUK"));
    }
    dm.SetStatementRecorder({});
    // REF, the field before it, is a valid type, and still nothing was sent: the types are all
    // settled before the statement goes out.
    QVERIFY(sent.isEmpty());
    QVERIFY(!dm.TableExists(QStringLiteral("tmp_bilinmeyen")));
  }

  void existingTableIsTheServersRefusal()
  {
    TKorDataSet ds;
    describe(ds);
    TKorTempTables tables(dm);
    // The first table goes through the holder, which drops it when the test ends; the second
    // attempt goes straight to dm, so the refusal tested is the one for a name already taken on
    // the server.
    tables.Create(ds, QStringLiteral("#IKIKEZ"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.CreateTable(ds, QStringLiteral("#IKIKEZ")));
  }

  void twoConnectionsKeepTheirOwnRows()
  {
    TKorDM other;
    other.Connect(TTestDatabase::ConnectStringWithSchema());
    TKorDataSet ds1, ds2;
    describe(ds1);
    describe(ds2);
    TKorTempTables mine(dm), theirs(other);
    const QString n1 = mine.Create(ds1, QStringLiteral("#YETKI123"));
    const QString n2 = theirs.Create(ds2, QStringLiteral("#YETKI123"));
    // Equal names are the point of the test: each session resolves tmp_yetki123 to its own
    // temporary table.
    QCOMPARE(n1, n2);

    TKorTable t1(&dm.AppConnection, n1), t2(&other.AppConnection, n2);
    // No REF is passed although the column is not null, so KayitEkle has to supply the key itself.
    dm.KayitEkle(t1, {QStringLiteral("ADI")}, {QStringLiteral("benim")});
    dm.KayitEkle(t1, {QStringLiteral("ADI")}, {QStringLiteral("benim 2")});
    other.KayitEkle(t2, {QStringLiteral("ADI")}, {QStringLiteral("onun")});
    QCOMPARE(dm.RecordCountBySql(QStringLiteral("#YETKI123"), QString()), 2);
    QCOMPARE(other.RecordCountBySql(QStringLiteral("#YETKI123"), QString()), 1);
    QCOMPARE(other.GetFieldValue(QStringLiteral("SELECT ADI FROM %1").arg(TKorDM::SqlTableName(QStringLiteral("#YETKI123")))).toString(),
             QStringLiteral("onun"));
    // Nor does the log connection of the same module see them.
    QVERIFY(!TKorDM::GetFieldValue(dm.LogConnection, QStringLiteral("SELECT to_regclass('tmp_yetki123')::text")).isValid());
  }

  void templateTableFollowsTheCreatedTable()
  {
    // Starts without a connection and under another name, so that both can be seen to change when
    // Create receives the table as its template.
    TKorTable t(nullptr, QStringLiteral("#ESKI"));
    describe(t);
    TKorTempTables tables(dm);
    const QString name = tables.Create(t, QStringLiteral("#RANDEVU"));
    QCOMPARE(t.TableName(), name);
    QCOMPARE(t.Connection, &dm.AppConnection);
    int posts = 0;
    // Counts the posts to show that KayitEkle stores its rows through the dataset, where a
    // screen's handlers run, and not by an insert of its own.
    t.BeforePost = [&](TKorDataSet&) { ++posts; };
    QCOMPARE(dm.KayitEkle(t, {QStringLiteral("ADI"), QStringLiteral("AKTIF")}, {QStringLiteral("Ayşe"), true}), 1);
    QCOMPARE(dm.KayitEkle(t, {QStringLiteral("ADI")}, {QStringLiteral("Fatma")}), 2);
    QCOMPARE(posts, 2);
    t.Open();
    QCOMPARE(t.RecordCount(), 2);
    QVERIFY(t.Locate(QStringLiteral("ADI"), QStringLiteral("Ayşe")));
    QCOMPARE(t.FieldByName(QStringLiteral("AKTIF")).AsInteger(), 1);
    // The table holds two rows, yet the number given is -1: GetRefMem counts on the negative side,
    // apart from the positive values KayitEkle returned.
    QCOMPARE(dm.GetRefMem(name), -1);

    // Emptying keeps the table and reopens it.
    QVERIFY(dm.EmptyTable(t));
    QVERIFY(t.Active());
    QCOMPARE(t.RecordCount(), 0);
    QCOMPARE(OtomatikNo(dm, QStringLiteral("#RANDEVU"), QStringLiteral("ADI"), QStringLiteral("A")).toString(), QStringLiteral("1"));
  }

  void emptyTableNeverRaisesNorSpoilsTheCallersTransaction()
  {
    TKorTable missing(&dm.AppConnection, QStringLiteral("tmp_yok"));
    TKorDataSet ds;
    describe(ds);
    TKorTempTables tables(dm);
    const QString name = tables.Create(ds, QStringLiteral("#ISLEM"));
    // PostgreSQL refuses further statements in a transaction once one has failed, until it is
    // rolled back. EmptyTable on the missing table must therefore report false and leave the
    // caller's transaction usable: the count stays at 1, the second insert goes through, and both
    // rows are there after the commit.
    dm.StartTransaction();
    dm.RunSQL(QStringLiteral("INSERT INTO %1 (REF) VALUES (1)").arg(name));
    QVERIFY(!dm.EmptyTable(missing));
    QCOMPARE(dm.TransactionCount, quint8(1));
    dm.RunSQL(QStringLiteral("INSERT INTO %1 (REF) VALUES (2)").arg(name));
    dm.CommitTransaction();
    QCOMPARE(dm.RecordCountBySql(QStringLiteral("#ISLEM"), QString()), 2);
  }

  void holderDropsItsTablesWhenTheScreenGoes()
  {
    TKorDataSet ds;
    describe(ds);
    QString a, b;
    {
      TKorTempTables tables(dm);
      a = tables.Create(ds, QStringLiteral("#BOLUM1"));
      b = tables.Create(ds, QString());
      QVERIFY(dm.TableExists(a));
      QVERIFY(dm.TableExists(b));
      // Drop takes the "#" form although the table was returned as tmp_bolum1, and forgets it as
      // well, so Names lists only the drawn one.
      tables.Drop(QStringLiteral("#BOLUM1"));
      QVERIFY(!dm.TableExists(a));
      QCOMPARE(tables.Names(), QStringList{b});
    }
    // The block's end destroyed the holder, and its destructor dropped what it still had.
    QVERIFY(!dm.TableExists(b));
  }

  void holderOutlivingTheConnection()
  {
    // Declared before the holder, which refers to it, so the module is still alive when the
    // holder's destructor runs.
    auto other = std::make_unique<TKorDM>();
    other->Connect(TTestDatabase::ConnectStringWithSchema());
    TKorDataSet ds;
    describe(ds);
    TKorTempTables tables(*other);
    tables.Create(ds, QStringLiteral("#KAPANAN"));
    other->Disconnect();
    tables.DropAll();  // nothing to do and nothing raised: the server dropped it with the session
    QVERIFY(tables.Names().isEmpty());
  }

  // A session ended between a table's creation and its use (a server restart while the desk
  // stood idle): the next statement runs on a new session that has the tables again, a table
  // whose rows a dataset shows with those rows, the row being typed left to its own insert.
  void workTablesComeBackOnANewSession()
  {
    TKorDataSet ds1, ds2;
    describe(ds1);
    describe(ds2);
    // Held by pointer so that the holder can be ended in the middle of the test, before the second
    // loss of the session.
    auto tables = std::make_unique<TKorTempTables>(dm);
    const QString bos = tables->Create(ds1, QStringLiteral("#LISTE"));
    const QString satirlar = tables->Create(ds2, QStringLiteral("#SATIRLAR"));
    const QString gecen = tables->Create(ds2, QStringLiteral("#GECEN"));
    // Dropped before the loss, this table must not return with the others.
    tables->Drop(gecen);
    dm.RunSQL(QStringLiteral("INSERT INTO %1 (REF, ADI) VALUES (1, 'liste')").arg(bos));
    dm.RunSQL(QStringLiteral("INSERT INTO %1 (REF, ADI, TUTAR, AKTIF) VALUES (-1, 'Çay', 12.5, 1), (-2, 'Şeker', 3, 0)")
                  .arg(satirlar));
    TKorTable lines(&dm.AppConnection, satirlar);
    lines.SQL = QStringLiteral("SELECT * FROM %1 ORDER BY REF").arg(satirlar);
    lines.Open();
    // Only this table is tied to a dataset, so only its rows can be put back; the 'liste' row in
    // the other one is lost with the session.
    dm.KeepWorkTableRows(satirlar, &lines);
    // Left in insert state across the loss. If the restore stored this row too, the aggregate
    // below would show three rows and the later Post would add it once more.
    lines.Append();
    lines.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("yazılıyor"));

    const quint64 session = dm.SessionSerial();
    EndSession(dm.AppConnection);
    // A failed check inside a helper returns from the helper alone, so the test has to look for it
    // and stop here.
    QVERIFY(!QTest::currentTestFailed());
    // The first statement after the loss may be the one that discovers it. That error alone is
    // swallowed, with one more try; any other is passed on.
    const auto afterLoss = [this](const QString& sql) {
      try {
        return dm.AppConnection.Scalar(sql).toString();
      } catch (const EDatabaseError& e) {
        if (!e.IsConnectionLost())
          throw;
        return dm.AppConnection.Scalar(sql).toString();  // told once; the next one runs on a new session
      }
    };
    QCOMPARE(afterLoss(QStringLiteral("SELECT count(*) FROM %1").arg(bos)), QStringLiteral("0"));
    QCOMPARE(dm.SessionSerial(), session + 1);
    // One string holds every column of both restored rows, the lower key -2 first, so a missing
    // row, an extra one or a changed value shows in a single comparison.
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT string_agg(REF || ':' || ADI || ':' || TUTAR || ':' || AKTIF, ',' "
                                                    "ORDER BY REF) FROM %1")
                                         .arg(satirlar))
                 .toString(),
             QStringLiteral("-2:Şeker:3:0,-1:Çay:12.5:1"));
    QVERIFY(!dm.TableExists(gecen));
    // The typed row is stored by its own post, on the new session.
    lines.FieldByName(QStringLiteral("REF")).SetValue(dm.GetRefMem(satirlar));
    lines.Post();
    // The two restored rows and the one just posted.
    QCOMPARE(dm.RecordCountBySql(satirlar, QString()), 3);

    // A holder gone takes its tables out of the next session too.
    lines.Close();
    // Must come before the session ends: the holder's end is what takes its tables off the list to
    // be made again.
    tables.reset();
    EndSession(dm.AppConnection);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(afterLoss(QStringLiteral("SELECT to_regclass('%1') IS NULL").arg(bos)), QStringLiteral("true"));
    QCOMPARE(dm.SessionSerial(), session + 2);
  }
};

// No window is made in these tests, so the guiless main runs them without a display.
QTEST_GUILESS_MAIN(TestKorTempTables)
#include "test_kortemptables.moc"
