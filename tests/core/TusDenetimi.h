#pragma once
// The keys of a screen as a user meets them, for the walks over every screen: every action shown
// as a button or a menu item has a key (its shortcut, or a letter unique in its menu or its
// window that the ribbon above does not take), no two keys of the window clash where the focus
// is, and Tab reaches every box, list and button of the screen in reading order.
#include "KorBars.h"
#include "KorGirdi.h"
#include "KorHarfler.h"
#include "Orj.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace TusDenetimi {

inline bool Gorunur(const QWidget* w, const QWidget* top)
{
  return w->isVisible() && w->isVisibleTo(top) && w->width() > 0 && w->height() > 0;
}

// A part of a compound widget (a spin box's arrows, a table's corner, a tab bar's scroll
// buttons, a box's clear button): the widget it belongs to is what the user works.
inline bool IcParca(const QWidget* w, const QWidget* screen)
{
  if (w->objectName().startsWith(QLatin1String("qt_")))
    return true;
  for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
    if (qobject_cast<const QHeaderView*>(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QComboBox*>(p) || qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QScrollBar*>(p) ||
        qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QLineEdit*>(p) || qobject_cast<const QMenu*>(p))
      return true;
  return false;
}

inline QString Ad(const QWidget* w)
{
  QString t;
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    t = CaptionTemizle(b->text());
  // A caption without a letter ("...", "<") is told by the widget's name.
  bool harfli = false;
  for (QChar c : t)
    harfli = harfli || c.isLetter();
  if (!harfli && !w->objectName().isEmpty())
    t = (t.isEmpty() ? QString() : t + QLatin1Char(' ')) + w->objectName();
  if (t.isEmpty())
    t = w->toolTip();
  return t.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : t;
}

// A letter typed on a Turkish keyboard reaches it: an İ (whose small letter is i) does not.
inline bool Yazilir(const QKeySequence& k)
{
  return !k.isEmpty() && (k[0].key() & 0xffff) != 0x0130;
}

// An action in reach: enabled, and shown by a widget of the window.
inline bool Erisilir(const QAction* a, const QWidget* top)
{
  if (!a->isEnabled())
    return false;
  for (QObject* o : a->associatedObjects())
    if (auto* w = qobject_cast<QWidget*>(o); w && !qobject_cast<QMenu*>(w) && (w == top || top->isAncestorOf(w)) &&
                                             (w->isVisible() || w == top))
      return true;
  return false;
}

// The button's key: its own (a letter of its caption or a shortcut), its action's, or the
// shortcut of an action of the screen that it stands for (the same caption).
inline bool DugmeTusu(const QAbstractButton* b, const QList<QAction*>& eylemler, const QWidget* top)
{
  if (Yazilir(b->shortcut()))
    return true;
  if (QAction* a = KorDugmeninEylemi(b); a && !a->shortcuts().isEmpty() && a->isEnabled())
    return true;
  for (QWidget* w : top->findChildren<QWidget*>())
    if (KorKutununDugmesi(w) == b && Gorunur(w, top) && w->isEnabled())
      return true;  // F4 from its box
  if (b->property("korSekmeDuragi").toBool() && (b->focusPolicy() & Qt::TabFocus))
    return true;  // the button of a box that takes no Tab: Tab stops on it (the walk sees it does)
  if (auto* t = qobject_cast<const QToolButton*>(b); t && t->defaultAction() && !t->defaultAction()->shortcuts().isEmpty())
    return true;
  const QString ad = CaptionTemizle(b->text());
  if (ad.isEmpty())
    return false;
  for (QAction* a : eylemler)
    if (!a->shortcuts().isEmpty() && Erisilir(a, top) && CaptionTemizle(a->text()) == ad)
      return true;
  return false;
}

// A button's menu opens with the button's own key: a drop-down that is the button's whole work.
inline bool MenusuTusla(const QAbstractButton* b)
{
  if (b->property("korMenuTusu").toBool())
    return true;
  if (!Yazilir(b->shortcut()))
    return false;
  if (auto* t = qobject_cast<const QToolButton*>(b))
    return t->popupMode() == QToolButton::InstantPopup;
  return qobject_cast<const QPushButton*>(b) != nullptr;
}

// The items of a menu: each with a shortcut or a letter unique in the menu (a letter only
// when the menu itself opens with a key).
inline void MenuKusurlari(QMenu* m, const QString& yol, bool tusla, QStringList& k, int derinlik = 0)
{
  if (derinlik > 4)
    return;
  QHash<int, QString> harfler;
  for (QAction* a : m->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
      continue;
    const QString ad = yol + QStringLiteral(" › ") + CaptionTemizle(a->text());
    const QKeySequence h = QKeySequence::mnemonic(a->text());
    if (Yazilir(h)) {
      const int harf = h[0].key();
      if (harfler.contains(harf))
        k << QStringLiteral("\"%1\" ile \"%2\" menüde aynı harfi taşıyor").arg(harfler.value(harf), ad);
      else
        harfler.insert(harf, ad);
    }
    if (QMenu* alt = a->menu()) {
      MenuKusurlari(alt, ad, tusla && Yazilir(h), k, derinlik + 1);
      continue;
    }
    if (a->shortcuts().isEmpty() && !(tusla && Yazilir(h)))
      k << QStringLiteral("\"%1\" menü öğesinin tuşu yok").arg(ad);
  }
}

struct THarf {
  QKeySequence Tus;
  QString Ad;
  const QWidget* W;
};

// The Alt letters working in the window: buttons', labels' that hand the focus to a box,
// tabs', checkable group boxes'.
inline QList<THarf> AltHarfleri(const QWidget* top)
{
  QList<THarf> r;
  const auto ekle = [&r](const QKeySequence& k, const QString& ad, const QWidget* w) {
    if (!k.isEmpty() && (k[0].keyboardModifiers() & Qt::AltModifier) && !(k[0].keyboardModifiers() & Qt::ControlModifier))
      r << THarf{k, ad, w};
  };
  for (QWidget* w : top->findChildren<QWidget*>()) {
    if (!Gorunur(w, top) || !w->isEnabled())
      continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      ekle(b->shortcut(), Ad(b), b);
    else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && Gorunur(l->buddy(), top))
      ekle(QKeySequence::mnemonic(l->text()), CaptionTemizle(l->text()), l);
    else if (auto* t = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i) && t->isTabEnabled(i))
          ekle(QKeySequence::mnemonic(t->tabText(i)), CaptionTemizle(t->tabText(i)), t);
    } else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable())
      ekle(QKeySequence::mnemonic(g->title()), CaptionTemizle(g->title()), g);
  }
  return r;
}

// Where a shortcut works: the widgets of its action, with or without their children, or the
// whole window.
struct TKisayol {
  QKeySequence Tus;
  QString Ad;
  Qt::ShortcutContext Baglam;
  QList<const QWidget*> Yerler;
  const QWidget* Ekran;  // the screen that starts it, as a key of its own (TFormOrj's actions)
};

// The screen whose own key the action is.
inline const QWidget* SahipEkran(const QAction* a)
{
  for (QObject* o = a->parent(); o; o = o->parent())
    if (auto* f = qobject_cast<TFormOrj*>(o))
      return f->actions().contains(const_cast<QAction*>(a)) ? f : nullptr;
  return nullptr;
}

inline bool Kesisir(const TKisayol& a, const TKisayol& b)
{
  if (a.Baglam == Qt::WindowShortcut || a.Baglam == Qt::ApplicationShortcut || b.Baglam == Qt::WindowShortcut ||
      b.Baglam == Qt::ApplicationShortcut)
    return true;
  for (const QWidget* x : a.Yerler)
    for (const QWidget* y : b.Yerler)
      if (x == y || (a.Baglam == Qt::WidgetWithChildrenShortcut && x->isAncestorOf(y)) ||
          (b.Baglam == Qt::WidgetWithChildrenShortcut && y->isAncestorOf(x)))
        return true;
  return false;
}

inline QList<TKisayol> Kisayollar(const QWidget* top)
{
  QList<TKisayol> r;
  for (QAction* a : top->findChildren<QAction*>()) {
    if (a->shortcuts().isEmpty() || !a->isEnabled())
      continue;
    QList<const QWidget*> yerler;
    for (QObject* o : a->associatedObjects())
      if (auto* w = qobject_cast<QWidget*>(o);
          w && !qobject_cast<QMenu*>(w) && (w == top || top->isAncestorOf(w)) && (w == top || Gorunur(w, top)))
        yerler << w;
    if (yerler.isEmpty())
      continue;
    for (const QKeySequence& k : a->shortcuts())
      r << TKisayol{k, CaptionTemizle(a->text()).isEmpty() ? a->objectName() : CaptionTemizle(a->text()), a->shortcutContext(), yerler,
                    SahipEkran(a)};
  }
  // Keys of their own (a drop-down's menu, see KorHarfleriVer), and the buttons' Ctrl keys.
  for (QShortcut* s : top->findChildren<QShortcut*>())
    if (auto* w = qobject_cast<QWidget*>(s->parent()); s->isEnabled() && !s->key().isEmpty() && w && Gorunur(w, top))
      r << TKisayol{s->key(), s->objectName(), s->context(), {w}, nullptr};
  for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
    if (!b->shortcut().isEmpty() && (b->shortcut()[0].keyboardModifiers() & Qt::ControlModifier) && Gorunur(b, top) && b->isEnabled())
      r << TKisayol{b->shortcut(), Ad(b), Qt::WindowShortcut, {b}, nullptr};
  return r;
}

// What is wrong with the keys of Screen, shown in the window Top; Serit holds the letters the
// ribbon takes.
inline QStringList TusKusurlari(QWidget* screen, QWidget* top, const QList<QKeySequence>& Serit)
{
  QStringList k;
  QList<QAction*> eylemler = top->findChildren<QAction*>();
  for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
    if (!Gorunur(b, top) || !b->isEnabled() || IcParca(b, screen) || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
      continue;
    QMenu* menu = nullptr;
    if (auto* t = qobject_cast<QToolButton*>(b))
      menu = t->menu() ? t->menu() : t->defaultAction() ? t->defaultAction()->menu()
                                                        : nullptr;
    else if (auto* p = qobject_cast<QPushButton*>(b))
      menu = p->menu();
    if (!DugmeTusu(b, eylemler, top))
      k << QStringLiteral("\"%1\" düğmesinin tuşu yok").arg(Ad(b));
    if (menu)
      MenuKusurlari(menu, Ad(b), MenusuTusla(b), k);
  }
  // The Alt letters: one widget each, none the ribbon's.
  const QList<THarf> harfler = AltHarfleri(top);
  QHash<QKeySequence, QString> gorulen;
  for (const THarf& h : harfler) {
    const bool burada = screen->isAncestorOf(h.W) || h.W == screen;
    if (burada && Serit.contains(h.Tus))
      k << QStringLiteral("\"%1\" harfi (%2) şeridin").arg(h.Ad, h.Tus.toString(QKeySequence::NativeText));
    if (burada && gorulen.contains(h.Tus) && !Serit.contains(h.Tus))
      k << QStringLiteral("\"%1\" ile \"%2\" aynı harfi (%3) taşıyor").arg(gorulen.value(h.Tus), h.Ad, h.Tus.toString(QKeySequence::NativeText));
    gorulen.insert(h.Tus, h.Ad);
  }
  // Shortcuts: no two where the focus can be at once.
  const QList<TKisayol> kisayollar = Kisayollar(top);
  for (int i = 0; i < kisayollar.size(); ++i)
    for (int j = i + 1; j < kisayollar.size(); ++j) {
      const TKisayol& a = kisayollar[i];
      const TKisayol& b = kisayollar[j];
      if (a.Tus != b.Tus || !Kesisir(a, b))
        continue;
      // The screen holding the focus takes a key that a screen around it starts too, and
      // Ctrl+P (see TFormOrj).
      if (a.Tus == QKeySequence(Qt::CTRL | Qt::Key_P))
        continue;
      if (a.Ekran && b.Ekran && a.Ekran != b.Ekran && (a.Ekran->isAncestorOf(b.Ekran) || b.Ekran->isAncestorOf(a.Ekran)))
        continue;
      const auto icinde = [screen](const TKisayol& s) {
        for (const QWidget* w : s.Yerler)
          if (w == screen || screen->isAncestorOf(w))
            return true;
        return false;
      };
      if (icinde(a) || icinde(b))
        k << QStringLiteral("\"%1\" ile \"%2\" aynı kısayolu (%3) taşıyor").arg(a.Ad, b.Ad, a.Tus.toString(QKeySequence::NativeText));
    }
  k.removeDuplicates();
  return k;
}

// A stop Tab must reach: a box that takes typing, a list, a button (a tool bar's buttons are
// reached by their keys).
inline bool Durak(const QWidget* w, const QWidget* screen)
{
  if (!w->isEnabled() || IcParca(w, screen))
    return false;
  if (auto* e = qobject_cast<const QLineEdit*>(w))
    return !e->isReadOnly();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
    return !e->isReadOnly();
  if (auto* e = qobject_cast<const QTextEdit*>(w))
    return !e->isReadOnly();
  if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
    return !s->isReadOnly();
  if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w))
    return !qobject_cast<const QHeaderView*>(w);
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
    if (qobject_cast<const QToolBar*>(b->parentWidget()))
      return false;
    for (QWidget* x : screen->findChildren<QWidget*>())
      if (KorKutununDugmesi(x) == b && !(b->focusPolicy() & Qt::TabFocus))
        return false;  // pressed by F4 from its box
    return true;
  }
  return false;
}

// Tab from the screen's focus round the screen: every stop reached, one after another as they
// are read (left to right, line by line, a column to the right of another after it), the one
// step back to the top allowed being the turn round.
inline QStringList TabKusurlari(QWidget* screen)
{
  QStringList k;
  QWidget* win = screen->window();
  QList<QWidget*> istenen;
  for (QWidget* w : screen->findChildren<QWidget*>())
    if (Gorunur(w, win) && Durak(w, screen))
      istenen << w;
  if (istenen.isEmpty())
    return k;
  // The keys reach the window the user works in: it is the active one, as a click makes it.
  win->activateWindow();
  QApplication::setActiveWindow(win);
  if (!QTest::qWaitFor([win] { return QApplication::activeWindow() == win; }))
    k << QStringLiteral("pencere etkin olmadı");
  QWidget* bas = win->focusWidget();
  if (!bas || !screen->isAncestorOf(bas)) {
    k << QStringLiteral("açılınca odak ekranda değil (%1)").arg(bas ? Ad(bas) + QLatin1Char(' ') + QString::fromLatin1(bas->metaObject()->className()) : QStringLiteral("yok"));
    return k;
  }
  QList<QWidget*> sira{bas};
  QWidget* at = bas;
  QPersistentModelIndex hucre;
  int baglanti = 0;
  if (auto* v = qobject_cast<QAbstractItemView*>(bas))
    hucre = v->currentIndex();
  for (int i = 0; i < 1500; ++i) {
    try {
      QTest::keyClick(at, Qt::Key_Tab);
    } catch (const std::exception& e) {
      k << QStringLiteral("Tab \"%1\" kutusundan çıkarken hata: %2").arg(Ad(at), QString::fromUtf8(e.what()));
      break;
    }
    QWidget* n = win->focusWidget();
    // A list whose cells Tab walks holds the focus while its current cell moves on.
    if (n && IcParca(n, screen))
      for (QWidget* p = n->parentWidget(); p && p != screen; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p)) {
          n = p;
          break;
        }
    if (auto* v = qobject_cast<QAbstractItemView*>(n); v && n == at && v->currentIndex() != hucre) {
      hucre = v->currentIndex();
      continue;
    }
    // A label's links take Tab one after another before it lets the focus go.
    if (auto* l = qobject_cast<QLabel*>(n); l && n == at && (l->textInteractionFlags() & Qt::LinksAccessibleByKeyboard) &&
                                            ++baglanti <= l->text().count(QLatin1String("href")))
      continue;
    baglanti = 0;
    if (n && n == bas && (n != at || sira.size() == 1))
      break;  // round: back at the first stop, or the one stop there is
    if (!n)
      break;
    if (n == at) {
      k << QStringLiteral("Tab \"%1\" içinde kalıyor").arg(Ad(n));
      break;
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(n))
      hucre = v->currentIndex();
    if (screen->isAncestorOf(n) && !IcParca(n, screen)) {
      if (sira.contains(n)) {
        k << QStringLiteral("Tab \"%1\" kutusuna dönmeden dönüyor").arg(Ad(bas));
        break;
      }
      sira << n;
    }
    at = n;
  }
  QStringList eksik;
  for (QWidget* w : std::as_const(istenen)) {
    if (sira.contains(w))
      continue;
    // Of a group of radio buttons Tab reaches the one chosen.
    if (auto* r = qobject_cast<QRadioButton*>(w); r && r->autoExclusive()) {
      bool baska = false;
      for (QWidget* s : std::as_const(sira))
        baska = baska || (qobject_cast<QRadioButton*>(s) && s->parentWidget() == r->parentWidget());
      if (baska)
        continue;
    }
    eksik << Ad(w);
  }
  if (!eksik.isEmpty())
    k << QStringLiteral("Tab ulaşmıyor: %1").arg(eksik.mid(0, 8).join(QLatin1String(", ")));
  // Reading order over the stops of the screen, round the turn.
  int geri = 0;
  QStringList geriler;
  // Where a stop stands on the screen; a stop inside a part that scrolls, as seen from a stop
  // outside it, stands where that part does (the outermost such part the other is not in).
  const auto yeri = [screen](QWidget* w, QWidget* diger) {
    QWidget* r = w;
    for (QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
      if (auto* sa = qobject_cast<QAbstractScrollArea*>(p->parentWidget());
          sa && sa->viewport() == p && !qobject_cast<QAbstractItemView*>(sa) && !sa->isAncestorOf(diger))
        r = sa;
    return QRect(r->mapTo(screen, QPoint(0, 0)), r->size());
  };
  for (int i = 0; i < sira.size() && sira.size() > 2; ++i) {
    QWidget* x = sira[i];
    QWidget* y = sira[(i + 1) % sira.size()];
    const QRect a = yeri(x, y);
    const QRect b = yeri(y, x);
    const bool yukari = b.bottom() < a.top() && b.left() < a.right() - 4;
    // On one line: each one's middle within the other's height (a tall button beside two rows
    // is on neither).
    const bool ayniSatirGeri = a.top() <= b.center().y() && b.center().y() <= a.bottom() && b.top() <= a.center().y() &&
                               a.center().y() <= b.bottom() && b.right() <= a.left();
    if (yukari || ayniSatirGeri) {
      ++geri;
      geriler << QStringLiteral("%1 → %2").arg(Ad(sira[i]), Ad(sira[(i + 1) % sira.size()]));
    }
  }
  if (geri > 1)
    k << QStringLiteral("Tab okuma sırasında değil: %1").arg(geriler.mid(0, 6).join(QLatin1String("; ")));
  return k;
}

// The ribbon's Alt letters.
inline QList<QKeySequence> SeritHarfleri(QTabWidget* Ribbon)
{
  QList<QKeySequence> r;
  for (int i = 0; Ribbon && i < Ribbon->count(); ++i)
    if (!QKeySequence::mnemonic(Ribbon->tabText(i)).isEmpty())
      r << QKeySequence::mnemonic(Ribbon->tabText(i));
  return r;
}

}  // namespace TusDenetimi
