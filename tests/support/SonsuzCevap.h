#pragma once
// A loopback peer that answers every request with a body of a given size (1 GB by default)
// streamed from one small chunk written over and over: the answer is never held, on either
// side. The length is declared in the header, or the body is sent chunked without one. Runs
// on a thread of its own, as a peer on the network does: the client's thread is the client's
// alone. Counts what it sent.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <memory>

class TSonsuzCevap {
public:
  explicit TSonsuzCevap(bool declared, qint64 size = 1024LL * 1024 * 1024) : m_declared(declared), m_size(size)
  {
    m_context.moveToThread(&m_thread);
    m_thread.start();
  }
  ~TSonsuzCevap()
  {
    QMetaObject::invokeMethod(
        &m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
  }
  bool Start()
  {
    bool ok = false;
    QMetaObject::invokeMethod(
        &m_context, [this, &ok] {
          m_server = std::make_unique<QTcpServer>();
          QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
            while (QTcpSocket* s = m_server->nextPendingConnection())
              Serve(s);
          });
          ok = m_server->listen(QHostAddress::LocalHost, 0);
          m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return ok;
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/cevap").arg(m_port); }
  // The body's bytes written to the socket so far.
  qint64 Sent() const { return m_sent; }

private:
  void Serve(QTcpSocket* s)
  {
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    auto* header = new QByteArray;
    QObject::connect(s, &QObject::destroyed, s, [header] { delete header; });
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, header] {
      if (header->isEmpty() && !header->isNull())
        return;  // answering already
      *header += s->readAll();
      if (!header->contains("\r\n\r\n"))
        return;
      *header = QByteArray("");  // empty, not null: the answer has begun
      QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
      head += m_declared ? "Content-Length: " + QByteArray::number(m_size) + "\r\n" : QByteArray("Transfer-Encoding: chunked\r\n");
      s->write(head + "\r\n");
      m_left = m_size;
      More(s);
    });
    QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s] { More(s); });
  }

  // Tops the socket's queue up to a megabyte: a slow reader holds the peer back.
  void More(QTcpSocket* s)
  {
    static const QByteArray chunk(64 * 1024, 'x');
    static const QByteArray framed = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    while (m_left > 0 && s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 1024 * 1024) {
      const qint64 n = std::min<qint64>(m_left, chunk.size());
      if (m_declared)
        s->write(chunk.constData(), n);
      else if (n == chunk.size())
        s->write(framed);
      else
        s->write(QByteArray::number(n, 16) + "\r\n" + chunk.left(n) + "\r\n");
      m_left -= n;
      m_sent += n;
      if (m_left == 0 && !m_declared)
        s->write("0\r\n\r\n");
    }
  }

  QThread m_thread;
  QObject m_context;  // lives on m_thread: the server and its sockets are served there
  std::unique_ptr<QTcpServer> m_server;
  quint16 m_port = 0;
  bool m_declared;
  qint64 m_size, m_left = 0;
  std::atomic<qint64> m_sent{0};
};
