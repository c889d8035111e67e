#pragma once
#include <QString>
#include <memory>

// A loopback stand-in between a connection and the test server: listens on 127.0.0.1 on a
// free port and passes every session through to the server's Unix socket (PGHOST, PGPORT).
// Armed, it drops the client's side of the next session that sends a COMMIT, so that the
// client never reads the COMMIT's answer: after the server has answered it (the work stored)
// or without passing it on (the server rolls back when the session goes). Runs on a thread
// of its own, because the client waits inside the client library; each drop fires once.
class TPgStandIn {
public:
  enum class TDrop {
    None,
    AfterCommit,   // the COMMIT reaches the server and is done; its answer is not relayed
    BeforeCommit,  // the COMMIT never reaches the server
  };

  TPgStandIn();
  ~TPgStandIn();
  TPgStandIn(const TPgStandIn&) = delete;
  TPgStandIn& operator=(const TPgStandIn&) = delete;

  quint16 Port() const;
  // `connectString` with its host and port replaced by the stand-in's.
  QString Through(const QString& connectString) const;
  void Arm(TDrop drop);
  // True once an armed drop has happened (and it is disarmed again).
  bool Dropped() const;

  // A test's data rows for both drops: columns "drop" (int, a TDrop) and "stored" (bool),
  // rows "saved" (AfterCommit) and "not saved" (BeforeCommit).
  static void CommitLossRows();

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};
