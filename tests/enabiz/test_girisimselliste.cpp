// The interventional-procedure notification on the wire, the security header at a fixed
// clock: the request of an admission with an examination and an operation line for each
// patient type, the withdrawal, the "return" answers read back, a GirisimselException fault
// read into its four fields, and the code rules of the request one by one.
#include "../webservices/SoapGolden.h"
#include "GirisimselListe.h"
#include "KorError.h"
#include "SnetGuvenlik.h"
#include "SoapService.h"
#include "SoapStandIn.h"
#include "SoapXml.h"
#include "WSGirisimselIslem.h"
#include "WSSE_SNET.h"

#include <QTest>

namespace {

// The security header carries a time, and the golden files hold whole request bodies, so a running
// clock would change the text on each run.
const QDateTime kSaat(QDate(2026, 12, 15), QTime(14, 30, 5));
const QString kNs = QStringLiteral("http://ws.hastaneklinikprotokolislemleri.saglik.gov.tr/");

// One admission row keyed by column name, where only KIMLIK_TIP varies between the cases. The
// Turkish letters in the name make the golden files cover UTF-8 text as well.
QVariantMap Satir(int tip)
{
  return {{"KIMLIK_TIP", tip},
          {"SOS_GUV_REF", 2},
          {"MEDULA_CALISMA_DURUMU", 1},
          {"HASTA_TCKIMLIK", "10000000146"},
          {"ADI", "AYŞE"},
          {"SOYADI", "ÇELİK"},
          {"CINSIYET", 1},
          {"DOGTRH", QDateTime(QDate(1980, 3, 7), QTime(0, 0))},
          {"UYRUK", "DE"},
          {"SGUVENCE_SNET_KOD", "5"},
          {"TRH", QDateTime(QDate(2026, 12, 14), QTime(9, 0))},
          {"KLINIK_SNET_KOD", "1300"},
          {"SNET_PROTOKOL", "OP-77"}};
}

// An examination line and an operation line.
QList<QVariantMap> Detaylar()
{
  // The day and the hour come apart, as midnight in TRH and a text in SAAT; TarihSaat() joins such
  // a pair into one stamp.
  const QDateTime trh(QDate(2026, 12, 14), QTime(0, 0));
  return {{{"REF", 41}, {"HIZMET_KOD", "520.030"}, {"SNET_SINIF", 1}, {"SNET_EVDE", 1}, {"SNET_MESAI", 1}, {"SNET_PUAN", 12}, {"DOKTOR_TC_KIMLIK", "20000000046"}, {"TRH", trh}, {"SAAT", "09:05"}},
          {{"REF", 42}, {"HIZMET_KOD", "P612.450"}, {"SNET_SINIF", 6}, {"SNET_EVDE", 1}, {"SNET_MESAI", 2}, {"SNET_PUAN", 300}, {"DOKTOR_TC_KIMLIK", "20000000046"}, {"TRH", trh}, {"SAAT", "10:30"}, {"SNET_KESI_DETAY", 1}, {"SNET_KESI_ORANI", 100}, {"SNET_AML_SEANS_REF", 7}, {"SNET_AML_KLINIK_DET", 3}}};
}

// Wraps a result as the service does: the operation element is in the ns2 namespace, while
// "return" has no prefix and so belongs to no namespace.
QByteArray Cevap(const char* op, const QByteArray& icerik)
{
  return QByteArray("<ns2:") + op + "Response xmlns:ns2=\"" + kNs.toUtf8() + "\"><return>" + icerik + "</return></ns2:" + op +
         "Response>";
}

}  // namespace

class test_girisimselliste : public QObject {
  Q_OBJECT
  TSoapStandIn m_ws;

  // Builds a new port with its own security header for each call. The "&" and "ş" in the password
  // must be escaped and encoded properly, or the request would not be well-formed XML.
  std::unique_ptr<WSGirisimselIslem::hastaneklinikprotokolislemleriws> Port()
  {
    auto p = WSGirisimselIslem::Gethastaneklinikprotokolislemleriws(false, m_ws.Url(QStringLiteral("/ws")));
    SnetGuvenlik::BaslikEkle(*p, SnetGuvenlik::YeniBaslik(QStringLiteral("kullanici"), QStringLiteral("gizli&şifre")));
    return p;
  }

private slots:
  void initTestCase()
  {
    QVERIFY(m_ws.Start());
    // Must be set before the first Port() call, because the header is made there.
    SnetGuvenlik::SaatAyarla([] { return kSaat; });
  }
  void cleanupTestCase() { SnetGuvenlik::SaatAyarla({}); }
  void init() { m_ws.ClearRequests(); }

  // Only the arrays that have lines are written; the patient block by the patient's type.
  void kayit_data()
  {
    QTest::addColumn<int>("tip");
    QTest::addColumn<QByteArray>("blok");
    QTest::newRow("vatandaş") << 0 << QByteArray("<vatandasdetay>");
    QTest::newRow("yabancı") << 2 << QByteArray("<yabancidetay>");
    QTest::newRow("yenidoğan") << 3 << QByteArray("<yenidogandetay>");
    QTest::newRow("vatansız") << 4 << QByteArray("<vatansizdetay>");
  }
  void kayit()
  {
    QFETCH(int, tip);
    QFETCH(QByteArray, blok);
    m_ws.Answer(QStringLiteral("girisimselislemkayit"), Cevap("girisimselislemkayit", "KAYIT-901"));
    Girisimsel::TIstek istek = Girisimsel::GirisimselListeOlustur(Satir(tip), Detaylar(), QStringLiteral("K29"),
                                                                  QStringLiteral("11223344"));
    // The request object also returns the REF of the lines it took, in their order, so a caller
    // knows which rows an answer belongs to.
    QCOMPARE(istek.Anahtarlar, (QList<int>{41, 42}));
    QCOMPARE(Port()->girisimselislemkayit(*istek.Liste), QStringLiteral("KAYIT-901"));
    QCOMPARE(m_ws.Requests().size(), 1);
    const TSoapStandIn::TRequest& r = m_ws.Requests().first();
    // The service's action is the empty string, which SOAP 1.1 sends as a quoted empty value: the
    // header holds two quote characters and is not missing.
    QCOMPARE(r.headers.value("soapaction"), QByteArray("\"\""));
    SOAP_GOLDEN(QStringLiteral("girisimsel_kayit_tip%1.xml").arg(tip), r.body);
    QVERIFY(r.body.contains(blok));
    QVERIFY(r.body.contains("<muayenedetayi>") && r.body.contains("<ameliyatdetay>"));
    // Line groups without content must be left out, not written empty. An xmlns="" would show that
    // a child element had dropped out of its parent's namespace. The second argument names the
    // element that was found.
    for (const char* yok : {"<girisimselislemdetay", "<disislemleridetay", "<tetkikdetayi", "<hizmetlerdetay", "xmlns=\"\""})
      QVERIFY2(!r.body.contains(yok), yok);
  }

  void kayitSil_data()
  {
    QTest::addColumn<QByteArray>("cevap");
    QTest::addColumn<bool>("sonuc");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("false") << QByteArray("false") << false;
  }
  void kayitSil()
  {
    QFETCH(QByteArray, cevap);
    QFETCH(bool, sonuc);
    m_ws.Answer(QStringLiteral("girisimselislemkayitsil"), Cevap("girisimselislemkayitsil", cevap));
    QCOMPARE(Port()->girisimselislemkayitsil(QStringLiteral("KAYIT-901"), QStringLiteral("11223344")), sonuc);
    // Both data rows share one golden file, since the answer has no influence on what was sent.
    SOAP_GOLDEN(QStringLiteral("girisimsel_kayitsil.xml"), m_ws.Requests().first().body);
  }

  void hata()
  {
    m_ws.Fault(QStringLiteral("girisimselislemkayitsil"), QStringLiteral("Kayıt bulunamadı"),
               "<ns2:GirisimselException xmlns:ns2=\"" + kNs.toUtf8() +
                   "\"><genelHataAciklamasi>Kayıt yok</genelHataAciklamasi><genelHataKapsami>kayitno</genelHataKapsami>"
                   "<genelHataKodu>02-010</genelHataKodu><message>Kayıt bulunamadı</message></ns2:GirisimselException>");
    try {
      Port()->girisimselislemkayitsil(QStringLiteral("KAYIT-901"), QStringLiteral("11223344"));
      // Reached when the call returns normally; without it a lost fault would pass unnoticed.
      QFAIL("no fault raised");
    } catch (const Soap::ESoapFault& f) {
      const Girisimsel::THata h = Girisimsel::GirisimselHatasi(f);
      QVERIFY(h.Var);
      QCOMPARE(h.Kodu, QStringLiteral("02-010"));
      QCOMPARE(h.Kapsami, QStringLiteral("kayitno"));
      QCOMPARE(h.Aciklamasi, QStringLiteral("Kayıt yok"));
      QCOMPARE(h.Mesaj, QStringLiteral("Kayıt bulunamadı"));
      // The short message takes code, scope and explanation, each in brackets and followed by a
      // space, so it ends in a space. The fault's own message is not part of it.
      QCOMPARE(Girisimsel::HataMesaji(h), QStringLiteral("(02-010) (kayitno) (Kayıt yok) "));
      // Index 1 is the line after the heading. value() gives an empty string for a list that is
      // too short, so the comparison fails without an out-of-range access.
      QCOMPARE(Girisimsel::HataLogSatirlari(h).value(1), QStringLiteral("    errorCode   : \"02-010\""));
    }
    // A fault without the service's detail is no GirisimselException.
    m_ws.Fault(QStringLiteral("girisimselislemkayitsil"), QStringLiteral("Sunucu hatası"));
    try {
      Port()->girisimselislemkayitsil(QStringLiteral("KAYIT-901"), QStringLiteral("11223344"));
      QFAIL("no fault raised");
    } catch (const Soap::ESoapFault& f) {
      QVERIFY(!Girisimsel::GirisimselHatasi(f).Var);
      QCOMPARE(f.Message(), QStringLiteral("Sunucu hatası"));
    }
  }

  // An empty address takes the ministry's test service on the installation's host, HTTPS.
  void adres()
  {
    const Soap::TServiceInfo& s = WSGirisimselIslem::hastaneklinikprotokolislemleriwsInfo();
    // The host table is keyed by service group, and the path comes from the service's own
    // description. The host set here holds until it is replaced, hence the reset further down.
    Soap::SetServiceHosts({{QStringLiteral("KlinikProtokol"), QStringLiteral("klinik.test")}});
    QCOMPARE(Soap::DefaultAddress(s, false),
             QStringLiteral("https://klinik.test/HastaneKlinikProtokolIslemleriTest/hastaneklinikprotokolislemleriws"));
    QCOMPARE(Soap::DefaultAddress(s, true),
             QStringLiteral("https://klinik.test/HastaneKlinikProtokolIslemleriTest/hastaneklinikprotokolislemleriws?WSDL"));
    // With no host known there is no default address at all, neither for the service nor for its
    // WSDL.
    Soap::SetServiceHosts({});
    QVERIFY(Soap::DefaultAddress(s, false).isEmpty());
    QVERIFY(Soap::DefaultAddress(s, true).isEmpty());
    QCOMPARE(QLatin1String(s.wsdlService), QLatin1String("hastaneklinikprotokolislemleriwsService"));
    QCOMPARE(QLatin1String(s.action), QLatin1String(""));
  }

  void kurallar()
  {
    // The dot goes first, then a "P" followed by exactly six characters is dropped: "P612.450"
    // becomes "P612450" and then "612450". With five or seven characters after it the "P" stays,
    // and "MSVS.007" loses nothing but its dot.
    QCOMPARE(Girisimsel::IslemKodu(QStringLiteral("P612.450")), QStringLiteral("612450"));
    QCOMPARE(Girisimsel::IslemKodu(QStringLiteral("P61245")), QStringLiteral("P61245"));
    QCOMPARE(Girisimsel::IslemKodu(QStringLiteral("P6124500")), QStringLiteral("P6124500"));
    QCOMPARE(Girisimsel::IslemKodu(QStringLiteral("520.030")), QStringLiteral("520030"));
    QCOMPARE(Girisimsel::IslemKodu(QStringLiteral("MSVS.007")), QStringLiteral("MSVS007"));
    // Pairs of social security key and institution code. Keys 1, 2, 3 and 21 have codes of their
    // own; 0, 4 and 22 stand for the rest and lie next to the special ones, so a range test in
    // place of equality would fail here.
    const QList<std::pair<int, int>> kurum = {{1, 32}, {2, 31}, {3, 33}, {21, 97}, {0, 98}, {4, 98}, {22, 98}};
    for (const auto& [ref, kod] : kurum)
      QCOMPARE(Girisimsel::SigortaKurumu(ref), kod);
    // The reference is "H" and the key padded with zeros to ten digits.
    QCOMPARE(Girisimsel::ReferansNo(42), QStringLiteral("H0000000042"));
    // The hour is read from the text and padded, so "9:05" becomes "09:05:00". A text that is no
    // time gives 00:00:00 for this midnight date and does not spoil the whole stamp.
    QCOMPARE(Girisimsel::TarihSaat(QDateTime(QDate(2026, 1, 5), QTime(0, 0)), QStringLiteral("9:05")),
             QStringLiteral("05/01/2026 09:05:00"));
    QCOMPARE(Girisimsel::TarihSaat(QDateTime(QDate(2026, 1, 5), QTime(0, 0)), QStringLiteral("xx")),
             QStringLiteral("05/01/2026 00:00:00"));
    // A text that is not a number counts as 0.
    QCOMPARE(Girisimsel::Sayi(QStringLiteral("DR-12")), 0);
    // 300 characters are cut to 200, the length that a row's stored message may have.
    QCOMPARE(Girisimsel::MesajKes(QString(300, QLatin1Char('x'))).size(), 200);
  }
};

// Runs without widgets, but with an application object and its event loop, which Qt's network
// classes need.
QTEST_GUILESS_MAIN(test_girisimselliste)
#include "test_girisimselliste.moc"
