#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDM;
class TRM;

// The two ways the program can go after the splash.
enum class TStartRoad {
  Settings,
  Login
};

// Where the login road takes its connection from.
enum class TConnectionSource {
  None,
  SettingsFile,
  ConnectionFile,
  LocalDefault
};

struct TRoadChoice {
  TStartRoad Road = TStartRoad::Settings;
  TConnectionSource Source = TConnectionSource::None;
  bool LoadSettingsFirst = false;  // settings road: fill the screen from the saved settings
};

// arguments: the command line without the program's own name. Only the first argument
// counts, and only as exactly "/C". The settings file wins over the connection file as
// the source; the local default is only used when the folder holds neither file.
TRoadChoice ChooseStartRoad(const QStringList& arguments, bool connectionFileExists, bool settingsFileExists,
                            bool localDefaultSet);

// Keeps processing events until `minimumMs` have passed since `startMs` (both on the
// clock `nowMs`); no wait at all when that moment is already past.
void WaitForSplash(qint64 startMs, const std::function<qint64()>& nowMs, const std::function<void()>& processEvents,
                   qint64 minimumMs = 2000);

// Shut-down: runs the steps in the order given; the first step that raises ends the
// sequence quietly, the remaining steps are skipped.
class TShutDown {
public:
  void Add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
  // Number of steps that ran to completion.
  int Run() noexcept;

private:
  std::vector<std::function<void()>> m_steps;
};

class TKorDM;
struct TCurrentParam;
struct TLocalDefault;

// Opening the application connection on the login road.
struct TConnectOutcome {
  enum TKind {
    Connected,
    SettingsDamaged,
    SchemaMissing,
    Failed
  } Kind = Failed;
  QString Message;  // for the "HATA" box; names the file when a file is at fault
};
// SettingsDamaged: a settings or connection file could not be used; SchemaMissing: the
// database answered but holds none of the program's tables (a wrong or new database).
// Both lead to the database settings; the files are left as they are and the connection
// is closed.
TConnectOutcome OpenAppConnection(TKorDM& dm, TCurrentParam& p, const TLocalDefault& local);

// The tables the program needs before its main window opens (login, settings, log);
// empty when all are there, else the missing ones.
QStringList MissingStartTables(TKorDM& dm);
// The message for a database without those tables.
QString SchemaMissingMessage(const QString& database, const QStringList& missing);

QString ApplicationTitle();  // "Tibrova Tıp Merkezi Otomasyon Sistemi"
QString HelpFileName();      // "./Help/tibrova.chm", relative to the working folder

// Turkish everywhere Qt formats on its own: the default locale (calendars, spin boxes,
// dates and numbers of the widgets) and the system locale that file dialogs use for their
// dates and sizes. Called before the application object is made; the C library's locale
// stays the environment's, so outside libraries keep reading and writing "1.5".
void SetTurkishLocale();

// The program's organisation and name, under which the per-user settings (window and grid
// layouts) are stored.
void SetApplicationIdentity();
// The report module the program makes after the login, made the application's (RM). A failure
// is shown and leaves the program without one. The caller frees it after clearing RM.
std::unique_ptr<TRM> StartReportModule(TDM& dm);
