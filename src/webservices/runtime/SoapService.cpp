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

void SetServiceHost(const QString& key, const QString& host)
{
  Hosts().insert(key, host);
}

QString ServiceHost(const QString& key, const QString& builtInDefault)
{
  const QString h = Hosts().value(key);
  return h.isEmpty() ? builtInDefault : h;
}

QString DefaultAddress(const TServiceInfo& service, bool useWsdl)
{
  if (useWsdl)
    return QString::fromUtf8(service.wsdlFile);
  QString host = ServiceHost(QString::fromUtf8(service.hostKey), QString::fromUtf8(service.hostDefault));
  while (host.endsWith(u'/'))
    host.chop(1);
  return host + QString::fromUtf8(service.path);
}

void TSoapHeaders::Send(std::unique_ptr<TRemotable> header, bool mustUnderstand)
{
  if (header)
    m_pending.push_back({std::move(header), mustUnderstand});
}

TSoapInvoker::TSoapInvoker(const TServiceInfo& service, std::unique_ptr<TSoapClient> owned, TSoapClient* client)
    : m_service(service), m_owned(std::move(owned)), m_client(client)
{
}

TSoapInvoker::~TSoapInvoker() = default;

std::unique_ptr<TRemotable> TSoapInvoker::Invoke(const TOperationInfo& op, const TRemotable* const* args)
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
