/*
 * Provides the steps that start and end the program: choosing between login and connection
 * settings, opening the database, setting locale and identity, creating the report module and
 * running the shutdown steps. The choice of road works only on the facts passed in and touches no
 * files itself. Program errors while connecting or creating the report module come back as an
 * outcome or a null pointer, so the caller decides how to go on.
 */
#include "StartUp.h"
#include "DM.h"
#include "KorPrompter.h"
#include "ReportM.h"
#include <QCoreApplication>
#include <QLocale>
#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "KorDataM.h"
#include "KorError.h"

TRoadChoice ChooseStartRoad(const QStringList& arguments, bool connectionFileExists, bool settingsFileExists,
                            bool localDefaultSet)
{
  TRoadChoice c;
  // "/C" counts only as the first argument and in this exact case. It wins over existing files, so
  // the settings can be opened even when a login would be possible.
  if (!arguments.isEmpty() && arguments.first() == QLatin1String("/C")) {
    c.Road = TStartRoad::Settings;
    c.LoadSettingsFirst = connectionFileExists;
    return c;
  }
  if (settingsFileExists || connectionFileExists) {
    c.Road = TStartRoad::Login;
    // With both files present the settings file wins.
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
  // With a start of 1000 and a minimum of 2000 the loop ends once the clock reads 3000. If that
  // moment has already passed, no events are processed at all.
  while (nowMs() < deadline)
    processEvents();
}

int TShutDown::Run() noexcept
{
  int done = 0;
  try {
    // The first step that throws ends the run and the later ones are skipped: if the third of five
    // throws, the result is 2.
    for (auto& step : m_steps) {
      step();
      ++done;
    }
  } catch (...) {
    // Nothing useful can be done about a failure while the program ends.
  }
  // Cleared after a failure as well, so a second Run repeats nothing and returns 0.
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

QStringList MissingStartTables(TKorDM& dm)
{
  QStringList missing;
  for (const char* t : {"TBL_PERSONEL", "TBL_PARAM", "TBL_CHANGE_LOG"}) {
    const QString name = QString::fromLatin1(t);
    // to_regclass gives NULL for an unknown name instead of raising an error, so a missing table
    // simply reads as false. Names are resolved along the connection's search path.
    if (!dm.AppConnection.Scalar(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {name.toLower()}).toBool())
      missing << name;
  }
  return missing;
}

QString SchemaMissingMessage(const QString& database, const QStringList& missing)
{
  return QStringLiteral("Bağlanılan \"%1\" veritabanında Tibrova tabloları yok (bulunamayan: %2).\n"
                        "Bu veritabanı Tibrova için oluşturulmamış ya da yanlış veritabanı seçilmiş. "
                        "Veritabanı ayarlarını kontrol ediniz.")
      .arg(database, missing.join(QStringLiteral(", ")));
}

TConnectOutcome OpenAppConnection(TKorDM& dm, TCurrentParam& p, const TLocalDefault& local)
{
  TConnectOutcome o;
  try {
    dm.Connect(AppConnectionBeforeConnect(p, local));
    const QStringList missing = MissingStartTables(dm);
    if (!missing.isEmpty()) {
      // The connection itself worked, but to a database without the needed tables, so it is not
      // left open.
      dm.Disconnect();
      o.Kind = TConnectOutcome::SchemaMissing;
      o.Message = SchemaMissingMessage(p.DB_Database, missing);
      return o;
    }
    o.Kind = TConnectOutcome::Connected;
  } catch (const EConnectionSettingsError& e) {
    o.Kind = TConnectOutcome::SettingsDamaged;
    o.Message = e.Message();
  } catch (const EKorError& e) {
    // The error may also come from the table check, when the connection is already open.
    dm.Disconnect();
    o.Kind = TConnectOutcome::Failed;
    o.Message = e.Message();
  }
  return o;
}

void SetTurkishLocale()
{
  // Qt reads the system locale from these variables once, when it is first asked; the
  // application object later hands the untouched environment to the C library.
  static const char* const kVars[] = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MESSAGES", "LANG"};
  struct TSaved {
    const char* Name;
    bool Set;
    QByteArray Value;
  };
  // Set is recorded beside the value so that a variable that was absent is removed again
  // afterwards, not left behind as an empty one.
  std::vector<TSaved> saved;
  for (const char* v : kVars)
    saved.push_back({v, qEnvironmentVariableIsSet(v), qgetenv(v)});
  // LC_ALL overrides the other variables, so the Turkish values would have no effect while it is
  // set.
  qunsetenv("LC_ALL");
  for (const char* v : {"LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MESSAGES", "LANG"})
    qputenv(v, QByteArrayLiteral("tr_TR.UTF-8"));
  (void)QLocale::system();
  for (const TSaved& s : saved) {
    if (s.Set)
      qputenv(s.Name, s.Value);
    else
      qunsetenv(s.Name);
  }
  // Applies to every QLocale constructed without arguments from here on, separately from the
  // system locale read above.
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void SetApplicationIdentity()
{
  // Qt builds the default QSettings location and the application's standard paths from these two
  // names, so changing them makes it look elsewhere.
  QCoreApplication::setOrganizationName(QStringLiteral("Korvando"));
  QCoreApplication::setApplicationName(QStringLiteral("Tibrova"));
}

std::unique_ptr<TRM> StartReportModule(TDM& dm)
{
  try {
    auto rm = std::make_unique<TRM>(dm);
    // RM does not own the module: it is valid only as long as the caller keeps the returned
    // pointer. If the constructor throws, RM is left as it was.
    RM = rm.get();
    return rm;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e), QStringLiteral("HATA"));
  }
  return nullptr;
}
