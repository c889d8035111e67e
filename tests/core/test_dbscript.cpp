/*
 * Runs the database creation script on an empty database and checks what it built: object counts,
 * names and types, keys, invoice rules, starting values, functions and views. initTestCase builds
 * the database once and the cases share its connection, so cases that write rows do it between
 * BEGIN and ROLLBACK and compare only after the rollback. Later cases cover the splitting of a
 * script into batches, the report on a failing batch, a second run, the command-line tool and the
 * rights of the reading role. Qt Test runs the cases in the order they are declared, and objects
 * created outside a transaction stay for the later ones.
 */
#include "AnaMenu.h"
#include "DBScript.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorSaltOkunur.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// What the creation script must build, counted table by table from the schema's column,
// key and index lists, then the program's views and routines. Those lists hold 28
// defaults (five of them without a name), not the 23 an older total gave; 53 more are the
// data module's new-row values, so that a row written by any path starts the same.
namespace Expected {
constexpr int Tables = 94;        // with TBL_FISSAYAC_ALINAN, a row per document-number counter, TBL_FISSAYAC_ISTEK, the numbers saves asked their commits for, TBL_HSTKABUL_BAKIYE, the kept balance of each admission, and TBL_GIRIS_HATA, the failed logins per user code
constexpr int Indexes = 118;      // besides the indexes behind primary keys; 4 serve the admissions list, 1 the examination book number, 5 the patient list, 1 guards a doctor's slot, 2 (trigram) the daily service list, 1 the invoice list by kind and date, 2 the debtor list (its notes, its debtors), 2 an invoice number and an accrual's invoices, 1 a receipt number
constexpr int UniqueIndexes = 3;  // ICD and active-ingredient codes, a doctor's appointment slot
// The 28 of the schema lists and the 53 new-row values. The key columns' nextval defaults are left
// out of this figure by the query that counts them.
constexpr int Defaults = 81;
// 94 tables less the five without one; a new table with a key raises both figures.
constexpr int PrimaryKeys = 89;       // five tables have none
constexpr int ForeignKeys = 32;       // with the bulk invoice's mark on an admission
constexpr int ProgramViews = 4;       // VW_HSTKABUL, VW_ALINAN_HIZMET, VW_FATURA_TOPLAM, VW_TAHAKKUK_GRP
constexpr int ExportViews = 85;       // VEM_ views of the data-integration reader
constexpr int ExportListViews = 1;    // VW_VEM_TABLO, which lists them
constexpr int AgeAndIdFunctions = 3;  // FN_GETAGE, FN_GETAGE_STR, FN_TCKIMLIK_GECERLI
constexpr int Procedures = 1;         // SP_TABLOLAR, a set-returning function here
constexpr int HelperFunctions = 20;   // FN_TRH_SAAT, the key sources', the counter rows' (two), the requests' and the laboratory approval's triggers, tibrova_fis_kilitle, tibrova_fis_ayir and tibrova_fis_al; the kept balances' trigger, its two parts of a row and its filling; the invoices' rules (an invoice's name, its rows', its number's, its lines', the bulk mark's, an accrual's delete) and the receipt number's
constexpr int IdentityKeys = 4;
}  // namespace Expected

// TTestSql reaches the database through SqlConnection, which hands it the connection opened in
// initTestCase.
class TestDBScript : public QObject, TTestSql {
  Q_OBJECT
  TKorConnection cnn{QStringLiteral("dbscript")};
  TKorConnection& SqlConnection() override { return cnn; }
  QString m_cs;  // the database the script built

  // Runs one statement and returns its SQLSTATE, or an empty string when it succeeds. It needs an
  // open transaction, because PostgreSQL accepts SAVEPOINT only inside one.
  QString sqlState(const QString& sql, const QVariantList& params = {})
  {
    // After an error PostgreSQL refuses further statements in the transaction until it is rolled
    // back. The savepoint limits that rollback to the tested statement and keeps the rows prepared
    // before it.
    cnn.Exec(QStringLiteral("SAVEPOINT t"));
    QString state;
    try {
      cnn.Exec(sql, params);
    } catch (const EDatabaseError& e) {
      state = e.SqlState();
    }
    // Success keeps the statement's effect in the caller's transaction; failure undoes only that
    // statement.
    cnn.Exec(state.isEmpty() ? QStringLiteral("RELEASE SAVEPOINT t") : QStringLiteral("ROLLBACK TO SAVEPOINT t"));
    return state;
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // A database of its own, since the script creates its tables plainly and fails where they
    // already exist, as secondRunFailsAtFirstTable shows.
    const QString cs = TTestDatabase::CreateExtra(QStringLiteral("run"));
    QVERIFY(!cs.isEmpty());
    m_cs = cs;
    cnn.SetConnectionString(cs);
    cnn.Open();
    QElapsedTimer t;
    t.start();
    const int batches = RunDBScript(cnn);
    qInfo("creation script: %d batches in %lld ms", batches, t.elapsed());
    // A lower bound only: besides the 94 tables the script also creates views, indexes and
    // functions, so the number of batches must be higher.
    QVERIFY(batches > Expected::Tables);
  }

  void catalogueCounts()
  {
    QCOMPARE(Count("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public' "
                   "AND table_type = 'BASE TABLE'"),
             Expected::Tables);
    // The index behind a key carries its constraint's name, so leaving out names found in
    // pg_constraint leaves the indexes created on their own.
    QCOMPARE(Count("SELECT count(*) FROM pg_indexes i WHERE schemaname = 'public' AND NOT EXISTS "
                   "(SELECT 1 FROM pg_constraint c WHERE c.conname = i.indexname)"),
             Expected::Indexes);
    // Primary keys are unique indexes too and are excluded here. A unique constraint, unlike in
    // the count before, would be included.
    QCOMPARE(Count("SELECT count(*) FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid "
                   "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' "
                   "AND x.indisunique AND NOT x.indisprimary"),
             Expected::UniqueIndexes);
    // Defaults that draw from a key sequence ending in _ref_seq are left out, as they number rows
    // and are not starting values. The join to the tables keeps view columns out, and the doubled
    // quotes are one quote inside the SQL text.
    QCOMPARE(Count("SELECT count(*) FROM information_schema.columns c JOIN information_schema.tables t "
                   "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
                   "WHERE c.table_schema = 'public' AND t.table_type = 'BASE TABLE' "
                   "AND c.column_default IS NOT NULL AND c.column_default NOT LIKE 'nextval(''%_ref_seq''::regclass)'"),
             Expected::Defaults);
    // Every required key column takes its key source's next value when a new row gives none.
    QCOMPARE(Count("SELECT count(*) FROM information_schema.columns c JOIN information_schema.tables t "
                   "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
                   "WHERE c.table_schema = 'public' AND t.table_type = 'BASE TABLE' AND c.column_name = 'ref' "
                   "AND c.is_nullable = 'NO' AND c.column_default IS NULL AND c.is_identity = 'NO'"),
             0);
    QCOMPARE(Count("SELECT count(*) FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace "
                   "WHERE n.nspname = 'public' AND c.contype = 'p'"),
             Expected::PrimaryKeys);
    QCOMPARE(Count("SELECT count(*) FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace "
                   "WHERE n.nspname = 'public' AND c.contype = 'f'"),
             Expected::ForeignKeys);
    // The backslash makes the underscore literal; in LIKE a bare one matches any character. The
    // expected sum is 4 + 1 = 5.
    QCOMPARE(Count("SELECT count(*) FROM information_schema.views WHERE table_schema = 'public' "
                   "AND table_name LIKE 'vw\\_%'"),
             Expected::ProgramViews + Expected::ExportListViews);
    QCOMPARE(Count("SELECT count(*) FROM information_schema.views WHERE table_schema = 'public' "
                   "AND table_name LIKE 'vem\\_%'"),
             Expected::ExportViews);
    // Counted without a name pattern: 4 + 1 + 85 = 90. A view with some other prefix would pass
    // the two counts above and be noticed here.
    QCOMPARE(Count("SELECT count(*) FROM information_schema.views WHERE table_schema = 'public'"),
             Expected::ProgramViews + Expected::ExportListViews + Expected::ExportViews);
    // Counts entries and not names, so a second overload of one of the three functions would give
    // 4.
    QCOMPARE(Count("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                   "WHERE n.nspname = 'public' AND p.proname IN ('fn_getage', 'fn_getage_str', "
                   "'fn_tckimlik_gecerli')"),
             Expected::AgeAndIdFunctions);
    // proretset limits the count to functions that return rows, the form the stored procedure
    // takes in PostgreSQL.
    QCOMPARE(Count("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                   "WHERE n.nspname = 'public' AND p.proname LIKE 'sp\\_%' AND p.proretset"),
             Expected::Procedures);
    // The trigram extension's own functions live in the schema too; only the script's count.
    QCOMPARE(Count("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                   "WHERE n.nspname = 'public' AND NOT EXISTS (SELECT 1 FROM pg_depend d "
                   "WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')"),
             Expected::AgeAndIdFunctions + Expected::Procedures + Expected::HelperFunctions);
    QCOMPARE(Count("SELECT count(*) FROM information_schema.columns WHERE table_schema = 'public' "
                   "AND is_identity = 'YES'"),
             Expected::IdentityKeys);
  }

  // The names are in lower case because PostgreSQL folds unquoted names that way and the catalogue
  // compares them exactly.
  void namesAndTypes_data()
  {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("expected");
    // The key of tbl_hizmet goes by a name that mentions another table, so the query ties the name
    // to the table through conrelid.
    QTest::newRow("older primary key name") << "SELECT count(*) FROM pg_constraint WHERE conname = 'pk_tbl_tetkik' "
                                               "AND conrelid = 'tbl_hizmet'::regclass"
                                            << 1;
    QTest::newRow("identity key") << "SELECT count(*) FROM information_schema.columns WHERE table_name = 'tbl_bzbh' "
                                     "AND column_name = 'ref' AND is_identity = 'YES'"
                                  << 1;
    QTest::newRow("bit is smallint") << "SELECT count(*) FROM information_schema.columns WHERE table_name = 'tbl_icd_kodlari' "
                                        "AND column_name = 'sec' AND data_type = 'smallint'"
                                     << 1;
    QTest::newRow("money is double") << "SELECT count(*) FROM information_schema.columns WHERE table_name = 'tbl_alinan_hizmet' "
                                        "AND column_name = 'kisi_tutar' AND data_type = 'double precision'"
                                     << 1;
    // This one returns the precision itself, not a count: 3 digits of a second are milliseconds,
    // where PostgreSQL's own default would be 6.
    QTest::newRow("datetime keeps ms") << "SELECT datetime_precision FROM information_schema.columns "
                                          "WHERE table_name = 'tbl_hstkabul' AND column_name = 'trh'"
                                       << 3;
    // Eight names and eight wide columns. Encrypted text is longer than what was typed, so a
    // narrow column would refuse it. A column without a length limit has a null maximum length and
    // would not be counted.
    QTest::newRow("credential columns wide") << "SELECT count(*) FROM information_schema.columns WHERE column_name IN "
                                                "('login_sifre', 'erecete_sifre', 'medula_password', 'snet_sifre', 'snet2_sifre', "
                                                "'sms_giris_sifre', 'web_sifre', 'duzeltme_dr_erecete_sifre') "
                                                "AND table_schema = 'public' AND character_maximum_length >= 512"
                                             << 8;
    QTest::newRow("not null kept") << "SELECT count(*) FROM information_schema.columns WHERE table_name = 'tbl_sevk' "
                                      "AND is_nullable = 'NO'"
                                   << 5;
    QTest::newRow("service line columns") << "SELECT count(*) FROM information_schema.columns "
                                             "WHERE table_name = 'tbl_alinan_hizmet'"
                                          << 99;
    // The view shows the table's 99 columns and 31 more, 130 together. The 99 is the same figure
    // as in the row above, so both rows need a look when the table gains a column.
    QTest::newRow("service line view adds 31") << "SELECT count(*) FROM information_schema.columns "
                                                  "WHERE table_name = 'vw_alinan_hizmet'"
                                               << 99 + 31;
    QTest::newRow("admission view adds 19") << "SELECT count(*) FROM information_schema.columns "
                                               "WHERE table_name = 'vw_hstkabul'"
                                            << 101 + 19;
    QTest::newRow("report carries correction columns") << "SELECT count(*) FROM information_schema.columns "
                                                          "WHERE table_name = 'tbl_rapor' AND column_name LIKE 'duzeltme\\_dr\\_%'"
                                                       << 3;
  }
  void namesAndTypes()
  {
    QFETCH(QString, sql);
    QFETCH(int, expected);
    QCOMPARE(Count(sql), expected);
  }

  void foreignKeysAndUniqueIndexes_data()
  {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("state");
    // PostgreSQL's standard state for a foreign key violation; 23505 below is the one for a
    // duplicate in a unique index.
    const QString fk = QStringLiteral("23503");
    const QString uq = QStringLiteral("23505");
    QTest::newRow("service line without admission") << "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF) VALUES (1, 999)" << fk;
    QTest::newRow("diagnosis without admission") << "INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF) VALUES (1, 999, 1)" << fk;
    QTest::newRow("diagnosis without ICD code") << "INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF) VALUES (1, 1, 999)" << fk;
    // Differs from the two rows above only in that both parents exist, which shows that their
    // refusals come from the missing parent and not from something else in the statement.
    QTest::newRow("diagnosis accepted") << "INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF) VALUES (1, 1, 1)" << QString();
    QTest::newRow("document without admission") << "INSERT INTO TBL_BELGE (HSTKABUL_REF, SIRA, MEDULA_DURUM, TURU) VALUES (999, 1, 0, 0)" << fk;
    QTest::newRow("prescription row without prescription") << "INSERT INTO TBL_RECETE_SATIR (REF, RECETE_REF) VALUES (1, 999)" << fk;
    QTest::newRow("invoice line without header") << "INSERT INTO TBL_FATURA_SATIR (REF, FISREF) VALUES (1, 999)" << fk;
    // A foreign key is not checked when its column is NULL, so a line without a header is accepted
    // while one naming header 999 is refused.
    QTest::newRow("consumption line without header") << "INSERT INTO TBL_FATURA_SATIR (REF, FISREF) VALUES (2, NULL)" << QString();
    QTest::newRow("price of unknown kind") << "INSERT INTO TBL_HIZMET_FIYAT (REF, HIZMET_REF, FIYAT_TURU) VALUES (1, 1, 999)" << fk;
    QTest::newRow("service at unknown place") << "INSERT INTO TBL_HIZMET (REF, ISLEM_YERI) VALUES (2, 999)" << fk;
    QTest::newRow("duplicate ICD code") << "INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (2, 'A00', 'İkinci')" << uq;
    QTest::newRow("duplicate active ingredient") << "INSERT INTO TBL_ETKIN_MADDE (REF, KOD) VALUES (2, 'E1')" << uq;
    // Admission 2 is the one given a service line in the preparation; the delete is refused, so
    // the lines are not deleted along with it.
    QTest::newRow("deleting admission with lines") << "DELETE FROM TBL_HSTKABUL WHERE REF = 2" << fk;
  }
  void foreignKeysAndUniqueIndexes()
  {
    QFETCH(QString, sql);
    QFETCH(QString, state);
    cnn.Exec(QStringLiteral("BEGIN"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF) VALUES (1), (2)"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF) VALUES (10, 2)"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (1, 'A00', 'Kolera')"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD) VALUES (1, 'E1')"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_HIZMET (REF) VALUES (1)"));
    // The state is kept and the transaction rolled back before the comparison, because a failing
    // QCOMPARE leaves the method and would leave the transaction open for the next case.
    const QString got = sqlState(sql);
    cnn.Exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(got, state);
  }

  // The invoices' rules as the database keeps them, met by bare statements as any path would
  // send them: each refusal with its class and the Turkish sentence the program shows.
  // Invoices: 10 open (admission 1, one line), 11 closed into accrual 5 (admission 2, one
  // line), 12 a bulk invoice marking admission 3.
  void invoiceRules_data()
  {
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("refusal");  // "state: what the user reads"; empty when it goes through
    QTest::addColumn<QString>("after");    // a query's answer afterwards, when given
    QTest::addColumn<QString>("expected");
    // Joins state and sentence the way invoiceRules builds them from a caught error. fromUtf8
    // keeps the Turkish letters whole.
    const auto r = [](const char* state, const char* text) { return QString::fromUtf8(state) + QStringLiteral(": ") + QString::fromUtf8(text); };
    // The states group the rules: TBK01 deleting a closed invoice, TBK02 changing its amounts or
    // lines, TBK03 undoing a closing out of order, TBK04 an accrual that does not exist, TBK05
    // invoicing an admission twice, TBK06 a number used again.
    QTest::newRow("closed invoice deleted")
        << QStringList{"DELETE FROM TBL_FATURA WHERE REF = 11"}
        << r("TBK01", "00000011 numaralı fatura 5 kapama numarasıyla kapatılmış; kapatılmış fatura silinemez.") << ""
        << "";
    QTest::newRow("closed invoice's amount changed")
        << QStringList{"UPDATE TBL_FATURA SET TUTAR = 1 WHERE REF = 11"}
        << r("TBK02", "00000011 numaralı fatura 5 kapama numarasıyla kapatılmış; kapatılmış faturanın tutarları değiştirilemez.")
        << ""
        << "";
    // Closing freezes the amounts and the lines, not the whole row: the note and the print mark
    // can still be changed.
    QTest::newRow("closed invoice's note changed") << QStringList{"UPDATE TBL_FATURA SET ACK1 = 'not', YAZDIR = 1 WHERE REF = 11"}
                                                   << ""
                                                   << "SELECT ACK1 FROM TBL_FATURA WHERE REF = 11"
                                                   << "not";
    QTest::newRow("closed invoice's line changed")
        << QStringList{"UPDATE TBL_FATURA_SATIR SET FIYAT = 1 WHERE FISREF = 11"}
        << r("TBK02", "00000011 numaralı fatura 5 kapama numarasıyla kapatılmış; kapatılmış faturanın satırları değiştirilemez.")
        << ""
        << "";
    QTest::newRow("closed invoice's line deleted")
        << QStringList{"DELETE FROM TBL_FATURA_SATIR WHERE FISREF = 11"}
        << r("TBK02", "00000011 numaralı fatura 5 kapama numarasıyla kapatılmış; kapatılmış faturanın satırları değiştirilemez.")
        << ""
        << "";
    QTest::newRow("closed invoice opened while its accrual stands")
        << QStringList{"UPDATE TBL_FATURA SET KAPANO = 0, AK = 0 WHERE REF = 11"}
        << r("TBK03", "00000011 numaralı fatura 5 kapama numarasıyla kapatılmış; ancak o kapama iptal edilerek açılabilir.")
        << ""
        << "";
    // The order that works: cancel the accrual, open the invoice, delete its lines, then the
    // invoice. The last statement makes PostgreSQL run the checks it puts off until commit, which
    // this transaction does not reach.
    QTest::newRow("accrual cancelled, invoice opened and deleted")
        << QStringList{"DELETE FROM TBL_TAHAK WHERE REF = 5", "UPDATE TBL_FATURA SET KAPANO = 0, AK = 0, ODEME = 0 WHERE REF = 11",
                       "DELETE FROM TBL_FATURA_SATIR WHERE FISREF = 11", "DELETE FROM TBL_FATURA WHERE REF = 11",
                       "SET CONSTRAINTS ALL IMMEDIATE"}
        << ""
        << "SELECT count(*) FROM TBL_FATURA WHERE REF = 11"
        << "0";
    // The delete itself goes through, as in the case above; only the postponed check finds invoice
    // 11 still closed into accrual 5. Without the second statement no refusal would appear here.
    QTest::newRow("accrual deleted, its invoice left closed")
        << QStringList{"DELETE FROM TBL_TAHAK WHERE REF = 5", "SET CONSTRAINTS ALL IMMEDIATE"}
        << r("TBK03", "5 numaralı tahakkuk kapamasının faturaları açılmadan kapama silinemez.") << ""
        << "";
    QTest::newRow("closed into an accrual not there")
        << QStringList{"UPDATE TBL_FATURA SET KAPANO = 99, AK = 1 WHERE REF = 10"}
        << r("TBK04", "00000010 numaralı fatura kapatılamaz: 99 numaralı tahakkuk kaydı yok.") << ""
        << "";
    // Expects 2: invoice 11 from the preparation and invoice 10 closed now.
    QTest::newRow("closed into its accrual") << QStringList{"UPDATE TBL_FATURA SET KAPANO = 5, AK = 1 WHERE REF = 10"} << ""
                                             << "SELECT count(*) FROM TBL_FATURA WHERE KAPANO = 5"
                                             << "2";
    QTest::newRow("second institution invoice of an admission")
        << QStringList{"INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (13, '00000013', 7, 1)"}
        << r("TBK05", "1 numaralı protokolün 00000010 numaralı kurumsal faturası var; ikinci kez faturalandırılamaz.") << ""
        << "";
    // Same admission and statement as in the case above except for TIPI, 6 instead of 7: only a
    // second invoice of kind 7 is refused.
    QTest::newRow("patient invoice of an admission with an institution invoice")
        << QStringList{"INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (13, '00000013', 6, 1)"} << ""
        << "SELECT count(*) FROM TBL_FATURA WHERE HSTKABUL_REF = 1"
        << "2";
    QTest::newRow("institution invoice of an admission on a bulk invoice")
        << QStringList{"INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (13, '00000013', 7, 3)"}
        << r("TBK05", "3 numaralı protokol 00000012 numaralı toplu faturada; ayrıca faturalandırılamaz.") << ""
        << "";
    QTest::newRow("admission with its own invoice put on a bulk invoice")
        << QStringList{"UPDATE TBL_HSTKABUL SET TOPLU_FATURA_REF = 12 WHERE REF = 1"}
        << r("TBK05", "1 numaralı protokolün 00000010 numaralı kurumsal faturası var; toplu faturaya alınamaz.") << ""
        << "";
    // The new invoice 13 names no admission and is accepted. It is the second statement that is
    // refused, because admission 3 already bears the mark of invoice 12.
    QTest::newRow("admission moved to a second bulk invoice")
        << QStringList{"INSERT INTO TBL_FATURA (REF, FISNO, TIPI) VALUES (13, '00000013', 7)",
                       "UPDATE TBL_HSTKABUL SET TOPLU_FATURA_REF = 13 WHERE REF = 3"}
        << r("TBK05", "3 numaralı protokol 00000012 numaralı toplu faturada; başka bir toplu faturaya alınamaz.") << ""
        << "";
    // Deleting the bulk invoice clears the mark on admission 3, so no admission points to an
    // invoice that is gone.
    QTest::newRow("bulk invoice deleted frees its admissions")
        << QStringList{"DELETE FROM TBL_FATURA WHERE REF = 12"} << ""
        << "SELECT count(*) FROM TBL_HSTKABUL WHERE TOPLU_FATURA_REF IS NOT NULL"
        << "0";
    QTest::newRow("invoice number used twice in a kind")
        << QStringList{"INSERT INTO TBL_FATURA (REF, FISNO, TIPI) VALUES (13, '00000010', 7)", "SET CONSTRAINTS ALL IMMEDIATE"}
        << r("TBK06", "00000010 fatura numarası bu fatura türünde daha önce kullanılmış; fatura kaydedilmedi.") << ""
        << "";
    // The number is checked only at the end of the transaction: '00000010' is a duplicate for a
    // moment and moves to '00000014' before the check. A check at each statement would refuse the
    // insert.
    QTest::newRow("invoice number moved off before the commit")
        << QStringList{"INSERT INTO TBL_FATURA (REF, FISNO, TIPI) VALUES (13, '00000010', 7)",
                       "UPDATE TBL_FATURA SET FISNO = '00000014' WHERE REF = 13", "SET CONSTRAINTS ALL IMMEDIATE"}
        << ""
        << "SELECT FISNO FROM TBL_FATURA WHERE REF = 13"
        << "00000014";
    QTest::newRow("the same number in another kind")
        << QStringList{"INSERT INTO TBL_FATURA (REF, FISNO, TIPI) VALUES (13, '00000010', 6)", "SET CONSTRAINTS ALL IMMEDIATE"} << ""
        << "SELECT count(*) FROM TBL_FATURA WHERE FISNO = '00000010'"
        << "2";
    // Both rows come in one statement and no constraint is forced, so the receipt number is
    // checked at once, unlike the invoice number.
    QTest::newRow("receipt number used twice")
        << QStringList{"INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, FIS) VALUES (1, 10, 1, -5, 'T1'), (2, 10, 1, -5, 'T1')"}
        << r("TBK06", "T1 fiş numarası daha önce kullanılmış.") << ""
        << "";
  }
  void invoiceRules()
  {
    QFETCH(QStringList, sql);
    QFETCH(QString, refusal);
    QFETCH(QString, after);
    QFETCH(QString, expected);
    cnn.Exec(QStringLiteral("BEGIN"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF) VALUES (1), (2), (3)"));
    // Accrual 5 must exist before invoice 11 is closed into it below, or TBK04 would refuse the
    // preparation itself.
    cnn.Exec(QStringLiteral("INSERT INTO TBL_TAHAK (REF, KAPANO) VALUES (5, 5)"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF, TUTAR) VALUES (10, '00000010', 7, 1, 10), "
                            "(11, '00000011', 7, 2, 10), (12, '00000012', 7, NULL, 10)"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_FATURA_SATIR (REF, FISREF, MIKTAR, FIYAT) VALUES (1, 10, 1, 10), (2, 11, 1, 10)"));
    // Closed only after its line is in and its amount is set, since lines and amounts can no
    // longer be changed once the invoice is closed.
    cnn.Exec(QStringLiteral("UPDATE TBL_FATURA SET KAPANO = 5, AK = 1 WHERE REF = 11"));
    cnn.Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET TOPLU_FATURA_REF = 12 WHERE REF = 3"));
    // Runs the postponed checks of the prepared rows now, so that a mistake in the preparation
    // does not show up as the case's refusal.
    cnn.Exec(QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"));
    // Back to postponed checks, the state in which the cases decide for themselves when the checks
    // run.
    cnn.Exec(QStringLiteral("SET CONSTRAINTS ALL DEFERRED"));
    QString got;
    cnn.Exec(QStringLiteral("SAVEPOINT t"));
    // Stops at the first refused statement, so a case with several statements reports the one that
    // failed. The text compared is the sentence from KorUserMessage, not the server's raw message.
    try {
      for (const QString& s : sql)
        cnn.Exec(s);
    } catch (const EDatabaseError& e) {
      got = e.SqlState() + QStringLiteral(": ") + KorUserMessage(e);
    }
    QString answer;
    // Asked only when nothing was refused: after an error the transaction accepts no further
    // query. For a refused case the expected answer is therefore empty.
    if (got.isEmpty() && !after.isEmpty())
      answer = cnn.Scalar(after).toString();
    cnn.Exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(got, refusal);
    QCOMPARE(answer, expected);
  }

  // A row written by a bare statement starts as the data module's new row does.
  void startingValues_data()
  {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("values");
    // The columns are SQL expressions, and their results are joined with "|" in the same order.
    // Dates are compared with CURRENT_DATE inside the query, so the expected text does not depend
    // on the day.
    QTest::newRow("report") << "TBL_RAPOR"
                            << "TRH = CURRENT_DATE, TIP, KAYIT_DURUM, MEDULA_DURUM, RAPOR_TURU, DUZENLEME_TURU"
                            << "true|2|0|0|1|1";
    QTest::newRow("service") << "TBL_HIZMET"
                             << "DURUM, SNET_DURUM, MSVS_DURUM"
                             << "0|9|9";
    QTest::newRow("service line") << "TBL_ALINAN_HIZMET"
                                  << "LAB_CIHAZ_DURUM, LAB_DURUM, MEDULA_DURUM, SNET_DURUM"
                                  << "1|0|1|0";
    // SAAT is text with hours and minutes, so the row's time lies behind the clock by the lost
    // seconds: a row written at 14:35:50 holds 14:35 and differs by 50 seconds, within the 120
    // allowed.
    QTest::newRow("account row") << "TBL_CHISLEM"
                                 << "DURUM, TRH = CURRENT_DATE, abs(extract(epoch FROM (SAAT || ':00')::time - LOCALTIME)) < 120"
                                 << "0|true|true";
    // The expression MEDULA_ISTISNAI = '' yields true only for an empty string. Selected bare,
    // NULL and an empty string would both show as an empty piece of the joined text.
    QTest::newRow("admission") << "TBL_HSTKABUL"
                               << "DURUM, TRH = CURRENT_DATE, GEL_NEDEN, MEDULA_AKTARIM, MEDULA_TAKIP_TURU, MEDULA_PROV_TURU, "
                                  "MEDULA_TEDAVI_TURU, MEDULA_SORGU_TURU, MEDULA_ISTISNAI = '', SNET_DURUM, SNET_DURUM_GI"
                               << "0|true|0|0|1|1|1|0|true|0|0";
    QTest::newRow("patient") << "TBL_KIMLIK"
                             << "CINSIYET, MEDENIHAL, KANGRUP, ILKTRH = CURRENT_DATE, SONTRH = CURRENT_DATE, EMEKLI, TIP"
                             << "0|0|8|true|true|0|1";
    QTest::newRow("price") << "TBL_HIZMET_FIYAT"
                           << "TRH = CURRENT_DATE, KDV"
                           << "true|8";
  }
  void startingValues()
  {
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QFETCH(QString, values);
    // SET LOCAL below lasts only until the end of this transaction. The replica role turns off the
    // triggers that check foreign keys, while NOT NULL still holds, which is why a price needs its
    // service key.
    cnn.Exec(QStringLiteral("BEGIN"));
    // The row alone, without the rows its keys would name: rolled back after.
    cnn.Exec(QStringLiteral("SET LOCAL session_replication_role = replica"));
    QStringList got;
    try {
      // The one column that must be given (a price's service) takes a key no row has.
      const int ref = cnn.Scalar(table == QLatin1String("TBL_HIZMET_FIYAT")
                                     ? QStringLiteral("INSERT INTO %1 (HIZMET_REF) VALUES (-1) RETURNING REF").arg(table)
                                     : QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING REF").arg(table))
                          .toInt();
      // Reads back the row through the key the insert returned, so rows already in the table do
      // not matter.
      QSqlQuery q = cnn.Exec(QStringLiteral("SELECT %1 FROM %2 WHERE REF = ?").arg(columns, table), {ref});
      if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
          got << q.value(i).toString();
      // Releases the result before the rollback ends the transaction it belongs to.
      q.finish();
    } catch (const EDatabaseError& e) {
      // The error text takes the place of the values, so a refused insert shows its reason in the
      // failed comparison.
      got << e.Message();
    }
    cnn.Exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(got.join(QLatin1Char('|')), values);
  }

  void ageText_data()
  {
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");
    // Whole months first, then days: 15 January plus 2 months is 15 March, and 3 more days give
    // the 18th. Under one year the years are left out.
    QTest::newRow("2 months 3 days") << QDate(2024, 1, 15) << QDate(2024, 3, 18) << "2 ay 3 gün";
    // The extra day is not shown. From the sixth birthday on the text has years only, while at 5
    // and 3 years months and days are still given.
    QTest::newRow("7 years 1 day") << QDate(2019, 3, 18) << QDate(2026, 3, 19) << "7 yaş";
    QTest::newRow("3 years 2 months 3 days") << QDate(2023, 1, 15) << QDate(2026, 3, 18) << "3 yaş 2 ay 3 gün";
    // 10 June 2020 plus 5 years and 11 months is 10 May 2026, and 30 days more reach 9 June. One
    // day later the text becomes "6 yaş".
    QTest::newRow("day before birthday") << QDate(2020, 6, 10) << QDate(2026, 6, 9) << "5 yaş 11 ay 30 gün";
    QTest::newRow("sixth birthday") << QDate(2020, 6, 10) << QDate(2026, 6, 10) << "6 yaş";
    QTest::newRow("same day") << QDate(2026, 6, 10) << QDate(2026, 6, 10) << "0 ay 0 gün";
    // 31 January plus one month is cut to 29 February 2024, so 1 March is one day later.
    QTest::newRow("month end") << QDate(2024, 1, 31) << QDate(2024, 3, 1) << "1 ay 1 gün";
    // 29 February plus one year becomes 28 February 2021, so 1 March gives 1 year and 1 day, with
    // the zero months still written.
    QTest::newRow("leap day") << QDate(2020, 2, 29) << QDate(2021, 3, 1) << "1 yaş 0 ay 1 gün";
  }
  void ageText()
  {
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(QString, text);
    QCOMPARE(cnn.Scalar(QStringLiteral("SELECT FN_GETAGE_STR(CAST(? AS timestamp), CAST(? AS timestamp))"),
                        {birth, today})
                 .toString(),
             text);
  }

  void ageYears()
  {
    // FN_GETAGE with one argument goes by today's date, so the day is asked of the server; the
    // test machine's clock could differ around midnight.
    const QDate today = cnn.Scalar(QStringLiteral("SELECT CURRENT_DATE")).toDate();
    auto age = [&](const QDate& d) {
      return cnn.Scalar(QStringLiteral("SELECT FN_GETAGE(CAST(? AS timestamp))"), {d}).toInt();
    };
    // The three dates surround a birthday: 40 on the day itself, 39 for someone born one day
    // later, and still 40 for someone born one day earlier.
    QCOMPARE(age(today.addYears(-40)), 40);
    QCOMPARE(age(today.addYears(-40).addDays(1)), 39);
    QCOMPARE(age(today.addYears(-40).addDays(-1)), 40);
    QCOMPARE(age(today), 0);
    // An unknown birth date gives NULL, which differs from the age 0 of someone born today.
    QVERIFY(cnn.Scalar(QStringLiteral("SELECT FN_GETAGE(NULL)")).isNull());
  }

  void identityNumber_data()
  {
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<int>("valid");
    // Odd places among the first nine add up to 2 and even ones to 0; 2 * 7 - 0 = 14 gives the
    // tenth digit 4. The first ten digits add up to 6, the eleventh.
    QTest::newRow("valid") << QVariant(QStringLiteral("10000000146")) << 1;
    // Here the difference is 0 * 7 - 4 = -4, which must become 6 and not stay negative. The first
    // ten digits then add up to 10, giving 0 as the last.
    QTest::newRow("valid, negative difference") << QVariant(QStringLiteral("01010101060")) << 1;
    QTest::newRow("wrong tenth digit") << QVariant(QStringLiteral("10000000156")) << 0;
    // The last digit is the sum of the first ten as written: only the tenth digit's own check
    // refuses these.
    QTest::newRow("wrong tenth digit, last digit from it") << QVariant(QStringLiteral("10000000157")) << 0;
    QTest::newRow("wrong tenth digit, last digit from it, negative difference")
        << QVariant(QStringLiteral("01010101071")) << 0;
    // The tenth digit is right and only the sum fails: it is 6, not 7.
    QTest::newRow("wrong eleventh digit") << QVariant(QStringLiteral("10000000147")) << 0;
    // Wrong lengths, letters and blanks must give 0 and not an error, since an exception from the
    // function would end the case.
    QTest::newRow("ten digits") << QVariant(QStringLiteral("1000000014")) << 0;
    QTest::newRow("twelve digits") << QVariant(QStringLiteral("100000001460")) << 0;
    QTest::newRow("non-numeric") << QVariant(QStringLiteral("1000000014A")) << 0;
    QTest::newRow("blank inside") << QVariant(QStringLiteral("1000000 146")) << 0;
    QTest::newRow("empty") << QVariant(QString()) << 0;
    QTest::newRow("null") << QVariant() << 0;
  }
  void identityNumber()
  {
    QFETCH(QVariant, text);
    QFETCH(int, valid);
    QCOMPARE(cnn.Scalar(QStringLiteral("SELECT FN_TCKIMLIK_GECERLI(CAST(? AS varchar))"), {text}).toInt(), valid);
  }

  void dateWithTime_data()
  {
    QTest::addColumn<QString>("saat");
    QTest::addColumn<QString>("moment");
    // The time already in the date, 11:12:13, is replaced and not added to: hour and minute come
    // from the text, the seconds become zero.
    QTest::newRow("time") << "14:35"
                          << "2024-05-06 14:35:00";
    QTest::newRow("short hour") << "9:05"
                                << "2024-05-06 09:05:00";
    QTest::newRow("empty") << ""
                           << "2024-05-06 00:00:00";
    // A text that is no time gives midnight instead of an error, so one bad entry does not break a
    // query over many rows.
    QTest::newRow("malformed") << "25:99"
                               << "2024-05-06 00:00:00";
    QTest::newRow("text") << "öğle"
                          << "2024-05-06 00:00:00";
  }
  void dateWithTime()
  {
    QFETCH(QString, saat);
    QFETCH(QString, moment);
    QCOMPARE(cnn.Scalar(QStringLiteral("SELECT to_char(FN_TRH_SAAT(CAST('2024-05-06 11:12:13' AS timestamp), ?), "
                                       "'YYYY-MM-DD HH24:MI:SS')"),
                        {saat})
                 .toString(),
             moment);
  }

  void tableSizes()
  {
    cnn.Exec(QStringLiteral("BEGIN"));
    // Three rows against one makes the expected order of the first two names certain. The rows are
    // not committed, yet the function must count them.
    cnn.Exec(QStringLiteral("INSERT INTO TBL_MESLEK (REF) VALUES (1), (2), (3)"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_VEZNE (REF) VALUES (1)"));
    QSqlQuery q = cnn.Exec(QStringLiteral("SELECT * FROM SP_TABLOLAR()"));
    const QSqlRecord r = q.record();
    QStringList columns;
    for (int i = 0; i < r.count(); ++i)
      columns << r.fieldName(i);
    QStringList names;
    QList<qint64> rows;
    while (q.next()) {
      names << q.value(1).toString();
      rows << q.value(2).toLongLong();
    }
    cnn.Exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(columns, (QStringList{"id", "name", "rows", "reserved", "data", "index_size", "unused"}));
    // Empty tables are listed too, so the number of names equals the number of tables.
    QCOMPARE(names.size(), Expected::Tables);
    // The tables with the most rows come first. This holds only while the others hold fewer, so a
    // case that left rows behind in another table could push these names down.
    QCOMPARE(names.value(0), QStringLiteral("tbl_meslek"));
    QCOMPARE(rows.value(0), qint64(3));
    QCOMPARE(names.value(1), QStringLiteral("tbl_vezne"));
    QCOMPARE(rows.value(1), qint64(1));
  }

  void viewsJoin()
  {
    cnn.Exec(QStringLiteral("BEGIN"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, CINSIYET) VALUES (1, 'AYŞE', 'YILMAZ', 1)"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI) VALUES (1, 'DR. ALİ')"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, DOKTOR_REF) VALUES (1, 1, 1)"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, KISI_TUTAR) VALUES (1, 1, 50), (2, 1, 50), (3, 1, NULL)"));
    cnn.Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TUTAR) VALUES "
                            "(1, 0, 1, 50), (2, 0, 1, -50), (3, 0, 2, 50), (4, 0, 2, -20)"));
    QSqlQuery q = cnn.Exec(QStringLiteral("SELECT REF, KISI_ODEME, KIMLIK_ADSOY, KIMLIK_CINSIYET, DOKTOR_ADI "
                                          "FROM VW_ALINAN_HIZMET ORDER BY REF"));
    QStringList got;
    while (q.next())
      got << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
    cnn.Exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(got, (QStringList{"1 1 AYŞE YILMAZ K DR. ALİ", "2 0 AYŞE YILMAZ K DR. ALİ", "3 1 AYŞE YILMAZ K DR. ALİ"}));
  }

  // The first call adds the column and returns true; the second finds it, whatever the case of the
  // name, and returns false. No transaction surrounds this, so the column stays in the shared
  // database.
  void addColumnOnce()
  {
    QVERIFY(AlanEkle(cnn, QStringLiteral("TBL_SAYAC"), QStringLiteral("ACIKLAMA"), QStringLiteral("varchar(50) NULL")));
    QVERIFY(!AlanEkle(cnn, QStringLiteral("TBL_SAYAC"), QStringLiteral("aciklama"), QStringLiteral("varchar(50) NULL")));
    QVERIFY(cnn.TableInfo(QStringLiteral("TBL_SAYAC")).IndexOf(QStringLiteral("ACIKLAMA")) >= 0);
    // Table and column names cannot be bound as parameters in DDL, so a text that is not a plain
    // name must be refused with an exception before it becomes part of a statement.
    QVERIFY_THROWS_EXCEPTION(EKorError, AlanEkle(cnn, QStringLiteral("TBL_SAYAC; DROP TABLE TBL_GECICI"),
                                                 QStringLiteral("X"), QStringLiteral("integer")));
  }

  // The console's sample maintenance script adds only the creation script's own objects, each
  // where it is missing: on a database the script made it runs clean and adds nothing.
  void sampleMaintenanceScriptChangesNothing()
  {
    const QString katalog = QStringLiteral(
        "SELECT (SELECT count(*) FROM pg_indexes WHERE schemaname = 'public') || '/' || "
        "(SELECT count(*) FROM information_schema.columns WHERE table_schema = 'public') || '/' || "
        "(SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public')");
    // Taken just before the run, so columns added by earlier cases are in both readings and do not
    // disturb the comparison.
    const QString once = cnn.Scalar(katalog).toString();
    const QString script = TFormAnaMenu::VeriDuzeltScript();
    for (const char* s : {"CREATE TABLE IF NOT EXISTS TBL_REGISTRY (\n  REF integer NOT NULL,",
                          "CREATE INDEX IF NOT EXISTS TBL_MSVS_DETAY_IDX ON TBL_MSVS_DETAY (KAYNAK_TIP, KAYNAK_REF)\nGO\n",
                          "ALTER TABLE TBL_ILAC_TANIM ADD COLUMN IF NOT EXISTS BARKOD varchar(15) NULL\nGO\n"})
      QVERIFY2(script.contains(QLatin1String(s)), qPrintable(script));
    // All 8 batches run even though nothing is missing: IF NOT EXISTS turns each of them into a
    // statement without effect, not an error.
    QCOMPARE(RunDBScript(cnn, script), 8);
    QCOMPARE(cnn.Scalar(katalog).toString(), once);
  }

  void batchSplitting()
  {
    // A line holding only "go", in any case and with blanks around it, ends a batch. The blank
    // stretch between two of them yields no batch, CRLF becomes a plain line end, the last batch
    // needs no closing line, and 'go' inside a statement does not split it.
    const QStringList b = DBScriptBatches(QStringLiteral("SELECT 1\ngo\n\n  \nGO\r\nSELECT 2\r\n go \nSELECT 'go'\n"));
    QCOMPARE(b, (QStringList{"SELECT 1\n", "SELECT 2\n", "SELECT 'go'\n"}));
  }

  void failingBatchIsReported()
  {
    try {
      // The middle batch is misspelt, so a number of 2 shows that batches are counted from 1 and
      // that the first one had passed.
      RunDBScript(cnn, QStringLiteral("SELECT 1\ngo\nSELEC 2\ngo\nSELECT 3\ngo\n"));
      QFAIL("the bad batch was accepted");
    } catch (const EDBScriptError& e) {
      QCOMPARE(e.BatchNo(), 2);
      QCOMPARE(e.BatchText(), QStringLiteral("SELEC 2\n"));
      QVERIFY2(e.ServerMessage().contains(QLatin1String("SELEC")), qPrintable(e.ServerMessage()));
      // The message shown to the user must carry all three parts: the batch's number, its text and
      // the server's own answer.
      QVERIFY(e.Message().contains(QStringLiteral("2. bölümü")));
      QVERIFY(e.Message().contains(QLatin1String("SELEC 2")));
      QVERIFY(e.Message().contains(e.ServerMessage()));
    }
  }

  void secondRunFailsAtFirstTable()
  {
    try {
      RunDBScript(cnn);
      QFAIL("the script ran twice");
    } catch (const EDBScriptError& e) {
      // The script's first statement already meets an existing table, so a second run stops in
      // batch 1, before it could change anything in the built database.
      QCOMPARE(e.BatchNo(), 1);
      QVERIFY(e.BatchText().contains(QLatin1String("CREATE TABLE TBL_ALINAN_HIZMET (")));
      QCOMPARE(e.SqlState(), QStringLiteral("42P07"));  // duplicate table
    }
  }

  // Run again on a built database, the tool builds nothing and says so, without the script.
  void toolOnABuiltDatabase()
  {
    // Also confirms that the table named in addColumnOnce's refused text was not dropped, as that
    // case ran earlier on this database.
    QCOMPARE(ExistingTableCount(cnn), Expected::Tables);
    QProcess tool;
    // Found relative to the test's own directory, so the build tree's layout must stay as it is.
    // The connection string is the tool's only argument and points to the database already built.
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/core/tibrova_dbscript"),
               {m_cs});
    QVERIFY(tool.waitForFinished(60000));
    // Refusing to build counts as failure for a calling script, hence exit code 1; the explanation
    // goes to standard error.
    QCOMPARE(tool.exitCode(), 1);
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(said.startsWith(DBAlreadyHasTablesMessage(cnn.Scalar(QStringLiteral("SELECT current_database()")).toString(),
                                                       Expected::Tables)),
             qPrintable(said));
    QVERIFY(!said.contains(QLatin1String("CREATE TABLE")));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                                  "AND table_type = 'BASE TABLE'")),
             Expected::Tables);
  }

  // An ordinary owner, where another user made the reading role: its tables are still opened
  // to the role (credentials left out), and the answer says what the administrator runs.
  void readingRoleForAnOrdinaryOwner()
  {
    // A connection of its own, because SET ROLE and search_path change the whole session and would
    // affect the other cases on the shared one.
    TKorConnection c(QStringLiteral("sahip"));
    c.SetConnectionString(m_cs);
    c.Open();
    // The reading role must already exist and belong to someone else: the point is an owner who
    // cannot grant membership in it.
    QVERIFY(c.Scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'tibrova_kosul_okuyucu'")).toInt() == 1);
    // The order matters: role and schema are created with the login's own rights, then SET ROLE
    // makes the new role the owner of the two tables. One has a password column, the other holds
    // the failed logins.
    for (const char* sql : {"CREATE ROLE tibrova_sahip NOLOGIN", "CREATE SCHEMA sahip AUTHORIZATION tibrova_sahip",
                            "SET ROLE tibrova_sahip", "SET search_path = sahip",
                            "CREATE TABLE TBL_DENEME (REF integer, ADI text, LOGIN_SIFRE text)",
                            "CREATE TABLE TBL_GIRIS_HATA (KULLANICI text, HATA_SAYISI integer)"})
      c.Exec(QString::fromLatin1(sql));
    // The role's own tables are opened to the reader, but the membership is beyond its rights, so
    // the returned text names the GRANT an administrator has to run.
    const QString notice = KorKosulRoluKur(c);
    QVERIFY2(notice.contains(QLatin1String("GRANT tibrova_kosul_okuyucu TO tibrova_sahip;")), qPrintable(notice));
    // Rights are given column by column: in the same table the name can be read and the password
    // column cannot.
    QVERIFY(c.Scalar(QStringLiteral("SELECT has_column_privilege('tibrova_kosul_okuyucu', 'sahip.tbl_deneme', 'adi', 'SELECT')")).toBool());
    QVERIFY(!c.Scalar(QStringLiteral("SELECT has_column_privilege('tibrova_kosul_okuyucu', 'sahip.tbl_deneme', 'login_sifre', 'SELECT')")).toBool());
    // The codes typed at the login (a password typed into the code's box among them): none.
    QVERIFY(!c.Scalar(QStringLiteral("SELECT has_column_privilege('tibrova_kosul_okuyucu', 'sahip.tbl_giris_hata', 'kullanici', 'SELECT') "
                                     "OR has_column_privilege('tibrova_kosul_okuyucu', 'sahip.tbl_giris_hata', 'hata_sayisi', 'SELECT')"))
                 .toBool());
    // Granting the membership needs the login's own rights again; the tables' owner could not do
    // it.
    c.Exec(QStringLiteral("RESET ROLE"));
    // Once a member, nothing is left to say.
    c.Exec(QStringLiteral("GRANT tibrova_kosul_okuyucu TO tibrova_sahip"));
    c.Exec(QStringLiteral("SET ROLE tibrova_sahip"));
    QCOMPARE(KorKosulRoluKur(c), QString());
    // PostgreSQL does not drop a role that still owns something or holds privileges, so the schema
    // and the remaining rights go first. Roles belong to the whole server, so this one would
    // outlive the test database.
    for (const char* sql : {"RESET ROLE", "DROP SCHEMA sahip CASCADE", "DROP OWNED BY tibrova_sahip", "DROP ROLE tibrova_sahip"})
      c.Exec(QString::fromLatin1(sql));
  }

  void fixtureDatabaseHasSchema()
  {
    const QString cs = TTestDatabase::ConnectStringWithSchema();
    QVERIFY(!cs.isEmpty());
    const qint64 ms = TTestDatabase::SchemaCreationMs();
    qInfo("test fixture schema: %lld ms", ms);
    // Made once for the whole test program, however many tests ask for it.
    QVERIFY(ms > 0);
    // The second call must return the same database and the same creation time; a schema built
    // again would change the measured time.
    QCOMPARE(TTestDatabase::ConnectStringWithSchema(), cs);
    QCOMPARE(TTestDatabase::SchemaCreationMs(), ms);
    TKorConnection other(QStringLiteral("fixture"));
    other.SetConnectionString(cs);
    other.Open();
    QCOMPARE(other.Scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public' "
                                         "AND table_type = 'BASE TABLE'"))
                 .toInt(),
             Expected::Tables);
    // The plain test database and the one with the schema are reached by different strings, so a
    // test asking for an empty one does not get these tables.
    QVERIFY(TTestDatabase::ConnectString() != cs);
  }
};

// No window is needed here, so this main creates only a QCoreApplication and the program runs
// without a display.
QTEST_GUILESS_MAIN(TestDBScript)
#include "test_dbscript.moc"
