// The reception desk's patient lookup over a large patient register: leaving the identity
// box (the statement, the row read, the boxes filled) against the bare indexed SELECT of the
// same row through a plain QSqlQuery, for the same random identity numbers.
//
//   PGHOST=… PGPORT=… bench_reception [--patients 1000000] [--lookups 1000]
// Exits with 1 when the desk's p95 is above 5 ms, its p99 above 20 ms, or its p95 above 1.5 ×
// the bare statement's.
#include "BankoF.h"
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_reception");

void AdminExec(const QString& sql)
{
  TKorConnection admin(QStringLiteral("admin"));
  admin.SetConnectionString(server() + QStringLiteral("dbname=postgres;"));
  admin.Open();
  admin.ExecCount(sql);
}

// Milliseconds of the given share of the sorted samples (nanoseconds).
double Oran(std::vector<qint64> ns, double p)
{
  std::sort(ns.begin(), ns.end());
  const size_t i = std::min(ns.size() - 1, size_t(p * double(ns.size() - 1) + 0.5));
  return double(ns[i]) / 1e6;
}

// The identity number of synthetic patient n: eleven digits, the first not 0.
QString Kimlik(qint64 n)
{
  return QString::number(10000000000LL + n * 7);
}
}  // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  auto arg = [&](const char* name, int def) {
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : def;
  };
  const int patients = arg("--patients", 1000000), lookups = arg("--lookups", 1000);
  try {
    AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDb));
    AdminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu "
                             "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'").arg(kDb));
    bool ok = false;
    {
      TDM dm;
      dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
      RunDBScript(dm.AppConnection);
      QElapsedTimer fill;
      fill.start();
      dm.AppConnection.Exec(QStringLiteral(
          "INSERT INTO TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, CEPTEL, EVTEL, EVADR1, EVADR2, SEHIR) "
          "SELECT g, (10000000000 + g * 7)::varchar, 'AD' || g, 'SOYAD' || (g % 1000), "
          "CASE WHEN g % 3 = 0 THEN '(   )          ' ELSE '(532) 000 00 00' END, '(312) 000 00 00', "
          "'CADDE ' || (g % 500), 'NO ' || (g % 90), 'ANKARA' FROM generate_series(1, ?) g"),
          {patients});
      dm.AppConnection.Exec(QStringLiteral("ANALYZE TBL_KIMLIK"));
      std::printf("patients: %d (filled in %.1f s)\n", patients, fill.elapsed() / 1000.0);

      CurrentParam.Medula_Tesis_Kodu = 1;
      TFormBankoF desk;
      desk.show();
      QString statement;
      dm.SetStatementRecorder([&statement](const QString& s) { statement = s; });

      QSqlQuery bare(dm.AppConnection.Database());
      bare.setForwardOnly(true);
      if (!bare.prepare(QStringLiteral("SELECT * FROM TBL_KIMLIK WHERE TCKIMLIK = ?")))
        throw EKorError(bare.lastError().text());

      std::mt19937 rng(20261215);
      std::uniform_int_distribution<int> pick(1, patients);
      std::vector<qint64> deskNs, bareNs;
      int notFilled = 0;
      QElapsedTimer t;
      for (int i = -50; i < lookups; ++i) {  // the first fifty warm the caches
        const QString tc = Kimlik(pick(rng));
        desk.EditAdi1->clear();
        desk.EditTCKimlik1->setText(tc);
        t.start();
        emit desk.EditTCKimlik1->editingFinished();
        const qint64 d = t.nsecsElapsed();
        if (desk.EditAdi1->text().isEmpty())
          ++notFilled;
        t.start();
        bare.addBindValue(tc);
        if (!bare.exec())
          throw EKorError(bare.lastError().text());
        QVariantList row;
        while (bare.next())
          for (int c = 0; c < bare.record().count(); ++c)
            row << bare.value(c);
        const qint64 b = t.nsecsElapsed();
        if (i >= 0) {
          deskNs.push_back(d);
          bareNs.push_back(b);
        }
      }
      dm.SetStatementRecorder({});
      bare.finish();

      const double deskP95 = Oran(deskNs, 0.95), bareP95 = Oran(bareNs, 0.95);
      const double ratio = bareP95 > 0 ? deskP95 / bareP95 : 0;
      std::printf("lookups: %d random identity numbers (%d left the name empty)\n", lookups, notFilled);
      std::printf("desk, leaving the identity box: p50 %.3f ms, p95 %.3f ms\n", Oran(deskNs, 0.5), deskP95);
      std::printf("bare indexed SELECT *:          p50 %.3f ms, p95 %.3f ms\n", Oran(bareNs, 0.5), bareP95);
      std::printf("p95 ratio desk / bare: %.2f (target: desk p95 <= 5 ms and ratio <= 1.5)\n", ratio);

      // The plan of the very statement the desk sent.
      QString q = statement;
      q.replace(QStringLiteral(":TCKIMLIK"), QStringLiteral("$1")).replace(QLatin1Char('?'), QStringLiteral("$1"));
      std::printf("desk statement: %s\nplan:\n", qPrintable(statement));
      dm.AppConnection.Exec(QStringLiteral("PREPARE desk_lookup(varchar) AS ") + q);
      QSqlQuery plan = dm.AppConnection.Exec(
          QStringLiteral("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) EXECUTE desk_lookup('%1')").arg(Kimlik(patients / 2)));
      while (plan.next())
        std::printf("  %s\n", qPrintable(plan.value(0).toString()));
      plan.finish();
      QList<double> deskMs, bareMs;
      for (size_t i = 0; i < deskNs.size(); ++i) {
        deskMs << deskNs[i] / 1e6;
        bareMs << bareNs[i] / 1e6;
      }
      const double deskP99 = Oran(deskNs, 0.99);
      BenchHeader();
      ok = BenchRow(QStringLiteral("reception desk: identity number, p95"), deskP95, bareP95, PairRatios(deskMs, bareMs),
                    QStringLiteral("p95<=5 p99<=20 ms, 1.5x"), notFilled == 0 && deskP95 <= 5.0 && deskP99 <= 20.0 && ratio <= 1.5);
      std::printf("|   %-44s | %7.2f ms | %10s | %-20s | %-22s | %-7s |\n", "p99", deskP99, "", "", "", "");
      std::printf("%s\n", ok ? "within target" : "OUTSIDE TARGET");
      dm.Disconnect();
    }
    AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDb));
    return ok ? 0 : 1;
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
