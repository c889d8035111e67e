/*
 * Drives the generated client of hizmetKayitIslemleriWS against a local SOAP server and checks
 * both directions of the exchange. The wire tests fill request records, send them through Bind and
 * compare the body that arrived with a golden file. The rule tests let the server return a
 * prepared answer, pass the parsed result to HizmetKayitSonuc::Isle and read back what it left on
 * the database rows. The wire tests need no database; the two tests that do open it on first use
 * and are skipped when no server is there.
 */
#include "DM.h"
#include "HizmetKayitSonuc.h"
#include "MedulaSecurity.h"
#include "SoapClient.h"
#include "SoapStandIn.h"
#include "SoapValue.h"
#include "SoapXml.h"
#include "TestDatabase.h"
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "hizmetKayitIslemleriWS.h"

#include <QRegularExpression>
#include <QTest>

using namespace hizmetKayitIslemleriWS;

namespace {

// One code serves as the facility in the requests, the client's user name and the security header,
// so changing it also changes the requests the golden files are compared with.
const int kTesisKodu = 11069941;
const QString kPath = QStringLiteral("/medula/hastane/hizmetKayitIslemleriWS");

// Every property of a record assigned from its name, so that the wire shows each one in its
// place: texts their own name (ozelDurum assigned empty), text lists two items, numbers with
// decimals, nested result records. Without numbersToo the numbers are never assigned: they
// go out as 0.
void Doldur(Soap::TRemotable& r, bool numbersToo = true)
{
  // The class description and the record share one index: Prop(i) tells the kind of the value that
  // SoapValue(i) holds. A property added to a record is therefore filled here without a change to
  // this code.
  const Soap::TClassInfo& c = r.SoapClass();
  for (int i = 0; i < c.TotalCount(); ++i) {
    const Soap::TPropInfo& p = c.Prop(i);
    Soap::TSoapValue& v = r.SoapValue(i);
    const QString name = QString::fromLatin1(p.name);
    switch (p.kind) {
    case Soap::TPropKind::Text:
      // marks is a set of bits, so the list case is tested with a mask and not by equality. A list
      // gets two items so that the repetition of its element shows.
      if (p.marks & Soap::pmRepeated)
        v.texts = {QStringLiteral("01"), QStringLiteral("02")};
      else
        v.text = name == QLatin1String("ozelDurum") ? QString() : name;
      // The flag, not the text, says that a property was assigned. It is set for the null text of
      // ozelDurum too, which keeps "assigned empty" apart from "never assigned".
      v.assigned = true;
      break;
    case Soap::TPropKind::Integer:
      if (numbersToo) {
        v.number = 3;
        v.assigned = true;
      }
      break;
    case Soap::TPropKind::Double:
      if (numbersToo) {
        // The fraction makes the decimal sign visible: 1234.5 would read 1234,5 if the number were
        // written in the Turkish locale that hizmetKayitWireForm sets.
        v.real = 1234.5;
        v.assigned = true;
      }
      break;
    case Soap::TPropKind::Record:
      // A nested record that is not a list stays unassigned here; a test that wants one sets it
      // itself, as with setMuayeneBilgisi.
      if (p.marks & Soap::pmRepeated) {
        for (int k = 0; k < 2; ++k) {
          std::unique_ptr<Soap::TRemotable> item(p.recordClass->create());
          // numbersToo is not handed down, so items of a nested list get their numbers even when
          // the outer record has none. The recursion ends at classes without a record list; a
          // class that listed itself would never finish.
          Doldur(*item);
          v.records.push_back(std::move(item));
        }
        v.assigned = true;
      }
      break;
    default:
      break;
    }
  }
}

template <class T>
std::unique_ptr<T> Dolu(bool numbersToo = true)
{
  // The caller owns the record and moves it into the request through an add or set method.
  auto r = std::make_unique<T>();
  Doldur(*r, numbersToo);
  return r;
}

std::unique_ptr<hizmetKayitGirisDVO> Giris()
{
  // The identification that the registration tests start from. The answer tests send it as it is,
  // because there the request's content does not matter.
  auto g = std::make_unique<hizmetKayitGirisDVO>();
  g->setHastaBasvuruNo(QStringLiteral("BSV1"));
  g->setTakipNo(QStringLiteral("TKP1"));
  g->setSaglikTesisKodu(kTesisKodu);
  return g;
}

QByteArray Cevap(const QByteArray& inner)
{
  // inner is pasted in as raw UTF-8 XML without escaping, so callers pass complete elements. The
  // prefix stands on the outer element alone, while the answers of the other operations here have
  // none.
  return "<ns2:hizmetKayitResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><hizmetKayitReturn>" + inner +
         "</hizmetKayitReturn></ns2:hizmetKayitResponse>";
}

// The references the client sent, each element's text.
QStringList Referanslar(const QByteArray& body)
{
  QStringList r;
  // The class [^<]* ends a match at the next tag, so two neighbouring references cannot melt into
  // one. Matches come in document order with duplicates kept, and an empty element yields an empty
  // string.
  static const QRegularExpression re(QStringLiteral("<hizmetSunucuRefNo>([^<]*)</hizmetSunucuRefNo>"));
  for (auto it = re.globalMatch(QString::fromUtf8(body)); it.hasNext();)
    r << it.next().captured(1);
  return r;
}

}  // namespace

// Holds one server and one client for the whole run. The database handle m_dm stays null until
// answerRules or failingRowUpdateLeavesOthers opens it, and is then shared by the data rows that
// follow.
class TestHizmetKayitWS : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn standIn;
  // Bind gives the service this object's address, so it is a member: a local of Bind would be gone
  // while the returned service still uses it.
  Soap::TSoapClient client;

  std::unique_ptr<HizmetKayitIslemleriService> Bind()
  {
    // The service is bound to the local server's URL, whose path is the one the server address of
    // this service ends in, so no call leaves the machine.
    auto svc = GetHizmetKayitIslemleriService(false, standIn.Url(kPath), &client);
    client.UserName = QString::number(kTesisKodu);
    client.Password = QStringLiteral("gizli");
    // This header serves the first call on the service. A test that makes further calls on the
    // same service adds it again before each of them, as utsOperations does.
    AddMedulaSecurityHeader(*svc, kTesisKodu, QStringLiteral("gizli"));
    return svc;
  }

  // Needs at least one request since init cleared the list: last() on an empty list is not
  // allowed. Call it after the operation has returned.
  QByteArray SonIstek() const { return standIn.Requests().last().body; }

  void Kabul()
  {
    // The admission and the ICD code that the service and diagnosis rows refer to. They stay in
    // the tables from one data row to the next, hence "on conflict do nothing".
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF) values (1) on conflict do nothing"));
    Exec(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (1, 'J06.9', 'AKUT ÜSYE') on conflict do nothing"));
  }

  QVariantList Satir(const QString& table, int ref)
  {
    // A table name cannot be a bound parameter, so it goes in as text, while the key is bound.
    // Callers index the result: 0 sequence number, 1 status, 2 message.
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select MEDULA_ISLEM_SIRA, MEDULA_DURUM, MEDULA_MESAJ from %1 where REF = ?").arg(table), {ref});
    // The outcome is not tested: without a row the three values are invalid variants, which read
    // as null, 0 and empty text in the comparisons.
    q.next();
    return {q.value(0), q.value(1), q.value(2)};
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY(standIn.Start()); }

  // Runs before each test and each data row, so SonIstek cannot return a request left from the one
  // before.
  void init() { standIn.ClearRequests(); }

  // The registration with every entry kind: each list's records fully assigned, in wire order.
  void hizmetKayitWireForm()
  {
    standIn.Answer(QStringLiteral("hizmetKayit"), Cevap("<sonucKodu>0000</sonucKodu>"));
    // A workstation in Turkish: the numbers still go with a decimal point.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The default locale belongs to the whole process, so it covers the building of the records as
    // well as the sending, and is put back below before the next test runs.
    auto g = Giris();
    g->setTriajBeyani(QStringLiteral("2"));
    g->addKanBilgileri(Dolu<kanBilgisiDVO>(false));  // its numbers never assigned: 0 on the wire
    g->addAmeliyatveGirisimBilgileri(Dolu<ameliyatveGirisimBilgisiDVO>());
    g->addDigerIslemBilgileri(Dolu<digerIslemBilgisiDVO>());
    g->addDisBilgileri(Dolu<disBilgisiDVO>());
    g->addHastaYatisBilgileri(Dolu<hastaYatisBilgisiDVO>());
    g->addIlacBilgileri(Dolu<ilacBilgisiDVO>());
    g->addKonsultasyonBilgileri(Dolu<konsultasyonBilgisiDVO>());
    g->addMalzemeBilgileri(Dolu<malzemeBilgisiDVO>());
    // The examination is a single record and is set; the other entry kinds are lists and are
    // added.
    g->setMuayeneBilgisi(Dolu<muayeneBilgisiDVO>());
    g->addTahlilBilgileri(Dolu<tahlilBilgisiDVO>());
    g->addTanilar(Dolu<taniBilgisiDVO>());
    g->addTetkikveRadyolojiBilgileri(Dolu<tetkikveRadyolojiBilgisiDVO>());
    g->setKtsHbysKodu(QStringLiteral("HBYS-1"));
    // The answer is thrown away: this test looks at the request alone, which the server has kept.
    Bind()->hizmetKayit(*g);
    QLocale::setDefault(QLocale::c());
    SOAP_GOLDEN(QStringLiteral("hizmetKayit_request.xml"), SonIstek());
  }

  // Only diagnoses: the lists and the examination never assigned stay out.
  void hizmetKayitDiagnosesOnly()
  {
    standIn.Answer(QStringLiteral("hizmetKayit"), Cevap("<sonucKodu>0000</sonucKodu>"));
    auto g = Giris();
    auto t = std::make_unique<taniBilgisiDVO>();
    // RefNo makes the letter and the key padded to ten digits, here T0000000007.
    t->setHizmetSunucuRefNo(HizmetKayitSonuc::RefNo(QLatin1Char('T'), 7));
    t->setBirincilTani(QStringLiteral("E"));
    t->setTaniKodu(QStringLiteral("J06.9"));
    t->setTaniTipi(QStringLiteral("1"));
    // Set to an empty text and not skipped, so the golden file fixes how ozelDurum goes out in
    // that state.
    t->setOzelDurum(QString());
    g->addTanilar(std::move(t));
    Bind()->hizmetKayit(*g);
    SOAP_GOLDEN(QStringLiteral("hizmetKayit_tanilar_request.xml"), SonIstek());
  }

  void hizmetOkuWireForm()
  {
    // An answer with the nesting to be read: hizmetler is one record that holds the tanilar list
    // and the single muayeneBilgisi.
    standIn.Answer(QStringLiteral("hizmetOku"), "<hizmetOkuResponse><hizmetOkuReturn><sonucKodu>0000</sonucKodu>"
                                                "<hizmetler><takipNo>TKP1</takipNo><tanilar><taniKodu>J06.9</taniKodu>"
                                                "</tanilar><muayeneBilgisi><sutKodu>520030</sutKodu></muayeneBilgisi>"
                                                "</hizmetler></hizmetOkuReturn></hizmetOkuResponse>");
    hizmetOkuGirisDVO g;
    g.setSaglikTesisKodu(kTesisKodu);
    g.setTakipNo(QStringLiteral("TKP1"));
    g.setKtsHbysKodu(QStringLiteral("HBYS-1"));
    // The service from Bind is gone at the end of this statement; the answer belongs to c and is
    // read afterwards.
    const auto c = Bind()->hizmetOku(g);
    SOAP_GOLDEN(QStringLiteral("hizmetOku_request.xml"), SonIstek());
    // Checked first because the lines below go through this pointer, which would be null had the
    // element not been read.
    QVERIFY(c->hizmetler());
    QCOMPARE(c->hizmetler()->takipNo(), QStringLiteral("TKP1"));
    QCOMPARE(c->hizmetler()->tanilarCount(), 1);
    QCOMPARE(c->hizmetler()->tanilar(0)->taniKodu(), QStringLiteral("J06.9"));
    QCOMPARE(c->hizmetler()->muayeneBilgisi()->sutKodu(), QStringLiteral("520030"));
  }

  void hizmetIptalWireForm_data()
  {
    QTest::addColumn<QStringList>("siraNolari");
    QTest::addColumn<QString>("golden");
    // The first value is the list to cancel, the second the golden file. A plain literal goes into
    // the table as a QString, which suits this column.
    QTest::newRow("one number") << QStringList{QStringLiteral("12345")} << "hizmetIptal_bir_request.xml";
    QTest::newRow("none") << QStringList{} << "hizmetIptal_bos_request.xml";
  }

  void hizmetIptalWireForm()
  {
    QFETCH(QStringList, siraNolari);
    QFETCH(QString, golden);
    standIn.Answer(QStringLiteral("hizmetIptal"),
                   "<hizmetIptalResponse><hizmetIptalReturn><sonucKodu>0000</sonucKodu><sonucMesaji>Tamam</sonucMesaji>"
                   "</hizmetIptalReturn></hizmetIptalResponse>");
    hizmetIptalGirisDVO g;
    // With no numbers the setter is not called at all, so the "none" row covers a list never
    // assigned and not an assigned empty one.
    if (!siraNolari.isEmpty())
      g.setIslemSiraNumaralari(siraNolari);
    g.setSaglikTesisKodu(kTesisKodu);
    g.setTakipNo(QStringLiteral("TKP1"));
    g.setKtsHbysKodu(QStringLiteral("HBYS-1"));
    const auto c = Bind()->hizmetIptal(g);
    SOAP_GOLDEN(golden, SonIstek());
    QCOMPARE(c->sonucMesaji(), QStringLiteral("Tamam"));
  }

  // The material-use operations are declared only: their empty requests and answers.
  void utsOperations()
  {
    // Each operation gets its answer by the pattern name, nameResponse, nameReturn, so the client
    // finds the element that belongs to the operation called.
    for (const char* op : {"utsKullanimKesinlestirme", "utsKullanimKesinlestirmeIptal", "utsKullanimKesinlestirmeSorgu"})
      standIn.Answer(QString::fromLatin1(op), "<" + QByteArray(op) + "Response><" + QByteArray(op) + "Return><x>1</x></" +
                                                  QByteArray(op) + "Return></" + QByteArray(op) + "Response>");
    auto svc = Bind();
    svc->utsKullanimKesinlestirme(utsKesinlestirmeKayitGirisDVO());
    SOAP_GOLDEN(QStringLiteral("utsKullanimKesinlestirme_request.xml"), SonIstek());
    // The three calls share one service, and the header is added anew before the second and the
    // third; Bind gave it to the first.
    AddMedulaSecurityHeader(*svc, kTesisKodu, QStringLiteral("gizli"));
    svc->utsKullanimKesinlestirmeIptal(utsKesinlestirmeIptalGirisDVO());
    SOAP_GOLDEN(QStringLiteral("utsKullanimKesinlestirmeIptal_request.xml"), SonIstek());
    AddMedulaSecurityHeader(*svc, kTesisKodu, QStringLiteral("gizli"));
    svc->utsKullanimKesinlestirmeSorgu(utsKesinlestirmeSorguGirisDVO());
    SOAP_GOLDEN(QStringLiteral("utsKullanimKesinlestirmeSorgu_request.xml"), SonIstek());
  }

  // The stand-in computes its answer from what the client sent: every entry comes back
  // registered with a number of its own; the earlier registration of a refusal reads back.
  void answerFromRequest()
  {
    // The function runs once the request has arrived, so the answer can repeat the references that
    // were really sent, in their order.
    standIn.AnswerWith(QStringLiteral("hizmetKayit"), [](const TSoapStandIn::TRequest& r) {
      QByteArray inner = "<sonucKodu>0000</sonucKodu><sonucMesaji>Kayıt başarılı</sonucMesaji>";
      // Numbers the entries from 1 in the order sent: T0000000012 gets 1 and T0000000013 gets 2,
      // which the checks below rely on.
      int n = 0;
      for (const QString& ref : Referanslar(r.body))
        inner += "<islemBilgileri><hizmetSunucuRefNo>" + ref.toUtf8() + "</hizmetSunucuRefNo><islemSiraNo>" +
                 QByteArray::number(++n) + "</islemSiraNo></islemBilgileri>";
      // This refusal is added whatever was sent. Its element oncekiIslemBilgisi is what HataMesaji
      // appends to the message.
      inner += "<hataliKayitlar><hataKodu>1229</hataKodu><hataMesaji>Daha önce</hataMesaji>"
               "<hizmetSunucuRefNo>H0000000009</hizmetSunucuRefNo><oncekiIslemBilgisi><islemAdedi>2</islemAdedi>"
               "<islemTarihi>01.12.2026</islemTarihi><saglikTesisKodu>5</saglikTesisKodu><tesisAdi>X Hastanesi</tesisAdi>"
               "</oncekiIslemBilgisi></hataliKayitlar>";
      return Cevap(inner);
    });
    auto g = Giris();
    for (int ref : {12, 13}) {
      auto t = std::make_unique<taniBilgisiDVO>();
      t->setHizmetSunucuRefNo(HizmetKayitSonuc::RefNo(QLatin1Char('T'), ref));
      g->addTanilar(std::move(t));
    }
    const auto c = Bind()->hizmetKayit(*g);
    QCOMPARE(c->islemBilgileriCount(), 2);
    QCOMPARE(c->islemBilgileri(1)->hizmetSunucuRefNo(), QStringLiteral("T0000000013"));
    QCOMPARE(c->islemBilgileri(1)->islemSiraNo(), QStringLiteral("2"));
    QCOMPARE(c->hataliKayitlarCount(), 1);
    const hataliIslemBilgisiDVO* h = c->hataliKayitlar(0);
    QVERIFY(h->oncekiIslemBilgisi());
    QCOMPARE(h->oncekiIslemBilgisi()->islemAdedi(), 2);
    // The text is the message, then "Önceki İşlem:", the date, a slash and the facility name. The
    // count 2 and the facility code 5 do not appear in it.
    QCOMPARE(HizmetKayitSonuc::HataMesaji(*h), QStringLiteral("Daha önce Önceki İşlem: 01.12.2026/X Hastanesi"));
  }

  void references_data()
  {
    QTest::addColumn<QString>("refNo");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("tani");
    QTest::addColumn<int>("ref");
    QTest::newRow("service") << "H0000001234" << true << false << 1234;
    // The letter T marks a diagnosis; the padding zeros drop out, so T0000000007 gives key 7.
    QTest::newRow("diagnosis") << "T0000000007" << true << true << 7;
    QTest::newRow("other letter is a service line") << "X12" << true << false << 12;
    // In rows that expect a refusal the last two values only fill their columns: references does
    // not compare them.
    QTest::newRow("letter alone") << "H" << false << false << 0;
    QTest::newRow("no number") << "Habc" << false << false << 0;
    QTest::newRow("empty") << "" << false << false << 0;
    // No letter first: the digits name no row, whichever the first one is.
    QTest::newRow("digits alone") << "0000005010" << false << false << 0;
    // If the first character were dropped without a look, 10000005010 would leave 0000005010 and
    // hit row 5010. The sign and the blank below would do the same.
    QTest::newRow("digits alone, 1 first") << "10000005010" << false << false << 0;
    QTest::newRow("a sign first") << "-0000005010" << false << false << 0;
    QTest::newRow("a blank first") << " 0000005010" << false << false << 0;
    // These are the Arabic-Indic digits one and two. QChar::isDigit accepts them, so the rule has
    // to ask for 0 to 9.
    QTest::newRow("other digits") << QString("H\u0661\u0662") << false << false << 0;
    // QString::toInt reads "+12" as 12, so a conversion that succeeds is not proof enough that the
    // rest is digits.
    QTest::newRow("a sign inside") << "H+12" << false << false << 0;
  }

  void references()
  {
    QFETCH(QString, refNo);
    QFETCH(bool, ok);
    QFETCH(bool, tani);
    QFETCH(int, ref);
    bool t = false;
    int r = 0;
    // RefCoz hands back the kind and the key through t and r. They count as results only when it
    // returns true.
    QCOMPARE(HizmetKayitSonuc::RefCoz(refNo, t, r), ok);
    if (ok) {
      QCOMPARE(t, tani);
      QCOMPARE(r, ref);
    }
    // The opposite direction of the first data row: 1234 is padded with six zeros to ten digits.
    QCOMPARE(HizmetKayitSonuc::RefNo(QLatin1Char('H'), 1234), QStringLiteral("H0000001234"));
  }

  // The answer rules, one table: what one answer entry leaves on its row.
  void answerRules_data()
  {
    QTest::addColumn<QByteArray>("entry");  // inside hizmetKayitReturn
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("ref");
    QTest::addColumn<QVariant>("siraNo");
    QTest::addColumn<int>("durum");
    QTest::addColumn<QVariant>("mesaj");
    // The rows start with this text in both columns and with status 1, so finding it again proves
    // that the entry did not touch the row.
    const QVariant eski(QStringLiteral("ESKI"));
    // A variant without a value: the sequence number must be null in the database, not merely
    // blank.
    const QVariant bos;
    auto hatali = [](const char* kod, const QByteArray& mesaj, const char* ref) {
      return "<hataliKayitlar><hataKodu>" + QByteArray(kod) + "</hataKodu><hataMesaji>" + mesaj +
             "</hataMesaji><hizmetSunucuRefNo>" + QByteArray(ref) + "</hizmetSunucuRefNo></hataliKayitlar>";
    };
    const QByteArray uzun(250, 'x');
    // A 1229 counts as registered: status 5 with the usual message. The earlier number is the one
    // between "önce" and "numaralı", here 12345; the next two rows show that without these words
    // in this order the status is the same but no number is stored.
    QTest::newRow("1229 with the earlier number")
        << hatali("1229", "Bu işlem daha önce 12345 numaralı işlem ile kaydedilmiş", "H0000000001") << "TBL_ALINAN_HIZMET" << 1
        << QVariant(QStringLiteral("12345")) << 5 << QVariant(QStringLiteral("Gönderilmiş"));
    QTest::newRow("1229, words missing")
        << hatali("1229", "Bu işlem daha 12345 kaydedilmiş", "H0000000001") << "TBL_ALINAN_HIZMET" << 1 << QVariant(QString()) << 5
        << QVariant(QStringLiteral("Gönderilmiş"));
    QTest::newRow("1229, words reversed")
        << hatali("1229", "numaralı 12345 önce kayıt", "H0000000001") << "TBL_ALINAN_HIZMET" << 1 << QVariant(QString()) << 5
        << QVariant(QStringLiteral("Gönderilmiş"));
    QTest::newRow("a code that is no number refuses")
        << hatali("ABC", "Kural dışı", "H0000000001") << "TBL_ALINAN_HIZMET" << 1 << bos << 3 << QVariant(QStringLiteral("Kural dışı"));
    // Of the 250 characters sent the first 200 are kept, and the row is still marked refused.
    QTest::newRow("a long message is cut to 200")
        << hatali("1001", uzun, "H0000000001") << "TBL_ALINAN_HIZMET" << 1 << bos << 3 << QVariant(QString(200, QLatin1Char('x')));
    // For a diagnosis the number in the message, 5, is not stored, and the message is left blank;
    // only the status tells that it is registered.
    QTest::newRow("diagnosis 1229")
        << hatali("1229", "daha önce 5 numaralı kayıt", "T0000000001") << "TBL_TANILAR" << 1 << bos << 5 << QVariant(QString());
    QTest::newRow("diagnosis refused")
        << hatali("0301", "Tanı hatalı", "T0000000001") << "TBL_TANILAR" << 1 << bos << 3 << QVariant(QStringLiteral("Tanı hatalı"));
    // In this row and the next two the entry names no row to update. It is still counted and
    // logged as a refusal, as answerRules checks.
    QTest::newRow("letter alone: no change")
        << hatali("0301", "Hata", "H") << "TBL_ALINAN_HIZMET" << 1 << eski << 1 << eski;
    QTest::newRow("no number: no change")
        << hatali("0301", "Hata", "Habc") << "TBL_ALINAN_HIZMET" << 1 << eski << 1 << eski;
    QTest::newRow("a key that names no row: no change")
        << hatali("0301", "Hata", "H0000000099") << "TBL_ALINAN_HIZMET" << 1 << eski << 1 << eski;
    // The key need not be padded: X12 means row 12, which is why answerRules inserts a second row
    // with that key.
    QTest::newRow("another letter updates the service line")
        << QByteArray("<islemBilgileri><hizmetSunucuRefNo>X12</hizmetSunucuRefNo><islemSiraNo>777</islemSiraNo></islemBilgileri>")
        << "TBL_ALINAN_HIZMET" << 12 << QVariant(QStringLiteral("777")) << 5 << QVariant(QStringLiteral("Gönderilmiş"));
    // Twenty digits fill the column exactly. This number is beyond a signed 64-bit integer, so it
    // has to travel as text.
    QTest::newRow("a refused answer still marks its registered entries")
        << QByteArray("<islemBilgileri><hizmetSunucuRefNo>H0000000001</hizmetSunucuRefNo>"
                      "<islemSiraNo>12345678901234567890</islemSiraNo></islemBilgileri>"
                      "<sonucKodu>9999</sonucKodu>")
        << "TBL_ALINAN_HIZMET" << 1 << QVariant(QStringLiteral("12345678901234567890")) << 5 << QVariant(QStringLiteral("Gönderilmiş"));
    // One digit more than the row above. The whole update is left out, so status and message keep
    // their old values as well, and the error is reported.
    QTest::newRow("a sequence number longer than its column: no change")
        << QByteArray("<islemBilgileri><hizmetSunucuRefNo>H0000000001</hizmetSunucuRefNo>"
                      "<islemSiraNo>123456789012345678901</islemSiraNo></islemBilgileri>")
        << "TBL_ALINAN_HIZMET" << 1 << eski << 1 << eski;
  }

  void answerRules()
  {
    QFETCH(QByteArray, entry);
    QFETCH(QString, table);
    QFETCH(int, ref);
    QFETCH(QVariant, siraNo);
    QFETCH(int, durum);
    QFETCH(QVariant, mesaj);
    if (!m_dm) {
      if (!TTestDatabase::Available())
        QSKIP("no test database server");
      m_dm = ListTestDM(QStringLiteral("test_hizmetkayitws"));
    }
    Kabul();
    // The tables keep what the previous data row left, so both are emptied and filled to the same
    // starting state before each answer.
    Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET"));
    Exec(QStringLiteral("delete from TBL_TANILAR"));
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM, MEDULA_ISLEM_SIRA, MEDULA_MESAJ) values "
                        "(1, 1, 1, 'ESKI', 'ESKI'), (12, 1, 1, 'ESKI', 'ESKI')"));
    Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, MEDULA_DURUM, MEDULA_ISLEM_SIRA, MEDULA_MESAJ) values "
                        "(1, 1, 1, 1, 'ESKI', 'ESKI')"));
    standIn.Answer(QStringLiteral("hizmetKayit"), Cevap(entry));
    const auto c = Bind()->hizmetKayit(*Giris());
    QStringList reddedilen;
    HizmetKayitSonuc::TGunlukler g;
    // The handlers write into local lists by reference, which holds because Isle is done with them
    // before this function returns.
    g.Reddedilen = [&](const QString& kod, const QString& m) { reddedilen << kod + QLatin1Char(' ') + m; };
    QStringList hatalar;
    g.Hata = [&](const QString& refNo, const QString& h) { hatalar << refNo + QLatin1Char(' ') + h; };
    const bool hata = HizmetKayitSonuc::Isle(*m_dm, *c, g);
    // This branch hangs on the wording of the data row's name; renaming that row means changing
    // the text here too.
    if (QByteArray(QTest::currentDataTag()).contains("longer than its column"))
      QCOMPARE(hatalar, QStringList{QStringLiteral("H0000000001 MEDULA'nın verdiği işlem sıra numarası 20 karakterden uzun, "
                                                   "kayda yazılamadı: 123456789012345678901")});
    else
      QCOMPARE(hatalar, QStringList{});
    // Isle returns true when the answer holds a refused entry, even a 1229 that ends as
    // registered. Each of these is logged once through Reddedilen.
    QCOMPARE(hata, c->hataliKayitlarCount() > 0);
    QCOMPARE(reddedilen.size(), c->hataliKayitlarCount());
    const QVariantList row = Satir(table, ref);
    // Null is compared on its own, because toString gives the same empty text for null and for an
    // empty string.
    QCOMPARE(row[0].isNull(), siraNo.isNull());
    if (!siraNo.isNull())
      QCOMPARE(row[0].toString(), siraNo.toString());
    QCOMPARE(row[1].toInt(), durum);
    QCOMPARE(row[2].toString(), mesaj.toString());
    // A count of zero shows that Isle closed each transaction it opened.
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }

  // One row update that fails is reported; the other rows are still stored.
  void failingRowUpdateLeavesOthers()
  {
    if (!m_dm) {
      if (!TTestDatabase::Available())
        QSKIP("no test database server");
      m_dm = ListTestDM(QStringLiteral("test_hizmetkayitws"));
    }
    Kabul();
    Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET"));
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MEDULA_DURUM) values (1, 1, 1), (2, 1, 1), (3, 1, 1)"));
    standIn.Answer(QStringLiteral("hizmetKayit"),
                   Cevap("<islemBilgileri><hizmetSunucuRefNo>H0000000001</hizmetSunucuRefNo><islemSiraNo>1</islemSiraNo></islemBilgileri>"
                         "<islemBilgileri><hizmetSunucuRefNo>H0000000002</hizmetSunucuRefNo><islemSiraNo>2</islemSiraNo></islemBilgileri>"
                         "<islemBilgileri><hizmetSunucuRefNo>H0000000003</hizmetSunucuRefNo><islemSiraNo>3</islemSiraNo></islemBilgileri>"));
    // The answer is fetched before the trigger exists, so the failure falls into Isle and not into
    // the call.
    const auto c = Bind()->hizmetKayit(*Giris());
    // PostgreSQL gives up a whole transaction when a statement in it fails. Rows 1 and 2 can thus
    // only survive if the failing update of row 3 is kept apart from theirs.
    Exec(QStringLiteral("create or replace function tibrova_test_fail() returns trigger as $$ begin "
                        "if new.MEDULA_ISLEM_SIRA = '3' then raise exception 'satır kilitli'; end if; return new; end $$ language plpgsql"));
    Exec(QStringLiteral("create trigger tibrova_test_fail before update on TBL_ALINAN_HIZMET for each row execute function tibrova_test_fail()"));
    QStringList hatalar;
    HizmetKayitSonuc::TGunlukler g;
    g.Hata = [&](const QString& refNo, const QString& h) { hatalar << refNo + QLatin1Char(' ') + h; };
    HizmetKayitSonuc::Isle(*m_dm, *c, g);
    // Dropped before the checks: a failed QCOMPARE leaves the function at once, and the trigger
    // would otherwise stay on the table.
    Exec(QStringLiteral("drop trigger tibrova_test_fail on TBL_ALINAN_HIZMET"));
    QCOMPARE(hatalar.size(), 1);
    // The report starts with the entry's reference, so the log tells which row was not written;
    // the text after it is not fixed by this test.
    QVERIFY2(hatalar[0].startsWith(QStringLiteral("H0000000003")), qPrintable(hatalar[0]));
    QCOMPARE(Satir(QStringLiteral("TBL_ALINAN_HIZMET"), 1)[1].toInt(), 5);
    QCOMPARE(Satir(QStringLiteral("TBL_ALINAN_HIZMET"), 2)[1].toInt(), 5);
    // Row 3 keeps its starting status 1, so it still counts as not registered.
    QCOMPARE(Satir(QStringLiteral("TBL_ALINAN_HIZMET"), 3)[1].toInt(), 1);
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }
};

QTEST_MAIN(TestHizmetKayitWS)
#include "test_hizmetkayitws.moc"
