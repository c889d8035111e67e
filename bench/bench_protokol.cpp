// The debtor list of the protocol reports (kind 4) over 100,000 admissions with their account
// movements, service lines and invoices: the screen's list with its five sums, read into the
// report's dataset, against the same statement, sums and all, read bare through a plain
// QSqlQuery. After a warm run of each the two run in turn (5 pairs unless --runs), for every
// debt state and again for "Borçlu Hastalar" (as the cash desk's "Rapor" opens it); prints the
// ratios of the pairs and the plan of the first.
//
//   PGHOST=… PGPORT=… bench_protokol [--runs 5] [--keep] [--sql FILE]   (--keep: reuse a filled
//   database; --sql: write the statement to FILE)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"
#include "KorStil.h"
#include "KorWorkstation.h"
#include "ProtokolR.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_protokol");
constexpr int kAdmissions = 100000;

void Fill(TKorConnection& c)
{
  QElapsedTimer t;
  t.start();
  const QString n = QString::number(kAdmissions);
  const QStringList steps{
      QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK) values (1, 'SGK'), (2, 'ÖZEL SİGORTA'), (3, 'ÜCRETLİ')"),
      QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) select g, 'BÖLÜM ' || g, (1000 + g)::text "
                     "from generate_series(1, 12) g"),
      QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI) select g, 'DOKTOR', 'NO ' || g from generate_series(1, 40) g"),
      QStringLiteral("insert into TBL_KURUM_ALT (REF, KOD, ACK) values (1, 'A1', 'ALT KURUM')"),
      QStringLiteral("insert into TBL_KURUM_BRM (REF, KOD, ACK, ALT_KURUM_REF) select g, 'B' || g, 'BİRİM ' || g, 1 "
                     "from generate_series(1, 30) g"),
      QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, EVTEL, CEPTEL, EVADR1, SEHIR, EMEKLI) "
                     "select g, (10000000000 + g::bigint * 37)::text, 'AD ' || g, 'SOYAD ' || g, '', '0532' || lpad(g::text, 7, '0'), "
                     "'SOKAK ' || g, 'ANKARA', 1 + g % 4 from generate_series(1, 50000) g"),
      // A year of admissions up to today.
      QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, GEL_NEDEN, DOKTOR_REF, BOLUM_REF, BIRIM_REF, SOS_GUV_REF, "
                     "MEDULA_ODEME_TUTAR, DEFTER_KAYIT_NO) select g, 1 + g % 50000, current_date - (g % 365) + time '09:00', '09:00', "
                     "g % 4, 1 + g % 40, 1 + g % 12, case when g % 5 = 0 then 1 + g % 30 end, 1 + g % 3, 40, g "
                     "from generate_series(1, %1) g")
          .arg(n),
      // Two or three service lines for every admission, written with it as a visit writes them.
      QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, HIZMET_SINIF, TRH, TUTAR, KURUM_TUTAR, KISI_TUTAR, KDVOR) "
                     "select row_number() over (order by a, k), a, k % 3, current_date, 100, 80, 20, 8 "
                     "from generate_series(1, %1) a cross join lateral generate_series(1, 2 + a % 2) k")
          .arg(n),
      // Each line's debt row and staff share, a collection for every third admission, a
      // transfer for every fifth; an admission's rows lie together as the desk writes them.
      QStringLiteral("insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, ACK1) "
                     "select row_number() over (order by a.HSTKABUL_REF, a.REF, k), case when k = 1 then 0 else 2 end, a.REF, "
                     "case when k = 1 then 0 else 30 end, case when k = 1 then a.HSTKABUL_REF else 1 + a.REF % 40 end, "
                     "case when k = 1 then 20 else 5 end, 0, case when k = 1 then 20 else 5 end, 0, '' "
                     "from TBL_ALINAN_HIZMET a cross join generate_series(1, 2) k"),
      QStringLiteral("insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) "
                     "select %1 * 6 + g, 0, g * 3, 10, g * 3, 0, 20, -20, 0 from generate_series(1, %1 / 3) g")
          .arg(n),
      QStringLiteral("insert into TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM, ACK1) "
                     "select %1 * 7 + g, 0, g * 5, 0, 40, -40, 0, 'Borcun kuruma transferi' from generate_series(1, %1 / 5) g")
          .arg(n),
      QStringLiteral("insert into TBL_FATURA (REF, FISNO, HSTKABUL_REF, TIPI, TRH, TOPLAM, TUTAR) "
                     "select g, lpad(g::text, 8, '0'), g * 10, 7, current_date, 100, 108 from generate_series(1, %1 / 10) g")
          .arg(n),
      // as autovacuum leaves the tables of a working centre
      QStringLiteral("vacuum analyze"),
  };
  for (const QString& s : steps) {
    QElapsedTimer st;
    st.start();
    c.ExecCount(BenchFew(s));
    std::printf("  %-70.70s %6.1f s\n", qPrintable(s), st.elapsed() / 1000.0);
    std::fflush(stdout);
  }
  std::printf("filled in %.1f s\n", t.elapsed() / 1000.0);
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  KorStilKur();  // as the program's main does: its look draws the grid's cells
  const TBenchArgs a = BenchArgs(app.arguments(), 5);
  const bool keep = a.Keep;
  const int runs = a.Runs;
  try {
    const bool fresh = BenchDatabase(kDb, keep);
    TDM dm;
    DM = &dm;
    dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
    if (fresh) {
      RunDBScript(dm.AppConnection);
      Fill(dm.AppConnection);
    }
    TFormProtokolR r;
    r.EditRaporTur->setCurrentIndex(TFormProtokolR::rtBorcluHastalar);
    r.EditIlkProtokolTrh->setDate(QDate::currentDate().addYears(-1));
    r.EditSonProtokolTrh->setDate(QDate::currentDate());
    r.HastaListesiHazirla();
    const int rows = r.QProtokol2.RecordCount();
    const QString sql = r.QProtokol2.SQL;
    const TParams params = r.QProtokol2.Params;
    const QString bound = Bound(sql, QVariantMap(params), dm.AppConnection.Database().driver());
    // The screen's path against the same statement, with its sums, bare; in turns.
    const TPairs p = Alternate([&] { r.HastaListesiHazirla(); }, [&] { BenchBare(dm.AppConnection, bound); }, runs);
    // The same list as the cash desk's "Rapor" opens it: the debtors alone.
    r.EditBorcDurum->setCurrentIndex(1);
    r.HastaListesiHazirla();
    const int borclular = r.QProtokol2.RecordCount();
    const QString borcluSql = Bound(r.QProtokol2.SQL, QVariantMap(r.QProtokol2.Params), dm.AppConnection.Database().driver());
    const TPairs pb = Alternate([&] { r.HastaListesiHazirla(); }, [&] { BenchBare(dm.AppConnection, borcluSql); }, runs);
    r.EditBorcDurum->setCurrentIndex(0);
    std::printf("\nkind 4 over %d admissions (%d rows; %d with the debtors' state)\n", kAdmissions, rows, borclular);
    BenchHeader();
    bool ok = BenchRatioRow(QStringLiteral("protocol debtors, kind 4"), p, 1.5);
    ok = BenchRatioRow(QStringLiteral("protocol debtors, kind 4, debtors only"), pb, 1.5) && ok;
    std::printf("\n--- plan\n");
    const int si = int(app.arguments().indexOf(QStringLiteral("--sql")));
    if (si > 0 && si + 1 < app.arguments().size()) {  // the statement, for trying it by hand
      QFile f(app.arguments()[si + 1]);
      if (f.open(QIODevice::WriteOnly))
        f.write(bound.toUtf8() + ";\n");
    }
    QSqlQuery pl = dm.AppConnection.Exec(QStringLiteral("explain (analyze, costs off, timing off) ") + bound);
    while (pl.next())
      std::printf("%s\n", qPrintable(pl.value(0).toString()));
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "bench_protokol: %s\n", qPrintable(e.Message()));
    return 2;
  }
}
