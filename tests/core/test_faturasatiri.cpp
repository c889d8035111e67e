// The invoice-line calculator every invoice screen, bulk routine and day report uses: each
// amount to the cent and the total made of its rounded parts, over a table of many cases, and
// the cases the screens are known by.
#include "FaturaSatiri.h"
#include "KorMoney.h"

#include <QTest>
#include <cmath>

class TestFaturaSatiri : public QObject {
  Q_OBJECT

  static bool Kurusunda(double x) { return std::fabs(x - KorRound2(x)) < 1e-9; }
  // The line's own rule, said as what a checker of the stored row reads: every amount to the
  // cent and TOPLAM = ARATOP − TOP_IND + TOP_KDV to the cent.
  static QString Bozuk(const TFaturaSatirTutari& t)
  {
    for (double x : {t.Aratop, t.TopInd, t.TopKdv, t.Toplam})
      if (!Kurusunda(x))
        return QStringLiteral("kuruşunda değil: %1").arg(x, 0, 'f', 12);
    if (std::llround(t.Toplam * 100) != std::llround(t.Aratop * 100) - std::llround(t.TopInd * 100) + std::llround(t.TopKdv * 100))
      return QStringLiteral("%1 - %2 + %3 != %4").arg(t.Aratop).arg(t.TopInd).arg(t.TopKdv).arg(t.Toplam);
    if (std::fabs(t.TopKdv - KorRound2(t.Kdv * (t.Aratop - t.TopInd) / 100.0)) > 1e-9)
      return QStringLiteral("KDV indirimden kalanın üzerinden değil");
    return {};
  }

private slots:
  // 5 × 10 × 7 × 6 cases for each way a line is given: by price and discount percent, by
  // price and discount amount, by a subtotal and its discount, by a typed subtotal, by a
  // typed VAT-inclusive total.
  void everyLineIsMadeOfItsRoundedParts()
  {
    const double miktarlar[] = {1, 2, 3, 7, 12};
    const double fiyatlar[] = {0.01, 0.15, 0.99, 1.005, 12.25, 12.35, 33.333, 99.99, 118, 1234.5678};
    const double indirimler[] = {0, 1, 5, 10, 12.5, 33, 100};
    const double kdvler[] = {0, 1, 8, 10, 18, 20};
    int n = 0;
    for (double m : miktarlar)
      for (double f : fiyatlar)
        for (double i : indirimler)
          for (double k : kdvler) {
            const TFaturaSatirTutari yollar[] = {
                FaturaSatiriHesapla(m, f, i, k),
                FaturaSatiriIndirimTutariyla(m, f, m * f * i / 100, k),
                FaturaSatiriTutarlardan(m, f, m * f, m * f * i / 100, k),
                FaturaSatiriAratoptan(m * f, m, i, k),
                FaturaSatiriBruttan(m * f * (100 + k) / 100, m, i, k),
            };
            for (const TFaturaSatirTutari& t : yollar) {
              const QString b = Bozuk(t);
              if (!b.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 × %2, %%3 indirim, %%4 KDV: %5").arg(m).arg(f).arg(i).arg(k).arg(b)));
              ++n;
            }
          }
    QCOMPARE(n, 5 * 10 * 7 * 6 * 5);
  }

  // The cases the screens are known by: the institution invoice's 12,25 at 10 % and VAT 8
  // (stored 11,91 a cent off its parts before), the 0,45 at 10 % and VAT 1, the invoice
  // detail's typed total and the entry screen's 10,00 at 8 %.
  void knownLines_data()
  {
    QTest::addColumn<int>("yol");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("kdv");
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<double>("aratop");
    QTest::addColumn<double>("topInd");
    QTest::addColumn<double>("topKdv");
    QTest::addColumn<double>("toplam");
    QTest::newRow("12,25 %10 KDV 8") << 0 << 1.0 << 12.25 << 10.0 << 8.0 << 12.25 << 12.25 << 1.23 << 0.88 << 11.90;
    QTest::newRow("3 × 0,15 %10 KDV 1") << 0 << 3.0 << 0.15 << 10.0 << 1.0 << 0.15 << 0.45 << 0.04 << 0.0 << 0.41;
    QTest::newRow("2 × 50 KDV 18") << 0 << 2.0 << 50.0 << 0.0 << 18.0 << 50.0 << 100.0 << 0.0 << 18.0 << 118.0;
    QTest::newRow("1 × 10 KDV 8") << 0 << 1.0 << 10.0 << 0.0 << 8.0 << 10.0 << 10.0 << 0.0 << 0.8 << 10.8;
    // a VAT-inclusive total typed on two of a line at 18 %
    QTest::newRow("toplam 236, 2 adet, KDV 18") << 1 << 236.0 << 2.0 << 0.0 << 18.0 << 100.0 << 200.0 << 0.0 << 36.0 << 236.0;
    // a service line's subtotal with its discount (the bulk and the admission invoices)
    QTest::newRow("9 = 10 - 1, KDV 8") << 2 << 10.0 << 1.0 << 0.0 << 8.0 << 5.0 << 10.0 << 1.0 << 0.72 << 9.72;
  }
  void knownLines()
  {
    QFETCH(int, yol);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, kdv);
    const TFaturaSatirTutari t = yol == 0   ? FaturaSatiriHesapla(a, b, c, kdv)
                                 : yol == 1 ? FaturaSatiriBruttan(a, b, c, kdv)
                                            : FaturaSatiriTutarlardan(2, 5, a, b, kdv);
    QFETCH(double, fiyat);
    QFETCH(double, aratop);
    QFETCH(double, topInd);
    QFETCH(double, topKdv);
    QFETCH(double, toplam);
    QCOMPARE(t.Fiyat, fiyat);
    QCOMPARE(t.Aratop, aratop);
    QCOMPARE(t.TopInd, topInd);
    QCOMPARE(t.TopKdv, topKdv);
    QCOMPARE(t.Toplam, toplam);
  }

  // A service line's stored amount is before VAT; an empty rate is 8, as every invoice takes it.
  void serviceLineVat()
  {
    QCOMPARE(FaturaKdvOrani(QVariant()), 8.0);
    QCOMPARE(FaturaKdvOrani(0), 0.0);
    QCOMPARE(FaturaKdvOrani(18.0), 18.0);
    QCOMPARE(HizmetKdvTutari(100, 18), 18.0);
    QCOMPARE(HizmetKdvDahilTutari(100, 18), 118.0);
    QCOMPARE(HizmetKdvTutari(12.81, QVariant()), 1.02);
    QCOMPARE(HizmetKdvDahilTutari(12.81, QVariant()), 13.83);
  }
};

QTEST_APPLESS_MAIN(TestFaturaSatiri)
#include "test_faturasatiri.moc"
