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
  int tip;
  int cari;
  double borc;
  double alacak;
  int durum = 0;
  QVariant kaynakTip = QVariant();
  QVariant kaynakRef = QVariant();
};
using Rows = QList<Row>;
}  // namespace
Q_DECLARE_METATYPE(Rows)

class TestCariHesap : public QObject {
  Q_OBJECT
  TDM dm;
  static constexpr int Kabul = 500;  // the admission of every case
  static constexpr int Birim = 7;    // its institution unit

  int ref = 9000;
  void add(const Row& r)
  {
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, KAYNAK_TIP, KAYNAK_REF) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {++ref, r.tip, r.cari, r.borc, r.alacak, r.borc - r.alacak, r.durum, r.kaynakTip, r.kaynakRef});
  }
  void admission(int key, int birim)
  {
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, BIRIM_REF, TRH) VALUES (?, ?, CURRENT_DATE)"), {key, birim});
  }
  double sql(const QString& expr, int key)
  {
    return dm.AppConnection.Scalar(QStringLiteral("SELECT %1 FROM TBL_HSTKABUL HK WHERE HK.REF = ?").arg(expr), {key}).toDouble();
  }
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
  void init()
  {
    dm.StartTransaction();
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, ACK) VALUES (7, 'Birim')"));
    admission(Kabul, Birim);
  }
  void cleanup()
  {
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
    QTest::newRow("refund, discount, notes") << Rows{{0, K, 100, 0}, {10, K, 0, 60}, {1, K, 10, 0}, {11, K, 0, 5}, {2, K, 25, 0}, {12, K, 0, 25}}
                                             << 135.0 << 90.0 << 45.0;
    QTest::newRow("inactive rows left out") << Rows{{0, K, 100, 0}, {10, K, 0, 40, 1}, {0, K, 30, 0, 2}} << 100.0 << 0.0 << 100.0;
    QTest::newRow("types 20 and above never count") << Rows{{20, K, 50, 0}, {30, K, 11, 0}, {40, K, 80, 0}, {50, K, 0, 10}, {53, K, 0, 5}}
                                                    << 0.0 << 0.0 << 0.0;
    QTest::newRow("other accounts") << Rows{{0, K + 1, 100, 0}, {10, K + 1, 0, 20}} << 0.0 << 0.0 << 0.0;
    QTest::newRow("a debt row corrected to -50 lowers the debt") << Rows{{0, K, 100, 0}, {0, K, 0, 50}} << 50.0 << 0.0 << 50.0;
    QTest::newRow("transfer credit clears it") << Rows{{0, K, 100, 0}, {10, K, 0, 20}, {0, K, 0, 80}} << 20.0 << 20.0 << 0.0;
    QTest::newRow("cents") << Rows{{0, K, 0.1, 0}, {0, K, 0.2, 0}, {10, K, 0, 0.3}} << 0.3 << 0.3 << 0.0;
  }
  void balance()
  {
    QFETCH(Rows, rows);
    QFETCH(double, borc);
    QFETCH(double, odenen);
    QFETCH(double, bakiye);
    admission(Kabul + 1, 0);
    for (const Row& r : rows)
      add(r);
    const CariHesap::THastaKabulBakiye b = CariHesap::HastaKabulBakiye(dm, Kabul);
    QCOMPARE(b.Borc, borc);
    QCOMPARE(b.Odenen, odenen);
    QCOMPARE(b.Bakiye, bakiye);
    // A list computes the same for the admission.
    const QString hk = QStringLiteral("HK.REF");
    QCOMPARE(sql(CariHesap::BorcSql(hk), Kabul), borc);
    QCOMPARE(sql(CariHesap::OdenenSql(hk), Kabul), odenen);
    QCOMPARE(sql(CariHesap::BakiyeSql(hk), Kabul), bakiye);
    // Locked, inside the open transaction, the figures are the same.
    QCOMPARE(CariHesap::HastaKabulBakiye(dm, Kabul, true).Bakiye, bakiye);
  }

  // The paid and refunded parts of a debt row count its siblings whatever their state.
  void debtRow()
  {
    add({0, Kabul, 70, 0, 0, 0, 41});
    const int debt = ref;
    add({10, Kabul, 0, 50, 0, 0, 41});
    add({10, Kabul, 0, 5, 1, 0, 41});   // inactive: still paid on this line
    add({1, Kabul, 20, 0, 0, 0, 41});   // refund
    add({10, Kabul, 0, 99, 0, 0, 42});  // another line
    add({10, Kabul, 0, 99, 0, 2, 41});  // a derived posting, not a sibling
    const CariHesap::TBorcSatiri s = CariHesap::BorcSatiri(dm, debt);
    QCOMPARE(s.Borc, 70.0);
    QCOMPARE(s.Odenen, 55.0);
    QCOMPARE(s.Iade, 20.0);
    QCOMPARE(s.Bakiye, 35.0);
    const QString q = QStringLiteral("SELECT %1 FROM TBL_CHISLEM C WHERE C.REF = %2").arg(QStringLiteral("%1"), QString::number(debt));
    QCOMPARE(scalar(q.arg(CariHesap::BorcSatiriOdenenSql(QStringLiteral("C")))), 55.0);
    QCOMPARE(scalar(q.arg(CariHesap::BorcSatiriIadeSql(QStringLiteral("C")))), 20.0);
    QCOMPARE(scalar(q.arg(CariHesap::BorcSatiriAcikSql(QStringLiteral("C")))), 35.0);
    // A note without a source has no siblings.
    add({2, Kabul, 25, 0});
    QCOMPARE(CariHesap::BorcSatiri(dm, ref).Bakiye, 25.0);
  }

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
    QCOMPARE(q.value(2).toDouble(), borc - alacak);
    QCOMPARE(q.value(3).toInt(), 0);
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
    auto q = dm.CloneQuery(dm.CHIslem, QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), parent}});
    q->Delete();
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE TIP = 40")), 0.0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE TIP IN (10, 30)")), 2.0);
  }

  void transfer()
  {
    add({0, Kabul, 100, 0, 0, 0, 61});
    add({10, Kabul, 0, 20, 0, 0, 61});
    QCOMPARE(CariHesap::KapanisTransferi(dm, Kabul), 80.0);
    QCOMPARE(int(dm.TransactionCount), 1);  // the caller's own, still open
    QCOMPARE(CariHesap::HastaKabulBakiye(dm, Kabul).Bakiye, 0.0);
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
    QCOMPARE(q.value(6).toInt(), first);
    QCOMPARE(q.value(7).toString(), QStringLiteral("Hasta borcunun kurum hesabına aktarılması (500)"));
    QVERIFY(!q.next());

    // A second closing moves only what was added since; with nothing new, nothing.
    QCOMPARE(CariHesap::KapanisTransferi(dm, Kabul), 0.0);
    add({0, Kabul, 30, 0, 0, 0, 62});
    QCOMPARE(CariHesap::KapanisTransferi(dm, Kabul), 30.0);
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
    QCOMPARE(CariHesap::KapanisTransferi(dm, k), 50.0);
    other.StartTransaction();
    other.AppConnection.ExecCount(QStringLiteral("SET LOCAL lock_timeout = '300ms'"));
    bool waited = false;
    try {
      CariHesap::KapanisTransferi(other, k);
    } catch (const EKorError&) {
      waited = true;
    }
    QVERIFY(waited);
    other.RollbackTransaction();
    dm.CommitTransaction();

    other.StartTransaction();
    QCOMPARE(CariHesap::KapanisTransferi(other, k), 0.0);
    other.CommitTransaction();
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE TIP = 40 AND CARI_REF = 8")), 1.0);
    QCOMPARE(CariHesap::HastaKabulBakiye(dm, k).Bakiye, 0.0);
    wipe();
  }
};

QTEST_GUILESS_MAIN(TestCariHesap)
#include "test_carihesap.moc"
