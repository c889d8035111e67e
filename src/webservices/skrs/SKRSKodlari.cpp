/*
 * Fetches code lists from a SOAP service and turns each answer into column names and rows of text.
 * A call stores the list code and start date in members and then goes through the proxy, whose
 * generated request the before-execute hook swaps for an envelope written as text from those
 * members and the connection parameters. The answer comes back parsed through the same proxy, is
 * checked for an error record and is then flattened into the result. The members must therefore be
 * set before the proxy is called.
 */
#include "SKRSKodlari.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "SoapNs.h"
#include "WSSKRSSistemler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdlib>

using namespace WSSKRSSistemler;

namespace {

const QString kLogKind = QStringLiteral("SKRS_LOG");
const QString kServicePath = QStringLiteral("/ESaglikYardimciServislerApp-WSHariciWebServisleri/WSSKRSSistemlerPort");

// Fixed values of the envelope: the service accepts the same identifiers on every request.
const char kMessageId[] = "ypu:kjgq:1o6qpg58-5tl0-221p-663m-16g7o0961610";
const char kTokenId[] = "mknv-3q89v735-l8q5-74v4-4865-7s07043f71p0-4";
const char kCausality[] =
    "aWNWm+2QT08s+IRGyxAMw0VV/MyRFHWHiso+xNRBF4cWJkid3lUiUtCFdtdBaBfBtlaLVrzyC1GIZSXS";

const char* const kEnvelopeNs = Soap::kSoap11EnvNs;
const char* const kAddressingNs = Soap::kWsa2005Ns;
const char* const kAnonymous = Soap::kWsa2005Anonymous;
const char* const kUtilityNs = Soap::kWsuNs;
const char* const kSecExtNs = Soap::kWsseNs;
const char* const kPasswordText = Soap::kPasswordTextType;
const char kDiagnosticsNs[] = "http://schemas.microsoft.com/vstudio/diagnostics/servicemodelsink";
const char* const kXsiNs = Soap::kXsiNs;
const char* const kXsdNs = Soap::kXsdNs;

// The apostrophe is replaced last, so the ampersand of its entity is not escaped again: A&'B
// becomes A&amp;&apos;B.
QString Esc(const QString& s) { return s.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&apos;")); }

// 1 January 2012, 00:00 on the local clock: every request asks for the changes since then.
QDateTime SKRSBaslangic() { return QDateTime(QDate(2012, 1, 1), QTime(0, 0)); }

// xsd:dateTime on the local clock with the local offset: "2012-01-01T00:00:00+02:00".
QString TarihMetni(const QDateTime& t)
{
  // The offset is the one in force at t itself, not today's. Its sign is written apart from the
  // digits because division drops it below one hour: -1800 seconds gives -30 minutes and "-00:30",
  // while 7200 seconds gives "+02:00".
  const int dakika = t.offsetFromUtc() / 60;
  return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (dakika < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
         QStringLiteral("%1:%2").arg(std::abs(dakika) / 60, 2, 10, QLatin1Char('0')).arg(std::abs(dakika) % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString SKRSKodSutunu(const QString& SistemKodu)
{
  return SistemKodu == QLatin1String(kSKRSTumorYeriSistemKodu) ? QStringLiteral("KARSILIKKODU")
                                                               : QStringLiteral("KODU");
}

QString SKRSHataMetni(const hata& Hata)
{
  return QStringLiteral("SKRS HATASI: \nHata Kodu: ") + Hata.yerelHataKodu() + QStringLiteral("\nHata Açıklaması: ") +
         Hata.yerelHataAciklamasi();
}

// Column names are taken from the first row only, and values are stored by position, so a later
// row is not realigned by its own names. SatirBasi, when set, runs once before each row, null rows
// included.
TSKRSSonucList SKRSSonucCevir(const kodDegerleriResponse& Cevap, const std::function<void()>& SatirBasi)
{
  TSKRSSonucList sonuc;
  for (int i = 0; i < Cevap.kodDegerleriCount(); ++i) {
    if (SatirBasi)
      SatirBasi();
    const kodDegeriSatiri* satir = Cevap.kodDegerleri(i);
    TDegerList degerler;
    // A null row counts as zero columns and still adds an empty entry, which keeps result indexes
    // equal to answer indexes. If it is the first row, SutunAdlari stays empty.
    const int kolonlar = satir ? satir->kodDegeriKolonuCount() : 0;
    for (int j = 0; j < kolonlar; ++j) {
      const kodDegeriKolonu* kolon = satir->kodDegeriKolonu(j);
      if (i == 0)
        sonuc.SutunAdlari << kolon->kolonAdi();
      // A column without content still takes its place in the row.
      degerler.Deger << (kolon->kolonIcerigi() ? kolon->kolonIcerigi()->Text() : QString());
    }
    sonuc.Degerler << degerler;
  }
  return sonuc;
}

TSKRSIstemci::TSKRSIstemci(const TCurrentParam* Param)
    : m_param(Param ? *Param : CurrentParam), m_client(std::make_unique<Soap::TSoapClient>())
{
  // Has to come before the two hook assignments below, which build on or replace what is attached
  // here. Memo is looked up when a text arrives, so it may be set after construction.
  Soap::AttachSoapLog(*m_client, kLogKind, Soap::TSoapLogStyle::Standard(),
                      [this](const QString& text) {
                        if (Memo)
                          Memo(text);
                      });
  // The answer goes to the log only; the memo shows the requests.
  m_client->OnAfterExecute = [](const QString&, QByteArray& answer) {
    Soap::WriteLog(kLogKind, Soap::FormatAnswerLog(answer, Soap::TSoapLogStyle::Standard()));
  };
  // The earlier hook is captured before being overwritten, then called last, so the log gets the
  // envelope that replaced the generated request.
  m_client->OnBeforeExecute = [this, log = m_client->OnBeforeExecute](const QString& method, QByteArray& request) {
    HTTPRIO_SKRSBeforeExecute(method, request);
    log(method, request);
  };
}

TSKRSIstemci::~TSKRSIstemci() = default;

// Requests of other methods keep the text the proxy generated.
void TSKRSIstemci::HTTPRIO_SKRSBeforeExecute(const QString& Method, QByteArray& Request)
{
  if (Method == QLatin1String("SistemKodlari") || Method == QLatin1String("Sistemler"))
    Request = Zarf(Method);
}

// Each line is indented two spaces per depth and joined with CRLF. Any method but SistemKodlari
// gets the Sistemler body.
QByteArray TSKRSIstemci::Zarf(const QString& Method) const
{
  QStringList l;
  auto line = [&l](int depth, const QString& text) { l << QString(depth * 2, QLatin1Char(' ')) + text; };
  auto ns = [](const char* s) { return QString::fromLatin1(s); };
  line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  line(0, QStringLiteral("<s:Envelope xmlns:s=\"%1\" xmlns:a=\"%2\" xmlns:u=\"%3\">")
              .arg(ns(kEnvelopeNs), ns(kAddressingNs), ns(kUtilityNs)));
  line(1, QStringLiteral("<s:Header>"));
  line(2, QStringLiteral("<a:Action s:mustUnderstand=\"1\"/>"));
  line(2, QStringLiteral("<a:MessageID>%1</a:MessageID>").arg(ns(kMessageId)));
  line(2, QStringLiteral("<a:ReplyTo>"));
  line(3, QStringLiteral("<a:Address>%1</a:Address>").arg(ns(kAnonymous)));
  line(2, QStringLiteral("</a:ReplyTo>"));
  line(2, QStringLiteral("<VsDebuggerCausalityData xmlns=\"%1\">%2</VsDebuggerCausalityData>")
              .arg(ns(kDiagnosticsNs), ns(kCausality)));
  // The host here is a constant, so changing the service URL in the parameters leaves this header
  // as it is.
  line(2, QStringLiteral("<a:To s:mustUnderstand=\"1\">https://%1%2</a:To>").arg(ns(SKRS_TO_HOST), kServicePath));
  line(2, QStringLiteral("<o:Security xmlns:o=\"%1\" s:mustUnderstand=\"1\">").arg(ns(kSecExtNs)));
  line(3, QStringLiteral("<o:UsernameToken u:Id=\"%1\">").arg(ns(kTokenId)));
  line(4, QStringLiteral("<o:Username>%1</o:Username>").arg(Esc(m_param.SNet_Kurum_Kodu)));
  // Both values go into one arg call, which substitutes in a single pass: a password containing
  // "%1" is left intact, whereas chained calls would replace it.
  line(4, QStringLiteral("<o:Password Type=\"%1\">%2</o:Password>").arg(ns(kPasswordText), Esc(m_param.SNet_Sifre)));
  line(3, QStringLiteral("</o:UsernameToken>"));
  line(2, QStringLiteral("</o:Security>"));
  line(1, QStringLiteral("</s:Header>"));
  line(1, QStringLiteral("<s:Body xmlns:xsi=\"%1\" xmlns:xsd=\"%2\">").arg(ns(kXsiNs), ns(kXsdNs)));
  if (Method == QLatin1String("SistemKodlari")) {
    line(2, QStringLiteral("<SistemKodlari xmlns=\"%1\">").arg(ns(SKRS_NS)));
    // The empty xmlns takes the parameter element out of the default namespace set by its parent.
    line(3, QStringLiteral("<sistemKoduInput xmlns=\"\">%1</sistemKoduInput>").arg(Esc(SKRSSistemKod)));
    line(3, QStringLiteral("<tarihInput xmlns=\"\">%1</tarihInput>").arg(Esc(SKRSTarih)));
    line(2, QStringLiteral("</SistemKodlari>"));
  } else {
    line(2, QStringLiteral("<Sistemler xmlns=\"%1\"/>").arg(ns(SKRS_NS)));
  }
  line(1, QStringLiteral("</s:Body>"));
  line(0, QStringLiteral("</s:Envelope>"));
  return l.join(QStringLiteral("\r\n")).toUtf8();
}

TSKRSSonucList TSKRSIstemci::SKRSKodGetir(const QString& SistemKodu)
{
  auto servis = GetWSSKRSSistemler(false, m_param.SNet_Skrs3_Service_Url, m_client.get());
  const QDateTime tarih = SKRSBaslangic();
  // Zarf reads these two members during the call below, and what it writes replaces the request
  // built from the arguments.
  SKRSSistemKod = SistemKodu;
  SKRSTarih = TarihMetni(tarih);
  const std::unique_ptr<kodDegerleriResponse> cevap = servis->SistemKodlari(SistemKodu, tarih);
  // No answer object gives an empty list, while an error record inside an answer raises EKorError
  // with its code and description.
  if (!cevap)
    return {};
  if (cevap->hata())
    throw EKorError(SKRSHataMetni(*cevap->hata()));
  return SKRSSonucCevir(*cevap, SatirBasi);
}

// Hands the parsed answer to the caller as it came, null included, without conversion or an error
// check.
std::unique_ptr<wsskrsSistemlerResponse> TSKRSIstemci::Sistemler()
{
  auto servis = GetWSSKRSSistemler(false, m_param.SNet_Skrs3_Service_Url, m_client.get());
  return servis->Sistemler();
}

TSKRSSonucList SKRSKodlariGetir(const QString& SistemKodu, const std::function<void(const QString& text)>& Memo,
                                const std::function<void()>& SatirBasi)
{
  // Refreshes the global CurrentParam, which other users of it see too; without DM the values
  // already there are used. This must precede the client below, whose constructor falls back to
  // CurrentParam.
  if (DM)
    ParametreYukle(DM->AppConnection, CurrentParam);
  TSKRSIstemci istemci;
  istemci.Memo = Memo;
  istemci.SatirBasi = SatirBasi;
  return istemci.SKRSKodGetir(SistemKodu);
}
