// Every screen of the program, opened alone over the demonstration centre after a real login,
// as its menu action opens it (or, for a screen no action opens, as the main window's
// ShowForm does for its callers), on a 1280×800 display in a window with a title bar: it
// opens without any error shown, fits the room it gets (a window: the display less the title
// bar; a page: what the main window's ribbon, page tabs and status bar leave) with every
// button reachable, shows no empty date as 14.09.1752, cuts no column caption, shows no raw
// column name as a caption and writes amounts in Turkish form. Every registered screen opens,
// but for the few listed below with their reasons. One window, the screens opened and closed
// one after another; what each one shows is listed at the end.
#include "AnaMenu.h"
#include "BankoF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "HamIleti.h"
#include "KorBars.h"
#include "KorStil.h"
#include "LoginF.h"
#include "QueryF.h"
#include "ReportM.h"
#include "ScreenRegistry.h"
#include "EkranGezisi.h"
#include "ProgramBasi.h"
#include "TestDatabase.h"
#include "TusDenetimi.h"
#include "Tuslar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QScopedValueRollback>
#include <QTest>
#include <QTimer>

namespace {
// The display, less the title bar a window manager draws above each window.
const int kBaslikCubugu = 32;
// The display the screens are looked at on; a test may take a smaller one for a while.
QSize kEkran(1280, 800 - kBaslikCubugu);

// Registered screens this test cannot open alone, each with why; none of them has an action
// of its own.
const QHash<QString, QString> kAcilmayanlar{
    {QStringLiteral("TFormMSVSDetayF"),
     QStringLiteral("opens only from an additional package's service line, on the package's type, and fills its "
                    "code lists from the SKRS service, which no test reaches")}};


// What a step left queued (a page opened a turn later, its layout, a page deleted later) is
// done before the test looks: the queue is run until a turn finds nothing more to do, however
// loaded the machine, rather than for a fixed time.
void Bosalt()
{
  QEventLoop loop;
  for (int tur = 0; tur < 100; ++tur) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!loop.processEvents(QEventLoop::AllEvents))
      break;
  }
}

// A caption that is a column's name rather than its caption: REF, ACK1, EKLEME_USER … The
// account movement's edit screen labels its first description box "ACK1", as the cash office
// knows it.
bool HamAd(const QString& t)
{
  static const QRegularExpression ad(QStringLiteral("^(REF|ACK[0-9]*|[A-Z][A-Z0-9]*(_[A-Z0-9]+)+)$"));
  return t.trimmed() != QLatin1String("ACK1") && ad.match(t.trimmed()).hasMatch();
}

// An amount written with a decimal point: "1.85", "23.15" (a Turkish "1.234" has three digits).
bool NoktaliTutar(const QString& t)
{
  static const QRegularExpression tutar(QStringLiteral("^-?[0-9]+\\.[0-9]{1,2}$"));
  return tutar.match(t.trimmed()).hasMatch();
}

bool Gorunur(const QWidget* w, const QWidget* top)
{
  return w->isVisible() && w->isVisibleTo(top) && w->width() > 0 && w->height() > 0;
}

// The button lies whole inside every widget around it up to the window, or inside a
// scrolled area, which brings it into view.
bool Erisilir(const QWidget* b, const QWidget* top)
{
  QRect r = b->rect();
  const QWidget* w = b;
  while (w && w != top) {
    const QWidget* p = w->parentWidget();
    if (!p)
      return true;
    r.translate(w->pos());
    if (auto* sa = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); sa && sa->viewport() == p)
      return true;
    if (!p->rect().adjusted(-1, -1, 1, 1).contains(r))
      return false;
    w = p;
  }
  return true;
}

// What is wrong with the screen as shown in the window top; Alan is the room it has on its
// page (empty for a window of its own).
QStringList Kusurlar(QWidget* screen, QWidget* top, const QSize& Alan = {})
{
  QStringList k;
  if (Alan.isValid()) {
    // A page that must scroll to show its own screen whole does not fit: the screen cannot
    // shrink below its minimum, nor below its wish where its size policy will not shrink.
    QSize min = screen->minimumSizeHint().expandedTo(screen->minimumSize());
    const QSizePolicy sp = screen->sizePolicy();
    if (!(sp.horizontalPolicy() & QSizePolicy::ShrinkFlag))
      min.setWidth(std::max(min.width(), screen->sizeHint().width()));
    if (!(sp.verticalPolicy() & QSizePolicy::ShrinkFlag))
      min.setHeight(std::max(min.height(), screen->sizeHint().height()));
    if (min.width() > Alan.width() || min.height() > Alan.height())
      k << QStringLiteral("sayfasına sığmıyor: en küçük boyutu %1×%2, sayfa %3×%4")
               .arg(min.width())
               .arg(min.height())
               .arg(Alan.width())
               .arg(Alan.height());
  }
  if (top->width() > kEkran.width() || top->height() > kEkran.height())
    k << QStringLiteral("%1×%2 boyutunda").arg(top->width()).arg(top->height());
  const QSize min = top->minimumSizeHint();
  if (min.width() > kEkran.width() || min.height() > kEkran.height())
    k << QStringLiteral("en küçük boyutu %1×%2").arg(min.width()).arg(min.height());
  // An edit screen's editors may scroll down, never sideways: what is cut at the right is
  // found by no one.
  for (QScrollArea* a : screen->findChildren<QScrollArea*>(QStringLiteral("ScrollGroupBox1"))) {
    if (!Gorunur(a, top) || !a->widget())
      continue;
    // A scroll bar for the height takes its width from the editors.
    const QSize min = a->widget()->minimumSizeHint();
    const QSize alan = a->maximumViewportSize();
    const int genislik =
        alan.width() - (min.height() > alan.height() ? a->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, a) : 0);
    if (min.width() > genislik)
      k << QStringLiteral("düzenleyiciler yana kayıyor: en küçük genişlik %1, görünen %2").arg(min.width()).arg(genislik);
  }
  for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
    if (Gorunur(b, top) && !qobject_cast<QHeaderView*>(b->parentWidget()) && !Erisilir(b, top))
      k << QStringLiteral("\"%1\" düğmesi görünmüyor").arg(b->text().isEmpty() ? b->objectName() : b->text());
  for (QDateTimeEdit* e : screen->findChildren<QDateTimeEdit*>())
    if (Gorunur(e, top) && e->text().contains(QLatin1String("1752")))
      k << QStringLiteral("%1 boş tarihi %2 gösteriyor").arg(e->objectName(), e->text());
  for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
    if (!Gorunur(e, top) || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
      continue;
    if (e->text().contains(QLatin1String("1752")))
      k << QStringLiteral("%1 boş tarihi %2 gösteriyor").arg(e->objectName(), e->text());
    if (NoktaliTutar(e->text()))
      k << QStringLiteral("%1 tutarı noktalı: %2").arg(e->objectName(), e->text());
  }
  for (QLabel* l : screen->findChildren<QLabel*>()) {
    if (!Gorunur(l, top))
      continue;
    if (HamAd(l->text()))
      k << QStringLiteral("etiket sütun adı: %1").arg(l->text());
    if (NoktaliTutar(l->text()))
      k << QStringLiteral("%1 tutarı noktalı: %2").arg(l->objectName(), l->text());
    if (l->text().contains(QLatin1String("14.09.1752")))
      k << QStringLiteral("%1 boş tarihi gösteriyor").arg(l->objectName());
  }
  for (QAbstractItemView* v : screen->findChildren<QAbstractItemView*>()) {
    // A header is read with its grid.
    if (!Gorunur(v, top) || !v->model() || qobject_cast<QHeaderView*>(v))
      continue;
    const QAbstractItemModel* m = v->model();
    const QString ad = v->objectName().isEmpty() ? QString::fromLatin1(v->metaObject()->className()) : v->objectName();
    auto* tv = qobject_cast<QTableView*>(v);
    QHeaderView* h = tv ? tv->horizontalHeader() : nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(v))
      h = tree->isHeaderHidden() ? nullptr : tree->header();
    if (h && !h->isVisible())
      h = nullptr;
    // A row lower than its letters with their marks cuts the dots of İ, Ö and Ü.
    if (m->rowCount() > 0 && m->columnCount() > 0) {
      const int yukseklik = v->visualRect(m->index(0, 0)).height();
      const int gerek = v->fontMetrics().height() + 4;
      if (yukseklik > 0 && yukseklik < gerek)
        k << QStringLiteral("%1: satırlar %2 piksel, yazı %3 ister").arg(ad).arg(yukseklik).arg(gerek);
    }
    for (int c = 0; c < m->columnCount(); ++c) {
      if (h && h->isSectionHidden(c))
        continue;
      const QString baslik = m->headerData(c, Qt::Horizontal).toString();
      if (h && !baslik.isEmpty()) {
        // A highlighted section, as every one is while a whole row is selected, is drawn bold.
        QFont f = h->font();
        f.setBold(f.bold() || h->highlightSections());
        const int gerek = QFontMetrics(f).horizontalAdvance(baslik) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        if (h->sectionSize(c) < gerek)
          k << QStringLiteral("%1: \"%2\" başlığı kesik (%3 < %4)").arg(ad, baslik).arg(h->sectionSize(c)).arg(gerek);
        if (HamAd(baslik))
          k << QStringLiteral("%1: başlık sütun adı: %2").arg(ad, baslik);
      }
      if (h && h->sectionSize(c) == 0)
        continue;
      for (int r = 0; r < std::min(m->rowCount(), 40); ++r) {
        // As the view writes it: its delegate's text in the view's language.
        const QModelIndex i = m->index(r, c);
        auto* d = qobject_cast<QStyledItemDelegate*>(v->itemDelegateForIndex(i));
        const QString t = d ? d->displayText(i.data(), v->locale()) : i.data().toString();
        if (t.contains(QLatin1String("1752"))) {
          k << QStringLiteral("%1: boş tarih %2 gösteriliyor (sütun \"%3\")").arg(ad, t, baslik);
          break;
        }
        if (NoktaliTutar(t)) {
          k << QStringLiteral("%1: tutar noktalı: %2 (sütun \"%3\")").arg(ad, t, baslik);
          break;
        }
        // A day column that shows the stored midnight.
        static const QRegularExpression gece(QStringLiteral("^[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} 00:00(:00)?$"));
        if (gece.match(t).hasMatch()) {
          k << QStringLiteral("%1: gün sütununda saat: %2 (sütun \"%3\")").arg(ad, t, baslik);
          break;
        }
      }
      // A column left at the grid's default width while its values need more: cut.
      if (h && h->sectionSize(c) == h->defaultSectionSize() && h->sectionResizeMode(c) == QHeaderView::Interactive) {
        // Measured as the cell draws its value (the text its delegate gives it, a code's word).
        int en = 0;
        const auto* tablo = qobject_cast<const QTableView*>(v);
        for (int r = 0; r < std::min(m->rowCount(), 40); ++r)
          if (!tablo || tablo->columnSpan(r, c) == 1)
            en = std::max(en, std::min(400, v->sizeHintForIndex(m->index(r, c)).width() + 1));
        if (en > h->sectionSize(c))
          k << QStringLiteral("%1: \"%2\" sütunu varsayılan genişlikte kalmış, değerleri kesik (%3 < %4)")
                   .arg(ad, baslik.isEmpty() ? QString::number(c) : baslik)
                   .arg(h->sectionSize(c))
                   .arg(en);
      }
    }
  }
  k.removeDuplicates();
  return k;
}
}  // namespace

class test_ekranlar : public QObject {
  Q_OBJECT
  TProgramBasi m_program;

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_program.Baslat("test_ekranlar", ProgramGorunumu);
  }
  void cleanupTestCase() { m_program.Bitir(); }

  void everyScreenWhole()
  {
    TFakePrompter p;
    TFakeLauncher launcher;  // no outside program starts
    TFormAnaMenu w(*m_program.Dm);
    w.resize(kEkran);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.FormControl);
    QVERIFY(EtkinPencere(&w));
    const QList<QKeySequence> serit = TusDenetimi::SeritHarfleri(w.dxRibbon1);
    QStringList kusurlar;
    QSet<QString> acilan;
    QString simdiki;

    // A window opened modally is looked at and closed; one it opens in turn the same way.
    QTimer modal;
    modal.setInterval(150);
    bool olcuyor = false;  // the wait below turns the event loop: the timer does not come in again
    connect(&modal, &QTimer::timeout, this, [&] {
      if (olcuyor)
        return;
      if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
      QWidget* m = QApplication::activeModalWidget();
      if (!m)
        return;
      const QString cls = m->property("ScreenClass").toString().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                                                          : m->property("ScreenClass").toString();
      acilan.insert(cls);
      // What the window's opening left queued (a box locked a turn after its binding, a
      // part shown) is done before it is measured, however loaded the machine.
      QCoreApplication::sendPostedEvents();
      const QScopedValueRollback<bool> bekliyor(olcuyor, true);
      if (m->layout()) {
        const QSize hedef = m->sizeHint().boundedTo(kEkran).expandedTo(m->minimumSizeHint());
        m->resize(hedef);
        if (!QTest::qWaitFor([m, hedef] { return m->size() == hedef; }))
          kusurlar << QStringLiteral("%1 (%2, pencere): boyutunu almadı").arg(cls, simdiki);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m->layout()->activate();
      }
      for (const QString& k : Kusurlar(m, m))
        kusurlar << QStringLiteral("%1 (%2, pencere): %3").arg(cls, simdiki, k);
      for (const QString& k : TusDenetimi::TusKusurlari(m, m, {}))
        kusurlar << QStringLiteral("%1 (%2, pencere): tuş: %3").arg(cls, simdiki, k);
      for (const QString& k : TusDenetimi::TabKusurlari(m))
        kusurlar << QStringLiteral("%1 (%2, pencere): %3").arg(cls, simdiki, k);
      CevapsizKapat(m);
    });
    modal.start();

    // The page the step opened is looked at and closed.
    const auto ac = [&](const QString& ne, const std::function<void()>& adim) {
      simdiki = ne;
      p.Messages.clear();
      const int sayfa = w.FormControl->count();
      try {
        adim();
      } catch (const std::exception& e) {
        p.Messages << QStringLiteral("error: ") + QString::fromUtf8(e.what());
      }
      Bosalt();
      // An error on opening is a fault, whatever its language: the screen opens over the
      // demonstration centre as a user opens it.
      for (const QString& m : std::as_const(p.Messages))
        if (m.startsWith(QLatin1String("error: ")))
          kusurlar << QStringLiteral("%1: açılırken %2").arg(ne, m);
      while (w.FormControl->count() > sayfa) {
        QWidget* page = w.FormControl->widget(w.FormControl->count() - 1);
        QWidget* screen = TFormAnaMenuF::PageScreen(page);
        if (!screen)
          screen = page;
        const QString cls = screen->property("ScreenClass").toString();
        w.FormControl->setCurrentWidget(page);
        w.resize(kEkran);
        Bosalt();
        // A screen that hid itself on opening leaves its page empty: it did not open.
        if (TFormAnaMenuF::PageScreen(page) && !screen->isVisible())
          kusurlar << QStringLiteral("%1 (%2): açılınca gizlendi, sayfası boş kaldı").arg(cls, ne);
        else
          acilan.insert(cls);
        auto* scroll = page->findChild<QAbstractScrollArea*>(QStringLiteral("PageScroll"), Qt::FindDirectChildrenOnly);
        const QSize alan = scroll ? scroll->maximumViewportSize() : page->size();
        for (const QString& k : Kusurlar(screen, &w, alan))
          kusurlar << QStringLiteral("%1 (%2): %3").arg(cls, ne, k);
        // Its keys, as it opened, and Tab round it.
        for (const QString& k : TusDenetimi::TusKusurlari(screen, &w, serit))
          kusurlar << QStringLiteral("%1 (%2): tuş: %3").arg(cls, ne, k);
        for (const QString& k : TusDenetimi::TabKusurlari(screen))
          kusurlar << QStringLiteral("%1 (%2): %3").arg(cls, ne, k);
        // Chosen again from the ribbon, the page takes the keys as it did when new.
        if (TFormAnaMenuF::PageScreen(page) == screen && screen->isVisible()) {
          w.dxRibbon1->tabBar()->setFocus(Qt::ShortcutFocusReason);
          try {
            adim();
          } catch (const std::exception&) {
          }
          Bosalt();
          QWidget* odak = w.focusWidget();
          if (w.FormControl->currentWidget() == page && !(odak && screen->isAncestorOf(odak)))
            kusurlar << QStringLiteral("%1 (%2): yeniden seçilince odak sayfada değil (%3)")
                            .arg(cls, ne, odak ? TusDenetimi::Ad(odak) : QStringLiteral("yok"));
        }
        // A list once more after its own search, with rows in it.
        for (const char* bul : {"ActionBul", "ActionKayitBul", "ActionYenile", "ActionListe", "ActionAra"}) {
          QAction* a = screen->findChild<QAction*>(QLatin1String(bul));
          if (!a || !a->isEnabled() || !screen->isVisible())
            continue;
          p.Messages.clear();
          try {
            a->trigger();
          } catch (const std::exception& e) {
            p.Messages << QStringLiteral("error: ") + QString::fromUtf8(e.what());
          }
          QCoreApplication::sendPostedEvents();
          // "Nothing found" is told as an error by some lists: only a raw text is a fault.
          for (const QString& m : std::as_const(p.Messages))
            if (HamIleti(m))
              kusurlar << QStringLiteral("%1 (%2): aranırken ham ileti: %3").arg(cls, ne, m);
          for (const QString& k : Kusurlar(screen, &w, alan))
            kusurlar << QStringLiteral("%1 (%2, aradıktan sonra): %3").arg(cls, ne, k);
          break;
        }
        w.ActionPencereyiKapatExecute();
        Bosalt();
        if (w.FormControl->count() > sayfa && w.FormControl->widget(w.FormControl->count() - 1) == page)
          delete page;  // a screen that would not close
      }
      p.Messages.clear();
    };

    HerEkran(
        w, acilan, [&](const QString& cls) { return kAcilmayanlar.contains(cls); }, ac);
    modal.stop();
    qInfo("%d ekran açıldı", int(acilan.size()));
    QStringList acilmayan;
    for (const QString& cls : TScreenRegistry::Names())
      if (!acilan.contains(cls) && !kAcilmayanlar.contains(cls))
        acilmayan << cls;
    for (auto it = kAcilmayanlar.cbegin(); it != kAcilmayanlar.cend(); ++it)
      if (acilan.contains(it.key()))
        kusurlar << QStringLiteral("%1 açıldı: açılmayanlar listesinden çıkarın").arg(it.key());
    if (!acilmayan.isEmpty())
      kusurlar << QStringLiteral("%1 ekran açılmadı: %2").arg(acilmayan.size()).arg(acilmayan.join(QLatin1String(", ")));
    // One line each: a long list is not cut as a test's message is.
    for (const QString& k : std::as_const(kusurlar))
      qWarning("kusur: %s", qPrintable(k));
    QVERIFY2(kusurlar.isEmpty(), qPrintable(QStringLiteral("%1 kusur, yukarıda").arg(kusurlar.size())));
  }

  // The main road's screens on a 1280×768 display, each as a page of the main window: every
  // one fits its page with every button reachable; the visit and examination records over
  // the demonstration centre's admission with the most service lines, so their totals line
  // and its buttons are shown.
  void mainRoadAt768()
  {
    const QScopedValueRollback<QSize> ekran(kEkran, QSize(1280, 768 - kBaslikCubugu));
    TFakePrompter p;
    TFakeLauncher launcher;
    TFormAnaMenu w(*m_program.Dm);
    w.resize(kEkran);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.FormControl);
    const int kabul = m_program.Dm->AppConnection
                          .Scalar(QStringLiteral("SELECT HSTKABUL_REF FROM TBL_ALINAN_HIZMET GROUP BY HSTKABUL_REF "
                                                 "ORDER BY count(*) DESC, HSTKABUL_REF LIMIT 1"))
                          .toInt();
    QVERIFY(kabul > 0);
    QStringList kusurlar;
    // A window a screen opens on its way is looked at on the same display and closed.
    QTimer modal;
    modal.setInterval(150);
    QString simdiki;
    connect(&modal, &QTimer::timeout, this, [&] {
      if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
      QWidget* m = QApplication::activeModalWidget();
      if (!m)
        return;
      modal.stop();
      QCoreApplication::sendPostedEvents();
      if (m->layout()) {
        m->resize(m->sizeHint().boundedTo(kEkran).expandedTo(m->minimumSizeHint()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m->layout()->activate();
      }
      for (const QString& k : Kusurlar(m, m))
        kusurlar << QStringLiteral("%1 (768, pencere): %2").arg(simdiki, k);
      CevapsizKapat(m);
      modal.start();
    });
    modal.start();
    const QStringList anaYol{QStringLiteral("TFormBankoF"), QStringLiteral("TFormHastaM3F"), QStringLiteral("TFormPoliklinikF"),
                             QStringLiteral("TFormKimlikF"), QStringLiteral("TFormHstKabulG"), QStringLiteral("TFormVezneF"),
                             QStringLiteral("TFormFaturaG"), QStringLiteral("TFormKurumFaturaG"), QStringLiteral("TFormRandevuG"),
                             QStringLiteral("TFormLaboratuvarG"), QStringLiteral("TFormRadyolojiG"), QStringLiteral("TFormReceteG"),
                             QStringLiteral("TFormHastaR"), QStringLiteral("TFormProtokolR"), QStringLiteral("TFormVezneR"),
                             QStringLiteral("TFormRaporF")};
    for (const QString& cls : anaYol) {
      simdiki = cls;
      p.Messages.clear();
      const int sayfa = w.FormControl->count();
      try {
        w.ShowForm(cls);
      } catch (const std::exception& e) {
        p.Messages << QStringLiteral("error: ") + QString::fromUtf8(e.what());
      }
      QCoreApplication::sendPostedEvents();
      if (w.FormControl->count() <= sayfa) {
        kusurlar << QStringLiteral("%1 (768): sayfası açılmadı %2").arg(cls, p.Messages.join(QLatin1String("; ")));
        continue;
      }
      QWidget* page = w.FormControl->widget(w.FormControl->count() - 1);
      QWidget* screen = TFormAnaMenuF::PageScreen(page);
      if (!screen)
        screen = page;
      // The visit screens over an admission, as the admissions list opens them; the desk with
      // that admission's visit record as its tab, as the desk works.
      if (auto* f = qobject_cast<TFormQueryF*>(screen); f && (cls == QLatin1String("TFormHastaM3F") || cls == QLatin1String("TFormPoliklinikF"))) {
        f->QueryEsitle(m_program.Dm->HstKabul);
        if (!f->KayitDegistir(kabul))
          kusurlar << QStringLiteral("%1 (768): %2 numaralı kabul açılmadı").arg(cls).arg(kabul);
      }
      if (auto* banko = qobject_cast<TFormBankoF*>(screen)) {
        QWidget* ziyaret = nullptr;
        if (!banko->FormProtokolList ||
            !QMetaObject::invokeMethod(banko->FormProtokolList, "PanelEkle", Q_RETURN_ARG(QWidget*, ziyaret), Q_ARG(int, kabul),
                                       Q_ARG(bool, false), Q_ARG(bool, false)) ||
            !ziyaret)
          kusurlar << QStringLiteral("%1 (768): %2 numaralı kabulün ziyaret kaydı açılmadı").arg(cls).arg(kabul);
      }
      for (const QString& m : std::as_const(p.Messages))
        if (m.startsWith(QLatin1String("error: ")))
          kusurlar << QStringLiteral("%1 (768): açılırken %2").arg(cls, m);
      w.FormControl->setCurrentWidget(page);
      w.resize(kEkran);
      QCoreApplication::sendPostedEvents();
      QVERIFY(QTest::qWaitFor([&] { return page->isVisible() && w.size() == kEkran; }));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      auto* scroll = page->findChild<QAbstractScrollArea*>(QStringLiteral("PageScroll"), Qt::FindDirectChildrenOnly);
      const QSize alan = scroll ? scroll->maximumViewportSize() : page->size();
      for (const QString& k : Kusurlar(screen, &w, alan))
        kusurlar << QStringLiteral("%1 (768): %2").arg(cls, k);
      // On the main road a button is in sight as the screen opens, not found by scrolling the
      // screen or its page; a part that scrolls on its own, its bar in sight, may hold more.
      const auto gorunur = [&w](const QWidget* x) {
        return w.rect().contains(QRect(x->mapTo(&w, QPoint(0, 0)), x->size()));
      };
      for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (!Gorunur(b, &w) || qobject_cast<QHeaderView*>(b->parentWidget()) || b->parentWidget()->inherits("QTabBar"))
          continue;
        const QRect r(b->mapTo(&w, QPoint(0, 0)), b->size());
        bool gorunuyor = gorunur(b);
        for (QWidget* u = b->parentWidget(); gorunuyor && u && u != &w; u = u->parentWidget()) {
          auto* sa = qobject_cast<QAbstractScrollArea*>(u->parentWidget());
          if (sa && sa->viewport() == u && sa->objectName() != QLatin1String("ScrollGroupBox1") &&
              sa->objectName() != QLatin1String("PageScroll")) {
            gorunuyor = gorunur(sa);
            break;
          }
          gorunuyor = QRect(u->mapTo(&w, QPoint(0, 0)), u->size()).adjusted(-1, -1, 1, 1).contains(r);
        }
        if (!gorunuyor)
          kusurlar << QStringLiteral("%1 (768): \"%2\" düğmesi ekranın dışında, kaydırınca görünüyor")
                          .arg(cls, b->text().isEmpty() ? b->objectName() : b->text());
      }
      // A list of the screen shows its first rows as the screen opens, not below the fold:
      // its header and three rows' room in sight.
      for (QTableView* t : screen->findChildren<QTableView*>()) {
        if (!Gorunur(t, &w) || t->viewport()->height() < 10)
          continue;
        const int satir = t->verticalHeader()->defaultSectionSize();
        const QRect ilk(t->mapTo(&w, QPoint(0, 0)), QSize(t->width(), std::min(t->height(), t->horizontalHeader()->height() + 3 * satir)));
        QRect gorulen = w.rect();
        for (QWidget* u = t->parentWidget(); u && u != &w; u = u->parentWidget())
          gorulen &= QRect(u->mapTo(&w, QPoint(0, 0)), u->size());
        if (!gorulen.contains(ilk))
          kusurlar << QStringLiteral("%1 (768): %2 listesinin ilk satırları ekranın dışında").arg(cls, t->objectName());
      }
      w.ActionPencereyiKapatExecute();
      QCoreApplication::sendPostedEvents();
      if (w.FormControl->count() > sayfa && w.FormControl->widget(w.FormControl->count() - 1) == page)
        delete page;
    }
    modal.stop();
    for (const QString& k : std::as_const(kusurlar))
      qWarning("kusur: %s", qPrintable(k));
    QVERIFY2(kusurlar.isEmpty(), qPrintable(QStringLiteral("%1 kusur, yukarıda").arg(kusurlar.size())));
  }
};

QTEST_MAIN(test_ekranlar)
#include "test_ekranlar.moc"
