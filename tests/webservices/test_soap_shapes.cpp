#include "KorError.h"
#include "MedulaSecurity.h"
#include "SoapClient.h"
#include "SoapGolden.h"
#include "SoapStandIn.h"
#include "SoapLog.h"
#include "SoapXml.h"
#include "soapBelgePort.h"
#include "soapBelgePort2.h"
#include "soapDuz.h"
#include "soapTurler.h"

#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamWriter>

// The wire shapes of the later services, each written, sent to the loopback stand-in and
// read back, with the wire form kept in a golden file.
namespace {

// A fixed offset of 3 hours, not local time, makes this the same instant on whatever machine the
// test runs, which a golden file needs.
const QDateTime kIstanbul(QDate(2012, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3 * 3600);

// The body goes in as raw XML with nothing escaped, so the callers can build malformed and
// oversized answers with it. The namespace is that of SOAP 1.2.
QByteArray Envelope12(const QByteArray& body)
{
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<env:Body>" +
         body + "</env:Body></env:Envelope>";
}

// A record with every value type set.
std::unique_ptr<soapTurler::kayit> FullRecord()
{
  auto k = std::make_unique<soapTurler::kayit>();
  k->setAlgoritma(soapTurler::IntegrityCheckAlgorithm::SHA_256);
  // The length is given because the first byte is zero: built from the literal alone, the array
  // would end there and be empty.
  k->setOzet(QByteArray("\x00\x01\xfe\xff", 4));
  k->setTip(soapTurler::KolonTipi::NULL_);
  // The underscore is needed since NULL is a macro and can't name an enumerator.
  k->setVeri(QByteArray("Tibrova şifresiz veri"));
  k->setTutar(1234.5);
  // One moment in UTC with milliseconds and, below, one in local time without a zone:
  // valueTypesRoundTrip() checks that each comes back with its own time spec.
  k->setZaman(QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30, 450), Qt::UTC));
  k->setYerelZaman(QDateTime(QDate(2026, 12, 15), QTime(13, 20, 30)));
  k->setGun(QDate(2026, 2, 28));
  // A fragment is the whole element, its own tag and namespace declaration included. It is markup,
  // so the ampersand is already escaped here.
  k->setAd(QStringLiteral("<ad xmlns=\"urn:tibrova:turler\">Ali<sup>2</sup> &amp; <i>Veli</i></ad>"));
  // The second fragment has its element in another namespace under a prefix, and the round trip
  // expects both back in one list, in this order and with their text unchanged.
  k->setParcalar({QStringLiteral("<parcalar xmlns=\"urn:tibrova:turler\" tip=\"FAM\">Yılmaz</parcalar>"),
                  QStringLiteral("<h:parcalar xmlns:h=\"urn:h\"><h:b/>x</h:parcalar>")});
  k->setEk(nullptr);  // assigned empty: nil on the wire
  return k;
}

// The header beside the MEDULA one: a self-writing timestamp.
class TZamanBasligi : public Soap::ISoapHeaderWriter {
public:
  // The envelope namespace comes from the caller, so mustUnderstand is qualified for the envelope
  // being written. Attributes belong to the start tag, so this one has to be written before the
  // characters. The value 0 lets a receiver ignore the header.
  void WriteHeader(Soap::TSoapWriter& w, const QString& envNs) const override
  {
    w.StartElement(QStringLiteral("urn:tibrova:zaman"), QStringLiteral("Zaman"));
    w.Attribute(envNs, QStringLiteral("mustUnderstand"), QStringLiteral("0"));
    w.Characters(QStringLiteral("2026-12-15T10:00:00Z"));
    w.EndElement();
  }
};

}  // namespace

class TestSoapShapes : public QObject {
  Q_OBJECT
  TSoapStandIn standIn;
  Soap::TSoapClient client;

  std::unique_ptr<soapDuz::DuzIslemleri> Duz() { return soapDuz::GetDuzIslemleri(false, standIn.Url(QStringLiteral("/duz")), &client); }
  std::unique_ptr<soapTurler::TurSoap> Tur() { return soapTurler::GetTurSoap(false, standIn.Url(QStringLiteral("/turler")), &client); }

  // Counts from the requests made since init(), in the order of the calls. It gives the body
  // alone; tests that look at headers or the path go to Requests() themselves.
  QByteArray Request(int i) const { return standIn.Requests().at(i).body; }

private Q_SLOTS:
  void initTestCase() { QVERIFY(standIn.Start()); }
  void init()
  {
    // Without this, Request(0) would be the first request of an earlier test and the counts below
    // would be wrong.
    standIn.ClearRequests();
    // The limits belong to the process, and badAnswers() narrows them; a later test would
    // otherwise read under its small limits.
    Soap::SetReadLimits({});
  }

  // Plain values in and out: no record around them.
  void plainValues()
  {
    standIn.Answer(QStringLiteral("getVersion"),
                   "<ns1:getVersionResponse xmlns:ns1=\"urn:tibrova:duz\"><getVersionResult>2.1</getVersionResult>"
                   "</ns1:getVersionResponse>");
    // The blanks around 42 are deliberate: a number is read with surrounding white space dropped.
    standIn.Answer(QStringLiteral("SistemKodlari"),
                   "<ns1:SistemKodlariResponse xmlns:ns1=\"urn:tibrova:duz\"><sistemKodlariOutput> 42 </sistemKodlariOutput>"
                   "</ns1:SistemKodlariResponse>");
    // Six fraction digits, where QDateTime holds milliseconds: .123456 is expected as 123, cut and
    // not refused.
    standIn.Answer(QStringLiteral("degerler"),
                   "<degerlerResponse><degerlerResult>2026-12-15T10:20:30.123456+03:00</degerlerResult></degerlerResponse>");
    standIn.Answer(QStringLiteral("protokolSil"), "<protokolSilResponse><protokolSilResult>true</protokolSilResult></protokolSilResponse>");
    auto svc = Duz();
    QCOMPARE(svc->getVersion(), QStringLiteral("2.1"));
    QCOMPARE(svc->SistemKodlari(QStringLiteral("c3eaabad-8c4c-56ee-e043-14031b0a5530"), kIstanbul), 42);
    // 9000000000 is past the 32-bit maximum of 2147483647, so a parameter narrowed to int would
    // show in the golden file.
    const QDateTime t = svc->degerler(Q_INT64_C(9000000000), 0.1, true, QDate(2026, 12, 15), QByteArray("ab"));
    QCOMPARE(t, QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30, 123), Qt::OffsetFromUTC, 3 * 3600));
    // Comparing two QDateTime values compares the instants, so the line above would also accept
    // the same moment in UTC. The offset needs a check of its own.
    QCOMPARE(t.offsetFromUtc(), 3 * 3600);
    // A null text on a nillable parameter is nil, an empty one an empty element.
    QVERIFY(svc->protokolSil(QString(), 2));
    QVERIFY(svc->protokolSil(QStringLiteral(""), 3));
    // Three single calls and protokolSil twice. Checked first because the loop below reads
    // requests 0 to 4.
    QCOMPARE(standIn.Requests().size(), 5);
    QByteArray all;
    for (int i = 0; i < 5; ++i)
      all += Request(i);
    // All five bodies share one golden file, so changing the order of the calls above changes the
    // file too.
    SOAP_GOLDEN(QStringLiteral("duz_plain_requests.xml"), all);
  }

  // Parameters and the answer in namespaces of their own; a nil record parameter and a
  // repeated one.
  void namespacesPerParameter()
  {
    // The wrapper is in one namespace and the returned record in another, and hataMesaji is nil,
    // which has to read as not specified.
    standIn.Answer(QStringLiteral("raporKaydet"),
                   "<ns1:raporKaydetResponse xmlns:ns1=\"urn:tibrova:duz\"><ns2:raporKaydetReturn xmlns:ns2=\"urn:tibrova:duz-cevap\">"
                   "<ns2:sonucKodu>0</ns2:sonucKodu><ns2:hataMesaji xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
                   "</ns2:raporKaydetReturn></ns1:raporKaydetResponse>");
    auto svc = Duz();
    soapDuz::raporDVO rapor;
    rapor.setProtokolNo(QStringLiteral("P1"));
    soapDuz::doktorDVO d1, d2;
    d1.setDrTescilNo(QStringLiteral("T1"));
    d2.setDrAdi(QStringLiteral("AYŞE"));
    // The records are passed by pointer and stay with the caller: rapor, d1 and d2 live on the
    // stack here and must outlive the call.
    auto cevap = svc->raporKaydet(&rapor, QString(), {&d1, &d2});
    QCOMPARE(cevap->sonucKodu(), 0);
    QVERIFY(!cevap->hataMesaji_Specified());
    // The answer registered above serves this second call as well. Its result is dropped, as only
    // the request with the null record and the empty list matters.
    svc->raporKaydet(nullptr, QStringLiteral("gizli"), {});
    SOAP_GOLDEN(QStringLiteral("duz_namespaces_requests.xml"), Request(0) + Request(1));
  }

  // Two operations send their different records under one element name; the action tells
  // them apart.
  void oneRequestElementTwoOperations()
  {
    // The wrapper is a bare r in both answers, so they are read without the response name. The
    // codes 1 and 2 show that each call got its own answer.
    standIn.Answer(QStringLiteral("faturaOku"), "<r><faturaOkuReturn><sonucKodu>1</sonucKodu></faturaOkuReturn></r>");
    standIn.Answer(QStringLiteral("faturaTutarOku"), "<r><faturaTutarOkuReturn><sonucKodu>2</sonucKodu></faturaTutarOkuReturn></r>");
    auto svc = Duz();
    soapDuz::faturaOkuGirisDVO oku;
    oku.setSaglikTesisKodu(11069941);
    soapDuz::faturaGirisDVO giris;
    giris.setHastaBasvuruNo(QStringLiteral("B1"));
    QCOMPARE(svc->faturaOku(oku)->sonucKodu(), 1);
    QCOMPARE(svc->faturaTutarOku(giris)->sonucKodu(), 2);
    QCOMPARE(standIn.Requests().at(1).headers.value("soapaction"), QByteArray("\"faturaTutarOku\""));
    SOAP_GOLDEN(QStringLiteral("duz_same_element_requests.xml"), Request(0) + Request(1));
  }

  // Every value type written and read back through the stand-in, which answers with the
  // request itself.
  void valueTypesRoundTrip()
  {
    standIn.Echo(QStringLiteral("yankila"));
    auto svc = Tur();
    auto sent = FullRecord();
    auto back = svc->yankila(*sent);
    SOAP_GOLDEN(QStringLiteral("turler_values_request.xml"), Request(0));
    QCOMPARE(back->algoritma(), soapTurler::IntegrityCheckAlgorithm::SHA_256);
    QCOMPARE(back->ozet(), sent->ozet());
    QCOMPARE(back->tip(), soapTurler::KolonTipi::NULL_);
    QCOMPARE(back->veri(), sent->veri());
    QCOMPARE(back->tutar(), 1234.5);
    QCOMPARE(back->zaman(), sent->zaman());
    // Equal instants compare equal whatever their zone, so the time spec is checked separately,
    // here and for yerelZaman.
    QCOMPARE(back->zaman().timeSpec(), Qt::UTC);
    QCOMPARE(back->yerelZaman(), sent->yerelZaman());
    QCOMPARE(back->yerelZaman().timeSpec(), Qt::LocalTime);
    QCOMPARE(back->gun(), QDate(2026, 2, 28));
    QCOMPARE(back->ad(), sent->ad());
    QCOMPARE(back->parcalar(), sent->parcalar());
    QVERIFY(!back->ek_Specified());  // nil reads as absent
    // Written again, the record is the one that was sent (the nil record aside).
    back->setEk(nullptr);
    // Comparing the written XML also covers whatever the checks above don't list. The nil had to
    // be assigned again first: it was read as absent, and an absent record isn't written like one
    // assigned empty.
    QCOMPARE(Soap::RecordToXml(*back, {}, QStringLiteral("k")), Soap::RecordToXml(*sent, {}, QStringLiteral("k")));
  }

  // A new record carries the first value of each enumeration; a required one goes out so.
  void enumerationDefaults()
  {
    soapTurler::kayit k;
    QCOMPARE(k.algoritma(), soapTurler::IntegrityCheckAlgorithm::SHA_1);
    QCOMPARE(k.tip(), soapTurler::KolonTipi::NUMBER);
    // Only algoritma, tip and tutar are expected although nothing was set: required members go out
    // with their defaults, the optional ones are left out.
    const QByteArray xml = Soap::RecordToXml(k, QString::fromLatin1(soapTurler::TUR_NS), QStringLiteral("k"));
    QCOMPARE(xml, QByteArray("<ns1:k xmlns:ns1=\"urn:tibrova:turler\" algoritma=\"SHA-1\"><ns1:tip>NUMBER</ns1:tip>"
                             "<ns1:tutar>0</ns1:tutar></ns1:k>"));
  }

  // A fragment read from an answer keeps its element whole and declares the namespaces the
  // answer declared further out.
  void fragmentDeclaresItsNamespaces()
  {
    // Both namespaces are declared on k, outside the fragment. The text of ad has to parse alone,
    // so the default one is expected on ad and h on h:b, where it is first used. CDATA and the
    // comment are kept as written.
    const QByteArray xml = "<k xmlns=\"urn:tibrova:turler\" xmlns:h=\"urn:h\" algoritma=\"SHA-1\"><tip>TEXT</tip>"
                           "<ad>a<h:b h:x=\"1\">b<![CDATA[<c>]]></h:b><!-- not --></ad></k>";
    auto k = Soap::AnswerAs<soapTurler::kayit>(Soap::RecordFromXml(xml, soapTurler::kayit::StaticClass()));
    QCOMPARE(k->ad(), QStringLiteral("<ad xmlns=\"urn:tibrova:turler\">a<h:b xmlns:h=\"urn:h\" h:x=\"1\">b<![CDATA[<c>]]></h:b>"
                                     "<!-- not --></ad>"));
  }

  void decimals_data()
  {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("wire");
    QTest::newRow("tenth") << 0.1 << "0.1";
    // Shortest formatting would normally turn to an exponent at this size, giving 1e-07, which a
    // schema decimal doesn't allow.
    QTest::newRow("small") << 1e-7 << "0.0000001";
    QTest::newRow("large") << 12345678901.25 << "12345678901.25";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("whole") << 3.0 << "3";
  }

  // Never an exponent, the shortest text that reads back as the same number.
  void decimals()
  {
    QFETCH(double, value);
    QFETCH(QString, wire);
    soapTurler::kayit k;
    k.setTutar(value);
    const QByteArray xml = Soap::RecordToXml(k, QString::fromLatin1(soapTurler::TUR_NS), QStringLiteral("k"));
    QVERIFY2(xml.contains("<ns1:tutar>" + wire.toLatin1() + "</ns1:tutar>"), xml.constData());
    // QCOMPARE allows doubles a tiny relative difference, so the exact text checked above is the
    // stricter half of this test.
    QCOMPARE(Soap::AnswerAs<soapTurler::kayit>(Soap::RecordFromXml(xml, soapTurler::kayit::StaticClass()))->tutar(), value);
  }

  void dateTimeForms_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDate d(2026, 12, 15);
    QTest::newRow("no zone") << "2026-12-15T10:20:30" << QDateTime(d, QTime(10, 20, 30));
    QTest::newRow("Z") << "2026-12-15T10:20:30Z" << QDateTime(d, QTime(10, 20, 30), Qt::UTC);
    QTest::newRow("offset") << "2026-12-15T10:20:30+03:00" << QDateTime(d, QTime(10, 20, 30), Qt::OffsetFromUTC, 10800);
    // The offset applies its sign to the minutes too: -(5 * 3600 + 30 * 60) = -19800 seconds.
    QTest::newRow("negative offset") << "2026-12-15T10:20:30-05:30" << QDateTime(d, QTime(10, 20, 30), Qt::OffsetFromUTC, -19800);
    // The digits are a fraction, not a count of milliseconds: .5 is 500 ms, not 5.
    QTest::newRow("one fraction digit") << "2026-12-15T10:20:30.5" << QDateTime(d, QTime(10, 20, 30, 500));
    QTest::newRow("nine fraction digits") << "2026-12-15T10:20:30.123456789Z" << QDateTime(d, QTime(10, 20, 30, 123), Qt::UTC);
    // XML Schema allows 24:00:00 for the end of a day, which is midnight of the next one. QTime
    // can't hold hour 24, so the reader has to move the date on.
    QTest::newRow("end of day") << "2026-12-15T24:00:00" << QDateTime(d.addDays(1), QTime(0, 0));
    QTest::newRow("blanks around") << "  2026-12-15T10:20:30Z\n"
                                   << QDateTime(d, QTime(10, 20, 30), Qt::UTC);
  }

  void dateTimeForms()
  {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QByteArray xml = "<k algoritma=\"SHA-1\"><zaman>" + text.toUtf8() + "</zaman></k>";
    auto k = Soap::AnswerAs<soapTurler::kayit>(Soap::RecordFromXml(xml, soapTurler::kayit::StaticClass()));
    QCOMPARE(k->zaman(), expected);
    QCOMPARE(k->zaman().timeSpec(), expected.timeSpec());
    // The two rows with an offset share one time spec, so only this line tells a right offset from
    // a wrong one stored with the same instant.
    QCOMPARE(k->zaman().offsetFromUtc(), expected.offsetFromUtc());
  }

  // The reader builds the class that xsi:type names; the writer names every class that is
  // not the declared one.
  void polymorphism()
  {
    standIn.Echo(QStringLiteral("aile"));
    auto svc = Tur();
    soapTurler::kap kap;
    auto ii = std::make_unique<soapTurler::II>();
    ii->setRoot(QStringLiteral("2.16.840.1.113883.3.129.1"));
    // The record takes ownership of what is moved into it, so ii is empty from here on.
    kap.setDeger(std::move(ii));
    auto cd = std::make_unique<soapTurler::CD>();
    cd->setCode(QStringLiteral("A01"));
    cd->setOriginalText(QStringLiteral("Tifo"));
    kap.addDegerler(std::move(cd));
    auto any = std::make_unique<soapTurler::ANY>();
    any->setNullFlavor(QStringLiteral("NI"));
    kap.addDegerler(std::move(any));
    kap.setKimlik(std::make_unique<soapTurler::id2>());
    auto back = svc->aile(kap);
    SOAP_GOLDEN(QStringLiteral("turler_types_request.xml"), Request(0));
    // The cast gives null when the reader built another class, hence the check before it is used.
    auto* backIi = dynamic_cast<soapTurler::II*>(back->deger());
    QVERIFY(backIi);
    QCOMPARE(backIi->root(), QStringLiteral("2.16.840.1.113883.3.129.1"));
    QCOMPARE(back->degerlerCount(), 2);
    QVERIFY(dynamic_cast<soapTurler::CD*>(back->degerler(0)));
    QCOMPARE(static_cast<soapTurler::CD*>(back->degerler(0))->originalText(), QStringLiteral("Tifo"));
    // A cast to ANY would also accept an object of a derived class. Comparing the address of the
    // class description proves the exact class.
    QCOMPARE(&back->degerler(1)->SoapClass(), &soapTurler::ANY::StaticClass());
    QCOMPARE(&back->kimlik()->SoapClass(), &soapTurler::id2::StaticClass());

    // A type name that two classes share: the declared one is read.
    const QByteArray shared = "<kap xmlns:t=\"urn:tibrova:turler\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                              "<kimlik xsi:type=\"t:id\" root=\"1\"/><deger xsi:type=\"t:id\" root=\"2\"/></kap>";
    // Both elements say t:id, yet kimlik is to become id2 and deger II: the declared type of each
    // member settles which of the two classes is meant.
    auto s = Soap::AnswerAs<soapTurler::kap>(Soap::RecordFromXml(shared, soapTurler::kap::StaticClass()));
    QCOMPARE(&s->kimlik()->SoapClass(), &soapTurler::id2::StaticClass());
    QVERIFY(dynamic_cast<soapTurler::II*>(s->deger()));
  }

  // The messages are the body elements themselves; two ports use the one description of
  // the shared records; a self-writing header goes beside the MEDULA one.
  void literalBodiesSharedRecordsHeaders()
  {
    const QByteArray answer = "<MCCI_IN000002TR01 xmlns=\"urn:hl7-org:v3\" ITSVersion=\"XML_1.0\">"
                              "<acknowledgementDetail root=\"1\"/><acknowledgementDetail root=\"2\"/>"
                              "<acknowledgementDetail root=\"3\"/></MCCI_IN000002TR01>";
    // The message is the body's child itself, with no wrapper around it. Both ports are answered
    // from this one registration, as the operation has the same name in each.
    standIn.Answer(QStringLiteral("MCCI_IN000001TR01"), answer);
    Soap::TSoapClient other;
    auto belge = soapBelgePort::GetBelgePortType(false, standIn.Url(QStringLiteral("/belge")), &client);
    auto muayene = soapBelgePort2::GetMuayenePortType(false, standIn.Url(QStringLiteral("/muayene")), &other);
    soapBelge::MCCI_IN000001TR01 istek;
    istek.setITSVersion(QStringLiteral("XML_1.0"));
    auto id = std::make_unique<soapBelge::MCCI_II>();
    id->setRoot(QStringLiteral("2.16.840.1.113883.3.129.2.4.1"));
    id->setExtension(QStringLiteral("1"));
    istek.setId(std::move(id));
    istek.setMetin(QStringLiteral("<metin xmlns=\"urn:hl7-org:v3\">x<sub>2</sub></metin>"));
    AddMedulaSecurityHeader(*belge, 11069941, QStringLiteral("gizli"));
    // Headers are queued on the port before the call. Send takes ownership of the writer.
    belge->Headers().Send(std::make_unique<TZamanBasligi>());
    auto cevap = belge->MCCI_IN000001TR01(istek);
    QCOMPARE(cevap->acknowledgementDetailCount(), 3);
    QCOMPARE(cevap->acknowledgementDetail(2)->root(), QStringLiteral("3"));
    // The call uses up the queued headers, so a further call on this port that needs them must
    // queue them again.
    QVERIFY(belge->Headers().Pending().empty());
    // The same istek is sent twice: a call reads the record and leaves it with the caller.
    auto ikinci = muayene->MCCI_IN000001TR01(istek);
    QCOMPARE(ikinci->ITSVersion(), QStringLiteral("XML_1.0"));
    QCOMPARE(standIn.Requests().at(0).headers.value("soapaction"), QByteArray("\"urn:hl7-org:v3/MCCI_IN000001TR01\""));
    QCOMPARE(standIn.Requests().at(1).path, QByteArray("/muayene"));
    SOAP_GOLDEN(QStringLiteral("belge_literal_requests.xml"), Request(0) + Request(1));
  }

  void badAnswers_data()
  {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    // Puts a record with the given content into an answer. The attrs argument replaces the default
    // attributes, so a row that adds one has to repeat algoritma.
    auto kayit = [](const QByteArray& inner, const QByteArray& attrs = "algoritma=\"SHA-1\"") {
      return Envelope12("<r xmlns:t=\"urn:tibrova:turler\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                        "<t:kayit " +
                        attrs + ">" + inner + "</t:kayit></r>");
    };
    QTest::newRow("unknown enumeration value") << kayit("<t:tip>DATE</t:tip>") << "'tip' alanında 'KolonTipi' için bilinmeyen değer: 'DATE'";
    QTest::newRow("unknown attribute enumeration value") << kayit({}, "algoritma=\"SHA-512\"")
                                                         << "'IntegrityCheckAlgorithm' için bilinmeyen değer: 'SHA-512'";
    QTest::newRow("malformed date-time") << kayit("<t:zaman>2026-13-45T10:00:00</t:zaman>")
                                         << "'zaman' alanı geçerli bir tarih-saat değil: '2026-13-45T10:00:00'";
    QTest::newRow("date-time without time") << kayit("<t:zaman>2026-12-15</t:zaman>") << "geçerli bir tarih-saat değil";
    QTest::newRow("Turkish date form") << kayit("<t:gun>15.12.2026</t:gun>") << "'gun' alanı geçerli bir tarih değil";
    QTest::newRow("bad base64") << kayit("<t:veri>ab$c</t:veri>") << "'veri' alanı geçerli bir base64 metni değil";
    // A general number parser would take 1e5 as 100000, but a schema decimal has no exponent.
    QTest::newRow("bad decimal") << kayit("<t:tutar>1e5</t:tutar>") << "'tutar' alanı geçerli bir ondalık sayı değil";
    // 5000 characters are past the limit of 4096 that badAnswers() sets, and a multiple of 4, so
    // the size is all that is wrong with this base64.
    QTest::newRow("oversized base64") << kayit("<t:veri>" + QByteArray(5000, 'A') + "</t:veri>")
                                      << "'veri' değeri izin verilen boyutu (4096 karakter) aşıyor";
    QTest::newRow("oversized attribute") << kayit({}, "algoritma=\"SHA-1\" ozet=\"" + QByteArray(5000, 'A') + "\"")
                                         << "'ozet' değeri izin verilen boyutu";
    QTest::newRow("unknown xsi:type") << kayit("<t:ek xsi:type=\"t:YOK\"/>") << "xsi:type 't:YOK' bilinen bir sınıfı adlandırmıyor";
    // Unlike the row above, this type exists, but it isn't one the declared class of ek can hold.
    QTest::newRow("xsi:type of an unrelated class") << kayit("<t:ek xsi:type=\"t:CD\"/>") << "xsi:type 't:CD'";
    // The declaration, Envelope and Body tags take 114 characters, so a cut at 120 falls inside
    // the start tag of r, before the record begins.
    QTest::newRow("truncated envelope") << kayit("<t:tip>TEXT</t:tip>").left(120) << "Servisin cevabı okunamadı";
    // The length is given so that the bytes from the zero on are kept.
    QTest::newRow("random bytes") << QByteArray("\x8f\x01<\xff\xfe>&&;\x00zz", 12) << "Servisin cevabı okunamadı";
    QTest::newRow("no answer element") << Envelope12("<r/>") << "\"kayit\" bulunamadı";
    const QByteArray deep = QByteArray("<a>").repeated(60000) + "TEXT" + QByteArray("</a>").repeated(60000);
    // The depth bound in badAnswers() is 200. A reader that recursed once per level could run out
    // of stack at 60000.
    QTest::newRow("nested 60000 deep in a text") << kayit("<t:tip>" + deep + "</t:tip>") << "derin iç içe elemanlar";
    // The 300 elements are left open on purpose: the bound of 200 has to stop the reader before it
    // finds that their end tags are missing.
    QTest::newRow("records nested past the bound") << kayit(QByteArray("<t:ek algoritma=\"SHA-1\">").repeated(300))
                                                   << "derin iç içe elemanlar";
    const QByteArray open = QByteArray("<a>").repeated(60000), close = QByteArray("</a>").repeated(60000);
    // Here and in the two rows below the nesting lies outside the record, so the bound has to hold
    // while the reader looks for the answer or the fault, and while it goes through a fault's
    // detail.
    QTest::newRow("nested 60000 deep before the answer") << Envelope12(open + "<r><kayit/></r>" + close)
                                                         << "derin iç içe elemanlar";
    QTest::newRow("fault nested 60000 deep") << Envelope12(open + "<Fault><faultstring>x</faultstring></Fault>" + close)
                                             << "derin iç içe elemanlar";
    QTest::newRow("fault detail nested 60000 deep")
        << Envelope12("<Fault><faultstring>x</faultstring><detail>" + open + close + "</detail></Fault>")
        << "derin iç içe elemanlar";
  }

  // Each a clear error that names what was wrong; never a crash, a hang or a silent default.
  void badAnswers()
  {
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    // Depth 200 and 4096 characters; limits not given here keep their defaults. init() restores
    // the full set before the next row.
    Soap::SetReadLimits({200, 4096});
    const Soap::TServiceInfo& info = soapTurler::TurSoapInfo();
    try {
      Soap::ParseResponse(info, info.operations[0], answer);
      QFAIL("no error");
    } catch (const EKorError& e) {
      // Only a part of the message is compared, as the rows give just the piece that names the
      // fault. An exception of an unrelated type isn't caught here and fails the test.
      QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }
  }

  // An answer the XML reader rejects is told in Turkish alone; the reader's own line goes
  // to the log.
  void rejectedXmlIsToldInTurkish_data()
  {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("why");
    const QByteArray whole = Envelope12("<r><kayit>TEXT</kayit></r>");
    // Cutting just before TEXT leaves kayit open, so the document ends early with nothing
    // malformed before that point.
    QTest::newRow("cut short") << whole.left(whole.indexOf("TEXT")) << "belge erken bitti";
    QTest::newRow("not well formed") << QByteArray("<a><b></a>") << "XML yazım kurallarına uymayan bir yer var";
  }
  void rejectedXmlIsToldInTurkish()
  {
    QFETCH(QByteArray, answer);
    QFETCH(QString, why);
    QStringList log;
    // The sink is process-wide and writes to a local list by reference.
    Soap::SetLogSink([&log](const QString& kind, const QString& text) { log << kind + QLatin1Char('|') + text; });
    // QVERIFY, QCOMPARE and QFAIL return from the function when they fail, so the sink is removed
    // by a guard. Declared after log, the guard runs before the list is destroyed.
    const auto unset = qScopeGuard([] { Soap::SetLogSink({}); });
    const Soap::TServiceInfo& info = soapTurler::TurSoapInfo();
    try {
      Soap::ParseResponse(info, info.operations[0], answer);
      QFAIL("no error");
    } catch (const EKorError& e) {
      // What was wrong, then which service's answer it was.
      static const QRegularExpression told(
          QStringLiteral("^Servisin cevabı okunamadı \\(satır \\d+, sütun \\d+\\): (.*) \\(TurSoap servisinin yankila cevabı\\)$"));
      const auto m = told.match(e.Message());
      // Checked before the capture is used, so a message of another form is shown whole and not as
      // an empty reason.
      QVERIFY2(m.hasMatch(), qPrintable(e.Message()));
      QCOMPARE(m.captured(1), why);
      // The reader's own words go to the log first, then the refusal as the user read it.
      QCOMPARE(log.size(), 2);
      QVERIFY2(log.first().startsWith(QStringLiteral("HATA_LOG|Servisin cevabı okunamadı (satır ")), qPrintable(log.first()));
      // The first entry starts like the user's message, but its reason is the parser's own, so it
      // must not end with the Turkish one.
      QVERIFY(!log.first().endsWith(why));
      QCOMPARE(log.last(), QStringLiteral("HATA_LOG|") + e.Message());
    }
  }

  // The bound itself: the record read is the first level, every element inside it, record
  // or text, one more.
  void depthBound_data()
  {
    QTest::addColumn<QByteArray>("inner");
    QTest::addColumn<bool>("read");
    const int bound = Soap::TReadLimits{}.maxDepth;
    // kayit, tip and the elements in the text
    auto text = [](int levels) {
      // kayit and tip take two levels, so a bound of 200 leaves 198 elements inside the text. The
      // envelope, its Body and r aren't counted.
      const int n = levels - 2;
      return "<t:tip>" + QByteArray("<a>").repeated(n) + "TEXT" + QByteArray("</a>").repeated(n) + "</t:tip>";
    };
    // kayit and the records in it
    auto records = [](int levels) {
      // Only kayit is outside the repeated records, so a bound of 200 leaves 199 of them.
      const int n = levels - 1;
      return QByteArray("<t:ek algoritma=\"SHA-1\">").repeated(n) + QByteArray("</t:ek>").repeated(n);
    };
    QTest::newRow("text at the bound") << text(bound) << true;
    QTest::newRow("text one past the bound") << text(bound + 1) << false;
    QTest::newRow("records at the bound") << records(bound) << true;
    QTest::newRow("records one past the bound") << records(bound + 1) << false;
  }
  void depthBound()
  {
    QFETCH(QByteArray, inner);
    QFETCH(bool, read);
    Soap::SetReadLimits({});
    const QByteArray answer =
        Envelope12("<r xmlns:t=\"urn:tibrova:turler\"><t:kayit algoritma=\"SHA-1\">" + inner + "</t:kayit></r>");
    const Soap::TServiceInfo& info = soapTurler::TurSoapInfo();
    QString message;
    try {
      // A refusal is kept in message and judged after the block; an empty message means the answer
      // was read.
      Soap::TSoapValue v = Soap::ParseResponse(info, info.operations[0], answer);
      QVERIFY(v.record);
    } catch (const EKorError& e) {
      message = e.Message();
    }
    // A refusal has to give the bound and the service in full, so the whole message is compared,
    // not a part of it.
    if (read)
      QVERIFY2(message.isEmpty(), qPrintable(message));
    else
      QCOMPARE(message, QStringLiteral("Servisin cevabı %1 düzeyden derin iç içe elemanlar taşıyor; okunmadı. "
                                       "(TurSoap servisinin yankila cevabı)")
                            .arg(Soap::TReadLimits{}.maxDepth));
  }

  // Nesting within the bound is text like any other, read without recursion.
  void nestedTextWithinTheBound()
  {
    QByteArray inner = "x";
    // Each turn adds a level and puts a y after it: two turns give a text of xyy, so 150 give x
    // and 150 times y. Text that follows a closed inner element must not be lost.
    for (int i = 0; i < 150; ++i)
      inner = "<a>" + inner + "y</a>";
    const QByteArray answer =
        "<r><faturaOkuReturn><sonucKodu>5</sonucKodu><hataMesaji>" + inner + "</hataMesaji></faturaOkuReturn></r>";
    const Soap::TServiceInfo& info = soapDuz::DuzIslemleriInfo();
    // The index must be that of the operation that answers with faturaOkuReturn, so it depends on
    // the order of operations in the generated description.
    Soap::TSoapValue v = Soap::ParseResponse(info, info.operations[5], TSoapStandIn::Envelope(answer));
    // The cast is unchecked and relies on that operation's answer class. The record stays owned by
    // v, so cevap is valid only while v lives.
    auto* cevap = static_cast<soapDuz::cevapDTO*>(v.record.get());
    QCOMPARE(cevap->sonucKodu(), 5);
    QCOMPARE(cevap->hataMesaji(), QStringLiteral("x") + QString(150, u'y'));
  }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSoapShapes)
#include "test_soap_shapes.moc"
