#pragma once
#include <QString>

namespace Soap {
class ISoapService;
}

// The WS-Security header of the MEDULA calls: Security / UsernameToken with the user name
// and the password as PasswordText; no timestamp, nonce or creation time. Added just before
// the call; the service's header list owns it and frees it after the call.
void AddSecurityHeader(Soap::ISoapService& Service, const QString& UserName, const QString& Password);

// The MEDULA hospital-service form: the facility code in decimal digits as the user name.
// The credentials come from the settings through the caller.
void AddMedulaSecurityHeader(Soap::ISoapService& Service, int TesisKodu, const QString& Password);
