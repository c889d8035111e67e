#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// A loopback stand-in for a SOAP service: listens on 127.0.0.1 on a free port, answers each
// operation (told by SOAPAction, or by the body's first element) with a prepared answer or a
// fault, records every request, and can be slow or never answer. Runs on the caller's
// thread: the client's local event loop serves it.
class TSoapStandIn {
public:
  struct TRequest {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    QString operation;
  };

  TSoapStandIn();
  ~TSoapStandIn();

  bool Start();
  // Serves TLS with a self-signed certificate for 127.0.0.1 made now.
  bool StartTls(QString* error = nullptr);
  void Stop();
  quint16 Port() const;
  QString Url(const QString& path = QStringLiteral("/")) const;
  QByteArray CertificatePem() const;

  // bodyContent goes inside a SOAP 1.1 Body.
  void Answer(const QString& operation, const QByteArray& bodyContent, int delayMs = 0);
  void AnswerRaw(const QString& operation, int status, const QByteArray& body, int delayMs = 0);
  void Fault(const QString& operation, const QString& faultString, const QByteArray& detail = {});
  void NeverAnswer(const QString& operation);
  // Answers with the request envelope itself: what the client wrote comes back to its reader.
  void Echo(const QString& operation);
  // Answers with a body content computed from the request just recorded (inside a SOAP 1.1
  // Body): a batch test's answer names the entries the client sent.
  using TAnswerMaker = std::function<QByteArray(const TRequest& request)>;
  void AnswerWith(const QString& operation, TAnswerMaker make, int delayMs = 0);

  const QList<TRequest>& Requests() const;
  // The bodies of the requests of one operation, in order.
  QList<QByteArray> Bodies(const QString& operation) const;
  void ClearRequests();

  static QByteArray Envelope(const QByteArray& bodyContent);

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};
