/*
 * Makes the security header record and writes it as XML. YeniBaslik fills the record, BaslikEkle
 * wraps it in a TSecurityYazici and hands it to the service, and WriteHeader produces the elements
 * later. The clock is read at both stages, so the ids can be later than the Created time. That
 * clock is one replaceable function shared by the whole process.
 */
#include "SnetGuvenlik.h"
#include "SoapXml.h"
#include "WSSE_SNET.h"

#include <QXmlStreamWriter>
#include <cmath>

namespace SnetGuvenlik {

namespace {
TSaat& Saat()
{
  // Built on first use, so it is ready even for a caller that runs during static initialisation.
  static TSaat saat;
  return saat;
}
}  // namespace

void SaatAyarla(TSaat s)
{
  Saat() = std::move(s);
}

QDateTime Simdi()
{
  // The first pair of parentheses fetches the function, the second calls it. Calling an empty
  // std::function throws, hence the test.
  return Saat() ? Saat()() : QDateTime::currentDateTime();
}

QString ZamanMetni(const QDateTime& Zaman)
{
  // The empty text makes WriteHeader write the element without content.
  if (!Zaman.isValid())
    return {};
  return Zaman.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

// 31 December 1899 at 06:00 local time is day 1 with fraction 0.25, which gives 1250000. One unit
// is 86.4 ms, so two ids taken closer together than that can carry the same number.
qint64 KimlikSayisi(const QDateTime& Zaman)
{
  const QDateTime yerel = Zaman.toLocalTime();
  const qint64 gun = QDate(1899, 12, 30).daysTo(yerel.date());
  const double kesir = double(yerel.time().msecsSinceStartOfDay()) / 86400000.0;
  // Whole days and the fraction apart, so that the product keeps its last digits.
  return gun * 1000000 + qint64(std::floor(kesir * 1000000.0));
}

TSecurityYazici::TSecurityYazici(std::unique_ptr<WSSE_SNET::Security> Security) : m_security(std::move(Security)) {}

// Defined here because the header only forward-declares Security, and unique_ptr needs the
// complete type to delete it.
TSecurityYazici::~TSecurityYazici() = default;

void TSecurityYazici::WriteHeader(Soap::TSoapWriter& w, const QString& envNs) const
{
  const QString wsse = QString::fromLatin1(WSSE_SNET::WSSE_NS);
  const QString wsu = QString::fromLatin1(WSSE_SNET::WSU_NS);
  // A missing record, timestamp or token does not stop the writing: the elements stay in place and
  // their texts are empty.
  const WSSE_SNET::Timestamp* ts = m_security ? m_security->Timestamp() : nullptr;
  const WSSE_SNET::UsernameToken* tok = m_security ? m_security->UsernameToken() : nullptr;
  const QString olusma = ts ? ZamanMetni(ts->Created()) : QString();
  auto metinli = [&](const QString& ns, const QString& ad, const QString& metin) {
    w.StartElement(ns, ad);
    if (!metin.isEmpty())
      w.Characters(metin);
    w.EndElement();
  };

  w.Declare(wsse, QStringLiteral("wsse"));
  w.StartElement(wsse, QStringLiteral("Security"));
  w.Attribute(envNs, QStringLiteral("mustUnderstand"), QStringLiteral("0"));

  w.Declare(wsu, QStringLiteral("wsu"));
  w.StartElement(wsu, QStringLiteral("Timestamp"));
  w.Attribute(wsu, QStringLiteral("id"), QStringLiteral("Timestamp-") + QString::number(KimlikSayisi(Simdi())));
  metinli(wsu, QStringLiteral("Created"), olusma);
  metinli(wsu, QStringLiteral("Expires"), ts ? ZamanMetni(ts->Expires()) : QString());
  w.EndElement();

  // Declared again because the first declaration stood at Timestamp, which is closed by now, while
  // UsernameToken needs the prefix for its Id and Created.
  w.Declare(wsu, QStringLiteral("wsu"));
  w.StartElement(wsse, QStringLiteral("UsernameToken"));
  w.Attribute(wsu, QStringLiteral("Id"), QStringLiteral("UsernameToken-") + QString::number(KimlikSayisi(Simdi())));
  metinli(wsse, QStringLiteral("Username"), tok ? tok->Username() : QString());
  w.StartElement(wsse, QStringLiteral("Password"));
  w.Attribute(QString(), QStringLiteral("Type"), QString::fromLatin1(WSSE_SNET::PASSWORD_TEXT));
  const QString sifre = tok && tok->Password() ? tok->Password()->Text() : QString();
  if (!sifre.isEmpty())
    w.Characters(sifre);
  w.EndElement();
  metinli(wsu, QStringLiteral("Created"), olusma);
  w.EndElement();

  w.EndElement();
}

std::unique_ptr<WSSE_SNET::Security> YeniBaslik(const QString& KullaniciAdi, const QString& Sifre)
{
  // A single reading serves both times, so Expires is exactly one calendar day after Created.
  const QDateTime simdi = Simdi();
  auto ts = std::make_unique<WSSE_SNET::Timestamp>();
  ts->setCreated(simdi);
  ts->setExpires(simdi.addDays(1));
  auto sifre = std::make_unique<WSSE_SNET::Password>();
  sifre->setText(Sifre);
  sifre->setType_(QString::fromLatin1(WSSE_SNET::PASSWORD_TEXT));
  auto tok = std::make_unique<WSSE_SNET::UsernameToken>();
  tok->setUsername(KullaniciAdi);
  tok->setPassword(std::move(sifre));
  auto s = std::make_unique<WSSE_SNET::Security>();
  s->setTimestamp(std::move(ts));
  s->setUsernameToken(std::move(tok));
  // WriteHeader does not consult this value; it writes a fixed "0".
  s->setMustUnderstand(false);
  return s;
}

void BaslikEkle(Soap::ISoapService& Service, std::unique_ptr<WSSE_SNET::Security> Security)
{
  Service.Headers().Send(std::unique_ptr<Soap::ISoapHeaderWriter>(new TSecurityYazici(std::move(Security))));
}

}  // namespace SnetGuvenlik
