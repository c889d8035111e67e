// Posts 10,000 service lines for 1,000 admissions through the data module's rule (the
// debt and staff-share rows follow each line), and inserts the same rows with bare
// statements, in one run; prints lines per second of each and the ratio.
//
//   PGHOST=… PGPORT=… bench_posting [lines]
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"
#include "KorWorkstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
QString server()
{
  return QStringLiteral("host=%1;port=%2;user=%3;")
      .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", QStringLiteral("5432")),
           qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
}
}  // namespace

int main(int argc, char** argv)
{
  KorSetProcessTimeZone();
  QCoreApplication app(argc, argv);
  const int lines = argc > 1 ? atoi(argv[1]) : 10000;
  const int admissions = 1000;
  try {
    {
      TKorConnection admin(QStringLiteral("admin"));
      admin.SetConnectionString(server() + QStringLiteral("dbname=postgres;"));
      admin.Open();
      admin.ExecCount(QStringLiteral("DROP DATABASE IF EXISTS tibrova_bench_posting WITH (FORCE)"));
      admin.ExecCount(QStringLiteral("CREATE DATABASE tibrova_bench_posting TEMPLATE template0 LOCALE_PROVIDER icu "
                                     "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'"));
    }
    TDM dm;
    dm.Connect(server() + QStringLiteral("dbname=tibrova_bench_posting;"));
    RunDBScript(dm.AppConnection);
    dm.RunSQL(QStringLiteral("INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) VALUES (1, 'POL', 'Poliklinik', 0)"));
    dm.RunSQL(QStringLiteral("INSERT INTO TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK) VALUES (1, 1, 'M1', 'Muayene')"));
    dm.RunSQL(QStringLiteral("INSERT INTO TBL_HAKEDIS_ORAN (REF, PERSONEL_REF, HIZMET_GRUP_REF, YUZDE) VALUES (1, 5, 1, 10)"));
    dm.RunSQL(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, DOKTOR_REF) SELECT g, g, 5 FROM generate_series(1, %1) g").arg(admissions));

    // Through the rule, a thousand lines a transaction as a busy screen would.
    QElapsedTimer t;
    t.start();
    auto q = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
    for (int i = 1; i <= lines; ++i) {
      if (i % 1000 == 1)
        dm.StartTransaction();
      q->Append();
      q->FieldByName(QStringLiteral("REF")).SetValue(i);
      q->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue((i - 1) % admissions + 1);
      q->FieldByName(QStringLiteral("HIZMET_REF")).SetValue(1);
      q->FieldByName(QStringLiteral("HIZMET_ACK")).SetValue(QStringLiteral("Muayene"));
      q->FieldByName(QStringLiteral("PERSONEL_REF")).SetValue(5);
      q->FieldByName(QStringLiteral("TUTAR")).SetValue(100.0);
      q->FieldByName(QStringLiteral("KISI_TUTAR")).SetValue(20.0);
      q->FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
      q->FieldByName(QStringLiteral("SAAT")).SetValue(QStringLiteral("10:00"));
      q->Post();
      if (i % 1000 == 0 || i == lines)
        dm.CommitTransaction();
    }
    const double ruleMs = double(t.nsecsElapsed()) / 1e6;
    if (qEnvironmentVariableIsSet("TIBROVA_BENCH_TRACE")) {
      QStringList trace;
      QElapsedTimer clock;
      clock.start();
      dm.SetStatementRecorder([&](const QString& s) { trace << QStringLiteral("%1 us  ").arg(clock.nsecsElapsed() / 1000, 6) + s; });
      q->Append();
      q->FieldByName(QStringLiteral("REF")).SetValue(lines + 1);
      q->FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(1);
      q->FieldByName(QStringLiteral("HIZMET_REF")).SetValue(1);
      q->FieldByName(QStringLiteral("PERSONEL_REF")).SetValue(5);
      q->FieldByName(QStringLiteral("KISI_TUTAR")).SetValue(20.0);
      q->Post();
      dm.SetStatementRecorder(nullptr);
      for (const QString& s : trace)
        std::printf("  %s\n", qPrintable(s.left(150)));
    }
    const int ruleRows = dm.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")).toInt();

    // The same rows by bare statements: the line, its debt row and its share row.
    dm.RunSQL(QStringLiteral("DELETE FROM TBL_CHISLEM"));
    dm.RunSQL(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET"));
    t.restart();
    for (int i = 1; i <= lines; ++i) {
      if (i % 1000 == 1)
        dm.StartTransaction();
      const int hk = (i - 1) % admissions + 1;
      dm.AppConnection.ExecCount(QStringLiteral(
          "INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, HIZMET_REF, HIZMET_ACK, PERSONEL_REF, TUTAR, KISI_TUTAR, TRH, SAAT, MEDULA_DURUM) "
          "VALUES (?, ?, 1, 'Muayene', 5, 100, 20, '2026-12-01', '10:00', 1)"), {i, hk});
      dm.AppConnection.ExecCount(QStringLiteral(
          "INSERT INTO TBL_CHISLEM (REF, TIP, KAYNAK_TIP, KAYNAK_REF, CARI_REF, TUTAR, BORC, ALACAK, DURUM) VALUES (?, 0, 0, ?, ?, 20, 20, 0, 0)"),
          {2 * i - 1, i, hk});
      dm.AppConnection.ExecCount(QStringLiteral(
          "INSERT INTO TBL_CHISLEM (REF, TIP, KAYNAK_TIP, KAYNAK_REF, CARI_REF, TUTAR, BORC, ALACAK, DURUM) VALUES (?, 30, 30, ?, 5, 10, 10, 0, 0)"),
          {2 * i, i});
      if (i % 1000 == 0 || i == lines)
        dm.CommitTransaction();
    }
    const double bareMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("lines: %d for %d admissions (%d money rows through the rule)\n", lines, admissions, ruleRows);
    std::printf("through the rule: %8.0f lines/s (%.0f ms)\n", lines / (ruleMs / 1000), ruleMs);
    std::printf("bare statements:  %8.0f lines/s (%.0f ms)\n", lines / (bareMs / 1000), bareMs);
    std::printf("ratio rule/bare: %.2f (budget 3.00)\n", ruleMs / bareMs);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
