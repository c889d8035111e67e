#pragma once
#include "SoapCall.h"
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

// Hosts of the default addresses are the installation's host settings ("name" or
// "name:port" by host key), the same ones the settings record's addresses are built from;
// the program hands them over at start-up.
void SetServiceHosts(const QHash<QString, QString>& hosts);
// Empty when the installation names no host and the service has no built-in one: the call
// then stops with "not set up" instead of reaching a made-up server.
QString DefaultAddress(const TServiceInfo& service, bool useWsdl);

// Every service table the generated modules registered, in no particular order.
std::vector<const TServiceInfo*> RegisteredServices();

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

template <class T>
std::unique_ptr<T> AnswerAs(std::unique_ptr<TRemotable> answer)
{
  return std::unique_ptr<T>(static_cast<T*>(answer.release()));
}

}  // namespace Soap
