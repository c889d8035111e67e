/*
 * Checks the helpers that rebuild a screen's bars and menus and put Turkish texts on grids. Each
 * test builds its own small widget tree, passes it to a conversion function and then reads the
 * result back through Qt's public state: actions, titles, parents, visibility or grabbed pixels.
 * The converted bars and ribbon work on the very QAction objects of the source, so many checks
 * compare pointers and then change an action to see its button follow. The text tests compare
 * whole strings, first through the lookup itself and then through the application's translation.
 */
#include "KorBars.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A screen designed with a plain tool bar in "CoolBar1".
struct TScreen {
  // The form is a value and the three pointers only borrow: those widgets are its descendants and
  // go with it when the struct leaves scope.
  QWidget form;
  QWidget* cool;
  QToolBar* tools;
  QStatusBar* status;
  TScreen()
  {
    auto* l = new QVBoxLayout(&form);
    cool = new QWidget(&form);
    cool->setObjectName(QStringLiteral("CoolBar1"));
    // The tool bar is a child of the cool bar, not of the form, so hiding the cool bar takes the
    // tool bar off the screen as well.
    tools = new QToolBar(cool);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    l->addWidget(cool);
    status = new QStatusBar(&form);
    status->setObjectName(QStringLiteral("StatusBar"));
    l->addWidget(status);
  }
  QAction* Add(const QString& caption)
  {
    // The form owns the action because QToolBar::addAction takes no ownership. The pointer stays
    // good whatever becomes of the tool bar, and tests can look for the same object on the new
    // bar.
    auto* a = new QAction(caption, &form);
    tools->addAction(a);
    return a;
  }
};

// Gives the bar's actions in display order, separators included, so a position in the list is a
// position on the bar.
QList<QAction*> Buttons(QToolBar* bar)
{
  QList<QAction*> out;
  for (QAction* a : bar->actions())
    out << a;
  return out;
}
}  // namespace

class TestKorBars : public QObject {
  Q_OBJECT
private slots:
  void hiddenCoolBarKeepsItsToolbar()
  {
    TScreen s;
    s.Add(QStringLiteral("Ekle"));
    // An explicit hide before the call is what makes the conversion decline: it must return null
    // and create no "dxBar" under the form.
    s.cool->hide();
    QVERIFY(!ToolBaraDonustur(&s.form));
    QVERIFY(!s.form.findChild<QToolBar*>(QStringLiteral("dxBar")));
    // isHidden() reads the widget's own flag, so it tells something even though the form is never
    // shown; isVisible() would be false for each widget here.
    QVERIFY(!s.status->isHidden());
  }

  void separatorStartsAGroupDividerDoesNot()
  {
    TScreen s;
    QAction* a = s.Add(QStringLiteral("&Ekle"));
    s.tools->addSeparator();
    QAction* b = s.Add(QStringLiteral("&Sil"));
    // This separator differs from the one above only in its dynamic "Divider" property, which must
    // make the conversion leave it out.
    s.tools->addSeparator()->setProperty("Divider", true);
    QAction* c = s.Add(QStringLiteral("&Kapat"));
    QToolBar* bar = ToolBaraDonustur(&s.form);
    QVERIFY(bar);
    const QList<QAction*> got = Buttons(bar);
    // Five actions went in (Ekle, separator, Sil, divider, Kapat) and four come out.
    QCOMPARE(got.size(), 4);
    QCOMPARE(got[0], a);
    QVERIFY(got[1]->isSeparator());
    QCOMPARE(got[2], b);
    QCOMPARE(got[3], c);  // the divider gave no group start
    // After a successful conversion the old cool bar and the status bar are both hidden, the
    // opposite of the declined case above.
    QVERIFY(s.cool->isHidden());
    QVERIFY(s.status->isHidden());
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Bound to the same actions: disabling one shows on the bar.
    b->setEnabled(false);
    QVERIFY(!bar->widgetForAction(b)->isEnabled());
  }

  void barGoesOnTheListPage()
  {
    TScreen s;
    auto* tabs = new QTabWidget(&s.form);
    // The page starts without a parent; addTab takes it over, so the form ends up owning it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("cxTabSheetListe"));
    new QVBoxLayout(page);
    tabs->addTab(page, QStringLiteral("Liste"));
    s.form.layout()->addWidget(tabs);
    s.Add(QStringLiteral("Ekle"));
    QToolBar* bar = ToolBaraDonustur(&s.form);
    // A tab widget keeps its pages in an inner stack, so the page is no direct child of the form.
    // The bar's parent shows that it was placed deep inside the tabs and not at the top of the
    // form.
    QCOMPARE(bar->parentWidget(), page);
  }

  void dropDownButtons()
  {
    TScreen s;
    // Adds an action and hangs a menu on the button the tool bar made for it. With fillOnPopup the
    // menu stays empty until aboutToShow, as on screens that build their choices late.
    auto makeDrop = [&](const QString& caption, int items, bool fillOnPopup) {
      QAction* a = s.Add(caption);
      auto* btn = qobject_cast<QToolButton*>(s.tools->widgetForAction(a));
      auto* menu = new QMenu(&s.form);
      if (fillOnPopup)
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, items] {
          // Clearing first keeps the count right when the signal comes more than once: two pop-ups
          // still leave three items, not six. The handler outlives this lambda call, which is why
          // it captures menu and items by value.
          menu->clear();
          for (int i = 0; i < items; ++i)
            menu->addAction(QStringLiteral("Seçenek %1").arg(i));
        });
      else
        for (int i = 0; i < items; ++i)
          menu->addAction(QStringLiteral("Seçenek %1").arg(i));
      btn->setMenu(menu);
      return a;
    };
    QAction* one = makeDrop(QStringLiteral("Tek"), 1, false);
    QAction* two = makeDrop(QStringLiteral("Çok"), 3, true);
    QToolBar* bar = ToolBaraDonustur(&s.form);
    // The buttons are fetched by position, since the bar's own entries need not be the source
    // actions; defaultAction() below ties each button to its source.
    auto* b1 = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(0)));
    auto* b2 = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(1)));
    QVERIFY(b1 && b2);
    QCOMPARE(b1->defaultAction(), one);
    QCOMPARE(b2->defaultAction(), two);
    QVERIFY(b1->menu());
    QCOMPARE(b1->menu()->actions().size(), 0);  // one item: an empty pop-up
    // The test never opens this menu, so three items here mean that the filling handler has
    // already run by way of the conversion.
    QCOMPARE(b2->menu()->actions().size(), 3);  // filled by its pop-up handler
    QCOMPARE(b2->popupMode(), QToolButton::MenuButtonPopup);
    // Made small, the bar takes its drop-down buttons along; a hidden action hides its button.
    s.form.show();
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
    // Read straight after the change, with no waiting: the style and icon size must reach the
    // button at once.
    QCOMPARE(b2->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(b2->iconSize(), QSize(16, 16));
    // isVisible() needs each ancestor shown too, hence the form.show() above.
    QVERIFY(b2->isVisible());
    two->setVisible(false);
    // The tool bar may rearrange its buttons only when events are handled, so the check runs the
    // event loop until it holds or times out.
    QTRY_VERIFY(!b2->isVisible());
    two->setVisible(true);
    QTRY_VERIFY(b2->isVisible());
  }

  // Each tab gets a letter of its own for Alt: the one its menu marks, else the first of its
  // caption that no tab before it took, only among the letters every keyboard types.
  void ribbonTabLetters()
  {
    QMenuBar menu;
    for (const char* t : {"&Dosya", "İşlemler", "İzlem", "Tanımlar", "Tahlil", "A && B", "&Tarih"})
      menu.addMenu(QString::fromUtf8(t))->addAction(QStringLiteral("X"));
    QTabWidget ribbon;
    RibbonaDonustur(&menu, &ribbon);
    QStringList got;
    for (int i = 0; i < ribbon.count(); ++i)
      got << ribbon.tabText(i);
    // Letters go out from left to right. İ and ş are passed over, so İşlemler takes l and İzlem
    // takes z. Tanımlar takes T, Tahlil finds T gone and takes a, and "A && B" finds A gone and
    // takes B, its doubled ampersand kept. Tarih marks T itself, but T and a are taken, so its
    // mark moves to r.
    QCOMPARE(got, QStringList({QStringLiteral("&Dosya"), QStringLiteral("İş&lemler"), QStringLiteral("İ&zlem"),
                               QStringLiteral("&Tanımlar"), QStringLiteral("T&ahlil"), QStringLiteral("A && &B"),
                               QStringLiteral("Ta&rih")}));
  }

  void ribbonFromTheMenu()
  {
    QMenuBar menu;
    QMenu* tanimlar = menu.addMenu(QStringLiteral("&Tanımlar"));
    QAction* hizmet = tanimlar->addAction(QStringLiteral("&Hizmetler"));
    QAction* gizli = tanimlar->addAction(QStringLiteral("Gizli"));
    gizli->setVisible(false);
    tanimlar->addSeparator();
    QAction* bolum = tanimlar->addAction(QStringLiteral("&Bölümler"));
    QMenu* fiyat = tanimlar->addMenu(QStringLiteral("&Fiyatlar"));
    QAction* liste = fiyat->addAction(QStringLiteral("Fiyat &Listesi"));
    QMenu* raporlar = menu.addMenu(QStringLiteral("&Raporlar"));  // only sub-menus
    QMenu* gunluk = raporlar->addMenu(QStringLiteral("&Günlük"));
    gunluk->addAction(QStringLiteral("Kasa"));
    QMenu* kapali = menu.addMenu(QStringLiteral("Kapalı"));
    kapali->addAction(QStringLiteral("X"));
    // A menu's entry on the menu bar is its menuAction(), so disabling that greys the whole menu.
    // It gets no tab: three menus give two tabs.
    kapali->menuAction()->setEnabled(false);

    QTabWidget ribbon;
    RibbonaDonustur(&menu, &ribbon);
    QCOMPARE(ribbon.count(), 2);
    QCOMPARE(ribbon.tabText(0), QStringLiteral("&Tanımlar"));
    QCOMPARE(ribbon.tabText(1), QStringLiteral("&Raporlar"));
    const auto groups0 = ribbon.widget(0)->findChildren<QGroupBox*>();
    // The menu's direct items form one group under the menu's own name, and the sub-menu Fiyatlar
    // forms a second; ampersands are gone from the titles.
    QCOMPARE(groups0.size(), 2);
    QCOMPARE(groups0[0]->title(), QStringLiteral("Tanımlar"));
    QCOMPARE(groups0[1]->title(), QStringLiteral("Fiyatlar"));
    auto* bar = groups0[0]->findChild<QToolBar*>();
    const QList<QAction*> got = bar->actions();
    QCOMPARE(got.size(), 3);  // the hidden item has no button
    QCOMPARE(got[0], hizmet);
    QVERIFY(got[1]->isSeparator());
    QCOMPARE(got[2], bolum);
    QVERIFY(groups0[1]->findChild<QToolBar*>()->actions().contains(liste));
    const auto groups1 = ribbon.widget(1)->findChildren<QGroupBox*>();
    // Raporlar has no direct items, so no group bears its name; its one sub-menu gives the only
    // group.
    QCOMPARE(groups1.size(), 1);
    QCOMPARE(groups1[0]->title(), QStringLiteral("Günlük"));
    // Hidden later: the button follows, the group stays.
    ribbon.show();
    hizmet->setVisible(false);
    // Either outcome is accepted, no button at all or one that is not visible. The wait lets the
    // bar handle the change first.
    QTRY_VERIFY(!bar->widgetForAction(hizmet) || !bar->widgetForAction(hizmet)->isVisible());
    QVERIFY(groups0[0]->isVisible());
  }

  // A grid without rows shows its grid text; one with rows is painted as before.
  void emptyGridSaysSo()
  {
    // The models are declared before the views and so are destroyed after them. Both have two
    // columns; only the row count differs.
    QStandardItemModel bos(0, 2), dolu(1, 2);
    QTableView a, b;
    // Both views get the same model, size and exposure, so the call on a below is the only thing
    // that can make their pictures differ. b is the control.
    for (QTableView* v : {&a, &b}) {
      v->setModel(&bos);
      v->resize(300, 200);
      v->show();
      QVERIFY(QTest::qWaitForWindowExposed(v));
    }
    BosKayitYazisi(&a);
    QVERIFY(a.viewport()->grab().toImage() != b.viewport()->grab().toImage());
    a.setModel(&dolu);
    b.setModel(&dolu);
    QCOMPARE(a.viewport()->grab().toImage(), b.viewport()->grab().toImage());
    QCOMPARE(GridText(QStringLiteral("<No data to display>")), QStringLiteral("<Gösterilecek kayıt yok>"));
  }

  void captionCleaning_data()
  {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("clean");
    QTest::newRow("accelerator") << "&Kaydet"
                                 << "Kaydet";
    // A doubled ampersand stands for one real ampersand, so it may not simply be dropped.
    QTest::newRow("double ampersand") << "Fiyat && Liste"
                                      << "Fiyat & Liste";
    // Read from the left, "&&" becomes "&" and the single mark before C goes, giving "A&BC".
    // Removing each ampersand would give "ABC".
    QTest::newRow("both") << "A&&B&C"
                          << "A&BC";
    QTest::newRow("none") << "Liste"
                          << "Liste";
  }
  void captionCleaning()
  {
    QFETCH(QString, caption);
    QFETCH(QString, clean);
    QCOMPARE(CaptionTemizle(caption), clean);
  }

  void gridTexts()
  {
    // The table's size is pinned, so adding or removing a text means changing this number too.
    QCOMPARE(GridTexts().size(), 91);
    QCOMPARE(GridText(QStringLiteral("Delete record?")), QStringLiteral("Kayıt silinsin mi ?"));
    QCOMPARE(GridText(QStringLiteral("<No data to display>")), QStringLiteral("<Gösterilecek kayıt yok>"));
    QCOMPARE(GridText(QStringLiteral("Show rows where:")), QStringLiteral("Satırları goster"));
    // A text the table lacks comes back unchanged, never empty.
    QCOMPARE(GridText(QStringLiteral("Bilinmeyen")), QStringLiteral("Bilinmeyen"));
  }

  // The grid texts answer in their own context only; nobody else's "in" or "OK" changes.
  void gridTextsKeepToTheirContext_data()
  {
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shown");
    QTest::newRow("grid: a message") << QByteArray(GridTextContext) << "Delete record?"
                                     << "Kayıt silinsin mi ?";
    QTest::newRow("grid: a filter word") << QByteArray(GridTextContext) << "in"
                                         << "içinde olan";
    QTest::newRow("another screen's word") << QByteArray("TFormHastaG") << "in"
                                           << "in";
    QTest::newRow("another screen's OK") << QByteArray("TFormHastaG") << "OK"
                                         << "OK";
    QTest::newRow("a text the grid has not") << QByteArray(GridTextContext) << "Bilinmeyen"
                                             << "Bilinmeyen";
  }
  void gridTextsKeepToTheirContext()
  {
    QFETCH(QByteArray, context);
    QFETCH(QString, source);
    QFETCH(QString, shown);
    GridTextsYukle();
    GridTextsYukle();  // once is enough
    // With no translator answering for a context, Qt returns the source text, which is what the
    // rows of the other context expect.
    QCOMPARE(QCoreApplication::translate(context.constData(), source.toUtf8().constData()), shown);
  }

  // Qt's own texts come from Qt's own Turkish translation, word for word.
  void qtTextsFromQtsTranslation()
  {
    // This translator is loaded but never installed; it serves only as the reference to compare
    // the application's answers with.
    QTranslator qt;
    if (!qt.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QSKIP("Qt's Turkish translation is not installed");
    GridTextsYukle();
    for (const char* text : {"Cancel", "&Yes", "&No", "Open"}) {
      const QString own = qt.translate("QPlatformTheme", text);
      // A translator returns an empty text for what it does not know, and such entries are
      // skipped.
      if (!own.isEmpty())
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", text), own);
    }
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), qt.translate("QPlatformTheme", "Cancel"));
    // Without this check the loop could pass having compared nothing.
    QVERIFY(!qt.translate("QPlatformTheme", "Cancel").isEmpty());
  }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class lives in a source file.
QTEST_MAIN(TestKorBars)
#include "test_korbars.moc"
