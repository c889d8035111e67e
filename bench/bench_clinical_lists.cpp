// The clinical working lists over a large centre: 1,000,000 service lines (5 % laboratory,
// 2 % radiology) of 500,000 admissions of 100,000 patients. Measures, from the action to the
// rows in the grid, the p95 of each working list's first search and of an identity number
// search (and an admission number search), each against the same statement through a plain
// QSqlQuery; prints the plans and says whether the identity and admission number plans
// read TBL_ALINAN_HIZMET by an index.
//
//   PGHOST=… PGPORT=… bench_clinical_lists [--runs 20] [--keep]   (--keep: reuse a filled database)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "LaboratuvarG.h"
#include "RadyolojiG.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_clinical_lists");
// Generated numbers start at 20000000037, so no other patient can share this one. Fill writes it
// into the row with REF 19708, since 1 + (53 * 7919) % 100000 = 19708.
const QString kTc = QStringLiteral("10000000146");  // a valid identity number, given to patient 19708 (admission 53)

void Fill(TKorConnection& c)
{
  // Order matters: the patient must exist before the update gives it kTc, and the lines join the
  // admissions to take their dates. The bigint cast is needed because 500000 * 7919 exceeds a
  // 32-bit integer. Dates spread over ten years: admission 500000 falls today, admission 1 falls
  // 3649 days back by integer division.
  const char* const steps[] = {
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) values (1, 'SGK', 1)",
      "insert into TBL_BOLUM (REF, ACK) values (1, 'RADYOLOJİ'), (2, 'DAHİLİYE')",
      "insert into TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI, BOLUMLER) select g, 0, 'DR.', 'NO ' || g, '04' "
      "from generate_series(1, 20) g",
      "insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (1, 'LAB', 'BİYOKİMYA', 1), (2, 'RAD', 'GÖRÜNTÜLEME', 2), "
      "(3, 'MUA', 'MUAYENE', 0)",
      "insert into TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK) values (1, 1, 'L1', 'GLUKOZ'), (2, 2, 'R1', 'AKCİĞER GRAFİSİ'), "
      "(3, 3, 'M1', 'MUAYENE')",
      "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, CINSIYET) select g, (20000000000 + g::bigint * 37)::text, "
      "(array['AHMET','MEHMET','AYŞE','FATMA','İSMAİL','ÖZLEM','ÇAĞRI','ŞULE','EMRE','ZEYNEP'])[1 + g % 10], "
      "(array['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','YILDIZ','YILDIRIM','ÖZTÜRK','AYDIN','ÖZDEMİR'])[1 + (g / 10) % 10] "
      "|| (g % 997)::text, g % 2 from generate_series(1, 100000) g",
      "update TBL_KIMLIK set TCKIMLIK = '10000000146' where REF = 19708",
      "insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF, BOLUM_REF, SOS_GUV_REF) "
      "select g, 1 + (g::bigint * 7919) % 100000, current_date - ((500000 - g) * 3650 / 500000) + time '09:00', '09:00', "
      "1 + g % 20, 1 + g % 2, 1 from generate_series(1, 500000) g",
      "insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_SINIF, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, MIKTAR, "
      "TUTAR, KURUM_TUTAR, KISI_TUTAR, PERSONEL_REF, DOKTOR_REF, ISLEMTRH) "
      "select g, 1 + (g - 1) / 2, h.TRH, '09:10', case when g % 100 < 5 then 1 when g % 100 < 7 then 2 else 0 end, "
      "case when g % 100 < 5 then 1 when g % 100 < 7 then 2 else 3 end, 'K', 'HİZMET', 1, 10, 8, 2, 1 + g % 20, "
      "case when g % 100 between 5 and 6 then 1 + g % 20 end, h.TRH "
      "from generate_series(1, 1000000) g join TBL_HSTKABUL h on h.REF = 1 + (g - 1) / 2",
      "analyze",
  };
  // The closing analyze gives the planner statistics of the filled tables, without which the plans
  // judged later could rest on default estimates.
  BenchFill(c, steps);
}


// Prints the plan; true when it reads TBL_ALINAN_HIZMET without a sequential scan.
bool Plan(TKorConnection& c, const QString& title, const QString& sql)
{
  std::printf("\n--- plan: %s\n", qPrintable(title));
  // With analyze the statement really runs, and no values are bound here, so sql must already
  // carry them in its text.
  QSqlQuery q = c.Exec(QStringLiteral("explain (analyze, buffers, costs off, timing off) ") + sql);
  bool seq = false;
  while (q.next()) {
    const QString l = q.value(0).toString();
    // One matching line settles the result for the whole plan. A "Parallel Seq Scan" contains the
    // same words and counts too.
    seq = seq || l.contains(QStringLiteral("Seq Scan on tbl_alinan_hizmet"), Qt::CaseInsensitive);
    std::printf("%s\n", qPrintable(l));
  }
  return !seq;
}

}  // namespace

int main(int argc, char** argv)
{
  // Qt picks its platform plugin while QApplication is constructed, so this has to come first; the
  // forms can then be shown without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  const TBenchArgs a = BenchArgs(app.arguments(), 20);
  const int runs = a.Runs;
  try {
    TDM dm;
    BenchAc(dm, kDb, a.Keep, Fill);
    CurrentUser.UserType = 2;
    TFormQueryG::WaitMessageMs = 0;
    TKorConnection& c = dm.AppConnection;

    TFormRadyolojiG rad;
    rad.show();
    // Returns the action to be timed: typing the text and running the search. The text is captured
    // by value because the returned closure outlives the parameter, while the form is captured by
    // reference and must outlive the closure.
    auto radAra = [&rad](const QString& t) {
      return [&rad, t] {
        rad.EditArama->setText(t);
        rad.ActionBulExecute(false);
      };
    };
    const TResult radIlk = Measure(Sorgu(rad.QueryG), c, radAra(QString()), runs);
    // This patient has five admissions, 53, 100053 and so on to 400053, because the patient
    // formula repeats every 100000. Both lines of each are radiology.
    const TResult radTc = Measure(Sorgu(rad.QueryG), c, radAra(kTc), runs);
    const TResult radNo = Measure(Sorgu(rad.QueryG), c, radAra(QStringLiteral("53")), runs);
    TFormLaboratuvarG lab;
    lab.show();
    auto labAra = [&lab](const QString& t) {
      return [&lab, t] {
        lab.EditArama->setText(t);
        lab.ActionBulExecute(false);
      };
    };
    const TResult labIlk = Measure(Sorgu(lab.QueryG), c, labAra(QString()), runs);
    const TResult labTc = Measure(Sorgu(lab.QueryG), c, labAra(kTc), runs);
    const TResult labNo = Measure(Sorgu(lab.QueryG), c, labAra(QStringLiteral("51")), runs);

    std::printf("\nlines %s, admissions %s, patients %s, runs %d\n",
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_KIMLIK")).toString()), runs);
    BenchHeader();
    // Gathered with &=, which does not short-circuit, so a failed row does not keep the later ones
    // from being printed.
    bool rows = true;
    for (const auto& [what, r] : {std::pair{"radiology: first search", &radIlk}, std::pair{"radiology: identity number", &radTc},
                                  std::pair{"radiology: admission number", &radNo}, std::pair{"laboratory: first search", &labIlk},
                                  std::pair{"laboratory: identity number", &labTc}, std::pair{"laboratory: admission number", &labNo}})
      rows &= BenchListRow(QString::fromUtf8(what), *r, 1.5);
    // The results of the two first-search plans are dropped: they are printed for reading and do
    // not affect the verdict.
    Plan(c, "radiology: first search", radIlk.Sql);
    Plan(c, "laboratory: first search", labIlk.Sql);
    bool indexed = Plan(c, "radiology: identity number", radTc.Sql);
    // Plan stands left of && so that it still runs and prints after an earlier plan has made
    // indexed false.
    indexed = Plan(c, "radiology: admission number", radNo.Sql) && indexed;
    indexed = Plan(c, "laboratory: identity number", labTc.Sql) && indexed;
    indexed = Plan(c, "laboratory: admission number", labNo.Sql) && indexed;
    const bool ok = rows && (indexed || BenchShort());  // few rows may be read without an index
    std::printf("\nprogram: from the action to the rows in the grid\n");
    std::printf("identity and admission plans by index: %s -> %s\n", indexed ? "yes" : "NO", ok ? "met" : "NOT met");
    // dm is local to this block, so the global pointer is cleared before dm is destroyed.
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
