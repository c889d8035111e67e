// Services and service groups: the save of a service, the group's special codes given to
// its services, and the refresh of the SağlıkNet settings from the reference database.
#include "FakeUser.h"
#include "HizmetF.h"
#include "HizmetG.h"
#include "HizmetGrupF.h"
#include "HizmetGrupG.h"
#include "TestSql.h"
#include "CiziliMetin.h"
#include "Tuslar.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

namespace {
// The tests that read services back with ORDER BY REF count on these numbers rising in the order
// S1, B1, B2.
constexpr int kGrup = 900;
constexpr int kHizmet = 901;  // the service being saved
constexpr int kBagli1 = 902;
constexpr int kBagli2 = 903;
}  // namespace

// The group and the services B1 and B2 live for the whole run, while init() creates S1 afresh
// before each test. Whatever else a test changes, such as a column's width, a trigger, an extra
// group or the ini file, it has to put back itself, because the tests share one schema and run in
// the order they are declared.
class TestHizmet : public QObject, TTestSql {
  Q_OBJECT
  QTemporaryDir m_progDir;

  // The name is derived from the code ("B1" gives "Hizmet B1"), and the picker tests compare it.
  // The list '0' is the form without links; REFs are added after that leading 0.
  void Service(int ref, const QString& kod, const QVariant& grup = kGrup)
  {
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK, BAGLI_HIZMET_REF_LIST) VALUES (?, ?, ?, ?, '0')"),
         {ref, grup, kod, QStringLiteral("Hizmet ") + kod});
  }
  // The picker of the linked services, standing in for the service list: hands back the
  // services queued, one a press.
  QList<int> m_picks;
  void InstallServicePicker()
  {
    // Keeps the real picker's contract: 1 with REF, KOD and ACK in the value for a choice, 2 with
    // the value untouched for a cancel. The lambda holds this, so it must be unregistered before
    // the object goes.
    TPickerRegistry::Register(QStringLiteral("HizmetSec"), QStringLiteral("TFormHizmetG"), [this](QVariant& v, int, const QString&) {
      // An exhausted queue acts as a cancel, so a press too many adds no link.
      if (m_picks.isEmpty())
        return 2;
      const int ref = m_picks.takeFirst();
      QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("select REF, KOD, ACK from TBL_HIZMET where REF = ?"), {ref});
      q.next();
      v = QVariantList{q.value(0), q.value(1), q.value(2)};
      return 1;
    });
  }

  // Runs Step on the modal screen of the class once it is up and its list is open.
  template <class T>
  static void OnModal(std::function<void(T*)> Step)
  {
    // Call this before the picker is opened: Pick() blocks in the modal screen's event loop, and
    // the timer fires inside that loop. Step is copied into the lambda because this function has
    // long returned by then. While the screen or its list isn't ready, another 20 ms timer is
    // armed.
    QTimer::singleShot(20, [Step] {
      auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
      if (w && w->QueryG.Active())
        Step(w);
      else
        OnModal<T>(Step);
    });
  }

private slots:
  // The real pickers over these lists (before the stand-in below replaces HizmetSec).
  void hizmetSec()
  {
    TFakePrompter p;
    // The text passed in works as the search: "B" lists B1 and B2 and leaves S1 out.
    QVariant v = QStringLiteral("B");
    QStringList listed;
    OnModal<TFormHizmetG>([&](TFormHizmetG* g) {
      listed = ListValues(*g, QStringLiteral("KOD"));
      QVERIFY(g->LocateRef(kBagli2));
      g->ActionKayitSec->trigger();
    });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("HizmetSec"), v, 1), 1);
    QCOMPARE(listed, (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    // The search text is replaced by the chosen record's REF, code and name.
    QCOMPARE(v.toList(), (QVariantList{kBagli2, QStringLiteral("B2"), QStringLiteral("Hizmet B2")}));
    // Cancelled: the value stays.
    QVariant w = QStringLiteral("B");
    OnModal<TFormHizmetG>([](TFormHizmetG* g) { g->reject(); });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("HizmetSec"), w, 1), 2);
    QCOMPARE(w.toString(), QStringLiteral("B"));
  }
  // Opened on no service, the picker waits for a search; "Bul" with an empty box lists the
  // services, and one is chosen from them.
  void hizmetSecEmptySearch()
  {
    TFakePrompter p;
    QVariant v;
    bool openedEmpty = false;
    QStringList listed;
    // OnModal cannot serve here, since it waits for an open list and this test must see the list
    // still closed. A timer of 0 ms fires as soon as the modal loop runs.
    QTimer::singleShot(0, [&] {
      auto* g = qobject_cast<TFormHizmetG*>(QApplication::activeModalWidget());
      QVERIFY(g);
      openedEmpty = !g->QueryG.Active();
      QVERIFY(g->EditArama->text().isEmpty());
      QTest::mouseClick(g->ButtonBul, Qt::LeftButton);
      // Read directly after the click, so the search has to be finished when the click returns.
      listed = ListValues(*g, QStringLiteral("KOD"));
      QVERIFY(g->LocateRef(kBagli1));
      g->ActionKayitSec->trigger();
    });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("HizmetSec"), v, 0), 1);
    QVERIFY(openedEmpty);
    QCOMPARE(listed, (QStringList{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("S1")}));
    QCOMPARE(v.toList().value(0).toInt(), kBagli1);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));
  }
  void hizmetGrupSec()
  {
    // With a second group in the list, finding 900 current shows that the picker went to the value
    // passed in and did not just land on the only row.
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) VALUES (899, 'G0', 'Laboratuvar', 1)"));
    TFakePrompter p;
    QVariant v = kGrup;
    int current = -1;
    OnModal<TFormHizmetGrupG>([&](TFormHizmetGrupG* g) {
      // Noted before the choice is triggered, while the list still stands where it opened.
      current = g->CurrentRef();
      g->ActionKayitSec->trigger();
    });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("HizmetGrupSec"), v), 1);
    QCOMPARE(current, kGrup);
    // A group comes back with four values, the last being its GRUP, where a service has three.
    QCOMPARE(v.toList(), (QVariantList{kGrup, QStringLiteral("G1"), QStringLiteral("Muayeneler"), 0}));
    // init() clears services but not groups, so this one has to be removed here.
    Exec(QStringLiteral("DELETE FROM TBL_HIZMET_GRUP WHERE REF = 899"));
  }


  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_hizmet"));
    CurrentParam.ProgDir = m_progDir.path() + QLatin1Char('/');
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) VALUES (?, 'G1', 'Muayeneler', 0)"), {kGrup});
    Service(kBagli1, QStringLiteral("B1"));
    Service(kBagli2, QStringLiteral("B2"));
  }
  // The registered picker captures this test object and must not outlive it.
  void cleanupTestCase() { TPickerRegistry::Unregister(QStringLiteral("HizmetSec")); }

  void init()
  {
    // Removes S1 and whatever services a test added, such as 904, so that S1 can be inserted again
    // under the same REF.
    Exec(QStringLiteral("DELETE FROM TBL_HIZMET WHERE REF NOT IN (?, ?)"), {kBagli1, kBagli2});
    // B1 keeps its row between tests, so the device code "CR" given to it by kaydet() must be
    // cleared here.
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET LAB_CIHAZ_TEST_KODU = NULL"));
    Service(kHizmet, QStringLiteral("S1"));
    // A marker for the save test: a shortcut that still reads 'ESKI' afterwards shows that nothing
    // was written.
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET KISAYOL = 'ESKI' WHERE REF = ?"), {kHizmet});
    m_picks.clear();
  }

  void kaydet_data()
  {
    QTest::addColumn<QString>("kisayol");
    QTest::addColumn<QList<int>>("links");    // chosen one by one with "Hizmet Ekle"
    QTest::addColumn<QString>("device");      // LAB_CIHAZ_TEST_KODU typed; B1 already has "CR"
    QTest::addColumn<QList<int>>("answers");  // to the questions asked
    QTest::addColumn<QString>("storedKisayol");
    QTest::addColumn<QString>("storedList");
    QTest::addColumn<int>("shownLinks");
    // The closing semicolon is added only when the text already holds one inside: "A;B" becomes
    // "A;B;", while "A" and "A;B;" stay as they are.
    QTest::newRow("semicolon inside gets one at the end") << "A;B" << QList<int>{} << "" << QList<int>{} << "A;B;"
                                                          << "0" << 0;
    QTest::newRow("one shortcut stays as typed") << "A" << QList<int>{} << "" << QList<int>{} << "A"
                                                 << "0" << 0;
    QTest::newRow("ending semicolon kept") << "A;B;" << QList<int>{} << "" << QList<int>{} << "A;B;"
                                           << "0" << 0;
    // The order of choosing counts, not the order of REF: 903 chosen before 902 is stored as
    // "0,903,902".
    QTest::newRow("links in order") << "A" << QList<int>{kBagli2, kBagli1} << "" << QList<int>{} << "A"
                                    << QStringLiteral("0,%1,%2").arg(kBagli2).arg(kBagli1) << 2;
    // S1 chosen for itself gives two rows on the screen, but 901 is dropped on saving and "0,902"
    // remains.
    QTest::newRow("self-link shown, not stored") << "A" << QList<int>{kHizmet, kBagli1} << "" << QList<int>{} << "A"
                                                 << QStringLiteral("0,%1").arg(kBagli1) << 2;
    // Here the second choice is already dropped on the screen: one row is shown and "0,902" is
    // stored.
    QTest::newRow("a service listed twice is one link") << "A" << QList<int>{kBagli1, kBagli1} << "" << QList<int>{} << "A"
                                                        << QStringLiteral("0,%1").arg(kBagli1) << 1;
    QTest::newRow("used device code, Yes") << "A" << QList<int>{} << "CR" << QList<int>{1} << "A"
                                           << "0" << 0;
    // The chosen link is visible in the grid, yet both the shortcut and the list in the database
    // stay as they were before the save.
    QTest::newRow("used device code, Cancel writes nothing") << "A" << QList<int>{kBagli1} << "CR" << QList<int>{0} << "ESKI"
                                                             << "0" << 1;
    QTest::newRow("unused device code asks nothing") << "A" << QList<int>{} << "XY" << QList<int>{} << "A"
                                                     << "0" << 0;
  }
  void kaydet()
  {
    QFETCH(QString, kisayol);
    QFETCH(QList<int>, links);
    QFETCH(QString, device);
    QFETCH(QList<int>, answers);
    QFETCH(QString, storedKisayol);
    QFETCH(QString, storedList);
    QFETCH(int, shownLinks);
    // Replaces the real service picker, so "Hizmet Ekle" opens no modal screen.
    InstallServicePicker();
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET LAB_CIHAZ_TEST_KODU = 'CR' WHERE REF = ?"), {kBagli1});
    TFakePrompter p;
    p.Answers = answers;
    TFormHizmetF f;
    QVERIFY(f.KayitDegistir(kHizmet));
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    QVERIFY(f.ActionBagliHizmetEkle->isEnabled());
    // Each trigger below takes one REF from the front of this queue, so the links are added in the
    // order of the row's list.
    m_picks = links;
    for (int i = 0; i < links.size(); ++i)
      f.ActionBagliHizmetEkle->trigger();
    QCOMPARE(f.BagliHizmet.RecordCount(), shownLinks);
    QVERIFY(f.GridBagliHizmet->isColumnHidden(0));  // the key, over the reloads
    // The shortcut typed over; the device code typed on "Laboratuvar"; F2.
    f.EditKISAYOL->setFocus();
    QTest::keyClick(f.EditKISAYOL, Qt::Key_A, Qt::ControlModifier);
    // Typed in small letters on purpose: the box itself has to turn "a;b" into "A;B", as the next
    // check shows.
    TypeText(f.EditKISAYOL, kisayol.toLower());
    QCOMPARE(f.EditKISAYOL->text(), kisayol);
    // The device code box sits on this page and can take the focus only while the page is shown.
    f.PageControl->setCurrentIndex(1);
    auto* cihaz = f.findChild<QComboBox*>(QStringLiteral("EditLAB_CIHAZ_TEST_KODU"));
    QVERIFY(cihaz && cihaz->isVisible());
    QVERIFY(cihaz->isEditable());
    cihaz->lineEdit()->setFocus();
    TypeText(cihaz->lineEdit(), device);
    // Saves from inside the editable combo box, so the code just typed has to reach the record
    // without the focus leaving the box first.
    QTest::keyClick(cihaz->lineEdit(), Qt::Key_F2);
    QVERIFY2(p.Answers.isEmpty(), "every question was asked");
    // One question for each prepared answer, which also means none at all in the rows without
    // answers.
    QCOMPARE(p.Messages.count(QStringLiteral("confirm: Bu cihaz kodu daha önce kullanılmış. Yine de kaydetmek istiyor musunuz?")),
             answers.size());
    // Both values are read back from the table, not from the form, so a save that only changed the
    // screen would fail here.
    QCOMPARE(Value(QStringLiteral("SELECT KISAYOL FROM TBL_HIZMET WHERE REF = ?"), {kHizmet}).toString(), storedKisayol);
    QCOMPARE(Value(QStringLiteral("SELECT BAGLI_HIZMET_REF_LIST FROM TBL_HIZMET WHERE REF = ?"), {kHizmet}).toString(), storedList);
  }

  // The list holds one good link, 902, and one REF that no service has, 4711; a single missing
  // service is enough to stop the opening.
  void silinmisBagliHizmet()
  {
    // A linked service deleted since: the opening stops with the message.
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET BAGLI_HIZMET_REF_LIST = ? WHERE REF = ?"),
         {QStringLiteral("0,%1,4711").arg(kBagli1), kHizmet});
    TFakePrompter p;
    TFormHizmetF f;
    // Loading the record still succeeds. The error is present once show() has returned, and the
    // form closes from the event loop later, hence the waiting check at the end.
    QVERIFY(f.KayitDegistir(kHizmet));
    f.show();
    QCOMPARE(p.Last(), QStringLiteral("error: Hizmet kodu bulunamadı!"));
    QTRY_VERIFY(!f.isVisible());
  }

  // The column is narrowed to 6 characters: "0,902" with its 5 would fit, but "0,902,903" needs 9,
  // so it takes both links to overflow it.
  void bagliListeSigmiyor()
  {
    // A list too long for its column is refused with the field's message, never cut.
    Exec(QStringLiteral("ALTER TABLE TBL_HIZMET ALTER COLUMN BAGLI_HIZMET_REF_LIST TYPE varchar(6)"));
    // The connection must drop what it knows of the table's columns, or the form could still go by
    // the old width; the same is needed after the column is widened again.
    m_dm->AppConnection.ForgetTableInfo();
    TFakePrompter p;
    InstallServicePicker();
    {
      // The block destroys the form before the column is altered back.
      TFormHizmetF f;
      QVERIFY(f.KayitDegistir(kHizmet));
      f.show();
      m_picks = {kBagli1, kBagli2};
      f.ActionBagliHizmetEkle->trigger();
      f.ActionBagliHizmetEkle->trigger();
      f.ActionKaydet->trigger();
    }
    // Restored before the checks, because a failing QVERIFY2 or QCOMPARE returns at once and would
    // leave the narrow column to the tests that follow.
    Exec(QStringLiteral("ALTER TABLE TBL_HIZMET ALTER COLUMN BAGLI_HIZMET_REF_LIST TYPE varchar(1000)"));
    m_dm->AppConnection.ForgetTableInfo();
    QVERIFY2(p.Last().contains(QStringLiteral("BAGLI_HIZMET_REF_LIST"), Qt::CaseInsensitive), qPrintable(p.Last()));
    QCOMPARE(Value(QStringLiteral("SELECT BAGLI_HIZMET_REF_LIST FROM TBL_HIZMET WHERE REF = ?"), {kHizmet}).toString(),
             QStringLiteral("0"));
  }

  void ozelKodYayilir_data()
  {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failing");  // a trigger refuses the services' update
    // The special codes of B1 and B2 after the save, in the order of REF.
    QTest::addColumn<QString>("services");
    QTest::addColumn<bool>("errorShown");
    QTest::newRow("Yes") << 1 << false << "YENI,YENI" << false;
    QTest::newRow("No") << 0 << false << "ESKI,ESKI" << false;
    // The trigger objects to B2 alone, yet B1 must be back at "ESKI" too: the services change
    // together or not at all.
    QTest::newRow("failure rolls back and is shown") << 1 << true << "ESKI,ESKI" << true;
  }
  void ozelKodYayilir()
  {
    QFETCH(int, answer);
    QFETCH(bool, failing);
    QFETCH(QString, services);
    QFETCH(bool, errorShown);
    // The group and its services start from the same old code, so typing "YENI" is a real change
    // and each service shows whether it was reached.
    Exec(QStringLiteral("UPDATE TBL_HIZMET_GRUP SET OZELKOD1 = 'ESKI' WHERE REF = ?"), {kGrup});
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET OZELKOD1 = 'ESKI'"));
    if (failing) {
      // The update fails at the second service of the group.
      Exec(QStringLiteral("CREATE FUNCTION test_hizmet_red() RETURNS trigger AS $$ BEGIN "
                          "IF NEW.REF = %1 THEN RAISE EXCEPTION 'hizmet kilitli'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
               .arg(kBagli2));
      Exec(QStringLiteral("CREATE TRIGGER test_hizmet_red BEFORE UPDATE ON TBL_HIZMET FOR EACH ROW EXECUTE FUNCTION test_hizmet_red()"));
    }
    TFakePrompter p;
    // This answers the single question expected: 1 spreads the code to the services, 0 leaves them
    // alone.
    p.Answers = {answer};
    {
      TFormHizmetGrupF f;
      QVERIFY(f.KayitDegistir(kGrup));
      f.show();
      f.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &f);
      // "Özel Kod 1" typed over, F2.
      f.EditOZELKOD1->setFocus();
      QTest::keyClick(f.EditOZELKOD1, Qt::Key_A, Qt::ControlModifier);
      TypeText(f.EditOZELKOD1, QStringLiteral("YENI"));
      QTest::keyClick(f.EditOZELKOD1, Qt::Key_F2);
    }
    // The trigger goes before any check can end the test early; left in place, it would refuse
    // later updates of B2, the one in init() included.
    if (failing) {
      Exec(QStringLiteral("DROP TRIGGER test_hizmet_red ON TBL_HIZMET"));
      Exec(QStringLiteral("DROP FUNCTION test_hizmet_red()"));
    }
    QCOMPARE(p.Messages.count(QStringLiteral("confirm: 1. Özel kod değişikliği tüm hizmet kalemlerine uygulansın mı?")), 1);
    // Only the first code was changed, so no question may come up about the second.
    QVERIFY(!p.Messages.join('\n').contains(QStringLiteral("2. Özel kod")));
    QCOMPARE(p.Last().startsWith(QStringLiteral("error: ")), errorShown);
    if (errorShown)
      QVERIFY2(p.Last().contains(QStringLiteral("hizmet kilitli")), qPrintable(p.Last()));
    // The group itself is saved in every case.
    QCOMPARE(Value(QStringLiteral("SELECT OZELKOD1 FROM TBL_HIZMET_GRUP WHERE REF = ?"), {kGrup}).toString(), QStringLiteral("YENI"));
    QStringList got;
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT OZELKOD1 FROM TBL_HIZMET WHERE REF IN (?, ?) ORDER BY REF"), {kBagli1, kBagli2});
    while (q.next())
      got << q.value(0).toString();
    QCOMPARE(got.join(QLatin1Char(',')), services);
    // Whether the answer was Yes or No, or the update failed, no transaction may stay open on the
    // shared connection.
    QCOMPARE(int(m_dm->TransactionCount), 0);
  }

  // Services are matched by code, not by REF: the reference's row 77 has code "S1" and must reach
  // the local rows 901 and 904. Its row "YOK" has no local counterpart and must not add a service,
  // so four rows are expected.
  void snetGuncelle()
  {
    // The reference database: one service coded "S1" (two local services have that code).
    const QString cs = TTestDatabase::CreateExtra(QStringLiteral("korvando"));
    {
      // A separate connection just to fill the reference database. It is closed before the screen
      // opens its own through the data module.
      TKorConnection ref(QStringLiteral("test_korvando"));
      ref.SetConnectionString(cs);
      ref.Open();
      ref.Exec(QStringLiteral("CREATE TABLE TBL_HIZMET (REF integer, KOD varchar(20), SNET_DURUM integer, SNET_SINIF integer, "
                              "SNET_PUAN integer, SNET_EVDE integer, MSVS_DURUM integer, MSVS_TIP integer)"));
      ref.Exec(QStringLiteral("INSERT INTO TBL_HIZMET VALUES (77, 'S1', 1, 2, 1500, 1, 3, 7), (78, 'YOK', 1, 1, 1, 1, 1, 1)"));
      ref.Close();
    }
    Service(904, QStringLiteral("S1"));
    // A value unlike the reference's 1500 in every service: matched rows must lose the 5, and the
    // unmatched B1 and B2 must keep it.
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET SNET_PUAN = 5"));
    QFile ini(CurrentParam.ProgDir + QStringLiteral("TIBROVA_KURULUM.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Kurulum]\nKorvandoConnection=" + cs.toUtf8() + "\n");
    // Closing flushes the text to disk before the refresh reads its connection string from there.
    ini.close();
    TFakePrompter p;
    TFormHizmetG g;
    g.ActionSNetDurumGuncelle->trigger();
    QCOMPARE(p.Last(), QStringLiteral("info: Güncelleme tamamlandı!"));
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT REF, SNET_DURUM, SNET_SINIF, SNET_PUAN, SNET_EVDE, MSVS_DURUM, MSVS_TIP FROM TBL_HIZMET ORDER BY REF"));
    QStringList rows;
    while (q.next()) {
      QStringList r;
      // A null is written as "-", so that an empty column can't be mistaken for a 0.
      for (int i = 0; i < 7; ++i)
        r << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
      rows << r.join(QLatin1Char(' '));
    }
    // The services the reference lacks keep what a new service starts with (states 9).
    QCOMPARE(rows, (QStringList{QStringLiteral("901 1 2 1500 1 3 7"), QStringLiteral("902 9 - 5 - 9 -"),
                                QStringLiteral("903 9 - 5 - 9 -"), QStringLiteral("904 1 2 1500 1 3 7")}));
    // The reference connection is open only for the length of the refresh, after success just as
    // after failure.
    QVERIFY(!m_dm->KorvandoConnection.Connected());

    // A reference database that cannot be reached: its message, and the connection is let go.
    ini.open(QIODevice::WriteOnly);
    // The same screen is used again, so the connection string has to be read anew at each refresh
    // and not kept from the first one.
    ini.write("[Kurulum]\nKorvandoConnection=host=127.0.0.1;port=1;dbname=yok;user=x;\n");
    ini.close();
    // Cleared so that the count below covers the second refresh alone: one error and no
    // "tamamlandı" after it.
    p.Messages.clear();
    g.ActionSNetDurumGuncelle->trigger();
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")), qPrintable(p.Last()));
    QVERIFY(!m_dm->KorvandoConnection.Connected());
    // Otherwise later tests would find the unreachable database in the installation's settings.
    QFile::remove(ini.fileName());
  }

  // A new group without a name is refused naming "Açıklama" in Turkish, not the server's line.
  void grupAdsizKaydedilmez()
  {
    TFakePrompter p;
    TFormHizmetGrupF f;
    f.YeniKayitAc();
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    f.EditKOD->setFocus();
    TypeText(f.EditKOD, QStringLiteral("ADSIZ9"));
    // F2 is pressed in the code box while the name is still empty, so the focus found in the name
    // box below was moved there by the refusal.
    QTest::keyClick(f.EditKOD, Qt::Key_F2);
    QCOMPARE(p.Last(), QStringLiteral("error: \"Açıklama\" boş bırakılamaz!"));
    QCOMPARE(QApplication::focusWidget(), f.EditACK);
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("select count(*) from TBL_HIZMET_GRUP where KOD = 'ADSIZ9'")).toInt(), 0);
    f.reject();
  }

  // "Numara Ver" beside the group's code box is pressed by F4 from the box, its tooltip says
  // so, and Tab from the box goes on to "Açıklama", where the next word typed lands.
  void groupCodeNumberedFromItsBox()
  {
    TFakePrompter p;
    TFormHizmetGrupF f;
    f.YeniKayitAc();
    f.show();
    QVERIFY(EtkinPencere(&f));
    f.EditKOD->setFocus();
    QTest::keyClick(f.EditKOD, Qt::Key_F4);
    // The new record has its REF before it is saved, and the code is made from it.
    const int ref = f.QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
    QVERIFY(ref > 0);
    // The REF is padded with zeros to six digits, so 12 would give "000012".
    QCOMPARE(f.EditKOD->text(), QStringLiteral("%1").arg(ref, 6, 10, QLatin1Char('0')));
    QTest::keyClick(f.EditKOD, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.EditACK));
    TypeText(f.EditACK, QStringLiteral("Numaralı"));
    QCOMPARE(f.EditACK->text(), QStringLiteral("Numaralı"));
    // The button takes the focus by mouse only, which is why Tab passes from the code straight to
    // the name.
    QCOMPARE(f.ButtonNumaraVer->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(f.ButtonNumaraVer->toolTip(), QStringLiteral("Numara ver (F4)"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    f.reject();
  }

  // With no record states in the code list, the service and service-group lists show "Durum"
  // in words, and the service's "Kayıt Durumu" offers the same two states.
  void recordStatesInWords()
  {
    // A precondition: with rows of TIP 102 present, the words could come from the table, and the
    // checks would no longer show that the program supplies them itself.
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_SABITLER WHERE TIP = 102")).toInt(), 0);
    // Exactly one service gets the other state, so a list that showed the same word in each row
    // would fail.
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET DURUM = CASE WHEN REF = ? THEN 1 ELSE 0 END"), {kBagli2});
    Exec(QStringLiteral("UPDATE TBL_HIZMET_GRUP SET DURUM = 0"));
    TFakePrompter p;
    const auto durumlar = [](TFormQueryG& g) {
      QStringList r;
      // The field's position in the query serves as the grid's column number, so the two have to
      // keep the same order.
      const int c = g.QueryG.FindField(QStringLiteral("DURUM"));
      for (int i = 0; i < g.DBGrid->model()->rowCount(); ++i)
        r << CiziliMetin(g.DBGrid, g.DBGrid->model()->index(i, c));
      return r;
    };
    {
      TFormHizmetG g;
      g.show();
      QVERIFY(EtkinPencere(&g));
      QTest::mouseClick(g.ButtonBul, Qt::LeftButton);
      QTRY_VERIFY(g.QueryG.Active());
      const QStringList kodlar = ListValues(g, QStringLiteral("KOD"));
      const QStringList d = durumlar(g);
      QCOMPARE(d.size(), kodlar.size());
      // Makes sure that both states occur in the list; with B2 alone the loop would never look for
      // "Aktif".
      QVERIFY(kodlar.contains(QStringLiteral("B2")) && kodlar.size() > 1);
      // Words and codes are paired by row, so the check doesn't depend on how the list is sorted.
      for (int i = 0; i < kodlar.size(); ++i)
        QCOMPARE(d[i], kodlar[i] == QStringLiteral("B2") ? QStringLiteral("Pasif") : QStringLiteral("Aktif"));
    }
    {
      TFormHizmetGrupG g;
      g.show();
      QVERIFY(EtkinPencere(&g));
      QTest::mouseClick(g.ButtonBul, Qt::LeftButton);
      QTRY_VERIFY(g.QueryG.Active() && g.QueryG.RecordCount() > 0);
      // An empty list would satisfy the comparison below with 0 equal to 0.
      QVERIFY(!durumlar(g).isEmpty());
      QCOMPARE(durumlar(g).filter(QStringLiteral("Aktif")).size(), durumlar(g).size());
    }
    TFormHizmetF f;
    QVERIFY(f.KayitDegistir(kBagli2));
    f.show();
    QVERIFY(EtkinPencere(&f));
    auto* durum = f.findChild<QComboBox*>(QStringLiteral("EditDURUM"));
    QVERIFY(durum);
    QCOMPARE(durum->currentText(), QStringLiteral("Pasif"));
    // Two entries exactly, so there is no blank choice beside the two states.
    QCOMPARE(durum->count(), 2);
    QCOMPARE(durum->itemText(0), QStringLiteral("Aktif"));
    f.reject();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    // init() does not reset this column for B1 and B2, so the state given to B2 is taken back
    // here.
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET DURUM = 0"));
  }

  // A new service opens with the focus in its code box; Tab never stops on the boxes that
  // only show the group.
  void yeniHizmetOdagi()
  {
    TFakePrompter p;
    TFormHizmetF f;
    f.YeniKayitAc();
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    // Waited for, because the focus may settle only after the window has become active.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.EditKOD));
    // The focused widget is checked before each press and then receives the key itself, so the
    // walk follows whatever order the form really has, starting from the code box.
    for (int i = 0; i < 40; ++i) {
      QWidget* at = QApplication::focusWidget();
      QVERIFY(at != f.EditGrupKod && at != f.EditGrupAck && at != f.EditGrupSinif);
      QTest::keyClick(at, Qt::Key_Tab);
    }
    f.reject();
  }
};

// Supplies the QApplication these widgets need. The .moc file is included after it because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestHizmet)
#include "test_hizmet.moc"
