/*
 * Answers HTTP requests over loopback sockets from prepared answers, for a client running in the
 * same event loop. A new connection goes to Serve, which gathers bytes until one whole request is
 * in, records it, picks its answer and writes that after the delay. The answers and recorded
 * requests sit in the private struct and outlast a Stop, so a restarted server still holds them.
 * Start or StartTls must succeed before Port and Url give a usable address.
 */
#include "HttpStandIn.h"

#include "TestCertificate.h"

#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

namespace {
QByteArray Reason(int status)
{
  switch (status) {
  case 200:
    return "OK";
  case 404:
    return "Not Found";
  case 500:
    return "Internal Server Error";
  default:
    return "Status";
  }
}
}  // namespace

struct THttpStandIn::TPrivate {
  THttpStandIn* self = nullptr;
  TTestTlsServer server;
  QHash<QByteArray, TAnswer> answers;
  QList<TRequest> requests;
  QByteArray certPem;

  void Serve(QTcpSocket* s)
  {
    // Shared with the readyRead handler, because one request may arrive in several pieces; each
    // connection has its own.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
      buffer->append(s->readAll());
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0)
        return;
      TRequest req;
      // Splitting at the line feed leaves a carriage return on each line, which the trimming below
      // takes off.
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      req.method = first.value(0);
      req.target = first.value(1);
      // "/a?b=1" gives path "/a" and query "b=1"; answers are looked up by "/a" alone.
      const qsizetype q = req.target.indexOf('?');
      req.path = q < 0 ? req.target : req.target.left(q);
      req.query = q < 0 ? QByteArray() : req.target.mid(q + 1);
      for (int i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
          req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
      }
      // A request without this header counts as having no body, since an empty value converts to
      // 0.
      const qsizetype length = req.headers.value("content-length").toLongLong();
      if (buffer->size() - (end + 4) < length)
        return;
      req.body = buffer->mid(end + 4, length);
      buffer->clear();
      requests.append(req);
      const TAnswer a = self->Route ? self->Route(req) : answers.value(req.path, TAnswer{404, "Not Found", 0});
      // The request is already recorded, but the socket stays open and silent until the client
      // leaves or Stop aborts it.
      if (a.delayMs < 0)
        return;
      QPointer<QTcpSocket> guard(s);
      QTimer::singleShot(a.delayMs, s, [guard, a] {
        if (!guard)
          return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + Reason(a.status) + "\r\nContent-Type: " +
                          a.contentType + "\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                          "\r\nConnection: close\r\n\r\n";
        guard->write(head + a.body);
        // Closes only after the pending bytes are written, so the answer is not cut short.
        guard->disconnectFromHost();
      });
    });
  }
};

THttpStandIn::THttpStandIn() : d(std::make_unique<TPrivate>())
{
  d->self = this;
  QObject::connect(&d->server, &QTcpServer::newConnection, &d->server, [this] {
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* s = d->server.nextPendingConnection())
      d->Serve(s);
  });
}

THttpStandIn::~THttpStandIn()
{
  Stop();
}

bool THttpStandIn::Start()
{
  d->server.tls = false;
  // Port 0 lets the system pick a free one, which Port reports afterwards.
  return d->server.listen(QHostAddress::LocalHost, 0);
}

bool THttpStandIn::StartTls(QString* error)
{
  QByteArray keyPem;
  if (!MakeTestCertificate(d->certPem, keyPem)) {
    if (error)
      *error = QStringLiteral("the test certificate could not be made");
    return false;
  }
  d->server.certificate = QSslCertificate(d->certPem, QSsl::Pem);
  d->server.key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
  if (d->server.certificate.isNull() || d->server.key.isNull()) {
    if (error)
      *error = QStringLiteral("the test certificate or key could not be read");
    return false;
  }
  d->server.tls = true;
  return d->server.listen(QHostAddress::LocalHost, 0);
}

void THttpStandIn::Stop()
{
  d->server.close();
  // Closing the server only ends listening; accepted sockets are its children and must be dropped
  // separately, including those never answered.
  for (QTcpSocket* s : d->server.findChildren<QTcpSocket*>())
    s->abort();
}

bool THttpStandIn::Tls() const
{
  return d->server.tls;
}

quint16 THttpStandIn::Port() const
{
  return d->server.serverPort();
}

QString THttpStandIn::Url(const QString& path) const
{
  return QStringLiteral("%1://%2%3").arg(d->server.tls ? QStringLiteral("https") : QStringLiteral("http"), HostAndPort(), path);
}

QString THttpStandIn::HostAndPort() const
{
  return QStringLiteral("127.0.0.1:%1").arg(Port());
}

QByteArray THttpStandIn::CertificatePem() const
{
  return d->certPem;
}

void THttpStandIn::Answer(const QByteArray& path, const QByteArray& body, int status, int delayMs)
{
  d->answers.insert(path, TAnswer{status, body, delayMs});
}

void THttpStandIn::NeverAnswer(const QByteArray& path)
{
  // The negative delay is what Serve tests; the status 200 is never sent.
  d->answers.insert(path, TAnswer{200, {}, -1});
}

const QList<THttpStandIn::TRequest>& THttpStandIn::Requests() const
{
  return d->requests;
}

void THttpStandIn::ClearRequests()
{
  d->requests.clear();
}
