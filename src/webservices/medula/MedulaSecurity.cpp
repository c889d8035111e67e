/*
 * Builds the username token from the inside out, password, then token, then Security, because each
 * is moved into the next; the facility form only turns its code into text first.
 */
#include "MedulaSecurity.h"
#include "SoapService.h"
#include "WSSE_SGK.h"

void AddSecurityHeader(Soap::ISoapService& Service, const QString& UserName, const QString& Password)
{
  auto password = std::make_unique<WSSE_SGK::Password>();
  password->setType_(QString::fromLatin1(WSSE_SGK::PASSWORD_TEXT));
  password->setText(Password);
  auto token = std::make_unique<WSSE_SGK::UsernameToken>();
  token->setUsername(UserName);
  token->setPassword(std::move(password));
  auto security = std::make_unique<WSSE_SGK::Security>();
  security->setUsernameToken(std::move(token));
  // With mustUnderstand false, a receiver that does not process this header may ignore it instead
  // of answering with a fault.
  Service.Headers().Send(std::move(security), /*mustUnderstand=*/false);
}

void AddMedulaSecurityHeader(Soap::ISoapService& Service, int TesisKodu, const QString& Password)
{
  AddSecurityHeader(Service, QString::number(TesisKodu), Password);
}
