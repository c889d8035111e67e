#pragma once
// What the list benchmarks share: a list's search timed through the screen against its own
// statement run bare on the connection, as the 95th percentile of each.
#include "BenchServer.h"
#include "DBScript.h"
#include "DM.h"
#include "KorConnection.h"
#include "KorDataSet.h"
#include "KorError.h"

#include <QCoreApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <functional>

// The statement as the server gets it: the list's markers replaced by literals.
inline QString Bound(const QString& sql, const QVariantMap& params, const QSqlDriver* d)
{
  QString r = sql;
  QStringList names = params.keys();
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& n : names) {
    QVariant v = params.value(n);
    if (v.typeId() == QMetaType::QDateTime)
      v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QSqlField f(QString(), v.metaType());
    f.setValue(v);
    r.replace(QLatin1Char(':') + n, d->formatValue(f));
  }
  return r;
}

inline double P95(QList<double> ms)
{
  std::sort(ms.begin(), ms.end());
  return ms.isEmpty() ? 0 : ms[std::min<qsizetype>(ms.size() - 1, qsizetype(ms.size() * 0.95))];
}

inline double P50(QList<double> ms)
{
  std::sort(ms.begin(), ms.end());
  return ms.isEmpty() ? 0 : ms[ms.size() / 2];
}

// List: from the action until the rows are in the grid (read, laid out, the current row
// chosen); Drawn: until the grid has also painted them; Plain: the bare statement.
struct TResult {
  double List = 0, Drawn = 0, Plain = 0;
  int Rows = 0;
  QString Sql;
  QList<double> ListMs, DrawnMs, PlainMs;  // every run, for percentiles over several searches
  QList<double> Ratios() const;            // list over bare, run by run
};

// Program over bare for each pair of turns.
inline QList<double> PairRatios(const QList<double>& program, const QList<double>& bare)
{
  QList<double> r;
  for (qsizetype i = 0; i < std::min(program.size(), bare.size()); ++i)
    if (bare[i] > 0)
      r << program[i] / bare[i];
  return r;
}
inline QList<double> TResult::Ratios() const { return PairRatios(ListMs, PlainMs); }

// What is measured after a search: its row count, its statement and the statement's values.
struct TOlculen {
  std::function<int()> Satir;
  std::function<QString()> Sql;
  std::function<QVariantMap()> Parametreler;
};
// A list screen with QueryG and SonSql().
template <class G>
TOlculen Liste(G& g)
{
  return {[&g] { return g.QueryG.RecordCount(); }, [&g] { return g.SonSql(); }, [&g] { return g.QueryG.Params; }};
}

// A dataset whose statement is its SQL as it stands.
inline TOlculen Sorgu(TKorQuery& q)
{
  return {[&q] { return q.RecordCount(); }, [&q] { return q.SQL; }, [&q] { return QVariantMap(q.Params); }};
}

// A statement run bare: a plain forward-only query reading every value.
inline void BenchBare(TKorConnection& c, const QString& sql)
{
  QSqlQuery q(c.Database());
  q.setForwardOnly(true);
  if (!q.exec(sql))
    throw EKorError(q.lastError().text());
  const int cols = q.record().count();
  while (q.next())
    for (int k = 0; k < cols; ++k)
      (void)q.value(k);
}

// The screen's search and the bare statement take turns, so a busy machine weighs on both
// alike.
inline TResult Measure(const TOlculen& o, TKorConnection& c, const std::function<void()>& search, int runs)
{
  TResult r;
  QList<double> list, drawn, plain;
  search();  // warm
  QCoreApplication::processEvents();
  r.Rows = o.Satir();
  r.Sql = Bound(o.Sql(), o.Parametreler(), c.Database().driver());
  const auto bare = [&] { BenchBare(c, r.Sql); };
  bare();  // warm
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    search();
    list << t.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();  // the grid and its footer are drawn
    drawn << t.nsecsElapsed() / 1e6;
    t.start();
    bare();
    plain << t.nsecsElapsed() / 1e6;
  }
  r.List = P95(list);
  r.Drawn = P95(drawn);
  r.Plain = P95(plain);
  r.ListMs = list;
  r.DrawnMs = drawn;
  r.PlainMs = plain;
  return r;
}

// The command line of a list benchmark: --runs N (the default otherwise) and --keep (reuse a
// database filled by an earlier run).
struct TBenchArgs {
  int Runs;
  bool Keep;
};
inline TBenchArgs BenchArgs(const QStringList& args, int defaultRuns)
{
  const int ri = int(args.indexOf(QStringLiteral("--runs")));
  return {BenchShort() ? 1 : ri > 0 && ri + 1 < args.size() ? args[ri + 1].toInt()
                                                            : defaultRuns,
          args.contains(QStringLiteral("--keep"))};
}

// The benchmark's database connected as the application's data module; a new one gets the
// schema and the benchmark's rows.
inline void BenchAc(TDM& dm, const QString& name, bool keep, const std::function<void(TKorConnection&)>& fill)
{
  const bool fresh = BenchDatabase(name, keep);
  DM = &dm;
  dm.Connect(server() + QStringLiteral("dbname=%1;").arg(name));
  if (fresh) {
    RunDBScript(dm.AppConnection);
    fill(dm.AppConnection);
  }
}

// The plan of a statement as it ran, with its buffers, printed under a title.
inline void BenchPlan(TKorConnection& c, const QString& title, const QString& sql)
{
  std::printf("\n--- plan: %s\n", qPrintable(title));
  QSqlQuery q = c.Exec(QStringLiteral("explain (analyze, buffers, costs off, timing off) ") + sql);
  while (q.next())
    std::printf("%s\n", qPrintable(q.value(0).toString()));
}

// A measure taken in turns: after one warm run of each, the program and its bare floor one
// after the other for at least five pairs, so that a loaded machine weighs on both alike.
struct TPairs {
  QList<double> Program, Bare;  // ms of each turn
  QList<double> Ratios() const { return PairRatios(Program, Bare); }
};
inline TPairs Alternate(const std::function<void()>& program, const std::function<void()>& bare, int pairs)
{
  TPairs r;
  program();
  bare();
  for (int i = 0; i < (BenchShort() ? 1 : std::max(pairs, 5)); ++i) {
    QElapsedTimer t;
    t.start();
    program();
    r.Program << t.nsecsElapsed() / 1e6;
    t.start();
    bare();
    r.Bare << t.nsecsElapsed() / 1e6;
  }
  return r;
}

inline double Quantile(QList<double> v, double q)
{
  std::sort(v.begin(), v.end());
  return v.isEmpty() ? 0 : v[std::min<qsizetype>(v.size() - 1, qsizetype(q * double(v.size() - 1) + 0.5))];
}

// The one row every benchmark prints, which scripts/bench gathers into its table: the
// measure, the program's and the bare floor's time (the statistic the measure names), the
// ratio of the pairs as min/median/max, the target and whether it is met (or "info" for a row
// that only informs; see BenchVerdict). Rows begin with "| " so that they can be picked out of
// the rest of the output. The verdict is the ratio of times measured side by side; the times
// themselves are information, for they hold only on the machine and load they were taken on.
inline void BenchHeader()
{
  std::printf("| %-46s | %10s | %10s | %-20s | %-22s | %-7s |\n", "measure", "program", "bare", "ratio min/med/max",
              "target", "met");
}
inline bool BenchRow(const QString& measure, double programMs, double bareMs, const QList<double>& ratios,
                     const QString& target, bool met, TBenchRowKind kind = TBenchRowKind::Verdict)
{
  const QString r = ratios.isEmpty() ? QStringLiteral("-")
                                     : QStringLiteral("%1/%2/%3x").arg(Quantile(ratios, 0), 0, 'f', 2).arg(Quantile(ratios, 0.5), 0, 'f', 2).arg(Quantile(ratios, 1), 0, 'f', 2);
  const QString b = bareMs > 0 ? QStringLiteral("%1 ms").arg(bareMs, 0, 'f', 2) : QStringLiteral("-");
  std::printf("| %-46s | %7.2f ms | %10s | %-20s | %-22s | %-7s |\n", qPrintable(measure), programMs, qPrintable(b),
              qPrintable(r), qPrintable(target), BenchVerdict(met, kind));
  std::fflush(stdout);
  return met || BenchShort() || kind == TBenchRowKind::Info;
}
// A row whose target is the median ratio of its pairs.
inline bool BenchRatioRow(const QString& measure, const TPairs& p, double target,
                          TBenchRowKind kind = TBenchRowKind::Verdict)
{
  const double m = Quantile(p.Ratios(), 0.5);
  return BenchRow(measure + QStringLiteral(" (median)"), Quantile(p.Program, 0.5), Quantile(p.Bare, 0.5), p.Ratios(),
                  QStringLiteral("median ratio <= %1x").arg(target, 0, 'f', 2), m <= target, kind);
}
// Times taken in pairs (the program, then the bare statement) as one row: both p95s, the pairs'
// ratios; met when the median of the pairs' ratios is within `ratio` (and `alsoOk`). The pairs'
// ratio is the verdict, not the ratio of the p95s: a pair's two turns share the machine's load of
// their moment, while a p95 of a busy machine is its worst moments'. The p95s' ratio, the p50s and
// the p99s follow on a line of their own, as information.
inline bool BenchP95Row(const QString& measure, const QList<double>& program, const QList<double>& bare, double ratio,
                        bool alsoOk = true)
{
  const double p95 = Quantile(program, 0.95), b95 = Quantile(bare, 0.95);
  const QList<double> pairs = PairRatios(program, bare);
  const bool ok = BenchRow(measure, p95, b95, pairs, QStringLiteral("median ratio <= %1x").arg(ratio, 0, 'f', 2),
                           alsoOk && !pairs.isEmpty() && Quantile(pairs, 0.5) <= ratio);
  std::printf("    p95 ratio %.2fx; p50 %.2f ms, p99 %.2f ms; bare p50 %.2f ms, p99 %.2f ms\n", b95 > 0 ? p95 / b95 : 0.0,
              Quantile(program, 0.5), Quantile(program, 0.99), Quantile(bare, 0.5), Quantile(bare, 0.99));
  return ok;
}
// A list's search (TResult of Measure) as one such row.
inline bool BenchListRow(const QString& measure, const TResult& r, double ratio)
{
  return BenchP95Row(measure + QStringLiteral(", p95 (%1 rows)").arg(r.Rows), r.ListMs, r.PlainMs, ratio);
}

// A size as a measure names it: 100k, 1M.
inline QString BenchSize(int n)
{
  return n % 1000000 == 0 ? QStringLiteral("%1M").arg(n / 1000000) : n % 1000 == 0 ? QStringLiteral("%1k").arg(n / 1000)
                                                                                   : QString::number(n);
}

// A list read a page at a time (TKorQuery::PageRows), measured in turns with its least
// statements run bare: its first screen (from the search to the grid painted with the first
// page) against the first page's statement; its totals (the totals statement the grid asks
// for once it has painted, until the footer shows them) against that statement; and the
// whole list (the search and every page after it, as printing reads it) against the whole
// statement.
struct TSayfaliOlcum {
  TPairs Ilk, Toplam, Tum;
  int IlkSatir = 0, TumSatir = 0, ToplamSatir = 0;
  QString IlkSql, ToplamSql, TumSql;
  QString KalanSql;  // the rest after the first page, as reading the whole list sends it
};
inline TSayfaliOlcum MeasurePaged(TKorQuery& q, TKorConnection& c, QWidget* grid, const std::function<void()>& search,
                                  const std::function<void()>& readAll, int runs)
{
  TSayfaliOlcum r;
  const auto totals = [&] {
    while (q.TotalsPending())
      QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // the footer painted
  };
  search();
  totals();
  r.IlkSatir = q.RecordCount();
  r.ToplamSatir = q.TotalRows();
  const QSqlDriver* d = c.Database().driver();
  TParams params;
  r.IlkSql = Bound(q.PageSql(false, q.PageRows, params), params, d);
  r.ToplamSql = q.CanFetchMore() ? Bound(q.TotalsStatement(), q.Params, d) : QString();
  // A list of at most RowLimit rows is read to its limit, the bare statement too.
  r.TumSql = Bound(q.PageSql(false, q.RowLimit, params), params, d);
  if (q.CanFetchMore())
    r.KalanSql = Bound(q.PageSql(true, q.RowLimit > 0 ? q.RowLimit - q.RecordCount() : 0, params), params, d);
  BenchBare(c, r.IlkSql);
  if (!r.ToplamSql.isEmpty())
    BenchBare(c, r.ToplamSql);
  for (int i = 0; i < (BenchShort() ? 1 : std::max(runs, 5)); ++i) {
    QElapsedTimer t;
    t.start();
    search();
    // The paint the search left pending (its own pass of events may have painted already),
    // and nothing else: the totals asked from the event loop are the next measure's.
    QCoreApplication::sendPostedEvents(grid->window(), QEvent::UpdateRequest);
    r.Ilk.Program << t.nsecsElapsed() / 1e6;
    t.start();
    totals();
    r.Toplam.Program << t.nsecsElapsed() / 1e6;
    t.start();
    BenchBare(c, r.IlkSql);
    r.Ilk.Bare << t.nsecsElapsed() / 1e6;
    t.start();
    if (!r.ToplamSql.isEmpty())
      BenchBare(c, r.ToplamSql);
    r.Toplam.Bare << t.nsecsElapsed() / 1e6;
  }
  r.Tum = Alternate(
      [&] {
        search();
        readAll();
        QCoreApplication::processEvents();
      },
      [&] { BenchBare(c, r.TumSql); }, runs);
  r.TumSatir = q.RecordCount();
  return r;
}
// Its rows: the first screen's, the totals' and the whole list's ratios within `ratio`, and the
// first screen's p95 beside the 300 ms a user waits at most.
inline bool BenchPagedRows(const QString& measure, const TSayfaliOlcum& r, double ratio)
{
  bool ok = BenchRatioRow(QStringLiteral("%1: first %2 rows").arg(measure).arg(r.IlkSatir), r.Ilk, ratio);
  const double p95 = Quantile(r.Ilk.Program, 0.95);
  BenchRow(QStringLiteral("%1: first screen, p95").arg(measure), p95, Quantile(r.Ilk.Bare, 0.95), PairRatios(r.Ilk.Program, r.Ilk.Bare),
           QStringLiteral("<= 300 ms"), p95 <= 300, TBenchRowKind::Info);
  if (!r.ToplamSql.isEmpty())
    ok &= BenchRatioRow(QStringLiteral("%1: totals of %2 rows").arg(measure).arg(r.ToplamSatir), r.Toplam, ratio);
  ok &= BenchRatioRow(QStringLiteral("%1: whole list, %2 rows").arg(measure).arg(r.TumSatir), r.Tum, ratio);
  return ok;
}
