// The reception desk's searches over a large patient register with an admission each: leaving
// the identity box (the statement, the row read, the boxes filled) against the bare indexed
// SELECT of the same row's columns the desk reads, through a plain QSqlQuery, for the same random
// identity numbers; then "Hasta Bul" with the desk's own criteria (open protocols of the last 180
// days, no row limit) by name and surname, by identity number, by protocol number and by
// follow-up number, each against the minimal indexed statement for the same rows, in turns.
//
//   PGHOST=… PGPORT=… bench_reception [--patients 1000000] [--lookups 1000] [--runs 30]
// Exits with 1 when the median of a search's pairs (the desk, then the bare statement) is above
// 1.5 × (the times themselves and their p95s' ratio are printed as information).
#include "BankoF.h"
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

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_reception");

void AdminExec(const QString& sql)
{
  TKorConnection admin(QStringLiteral("admin"));
  admin.SetConnectionString(server() + QStringLiteral("dbname=postgres;"));
  admin.Open();
  admin.ExecCount(sql);
}

// Milliseconds of the given share of the sorted samples (nanoseconds).
double Oran(std::vector<qint64> ns, double p)
{
  std::sort(ns.begin(), ns.end());
  const size_t i = std::min(ns.size() - 1, size_t(p * double(ns.size() - 1) + 0.5));
  return double(ns[i]) / 1e6;
}

// The identity number of synthetic patient n: eleven digits, the first not 0.
QString Kimlik(qint64 n)
{
  return QString::number(10000000000LL + n * 7);
}
}  // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  auto arg = [&](const char* name, int def) {
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : def;
  };
  // The short form's centre is large enough that the last admissions searched lie in the lists'
  // six months.
  const int patients = BenchCount(arg("--patients", 1000000), 30000), lookups = BenchCount(arg("--lookups", 1000), 10),
            runs = BenchCount(arg("--runs", 30), 1);
  try {
    AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDb));
    AdminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu "
                             "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'")
                  .arg(kDb));
    bool ok = false;
    {
      TDM dm;
      dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
      RunDBScript(dm.AppConnection);
      QElapsedTimer fill;
      fill.start();
      // The patients as the admissions list's benchmark has them; one admission each over ten years up to
      // yesterday, the last 4,000 today; open when recent.
      dm.AppConnection.Exec(QStringLiteral(
                                "INSERT INTO TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, CEPTEL, EVTEL, EVADR1, EVADR2, SEHIR) "
                                "SELECT g, (10000000000 + g * 7)::varchar, " TIBROVA_BENCH_ADLAR ", "
                                "CASE WHEN g % 3 = 0 THEN '(   )          ' ELSE '(532) 000 00 00' END, '(312) 000 00 00', "
                                "'CADDE ' || (g % 500), 'NO ' || (g % 90), 'ANKARA' FROM generate_series(1, ?) g"),
                            {patients});
      dm.AppConnection.Exec(QStringLiteral(
                                "INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DURUM, SOS_GUV_REF, MEDULA_TAKIP_NO) "
                                "SELECT g, 1 + (g::bigint * 7919) % ?, "
                                "CASE WHEN g > ? - 4000 THEN current_date + time '08:00' + (g % 600) * interval '1 minute' "
                                "ELSE current_date - 1 - ((? - 4000 - g)::bigint * 3650 / ?)::int + time '09:00' END, '09:00', "
                                "CASE WHEN g > ? - 10000 OR g % 50 = 0 THEN 0 ELSE 1 END, 1, CASE WHEN g % 3 = 0 THEN 'T' || g END "
                                "FROM generate_series(1, ?) g"),
                            {patients, patients, patients, patients, patients, patients});
      dm.AppConnection.Exec(QStringLiteral(
                                "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, TUTAR, KURUM_TUTAR, KISI_TUTAR) "
                                "SELECT g, g, current_date, 100, 50 + g % 50, 10 FROM generate_series(1, ?) g"),
                            {patients});
      dm.AppConnection.Exec(QStringLiteral("VACUUM ANALYZE"));
      std::printf("patients: %d (filled in %.1f s)\n", patients, fill.elapsed() / 1000.0);

      CurrentParam.Medula_Tesis_Kodu = 1;
      TFormBankoF desk;
      desk.show();
      QString statement;
      dm.SetStatementRecorder([&statement](const QString& s) { statement = s; });

      QSqlQuery bare(dm.AppConnection.Database());
      bare.setForwardOnly(true);
      if (!bare.prepare(QStringLiteral("SELECT REF, ADI, SOYADI, CEPTEL, EVTEL, EVADR1, EVADR2, SEHIR FROM TBL_KIMLIK WHERE TCKIMLIK = ?")))
        throw EKorError(bare.lastError().text());

      std::mt19937 rng(20261215);
      std::uniform_int_distribution<int> pick(1, patients);
      std::vector<qint64> deskNs, bareNs;
      int notFilled = 0;
      QElapsedTimer t;
      for (int i = -50; i < lookups; ++i) {  // the first fifty warm the caches
        const QString tc = Kimlik(pick(rng));
        desk.EditAdi1->clear();
        desk.EditTCKimlik1->setText(tc);
        t.start();
        emit desk.EditTCKimlik1->editingFinished();
        const qint64 d = t.nsecsElapsed();
        if (desk.EditAdi1->text().isEmpty())
          ++notFilled;
        t.start();
        bare.addBindValue(tc);
        if (!bare.exec())
          throw EKorError(bare.lastError().text());
        QVariantList row;
        const int cols = bare.record().count();  // a record is built anew on each call
        while (bare.next())
          for (int c = 0; c < cols; ++c)
            row << bare.value(c);
        const qint64 b = t.nsecsElapsed();
        if (i >= 0) {
          deskNs.push_back(d);
          bareNs.push_back(b);
        }
      }
      dm.SetStatementRecorder({});
      bare.finish();

      const double deskP95 = Oran(deskNs, 0.95), bareP95 = Oran(bareNs, 0.95);
      const double ratio = bareP95 > 0 ? deskP95 / bareP95 : 0;
      std::printf("lookups: %d random identity numbers (%d left the name empty)\n", lookups, notFilled);
      std::printf("desk, leaving the identity box: p50 %.3f ms, p95 %.3f ms\n", Oran(deskNs, 0.5), deskP95);
      std::printf("bare indexed SELECT:            p50 %.3f ms, p95 %.3f ms\n", Oran(bareNs, 0.5), bareP95);
      std::printf("p95 ratio desk / bare: %.2f (information; the target is the pairs' median ratio <= 1.5)\n", ratio);

      // The plan of the very statement the desk sent: the one it keeps prepared on the session,
      // else its text prepared here.
      QString q = statement;
      std::printf("desk statement: %s\nplan:\n", qPrintable(statement));
      QString prepared = q.startsWith(QLatin1String("EXECUTE ")) ? q.mid(8).section(QLatin1Char('('), 0, 0) : QString();
      if (prepared.isEmpty()) {
        q.replace(QStringLiteral(":TCKIMLIK"), QStringLiteral("$1")).replace(QLatin1Char('?'), QStringLiteral("$1"));
        dm.AppConnection.Exec(QStringLiteral("PREPARE desk_lookup(varchar) AS ") + q);
        prepared = QStringLiteral("desk_lookup");
      }
      QSqlQuery plan = dm.AppConnection.Exec(
          QStringLiteral("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) EXECUTE %1('%2')").arg(prepared, Kimlik(patients / 2)));
      while (plan.next())
        std::printf("  %s\n", qPrintable(plan.value(0).toString()));
      plan.finish();
      QList<double> deskMs, bareMs;
      for (size_t i = 0; i < deskNs.size(); ++i) {
        deskMs << deskNs[i] / 1e6;
        bareMs << bareNs[i] / 1e6;
      }
      BenchHeader();
      ok = BenchP95Row(QStringLiteral("reception desk: identity number, p95"), deskMs, bareMs, 1.5, notFilled == 0);

      // "Hasta Bul" with the desk's own criteria, handed to the embedded list.
      auto* liste = qobject_cast<TFormHstKabulG*>(desk.FormProtokolList);
      if (!liste)
        throw EKorError(QStringLiteral("the desk has no admissions list"));
      const QString ilk = dm.ServerDate().date().addDays(-180).toString(QStringLiteral("yyyy-MM-dd"));
      const QString kimlik = QStringLiteral("\n  join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF");
      const QString acik = QStringLiteral(" and TBL_HSTKABUL.TRH >= '%1' and TBL_HSTKABUL.DURUM = 0").arg(ilk);
      const QString sonProtokol = QString::number(patients - 5000);
      const QString sonTakip = QStringLiteral("T") + QString::number((patients - 4999) / 3 * 3);
      const QString tc = dm.AppConnection
                             .Scalar(QStringLiteral("select K.TCKIMLIK from TBL_HSTKABUL H join TBL_KIMLIK K on K.REF = H.KIMLIK_REF "
                                                    "where H.REF = ") +
                                     sonProtokol)
                             .toString();
      struct TArama {
        QString Ad;
        std::function<void()> Doldur;
        QString Join, Kosul;
        TResult R{};
        QString ListeSql{};
      };
      QList<TArama> aramalar = {
          {QStringLiteral("name and surname 'AHMET YILMAZ'"),
           [&] {
             desk.EditAdi1->setText(QStringLiteral("AHMET"));
             desk.EditSoyadi1->setText(QStringLiteral("YILMAZ"));
           },
           kimlik,
           SearchFolded(QStringLiteral("TBL_KIMLIK.ADI")) + QStringLiteral(" like 'AHMET%' and ") +
               SearchFolded(QStringLiteral("TBL_KIMLIK.SOYADI")) + QStringLiteral(" like 'YILMAZ%'") + acik},
          {QStringLiteral("identity number"),
           [&] {
             desk.EditTCKimlik1->setText(tc);
             desk.HastaBilgileriniGetir();  // leaving the box fills the name and surname too
           },
           kimlik, QStringLiteral("TBL_KIMLIK.TCKIMLIK = '%1'").arg(tc) + acik},
          {QStringLiteral("protocol number"), [&] { desk.EditProtokol1->setText(sonProtokol); }, QString(),
           QStringLiteral("TBL_HSTKABUL.REF = %1 and TBL_HSTKABUL.TRH >= '%2'").arg(sonProtokol, ilk)},
          {QStringLiteral("follow-up number"), [&] { desk.EditTakipNo1->setText(sonTakip); }, QString(),
           QStringLiteral("TBL_HSTKABUL.MEDULA_TAKIP_NO = '%1' and TBL_HSTKABUL.TRH >= '%2'").arg(sonTakip, ilk)},
      };
      bool sameRows = true;
      for (TArama& a : aramalar) {
        desk.ActionTemizle->trigger();
        a.Doldur();
        TOlculen o = Liste(*liste);
        o.Sql = [liste, &a] { return HstKabulEnAz(liste->SonSql(), a.Join, a.Kosul); };
        o.Parametreler = [] { return QVariantMap(); };
        a.R = Measure(
            o, dm.AppConnection, [&desk] { desk.ActionHastaBul->trigger(); }, runs);
        a.ListeSql = Bound(liste->SonSql(), liste->QueryG.Params, dm.AppConnection.Database().driver());
        const QList<qint64> l = SiraliRefler(*liste), b = SiraliRefler(dm.AppConnection, a.R.Sql);
        if (l != b || l.isEmpty()) {
          sameRows = false;
          std::printf("%s: the desk's rows (%d) differ from the minimal statement's (%d) or are none\n", qPrintable(a.Ad),
                      int(l.size()), int(b.size()));
        }
        ok &= BenchListRow(QStringLiteral("reception desk: Hasta Bul, ") + a.Ad, a.R, 1.5);
      }
      ok &= sameRows;
      for (const TArama& a : aramalar) {
        BenchPlan(dm.AppConnection, QStringLiteral("desk: ") + a.Ad, a.ListeSql);
        BenchPlan(dm.AppConnection, QStringLiteral("minimal: ") + a.Ad, a.R.Sql);
      }
      std::printf("%s\n", ok ? "within target" : "OUTSIDE TARGET");
      dm.Disconnect();
    }
    AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDb));
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
