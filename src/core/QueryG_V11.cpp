/*
 * Runs a list screen that searches while the user types and opens rows either in a modal edit
 * screen or in tabs beside the list. The search box, its pause timer, Enter and the find buttons
 * lead to ActionBulExecute, which sets EkKosullar2, the bound ARAMA values and m_limit. KapatAc
 * then joins conditions, order and limit to OriginalQuery and hands the text to the base's
 * Yeniden. IlkYukleme keeps typing from starting another search during a reading, and FormF is the
 * edit screen in use, null when its tab closes. showEvent runs FormCreate before the first search.
 */
#include "QueryG_V11.h"

#include <memory>

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "KorWorkstation.h"
#include "Pickers.h"
#include "QueryF.h"
#include "ScreenRegistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <memory>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

// Replaceable, so the Shift key need not be read from the keyboard; ActionBulExecute asks it when
// the search is not already for all rows.
std::function<bool()> TFormQueryG_V11::ShiftBasili = [] { return ShiftPressed(); };

// Gives the condition without its always-true parts, and an empty text when nothing else is in it,
// so a caller can tell "no condition" by isEmpty(). "(1 = 1) AND (KOD=5)" becomes "(KOD=5)"; "(1 =
// 1)" becomes empty.
QString KosulTemizle(const QString& Kosul)
{
  QString s = Kosul;
  s.replace(QStringLiteral("1 = 1"), QStringLiteral("1=1"));
  s = s.trimmed();
  if (s == QStringLiteral("(1=1)") || s == QStringLiteral("1=1"))
    return {};
  // Only terms joined by AND are removed, since "(1=1) AND X" equals X. One joined by OR stays, as
  // dropping it would change which rows match.
  static const QRegularExpression always(QStringLiteral(R"(\(1=1\) AND|AND \(1=1\))"),
                                         QRegularExpression::CaseInsensitiveOption);
  s.remove(always);
  return s.trimmed();
}

void TurkceBuyukHarfKutusu(QLineEdit* Kutu)
{
  // textEdited comes from the user's typing and not from setText, so the handler does not call
  // itself again. setText moves the cursor to the end, hence the position is kept and put back for
  // typing in the middle of a text.
  QObject::connect(Kutu, &QLineEdit::textEdited, Kutu, [Kutu](const QString& t) {
    const QString u = AnsiUpperCaseTr(t);
    if (u != t) {
      const int pos = Kutu->cursorPosition();
      Kutu->setText(u);
      Kutu->setCursorPosition(pos);
    }
  });
}

// Joins the three conditions into one text for WHERE, empty when none restricts. With "X=1", "K=5"
// and "AND S=3" the text grows to "(X=1) AND (1=1) AND (K=5) AND S=3", and the last KosulTemizle
// takes the "(1=1)" out again.
QString KosulBirlestir(const QString& BaslangicSartlari, const QString& EkKosullar2, const QString& EkSartlar)
{
  const QString bas = KosulTemizle(BaslangicSartlari);
  const QString ek2 = KosulTemizle(EkKosullar2);
  QString e = KosulTemizle(EkSartlar);
  // EkSartlar may bring its own connective at either end, and AND is used when it has none. "S=3
  // OR" and "OR S=3" both give the connective OR and the condition "S=3".
  QString baglac = QStringLiteral("AND");
  // Three characters are enough for both words: the end " OR" trims to "OR", while a word such as
  // "FOR" stays different and is not taken for a connective.
  const QString son = e.right(3).trimmed().toUpper();
  if (son == QStringLiteral("OR") || son == QStringLiteral("AND")) {
    baglac = son;
    e = e.left(e.size() - 3).trimmed();
  } else if (e.startsWith(QStringLiteral("OR "), Qt::CaseInsensitive)) {
    baglac = QStringLiteral("OR");
    e = e.mid(3);
  } else if (e.startsWith(QStringLiteral("AND "), Qt::CaseInsensitive)) {
    e = e.mid(4);
  }
  // The neutral first term lets each following part be added with its connective in front,
  // whichever of them are empty.
  QString w = QStringLiteral("(1=1)");
  if (!ek2.isEmpty())
    w += QStringLiteral(" AND (") + ek2 + QStringLiteral(")");
  if (!e.isEmpty())
    w += QLatin1Char(' ') + baglac + QLatin1Char(' ') + e;
  if (!bas.isEmpty())
    w = QStringLiteral("(") + bas + QStringLiteral(") AND ") + w;
  return KosulTemizle(w);
}

namespace {
// One property name with three uses: -1 on the "Liste" page marks it as not closable, 1 on
// ActionKayitDegistir makes it view-only, and on the items of MenuSecenekYukle it holds the line's
// index.
const char* const kTag = "Tag";

void SetCaption(QAction* a, const QString& caption, const QString& hint)
{
  a->setText(caption);
  a->setToolTip(hint);
}
}  // namespace

TFormQueryG_V11::TFormQueryG_V11(QWidget* parent, TDM* dm) : TFormQueryG(parent, dm)
{
  setObjectName(QStringLiteral("FormQueryG_V11"));
  RegistryRoot = QStringLiteral("Software/Korvando/Tibrova/GridSettings/");
  SekmeliGosterim = CurrentParam.SekmeliGosterim;
  // A zero or negative setting leaves the default limit as it is, so the setting cannot switch the
  // limit off.
  if (CurrentParam.DB_MaxRecords > 0)
    DB_MaxRecords = CurrentParam.DB_MaxRecords;
  // Zero is taken here, unlike for the record limit: it turns the search after a pause off,
  // because the timer starts only for values above 0.
  if (CurrentParam.AramaBeklemesi >= 0)
    AramaBeklemesi = CurrentParam.AramaBeklemesi;

  // The base's actions with this list's captions.
  SetCaption(ActionKayitEkle, QStringLiteral("Ekle"), QStringLiteral("Yeni kayıt ekle"));
  SetCaption(ActionKayitSil, QStringLiteral("Sil"), QStringLiteral("Kaydı tamamen sil"));
  ActionKayitSil->setShortcut({});  // Ctrl+Delete belongs to the grid
  SetCaption(ActionKayitKopyala, QStringLiteral("Kopyala"), QStringLiteral("Kaydın kopyasını oluştur"));
  ActionKayitIptal->setEnabled(true);
  SetCaption(ActionSQLGoster, QStringLiteral("SQL Göster"), QStringLiteral("SQL kodunu göster"));
  SetCaption(ActionPrintGrid, QStringLiteral("Listedeki Kayıtları Yazdır"),
             QStringLiteral("Listedeki kayıtları göründüğü düzende yazdır"));
  ActionHistory->setVisible(false);  // this list keeps no history of its own
  ActionHistory->setEnabled(false);

  ActionYazdir = MakeAction(this, "ActionYazdir", QStringLiteral("Yazdır"), QStringLiteral("Yazdır"),
                            QKeySequence(Qt::CTRL | Qt::Key_P));
  ActionYazdir->setVisible(false);
  ActionDegistirKaydet = MakeAction(this, "ActionDegistirKaydet", QStringLiteral("Değiştir/Kaydet"),
                                    QStringLiteral("üm kayıtları değiştir kaydet"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_U));
  ActionBul = MakeAction(this, "ActionBul", QStringLiteral("Bul"), QStringLiteral("Koşulu sağlayan kayıtları bul"));
  ActionBulTamami = MakeAction(this, "ActionBulTamami", QStringLiteral("Tümünü Bul"),
                               QStringLiteral("Koşulu sağlayan tüm kayıtları bul (yavaş olabilir)"));
  ActionTemizle = MakeAction(this, "ActionTemizle", QStringLiteral("Temizle"), QStringLiteral("Arama koşullarını temizle"));
  ActionKayitGecmis = MakeAction(this, "ActionKayitGecmis", QStringLiteral("Değişiklik Geçmişi"),
                                 QStringLiteral("Değişiklik geçmişi"));
  ActionKayitGecmis->setVisible(false);
  ActionKayitGecmis->setEnabled(false);
  ActionKayitGoster = MakeAction(this, "ActionKayitGoster", QStringLiteral("Kayıt Göster"), {});

  connect(ActionDegistirKaydet, &QAction::triggered, this, [this] { ActionDegistirKaydetExecute(); });
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(false); });
  connect(ActionBulTamami, &QAction::triggered, this, [this] { ActionBulExecute(true); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  // Passes itself as requester, by which ViewOnly knows that the row is to be shown and not
  // changed.
  connect(ActionKayitGoster, &QAction::triggered, this, [this] { Degistir(ActionKayitGoster); });

  // The search panel.
  auto* sl = new QHBoxLayout(PanelFilter);
  sl->setContentsMargins(4, 2, 4, 2);
  LabelArama = new QLabel(QStringLiteral("Arama"), PanelFilter);
  LabelArama->setObjectName(QStringLiteral("LabelArama"));
  EditArama = new QLineEdit(PanelFilter);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  EditArama->setClearButtonEnabled(true);
  auto button = [this](const char* name, QAction* a) {
    auto* b = new QPushButton(a->text(), PanelFilter);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(a->toolTip());
    // A dialog's auto-default button would be pressed by Enter in the search box, beside the
    // search that Enter already starts.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    return b;
  };
  ButtonBul = button("ButtonBul", ActionBul);
  ButtonBulTamami = button("ButtonBulTamami", ActionBulTamami);
  ButtonTemizle = button("ButtonTemizle", ActionTemizle);
  sl->addWidget(LabelArama);
  sl->addWidget(EditArama, 1);
  sl->addWidget(ButtonBul);
  sl->addWidget(ButtonBulTamami);
  sl->addWidget(ButtonTemizle);

  TimerArama = new QTimer(this);
  TimerArama->setObjectName(QStringLiteral("TimerArama"));
  // Single shot together with the restart at each change gives one search per pause: with 400 ms,
  // letters typed 100 ms apart search once, 400 ms after the last.
  TimerArama->setSingleShot(true);
  connect(TimerArama, &QTimer::timeout, this, [this] { ActionBulExecute(false); });
  // The form sees every event of its controls (Enter as Tab): the box's Esc and the
  // panel's double click are taken there, before the box itself.
  // Typed letters become the Turkish capitals; the pause then searches.
  TurkceBuyukHarfKutusu(EditArama);
  // Enter searches as the box's own Enter, not from the form's look at every key: a key rule
  // on the box itself (a picker's, which then chooses the one row found) sees it first.
  connect(EditArama, &QLineEdit::returnPressed, this, [this] { ActionBulExecute(false); });
  connect(EditArama, &QLineEdit::textChanged, this, [this] {
    TimerArama->stop();
    // While ActionBulExecute runs, IlkYukleme is on and a change of the text does not start the
    // timer.
    if (AramaBeklemesi > 0 && !IlkYukleme) {
      TimerArama->setInterval(AramaBeklemesi);
      TimerArama->start();
    }
  });

  // The warning panel that says the list is filtered, with the administrative menu.
  PanelBaslangicKosullari = new QWidget(this);
  PanelBaslangicKosullari->setObjectName(QStringLiteral("PanelBaslangicKosullari"));
  PanelBaslangicKosullari->setStyleSheet(QStringLiteral("background: #c00000; color: white;"));
  PanelBaslangicKosullari->setAutoFillBackground(true);
  auto* wl = new QHBoxLayout(PanelBaslangicKosullari);
  wl->setContentsMargins(2, 2, 2, 2);
  LabelBaslangicKosullari = new QLabel(
      QStringLiteral("  Dikkat. Listedeki kayıtlara bazı filtreler uygulanmıştır ve tüm kayıtlar görüntülenmemektedir."),
      PanelBaslangicKosullari);
  LabelBaslangicKosullari->setObjectName(QStringLiteral("LabelBaslangicKosullari"));
  LabelBaslangicKosullari2 = new QToolButton(PanelBaslangicKosullari);
  LabelBaslangicKosullari2->setObjectName(QStringLiteral("LabelBaslangicKosullari2"));
  LabelBaslangicKosullari2->setText(QStringLiteral("..."));
  LabelBaslangicKosullari2->setAutoRaise(true);
  PopupMenuYonetimsel = new QMenu(this);
  PopupMenuYonetimsel->setObjectName(QStringLiteral("PopupMenuYonetimsel"));
  for (QAction* a : {ActionPrintGrid, ActionRestoreGrid, ActionDegistirKaydet, ActionSQLGoster})
    PopupMenuYonetimsel->addAction(a);
  LabelBaslangicKosullari2->setMenu(PopupMenuYonetimsel);
  LabelBaslangicKosullari2->setPopupMode(QToolButton::InstantPopup);
  wl->addWidget(LabelBaslangicKosullari, 1);
  wl->addWidget(LabelBaslangicKosullari2);
  PanelBaslangicKosullari->hide();

  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ActionPrintGrid);
  PopupMenu1->addAction(ActionKayitGecmis);

  // The list's own controls move into the "Liste" tab of the page control.
  auto* root = qobject_cast<QVBoxLayout*>(layout());
  cxPageControlForms = new QTabWidget(this);
  cxPageControlForms->setObjectName(QStringLiteral("cxPageControlForms"));
  cxPageControlForms->setTabsClosable(true);
  cxPageControlForms->setMovable(true);
  cxTabSheetListe = new QWidget(cxPageControlForms);
  cxTabSheetListe->setObjectName(QStringLiteral("cxTabSheetListe"));
  cxTabSheetListe->setProperty(kTag, -1);
  auto* ll = new QVBoxLayout(cxTabSheetListe);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(0);
  // takeAt gives up the layout item, so it is deleted here; the widget it held lives on and gets
  // the tab page as parent through addWidget. The loop must empty root before the page control is
  // added to it, or the page control would be moved into its own page.
  while (QLayoutItem* it = root->takeAt(0)) {
    if (QWidget* w = it->widget()) {
      // Panel1 takes the spare height and the other controls keep theirs; the warning panel is
      // placed right under CoolBar1.
      ll->addWidget(w, w == Panel1 ? 1 : 0);
      if (w == CoolBar1)
        ll->addWidget(PanelBaslangicKosullari);
    }
    delete it;
  }
  cxPageControlForms->addTab(cxTabSheetListe, QStringLiteral("Liste"));
  // "Liste" cannot be closed.
  cxPageControlForms->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
  // The platform's style decides on which side the close button sits, so both sides are cleared.
  cxPageControlForms->tabBar()->setTabButton(0, QTabBar::LeftSide, nullptr);
  root->addWidget(cxPageControlForms);
  // The one way a tab goes, whether by its close button or by the edit screen finishing. Tabs can
  // be dragged, so the list's page is known by its tag and not by its place.
  connect(cxPageControlForms, &QTabWidget::tabCloseRequested, this, [this](int i) {
    QWidget* page = cxPageControlForms->widget(i);
    if (!page || page->property(kTag).toInt() == -1)
      return;
    cxPageControlForms->removeTab(i);
    // FormF must not go on pointing at a screen that is deleted with its page.
    if (FormF && FormF->parent() == page)
      FormF = nullptr;
    // Deleted later and not at once, because the request may come from the finished signal of the
    // very screen on this page, which is still running.
    page->deleteLater();  // frees the tab's edit screen with it
  });
  cxPageControlForms->tabBar()->hide();
}

TFormQueryG_V11::~TFormQueryG_V11()
{
  // Done here, while the list's own members and controls still exist; the base's destructor runs
  // after this one.
  ListeModelleriniBirak();
}

// KosulTemizle turns this into an empty text, so a list that keeps the default gets no WHERE from
// it.
QString TFormQueryG_V11::VarsayilanBaslangicSarti() const
{
  return QStringLiteral("(1 = 1)");
}

// FormFClass wins and is returned without asking the registry. Otherwise the last letter of the
// list's class name is replaced by F, so a list TFormStokG looks for TFormStokF, and an
// unregistered name gives an empty text. The derived list needs Q_OBJECT, or metaObject() reports
// the name of its base.
QString TFormQueryG_V11::EditScreenClass() const
{
  if (!FormFClass.isEmpty())
    return FormFClass;
  QString name = QString::fromLatin1(metaObject()->className());
  if (name.isEmpty())
    return {};
  name.chop(1);
  name += QLatin1Char('F');
  return TScreenRegistry::Has(name) ? name : QString();
}

// Gives nullptr when no class is known or the created widget is not a TFormQueryF, which is then
// deleted; callers must allow for that. The list is passed as the screen's parent.
TFormQueryF* TFormQueryG_V11::CreateEditScreen()
{
  const QString cls = EditScreenClass();
  if (cls.isEmpty())
    return nullptr;
  QWidget* w = TScreenRegistry::Create(cls, this);
  auto* f = qobject_cast<TFormQueryF*>(w);
  if (!f)
    delete w;
  return f;
}

void TFormQueryG_V11::FormCreate()
{
  if (m_created)
    return;
  // Set before the base runs, so a call that comes back here meanwhile, and each later show,
  // returns at once.
  m_created = true;
  TFormQueryG::FormCreate();
  // A view-only list: the change action shows the row.
  if (!ActionKayitDegistir->isEnabled() && ActionKayitGoster->isEnabled()) {
    SetCaption(ActionKayitDegistir, QStringLiteral("Göster"), QStringLiteral("Kaydı göster"));
    // ViewOnly reads this mark: Degistir then skips the question of the editing right, and a
    // loaded row is opened with SadeceGoster.
    ActionKayitDegistir->setProperty(kTag, 1);
    ActionKayitDegistir->setVisible(true);
    ActionKayitDegistir->setEnabled(true);
  }
}

// A hook for derived lists that does nothing here; it is called after an edit screen is made for a
// tab or for the tabbed bulk save, before a row is loaded into it.
void TFormQueryG_V11::FormFAfterCreate(TFormQueryF*, QAction*) {}

void TFormQueryG_V11::showEvent(QShowEvent* e)
{
  FormCreate();
  // Judged by the query and not by a show counter, so a list that was opened before it is shown is
  // not read a second time.
  const bool first = !QueryG.Active();
  // A list that already has a second tab is switched to tabbed mode, whatever the setting says, so
  // that the tab can be reached.
  if (SekmeliGosterim || cxPageControlForms->count() > 1) {
    SekmeliGosterim = true;
    cxPageControlForms->tabBar()->show();
    StatusBar->hide();
  } else {
    cxPageControlForms->tabBar()->hide();
    if (!FormF && !EditScreenWhenNeeded)
      FormF = CreateEditScreen();
  }
  // Goes past TFormQueryG::showEvent on purpose of order: the first reading is the search below,
  // which brings the record limit and the default sort with it.
  TFormOrj::showEvent(e);
  if (first && AutoOpenOnShow) {
    // An error is told here, since an exception must not leave a Qt event handler.
    try {
      ActionBulExecute(false);
    } catch (const EKorError& ex) {
      Prompter().Error(KorUserMessage(ex));
    }
  }
  PickerOdagi(this);
}

// Builds the SQL anew from OriginalQuery at each call, so conditions do not pile up. A closed list
// is opened only when KapaliysaAc is set; otherwise it just gets the new text. The parts are
// appended, so OriginalQuery must end where a WHERE may follow.
void TFormQueryG_V11::KapatAc(bool KapaliysaAc, int SonKayitRef)
{
  ListeHazirla();
  BaslangicSartlari = KosulTemizle(BaslangicSartlari);
  EkKosullar2 = KosulTemizle(EkKosullar2);
  const bool wasOpen = QueryG.Active();
  // A key below 1 means "stay on the current row". It has to be read now, because Yeniden closes
  // the query.
  if (SonKayitRef < 1)
    SonKayitRef = wasOpen ? CurrentRef() : -1;
  const QString w = KosulBirlestir(BaslangicSartlari, EkKosullar2, EkSartlar);
  QString sql = OriginalQuery;
  if (!w.isEmpty())
    sql += QStringLiteral("\nWHERE ") + w;
  if (!Siralama.isEmpty())
    sql += QStringLiteral("\nORDER BY ") + Siralama;
  // m_limit below 0 means that no search has chosen a limit yet, and 0 means no limit. With
  // DB_MaxRecords 500, -1 gives LIMIT 500, 0 gives no LIMIT and 50 gives LIMIT 50.
  const int limit = m_limit < 0 ? DB_MaxRecords : m_limit;
  if (limit > 0)
    sql += QStringLiteral("\nLIMIT ") + QString::number(limit);
  Yeniden(sql, KapaliysaAc || wasOpen, SonKayitRef);
}

// Starts nothing while a search is under way, so one search does not begin inside another. Errors
// are told here and do not reach the caller.
void TFormQueryG_V11::BeklemeAramasi(bool Araniyor)
{
  if (Araniyor)
    return;
  try {
    ActionBulExecute(false);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// A guard for the time of one typed search: it raises the caller's flag, and its end lowers it,
// stops the timer and forgets the last key press, also after an exception. It keeps references, so
// the list, the flag and the timer must outlive it.
TFormQueryG_V11::TYazilanArama::TYazilanArama(TFormQueryG_V11& Liste, bool& Araniyor, QTimer* Tik)
    : m_liste(Liste), m_araniyor(Araniyor), m_tik(Tik)
{
  m_araniyor = true;
}

TFormQueryG_V11::TYazilanArama::~TYazilanArama()
{
  m_tik->stop();
  m_liste.SonTusaBasma = QDateTime();
  m_araniyor = false;
}

// One search from start to end: limit, conditions and bound values are set, then KapatAc reads the
// rows. Tamami asks for all rows without a limit.
void TFormQueryG_V11::ActionBulExecute(bool Tamami)
{
  KorTarihKutulariDenetle(this);  // no search on a date the box refused
  const bool shift = !Tamami && ShiftBasili();
  // Shift raises the limit to ShiftMaxRecords; when that is 0 or less, Shift means all rows, just
  // as Tamami does.
  Tamami = Tamami || (shift && ShiftMaxRecords <= 0);
  IlkYukleme = true;
  setCursor(Qt::WaitCursor);
  // Undoes the search state on every way out, also when the reading raises. Stopping the timer
  // drops a pause still running from the typing, which would repeat the same search.
  struct TDone {
    TFormQueryG_V11* g;
    ~TDone()
    {
      g->IlkYukleme = false;
      g->TimerArama->stop();
      g->unsetCursor();
    }
  } done{this};
  // The list stays open until the new reading replaces it, so the grid keeps the column
  // widths and order the user gave it since the last search.
  const int ref = QueryG.Active() && !QueryG.IsEmpty() ? CurrentRef() : -1;
  EkKosullar2.clear();
  // Values of the previous search go first, as this one may have fewer columns or no text. Every
  // parameter whose name begins with ARAMA is dropped, so a derived list must not name its own
  // that way.
  for (auto it = QueryG.Params.begin(); it != QueryG.Params.end();)
    it = it.key().startsWith(QStringLiteral("ARAMA")) ? QueryG.Params.erase(it) : std::next(it);
  const QString text = EditArama->text();
  if (!text.isEmpty() && !AramaAlanlari.isEmpty()) {
    // One bound value per column; the pattern matches I, İ, ı and i alike.
    const QString pattern = QStringLiteral("%") + SearchPatternText(text) + QStringLiteral("%");
    // The false "1 = 2" lets each column be added with "or" without treating the first one apart.
    // Two columns give "1 = 2 or (first, :ARAMA0) or (second, :ARAMA1)", so a row matches when
    // either column does.
    QString c = QStringLiteral("(1 = 1)  and (1 = 2 ");
    for (int i = 0; i < AramaAlanlari.size(); ++i) {
      const QString p = QStringLiteral("ARAMA%1").arg(i);
      c += QStringLiteral(" or ") + SearchLikeCondition(AramaAlanlari[i], QLatin1Char(':') + p) + QLatin1Char(' ');
      QueryG.SetParam(p, pattern);
    }
    EkKosullar2 = c + QStringLiteral(" )");
  }
  // Kept after the search, so a later KapatAc, such as a refresh after "Tümünü Bul", reads with
  // the same limit.
  m_limit = Tamami ? 0 : shift ? ShiftMaxRecords
                               : DB_MaxRecords;
  // Under a limit the order decides which rows are read at all: by default those with the highest
  // keys. The text stays in Siralama for later readings.
  if (Siralama.isEmpty())
    Siralama = TableName + QLatin1Char('.') + KeyFieldName + QStringLiteral(" DESC");
  KapatAc(true, ref > 0 ? ref : -1);
}

void TFormQueryG_V11::ActionTemizleExecute()
{
  // Without the blocker, clear() would start the pause timer through textChanged; the search is
  // run directly below instead.
  const QSignalBlocker b(EditArama);
  EditArama->clear();
  EditArama->setFocus();
  ActionBulExecute(false);
}

int TFormQueryG_V11::SekmeSayisi() const
{
  return cxPageControlForms->count() - 1;
}

// True in two cases: the change action was turned into "Göster" by FormCreate, or the request came
// from ActionKayitGoster.
bool TFormQueryG_V11::ViewOnly(QAction* requester) const
{
  return ActionKayitDegistir->property(kTag).toInt() == 1 || requester == ActionKayitGoster;
}

// Opens an edit screen in a tab of its own. Ref from 1 up is the row to change or show, -2 copies
// the current row, and other values start a new row.
void TFormQueryG_V11::SekmedeAc(int Ref, QAction* Action)
{
  for (int i = 1; i < cxPageControlForms->count(); ++i) {
    auto* f = cxPageControlForms->widget(i)->findChild<TFormQueryF*>(QString(), Qt::FindDirectChildrenOnly);
    // A row that already has a tab is brought to the front, so the same row is not edited in two
    // tabs.
    if (f && f->SonKayitRef == Ref) {
      cxPageControlForms->setCurrentIndex(i);
      return;
    }
  }
  auto* page = new QWidget(cxPageControlForms);
  TFormQueryF* f = nullptr;
  try {
    f = CreateEditScreen();
    if (!f) {
      delete page;
      return;
    }
    FormF = f;
    FormFAfterCreate(f, Action);
    // Read before the edit screen loads anything, so the copy is of the row the user stood on.
    const int copyOf = CurrentRef();
    if (Ref >= 1) {
      f->KayitDegistir(Ref);
      if (ViewOnly(Action) && f->QueryF.Active())
        f->SadeceGoster();
    } else if (Ref == -2) {
      f->KayitKopyala(copyOf);
      f->KopyaKayitRef = copyOf;
    } else {
      f->YeniKayitAc();
    }
    TFormOrj::Embed(f, page);
    const int i = cxPageControlForms->addTab(page, f->windowTitle().left(20));
    cxPageControlForms->setCurrentIndex(i);
    cxPageControlForms->tabBar()->show();
    // A screen that closes itself (saved, or given up) takes its tab with it.
    connect(f, &QDialog::finished, page, [this, page] {
      const int at = cxPageControlForms->indexOf(page);
      if (at > 0)
        emit cxPageControlForms->tabCloseRequested(at);
    });
  } catch (...) {
    // FormF is cleared before the page goes, as an embedded screen goes with it; the error is then
    // passed on to the caller.
    if (FormF == f)
      FormF = nullptr;
    delete page;
    throw;
  }
}

void TFormQueryG_V11::ActionKayitEkleExecute()
{
  if (!DuzenlemeIzni())
    return;
  // A tab is not modal, so the method ends here; the message and the new reading below belong to
  // the modal screen, whose exec() gives 1 after a save.
  if (SekmeliGosterim) {
    SekmedeAc(-1, ActionKayitEkle);
    return;
  }
  if (!FormF && EditScreenWhenNeeded)
    FormF = CreateEditScreen();
  if (!FormF || EditEkraniAcik())
    return;
  FormF->YeniKayitAc();
  if (FormF->exec() != 1)
    return;
  WaitMessage(QStringLiteral("Kayıt eklendi!"));
  KapatAc(true, FormF->SonKayitRef);
  UpdateInfo();
}

void TFormQueryG_V11::ActionKayitDegistirExecute()
{
  Degistir(ActionKayitDegistir);
}

// Shared by the change and show actions; requester tells which one asked and so whether the row
// may be changed.
void TFormQueryG_V11::Degistir(QAction* requester)
{
  // Showing a row is anyone's who reaches the list; changing it is the right's.
  if (!ViewOnly(requester) && !DuzenlemeIzni())
    return;
  // A query that is not just browsing is left alone, so a row in the middle of an edit is not
  // disturbed.
  if (!Usable(ActionKayitDegistir) || !QueryG.Active() || QueryG.State() != TDataSetState::dsBrowse)
    return;
  if (QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  if (SekmeliGosterim) {
    SekmedeAc(CurrentRef(), requester);
    return;
  }
  if (!FormF && EditScreenWhenNeeded)
    FormF = CreateEditScreen();
  if (!FormF || EditEkraniAcik())
    return;
  FormF->KayitDegistir(CurrentRef());
  if (ViewOnly(requester) && FormF->QueryF.Active())
    FormF->SadeceGoster();
  if (FormF->exec() == 1) {
    WaitMessage(QStringLiteral("Kayıt değiştirildi!"));
    KapatAc(true, FormF->SonKayitRef);
  }
}

void TFormQueryG_V11::ActionKayitKopyalaExecute()
{
  if (!DuzenlemeIzni() || !QueryG.Active())
    return;
  if (QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  if (SekmeliGosterim) {
    SekmedeAc(-2, ActionKayitKopyala);
    return;
  }
  if (!FormF && EditScreenWhenNeeded)
    FormF = CreateEditScreen();
  KopyaAc();
}

void TFormQueryG_V11::ActionKayitSecExecute()
{
  // A picker must not close with "chosen" when there is no row to choose; the list stays open
  // after the message.
  if (ActionKayitSec->isVisible() && (!QueryG.Active() || QueryG.IsEmpty())) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  TFormQueryG::ActionKayitSecExecute();
}

void TFormQueryG_V11::KopyaKaydedildi(int YeniRef)
{
  KapatAc(true, YeniRef);
}

// Deletes through a query of its own that holds just this row, and gives false after a refusal,
// which it has already told the user.
bool TFormQueryG_V11::DeleteOne(int ref)
{
  // Each key at its own level: a refusal rolls back only this key's work, and the
  // server's transaction stays usable for the next one.
  TDM* dm = Dm();
  TKorTransaction islem(*dm);
  try {
    TKorQuery q;
    OpenOneRow(q, ref);
    // A row that is already gone deletes nothing and still gives true, so the list moves on as
    // after a deletion.
    if (q.RecordCount() == 1)
      q.Delete();  // the borrowed rule may refuse
    islem.Commit();
    return true;
  } catch (const EKorError& e) {
    islem.Rollback();
    Prompter().Error(QStringLiteral("Kayıt silinemedi!\r\rBu kayıt veya bu kayıtla bağlantılı başka kayıtlar başkası "
                                    "tarafından kullanılıyor olabilir!\r\r") +
                     KorUserMessage(e));
    return false;
  }
}

void TFormQueryG_V11::ActionKayitSilExecute()
{
  if (!DuzenlemeIzni() || !Usable(ActionKayitSil) || !QueryG.Active())
    return;
  if (QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  // Pressed again while the rows go: the deleting stops after the current row.
  if (YenidenBasildi())
    return;
  const TSelectedRefList keys = SelectedRefList();
  // With fewer than two rows selected the current row is the one deleted, whatever the selection
  // holds.
  if (keys.size() < 2) {
    if (!Prompter().Confirm(QStringLiteral("Bu kayıt ve ona bağlı tüm bilgiler silinecektir! Onaylıyor musunuz?")))
      return;
    // The grid moves on to the next row, or the previous one at the end; a row that was
    // kept stays the current one.
    const int ref = CurrentRef();
    // The neighbour is found before the deletion, while the grid still shows the row. With rows
    // 10, 20, 30 and 20 current, a deletion leads to 30 and a refusal stays on 20; with 30 current
    // it leads to 20.
    const int next = KomsuRef();
    const bool deleted = DeleteOne(ref);
    KapatAc(true, -1);
    LocateRef(deleted ? next : ref);
    return;
  }
  setCursor(Qt::WaitCursor);
  // Covers the "no" to the question below as well, which leaves the method with the wait cursor
  // already set.
  struct TReset {
    TFormQueryG_V11* g;
    ~TReset()
    {
      g->unsetCursor();
      g->HideProgressMessage();
    }
  } reset{this};
  if (!Prompter().Confirm(QString::number(keys.size()) + QStringLiteral(" adet kaydı silmek istediğinize emin misiniz?")))
    return;
  bool durdur = false;
  {
    // Each row in its own transaction: a stop keeps the rows deleted before it.
    TTopluIslem toplu(
        this, [&durdur] { durdur = true; }, ActionKayitSil);
    int silinen = 0;
    for (int ref : keys) {
      toplu.Ilerleme(silinen, int(keys.size()));
      ShowProgressMessage(QStringLiteral("Silinen: ") + QString::number(ref));
      // The stop is looked at between rows, so a deletion that has begun is finished.
      if (durdur)
        break;
      DeleteOne(ref);
      ++silinen;
    }
    toplu.Ilerleme(silinen, int(keys.size()));
    HideProgressMessage();
  }
  KapatAc(true, -1);
  if (!durdur)
    WaitMessage(QStringLiteral("Silme işlemi sona erdi!"));
}

void TFormQueryG_V11::ActionYenileExecute()
{
  // The -1 keeps the current row, as KapatAc replaces it with that row's key. A list that does not
  // open by itself is read again only if it is already open.
  KapatAc(AutoOpenOnShow, -1);
}

// The limit is worked out as in KapatAc; "no limit" is shown as the largest int, 2147483647.
QString TFormQueryG_V11::SQLGosterMetni() const
{
  const int limit = m_limit < 0 ? DB_MaxRecords : m_limit;
  return QueryG.SQL + QStringLiteral("\n\n** TableName = ") + TableName + QStringLiteral("\n** Max.Records = ") +
         (limit > 0 ? QString::number(limit) : QString::number(std::numeric_limits<int>::max())) +
         QStringLiteral("\n** Başlangıç Şartlar = ") + BaslangicSartlari + QStringLiteral("\n** Ek Şartlar = ") + EkSartlar;
}

void TFormQueryG_V11::ActionSQLGosterExecute()
{
  Prompter().Info(SQLGosterMetni());
}

// Loads each row of the list into the edit screen and saves it, so the screen's own saving rules
// are applied again to every stored row that loads. It is for users of UserType 2 who also have
// the editing right.
void TFormQueryG_V11::ActionDegistirKaydetExecute()
{
  if (CurrentUser.UserType != 2 || !DuzenlemeIzni())
    return;
  if (m_walking) {  // a second press stops the walk after the current row
    TopluDurdur();
    return;
  }
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  // In tabbed mode the walk has an edit screen of its own: the screen of an open tab keeps
  // what was typed there.
  std::unique_ptr<TFormQueryF> own;
  TFormQueryF* f = nullptr;
  if (SekmeliGosterim) {
    own.reset(CreateEditScreen());
    f = own.get();
    if (f)
      FormFAfterCreate(f, ActionDegistirKaydet);
  } else {
    if (!FormF)
      FormF = CreateEditScreen();
    f = FormF;
  }
  if (!f)
    return;
  m_walking = true;
  m_stopWalk = false;
  const bool closeAfter = f->CloseAfterSave;
  // The screen has to stay open from row to row; TDone puts the old value back, as the modal FormF
  // is used again later.
  f->CloseAfterSave = false;
  QueryG.DisableControls();
  f->show();  // the user sees each row being saved
  struct TDone {
    TFormQueryG_V11* g;
    TFormQueryF* f;
    bool closeAfter;
    ~TDone()
    {
      g->QueryG.EnableControls();
      g->HideProgressMessage();
      f->close();
      f->CloseAfterSave = closeAfter;
      g->m_walking = false;
    }
  };
  TDone done{this, f, closeAfter};
  // The guard tells a stop, with the rows saved before it.
  TTopluIslem toplu(
      this, [this] { m_stopWalk = true; }, ActionDegistirKaydet);
  const int n = QueryG.RecordCount();
  const int k = QueryG.FindField(KeyFieldName);
  for (int i = 0; i < n; ++i) {
    toplu.Ilerleme(i, n);
    ShowProgressMessage(QStringLiteral("%1 / %2").arg(i + 1).arg(n));
    if (m_stopWalk)
      return;
    // Reads the key by row index, so the walk does not depend on the query's current row.
    const int ref = QueryG.ValueAt(i, k).toInt();
    if (!f->KayitDegistir(ref))
      continue;
    // show() ran once for the whole walk, so FormShow is called by hand for each loaded row.
    f->FormShow();
    // A refused save is reported by the edit screen; the row is left as stored.
    if (!f->ActionKaydetExecute() && f->QueryF.Active())
      f->QueryF.Cancel();
  }
  toplu.Ilerleme(n, n);
  Prompter().Info(QStringLiteral("İşlem sona erdi."));
}

// Fills a drop-down for the button, a submenu for the menu item, or both; either pointer may be
// null. Items carry their line's index: {"", "Liste", "Etiket"} with 0 to 2 gives two items,
// tagged 1 and 2.
void TFormQueryG_V11::MenuSecenekYukle(QToolButton* AToolButton, QAction* AMenuItem, const QStringList& Satirlar,
                                       int IlkDeger, int SonDeger)
{
  QMenu* popup = AToolButton ? new QMenu(AToolButton) : nullptr;
  QMenu* sub = AMenuItem ? new QMenu(this) : nullptr;
  for (int i = IlkDeger; i <= SonDeger; ++i) {
    // value() gives an empty text beyond the end of the list, so the range may be longer than the
    // lines.
    const QString t = Satirlar.value(i);
    if (t.isEmpty())
      continue;
    if (popup) {
      QAction* a = popup->addAction(t);
      a->setProperty(kTag, i);
      // The default action is looked up now, so it must be set on the button before this call;
      // without one the items do nothing.
      if (QAction* d = AToolButton->defaultAction())
        connect(a, &QAction::triggered, d, [this, d, i] { SecenekCalistir(i, [d] { d->trigger(); }); });
    }
    if (sub) {
      QAction* a = sub->addAction(t);
      a->setProperty(kTag, i);
      connect(a, &QAction::triggered, AMenuItem,
              [this, AMenuItem, i] { SecenekCalistir(i, [AMenuItem] { emit AMenuItem->triggered(); }); });
    }
  }
  if (sub)
    AMenuItem->setMenu(sub);
  if (popup) {
    AToolButton->setMenu(popup);
    // The button's face still runs its default action with no option chosen, and only the arrow
    // opens the menu.
    AToolButton->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

// m_secilenTag holds the chosen option just while Handler runs and is -1 otherwise. The handler
// must read it during the call; one that runs later from the event queue would find -1.
void TFormQueryG_V11::SecenekCalistir(int Tag, const std::function<void()>& Handler)
{
  // The button's own press afterwards must not see this item's tag, also after a failure.
  struct Geri {
    int& t;
    ~Geri() { t = -1; }
  } geri{m_secilenTag};
  m_secilenTag = Tag;
  Handler();
}

void TFormQueryG_V11::KucukIkonlar()
{
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setFixedHeight(22);
  CoolBar1->setFixedHeight(26);
}

bool TFormQueryG_V11::eventFilter(QObject* o, QEvent* e)
{
  if (o == EditArama && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape) {
      if (!EditArama->text().isEmpty())
        EditArama->clear();  // the pause searches again
      else
        ActionBulExecute(false);
      // Taken here so that Esc does not travel on and close the dialog.
      return true;
    }
  } else if (o == PanelFilter && e->type() == QEvent::MouseButtonDblClick) {
    // Shift and a double click on the filter panel show or hide the warning panel with its
    // administrative menu. isHidden() tells the panel's own state, also while a parent is not
    // shown.
    if (static_cast<QMouseEvent*>(e)->modifiers() & Qt::ShiftModifier)
      PanelBaslangicKosullari->setVisible(PanelBaslangicKosullari->isHidden());
  } else if (o == DBGrid && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // The delete action's shortcut was cleared in the constructor, so Ctrl+Delete works through
    // this branch when the grid has the focus.
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
      ActionKayitSilExecute();
      return true;
    }
    if (k->key() == Qt::Key_F8) {
      ActionPrintGridExecute();
      return true;
    }
  }
  return TFormQueryG::eventFilter(o, e);
}
