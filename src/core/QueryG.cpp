#include "QueryG.h"

#include "KorGirdi.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorBars.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorGridHeader.h"
#include "KorGroupModel.h"
#include "KorPrompter.h"
#include "KorSaltOkunur.h"
#include "KorText.h"
#include "Pickers.h"
#include "QueryF.h"
#include "RecordHistoryF.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"

#include <QCollator>
#include <QTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

int TFormQueryG::WaitMessageMs = 700;

// The grid's sort: by one column (a header click) or by several (Sirala), texts in
// Turkish order without regard to case, empty values first.
class TKorSortModel : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  QList<int> Keys;   // the columns of a sort by several, the first one the sorted column
  QList<bool> Desc;  // per column of Keys: descending

  // A sort covers the whole list: a list read a page at a time is read to its end first, and
  // again when it is read anew while sorted.
  void setSourceModel(QAbstractItemModel* source) override
  {
    QSortFilterProxyModel::setSourceModel(source);
    if (source)
      connect(source, &QAbstractItemModel::modelReset, this, [this] {
        if (sortColumn() >= 0)
          KorTumunuOku(sourceModel());
      });
  }
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override
  {
    if (column >= 0)
      KorTumunuOku(sourceModel());
    QSortFilterProxyModel::sort(column, order);
  }

protected:
  bool lessThan(const QModelIndex& l, const QModelIndex& r) const override
  {
    if (Keys.size() > 1 && Keys.first() == l.column()) {
      // The view reverses the whole order for a descending first column; the others
      // keep their own direction against it.
      for (int i = 0; i < Keys.size(); ++i) {
        const int c = Keys[i];
        int k = Compare(l.sibling(l.row(), c), r.sibling(r.row(), c));
        if (Desc.value(i) != Desc.value(0))
          k = -k;
        if (k != 0)
          return k < 0;
      }
      return false;
    }
    return Compare(l, r) < 0;
  }

private:
  int Compare(const QModelIndex& l, const QModelIndex& r) const
  {
    const QVariant a = sourceModel()->data(l, Qt::EditRole);
    const QVariant b = sourceModel()->data(r, Qt::EditRole);
    if (a.isNull() || b.isNull())
      return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1
                                                       : 1;
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
      return Collator().compare(a.toString(), b.toString());
    const QPartialOrdering o = QVariant::compare(a, b);
    return o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1
                                                                             : 0;
  }
  static const QCollator& Collator()
  {
    static const QCollator c = [] {
      QCollator k(QLocale(QLocale::Turkish, QLocale::Turkey));
      k.setCaseSensitivity(Qt::CaseInsensitive);
      k.setNumericMode(true);
      return k;
    }();
    return c;
  }
};

namespace {
// The style's icon, made once for the run: the style reads each from its image files, and every
// list made (an embedded tab's, a picker's) would read its actions' icons again.
QIcon StilIkonu(QStyle* style, QStyle::StandardPixmap p)
{
  static QPointer<QStyle> sahibi;
  static auto* ikonlar = new QHash<int, QIcon>;  // left for the end of the process
  if (sahibi != style) {
    ikonlar->clear();
    sahibi = style;
  }
  auto it = ikonlar->constFind(int(p));
  if (it == ikonlar->constEnd())
    it = ikonlar->insert(int(p), style->standardIcon(p));
  return *it;
}
}  // namespace

QAction* TFormQueryG::MakeAction(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                                 const QKeySequence& sc, int icon)
{
  QAction* a = TFormOrj::NewAction(owner, name, caption, hint, sc);
  if (icon >= 0)
    a->setIcon(StilIkonu(owner->style(), QStyle::StandardPixmap(icon)));
  return a;
}

TFormQueryG::TFormQueryG(QWidget* parent, TDM* dm) : TFormOrj(parent), m_dm(dm ? dm : DM)
{
  setObjectName(QStringLiteral("FormQueryG"));
  setWindowTitle(QStringLiteral("Base Grid Form"));
  setMinimumSize(200, 200);
  resize(800, 500);
  if (m_dm)
    QueryG.Connection = &m_dm->AppConnection;
  QueryG.Name = QStringLiteral("QueryG");
  QueryG.ReadOnly = true;  // the list only shows rows; changes go through the edit screen

  ActionKayitEkle = MakeAction(this, "ActionKayitEkle", QStringLiteral("Yeni Kayıt"), QStringLiteral("Yeni kayıt ekle"),
                               QKeySequence(Qt::Key_Insert), QStyle::SP_FileIcon);
  ActionKayitDegistir = MakeAction(this, "ActionKayitDegistir", QStringLiteral("Değiştir"), QStringLiteral("Kaydı değiştir"),
                                   QKeySequence(Qt::Key_F2), QStyle::SP_FileDialogDetailedView);
  ActionKayitSil = MakeAction(this, "ActionKayitSil", QStringLiteral("Kaydı Sil"), QStringLiteral("Kaydı tamamen sil"),
                              QKeySequence(Qt::CTRL | Qt::Key_Delete), QStyle::SP_TrashIcon);
  ActionKayitSec = MakeAction(this, "ActionKayitSec", QStringLiteral("Seç"), QStringLiteral("Kaydı seç"), {},
                              QStyle::SP_DialogApplyButton);
  ActionKayitKopyala = MakeAction(this, "ActionKayitKopyala", QStringLiteral("Kopya Oluştur"), QStringLiteral("Kaydı kopyala"),
                                  {}, QStyle::SP_FileLinkIcon);
  ActionYenile = MakeAction(this, "ActionYenile", QStringLiteral("Yenile"), QStringLiteral("Görünümü yenile"),
                            QKeySequence(Qt::Key_F5), QStyle::SP_BrowserReload);
  ActionKayitIptal = MakeAction(this, "ActionKayitIptal", QStringLiteral("İptal"), QStringLiteral("Kaydı iptal et"),
                                QKeySequence(Qt::SHIFT | Qt::Key_Delete), QStyle::SP_DialogCancelButton);
  ActionHistory = MakeAction(this, "ActionHistory", QStringLiteral("Kayıt Geçmişi"), {}, QKeySequence(Qt::CTRL | Qt::Key_W));
  ActionPrintGrid = MakeAction(this, "ActionPrintGrid", QStringLiteral("Yazdır"), {}, QKeySequence(Qt::CTRL | Qt::Key_Y));
  ActionRestoreGrid = MakeAction(this, "ActionRestoreGrid", QStringLiteral("Liste Ayarlarını Sıfırla"),
                                 QStringLiteral("Liste ayarlarını sıfırla"), QKeySequence(Qt::CTRL | Qt::Key_R));
  ActionSQLGoster = MakeAction(this, "ActionSQLGoster", QStringLiteral("SQL Göster"), QStringLiteral("SQL ifadesini göster"),
                               QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
  ActionKayitDegistir->setProperty("Tag", 0);
  ActionKayitSec->setVisible(false);
  ActionKayitKopyala->setVisible(false);
  ActionKayitKopyala->setEnabled(false);
  ActionKayitIptal->setVisible(false);
  ActionKayitIptal->setEnabled(false);
  // The layout reset is offered (its Ctrl+R and the list's menu item): a hidden action's key
  // does nothing.
  if (!TScreenRegistry::Has(QStringLiteral("TFormPrintcxGridF"))) {
    ActionPrintGrid->setEnabled(false);
    ActionPrintGrid->setToolTip(QStringLiteral("Bu ekran henüz hazır değil"));
  }

  connect(ActionKayitEkle, &QAction::triggered, this, [this] { ActionKayitEkleExecute(); });
  connect(ActionKayitDegistir, &QAction::triggered, this, [this] { ActionKayitDegistirExecute(); });
  connect(ActionKayitSil, &QAction::triggered, this, [this] { ActionKayitSilExecute(); });
  connect(ActionKayitSec, &QAction::triggered, this, [this] { ActionKayitSecExecute(); });
  connect(ActionKayitKopyala, &QAction::triggered, this, [this] { ActionKayitKopyalaExecute(); });
  connect(ActionYenile, &QAction::triggered, this, [this] { ActionYenileExecute(); });
  connect(ActionKayitIptal, &QAction::triggered, this, [this] { ActionKayitIptalExecute(); });
  connect(ActionHistory, &QAction::triggered, this, [this] { ActionHistoryExecute(); });
  connect(ActionPrintGrid, &QAction::triggered, this, [this] { ActionPrintGridExecute(); });
  connect(ActionRestoreGrid, &QAction::triggered, this, [this] { ActionRestoreGridExecute(); });
  connect(ActionSQLGoster, &QAction::triggered, this, [this] { ActionSQLGosterExecute(); });

  QVBoxLayout* root = AracCubuguKur(this, CoolBar1, ToolBar1);
  ToolBar1->setIconSize(QSize(24, 24));
  for (QAction* a : {ActionKayitEkle, ActionKayitDegistir, ActionKayitSil, ActionKayitIptal, ActionYenile, ActionKayitSec,
                     ActionKayitKopyala})
    ToolBar1->addAction(a);
  PanelFilter = new QWidget(this);
  PanelFilter->setObjectName(QStringLiteral("PanelFilter"));
  PanelFilter->hide();
  root->addWidget(PanelFilter);
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* pl = new QVBoxLayout(Panel1);
  pl->setContentsMargins(0, 0, 0, 0);
  DBGrid = new QTableView(Panel1);
  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  DBGrid->setHorizontalHeader(new TKorGridHeader(Qt::Horizontal, DBGrid));
  QueryGSrc = new TKorDataModel(&QueryG, this);
  QueryGSrc->setObjectName(QStringLiteral("QueryGSrc"));
  QueryGSort = new TKorSortModel(this);
  QueryGSort->setObjectName(QStringLiteral("QueryGSort"));
  QueryGSort->setSourceModel(QueryGSrc);
  QueryGSort->setSortRole(Qt::EditRole);
  QueryGGroup = new TKorGroupModel(this);
  QueryGGroup->setObjectName(QStringLiteral("QueryGGroup"));
  QueryGGroup->setSourceModel(QueryGSort);
  DBGrid->setModel(QueryGGroup);
  BosKayitYazisi(DBGrid);
  connect(QueryGGroup, &QAbstractItemModel::modelReset, this, [this] { GrupSatirlari(); });
  DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Unsorted at first (the query's own order); a header click sorts by that column.
  DBGrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  DBGrid->setSortingEnabled(true);
  connect(DBGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int) { QueryGSort->Keys.clear(); });
  DBGrid->horizontalHeader()->setSectionsMovable(true);
  DBGrid->horizontalHeader()->setStretchLastSection(true);
  DBGrid->verticalHeader()->hide();
  DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  DBGrid->installEventFilter(this);
  DBGrid->viewport()->installEventFilter(this);
  pl->addWidget(DBGrid);
  root->addWidget(Panel1, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  for (int w : {150, 200, 50}) {
    auto* l = new QLabel(StatusBar);
    l->setMinimumWidth(w);
    StatusBar->addWidget(l);
  }
  StatusBar->showMessage(QStringLiteral("Crtl-N Yeni Kayıt"));
  root->addWidget(StatusBar);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  for (QAction* a : {ActionKayitEkle, ActionKayitDegistir, ActionKayitSil, ActionKayitSec, ActionKayitKopyala})
    PopupMenu1->addAction(a);
  QAction* find = PopupMenu1->addAction(QStringLiteral("Kayıt Bul"));
  find->setObjectName(QStringLiteral("KaytBul1"));
  find->setVisible(false);
  find->setEnabled(false);
  PopupMenu1->addAction(ActionYenile);
  PopupMenu1->addAction(ActionRestoreGrid);
  connect(DBGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->exec(DBGrid->viewport()->mapToGlobal(p)); });
  connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { DBGridDblClick(); });
  // The grid's current row is the query's current row.
  connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& c) {
    if (!c.isValid() || !QueryG.Active() || QueryG.State() != TDataSetState::dsBrowse)
      return;
    const int row = DataRow(c.row());
    if (row >= 0 && row != QueryG.RecNo())
      QueryG.SetRecNo(row);
  });
}

// The screen built on the list is gone by now: what it tied to the list's models (a column
// design after each reading) must not run for the resets the closing sends.
void TFormQueryG::ListeModelleriniBirak()
{
  for (QObject* m : {static_cast<QObject*>(QueryGSrc), static_cast<QObject*>(QueryGGroup)})
    if (m)
      QObject::disconnect(m, nullptr, this, nullptr);
}

TFormQueryG::~TFormQueryG()
{
  ListeModelleriniBirak();
  // Also when the list was closed before (a cleared search, a screen closing its lists
  // first): the header kept the columns as the user left them.
  SaveGridLayout();
  QueryG.Close();
}

QString TFormQueryG::SettingsRegistryPath() const
{
  // One layout per screen and per user of the program.
  QString user = CurrentUser.ID;
  user.replace(QLatin1Char('/'), QLatin1Char('_'));
  return RegistryRoot + objectName() +
         (user.isEmpty() ? QString() : QStringLiteral("/") + user);
}

void TFormQueryG::FormCreate()
{
  ListeHazirla();
  // The designed tool bar, with whatever the derived list added, becomes the list's bar.
  if (QToolBar* bar = ToolBaraDonustur(this))
    SetBarIcons(bar);
}

int TFormQueryG::GridRow(int dataRow) const
{
  if (dataRow < 0 || dataRow >= QueryGSrc->rowCount())
    return -1;
  return QueryGGroup->mapFromSource(QueryGSort->mapFromSource(QueryGSrc->index(dataRow, 0))).row();
}

int TFormQueryG::DataRow(int gridRow) const
{
  if (gridRow < 0 || gridRow >= QueryGGroup->rowCount())
    return -1;
  return QueryGSort->mapToSource(QueryGGroup->mapToSource(QueryGGroup->index(gridRow, 0))).row();
}

int TFormQueryG::KomsuRef() const
{
  const int k = QueryG.FindField(KeyFieldName);
  const int row = GridRow(QueryG.RecNo());
  if (k < 0 || row < 0)
    return -1;
  const int n = QueryGGroup->rowCount();
  for (int r = row + 1; r < n; ++r)
    if (const int d = DataRow(r); d >= 0)
      return QueryG.ValueAt(d, k).toInt();
  for (int r = row - 1; r >= 0; --r)
    if (const int d = DataRow(r); d >= 0)
      return QueryG.ValueAt(d, k).toInt();
  return -1;
}

void TFormQueryG::Grupla(const QString& GrupAlani, const QStringList& ToplamAlanlari)
{
  m_grupAlani = GrupAlani.trimmed();
  m_toplamAlanlari = ToplamAlanlari;
  GrupUygula();
}

void TFormQueryG::GrupUygula()
{
  const int ref = CurrentRef();
  const int group = QueryG.Active() && !m_grupAlani.isEmpty() ? QueryG.FindField(m_grupAlani) : -1;
  QList<int> sums;
  if (QueryG.Active())
    for (const QString& f : std::as_const(m_toplamAlanlari))
      if (const int c = QueryG.FindField(f.trimmed()); c >= 0)
        sums << c;
  if (group == QueryGGroup->GroupColumn() && sums == QueryGGroup->SumColumns())
    return;
  // The footer's word stands in the first column the grid shows.
  const QHeaderView* h = DBGrid->horizontalHeader();
  QueryGGroup->LabelColumn = 0;
  for (int v = 0; v < h->count(); ++v)
    if (!h->isSectionHidden(h->logicalIndex(v))) {
      QueryGGroup->LabelColumn = h->logicalIndex(v);
      break;
    }
  QueryGGroup->SetGrouping(group, sums);
  if (ref >= 0)
    LocateRef(ref);
}

void TFormQueryG::GrupSatirlari()
{
  // A group's heading is one cell across the row.
  DBGrid->clearSpans();
  const int cols = QueryGGroup->columnCount();
  const int from = QueryGGroup->LabelColumn;
  if (QueryGGroup->GroupColumn() < 0 || cols - from < 2)
    return;
  for (int r = 0; r < QueryGGroup->rowCount(); ++r)
    if (QueryGGroup->RowKind(r) == TKorGroupModel::rkGroupHeader)
      DBGrid->setSpan(r, from, 1, cols - from);
}

void TFormQueryG::ListeHazirla()
{
  if (m_prepared)
    return;
  m_prepared = true;
  OriginalQuery = QueryG.SQL;
  if (TableName.isEmpty())
    TableName = QueryG.TableName();
  // The list borrows its table's rules unless the derived list gave its own.
  if (m_dm && !QueryG.BeforeDelete && !QueryG.BeforePost && !QueryG.AfterInsert)
    if (TKorTable* t = m_dm->TemplateOf(TableName)) {
      const QString sql = QueryG.SQL;
      m_dm->QueryEsitle(*t, QueryG);
      QueryG.SQL = sql;
    }
  m_hasKayitDurum = QueryG.Connection && !TableName.isEmpty() &&
                    QueryG.Connection->TableInfo(TableName).IndexOf(QStringLiteral("KAYIT_DURUM")) >= 0;
  // Conditions and order a derived list set in its creation are kept.
  if (BaslangicSartlari.isEmpty())
    BaslangicSartlari = VarsayilanBaslangicSarti();
}

QString TFormQueryG::VarsayilanBaslangicSarti() const
{
  // A row whose state was never set (NULL) is not cancelled: it stays listed.
  return m_hasKayitDurum ? QStringLiteral("(COALESCE(KAYIT_DURUM, 0) <> 1)") : QStringLiteral("(1 = 1)");
}

void TFormQueryG::RestoreGridLayout(const QString& key)
{
  QSettings s;
  KorSutunDuzeniVer(DBGrid->horizontalHeader(), s.value(key).toByteArray());
  RemoveCaptionlessColumns();
}

void TFormQueryG::RemoveCaptionlessColumns()
{
  for (int c = 0; c < QueryGSrc->columnCount(); ++c)
    if (QueryGSrc->headerData(c, Qt::Horizontal).toString().trimmed().isEmpty())
      DBGrid->setColumnHidden(c, true);
}

void TFormQueryG::SaveGridLayout()
{
  if (!m_layoutRead || !SaveGridSettingsOnClose)
    return;
  const QByteArray duzen = KorSutunDuzeni(DBGrid->horizontalHeader());
  if (duzen.isEmpty() || KorSutunDuzeniSayisi(duzen) == 0)
    return;
  QSettings s;
  s.setValue(SettingsRegistryPath(), duzen);
}

int TFormQueryG::CurrentRef() const
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return -1;
  auto& q = const_cast<TKorQuery&>(QueryG);
  const int k = q.FindField(KeyFieldName);
  if (k < 0 || q.Fields(k).IsNull())
    return -1;
  return q.Fields(k).AsInteger();
}

bool TFormQueryG::LocateRef(int ref)
{
  if (!QueryG.Active() || ref < 0 || !QueryG.Locate(KeyFieldName, ref))
    return false;
  DBGrid->selectRow(GridRow(QueryG.RecNo()));
  return true;
}

void TFormQueryG::KapatAc(bool KapaliysaAc)
{
  // A filter date the box refused is never searched by as the date it had before.
  if (!KorTarihlerYerinde(this))
    return;
  ListeHazirla();
  const bool wasOpen = QueryG.Active();
  const int ref = wasOpen ? CurrentRef() : -1;
  QString cond = BaslangicSartlari.trimmed();
  if (!EkSartlar.isEmpty())
    cond = QStringLiteral("(") + cond + QStringLiteral(") and (") + EkSartlar + QStringLiteral(")");
  QString sql = OriginalQuery + QStringLiteral("\nwhere ") + cond;
  if (!Siralama.isEmpty())
    sql += QStringLiteral("\norder by ") + Siralama;
  Yeniden(sql, KapaliysaAc || wasOpen, ref);
}

void TFormQueryG::Yeniden(const QString& sql, bool reopen, int ref)
{
  // Nothing is drawn while the rows are read (no events run meanwhile), so the grid's updates
  // stay on: turning them off and on again would repaint all of it, header and scroll bars
  // included, where the new rows need only their own part. The grid's header keeps the
  // columns as the user left them over the reading, also when the query was closed before.
  {
    const TKorDataModel::TYenidenOkuma okuma(*QueryGSrc);
    // A list read a page at a time and read again as it was comes back with as many rows as
    // it held (the row to stay on among them).
    const int had = QueryG.Active() && QueryG.SQL == sql ? QueryG.RecordCount() : 0;
    QueryG.Close();
    QueryG.SQL = sql;
    if (reopen) {
      QueryG.OpenTo(had);
    }
  }
  if (reopen) {
    GrupUygula();
    // Rows read anew after the list was closed (a row added through the edit screen) come
    // with every column shown: those without a caption are hidden again.
    RemoveCaptionlessColumns();
    if (!m_layoutRead) {
      // The designed layout is kept beside the user's, which is then restored.
      m_layoutRead = true;
      // Written only when it changed: each write rewrites the whole settings file, and every
      // list made anew (an embedded tab, say) would pay for it on its first reading.
      QSettings s;
      const QString orj = SettingsRegistryPath() + QStringLiteral("_orj");
      const QByteArray tasarim = DBGrid->horizontalHeader()->saveState();
      if (s.value(orj).toByteArray() != tasarim)
        s.setValue(orj, tasarim);
      RestoreGridLayout(SettingsRegistryPath());
    }
    if (ref < 0 || !LocateRef(ref))
      if (!QueryG.IsEmpty())
        DBGrid->selectRow(GridRow(QueryG.RecNo()));
  }
  UpdateInfo();
}

void TFormQueryG::UpdateInfo()
{
  if (StatusBar->isHidden())
    return;
  const auto labels = StatusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  for (int i = 0; i < labels.size(); ++i)
    labels[i]->clear();
  if (QueryG.Active() && labels.size() > 2)
    labels[2]->setText(QStringLiteral("Kayıt Sayısı: %1").arg(QueryG.TotalRows()));
}

void TFormQueryG::DegistirVeSatiraDon()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  const int ref = CurrentRef();
  TFormQueryG::ActionKayitDegistirExecute();
  LocateRef(ref);
}

void TFormQueryG::YenidenOzelSartli(const QString& sql, bool reopen, int ref, bool OzelSart)
{
  if (reopen && OzelSart)
    KorSaltOkunurAc(Dm()->AppConnection, sql, QueryG.Params.keys(), [&] { Yeniden(sql, true, ref); });
  else
    Yeniden(sql, reopen, ref);
}

void TFormQueryG::SartlaYenile(const std::function<QString()>& Sart, const QString& OzelSart,
                               const QString& OzelSartAdi, const std::function<void(bool Okundu)>& Sonra)
{
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  IlkYukleme = true;
  try {
    // The typed condition is checked here: a refusal is told like the server's.
    BaslangicSartlari = Sart();
    KapatAc(true);
  } catch (const EKorError& e) {
    QueryG.Close();
    IlkYukleme = false;
    QGuiApplication::restoreOverrideCursor();
    Sonra(false);
    Prompter().Error(OzelSart.isEmpty() ? KorUserMessage(e) : OzelSartAdi + QStringLiteral(": ") + KorUserMessage(e));
    return;
  }
  IlkYukleme = false;
  QGuiApplication::restoreOverrideCursor();
  Sonra(true);
}

QPushButton* TFormQueryG::FiltreDugmesi(QAction* Action, const char* Name)
{
  auto* b = new QPushButton(Action->text(), PanelFilter);
  b->setObjectName(QString::fromLatin1(Name));
  connect(b, &QPushButton::clicked, Action, &QAction::trigger);
  return b;
}

void TFormQueryG::DurumPaneliYaz(int Panel, const QString& Metin)
{
  const auto labels = StatusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  if (Panel >= 0 && Panel < labels.size())
    labels[Panel]->setText(Metin);
}

void TFormQueryG::WaitMessage(const QString& MessageStr)
{
  // Stands for its time over the screen while the work goes on: no loop of its own, so nothing
  // is let through meanwhile.
  if (WaitMessageMs <= 0)
    return;
  auto* w = new QWidget(this, Qt::FramelessWindowHint | Qt::Tool);
  w->setObjectName(QStringLiteral("WaitMessage"));
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setFixedSize(260, 55);
  auto* l = new QVBoxLayout(w);
  auto* label = new QLabel(MessageStr, w);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSize(12);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  l->addWidget(label);
  if (QScreen* s = QGuiApplication::primaryScreen())
    w->move(s->geometry().center() - QPoint(130, 27));
  w->show();
  QTimer::singleShot(WaitMessageMs, w, &QWidget::close);
}

void TFormQueryG::Sirala(const QString& FieldNames1)
{
  static const QString desc = QStringLiteral("~DESC");
  QList<int> cols;
  QList<bool> descs;
  for (QString n : FieldNames1.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    n = n.trimmed();
    const bool d = n.endsWith(desc, Qt::CaseInsensitive);
    if (d)
      n = n.left(n.size() - desc.size()).trimmed();
    const int c = QueryG.Active() ? QueryG.FindField(n) : -1;
    if (c >= 0 && !cols.contains(c)) {
      cols << c;
      descs << d;
    }
  }
  QHeaderView* h = DBGrid->horizontalHeader();
  // Asked again for the order the rows already have (a list sorting after each search): the
  // proxy sorted them by itself when they were read anew, so nothing is done twice.
  const int first = cols.isEmpty() ? -1 : cols.first();
  const Qt::SortOrder order = !descs.isEmpty() && descs.first() ? Qt::DescendingOrder : Qt::AscendingOrder;
  if (QueryGSort->Keys == cols && QueryGSort->Desc == descs && QueryGSort->sortColumn() == first &&
      h->sortIndicatorSection() == first && (first < 0 || (h->sortIndicatorOrder() == order && QueryGSort->sortOrder() == order)))
    return;
  // The header's indicator drives the sort: -1 is the query's own order.
  QueryGSort->Keys.clear();
  h->setSortIndicator(-1, Qt::AscendingOrder);
  QueryGSort->sort(-1);
  if (!cols.isEmpty()) {
    QueryGSort->Keys = cols;
    QueryGSort->Desc = descs;
    h->setSortIndicator(cols.first(), descs.first() ? Qt::DescendingOrder : Qt::AscendingOrder);
  }
}

void TFormQueryG::SetBarIcons(QToolBar* bar) const
{
  if (!m_kucukIkon)
    return;
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->setFixedHeight(27);
}

void TFormQueryG::KucukIkonlar()
{
  m_kucukIkon = true;
  SetBarIcons(ToolBar1);
  CoolBar1->setFixedHeight(33);
  if (auto* bar = findChild<QToolBar*>(QStringLiteral("dxBar")))
    SetBarIcons(bar);
}

TSelectedRefList TFormQueryG::SelectedRefList() const
{
  TSelectedRefList r;
  if (!QueryG.Active() || QueryG.IsEmpty())
    return r;
  const QModelIndexList rows = DBGrid->selectionModel()->selectedRows();
  if (rows.size() < 2) {
    r << CurrentRef();
    return r;
  }
  const int k = QueryG.FindField(KeyFieldName);
  if (k < 0)
    throw EKorError(QStringLiteral("Anahtar sahaya (%1) ait sütun bulunamadı!").arg(KeyFieldName));
  for (const QModelIndex& i : rows)
    if (const int d = DataRow(i.row()); d >= 0)  // group and footer rows hold no key
      r << QueryG.ValueAt(d, k).toInt();
  return r;
}

QString TFormQueryG::SelectedRefListStr() const
{
  QStringList s;
  for (int k : SelectedRefList())
    s << QString::number(k);
  return s.join(QStringLiteral(", "));
}

QString TFormQueryG::KayitIptalHatasi(const QString& message) const
{
  return QStringLiteral("Kayıt iptal edilemedi!\r\rBu kayıt veya bu kayıtla bağlantılı başka kayıtlar başkası tarafından "
                        "kullanılıyor olabilir!\r\r") +
         message;
}

// A key that reaches the list while its edit screen is still coming up (a second F2 or
// Enter) must not run the action again over the open screen, re-reading its row and dropping
// what was typed.
bool TFormQueryG::EditEkraniAcik() const
{
  return FormF && FormF->isVisible();
}

bool TFormQueryG::DuzenlemeIzni(bool Soyle) const
{
  if (!DuzenlemeHakki || DuzenlemeHakki())
    return true;
  if (Soyle)
    Prompter().Error(DuzenlemeHakkiYok.isEmpty() ? QStringLiteral("Bu kayıtları değiştirme yetkiniz yok.") : DuzenlemeHakkiYok);
  return false;
}

const QStringList& TFormQueryG::OkumaEylemleri()
{
  static const QStringList l{QStringLiteral("ActionKayitSec"), QStringLiteral("ActionYenile"),
                             QStringLiteral("ActionHistory"), QStringLiteral("ActionPrintGrid"),
                             QStringLiteral("ActionRestoreGrid"), QStringLiteral("ActionSQLGoster"),
                             QStringLiteral("ActionBul"), QStringLiteral("ActionBulTamami"),
                             QStringLiteral("ActionTemizle"), QStringLiteral("ActionKayitGecmis"),
                             QStringLiteral("ActionKayitGoster"), QStringLiteral("ActionYazdir"),
                             QStringLiteral("ActionKapat"),
                             // the ticks of a picker that hands back several rows: choosing too
                             QStringLiteral("ActionTumunuIsaretle"), QStringLiteral("ActionTumuIsaretsiz")};
  return l;
}

void TFormQueryG::DuzenlemeEylemleriniKapat()
{
  // The list's own actions only: its edit screen's are its own, and refuse by the list.
  for (QAction* a : findChildren<QAction*>()) {
    QObject* sahip = a->parent();
    while (sahip && sahip != this && !qobject_cast<TFormOrj*>(sahip))
      sahip = sahip->parent();
    if (sahip != this || OkumaEylemleri().contains(a->objectName()))
      continue;
    a->setVisible(false);
    a->setEnabled(false);
  }
}

void TFormQueryG::ActionKayitEkleExecute()
{
  if (!DuzenlemeIzni() || !FormF || EditEkraniAcik())
    return;
  FormF->YeniKayitAc();
  if (FormF->exec() != 1)
    return;
  WaitMessage(QStringLiteral("Kayıt eklendi!"));
  if (EkSartlar.isEmpty())
    EkSartlar = QStringLiteral("(1 = 1)");
  // The new row is listed even when it does not meet the list's filter.
  EkSartlar = QStringLiteral("(") + TableName + QStringLiteral(".REF = ") + QString::number(FormF->SonKayitRef) +
              QStringLiteral(") OR ") + EkSartlar;
  KapatAc(true);
  LocateRef(FormF->SonKayitRef);
  if (m_dm)
    m_dm->ChangeLog(TableName, FormF->SonKayitRef, false);
  UpdateInfo();
}

void TFormQueryG::ActionKayitDegistirExecute()
{
  // A list that only shows its rows shows them to anyone.
  const bool gosterir = ActionKayitDegistir->property("Tag").toInt() != 0;
  if (!gosterir && !DuzenlemeIzni())
    return;
  if (!Usable(ActionKayitDegistir) || !QueryG.Active() || QueryG.State() != TDataSetState::dsBrowse || !FormF ||
      EditEkraniAcik())
    return;
  if (QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  const int ref = CurrentRef();
  FormF->KayitDegistir(ref);
  if (gosterir && FormF->QueryF.Active())  // a view-only list
    FormF->SadeceGoster();
  if (FormF->exec() == 1) {
    WaitMessage(QStringLiteral("Kayıt değiştirildi!"));
    if (m_dm)
      m_dm->ChangeLog(TableName, ref, false);
    KapatAc(true);
  }
}

// The row under the cursor as stored, in a query that carries the list's borrowed rules.
void TFormQueryG::OpenOneRow(TKorQuery& q, int ref)
{
  m_dm->QueryEsitle(QueryG, q);
  q.SetTableName(TableName);
  q.SQL = QStringLiteral("select * from ") + TableName + QStringLiteral(" where REF = :REF");
  q.SetParam(QStringLiteral("REF"), ref);
  q.Open();
}

void TFormQueryG::ActionKayitSilExecute()
{
  if (!DuzenlemeIzni() || !Usable(ActionKayitSil))
    return;
  if (!QueryG.Active() || QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  if (!Prompter().Confirm(QStringLiteral("Bu kayıt ve ona bağlı tüm bilgiler iptal edilecektir! Onaylıyor musunuz?")))
    return;
  const int ref = CurrentRef();
  try {
    int deleted = -1;
    {
      TKorQuery q;
      OpenOneRow(q, ref);
      if (q.RecordCount() == 1) {
        q.Delete();  // the borrowed rule may refuse
        deleted = ref;
      }
    }
    // The grid moves on to the next row it shows, or the previous one at the end.
    const int nextRef = KomsuRef();
    if (deleted >= 0)
      m_dm->ChangeLog(TableName, deleted, true);
    KapatAc(true);
    LocateRef(nextRef);
  } catch (const EKorError& e) {
    Prompter().Error(KayitIptalHatasi(KorUserMessage(e)));
    KapatAc(true);
  }
}

void TFormQueryG::ActionKayitIptalExecute()
{
  if (!DuzenlemeIzni() || !Usable(ActionKayitSil))
    return;
  if (!QueryG.Active() || QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  if (!Prompter().Confirm(QStringLiteral("Bu kayıt iptal edilecektir! Onaylıyor musunuz?")))
    return;
  const int ref = CurrentRef();
  try {
    TKorQuery q;
    OpenOneRow(q, ref);
    if (q.RecordCount() == 1 && q.FindField(QStringLiteral("KAYIT_DURUM")) >= 0) {
      q.Edit();
      q.FieldByName(QStringLiteral("KAYIT_DURUM")).SetValue(1);
      q.Post();  // the borrowed rule runs
    }
  } catch (const EKorError& e) {
    Prompter().Error(KayitIptalHatasi(KorUserMessage(e)));
  }
  KapatAc(true);
  LocateRef(ref);
}

void TFormQueryG::ActionKayitKopyalaExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  KopyaAc();
}

void TFormQueryG::KopyaAc()
{
  if (!DuzenlemeIzni() || !FormF || EditEkraniAcik())
    return;
  const int ref = CurrentRef();
  struct TResetCopy {
    TFormQueryF* f;
    ~TResetCopy() { f->KopyaKayitRef = -1; }
  } reset{FormF};
  // A new row of the edit screen filled from the source row; its key comes at saving.
  if (!FormF->KayitKopyala(ref))
    return;
  FormF->KopyaKayitRef = ref;
  if (FormF->exec() == 1) {
    WaitMessage(QStringLiteral("Kayıt eklendi!"));
    KopyaKaydedildi(FormF->SonKayitRef);
    UpdateInfo();
  }
}

void TFormQueryG::KopyaKaydedildi(int YeniRef)
{
  if (!QueryG.Active())
    EkSartlar = TableName + QStringLiteral(".REF=") + QString::number(YeniRef);
  KapatAc(true);
  LocateRef(YeniRef);
}

void TFormQueryG::ActionKayitSecExecute()
{
  if (ActionKayitSec->isVisible()) {
    done(1);
    return;
  }
  ActionKayitDegistirExecute();
}

void TFormQueryG::reject()
{
  // A picker closed without a choice answers 2.
  if (ActionKayitSec->isVisible()) {
    done(2);
    return;
  }
  TFormOrj::reject();
}

void TFormQueryG::ActionYenileExecute()
{
  KapatAc(false);
}

void TFormQueryG::ActionHistoryExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  TFormRecordHistoryF::Goster(TableName, CurrentRef(), this);
}

void TFormQueryG::ActionPrintGridExecute()
{
  if (!QueryG.Active())
    return;
  PrintGrid(this, DBGrid);
}

namespace {
const TSeamProperty<QObject*> kPrintGrid{"TFormQueryG", "TFormPrintcxGridF", "Grid"};
}  // namespace

void TFormQueryG::PrintGrid(QWidget* owner, QObject* grid)
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormPrintcxGridF"), owner));
  if (!w)
    return;
  kPrintGrid.Set(w.get(), grid);
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

void TFormQueryG::ActionRestoreGridExecute()
{
  if (!Prompter().Confirm(QStringLiteral("Liste ayarları orijinal durumuna ayarlanacaktır. Kabul ediyor musunuz?")))
    return;
  RestoreGridLayout(SettingsRegistryPath() + QStringLiteral("_orj"));
}

void TFormQueryG::ActionSQLGosterExecute()
{
  Prompter().Info(QueryG.SQL + QStringLiteral("\n\n** TableName = ") + TableName + QStringLiteral("\n** Başlangıç Şartlar = ") +
                  BaslangicSartlari + QStringLiteral("\n** Ek Şartlar = ") + EkSartlar);
}

void TFormQueryG::DBGridDblClick()
{
  if (ActionKayitSec->isVisible())
    ActionKayitSecExecute();
  else
    ActionKayitDegistirExecute();
}

void TFormQueryG::showEvent(QShowEvent* e)
{
  const bool first = !m_layoutRead && !QueryG.Active();
  TFormOrj::showEvent(e);
  if (first && AutoOpenOnShow) {
    try {
      KapatAc(true);
    } catch (const EKorError& ex) {
      Prompter().Error(KorUserMessage(ex));
    }
  }
  PickerOdagi(this);
}

int TFormQueryG::AramaSutunu() const
{
  // The focused column, else the first column the grid shows.
  const int c = DBGrid->currentIndex().column();
  if (c >= 0 && !DBGrid->isColumnHidden(c))
    return c;
  const QHeaderView* h = DBGrid->horizontalHeader();
  for (int v = 0; v < h->count(); ++v)
    if (!h->isSectionHidden(h->logicalIndex(v)))
      return h->logicalIndex(v);
  return -1;
}

bool TFormQueryG::AramaBul(const QString& text)
{
  const int col = AramaSutunu();
  const int n = QueryGGroup->rowCount();
  if (col < 0 || n == 0 || text.isEmpty())
    return false;
  const QString wanted = AnsiUpperCaseTr(text);
  const int start = std::max(0, DBGrid->currentIndex().row());
  const auto found = [&](int row) {
    const QModelIndex idx = QueryGGroup->index(row, col);
    if (DataRow(idx.row()) < 0 || !AnsiUpperCaseTr(idx.data(Qt::DisplayRole).toString()).startsWith(wanted))
      return false;
    DBGrid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid->scrollTo(idx);
    return true;
  };
  // From the current row to the end of the rows held, then the rows still to come of a list
  // read a page at a time, then from the top.
  for (int r = start; r < n; ++r)
    if (found(r))
      return true;
  if (QueryG.CanFetchMore() && KorTumunuOku(QueryGGroup))
    for (int r = n; r < QueryGGroup->rowCount(); ++r)
      if (found(r))
        return true;
  for (int r = 0; r < start && r < QueryGGroup->rowCount(); ++r)
    if (found(r))
      return true;
  return false;
}

bool TFormQueryG::eventFilter(QObject* o, QEvent* e)
{
  if (o == DBGrid && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      m_arama.clear();
      if (Usable(ActionKayitSec))
        ActionKayitSecExecute();
      else
        ActionKayitDegistirExecute();
      return true;
    }
    // Incremental search: typed letters find the row, Backspace takes one back, Esc ends it.
    if (k->key() == Qt::Key_Backspace && !m_arama.isEmpty()) {
      m_arama.chop(1);
      if (!m_arama.isEmpty())
        AramaBul(m_arama);
      return true;
    }
    if (k->key() == Qt::Key_Escape && !m_arama.isEmpty()) {
      m_arama.clear();
      return true;
    }
    const QString t = k->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      // A letter that finds no row is not taken.
      if (AramaBul(m_arama + t))
        m_arama += t;
      return true;
    }
    // Every row selected is every row of the list, also those still to come.
    if (k->matches(QKeySequence::SelectAll))
      KorTumunuOku(QueryGGroup);
    m_arama.clear();  // moving by keys starts a new search
  } else if (DBGrid && o == DBGrid->viewport() && e->type() == QEvent::MouseButtonPress) {
    m_arama.clear();
  }
  return TFormOrj::eventFilter(o, e);
}
