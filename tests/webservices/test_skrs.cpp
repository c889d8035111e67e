#include "CurrentParam.h"
#include "ErrorText.h"
#include "KorError.h"
#include "SKRSKodlari.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "WSSKRSSistemler.h"

#include <QFile>
#include <QTest>
#include <ctime>

namespace {

const QString kPath = QStringLiteral("/test/WSSKRSSistemlerPort");
// The markup characters force escaping, while the two words around them contain none, so maskedLog
// can search for them in raw and in escaped text.
const QString kSifre = QStringLiteral("gizli&<şifre>");

// The golden files hold one line per envelope line (LF); the wire has CR LF between lines.
QString GoldenMismatch(const QString& name, const QByteArray& wire)
{
  // A golden file that cannot be opened gives an empty array, which the comparison below counts as
  // a mismatch, so a missing file fails the test.
  QFile f(QStringLiteral(TIBROVA_GOLDEN_DIR "/") + name);
  const QByteArray golden = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
  QByteArray lf = wire;
  lf.replace("\r\n", "\n");
  // A lone CR survives the replacement above, and a lone LF makes the LF count exceed the CR LF
  // count. For example "a\r\nb\nc" has two LF but one CR LF and is rejected.
  if (lf.contains('\r') || wire.count('\n') != wire.count("\r\n"))
    return QStringLiteral("%1: the lines are not separated by CR LF").arg(name);
  // Only the golden text was trimmed, so white space before or after the envelope on the wire is a
  // difference too.
  if (!golden.isEmpty() && lf == golden)
    return {};
  // The actual form is written with LF and a final newline, the layout of the golden files, so the
  // two can be compared directly.
  QFile out(name + QStringLiteral(".actual"));
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    out.write(lf + '\n');
  return QStringLiteral("%1 differs; the wire form is in %2").arg(name, QFileInfo(out).absoluteFilePath());
}

// Name, value and type go in unescaped: a caller that needs an ampersand passes the entity itself,
// as conversion_data does.
QByteArray Column(const char* name, const char* value, const char* type = "TEXT")
{
  return QByteArray("<kodDegeriKolonu kolonAdi=\"") + name + "\"><kolonIcerigi kodDegeriKolonIcerigiTipi=\"" + type +
         "\">" + value + "</kolonIcerigi></kodDegeriKolonu>";
}

QByteArray Row(const QByteArray& columns) { return "<kodDegeriSatirlari>" + columns + "</kodDegeriSatirlari>"; }

// The outer element is in the SKRS namespace, while the elements inside carry no prefix and belong
// to no namespace.
QByteArray KodlarCevabi(const QByteArray& inner)
{
  return "<ns2:SistemKodlariResponse xmlns:ns2=\"" + QByteArray(WSSKRSSistemler::SKRS_NS) +
         "\"><sistemKodlariOutput>" + inner + "</sistemKodlariOutput></ns2:SistemKodlariResponse>";
}

struct TLogLine {
  QString kind, text;
};

}  // namespace

class TestSkrs : public QObject {
  Q_OBJECT
  TSoapStandIn standIn;
  // Each client is built with the address of this record; as a member it outlives the clients,
  // which are local to their tests.
  TCurrentParam param;
  QList<TLogLine> log;


private Q_SLOTS:
  void initTestCase()
  {
    // The request date is 1 January 2012 on the local clock: its offset depends on the zone.
    qputenv("TZ", "Europe/Istanbul");
    // Makes the C library take up the new TZ value before any test formats a date.
    tzset();
    QVERIFY(standIn.Start());
    param.SNet_Kurum_Kodu = QStringLiteral("K<1>&2");
    param.SNet_Sifre = kSifre;
    param.SNet_Skrs3_Service_Url = standIn.Url(kPath);
    Soap::SetLogSink([this](const QString& kind, const QString& text) { log.append({kind, text}); });
  }
  // The sink captures this object, so it is removed before the object is destroyed.
  void cleanupTestCase() { Soap::SetLogSink({}); }

  void init()
  {
    standIn.ClearRequests();
    log.clear();
  }

  // Both envelopes exactly as sent: fixed identifiers, the a:To of the real service even
  // though the call goes to the stand-in, escaped values, the date with the local offset.
  void requestWireForms()
  {
    // An empty output is enough, since this test looks at the request and not at the rows.
    standIn.Answer(QStringLiteral("SistemKodlari"), KodlarCevabi({}));
    standIn.Answer(QStringLiteral("Sistemler"),
                   "<ns2:SistemlerResponse xmlns:ns2=\"" + QByteArray(WSSKRSSistemler::SKRS_NS) +
                       "\"><sistemlerOutput><sistemler><adi>ICD-10</adi><aktif>true</aktif>"
                       "<kodu>c3eaabad-8c4c-56ee-e043-14031b0a5530</kodu></sistemler></sistemlerOutput>"
                       "</ns2:SistemlerResponse>");
    TSKRSIstemci skrs(&param);
    skrs.SKRSKodGetir(QStringLiteral("kod<&>"));
    // 1 January falls in winter time, when Istanbul was two hours ahead of UTC in 2012.
    QCOMPARE(skrs.SKRSTarih, QStringLiteral("2012-01-01T00:00:00+02:00"));
    const auto sistemler = skrs.Sistemler();
    QCOMPARE(sistemler->sistemlerCount(), 1);
    QCOMPARE(sistemler->sistemler(0)->kodu(), QStringLiteral("c3eaabad-8c4c-56ee-e043-14031b0a5530"));
    // Requests are kept in the order of the calls: index 0 is SistemKodlari, index 1 is Sistemler.
    QCOMPARE(standIn.Requests().size(), 2);
    QCOMPARE(standIn.Requests()[0].path, kPath.toUtf8());
    const QString m1 = GoldenMismatch(QStringLiteral("skrs_SistemKodlari_request.xml"), standIn.Requests()[0].body);
    QVERIFY2(m1.isEmpty(), qPrintable(m1));
    const QString m2 = GoldenMismatch(QStringLiteral("skrs_Sistemler_request.xml"), standIn.Requests()[1].body);
    QVERIFY2(m2.isEmpty(), qPrintable(m2));
  }

  // Each data row holds the XML inside the output element, the column names expected from it and
  // the expected texts row by row.
  void conversion_data()
  {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("no rows, no list") << QByteArray() << QStringList() << QList<QStringList>();
    QTest::newRow("empty list") << QByteArray("<kodDegerleri/>") << QStringList() << QList<QStringList>();
    // The second row calls its columns X, Y and Z, yet the names stay those of the first row and
    // values are matched by position alone.
    QTest::newRow("names from the first row")
        << "<kodDegerleri>" + Row(Column("ADI", "Kolera") + Column("KODU", "A00") + Column("AKTIF", "1", "BOOLEAN")) +
               Row(Column("X", "Tifo &amp; paratifo") + Column("Y", "A01") + Column("Z", "0", "BOOLEAN")) +
               "</kodDegerleri>"
        << QStringList{"ADI", "KODU", "AKTIF"}
        << QList<QStringList>{{"Kolera", "A00", "1"}, {"Tifo & paratifo", "A01", "0"}};
    // Rows keep their own length: under two names they hold 2, 3, 1 and 0 values, neither padded
    // nor cut. Code that walks the rows cannot assume one value for each name.
    QTest::newRow("rows of other lengths")
        << "<kodDegerleri>" + Row(Column("ADI", "Kolera") + Column("KODU", "A00")) +
               Row(Column("ADI", "Tifo") + Column("KODU", "A01") + Column("EK", "fazla")) + Row(Column("ADI", "Eksik")) +
               Row({}) + "</kodDegerleri>"
        << QStringList{"ADI", "KODU"}
        << QList<QStringList>{{"Kolera", "A00"}, {"Tifo", "A01", "fazla"}, {"Eksik"}, {}};
    // A column without a content element and one with empty content both give an empty text, so
    // the values after them keep their position.
    QTest::newRow("column without content")
        << "<kodDegerleri>" + Row("<kodDegeriKolonu kolonAdi=\"ADI\"/>" + Column("KODU", "", "NULL")) + "</kodDegerleri>"
        << QStringList{"ADI", "KODU"} << QList<QStringList>{{"", ""}};
  }
  void conversion()
  {
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, columns);
    QFETCH(QList<QStringList>, rows);
    standIn.Answer(QStringLiteral("SistemKodlari"), KodlarCevabi(answer));
    TSKRSIstemci skrs(&param);
    const TSKRSSonucList sonuc = skrs.SKRSKodGetir(QString::fromLatin1(kSKRSIcd10SistemKodu));
    QCOMPARE(sonuc.SutunAdlari, columns);
    QList<QStringList> got;
    for (const TDegerList& d : sonuc.Degerler)
      got << d.Deger;
    QCOMPARE(got, rows);
  }

  // The column that holds the code depends on the system. The last row has no rule of its own and
  // covers the default, KODU.
  void codeColumn_data()
  {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("column");
    QTest::newRow("tumour sites") << kSKRSTumorYeriSistemKodu << "KARSILIKKODU";
    QTest::newRow("ICD-10") << kSKRSIcd10SistemKodu << "KODU";
    QTest::newRow("any other") << "c3eb199e-0000-0000-e043-14031b0a99d8"
                               << "KODU";
  }
  void codeColumn()
  {
    QFETCH(QString, system);
    QFETCH(QString, column);
    QCOMPARE(SKRSKodSutunu(system), column);
  }

  // The service's own error stops the call with its code and text; a fault comes through
  // with the fault's text.
  void errors()
  {
    // The answer carries an error and a data row together, which shows that the error wins over
    // the data.
    standIn.Answer(QStringLiteral("SistemKodlari"),
                   KodlarCevabi("<hata yerelHataKapsami=\"SKRS\" yerelHataKodu=\"E-101\"><yerelHataAciklamasi>Kurum "
                                "kodu hatalı</yerelHataAciklamasi><hataTanimi genelHataKodu=\"G1\"/></hata>" +
                                ("<kodDegerleri>" + Row(Column("ADI", "Kolera")) + "</kodDegerleri>")));
    TSKRSIstemci skrs(&param);
    // The message takes the local code E-101, not the general code G1 that the same element also
    // holds.
    QCOMPARE(ErrorText([&] { skrs.SKRSKodGetir(QStringLiteral("x")); }),
             QStringLiteral("SKRS HATASI: \nHata Kodu: E-101\nHata Açıklaması: Kurum kodu hatalı"));
    // The same client is used again on purpose: an error must not keep it from making the next
    // call.
    standIn.Fault(QStringLiteral("SistemKodlari"), QStringLiteral("Servis kapalı"));
    QVERIFY(ErrorText([&] { skrs.SKRSKodGetir(QStringLiteral("x")); }).contains(QStringLiteral("Servis kapalı")));
  }

  // Request and answer go to the log under "SKRS_LOG", the request to the memo as well; the
  // password never shows.
  void maskedLog()
  {
    standIn.Answer(QStringLiteral("SistemKodlari"), KodlarCevabi("<kodDegerleri>" + Row(Column("ADI", "Kolera")) + "</kodDegerleri>"));
    TSKRSIstemci skrs(&param);
    QStringList memo;
    skrs.Memo = [&memo](const QString& t) { memo << t; };
    skrs.SKRSKodGetir(QStringLiteral("x"));
    QCOMPARE(log.size(), 2);
    QCOMPARE(memo.size(), 1);
    QCOMPARE(log[0].kind, QStringLiteral("SKRS_LOG"));
    QCOMPARE(log[1].kind, QStringLiteral("SKRS_LOG"));
    QVERIFY(log[0].text.startsWith(QStringLiteral("GÖNDERİLEN XML KODLARI\r\n\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")));
    QVERIFY(log[0].text.contains(QStringLiteral("<o:Username>K&lt;1&gt;&amp;2</o:Username>")));
    // The mask has eight asterisks for a password of 13 characters, so it does not reveal the
    // length.
    QVERIFY(log[0].text.contains(QStringLiteral("#PasswordText\">********</o:Password>\r\n")));
    QVERIFY(log[1].text.startsWith(QStringLiteral("CEVAP OLARAK GELEN XML KODLARI\r\n\r\n")));
    QVERIFY(log[1].text.contains(QStringLiteral("Kolera")));
    QCOMPARE(memo[0], log[0].text);
    // The two words are searched for separately, because the characters between them may be
    // escaped and a search for the whole password could miss a leak.
    for (const QString& text : memo + QStringList{log[0].text, log[1].text}) {
      QVERIFY(!text.contains(QStringLiteral("gizli")));
      QVERIFY(!text.contains(QStringLiteral("şifre")));
    }
  }
};

QTEST_GUILESS_MAIN(TestSkrs)
#include "test_skrs.moc"
