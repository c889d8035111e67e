#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>

// A stand-in for a screen of a later subsystem.
class TFakeScreen : public TFormOrj {
  Q_OBJECT
public:
  explicit TFakeScreen(QWidget* owner, const QString& caption) : TFormOrj(owner) { setWindowTitle(caption); }
};

// The invoice list as the main window drives it.
class TFakeInvoiceList : public TFormOrj {
  Q_OBJECT
public:
  using TFormOrj::TFormOrj;
  QList<int> Starts;
  Q_INVOKABLE void FormStart(int TF, QObject*) { Starts << TF; }
};

namespace {
QStringList VisibleActions(TFormAnaMenu& w)
{
  QStringList r;
  for (QAction* a : w.Actions())
    if (a->isVisible())
      r << a->objectName();
  r.sort();
  return r;
}

QStringList TreeTexts(QTreeWidget* t)
{
  QStringList r;
  for (QTreeWidgetItemIterator it(t); *it; ++it)
    r << (*it)->text(0);
  return r;
}
}  // namespace

class TestAnaMenu : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TFakePrompter* m_prompter = nullptr;

  void Exec(const QString& sql, const QVariantList& p = {}) { m_dm->AppConnection.Exec(sql, p); }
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
    QApplication::setApplicationDisplayName(QStringLiteral("Tibrova Tıp Merkezi Otomasyon Sistemi"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, DURUM, LOGIN_USER, LOGIN_YETKI, LOGIN_MENU) VALUES "
                        "(1, 'ALİ VELİ', 0, 'ALI', 0, E'ActionHastaKabul\\rActionSQLIslemleri\\r'),"
                        "(2, 'YÖNETİCİ', 0, 'BOSS', 2, ''),"
                        "(3, 'SYSTEM MANAGER', 0, 'MANAGER', 0, '')"));
    TScreenRegistry::Register(QStringLiteral("TFormHstKabulG"),
                              [](QWidget* o) -> QWidget* { return new TFakeScreen(o, QStringLiteral("Protokol İşlemleri")); });
    TScreenRegistry::Register(QStringLiteral("TFormSQLForm"),
                              [](QWidget* o) -> QWidget* { return new TFakeScreen(o, QStringLiteral("SQL")); });
    TScreenRegistry::Register(QStringLiteral("TFormKurumFaturaG"),
                              [](QWidget* o) -> QWidget* { return new TFakeInvoiceList(o); });
    TScreenRegistry::Register(QStringLiteral("TFormUzun"), [](QWidget* o) -> QWidget* {
      return new TFakeScreen(o, QStringLiteral("Çok Uzun Başlıklı Bir Ekranın Adı"));
    });
    TScreenRegistry::Register(QStringLiteral("TFormKisa"),
                              [](QWidget* o) -> QWidget* { return new TFakeScreen(o, QStringLiteral("Kısa")); });
  }
  void init() { m_prompter = new TFakePrompter; }
  void cleanup()
  {
    delete m_prompter;
    m_prompter = nullptr;
  }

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
    for (QAction* a : w.Actions()) {
      all << a->objectName();
      if (TFormAnaMenuF::ActionTag(a) == -1)
        alwaysVisible << a->objectName();
    }
    w.show();
    QStringList expected;
    if (full) {
      expected = all;
      for (const QString& n : TFormAnaMenu::AlwaysHidden())
        expected.removeAll(n);
    } else {
      expected = alwaysVisible + QStringList{QStringLiteral("ActionHastaKabul"), QStringLiteral("ActionSQLIslemleri")};
    }
    expected.sort();
    QCOMPARE(VisibleActions(w), expected);
    QVERIFY(w.FindAction(QStringLiteral("ActionHastaKabul"))->isVisible());
    QVERIFY(TreeTexts(w.MenuTree).contains(QStringLiteral("Protokol İşlemleri")));
    QCOMPARE(TreeTexts(w.MenuTree).contains(QStringLiteral("Personel Hakediş Oranları")), false);
    QVERIFY(w.windowTitle().contains(QStringLiteral("  [USR: ") + id + QStringLiteral("]")));
    m_prompter->Answers = {1};
  }

  void unknownUserEndsTheProgram()
  {
    LoginAs(99, QStringLiteral("YOK"), 0);
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(m_prompter->Messages.contains(QStringLiteral("error: Kullanıcı bulunamadı.")));
  }

  void screensNotBuiltAreDisabled()
  {
    LoginAs(2, QStringLiteral("BOSS"), 2);
    TFormAnaMenu w(*m_dm);
    QAction* notBuilt = w.FindAction(QStringLiteral("ActionYeniProtokol"));
    QVERIFY(!notBuilt->isEnabled());
    QCOMPARE(notBuilt->toolTip(), QStringLiteral("Bu ekran henüz hazır değil"));
    QVERIFY(w.FindAction(QStringLiteral("ActionHastaKabul"))->isEnabled());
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
    m_prompter->Answers = {0};
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(m_prompter->Last(), QStringLiteral("confirm: Tibrova'tan çıkmak istediğinize emin misiniz?"));
    m_prompter->Answers = {1};
    QVERIFY(w->close());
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
    QCOMPARE(w.ShowForm(QStringLiteral("TFormKisa")), first);
    QCOMPARE(w.cxPageControl1->count(), 2);
    QCOMPARE(w.cxPageControl1->currentIndex(), 0);
    QCOMPARE(w.cxPageControl1->tabText(0), QStringLiteral("Kısa"));
    QCOMPARE(w.cxPageControl1->tabText(1), QStringLiteral("Çok Uzun Başlıklı Bi"));
    QCOMPARE(w.cxPageControl1->tabText(1).size(), 20);
    // Closing the page frees the screen with it.
    QPointer<QWidget> gone = second;
    w.ActionPencereyiKapat->trigger();  // the active page is the first
    QCOMPARE(w.cxPageControl1->count(), 1);
    QVERIFY(gone);
    w.ActionPencereyiKapat->trigger();
    QVERIFY(gone.isNull());
  }

  void childWindowsAreNumbered()
  {
    TFormAnaMenuF w;  // no page control: child windows
    TFormAnaMenuF::ChildCounter = 0;
    QWidget* a = w.ShowForm(QStringLiteral("TFormKisa"));
    QWidget* b = w.ShowForm(QStringLiteral("TFormUzun"));
    QCOMPARE(a->property("Tag").toInt(), 1);
    QCOMPARE(b->property("Tag").toInt(), 2);
    QCOMPARE(w.ShowForm(QStringLiteral("TFormKisa")), a);
    delete w.MdiArea->subWindowList().first();
    QCOMPARE(w.MdiArea->subWindowList().size(), 1);
    QWidget* c = w.ShowForm(QStringLiteral("TFormKisa"));
    QCOMPARE(c->property("Tag").toInt(), 3);
  }

  void invoiceKinds()
  {
    LoginAs(2, QStringLiteral("BOSS"), 2);
    TFormAnaMenu w(*m_dm);
    w.FindAction(QStringLiteral("ActionFaturaTuruMalGiris"))->trigger();
    w.FindAction(QStringLiteral("ActionFaturaTuruMalSatis"))->trigger();
    QCOMPARE(w.cxPageControl1->count(), 1);
    auto* list = qobject_cast<TFakeInvoiceList*>(w.OpenScreens().value(0));
    QVERIFY(list);
    QCOMPARE(list->Starts, (QList<int>{2, 1}));
    QCOMPARE(list->property("FTuru").toInt(), 1);
    QCOMPARE(w.cxPageControl1->tabText(0), QStringLiteral("[1] Mal Satış Fatura"));
    // Purchase invoices open a window of their own every time.
    w.FindAction(QStringLiteral("ActionFaturaMalAlim"))->trigger();
    w.FindAction(QStringLiteral("ActionFaturaMalAlim"))->trigger();
    QList<TFakeInvoiceList*> own;
    for (auto* l : w.findChildren<TFakeInvoiceList*>())
      if (l->isWindow())
        own << l;
    QCOMPARE(own.size(), 2);
    QCOMPARE(own[0]->windowTitle(), QStringLiteral("[0] Mal Alım Faturası"));
    QCOMPARE(w.cxPageControl1->count(), 1);
  }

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
    { TFormAnaMenu w(*m_dm); }  // every start purges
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
    const bool before = w.MenuPanel->isVisible();
    w.ActionMenuGoster->trigger();
    QCOMPARE(w.MenuPanel->isVisible(), !before);
    w.ActionMenuGoster->trigger();
    QCOMPARE(w.MenuPanel->isVisible(), before);
  }

  void aboutText() { QCOMPARE(TFormAbout::VersionText(1, 6, 1786), QStringLiteral("Sürüm: 1.6 (Yapı: 1786)")); }

  void stripAccelerators()
  {
    QCOMPARE(TFormAnaMenuF::StripAccelerators(QStringLiteral("Çı&kış")), QStringLiteral("Çıkış"));
    QCOMPARE(TFormAnaMenuF::StripAccelerators(QStringLiteral("A && B")), QStringLiteral("A & B"));
  }
};

QTEST_MAIN(TestAnaMenu)
#include "test_anamenu.moc"
