/*
 * Drives the admissions desk as a clerk would, with real widgets, key events and actions against a
 * test database, and checks both what its boxes show and which SQL it sends. The fixture connects
 * once and seeds people, doctors, departments and social securities that the tests share. A test
 * picks a layout through the global facility codes, builds its own desk, acts on it and reads the
 * result from the desk, the embedded list, the recorded statements or the recorded messages. Rows
 * added by a test are deleted or rolled back at its end, because later tests count on the seeded
 * set.
 */
#include "BankoF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "HstKabulG.h"
#include "KorDataModel.h"
#include "KorFillers.h"
#include "PdfYazici.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>


namespace {
// What the phone box displays when it holds no digit: 15 characters, as long as "(532) 123 45 67".
// The seeded person 1 has this same text stored as the mobile number, so it must count as no
// number there.
const QString kMaske = QStringLiteral("(   )          ");

// Delivers one key press carrying only text, with no key code for the widget to act on. sendEvent
// hands it over synchronously and directly, so neither focus nor an active window is needed. No
// release follows.
void Yaz(QWidget* w, const QString& text)
{
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}

// Return is sent straight to the widget without text, so the box reacts as to a finished entry
// even when the window is not active.
void Enter(QWidget* w)
{
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

// The match is exact and case-sensitive. A label that is not in the list gives -1, and handing
// that to setCurrentIndex leaves the box with nothing chosen, so a mistyped label shows up as a
// failed comparison later.
int Sira(QComboBox* c, const QString& text)
{
  return c->findText(text);
}

// The admissions list the desk embeds, the real one.
TFormHstKabulG* Liste(TFormBankoF& d)
{
  // Gives null if the embedded widget is of another class. Callers dereference the result at once,
  // so they count on the embedding that embedsTheListByName checks.
  return qobject_cast<TFormHstKabulG*>(d.FormProtokolList);
}

// The list's search boxes as the desk left them, by the names of its criteria.
QVariantMap Kriterler(TFormHstKabulG& l)
{
  // An empty box or a day that does not exist gives an invalid QDate rather than an error, so a
  // comparison with a real date fails on it.
  const auto tarih = [](QLineEdit* e) { return QDate::fromString(e->text(), QStringLiteral("dd.MM.yyyy")); };
  // Combo boxes are read by their item data, not their label, so the tests compare codes: 1 for
  // the archive state, 2 for 'ÖZEL'. An empty protocol box reads as 0.
  return {{QStringLiteral("EditAdi"), l.EditAdi->text()},
          {QStringLiteral("EditSoyadi"), l.EditSoyadi->text()},
          {QStringLiteral("EditKimlikNo"), l.EditKimlikNo->text()},
          {QStringLiteral("EditTakipNo"), l.EditTakipNo->text()},
          {QStringLiteral("EditProtokol"), l.EditProtokol->text().toInt()},
          {QStringLiteral("ComboIslemKayitDurumu"), l.ComboIslemKayitDurumu->currentData()},
          {QStringLiteral("EditSosyalGuvence"), l.EditSosyalGuvence->currentData()},
          {QStringLiteral("EditIlkTrh"), tarih(l.EditIlkTrh)},
          {QStringLiteral("EditSonTrh"), tarih(l.EditSonTrh)}};
}
}  // namespace

// m_sql collects statements from the recorder set in initTestCase for the whole run, so a test
// clears it right before the step it measures. Otherwise the queries that fill the desk's lists
// would be counted too.
class TestBankoF : public QObject, TTestSql {
  Q_OBJECT
  QStringList m_sql;
  // Stands in for message boxes: what would be shown lands in Messages, and confirmations are
  // answered from Answers. It lives for the whole run, and typedDates expects Messages to be empty
  // without clearing it, so a test that runs earlier must leave none behind.
  TFakePrompter m_p;


  // The statements sent as they ran: a statement the session keeps prepared stands at each
  // execution as its own text (its preparing is not a reading).
  QStringList Gonderilen()
  {
    // Removes the head "PREPARE name AS " that the server keeps in front of a prepared statement's
    // text, so the query itself is what remains.
    static const QRegularExpression hazirla(QStringLiteral("^PREPARE\\s+\\S+\\s+AS\\s+"), QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    // Loops over a copy, since the query below runs on the recorded connection. A statement
    // appended to m_sql during the loop would invalidate the iterators.
    for (const QString& s : QStringList(m_sql)) {
      // Counting the preparation as well as its execution would make one lookup look like two
      // reads of the table.
      if (s.startsWith(QLatin1String("PREPARE ")))
        continue;
      if (!s.startsWith(QLatin1String("EXECUTE "))) {
        r << s;
        continue;
      }
      // Cuts the name out of the execution: "EXECUTE abc ('5')" loses its first 8 characters, then
      // everything from the bracket on, and leaves "abc". The view lists only the current
      // session's statements, so the question has to go over the same connection.
      QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("select statement from pg_prepared_statements where name = ?"),
                                             {s.mid(8).section(QLatin1Char('('), 0, 0).trimmed()});
      // A statement no longer prepared is kept as its raw EXECUTE text. It then names no table,
      // and a filter on the table name would pass it over.
      r << (q.next() ? q.value(0).toString().remove(hazirla) : s);
      q.finish();
    }
    return r;
  }

  // The desk is shown, not just built, because visibility, focus and the clearing on show are part
  // of what is tested. The caller owns it; a test that deletes rows the desk displays resets it
  // first.
  std::unique_ptr<TFormBankoF> Masa()
  {
    auto d = std::make_unique<TFormBankoF>();
    d->show();
    return d;
  }

private slots:
  // Runs once before the tests. The order matters: connect, set the user, start recording, then
  // seed, so that each desk made later finds its lists filled.
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // A QSettings object built without arguments stores under these names, so setting them first
    // keeps such settings apart from those of an installed program.
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_bankof"));
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("ALI");
    // The user is read through the global on each call, so a later change of CurrentUser.ID is
    // followed without setting the callback again.
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    // Installed after Connect, so the connecting itself is not recorded. It captures this fixture
    // and stays in place for all the tests.
    m_dm->SetStatementRecorder([this](const QString& s) { m_sql << s; });
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) values (1, 'SGK', 1), (2, 'ÖZEL', 2)"));
    // Only persons 5 and 6 have both TIP and DURUM 0 and are offered as doctors; 7 fails on DURUM
    // and 8 on TIP. Hence the count of 2 expected later. The lists show the two name columns
    // joined, as "AYŞE KAYA".
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI) values "
                        "(5, 0, 0, 'AYŞE', 'KAYA'), (6, 0, 0, 'MEHMET', 'ÖZ'), (7, 0, 1, 'ESKİ', 'DOKTOR'), "
                        "(8, 1, 0, 'HEMŞİRE', 'BİR')"));
    // Two departments share a branch code: each gives its own defaults.
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU, DOKTOR_REF, PROVIZYON_TIPI, TAKIP_TIPI, "
                        "TEDAVI_TURU, TEDAVI_TIPI) values "
                        "(1, 'DAHİLİYE', '1000', 6, 'A', 'N', 'Y', 2), "
                        "(2, 'DAHİLİYE 2', '1000', NULL, NULL, 'K', NULL, NULL)"));
    // Each person covers one case of the lookup: 1 has a mobile number of blanks only, 2 a real
    // mobile and an address with a leading blank, 3 an empty identity number and 4 a null one. An
    // empty identity box must match neither of the last two.
    Exec(QStringLiteral(
        "insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, CEPTEL, EVTEL, EVADR1, EVADR2, SEHIR) values "
        "(1, '10000000146', 'ALİ', 'YILMAZ', '(   )          ', '(312) 111 22 33', 'ATATÜRK CAD.', 'NO 5', 'ANKARA'), "
        "(2, '20000000292', 'ZEYNEP', 'KARA', '(532) 123 45 67', '(312) 999 88 77', ' KIZILAY', NULL, NULL), "
        "(3, '', 'BOŞ', 'KİMLİK', '(533) 000 00 00', NULL, 'X', NULL, NULL), "
        "(4, NULL, 'NULL', 'KİMLİK', NULL, NULL, NULL, NULL, NULL)"));
    CurrentParam.Medula_Tesis_Kodu = 11068894;
  }

  // Qt runs this before each test function and again before each data row. Tests change these
  // globals and do not put them back, so the MEDULA layout is restored here; a code of 0 in both
  // would select the plain layout.
  void init()
  {
    CurrentParam.Medula_Tesis_Kodu = 11068894;
    CurrentParam.M3_Tesis_Kodu = 0;
  }

  void embedsTheListByName()
  {
    auto d = Masa();
    QVERIFY(d->FormProtokolList);
    QCOMPARE(QString::fromLatin1(d->FormProtokolList->metaObject()->className()), QStringLiteral("TFormHstKabulG"));
    QVERIFY(d->PanelProtokol->isAncestorOf(d->FormProtokolList));
    // Says something only because the desk is shown: a child of a window not yet shown reports
    // itself invisible whether or not it was hidden.
    QVERIFY(!d->FormProtokolList->findChild<QWidget*>(QStringLiteral("PanelFilter"))->isVisible());
    QCOMPARE(d->PageControlUst->currentWidget(), d->TabSheetMedula);
    // Shown: "Temizle" clears the list's search too, which then lists nothing.
    QVERIFY(Liste(*d)->EditAdi->text().isEmpty());
    QVERIFY(!Liste(*d)->QueryG.Active());
    // The tag tells the tabs apart: -1 is the main page, while an admission's tab carries that
    // admission's REF, such as 77 further down.
    QCOMPARE(d->cxPageControl1->widget(0)->property("Tag").toInt(), -1);
  }

  void lookup_data()
  {
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QString>("soyadi");
    QTest::addColumn<QString>("telefon");
    QTest::addColumn<QString>("adres");
    // How many reads of TBL_KIMLIK the entry may cause: 1 when there is something to look for, 0
    // when the box is empty or blank.
    QTest::addColumn<int>("sorgu");
    // The stored mobile equals the empty mask, so the home number is expected. The address joins
    // EVADR1, EVADR2 and SEHIR with single blanks.
    QTest::newRow("found, mobile only the mask: home phone")
        << "10000000146"
        << "ALİ"
        << "YILMAZ"
        << "(312) 111 22 33"
        << "ATATÜRK CAD. NO 5 ANKARA" << 1;
    // The mobile wins over the home number that is also stored. The address ' KIZILAY' has null
    // second and third parts, so it must come out without a leading or trailing blank.
    QTest::newRow("found with a mobile; address trimmed")
        << "20000000292"
        << "ZEYNEP"
        << "KARA"
        << "(532) 123 45 67"
        << "KIZILAY" << 1;
    // The read takes place and finds nobody, and then the four boxes must be emptied rather than
    // keep the previous patient's data.
    QTest::newRow("not found") << "99999999999"
                               << ""
                               << "" << kMaske << "" << 1;
    QTest::newRow("empty, while rows with an empty number exist") << ""
                                                                  << ""
                                                                  << "" << kMaske << "" << 0;
    QTest::newRow("blanks only") << "   "
                                 << ""
                                 << "" << kMaske << "" << 0;
  }

  // Runs the entry once in each layout. The identity and name boxes exist twice, while phone and
  // address are shared, so both passes compare the same two boxes for those.
  void lookup()
  {
    QFETCH(QString, tc);
    QFETCH(QString, adi);
    QFETCH(QString, soyadi);
    QFETCH(QString, telefon);
    QFETCH(QString, adres);
    QFETCH(int, sorgu);
    for (bool medula : {true, false}) {
      CurrentParam.Medula_Tesis_Kodu = medula ? 1 : 0;
      auto d = Masa();
      QLineEdit* kimlik = medula ? d->EditTCKimlik1 : d->EditTCKimlik2;
      QLineEdit* eAdi = medula ? d->EditAdi1 : d->EditAdi2;
      QLineEdit* eSoyadi = medula ? d->EditSoyadi1 : d->EditSoyadi2;
      // What the previous patient left.
      eAdi->setText(QStringLiteral("ESKİ"));
      eSoyadi->setText(QStringLiteral("HASTA"));
      d->EditTelefon->setText(QStringLiteral("(212) 555 55 55"));
      d->EditAdres->setText(QStringLiteral("ESKİ ADRES"));
      // setText does not emit editingFinished, so the lookup starts only with the explicit emit
      // below. Clearing m_sql between the two leaves out what building the desk has read.
      kimlik->setText(tc);
      m_sql.clear();
      emit kimlik->editingFinished();
      QCOMPARE(eAdi->text(), adi);
      QCOMPARE(eSoyadi->text(), soyadi);
      // text() on a box with an input mask drops the blanks, so an empty phone would read
      // differently from kMaske. displayText() gives the full 15 characters.
      QCOMPARE(d->EditTelefon->displayText(), telefon);
      QCOMPARE(d->EditAdres->text(), adres);
      // One equality on the bare column, the number bound: nothing the index cannot serve.
      // (The connection's first read of the table's catalogue is not the lookup's.)
      const QStringList okunan = Gonderilen().filter(QStringLiteral("from TBL_KIMLIK"), Qt::CaseInsensitive);
      QVERIFY2(okunan.size() == sorgu, qPrintable(m_sql.join(QStringLiteral("\n---\n"))));
      // The checks on the text need a statement to look at. With an empty number the second one
      // could not hold either, since any text contains the empty string.
      if (sorgu) {
        const QString q = okunan.first();
        QVERIFY2(q.contains(QStringLiteral("TCKIMLIK = ")), qPrintable(q));
        // The number missing from the text shows that it was sent as a bound value and not pasted
        // into the SQL.
        QVERIFY2(!q.contains(tc), qPrintable(q));
        // A function or cast around the column, or a pattern match, could keep a plain index on
        // TCKIMLIK from serving the search.
        for (const char* bad : {"upper(", "UPPER(", "like", "LIKE", "::", "cast(", "CAST("})
          QVERIFY2(!q.contains(QLatin1String(bad)), qPrintable(q));
      }
    }
  }

  // The lookup's statement is one the identity index can serve.
  void lookupUsesTheIdentityIndex()
  {
    auto d = Masa();
    d->EditTCKimlik1->setText(QStringLiteral("10000000146"));
    m_sql.clear();
    d->HastaBilgileriniGetir();
    const QStringList okunan = Gonderilen().filter(QStringLiteral("from TBL_KIMLIK"), Qt::CaseInsensitive);
    QCOMPARE(okunan.size(), 1);
    QString q = okunan.first();
    // Turns either placeholder style, ":TCKIMLIK" or "?", into the $1 that a server-side PREPARE
    // takes. Text that already holds $1 passes through unchanged.
    q.replace(QStringLiteral(":TCKIMLIK"), QStringLiteral("$1")).replace(QLatin1Char('?'), QStringLiteral("$1"));
    auto& c = m_dm->AppConnection;
    // With four rows the planner would prefer to read the whole table whatever the index. Making
    // that choice costly lets the plan show whether the index can be used at all.
    c.Exec(QStringLiteral("set enable_seqscan = off"));
    // The parameter is declared varchar so that the plan is made for a text value. EXPLAIN EXECUTE
    // then plans this statement without running the lookup.
    c.Exec(QStringLiteral("prepare banko_lookup(varchar) as ") + q);
    QSqlQuery plan = c.Exec(QStringLiteral("explain execute banko_lookup('10000000146')"));
    QString text;
    while (plan.next())
      text += plan.value(0).toString() + QLatin1Char('\n');
    plan.finish();
    // The clean-up stands before the check because QVERIFY2 leaves the function on failure, and
    // the planner setting would then stay on for the rest of the session.
    c.Exec(QStringLiteral("deallocate banko_lookup"));
    c.Exec(QStringLiteral("reset enable_seqscan"));
    // The index name is matched in any case, since PostgreSQL folds unquoted names to lower case.
    QVERIFY2(text.contains(QStringLiteral("tbl_kimlik25"), Qt::CaseInsensitive), qPrintable(text));
  }

  // A desk closed while its identity box has the focus looks nobody up on the way out.
  void closedWithTheFocusOnTheIdentityBox()
  {
    CurrentParam.Medula_Tesis_Kodu = 1;
    auto d = Masa();
    QApplication::setActiveWindow(d.get());
    d->EditTCKimlik1->setFocus();
    // Focus arrives through the event loop, so this keeps processing events until it is there.
    // Without real focus the closing below would prove nothing.
    QTRY_VERIFY(d->EditTCKimlik1->hasFocus());
    d->EditTCKimlik1->setText(QStringLiteral("10000000146"));
    m_sql.clear();
    // A QLineEdit that loses focus emits editingFinished, the signal the lookup runs on.
    // Destroying the desk here must not let it reach the database from a half-destroyed form.
    d.reset();
    QVERIFY2(Gonderilen().filter(QStringLiteral("from TBL_KIMLIK"), Qt::CaseInsensitive).isEmpty(),
             qPrintable(m_sql.join(QStringLiteral("\n---\n"))));
  }

  void departmentDefaults_data()
  {
    QTest::addColumn<int>("bolum");
    QTest::addColumn<QString>("doktor");
    QTest::addColumn<QString>("provizyon");
    QTest::addColumn<QString>("takip");
    QTest::addColumn<QString>("tur");
    QTest::addColumn<QString>("tip");
    // Chosen before the department: AYŞE KAYA, "V: Adli Vaka", "T: Tanı Amaçlı Günübirlik",
    // "G:Günübirlik Tedavi", "8 : ESWL".
    QTest::newRow("every default set") << 1 << "MEHMET ÖZ"
                                       << "A: Acil"
                                       << "N: Normal"
                                       << "Y:Yatarak Tedavi"
                                       << "2 : Fiziksel tedavi ve rehabilitasyon";
    // Department 2 stores only the follow-up type 'K', so that box alone changes. Going by the
    // shared code '1000' could pick department 1 instead, which would show as doctor MEHMET ÖZ and
    // "A: Acil".
    QTest::newRow("null doctor and nulls keep what was chosen; its own row, not the first of its code")
        << 2 << "AYŞE KAYA"
        << "V: Adli Vaka"
        << "K: Komplikasyon"
        << "G:Günübirlik Tedavi"
        << "8 : ESWL";
  }

  void departmentDefaults()
  {
    QFETCH(int, bolum);
    auto d = Masa();
    // These choices come before the department, so that a null default has something visible to
    // leave alone. Each differs from what department 1 sets, so an overwritten box can be told
    // from a kept one.
    d->EditDoktor1->setCurrentIndex(Sira(d->EditDoktor1, QStringLiteral("AYŞE KAYA")));
    d->EditProvizyonTipi->setCurrentIndex(Sira(d->EditProvizyonTipi, QStringLiteral("V: Adli Vaka")));
    d->EditTakipTipi->setCurrentIndex(Sira(d->EditTakipTipi, QStringLiteral("T: Tanı Amaçlı Günübirlik")));
    d->EditTedaviTuru->setCurrentIndex(Sira(d->EditTedaviTuru, QStringLiteral("G:Günübirlik Tedavi")));
    d->EditTedaviTipi->setCurrentIndex(Sira(d->EditTedaviTipi, QStringLiteral("8 : ESWL")));
    // Finds the department by its REF, held under KorTagRole, since the two share a branch code.
    // Setting the index is what makes the desk apply the defaults.
    for (int i = 0; i < d->EditBolum1->count(); ++i)
      if (d->EditBolum1->itemData(i, KorTagRole).toInt() == bolum)
        d->EditBolum1->setCurrentIndex(i);
    QFETCH(QString, doktor);
    QFETCH(QString, provizyon);
    QFETCH(QString, takip);
    QFETCH(QString, tur);
    QFETCH(QString, tip);
    QCOMPARE(d->EditDoktor1->currentText(), doktor);
    QCOMPARE(d->EditProvizyonTipi->currentText(), provizyon);
    QCOMPARE(d->EditTakipTipi->currentText(), takip);
    QCOMPARE(d->EditTedaviTuru->currentText(), tur);
    QCOMPARE(d->EditTedaviTipi->currentText(), tip);
  }

  void listsStorePositionsAndSendLetters()
  {
    auto d = Masa();
    QCOMPARE(d->EditProvizyonTipi->count(), 16);
    QCOMPARE(d->EditTakipTipi->count(), 10);
    QCOMPARE(d->EditTedaviTipi->count(), 20);
    QCOMPARE(d->EditIstisnaiHal->itemText(0), QStringLiteral("<Yok>"));
    // The sum is 34, written as the sizes of the groups. Taken in that order, the first 1 + 4
    // entries fill positions 0 to 4, so position 6 is the second entry of the group of 18.
    QCOMPARE(d->EditYakinlikKodu->count(), 1 + 4 + 18 + 7 + 3 + 1);
    QCOMPARE(d->EditYakinlikKodu->itemText(6), QStringLiteral("212 - 2. Erkek Çocuk"));
    // Only active doctors; the search list offers every social security.
    QCOMPARE(d->EditDoktor1->count(), 2);
    // The search list has one entry more than the table: "<Tamamı>" at the top plus the two seeded
    // rows makes 3.
    QCOMPARE(d->EditSosyalGuvence1->itemText(0), QStringLiteral("<Tamamı>"));
    QCOMPARE(d->EditSosyalGuvence1->count(), 3);
  }

  // The desk's date boxes take a date typed key by key, with or without dots.
  void typedDates_data()
  {
    QTest::addColumn<QString>("tarih");
    QTest::addColumn<QString>("yenidogan");
    QTest::newRow("with dots") << "14.12.2026"
                               << "01.12.2026";
    QTest::newRow("without dots") << "14122026"
                                  << "01122026";
    // The day has a single digit and the typed dot ends it, so "1.12.2026" must still be read as 1
    // December and not shift the digits that follow.
    QTest::newRow("short sections") << "14.12.2026"
                                    << "1.12.2026";
  }
  void typedDates()
  {
    QFETCH(QString, tarih);
    QFETCH(QString, yenidogan);
    auto d = Masa();
    TBankoGirdi alinan;
    // Replaces the real action to capture the entry. Returning false reports that no admission was
    // stored, so there is none for the desk to open.
    d->ProtokolCalistir = [&](const TBankoGirdi& g, TYeniProtokolTuru) {
      alinan = g;
      return false;
    };
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    // Keys go in one at a time, so the box's own input handling takes part, which setText would
    // not test. Selecting everything first makes the typed date replace what the box already
    // holds.
    for (auto [e, t] : {std::pair{d->EditTarih1, tarih}, {d->EditYenidoganDTrh, yenidogan}}) {
      e->setFocus();
      e->selectAll();
      QTest::keyClicks(e, t);
    }
    d->ActionYeniProtokol->trigger();
    // The dates must be taken without complaint. An error message would mean the desk refused the
    // entry, and alinan would still be empty.
    QCOMPARE(m_p.Messages, QStringList{});
    QCOMPARE(alinan.Tarih, QDate(2026, 12, 14));
    QCOMPARE(alinan.YenidoganDTrh, QDate(2026, 12, 1));
  }

  // The new-protocol buttons hand the action what the shown layout holds, and open the
  // stored admission as a tab.
  void handsTheEntryToTheAction_data()
  {
    QTest::addColumn<bool>("medula");
    QTest::newRow("MEDULA layout") << true;
    QTest::newRow("plain layout") << false;
  }

  void handsTheEntryToTheAction()
  {
    QFETCH(bool, medula);
    CurrentParam.Medula_Tesis_Kodu = medula ? 1 : 0;
    // The admission the stubbed action stores, for the real visit record the list opens on it.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF) "
                        "values (77, 1, current_date, '09:00', 2, 5, 2) on conflict do nothing"));
    // Its label goes to a file; the printer asked for is kept.
    QStringList yazicilar;
    PdfYaziciKur(yazicilar, [] { return QDir::temp().filePath(QStringLiteral("bankof-barkod.pdf")); });
    // With no printer configured the label asks for an empty name, which is the single entry
    // expected in yazicilar at the end.
    CurrentParam.Barkod_YaziciAdi.clear();
    auto d = Masa();
    TBankoGirdi alinan;
    // Starts at a value other than the expected one, so that KDS below can only have come from the
    // triggered action.
    TYeniProtokolTuru tur = TYeniProtokolTuru::Provizyonlu;
    d->ProtokolCalistir = [&](const TBankoGirdi& g, TYeniProtokolTuru t) {
      alinan = g;
      tur = t;
      // Plays the stored admission: the REF goes into the desk's protocol object and true reports
      // success. The desk then has the list open tab 77.
      d->Protokol().YeniHstKabulRef = 77;
      return true;
    };
    // Four boxes exist once per layout; everything set further down is shared by both.
    QLineEdit* kimlik = medula ? d->EditTCKimlik1 : d->EditTCKimlik2;
    QComboBox* bolum = medula ? d->EditBolum1 : d->cxImageComboBox1;
    QComboBox* doktor = medula ? d->EditDoktor1 : d->cxImageComboBox2;
    QComboBox* sg = medula ? d->EditSGKurum1 : d->cxImageComboBox3;
    kimlik->setText(QStringLiteral("10000000146"));
    // Fills name, phone and address from person 1. The test types none of these itself, so the
    // later checks on them also cover the lookup.
    emit kimlik->editingFinished();
    // The department goes first because choosing it writes its defaults. Set afterwards, it could
    // replace choices already made in the boxes below.
    bolum->setCurrentIndex(Sira(bolum, QStringLiteral("DAHİLİYE 2")));
    doktor->setCurrentIndex(Sira(doktor, QStringLiteral("AYŞE KAYA")));
    sg->setCurrentIndex(Sira(sg, QStringLiteral("ÖZEL")));
    d->EditProvizyonTipi->setCurrentIndex(Sira(d->EditProvizyonTipi, QStringLiteral("T: Trafik Kazası")));
    d->EditTakipTipi->setCurrentIndex(Sira(d->EditTakipTipi, QStringLiteral("K: Komplikasyon")));
    d->EditTedaviTuru->setCurrentIndex(Sira(d->EditTedaviTuru, QStringLiteral("G:Günübirlik Tedavi")));
    d->EditTedaviTipi->setCurrentIndex(Sira(d->EditTedaviTipi, QStringLiteral("4 : Kemik iliği")));
    d->EditIstisnaiHal->setCurrentIndex(Sira(d->EditIstisnaiHal, QStringLiteral("I-İş kazası")));
    d->EditYakinlikKodu->setCurrentIndex(Sira(d->EditYakinlikKodu, QStringLiteral("100 - Eşi")));
    d->EditSigortaliTuru->setCurrentIndex(Sira(d->EditSigortaliTuru, QStringLiteral("2:Emekli")));
    d->EditTarih1->setText(QStringLiteral("14.12.2026"));
    d->EditYenidoganDTrh->setText(QStringLiteral("01.12.2026"));
    d->EditYenidoganSira->setValue(2);
    d->EditEskiTakipNo->setText(QStringLiteral("1A2B3C"));
    d->EditPlakaNo->setText(QStringLiteral("06 ABC 12"));
    d->EditYKSevkEdenTesis->setText(QStringLiteral("11223344"));
    d->EditYDisiYardimHakkiID->setText(QStringLiteral("42"));
    d->EditVakaTrh->setText(QStringLiteral("13.12.2026"));
    d->EditBarkodYazdir->setChecked(true);
    d->ActionYeniProtokolKDS->trigger();

    QVERIFY(tur == TYeniProtokolTuru::KDS);
    QCOMPARE(alinan.TCKimlik, QStringLiteral("10000000146"));
    QCOMPARE(alinan.Adi, QStringLiteral("ALİ"));
    QCOMPARE(alinan.Soyadi, QStringLiteral("YILMAZ"));
    QCOMPARE(alinan.SosGuvRef, 2);
    QCOMPARE(alinan.BolumRef, 2);
    QCOMPARE(alinan.BransKodu, QStringLiteral("1000"));
    QCOMPARE(alinan.DoktorRef, 5);
    // A choice is handed over twice, as a number and as the letter before the colon: "T: Trafik
    // Kazası" gives 4 and "T", "G:Günübirlik Tedavi" gives 3 and "G".
    QCOMPARE(alinan.ProvizyonTipi, 4);
    QCOMPARE(alinan.ProvizyonTipiHarf, QStringLiteral("T"));
    QCOMPARE(alinan.TakipTipi, 4);
    QCOMPARE(alinan.TakipTipiHarf, QStringLiteral("K"));
    QCOMPARE(alinan.TedaviTuru, 3);
    QCOMPARE(alinan.TedaviTuruHarf, QStringLiteral("G"));
    QCOMPARE(alinan.TedaviTipi, 4);
    QCOMPARE(alinan.IstisnaiHal, QStringLiteral("I"));
    QCOMPARE(alinan.YakinlikKodu, QStringLiteral("100"));
    QCOMPARE(alinan.SigortaliTuru, 2);
    QCOMPARE(alinan.Tarih, QDate(2026, 12, 14));
    QCOMPARE(alinan.YenidoganDTrh, QDate(2026, 12, 1));
    // Written as 2.0 because QCOMPARE needs both sides to be of the same type and this field is a
    // floating-point number.
    QCOMPARE(alinan.YenidoganSira, 2.0);
    QCOMPARE(alinan.EskiTakipNo, QStringLiteral("1A2B3C"));
    QCOMPARE(alinan.PlakaNo, QStringLiteral("06 ABC 12"));
    QCOMPARE(alinan.YKSevkEdenTesis, QStringLiteral("11223344"));
    QCOMPARE(alinan.YDisiYardimHakkiID, QStringLiteral("42"));
    QCOMPARE(alinan.VakaTrh, QDate(2026, 12, 13));
    QCOMPARE(alinan.Telefon, QStringLiteral("(312) 111 22 33"));
    QCOMPARE(alinan.Adres, QStringLiteral("ATATÜRK CAD. NO 5 ANKARA"));
    QVERIFY(alinan.BarkodYazdir);
    QVERIFY(!alinan.TakipNoSonra);
    // The plain desk's centre has no MEDULA: the action asks for no provision.
    QCOMPARE(alinan.MedulaKurulu, medula);
    // The list opened the stored admission as a tab: the real visit record, new and printing
    // its barcode.
    QCOMPARE(d->cxPageControl1->currentWidget()->property("Tag").toInt(), 77);
    // The visit record is found by its object name and read through properties, so this test needs
    // no header of that form.
    QWidget* ziyaret = d->cxPageControl1->currentWidget()->findChild<QWidget*>(QStringLiteral("FormHastaM3F"));
    QVERIFY(ziyaret);
    QVERIFY(ziyaret->property("IlkKayit").toBool());
    QVERIFY(ziyaret->property("AcilistaBarkodYazdir").toBool());
    QCOMPARE(yazicilar, QStringList{QString()});  // the label printed at once, its printer asked
    CurrentParam.Barkod_YaziciAdi.clear();
    // The desk goes first, since its open visit record still shows row 77. Removing the row also
    // lets the second layout start from a fresh insert.
    d.reset();
    Exec(QStringLiteral("delete from TBL_HSTKABUL where REF = 77"));
  }

  // No field is filled and ProtokolCalistir is left as the desk has it. The page count staying at
  // 1 shows that only the main page is there.
  void theActionOnMainStoresNothingAndOpensNoTab()
  {
    auto d = Masa();
    d->ActionYeniProtokol->trigger();
    QCOMPARE(d->cxPageControl1->count(), 1);
  }

  void searchHandOff()
  {
    auto d = Masa();
    d->EditAdi1->setText(QStringLiteral("ALİ"));
    d->EditSoyadi1->setText(QStringLiteral("YILMAZ"));
    d->EditTCKimlik1->setText(QStringLiteral("10000000146"));
    d->EditProtokol1->setText(QStringLiteral("12"));
    // Hands over code 1 in the list's state box, while the "all" button used further down hands
    // over 9.
    d->rbDurumArsiv1->setChecked(true);
    d->EditSosyalGuvence1->setCurrentIndex(Sira(d->EditSosyalGuvence1, QStringLiteral("ÖZEL")));
    d->EditTakipNo1->setText(QStringLiteral("T1"));
    d->EditSonTrh1->setText(QStringLiteral("31.12.2026"));
    Liste(*d)->EditOzelKod->setText(QStringLiteral("ESKİ"));  // the list's own box, cleared first
    Enter(d->EditAdi1);                                       // Enter in the name runs "Hasta Bul"
    QVERIFY(Liste(*d)->EditOzelKod->text().isEmpty());
    QVERIFY(Liste(*d)->QueryG.Active());  // searched, every row
    const QVariantMap k = Kriterler(*Liste(*d));
    QCOMPARE(k.value(QStringLiteral("EditAdi")).toString(), QStringLiteral("ALİ"));
    QCOMPARE(k.value(QStringLiteral("EditSoyadi")).toString(), QStringLiteral("YILMAZ"));
    QCOMPARE(k.value(QStringLiteral("EditKimlikNo")).toString(), QStringLiteral("10000000146"));
    QCOMPARE(k.value(QStringLiteral("EditProtokol")).toInt(), 12);
    QCOMPARE(k.value(QStringLiteral("ComboIslemKayitDurumu")).toInt(), 1);
    QCOMPARE(k.value(QStringLiteral("EditSosyalGuvence")).toInt(), 2);
    QCOMPARE(k.value(QStringLiteral("EditTakipNo")).toString(), QStringLiteral("T1"));
    // This date was not typed: it is the desk's own start value, 180 days before the server's
    // date. The server's clock is used because the local one may be on another day.
    QCOMPARE(k.value(QStringLiteral("EditIlkTrh")).toDate(), m_dm->ServerDate().date().addDays(-180));
    QCOMPARE(k.value(QStringLiteral("EditSonTrh")).toDate(), QDate(2026, 12, 31));
    // Searched again over rows it shows, the list is laid out once, with the new rows: its
    // rows stay until the search replaces them, as its own search keeps them.
    QSignalSpy laidOut(Liste(*d)->QueryGSrc, &QAbstractItemModel::modelReset);
    d->ActionHastaBul->trigger();
    // Closing the query before searching would reset the model once for the emptied list and once
    // for the new rows, giving 2.
    QCOMPARE(laidOut.count(), 1);
    d->rbDurumTamami1->setChecked(true);
    d->EditSosyalGuvence1->setCurrentIndex(0);
    d->EditIlkTrh1->clear();
    d->EditSonTrh1->clear();
    // F3 in the identity box, as the clerk searches again; then on the list's own rows, where
    // no second F3 of the list's leaves the key unanswered.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut")));
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    // The same key is tried from two places: a box of the desk and the grid of the embedded list.
    // The casts give both entries one type for the list.
    for (QWidget* odak : {static_cast<QWidget*>(d->EditTCKimlik1), static_cast<QWidget*>(Liste(*d)->DBGrid)}) {
      // Closed before each press, so that an active query afterwards can only come from this F3.
      Liste(*d)->QueryG.Close();
      odak->setFocus();
      QTest::keyClick(odak, Qt::Key_F3);
      QVERIFY2(Liste(*d)->QueryG.Active(), qPrintable(odak->objectName()));
    }
    // No dates handed over: the list's date boxes stay as its clearing left them.
    const QVariantMap k2 = Kriterler(*Liste(*d));
    // The state "all" is code 9, and "<Tamamı>" at position 0 is social security 0, which here
    // means no restriction.
    QCOMPARE(k2.value(QStringLiteral("ComboIslemKayitDurumu")).toInt(), 9);
    QCOMPARE(k2.value(QStringLiteral("EditSosyalGuvence")).toInt(), 0);
    QVERIFY(Liste(*d)->EditIlkTrh->text().isEmpty());
    QVERIFY(Liste(*d)->EditSonTrh->text().isEmpty());
  }

  // A day that does not exist in either search date is refused naming its box on F3: the list
  // is not searched without it, the box keeps what was typed and has the focus.
  void searchRefusesADayThatDoesNotExist_data()
  {
    QTest::addColumn<bool>("ilk");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("31.04 as the first") << true << "31.04.2026"
                                        << "\"İlk Trh.\" alanına girilen 31.04.2026 geçerli bir tarih değil.";
    QTest::newRow("month 13 as the last") << false << "15.13.2026"
                                          << "\"Son Trh.\" alanına girilen 15.13.2026 geçerli bir tarih değil.";
    // 2025 is not a leap year, so 29 February does not exist. The message must repeat the entry as
    // typed, without dots.
    QTest::newRow("29.02 of a year without one") << false << "29022025"
                                                 << "\"Son Trh.\" alanına girilen 29022025 geçerli bir tarih değil.";
  }
  void searchRefusesADayThatDoesNotExist()
  {
    QFETCH(bool, ilk);
    QFETCH(QString, yazilan);
    QFETCH(QString, mesaj);
    auto d = Masa();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    // Starts from a closed query, so that the inactive query checked below shows that F3 did not
    // search.
    Liste(*d)->QueryG.Close();
    m_p.Messages.clear();
    QLineEdit* kutu = ilk ? d->EditIlkTrh1 : d->EditSonTrh1;
    kutu->setFocus();
    kutu->selectAll();
    QTest::keyClicks(kutu, yazilan);
    QTest::keyClick(kutu, Qt::Key_F3);
    // Compares the whole list, so exactly one message is allowed. The prefix "error: " is how the
    // fake prompter marks the kind of message.
    QCOMPARE(m_p.Messages, QStringList{QStringLiteral("error: ") + mesaj});
    QVERIFY(!Liste(*d)->QueryG.Active());
    QCOMPARE(kutu->text(), yazilan);
    QVERIFY(kutu->hasFocus());
    // Typed right, the same key searches.
    kutu->selectAll();
    QTest::keyClicks(kutu, QStringLiteral("30.04.2026"));
    QTest::keyClick(kutu, Qt::Key_F3);
    // Still the one message from the refused date: the corrected one must add none.
    QCOMPARE(m_p.Messages.size(), 1);
    QVERIFY(Liste(*d)->QueryG.Active());
    QCOMPARE(Kriterler(*Liste(*d)).value(ilk ? QStringLiteral("EditIlkTrh") : QStringLiteral("EditSonTrh")).toDate(),
             QDate(2026, 4, 30));
    // Leaves the shared prompter empty for the tests that follow.
    m_p.Messages.clear();
  }

  void tabClosing()
  {
    TFakePrompter& p = m_p;
    p.Messages.clear();
    // The admission its tab shows in the real visit record.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF) "
                        "values (31, 2, current_date - 400, '09:00', 2, 5, 2) on conflict do nothing"));
    auto d = Masa();
    QWidget* page = nullptr;
    // Calls the list's method by name, as no header type is needed for that. Both objects live in
    // this thread, so the call runs at once and page is filled on return.
    QMetaObject::invokeMethod(d->FormProtokolList, "PanelEkle", Q_RETURN_ARG(QWidget*, page), Q_ARG(int, 31),
                              Q_ARG(bool, false), Q_ARG(bool, false));
    QCOMPARE(d->cxPageControl1->count(), 2);
    // On the admission's tab F5 is not the desk's "Temizle": what the desk holds stays.
    d->EditTCKimlik1->setText(QStringLiteral("10000000146"));
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    d->cxPageControl1->setCurrentIndex(1);
    QLineEdit* kutu = nullptr;
    // Takes the first line edit on the page that can really receive a key. A hidden or disabled
    // one would not get F5, and the check would pass without testing anything.
    for (QLineEdit* e : page->findChildren<QLineEdit*>())
      if (!kutu && e->isVisible() && e->isEnabled())
        kutu = e;
    QVERIFY(kutu);
    kutu->setFocus();
    QTest::keyClick(kutu, Qt::Key_F5);
    QCOMPARE(d->EditTCKimlik1->text(), QStringLiteral("10000000146"));
    // Drops whatever opening the visit record may have reported, so the empty list below speaks
    // only for the refused close.
    p.Messages.clear();
    emit d->cxPageControl1->tabCloseRequested(0);  // "Ana Bilgiler": refused without a question
    QCOMPARE(d->cxPageControl1->count(), 2);
    QVERIFY(p.Messages.isEmpty());
    // Answer 0 declines, so the tab must remain; answer 1 further down accepts.
    p.Answers = {0};
    emit d->cxPageControl1->tabCloseRequested(1);
    QCOMPARE(d->cxPageControl1->count(), 2);
    QCOMPARE(p.Last(), QStringLiteral("confirm: Bu hasta sayfası kapatılsın mı?"));
    p.Answers = {1};
    // A QPointer turns null when its widget is destroyed. Checking it right after the signal
    // demands that the page is deleted and not just taken off the tab bar.
    QPointer<QWidget> gone(page);
    emit d->cxPageControl1->tabCloseRequested(1);
    QCOMPARE(d->cxPageControl1->count(), 1);
    QVERIFY(gone.isNull());
    d.reset();
    Exec(QStringLiteral("delete from TBL_HSTKABUL where REF = 31"));
  }

  void plainLayout()
  {
    CurrentParam.Medula_Tesis_Kodu = 0;
    CurrentParam.M3_Tesis_Kodu = 0;
    {
      auto d = Masa();
      QVERIFY(!d->MedulaDuzeni());
      QCOMPARE(d->PageControlUst->currentWidget(), d->TabSheetNormal);
      // The plain layout has its own three combo boxes, which must offer as many entries as their
      // MEDULA counterparts.
      QCOMPARE(d->cxImageComboBox1->count(), d->EditBolum1->count());
      QCOMPARE(d->cxImageComboBox2->count(), d->EditDoktor1->count());
      QCOMPARE(d->cxImageComboBox3->count(), d->EditSGKurum1->count());
      d->EditTCKimlik2->setText(QStringLiteral("20000000292"));
      d->EditAdi2->setText(QStringLiteral("ZEYNEP"));
      // The same action has to take its criteria from the second set of boxes when that layout is
      // shown.
      d->ActionHastaBul->trigger();
      QCOMPARE(Liste(*d)->EditKimlikNo->text(), QStringLiteral("20000000292"));
      QCOMPARE(Liste(*d)->EditAdi->text(), QStringLiteral("ZEYNEP"));
    }
    CurrentParam.M3_Tesis_Kodu = 5;  // either facility code shows the MEDULA layout
    auto d = Masa();
    QVERIFY(d->MedulaDuzeni());
  }

  void oneDoctorOneDepartmentPreselected()
  {
    // The deletion and the change are undone at the end. The desk reads over the same connection,
    // so it sees them although they are not committed.
    m_dm->StartTransaction();
    // Leaves department 1 and doctor 6 as the only choices, the one case in which the desk chooses
    // by itself.
    Exec(QStringLiteral("delete from TBL_BOLUM where REF = 2"));
    Exec(QStringLiteral("update TBL_PERSONEL set DURUM = 1 where REF = 5"));
    {
      auto d = Masa();
      QCOMPARE(d->EditDoktor1->currentText(), QStringLiteral("MEHMET ÖZ"));
      QCOMPARE(d->EditBolum1->currentText(), QStringLiteral("DAHİLİYE"));
      // The department's defaults came with it.
      QCOMPARE(d->EditProvizyonTipi->currentText(), QStringLiteral("A: Acil"));
      // Both choices are taken away first, so that finding index 0 again proves that clearing
      // repeats the preselection.
      d->EditDoktor1->setCurrentIndex(-1);
      d->EditBolum1->setCurrentIndex(-1);
      d->ActionTemizle->trigger();
      QCOMPARE(d->EditDoktor1->currentIndex(), 0);
      QCOMPARE(d->EditBolum1->currentIndex(), 0);
    }
    m_dm->RollbackTransaction();
    // With two doctors and two departments back, nothing may be preselected, hence -1. A new desk
    // is needed because the old one read the shortened lists.
    auto d = Masa();
    QCOMPARE(d->EditDoktor1->currentIndex(), -1);
    QCOMPARE(d->EditBolum1->currentIndex(), -1);
  }

  // Definitions made while the desk was open (on another page) are offered when it is shown
  // again; what was chosen stays chosen.
  void listsReadAgainWhenShown()
  {
    m_dm->StartTransaction();
    {
      auto d = Masa();
      d->EditDoktor1->setCurrentIndex(Sira(d->EditDoktor1, QStringLiteral("MEHMET ÖZ")));
      d->EditSGKurum1->setCurrentIndex(Sira(d->EditSGKurum1, QStringLiteral("ÖZEL")));
      const QString provizyon = d->EditProvizyonTipi->currentText();
      // Hiding and showing again is what triggers the new read; the rows are added in between,
      // while the desk is out of sight.
      d->hide();
      Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU, DOKTOR_REF) values (3, 'GÖZ', '2900', 5)"));
      Exec(QStringLiteral("insert into TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI) values (9, 0, 0, 'CAN', 'ER')"));
      Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) values (3, 'YEŞİL KART', 3)"));
      d->show();
      QVERIFY(Sira(d->EditBolum1, QStringLiteral("GÖZ")) >= 0);
      QVERIFY(Sira(d->cxImageComboBox1, QStringLiteral("GÖZ")) >= 0);
      QVERIFY(Sira(d->EditDoktor1, QStringLiteral("CAN ER")) >= 0);
      QVERIFY(Sira(d->EditSGKurum1, QStringLiteral("YEŞİL KART")) >= 0);
      QVERIFY(Sira(d->EditSosyalGuvence1, QStringLiteral("YEŞİL KART")) >= 0);
      QCOMPARE(d->EditSosyalGuvence1->itemText(0), QStringLiteral("<Tamamı>"));
      // New rows may move the entries, so a choice has to be restored by what it stands for and
      // not by its old position.
      QCOMPARE(d->EditDoktor1->currentText(), QStringLiteral("MEHMET ÖZ"));
      QCOMPARE(d->EditSGKurum1->currentText(), QStringLiteral("ÖZEL"));
      QCOMPARE(d->EditProvizyonTipi->currentText(), provizyon);
      // The new department brings its defaults, read with the list.
      d->EditBolum1->setCurrentIndex(Sira(d->EditBolum1, QStringLiteral("GÖZ")));
      // Department 3 names doctor 5, which replaces MEHMET ÖZ. This works only if the defaults
      // were read again together with the names.
      QCOMPARE(d->EditDoktor1->currentText(), QStringLiteral("AYŞE KAYA"));
    }
    m_dm->RollbackTransaction();
  }

  void clearing()
  {
    auto d = Masa();
    // Each box gets a value other than its cleared state, so a box that clearing misses is
    // noticed.
    d->EditTCKimlik1->setText(QStringLiteral("1"));
    d->EditEskiTakipNo->setText(QStringLiteral("X"));
    d->EditIstisnaiHal->setCurrentIndex(3);
    d->EditProvizyonTipi->setCurrentIndex(3);
    d->EditSGKurum1->setCurrentIndex(1);
    d->rbDurumTamami1->setChecked(true);
    d->EditProtokol1->setText(QStringLiteral("5"));
    d->EditSonTrh1->setText(QStringLiteral("01.01.2026"));
    d->EditVakaTrh->setText(QStringLiteral("01.01.2026"));
    d->EditTarih1->setText(QStringLiteral("01.01.2020"));
    d->CheckBoxTakipNoAlma->setChecked(true);
    Liste(*d)->EditAdi->setText(QStringLiteral("ALİ"));
    d->ActionTemizle->trigger();
    QVERIFY(Liste(*d)->EditAdi->text().isEmpty());  // the list's search cleared with the desk
    QVERIFY(!Liste(*d)->QueryG.Active());
    QVERIFY(d->EditTCKimlik1->text().isEmpty());
    QVERIFY(d->EditEskiTakipNo->text().isEmpty());
    QCOMPARE(d->EditIstisnaiHal->currentText(), QStringLiteral("<Yok>"));
    QCOMPARE(d->EditProvizyonTipi->currentIndex(), 0);
    QCOMPARE(d->EditSGKurum1->currentIndex(), 0);
    QVERIFY(d->rbDurumAcik1->isChecked());
    QVERIFY(d->EditProtokol1->text().isEmpty());
    QVERIFY(d->EditSonTrh1->text().isEmpty());
    QVERIFY(d->EditVakaTrh->text().isEmpty());
    QVERIFY(!d->CheckBoxTakipNoAlma->isChecked());
    // The admission date goes back to the local day, while the search start below is counted from
    // the server's day.
    QCOMPARE(d->EditTarih1->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(d->EditIlkTrh1->text(), m_dm->ServerDate().date().addDays(-180).toString(QStringLiteral("dd.MM.yyyy")));
  }

  // The list's "Yeni Muayene Başlat": the desk cleared, its list left alone.
  void newVisitFromTheList()
  {
    auto d = Masa();
    d->EditEskiTakipNo->setText(QStringLiteral("X"));
    Liste(*d)->EditAdi->setText(QStringLiteral("ZEYNEP"));
    // invokeMethod returns false when no method with this name and these argument types exists, so
    // the check also guards the signature that the list relies on. The numbers are the insured
    // type 3 and social security 2.
    QVERIFY(QMetaObject::invokeMethod(d.get(), "YeniMuayene", Q_ARG(QString, QStringLiteral("20000000292")), Q_ARG(int, 3),
                                      Q_ARG(int, 2)));
    QCOMPARE(Liste(*d)->EditAdi->text(), QStringLiteral("ZEYNEP"));  // the list left alone
    QVERIFY(d->EditEskiTakipNo->text().isEmpty());
    QCOMPARE(d->EditTCKimlik1->text(), QStringLiteral("20000000292"));
    QCOMPARE(d->EditSigortaliTuru->currentText(), QStringLiteral("3:SSK Kurum Personeli"));
    QCOMPARE(d->EditSGKurum1->currentText(), QStringLiteral("ÖZEL"));
    // The name was not passed in, so it shows that the call also ran the identity lookup.
    QCOMPARE(d->EditAdi1->text(), QStringLiteral("ZEYNEP"));
  }

  void typingTurkishUpperCase_data()
  {
    QTest::addColumn<QString>("alan");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("name i") << "EditAdi1"
                            << "i"
                            << "İ";
    // The letter pairs i/İ and ı/I are Turkish. The usual upper-casing turns i into I, which would
    // store a different letter in a name.
    QTest::newRow("name ı") << "EditAdi1"
                            << "ı"
                            << "I";
    QTest::newRow("name other letters upper case") << "EditAdi1"
                                                   << "ş"
                                                   << "Ş";
    QTest::newRow("surname i") << "EditSoyadi1"
                               << "i"
                               << "İ";
    QTest::newRow("address ı") << "EditAdres"
                               << "ı"
                               << "I";
    QTest::newRow("follow-up search i") << "EditTakipNo1"
                                        << "i"
                                        << "İ";
    // This box changes only the letter i and leaves others in the case typed, since "a" stays "a".
    // The name boxes raise every letter tried here.
    QTest::newRow("follow-up search keeps other letters") << "EditTakipNo1"
                                                          << "a"
                                                          << "a";
    QTest::newRow("plain layout name i") << "EditAdi2"
                                         << "i"
                                         << "İ";
  }

  void typingTurkishUpperCase()
  {
    QFETCH(QString, alan);
    QFETCH(QString, yazilan);
    QFETCH(QString, beklenen);
    auto d = Masa();
    // Looked up by object name, so a data row can name its box as text and one test body serves
    // both layouts.
    auto* e = d->findChild<QLineEdit*>(alan);
    QVERIFY(e);
    e->clear();
    Yaz(e, yazilan);
    QCOMPARE(e->text(), beklenen);
  }

  void earlierFollowUpNumber()
  {
    // The latest date, 902 with 'SON1', is neither the first nor the last inserted and does not
    // have the highest REF. Only a choice by TRH finds it.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, MEDULA_TCKIMLIK, MEDULA_TAKIP_NO) values "
                        "(901, 1, '2026-11-01', '10000000146', 'ESKI1'), (902, 1, '2026-12-01', '10000000146', 'SON1'), "
                        "(903, 1, '2026-10-01', '10000000146', 'ILK1')"));
    auto d = Masa();
    d->EditTCKimlik1->setText(QStringLiteral("10000000146"));
    d->BtnEskiTakipNo->click();
    QCOMPARE(d->EditEskiTakipNo->text(), QStringLiteral("SON1"));
    // This person has no admission with a follow-up number, so the button must leave the earlier
    // value standing instead of emptying the box.
    d->EditTCKimlik1->setText(QStringLiteral("20000000292"));
    d->BtnEskiTakipNo->click();
    QCOMPARE(d->EditEskiTakipNo->text(), QStringLiteral("SON1"));  // none: unchanged
    Exec(QStringLiteral("delete from TBL_HSTKABUL where REF in (901, 902, 903)"));
  }

  // The auxiliary screen belongs to others: its buttons wait; the patient picker is there.
  void pickerAndAuxiliaryScreen()
  {
    {
      auto d = Masa();
      // The button follows the registry: it is usable only when a picker is registered under that
      // name.
      QCOMPARE(d->BtnKimlikSec1->isEnabled(), TPickerRegistry::Has(QStringLiteral("KimlikSec")));
      QVERIFY(!d->BtnYDisiSorgula->isEnabled());
      QVERIFY(!d->BtnYKSevkEdenTesis->isEnabled());
    }
    QString verilen;
    int kip = -1;
    // An empty widget is enough for the screen, as the picker below answers without showing it.
    TScreenRegistry::Register(QStringLiteral("TFormKimlikG"), [](QWidget* o) -> QWidget* { return new QWidget(o); });
    TPickerRegistry::Register(QStringLiteral("KimlikSec"), QStringLiteral("TFormKimlikG"),
                              [&](QVariant& v, int mode, const QString&) {
                                // The value goes both ways: it arrives with the text typed in the
                                // box and leaves as a list of REF, full name, identity number,
                                // name and surname. Returning 1 reports a choice made.
                                verilen = v.toString();
                                kip = mode;
                                v = QVariantList{2, QStringLiteral("ZEYNEP KARA"), QStringLiteral("20000000292"),
                                                 QStringLiteral("ZEYNEP"), QStringLiteral("KARA")};
                                return 1;
                              });
    auto d = Masa();
    QVERIFY(d->BtnKimlikSec1->isEnabled());
    d->EditTCKimlik1->setText(QStringLiteral("ZEY"));
    d->BtnKimlikSec1->click();
    QCOMPARE(verilen, QStringLiteral("ZEY"));
    QCOMPARE(kip, 1);
    // Taken from the third entry of the returned list, and the surname from the fifth. The typed
    // "ZEY" must be replaced, not completed.
    QCOMPARE(d->EditTCKimlik1->text(), QStringLiteral("20000000292"));
    QCOMPARE(d->EditSoyadi1->text(), QStringLiteral("KARA"));
    // The registered function holds references to this test's local variables, so it has to be
    // gone before they are.
    TPickerRegistry::Unregister(QStringLiteral("KimlikSec"));
    TScreenRegistry::Unregister(QStringLiteral("TFormKimlikG"));
  }

  void registeredForTheMainWindow() { QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormBankoF"))); }

  void cleanupTestCase()
  {
    // The facility code is a global and goes back to 0, the value for a centre without MEDULA.
    CurrentParam.Medula_Tesis_Kodu = 0;
    TScreenRegistry::Unregister(QStringLiteral("TFormHstKabulG"));
  }
};

QTEST_MAIN(TestBankoF)
#include "test_bankof.moc"
