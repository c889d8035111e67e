#pragma once
// The registry's public service as a TLS stand-in whose certificate the program trusts (not
// ignores), reached through the installation's host setting of the service.
#include "SoapService.h"
#include "SoapStandIn.h"

#include <QSslCertificate>
#include <QSslConfiguration>

class TKpsStandIn : public TSoapStandIn {
public:
  bool Baslat(QString* why)
  {
    if (!StartTls(why))
      return false;
    m_saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusted = m_saved;
    trusted.addCaCertificates(QSslCertificate::fromData(CertificatePem()));
    QSslConfiguration::setDefaultConfiguration(trusted);
    Soap::SetServiceHosts({{QStringLiteral("KpsPublic"), QStringLiteral("127.0.0.1:%1").arg(Port())}});
    return true;
  }
  void Birak()
  {
    Soap::SetServiceHosts({});
    QSslConfiguration::setDefaultConfiguration(m_saved);
  }

private:
  QSslConfiguration m_saved;
};
