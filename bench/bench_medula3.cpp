// The MEDULA 3 operations list over a centre of 100,000 and one of 1,000,000 admissions of a
// quarter as many patients over five years, each closed with a follow-up number, two service
// lines and a diagnosis: opens its default view (every record kind, the last six months,
// 15,000 rows at most): its first screen from the refresh to the grid painted and its footer's
// totals against the first page's and the totals' statements, and the whole list read to its
// limit against the same statement bare, in turns (5 pairs unless --runs).
//
//   PGHOST=… PGPORT=… bench_medula3 [--sizes 100000,1000000] [--runs 5] [--keep]
//   (--keep: reuse filled databases)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorStil.h"
#include "KorWorkstation.h"
#include "Medula3G.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <cstdio>
#include <vector>

namespace {
// `n` admissions of n / 4 patients.
void Fill(TKorConnection& c, int n)
{
  const QString N = QString::number(n), P = QString::number(n / 4);
  const QStringList sqls = {
      QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, MEDULA_KOD) values (1, 'SGK', 1, '1'), (2, 'ÖZEL', 2, NULL)"),
      QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) select g, 'BÖLÜM ' || g, (1000 + g)::text from generate_series(1, 12) g"),
      QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, SICILNO) select g, 'DR. DOKTOR', 'NO ' || g, 'S' || g "
                     "from generate_series(1, 40) g"),
      QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (1, 'J06.9', 'AKUT ÜSYE')"),
      QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI) select g, (10000000000 + g::bigint * 37)::text, "
                     "(array['AHMET','AYŞE','İSMAİL','ÖZLEM','ÇAĞRI','ŞULE'])[1 + g % 6], "
                     "(array['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','ÖZTÜRK'])[1 + (g / 6) % 6] from generate_series(1, %1) g")
          .arg(P),
      // Five years up to today, closed the same day, with a follow-up and application number.
      QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, DOKTOR_REF, BOLUM_REF, SOS_GUV_REF, KAPATMA_TRH, "
                     "MEDULA_TAKIP_NO, MEDULA_BASVURU_NO, MEDULA_AKTARIM, MEDULA_TEDAVI_TURU, MEDULA_ODEME_TUTAR) "
                     "select g, 1 + g % %2, current_date - ((%1 - g) * 1825 / %1) + time '09:00', 1, 1 + g % 40, 1 + g % 12, "
                     "1 + g % 2, current_date - ((%1 - g) * 1825 / %1) + time '11:00', 'T' || g, 'B' || (g / 2), g % 4, 1 + g % 3, "
                     "g % 100 from generate_series(1, %1) g")
          .arg(N, P),
      QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, MEDULA_DURUM) "
                     "select g, 1 + (g - 1) / 2, current_date, 19, 1 from generate_series(1, 2 * %1) g")
          .arg(N),
      QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL, MEDULA_DURUM) "
                     "select g, g, 1, 1, 1, 1 from generate_series(1, %1) g")
          .arg(N),
      QStringLiteral("analyze"),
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
  try {
    bool ok = true;
    BenchHeader();
    for (const int n : sizes) {
      TDM dm;
      BenchAc(dm, QStringLiteral("tibrova_bench_medula3_%1").arg(n), a.Keep, [n](TKorConnection& c) { Fill(c, n); });
      CurrentUser.UserType = 2;
      TFormQueryG::WaitMessageMs = 0;
      TKorConnection& c = dm.AppConnection;
      TFormMedula3G g;
      g.show();
      const TSayfaliOlcum r = MeasurePaged(
          g.QueryG, c, g.DBGrid, [&g] { g.ActionYenileExecute(); },
          [&g] { KorTumunuOku(g.DBGrid->model()); }, a.Runs);
      std::printf("\nadmissions %s, listed %d at most\n",
                  qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL")).toString()), r.TumSatir);
      ok &= BenchPagedRows(QStringLiteral("MEDULA 3 list %1").arg(BenchSize(n)), r, 2.0) && (r.TumSatir == r.ToplamSatir || BenchShort());
      BenchPlan(c, QStringLiteral("first page"), r.IlkSql);
      if (!r.ToplamSql.isEmpty())
        BenchPlan(c, QStringLiteral("totals"), r.ToplamSql);
      if (!r.KalanSql.isEmpty())
        BenchPlan(c, QStringLiteral("the rest after the first page"), r.KalanSql);
      DM = nullptr;
    }
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
