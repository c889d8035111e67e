/*
 * Drives the physiotherapy planning form by typed text and button presses against a test database,
 * and checks the days it plans and the lines it stores. Doctors, admissions, services and dated
 * prices are seeded once, while the stored lines are cleared before each test so that one test's
 * lines don't count in the next. Most tests put the form over a host visit for admission 9701, let
 * it spread the sessions, press save and read the table back. Prompts go to a fake that records
 * their texts for comparison. One test reaches the same form through the visit screen instead.
 */
#include "FakeUser.h"
#include "HastaM3F.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "PolFizikTedaviF.h"
#include "ScreenRegistry.h"
#include "ServicesFixture.h"
#include "TestSql.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QDate kCumartesi(2030, 1, 5);  // a Saturday
QDate G(int gun) { return QDate(2030, 1, gun); }
}  // namespace

// The physiotherapy plan: the spread of sessions over the daily counts, and one priced line
// per planned day, all or none.
class TestPolFizikTedaviF : public QObject, TTestSql {
  Q_OBJECT
  ServicesFixture::TKeys m_k;


  // Lines counted on a day: the admission of doctor "AAA" (9951) or "BBB" (9952).
  void Say(int gun, int kabul, int hizmet, int adet)
  {
    // The loop index becomes the minute, so two lines on a day stand at 10:00 and 10:01. A count
    // above 60 would give an invalid time.
    for (int i = 0; i < adet; ++i)
      Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_REF, MIKTAR, MEDULA_DURUM) "
                          "VALUES ((SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_ALINAN_HIZMET), ?, ?, ?, 1, 1)"),
           {kabul, QDateTime(G(gun), QTime(10, i)), hizmet});
  }

  // The form wired to a host visit the way its caller does it. Host is declared before F, so it is
  // built first and destroyed last, and the borrowed pointers handed to F stay valid as long as F
  // lives.
  struct TEkran {
    TEkran(TDM& dm, const QDate& bas) : Host(dm, 9701)
    {
      F.AlinanHizmet = &Host.Frame->AlinanHizmetler();
      F.HstKabul = Host.Kabul.get();
      F.Kimlik = Host.Kimlik.get();
      // The period starts as the single day bas. A plan of several days therefore depends on the
      // form moving the last day itself.
      F.SetIlkTrh(bas);
      F.SetSonTrh(bas);
      F.SetBaslamaTarihi(bas);
    }
    THost Host;
    TFormPolFizikTedaviF F;
    // "Seans Sayısı" typed over, then "Dağıt" pressed.
    QList<QDate> Dagit(const QString& seans)
    {
      // Focus and typing need an active window, so the form is shown on the first call. If it does
      // not become active, the list is empty and nothing was typed.
      if (!F.isVisible()) {
        F.show();
        F.activateWindow();
        if (!QTest::qWaitForWindowActive(&F))
          return {};
      }
      F.EditSeansSayisi->setFocus();
      // Selecting the old number makes the typed one replace it instead of being appended.
      F.EditSeansSayisi->selectAll();
      TypeText(F.EditSeansSayisi, seans);
      QTest::mouseClick(F.BtnDagit, Qt::LeftButton);
      return F.PlanlananGunler();
    }
  };

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_polfiziktedavif"));
    m_k = ServicesFixture::Load(*m_dm);
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, SOYADI, TIP, DURUM) VALUES (9961, 'AAA', 'BİR', 0, 0), (9962, 'BBB', 'İKİ', 0, 0)"));
    // Both admissions share patient and department and differ in their doctor, so one day can hold
    // separate counts for two doctors.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DOKTOR_REF, BOLUM_REF, SOS_GUV_REF) VALUES "
                        "(9951, ?, '2030-01-01', 9961, ?, 9201), (9952, ?, '2030-01-01', 9962, ?, 9201)"),
         {m_k.Patient, m_k.Department, m_k.Patient, m_k.Department});
    // FTR1 allows a doctor two lines a day, while FTR2 has no limit stored. The rows of
    // spread_data build on these two values.
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK, DURUM, ISLEM_GRUP, DOKTOR_KOTA) VALUES "
                        "(9901, 9302, 'FTR1', 'FTR SEANSI', 0, 'X', 2), (9902, 9302, 'FTR2', 'FTR SINIRSIZ', 0, 'Y', NULL)"));
    // The admission's price type (9101) changes on the 8th.
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT, KISI_FIYAT_CALISAN, "
                        "KISI_FIYAT_EMEKLI, KISI_FIYAT_SGK_PERSONELI, KISI_FARK_CALISAN, KISI_FARK_EMEKLI, KISI_FARK_SGK_PERSONELI) VALUES "
                        "(9991, 9901, '2029-12-01', 9101, 100, 0, 0, 0, 0, 0, 0, 0), (9992, 9901, '2030-01-08', 9101, 150, 0, 0, 0, 0, 0, 0, 0), "
                        "(9993, 9901, '2011-01-01', 1, 999, 0, 0, 0, 0, 0, 0, 0)"));
  }

  void init()
  {
    // The rows of TBL_CHISLEM are found through the lines they belong to, so they go first. After
    // the lines were deleted the subquery would find nothing.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF IN (SELECT REF FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF IN (9701, 9951, 9952))"));
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF IN (9701, 9951, 9952)"));
  }

  void spread_data()
  {
    QTest::addColumn<QDate>("bas");
    QTest::addColumn<QString>("sayimlar");  // day/admission/service/count;...
    QTest::addColumn<QString>("seans");
    QTest::addColumn<QList<QDate>>("beklenen");
    // Sunday the 6th is passed over, so five sessions end on the 10th and not on the 9th.
    QTest::newRow("five from a Saturday, no counts") << kCumartesi << ""
                                                     << "5" << QList<QDate>{G(5), G(7), G(8), G(9), G(10)};
    // Two lines against a limit of two fill the 7th, and both sessions move on by a day.
    QTest::newRow("a full first row skips the day") << G(7) << "7/9951/9901/2"
                                                    << "2" << QList<QDate>{G(8), G(9)};
    // The doctor of 9951 has one of two places taken and decides the day. The three lines of 9952
    // are over the limit but do not close it.
    QTest::newRow("the first row decides, not a full later one")
        << G(7) << "7/9951/9901/1;7/9952/9901/3"
        << "1" << QList<QDate>{G(7)};
    // Service 9902 has a null limit, and a single counted line is then enough to pass over the
    // day.
    QTest::newRow("counted lines without a limit") << G(7) << "7/9951/9902/1"
                                                   << "1" << QList<QDate>{G(8)};
    // The 8th lies outside the starting period of one day. Its two lines close it only if the
    // counts are read again after the period has grown.
    QTest::newRow("the period grows and the counts follow") << G(7) << "8/9951/9901/2"
                                                            << "3" << QList<QDate>{G(7), G(9), G(10)};
    // The decimal comma is accepted and the fraction dropped: 2,7 gives two sessions, not three.
    QTest::newRow("whole part of the number") << G(7) << ""
                                              << "2,7" << QList<QDate>{G(7), G(8)};
    // Zero is a valid number: no message, no days, and the save button stays off.
    QTest::newRow("no sessions") << G(7) << ""
                                 << "0" << QList<QDate>{};
  }
  void spread()
  {
    QFETCH(QDate, bas);
    QFETCH(QString, sayimlar);
    QFETCH(QString, seans);
    QFETCH(QList<QDate>, beklenen);
    // An empty text yields no parts and so no lines. "7/9951/9901/2" stores two lines of service
    // 9901 on the 7th.
    for (const QString& s : sayimlar.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QStringList p = s.split(QLatin1Char('/'));
      Say(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt());
    }
    TFakePrompter p;
    TEkran e(*m_dm, bas);
    QCOMPARE(e.Dagit(seans), beklenen);
    QCOMPARE(e.F.BtnKaydetPlan->isEnabled(), !beklenen.isEmpty());
    QVERIFY(p.Messages.isEmpty());
    if (QTest::currentDataTag() == QLatin1String("the period grows and the counts follow"))
      QCOMPARE(e.F.SonTrh(), G(28));  // the 8th plus 20 days
  }

  // Unlike zero, a text that is no number brings an error naming the field. Both leave the plan
  // empty and the save button off.
  void notANumber()
  {
    TFakePrompter p;
    TEkran e(*m_dm, G(7));
    QVERIFY(e.Dagit(QStringLiteral("beş")).isEmpty());
    QCOMPARE(p.Last(), QStringLiteral("error: \"Seans Sayısı\" için geçerli bir sayı giriniz."));
    QVERIFY(!e.F.BtnKaydetPlan->isEnabled());
  }

  void saveWithoutService()
  {
    TFakePrompter p;
    TEkran e(*m_dm, G(7));
    // The plan has its days but no service was chosen, so saving must stop at the message and
    // store no line.
    e.Dagit(QStringLiteral("2"));
    QTest::mouseClick(e.F.BtnKaydetPlan, Qt::LeftButton);
    QCOMPARE(p.Last(), QStringLiteral("error: Hizmet bulunamadı!"));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = 9701")).toInt(), 0);
  }

  // Each line is priced by the admission's price type on its own day.
  void savePricesEachDay()
  {
    TFakePrompter p;
    TEkran e(*m_dm, G(7));
    e.F.HizmetSec(9901);
    QCOMPARE(e.F.EditHizmetKod->text(), QStringLiteral("FTR1"));
    QCOMPARE(e.F.EditHIZMET_ADI->text(), QStringLiteral("FTR SEANSI"));
    QCOMPARE(e.Dagit(QStringLiteral("3")).size(), 3);
    QTest::mouseClick(e.F.BtnKaydetPlan, Qt::LeftButton);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: 3 adet hizmet kaydedildi.")});
    QCOMPARE(e.F.result(), 1);
    // The price of 1 December holds for the 7th, the one of 8 January from the 8th on. A 999 here
    // would mean that price type 1 had been used.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(to_char(TRH, 'DD') || '=' || KURUM_FIYAT::numeric(10,0), ',' ORDER BY TRH) "
                                  "FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = 9701"))
                 .toString(),
             QStringLiteral("07=100,08=150,09=150"));
    // Each line with its amounts worked out from its day's price; the retired patient owes nothing.
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT REF, EXTRACT(DAY FROM TRH)::int FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = 9701 ORDER BY TRH"));
    while (q.next())
      PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, q.value(0).toInt()),
                  TParaDurumu::Hesapla({.KurumFiyat = q.value(1).toInt() == 7 ? 100.0 : 150.0}, 9701));
    QCOMPARE(e.Host.Frame->AlinanHizmetler().RecordCount(), 3);
  }

  // From the visit record of a physiotherapy admission: "FTR Planlama" opens the plan on the
  // admission's day and doctor, and the typed plan's lines show on the visit's services tab.
  void fromTheVisitRecord()
  {
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) VALUES (9971, 'FİZİK TEDAVİ', '1800')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF, BOLUM_REF, SOS_GUV_REF, DURUM, GEL_NEDEN) "
                        "VALUES (9953, ?, '2030-01-07', '09:00', 9962, 9971, 9201, 0, 0)"),
         {m_k.Patient});
    TFakePrompter p;
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM3F"), nullptr));
    auto* v = qobject_cast<TFormHastaM3F*>(w.get());
    QVERIFY(v);
    v->setProperty("HastaKabulRef", 9953);
    v->show();
    v->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v));
    auto* dugme = v->findChild<QPushButton*>(QStringLiteral("BtnFtrPlanlama"));
    QVERIFY(dugme && dugme->isVisible() && dugme->isEnabled());
    bool planlandi = false;
    // The handler is registered before the click, because the click returns only after the modal
    // form has closed. A failed QCOMPARE inside leaves just the lambda, so planlandi carries the
    // outcome to the test.
    OnModalOf(QStringLiteral("TFormPolFizikTedaviF"), [&](QWidget* m) {
      auto* f = qobject_cast<TFormPolFizikTedaviF*>(m);
      QCOMPARE(f->IlkTrh(), G(7));
      QCOMPARE(f->SonTrh(), G(7).addDays(60));
      QCOMPARE(f->BaslamaTarihi(), G(7));
      QCOMPARE(f->Doktor(), 9962);
      f->HizmetSec(9901);  // as the service picker hands it back
      f->EditSeansSayisi->setFocus();
      TypeText(f->EditSeansSayisi, QStringLiteral("2"));
      QTest::mouseClick(f->BtnDagit, Qt::LeftButton);
      planlandi = f->PlanlananGunler() == QList<QDate>{G(7), G(8)};
      QTest::mouseClick(f->BtnKaydetPlan, Qt::LeftButton);
      // If saving did not close the form, it is rejected here, as the click below would otherwise
      // never return.
      if (f->isVisible())
        f->reject();
    });
    QTest::mouseClick(dugme, Qt::LeftButton);
    QVERIFY(planlandi);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: 2 adet hizmet kaydedildi.")});
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = 9953 AND HIZMET_REF = 9901")).toInt(), 2);
    QCOMPARE(v->FrameMuayeneBilgisi->AlinanHizmetler().RecordCount(), 2);
    w.reset();
    // init does not cover admission 9953, so the test removes its own lines.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF IN (SELECT REF FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = 9953)"));
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = 9953"));
  }

  // A refused third line takes the first two back; the visit shows what is stored.
  void refusedLineSavesNothing()
  {
    // The function refuses just 9 January. In a plan of the 7th, 8th and 9th two inserts pass
    // before the third fails.
    Exec(QStringLiteral("CREATE OR REPLACE FUNCTION test_ftr_red() RETURNS trigger AS $$ BEGIN "
                        "IF CAST(NEW.TRH AS date) = '2030-01-09' THEN RAISE EXCEPTION 'üçüncü satır reddedildi'; END IF; RETURN NEW; END $$ "
                        "LANGUAGE plpgsql"));
    Exec(QStringLiteral("CREATE TRIGGER test_ftr_red BEFORE INSERT ON TBL_ALINAN_HIZMET FOR EACH ROW EXECUTE FUNCTION test_ftr_red()"));
    TFakePrompter p;
    // Both start with values the checks below refuse.
    bool kaydedildi = true;
    int gorunen = -1;
    {
      TEkran e(*m_dm, G(7));
      e.F.HizmetSec(9901);
      e.Dagit(QStringLiteral("3"));
      QTest::mouseClick(e.F.BtnKaydetPlan, Qt::LeftButton);
      kaydedildi = e.F.result() == 1;
      gorunen = e.Host.Frame->AlinanHizmetler().RecordCount();
    }
    // The trigger goes before the first check, since a failing check returns at once and would
    // leave it active for later tests.
    Exec(QStringLiteral("DROP TRIGGER test_ftr_red ON TBL_ALINAN_HIZMET"));
    QVERIFY(!kaydedildi);
    QVERIFY2(p.Last().contains(QStringLiteral("reddedildi")), qPrintable(p.Last()));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = 9701")).toInt(), 0);
    QCOMPARE(gorunen, 0);
  }
};

QTEST_MAIN(TestPolFizikTedaviF)
#include "test_polfiziktedavif.moc"
