#pragma once
#include "KorConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <algorithm>
#include <initializer_list>
#include <vector>

// The short form of every benchmark (--short), which the test command runs so that a
// benchmark that stops running fails there: few rows (a hundredth of every large series of the
// fill), one pair of turns, a database always filled afresh, and no target checked (its rows
// say "short"); an error still fails it.
inline bool BenchShort()
{
  static const bool s = QCoreApplication::arguments().contains(QStringLiteral("--short"));
  return s;
}
// A count of rows or turns: the benchmark's own, or at most `few` in the short form.
inline int BenchCount(int full, int few) { return BenchShort() ? std::min(full, few) : full; }
// A fill statement as the short form runs it: every round number of a thousand or more outside
// quotes (the series' sizes, the keys and bounds made from them) cut to a hundredth (at least
// ten), so that the rows keep their proportions and their references; odd numbers (a fixed
// key, a multiplier) and quoted texts stay as they are.
inline QString BenchFew(const QString& sql)
{
  if (!BenchShort())
    return sql;
  static const QRegularExpression number(QStringLiteral("\\b\\d+\\b"));
  QStringList parts = sql.split(QLatin1Char('\''));
  for (qsizetype i = 0; i < parts.size(); i += 2) {  // the even parts lie outside quotes
    QString out;
    qsizetype at = 0;
    for (auto it = number.globalMatch(parts[i]); it.hasNext();) {
      const auto m = it.next();
      const qint64 n = m.captured(0).toLongLong();
      out += parts[i].mid(at, m.capturedStart() - at);
      out += n >= 1000 && n % 100 == 0 ? QString::number(std::max<qint64>(n / 100, 10)) : m.captured(0);
      at = m.capturedEnd();
    }
    parts[i] = out + parts[i].mid(at);
  }
  return parts.join(QLatin1Char('\''));
}

// The server the benchmarks run on, from PGHOST, PGPORT and PGUSER, as the start of a
// connection string (the database name follows).
inline QString server()
{
  return QStringLiteral("host=%1;port=%2;user=%3;")
      .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", QStringLiteral("5432")),
           qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
}

// The benchmark's own database, made afresh with Turkish ordering, or kept when asked and
// already there. True when it is new (the caller then creates the schema and fills it).
inline bool BenchDatabase(const QString& name, bool keep)
{
  TKorConnection admin(QStringLiteral("admin"));
  admin.SetConnectionString(server() + QStringLiteral("dbname=postgres;"));
  admin.Open();
  const bool exists = admin.Scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {name}).toInt() > 0;
  if (keep && exists && !BenchShort())
    return false;
  admin.ExecCount(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  admin.ExecCount(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu "
                                 "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'")
                      .arg(name));
  return true;
}

// Runs the statements that fill a benchmark's database, printing each with its time.
template <class Steps>
void BenchFill(TKorConnection& c, const Steps& steps)
{
  QElapsedTimer t;
  t.start();
  for (const char* s : steps) {
    QElapsedTimer st;
    st.start();
    c.ExecCount(BenchFew(QString::fromUtf8(s)));
    std::printf("  %-60.60s %6.1f s\n", s, st.elapsed() / 1000.0);
    std::fflush(stdout);
  }
  std::printf("filled in %.1f s\n", t.elapsed() / 1000.0);
}
inline void BenchFill(TKorConnection& c, const QStringList& steps)
{
  std::vector<QByteArray> texts;
  for (const QString& s : steps)
    texts.push_back(s.toUtf8());
  std::vector<const char*> p;
  for (const QByteArray& t : texts)
    p.push_back(t.constData());
  BenchFill(c, p);
}

// The sizes a benchmark runs at: --sizes N,M or the benchmark's own.
inline QList<int> BenchSizes(const QStringList& args, const QString& defaults)
{
  const int i = int(args.indexOf(QStringLiteral("--sizes")));
  QList<int> r;
  for (const QString& n : (i > 0 && i + 1 < args.size() ? args[i + 1] : defaults).split(QLatin1Char(',')))
    if (n.toInt() > 0)
      r << n.toInt();
  return r;
}

// What a table row's last column says, and how it counts. A verdict is "met" or "NOT met"; every
// "NOT met" row fails the program (BenchExit), whatever the rest of it says. A row the machine
// cannot give by design (more desks than processors, say) only informs: "info", never a verdict.
enum class TBenchRowKind {
  Verdict,
  Info
};
inline int& BenchNotMetRows()
{
  static int n = 0;
  return n;
}
inline const char* BenchVerdict(bool met, TBenchRowKind kind = TBenchRowKind::Verdict)
{
  if (BenchShort())
    return "short";
  if (kind == TBenchRowKind::Info)
    return "info";
  if (!met)
    ++BenchNotMetRows();
  return met ? "met" : "NOT met";
}
// The program's exit code: 1 when any row was not met or `ok` (what else it checked) is false.
inline int BenchExit(bool ok) { return ok && BenchNotMetRows() == 0 ? 0 : 1; }

// Ratios of pairs measured in turns: min, median and max against a target, one line.
// `atMost`: the target is an upper bound (else a lower one). Gives whether the median met it
// (an information row always gives true).
inline bool BenchRatios(const char* measure, std::vector<double> ratios, double target, bool atMost = true,
                        TBenchRowKind kind = TBenchRowKind::Verdict)
{
  if (ratios.empty()) {
    std::printf("| %-46s | %10s | %10s | %-20s | %-22s | %-7s |\n", measure, "-", "-", "no pairs", "-",
                BenchVerdict(kind == TBenchRowKind::Info, kind));
    return kind == TBenchRowKind::Info;
  }
  std::sort(ratios.begin(), ratios.end());
  const size_t n = ratios.size();
  const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  const bool met = BenchShort() || kind == TBenchRowKind::Info || (atMost ? median <= target : median >= target);
  // The same table row as BenchOlcum.h's BenchRow, so that scripts/bench gathers it too.
  char r[64], t[64];
  std::snprintf(r, sizeof r, "%.2f/%.2f/%.2fx", ratios.front(), median, ratios.back());
  std::snprintf(t, sizeof t, "median ratio %s %.2fx", atMost ? "<=" : ">=", target);
  std::printf("| %-46s | %10s | %10s | %-20s | %-22s | %-7s |\n", measure, "-", "-", r, t, BenchVerdict(met, kind));
  std::fflush(stdout);
  return met;
}
