#pragma once
#include "SoapRecord.h"
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// A call as a screen makes it (the screen owns its client component):
//   auto svc = hastaKabulIslemleriWS::GetHastaKabulIslemleri(false, addressSetting, &HTTPRIOHastaKabul);
//   HTTPRIOHastaKabul.UserName = QString::number(tesisKodu);
//   HTTPRIOHastaKabul.Password = sifre;
//   Soap::AttachSoapLog(HTTPRIOHastaKabul, "PROVIZYON_LOG", Soap::TSoapLogStyle::Reception());
//   AddMedulaSecurityHeader(*svc, tesisKodu, sifre);
//   auto cevap = svc->hastaKabul(giris);
//   const QString uyari = Medula::ProvizyonSonucKontrol(cevap->sonucKodu(), cevap->sonucMesaji());
// At start-up the program sets the log sink (Soap::SetLogSink) and the hosts of the
// installation (SetServiceHosts).
namespace Soap {

class TSoapClient;
class TSoapWriter;

enum class TSoapVersion : unsigned char { Soap11, Soap12 };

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
};

// What a generated client module knows of its service, in one constant table.
struct TServiceInfo {
  const char* name;       // interface name (port type)
  const char* ns;         // target namespace
  const char* encoding;   // named in the Content-Type header
  TSoapVersion version;
  const char* action;     // template: %operationName% and %namespace% are replaced; "" sends none
  const char* hostKey;    // installation host key (TIBROVA_KURULUM.ini, "Kurulum" section)
  const char* hostDefault;  // built-in host where the service has one; "" otherwise
  bool tls;               // https or http before the host
  const char* path;       // appended to the host for the default address
  const char* wsdlFile;
  const char* wsdlService;
  const char* wsdlPort;
  const TOperationInfo* operations;
  int operationCount;
  const TClassInfo* const* faults;  // fault detail classes
  int faultCount;
};

// Hosts of the default addresses are the installation's host settings ("name" or
// "name:port" by host key), the same ones the settings record's addresses are built from;
// the program hands them over at start-up.
void SetServiceHosts(const QHash<QString, QString>& hosts);
// Empty when the installation names no host and the service has no built-in one: the call
// then stops with "not set up" instead of reaching a made-up server.
QString DefaultAddress(const TServiceInfo& service, bool useWsdl);

// A header that writes itself (a timestamped security header, for one): the second kind of
// header beside the records written from their property tables.
class ISoapHeaderWriter {
public:
  virtual ~ISoapHeaderWriter() = default;
  // envNs: the envelope namespace, for mustUnderstand and the like.
  virtual void WriteHeader(TSoapWriter& writer, const QString& envNs) const = 0;
};

// Headers to go with the next call. The list owns what it is handed and frees it once the
// call has been made, whether it succeeded or not.
class TSoapHeaders {
public:
  struct THeader {
    std::unique_ptr<TRemotable> record;
    bool mustUnderstand = false;
    std::unique_ptr<ISoapHeaderWriter> writer;  // instead of a record
  };
  void Send(std::unique_ptr<TRemotable> header, bool mustUnderstand = false);
  void Send(std::unique_ptr<ISoapHeaderWriter> header);
  const std::vector<THeader>& Pending() const { return m_pending; }
  void Clear() { m_pending.clear(); }

private:
  std::vector<THeader> m_pending;
};

// Common face of every generated service interface.
class ISoapService {
public:
  virtual ~ISoapService() = default;
  virtual TSoapHeaders& Headers() = 0;
  virtual TSoapClient& Client() = 0;
};

// The working part behind a generated interface: builds the request, sends it through the
// client component and reads the answer.
class TSoapInvoker {
public:
  TSoapInvoker(const TServiceInfo& service, std::unique_ptr<TSoapClient> owned, TSoapClient* client);
  ~TSoapInvoker();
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

// The factory steps shared by every Get... function: default address, component given or
// created, address or description location set on it.
struct TBinding {
  std::unique_ptr<TSoapClient> owned;
  TSoapClient* client = nullptr;
};
TBinding BindService(const TServiceInfo& service, bool useWsdl, const QString& addr, TSoapClient* client);

template <class T>
std::unique_ptr<T> AnswerAs(std::unique_ptr<TRemotable> answer)
{
  return std::unique_ptr<T>(static_cast<T*>(answer.release()));
}

}  // namespace Soap
