#pragma once
#include <QString>
#include <QStringList>

class QUrl;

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
  // Opens a file or web page with the desktop's program for it.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

TKorLauncher& Launcher();
void SetLauncher(TKorLauncher* l);  // not owned; nullptr restores the real one
