// Booking a doctor's slot: the slot list, saving on both pages, "Tüm Saatler", and two desks
// racing for one slot on connections of their own.
#include "CurrentParam.h"
#include "FakeUser.h"
#include "KorError.h"
#include "RandevuF.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSemaphore>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QThread>

namespace {
// REFs that initTestCase gives the two doctors the tests pick. In the doctor grid Ahmet is row 0
// and Mehmet row 1, which is what YeniAc's doktorSatiri counts on.
constexpr int kAhmet = 10;   // department period 0
constexpr int kMehmet = 11;  // department period 20
// One fixed day for the bookings, so the expected timestamps are constants; rows that need another
// day derive it with addDays or type a date of their own.
const QDate kGun(2026, 12, 16);
// Compared whole, so a change of wording in the rules breaks these tests. TMasa::Yaz returns it
// bare, while a form's message reaches the prompter with "error: " in front.
const QString kDolu = QStringLiteral("Bu doktorun verilen saatte bir randevusu zaten var!");

// One desk: its own data module and connection, made in the thread that uses them.
struct TMasa {
  TDM dm;
  // Connects to the tests' schema, so the rows a desk commits are the ones Count and Value read
  // afterwards.
  explicit TMasa() { dm.Connect(TTestDatabase::ConnectStringWithSchema()); }
  // Posts one row through the appointment rules; the refusal's text, empty when stored.
  QString Yaz(int ref, int doktor, const QDateTime& trh, int tip = 0, int durum = 0)
  {
    TKorQuery q;
    dm.BorrowForWriting(dm.Randevu, q);
    // No test row has REF -1, so this opens an empty set that supplies only the columns for the
    // Append.
    q.SQL = QStringLiteral("select * from TBL_RANDEVU where REF = -1");
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("REF")).SetValue(ref);
    q.FieldByName(QStringLiteral("DOKTOR_REF")).SetValue(doktor);
    // TRH and SAAT come from the same trh, so the stored time text agrees with the timestamp: a
    // trh at 09:15 gives SAAT "09:15".
    q.FieldByName(QStringLiteral("TRH")).SetValue(trh);
    q.FieldByName(QStringLiteral("SAAT")).SetValue(trh.toString(QStringLiteral("HH:mm")));
    q.FieldByName(QStringLiteral("TIP")).SetValue(tip);
    q.FieldByName(QStringLiteral("DURUM")).SetValue(durum);
    q.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("MASA"));
    // Only an EKorError becomes a returned text; any other exception passes on to the caller.
    try {
      q.Post();
      return {};
    } catch (const EKorError& e) {
      // Read here because the query is gone once Yaz returns. A refused Post should leave the row
      // in insert state, so the desk could correct it and post again.
      stillInsert = q.State() == TDataSetState::dsInsert;
      return e.Message();
    }
  }
  // Set only by a refusal in Yaz; after a successful post it keeps its earlier value, so it means
  // something only when Yaz returned a text.
  bool stillInsert = false;
};
}  // namespace

// The tests share one database and one prompter, and each opens forms of its own. What a form
// tells the user collects in m_prompter.Messages, and the replies it will get are laid out in
// m_prompter.Answers. Results are mostly checked in the table rather than on the form, so a save
// that only looked right on screen would still fail.
class TestRandevuF : public QObject, TTestSql {
  Q_OBJECT
  TFakePrompter m_prompter;

  // The condition is pasted behind a fixed "TBL_RANDEVU WHERE ", so "TRUE" counts the whole table;
  // values belong in p, matched to the ? marks. The base call must stay qualified, or this method
  // would call itself.
  int Count(const QString& where, const QVariantList& p = {})
  {
    return TTestSql::Count(QStringLiteral("TBL_RANDEVU WHERE ") + where, p);
  }
  // Gives each row of the form's slot list as "SAAT=ADI", in the list's own order. A free slot has
  // no name and reads "09:00=", a taken one "09:30=AYŞE".
  QStringList Saatler(TFormRandevuF& f)
  {
    QStringList r;
    for (int i = 0; i < f.QSaat.RecordCount(); ++i)
      r << f.QSaat.ValueAt(i, f.QSaat.FindField(QStringLiteral("SAAT"))).toString() + QLatin1Char('=') +
               f.QSaat.ValueAt(i, f.QSaat.FindField(QStringLiteral("ADI"))).toString();
    return r;
  }
  // A new appointment on the day with the doctor of the grid row chosen.
  void YeniAc(TFormRandevuF& f, int doktorSatiri)
  {
    // The new record is opened first, then the day and the doctor are set, and the list is built
    // last, because the slots depend on both.
    f.YeniKayitAc();
    f.show();
    f.cxDBDateEdit1->setDate(kGun);
    f.GridPersonel->selectRow(doktorSatiri);
    f.SaatleriOlustur();
  }
  // From "Hasta Adı" by keys: the name, Tab, a phone, Tab, Down in the doctors, Tab, Down in
  // the slots; false when Tab stops elsewhere.
  bool TuslaSec(TFormRandevuF& f, const QString& ad, int doktorAsagi, int saatAsagi)
  {
    // Focus and key handling depend on an active window, so the walk gives up at once when the
    // window does not become active.
    f.activateWindow();
    if (!QTest::qWaitForWindowActive(&f))
      return false;
    f.EditADI->setFocus();
    TypeText(f.EditADI, ad);
    QTest::keyClick(f.EditADI, Qt::Key_Tab);
    // Each Tab is checked against the widget that should now have focus; without that the next
    // keys would land in a wrong box and the test would fail far from the cause.
    if (QApplication::focusWidget() != f.EditTELEFON)
      return false;
    // Ten digits without the leading 0; bookNew expects them stored as (532) 123 45 67.
    QTest::keyClicks(f.EditTELEFON, QStringLiteral("5321234567"));
    QTest::keyClick(f.EditTELEFON, Qt::Key_Tab);
    if (QApplication::focusWidget() != f.GridPersonel)
      return false;
    // Steps are counted from the row YeniAc selected: with row 0 chosen, one Down reaches Mehmet.
    for (int i = 0; i < doktorAsagi; ++i)
      QTest::keyClick(f.GridPersonel, Qt::Key_Down);
    QTest::keyClick(f.GridPersonel, Qt::Key_Tab);
    if (QApplication::focusWidget() != f.GridSaat)
      return false;
    // Steps are counted from the first slot. At 15 minutes 2 steps mean 09:30; at Mehmet's 20
    // minutes 1 step means 09:20.
    for (int i = 0; i < saatAsagi; ++i)
      QTest::keyClick(f.GridSaat, Qt::Key_Down);
    return true;
  }
  // Appointment 1 (AYŞE with AHMET at 09:00) on the change page, shown and active.
  bool DegisimAc(TFormRandevuF& f)
  {
    // Inserts REF 1 itself, so a caller must not have put that booking in already.
    Randevu(1, kAhmet, QDateTime(kGun, QTime(9, 0)), QStringLiteral("AYŞE"));
    if (!f.KayitDegistir(1))
      return false;
    f.show();
    f.activateWindow();
    return QTest::qWaitForWindowActive(&f);
  }
  // Inserts by plain SQL, without the form or the data module's rules, so a test can set up states
  // a save might refuse. The booking lasts 900 seconds, that is 15 minutes, with TIP and DURUM 0.
  // An empty adi is stored as NULL, and saat can be given to store a time text that differs from
  // TRH.
  void Randevu(int ref, int doktor, const QDateTime& trh, const QString& adi = {}, const QString& saat = {})
  {
    Exec(QStringLiteral("INSERT INTO TBL_RANDEVU (REF, DOKTOR_REF, TRH, TRH_BITIS, SAAT, TIP, DURUM, ADI) VALUES (?, ?, ?, ?, ?, 0, 0, ?)"),
         {ref, doktor, trh, trh.addSecs(900), saat.isEmpty() ? trh.toString(QStringLiteral("HH:mm")) : saat,
          adi.isEmpty() ? QVariant() : QVariant(adi)});
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_randevuf"));
    // Period 0 means the department has none of its own and CurrentParam.RandevuPeriyodu applies;
    // 20 overrides it.
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK, RANDEVU_PERIYOT) VALUES (1, 'DAHİLİYE', 0), (2, 'GÖZ', 20)"));
    // Inserted once for the whole run; init clears only the bookings, so the tests can rely on
    // these refs. AYRILDI is the one with DURUM 1, and no test books with him.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, BOLUM_REF) VALUES "
                        "(?, 0, 0, 'AHMET', 1), (?, 0, 0, 'MEHMET', 2), (12, 0, 1, 'AYRILDI', 1)"),
         {kAhmet, kMehmet});
  }
  // Qt Test runs this before each test function and again before each data row, so no row sees the
  // bookings, settings or messages of the one before.
  void init()
  {
    Exec(QStringLiteral("DELETE FROM TBL_RANDEVU"));
    // Set back every time because slotList changes the general period.
    CurrentParam.RandevuPeriyodu = 15;
    // Only the time of day counts in these two; the slots are laid on the day chosen in the form.
    CurrentParam.RandevuBaslangic = QDateTime(QDate(1899, 12, 30), QTime(9, 0));
    // The closing time is itself a slot: 09:00 to 12:00 by 15 minutes gives 180 / 15 + 1 = 13
    // rows.
    CurrentParam.RandevuBitis = QDateTime(QDate(1899, 12, 30), QTime(12, 0));
    m_prompter.Messages.clear();
    // A reply left unused by one test would otherwise be given to the first question of the next.
    m_prompter.Answers.clear();
  }

  // The count expected is 180 minutes divided by the period in force, plus one for the slot at
  // 12:00: 15 gives 13, 20 gives 10, 90 gives 3 and 60 gives 4. The second slot shows which period
  // was used.
  void slotList_data()
  {
    QTest::addColumn<int>("periyot");
    QTest::addColumn<int>("doktorSatiri");
    QTest::addColumn<int>("adet");
    QTest::addColumn<QString>("ikinci");
    QTest::newRow("09:00-12:00 by 15, department 0 keeps 15") << 15 << 0 << 13 << "09:15";
    QTest::newRow("department 20 over 15") << 15 << 1 << 10 << "09:20";
    QTest::newRow("period of 90") << 90 << 0 << 3 << "10:30";
    QTest::newRow("period of 60") << 60 << 0 << 4 << "10:00";
  }
  void slotList()
  {
    QFETCH(int, periyot);
    QFETCH(int, doktorSatiri);
    // Must be set before the form builds its slots in YeniAc.
    CurrentParam.RandevuPeriyodu = periyot;
    TFormRandevuF f;
    YeniAc(f, doktorSatiri);
    const QStringList s = Saatler(f);
    QTEST(int(s.size()), "adet");
    QCOMPARE(s.first(), QStringLiteral("09:00="));
    QTEST(s.at(1).section(QLatin1Char('='), 0, 0), "ikinci");
    // All the periods in the table divide the 180 minutes evenly, so the last slot falls on 12:00
    // in every row.
    QCOMPARE(s.last().section(QLatin1Char('='), 0, 0), QStringLiteral("12:00"));
    f.close();
  }

  // Taken slots carry the name; a time off the grid gets a row; a bad stored time is told.
  void takenSlots()
  {
    // 09:07 is no multiple of 15 minutes from 09:00, so it cannot share a regular slot's row.
    Randevu(1, kAhmet, QDateTime(kGun, QTime(9, 7)), QStringLiteral("AYŞE"));
    // Stored without a name, so the list must show a placeholder text; an empty name would make
    // the slot look free.
    Randevu(2, kAhmet, QDateTime(kGun, QTime(9, 30)));
    // Another doctor's booking, there to show that Ahmet's 09:45 stays free.
    Randevu(3, kMehmet, QDateTime(kGun, QTime(9, 45)), QStringLiteral("BAŞKA"));
    TFormRandevuF f;
    YeniAc(f, 0);
    const QStringList s = Saatler(f);
    // 13 regular slots plus the one row for 09:07. That row comes after 12:00, not in order of
    // time.
    QCOMPARE(s.size(), 14);
    QCOMPARE(s.last(), QStringLiteral("09:07=AYŞE"));
    QVERIFY(s.contains(QStringLiteral("09:30=*ADI GİRİLMEMİŞ*")));
    QVERIFY(s.contains(QStringLiteral("09:45=")));
    // Only the text in SAAT is spoiled while TRH stays right, so the message shows that the list
    // reads SAAT.
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET SAAT = 'ab:cd' WHERE REF = 2"));
    f.SaatleriOlustur();
    QVERIFY2(m_prompter.Last().contains(QStringLiteral("geçerli bir saat değil")), qPrintable(m_prompter.Last()));
    f.close();
  }

  // Booked as the desk types it: the name, Tab, the phone, Tab into the doctors, Tab into the
  // slots and down to the one meant, F2.
  void bookNew()
  {
    TFormRandevuF f;
    YeniAc(f, 0);
    QVERIFY(TuslaSec(f, QStringLiteral("ALİX"), 0, 2));
    QTest::keyClick(f.GridSaat, Qt::Key_F2);
    // Passing the joined messages as the failure text makes an unexpected refusal show its own
    // words in the test log.
    QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
    // Several values here were never typed: the end is the start plus the 15 minute period,
    // BOLUM_REF comes from the doctor, and the phone is stored in its masked form.
    QCOMPARE(Count(QStringLiteral("DOKTOR_REF = ? AND SAAT = '09:30' AND TRH = ? AND TRH_BITIS = ? AND TIP = 0 AND BOLUM_REF = 1 "
                                  "AND ADI = 'ALİX' AND TELEFON = '(532) 123 45 67'"),
                   {kAhmet, QDateTime(kGun, QTime(9, 30)), QDateTime(kGun, QTime(9, 45))}),
             1);
    // The same slot again is refused, and the screen stays in its new record.
    TFormRandevuF g;
    YeniAc(g, 0);
    QVERIFY(TuslaSec(g, QStringLiteral("VELİ"), 0, 2));
    QTest::keyClick(g.GridSaat, Qt::Key_F2);
    QCOMPARE(m_prompter.Last(), QStringLiteral("error: ") + kDolu);
    // Still dsInsert, so what was typed is not lost and another slot can be chosen.
    QCOMPARE(g.QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(Count(QStringLiteral("TRUE")), 1);
    // Down in the doctors, then Tab: that doctor's slots.
    m_prompter.Messages.clear();
    // One Down among the doctors picks Mehmet, whose slots run by 20, so one Down among the slots
    // is 09:20 and not 09:15.
    TFormRandevuF h;
    YeniAc(h, 0);
    QVERIFY(TuslaSec(h, QStringLiteral("AYŞE"), 1, 1));
    QTest::keyClick(h.GridSaat, Qt::Key_F2);
    QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
    QCOMPARE(Count(QStringLiteral("DOKTOR_REF = ? AND SAAT = '09:20' AND ADI = 'AYŞE' AND BOLUM_REF = 2"), {kMehmet}), 1);
  }

  // On the new-appointment page a free-looking slot inside a longer booking of the doctor is
  // refused; the slot after that booking ends is booked.
  void bookInsideALongerBooking()
  {
    Randevu(1, kAhmet, QDateTime(kGun, QTime(9, 0)), QStringLiteral("UZUN"));
    // The booking now covers 09:00 to 09:45, but its SAAT is still 09:00, so 09:15 has no name in
    // the list. The refusal has to come from comparing time spans.
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET TRH_BITIS = ? WHERE REF = 1"), {QDateTime(kGun, QTime(9, 45))});
    TFormRandevuF f;
    YeniAc(f, 0);
    QVERIFY(TuslaSec(f, QStringLiteral("VELİ"), 0, 1));  // 09:15
    QTest::keyClick(f.GridSaat, Qt::Key_F2);
    QCOMPARE(m_prompter.Last(), QStringLiteral("error: ") + kDolu);
    QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);
    QCOMPARE(Count(QStringLiteral("TRUE")), 1);
    // Messages pile up within one test, and the second save is judged by an empty list.
    m_prompter.Messages.clear();
    TFormRandevuF g;
    YeniAc(g, 0);
    // The earlier booking ends at 09:45 exactly; a span excludes its end, so the two bookings
    // touch without clashing.
    QVERIFY(TuslaSec(g, QStringLiteral("VELİ"), 0, 3));  // 09:45
    QTest::keyClick(g.GridSaat, Qt::Key_F2);
    QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
    QCOMPARE(Count(QStringLiteral("SAAT = '09:45' AND ADI = 'VELİ'")), 1);
  }

  // The new appointment's day typed key by key: booked on the day typed, or refused naming
  // "Tarih" with nothing booked.
  void bookTypedDay_data()
  {
    QTest::addColumn<QString>("yazilan");
    // An invalid QDate marks the rows in which the typed day must be refused.
    QTest::addColumn<QDate>("gun");
    QTest::newRow("with dots") << "19.12.2026" << QDate(2026, 12, 19);
    // Eight digits are read as day, month, year: 11, 12, 2026.
    QTest::newRow("without dots") << "11122026" << QDate(2026, 12, 11);
    QTest::newRow("a leap day") << "29.02.2028" << QDate(2028, 2, 29);
    // April has 30 days, so the text has the right form but names no day.
    QTest::newRow("31.04") << "31.04.2026" << QDate();
    // A real day, yet refused, because the box takes day, month, year only.
    QTest::newRow("ISO form") << "2026-02-01" << QDate();
  }
  void bookTypedDay()
  {
    QFETCH(QString, yazilan);
    QFETCH(QDate, gun);
    TFormRandevuF f;
    YeniAc(f, 0);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.cxDBDateEdit1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.cxDBDateEdit1, yazilan);
    QTest::keyClick(f.cxDBDateEdit1, Qt::Key_Tab);
    // Lets queued events run, so a message raised on leaving the box is there before the list is
    // compared.
    QCoreApplication::processEvents();
    const QString red = QStringLiteral("error: \"Tarih\" alanına girilen %1 geçerli bir tarih değil.").arg(yazilan);
    QCOMPARE(m_prompter.Messages, gun.isValid() ? QStringList() : QStringList{red});
    // Row 2 is 09:30 at a period of 15, counted from 0.
    f.GridSaat->selectRow(2);
    f.EditADI->setText(QStringLiteral("ALİ"));
    // setText does not emit QLineEdit's textEdited, while a key press does, so the X makes the
    // name count as typed by the user.
    QTest::keyClicks(f.EditADI, QStringLiteral("X"));
    f.ActionKaydet->trigger();
    if (gun.isValid()) {
      QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
      QCOMPARE(Count(QStringLiteral("TRH = ? AND SAAT = '09:30'"), {QDateTime(gun, QTime(9, 30))}), 1);
    } else {
      // The first message came when the box was left, the second from the save.
      QCOMPARE(m_prompter.Messages, (QStringList{red, red}));  // the save refuses while the box holds it
      QCOMPARE(Count(QStringLiteral("TRUE")), 0);
    }
  }

  // The change page's time boxes take a time of day as it is typed, and no other key.
  void timeBoxTyped_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("kutu");
    QTest::newRow("with a colon") << "10:45"
                                  << "10:45";
    QTest::newRow("without") << "1045"
                             << "10:45";
    QTest::newRow("one digit hour") << "9:30"
                                    << "9:30";
    // Keys that cannot continue a time are dropped: 0 and 0 give the hour, 8 cannot begin the
    // minutes, 3 and 0 complete them, and the rest finds no room, leaving 00:30.
    QTest::newRow("free text") << "008309:05"
                               << "00:30";
    // None of the keys is accepted, so the selected 09:00 is never replaced.
    QTest::newRow("letters") << "on bir"
                             << "09:00";
  }
  void timeBoxTyped()
  {
    QFETCH(QString, yazilan);
    QFETCH(QString, kutu);
    TFormRandevuF f;
    QVERIFY(DegisimAc(f));
    f.EditSaat1->setFocus(Qt::TabFocusReason);
    // With the whole text selected, the first accepted key replaces 09:00 instead of adding to it.
    f.EditSaat1->lineEdit()->selectAll();
    QTest::keyClicks(f.EditSaat1->lineEdit(), yazilan);
    // The box is read after it is left, when "1045" has its colon. A one digit hour stays as typed
    // here; the zero in front is added in the stored SAAT.
    QTest::keyClick(f.EditSaat1->lineEdit(), Qt::Key_Tab);
    QCOMPARE(f.EditSaat1->currentText(), kutu);
  }

  // Tab walks the change page round, past "Kaydet" and "Vazgeç" and back to its boxes.
  void changePageTabWalk()
  {
    TFormRandevuF f;
    QVERIFY(DegisimAc(f));
    QSet<QWidget*> gorulen;
    QWidget* once = QApplication::focusWidget();
    QVERIFY(once);
    // Forty Tabs are meant to outnumber the page's stops, so the walk comes round at least once.
    for (int i = 0; i < 40; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* simdi = QApplication::focusWidget();
      QVERIFY2(simdi != once, qPrintable(once->objectName()));  // Tab always moves on
      gorulen << simdi;
      once = simdi;
    }
    // A composite widget may hand its focus to a proxy, and focusWidget() then reports the proxy,
    // so either of the two counts as visited.
    for (QWidget* w : std::initializer_list<QWidget*>{f.EditGelNeden, f.EditACK2, f.EditADI2, f.EditDURUM, f.BtnKaydet, f.BtnVazgec})
      QVERIFY2(gorulen.contains(w) || gorulen.contains(w->focusProxy()), qPrintable(w->objectName()));
  }

  void tumSaatlerTwice()
  {
    Randevu(1, kAhmet, QDateTime(kGun, QTime(10, 0)), QStringLiteral("VAR"));
    // The second round finds every slot taken and must still succeed without adding a row.
    for (int round = 0; round < 2; ++round) {
      TFormRandevuF f;
      YeniAc(f, 0);
      QVERIFY(f.ActionTumSaatler->isVisible());
      QCOMPARE(f.ActionTumSaatlerExecute(), true);
      QCOMPARE(Count(QStringLiteral("DOKTOR_REF = ?"), {kAhmet}), 13);
      // 13 slots less the 10:00 booking already there; the action must not write over that one.
      QCOMPARE(Count(QStringLiteral("ADI = '<BOŞ>'")), 12);
    }
    // The answer 0 declines the form's question, so the action reports false and books nothing for
    // Mehmet.
    m_prompter.Answers = {0};
    TFormRandevuF f;
    YeniAc(f, 1);
    QCOMPARE(f.ActionTumSaatlerExecute(), false);
    QCOMPARE(Count(QStringLiteral("DOKTOR_REF = ?"), {kMehmet}), 0);
  }

  // "Tüm Saatler" books the slot a cancelled booking left as well, as the slot list shows it free.
  void tumSaatlerFillsACancelledSlot()
  {
    Randevu(1, kAhmet, QDateTime(kGun, QTime(10, 0)), QStringLiteral("İPTAL"));
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET DURUM = 5 WHERE REF = 1"));
    TFormRandevuF f;
    YeniAc(f, 0);
    QCOMPARE(f.ActionTumSaatlerExecute(), true);
    // All 13 slots are filled, 10:00 among them; the cancelled row stays beside its replacement,
    // so Ahmet has 14 rows in all.
    QCOMPARE(Count(QStringLiteral("ADI = '<BOŞ>'")), 13);
    QCOMPARE(Count(QStringLiteral("SAAT = '10:00' AND ADI = '<BOŞ>'")), 1);
  }

  // Booking 1 starts at 09:00 to 09:15 and is moved to gun, bas and bit. The columns trh and bitis
  // are what the table must hold afterwards: the new span after a save, the old one after a
  // refusal. An empty mesaj means the save must succeed.
  void changePage_data()
  {
    QTest::addColumn<QDate>("gun");
    QTest::addColumn<QString>("bas");
    QTest::addColumn<QString>("bit");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QDateTime>("trh");
    QTest::addColumn<QDateTime>("bitis");
    const QDateTime eski(kGun, QTime(9, 0));
    QTest::newRow("end 10:30 keeps its date") << kGun << "09:00"
                                              << "10:30" << QString() << eski << QDateTime(kGun, QTime(10, 30));
    // The 11:00 booking holds 11:00 to 11:15: a span reaching into it is refused, one that
    // ends where it begins or begins where it ends is not.
    QTest::newRow("end over the next booking") << kGun << "09:00"
                                               << "11:30" << kDolu << eski << QDateTime(kGun, QTime(9, 15));
    // This span encloses the whole 11:00 booking, so neither of its ends lies inside that booking;
    // checking the ends alone would miss the clash.
    QTest::newRow("10:50 to 11:20") << kGun << "10:50"
                                    << "11:20" << kDolu << eski << QDateTime(kGun, QTime(9, 15));
    QTest::newRow("11:05 inside it") << kGun << "11:05"
                                     << "11:10" << kDolu << eski << QDateTime(kGun, QTime(9, 15));
    QTest::newRow("ends at its start") << kGun << "10:45"
                                       << "11:00" << QString() << QDateTime(kGun, QTime(10, 45))
                                       << QDateTime(kGun, QTime(11, 0));
    QTest::newRow("begins at its end") << kGun << "11:15"
                                       << "11:30" << QString() << QDateTime(kGun, QTime(11, 15))
                                       << QDateTime(kGun, QTime(11, 30));
    // The end follows the start's day.
    QTest::newRow("another day and hour") << kGun.addDays(1) << "10:00"
                                          << "10:15" << QString()
                                          << QDateTime(kGun.addDays(1), QTime(10, 0)) << QDateTime(kGun.addDays(1), QTime(10, 15));
    QTest::newRow("two days back") << kGun.addDays(-2) << "09:00"
                                   << "09:15" << QString()
                                   << QDateTime(kGun.addDays(-2), QTime(9, 0)) << QDateTime(kGun.addDays(-2), QTime(9, 15));
    const QString sonra = QStringLiteral("\"Bitiş\" zamanı \"Başlangıç\" zamanından sonra olmalı.");
    QTest::newRow("end before the start") << kGun << "10:00"
                                          << "09:30" << sonra << eski << QDateTime(kGun, QTime(9, 15));
    // A booking of no length is refused like one that runs backwards.
    QTest::newRow("end at the start") << kGun << "10:00"
                                      << "10:00" << sonra << eski << QDateTime(kGun, QTime(9, 15));
    QTest::newRow("taken target") << kGun << "11:00"
                                  << "11:15" << kDolu << eski << QDateTime(kGun, QTime(9, 15));
    // The message is searched for as a part, so it is enough that it names the start box.
    QTest::newRow("bad start") << kGun << "25:61"
                               << "11:15"
                               << "Başlangıç saati" << eski << QDateTime(kGun, QTime(9, 15));
    QTest::newRow("bad end") << kGun << "09:00"
                             << "9x"
                             << "Bitiş saati" << eski << QDateTime(kGun, QTime(9, 15));
  }
  void changePage()
  {
    QFETCH(QDate, gun);
    QFETCH(QString, mesaj);
    Randevu(1, kAhmet, QDateTime(kGun, QTime(9, 0)), QStringLiteral("AYŞE"));
    Randevu(2, kAhmet, QDateTime(kGun, QTime(11, 0)), QStringLiteral("DOLU"));
    TFormRandevuF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheetDegistir);
    QVERIFY(!f.ActionTumSaatler->isVisible());
    QVERIFY(!f.EditTIP->isEnabled());
    QCOMPARE(f.EditSaat1->currentText(), QStringLiteral("09:00"));
    f.EditTRH->setDate(gun);
    QFETCH(QString, bas);
    QFETCH(QString, bit);
    // The text is set directly, not typed, which lets values such as 25:61 past the key filter and
    // leaves them to the save. The start goes in first because a change of start can move the end
    // along.
    f.EditSaat1->setEditText(bas);
    f.EditSaat2->setEditText(bit);
    f.ActionKaydet->trigger();
    if (mesaj.isEmpty())
      QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
    else {
      QVERIFY2(m_prompter.Last().contains(mesaj), qPrintable(m_prompter.Last()));
      // After a refusal the record is still being edited, so the desk can correct it.
      QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
    }
    QFETCH(QDateTime, trh);
    QFETCH(QDateTime, bitis);
    // These three are read from the table after refusals too, which shows that a refused save
    // changed nothing. SAAT must keep agreeing with TRH.
    QCOMPARE(Value(QStringLiteral("SELECT TRH FROM TBL_RANDEVU WHERE REF = 1")).toDateTime(), trh);
    QCOMPARE(Value(QStringLiteral("SELECT SAAT FROM TBL_RANDEVU WHERE REF = 1")).toString(), trh.toString(QStringLiteral("HH:mm")));
    QCOMPARE(Value(QStringLiteral("SELECT TRH_BITIS FROM TBL_RANDEVU WHERE REF = 1")).toDateTime(), bitis);
  }

  // The start time typed on the change page takes the end with it, the length kept: saved
  // at once, no refusal of an end left behind.
  void startMovedTakesTheEnd_data()
  {
    // The expected end is the typed start plus uzunluk, the length stored before: 09:45 and 60
    // minutes give 10:45.
    QTest::addColumn<int>("uzunluk");
    QTest::addColumn<QString>("bas");
    QTest::addColumn<QDateTime>("bitis");
    QTest::addColumn<QString>("saat");
    QTest::newRow("later") << 15 << "10:30" << QDateTime(kGun, QTime(10, 45)) << "10:30";
    QTest::newRow("earlier") << 15 << "08:30" << QDateTime(kGun, QTime(8, 45)) << "08:30";
    QTest::newRow("an hour long") << 60 << "09:45" << QDateTime(kGun, QTime(10, 45)) << "09:45";
    // 23:55 plus 15 minutes is 00:10, so the end must fall on the following day.
    QTest::newRow("past midnight") << 15 << "23:55" << QDateTime(kGun.addDays(1), QTime(0, 10)) << "23:55";
    QTest::newRow("typed without a colon") << 15 << "1045" << QDateTime(kGun, QTime(11, 0)) << "10:45";
    QTest::newRow("one digit hour") << 15 << "9:30" << QDateTime(kGun, QTime(9, 45)) << "09:30";
  }
  void startMovedTakesTheEnd()
  {
    QFETCH(int, uzunluk);
    QFETCH(QString, bas);
    QFETCH(QDateTime, bitis);
    Randevu(1, kAhmet, QDateTime(kGun, QTime(9, 0)), QStringLiteral("AYŞE"));
    // The helper stores 15 minutes, so the length under test is set here, before the form reads
    // the row.
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET TRH_BITIS = TRH + make_interval(mins => ?) WHERE REF = 1"), {uzunluk});
    TFormRandevuF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.EditSaat1->currentText(), QStringLiteral("09:00"));
    f.EditSaat1->setFocus(Qt::TabFocusReason);
    f.EditSaat1->lineEdit()->selectAll();
    QTest::keyClicks(f.EditSaat1->lineEdit(), bas);
    QTest::keyClick(f.EditSaat1->lineEdit(), Qt::Key_Tab);
    // F2 goes to whichever widget took the focus, which shows that the save key works right after
    // the time box is left.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
    QFETCH(QString, saat);
    QCOMPARE(Value(QStringLiteral("SELECT SAAT FROM TBL_RANDEVU WHERE REF = 1")).toString(), saat);
    QCOMPARE(Value(QStringLiteral("SELECT TRH_BITIS FROM TBL_RANDEVU WHERE REF = 1")).toDateTime(), bitis);
  }

  // A slot is taken by a booking that holds the doctor's time, waiting or come, as the save's
  // clash rule counts it: a cancelled, given-up or missed booking leaves it free, and the
  // desk books it.
  void heldSlotsOnly_data()
  {
    // DURUM 0 and 1 hold the slot; 2, 4 and 5 leave it free. The list and the save are both tested
    // with the same value, so they cannot drift apart unnoticed.
    QTest::addColumn<int>("durum");
    QTest::addColumn<bool>("dolu");
    QTest::newRow("waiting") << 0 << true;
    QTest::newRow("came") << 1 << true;
    QTest::newRow("did not come") << 2 << false;
    QTest::newRow("gave up") << 4 << false;
    QTest::newRow("cancelled") << 5 << false;
  }
  void heldSlotsOnly()
  {
    QFETCH(int, durum);
    QFETCH(bool, dolu);
    Randevu(1, kAhmet, QDateTime(kGun, QTime(9, 30)), QStringLiteral("AYŞE"));
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET DURUM = ? WHERE REF = 1"), {durum});
    TFormRandevuF f;
    YeniAc(f, 0);
    QCOMPARE(Saatler(f).contains(QStringLiteral("09:30=AYŞE")), dolu);
    QVERIFY(TuslaSec(f, QStringLiteral("VELİ"), 0, 2));  // 09:30
    QTest::keyClick(f.GridSaat, Qt::Key_F2);
    if (dolu) {
      QCOMPARE(m_prompter.Last(), QStringLiteral("error: ") + kDolu);
    } else {
      QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
      // The old row keeps its own DURUM and the name AYŞE, so only the new booking can match.
      QCOMPARE(Count(QStringLiteral("SAAT = '09:30' AND ADI = 'VELİ' AND DURUM = 0")), 1);
    }
  }

  // The new appointment's one "Hasta Adı" box holds the whole name: its last word is stored
  // as the surname, the words before it as the given names.
  void wholeNameSplits_data()
  {
    // An invalid QVariant in soyadi means the surname must be NULL, not an empty text.
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QVariant>("soyadi");
    QTest::newRow("name and surname") << "AYŞE YILMAZ"
                                      << "AYŞE" << QVariant(QStringLiteral("YILMAZ"));
    QTest::newRow("two given names") << "AYŞE NUR YILMAZ"
                                     << "AYŞE NUR" << QVariant(QStringLiteral("YILMAZ"));
    QTest::newRow("blanks around") << "  ALİ   VELİ  "
                                   << "ALİ" << QVariant(QStringLiteral("VELİ"));
    QTest::newRow("one word") << "ALİX"
                              << "ALİX" << QVariant();
  }
  void wholeNameSplits()
  {
    QFETCH(QString, yazilan);
    TFormRandevuF f;
    YeniAc(f, 0);
    QVERIFY(TuslaSec(f, yazilan, 0, 1));
    QTest::keyClick(f.GridSaat, Qt::Key_F2);
    QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
    QTEST(Value(QStringLiteral("SELECT ADI FROM TBL_RANDEVU WHERE SAAT = '09:15'")).toString(), "adi");
    QFETCH(QVariant, soyadi);
    const QVariant kayitli = Value(QStringLiteral("SELECT SOYADI FROM TBL_RANDEVU WHERE SAAT = '09:15'"));
    // A NULL from the database can be a typed null, which does not equal an invalid QVariant; both
    // sides are brought to the same form before comparing.
    QCOMPARE(kayitli.isNull() ? QVariant() : QVariant(kayitli.toString()), soyadi);
    // The slot list shows the name whole again.
    f.close();
    TFormRandevuF g;
    YeniAc(g, 0);
    // simplified() trims the text and joins runs of blanks, so "  ALİ   VELİ  " is expected as
    // "ALİ VELİ".
    QVERIFY(Saatler(g).contains(QStringLiteral("09:15=") + yazilan.simplified()));
  }

  // A device (cabin) is booked once at a time, whoever the doctor; a laboratory booking (no
  // doctor) is counted against the laboratory's other bookings. On the change page: the
  // span, the device and the reason typed, F2.
  void deviceAndLaboratoryClash_data()
  {
    QTest::addColumn<int>("cihaz");  // the other booking's device, or 0
    QTest::addColumn<int>("digerDoktor");
    QTest::addColumn<int>("gelNeden");  // this booking's reason of arrival
    QTest::addColumn<QString>("mesaj");
    const QString cihazDolu = QStringLiteral("Bu cihazın/kabinin verilen saatte bir randevusu zaten var!");
    // This booking always takes device 1, so cihaz decides whether the device clashes. A
    // digerDoktor of -1 makes the other booking a laboratory one, and gelNeden 2 does the same for
    // this one.
    QTest::newRow("same device, another doctor") << 1 << kMehmet << 0 << cihazDolu;
    QTest::newRow("another device") << 2 << kMehmet << 0 << QString();
    QTest::newRow("two laboratory bookings") << 0 << -1 << 2 << kDolu;
    QTest::newRow("laboratory beside a doctor's") << 0 << kMehmet << 2 << QString();
  }
  void deviceAndLaboratoryClash()
  {
    QFETCH(int, cihaz);
    QFETCH(int, digerDoktor);
    QFETCH(int, gelNeden);
    QFETCH(QString, mesaj);
    // The devices outlive a data row because init does not clear them, so from the second row on
    // the insert has to pass over the ones present.
    Exec(QStringLiteral("INSERT INTO TBL_CIHAZ (REF, KOD, ADI) VALUES (1, 'K1', 'KABİN 1'), (2, 'K2', 'KABİN 2') ON CONFLICT DO NOTHING"));
    Randevu(1, kAhmet, QDateTime(kGun, QTime(9, 0)), QStringLiteral("AYŞE"));
    Randevu(2, digerDoktor, QDateTime(kGun, QTime(10, 0)), QStringLiteral("DOLU"));
    // Device 0 is stored as NULL, so a booking without a device cannot match another by its
    // number.
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET CIHAZ_REF = ?, GEL_NEDEN = ? WHERE REF = 2"),
         {cihaz > 0 ? QVariant(cihaz) : QVariant(), digerDoktor == -1 ? 2 : 0});
    TFormRandevuF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // 10:05 to 10:20 overlaps the other booking, 10:00 to 10:15, by ten minutes, so only the
    // device, doctor and laboratory rules decide.
    f.EditSaat1->setEditText(QStringLiteral("10:05"));
    f.EditSaat2->setEditText(QStringLiteral("10:20"));
    f.EditCihaz->setCurrentIndex(f.EditCihaz->findData(1));
    // findData gives -1 when the device is not in the list, which would leave the box empty and
    // let the clash rows fail for the wrong reason.
    QCOMPARE(f.EditCihaz->currentData().toInt(), 1);
    f.EditGelNeden->setCurrentIndex(f.EditGelNeden->findData(gelNeden));
    f.EditGelNeden->setFocus();
    QTest::keyClick(f.EditGelNeden, Qt::Key_F2);
    if (mesaj.isEmpty()) {
      QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
      QCOMPARE(Value(QStringLiteral("SELECT TRH FROM TBL_RANDEVU WHERE REF = 1")).toDateTime(), QDateTime(kGun, QTime(10, 5)));
      QCOMPARE(Value(QStringLiteral("SELECT CIHAZ_REF FROM TBL_RANDEVU WHERE REF = 1")).toInt(), 1);
    } else {
      QCOMPARE(m_prompter.Last(), QStringLiteral("error: ") + mesaj);
      QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
      QCOMPARE(Value(QStringLiteral("SELECT TRH FROM TBL_RANDEVU WHERE REF = 1")).toDateTime(), QDateTime(kGun, QTime(9, 0)));
    }
  }

  // An older row stored without an end after its start is offered one period long, and a
  // save on the change page keeps that end rather than refusing the row.
  void rowWithoutAnEnd_data()
  {
    // Holds a piece of SQL, a literal or a column name, which is why it is put in with arg; bound
    // as a value it would be a text.
    QTest::addColumn<QString>("bitis");
    QTest::newRow("no end") << "NULL";
    QTest::newRow("end at the start") << "TRH";
  }
  void rowWithoutAnEnd()
  {
    QFETCH(QString, bitis);
    Randevu(1, kAhmet, QDateTime(kGun, QTime(9, 0)), QStringLiteral("AYŞE"));
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET TRH_BITIS = %1 WHERE REF = 1").arg(bitis));
    TFormRandevuF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    // The start 09:00 plus the 15 minute period. Nothing is changed before the save, so the
    // offered end is what must be stored.
    QCOMPARE(f.EditSaat2->currentText(), QStringLiteral("09:15"));
    f.ActionKaydet->trigger();
    QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
    QCOMPARE(Value(QStringLiteral("SELECT TRH_BITIS FROM TBL_RANDEVU WHERE REF = 1")).toDateTime(), QDateTime(kGun, QTime(9, 15)));
  }

  void overlongNote()
  {
    Randevu(1, kAhmet, QDateTime(kGun, QTime(9, 0)), QStringLiteral("AYŞE"));
    TFormRandevuF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    // The refusal must name the note's box, and ACK stays NULL because the helper never fills it;
    // a shortened note would show up there.
    QTest::keyClicks(f.EditACK2, QString(201, QLatin1Char('x')));
    f.ActionKaydet->trigger();
    QVERIFY2(m_prompter.Last().contains(QStringLiteral("Açıklama")), qPrintable(m_prompter.Last()));
    QVERIFY(Value(QStringLiteral("SELECT ACK FROM TBL_RANDEVU WHERE REF = 1")).isNull());
  }

  // The phone box of a new appointment: typed with the trunk 0 it is stored right; a number
  // that does not fit is refused by the box's name and nothing is written.
  void telefon_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("kayitli");
    QTest::addColumn<QString>("mesaj");
    // The leading 0 is dropped, which leaves the ten digits 5321234567 for the mask.
    QTest::newRow("trunk 0") << "05321234567"
                             << "(532) 123 45 67"
                             << "";
    QTest::newRow("trunk 0 with blanks") << "0532 123 45 67"
                                         << "(532) 123 45 67"
                                         << "";
    QTest::newRow("+90") << "+90 532 123 45 67"
                         << "(532) 123 45 67"
                         << "";
    const QString gecersiz = QStringLiteral("\"Telefon\" alanındaki numara geçerli bir telefon numarası değil: alan koduyla "
                                            "birlikte 10 haneli olmalı, örneğin (532) 123 45 67.");
    QTest::newRow("too short") << "0532 123"
                               << "" << gecersiz;
    // Nothing is cut to fit the mask.
    QTest::newRow("a digit too many") << "0532 123 45 678"
                                      << "" << gecersiz;
    QTest::newRow("British") << "+44 20 7946 0958"
                             << "" << gecersiz;
    // Its digits are ten with the 1 counted, so a check on the number of digits alone would let it
    // pass.
    QTest::newRow("American, ten digits after +1") << "+1 212 555 123"
                                                   << "" << gecersiz;
  }
  void telefon()
  {
    QFETCH(QString, yazilan);
    QFETCH(QString, kayitli);
    QFETCH(QString, mesaj);
    TFormRandevuF f;
    YeniAc(f, 0);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.GridSaat->selectRow(2);
    f.EditADI->setText(QStringLiteral("ALİ"));
    QTest::keyClicks(f.EditADI, QStringLiteral("X"));
    f.EditTELEFON->setFocus();
    QTest::keyClicks(f.EditTELEFON, yazilan);
    // Triggered while the phone box still has the focus, so the save itself must check what was
    // typed.
    f.ActionKaydet->trigger();
    QCoreApplication::processEvents();
    if (mesaj.isEmpty()) {
      QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
      QCOMPARE(Value(QStringLiteral("SELECT TELEFON FROM TBL_RANDEVU")).toString(), kayitli);
    } else {
      // The whole list is compared, so the refusal must be told exactly once.
      QCOMPARE(m_prompter.Messages, QStringList{QStringLiteral("error: ") + mesaj});
      QCOMPARE(Count(QStringLiteral("TRUE")), 0);
      QCOMPARE(f.QueryF.State(), TDataSetState::dsInsert);
    }
  }

  // Desk A holds its booking in an open transaction while desk B books the same slot.
  void twoDesks_data()
  {
    // Desk A posts a TIP 0 booking with durumA, desk B the same doctor and time with tipB; mesaj
    // is what B must get back. DURUM 5 on A's side or TIP 1 on B's side lets both rows stand.
    QTest::addColumn<int>("tipB");
    QTest::addColumn<int>("durumA");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("same slot refused") << 0 << 0 << kDolu;
    QTest::newRow("A cancelled") << 0 << 5 << QString();
    QTest::newRow("a session is never refused") << 1 << 0 << QString();
  }
  void twoDesks()
  {
    QFETCH(int, tipB);
    QFETCH(int, durumA);
    const QDateTime trh(kGun, QTime(9, 15));
    // aPosted holds B back until A's row is written but not committed; bPosting holds A's commit
    // back until B is on its way. Without them the order of the two desks would be left to chance.
    QSemaphore aPosted, bPosting;
    QString mesajB, mesajA;
    bool bInsert = false;
    QThread* a = QThread::create([&] {
      TMasa masa;
      masa.dm.StartTransaction();
      mesajA = masa.Yaz(100, kAhmet, trh, 0, durumA);
      aPosted.release();
      bPosting.acquire();
      // B gives its signal just before it posts, so the pause lets its insert reach the database
      // while A's transaction is still open.
      QThread::msleep(400);  // B waits on the slot index meanwhile
      masa.dm.CommitTransaction();
    });
    QThread* b = QThread::create([&] {
      TMasa masa;
      aPosted.acquire();
      bPosting.release();
      masa.dm.StartTransaction();
      mesajB = masa.Yaz(200, kAhmet, trh, tipB);
      // Copied out before the desk is destroyed at the end of the thread's function.
      bInsert = masa.stillInsert;
      // After a refusal there is nothing to keep, so the transaction is rolled back, not
      // committed.
      if (mesajB.isEmpty())
        masa.dm.CommitTransaction();
      else
        masa.dm.RollbackTransaction();
    });
    a->start();
    b->start();
    // The texts and the flag are plain variables written in the threads; they may be read only
    // after both waits have returned. The limit turns a deadlock into a failure.
    QVERIFY(a->wait(20000));
    QVERIFY(b->wait(20000));
    delete a;
    delete b;
    QCOMPARE(mesajA, QString());
    QFETCH(QString, mesaj);
    QCOMPARE(mesajB, mesaj);
    QCOMPARE(Count(QStringLiteral("REF = 200")), mesaj.isEmpty() ? 1 : 0);
    // The flag is checked only where a refusal is expected, since a successful post never sets it.
    if (!mesaj.isEmpty())
      QVERIFY(bInsert);
  }

  // "Tüm Saatler" while another desk books 09:15 and has not committed yet.
  void tumSaatlerRacing()
  {
    QSemaphore aPosted, go;
    QThread* a = QThread::create([&] {
      TMasa masa;
      masa.dm.StartTransaction();
      masa.Yaz(100, kAhmet, QDateTime(kGun, QTime(9, 15)));
      aPosted.release();
      go.acquire();
      QThread::msleep(400);
      masa.dm.CommitTransaction();
    });
    TFormRandevuF f;
    // The slot list is built before desk A starts, so 09:15 still looks free to this form.
    YeniAc(f, 0);
    a->start();
    aPosted.acquire();
    go.release();
    // Runs while desk A still holds its uncommitted row; it must get past the clash at 09:15 and
    // report success.
    QVERIFY(f.ActionTumSaatlerExecute());
    QVERIFY(a->wait(20000));
    delete a;
    // Desk A's booking and 12 placeholders; 09:15 is neither booked twice nor left out.
    QCOMPARE(Count(QStringLiteral("DOKTOR_REF = ?"), {kAhmet}), 13);
    // The name desk A's Yaz writes, so its booking survived and was not replaced by a placeholder.
    QCOMPARE(Value(QStringLiteral("SELECT ADI FROM TBL_RANDEVU WHERE SAAT = '09:15'")).toString(), QStringLiteral("MASA"));
  }
};

// Supplies a main with a QApplication, which the widgets need. The .moc include below belongs to
// it, because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestRandevuF)
#include "test_randevuf.moc"
