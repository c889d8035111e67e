// The demonstration centre loads through the program's rules into a fresh schema, quickly,
// the same every time, and leaves the money rows of its lines as the rules promise.
#include "DBScript.h"
#include "DM.h"
#include "DemoData.h"
#include "KorError.h"
#include "KorPassword.h"
#include "KorText.h"
#include "LoginF.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
// Both loads and every date comparison use this fixed day instead of the clock, so the counts and
// the fingerprint do not depend on when the tests run.
const QDate kToday(2026, 12, 16);  // a Wednesday: the day's admissions are not shifted

// A few columns of every loaded row that a second load must repeat exactly.
const char* const kFingerprint =
    "SELECT (SELECT string_agg(REF || TCKIMLIK || ADI || SOYADI, ',' ORDER BY REF) FROM TBL_KIMLIK) || '|' || "
    "(SELECT string_agg(REF || ':' || KIMLIK_REF || ':' || TRH || SAAT || BOLUM_REF, ',' ORDER BY REF) FROM TBL_HSTKABUL) || '|' || "
    "(SELECT string_agg(REF || ':' || HIZMET_KOD || ':' || TUTAR, ',' ORDER BY REF) FROM TBL_ALINAN_HIZMET) || '|' || "
    "(SELECT string_agg(REF || ':' || TIP || ':' || TUTAR || ':' || COALESCE(FIS, ''), ',' ORDER BY REF) FROM TBL_CHISLEM)";
}  // namespace

// Qt Test runs the private slots in the order they are declared, and they share one database and
// one summary. initTestCase fills both, and the checks after it only read them. The refused second
// load must leave the rows as they were, because theSameSeedGivesTheSameCentre then compares this
// same database with a freshly loaded one.
class TestDemoData : public QObject, TTestSql {
  Q_OBJECT
  TDM dm;
  // Gives the inherited query helpers the connection the load wrote through, so the checks read
  // that same schema.
  TKorConnection& SqlConnection() override { return dm.AppConnection; }
  // What the load reported about itself. It is set once in initTestCase and then held against what
  // the tables contain.
  DemoData::TSummary sum;


private Q_SLOTS:
  // If this fails or skips, Qt Test runs none of the other slots, so they may rely on an open
  // connection and a filled summary.
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    dm.Connect(TTestDatabase::ConnectStringWithSchema());
    // Times the load alone, after the connection is open. The figure is only printed; no limit is
    // checked.
    QElapsedTimer t;
    t.start();
    sum = DemoData::Load(dm, {kToday});
    qInfo("demonstration centre loaded in %lld ms", t.elapsed());
  }

  void countsMatchTheTables()
  {
    // The patient count is pinned to a literal first, so the table and the summary cannot agree on
    // a wrong number.
    QCOMPARE(sum.Patients, 100);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_KIMLIK")), sum.Patients);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL")), sum.Admissions);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET")), sum.ServiceLines);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE TIP = 10")), sum.Collections);
    // Equality with midnight finds only rows whose TRH has no time part; the hour is kept apart in
    // SAAT.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL WHERE TRH = ?"), {QDateTime(kToday, QTime(0, 0))}),
             sum.AdmissionsToday);
    // Strictly more admissions than patients: with 100 patients there must be at least 101.
    QVERIFY(sum.Admissions > sum.Patients);
    QVERIFY(sum.AdmissionsToday >= 5);
    QVERIFY(sum.ServiceLines > sum.Admissions);
    QVERIFY(sum.Collections > 30);
    // max() returns a row even when the REF does not exist. Its NULL then becomes an invalid date,
    // which differs from kToday. With the next check, this makes LastAdmissionRef the highest REF
    // among the day's admissions.
    QCOMPARE(Value(QStringLiteral("SELECT max(TRH) FROM TBL_HSTKABUL WHERE REF = ?"), {sum.LastAdmissionRef}).toDate(), kToday);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL WHERE REF > ? AND TRH = ?"),
                   {sum.LastAdmissionRef, QDateTime(kToday, QTime(0, 0))}),
             0);
  }

  // Each row states a fault; none may be found.
  void invariants_data()
  {
    // The row's name states the rule, and its query counts the records that break it. A query over
    // no matching records also gives 0, so everyPostingBranchIsExercised checks separately that
    // some of these kinds exist.
    QTest::addColumn<QString>("faults");
    // Comparing the count with 1 catches both a missing and a doubled debt row. For a KISI_TUTAR
    // of 50, a single row with BORC 40 does not match, so the count is 0 and the line is a fault.
    QTest::newRow("a line the patient owes for has one debt row of its amount")
        << "SELECT count(*) FROM TBL_ALINAN_HIZMET a WHERE a.KISI_TUTAR > 0 AND a.MEDULA_DURUM > 0 AND "
           "(SELECT count(*) FROM TBL_CHISLEM c WHERE c.KAYNAK_TIP = 0 AND c.TIP = 0 AND c.KAYNAK_REF = a.REF "
           "AND c.BORC = a.KISI_TUTAR AND c.CARI_REF = a.HSTKABUL_REF) <> 1";
    // COALESCE makes a NULL amount count as nothing owed. A line with only KISI_FARK_TUTAR above
    // zero is left out here, since it does owe something.
    QTest::newRow("a line owing nothing has no debt row")
        << "SELECT count(*) FROM TBL_ALINAN_HIZMET a WHERE COALESCE(a.KISI_TUTAR, 0) <= 0 AND COALESCE(a.KISI_FARK_TUTAR, 0) <= 0 "
           "AND EXISTS (SELECT 1 FROM TBL_CHISLEM c WHERE c.KAYNAK_TIP = 0 AND c.TIP = 0 AND c.KAYNAK_REF = a.REF)";
    QTest::newRow("every money row belongs to a line")
        << "SELECT count(*) FROM TBL_CHISLEM c WHERE c.KAYNAK_TIP IN (0, 30) AND NOT EXISTS "
           "(SELECT 1 FROM TBL_ALINAN_HIZMET a WHERE a.REF = c.KAYNAK_REF)";
    // The rate is found by staff member and service group. A line of 200 at a YUZDE of 15 must
    // give a share of 30; the 0.001 leaves room for rounding.
    QTest::newRow("a share row is the rate of its line")
        << "SELECT count(*) FROM TBL_CHISLEM c JOIN TBL_ALINAN_HIZMET a ON a.REF = c.KAYNAK_REF JOIN TBL_HIZMET h ON h.REF = a.HIZMET_REF "
           "JOIN TBL_HAKEDIS_ORAN o ON o.PERSONEL_REF = a.PERSONEL_REF AND o.HIZMET_GRUP_REF = h.HIZMET_GRUP_REF "
           "WHERE c.KAYNAK_TIP = 30 AND (c.TIP <> 30 OR c.CARI_REF <> a.PERSONEL_REF OR abs(c.TUTAR - a.TUTAR * o.YUZDE / 100) > 0.001)";
    // The opposite direction to the rule above: it starts from the lines, so a share that was
    // never written is found too.
    QTest::newRow("a line of a staff member with a rate has its share row")
        << "SELECT count(*) FROM TBL_ALINAN_HIZMET a JOIN TBL_HIZMET h ON h.REF = a.HIZMET_REF "
           "JOIN TBL_HAKEDIS_ORAN o ON o.PERSONEL_REF = a.PERSONEL_REF AND o.HIZMET_GRUP_REF = h.HIZMET_GRUP_REF "
           "WHERE NOT EXISTS (SELECT 1 FROM TBL_CHISLEM c WHERE c.KAYNAK_TIP = 30 AND c.KAYNAK_REF = a.REF)";
    QTest::newRow("a material line leaves the stock once")
        << "SELECT count(*) FROM TBL_ALINAN_HIZMET a WHERE a.HIZMET_SINIF = 11 AND "
           "(SELECT count(*) FROM TBL_FATURA_SATIR s WHERE s.KAYNAK_TIP = 8 AND s.KAYNAK_REF = a.REF AND s.TUR = 8) <> 1";
    // A payment of 75 is stored as BORC 0, ALACAK 75 and TUTAR -75. If KAYNAK_REF points to no
    // line, the last subquery is empty, NOT IN is true and the row counts as a fault.
    QTest::newRow("a collection is a credit of its admission with a receipt number")
        << "SELECT count(*) FROM TBL_CHISLEM c WHERE c.TIP = 10 AND (c.BORC <> 0 OR c.ALACAK <= 0 OR c.TUTAR <> -c.ALACAK "
           "OR length(c.FIS) <> 8 OR c.ODEME_TUR_REF NOT IN (SELECT REF FROM TBL_ODEME_TUR) OR c.CARI_REF NOT IN "
           "(SELECT a.HSTKABUL_REF FROM TBL_ALINAN_HIZMET a WHERE a.REF = c.KAYNAK_REF))";
    // Adds up all collections on the same line: a debt of 100 may be paid as 60 and 40, but 60 and
    // 50 is a fault.
    QTest::newRow("no line is paid beyond its debt")
        << "SELECT count(*) FROM TBL_CHISLEM d WHERE d.KAYNAK_TIP = 0 AND d.TIP = 0 AND d.BORC < "
           "(SELECT COALESCE(sum(p.ALACAK), 0) FROM TBL_CHISLEM p WHERE p.TIP = 10 AND p.KAYNAK_TIP = 0 AND p.KAYNAK_REF = d.KAYNAK_REF)";
    // Twelve collections with eleven different numbers give 1. A NULL number also shows up,
    // because count(DISTINCT) skips it while count(*) does not.
    QTest::newRow("receipt numbers are distinct")
        << "SELECT count(*) - count(DISTINCT FIS) FROM TBL_CHISLEM WHERE TIP = 10";
    // FIS is text, so max() compares characters. That matches numeric order only while the numbers
    // are zero-padded to one length, as in 00000009 before 00000010.
    QTest::newRow("the receipt counter stands at the last number")
        << "SELECT count(*) FROM TBL_FISSAYAC f WHERE f.TAHSILAT <> (SELECT max(FIS) FROM TBL_CHISLEM WHERE TIP = 10)";
    QTest::newRow("identity numbers pass the check digits")
        << "SELECT count(*) FROM (SELECT TCKIMLIK AS N FROM TBL_KIMLIK UNION ALL SELECT TC_KIMLIK FROM TBL_PERSONEL) t "
           "WHERE FN_TCKIMLIK_GECERLI(t.N) <> 1";
    // The LEFT JOIN keeps admissions whose doctor does not exist, so they are counted as faults
    // instead of dropping out.
    QTest::newRow("an admission's doctor works in its department")
        << "SELECT count(*) FROM TBL_HSTKABUL h LEFT JOIN TBL_PERSONEL p ON p.REF = h.DOKTOR_REF "
           "WHERE p.REF IS NULL OR p.TIP <> 0 OR p.BOLUM_REF <> h.BOLUM_REF";
    QTest::newRow("an admission has the social security and unit of its patient")
        << "SELECT count(*) FROM TBL_HSTKABUL h JOIN TBL_KIMLIK k ON k.REF = h.KIMLIK_REF "
           "WHERE h.SOS_GUV_REF <> k.SOS_GUV_REF OR COALESCE(h.BIRIM_REF, 0) <> COALESCE(k.BIRIM_REF, 0)";
    QTest::newRow("a blood count has its sub-results")
        << "SELECT count(*) FROM TBL_ALINAN_HIZMET a WHERE a.HIZMET_KOD = '901620' AND "
           "(SELECT count(*) FROM TBL_ALINAN_LAB l WHERE l.ALINAN_HIZ_REF = a.REF) <> 4";
    // IS DISTINCT FROM also counts a NULL modality, which a plain <> would pass over.
    QTest::newRow("MR lines carry their modality")
        << "SELECT count(*) FROM TBL_ALINAN_HIZMET a WHERE a.HIZMET_KOD = '804210' AND a.RAD_MODALITY IS DISTINCT FROM 'M'";
    // Comparing the two conditions checks both directions: this service without the mark, and the
    // mark on any other service.
    QTest::newRow("a service never sent to MEDULA is marked so")
        << "SELECT count(*) FROM TBL_ALINAN_HIZMET a WHERE (a.HIZMET_KOD = '530150') <> (a.MEDULA_DURUM = 10)";
    QTest::newRow("a control visit is free")
        << "SELECT count(*) FROM TBL_ALINAN_HIZMET a JOIN TBL_HSTKABUL h ON h.REF = a.HSTKABUL_REF "
           "WHERE h.GEL_NEDEN = 1 AND (a.KURUM_FIYAT <> 0 OR a.KISI_FIYAT <> 0)";
  }
  void invariants()
  {
    QFETCH(QString, faults);
    QCOMPARE(Count(faults), 0);
  }

  void everyPostingBranchIsExercised()
  {
    // A demonstration that never reaches a branch would hide its faults from the pictures.
    QVERIFY(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE KAYNAK_TIP = 30")) > 0);
    QVERIFY(Count(QStringLiteral("SELECT count(*) FROM TBL_FATURA_SATIR WHERE KAYNAK_TIP = 8")) > 0);
    QVERIFY(Count(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE MEDULA_DURUM = 10")) > 0);
    QVERIFY(Count(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL WHERE GEL_NEDEN = 1")) > 0);
    // Unlike the counts above, this one must be zero: the load leaves no change log entries under
    // this name.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG WHERE TABLO_ADI = ?"),
                   {QString::fromLatin1(TDM::kHizmetHareketLog)}),
             0);
  }

  // The LATERAL subquery sums the lines of this one invoice beside its header, so a single row
  // holds both sides. The values are read by position, so a change to the select list must be
  // carried into the indexes below.
  void theInvoiceTotalsItsLines()
  {
    QVERIFY(sum.InvoiceRef > 0);
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral(
                                            "SELECT f.TOPLAM, f.KDV_TUTAR, f.TUTAR, f.TIPI, f.FISNO, f.HSTKABUL_REF, s.N, s.ARATOP, s.TOPLAM, "
                                            "(SELECT FATURA07 FROM TBL_FISSAYAC) FROM TBL_FATURA f, LATERAL (SELECT count(*) AS N, sum(ARATOP) AS ARATOP, "
                                            "sum(TOPLAM) AS TOPLAM FROM TBL_FATURA_SATIR WHERE FISREF = f.REF) s WHERE f.REF = ?"),
                                        {sum.InvoiceRef});
    QVERIFY(q.next());
    // An aggregate without GROUP BY returns a row even when the invoice has no lines, so next()
    // alone does not prove there are any.
    QVERIFY(q.value(6).toInt() >= 1);
    QCOMPARE(q.value(0).toDouble(), q.value(7).toDouble());
    QVERIFY(q.value(2).toDouble() > 0);
    // Allows a difference of one hundredth: 118.00 against 118.01 passes, 118.02 does not. The
    // limit is slightly above 0.01 because the subtraction in binary may land just over it.
    QVERIFY2(std::abs(q.value(2).toDouble() - q.value(8).toDouble()) < 0.011,
             qPrintable(QStringLiteral("%1 / %2").arg(q.value(2).toDouble()).arg(q.value(8).toDouble())));
    QCOMPARE(q.value(3).toInt(), 7);
    QCOMPARE(q.value(4).toString(), QStringLiteral("00000001"));
    // The counter must stand at the number just given out, not at the next one.
    QCOMPARE(q.value(4).toString(), q.value(9).toString());
    QCOMPARE(q.value(5).toInt(), sum.InvoiceAdmissionRef);
    // Billed at the contract price of what the visit was given.
    QCOMPARE(q.value(7).toDouble(), Value(QStringLiteral("SELECT sum(KURUM_TUTAR) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"),
                                          {sum.InvoiceAdmissionRef})
                                        .toDouble());
  }

  void theDemonstrationUserMayDoEverything()
  {
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT REF, LOGIN_YETKI, LOGIN_SIFRE FROM TBL_PERSONEL WHERE LOGIN_USER = ?"),
                                        {QString::fromLatin1(DemoData::kUser)});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), sum.DemoUserRef);
    QCOMPARE(q.value(1).toInt(), 2);
    QVERIFY(TFormLoginF::SifreDogru(QString::fromLatin1(DemoData::kPassword), q.value(2).toString()));
    QVERIFY(!q.value(2).toString().contains(QLatin1String(DemoData::kPassword)));
    // Every user's stored hash, made beforehand, is of its password at the program's count.
    for (const char* u : {"DEMO", "BANKO", "VEZNE"}) {
      const QString stored =
          Value(QStringLiteral("SELECT LOGIN_SIFRE FROM TBL_PERSONEL WHERE LOGIN_USER = ?"), {QString::fromLatin1(u)}).toString();
      // The prefix pins the algorithm and the iteration count, while PasswordNeedsRehash asks the
      // program itself. Raising the program's count therefore means making the stored hashes
      // again.
      QVERIFY2(!PasswordNeedsRehash(stored) && stored.startsWith(QStringLiteral("pbkdf2-sha256$600000$")), u);
      QVERIFY2(VerifyPassword(QString::fromLatin1(u).toLower(), stored), u);
    }
  }

  void namesAreWrittenInTurkish()
  {
    // Title-case given names keep ı and ğ; surnames are upper-cased the Turkish way (İ, not I).
    QVERIFY(Count(QStringLiteral("SELECT count(*) FROM TBL_KIMLIK WHERE ADI ~ '[ğışçöü]'")) > 0);
    QVERIFY(Count(QStringLiteral("SELECT count(*) FROM TBL_KIMLIK WHERE SOYADI ~ '[İŞĞÇÖÜ]'")) > 0);
    // The Turkish letters are listed one by one because they lie outside the range a-z.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_KIMLIK WHERE SOYADI ~ '[a-zçğıöşü]'")), 0);
  }

  void identityNumbers_data()
  {
    QTest::addColumn<quint32>("nine");
    QTest::addColumn<QString>("number");
    // Worked by hand: 7 × (1+3+5+7+9) − (2+4+6+8) = 155 → 5; 1+…+9+5 = 50 → 0.
    QTest::newRow("123456789") << 123456789u << QStringLiteral("12345678950");
    // Digits 1, 3, 5, 7 and 9 add up to 1 and the other four to 36, so 7 × 1 − 36 = −29. C++ gives
    // −29 % 10 = −9, which must be brought up to 1. All ten digits then add up to 38, so the last
    // is 8.
    QTest::newRow("a tenth digit from a negative difference") << 190909090u << QStringLiteral("19090909018");
    QTest::newRow("nines") << 999999999u << QStringLiteral("99999999990");
  }
  void identityNumbers()
  {
    QFETCH(quint32, nine);
    QFETCH(QString, number);
    QCOMPARE(DemoData::IdentityNumber(nine), number);
    // The program's own validator must accept the number too, so generator and check cannot drift
    // apart.
    QVERIFY(TCKimlikGecerli(number));
  }

  void aSecondLoadIsRefusedAndChangesNothing()
  {
    const int before = Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM"));
    QVERIFY_THROWS_EXCEPTION(EKorError, DemoData::Load(dm, {kToday}));
    // The refused load must not leave a transaction open on the shared connection, which the next
    // count and test still use.
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")), before);
  }

  // The second database gets its tables from RunDBScript before the load. The fingerprint includes
  // the REF values and is ordered by them, so rows must match in their keys as well as their
  // contents.
  void theSameSeedGivesTheSameCentre()
  {
    const QString cs = TTestDatabase::CreateExtra(QStringLiteral("again"));
    QVERIFY(!cs.isEmpty());
    TDM other;
    other.Connect(cs);
    RunDBScript(other.AppConnection);
    DemoData::Load(other, {kToday});
    const QString mine = Value(QString::fromLatin1(kFingerprint)).toString();
    // One NULL part makes the whole concatenation NULL, and two empty strings would compare equal.
    // The length check rules that out.
    QVERIFY(mine.size() > 1000);
    QCOMPARE(other.AppConnection.Scalar(QString::fromLatin1(kFingerprint)).toString(), mine);
    other.Disconnect();
  }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestDemoData)
#include "test_demodata.moc"
