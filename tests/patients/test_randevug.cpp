// The appointment book: its date range, the planner per doctor and device, its views and
// groupings, the state changes, and the list report as PDF.
#include "FakeUser.h"
#include "OnModal.h"
#include "KorPlanner.h"
#include "RandevuF.h"
#include "RandevuG.h"
#include "RandevuR.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

namespace {
// The day is fixed, not today's, because the tests also spell it out as text: "2026-12" in the
// check on the SQL and "16.12.2026" in the report. A change here must be carried into both.
const QDate kRandevugGun(2026, 12, 16);
}

// Drives the appointment book through its widgets and checks the results both on screen and in the
// database. Six appointments around one day are inserted once and shared by the tests, which run
// in the order they are declared. Each book test opens its own form with Kitap(), while the report
// test builds its form directly. A test that changes rows puts them back at its end, because later
// ones count rows and totals. Questions and messages land in m_prompter, which init() empties
// before each test.
class TestRandevuG : public QObject, TTestSql {
  Q_OBJECT
  TFakePrompter m_prompter;

  void Randevu(int ref, int doktor, const QDateTime& trh, const QString& adi, int durum = 0, QVariant cihaz = {})
  {
    // The end is 900 seconds after the start, so the 23:30 appointment ends at 23:45, still on its
    // own day. SAAT repeats the start as text. Without a device the empty QVariant is bound as
    // NULL.
    Exec(QStringLiteral("INSERT INTO TBL_RANDEVU (REF, DOKTOR_REF, TRH, TRH_BITIS, SAAT, TIP, DURUM, ADI, CIHAZ_REF) "
                        "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?)"),
         {ref, doktor, trh, trh.addSecs(900), trh.toString(QStringLiteral("HH:mm")), durum, adi, cihaz});
  }
  int Durum(int ref) { return Value(QStringLiteral("SELECT DURUM FROM TBL_RANDEVU WHERE REF = ?"), {ref}).toInt(); }
  // The book on kRandevugGun alone.
  std::unique_ptr<TFormRandevuG> Kitap()
  {
    auto g = std::make_unique<TFormRandevuG>();
    // Both ends are set before show(), and the tests read the list straight after this call with
    // no search step of their own.
    g->EditIlkTarih->setDate(kRandevugGun);
    g->EditSonTarih->setDate(kRandevugGun);
    g->show();
    return g;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_randevug"));
    // Doctors 10 and 11 share a name on purpose: code that grouped by name instead of REF would
    // merge them in the planner and in the report.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI) VALUES "
                        "(10, 0, 0, 'AHMET YILMAZ'), (11, 0, 0, 'AHMET YILMAZ'), (12, 0, 0, 'ZEYNEP KAYA')"));
    Exec(QStringLiteral("INSERT INTO TBL_CIHAZ (REF, KOD, ADI) VALUES (5, 'K1', 'KABİN 1')"));
    // Rows 1 to 4 fall on the day, from its first minute to late evening. Rows 5 and 6 lie just
    // outside, at the next midnight and one minute before the day, so the range must take in 00:00
    // of its last day but stop short of the following 00:00.
    Randevu(1, 10, QDateTime(kRandevugGun, QTime(0, 0)), QStringLiteral("GECEYARISI"));
    Randevu(2, 10, QDateTime(kRandevugGun, QTime(9, 0)), QStringLiteral("CİHAZLI"), 0, 5);
    Randevu(3, 11, QDateTime(kRandevugGun, QTime(10, 0)), QStringLiteral("GELDİ"), 1);
    Randevu(4, 12, QDateTime(kRandevugGun, QTime(23, 30)), QStringLiteral("GEÇVAKİT"));
    Randevu(5, 12, QDateTime(kRandevugGun.addDays(1), QTime(0, 0)), QStringLiteral("ERTESİ"));
    Randevu(6, 12, QDateTime(kRandevugGun.addDays(-1), QTime(23, 59)), QStringLiteral("ÖNCESİ"));
  }
  void init()
  {
    m_prompter.Messages.clear();
    m_prompter.Answers.clear();
  }

  void oneDayRangeAndPlanner()
  {
    auto g = Kitap();
    QStringList refs = ListValues(*g, QStringLiteral("REF"));
    std::sort(refs.begin(), refs.end());
    QCOMPARE(refs, (QStringList{"1", "2", "3", "4"}));
    QVERIFY(!g->QueryG.SQL.contains(QStringLiteral("2026-12")));  // the dates travel bound
    // The device appointment twice in the planner, once in the list.
    const auto& ev = g->cxScheduler1->Events();
    // Row 2 has both doctor 10 and device 5, so one database row gives an event under each of the
    // two resources.
    QCOMPARE(int(std::count_if(ev.begin(), ev.end(), [](const TKorPlanEvent& e) { return e.DbRef == 2; })), 2);
    // Device resources are numbered from kCihazKaynak upwards, which keeps device 5 apart from a
    // doctor whose REF is 5.
    QVERIFY(g->cxScheduler1->HasResource(TFormRandevuG::kCihazKaynak + 5));
    // Two doctors of one name are two resources.
    QVERIFY(g->cxScheduler1->HasResource(10));
    QVERIFY(g->cxScheduler1->HasResource(11));
    // Doctors 10, 11 and 12 plus the one device.
    QCOMPARE(g->cxScheduler1->Resources().size(), 4);
    // Page Down in the list: the next day moves both dates and reads that day.
    g->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(g.get()));
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_PageDown);
    QCOMPARE(g->EditSonTarih->date(), kRandevugGun.addDays(1));
    // Row 5 alone also proves that the first date moved: with only the last date changed, rows 1
    // to 4 would still be listed.
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), QStringList{"5"});
    QCOMPARE(g->cxScheduler1->Events().size(), 1);
    // Page Up in the first date box goes back a day, not ten years.
    g->EditIlkTarih->setFocus();
    QTest::keyClick(g->EditIlkTarih, Qt::Key_PageUp);
    QCOMPARE(g->EditIlkTarih->date(), kRandevugGun);
    QCOMPARE(g->EditSonTarih->date(), kRandevugGun);
  }

  void viewsAndGroupings()
  {
    auto g = Kitap();
    using V = TKorPlanner::TView;
    // The list ends on Day, and the click further down needs the planner left in that view.
    const QList<V> cycle{V::WorkWeek, V::Weeks, V::Month, V::TimeGrid, V::Year, V::Day};
    for (V v : cycle) {
      g->ActionGorunum->trigger();
      QCOMPARE(g->cxScheduler1->View(), v);
      // Four steps bring the grouping back to Default, so each view starts from the same state.
      // The grab() paints every pairing, 6 views by 4 groupings.
      for (int k = 0; k < 4; ++k) {
        g->ActionGruplama->trigger();
        QVERIFY(!g->cxScheduler1->grab().isNull());
      }
      QCOMPARE(g->cxScheduler1->Grouping(), TKorPlanner::TGrouping::Default);
    }
    // Clicking an event in the day view moves the list to its row.
    g->cxScheduler1->resize(900, 500);
    g->cxScheduler1->grab();
    const auto hits = g->cxScheduler1->EventRects();
    // A hit pairs a rectangle with an index into Events(), not with a row key, so the REF has to
    // be looked up through that index.
    auto it = std::find_if(hits.begin(), hits.end(), [&](const QPair<QRect, int>& h) {
      return g->cxScheduler1->Events()[h.second].DbRef == 3;
    });
    QVERIFY(it != hits.end());
    QTest::mouseClick(g->cxScheduler1, Qt::LeftButton, {}, it->first.center());
    QCOMPARE(g->CurrentRef(), 3);
  }

  void states()
  {
    auto g = Kitap();
    // "Sil" leaves a came appointment alone and cancels a waiting one.
    QVERIFY(g->LocateRef(3));
    g->ActionKayitIptal->trigger();
    QCOMPARE(Durum(3), 1);
    QVERIFY(g->LocateRef(4));
    g->ActionKayitIptal->trigger();
    QCOMPARE(Durum(4), 5);
    // Still six rows: cancelling sets DURUM to 5 and deletes nothing.
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RANDEVU")).toInt(), 6);
    // The state menu asks first.
    QVERIFY(g->LocateRef(2));
    // The queued 0 declines the first question, so DURUM stays 0. ActionGeldi then runs with no
    // further answer queued and goes through.
    m_prompter.Answers = {0};
    g->ActionGelmedi->trigger();
    QCOMPARE(Durum(2), 0);
    QCOMPARE(m_prompter.Last(), QStringLiteral("confirm: Randevu durumu \"2: Gelmedi\" olarak güncellenecektir?"));
    g->ActionGeldi->trigger();
    QCOMPARE(Durum(2), 1);
    QCOMPARE(g->CurrentRef(), 2);
    // Back to the inserted state for the tests that follow.
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET DURUM = 0 WHERE REF IN (2, 4)"));
  }

  // "Yeni Randevu" books on the book's first date and the new row is listed and planned.
  void newFromBook()
  {
    auto g = Kitap();
    g->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(g.get()));
    // Insert in the list; in the entry the name, Tab, Tab into the doctors and two down to
    // ZEYNEP KAYA, Tab into her slots and one down, F2.
    bool yazildi = false;
    // The handler is set up before Insert is pressed, because that key press returns only after
    // the entry form has closed. A failed check inside the lambda leaves only the lambda, so
    // yazildi is what tells the test that the steps were carried out.
    OnModal([&yazildi](QWidget* w) {
      auto* f = qobject_cast<TFormRandevuF*>(w);
      QVERIFY(f);
      QTRY_COMPARE(QApplication::focusWidget(), f->EditADI);
      QCOMPARE(f->cxDBDateEdit1->date(), kRandevugGun);
      TypeText(f->EditADI, QStringLiteral("YENİ"));
      QTest::keyClick(f->EditADI, Qt::Key_Tab);
      QTest::keyClick(f->EditTELEFON, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), f->GridPersonel);
      QTest::keyClick(f->GridPersonel, Qt::Key_Down);
      QTest::keyClick(f->GridPersonel, Qt::Key_Down);
      QTest::keyClick(f->GridPersonel, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), f->GridSaat);
      QTest::keyClick(f->GridSaat, Qt::Key_Down);
      yazildi = true;
      QTest::keyClick(f->GridSaat, Qt::Key_F2);
      // A refused save would leave the modal form open and the test waiting on it, so it is closed
      // here.
      if (f->isVisible())
        f->reject();
    });
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    QVERIFY(yazildi);
    QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
    const int ref = Value(QStringLiteral("SELECT REF FROM TBL_RANDEVU WHERE ADI = 'YENİ'")).toInt();
    QVERIFY(ref > 0);
    QCOMPARE(Value(QStringLiteral("SELECT DOKTOR_REF FROM TBL_RANDEVU WHERE REF = ?"), {ref}).toInt(), 12);
    QCOMPARE(Value(QStringLiteral("SELECT CAST(TRH AS date) FROM TBL_RANDEVU WHERE REF = ?"), {ref}).toDate(), kRandevugGun);
    QCOMPARE(g->CurrentRef(), ref);
    const auto& ev = g->cxScheduler1->Events();
    QVERIFY(std::any_of(ev.begin(), ev.end(), [ref](const TKorPlanEvent& e) { return e.DbRef == ref; }));
    // Left in place, this row would raise ZEYNEP KAYA's total in listReport() from 1 to 2.
    Exec(QStringLiteral("DELETE FROM TBL_RANDEVU WHERE REF = ?"), {ref});
  }

  void listFromBook()
  {
    auto g = Kitap();
    g->EditSonTarih->setDate(kRandevugGun.addDays(2));
    OnModal([](QWidget* w) {
      auto* r = qobject_cast<TFormRandevuR*>(w);
      QVERIFY(r);
      QCOMPARE(r->EditIlkTarih->date(), kRandevugGun);
      QCOMPARE(r->EditSonTarih->date(), kRandevugGun.addDays(2));
      r->reject();
    });
    g->ActionYazdir->trigger();
  }

  void listReport()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    TFormRandevuR r;
    r.EditIlkTarih->setDate(kRandevugGun);
    r.EditSonTarih->setDate(kRandevugGun);
    TKorReport* rapor = r.RaporHazirla();
    QVERIFY2(rapor, qPrintable(m_prompter.Last()));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("randevu.pdf"));
    QVERIFY(rapor->ExportPdf(pdf));
    QProcess text;
    // "-layout" keeps the text of one printed row together on a line, and the last "-" sends the
    // result to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(t.contains(QStringLiteral("16.12.2026 ile 16.12.2026 arası.")), qPrintable(t));
    QCOMPARE(t.count(QStringLiteral("/ AHMET YILMAZ")), 2);
    QVERIFY2(t.contains(QStringLiteral("/ ZEYNEP KAYA")), qPrintable(t));
    // Doctor 10 has rows 1 and 2, doctor 11 has row 3 and doctor 12 has row 4: one total of 2 and
    // two totals of 1.
    QCOMPARE(t.count(QStringLiteral("TOPLAM 2 Adet")), 1);
    QCOMPARE(t.count(QStringLiteral("TOPLAM 1 Adet")), 2);
    QVERIFY(t.contains(QStringLiteral("GEÇVAKİT")));  // late on the last day
    QVERIFY(!t.contains(QStringLiteral("ERTESİ")));
    // A doctor's name filter, as typed.
    r.EditPersonelAdi->setText(QStringLiteral("ahmet"));
    QVERIFY(r.RaporHazirla());
    // The pointer from the first call is used again, so this relies on RaporHazirla() refilling
    // the same report object.
    QVERIFY(rapor->ExportPdf(pdf));
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString t2 = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(!t2.contains(QStringLiteral("ZEYNEP")));
    // Doctors 10 and 11 both match "ahmet" and keep separate totals.
    QCOMPARE(t2.count(QStringLiteral("TOPLAM")), 2);
  }
};

QTEST_MAIN(TestRandevuG)
#include "test_randevug.moc"
