// The cash desk's debtor list over 100,000 admissions of 20,000 patients with their service
// lines and account rows (a debt row per line, a collection for half of the admissions, some
// notes and institution transfers): the list from its action to the rows in the grid against
// the same statement, balance sums and all, read bare, in turns (5 pairs unless --runs).
//
//   PGHOST=… PGPORT=… bench_vezne [--runs 5] [--keep] [--sql]   (--keep: reuse a filled database;
//   --sql: print the list's statement with its values)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "VezneF.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_vezne");

void Fill(TKorConnection& c)
{
  BenchFill(c, std::initializer_list<const char*>{
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, PESIN) values (1, 'SGK', 1, 0), (2, 'ÜCRETLİ', 2, 1)",
      "insert into TBL_ODEME_TUR (REF, ACK, SIRA, DURUM) values (1, 'NAKİT', 1, 0)",
      "insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) select g, 'BÖLÜM ' || g, (1000 + g)::text from generate_series(1, 12) g",
      "insert into TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI) select g, 0, 0, 'DR. DOKTOR', 'NO ' || g "
      "from generate_series(1, 40) g",
      "insert into TBL_KURUM_BRM (REF, KOD, ACK) select g, 'B' || g, 'BİRİM ' || g from generate_series(1, 30) g",
      "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, EVTEL, CEPTEL) select g, (10000000000 + g::bigint * 37)::text, "
      "(array['AHMET','AYŞE','FATMA','İSMAİL','ÖZLEM','ÇAĞRI'])[1 + g % 6], (array['YILMAZ','KAYA','DEMİR','ŞAHİN'])[1 + g % 4], "
      "'0312' || lpad(g::text, 7, '0'), '0532' || lpad(g::text, 7, '0') from generate_series(1, 20000) g",
      "insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF, BOLUM_REF, BIRIM_REF, SOS_GUV_REF) "
      "select g, 1 + g % 20000, current_date - (g % 1500), '09:00', 1 + g % 40, 1 + g % 12, "
      "case when g % 5 = 0 then 1 + g % 30 end, 1 + g % 2 from generate_series(1, 100000) g",
      // Two service lines per admission, each with its debt row.
      "insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, TUTAR, KURUM_TUTAR, KISI_TUTAR) "
      "select g, 1 + (g - 1) / 2, current_date, 100, 80, 20 from generate_series(1, 200000) g",
      "insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, HIZMET_ACK) "
      "select g, 0, g, 0, 1 + (g - 1) / 2, 20, 0, 20, 0, 'MUAYENE' from generate_series(1, 200000) g",
      // Half of the admissions paid in full; a note on every tenth; a staff share per line.
      "insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, FIS, ODEME_TUR_REF) "
      "select 200000 + g, 0, g, 10, 1 + (g - 1) / 2, 0, 20, -20, 0, lpad(g::text, 8, '0'), 1 "
      "from generate_series(1, 200000) g where ((g - 1) / 2) % 2 = 0",
      "insert into TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, ACK1) "
      "select 400000 + g, 2, g * 10, 5, 0, 5, 0, 'TAKSİT' from generate_series(1, 10000) g",
      "insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) "
      "select 500000 + g, 2, g, 30, 1 + g % 40, 4, 0, 4, 0 from generate_series(1, 200000) g",
      // as autovacuum leaves the tables of a working centre
      "vacuum analyze",
  });
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  const TBenchArgs a = BenchArgs(app.arguments(), 5);
  const bool keep = a.Keep;
  try {
    const bool yeni = BenchDatabase(kDb, keep);
    TDM dm;
    DM = &dm;
    dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
    if (yeni) {
      RunDBScript(dm.AppConnection);
      Fill(dm.AppConnection);
    }
    CurrentUser.UserType = 2;
    TFormVezneF f;
    f.show();
    f.PageControl1->setCurrentIndex(2);
    // The list from its action to the rows in the grid against its own statement, sums and
    // all, read bare: the same rows and columns, in turns after a warm run of each.
    const TResult r = Measure(Sorgu(f.QBorclu), dm.AppConnection, [&f] { f.ActionBorcluGuncelle->trigger(); }, a.Runs);
    std::printf("\nadmissions %s, account rows %s, listed %d\n",
                qPrintable(dm.AppConnection.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL")).toString()),
                qPrintable(dm.AppConnection.Scalar(QStringLiteral("select count(*) from TBL_CHISLEM")).toString()), r.Rows);
    BenchHeader();
    const bool ok = BenchRow(QStringLiteral("cash desk debtors (median)"), Quantile(r.ListMs, 0.5), Quantile(r.PlainMs, 0.5),
                             r.Ratios(), QStringLiteral("median ratio <= 1.50x"), Quantile(r.Ratios(), 0.5) <= 1.5);
    if (app.arguments().contains(QStringLiteral("--sql")))
      std::printf("%s;\n", qPrintable(r.Sql));
    BenchPlan(dm.AppConnection, QStringLiteral("debtor list"), r.Sql);
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
