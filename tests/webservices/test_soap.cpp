#include "CurrentParam.h"
#include "KorError.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "SoapClient.h"
#include "SoapGolden.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "SoapXml.h"
#include "WSSE_SGK.h"
#include "hastaKabulIslemleriWS.h"
#include "soapDeneme.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>
#include <QXmlStreamWriter>

using namespace hastaKabulIslemleriWS;

namespace {

// Used twice: as saglikTesisKodu inside the requests and, through Bind, as the user name of the
// HTTP authentication.
const int kTesisKodu = 11069941;
// This password goes into the security header, where the ampersand must be escaped. The one Bind
// sets for HTTP is a different, shorter text.
const QString kSifre = QStringLiteral("gizli&şifre");
const QString kPath = QStringLiteral("/medula/hastane/hastaKabulIslemleriWS");

// A provision request as the reception fills it: some optional texts assigned empty, some
// never assigned, a newborn record.
std::unique_ptr<provizyonGirisDVO> SampleRequest(bool newborn = true)
{
  auto r = std::make_unique<provizyonGirisDVO>();
  r->setHastaTCKimlikNo(QStringLiteral("12345678901"));
  r->setProvizyonTarihi(QStringLiteral("15.12.2026"));
  r->setSaglikTesisKodu(kTesisKodu);
  r->setBransKodu(QStringLiteral("1500"));
  r->setProvizyonTipi(QStringLiteral("N"));
  r->setTedaviTuru(QStringLiteral("A"));
  r->setTedaviTipi(QStringLiteral("0"));
  r->setTakipTipi(QStringLiteral("N"));
  r->setTakipNo(QString());  // assigned empty: goes out as an empty element
  // Without the newborn record the property is never assigned, and newbornElementOnlyWithDate
  // expects its element to be missing altogether.
  if (newborn) {
    auto y = std::make_unique<yeniDoganBilgisiDVO>();
    y->setDogumTarihi(QStringLiteral("01.12.2026"));
    y->setCocukSira(1);
    r->setYeniDoganBilgisi(std::move(y));
  }
  r->setPlakaNo(QString());
  r->setHastaTelefon(QStringLiteral("5551234567"));
  // Angle brackets, an ampersand and Turkish letters in one value put both the escaping and the
  // encoding to the test.
  r->setHastaAdres(QStringLiteral("Atatürk Cad. <Çankaya> & Ankara"));
  r->setKtsHbysKodu(QStringLiteral("HBYS-1"));
  return r;
}

// Besides plain values the answer holds the cases a reader must cope with: an unknown element that
// has a child of its own, a surname with outer spaces, a record element repeated without a wrapper
// and an element marked nil. Several tests recognise this answer by takipNo 1A2B3C4, so that value
// cannot change alone.
QByteArray SampleAnswer()
{
  return "<ns2:hastaKabulResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><hastaKabulReturn>"
         "<yeniBirAlan>bilinmiyor<ic>ic</ic></yeniBirAlan>"
         "<takipNo>1A2B3C4</takipNo><hastaBasvuruNo>987654</hastaBasvuruNo>"
         "<hastaBilgileri><tcKimlikNo>12345678901</tcKimlikNo><ad>AYŞE</ad><soyad> YILMAZ </soyad>"
         "<cinsiyet>K</cinsiyet><dogumTarihi>01.01.1980</dogumTarihi><sigortaliTuru>1</sigortaliTuru>"
         "<devredilenKurum>1</devredilenKurum></hastaBilgileri>"
         "<sigortaliAdliGecmisi><tckNo>11111111111</tckNo><provTipi>A</provTipi></sigortaliAdliGecmisi>"
         "<sigortaliAdliGecmisi><tckNo>22222222222</tckNo><plakaNo xsi:nil=\"true\"/></sigortaliAdliGecmisi>"
         "<sonucKodu>0000</sonucKodu><sonucMesaji>İşlem başarılı</sonucMesaji>"
         "</hastaKabulReturn></ns2:hastaKabulResponse>";
}

// A header that writes itself element by element instead of through its property table.
class TSelfWrittenHeader : public WSSE_SGK::Security {
public:
  // Returns true once the whole element is written; selfWrittenHeader then expects exactly this
  // element in the header, with nothing from the property table added.
  bool SoapWriteSelf(Soap::TSoapWriter& w) const override
  {
    // The prefix is part of a plain name here, so the writer does not declare it; the xmlns
    // attribute below does that by hand. SOAP-ENV needs no declaration because the enclosing
    // envelope has it.
    w.Xml().writeStartElement(QStringLiteral("wsse:Security"));
    w.Xml().writeAttribute(QStringLiteral("SOAP-ENV:mustUnderstand"), QStringLiteral("0"));
    w.Xml().writeAttribute(QStringLiteral("xmlns:wsse"), QString::fromLatin1(WSSE_SGK::WSSE_NS));
    w.Xml().writeEndElement();
    return true;
  }
};

// Builds a complete envelope for AnswerRaw, whereas Answer is given only the content of the body.
// The prefix env differs from the SOAP-ENV the client writes, so an answer can be read only if the
// prefix does not matter.
QByteArray Soap12Envelope(const QByteArray& body)
{
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<env:Body>" +
         body + "</env:Body></env:Envelope>";
}

struct TLogLine {
  QString kind, text;
};

}  // namespace

class TestSoap : public QObject {
  Q_OBJECT
  TSoapStandIn standIn;
  // Passed to the services by address. As a member it outlives the service objects, which are
  // local to each test.
  Soap::TSoapClient client;

  std::unique_ptr<HastaKabulIslemleri> Bind()
  {
    auto svc = GetHastaKabulIslemleri(false, standIn.Url(kPath), &client);
    client.UserName = QString::number(kTesisKodu);
    client.Password = QStringLiteral("gizli");
    return svc;
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY(standIn.Start()); }

  void init()
  {
    standIn.ClearRequests();
    // The hooks live on the shared client and may capture local variables of a test, as the memo
    // in logThroughHooks does. Left in place, they would be called in a later test after those
    // variables are gone.
    client.OnBeforeExecute = {};
    client.OnAfterExecute = {};
    // Undoes the 300 ms and 10 s limits that the timeout test sets.
    client.TimeoutMs = Soap::TSoapClient::DefaultTimeoutMs;
  }

  // The request exactly as it goes on the wire: the security header, absent and empty
  // optional texts, unqualified children, escaping.
  void requestWireForm()
  {
    standIn.Answer(QStringLiteral("hastaKabul"), SampleAnswer());
    auto svc = Bind();
    AddMedulaSecurityHeader(*svc, kTesisKodu, kSifre);
    svc->hastaKabul(*SampleRequest());
    QCOMPARE(standIn.Requests().size(), 1);
    SOAP_GOLDEN(QStringLiteral("hastaKabul_request.xml"), standIn.Requests()[0].body);
  }

  void newbornElementOnlyWithDate()
  {
    const Soap::TServiceInfo& info = HastaKabulIslemleriInfo();
    Soap::TSoapHeaders none;
    for (bool newborn : {false, true}) {
      auto req = SampleRequest(newborn);
      const Soap::TRemotable* args[] = {req.get()};
      // Builds the envelope without a connection. The index relies on hastaKabul being the first
      // entry in the operations table; a reordered table would pair this record with another
      // operation.
      const QByteArray xml = Soap::BuildRequest(info, info.operations[0], args, none);
      QCOMPARE(xml.contains("<yeniDoganBilgisi>"), newborn);
      QCOMPARE(xml.contains("<dogumTarihi>01.12.2026</dogumTarihi><cocukSira>1</cocukSira>"), newborn);
      // With no header queued the Header element is left out entirely instead of being written
      // empty.
      QVERIFY(!xml.contains("Header"));
    }
  }

  // Arrays repeat the item element directly inside the parent, without a wrapper; reading
  // the text back gives the same record.
  void answerRecordRepeatedWithoutWrapper()
  {
    provizyonCevapDVO a;
    a.setTakipNo(QStringLiteral("T1"));
    for (const char* tck : {"1", "2"}) {
      auto g = std::make_unique<sigortaliAdliGecmisDVO>();
      g->setTckNo(QString::fromLatin1(tck));
      a.addSigortaliAdliGecmisi(std::move(g));
    }
    a.setSonucKodu(QStringLiteral("0000"));
    const QByteArray xml = Soap::RecordToXml(a, {}, QStringLiteral("hastaKabulReturn"));
    // Only the assigned properties appear. The two repeated records stand between takipNo and
    // sonucKodu, directly under the parent.
    QCOMPARE(xml, QByteArray("<hastaKabulReturn><takipNo>T1</takipNo>"
                             "<sigortaliAdliGecmisi><tckNo>1</tckNo></sigortaliAdliGecmisi>"
                             "<sigortaliAdliGecmisi><tckNo>2</tckNo></sigortaliAdliGecmisi>"
                             "<sonucKodu>0000</sonucKodu></hastaKabulReturn>"));
    auto back = Soap::AnswerAs<provizyonCevapDVO>(Soap::RecordFromXml(xml, provizyonCevapDVO::StaticClass()));
    QCOMPARE(back->sigortaliAdliGecmisiCount(), 2);
    QCOMPARE(back->sigortaliAdliGecmisi(1)->tckNo(), QStringLiteral("2"));
    // An element missing from the text must stay unassigned on reading, so that it can be told
    // apart from one that was present but empty.
    QVERIFY(!back->hastaBilgileri_Specified());
    QVERIFY(!back->sonucMesaji_Specified());
  }

  // Attribute, element text, renamed member and an inherited property of one header class.
  void headerRecordReadBack()
  {
    // Two classes of one XML type name: the second carries another class name.
    QCOMPARE(QByteArray(Exception2::StaticClass().xmlName), QByteArray("Exception"));
    QCOMPARE(QByteArray(Exception2::StaticClass().name), QByteArray("Exception2"));
    QCOMPARE(QByteArray(Exception::StaticClass().Prop(0).xmlName), QByteArray("message"));
    // The attribute Bilinmeyen has no property and must be skipped without an error. The prefix is
    // bound to a made-up namespace, which must not stop the element from being read.
    const QByteArray xml = "<wsse:Password xmlns:wsse=\"urn:x\" Type=\"urn:t\" Bilinmeyen=\"1\">abc</wsse:Password>";
    auto p = Soap::AnswerAs<WSSE_SGK::Password>(Soap::RecordFromXml(xml, WSSE_SGK::Password::StaticClass()));
    QCOMPARE(p->Text(), QStringLiteral("abc"));
    // The attribute Type is reached through the member Type_. Its flag is therefore
    // Type__Specified, with the underscore of the name followed by that of the suffix.
    QCOMPARE(p->Type_(), QStringLiteral("urn:t"));
    QVERIFY(p->Type__Specified());
    QVERIFY(!p->Id_Specified());
  }

  void roundTrip()
  {
    standIn.Answer(QStringLiteral("hastaKabul"), SampleAnswer());
    auto svc = Bind();
    AddMedulaSecurityHeader(*svc, kTesisKodu, kSifre);
    auto answer = svc->hastaKabul(*SampleRequest());
    QVERIFY(answer);
    QCOMPARE(answer->takipNo(), QStringLiteral("1A2B3C4"));
    QCOMPARE(answer->hastaBasvuruNo(), QStringLiteral("987654"));
    QCOMPARE(answer->sonucKodu(), QStringLiteral("0000"));
    QCOMPARE(answer->sonucMesaji(), QStringLiteral("İşlem başarılı"));
    QVERIFY(answer->hastaBilgileri());
    QCOMPARE(answer->hastaBilgileri()->ad(), QStringLiteral("AYŞE"));
    // The outer spaces belong to the value: element text is not trimmed on reading.
    QCOMPARE(answer->hastaBilgileri()->soyad(), QStringLiteral(" YILMAZ "));
    QCOMPARE(answer->hastaBilgileri()->cinsiyet(), QStringLiteral("K"));
    QVERIFY(!answer->hastaBilgileri()->olumTarihi_Specified());
    QCOMPARE(answer->sigortaliAdliGecmisiCount(), 2);
    QCOMPARE(answer->sigortaliAdliGecmisi(0)->provTipi(), QStringLiteral("A"));
    QCOMPARE(answer->sigortaliAdliGecmisi(1)->tckNo(), QStringLiteral("22222222222"));
    QVERIFY(!answer->sigortaliAdliGecmisi(1)->plakaNo_Specified());  // nil reads as absent

    const auto& req = standIn.Requests().at(0);
    QCOMPARE(req.method, QByteArray("POST"));
    QCOMPARE(req.path, kPath.toLatin1());
    QCOMPARE(req.operation, QStringLiteral("hastaKabul"));
    // SOAP 1.1 sends the action in a header of its own, and the quotes are part of the value. In
    // soap12QualifiedWrapped the action moves into the content type.
    QCOMPARE(req.headers.value("soapaction"), QByteArray("\"hastaKabul\""));
    QCOMPARE(req.headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
    QCOMPARE(req.headers.value("user-agent"), QByteArray(Soap::TSoapClient::DefaultUserAgent));
    // These are the credentials from Bind, not the password given to the security header.
    QCOMPARE(req.headers.value("authorization"), "Basic " + QByteArray("11069941:gizli").toBase64());
    // The header went with that call only.
    QVERIFY(svc->Headers().Pending().empty());
  }

  void headerOnlyWithTheCallItWasAddedFor()
  {
    // The response element has neither prefix nor namespace here, unlike the one in SampleAnswer,
    // and must be accepted all the same.
    standIn.Answer(QStringLiteral("hastaKabulOku"),
                   "<hastaKabulOkuResponse><hastaKabulOkuReturn><takipNo>T9</takipNo><tesisKodu>5</tesisKodu>"
                   "</hastaKabulOkuReturn></hastaKabulOkuResponse>");
    auto svc = Bind();
    takipOkuGirisDVO g;
    g.setTakipNo(QStringLiteral("T9"));
    g.setSaglikTesisKodu(kTesisKodu);
    // Queues the header on the service once. The first call uses it up, so the second goes out
    // without it; a caller has to add the header again before each call that needs one.
    AddMedulaSecurityHeader(*svc, kTesisKodu, kSifre);
    auto first = svc->hastaKabulOku(g);
    QCOMPARE(first->takipNo(), QStringLiteral("T9"));
    QCOMPARE(first->tesisKodu(), 5);
    svc->hastaKabulOku(g);
    QCOMPARE(standIn.Requests().size(), 2);
    QVERIFY(standIn.Requests()[0].body.contains("<ns1:Security"));
    // yeniTedaviTipi was never set, yet it goes out as 0. This number is written even when
    // unassigned, while the unassigned properties in answerRecordRepeatedWithoutWrapper are left
    // out.
    QVERIFY(standIn.Requests()[0].body.contains("<takipOkuGiris><takipNo>T9</takipNo><yeniTedaviTipi>0</yeniTedaviTipi>"
                                                "<saglikTesisKodu>11069941</saglikTesisKodu></takipOkuGiris>"));
    QVERIFY(!standIn.Requests()[1].body.contains("Security"));
  }

  void selfWrittenHeader()
  {
    standIn.Answer(QStringLiteral("hastaKabul"), SampleAnswer());
    auto svc = Bind();
    // The header is handed over with its ownership, so the test keeps no pointer to it.
    svc->Headers().Send(std::make_unique<TSelfWrittenHeader>());
    svc->hastaKabul(*SampleRequest());
    // The attribute order follows the calls in SoapWriteSelf, mustUnderstand before the namespace.
    // The closing tag of Header right behind the element shows that nothing was added.
    QVERIFY(standIn.Requests().at(0).body.contains(
        "<SOAP-ENV:Header><wsse:Security SOAP-ENV:mustUnderstand=\"0\" xmlns:wsse=\""
        "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\"/></SOAP-ENV:Header>"));
  }

  // SOAP 1.2, qualified children, the namespace in the action, wrapped arrays, attributes,
  // a renamed member and the other scalar kinds.
  void soap12QualifiedWrapped()
  {
    // The default namespace on the response element applies to its children as well, so the whole
    // answer is qualified. Both lists sit in wrapper elements, one of plain texts and one of
    // records.
    standIn.AnswerRaw(QStringLiteral("protokolVer"), 200,
                      Soap12Envelope("<protokolVerResponse xmlns=\"urn:tibrova:deneme/\"><protokolVerResult>"
                                     "<protokolNolari><string>P1</string><string>P2</string></protokolNolari>"
                                     "<kayitlar><kayit><no>9000000000</no><tutar>12.5</tutar><onayli>true</onayli></kayit>"
                                     "<kayit><no>2</no><tutar>0</tutar><onayli>false</onayli></kayit></kayitlar>"
                                     "</protokolVerResult></protokolVerResponse>"));
    // A separate client keeps the address of this other service away from the shared one.
    Soap::TSoapClient c;
    auto svc = soapDeneme::GetDenemeSoap(false, standIn.Url(QStringLiteral("/deneme.asmx")), &c);
    soapDeneme::protokolIstekDVO istek;
    // This property becomes an attribute of the istek element, while the ones set below become
    // child elements.
    istek.setDil(QStringLiteral("tr"));
    istek.setKurumKodu(QStringLiteral("K1"));
    // The list gets one wrapper element with a string element for each entry, in the order given:
    // A, then B.
    istek.setProtokolNoListObjesi({QStringLiteral("A"), QStringLiteral("B")});
    // 1234.25 has an exact binary value, so its text form can be compared digit by digit.
    istek.setTutar(1234.25);
    istek.setAcil(true);
    // Assigned empty, so it must go out as an empty element. The member ends in an underscore
    // because "not" is a reserved word in C++; the XML name has none.
    istek.setNot_(QString());
    auto cevap = svc->protokolVer(istek);

    const auto& req = standIn.Requests().at(0);
    // SOAP 1.2 has no SOAPAction header. The action is a parameter of the content type, here the
    // namespace followed directly by the operation name.
    QCOMPARE(req.headers.value("content-type"),
             QByteArray("application/soap+xml; charset=UTF-8; action=\"urn:tibrova:deneme/protokolVer\""));
    QVERIFY(!req.headers.contains("soapaction"));
    QVERIFY2(req.body.contains("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""),
             req.body.constData());
    QVERIFY2(req.body.contains("<SOAP-ENV:Body><ns1:protokolVer xmlns:ns1=\"urn:tibrova:deneme/\">"
                               "<ns1:istek dil=\"tr\"><ns1:kurumKodu>K1</ns1:kurumKodu>"
                               "<ns1:protokolNoListObjesi><ns1:string>A</ns1:string><ns1:string>B</ns1:string>"
                               "</ns1:protokolNoListObjesi><ns1:tutar>1234.25</ns1:tutar><ns1:acil>true</ns1:acil>"
                               "<ns1:not/></ns1:istek></ns1:protokolVer></SOAP-ENV:Body>"),
             req.body.constData());

    QCOMPARE(cevap->protokolNolari(), QStringList({QStringLiteral("P1"), QStringLiteral("P2")}));
    QCOMPARE(cevap->kayitlarCount(), 2);
    // 9000000000 is above 4294967295, the largest unsigned 32-bit value, so it comes through only
    // if the number is read with 64 bits.
    QCOMPARE(cevap->kayitlar(0)->no(), Q_INT64_C(9000000000));
    QCOMPARE(cevap->kayitlar(0)->tutar(), 12.5);
    QVERIFY(cevap->kayitlar(0)->onayli());
    QVERIFY(!cevap->kayitlar(1)->onayli());
    QVERIFY(!cevap->sonuc_Specified());
  }

  void soap12Fault()
  {
    // The fault arrives with status 500 and must still be reported as a fault, not as a bare HTTP
    // error. The nested subcode x:Alt must not replace the outer code env:Receiver.
    standIn.AnswerRaw(QStringLiteral("protokolVer"), 500,
                      Soap12Envelope("<env:Fault><env:Code><env:Value>env:Receiver</env:Value><env:Subcode>"
                                     "<env:Value>x:Alt</env:Value></env:Subcode></env:Code><env:Reason>"
                                     "<env:Text xml:lang=\"tr\">Protokol verilemedi</env:Text></env:Reason></env:Fault>"));
    Soap::TSoapClient c;
    auto svc = soapDeneme::GetDenemeSoap(false, standIn.Url(QStringLiteral("/deneme.asmx")), &c);
    soapDeneme::protokolIstekDVO istek;
    try {
      svc->protokolVer(istek);
      // Without this line a call that raises nothing would pass the test unnoticed.
      QFAIL("no error");
    } catch (const Soap::ESoapFault& e) {
      QCOMPARE(e.Message(), QStringLiteral("Protokol verilemedi"));
      QCOMPARE(e.FaultCode(), QStringLiteral("env:Receiver"));
    }
  }

  // The default address comes from the installation's hosts, the same ones the settings
  // record's addresses are built from; a host the installation does not name leaves it empty
  // (the call then says so) unless the service has a built-in one.
  void factoryAddress()
  {
    Soap::TSoapClient c;
    // The hosts are a global setting, so they are emptied first to make the result independent of
    // whatever ran before.
    Soap::SetServiceHosts({});
    auto svc = GetHastaKabulIslemleri(false, QString(), &c);
    QCOMPARE(c.URL(), QString());
    // Making the service succeeds without an address; the error appears only when an operation is
    // called.
    QVERIFY_THROWS_EXCEPTION(EKorError, svc->hastaKabul(*SampleRequest()));
    TCurrentParam unset;
    TCurrentUser user;
    SetDataModuleDefaults(unset, user, TInstallSettings());
    QCOMPARE(unset.M3_HastaKabulIslemleriWS, c.URL());

    TInstallSettings install;
    // The entry holds host and port only. The https scheme and the service path are added to it
    // when the address is built.
    install.Hosts.insert(QStringLiteral("MedulaHastane"), QStringLiteral("medula-test.local:8443"));
    Soap::SetServiceHosts(install.Hosts);
    // The new service is created before the old one is destroyed, and both use c. The address must
    // therefore survive the end of the old service.
    svc = GetHastaKabulIslemleri(false, QString(), &c);
    QCOMPARE(c.URL(), QStringLiteral("https://medula-test.local:8443") + kPath);
    TCurrentParam set;
    SetDataModuleDefaults(set, user, install);
    QCOMPARE(set.M3_HastaKabulIslemleriWS, c.URL());
    // Emptying the hosts also prepares the next step, where the address has to come from the
    // service itself with no entry from the installation.
    Soap::SetServiceHosts({});

    // A built-in host, over plain HTTP.
    Soap::TSoapClient e;
    auto deneme = soapDeneme::GetDenemeSoap(false, QString(), &e);
    QCOMPARE(e.URL(), QStringLiteral("http://127.0.0.1:9/deneme.asmx"));

    // A given address is used unchanged and clears a description location.
    c.SetWSDLLocation(QStringLiteral("eski.wsdl"), QStringLiteral("S"), QStringLiteral("P"));
    svc = GetHastaKabulIslemleri(false, QStringLiteral("http://127.0.0.1:9/x"), &c);
    QCOMPARE(c.URL(), QStringLiteral("http://127.0.0.1:9/x"));
    QVERIFY(c.WSDLLocation().isEmpty());

    Soap::TSoapClient d;
    // With true as the first argument and no address, the client gets a description file, a
    // service name and a port name instead of being given a URL by the caller.
    svc = GetHastaKabulIslemleri(true, QString(), &d);
    QCOMPARE(d.WSDLLocation(), QStringLiteral("hastaKabulIslemleriWS.wsdl"));
    QCOMPARE(d.WSDLService(), QStringLiteral("HastaKabulIslemleriService"));
    QCOMPARE(d.WSDLPort(), QStringLiteral("HastaKabulIslemleriPort"));

    // Without a component the interface makes and owns one.
    auto own = GetHastaKabulIslemleri(false, QStringLiteral("http://127.0.0.1:9/y"));
    QCOMPARE(own->Client().URL(), QStringLiteral("http://127.0.0.1:9/y"));
  }

  // Code 0000 is a success everywhere. 0008 and 9000 let a provision go on with a warning, but
  // 0008 is an error in other calls. The remaining codes, including a text that is not a number
  // and an empty one, are errors.
  void resultConvention_data()
  {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("provision");
    QTest::addColumn<int>("outcome");  // 0 success, 1 warning, 2 error
    QTest::addColumn<QString>("text");
    const QString m = QStringLiteral("Mesaj");
    QTest::newRow("0000") << "0000" << false << 0 << QString();
    QTest::newRow("0000 provision") << "0000" << true << 0 << QString();
    QTest::newRow("0008 provision") << "0008" << true << 1 << "MEDULA: (0008) (İŞLEME DEVAM EDİLECEK) Mesaj";
    QTest::newRow("9000 provision") << "9000" << true << 1 << "MEDULA: (9000) (İŞLEME DEVAM EDİLECEK) Mesaj";
    QTest::newRow("0008 elsewhere") << "0008" << false << 2 << "MEDULA: (0008) Mesaj";
    QTest::newRow("1234") << "1234" << true << 2 << "MEDULA: (1234) Mesaj";
    // QString::toInt returns 0 for a text that is not a number, so a check that only compared
    // numbers would take this code, and the empty one below, for 0000.
    QTest::newRow("not numeric") << "A1B" << true << 2 << "MEDULA: (A1B) Mesaj";
    QTest::newRow("empty") << "" << false << 2 << "MEDULA: () Mesaj";
    Q_UNUSED(m);
  }

  void resultConvention()
  {
    QFETCH(QString, code);
    QFETCH(bool, provision);
    QFETCH(int, outcome);
    QFETCH(QString, text);
    const QString msg = QStringLiteral("Mesaj");
    // This function reports plain success only: a warning code such as 0008 gives false even for a
    // provision.
    QCOMPARE(Medula::SonucBasarili(code), outcome == 0);
    try {
      // The comma operator runs SonucKontrol and then yields an empty text, so both branches
      // deliver a warning that can be compared with the expected one.
      const QString warning = provision ? Medula::ProvizyonSonucKontrol(code, msg) : (Medula::SonucKontrol(code, msg), QString());
      // Reached only when nothing was thrown, so a row that expects an error fails here.
      QVERIFY(outcome != 2);
      QCOMPARE(warning, text);
    } catch (const EKorError& e) {
      QCOMPARE(outcome, 2);
      QCOMPARE(e.Message(), text);
    }
  }

  void soapFault()
  {
    // The fault carries two texts, and the exception must keep them apart: the fault string
    // becomes the message, and the message element inside the detail becomes the detail message.
    standIn.Fault(QStringLiteral("hastaKabul"), QStringLiteral("Tesis kodu geçersiz"),
                  "<ns1:Exception xmlns:ns1=\"http://servisler.ws.gss.sgk.gov.tr\"><message>Ayrıntı</message>"
                  "</ns1:Exception>");
    auto svc = Bind();
    try {
      svc->hastaKabul(*SampleRequest());
      QFAIL("no error");
    } catch (const Soap::ESoapFault& e) {
      QCOMPARE(e.Message(), QStringLiteral("Tesis kodu geçersiz"));
      QCOMPARE(e.DetailMessage(), QStringLiteral("Ayrıntı"));
      QCOMPARE(e.FaultCode(), QStringLiteral("SOAP-ENV:Server"));
    }
  }

  void httpErrorWithoutFault()
  {
    // The body is not XML, so no fault can be read from it and the error has to name the HTTP
    // status instead.
    standIn.AnswerRaw(QStringLiteral("hastaKabul"), 404, "yok");
    auto svc = Bind();
    try {
      svc->hastaKabul(*SampleRequest());
      QFAIL("no error");
    } catch (const EKorError& e) {
      QVERIFY2(e.Message().contains(QLatin1String("HTTP 404")), qPrintable(e.Message()));
    }
  }

  void unreachable()
  {
    quint16 port = 0;
    {
      TSoapStandIn gone;
      QVERIFY(gone.Start());
      port = gone.Port();
    }
    Soap::TSoapClient c;
    auto svc = GetHastaKabulIslemleri(false, QStringLiteral("http://127.0.0.1:%1/x").arg(port), &c);
    try {
      svc->hastaKabul(*SampleRequest());
      QFAIL("no error");
    } catch (const EKorError& e) {
      QVERIFY2(e.Message().startsWith(QStringLiteral("Servise ulaşılamadı")), qPrintable(e.Message()));
    }
  }

  void answerWithoutAnswerElement()
  {
    // The response element is there, but it holds an unknown child instead of hastaKabulReturn.
    // This must raise an error; the caller is not left with a null record to find out for itself.
    standIn.Answer(QStringLiteral("hastaKabul"), "<hastaKabulResponse><baska/></hastaKabulResponse>");
    auto svc = Bind();
    QVERIFY_THROWS_EXCEPTION(EKorError, svc->hastaKabul(*SampleRequest()));
  }

  // A service that never answers gives up after the time-out; the event loop kept running.
  void timeout()
  {
    standIn.NeverAnswer(QStringLiteral("hastaKabul"));
    auto svc = Bind();
    // At 20 ms for each tick, about 15 ticks fit into this limit. The check below asks for only
    // three, which leaves room for a slow machine.
    client.TimeoutMs = 300;
    int ticks = 0;
    QString secondCall;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
      // An event handled while the call waits may not start a second call on the component.
      if (++ticks == 2) {
        // The error is caught inside the slot, because an exception must not travel through the Qt
        // event loop that called it. Its text is kept and checked after the outer call has ended.
        try {
          svc->hastaKabul(*SampleRequest());
        } catch (const EKorError& e) {
          secondCall = e.Message();
        }
      }
    });
    ticker.start(20);
    try {
      svc->hastaKabul(*SampleRequest());
      QFAIL("no error");
    } catch (const EKorError& e) {
      // The client's own time-out ended the call, not the default minute.
      QVERIFY2(e.Message().startsWith(QStringLiteral("Servis 0.3 saniye içinde cevap vermedi")), qPrintable(e.Message()));
    }
    // The timer fires only while an event loop runs, so the count shows that the waiting call kept
    // processing events.
    QVERIFY(ticks >= 3);
    QVERIFY2(secondCall.contains(QStringLiteral("süren bir çağrı")), qPrintable(secondCall));
    // The refused second call never reached the server; only the first one was recorded.
    QCOMPARE(standIn.Requests().size(), 1);
    // An invoice MEDULA builds for minutes is waited for: three minutes unless the installation says.
    QCOMPARE(Soap::TSoapClient::DefaultTimeoutMs, 180000);

    // Slow but within the time-out is an answer.
    standIn.Answer(QStringLiteral("hastaKabul"), SampleAnswer(), 400);
    // The answer takes 400 ms and would have missed the earlier limit of 300 ms. Service and
    // client are the ones that just timed out, so this also shows that they can be used again. The
    // timer still ticks, but its count has passed 2 and it starts no further call.
    client.TimeoutMs = 10000;
    QCOMPARE(svc->hastaKabul(*SampleRequest())->takipNo(), QStringLiteral("1A2B3C4"));
  }

  // A certificate that fails validation is refused; the same server, once trusted, answers.
  void certificateRefused()
  {
    TSoapStandIn tls;
    QString error;
    QVERIFY2(tls.StartTls(&error), qPrintable(error));
    tls.Answer(QStringLiteral("hastaKabul"), SampleAnswer());
    Soap::TSoapClient c;
    c.TimeoutMs = 10000;
    auto svc = GetHastaKabulIslemleri(false, tls.Url(kPath), &c);
    try {
      svc->hastaKabul(*SampleRequest());
      QFAIL("no error");
    } catch (const EKorError& e) {
      QVERIFY2(e.Message().contains(QLatin1String("sertifika")), qPrintable(e.Message()));
    }
    // The connection ends in the handshake, so no part of the request with its patient data has
    // reached the server.
    QVERIFY(tls.Requests().isEmpty());

    // The default TLS configuration applies to the whole process. It is saved here and set back on
    // both ways out of the call below, before any check can leave the function.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusted = saved;
    trusted.addCaCertificates(QSslCertificate::fromData(tls.CertificatePem()));
    QSslConfiguration::setDefaultConfiguration(trusted);
    // A new client, so that nothing kept from the refused connection can play a part.
    Soap::TSoapClient c2;
    c2.TimeoutMs = 10000;
    auto svc2 = GetHastaKabulIslemleri(false, tls.Url(kPath), &c2);
    // Declared outside the try block, so that the answer can be checked after the configuration
    // has been set back.
    std::unique_ptr<provizyonCevapDVO> answer;
    try {
      answer = svc2->hastaKabul(*SampleRequest());
    } catch (const EKorError& e) {
      // This has to come before QFAIL, which leaves the function; otherwise later tests would go
      // on trusting this certificate.
      QSslConfiguration::setDefaultConfiguration(saved);
      QFAIL(qPrintable(e.Message()));
    }
    QSslConfiguration::setDefaultConfiguration(saved);
    QCOMPARE(answer->takipNo(), QStringLiteral("1A2B3C4"));
  }

  // All rows format the same XML, so they differ only in the heading and in the line breaks.
  void logFormat_data()
  {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("request");
    QTest::addColumn<QString>("expected");
    // Heading and end have their own breaks; between elements the style's break or none.
    QTest::newRow("standard request") << "standard" << true
                                      << "GÖNDERİLEN XML KODLARI\r\n\r\n<a>\r\n<Password Type=\"t\">********</Password>\r\n"
                                         "<ns1:kullaniciSifre>********</ns1:kullaniciSifre>\r\n<b>1</b>\r\n</a>\r\n";
    QTest::newRow("standard answer") << "standard" << false
                                     << "CEVAP OLARAK GELEN XML KODLARI\r\n\r\n<a>\r\n<Password Type=\"t\">********</Password>\r\n"
                                        "<ns1:kullaniciSifre>********</ns1:kullaniciSifre>\r\n<b>1</b>\r\n</a>\r\n";
    // In this style the request uses CR alone throughout, even after the heading. The answer below
    // has CR LF after the heading and at the end, and CR alone between the elements.
    QTest::newRow("reception request") << "reception" << true
                                       << "GÖNDERİLEN XML KODLARI\r\r<a>\r<Password Type=\"t\">********</Password>\r"
                                          "<ns1:kullaniciSifre>********</ns1:kullaniciSifre>\r<b>1</b>\r</a>\r";
    QTest::newRow("reception answer") << "reception" << false
                                      << "CEVAP OLARAK GELEN XML KODLARI\r\n\r\n<a>\r<Password Type=\"t\">********</Password>\r"
                                         "<ns1:kullaniciSifre>********</ns1:kullaniciSifre>\r<b>1</b>\r</a>\r\n";
    QTest::newRow("follow-up answer") << "followup" << false
                                      << "CEVAP OLARAK GELEN XML KODLARI\r\n\r\n<a><Password Type=\"t\">********</Password>"
                                         "<ns1:kullaniciSifre>********</ns1:kullaniciSifre><b>1</b></a>\r\n";
    // This heading has its own wording, with a colon and a space before the breaks, and is
    // compared character by character.
    QTest::newRow("e-Nabız answer") << "enabiz" << false
                                    << "CEVAP OLARARAK GELEN XML KODLARI: \r\n\r\n<a><Password Type=\"t\">********</Password>"
                                       "<ns1:kullaniciSifre>********</ns1:kullaniciSifre><b>1</b></a>\r\n";
    QTest::newRow("online protocol answer")
        << "online" << false
        << "CEVAP OLARARAK GELEN XML KODLARI: \r\n\r\n<a>\r\n<Password Type=\"t\">********</Password>\r\n"
           "<ns1:kullaniciSifre>********</ns1:kullaniciSifre>\r\n<b>1</b>\r\n</a>\r\n";
    QTest::newRow("operations screen request") << "medula3" << true
                                               << "GÖNDERİLEN XML KODLARI\r\n\r\n<a><Password Type=\"t\">********</Password>"
                                                  "<ns1:kullaniciSifre>********</ns1:kullaniciSifre><b>1</b></a>\r\n";
  }

  void logFormat()
  {
    QFETCH(QString, style);
    QFETCH(bool, request);
    QFETCH(QString, expected);
    // The data rows give the style by name. A name missing from this table would silently yield a
    // default-constructed style, so a new style has to be added in both places.
    const QHash<QString, Soap::TSoapLogStyle> styles = {
        {QStringLiteral("standard"), Soap::TSoapLogStyle::Standard()},
        {QStringLiteral("reception"), Soap::TSoapLogStyle::Reception()},
        {QStringLiteral("followup"), Soap::TSoapLogStyle::FollowUpCorrection()},
        {QStringLiteral("enabiz"), Soap::TSoapLogStyle::ENabiz()},
        {QStringLiteral("online"), Soap::TSoapLogStyle::OnlineProtocol()},
        {QStringLiteral("medula3"), Soap::TSoapLogStyle::Medula3Log()},
    };
    // The XML has no line breaks, so the breaks in the expected text come from the formatter. The
    // second secret sits in an element with another name and a prefix, which shows that masking is
    // not limited to Password.
    const QByteArray xml = QStringLiteral("<a><Password Type=\"t\">gizli&amp;şifre</Password>"
                                          "<ns1:kullaniciSifre>123</ns1:kullaniciSifre><b>1</b></a>")
                               .toUtf8();
    const QString text = request ? Soap::FormatRequestLog(xml, styles[style]) : Soap::FormatAnswerLog(xml, styles[style]);
    QCOMPARE(text, expected);
  }

  // The hooks write the traffic under the caller's kind; the password never shows, and a
  // failing log does not stop the call.
  void logThroughHooks()
  {
    QList<TLogLine> lines;
    Soap::SetLogSink([&lines](const QString& kind, const QString& text) {
      lines.append({kind, text});
      // Thrown after the line is stored, so the test can check the text and still see how a
      // failing log is handled.
      throw EKorError(QStringLiteral("log tablosu yok"));
    });
    standIn.Answer(QStringLiteral("hastaKabul"), SampleAnswer());
    auto svc = Bind();
    QStringList memo;
    Soap::AttachSoapLog(client, QStringLiteral("PROVIZYON_LOG"), Soap::TSoapLogStyle::Reception(),
                        [&memo](const QString& t) { memo << t; });
    AddMedulaSecurityHeader(*svc, kTesisKodu, kSifre);
    auto answer = svc->hastaKabul(*SampleRequest());
    // Removed before the checks, because a failed check returns at once and would leave a sink
    // that refers to the local list.
    Soap::SetLogSink({});
    QCOMPARE(answer->takipNo(), QStringLiteral("1A2B3C4"));
    QCOMPARE(lines.size(), 2);
    // The memo receives both texts although the sink threw each time, so one target failing does
    // not cut off the other.
    QCOMPARE(memo.size(), 2);
    QCOMPARE(lines[0].kind, QStringLiteral("PROVIZYON_LOG"));
    QVERIFY(lines[0].text.startsWith(QStringLiteral("GÖNDERİLEN XML KODLARI\r\r<?xml")));
    QVERIFY(lines[0].text.contains(QStringLiteral("\r<ns1:Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
                                                  "oasis-200401-wss-username-token-profile-1.0#PasswordText\">"
                                                  "********</ns1:Password>\r")));
    QVERIFY(!lines[0].text.contains(QStringLiteral("gizli")));
    QVERIFY(!memo[0].contains(QStringLiteral("gizli")));
    QCOMPARE(lines[1].kind, QStringLiteral("PROVIZYON_LOG"));
    QVERIFY(lines[1].text.startsWith(QStringLiteral("CEVAP OLARAK GELEN XML KODLARI\r\n\r\n<?xml")));
    QVERIFY(lines[1].text.endsWith(QStringLiteral("</SOAP-ENV:Envelope>\r\n")));
    // The memo gets the same texts in its own style (here the standard one).
    QVERIFY(memo[0].startsWith(QStringLiteral("GÖNDERİLEN XML KODLARI\r\n\r\n")));
  }

  // The before-execute hook may replace the request before it is sent.
  void beforeExecuteReplacesRequest()
  {
    standIn.Answer(QStringLiteral("hastaKabul"), SampleAnswer());
    auto svc = Bind();
    client.OnBeforeExecute = [](const QString& op, QByteArray& request) {
      // A failed comparison leaves only the lambda, not the test. The request then goes out
      // unchanged, and the check after the call fails as well.
      QCOMPARE(op, QStringLiteral("hastaKabul"));
      // The replacement depends on the exact text of the element, without prefix or white space,
      // and on the branch code 1500 from SampleRequest. If either changes, nothing is replaced.
      request.replace("<bransKodu>1500</bransKodu>", "<bransKodu>2300</bransKodu>");
    };
    svc->hastaKabul(*SampleRequest());
    QVERIFY(standIn.Requests().at(0).body.contains("<bransKodu>2300</bransKodu>"));
  }
};

QTEST_GUILESS_MAIN(TestSoap)
#include "test_soap.moc"
