// The first and the last test of a run (tests/CMakeLists.txt): every file the program makes
// while the tests run is recorded as it is made, with the rights it got (DosyaKancasi.cpp, in
// every test program); "baslat" empties the record before the first test, "denetle" after the
// last lists the program's files and fails on each that group or others may read. The run has
// a temporary home of its own (TIBROVA_TEST_HOME: scripts/test gives it, with HOME and TMPDIR
// inside), whose caches (fontconfig's, under ~/.cache) are the libraries', not the program's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kAtla = 77;  // ctest's SKIP_RETURN_CODE

std::string Ev()
{
  const char* h = std::getenv("TIBROVA_TEST_HOME");
  return h && *h ? std::string(h) : std::string();
}

std::string Klasor(const std::string& ev) { return ev + "/.tibrova-dosya-kaydi"; }

template <class F>
void Kayitlar(const std::string& klasor, F f)
{
  DIR* d = opendir(klasor.c_str());
  if (!d)
    return;
  while (dirent* e = readdir(d)) {
    const std::string ad = e->d_name;
    if (ad.rfind("program-", 0) == 0)
      f(klasor + "/" + ad);
  }
  closedir(d);
}

int Baslat()
{
  const std::string ev = Ev();
  if (ev.empty()) {
    std::puts("TIBROVA_TEST_HOME yok: dosyalar kaydedilmiyor (scripts/test verir).");
    return 0;  // the tests run all the same
  }
  mkdir(Klasor(ev).c_str(), 0700);
  Kayitlar(Klasor(ev), [](const std::string& k) { unlink(k.c_str()); });
  std::printf("dosyalar %s altında kaydediliyor\n", ev.c_str());
  return 0;
}

int Denetle()
{
  const std::string ev = Ev();
  if (ev.empty()) {
    std::puts("TIBROVA_TEST_HOME yok: denetlenecek kayıt yok.");
    return kAtla;
  }
  const std::string onbellek = ev + "/.cache/";
  std::set<std::string> dosyalar, acik;
  int kayit = 0;
  Kayitlar(Klasor(ev), [&](const std::string& k) {
    ++kayit;
    FILE* f = std::fopen(k.c_str(), "r");
    if (!f)
      return;
    char satir[8192];
    while (std::fgets(satir, sizeof satir, f)) {
      unsigned kip = 0;
      char yol[8192];
      if (std::sscanf(satir, "%o %8191[^\n]", &kip, yol) != 2)
        continue;
      const std::string y = yol;
      if (y.rfind(onbellek, 0) == 0)
        continue;
      dosyalar.insert(y);
      if (kip & 077) {
        char m[16];
        std::snprintf(m, sizeof m, "%04o ", kip);
        acik.insert(m + y);
      }
    }
    std::fclose(f);
  });
  if (kayit == 0) {
    // The sanitizers' run takes the calls itself and keeps no record.
    std::puts("kayıt yok: bu koşuda dosyalar kaydedilmedi.");
    return kAtla;
  }
  std::printf("programın koşu boyunca yazdığı dosya: %zu (%d test programından)\n", dosyalar.size(), kayit);
  for (const std::string& a : acik)
    std::printf("başkalarının okuyabildiği: %s\n", a.c_str());
  return acik.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string ne = argc > 1 ? argv[1] : "";
  if (ne == "baslat")
    return Baslat();
  if (ne == "denetle")
    return Denetle();
  std::fprintf(stderr, "kullanım: %s baslat|denetle\n", argv[0]);
  return 2;
}
