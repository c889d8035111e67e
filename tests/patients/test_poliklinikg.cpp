// The doctor's queue: which appointments and admissions it lists, the row colours, and what
// its buttons open.
#include "CurrentParam.h"
#include "EkranYok.h"
#include "FakeUser.h"
#include "OnModal.h"
#include "PoliklinikG.h"
#include "RandevuF.h"
#include "ScreenRegistry.h"
#include "TestSql.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QScopeGuard>
#include <QHeaderView>
#include <QToolButton>
#include <QTest>

namespace {
// The signed-in doctor for the whole run. Fixture rows meant to be listed carry 10; rows under
// doctor 11 are there to be left out.
constexpr int kDoktor = 10;

}  // namespace

// initTestCase fills one set of rows that every test shares, so a test that alters a row puts it
// back or deletes what it added. Qt Test runs the slots in the order they are declared, and
// hastaKapat's plain INSERTs of department and social security 1 count on those rows not existing
// yet.
class TestPoliklinikG : public QObject, TTestSql {
  Q_OBJECT
  TFakePrompter m_prompter;
  // Read once from the database server. Fixture days and the ranges set in the date boxes are
  // offsets from it, so both sides agree on what today is.
  QDate m_bugun;

  // Collects the REF of each row as text, so a whole list can be compared in one check whatever
  // order the query returns.
  static QStringList Refs(TKorQuery& q)
  {
    QStringList r;
    for (int i = 0; i < q.RecordCount(); ++i)
      r << q.ValueAt(i, q.FindField(QStringLiteral("REF"))).toString();
    // Text order, not numeric: "20" would come before "4". Expected lists have to be written the
    // same way.
    std::sort(r.begin(), r.end());
    return r;
  }
  // A full hour on a day counted from today: Gun(-1, 8) is yesterday at 08:00, Gun(1, 0) is the
  // midnight that ends today.
  QDateTime Gun(int gun, int saat) const { return QDateTime(m_bugun.addDays(gun), QTime(saat, 0)); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_poliklinikg"));
    m_bugun = m_dm->ServerDate().date();
    // Has to be set before a test builds its form, since the expected lists hold doctor 10's rows
    // only. init() leaves it alone, so it stays for the run.
    CurrentUser.Ref = kDoktor;
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI) VALUES (10, 0, 0, 'MEHMET ÖZ'), (11, 0, 0, 'CAN EREN')"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (1, 'AYŞE', 'YILMAZ'), (2, 'ALİ', 'KAYA')"));
    // TRH and SAAT come from the same moment, so the two cannot disagree. The type is a QVariant
    // so that a row can store NULL, and the surname is the row's own number.
    const auto randevu = [this](int ref, int doktor, const QDateTime& trh, QVariant tip, int durum) {
      Exec(QStringLiteral("INSERT INTO TBL_RANDEVU (REF, DOKTOR_REF, TRH, SAAT, TIP, DURUM, ADI, SOYADI) VALUES (?, ?, ?, ?, ?, ?, 'HASTA', ?)"),
           {ref, doktor, trh, trh.toString(QStringLiteral("HH:mm")), tip, durum, QString::number(ref)});
    };
    randevu(1, kDoktor, Gun(0, 9), 0, 0);            // waiting
    // Differs from appointment 1 only in its hour and in admission 50 below, which names it in
    // RANDEVU_REF. That link alone must keep it off the list.
    randevu(2, kDoktor, Gun(0, 10), 0, 0);           // its admission is open
    randevu(3, kDoktor, Gun(0, 11), 1, 0);           // a session
    randevu(4, kDoktor, Gun(0, 12), QVariant(), 1);  // came, type not set
    // This row and the next vary only the state: 2 and 5 are not listed, while 0 and 1 are.
    randevu(5, kDoktor, Gun(0, 13), 0, 2);
    randevu(6, kDoktor, Gun(0, 14), 0, 5);
    randevu(7, 11, Gun(0, 9), 0, 0);        // another doctor
    // Exactly midnight, the first moment outside a range ending today. It would slip in if the
    // upper bound included the following day's 00:00.
    randevu(8, kDoktor, Gun(1, 0), 0, 0);   // the day after the range
    randevu(9, kDoktor, Gun(0, 15), 3, 0);  // a vaccination
    const auto kabul = [this](int ref, int doktor, const QDateTime& trh, int durum, QVariant tedavi, QVariant eski, QVariant randevu) {
      Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, DOKTOR_REF, TRH, SAAT, DURUM, MEDULA_TEDAVI_TURU, "
                          "MEDULA_ESKI_TAKIPNO, RANDEVU_REF) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)"),
           {ref, doktor, trh, trh.toString(QStringLiteral("HH:mm")), durum, tedavi, eski, randevu});
    };
    kabul(50, kDoktor, Gun(0, 10), 0, 3, QVariant(), 2);                     // day treatment: aqua
    // At 23:00 it also checks that the last day counts up to its end, not just to its first
    // moment.
    kabul(51, kDoktor, Gun(0, 23), 0, 3, QStringLiteral("T1"), QVariant());  // both: yellow
    kabul(52, kDoktor, Gun(0, 11), 1, 0, QVariant(), QVariant());            // closed
    kabul(53, kDoktor, Gun(1, 0), 0, 0, QVariant(), QVariant());             // the day after the range
    kabul(54, 11, Gun(0, 10), 0, 0, QVariant(), QVariant());
    // Appears only when a test moves the start back by a day; the form's default range leaves it
    // out.
    kabul(55, kDoktor, Gun(-1, 8), 0, 0, QStringLiteral("T2"), QVariant());  // the first date
  }
  void init()
  {
    // Several tests require that no message, or no error, was shown, so messages from an earlier
    // test or data row must not carry over.
    m_prompter.Messages.clear();
  }

  void lists_data()
  {
    QTest::addColumn<bool>("kapali");
    QTest::addColumn<QStringList>("randevular");
    QTest::addColumn<QStringList>("kabuller");
    // Of the waiting appointments, 4 stays although its type is NULL, while 3 and 9 drop out for
    // types 1 and 3.
    QTest::newRow("open admissions") << false << QStringList{"1", "4"} << QStringList{"50", "51", "55"};
    // The box adds admission 52 and nothing else: the appointments are the same in both rows.
    QTest::newRow("closed ones too") << true << QStringList{"1", "4"} << QStringList{"50", "51", "52", "55"};
  }
  void lists()
  {
    QFETCH(bool, kapali);
    TFormPoliklinikG g;
    // Only the start is moved. The end stays at the form's own default, which has to be today for
    // 51 to be in and 53 out.
    g.EditTarih1->setDate(m_bugun.addDays(-1));
    g.CheckKapali->setChecked(kapali);
    g.ActionYenile->trigger();
    QTEST(Refs(g.QRandevu), "randevular");
    QTEST(Refs(g.QHstKabul), "kabuller");
    QVERIFY(!g.PageControl1->isTabEnabled(0));  // no prescription list in this program
  }

  // "Yenile" reads both grids again: each keeps its columns, captions and widths.
  void columnsHoldOverYenile()
  {
    TFormPoliklinikG g;
    g.EditTarih1->setDate(m_bugun.addDays(-1));
    QToolButton* yenile = nullptr;
    // The button is found through its default action, so the test clicks what the user clicks
    // instead of triggering the action directly.
    for (QToolButton* b : g.findChildren<QToolButton*>())
      if (b->defaultAction() == g.ActionYenile)
        yenile = b;
    QVERIFY(yenile);
    // Describes the visible columns from left to right as "caption:width", for example "Saat:60".
    // Walking visual positions and skipping hidden sections means a moved, renamed, resized or
    // reappearing column changes the result.
    auto gorunen = [](QTableView* t) {
      QStringList r;
      const QHeaderView* h = t->horizontalHeader();
      for (int v = 0; v < h->count(); ++v)
        if (const int c = h->logicalIndex(v); !h->isSectionHidden(c))
          r << t->model()->headerData(c, Qt::Horizontal).toString() + QLatin1Char(':') + QString::number(h->sectionSize(c));
      return r;
    };
    // Taken before the first click, as the state that each re-read must reproduce.
    const QStringList randevu = gorunen(g.GridRandevu), kabul = gorunen(g.GridHstKabul);
    QCOMPARE(randevu.mid(0, 2), (QStringList{QStringLiteral("Saat:60"), QStringLiteral("Adı:170")}));
    QCOMPARE(randevu.size(), 3);
    // The second pass re-reads a grid that has already been re-read once, which catches a layout
    // that survives only the first time.
    for (int kez = 0; kez < 2; ++kez) {
      QTest::mouseClick(yenile, Qt::LeftButton);
      QCOMPARE(gorunen(g.GridRandevu), randevu);
      QCOMPARE(gorunen(g.GridHstKabul), kabul);
    }
    QVERIFY(m_prompter.Messages.isEmpty());
  }

  void colours_data()
  {
    QTest::addColumn<QVariant>("tedavi");
    QTest::addColumn<QVariant>("eski");
    QTest::addColumn<QColor>("renk");
    // A default QColor is invalid and stands for no colour, which differs from any real one, black
    // included.
    QTest::newRow("none") << QVariant() << QVariant() << QColor();
    QTest::newRow("day treatment") << QVariant(3) << QVariant() << QColor(Qt::cyan);
    // An old number holding just a space counts as none, so the row stays cyan instead of turning
    // yellow.
    QTest::newRow("empty old number") << QVariant(3) << QVariant(QStringLiteral(" ")) << QColor(Qt::cyan);
    QTest::newRow("old follow-up") << QVariant(0) << QVariant(QStringLiteral("T1")) << QColor(Qt::yellow);
    QTest::newRow("both: yellow") << QVariant(3) << QVariant(QStringLiteral("T1")) << QColor(Qt::yellow);
  }
  void colours()
  {
    QFETCH(QVariant, tedavi);
    QFETCH(QVariant, eski);
    // Called on the class, so the colour rule is checked without a form or a query.
    QTEST(TFormPoliklinikG::SatirRengi(tedavi, eski), "renk");
  }
  void gridColours()
  {
    TFormPoliklinikG g;
    // No date is set and "Yenile" is not triggered: the new form has already read its lists for
    // today alone, which is why 55 is missing.
    QCOMPARE(Refs(g.QHstKabul), (QStringList{"50", "51"}));
    // Reads the colour through the grid's model, as the view does when painting. A row without one
    // gives an invalid QColor.
    const auto renk = [&](int row) { return g.GridHstKabul->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(); };
    // Row 0 is admission 50 at 10:00, with treatment type 3 and no old number; row 1 is 51 at
    // 23:00, with both. Refs sorts its result, so these two checks also depend on the grid's own
    // order.
    QCOMPARE(renk(0), QColor(Qt::cyan));
    QCOMPARE(renk(1), QColor(Qt::yellow));
  }

  // A double-click and "Muayene" open the real examination record on the chosen admission,
  // one screen for all.
  void muayene()
  {
    TFormPoliklinikG g;
    QVERIFY(g.ActionMuayene->isEnabled());
    QList<int> acilan;
    QList<QWidget*> ekranlar;
    // Call it before each step that opens the screen. The callback notes the admission and the
    // window, then rejects the dialog so that the opening call can return.
    auto bak = [&] {
      OnModal([&](QWidget* w) {
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("TFormPoliklinikF"));
        auto* f = qobject_cast<TFormQueryF*>(w);
        // A wrong kind of window or an empty query is recorded as -1, so the comparison below
        // fails with a readable value and no null pointer is followed.
        acilan << (f && f->QueryF.Active() && !f->QueryF.IsEmpty() ? f->QueryF.FieldByName(QStringLiteral("REF")).AsInteger() : -1);
        ekranlar << w;
        qobject_cast<QDialog*>(w)->reject();
      });
    };
    // The second admission double-clicked as a mouse does it (its first click, then the
    // double one), the first one by "Muayene".
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // The middle of the patient name cell in row 1, which is admission 51. The field's index in
    // the query serves as the model column.
    const QPoint ikinci =
        g.GridHstKabul->visualRect(g.GridHstKabul->model()->index(1, g.QHstKabul.FindField(QStringLiteral("ADSOY")))).center();
    bak();
    QTest::mouseClick(g.GridHstKabul->viewport(), Qt::LeftButton, {}, ikinci);
    QTest::mouseDClick(g.GridHstKabul->viewport(), Qt::LeftButton, {}, ikinci);
    g.GridHstKabul->selectRow(0);
    bak();
    g.ActionMuayene->trigger();
    QCOMPARE(acilan, (QList<int>{51, 50}));
    QCOMPARE(ekranlar.size(), 2);
    QCOMPARE(ekranlar.at(0), ekranlar.at(1));  // one screen for every admission
    QVERIFY2(m_prompter.Messages.filter(QStringLiteral("error: ")).isEmpty(), qPrintable(m_prompter.Messages.join(u'|')));
    // An empty list examines nothing.
    g.EditTarih1->setDate(m_bugun.addDays(-100));
    g.EditTarih2->setDate(m_bugun.addDays(-90));
    QVERIFY(g.QHstKabul.IsEmpty());
    g.ActionMuayene->trigger();
    QCOMPARE(acilan.size(), 2);
  }

  // The list's date range takes dates typed key by key, with or without dots; the lists are
  // read again once the date is typed whole, never for a half-typed one on the way.
  void tarihAraligiYazilir_data()
  {
    QTest::addColumn<QString>("bicim");
    // Ten keys for a whole date here, eight in the row below; the test expects the read on the
    // last key in both.
    QTest::newRow("with dots") << "dd.MM.yyyy";
    QTest::newRow("without dots") << "ddMMyyyy";
  }
  void tarihAraligiYazilir()
  {
    QFETCH(QString, bicim);
    TFormPoliklinikG g;
    g.show();
    g.activateWindow();
    // Key presses reach the date boxes only if they can take focus, which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(&g));
    int okunan = 0;
    // Each read of the appointment list sends one statement containing this text, so the counter
    // tells how often the lists were read.
    m_dm->SetStatementRecorder([&okunan](const QString& s) {
      if (s.contains(QLatin1String("from TBL_RANDEVU R")))
        ++okunan;
    });
    // The recorder holds a reference to the local okunan. The guard, declared later, is destroyed
    // first, so the recorder is gone before the counter is, even when a check returns early.
    const auto geri = qScopeGuard([this] { m_dm->SetStatementRecorder({}); });
    const auto yaz = [&](QDateEdit* e, const QDate& d) {
      e->setFocus();
      QTest::keyClick(e, Qt::Key_Home);  // a box already entered is typed over from its start
      const QString t = d.toString(bicim);
      for (int i = 0; i < t.size(); ++i) {
        okunan = 0;
        QTest::keyClick(e, t.at(i).toLatin1());
        // The counter is reset before each key, so this judges one key at a time: with ten keys,
        // the first nine must cause no read and the tenth exactly one.
        QCOMPARE(okunan, i + 1 < t.size() ? 0 : 1);
      }
      QCOMPARE(e->date(), d);
    };
    yaz(g.EditTarih1, m_bugun.addDays(-100));
    yaz(g.EditTarih2, m_bugun.addDays(-90));
    QVERIFY(g.QHstKabul.IsEmpty());
    // The end goes forward before the start does. Moving the start to yesterday first would leave
    // a range running backwards, with its end still 90 days ago.
    yaz(g.EditTarih2, m_bugun);
    yaz(g.EditTarih1, m_bugun.addDays(-1));
    QVERIFY(!g.QHstKabul.IsEmpty());
  }

  // "Hasta Kapat" opens the real closing screen on the chosen admission; closed there, the
  // admission leaves the open list.
  void hastaKapat()
  {
    {
      // Within this block the closing screen counts as absent, and a form built meanwhile must
      // have its button disabled. The block ends before the second form is built, which needs the
      // screen again.
      TEkranYok kapatYok({QStringLiteral("TFormHastaKapatF")});
      TFormPoliklinikG yok;
      QVERIFY(!yok.ActionHastaKapat->isEnabled());
    }
    // The admission the closing saves is whole: its department and social security too.
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (1, 'DAHİLİYE')"));
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK) VALUES (1, 'SGK')"));
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET BOLUM_REF = 1, SOS_GUV_REF = 1 WHERE REF = 50"));
    TFormPoliklinikG g;
    QVERIFY(g.ActionHastaKapat->isEnabled());
    QString sinif;
    // Stays -1 if no screen opens, so the check below fails instead of passing on a leftover
    // value.
    int acilan = -1;
    OnModal([&](QWidget* w) {
      sinif = QString::fromLatin1(w->metaObject()->className());
      auto* f = qobject_cast<TFormQueryF*>(w);
      QVERIFY(f);
      acilan = f->QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
      f->ActionKaydet->trigger();  // "Taburcu" on the day and discharge code it offers
      if (f->isVisible())          // refused: the test fails below rather than waits
        f->reject();
    });
    g.GridHstKabul->selectRow(0);
    g.ActionHastaKapat->trigger();
    QCOMPARE(sinif, QStringLiteral("TFormHastaKapatF"));
    QCOMPARE(acilan, 50);
    QVERIFY2(m_prompter.Messages.filter(QStringLiteral("error: ")).isEmpty(), qPrintable(m_prompter.Messages.join(u'|')));
    // Read straight from the table, so it proves the closing was stored and not merely shown.
    QCOMPARE(Value(QStringLiteral("SELECT DURUM FROM TBL_HSTKABUL WHERE REF = 50")).toInt(), 1);
    // "Yenile" is not triggered in between: the form itself re-reads the list once the closing
    // screen returns.
    QCOMPARE(Refs(g.QHstKabul), QStringList{"51"});  // refreshed after the close
    // Opens admission 50 again for later tests by resetting its state and clearing the closing
    // fields. The department and social security set above remain.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET DURUM = 0, KAPATMA_TRH = NULL, KAPATMA_SAAT = NULL, "
                        "KAPATMA_PERSONEL_REF = NULL, KAPATMA_TABURCU_KODU = NULL WHERE REF = 50"));
  }

  void randevuGoruntule_data()
  {
    QTest::addColumn<bool>("kaydet");
    QTest::newRow("cancelled: nothing") << false;
    QTest::newRow("saved: logged") << true;
  }
  void randevuGoruntule()
  {
    QFETCH(bool, kaydet);
    // Both data rows work on appointment 1. Clearing its log and its note first lets the saved
    // case expect exactly one entry and makes the typed text a real change.
    Exec(QStringLiteral("DELETE FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'TBL_RANDEVU' AND TABLO_REF = 1"));
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET ACK = NULL WHERE REF = 1"));
    TFormPoliklinikG g;
    // Appointment 1, at 09:00, is the first row of the list.
    g.GridRandevu->selectRow(0);
    OnModal([kaydet](QWidget* w) {
      auto* f = qobject_cast<TFormRandevuF*>(w);
      QVERIFY(f);
      // The appointment screen must open directly on its change page, where the note is typed.
      QCOMPARE(f->PageControl1->currentWidget(), f->TabSheetDegistir);
      if (kaydet) {
        f->EditACK2->setFocus();
        QTest::keyClicks(f->EditACK2, QStringLiteral("ertelendi"));
        f->ActionKaydet->trigger();
      } else {
        f->ActionVazgec->trigger();
      }
    });
    g.ActionRandevuGoruntule->trigger();
    QVERIFY2(m_prompter.Messages.isEmpty(), qPrintable(m_prompter.Messages.join('\n')));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'TBL_RANDEVU' AND TABLO_REF = 1")).toInt(),
             kaydet ? 1 : 0);
    // After cancelling, the note is still NULL, which reads back as an empty string and equals
    // QString().
    QCOMPARE(Value(QStringLiteral("SELECT ACK FROM TBL_RANDEVU WHERE REF = 1")).toString(), kaydet ? QStringLiteral("ertelendi") : QString());
  }

  // A patient admitted on the day of an appointment: the new admission holds the appointment
  // of its doctor, which "Yenile" no longer lists as waiting and shows beside the admission.
  void admittedAppointmentLeavesTheQueue()
  {
    // hastaKapat may already have inserted these rows, but this test can also run alone, so
    // existing ones are accepted.
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (1, 'DAHİLİYE') ON CONFLICT DO NOTHING"));
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK) VALUES (1, 'SGK') ON CONFLICT DO NOTHING"));
    // Patient 2 has two appointments today: 20 at 08:00 with doctor 11 and 21 at 16:00 with doctor
    // 10. Matching on patient and day alone could pick 20, so the pair proves that the doctor
    // counts.
    Exec(QStringLiteral("INSERT INTO TBL_RANDEVU (REF, KIMLIK_REF, DOKTOR_REF, TRH, SAAT, TIP, DURUM, ADI) VALUES "
                        "(20, 2, 11, ?, '08:00', 0, 0, 'ALİ'), (21, 2, ?, ?, '16:00', 0, 0, 'ALİ')"),
         {Gun(0, 8), kDoktor, Gun(0, 16)});
    // Runs even when a check below fails, so the extra rows do not reach other tests. The
    // admission goes first because it refers to appointment 21.
    const auto temizle = qScopeGuard([this] {
      Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 60"));
      Exec(QStringLiteral("DELETE FROM TBL_RANDEVU WHERE REF IN (20, 21)"));
    });
    TFormPoliklinikG g;
    g.ActionYenile->trigger();
    QVERIFY(Refs(g.QRandevu).contains(QStringLiteral("21")));
    // As the desk saves its new protocol: through the admission's template and its rules.
    auto h = m_dm->CloneQuery(m_dm->HstKabul, QStringLiteral("REF = -1"), QString());
    h->Append();
    // RANDEVU_REF is left out on purpose: the 21 found after Post() can then come only from the
    // rules that run on saving.
    const QVariantMap alanlar{{"REF", 60}, {"KIMLIK_REF", 2}, {"DOKTOR_REF", kDoktor}, {"BOLUM_REF", 1}, {"SOS_GUV_REF", 1}, {"TRH", Gun(0, 15)}, {"SAAT", "15:55"}, {"DURUM", 0}};
    // A QVariantMap iterates in key order, so BOLUM_REF is set first and TRH last, whatever order
    // they are written in above.
    for (auto it = alanlar.begin(); it != alanlar.end(); ++it)
      h->FieldByName(it.key()).SetValue(it.value());
    h->Post();
    QCOMPARE(Value(QStringLiteral("SELECT RANDEVU_REF FROM TBL_HSTKABUL WHERE REF = 60")).toInt(), 21);
    g.ActionYenile->trigger();
    QVERIFY(!Refs(g.QRandevu).contains(QStringLiteral("21")));
    // Moves the query to admission 60, so the field read next belongs to that row.
    QVERIFY(g.QHstKabul.Locate(QStringLiteral("REF"), 60));
    // 16:00 is the appointment's hour; the admission's own is 15:55, so the two cannot be
    // confused.
    QCOMPARE(g.QHstKabul.FieldByName(QStringLiteral("RANDEVU_SAAT")).AsString(), QStringLiteral("16:00"));
  }
};

// Supplies main() with an application object for the widgets. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestPoliklinikG)
#include "test_poliklinikg.moc"
