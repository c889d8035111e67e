// An answer longer than the limit is cut as it arrives: a 1 GB answer from a loopback peer,
// its length declared or sent chunked without one, is refused with the process's memory
// staying flat, and the peer is stopped long before it has sent it.
#include "KorHttp.h"
#include "SonsuzCevap.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTest>
#include <malloc.h>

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
    const qint64 before = HeapInUse();
    TKorHttpResult r;
    {
      // Qt's network thread reads a chunked body ahead of the refusal, as fast as the peer sends
      // while this thread is busy elsewhere (a loaded machine: over a hundred megabytes), and
      // frees it once its manager is gone: what is held is measured after that.
      QNetworkAccessManager network;
      r = KorHttpPost(network, request, "<istek/>", 60000);
    }
    const qint64 grew = HeapInUse() - before;
    QVERIFY(r.TooLarge);
    QVERIFY(!r.Ok());
    QVERIFY(r.Body.isEmpty());
    QVERIFY2(grew < 4 * limit, qPrintable(QString::number(grew)));
    // A declared length is refused before the body; a chunked body once past the limit. What
    // the loopback peer has pushed into the sockets and Qt's network thread before the refusal
    // lands grows with how busy the machine is, so the bound is a quarter of the gigabyte: the
    // peer is stopped long before it has sent it, and none of it is held.
#ifndef __SANITIZE_ADDRESS__
    // Under the sanitizers this thread runs several times slower than Qt's own network thread,
    // which is not instrumented and reads on meanwhile: there the bound says nothing.
    QVERIFY2(peer.Sent() < 1024LL * 1024 * 1024 / 4, qPrintable(QString::number(peer.Sent())));
#endif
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
