/*
 * Checks rounding to cents and to whole numbers, where an exact half goes away from zero.
 */
#include "KorMoney.h"

#include <QTest>

class TestKorMoney : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void roundsLikeThePrintedInvoices_data()
  {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("cent");
    QTest::addColumn<double>("whole");
    QTest::newRow("0.125 up") << 0.125 << 0.13 << 0.0;
    QTest::newRow("-0.125 away from zero") << -0.125 << -0.13 << -0.0;
    // The nearest double to 0.015 lies slightly below it, so the result is 0.01. 0.125 is exact in
    // binary, a true half, and becomes 0.13; 1.005 behaves like 0.015.
    QTest::newRow("0.015 just below a half") << 0.015 << 0.01 << 0.0;
    QTest::newRow("1.005 just below a half") << 1.005 << 1.00 << 1.0;
    QTest::newRow("2.5 whole") << 2.5 << 2.5 << 3.0;
    QTest::newRow("-2.5 whole") << -2.5 << -2.5 << -3.0;
    QTest::newRow("150.3") << 150.3 << 150.3 << 150.0;
    QTest::newRow("zero") << 0.0 << 0.0 << 0.0;
  }
  void roundsLikeThePrintedInvoices()
  {
    QFETCH(double, value);
    QFETCH(double, cent);
    QFETCH(double, whole);
    QVERIFY2(std::fabs(KorRound2(value) - cent) < 1e-9, qPrintable(QString::number(KorRound2(value), 'g', 17)));
    QCOMPARE(KorRoundWhole(value), whole);
  }
};

QTEST_GUILESS_MAIN(TestKorMoney)
#include "test_kormoney.moc"
