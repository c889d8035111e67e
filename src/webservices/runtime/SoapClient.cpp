/*
 * Posts one SOAP envelope over HTTP and hands back the answer text, sorting each failure into an
 * error with a message for the user. Setters store the address, the description location and the
 * service's name; Execute reads them, so an address has to be set before a call. Inside Execute
 * control passes from the address check to the busy flag, the before hook, the POST, the sorting
 * of the result and the after hook. The network manager is made on the first call and kept for
 * later ones.
 */
#include "SoapClient.h"
#include "KorError.h"
#include "KorHttp.h"
#include "SoapXml.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace Soap {

const char* const TSoapClient::DefaultUserAgent = "Tibrova SOAP Client/1.0";

namespace {
// Read when a component is constructed, as the initial value of its TimeoutMs; changing it later
// leaves existing components as they are.
int g_installTimeoutMs = TSoapClient::DefaultTimeoutMs;
}  // namespace

void TSoapClient::SetInstallTimeoutMs(int ms)
{
  // Zero or a negative value falls back to the default, so a missing setting can't produce a call
  // with no waiting time.
  g_installTimeoutMs = ms > 0 ? ms : DefaultTimeoutMs;
}

int TSoapClient::InstallTimeoutMs()
{
  return g_installTimeoutMs;
}

TSoapClient::TSoapClient() = default;
TSoapClient::~TSoapClient() = default;

void TSoapClient::SetURL(const QString& url)
{
  m_url = url;
  // Execute looks at the location just to choose the error text when the address is empty, so
  // clearing it keeps the two settings from contradicting each other.
  m_wsdlLocation.clear();
}

void TSoapClient::SetWSDLLocation(const QString& location, const QString& service, const QString& port)
{
  m_wsdlLocation = location;
  m_wsdlService = service;
  m_wsdlPort = port;
}

void TSoapClient::SetService(const QString& name, const QString& hostKey)
{
  m_service = name;
  m_hostKey = hostKey;
}

QString TSoapClient::NotSetUpMessage(const QString& name, const QString& hostKey)
{
  const QString servis = name.isEmpty() ? QStringLiteral("Bu servis") : QStringLiteral("%1 servisi").arg(name);
  const QString kurulum = hostKey.isEmpty() ? QStringLiteral("kurulum ayarlarından ([Kurulum] bölümü)")
                                            : QStringLiteral("kurulum ayarlarından ([Kurulum] bölümü, %1)").arg(hostKey);
  return QStringLiteral("%1 kurulmamış: adresi girilmemiş. Adresi \"Program Ayarları\" ekranından ya da %2 giriniz.")
      .arg(servis, kurulum);
}

QByteArray TSoapClient::Execute(const QString& operation, const QString& soapAction, bool soap12,
                                const QString& charset, QByteArray request)
{
  // An address is required even in description mode, because the location is not read for one; the
  // two messages tell the user which setting to fill in.
  if (m_url.isEmpty()) {
    if (!m_wsdlLocation.isEmpty())
      throw EKorError(QStringLiteral("Servis tanım dosyasından (%1) adres okunamaz; servis adresini ayarlardan girin.")
                          .arg(m_wsdlLocation));
    throw EKorError(NotSetUpMessage(m_service, m_hostKey));
  }
  // A second call from an event handled while this one waits would share the component.
  if (m_busy)
    throw EKorError(QStringLiteral("Bu servis bağlantısında süren bir çağrı var; bitmesini bekleyin."));
  // Set after the checks above: a refused second call throws before its own reset object exists
  // and so leaves the running call's flag alone. The destructor clears the flag on return and on
  // each throw below.
  m_busy = true;
  struct TBusyReset {
    bool& b;
    ~TBusyReset() { b = false; }
  } busyReset{m_busy};

  // The request is this function's own copy, so what the hook leaves in it is what gets posted.
  if (OnBeforeExecute)
    OnBeforeExecute(operation, request);

  if (!m_network)
    m_network = std::make_unique<QNetworkAccessManager>();
  const QUrl url(m_url);
  QNetworkRequest req(url);
  // SOAP 1.2 carries the action as a parameter of the content type and omits it when empty; SOAP
  // 1.1 uses a header of its own, sent as a quoted empty string in that case.
  if (soap12) {
    QString type = QStringLiteral("application/soap+xml; charset=") + charset;
    if (!soapAction.isEmpty())
      type += QStringLiteral("; action=\"%1\"").arg(soapAction);
    req.setHeader(QNetworkRequest::ContentTypeHeader, type);
  } else {
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=") + charset);
    req.setRawHeader("SOAPAction", '"' + soapAction.toUtf8() + '"');
  }
  if (!UserAgent.isEmpty())
    req.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
  if (!UserName.isEmpty() || !Password.isEmpty())
    req.setRawHeader("Authorization", "Basic " + (UserName + u':' + Password).toUtf8().toBase64());

  const TKorHttpResult r = KorHttpPost(*m_network, req, request, TimeoutMs);
  // Time-out and oversize come first and have their own exception type, since the request may have
  // been carried out. 180000 ms reads as "180" in the text, 1500 as "1.5".
  if (r.TimedOut)
    throw ESoapUnknownOutcome(QStringLiteral("Servis %1 saniye içinde cevap vermedi (%2).")
                                  .arg(QString::number(TimeoutMs / 1000.0, 'g', 3), m_url));
  if (r.TooLarge)
    throw ESoapUnknownOutcome(QStringLiteral("Servisin cevabı izin verilen boyutu (%1) aşıyor; okunmadı (%2).")
                                  .arg(KorHttpAnswerLimitText(), m_url));
  if (!r.SslErrors.isEmpty())
    throw EKorError(QStringLiteral("Servisin sertifikası doğrulanamadı, çağrı yapılmadı (%1): %2").arg(m_url, r.SslErrors));

  QByteArray answer = r.Body;
  // A 500 whose body is a fault passes as an answer and is returned; a 404 with an HTML page
  // raises here, before the after hook. Status 0 or less falls through to the unreachable message.
  const int status = r.Status;
  // SOAP 1.1 answers a fault with 500, SOAP 1.2 with 400 or 500: the fault text is the error.
  if (!r.Ok() && !(status >= 400 && IsFault(answer))) {
    if (status == 401)
      throw EKorError(QStringLiteral("Servis kullanıcı adını ya da şifresini kabul etmedi (HTTP 401, %1).").arg(m_url));
    if (status > 0)
      throw EKorError(QStringLiteral("Servis HTTP %1 hatası döndürdü (%2): %3").arg(QString::number(status), m_url, r.Reason));
    throw EKorError(QStringLiteral("Servise ulaşılamadı (%1): %2").arg(m_url, r.ErrorText));
  }
  if (OnAfterExecute)
    OnAfterExecute(operation, answer);
  return answer;
}

}  // namespace Soap
