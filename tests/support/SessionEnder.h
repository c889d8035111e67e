#pragma once
#include "KorConnection.h"
#include "KorError.h"
#include "SessionEnd.h"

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
      // The session's wait and then its end are waited for as events, however long a busy
      // machine takes; the limit only keeps a broken test from hanging.
      QElapsedTimer t;
      t.start();
      bool signalled = false;
      while (!signalled && t.elapsed() < kSessionGoneWait) {
        signalled = c.Scalar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = ? AND wait_event = ?"),
                             {m_pid, m_waitEvent})
                        .toBool();
        if (!signalled)
          QThread::msleep(5);
      }
      // Gone: the session's notice is in its socket by then.
      while (signalled && t.elapsed() < 2 * kSessionGoneWait) {
        if (!c.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = ?)"), {m_pid}).toBool()) {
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
