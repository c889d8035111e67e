// The main road walked through the real screens, as a receptionist walks it, over two centres
// alike but for their size: the demonstration centre with 100,000 and with 1,000,000 more
// patients on file (each with an old admission, its service line and its debt). One walk: the
// login (the login screen, the report module and the main window), the desk from the main
// window, a patient's identity number left, "Yeni Prot." until the visit record shows the
// department's examination line, a second service typed as its shortcut, F2, the cash desk
// collecting the patient's share, "Hasta Bul" on the desk's admissions list, the patient's
// invoice made and stored, and that stored invoice opened again. The walks over the two centres
// take turns; every step's p50 and p95 and its statements are printed for each centre.
//
// The verdicts: each step over the large centre against the same step over the small one (the
// median of the pairs of walks, at most 1.25x: a step's time does not grow with the centre), and
// "Yeni Prot." in at most 20 statements to the visit record with its examination line, none sent
// twice (a transaction's BEGIN and COMMIT aside: the admission and its line are stored each in its
// own). The times themselves are information.
//
//   PGHOST=… PGPORT=… bench_walk [--patients 100000,1000000] [--runs 20] [--keep]
//   (--keep: reuse centres filled by an earlier run; TIBROVA_BENCH_TRACE=1 prints each step's statements)
#include "BankoF.h"
#include "BenchHstKabul.h"
#include "BenchOlcum.h"
#include "BenchServer.h"
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "HastaM3F.h"
#include "HastaM3FSekmeler.h"
#include "HstKabulG.h"
#include "KorBars.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorStil.h"
#include "KorWorkstation.h"
#include "LoginF.h"
#include "MuayeneBilgisi.h"
#include "QueryF.h"
#include "ReportM.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const char* const kAdimlar[] = {"login", "desk", "identity number", "Yeni Prot.", "service",
                                "F2", "cash desk", "admission list", "invoice stored", "stored invoice"};
constexpr int kAdimSayisi = int(std::size(kAdimlar));
constexpr int kYeniProt = 3;
constexpr int kYeniProtKomut = 20;

// One centre: its database, its data module and report module, the keys the walk uses, the
// identity numbers of the patients not yet walked.
struct TMerkez {
  int Hastalar = 0;
  QString Db;
  std::unique_ptr<TDM> Dm;
  std::unique_ptr<TRM> Rm;
  int Bolum = 0, Doktor = 0, Sgk = 0;
  QStringList Kimlikler;
  QList<double> Ms[kAdimSayisi];
  QList<int> Komut[kAdimSayisi];
  QStringList Tekrar;                    // statements "Yeni Prot." sent more than once
  QStringList YeniProtKomutlari;         // of the last walk
  QStringList SonKomutlar[kAdimSayisi];  // each step's of the last walk
};

QVariant Deger(TKorConnection& c, const QString& sql) { return c.Scalar(sql); }

// The centre's patients on file: a hundred of the demonstration centre's own, then `hastalar`
// more with valid identity numbers, each seen once long ago (so "Yeni Prot." asks nothing about a
// recent visit), with the examination line of that visit and its debt.
void Doldur(TDM& dm, int hastalar)
{
  DemoData::Load(dm);
  TKorConnection& c = dm.AppConnection;
  const int bolum = Deger(c, QStringLiteral("select REF from TBL_BOLUM where ACK = 'Dahiliye'")).toInt();
  const int doktor = Deger(c, QStringLiteral("select REF from TBL_PERSONEL where SOYADI = 'ÇAĞLAYAN'")).toInt();
  const int sgk = Deger(c, QStringLiteral("select REF from TBL_SOSYAL_GUVENCE where MEDULA_KOD = '1'")).toInt();
  const int muayene = Deger(c, QStringLiteral("select REF from TBL_HIZMET where KOD = '520030'")).toInt();
  const int ikinci = Deger(c, QStringLiteral("select REF from TBL_HIZMET where KOD <> '520030' and KOD <> '520031' "
                                             "order by REF limit 1"))
                         .toInt();
  if (bolum <= 0 || doktor <= 0 || sgk <= 0 || muayene <= 0 || ikinci <= 0)
    throw EKorError(QStringLiteral("the demonstration centre lacks the department, doctor or services walked"));
  const int fiyatTuru = Deger(c, QStringLiteral("select FIYAT_TURU from TBL_SOSYAL_GUVENCE where REF = %1").arg(sgk)).toInt();
  // Today's prices of the two services, and the second one's shortcut (as the main road's test has them).
  for (const auto& [hizmet, kurum, kisi] : {std::tuple{muayene, 100, 10}, std::tuple{ikinci, 40, 5}})
    c.ExecCount(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT, "
                               "KISI_FIYAT_CALISAN, KISI_FIYAT_EMEKLI, KISI_FIYAT_SGK_PERSONELI, KISI_FARK_CALISAN, "
                               "KISI_FARK_EMEKLI, KISI_FARK_SGK_PERSONELI) select max(REF) + 1, %1, current_date, %2, %3, %4, "
                               "%4, %4, %4, 0, 0, 0 from TBL_HIZMET_FIYAT")
                    .arg(hizmet)
                    .arg(fiyatTuru)
                    .arg(kurum)
                    .arg(kisi));
  c.ExecCount(QStringLiteral("update TBL_HIZMET set KISAYOL = 'HMG;' where REF = %1").arg(ikinci));
  if (Deger(c, QStringLiteral("select count(*) from TBL_DEPO where REF = 1")).toInt() == 0)
    c.ExecCount(QStringLiteral("insert into TBL_DEPO (REF, DEPOADI) values (1, 'ANA DEPO')"));

  const qint64 kb = Deger(c, QStringLiteral("select coalesce(max(REF), 0) from TBL_KIMLIK")).toLongLong();
  const qint64 hb = Deger(c, QStringLiteral("select coalesce(max(REF), 0) from TBL_HSTKABUL")).toLongLong();
  const qint64 sb = Deger(c, QStringLiteral("select coalesce(max(REF), 0) from TBL_ALINAN_HIZMET")).toLongLong();
  const qint64 cb = Deger(c, QStringLiteral("select coalesce(max(REF), 0) from TBL_CHISLEM")).toLongLong();
  // An identity number from nine digits and its two check digits.
  c.ExecCount(QStringLiteral(
      "create function pg_temp.tc(n bigint) returns text language sql immutable as $f$ "
      "select n::text || d10::text || ((s9 + d10) % 10)::text from (select "
      "((((a[1] + a[3] + a[5] + a[7] + a[9]) * 7 - (a[2] + a[4] + a[6] + a[8])) % 10) + 10) % 10 as d10, "
      "a[1] + a[2] + a[3] + a[4] + a[5] + a[6] + a[7] + a[8] + a[9] as s9 "
      "from (select array(select substr(n::text, i, 1)::int from generate_series(1, 9) i) a) d) x $f$"));
  const QString n = QString::number(hastalar);
  const QString steps[] = {
      QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SOS_GUV_REF, EMEKLI, CINSIYET, EVADR1, CEPTEL) "
                     "select %1 + g, pg_temp.tc(300000000 + g), " TIBROVA_BENCH_ADLAR ", %2, 1, g % 2, "
                     "'CADDE ' || (g % 500) || ' NO ' || (g % 90), '(532) 000 00 00' from generate_series(1, %3) g")
          .arg(kb)
          .arg(sgk)
          .arg(n),
      QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, DURUM) "
                     "select %1 + g, %2 + g, current_date - 40 - (g % 3600), '10:00', %3, %4, %5, 1 "
                     "from generate_series(1, %6) g")
          .arg(hb)
          .arg(kb)
          .arg(bolum)
          .arg(doktor)
          .arg(sgk)
          .arg(n),
      QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_SINIF, HIZMET_REF, HIZMET_ACK, "
                     "PERSONEL_REF, BOLUM_REF, KURUM_MIKTAR, KURUM_FIYAT, KURUM_TUTAR, KISI_MIKTAR, KISI_FIYAT, KISI_TUTAR, "
                     "MIKTAR, FIYAT, TUTAR) select %1 + g, %2 + g, current_date - 40 - (g % 3600), '10:00', 0, %3, "
                     "'MUAYENE', %4, %5, 1, 100, 100, 1, 10, 10, 1, 110, 110 from generate_series(1, %6) g")
          .arg(sb)
          .arg(hb)
          .arg(muayene)
          .arg(doktor)
          .arg(bolum)
          .arg(n),
      QStringLiteral("insert into TBL_CHISLEM (REF, KAYNAK_TIP, KAYNAK_REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) "
                     "select %1 + g, 0, %2 + g, 0, %3 + g, 10, 0, 10, 0 from generate_series(1, %4) g")
          .arg(cb)
          .arg(sb)
          .arg(hb)
          .arg(n),
      QStringLiteral("analyze"),
  };
  QElapsedTimer t;
  t.start();
  for (const QString& s : steps) {
    QElapsedTimer st;
    st.start();
    c.ExecCount(s);
    std::printf("  %-60.60s %6.1f s\n", qPrintable(s), st.elapsed() / 1000.0);
    std::fflush(stdout);
  }
  std::printf("%d patients filled in %.1f s\n", hastalar, t.elapsed() / 1000.0);
  dm.SyncKeySequences();
}

void Ac(TMerkez& m, bool keep)
{
  const bool fresh = BenchDatabase(m.Db, keep);
  m.Dm = std::make_unique<TDM>();
  DM = m.Dm.get();
  m.Dm->Connect(server() + QStringLiteral("dbname=%1;").arg(m.Db));
  if (fresh) {
    RunDBScript(m.Dm->AppConnection);
    Doldur(*m.Dm, m.Hastalar);
  }
  TKorConnection& c = m.Dm->AppConnection;
  m.Bolum = Deger(c, QStringLiteral("select REF from TBL_BOLUM where ACK = 'Dahiliye'")).toInt();
  m.Doktor = Deger(c, QStringLiteral("select REF from TBL_PERSONEL where SOYADI = 'ÇAĞLAYAN'")).toInt();
  m.Sgk = Deger(c, QStringLiteral("select REF from TBL_SOSYAL_GUVENCE where MEDULA_KOD = '1'")).toInt();
  // Patients of the large series not seen lately, spread over the whole register, in a fixed order.
  QSqlQuery q = c.Exec(QStringLiteral(
                           "select K.TCKIMLIK from TBL_KIMLIK K where K.REF > (select max(REF) from TBL_KIMLIK) - %1 and not exists "
                           "(select 1 from TBL_HSTKABUL H where H.KIMLIK_REF = K.REF and H.TRH > current_date - 30) "
                           "order by md5(K.REF::text) limit 400")
                           .arg(m.Hastalar));
  while (q.next())
    m.Kimlikler << q.value(0).toString();
  if (m.Kimlikler.isEmpty())
    throw EKorError(QStringLiteral("no patient to walk in ") + m.Db);
  m.Rm = std::make_unique<TRM>(*m.Dm);
}

// Runs f on the modal window the action about to run opens, then closes it.
void Modalda(const std::function<void(QWidget*)>& f)
{
  QTimer::singleShot(0, [f] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
      throw EKorError(QStringLiteral("no window opened"));
    f(w);
    if (w->isVisible())
      w->close();
  });
}

// One walk over a centre: every step timed from its action until its result is on the screen.
void Yuru(TMerkez& m)
{
  DM = m.Dm.get();
  RM = m.Rm.get();
  TDM& dm = *m.Dm;
  TFakePrompter p;
  QStringList komutlar;
  dm.SetStatementRecorder([&komutlar](const QString& s) { komutlar << s; });
  struct TKaydetmeyiBirak {
    TDM& Dm;
    ~TKaydetmeyiBirak() { Dm.SetStatementRecorder({}); }
  } birak{dm};
  QElapsedTimer t;
  int adim = 0;
  const auto basla = [&] {
    komutlar.clear();
    t.start();
  };
  const auto bitti = [&] {
    QCoreApplication::processEvents();  // drawn
    m.Ms[adim] << t.nsecsElapsed() / 1e6;
    m.Komut[adim] << int(komutlar.size());
    m.SonKomutlar[adim] = komutlar;
    if (adim == kYeniProt) {
      m.YeniProtKomutlari = komutlar;
      // A statement sent twice reads (or writes) the same twice; the admission's and the line's
      // transactions each begin and commit, which repeats no work.
      static const QRegularExpression islem(QStringLiteral("^\\s*(BEGIN|COMMIT|ROLLBACK|SAVEPOINT|RELEASE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
      QSet<QString> gorulen;
      for (const QString& s : komutlar)
        if (islem.match(s).hasMatch())
          continue;
        else if (gorulen.contains(s) && !m.Tekrar.contains(s))
          m.Tekrar << s;
        else
          gorulen.insert(s);
    }
    ++adim;
  };
  const QString tc = m.Kimlikler.takeFirst();
  const auto hata = [&p](const char* ne) {
    throw EKorError(QString::fromLatin1(ne) + QStringLiteral(": ") + p.Messages.join(QLatin1Char('|')));
  };

  // The login, the report module and the main window.
  basla();
  auto login = std::make_unique<TFormLoginF>(nullptr, std::function<QString()>{}, &dm);
  login->show();
  login->EditUser->setText(QString::fromLatin1(DemoData::kUser));
  login->EditPwd->setText(QString::fromLatin1(DemoData::kPassword));
  if (!login->ActionKaydetExecute())
    hata("login");
  login.reset();
  auto ana = std::make_unique<TFormAnaMenu>(dm);
  ana->show();
  ana->activateWindow();
  bitti();
  // Keys go where the focus is, in the active window, as a user's do.
  if (!QTest::qWaitForWindowActive(ana.get()))
    hata("the main window did not become active");
  CurrentUser.MuayeneEkranTuru = 1;
  CurrentParam.Medula_Tesis_Kodu = 0;
  CurrentParam.M3_Tesis_Kodu = 0;

  // The desk, from the main window's action.
  basla();
  auto* eylem = ana->findChild<QAction*>(QStringLiteral("ActionYeniProtokol"));
  if (!eylem)
    hata("the main window has no desk");
  eylem->trigger();
  auto* d = ana->findChild<TFormBankoF*>();
  if (!d)
    hata("desk");
  bitti();

  // The identity number typed and left with Tab.
  d->EditTCKimlik2->setFocus();
  for (int i = 0; i < 100 && QApplication::focusWidget() != d->EditTCKimlik2; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  d->EditTCKimlik2->setText(tc);
  basla();
  QTest::keyClick(d->EditTCKimlik2, Qt::Key_Tab);
  if (d->EditAdi2->text().isEmpty())
    hata("identity number");
  bitti();

  // "Yeni Prot." with the department, doctor and social security chosen.
  for (int i = 0; i < d->cxImageComboBox1->count(); ++i)
    if (d->cxImageComboBox1->itemData(i, KorTagRole).toInt() == m.Bolum)
      d->cxImageComboBox1->setCurrentIndex(i);
  d->cxImageComboBox2->setCurrentIndex(d->cxImageComboBox2->findData(m.Doktor));
  d->cxImageComboBox3->setCurrentIndex(d->cxImageComboBox3->findData(m.Sgk));
  basla();
  d->ActionYeniProtokol->trigger();
  auto* m3 = d->findChild<TFormHastaM3F*>();
  if (!m3 || m3->FrameMuayeneBilgisi->AlinanHizmetler().RecordCount() != 1)
    hata("Yeni Prot.");
  bitti();
  const int kabul = m3->HastaKabulRef();

  // The second service, "+HMG" and Enter in the services' search.
  TFrameMuayeneBilgisi* frame = m3->FrameMuayeneBilgisi;
  frame->AramaKutusu()->setFocus();
  for (int i = 0; i < 100 && QApplication::focusWidget() != frame->AramaKutusu(); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (QApplication::focusWidget() != frame->AramaKutusu())
    hata("the services' search took no focus");
  basla();
  frame->AramaKutusu()->setText(QStringLiteral("+HMG"));
  QTest::keyClick(frame->AramaKutusu(), Qt::Key_Return);
  if (frame->AlinanHizmetler().RecordCount() != 2)
    hata("service");
  bitti();

  // F2.
  basla();
  m3->ActionKaydet->trigger();
  bitti();

  // The cash desk: the patient's share proposed, a payment type, saved.
  basla();
  Modalda([](QWidget* w) {
    auto* odeme = w->findChild<QComboBox*>(QStringLiteral("EditOdemeTuru"));
    auto* kaydet = w->findChild<QAction*>(QStringLiteral("ActionKaydet"));
    if (!odeme || !kaydet)
      throw EKorError(QStringLiteral("the cash desk lacks its payment type or its save"));
    odeme->setCurrentIndex(0);
    kaydet->trigger();
  });
  m3->Sekmeler->ActionVezne->trigger();
  if (!p.Messages.contains(QStringLiteral("info: Kayıt eklendi!")))
    hata("cash desk");
  bitti();

  // "Hasta Bul": the patient's admissions in the desk's list.
  auto* liste = qobject_cast<TFormHstKabulG*>(d->FormProtokolList);
  basla();
  d->ActionHastaBul->trigger();
  if (!liste || !liste->LocateRef(kabul))
    hata("admission list");
  bitti();

  // The patient's invoice, made and stored; then opened again.
  basla();
  QString fisNo;
  Modalda([&fisNo](QWidget* w) {
    auto* f = qobject_cast<TFormQueryF*>(w);
    if (!f)
      throw EKorError(QStringLiteral("no invoice screen"));
    f->ActionKaydet->trigger();
    fisNo = f->QueryF.FieldByName(QStringLiteral("FISNO")).AsString();
  });
  liste->ActionFaturaKisi->trigger();
  if (fisNo.isEmpty() || Deger(dm.AppConnection, QStringLiteral("select count(*) from TBL_FATURA where HSTKABUL_REF = %1 "
                                                                "and TIPI = 6")
                                                     .arg(kabul))
                                 .toInt() != 1)
    hata("invoice stored");
  bitti();
  basla();
  QString acilan;
  Modalda([&acilan](QWidget* w) {
    if (auto* f = qobject_cast<TFormQueryF*>(w))
      acilan = f->QueryF.FieldByName(QStringLiteral("FISNO")).AsString();
  });
  liste->ActionFaturaKisi->trigger();
  if (acilan != fisNo)
    hata("stored invoice");
  bitti();

  ana.reset();
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  KorSetProcessTimeZone();
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName(QStringLiteral("TibrovaBench"));
  QCoreApplication::setApplicationName(QStringLiteral("bench_walk"));
  QSettings().clear();
  GridTextsYukle();
  KorStilKur();
  const QStringList args = app.arguments();
  const TBenchArgs a = BenchArgs(args, 20);
  QList<int> boylar;
  const int pi = int(args.indexOf(QStringLiteral("--patients")));
  for (const QString& s : (pi > 0 && pi + 1 < args.size() ? args[pi + 1] : QStringLiteral("100000,1000000")).split(QLatin1Char(',')))
    if (s.toInt() > 0)
      boylar << BenchCount(s.toInt(), std::max(10, s.toInt() / 100));
  if (boylar.size() != 2) {
    std::fprintf(stderr, "--patients takes two sizes, the small centre's and the large one's\n");
    return 2;
  }
  try {
    TMerkez merkez[2];
    for (int i = 0; i < 2; ++i) {
      merkez[i].Hastalar = boylar[i];
      merkez[i].Db = QStringLiteral("tibrova_bench_walk_%1").arg(boylar[i]);
      Ac(merkez[i], a.Keep);
    }
    // A warm walk over each (not counted: the session learns its tables), then the walks in turns.
    const int runs = BenchShort() ? 1 : std::max(5, a.Runs);
    for (TMerkez& m : merkez) {
      Yuru(m);
      for (auto& l : m.Ms)
        l.clear();
      for (auto& l : m.Komut)
        l.clear();
      m.Tekrar.clear();  // the warm walk's first readings of the catalogue (a table's columns, its key) too
    }
    for (int r = 0; r < runs; ++r)
      for (TMerkez& m : merkez)
        Yuru(m);

    std::printf("\nwalks: %d over each centre (%d and %d patients more than the demonstration centre's)\n", runs,
                boylar[0], boylar[1]);
    std::printf("%-16s | %9s %9s | %9s %9s | statements\n", "step", "p50 small", "p95 small", "p50 large", "p95 large");
    for (int k = 0; k < kAdimSayisi; ++k) {
      const auto& s = merkez[0];
      const auto& b = merkez[1];
      QList<double> ks(s.Komut[k].begin(), s.Komut[k].end()), kb(b.Komut[k].begin(), b.Komut[k].end());
      std::printf("%-16s | %6.1f ms %6.1f ms | %6.1f ms %6.1f ms | %g / %g\n", kAdimlar[k], Quantile(s.Ms[k], 0.5),
                  Quantile(s.Ms[k], 0.95), Quantile(b.Ms[k], 0.5), Quantile(b.Ms[k], 0.95), Quantile(ks, 1), Quantile(kb, 1));
    }
    std::printf("\n");
    BenchHeader();
    bool ok = true;
    for (int k = 0; k < kAdimSayisi; ++k)
      ok &= BenchRatioRow(QStringLiteral("walk: %1, large / small").arg(QString::fromLatin1(kAdimlar[k])),
                          TPairs{merkez[1].Ms[k], merkez[0].Ms[k]}, 1.25);
    int enCok = 0;
    for (const TMerkez& m : merkez)
      for (int n : m.Komut[kYeniProt])
        enCok = std::max(enCok, n);
    QStringList tekrar = merkez[0].Tekrar + merkez[1].Tekrar;
    tekrar.removeDuplicates();
    const bool komutOk = enCok <= kYeniProtKomut && tekrar.isEmpty();
    std::printf("| %-46s | %10d | %10s | %-20s | %-22s | %-7s |\n", "walk: Yeni Prot. statements, none repeated", enCok, "-",
                qPrintable(QStringLiteral("%1 repeated").arg(tekrar.size())),
                qPrintable(QStringLiteral("<= %1, none repeated").arg(kYeniProtKomut)), BenchVerdict(komutOk));
    ok &= komutOk || BenchShort();
    const bool iz = qEnvironmentVariableIsSet("TIBROVA_BENCH_TRACE");
    if (!tekrar.isEmpty() || iz) {
      std::printf("\n\"Yeni Prot.\" statements of the last walk:\n");
      for (const QString& s : merkez[1].YeniProtKomutlari)
        std::printf("  %s%s\n", tekrar.contains(s) ? "(repeated) " : "", qPrintable(s.simplified().left(200)));
      for (const QString& s : tekrar)
        if (!merkez[1].YeniProtKomutlari.contains(s))
          std::printf("  (repeated in an earlier walk) %s\n", qPrintable(s.simplified().left(200)));
    }
    if (iz)
      for (int a = 0; a < kAdimSayisi; ++a) {
        if (a == kYeniProt)
          continue;
        std::printf("\n%s: statements of the last walk:\n", kAdimlar[a]);
        for (const QString& s : merkez[1].SonKomutlar[a])
          std::printf("  %s\n", qPrintable(s.simplified().left(200)));
      }
    DM = nullptr;
    RM = nullptr;
    return BenchExit(ok);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 2;
  }
}
