// The e-prescription and optical prescription contracts on the wire: requests against the
// golden files, answers read back, and the two result tests.
#include "../webservices/SoapGolden.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "OptikSaglikTesisiReceteIslemleriWS.h"
#include "ReceteMedula.h"
#include "SoapClient.h"
#include "SoapStandIn.h"
#include "saglikTesisiReceteIslemleriWS.h"

#include <QTest>

namespace E = saglikTesisiReceteIslemleriWS;
namespace O = OptikSaglikTesisiReceteIslemleriWS;

namespace {
const QString kPath = QStringLiteral("/medula/eczane/saglikTesisiReceteIslemleriWS");
const QString kOptikPath = QStringLiteral("/medula/optik/OptikSaglikTesisiReceteIslemleriWS");
constexpr int kTesis = 11069941;
// Needs 64 bits: 10000000146 is above the 32-bit limit of 2147483647, hence the LL suffix.
constexpr qint64 kDoktor = 10000000146LL;

// Builds a diagnosis for the E service only; O has its own ereceteTaniDVO. The caller gets
// ownership and passes it on to the request it is filling.
std::unique_ptr<E::ereceteTaniDVO> Tani(const QString& kod, const QString& ad)
{
  auto t = std::make_unique<E::ereceteTaniDVO>();
  t->setTaniKodu(kod);
  t->setTaniAdi(ad);
  return t;
}

// Each text in notlar becomes its own note of type 99, in list order; an empty list adds no note,
// so one helper covers drugs with and without notes. Every other value except the barcode and the
// name is fixed, so changing one here changes what the ereceteGiris golden file is compared with.
std::unique_ptr<E::ereceteIlacDVO> Ilac(qint64 barkod, const QString& ad, const QStringList& notlar)
{
  auto i = std::make_unique<E::ereceteIlacDVO>();
  i->setAdet(1);
  i->setBarkod(barkod);
  i->setIlacAdi(ad);
  i->setKullanimDoz1(2);
  i->setKullanimPeriyotBirimi(3);
  i->setKullanimSekli(1);
  for (const QString& n : notlar) {
    auto a = std::make_unique<E::ereceteIlacAciklamaDVO>();
    a->setAciklamaTuru(99);
    a->setAciklama(n);
    i->addEreceteIlacAciklamaListesi(std::move(a));
  }
  i->setKullanimDoz2(0.5);
  i->setKullanimPeriyot(1);
  i->setGeriOdemeKapsaminda(QStringLiteral("E"));
  return i;
}

// Returns a fragment without a root element, to be placed inside the return element of an answer.
// ek goes in front of the code. The message stays the success text whatever kod is, so the tests
// must judge by the code alone.
QByteArray Sonuc(const QByteArray& kod = "0000", const QByteArray& ek = {})
{
  return ek + "<sonucKodu>" + kod + "</sonucKodu><sonucMesaji>İşlem başarılı</sonucMesaji>";
}
}  // namespace

class TestReceteWS : public QObject {
  Q_OBJECT
  TSoapStandIn standIn;
  // Shared by both services. The credentials Erecete() puts on it stay for later calls, and
  // Optik() neither sets nor clears them.
  Soap::TSoapClient client;

  // Sets the credentials on the shared client at every call, so a test need not rely on an earlier
  // one. The password holds an ampersand, which XML text must escape, and a non-ASCII letter.
  std::unique_ptr<E::SaglikTesisiReceteIslemleri> Erecete()
  {
    auto svc = E::GetSaglikTesisiReceteIslemleri(false, standIn.Url(kPath), &client);
    client.UserName = QString::number(kDoktor);
    client.Password = QStringLiteral("doktor&şifre");
    return svc;
  }
  std::unique_ptr<O::OptikSaglikTesisiReceteIslemleri> Optik()
  {
    return O::GetOptikSaglikTesisiReceteIslemleri(false, standIn.Url(kOptikPath), &client);
  }

private Q_SLOTS:
  // If the server does not start, the failed QVERIFY makes Qt Test skip the test functions instead
  // of letting each fail on its own.
  void initTestCase() { QVERIFY(standIn.Start()); }
  // Qt Test runs this before every test function. Without it, at(0) could return a request left by
  // the previous test.
  void init() { standIn.ClearRequests(); }

  void ereceteGiris()
  {
    // The answer carries an element named bilinmeyen between the prescription number and the
    // result code. Reading must pass over it and still deliver both.
    standIn.Answer(QStringLiteral("ereceteGiris"),
                   "<ns2:ereceteGirisResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteGirisReturn>"
                   "<ereceteDVO><ereceteNo>3A7K9PX</ereceteNo><bilinmeyen>x</bilinmeyen></ereceteDVO>" +
                       Sonuc() + "</ereceteGirisReturn></ns2:ereceteGirisResponse>");
    auto svc = Erecete();
    AddSecurityHeader(*svc, QString::number(kDoktor), QStringLiteral("doktor&şifre"));
    E::ereceteGirisIstekDVO r;
    r.setTesisKodu(kTesis);
    r.setDoktorTcKimlikNo(kDoktor);
    auto d = std::make_unique<E::ereceteDVO>();
    d->setProtokolNo(QStringLiteral("2026/145"));
    d->setProvizyonTipi(1);
    d->setReceteAltTuru(1);
    d->setReceteTarihi(QStringLiteral("15.12.2026"));
    d->setReceteTuru(1);
    d->setTakipNo(QStringLiteral("1A2B3C4"));
    d->setTcKimlikNo(10000000078LL);
    d->setTesisKodu(kTesis);
    // A null string here and a 0 for setDoktorSertifikaKodu are set on purpose, so the golden file
    // pins how such values are written.
    d->setSeriNo(QString());
    d->setDoktorBransKodu(1500);
    d->setDoktorSertifikaKodu(0);
    auto k = std::make_unique<E::kisiDVO>();
    k->setAdi(QStringLiteral("AYŞE"));
    k->setCinsiyeti(QStringLiteral("K"));
    k->setDogumTarihi(QStringLiteral("01.02.1980"));
    k->setSoyadi(QStringLiteral("YILMAZ"));
    k->setTcKimlikNo(10000000078LL);
    d->setKisiDVO(std::move(k));
    // The first drug has two notes and the second none, so the golden file covers both a repeated
    // and an absent note list. The 13-digit barcodes need 64 bits as well.
    d->addEreceteIlacListesi(Ilac(8699536090115LL, QStringLiteral("PAROL 500 MG"), {QStringLiteral("Tok karnına"), QStringLiteral("Ateş olursa")}));
    d->addEreceteIlacListesi(Ilac(8699514010206LL, QStringLiteral("AUGMENTIN 1000 MG"), {}));
    d->addEreceteTaniListesi(Tani(QStringLiteral("J06.9"), QStringLiteral("AKUT ÜST SOLUNUM YOLU ENFEKSİYONU")));
    auto a = std::make_unique<E::ereceteAciklamaDVO>();
    a->setAciklamaTuru(99);
    a->setAciklama(QStringLiteral("Kontrole gelsin"));
    d->addEreceteAciklamaListesi(std::move(a));
    d->setDoktorAdi(QStringLiteral("MEHMET"));
    d->setDoktorSoyadi(QStringLiteral("DEMİR"));
    d->setDoktorTcKimlikNo(kDoktor);
    // d is null after this move, so everything that belongs to the prescription has to be filled
    // in before this line.
    r.setEreceteDVO(std::move(d));
    auto c = svc->ereceteGiris(r);
    SOAP_GOLDEN(QStringLiteral("ereceteGiris_request.xml"), standIn.Requests().at(0).body);
    // Guards the next line, which would dereference a null pointer if the answer's prescription
    // had not been read.
    QVERIFY(c->ereceteDVO());
    QCOMPARE(c->ereceteDVO()->ereceteNo(), QStringLiteral("3A7K9PX"));
    QCOMPARE(c->sonucKodu(), QStringLiteral("0000"));
    // The quotes are part of the expected value: SOAP 1.1 sends the action as a quoted string. The
    // header is looked up by its lower-case name.
    QCOMPARE(standIn.Requests().at(0).headers.value("soapaction"), QByteArray("\"ereceteGiris\""));
  }

  // Makes three calls on one proxy without a security header, so the golden files are matched to
  // requests 0, 1 and 2 in call order. Adding a call in between shifts the later indexes.
  void ereceteSilTaniEkleSorgula()
  {
    auto svc = Erecete();
    // Uses 1234 instead of the default 0000 to show that the code comes from the answer, and that
    // a code other than success is returned as a value for the caller to judge.
    standIn.Answer(QStringLiteral("ereceteSil"), "<ns2:ereceteSilResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteSilReturn>" +
                                                     Sonuc("1234") + "</ereceteSilReturn></ns2:ereceteSilResponse>");
    E::ereceteSilIstekDVO s;
    s.setTesisKodu(kTesis);
    s.setEreceteNo(QStringLiteral("3A7K9PX"));
    s.setDoktorTcKimlikNo(kDoktor);
    QCOMPARE(svc->ereceteSil(s)->sonucKodu(), QStringLiteral("1234"));
    SOAP_GOLDEN(QStringLiteral("ereceteSil_request.xml"), standIn.Requests().at(0).body);

    standIn.Answer(QStringLiteral("ereceteTaniEkle"), "<ns2:ereceteTaniEkleResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteTaniEkleReturn>" +
                                                          Sonuc() + "</ereceteTaniEkleReturn></ns2:ereceteTaniEkleResponse>");
    E::ereceteTaniEkleIstekDVO t;
    t.setEreceteNo(QStringLiteral("3A7K9PX"));
    t.setTesisKodu(kTesis);
    t.setDoktorTcKimlikNo(kDoktor);
    t.setEreceteTaniDVO(Tani(QStringLiteral("I10"), QStringLiteral("ESANSİYEL HİPERTANSİYON")));
    QCOMPARE(svc->ereceteTaniEkle(t)->sonucKodu(), QStringLiteral("0000"));
    SOAP_GOLDEN(QStringLiteral("ereceteTaniEkle_request.xml"), standIn.Requests().at(1).body);

    // Type 2 differs from the 1 sent in ereceteGiris, and the patient number exceeds 32 bits, so a
    // default or a narrowed integer would fail the checks below.
    standIn.Answer(QStringLiteral("ereceteSorgula"),
                   "<ns2:ereceteSorgulaResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteSorgulaReturn><ereceteDVO>"
                   "<protokolNo>2026/145</protokolNo><receteTarihi>15.12.2026</receteTarihi><receteTuru>2</receteTuru>"
                   "<tcKimlikNo>10000000078</tcKimlikNo><ereceteNo>3A7K9PX</ereceteNo></ereceteDVO>" +
                       Sonuc() + "</ereceteSorgulaReturn></ns2:ereceteSorgulaResponse>");
    E::ereceteSorguIstekDVO q;
    q.setTesisKodu(kTesis);
    q.setEreceteNo(QStringLiteral("3A7K9PX"));
    q.setDoktorTcKimlikNo(kDoktor);
    auto c = svc->ereceteSorgula(q);
    SOAP_GOLDEN(QStringLiteral("ereceteSorgula_request.xml"), standIn.Requests().at(2).body);
    QVERIFY(c->ereceteDVO());
    QCOMPARE(c->ereceteDVO()->receteTuru(), 2);
    QCOMPARE(c->ereceteDVO()->tcKimlikNo(), 10000000078LL);
  }

  // Both services name this operation ereceteListeSorgu, so the second Answer must take the place
  // of the first: the first call expects two entries, the second a single one. Both calls land in
  // the same request list, the optical one at index 1.
  void listeSorgu()
  {
    standIn.Answer(QStringLiteral("ereceteListeSorgu"),
                   "<ns2:ereceteListeSorguResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteListeSorguReturn>"
                   "<ereceteListesi><ereceteNo>1</ereceteNo><receteTarihi>01.12.2026</receteTarihi></ereceteListesi>"
                   "<ereceteListesi><ereceteNo>2</ereceteNo><seriNo>S2</seriNo></ereceteListesi>" +
                       Sonuc() + "</ereceteListeSorguReturn></ns2:ereceteListeSorguResponse>");
    E::ereceteListeSorguIstekDVO e;
    e.setTesisKodu(kTesis);
    e.setDoktorTcKimlikNo(kDoktor);
    // Text with a letter in it is no number and gives -1, as sayilar() checks, so this request
    // shows what goes out for an unusable patient number. The optical request below passes -1
    // directly.
    e.setHastaTcKimlikNo(ReceteMedula::Sayi64(QStringLiteral("12A")));
    auto ec = Erecete()->ereceteListeSorgu(e);
    SOAP_GOLDEN(QStringLiteral("ereceteListeSorgu_request.xml"), standIn.Requests().at(0).body);
    QCOMPARE(ec->ereceteListesiCount(), 2);
    // Index 1 is the second entry. Only that one has a seriNo and only the first has a date, so
    // fields must not leak from one entry to another.
    QCOMPARE(ec->ereceteListesi(1)->seriNo(), QStringLiteral("S2"));

    // The optical answer differs in shape: the number is spelled eReceteNo, tesisKodu holds a
    // letter, the result code is a word and there is no message.
    standIn.Answer(QStringLiteral("ereceteListeSorgu"),
                   "<ns2:ereceteListeSorguResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteListeSorguReturn>"
                   "<ereceteListesi><tcKimlikNo>10000000078</tcKimlikNo><eReceteNo>OPT1</eReceteNo><tesisKodu>X</tesisKodu>"
                   "<receteTipi>N</receteTipi></ereceteListesi><sonucKodu>BASARILI</sonucKodu>"
                   "</ereceteListeSorguReturn></ns2:ereceteListeSorguResponse>");
    O::ereceteListeSorguIstekDVO o;
    o.setTesisKodu(kTesis);
    o.setDoktorTcKimlikNo(kDoktor);
    o.setHastaTcKimlikNo(-1);
    auto svc = Optik();
    AddSecurityHeader(*svc, QString::number(kDoktor), QStringLiteral("doktor&şifre"));
    auto oc = svc->ereceteListeSorgu(o);
    SOAP_GOLDEN(QStringLiteral("optik_ereceteListeSorgu_request.xml"), standIn.Requests().at(1).body);
    QCOMPARE(oc->ereceteListesiCount(), 1);
    QCOMPARE(oc->ereceteListesi(0)->eReceteNo(), QStringLiteral("OPT1"));
    // Needs the optical test: Medula::SonucBasarili turns down the same word, as the "not a
    // number" row of sonucTesti_data() shows.
    QVERIFY(ReceteMedula::OptikSonucBasarili(oc->sonucKodu()));
  }

  void optikKaydetSil()
  {
    // Here the prescription number follows the result fields, whereas in ereceteGiris the
    // prescription comes before them.
    standIn.Answer(QStringLiteral("ereceteKaydet"),
                   "<ns2:ereceteKaydetResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteKaydetReturn>" +
                       Sonuc("0000", {}) + "<eReceteNo>OPT7</eReceteNo></ereceteKaydetReturn></ns2:ereceteKaydetResponse>");
    O::receteTesisDVO r;
    // This contract carries identity numbers and the facility code as text, hence the
    // QString::number conversions below.
    r.setTcKimlikNo(QStringLiteral("10000000078"));
    r.setTakipNo(QStringLiteral("1A2B3C4"));
    r.setReceteTarihi(QStringLiteral("15.12.2026"));
    r.setProtokolNo(QStringLiteral("2026/145"));
    r.setReceteTeshis(QStringLiteral("MİYOPİ"));
    r.setTesisKodu(QString::number(kTesis));
    r.setDrTescilNo(QStringLiteral("T-123"));
    r.setDoktorTcKimlikNo(QString::number(kDoktor));
    r.setEReceteNo(QString());
    r.setGozlukTuru1(QString());
    // Empties the ten remaining fields of the first pair of glasses through member pointers. The
    // braced list compiles only while all the setters share one signature; one with another
    // parameter type has to be called separately.
    for (auto set : {&O::receteTesisDVO::setCamTipi1, &O::receteTesisDVO::setCamRengi1, &O::receteTesisDVO::setSagCam1,
                     &O::receteTesisDVO::setSagSferik1, &O::receteTesisDVO::setSagSilendirik1, &O::receteTesisDVO::setSagAks1,
                     &O::receteTesisDVO::setSolCam1, &O::receteTesisDVO::setSolSferik1,
                     &O::receteTesisDVO::setSolSilendirik1, &O::receteTesisDVO::setSolAks1})
      (r.*set)(QString());
    r.setGozlukTuru2(QStringLiteral("Y"));
    r.setCamTipi2(QStringLiteral("O"));
    r.setCamRengi2(QStringLiteral("B"));
    r.setSagCam2(QStringLiteral("E"));
    r.setSagSferik2(ReceteMedula::OptikSayi(1.25));
    r.setSagSilendirik2(ReceteMedula::OptikSayi(-0.5));
    r.setSagAks2(QStringLiteral("90"));
    r.setSolCam2(QStringLiteral("H"));
    // A measured zero is still a value and goes through OptikSayi; a missing one is passed as a
    // null string, as in the next two lines.
    r.setSolSferik2(ReceteMedula::OptikSayi(0.0));
    r.setSolSilendirik2(QString());
    r.setSolAks2(QString());
    r.setLensSagCam(QStringLiteral("H"));
    r.setLensSolCam(QStringLiteral("H"));
    r.setKeratakonusSagCam(QStringLiteral("H"));
    r.setKeratakonusSolCam(QStringLiteral("H"));
    r.setTeleskobikGozlukTuru1(QString());
    r.setTeleskobikGozlukTuru2(QString());
    r.setProvizyonTipi(ReceteMedula::ProvizyonHarfi(1));
    r.setReceteTipi(QStringLiteral("N"));
    auto t = std::make_unique<O::ereceteTaniDVO>();
    t->setTaniKodu(QStringLiteral("H52.1"));
    t->setTaniAdi(QStringLiteral("MİYOPİ"));
    r.addEreceteTaniListesi(std::move(t));
    auto svc = Optik();
    AddSecurityHeader(*svc, QString::number(kDoktor), QStringLiteral("doktor&şifre"));
    auto c = svc->ereceteKaydet(r);
    SOAP_GOLDEN(QStringLiteral("optik_ereceteKaydet_request.xml"), standIn.Requests().at(0).body);
    QCOMPARE(c->eReceteNo(), QStringLiteral("OPT7"));

    standIn.Answer(QStringLiteral("ereceteSil"), "<ns2:ereceteSilResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteSilReturn>" +
                                                     Sonuc() + "</ereceteSilReturn></ns2:ereceteSilResponse>");
    O::ereceteSilDVO s;
    s.setEReceteNo(QStringLiteral("OPT7"));
    s.setTesisKodu(QString::number(kTesis));
    s.setDoktorTcKimlikNo(QString::number(kDoktor));
    // Added again on the same proxy before its second call; the golden file below fixes what that
    // request carries.
    AddSecurityHeader(*svc, QString::number(kDoktor), QStringLiteral("doktor&şifre"));
    QCOMPARE(svc->ereceteSil(s)->sonucKodu(), QStringLiteral("0000"));
    SOAP_GOLDEN(QStringLiteral("optik_ereceteSil_request.xml"), standIn.Requests().at(1).body);
  }

  // The two result tests agree on numeric codes, where zero passes with leading zeros or
  // surrounding spaces and 1012 fails. They part on a word or an empty code: the general test
  // fails these and the optical one accepts them.
  void sonucTesti_data()
  {
    QTest::addColumn<QString>("kod");
    QTest::addColumn<bool>("erecete");
    QTest::addColumn<bool>("optik");
    QTest::newRow("0000") << "0000" << true << true;
    QTest::newRow("0") << "0" << true << true;
    QTest::newRow("spaces") << " 0 " << true << true;
    QTest::newRow("failure") << "1012" << false << false;
    QTest::newRow("not a number") << "BASARILI" << false << true;
    QTest::newRow("empty") << "" << false << true;
  }
  void sonucTesti()
  {
    QFETCH(QString, kod);
    QFETCH(bool, erecete);
    QFETCH(bool, optik);
    QCOMPARE(Medula::SonucBasarili(kod), erecete);
    QCOMPARE(ReceteMedula::OptikSonucBasarili(kod), optik);
  }

  // Checks the conversions at their edges: a number followed by a letter gives -1 rather than its
  // leading digits, and a missing optical value gives an empty text rather than a zero.
  void sayilar()
  {
    QCOMPARE(ReceteMedula::Sayi64(QStringLiteral("12345678901")), 12345678901LL);
    QCOMPARE(ReceteMedula::Sayi64(QStringLiteral("1234567890A")), -1LL);
    QCOMPARE(ReceteMedula::Sayi64(QString()), -1LL);
    QCOMPARE(ReceteMedula::OptikSayi(1.25), QStringLiteral("1.25"));
    QCOMPARE(ReceteMedula::OptikSayi(QVariant()), QString());
    QCOMPARE(ReceteMedula::ProvizyonHarfi(16), QStringLiteral("S"));
    QCOMPARE(ReceteMedula::TarihOku(QStringLiteral("05.11.2026")).date(), QDate(2026, 11, 5));
    // The day of a date written with its time, as the answers may write it.
    QCOMPARE(ReceteMedula::TarihOku(QStringLiteral("05.11.2026 14:30:00")), QDateTime(QDate(2026, 11, 5), QTime(0, 0)));
    // A leading space and a time without seconds are accepted too.
    QCOMPARE(ReceteMedula::TarihOku(QStringLiteral(" 05.11.2026 14:30")).date(), QDate(2026, 11, 5));
    // Refused are an empty text, a valid date followed by a word, and the year-first order. The
    // second shows that what follows the date must be a time and is not simply cut off.
    for (const char* t : {"", "05.11.2026 yarın", "2026-11-05"}) {
      try {
        ReceteMedula::TarihOku(QString::fromUtf8(t));
        // Reached only when no exception came. It records the failure and leaves the test, so a
        // date wrongly accepted cannot pass unnoticed.
        QFAIL(t);
      } catch (const EKorError& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("'receteTarihi' alanı")), qPrintable(e.Message()));
      }
    }
    try {
      // Fits the dd.mm.yyyy pattern but November has 30 days, so the calendar has to be checked as
      // well. The whole message is compared because it names the field and quotes the received
      // text.
      ReceteMedula::TarihOku(QStringLiteral("31.11.2026"));
      QFAIL("read");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("MEDULA'nın cevabındaki 'receteTarihi' alanı geçerli bir tarih (dd.mm.yyyy) değil: '31.11.2026'"));
    }
  }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestReceteWS)
#include "test_recetews.moc"
