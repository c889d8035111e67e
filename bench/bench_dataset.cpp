// Opens a 200,000-row query through the dataset and through a bare QSqlQuery loop on the
// same table, each in a child process of its own so that peak memory is its own, and
// prints time, peak memory and the bytes the dataset holds per row against the bytes of
// the row's values.
//
//   PGHOST=… PGPORT=… bench_dataset [rows]
#include "KorDataM.h"
#include "KorError.h"
#include "KorWorkstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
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
  double heldBytes = 0;
  double valueBytes = 0;
};

Result bare(TKorConnection& c)
{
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
  if (sink < 0)
    std::puts("");
  return r;
}

Result dataset(TKorConnection& c)
{
  QElapsedTimer t;
  t.start();
  TKorQuery q(&c);
  q.SQL = QString::fromLatin1(kSelect);
  q.Open();
  Result r;
  r.ms = double(t.nsecsElapsed()) / 1e6;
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

    long bareKb = 0, dsKb = 0, idleKb = 0;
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
    const Result b = inChild(db, false, bareKb);
    const Result d = inChild(db, true, dsKb);
    std::printf("rows: %d\n", rows);
    std::printf("bare QSqlQuery loop: %8.1f ms, peak %7ld KiB (%ld KiB over an idle connection)\n", b.ms, bareKb, bareKb - idleKb);
    std::printf("dataset Open:        %8.1f ms, peak %7ld KiB (%ld KiB over an idle connection)\n", d.ms, dsKb, dsKb - idleKb);
    std::printf("time ratio dataset/bare: %.2f (budget 1.50)\n", d.ms / b.ms);
    std::printf("held per row: %.1f bytes; values per row: %.1f bytes; ratio %.2f (budget 2.00)\n",
                d.heldBytes / rows, d.valueBytes / rows, d.heldBytes / d.valueBytes);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
