// Opens a 200,000-row query through the dataset and through a bare QSqlQuery loop on the
// same table, each in a child process of its own so that peak memory is its own, and
// prints time, peak memory and the bytes the dataset holds per row against the bytes of
// the row's values.
//
// Both sides run several times in turns and the medians are printed, so that other work on
// the machine does not decide the figure.
//
//   PGHOST=… PGPORT=… bench_dataset [rows] [runs]
#include "KorDataM.h"
#include "KorError.h"
#include "KorWorkstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString server()
{
  return QStringLiteral("host=%1;port=%2;user=%3;")
      .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", QStringLiteral("5432")),
           qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
}

const char* kSelect = "SELECT REF, ADI, SOYADI, TCKIMLIK, TUTAR, TRH, DURUM FROM TBL_BENCH";

struct Result {
  double ms = 0;
  double cpuMs = 0;  // the child's own processor time: what other work on the machine disturbs least
  double heldBytes = 0;
  double valueBytes = 0;
};

double cpuNow()
{
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

Result bare(TKorConnection& c)
{
  const double cpu = cpuNow();
  QElapsedTimer t;
  t.start();
  QSqlQuery q = c.Exec(QString::fromLatin1(kSelect));
  const int n = q.record().count();
  qint64 sink = 0;
  while (q.next())
    for (int i = 0; i < n; ++i)
      sink += q.value(i).isNull() ? 0 : 1;
  q.finish();
  Result r;
  r.ms = double(t.nsecsElapsed()) / 1e6;
  r.cpuMs = cpuNow() - cpu;
  if (sink < 0)
    std::puts("");
  return r;
}

Result dataset(TKorConnection& c)
{
  const double cpu = cpuNow();
  QElapsedTimer t;
  t.start();
  TKorQuery q(&c);
  q.SQL = QString::fromLatin1(kSelect);
  q.Open();
  Result r;
  r.ms = double(t.nsecsElapsed()) / 1e6;
  r.cpuMs = cpuNow() - cpu;
  r.heldBytes = double(q.StorageBytes());
  // The values' own bytes: integers and floats by their width, text by its UTF-8 length.
  for (int row = 0; row < q.RecordCount(); ++row)
    for (int f = 0; f < q.FieldCount(); ++f) {
      const QVariant v = q.ValueAt(row, f);
      if (v.isNull())
        continue;
      switch (q.FieldDef(f).DataType) {
      case TFieldType::ftSmallint: r.valueBytes += 2; break;
      case TFieldType::ftInteger: r.valueBytes += 4; break;
      case TFieldType::ftString: case TFieldType::ftMemo: r.valueBytes += v.toString().toUtf8().size(); break;
      default: r.valueBytes += 8; break;
      }
    }
  return r;
}

template <class T>
double median(std::vector<T> v)
{
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? double(v[n / 2]) : (double(v[n / 2 - 1]) + double(v[n / 2])) / 2);
}

// Runs one measurement in a child; gives back its result and its peak resident memory.
Result inChild(const QString& db, bool useDataSet, long& peakKb)
{
  int pipeFd[2];
  if (pipe(pipeFd) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFd[0]);
    TKorConnection c(QStringLiteral("bench"));
    c.SetConnectionString(server() + QStringLiteral("dbname=") + db + QLatin1Char(';'));
    c.Open();
    const Result r = useDataSet ? dataset(c) : bare(c);
    if (write(pipeFd[1], &r, sizeof r) != sizeof r)
      _exit(1);
    _exit(0);
  }
  close(pipeFd[1]);
  Result r;
  if (read(pipeFd[0], &r, sizeof r) != sizeof r)
    std::fprintf(stderr, "child failed\n");
  close(pipeFd[0]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  peakKb = ru.ru_maxrss;
  return r;
}
}  // namespace

int main(int argc, char** argv)
{
  KorSetProcessTimeZone();
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? atoi(argv[1]) : 200000;
  const int runs = std::max(1, argc > 2 ? atoi(argv[2]) : 7);
  const QString db = QStringLiteral("tibrova_bench");
  try {
    {
      TKorConnection admin(QStringLiteral("admin"));
      admin.SetConnectionString(server() + QStringLiteral("dbname=postgres;"));
      admin.Open();
      if (admin.Scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {db}).toInt() == 0)
        admin.ExecCount(QStringLiteral("CREATE DATABASE tibrova_bench TEMPLATE template0 LOCALE_PROVIDER icu "
                                       "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'"));
    }
    TKorConnection c(QStringLiteral("setup"));
    c.SetConnectionString(server() + QStringLiteral("dbname=") + db + QLatin1Char(';'));
    c.Open();
    c.ExecCount(QStringLiteral("DROP TABLE IF EXISTS TBL_BENCH"));
    c.ExecCount(QStringLiteral(
        "CREATE TABLE TBL_BENCH (REF integer PRIMARY KEY, ADI varchar(30), SOYADI varchar(30), TCKIMLIK varchar(11), "
        "TUTAR double precision, TRH timestamp(3), DURUM smallint)"));
    c.ExecCount(QStringLiteral(
        "INSERT INTO TBL_BENCH SELECT g, 'Adı ' || (g % 997), 'SOYADI' || (g % 113), lpad(g::text, 11, '1'), "
        "g * 1.25, TIMESTAMP '2026-01-01' + g * INTERVAL '1 minute', g % 3 FROM generate_series(1, ?) g"), {rows});
    c.Close();

    long idleKb = 0;
    // A child that only connects: the baseline of every child's memory.
    {
      const pid_t pid = fork();
      if (pid == 0) {
        TKorConnection idle(QStringLiteral("idle"));
        idle.SetConnectionString(server() + QStringLiteral("dbname=") + db + QLatin1Char(';'));
        idle.Open();
        _exit(0);
      }
      int st = 0;
      rusage ru{};
      wait4(pid, &st, 0, &ru);
      idleKb = ru.ru_maxrss;
    }
    // The two sides in turns, each pair in alternating order, so that a busy spell of the
    // machine falls on both; the ratio of each pair, and the medians.
    std::vector<double> bareMs, dsMs, ratios, bareCpu, dsCpu, cpuRatios;
    std::vector<long> bareKbs, dsKbs;
    Result d;
    for (int run = 0; run < runs; ++run) {
      long bareKb = 0, dsKb = 0;
      Result b;
      if (run % 2 == 0) {
        b = inChild(db, false, bareKb);
        d = inChild(db, true, dsKb);
      } else {
        d = inChild(db, true, dsKb);
        b = inChild(db, false, bareKb);
      }
      bareMs.push_back(b.ms);
      dsMs.push_back(d.ms);
      ratios.push_back(d.ms / b.ms);
      bareCpu.push_back(b.cpuMs);
      dsCpu.push_back(d.cpuMs);
      cpuRatios.push_back(d.cpuMs / b.cpuMs);
      bareKbs.push_back(bareKb);
      dsKbs.push_back(dsKb);
      std::printf("run %d: bare %7.1f ms (processor %7.1f), dataset %7.1f ms (processor %7.1f), ratio %.2f (%.2f)\n",
                  run + 1, b.ms, b.cpuMs, d.ms, d.cpuMs, d.ms / b.ms, d.cpuMs / b.cpuMs);
    }
    std::printf("rows: %d, runs: %d\n", rows, runs);
    std::printf("bare QSqlQuery loop: %8.1f ms median (processor %7.1f ms), peak %7ld KiB (%ld KiB over an idle connection)\n",
                median(bareMs), median(bareCpu), long(median(bareKbs)), long(median(bareKbs)) - idleKb);
    std::printf("dataset Open:        %8.1f ms median (processor %7.1f ms), peak %7ld KiB (%ld KiB over an idle connection)\n",
                median(dsMs), median(dsCpu), long(median(dsKbs)), long(median(dsKbs)) - idleKb);
    std::printf("time ratio dataset/bare: %.2f median of the pairs (budget 1.20); processor time ratio %.2f\n",
                median(ratios), median(cpuRatios));
    std::printf("held per row: %.1f bytes; values per row: %.1f bytes; ratio %.2f (budget 2.00)\n",
                d.heldBytes / rows, d.valueBytes / rows, d.heldBytes / d.valueBytes);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
