#pragma once
#include "SoapRecord.h"

// What a generated service module needs of the runtime: its constant tables, the face of its
// interface and the calls, all without a heavy include (the module's source is compiled
// from this alone). The rest of a call's API (headers, the client component) is
// SoapService.h and SoapClient.h.
namespace Soap {

class TSoapClient;
class TSoapHeaders;
class TSoapInvoker;

enum class TSoapVersion : unsigned char {
  Soap11,
  Soap12
};

// One operation of a service interface. Wrapped (the usual form): the body element is the
// operation name in the service namespace, holding one element per parameter. Literal: the
// one record parameter is the body element itself. Parameters and the answer are described
// as properties: a record, an array of records, or a plain value.
struct TOperationInfo {
  const char* name;
  const TPropInfo* params;
  int paramCount;
  TPropInfo answer;  // xmlName: the answer element, found by its local name
  bool literal = false;
  const char* action = nullptr;  // the operation's own SOAP action template; null: the service's
};

// What a generated client module knows of its service, in one constant table.
struct TServiceInfo {
  const char* name;      // interface name (port type)
  const char* ns;        // target namespace
  const char* encoding;  // named in the Content-Type header
  TSoapVersion version;
  const char* action;       // template: %operationName% and %namespace% are replaced; "" sends none
  const char* hostKey;      // installation host key (TIBROVA_KURULUM.ini, "Kurulum" section)
  const char* hostDefault;  // built-in host where the service has one; "" otherwise
  bool tls;                 // https or http before the host
  const char* path;         // appended to the host for the default address
  const char* wsdlFile;     // a path ("/x?wsdl") is taken after the default host
  const char* wsdlService;
  const char* wsdlPort;
  const TOperationInfo* operations;
  int operationCount;
  const TClassInfo* const* faults;  // fault detail classes
  int faultCount;
  // The envelope's declarations in order ("SOAP-ENV SOAP-ENC xsi xsd"); null: SOAP-ENV, xsd,
  // xsi. Some services read the prefixes rather than the namespaces.
  const char* envelope = nullptr;
  // The prefix the operation element declares the service namespace with; null: a generated one.
  const char* operationPrefix = nullptr;
};

// Each generated module registers its service tables once; a check over every service
// (the reader's hostile-answer test) walks them.
void RegisterServices(const TServiceInfo* const* services, int count);

// Common face of every generated service interface.
class ISoapService {
public:
  virtual ~ISoapService() = default;
  virtual TSoapHeaders& Headers() = 0;
  virtual TSoapClient& Client() = 0;
};

// The working part behind a generated interface, kept out of the generated code: binds the
// service (default address, the component given or one created and owned, its address or
// description location set), builds each request, sends it through the component and reads
// the answer.
TSoapInvoker* NewInvoker(const TServiceInfo& service, bool useWsdl, const QString& addr, TSoapClient* client);
void FreeInvoker(TSoapInvoker* invoker);
TSoapHeaders& InvokerHeaders(TSoapInvoker& invoker);
TSoapClient& InvokerClient(TSoapInvoker& invoker);
// One call. args: one pointer per parameter of the operation, to its value as the kind of the
// parameter reads it: a record as the const TRemotable* itself (null for an absent nillable
// one), an array of records as a const std::vector<const TRemotable*>*, integers and
// enumerations as const long long*, the other plain values as their own type (QString,
// double, bool, QDateTime, QDate, QByteArray, QStringList). answer: where the answer goes, in
// the same types; a record answer is a TRemotable* the caller then owns, never null.
void Invoke(TSoapInvoker& invoker, const TOperationInfo& op, const void* const* args, void* answer);

}  // namespace Soap
