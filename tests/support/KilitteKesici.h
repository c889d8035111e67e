#pragma once
#include "KorConnection.h"

#include <QThread>
#include <atomic>
#include <thread>

// Ends a session in the middle of one of its statements: from a connection of its own, on a
// thread of its own, it holds `table` locked, ends the session `pid` the moment that session is
// seen waiting for the lock, and lets the lock go once the session is gone. Start() returns once
// the lock is held, so the statement the caller sends next meets the loss half-way.
class TKilitteKesici {
public:
  TKilitteKesici(QString connectString, int pid, QString table)
      : m_connectString(std::move(connectString)), m_pid(pid), m_table(std::move(table)) {}
  ~TKilitteKesici() { Join(); }
  TKilitteKesici(const TKilitteKesici&) = delete;
  TKilitteKesici& operator=(const TKilitteKesici&) = delete;

  void Start()
  {
    if (m_thread.joinable())
      return;
    m_thread = std::thread([this] { Run(); });
    while (m_step.load() == 0)
      QThread::yieldCurrentThread();
  }
  bool Started() const { return m_thread.joinable(); }
  // The session is ended at the first statement it sends after its COMMIT (the read-back of
  // what was stored): the recorder starts the cut there. The caller takes the recorder away.
  void CommitSonrasinda(TKorConnection& c)
  {
    c.StatementRecorder = [this, commit = false](const QString& s) mutable {
      if (s == QLatin1String("COMMIT WORK"))
        commit = true;
      else if (commit)
        Start();
    };
  }
  // True when the session was ended and the lock let go.
  bool Join()
  {
    if (m_thread.joinable())
      m_thread.join();
    return m_step.load() == 2;
  }

private:
  void Run()
  {
    try {
      TKorConnection c(QStringLiteral("kilitte_kesici"));
      c.SetConnectionString(m_connectString);
      c.Open();
      c.Exec(QStringLiteral("BEGIN"));
      c.Exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(m_table));
      m_step = 1;
      // The waits are for events; the limits only keep a broken test from hanging. Inside its
      // transaction this session sees the activity view as first read, unless told to read it again.
      const QString fresh = QStringLiteral("SELECT pg_stat_clear_snapshot()");
      bool ended = false;
      for (int i = 0; i < 24000 && !ended; ++i) {
        c.Exec(fresh);
        ended = c.Scalar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = ? "
                                        "AND wait_event_type = 'Lock'"),
                         {m_pid})
                    .toBool();
        if (!ended)
          QThread::msleep(5);
      }
      for (int i = 0; i < 24000; ++i) {
        c.Exec(fresh);
        if (!c.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = ?)"), {m_pid}).toBool())
          break;
        QThread::msleep(5);
      }
      c.Exec(QStringLiteral("ROLLBACK"));
      if (ended)
        m_step = 2;
    } catch (const std::exception&) {
      if (m_step.load() == 0)
        m_step = -1;
    }
  }

  QString m_connectString;
  int m_pid;
  QString m_table;
  std::atomic<int> m_step{0};
  std::thread m_thread;
};
