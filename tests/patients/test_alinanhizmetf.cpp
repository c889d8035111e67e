/*
 * Tests the received-service form TFormAlinanHizmetF against a real test database, both alone and
 * opened modally from the examination frame. A typical test writes one line straight to
 * TBL_ALINAN_HIZMET, opens it in the form, drives the widgets by clicks or keys, saves or cancels,
 * then reads the table back with SQL. Messages the form would show are collected by a
 * TFakePrompter, so a test checks both what was stored and what the user was told. The fixture
 * keys are loaded once, while the rows hanging on the test admissions are cleared before each test
 * and each data row, so tests do not depend on one another's lines.
 */
#include "AlinanHizmetF.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "KorError.h"
#include "KotuGirdi.h"
#include "MuayeneBilgisi.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "ScreenRegistry.h"
#include "ServicesFixture.h"
#include "Tuslar.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QStackedWidget>

namespace {

// Collects the TRH of the calendar rows whose SEC is 1, in row order. It reads by row index
// instead of moving through the dataset, and because the order is kept, comparing with an expected
// list checks the sequence as well as the set of days.
QList<QDate> Ticked(const TFormAlinanHizmetF& f)
{
  QList<QDate> r;
  const TKorDataSet& t = f.QTakvim1;
  for (int i = 0; i < t.RecordCount(); ++i)
    if (t.ValueAt(i, t.FindField(QStringLiteral("SEC"))).toInt() == 1)
      r << t.ValueAt(i, t.FindField(QStringLiteral("TRH"))).toDate();
  return r;
}

// Ticks a day by editing the calendar dataset directly, with no mouse involved. The day must be a
// row of the calendar. QVERIFY returns only from this helper, so on a missing day the test is
// marked failed but the caller still runs on.
void Tick(TFormAlinanHizmetF& f, const QDate& day)
{
  QVERIFY(f.QTakvim1.Locate(QStringLiteral("TRH"), day));
  // Locate has made the day's row the current one, and Edit and Post act on that row, so this
  // order matters.
  f.QTakvim1.Edit();
  f.QTakvim1.FieldByName(QStringLiteral("SEC")).SetValue(1);
  f.QTakvim1.Post();
}

// The reverse of Tick: SEC goes back to 0, which Ticked no longer counts. The same precondition
// holds, the day has to be in the calendar.
void Untick(TFormAlinanHizmetF& f, const QDate& day)
{
  QVERIFY(f.QTakvim1.Locate(QStringLiteral("TRH"), day));
  f.QTakvim1.Edit();
  f.QTakvim1.FieldByName(QStringLiteral("SEC")).SetValue(0);
  f.QTakvim1.Post();
}

// A picker that hands back one fixed key.
void FakePicker(const char* name, const char* list, int key)
{
  // The key is captured by value because the lambda is called long after this function has
  // returned. Returning 1 reports a choice made, and the key travels as a one-element list. Data
  // rows register the same name again with another key, so the latest registration has to be the
  // one in force.
  TPickerRegistry::Register(QLatin1String(name), QLatin1String(list), [key](QVariant& v, int, const QString&) {
    v = QVariantList{key};
    return 1;
  });
}

}  // namespace

// QObject has to be the first base for moc to accept the class. Qt Test runs the private slots as
// tests; a slot whose name ends in _data feeds rows to the slot of the same name, which then runs
// once per row.
class TestAlinanHizmetF : public QObject, TTestSql {
  Q_OBJECT
  ServicesFixture::TKeys m_k;

  // A line of the open admission, written straight to the table.
  int Line(int sinif, const QString& ack = QStringLiteral("ilk"))
  {
    // The key is fetched before the insert so that the caller gets it back and can open, update or
    // query exactly this row.
    const int ref = m_dm->GetREF(QStringLiteral("TBL_ALINAN_HIZMET"));
    // Several tests rest on these values: service 9401, institution quantity 1, price 40, state 1,
    // note "ilk". The discount and total columns are left out and so stay NULL, which
    // discountBounds uses to tell an untouched line from a recalculated one.
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_SINIF, HIZMET_REF, ACK, "
                        "KURUM_MIKTAR, KURUM_FIYAT, MEDULA_DURUM) VALUES (?, ?, ?, '10:00', ?, 9401, ?, 1, 40, 1)"),
         {ref, m_k.Open, QDateTime(m_k.Day, QTime(0, 0)), sinif, ack});
    return ref;
  }

private slots:
  void initTestCase()
  {
    // Comes first, ahead of anything that needs the database.
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_alinanhizmetf"));
    // Load works through the data module, so m_dm has to be set before it.
    m_k = ServicesFixture::Load(*m_dm);
  }

  // Qt Test calls this before each test function and again before each data row. Cleaning up front
  // instead of afterwards means that rows left by a failed test cannot disturb the next one.
  void init()
  {
    // Test admissions have keys from 9700 upwards, so the range clears them and leaves lower keys
    // alone.
    Exec(QStringLiteral("DELETE FROM TBL_RANDEVU WHERE HSTKABUL_REF >= 9700"));
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE CARI_REF >= 9700 AND KAYNAK_TIP = 0"));
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF >= 9700"));
    // statusLock changes this global to 1 in its second row, so it is put back to 2 for whatever
    // runs next.
    CurrentUser.UserType = 2;
  }

  void markDays_data()
  {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("skipSaturday");
    QTest::addColumn<bool>("skipSunday");
    QTest::addColumn<QList<QDate>>("ticked");
    QTest::addColumn<QString>("message");
    // All dates are in 2026, where 1 January is a Thursday; the weekdays expected below follow
    // from that.
    auto d = [](int m, int day) { return QDate(2026, m, day); };
    // Ten counts ticked days, not elapsed ones: Friday the 2nd, then the 5th to the 9th, then the
    // 12th to the 15th, which is 1 + 5 + 4. The two weekends between are stepped over without
    // using up the count.
    QTest::newRow("ten weekdays from a Friday")
        << d(1, 2) << 10 << true << true
        << QList<QDate>{d(1, 2), d(1, 5), d(1, 6), d(1, 7), d(1, 8), d(1, 9), d(1, 12), d(1, 13), d(1, 14), d(1, 15)} << "";
    // Skipping Sundays does not apply to the start day itself: the 4th is a Sunday and is ticked
    // though the skip is on, and Monday the 5th makes the second day.
    QTest::newRow("a Sunday start is ticked") << d(1, 4) << 2 << false << true << QList<QDate>{d(1, 4), d(1, 5)} << "";
    QTest::newRow("Sundays counted when not skipped") << d(1, 3) << 2 << false << false << QList<QDate>{d(1, 3), d(1, 4)} << "";
    // Ten days are asked for but the calendar's last row is 1 May, so marking stops after four and
    // no message is given.
    QTest::newRow("up to the calendar's end")
        << d(4, 28) << 10 << false << false << QList<QDate>{d(4, 28), d(4, 29), d(4, 30), d(5, 1)} << "";
    // 2 May is one day past the last row. The start itself cannot be found, so nothing is ticked
    // and the user is warned, unlike a run that merely reaches the end.
    QTest::newRow("a day outside the calendar") << d(5, 2) << 3 << false << false << QList<QDate>{}
                                                << "warning: Blirttiğiniz tarih çizelgede bulunamadı!";
  }
  void markDays()
  {
    QFETCH(QDate, start);
    QFETCH(int, days);
    QFETCH(bool, skipSaturday);
    QFETCH(bool, skipSunday);
    QFETCH(QList<QDate>, ticked);
    QFETCH(QString, message);
    TFakePrompter p;
    TFormAlinanHizmetF f;
    // Bulk mode and the first day are set before FormShow, which fills the calendar from them.
    // FormShow is called directly, so the test needs no visible window.
    f.TopluIslem = true;
    f.IlkTrh = QDate(2026, 1, 1);
    f.FormShow();
    // From 1 January, 31 + 28 + 31 + 30 days reach the end of April, and one more row makes 121,
    // ending on 1 May.
    QCOMPARE(f.QTakvim1.RecordCount(), 121);
    // The day label is in Turkish whatever the machine's locale: "Oca" for January, "Per" for
    // Thursday.
    QCOMPARE(f.QTakvim1.ValueAt(0, f.QTakvim1.FindField(QStringLiteral("TRH_STR"))).toString(), QStringLiteral("01 Oca Per"));
    f.EditIlkSeansTrh->setDate(start);
    f.EditGunSayisi->setValue(days);
    f.CheckBoxCumartesi->setChecked(skipSaturday);
    f.CheckBoxPazar->setChecked(skipSunday);
    f.SpeedButton2->click();
    QCOMPARE(Ticked(f), ticked);
    // An empty expected text stands for no message at all, not for one empty message.
    QCOMPARE(p.Messages, message.isEmpty() ? QStringList{} : QStringList{message});
  }

  // Earlier sessions of the admission tick their days, whatever their time; appointments
  // that are no sessions do not.
  void previousSessions()
  {
    TFakePrompter p;
    const QDate d = m_k.Day;
    // Four appointments, each differing in one respect: type 1 with a time of day, type 0, type 2,
    // and type 1 on another admission, 9702. They fall on four different days, so the ticked days
    // tell which of them were counted.
    Exec(QStringLiteral("INSERT INTO TBL_RANDEVU (REF, HSTKABUL_REF, TIP, TRH) VALUES (9951, ?, 1, ?), (9952, ?, 0, ?), "
                        "(9953, ?, 2, ?), (9954, 9702, 1, ?)"),
         {m_k.Open, QDateTime(d.addDays(1), QTime(14, 30)), m_k.Open, QDateTime(d.addDays(2), QTime(9, 0)), m_k.Open,
          QDateTime(d.addDays(3), QTime(0, 0)), QDateTime(d.addDays(4), QTime(0, 0))});
    TFormAlinanHizmetF f;
    f.SetHastaKabulRef(m_k.Open);
    f.TopluIslem = true;
    f.IlkTrh = d;
    f.FormShow();
    f.SpeedButton3->click();
    // Types 1 and 2 of this admission tick their days. The 14:30 one shows that only the date part
    // is matched, type 0 on the second day is passed over, and so is the other admission's on the
    // fourth.
    QCOMPARE(Ticked(f), (QList<QDate>{d.addDays(1), d.addDays(3)}));
    QCOMPARE(p.Messages, QStringList{});
  }

  void bulkSave_data()
  {
    QTest::addColumn<int>("hizmet");
    QTest::addColumn<bool>("sessions");
    QTest::addColumn<bool>("physiotherapy");
    QTest::addColumn<int>("durum");
    // The group codes expected on each day's appointments, in order of creation. An empty list
    // means no appointment at all, whereas a list with one empty string means one appointment
    // without a group.
    QTest::addColumn<QStringList>("groups");
    // The diagnosis carries the group text 'AC', and each of its letters gives a session of its
    // own, so every day gets two appointments. A line saved with sessions has state 0, one saved
    // without them has 1.
    QTest::newRow("physiotherapy groups A and C as sessions") << 9401 << true << true << 0 << QStringList{"A", "C"};
    QTest::newRow("sessions without groups") << 9401 << true << false << 0 << QStringList{""};
    // The physiotherapy diagnosis is there, yet without the sessions box no appointment is
    // written: the box decides, not the diagnosis.
    QTest::newRow("no sessions") << 9401 << false << true << 1 << QStringList{};
    QTest::newRow("a stay line") << 9406 << false << false << 1 << QStringList{};
  }
  void bulkSave()
  {
    QFETCH(int, hizmet);
    QFETCH(bool, sessions);
    QFETCH(bool, physiotherapy);
    QFETCH(int, durum);
    QFETCH(QStringList, groups);
    TFakePrompter p;
    if (physiotherapy) {
      // The department's branch code, the code row with its groups and the admission's diagnosis
      // go in before the host and the form exist, so they are in place whenever the form looks for
      // them.
      Exec(QStringLiteral("UPDATE TBL_BOLUM SET MEDULA_BRANS_KODU = '1800' WHERE REF = ?"), {m_k.Department});
      Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK, FTR_GRUP) VALUES (9911, 'T1', 'Test 1', 'AC')"));
      Exec(QStringLiteral("INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF) VALUES (9901, ?, 9911)"), {m_k.Open});
    }
    THost h(*m_dm, m_k.Open);
    TFrameMuayeneBilgisi* frame = h.Frame;
    // Prepares the line on the frame; the bulk save then makes a copy of it for each ticked day.
    frame->HizmetGuncelle(QString(), hizmet);
    const QList<QDate> days{m_k.Day, m_k.Day.addDays(1), m_k.Day.addDays(2)};
    // The handler has to be set up before the action is triggered, because the trigger does not
    // return until the modal form has closed. A failing QVERIFY in the lambda leaves only the
    // lambda.
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormAlinanHizmetF*>(w);
      QVERIFY(f);
      for (const QDate& d : days)
        Tick(*f, d);
      f->CheckBoxSeansKaydet->setChecked(sessions);
      // Set for every row, including those that save no sessions, where it must have no effect.
      f->EditSeansSaat->setTime(QTime(14, 30));
      f->ActionKaydet->trigger();
    });
    frame->ActionHizmetEkleToplu->trigger();
    // Undone before the first check, because a failing QCOMPARE returns from the test at once and
    // would leave the department and the diagnosis changed for later tests, which init does not
    // restore.
    if (physiotherapy) {
      Exec(QStringLiteral("UPDATE TBL_BOLUM SET MEDULA_BRANS_KODU = NULL WHERE REF = ?"), {m_k.Department});
      Exec(QStringLiteral("DELETE FROM TBL_TANILAR WHERE REF = 9901"));
      Exec(QStringLiteral("DELETE FROM TBL_ICD_KODLARI WHERE REF = 9911"));
    }
    QCOMPARE(p.Messages, QStringList{});
    for (const QDate& d : days) {
      QSqlQuery q = m_dm->AppConnection.Exec(
          QStringLiteral("SELECT REF, MEDULA_DURUM, CAST(YATIS_BASLANGIC_TRH AS date), CAST(YATIS_BITIS_TRH AS date), "
                         "YATIS_REFAKATCI_GUN FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? AND CAST(TRH AS date) = ?"),
          {m_k.Open, d});
      // Exactly one line per day: this call must find a row, and the second next() further down
      // must not.
      QVERIFY2(q.next(), qPrintable(d.toString()));
      const int line = q.value(0).toInt();
      QCOMPARE(q.value(1).toInt(), durum);
      // A stay is split by day: each copy begins and ends on its own date instead of spanning the
      // whole range ticked.
      if (hizmet == 9406) {
        QCOMPARE(q.value(2).toDate(), d);
        QCOMPARE(q.value(3).toDate(), d);
        QCOMPARE(q.value(4).toInt(), 0);
      }
      QVERIFY(!q.next());
      // Each day's line carries the prepared line's money. The retired patient owes nothing for
      // the examination; a stay takes the service row's person price, which the visit's list
      // sums from the working statuses' prices (none here).
      const THizmetGirdisi g = hizmet == 9406 ? THizmetGirdisi{.KurumFiyat = 300, .MedulaDurum = durum}
                                              : THizmetGirdisi{.KurumFiyat = 200, .MedulaDurum = durum};
      // The expected amounts are calculated from the inputs, a price of 300 for service 9406 and
      // 200 for 9401, and compared with what the line holds in the database.
      PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, line), TParaDurumu::Hesapla(g, m_k.Open));
      QStringList got;
      // Appointments are found through the line they belong to, so one attached to the wrong day's
      // line would show up here. COALESCE turns a missing group into the empty string that the
      // data rows expect.
      QSqlQuery s = m_dm->AppConnection.Exec(
          QStringLiteral("SELECT COALESCE(GRUP_KODU1, ''), TRH, TRH_BITIS, TIP FROM TBL_RANDEVU WHERE ALINAN_HIZMET_REF = ? ORDER BY REF"),
          {line});
      while (s.next()) {
        got << s.value(0).toString();
        QCOMPARE(s.value(1).toDateTime(), QDateTime(d, QTime(14, 30)));
        // The end is filled in by the save: a session starting at 14:30 ends at 14:45.
        QCOMPARE(s.value(2).toDateTime(), QDateTime(d, QTime(14, 45)));
        QCOMPARE(s.value(3).toInt(), 1);
      }
      // Also covers the rows without sessions, where the loop never ran and both lists are empty.
      QCOMPARE(got, groups);
    }
    // The per-day queries cannot see a line on some other date, so the total is checked too, and
    // after it the frame's own list, which has to show the three new lines.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Open}), 3);
    QCOMPARE(frame->AlinanHizmetler().RecordCount(), 3);
  }

  // A day the database refuses: nothing of the save is written, the message names the day,
  // the screen stays with the prepared line, and the next save writes each day once.
  void refusedCopyLeavesNothing()
  {
    TFakePrompter p;
    const QDate refused = m_k.Day.addDays(1);
    // A temporary check constraint makes the database itself refuse one date for admission 9701.
    // It can be added because init has already removed that admission's lines. The date is written
    // into the statement as an ISO literal.
    Exec(QStringLiteral("ALTER TABLE TBL_ALINAN_HIZMET ADD CONSTRAINT TEST_RED_GUNU CHECK (HSTKABUL_REF <> 9701 OR "
                        "CAST(TRH AS date) <> DATE '%1')")
             .arg(refused.toString(Qt::ISODate)));
    THost h(*m_dm, m_k.Open);
    TFrameMuayeneBilgisi* frame = h.Frame;
    frame->HizmetGuncelle(QString(), 9401);
    // Starts at -1 so that the later comparison with 0 fails if the handler never got as far as
    // counting.
    int afterRefusal = -1;
    bool stillOpen = false, prepared = false;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormAlinanHizmetF*>(w);
      QVERIFY(f);
      // The refused day sits between two good ones, so the save meets an acceptable day before the
      // failing one. That first day must not stay behind in the table.
      Tick(*f, m_k.Day);
      Tick(*f, refused);
      Tick(*f, m_k.Day.addDays(2));
      f->ActionKaydet->trigger();
      // Lines and TBL_CHISLEM rows are added together, so a single 0 proves that neither table
      // kept anything.
      afterRefusal = Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Open}) +
                     Count(QStringLiteral("SELECT COUNT(*) FROM TBL_CHISLEM WHERE CARI_REF = ?"), {m_k.Open});
      stillOpen = f->isVisible();
      // Still in insert state means the prepared line was not used up by the failed save, which is
      // what makes a second attempt from the same form possible.
      prepared = f->Kaynak().State() == TDataSetState::dsInsert;
      // With the refused day unticked, the second save succeeds and closes the form, which ends
      // the modal call.
      Untick(*f, refused);
      f->ActionKaydet->trigger();
    });
    frame->ActionHizmetEkleToplu->trigger();
    // Dropped before any check that could leave the test early; a constraint left behind would
    // refuse lines in later tests and make adding it again fail. The results were kept in locals
    // for this reason.
    Exec(QStringLiteral("ALTER TABLE TBL_ALINAN_HIZMET DROP CONSTRAINT TEST_RED_GUNU"));
    QCOMPARE(afterRefusal, 0);
    QVERIFY(stillOpen);
    QVERIFY(prepared);
    QCOMPARE(p.Messages.size(), 1);
    const QString day = QLocale(QLocale::Turkish, QLocale::Turkey).toString(refused, QStringLiteral("dd MMMM yyyy dddd"));
    // Only the beginning is compared, up to the named day; what follows it in the message is left
    // open.
    QVERIFY2(p.Messages[0].startsWith(QStringLiteral("error: %1 günü kaydedilemedi").arg(day)), qPrintable(p.Messages[0]));
    // The first and third day, once each. A remnant of the first attempt would make it three or
    // more.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Open}), 2);
  }

  void serviceButton_data()
  {
    QTest::addColumn<int>("hizmet");
    QTest::addColumn<QVariant>("kurum");
    QTest::addColumn<QVariant>("kisi");
    QTest::addColumn<double>("tutar");
    // The total is the sum of both sides: 66 for the institution and 6 for the patient give 72.
    QTest::newRow("type 1 valid on 1 January 2011") << 9402 << QVariant(66.0) << QVariant(6.0) << 72.0;
    // Without a price the fields become NULL, so the old price of 40 must not survive the change
    // of service.
    QTest::newRow("no such price") << 9403 << QVariant() << QVariant() << 0.0;
  }
  void serviceButton()
  {
    QFETCH(int, hizmet);
    QFETCH(QVariant, kurum);
    QFETCH(QVariant, kisi);
    QFETCH(double, tutar);
    TFakePrompter p;
    FakePicker("HizmetSec", "TFormHizmetG", hizmet);
    // The line starts in class 9 so that the check for class 0 below proves the picked service
    // replaced it.
    const int line = Line(9);
    TFormAlinanHizmetF f;
    QVERIFY(f.KayitDegistir(line));
    f.HizmetButonu();
    QCOMPARE(p.Messages, QStringList{});
    TKorQuery& q = f.QueryF;
    QCOMPARE(q.FieldByName(QStringLiteral("HIZMET_REF")).AsInteger(), hizmet);
    QCOMPARE(q.FieldByName(QStringLiteral("HIZMET_SINIF")).AsInteger(), 0);
    // NULL is checked separately because an empty field also reads as 0 through AsFloat, which
    // would make a missing price look like a free service.
    QCOMPARE(q.FieldByName(QStringLiteral("KURUM_FIYAT")).Value().isNull(), kurum.isNull());
    QCOMPARE(q.FieldByName(QStringLiteral("KURUM_FIYAT")).AsFloat(), kurum.toDouble());
    QCOMPARE(q.FieldByName(QStringLiteral("KISI_FIYAT")).AsFloat(), kisi.toDouble());
    QCOMPARE(q.FieldByName(QStringLiteral("TUTAR")).AsFloat(), tutar);
    QCOMPARE(f.EditHizmetAck->text(), hizmet == 9402 ? QStringLiteral("TEST ENJEKSİYON") : QStringLiteral("TEST PANSUMAN"));
    // Not saved until "&Kaydet".
    QCOMPARE(Count(QStringLiteral("SELECT HIZMET_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {line}), 9401);
  }

  void missingService()
  {
    TFakePrompter p;
    FakePicker("HizmetSec", "TFormHizmetG", 9999);
    const int line = Line(0);
    TFormAlinanHizmetF f;
    QVERIFY(f.KayitDegistir(line));
    f.HizmetButonu();
    // No service has the key 9999, so the lookup after the choice fails and the user is told. The
    // buffer holds the picked key while the price keeps its earlier 40.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: Hizmet bulunamadı!")});
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("HIZMET_REF")).AsInteger(), 9999);
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("KURUM_FIYAT")).AsFloat(), 40.0);
  }

  void drugButtonAddsALine()
  {
    TFakePrompter p;
    FakePicker("IlacSec", "TFormIlacTanimG", 9501);
    // The line is in class 10, and here the button goes to the drug picker and adds a line of its
    // own instead of changing the open one.
    const int line = Line(10);
    TFormAlinanHizmetF f;
    f.SetHastaKabulRef(m_k.Open);
    QVERIFY(f.KayitDegistir(line));
    f.show();
    // The typed note is an unsaved change on the open line, there to show that adding the drug
    // neither saves nor loses it.
    f.EditAciklama->clear();
    TypeText(f.EditAciklama, QStringLiteral("yazılan not"));
    f.BtnHizmetKod->click();
    QCOMPARE(p.Messages, QStringList{});
    // The new row is found by admission and drug key. It takes its class from the open line, code
    // and name from the drug, quantity 1 and the fixture's doctor.
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT HIZMET_SINIF, HIZMET_KOD, HIZMET_ACK, MIKTAR, PERSONEL_REF FROM TBL_ALINAN_HIZMET "
                       "WHERE HSTKABUL_REF = ? AND HIZMET_REF = 9501"),
        {m_k.Open});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 10);
    QCOMPARE(q.value(1).toString(), QStringLiteral("8690001"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("TESTOL TABLET"));
    QCOMPARE(q.value(3).toDouble(), 1.0);
    QCOMPARE(q.value(4).toInt(), m_k.Doctor);
    // The form is still editing the first line with the typed note in its box, while the table
    // below still has "ilk" for it.
    QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
    QCOMPARE(f.EditAciklama->text(), QStringLiteral("yazılan not"));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE REF = ? AND ACK = 'ilk'"), {line}), 1);
    // Gives up the pending edit, so the form does not go out of scope with a line half edited.
    f.ActionVazgec->trigger();
  }

  void statusLock_data()
  {
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("locked");
    // The box starts open for editing. A double click by user type 2 turns it read-only; for type
    // 1 the same double click changes nothing, so the box stays editable.
    QTest::newRow("full rights toggle it") << 2 << true;
    QTest::newRow("others cannot") << 1 << false;
  }
  void statusLock()
  {
    QFETCH(int, userType);
    QFETCH(bool, locked);
    CurrentUser.UserType = quint8(userType);
    TFormAlinanHizmetF f;
    f.show();
    QTest::mouseDClick(f.EditMEDULA_DURUM, Qt::LeftButton);
    QCOMPARE(f.DurumSaltOkunur(), locked);
    // Locked, the state's text typed into it changes nothing.
    const int once = f.EditMEDULA_DURUM->currentIndex();
    f.EditMEDULA_DURUM->setFocus();
    TypeText(f.EditMEDULA_DURUM, QStringLiteral("Hatalı"));
    // One comparison serves both rows: locked, the index must not move; unlocked, it must move,
    // which also shows that the typing really reached the box.
    QCOMPARE(f.EditMEDULA_DURUM->currentIndex() == once, locked);
  }

  void toothText_data()
  {
    QTest::addColumn<QList<int>>("teeth");  // positions in label order, 0 for 18
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QList<int>{} << "";
    // Position p stands for tooth 18 - p, so tooth 18 is the first character. Likewise 13 and 11
    // are positions 5 and 7, giving 00000101.
    QTest::newRow("18") << QList<int>{0} << "10000000";
    QTest::newRow("13 and 11") << QList<int>{5, 7} << "00000101";
  }
  void toothText()
  {
    QFETCH(QList<int>, teeth);
    QFETCH(QString, text);
    bool dis[8] = {};
    for (int t : teeth)
      dis[t] = true;
    // With no tooth set the text is empty, not eight zeros.
    QCOMPARE(TFormAlinanHizmetF::DisMetni(dis), text);
    // Left uninitialised on purpose of the check: DisOku has to write all eight entries, also when
    // the text is empty.
    bool back[8];
    TFormAlinanHizmetF::DisOku(text, back);
    for (int i = 0; i < 8; ++i)
      QCOMPARE(back[i], dis[i]);
  }

  // The boxes of two jaws through a save and a second opening.
  void toothRoundTrip()
  {
    TFakePrompter p;
    const int line = Line(5);
    {
      // The inner block destroys the first form before the second opening, so the boxes checked
      // later can only come from the database.
      TFormAlinanHizmetF f;
      QVERIFY(f.KayitDegistir(line));
      f.show();
      // The first index selects the quadrant, the second the position within it, as in the texts
      // of toothText.
      f.DisKutusu[0][0]->setChecked(true);  // sağ üst 18
      f.DisKutusu[2][7]->setChecked(true);  // sol alt 11
      f.DisKutusu[2][6]->setChecked(true);  // sol alt 12
      f.ActionKaydet->trigger();
      QCOMPARE(p.Messages, QStringList{});
    }
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT DIS_SAG_UST, DIS_SOL_UST, DIS_SOL_ALT, DIS_SAG_ALT FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {line});
    QVERIFY(q.next());
    // Each quadrant has its own column: box 0 of the first gives 10000000, boxes 6 and 7 of the
    // third give 00000011. A quadrant without a tooth is stored as NULL, not as an empty text.
    QCOMPARE(q.value(0).toString(), QStringLiteral("10000000"));
    QVERIFY(q.value(1).isNull());
    QCOMPARE(q.value(2).toString(), QStringLiteral("00000011"));
    QVERIFY(q.value(3).isNull());
    TFormAlinanHizmetF f;
    QVERIFY(f.KayitDegistir(line));
    f.show();
    QVERIFY(f.DisKutusu[0][0]->isChecked());
    QVERIFY(f.DisKutusu[2][6]->isChecked());
    QVERIFY(!f.DisKutusu[1][0]->isChecked());
    // A line of class 5 opens on the tooth page, and the group box takes the same title.
    QCOMPARE(f.PageControl1->currentWidget()->objectName(), QStringLiteral("Diş"));
    QCOMPARE(f.GroupBox2->title(), QStringLiteral("Diş"));
  }

  void badInput_data()
  {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("a wrong date") << "EditTarih"
                                  << "31.02.2026"
                                  << "error: \"Tarih\" alanına girilen 31.02.2026 geçerli bir tarih değil.";
    QTest::newRow("an amount that is no number") << "EditKURUM_FIYAT"
                                                 << "on iki"
                                                 << "error: 'Kurum Fiyat' alanı için \"on iki\" geçerli bir sayı değil.";
    // One character over the limit of 500; the message gives both numbers.
    QTest::newRow("an over-long note") << "EditAciklama" << QString(501, QLatin1Char('x'))
                                       << "error: 'Açıklama' alanı en çok 500 karakter alabilir; girilen değer 501 karakter.";
    QTest::newRow("a day of zeros") << "EditTarih"
                                    << "00.00.0000"
                                    << "error: \"Tarih\" alanına girilen 00.00.0000 geçerli bir tarih değil.";
    // The time is typed with a dot but named in the message with a colon, the form the box has
    // given it. Text longer than a time, as in the next row, is quoted as typed.
    QTest::newRow("an hour past the day") << "EditSaat"
                                          << "31.04"
                                          << "error: \"Saat\" alanına girilen 31:04 geçerli bir saat değil: saati ss:dd olarak "
                                             "yazın, örneğin 08:30.";
    QTest::newRow("more than a time") << "EditSaat"
                                      << "31.04.2026"
                                      << "error: \"Saat\" alanına girilen 31.04.2026 geçerli bir saat değil: saati ss:dd olarak "
                                         "yazın, örneğin 08:30.";
    QTest::newRow("a patient quantity that is no number") << "EditKISI_MIKTAR"
                                                          << "iki"
                                                          << "error: 'Kişi Miktar' alanı için \"iki\" geçerli bir sayı değil.";
    // The NUL is the third character after "no", and the message counts from 1.
    QTest::newRow("NUL in the note") << "EditAciklama" << QStringLiteral("no") + QChar(0) + QStringLiteral("t")
                                     << "error: \"Açıklama\" alanındaki metin kaydedilemeyen bir karakter (NUL, 3. karakter) içeriyor.";
    // Two kinds of refusal: this one is for text made of digits and separators that cannot be read
    // as one number, the next for text that is no acceptable number at all.
    const QString belirsiz = QStringLiteral("error: '%1' alanı için \"%2\" tek bir sayı olarak okunamıyor: binlikleri "
                                            "noktayla, kuruşu virgülle yazın, örneğin 1.234,56.");
    const QString degil = QStringLiteral("error: '%1' alanı için \"%2\" geçerli bir sayı değil.");
    QTest::newRow("a price in the English order") << "EditKURUM_FIYAT"
                                                  << "1,234.56"
                                                  << belirsiz.arg(QStringLiteral("Kurum Fiyat"), QStringLiteral("1,234.56"));
    QTest::newRow("a price with two commas") << "EditKISI_FIYAT"
                                             << "12,5,0"
                                             << belirsiz.arg(QStringLiteral("Kişi Fiyat"), QStringLiteral("12,5,0"));
    QTest::newRow("a quantity of inf") << "EditKISI_MIKTAR"
                                       << "inf" << degil.arg(QStringLiteral("Kişi Miktar"), QStringLiteral("inf"));
    QTest::newRow("a quantity of nan") << "EditKISI_MIKTAR"
                                       << "nan" << degil.arg(QStringLiteral("Kişi Miktar"), QStringLiteral("nan"));
    QTest::newRow("a price of 9e307") << "EditKISI_FIYAT"
                                      << "9e307" << degil.arg(QStringLiteral("Kişi Fiyat"), QStringLiteral("9e307"));
    // Properly grouped and readable as a number, so it is refused for its size, with a message of
    // its own.
    QTest::newRow("a price beyond the range") << "EditKURUM_FIYAT"
                                              << "99.999.999.999.999"
                                              << "error: 'Kurum Fiyat' alanı için 99.999.999.999.999 değeri izin verilen aralığın dışında.";
  }
  void badInput()
  {
    QFETCH(QString, editor);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TFakePrompter p;
    const int line = Line(0);
    // A text picture of the three tables a save could touch. Comparing it before and after catches
    // any stray row or changed column that the specific checks would miss.
    auto rows = [this] {
      return TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_ALINAN_HIZMET"), QStringLiteral("TBL_CHISLEM"),
                                                  QStringLiteral("TBL_FATURA_SATIR")});
    };
    // Taken after the line has been inserted, so the insert itself does not count as a difference.
    const QString once = rows();
    TFormAlinanHizmetF f;
    QVERIFY(f.KayitDegistir(line));
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // A day box and a time box are typed into key by key, as they are; a text box gets its text.
    if (auto* e = f.findChild<QLineEdit*>(editor); e && !e->inputMask().isEmpty()) {
      e->setFocus();
      e->selectAll();
      QTest::keyClick(e, Qt::Key_Backspace);
      QTest::keyClicks(e, text);
    } else if (e) {
      // A plain text box is cleared and filled through the helper, since some rows hold text that
      // is not simply typed, such as the NUL or 501 characters.
      e->clear();
      KutuyaYaz(e, text);
    } else {
      auto* d = f.findChild<QDateTimeEdit*>(editor);
      QVERIFY(d);
      // The box supplies the dots of the date itself, so only the digits are typed: 31.02.2026
      // goes in as 31022026.
      TarihYaz(d, QString(text).remove(QLatin1Char('.')));
      QTest::keyClick(d, Qt::Key_Tab);
      p.Messages.clear();  // told once on leaving; the save tells it again
    }
    // The save is called directly because its return value tells that it was refused. The form
    // must stay open and in edit state, so the user can correct the entry.
    QVERIFY(!f.ActionKaydetExecute());
    QCOMPARE(p.Messages, QStringList{message});
    QVERIFY(f.isVisible());
    QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT CAST(TRH AS date), KURUM_FIYAT, ACK FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {line});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), m_k.Day);
    QCOMPARE(q.value(1).toDouble(), 40.0);
    QCOMPARE(q.value(2).toString(), QStringLiteral("ilk"));
    // The table is asked for a ledger row of this line as well: a refused save must not have
    // booked anything.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = ?"), {line}), 0);
    QCOMPARE(rows(), once);
  }

  // The line's day and time typed key by key into the boxes as they hold the stored ones:
  // stored as typed (a leap day, midnight) and shown so when the line is opened again.
  void typedDayAndTimeStored_data()
  {
    QTest::addColumn<QString>("gun");
    QTest::addColumn<QString>("saat");
    QTest::addColumn<QDate>("tarih");
    QTest::addColumn<QString>("saklanan");
    QTest::newRow("a leap day") << "29022024"
                                << "0830" << QDate(2024, 2, 29) << "08:30";
    QTest::newRow("the year's last minute") << "31122025"
                                            << "23:59" << QDate(2025, 12, 31) << "23:59";
    QTest::newRow("midnight, the hour alone") << "01012026"
                                              << "0.00" << QDate(2026, 1, 1) << "00:00";
  }
  void typedDayAndTimeStored()
  {
    QFETCH(QString, gun);
    QFETCH(QString, saat);
    QFETCH(QDate, tarih);
    QFETCH(QString, saklanan);
    TFakePrompter p;
    const int line = Line(0);
    // The first pass types and saves, the second opens the same line with a new form and only
    // reads the boxes, then leaves the loop.
    for (int kez = 0; kez < 2; ++kez) {
      TFormAlinanHizmetF f;
      QVERIFY(f.KayitDegistir(line));
      f.show();
      f.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&f));
      if (kez == 1) {
        // Opened again: the boxes show what was stored.
        QCOMPARE(f.EditTarih->text(), tarih.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(f.EditSaat->text(), saklanan);
        break;
      }
      TarihYaz(f.EditTarih, gun);
      QTest::keyClick(f.EditTarih, Qt::Key_Tab);
      // Tab must lead from the day straight to the time, because the next keys are typed for that
      // box.
      QCOMPARE(QApplication::focusWidget(), f.EditSaat);
      QTest::keyClicks(f.EditSaat, saat);
      QTest::keyClick(f.EditSaat, Qt::Key_Tab);
      // Leaving the box completes what was typed: 0830 becomes 08:30 and 0.00 becomes 00:00,
      // before anything is saved.
      QCOMPARE(f.EditTarih->text(), tarih.toString(QStringLiteral("dd.MM.yyyy")));
      QCOMPARE(f.EditSaat->text(), saklanan);
      // F2 goes to whichever widget has the focus, as it would for a user. A result of 1 shows
      // that the form closed as accepted.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      QCOMPARE(p.Messages, QStringList{});
      QCOMPARE(f.result(), 1);
    }
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT TRH, SAAT FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {line});
    QVERIFY(q.next());
    // The day is stored with a time of midnight, while the hour is kept apart as text in SAAT.
    QCOMPARE(q.value(0).toDateTime(), QDateTime(tarih, QTime(0, 0)));
    QCOMPARE(q.value(1).toString(), saklanan);
  }

  // Typed the Turkish way, an amount is stored as meant, rounded to its cents, and shown
  // back as stored once the box is left, as a Turkish amount ("1.234,50").
  void typedAmountIsStored_data()
  {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    // A dot followed by three digits groups thousands, so 1.000 is one thousand. With a single
    // digit after it, as in 60.5 further down, it is read as a decimal point.
    QTest::newRow("a thousands dot") << "EditKURUM_FIYAT"
                                     << "1.000"
                                     << "KURUM_FIYAT" << 1000.0 << "1.000,00";
    QTest::newRow("the display form") << "EditKURUM_FIYAT"
                                      << "1.234,56"
                                      << "KURUM_FIYAT" << 1234.56 << "1.234,56";
    QTest::newRow("a decimal comma") << "EditKURUM_FIYAT"
                                     << "1234,5"
                                     << "KURUM_FIYAT" << 1234.5 << "1.234,50";
    QTest::newRow("a patient price of 1.250") << "EditKISI_FIYAT"
                                              << "1.250"
                                              << "KISI_FIYAT" << 1250.0 << "1.250,00";
    // Prices are rounded to two decimals, 12,346 to 12.35, whereas the discount rate in the last
    // row keeps its third decimal.
    QTest::newRow("a price rounded to the cent") << "EditKISI_FIYAT"
                                                 << "12,346"
                                                 << "KISI_FIYAT" << 12.35 << "12,35";
    QTest::newRow("a lone decimal point") << "EditKISI_FIYAT"
                                          << "60.5"
                                          << "KISI_FIYAT" << 60.5 << "60,50";
    QTest::newRow("a rate keeps its decimals") << "EditKURUM_INDIRIM_YUZDE"
                                               << "12,345"
                                               << "KURUM_INDIRIM_YUZDE" << 12.345
                                               << "12,345";
  }
  void typedAmountIsStored()
  {
    QFETCH(QString, editor);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    TFakePrompter p;
    const int line = Line(0);
    TFormAlinanHizmetF f;
    QVERIFY(f.KayitDegistir(line));
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* e = f.findChild<QLineEdit*>(editor);
    QVERIFY(e);
    e->clear();
    KutuyaYaz(e, text);
    // The amount is put into its display form when the box loses the focus, so Tab has to come
    // before the text is compared.
    QTest::keyClick(e, Qt::Key_Tab);
    QCOMPARE(e->text(), shown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(f.result(), 1);
    QCOMPARE(p.Messages, QStringList{});
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT %1 FROM TBL_ALINAN_HIZMET WHERE REF = ?").arg(column), {line});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), stored);
  }

  // A discount on "Hesap" is a share of its side's total: a rate past 0 to 100 or an amount
  // past the total is refused naming the box, and the line stays as stored; one inside is
  // stored with the amounts it gives.
  void discountBounds_data()
  {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<double>("indirim");  // stored KURUM_INDIRIM, then KURUM_TUTAR = 600 - it
    const QString oran = QStringLiteral("error: \"%1 İndirim %\" alanına 0 ile 100 arasında bir sayı yazın.");
    QTest::newRow("rate 150") << "EditKURUM_INDIRIM_YUZDE"
                              << "150" << oran.arg(QStringLiteral("Kurum")) << 0.0;
    QTest::newRow("rate -10") << "EditKURUM_INDIRIM_YUZDE"
                              << "-10" << oran.arg(QStringLiteral("Kurum")) << 0.0;
    QTest::newRow("patient's rate 101") << "EditKISI_INDIRIM_YUZDE"
                                        << "101" << oran.arg(QStringLiteral("Kişi")) << 0.0;
    QTest::newRow("amount past the total")
        << "EditKURUM_INDIRIM"
        << "1000"
        << QStringLiteral("error: \"Kurum İndirim Tutar\" alanına 0 ile 600,00 (satırın toplamı) arasında bir tutar yazın.")
        << 0.0;
    // With 15 units at 40 the total is 600; 10 percent of it is 60, leaving 540.
    QTest::newRow("rate 10") << "EditKURUM_INDIRIM_YUZDE"
                             << "10" << QString() << 60.0;
    // The upper bound itself is allowed: 600 off 600 is a rate of 100 and leaves nothing to pay.
    QTest::newRow("the whole total") << "EditKURUM_INDIRIM"
                                     << "600" << QString() << 600.0;
  }
  void discountBounds()
  {
    QFETCH(QString, editor);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(double, indirim);
    TFakePrompter p;
    const int line = Line(0);
    // Raises the quantity to 15 so that the line's total is 15 x 40 = 600. This is done before the
    // form reads the line.
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET KURUM_MIKTAR = 15 WHERE REF = ?"), {line});
    TFormAlinanHizmetF f;
    QVERIFY(f.KayitDegistir(line));
    f.show();
    QVERIFY(EtkinPencere(&f));
    f.cxPageControl1->setCurrentIndex(2);  // "Hesap"
    auto* e = f.findChild<QLineEdit*>(editor);
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    TypeText(e, text);
    // F2 is pressed with the focus still in the box, so the save has to take in text that no
    // change of focus has confirmed.
    QTest::keyClick(e, Qt::Key_F2);
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT KURUM_INDIRIM, KURUM_TUTAR, KURUM_INDIRIM_YUZDE, TUTAR FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {line});
    QVERIFY(q.next());
    if (!refusal.isEmpty()) {
      QCOMPARE(p.Messages, QStringList{refusal});
      QVERIFY(f.isVisible());
      // Line leaves these columns empty, so NULL shows that not even a recalculated total was
      // written.
      QVERIFY(q.value(0).isNull());  // as stored
      QVERIFY(q.value(1).isNull());
      return;
    }
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(f.result(), 1);
    QCOMPARE(q.value(0).toDouble(), indirim);
    QCOMPARE(q.value(1).toDouble(), 600.0 - indirim);
    // The rate belonging to the amount, as 1 percent of 600 is 6: a discount of 60 gives 10, and
    // 600 gives 100. An amount typed alone therefore has to fill in the rate as well.
    QCOMPARE(q.value(2).toDouble(), indirim / 6.0);
    QCOMPARE(q.value(3).toDouble(), 600.0 - indirim);
  }

  // The line walked by keys on its own record: the staff member stepped to with the arrow
  // keys, the send state chosen by typing its text, a note typed, the institution's price and
  // discount rate typed on "Hesap", F2: stored as typed. The state services' numbers, which
  // the screen shows read-only, take no typing.
  void walkedByKeys()
  {
    TFakePrompter p;
    const int line = Line(0);
    // Any other staff member of type 0 will do, as long as it is not the doctor the line starts
    // with; otherwise the stored value would prove nothing.
    const int personel =
        Count(QStringLiteral("SELECT MAX(REF) FROM TBL_PERSONEL WHERE TIP = 0 AND REF <> ?"), {m_k.Doctor});
    // The two read-only numbers get values before the form opens, so that typing which wrongly got
    // through would be visible as a change.
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET PERSONEL_REF = ?, SNET_PROTOKOL = 'P-1', MSVS_SONUC_ID = 'M-1' WHERE REF = ?"),
         {m_k.Doctor, line});
    TFormAlinanHizmetF f;
    QVERIFY(f.KayitDegistir(line));
    f.show();
    QVERIFY(EtkinPencere(&f));
    // Selecting everything first makes the typed text replace the old content instead of adding to
    // it.
    const auto yaz = [](QWidget* w, const QString& metin) {
      w->setFocus();
      if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
      TypeText(w, metin);
    };
    const int d = f.cxDoktor->findData(personel);
    // findData gives -1 for a missing entry, and the loop below would then never reach its target.
    QVERIFY(d >= 0);
    // Stepped to with the arrow keys: a blank typed into a closed list would open it.
    f.cxDoktor->setFocus();
    while (f.cxDoktor->currentIndex() != d)
      QTest::keyClick(f.cxDoktor, f.cxDoktor->currentIndex() < d ? Qt::Key_Down : Qt::Key_Up);
    yaz(f.EditAciklama, QStringLiteral("Sağ kol, iğne"));
    // The page is brought forward before its box is used, because a widget on a hidden page does
    // not take the keyboard focus.
    f.cxPageControl1->setCurrentIndex(0);  // "Medula"
    yaz(f.EditMEDULA_DURUM, QStringLiteral("Hatalı"));
    // The typed text selects the entry whose data is 3; the line started with state 1, so this is
    // a real change.
    QCOMPARE(f.EditMEDULA_DURUM->currentData().toInt(), 3);
    f.cxPageControl1->setCurrentIndex(1);  // "Sağlık Net"
    auto* protokol = f.findChild<QLineEdit*>(QStringLiteral("EditSNET_PROTOKOL"));
    yaz(protokol, QStringLiteral("X"));
    QCOMPARE(protokol->text(), QStringLiteral("P-1"));
    f.cxPageControl1->setCurrentIndex(2);  // "Hesap"
    yaz(f.findChild<QLineEdit*>(QStringLiteral("EditKURUM_FIYAT")), QStringLiteral("250,5"));
    yaz(f.findChild<QLineEdit*>(QStringLiteral("EditKURUM_INDIRIM_YUZDE")), QStringLiteral("10"));
    f.cxPageControl1->setCurrentIndex(3);  // "MSVS"
    auto* msvs = f.findChild<QLineEdit*>(QStringLiteral("EditMSVS_SONUC_ID"));
    yaz(msvs, QStringLiteral("X"));
    QCOMPARE(msvs->text(), QStringLiteral("M-1"));
    // F2 from the read-only box, the focus still in it.
    QCOMPARE(QApplication::focusWidget(), msvs);
    QTest::keyClick(msvs, Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(f.result(), 1);
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT PERSONEL_REF, ACK, MEDULA_DURUM, KURUM_FIYAT, KURUM_INDIRIM_YUZDE, SNET_PROTOKOL, MSVS_SONUC_ID "
                       "FROM TBL_ALINAN_HIZMET WHERE REF = ?"),
        {line});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), personel);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Sağ kol, iğne"));
    QCOMPARE(q.value(2).toInt(), 3);
    QCOMPARE(q.value(3).toDouble(), 250.5);
    QCOMPARE(q.value(4).toDouble(), 10.0);
    QCOMPARE(q.value(5).toString(), QStringLiteral("P-1"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("M-1"));
  }

  void typedDateIsStored()
  {
    TFakePrompter p;
    const int line = Line(0);
    TFormAlinanHizmetF f;
    QVERIFY(f.KayitDegistir(line));
    f.show();
    QCOMPARE(f.EditTarih->text(), m_k.Day.toString(QStringLiteral("dd.MM.yyyy")));
    f.EditTarih->clear();
    f.EditTarih->setFocus();
    // Only digits are typed, and the focus stays in the box: the save that follows has to read the
    // date without a Tab having completed it.
    QTest::keyClicks(f.EditTarih, m_k.Day.addDays(1).toString(QStringLiteral("ddMMyyyy")));
    QVERIFY(f.ActionKaydetExecute());
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE REF = ? AND TRH = ?"),
                   {line, QDateTime(m_k.Day.addDays(1), QTime(0, 0))}),
             1);
  }

  // In place on the tab's line: the discount typed and F2 at once, the tab's recalculation
  // works it out; a note typed and Esc leaves the line as stored.
  void inPlaceOnTheTabsLine()
  {
    TFakePrompter p;
    THost h(*m_dm, m_k.Open);
    TFrameMuayeneBilgisi* frame = h.Frame;
    // Here the line is made by the frame itself, so the form works on the frame's own dataset and
    // not on a separately opened record.
    frame->HizmetGuncelle(QString(), 9401);
    QVERIFY(frame->HizmetEkle(false));
    const int line = frame->AlinanHizmetler().FieldByName(QStringLiteral("REF")).AsInteger();
    OnModal([](QWidget* w) {
      auto* f = qobject_cast<TFormAlinanHizmetF*>(w);
      QVERIFY(f);
      QVERIFY(QTest::qWaitForWindowActive(f));
      auto* e = f->findChild<QLineEdit*>(QStringLiteral("EditKURUM_INDIRIM_YUZDE"));
      e->setFocus();
      e->selectAll();
      QTest::keyClicks(e, QStringLiteral("15"));
      QTest::keyClick(e, Qt::Key_F2);
      // If F2 did not close the form, it is closed here; otherwise the modal call would never
      // return and the test run would hang.
      if (f->isVisible())
        f->reject();
    });
    frame->AyrintiAc();
    QCOMPARE(p.Messages, QStringList{});
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT KURUM_INDIRIM, KURUM_TUTAR, TUTAR FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {line});
    QVERIFY(q.next());
    // 15 percent of the service's institution price of 200 is 30, leaving 170. The patient's side
    // adds nothing, so the line's total is 170 as well.
    QCOMPARE(q.value(0).toDouble(), 30.0);
    QCOMPARE(q.value(1).toDouble(), 170.0);
    QCOMPARE(q.value(2).toDouble(), 170.0);

    OnModal([](QWidget* w) {
      auto* f = qobject_cast<TFormAlinanHizmetF*>(w);
      QVERIFY(f);
      QVERIFY(QTest::qWaitForWindowActive(f));
      auto* e = f->findChild<QLineEdit*>(QStringLiteral("EditAciklama"));
      e->setFocus();
      TypeText(e, QStringLiteral("vazgeçilen"));
      QTest::keyClick(e, Qt::Key_Escape);
      if (f->isVisible())
        f->reject();
    });
    frame->AyrintiAc();
    // Esc has to end the edit on the shared dataset too. If it stayed in edit state, the frame
    // would keep the abandoned note as a pending change.
    QCOMPARE(frame->AlinanHizmetler().State(), TDataSetState::dsBrowse);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE REF = ? AND (ACK IS NULL OR ACK = '')"), {line}), 1);
  }
};

// Supplies main with an application object, which the widgets need. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAlinanHizmetF)
#include "test_alinanhizmetf.moc"
