#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// A loopback stand-in for a mail submission server: listens on 127.0.0.1 on a free port,
// offers STARTTLS with a certificate made when it starts and a login only after it, checks
// one user and password, refuses the recipients it is told to, and records every message it
// accepts. It runs on a thread of its own: a client may wait for an answer without turning
// the caller's event loop (curl waits for the answer to QUIT when it closes).
class TSmtpStandIn {
public:
  struct TMessage {
    QByteArray From;
    QList<QByteArray> Recipients;
    QByteArray Data;         // dot-stuffing undone, CRLF lines
    bool Encrypted = false;  // the whole exchange after the switch to TLS
    QByteArray User;
  };

  TSmtpStandIn();
  ~TSmtpStandIn();

  bool Start(QString* error = nullptr);
  quint16 Port() const;
  // A PEM file of the stand-in's certificate, for the client to trust.
  QString CertificateFile() const;

  // Before Start.
  void SetLogin(const QByteArray& user, const QByteArray& password);
  void RefuseRecipient(const QByteArray& address);

  QList<TMessage> Messages() const;
  // The commands received, in order, with the login's secret left out.
  QList<QByteArray> Commands() const;

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};
