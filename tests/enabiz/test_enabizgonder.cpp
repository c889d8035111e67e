// One e-Nabız SYS message: the request as it goes on the wire (the security header and the
// escaped text), the log with the password masked, the Test run that sends nothing, and the
// booking of accepted, refused, failed and over-long answers on the admission and the line.
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "DemoData.h"
#include "ENabizGonder.h"
#include "KorError.h"
#include "SoapStandIn.h"

#include <QTest>

namespace {

// Holds the characters that must be escaped plus a non-ASCII letter, so one value tests both
// escaping and encoding. wire() searches the log for "şifre", a piece of this value, so a new
// password needs that check changed with it.
const QString kSifre = QStringLiteral("enabiz&<şifre>");

// Builds the answer body with the inner XML carried as text inside SYSSendMessageResult. The
// ampersand is replaced first: done last, it would also hit the entities just written and turn
// &lt; into &amp;lt;.
QByteArray Cevap(const QString& icerik)
{
  QString e = icerik;
  e.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  return "<SYSSendMessageResponse xmlns=\"https://sys.sagliknet.saglik.gov.tr/SYS/\"><SYSSendMessageResult>" + e.toUtf8() +
         "</SYSSendMessageResult></SYSSendMessageResponse>";
}

}  // namespace

class test_enabizgonder : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TSoapStandIn m_sys;
  ENabiz::TBaglanti m_bag;
  // REF of the admission that owns the line in m_satir. Both come from the same row, and the
  // booking calls take them as a pair.
  int m_kabul = 0;
  int m_satir = 0;

  // Gives state, result number and message in that fixed order; longMessage() picks the message by
  // index 2 and booking() compares all three. The table name is joined into the text because SQL
  // cannot bind one, while REF is bound.
  QVariantList Deger(const char* tablo, int ref)
  {
    TKorQuery q(&m_dm->AppConnection);
    q.SQL = QStringLiteral("select MSVS_DURUM, MSVS_SONUC_ID, MSVS_SONUC_MESAJ from ") + QLatin1String(tablo) +
            QStringLiteral(" where REF = :REF");
    q.Params = {{QStringLiteral("REF"), ref}};
    q.Open();
    return {q.FieldByName(QStringLiteral("MSVS_DURUM")).Value(), q.FieldByName(QStringLiteral("MSVS_SONUC_ID")).Value(),
            q.FieldByName(QStringLiteral("MSVS_SONUC_MESAJ")).Value()};
  }
  // Clears every row of both tables, so a column that is not null afterwards was written by the
  // call under test. Each booking() row reuses the same admission and line and would otherwise see
  // the values of the row before.
  void Temizle()
  {
    m_dm->RunSQL(QStringLiteral("update TBL_HSTKABUL set MSVS_DURUM = NULL, MSVS_SONUC_ID = NULL, MSVS_SONUC_MESAJ = NULL"));
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_DURUM = NULL, MSVS_SONUC_ID = NULL, MSVS_SONUC_MESAJ = NULL"));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_enabizgonder"));
    DemoData::TOptions o;
    o.Patients = 3;
    // A fixed day instead of the clock; list() gives its lines the same date.
    o.Today = QDate(2026, 12, 14);
    DemoData::Load(*m_dm, o);
    TKorQuery q(&m_dm->AppConnection);
    q.SQL = QStringLiteral("select REF, HSTKABUL_REF from TBL_ALINAN_HIZMET order by REF");
    q.Open();
    QVERIFY(!q.Eof());
    m_satir = q.FieldByName(QStringLiteral("REF")).AsInteger();
    m_kabul = q.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger();
    QVERIFY(m_sys.Start());
    m_bag.Url = m_sys.Url(QStringLiteral("/SYS/SYSWS.svc"));
    m_bag.Kullanici = QStringLiteral("12345678");
    m_bag.Sifre = kSifre;
  }
  // Runs before each test and each data row. wire() expects exactly one request and
  // testRunSendsNothing() none, so a request left from an earlier test would fail both.
  void init() { m_sys.ClearRequests(); }

  // The wire: the action, the header with the user and password, the text escaped once.
  void wire()
  {
    m_sys.Answer(QStringLiteral("SYSSendMessage"),
                 Cevap(QStringLiteral("<sonucKodu value=\"S0000\" /><sonucMesaji value=\"Başarılı\" />"
                                      "<SYSTakipNo value=\"T-900\" />")));
    QStringList log;
    // The message already holds entities of its own. Escaped once for the envelope, &quot; travels
    // as &amp;quot;, and the receiver gets the original message back by decoding once.
    const auto c = ENabiz::SysGonder(QStringLiteral("<input>\r\n  <AD value=\"O&quot;NEIL &amp; SONS\" />\r\n</input>"),
                                     m_bag, false, [&log](const QString& s) { log << s; });
    QCOMPARE(c.sonucKodu, QStringLiteral("S0000"));
    QCOMPARE(c.SYSTakipNo, QStringLiteral("T-900"));
    QVERIFY(c.Kabul());
    QCOMPARE(c.Metin(), QStringLiteral("Başarılı (S0000)"));
    QCOMPARE(m_sys.Requests().size(), 1);
    const auto& r = m_sys.Requests().first();
    // The quotation marks belong to the header value, as SOAP 1.1 writes it.
    QCOMPARE(r.headers.value("soapaction"), QByteArray("\"https://sys.sagliknet.saglik.gov.tr/SYS/ISYSWS/SYSSendMessage\""));
    QVERIFY(r.headers.value("content-type").toLower().contains("utf-8"));
    SOAP_GOLDEN("SYSSendMessage_request.xml", r.body);
    // One entry for the request, then one for the answer, in that order.
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].startsWith(QStringLiteral("GÖNDERİLEN XML KODLARI\r\n\r\n")));
    QVERIFY(!log[0].contains(QStringLiteral("şifre")));
    QVERIFY(log[0].contains(QStringLiteral("****")));
    QVERIFY(log[1].startsWith(QStringLiteral("CEVAP OLARARAK GELEN XML KODLARI: \r\n\r\n")));
    // The tag is found with real angle brackets and quotes, so the answer is logged decoded, not
    // as it came on the wire.
    QVERIFY(log[1].contains(QStringLiteral("<SYSTakipNo value=\"T-900\" />")));
  }

  void testRunSendsNothing()
  {
    QStringList log;
    const auto c = ENabiz::SysGonder(QStringLiteral("<input />"), m_bag, true, [&log](const QString& s) { log << s; });
    QVERIFY(m_sys.Requests().isEmpty());
    QVERIFY(log.isEmpty());
    // A test run gives back an empty answer, which does not count as accepted. Its text is " ()"
    // because Metin() still puts the space and brackets around an empty message and code.
    QVERIFY(!c.Kabul());
    QCOMPARE(c.Metin(), QStringLiteral(" ()"));
  }

  void fault()
  {
    m_sys.Fault(QStringLiteral("SYSSendMessage"), QStringLiteral("Kimlik doğrulanamadı"));
    QString hata;
    // A SOAP fault must arrive as EKorError carrying the fault text. If nothing is thrown, hata
    // stays empty and the check below fails as well.
    try {
      ENabiz::SysGonder(QStringLiteral("<input />"), m_bag, false, {});
    } catch (const EKorError& e) {
      hata = e.Message();
    }
    QVERIFY2(hata.contains(QStringLiteral("Kimlik doğrulanamadı")), qPrintable(hata));
  }

  // What each answer leaves on the admission and the line.
  void booking_data()
  {
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("sonuc");
    QTest::addColumn<QString>("takip");
    QTest::addColumn<QVariantList>("kabul");
    QTest::addColumn<QVariantList>("satir");
    // A null means the column must stay untouched. The expected lists follow the order of Deger():
    // state, result number, message.
    const QVariant bos;
    const QString uzun(300, QLatin1Char('x'));
    QTest::newRow("101-accepted") << 101 << "S0000"
                                  << "T-1" << QVariantList{2, "T-1", "Tamam (S0000)"}
                                  << QVariantList{bos, bos, bos};
    // Without a tracking number the answer is still booked as accepted with state 2, and the
    // result number becomes an empty string, not null.
    QTest::newRow("101-no-takip") << 101 << "S0000"
                                  << "" << QVariantList{2, "", "Tamam (S0000)"}
                                  << QVariantList{bos, bos, bos};
    QTest::newRow("103-accepted") << 103 << "S0000"
                                  << "T-2" << QVariantList{bos, bos, bos}
                                  << QVariantList{2, "T-2", "Tamam (S0000)"};
    // A refusal writes only the message, but on both the admission and the line, even though the
    // message number is 101. State and result number stay null.
    QTest::newRow("refused") << 101 << "E101"
                             << "" << QVariantList{bos, bos, "Tamam (E101)"}
                             << QVariantList{bos, bos, "Tamam (E101)"};
    // The tracking number is cut to a different length in each table: 300 characters become 40 on
    // the admission and, in the next row, 60 on the line.
    QTest::newRow("long-101") << 101 << "S0000" << uzun << QVariantList{2, uzun.left(40), "Tamam (S0000)"}
                              << QVariantList{bos, bos, bos};
    QTest::newRow("long-103") << 103 << "S0000" << uzun << QVariantList{bos, bos, bos}
                              << QVariantList{2, uzun.left(60), "Tamam (S0000)"};
  }
  void booking()
  {
    QFETCH(int, kod);
    QFETCH(QString, sonuc);
    QFETCH(QString, takip);
    QFETCH(QVariantList, kabul);
    QFETCH(QVariantList, satir);
    Temizle();
    ENabiz::TCevap c{sonuc, QStringLiteral("Tamam"), takip};
    ENabiz::SonucYaz(*m_dm, kod, m_kabul, m_satir, c);
    // Null matches only null, so an empty string and an untouched column are told apart. Other
    // values are compared as text, because the driver may return a number in another type than the
    // int written in the table above.
    auto esit = [](const QVariantList& a, const QVariantList& b) {
      for (int i = 0; i < 3; ++i)
        if (a[i].isNull() != b[i].isNull() || (!a[i].isNull() && a[i].toString() != b[i].toString()))
          return false;
      return true;
    };
    const QVariantList k = Deger("TBL_HSTKABUL", m_kabul);
    const QVariantList s = Deger("TBL_ALINAN_HIZMET", m_satir);
    QVERIFY2(esit(k, kabul), qPrintable(QVariant(k).toStringList().join(QLatin1Char('|'))));
    QVERIFY2(esit(s, satir), qPrintable(QVariant(s).toStringList().join(QLatin1Char('|'))));
  }

  // Which lines the list holds and the type it shows for them.
  void list()
  {
    TKorQuery q(&m_dm->AppConnection);
    q.SQL = QStringLiteral("select REF, HIZMET_REF from TBL_ALINAN_HIZMET order by REF limit 3");
    q.Open();
    QList<int> ref, hizmet;
    for (; !q.Eof(); q.Next()) {
      ref << q.FieldByName(QStringLiteral("REF")).AsInteger();
      hizmet << q.FieldByName(QStringLiteral("HIZMET_REF")).AsInteger();
    }
    QCOMPARE(ref.size(), 3);
    QVERIFY(hizmet[0] != hizmet[1]);
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_TIP = NULL, MSVS_PAKET_DURUM = NULL, "
                                "TRH = '2026-12-14 09:00'"));
    m_dm->RunSQL(QStringLiteral("update TBL_HIZMET set MSVS_TIP = NULL, MSVS_DURUM = NULL"));
    // Line 0: type 7 of its own, its definition 13; line 1: no type, definition 7; line 2:
    // type 7 but package state 0.
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_TIP = 7, MSVS_PAKET_DURUM = 1 where REF = %1").arg(ref[0]));
    m_dm->RunSQL(QStringLiteral("update TBL_HIZMET set MSVS_TIP = 13 where REF = %1").arg(hizmet[0]));
    m_dm->RunSQL(QStringLiteral("update TBL_HIZMET set MSVS_TIP = 7, MSVS_DURUM = 1 where REF = %1").arg(hizmet[1]));
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_TIP = 7, MSVS_PAKET_DURUM = 0 where REF = %1").arg(ref[2]));
    TKorQuery l(&m_dm->AppConnection);
    l.SQL = ENabiz::ListeSql();
    l.Params = {{QStringLiteral("TARIH1"), QDate(2026, 12, 14)}, {QStringLiteral("TARIH2"), QDate(2026, 12, 15)}};
    l.Open();
    QMap<int, int> tip;
    for (; !l.Eof(); l.Next()) {
      tip.insert(l.FieldByName(QStringLiteral("REF")).AsInteger(), l.FieldByName(QStringLiteral("MSVS_TIP")).AsInteger());
      QVERIFY(!l.FieldByName(QStringLiteral("HASTA_ADRES")).IsNull());
      QVERIFY(!l.FieldByName(QStringLiteral("VAKA_TURU")).AsString().isEmpty());
      QCOMPARE(l.FieldByName(QStringLiteral("TRIAJ")).AsString().size(), 1);
    }
    // The definition's 13 wins over the line's own 7. The default of -1 makes a line that is
    // absent from the list show up as such in the failure.
    QCOMPARE(tip.value(ref[0], -1), 13);
    QVERIFY(tip.contains(ref[1]));
    QCOMPARE(tip.value(ref[1]), 7);
    // Type 7 alone is not enough: package state 0 keeps the line out.
    QVERIFY(!tip.contains(ref[2]));
    // Another day: none.
    l.Close();
    l.Params = {{QStringLiteral("TARIH1"), QDate(2026, 12, 15)}, {QStringLiteral("TARIH2"), QDate(2026, 12, 16)}};
    l.Open();
    QVERIFY(l.Eof());
  }

  // A 300-character message is cut on the line and kept whole on the admission.
  void longMessage()
  {
    Temizle();
    // Each ş takes two bytes in UTF-8, so 300 characters are 600 bytes. The expected cut at 250
    // therefore counts characters, not bytes.
    const QString uzun(300, QChar(u'ş'));
    ENabiz::HataYaz(*m_dm, m_kabul, m_satir, uzun);
    QCOMPARE(Deger("TBL_ALINAN_HIZMET", m_satir)[2].toString(), uzun.left(250));
    QCOMPARE(Deger("TBL_HSTKABUL", m_kabul)[2].toString(), uzun);
  }
};

QTEST_MAIN(test_enabizgonder)
#include "test_enabizgonder.moc"
