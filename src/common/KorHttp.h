#pragma once
#include <QByteArray>
#include <QString>

class QNetworkAccessManager;
class QNetworkRequest;

// What one blocking HTTP POST brought back.
struct TKorHttpResult {
  bool TimedOut = false;
  QString SslErrors;  // the certificate's faults; the request then failed
  int Status = 0;  // 0: no HTTP answer at all
  QString Reason;  // the status line's text
  bool NetworkError = false;
  QString ErrorText;  // the network layer's text, when NetworkError
  QByteArray Body;
  bool Ok() const { return !TimedOut && SslErrors.isEmpty() && !NetworkError && Status >= 200 && Status < 300; }
};

// Posts the body and waits for the whole answer in the framework's local wait (KorPompa.h):
// the windows keep painting, no user input gets through and no page is freed meanwhile. A certificate error is never ignored;
// timeoutMs 0 waits without limit.
TKorHttpResult KorHttpPost(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray& body,
                           int timeoutMs);
