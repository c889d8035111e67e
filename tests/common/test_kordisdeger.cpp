// The readings of outside text: one per kind, each refusing what is not of its kind with
// the field, the text and where it stood, never reading it as 0.
#include "KorDisDeger.h"

#include <QDateTime>
#include <QTest>

namespace {

// Opens each refusal message; the reading functions add the field's name and the complaint after
// it.
const QString kKaynak = QStringLiteral("Deneme cevabındaki");

// The refusal's message, or an empty text when the reading took the text.
template <typename F>
QString Red(F&& oku)
{
  // Only EKorDisDeger counts as a refusal; another exception passes through and fails the test. An
  // empty result means the text was accepted, which works because a refusal always carries words.
  try {
    oku();
  } catch (const EKorDisDeger& e) {
    return e.Message();
  }
  return {};
}

}  // namespace

class TestKorDisDeger : public QObject {
  Q_OBJECT

private slots:
  void numbers_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<bool>("okunur");
    QTest::addColumn<double>("deger");
    QTest::newRow("point") << "617.28" << true << 617.28;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("exponent") << "1.5E3" << true << 1500.0;
    QTest::newRow("blanks around") << " 2.5 " << true << 2.5;
    // The decimal sign is a point only. A comma is refused and not guessed at, since it could as
    // well separate thousands.
    QTest::newRow("comma") << "617,28" << false << 0.0;
    QTest::newRow("thousands") << "1.234,50" << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
    // Qt's own number parsing accepts "inf" and "nan", so a successful parse is not enough to take
    // a text.
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    // A double ends near 1.8e308, so this overflows and must be refused, not become infinity.
    QTest::newRow("past a double") << "1e999" << false << 0.0;
    QTest::newRow("blank inside") << "1 2" << false << 0.0;
    // Three hundred sevens are about 7.8e299, which a double can hold, so range alone would not
    // refuse this text.
    QTest::newRow("long") << QString(300, u'7') << false << 0.0;
  }
  void numbers()
  {
    QFETCH(QString, metin);
    QFETCH(bool, okunur);
    QFETCH(double, deger);
    // No accepted row yields -1, so finding it unchanged after a refusal proves that no value was
    // handed back.
    double v = -1;
    const QString red = Red([&] { v = KorDisOndalik(kKaynak, QStringLiteral("tutar"), metin); });
    if (okunur) {
      QVERIFY2(red.isEmpty(), qPrintable(red));
      QCOMPARE(v, deger);
    } else {
      // The message quotes the text without its outer blanks and cut to 80 characters, so the row
      // of 300 sevens shows 80 of them.
      QCOMPARE(red, QStringLiteral("Deneme cevabındaki 'tutar' alanı geçerli bir ondalık sayı değil: '%1'")
                        .arg(metin.trimmed().left(80)));
      QCOMPARE(v, -1.0);
    }
  }

  void wholeNumbersWithinBounds()
  {
    QCOMPARE(KorDisTamSayi(kKaynak, QStringLiteral("adet"), QStringLiteral("+12")), 12);
    QCOMPARE(KorDisTamSayi(kKaynak, QStringLiteral("adet"), QStringLiteral("-9223372036854775808")),
             std::numeric_limits<qint64>::min());
    // The third text is one past the largest qint64, and the last is a digit outside ASCII.
    for (const char* t : {"12a", "1.0", "9223372036854775808", "", " ", "٣"})
      QVERIFY2(!Red([&] { KorDisTamSayi(kKaynak, QStringLiteral("adet"), QString::fromUtf8(t)); }).isEmpty(), t);
    // A well-formed number outside the bounds 1 to 5 gets the same message as a malformed one.
    QCOMPARE(Red([] { KorDisTamSayi(kKaynak, QStringLiteral("adet"), QStringLiteral("7"), 1, 5); }),
             QStringLiteral("Deneme cevabındaki 'adet' alanı geçerli bir tam sayı değil: '7'"));
    // Blanks alone count as an empty field, which has a message of its own.
    QCOMPARE(Red([] { KorDisTamSayi(kKaynak, QStringLiteral("adet"), QStringLiteral("  ")); }),
             QStringLiteral("Deneme cevabındaki 'adet' alanı boş; bir tam sayı bekleniyordu."));
  }

  void datesTimesAndTruth()
  {
    QCOMPARE(KorDisTarih(kKaynak, QStringLiteral("gun"), QStringLiteral("29.02.2024"), QStringLiteral("dd.MM.yyyy")),
             QDate(2024, 2, 29));
    // 2024 is a leap year and 2026 is not, so only the date decides here, not its form. The
    // message shows the format in small letters.
    QCOMPARE(Red([] { KorDisTarih(kKaynak, QStringLiteral("gun"), QStringLiteral("29.02.2026"), QStringLiteral("dd.MM.yyyy")); }),
             QStringLiteral("Deneme cevabındaki 'gun' alanı geçerli bir tarih (dd.mm.yyyy) değil: '29.02.2026'"));
    QVERIFY(!Red([] { KorDisTarih(kKaynak, QStringLiteral("gun"), QStringLiteral("2026-13-45"), QStringLiteral("yyyy-MM-dd")); })
                 .isEmpty());
    QCOMPARE(KorDisSaat(kKaynak, QStringLiteral("saat"), QStringLiteral("09:30"), QStringLiteral("HH:mm")), QTime(9, 30));
    QVERIFY(!Red([] { KorDisSaat(kKaynak, QStringLiteral("saat"), QStringLiteral("25:00"), QStringLiteral("HH:mm")); }).isEmpty());
    QCOMPARE(KorDisTarihSaat(kKaynak, QStringLiteral("an"), QStringLiteral("01.03.2026 10:15"), QStringLiteral("dd.MM.yyyy HH:mm")),
             QDateTime(QDate(2026, 3, 1), QTime(10, 15)));
    QVERIFY(KorDisMantiksal(kKaynak, QStringLiteral("var"), QStringLiteral("true")));
    QVERIFY(!KorDisMantiksal(kKaynak, QStringLiteral("var"), QStringLiteral("0")));
    // Truth values are a fixed set; an ordinary word for yes is refused, not taken as false.
    QCOMPARE(Red([] { KorDisMantiksal(kKaynak, QStringLiteral("var"), QStringLiteral("evet")); }),
             QStringLiteral("Deneme cevabındaki 'var' alanı geçerli bir mantıksal (true/false) değil: 'evet'"));
  }

  // What the refusal carries for a caller that adds where it was.
  void refusalNamesFieldAndText()
  {
    try {
      KorDisOndalik(kKaynak, QStringLiteral("tutar"), QString(1000, u'x'));
      QFAIL("read");
    } catch (const EKorDisDeger& e) {
      QCOMPARE(e.Alan(), QStringLiteral("tutar"));
      // The exception itself keeps just the first 80 of the 1000 characters, so callers can log or
      // show it without cutting.
      QCOMPARE(e.Metin(), QString(80, u'x'));
    }
  }
};

QTEST_GUILESS_MAIN(TestKorDisDeger)
#include "test_kordisdeger.moc"
