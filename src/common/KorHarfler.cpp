#include "KorHarfler.h"

#include "KorBars.h"
#include "KorGirdi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
const char* const kEylem = "korEylem";
const char* const kMenuTusu = "korMenuTusu";
const char* const kMenuIzlenir = "korMenuHarfleri";

// A part of a compound widget (a spin box's arrows, a table's corner, a tab bar's scroll buttons,
// a box's clear button): the widget it belongs to is what the user works.
bool IcParca(const QWidget* w, const QWidget* root)
{
  if (w->objectName().startsWith(QLatin1String("qt_")))
    return true;
  for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
    if (qobject_cast<const QHeaderView*>(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QComboBox*>(p) || qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QScrollBar*>(p) ||
        qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QLineEdit*>(p) || qobject_cast<const QMenu*>(p))
      return true;
  return false;
}

// A part of Root that shows with it: not hidden by itself or by a part around it (a page of a
// tab widget hidden behind another counts: it shows when its tab is chosen), not a window of
// its own.
bool Gosterilir(const QWidget* w, const QWidget* root)
{
  for (const QWidget* x = w; x && x != root; x = x->parentWidget()) {
    if (x->isWindow())
      return false;
    // A tool bar shows its buttons as it lays them out, after the window's showing: its
    // action says whether it shows.
    if (auto* t = qobject_cast<const QToolButton*>(x); t && qobject_cast<const QToolBar*>(x->parentWidget())) {
      if (t->defaultAction() && !t->defaultAction()->isVisible())
        return false;
      continue;
    }
    if (x->isHidden() && !qobject_cast<const QStackedWidget*>(x->parentWidget()))
      return false;
  }
  return true;
}

QChar Harfi(const QKeySequence& k)
{
  if (k.isEmpty())
    return {};
  const int key = k[0].key();
  return key > 0 && key < 0x10000 ? QChar(char16_t(key)).toUpper() : QChar();
}

// The Alt letter of a key, when it is one.
QChar AltHarfi(const QKeySequence& k)
{
  if (k.isEmpty() || (k[0].keyboardModifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
    return {};
  return Harfi(k);
}

// Two widgets shown at once: not on two pages of one stack (two tabs of a tab widget, two pages
// of the main window), whose keys never work together.
bool BirArada(const QWidget* a, const QWidget* b)
{
  QHash<const QWidget*, const QWidget*> sayfalar;  // a stack above a, the page of it a is on
  for (const QWidget* x = a; x && !x->isWindow(); x = x->parentWidget())
    if (qobject_cast<const QStackedWidget*>(x->parentWidget()))
      sayfalar.insert(x->parentWidget(), x);
  for (const QWidget* x = b; x && !x->isWindow(); x = x->parentWidget())
    if (const QWidget* s = x->parentWidget(); qobject_cast<const QStackedWidget*>(s) && sayfalar.contains(s))
      return sayfalar.value(s) == x;
  return true;
}

struct THarfYeri {
  QChar Harf;
  const QWidget* W;
};

// The letters taken where W shows.
QSet<QChar> Alinanlar(const QList<THarfYeri>& Harfler, const QWidget* W)
{
  QSet<QChar> r;
  for (const THarfYeri& h : Harfler)
    if (!h.W || BirArada(h.W, W))
      r.insert(h.Harf);
  return r;
}

// The letters a widget shows: a button's, a label's that gives its box the focus, the tabs', a
// checkable group box's.
void Harfleri(const QWidget* w, QList<THarfYeri>& out)
{
  const auto ekle = [&out, w](QChar c) {
    if (!c.isNull())
      out << THarfYeri{c, w};
  };
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    ekle(AltHarfi(b->shortcut()));
  else if (auto* l = qobject_cast<const QLabel*>(w); l && l->buddy())
    ekle(AltHarfi(QKeySequence::mnemonic(l->text())));
  else if (auto* t = qobject_cast<const QTabBar*>(w)) {
    for (int i = 0; i < t->count(); ++i)
      ekle(AltHarfi(QKeySequence::mnemonic(t->tabText(i))));
  } else if (auto* g = qobject_cast<const QGroupBox*>(w); g && g->isCheckable())
    ekle(AltHarfi(QKeySequence::mnemonic(g->title())));
}

// Where in Caption its letter goes: a word's first letter before any other, a letter of the
// English keyboard before a Turkish one (a menu's plain key takes Ğ and Ş too; never İ or ı,
// whose capitals are other letters' on other keyboards); -1 when every one is taken.
int HarfYeri(const QString& Caption, const QSet<QChar>& Alinan, bool Menu)
{
  const QString turkce = Menu ? QStringLiteral("ÇĞÖŞÜ") : QStringLiteral("ÇÖÜ");
  for (int tur = 0; tur < 2; ++tur)
    for (bool basta : {true, false})
      for (int i = 0; i < Caption.size(); ++i) {
        const QChar c = Caption[i];
        if (basta && i > 0 && Caption[i - 1].isLetterOrNumber())
          continue;
        const bool olur = c.unicode() < 128 ? c.isLetterOrNumber() : tur == 1 && turkce.contains(c.toUpper());
        if (olur && !Alinan.contains(c.toUpper()))
          return i;
      }
  return -1;
}

QString Harfli(const QString& Caption, int At)
{
  QString out;
  for (int i = 0; i < Caption.size(); ++i) {
    if (i == At)
      out += QLatin1Char('&');
    out += Caption[i];
    if (Caption[i] == QLatin1Char('&'))
      out += QLatin1Char('&');
  }
  return out;
}

// A drop-down button whose menu holds its own action (or whose action has a shortcut of its
// own) opens the menu with its letter, as a menu bar's item does.
class TMenuHarfi final : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (e->type() != QEvent::Shortcut)
      return false;
    auto* b = static_cast<QToolButton*>(o);
    if (b->isEnabled())
      b->showMenu();
    return true;
  }
};

QMenu* Menusu(const QAbstractButton* b)
{
  if (auto* t = qobject_cast<const QToolButton*>(b))
    return t->menu() ? t->menu() : t->defaultAction() ? t->defaultAction()->menu<QMenu*>()
                                                      : nullptr;
  if (auto* p = qobject_cast<const QPushButton*>(b))
    return p->menu();
  return nullptr;
}

// A drop-down beside its button's own work (split or delayed): its letter would run the work.
bool YanMenu(const QAbstractButton* b)
{
  auto* t = qobject_cast<const QToolButton*>(b);
  return t && Menusu(b) && t->popupMode() != QToolButton::InstantPopup;
}

// The button has a key of its own: a letter or a shortcut, its action's shortcut, or its box's
// F4.
bool TusuVar(const QAbstractButton* b, const QSet<const QAbstractButton*>& KutuDugmeleri)
{
  if (!b->shortcut().isEmpty())
    return true;
  if (YanMenu(b))
    return false;  // its menu needs the letter, whatever its action has
  if (auto* t = qobject_cast<const QToolButton*>(b); t && t->defaultAction() && !t->defaultAction()->shortcuts().isEmpty())
    return true;
  if (QAction* a = KorDugmeninEylemi(b); a && !a->shortcuts().isEmpty())
    return true;
  return KutuDugmeleri.contains(b);
}

// The window's actions, buttons and shortcuts, found once for a giving of its keys (a main
// window holds thousands of widgets and hundreds of actions): their keys are read as they stand
// at each asking, and a shortcut made meanwhile is added.
struct TPencere {
  QList<QAction*> Eylemler;
  QList<QAbstractButton*> Dugmeler;
  QList<QShortcut*> Kisayollar;
  explicit TPencere(QWidget* win)
      : Eylemler(win->findChildren<QAction*>()), Dugmeler(win->findChildren<QAbstractButton*>()),
        Kisayollar(win->findChildren<QShortcut*>())
  {
  }
};

// A key of Ctrl+Shift with one of the letters of Ad (its words' first before the others; never
// Z, the boxes' redo) that no action, button or shortcut of the window takes, else with any
// other letter or a digit left (the tooltip names it); empty when none. The key works in each
// of Yerler (an action's key wherever a widget of it shows): it is free in each of them.
QKeySequence BosKisayol(const QString& Ad, const TPencere& win, const QList<const QWidget*>& Yerler)
{
  const auto birArada = [&Yerler](const QWidget* w) {
    for (const QWidget* y : Yerler)
      if (BirArada(w, y))
        return true;
    return false;
  };
  QSet<QKeySequence> alinan;
  for (QAction* a : win.Eylemler) {
    // Most actions have no key: where they show does not matter.
    if (a->shortcuts().isEmpty())
      continue;
    bool burada = a->associatedObjects().isEmpty();
    for (QObject* o : a->associatedObjects())
      if (auto* w = qobject_cast<QWidget*>(o); w && (qobject_cast<QMenu*>(w) || birArada(w)))
        burada = true;
    if (burada)
      for (const QKeySequence& k : a->shortcuts())
        alinan.insert(k);
  }
  for (QAbstractButton* b : win.Dugmeler)
    if (!b->shortcut().isEmpty() && birArada(b))
      alinan.insert(b->shortcut());
  for (QShortcut* k : win.Kisayollar)
    if (auto* w = qobject_cast<QWidget*>(k->parent()); !w || birArada(w))
      alinan.insert(k->key());
  for (bool basta : {true, false})
    for (int i = 0; i < Ad.size(); ++i) {
      const QChar c = Ad[i].toUpper();
      if (c.unicode() >= 128 || !c.isLetterOrNumber() || c == QLatin1Char('Z') ||
          (basta && i > 0 && Ad[i - 1].isLetterOrNumber()))
        continue;
      const QKeySequence k(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key(c.unicode())));
      if (!alinan.contains(k))
        return k;
    }
  // A crowded window that has given every letter of the caption: any letter left, or a digit.
  for (const QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY0123456789")) {
    const QKeySequence k(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key(c.unicode())));
    if (!alinan.contains(k))
      return k;
  }
  return {};
}

QKeySequence BosKisayol(const QString& Ad, const TPencere& win, const QWidget* Yer) { return BosKisayol(Ad, win, QList<const QWidget*>{Yer}); }

// Where an action's key works: the button, and every widget the action is added to (its
// screen's own actions reach the whole screen, whichever page the button is on).
QList<const QWidget*> EylemYerleri(const QAction* a, const QWidget* Dugme)
{
  QList<const QWidget*> r{Dugme};
  for (QObject* o : a->associatedObjects())
    if (auto* w = qobject_cast<QWidget*>(o); w && !qobject_cast<QMenu*>(w))
      r << w;
  return r;
}

void IpucunaEkle(QAbstractButton* b, QAction* a, const QString& Ad, const QString& Tus)
{
  if (a && !a->toolTip().contains(Tus))
    a->setToolTip(a->toolTip() + QStringLiteral(" (%1)").arg(Tus));
  QString ipucu = b->toolTip().isEmpty() ? Ad : b->toolTip();
  if (!ipucu.contains(Tus))
    ipucu += QStringLiteral(" (%1)").arg(Tus);
  b->setToolTip(ipucu);
}

// A button shown later than its window (a part shown on a choice, a page built when first
// chosen) gets its key then: the window's buttons are given theirs again, after the showing.
class TGecDugmeler final : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (e->type() != QEvent::Show || !qobject_cast<QAbstractButton*>(o))
      return false;
    auto* w = static_cast<QWidget*>(o);
    for (QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
      if (p->property(kKok).toBool()) {
        if (!p->property(kBekliyor).toBool()) {
          p->setProperty(kBekliyor, true);
          QTimer::singleShot(0, p, [p] {
            // A giving over the window since (its screen's showing, which follows its parts')
            // has given these buttons theirs.
            if (!p->property(kBekliyor).toBool())
              return;
            p->setProperty(kBekliyor, false);
            KorHarfleriVer(p);
          });
        }
        break;
      }
    return false;
  }
  static constexpr const char* kKok = "korHarfKoku";
  static constexpr const char* kBekliyor = "korHarfBekliyor";
};

void MenuIzle(QMenu* m)
{
  if (m->property(kMenuIzlenir).toBool())
    return;
  m->setProperty(kMenuIzlenir, true);
  // After the menu's own filling, at every opening.
  QObject::connect(m, &QMenu::aboutToShow, m, [m] { KorMenuHarfleri(m); });
}
}  // namespace

void KorMenuHarfleri(QMenu* Menu)
{
  QSet<QChar> alinan;
  QList<QAction*> tussuz, kisayollu;
  const QList<QAction*> items = Menu->actions();
  for (QAction* a : items) {
    if (a->isSeparator() || CaptionTemizle(a->text()).trimmed().isEmpty())
      continue;
    const QChar h = Harfi(QKeySequence::mnemonic(a->text()));
    if (!h.isNull())
      alinan.insert(h);
    else if (a->menu() || a->shortcuts().isEmpty())
      tussuz << a;
    else
      kisayollu << a;
  }
  // First the items no key reaches, then those a shortcut reaches without the menu.
  for (QAction* a : tussuz + kisayollu) {
    const QString c = CaptionTemizle(a->text());
    const int at = HarfYeri(c, alinan, true);
    if (at < 0)
      continue;
    alinan.insert(c[at].toUpper());
    a->setText(Harfli(c, at));
  }
  for (QAction* a : items)
    if (auto* alt = a->menu<QMenu*>(); alt && alt != Menu) {
      MenuIzle(alt);
      KorMenuHarfleri(alt);
    }
}

void KorHarfleriVer(QWidget* Root)
{
  if (!Root)
    return;
  // The buttons shown so far get their keys now: a giving asked for them meanwhile is not needed.
  if (Root->property(TGecDugmeler::kBekliyor).toBool())
    Root->setProperty(TGecDugmeler::kBekliyor, false);
  if (!Root->property(TGecDugmeler::kKok).toBool()) {
    Root->setProperty(TGecDugmeler::kKok, true);
    static TGecDugmeler* gec = nullptr;
    if (!gec) {
      gec = new TGecDugmeler(qApp);
      qApp->installEventFilter(gec);
    }
  }
  QWidget* win = Root->window();
  QList<THarfYeri> harfler;
  QSet<const QAbstractButton*> kutuDugmeleri;
  QList<QAbstractButton*> dugmeler;
  QList<QWidget*> hepsi = win->findChildren<QWidget*>();
  hepsi.prepend(win);
  for (QWidget* w : std::as_const(hepsi)) {
    if (w->window() != win)
      continue;
    const bool icinde = w == Root || Root->isAncestorOf(w);
    if (icinde ? !Gosterilir(w, Root) : !w->isVisible())
      continue;
    Harfleri(w, harfler);
    if (!icinde)
      continue;
    if (QAbstractButton* d = KorKutununDugmesi(w))
      kutuDugmeleri.insert(d);
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !IcParca(b, Root) &&
                                                     (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)))
      dugmeler << b;
  }
  // Alt with a letter that an action of the window takes.
  TPencere pencere(win);
  for (QAction* a : std::as_const(pencere.Eylemler))
    for (const QKeySequence& k : a->shortcuts())
      if (const QChar c = AltHarfi(k); !c.isNull())
        harfler << THarfYeri{c, nullptr};

  for (QAbstractButton* b : std::as_const(dugmeler)) {
    if (QMenu* m = Menusu(b)) {
      MenuIzle(m);
      KorMenuHarfleri(m);
    }
    auto* t = qobject_cast<QToolButton*>(b);
    QAction* a = t ? t->defaultAction() : nullptr;
    const bool yan = YanMenu(b);
    if (yan ? t->property(kMenuTusu).toBool() : TusuVar(b, kutuDugmeleri))
      continue;
    const QString c = CaptionTemizle(a ? a->iconText() : b->text());
    const QString ad = c.isEmpty() ? b->toolTip() : c;
    // A drop-down beside its button's work: is the work in reach without the button's key (in
    // the menu, by its own shortcut)?
    bool isErisir = false;
    if (yan) {
      isErisir = a && !a->shortcuts().isEmpty();
      for (QAction* m : Menusu(b)->actions())
        isErisir = isErisir || m == a || (!c.isEmpty() && CaptionTemizle(m->text()) == c);
    }
    // An action two buttons of the window show takes a key of its own: one letter on both
    // would be neither's.
    if (a && !yan && b->shortcut().isEmpty() && a->shortcuts().isEmpty()) {
      int gosteren = 0;
      for (QAbstractButton* d : std::as_const(dugmeler))
        if (auto* dt = qobject_cast<QToolButton*>(d); dt && dt->defaultAction() == a)
          ++gosteren;
      if (gosteren > 1) {
        if (const QKeySequence k = BosKisayol(ad, pencere, EylemYerleri(a, b)); !k.isEmpty()) {
          a->setShortcut(k);
          IpucunaEkle(b, a, ad, k.toString(QKeySequence::NativeText));
        }
        continue;
      }
    }
    if (b->shortcut().isEmpty()) {
      const int at = HarfYeri(c, Alinanlar(harfler, b), false);
      if (at >= 0) {
        harfler << THarfYeri{c[at].toUpper(), b};
        if (a)
          a->setIconText(Harfli(c, at));
        else
          b->setText(Harfli(c, at));
      } else if (const QKeySequence k = BosKisayol(ad, pencere, a && !Menusu(b) ? EylemYerleri(a, b) : QList<const QWidget*>{b});
                 !k.isEmpty()) {
        // No letter of it left in the window: Ctrl+Shift with one, named by the tooltip.
        if (a && !Menusu(b))
          a->setShortcut(k);
        else
          b->setShortcut(k);
        IpucunaEkle(b, a, ad, k.toString(QKeySequence::NativeText));
      }
    }
    if (!yan)
      continue;
    t->setProperty(kMenuTusu, true);
    if (isErisir) {
      // The button's key opens the menu, as a menu bar's item does.
      t->installEventFilter(new TMenuHarfi(t));
    } else if (const QKeySequence k = BosKisayol(ad, pencere, b); !k.isEmpty()) {
      // The button's key runs its work; the menu opens by a key of its own.
      auto* ac = new QShortcut(k, t, t, [t] {
        if (t->isEnabled())
          t->showMenu();
      });
      ac->setObjectName(QStringLiteral("korMenuKisayolu"));
      pencere.Kisayollar << ac;
      IpucunaEkle(b, nullptr, ad, QStringLiteral("menü: ") + k.toString(QKeySequence::NativeText));
    }
  }
}

void KorDugmeEylemi(QAbstractButton* Dugme, QAction* Eylem)
{
  if (!Dugme || !Eylem)
    return;
  Dugme->setProperty(kEylem, QVariant::fromValue<QObject*>(Eylem));
  QObject::connect(Dugme, &QAbstractButton::clicked, Eylem, &QAction::trigger);
  if (!Eylem->shortcuts().isEmpty()) {
    const QString tus = Eylem->shortcut().toString(QKeySequence::NativeText);
    QString ipucu = Dugme->toolTip().isEmpty() ? CaptionTemizle(Eylem->text()) : Dugme->toolTip();
    if (!ipucu.contains(tus))
      ipucu += QStringLiteral(" (%1)").arg(tus);
    Dugme->setToolTip(ipucu);
  }
}

QAction* KorDugmeninEylemi(const QAbstractButton* Dugme)
{
  return Dugme ? qobject_cast<QAction*>(Dugme->property(kEylem).value<QObject*>()) : nullptr;
}
