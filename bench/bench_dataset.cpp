// Opens a query through the dataset, through a bare QSqlQuery loop (a QVariant per value)
// and through a bare libpq loop (the server's text of each value: the honest floor) on the
// same rows and the same connection, at sizes from 100 rows to a million. Warm, in turns, at
// least five pairs; prints the ratios of the dataset to each loop as min/median/max against
// the target, and the bytes the dataset holds against the bytes of the values, as rows of
// the shared table. Each size runs in a child process of its own, on a new connection.
//
// The first open in a new program: a started copy of this program connects and opens 1,000
// rows once, through the dataset or through the QVariant loop, in turns; only the open is
// timed, so what a process sets up once on its first statement (the driver's, the dataset's,
// its table's catalogue) is in it, as a user's first list pays it.
//
// The libpq loop takes the whole result at once or the rows one by one (as the driver hands
// them to the dataset), whichever is faster on the machine, chosen once after the warm-up:
// where fresh memory is slow to touch, the whole result of 10,000 rows costs several times
// the rows read one by one, and a floor must be the least a bare reader needs.
//
// For a profile of one kind alone (callgrind, perf), on the table an earlier run filled:
// --profile dataset|libpq ROWS TIMES opens it TIMES times and prints the ms of each.
//
//   PGHOST=… PGPORT=… bench_dataset [--sizes 100,10000,1000000] [--pairs 7]
#include "BenchOlcum.h"
#include "KorDataM.h"
#include "KorError.h"
#include "KorWorkstation.h"

#include <QCoreApplication>
#include <QProcess>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {
const char* kSelect = "SELECT REF, ADI, SOYADI, TCKIMLIK, TUTAR, TRH, DURUM FROM TBL_BENCH WHERE REF <= %1";
constexpr int kMaxPairs = 32;

// What a child sends back: the ms per open of each kind in each pair, and the bytes.
struct Result {
  int pairs = 0;
  double datasetMs[kMaxPairs] = {};
  double variantMs[kMaxPairs] = {};
  double libpqMs[kMaxPairs] = {};
  double heldBytes = 0;
  double valueBytes = 0;
  bool libpqByRow = false;  // the libpq loop read the rows one by one
};

double variantLoop(TKorConnection& c, const QString& sql)
{
  QElapsedTimer t;
  t.start();
  QSqlQuery q = c.Exec(sql);
  const int n = q.record().count();
  qint64 sink = 0;
  while (q.next())
    for (int i = 0; i < n; ++i)
      sink += q.value(i).isNull() ? 0 : 1;
  q.finish();
  if (sink < 0)
    std::puts("");
  return double(t.nsecsElapsed()) / 1e6;
}

qint64 readValues(const PGresult* r)
{
  const int rows = PQntuples(r), cols = PQnfields(r);
  qint64 sink = 0;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col)
      sink += PQgetisnull(r, row, col) ? 0 : PQgetlength(r, row, col);
  return sink;
}

// The whole result at once, or the rows one by one.
double libpqLoop(PGconn* pg, const QByteArray& sql, bool byRow)
{
  QElapsedTimer t;
  t.start();
  qint64 sink = 0;
  if (!byRow) {
    PGresult* r = PQexec(pg, sql.constData());
    sink = readValues(r);
    PQclear(r);
  } else {
    PQsendQuery(pg, sql.constData());
    PQsetSingleRowMode(pg);
    while (PGresult* r = PQgetResult(pg)) {
      sink += readValues(r);
      PQclear(r);
    }
  }
  if (sink < 0)
    std::puts("");
  return double(t.nsecsElapsed()) / 1e6;
}

double datasetOpen(TKorConnection& c, const QString& sql, Result* bytes)
{
  QElapsedTimer t;
  t.start();
  TKorQuery q(&c);
  q.SQL = sql;
  q.Open();
  const double ms = double(t.nsecsElapsed()) / 1e6;
  if (bytes) {
    bytes->heldBytes = double(q.StorageBytes());
    // The values' own bytes: integers and floats by their width, text by its UTF-8 length.
    for (int row = 0; row < q.RecordCount(); ++row)
      for (int f = 0; f < q.FieldCount(); ++f) {
        const QVariant v = q.ValueAt(row, f);
        if (v.isNull())
          continue;
        switch (q.FieldDef(f).DataType) {
        case TFieldType::ftSmallint: bytes->valueBytes += 2; break;
        case TFieldType::ftInteger: bytes->valueBytes += 4; break;
        case TFieldType::ftString:
        case TFieldType::ftMemo: bytes->valueBytes += v.toString().toUtf8().size(); break;
        default: bytes->valueBytes += 8; break;
        }
      }
  }
  return ms;
}

// One size in a child: a new connection, one warm open of each kind (the dataset reads the
// table's catalogue once per connection then), and the pairs in turns. A measure repeats
// small opens so that it lasts long enough to time.
Result measureSize(const QString& db, int rows, int pairs)
{
  Result r;
  TKorConnection c(QStringLiteral("bench"));
  c.SetConnectionString(server() + QStringLiteral("dbname=") + db + QLatin1Char(';'));
  c.Open();
  const TConnectParams cp = TConnectParams::Parse(c.ConnectionString());
  const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                  .arg(cp.Host)
                                  .arg(cp.Port > 0 ? cp.Port : 5432)
                                  .arg(cp.User, cp.Database)
                                  .toUtf8();
  PGconn* pg = PQconnectdb(conninfo.constData());
  if (PQstatus(pg) != CONNECTION_OK) {
    std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(pg));
    return r;
  }
  const QString sql = QString::fromLatin1(kSelect).arg(rows);
  const QByteArray sqlText = sql.toUtf8();
  const int reps = std::max(1, 100000 / rows);
  datasetOpen(c, sql, &r);
  variantLoop(c, sql);
  // The libpq loop reads the way that is faster here, chosen once: the best of three of each.
  double whole = 1e18, byRow = 1e18;
  for (int i = 0; i < 3; ++i) {
    whole = std::min(whole, libpqLoop(pg, sqlText, false));
    byRow = std::min(byRow, libpqLoop(pg, sqlText, true));
  }
  const bool libpqByRow = byRow < whole;
  r.libpqByRow = libpqByRow;
  r.pairs = std::min(pairs, kMaxPairs);
  for (int p = 0; p < r.pairs; ++p) {
    double ds = 0, va = 0, lp = 0;
    for (int i = 0; i < reps; ++i) {
      // Each kind first in turn, so that a busy spell falls on all alike.
      if ((p + i) % 2 == 0) {
        ds += datasetOpen(c, sql, nullptr);
        va += variantLoop(c, sql);
        lp += libpqLoop(pg, sqlText, libpqByRow);
      } else {
        lp += libpqLoop(pg, sqlText, libpqByRow);
        va += variantLoop(c, sql);
        ds += datasetOpen(c, sql, nullptr);
      }
    }
    r.datasetMs[p] = ds / reps;
    r.variantMs[p] = va / reps;
    r.libpqMs[p] = lp / reps;
  }
  PQfinish(pg);
  return r;
}

// In a started copy: one first open of `rows` rows of the given kind on a new connection,
// its ms on the standard output.
int firstOpenHere(const QString& db, const QString& kind, int rows)
{
  TKorConnection c(QStringLiteral("bench"));
  c.SetConnectionString(server() + QStringLiteral("dbname=") + db + QLatin1Char(';'));
  c.Open();
  const QString sql = QString::fromLatin1(kSelect).arg(rows);
  const double ms = kind == QLatin1String("dataset") ? datasetOpen(c, sql, nullptr) : variantLoop(c, sql);
  std::printf("%.4f\n", ms);
  return 0;
}

// Only one kind, `times` opens of `rows` rows, for a profiler: the rest of the program is not
// run, so what it counts is that kind's work and its start.
int profileHere(const QString& db, const QString& kind, int rows, int times)
{
  TKorConnection c(QStringLiteral("bench"));
  c.SetConnectionString(server() + QStringLiteral("dbname=") + db + QLatin1Char(';'));
  c.Open();
  const TConnectParams cp = TConnectParams::Parse(c.ConnectionString());
  const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                  .arg(cp.Host)
                                  .arg(cp.Port > 0 ? cp.Port : 5432)
                                  .arg(cp.User, cp.Database)
                                  .toUtf8();
  PGconn* pg = PQconnectdb(conninfo.constData());
  const QString sql = QString::fromLatin1(kSelect).arg(rows);
  const QByteArray sqlText = sql.toUtf8();
  // "alt": the dataset and the whole libpq loop in turns, each with the processor time it took.
  const auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  };
  for (int i = 0; i < times; ++i) {
    for (const QString& k : kind == QLatin1String("alt") ? QStringList{QStringLiteral("dataset"), QStringLiteral("libpq")} : QStringList{kind}) {
      const double cpu0 = cpuMs();
      const double ms = k == QLatin1String("dataset")   ? datasetOpen(c, sql, nullptr)
                        : k == QLatin1String("variant") ? variantLoop(c, sql)
                                                        : libpqLoop(pg, sqlText, k == QLatin1String("libpq-row"));
      std::printf("%s %.2f ms, cpu %.2f ms\n", qPrintable(k), ms, cpuMs() - cpu0);
    }
  }
  PQfinish(pg);
  return 0;
}

// The ms of a first open of the given kind in a new program.
double firstOpen(const QString& kind, int rows)
{
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-open"), kind, QString::number(rows)});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    std::fprintf(stderr, "first open: %s\n", p.readAllStandardError().constData());
    return 0;
  }
  return p.readAllStandardOutput().trimmed().toDouble();
}

Result inChild(const QString& db, int rows, int pairs)
{
  int pipeFd[2];
  if (pipe(pipeFd) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFd[0]);
    const Result r = measureSize(db, rows, pairs);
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
  waitpid(pid, &status, 0);
  return r;
}
}  // namespace

int main(int argc, char** argv)
{
  KorSetProcessTimeZone();
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int si = int(args.indexOf(QStringLiteral("--sizes")));
  const int pi = int(args.indexOf(QStringLiteral("--pairs")));
  QList<int> sizes;
  const QString varsayilan = BenchShort() ? QStringLiteral("100,1000") : QStringLiteral("100,1000,10000,100000,1000000");
  for (const QString& n : (si > 0 && si + 1 < args.size() ? args[si + 1] : varsayilan)
                              .split(QLatin1Char(',')))
    if (n.toInt() > 0)
      sizes << n.toInt();
  const int pairs = BenchCount(std::max(5, pi > 0 && pi + 1 < args.size() ? args[pi + 1].toInt() : 7), 1);
  const QString db = QStringLiteral("tibrova_bench");
  if (const int po = int(args.indexOf(QStringLiteral("--profile"))); po > 0 && po + 3 < args.size()) {
    try {
      return profileHere(db, args[po + 1], args[po + 2].toInt(), args[po + 3].toInt());
    } catch (const EKorError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  if (const int fo = int(args.indexOf(QStringLiteral("--first-open"))); fo > 0 && fo + 2 < args.size()) {
    try {
      return firstOpenHere(db, args[fo + 1], args[fo + 2].toInt());
    } catch (const EKorError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  try {
    BenchDatabase(db, true);
    const int rows = *std::max_element(sizes.begin(), sizes.end());
    TKorConnection c(QStringLiteral("setup"));
    c.SetConnectionString(server() + QStringLiteral("dbname=") + db + QLatin1Char(';'));
    c.Open();
    c.ExecCount(QStringLiteral("DROP TABLE IF EXISTS TBL_BENCH"));
    c.ExecCount(QStringLiteral(
        "CREATE TABLE TBL_BENCH (REF integer PRIMARY KEY, ADI varchar(30), SOYADI varchar(30), TCKIMLIK varchar(11), "
        "TUTAR double precision, TRH timestamp(3), DURUM smallint)"));
    c.ExecCount(QStringLiteral(
                    "INSERT INTO TBL_BENCH SELECT g, 'Adı ' || (g % 997), 'SOYADI' || (g % 113), lpad(g::text, 11, '1'), "
                    "g * 1.25, TIMESTAMP '2026-01-01' + g * INTERVAL '1 minute', g % 3 FROM generate_series(1, ?) g"),
                {rows});
    c.ExecCount(QStringLiteral("VACUUM ANALYZE TBL_BENCH"));
    c.Close();
    BenchHeader();
    for (int n : sizes) {
      // A million rows take seconds a turn: five pairs are enough there.
      const Result r = inChild(db, n, n >= 1000000 ? 5 : pairs);
      const QList<double> ds(r.datasetMs, r.datasetMs + r.pairs);
      BenchRatioRow(QStringLiteral("%1 rows: dataset / QVariant loop").arg(n),
                    TPairs{ds, QList<double>(r.variantMs, r.variantMs + r.pairs)}, 1.2);
      // Below ten thousand rows what an open costs once (the driver's statement and record, the
      // dataset's fields and its columns' first blocks: a tenth of a millisecond, a few
      // kilobytes) weighs more than the rows against the bare libpq loop, which has none of it:
      // there the libpq and bytes rows inform, and the QVariant loop, which pays the driver's
      // share too, stays the verdict.
      const TBenchRowKind perRow = n >= 10000 ? TBenchRowKind::Verdict : TBenchRowKind::Info;
      BenchRatioRow(QStringLiteral("%1 rows: dataset / libpq %2").arg(n).arg(r.libpqByRow ? "by row" : "whole"),
                    TPairs{ds, QList<double>(r.libpqMs, r.libpqMs + r.pairs)}, 1.2, perRow);
      const double ratio = r.valueBytes > 0 ? r.heldBytes / r.valueBytes : 0;
      std::printf("| %-46s | %6.1f B/r | %6.1f B/r | %-20s | %-22s | %-7s |\n",
                  qPrintable(QStringLiteral("%1 rows: held bytes / value bytes").arg(n)), r.heldBytes / n,
                  r.valueBytes / n, qPrintable(QStringLiteral("%1x").arg(ratio, 0, 'f', 2)), "<= 1.60x",
                  BenchVerdict(ratio > 0 && ratio <= 1.6, perRow));
      std::fflush(stdout);
    }
    // The first open in a new program, at 1,000 rows (or the largest size below it).
    int firstRows = 0;
    for (int n : sizes)
      if (n <= 1000)
        firstRows = std::max(firstRows, n);
    if (firstRows > 0) {
      TPairs fp;
      for (int p = 0; p < pairs; ++p) {
        if (p % 2 == 0) {
          fp.Program << firstOpen(QStringLiteral("dataset"), firstRows);
          fp.Bare << firstOpen(QStringLiteral("variant"), firstRows);
        } else {
          fp.Bare << firstOpen(QStringLiteral("variant"), firstRows);
          fp.Program << firstOpen(QStringLiteral("dataset"), firstRows);
        }
      }
      BenchRatioRow(QStringLiteral("%1 rows: first open / QVariant's").arg(firstRows), fp, 1.2);
    }
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return BenchExit(true);
}
