#include "KorBars.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFileInfo>
#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

#include <functional>

QString CaptionTemizle(const QString& Caption)
{
  QString out;
  out.reserve(Caption.size());
  for (int i = 0; i < Caption.size(); ++i) {
    if (Caption[i] != QLatin1Char('&')) {
      out += Caption[i];
    } else if (i + 1 < Caption.size() && Caption[i + 1] == QLatin1Char('&')) {
      out += QLatin1Char('&');
      ++i;
    }
  }
  return out;
}

namespace {
// Once per run: a desktop without an icon theme of its own (or only the bare "hicolor")
// gets the packaged Adwaita theme.
void EnsureIconTheme()
{
  static bool done = false;
  if (done)
    return;
  done = true;
  const QString current = QIcon::themeName();
  if (!current.isEmpty() && current != QLatin1String("hicolor"))
    return;
  // Where the system keeps its themes, also when the platform does not say.
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                      QStandardPaths::LocateDirectory))
    if (!paths.contains(dir))
      paths << dir;
  for (const QString& dir : paths)
    if (QFileInfo::exists(dir + QStringLiteral("/Adwaita/index.theme"))) {
      QIcon::setThemeSearchPaths(paths);
      QIcon::setThemeName(QStringLiteral("Adwaita"));
      return;
    }
}
}  // namespace

QIcon TemaIkonu(const QString& name, QStyle::StandardPixmap fallback)
{
  EnsureIconTheme();
  if (!name.isEmpty() && QIcon::hasThemeIcon(name))
    return QIcon::fromTheme(name);
  return QApplication::style()->standardIcon(fallback);
}

namespace {
QToolBar* NewBar(QWidget* parent, bool small)
{
  auto* bar = new QToolBar(parent);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);  // not customisable by the user
  bar->setToolButtonStyle(small ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
  bar->setIconSize(small ? QSize(16, 16) : QSize(24, 24));
  return bar;
}
}  // namespace

QToolBar* ToolBaraDonustur(QWidget* Form, bool SmallButtons)
{
  auto* cool = Form->findChild<QWidget*>(QStringLiteral("CoolBar1"));
  if (!cool || cool->isHidden())
    return nullptr;
  auto* source = Form->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
  if (auto* status = Form->findChild<QStatusBar*>(QStringLiteral("StatusBar")))
    status->hide();

  QWidget* host = Form->findChild<QWidget*>(QStringLiteral("cxTabSheetListe"));
  if (!host)
    host = Form;
  QToolBar* bar = NewBar(host, SmallButtons);
  bar->setObjectName(QStringLiteral("dxBar"));
  if (auto* box = qobject_cast<QBoxLayout*>(host->layout()))
    box->insertWidget(0, bar);
  else if (!host->layout())
    (new QVBoxLayout(host))->addWidget(bar);
  else
    host->layout()->addWidget(bar);

  bool beginGroup = false;
  const QList<QAction*> actions = source ? source->actions() : QList<QAction*>();
  for (QAction* a : actions) {
    if (a->isSeparator()) {
      if (!a->property("Divider").toBool())
        beginGroup = true;
      continue;
    }
    if (beginGroup && !bar->actions().isEmpty())
      bar->addSeparator();
    beginGroup = false;
    auto* srcButton = qobject_cast<QToolButton*>(source->widgetForAction(a));
    QMenu* menu = srcButton ? srcButton->menu() : nullptr;
    if (!menu)
      menu = a->menu<QMenu*>();
    if (!menu) {
      bar->addAction(a);
      continue;
    }
    // A button the screen made itself stands for a bare action: the new button shows the
    // old one's caption, picture and hint.
    if (srcButton && a->text().isEmpty()) {
      a->setText(srcButton->text());
      a->setIcon(srcButton->icon());
      a->setToolTip(srcButton->toolTip());
    }
    // A drop-down button: its menu may fill itself when it opens, so it is opened once now.
    emit menu->aboutToShow();
    auto* btn = new QToolButton(bar);
    btn->setToolButtonStyle(bar->toolButtonStyle());
    btn->setIconSize(bar->iconSize());
    btn->setDefaultAction(a);
    auto* popup = new QMenu(btn);
    popup->setObjectName(QStringLiteral("dxBarPopup"));
    const QList<QAction*> items = menu->actions();
    if (items.size() > 1)
      for (QAction* item : items)
        popup->addAction(item);
    btn->setMenu(popup);
    // A button that only opened its menu still does; another runs its work, its arrow opening
    // the menu.
    btn->setPopupMode(srcButton && srcButton->popupMode() == QToolButton::InstantPopup ? QToolButton::InstantPopup
                                                                                       : QToolButton::MenuButtonPopup);
    // A button of its own, not one the bar makes for an action: it follows the bar's style
    // and size when a screen makes the bar small, and its action's visibility.
    QObject::connect(bar, &QToolBar::toolButtonStyleChanged, btn, &QToolButton::setToolButtonStyle);
    QObject::connect(bar, &QToolBar::iconSizeChanged, btn, &QToolButton::setIconSize);
    QAction* yer = bar->addWidget(btn);
    yer->setVisible(a->isVisible());
    QObject::connect(a, &QAction::changed, yer, [yer, a] { yer->setVisible(a->isVisible()); });
  }
  bar->show();
  cool->hide();
  return bar;
}

namespace {
void FillTab(QBoxLayout* tab, QMenu* item)
{
  if (!item || !item->menuAction()->isVisible() || !item->isEnabled() || item->actions().isEmpty())
    return;
  QToolBar* bar = NewBar(nullptr, false);
  bar->setObjectName(QStringLiteral("RibbonBar"));
  bool beginGroup = false;
  const QList<QAction*> subs = item->actions();
  for (QAction* a : subs) {
    if (a->menu<QMenu*>())
      continue;
    if (!a->isVisible())
      continue;
    if (a->isSeparator()) {
      beginGroup = true;
      continue;
    }
    if (beginGroup && !bar->actions().isEmpty())
      bar->addSeparator();
    beginGroup = false;
    bar->addAction(a);
  }
  if (bar->actions().isEmpty()) {
    delete bar;
  } else {
    auto* group = new QGroupBox(CaptionTemizle(item->title()));
    group->setObjectName(QStringLiteral("RibbonGroup"));
    auto* l = new QVBoxLayout(group);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(bar);
    tab->insertWidget(tab->count() - 1, group);  // before the closing stretch
  }
  for (QAction* a : subs)
    if (auto* sub = a->menu<QMenu*>())
      FillTab(tab, sub);
}
}  // namespace

namespace {
// The menu a tab of the ribbon was made from, while it lasts.
class TKaynakMenu final : public QObject {
public:
  explicit TKaynakMenu(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kAd)); }
  static TKaynakMenu* Of(const QObject* Page)
  {
    return dynamic_cast<TKaynakMenu*>(Page->findChild<QObject*>(QLatin1String(kAd), Qt::FindDirectChildrenOnly));
  }
  QPointer<QMenu> Menu;

private:
  static constexpr const char* kAd = "korKaynakMenu";
};

// The items of the ribbon's current tab as a menu: the menu the tab was made from, its groups
// its sub-menus, so that each item's letter is unique where it is chosen; a tab made otherwise
// lists a heading per group, its buttons' actions in their order.
void RibbonMenusuAc(QTabWidget* Ribbon)
{
  QWidget* page = Ribbon->currentWidget();
  if (!page)
    return;
  QTabBar* sekmeler = Ribbon->tabBar();
  const QPoint yer = sekmeler->mapToGlobal(sekmeler->tabRect(Ribbon->currentIndex()).bottomLeft());
  QMenu menu(Ribbon);
  menu.setObjectName(QStringLiteral("RibbonMenu"));
  if (TKaynakMenu* k = TKaynakMenu::Of(page); k && k->Menu) {
    // A copy of its own: a choice that builds the window's menus again leaves it whole.
    std::function<void(const QMenu*, QMenu*)> kopyala = [&kopyala](const QMenu* from, QMenu* to) {
      for (QAction* a : from->actions()) {
        if (!a->isVisible())
          continue;
        if (a->isSeparator())
          to->addSeparator();
        else if (auto* alt = a->menu<QMenu*>())
          kopyala(alt, to->addMenu(alt->title()));
        else
          to->addAction(a);
      }
    };
    kopyala(k->Menu, &menu);
    if (!menu.isEmpty())
      menu.exec(yer);
    return;
  }
  for (QGroupBox* group : page->findChildren<QGroupBox*>(QStringLiteral("RibbonGroup"))) {
    auto* bar = group->findChild<QToolBar*>();
    if (!bar)
      continue;
    bool any = false;
    for (QAction* a : bar->actions())
      any = any || (!a->isSeparator() && a->isVisible());
    if (!any)
      continue;
    menu.addSection(group->title());
    for (QAction* a : bar->actions())
      if (a->isSeparator())
        menu.addSeparator();
      else if (a->isVisible())
        menu.addAction(a);
  }
  if (!menu.isEmpty())
    menu.exec(yer);
}

// The ribbon is reached from the keyboard as a menu bar is: on its tabs Left and Right go
// from tab to tab, and Down, Enter or Space open the tab's items as a menu, taken with the
// arrows and Enter or with an item's letter; Alt and a tab's letter open that tab's items
// from anywhere in the window.
class TRibbonTuslari final : public QObject {
public:
  explicit TRibbonTuslari(QTabWidget* Ribbon) : QObject(Ribbon), m_ribbon(Ribbon) {}
  bool eventFilter(QObject*, QEvent* e) override
  {
    if (e->type() == QEvent::Shortcut) {
      const QKeySequence key = static_cast<QShortcutEvent*>(e)->key();
      for (int i = 0; i < m_ribbon->count(); ++i)
        if (!key.isEmpty() && QKeySequence::mnemonic(m_ribbon->tabText(i)) == key) {
          m_ribbon->setCurrentIndex(i);
          m_ribbon->tabBar()->setFocus(Qt::ShortcutFocusReason);
          RibbonMenusuAc(m_ribbon);
          return true;
        }
      return false;
    }
    if (e->type() != QEvent::KeyPress)
      return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    switch (k->key()) {
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      RibbonMenusuAc(m_ribbon);
      return true;
    default:
      return false;
    }
  }

private:
  QTabWidget* m_ribbon;
};
}  // namespace

namespace {
// A letter a tab is opened by with Alt: the one its menu marks, else the first of its caption
// no other tab has, among the letters of the English keyboard first, then Ç, Ö and Ü of the
// Turkish one (never ı or İ, whose capitals are other letters' on other layouts).
QString HarfliBaslik(const QString& Menu, const QString& Caption, QString& Kullanilan)
{
  bool turkce = false;
  const auto uygun = [&Kullanilan, &turkce](QChar c) {
    const QChar b = c.toUpper();
    const bool harf = c.unicode() < 128 ? b.isLetterOrNumber()
                                        : turkce && QStringLiteral("ÇÖÜ").contains(b);
    return harf && !Kullanilan.contains(b);
  };
  int at = -1;
  const QKeySequence isaret = QKeySequence::mnemonic(Menu);
  if (!isaret.isEmpty()) {
    const QString k = isaret.toString(QKeySequence::PortableText).section(QLatin1Char('+'), -1);
    for (int i = 0; i < Caption.size() && at < 0; ++i)
      if (Caption[i].toUpper() == k.at(0).toUpper() && uygun(Caption[i]))
        at = i;
  }
  for (int i = 0; i < Caption.size() && at < 0; ++i)
    if (uygun(Caption[i]))
      at = i;
  turkce = true;
  for (int i = 0; i < Caption.size() && at < 0; ++i)
    if (uygun(Caption[i]))
      at = i;
  QString out;
  for (int i = 0; i < Caption.size(); ++i) {
    if (i == at)
      out += QLatin1Char('&');
    out += Caption[i];
    if (Caption[i] == QLatin1Char('&'))
      out += QLatin1Char('&');
  }
  if (at >= 0)
    Kullanilan += Caption[at].toUpper();
  return out;
}
}  // namespace

void RibbonaDonustur(QMenuBar* Menu, QTabWidget* Ribbon)
{
  if (!Ribbon->property("korRibbonTuslari").toBool()) {
    Ribbon->setProperty("korRibbonTuslari", true);
    Ribbon->tabBar()->installEventFilter(new TRibbonTuslari(Ribbon));
    Ribbon->tabBar()->setFocusPolicy(Qt::StrongFocus);
  }
  while (Ribbon->count() > 0) {
    QWidget* page = Ribbon->widget(0);
    Ribbon->removeTab(0);
    delete page;
  }
  const QList<QAction*> tops = Menu->actions();
  QString harfler;
  for (QAction* top : tops) {
    auto* menu = top->menu<QMenu*>();
    if (!menu || !top->isVisible() || !top->isEnabled())
      continue;
    auto* page = new QWidget;
    auto* l = new QHBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    l->addStretch(1);
    Ribbon->addTab(page, HarfliBaslik(top->text(), CaptionTemizle(top->text()), harfler));
    (new TKaynakMenu(page))->Menu = menu;
    FillTab(l, menu);
  }
}

const QList<QPair<QString, QString>>& GridTexts()
{
  static const QList<QPair<QString, QString>> texts = {
      {QStringLiteral("You cannot create recursive levels"), QStringLiteral("Yinelemeli seviyeler oluşturamazsınız")},
      {QStringLiteral("Delete record?"), QStringLiteral("Kayıt silinsin mi ?")},
      {QStringLiteral("Delete all selected records?"), QStringLiteral("Seçili tüm kayıtlar silinsin mi ?")},
      {QStringLiteral("<No data to display>"), QStringLiteral("<Gösterilecek kayıt yok>")},
      {QStringLiteral("Click here to add a new row"), QStringLiteral("Yeni satır eklemek için buraya tıklayın")},
      {QStringLiteral("<Filter is Empty>"), QStringLiteral("<Filtre boş>")},
      {QStringLiteral("Customization"), QStringLiteral("Özelleştirme")},
      {QStringLiteral("Columns"), QStringLiteral("Sütunlar")},
      {QStringLiteral("Drag a column header here to group by that column"), QStringLiteral("Gruplamak istediğiniz sütunu buraya sürükleyin")},
      {QStringLiteral("Customize..."), QStringLiteral("Özelleştir")},
      {QStringLiteral("Click here to show/hide/move columns"), QStringLiteral("Görünür sütunları seçmek için tıklayın")},
      {QStringLiteral("Bands"), QStringLiteral("Bantlar")},
      {QStringLiteral("Click here to show/hide/move bands"), QStringLiteral("Görünür bantları seçmek için tıklayın")},
      {QStringLiteral("Rows"), QStringLiteral("Satırlar")},
      {QStringLiteral("Missing an intermediary component!\r\nPlease add a %s component to the form."),
       QStringLiteral("Bulunamayan aracı bileşen!\r\nLütfen bir %s bileşeni forma ekleyin.")},
      {QStringLiteral("cxGrid does not exist"), QStringLiteral("cxGrid yok")},
      {QStringLiteral("Component does not exist"), QStringLiteral("Bileşen yok")},
      {QStringLiteral("Import error"), QStringLiteral("İçe aktarım hatası")},
      {QStringLiteral("Grid view does not exist"), QStringLiteral("Grid görünümü yok")},
      {QStringLiteral("equals"), QStringLiteral("eşit")},
      {QStringLiteral("does not equal"), QStringLiteral("eşit değil")},
      {QStringLiteral("is less than"), QStringLiteral("küçük")},
      {QStringLiteral("is less than or equal to"), QStringLiteral("küçük veya eşit")},
      {QStringLiteral("is greater than"), QStringLiteral("büyük")},
      {QStringLiteral("is greater than or equal to"), QStringLiteral("büyük veya eşit")},
      {QStringLiteral("like"), QStringLiteral("içerir")},
      {QStringLiteral("not like"), QStringLiteral("içermez")},
      {QStringLiteral("between"), QStringLiteral("arasında")},
      {QStringLiteral("not between"), QStringLiteral("arasında değil")},
      {QStringLiteral("in"), QStringLiteral("içinde olan")},
      {QStringLiteral("not in"), QStringLiteral("içinde olmayan")},
      {QStringLiteral("is yesterday"), QStringLiteral("dün")},
      {QStringLiteral("is today"), QStringLiteral("bugün")},
      {QStringLiteral("is tomorrow"), QStringLiteral("yarın")},
      {QStringLiteral("is last week"), QStringLiteral("geçen hafta")},
      {QStringLiteral("is last month"), QStringLiteral("geçen ay")},
      {QStringLiteral("is last year"), QStringLiteral("geçen sene")},
      {QStringLiteral("is this week"), QStringLiteral("bu hafta")},
      {QStringLiteral("is this month"), QStringLiteral("bu ay")},
      {QStringLiteral("is this year"), QStringLiteral("bu sene")},
      {QStringLiteral("is next week"), QStringLiteral("gelecek hafta")},
      {QStringLiteral("is next month"), QStringLiteral("gelecek ay")},
      {QStringLiteral("is next year"), QStringLiteral("gelecek sene")},
      {QStringLiteral("and"), QStringLiteral("ve")},
      {QStringLiteral("or"), QStringLiteral("veya")},
      {QStringLiteral("not"), QStringLiteral("değil")},
      {QStringLiteral("blank"), QStringLiteral("boş")},
      {QStringLiteral("is blank"), QStringLiteral("boşluk")},
      {QStringLiteral("is not blank"), QStringLiteral("boşluk değil")},
      {QStringLiteral("begins with"), QStringLiteral("ile başlayan")},
      {QStringLiteral("does not begin with"), QStringLiteral("ile başlamayan")},
      {QStringLiteral("ends with"), QStringLiteral("ile biten")},
      {QStringLiteral("does not end with"), QStringLiteral("ile bitmeyen")},
      {QStringLiteral("contains"), QStringLiteral("içeren")},
      {QStringLiteral("does not contain"), QStringLiteral("içermeyen")},
      {QStringLiteral("(All)"), QStringLiteral("Hepsi")},
      {QStringLiteral("(Custom...)"), QStringLiteral("Özel...")},
      {QStringLiteral("(Blanks)"), QStringLiteral("(Boş olanlar)")},
      {QStringLiteral("(NonBlanks)"), QStringLiteral("(Boş olmayanlar)")},
      {QStringLiteral("AND"), QStringLiteral("VE")},
      {QStringLiteral("OR"), QStringLiteral("VEYA")},
      {QStringLiteral("NOT AND"), QStringLiteral("VE DEĞİL")},
      {QStringLiteral("NOT OR"), QStringLiteral("VEYA DEĞİL")},
      {QStringLiteral("Filter"), QStringLiteral("Filtre")},
      {QStringLiteral("&Add Condition"), QStringLiteral("&Koşul ekle")},
      {QStringLiteral("Add &Group"), QStringLiteral("&Grup ekle")},
      {QStringLiteral("&Remove Row"), QStringLiteral("&Satır kaldır")},
      {QStringLiteral("Clear &All"), QStringLiteral("Hepsini &temizle")},
      {QStringLiteral("press the button to add a new condition"), QStringLiteral("yeni koşul eklemek için tuşa basın")},
      {QStringLiteral("applies to the following conditions"), QStringLiteral("aşağıdaki koşulları uygulayın")},
      {QStringLiteral("<root>"), QStringLiteral("<kök>")},
      {QStringLiteral("<empty>"), QStringLiteral("<boş>")},
      {QStringLiteral("Can't build filter from source"), QStringLiteral("Kaynaktan filtrelenemiyor")},
      {QStringLiteral("Custom Filter"), QStringLiteral("Özel filtre")},
      {QStringLiteral("Invalid value"), QStringLiteral("Geçersiz değer")},
      {QStringLiteral("Use"), QStringLiteral("Kullan")},
      {QStringLiteral("to represent any single character"), QStringLiteral("tek karakteri temsil etmek için")},
      {QStringLiteral("to represent any series of characters"), QStringLiteral("peş peşe karakterleri temsil etmek için")},
      {QStringLiteral("AND"), QStringLiteral("VE")},
      {QStringLiteral("OR"), QStringLiteral("VEYA")},
      {QStringLiteral("Show rows where:"), QStringLiteral("Satırları goster")},
      {QStringLiteral("Filter builder"), QStringLiteral("Filtre hazırlayıcı")},
      {QStringLiteral("untitled.flt"), QStringLiteral("isimsiz.flt")},
      {QStringLiteral("Open an existing filter"), QStringLiteral("Filtre aç")},
      {QStringLiteral("Save the active filter to file"), QStringLiteral("Geçerli filtreyi kaydet")},
      {QStringLiteral("&Save As..."), QStringLiteral("&Farklı kaydet")},
      {QStringLiteral("&Open..."), QStringLiteral("&Aç...")},
      {QStringLiteral("&Apply"), QStringLiteral("&Uygula")},
      {QStringLiteral("OK"), QStringLiteral("Tamam")},
      {QStringLiteral("Cancel"), QStringLiteral("İptal")},
      {QStringLiteral("Filters (*.flt)|*.flt"), QStringLiteral("Filtreler (*.flt)|*.flt")},
  };
  return texts;
}

namespace {
const QHash<QString, QString>& TextIndex()
{
  static const QHash<QString, QString> index = [] {
    QHash<QString, QString> h;
    for (const auto& [en, tr] : GridTexts())
      h.insert(en, tr);
    return h;
  }();
  return index;
}

// Qt's own texts its Turkish translation leaves out: the kinds of the file dialog's "Tür"
// column. Qt's translation is asked first; these answer only where it has nothing.
QString QtEksik(const char* context, const char* sourceText)
{
  if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
    return QString();
  static const QHash<QString, QString> kinds{
      {QStringLiteral("Folder"), QStringLiteral("Klasör")}, {QStringLiteral("File Folder"), QStringLiteral("Dosya Klasörü")}, {QStringLiteral("Drive"), QStringLiteral("Sürücü")}, {QStringLiteral("Shortcut"), QStringLiteral("Kısayol")}, {QStringLiteral("Alias"), QStringLiteral("Takma Ad")}, {QStringLiteral("Unknown"), QStringLiteral("Bilinmiyor")}};
  return kinds.value(QString::fromUtf8(sourceText));
}

// Answers only the program's grid texts, in their own context, and the few of Qt's own above;
// every other text (Qt's own among them) is left to its own translation.
class TGridTextsTranslator : public QTranslator {
public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char*, int) const override
  {
    if (!context || !sourceText)
      return QString();
    if (qstrcmp(context, GridTextContext) != 0)
      return QtEksik(context, sourceText);
    return TextIndex().value(QString::fromUtf8(sourceText));
  }
};
}  // namespace

QString GridText(const QString& English) { return TextIndex().value(English, English); }

void GridTextsYukle()
{
  static TGridTextsTranslator* installed = nullptr;
  if (installed)
    return;
  installed = new TGridTextsTranslator(QCoreApplication::instance());
  QCoreApplication::installTranslator(installed);
  BosKayitYazisiHerIzgarada();
  // Qt's own dialogs and buttons speak Turkish through Qt's own translation.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
}

namespace {
// Paints the empty grid's text over what the view itself paints.
class TBosKayitYazisi final : public QObject {
public:
  explicit TBosKayitYazisi(QAbstractItemView* Grid) : QObject(Grid), m_grid(Grid) {}
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (e->type() != QEvent::Paint || m_icinde)
      return false;
    const QAbstractItemModel* m = m_grid->model();
    if (m && m->rowCount() > 0)
      return false;
    m_icinde = true;
    QCoreApplication::sendEvent(o, e);  // the view paints itself first
    m_icinde = false;
    QPainter p(m_grid->viewport());
    p.setPen(m_grid->palette().color(QPalette::PlaceholderText));
    p.drawText(m_grid->viewport()->rect().adjusted(4, 8, -4, 0), Qt::AlignHCenter | Qt::AlignTop,
               GridText(QStringLiteral("<No data to display>")));
    return true;
  }

private:
  QAbstractItemView* m_grid;
  bool m_icinde = false;
};
}  // namespace

void BosKayitYazisi(QAbstractItemView* Grid)
{
  if (!Grid || Grid->property("korBosKayitYazisi").toBool())
    return;
  Grid->setProperty("korBosKayitYazisi", true);
  Grid->viewport()->installEventFilter(new TBosKayitYazisi(Grid));
}

namespace {
// Gives each table grid its empty text as it is first laid out, whoever made it.
class TBosKayitGozcusu final : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (e->type() == QEvent::Polish && o->isWidgetType())
      if (auto* t = qobject_cast<QTableView*>(o); t && !(t->parentWidget() && t->parentWidget()->inherits("QCalendarWidget")))
        BosKayitYazisi(t);
    return false;
  }
};
}  // namespace

void BosKayitYazisiHerIzgarada()
{
  static TBosKayitGozcusu* gozcu = nullptr;
  if (gozcu || !QCoreApplication::instance())
    return;
  gozcu = new TBosKayitGozcusu(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(gozcu);
}
