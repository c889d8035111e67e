// The main() of every folder's test program: runs the class named by the first argument
// (or every class, one after the other, when none is named) with the rest of the arguments
// given to QtTest, under the application object the class asked for.
#include "TestMain.h"
#include "KorWorkstation.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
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
    if (e->run(n, args.data()) != 0)
      ++failed;
  return failed == 0 ? 0 : 1;
}
