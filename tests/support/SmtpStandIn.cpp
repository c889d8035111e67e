/*
 * Plays the server side of an SMTP submission dialogue on a worker thread and keeps what it
 * accepted for the test to read. Start makes a certificate, starts the thread and creates the
 * listening server there; Serve then ties a session to the connection's socket. Incoming bytes go
 * through Read, which cuts them into command lines for Command or a message body for the record.
 * The caller's thread shares the messages and commands lists with the worker under a mutex, while
 * the login and the refused addresses are read without it and so have to be set before Start.
 */
#include "SmtpStandIn.h"

#include "TestCertificate.h"

#include <QMutex>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

struct TSmtpStandIn::TPrivate {
  QThread thread;
  QObject* context = nullptr;  // lives on the thread, with the server and its connections
  TTestTlsServer* server = nullptr;
  quint16 port = 0;
  QSslCertificate certificate;
  QSslKey key;
  mutable QMutex mutex;  // guards messages and commands
  QTemporaryDir dir;
  QString certFile;
  QByteArray user = "destek@merkez.test", password = "gizli";
  QList<QByteArray> refused;
  QList<TMessage> messages;
  QList<QByteArray> commands;

  // What one connection has reached. It decides how the next bytes are read: as message data, as
  // the answer to a login challenge or as a command.
  struct TSession {
    QPointer<QSslSocket> s;
    QByteArray buffer;
    bool inData = false, authed = false, awaitingAuth = false, plainPartSeen = false;
    TMessage cur;
  };

  void Serve(QSslSocket* s)
  {
    // The readyRead handler holds the session by shared pointer, so it lives as long as that
    // connection to the socket does and needs no owner elsewhere.
    auto session = std::make_shared<TSession>();
    session->s = s;
    QObject::connect(s, &QSslSocket::readyRead, s, [this, session] { Read(*session); });
    QObject::connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
    // Errors of the handshake end the connection: the client refused the certificate.
    QObject::connect(s, &QSslSocket::errorOccurred, s, [s](QAbstractSocket::SocketError) { s->abort(); });
    s->write("220 standin.test ESMTP\r\n");
  }

  static void Reply(TSession& ss, const QByteArray& line) { ss.s->write(line + "\r\n"); }

  void Read(TSession& ss)
  {
    ss.buffer += ss.s->readAll();
    // One read can bring half a line or several commands at once. The loop consumes whatever is
    // complete and leaves the rest in the buffer for the next readyRead.
    for (;;) {
      if (!ss.s)
        return;
      if (ss.inData) {
        // The body ends at a line holding a lone dot. For "Hi\r\n.\r\n" the match is at 2: four
        // bytes are kept, so the data retains its last CRLF, and seven are removed. A dot line
        // right at the start means an empty body and takes three bytes.
        const qsizetype end = ss.buffer.startsWith(".\r\n") ? 0 : ss.buffer.indexOf("\r\n.\r\n");
        if (end < 0)
          return;
        QByteArray data = end == 0 ? QByteArray() : ss.buffer.left(end + 2);
        ss.buffer.remove(0, end == 0 ? 3 : end + 5);
        // The client doubles a dot that begins a line. The replacement finds such lines by the
        // CRLF before them, which the first line lacks, hence the separate check below.
        data.replace("\r\n..", "\r\n.");
        if (data.startsWith(".."))
          data.remove(0, 1);
        ss.cur.Data = data;
        ss.cur.Encrypted = ss.s->isEncrypted();
        {
          QMutexLocker lock(&mutex);
          messages << ss.cur;
        }
        ss.cur = TMessage();
        ss.inData = false;
        Reply(ss, "250 2.0.0 Ok: queued");
        continue;
      }
      const qsizetype eol = ss.buffer.indexOf("\r\n");
      if (eol < 0)
        return;
      const QByteArray line = ss.buffer.left(eol);
      // The line leaves the buffer before it is carried out: after DATA the next pass must find
      // the message's first byte at the front.
      ss.buffer.remove(0, eol + 2);
      Command(ss, line);
    }
  }

  void Command(TSession& ss, const QByteArray& line)
  {
    // The line after a "334" challenge is the credentials, not a command. It is taken before any
    // parsing, and a fixed text is logged in its place.
    if (ss.awaitingAuth) {
      ss.awaitingAuth = false;
      Log("(login)");
      Login(ss, line);
      return;
    }
    const QByteArray upper = line.toUpper();
    Log(upper.startsWith("AUTH PLAIN ") ? QByteArray("AUTH PLAIN (login)") : line);
    const bool tls = ss.s->isEncrypted();
    if (upper.startsWith("EHLO") || upper.startsWith("HELO")) {
      // The login is offered only over TLS, the way submission servers do.
      ss.s->write(tls ? "250-standin.test\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n" : "250-standin.test\r\n250-STARTTLS\r\n250 8BITMIME\r\n");
    } else if (upper == "STARTTLS") {
      if (tls) {
        Reply(ss, "503 5.5.1 TLS already active");
        return;
      }
      // The client waits for this go-ahead in plain text before it begins its handshake, so the
      // reply is flushed out before the socket switches to encryption.
      Reply(ss, "220 2.0.0 Ready to start TLS");
      ss.s->flush();
      ss.s->startServerEncryption();
    } else if (upper.startsWith("AUTH PLAIN")) {
      if (!tls) {
        Reply(ss, "538 5.7.11 Encryption required");
        return;
      }
      // "AUTH PLAIN" is 10 characters long. What follows is the credentials sent along with the
      // command; with nothing there, an empty challenge asks for them on the next line.
      const QByteArray rest = line.mid(10).trimmed();
      if (rest.isEmpty()) {
        ss.awaitingAuth = true;
        Reply(ss, "334 ");
      } else {
        Login(ss, rest);
      }
    } else if (upper.startsWith("MAIL FROM:")) {
      if (!ss.authed) {
        Reply(ss, "530 5.7.0 Authentication required");
        return;
      }
      // A new sender starts a new message, dropping recipients left from an unfinished one. The
      // configured user can stand for the client's, since a login succeeds with that name alone.
      ss.cur = TMessage();
      ss.cur.User = user;
      ss.cur.From = Address(line.mid(10));
      Reply(ss, "250 2.1.0 Ok");
    } else if (upper.startsWith("RCPT TO:")) {
      const QByteArray a = Address(line.mid(8));
      if (!ss.authed) {
        Reply(ss, "530 5.7.0 Authentication required");
      } else if (refused.contains(a)) {
        // The address is compared byte for byte, so case matters. A refusal leaves the recipients
        // accepted so far in place, and the message can still go to them.
        Reply(ss, "550 5.1.1 Mailbox unavailable");
      } else {
        ss.cur.Recipients << a;
        Reply(ss, "250 2.1.5 Ok");
      }
    } else if (upper == "DATA") {
      // Refused recipients were not added to the list, so a message whose recipients were all
      // refused stops here.
      if (ss.cur.Recipients.isEmpty()) {
        Reply(ss, "554 5.5.1 No valid recipients");
        return;
      }
      ss.inData = true;
      Reply(ss, "354 End data with <CR><LF>.<CR><LF>");
    } else if (upper == "RSET" || upper == "NOOP") {
      if (upper == "RSET")
        ss.cur = TMessage();
      Reply(ss, "250 2.0.0 Ok");
    } else if (upper == "QUIT") {
      Reply(ss, "221 2.0.0 Bye");
      ss.s->disconnectFromHost();
    } else {
      Reply(ss, "502 5.5.2 Command not recognised");
    }
  }

  void Log(const QByteArray& line)
  {
    QMutexLocker lock(&mutex);
    commands << line;
  }

  void Login(TSession& ss, const QByteArray& b64)
  {
    // The decoded text is an authorisation identity, the user and the password, separated by zero
    // bytes: "\0ali\0pw" gives three parts, the first empty. The first part is not compared.
    const QList<QByteArray> parts = QByteArray::fromBase64(b64).split('\0');
    ss.authed = parts.size() == 3 && parts[1] == user && parts[2] == password;
    Reply(ss, ss.authed ? "235 2.7.0 Authentication successful" : "535 5.7.8 Authentication credentials invalid");
  }

  static QByteArray Address(QByteArray a)
  {
    a = a.trimmed();
    const qsizetype lt = a.indexOf('<'), gt = a.indexOf('>');
    return lt >= 0 && gt > lt ? a.mid(lt + 1, gt - lt - 1) : a;
  }
};

TSmtpStandIn::TSmtpStandIn() : d(std::make_unique<TPrivate>()) {}

TSmtpStandIn::~TSmtpStandIn()
{
  // The thread's end triggers the deletion of the context, which takes the server with it. Waiting
  // keeps the private data alive until the worker has stopped using it.
  if (d->thread.isRunning()) {
    d->thread.quit();
    d->thread.wait();
  }
}

bool TSmtpStandIn::Start(QString* error)
{
  const auto fail = [&](const char* text) {
    if (error)
      *error = QString::fromLatin1(text);
    return false;
  };
  QByteArray certPem, keyPem;
  if (!MakeTestCertificate(certPem, keyPem))
    return fail("the test certificate could not be made");
  d->certificate = QSslCertificate(certPem, QSsl::Pem);
  d->key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
  if (d->certificate.isNull() || d->key.isNull())
    return fail("the test certificate or key could not be read");
  d->certFile = d->dir.filePath(QStringLiteral("standin.pem"));
  QFile f(d->certFile);
  if (!f.open(QIODevice::WriteOnly) || f.write(certPem) != certPem.size())
    return fail("the certificate file could not be written");
  f.close();
  d->context = new QObject;
  d->context->moveToThread(&d->thread);
  QObject::connect(&d->thread, &QThread::finished, d->context, &QObject::deleteLater);
  d->thread.start();
  // The server is created inside the worker so that its events are served there. The blocking call
  // makes the port known before Start goes on; it would deadlock if the thread were not running
  // yet.
  QMetaObject::invokeMethod(
      d->context,
      [p = d.get()] {
        p->server = new TTestTlsServer;
        p->server->setParent(p->context);
        p->server->tls = true;
        p->server->encryptAtOnce = false;  // plain text until STARTTLS
        p->server->certificate = p->certificate;
        p->server->key = p->key;
        // The cast holds because with tls set the server creates its pending connections as
        // QSslSocket.
        QObject::connect(p->server, &QTcpServer::newConnection, p->server, [p] {
          while (QTcpSocket* s = p->server->nextPendingConnection())
            p->Serve(static_cast<QSslSocket*>(s));
        });
        if (p->server->listen(QHostAddress::LocalHost, 0))
          p->port = p->server->serverPort();
      },
      Qt::BlockingQueuedConnection);
  // The port stays 0 unless listening succeeded, so it doubles as the result of the call above.
  if (!d->port)
    return fail("the stand-in could not listen");
  return true;
}

quint16 TSmtpStandIn::Port() const { return d->port; }
QString TSmtpStandIn::CertificateFile() const { return d->certFile; }

void TSmtpStandIn::SetLogin(const QByteArray& user, const QByteArray& password)
{
  d->user = user;
  d->password = password;
}

void TSmtpStandIn::RefuseRecipient(const QByteArray& address) { d->refused << address; }

QList<TSmtpStandIn::TMessage> TSmtpStandIn::Messages() const
{
  // The list is copied under the lock, so the caller can go through it while the worker records
  // further messages.
  QMutexLocker lock(&d->mutex);
  return d->messages;
}

QList<QByteArray> TSmtpStandIn::Commands() const
{
  QMutexLocker lock(&d->mutex);
  return d->commands;
}
