// Storing an SKRS code list of 15,000 codes as the auxiliary screen's SKRS page stores it
// (the kept list deleted, then one kind 103 row per code, all in one nested transaction,
// window events processed per row) against the kept list deleted and bare inserts of the same
// rows in one transaction, in turns after a warm run of each (5 pairs unless --runs).
//
//   PGHOST=… PGPORT=… bench_skrs_store [--runs 5]
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "SKRSKodlari.h"
#include "VemSabitleri.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_skrs_store");
constexpr int kTumKodlar = 15000;

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  const TBenchArgs a = BenchArgs(app.arguments(), 5);
  try {
    BenchDatabase(kDb, false);
    TDM dm;
    DM = &dm;
    dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
    RunDBScript(dm.AppConnection);
    const int kodlar = BenchCount(kTumKodlar, 150);
    const QString sistem = QString::fromLatin1(kSKRSIcd10SistemKodu);
    TSKRSSonucList liste;
    liste.SutunAdlari = {QStringLiteral("ADI"), QStringLiteral("KODU"), QStringLiteral("AKTIF")};
    for (int i = 0; i < kodlar; ++i)
      liste.Degerler.append({{QStringLiteral("HASTALIK ADI %1").arg(i), QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')),
                              QStringLiteral("1")}});
    // A list kept before, replaced by the screen's routine; the bare floor deletes the kept
    // list too and inserts the rows one statement each, in one transaction. In turns.
    const auto ekran = [&] {
      SKRSKayitlariYaz(dm, sistem, liste, TSKRSKayitKipi::TumListe, [] { QCoreApplication::processEvents(); });
    };
    const auto bare = [&] {
      dm.StartTransaction();
      dm.AppConnection.Exec(QStringLiteral("delete from TBL_REGISTRY where TIP = 103 and KOD = ?"), {sistem});
      int ref = dm.GetREF(QStringLiteral("TBL_REGISTRY"));
      for (int i = 0; i < liste.Degerler.size(); ++i) {
        const QStringList& d = liste.Degerler[i].Deger;
        dm.AppConnection.Exec(QStringLiteral("insert into TBL_REGISTRY (REF, TIP, SIRA, KOD, DEGER_STR2, DEGER_STR) "
                                             "values (?, 103, ?, ?, ?, ?)"),
                              {ref++, i, sistem, d[1], d[0] + QStringLiteral(" (") + d[1] + QLatin1Char(')')});
      }
      dm.CommitTransaction();
    };
    ekran();
    const TPairs p = Alternate(ekran, bare, a.Runs);
    const int satir = dm.AppConnection.Scalar(QStringLiteral("select count(*) from TBL_REGISTRY where TIP = 103")).toInt();
    std::printf("\n%d codes of one code system (%d rows kept)\n", kodlar, satir);
    BenchHeader();
    const bool ok = BenchRatioRow(QStringLiteral("SKRS list of %1 codes stored").arg(kodlar), p, 3.0);
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "bench_skrs_store: %s\n", qPrintable(e.Message()));
    return 2;
  }
}
