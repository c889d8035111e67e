#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace Soap {

// The SOAP client component a screen carries (one per service it calls): address, HTTP
// basic credentials, time-out and the hooks that see the raw XML. Calls are synchronous:
// a local event loop keeps the screen painting while the answer is awaited.
class TSoapClient {
public:
  // The same product text on every component.
  static const char* const DefaultUserAgent;
  // How long a call waits for its answer unless the installation says otherwise
  // ("ServisZamanAsimi", seconds): long enough for an invoice MEDULA takes minutes to build.
  static constexpr int DefaultTimeoutMs = 180000;
  // The installation's time-out, taken by every component made after it is set.
  static void SetInstallTimeoutMs(int ms);
  static int InstallTimeoutMs();

  TSoapClient();
  ~TSoapClient();
  TSoapClient(const TSoapClient&) = delete;
  TSoapClient& operator=(const TSoapClient&) = delete;

  // Setting the address clears any description location, as a bound address wins.
  void SetURL(const QString& url);
  const QString& URL() const { return m_url; }
  // Description mode: the location and the service and port names of the description.
  void SetWSDLLocation(const QString& location, const QString& service, const QString& port);
  const QString& WSDLLocation() const { return m_wsdlLocation; }
  const QString& WSDLService() const { return m_wsdlService; }
  const QString& WSDLPort() const { return m_wsdlPort; }
  // The service bound to the component and its installation host key, so that a call to a
  // service that is not set up says which one and where to set it.
  void SetService(const QString& name, const QString& hostKey);
  // The message for a service without an address (empty name: the component's service).
  static QString NotSetUpMessage(const QString& name, const QString& hostKey);

  QString UserName;
  QString Password;
  QString UserAgent = QString::fromLatin1(DefaultUserAgent);  // empty: the HTTP stack's own
  int TimeoutMs = InstallTimeoutMs();

  // Before sending: the operation and the request text, which the hook may replace.
  std::function<void(const QString& operation, QByteArray& request)> OnBeforeExecute;
  // After the answer arrived (a fault included): the operation and the answer text.
  std::function<void(const QString& operation, QByteArray& answer)> OnAfterExecute;

  // Posts the envelope and returns the answer text: a 2xx answer, or an error status that
  // carries a SOAP fault. Raises EKorError for an unreachable service, a certificate that fails
  // validation and an HTTP error; ESoapUnknownOutcome (SoapXml.h) for a time-out and an answer
  // longer than the answer limit (KorHttp.h), after which the service may have done the work.
  QByteArray Execute(const QString& operation, const QString& soapAction, bool soap12, const QString& charset,
                     QByteArray request);

private:
  QString m_url, m_wsdlLocation, m_wsdlService, m_wsdlPort, m_service, m_hostKey;
  std::unique_ptr<QNetworkAccessManager> m_network;
  bool m_busy = false;
};

}  // namespace Soap
