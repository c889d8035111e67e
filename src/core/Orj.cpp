#include "Orj.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorHarfler.h"
#include "KendiEnteri.h"
#include "KorPrompter.h"
#include "KorReportPrint.h"
#include "KorPompa.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QLocale>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QScrollBar>
#include <QStyle>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTableView>
#include <QHeaderView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>


QString TFormOrj::LayoutKey(const QString& screenName)
{
  return QStringLiteral("Software/Korvando/Tibrova/FormLayout/") + screenName;
}

TFormOrj::TFormOrj(QWidget* parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("OrjForm"));
  EnterAsTab = DM ? CurrentUser.EnterAsTab : true;

  // Linux window managers own the system menu: printing the screen is an action of the
  // window, offered on its context menu and by Ctrl+P.
  ActionFormuYazdir = new QAction(QStringLiteral("Formu Yazdır"), this);
  ActionFormuYazdir->setObjectName(QStringLiteral("ActionFormuYazdir"));
  ActionFormuYazdir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  ActionFormuYazdir->setShortcutContext(Qt::WindowShortcut);
  addAction(ActionFormuYazdir);
  connect(ActionFormuYazdir, &QAction::triggered, this, &TFormOrj::PrintForm);

  // The form sees keys before its controls.
  qApp->installEventFilter(this);
}

TFormOrj::~TFormOrj()
{
  qApp->removeEventFilter(this);
  if (m_shownOnce)
    SaveLayout();
  CloseAllDataSets();
}

bool TFormOrj::IsEmbedded() const { return !isWindow(); }

static QString ScreenName(const QWidget* w)
{
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

static bool Sizeable(const QWidget* w)
{
  if (w->layout() && w->layout()->sizeConstraint() == QLayout::SetFixedSize)
    return false;
  return w->minimumSize() != w->maximumSize();
}

void TFormOrj::RestoreLayout()
{
  m_layoutRestored = true;
  if (IsEmbedded() || property("NoLayoutMemory").toBool())
    return;
  QSettings s;
  s.beginGroup(LayoutKey(ScreenName(this)));
  const QRect avail = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
  QPoint p = pos();
  bool moved = false;
  if (s.contains(QStringLiteral("Top"))) {
    p.setY(s.value(QStringLiteral("Top")).toInt());
    moved = true;
  }
  if (s.contains(QStringLiteral("Left"))) {
    p.setX(s.value(QStringLiteral("Left")).toInt());
    moved = true;
  }
  if (moved) {
    // A screen last closed on a display that is no longer there comes back into view.
    if (p.y() > avail.height() - 50)
      p.setY(0);
    if (p.x() > avail.width() - 50)
      p.setX(0);
    move(p);
  }
  if (Sizeable(this) && s.contains(QStringLiteral("Width")) && s.contains(QStringLiteral("Height")))
    resize(s.value(QStringLiteral("Width")).toInt(), s.value(QStringLiteral("Height")).toInt());
  if (s.contains(QStringLiteral("WindowState")) && !isModal() && windowModality() == Qt::NonModal) {
    switch (s.value(QStringLiteral("WindowState")).toInt()) {
    case 1: setWindowState(windowState() | Qt::WindowMinimized); break;
    case 2: setWindowState(windowState() | Qt::WindowMaximized); break;
    default: break;
    }
  }
}

void TFormOrj::SaveLayout()
{
  if (property("NoLayoutMemory").toBool())
    return;
  QSettings s;
  s.beginGroup(LayoutKey(ScreenName(this)));
  // Only what changed: a screen closed as it was opened writes (and locks) no settings file.
  const auto koy = [&s](const QString& anahtar, int deger) {
    const QVariant eski = s.value(anahtar);
    if (!eski.isValid() || eski.toString() != QString::number(deger))
      s.setValue(anahtar, deger);
  };
  const Qt::WindowStates st = windowState();
  if (!(st & Qt::WindowMaximized)) {
    koy(QStringLiteral("Top"), y());
    koy(QStringLiteral("Left"), x());
    koy(QStringLiteral("Width"), width());
    koy(QStringLiteral("Height"), height());
  }
  koy(QStringLiteral("WindowState"), (st & Qt::WindowMaximized) ? 2 : (st & Qt::WindowMinimized) ? 1
                                                                                                 : 0);
}

void TFormOrj::setVisible(bool visible)
{
  // Restored before the window appears, so the dialog does not centre itself over it.
  if (visible && !m_layoutRestored)
    RestoreLayout();
  QDialog::setVisible(visible);
}

void TFormOrj::contextMenuEvent(QContextMenuEvent* e)
{
  QMenu menu(this);
  menu.addSeparator();
  menu.addAction(ActionFormuYazdir);
  menu.exec(e->globalPos());
}

// A window opens inside the screen it opens on: no larger than its free area (less the
// frame the window system adds), moved in where an edge would stand outside it.
static void EkranaSigdir(QWidget* w)
{
  if (!w->isWindow() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
    return;
  const QScreen* sc = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!sc)
    return;
  const QRect avail = sc->availableGeometry();
  const QRect frame = w->frameGeometry();
  const QRect inner = w->geometry();
  int extraW = frame.width() - inner.width();
  int extraH = frame.height() - inner.height();
  if (extraH <= 0 && !(w->windowFlags() & Qt::FramelessWindowHint) && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    // Not mapped yet: the title bar and borders as the style measures them.
    const int border = w->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    extraW = 2 * border;
    extraH = w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border;
  }
  QSize size = w->size().boundedTo(QSize(avail.width() - extraW, avail.height() - extraH)).expandedTo(w->minimumSize());
  if (size != w->size())
    w->resize(size);
  const int fw = size.width() + extraW, fh = size.height() + extraH;
  QPoint p = w->pos();
  p.setX(std::clamp(p.x(), avail.left(), std::max(avail.left(), avail.left() + avail.width() - fw)));
  p.setY(std::clamp(p.y(), avail.top(), std::max(avail.top(), avail.top() + avail.height() - fh)));
  if (p != w->pos())
    w->move(p);
}

namespace {
// The keys, over the outermost screen of Part's window (a screen inside another one joins it):
// Tab goes round its boxes, lists and buttons as they are laid out, a text box passes Tab on
// rather than writing it, and every button and menu item gets a key (see KorHarfleriVer), its
// letters unique in the window and none of them the main window's ribbon's. That screen, or
// nullptr when Part is on none.
TFormOrj* TuslariVer(QWidget* Part)
{
  TFormOrj* kok = nullptr;
  for (QWidget* w = Part; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (auto* f = qobject_cast<TFormOrj*>(w); f && !w->inherits("TFormAnaMenuF"))
      kok = f;
  if (!kok)
    return nullptr;
  for (QPlainTextEdit* m : kok->findChildren<QPlainTextEdit*>())
    m->setTabChangesFocus(true);
  for (QTextEdit* m : kok->findChildren<QTextEdit*>())
    m->setTabChangesFocus(true);
  TFormOrj::TabOrderAsLaidOut(kok);
  KorHarfleriVer(kok);
  return kok;
}

// The first box of Part Tab stops at takes the focus.
void IlkKutuya(QWidget* Part)
{
  for (QWidget* w = Part->nextInFocusChain(); w && w != Part; w = w->nextInFocusChain())
    if (Part->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(Part) && w->isEnabled()) {
      w->setFocus(Qt::TabFocusReason);
      break;
    }
}
}  // namespace

void TFormOrj::showEvent(QShowEvent* e)
{
  if (!m_shownOnce) {
    m_shownOnce = true;
    FormCreate();
  }
  if (!IsEmbedded())
    EkranaSigdir(this);
  QDialog::showEvent(e);
  if (!inherits("TFormAnaMenuF"))
    TuslariVer(this);
}

void TFormOrj::KeysAsShown(QWidget* Part)
{
  TFormOrj* kok = TuslariVer(Part);
  // A page shown empty held the focus itself: the part now on it takes it, at its first box.
  if (QWidget* odak = kok ? kok->window()->focusWidget() : nullptr; odak && (odak == Part || odak == Part->parentWidget()))
    IlkKutuya(Part);
}

namespace {
int g_canliToplu = 0;  // guards alive, on every screen
int g_hepsiniTut = 0;  // a screen pumps inside an open database transaction: no screen takes a press

// The events by which a user acts: a press of a button, a key, a menu, a double click.
bool BasmaOlayi(QEvent::Type t)
{
  switch (t) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::ContextMenu:
  case QEvent::InputMethod:
  case QEvent::TouchBegin:
  case QEvent::TabletPress:
  case QEvent::Drop:
    return true;
  default:
    return false;
  }
}

// The widget an event acts on: an action's or a shortcut's is the widget that owns it.
QWidget* OlayinYeri(QObject* o)
{
  while (o && !o->isWidgetType())
    o = o->parent();
  return static_cast<QWidget*>(o);
}

// A window that asks while something waits (a question, a message, a picker): its presses are
// the answer, never held back.
bool SoranPencere(const QWidget* w)
{
  return w->isWindow() && w->windowType() != Qt::Popup && (w->isModal() || w->windowModality() != Qt::NonModal);
}

// The screen a widget belongs to: a pop-up (a menu, a combo's list) belongs to the widget that
// opened it; a window that asks belongs to none.
TFormOrj* EkraniOf(QWidget* w)
{
  for (; w; w = w->parentWidget()) {
    if (auto* f = qobject_cast<TFormOrj*>(w))
      return f;
    if (SoranPencere(w) || (w->isWindow() && w->windowType() != Qt::Popup))
      return nullptr;
  }
  return nullptr;
}

// The screen with a running batch that the widget is under: the screen itself or one around it,
// also across a window it shows meanwhile, but not across a window that asks.
TFormOrj* KoruyanEkran(QWidget* w)
{
  for (; w; w = w->parentWidget()) {
    if (auto* f = qobject_cast<TFormOrj*>(w); f && f->TopluIslemde())
      return f;
    if (SoranPencere(w))
      return nullptr;
  }
  return nullptr;
}

// Looking around is never held back: the scroll bars (the log of a long run), and the tabs of
// a page control with their close buttons (another page, or this one closed).
bool BakmakIcin(QWidget* w)
{
  for (QWidget* x = w; x && x != w->window(); x = x->parentWidget())
    if (qobject_cast<QScrollBar*>(x) || qobject_cast<QTabBar*>(x))
      return true;
  return false;
}

// The screen that Esc inside Ekran closes: the outermost screen around it inside its window.
TFormOrj* EscHedefi(TFormOrj* Ekran)
{
  TFormOrj* h = Ekran;
  for (QWidget* x = Ekran->parentWidget(); x && !Ekran->isWindow() && !x->isWindow(); x = x->parentWidget())
    if (auto* f = qobject_cast<TFormOrj*>(x))
      h = f;
  return h;
}

bool KapatmaTusu(QEvent* e)
{
  if (e->type() == QEvent::Shortcut)
    return static_cast<QShortcutEvent*>(e)->key() == QKeySequence(Qt::Key_Escape);
  if (e->type() != QEvent::KeyPress)
    return false;
  auto* k = static_cast<QKeyEvent*>(e);
  return k->key() == Qt::Key_Escape && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
}  // namespace

TFormOrj::TTopluIslem::TTopluIslem(TFormOrj* form, bool& busy, QObject* Baslatan)
    : TTopluIslem(
          form, [&busy] { busy = false; }, Baslatan)
{
}

TFormOrj::TTopluIslem::TTopluIslem(TFormOrj* form, std::function<void()> stop, QObject* Baslatan)
    : m_form(form), m_stop(std::move(stop))
{
  if (Baslatan)
    m_baslatanlar << Baslatan;
  if (!m_form)
    return;
  m_form->m_toplu.push_back(this);
  ++g_canliToplu;
}

TFormOrj::TTopluIslem::~TTopluIslem()
{
  TFormOrj* f = m_form;
  m_bitti = true;
  if (!f) {
    // A part shown outside any screen: it let nothing through, a stop came from its own code.
    if (m_durduruldu && !m_soylendi)
      Prompter().Info(DurdurulduMetni());
    return;
  }
  try {
    // What was pressed meanwhile while only painting still comes here, to the guard, before it
    // goes: a press that would start the batch again is held back, a close waits for the end.
    if (f->m_toplu.size() == 1)
      KorPompa::Isle(true);
    if (m_durduruldu && !m_soylendi)
      Prompter().Info(DurdurulduMetni());
  } catch (...) {
    // a batch that ends stays ended: its own failure is the one told
  }
  f->m_toplu.erase(std::remove(f->m_toplu.begin(), f->m_toplu.end(), this), f->m_toplu.end());
  --g_canliToplu;
  if (!f->m_toplu.empty())
    return;
  emit f->TopluIslemBitti();
  // A screen closed meanwhile (this one, or one around it: its page, the program) closes now,
  // from the event loop, once the batch's own code has returned.
  for (QWidget* w = f; w; w = w->parentWidget()) {
    auto* o = qobject_cast<TFormOrj*>(w);
    if (!o || !o->m_topluSonrasiKapat || o->TopluIslemVar())
      continue;
    o->m_topluSonrasiKapat = false;
    QTimer::singleShot(0, o, [o] {
      if (!o->ClosePage())
        o->close();
    });
  }
}

void TFormOrj::TTopluIslem::OlaylariIsle()
{
  if (m_form)
    m_form->OlaylariIsle();
}

void TFormOrj::TTopluIslem::Ilerleme(int Yapilan, int Toplam)
{
  m_yapilan = Yapilan;
  m_toplam = Toplam;
}

void TFormOrj::TTopluIslem::Durdur()
{
  // A batch that cannot stop half-way (no stop given) runs to its end; a close waits for it.
  if (m_bitti || m_durduruldu || !m_stop)
    return;
  m_durduruldu = true;
  if (m_stop)
    m_stop();
}

QString TFormOrj::TTopluIslem::DurdurulduMetni() const
{
  const QString s = QStringLiteral("İşlem durduruldu!");
  if (m_yapilan < 0)
    return s;
  const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  if (m_toplam < 0)
    return s + QStringLiteral(" %1 %2.").arg(tr.toString(m_yapilan), m_birim);
  return s + QStringLiteral(" %1 / %2 %3.").arg(tr.toString(m_yapilan), tr.toString(m_toplam), m_birim);
}

void TFormOrj::TTopluIslem::Izin(QObject* Kontrol) { m_izinli << Kontrol; }

bool TFormOrj::TopluIslemVar() const
{
  if (!m_toplu.empty())
    return true;
  const auto ic = findChildren<TFormOrj*>();
  return std::any_of(ic.cbegin(), ic.cend(), [](const TFormOrj* f) { return f->TopluIslemde(); });
}

void TFormOrj::TopluDurdur()
{
  QList<QPointer<TFormOrj>> ekranlar{this};
  for (TFormOrj* f : findChildren<TFormOrj*>())
    ekranlar << f;
  for (const QPointer<TFormOrj>& f : ekranlar)
    if (f)
      for (TTopluIslem* t : std::vector<TTopluIslem*>(f->m_toplu))
        t->Durdur();
}

void TFormOrj::TopluBitinceKapat()
{
  m_topluSonrasiKapat = true;
  TopluDurdur();
}

bool TFormOrj::YenidenBasildi()
{
  if (!TopluIslemde())
    return false;
  TopluDurdur();
  return true;
}

bool TFormOrj::KorumaAltinda() const
{
  for (const QWidget* w = this; w; w = w->parentWidget())
    if (auto* f = qobject_cast<const TFormOrj*>(w); f && f->TopluIslemde())
      return true;
  return false;
}

namespace {
// Work of another screen would join a batch's open transaction: while the batch pumps inside
// one, no screen takes a press.
struct TIslemdeTut {
  bool on;
  TIslemdeTut() : on(DM && DM->TransactionCount > 0) { g_hepsiniTut += on ? 1 : 0; }
  ~TIslemdeTut() { g_hepsiniTut -= on ? 1 : 0; }
  TIslemdeTut(const TIslemdeTut&) = delete;
  TIslemdeTut& operator=(const TIslemdeTut&) = delete;
};
}  // namespace

void TFormOrj::Pompala(bool KullaniciGirdisi)
{
  if (!KorumaAltinda()) {
    Q_ASSERT_X(false, "TFormOrj::OlaylariIsle", "a screen lets events through only inside its batch guard");
    return;
  }
  const TIslemdeTut tut;
  KorPompa::Isle(KullaniciGirdisi);
}

void TFormOrj::OlaylariIsle() { Pompala(true); }

void TFormOrj::EkraniBoya() { Pompala(false); }

void TFormOrj::Bekle(int Ms, const std::function<bool()>& Bitti)
{
  if (Ms <= 0)
    return;
  if (!KorumaAltinda()) {
    Q_ASSERT_X(false, "TFormOrj::Bekle", "a screen waits only inside its batch guard");
    return;
  }
  const TIslemdeTut tut;
  KorPompa::Bekle(Ms, true, Bitti);
}

bool TFormOrj::SilmeyiErtele(QWidget* Sayfa, std::function<void()> Sonra)
{
  QList<TFormOrj*> calisan;
  if (auto* f = qobject_cast<TFormOrj*>(Sayfa); f && f->TopluIslemde())
    calisan << f;
  for (TFormOrj* f : Sayfa->findChildren<TFormOrj*>())
    if (f->TopluIslemde())
      calisan << f;
  if (calisan.isEmpty() && !TKorYerelBekleme::Suruyor())
    return false;
  const QPointer<QWidget> p(Sayfa);
  auto tekrar = [p, Sonra] {
    if (p)
      QTimer::singleShot(0, p.data(), Sonra);
  };
  if (calisan.isEmpty()) {
    TKorYerelBekleme::Bitince(Sayfa, tekrar);
    return true;
  }
  for (TFormOrj* f : calisan) {
    connect(f, &TFormOrj::TopluIslemBitti, Sayfa, tekrar, Qt::SingleShotConnection);
    f->TopluDurdur();
  }
  return true;
}

bool TFormOrj::TopluOlayi(QObject* o, QEvent* e)
{
  if ((g_canliToplu == 0 && !TKorYerelBekleme::Suruyor()) || !BasmaOlayi(e->type()))
    return false;
  QWidget* w = OlayinYeri(o);
  if (!w)
    return false;
  TFormOrj* g = KoruyanEkran(w);
  if (!g) {
    // Under no batch: while one pumps inside a database transaction no screen takes a press, nor
    // does the window whose screen waits on a call or a program; the questions asked meanwhile do.
    TFormOrj* ekran = EkraniOf(w);
    return ekran && (g_hepsiniTut > 0 || TKorYerelBekleme::Bekleyen(ekran->window())) && !BakmakIcin(w);
  }
  // The controls the batch reads itself, and looking around, go through.
  for (TTopluIslem* t : g->m_toplu)
    for (const QPointer<QObject>& k : t->m_izinli)
      if (auto* kw = qobject_cast<QWidget*>(k.data()); kw && (kw == w || kw->isAncestorOf(w)))
        return false;
  if (BakmakIcin(w))
    return false;
  if (KapatmaTusu(e)) {
    EscHedefi(g)->TopluBitinceKapat();
    return true;
  }
  // The start action pressed again asks its batch to stop: its button, its menu item, or the
  // tool button whose drop-down holds it (the drop-down does not open meanwhile).
  const auto dugmesi = [](const QToolButton* tb, const QObject* b) {
    if (!tb)
      return false;
    if (tb->defaultAction() == b)
      return true;
    const QMenu* m = tb->menu() ? tb->menu() : tb->defaultAction() ? tb->defaultAction()->menu()
                                                                   : nullptr;
    return m && m->actions().contains(qobject_cast<QAction*>(const_cast<QObject*>(b)));
  };
  const auto baslatanMi = [&](const QObject* b) {
    if (!b)
      return false;
    switch (e->type()) {
    case QEvent::Shortcut:
      return o == b;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (qobject_cast<QMenu*>(w))
        return false;
      return w == b || dugmesi(qobject_cast<QToolButton*>(w), b);
    }
    case QEvent::MouseButtonRelease:
      if (auto* menu = qobject_cast<QMenu*>(w))
        return menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint()) == b;
      return false;
    case QEvent::KeyPress: {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (auto* menu = qobject_cast<QMenu*>(w))
        return (k == Qt::Key_Return || k == Qt::Key_Enter) && menu->activeAction() == b;
      return (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) && (w == b || dugmesi(qobject_cast<QToolButton*>(w), b));
    }
    default:
      return false;
    }
  };
  for (TTopluIslem* t : std::vector<TTopluIslem*>(g->m_toplu))
    if (std::any_of(t->m_baslatanlar.cbegin(), t->m_baslatanlar.cend(), [&](const QPointer<QObject>& b) { return baslatanMi(b); })) {
      t->Durdur();
      break;
    }
  return true;
}

static TFormOrj* OwningForm(QObject* o);

// The grid's current cell is its last one going forward (its first going back), or it has none.
static bool UcHucrede(const QAbstractItemView* g, bool ileri)
{
  const QModelIndex c = g->currentIndex();
  const QAbstractItemModel* m = g->model();
  auto* t = qobject_cast<const QTableView*>(g);
  if (!m || !c.isValid() || !t)
    return !c.isValid() || !m || m->rowCount() == 0;
  const auto uc = [ileri](const QHeaderView* h, auto gizli) {
    int r = -1;
    for (int v = 0; v < h->count(); ++v)
      if (const int l = h->logicalIndex(v); !gizli(l)) {
        r = l;
        if (!ileri)
          break;
      }
    return r;
  };
  const int sutun = uc(t->horizontalHeader(), [t](int l) { return t->isColumnHidden(l); });
  const int satir = uc(t->verticalHeader(), [t](int l) { return t->isRowHidden(l); });
  return c.column() == sutun && c.row() == satir;
}

static QWidget* Sayfasi(const TFormOrj* f, bool kapanir, QTabWidget** Tabs);
static bool IcEkranTusu(TFormOrj* f, QObject* o, QEvent* e);

void TFormOrj::closeEvent(QCloseEvent* e)
{
  if (!HucreyiAktar()) {
    e->ignore();
    return;
  }
  // A batch running here or in a screen inside stops, and the screen closes once it has returned
  // (the batch says how far it got).
  if (TopluIslemVar()) {
    TopluBitinceKapat();
    e->ignore();
    return;
  }
  // A screen on a page goes away with its close, as its page does. One that is a part of
  // another screen (an editor in its panel) only hides: the screen it sits in keeps it and
  // uses it on, and frees it with itself.
  QTabWidget* tabs = nullptr;
  const bool sayfada = Sayfasi(this, false, &tabs) && (tabs->tabsClosable() || !OwningForm(tabs));
  if (sayfada || qobject_cast<QTabWidget*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
    setAttribute(Qt::WA_DeleteOnClose);
  QDialog::closeEvent(e);
}

void TFormOrj::Embed(TFormOrj* f, QWidget* AParent)
{
  f->setParent(AParent);
  f->setWindowFlags(Qt::Widget);
  f->setMinimumSize(0, 0);
  f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (!AParent->layout()) {
    auto* l = new QVBoxLayout(AParent);
    l->setContentsMargins(0, 0, 0, 0);
  }
  AParent->layout()->addWidget(f);
  f->show();
  // A page shown empty held the focus itself: the screen now on it takes it, at its first box.
  if (AParent->window()->focusWidget() == AParent)
    IlkKutuya(f);
}

namespace {
const char* const kKendiEnteri = "KendiEnteri";

// Whether something acts on the line edit's Enter. The signal's receivers are asked through
// the public name a derived class gives the protected query.
bool EnterBagli(const QLineEdit* e)
{
  struct TSinyal : QObject {
    using QObject::isSignalConnected;
  };
  bool (QObject::*bagli)(const QMetaMethod&) const = &TSinyal::isSignalConnected;
  return (e->*bagli)(QMetaMethod::fromSignal(&QLineEdit::returnPressed));
}

// Push and tool buttons; a check box or a radio button is a box Enter moves on from.
QAbstractButton* EnterleBasilan(QWidget* focus)
{
  auto* b = qobject_cast<QAbstractButton*>(focus);
  return b && !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b) ? b : nullptr;
}
}  // namespace

void KendiEnteri(QWidget* w) { w->setProperty(kKendiEnteri, true); }

bool KutuParcasi(const QLineEdit* e)
{
  return qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget());
}

bool TFormOrj::KeepsEnter(QWidget* focus) const
{
  // Grids keep their own Enter; memos take a new line; so do the boxes marked by
  // KendiEnteri and line edits whose returnPressed is connected.
  if (qobject_cast<QAbstractItemView*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
    return true;
  // So does a grid's cell being typed into: Enter closes it with what it holds, the grid
  // keeping the focus for the next row.
  for (QWidget* w = focus; w && w->parentWidget(); w = w->parentWidget())
    if (auto* v = qobject_cast<QAbstractItemView*>(w->parentWidget()); v && v->viewport() == w && w != focus)
      return true;
  // The mark counts on the box whose inner part has the focus too.
  for (QWidget* w = focus; w; w = w->parentWidget()) {
    if (w->property(kKendiEnteri).toBool())
      return true;
    if (!w->parentWidget() || w->parentWidget()->focusProxy() != w)
      break;
  }
  // The Enter of a line edit inside a combo or a spin box is that box's.
  auto* e = qobject_cast<QLineEdit*>(focus);
  return e && !KutuParcasi(e) && EnterBagli(e);
}

// The nearest screen a widget belongs to, not crossing into pop-ups of other windows.
static TFormOrj* OwningForm(QObject* o)
{
  for (QWidget* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget()) {
    if (auto* f = qobject_cast<TFormOrj*>(w))
      return f;
    if (w->isWindow())
      return nullptr;
  }
  return nullptr;
}

TFormOrj* TFormOrj::Ekrani(QWidget* W) { return OwningForm(W); }

namespace {
// Passes every message on and counts the refusals (errors and warnings) told meanwhile.
class TSayanPrompter final : public TKorAktaranPrompter {
public:
  using TKorAktaranPrompter::TKorAktaranPrompter;
  int Ret = 0;
  void Warning(const QString& t, const QString& c) override
  {
    ++Ret;
    m_asil.Warning(t, c);
  }
  void Error(const QString& t, const QString& c) override
  {
    ++Ret;
    m_asil.Error(t, c);
  }
};
}  // namespace

namespace {
enum class THucre {
  Yok,
  Aktardi,
  Reddetti
};  // no open cell at From, handed over, refused

// The editor a grid opened on a cell that From is or sits in; nullptr for none.
QWidget* HucreEditoru(QWidget* Form, QWidget* From)
{
  for (QWidget* w = From; w && w != Form; w = w->parentWidget())
    if (QWidget* alan = w->parentWidget()) {
      auto* grid = qobject_cast<QAbstractItemView*>(alan->parentWidget());
      if (grid && grid->viewport() == alan)
        return w;
    }
  return nullptr;
}

// Hands the value typed into the cell editor From is (or is inside) to its row, as leaving
// the cell does; Aktarilan names the editor meanwhile.
THucre HucreAktar(QWidget* Form, QWidget* From, QPointer<QWidget>& Aktarilan)
{
  QWidget* w = HucreEditoru(Form, From);
  if (!w)
    return THucre::Yok;
  auto* grid = static_cast<QAbstractItemView*>(w->parentWidget()->parentWidget());
  const QModelIndex hucre = grid->currentIndex();
  QAbstractItemDelegate* d = grid->itemDelegateForIndex(hucre);
  if (!d || grid->indexWidget(hucre) != w)
    return THucre::Yok;
  int ret = 0;
  {
    // A refusal's message box must not close the cell: it keeps its editor meanwhile.
    TSayanPrompter sayan(Prompter());
    Aktarilan = w;
    emit d->commitData(w);
    Aktarilan = nullptr;
    ret = sayan.Ret;
  }
  if (ret > 0) {
    // The refused text stays in the cell, selected: what is typed next replaces it rather
    // than joining it (and meeting the same refusal again).
    QLineEdit* le = qobject_cast<QLineEdit*>(w);
    if (!le)
      le = w->findChild<QLineEdit*>();
    if (le)
      le->selectAll();
    return THucre::Reddetti;
  }
  emit d->closeEditor(w, QAbstractItemDelegate::NoHint);
  return THucre::Aktardi;
}

// The screen whose open cell refused its value as a click took the focus from it: that click
// has had its answer and does nothing more.
QPointer<QWidget> HucreReddi;
}  // namespace

bool TFormOrj::HucreyiAktar()
{
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !isAncestorOf(focus))
    return true;
  return HucreAktar(this, focus, m_aktarilan) != THucre::Reddetti;
}

bool TFormOrj::eventFilter(QObject* o, QEvent* e)
{
  if (TopluOlayi(o, e))
    return true;
  if (e->type() == QEvent::FocusOut && m_aktarilan && o->isWidgetType() &&
      (o == m_aktarilan || m_aktarilan->isAncestorOf(static_cast<QWidget*>(o))))
    return true;
  if (e->type() == QEvent::FocusOut && o->isWidgetType() && OwningForm(o) == this) {
    // A click elsewhere (a button, another box) takes the focus from an open cell before the
    // click itself arrives. The cell hands its value over here, once: a refusal keeps the cell
    // open with what was typed and the focus in it, and the click does nothing.
    auto* cikan = static_cast<QWidget*>(o);
    const Qt::FocusReason neden = static_cast<QFocusEvent*>(e)->reason();
    QWidget* yeni = QApplication::focusWidget();
    QWidget* editor = HucreEditoru(this, cikan);
    if (editor && yeni && yeni != editor && !editor->isAncestorOf(yeni) && neden != Qt::ActiveWindowFocusReason &&
        neden != Qt::PopupFocusReason && neden != Qt::MenuBarFocusReason) {
      // A date typed into the cell is taken first; one that is no day is refused as the box
      // refuses it when left.
      THucre sonuc = THucre::Reddetti;
      try {
        if (auto* tarih = qobject_cast<QDateTimeEdit*>(editor))
          KorTarihDenetle(tarih);
        sonuc = HucreAktar(this, cikan, m_aktarilan);
      } catch (const EKorError& x) {
        Prompter().Error(KorUserMessage(x));
      }
      switch (sonuc) {
      case THucre::Yok: break;
      case THucre::Aktardi: return true;
      case THucre::Reddetti:
        if (neden == Qt::MouseFocusReason) {
          HucreReddi = this;
          QTimer::singleShot(0, this, [] { HucreReddi = nullptr; });
        }
        cikan->setFocus(Qt::OtherFocusReason);
        return true;
      }
    }
  }
  if (HucreReddi == this && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
      OwningForm(o) == this) {
    HucreReddi = nullptr;  // the press that took the focus from the refused cell
    return true;
  }
  if (e->type() == QEvent::Shortcut || e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
    // A key, button or menu of this screen (an action's or a shortcut's owner is its widget)
    // first hands over the cell being typed into; a press inside that cell is the cell's own.
    QObject* sahip = o;
    while (sahip && !sahip->isWidgetType())
      sahip = sahip->parent();
    auto* w = static_cast<QWidget*>(sahip);
    if (!w || OwningForm(w) != this)
      return false;
    QWidget* focus = QApplication::focusWidget();
    if (e->type() != QEvent::Shortcut && focus && (w == focus || focus->isAncestorOf(w) || w->isAncestorOf(focus)))
      return false;
    return !HucreyiAktar();
  }
  if (YazdirmaTusu(o, e) || IcEkranTusu(this, o, e))
    return true;
  if (e->type() != QEvent::KeyPress || OwningForm(o) != this)
    return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if (FormKeyUp(k->key(), k->modifiers()))
    return true;
  if (k->key() == Qt::Key_Tab && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // An empty date box keeps Tab for its sections and would never let the focus go on.
    auto* date = qobject_cast<QDateTimeEdit*>(QApplication::focusWidget());
    if (date && !date->specialValueText().isEmpty() && date->dateTime() == date->minimumDateTime() &&
        OwningForm(date) == this) {
      focusNextChild();
      return true;
    }
  }
  if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
      (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier) {
    // A grid that is only read has no cell to type into: Tab goes on to the next box rather
    // than round its cells for ever, and Shift+Tab back; one typed into lets the focus go from
    // its last cell (its first, backwards), its cell's editor closing with what it holds.
    QWidget* focus = QApplication::focusWidget();
    auto* grid = qobject_cast<QAbstractItemView*>(focus);
    if (!grid && focus && focus->parentWidget())
      grid = qobject_cast<QAbstractItemView*>(focus->parentWidget()->parentWidget());
    const bool ileri = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
    if (grid && grid->tabKeyNavigation() && OwningForm(grid) == this &&
        (grid->editTriggers() == QAbstractItemView::NoEditTriggers || UcHucrede(grid, ileri))) {
      focusNextPrevChild(ileri);
      return true;
    }
  }
  if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    // Enter presses the focused button, as Space does, whatever the button's dialog default.
    if (QAbstractButton* b = EnterleBasilan(focus); b && OwningForm(b) == this) {
      if (b->isEnabled())
        b->click();
      return true;
    }
    // A line edit's own Enter (its search, its look-up) is all that Enter does there: once the
    // box has had it, the key goes no further up to the dialog's default button.
    if (auto* kutu = qobject_cast<QLineEdit*>(focus);
        kutu && o != focus && o->isWidgetType() && static_cast<QWidget*>(o)->isAncestorOf(kutu) && !KutuParcasi(kutu) &&
        EnterBagli(kutu))
      return true;
    if (!EnterAsTab || !focus || KeepsEnter(focus))
      return false;
    // The default button of a dialog keeps Enter, as the window system gives it first.
    const auto buttons = findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
      if (b->isDefault() && b->isVisible() && b->isEnabled() && OwningForm(b) == this)
        return false;
    // A small button beside a box ("...", "Numara Ver") is pressed by F4 from its box, or by
    // Tab or the mouse where it stays in the Tab chain: Enter goes on to the next box, so that
    // the next Enter never presses one by chance.
    focusNextChild();
    for (int i = 0; i < 64; ++i) {
      QWidget* simdi = window()->focusWidget();
      if (!qobject_cast<QToolButton*>(simdi) || simdi == focus)
        break;
      focusNextChild();
    }
    return true;
  }
  return false;
}

void TFormOrj::keyPressEvent(QKeyEvent* e)
{
  if (FormKeyUp(e->key(), e->modifiers()))
    return;
  if (IsEmbedded() && e->matches(QKeySequence::Cancel)) {
    // A screen inside another one never just hides: that would leave its page empty.
    if (ClosePage())
      return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (qobject_cast<TFormOrj*>(w)) {
        e->ignore();  // the screen it sits in decides, as for an Esc of its own
        return;
      }
    return;
  }
  QDialog::keyPressEvent(e);
}

// The page of a tab widget that holds the screen, before any screen it sits in (kapanir: only
// one whose tabs close); nullptr when there is none.
static QWidget* Sayfasi(const TFormOrj* f, bool kapanir, QTabWidget** Tabs)
{
  for (QWidget* w = const_cast<TFormOrj*>(f); w && !w->isWindow(); w = w->parentWidget()) {
    if (w != f && qobject_cast<TFormOrj*>(w))
      return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs || tabs->indexOf(w) < 0 || (kapanir && !tabs->tabsClosable()))
      continue;
    if (Tabs)
      *Tabs = tabs;
    return w;
  }
  return nullptr;
}

QWidget* TFormOrj::KapanirSayfa(QTabWidget** Tabs) const
{
  return Sayfasi(this, true, Tabs);
}

bool TFormOrj::ClosePage()
{
  QTabWidget* tabs = nullptr;
  QWidget* w = KapanirSayfa(&tabs);
  if (!w)
    return false;
  // Asked once the key has been handled: closing the page frees this screen.
  QTimer::singleShot(0, tabs, [tabs, page = QPointer<QWidget>(w)] {
    const int at = page ? tabs->indexOf(page) : -1;
    if (at >= 0)
      emit tabs->tabCloseRequested(at);
  });
  return true;
}

bool TFormOrj::IcindekilerKapanabilir()
{
  // A batch running here or inside stops first: the close comes again once it has returned,
  // and the questions are asked then.
  if (TopluIslemVar()) {
    TopluBitinceKapat();
    return false;
  }
  const auto inner = findChildren<TFormOrj*>();
  const QList<QPointer<TFormOrj>> screens(inner.begin(), inner.end());
  for (const QPointer<TFormOrj>& f : screens) {
    if (!f || !f->DegisiklikVar())
      continue;
    // The user sees the screen the question is about: every page on its way comes forward.
    for (QWidget* w = f; w && w != this; w = w->parentWidget()) {
      auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
      if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr; tabs && tabs->indexOf(w) >= 0)
        tabs->setCurrentWidget(w);
    }
    QTabWidget* tabs = nullptr;
    if (QWidget* page = f->KapanirSayfa(&tabs)) {
      // Closed as its page's close button closes it, with the question asked there.
      const QPointer<QWidget> p(page);
      emit tabs->tabCloseRequested(tabs->indexOf(page));
      if (p && tabs->indexOf(p) >= 0)
        return false;
    } else if (!f->close()) {
      return false;
    }
  }
  return true;
}

bool TFormOrj::YazdirmaTusu(QObject* o, QEvent* e)
{
  if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
    return false;
  auto* k = static_cast<QKeyEvent*>(e);
  const QKeySequence ctrlP(Qt::CTRL | Qt::Key_P);
  if (QKeySequence(k->keyCombination()) != ctrlP || OwningForm(o) != this)
    return false;
  // Every screen inside a window offers Ctrl+P ("Formu Yazdır", a text editor's print, a
  // list's print): the one holding the focus takes it, rather than none of them for the
  // ambiguity. The shortcut map is passed by, and the key comes here as a key press.
  QAction* own = nullptr;
  for (QAction* a : actions())
    if (a != ActionFormuYazdir && a->shortcuts().contains(ctrlP)) {
      own = a;
      break;
    }
  if (!own && ActionFormuYazdir->shortcuts().contains(ctrlP))
    own = ActionFormuYazdir;
  if (!own)
    return false;
  if (e->type() == QEvent::ShortcutOverride)
    e->accept();
  else if (own->isEnabled() && HucreyiAktar())
    own->trigger();
  return true;
}

// The action of the screen that the key starts now; nullptr when none does.
static QAction* TusunEylemi(const QWidget* f, const QKeySequence& key)
{
  for (QAction* a : f->actions())
    if (a->isEnabled() && a->isVisible() && a->shortcutContext() != Qt::WidgetShortcut && a->shortcuts().contains(key))
      return a;
  return nullptr;
}

// A key that both the screen holding the focus and a screen around it start (the F2 of an
// edit screen in a list's tab and the list's own, a list on a page of a visit record and the
// record's) goes to the screen holding the focus, rather than to neither for the ambiguity.
static bool IcEkranTusu(TFormOrj* f, QObject* o, QEvent* e)
{
  if ((e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) || OwningForm(o) != f)
    return false;
  const auto* k = static_cast<QKeyEvent*>(e);
  if (k->key() == 0 || k->key() == Qt::Key_unknown || (k->key() >= Qt::Key_Shift && k->key() <= Qt::Key_ScrollLock))
    return false;
  const QKeySequence key(k->keyCombination());
  QAction* own = TusunEylemi(f, key);
  if (!own)
    return false;
  // Screens around it in the same window (a window of its own starts its keys alone).
  bool disarida = false;
  for (QWidget* w = f; !disarida && !w->isWindow() && w->parentWidget();) {
    w = w->parentWidget();
    disarida = qobject_cast<TFormOrj*>(w) && TusunEylemi(w, key);
  }
  if (!disarida)
    return false;
  if (e->type() == QEvent::ShortcutOverride)
    e->accept();
  else if (f->HucreyiAktar())
    own->trigger();
  return true;
}

namespace {
void LaidOut(QWidget* w, QList<QWidget*>& out);
void LaidOut(QLayout* l, QList<QWidget*>& out);

void LaidOut(QLayoutItem* it, QList<QWidget*>& out)
{
  if (!it)
    return;
  if (QWidget* w = it->widget())
    LaidOut(w, out);
  else if (QLayout* l = it->layout())
    LaidOut(l, out);
}

void LaidOut(QLayout* l, QList<QWidget*>& out)
{
  if (auto* form = qobject_cast<QFormLayout*>(l)) {
    for (int r = 0; r < form->rowCount(); ++r)
      for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
        LaidOut(form->itemAt(r, role), out);
    return;
  }
  if (auto* grid = qobject_cast<QGridLayout*>(l)) {
    // Line by line. A part standing beside several lines comes after the last of them when a
    // part stands to its left (a column of buttons at the right), with the first of them
    // otherwise (a note box at the left). A grid of labelled groups only (no caption of its own
    // in a cell), one of them over several lines, is read column by column.
    struct THucre {
      int r, c, rs, i;
    };
    QList<THucre> hucreler;
    bool uzun = false, etiket = false;
    for (int i = 0; i < grid->count(); ++i) {
      int r = 0, c = 0, rs = 0, cs = 0;
      grid->getItemPosition(i, &r, &c, &rs, &cs);
      hucreler.append({r, c, std::max(rs, 1), i});
      uzun = uzun || rs > 1;
      etiket = etiket || qobject_cast<QLabel*>(grid->itemAt(i)->widget());
    }
    QList<std::tuple<int, int, int>> cells;  // the order's keys, index
    for (const THucre& h : std::as_const(hucreler)) {
      if (uzun && !etiket) {
        cells.append({h.c, h.r, h.i});
        continue;
      }
      bool solda = false;
      for (const THucre& o : std::as_const(hucreler))
        solda = solda || (o.c < h.c && o.r <= h.r + h.rs - 1 && h.r <= o.r + o.rs - 1);
      cells.append({solda ? h.r + h.rs - 1 : h.r, h.c, h.i});
    }
    std::sort(cells.begin(), cells.end());
    for (const auto& [r, c, i] : cells)
      LaidOut(grid->itemAt(i), out);
    return;
  }
  for (int i = 0; i < l->count(); ++i)
    LaidOut(l->itemAt(i), out);
}

void LaidOut(QWidget* w, QList<QWidget*>& out)
{
  if (!w)
    return;  // a page on its way out of its tab widget
  auto* tabs = qobject_cast<QTabWidget*>(w);
  // A tab widget takes the focus on its tabs, before the pages it holds.
  if (tabs)
    out.append(tabs->tabBar());
  else if (w->focusPolicy() & Qt::TabFocus)
    out.append(w);
  if (tabs) {
    for (int i = 0; i < tabs->count(); ++i)
      LaidOut(tabs->widget(i), out);
  } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
    for (int i = 0; i < stack->count(); ++i)
      LaidOut(stack->widget(i), out);
  } else if (auto* split = qobject_cast<QSplitter*>(w)) {
    for (int i = 0; i < split->count(); ++i)
      LaidOut(split->widget(i), out);
  } else if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
    if (scroll->widget())
      LaidOut(scroll->widget(), out);
  } else if (w->layout()) {
    LaidOut(w->layout(), out);
  }
}
}  // namespace

namespace {
const char* const kTabDongusu = "tibrovaTabDongusu";

// The order Tab goes round a part laid out in it; a box that goes away leaves it.
class TTabSirasi final : public QObject {
public:
  explicit TTabSirasi(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kAd)); }
  static TTabSirasi* Of(const QObject* Root)
  {
    return dynamic_cast<TTabSirasi*>(Root->findChild<QObject*>(QLatin1String(kAd), Qt::FindDirectChildrenOnly));
  }
  QList<QPointer<QWidget>> Sira;

private:
  static constexpr const char* kAd = "tibrovaTabSirasi";
};

// A box Tab may stop at, as the window's own walk decides it.
bool TabDurur(QWidget* w, QWidget* window)
{
  return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() && w->isVisibleTo(window);
}

bool Icinde(QWidget* root, QWidget* w) { return w == root || root->isAncestorOf(w); }

// The box Tab (or Shift+Tab) would go to from From.
QWidget* SonrakiDurak(QWidget* From, bool Next, QWidget* window)
{
  QWidget* w = From;
  for (;;) {
    w = Next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == From)
      return nullptr;
    if (TabDurur(w, window))
      return w;
  }
}

// Root's first (or last) stop: walks back (or on) from From along Root's run of the chain.
QWidget* UcDurak(QWidget* Root, QWidget* From, bool First, QWidget* window)
{
  QWidget* best = nullptr;
  QWidget* w = From;
  for (;;) {
    if (TabDurur(w, window))
      best = w;
    QWidget* n = First ? w->previousInFocusChain() : w->nextInFocusChain();
    if (!n || n == From || !Icinde(Root, n))
      return best;
    w = n;
  }
}
}  // namespace

void TFormOrj::TabOrderAsLaidOut(QWidget* Root)
{
  // Boxes made as the arguments of one call come in no fixed order; the layout's order is
  // the one the user sees.
  QList<QWidget*> laid;
  LaidOut(Root, laid);
  // A box that hands its focus to a part inside it (a spin box to its text) stands in the
  // order as that part; the chain is ordered over the parts that take the focus themselves.
  QList<QWidget*> order;
  for (QWidget* w : std::as_const(laid)) {
    while (w && w->focusProxy() && w->isAncestorOf(w->focusProxy()))
      w = w->focusProxy();
    if (w && !w->focusProxy() && w->focusPolicy() != Qt::NoFocus && !order.contains(w))
      order << w;
  }
  for (qsizetype i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1], order[i]);
  Root->setProperty(kTabDongusu, true);
  // The ends of the order close the cycle: from the last box Tab goes back to the first, and
  // Shift+Tab from the first to the last, past the tabs and buttons the window puts between.
  TTabSirasi* sira = TTabSirasi::Of(Root);
  if (!sira)
    sira = new TTabSirasi(Root);
  sira->Sira.clear();
  for (QWidget* w : order)
    sira->Sira << w;
}

bool TFormOrj::focusNextPrevChild(bool next)
{
  // Tab of a box inside passes through here on its way to the window, which walks the whole
  // window's chain: a screen shown as a page would send the focus on to the window's tabs and
  // the other pages. A part laid out in its order keeps the walk inside itself.
  QWidget* from = QApplication::focusWidget();
  QWidget* root = nullptr;
  if (from && isAncestorOf(from))
    for (QWidget* w = from; w && !root; w = w == this ? nullptr : w->parentWidget())
      if (w->property(kTabDongusu).toBool())
        root = w;
  if (root) {
    QWidget* win = window();
    QList<QWidget*> duraklar;
    if (TTabSirasi* sira = TTabSirasi::Of(root))
      for (const QPointer<QWidget>& w : std::as_const(sira->Sira))
        if (w && TabDurur(w, win))
          duraklar << w;
    if (!duraklar.isEmpty() && from == (next ? duraklar.last() : duraklar.first())) {
      (next ? duraklar.first() : duraklar.last())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
    QWidget* to = SonrakiDurak(from, next, win);
    if (!to || !Icinde(root, to)) {
      QWidget* uc = UcDurak(root, from, next, win);
      if (uc && uc != from) {
        uc->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
      if (uc == from)
        return true;
    }
  }
  const bool r = QDialog::focusNextPrevChild(next);
  // A box whose focus goes to a part that is hidden (a page control with its tabs hidden)
  // takes Tab's turn and keeps none: the walk goes on to the box after it.
  if (from && QApplication::focusWidget() == from && isAncestorOf(from))
    if (QWidget* to = SonrakiDurak(from, next, window()); to && to != from)
      to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return r;
}

bool TFormOrj::FormKeyUp(int key, Qt::KeyboardModifiers mods)
{
  const bool keypad = mods & Qt::KeypadModifier;
  if ((mods & ~Qt::KeypadModifier) != Qt::ControlModifier)
    return false;  // only Ctrl alone zooms
  if (key == Qt::Key_Plus && keypad) {
    Zoom(110, 100);
    return true;
  }
  if (key == Qt::Key_Minus) {
    Zoom(100, 110);
    return true;
  }
  return false;
}

void TFormOrj::wheelEvent(QWheelEvent* e)
{
  // A turn no control used reaches the form: with Ctrl it zooms.
  const int dy = e->angleDelta().y();
  FormKeyUp(dy > 0 ? Qt::Key_Plus : Qt::Key_Minus, e->modifiers() | Qt::KeypadModifier);
  e->accept();
}

void TFormOrj::Zoomed(QWidget* w, double f)
{
  if (w->testAttribute(Qt::WA_SetFont) || w == this) {
    QFont font = w->font();
    if (font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() * f);
    else if (font.pixelSize() > 0)
      font.setPixelSize(std::max(1, int(font.pixelSize() * f + 0.5)));
    w->setFont(font);
  }
  if (w != this && w->minimumSize() == w->maximumSize() && w->minimumWidth() > 0)
    w->setFixedSize(w->size() * f);
}

void TFormOrj::Zoom(int num, int den)
{
  const double f = double(num) / den;
  m_zoom *= f;
  Zoomed(this, f);
  const auto children = findChildren<QWidget*>();
  for (QWidget* w : children)
    if (OwningForm(w) == this)
      Zoomed(w, f);
  if (isWindow() && Sizeable(this))
    resize(size() * f);
}

QVBoxLayout* TFormOrj::AracCubuguKur(QWidget* owner, QWidget*& CoolBar, QToolBar*& ToolBar)
{
  auto* root = new QVBoxLayout(owner);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  CoolBar = new QWidget(owner);
  CoolBar->setObjectName(QStringLiteral("CoolBar1"));
  auto* cl = new QVBoxLayout(CoolBar);
  cl->setContentsMargins(0, 0, 0, 0);
  ToolBar = new QToolBar(CoolBar);
  ToolBar->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  cl->addWidget(ToolBar);
  root->addWidget(CoolBar);
  return root;
}

QAction* TFormOrj::NewAction(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                             const QKeySequence& shortcut)
{
  auto* a = new QAction(caption, owner);
  a->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty())
    a->setToolTip(hint);
  if (!shortcut.isEmpty()) {
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  owner->addAction(a);
  return a;
}

void TFormOrj::ShowProgressMessage(const QString& MessageStr)
{
  if (!m_progress) {
    m_progress = new TFormOrj(this);
    m_progress->setProperty("NoLayoutMemory", true);
    m_progress->setObjectName(QStringLiteral("ProgressMessageForm"));
    m_progress->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_progress->setFixedSize(450, 100);
    auto* lay = new QVBoxLayout(m_progress);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(m_progress);
    panel->setObjectName(QStringLiteral("MsgPanel"));
    panel->setFrameShape(QFrame::Panel);
    QFont f = panel->font();
    f.setPointSize(12);
    f.setBold(true);
    panel->setFont(f);
    lay->addWidget(panel);
    auto* pl = new QVBoxLayout(panel);
    m_progressLabel = new QLabel(panel);
    m_progressLabel->setObjectName(QStringLiteral("MsgLabel"));
    m_progressLabel->setWordWrap(true);
    m_progressLabel->setAlignment(Qt::AlignCenter);
    pl->addWidget(m_progressLabel);
    const QRect scr = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
    m_progress->move(scr.center() - QPoint(225, 50));
  }
  if (!m_progress->isVisible())
    m_progress->show();
  m_progressLabel->setText(MessageStr);
  m_progress->raise();
  m_progress->repaint();
  // Inside the batch's guard: a second press or a close reaches it here.
  OlaylariIsle();
}

void TFormOrj::ShowProgressMessage(const QString& MessageStr, int DelayMs)
{
  ShowProgressMessage(MessageStr);
  // Window messages are handled while the message stands; the loop sleeps between them.
  Bekle(DelayMs);
  HideProgressMessage();
}

void TFormOrj::HideProgressMessage()
{
  if (m_progress)
    m_progress->hide();
}

void TFormOrj::OpenDataSet(TKorDataSet& DataSet)
{
  if (!DataSet.Active()) {
    if (DM)
      DM->OpenDataSet(DataSet);
    else
      DataSet.Open();
  }
  if (std::find(m_dataSets.begin(), m_dataSets.end(), &DataSet) == m_dataSets.end())
    m_dataSets.push_back(&DataSet);
}

void TFormOrj::CloseDataSet(TKorDataSet& DataSet)
{
  DataSet.Close();
  m_dataSets.erase(std::remove(m_dataSets.begin(), m_dataSets.end(), &DataSet), m_dataSets.end());
}

void TFormOrj::CloseAllDataSets()
{
  for (TKorDataSet* ds : m_dataSets)
    ds->Close();
  m_dataSets.clear();
}

void TFormOrj::PrintForm()
{
  QPrinter printer(QPrinter::HighResolution);
  if (!printer.isValid()) {
    Prompter().Error(QStringLiteral("Yazıcı bulunamadı!"));
    return;
  }
  const QPixmap image = grab();
  QString why;
  const bool ok = KorYaziciyaBas(
      printer,
      [&](QString& w) {
        QPainter painter;
        // A printer that is named but cannot take the job (none installed, switched off) is told.
        if (!painter.begin(&printer)) {
          w = QStringLiteral("Form yazdırılamadı: yazıcıya ulaşılamıyor.");
          return false;
        }
        const QRect page = painter.viewport();
        QSize sz = image.size();
        sz.scale(page.size(), Qt::KeepAspectRatio);
        painter.setViewport(page.x(), page.y(), sz.width(), sz.height());
        painter.setWindow(image.rect());
        painter.drawPixmap(0, 0, image);
        return painter.end();
      },
      why);
  if (!ok && !why.isEmpty())
    Prompter().Error(why);
}
