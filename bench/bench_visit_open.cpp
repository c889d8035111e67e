// Opening the visit record: a patient with one visit against a patient with 1,000 past
// visits (each with service lines, diagnoses and sessions), in a centre of 50,000 other
// admissions. Measures, from creating the screen to its first drawing, the two in turns and
// the ratio of each pair (the history must not slow the opening: target a median of at most
// 1.2); and the past-visits tab for 1,000 visits against its statement bare.
//
//   PGHOST=… PGPORT=… bench_visit_open [--runs 30] [--keep]   (--keep: reuse a filled database)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "HastaM3F.h"
#include "HastaM3FSekmeler.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "MuayeneBilgisi.h"
#include "QueryG.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_visit_open");
constexpr int kBirZiyaret = 1;      // the patient with one visit
constexpr int kGecmisli = 2;        // the patient with 1,000 past visits
constexpr int kAcilanBir = 900001;  // the admission opened for each
constexpr int kAcilanGecmisli = 900002;


void Fill(TKorConnection& c)
{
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
  BenchFill(c, steps);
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

// The past-visits tab of a visit record already open: from choosing the tab until its rows are
// in the grid and drawn; its statement and rows for the bare run.
double GecmisSekmesi(TDM& dm, int ref, QString* sql, int* satir)
{
  TFormHastaM3F f(nullptr, &dm);
  f.setProperty("GomuluForm", true);
  f.setProperty("HastaKabulRef", ref);
  f.show();
  QCoreApplication::processEvents();
  QElapsedTimer t;
  t.start();
  f.PageControlIslem->setCurrentWidget(f.findChild<QWidget*>(QStringLiteral("TabSheetGecmis")));
  QCoreApplication::processEvents();
  const double ms = t.nsecsElapsed() / 1e6;
  auto* g = qobject_cast<TFormQueryG*>(f.Sekmeler->FormAlinanHizmetG.data());
  if (!g || !g->QueryG.Active())
    throw EKorError(QStringLiteral("the past-visits tab did not list"));
  *sql = Bound(g->QueryG.SQL, QVariantMap(g->QueryG.Params), dm.AppConnection.Database().driver());
  *satir = g->QueryG.RecordCount();
  return ms;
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
    CurrentUser.ID = QStringLiteral("BENCH");
    dm.CurrentUserCode = [] { return CurrentUser.ID; };
    TFormQueryG::WaitMessageMs = 0;

    int satirBir = 0, satirGecmisli = 0;
    // In turns, so that a drift of the machine falls on both alike: the history must not
    // slow the opening.
    const TPairs acilis = Alternate([&] { Ac(dm, kAcilanGecmisli, &satirGecmisli); }, [&] { Ac(dm, kAcilanBir, &satirBir); },
                                    runs);
    // The past-visits tab for the patient with 1,000 visits against its statement bare.
    QString sql;
    int satirGecmis = 0;
    GecmisSekmesi(dm, kAcilanGecmisli, &sql, &satirGecmis);  // warm
    BenchBare(dm.AppConnection, sql);
    TPairs gecmis;
    for (int i = 0; i < BenchCount(std::max(5, runs / 3), 1); ++i) {
      gecmis.Program << GecmisSekmesi(dm, kAcilanGecmisli, &sql, &satirGecmis);
      QElapsedTimer t;
      t.start();
      BenchBare(dm.AppConnection, sql);
      gecmis.Bare << t.nsecsElapsed() / 1e6;
    }
    TKorConnection& c = dm.AppConnection;
    std::printf("\nadmissions %s, service lines %s, diagnoses %s, sessions %s, runs %d\n",
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_TANILAR")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_RANDEVU")).toString()), runs);
    std::printf("lines of today's visit: %d (1 visit), %d (1,000 past visits); past-visits tab: %d rows\n", satirBir,
                satirGecmisli, satirGecmis);
    std::printf("program: the visit record for 1,000 past visits; bare: for 1 visit\n");
    BenchHeader();
    bool ok = BenchRatioRow(QStringLiteral("visit record opened, 1,000 visits vs 1"), acilis, 1.2);
    ok &= BenchRatioRow(QStringLiteral("past-visits tab, 1,000 visits"), gecmis, 1.5);
    BenchPlan(c, QStringLiteral("past-visits tab"), sql);
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
