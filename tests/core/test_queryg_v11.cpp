/*
 * Drives a small list screen and its edit screen over three ingredient rows in a test database and
 * checks searching, row limits, deleting, tabs, re-saving, sorting and option menus. The list
 * finds its edit screen through a registry that is filled once, before the first case. Ahead of
 * each case, shared settings, the current user, the edit screen's static counters and the table
 * rows are put back to a known state. Cases then trigger the list's actions as a user would and
 * compare the grid's rows, the recorded prompts or the database. Changes made to globals inside a
 * case therefore last only until the next one starts.
 */
#include "FakeUser.h"
#include "KorPrompter.h"
#include "TestSql.h"
#include "QueryF.h"
#include "QueryG_V11.h"
#include "ScreenRegistry.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QMenu>

// The edit screen of the test list; it refuses to save the row coded "A2" while a
// walk re-saves the list, and counts the saves it makes.
class TFormTestMaddeF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormTestMaddeF(QWidget* parent) : TFormQueryF(parent)
  {
    QueryEsitle(DM->Etkin_Madde);
    setWindowTitle(QStringLiteral("Etkin Madde Tanımları Kartı"));
  }
  // The list creates the edit screen itself through the registry, so a case has no object to set
  // up or question beforehand. Static members carry the switch in and the counts out, and init()
  // must reset them.
  static inline int Saves = 0;
  static inline bool RefuseA2 = false;
  static inline QList<bool> ShownWhenSaved;
  bool ActionKaydetExecute() override
  {
    // Reads the code of the row loaded at that moment, so one row of a walk can fail while its
    // neighbours save. It relies on Rows() giving the second name the code A2.
    if (RefuseA2 && QueryF.FieldByName(QStringLiteral("KOD")).AsString() == QStringLiteral("A2")) {
      Prompter().Error(QStringLiteral("A2 kaydedilemez"));
      return false;
    }
    // Counted after the refusal and before the base save, so three rows with A2 refused give 2.
    ++Saves;
    // Taken before the base class saves, so it records whether the screen was on view while its
    // row was being saved.
    ShownWhenSaved << isVisible();
    return TFormQueryF::ActionKaydetExecute();
  }
};

// A small list on the active-ingredient table, finding its edit screen by name.
class TFormTestMaddeG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  // With viewOnly the change action is already disabled before the list is shown, the state in
  // which viewOnlyListShows expects it to come back as "Göster".
  explicit TFormTestMaddeG(QWidget* parent = nullptr, bool viewOnly = false) : TFormQueryG_V11(parent)
  {
    // layoutKeysAndSort expects this name inside the path under which the grid settings are kept.
    setObjectName(QStringLiteral("FormTestMaddeG"));
    // Carries no condition, order or limit of its own; what the cases find there, such as "LIMIT
    // 50", was added by the base list.
    QueryG.SQL = QStringLiteral("select REF, KOD, ADI from TBL_ETKIN_MADDE");
    TableName = QStringLiteral("TBL_ETKIN_MADDE");
    // The search looks in both columns: "a6" finds its row through KOD, "lamba" through ADI.
    AramaAlanlari = {QStringLiteral("KOD"), QStringLiteral("ADI")};
    PanelFilter->show();
    if (viewOnly)
      ActionKayitDegistir->setEnabled(false);
  }
};

class TestQueryGV11 : public QObject, TTestSql {
  Q_OBJECT
  static QStringList Column(const TFormQueryG& g, const QString& field)
  {
    QStringList r = ListValues(g, field);
    // Puts the values in QString order, which compares character codes and not Turkish alphabet
    // order: "İBUPROFEN" comes after "PARASETAMOL". Expected lists must be written in that order,
    // and a test of the grid's own order cannot use this helper.
    r.sort();
    return r;
  }
  void Rows(const QStringList& adlar)
  {
    // Links to ingredients go first. The one multiDeleteGoesOnAfterARefusal adds points at REF 2,
    // and singleDeleteAsks must be able to delete that very row.
    Exec(QStringLiteral("DELETE FROM TBL_RAPOR_ETKINMADDE"));
    Exec(QStringLiteral("DELETE FROM TBL_ETKIN_MADDE"));
    // REF and the number in KOD both follow the position from 1, so the second name is REF 2 with
    // code A2. Names are bound as parameters, so "100% SAF" or Turkish letters need no quoting.
    for (int i = 0; i < adlar.size(); ++i)
      m_dm->AppConnection.Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI) VALUES (?, ?, ?)"),
                               {i + 1, QStringLiteral("A%1").arg(i + 1), adlar[i]});
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_queryg_v11"));
    // rowLimit counts on this value: a plain "Bul" over 1000 rows must stop at 50.
    CurrentParam.DB_MaxRecords = 50;
    CurrentParam.AramaBeklemesi = 30;
    // The name must equal what EditScreenClass() returns for the list, since that is how the list
    // gets its edit screen.
    TScreenRegistry::Register(QStringLiteral("TFormTestMaddeF"), [](QWidget* o) { return new TFormTestMaddeF(o); });
  }
  void init()
  {
    // Qt Test calls init() before each test function and again for each data row, so a changed
    // setting such as tabbed display does not reach the next case.
    CurrentParam.SekmeliGosterim = false;
    CurrentUser.UserType = 0;
    // rowLimit replaces this function to act as if Shift were held; without the reset later
    // searches would lift the limit too.
    TFormQueryG_V11::ShiftBasili = [] { return false; };
    TFormTestMaddeF::Saves = 0;
    TFormTestMaddeF::RefuseA2 = false;
    TFormTestMaddeF::ShownWhenSaved.clear();
    Rows({QStringLiteral("PARASETAMOL"), QStringLiteral("İBUPROFEN"), QStringLiteral("ASPİRİN")});
  }

  // The expected texts are compared character by character, including the two spaces written
  // before a connector that follows the starting conditions. Conditions that are always true are
  // dropped, and what remains of the start is wrapped in parentheses.
  void conditions_data()
  {
    QTest::addColumn<QString>("baslangic");
    QTest::addColumn<QString>("arama");
    QTest::addColumn<QString>("ek");
    QTest::addColumn<QString>("where");
    QTest::newRow("nothing") << "(1 = 1)"
                             << ""
                             << ""
                             << "";
    // The connector may stand at either end of the extra condition; it is moved between the two
    // parts, so this row and "OR at the start" give the same text.
    QTest::newRow("OR at the end") << "(KOD = 'A2')"
                                   << ""
                                   << "KOD = 'A1' OR"
                                   << "((KOD = 'A2'))  OR KOD = 'A1'";
    // With no starting condition the OR still needs a left side, so (1=1) is put there. An AND in
    // the same place is simply dropped, as the next row shows.
    QTest::newRow("or at the end, small") << ""
                                          << ""
                                          << "KOD = 'A1' or"
                                          << "(1=1) OR KOD = 'A1'";
    QTest::newRow("AND at the start") << ""
                                      << ""
                                      << "AND KOD = 'A1'"
                                      << "KOD = 'A1'";
    QTest::newRow("OR at the start") << "(KOD = 'A2')"
                                     << ""
                                     << "OR KOD = 'A1'"
                                     << "((KOD = 'A2'))  OR KOD = 'A1'";
    QTest::newRow("(1=1) AND removed") << "(1=1) AND (KOD > 'A')"
                                       << ""
                                       << ""
                                       << "((KOD > 'A'))";
    QTest::newRow("and (1 = 1) any case") << "KOD > 'A' and (1 = 1)"
                                          << ""
                                          << ""
                                          << "(KOD > 'A')";
    QTest::newRow("search only") << "(1 = 1)"
                                 << "ADI LIKE 'X'"
                                 << ""
                                 << "(ADI LIKE 'X')";
    // The search gets parentheses of its own, so an OR between searched columns cannot swallow the
    // other conditions. An extra condition without a connector is joined with AND.
    QTest::newRow("all three") << "(KOD > 'A')"
                               << "ADI LIKE 'X'"
                               << "KOD <> 'A3'"
                               << "((KOD > 'A'))  AND (ADI LIKE 'X') AND KOD <> 'A3'";
  }
  void conditions()
  {
    QFETCH(QString, baslangic);
    QFETCH(QString, arama);
    QFETCH(QString, ek);
    QFETCH(QString, where);
    QCOMPARE(KosulBirlestir(baslangic, arama, ek), where);
  }

  void orConnectorListsBoth()
  {
    TFormTestMaddeG g;
    // Joined with AND, the two conditions would match no row, as no code is both A1 and A2. The OR
    // brings in A1 and still leaves A3 out.
    g.BaslangicSartlari = QStringLiteral("(KOD = 'A2')");
    g.EkSartlar = QStringLiteral("KOD = 'A1' OR");
    g.KapatAc(true, -1);
    QCOMPARE(Column(g, QStringLiteral("KOD")), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
  }

  void search_data()
  {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("found");
    // Dotted and dotless i, small or capital, count as the same letter, so both spellings find all
    // three names. "KARANLIK" lacks the Ş and stays out.
    const QStringList isik{QStringLiteral("IŞIK"), QStringLiteral("ışık"), QStringLiteral("İŞİK LAMBA")};
    QTest::newRow("small ışık") << QStringLiteral("ışık") << QStringLiteral("IŞIK") << isik;
    QTest::newRow("dotted capitals") << QStringLiteral("İŞİK") << QStringLiteral("İŞİK") << isik;
    QTest::newRow("typed i") << QStringLiteral("lamba") << QStringLiteral("LAMBA") << QStringList{QStringLiteral("İŞİK LAMBA")};
    // Taken as a wildcard the sign would match all six rows; only the name that really contains it
    // may be found, not "100 SAF".
    QTest::newRow("percent matches itself") << QStringLiteral("%") << QStringLiteral("%")
                                            << QStringList{QStringLiteral("100% SAF")};
    QTest::newRow("by code") << QStringLiteral("a6") << QStringLiteral("A6") << QStringList{QStringLiteral("100 SAF")};
    QTest::newRow("none") << QStringLiteral("ZZZ") << QStringLiteral("ZZZ") << QStringList{};
  }
  void search()
  {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, found);
    Rows({QStringLiteral("IŞIK"), QStringLiteral("ışık"), QStringLiteral("İŞİK LAMBA"), QStringLiteral("KARANLIK"),
          QStringLiteral("100% SAF"), QStringLiteral("100 SAF")});
    TFormTestMaddeG g;
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // All six rows are listed before typing, so a shorter list afterwards is the work of the
    // search.
    QCOMPARE(g.QueryG.RecordCount(), 6);
    g.EditArama->setFocus();
    TypeText(g.EditArama, typed);
    QCOMPARE(g.EditArama->text(), shown);
    // The search runs after the typing pause.
    QVERIFY(g.TimerArama->isActive());
    // Reading the rows earlier would still give the unfiltered list, because typing only starts
    // the timer.
    QTRY_VERIFY(!g.TimerArama->isActive());
    QStringList sorted = found;
    sorted.sort();
    QCOMPARE(Column(g, QStringLiteral("ADI")), sorted);
    // The typed text must travel as a parameter and not inside the SQL. Case is ignored because
    // the box turns it into capitals; the percent row is exempt, as the statement may hold such a
    // sign itself.
    QVERIFY(!g.QueryG.SQL.contains(typed, Qt::CaseInsensitive) || typed == QStringLiteral("%"));
  }

  void escapeClearsThenSearches()
  {
    TFormTestMaddeG g;
    g.show();
    g.EditArama->setText(QStringLiteral("PARA"));
    // Return searches at once, which is why the count is compared without waiting.
    QTest::keyClick(g.EditArama, Qt::Key_Return);
    QCOMPARE(g.QueryG.RecordCount(), 1);
    QTest::keyClick(g.EditArama, Qt::Key_Escape);
    QVERIFY(g.isVisible());  // Esc belonged to the box
    QVERIFY(g.EditArama->text().isEmpty());
    // After Esc the box is empty immediately but the list follows later, hence the retrying
    // comparison. ActionTemizle below refreshes within the trigger, so a plain one is enough
    // there.
    QTRY_COMPARE(g.QueryG.RecordCount(), 3);
    g.EditArama->setText(QStringLiteral("PARA"));
    g.ActionTemizle->trigger();
    QVERIFY(g.EditArama->text().isEmpty());
    QCOMPARE(g.QueryG.RecordCount(), 3);
  }

  void rowLimit_data()
  {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("rows");
    QTest::newRow("Bul") << "Bul" << 50;
    QTest::newRow("Tümünü Bul") << "Tümünü Bul" << 1000;
    QTest::newRow("Shift+Bul") << "Shift" << 1000;
  }
  void rowLimit()
  {
    QFETCH(QString, how);
    QFETCH(int, rows);
    Exec(QStringLiteral("DELETE FROM TBL_ETKIN_MADDE"));
    // generate_series makes REF 1 to 1000 in one statement, far more than the limit of 50.
    Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI) SELECT g, 'K' || g, 'MADDE ' || g "
                        "FROM generate_series(1, 1000) g"));
    TFormTestMaddeG g;
    if (how == QStringLiteral("Shift"))
      TFormQueryG_V11::ShiftBasili = [] { return true; };
    (how == QStringLiteral("Tümünü Bul") ? g.ActionBulTamami : g.ActionBul)->trigger();
    QCOMPARE(g.QueryG.RecordCount(), rows);
    QCOMPARE(g.Siralama, QStringLiteral("TBL_ETKIN_MADDE.REF DESC"));
    // The newest first: the limited list holds 1000 down to 951.
    const int c = g.QueryG.FindField(QStringLiteral("REF"));
    QCOMPARE(g.QueryG.ValueAt(0, c).toInt(), 1000);
    // The last row's REF is 1001 minus the count: 951 for 50 rows and 1 for 1000.
    QCOMPARE(g.QueryG.ValueAt(rows - 1, c).toInt(), 1001 - rows);
    QCOMPARE(g.QueryG.SQL.contains(QStringLiteral("LIMIT 50")), rows == 50);
    // A search without a limit reports INT_MAX as its maximum, not a missing value.
    QVERIFY(g.SQLGosterMetni().contains(QStringLiteral("\n** Max.Records = ") +
                                        (rows == 50 ? QStringLiteral("50") : QString::number(INT_MAX))));
  }

  void multiDeleteGoesOnAfterARefusal()
  {
    // This link makes ingredient 2 undeletable while 1 and 3 stay free, so the refusal falls in
    // the middle of the selection.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ETKINMADDE (REF, ETKIN_MADDE_REF) VALUES (1, 2)"));
    TFakePrompter prompter;
    TFormTestMaddeG g;
    g.ActionBul->trigger();
    g.DBGrid->selectAll();
    QCOMPARE(g.SelectedRefList().size(), 3);
    g.ActionKayitSil->trigger();
    QCOMPARE(prompter.Messages.value(0), QStringLiteral("confirm: 3 adet kaydı silmek istediğinize emin misiniz?"));
    QCOMPARE(prompter.Messages.filter(QStringLiteral("error: Kayıt silinemedi!")).size(), 1);
    QVERIFY(prompter.Messages.filter(QStringLiteral("error:")).value(0).endsWith(QStringLiteral("Bu etkin maddenin kullanılmış olduğu raporlar var; kaydı silemezsiniz!")));
    // The table itself is asked as well as the grid: rows 1 and 3 are gone, so the row after the
    // refusal was still handled.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(REF::text, ',') FROM TBL_ETKIN_MADDE")).toString(), QStringLiteral("2"));
    QCOMPARE(Column(g, QStringLiteral("KOD")), QStringList{QStringLiteral("A2")});
    // A refused delete must not leave its transaction open, or later work would run inside it.
    QCOMPARE(m_dm->TransactionCount, 0);
  }

  void singleDeleteAsks()
  {
    TFakePrompter prompter;
    TFormTestMaddeG g;
    g.ActionBul->trigger();
    QVERIFY(g.LocateRef(2));
    g.ActionKayitSil->trigger();
    // A single row gets another question than a selection. It is also the last message, so no
    // error followed the delete.
    QCOMPARE(prompter.Last(),
             QStringLiteral("confirm: Bu kayıt ve ona bağlı tüm bilgiler silinecektir! Onaylıyor musunuz?"));
    QCOMPARE(Column(g, QStringLiteral("KOD")), (QStringList{QStringLiteral("A1"), QStringLiteral("A3")}));
  }

  void tabsOnePerKeyAndOneNew()
  {
    CurrentParam.SekmeliGosterim = true;
    TFakePrompter prompter;
    TFormTestMaddeG g;
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QVERIFY(g.LocateRef(2));
    g.ActionKayitDegistir->trigger();
    g.ActionKayitDegistir->trigger();
    // The count leaves out the "Liste" tab at index 0, so the first edit screen is widget 1.
    // Asking twice for the same record reuses its tab.
    QCOMPARE(g.SekmeSayisi(), 1);
    g.ActionKayitEkle->trigger();
    g.ActionKayitEkle->trigger();
    QCOMPARE(g.SekmeSayisi(), 2);
    // Tab captions are cut to 20 characters, here "Etkin Madde Tanımlar".
    QCOMPARE(g.cxPageControlForms->tabText(1), QStringLiteral("Etkin Madde Tanımları Kartı").left(20));
    QCOMPARE(g.cxPageControlForms->currentIndex(), 2);
    QVERIFY(g.StatusBar->isHidden());
    // "Liste" stays; another tab goes with its edit screen.
    emit g.cxPageControlForms->tabCloseRequested(0);
    QCOMPARE(g.SekmeSayisi(), 2);
    // A QPointer turns null when its object is destroyed, which lets the case see that the edit
    // screen goes with the tab. The wait below allows for deletion through the event loop.
    QPointer<TFormQueryF> f = g.cxPageControlForms->widget(1)->findChild<TFormQueryF*>();
    QVERIFY(f);
    QCOMPARE(f->SonKayitRef, 2);
    QVERIFY(f->QueryF.State() == TDataSetState::dsEdit);
    emit g.cxPageControlForms->tabCloseRequested(1);
    QCOMPARE(g.SekmeSayisi(), 1);
    QTRY_VERIFY(f.isNull());
    // Copies always open a tab of their own.
    g.ActionKayitKopyala->setEnabled(true);
    // The action has to be enabled and visible by hand here, because triggering a disabled QAction
    // does nothing.
    g.ActionKayitKopyala->setVisible(true);
    g.ActionKayitKopyala->trigger();
    g.ActionKayitKopyala->trigger();
    // The tab for the new record is still open, and the two copies make three.
    QCOMPARE(g.SekmeSayisi(), 3);
    QVERIFY(prompter.Messages.filter(QStringLiteral("error:")).isEmpty());
  }

  void viewOnlyListShows()
  {
    CurrentParam.SekmeliGosterim = true;
    TFakePrompter prompter;
    TFormTestMaddeG g(nullptr, true);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCOMPARE(g.ActionKayitDegistir->text(), QStringLiteral("Göster"));
    QCOMPARE(g.ActionKayitDegistir->toolTip(), QStringLiteral("Kaydı göster"));
    QVERIFY(g.ActionKayitDegistir->isEnabled());
    QVERIFY(g.LocateRef(1));
    g.ActionKayitDegistir->trigger();
    QCOMPARE(g.SekmeSayisi(), 1);
    auto* f = g.cxPageControlForms->widget(1)->findChild<TFormQueryF*>();
    QVERIFY(f);
    QCOMPARE(f->SonKayitRef, 1);
    // Opened through "Göster" the record is only browsed; the same action on a normal list leaves
    // it in dsEdit, as tabsOnePerKeyAndOneNew checks.
    QVERIFY(f->QueryF.State() == TDataSetState::dsBrowse);
  }

  void resaveAll_data()
  {
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("saves");
    // Three rows less the refused A2 make 2 saves. User type 1 gets none, and not even a question.
    QTest::newRow("administrator") << 2 << 2;
    QTest::newRow("other user") << 1 << 0;
  }
  void resaveAll()
  {
    QFETCH(int, userType);
    QFETCH(int, saves);
    CurrentUser.UserType = quint8(userType);
    TFormTestMaddeF::RefuseA2 = true;
    TFakePrompter prompter;
    TFormTestMaddeG g;
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.ActionDegistirKaydet->trigger();
    QCOMPARE(TFormTestMaddeF::Saves, saves);
    if (saves) {
      // The refused row is reported and the walk goes on to the last row.
      QCOMPARE(prompter.Messages.filter(QStringLiteral("A2 kaydedilemez")).size(), 1);
      QCOMPARE(prompter.Last(), QStringLiteral("info: İşlem sona erdi."));
    } else {
      QVERIFY(prompter.Messages.isEmpty());
    }
    // Re-saving must leave the names as they were. The order is that of Column(), with İ last.
    QCOMPARE(Column(g, QStringLiteral("ADI")),
             (QStringList{QStringLiteral("ASPİRİN"), QStringLiteral("PARASETAMOL"), QStringLiteral("İBUPROFEN")}));
  }

  // The walk shows its edit screen while it saves and closes it at the end; in tabbed mode
  // it works on a screen of its own, and an open tab keeps what was typed in it.
  void resaveAllShowsItsOwnScreen_data()
  {
    QTest::addColumn<bool>("tabbed");
    QTest::newRow("modal") << false;
    QTest::newRow("tabbed") << true;
  }
  void resaveAllShowsItsOwnScreen()
  {
    QFETCH(bool, tabbed);
    CurrentParam.SekmeliGosterim = tabbed;
    CurrentUser.UserType = 2;
    TFakePrompter prompter;
    TFormTestMaddeG g;
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QPointer<TFormQueryF> tab;
    if (tabbed) {
      QVERIFY(g.LocateRef(2));
      g.ActionKayitDegistir->trigger();
      tab = g.cxPageControlForms->widget(1)->findChild<TFormQueryF*>();
      QVERIFY(tab);
      // Typed but not saved: the walk also saves record 2, and neither its save nor its closing
      // may touch this text.
      tab->QueryF.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("YAZILAN"));
    }
    g.ActionDegistirKaydet->trigger();
    QCOMPARE(prompter.Last(), QStringLiteral("info: İşlem sona erdi."));
    // RefuseA2 is off here, so all three rows are saved, each with the screen on view.
    QCOMPARE(TFormTestMaddeF::ShownWhenSaved, (QList<bool>{true, true, true}));
    // In modal mode tab is null, so each edit screen found must be hidden; in tabbed mode only the
    // user's own tab may stay visible.
    for (TFormQueryF* f : g.findChildren<TFormQueryF*>())
      QVERIFY(f == tab || !f->isVisible());
    if (tabbed) {
      QVERIFY(tab);
      QCOMPARE(g.SekmeSayisi(), 1);
      QCOMPARE(tab->SonKayitRef, 2);
      QVERIFY(tab->QueryF.State() == TDataSetState::dsEdit);
      QCOMPARE(tab->QueryF.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("YAZILAN"));
    }
  }

  void layoutKeysAndSort()
  {
    TFormTestMaddeG g;
    QVERIFY(g.SettingsRegistryPath().startsWith(QStringLiteral("Software/Korvando/Tibrova/GridSettings/FormTestMaddeG")));
    QCOMPARE(g.EditScreenClass(), QStringLiteral("TFormTestMaddeF"));
    g.ActionBul->trigger();
    // The sort text is the field and the direction joined by "~".
    g.Sirala(QStringLiteral("ADI~desc"));
    // Read straight from the grid's model, as the order is what is tested. The database sorts
    // İBUPROFEN between the other two, unlike QString order.
    QStringList shown;
    for (int r = 0; r < 3; ++r)
      shown << g.DBGrid->model()->index(r, g.QueryG.FindField(QStringLiteral("ADI"))).data().toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("PARASETAMOL"), QStringLiteral("İBUPROFEN"), QStringLiteral("ASPİRİN")}));
  }

  // A new search replaces the rows in one reset of the grid and keeps the widths the user
  // gave the columns since the last one.
  void searchKeepsWidthsInOneReset()
  {
    TFormTestMaddeG g;
    g.show();
    g.ActionBul->trigger();
    const int kod = g.QueryG.FindField(QStringLiteral("KOD")), adi = g.QueryG.FindField(QStringLiteral("ADI"));
    g.DBGrid->horizontalHeader()->resizeSection(kod, 237);
    int resets = 0;
    // Connected after the first search, so only the resets of the second are counted.
    connect(g.DBGrid->model(), &QAbstractItemModel::modelAboutToBeReset, &g, [&resets] { ++resets; });
    g.EditArama->setText(QStringLiteral("PARA"));
    g.ActionBul->trigger();
    QCOMPARE(g.QueryG.RecordCount(), 1);
    QCOMPARE(resets, 1);
    QCOMPARE(g.DBGrid->horizontalHeader()->sectionSize(kod), 237);
    QCOMPARE(g.DBGrid->model()->index(0, adi).data().toString(), QStringLiteral("PARASETAMOL"));
  }

  // A derived list's option menus: a chosen item reaches the handler of its button or menu
  // item with its tag, and the button pressed on its own afterwards sees none.
  void chosenOptionReachesHandler()
  {
    TFormTestMaddeG g;
    auto* dugme = new QToolButton(&g);
    auto* eylem = new QAction(QStringLiteral("Yazdır"), &g);
    dugme->setDefaultAction(eylem);
    auto* menuOgesi = new QAction(QStringLiteral("Raporlar"), &g);
    QList<int> goruldu;
    connect(eylem, &QAction::triggered, &g, [&] { goruldu << g.SecilenTag(); });
    connect(menuOgesi, &QAction::triggered, &g, [&] { goruldu << 100 + g.SecilenTag(); });
    // An item's tag is its position in this list, not in the menu: skipping the empty text at 1
    // leaves "İki" second in the menu with tag 2.
    g.MenuSecenekYukle(dugme, menuOgesi, {QStringLiteral("Sıfır"), QString(), QStringLiteral("İki"), QStringLiteral("Üç")}, 0, 3);
    const QList<QAction*> ogeler = dugme->menu()->actions();
    QCOMPARE(ogeler.size(), 3);  // the empty text makes no item
    QCOMPARE(ogeler.at(1)->text(), QStringLiteral("İki"));
    ogeler.at(1)->trigger();
    eylem->trigger();
    menuOgesi->menu()->actions().at(2)->trigger();
    // The button's item gives 2, the button alone -1, and the menu item's third entry 3, to which
    // its handler adds 100.
    QCOMPARE(goruldu, (QList<int>{2, -1, 103}));
  }
};

// The Q_OBJECT classes are declared in this .cpp, so the moc output has to be included after them.
QTEST_MAIN(TestQueryGV11)
#include "test_queryg_v11.moc"
