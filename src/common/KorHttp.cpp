#include "KorHttp.h"
#include "KorPompa.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

#include <memory>

namespace {
qint64 g_answerLimit = KorHttpVarsayilanCevapSiniri;
}  // namespace

void KorHttpSetAnswerLimit(qint64 bytes)
{
  g_answerLimit = bytes > 0 ? bytes : KorHttpVarsayilanCevapSiniri;
}

qint64 KorHttpAnswerLimit()
{
  return g_answerLimit;
}

QString KorHttpAnswerLimitText()
{
  const qint64 mb = g_answerLimit / (1024 * 1024);
  return mb > 0 ? QStringLiteral("%1 MB").arg(mb) : QStringLiteral("%1 bayt").arg(g_answerLimit);
}

TKorHttpResult KorHttpPost(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray& body,
                           int timeoutMs)
{
  TKorHttpResult r;
  QNetworkReply* reply = network.post(request, body);
  std::unique_ptr<QNetworkReply> guard(reply);
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&r](const QList<QSslError>& errors) {
    // Never ignored: the reply then fails, and the reason is kept for the message.
    for (const QSslError& e : errors)
      r.SslErrors += (r.SslErrors.isEmpty() ? QString() : QStringLiteral("; ")) + e.errorString();
  });
  TKorYerelBekleme bekleme;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, reply, [&] {
    r.TimedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [&bekleme] { bekleme.Bitir(); });
  // The answer is taken as it comes, so that no more than the limit is ever held: a declared
  // length past it is refused before the body, a body that grows past it is cut there.
  const qint64 limit = g_answerLimit;
  const auto cut = [&] {
    r.TooLarge = true;
    r.Body.clear();
    r.Body.squeeze();
    reply->abort();
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
    bool ok = false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok && declared > limit && !r.TooLarge)
      cut();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    if (r.TooLarge)
      return;
    if (r.Body.size() + reply->bytesAvailable() > limit) {
      cut();
      return;
    }
    r.Body += reply->readAll();
  });
  // The read buffer holds back Qt's network thread too, which reads the socket: without it
  // that thread reads on as fast as the peer sends while this one is busy elsewhere. A request
  // with a body is started from the event loop, and a size set before that start never reaches
  // the network thread; so the start is delivered here, and the size follows it there at once.
  QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
  reply->setReadBufferSize(qMin<qint64>(limit, 1024 * 1024));
  if (timeoutMs > 0)
    timer.start(timeoutMs);
  if (!reply->isFinished())
    bekleme.Calistir();
  timer.stop();
  if (r.TimedOut || r.TooLarge) {
    r.Body.clear();
    return r;
  }
  if (r.Body.size() + reply->bytesAvailable() > limit) {
    cut();
    return r;
  }
  r.Body += reply->readAll();
  r.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  r.Reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  // An HTTP error status is told by Status; the network layer's own failures by this.
  if (reply->error() != QNetworkReply::NoError) {
    r.NetworkError = r.Status < 400;
    r.ErrorText = reply->errorString();
  }
  return r;
}
