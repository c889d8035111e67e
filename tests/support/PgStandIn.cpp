/*
 * Carries each database session between two sockets on a thread with its own event loop. The
 * constructor starts that thread and blocks until the listener has a port; each accepted
 * connection then gets a pipe, which cuts the client's bytes into whole messages but relays the
 * server's bytes as they come. Test and pipes meet only in the atomics of the private struct:
 * arming sets them, the first pipe to see a COMMIT consumes them, and the test reads the outcome.
 */
#include "PgStandIn.h"
#include "KorConnection.h"

#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <future>

namespace {
// One session passed through: the client's messages are read whole, so that a COMMIT is
// seen as a message and not as text inside some other statement.
class TPipe : public QObject {
public:
  TPipe(QTcpSocket* client, const QString& serverPath, std::atomic<int>& armed, std::atomic<bool>& dropped,
        std::atomic<bool>& awayAfter, std::atomic<bool>& away, QObject* parent)
      : QObject(parent), m_client(client), m_armed(armed), m_dropped(dropped), m_awayAfter(awayAfter), m_away(away)
  {
    m_client->setParent(this);
    m_server = new QLocalSocket(this);
    m_server->connectToServer(serverPath);
    if (!m_server->waitForConnected(5000)) {
      End();
      return;
    }
    connect(m_client, &QTcpSocket::readyRead, this, &TPipe::FromClient);
    connect(m_server, &QLocalSocket::readyRead, this, &TPipe::FromServer);
    connect(m_client, &QTcpSocket::disconnected, this, &TPipe::End);
    connect(m_server, &QLocalSocket::disconnected, this, &TPipe::End);
    // Bytes that arrived before the connects above raise no further readyRead, so they are fetched
    // here.
    FromClient();
  }

private:
  void FromClient()
  {
    m_fromClient += m_client->readAll();
    for (;;) {
      // The first messages (the startup packet, an SSL or GSS request) have no type byte.
      const int head = m_started ? 1 : 0;
      // The length field counts itself but not the type byte: a query "COMMIT" with its closing
      // zero has length 11 and takes 12 bytes. An incomplete message stays buffered until the next
      // readyRead.
      if (m_fromClient.size() < head + 4)
        return;
      const qint64 length = qFromBigEndian<qint32>(m_fromClient.constData() + head);
      if (length < 4 || m_fromClient.size() < head + length)
        return;
      const QByteArray message = m_fromClient.left(head + length);
      m_fromClient.remove(0, head + length);
      // An SSL or GSS request carries another code, so it passes through and the message after it
      // is still read as untyped.
      if (!m_started && length >= 8 && qFromBigEndian<qint32>(message.constData() + 4) == 0x30000)
        m_started = true;  // protocol 3.0: typed messages follow
      else if (m_started && message.at(0) == 'Q' && IsCommit(message.mid(5))) {
        // The exchange disarms in one step, so two sessions committing together can't both take
        // the same drop.
        const int drop = m_armed.exchange(int(TPgStandIn::TDrop::None));
        if (drop == int(TPgStandIn::TDrop::BeforeCommit)) {
          Dropped();
          return;
        }
        // Set before the COMMIT is forwarded, so no byte of its answer can slip through to the
        // client.
        if (drop == int(TPgStandIn::TDrop::AfterCommit))
          m_swallow = true;
      }
      m_server->write(message);
    }
  }

  void FromServer()
  {
    const QByteArray data = m_server->readAll();
    if (!m_swallow) {
      m_client->write(data);
      return;
    }
    // The COMMIT's answer ends with the server's ready-for-query message: done by then.
    m_answer += data;
    // The answer may come split over several reads, hence the search in the collected bytes. The
    // explicit size keeps the zero bytes of the literal.
    if (m_answer.contains(QByteArray("Z\0\0\0\x05", 5)))
      Dropped();
  }

  void Dropped()
  {
    // Away before the client can see its session gone and open another.
    if (m_awayAfter.exchange(false))
      m_away = true;
    // Set after the away flag: a test that sees the drop also finds new sessions already refused.
    m_dropped = true;
    End();
  }

  static bool IsCommit(const QByteArray& query)
  {
    const QByteArray q = query.trimmed().toUpper();
    return q.startsWith("COMMIT") || q.startsWith("END");
  }

  void End()
  {
    // Aborting a connected socket emits disconnected, which leads back here; the flag stops that
    // second pass. Deletion is deferred because the caller is often a slot of these same sockets.
    if (m_ended)
      return;
    m_ended = true;
    m_client->abort();
    m_server->abort();
    deleteLater();
  }

  QTcpSocket* m_client;
  QLocalSocket* m_server = nullptr;
  std::atomic<int>& m_armed;
  std::atomic<bool>& m_dropped;
  std::atomic<bool>& m_awayAfter;
  std::atomic<bool>& m_away;
  QByteArray m_fromClient;
  QByteArray m_answer;
  bool m_started = false;
  bool m_swallow = false;
  bool m_ended = false;
};
}  // namespace

// The pipes hold references to these atomics, so the struct must outlive the thread's work. The
// listener is touched on that thread alone.
struct TPgStandIn::TPrivate {
  QThread thread;
  QTcpServer* listener = nullptr;
  quint16 port = 0;
  std::atomic<int> armed{int(TDrop::None)};
  std::atomic<bool> dropped{false};
  std::atomic<bool> awayAfter{false};  // away from the next drop on
  std::atomic<bool> away{false};       // new sessions refused
  std::atomic<int> refused{0};
};

TPgStandIn::TPgStandIn() : d(std::make_unique<TPrivate>())
{
  const QString serverPath = QStringLiteral("%1/.s.PGSQL.%2")
                                 .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", QStringLiteral("5432")));
  // Captured by reference below, which holds because the constructor doesn't return before the
  // value is set. A failed listen yields port 0.
  std::promise<quint16> listening;
  auto port = listening.get_future();
  // Both run on the stand-in's thread, where its sockets live.
  QObject::connect(
      &d->thread, &QThread::started, &d->thread, [this, serverPath, &listening] {
        // Created in this slot so that it belongs to the new thread; the QThread object itself
        // belongs to its creator's, hence the direct connections.
        d->listener = new QTcpServer;
        QObject::connect(d->listener, &QTcpServer::newConnection, d->listener, [this, serverPath] {
          while (QTcpSocket* c = d->listener->nextPendingConnection()) {
            if (d->away) {
              // The client reads the end of the connection as a server that is not there.
              ++d->refused;
              c->abort();
              c->deleteLater();
              continue;
            }
            new TPipe(c, serverPath, d->armed, d->dropped, d->awayAfter, d->away, d->listener);
          }
        });
        listening.set_value(d->listener->listen(QHostAddress::LocalHost) ? d->listener->serverPort() : 0);
      },
      Qt::DirectConnection);
  QObject::connect(
      &d->thread, &QThread::finished, &d->thread, [this] {
        delete d->listener;  // its sessions are its children: gone with it
        d->listener = nullptr;
      },
      Qt::DirectConnection);
  d->thread.start();
  d->port = port.get();
}

TPgStandIn::~TPgStandIn()
{
  // Leaving the event loop triggers the finished handler, which deletes the listener and its
  // pipes; the wait lets that happen before the members go.
  d->thread.quit();
  d->thread.wait(10000);
}

quint16 TPgStandIn::Port() const { return d->port; }

QString TPgStandIn::Through(const QString& connectString) const
{
  QString s;
  for (const auto& [key, value] : KorConnectPairs(connectString))
    if (key != QLatin1String("host") && key != QLatin1String("port"))
      s += KorConnectPair(key, value);
  return s + KorConnectPair(QStringLiteral("host"), QStringLiteral("127.0.0.1")) +
         KorConnectPair(QStringLiteral("port"), QString::number(d->port));
}

void TPgStandIn::Arm(TDrop drop, bool thenAway)
{
  d->dropped = false;
  d->awayAfter = thenAway;
  // Stored last, so that a COMMIT which finds the drop armed also finds the two flags above
  // already set.
  d->armed = int(drop);
}

bool TPgStandIn::Dropped() const { return d->dropped; }

int TPgStandIn::Back()
{
  d->away = false;
  // Reading also resets the count, so a second call straight after gives 0.
  return d->refused.exchange(0);
}

void TPgStandIn::CommitLossRows()
{
  QTest::addColumn<int>("drop");
  QTest::addColumn<bool>("stored");
  QTest::addColumn<bool>("away");
  QTest::newRow("saved") << int(TDrop::AfterCommit) << true << false;
  QTest::newRow("not saved") << int(TDrop::BeforeCommit) << false << false;
  QTest::newRow("saved, server away") << int(TDrop::AfterCommit) << true << true;
  QTest::newRow("not saved, server away") << int(TDrop::BeforeCommit) << false << true;
}

QString TPgStandIn::AwayText(const QString& subject)
{
  return QStringLiteral("error: Kaydet: veritabanı sunucusuyla bağlantı, kaydın sonucu alınamadan koptu. %1 yeni bağlantıda "
                        "aranamadı: sunucuya ulaşılamıyor; kaydedilmiş olabilir. Girilen bilgiler ekranda. Sunucuya yeniden "
                        "ulaşılınca \"Kaydet\"e basın: kayıt önce aranır, kaydedilmişse yeniden yazılmaz.")
      .arg(subject);
}
