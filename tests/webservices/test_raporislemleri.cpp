// The MEDULA report service and the drug e-report service: every request the program sends,
// on the wire as golden files; answers read back through the loopback stand-in; the result
// rules, a fault, the built-in addresses and the log with its passwords masked.
#include "IlacRaporIslemleriWS.h"
#include "IsgoremezlikRaporIslemleri3.h"
#include "KorError.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "SoapClient.h"
#include "SoapGolden.h"
#include "SoapLog.h"
#include "SoapService.h"
#include "SoapStandIn.h"
#include "SoapXml.h"
#include "raporIslemleriWS.h"

#include <QTest>

using namespace raporIslemleriWS;
namespace E = IlacRaporIslemleriWS;

namespace {
// The same digits are spelled out in some of the answers and in the fragments of
// ilacRaporDuzeltDeclared(), so they have to change together.
const int kTesisKodu = 11069941;
const QString kRaporislemleriSifre = QStringLiteral("tesis&şifre");
const QString kDoktorTC = QStringLiteral("10000000146");
// Angle brackets here and the ampersand in the facility password need escaping in the security
// header. Both passwords contain the word that logMasksPasswords() searches for, so one search
// covers the two.
const QString kDoktorSifre = QStringLiteral("doktor<şifre>");
const QString kRaporPath = QStringLiteral("/medula/hastane/raporIslemleriWS");
const QString kERaporPath = QStringLiteral("/medula/eczane/saglikTesisiRaporIslemleriWS");

// Records own their children through unique_ptr: a child is made on the heap, filled, then moved
// into its parent. After the move the local pointer is null, so all its setters have to run first.
template <class T>
std::unique_ptr<T> New()
{
  return std::make_unique<T>();
}

// The common part of a report as the report list fills it.
std::unique_ptr<raporDVO> Rapor(const QString& turu)
{
  auto r = New<raporDVO>();
  auto b = New<raporBilgisiDVO>();
  b->setRaporTesisKodu(kTesisKodu);
  b->setTarih(QStringLiteral("15.12.2026"));
  b->setNo(QStringLiteral("R-2026/15"));
  // Called with an empty text instead of being skipped; the golden files pin what goes out for it.
  b->setRaporTakipNo(QString());
  b->setAVakaTKaza(3);
  r->setRaporBilgisi(std::move(b));
  r->setTuru(turu);
  // Dates are text in day.month.year order; 15.12.2026 to 14.01.2027 is 31 days with both ends
  // counted.
  r->setBaslangicTarihi(QStringLiteral("15.12.2026"));
  r->setBitisTarihi(QStringLiteral("14.01.2027"));
  r->setDuzenlemeTuru(QStringLiteral("2"));
  auto h = New<hakSahibiBilgisiDVO>();
  h->setTckimlikNo(QStringLiteral("12345678901"));
  h->setProvizyonTipi(QStringLiteral("N"));
  r->setHakSahibi(std::move(h));
  r->setProtokolNo(QStringLiteral("412"));
  r->setProtokolTarihi(QStringLiteral("15.12.2026"));
  // The ampersand and the Turkish letters make both golden files cover escaping and UTF-8 in free
  // text.
  r->setAciklama(QStringLiteral("Bel ağrısı & kısıtlılık"));
  auto d = New<doktorBilgisiDVO>();
  d->setDrTescilNo(QStringLiteral("123456"));
  d->setDrAdi(QStringLiteral("ALİ"));
  d->setDrSoyadi(QStringLiteral("KAYA"));
  d->setDrBransKodu(QStringLiteral("1500"));
  d->setTipi(QStringLiteral("2"));
  // Members with an add method are lists; one entry in each shows the shape of a repetition in the
  // golden file.
  r->addDoktorlar(std::move(d));
  auto t = New<taniBilgisiDVO>();
  t->setTaniKodu(QStringLiteral("M54.5"));
  r->addTanilar(std::move(t));
  auto s = New<teshisBilgisiDVO>();
  s->setTeshisKodu(216);
  s->setBaslangicTarihi(QStringLiteral("15.12.2026"));
  s->setBitisTarihi(QStringLiteral("14.01.2027"));
  r->addTeshisler(std::move(s));
  r->setTakipNo(QStringLiteral("1A2B3C4"));
  return r;
}

// Sets the treatment member alone, so kaydetWire() can check that the other report members are
// absent. The facility code goes in twice, here on the outer record and in Rapor() on the report's
// own identification.
std::unique_ptr<raporGirisDVO> TedaviRaporu()
{
  auto g = New<raporGirisDVO>();
  g->setSaglikTesisKodu(kTesisKodu);
  auto t = New<tedaviRaporDVO>();
  // Kind 1 belongs to a treatment report, as in the answer of bulVeSilWire(), where raporTuru 1
  // comes with tedaviRapor; the incapacity report below uses 2.
  t->setRaporDVO(Rapor(QStringLiteral("1")));
  auto islem = New<tedaviIslemBilgisiDVO>();
  auto e = New<eswtRaporBilgisiDVO>();
  e->setButKodu(QStringLiteral("P701040"));
  e->setEswtVucutBolgesiKodu(12);
  e->setSeansSayi(5);
  e->setSeansGun(10);
  islem->setEswtRaporBilgisi(std::move(e));
  t->addIslemler(std::move(islem));
  t->setTedaviRaporTuru(3);
  g->setTedaviRapor(std::move(t));
  return g;
}

// Fills the accident, occupational disease, maternity, nursing and illness records together, so
// one golden file pins the names and the order of them all. It is a test of the layout, not an
// example of one plausible report.
std::unique_ptr<raporGirisDVO> IsGoremezlikRaporu()
{
  auto g = New<raporGirisDVO>();
  g->setSaglikTesisKodu(kTesisKodu);
  auto r = New<isgoremezlikRaporDVO>();
  r->setRaporDVO(Rapor(QStringLiteral("2")));
  r->setIsGoremezlikRaporTuru(1);
  r->setBransKodu(1500);
  r->setTeshis(QStringLiteral("S62.0"));
  r->setOlum(QStringLiteral("1"));
  r->setKlinikBulgu(QStringLiteral("Ödem"));
  r->setKarar(QString());
  auto ik = New<isKazasiRaporDVO>();
  ik->setRaporDurumu(QStringLiteral("1"));
  ik->setIsKontTarihi(QStringLiteral("22.12.2026"));
  ik->setNuks(QStringLiteral("2"));
  ik->setYaraninTuru(QStringLiteral("100"));
  ik->setYaraninYeri(QStringLiteral("50"));
  ik->setTaburcuKodu(1);
  ik->setIsKazasiTarihi(QStringLiteral("14.12.2026"));
  r->setIsKazasiRaporu(std::move(ik));
  auto mh = New<meslekHastaligiRaporDVO>();
  mh->setIsKontTarihi(QStringLiteral("22.12.2026"));
  mh->setTaburcuKodu(2);
  r->setMeslekHastaligiRaporu(std::move(mh));
  auto an = New<analikRaporDVO>();
  an->setBebekDogumTarihi(QStringLiteral("01.12.2026"));
  an->setCanliCocukSayisi(1);
  an->setDoganCocukSayisi(1);
  an->setNorSezFor(QStringLiteral("1"));
  an->setGebelikTipi(1);
  an->setAnalikRaporTipi(2);
  r->setAnalikRaporu(std::move(an));
  auto em = New<emzirmeRaporDVO>();
  em->setBebekDogumTarihi(QStringLiteral("01.12.2026"));
  em->setAnneTcKimlikNo(QStringLiteral("10000000078"));
  r->setEmzirmeRaporu(std::move(em));
  auto hs = New<hastalikRaporDVO>();
  hs->setIsKontTarihi(QStringLiteral("22.12.2026"));
  hs->setNuks(QStringLiteral("1"));
  r->setHastalikRaporu(std::move(hs));
  // A negative number goes through the setter here; the golden file holds how it is written.
  r->setDevammi(-1);
  r->setYatisDevam(QStringLiteral("1"));
  // The last step, because r is null afterwards and the five kind records have to be inside it by
  // then.
  g->setIsgoremezlikRapor(std::move(r));
  return g;
}

// Gives a request the two members that the e-report request types used here share. The facility
// code is text in this service and a number in the report service, hence the conversion. The
// doctor is the one ERapor() signs in with.
template <class T>
std::unique_ptr<T> ERaporIstegi()
{
  auto r = New<T>();
  r->setTesisKodu(QString::number(kTesisKodu));
  r->setDoktorTcKimlikNo(kDoktorTC);
  return r;
}

// Made anew on each call because the receiving record takes ownership. eraporGiris adds it to a
// list, eraporEtkinMaddeEkle sets it as a single member.
std::unique_ptr<E::eraporEtkinMaddeDVO> EtkinMadde()
{
  auto m = New<E::eraporEtkinMaddeDVO>();
  m->setEtkinMaddeKodu(QStringLiteral("SGKF0T"));
  m->setKullanimDoz1(QStringLiteral("2"));
  m->setKullanimDoz2(QStringLiteral("1"));
  m->setKullanimDozBirimi(QStringLiteral("3"));
  m->setKullanimDozPeriyot(QStringLiteral("1"));
  m->setKullanimDozPeriyotBirimi(QStringLiteral("3"));
  return m;
}

std::unique_ptr<E::eraporTeshisDVO> Teshis()
{
  auto t = New<E::eraporTeshisDVO>();
  t->setRaporTeshisKodu(QStringLiteral("04.01"));
  // 15.12.2026 to 14.12.2027 is one year with both ends counted, in line with the explanation text
  // that eraporGiris sends.
  t->setBaslangicTarihi(QStringLiteral("15.12.2026"));
  t->setBitisTarihi(QStringLiteral("14.12.2027"));
  // The diagnosis inside a teshis is a taniDVO with kodu; the report's own diagnosis list takes
  // eraporTaniDVO with taniKodu, so the two cannot be exchanged.
  auto tani = New<E::taniDVO>();
  tani->setKodu(QStringLiteral("E11"));
  t->addTaniListesi(std::move(tani));
  return t;
}

// Only the outer element carries the namespace; the return element and its content have none. For
// eraporSil the result is ns2:eraporSilResponse with eraporSilReturn inside it.
QByteArray Cevap(const QString& op, const QByteArray& inner, const char* ns = "http://servisler.ws.gss.sgk.gov.tr")
{
  return "<ns2:" + op.toUtf8() + "Response xmlns:ns2=\"" + ns + "\"><" + op.toUtf8() + "Return>" + inner + "</" +
         op.toUtf8() + "Return></ns2:" + op.toUtf8() + "Response>";
}
// The e-report services return the code as text, here 0000; answers of the report service in this
// test give a plain 0, read as a number.
const QByteArray kBasarili = "<sonucKodu>0000</sonucKodu><sonucMesaji>İşlem başarılı</sonucMesaji>";
}  // namespace

// Two proxies for two services share one client and one local server. Rapor() and ERapor() each
// point the client at their own path and credentials, so the proxy made last decides what the
// client holds. A test that needs both has to finish its calls on one before it makes the other,
// as logMasksPasswords() does.
class TestRaporIslemleri : public QObject {
  Q_OBJECT
  TSoapStandIn standIn;
  Soap::TSoapClient client;

  // The facility code and password go in two places, on the client as user name and password and
  // in the security header of the service. The client's values are set after the factory has bound
  // it to the address.
  std::unique_ptr<RaporIslemleri> Rapor()
  {
    auto svc = GetRaporIslemleri(false, standIn.Url(kRaporPath), &client);
    client.UserName = QString::number(kTesisKodu);
    client.Password = kRaporislemleriSifre;
    AddMedulaSecurityHeader(*svc, kTesisKodu, kRaporislemleriSifre);
    return svc;
  }
  // Built like Rapor(), but the identity is the doctor's, and the header comes from the general
  // helper, which takes the user name as text.
  std::unique_ptr<E::SaglikTesisiRaporIslemleri> ERapor()
  {
    auto svc = E::GetSaglikTesisiRaporIslemleri(false, standIn.Url(kERaporPath), &client);
    client.UserName = kDoktorTC;
    client.Password = kDoktorSifre;
    AddSecurityHeader(*svc, kDoktorTC, kDoktorSifre);
    return svc;
  }
  // Guards last(), which must not be called on an empty list: if a call failed before sending, the
  // golden comparison fails on empty bytes instead of the test crashing.
  QByteArray LastRequest() { return standIn.Requests().isEmpty() ? QByteArray() : standIn.Requests().last().body; }

private slots:
  void initTestCase() { QVERIFY(standIn.Start()); }
  void init()
  {
    standIn.ClearRequests();
    // The log hooks sit on the shared client. Clearing them here covers the case where
    // logMasksPasswords() stopped at a failed check before its own clean-up.
    client.OnBeforeExecute = {};
    client.OnAfterExecute = {};
  }

  // Sending: one report member, the others absent; the treatment member with one shock-wave
  // line, the incapacity member with all five kind records.
  void kaydetWire_data()
  {
    QTest::addColumn<bool>("tedavi");
    QTest::addColumn<QString>("golden");
    QTest::newRow("tedavi") << true << "rapor_takipNoileRaporBilgisiKaydet_tedavi_request.xml";
    QTest::newRow("isgoremezlik") << false << "rapor_takipNoileRaporBilgisiKaydet_isgoremezlik_request.xml";
  }
  void kaydetWire()
  {
    QFETCH(bool, tedavi);
    QFETCH(QString, golden);
    // The number in this answer is one below the largest signed 64-bit value, so a way through int
    // or double would change it; a double would round it to 9223372036854775808.
    standIn.Answer(QStringLiteral("takipNoileRaporBilgisiKaydet"),
                   Cevap(QStringLiteral("takipNoileRaporBilgisiKaydet"),
                         "<raporTakipNo>9223372036854775806</raporTakipNo><sonucKodu>0</sonucKodu>"));
    auto svc = Rapor();
    // Both builders return the same pointer type, so the choice can stand in one expression; the
    // temporary lives until the call has returned.
    auto answer = svc->takipNoileRaporBilgisiKaydet(*(tedavi ? TedaviRaporu() : IsGoremezlikRaporu()));
    SOAP_GOLDEN(golden, LastRequest());
    const QByteArray wire = LastRequest();
    // The bracket is left open in these two searches, so an element with attributes, an empty one
    // or a longer name starting the same way is caught too.
    QCOMPARE(wire.contains("<ilacRapor"), false);
    QCOMPARE(wire.contains("<maluliyetRapor"), false);
    // Here the closing bracket matters: without it the search would also match tedaviRaporTuru.
    // Just one of the two members goes, chosen by the row.
    QCOMPARE(wire.contains("<tedaviRapor>"), tedavi);
    QCOMPARE(wire.contains("<isgoremezlikRapor>"), !tedavi);
    QCOMPARE(standIn.Requests().last().headers.value("soapaction"), QByteArray("\"takipNoileRaporBilgisiKaydet\""));
    // The follow-up number needs 64 bits.
    QCOMPARE(answer->raporTakipNo(), Q_INT64_C(9223372036854775806));
    QVERIFY(Medula::RaporSonucBasarili(answer->sonucKodu()));
  }

  // Takes one proxy through a lookup by follow-up number, a lookup by identity number and a
  // deletion. The three answers are registered up front, kept apart by operation name. Each
  // request is compared straight after its call, because LastRequest() knows only the latest one.
  void bulVeSilWire()
  {
    // Two tanilar elements stand side by side and a dialysis record is nested inside islemler; the
    // count of 2 and the 30 days read below show that both repetition and depth survive the
    // reading.
    standIn.Answer(QStringLiteral("raporBilgisiBulRaporTakipNodan"),
                   Cevap(QStringLiteral("raporBilgisiBulRaporTakipNodan"),
                         "<raporTakipNo>4000000001</raporTakipNo><sonucKodu>0</sonucKodu><raporTuru>1</raporTuru>"
                         "<tedaviRapor><raporDVO><raporBilgisi><raporTesisKodu>11069941</raporTesisKodu><tarih>15.12.2026</tarih>"
                         "<no>R-1</no><raporTakipNo>4000000001</raporTakipNo><aVakaTKaza>3</aVakaTKaza></raporBilgisi>"
                         "<turu>1</turu><duzenlemeTuru>2</duzenlemeTuru><tanilar><taniKodu>M54.5</taniKodu></tanilar>"
                         "<tanilar><taniKodu>M51</taniKodu></tanilar></raporDVO><islemler><diyalizRaporBilgisi>"
                         "<butKodu>704230</butKodu><seansSayi>12</seansSayi><seansGun>30</seansGun><refakatVarMi>H</refakatVarMi>"
                         "</diyalizRaporBilgisi></islemler><tedaviRaporTuru>1</tedaviRaporTuru></tedaviRapor>"));
    standIn.Answer(QStringLiteral("raporBilgisiBulTCKimlikNodan"),
                   Cevap(QStringLiteral("raporBilgisiBulTCKimlikNodan"), "<sonucKodu>0</sonucKodu>"));
    standIn.Answer(QStringLiteral("raporBilgisiSil"),
                   Cevap(QStringLiteral("raporBilgisiSil"), "<raporTakipNo>0</raporTakipNo><sonucKodu>5088</sonucKodu>"
                                                            "<sonucAciklamasi>Rapor daha önce silinmiş</sonucAciklamasi>"));
    auto svc = Rapor();
    auto takip = New<raporOkuRaporTakipNodanDVO>();
    takip->setRaporTakipNo(QStringLiteral("4000000001"));
    takip->setSaglikTesisKodu(kTesisKodu);
    auto bulunan = svc->raporBilgisiBulRaporTakipNodan(*takip);
    SOAP_GOLDEN(QStringLiteral("rapor_raporBilgisiBulRaporTakipNodan_request.xml"), LastRequest());
    // The test does not set raporSiraNo, yet its element has to be in the request; either spelling
    // of an empty element will do.
    QVERIFY(LastRequest().contains("<raporSiraNo></raporSiraNo>") || LastRequest().contains("<raporSiraNo/>"));
    QCOMPARE(bulunan->raporTuru(), QStringLiteral("1"));
    QVERIFY(bulunan->tedaviRapor());
    QCOMPARE(bulunan->tedaviRapor()->raporDVO()->tanilarCount(), 2);
    QCOMPARE(bulunan->tedaviRapor()->islemler(0)->diyalizRaporBilgisi()->seansGun(), 30);

    // The header is added again before each further call through the same proxy; eraporAnswers()
    // does the same between its calls.
    AddMedulaSecurityHeader(*svc, kTesisKodu, kRaporislemleriSifre);
    auto tc = New<raporOkuTCKimlikNodanDVO>();
    tc->setTckimlikNo(QStringLiteral("12345678901"));
    tc->setRaporTuru(QStringLiteral("2"));
    tc->setSaglikTesisKodu(kTesisKodu);
    auto liste = svc->raporBilgisiBulTCKimlikNodan(*tc);
    SOAP_GOLDEN(QStringLiteral("rapor_raporBilgisiBulTCKimlikNodan_request.xml"), LastRequest());
    // No report on a success is an empty list, not an error.
    QCOMPARE(liste->sonucKodu(), 0);
    QCOMPARE(liste->raporlarCount(), 0);

    AddMedulaSecurityHeader(*svc, kTesisKodu, kRaporislemleriSifre);
    auto sil = New<raporSorguDVO>();
    sil->setSaglikTesisKodu(kTesisKodu);
    auto oku = New<raporOkuDVO>();
    oku->setRaporTesisKodu(kTesisKodu);
    oku->setTarih(QStringLiteral("15.12.2026"));
    // The deletion carries here what the lookup returned as raporTakipNo, 4000000001, and not the
    // report's own number, which was R-1.
    oku->setNo(QStringLiteral("4000000001"));
    oku->setTuru(QStringLiteral("1"));
    sil->setRaporBilgisi(std::move(oku));
    auto silindi = svc->raporBilgisiSil(*sil);
    SOAP_GOLDEN(QStringLiteral("rapor_raporBilgisiSil_request.xml"), LastRequest());
    // The call itself returns normally although the service refused: a result code is data until
    // RaporSonucKontrol() turns it into an error. A caller that skips that check would take 5088
    // for a deletion.
    QCOMPARE(silindi->sonucKodu(), 5088);
    try {
      Medula::RaporSonucKontrol(silindi->sonucKodu(), silindi->sonucAciklamasi());
      // QFAIL leaves the function without raising an EKorError, so the catch below cannot mistake
      // a missing error for the expected one.
      QFAIL("no error");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("MEDULA: (5088) Rapor daha önce silinmiş"));
    }
  }

  // The drug report correction is declared in slot 7, as the service describes it, though
  // nothing calls it.
  void ilacRaporDuzeltDeclared()
  {
    const Soap::TServiceInfo& info = RaporIslemleriInfo();
    // The count is checked first so that index 6, the seventh slot counted from 0, is known to
    // exist.
    QCOMPARE(info.operationCount, 7);
    QCOMPARE(QLatin1String(info.operations[6].name), QLatin1String("ilacRaporDuzelt"));
    standIn.Answer(QStringLiteral("ilacRaporDuzelt"), Cevap(QStringLiteral("ilacRaporDuzelt"), "<sonucKodu>0</sonucKodu>"));
    auto svc = Rapor();
    auto d = New<ilacRaporDuzeltDVO>();
    d->setRaporNo(QStringLiteral("R-9"));
    d->setSaglikTesisKodu(kTesisKodu);
    auto t = New<taniBilgisiDVO>();
    t->setTaniKodu(QStringLiteral("E11"));
    d->addTanilar(std::move(t));
    auto cevap = svc->ilacRaporDuzelt(*d);
    QCOMPARE(cevap->sonucKodu(), 0);
    // Fragments are checked instead of a golden file. The last one, a colon, the name and a blank,
    // matches the operation element under whatever prefix, as long as an attribute follows the
    // name.
    for (const char* s : {"<raporDuzelt>", "<raporNo>R-9</raporNo>", "<saglikTesisKodu>11069941</saglikTesisKodu>",
                          "<taniKodu>E11</taniKodu>", ":ilacRaporDuzelt "})
      QVERIFY2(LastRequest().contains(s), s);
    QCOMPARE(standIn.Requests().last().headers.value("soapaction"), QByteArray("\"ilacRaporDuzelt\""));
  }

  // The ten e-report operations the report list calls.
  void eraporWire_data()
  {
    QTest::addColumn<QString>("op");
    // Each name serves as row tag, answer key, expected action and part of the golden file name. A
    // new name also needs its own branch in eraporWire(), because the final else there sends
    // eraporTeshisEkle for whatever is left.
    for (const char* op : {"eraporGiris", "eraporSil", "eraporOnay", "eraporOnayBekleyenListeSorgu", "eraporBashekimOnay",
                           "eraporBashekimOnayRed", "eraporAciklamaEkle", "eraporEtkinMaddeEkle", "eraporTaniEkle",
                           "eraporTeshisEkle"})
      QTest::newRow(op) << QString::fromLatin1(op);
  }
  void eraporWire()
  {
    QFETCH(QString, op);
    standIn.Answer(op, Cevap(op, kBasarili));
    auto svc = ERapor();
    // Follow-up numbers are text in the e-report requests; this one has 13 digits and would not
    // fit 32 bits.
    const QString takipNo = QStringLiteral("2000000000123");
    // Each operation has a request type of its own, so the row can pass only a name and the
    // matching record is built here.
    if (op == QLatin1String("eraporGiris")) {
      auto r = ERaporIstegi<E::eraporGirisIstekDVO>();
      auto e = New<E::eraporDVO>();
      // ERaporIstegi() has put the facility code on the request; the report inside carries it a
      // second time.
      e->setTesisKodu(QString::number(kTesisKodu));
      e->setHastaTcKimlikNo(QStringLiteral("12345678901"));
      e->setRaporNo(QStringLiteral("R-2026/16"));
      e->setRaporTarihi(QStringLiteral("15.12.2026"));
      e->setProtokolNo(QStringLiteral("413"));
      e->setAciklama(QStringLiteral("Tip 2 diyabet"));
      e->setRaporDuzenlemeTuru(QStringLiteral("1"));
      e->setTakipNo(QStringLiteral("1A2B3C4"));
      // The five lists of the report, teshis, doctor, active substance, explanation and diagnosis,
      // get one entry each before the report is moved into the request.
      e->addEraporTeshisListesi(Teshis());
      auto d = New<E::eraporDoktorDVO>();
      d->setTcKimlikNo(kDoktorTC);
      d->setBransKodu(QStringLiteral("1500"));
      d->setSertifikaKodu(QString());
      e->addEraporDoktorListesi(std::move(d));
      e->addEraporEtkinMaddeListesi(EtkinMadde());
      auto a = New<E::eraporAciklamaDVO>();
      a->setAciklama(QStringLiteral("Kullanım süresi bir yıl"));
      e->addEraporAciklamaListesi(std::move(a));
      auto t = New<E::eraporTaniDVO>();
      t->setTaniKodu(QStringLiteral("E11"));
      e->addEraporTaniListesi(std::move(t));
      r->setEraporDVO(std::move(e));
      svc->eraporGiris(*r);
    } else if (op == QLatin1String("eraporSil")) {
      auto r = ERaporIstegi<E::eraporSilIstekDVO>();
      r->setRaporTakipNo(takipNo);
      svc->eraporSil(*r);
    } else if (op == QLatin1String("eraporOnay")) {
      auto r = ERaporIstegi<E::eraporOnayIstekDVO>();
      r->setRaporTakipNo(takipNo);
      svc->eraporOnay(*r);
    } else if (op == QLatin1String("eraporOnayBekleyenListeSorgu")) {
      // Nothing beyond facility and doctor is set, so the filled record is passed directly and
      // lives until the call returns.
      svc->eraporOnayBekleyenListeSorgu(*ERaporIstegi<E::eraporOnayBekleyenListeSorguIstekDVO>());
    } else if (op == QLatin1String("eraporBashekimOnay")) {
      auto r = ERaporIstegi<E::eraporBashekimOnayIstekDVO>();
      r->setRaporTakipNo(takipNo);
      svc->eraporBashekimOnay(*r);
    } else if (op == QLatin1String("eraporBashekimOnayRed")) {
      auto r = ERaporIstegi<E::eraporBashekimOnayRedIstekDVO>();
      r->setRaporTakipNo(takipNo);
      svc->eraporBashekimOnayRed(*r);
    } else if (op == QLatin1String("eraporAciklamaEkle")) {
      auto r = ERaporIstegi<E::eraporAciklamaEkleIstekDVO>();
      r->setRaporTakipNo(takipNo);
      auto a = New<E::eraporAciklamaDVO>();
      a->setAciklama(QStringLiteral("Doz artırıldı"));
      // Set to an empty text here, while eraporGiris builds the same record without touching it,
      // so the golden files hold both forms.
      a->setTakipFormuNo(QString());
      r->setEraporAciklamaDVO(std::move(a));
      svc->eraporAciklamaEkle(*r);
    } else if (op == QLatin1String("eraporEtkinMaddeEkle")) {
      auto r = ERaporIstegi<E::eraporEtkinMaddeEkleIstekDVO>();
      r->setRaporTakipNo(takipNo);
      r->setEraporEtkinMaddeDVO(EtkinMadde());
      svc->eraporEtkinMaddeEkle(*r);
    } else if (op == QLatin1String("eraporTaniEkle")) {
      auto r = ERaporIstegi<E::eraporTaniEkleIstekDVO>();
      r->setRaporTakipNo(takipNo);
      // The added diagnosis is tied to a teshis by its code; 04.01 is the one Teshis() uses.
      r->setRaporTeshisKodu(QStringLiteral("04.01"));
      auto t = New<E::eraporTaniDVO>();
      t->setTaniAdi(QStringLiteral("Diyabet"));
      t->setTaniKodu(QStringLiteral("E11.9"));
      r->setEraporTaniDVO(std::move(t));
      svc->eraporTaniEkle(*r);
    } else {
      auto r = ERaporIstegi<E::eraporTeshisEkleIstekDVO>();
      r->setRaporTakipNo(takipNo);
      r->setEraporTeshisDVO(Teshis());
      svc->eraporTeshisEkle(*r);
    }
    // The file follows the operation: eraporSil is compared with erapor_eraporSil_request.xml.
    SOAP_GOLDEN(QStringLiteral("erapor_%1_request.xml").arg(op), LastRequest());
    // Checked for each row: the request record has to travel inside an element of this name,
    // whichever operation is called.
    QVERIFY(LastRequest().contains("<arg0>"));
    QCOMPARE(standIn.Requests().last().headers.value("soapaction"), "\"" + op.toUtf8() + "\"");
  }

  // Looks at the answers where eraporWire() looks at the requests, so the records sent are
  // minimal. It also calls eraporBashekimOnayBekleyenListeSorgu, which has no row there.
  void eraporAnswers()
  {
    standIn.Answer(QStringLiteral("eraporGiris"),
                   Cevap(QStringLiteral("eraporGiris"), kBasarili + "<eraporDVO><tesisKodu>11069941</tesisKodu>"
                                                                    "<raporTakipNo>2000000000123</raporTakipNo></eraporDVO>"));
    standIn.Answer(QStringLiteral("eraporOnayBekleyenListeSorgu"),
                   Cevap(QStringLiteral("eraporOnayBekleyenListeSorgu"), kBasarili));
    // The list comes as a repeated element without a wrapper around it; two occurrences have to
    // give two entries in the order sent.
    standIn.Answer(QStringLiteral("eraporBashekimOnayBekleyenListeSorgu"),
                   Cevap(QStringLiteral("eraporBashekimOnayBekleyenListeSorgu"),
                         kBasarili + "<raporTakipNoListesi>9000000000001</raporTakipNoListesi>"
                                     "<raporTakipNoListesi>9000000000002</raporTakipNoListesi>"));
    standIn.Answer(QStringLiteral("eraporSil"),
                   Cevap(QStringLiteral("eraporSil"), "<sonucKodu>0</sonucKodu><uyariMesaji>Rapor ilaçta kullanılmış</uyariMesaji>"));
    auto svc = ERapor();
    auto giris = svc->eraporGiris(*ERaporIstegi<E::eraporGirisIstekDVO>());
    QVERIFY(Medula::SonucBasarili(giris->sonucKodu()));
    QCOMPARE(giris->eraporDVO()->raporTakipNo(), QStringLiteral("2000000000123"));
    // The answer has no warning element, so the helper gives an empty text and not a bare "MEDULA
    // UYARI: " prefix.
    QCOMPARE(Medula::UyariMesaji(giris->uyariMesaji()), QString());

    AddSecurityHeader(*svc, kDoktorTC, kDoktorSifre);
    auto bos = svc->eraporOnayBekleyenListeSorgu(*ERaporIstegi<E::eraporOnayBekleyenListeSorguIstekDVO>());
    // A success without list elements reads as an empty list.
    QVERIFY(bos->raporTakipNoListesi().isEmpty());

    AddSecurityHeader(*svc, kDoktorTC, kDoktorSifre);
    auto dolu =
        svc->eraporBashekimOnayBekleyenListeSorgu(*ERaporIstegi<E::eraporBashekimOnayBekleyenListeSorguIstekDVO>());
    QCOMPARE(dolu->raporTakipNoListesi(), (QStringList{QStringLiteral("9000000000001"), QStringLiteral("9000000000002")}));
    // The numbers arrive as text; 9000000000002 is beyond 32 bits, so a caller that converts them
    // needs a 64-bit type.
    QCOMPARE(dolu->raporTakipNoListesi().at(1).toLongLong(), Q_INT64_C(9000000000002));

    AddSecurityHeader(*svc, kDoktorTC, kDoktorSifre);
    auto sil = New<E::eraporSilIstekDVO>();
    auto silindi = svc->eraporSil(*sil);
    // This answer says 0 where the others say 0000, and both pass because the code is tested as a
    // number. A success can still bring a warning, so the two are read separately.
    QVERIFY(Medula::SonucBasarili(silindi->sonucKodu()));
    QCOMPARE(Medula::UyariMesaji(silindi->uyariMesaji()), QStringLiteral("MEDULA UYARI: Rapor ilaçta kullanılmış"));
    // A code that is not a number fails the numeric test.
    QVERIFY(!Medula::SonucBasarili(QStringLiteral("E01")));
  }

  void resultRules_data()
  {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("ok");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("5088") << 5088 << false;
    // A negative code is a failure too: success is equality with 0, not the absence of a positive
    // code.
    QTest::newRow("-1") << -1 << false;
  }
  void resultRules()
  {
    QFETCH(int, code);
    QFETCH(bool, ok);
    QCOMPARE(Medula::RaporSonucBasarili(code), ok);
    // Ties the two functions together: RaporSonucKontrol() has to raise exactly when
    // RaporSonucBasarili() says no, so a caller may use either one.
    bool raised = false;
    try {
      Medula::RaporSonucKontrol(code, QStringLiteral("Hata"));
    } catch (const EKorError& e) {
      raised = true;
      QCOMPARE(e.Message(), QStringLiteral("MEDULA: (%1) Hata").arg(code));
    }
    QCOMPARE(raised, !ok);
  }

  void fault()
  {
    // A fault has its own exception type, ESoapFault. The text is compared whole, so no code or
    // MEDULA prefix may be added, unlike the errors made from result codes.
    standIn.Fault(QStringLiteral("eraporOnay"), QStringLiteral("Doktor yetkisiz"));
    auto svc = ERapor();
    try {
      svc->eraporOnay(*ERaporIstegi<E::eraporOnayIstekDVO>());
      QFAIL("no error");
    } catch (const Soap::ESoapFault& e) {
      QCOMPARE(e.Message(), QStringLiteral("Doktor yetkisiz"));
    }
  }

  // The built-in addresses: the hospital host of the installation; the pharmacy host over
  // HTTPS even when the installation names none, since the call carries a doctor's password.
  void builtInAddresses()
  {
    // Starts from an empty map, so the first address shows the fallback used when no pharmacy host
    // is named.
    Soap::SetServiceHosts({});
    Soap::TSoapClient a, b;
    auto e = E::GetSaglikTesisiRaporIslemleri(false, QString(), &a);
    QCOMPARE(a.URL(), QStringLiteral("https://medeczane.sgk.gov.tr") + kERaporPath);
    QHash<QString, QString> hosts;
    // Only a host name is given; the scheme and the path are added by the service's default.
    hosts.insert(QStringLiteral("MedulaHastane"), QStringLiteral("medula-test.local"));
    Soap::SetServiceHosts(hosts);
    auto r = GetRaporIslemleri(false, QString(), &b);
    QCOMPARE(b.URL(), QStringLiteral("https://medula-test.local") + kRaporPath);
    // Emptied before the next address is asked for, and so that the later tests do not run with
    // this host.
    Soap::SetServiceHosts({});
    // The incapacity-report service's own default is HTTPS too: it sends the facility password.
    Soap::TSoapClient c;
    auto i = IsgoremezlikRaporIslemleri3::GetSorgulaWS(false, QString(), &c);
    QCOMPARE(c.URL(), QStringLiteral("https://uyg.sgk.gov.tr/WS_isGoremezlik2011/services/SorgulaWS"));
    // Binds b a second time, now by description; this service names a plain file instead of an
    // address ending in ?wsdl.
    auto w = GetRaporIslemleri(true, QString(), &b);
    QCOMPARE(b.WSDLLocation(), QStringLiteral("raporIslemleriWS.wsdl"));
    QCOMPARE(b.WSDLService(), QStringLiteral("RaporIslemleriService"));
    QCOMPARE(b.WSDLPort(), QStringLiteral("RaporIslemleriPort"));
  }

  // The report screens' log: both passwords masked in the request, the answer whole.
  void logMasksPasswords()
  {
    QStringList lines;
    Soap::SetLogSink([&lines](const QString& kind, const QString& text) { lines << kind + QLatin1Char('|') + text; });
    standIn.Answer(QStringLiteral("eraporOnay"), Cevap(QStringLiteral("eraporOnay"), kBasarili));
    standIn.Answer(QStringLiteral("raporBilgisiSil"), Cevap(QStringLiteral("raporBilgisiSil"), "<sonucKodu>0</sonucKodu>"));
    // Attached to the shared client before either proxy is made, so one call covers both services.
    Soap::AttachSoapLog(client, QStringLiteral("RAPOR_LOG"), Soap::TSoapLogStyle::Standard());
    auto e = ERapor();
    e->eraporOnay(*ERaporIstegi<E::eraporOnayIstekDVO>());
    auto r = Rapor();
    r->raporBilgisiSil(*New<raporSorguDVO>());
    // The sink refers to a local list, so it has to go before the function returns. It is removed
    // ahead of the checks because a failed check returns at once.
    Soap::SetLogSink({});
    client.OnBeforeExecute = {};
    client.OnAfterExecute = {};
    // Two calls with a request and an answer each make four entries; 0 and 1 belong to the
    // e-report call, 2 and 3 to the deletion.
    QCOMPARE(lines.size(), 4);
    for (const QString& l : lines) {
      QVERIFY(l.startsWith(QStringLiteral("RAPOR_LOG|")));
      // The searched word has no character that XML escapes, so it would be found in either
      // password whether logged raw or escaped.
      QVERIFY2(!l.contains(QStringLiteral("şifre")), qPrintable(l));
    }
    // What counts is eight asterisks directly before a closing tag; the last alternative accepts
    // them under whatever prefix the header uses.
    QVERIFY(lines[0].contains(QStringLiteral("********</ns1:Password>")) || lines[0].contains(QStringLiteral("********</wsse:Password>")) ||
            lines[0].contains(QStringLiteral("********<")));
    QVERIFY(lines[1].startsWith(QStringLiteral("RAPOR_LOG|CEVAP OLARAK GELEN XML KODLARI")));
  }
};

QTEST_GUILESS_MAIN(TestRaporIslemleri)
#include "test_raporislemleri.moc"
