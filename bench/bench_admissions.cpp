// The admissions list over a large centre: 1,000,000 admissions of 200,000 patients over ten
// years, some thousands of them today, with service lines, account rows and invoices for a
// share. Measures, from the action to the rows and sums in the grid, the p95 of the list's
// default view ("Bul" on the open protocols of today, with the row limit and with "Tümünü
// Bul") and of its patient searches (surname, name, both, a whole identity number), each
// against the same statement through a plain QSqlQuery in turns, and prints the plans.
//
//   PGHOST=… PGPORT=… bench_admissions [--runs 30] [--keep]   (--keep: reuse a filled database)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "HstKabulG.h"
#include "KorError.h"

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
  const char* const steps[] = {
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, PESIN) values (1, 'SGK', 1, 0), (2, 'ÖZEL SİGORTA', 2, 0), "
      "(3, 'ÜCRETLİ', 3, 1), (4, 'YEŞİL KART', 4, 0)",
      "insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) select g, 'BÖLÜM ' || g, (1000 + g)::text "
      "from generate_series(1, 12) g",
      "insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, SICILNO) select g, 'DR. DOKTOR', 'NO ' || g, 'S' || g "
      "from generate_series(1, 40) g",
      "insert into TBL_KURUM_BRM (REF, KOD, ACK) select g, 'B' || g, 'BİRİM ' || g from generate_series(1, 30) g",
      // Names and surnames of Turkish letters; surnames spread over 400 forms.
      "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, DOGTRH, CEPTEL) "
      "select g, (10000000000 + g::bigint * 37)::text, "
      "(array['AHMET','MEHMET','AYŞE','FATMA','İSMAİL','ÖZLEM','ÇAĞRI','ŞULE','EMRE','ZEYNEP','İBRAHİM','ELİF',"
      "'MUSTAFA','HATİCE','ÖMER','EMİNE','HÜSEYİN','SEDA','KADİR','GÜL'])[1 + g % 20], "
      "(array['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','YILDIZ','YILDIRIM','ÖZTÜRK','AYDIN','ÖZDEMİR','ARSLAN',"
      "'DOĞAN','KILIÇ','ASLAN','ÇETİN','KARA','KOÇ','KURT','ÖZKAN','ŞİMŞEK'])[1 + (g / 20) % 20] || "
      "(array['','OĞLU','ER','GİL','CAN','TAŞ','SOY','KAN','ALP','TEKİN','BAŞ','EL','ÖZ','SU','TUNA','AY','IŞIK','ÇAM',"
      "'ERDEM','UÇAR'])[1 + (g / 400) % 20], "
      "date '1950-01-01' + (g % 25000), '0532' || lpad((g % 10000000)::text, 7, '0') "
      "from generate_series(1, 200000) g",
      // Admissions: ten years up to yesterday, then 4,000 today; open when recent.
      "insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, GEL_NEDEN, DOKTOR_REF, BOLUM_REF, BIRIM_REF, DURUM, "
      "SOS_GUV_REF, DEFTER_KAYIT_NO, MEDULA_TAKIP_NO, MEDULA_TEDAVI_TURU, MEDULA_ESKI_TAKIPNO, MEDULA_CALISMA_DURUMU, "
      "MEDULA_ODEME_DURUM, OZEL_KOD) "
      "select g, 1 + (g::bigint * 7919) % 200000, "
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
      // An invoice for every tenth admission, two for every hundredth.
      "insert into TBL_FATURA (REF, FISNO, HSTKABUL_REF, TIPI) "
      "select g, lpad(g::text, 8, '0'), g * 10, 7 from generate_series(1, 100000) g",
      "insert into TBL_FATURA (REF, FISNO, HSTKABUL_REF, TIPI) "
      "select 100000 + g, lpad((100000 + g)::text, 8, '0'), g * 100, 6 from generate_series(1, 10000) g",
      "analyze",
  };
  BenchFill(c, steps);
}


void Plan(TKorConnection& c, const QString& title, const QString& sql)
{
  std::printf("\n--- plan: %s\n", qPrintable(title));
  QSqlQuery q = c.Exec(QStringLiteral("explain (analyze, buffers, costs off, timing off) ") + sql);
  while (q.next())
    std::printf("%s\n", qPrintable(q.value(0).toString()));
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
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
    const TResult limited = Measure(Liste(g), c, [&g] { g.ActionBul->trigger(); }, runs);
    const QString footerLimited = g.LabelFooter->text();
    const TResult all = Measure(Liste(g), c, [&g] { g.ActionBulTamami->trigger(); }, runs);
    const QString footerAll = g.LabelFooter->text();
    g.AramaTemizle();
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}, {QStringLiteral("EditSoyadi"), QStringLiteral("yıldırımsoy")}});
    const TResult surname = Measure(Liste(g), c, [&g] { g.ActionBul->trigger(); }, runs);
    g.AramaKriterleri({{QStringLiteral("EditSoyadi"), QStringLiteral("yıl")}});
    const TResult wide = Measure(Liste(g), c, [&g] { g.ActionBul->trigger(); }, runs);
    // The patient searches of the list: a name, a name with a surname, a whole identity number.
    g.AramaTemizle();
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}, {QStringLiteral("EditAdi"), QStringLiteral("özlem")}});
    const TResult name = Measure(Liste(g), c, [&g] { g.ActionBul->trigger(); }, runs);
    g.AramaKriterleri({{QStringLiteral("EditSoyadi"), QStringLiteral("özd")}});
    const TResult fullName = Measure(Liste(g), c, [&g] { g.ActionBul->trigger(); }, runs);
    g.AramaTemizle();
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}, {QStringLiteral("EditKimlikNo"), QStringLiteral("10000999999")}});
    const TResult identity = Measure(Liste(g), c, [&g] { g.ActionBul->trigger(); }, runs);

    std::printf("\nadmissions %s, patients %s, today %s, runs %d\n",
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_KIMLIK")).toString()),
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL where TRH >= current_date")).toString()),
                runs);
    BenchHeader();
    bool ok = BenchListRow(QStringLiteral("admissions: open today, limit 50"), limited, 300, 0, 1.5);
    ok &= BenchListRow(QStringLiteral("admissions: open today, Tümünü Bul"), all, 300, 0, 1.5);
    ok &= BenchListRow(QStringLiteral("admissions: surname 'YILDIRIMSOY'"), surname, 5, 20, 1.5);
    ok &= BenchListRow(QStringLiteral("admissions: surname 'YIL'"), wide, 5, 20, 1.5);
    ok &= BenchListRow(QStringLiteral("admissions: name 'ÖZLEM'"), name, 5, 20, 1.5);
    ok &= BenchListRow(QStringLiteral("admissions: name and surname 'ÖZLEM ÖZD'"), fullName, 5, 20, 1.5);
    ok &= BenchListRow(QStringLiteral("admissions: identity number"), identity, 5, 20, 1.5);
    std::printf("footer (limit): %s\nfooter (all):   %s\n", qPrintable(footerLimited), qPrintable(footerAll));
    Plan(c, "open protocols of today, row limit 50", limited.Sql);
    Plan(c, "open protocols of today, Tümünü Bul", all.Sql);
    Plan(c, "surname prefix 'YILDIRIMSOY'", surname.Sql);
    Plan(c, "surname prefix 'YIL'", wide.Sql);
    Plan(c, "name and surname 'ÖZLEM ÖZD'", fullName.Sql);
    Plan(c, "identity number", identity.Sql);
    std::printf("\ntargets: %s\n", ok ? "met" : "NOT met");
    DM = nullptr;
    return ok ? 0 : 1;
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
