/*
 * Gives a print button a drop-down menu of the stored designs of one report, and lets the user
 * pick or edit them. The menu is read from the database at each opening. A picked design goes into
 * the report if one is set, its key into the buttons' "Tag" property, and then the print action or
 * the buttons' click signal does the printing. The design command opens the design list over the
 * set report, or over one borrowed from a screen created just for that. Screens carry their
 * reports in a dynamic property, where they are found by name.
 */
#include "ReportButtonMenu.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorText.h"
#include "ReportM.h"
#include "RptDsgnG.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <memory>

namespace {
// Dynamic property holding a screen's reports as a list of untyped pointers. The list owns
// nothing, so a report must live as long as it is looked up through it.
const char* const kReportsProperty = "KorReportComponents";

// A push button with the design menu works as a tool button in its menu mode does: the part
// where the style draws the menu's arrow opens the menu (so do Alt+Down and F4), a click or
// Space or Enter anywhere else is the button's own click, its print. A push button given a
// menu would otherwise open the menu on every press and never click.
class TMenuluDugme : public QObject {
public:
  // The button is the filter's parent, so the filter goes when the button does.
  explicit TMenuluDugme(QPushButton* b) : QObject(b), m_b(b) { b->installEventFilter(this); }

protected:
  bool eventFilter(QObject*, QEvent* e) override
  {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(e);
      // Passed on, a press on the arrow reaches the button's own handling, which opens the menu;
      // any other left press is swallowed and handled here.
      if (m->button() != Qt::LeftButton || OkUzerinde(m->position().toPoint()))
        return false;
      m_basili = true;
      // The button never sees a swallowed press, so its pressed look is set by hand here and while
      // the mouse moves.
      m_b->setDown(true);
      return true;
    }
    case QEvent::MouseMove:
      if (!m_basili)
        return false;
      m_b->setDown(m_b->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()));
      return true;
    case QEvent::MouseButtonRelease: {
      if (!m_basili || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
        return false;
      m_basili = false;
      // The down state is kept in step with the pointer by the move branch, so it must be read
      // before it is reset on the next line.
      const bool tikla = m_b->isDown();  // let go over the button
      m_b->setDown(false);
      if (tikla)
        Q_EMIT m_b->clicked(false);
      return true;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
        m_b->showMenu();
        return true;
      }
      if (k->key() == Qt::Key_Space)
        return true;  // clicks when let go, as a button does
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // A held key repeats its press; only the first one prints.
        if (!k->isAutoRepeat())
          Q_EMIT m_b->clicked(false);
        return true;
      }
      return false;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() != Qt::Key_Space)
        return false;
      // A held Space also sends repeated releases; only the real one clicks.
      if (!k->isAutoRepeat())
        Q_EMIT m_b->clicked(false);
      return true;
    }
    default: return false;
    }
  }

private:
  // The arrow's part is the style's indicator width plus 4 pixels. With an indicator of 12 and a
  // button 100 wide it is x from 84 on, or x below 16 in a right-to-left layout.
  bool OkUzerinde(const QPoint& p) const
  {
    QStyleOptionButton o;
    o.initFrom(m_b);
    o.features = QStyleOptionButton::HasMenu;
    const int ok = m_b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &o, m_b) + 4;
    return m_b->isRightToLeft() ? p.x() < ok : p.x() >= m_b->width() - ok;
  }
  QPushButton* m_b;
  bool m_basili = false;
};
}  // namespace

// A property value is a copy, so the list is read, extended and written back whole.
void KorAddReportComponent(QObject* screen, TKorReport* report)
{
  QVariantList l = screen->property(kReportsProperty).toList();
  l << QVariant::fromValue(static_cast<void*>(report));
  screen->setProperty(kReportsProperty, l);
}

QList<TKorReport*> KorReportComponents(const QObject* screen)
{
  QList<TKorReport*> r;
  if (!screen)
    return r;
  for (const QVariant& v : screen->property(kReportsProperty).toList())
    r << static_cast<TKorReport*>(v.value<void*>());
  return r;
}

// Names match in any case; of equal names the one added first wins.
TKorReport* KorFindReportComponent(const QObject* screen, const QString& name)
{
  for (TKorReport* r : KorReportComponents(screen))
    if (r->Name.compare(name, Qt::CaseInsensitive) == 0)
      return r;
  return nullptr;
}

// Returns 1 when a design was chosen: it is then loaded in Report and its key is in Report.Tag.
// Returns 2 when the list was left without a choice, is empty, or RM or DM is missing.
int RaporTasarimSec(TKorReport& Report, int ReportNo)
{
  if (!RM || !DM)
    return 2;
  // Keeps the remainder only: 65636 becomes 100, and smaller numbers stay as they are.
  ReportNo %= 65536;
  TFormRptDsgnG g(nullptr);
  g.BaslangicSartlari = QStringLiteral("(RAPOR_ID = ") + QString::number(ReportNo) + QStringLiteral(")");
  g.KapatAc(true);
  // The program's own design is always there to go back to.
  const QString original = TKorRM::ReportOriginalName(ReportNo);
  bool found = false;
  const int adi = g.QueryG.FindField(QStringLiteral("ADI"));
  // Both names are upper-cased by the Turkish rules before comparing, so a difference in case
  // alone does not add a second original.
  for (int i = 0; i < g.QueryG.RecordCount() && !found; ++i)
    found = AnsiUpperCaseTr(g.QueryG.ValueAt(i, adi).toString()) == AnsiUpperCaseTr(original);
  if (!found) {
    // Saved from Report as it stands here, before a chosen design is loaded over it below.
    const int ref = DM->KayitEkle(DM->RptDsgn,
                                  {QStringLiteral("ADI"), QStringLiteral("RAPOR_ID"), QStringLiteral("ORIJINAL"),
                                   QStringLiteral("VARSAYILAN"), QStringLiteral("DESIGN")},
                                  {original, ReportNo, 1, 0, Report.SaveToXml().toUtf8()});
    // The list is read again so that it holds the new row, and then moved to it.
    g.KapatAc(true);
    g.LocateRef(ref);
  }
  // The current row's design goes into RM's own report, not into Report, so leaving the list
  // without a choice keeps Report unchanged.
  if (!g.QueryG.IsEmpty())
    RM->LoadReportFromBlobField(g.QueryG.FieldByName(QStringLiteral("DESIGN")), RM->GenelRapor);
  g.RaporTuru = ReportNo;
  for (QAction* a : {g.ActionKayitSec, g.ActionVarsayilanYap}) {
    a->setVisible(true);
    a->setEnabled(true);
  }
  if (g.exec() != 1 || g.QueryG.IsEmpty())
    return 2;
  RM->LoadReportFromBlobField(g.QueryG.FieldByName(QStringLiteral("DESIGN")), Report);
  // The callers read the chosen key from here after a result of 1.
  Report.Tag = g.CurrentRef();
  return 1;
}

// ---------------------------------------------------------------------------

TReportButtonMenu::TReportButtonMenu(QObject* AOwner) : QObject(AOwner)
{
  setObjectName(QStringLiteral("ReportButtonMenu"));
  // An owner that is not a widget gives the menu no parent; the destructor then deletes it.
  DropDownMenu = new QMenu(qobject_cast<QWidget*>(AOwner));
  DropDownMenu->setObjectName(QStringLiteral("DropDownMenu"));
  connect(DropDownMenu, &QMenu::aboutToShow, this, [this] { RebuildMenu(); });
}

TReportButtonMenu::~TReportButtonMenu()
{
  if (!DropDownMenu->parent())
    delete DropDownMenu;
}

void TReportButtonMenu::AttachToToolButton(QToolButton* AButton)
{
  ToolButton = AButton;
  AButton->setMenu(DropDownMenu);
  AButton->setPopupMode(QToolButton::MenuButtonPopup);  // the button prints, its arrow opens the menu
  AButton->setProperty("Tag", 0);
}

void TReportButtonMenu::AttachToCxButton(QAbstractButton* AButton)
{
  AcxButton = AButton;
  if (auto* p = qobject_cast<QPushButton*>(AButton)) {
    p->setMenu(DropDownMenu);
    // Needed for push buttons only; a tool button has a menu mode of its own, set below.
    new TMenuluDugme(p);
  } else if (auto* t = qobject_cast<QToolButton*>(AButton)) {
    t->setMenu(DropDownMenu);
    t->setPopupMode(QToolButton::MenuButtonPopup);
  }
  AButton->setProperty("Tag", 0);
}

// Clearing deletes the items the menu itself owns, while actions owned elsewhere are only taken
// out, so those of MenuSonu can be added again at each opening.
void TReportButtonMenu::RebuildMenu()
{
  DropDownMenu->clear();
  if (DM) {
    // A row whose KAYIT_DURUM is null counts as 0 and is listed; REF gives designs of equal name a
    // steady order.
    QSqlQuery q = DM->AppConnection.Exec(QStringLiteral("SELECT REF, ADI FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = ? "
                                                        "AND COALESCE(KAYIT_DURUM, 0) = 0 ORDER BY ADI, REF"),
                                         {ReportId});
    while (q.next()) {
      const int ref = q.value(0).toInt();
      QAction* a = DropDownMenu->addAction(q.value(1).toString());
      a->setData(ref);
      connect(a, &QAction::triggered, this, [this, ref] { DesignChosen(ref); });
    }
  }
  DropDownMenu->addSeparator();
  // A set MenuSonu takes the place of the design item instead of following it.
  if (!MenuSonu.isEmpty()) {
    for (QAction* s : std::as_const(MenuSonu))
      if (s)
        DropDownMenu->addAction(s);
    return;
  }
  // Bound to a screen's own action, the item reads as that action does.
  QAction* a = DropDownMenu->addAction(TasarlaAction ? TasarlaAction->text() : TasarlaCaption);
  a->setObjectName(QStringLiteral("TasarimiDegistir"));
  // The item only triggers TasarlaAction, which Bagla connects to ActionTasarlaExecute; connecting
  // the item to that method as well would open the design list twice.
  if (TasarlaAction)
    connect(a, &QAction::triggered, TasarlaAction, &QAction::trigger);
  else
    connect(a, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
}

// Reached from signals, so an EKorError, such as a screen or report not found, is shown here and
// does not travel into Qt's event handling.
void TReportButtonMenu::ActionTasarlaExecute()
{
  try {
    TasarimiDegistir();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// SonSecilen is kept as a pointer and written at each later choice, so the variable must outlive
// this object. When null, LastSelectedRef alone holds the choice.
void TReportButtonMenu::Bagla(QAction* Print, QAbstractButton* Button, int* SonSecilen, QAction* Tasarla)
{
  PrintAction = Print;
  SonSecilenRapor = SonSecilen;
  TasarlaAction = Tasarla;
  if (Tasarla)
    connect(Tasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
  if (auto* t = qobject_cast<QToolButton*>(Button))
    AttachToToolButton(t);
  else if (Button)
    AttachToCxButton(Button);
}

void TReportButtonMenu::TasarimUygula(TKorReport& Target) const
{
  if (!RM)
    return;
  // The default goes in first and the last chosen design over it. With default 12 and last choice
  // 30, Target ends with 30; with last choice 0 it keeps 12; with both 0 it keeps its own design.
  if (VarsayilanTasarim > 0)
    RM->LoadDesignByRef(VarsayilanTasarim, Target);
  const int son = SonSecilenRapor ? *SonSecilenRapor : LastSelectedRef;
  if (son > 0)
    RM->LoadDesignByRef(son, Target);
}

void TReportButtonMenu::Secildi(int ref)
{
  LastSelectedRef = ref;
  if (SonSecilenRapor)
    *SonSecilenRapor = ref;
}

// With click false only the tag changes; callers use that when printing is started by PrintAction
// or is not wanted at all.
void TReportButtonMenu::SetButtonsTag(int tag, bool click)
{
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(ToolButton.data()), AcxButton.data()}) {
    if (!b)
      continue;
    b->setProperty("Tag", tag);
    if (!click)
      continue;
    // What a click does, without the click itself: a push button's click would open its menu
    // instead. A tool button prints through its action, which a click triggers first.
    if (auto* t = qobject_cast<QToolButton*>(b); t && t->defaultAction())
      t->defaultAction()->trigger();
    Q_EMIT b->clicked(false);
  }
}

void TReportButtonMenu::DesignChosen(int ref)
{
  if (Report && RM)
    RM->LoadDesignByRef(ref, *Report);
  // Without a print action the buttons' own click handlers print, and they can read the design's
  // key from "Tag".
  if (!PrintAction) {
    SetButtonsTag(ref, true);
    return;
  }
  // The key is stored and the tags are set before the trigger, so the print handler already finds
  // the new choice.
  Secildi(ref);
  SetButtonsTag(ref, false);
  PrintAction->trigger();
}

// Only the names are kept; the screen itself is created when its design is asked for.
void TReportButtonMenu::RaporEkrani(const TSeamReport& Seam)
{
  ReportFormClass = QString::fromLatin1(Seam.Target);
  ReportComponentName = QString::fromLatin1(Seam.Name);
}

void TReportButtonMenu::TasarimiDegistir()
{
  // A report already set is used directly, even if a screen class is named; with neither there is
  // nothing to design.
  if (ReportFormClass.isEmpty() || Report) {
    if (!Report)
      return;
    if (RaporTasarimSec(*Report, ReportId) == 1) {
      Secildi(Report->Tag);
      SetButtonsTag(Report->Tag, false);
    }
    return;
  }
  // The screen is never shown: it exists to lend its report, and is freed on every way out,
  // exceptions included.
  std::unique_ptr<QWidget> screen(TScreenRegistry::Create(ReportFormClass, nullptr));
  if (!screen)
    throw EKorError(QStringLiteral("\"%1\" adlı ekran bulunamadı.").arg(ReportFormClass));
  Report = KorFindReportComponent(screen.get(), ReportComponentName);
  if (!Report)
    throw EKorError(QStringLiteral("\"") + screen->objectName() + QStringLiteral("\" formu içerisinde \"") + ReportComponentName +
                    QStringLiteral("\" adlı rapor bulunamadı."));
  // Declared after the screen, so it runs before the screen is freed. Were Report left set, the
  // next call would take the first branch with a report that no longer exists.
  struct TClear {
    TKorReport*& r;
    ~TClear() { r = nullptr; }
  } clear{Report};
  if (RaporTasarimSec(*Report, ReportId) == 1) {
    // The design loaded into the borrowed report goes with the screen; only its key lasts, so it
    // is taken while the report still lives.
    Secildi(Report->Tag);
    SetButtonsTag(Report->Tag, false);
  }
}
