#pragma once
#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

// A self-signed certificate for 127.0.0.1 with a fresh P-256 key, valid for a day, made when
// a test starts: the loopback stand-ins serve TLS with it and clients trust it by file.
bool MakeTestCertificate(QByteArray& certPem, QByteArray& keyPem);

// A loopback server for the stand-ins. With tls, every connection is a TLS-capable socket
// carrying the certificate, encrypted from the first byte (encryptAtOnce) or in plain text
// until the protocol switches (STARTTLS).
class TTestTlsServer : public QTcpServer {
public:
  bool tls = false;
  bool encryptAtOnce = true;
  QSslCertificate certificate;
  QSslKey key;

protected:
  void incomingConnection(qintptr handle) override;
};
