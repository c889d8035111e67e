#pragma once
#include "KorConnection.h"
#include "KorError.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

// Ends one session of the test server from a connection of its own, on a thread of its own,
// the moment that session is seen waiting on `waitEvent` (such as "PgSleep"): a statement
// the test's thread is running meets the loss half-way, as when a server goes away.
class TSessionEnder {
public:
  TSessionEnder(QString connectString, int pid, QString waitEvent = QStringLiteral("PgSleep"))
      : m_connectString(std::move(connectString)), m_pid(pid), m_waitEvent(std::move(waitEvent))
  {
    m_thread = std::thread([this] { Run(); });
  }
  ~TSessionEnder() { Join(); }
  TSessionEnder(const TSessionEnder&) = delete;
  TSessionEnder& operator=(const TSessionEnder&) = delete;

  // True when the session was ended.
  bool Join()
  {
    if (m_thread.joinable())
      m_thread.join();
    return m_ended;
  }

private:
  void Run()
  {
    try {
      TKorConnection c(QStringLiteral("ender"));
      c.SetConnectionString(m_connectString);
      c.Open();
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 20000) {
        // Waited for: the session's notice is in its socket when this returns.
        const QVariant done = c.Scalar(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                                      "WHERE pid = ? AND wait_event = ?"),
                                       {m_pid, m_waitEvent});
        if (done.toBool()) {
          m_ended = true;
          return;
        }
        QThread::msleep(5);
      }
    } catch (const EKorError&) {
    }
  }

  QString m_connectString;
  int m_pid;
  QString m_waitEvent;
  std::atomic<bool> m_ended{false};
  std::thread m_thread;
};
