#pragma once
// A loopback peer that answers every request with a body of a given size (1 GB by default)
// streamed from one small chunk written over and over: the answer is never held, on either
// side. The length is declared in the header, or the body is sent chunked without one. Runs
// on the caller's thread: the client's local event loop serves it. Counts what it sent.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

class TSonsuzCevap {
public:
  explicit TSonsuzCevap(bool declared, qint64 size = 1024LL * 1024 * 1024) : m_declared(declared), m_size(size)
  {
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
      while (QTcpSocket* s = m_server.nextPendingConnection())
        Serve(s);
    });
  }
  bool Start() { return m_server.listen(QHostAddress::LocalHost, 0); }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/cevap").arg(m_server.serverPort()); }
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

  QTcpServer m_server;
  bool m_declared;
  qint64 m_size, m_left = 0, m_sent = 0;
};
