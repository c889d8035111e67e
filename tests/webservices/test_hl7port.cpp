/*
 * Drives the typed slots of the HL7 port against a local SOAP service and checks both the bytes
 * that go out and the way the acknowledgement is read back. Istek fills a request, Port binds a
 * proxy to the local address through the shared client, and Cevap wraps the acknowledgement that
 * the service is told to return; the reply then passes through AlindiOku to Basarili. The service
 * and the client live as long as the test object, so init clears the recorded requests and
 * restores the timeout before each test function and data row. The service hosts are global to the
 * process, and the test that sets them empties them again.
 */
#include "Hl7Sarmal.h"
#include "KorError.h"
#include "SoapClient.h"
#include "SoapGolden.h"
#include "SoapService.h"
#include "SoapStandIn.h"
#include "hl7Port.h"

#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTest>

#include <functional>

using namespace hl7Mesaj;

namespace {

// Answers in outcome() and failures() are registered under this text, so it has to equal the
// action the send slot puts on the wire; the "send" row of operations() checks that.
const QString kGonder = QStringLiteral("urn:hl7-org:v3:MCCI_IN000001TR01");

// A request as the senders fill it, under a fixed identifier and clock.
template <class T>
std::unique_ptr<T> Istek(const QString& mesajAdi)
{
  auto m = std::make_unique<T>();
  // Identifier and clock come in as functions, so a fixed GUID and 2026-12-15 21:30:05 go into the
  // request on each run. With a random identifier or the real time, the golden comparison in
  // operations() would fail.
  Hl7::SarmalDoldur(*m, {mesajAdi, QStringLiteral("P"), QStringLiteral("FIRMA-1")},
                    {[] { return QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"); },
                     [] { return QDateTime(QDate(2026, 12, 15), QTime(21, 30, 5)); }});
  return m;
}

QByteArray Cevap(const QByteArray& acknowledgement)
{
  // An empty argument leaves a reply that holds just its id, which is the case the "no
  // acknowledgement" row needs.
  return "<MCCI_IN000002TR01 xmlns=\"urn:hl7-org:v3\"><id root=\"1\"/>" + acknowledgement + "</MCCI_IN000002TR01>";
}

}  // namespace

using TCagri = std::function<std::unique_ptr<MCCI_IN000002TR01>(hl7Port::MCCI_AR000001TR_PortType&)>;
// QTest stores table cells by meta-type; with the callable known there, a data row can choose
// which slot is called.
Q_DECLARE_METATYPE(TCagri)

class TestHl7Port : public QObject {
  Q_OBJECT
  TSoapStandIn standIn;
  // Port() hands out its address, so it must outlive the ports; they are locals of the test
  // functions, this is a member.
  Soap::TSoapClient client;

  std::unique_ptr<hl7Port::MCCI_AR000001TR_PortType> Port()
  {
    return wsTetkikSonuc::GetMCCI_AR000001TR_PortType(false, standIn.Url(QStringLiteral("/WSTetkikSonuc")), &client);
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY(standIn.Start()); }
  void init()
  {
    standIn.ClearRequests();
    // failures() lowers the timeout to 300 ms on the shared client, which would otherwise hold for
    // the tests after it.
    client.TimeoutMs = Soap::TSoapClient::DefaultTimeoutMs;
  }

  // Each slot sends its message as the body element under its own action; the reply is read.
  void operations_data()
  {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("body");
    QTest::addColumn<TCagri>("call");
    // The request is a temporary inside the return expression: it lives until the slot has
    // returned, and the reply is moved out as the result.
    QTest::newRow("send") << kGonder << "MCCI_IN000001TR01" << TCagri([](auto& p) {
      return p.MCCI_AR000001TR_MCCI_IN000001TR(*Istek<MCCI_IN000001TR01>(QStringLiteral("MCCI_IN000001TR01")));
    });
    QTest::newRow("unused") << "urn:hl7-org:v3:MCCI_IN000003TR01"
                            << "MCCI_IN000003TR01" << TCagri([](auto& p) {
                                 return p.MCCI_AR000001TR_MCCI_IN000003TR(*Istek<MCCI_IN000003TR01>(QStringLiteral("MCCI_IN000003TR01")));
                               });
    QTest::newRow("delete") << "urn:hl7-org:v3:MCCI_IN000004TR01"
                            << "MCCI_IN000004TR01" << TCagri([](auto& p) {
                                 return p.MCCI_AR000001TR_MCCI_IN000004TR(*Istek<MCCI_IN000004TR01>(QStringLiteral("MCCI_IN000004TR01")));
                               });
    QTest::newRow("query") << "urn:hl7-org:v3:QUQI_IN000001TR01"
                           << "QUQI_IN000001TR01" << TCagri([](auto& p) {
                                return p.MCCI_AR000001TR_QUQI_IN000001TR(*Istek<QUQI_IN000001TR01>(QStringLiteral("QUQI_IN000001TR01")));
                              });
  }
  void operations()
  {
    QFETCH(QString, action);
    QFETCH(QString, body);
    QFETCH(TCagri, call);
    // The answer has to be in place before the call, because the slot returns with the reply
    // already read.
    standIn.Answer(action, Cevap("<acknowledgement><typeCode code=\"AA\"/></acknowledgement>"));
    auto port = Port();
    auto reply = call(*port);
    QVERIFY(reply);
    QCOMPARE(Hl7::AlindiOku(reply.get()).Kod, QStringLiteral("AA"));
    const auto& req = standIn.Requests().at(0);
    // SOAP 1.1 puts the action in double quotes, so one is expected on each side.
    QCOMPARE(req.headers.value("soapaction"), '"' + action.toUtf8() + '"');
    QCOMPARE(req.path, QByteArray("/WSTetkikSonuc"));
    QVERIFY(req.headers.value("content-type").contains("text/xml"));
    QCOMPARE(req.operation, action);
    // The message tag must follow the Body tag directly and bind its own prefix; for the delete
    // row the first body element is ns1:MCCI_IN000004TR01.
    QVERIFY2(req.body.contains("<SOAP-ENV:Body><ns1:" + body.toUtf8() + " xmlns:ns1=\"urn:hl7-org:v3\">"), req.body.constData());
    if (body == u"MCCI_IN000001TR01")
      SOAP_GOLDEN(QStringLiteral("hl7port_send_request.xml"), req.body);
  }

  // The outcome: a send succeeds on TRUE or AA in any case, a delete only on TRUE; another
  // code is a refusal with its reasons; no acknowledgement or no typeCode is no success.
  void outcome_data()
  {
    // One acknowledgement is judged under two rules: sent and deleted are the verdicts on the same
    // bytes, so "aa" expects true and false, "true" expects true and true.
    QTest::addColumn<QByteArray>("ack");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("reasons");
    QTest::newRow("aa") << QByteArray("<acknowledgement><typeCode code=\"aa\"/></acknowledgement>") << true << false << QString();
    QTest::newRow("true") << QByteArray("<acknowledgement><typeCode code=\"true\"/></acknowledgement>") << true << true << QString();
    QTest::newRow("AA on a delete") << QByteArray("<acknowledgement><typeCode code=\"AA\"/></acknowledgement>") << true << false
                                    << QString();
    QTest::newRow("other code, one detail")
        << QByteArray("<acknowledgement><typeCode code=\"AE\"/><acknowledgementDetail><code code=\"E12\" "
                      "displayName=\"Hasta bulunamadı\"/></acknowledgementDetail></acknowledgement>")
        << false << false << QStringLiteral("E12=Hasta bulunamadı");
    QTest::newRow("no acknowledgement") << QByteArray() << false << false << QString();
    QTest::newRow("no typeCode") << QByteArray("<acknowledgement><message/></acknowledgement>") << false << false << QString();
  }
  void outcome()
  {
    QFETCH(QByteArray, ack);
    QFETCH(bool, sent);
    QFETCH(bool, deleted);
    QFETCH(QString, reasons);
    standIn.Answer(kGonder, Cevap(ack));
    // The port is gone at the end of this statement, so the reply has to stand on its own for the
    // reads below.
    auto reply = Port()->MCCI_AR000001TR_MCCI_IN000001TR(*Istek<MCCI_IN000001TR01>(QStringLiteral("MCCI_IN000001TR01")));
    const Hl7::TAlindi a = Hl7::AlindiOku(reply.get());
    QCOMPARE(Hl7::Basarili(a, Hl7::TKabul::Gonderim), sent);
    QCOMPARE(Hl7::Basarili(a, Hl7::TKabul::Silme), deleted);
    QStringList got;
    // Reasons are joined as code=text with semicolons between them: no detail gives the empty text
    // of the success rows, the AE row gives E12=Hasta bulunamadı.
    for (const Hl7::TNeden& n : a.Nedenler)
      got << n.Kod + u'=' + n.Aciklama;
    QCOMPARE(got.join(u';'), reasons);
  }

  // A fault, a service that never answers and a certificate that fails validation reach the
  // caller as errors with their text; nothing is tried again.
  void failures()
  {
    standIn.Fault(kGonder, QStringLiteral("Kurum kodu hatalı"));
    auto port = Port();
    const auto istek = Istek<MCCI_IN000001TR01>(QStringLiteral("MCCI_IN000001TR01"));
    QVERIFY_THROWS_EXCEPTION(EKorError, port->MCCI_AR000001TR_MCCI_IN000001TR(*istek));
    // The macro above checks the type but does not hand out the exception, so the call is made
    // again to read its text.
    try {
      port->MCCI_AR000001TR_MCCI_IN000001TR(*istek);
    } catch (const EKorError& e) {
      QVERIFY2(e.Message().contains(QStringLiteral("Kurum kodu hatalı")), qPrintable(e.Message()));
    }
    // One request for each of the two calls; a retry would raise the count.
    QCOMPARE(standIn.Requests().size(), 2);

    standIn.NeverAnswer(kGonder);
    client.TimeoutMs = 300;
    try {
      port->MCCI_AR000001TR_MCCI_IN000001TR(*istek);
      QFAIL("no error");
    } catch (const EKorError& e) {
      QVERIFY2(e.Message().contains(QLatin1String("cevap vermedi")), qPrintable(e.Message()));
    }
    // The list was not cleared in between: two faulted calls plus the one that timed out.
    QCOMPARE(standIn.Requests().size(), 3);

    TSoapStandIn tls;
    QString error;
    QVERIFY2(tls.StartTls(&error), qPrintable(error));
    // The registered answer would be a success, so the error expected below has to come from the
    // connection and not from the reply.
    tls.Answer(kGonder, Cevap("<acknowledgement><typeCode code=\"AA\"/></acknowledgement>"));
    Soap::TSoapClient c;
    c.TimeoutMs = 10000;
    auto secure = wsMuayene::GetMCCI_AR000001TR_PortType(false, tls.Url(QStringLiteral("/WSMuayene")), &c);
    try {
      secure->MCCI_AR000001TR_MCCI_IN000001TR(*istek);
      QFAIL("no error");
    } catch (const EKorError& e) {
      QVERIFY2(e.Message().contains(QLatin1String("sertifika")), qPrintable(e.Message()));
    }
    // The connection ended before the HTTP request, so the message did not reach a peer whose
    // certificate failed.
    QVERIFY(tls.Requests().isEmpty());
  }

  // An empty address takes the service's default: the installation's host and the service's
  // path, or its description with the flag.
  void defaultAddress()
  {
    // Set before the factories run, since they build the default address from this map.
    Soap::SetServiceHosts({{QStringLiteral("SaglikNet"), QStringLiteral("esaglik.test:8443")}});
    Soap::TSoapClient a, b;
    auto tetkik = wsTetkikSonuc::GetMCCI_AR000001TR_PortType(false, QString(), &a);
    auto muayene = wsMuayene::GetMCCI_AR000001TR_PortType(false, QString(), &b);
    QCOMPARE(a.URL(), QStringLiteral("https://esaglik.test:8443/WSTetkikSonuc"));
    QCOMPARE(b.URL(), QStringLiteral("https://esaglik.test:8443/WSMuayene"));
    // No client is passed, so the one the port works with is reached through Client(); with the
    // flag the address becomes a description location ending in ?wsdl.
    auto wsdl = wsMuayene::GetMCCI_AR000001TR_PortType(true);
    QCOMPARE(wsdl->Client().WSDLLocation(), QStringLiteral("https://esaglik.test:8443/WSMuayene?wsdl"));
    QCOMPARE(wsdl->Client().WSDLService(), QStringLiteral("WSMuayeneService"));
    QCOMPARE(wsdl->Client().WSDLPort(), QStringLiteral("MCCI_AR000001TR_Port"));
    // The port works on the caller's object itself, not on a copy.
    QCOMPARE(&tetkik->Client(), &a);
    Soap::SetServiceHosts({});
  }

  // A new identifier: 36 characters, lower-case hexadecimal with hyphens, new each time.
  void guidForm()
  {
    const QString a = Hl7::YeniGuid();
    // Groups of 8, 4, 4, 4 and 12 digits with four hyphens make the 36 characters.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$")).match(a).hasMatch(), qPrintable(a));
    QVERIFY(Hl7::YeniGuid() != a);
    // Each part is zero-padded: 2026, 01, 02, 03, 04, 05 give 14 digits.
    QCOMPARE(Hl7::Zaman(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("20260102030405"));
  }

  // The service code as the documents write it.
  void serviceCode_data()
  {
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("yazilan");
    QTest::newRow("P and dots") << "P901.450"
                                << "901450";
    QTest::newRow("dots") << "901.450"
                          << "901450";
    // P901.450 loses its P but this shorter code keeps it, so the letter is not stripped from each
    // code that starts with it.
    QTest::newRow("P of another length") << "P90145"
                                         << "P90145";
    QTest::newRow("plain") << "L01"
                           << "L01";
  }
  void serviceCode()
  {
    QFETCH(QString, kod);
    QFETCH(QString, yazilan);
    QCOMPARE(Hl7::HizmetKodu(kod), yazilan);
  }

  // A factory that cannot bind frees the component it made and leaves the caller's alone.
  void bindRefused()
  {
    Soap::TSoapClient given;
    // Given an address beforehand, so that a refused bind which still overwrote it would show.
    given.SetURL(QStringLiteral("https://once.test/x"));
    QVERIFY_THROWS_EXCEPTION(EKorError, wsTetkikSonuc::GetMCCI_AR000001TR_PortType(false, QStringLiteral("ftp://x/y"), &given));
    QCOMPARE(given.URL(), QStringLiteral("https://once.test/x"));
    // Without a client the factory makes its own; "adres" has no scheme, so the bind fails while
    // the factory still owns that component.
    QVERIFY_THROWS_EXCEPTION(EKorError, wsTetkikSonuc::GetMCCI_AR000001TR_PortType(false, QStringLiteral("adres")));
  }
};

QTEST_GUILESS_MAIN(TestHl7Port)
#include "test_hl7port.moc"
