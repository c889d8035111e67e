// The patient list over 1,000,000 patients with Turkish names (initials İ, I, Ş, Ç, Ö, Ü among
// them), institution units and social securities. Times 1- to 4-letter name and surname
// prefixes through the list's "Bul" (the seven alternatives, the row limit, the grid) and the
// same statement bare through a plain QSqlQuery, in one run; prints p50 and p95 of both,
// their ratio and the plans.
//
//   PGHOST=… PGPORT=… bench_patient_search [--runs 20] [--keep]   (--keep: reuse a filled database)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KimlikG.h"
#include "KorError.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <cstdio>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_patient_search");

void Fill(TKorConnection& c)
{
  const char* const steps[] = {
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) select g, (array['SGK','EMEKLİ SANDIĞI','BAĞ-KUR',"
      "'YEŞİL KART','ÖZEL SİGORTA','ÜCRETLİ','İŞ BANKASI VAKFI','ÇALIŞAN SANDIĞI'])[g], g from generate_series(1, 8) g",
      "insert into TBL_KURUM_BRM (REF, KOD, ACK) select g, 'B' || g, "
      "(array['BELEDİYE','İL MÜDÜRLÜĞÜ','ŞEKER FABRİKASI','ÇİMENTO','ÖZEL OKUL','ÜNİVERSİTE','ORMAN İŞLETMESİ',"
      "'AHŞAP ATÖLYESİ','KARAYOLLARI','IĞDIR TEKSTİL'])[1 + g % 10] || ' ' || g from generate_series(1, 200) g",
      // Names and surnames of Turkish letters; surnames spread over 8,000 forms.
      "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SICIL_KODU, BIRIM_REF, SOS_GUV_REF, DOGTRH) "
      "select g, (10000000000 + g::bigint * 37)::text, "
      "(array['AHMET','MEHMET','AYŞE','FATMA','İSMAİL','IŞIL','ÖZLEM','ÇAĞRI','ŞULE','ÜMİT','EMRE','ZEYNEP',"
      "'İBRAHİM','ELİF','MUSTAFA','HATİCE','ÖMER','EMİNE','HÜSEYİN','SEDA','KADİR','GÜL','ILGAZ','ÇİĞDEM','ŞEVKET'])[1 + g % 25], "
      "(array['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','YILDIZ','YILDIRIM','ÖZTÜRK','AYDIN','ÖZDEMİR','ARSLAN',"
      "'DOĞAN','KILIÇ','ASLAN','ÇETİN','KARA','KOÇ','KURT','ÖZKAN','ŞİMŞEK','IŞIK','İPEK','ÜNAL','ÜSTÜN','İNCE',"
      "'ILGIN','ŞEN','ÇAKIR','ÖZER','TUNÇ','AKSOY','POLAT','ERDOĞAN','GÜNEŞ','BULUT','ACAR','TÜRK','YAVUZ','UÇAR','EKİNCİ'])"
      "[1 + (g / 25) % 40] || "
      "(array['','OĞLU','ER','GİL','CAN','TAŞ','SOY','KAN','ALP','TEKİN','BAŞ','EL','ÖZ','SU','TUNA','AY','IŞIK','ÇAM',"
      "'ERDEM','UÇAR'])[1 + (g / 1000) % 20] || case when g % 7 = 0 then 'LI' else '' end, "
      "case when g % 9 = 0 then 'S' || g end, 1 + g % 200, 1 + g % 8, date '1940-01-01' + (g % 30000) "
      "from generate_series(1, 1000000) g",
      // As autovacuum leaves a table of settled rows: statistics, and its pages marked visible.
      "vacuum analyze",
  };
  BenchFill(c, steps);
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const TBenchArgs a = BenchArgs(app.arguments(), 20);
  try {
    TDM dm;
    BenchAc(dm, kDb, a.Keep, Fill);
    CurrentUser.UserType = 2;
    TFormQueryG::WaitMessageMs = 0;
    TKorConnection& c = dm.AppConnection;

    TFormKimlikG g(nullptr, &dm);
    g.show();
    // Name and surname prefixes of one to four letters, as a receptionist types them.
    const QStringList prefixes = {QStringLiteral("a"),    QStringLiteral("i"),    QStringLiteral("ı"),    QStringLiteral("ş"),
                                  QStringLiteral("ç"),    QStringLiteral("ö"),    QStringLiteral("ü"),    QStringLiteral("ah"),
                                  QStringLiteral("yı"),   QStringLiteral("öz"),   QStringLiteral("şa"),   QStringLiteral("çe"),
                                  QStringLiteral("ış"),   QStringLiteral("ip"),   QStringLiteral("ahm"),  QStringLiteral("yıl"),
                                  QStringLiteral("özt"),  QStringLiteral("ism"),  QStringLiteral("üna"),  QStringLiteral("ahme"),
                                  QStringLiteral("yıld"), QStringLiteral("çeli"), QStringLiteral("ünal"), QStringLiteral("ışık"),
                                  QStringLiteral("ılga"), QStringLiteral("şimş"), QStringLiteral("ekin"), QStringLiteral("mehm")};
    QList<double> list, drawn, plain;
    std::printf("\npatients %s, runs %d per prefix\n",
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_KIMLIK")).toString()), a.Runs);
    std::printf("%-8s %5s %10s %10s %10s %10s %7s\n", "prefix", "rows", "list p50", "list p95", "bare p50", "bare p95", "ratio");
    QList<QPair<QString, QString>> plans;
    double worst = 0;
    QString worstSql, worstPrefix;
    for (const QString& p : prefixes) {
      g.EditArama->setText(p);
      const TResult r = Measure(Liste(g), c, [&g] { g.ActionBul->trigger(); }, a.Runs);
      list << r.ListMs;
      drawn << r.DrawnMs;
      plain << r.PlainMs;
      std::printf("%-8s %5d %7.2f ms %7.2f ms %7.2f ms %7.2f ms %6.2fx\n", qPrintable(p), r.Rows, P50(r.ListMs), r.List,
                  P50(r.PlainMs), r.Plain, r.Plain > 0 ? r.List / r.Plain : 0);
      if (p.size() == 2 && plans.size() < 1)
        plans << qMakePair(p, r.Sql);
      if (r.List > worst) {
        worst = r.List;
        worstSql = r.Sql;
        worstPrefix = p;
      }
    }
    const double l95 = P95(list), p95 = P95(plain);
    std::printf("\nall prefixes: list p50 %.2f ms, p95 %.2f ms; bare p50 %.2f ms, p95 %.2f ms; ratio of p95 %.2fx\n",
                P50(list), l95, P50(plain), p95, p95 > 0 ? l95 / p95 : 0);
    std::printf("with the grid painted too: p50 %.2f ms, p95 %.2f ms (%.2fx)\n", P50(drawn), P95(drawn),
                p95 > 0 ? P95(drawn) / p95 : 0);
    std::printf("list: from the action to the rows in the grid\n");
    for (const auto& [p, sql] : plans)
      BenchPlan(c, QStringLiteral("prefix '%1'").arg(p), sql);
    BenchPlan(c, QStringLiteral("slowest prefix '%1'").arg(worstPrefix), worstSql);
    const bool ok = l95 <= 5.0 && (p95 <= 0 || l95 <= 1.5 * p95);
    std::printf("\ntarget p95 <= 5 ms and <= 1.5x the bare statement: %s\n", ok ? "met" : "NOT met");
    DM = nullptr;
    return ok ? 0 : 1;
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
