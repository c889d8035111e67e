// The report list over a large centre: 200,000 reports of 20,000 patients, each on one of
// their admissions. Measures the p95 of the list's first search (no condition, the row limit)
// and of one visit's embedded list (the start condition on the admission's patient), from the
// action to the rows in the grid, each against the same statement through a plain QSqlQuery,
// and prints the plans: neither may read TBL_RAPOR whole.
//
//   PGHOST=… PGPORT=… bench_report_list [--runs 30] [--keep]   (--keep: reuse a filled database)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "RaporG.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace {

const QString kDb = QStringLiteral("tibrova_bench_report_list");

void Fill(TKorConnection& c)
{
  const char* const steps[] = {
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK) values (1, 'SGK'), (2, 'ÖZEL')",
      "insert into TBL_BOLUM (REF, ACK) select g, 'BÖLÜM ' || g from generate_series(1, 12) g",
      "insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, SICILNO) select g, 'DR.', 'NO ' || g, 'S' || g "
      "from generate_series(1, 40) g",
      "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SOS_GUV_REF) select g, (10000000000 + g::bigint * 37)::text, "
      "(array['AHMET','MEHMET','AYŞE','FATMA','İSMAİL','ÖZLEM','ÇAĞRI','ŞULE','EMRE','ZEYNEP'])[1 + g % 10], "
      "(array['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','YILDIZ','ÖZTÜRK','AYDIN','ARSLAN','DOĞAN'])[1 + (g / 10) % 10] "
      "|| g, 1 + g % 2 from generate_series(1, 20000) g",
      // Five admissions per patient, two reports per admission.
      "insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DOKTOR_REF, BOLUM_REF, SOS_GUV_REF, MEDULA_TAKIP_NO) "
      "select g, 1 + (g - 1) % 20000, current_date - (g % 3000), 1 + g % 40, 1 + g % 12, 1 + g % 2, 'T' || g "
      "from generate_series(1, 100000) g",
      "insert into TBL_RAPOR (REF, TIP, KIMLIK_REF, HSTKABUL_REF, TRH, MEDULA_DURUM, MEDULA_TAKIP, RAPOR_TAKIP, RAPOR_NO) "
      "select g, (array[1, 2, 10, 8])[1 + g % 4], 1 + ((g + 1) / 2 - 1) % 20000, (g + 1) / 2, current_date - (g % 3000), "
      "g % 3, 'T' || ((g + 1) / 2), (5000000 + g)::text, 'R' || g from generate_series(1, 200000) g",
      "analyze",
  };
  BenchFill(c, steps);
}


// The plan, and whether it reads TBL_RAPOR whole.
bool Plan(TKorConnection& c, const QString& title, const QString& sql)
{
  std::printf("\n--- plan: %s\n", qPrintable(title));
  bool seq = false;
  QSqlQuery q = c.Exec(QStringLiteral("explain (analyze, buffers, costs off, timing off) ") + sql);
  while (q.next()) {
    const QString line = q.value(0).toString();
    seq = seq || line.contains(QStringLiteral("Seq Scan on tbl_rapor"), Qt::CaseInsensitive);
    std::printf("%s\n", qPrintable(line));
  }
  return seq;
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  const TBenchArgs a = BenchArgs(app.arguments(), 30);
  const int runs = a.Runs;
  try {
    TDM dm;
    BenchAc(dm, kDb, a.Keep, Fill);
    CurrentUser.UserType = 2;
    TFormQueryG::WaitMessageMs = 0;
    TKorConnection& c = dm.AppConnection;

    TFormRaporG menu;
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
      menu.show();
    QCoreApplication::processEvents();
    const TResult first = Measure(
        Liste(menu), c, [&] { menu.ActionTemizleExecute(); }, runs);

    // Where the time goes: the list's dataset reopened under its grid, and the bare statement
    // with its bound values through the connection.
    const TResult open = Measure(
        Liste(menu), c, [&] { menu.QueryG.Close(); menu.QueryG.Open(); }, runs);
    QList<double> exec;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      QSqlQuery q = c.Exec(menu.QueryG.SQL, menu.QueryG.Params);
      while (q.next()) {
      }
      exec << t.nsecsElapsed() / 1e6;
    }
    // A visit's page: the list embedded, the condition on the visit's patient.
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F"));
    auto* g = new TFormRaporG(&visit);
    TFormOrj::Embed(g, &visit);
    visit.show();
    const int kimlik = c.Scalar(QStringLiteral("select KIMLIK_REF from TBL_HSTKABUL where REF = 77777")).toInt();
    g->BaslangicSartlari = QStringLiteral("  TBL_HSTKABUL.KIMLIK_REF = ") + QString::number(kimlik);
    const TResult embedded = Measure(
        Liste(*g), c, [&] { g->ActionTemizleExecute(); }, runs);

    std::printf("\nreports %s, patients %s, runs %d\n",
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_RAPOR")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_KIMLIK")).toString()), runs);
    BenchHeader();
    bool rows = BenchListRow(QStringLiteral("report list: first search (limit 150)"), first, 1.5);
    rows &= BenchListRow(QStringLiteral("report list: one visit's embedded list"), embedded, 1.5);
    std::printf("the dataset reopened under the grid: %.1f ms; the statement with bound values: %.1f ms\n", open.List, P95(exec));
    const bool seq1 = Plan(c, "first search", first.Sql);
    const bool seq2 = Plan(c, "one visit's embedded list", embedded.Sql);
    const bool ok = rows && ((!seq1 && !seq2) || BenchShort());  // few rows may be read without an index
    std::printf("\nprogram: from the action to the rows in the grid\n");
    std::printf("ratio <= 1.5 and no sequential scan of TBL_RAPOR: %s\n", ok ? "met" : "NOT met");
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
