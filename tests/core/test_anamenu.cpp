/*
 * Runs the main window, in both its TFormAnaMenu and TFormAnaMenuF forms, under Qt Test against a
 * test database, and checks user rights, pages, menus, the ribbon, keyboard use and the exit
 * question. The three users and two plain screens set up once at the start serve the later tests.
 * A test that needs a user fills the global CurrentUser before it builds its window, then drives
 * the window through actions, clicks or keys and reads its widgets back. Questions and messages go
 * to a prompter made anew for each run, whose answers are scripted in advance and whose record is
 * compared afterwards. CurrentUser, CurrentParam and the screen registry are shared by the whole
 * process, so what one test leaves in them is there for the next.
 */
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorBars.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TusDenetimi.h"
#include "Tuslar.h"
#include "TestSql.h"

#include <QHash>
#include <QSplitter>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <functional>

// A screen of a name no subsystem has: the main window's pages and captions.
class TFakeScreen : public TFormOrj {
  Q_OBJECT
public:
  explicit TFakeScreen(QWidget* owner, const QString& caption) : TFormOrj(owner) { setWindowTitle(caption); }
};

namespace {
// All the plain items of a menu and its sub-menus.
QList<QAction*> MenuItems(const QList<QAction*>& actions)
{
  // The order is that of the menus, depth first. An action that opens a sub-menu is replaced by
  // that sub-menu's items and does not appear itself.
  QList<QAction*> r;
  for (QAction* a : actions) {
    if (a->isSeparator())
      continue;
    if (a->menu())
      r << MenuItems(a->menu()->actions());
    else
      r << a;
  }
  return r;
}

// Finds the first item, parents before children, whose first column equals the text exactly,
// folded branches included. Gives nullptr when there is none, so a caller that is not sure of the
// item has to check.
QTreeWidgetItem* TreeItem(QTreeWidget* t, const QString& text)
{
  for (QTreeWidgetItemIterator it(t); *it; ++it)
    if ((*it)->text(0) == text)
      return *it;
  return nullptr;
}

// Object names of the actions whose own visible flag is on. They come sorted because the list
// comparison in rights() depends on order.
QStringList VisibleActions(TFormAnaMenu& w)
{
  QStringList r;
  for (QAction* a : w.Actions())
    if (a->isVisible())
      r << a->objectName();
  r.sort();
  return r;
}

// The iterator also visits folded and hidden items, so a text missing from this list is not in the
// tree at all, rather than just out of sight.
QStringList TreeTexts(QTreeWidget* t)
{
  QStringList r;
  for (QTreeWidgetItemIterator it(t); *it; ++it)
    r << (*it)->text(0);
  return r;
}
}  // namespace

// QObject has to stay the first base, as moc requires for a class with several.
class TestAnaMenu : public QObject, TTestSql {
  Q_OBJECT
  TFakePrompter* m_prompter = nullptr;

  // Starts from a blank TCurrentUser so that no field of the previous test's user survives.
  // Nothing is looked up here: the reference may be one that TBL_PERSONEL does not have, which
  // unknownUserEndsTheProgram relies on.
  void LoginAs(int ref, const QString& id, int userType)
  {
    CurrentUser = TCurrentUser();
    CurrentUser.Ref = ref;
    CurrentUser.ID = id;
    CurrentUser.UserType = quint8(userType);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    // captionAndExitQuestion expects the window title to begin with this name.
    QApplication::setApplicationDisplayName(QStringLiteral("Tibrova Tıp Merkezi Otomasyon Sistemi"));
    // The three users of the tests. The first has a menu list of two action names, each ended by a
    // carriage return: the E prefix makes PostgreSQL read \r as that character. The other two have
    // an empty list, yet rights() expects full rights for both, one with LOGIN_YETKI 2 and one
    // with 0.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, DURUM, LOGIN_USER, LOGIN_YETKI, LOGIN_MENU) VALUES "
                        "(1, 'ALİ VELİ', 0, 'ALI', 0, E'ActionHastaKabul\\rActionSQLIslemleri\\r'),"
                        "(2, 'YÖNETİCİ', 0, 'BOSS', 2, ''),"
                        "(3, 'SYSTEM MANAGER', 0, 'MANAGER', 0, '')"));
    // This caption has 33 characters, more than the 20 a page tab shows; the other one, "Kısa",
    // fits whole. showFormOpensOnePage needs one of each kind.
    TScreenRegistry::Register(QStringLiteral("TFormUzun"), [](QWidget* o) -> QWidget* {
      return new TFakeScreen(o, QStringLiteral("Çok Uzun Başlıklı Bir Ekranın Adı"));
    });
    TScreenRegistry::Register(QStringLiteral("TFormKisa"),
                              [](QWidget* o) -> QWidget* { return new TFakeScreen(o, QStringLiteral("Kısa")); });
  }
  // Qt Test calls this before every test function and before every row of a data-driven one, so
  // answers and messages do not carry over between rows.
  void init() { m_prompter = new TFakePrompter; }
  // Runs after the test body has returned, so the windows that are its locals are destroyed while
  // the prompter still exists.
  void cleanup()
  {
    delete m_prompter;
    m_prompter = nullptr;
  }

  // The first and third rows have the same user type, 0, but different results: the type alone
  // does not decide whether a user has full rights.
  void rights_data()
  {
    QTest::addColumn<int>("ref");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("full");
    QTest::newRow("menu list") << 1 << "ALI" << 0 << false;
    QTest::newRow("full rights") << 2 << "BOSS" << 2 << true;
    QTest::newRow("manager") << 3 << "MANAGER" << 0 << true;
  }
  void rights()
  {
    QFETCH(int, ref);
    QFETCH(QString, id);
    QFETCH(int, userType);
    QFETCH(bool, full);
    LoginAs(ref, id, userType);
    TFormAnaMenu w(*m_dm);
    QStringList alwaysVisible;
    QStringList all;
    // The expected list is built from the window's own actions, so a new action needs no change
    // here. Those with tag -1 are visible to every user, whatever the menu list says.
    for (QAction* a : w.Actions()) {
      all << a->objectName();
      if (TFormAnaMenuF::ActionTag(a) == -1)
        alwaysVisible << a->objectName();
    }
    w.show();
    QStringList expected;
    if (full) {
      // Full rights still do not bring out the actions named by AlwaysHidden().
      expected = all;
      for (const QString& n : TFormAnaMenu::AlwaysHidden())
        expected.removeAll(n);
    } else {
      // The two names are those in the LOGIN_MENU of user 1; the lists must be changed together.
      expected = alwaysVisible + QStringList{QStringLiteral("ActionHastaKabul"), QStringLiteral("ActionSQLIslemleri")};
    }
    // QCOMPARE on lists is sensitive to order, and VisibleActions gives its names sorted.
    expected.sort();
    QCOMPARE(VisibleActions(w), expected);
    // Fixed names next to the computed list: these would notice a mistake that changed the window
    // and the expected list alike. The last tree text must be missing for all three users, those
    // with full rights too.
    QVERIFY(w.FindAction(QStringLiteral("ActionHastaKabul"))->isVisible());
    QVERIFY(TreeTexts(w.MenuTree).contains(QStringLiteral("Protokol İşlemleri")));
    QCOMPARE(TreeTexts(w.MenuTree).contains(QStringLiteral("Personel Hakediş Oranları")), false);
    QVERIFY(w.windowTitle().contains(QStringLiteral("  [USR: ") + id + QStringLiteral("]")));
    m_prompter->Answers = {1};
  }

  void unknownUserEndsTheProgram()
  {
    // 99 is not among the rows inserted by initTestCase. The check is that the message is on
    // record, whatever others were given besides.
    LoginAs(99, QStringLiteral("YOK"), 0);
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(m_prompter->Messages.contains(QStringLiteral("error: Kullanıcı bulunamadı.")));
  }

  void screensNotBuiltAreDisabled()
  {
    // A user with full rights, so that a missing right cannot be the reason an action is disabled.
    LoginAs(2, QStringLiteral("BOSS"), 2);
    TFormAnaMenu w(*m_dm);
    QAction* notBuilt = w.FindAction(QStringLiteral("ActionYeniProtokol"));
    QVERIFY(!notBuilt->isEnabled());
    QCOMPARE(notBuilt->toolTip(), QStringLiteral("Bu ekran henüz hazır değil"));
    // The data check is this program's own screen.
    QVERIFY(w.FindAction(QStringLiteral("ActionVeriKontrol"))->isEnabled());
    // Triggered from code, past the greyed-out menu item, the action must still open no page.
    notBuilt->trigger();
    QCOMPARE(w.cxPageControl1->count(), 0);
  }

  void captionAndExitQuestion()
  {
    LoginAs(2, QStringLiteral("BOSS"), 2);
    CurrentParam.Surum_Str = QStringLiteral("1.6.1786");
    CurrentParam.DB_Host = QStringLiteral("SRV1");
    CurrentParam.DB_Database = QStringLiteral("TIBROVA");
    auto* w = new TFormAnaMenu(*m_dm);
    w->show();
    // The settings row of the test database may refill these: the caption reads them.
    QCOMPARE(w->windowTitle(), QStringLiteral("Tibrova Tıp Merkezi Otomasyon Sistemi  [VER: %1]  [USR: BOSS]  [SRV: %2]  [VT: %3]")
                                   .arg(CurrentParam.Surum_Str, CurrentParam.DB_Host, CurrentParam.DB_Database));
    // Answer 0 refuses the exit: close() returns false and the window stays. Answer 1 accepts it.
    // The prompter records each question with its kind in front, here "confirm: ".
    m_prompter->Answers = {0};
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(m_prompter->Last(), QStringLiteral("confirm: Tibrova'tan çıkmak istediğinize emin misiniz?"));
    m_prompter->Answers = {1};
    QVERIFY(w->close());
    // Deleted here by hand, as the window has no parent and must go before cleanup() deletes the
    // prompter.
    delete w;
  }

  void showFormOpensOnePage()
  {
    LoginAs(2, QStringLiteral("BOSS"), 2);
    TFormAnaMenu w(*m_dm);
    QWidget* first = w.ShowForm(QStringLiteral("TFormKisa"));
    QWidget* second = w.ShowForm(QStringLiteral("TFormUzun"));
    QCOMPARE(w.cxPageControl1->count(), 2);
    QCOMPARE(w.cxPageControl1->currentIndex(), 1);
    // Asking for a screen that is already open gives back the same widget and makes its page the
    // current one, instead of adding a third page.
    QCOMPARE(w.ShowForm(QStringLiteral("TFormKisa")), first);
    QCOMPARE(w.cxPageControl1->count(), 2);
    QCOMPARE(w.cxPageControl1->currentIndex(), 0);
    QCOMPARE(w.cxPageControl1->tabText(0), QStringLiteral("Kısa"));
    // The caption is cut after 20 characters: "Çok Uzun Başlıklı " takes 18, which leaves room for
    // "Bi" of "Bir".
    QCOMPARE(w.cxPageControl1->tabText(1), QStringLiteral("Çok Uzun Başlıklı Bi"));
    QCOMPARE(w.cxPageControl1->tabText(1).size(), 20);
    // Closing the page frees the screen with it.
    QPointer<QWidget> gone = second;
    w.ActionPencereyiKapat->trigger();  // the active page is the first
    QCOMPARE(w.cxPageControl1->count(), 1);
    QVERIFY(gone);
    // The long-captioned screen is now the only page, so this closes it. The pointer is checked at
    // once, so the screen must be destroyed by the time trigger() returns, not at some later turn
    // of the event loop.
    w.ActionPencereyiKapat->trigger();
    QVERIFY(gone.isNull());
  }

  void childWindowsAreNumbered()
  {
    TFormAnaMenuF w;  // no page control: child windows
    // The counter is static and outlives each window, so it is set back for the numbers below to
    // start at 1.
    TFormAnaMenuF::ChildCounter = 0;
    QWidget* a = w.ShowForm(QStringLiteral("TFormKisa"));
    QWidget* b = w.ShowForm(QStringLiteral("TFormUzun"));
    QCOMPARE(a->property("Tag").toInt(), 1);
    QCOMPARE(b->property("Tag").toInt(), 2);
    // An open screen is found again and uses up no number.
    QCOMPARE(w.ShowForm(QStringLiteral("TFormKisa")), a);
    // The list is in order of creation, so the first is the window of TFormKisa. Its screen goes
    // with it, and the pointer a must not be used from here on.
    delete w.MdiArea->subWindowList().first();
    QCOMPARE(w.MdiArea->subWindowList().size(), 1);
    QWidget* c = w.ShowForm(QStringLiteral("TFormKisa"));
    // A number is not given out twice: after 1 and 2 the reopened screen gets 3, though 1 is free
    // again.
    QCOMPARE(c->property("Tag").toInt(), 3);
  }

  // A row goes when any one of its three dates is too old, and a recent date elsewhere does not
  // save it. Row 2 was added 371 days ago and goes although it was changed yesterday; row 3 goes
  // for a change 400 days old, row 4 for a deletion 380 days old. Row 5, added 369 days ago,
  // stays, so the limit lies between 369 and 371 days. Empty dates do not count against a row.
  void purgeKeepsRecentHistory()
  {
    Exec(QStringLiteral("DELETE FROM TBL_CHANGE_LOG"));
    Exec(QStringLiteral("INSERT INTO TBL_CHANGE_LOG (REF, TABLO_ADI, TABLO_REF, EKLEME_TRH, DEGIS1_TRH, SIL_TRH) VALUES "
                        "(1, 'T', 1, now() - interval '1 day', NULL, NULL),"
                        "(2, 'T', 2, now() - interval '371 days', now() - interval '1 day', NULL),"
                        "(3, 'T', 3, now() - interval '30 days', now() - interval '400 days', NULL),"
                        "(4, 'T', 4, now() - interval '30 days', NULL, now() - interval '380 days'),"
                        "(5, 'T', 5, now() - interval '369 days', now() - interval '1 day', NULL)"));
    LoginAs(2, QStringLiteral("BOSS"), 2);
    {
      // Building the window is enough to purge; it is never shown here.
      TFormAnaMenu w(*m_dm);
    }  // every start purges
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT REF FROM TBL_CHANGE_LOG ORDER BY REF"));
    QList<int> left;
    while (q.next())
      left << q.value(0).toInt();
    QCOMPARE(left, (QList<int>{1, 5}));
  }

  void menuTreeLeavesOutHiddenItems()
  {
    LoginAs(1, QStringLiteral("ALI"), 0);
    TFormAnaMenu w(*m_dm);
    // The granted names are handed over directly. "Program Hakkında" is expected in the tree
    // although the list does not name its action.
    w.MenuYukle({QStringLiteral("ActionHastaKabul"), QStringLiteral("ActionBilinmeyen")});
    const QStringList tree = TreeTexts(w.MenuTree);
    QVERIFY(tree.contains(QStringLiteral("Protokol İşlemleri")));
    QVERIFY(!tree.contains(QStringLiteral("Kurum Bilgileri")));
    QVERIFY(tree.contains(QStringLiteral("Program Hakkında")));
  }

  void menuPanelToggleRestores()
  {
    TFormAnaMenuF w;
    w.show();
    // Compared with the state found, not with a fixed one, so the test holds whether the panel
    // starts open or closed.
    const bool before = w.MenuPanel->isVisible();
    w.ActionMenuGoster->trigger();
    QCOMPARE(w.MenuPanel->isVisible(), !before);
    w.ActionMenuGoster->trigger();
    QCOMPARE(w.MenuPanel->isVisible(), before);
  }

  void oneActivationRunsTheActionOnce_data()
  {
    QTest::addColumn<int>("how");  // 0 double click, 1 Enter, 2 Space
    QTest::newRow("double click") << 0;
    QTest::newRow("enter") << 1;
    QTest::newRow("space") << 2;
  }
  void oneActivationRunsTheActionOnce()
  {
    QFETCH(int, how);
    TFormAnaMenuF w;
    int runs = 0;
    // The counting item has to be in the menu before MenuToTree fills the tree from it.
    QAction* a = w.MenuItemIslemler->addAction(QStringLiteral("Sayaç"));
    connect(a, &QAction::triggered, this, [&runs] { ++runs; });
    TFormAnaMenuF::MenuToTree(w.MainMenu, w.MenuTree, QStringLiteral("Tibrova"));
    w.MenuTree->show();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Items in a folded branch have no rectangle to click on, and the group must start unfolded
    // for the checks further down.
    w.MenuTree->expandAll();
    QTreeWidgetItem* leaf = TreeItem(w.MenuTree, QStringLiteral("Sayaç"));
    QTreeWidgetItem* group = leaf->parent();
    w.MenuTree->setCurrentItem(leaf);
    w.MenuTree->setFocus();
    auto activate = [&](QTreeWidgetItem* i) {
      w.MenuTree->setCurrentItem(i);
      if (how == 0) {  // what the window system delivers: press, release, double click, release
        // The rectangle is in the coordinates of the viewport, which is also the widget that gets
        // the mouse events of an item view; the keys go to the tree itself.
        const QPoint at = w.MenuTree->visualItemRect(i).center();
        QTest::mouseClick(w.MenuTree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.MenuTree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(w.MenuTree->viewport(), Qt::LeftButton, {}, at);
      } else
        QTest::keyClick(w.MenuTree, how == 1 ? Qt::Key_Return : Qt::Key_Space);
    };
    activate(leaf);
    // A double click carries a single click within it, and still the action must run once, not
    // twice.
    QCOMPARE(runs, 1);
    // On a node with children one activation folds it, a second opens it again.
    QVERIFY(group->isExpanded());
    // Folding that was handled twice for one activation would fold and unfold again, leaving the
    // group open; the check after this line would catch it.
    activate(group);
    QVERIFY(!group->isExpanded());
    activate(group);
    QVERIFY(group->isExpanded());
    // Still 1: activating a group only folds it and runs no action.
    QCOMPARE(runs, 1);
  }

  void everyRoadOutAsks_data()
  {
    QTest::addColumn<int>("road");  // 0 Esc, 1 close, 2 the exit action, 3 reject
    QTest::newRow("Esc") << 0;
    QTest::newRow("window close") << 1;
    QTest::newRow("Çıkış") << 2;
    QTest::newRow("reject") << 3;
  }
  void everyRoadOutAsks()
  {
    QFETCH(int, road);
    LoginAs(2, QStringLiteral("BOSS"), 2);
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto leave = [&] {
      switch (road) {
      case 0: QTest::keyClick(&w, Qt::Key_Escape); break;
      case 1: w.close(); break;
      case 2: w.ActionCikis->trigger(); break;
      default: w.reject(); break;
      }
    };
    // Messages from the window's start are dropped, so the counts below are those of the exit
    // question alone.
    m_prompter->Messages.clear();
    m_prompter->Answers = {0};
    leave();
    // The whole list is compared, so a question asked twice for one attempt fails as well as one
    // not asked.
    QCOMPARE(m_prompter->Messages, QStringList{QStringLiteral("confirm: Tibrova'tan çıkmak istediğinize emin misiniz?")});
    QVERIFY(w.isVisible());
    m_prompter->Answers = {1};
    leave();
    QVERIFY(!w.isVisible());
    // One question for the refused attempt and one for the accepted make 2. A road that led
    // through the question twice would make 3.
    QCOMPARE(m_prompter->Messages.size(), 2);  // asked once more, not twice
  }

  void actionsWithoutAScreenAreNotOffered_data()
  {
    QTest::addColumn<QString>("name");
    for (const char* n : {"ActionRpRandevuListe", "ActionGirIslemOzetG", "ActionSaglikNetG", "ActionFaturaTuruAmbarSevk",
                          "ActionVeriDuzelt", "ActionLaboratuvarBilgileriAktarimi", "ActionLaboratuvarTetkikleri",
                          "ActionYeniProtokol", "ActionVeznePersonel", "ActionFaturaTuruKurum"})
      QTest::newRow(n) << QString::fromLatin1(n);
    // Written apart from the loop because the row's label differs from the object name that is
    // looked up.
    QTest::newRow("Cihaz Haberleşme") << QStringLiteral("CihazHaberlesme1");
  }
  void actionsWithoutAScreenAreNotOffered()
  {
    QFETCH(QString, name);
    LoginAs(2, QStringLiteral("BOSS"), 2);
    TFormAnaMenu w(*m_dm);
    QAction* a = w.FindAction(name);
    // Some actions are not known to FindAction; these are looked for by object name among all the
    // window's descendants.
    if (!a)
      a = w.findChild<QAction*>(name);
    QVERIFY(a);
    QVERIFY(!a->isEnabled());
    QCOMPARE(a->toolTip(), QStringLiteral("Bu ekran henüz hazır değil"));
    QCOMPARE(a->statusTip(), QStringLiteral("Bu ekran henüz hazır değil"));
  }

  void menuPanelShowsEveryTopMenuWhole()
  {
    LoginAs(2, QStringLiteral("BOSS"), 2);
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.MenuPanel->isHidden());
    w.ActionMenuGoster->trigger();
    QVERIFY(w.MenuTree->isVisible());
    // The tree has a single root, and the top menus are its children.
    QTreeWidgetItem* root = w.MenuTree->topLevelItem(0);
    QStringList tops;
    for (int i = 0; i < root->childCount(); ++i)
      tops << root->child(i)->text(0);
    QStringList tabs;
    // Tab texts carry the mark of their access letter and the tree's do not, so they are cleaned
    // before the comparison.
    for (int i = 0; i < w.dxRibbon1->count(); ++i)
      tabs << CaptionTemizle(w.dxRibbon1->tabText(i));
    // The number is checked too, since two lists that were both empty would be equal.
    QCOMPARE(tops.size(), 12);
    QCOMPARE(tops, tabs);
    // Unfolded to the deepest label, nothing is cut and nothing needs scrolling.
    w.MenuTree->expandAll();
    // Lets the layout and the scroll bar ranges catch up with the unfolding before they are
    // measured.
    QApplication::processEvents();
    // The cast is needed because QTreeView makes this method protected while QAbstractItemView has
    // it public. The call is virtual, so the tree's own version still answers.
    const int needed = static_cast<QAbstractItemView*>(w.MenuTree)->sizeHintForColumn(0);  // the view's own measure
    QVERIFY2(w.MenuTree->viewport()->width() >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(w.MenuTree->viewport()->width()).arg(needed)));
    QCOMPARE(w.MenuTree->horizontalScrollBar()->maximum(), 0);
    // An item without its screen is listed greyed out.
    QTreeWidgetItem* notReady = TreeItem(w.MenuTree, QStringLiteral("Randevu Listesi"));
    QVERIFY(notReady);
    QVERIFY(!(notReady->flags() & Qt::ItemIsEnabled));
  }

  void everyActionHasAPictureAndTheWindowFillsTheScreen()
  {
    LoginAs(2, QStringLiteral("BOSS"), 2);
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window system may report the maximized state some time after the window is shown, hence
    // the repeated check.
    QTRY_VERIFY(w.isMaximized());
    QVERIFY(w.StatusBar->isHidden());
    QCOMPARE(QIcon::themeName(), QStringLiteral("Adwaita"));
    const QList<QAction*> items = MenuItems(w.MainMenu->actions());
    // A lower bound, so that the loop below cannot pass by having next to nothing to look at.
    QVERIFY(items.size() > 80);
    for (QAction* a : items)
      QVERIFY2(!a->icon().pixmap(24, 24).isNull(), qPrintable(a->text()));
    // The ribbon shows them as pictures with their captions under them.
    const auto buttons = w.dxRibbon1->findChildren<QToolButton*>();
    QVERIFY(!buttons.isEmpty());
    // Buttons without a default action, such as the scroll arrows of a tab bar, are not items of
    // the ribbon and are passed over.
    for (QToolButton* b : buttons)
      if (b->defaultAction() && !b->defaultAction()->isSeparator())
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // A picture the theme does not have falls back to the style's.
    QVERIFY(!TemaIkonu(QStringLiteral("tibrova-olmayan-resim"), QStyle::SP_FileIcon).pixmap(24, 24).isNull());
    m_prompter->Answers = {1};
  }

  // The departments page as a page with one box, to see where the keys land.
  static void BolumYerineKutu()
  {
    // To be called before the window is built. The registry outlives the test, so each test that
    // calls this takes the name out again at its end, once its window is gone.
    TScreenRegistry::Register(QStringLiteral("TFormBolumG"), [](QWidget* o) -> QWidget* {
      auto* s = new TFakeScreen(o, QStringLiteral("Bölüm Tanımları"));
      auto* e = new QLineEdit(s);
      e->setObjectName(QStringLiteral("EditKutu"));
      (new QVBoxLayout(s))->addWidget(e);
      return s;
    });
  }

  // From the keyboard alone: F10 reaches the ribbon's tabs, Right goes to "Tanımlar", Down
  // opens its items as a menu, Down and Enter open the departments page, which takes the keys.
  void ribbonFromTheKeyboard()
  {
    BolumYerineKutu();
    LoginAs(2, QStringLiteral("BOSS"), 2);
    {
      TFormAnaMenu w(*m_dm);
      w.show();
      // Qt reports a focus widget only while a window of the program is active, so the keyboard
      // tests make sure of that first.
      QVERIFY(EtkinPencere(&w));
      QWidget* at = QApplication::focusWidget();
      // Where nothing has the focus yet, the key goes to the window itself.
      QTest::keyClick(at ? at : &w, Qt::Key_F10);
      QTabBar* tabs = w.dxRibbon1->tabBar();
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tabs));
      // At most 12 steps, one for each tab, so the loop ends even when the tab is never reached;
      // the check after it then fails.
      for (int i = 0; i < 12 && CaptionTemizle(tabs->tabText(tabs->currentIndex())) != QStringLiteral("Tanımlar"); ++i)
        QTest::keyClick(tabs, Qt::Key_Right);
      QCOMPARE(CaptionTemizle(tabs->tabText(tabs->currentIndex())), QStringLiteral("Tanımlar"));
      // Arranged before the key that opens the menu: the page is counted as soon as that key press
      // returns, so the item has to be chosen while it is still being handled.
      MenudenSec(QStringLiteral("&Bölüm (Klinik, Branş) Tanımları"));
      QTest::keyClick(tabs, Qt::Key_Down);
      QCOMPARE(w.cxPageControl1->count(), 1);
      // The focus may arrive only after further events. Waiting for it also keeps the next line
      // from reading through a null pointer.
      QTRY_VERIFY(QApplication::focusWidget());
      QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EditKutu"));
      m_prompter->Answers = {1};
    }
    TScreenRegistry::Unregister(QStringLiteral("TFormBolumG"));
  }

  // Every tab of the ribbon has a letter of its own; Alt and the letter of "Tanımlar" open its
  // items from the page in use, as F10 and Down do, and Enter on an item opens its page.
  void ribbonTabsByTheirLetters()
  {
    BolumYerineKutu();
    LoginAs(2, QStringLiteral("BOSS"), 2);
    {
      TFormAnaMenu w(*m_dm);
      w.show();
      QVERIFY(EtkinPencere(&w));
      QTabBar* tabs = w.dxRibbon1->tabBar();
      QSet<QKeySequence> harfler;
      int tanimlar = -1;
      for (int i = 0; i < tabs->count(); ++i) {
        // For a text with a marked letter this is Alt and that letter; without a mark it is empty.
        // The set then finds a letter used by two tabs.
        const QKeySequence k = QKeySequence::mnemonic(tabs->tabText(i));
        QVERIFY2(!k.isEmpty(), qPrintable(tabs->tabText(i)));
        QVERIFY2(!harfler.contains(k), qPrintable(tabs->tabText(i)));
        harfler.insert(k);
        if (CaptionTemizle(tabs->tabText(i)) == QStringLiteral("Tanımlar"))
          tanimlar = i;
      }
      QVERIFY(tanimlar >= 0);
      // The tab must not be the current one beforehand, or finding it current later would prove
      // nothing about the letter.
      QVERIFY(tabs->currentIndex() != tanimlar);
      const QKeySequence alt = QKeySequence::mnemonic(tabs->tabText(tanimlar));
      bool acildi = false;
      // The callback notes which tab is current at the time of the choice, when the menu is open.
      MenudenSec(QStringLiteral("&Bölüm (Klinik, Branş) Tanımları"), [&] { acildi = tabs->currentIndex() == tanimlar; });
      QWidget* at = QApplication::focusWidget();
      QTest::keySequence(at ? at : &w, alt);
      QVERIFY(acildi);
      QCOMPARE(w.cxPageControl1->count(), 1);
      QTRY_VERIFY(QApplication::focusWidget());
      QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EditKutu"));
      // From the page just opened, Alt and another tab's letter open that tab's items.
      const int baska = tanimlar == 0 ? 1 : 0;
      bool ikinci = false;
      // Set before the key, because the timer fires in the event loop that runs while the menu is
      // open. It also closes the menu, without which the key press below would not return. If no
      // menu opens, the flag stays false.
      QTimer::singleShot(0, [&] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ikinci = m && tabs->currentIndex() == baska;
        if (m)
          m->close();
      });
      QTest::keySequence(QApplication::focusWidget(), QKeySequence::mnemonic(tabs->tabText(baska)));
      QVERIFY(ikinci);
      m_prompter->Answers = {1};
    }
    TScreenRegistry::Unregister(QStringLiteral("TFormBolumG"));
  }

  // Every item of every menu of the main window (its menu bar's and the ribbon's tabs', with
  // their sub-menus) has a letter alone in its menu: Alt and a tab's letter, then the item's
  // letter, open any screen.
  void everyMenuItemHasALetterOfItsOwn()
  {
    LoginAs(2, QStringLiteral("BOSS"), 2);
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(EtkinPencere(&w));
    // Faults are gathered and reported together at the end, so one run names all the items to be
    // corrected.
    QStringList kusurlar;
    // A std::function, since the lambda calls itself for sub-menus and an auto variable could not
    // be named inside its own initializer. The letters are kept afresh for each call: two menus
    // may use the same letter, two items of one menu may not.
    std::function<void(QMenu*, const QString&)> bak = [&](QMenu* m, const QString& yol) {
      QHash<QKeySequence, QString> harfler;
      for (QAction* a : m->actions()) {
        if (!a->isVisible() || a->isSeparator() || a->text().isEmpty())
          continue;
        // The path from the top menu down, such as "Tanımlar / Bölüm (Klinik, Branş) Tanımları",
        // so that the report shows where the item is.
        const QString ad = yol + QStringLiteral(" / ") + CaptionTemizle(a->text());
        const QKeySequence k = QKeySequence::mnemonic(a->text());
        if (k.isEmpty())
          kusurlar << ad + QStringLiteral(": harfsiz");
        else if (harfler.contains(k))
          kusurlar << ad + QStringLiteral(": harfi ") + harfler.value(k) + QStringLiteral(" ile aynı");
        else
          harfler.insert(k, CaptionTemizle(a->text()));
        if (a->menu())
          bak(a->menu(), ad);
      }
    };
    for (QAction* a : w.MainMenu->actions())
      if (a->menu())
        bak(a->menu(), CaptionTemizle(a->text()));
    QTabBar* tabs = w.dxRibbon1->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
      bool acildi = false;
      // The tab's menu is examined while it is open, as the active popup. The lambda holds i and
      // acildi by reference, so it has to run within this turn of the loop; the check on acildi
      // makes sure that it did.
      QTimer::singleShot(0, [&] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          acildi = true;
          bak(m, CaptionTemizle(tabs->tabText(i)));
          m->close();
        }
      });
      // The menu closed in the previous turn may have left the window inactive, and the next key
      // needs it active.
      QVERIFY(EtkinPencere(&w));
      QWidget* at = QApplication::focusWidget();
      QTest::keySequence(at ? at : &w, QKeySequence::mnemonic(tabs->tabText(i)));
      QVERIFY2(acildi, qPrintable(tabs->tabText(i)));
    }
    // The window's own buttons and tabs below the ribbon: a key each, none the ribbon's.
    QVERIFY(EtkinPencere(&w));
    kusurlar << TusDenetimi::TusKusurlari(w.SplitterMenuPanel, &w, TusDenetimi::SeritHarfleri(w.dxRibbon1));
    QVERIFY2(kusurlar.isEmpty(), qPrintable(kusurlar.join(QLatin1Char('\n'))));
    m_prompter->Answers = {1};
  }

  // Alt+T and the departments' letter open their page, which takes the keys; the focus gone to
  // the ribbon, the page chosen again from the menu takes them back as it did when new.
  void aPageChosenAgainTakesTheKeys()
  {
    BolumYerineKutu();
    LoginAs(2, QStringLiteral("BOSS"), 2);
    {
      TFormAnaMenu w(*m_dm);
      w.show();
      QVERIFY(EtkinPencere(&w));
      QTabBar* tabs = w.dxRibbon1->tabBar();
      int tanimlar = -1;
      for (int i = 0; i < tabs->count(); ++i)
        if (CaptionTemizle(tabs->tabText(i)) == QStringLiteral("Tanımlar"))
          tanimlar = i;
      QVERIFY(tanimlar >= 0);
      const QKeySequence alt = QKeySequence::mnemonic(tabs->tabText(tanimlar));
      // The first round opens the page, the second chooses it again while it is open. The page
      // count is 1 both times, so no second page is made.
      for (int kez = 0; kez < 2; ++kez) {
        // Takes the caption without its access mark, unlike MenudenSec, and is likewise set up
        // before the key that opens the menu.
        HarfleSec(QStringLiteral("Bölüm (Klinik, Branş) Tanımları"));
        QWidget* at = QApplication::focusWidget();
        QTest::keySequence(at ? at : &w, alt);
        QCOMPARE(w.cxPageControl1->count(), 1);
        QVERIFY(EtkinPencere(&w));  // the menu gone, the window is the active one again
        QTRY_VERIFY(QApplication::focusWidget());
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EditKutu"));
        // Moves the focus off the page to the ribbon, so that in the second round the box can have
        // it only because the choice gave it back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tabs));
      }
      m_prompter->Answers = {1};
    }
    TScreenRegistry::Unregister(QStringLiteral("TFormBolumG"));
  }

  void aboutText() { QCOMPARE(TFormAbout::VersionText(1, 6, 1786), QStringLiteral("Sürüm: 1.6 (Yapı: 1786)")); }

  void stripAccelerators()
  {
    // A single & marks the access letter and is dropped; a doubled one stands for a real & and
    // leaves one behind.
    QCOMPARE(TFormAnaMenuF::StripAccelerators(QStringLiteral("Çı&kış")), QStringLiteral("Çıkış"));
    QCOMPARE(TFormAnaMenuF::StripAccelerators(QStringLiteral("A && B")), QStringLiteral("A & B"));
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT classes are defined in this source and not in a header.
QTEST_MAIN(TestAnaMenu)
#include "test_anamenu.moc"
