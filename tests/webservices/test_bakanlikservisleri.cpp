// The public-health and identity-information services, declared and registered without a
// factory: their counts, and per service a request as it goes on the wire and an answer with
// a wrapped list read back (the identity service over SOAP 1.2).
#include "HSBS_WCF_SERVICE.h"
#include "SoapCall.h"
#include "SoapClient.h"
#include "SoapGolden.h"
#include "SoapStandIn.h"
#include "WSKps.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// Calls one operation of a service by its slot, through the runtime as a factory would.
template <typename Answer>
std::unique_ptr<Answer> Cagir(const Soap::TServiceInfo& s, int slot, const QString& url, const void* const* args)
{
  Soap::TSoapClient c;
  Soap::TSoapInvoker* inv = Soap::NewInvoker(s, false, url, &c);
  const auto bitir = qScopeGuard([inv] { Soap::FreeInvoker(inv); });
  Soap::TRemotable* answer = nullptr;
  Soap::Invoke(*inv, s.operations[slot], args, &answer);
  return std::unique_ptr<Answer>(static_cast<Answer*>(answer));
}

QByteArray Govde(const QByteArray& body)
{
  const int b = body.indexOf(":Body>") - 1, e = body.lastIndexOf(":Body>");
  return body.mid(body.lastIndexOf('<', b), e + 6 - body.lastIndexOf('<', b));
}

}  // namespace

class TestBakanlikServisleri : public QObject {
  Q_OBJECT
  TSoapStandIn m_servis;

private slots:
  void initTestCase() { QVERIFY(m_servis.Start()); }
  void init() { m_servis.ClearRequests(); }

  void counts()
  {
    QCOMPARE(HSBS_WCF_SERVICE::IHSBS_WCF_SERVICEInfo().operationCount, 13);
    QCOMPARE(WSKps::KPSServicesInfo().operationCount, 21);
    QCOMPARE(HSBS_WCF_SERVICE::kModuleClassCount, 39);  // 19 records, their 19 derived classes, the candidate list
    QCOMPARE(WSKps::kModuleClassCount, 63);             // 31 records, their 31 derived classes, the text list
    QCOMPARE(WSKps::KPSServicesInfo().version, Soap::TSoapVersion::Soap12);
    QCOMPARE(QByteArray(WSKps::KPSServicesInfo().hostKey), QByteArray());
    QCOMPARE(QByteArray(HSBS_WCF_SERVICE::kClass_USER.xmlName), QByteArray("USER"));
    QCOMPARE(QByteArray(HSBS_WCF_SERVICE::kClass_USER2.xmlName), QByteArray("USER"));
    QVERIFY(HSBS_WCF_SERVICE::kClass_USER.base == &HSBS_WCF_SERVICE::kClass_USER2);
    QCOMPARE(QByteArray(WSKps::kClass_KisiCuzdanBilgisi2.xmlName), QByteArray("KisiCuzdanBilgisi"));
    QCOMPARE(HSBS_WCF_SERVICE::kEnum_enKanserTaramaTuru.count, 3);
    QCOMPARE(WSKps::kEnum_AdresTipi.count, 5);
  }

  // The cancer target list: the user and the kind in the data-contract namespace, the
  // action of the interface; the answer's wrapped list item by item.
  void publicHealth()
  {
    m_servis.Answer(QStringLiteral("Kanser_HedefListeGetir"),
                    "<Kanser_HedefListeGetirResponse xmlns=\"http://tempuri.org/\"><Kanser_HedefListeGetirResult "
                    "xmlns:a=\"http://schemas.datacontract.org/2004/07/WCF_HSBS_SERVICE\"><a:HedefListe>"
                    "<a:KANSER_HEDEFLISTE_BILGILERI><a:HastaTC>10000000146</a:HastaTC><a:KanserTuru>ServiksCA</a:KanserTuru>"
                    "</a:KANSER_HEDEFLISTE_BILGILERI><a:KANSER_HEDEFLISTE_BILGILERI><a:HastaTC>20000000128</a:HastaTC>"
                    "</a:KANSER_HEDEFLISTE_BILGILERI></a:HedefListe><a:IslemSonucu><a:Basarili>true</a:Basarili>"
                    "</a:IslemSonucu></Kanser_HedefListeGetirResult></Kanser_HedefListeGetirResponse>");
    HSBS_WCF_SERVICE::USER2 user;
    user.setAd(QStringLiteral("AYŞE"));
    user.setKurumId(12);
    user.setUserTC(10000000146LL);
    const long long tur = static_cast<long long>(HSBS_WCF_SERVICE::enKanserTaramaTuru::KolerektalCA);
    const void* const args[] = {static_cast<const Soap::TRemotable*>(&user), &tur};
    auto c = Cagir<HSBS_WCF_SERVICE::KANSER_HEDEFLISTE2>(HSBS_WCF_SERVICE::IHSBS_WCF_SERVICEInfo(), 5, m_servis.Url(), args);
    QCOMPARE(m_servis.Requests().size(), 1);
    const auto& r = m_servis.Requests().first();
    SOAP_GOLDEN(QStringLiteral("hsbs_Kanser_HedefListeGetir_request.xml"), Govde(r.body));
    QCOMPARE(r.headers.value("soapaction").replace('"', ""), QByteArray("http://tempuri.org/IHSBS_WCF_SERVICE/Kanser_HedefListeGetir"));
    QVERIFY(c);
    QCOMPARE(c->HedefListeCount(), 2);
    QCOMPARE(c->HedefListe(0)->HastaTC(), 10000000146LL);
    QVERIFY(c->HedefListe(0)->KanserTuru() == HSBS_WCF_SERVICE::enKanserTaramaTuru::ServiksCA);
    QCOMPARE(c->HedefListe(1)->HastaTC(), 20000000128LL);
    QVERIFY(c->IslemSonucu() && c->IslemSonucu()->Basarili());
  }

  // The districts of a province over SOAP 1.2: the action in the content type, the answer's
  // wrapped list of districts.
  void identity()
  {
    const QByteArray env12 =
        "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><IleAitIlceistesiResponse "
        "xmlns=\"http://kps.saglik.gov.tr/2011\"><IleAitIlceistesiResult><Hata/><Sonuc><Ilce><Ad>KADIKÖY</Ad><IlKod>34</IlKod>"
        "<Kod>1421</Kod></Ilce><Ilce><Ad>ÜSKÜDAR</Ad><IlKod>34</IlKod><Kod>1708</Kod></Ilce></Sonuc></IleAitIlceistesiResult>"
        "</IleAitIlceistesiResponse></s:Body></s:Envelope>";
    m_servis.AnswerRaw(QStringLiteral("IleAitIlceistesi"), 200, env12);
    const long long il = 34;
    const void* const args[] = {&il};
    auto c = Cagir<WSKps::KPSServisSonucuArrayOfIlce2>(WSKps::KPSServicesInfo(), 4, m_servis.Url(), args);
    QCOMPARE(m_servis.Requests().size(), 1);
    const auto& r = m_servis.Requests().first();
    SOAP_GOLDEN(QStringLiteral("kps_IleAitIlceistesi_request.xml"), Govde(r.body));
    QVERIFY(r.body.contains("http://www.w3.org/2003/05/soap-envelope"));
    QVERIFY2(r.headers.value("content-type").contains("application/soap+xml"), r.headers.value("content-type").constData());
    QVERIFY(r.headers.value("content-type").contains("KPSServices/IleAitIlceistesi"));
    QVERIFY(c);
    QCOMPARE(c->SonucCount(), 2);
    QCOMPARE(c->Sonuc(0)->Ad(), QStringLiteral("KADIKÖY"));
    QCOMPARE(c->Sonuc(1)->Kod(), QStringLiteral("1708"));
  }
};

QTEST_MAIN(TestBakanlikServisleri)
#include "test_bakanlikservisleri.moc"
