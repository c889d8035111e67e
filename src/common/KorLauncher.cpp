#include "KorLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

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
