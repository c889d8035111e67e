#pragma once
#include "KorDataM.h"

#include <QScopeGuard>
#include <QString>
#include <memory>

// A loopback stand-in between a connection and the test server: listens on 127.0.0.1 on a
// free port and passes every session through to the server's Unix socket (PGHOST, PGPORT).
// Armed, it drops the client's side of the next session that sends a COMMIT, so that the
// client never reads the COMMIT's answer: after the server has answered it (the work stored)
// or without passing it on (the server rolls back when the session goes); it may then refuse
// new sessions until the test lets them through again. Runs on a thread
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
  // Routes the data module's connection through the stand-in; the guard routes it straight
  // back.
  [[nodiscard]] auto Route(TKorDM& dm)
  {
    const QString direct = dm.AppConnection.ConnectionString();
    dm.Connect(Through(direct));
    return qScopeGuard([&dm, direct] { dm.Connect(direct); });
  }
  // `connectString` with its host and port replaced by the stand-in's.
  QString Through(const QString& connectString) const;
  // `thenAway`: from the drop on, every new session is refused at once (the server still
  // away, as when it was stopped in the commit) until the test calls Back().
  void Arm(TDrop drop, bool thenAway = false);
  // True once an armed drop has happened (and it is disarmed again).
  bool Dropped() const;
  // New sessions pass again; how many were refused while away.
  int Back();

  // A test's data rows for both drops: columns "drop" (int, a TDrop), "stored" (bool) and
  // "away" (bool: the server still away when the save looks for its rows), rows "saved"
  // (AfterCommit) and "not saved" (BeforeCommit), each also with the server away.
  static void CommitLossRows();
  // What a save tells when its rows could not be looked for, the server still away
  // (`subject`: "Kayıt", or the edit screen's "N numaralı kayıt").
  static QString AwayText(const QString& subject = QStringLiteral("Kayıt"));

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};
