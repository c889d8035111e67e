/*
 * Runs outside programs through QProcess and opens links through the desktop, behind one launcher
 * that can be swapped. Launcher() gives the object set by SetLauncher, or the process launcher
 * when none is set. A launcher that has only Run gets its RunWith from the base class. The process
 * launcher has its own, a loop that reads both channels, lets events through and looks at the time
 * limit and the stop request.
 */
#include "KorLauncher.h"
#include "KorPompa.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <optional>
#include <QProcessEnvironment>
#include <QUrl>

TKorRunResult TKorLauncher::RunWith(const QString& program, const QStringList& args, const TKorRunOptions& options)
{
  TKorRunResult r;
  r.ExitCode = Run(program, args, options.TimeoutMs, &r.Output);
  // Run tells of failure only through -1, so Started goes by that: an exit code of 3 still counts
  // as started.
  r.Started = r.ExitCode != -1;
  return r;
}

namespace {
class TProcessLauncher final : public TKorLauncher {
public:
  bool StartDetached(const QString& program, const QStringList& args, const QString& workDir) override
  {
    return QProcess::startDetached(program, args, workDir);
  }
  int Run(const QString& program, const QStringList& args, int timeoutMs, QByteArray* output) override
  {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    // The limit holds for the start and for the finish separately, so a call can take about twice
    // timeoutMs.
    if (!p.waitForStarted(timeoutMs))
      return -1;
    if (!p.waitForFinished(timeoutMs)) {
      p.kill();
      p.waitForFinished(1000);
      return -1;
    }
    if (output)
      *output = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  TKorRunResult RunWith(const QString& program, const QStringList& args, const TKorRunOptions& o) override
  {
    TKorRunResult r;
    // A stop asked before it starts: it does not start.
    if (o.Stop && o.Stop()) {
      // Started is set although nothing ran, so that the caller sees a stop and not a program that
      // could not be started.
      r.Started = true;
      r.Stopped = true;
      return r;
    }
    QProcess p;
    p.setProcessChannelMode(o.MergeChannels ? QProcess::MergedChannels : QProcess::SeparateChannels);
    if (!o.WorkDir.isEmpty())
      p.setWorkingDirectory(o.WorkDir);
    // The environment set below replaces the inherited one whole, so it begins as a copy of it; an
    // added key overrides the same key there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = o.Environment.begin(); it != o.Environment.end(); ++it)
      env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(o.TimeoutMs < 0 ? 30000 : o.TimeoutMs))
      return r;
    r.Started = true;
    QByteArray pending;  // standard error not yet ended by a line break
    auto takeLines = [&](bool all) {
      if (o.MergeChannels)
        return;  // standard error comes with the output
      const QByteArray chunk = p.readAllStandardError();
      r.ErrorOutput += chunk;
      pending += chunk;
      int nl;
      // Only whole lines are decoded, so a letter split between two reads stays intact: "10%\n20"
      // reports "10%" and keeps "20" for the next read.
      while ((nl = pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(pending.left(nl)).trimmed();
        pending.remove(0, nl + 1);
        if (o.Progress && !line.isEmpty())
          o.Progress(line);
      }
      if (all && !pending.trimmed().isEmpty() && o.Progress)
        o.Progress(QString::fromLocal8Bit(pending).trimmed());
    };
    QElapsedTimer clock;
    clock.start();
    // The interface thread stays responsive: short waits with the window's events between,
    // the caller's own pump or the framework's wait (no user input, no page freed meanwhile).
    std::optional<TKorYerelBekleme> bekleme;
    if (!o.Pompa)
      bekleme.emplace();
    // A false answer means either still running or already ended, so the state is asked next.
    while (!p.waitForFinished(50)) {
      if (p.state() == QProcess::NotRunning)
        break;
      r.Output += p.readAllStandardOutput();
      takeLines(false);
      if (o.Pompa)
        o.Pompa();
      else
        bekleme->Isle(20);
      if (o.TimeoutMs >= 0 && clock.elapsed() > o.TimeoutMs) {
        p.kill();
        p.waitForFinished(1000);
        r.TimedOut = true;
        break;
      }
      if (o.Stop && o.Stop()) {
        p.kill();
        p.waitForFinished(1000);
        r.Stopped = true;
        break;
      }
    }
    // What came after the loop's last read is taken here, along with a last line that has no
    // break.
    r.Output += p.readAllStandardOutput();
    takeLines(true);
    if (!r.TimedOut && !r.Stopped && p.exitStatus() == QProcess::NormalExit)
      r.ExitCode = p.exitCode();
    return r;
  }
  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

TProcessLauncher g_processLauncher;
TKorLauncher* g_launcher = nullptr;
}  // namespace

TKorLauncher& Launcher()
{
  return g_launcher ? *g_launcher : g_processLauncher;
}

void SetLauncher(TKorLauncher* l)
{
  g_launcher = l;
}
