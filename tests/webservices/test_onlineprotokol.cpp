// The national protocol numbers: what an admission sends for a number, the deletion and the
// day's list as they go on the wire, the refusals' texts, and the log with its secrets masked.
#include "TestSql.h"
#include "KorError.h"
#include "OnlineProtokolIslem.h"
#include "SoapGolden.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "onlineProtokolWS.h"

#include <QTest>

namespace {

// The ampersand needs XML escaping and the Turkish letter needs UTF-8, so the golden requests
// cover both; protokolVer() searches the log for the escaped form.
const QString kOnlineprotokolSifre = QStringLiteral("op&şifre");
const QString kErisim = QStringLiteral("ERISIM-7788");

QByteArray Envelope12(const QByteArray& body)
{
  // This is the SOAP 1.2 namespace, in step with the application/soap+xml content type that
  // protokolVer() expects on the request.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body>" +
         body + "</soap:Body></soap:Envelope>";
}

QByteArray Cevap(const char* op, const QByteArray& icerik)
{
  // For protokolVer the content lands in protokolVerResult inside protokolVerResponse and inherits
  // the default namespace declared there.
  return Envelope12(QByteArray("<") + op + "Response xmlns=\"http://tempuri.org/\"><" + op + "Result>" + icerik + "</" + op +
                    "Result></" + op + "Response>");
}

}  // namespace

// Each test registers an answer at the local service, calls an OnlineProtokol function with m_ayar
// and looks at the request, the result or the error text. The database serves to build the
// admission row in Kabul(). Recorded requests and log entries gather in members shared by all the
// tests, so init() empties both; without that the counts and first() would see an earlier row's
// traffic.
class test_onlineprotokol : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TSoapStandIn m_op;
  OnlineProtokol::TAyarlar m_ayar;
  QStringList m_log;

  // An admission row as subsystem 8 hands it over.
  std::unique_ptr<TKorQuery> Kabul(const QString& tur, int vs, const QString& saat, int ref, const QString& klinik)
  {
    auto q = std::make_unique<TKorQuery>(&m_dm->AppConnection);
    q->ReadOnly = true;
    // No table is read: the row is made of constants and parameters, so the test needs a
    // connection but no data. The casts give the bare parameters a type in the select list. KLINIK
    // is cast to text, not to a number, so klinikKodu() can pass 13A through to the code under
    // test.
    q->SQL = QStringLiteral(
        "select cast(:TUR as varchar(2)) as SNET_MUAYENE_TURU, cast(:VS as integer) as SNET_VS_KODU, "
        "'10000000146' as HASTA_TCKIMLIK, cast('2026-12-10 00:00' as timestamp) as TRH, cast(:SAAT as varchar(5)) as SAAT, "
        "'BAGLI1' as SNET_BAGLI_PROTOKOL, cast(:KLINIK as varchar(10)) as BOLUM_SNET_KOD, cast(:REF as integer) as REF, "
        "'20000000046' as DOKTOR_TCKIMLIK");
    q->Params = {{QStringLiteral("TUR"), tur}, {QStringLiteral("VS"), vs}, {QStringLiteral("SAAT"), saat}, {QStringLiteral("KLINIK"), klinik}, {QStringLiteral("REF"), ref}};
    q->Open();
    return q;
  }
  // Turns an outcome into one comparable text: the message of an EKorError, or the "hata yok"
  // marker when f returns normally. An exception of another type passes through and fails the
  // test.
  QString Hata(const std::function<void()>& f)
  {
    try {
      f();
    } catch (const EKorError& e) {
      return e.Message();
    }
    return QStringLiteral("<hata yok>");
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_onlineprotokol"));
    QVERIFY(m_op.Start());
    m_ayar.Url = m_op.Url(QStringLiteral("/onlineprotokol.asmx"));
    m_ayar.Kullanici = QStringLiteral("opkul");
    m_ayar.Sifre = kOnlineprotokolSifre;
    m_ayar.ErisimKodu = kErisim;
    m_ayar.KurumKodu = QStringLiteral("12345");
    // The sink captures this object, so cleanupTestCase() has to remove it before the object goes.
    // Each entry is kept as kind, bar, text, which the prefix check in protokolVer() relies on.
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_log << kind + QLatin1Char('|') + text; });
  }
  void cleanupTestCase() { Soap::SetLogSink({}); }
  void init()
  {
    m_op.ClearRequests();
    m_log.clear();
  }

  void protokolVer_data()
  {
    QTest::addColumn<QString>("tur");
    QTest::addColumn<int>("vs");
    QTest::addColumn<QString>("saat");
    QTest::addColumn<int>("ref");
    QTest::addColumn<QByteArray>("beklenen");
    // The last column is the one fragment the row is about; this row gets its further checks by
    // tag in protokolVer().
    QTest::newRow("B") << "B1" << 20 << "09:45" << 1234 << QByteArray("<ns1:islemTarihi>10.12.2026 09:45</ns1:islemTarihi>");
    // The protocol type follows the visit type: an empty one gives 1, E gives 2, and B1 gives 3,
    // which the test body checks.
    QTest::newRow("bos tur") << "" << 1 << "10:00" << 1234 << QByteArray("<ns1:protokolTipi>1</ns1:protokolTipi>");
    QTest::newRow("E") << "E" << 23 << "10:00" << 1234 << QByteArray("<ns1:protokolTipi>2</ns1:protokolTipi>");
    // Package codes are translated: 22 goes out as 0, 19 as 7, and 20 in the first row as 4.
    QTest::newRow("paket 22") << "F" << 22 << "10:00" << 1234 << QByteArray("<ns1:USVSPaketId>0</ns1:USVSPaketId>");
    QTest::newRow("paket 19") << "A" << 19 << "10:00" << 1234 << QByteArray("<ns1:USVSPaketId>7</ns1:USVSPaketId>");
    // 1234 is padded with zeros on the left to ten digits.
    QTest::newRow("dort hane") << "A" << 1 << "10:00" << 1234
                               << QByteArray("<ns1:otomasyonKayitId>0000001234</ns1:otomasyonKayitId>");
    // 25:99 is not a time of day; the date is kept and the time becomes 12:00, without an error.
    QTest::newRow("saat 25:99") << "A" << 1 << "25:99" << 77 << QByteArray("<ns1:islemTarihi>10.12.2026 12:00</ns1:islemTarihi>");
  }
  void protokolVer()
  {
    QFETCH(QString, tur);
    QFETCH(int, vs);
    QFETCH(QString, saat);
    QFETCH(int, ref);
    QFETCH(QByteArray, beklenen);
    // AnswerRaw() takes the whole HTTP body, so the envelope has to come from Cevap().
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 200, Cevap("protokolVer", "<cevapKodu>0</cevapKodu><protokolNo>OP778899</protokolNo>"));
    auto q = Kabul(tur, vs, saat, ref, QStringLiteral("1300"));
    QCOMPARE(OnlineProtokol::ProvizyonOnlineProtokolUret(*q, m_ayar), QStringLiteral("OP778899"));
    QCOMPARE(m_op.Requests().size(), 1);
    const auto& r = m_op.Requests().first();
    QVERIFY2(r.body.contains(beklenen), r.body.constData());
    // SOAP 1.2 carries the action as a parameter of the content type instead of a SOAPAction
    // header.
    QCOMPARE(r.headers.value("content-type"),
             QByteArray("application/soap+xml; charset=utf-8; action=\"http://tempuri.org/protokolVer\""));
    // User name and password travel as members of the message body, so neither HTTP authentication
    // nor a security header may appear.
    QVERIFY(!r.headers.contains("authorization"));
    QVERIFY(!r.body.contains("Security"));
    QVERIFY(!r.headers.value("user-agent").contains("Tibrova"));
    if (QByteArray(QTest::currentDataTag()) == "B") {
      QVERIFY(r.body.contains("<ns1:protokolTipi>3</ns1:protokolTipi>"));
      QVERIFY(r.body.contains("<ns1:USVSPaketId>4</ns1:USVSPaketId>"));
      SOAP_GOLDEN(QStringLiteral("protokolVer_request.xml"), r.body);
      // The log holds both directions under its kind, without the password or the access code.
      QCOMPARE(m_log.size(), 2);
      for (const QString& l : m_log) {
        QVERIFY(l.startsWith(QStringLiteral("SNET_OLP|")));
        // In the XML the ampersand of the password is written as an entity, so the unescaped
        // password would not be found even if it had been logged.
        QVERIFY2(!l.contains(kErisim) && !l.contains(QStringLiteral("op&amp;şifre")), qPrintable(l));
      }
      // The user name stays readable: the masking does not extend to it. Entries come in call
      // order, request first and answer second.
      QVERIFY(m_log.first().contains(QStringLiteral("kullaniciAdi>opkul<")));
      QVERIFY(m_log.last().contains(QStringLiteral("CEVAP OLARARAK GELEN XML KODLARI")));
    }
  }

  // The clinic code must be a whole number: the column is named and nothing is sent.
  void klinikKodu()
  {
    // 13A begins with digits, so a conversion that stopped at the first letter would let 13
    // through; the whole text has to be a number.
    auto q = Kabul(QStringLiteral("A"), 1, QStringLiteral("10:00"), 5, QStringLiteral("13A"));
    const QString m = Hata([&] { OnlineProtokol::ProvizyonOnlineProtokolUret(*q, m_ayar); });
    QVERIFY2(m.contains(QStringLiteral("BOLUM_SNET_KOD")), qPrintable(m));
    QVERIFY(m_op.Requests().isEmpty());
  }

  void refusals_data()
  {
    QTest::addColumn<QByteArray>("cevap");
    QTest::addColumn<QString>("mesaj");
    // With items, the message is the items alone, each ended by CR LF, and code and description
    // are left out; without items it is the code in brackets and the description.
    QTest::newRow("iki madde") << QByteArray("<cevapKodu>3</cevapKodu><cevapAciklama>Hatalı</cevapAciklama>"
                                             "<hatalar><string>TC hatalı</string><string>Klinik yok</string></hatalar>")
                               << "TC hatalı\r\nKlinik yok\r\n";
    QTest::newRow("maddesiz") << QByteArray("<cevapKodu>3</cevapKodu><cevapAciklama>Yetkisiz kullanıcı</cevapAciklama>")
                              << "(3) Yetkisiz kullanıcı";
  }
  void refusals()
  {
    QFETCH(QByteArray, cevap);
    QFETCH(QString, mesaj);
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 200, Cevap("protokolVer", cevap));
    auto q = Kabul(QStringLiteral("A"), 1, QStringLiteral("10:00"), 5, QStringLiteral("1300"));
    QCOMPARE(Hata([&] { OnlineProtokol::ProvizyonOnlineProtokolUret(*q, m_ayar); }), mesaj);
    // The deletion gets the same refusal and has to word it the same way.
    m_op.AnswerRaw(QStringLiteral("protokolSil"), 200, Cevap("protokolSil", cevap));
    QCOMPARE(Hata([&] { OnlineProtokol::ProvizyonOnlineProtokolSil(QStringLiteral("OP1"), 2, m_ayar); }), mesaj);
  }

  void protokolSil_data()
  {
    QTest::addColumn<int>("kod");
    QTest::newRow("0") << 0;
    // Code 5 counts as success like 0, so deleting a number that is already deleted raises no
    // error.
    QTest::newRow("5 zaten silinmiş") << 5;
  }
  void protokolSil()
  {
    QFETCH(int, kod);
    m_op.AnswerRaw(QStringLiteral("protokolSil"), 200,
                   Cevap("protokolSil", "<cevapKodu>" + QByteArray::number(kod) + "</cevapKodu>"));
    QCOMPARE(Hata([&] { OnlineProtokol::ProvizyonOnlineProtokolSil(QStringLiteral("OP778899"), 2, m_ayar); }),
             QStringLiteral("<hata yok>"));
    // Both rows compare with one golden file, since the request does not depend on the answer that
    // follows.
    SOAP_GOLDEN(QStringLiteral("protokolSil_request.xml"), m_op.Requests().first().body);
  }

  // Three answers are registered in turn under one operation, each taking the place of the one
  // before. The golden comparison comes right after the first call, while first() is also the
  // latest request. The second entry of the first answer lacks several members, and still has to
  // be read.
  void protokolListesi()
  {
    m_op.AnswerRaw(QStringLiteral("protokolListesi"), 200,
                   Cevap("protokolListesi",
                         "<cvp><cevapKodu>0</cevapKodu></cvp><protokolListesiObjesi>"
                         "<protokolNoListObjesi><protokolNumarasi>P1</protokolNumarasi><protokolTipi>1</protokolTipi>"
                         "<USVSPaketID>3</USVSPaketID><islemTarihi>10.12.2026 09:45</islemTarihi><MHRS>0</MHRS>"
                         "<kayitTarihi>10.12.2026</kayitTarihi><otomasyonKayitID>0000001234</otomasyonKayitID>"
                         "<hekimTCK>20000000046</hekimTCK><hastaTipi>1</hastaTipi></protokolNoListObjesi>"
                         "<protokolNoListObjesi><protokolNumarasi>P2</protokolNumarasi><USVSPaketID>0</USVSPaketID>"
                         "<hastaTipi>1</hastaTipi></protokolNoListObjesi></protokolListesiObjesi>"));
    auto l = OnlineProtokol::ProvizyonOnlineProtokolList(QStringLiteral("0000001234"), QDate(2026, 12, 10), m_ayar);
    SOAP_GOLDEN(QStringLiteral("protokolListesi_request.xml"), m_op.Requests().first().body);
    QCOMPARE(int(l.size()), 2);
    QCOMPARE(l[0]->protokolNumarasi(), QStringLiteral("P1"));
    QCOMPARE(l[0]->USVSPaketID(), 3);
    QCOMPARE(l[0]->otomasyonKayitID(), QStringLiteral("0000001234"));
    QCOMPARE(l[0]->kayitTarihi(), QStringLiteral("10.12.2026"));
    QCOMPARE(l[0]->hekimTCK(), QString());  // not copied
    QCOMPARE(l[1]->protokolNumarasi(), QStringLiteral("P2"));
    // An empty list, and a refusal with its code, text and items.
    m_op.AnswerRaw(QStringLiteral("protokolListesi"), 200, Cevap("protokolListesi", "<cvp><cevapKodu>0</cevapKodu></cvp>"));
    // This answer has no list element at all, and the result is an empty list rather than an
    // error.
    QVERIFY(OnlineProtokol::ProvizyonOnlineProtokolList(QStringLiteral("1"), QDate(2026, 12, 10), m_ayar).empty());
    m_op.AnswerRaw(QStringLiteral("protokolListesi"), 200,
                   Cevap("protokolListesi", "<cvp><cevapKodu>9</cevapKodu><cevapAciklama>Kurum yok</cevapAciklama>"
                                            "<hatalar><string>H1</string></hatalar></cvp>"));
    // Here the code and description are kept in front of the items, unlike the other two
    // operations: "(9) Kurum yok", then "H1", each ended by CR LF.
    QCOMPARE(Hata([&] { OnlineProtokol::ProvizyonOnlineProtokolList(QStringLiteral("1"), QDate(2026, 12, 10), m_ayar); }),
             QStringLiteral("(9) Kurum yok\r\nH1\r\n"));
  }
};

QTEST_MAIN(test_onlineprotokol)
#include "test_onlineprotokol.moc"
