// The daily service list's contains-search: a four-letter part of a rare patient name over a
// million service lines, against the same search over ten thousand lines, in turns after a
// warm run of each (5 pairs unless --runs). The trigram indexes on the patients serve it, so
// the large centre may take at most three times the small one.
//
//   PGHOST=… PGPORT=… bench_gunluk [--runs 5] [--keep]   (--keep: reuse filled databases)
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "M3GunlukG.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>
#include <memory>

namespace {

// A centre of Satir service lines, four per admission, five admissions per patient; one
// patient of the last admissions has the rare name.
void Fill(TKorConnection& c, int Satir)
{
  const int kabul = Satir / 4;
  const int kimlik = kabul / 5;
  const QString steps[] = {
      QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, MEDULA_KOD) values (1, 'SGK', 1, '1')"),
      QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) select g, 'BÖLÜM ' || g, (1000 + g)::text from generate_series(1, 12) g"),
      QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI) select g, (10000000000 + g::bigint * 37)::text, "
                     "(array['AHMET','AYŞE','İSMAİL','ÖZLEM','ÇAĞRI','ŞULE'])[1 + g % 6], "
                     "(array['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','ÖZTÜRK'])[1 + (g / 6) % 6] || g from generate_series(1, %1) g")
          .arg(kimlik),
      QStringLiteral("update TBL_KIMLIK set ADI = 'ZÜMRÜTGÜL', SOYADI = 'KARADUMAN' where REF = %1").arg(kimlik / 2),
      QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, BOLUM_REF, SOS_GUV_REF, MEDULA_TAKIP_NO, MEDULA_BASVURU_NO) "
                     "select g, 1 + g % %2, current_date - (g % 1800), 1, 1 + g % 12, 1, 'T' || g, 'B' || g from generate_series(1, %1) g")
          .arg(kabul)
          .arg(kimlik),
      QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_ACK, BOLUM_REF, MEDULA_DURUM) "
                     "select g, 1 + (g - 1) / 4, current_date - ((g / 4) % 1800), 19, 'HİZMET', 1 + g % 12, 1 from generate_series(1, %1) g")
          .arg(Satir),
      QStringLiteral("analyze"),
  };
  QList<QByteArray> s;
  for (const QString& q : steps)
    s << q.toUtf8();
  std::vector<const char*> p;
  for (const QByteArray& b : s)
    p.push_back(b.constData());
  BenchFill(c, p);
}

// One centre with its own data module and daily list.
struct TMerkez {
  TDM Dm;
  std::unique_ptr<TFormM3GunlukG> G;
  TMerkez(const QString& db, int satir, bool keep)
  {
    const bool fresh = BenchDatabase(db, keep);
    DM = &Dm;
    Dm.Connect(server() + QStringLiteral("dbname=%1;").arg(db));
    if (fresh) {
      RunDBScript(Dm.AppConnection);
      Fill(Dm.AppConnection, satir);
    }
    G = std::make_unique<TFormM3GunlukG>();
    G->show();
    G->EditArama->setText(QStringLiteral("MRÜT"));
  }
  void Ara()
  {
    DM = &Dm;
    G->ActionBulExecute(false);
    QCoreApplication::processEvents();
  }
};

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QApplication app(argc, argv);
  const TBenchArgs a = BenchArgs(app.arguments(), 5);
  try {
    CurrentUser.UserType = 2;
    TFormQueryG::WaitMessageMs = 0;
    // The short form's centres stay under the fill's cut, so that the rare name keeps its 20 lines.
    TMerkez buyuk(QStringLiteral("tibrova_bench_gunluk_1m"), BenchCount(1000000, 800), a.Keep);
    TMerkez kucuk(QStringLiteral("tibrova_bench_gunluk_10k"), BenchCount(10000, 400), a.Keep);
    // The large centre's search against the small one's, in turns.
    const TPairs p = Alternate([&] { buyuk.Ara(); }, [&] { kucuk.Ara(); }, a.Runs);
    const int nb = buyuk.G->QueryG.RecordCount(), nk = kucuk.G->QueryG.RecordCount();
    std::printf("\nprogram: 1,000,000 lines (%d rows); bare: the same search over 10,000 lines (%d rows)\n", nb, nk);
    BenchHeader();
    const bool ok = BenchRatioRow(QStringLiteral("daily list contains-search, 1 M vs 10 k"), p, 3.0) && nb == 20 && nk == 20;
    buyuk.G.reset();
    kucuk.G.reset();
    DM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
