// The follow-up form client: a request whose optional members were never assigned leaves
// them out, and the answers are read as the service gives them (several forms in order, no
// result code, no form).
#include "KorError.h"
#include "SoapClient.h"
#include "SoapStandIn.h"
#include "takipFormuIslemleriWS.h"

#include <QTest>

using namespace takipFormuIslemleriWS;

namespace {
// Builds the response element of one operation around the given content. The operation's name
// forms both element names, and only the outer one carries the namespace prefix.
QByteArray Cevap(const char* op, const QByteArray& icerik)
{
  return QByteArray("<ns:") + op + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op + "Return>" + icerik +
         "</" + op + "Return></ns:" + op + "Response>";
}
}  // namespace

class TestTakipFormuWS : public QObject {
  Q_OBJECT
  TSoapStandIn m_medula;
  // Declared before m_svc, which is given a pointer to it: members are destroyed in reverse order,
  // so the client outlives the service.
  Soap::TSoapClient m_istemci;
  std::unique_ptr<TakipFormuIslemleri> m_svc;

private slots:
  void initTestCase()
  {
    QVERIFY(m_medula.Start());
    m_svc = GetTakipFormuIslemleri(false, m_medula.Url(QStringLiteral("/medula/hastane/takipFormuIslemleriWS")), &m_istemci);
  }
  // Runs before each test, so the first recorded request is one the current test sent.
  void init() { m_medula.ClearRequests(); }

  // Only the members marked optional stay out; every other one is written, empty or 0.
  void unassignedOptionalsOmitted()
  {
    m_medula.Answer(QStringLiteral("takipFormuKaydet"), Cevap("takipFormuKaydet", "<sonucKodu>0</sonucKodu>"));
    takipFormuKaydetGirisDVO giris;
    // The form is set but left empty. Without it the request would hold no form members to look
    // at.
    giris.setDiabetTakipFormu(std::make_unique<diabetTakipFormuKayitDVO>());
    m_svc->takipFormuKaydet(giris);
    const QByteArray body = m_medula.Requests().first().body;
    // Only the start of the tag is searched, which also catches a tag with attributes. A name here
    // must not begin the name of another element that is written.
    for (const char* yok : {"protokolNo", "diabetEgitimi", "insulinPompasiVerTarihi", "doktorBilgileri", "hastaliklar",
                            "aliskanliklar", "kullanilanIlaclar"})
      QVERIFY2(!body.contains(QByteArray("<") + yok), yok);
    // insulinPompasiDegTarihi is written empty, while the similar insulinPompasiVerTarihi above is
    // left out.
    for (const char* var : {"<tcKimlikNo/>", "<insulinPompasiDegTarihi/>", "<ikametTuru>0</ikametTuru>", "<hbA1c>0</hbA1c>",
                            "<yatisGun>0</yatisGun>"})
      QVERIFY2(body.contains(var), var);
  }

  void readsAnswers()
  {
    m_medula.Answer(QStringLiteral("takipFormuOku"),
                    Cevap("takipFormuOku", "<diabetTakipFormlari><takipFormuNo>A</takipFormuNo><hbA1c>6.5</hbA1c>"
                                           "<doktorBilgileri><drTescilNo>1</drTescilNo></doktorBilgileri>"
                                           "<doktorBilgileri><drTescilNo>2</drTescilNo></doktorBilgileri></diabetTakipFormlari>"
                                           "<diabetTakipFormlari><takipFormuNo>B</takipFormuNo></diabetTakipFormlari>"
                                           "<diabetTakipFormlari><takipFormuNo>C</takipFormuNo></diabetTakipFormlari>"));
    takipFormuOkuGirisDVO oku;
    auto c = m_svc->takipFormuOku(oku);
    QCOMPARE(c->diabetTakipFormlariCount(), 3);
    QStringList no;
    // A failed count comparison has already left the function, so the three indexes exist.
    for (int i = 0; i < 3; ++i)
      no << c->diabetTakipFormlari(i)->takipFormuNo();
    // The extra parentheses keep the commas in the braces from being read as further macro
    // arguments.
    QCOMPARE(no, (QStringList{"A", "B", "C"}));
    QCOMPARE(c->diabetTakipFormlari(0)->hbA1c(), 6.5);
    QCOMPARE(c->diabetTakipFormlari(0)->doktorBilgileriCount(), 2);
    // A missing element shows in two ways: it is not specified, and its getter gives an empty
    // text.
    QVERIFY(!c->sonucKodu_Specified());
    QVERIFY(c->sonucKodu().isEmpty());

    m_medula.Answer(QStringLiteral("takipFormuKaydet"), Cevap("takipFormuKaydet", "<sonucKodu>0000</sonucKodu>"));
    takipFormuKaydetGirisDVO giris;
    auto k = m_svc->takipFormuKaydet(giris);
    QVERIFY(!k->diabetTakipFormu_Specified());
    // A record missing from the answer is a null pointer, so callers must test it before use.
    QVERIFY(!k->diabetTakipFormu());
    // The code is compared as text, so its leading zeros count.
    QCOMPARE(k->sonucKodu(), QStringLiteral("0000"));
  }

  // A fault reaches the caller as an error with its text.
  void faultRaised()
  {
    m_medula.Fault(QStringLiteral("takipFormuSil"), QStringLiteral("Servis kapalı"));
    takipFormuSilGirisDVO sil;
    QString hata;
    try {
      m_svc->takipFormuSil(sil);
    } catch (const EKorError& e) {
      // If nothing is thrown, hata stays empty and the check below fails.
      hata = e.Message();
    }
    QVERIFY2(hata.contains(QStringLiteral("Servis kapalı")), qPrintable(hata));
  }
};

QTEST_MAIN(TestTakipFormuWS)
#include "test_takipformuws.moc"
