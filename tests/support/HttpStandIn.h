#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// A loopback HTTP server for the tests: listens on 127.0.0.1 on a free port (plain or TLS
// with a certificate made when it starts), answers each request by its path with a
// prepared answer, records every request, and can be slow or never answer. Runs on the
// caller's thread: the client's local event loop serves it. The SOAP stand-in is built on it.
class THttpStandIn {
public:
  struct TRequest {
    QByteArray method;
    QByteArray target;                      // as sent: path and query
    QByteArray path;                        // without the query
    QByteArray query;                       // after "?", as sent
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
  };
  struct TAnswer {
    int status = 200;
    QByteArray body;
    int delayMs = 0;  // below 0: never answers
    QByteArray contentType = "text/plain; charset=windows-1254";
  };

  THttpStandIn();
  ~THttpStandIn();

  bool Start();
  // Serves TLS with a self-signed certificate for 127.0.0.1 made now.
  bool StartTls(QString* error = nullptr);
  void Stop();
  bool Tls() const;
  quint16 Port() const;
  QString Url(const QString& path = QStringLiteral("/")) const;
  QString HostAndPort() const;  // "127.0.0.1:port"
  QByteArray CertificatePem() const;

  // The answer for a path (without query); an unknown path gets 404.
  void Answer(const QByteArray& path, const QByteArray& body, int status = 200, int delayMs = 0);
  void NeverAnswer(const QByteArray& path);
  // Decides the answer itself (a SOAP service by its operation); wins over Answer.
  std::function<TAnswer(const TRequest&)> Route;

  const QList<TRequest>& Requests() const;
  void ClearRequests();

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};
