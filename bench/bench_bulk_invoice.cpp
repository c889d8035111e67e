// Bulk invoicing of 1,000 admissions of one sub-institution (two service lines each):
// "Faturalandır" of the bulk screen against bare statements writing the same header, lines
// and marks, on the same data (each run's invoice removed before the next), in turns after a
// warm run of each (5 pairs unless --runs); prints the ratio of the pairs (target: a median of
// at most 2, as for posting a service line).
// Then a stored invoice of 1,000 lines opened on the invoice entry screen against the bare
// read of its lines (target: a median of at most 100 ms, in as many statements as an
// invoice of three lines takes).
//
//   PGHOST=… PGPORT=… bench_bulk_invoice [--runs 5]
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "DBScript.h"
#include "DM.h"
#include "FaturalandirToplu.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorWorkstation.h"
#include "KurumFaturaF.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>

namespace {
const QString kDb = QStringLiteral("tibrova_bench_bulk_invoice");
constexpr int kAdmissions = 1000;

// Says nothing and answers yes: the bench has nobody to ask.
class TSessizPrompter : public TKorPrompter {
public:
  QString Son;
  void Info(const QString& t, const QString&) override { Son = t; }
  void Warning(const QString& t, const QString&) override { Son = t; }
  void Error(const QString& t, const QString&) override { Son = t; }
  bool Confirm(const QString&, const QString&) override { return true; }
  int YesNoCancel(const QString&, const QString&) override { return 1; }
  bool InputText(const QString&, const QString&, QString&, bool) override { return false; }
  QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString Directory(const QString&, const QString&) override { return {}; }
};

void Fill(TKorConnection& c)
{
  const QString n = QString::number(kAdmissions);
  for (const QString& s : {
           QStringLiteral("insert into TBL_KURUM_ALT (REF, KOD, ACK) values (1, 'A1', 'ALT KURUM')"),
           QStringLiteral("insert into TBL_KURUM_BRM (REF, KOD, ACK, ALT_KURUM_REF) values (1, 'B1', 'BİRİM', 1)"),
           QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK) values (1, 'H1', 'MUAYENE'), (2, 'H2', 'HEMOGRAM')"),
           QStringLiteral("insert into TBL_HSTKABUL (REF, TRH, BIRIM_REF) select g, date '2026-02-01' + (g % 28), 1 "
                          "from generate_series(1, %1) g")
               .arg(n),
           QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, HIZMET_REF, HIZMET_SINIF, KURUM_FIYAT, KURUM_TOPLAM, "
                          "KURUM_TUTAR, KDVOR) select row_number() over (order by a, k), a, k, 1, 40 + k, 40 + k, 40 + k, 8 "
                          "from generate_series(1, %1) a cross join generate_series(1, 2) k")
               .arg(n),
           QStringLiteral("insert into TBL_FISSAYAC (REF, FATURA07) values (1, '00000000')")})
    c.ExecCount(BenchFew(s));
}

void Temizle(TKorConnection& c)
{
  c.ExecCount(QStringLiteral("update TBL_HSTKABUL set TOPLU_FATURA_REF = null"));
  c.ExecCount(QStringLiteral("delete from TBL_FATURA_SATIR"));
  c.ExecCount(QStringLiteral("delete from TBL_FATURA"));
}
}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  TSessizPrompter sessiz;
  SetPrompter(&sessiz);
  const TBenchArgs a = BenchArgs(app.arguments(), 5);
  try {
    BenchDatabase(kDb, false);
    TDM dm;
    DM = &dm;
    dm.Connect(server() + QStringLiteral("dbname=%1;").arg(kDb));
    RunDBScript(dm.AppConnection);
    Fill(dm.AppConnection);

    TKorConnection& c = dm.AppConnection;
    int marked = 0;
    // "Faturalandır" over the chosen admissions (chosen before the clock starts).
    const auto ekran = [&] {
      TFormFaturalandirToplu f;
      f.TarihleriAyarla(QDate(2026, 3, 15));
      f.Button1Click();
      QElapsedTimer t;
      t.start();
      if (!f.Button2Click())
        throw EKorError(QStringLiteral("Faturalandır failed: ") + sessiz.Son);
      const double ms = t.nsecsElapsed() / 1e6;
      marked = c.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL where TOPLU_FATURA_REF is not null")).toInt();
      Temizle(c);
      return ms;
    };
    // The same rows written directly: header, marks, lines, totals.
    const auto yalin = [&] {
      QElapsedTimer t;
      t.start();
      dm.StartTransaction();
      c.ExecCount(QStringLiteral("insert into TBL_FATURA (REF, FISNO, TRH, OZEL, TIPI, CARI_REF, DEPO_REF, BIRIM_REF, KURUM_ALT_REF, "
                                 "HSTKABUL_REF, KIMLIK_REF, TOPLAM, TUTAR) values (900000, '00000001', date '2026-03-01', 'TOPLU', 7, "
                                 "1, 1, 0, 1, -1, -1, 0, 0)"));
      c.ExecCount(QStringLiteral("update TBL_HSTKABUL set TOPLU_FATURA_REF = 900000 where TOPLU_FATURA_REF is null and BIRIM_REF = 1 "
                                 "and TRH >= date '2026-02-01' and TRH < date '2026-03-01'"));
      c.ExecCount(QStringLiteral("insert into TBL_FATURA_SATIR (REF, STKREF, FISREF, SATIR, TUR, MIKTAR, BIRIM, FIYAT, KDV, ARATOP, "
                                 "TOP_KDV, TOPLAM) select 900000 + AH.HIZMET_REF, AH.HIZMET_REF, 900000, AH.HIZMET_REF, 7, count(*), 'ADET', "
                                 "max(AH.KURUM_FIYAT), max(AH.KDVOR), sum(AH.KURUM_TOPLAM), round((max(AH.KDVOR) * sum(AH.KURUM_TOPLAM) / 100)::numeric, 2), "
                                 "sum(AH.KURUM_TUTAR) from TBL_ALINAN_HIZMET AH join TBL_HSTKABUL HK on HK.REF = AH.HSTKABUL_REF "
                                 "where HK.TOPLU_FATURA_REF = 900000 and AH.KURUM_TUTAR > 0 group by AH.HIZMET_REF"));
      c.ExecCount(QStringLiteral("update TBL_FATURA set TOPLAM = (select sum(TOPLAM) from TBL_FATURA_SATIR where FISREF = 900000), "
                                 "TUTAR = (select sum(TOPLAM + TOP_KDV) from TBL_FATURA_SATIR where FISREF = 900000) where REF = 900000"));
      dm.CommitTransaction();
      const double ms = t.nsecsElapsed() / 1e6;
      Temizle(c);
      return ms;
    };
    ekran();  // warm
    yalin();
    TPairs p;
    for (int i = 0; i < BenchCount(std::max(5, a.Runs), 1); ++i) {
      p.Program << ekran();
      p.Bare << yalin();
    }
    std::printf("admissions marked: %d\n", marked);

    // A stored invoice of 1,000 lines and one of 3, opened on the entry screen.
    const auto fatura = [&](int ref, int satir) {
      c.ExecCount(QStringLiteral("insert into TBL_FATURA (REF, FISNO, TRH, OZEL, TIPI, CARI_REF, DEPO_REF, BIRIM_REF, KURUM_ALT_REF, "
                                 "HSTKABUL_REF, KIMLIK_REF, TOPLAM, TUTAR) values (?, ?, date '2026-03-01', 'TOPLU', 7, 1, 1, 0, 1, "
                                 "-1, -1, 0, 0)"),
                  {ref, QStringLiteral("%1").arg(ref, 8, 10, QLatin1Char('0'))});
      c.ExecCount(QStringLiteral("insert into TBL_FATURA_SATIR (REF, FISREF, SATIR, STKREF, STKOD, STACIK, TUR, MIKTAR, BIRIM, FIYAT, "
                                 "KDV, IND, ARATOP, TOP_IND, TOP_KDV, TOPLAM, TARIH) select ? * 10000 + g, ?, g, 1, 'H' || g, "
                                 "'HİZMET ' || g, 7, 1, 'ADET', 40, 8, 0, 40, 0, 3.2, 43.2, date '2026-02-01' from "
                                 "generate_series(1, ?) g"),
                  {ref, ref, satir});
    };
    fatura(700, 1000);
    fatura(701, 3);
    int komut = 0;
    c.StatementRecorder = [&](const QString&) { ++komut; };
    const auto komutlar = [&](int ref) {
      TFormKurumFaturaF f;
      f.FaturaTuru = 7;
      f.Temizle(true);
      komut = 0;
      f.FormDegis(ref);
      return komut;
    };
    const int az = komutlar(701), cok = komutlar(700);
    c.StatementRecorder = nullptr;
    std::printf("statements opening a stored invoice: %d for 1,000 lines, %d for 3\n", cok, az);
    TPairs acilis;
    {
      TFormKurumFaturaF f;
      f.FaturaTuru = 7;
      f.Temizle(true);
      acilis = Alternate([&] { f.FormDegis(700); },
                         [&] {
                           QSqlQuery q = c.Exec(QStringLiteral(
                                                    "SELECT REF, STKOD, STACIK, TUR, MIKTAR, BIRIM, FIYAT, TARIH, IND, KDV, ARATOP, TOP_IND, TOP_KDV, "
                                                    "TOPLAM, ACK1, STKREF, FISREF, CRREF, UZMANLIK_KODU, BARKOD, HIZMET_TURU, OZELKOD1, OZELKOD2 "
                                                    "FROM TBL_FATURA_SATIR WHERE FISREF = ? ORDER BY SATIR, REF"),
                                                {700});
                           while (q.next())
                             for (int i = 0; i < 23; ++i)
                               (void)q.value(i);
                         },
                         a.Runs);
    }
    BenchHeader();
    const bool toplu = BenchRatioRow(QStringLiteral("bulk invoicing of %1 admissions").arg(marked), p, 2.0);
    // Opening 1,000 lines against reading them bare, and with the statements of 3 lines.
    const bool ac = BenchRow(QStringLiteral("stored invoice of 1,000 lines opened (median)"), Quantile(acilis.Program, 0.5),
                             Quantile(acilis.Bare, 0.5), acilis.Ratios(), QStringLiteral("median <= 3.00x, statements as 3"),
                             Quantile(acilis.Ratios(), 0.5) <= 3.0 && cok == az);
    return BenchExit(toplu && ac);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 1;
  }
}
