#pragma once
#include "SoapRecord.h"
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
// At start-up the core sets the log sink (Soap::SetLogSink) and the hosts (SetServiceHost).
namespace Soap {

class TSoapClient;

enum class TSoapVersion : unsigned char { Soap11, Soap12 };

// One operation of a service interface: the body element is the operation name in the
// service namespace, holding one element per parameter.
struct TOperationInfo {
  const char* name;
  const TPropInfo* params;
  int paramCount;
  const char* answerElement;  // found in the answer by its local name
  const TClassInfo* answerClass;
};

// What a generated client module knows of its service, in one constant table.
struct TServiceInfo {
  const char* name;       // interface name (port type)
  const char* ns;         // target namespace
  const char* encoding;   // named in the Content-Type header
  TSoapVersion version;
  const char* action;     // template: %operationName% and %namespace% are replaced; "" sends none
  const char* hostKey;    // installation setting of the host (SetServiceHost)
  const char* hostDefault;
  const char* path;       // appended to the host for the default address
  const char* wsdlFile;
  const char* wsdlService;
  const char* wsdlPort;
  const TOperationInfo* operations;
  int operationCount;
  const TClassInfo* const* faults;  // fault detail classes
  int faultCount;
};

// Hosts of the default addresses are installation settings: the core sets them at start-up.
void SetServiceHost(const QString& key, const QString& host);
QString ServiceHost(const QString& key, const QString& builtInDefault);
QString DefaultAddress(const TServiceInfo& service, bool useWsdl);

// Headers to go with the next call. The list owns what it is handed and frees it once the
// call has been made, whether it succeeded or not.
class TSoapHeaders {
public:
  struct THeader {
    std::unique_ptr<TRemotable> record;
    bool mustUnderstand = false;
  };
  void Send(std::unique_ptr<TRemotable> header, bool mustUnderstand = false);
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
  std::unique_ptr<TRemotable> Invoke(const TOperationInfo& op, const TRemotable* const* args);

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
