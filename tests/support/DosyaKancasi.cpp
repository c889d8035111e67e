// Every file a test program creates, seen as it is created: the C library's calls that make a
// file (open with O_CREAT, creat, fopen for writing) go through here first. A file the
// program's own code makes (a frame of a libtibrova_ library calls it, before any frame of the
// test itself) is written to the run's record with the rights it got, so the last test of the
// run (DosyaKaydi.cpp) fails on one that group or others may read, also when it was removed
// long before the end. The record is kept only in a run with a home of its own
// (TIBROVA_TEST_HOME, given by scripts/test), and not under the sanitizers, which take these
// calls themselves.
#undef _FORTIFY_SOURCE
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TIBROVA_DOSYA_KANCASI 0
#else
#define TIBROVA_DOSYA_KANCASI 1
#endif

#if TIBROVA_DOSYA_KANCASI
namespace {

thread_local bool t_icinde = false;  // the record's own writes are not recorded

template <class F>
F Gercek(const char* ad)
{
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, ad));
}

using TOpen = int (*)(const char*, int, ...);
using TOpenAt = int (*)(int, const char*, int, ...);
using TCreat = int (*)(const char*, mode_t);
using TFopen = FILE* (*)(const char*, const char*);

const std::string& Kayit()
{
  static const std::string yol = [] {
    const char* ev = std::getenv("TIBROVA_TEST_HOME");
    if (!ev || !*ev)
      return std::string();
    const std::string klasor = std::string(ev) + "/.tibrova-dosya-kaydi";
    return klasor + "/program-" + std::to_string(getpid()) + ".log";
  }();
  return yol;
}

// The hooks keep their code in a section of their own: the frames of the backtrace inside it
// are theirs, not the caller's.
#define TIBROVA_KANCA __attribute__((section("tibrova_kanca"), noinline))
extern "C" char __start_tibrova_kanca[];
extern "C" char __stop_tibrova_kanca[];

// The first frame past the hooks that is the program's or the test's own decides who made the
// file; the libraries between (Qt, the C library) pass it on. The grid layouts Qt's settings
// keep for the program hold nothing of a patient: passed over.
TIBROVA_KANCA bool ProgramYazdi()
{
  void* cerceveler[64];
  const int n = backtrace(cerceveler, 64);
  Dl_info kendi{};
  dladdr(reinterpret_cast<void*>(&ProgramYazdi), &kendi);
  for (int i = 0; i < n; ++i) {
    const char* pc = static_cast<const char*>(cerceveler[i]);
    if (pc >= __start_tibrova_kanca && pc < __stop_tibrova_kanca)
      continue;
    Dl_info b{};
    if (!dladdr(cerceveler[i], &b) || !b.dli_fname)
      continue;
    if (b.dli_sname && std::strstr(b.dli_sname, "9QSettings"))
      return false;
    if (b.dli_fbase == kendi.dli_fbase)
      return false;  // the test's own code
    const char* ad = std::strrchr(b.dli_fname, '/');
    ad = ad ? ad + 1 : b.dli_fname;
    if (std::strncmp(ad, "libtibrova_", 11) == 0)
      return std::strncmp(ad, "libtibrova_testsupport", 22) != 0;
  }
  return false;
}

// A file that did not exist before the call and exists now was made by it.
TIBROVA_KANCA void Kaydet(const char* yol, bool yeniydi)
{
  if (!yeniydi || !yol || Kayit().empty() || t_icinde)
    return;
  t_icinde = true;
  struct stat st {};
  if (stat(yol, &st) == 0 && S_ISREG(st.st_mode) && ProgramYazdi()) {
    char tam[4096];
    const char* ad = realpath(yol, tam) ? tam : yol;
    const std::string klasor = Kayit().substr(0, Kayit().rfind('/'));
    mkdir(klasor.c_str(), 0700);
    static const TOpen acici = Gercek<TOpen>("open");
    const int fd = acici(Kayit().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      char satir[4200];
      const int uz = std::snprintf(satir, sizeof satir, "%04o %s\n", unsigned(st.st_mode & 07777), ad);
      if (uz > 0)
        (void)!write(fd, satir, size_t(uz));
      close(fd);
    }
  }
  t_icinde = false;
}

bool Yok(const char* yol)
{
  struct stat st {};
  return yol && stat(yol, &st) != 0 && errno == ENOENT;
}

bool Yazma(const char* kip) { return kip && (std::strchr(kip, 'w') || std::strchr(kip, 'a') || std::strchr(kip, '+')); }

// An open that may make the file: asked before the call. Only names the process can find
// again by themselves are recorded (absolute, or from its working folder).
bool Yapabilir(int dir, const char* yol, int bayrak)
{
  return (bayrak & O_CREAT) && !t_icinde && yol && (yol[0] == '/' || dir == AT_FDCWD) && Yok(yol);
}

// What the call gave back, the file recorded when it made it.
TIBROVA_KANCA int Acildi(const char* yol, bool yeni, int fd)
{
  if (fd >= 0)
    Kaydet(yol, yeni);
  return fd;
}
TIBROVA_KANCA FILE* Acildi(const char* yol, bool yeni, FILE* f)
{
  if (f)
    Kaydet(yol, yeni);
  return f;
}

}  // namespace

// The mode an open that creates is given, after its flags.
#define TIBROVA_KIP(bayrak, kip)          \
  mode_t kip = 0;                         \
  if ((bayrak) & (O_CREAT | O_TMPFILE)) { \
    va_list a;                            \
    va_start(a, bayrak);                  \
    kip = mode_t(va_arg(a, int));         \
    va_end(a);                            \
  }

extern "C" {

TIBROVA_KANCA int open(const char* yol, int bayrak, ...)
{
  static const TOpen gercek = Gercek<TOpen>("open");
  TIBROVA_KIP(bayrak, kip);
  const bool yeni = Yapabilir(AT_FDCWD, yol, bayrak);
  return Acildi(yol, yeni, gercek(yol, bayrak, kip));
}

TIBROVA_KANCA int open64(const char* yol, int bayrak, ...)
{
  static const TOpen gercek = Gercek<TOpen>("open64");
  TIBROVA_KIP(bayrak, kip);
  const bool yeni = Yapabilir(AT_FDCWD, yol, bayrak);
  return Acildi(yol, yeni, gercek(yol, bayrak, kip));
}

TIBROVA_KANCA int openat(int dir, const char* yol, int bayrak, ...)
{
  static const TOpenAt gercek = Gercek<TOpenAt>("openat");
  TIBROVA_KIP(bayrak, kip);
  const bool yeni = Yapabilir(dir, yol, bayrak);
  return Acildi(yol, yeni, gercek(dir, yol, bayrak, kip));
}

TIBROVA_KANCA int openat64(int dir, const char* yol, int bayrak, ...)
{
  static const TOpenAt gercek = Gercek<TOpenAt>("openat64");
  TIBROVA_KIP(bayrak, kip);
  const bool yeni = Yapabilir(dir, yol, bayrak);
  return Acildi(yol, yeni, gercek(dir, yol, bayrak, kip));
}

TIBROVA_KANCA int creat(const char* yol, mode_t kip)
{
  static const TCreat gercek = Gercek<TCreat>("creat");
  const bool yeni = Yapabilir(AT_FDCWD, yol, O_CREAT);
  return Acildi(yol, yeni, gercek(yol, kip));
}

TIBROVA_KANCA int creat64(const char* yol, mode_t kip)
{
  static const TCreat gercek = Gercek<TCreat>("creat64");
  const bool yeni = Yapabilir(AT_FDCWD, yol, O_CREAT);
  return Acildi(yol, yeni, gercek(yol, kip));
}

TIBROVA_KANCA FILE* fopen(const char* yol, const char* kip)
{
  static const TFopen gercek = Gercek<TFopen>("fopen");
  const bool yeni = Yazma(kip) && Yapabilir(AT_FDCWD, yol, O_CREAT);
  return Acildi(yol, yeni, gercek(yol, kip));
}

TIBROVA_KANCA FILE* fopen64(const char* yol, const char* kip)
{
  static const TFopen gercek = Gercek<TFopen>("fopen64");
  const bool yeni = Yazma(kip) && Yapabilir(AT_FDCWD, yol, O_CREAT);
  return Acildi(yol, yeni, gercek(yol, kip));
}

// The temporary files made by name (the owner-only routine's own): owner-only by the C
// library, listed all the same.
using TMkstemp = int (*)(char*, int, int);

TIBROVA_KANCA int mkostemps(char* sablon, int son, int bayrak)
{
  static const TMkstemp gercek = Gercek<TMkstemp>("mkostemps");
  return Acildi(sablon, true, gercek(sablon, son, bayrak));
}

TIBROVA_KANCA int mkstemps(char* sablon, int son) { return mkostemps(sablon, son, 0); }
TIBROVA_KANCA int mkostemp(char* sablon, int bayrak) { return mkostemps(sablon, 0, bayrak); }
TIBROVA_KANCA int mkstemp(char* sablon) { return mkostemps(sablon, 0, 0); }

}  // extern "C"
#endif
