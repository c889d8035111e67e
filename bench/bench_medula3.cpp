// The MEDULA 3 operations list over a centre of 200,000 admissions of 50,000 patients over
// five years, each closed with a follow-up number, two service lines and a diagnosis: opens
// its default view (every record kind, the last six months, 15,000 rows at most) from the
// refresh to the rows in the grid, and the same statement through a bare QSqlQuery, in turns
// (5 pairs unless --runs). The list may take at most twice the bare query (median of pairs).
//
//   PGHOST=… PGPORT=… bench_medula3 [--runs 5] [--keep]   (--keep: reuse a filled database)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "Medula3G.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_medula3");

void Fill(TKorConnection& c)
{
  const char* const steps[] = {
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, MEDULA_KOD) values (1, 'SGK', 1, '1'), (2, 'ÖZEL', 2, NULL)",
      "insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) select g, 'BÖLÜM ' || g, (1000 + g)::text from generate_series(1, 12) g",
      "insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, SICILNO) select g, 'DR. DOKTOR', 'NO ' || g, 'S' || g "
      "from generate_series(1, 40) g",
      "insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (1, 'J06.9', 'AKUT ÜSYE')",
      "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI) select g, (10000000000 + g::bigint * 37)::text, "
      "(array['AHMET','AYŞE','İSMAİL','ÖZLEM','ÇAĞRI','ŞULE'])[1 + g % 6], "
      "(array['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','ÖZTÜRK'])[1 + (g / 6) % 6] from generate_series(1, 50000) g",
      // Five years up to today, closed the same day, with a follow-up and application number.
      "insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, DOKTOR_REF, BOLUM_REF, SOS_GUV_REF, KAPATMA_TRH, "
      "MEDULA_TAKIP_NO, MEDULA_BASVURU_NO, MEDULA_AKTARIM, MEDULA_TEDAVI_TURU, MEDULA_ODEME_TUTAR) "
      "select g, 1 + g % 50000, current_date - ((200000 - g) * 1825 / 200000) + time '09:00', 1, 1 + g % 40, 1 + g % 12, "
      "1 + g % 2, current_date - ((200000 - g) * 1825 / 200000) + time '11:00', 'T' || g, 'B' || (g / 2), g % 4, 1 + g % 3, "
      "g % 100 from generate_series(1, 200000) g",
      "insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, MEDULA_DURUM) "
      "select g, 1 + (g - 1) / 2, current_date, 19, 1 from generate_series(1, 400000) g",
      "insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL, MEDULA_DURUM) "
      "select g, g, 1, 1, 1, 1 from generate_series(1, 200000) g",
      "analyze",
  };
  BenchFill(c, steps);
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
    const bool fresh = BenchDatabase(kDb, keep);
    TDM dm;
    DM = &dm;
    dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
    if (fresh) {
      RunDBScript(dm.AppConnection);
      Fill(dm.AppConnection);
    }
    CurrentUser.UserType = 2;
    TFormQueryG::WaitMessageMs = 0;
    TKorConnection& c = dm.AppConnection;

    TFormMedula3G g;
    g.show();
    // The refresh to the rows in the grid against the same statement bare, in turns.
    const TResult r = Measure(Liste(g), c, [&g] { g.ActionYenileExecute(); }, a.Runs);
    std::printf("\nadmissions %s, listed %d\n",
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL")).toString()), r.Rows);
    BenchHeader();
    const bool ok = BenchRatioRow(QStringLiteral("MEDULA 3 operations list, %1 rows").arg(r.Rows), TPairs{r.ListMs, r.PlainMs}, 2.0) &&
                    (r.Rows == 15000 || BenchShort());
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
