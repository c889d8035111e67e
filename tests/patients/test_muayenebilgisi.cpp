/*
 * Exercises the services part of a visit record: searching, pricing and dating added lines, their
 * laboratory rows, recalculated amounts, deletion, adding a whole list and the bulk-add detail.
 * Some tests hold the frame through THost, while others open the registered screen with
 * KayitEkrani and work it by keys and clicks. Typed text fills the Hizmetler query, adding turns
 * its current row into a line of AlinanHizmetler, and the checks then read the tables by SQL. The
 * fixture is loaded once, so tests that change admissions, prices or departments put the values
 * back, while init removes added lines.
 */
#include "AlinanHizmetF.h"
#include "FakeUser.h"
#include "HizmetSatiri.h"
#include "KorError.h"
#include "KorMoney.h"
#include "MuayeneBilgisi.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "ScreenRegistry.h"
#include "ServicesFixture.h"
#include "TestSql.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QScopeGuard>
#include <QApplication>
#include <QTimer>
#include <algorithm>


class TestMuayeneBilgisi : public QObject, TTestSql {
  Q_OBJECT
  ServicesFixture::TKeys m_k;
  // The database server's date, read once in initTestCase; dateRule compares line dates with it,
  // so the test machine's own clock plays no part.
  QDate m_today;


  // The registered visit record on an admission, shown, active and on its services tab
  // with the focus in "Arama", as the user finds it.
  std::unique_ptr<QWidget> KayitEkrani(int kabul, TFrameMuayeneBilgisi*& frame)
  {
    // The screen is built by its registered name and comes back null when none is created. The
    // caller owns the result; frame points into it and must not be used after it is gone, nor when
    // null is returned.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM3F"), nullptr));
    if (!w)
      return w;
    // The admission is handed over before show(), so the screen already has it when it is
    // displayed.
    w->setProperty("HastaKabulRef", kabul);
    w->show();
    frame = w->findChild<TFrameMuayeneBilgisi*>();
    auto* sayfalar = w->findChild<QTabWidget*>(QStringLiteral("PageControlIslem"));
    if (!frame || !sayfalar || !QTest::qWaitForWindowActive(w.get()))
      return nullptr;
    sayfalar->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("TabSheetMuayene")));
    frame->EditArama->setFocus();
    // Focus arrives through the event loop, so it is waited for. Keys sent earlier could reach a
    // box that is not yet ready for them.
    if (!QTest::qWaitFor([frame] { return QApplication::focusWidget() == frame->EditArama; }))
      return nullptr;
    return w;
  }
  // Tests note this number before adding and then read the lines with a greater REF. That
  // separates new lines from those already on the demonstration admission. An empty table gives 0.
  int SonSatir() { return Count(QStringLiteral("SELECT COALESCE(MAX(REF), 0) FROM TBL_ALINAN_HIZMET")); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_muayenebilgisi"));
    m_k = ServicesFixture::Load(*m_dm);
    m_today = m_dm->ServerDate().date();
  }

  // The lines go with their account rows, as the program removes them.
  void init()
  {
    // The account rows are found through the lines they belong to, so they must go first; with the
    // lines deleted, the subselect would find nothing. Admissions below 9700 keep their lines, and
    // demoAdmissionLines relies on the demonstration admission still having some.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF IN (SELECT REF FROM TBL_ALINAN_HIZMET "
                        "WHERE HSTKABUL_REF >= 9700)"));
    Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF >= 9700"));
  }

  // A demonstration admission shows its lines with their sums.
  void demoAdmissionLines()
  {
    THost h(*m_dm, m_k.Demo);
    const int lines = Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Demo});
    QVERIFY(lines > 0);
    QCOMPARE(h.Frame->AlinanHizmetler().RecordCount(), lines);
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT SUM(TUTAR) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Demo});
    QVERIFY(q.next());
    auto* footer = h.Frame->findChild<QLabel*>(QStringLiteral("LabelFooter"));
    QVERIFY(footer);
    // The footer writes amounts the Turkish way, so 1234.5 becomes "1.234,50". Count and sum are
    // taken from the table, which lets the demonstration data change without touching the test.
    // startsWith leaves room for further text after the total.
    QVERIFY2(footer->text().startsWith(QStringLiteral("%1 Hizmet      Top.Tutar: %2")
                                           .arg(lines)
                                           .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(q.value(0).toDouble(), 'f', 2))),
             qPrintable(footer->text()));
    // The key column stays in the query, where other code reads REF from it, but is hidden in the
    // grid.
    QCOMPARE(h.Frame->GridAlinanHizmet->isColumnHidden(h.Frame->AlinanHizmetler().FindField(QStringLiteral("REF"))), true);
  }

  void search_data()
  {
    QTest::addColumn<int>("sinif");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QList<int>>("beklenen");
    // Class -1 stands for all services. After a "+" the text must match a whole shortcut: "+MU"
    // finds 9401 and "+M" finds nothing, even though a shortcut begins that way.
    QTest::newRow("shortcut alone") << -1 << "+MU" << QList<int>{9401};
    QTest::newRow("shortcut first of a list") << -1 << "+EN" << QList<int>{9402};
    QTest::newRow("shortcut later in a list") << -1 << "+SR" << QList<int>{9403};
    QTest::newRow("beginning of a shortcut") << -1 << "+M" << QList<int>{};
    QTest::newRow("shortcut ignores the class") << 1 << "+mu" << QList<int>{9401};
    // The chosen class limits a short text only: "te" in class 1 finds 9404 alone, and with a
    // third letter the same class no longer restricts, so "tes" finds five services.
    QTest::newRow("two letters: the class only") << 1 << "te" << QList<int>{9404};
    QTest::newRow("three letters: every class") << 1 << "tes" << QList<int>{9401, 9402, 9403, 9404, 9406};
    QTest::newRow("all services never restrict") << -1 << "te" << QList<int>{9401, 9402, 9403, 9404, 9406};
    QTest::newRow("code begins") << -1 << "tl1" << QList<int>{9404};
    QTest::newRow("Turkish i") << -1 << "enjeksiyon" << QList<int>{9402};
    QTest::newRow("drugs: name, code or barcode") << 10 << "test" << QList<int>{9501, 9503, 9504};
    QTest::newRow("materials") << 11 << "test" << QList<int>{9502};
  }
  void search()
  {
    QFETCH(int, sinif);
    QFETCH(QString, metin);
    QFETCH(QList<int>, beklenen);
    THost h(*m_dm, m_k.Open);
    // The class is chosen before the text, so the search runs with the class of the data row.
    h.Sinif(sinif);
    h.Ara(metin);
    QCOMPARE(h.Bulunan(), beklenen);
  }

  // Typed letter by letter as the user types: each text lists what the whole text finds, and
  // letters typed on after a text that found nothing send no query.
  void typedLetterByLetter_data()
  {
    QTest::addColumn<int>("sinif");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<int>("silinen");  // Backspaces after the letters
    QTest::addColumn<QList<int>>("beklenen");
    // An upper bound on the queries sent while typing, not an exact count. "TESTX" and one
    // Backspace are six changes of the text, so at most 6.
    QTest::addColumn<int>("enCokSorgu");
    QTest::newRow("a shortcut found whole after its beginning found nothing") << -1 << "+MU" << 0 << QList<int>{9401} << 3;
    // With two letters the search stays in class 1, with three it covers every class. A longer
    // text can therefore find more than a shorter one, and an empty result for "T1" must not
    // suppress the query for "T10".
    QTest::newRow("the third letter searches every class") << 1 << "T10" << 0 << QList<int>{9401, 9402, 9403} << 3;
    // "Ş" finds "TEST YATIŞ GÜNÜ", "ŞŞ" nothing: two queries for 300 letters.
    QTest::newRow("300 letters after two letters found nothing") << -1 << QString(300, QChar(0x015E)) << 0 << QList<int>{} << 2;
    QTest::newRow("back to a text that finds") << -1 << "TESTX" << 1 << QList<int>{9401, 9402, 9403, 9404, 9406} << 6;
    // The first five letters may each send a query. Once "TESTX" has found nothing, the 50 letters
    // after it must add none, so the bound stays at 5.
    QTest::newRow("drugs: letters on after nothing found") << 10 << "TESTX" + QString(50, QLatin1Char('Y')) << 0 << QList<int>{} << 5;
  }
  void typedLetterByLetter()
  {
    QFETCH(int, sinif);
    QFETCH(QString, yazilan);
    QFETCH(int, silinen);
    QFETCH(QList<int>, beklenen);
    QFETCH(int, enCokSorgu);
    THost h(*m_dm, m_k.Open);
    h.Sinif(sinif);
    h.Frame->EditArama->clear();
    int sorgu = 0;
    // Counting starts after the box is cleared, so a query caused by clearing is not charged to
    // the typing.
    h.Frame->Hizmetler().AfterOpen = [&sorgu](TKorDataSet&) { ++sorgu; };
    h.Frame->EditArama->setFocus();
    TypeText(h.Frame->EditArama, yazilan);
    for (int i = 0; i < silinen; ++i)
      QTest::keyClick(h.Frame->EditArama, Qt::Key_Backspace);
    // The handler refers to the local counter, which is destroyed before h, so it is taken off
    // before the function can return.
    h.Frame->Hizmetler().AfterOpen = nullptr;
    QCOMPARE(h.Frame->EditArama->text(), yazilan.left(yazilan.size() - silinen));
    QCOMPARE(h.Bulunan(), beklenen);
    QVERIFY2(sorgu <= enCokSorgu, qPrintable(QString::number(sorgu)));
  }

  // Refreshing with class 12 chosen must leave the earlier result in place: the row found by "+MU"
  // is still listed afterwards.
  void bloodClassKeepsTheList()
  {
    THost h(*m_dm, m_k.Open);
    h.Ara(QStringLiteral("+MU"));
    h.Sinif(12);
    h.Frame->HizmetGuncelle(QString(), 0);
    QCOMPARE(h.Bulunan(), QList<int>{9401});
  }

  void prices_data()
  {
    QTest::addColumn<int>("kabul");
    QTest::addColumn<int>("gunKaydir");
    QTest::addColumn<QVariant>("kurum");
    QTest::addColumn<QVariant>("kisi");
    // Admission 9701 is a retired patient's: the retired price of the price row.
    QTest::newRow("a price of the admission day counts") << 9701 << 0 << QVariant(200.0) << QVariant(0.0);
    QTest::newRow("the next day's does not") << 9701 << -1 << QVariant(100.0) << QVariant(10.0);
    // Here the institution's price has to be null, which is not the same as a price of 0, while
    // the patient's price is 0.
    QTest::newRow("a price type without rows") << 9702 << 0 << QVariant() << QVariant(0.0);
  }
  void prices()
  {
    QFETCH(int, kabul);
    QFETCH(int, gunKaydir);
    QFETCH(QVariant, kurum);
    QFETCH(QVariant, kisi);
    // The admission is moved while the price rows stay where they are, so gunKaydir decides which
    // price is in force. The date is put back at the end because the fixture is not loaded again.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET TRH = ? WHERE REF = ?"), {QDateTime(m_k.Day.addDays(gunKaydir), QTime(0, 0)), kabul});
    THost h(*m_dm, kabul);
    h.Frame->HizmetGuncelle(QString(), 9401);
    TKorQuery& q = h.Frame->Hizmetler();
    QCOMPARE(q.RecordCount(), 1);
    // Null is compared on its own, since reading the field as a number could not be relied on to
    // tell a missing price from 0.
    QCOMPARE(q.FieldByName(QStringLiteral("KURUM_FIYAT")).Value().isNull(), kurum.isNull());
    if (!kurum.isNull())
      QCOMPARE(q.FieldByName(QStringLiteral("KURUM_FIYAT")).AsFloat(), kurum.toDouble());
    QCOMPARE(q.FieldByName(QStringLiteral("KISI_FIYAT")).AsFloat(), kisi.toDouble());
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET TRH = ? WHERE REF = ?"), {QDateTime(m_k.Day, QTime(0, 0)), kabul});
  }

  // A line is priced for the retired patient and posts the debt and the line's amounts.
  void addPricesAndPosts()
  {
    TFakePrompter p;
    THost h(*m_dm, m_k.Open);
    QSignalSpy changed(h.Frame, &TFrameMuayeneBilgisi::SatirlarDegisti);
    h.Frame->EditArama->setText(QStringLiteral("T100"));
    // The text is set and the line added straight away, without a step in between that picks a
    // row: the row found for "T100" is the one added.
    QVERIFY(h.Frame->HizmetEkle(false));
    QCOMPARE(p.Messages, QStringList{});
    // One added line announces itself once. addAllAndStop counts these signals to know how many
    // lines a run has added.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(h.Frame->EditArama->text(), QString());
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral(
                                               "SELECT KURUM_FIYAT, KISI_FIYAT, KURUM_TUTAR, KISI_TUTAR, TUTAR, REF FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"),
                                           {m_k.Open});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 200.0);
    QCOMPARE(q.value(1).toDouble(), 0.0);  // working status 2: the retired price of the day
    QCOMPARE(q.value(4).toDouble(), 200.0);
    // The whole money: the institution's 200, nothing owed by the patient, no share.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, q.value(5).toInt()), TParaDurumu::Hesapla({.KurumFiyat = 200}, m_k.Open));
    QCOMPARE(h.Frame->AlinanHizmetler().RecordCount(), 1);
  }

  void dateRule_data()
  {
    QTest::addColumn<int>("kabul");
    QTest::addColumn<bool>("ilkGT");
    QTest::addColumn<bool>("gununTarihi");
    QTest::addColumn<int>("ilkGun");  // days after the admission day, or 99 for today
    QTest::addColumn<int>("sonrakiGun");
    // The second line is added without GT and still gets today's date, so the choice made for the
    // first line carries over to those after it.
    QTest::newRow("first with GT: today for every further line") << 9701 << true << false << 99 << 99;
    QTest::newRow("plain: the admission day") << 9701 << false << false << 0 << 0;
    // The checked box leaves the first line on the admission day and moves the next one to today.
    QTest::newRow("closed before today, box checked") << 9703 << false << true << 0 << 99;
  }
  void dateRule()
  {
    QFETCH(int, kabul);
    QFETCH(bool, ilkGT);
    QFETCH(bool, gununTarihi);
    QFETCH(int, ilkGun);
    QFETCH(int, sonrakiGun);
    TFakePrompter p;
    THost h(*m_dm, kabul);
    const QDate gun = h.Kabul->FieldByName(QStringLiteral("TRH")).AsDate();
    // Turns the number in the data into a date: 99 is today, anything else counts days from the
    // admission day, so 0 is that day itself.
    auto beklenen = [&](int g) { return g == 99 ? m_today : gun.addDays(g); };
    h.Frame->CheckBoxGununTarihi->setChecked(gununTarihi);
    QVERIFY(h.Ekle(9401, ilkGT));
    QVERIFY(h.Ekle(9402, false));
    QCOMPARE(p.Messages, QStringList{});
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT CAST(TRH AS date) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? ORDER BY REF"), {kabul});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), beklenen(ilkGun));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), beklenen(sonrakiGun));
    // A new showing starts from the admission day again.
    h.Frame->YeniGosterim();
    h.Frame->CheckBoxGununTarihi->setChecked(false);
    QVERIFY(h.Ekle(9403, false));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? AND CAST(TRH AS date) = ? "
                                  "AND HIZMET_REF = 9403"),
                   {kabul, gun}),
             1);
  }

  // A service line added on the screen costs at most six statements once the screen is
  // warm, its money rows stored with it; a laboratory line still gets its sub-results.
  void addingALineInSixStatements()
  {
    TFakePrompter p;
    THost h(*m_dm, m_k.Open);
    QVERIFY(h.Ekle(9401));  // the first line prepares what the next ones reuse
    // The service is looked up before recording starts, so the count covers the adding alone and
    // not the search.
    h.Frame->HizmetGuncelle(QString(), 9401);
    QStringList sent;
    m_dm->SetStatementRecorder([&](const QString& s) { sent << s; });
    const bool added = h.Frame->HizmetEkle(false);
    // The recorder is removed before the first check, because a failing check returns at once and
    // would leave it writing to a list that no longer exists.
    m_dm->SetStatementRecorder(nullptr);
    QVERIFY(added);
    QCOMPARE(p.Messages, QStringList{});
    QVERIFY2(sent.size() <= 6, qPrintable(sent.join(QLatin1Char('\n'))));
    const int line = h.Frame->AlinanHizmetler().FieldByName(QStringLiteral("REF")).AsInteger();
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE REF = ? AND HSTKABUL_REF = ?"), {line, m_k.Open}), 1);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, line), TParaDurumu::Hesapla({.KurumFiyat = 200}, m_k.Open));
    // A line with an amount owed by the patient must have exactly one such account row, and a line
    // without one must have none. Comparing the two counts covers both cases.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND TIP = 0 AND KAYNAK_REF = ?"), {line}),
             Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE REF = ? AND (KISI_TUTAR > 0 OR KISI_FARK_TUTAR > 0)"), {line}));
    QVERIFY(h.Ekle(9404));
    const int lab = h.Frame->AlinanHizmetler().FieldByName(QStringLiteral("REF")).AsInteger();
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = ?"), {lab}), 3);
  }

  void labRows()
  {
    TFakePrompter p;
    THost h(*m_dm, m_k.Open);
    QVERIFY(h.Ekle(9404));
    QVERIFY(h.Ekle(9404));
    // Service 9404 has three tests, so two lines give 2 x 3 = 6 rows. The second count makes sure
    // they are spread over both lines instead of hanging on one.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_LAB L JOIN TBL_ALINAN_HIZMET A ON A.REF = L.ALINAN_HIZ_REF "
                                  "WHERE A.HSTKABUL_REF = ?"),
                   {m_k.Open}),
             6);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(DISTINCT L.ALINAN_HIZ_REF) FROM TBL_ALINAN_LAB L JOIN TBL_ALINAN_HIZMET A "
                                  "ON A.REF = L.ALINAN_HIZ_REF WHERE A.HSTKABUL_REF = ?"),
                   {m_k.Open}),
             2);
    // A line whose rows are there gets none twice.
    const int line = h.Frame->AlinanHizmetler().FieldByName(QStringLiteral("REF")).AsInteger();
    // Returns the number of rows added, 0 here because the line already has its rows. Calling it
    // again for the same line is therefore harmless.
    QCOMPARE(TahlilSatirlariniEkle(*m_dm, line, 9404, m_k.Patient), 0);
  }

  void recalculation_data()
  {
    QTest::addColumn<QString>("alan");
    QTest::addColumn<double>("deger");
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<double>("indirim");
    QTest::addColumn<double>("yuzde");
    QTest::addColumn<double>("tutar");
    // 15 % of 200.00 is 30.00, leaving 170.00. The next row goes the other way: 50.00 typed as an
    // amount gives 25 % and leaves 150.00.
    QTest::newRow("15 % of 200.00") << "KURUM_INDIRIM_YUZDE" << 15.0 << 200.0 << 30.0 << 15.0 << 170.0;
    QTest::newRow("50.00 typed") << "KURUM_INDIRIM" << 50.0 << 200.0 << 50.0 << 25.0 << 150.0;
    // 33.333 % of 0.10 is 0.033333, rounded to 0.03, leaving 0.07. The typed percentage stays
    // 33.333 and is not worked out again from the rounded amount, which would give 30.
    QTest::newRow("a third, to the cent") << "KURUM_INDIRIM_YUZDE" << 33.333 << 0.10 << 0.03 << 33.333 << 0.07;
    // A percentage of a zero total cannot be calculated, so it stays 0, while the typed discount
    // still counts and takes the amount to -5.
    QTest::newRow("discount on a total of 0") << "KURUM_INDIRIM" << 5.0 << 0.0 << 5.0 << 0.0 << -5.0;
  }
  void recalculation()
  {
    QFETCH(QString, alan);
    QFETCH(double, deger);
    QFETCH(double, fiyat);
    QFETCH(double, indirim);
    QFETCH(double, yuzde);
    QFETCH(double, tutar);
    THost h(*m_dm, m_k.Open);
    TKorQuery& q = h.Frame->AlinanHizmetler();
    // The row is appended only to set off the recalculation as fields are set. Cancel at the end
    // discards it, so no line is stored.
    q.Append();
    q.FieldByName(QStringLiteral("KURUM_MIKTAR")).SetValue(1.0);
    q.FieldByName(QStringLiteral("KURUM_FIYAT")).SetValue(fiyat);
    q.FieldByName(QStringLiteral("KISI_MIKTAR")).SetValue(1.0);
    q.FieldByName(QStringLiteral("KISI_FIYAT")).SetValue(10.0);
    QCOMPARE(q.FieldByName(QStringLiteral("KURUM_TOPLAM")).AsFloat(), fiyat);
    q.FieldByName(alan).SetValue(deger);
    QCOMPARE(q.FieldByName(QStringLiteral("KURUM_INDIRIM")).AsFloat(), indirim);
    QCOMPARE(q.FieldByName(QStringLiteral("KURUM_INDIRIM_YUZDE")).AsFloat(), yuzde);
    QCOMPARE(q.FieldByName(QStringLiteral("KURUM_TUTAR")).AsFloat(), tutar);
    // The line's total adds the patient's 1 x 10.00 to the institution's amount: 170 gives 180,
    // and -5 gives 5. Quantity and unit price of the line are those of the institution.
    QCOMPARE(q.FieldByName(QStringLiteral("TUTAR")).AsFloat(), KorRound2(tutar + 10.0));
    QCOMPARE(q.FieldByName(QStringLiteral("MIKTAR")).AsFloat(), 1.0);
    QCOMPARE(q.FieldByName(QStringLiteral("FIYAT")).AsFloat(), fiyat);
    q.Cancel();
  }

  // Three chosen lines, the second sent to MEDULA: the first goes, the refusal is shown, and
  // the list shows what is left.
  void refusedMiddleDelete()
  {
    TFakePrompter p;
    THost h(*m_dm, m_k.Open);
    QVERIFY(h.Ekle(9401));
    QVERIFY(h.Ekle(9402));
    QVERIFY(h.Ekle(9403));
    // The status is changed directly in the table, behind the frame's back, so the lines are
    // loaded again before they are selected.
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET MEDULA_DURUM = 5 WHERE HSTKABUL_REF = ? AND HIZMET_REF = 9402"), {m_k.Open});
    h.Frame->HizmetYukle();
    h.Frame->GridAlinanHizmet->selectAll();
    h.Frame->ActionHizmetSil2->trigger();
    QCOMPARE(p.Messages.value(0), QStringLiteral("confirm: Seçili olan 3 adet hizmet satırını silmek istediğinize emin misiniz?"));
    QCOMPARE(p.Last(), QStringLiteral("error: Medulaya gönderilmiş hizmet kayıtlarını silemezsiniz!"));
    // Deletion goes line by line and stops at the refusal. 9401 is already gone and is not brought
    // back; 9402 is refused, and 9403 after it is not reached, so two lines remain.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Open}), 2);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? AND HIZMET_REF = 9401"), {m_k.Open}), 0);
    QCOMPARE(h.Frame->AlinanHizmetler().RecordCount(), 2);
  }

  void addAllAndStop()
  {
    TFakePrompter p;
    THost h(*m_dm, m_k.Open);
    h.Ara(QStringLiteral("TEST"));
    const int rows = h.Frame->Hizmetler().RecordCount();
    QVERIFY(rows >= 4);
    // An Enter in the search box while the run goes adds nothing of its own.
    QTimer::singleShot(0, h.Frame, [&h] {
      QTest::keyClick(h.Frame->EditArama, Qt::Key_Return);
    });
    h.Frame->ActionHizmetEkleHepsi->trigger();
    QCOMPARE(p.Messages.value(0), QStringLiteral("confirm: Listedeki %1 adet hizmetin tümü eklenecektir?").arg(rows));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Open}), rows);
    // Adding a single service empties the search box, but a run over the whole list leaves the
    // text as it was.
    QCOMPARE(h.Frame->EditArama->text(), QStringLiteral("TEST"));

    // A second press stops the run, told how far it got.
    init();
    p.Messages.clear();
    int basilan = 0;
    // The second press is queued from the second line's signal instead of being triggered inside
    // it, so it arrives as an event of its own. The run must notice it before the third line,
    // which is why exactly two are expected. The connection is made after the first run, whose
    // signals are not counted.
    connect(h.Frame, &TFrameMuayeneBilgisi::SatirlarDegisti, h.Frame, [&h, &basilan] {
      if (++basilan == 2)
        QTimer::singleShot(0, h.Frame, [&h] { h.Frame->ActionHizmetEkleHepsi->trigger(); });
    });
    h.Frame->ActionHizmetEkleHepsi->trigger();
    const int eklenen = Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Open});
    QCOMPARE(eklenen, 2);
    QCOMPARE(p.Last(), QStringLiteral("info: İşlem durduruldu! %1 / %2 kayıt işlendi.").arg(eklenen).arg(rows));
  }

  void enterAddsTheCurrentRow()
  {
    TFakePrompter p;
    THost h(*m_dm, m_k.Open);
    h.Frame->EditArama->setText(QStringLiteral("+EN"));
    QTest::keyClick(h.Frame->EditArama, Qt::Key_Return);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? AND HIZMET_REF = 9402"), {m_k.Open}), 1);
    QCOMPARE(h.Frame->EditArama->text(), QString());
    // Enter again on the emptied box, which lists every service: nothing is added.
    const int lines = Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Open});
    // The list has rows here, so what keeps Enter from adding is the empty box and not a lack of
    // services.
    QVERIFY(!h.Frame->Hizmetler().IsEmpty());
    QTest::keyClick(h.Frame->EditArama, Qt::Key_Return);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Open}), lines);
    QCOMPARE(p.Messages, QStringList{});
    // Down and Up move the search row the Enter adds.
    h.Frame->EditArama->setText(QStringLiteral("TEST"));
    TKorQuery& list = h.Frame->Hizmetler();
    QTest::keyClick(h.Frame->EditArama, Qt::Key_Down);
    QTest::keyClick(h.Frame->EditArama, Qt::Key_Down);
    QTest::keyClick(h.Frame->EditArama, Qt::Key_Up);
    // RecNo counts from 0. Down, Down, Up moves 0, 1, 2, 1, which ends on the second row, and that
    // is the service Enter must add.
    QCOMPARE(list.RecNo(), 1);
    const int second = list.FieldByName(QStringLiteral("REF")).AsInteger();
    QTest::keyClick(h.Frame->EditArama, Qt::Key_Enter);
    QCOMPARE(Count(QStringLiteral("SELECT HIZMET_REF FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? ORDER BY REF DESC LIMIT 1"), {m_k.Open}),
             second);
  }

  // Typed into "Arama" of the visit record and added by Enter, by "Ekle" or by Enter on the
  // focused "Ekle": one line of the service meant, with a result row per laboratory test.
  void typedSearchAddsTheLineWithItsRows_data()
  {
    QTest::addColumn<bool>("demo");  // the demonstration admission, else the fixture's
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<int>("asagi");  // Down presses after typing
    QTest::addColumn<QString>("nasil");
    QTest::addColumn<QString>("kod");
    QTest::addColumn<bool>("tahlil");  // the service has laboratory tests
    QTest::newRow("code, Enter") << true << "901620" << 0 << "enter"
                                 << "901620" << true;
    QTest::newRow("text, Enter") << true << "Hemogram" << 0 << "enter"
                                 << "901620" << true;
    QTest::newRow("901 and Down, Enter") << true << "901" << 1 << "enter"
                                         << "901450" << false;
    QTest::newRow("keypad Enter") << true << "901620" << 0 << "keypad"
                                  << "901620" << true;
    QTest::newRow("a lab service, Ekle") << true << "HEMOGRAM" << 0 << "ekle"
                                         << "901620" << true;
    QTest::newRow("a lab service by code, Ekle") << false << "TL10" << 0 << "ekle"
                                                 << "TL10" << true;
    QTest::newRow("Enter on the focused Ekle") << true << "901620" << 0 << "ekleEnter"
                                               << "901620" << true;
  }
  void typedSearchAddsTheLineWithItsRows()
  {
    QFETCH(bool, demo);
    QFETCH(QString, yazilan);
    QFETCH(int, asagi);
    QFETCH(QString, nasil);
    QFETCH(QString, kod);
    QFETCH(bool, tahlil);
    TFakePrompter p;
    const int kabul = demo ? m_k.Demo : m_k.Open;
    TFrameMuayeneBilgisi* frame = nullptr;
    auto ekran = KayitEkrani(kabul, frame);
    QVERIFY2(ekran, qPrintable(p.Messages.join(QLatin1Char('|'))));
    // Taken before anything is typed. The demonstration admission has older lines and keeps those
    // added by earlier data rows, so only a greater REF marks the new one.
    const int once = SonSatir();
    QTest::keyClicks(frame->EditArama, yazilan);
    for (int i = 0; i < asagi; ++i)
      QTest::keyClick(frame->EditArama, Qt::Key_Down);
    auto* ekle = frame->findChild<QPushButton*>(QStringLiteral("BitBtnEkleGT"));
    QVERIFY(ekle);
    if (nasil == QLatin1String("enter")) {
      QTest::keyClick(frame->EditArama, Qt::Key_Return);
      QCOMPARE(QApplication::focusWidget(), frame->EditArama);  // ready for the next search
    } else if (nasil == QLatin1String("keypad")) {
      QTest::keyClick(frame->EditArama, Qt::Key_Enter, Qt::KeypadModifier);
    } else if (nasil == QLatin1String("ekle")) {
      QTest::mouseClick(ekle, Qt::LeftButton);
    } else {
      ekle->setFocus();
      // Enter presses a button only when it has the focus, and the focus may take a moment to
      // arrive.
      QTRY_COMPARE(QApplication::focusWidget(), ekle);
      QTest::keyClick(ekle, Qt::Key_Return);
    }
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT REF, HIZMET_KOD, HIZMET_REF FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? AND REF > ?"), {kabul, once});
    QVERIFY2(q.next(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    const int satir = q.value(0).toInt(), hizmet = q.value(2).toInt();
    // The code is trimmed before comparing, so padding in the column does not matter. The second
    // next() below must fail, which proves that one action added one line.
    QCOMPARE(q.value(1).toString().trimmed(), kod);
    QVERIFY(!q.next());
    // The expected number of result rows comes from the test definitions of the service that was
    // stored. The tahlil flag then makes sure a laboratory service has some, so that 0 equal to 0
    // cannot pass for it.
    const int testler = Count(QStringLiteral("SELECT COUNT(*) FROM TBL_TAHLIL_TNM WHERE HIZMET_REF = ?"), {hizmet});
    QCOMPARE(testler > 0, tahlil);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = ?"), {satir}), testler);
    QCOMPARE(frame->EditArama->text(), QString());
    QCOMPARE(p.Messages, QStringList{});
  }

  // The line keeps the VAT rate of the price it was sold at, 8 when the price row has none:
  // the invoices and day reports read it from the line.
  void lineTakesTheServicesVatRate_data()
  {
    QTest::addColumn<QVariant>("kdv");
    QTest::addColumn<double>("kdvor");
    QTest::newRow("18 %") << QVariant(18.0) << 18.0;
    // A missing rate becomes 8, while a rate of 0 in the next row stays 0: the default is for null
    // and not for zero.
    QTest::newRow("none") << QVariant() << 8.0;
    QTest::newRow("0 %") << QVariant(0.0) << 0.0;
  }
  void lineTakesTheServicesVatRate()
  {
    QFETCH(QVariant, kdv);
    QFETCH(double, kdvor);
    Exec(QStringLiteral("UPDATE TBL_HIZMET_FIYAT SET KDV = ? WHERE REF = 9804"), {kdv});
    // Restores the rate on leaving the function, also when a failing check returns early; later
    // tests would otherwise sell at the changed rate.
    const auto geri = qScopeGuard([this] { Exec(QStringLiteral("UPDATE TBL_HIZMET_FIYAT SET KDV = 8 WHERE REF = 9804")); });
    TFakePrompter p;
    TFrameMuayeneBilgisi* frame = nullptr;
    auto ekran = KayitEkrani(m_k.Open, frame);
    QVERIFY2(ekran, qPrintable(p.Messages.join(QLatin1Char('|'))));
    const int once = SonSatir();
    QTest::keyClicks(frame->EditArama, QStringLiteral("TL10"));
    QTest::keyClick(frame->EditArama, Qt::Key_Return);
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT KDVOR, KURUM_FIYAT FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? AND REF > ?"), {m_k.Open, once});
    QVERIFY2(q.next(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(q.value(0).toDouble(), kdvor);
    // The price is 40 whatever the rate is, so changing KDV leaves the amount charged alone.
    QCOMPARE(q.value(1).toDouble(), 40.0);
    QCOMPARE(p.Messages, QStringList{});
  }

  // The search shows the patient's price of the admission's working status, and the line
  // Enter adds stores the price shown.
  void searchShowsThePatientsPrice_data()
  {
    QTest::addColumn<int>("calisma");
    QTest::addColumn<QString>("fiyat");
    QTest::newRow("employed") << 1 << "5,00";
    QTest::newRow("retired") << 2 << "10,00";
    QTest::newRow("the institution's staff") << 3 << "0,00";
    QTest::newRow("other") << 4 << "5,00";
  }
  void searchShowsThePatientsPrice()
  {
    QFETCH(int, calisma);
    QFETCH(QString, fiyat);
    // The price of a month before the day: 5 employed, 10 retired, 0 the institution's staff.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET TRH = ?, MEDULA_CALISMA_DURUMU = ? WHERE REF = ?"),
         {QDateTime(m_k.Day.addDays(-1), QTime(0, 0)), calisma, m_k.Open});
    const auto geri = qScopeGuard([this] {
      Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET TRH = ?, MEDULA_CALISMA_DURUMU = 2 WHERE REF = ?"),
           {QDateTime(m_k.Day, QTime(0, 0)), m_k.Open});
    });
    TFakePrompter p;
    TFrameMuayeneBilgisi* frame = nullptr;
    auto ekran = KayitEkrani(m_k.Open, frame);
    QVERIFY2(ekran, qPrintable(p.Messages.join(QLatin1Char('|'))));
    QTest::keyClicks(frame->EditArama, QStringLiteral("T100"));
    const QAbstractItemModel* m = frame->GridHizmet->model();
    QTRY_COMPARE(m->rowCount(), 1);
    int c = -1;
    // The column is found by its heading, so the test does not depend on the order of the fields.
    // Hidden columns are skipped because the user would not see them.
    for (int i = 0; i < m->columnCount(); ++i)
      if (m->headerData(i, Qt::Horizontal).toString() == QStringLiteral("Kş.Fiy.") && !frame->GridHizmet->isColumnHidden(i))
        c = i;
    QVERIFY(c >= 0);
    const QModelIndex i = m->index(0, c);
    auto* d = qobject_cast<QStyledItemDelegate*>(frame->GridHizmet->itemDelegateForIndex(i));
    // The grid's delegate may format the number, so the text is asked of it when there is one. It
    // turns 5 into "5,00", the form expected in the data.
    QCOMPARE(d ? d->displayText(i.data(), QLocale(QLocale::Turkish)) : i.data().toString(), fiyat);
    QTest::keyClick(frame->EditArama, Qt::Key_Return);
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT KISI_FIYAT FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? AND HIZMET_REF = 9401"), {m_k.Open});
    QVERIFY2(q.next(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(QLocale(QLocale::Turkish).toString(q.value(0).toDouble(), 'f', 2), fiyat);
  }

  // "Tümünü Ekle" adds the services confirmed when it started, by key, while the user types
  // another search: the keys are held back as the screen's others are while it runs.
  void addAllKeepsTheConfirmedRowsWhileTyping_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::newRow("a search matching nothing") << "ZZZZ";
    QTest::newRow("a search matching one of them") << "HEMOGRAM";
  }
  void addAllKeepsTheConfirmedRowsWhileTyping()
  {
    QFETCH(QString, yazilan);
    TFakePrompter p;
    TFrameMuayeneBilgisi* frame = nullptr;
    auto ekran = KayitEkrani(m_k.Demo, frame);
    QVERIFY2(ekran, qPrintable(p.Messages.join(QLatin1Char('|'))));
    const int once = SonSatir();
    QTest::keyClicks(frame->EditArama, QStringLiteral("901"));
    TKorQuery& h = frame->Hizmetler();
    // The keys are copied before the run starts, so the comparison does not depend on what the
    // list shows afterwards.
    QList<int> onaylanan;
    for (int i = 0; i < h.RecordCount(); ++i)
      onaylanan << h.ValueAt(i, h.FindField(QStringLiteral("REF"))).toInt();
    QVERIFY(onaylanan.size() >= 3);
    // Fires while the run is processing events. Selecting everything first means the typed text
    // would replace "901" if the keys got through.
    QTimer::singleShot(0, frame, [frame, yazilan] {
      frame->EditArama->selectAll();
      QTest::keyClicks(frame->EditArama, yazilan);
    });
    QTest::mouseClick(frame->findChild<QPushButton*>(QStringLiteral("BitBtn8")), Qt::LeftButton);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Listedeki %1 adet hizmetin tümü eklenecektir?").arg(onaylanan.size())});
    QList<int> eklenen;
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT HIZMET_REF FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? AND REF > ?"), {m_k.Demo, once});
    while (q.next())
      eklenen << q.value(0).toInt();
    // Both lists are sorted because the order of adding is not what is checked. A service added
    // twice or left out still makes them differ.
    std::sort(onaylanan.begin(), onaylanan.end());
    std::sort(eklenen.begin(), eklenen.end());
    QCOMPARE(eklenen, onaylanan);
    // What was typed meanwhile was held back with the screen's other keys: the search and its
    // list stay as they were confirmed.
    QCOMPARE(frame->EditArama->text(), QStringLiteral("901"));
    QCOMPARE(h.RecordCount(), onaylanan.size());
  }

  // "Toplu Ekle" hands the detail a priced, unposted line and the physiotherapy groups of
  // the diagnoses; cancelling it leaves nothing.
  void bulkAddOpensTheDetail()
  {
    TFakePrompter p;
    // The branch code is set for this test and cleared again below. The two diagnoses bring the
    // groups 'A ' and 'C', the first with a trailing space that must not keep its box from being
    // ticked.
    Exec(QStringLiteral("UPDATE TBL_BOLUM SET MEDULA_BRANS_KODU = '1800' WHERE REF = ?"), {m_k.Department});
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK, FTR_GRUP) VALUES (9911, 'T1', 'Test 1', 'A '), "
                        "(9912, 'T2', 'Test 2', 'C')"));
    Exec(QStringLiteral("INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF) VALUES (9901, ?, 9911), (9902, ?, 9912)"),
         {m_k.Open, m_k.Open});
    THost h(*m_dm, m_k.Open);
    h.Frame->HizmetGuncelle(QString(), 9401);
    QStringList seen;
    // The handler has to be in place before the trigger, because the modal detail holds up the
    // call until it is closed. It notes what the form was given and then cancels it.
    OnModal([&seen](QWidget* w) {
      auto* f = qobject_cast<TFormAlinanHizmetF*>(w);
      QVERIFY(f);
      seen << QString::number(f->HizmetRef) << QString::number(f->TopluIslem) << QString::number(f->Kaynak().State() == TDataSetState::dsInsert)
           << f->Kaynak().FieldByName(QStringLiteral("KURUM_FIYAT")).AsString();
      for (QCheckBox* c : f->CheckFtr)
        seen << (c->isChecked() ? c->text() : QStringLiteral("-"));
      seen << QString::number(f->GroupBoxFtr->isVisibleTo(f));
      f->ActionVazgec->trigger();
    });
    h.Frame->ActionHizmetEkleToplu->trigger();
    // The rows are cleaned up before the comparisons, since a failing one returns from the
    // function and would leave them for the tests that follow.
    Exec(QStringLiteral("UPDATE TBL_BOLUM SET MEDULA_BRANS_KODU = NULL WHERE REF = ?"), {m_k.Department});
    Exec(QStringLiteral("DELETE FROM TBL_TANILAR WHERE REF IN (9901, 9902)"));
    Exec(QStringLiteral("DELETE FROM TBL_ICD_KODLARI WHERE REF IN (9911, 9912)"));
    // In order: service 9401, bulk mode, a line still being inserted, its price 200, then the four
    // group boxes with A and C ticked, and last the group box being visible.
    QCOMPARE(seen, (QStringList{"9401", "1", "1", "200", "A", "-", "C", "-", "1"}));
    // Browse state shows that the line opened for the detail was cancelled and is not left half
    // entered in the frame.
    QCOMPARE(h.Frame->AlinanHizmetler().State(), TDataSetState::dsBrowse);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ?"), {m_k.Open}), 0);
  }
};

QTEST_MAIN(TestMuayeneBilgisi)
#include "test_muayenebilgisi.moc"
