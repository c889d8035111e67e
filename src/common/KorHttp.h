#pragma once
#include <QByteArray>
#include <QString>

class QNetworkAccessManager;
class QNetworkRequest;

// What one blocking HTTP POST brought back.
struct TKorHttpResult {
  bool TimedOut = false;
  QString SslErrors;  // the certificate's faults; the request then failed
  int Status = 0;     // 0: no HTTP answer at all
  QString Reason;     // the status line's text
  bool NetworkError = false;
  QString ErrorText;  // the network layer's text, when NetworkError
  // The answer was longer than the limit (its declared length, or the bytes that came): it
  // was cut off there and Body is empty.
  bool TooLarge = false;
  QByteArray Body;
  bool Ok() const
  {
    return !TimedOut && !TooLarge && SslErrors.isEmpty() && !NetworkError && Status >= 200 && Status < 300;
  }
};

// The largest answer a request takes (bytes): the installation's setting, 64 MB unless told.
// A longer one is cut off as it arrives, never held whole.
constexpr qint64 KorHttpVarsayilanCevapSiniri = 64LL * 1024 * 1024;
void KorHttpSetAnswerLimit(qint64 bytes);
qint64 KorHttpAnswerLimit();
// "64 MB": the limit as a message names it.
QString KorHttpAnswerLimitText();

// Posts the body and waits for the whole answer in the framework's local wait (KorPompa.h):
// the windows keep painting, no user input gets through and no page is freed meanwhile. A
// certificate error is never ignored; timeoutMs 0 waits without limit. The answer is taken as it
// arrives, up to the answer limit.
TKorHttpResult KorHttpPost(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray& body,
                           int timeoutMs);
