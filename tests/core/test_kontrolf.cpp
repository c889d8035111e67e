/*
 * Tests the check that looks for admission times out of order, first as a plain function over data
 * rows and then through its form. Before every test, and every data row, the admissions table is
 * filled anew over the one connection opened at the start. The form tests click the form's button,
 * follow the walk through its per-row signal, and then look at the list, the caption, the running
 * state and the prompter's messages.
 */
#include "DM.h"
#include "FakeUser.h"
#include "KontrolF.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
QDateTime T(const char* s)
{
  // The text must match this format in full, seconds included: a mismatch gives an invalid
  // QDateTime, which the check would take for a time not recorded.
  return QDateTime::fromString(QString::fromLatin1(s), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}  // namespace

class TestKontrolF : public QObject, TTestSql {
  Q_OBJECT
  // Every recorded time of every admission, to see that the check wrote nothing.
  QString Times()
  {
    // concat_ws leaves NULL times out instead of making the whole row's text NULL, so admissions 3
    // to 5 stay in the comparison; ORDER BY keeps two readings comparable.
    return m_dm->AppConnection
        .Scalar(QStringLiteral("SELECT string_agg(concat_ws('|', REF, TRH, MEDULA_PROV_TRH, LAB_NUMUNE_ALIM_TRH, "
                               "LAB_NUMUNE_KABUL_TRH, LAB_NUMUNE_ONAY_TRH), ',' ORDER BY REF) FROM TBL_HSTKABUL"))
        .toString();
  }
  static QStringList Listed(const TFormKontrolF& f)
  {
    QStringList r;
    for (int i = 0; i < f.ListSonuc->topLevelItemCount(); ++i)
      r << f.ListSonuc->topLevelItem(i)->text(0);
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
  }
  void init()
  {
    // Five admissions: 2 accepted its sample before collecting it, 4 has a provision of the
    // day before; the others are in order (a sample may be taken before the admission hour).
    Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL"));
    Exec(QStringLiteral(
        "INSERT INTO TBL_HSTKABUL (REF, TRH, MEDULA_PROV_TRH, LAB_NUMUNE_ALIM_TRH, LAB_NUMUNE_KABUL_TRH, LAB_NUMUNE_ONAY_TRH) VALUES "
        "(1, '2026-12-01 09:00', '2026-12-01 09:05', '2026-12-01 09:30', '2026-12-01 09:45', '2026-12-01 12:00'),"
        "(2, '2026-12-02 09:00', '2026-12-02 09:05', '2026-12-02 10:30', '2026-12-02 10:10', '2026-12-02 12:00'),"
        "(3, '2026-12-03 09:00', NULL, '2026-12-03 08:15', NULL, '2026-12-03 11:00'),"
        "(4, '2026-12-04 09:00', '2026-12-03 23:50', NULL, NULL, NULL),"
        "(5, '2026-12-05 09:00', NULL, NULL, NULL, NULL)"));
  }

  void timeFaults_data()
  {
    QTest::addColumn<QDateTime>("trh");
    QTest::addColumn<QDateTime>("prov");
    QTest::addColumn<QDateTime>("alim");
    QTest::addColumn<QDateTime>("kabul");
    QTest::addColumn<QDateTime>("onay");
    QTest::addColumn<QStringList>("faults");
    // A default QDateTime is invalid and stands for a time not recorded.
    const QDateTime none;
    const QDateTime trh = T("2026-12-01 09:00:00");
    QTest::newRow("in order") << trh << T("2026-12-01 09:05:00") << T("2026-12-01 09:30:00") << T("2026-12-01 09:45:00")
                              << T("2026-12-01 12:00:00") << QStringList{};
    QTest::newRow("nothing recorded") << trh << none << none << none << none << QStringList{};
    // 07:00 lies before the 09:00 admission but on the same day, so it is no fault: only the
    // admission's date counts.
    QTest::newRow("earlier on the admission day") << trh << none << T("2026-12-01 07:00:00") << none << none << QStringList{};
    QTest::newRow("accepted before collected")
        << trh << none << T("2026-12-01 10:30:00") << T("2026-12-01 10:10:00") << T("2026-12-01 12:00:00")
        << QStringList{QStringLiteral("Numune alım: 01.12.2026 10:30 > Numune kabul: 01.12.2026 10:10")};
    // With no acceptance time, collection is compared with the next recorded step: 11:00 against
    // the approval's 10:00.
    QTest::newRow("a missing step is passed over")
        << trh << none << T("2026-12-01 11:00:00") << none << T("2026-12-01 10:00:00")
        << QStringList{QStringLiteral("Numune alım: 01.12.2026 11:00 > Numune onay: 01.12.2026 10:00")};
    // Both times fall in minute 10:10, so only seconds 40 and 5 reveal the fault, and the expected
    // text has to show them.
    QTest::newRow("seconds decide")
        << trh << none << none << T("2026-12-01 10:10:40") << T("2026-12-01 10:10:05")
        << QStringList{QStringLiteral("Numune kabul: 01.12.2026 10:10:40 > Numune onay: 01.12.2026 10:10:05")};
    // 23:50 and 23:55 are in order between themselves, yet each is reported once for lying before
    // the admission day.
    QTest::newRow("before the admission day")
        << trh << T("2026-11-30 23:50:00") << T("2026-11-30 23:55:00") << none << none
        << QStringList{QStringLiteral("Provizyon: 30.11.2026 23:50 < Protokol tarihi: 01.12.2026"),
                       QStringLiteral("Numune alım: 30.11.2026 23:55 < Protokol tarihi: 01.12.2026")};
    // Without an admission date the provision of 2020 is no fault; only 10:00 against 09:00 is
    // reported.
    QTest::newRow("no admission date: order only")
        << none << T("2020-01-01 00:00:00") << T("2026-12-01 10:00:00") << T("2026-12-01 09:00:00") << none
        << QStringList{QStringLiteral("Numune alım: 01.12.2026 10:00 > Numune kabul: 01.12.2026 09:00")};
  }
  void timeFaults()
  {
    QFETCH(QDateTime, trh);
    QFETCH(QDateTime, prov);
    QFETCH(QDateTime, alim);
    QFETCH(QDateTime, kabul);
    QFETCH(QDateTime, onay);
    QFETCH(QStringList, faults);
    QCOMPARE(KontrolZamanHatalari({trh, prov, alim, kabul, onay}), faults);
  }

  void listsTheOutOfOrderAndWritesNothing()
  {
    TFakePrompter prompter;
    const QString before = Times();
    TFormKontrolF f(nullptr, m_dm.get());
    // The keys then come as 5, 4, then 3, 2, then 1, so the walk crosses two page borders and must
    // neither lose nor repeat a row.
    f.SayfaBoyu = 2;  // three pages of keys
    QList<int> seen;
    connect(&f, &TFormKontrolF::SatirKontrolEdildi, this, [&seen](int ref) { seen << ref; });
    // The walk runs inside click(), so the results can be compared directly afterwards without
    // waiting for events.
    f.cxButton->click();
    QCOMPARE(seen, (QList<int>{5, 4, 3, 2, 1}));
    QCOMPARE(Listed(f), (QStringList{QStringLiteral("4"), QStringLiteral("2")}));
    // Admission 2 is the second item because the walk goes from the highest REF down and finds 4
    // first.
    QVERIFY(f.ListSonuc->topLevelItem(1)->text(2).startsWith(QStringLiteral("Numune alım: 02.12.2026 10:30 > Numune kabul")));
    QCOMPARE(Times(), before);
    QCOMPARE(f.cxButton->text(), QStringLiteral("&Başla"));
    QVERIFY(!f.Calisiyor());
    QVERIFY(!f.Q1.Active());
    QVERIFY(prompter.Messages.isEmpty());
  }

  void stopEndsAfterTheCurrentRow()
  {
    TFakePrompter prompter;
    TFormKontrolF f(nullptr, m_dm.get());
    QList<int> seen;
    connect(&f, &TFormKontrolF::SatirKontrolEdildi, this, [&](int ref) {
      seen << ref;
      // This click is nested in the outer one that runs the walk, so it reaches the button while
      // it still reads "&Durdur". Row 4 has already been counted; 3, 2 and 1 must not follow.
      if (ref == 4) {
        QCOMPARE(f.cxButton->text(), QStringLiteral("&Durdur"));
        f.cxButton->click();
      }
    });
    f.cxButton->click();
    QCOMPARE(seen, (QList<int>{5, 4}));
    QCOMPARE(prompter.Messages, QStringList{QStringLiteral("info: İşlem durduruldu.")});
    QCOMPARE(f.cxLabel1->text(), QStringLiteral("Protokol: 4"));
    QCOMPARE(f.cxButton->text(), QStringLiteral("&Başla"));
    QVERIFY(!f.Calisiyor());
  }

  void emptyTableEndsAtOnce()
  {
    Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL"));
    TFakePrompter prompter;
    TFormKontrolF f(nullptr, m_dm.get());
    f.cxButton->click();
    QCOMPARE(f.KontrolEdilen(), 0);
    QCOMPARE(f.cxButton->text(), QStringLiteral("&Başla"));
    QVERIFY(!f.Calisiyor());
    QVERIFY(prompter.Messages.isEmpty());
  }

  void databaseErrorEndsTheWalk()
  {
    TFakePrompter prompter;
    TFormKontrolF f(nullptr, m_dm.get());
    Exec(QStringLiteral("ALTER TABLE TBL_HSTKABUL RENAME COLUMN LAB_NUMUNE_ONAY_TRH TO LAB_NUMUNE_ONAY_TRH_X"));
    f.cxButton->click();
    // The name is restored before any check, since a failing QCOMPARE leaves the function at once
    // and init() refills only rows, not columns.
    Exec(QStringLiteral("ALTER TABLE TBL_HSTKABUL RENAME COLUMN LAB_NUMUNE_ONAY_TRH_X TO LAB_NUMUNE_ONAY_TRH"));
    QCOMPARE(prompter.Messages.filter(QStringLiteral("error: ")).size(), 1);
    // PostgreSQL folds unquoted names to lower case, so the case in its message differs from the
    // one in the query.
    QVERIFY(prompter.Messages.value(0).contains(QStringLiteral("lab_numune_onay_trh"), Qt::CaseInsensitive));
    QCOMPARE(f.cxButton->text(), QStringLiteral("&Başla"));
    QVERIFY(!f.Calisiyor());
    // The button starts a new walk afterwards.
    f.cxButton->click();
    QCOMPARE(f.KontrolEdilen(), 5);
  }

  void openedFromTheRegistry()
  {
    // Created without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormKontrolF"), nullptr));
    QVERIFY(qobject_cast<TFormKontrolF*>(w.get()));
    QCOMPARE(w->windowTitle(), QStringLiteral("Veri Kontrol"));
  }
};

QTEST_MAIN(TestKontrolF)
#include "test_kontrolf.moc"
