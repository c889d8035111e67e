// The money rules on the real schema: an admission's balance and its list fragment, a debt
// row's paid and refunded parts, the cash desk's sign rule, and the closing's transfer of
// the open balance to the institution unit, also between two workstations.
#include "CariHesap.h"
#include "DM.h"
#include "KorError.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

namespace {
// One movement as a test writes it by hand (TIP, CARI_REF, BORC, ALACAK, DURUM, KAYNAK_TIP, KAYNAK_REF).
struct Row {
  // In the cases below, 0 to 9 count as debt and 10 to 19 as payment; 20 and above stay out of an
  // admission's balance.
  int tip;
  int cari;
  double borc;
  double alacak;
  // 0 is active. An admission's balance takes only active rows, while a debt row's paid and
  // refunded parts ignore the state.
  int durum = 0;
  // Left as a null QVariant, the row has no source and so belongs to no service line.
  QVariant kaynakTip = QVariant();
  QVariant kaynakRef = QVariant();
};
using Rows = QList<Row>;
}  // namespace
// addColumn and QFETCH find the column's type through Qt's meta-type system, and the macro has to
// stand outside any namespace, hence its place after the unnamed one.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(QList<QStringList>)

class TestCariHesap : public QObject {
  Q_OBJECT
  TDM dm;
  // Some checks spell this key out as 500, in SQL text and in the expected transfer note, so a new
  // value has to be carried over to them.
  static constexpr int Kabul = 500;  // the admission of every case
  // Also written as a literal 7 in init() and in the transfer's sum.
  static constexpr int Birim = 7;    // its institution unit

  // Last key handed out. add() raises it before the insert, so right after add() it is the key of
  // the row just written; cases that need a parent key copy it before the next add(). It is not
  // reset between cases.
  int ref = 9000;
  // Writes straight to the table, so the reading rules are checked without relying on HareketYaz.
  // TUTAR is the signed difference: a payment of 20 is stored as BORC 0, ALACAK 20, TUTAR -20.
  void add(const Row& r)
  {
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, KAYNAK_TIP, KAYNAK_REF) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {++ref, r.tip, r.cari, r.borc, r.alacak, r.borc - r.alacak, r.durum, r.kaynakTip, r.kaynakRef});
  }
  // A birim of 0 is stored as 0, not NULL, and means the admission has no institution unit.
  void admission(int key, int birim)
  {
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, BIRIM_REF, TRH) VALUES (?, ?, CURRENT_DATE)"), {key, birim});
  }
  // Puts a list's SQL fragment in a SELECT over one admission. The fragment is pasted in as text
  // and must refer to the row as HK; only the key is bound.
  double sql(const QString& expr, int key)
  {
    return dm.AppConnection.Scalar(QStringLiteral("SELECT %1 FROM TBL_HSTKABUL HK WHERE HK.REF = ?").arg(expr), {key}).toDouble();
  }
  // Counts come back as doubles too, which is why they are compared with 0.0 or 2.0.
  double scalar(const QString& s) { return dm.AppConnection.Scalar(s).toDouble(); }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    const QString cs = TTestDatabase::ConnectStringWithSchema();
    QVERIFY(!cs.isEmpty());
    dm.Connect(cs);
    dm.CurrentUserCode = [] { return QStringLiteral("TEST"); };
  }
  // Runs before each data row as well as each plain case, so all start from the same unit and
  // admission inside an open transaction.
  void init()
  {
    dm.StartTransaction();
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, ACK) VALUES (7, 'Birim')"));
    admission(Kabul, Birim);
  }
  // Undoes what the case wrote. The two-workstation cases also call it first, to leave init()'s
  // transaction.
  void cleanup()
  {
    // A failed check returns at once and may leave inner transactions open, so this unwinds until
    // none is left.
    while (dm.TransactionCount > 0)
      dm.RollbackTransaction();
  }

  void balance_data()
  {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<double>("borc");
    QTest::addColumn<double>("odenen");
    QTest::addColumn<double>("bakiye");
    const int K = Kabul;
    QTest::newRow("none") << Rows{} << 0.0 << 0.0 << 0.0;
    QTest::newRow("debt and collection") << Rows{{0, K, 100, 0}, {10, K, 0, 20}} << 100.0 << 20.0 << 80.0;
    // Debt is 100 + 10 + 25 = 135 and paid is 60 + 5 + 25 = 90, leaving 45. A refund raises the
    // debt side; it does not lower what was paid.
    QTest::newRow("refund, discount, notes") << Rows{{0, K, 100, 0}, {10, K, 0, 60}, {1, K, 10, 0}, {11, K, 0, 5}, {2, K, 25, 0}, {12, K, 0, 25}}
                                             << 135.0 << 90.0 << 45.0;
    // The collection of 40 has state 1 and the debt of 30 has state 2; both drop out, so the full
    // 100 stays open.
    QTest::newRow("inactive rows left out") << Rows{{0, K, 100, 0}, {10, K, 0, 40, 1}, {0, K, 30, 0, 2}} << 100.0 << 0.0 << 100.0;
    QTest::newRow("types 20 and above never count") << Rows{{20, K, 50, 0}, {30, K, 11, 0}, {40, K, 80, 0}, {50, K, 0, 10}, {53, K, 0, 5}}
                                                    << 0.0 << 0.0 << 0.0;
    QTest::newRow("other accounts") << Rows{{0, K + 1, 100, 0}, {10, K + 1, 0, 20}} << 0.0 << 0.0 << 0.0;
    // An amount on the credit side of a debt type is taken off the debt, 100 - 50, and is not
    // shown as paid.
    QTest::newRow("a debt row corrected to -50 lowers the debt") << Rows{{0, K, 100, 0}, {0, K, 0, 50}} << 50.0 << 0.0 << 50.0;
    // The credit of 80 has type 0, so the debt falls to 20 while paid stays at the 20 really
    // collected.
    QTest::newRow("transfer credit clears it") << Rows{{0, K, 100, 0}, {10, K, 0, 20}, {0, K, 0, 80}} << 20.0 << 20.0 << 0.0;
    // In doubles 0.1 + 0.2 is slightly more than 0.3, and QCOMPARE against 0.0 allows no
    // tolerance, so a leftover of that size in the balance would fail here.
    QTest::newRow("cents") << Rows{{0, K, 0.1, 0}, {0, K, 0.2, 0}, {10, K, 0, 0.3}} << 0.3 << 0.3 << 0.0;
  }
  void balance()
  {
    QFETCH(Rows, rows);
    QFETCH(double, borc);
    QFETCH(double, odenen);
    QFETCH(double, bakiye);
    // Makes K + 1 a real admission, so the "other accounts" rows belong to somebody else and are
    // not merely orphans.
    admission(Kabul + 1, 0);
    for (const Row& r : rows)
      add(r);
    const CariHesap::THastaKabulBakiye b = CariHesap::HastaKabulBakiye(dm, Kabul);
    QCOMPARE(b.Borc, borc);
    QCOMPARE(b.Odenen, odenen);
    QCOMPARE(b.Bakiye, bakiye);
    // A list computes the same for the admission.
    const QString hk = QStringLiteral("HK.REF");
    // The fragments get the outer column HK.REF instead of a key, as a list with many admissions
    // would use them.
    QCOMPARE(sql(CariHesap::BorcSql(hk), Kabul), borc);
    QCOMPARE(sql(CariHesap::OdenenSql(hk), Kabul), odenen);
    QCOMPARE(sql(CariHesap::BakiyeSql(hk), Kabul), bakiye);
    // Locked, inside the open transaction, the figures are the same.
    QCOMPARE(CariHesap::HastaKabulBakiye(dm, Kabul, true).Bakiye, bakiye);
  }

  // The balance the database keeps per admission follows every way a statement writes account
  // rows: after each step both admissions' kept sums, as the lists read them, equal the sums of
  // their rows. Each step is a list of statements run in turn; K is the admission, L another,
  // M an account whose admission row is written only by the last step.
  void keptBalance_data()
  {
    // The sums are compared after a whole step, not between the statements inside it.
    QTest::addColumn<QList<QStringList>>("steps");
    // Amounts are passed as text so that NULL can be written as well; COALESCE keeps TUTAR a
    // number then. The account is a placeholder that keptBalance() fills in.
    const auto ins = [](int ref, int tip, const char* cari, const char* borc, const char* alacak, int durum = 0) {
      return QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) VALUES (%1, %2, %3, %4, %5, "
                            "COALESCE(%4, 0) - COALESCE(%5, 0), %6)")
          .arg(ref)
          .arg(tip)
          .arg(QLatin1String(cari), QLatin1String(borc), QLatin1String(alacak))
          .arg(durum);
    };
    // Gives K a debt of 112.5 and 30 paid, and L a debt of 40 and 5 paid. The type 30 row is there
    // to stay uncounted.
    const QString seed = QStringLiteral(
        "INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) VALUES "
        "(9101, 0, {K}, 100, 0, 100, 0), (9102, 10, {K}, 0, 30, -30, 0), (9103, 0, {L}, 40, 0, 40, 0), "
        "(9104, 11, {L}, 0, 5, -5, 0), (9105, 2, {K}, 12.5, 0, 12.5, 0), (9106, 30, {K}, 9, 0, 9, 0)");
    // Ends with K at debt 100 + 7 = 107 and paid 30 + 4.5 = 34.5; the type 40 row and the inactive
    // one add nothing.
    QTest::newRow("one row at a time") << QList<QStringList>{
        {ins(9101, 0, "{K}", "100", "0")}, {ins(9102, 10, "{K}", "0", "30")}, {ins(9103, 1, "{K}", "7", "NULL")}, {ins(9104, 12, "{K}", "NULL", "4.5")}, {ins(9105, 40, "{K}", "80", "0")}, {ins(9106, 5, "{K}", "3", "0", 1)}};
    QTest::newRow("many rows, many accounts") << QList<QStringList>{{seed}};
    // K's debt goes from 112.5 to 132.5, then to 120 when the note's amount becomes NULL, which
    // must count as 0. The middle step changes a row of each admission in one statement.
    QTest::newRow("amounts") << QList<QStringList>{
        {seed}, {QStringLiteral("UPDATE TBL_CHISLEM SET BORC = 120, TUTAR = 120 WHERE REF = 9101")}, {QStringLiteral("UPDATE TBL_CHISLEM SET ALACAK = ALACAK + 0.1 WHERE REF IN (9102, 9104)")}, {QStringLiteral("UPDATE TBL_CHISLEM SET BORC = NULL WHERE REF = 9105")}};
    // Type 15 is still a payment, 25 takes the 12.5 out of the debt and 3 brings the 9 in, giving
    // K 109. Then both debts drop to 0 by state, and L's 40 returns.
    QTest::newRow("type and state") << QList<QStringList>{
        {seed}, {QStringLiteral("UPDATE TBL_CHISLEM SET TIP = 15 WHERE REF = 9102")}, {QStringLiteral("UPDATE TBL_CHISLEM SET TIP = 25 WHERE REF = 9105")}, {QStringLiteral("UPDATE TBL_CHISLEM SET TIP = 3 WHERE REF = 9106")}, {QStringLiteral("UPDATE TBL_CHISLEM SET DURUM = 1 WHERE CARI_REF IN ({K}, {L}) AND TIP < 10")}, {QStringLiteral("UPDATE TBL_CHISLEM SET DURUM = 0 WHERE REF = 9103")}};
    // The CASE statement moves rows both ways at once: K ends it with debt 52.5 and paid 5, L with
    // debt 100 and paid 30. Later steps take a row to no account, bring it back as a payment under
    // a new key, and change keys alone.
    QTest::newRow("rows moved between admissions") << QList<QStringList>{
        {seed}, {QStringLiteral("UPDATE TBL_CHISLEM SET CARI_REF = {L} WHERE REF = 9101")}, {QStringLiteral("UPDATE TBL_CHISLEM SET CARI_REF = CASE WHEN CARI_REF = {K} THEN {L} ELSE {K} END WHERE REF IN (9102, 9103, 9104)")}, {QStringLiteral("UPDATE TBL_CHISLEM SET CARI_REF = NULL WHERE REF = 9105")}, {QStringLiteral("UPDATE TBL_CHISLEM SET CARI_REF = {K}, TIP = 10, BORC = 0, ALACAK = 2, REF = 9205 WHERE REF = 9105")}, {QStringLiteral("UPDATE TBL_CHISLEM SET REF = REF + 1000 WHERE CARI_REF IN ({K}, {L})")}};
    QTest::newRow("deletes") << QList<QStringList>{
        {seed}, {QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF = 9102")}, {QStringLiteral("DELETE FROM TBL_CHISLEM WHERE CARI_REF IN ({K}, {L}) AND TIP < 5")}, {QStringLiteral("DELETE FROM TBL_CHISLEM")}};
    // The first update touches only columns outside the sums. The pairs change a row and put it
    // back within one step, so any drift left by either half shows.
    QTest::newRow("a statement that changes nothing counted") << QList<QStringList>{
        {seed}, {QStringLiteral("UPDATE TBL_CHISLEM SET ACK1 = 'not', FIS = lpad(REF::text, 8, '0') WHERE CARI_REF IN ({K}, {L})")}, {QStringLiteral("UPDATE TBL_CHISLEM SET TIP = 1 WHERE REF = 9101"), QStringLiteral("UPDATE TBL_CHISLEM SET TIP = 0 WHERE REF = 9101")}, {QStringLiteral("UPDATE TBL_CHISLEM SET CARI_REF = {L} WHERE REF = 9101"), QStringLiteral("UPDATE TBL_CHISLEM SET CARI_REF = {K} WHERE REF = 9101")}};
    // Odd numbers become payments of 0.1 and even ones debts of 0.1; multiples of 3 go to L. K
    // thus gets 334 debts, 33.4 in all, which the added cent per row turns into 36.74.
    QTest::newRow("a thousand cents, bulk") << QList<QStringList>{
        {QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) "
                        "SELECT 20000 + g, g % 2 * 10, CASE WHEN g % 3 = 0 THEN {L} ELSE {K} END, (1 - g % 2) * 0.1, g % 2 * 0.1, "
                        "(1 - g % 2 * 2) * 0.1, 0 FROM generate_series(1, 1000) g")},
        {QStringLiteral("UPDATE TBL_CHISLEM SET BORC = BORC + 0.01 WHERE REF > 20000 AND TIP = 0")},
        {QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF > 20000 AND REF % 7 = 0")}};
    // After the first step M has no admission and is skipped; once its admission is written, the
    // earlier rows must already count, as debt 33 and paid 3.
    QTest::newRow("rows before their admission") << QList<QStringList>{
        {ins(9101, 0, "{M}", "33", "0"), ins(9102, 10, "{M}", "0", "3")}, {QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, TRH) VALUES ({M}, CURRENT_DATE)")}};
    // PostgreSQL fires no delete triggers on TRUNCATE. If the old sums survived it, the last step
    // would show K a debt of 117.5 instead of 5.
    QTest::newRow("emptied") << QList<QStringList>{{seed}, {QStringLiteral("TRUNCATE TBL_CHISLEM")}, {ins(9101, 0, "{K}", "5", "0")}};
  }
  void keptBalance()
  {
    QFETCH(QList<QStringList>, steps);
    const int K = Kabul, L = Kabul + 1, M = Kabul + 2;
    admission(L, 0);
    const QString hb = QStringLiteral("HB");
    // Built from the same column and join fragments the lists use, so the join is checked together
    // with the figures.
    const QString kept = QStringLiteral("SELECT %1, %2 FROM TBL_HSTKABUL HK %3 WHERE HK.REF = ?")
                             .arg(CariHesap::KayitliBorcSql(hb), CariHesap::KayitliOdenenSql(hb), CariHesap::KayitliBakiyeBagi(QStringLiteral("HK"), hb));
    for (int i = 0; i < steps.size(); ++i) {
      for (QString sql : steps[i]) {
        sql.replace(QLatin1String("{K}"), QString::number(K)).replace(QLatin1String("{L}"), QString::number(L));
        try {
          // The replacement changes sql itself, so a failure message shows the statement as it was
          // run.
          dm.AppConnection.ExecCount(sql.replace(QLatin1String("{M}"), QString::number(M)));
        } catch (const EKorError& e) {
          QFAIL(qPrintable(sql + QStringLiteral(": ") + e.Message()));
        }
      }
      for (const int a : {K, L, M}) {
        QSqlQuery q = dm.AppConnection.Exec(kept, {a});
        if (!q.next())
          continue;  // no admission row (yet)
        const CariHesap::THastaKabulBakiye b = CariHesap::HastaKabulBakiye(dm, a);
        const QByteArray where = QStringLiteral("step %1, admission %2").arg(i + 1).arg(a).toUtf8();
        // Compared with == and not QCOMPARE, whose tolerance for doubles would hide a small drift.
        QVERIFY2(q.value(0).toDouble() == b.Borc, where + " debt " + q.value(0).toString().toUtf8());
        QVERIFY2(q.value(1).toDouble() == b.Odenen, where + " paid " + q.value(1).toString().toUtf8());
      }
      // Kept exactly: the sum of the rows in numbers, whatever the floating amounts added up to.
      QCOMPARE(dm.AppConnection
                   .Scalar(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL_BAKIYE B CROSS JOIN LATERAL "
                                          "(SELECT COALESCE(SUM(tibrova_hesap_borcu(C.TIP, C.DURUM, C.BORC, C.ALACAK)), 0) AS BORC, "
                                          "COALESCE(SUM(tibrova_hesap_odenen(C.TIP, C.DURUM, C.BORC, C.ALACAK)), 0) AS ODENEN "
                                          "FROM TBL_CHISLEM C WHERE C.CARI_REF = B.HSTKABUL_REF) S "
                                          "WHERE B.BORC <> S.BORC OR B.ODENEN <> S.ODENEN"))
                   .toInt(),
               0);
    }
  }

  // The kept balance's row lock is the admission's: a desk that locked the admission for its
  // collection makes another workstation's account row on it wait, as the desk's own order is.
  void keptBalanceWaitsForTheDesk()
  {
    // The admission has to be committed, or the second connection could not see it.
    cleanup();
    const int k = 778;
    // Run before the case as well as after it, because rows committed by a run that stopped
    // halfway are not rolled back.
    auto wipe = [&] {
      dm.AppConnection.ExecCount(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE CARI_REF = 778"));
      dm.AppConnection.ExecCount(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 778"));
    };
    wipe();
    admission(k, 0);
    TDM other;
    other.Connect(TTestDatabase::ConnectStringWithSchema());
    dm.StartTransaction();
    CariHesap::HastaKabulBakiye(dm, k, true);
    other.StartTransaction();
    // Both connections live in one thread, so an unlimited wait would never end: the commit that
    // frees the lock comes later in this function. SET LOCAL lasts only for the open transaction
    // and so must follow its start.
    other.AppConnection.ExecCount(QStringLiteral("SET LOCAL lock_timeout = '300ms'"));
    bool waited = false;
    try {
      other.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) "
                                                   "VALUES (9901, 0, 778, 10, 0, 10, 0)"));
    } catch (const EKorError&) {
      waited = true;
    }
    QVERIFY(waited);
    // After the error PostgreSQL refuses further statements in this transaction until it is rolled
    // back.
    other.RollbackTransaction();
    // The desk holding the lock writes without waiting. The other's debt of 10 never landed, so
    // only this 4 is found afterwards.
    add({10, k, 0, 4});
    dm.CommitTransaction();
    QCOMPARE(CariHesap::HastaKabulBakiye(dm, k).Odenen, 4.0);
    QCOMPARE(dm.AppConnection.Scalar(QStringLiteral("SELECT ODENEN FROM TBL_HSTKABUL_BAKIYE WHERE HSTKABUL_REF = 778")).toDouble(), 4.0);
    wipe();
  }

  // The paid and refunded parts of a debt row count its siblings whatever their state.
  void debtRow()
  {
    // Source kind 0 with number 41 ties the rows of one service line together.
    add({0, Kabul, 70, 0, 0, 0, 41});
    const int debt = ref;
    add({10, Kabul, 0, 50, 0, 0, 41});
    add({10, Kabul, 0, 5, 1, 0, 41});   // inactive: still paid on this line
    add({1, Kabul, 20, 0, 0, 0, 41});   // refund
    add({10, Kabul, 0, 99, 0, 0, 42});  // another line
    add({10, Kabul, 0, 99, 0, 2, 41});  // a derived posting, not a sibling
    // Paid is 50 + 5 = 55, refunded 20, and open 70 - 55 + 20 = 35: a refund opens the debt again.
    const CariHesap::TBorcSatiri s = CariHesap::BorcSatiri(dm, debt);
    QCOMPARE(s.Borc, 70.0);
    QCOMPARE(s.Odenen, 55.0);
    QCOMPARE(s.Iade, 20.0);
    QCOMPARE(s.Bakiye, 35.0);
    // The two-argument arg() fills both places in one pass and puts "%1" back in the first, so the
    // key is set now and the column fragment later.
    const QString q = QStringLiteral("SELECT %1 FROM TBL_CHISLEM C WHERE C.REF = %2").arg(QStringLiteral("%1"), QString::number(debt));
    QCOMPARE(scalar(q.arg(CariHesap::BorcSatiriOdenenSql(QStringLiteral("C")))), 55.0);
    QCOMPARE(scalar(q.arg(CariHesap::BorcSatiriIadeSql(QStringLiteral("C")))), 20.0);
    QCOMPARE(scalar(q.arg(CariHesap::BorcSatiriAcikSql(QStringLiteral("C")))), 35.0);
    // A note without a source has no siblings.
    add({2, Kabul, 25, 0});
    QCOMPARE(CariHesap::BorcSatiri(dm, ref).Bakiye, 25.0);
  }

  // Shows which side each type's positive amount lands on. Above 20 there is no simple split: 40
  // is a debit, while 35, 52 and 71 are credits.
  void writer_data()
  {
    QTest::addColumn<int>("tip");
    QTest::addColumn<double>("tutar");
    QTest::addColumn<double>("borc");
    QTest::addColumn<double>("alacak");
    QTest::newRow("debit note") << 2 << 25.0 << 25.0 << 0.0;
    QTest::newRow("collection") << 10 << 25.0 << 0.0 << 25.0;
    QTest::newRow("discount") << 11 << 7.5 << 0.0 << 7.5;
    QTest::newRow("refund") << 1 << 10.0 << 10.0 << 0.0;
    QTest::newRow("type 35") << 35 << 4.0 << 0.0 << 4.0;
    QTest::newRow("type 40") << 40 << 4.0 << 4.0 << 0.0;
    QTest::newRow("type 52") << 52 << 4.0 << 0.0 << 4.0;
    QTest::newRow("type 71") << 71 << 4.0 << 0.0 << 4.0;
    // An amount of 0 still writes a row, with both sides 0.
    QTest::newRow("amount 0") << 10 << 0.0 << 0.0 << 0.0;
  }
  void writer()
  {
    QFETCH(int, tip);
    QFETCH(double, tutar);
    QFETCH(double, borc);
    QFETCH(double, alacak);
    CariHesap::THareket h;
    h.Tip = tip;
    h.CariRef = Kabul;
    h.Tutar = tutar;
    h.Fis = QStringLiteral("00000007");
    h.Trh = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 30));
    h.OdemeTurRef = 1;
    const int key = CariHesap::HareketYaz(dm, h);
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT BORC, ALACAK, TUTAR, DURUM, SAAT, FIS, KAYNAK_TIP, TRH FROM TBL_CHISLEM WHERE REF = ?"), {key});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), borc);
    QCOMPARE(q.value(1).toDouble(), alacak);
    // TUTAR carries the sign, so a collection of 25 is stored as -25.
    QCOMPARE(q.value(2).toDouble(), borc - alacak);
    QCOMPARE(q.value(3).toInt(), 0);
    // SAAT keeps hours and minutes only; the 30 seconds survive in TRH.
    QCOMPARE(q.value(4).toString(), QStringLiteral("09:05"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("00000007"));
    QVERIFY(q.value(6).isNull());
    QCOMPARE(q.value(7).toDateTime(), h.Trh);
  }

  // Deleting a movement takes the rows derived from it (source kind 2) and no others.
  void deleteCascade()
  {
    add({0, Kabul, 100, 0});
    const int parent = ref;
    add({40, Birim, 100, 0, 0, 2, parent});
    add({30, 1, 11, 0, 0, 30, parent});  // a service line's share under the same number
    add({10, Kabul, 0, 10, 0, 0, parent});
    // Deletes through a clone of the CHIslem query narrowed to the parent's key, not with a plain
    // SQL statement.
    auto q = dm.CloneQuery(dm.CHIslem, QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), parent}});
    q->Delete();
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE TIP = 40")), 0.0);
    // These counts cover the whole table, so they hold only while no other case leaves committed
    // rows behind.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE TIP IN (10, 30)")), 2.0);
  }

  void transfer()
  {
    add({0, Kabul, 100, 0, 0, 0, 61});
    add({10, Kabul, 0, 20, 0, 0, 61});
    QCOMPARE(CariHesap::KapanisTransferi(dm, Kabul), 80.0);
    QCOMPARE(int(dm.TransactionCount), 1);  // the caller's own, still open
    QCOMPARE(CariHesap::HastaKabulBakiye(dm, Kabul).Bakiye, 0.0);
    // add() sets no ACK1, so this filter leaves just the rows the transfer wrote, the admission's
    // credit before the unit's debit.
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral(
        "SELECT TIP, CARI_REF, TUTAR, BORC, ALACAK, KAYNAK_TIP, KAYNAK_REF, ACK1, ODEME_TUR_REF, DURUM, REF FROM TBL_CHISLEM "
        "WHERE ACK1 IS NOT NULL AND ACK1 <> '' ORDER BY REF"));
    QVERIFY(q.next());
    const int first = q.value(10).toInt();
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(q.value(1).toInt(), Kabul);
    QCOMPARE(q.value(2).toDouble(), -80.0);
    QCOMPARE(q.value(4).toDouble(), 80.0);
    QVERIFY(q.value(5).isNull());
    QVERIFY(q.value(6).isNull());
    QCOMPARE(q.value(7).toString(), QStringLiteral("Borcun kuruma transferi"));
    QCOMPARE(q.value(8).toInt(), -1);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 40);
    QCOMPARE(q.value(1).toInt(), Birim);
    QCOMPARE(q.value(2).toDouble(), 80.0);
    QCOMPARE(q.value(3).toDouble(), 80.0);
    QCOMPARE(q.value(5).toInt(), 2);
    // Source kind 2 with the credit's key makes the unit's row a derived one, which goes when the
    // credit is deleted, as in deleteCascade().
    QCOMPARE(q.value(6).toInt(), first);
    QCOMPARE(q.value(7).toString(), QStringLiteral("Hasta borcunun kurum hesabına aktarılması (500)"));
    QVERIFY(!q.next());

    // A second closing moves only what was added since; with nothing new, nothing.
    QCOMPARE(CariHesap::KapanisTransferi(dm, Kabul), 0.0);
    add({0, Kabul, 30, 0, 0, 0, 62});
    QCOMPARE(CariHesap::KapanisTransferi(dm, Kabul), 30.0);
    // 80 from the first closing plus 30 from the later one.
    QCOMPARE(scalar(QStringLiteral("SELECT SUM(TUTAR) FROM TBL_CHISLEM WHERE TIP = 40 AND CARI_REF = 7")), 110.0);

    // The transfer rows pose as no service line's debt: a line whose key is the admission's
    // is deleted without the money refusal.
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MIKTAR) VALUES (?, ?, 1)"), {Kabul, Kabul});
    auto line = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), Kabul}});
    line->Delete();
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE REF = 500")), 0.0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE TIP = 40")), 2.0);
  }

  void transferNothing_data()
  {
    QTest::addColumn<int>("birim");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("no unit") << 0 << Rows{{0, 501, 100, 0}};
    QTest::newRow("nothing owed") << Birim << Rows{{0, 501, 100, 0}, {10, 501, 0, 100}};
    // The balance is -20 here; an overpayment is not carried to the unit.
    QTest::newRow("paid too much") << Birim << Rows{{0, 501, 100, 0}, {10, 501, 0, 120}};
    QTest::newRow("no rows") << Birim << Rows{};
  }
  void transferNothing()
  {
    QFETCH(int, birim);
    QFETCH(Rows, rows);
    admission(501, birim);
    for (const Row& r : rows)
      add(r);
    // The row count is compared too, since a returned 0 alone would not show that nothing was
    // written.
    const double before = scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM"));
    QCOMPARE(CariHesap::KapanisTransferi(dm, 501), 0.0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")), before);
  }

  // Two desks closing one admission at once: the second waits for the first's lock and then
  // finds nothing left to move.
  void transferTwoWorkstations()
  {
    cleanup();
    const int k = 777;
    auto wipe = [&] {
      // Besides the rows of both accounts, this catches notes ending in the admission's number,
      // the form the unit's transfer row uses.
      dm.AppConnection.ExecCount(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE CARI_REF IN (777, 8) OR ACK1 LIKE '%(777)'"));
      dm.AppConnection.ExecCount(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 777"));
      dm.AppConnection.ExecCount(QStringLiteral("DELETE FROM TBL_KURUM_BRM WHERE REF = 8"));
    };
    wipe();
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, ACK) VALUES (8, 'Birim')"));
    admission(k, 8);
    add({0, k, 50, 0});

    TDM other;
    other.Connect(TTestDatabase::ConnectStringWithSchema());
    dm.StartTransaction();
    // The transaction stays open after the transfer, so the admission's lock is held while the
    // other desk tries.
    QCOMPARE(CariHesap::KapanisTransferi(dm, k), 50.0);
    other.StartTransaction();
    other.AppConnection.ExecCount(QStringLiteral("SET LOCAL lock_timeout = '300ms'"));
    bool waited = false;
    try {
      // Without the lock this desk would still read 50 open, as the first transfer is uncommitted,
      // and would move it a second time.
      CariHesap::KapanisTransferi(other, k);
    } catch (const EKorError&) {
      waited = true;
    }
    QVERIFY(waited);
    other.RollbackTransaction();
    dm.CommitTransaction();

    other.StartTransaction();
    // With the first closing committed, its credit is visible and the balance is 0, so the unit
    // keeps a single row.
    QCOMPARE(CariHesap::KapanisTransferi(other, k), 0.0);
    other.CommitTransaction();
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE TIP = 40 AND CARI_REF = 8")), 1.0);
    QCOMPARE(CariHesap::HastaKabulBakiye(dm, k).Bakiye, 0.0);
    wipe();
  }
};

// Starts a QCoreApplication only; nothing here needs widgets or a display.
QTEST_GUILESS_MAIN(TestCariHesap)
#include "test_carihesap.moc"
