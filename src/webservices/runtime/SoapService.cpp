/*
 * Connects generated service modules to the SOAP runtime: it keeps the registered service tables
 * and the host settings, works out addresses and runs calls. NewInvoker binds a client and returns
 * an invoker, which the caller hands back to FreeInvoker. Invoke turns untyped argument pointers
 * into TSoapValue items; the invoker then has BuildRequest make the envelope, the client send it
 * and ParseResponse read the answer. Hosts are read when a client is bound, so SetServiceHosts has
 * to run before that.
 */
#include "SoapService.h"
#include "SoapClient.h"
#include "KorError.h"
#include "SoapXml.h"

#include <QHash>
#include <QUrl>

namespace Soap {

namespace {
QHash<QString, QString>& Hosts()
{
  static QHash<QString, QString> hosts;
  return hosts;
}
}  // namespace

namespace {
// Built on first use, so the list is ready even for a caller that runs during static
// initialisation.
std::vector<const TServiceInfo*>& Services()
{
  static std::vector<const TServiceInfo*> services;
  return services;
}
}  // namespace

// Only the pointers are copied, so the tables must outlive their use. A table registered twice is
// listed twice.
void RegisterServices(const TServiceInfo* const* services, int count)
{
  Services().insert(Services().end(), services, services + count);
}

std::vector<const TServiceInfo*> RegisteredServices()
{
  return Services();
}

// Replaces the whole map. An invoker bound earlier keeps the address it was given.
void SetServiceHosts(const QHash<QString, QString>& hosts)
{
  Hosts() = hosts;
}

QString DefaultAddress(const TServiceInfo& service, bool useWsdl)
{
  const QString wsdl = QString::fromUtf8(service.wsdlFile);
  // A description location without a leading slash is complete in itself and needs no host; one
  // with a slash is a path on the host.
  if (useWsdl && !wsdl.startsWith(u'/'))
    return wsdl;
  // A missing or blank setting falls back to the host built into the service table.
  QString host = Hosts().value(QString::fromUtf8(service.hostKey)).trimmed();
  if (host.isEmpty())
    host = QString::fromUtf8(service.hostDefault);
  while (host.endsWith(u'/'))
    host.chop(1);
  if (host.isEmpty())
    return {};
  return (service.tls ? QStringLiteral("https://") : QStringLiteral("http://")) + host +
         (useWsdl ? wsdl : QString::fromUtf8(service.path));
}

void TSoapHeaders::Send(std::unique_ptr<TRemotable> header, bool mustUnderstand)
{
  // A null header is dropped here because BuildRequest dereferences the record of every entry that
  // has no writer.
  if (header)
    m_pending.push_back({std::move(header), mustUnderstand, nullptr});
}

void TSoapHeaders::Send(std::unique_ptr<ISoapHeaderWriter> header)
{
  // The mustUnderstand flag stays false: a self-writing header gets the envelope namespace and
  // puts the mark on itself.
  if (header)
    m_pending.push_back({nullptr, false, std::move(header)});
}

namespace {
// The component given or one created and owned, with the address or description location set.
struct TBinding {
  std::unique_ptr<TSoapClient> owned;
  TSoapClient* client = nullptr;
};

// A client passed in is changed: its service names and location are set anew. Only a client
// created here is owned by the binding.
TBinding BindService(const TServiceInfo& service, bool useWsdl, const QString& addr, TSoapClient* client)
{
  TBinding b;
  const QString address = addr.isEmpty() ? DefaultAddress(service, useWsdl) : addr;
  if (!client) {
    b.owned = std::make_unique<TSoapClient>();
    client = b.owned.get();
  }
  b.client = client;
  client->SetService(QString::fromUtf8(service.name), QString::fromUtf8(service.hostKey));
  if (useWsdl) {
    client->SetWSDLLocation(address, QString::fromUtf8(service.wsdlService), QString::fromUtf8(service.wsdlPort));
    return b;
  }
  // An address of another kind cannot be bound: refused before the component is touched
  // (one created here is freed with the binding).
  if (!address.isEmpty()) {
    const QUrl url(address);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
      throw EKorError(QStringLiteral("%1 servisinin adresi kullanılamıyor: '%2' (http ya da https adresi olmalı)")
                          .arg(QString::fromUtf8(service.name), address));
  }
  client->SetURL(address);
  return b;
}
}  // namespace

// One service bound to one client. The service table is held by reference, and a client that came
// from the caller is not owned, so both must outlive the invoker.
class TSoapInvoker {
public:
  TSoapInvoker(const TServiceInfo& service, TBinding binding)
      : m_service(service), m_owned(std::move(binding.owned)), m_client(binding.client)
  {
  }
  TSoapHeaders& Headers() { return m_headers; }
  TSoapClient& Client() { return *m_client; }
  // args: one value per parameter (records borrowed through ref and refs).
  TSoapValue Invoke(const TOperationInfo& op, const TSoapValue* args);

private:
  const TServiceInfo& m_service;
  std::unique_ptr<TSoapClient> m_owned;
  TSoapClient* m_client;
  TSoapHeaders m_headers;
};

TSoapValue TSoapInvoker::Invoke(const TOperationInfo& op, const TSoapValue* args)
{
  // The headers are for this call only, whatever its outcome.
  struct TClear {
    TSoapHeaders& h;
    ~TClear() { h.Clear(); }
  } clear{m_headers};
  QByteArray request = BuildRequest(m_service, op, args, m_headers);
  // The operation's own action wins whenever its pointer is set, even if the text is empty.
  QString action = QString::fromUtf8(op.action ? op.action : m_service.action);
  // For an operation named "list", "urn:x/%operationName%" becomes "urn:x/list".
  action.replace(QLatin1String("%operationName%"), QString::fromUtf8(op.name));
  action.replace(QLatin1String("%namespace%"), QString::fromUtf8(m_service.ns));
  const QByteArray answer = m_client->Execute(QString::fromUtf8(op.name), action,
                                              m_service.version == TSoapVersion::Soap12,
                                              QString::fromUtf8(m_service.encoding), std::move(request));
  return ParseResponse(m_service, op, answer);
}

// The caller owns the result and frees it with FreeInvoker. A refused address throws out of
// BindService and leaves no invoker behind.
TSoapInvoker* NewInvoker(const TServiceInfo& service, bool useWsdl, const QString& addr, TSoapClient* client)
{
  return new TSoapInvoker(service, BindService(service, useWsdl, addr, client));
}

// Also frees the client if BindService created it; a client that the caller supplied stays.
void FreeInvoker(TSoapInvoker* invoker)
{
  delete invoker;
}

// The reference lives as long as the invoker, but its contents last for one call: a header needed
// every time must be sent again before each one.
TSoapHeaders& InvokerHeaders(TSoapInvoker& invoker)
{
  return invoker.Headers();
}

TSoapClient& InvokerClient(TSoapInvoker& invoker)
{
  return invoker.Client();
}

namespace {
// Integers and enumerations travel as long long between the generated code and here.
bool IsNumber(TPropKind kind)
{
  return kind == TPropKind::Integer || kind == TPropKind::Int64 || kind == TPropKind::Enum;
}
}  // namespace

// Each args[i], and answer, must point to exactly the C++ type its kind selects below, since the
// casts check nothing. If the call throws, answer is left as it was.
void Invoke(TSoapInvoker& invoker, const TOperationInfo& op, const void* const* args, void* answer)
{
  std::vector<TSoapValue> values(size_t(op.paramCount));
  for (int i = 0; i < op.paramCount; ++i) {
    const TPropInfo& p = op.params[i];
    TSoapValue& v = values[size_t(i)];
    const void* a = args[i];
    // The serializer leaves out an optional member that is not assigned, so this makes a passed
    // zero or empty text count as given.
    v.assigned = true;
    // The marks choose the container: records in an array come as a vector of pointers, other
    // arrays as texts whatever their kind.
    const bool array = p.marks & (pmRepeated | pmWrapped);
    if (p.kind == TPropKind::Record && array)
      v.refs = *static_cast<const std::vector<const TRemotable*>*>(a);
    else if (p.kind == TPropKind::Record)
      v.ref = static_cast<const TRemotable*>(a);
    else if (array)
      v.texts = *static_cast<const QStringList*>(a);
    else if (p.kind == TPropKind::Text || p.kind == TPropKind::Xml)
      v.text = *static_cast<const QString*>(a);
    else if (p.kind == TPropKind::Double || p.kind == TPropKind::Decimal)
      v.real = *static_cast<const double*>(a);
    else if (p.kind == TPropKind::Boolean)
      v.boolean = *static_cast<const bool*>(a);
    else if (p.kind == TPropKind::DateTime)
      v.moment = *static_cast<const QDateTime*>(a);
    else if (p.kind == TPropKind::Date)
      v.moment = QDateTime(*static_cast<const QDate*>(a), QTime(0, 0));
    else if (p.kind == TPropKind::Base64)
      v.bytes = *static_cast<const QByteArray*>(a);
    else if (IsNumber(p.kind))
      v.number = *static_cast<const long long*>(a);
  }
  // The values only borrow the argument records, which must stay alive until this returns.
  TSoapValue result = invoker.Invoke(op, values.data());
  switch (op.answer.kind) {
  // Ownership passes to the caller as a raw pointer. ReadResponse supplies an empty record for a
  // nil answer.
  case TPropKind::Record:
    *static_cast<TRemotable**>(answer) = result.record.release();
    break;
  case TPropKind::Text:
  case TPropKind::Xml:
    *static_cast<QString*>(answer) = result.text;
    break;
  case TPropKind::Double:
  case TPropKind::Decimal:
    *static_cast<double*>(answer) = result.real;
    break;
  case TPropKind::Boolean:
    *static_cast<bool*>(answer) = result.boolean;
    break;
  case TPropKind::DateTime:
    *static_cast<QDateTime*>(answer) = result.moment;
    break;
  case TPropKind::Date:
    *static_cast<QDate*>(answer) = result.moment.date();
    break;
  case TPropKind::Base64:
    *static_cast<QByteArray*>(answer) = result.bytes;
    break;
  case TPropKind::Integer:
  case TPropKind::Int64:
  case TPropKind::Enum:
    *static_cast<long long*>(answer) = result.number;
    break;
  }
}

}  // namespace Soap
