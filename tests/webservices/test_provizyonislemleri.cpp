// The older provision service: the request of the older visit record as it goes on the wire,
// the default address, the three attempts and the text test of the answer.
#include "KorError.h"
#include "ProvizyonIslemleri1.h"
#include "EskiProvizyonIstek.h"
#include "SoapClient.h"
#include "SoapGolden.h"
#include "SoapStandIn.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The code goes into the message text as well, so an error shows which answer it came from: 0
// gives "Mesaj 0".
QByteArray Cevap(const QByteArray& kod, const QByteArray& takip = "T123")
{
  // Another prefix and the record members in the data-object namespace: found by local name.
  return "<x:hastaKabulResponse xmlns:x=\"http://servisler.ws.saglikws.sgk.gov.tr\"><x:hastaKabulReturn "
         "xmlns:d=\"http://dvo.ws.saglikws.sgk.gov.tr\"><d:hastaBilgileri><d:ad>AYŞE</d:ad><d:soyad>YILMAZ</d:soyad>"
         "</d:hastaBilgileri><d:sonucKodu>" +
         kod + "</d:sonucKodu><d:sonucMesaji>Mesaj " + kod +
         "</d:sonucMesaji><d:takipNo>" + takip + "</d:takipNo></x:hastaKabulReturn></x:hastaKabulResponse>";
}

// The fields a rule may drop, such as KarneNo, YakinlikKodu and TakipNo, are filled whatever the
// arguments. An empty element on the wire therefore shows that a rule emptied it, not that the
// input was missing.
EskiProvizyon::TProvizyonBilgisi Bilgi(const QString& tc, const QString& tur)
{
  EskiProvizyon::TProvizyonBilgisi b;
  b.TesisKodu = 22334455;
  b.TCKimlikNo = tc;
  b.SosyalGuvenlikNo = QStringLiteral("SG-1");
  b.KarneNo = QStringLiteral("K-1");
  b.TakipTuru = tur;
  b.SigortaliTuru = QStringLiteral("1");
  b.TakipNo = QStringLiteral("TKP9");
  b.YakinlikKodu = QStringLiteral("Y");
  b.DevredilenKurum = QStringLiteral("1");
  b.ProvizyonTarihi = QDate(2008, 11, 3);
  b.ProvizyonTipi = QStringLiteral("N");
  return b;
}

}  // namespace

// Sends the older visit record to a local service whose answer is set back to a success before
// each test; a test that needs a refusal or a failure replaces it in its own body. All calls share
// one connection record, filled once in initTestCase().
class test_provizyonislemleri : public QObject {
  Q_OBJECT
  TSoapStandIn m_medula;
  EskiProvizyon::TBaglanti m_baglanti;

private slots:
  void initTestCase()
  {
    QVERIFY(m_medula.Start());
    m_baglanti.Url = m_medula.Url(QStringLiteral("/saglikws/services/ProvizyonIslemleri"));
    m_baglanti.UserName = QStringLiteral("eskikul");
    m_baglanti.Password = QStringLiteral("eski&şifre");
  }
  void init()
  {
    m_medula.ClearRequests();
    m_medula.Answer(QStringLiteral("hastaKabul"), Cevap("0000"));
  }

  // With an identity number the social-security and card numbers go empty; the golden file
  // pins the whole request.
  void withIdentityNumber()
  {
    auto c = EskiProvizyon::HastaKabul(Bilgi(QStringLiteral("10000000146"), QStringLiteral("1")), m_baglanti);
    QVERIFY(c);
    QCOMPARE(c->takipNo(), QStringLiteral("T123"));
    QVERIFY(c->hastaBilgileri());
    QCOMPARE(c->hastaBilgileri()->ad(), QStringLiteral("AYŞE"));
    QCOMPARE(m_medula.Requests().size(), 1);
    const auto& r = m_medula.Requests().first();
    SOAP_GOLDEN(QStringLiteral("provizyon_hastaKabul_request.xml"), r.body);
    // The pair is encoded from its UTF-8 bytes, which matters for the Turkish letter in the
    // password; the credentials go in this header and not in a security header.
    QCOMPARE(r.headers.value("authorization"), "Basic " + QStringLiteral("eskikul:eski&şifre").toUtf8().toBase64());
    QVERIFY(!r.body.contains("Security"));
    // An absent header and one holding just a pair of quotes both count as an empty action.
    QVERIFY(r.headers.value("soapaction").replace('"', "").isEmpty());
  }

  void request_data()
  {
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("tur");
    QTest::addColumn<QStringList>("parcalar");
    // The kind decides three members: 8 and 2 send the follow-up number, an empty kind sends it
    // empty and goes out as D; kind 8 empties the kinship code, the empty kind keeps Y.
    QTest::newRow("tur 8") << "10000000146"
                           << "8"
                           << QStringList{"<d:takipNo>TKP9</d:takipNo>", "<d:takipTuru>8</d:takipTuru>",
                                          "<d:yakinlikKodu/>"};
    QTest::newRow("tur 2") << "10000000146"
                           << "2" << QStringList{"<d:takipNo>TKP9</d:takipNo>"};
    QTest::newRow("bos tur") << "10000000146"
                             << ""
                             << QStringList{"<d:takipNo/>", "<d:takipTuru>D</d:takipTuru>",
                                            "<d:yakinlikKodu>Y</d:yakinlikKodu>"};
    // The reverse of withIdentityNumber(): card and social-security numbers go, and the identity
    // element stays empty.
    QTest::newRow("kimliksiz") << ""
                               << "1"
                               << QStringList{"<d:hastaKarneNo>K-1</d:hastaKarneNo>",
                                              "<d:hastaSosyalGuvNo>SG-1</d:hastaSosyalGuvNo>",
                                              "<d:hastaTCKimlikNo/>"};
  }
  void request()
  {
    QFETCH(QString, tc);
    QFETCH(QString, tur);
    QFETCH(QStringList, parcalar);
    EskiProvizyon::HastaKabul(Bilgi(tc, tur), m_baglanti);
    // A referral of kind 8: its number goes, the kinship code goes empty; pinned whole.
    if (tur == QLatin1String("8"))
      SOAP_GOLDEN(QStringLiteral("provizyon_hastaKabul_tur8_request.xml"), m_medula.Requests().first().body);
    // Each member declares the data-object namespace itself: compared without prefixes.
    QString body = QString::fromUtf8(m_medula.Requests().first().body);
    // Declarations are stripped first, then numbered prefixes become d. A member sent as
    // ns2:takipNo with its own declaration ends up as plain d:takipNo; with the declaration still
    // in the tag the fragments would not match.
    body.remove(QRegularExpression(QStringLiteral(" xmlns:ns\\d+=\"[^\"]*\"")));
    body.replace(QRegularExpression(QStringLiteral("(</?)ns\\d+:")), QStringLiteral("\\1d:"));
    for (const QString& p : parcalar)
      QVERIFY2(body.contains(p), qPrintable(body));
  }

  // Only the text "0000" is success.
  void answers_data()
  {
    QTest::addColumn<QByteArray>("kod");
    QTest::addColumn<QString>("hata");
    QTest::newRow("0000") << QByteArray("0000") << QString();
    // Equal to 0000 as a number, so this row fails if the code is compared numerically.
    QTest::newRow("0") << QByteArray("0") << "MEDULA: (0) Mesaj 0";
    QTest::newRow("1001") << QByteArray("1001") << "MEDULA: (1001) Mesaj 1001";
  }
  void answers()
  {
    QFETCH(QByteArray, kod);
    QFETCH(QString, hata);
    m_medula.Answer(QStringLiteral("hastaKabul"), Cevap(kod));
    // Stays empty when nothing is thrown, which is what the 0000 row expects.
    QString m;
    try {
      EskiProvizyon::HastaKabul(Bilgi(QString(), QStringLiteral("1")), m_baglanti);
    } catch (const EKorError& e) {
      m = e.Message();
    }
    QCOMPARE(m, hata);
    // A refusal is a completed call, so it is not tried again, in contrast to threeAttempts().
    QCOMPARE(m_medula.Requests().size(), 1);
  }

  // A failed call is tried three times in all, then its error reaches the caller.
  void threeAttempts()
  {
    // The registered answer stays in force, so each attempt meets the same 503; the count of 3 is
    // the first call and two retries.
    m_medula.AnswerRaw(QStringLiteral("hastaKabul"), 503, "yok");
    QVERIFY_THROWS_EXCEPTION(EKorError, EskiProvizyon::HastaKabul(Bilgi(QString(), QStringLiteral("1")), m_baglanti));
    QCOMPARE(m_medula.Requests().size(), 3);
  }

  void defaultAddress()
  {
    Soap::TSoapClient c;
    auto svc = ProvizyonIslemleri1::GetProvizyonIslemleri(false, QString(), &c);
    QVERIFY(svc);
    // Host and path are pinned, the scheme is left open by endsWith().
    QVERIFY2(c.URL().endsWith(QStringLiteral("medula.sgk.gov.tr/saglikws/services/ProvizyonIslemleri")), qPrintable(c.URL()));
  }
};

QTEST_MAIN(test_provizyonislemleri)
#include "test_provizyonislemleri.moc"
