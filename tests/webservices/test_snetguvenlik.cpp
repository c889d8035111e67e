// The SağlıkNet security header on the wire under a fixed clock: its elements, prefixes and
// attributes in order, the ids from the clock, the token's creation time from the timestamp,
// and nothing of what a sender sets beyond the times, the user name and the password.
#include "SnetGuvenlik.h"
#include "SoapGolden.h"
#include "SoapLog.h"
#include "SoapXml.h"
#include "WSSE_SNET.h"

#include <QTest>
#include <QXmlStreamWriter>

namespace {
const QDateTime kSaat(QDate(2026, 12, 15), QTime(14, 30, 5));

QByteArray Yaz(std::unique_ptr<WSSE_SNET::Security> s)
{
  QByteArray out;
  QXmlStreamWriter xml(&out);
  Soap::TSoapWriter w(xml);
  const QString env = QString::fromLatin1(Soap::kSoap11EnvNs);
  w.Declare(env, QStringLiteral("SOAP-ENV"));
  w.StartElement(env, QStringLiteral("Header"));
  SnetGuvenlik::TSecurityYazici(std::move(s)).WriteHeader(w, env);
  w.EndElement();
  return out;
}
}  // namespace

class TestSnetGuvenlik : public QObject {
  Q_OBJECT
private slots:
  void init()
  {
    SnetGuvenlik::SaatAyarla([] { return kSaat; });
  }
  void cleanup() { SnetGuvenlik::SaatAyarla({}); }

  void kimlikSayisi()
  {
    // 15.12.2026 is day 46371 after 30.12.1899; 14:30:05 is 0.604224... of a day.
    QCOMPARE(SnetGuvenlik::KimlikSayisi(kSaat), Q_INT64_C(46371604224));
    QCOMPARE(SnetGuvenlik::ZamanMetni(kSaat), QStringLiteral("2026-12-15T14:30:05Z"));
  }

  void baslik()
  {
    auto s = SnetGuvenlik::YeniBaslik(QStringLiteral("LDAP\\Erecete:12345"), QStringLiteral("gizli&<şifre>"));
    // What a sender may set besides is not written.
    s->UsernameToken()->setNonce(QStringLiteral("NONCE"));
    s->UsernameToken()->setId(QStringLiteral("tok"));
    s->UsernameToken()->setCreated(kSaat.addYears(-1));
    s->UsernameToken()->Password()->setType_(QStringLiteral("digest"));
    s->Timestamp()->setId(QStringLiteral("ts"));
    s->setMustUnderstand(true);
    const QByteArray wire = Yaz(std::move(s));
    SOAP_GOLDEN(QStringLiteral("snet_guvenlik_header.xml"), wire);
    QVERIFY(!wire.contains("Nonce"));
    QCOMPARE(wire.count("<wsu:Created>2026-12-15T14:30:05Z</wsu:Created>"), 2);
    QVERIFY(wire.contains("<wsu:Expires>2026-12-16T14:30:05Z</wsu:Expires>"));
    QVERIFY(wire.contains("wsu:id=\"Timestamp-46371604224\""));
    QVERIFY(wire.contains("wsu:Id=\"UsernameToken-46371604224\""));
    const QString log = Soap::MaskPasswords(QString::fromUtf8(wire));
    QVERIFY(!log.contains(QStringLiteral("gizli")));
    QVERIFY(!log.contains(QStringLiteral("&lt;şifre")));
  }

  // An empty user name or password is an empty element; a header without records still
  // writes every element.
  void bos()
  {
    const QByteArray wire = Yaz(SnetGuvenlik::YeniBaslik({}, {}));
    QVERIFY(wire.contains("<wsse:Username></wsse:Username>") || wire.contains("<wsse:Username/>"));
    QVERIFY(wire.contains("#PasswordText\"></wsse:Password>") || wire.contains("#PasswordText\"/>"));
    const QByteArray bosKayit = Yaz(nullptr);
    QVERIFY(bosKayit.contains("wsse:UsernameToken"));
  }
};

QTEST_GUILESS_MAIN(TestSnetGuvenlik)
#include "test_snetguvenlik.moc"
