/*
 * Seeds TBL_CHANGE_LOG with five known rows once, then searches them through the list screen
 * TFormLogG and opens one in its detail screen. The tests fill the two date boxes and the kind
 * box, start the search by key or action, and compare the REF values that Listed reads back. Dates
 * are offsets from the server's day, so the expected rows hold whenever the tests run. The tests
 * after initTestCase add no rows of their own, so a changed seed row changes the expectations of
 * several tests.
 */
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "Tuslar.h"
#include "LogF.h"
#include "LogG.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Qt Test runs initTestCase first and then the private slots in the order they are declared; bul
// runs once for each row of bul_data.
class TestLogG : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  // The server's date, from which both the seeded rows and the typed dates are counted, so a
  // client clock on another day cannot part them.
  QDate m_today;

  // The date as the search boxes take it: with today 01.03.2026, Day(-1) gives "28.02.2026".
  QString Day(int offset) const { return m_today.addDays(offset).toString(QStringLiteral("dd.MM.yyyy")); }
  // Reads REF from the query's records rather than from the grid and sorts it, so the tests say
  // which rows were found and nothing about their order.
  QList<int> Listed(TFormLogG& g)
  {
    QList<int> r;
    const int c = g.QueryG.FindField(QStringLiteral("REF"));
    for (int i = 0; i < g.QueryG.RecordCount(); ++i)
      r << g.QueryG.ValueAt(i, c).toInt();
    std::sort(r.begin(), r.end());
    return r;
  }

  // The screen shown and active, so that its keys reach it.
  static bool Goster(TFormLogG& g)
  {
    g.show();
    return EtkinPencere(&g);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_logg"));
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("ALI");
    // Has to be set before the inserts, since the lambda at() counts from it.
    m_today = m_dm->ServerDate().date();
    // Rows are stamped with their day; the time of day stands in EKLEME_SAAT.
    m_dm->AppConnection.Exec(QStringLiteral("DELETE FROM TBL_CHANGE_LOG"));
    const QString ins = QStringLiteral(
        "INSERT INTO TBL_CHANGE_LOG (REF, EKLEME_TRH, EKLEME_SAAT, TABLO_ADI, TABLO_REF, DEGIS1_TRH) VALUES (?, ?, ?, ?, ?, ?)");
    // Midnight of the day, so row 2, entered at 23:59, carries the same EKLEME_TRH as row 1.
    auto at = [this](int days) { return QDateTime(m_today.addDays(days), QTime(0, 0)); };
    m_dm->AppConnection.Exec(ins, {1, at(0), QStringLiteral("09:15"), QStringLiteral("TBL_KIMLIK"), 5, QVariant()});
    m_dm->AppConnection.Exec(ins, {2, at(0), QStringLiteral("23:59"), QStringLiteral("MEDULA_HASTA_KABUL"), QVariant(), QVariant()});
    m_dm->AppConnection.Exec(ins, {3, at(-1), QStringLiteral("10:00"), QStringLiteral("MEDULA_GIRIS"), QVariant(), QVariant()});
    // Added five days ago but changed today: a search for today must leave it out, which shows
    // that the range goes by EKLEME_TRH and not by DEGIS1_TRH.
    m_dm->AppConnection.Exec(ins, {4, at(-5), QStringLiteral("10:00"), QStringLiteral("TBL_HIZMET"), 7, at(0)});
    // Tomorrow's row shows whether the range is open at its end, and its dotted capital İ tests
    // the Turkish case rule.
    m_dm->AppConnection.Exec(ins, {5, at(1), QStringLiteral("00:01"), QStringLiteral("İZİN_LOG"), QVariant(), QVariant()});
  }

  void bul_data()
  {
    QTest::addColumn<int>("first");  // days from today; 99: empty box
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("refs");
    QTest::newRow("both dates today") << 0 << 0 << "" << QList<int>{1, 2};
    QTest::newRow("MEDULA% over every day") << 99 << 99 << "MEDULA%" << QList<int>{2, 3};
    QTest::newRow("lower-case kind") << 99 << 99 << "medula%" << QList<int>{2, 3};
    QTest::newRow("kind and today") << 0 << 0 << "MEDULA%" << QList<int>{2};
    // The underscore stands for exactly one character, here the T of TBL_HIZMET.
    QTest::newRow("underscore wildcard") << 99 << 99 << "TBL_HIZME_" << QList<int>{4};
    // "izin%" has to find "İZİN_LOG"; plain ASCII case folding would not match i with İ.
    QTest::newRow("Turkish i") << 99 << 99 << "izin%" << QList<int>{5};
    QTest::newRow("empty boxes list every row") << 99 << 99 << "" << QList<int>{1, 2, 3, 4, 5};
    // With no last date the range runs on past today, so tomorrow's row 5 is listed as well.
    QTest::newRow("only a first date") << 0 << 99 << "" << QList<int>{1, 2, 5};
    QTest::newRow("only a last date") << 99 << -1 << "" << QList<int>{3, 4};
  }
  void bul()
  {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, kind);
    QFETCH(QList<int>, refs);
    TFakePrompter p;
    TFormLogG g;
    QVERIFY(Goster(g));
    QVERIFY(!g.QueryG.Active());  // it waits for "Bul"
    // 99 turns into an empty text, which leaves that end of the range open.
    UstuneYaz(g.EditAramaTrh1, first == 99 ? QString() : Day(first));
    UstuneYaz(g.EditAramaTrh2, last == 99 ? QString() : Day(last));
    UstuneYaz(g.EditLogTuru, kind);
    QTest::keyClick(g.EditLogTuru, Qt::Key_F3);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    QCOMPARE(Listed(g), refs);
    // The typed kind never reaches the statement's text.
    if (!kind.isEmpty())
      QVERIFY(!g.QueryG.SQL.contains(kind, Qt::CaseInsensitive));
  }

  void temizleGivesYesterdayAndToday()
  {
    TFakePrompter p;
    TFormLogG g;
    QVERIFY(Goster(g));
    // Both boxes are emptied first, so the dates compared after F4 can only have been put there by
    // F4.
    UstuneYaz(g.EditAramaTrh1, QString());
    UstuneYaz(g.EditAramaTrh2, QString());
    QTest::keyClick(g.EditAramaTrh2, Qt::Key_F3);
    QVERIFY(g.QueryG.Active());
    QTest::keyClick(g.EditAramaTrh2, Qt::Key_F4);
    QVERIFY(!g.QueryG.Active());
    QCOMPARE(g.EditAramaTrh1->text(), Day(-1));
    QCOMPARE(g.EditAramaTrh2->text(), Day(0));
    QCOMPARE(QApplication::focusWidget(), g.EditAramaTrh1);
    g.EditLogTuru->setFocus();
    QTest::keyClick(g.EditLogTuru, Qt::Key_Return);  // Enter in the kind searches
    // Yesterday to today with no kind: row 4 is too old and row 5 is tomorrow's.
    QCOMPARE(Listed(g), (QList<int>{1, 2, 3}));
  }

  void wrongDateIsRefused()
  {
    TFakePrompter p;
    TFormLogG g;
    QVERIFY(Goster(g));
    // Right in shape but no day of the calendar; the message must name the box, and the query must
    // stay closed.
    UstuneYaz(g.EditAramaTrh2, QStringLiteral("31.02.2026"));
    QTest::keyClick(g.EditAramaTrh2, Qt::Key_F3);
    QCOMPARE(p.Last(), QStringLiteral("error: Son Tarih: geçerli bir tarih yazın (gg.aa.yyyy)."));
    QVERIFY(!g.QueryG.Active());
  }

  void detailScreenShowsTheRow()
  {
    TFakePrompter p;
    TFormLogG g;
    g.show();
    QVERIFY(qobject_cast<TFormLogF*>(g.FormF));
    // Opens the row by its REF; the list has not been searched at this point.
    QVERIFY(g.FormF->KayitDegistir(2));
    QCOMPARE(g.FormF->QueryF.FieldByName(QStringLiteral("TABLO_ADI")).AsString(), QStringLiteral("MEDULA_HASTA_KABUL"));
    auto* e = g.FormF->findChild<QLineEdit*>(QStringLiteral("DBEditTABLO_ADI"));
    QVERIFY(e);
    QCOMPARE(e->text(), QStringLiteral("MEDULA_HASTA_KABUL"));
    // Captions, not column names, in the detail screen and in the grid.
    QStringList etiketler;
    for (const QLabel* l : g.FormF->findChildren<QLabel*>())
      etiketler << l->text();
    for (const char* c : {"Ekleyen", "Değiştiren 1", "İptal eden", "İçerik"})
      QVERIFY2(etiketler.contains(QString::fromUtf8(c)), c);
    QVERIFY(!etiketler.contains(QStringLiteral("EKLEME_USER")));
    QVERIFY(!etiketler.contains(QStringLiteral("REF")));
    // With both dates empty the search has no date limits; the open query then gives the grid the
    // columns whose headers are compared.
    g.EditAramaTrh1->clear();
    g.EditAramaTrh2->clear();
    g.ActionBul->trigger();
    QVERIFY(g.QueryG.Active());
    const QAbstractItemModel* m = g.DBGrid->model();
    // The field's index in the query serves as the column number of the grid's model.
    QCOMPARE(m->headerData(g.QueryG.FindField(QStringLiteral("EKLEME_USER")), Qt::Horizontal).toString(), QStringLiteral("Ekleyen"));
    QCOMPARE(m->headerData(g.QueryG.FindField(QStringLiteral("DEGIS1_TRH")), Qt::Horizontal).toString(),
             QStringLiteral("Değiştiren 1 Tarih"));
  }
};

QTEST_MAIN(TestLogG)
#include "test_logg.moc"
