#include "StartUp.h"
#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "KorDataM.h"
#include "KorError.h"

TRoadChoice ChooseStartRoad(const QStringList& arguments, bool connectionFileExists, bool settingsFileExists,
                            bool localDefaultSet)
{
  TRoadChoice c;
  if (!arguments.isEmpty() && arguments.first() == QLatin1String("/C")) {
    c.Road = TStartRoad::Settings;
    c.LoadSettingsFirst = connectionFileExists;
    return c;
  }
  if (settingsFileExists || connectionFileExists) {
    c.Road = TStartRoad::Login;
    c.Source = settingsFileExists ? TConnectionSource::SettingsFile : TConnectionSource::ConnectionFile;
    return c;
  }
  if (localDefaultSet) {
    c.Road = TStartRoad::Login;
    c.Source = TConnectionSource::LocalDefault;
    return c;
  }
  c.Road = TStartRoad::Settings;
  return c;
}

void WaitForSplash(qint64 startMs, const std::function<qint64()>& nowMs, const std::function<void()>& processEvents,
                   qint64 minimumMs)
{
  const qint64 deadline = startMs + minimumMs;
  while (nowMs() < deadline)
    processEvents();
}

int TShutDown::Run() noexcept
{
  int done = 0;
  try {
    for (auto& step : m_steps) {
      step();
      ++done;
    }
  } catch (...) {
    // Nothing useful can be done about a failure while the program ends.
  }
  m_steps.clear();
  return done;
}

QString ApplicationTitle()
{
  return QStringLiteral("Tibrova Tıp Merkezi Otomasyon Sistemi");
}

QString HelpFileName()
{
  return QStringLiteral("./Help/tibrova.chm");
}

TConnectOutcome OpenAppConnection(TKorDM& dm, TCurrentParam& p, const TLocalDefault& local)
{
  TConnectOutcome o;
  try {
    dm.Connect(AppConnectionBeforeConnect(p, local));
    o.Kind = TConnectOutcome::Connected;
  } catch (const EConnectionSettingsError& e) {
    o.Kind = TConnectOutcome::SettingsDamaged;
    o.Message = e.Message();
  } catch (const EKorError& e) {
    dm.Disconnect();
    o.Kind = TConnectOutcome::Failed;
    o.Message = e.Message();
  }
  return o;
}
