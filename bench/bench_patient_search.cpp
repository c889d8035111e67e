// The patient list over 1,000,000 patients with Turkish names (initials İ, I, Ş, Ç, Ö, Ü among
// them), institution units and social securities. For every kind of search (name or surname
// prefixes of 1 to 4 letters, name and surname typed together, a whole identity number, a
// workplace code, a unit, a social security) times the list's "Bul" (all its alternatives, the
// row limit, the grid) against the minimal indexed statement for the same rows (one condition
// of that kind, the same columns, order and limit) through a plain QSqlQuery, in turns; prints
// p95 and p99 of the list, the ratio of the pairs and the plans of the slowest.
//
//   PGHOST=… PGPORT=… bench_patient_search [--runs 20] [--patients 1000000] [--keep]
//   (--keep: reuse a filled database of that many patients; the numbers searched lie among them)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KimlikG.h"
#include "KorError.h"
#include "KorText.h"
#include "KorWorkstation.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <vector>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_patient_search");
int Hastalar = 1000000;  // patients filled
// The patients the fill made: the short form cuts the series to a hundredth.
int Dolu() { return BenchShort() ? std::max(Hastalar / 100, 10) : Hastalar; }

void Fill(TKorConnection& c)
{
  const char* const steps[] = {
      "insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) select g, (array['SGK','EMEKLİ SANDIĞI','BAĞ-KUR',"
      "'YEŞİL KART','ÖZEL SİGORTA','ÜCRETLİ','İŞ BANKASI VAKFI','ÇALIŞAN SANDIĞI'])[g], g from generate_series(1, 8) g",
      "insert into TBL_KURUM_BRM (REF, KOD, ACK) select g, 'B' || g, "
      "(array['BELEDİYE','İL MÜDÜRLÜĞÜ','ŞEKER FABRİKASI','ÇİMENTO','ÖZEL OKUL','ÜNİVERSİTE','ORMAN İŞLETMESİ',"
      "'AHŞAP ATÖLYESİ','KARAYOLLARI','IĞDIR TEKSTİL'])[1 + g % 10] || ' ' || g from generate_series(1, 200) g",
      // Names and surnames of Turkish letters; surnames spread over 8,000 forms.
      "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SICIL_KODU, BIRIM_REF, SOS_GUV_REF, DOGTRH) "
      "select g, (10000000000 + g::bigint * 37)::text, "
      "(array['AHMET','MEHMET','AYŞE','FATMA','İSMAİL','IŞIL','ÖZLEM','ÇAĞRI','ŞULE','ÜMİT','EMRE','ZEYNEP',"
      "'İBRAHİM','ELİF','MUSTAFA','HATİCE','ÖMER','EMİNE','HÜSEYİN','SEDA','KADİR','GÜL','ILGAZ','ÇİĞDEM','ŞEVKET'])[1 + g % 25], "
      "(array['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','YILDIZ','YILDIRIM','ÖZTÜRK','AYDIN','ÖZDEMİR','ARSLAN',"
      "'DOĞAN','KILIÇ','ASLAN','ÇETİN','KARA','KOÇ','KURT','ÖZKAN','ŞİMŞEK','IŞIK','İPEK','ÜNAL','ÜSTÜN','İNCE',"
      "'ILGIN','ŞEN','ÇAKIR','ÖZER','TUNÇ','AKSOY','POLAT','ERDOĞAN','GÜNEŞ','BULUT','ACAR','TÜRK','YAVUZ','UÇAR','EKİNCİ'])"
      "[1 + (g / 25) % 40] || "
      "(array['','OĞLU','ER','GİL','CAN','TAŞ','SOY','KAN','ALP','TEKİN','BAŞ','EL','ÖZ','SU','TUNA','AY','IŞIK','ÇAM',"
      "'ERDEM','UÇAR'])[1 + (g / 1000) % 20] || case when g % 7 = 0 then 'LI' else '' end, "
      "case when g % 9 = 0 then 'S' || g end, 1 + g % 200, 1 + g % 8, date '1940-01-01' + (g % 30000) "
      "from generate_series(1, %1) g",
      // As autovacuum leaves a table of settled rows: statistics, and its pages marked visible.
      "vacuum analyze",
  };
  QList<QByteArray> metinler;
  for (const char* s : steps)
    metinler << QString::fromUtf8(s).replace(QStringLiteral("%1"), QString::number(Hastalar)).toUtf8();
  std::vector<const char*> adimlar;
  for (const QByteArray& m : metinler)
    adimlar.push_back(m.constData());
  BenchFill(c, adimlar);
}

// One kind of search: the texts typed and, for each, the one condition that finds its rows.
struct TTur {
  const char* Ad;
  QList<QPair<QString, QString>> Metinler;
};

QString Ust(const char* c)
{
  return QStringLiteral("(upper(TBL_KIMLIK.%1)) COLLATE \"C\"").arg(QLatin1String(c));
}

QList<TTur> Turler()
{
  const QString adSoyad = Ust("ADI") + QStringLiteral(" = '%1' and ") + Ust("SOYADI") + QStringLiteral(" like '%2%'");
  auto ad = [](const char* metin, const char* ust) {
    return qMakePair(QString::fromUtf8(metin), Ust("ADI") + QStringLiteral(" like '%1%'").arg(QString::fromUtf8(ust)));
  };
  auto soyad = [](const char* metin, const char* ust) {
    return qMakePair(QString::fromUtf8(metin), Ust("SOYADI") + QStringLiteral(" like '%1%'").arg(QString::fromUtf8(ust)));
  };
  auto tam = [&](const char* metin, const char* a, const char* s) {
    return qMakePair(QString::fromUtf8(metin), adSoyad.arg(QString::fromUtf8(a), QString::fromUtf8(s)));
  };
  auto tc = [](qint64 n) {
    const QString t = QString::number(10000000000LL + n * 37);
    return qMakePair(t, StartsWithRange(QStringLiteral("TBL_KIMLIK.TCKIMLIK"), QLatin1Char('\'') + t + QLatin1Char('\'')));
  };
  return {
      // Texts that begin names only, or surnames only: the one condition finds the same rows.
      {"name prefix", {ad("h", "H"), ad("ze", "ZE"), ad("em", "EM"), ad("ahm", "AHM"), ad("ism", "İSM"), ad("ılga", "ILGA"), ad("şev", "ŞEV"), ad("mehm", "MEHM")}},
      {"surname prefix", {soyad("d", "D"), soyad("yı", "YI"), soyad("şa", "ŞA"), soyad("çe", "ÇE"), soyad("tü", "TÜ"), soyad("ünal", "ÜNAL"), soyad("şimş", "ŞİMŞ"), soyad("ışık", "IŞIK")}},
      {"name and surname", {tam("özlem özd", "ÖZLEM", "ÖZD"), tam("ahmet y", "AHMET", "Y"), tam("çağrı ç", "ÇAĞRI", "Ç"), tam("ismail ı", "İSMAİL", "I"), tam("şule ş", "ŞULE", "Ş"), tam("ümit üst", "ÜMİT", "ÜST"), tam("ılgaz ılgın", "ILGAZ", "ILGIN"), tam("zeynep kara", "ZEYNEP", "KARA")}},
      {"identity number", {tc(1), tc(4711), tc(Dolu() / 4), tc(Dolu() - 1)}},
      {"workplace code", {qMakePair(QStringLiteral("S123"), QStringLiteral("translate(upper(TBL_KIMLIK.SICIL_KODU), 'İ', 'I') "
                                                                           "COLLATE \"C\" like 'S123%'")),
                          qMakePair(QStringLiteral("S99"), QStringLiteral("translate(upper(TBL_KIMLIK.SICIL_KODU), 'İ', 'I') "
                                                                          "COLLATE \"C\" like 'S99%'"))}},
      {"unit", {qMakePair(QStringLiteral("şeker"), QStringLiteral("TBL_KIMLIK.BIRIM_REF in (select REF from TBL_KURUM_BRM "
                                                                  "where upper(ACK) like 'ŞEKER%')")),
                qMakePair(QStringLiteral("ığdır"), QStringLiteral("TBL_KIMLIK.BIRIM_REF in (select REF from TBL_KURUM_BRM "
                                                                  "where upper(ACK) like 'IĞDIR%')"))}},
      {"social security", {qMakePair(QStringLiteral("yeşil"), QStringLiteral("TBL_KIMLIK.SOS_GUV_REF in (select REF from "
                                                                             "TBL_SOSYAL_GUVENCE where upper(ACK) like 'YEŞİL%')"))}},
  };
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  const TBenchArgs a = BenchArgs(app.arguments(), 20);
  const qsizetype hi = app.arguments().indexOf(QStringLiteral("--patients"));
  if (hi > 0 && hi + 1 < app.arguments().size())
    Hastalar = std::max(100, app.arguments()[hi + 1].toInt());
  try {
    TDM dm;
    BenchAc(dm, Hastalar == 1000000 ? kDb : kDb + QStringLiteral("_") + QString::number(Hastalar), a.Keep, Fill);
    CurrentUser.UserType = 2;
    TFormQueryG::WaitMessageMs = 0;
    TKorConnection& c = dm.AppConnection;

    TFormKimlikG g(nullptr, &dm);
    g.show();
    std::printf("\npatients %s, runs %d per text\n",
                qPrintable(c.Scalar(QStringLiteral("select count(*) from TBL_KIMLIK")).toString()), a.Runs);
    std::printf("%-8s %-12s %5s %5s %10s %10s %10s %7s\n", "kind", "text", "rows", "bare", "list p95", "list p99",
                "bare p95", "ratio");
    struct TSatir {
      QString Tur;
      QList<double> List, Bare;
      double Worst = 0;
      QString WorstText, WorstSql;
    };
    QList<TSatir> satirlar;
    QList<double> hepsiList, hepsiBare;
    bool ok = true;
    for (const TTur& tur : Turler()) {
      TSatir s;
      s.Tur = QString::fromUtf8(tur.Ad);
      for (const auto& [metin, kosul] : tur.Metinler) {
        g.EditArama->setText(metin);
        // The minimal statement: the list's columns, the one condition, the same order and limit.
        const QString enAz = QStringLiteral("select * from (") + g.OriginalQuery + QStringLiteral("\nwhere ") + kosul +
                             QStringLiteral("\norder by ") + TFormKimlikG::AramaSiralamasi() +
                             QStringLiteral(" limit 50) L order by L.SOYADI collate \"tr-TR-x-icu\", "
                                            "L.ADI collate \"tr-TR-x-icu\", L.REF");
        QList<int> yalinRef;
        const auto bare = [&] {
          QSqlQuery q(c.Database());
          q.setForwardOnly(true);
          if (!q.exec(enAz))
            throw EKorError(q.lastError().text());
          const int cols = q.record().count(), ref = q.record().indexOf(QStringLiteral("ref"));
          yalinRef.clear();
          while (q.next()) {
            for (int k = 0; k < cols; ++k)
              (void)q.value(k);
            yalinRef << q.value(ref).toInt();
          }
        };
        const TPairs p = Alternate([&g] { g.ActionBul->trigger(); }, bare, a.Runs);
        const int satir = g.QueryG.RecordCount(), yalinSatir = int(yalinRef.size());
        QList<int> listeRef;
        for (int i = 0; i < satir; ++i)
          listeRef << g.QueryG.ValueAt(i, g.QueryG.FindField(QStringLiteral("REF"))).toInt();
        std::printf("%-8.8s %-12s %5d %5d %7.2f ms %7.2f ms %7.2f ms %6.2fx\n", tur.Ad, qPrintable(metin), satir, yalinSatir,
                    Quantile(p.Program, 0.95), Quantile(p.Program, 0.99), Quantile(p.Bare, 0.95),
                    Quantile(p.Program, 0.95) / std::max(1e-9, Quantile(p.Bare, 0.95)));
        if (listeRef != yalinRef)
          std::printf("  rows differ from the minimal statement's\n");
        s.List << p.Program;
        s.Bare << p.Bare;
        if (Quantile(p.Program, 0.95) > s.Worst) {
          s.Worst = Quantile(p.Program, 0.95);
          s.WorstText = metin;
          s.WorstSql = Bound(g.SonSql(), g.QueryG.Params, c.Database().driver());
        }
      }
      hepsiList << s.List;
      hepsiBare << s.Bare;
      satirlar << s;
    }
    std::printf("list: from the action to the rows in the grid; bare: the minimal indexed statement\n\n");
    BenchHeader();
    for (const TSatir& s : satirlar) {
      ok &= BenchP95Row(QStringLiteral("patient list: %1, p95").arg(s.Tur), s.List, s.Bare, 1.5);
    }
    for (const TSatir& s : satirlar)
      BenchPlan(c, QStringLiteral("slowest %1: '%2'").arg(s.Tur, s.WorstText), s.WorstSql);
    std::printf("\nall searches: list p95 %.2f ms, p99 %.2f ms; bare p95 %.2f ms\n", Quantile(hepsiList, 0.95),
                Quantile(hepsiList, 0.99), Quantile(hepsiBare, 0.95));
    std::printf("\ntarget for every kind, the median of the pairs' ratios <= 1.5x the minimal statement's: %s\n",
                ok ? "met" : "NOT met");
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
