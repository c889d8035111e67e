// Opening the visit record: a patient with one visit against a patient with 1,000 past
// visits (each with service lines, diagnoses and sessions), in a centre of 50,000 other
// admissions. Measures, from creating the screen to its first drawing, the median of each
// and their ratio (the history must not slow the opening: target at most 1.2).
//
//   PGHOST=… PGPORT=… bench_visit_open [--runs 30] [--keep]   (--keep: reuse a filled database)
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "HastaM3F.h"
#include "KorError.h"
#include "MuayeneBilgisi.h"
#include "QueryG.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_visit_open");
constexpr int kBirZiyaret = 1;     // the patient with one visit
constexpr int kGecmisli = 2;       // the patient with 1,000 past visits
constexpr int kAcilanBir = 900001;   // the admission opened for each
constexpr int kAcilanGecmisli = 900002;


void Fill(TKorConnection& c)
{
  QElapsedTimer t;
  t.start();
  const char* const steps[] = {
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, PESIN, MEDULA_KOD) values (1, 'SGK', 1, 0, '1'), (2, 'ÜCRETLİ', 2, 1, null)",
      "insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) select g, 'BÖLÜM ' || g, (1000 + g)::text from generate_series(1, 12) g",
      "insert into TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI) select g, 0, 0, 'DR. DOKTOR', 'NO ' || g "
      "from generate_series(1, 40) g",
      "insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP, DURUM) values (1, 'MUA', 'MUAYENE', 0, 0)",
      "insert into TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK, DURUM) select g, 1, (520000 + g)::text, 'HİZMET ' || g, 0 "
      "from generate_series(1, 200) g",
      "insert into TBL_ICD_KODLARI (REF, KOD, ACK) select g, 'K' || lpad(g::text, 3, '0'), 'TANI ' || g "
      "from generate_series(1, 500) g",
      "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, DOGTRH, CEPTEL, EVADR1, SOS_GUV_REF, EMEKLI) "
      "select g, (10000000000 + g::bigint * 37)::text, 'HASTA', 'NO ' || g, date '1960-01-01' + (g % 20000), "
      "'(0532) 123-45-67', 'ADRES ' || g, 1, 1 from generate_series(1, 20000) g",
      // Past visits: 1,000 of the second patient, a day apart up to yesterday; the others' 50,000.
      "insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, GEL_NEDEN, DOKTOR_REF, BOLUM_REF, DURUM, SOS_GUV_REF, "
      "MEDULA_TAKIP_NO, MEDULA_PROV_TURU, MEDULA_TAKIP_TURU, MEDULA_TEDAVI_TURU, MEDULA_TEDAVI_TIPI, ICD_KODLARI) "
      "select g, 2, current_date - g, '10:00', 0, 1 + g % 40, 1 + g % 12, 1, 1, 'T' || g, 1, 1, 1, '0', 'K001, K002' "
      "from generate_series(1, 1000) g",
      "insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, GEL_NEDEN, DOKTOR_REF, BOLUM_REF, DURUM, SOS_GUV_REF, "
      "MEDULA_PROV_TURU, MEDULA_TAKIP_TURU, MEDULA_TEDAVI_TURU, MEDULA_TEDAVI_TIPI) "
      "select 1000 + g, 3 + g % 19990, current_date - (g % 3650), '11:00', 0, 1 + g % 40, 1 + g % 12, 1, 1, 1, 1, 1, '0' "
      "from generate_series(1, 50000) g",
      // The two admissions opened today, each with two lines and a diagnosis.
      "insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, GEL_NEDEN, DOKTOR_REF, BOLUM_REF, DURUM, SOS_GUV_REF, "
      "MEDULA_PROV_TURU, MEDULA_TAKIP_TURU, MEDULA_TEDAVI_TURU, MEDULA_TEDAVI_TIPI, DEFTER_KAYIT_NO) values "
      "(900001, 1, current_date, '09:00', 0, 1, 1, 0, 1, 1, 1, 1, '0', 1), "
      "(900002, 2, current_date, '09:05', 0, 1, 1, 0, 1, 1, 1, 1, '0', 2)",
      // Three lines for every visit.
      "insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_SINIF, HIZMET_REF, HIZMET_ACK, PERSONEL_REF, "
      "BOLUM_REF, KURUM_MIKTAR, KURUM_FIYAT, KURUM_TUTAR, KISI_MIKTAR, KISI_FIYAT, KISI_TUTAR, MIKTAR, FIYAT, TUTAR, "
      "MEDULA_DURUM) "
      "select row_number() over (), h.REF, h.TRH, '10:00', 0, 1 + (h.REF + k) % 200, 'HİZMET', h.DOKTOR_REF, h.BOLUM_REF, "
      "1, 100, 100, 1, 10, 10, 1, 110, 110, 1 from TBL_HSTKABUL h, generate_series(1, 3) k "
      "where h.REF <= 51000 or k <= 2",
      // Two diagnoses and two sessions for every visit.
      "insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL) "
      "select row_number() over (), h.REF, 1 + (h.REF + k) % 500, 2, case when k = 1 then 1 else 0 end "
      "from TBL_HSTKABUL h, generate_series(1, 2) k where h.REF <= 51000 or k = 1",
      "insert into TBL_RANDEVU (REF, HSTKABUL_REF, KIMLIK_REF, TRH, BOLUM_REF, DOKTOR_REF, TIP) "
      "select row_number() over (), h.REF, h.KIMLIK_REF, h.TRH + make_interval(hours => 9 + k), h.BOLUM_REF, h.DOKTOR_REF, 1 "
      "from TBL_HSTKABUL h, generate_series(1, 2) k where h.REF <= 51000",
      "analyze",
  };
  for (const char* s : steps) {
    QElapsedTimer st;
    st.start();
    c.ExecCount(QString::fromUtf8(s));
    std::printf("  %-60.60s %6.1f s\n", s, st.elapsed() / 1000.0);
    std::fflush(stdout);
  }
  std::printf("filled in %.1f s\n", t.elapsed() / 1000.0);
}

double Median(QList<double> ms)
{
  std::sort(ms.begin(), ms.end());
  return ms.isEmpty() ? 0 : ms[ms.size() / 2];
}

// One opening as the admissions list does it: create, the admission for a change, show, draw.
double Ac(TDM& dm, int ref, int* satir)
{
  QElapsedTimer t;
  t.start();
  TFormHastaM3F f(nullptr, &dm);
  f.setProperty("GomuluForm", true);
  f.setProperty("HastaKabulRef", ref);
  f.show();
  QCoreApplication::processEvents();
  const double ms = t.nsecsElapsed() / 1e6;
  if (satir)
    *satir = f.FrameMuayeneBilgisi->AlinanHizmetler().RecordCount();
  return ms;
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int ri = int(args.indexOf(QStringLiteral("--runs")));
  const int runs = ri > 0 && ri + 1 < args.size() ? args[ri + 1].toInt() : 30;
  const bool keep = args.contains(QStringLiteral("--keep"));
  try {
    const bool kept = BenchDatabase(kDb, keep);
    TDM dm;
    DM = &dm;
    dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
    if (!kept) {
      RunDBScript(dm.AppConnection);
      Fill(dm.AppConnection);
    }
    CurrentUser.UserType = 2;
    CurrentUser.ID = QStringLiteral("BENCH");
    dm.CurrentUserCode = [] { return CurrentUser.ID; };
    TFormQueryG::WaitMessageMs = 0;

    int satirBir = 0, satirGecmisli = 0;
    Ac(dm, kAcilanBir, nullptr);  // warm
    Ac(dm, kAcilanGecmisli, nullptr);
    QList<double> bir, gecmisli;
    // Interleaved, so that a drift of the machine falls on both alike.
    for (int i = 0; i < runs; ++i) {
      bir << Ac(dm, kAcilanBir, &satirBir);
      gecmisli << Ac(dm, kAcilanGecmisli, &satirGecmisli);
    }
    TKorConnection& c = dm.AppConnection;
    const double mBir = Median(bir), mGecmisli = Median(gecmisli);
    std::printf("\nadmissions %s, service lines %s, diagnoses %s, sessions %s, runs %d\n",
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_TANILAR")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_RANDEVU")).toString()), runs);
    std::printf("%-40s %6s %12s\n", "visit record opened for", "lines", "median");
    std::printf("%-40s %6d %9.1f ms\n", "a patient with 1 visit", satirBir, mBir);
    std::printf("%-40s %6d %9.1f ms\n", "a patient with 1,000 past visits", satirGecmisli, mGecmisli);
    const double ratio = mBir > 0 ? mGecmisli / mBir : 0;
    std::printf("ratio %.2f (target <= 1.20): %s\n", ratio, ratio <= 1.2 ? "ok" : "ABOVE TARGET");
    return ratio <= 1.2 ? 0 : 1;
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
