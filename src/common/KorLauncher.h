#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

// What a program run to its end gave back.
struct TKorRunResult {
  bool Started = false;    // false: the program could not be started (not installed, no right)
  bool TimedOut = false;   // stopped after the time allowed
  bool Stopped = false;    // stopped because the user asked (options' Stop)
  int ExitCode = -1;       // -1 when it did not start, did not finish or crashed
  QByteArray Output;       // its standard output
  QByteArray ErrorOutput;  // its standard error
  bool Ok() const { return Started && !TimedOut && !Stopped && ExitCode == 0; }
};

// How to run it: extra environment (secrets such as a password travel here, never in the
// arguments), each line of its standard error as it comes (its progress), a time limit.
struct TKorRunOptions {
  QHash<QString, QString> Environment;  // added to the program's own environment
  std::function<void(const QString& line)> Progress;
  int TimeoutMs = -1;          // -1: no limit
  QString WorkDir;             // its working folder; empty: the caller's
  bool MergeChannels = false;  // standard error joined to standard output (Output holds both)
  bool NoUserInput = false;    // while waiting the window repaints but takes no input (the default wait)
  std::function<bool()> Stop;  // asked while waiting: true ends the program (the user's stop)
  // Called between two looks at the program instead of the framework's own wait: the caller's
  // screen lets its events through inside its batch guard, so its stop press reaches it.
  std::function<void()> Pompa;
};

// Every external program, file or web page the program opens goes through the current
// launcher. Programs are started directly with their arguments, never through a shell.
class TKorLauncher {
public:
  virtual ~TKorLauncher() = default;
  // Starts a program and returns at once; false when it could not be started.
  virtual bool StartDetached(const QString& program, const QStringList& args, const QString& workDir = {}) = 0;
  // Runs a program to its end (at most timeoutMs) and gives its exit code, -1 when it
  // could not run or did not finish; its standard output goes to output when given.
  virtual int Run(const QString& program, const QStringList& args, int timeoutMs, QByteArray* output = nullptr) = 0;
  // Runs a program to its end with an environment and progress, keeping the window
  // responsive meanwhile. A launcher that only knows Run serves it through Run (without
  // the environment), so recording launchers keep working.
  virtual TKorRunResult RunWith(const QString& program, const QStringList& args, const TKorRunOptions& options);
  // Opens a file or web page with the desktop's program for it.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

TKorLauncher& Launcher();
void SetLauncher(TKorLauncher* l);  // not owned; nullptr restores the real one
