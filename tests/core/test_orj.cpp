/*
 * Checks what TFormOrj gives to the screens built on it: remembered layout, Enter moving the
 * focus, zoom, the progress window, the guard around a running batch, embedding, printing and Esc.
 * Most slots build a small TFormDeneme, send it Qt key, mouse or wheel events and read back focus,
 * geometry or a counter. Layouts pass from one form to the next through QSettings, keyed by the
 * form's object name and kept in a temporary directory. Slots therefore use names of their own;
 * FormBuyuk is the one name that two of them share.
 */
#include "KendiEnteri.h"
#include "Orj.h"
#include "FakeUser.h"
#include "TestSettings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <ctime>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// A screen with two edit boxes, a memo and a grid.
class TFormDeneme : public TFormOrj {
public:
  // The object name is the key of the saved layout, so it is set here, before the form can be
  // shown.
  explicit TFormDeneme(const QString& name = QStringLiteral("FormDeneme"))
  {
    setObjectName(name);
    auto* l = new QVBoxLayout(this);
    // The order of creation is also Qt's default tab order. enterMovesToTheNextControl relies on
    // Edit2 coming right after Edit1.
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Memo = new QPlainTextEdit(this);
    Grid = new QTableView(this);
    // The model has the grid as its parent and is freed with it, since setModel does not take
    // ownership.
    Grid->setModel(new QStandardItemModel(3, 2, Grid));
    // The casts give the list one element type; without them the compiler could not deduce it from
    // three different pointer classes.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Memo),
                       static_cast<QWidget*>(Grid)})
      l->addWidget(w);
  }
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QPlainTextEdit* Memo;
  QTableView* Grid;
};

// Counts the Enter presses a box's own handler takes.
class TEnterSayaci : public QObject {
public:
  // The count is kept by reference, so the caller's variable must stay alive while key presses can
  // still arrive.
  TEnterSayaci(QObject* parent, int& n) : QObject(parent), m_n(n) {}
  bool eventFilter(QObject*, QEvent* e) override
  {
    if (e->type() != QEvent::KeyPress)
      return false;
    // Key_Return is the main Enter key and Key_Enter the one on the keypad; both are counted.
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter)
      return false;
    ++m_n;
    // true ends the event here, so the box itself does not get the press. Other events return
    // false and go on as usual.
    return true;
  }

private:
  int& m_n;
};

// Writes a layout as if an earlier run had left it. The old group is removed first, so values that
// are not given, such as Width and Height for FormUzak, are absent rather than left over from the
// row before.
void Store(const QString& screen, const QVariantMap& values)
{
  QSettings s;
  s.remove(TFormOrj::LayoutKey(screen));
  s.beginGroup(TFormOrj::LayoutKey(screen));
  for (auto it = values.begin(); it != values.end(); ++it)
    s.setValue(it.key(), it.value());
}
}  // namespace

class TestOrj : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  void initTestCase()
  {
    // Comes before the first form is built, because forms read and write their layout through
    // QSettings.
    IsolateTestSettings(m_dir.path());
    QCoreApplication::setApplicationName(QStringLiteral("test_orj"));
  }

  void layoutIsRememberedPerScreen()
  {
    {
      // The block ends the form's life, so its layout has been saved by the time the settings are
      // read below.
      TFormDeneme f;
      f.show();
      f.move(120, 90);
      f.resize(420, 330);
      QCoreApplication::processEvents();
    }
    QSettings s;
    QCOMPARE(s.value(TFormOrj::LayoutKey(QStringLiteral("FormDeneme")) + QStringLiteral("/Left")).toInt(), 120);
    TFormDeneme again;
    again.show();
    QCOMPARE(again.pos(), QPoint(120, 90));
    QCOMPARE(again.size(), QSize(420, 330));
    TFormDeneme other(QStringLiteral("FormBaska"));
    other.show();
    // A form with another name has no saved layout. One difference, in place or in size, is enough
    // to show that it did not take over FormDeneme's.
    QVERIFY(other.pos() != QPoint(120, 90) || other.size() != QSize(420, 330));
  }

  void positionOffScreenComesBack_data()
  {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<QPoint>("expected");
    const QSize scr = QGuiApplication::primaryScreen()->geometry().size();
    // Just the coordinate that lies too far out goes back to 0 and the other is kept: 3000, 40
    // becomes 0, 40. The row counts on a primary display narrower than 3000 pixels.
    QTest::newRow("left beyond the display") << 3000 << 40 << QPoint(0, 40);
    QTest::newRow("top beyond the display") << 30 << 5000 << QPoint(30, 0);
    // 49 pixels from the right and bottom edges is too close and gives 0, 0, while the 50 of the
    // next row is still kept. On a display of 1920 by 1080 the two rows store 1871, 1031 and 1870,
    // 1030.
    QTest::newRow("both") << scr.width() - 49 << scr.height() - 49 << QPoint(0, 0);
    // Kept by the layout rule, then moved in just as far as the whole window needs.
    QTest::newRow("just inside") << scr.width() - 50 << scr.height() - 50 << QPoint(-1, -1);
  }
  void positionOffScreenComesBack()
  {
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QPoint, expected);
    Store(QStringLiteral("FormUzak"), {{QStringLiteral("Left"), left}, {QStringLiteral("Top"), top}});
    TFormDeneme f(QStringLiteral("FormUzak"));
    f.show();
    // -1, -1 marks the row whose result depends on the size of the window frame, which is known
    // after show(). With 800 pixels free from 0 and a frame 300 wide, a stored left of 750 becomes
    // min(750, 500) = 500.
    if (expected == QPoint(-1, -1)) {
      const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
      expected = QPoint(std::min(left, avail.left() + avail.width() - f.frameGeometry().width()),
                        std::min(top, avail.top() + avail.height() - f.frameGeometry().height()));
      // The frame is tested, title bar and borders included, rather than the inner area alone.
      QVERIFY(avail.contains(f.frameGeometry()));
    }
    QCOMPARE(f.pos(), expected);
  }

  void fixedDialogTakesPositionButNotSize()
  {
    Store(QStringLiteral("FormSabit"), {{QStringLiteral("Left"), 50}, {QStringLiteral("Top"), 60}, {QStringLiteral("Width"), 700}, {QStringLiteral("Height"), 500}});
    TFormOrj f;
    f.setObjectName(QStringLiteral("FormSabit"));
    // Set before show(), where the stored layout takes effect; the stored 700 by 500 must not
    // override it.
    f.setFixedSize(300, 200);
    f.show();
    QCOMPARE(f.pos(), QPoint(50, 60));
    QCOMPARE(f.size(), QSize(300, 200));
  }

  void maximisedKeepsItsNormalSizeAndModalOpensNormal()
  {
    Store(QStringLiteral("FormBuyuk"), {{QStringLiteral("Width"), 410}, {QStringLiteral("Height"), 310}});
    {
      TFormDeneme f(QStringLiteral("FormBuyuk"));
      f.show();
      f.showMaximized();
      QCoreApplication::processEvents();
    }
    QSettings s;
    const QString key = TFormOrj::LayoutKey(QStringLiteral("FormBuyuk"));
    // 2 is the stored mark for a maximised window. The width next to it must stay at the normal
    // 410, not the width of the screen, or there would be no normal size to go back to.
    QCOMPARE(s.value(key + QStringLiteral("/WindowState")).toInt(), 2);
    QCOMPARE(s.value(key + QStringLiteral("/Width")).toInt(), 410);
    {
      TFormDeneme f(QStringLiteral("FormBuyuk"));
      f.show();
      QVERIFY(f.windowState() & Qt::WindowMaximized);
    }
    TFormDeneme modal(QStringLiteral("FormBuyuk"));
    // The stored state is still maximised here. The modality has to be set before show(), so that
    // the form can pass over that state and still take the stored 410 by 310.
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QVERIFY(!(modal.windowState() & Qt::WindowMaximized));
    QCOMPARE(modal.size(), QSize(410, 310));
  }

  void enterMovesToTheNextControl()
  {
    TFormDeneme f(QStringLiteral("FormEnter"));
    f.show();
    // Focus checks need an active window, since QApplication::focusWidget() follows the active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Edit1->setFocus();
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.Edit2);
    // A memo takes a new line and a grid keeps its own Enter.
    f.Memo->setFocus();
    QTest::keyClick(f.Memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.Memo);
    QCOMPARE(f.Memo->toPlainText(), QStringLiteral("\n"));
    f.Grid->setFocus();
    QTest::keyClick(f.Grid, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.Grid);
    // Switched off, Enter stays in the box.
    f.EnterAsTab = false;
    // The flag was changed after the form was shown, so it must be looked at when the key is
    // pressed and not just at the start.
    f.Edit1->setFocus();
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.Edit1);
  }

  // Enter on what has the focus: a plain box moves on, a box with an Enter of its own keeps
  // it, a button is pressed (also with Enter-as-Tab off).
  void enterOnTheFocusedWidget_data()
  {
    // tur chooses the widget the test builds and tus the key it sends. ilerler says whether the
    // focus must reach the next box, and islem how often the widget's own handler must run. In
    // these rows exactly one of the two happens: the focus moves on, or the handler runs once.
    QTest::addColumn<QString>("tur");
    QTest::addColumn<bool>("enterAsTab");
    QTest::addColumn<int>("tus");
    QTest::addColumn<bool>("ilerler");
    QTest::addColumn<int>("islem");
    QTest::newRow("plain box") << "kutu" << true << int(Qt::Key_Return) << true << 0;
    QTest::newRow("plain box, keypad Enter") << "kutu" << true << int(Qt::Key_Enter) << true << 0;
    QTest::newRow("box marked as having its own Enter") << "isaretli" << true << int(Qt::Key_Return) << false << 1;
    QTest::newRow("box whose returnPressed is connected") << "bagli" << true << int(Qt::Key_Return) << false << 1;
    QTest::newRow("editable combo box") << "combo" << true << int(Qt::Key_Return) << true << 0;
    QTest::newRow("date box") << "tarih" << true << int(Qt::Key_Return) << true << 0;
    QTest::newRow("check box") << "onay" << true << int(Qt::Key_Return) << true << 0;
    QTest::newRow("push button") << "dugme" << true << int(Qt::Key_Return) << false << 1;
    QTest::newRow("push button, keypad Enter") << "dugme" << true << int(Qt::Key_Enter) << false << 1;
    // Pressing a focused button must not depend on Enter-as-Tab, so this row expects the same as
    // the one with the flag on.
    QTest::newRow("push button, Enter-as-Tab off") << "dugme" << false << int(Qt::Key_Return) << false << 1;
    QTest::newRow("tool button") << "arac" << true << int(Qt::Key_Return) << false << 1;
  }
  void enterOnTheFocusedWidget()
  {
    QFETCH(QString, tur);
    QFETCH(bool, enterAsTab);
    QFETCH(int, tus);
    QFETCH(bool, ilerler);
    QFETCH(int, islem);
    TFormDeneme f(QStringLiteral("FormEnterTurleri"));
    f.EnterAsTab = enterAsTab;
    int sayac = 0;
    QWidget* w = nullptr;
    if (tur == QLatin1String("kutu") || tur == QLatin1String("isaretli") || tur == QLatin1String("bagli")) {
      auto* e = new QLineEdit(&f);
      if (tur == QLatin1String("isaretli")) {
        // An event filter on the box gives no sign of what it handles, so the box is marked
        // explicitly. Without the mark Enter would move on, as for a plain box.
        KendiEnteri(e);
        // The box's own handler, as a part of a screen installs it on the box.
        e->installEventFilter(new TEnterSayaci(e, sayac));
      } else if (tur == QLatin1String("bagli")) {
        // This box is not marked: the connection to returnPressed alone must be enough for the
        // form to leave Enter to it.
        connect(e, &QLineEdit::returnPressed, &f, [&sayac] { ++sayac; });
      }
      w = e;
    } else if (tur == QLatin1String("combo")) {
      auto* c = new QComboBox(&f);
      c->setEditable(true);
      w = c;
    } else if (tur == QLatin1String("tarih")) {
      w = new QDateEdit(&f);
    } else if (tur == QLatin1String("onay")) {
      w = new QCheckBox(QStringLiteral("Onay"), &f);
    } else if (tur == QLatin1String("dugme")) {
      auto* b = new QPushButton(QStringLiteral("Ekle"), &f);
      // Qt lets a focused push button react to Enter by itself when it is auto-default. With that
      // switched off, a counted click must come from the form's handling.
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, &f, [&sayac] { ++sayac; });
      w = b;
    } else {
      auto* b = new QToolButton(&f);
      b->setFocusPolicy(Qt::StrongFocus);
      connect(b, &QToolButton::clicked, &f, [&sayac] { ++sayac; });
      w = b;
    }
    // Created right after w, so it is the next stop in the tab order and the place where Enter
    // must lead.
    auto* sonraki = new QLineEdit(&f);
    f.layout()->addWidget(w);
    f.layout()->addWidget(sonraki);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    w->setFocus();
    // A compound widget may have its focus on an inner part, so that counts too. The key is then
    // sent to whichever widget really has the focus.
    QTRY_VERIFY(QApplication::focusWidget() && (QApplication::focusWidget() == w || w->isAncestorOf(QApplication::focusWidget())));
    // Qt reports the keypad's Enter with KeypadModifier, and the test sends it the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tus), tus == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget() == sonraki, ilerler);
    QCOMPARE(sayac, islem);
  }

  void enterReachesTheDefaultButton()
  {
    TFormDeneme f(QStringLiteral("FormVarsayilan"));
    auto* ok = new QPushButton(QStringLiteral("&Giriş"), &f);
    f.layout()->addWidget(ok);
    // A default button takes precedence over Enter-as-Tab: it is clicked once and the focus stays
    // in Edit1. The login window depends on this for its own "&Giriş" button.
    ok->setDefault(true);
    int clicks = 0;
    connect(ok, &QPushButton::clicked, &f, [&] { ++clicks; });
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Edit1->setFocus();
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QCOMPARE(clicks, 1);
    QCOMPARE(QApplication::focusWidget(), f.Edit1);
  }

  void zoomWithCtrl_data()
  {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<double>("factor");
    QTest::newRow("ctrl keypad plus") << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::KeypadModifier) << 1.1;
    // A step down divides by 1.1 instead of taking off a tenth, so one step up and one down lead
    // back to 1.0.
    QTest::newRow("ctrl keypad minus") << int(Qt::Key_Minus) << int(Qt::ControlModifier | Qt::KeypadModifier) << 1 / 1.1;
    QTest::newRow("ctrl minus") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << 1 / 1.1;
    // A factor of 1.0 means no zoom: Shift held with Ctrl, or the keypad key without Ctrl, must
    // change nothing.
    QTest::newRow("ctrl shift keypad plus") << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier) << 1.0;
    QTest::newRow("keypad plus alone") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 1.0;
  }
  void zoomWithCtrl()
  {
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(double, factor);
    TFormDeneme f(QStringLiteral("FormZoom"));
    f.setProperty("NoLayoutMemory", true);
    QFont font = f.font();
    // A known font size and width make the results easy to work out. One step up gives 11 points
    // and 440 pixels; one step down gives about 9.09 points and 363.6 pixels, rounded to 364.
    font.setPointSizeF(10);
    f.setFont(font);
    f.resize(400, 300);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Edit1->setFocus();
    QTest::keyClick(f.Edit1, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QVERIFY(qFuzzyCompare(f.ZoomFactor(), factor));
    QVERIFY(qFuzzyCompare(f.font().pointSizeF(), 10 * factor));
    QCOMPARE(f.width(), qRound(400 * factor));
  }

  void ctrlWheelZooms()
  {
    TFormDeneme f(QStringLiteral("FormTeker"));
    f.show();
    // An angle of 120 is one notch of a usual mouse wheel, and a positive value means turning it
    // away from the user.
    QWheelEvent away(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f, &away);
    QVERIFY(qFuzzyCompare(f.ZoomFactor(), 1.1));
    QWheelEvent towards(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f, &towards);
    // The factor is a floating-point value after a multiplication and a division, so it is
    // compared with qFuzzyCompare.
    QVERIFY(qFuzzyCompare(f.ZoomFactor(), 1.0));
    // The same notch without Ctrl belongs to ordinary scrolling and must leave the factor alone.
    QWheelEvent plain(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f, &plain);
    QVERIFY(qFuzzyCompare(f.ZoomFactor(), 1.0));
  }

  void progressWindowIsReused()
  {
    TFormDeneme f(QStringLiteral("FormIlerleme"));
    TFormOrj::TTopluIslem toplu(&f, [] {});  // a message lets events through: only inside a batch
    f.HideProgressMessage();                 // nothing yet: nothing happens
    QVERIFY(!f.ProgressMessageForm());
    f.ShowProgressMessage(QStringLiteral("Hazırlanıyor..."));
    TFormOrj* first = f.ProgressMessageForm();
    QVERIFY(first && first->isVisible());
    f.ShowProgressMessage(QStringLiteral("Gönderiliyor..."));
    // The second message must come up in the same window, so just the label's text changes.
    QCOMPARE(f.ProgressMessageForm(), first);
    auto* label = first->findChild<QLabel*>(QStringLiteral("MsgLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Gönderiliyor..."));
    QVERIFY(first->findChild<QWidget*>(QStringLiteral("MsgPanel")));
    f.HideProgressMessage();
    QVERIFY(!first->isVisible());
    // With a time given, the call returns after the window has been hidden again. The window is
    // hidden and not destroyed, so first can still be used.
    f.ShowProgressMessage(QStringLiteral("Kısa"), 30);
    QVERIFY(!first->isVisible());
  }

  // The timed message stands for its time and handles window messages meanwhile, but
  // sleeps between them instead of spinning a core.
  void timedProgressMessageWaitsIdle()
  {
    TFormDeneme f(QStringLiteral("FormBekleme"));
    TFormOrj::TTopluIslem toplu(&f, [] {});
    bool handled = false;
    // Fires 50 ms into the wait of 400 ms. handled can become true just when the call lets timers
    // run while its window is visible.
    QTimer::singleShot(50, &f, [&] { handled = f.ProgressMessageForm() && f.ProgressMessageForm()->isVisible(); });
    // Measures the processor time of this thread alone. Elapsed time could not tell sleeping from
    // a busy loop, as both take 400 ms.
    auto threadCpuMs = [] {
      timespec t{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    };
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = threadCpuMs();
    f.ShowProgressMessage(QStringLiteral("Bekleyin"), 400);
    const double cpu = threadCpuMs() - cpu0;
    QVERIFY(wall.elapsed() >= 400);
    QVERIFY(handled);
    QVERIFY(!f.ProgressMessageForm()->isVisible());
    // A busy loop would use close to the full 400 ms. The limit of 150 leaves room for showing and
    // painting the window.
    QVERIFY2(cpu < 150, qPrintable(QStringLiteral("%1 ms of processor time in 400 ms").arg(cpu)));
  }

  // While a batch runs its screen's presses are held back (not replayed after), its start pressed
  // again by any of its ways asks it to stop, Esc stops it and closes the screen once it has
  // returned, and the stop tells how far it got.
  void batchHoldsPressesAndItsStartStops()
  {
    TFakePrompter p;
    TFormDeneme f(QStringLiteral("FormToplu"));
    auto* baska = new QPushButton(QStringLiteral("Başka"), &f);
    f.layout()->addWidget(baska);
    int baskaBasildi = 0, basladi = 0, digerBasildi = 0;
    connect(baska, &QPushButton::clicked, &f, [&] { ++baskaBasildi; });
    auto* baslat = new QAction(QStringLiteral("Başlat"), &f);
    baslat->setShortcut(Qt::Key_F5);
    // A shortcut works once its action belongs to a widget of the active window, so both actions
    // are added to the form.
    f.addAction(baslat);
    connect(baslat, &QAction::triggered, &f, [&] { ++basladi; });
    auto* diger = new QAction(QStringLiteral("Diğer"), &f);
    diger->setShortcut(Qt::Key_F6);
    f.addAction(diger);
    connect(diger, &QAction::triggered, &f, [&] { ++digerBasildi; });
    // A tool button whose drop-down holds the start action, as the screens' "İşlemler" do.
    auto* islemler = new QToolButton(&f);
    islemler->setText(QStringLiteral("İşlemler"));
    islemler->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(islemler);
    // The menu holds another action as well, so the button must be recognised as a way to the
    // start even though it is not the menu's sole entry.
    menu->addAction(diger);
    menu->addAction(baslat);
    islemler->setMenu(menu);
    f.layout()->addWidget(islemler);
    f.show();
    f.activateWindow();
    // Activation may arrive later through the event loop, and shortcuts do not fire before it.
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    f.Edit1->setFocus();

    int durdur = 0;
    {
      // The screen is guarded for as long as this object lives. The second argument is called to
      // ask the batch to stop, and the third names the action that started it.
      TFormOrj::TTopluIslem toplu(
          &f, [&durdur] { ++durdur; }, baslat);
      QTest::mouseClick(baska, Qt::LeftButton);  // the click gives it the focus, and nothing else
      QTest::keyClick(baska, Qt::Key_Return);
      QTest::keyClick(baska, Qt::Key_Space);
      // Outside a batch F6 would trigger diger; here it must be swallowed without asking for a
      // stop.
      QTest::keyClick(f.Edit1, Qt::Key_F6);
      QCOMPARE(baskaBasildi, 0);
      QCOMPARE(digerBasildi, 0);
      QCOMPARE(durdur, 0);
      QTest::keyClick(f.Edit1, Qt::Key_F5);  // its shortcut
      QCOMPARE(durdur, 1);
      QVERIFY(toplu.Durduruldu());
      // After this call the object gives no message about the stop when it ends, which is why
      // p.Messages is still empty after both blocks.
      toplu.KendiSoyler();
    }
    {
      TFormOrj::TTopluIslem toplu(
          &f, [&durdur] { ++durdur; }, baslat);
      // The press on the button counts as the start pressed again, so a stop is asked for and the
      // menu does not open.
      QTest::mouseClick(islemler, Qt::LeftButton);  // the drop-down that holds it
      QCOMPARE(durdur, 2);
      QVERIFY(!menu->isVisible());
      toplu.KendiSoyler();
    }
    // The start was pressed twice during a batch, but both presses became stop requests and its
    // own handler did not run.
    QCOMPARE(basladi, 0);
    QVERIFY(p.Messages.isEmpty());
    {
      TFormOrj::TTopluIslem toplu(
          &f, [&durdur] { ++durdur; }, baslat);
      // These two numbers return in the closing message with dots between the thousands, as "1.200
      // / 3.000".
      toplu.Ilerleme(1200, 3000);
      QTest::keyClick(f.Edit1, Qt::Key_Escape);
      QCOMPARE(durdur, 3);
      QVERIFY(f.isVisible());  // it closes once the batch has returned
    }
    // Closing follows the end of toplu and may need the event loop, so the test waits for it.
    QTRY_VERIFY(!f.isVisible());
    QCOMPARE(p.Messages.size(), 1);
    QCOMPARE(p.Last(), QStringLiteral("info: İşlem durduruldu! 1.200 / 3.000 kayıt işlendi."));
    QCOMPARE(baskaBasildi, 0);  // held back, not replayed
    QCOMPARE(digerBasildi, 0);
    f.show();
    // With the batch over the button works again, and a count of exactly 1 shows that the presses
    // held back were not queued.
    QTest::mouseClick(baska, Qt::LeftButton);
    QCOMPARE(baskaBasildi, 1);
  }

  void embeddedScreenFillsItsPanel()
  {
    QWidget host;
    host.resize(500, 400);
    auto* panel = new QWidget(&host);
    // Starts as null and is filled by EmbedForm. The panel becomes the parent, so the form is
    // freed together with host.
    TFormDeneme* ref = nullptr;
    TFormOrj::EmbedForm(panel, ref, QStringLiteral("FormGomulu"));
    QVERIFY(ref);
    QCOMPARE(ref->parentWidget(), panel);
    QVERIFY(ref->IsEmbedded());
    // With no minimum size of its own, the embedded form cannot keep its panel from shrinking.
    QCOMPARE(ref->minimumSize(), QSize(0, 0));
    host.show();
    // The form was not shown on its own: it appears with host, as a visible child does.
    QVERIFY(ref->isVisible());
    // Enter inside the embedded screen still moves on.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    ref->Edit1->setFocus();
    QTest::keyClick(ref->Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ref->Edit2);
  }

  void printIsAnActionOfTheWindow()
  {
    TFormDeneme f(QStringLiteral("FormYazdir"));
    QVERIFY(f.ActionFormuYazdir);
    QCOMPARE(f.ActionFormuYazdir->text(), QStringLiteral("Formu Yazdır"));
    // An action has to be added to the window before its shortcut can be used there.
    QVERIFY(f.actions().contains(f.ActionFormuYazdir));
  }

  // A window larger than the screen's free area, or placed past its edge, opens inside it.
  void windowOpensInsideTheScreen()
  {
    TFormDeneme f(QStringLiteral("FormBuyuk"));
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // Too large in both directions and moved off the corner as well, so size and place both have
    // to be put right.
    f.resize(avail.width() + 300, avail.height() + 200);
    f.move(avail.left() + 40, avail.top() + 40);
    f.show();
    // The frame's final geometry is known once the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY2(avail.contains(f.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(f.frameGeometry().x())
                                                               .arg(f.frameGeometry().y())
                                                               .arg(f.frameGeometry().width())
                                                               .arg(f.frameGeometry().height())));
  }

  // Ctrl+P with no printer to take the form says so in Turkish, rather than nothing.
  void printWithoutAPrinterIsTold()
  {
    // With a printer present there is no such error to report, so the case cannot be shown on that
    // computer.
    if (!QPrinterInfo::availablePrinters().isEmpty())
      QSKIP("this computer has a printer");
    TFakePrompter p;
    TFormDeneme f(QStringLiteral("FormYazicisiz"));
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    QTest::keyClick(f.Edit1, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")), qPrintable(p.Last()));
  }

  // Esc on a screen inside another never hides it alone: on a closable page the page's owner
  // is asked to close the page; inside a window's panel the window takes the Esc as its own.
  void escOnAnEmbeddedScreen()
  {
    QTabWidget tabs;
    tabs.setTabsClosable(true);
    auto* page = new QWidget;
    auto* onPage = new TFormDeneme(QStringLiteral("FormSayfada"));
    // The form gets page as its parent and addTab passes page on to tabs, so nothing here is
    // deleted by hand.
    TFormOrj::Embed(onPage, page);
    tabs.addTab(page, QStringLiteral("Sayfa"));
    // -1 means that nobody was asked; 0 is the index of the one page.
    int asked = -1;
    connect(&tabs, &QTabWidget::tabCloseRequested, &tabs, [&asked](int i) { asked = i; });
    tabs.show();
    QTest::keyClick(onPage->Edit1, Qt::Key_Escape);
    QTRY_COMPARE(asked, 0);
    // The handler above just notes the index and removes no page. The form must therefore still be
    // there, as closing is left to the owner of the tabs.
    QVERIFY(onPage->isVisible());

    TFormDeneme window(QStringLiteral("FormPencere"));
    auto* inPanel = new TFormDeneme(QStringLiteral("FormPanelde"));
    TFormOrj::Embed(inPanel, &window);
    window.show();
    QTest::keyClick(inPanel->Edit1, Qt::Key_Escape);
    QVERIFY(!window.isVisible());  // the window's own Esc: it closed, with its panel
    // The window must end the way a QDialog does on its own Esc, with Rejected.
    QCOMPARE(window.result(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(TestOrj)
#include "test_orj.moc"
