// Treatment sessions: finding them by identity number, names and dates, "Temizle", and the
// list opened for one patient whose new sessions keep that patient.
#include "CurrentParam.h"
#include "FakeUser.h"
#include "SeansF.h"
#include "SeansG.h"
#include "TestSql.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

// Types searches and sessions into the real forms and compares the listed keys and stored rows
// with a small data set inserted once. The rows are dated relative to the server's today, since
// the list's default range runs from 30 days before it up to it. The search tests go through
// Bul(). The later tests bind the list to patient 3, work in the entry form that the list hands
// out, and delete the sessions they added, so that patient is left with session 103 alone.
class TestSeansG : public QObject, TTestSql {
  Q_OBJECT
  TFakePrompter m_prompter;
  QDate m_bugun;

  // Typed into "Arama" and found with Enter.
  QStringList Bul(TFormSeansG& g, const QString& metin)
  {
    // The old text is removed by key so that each search starts from an empty box. With an empty
    // metin only Enter is pressed, which searches by the dates alone. The keys are sorted because
    // the list's own order is not being tested.
    g.EditArama->setFocus();
    g.EditArama->selectAll();
    QTest::keyClick(g.EditArama, Qt::Key_Delete);
    TypeText(g.EditArama, metin);
    QTest::keyClick(g.EditArama, Qt::Key_Return);
    QStringList r = ListValues(g, QStringLiteral("REF"));
    std::sort(r.begin(), r.end());
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_seansg"));
    m_bugun = m_dm->ServerDate().date();
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI) VALUES (10, 0, 0, 'MEHMET ÖZ'), (11, 0, 0, 'CAN EREN')"));
    // The digits 456 occur inside the first two identity numbers, 12345678901 and 99945600011, but
    // not in the third.
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK) VALUES "
                        "(1, 'AYŞE', 'YILMAZ', '12345678901'), (2, 'ALİ', 'KAYA', '99945600011'), (3, 'İPEK', 'ŞEN', '77777777777')"));
    // A session reaches its admitting doctor through its admission: 50 leads to MEHMET ÖZ, 51 to
    // CAN EREN. Session 102 has no admission and must still be listed when no doctor is searched
    // for.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DOKTOR_REF) VALUES (50, 1, ?, 10), (51, 3, ?, 11)"),
         {QDateTime(m_bugun, QTime(8, 0)), QDateTime(m_bugun, QTime(8, 0))});
    const auto seans = [this](int ref, int kimlik, QVariant kabul, const QDateTime& trh, int tip = 1) {
      Exec(QStringLiteral("INSERT INTO TBL_RANDEVU (REF, KIMLIK_REF, HSTKABUL_REF, TRH, SAAT, TIP, DURUM) VALUES (?, ?, ?, ?, ?, ?, 0)"),
           {ref, kimlik, kabul, trh, trh.toString(QStringLiteral("HH:mm")), tip});
    };
    seans(101, 1, 50, QDateTime(m_bugun, QTime(23, 0)));  // late on the last day
    seans(102, 2, QVariant(), QDateTime(m_bugun.addDays(-3), QTime(10, 0)), 3);
    // Exactly 30 days back, on the first day of the default range, which must be included.
    seans(103, 3, 51, QDateTime(m_bugun.addDays(-30), QTime(9, 0)), 2);
    seans(104, 1, 50, QDateTime(m_bugun.addDays(-40), QTime(9, 0)));  // before the range
    seans(105, 1, QVariant(), QDateTime(m_bugun, QTime(9, 0)), 0);    // an appointment, not a session
  }
  void init() { m_prompter.Messages.clear(); }

  void find_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QStringList>("refs");
    QTest::newRow("no text: the range") << QString() << QStringList{"101", "102", "103"};
    QTest::newRow("three digits anywhere") << "456" << QStringList{"101", "102"};
    // Sessions 104 and 105 belong to the same patient, so finding 101 alone shows that the date
    // range and the exclusion of TIP 0 still hold when a name is given.
    QTest::newRow("full name") << "AYŞE YILMAZ" << QStringList{"101"};
    QTest::newRow("full name, typed small") << "ayşe yılmaz" << QStringList{"101"};
    // Without a % the text has to match the whole name, so a first name alone finds nothing. The
    // next row adds the % and finds her.
    QTest::newRow("part of a name") << "AYŞE" << QStringList{};
    QTest::newRow("part with %") << "AYŞE%" << QStringList{"101"};
    // In Turkish the capital of i is İ and the capital of ı is I. Plain case folding would miss
    // this name, and "yılmaz" above as well.
    QTest::newRow("İ typed as i") << "ipek şen" << QStringList{"103"};
    QTest::newRow("admitting doctor") << "MEHMET ÖZ" << QStringList{"101"};
  }
  void find()
  {
    QFETCH(QString, metin);
    TFormSeansG g;
    g.show();
    QVERIFY(!g.QueryG.Active());  // opens on "Bul" only
    QTEST(Bul(g, metin), "refs");
    QVERIFY(!g.ActionDurum->isEnabled());
  }

  void temizle()
  {
    TFormSeansG g;
    g.show();
    // A search is run and the first date moved beforehand, since on a fresh form the query is
    // closed and the text empty already, and the checks below would prove nothing.
    Bul(g, QStringLiteral("456"));
    g.EditIlkTarih->setDate(QDate(2020, 1, 1));
    g.ActionTemizle->trigger();
    QVERIFY(!g.QueryG.Active());
    QVERIFY(g.EditArama->text().isEmpty());
    QCOMPARE(g.EditSonTarih->date(), m_bugun);
    QCOMPARE(g.EditIlkTarih->date(), m_bugun.addDays(-30));
  }

  // As the patient list opens it on its selected patient.
  void forOnePatient()
  {
    TFormSeansG g;
    // The patient is handed over as properties before the form is shown, and KapatAc(true) then
    // opens the list without a search.
    g.setProperty("KimlikRef", 3);
    g.setProperty("KimlikAdi", QStringLiteral("İPEK ŞEN"));
    g.show();
    g.KapatAc(true);
    QCOMPARE(ListValues(g, QStringLiteral("REF")), QStringList{"103"});
    TFormSeansF& f = *g.SeansF();
    f.YeniKayitAc();
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QVERIFY(!f.EditKimlikRef->isEnabled());
    QVERIFY(!f.BtnKimlikRef->isEnabled());
    QCOMPARE(f.EditKimlikRef->text(), QStringLiteral("İPEK ŞEN"));
    f.EditSAAT->clear();
    QTest::keyClicks(f.EditSAAT, QStringLiteral("25:99"));
    QTest::keyClick(f.EditSAAT, Qt::Key_F2);
    QVERIFY2(m_prompter.Last().contains(QStringLiteral("\"Saat\" alanına girilen 25:99 geçerli bir saat değil")), qPrintable(m_prompter.Last()));
    QTest::keyClicks(f.EditACK, QString(201, QLatin1Char('x')));
    // The hour is put right while the 201-character text stays, so the next refusal can only be
    // about the description.
    f.EditSAAT->clear();
    QTest::keyClicks(f.EditSAAT, QStringLiteral("10:30"));
    QTest::keyClick(f.EditSAAT, Qt::Key_F2);
    QVERIFY2(m_prompter.Last().contains(QStringLiteral("Açıklama")), qPrintable(m_prompter.Last()));
    // Only session 103 is there: neither refused save wrote a row.
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RANDEVU WHERE KIMLIK_REF = 3")).toInt(), 1);
    f.EditACK->clear();
    QTest::keyClicks(f.EditACK, QStringLiteral("ilk seans"));
    QTest::keyClick(f.EditACK, Qt::Key_F2);
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RANDEVU WHERE KIMLIK_REF = 3 AND TIP = 1 AND ADI = 'İPEK ŞEN' "
                                  "AND SAAT = '10:30' AND ACK = 'ilk seans'"))
                 .toInt(),
             1);
    // It ends one appointment period after its start, so the book's planner shows its finish;
    // moved to another hour it keeps its length.
    const QString bitis = QStringLiteral("SELECT EXTRACT(EPOCH FROM TRH_BITIS - TRH)::int FROM TBL_RANDEVU WHERE KIMLIK_REF = 3 AND REF <> 103");
    // The period is in minutes and counts as at least 1, so a setting of 0 gives 60 seconds and
    // one of 15 gives 900.
    QCOMPARE(Value(bitis).toInt(), 60 * std::max(1, CurrentParam.RandevuPeriyodu));
    // The length is changed directly in the table, so that a save that recomputed the end from the
    // period would show up unless the period is itself 40. Moved from 10:30 to 11:00, the session
    // must end at 11:40, which is 2400 seconds.
    Exec(QStringLiteral("UPDATE TBL_RANDEVU SET TRH_BITIS = TRH + interval '40 minutes' WHERE KIMLIK_REF = 3 AND REF <> 103"));
    QVERIFY(f.KayitDegistir(Value(QStringLiteral("SELECT REF FROM TBL_RANDEVU WHERE KIMLIK_REF = 3 AND REF <> 103")).toInt()));
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.EditSAAT->setFocus();
    f.EditSAAT->selectAll();
    QTest::keyClicks(f.EditSAAT, QStringLiteral("11:00"));
    QTest::keyClick(f.EditSAAT, Qt::Key_F2);
    QCOMPARE(Value(QStringLiteral("SELECT SAAT FROM TBL_RANDEVU WHERE KIMLIK_REF = 3 AND REF <> 103")).toString(), QStringLiteral("11:00"));
    QCOMPARE(Value(bitis).toInt(), 40 * 60);
    // The next test reads its session with the same condition and expects a single row.
    Exec(QStringLiteral("DELETE FROM TBL_RANDEVU WHERE KIMLIK_REF = 3 AND REF <> 103"));
  }

  // A session's day pasted into "Tarih / Saat" and its time typed: stored as that day and time of the
  // workstation's clock, shown so again, and kept over the saves that follow.
  void dayAndTimeKeptOverSaves()
  {
    TFormSeansG g;
    g.setProperty("KimlikRef", 3);
    g.setProperty("KimlikAdi", QStringLiteral("İPEK ŞEN"));
    g.show();
    g.KapatAc(true);
    TFormSeansF& f = *g.SeansF();
    // The form stays open on the saved record, so the loop below can save the same session again
    // without reloading it.
    f.CloseAfterSave = false;
    f.YeniKayitAc();
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QGuiApplication::clipboard()->setText(QStringLiteral("29.02.2024"));
    f.EditTRH->setFocus(Qt::TabFocusReason);
    QTest::keySequence(f.EditTRH, QKeySequence::Paste);
    QTest::keyClick(f.EditTRH, Qt::Key_Tab);
    QCOMPARE(f.EditTRH->text(), QStringLiteral("29.02.2024"));
    f.EditSAAT->clear();
    QTest::keyClicks(f.EditSAAT, QStringLiteral("01:30"));  // early: the day before on UTC's clock
    // Reads the moment and the separate SAAT text together, so a save that changed just one of
    // them is noticed.
    const auto kayitli = [this] {
      return Value(QStringLiteral("SELECT to_char(TRH, 'YYYY-MM-DD HH24:MI:SS') || ' ' || SAAT FROM TBL_RANDEVU "
                                  "WHERE KIMLIK_REF = 3 AND REF <> 103"))
          .toString();
    };
    // The first pass inserts the row and the next two update it, each with a new description so
    // that there is something to save. An offset applied on saving or reloading would show as a
    // changed day or hour by the second or third pass.
    for (int i = 0; i < 3; ++i) {
      f.EditACK->setFocus();
      f.EditACK->selectAll();
      QTest::keyClicks(f.EditACK, QStringLiteral("seans %1").arg(i));
      QTest::keyClick(f.EditACK, Qt::Key_F2);
      QCOMPARE(m_prompter.Messages, QStringList());
      QCOMPARE(kayitli(), QStringLiteral("2024-02-29 01:30:00 01:30"));
      QCOMPARE(f.EditTRH->text(), QStringLiteral("29.02.2024"));
    }
    Exec(QStringLiteral("DELETE FROM TBL_RANDEVU WHERE KIMLIK_REF = 3 AND REF <> 103"));
  }
};

QTEST_MAIN(TestSeansG)
#include "test_seansg.moc"
