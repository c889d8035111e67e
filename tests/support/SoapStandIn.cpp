#include "SoapStandIn.h"

#include "TestCertificate.h"

#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

struct TAnswer {
  int status = 200;
  QByteArray body;
  int delayMs = 0;  // below 0: never answers
  bool echo = false;
};

QString OperationOf(const QHash<QByteArray, QByteArray>& headers, const QByteArray& body)
{
  QByteArray action = headers.value("soapaction").trimmed();
  if (action.startsWith('"') && action.endsWith('"'))
    action = action.mid(1, action.size() - 2);
  if (!action.isEmpty())
    return QString::fromUtf8(action.mid(action.lastIndexOf('/') + 1));
  QXmlStreamReader r(body);
  bool inBody = false;
  while (!r.atEnd() && !r.hasError()) {
    r.readNext();
    if (!r.isStartElement())
      continue;
    if (inBody)
      return r.name().toString();
    inBody = r.name() == QLatin1String("Body");
  }
  return {};
}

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

struct TSoapStandIn::TPrivate {
  TTestTlsServer server;
  QHash<QString, TAnswer> answers;
  QList<TRequest> requests;
  QByteArray certPem;

  void Serve(QTcpSocket* s)
  {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
      buffer->append(s->readAll());
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0)
        return;
      TRequest req;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      req.method = first.value(0);
      req.path = first.value(1);
      for (int i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
          req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
      }
      const qsizetype length = req.headers.value("content-length").toLongLong();
      if (buffer->size() - (end + 4) < length)
        return;
      req.body = buffer->mid(end + 4, length);
      buffer->clear();
      req.operation = OperationOf(req.headers, req.body);
      requests.append(req);
      TAnswer a = answers.value(req.operation, TAnswer{500, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>"
                                                                     "<faultstring>Bilinmeyen işlem</faultstring>"
                                                                     "</SOAP-ENV:Fault>"), 0});
      if (a.delayMs < 0)
        return;
      if (a.echo)
        a.body = req.body;
      QPointer<QTcpSocket> guard(s);
      QTimer::singleShot(a.delayMs, s, [guard, a] {
        if (!guard)
          return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + Reason(a.status) +
                          "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                          QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
        guard->write(head + a.body);
        guard->disconnectFromHost();
      });
    });
  }
};

TSoapStandIn::TSoapStandIn() : d(std::make_unique<TPrivate>())
{
  QObject::connect(&d->server, &QTcpServer::newConnection, &d->server, [this] {
    while (QTcpSocket* s = d->server.nextPendingConnection())
      d->Serve(s);
  });
}

TSoapStandIn::~TSoapStandIn()
{
  Stop();
}

bool TSoapStandIn::Start()
{
  d->server.tls = false;
  return d->server.listen(QHostAddress::LocalHost, 0);
}

bool TSoapStandIn::StartTls(QString* error)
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

void TSoapStandIn::Stop()
{
  d->server.close();
  for (QTcpSocket* s : d->server.findChildren<QTcpSocket*>())
    s->abort();
}

quint16 TSoapStandIn::Port() const
{
  return d->server.serverPort();
}

QString TSoapStandIn::Url(const QString& path) const
{
  return QStringLiteral("%1://127.0.0.1:%2%3")
      .arg(d->server.tls ? QStringLiteral("https") : QStringLiteral("http"))
      .arg(Port())
      .arg(path);
}

QByteArray TSoapStandIn::CertificatePem() const
{
  return d->certPem;
}

void TSoapStandIn::Answer(const QString& operation, const QByteArray& bodyContent, int delayMs)
{
  d->answers.insert(operation, TAnswer{200, Envelope(bodyContent), delayMs});
}

void TSoapStandIn::AnswerRaw(const QString& operation, int status, const QByteArray& body, int delayMs)
{
  d->answers.insert(operation, TAnswer{status, body, delayMs});
}

void TSoapStandIn::Fault(const QString& operation, const QString& faultString, const QByteArray& detail)
{
  QByteArray f = "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" +
                 faultString.toHtmlEscaped().toUtf8() + "</faultstring>";
  if (!detail.isEmpty())
    f += "<detail>" + detail + "</detail>";
  f += "</SOAP-ENV:Fault>";
  d->answers.insert(operation, TAnswer{500, Envelope(f), 0});
}

void TSoapStandIn::NeverAnswer(const QString& operation)
{
  d->answers.insert(operation, TAnswer{200, {}, -1});
}

void TSoapStandIn::Echo(const QString& operation)
{
  d->answers.insert(operation, TAnswer{200, {}, 0, true});
}

const QList<TSoapStandIn::TRequest>& TSoapStandIn::Requests() const
{
  return d->requests;
}

void TSoapStandIn::ClearRequests()
{
  d->requests.clear();
}

QByteArray TSoapStandIn::Envelope(const QByteArray& bodyContent)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<SOAP-ENV:Body>" +
         bodyContent + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}
