#include "SoapService.h"
#include "SoapClient.h"
#include "SoapXml.h"

#include <QHash>

namespace Soap {

namespace {
QHash<QString, QString>& Hosts()
{
  static QHash<QString, QString> hosts;
  return hosts;
}
}  // namespace

void SetServiceHosts(const QHash<QString, QString>& hosts)
{
  Hosts() = hosts;
}

QString DefaultAddress(const TServiceInfo& service, bool useWsdl)
{
  if (useWsdl)
    return QString::fromUtf8(service.wsdlFile);
  QString host = Hosts().value(QString::fromUtf8(service.hostKey)).trimmed();
  if (host.isEmpty())
    host = QString::fromUtf8(service.hostDefault);
  while (host.endsWith(u'/'))
    host.chop(1);
  if (host.isEmpty())
    return {};
  return (service.tls ? QStringLiteral("https://") : QStringLiteral("http://")) + host + QString::fromUtf8(service.path);
}

void TSoapHeaders::Send(std::unique_ptr<TRemotable> header, bool mustUnderstand)
{
  if (header)
    m_pending.push_back({std::move(header), mustUnderstand, nullptr});
}

void TSoapHeaders::Send(std::unique_ptr<ISoapHeaderWriter> header)
{
  if (header)
    m_pending.push_back({nullptr, false, std::move(header)});
}

TSoapInvoker::TSoapInvoker(const TServiceInfo& service, std::unique_ptr<TSoapClient> owned, TSoapClient* client)
    : m_service(service), m_owned(std::move(owned)), m_client(client)
{
}

TSoapInvoker::~TSoapInvoker() = default;

TSoapValue TSoapInvoker::Invoke(const TOperationInfo& op, const TSoapValue* args)
{
  // The headers are for this call only, whatever its outcome.
  struct TClear {
    TSoapHeaders& h;
    ~TClear() { h.Clear(); }
  } clear{m_headers};
  QByteArray request = BuildRequest(m_service, op, args, m_headers);
  QString action = QString::fromUtf8(m_service.action);
  action.replace(QLatin1String("%operationName%"), QString::fromUtf8(op.name));
  action.replace(QLatin1String("%namespace%"), QString::fromUtf8(m_service.ns));
  const QByteArray answer = m_client->Execute(QString::fromUtf8(op.name), action,
                                              m_service.version == TSoapVersion::Soap12,
                                              QString::fromUtf8(m_service.encoding), std::move(request));
  return ParseResponse(m_service, op, answer);
}

TBinding BindService(const TServiceInfo& service, bool useWsdl, const QString& addr, TSoapClient* client)
{
  TBinding b;
  const QString address = addr.isEmpty() ? DefaultAddress(service, useWsdl) : addr;
  if (!client) {
    b.owned = std::make_unique<TSoapClient>();
    client = b.owned.get();
  }
  b.client = client;
  if (useWsdl)
    client->SetWSDLLocation(address, QString::fromUtf8(service.wsdlService), QString::fromUtf8(service.wsdlPort));
  else
    client->SetURL(address);
  return b;
}

}  // namespace Soap
