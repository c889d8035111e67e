#pragma once
#include "SoapService.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace WSSE_SNET {
class Security;
}

// The SağlıkNet security header on the wire. The SOAP layer calls the writer when the request
// is built; it writes, whatever else the records hold:
//   wsse:Security (SOAP-ENV:mustUnderstand "0")
//     wsu:Timestamp (wsu:id "Timestamp-" + now as a day count × 1,000,000)
//       wsu:Created, wsu:Expires
//     wsse:UsernameToken (wsu:Id "UsernameToken-" + the same kind of number)
//       wsse:Username, wsse:Password (PasswordText, in clear), wsu:Created = the timestamp's
// Times are the workstation's local clock written "yyyy-MM-ddTHH:mm:ss" followed by "Z",
// as the peer reads them. No nonce, no digest.
namespace SnetGuvenlik {

// The clock of the header: the ids and the senders' times. Tests set a fixed one; an empty
// function restores the real local clock.
using TSaat = std::function<QDateTime()>;
void SaatAyarla(TSaat Saat);
QDateTime Simdi();

// A local time as the header writes it.
QString ZamanMetni(const QDateTime& Zaman);
// The number of an id: the day count since 30 December 1899 with its fraction, × 1,000,000,
// truncated.
qint64 KimlikSayisi(const QDateTime& Zaman);

// The header's own writer: owns the record it writes from.
class TSecurityYazici final : public Soap::ISoapHeaderWriter {
public:
  explicit TSecurityYazici(std::unique_ptr<WSSE_SNET::Security> Security);
  ~TSecurityYazici() override;
  void WriteHeader(Soap::TSoapWriter& writer, const QString& envNs) const override;
  const WSSE_SNET::Security& Security() const { return *m_security; }

private:
  std::unique_ptr<WSSE_SNET::Security> m_security;
};

// A header with Created = now, Expires = now plus one day, the user name and the password text.
std::unique_ptr<WSSE_SNET::Security> YeniBaslik(const QString& KullaniciAdi, const QString& Sifre);

// Hands the header to the next call of the service; the call's header list owns it.
void BaslikEkle(Soap::ISoapService& Service, std::unique_ptr<WSSE_SNET::Security> Security);

}  // namespace SnetGuvenlik
