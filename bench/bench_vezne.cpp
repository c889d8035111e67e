// The cash desk's debtor list over 100,000 and over 1,000,000 admissions (a fifth as many
// patients) with their service lines and account rows (a debt row per line, a collection for
// half of the admissions, some notes and institution transfers): the list's first screen and
// its totals from its action to the grid drawn against the first page's and the totals'
// statements, and the whole list read to its end against the same statement, balance sums and
// all, read bare, in turns (5 pairs unless --runs).
//
//   PGHOST=… PGPORT=… bench_vezne [--sizes 100000,1000000] [--runs 5] [--keep] [--sql]
//   (--keep: reuse filled databases; --sql: print the list's statements with their values)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorStil.h"
#include "KorWorkstation.h"
#include "VezneF.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTableView>
#include <vector>
#include <cstdio>

namespace {
// `n` admissions of n / 5 patients, as the rows above describe.
void Fill(TKorConnection& c, int n)
{
  const auto f = [n](const char* sql) { return QString::fromLatin1(sql).replace(QStringLiteral("{N}"), QString::number(n)); };
  const QString patients = QString::number(n / 5), lines = QString::number(2 * n);
  const auto l = [&](const char* sql) {
    return f(sql).replace(QStringLiteral("{P}"), patients).replace(QStringLiteral("{L}"), lines);
  };
  const QStringList sqls = {
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, PESIN) values (1, 'SGK', 1, 0), (2, 'ÜCRETLİ', 2, 1)",
      "insert into TBL_ODEME_TUR (REF, ACK, SIRA, DURUM) values (1, 'NAKİT', 1, 0)",
      "insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) select g, 'BÖLÜM ' || g, (1000 + g)::text from generate_series(1, 12) g",
      "insert into TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI) select g, 0, 0, 'DR. DOKTOR', 'NO ' || g "
      "from generate_series(1, 40) g",
      "insert into TBL_KURUM_BRM (REF, KOD, ACK) select g, 'B' || g, 'BİRİM ' || g from generate_series(1, 30) g",
      l("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, EVTEL, CEPTEL) select g, (10000000000 + g::bigint * 37)::text, "
        "(array['AHMET','AYŞE','FATMA','İSMAİL','ÖZLEM','ÇAĞRI'])[1 + g % 6], (array['YILMAZ','KAYA','DEMİR','ŞAHİN'])[1 + g % 4], "
        "'0312' || lpad(g::text, 7, '0'), '0532' || lpad(g::text, 7, '0') from generate_series(1, {P}) g"),
      l("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF, BOLUM_REF, BIRIM_REF, SOS_GUV_REF) "
        "select g, 1 + g % {P}, current_date - (g % 1500), '09:00', 1 + g % 40, 1 + g % 12, "
        "case when g % 5 = 0 then 1 + g % 30 end, 1 + g % 2 from generate_series(1, {N}) g"),
      // Two service lines per admission, each with its debt row.
      l("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, TUTAR, KURUM_TUTAR, KISI_TUTAR) "
        "select g, 1 + (g - 1) / 2, current_date, 100, 80, 20 from generate_series(1, {L}) g"),
      l("insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, HIZMET_ACK) "
        "select g, 0, g, 0, 1 + (g - 1) / 2, 20, 0, 20, 0, 'MUAYENE' from generate_series(1, {L}) g"),
      // Half of the admissions paid in full; a note on every tenth; a staff share per line.
      l("insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, FIS, ODEME_TUR_REF) "
        "select {L} + g, 0, g, 10, 1 + (g - 1) / 2, 0, 20, -20, 0, lpad(g::text, 8, '0'), 1 "
        "from generate_series(1, {L}) g where ((g - 1) / 2) % 2 = 0"),
      l("insert into TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, ACK1) "
        "select 2 * {L} + g, 2, g * 10, 5, 0, 5, 0, 'TAKSİT' from generate_series(1, {N} / 10) g"),
      l("insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) "
        "select 3 * {L} + g, 2, g, 30, 1 + g % 40, 4, 0, 4, 0 from generate_series(1, {L}) g"),
      // as autovacuum leaves the tables of a working centre
      "vacuum analyze",
  };
  BenchFill(c, sqls);
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  KorStilKur();  // as the program's main does: its look draws the grid's cells
  const QStringList args = app.arguments();
  const TBenchArgs a = BenchArgs(args, 5);
  const QList<int> sizes = BenchSizes(args, QStringLiteral("100000,1000000"));
  bool ok = true;
  try {
    BenchHeader();
    for (const int n : sizes) {
      TDM dm;
      BenchAc(dm, QStringLiteral("tibrova_bench_vezne_%1").arg(n), a.Keep, [n](TKorConnection& c) { Fill(c, n); });
      CurrentUser.UserType = 2;
      TFormVezneF f;
      f.show();
      f.PageControl1->setCurrentIndex(2);
      const TSayfaliOlcum r = MeasurePaged(
          f.QBorclu, dm.AppConnection, f.GridBorclu, [&f] { f.ActionBorcluGuncelle->trigger(); },
          [&f] { KorTumunuOku(f.GridBorclu->model()); }, a.Runs);
      std::printf("\nadmissions %s, account rows %s, debtors %d\n",
                  qPrintable(dm.AppConnection.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL")).toString()),
                  qPrintable(dm.AppConnection.Scalar(QStringLiteral("select count(*) from TBL_CHISLEM")).toString()), r.TumSatir);
      ok &= BenchPagedRows(QStringLiteral("debtors %1").arg(BenchSize(n)), r, 1.5);
      if (args.contains(QStringLiteral("--sql")))
        std::printf("%s;\n%s;\n%s;\n", qPrintable(r.IlkSql), qPrintable(r.ToplamSql), qPrintable(r.TumSql));
      BenchPlan(dm.AppConnection, QStringLiteral("debtor list, first page"), r.IlkSql);
      if (!r.ToplamSql.isEmpty())
        BenchPlan(dm.AppConnection, QStringLiteral("debtor list, totals"), r.ToplamSql);
      DM = nullptr;
    }
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
