// Service lines added as the visit screen's "Ekle" adds them (the screen's own calls: the line
// appended with the server's time, filled from its service row and priced as it is typed,
// saved safely, the posting rule writing its debt and staff-share rows, the sub-results when
// the service has sub-tests) against the same rows by bare statements on the same connection,
// in turns: warm, at least five pairs, the ratio of each pair as min/median/max against the
// target; and the statements one line costs.
//
//   PGHOST=… PGPORT=… bench_posting [--lines 200] [--pairs 7]
#include "BenchServer.h"
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "HizmetSatiri.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {
int Arg(const QStringList& args, const char* name, int def)
{
  const int i = int(args.indexOf(QString::fromLatin1(name)));
  return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : def;
}
}  // namespace

int main(int argc, char** argv)
{
  KorSetProcessTimeZone();
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int lines = BenchCount(std::max(10, Arg(args, "--lines", 200)), 10);
  const int pairs = BenchCount(std::max(5, Arg(args, "--pairs", 7)), 1);
  try {
    BenchDatabase(QStringLiteral("tibrova_bench_posting"), false);
    TDM dm;
    DM = &dm;
    dm.Connect(server() + QStringLiteral("dbname=tibrova_bench_posting;"));
    RunDBScript(dm.AppConnection);
    for (const char* sql : {
             "INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (1, 'AYŞE', 'YILMAZ')",
             "INSERT INTO TBL_PERSONEL (REF) VALUES (5)",
             "INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) VALUES (1, 'POL', 'Poliklinik', 0)",
             "INSERT INTO TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK, MEDULA_ISLEM_DURUM) VALUES (1, 1, 'M1', 'Muayene', '')",
             "INSERT INTO TBL_FIYAT_TURU (REF, ADI) VALUES (1, 'Sabit')",
             "INSERT INTO TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT, KISI_FIYAT_CALISAN, "
             "KISI_FIYAT_EMEKLI, KISI_FIYAT_SGK_PERSONELI, KISI_FARK_CALISAN, KISI_FARK_EMEKLI, KISI_FARK_SGK_PERSONELI) "
             "VALUES (1, 1, '2010-01-01', 1, 100, 20, 20, 20, 20, 0, 0, 0)",
             "INSERT INTO TBL_HAKEDIS_ORAN (REF, PERSONEL_REF, HIZMET_GRUP_REF, YUZDE) VALUES (1, 5, 1, 10)"})
      dm.RunSQL(QString::fromUtf8(sql));
    int admission = 0;
    auto newAdmission = [&] {
      ++admission;
      dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DOKTOR_REF, BOLUM_REF, GEL_NEDEN, "
                                                "MEDULA_CALISMA_DURUMU) VALUES (?, 1, CURRENT_DATE, 5, 1, 0, 1)"),
                                 {admission});
      return admission;
    };

    // The screen's path, on an admission of its own for each pair, as a desk shows one visit:
    // the admission, the patient, the chosen service row and the visit's lines are open.
    struct TVisit {
      std::unique_ptr<TKorQuery> kabul, kimlik, hizmet, lines;
      std::unique_ptr<TAlinanHizmetHesap> hesap;
    };
    auto openVisit = [&](int hk) {
      TVisit v;
      v.kabul = dm.CloneQuery(dm.HstKabul, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), hk}});
      v.kimlik = dm.CloneQuery(dm.Kimlik, QStringLiteral("REF = 1"), QString());
      v.hizmet = HizmetBilgisiAc(dm, 1);
      v.lines = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("HSTKABUL_REF = :R"), QStringLiteral("REF"), {{QStringLiteral("R"), hk}});
      v.hesap = std::make_unique<TAlinanHizmetHesap>(*v.lines);
      return v;
    };
    const bool tahlilVar =
        dm.AppConnection.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM TBL_TAHLIL_TNM WHERE HIZMET_REF = 1)")).toBool();
    auto addLine = [&](TVisit& v) {
      TKorQuery& q = *v.lines;
      q.Append();
      q.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(v.kabul->FieldByName(QStringLiteral("REF")).Value());
      q.FieldByName(QStringLiteral("TRH")).SetValue(v.kabul->FieldByName(QStringLiteral("TRH")).Value());
      q.FieldByName(QStringLiteral("SAAT")).SetValue(dm.ServerTime().toString(QStringLiteral("HH:mm")));
      dm.AlinanHizmetKontrol(q, *v.hizmet, v.kabul.get(), v.kimlik.get(), false);
      dm.SafePost(dm.Alinan_Hizmet, q);
      if (tahlilVar)
        TahlilSatirlariniEkle(dm, q.FieldByName(QStringLiteral("REF")).Value(), 1, 1);
    };
    auto screenLines = [&](int n) {
      TVisit v = openVisit(newAdmission());
      QElapsedTimer t;
      t.start();
      for (int i = 0; i < n; ++i)
        addLine(v);
      return double(t.nsecsElapsed()) / 1e6;
    };
    // The same rows bare: the line taking its key in its insert, its debt row and its share
    // row, in one transaction, on the same connection.
    auto bareLines = [&](int n) {
      const int hk = newAdmission();
      QSqlDatabase db = dm.AppConnection.Database();
      auto run = [&](const QString& sql) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
          throw EKorError(q.lastError().text());
        return q;
      };
      QElapsedTimer t;
      t.start();
      for (int i = 0; i < n; ++i) {
        run(QStringLiteral("BEGIN"));
        QSqlQuery q = run(QStringLiteral(
                              "INSERT INTO TBL_ALINAN_HIZMET (HSTKABUL_REF, HIZMET_REF, HIZMET_ACK, HIZMET_KOD, PERSONEL_REF, TUTAR, KISI_TUTAR, "
                              "KURUM_FIYAT, KISI_FIYAT, TRH, SAAT, MEDULA_DURUM) VALUES (%1, 1, 'Muayene', 'M1', 5, 100, 20, 100, 20, "
                              "CURRENT_DATE, '10:00', 1) RETURNING REF")
                              .arg(hk));
        q.next();
        const int line = q.value(0).toInt();
        q.finish();
        run(QStringLiteral("INSERT INTO TBL_CHISLEM (TIP, KAYNAK_TIP, KAYNAK_REF, CARI_REF, PERSONEL_REF, HIZMET_REF, TUTAR, BORC, "
                           "ALACAK, DURUM, TRH, SAAT) VALUES (0, 0, %1, %2, 5, 1, 20, 20, 0, 0, CURRENT_DATE, '10:00')")
                .arg(line)
                .arg(hk));
        run(QStringLiteral("INSERT INTO TBL_CHISLEM (TIP, KAYNAK_TIP, KAYNAK_REF, CARI_REF, HIZMET_REF, TUTAR, BORC, ALACAK, "
                           "DURUM, ODEME_TUR_REF, TRH, SAAT) VALUES (30, 30, %1, 5, 1, 10, 10, 0, 0, -1, CURRENT_DATE, '10:00')")
                .arg(line));
        run(QStringLiteral("COMMIT"));
      }
      return double(t.nsecsElapsed()) / 1e6;
    };

    screenLines(lines);  // warm: the screen, the prepared statement, the catalogue
    bareLines(lines);
    std::vector<double> ratios;
    double screenBest = 1e18, bareBest = 1e18;
    for (int p = 0; p < pairs; ++p) {
      const double s = screenLines(lines), b = bareLines(lines);
      screenBest = std::min(screenBest, s);
      bareBest = std::min(bareBest, b);
      ratios.push_back(s / b);
    }

    // The statements of one line on the warm path.
    TVisit v = openVisit(newAdmission());
    addLine(v);
    QStringList sent;
    dm.SetStatementRecorder([&](const QString& s) { sent << s; });
    addLine(v);
    dm.SetStatementRecorder(nullptr);
    const int movements = dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM c JOIN TBL_ALINAN_HIZMET a "
                                                                 "ON a.REF = c.KAYNAK_REF AND c.KAYNAK_TIP IN (0, 30)"))
                              .toInt();
    const int stored = dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET")).toInt();

    std::printf("service lines: %d per run, %d lines stored, %d money rows with their lines\n", lines, stored, movements);
    std::printf("screen's path (best run): %8.0f lines/s; bare (best run): %8.0f lines/s\n", lines / (screenBest / 1000),
                lines / (bareBest / 1000));
    std::printf("statements of one line on the screen's path: %lld (target <= 6)  %s\n", static_cast<long long>(sent.size()),
                BenchVerdict(sent.size() <= 6));
    if (qEnvironmentVariableIsSet("TIBROVA_BENCH_TRACE"))
      for (const QString& s : sent)
        std::printf("  %s\n", qPrintable(s.left(150)));
    BenchRatios("service line: screen's path / bare", ratios, 2.0);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return BenchExit(true);
}
