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
};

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
  const auto bare = [&] {
    QSqlQuery q(c.Database());
    q.setForwardOnly(true);
    if (!q.exec(r.Sql))
      throw EKorError(q.lastError().text());
    const int cols = q.record().count();
    while (q.next())
      for (int k = 0; k < cols; ++k)
        (void)q.value(k);
  };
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
  return {ri > 0 && ri + 1 < args.size() ? args[ri + 1].toInt() : defaultRuns, args.contains(QStringLiteral("--keep"))};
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
