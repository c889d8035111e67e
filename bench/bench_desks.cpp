// Several desks at once, each a process with its own connection, admitting patients,
// posting service lines through the program's rule and collecting the patient's share at
// the cash desk (its save takes one receipt number per row, all desks from one counter) for
// a fixed time; then everything they reported is counted against the database.
//
//   PGHOST=… PGPORT=… bench_desks [--short] [--desks 2,8,16] [--seconds 5] [--pairs 5]
// (--short: every count below checked, the ratio printed without its target.)
// Prints the work of the desks together against one desk alone for each pair, as min/median/max,
// and what the server's sessions were waiting on while the desks worked together.
// Exits with 1 when a save was refused for a duplicate key, a reported row is absent, a
// document number repeats or is missing, a money row lacks its line (or a line its debt), or the
// desks together fall short of their target where the processors allow it (more desks than
// processors only inform).
#include "BenchServer.h"
#include "CariHesap.h"
#include "DBScript.h"
#include "DM.h"
#include "DemoData.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "VezneIslem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <sched.h>
#include <cstdio>
#include <map>
#include <vector>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_desks");


// One desk: writes what it was told is stored, one line per fact, to `out`.
int RunDesk(int desk, int seconds, const QString& out)
{
  QFile f(out);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return 2;
  QTextStream w(&f);
  TDM dm;
  dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
  // Each desk admits again patients of the demonstration centre, with the doctor, department
  // and social security of one of their earlier admissions, and a service it already had.
  QSqlQuery q = dm.AppConnection.Exec(QStringLiteral(
                                          "SELECT h.KIMLIK_REF, h.DOKTOR_REF, h.BOLUM_REF, h.SOS_GUV_REF, a.HIZMET_REF, a.HIZMET_ACK "
                                          "FROM TBL_HSTKABUL h JOIN TBL_ALINAN_HIZMET a ON a.HSTKABUL_REF = h.REF "
                                          "ORDER BY h.REF, a.REF LIMIT 1 OFFSET ?"),
                                      {(desk % 10) * 3});
  QVariantList visit;
  if (q.next())
    for (int i = 0; i < 6; ++i)
      visit << q.value(i);
  if (visit.size() < 6) {
    std::fprintf(stderr, "desk %d: no admission to copy\n", desk);
    return 2;
  }
  auto lines = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
  int work = 0, refused = 0, failed = 0;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < seconds * 1000) {
    QStringList facts;
    try {
      // An admission with two service lines, stored together.
      dm.StartTransaction();
      const QDateTime today(QDate::currentDate(), QTime(0, 0));
      const int hk = dm.KayitEkle(dm.HstKabul,
                                  {QStringLiteral("KIMLIK_REF"), QStringLiteral("DOKTOR_REF"), QStringLiteral("BOLUM_REF"),
                                   QStringLiteral("SOS_GUV_REF"), QStringLiteral("TRH"), QStringLiteral("SAAT")},
                                  {visit[0], visit[1], visit[2], visit[3], today, QStringLiteral("10:00")});
      facts << QStringLiteral("H %1").arg(hk);
      for (int i = 0; i < 2; ++i) {
        lines->Append();
        lines->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(hk);
        lines->FieldByName(QStringLiteral("HIZMET_REF")).SetValue(visit[4]);
        lines->FieldByName(QStringLiteral("HIZMET_ACK")).SetValue(visit[5]);
        lines->FieldByName(QStringLiteral("PERSONEL_REF")).SetValue(visit[1]);
        lines->FieldByName(QStringLiteral("TUTAR")).SetValue(100.0);
        lines->FieldByName(QStringLiteral("KISI_TUTAR")).SetValue(20.0);
        lines->FieldByName(QStringLiteral("TRH")).SetValue(today);
        lines->FieldByName(QStringLiteral("SAAT")).SetValue(QStringLiteral("10:00"));
        lines->Post();
        facts << QStringLiteral("L %1").arg(lines->FieldByName(QStringLiteral("REF")).AsInteger());
      }
      dm.CommitTransaction();
      // The cash desk collects the patient's share of the admission (a note when there is
      // none): its save takes the receipt numbers as its last step.
      Vezne::TIstek istek;
      istek.HstKabulRef = hk;
      istek.PersonelRef = visit[1];
      QSqlQuery borc = dm.AppConnection.Exec(QStringLiteral("SELECT REF FROM TBL_CHISLEM WHERE CARI_REF = ? AND TIP = 0 ORDER BY REF"), {hk});
      while (borc.next())
        istek.Secili << borc.value(0).toInt();
      borc.finish();
      istek.Tutar = istek.Secili.isEmpty() ? 1 : CariHesap::HastaKabulBakiye(dm, hk).Bakiye;
      istek.Tip = istek.Secili.isEmpty() || istek.Tutar < 0.01 ? 2 : 10;
      if (istek.Tip == 2)
        istek.Tutar = 1;
      else
        istek.OdemeTurRef = 1;
      for (const QString& n : Vezne::Kaydet(dm, istek))
        facts << QStringLiteral("N TAHSILAT %1").arg(n);
      for (const QString& s : facts)
        w << s << '\n';
      ++work;
    } catch (const EDatabaseError& e) {
      while (dm.TransactionCount > 0)
        dm.RollbackTransaction();
      if (lines->State() != TDataSetState::dsBrowse)
        lines->Cancel();
      if (e.IsUniqueViolation())
        ++refused;
      else
        ++failed;
      if (refused + failed <= 5)
        std::fprintf(stderr, "desk %d: %s\n", desk, e.what());
    } catch (const EKorError& e) {
      // A rule's refusal is a failed save too: counted, and the desk goes on.
      while (dm.TransactionCount > 0)
        dm.RollbackTransaction();
      if (lines->State() != TDataSetState::dsBrowse)
        lines->Cancel();
      if (++failed <= 5)
        std::fprintf(stderr, "desk %d: %s\n", desk, e.what());
    }
  }
  w << "W " << work << ' ' << refused << ' ' << failed << ' ' << t.elapsed() << '\n';
  return 0;
}

struct TDeskResult {
  int work = 0, refused = 0, failed = 0;
  qint64 ms = 0;
  bool finished = false;  // the desk wrote its closing line
  QList<int> admissions, lines;
  QHash<QString, QStringList> numbers;
};

TDeskResult ReadDesk(const QString& file)
{
  TDeskResult r;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return r;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QStringList p = in.readLine().split(QLatin1Char(' '));
    if (p.value(0) == QLatin1String("H"))
      r.admissions << p.value(1).toInt();
    else if (p.value(0) == QLatin1String("L"))
      r.lines << p.value(1).toInt();
    else if (p.value(0) == QLatin1String("N"))
      r.numbers[p.value(1)] << p.value(2);
    else if (p.value(0) == QLatin1String("W")) {
      r.work = p.value(1).toInt();
      r.refused = p.value(2).toInt();
      r.failed = p.value(3).toInt();
      r.ms = p.value(4).toLongLong();
      r.finished = true;
    }
  }
  return r;
}

// What the server's sessions of the desks were doing, sampled while they worked together.
std::map<QString, int> g_waits;
int g_samples = 0;

QList<TDeskResult> RunDesks(int desks, int seconds, int firstDesk, TKorConnection* sampler = nullptr)
{
  QList<QProcess*> procs;
  const QString dir = QDir::tempPath();
  for (int d = 0; d < desks; ++d) {
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--desk"), QString::number(firstDesk + d), QStringLiteral("--seconds"), QString::number(seconds),
              QStringLiteral("--out"), dir + QStringLiteral("/tibrova_desk_%1_%2.txt").arg(QCoreApplication::applicationPid()).arg(firstDesk + d)});
    procs << p;
  }
  if (sampler) {
    QElapsedTimer t;
    t.start();
    for (bool running = true; running && t.elapsed() < seconds * 1000 + 120000;) {
      QSqlQuery q = sampler->Exec(QStringLiteral(
                                      "SELECT COALESCE(wait_event_type || ':' || wait_event, 'cpu') || ' ' || state || ' ' || "
                                      "COALESCE(regexp_replace(left(query, 40), '\\s+', ' ', 'g'), '') "
                                      "FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid() AND state <> 'idle'"),
                                  {kDb});
      while (q.next())
        ++g_waits[q.value(0).toString()];
      q.finish();
      ++g_samples;
      QThread::msleep(20);
      running = false;
      // waitForFinished() answers false for a process already reaped, so ask its state.
      for (QProcess* p : procs)
        running = running || (p->state() != QProcess::NotRunning && !p->waitForFinished(0));
    }
  }
  QList<TDeskResult> r;
  for (int d = 0; d < desks; ++d) {
    procs[d]->waitForFinished(seconds * 1000 + 120000);
    const QString file = dir + QStringLiteral("/tibrova_desk_%1_%2.txt").arg(QCoreApplication::applicationPid()).arg(firstDesk + d);
    r << ReadDesk(file);
    QFile::remove(file);
    delete procs[d];
  }
  return r;
}
}  // namespace

int main(int argc, char** argv)
{
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  auto arg = [&](const char* name, int def) {
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : def;
  };
  try {
    if (args.contains(QStringLiteral("--desk")))
      return RunDesk(arg("--desk", 0), arg("--seconds", 5), args[args.indexOf(QStringLiteral("--out")) + 1]);
    const int seconds = arg("--seconds", 5);
    {
      TKorConnection admin(QStringLiteral("admin"));
      admin.SetConnectionString(server() + QStringLiteral("dbname=postgres;"));
      admin.Open();
      admin.ExecCount(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDb));
      admin.ExecCount(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu "
                                     "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'")
                          .arg(kDb));
    }
    TDM dm;
    dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
    RunDBScript(dm.AppConnection);
    DemoData::TOptions demo;
    demo.Patients = 40;
    DemoData::Load(dm, demo);

    // The counter as the demonstration centre left it: the desks' numbers follow on.
    QHash<QString, qint64> counterBefore;
    counterBefore[QStringLiteral("TAHSILAT")] = dm.AppConnection.Scalar(QStringLiteral("SELECT TAHSILAT FROM TBL_FISSAYAC")).toLongLong();

    // One desk alone, then all of them together, in turns: each pair gives the work of the
    // desks together against one desk alone, after a short warming run.
    QList<int> deskCounts;
    for (const QString& n : (args.contains(QStringLiteral("--desks")) ? args[args.indexOf(QStringLiteral("--desks")) + 1]
                                                                      : QStringLiteral("2,8,16"))
                                .split(QLatin1Char(',')))
      if (n.toInt() > 0)
        deskCounts << n.toInt();
    const int pairs = std::max(1, arg("--pairs", 5));
    QList<TDeskResult> all;
    int nextDesk = 0;
    auto rateOf = [](const TDeskResult& r) { return r.ms > 0 ? r.work * 1000.0 / r.ms : 0.0; };
    struct TScale {
      int desks;
      std::vector<double> ratios;
    };
    QList<TScale> scales;
    all << RunDesks(1, 1, 900);  // warm: the server's caches and plans; its numbers count too
    for (int desks : deskCounts) {
      TScale sc{desks, {}};
      for (int p = 0; p < pairs; ++p) {
        const QList<TDeskResult> alone = RunDesks(1, seconds, 1000 + nextDesk++);
        const QList<TDeskResult> together = RunDesks(desks, seconds, nextDesk, desks == deskCounts.last() ? &dm.AppConnection : nullptr);
        nextDesk += desks;
        all << alone << together;
        double totalRate = 0;
        for (const TDeskResult& r : together)
          totalRate += rateOf(r);
        const double aloneRate = rateOf(alone.value(0));
        sc.ratios.push_back(aloneRate > 0 ? totalRate / aloneRate : 0);
        std::printf("%2d desks, pair %d: one desk %7.1f works/s, together %7.1f works/s\n", desks, p + 1, aloneRate, totalRate);
      }
      scales << sc;
    }

    int refused = 0, failed = 0, lost = 0, repeats = 0, gaps = 0, idle = 0;
    QHash<QString, QStringList> numbers;
    for (const TDeskResult& r : all) {
      refused += r.refused;
      failed += r.failed;
      idle += r.finished && r.work > 0 ? 0 : 1;  // a desk that died or did nothing proves nothing
      for (int hk : r.admissions)
        lost += dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL WHERE REF = ?"), {hk}).toInt() == 1 ? 0 : 1;
      for (int l : r.lines)
        lost += dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {l}).toInt() == 1 ? 0 : 1;
      for (auto it = r.numbers.begin(); it != r.numbers.end(); ++it)
        numbers[it.key()] << it.value();
    }
    for (auto it = numbers.begin(); it != numbers.end(); ++it) {
      QList<qint64> n;
      for (const QString& s : it.value())
        n << s.toLongLong();
      std::sort(n.begin(), n.end());
      const qint64 stored = dm.AppConnection.Scalar(QStringLiteral("SELECT %1 FROM TBL_FISSAYAC").arg(it.key())).toLongLong();
      for (int i = 1; i < n.size(); ++i)
        repeats += n[i] == n[i - 1] ? 1 : 0;
      const QSet<qint64> distinct(n.begin(), n.end());
      // Every number after the centre's own up to the counter was handed out once.
      gaps += int(stored - counterBefore.value(it.key()) - distinct.size());
    }
    const int orphanMoves = dm.AppConnection.Scalar(QStringLiteral(
                                                        "SELECT count(*) FROM TBL_CHISLEM c WHERE c.KAYNAK_TIP IN (0, 30) "
                                                        "AND NOT EXISTS (SELECT 1 FROM TBL_ALINAN_HIZMET a WHERE a.REF = c.KAYNAK_REF)"))
                                .toInt();
    const int linesWithoutDebt = dm.AppConnection.Scalar(QStringLiteral(
                                                             "SELECT count(*) FROM TBL_ALINAN_HIZMET a WHERE a.KISI_TUTAR > 0 AND a.MEDULA_DURUM > 0 "
                                                             "AND NOT EXISTS (SELECT 1 FROM TBL_CHISLEM c WHERE c.KAYNAK_REF = a.REF AND c.KAYNAK_TIP = 0 AND c.TIP = 0)"))
                                     .toInt();

    std::printf("%d s each run; work = one admission, two posted lines and a cash-desk save taking its numbers\n", seconds);
    if (g_samples > 0) {
      // The most frequent states of the desks' sessions at the largest count, per sample.
      std::vector<std::pair<int, QString>> w;
      for (const auto& [k, n] : g_waits)
        w.push_back({n, k});
      std::sort(w.rbegin(), w.rend());
      std::printf("server sessions of %d desks, %d samples (sessions per sample):\n", deskCounts.last(), g_samples);
      for (size_t i = 0; i < w.size() && i < 8; ++i)
        std::printf("  %5.2f  %s\n", double(w[i].first) / g_samples, qPrintable(w[i].second));
      // What queues the desks, however rare: every lock wait, the counter's among them.
      std::map<QString, int> locks;
      for (const auto& [k, n] : g_waits)
        if (k.startsWith(QLatin1String("Lock:")))
          locks[k.section(QLatin1Char(' '), 0, 0)] += n;
      for (const auto& [k, n] : locks)
        std::printf("  %5.2f  waiting on %s\n", double(n) / g_samples, qPrintable(k));
    }
    // The targets: 8 desks 4 times the work of one, 16 desks 6 times; fewer desks half their number.
    // One desk alone keeps about one processor busy (the desk and its server session by turns), so
    // more desks than the processors this program may run on cannot reach theirs: such a row only
    // informs.
    cpu_set_t cpus;
    const int processors = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : QThread::idealThreadCount();
    std::printf("processors: %d\n", processors);
    for (const TScale& sc : scales)
      BenchRatios(qPrintable(QStringLiteral("%1 desks together / one desk alone").arg(sc.desks)), sc.ratios,
                  sc.desks >= 16 ? 6.0 : sc.desks >= 8 ? 4.0
                                                       : 0.5 * sc.desks,
                  false,
                  sc.desks > processors ? TBenchRowKind::Info : TBenchRowKind::Verdict);
    std::printf("refused for duplicate keys: %d\nother failures: %d\nreported but absent: %d\n", refused, failed, lost);
    std::printf("document numbers repeated: %d, missing: %d\n", repeats, gaps);
    std::printf("movements without their line: %d\nlines without their debt: %d\n", orphanMoves, linesWithoutDebt);
    std::printf("desks that stopped or did no work: %d\n", idle);
    const bool ok = refused == 0 && failed == 0 && lost == 0 && repeats == 0 && gaps == 0 && orphanMoves == 0 &&
                    linesWithoutDebt == 0 && idle == 0;
    {
      dm.Disconnect();
      TKorConnection admin(QStringLiteral("admin"));
      admin.SetConnectionString(server() + QStringLiteral("dbname=postgres;"));
      admin.Open();
      admin.ExecCount(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDb));
    }
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
