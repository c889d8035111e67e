/*
 * Builds the frame shared by report screens and, on top of it, a screen that prints a table view.
 * The base lays out the filter panel, the report kinds and the actions, opens the facility's row,
 * and turns the filter controls into preset text stored in TBL_REGISTRY and back again, matching
 * them by object name. The grid screen collects the view's leaf rows and visible columns on its
 * first show and generates a one-page design from them. While the report runs, dataset callbacks
 * move a cursor over the collected rows and read each value from the view. The grid and title
 * therefore have to be set before that first show.
 */
#include "ReportF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorDataModel.h"
#include "KorFillers.h"
#include "KorGridCell.h"
#include "KorPrompter.h"
#include "ReportButtonMenu.h"
#include "KorReportDesigner.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QSet>
#include <functional>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A database error of an action reaches the user as a message.
void Guarded(const std::function<void()>& f)
{
  // Only EKorError is turned into a message here; an exception of another type passes through to
  // the caller.
  try {
    f();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}
// The designer previews through the same window.
const bool PreviewRegistered = [] {
  // The constant exists so that its initializer runs at program start and registers the preview
  // without an explicit call from elsewhere.
  SetReportDesignerPreview([](TKorReport& r, QWidget* parent) {
    TKorReportPreview preview(r, parent);
    preview.exec();
  });
  return true;
}();

// A text that prints as typed, brackets included.
QString LiteralText(QString s)
{
  if (!s.contains(QLatin1Char('[')))
    return s;
  // The text becomes a quoted string inside an expression, with its own quotes doubled: a[1]'s
  // turns into ['a[1]''s']. Text without an opening bracket needs no wrapping and returns
  // unchanged above.
  return QStringLiteral("['") + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("']");
}

}  // namespace

TFormReportF::TFormReportF(QWidget* parent) : TFormOrj(parent), QKurum(DM ? &DM->AppConnection : nullptr)
{
  // A screen without a parent deletes itself when closed; one with a parent stays until the parent
  // or the caller deletes it. A derived screen can still change this after the base constructor
  // has run.
  setAttribute(Qt::WA_DeleteOnClose, parent == nullptr);
  auto* root = new QVBoxLayout(this);
  PanelFiltre = new QWidget(this);
  PanelFiltre->setObjectName(QStringLiteral("PanelFiltre"));
  FiltreLayout = new QVBoxLayout(PanelFiltre);
  root->addWidget(PanelFiltre, 1);
  auto* kinds = new QHBoxLayout;
  LabelRaporTur = new QLabel(this);
  LabelRaporTur->setObjectName(QStringLiteral("LabelRaporTur"));
  LabelRaporTur->setToolTip(QStringLiteral("Hangi rapor dökülsün"));
  EditRaporTur = new QComboBox(this);
  EditRaporTur->setObjectName(QStringLiteral("EditRaporTur"));
  EditRaporTur->setToolTip(QStringLiteral("Hangi rapor dökülsün"));
  kinds->addWidget(LabelRaporTur);
  kinds->addWidget(EditRaporTur, 1);
  root->addLayout(kinds);
  auto* tasarla = new QToolButton(this);
  tasarla->setObjectName(QStringLiteral("BtnTasarla"));
  kinds->addWidget(tasarla);

  // Creates an action owned by the form. Adding it to the form as well is what makes its shortcut
  // work even when no visible menu or button carries the action.
  const auto action = [this](const char* name, const QString& text, const QString& hint, const QKeySequence& key) {
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setShortcut(key);
    addAction(a);
    return a;
  };
  ActionGoster = action("ActionGoster", QStringLiteral("Gö&ster"), QStringLiteral("Raporu göster"), QKeySequence(QStringLiteral("Ctrl+P")));
  ActionYazdir = action("ActionYazdir", QStringLiteral("Yazdır"), QStringLiteral("Raporu yazdır"), {});
  ActionVazgec = action("ActionVazgec", QStringLiteral("&Kapat"), QStringLiteral("Rapor penceresini kapat"), QKeySequence(Qt::Key_F3));
  ActionTasarla = action("ActionTasarla", QString(), QStringLiteral("Rapor tasarımını değiştir"), QKeySequence(QStringLiteral("Ctrl+T")));
  ActionSQLGoster = action("ActionSQLGoster", QStringLiteral("SQL Göster"), QString(), QKeySequence(QStringLiteral("Ctrl+Shift+Alt+S")));
  ActionAyarKaydet = action("ActionAyarKaydet", QStringLiteral("Filtre Ayarlarını Kaydet"), QStringLiteral("Filtre ayarlarını kaydet"), {});
  ActionAyarYukle = action("ActionAyarYukle", QStringLiteral("Filtre Ayarlarını Yükle"), QString(), {});
  // A report screen that binds the design chooser shows its button.
  ActionTasarla->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  // A hidden action also ignores its shortcut, so Ctrl+T does nothing until a screen makes the
  // action visible.
  ActionTasarla->setVisible(false);
  tasarla->setDefaultAction(ActionTasarla);
  tasarla->setVisible(false);
  // A tool button does not follow the visibility of its default action by itself, so each change
  // of the action is carried over here. A screen then needs to show the action, not the button.
  connect(ActionTasarla, &QAction::changed, tasarla, [this, tasarla] { tasarla->setVisible(ActionTasarla->isVisible()); });
  // The lambda calls the virtual method, so a derived screen's override runs. ActionYazdir below
  // is bound to the same method, which means that showing and printing share one path.
  connect(ActionGoster, &QAction::triggered, this, [this] { ActionGosterExecute(); });
  connect(ActionAyarKaydet, &QAction::triggered, this, [this] { Guarded([this] { ActionAyarKaydetExecute(); }); });
  connect(ActionAyarYukle, &QAction::triggered, this, [this] { Guarded([this] { ActionAyarYukleExecute(); }); });
  connect(ActionSQLGoster, &QAction::triggered, this, [this] { ActionSQLGosterExecute(); });
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionGosterExecute(); });
  connect(ActionVazgec, &QAction::triggered, this, [this] { close(); });

  PanelButon = new QWidget(this);
  PanelButon->setObjectName(QStringLiteral("PanelButon"));
  auto* buttons = new QHBoxLayout(PanelButon);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  // The caption is copied once; a later change of the action's text does not reach the button. The
  // click goes through the action's trigger, so a disabled action also stops the button.
  BtnGoster = new QPushButton(ActionGoster->text(), PanelButon);
  BtnGoster->setObjectName(QStringLiteral("BtnGoster"));
  BtnVazgec = new QPushButton(ActionVazgec->text(), PanelButon);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  connect(BtnGoster, &QPushButton::clicked, ActionGoster, &QAction::trigger);
  connect(BtnVazgec, &QPushButton::clicked, ActionVazgec, &QAction::trigger);
  buttons->addWidget(BtnGoster);
  buttons->addWidget(BtnVazgec);
  root->addWidget(PanelButon);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  for (QAction* a : {ActionGoster, ActionAyarKaydet, ActionAyarYukle, ActionSQLGoster})
    PopupMenu1->addAction(a);
  PanelButon->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PanelButon, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->exec(PanelButon->mapToGlobal(p)); });
  SetRaporTurleri({QStringLiteral("Rapor Türü 1")});
  AddQuery(&QKurum);

  // The facility's settings row, without any password column.
  QKurum.Name = QStringLiteral("QKurum");
  QKurum.ReadOnly = true;
  QKurum.SQL = QStringLiteral("select * from TBL_PARAM");
  // The hidden list is built from the names of the opened query. The match is on a part of the
  // name without regard to case, so a column called Mail_Sifre would be added as MAIL_SIFRE. An
  // EKorError leaves the screen usable.
  try {
    QKurum.Open();
    for (const QString& f : QKurum.FieldNames())
      if (f.contains(QLatin1String("SIFRE"), Qt::CaseInsensitive) || f.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive))
        frxDBKurum.HiddenFields << f.toUpper();
  } catch (const EKorError&) {
    // a report without the facility's row still prints
  }
}

TFormReportF::~TFormReportF() = default;

// Replaces the whole list and selects its first entry. An empty list leaves nothing selected and
// shows a count of 0.
void TFormReportF::SetRaporTurleri(const QStringList& kinds)
{
  EditRaporTur->clear();
  EditRaporTur->addItems(kinds);
  EditRaporTur->setCurrentIndex(kinds.isEmpty() ? -1 : 0);
  LabelRaporTur->setText(QStringLiteral("%1 (%2)").arg(m_labelCaption).arg(kinds.size()));
}

// The common first step of showing a report; it prints nothing itself. An override calls it before
// reading any filter control, because moving the focus makes the editor being typed into commit
// its text.
void TFormReportF::ActionGosterExecute()
{
  BtnGoster->setFocus();          // the box being typed into is left first
  KorTarihKutulariDenetle(this);  // a refused date is never read as the one the box had
}

void TFormReportF::AddReport(TKorReport* report) { KorAddReportComponent(this, report); }
// Keeps the pointer without taking ownership, so the query has to live as long as the screen may
// list it. The order of the calls is the order in which "SQL Göster" shows the queries.
void TFormReportF::AddQuery(TKorQuery* query) { m_queries << query; }

namespace {

// An editor inside another editor (a combo's or a spin box's line) is part of that one.
bool InnerEditor(const QWidget* w)
{
  const QWidget* p = w->parentWidget();
  return qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p);
}

// Decides which widgets belong to the preset. A control needs an object name because that name is
// its key in the text; names starting with qt_ belong to Qt's internal widgets.
bool FiltreKontrolu(const QWidget* w)
{
  if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
    return false;
  if (qobject_cast<const QLineEdit*>(w))
    return !InnerEditor(w);
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QDateTimeEdit*>(w) || qobject_cast<const QListWidget*>(w) ||
         qobject_cast<const QSpinBox*>(w) || qobject_cast<const QDoubleSpinBox*>(w);
}

// A date editor at its minimum date shows no date.
bool DateEmpty(const QDateTimeEdit* e) { return e->date() == e->minimumDate(); }

// The text form of a control, which SetControlValue reads back; a change to one format has to be
// made in both.
QString ControlValue(const QWidget* w)
{
  // An editable combo is kept by its text, a fixed one by its index, with -1 for no selection.
  // Reordering the items of a fixed combo therefore changes what a stored preset selects.
  if (auto* c = qobject_cast<const QComboBox*>(w))
    return c->isEditable() ? c->currentText() : QString::number(c->currentIndex());
  // Only the date is kept, not the time: 5 March 2024 becomes 20240305, and the minimum date
  // becomes an empty value.
  if (auto* d = qobject_cast<const QDateTimeEdit*>(w))
    return DateEmpty(d) ? QString() : d->date().toString(QStringLiteral("yyyyMMdd"));
  // The checked items are kept by their tags, not their positions, so the list may be reordered.
  // Tags 3 and 7 give 3~7; with nothing checked the value is empty.
  if (auto* l = qobject_cast<const QListWidget*>(w)) {
    QStringList tags;
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->checkState() == Qt::Checked)
        tags << QString::number(l->item(i)->data(KorTagRole).toInt());
    return tags.join(QLatin1Char('~'));
  }
  if (auto* s = qobject_cast<const QSpinBox*>(w))
    return QString::number(s->value());
  // Fifteen significant digits keep a typed decimal as it was, so 0.1 is written as 0.1 without
  // binary rounding digits.
  if (auto* s = qobject_cast<const QDoubleSpinBox*>(w))
    return QString::number(s->value(), 'g', 15);
  if (auto* e = qobject_cast<const QLineEdit*>(w))
    return e->text();
  return QString();
}

// False when the control cannot take the value; it is then left as it was.
bool SetControlValue(QWidget* w, const QString& value)
{
  bool ok = false;
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable()) {
      c->setEditText(value);
      return true;
    }
    // In a combo of three items, 5 is refused, abc selects the first item and -1 clears the
    // selection. In an empty combo even the fallback 0 is refused.
    int i = value.toInt(&ok);
    if (!ok)
      i = 0;  // a value that is no number stands for the first item
    if (i < -1 || i >= c->count())
      return false;
    c->setCurrentIndex(i);
    return true;
  }
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
    if (value.isEmpty() || value == QLatin1String("00000000")) {
      d->setDate(d->minimumDate());
      return true;
    }
    // A part that is no number takes its default: year 2018, month 1, day 1.
    const auto part = [&value](int from, int len, int otherwise) {
      // A missing part counts as no number, so 2024 alone gives 1 January 2024. A date whose parts
      // are numbers but do not exist together, such as 20240230, is refused by the validity check
      // below.
      bool sayi = false;
      const int n = value.mid(from, len).toInt(&sayi);
      return sayi ? n : otherwise;
    };
    const QDate date(part(0, 4, 2018), part(4, 2, 1), part(6, 2, 1));
    if (!date.isValid())
      return false;
    d->setDate(date);
    return true;
  }
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    // Each item is set or cleared, so the list ends up matching the preset and not merged with the
    // earlier checks. Parts that are no number are dropped: 3~x~7 checks tags 3 and 7, and an
    // empty value clears the list.
    QSet<int> tags;
    for (const QString& part : value.split(QLatin1Char('~'), Qt::SkipEmptyParts)) {
      const int t = part.trimmed().toInt(&ok);
      if (ok)
        tags.insert(t);
    }
    for (int i = 0; i < l->count(); ++i)
      l->item(i)->setCheckState(tags.contains(l->item(i)->data(KorTagRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    return true;
  }
  if (auto* s = qobject_cast<QSpinBox*>(w)) {
    // A number outside the spin box's range still counts as taken, because setValue moves it to
    // the nearest limit.
    const int v = value.toInt(&ok);
    if (ok)
      s->setValue(v);
    return ok;
  }
  if (auto* s = qobject_cast<QDoubleSpinBox*>(w)) {
    // Both this conversion and the writing in ControlValue use a point as decimal separator
    // whatever the user's locale, so a preset can be read under another locale.
    const double v = value.toDouble(&ok);
    if (ok)
      s->setValue(v);
    return ok;
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(value);
    return true;
  }
  return false;
}

}  // namespace

// Searches the whole tree below the screen, not just PanelFiltre, so named controls outside the
// panel, such as EditRaporTur, are part of the preset too.
QList<QWidget*> TFormReportF::FiltreKontrolleri() const
{
  QList<QWidget*> r;
  for (QWidget* w : findChildren<QWidget*>())
    if (FiltreKontrolu(w))
      r << w;
  return r;
}

// The control lines come first, then one line per report component with its Tag, which AyarUygula
// takes as the key of the design to load.
QString TFormReportF::AyarMetni() const
{
  QStringList lines;
  for (QWidget* w : FiltreKontrolleri())
    lines << w->objectName() + QStringLiteral(" = ") + ControlValue(w);
  for (TKorReport* r : KorReportComponents(this))
    lines << r->Name + QStringLiteral(" = ") + QString::number(r->Tag);
  return lines.join(QLatin1Char('\n'));
}

void TFormReportF::AyarUygula(const QString& text)
{
  const QList<QWidget*> controls = FiltreKontrolleri();
  const QList<TKorReport*> reports = KorReportComponents(this);
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // The line is cut at its first equals sign, so the value may contain more of them: "EditBaslik
    // = A = B" gives the value "A = B". Spaces around the name and the value are lost.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
      continue;
    const QString name = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();
    if (name.isEmpty())
      continue;
    bool found = false;
    for (QWidget* w : controls)
      if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) {
        // The result is ignored on purpose of the preset's rule: a refused value leaves the
        // control alone. The name still counts as found, so a control takes precedence over a
        // report of the same name.
        SetControlValue(w, value);
        found = true;
        break;
      }
    if (found)
      continue;
    for (TKorReport* r : reports)
      if (r->Name.compare(name, Qt::CaseInsensitive) == 0) {
        // A Tag of 0 stands for no stored design, so such a line leaves the report's present
        // design in place.
        bool ok = false;
        const int ref = value.toInt(&ok);
        if (ok && ref != 0 && RM)
          RM->LoadDesignByRef(ref, *r);
        break;
      }
  }
}

// There is one preset row per screen, found by TIP and KOD: it is added on the first save and
// overwritten afterwards. KOD comes from the object name, so renaming a screen's object detaches
// it from its stored preset.
void TFormReportF::ActionAyarKaydetExecute()
{
  if (!DM)
    return;
  const QString kod = AyarKodu();
  auto q = DM->CloneQuery(DM->Registry, QStringLiteral("TIP = :T and KOD = :K"), QStringLiteral("REF"),
                          {{QStringLiteral("T"), kAyarTip}, {QStringLiteral("K"), kod}});
  if (q->IsEmpty()) {
    q->Append();
    // The key is assigned here only when the field accepts a value.
    if (!q->FieldByName(QStringLiteral("REF")).ReadOnly())
      q->FieldByName(QStringLiteral("REF")).SetAsInteger(DM->GetREF(QStringLiteral("TBL_REGISTRY")));
    q->FieldByName(QStringLiteral("SIRA")).SetAsInteger(0);
    q->FieldByName(QStringLiteral("TIP")).SetAsInteger(kAyarTip);
    q->FieldByName(QStringLiteral("KOD")).SetAsString(kod);
  } else {
    q->Edit();
  }
  // The user is recorded but is not part of the lookup, so users share the screen's preset and
  // this field names the last one who saved it.
  q->FieldByName(QStringLiteral("PERSONEL_REF")).SetAsInteger(CurrentUser.Ref);
  q->FieldByName(QStringLiteral("DEGER_STR")).SetAsString(AyarMetni());
  q->Post();
  Prompter().Info(QStringLiteral("Filtre kaydedildi."));
}

// Looks the row up with the same TIP and KOD as the save. Without a row the controls keep their
// present values.
void TFormReportF::ActionAyarYukleExecute()
{
  if (!DM)
    return;
  auto q = DM->CloneQuery(DM->Registry, QStringLiteral("TIP = :T and KOD = :K"), QStringLiteral("REF"),
                          {{QStringLiteral("T"), kAyarTip}, {QStringLiteral("K"), AyarKodu()}});
  if (!q->IsEmpty())
    AyarUygula(q->FieldByName(QStringLiteral("DEGER_STR")).AsString());
  Prompter().Info(QStringLiteral("Filtre yüklendi."));
}

void TFormReportF::ActionSQLGosterExecute()
{
  for (TKorQuery* q : m_queries)
    Prompter().Info(q->Name + QStringLiteral(":\n\n") + q->SQL + QStringLiteral("\n"));
}

void TFormReportF::closeEvent(QCloseEvent* e)
{
  // The base decides first, since it may refuse the close; the query is closed only once the event
  // has been accepted and stays open for a screen that remains on view.
  TFormOrj::closeEvent(e);
  if (e->isAccepted())
    QKurum.Close();
}

// ---------------------------------------------------------------------------

TFormPrintcxGridF::TFormPrintcxGridF(QWidget* parent) : TFormReportF(parent)
{
  // This name also determines the preset's code, FORMPRINTCXGRIDF.
  setObjectName(QStringLiteral("FormPrintcxGridF"));
  setWindowTitle(QStringLiteral("Kayıt Listesi Yazdırma"));
  setAttribute(Qt::WA_DeleteOnClose, false);  // the caller frees it
  SetRaporTurleri({QStringLiteral("Kayıt listesi")});
  auto* g = new QGridLayout;
  EditSigdir = new QComboBox(this);
  EditSigdir->setObjectName(QStringLiteral("EditSigdir"));
  EditSigdir->addItems({QStringLiteral("Rapor sayfaya sığmıyorsa raporu küçült"),
                        QStringLiteral("Rapor sayfadan küçükse raporu büyüterek sayfaya genişlet"),
                        QStringLiteral("Raporu olduğu gibi göster")});
  EditSigdir->setCurrentIndex(0);
  EditBaslik = new QComboBox(this);
  EditBaslik->setObjectName(QStringLiteral("EditBaslik"));
  EditBaslik->setEditable(true);
  g->addWidget(new QLabel(QStringLiteral("Sığdırma"), this), 0, 0);
  g->addWidget(EditSigdir, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Başlık"), this), 1, 0);
  g->addWidget(EditBaslik, 1, 1);
  ActionTasarla->setText(QStringLiteral("Tasarla"));
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
  // The base's design button, beside the fitting choice here.
  if (auto* tasarla = findChild<QToolButton*>(QStringLiteral("BtnTasarla"), Qt::FindDirectChildrenOnly)) {
    // Adding the button to this grid takes it out of the base's row of report kinds, as a widget
    // sits in one layout at a time.
    g->addWidget(tasarla, 0, 2);
    tasarla->setVisible(true);
  }
  g->setColumnStretch(1, 1);  // the choices take the width, their labels only what they need
  FiltreLayout->addLayout(g);
  FiltreLayout->addStretch(1);
  GridReport.Name = QStringLiteral("GridReport");
  // Listing the report puts its Tag into the preset and lets a preset load a stored design into
  // it.
  AddReport(&GridReport);

  // The dataset is a cursor: m_at is the position in m_rows. With no rows, the end is reported
  // right after the first positioning.
  frxDBGridData.OnFirst = [this] { m_at = 0; };
  frxDBGridData.OnNext = [this] { ++m_at; };
  frxDBGridData.OnCheckEOF = [this] { return m_at >= int(m_rows.size()); };
  frxDBGridData.OnGetValue = [this](const QString& field, QVariant& v) {
    bool ok = false;
    // Field names are the letter C plus the logical column, as written into the cells by
    // cxViewToFastReport: C3 reads column 3. False is returned for a name without a number, a
    // missing grid or a position past the end.
    const int col = field.mid(1).toInt(&ok);
    if (!ok || !DBGridDBTableView || m_at >= int(m_rows.size()))
      return false;
    const QModelIndex row = m_rows[size_t(m_at)];
    // m_rows holds the index of column 0 in each row, so the wanted column is reached as its
    // sibling.
    const QModelIndex idx = row.sibling(row.row(), col);
    // The text the cell shows, with its number or date for the spreadsheet exports.
    v = KorGridCellValue(DBGridDBTableView, idx);
    return true;
  };
  if (RM) {
    RM->UserFonksiyonYukle({&GridReport});
    RM->TibrovaFonksiyonlari({&GridReport});
  }
  // Before the first show the grid and the title may not be set yet, so an earlier change of the
  // choice waits for showEvent to build the layout.
  connect(EditSigdir, &QComboBox::currentIndexChanged, this, [this] {
    if (m_shown)
      cxViewToFastReport();
  });
}

TFormPrintcxGridF::~TFormPrintcxGridF() = default;

QObject* TFormPrintcxGridF::GridObject() const { return DBGridDBTableView; }
// An object that is not a QTableView becomes null here and is then treated as no grid.
void TFormPrintcxGridF::SetGridObject(QObject* o) { DBGridDBTableView = qobject_cast<QTableView*>(o); }

// The layout is built on the first show because the caller sets Grid and Baslik after
// construction. Later shows return early and keep the typed title and the layout. Baslik is the
// first suggestion, the parent's window title the second.
void TFormPrintcxGridF::showEvent(QShowEvent* e)
{
  TFormReportF::showEvent(e);
  if (m_shown)
    return;
  EditBaslik->clear();
  if (!Baslik.isEmpty())
    EditBaslik->addItem(Baslik);
  if (parentWidget() && !parentWidget()->windowTitle().isEmpty())
    EditBaslik->addItem(parentWidget()->windowTitle());
  EditBaslik->setCurrentIndex(EditBaslik->count() ? 0 : -1);
  m_shown = true;
  cxViewToFastReport();
}

void TFormPrintcxGridF::CollectRows()
{
  m_rows.clear();
  if (!DBGridDBTableView || !DBGridDBTableView->model())
    return;
  QAbstractItemModel* m = DBGridDBTableView->model();
  // The whole list, also the rows still to come of a list read a page at a time.
  KorTumunuOku(m);
  // Rows that hold other rows (groups of a tree) are not printed; their children are.
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    // A row with children is replaced by those children, at any depth, or left out with them when
    // AutoExpand is false. The hidden check applies to top-level rows alone: the number of a
    // nested row counts within its parent, so child 2 must not be dropped because the view's own
    // row 2 is hidden.
    for (int r = 0; r < m->rowCount(parent); ++r) {
      const QModelIndex i = m->index(r, 0, parent);
      if (m->hasChildren(i)) {
        if (AutoExpand)
          walk(i);
      } else if (!DBGridDBTableView->isRowHidden(r) || parent.isValid()) {
        m_rows.emplace_back(i);
      }
    }
  };
  walk(QModelIndex());
}

// Starts from an emptied report, so it can be called again after each change of the fitting
// choice. The rows are collected before the memos are made, as the cells take their alignment from
// the first row.
void TFormPrintcxGridF::cxViewToFastReport()
{
  GridReport.Clear();
  GridReport.ClearDataSets();
  GridReport.AddDataSet(&frxDBGridData);
  CollectRows();
  m_columns.clear();
  TKorReportPage page;
  page.Landscape = true;
  page.FontSize = 9;
  double scale = 1;
  QHeaderView* h = DBGridDBTableView ? DBGridDBTableView->horizontalHeader() : nullptr;
  double w = 0;
  if (h) {
    // Walks the visual positions and stores the logical index of each, so columns the user has
    // moved print in the order seen on screen.
    for (int v = 0; v < h->count(); ++v) {
      const int logical = h->logicalIndex(v);
      if (h->isSectionHidden(logical) || h->sectionSize(logical) <= 0)
        continue;
      m_columns << logical;
      w += h->sectionSize(logical);
    }
  }
  // Choice 0 only shrinks, choice 1 only widens and the third leaves the sizes alone. With a
  // printable width of 1000, columns totalling 1250 give scale 0.8 and font size 7 (7.2 cut off);
  // columns totalling 500 give scale 2 under choice 1 and keep font size 9.
  const double p = page.PrintableWidth();
  if (w > p && EditSigdir->currentIndex() == 0) {
    scale = p / w;
    // The lower bound matters for very wide lists: a scale of 0.1 would otherwise cut 0.9 down to
    // a font size of 0.
    page.FontSize = qMax(1, int(9 * scale));
  }
  if (w > 0 && w < p && EditSigdir->currentIndex() == 1)
    scale = p / w;

  TKorReportBand header = KorBand(TKorBandKind::PageHeader, QStringLiteral("PageHeader1"), 98.26778);
  // BaslikKoy finds this memo by its name, so the two have to agree. LiteralText keeps brackets in
  // a title from being evaluated as an expression.
  TKorReportObject title = KorMemo(QStringLiteral("MemoBaslik3"), LiteralText(EditBaslik->currentText()), 0, p);
  title.Font = {TKorReportFont().Name, page.FontSize, true};
  header.Objects.push_back(title);
  TKorReportBand data = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 18.89765);
  data.Top = 100;
  data.DataSet = frxDBGridData.UserName;
  data.Stretch = true;
  QAbstractItemModel* m = DBGridDBTableView ? DBGridDBTableView->model() : nullptr;
  double x = 0;
  // Without a grid m_columns is empty, so h and m are not dereferenced when they are null.
  for (int logical : m_columns) {
    // Widths are cut to whole units, 101 at scale 0.8 giving 80, so the rounded columns together
    // cannot exceed the scaled total. x adds up these same widths, which leaves no gap between
    // columns.
    const double cw = int(h->sectionSize(logical) * scale);
    TKorReportObject cap = KorMemo(QStringLiteral("MemoBaslik_%1").arg(logical),
                                   LiteralText(m->headerData(logical, Qt::Horizontal).toString()), x, cw, 18.89765, 75.5906);
    cap.Frame = FrameAll;
    cap.WordWrap = false;
    cap.HAlign = TKorHAlign::Center;
    cap.Font = {TKorReportFont().Name, page.FontSize, true};
    header.Objects.push_back(cap);
    TKorReportObject cell = KorMemo(QStringLiteral("MemoVeri_%1").arg(logical), QStringLiteral("[GridData.\"C%1\"]").arg(logical), x, cw);
    cell.Frame = FrameAll;
    cell.WordWrap = false;
    cell.Stretch = TKorStretch::MaxHeight;
    cell.Font.Size = page.FontSize;
    // One memo serves the whole column, so the first row's alignment stands for all rows. An empty
    // list keeps the memo's default alignment.
    if (!m_rows.empty()) {
      const Qt::Alignment al = KorGridCellAlignment(DBGridDBTableView, m_rows.front().sibling(m_rows.front().row(), logical));
      cell.HAlign = (al & Qt::AlignRight) ? TKorHAlign::Right : (al & Qt::AlignHCenter) ? TKorHAlign::Center
                                                                                        : TKorHAlign::Left;
      cell.VAlign = (al & Qt::AlignBottom) ? TKorVAlign::Bottom : (al & Qt::AlignVCenter) ? TKorVAlign::Center
                                                                                          : TKorVAlign::Top;
    }
    data.Objects.push_back(cell);
    x += cw;
  }
  page.Bands.push_back(std::move(header));
  page.Bands.push_back(std::move(data));
  GridReport.Design.Pages.push_back(std::move(page));
  // Runs last because the title memo has to be in the design before it can be found by name.
  BaslikKoy();
}

// The title on the page is also the document's name: the PDF's title, the preview's caption,
// the HTML page's title. Without one the list's caption names it.
void TFormPrintcxGridF::BaslikKoy()
{
  // Typing a title does not rebuild the layout, so the memo is refreshed here before each preview
  // and each opening of the designer.
  TKorRM::SetFRMemo(GridReport, QStringLiteral("MemoBaslik3"), LiteralText(EditBaslik->currentText()));
  QString ad = EditBaslik->currentText().trimmed();
  if (ad.isEmpty() && parentWidget())
    ad = parentWidget()->windowTitle().trimmed();
  GridReport.Design.Name = ad.isEmpty() ? QStringLiteral("Kayıt Listesi") : ad;
}

// The base call comes first so that a title still being typed is committed before BaslikKoy reads
// it. If preparing fails, the report's own error text is shown and no preview opens.
void TFormPrintcxGridF::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  BaslikKoy();
  if (!GridReport.PrepareReport()) {
    Prompter().Error(GridReport.ErrorText(), QStringLiteral("Hata"));
    return;
  }
  ShowReportPreview(GridReport, this);
}

// Works on the layout already built. Changing the fitting choice afterwards clears GridReport and
// generates the layout again from the view.
void TFormPrintcxGridF::ActionTasarlaExecute()
{
  BaslikKoy();
  ShowReportDesigner(GridReport, windowTitle(), this);
}

TIBROVA_REGISTER_SCREEN(TFormPrintcxGridF)
