#include "SoapStandIn.h"

#include "HttpStandIn.h"

#include <QXmlStreamReader>

namespace {

struct TAnswer {
  int status = 200;
  QByteArray body;
  int delayMs = 0;  // below 0: never answers
  bool echo = false;
};

// The SOAPAction header wins over the body. Its quotes are stripped and the part after the last
// slash is kept: "urn:a/Getir" gives "Getir", and a value with no slash is kept whole, as
// lastIndexOf then gives -1 and the cut starts at 0.
QString OperationOf(const QHash<QByteArray, QByteArray>& headers, const QByteArray& body)
{
  QByteArray action = headers.value("soapaction").trimmed();
  if (action.startsWith('"') && action.endsWith('"'))
    action = action.mid(1, action.size() - 2);
  if (!action.isEmpty())
    return QString::fromUtf8(action.mid(action.lastIndexOf('/') + 1));
  // Without the header, the operation is the first element to start after Body, by its local name,
  // so the client's namespace prefix does not matter. XML that ends or breaks before that gives an
  // empty name.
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

}  // namespace

struct TSoapStandIn::TPrivate {
  THttpStandIn http;
  QHash<QString, TAnswer> answers;
  QHash<QString, TSoapStandIn::TAnswerMaker> makers;  // answers computed from the request
  QList<TRequest> requests;

  THttpStandIn::TAnswer Answer(const THttpStandIn::TRequest& r)
  {
    TRequest req{r.method, r.target, r.headers, r.body, OperationOf(r.headers, r.body)};
    // Recorded before an answer is chosen, so a request for an unknown operation, which gets a 500
    // fault, can be seen by the test too.
    requests.append(req);
    TAnswer a = answers.value(req.operation, TAnswer{500, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>"
                                                                   "<faultstring>Bilinmeyen işlem</faultstring>"
                                                                   "</SOAP-ENV:Fault>"),
                                                     0});
    // Echo goes before a maker. A maker supplies the body alone; status and delay still come from
    // the entry in answers.
    if (a.echo)
      a.body = req.body;
    else if (const auto m = makers.constFind(req.operation); m != makers.constEnd())
      a.body = Envelope(m.value()(req));
    return THttpStandIn::TAnswer{a.status, a.body, a.delayMs, "text/xml; charset=utf-8"};
  }
};

TSoapStandIn::TSoapStandIn() : d(std::make_unique<TPrivate>())
{
  d->http.Route = [this](const THttpStandIn::TRequest& r) { return d->Answer(r); };
}

TSoapStandIn::~TSoapStandIn()
{
  Stop();
}

bool TSoapStandIn::Start()
{
  return d->http.Start();
}

bool TSoapStandIn::StartTls(QString* error)
{
  return d->http.StartTls(error);
}

void TSoapStandIn::Stop()
{
  d->http.Stop();
}

quint16 TSoapStandIn::Port() const
{
  return d->http.Port();
}

QString TSoapStandIn::Url(const QString& path) const
{
  return d->http.Url(path);
}

QByteArray TSoapStandIn::CertificatePem() const
{
  return d->http.CertificatePem();
}

void TSoapStandIn::Answer(const QString& operation, const QByteArray& bodyContent, int delayMs)
{
  // A maker left from an earlier AnswerWith would overwrite this body when the request comes, so
  // it is removed first.
  d->makers.remove(operation);
  d->answers.insert(operation, TAnswer{200, Envelope(bodyContent), delayMs});
}

void TSoapStandIn::AnswerRaw(const QString& operation, int status, const QByteArray& body, int delayMs)
{
  d->makers.remove(operation);
  d->answers.insert(operation, TAnswer{status, body, delayMs});
}

void TSoapStandIn::Fault(const QString& operation, const QString& faultString, const QByteArray& detail)
{
  d->makers.remove(operation);
  // The fault string is plain text and gets escaped; the detail is inserted as it is, so the
  // caller passes well-formed XML.
  QByteArray f = "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" +
                 faultString.toHtmlEscaped().toUtf8() + "</faultstring>";
  if (!detail.isEmpty())
    f += "<detail>" + detail + "</detail>";
  f += "</SOAP-ENV:Fault>";
  d->answers.insert(operation, TAnswer{500, Envelope(f), 0});
}

void TSoapStandIn::NeverAnswer(const QString& operation)
{
  d->makers.remove(operation);
  d->answers.insert(operation, TAnswer{200, {}, -1});
}

void TSoapStandIn::Echo(const QString& operation)
{
  d->makers.remove(operation);
  d->answers.insert(operation, TAnswer{200, {}, 0, true});
}

void TSoapStandIn::AnswerWith(const QString& operation, TAnswerMaker make, int delayMs)
{
  // This entry carries the status and the delay for the maker. Without it the lookup would fall
  // back to the unknown operation's status 500.
  d->answers.insert(operation, TAnswer{200, {}, delayMs});
  d->makers.insert(operation, std::move(make));
}

const QList<TSoapStandIn::TRequest>& TSoapStandIn::Requests() const
{
  // A reference to the live list: it grows with later requests and is emptied by ClearRequests, so
  // a copy is needed to keep a state.
  return d->requests;
}

QList<QByteArray> TSoapStandIn::Bodies(const QString& operation) const
{
  QList<QByteArray> r;
  for (const TRequest& q : d->requests)
    if (q.operation == operation)
      r << q.body;
  return r;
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
