#include "KorHttp.h"
#include "KorPompa.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

#include <memory>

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
  if (timeoutMs > 0)
    timer.start(timeoutMs);
  if (!reply->isFinished())
    bekleme.Calistir();
  timer.stop();
  if (r.TimedOut)
    return r;
  r.Body = reply->readAll();
  r.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  r.Reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  // An HTTP error status is told by Status; the network layer's own failures by this.
  if (reply->error() != QNetworkReply::NoError) {
    r.NetworkError = r.Status < 400;
    r.ErrorText = reply->errorString();
  }
  return r;
}
