// The admissions list over a large centre: 1,000,000 admissions of 1,000,000 patients over ten
// years, some thousands of them today, with service lines, account rows and invoices for a
// share. Measures, from the action to the rows and sums in the grid, the p95 of the list's
// default view ("Bul" on the open protocols of today, with the row limit and with "Tümünü
// Bul") against the same statement through a plain QSqlQuery, and of every search of its
// filter panel (surname, name, both, a whole identity number, a unit, a protocol number, a
// follow-up number) against the minimal indexed statement for the same rows: the list's
// columns and sums over an inner query of that one condition, joined only to the table the
// condition reads. Runs in turns; prints the plans.
//
//   PGHOST=… PGPORT=… bench_admissions [--runs 30] [--keep]   (--keep: reuse a filled database)
#include "BenchHstKabul.h"
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "HstKabulG.h"
#include "KorError.h"
#include "KorText.h"
#include "KorWorkstation.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_admissions");

void Fill(TKorConnection& c)
{
  const char* const rows[] = {
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, PESIN) values (1, 'SGK', 1, 0), (2, 'ÖZEL SİGORTA', 2, 0), "
      "(3, 'ÜCRETLİ', 3, 1), (4, 'YEŞİL KART', 4, 0)",
      "insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) select g, 'BÖLÜM ' || g, (1000 + g)::text "
      "from generate_series(1, 12) g",
      "insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, SICILNO) select g, 'DR. DOKTOR', 'NO ' || g, 'S' || g "
      "from generate_series(1, 40) g",
      "insert into TBL_KURUM_BRM (REF, KOD, ACK) select g, 'B' || g, 'BİRİM ' || g from generate_series(1, 30) g",
      "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, DOGTRH, CEPTEL) "
      "select g, (10000000000 + g::bigint * 37)::text, " TIBROVA_BENCH_ADLAR ", "
      "date '1950-01-01' + (g % 25000), '0532' || lpad((g % 10000000)::text, 7, '0') "
      "from generate_series(1, 1000000) g",
      // Admissions: ten years up to yesterday, then 4,000 today; open when recent.
      "insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, GEL_NEDEN, DOKTOR_REF, BOLUM_REF, BIRIM_REF, DURUM, "
      "SOS_GUV_REF, DEFTER_KAYIT_NO, MEDULA_TAKIP_NO, MEDULA_TEDAVI_TURU, MEDULA_ESKI_TAKIPNO, MEDULA_CALISMA_DURUMU, "
      "MEDULA_ODEME_DURUM, OZEL_KOD) "
      "select g, 1 + (g::bigint * 7919) % 1000000, "
      "case when g > 996000 then current_date + time '08:00' + (g % 600) * interval '1 minute' "
      "else current_date - 1 - ((996000 - g)::bigint * 3650 / 996000)::int + time '09:00' end, '09:00', g % 4, 1 + g % 40, "
      "1 + g % 12, case when g % 5 = 0 then 1 + g % 30 end, "
      "case when g > 990000 then 0 when g % 50 = 0 then 0 else 1 end, 1 + g % 4, g % 100000, "
      "case when g % 3 = 0 then 'T' || g end, case when g % 10 = 0 then 3 else 1 end, "
      "case when g % 20 = 0 then 'E' || g end, g % 3, case when g % 7 = 0 then 3 else 0 end, "
      "case when g % 11 = 0 then 'G' || (g % 100) end "
      "from generate_series(1, 1000000) g",
      // One line for every admission, a second one for half of them.
      "insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, TUTAR, KURUM_TUTAR, KISI_TUTAR) "
      "select g, case when g <= 1000000 then g else (g - 1000000) * 2 end, current_date, 100, "
      "50 + g % 50, 10 from generate_series(1, 1500000) g",
      // The patient's debt for each admission, a collection for every third.
      "insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) "
      "select g, 0, g, 0, g, 10, 0, 10, 0 from generate_series(1, 1000000) g",
      "insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) "
      "select 1000000 + g, 0, g * 3, 10, g * 3, 0, 10, -10, 0 from generate_series(1, 333333) g",
  };
  QStringList steps;
  for (const char* s : rows)
    steps << QString::fromUtf8(s);
  // An institution invoice for every tenth admission, 5,000 to a statement: each takes the
  // lock that keeps its admission to one such invoice until its transaction ends, and a
  // server's transactions hold only so many locks between them (6,400 by default).
  for (int k = 0; k < 20; ++k)
    steps << QStringLiteral("insert into TBL_FATURA (REF, FISNO, HSTKABUL_REF, TIPI) "
                            "select 5000 * %1 + g, lpad((5000 * %1 + g)::text, 8, '0'), (5000 * %1 + g) * 10, 7 "
                            "from generate_series(1, 5000) g")
                 .arg(k);
  // And a second one, of another kind, for every hundredth.
  steps << QStringLiteral("insert into TBL_FATURA (REF, FISNO, HSTKABUL_REF, TIPI) "
                          "select 100000 + g, lpad((100000 + g)::text, 8, '0'), g * 100, 6 from generate_series(1, 10000) g")
        << QStringLiteral("analyze");
  BenchFill(c, steps);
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
    CurrentParam.DB_MaxRecords = 50;
    TFormQueryG::WaitMessageMs = 0;
    TKorConnection& c = dm.AppConnection;
    const QDate today = dm.ServerDate().date();

    TFormHstKabulG g;
    g.show();
    auto defaultView = [&g, today] {
      g.AramaTemizle();
      g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 0},
                         {QStringLiteral("EditIlkTrh"), today},
                         {QStringLiteral("EditSonTrh"), today}});
    };
    defaultView();
    const TResult limited = Measure(
        Liste(g), c, [&g] { g.ActionBul->trigger(); }, runs);
    const QString footerLimited = g.LabelFooter->text();
    const TResult all = Measure(
        Liste(g), c, [&g] { g.ActionBulTamami->trigger(); }, runs);
    const QString footerAll = g.LabelFooter->text();
    // Every search of the filter panel, each against the minimal statement for its rows.
    const QString kimlik = QStringLiteral("\n  join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF");
    const QString birim = QStringLiteral("\n  join TBL_KURUM_BRM on TBL_KURUM_BRM.REF = TBL_HSTKABUL.BIRIM_REF");
    auto katli = [](const char* column, const char* text) {
      return SearchFolded(QLatin1String(column)) + QStringLiteral(" like '%1%'").arg(QString::fromUtf8(text));
    };
    struct TArama {
      QString Ad;
      QVariantMap Kriter;
      QString Join, Kosul;
      TResult R{};
      QString ListeSql{};
    };
    QList<TArama> aramalar = {
        {QStringLiteral("surname 'YILDIRIMSOY'"), {{QStringLiteral("EditSoyadi"), QStringLiteral("yıldırımsoy")}}, kimlik, katli("TBL_KIMLIK.SOYADI", "YILDIRIMSOY")},
        {QStringLiteral("surname 'YIL'"), {{QStringLiteral("EditSoyadi"), QStringLiteral("yıl")}}, kimlik, katli("TBL_KIMLIK.SOYADI", "YIL")},
        {QStringLiteral("name 'ÖZLEM'"), {{QStringLiteral("EditAdi"), QStringLiteral("özlem")}}, kimlik, katli("TBL_KIMLIK.ADI", "ÖZLEM")},
        {QStringLiteral("name and surname 'ÖZLEM ÖZD'"),
         {{QStringLiteral("EditAdi"), QStringLiteral("özlem")}, {QStringLiteral("EditSoyadi"), QStringLiteral("özd")}},
         kimlik,
         katli("TBL_KIMLIK.ADI", "ÖZLEM") + QStringLiteral(" and ") + katli("TBL_KIMLIK.SOYADI", "ÖZD")},
        {QStringLiteral("identity number"), {{QStringLiteral("EditKimlikNo"), QStringLiteral("10000999999")}}, kimlik, StartsWithRange(QStringLiteral("TBL_KIMLIK.TCKIMLIK"), QStringLiteral("'10000999999'"))},
        {QStringLiteral("unit 'BİRİM 16'"), {{QStringLiteral("EditBirim"), QStringLiteral("birim 16")}}, birim, katli("TBL_KURUM_BRM.ACK", "BIRIM 16")},
        {QStringLiteral("unit 'BİRİM 17' (no admissions)"), {{QStringLiteral("EditBirim"), QStringLiteral("birim 17")}}, birim, katli("TBL_KURUM_BRM.ACK", "BIRIM 17")},
        {QStringLiteral("protocol number"), {{QStringLiteral("EditProtokol"), 654321}}, QString(), QStringLiteral("TBL_HSTKABUL.REF = 654321")},
        {QStringLiteral("follow-up number"), {{QStringLiteral("EditTakipNo"), QStringLiteral("T300000")}}, QString(), QStringLiteral("TBL_HSTKABUL.MEDULA_TAKIP_NO = 'T300000'")},
    };
    bool sameRows = true;
    for (TArama& s : aramalar) {
      g.AramaTemizle();
      g.AramaKriterleri(s.Kriter);
      g.EditBirim->setText(s.Kriter.value(QStringLiteral("EditBirim")).toString());  // not one of the desk's criteria
      g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
      TOlculen o = Liste(g);
      // A condition on the patients alone has two least statements: the planner's join, and the
      // patients found first; the faster of the two, after a warm run of each, is the floor.
      bool once = false;
      if (s.Join == kimlik) {
        g.ActionBul->trigger();
        const QString ikisi[] = {HstKabulEnAz(g.SonSql(), s.Join, s.Kosul), HstKabulEnAz(g.SonSql(), s.Join, s.Kosul, true)};
        double en[2] = {1e9, 1e9};
        for (int tur = 0; tur < 4; ++tur)
          for (int k = 0; k < 2; ++k) {
            QElapsedTimer t;
            t.start();
            BenchBare(c, ikisi[k]);
            if (tur > 0)
              en[k] = std::min(en[k], t.nsecsElapsed() / 1e6);
          }
        once = en[1] < en[0];
      }
      o.Sql = [&g, &s, once] { return HstKabulEnAz(g.SonSql(), s.Join, s.Kosul, once); };
      o.Parametreler = [] { return QVariantMap(); };
      s.R = Measure(
          o, c, [&g] { g.ActionBul->trigger(); }, runs);
      s.ListeSql = Bound(g.SonSql(), g.QueryG.Params, c.Database().driver());
      const QList<qint64> list = SiraliRefler(g), bare = SiraliRefler(c, s.R.Sql);
      if (list != bare) {
        sameRows = false;
        std::printf("%s: the list's rows differ from the minimal statement's (%d, %d)\n", qPrintable(s.Ad),
                    int(list.size()), int(bare.size()));
      }
    }

    std::printf("\nadmissions %s, patients %s, today %s, runs %d\n",
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_KIMLIK")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL where TRH >= current_date")).toString()),
                runs);
    BenchHeader();
    bool ok = BenchListRow(QStringLiteral("admissions: open today, limit 50"), limited, 1.5);
    ok &= BenchListRow(QStringLiteral("admissions: open today, Tümünü Bul"), all, 1.5);
    for (const TArama& s : aramalar)
      ok &= BenchListRow(QStringLiteral("admissions: ") + s.Ad, s.R, 1.5);
    ok &= sameRows;
    std::printf("footer (limit): %s\nfooter (all):   %s\n", qPrintable(footerLimited), qPrintable(footerAll));
    BenchPlan(c, QStringLiteral("open protocols of today, row limit 50"), limited.Sql);
    BenchPlan(c, QStringLiteral("open protocols of today, Tümünü Bul"), all.Sql);
    for (const TArama& s : aramalar) {
      BenchPlan(c, QStringLiteral("list: ") + s.Ad, s.ListeSql);
      BenchPlan(c, QStringLiteral("minimal: ") + s.Ad, s.R.Sql);
    }
    std::printf("\ntargets: %s\n", ok ? "met" : "NOT met");
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
