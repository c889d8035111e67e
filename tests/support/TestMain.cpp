// The main() of every folder's test program: runs the class named by the first argument
// (or every class, one after the other, when none is named) with the rest of the arguments
// given to QtTest, under the application object the class asked for. An exception escaping
// a test function fails that function, and the class's functions after it still run.
#include "TestMain.h"
#include "KorCrypt.h"
#include "KorWorkstation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
struct Entry {
  std::string name;  // the test file's name without folder and extension
  const char* className;
  TibrovaTests::AppKind kind;
  TibrovaTests::InitFn init;
  TibrovaTests::RunFn run;
};

std::vector<Entry>& registry()
{
  static std::vector<Entry> all;
  return all;
}

const char* nameOf(const Entry& e) { return e.name.empty() ? e.className : e.name.c_str(); }

// The test function a TAP log names last (the one running when it stopped).
QString lastFunction(const QString& tapPath)
{
  QFile f(tapPath);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  static const QRegularExpression line(QStringLiteral("^\\s*(?:not )?ok \\d+ - ([A-Za-z_]\\w*)\\("),
                                       QRegularExpression::MultilineOption);
  QString name;
  for (auto it = line.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();)
    name = it.next().captured(1);
  return name;
}

// The class's test functions in the order QtTest runs them. QtTest lists them ("-functions")
// and ends the program: a child of this one does it, ending before the program's own exit
// routines (which drop the test databases) can run.
QStringList functionsOf(const Entry& e, char* program)
{
  QTemporaryFile out(QDir::tempPath() + QStringLiteral("/tibrova-functions-XXXXXX"));
  if (!out.open())
    return {};
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out.handle(), STDOUT_FILENO);
    std::atexit([] {
      std::fflush(stdout);
      std::_Exit(0);
    });
    char functions[] = "-functions";
    char* args[] = {program, functions, nullptr};
    e.run(2, args);
    std::exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child)
    return {};
  out.seek(0);
  QStringList names;
  for (const QByteArray& l : out.readAll().split('\n'))
    if (l.trimmed().endsWith("()"))
      names << QString::fromUtf8(l.trimmed().chopped(2));
  return names;
}

bool isOptionWithValue(const char* a)
{
  for (const char* o : {"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay", "-iterations", "-median",
                        "-minimumvalue", "-minimumtotal", "-callgrindtool", "-perfcounter", "-seed", "-platform"})
    if (std::strcmp(a, o) == 0)
      return true;
  return false;
}

// QtTest ends a whole class at an exception escaping one of its functions (it fails that one
// and throws on): the class then runs again, anew, on the functions after it.
int runGuarded(const Entry& e, int argc, char** argv)
{
  std::vector<char*> options;
  QStringList named;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // Outputs of the caller's choosing, or only listings: QtTest as it is.
    for (const char* own : {"-o", "-txt", "-csv", "-xml", "-lightxml", "-junitxml", "-teamcity", "-tap", "-functions",
                            "-datatags", "-help", "-h"})
      if (std::strcmp(a, own) == 0)
        return e.run(argc, argv);
    if (a[0] == '-') {
      options.push_back(argv[i]);
      if (isOptionWithValue(a) && i + 1 < argc)
        options.push_back(argv[++i]);
    } else {
      named << QString::fromLocal8Bit(a);
    }
  }
  QStringList remaining = named;
  int failed = 0;
  for (;;) {
    QTemporaryFile tap(QDir::tempPath() + QStringLiteral("/tibrova-tap-XXXXXX"));
    if (!tap.open())
      return e.run(argc, argv);
    const QByteArray tapOut = (tap.fileName() + QStringLiteral(",tap")).toLocal8Bit();
    std::vector<QByteArray> texts{QByteArrayLiteral("-o"), tapOut, QByteArrayLiteral("-o"), QByteArrayLiteral("-,txt")};
    for (const QString& f : remaining)
      texts.push_back(f.toLocal8Bit());
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), options.begin(), options.end());
    for (QByteArray& t : texts)
      args.push_back(t.data());
    args.push_back(nullptr);
    try {
      const int r = e.run(int(args.size()) - 1, args.data());
      return r + failed;
    } catch (...) {
      ++failed;
      std::fflush(stdout);
      const QString last = lastFunction(tap.fileName());
      const QStringList order = remaining.isEmpty() ? functionsOf(e, argv[0]) : remaining;
      const qsizetype at = order.indexOf(last);
      if (at < 0 || at + 1 >= order.size())
        return failed;
      remaining = order.mid(at + 1);
      std::fprintf(stderr, "%s: an exception escaped %s(); the functions after it run on\n", nameOf(e), qPrintable(last));
    }
  }
}
}  // namespace

bool TibrovaTests::Register(const char* file, const char* className, AppKind kind, InitFn init, RunFn run)
{
  std::string name = file ? file : "";
  name.erase(0, name.find_last_of("/\\") + 1);  // npos + 1 == 0: no folder
  name.erase(std::min(name.find('.'), name.size()));
  registry().push_back({name, className, kind, init, run});
  return true;
}

int main(int argc, char** argv)
{
  KeepOpenSslUntilProcessEnd();
  KorSetProcessTimeZone();
  std::vector<const Entry*> chosen;
  int first = 1;
  if (argc > 1 && argv[1][0] != '-') {
    for (const Entry& e : registry())
      if (std::strcmp(argv[1], nameOf(e)) == 0 || std::strcmp(argv[1], e.className) == 0)
        chosen.push_back(&e);
    if (chosen.empty()) {
      std::fprintf(stderr, "%s: no test named %s; this program holds:\n", argv[0], argv[1]);
      for (const Entry& e : registry())
        std::fprintf(stderr, "  %s\n", nameOf(e));
      return 2;
    }
    first = 2;
  } else {
    for (const Entry& e : registry())
      chosen.push_back(&e);
  }

  // QtTest sees the program name and the arguments after the test's name.
  std::vector<char*> args{argv[0]};
  args.insert(args.end(), argv + first, argv + argc);
  args.push_back(nullptr);
  int n = int(args.size()) - 1;

  TibrovaTests::AppKind kind = TibrovaTests::AppKind::None;
  for (const Entry* e : chosen) {
    e->init();
    kind = std::max(kind, e->kind);
  }
  std::unique_ptr<QCoreApplication> app;
  if (kind == TibrovaTests::AppKind::Widgets)
    app = std::make_unique<QApplication>(n, args.data());
  else if (kind == TibrovaTests::AppKind::Core)
    app = std::make_unique<QCoreApplication>(n, args.data());
  if (app)
    app->setAttribute(Qt::AA_Use96Dpi, true);

  int failed = 0;
  for (const Entry* e : chosen)
    if (runGuarded(*e, n, args.data()) != 0)
      ++failed;
  return failed == 0 ? 0 : 1;
}
