// An answer longer than the limit is cut as it arrives: a 1 GB answer from a loopback peer,
// its length declared or sent chunked without one, is refused with the process's memory
// staying flat, and the peer is held back and stopped long before it has sent it, however
// long this thread is kept from reading.
#include "KorHttp.h"
#include "KorPompa.h"
#include "SonsuzCevap.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTest>
#include <chrono>
#include <malloc.h>
#include <thread>
#include <utility>

namespace {

// The bytes the process holds on its heap (glibc; 0 where the allocator does not tell).
qint64 HeapInUse()
{
  return qint64(mallinfo2().uordblks);
}

}  // namespace

class TestKorHttp : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { KorHttpSetAnswerLimit(KorHttpVarsayilanCevapSiniri); }

  void limitIsASetting()
  {
    QCOMPARE(KorHttpAnswerLimit(), 64LL * 1024 * 1024);
    QCOMPARE(KorHttpAnswerLimitText(), QStringLiteral("64 MB"));
    KorHttpSetAnswerLimit(8LL * 1024 * 1024);
    QCOMPARE(KorHttpAnswerLimitText(), QStringLiteral("8 MB"));
    KorHttpSetAnswerLimit(0);  // no limit is no setting: the default
    QCOMPARE(KorHttpAnswerLimit(), KorHttpVarsayilanCevapSiniri);
  }

  void aGigabyteIsRefusedWithMemoryFlat_data()
  {
    QTest::addColumn<bool>("declared");
    QTest::newRow("length declared") << true;
    QTest::newRow("chunked") << false;
  }
  void aGigabyteIsRefusedWithMemoryFlat()
  {
    QFETCH(bool, declared);
    const qint64 limit = 8LL * 1024 * 1024;
    KorHttpSetAnswerLimit(limit);
    TSonsuzCevap peer(declared);
    QVERIFY(peer.Start());
    QNetworkRequest request{QUrl(peer.Url())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml"));
    // What the peer may have sent by the refusal: the limit this thread takes, the read buffer,
    // and what the loopback sockets and the peer's own queue hold between them (a few tens of
    // megabytes at most, however busy the machine).
    const qint64 bound = 8 * limit;
    // Once the request is on its way this thread is kept from reading, as a loaded machine keeps
    // it, for a second or until the peer has sent past the bound: Qt's network thread, which
    // reads the socket, is held back by the read buffer all that time and reads no more ahead.
    bool kept = false;
    KorPompa::Gozlemci = [&peer, &kept, bound] {
      if (std::exchange(kept, true))
        return;
      for (QDeadlineTimer held(1000); !held.hasExpired() && peer.Sent() <= bound;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto after = qScopeGuard([] { KorPompa::Gozlemci = {}; });
    const qint64 before = HeapInUse();
    TKorHttpResult r;
    {
      QNetworkAccessManager network;
      r = KorHttpPost(network, request, "<istek/>", 60000);
    }
    const qint64 grew = HeapInUse() - before;
    QVERIFY(r.TooLarge);
    QVERIFY(!r.Ok());
    QVERIFY(r.Body.isEmpty());
    QVERIFY2(grew < 4 * limit, qPrintable(QString::number(grew)));
    // A declared length is refused before the body; a chunked body once past the limit.
    QVERIFY2(peer.Sent() <= bound, qPrintable(QString::number(peer.Sent())));
  }

  // At the limit exactly an answer is taken whole.
  void anAnswerAtTheLimitIsTaken()
  {
    KorHttpSetAnswerLimit(1024 * 1024);
    TSonsuzCevap peer(false, 1024 * 1024);
    QVERIFY(peer.Start());
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(peer.Url())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml"));
    const TKorHttpResult r = KorHttpPost(network, request, "<istek/>", 60000);
    QVERIFY(r.Ok());
    QCOMPARE(r.Body.size(), 1024 * 1024);
  }
};

QTEST_GUILESS_MAIN(TestKorHttp)
#include "test_korhttp.moc"
