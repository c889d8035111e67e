/*
 * Drives the tabs and bottom buttons of an admission's visit record, working on the datasets and
 * widgets of the form F that owns it. The constructor makes the actions, the bars and the button
 * wiring at once, while the heavier tab contents are made by PageControlIslemChange when a tab is
 * first chosen and their data is read on each later visit. Other screens are created by name,
 * handed the admission's number or the live datasets through the seam constants, run modally and
 * destroyed on return. Steps that leave the record first move typed text into QueryF, and
 * printing, discharge and the FTR report also save it. Because grids and embedded lists look into
 * F's datasets, the destructor removes them before F goes on closing.
 */
#include "HastaM3FSekmeler.h"
#include "KorGridHeader.h"

#include "CurrentParam.h"
#include "DM.h"
#include "HastaM3F.h"
#include "HastaR.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorHarfler.h"
#include "KorPrompter.h"
#include "MuayeneBilgisi.h"
#include "QueryG_V11.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimOrtak.h"
#include "ZiyaretOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kEpikrizOlusturF = QStringLiteral("TFormEpikrizOlusturF");
const QString kRaporF = QStringLiteral("TFormRaporF");
const QString kHastaKapatF = QStringLiteral("TFormHastaKapatF");
const QString kLaboratuvarF = QStringLiteral("TFormLaboratuvarF");
const QString kPolFizikTedaviF = QStringLiteral("TFormPolFizikTedaviF");
const QString kVezneF = QStringLiteral("TFormVezneF");
// Compared with the user's own branch code in ActionFTRRaporDuzenleExecute: a user of another
// branch gets the save and the reread, but not the report screen.
const QString kFtrBrans = QStringLiteral("1800");
const QString kHarfBaslik = QStringLiteral("     Toplam Harf Sayısı: ");
const QString kHazirDegil = QStringLiteral("Bu ekran henüz hazır değil");

// What the visit record's tabs and buttons hand the screens they open by name.
#define M3F "TFormHastaM3F"
// In each of these the first string is this screen, the second the screen reached and the third
// the member wanted there. They are plain strings, so renaming such a member has to be followed
// here by hand.
const TSeamProperty<TKorDataSet*> kEpikrizQHstKabul{M3F, "TFormEpikrizOlusturF", "QHstKabul"};
const TSeamProperty<int> kKapatHastaKabulRef{M3F, "TFormHastaKapatF", "HastaKabulRef"};
const TSeamMethod<void()> kLabKimlikKontrol{M3F, "TFormLaboratuvarF", "KimlikKontrol"};
const TSeamChild<QAction> kAnaMenuVezne{M3F, "TFormAnaMenu", "ActionVezneIslemleri"};
const TSeamChild<QAction> kAnaMenuLabSonuc{M3F, "TFormAnaMenu", "ActionLaboratuvarSonuc"};
const TSeamReport kHastaREpikriz{M3F, "TFormHastaR", "ReportEpikriz"};
const TSeamReport kHastaRBarkod{M3F, "TFormHastaR", "ReportBarkod"};
const TSeamMethod<void(int)> kLabAlinanHizmetYukle{M3F, "TFormLaboratuvarF", "AlinanHizmetYukle"};
const TSeamChild<QAction> kLabOnizleme{M3F, "TFormLaboratuvarF", "ActionYazdirOnizleme"};
const TSeamProperty<TKorDataSet*> kFtrQAlinanHizmet{M3F, "TFormPolFizikTedaviF", "QAlinanHizmet"};
const TSeamProperty<TKorDataSet*> kFtrQHstKabul{M3F, "TFormPolFizikTedaviF", "QHstKabul"};
const TSeamProperty<TKorDataSet*> kFtrQKimlik{M3F, "TFormPolFizikTedaviF", "QKimlik"};
const TSeamProperty<QDate> kFtrIlkTrh{M3F, "TFormPolFizikTedaviF", "EditIlkTrh"};
const TSeamProperty<QDate> kFtrSonTrh{M3F, "TFormPolFizikTedaviF", "EditSonTrh"};
const TSeamProperty<QDate> kFtrBaslamaTarihi{M3F, "TFormPolFizikTedaviF", "EditBaslamaTarihi"};
const TSeamProperty<int> kFtrDoktor{M3F, "TFormPolFizikTedaviF", "EditDoktor"};
const TSeamMethod<void()> kRaporFFormShow{M3F, "TFormRaporF", "FormShow"};
const TSeamPage kRaporFFizikTedavi{M3F, "TFormRaporF", "TabSheetFizikTedavi"};
const TSeamProperty<int> kRaporFRaporTuru{M3F, "TFormRaporF", "RaporTuru"};
const TSeamMethod<void(int)> kRaporFPersonelEkle{M3F, "TFormRaporF", "PersonelEkle"};
const TSeamProperty<bool> kRaporFOnYuklemeli{M3F, "TFormRaporF", "OnYuklemeli"};
const TSeamProperty<int> kVezneHstKabulRef{M3F, "TFormVezneF", "HstKabulRef"};
#undef M3F

// The texts copied from the linked follow-up, in this order.
const char* const kEpikrizAlanlari[] = {"SIKAYET", "FIZIK_MUAYENE", "TEDAVI", "ONERILER", "AMELIYAT_ACK",
                                        "OZGECMIS", "SOYGECMIS", "HIKAYE", "ALISKANLIKLAR", "DIGER_NOTLAR"};
// The memos of the discharge summary that MEDULA gets, and their columns.
const char* const kEpikrizMemolari[] = {"MemoSikayet", "cxDBMemo3", "cxDBMemo1", "cxDBMemo2", "cxDBMemo4",
                                        "cxDBMemo5", "cxDBMemo6", "cxDBMemo7", "cxDBMemo8"};
// HarfSayisi sums these columns until the memos exist and the memos afterwards. Both lists
// therefore have to cover the same nine texts, or the total would jump when the tab is first
// opened; their order does not matter for the sum.
const char* const kEpikrizMemoAlanlari[] = {"SIKAYET", "HIKAYE", "OZGECMIS", "SOYGECMIS", "ALISKANLIKLAR",
                                            "FIZIK_MUAYENE", "TEDAVI", "ONERILER", "AMELIYAT_ACK"};

// Insert counts as editing too. Callers use this to decide whether Edit() is still needed and
// whether there is anything to post or check.
bool HastaM3FSekmelerEditing(const TKorDataSet& ds)
{
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}


// A registered screen as a modal window; nullptr when the name is not registered.
std::unique_ptr<QWidget> Ekran(const QString& name, QWidget* owner)
{
  // The caller's pointer destroys the screen when it leaves scope. A QObject deleted before its
  // parent takes itself off the parent's child list, so passing an owner does not lead to a second
  // deletion.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(name, owner));
  if (w) {
    // A plain widget with a parent would be drawn inside that parent; the dialog flag makes it a
    // window of its own.
    w->setWindowFlags(Qt::Dialog);
    w->hide();
  }
  return w;
}

// Runs the screen modally and hands back its result. A widget that is not a QDialog is not run and
// gives 0, the same value as QDialog::Rejected, so callers treat it as a cancelled screen.
int Calistir(QWidget* w)
{
  if (auto* d = qobject_cast<QDialog*>(w))
    return d->exec();
  return 0;
}

// "Oto.Göster" as the words the user reads.
class TOzellikModel : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Column whose values are put into words. No column has the index -1, so every value passes
  // through unchanged until OzelliklerKur's reset handler finds the real one.
  int Sutun = -1;
  QVariant data(const QModelIndex& i, int role) const override
  {
    const QVariant v = QIdentityProxyModel::data(i, role);
    // The words replace the display text alone; other roles still get the stored value. Null and
    // empty are left blank on purpose, since toInt() would turn an empty text into 0 and show
    // "Hayır". A 1 reads "Evet", a 0 "Hayır", and a 2 stays 2.
    if (role == Qt::DisplayRole && i.column() == Sutun && !v.isNull() && v.toString() != QString())
      return v.toInt() == 1 ? QStringLiteral("Evet") : v.toInt() == 0 ? QStringLiteral("Hayır")
                                                                      : v;
    return v;
  }
};

// Builds the grid shared by the sessions and features tabs. The view does not own the model set on
// it, so the caller has to keep the model alive and delete it, which is what m_modeller is for.
QTableView* SaltOkunurGrid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
  auto* g = new QTableView(parent);
  g->setObjectName(QString::fromLatin1(name));
  g->setModel(model);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  // With sorting off a view row is the dataset's row of the same number.
  // ActionSeansHizmetKaydiExecute relies on this when it uses the current row as a record index.
  g->setSortingEnabled(false);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Only the named columns are shown, in the dataset's order (the design, given once: the grid's
// header keeps the columns as the user sets them), and a count below the grid.
void SutunlariGoster(QTableView* g, TKorDataSet& ds, const QStringList& alanlar, QLabel* sayac)
{
  // The function is kept for later use, so the name list is captured by value while the dataset is
  // captured by reference and has to outlive the grid. A column is hidden when its name is not in
  // the list or when FindField resolves that name to another column.
  KorSutunTasarimi(g, [g, &ds, alanlar] {
    // A name the query gives twice (a row's own and its definition's) is shown once, as the
    // dataset reads it.
    for (int c = 0; c < ds.FieldCount(); ++c)
      g->setColumnHidden(c, !alanlar.contains(ds.FieldDef(c).Name, Qt::CaseInsensitive) || ds.FindField(ds.FieldDef(c).Name) != c);
    // The order shown is that of the name list. Going upward keeps the places already filled: with
    // columns REF, TIP, TRH and the list TIP, TRH, the first move gives TIP, REF, TRH and the
    // second TIP, TRH, REF. The visual index is asked anew each time because the earlier moves
    // have shifted it. A name the query lacks is passed over.
    for (int i = 0; i < alanlar.size(); ++i)
      if (const int c = ds.FindField(alanlar.at(i)); c >= 0)
        g->horizontalHeader()->moveSection(g->horizontalHeader()->visualIndex(c), i);
    g->resizeColumnsToContents();
  });
  // A closed dataset counts as 0 instead of being asked for its records. The number takes Turkish
  // grouping, so 1234 reads "1.234 Adet".
  auto say = [&ds, sayac] {
    sayac->setText(QLocale(QLocale::Turkish).toString(ds.Active() ? ds.RecordCount() : 0) + QStringLiteral(" Adet"));
  };
  // These signals are taken from whatever model the grid has now, so setModel must come before
  // this call. The label is the context object, which ends the connections when the label is
  // destroyed.
  QObject::connect(g->model(), &QAbstractItemModel::modelReset, sayac, say);
  QObject::connect(g->model(), &QAbstractItemModel::rowsInserted, sayac, say);
  QObject::connect(g->model(), &QAbstractItemModel::rowsRemoved, sayac, say);
  say();
}

// An empty hint falls back to the caption, so the tool tip is not left blank.
QToolButton* AracDugmesi(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setToolTip(hint.isEmpty() ? caption : hint);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// Tool buttons that the record offers without a behaviour of their own: shown, disabled.
QHBoxLayout* BosAraclar(QWidget* parent, std::initializer_list<std::tuple<const char*, const char*, const char*>> l)
{
  auto* h = new QHBoxLayout;
  h->setContentsMargins(2, 2, 2, 2);
  for (const auto& [name, caption, hint] : l) {
    QToolButton* b = AracDugmesi(parent, name, QString::fromUtf8(caption), QString::fromUtf8(hint));
    b->setEnabled(false);
    h->addWidget(b);
  }
  return h;
}

// A tab's parts made while it shows are shown with it now, not at the next turn of the loop,
// and take the keys in the screen's order.
void YapilanlariGoster(QWidget* tab)
{
  // Children of a hidden tab appear with it when it is shown, so there is nothing to do yet.
  if (!tab->isVisible())
    return;
  // Direct children are enough, because showing one also shows what is inside it. A widget that
  // was shown or hidden explicitly is left alone, so one hidden on purpose does not reappear.
  for (QWidget* w : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide))
      w->show();
  TFormOrj::KeysAsShown(tab);
}

}  // namespace

THastaM3FSekmeler::THastaM3FSekmeler(TFormHastaM3F* f, TDM& d) : QObject(f), F(f), dm(d)
{
  setObjectName(QStringLiteral("HastaM3FSekmeler"));
  EpikrizKur();
  DugmeleriKur();
  // Made here although its button comes only with SeanslarKur, so the action exists on the form
  // even when the sessions tab has not been opened.
  ActionSeansHizmetKaydi =
      TFormOrj::NewAction(F, "ActionSeansHizmetKaydi", QStringLiteral("Hizmet Kaydı"), QStringLiteral("Hizmet kaydına git"));
  connect(ActionSeansHizmetKaydi, &QAction::triggered, this, [this] { ActionSeansHizmetKaydiExecute(); });
  // The discharge summary's texts, "Sağlık Net", "Seanslar", "Özellikler" and "Belgeler" are
  // made when first shown (PageControlIslemChange): a visit record opens on its services.
  // The tabs worked here are open; the others are their owners' to open.
  for (const char* tab : {"TabSheetEpikriz", "TabSheetGecmis", "TabSheetSeanslar", "TabSheetSaglikNet", "TabSheetRaporlar",
                          "TabSheetReceteler", "TabSheetOzellikler", "TabSheetBelgeler"})
    if (auto* w = F->findChild<QWidget*>(QLatin1String(tab)))
      F->PageControlIslem->setTabEnabled(F->PageControlIslem->indexOf(w), true);
  // Connected last, so nothing done above in the constructor can start building a tab.
  connect(F->PageControlIslem, &QTabWidget::currentChanged, this, [this] { PageControlIslemChange(); });
}

THastaM3FSekmeler::~THastaM3FSekmeler()
{
  // The embedded lists and the grids' models hold the record's datasets: they go first.
  delete FormAlinanHizmetG.data();
  delete FormRaporG.data();
  delete FormReceteG.data();
  // The models were created with nothing but their dataset, and neither the grids nor the proxies
  // own them, so this list is what frees them.
  for (TKorDataModel* m : m_modeller)
    delete m;
}

// Gives a screen that needs an admission, or nullptr when no record is open or the name is not
// registered. Callers simply return on nullptr. It saves nothing; a caller that needs typed values
// stored must do that first.
std::unique_ptr<QWidget> THastaM3FSekmeler::KabulEkrani(const QString& Sinif) const
{
  if (!F->QueryF.Active() || F->QueryF.IsEmpty())
    return nullptr;
  return Ekran(Sinif, F);
}

// REF of the admission shown, or -1 when the record is closed or empty.
int THastaM3FSekmeler::HastaKabulRef() const
{
  return F->QueryF.Active() && !F->QueryF.IsEmpty() ? F->QueryF.FieldByName(QStringLiteral("REF")).AsInteger() : -1;
}

// --- "Epikriz"

// The texts themselves are made when first needed (EpikrizHazirla); the bar above them and its
// letter counter at once.
void THastaM3FSekmeler::EpikrizKur()
{
  // The form must have created this tab before it makes this object, because the bar is placed
  // inside it.
  QWidget* tab = F->findChild<QWidget*>(QStringLiteral("TabSheetEpikriz"));
  auto* bar = new QWidget(tab);
  bar->setObjectName(QStringLiteral("ToolBarEpikriz"));
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(2, 2, 2, 2);
  ActionEpikrizOlustur =
      TFormOrj::NewAction(F, "ActionEpikrizOlustur", QStringLiteral("Epikriz Oluştur"), QStringLiteral("Şablondan epikriz oluştur."));
  ActionEpikrizKopyala = TFormOrj::NewAction(F, "ActionEpikrizKopyala", QStringLiteral("Epikriz Kopyala"),
                                             QStringLiteral("Eski takipteki epikriz bilgisini kopyala"));
  connect(ActionEpikrizOlustur, &QAction::triggered, this, [this] { ActionEpikrizOlusturExecute(); });
  connect(ActionEpikrizKopyala, &QAction::triggered, this, [this] { ActionEpikrizKopyalaExecute(); });
  for (QAction* a : {ActionEpikrizOlustur, ActionEpikrizKopyala}) {
    auto* b = new QToolButton(bar);
    // Cuts the six letters of "Action" off the name: ActionEpikrizKopyala becomes
    // BtnEpikrizKopyala. An action added to this loop has to begin with that word.
    b->setObjectName(QStringLiteral("Btn") + a->objectName().mid(6));
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    h->addWidget(b);
  }
  // Only building from a template needs another screen. Copying works on the record itself and
  // stays enabled.
  if (!TScreenRegistry::Has(kEpikrizOlusturF)) {
    ActionEpikrizOlustur->setEnabled(false);
    ActionEpikrizOlustur->setToolTip(kHazirDegil);
  }
  LabelToplamEpikriz = new QLabel(kHarfBaslik + QStringLiteral("0"), bar);
  LabelToplamEpikriz->setObjectName(QStringLiteral("LabelToplamEpikriz"));
  LabelToplamEpikriz->setToolTip(QStringLiteral("Toplam harf sayısı. Medulaya gönderilecek bilgi 1.000 harfi geçmemeli."));
  h->addWidget(LabelToplamEpikriz);
  h->addStretch(1);
  // Inserted at position 0 so that the bar stays on top of the texts that EpikrizHazirla adds
  // later.
  if (auto* l = qobject_cast<QVBoxLayout*>(tab->layout()))
    l->insertWidget(0, bar);
}

void THastaM3FSekmeler::EpikrizHazirla()
{
  if (m_epikriz)
    return;
  // Set before the making begins, so a call that arrives meanwhile returns at once instead of
  // making the texts twice. From here on HarfSayisi counts the memos and no longer the columns.
  m_epikriz = true;
  F->EpikrizKur();
  for (const char* n : kEpikrizMemolari)
    if (auto* m = F->findChild<QPlainTextEdit*>(QLatin1String(n)))
      EpikrizMemolari << m;
  // This memo gets the scroll bar and the Enter handling like the others but stays out of
  // EpikrizMemolari, so its letters are not part of the total.
  DoktorNotu = F->findChild<QPlainTextEdit*>(QStringLiteral("cxDBMemo9"));
  m_ilkBaslik = F->findChild<QLabel*>(QStringLiteral("LabelEpikrizBaslik1"));
  QList<QPlainTextEdit*> hepsi = EpikrizMemolari;
  if (DoktorNotu)
    hepsi << DoktorNotu;
  for (QPlainTextEdit* m : hepsi) {
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->installEventFilter(this);
  }
  // Connected after the form has made and filled the memos, so the filling does not recount for
  // each one; the single call below brings the counter up to date.
  for (QPlainTextEdit* m : std::as_const(EpikrizMemolari))
    connect(m, &QPlainTextEdit::textChanged, this, [this] { MemoSikayetPropertiesChange(); });
  MemoSikayetPropertiesChange();
  YapilanlariGoster(F->findChild<QWidget*>(QStringLiteral("TabSheetEpikriz")));
}

int THastaM3FSekmeler::HarfSayisi() const
{
  // Every line with the two characters of its break: as the texts show it, or, before they are
  // made, as the admission's columns hold it (a line broken as a text box breaks it).
  const auto say = [](const QString& t) {
    // "ab" and "cd" on two lines count (2+2)+(2+2) = 8. An empty text counts 0, although split
    // would return one empty line for it and add 2.
    int n = 0;
    if (!t.isEmpty())
      for (const QString& satir : t.split(QLatin1Char('\n')))
        n += int(satir.size()) + 2;
    return n;
  };
  int n = 0;
  if (m_epikriz) {
    for (const QPlainTextEdit* m : EpikrizMemolari)
      n += say(m->toPlainText());
    return n;
  }
  // With no admission there is nothing to read, and the counter shows 0.
  if (!F->QueryF.Active() || F->QueryF.IsEmpty())
    return 0;
  for (const char* alan : kEpikrizMemoAlanlari) {
    QString t = F->QueryF.FieldByName(QLatin1String(alan)).AsString();
    // The pair has to go before the lone carriage return. Otherwise "a\r\nb" would become two
    // breaks and count 3+2+3 = 8 instead of 6, and the total would change once the memos are made.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    n += say(t);
  }
  return n;
}

void THastaM3FSekmeler::MemoSikayetPropertiesChange()
{
  const int n = HarfSayisi();
  LabelToplamEpikriz->setText(kHarfBaslik + QLocale(QLocale::Turkish).toString(n));
  QPalette p = LabelToplamEpikriz->palette();
  // Above the limit the label turns yellow; a total exactly at the limit does not. Below it the
  // colour is that of the first heading, or the application's own while the headings do not exist
  // yet.
  p.setColor(QPalette::Window,
             n > kHarfSiniri ? QColor(Qt::yellow) : (m_ilkBaslik ? m_ilkBaslik->palette() : QApplication::palette()).color(QPalette::Window));
  LabelToplamEpikriz->setPalette(p);
  // A label paints its window colour only when it fills its background, so the yellow depends on
  // this switch as much as on the palette.
  LabelToplamEpikriz->setAutoFillBackground(n > kHarfSiniri);
}

bool THastaM3FSekmeler::eventFilter(QObject* o, QEvent* e)
{
  // The field link opens a box with every row it shows; these stay closed.
  if (e->type() == QEvent::ReadOnlyChange) {
    // setReadOnly raises this same event again, but by then isReadOnly() is true and the condition
    // stops the second round. The list test keeps other line edits that send the event untouched.
    if (auto* l = qobject_cast<QLineEdit*>(o); l && m_saltOkunur.contains(l) && !l->isReadOnly())
      l->setReadOnly(true);
    return QObject::eventFilter(o, e);
  }
  // Enter makes a new line inside a memo.
  if (qobject_cast<QPlainTextEdit*>(o)) {
    // Applies to each memo that has this filter installed, on the discharge summary and on "Sağlık
    // Net". Leaving the memo sets the flag back to true, whatever it was before.
    if (e->type() == QEvent::FocusIn)
      F->EnterAsTab = false;
    else if (e->type() == QEvent::FocusOut)
      F->EnterAsTab = true;
  }
  return QObject::eventFilter(o, e);
}

// Hands the open record to the template screen and shows what that screen left in it. The screen
// works on QueryF itself, not on a copy, so accepting it needs no transfer of values back.
void THastaM3FSekmeler::ActionEpikrizOlusturExecute()
{
  if (!F->QueryF.Active())
    return;
  std::unique_ptr<QWidget> w = Ekran(kEpikrizOlusturF, F);
  if (!w)
    return;
  try {
    // Text still sitting in the boxes has to be in QueryF before the other screen reads it, and
    // before the refresh below redraws the boxes from the dataset.
    F->QueryFSrc->StoreEdits();
    kEpikrizQHstKabul.Set(w.get(), &F->QueryF);
    EpikrizHazirla();  // the headings as the texts show them
    QStringList basliklar;
    // A heading that is missing adds an empty string, so the list has nine entries in every case
    // and entry i-1 still belongs to heading i.
    for (int i = 1; i <= 9; ++i) {
      const QLabel* bu = F->findChild<QLabel*>(QStringLiteral("LabelEpikrizBaslik%1").arg(i));
      basliklar << (bu ? bu->text() : QString());
    }
    EpikrizBasliklariniVer(w.get(), basliklar);
    // 1 is QDialog::Accepted; a cancelled screen leaves the boxes and the diagnoses list as they
    // are.
    if (Calistir(w.get()) == 1) {
      F->QueryFSrc->Refresh();
      // The diagnoses list is made on first need. Until then the pointer is null, the cast gives
      // null and there is nothing to reload.
      if (auto* g = qobject_cast<TFormQueryG*>(F->FormTanilarG1))
        g->ActionYenile->trigger();
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Copies the texts of the admission whose follow-up number stands in MEDULA_ESKI_TAKIPNO. The
// copies go into the row being edited and are not posted here, so they last only if the record is
// saved afterwards.
void THastaM3FSekmeler::ActionEpikrizKopyalaExecute()
{
  if (!F->QueryF.Active() || F->QueryF.IsEmpty())
    return;
  try {
    // Comes first so that an old follow-up number just typed is the one looked up, and so that
    // other typed values survive the refresh at the end.
    F->QueryFSrc->StoreEdits();
    const QString eski = F->QueryF.FieldByName(QStringLiteral("MEDULA_ESKI_TAKIPNO")).AsString();
    if (eski.trimmed().isEmpty()) {
      Prompter().Warning(QStringLiteral("Bu hastanın bağlı eski takibi yok!"));
      return;
    }
    TKorQuery q;
    // Several admissions may carry the same follow-up number; ordering by REF makes the one with
    // the lowest REF the source.
    q.SQL = QStringLiteral("select * from TBL_HSTKABUL where MEDULA_TAKIP_NO = :TAKIPNO order by REF");
    dm.QueryEsitle(dm.HstKabul, q);
    q.ReadOnly = true;
    q.SetParam(QStringLiteral("TAKIPNO"), eski);
    q.Open();
    if (q.IsEmpty()) {
      Prompter().Warning(QStringLiteral("\"") + eski + QStringLiteral("\" nolu takip bulunamadı!"));
      return;
    }
    if (!HastaM3FSekmelerEditing(F->QueryF))
      F->QueryF.Edit();
    // Each of the ten columns is overwritten, also when the old text is empty, so what was written
    // here before is replaced and not added to.
    for (const char* alan : kEpikrizAlanlari)
      F->QueryF.FieldByName(QLatin1String(alan)).SetValue(q.FieldByName(QLatin1String(alan)).AsString());
    F->QueryFSrc->Refresh();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// --- the embedded lists

void THastaM3FSekmeler::PageControlIslemChange()
{
  QWidget* tab = F->PageControlIslem->currentWidget();
  if (!tab)
    return;
  const QString ad = tab->objectName();
  const bool seanslar = ad == QLatin1String("TabSheetSeanslar");
  // Both tabs show the one dataset QOzellikler and are made together, so a single null check and a
  // single read serve the two.
  const bool ozellikler = ad == QLatin1String("TabSheetOzellikler") || ad == QLatin1String("TabSheetBelgeler");
  if (ad == QLatin1String("TabSheetEpikriz"))
    EpikrizHazirla();
  if (ad == QLatin1String("TabSheetSaglikNet") && !m_saglikNet)
    SaglikNetKur();
  if (seanslar && !GridSeans)
    SeanslarKur();
  if (ozellikler && !GridOzellikler)
    OzelliklerKur();
  // The making above needs no record, but everything below does, since it reads KIMLIK_REF and the
  // admission's number.
  if (!F->QueryF.Active())
    return;
  const int kimlik = F->QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger();
  try {
    if (ad == QLatin1String("TabSheetGecmis"))
      GecmisSekmesiGoster(FormAlinanHizmetG, tab, kimlik);
    else if (ad == QLatin1String("TabSheetRaporlar"))
      RaporSekmesiGoster(FormRaporG, tab, &F->QueryF, kimlik);
    else if (ad == QLatin1String("TabSheetReceteler"))
      ReceteSekmesiGoster(FormReceteG, tab, HastaKabulRef(), kimlik);
    else if (seanslar)
      F->SeanslariOku();
    else if (ozellikler)
      F->OzellikleriOku();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// --- "Seanslar"

void THastaM3FSekmeler::SeanslarKur()
{
  QWidget* tab = F->TabSheetSeanslar;
  auto* l = qobject_cast<QVBoxLayout*>(tab->layout());
  // The three buttons in this list are placed disabled; the one that works is the link to the
  // service line, added after them.
  auto* bar = BosAraclar(tab, {{"BtnSeansEkle", "Seans Ekle", ""},
                               {"BtnSeansSil", "Seans Sil", "SeanssSil"},
                               {"BtnSeansDegistir", "Seans Değiştir", ""}});
  auto* git = new QToolButton(tab);
  git->setObjectName(QStringLiteral("BtnSeansHizmetKaydi"));
  git->setDefaultAction(ActionSeansHizmetKaydi);
  git->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(git);
  bar->addStretch(1);
  l->addLayout(bar);
  auto* model = new TKorDataModel(&F->QSeans);
  m_modeller << model;
  model->SetCaption(QStringLiteral("TIP"), QStringLiteral("İşlem Türü"));
  model->SetCaption(QStringLiteral("TRH"), QStringLiteral("Tarih"));
  model->SetCaption(QStringLiteral("GRUP_KODU1"), QStringLiteral("Grup Kodu 1"));
  model->SetCaption(QStringLiteral("GRUP_KODU2"), QStringLiteral("Grup Kodu 2"));
  // Read-only: nothing on this screen would save an edited session.
  GridSeans = SaltOkunurGrid(tab, "GridSeans", model);
  l->addWidget(GridSeans, 1);
  auto* sayac = new QLabel(tab);
  sayac->setObjectName(QStringLiteral("LabelSeansSayisi"));
  sayac->setAlignment(Qt::AlignRight);
  l->addWidget(sayac);
  SutunlariGoster(GridSeans, F->QSeans,
                  {QStringLiteral("TIP"), QStringLiteral("TRH"), QStringLiteral("GRUP_KODU1"), QStringLiteral("GRUP_KODU2")}, sayac);
  YapilanlariGoster(tab);
}

// Goes to the services tab and puts its dataset on the line the selected session belongs to. The
// tab changes even when no session is selected.
void THastaM3FSekmeler::ActionSeansHizmetKaydiExecute()
{
  if (auto* t = F->findChild<QWidget*>(QStringLiteral("TabSheetMedulaAyrinti")))
    F->PageControlIslem->setCurrentWidget(t);
  // The grid is null until the sessions tab has been shown once; together with no current row that
  // gives -1, and the method ends after the change of tab.
  const int satir = GridSeans && GridSeans->currentIndex().isValid() ? GridSeans->currentIndex().row() : -1;
  if (satir < 0 || !F->QSeans.Active() || satir >= F->QSeans.RecordCount())
    return;
  // Reads by row number, so it does not depend on which record the sessions dataset currently
  // stands on.
  const QVariant ref = F->QSeans.ValueAt(satir, F->QSeans.FindField(QStringLiteral("ALINAN_HIZMET_REF")));
  TKorQuery& hizmet = F->FrameMuayeneBilgisi->AlinanHizmetler();
  // A line that is gone leaves the current one where it is.
  if (!ref.isNull() && hizmet.Active())
    hizmet.Locate(QStringLiteral("REF"), ref);
}

// --- "Sağlık Net"

void THastaM3FSekmeler::SaglikNetKur()
{
  QWidget* tab = F->findChild<QWidget*>(QStringLiteral("TabSheetSaglikNet"));
  // This tab has no grid member to test for, so the flag is what keeps PageControlIslemChange from
  // making it a second time.
  m_saglikNet = true;
  auto* l = qobject_cast<QVBoxLayout*>(tab->layout());
  auto* govde = new QWidget(tab);
  auto* h = new QHBoxLayout(govde);
  l->addWidget(govde, 1);
  auto kutu = [govde, h](const QString& baslik, const char* name) {
    auto* b = new QGroupBox(baslik, govde);
    b->setObjectName(QString::fromLatin1(name));
    auto* f = new QFormLayout(b);
    f->setContentsMargins(4, 4, 4, 4);
    h->addWidget(b, 1);
    return std::pair{b, f};
  };
  auto metin = [this](QWidget* p, const char* name, const char* alan, bool saltOkunur) {
    auto* e = new QLineEdit(p);
    e->setObjectName(QString::fromLatin1(name));
    // Binding comes before the read-only setting, and the event filter after both: whenever the
    // link opens the box again for a new row, eventFilter finds it in m_saltOkunur and closes it.
    F->QueryFSrc->Bind(e, QLatin1String(alan));
    if (saltOkunur) {
      // Written by the senders only: aqua as the record's other boxes that are not typed into.
      e->setReadOnly(true);
      // The Tab key passes over the box, yet a click still reaches it, so its content can be
      // selected and copied.
      e->setFocusPolicy(Qt::ClickFocus);
      e->setStyleSheet(QStringLiteral("QLineEdit { background-color: aqua; color: black; }"));
      e->installEventFilter(this);
      m_saltOkunur << e;
    }
    return e;
  };
  // Texts and values are matched by position, so both lists must have the same length and order;
  // the box shows the text and the bound column holds the value.
  auto liste = [this](QWidget* p, const char* name, const char* alan, const QStringList& metinler, const QVariantList& degerler) {
    QComboBox* c = KodKutusu(p, name, metinler, degerler, true);
    F->QueryFSrc->Bind(c, QLatin1String(alan));
    return c;
  };
  auto memo = [this](QWidget* p, const char* name, const char* alan) {
    auto* m = new QPlainTextEdit(p);
    m->setObjectName(QString::fromLatin1(name));
    m->setMaximumHeight(70);
    // Tab goes on to the next box instead of entering a tab character; the filter installed next
    // keeps Enter for new lines.
    m->setTabChangesFocus(true);
    m->installEventFilter(this);
    F->QueryFSrc->Bind(m, QLatin1String(alan));
    return m;
  };
  auto yanyana = [](std::initializer_list<QWidget*> ws) {
    auto* r = new QHBoxLayout;
    r->setSpacing(2);
    for (QWidget* w : ws)
      r->addWidget(w, 1);
    return r;
  };
  // Texts and values come from the same source and are shared by the three sending-state boxes
  // below, which keeps their positions in step.
  const QStringList durumlar = DoluMetinler(MsvsGonderimDurumlari());
  const QVariantList durumDeger = DoluDegerler(MsvsGonderimDurumlari());

  auto [ana, af] = kutu(QStringLiteral(" Ana Bilgi"), "GroupBoxAnaBilgi");
  QDateTimeEdit* trh = KorTarihSaatKutusuYeni(ana, QStringLiteral("EditTRH1"), QStringLiteral("dd.MM.yyyy"), true);
  F->QueryFSrc->Bind(trh, QStringLiteral("TRH"));
  QLineEdit* saat = metin(ana, "EditSAAT1", "SAAT", false);
  KorSaatMetniKutusu(saat, QStringLiteral("Saat"));
  af->addRow(QStringLiteral("Tarih / Saat"), yanyana({trh, saat}));
  QLineEdit* klinik = metin(ana, "EditSNET_KLINIK_SIRA", "SNET_KLINIK_SIRA", true);
  QLineEdit* protokol = metin(ana, "EditSNET_PROTOKOL", "SNET_PROTOKOL", false);
  QToolButton* protokolBtn = AracDugmesi(ana, "BtnSNET_PROTOKOL", QStringLiteral("..."), QStringLiteral("Klinik No/Protokol No"));
  protokolBtn->setEnabled(false);
  auto* kp = yanyana({klinik, protokol});
  kp->addWidget(protokolBtn);
  af->addRow(QStringLiteral("Klinik No/Protokol No"), kp);

  auto [gir, gf] = kutu(QStringLiteral(" Girişimsel İşlem "), "GroupBoxGirisimsel");
  gf->addRow(QStringLiteral("Gir.İşlem Özet"), yanyana({liste(gir, "EditSNET_DURUM", "SNET_DURUM", durumlar, durumDeger),
                                                        metin(gir, "EditSNET_KAYIT_NO", "SNET_KAYIT_NO", true)}));
  gf->addRow(QStringLiteral("Gir.İşlem Detay"), yanyana({liste(gir, "EditSNET_DURUM_GI", "SNET_DURUM_GI", durumlar, durumDeger),
                                                         metin(gir, "EditSNET_KAYIT_NO_GI", "SNET_KAYIT_NO_GI", true)}));
  QVariantList vsDeger;
  // Values 1 to 24 belong to the 24 texts below in their order, so "Kanser", the sixth, is stored
  // as 6. A text put in the middle would shift the meaning of the values already stored for those
  // after it; new ones belong at the end of both.
  for (int i = 1; i <= 24; ++i)
    vsDeger << i;
  gf->addRow(QStringLiteral("Gir.İşl.Veri Seti Kodu"),
             liste(gir, "EditSNET_VS_KODU", "SNET_VS_KODU",
                   Metinler({"Muayene", "Ağız ve Diş Sağlığı", "Diyaliz İzlem", "Diyaliz Bildirim", "Diyabet", "Kanser",
                             "Gebe İzlem", "Gebe Psikososyal İzlem", "Bebek Çocuk Psikososyal İzlem", "Bebek Çocuk İzlem",
                             "Bebek Çocuk Beslenme", "Doğum Bildirim", "Gebelik Sonucu", "Lohusa İzlem",
                             "İntihar Girişimi ve Kriz Tespit", "İntihar Girişimi ve Kriz Bildirimi",
                             "Bulaşıcı Hastalık ve Olası Vaka Bildirimi", "Bulaşıcı Hastalık ve Kesin Vaka Bildirimi",
                             "Yatan Hasta", "Ölüm Bildirimi", "Tetkik Sonucu", "Gebe Psikososyal İzlem",
                             "Hasta Özlük Bilgileri", "Aşı"}),
                   vsDeger));
  // Here letters are stored: the seven texts run from A to G, so "Acil Muayene", the fifth, is E.
  gf->addRow(QStringLiteral("Gir.İşl.Muayene Türü"),
             liste(gir, "EditSNET_MUAYENE_TURU", "SNET_MUAYENE_TURU",
                   Metinler({"Normal İlk Muayene", "Kontrol Muayenesi", "Adli Muayene", "Trafik Kazası Sonrası Muayene",
                             "Acil Muayene", "Konsültasyon", "Seanslık İşlem"}),
                   {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                    QStringLiteral("F"), QStringLiteral("G")}));
  gf->addRow(QStringLiteral("Gir.İşl.Sonuç Mesajı:"), memo(gir, "EditSNET_MESAJ", "SNET_MESAJ"));

  auto [snet, sf] = kutu(QStringLiteral(" Sağlık Net "), "GroupBoxSaglikNet");
  // The digit each text begins with is the value stored for it, so the two have to be changed
  // together.
  sf->addRow(QStringLiteral("MSVS Paket Durum"),
             liste(snet, "EditMSVS_SABLON_TURU", "MSVS_SABLON_TURU",
                   Metinler({"0 <Gönderilmeyecek>", "1 Hasta Özlük", "2 Hiv", "3 Muayene", "4 Ölüm bildirim",
                             "5 Vatandaş kayıt", "6 Tetkik sonucu", "7 Yatan hasta"}),
                   {0, 1, 2, 3, 4, 5, 6, 7}));
  sf->addRow(QStringLiteral("MSVS Gönd.Durum"), liste(snet, "EditMSVS_DURUM", "MSVS_DURUM", durumlar, durumDeger));
  sf->addRow(QStringLiteral("SNet MSVS Kayıt ID"), metin(snet, "EditMSVS_SONUC_ID", "MSVS_SONUC_ID", true));
  sf->addRow(QStringLiteral("SNet MSVS Mesajı:"), memo(snet, "EditMSVS_SONUC_MESAJ", "MSVS_SONUC_MESAJ"));
  YapilanlariGoster(tab);
}

// Checks the date and the hour of the row and returns false after telling the user what is wrong.
// With no record, or one that is not being edited, there is nothing to refuse and it returns true.
bool THastaM3FSekmeler::KayitKontrol()
{
  if (!F->QueryF.Active() || F->QueryF.IsEmpty() || !HastaM3FSekmelerEditing(F->QueryF))
    return true;
  // An admission without its date would fall out of every list of its day.
  if (F->QueryF.FieldByName(QStringLiteral("TRH")).IsNull()) {
    Prompter().Error(QStringLiteral("Tarih alanına protokolün tarihini giriniz."));
    return false;
  }
  const QString saat = F->QueryF.FieldByName(QStringLiteral("SAAT")).AsString().trimmed();
  // The hour may stay empty, and blanks alone count as empty. Otherwise it must be a real time of
  // day: "09:30" passes, "25:10" is refused. The trimming serves the test only; the field keeps
  // its text.
  if (!saat.isEmpty() && !QTime::fromString(saat, QStringLiteral("HH:mm")).isValid()) {
    Prompter().Error(QStringLiteral("Saat alanındaki \"%1\" geçerli bir saat değil (SS:DD).").arg(saat));
    return false;
  }
  return true;
}

// --- "Özellikler", "Belgeler"

void THastaM3FSekmeler::OzelliklerKur()
{
  // Each tab gets a model, proxy and grid of its own over the same dataset. The letter after
  // "Grid" in the grid's name decides at the end of the loop which member receives it, O for
  // GridOzellikler and anything else for GridBelgeler, so the names cannot be changed freely.
  for (auto [tabName, gridName] : {std::pair{"TabSheetOzellikler", "GridOzellikler"}, std::pair{"TabSheetBelgeler", "GridBelgeler"}}) {
    QWidget* tab = F->findChild<QWidget*>(QLatin1String(tabName));
    auto* l = qobject_cast<QVBoxLayout*>(tab->layout());
    auto* bar = BosAraclar(tab, {{"BtnOzellikEkle", "Özellik ekle", ""}, {"BtnOzellikSil", "Sil", "Özellik sil"}});
    bar->addStretch(1);
    l->addLayout(bar);
    auto* model = new TKorDataModel(&F->QOzellikler);
    m_modeller << model;
    model->SetCaption(QStringLiteral("SIRA"), QStringLiteral("Sıra"));
    model->SetCaption(QStringLiteral("KOD"), QStringLiteral("Kod"));
    model->SetCaption(QStringLiteral("ACK"), QStringLiteral("Açıklama"));
    model->SetCaption(QStringLiteral("OTOMATIK_GOSTER"), QStringLiteral("Oto.Göster"));
    model->SetCaption(QStringLiteral("DEGER_ACK"), QStringLiteral("Değer"));
    auto* proxy = new TOzellikModel(tab);
    proxy->setSourceModel(model);
    QTableView* g = SaltOkunurGrid(tab, gridName, proxy);
    // The column's position depends on the query, so it is looked up again after each reset and
    // not fixed when the grid is made. A negative answer matches no column, and the values then
    // show as stored.
    auto sutun = [this, proxy] { proxy->Sutun = F->QOzellikler.FindField(QStringLiteral("OTOMATIK_GOSTER")); };
    connect(model, &QAbstractItemModel::modelReset, proxy, sutun);
    l->addWidget(g, 1);
    auto* sayac = new QLabel(tab);
    sayac->setAlignment(Qt::AlignRight);
    l->addWidget(sayac);
    SutunlariGoster(g, F->QOzellikler,
                    {QStringLiteral("SIRA"), QStringLiteral("KOD"), QStringLiteral("ACK"), QStringLiteral("OTOMATIK_GOSTER"),
                     QStringLiteral("DEGER_ACK")},
                    sayac);
    (gridName[4] == 'O' ? GridOzellikler : GridBelgeler) = g;
  }
  // Both made, the one showing takes the keys with the other's in their order.
  for (const char* tabName : {"TabSheetOzellikler", "TabSheetBelgeler"})
    YapilanlariGoster(F->findChild<QWidget*>(QLatin1String(tabName)));
}

// --- the bottom buttons

void THastaM3FSekmeler::DugmeleriKur()
{
  // Finds a button the form has already made; the result is null when there is none, and the loops
  // below skip such a name.
  auto dugme = [this](const char* name) { return F->findChild<QPushButton*>(QLatin1String(name)); };
  auto action = [this](const char* name, const QString& caption, const QString& hint, auto fn) {
    QAction* a = TFormOrj::NewAction(F, name, caption, hint);
    connect(a, &QAction::triggered, this, fn);
    return a;
  };
  // Yazdir's first argument chooses the barcode label over the discharge summary, its second sends
  // the output straight to the printer.
  ActionYazdirOnizleme = action("ActionYazdirOnizleme", QStringLiteral("Yazdır"), QStringLiteral("Epikriz önizleme"),
                                [this] { Yazdir(false, false); });
  ActionYazdirDogrudan = action("ActionYazdirDogrudan", QStringLiteral("Doğrudan Yazdır"),
                                QStringLiteral("Epikriz yazdır (Doğrudan yazıcıya)"), [this] { Yazdir(false, true); });
  ActionBarkod = action("ActionBarkod", QStringLiteral("Barkod"), QStringLiteral("Barkod yazdır"), [this] { Yazdir(true, false); });
  ActionTaburcu = action("ActionTaburcu", QStringLiteral("Taburcu"), QString(), [this] { ActionTaburcuExecute(); });
  ActionLabSonuc = action("ActionLabSonuc", QStringLiteral("Lab.Sonuçları"), QStringLiteral("Laboratuvar sonuçlarını girme"),
                          [this] { ActionLabSonucExecute(false); });
  ActionLabRapor = action("ActionLabRapor", QStringLiteral("Lab.Rapor"), QStringLiteral("Laboratuvar sonuçlarını görme"),
                          [this] { ActionLabSonucExecute(true); });
  ActionVezne = action("ActionVezne", QStringLiteral("Vezne"), QString(), [this] { ActionVezneExecute(); });
  // The record's way on, by a key of its own wherever the focus is in it.
  for (auto [a, k] : {std::pair{ActionVezne, Qt::Key_V}, std::pair{ActionTaburcu, Qt::Key_T}, std::pair{ActionLabSonuc, Qt::Key_L}}) {
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | k));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  // These two actions belong to the form; only what they do is attached here.
  connect(F->ActionFtrRaporu, &QAction::triggered, this, [this] { ActionFTRRaporDuzenleExecute(); });
  connect(F->ActionFtrPlanlama, &QAction::triggered, this, [this] { ActionFTRPlanlamaExecute(); });

  // The direct print button sits beside "Yazdır".
  QPushButton* yazdir = dugme("ButtonYazdir");
  auto* bar = qobject_cast<QHBoxLayout*>(F->Panel1->layout());
  auto* dogrudan = new QPushButton(ActionYazdirDogrudan->text(), F->Panel1);
  dogrudan->setObjectName(QStringLiteral("BtnYazdirDogrudan"));
  dogrudan->setToolTip(ActionYazdirDogrudan->toolTip());
  // In a dialog an auto-default button can be pressed by Enter, which here would start a print
  // while the user is moving between boxes.
  dogrudan->setAutoDefault(false);
  // Placed right after "Yazdır" wherever that stands in the bar. It has to be there, with its name
  // set, before the loop below looks it up.
  bar->insertWidget(bar->indexOf(yazdir) + 1, dogrudan);
  for (auto [name, a] : std::initializer_list<std::pair<const char*, QAction*>>{{"ButtonYazdir", ActionYazdirOnizleme},
                                                                                {"BtnYazdirDogrudan", ActionYazdirDogrudan},
                                                                                {"BtnBarkod", ActionBarkod},
                                                                                {"BtnTaburcu", ActionTaburcu},
                                                                                {"BtnLabSonuc", ActionLabSonuc},
                                                                                {"BtnLabRapor", ActionLabRapor},
                                                                                {"BtnFtrRaporu", F->ActionFtrRaporu},
                                                                                {"BtnFtrPlanlama", F->ActionFtrPlanlama},
                                                                                {"BtnVezne", ActionVezne}})
    if (QPushButton* b = dugme(name)) {
      KorDugmeEylemi(b, a);
      // The pairs are kept because DugmeleriGuncelle copies each action's state to its button
      // whenever the rights or registered screens are looked at again.
      m_dugmeler << std::pair{b, a};
    }
  // The design menus: a design chosen there is the one printed.
  for (auto [name, no, rapor] : {std::tuple{"ButtonYazdir", TFormHastaR::kEpikrizRaporNo, &kHastaREpikriz},
                                 std::tuple{"BtnBarkod", TFormHastaR::kBarkodRaporNo, &kHastaRBarkod}}) {
    auto* m = new TReportButtonMenu(F);
    m->ReportId = no;
    m->RaporEkrani(*rapor);
    if (QPushButton* b = dugme(name))
      m->AttachToCxButton(b);
  }
  DugmeleriGuncelle();
}

// Settles the actions first and then copies their state to the buttons; a state changed after the
// loop would not reach its button. It runs at the making and again each time the record is shown.
void THastaM3FSekmeler::DugmeleriGuncelle()
{
  // A button whose screen is not registered is disabled, so a press cannot end in nothing
  // happening.
  ActionTaburcu->setEnabled(TScreenRegistry::Has(kHastaKapatF));
  ActionLabSonuc->setEnabled(TScreenRegistry::Has(kLaboratuvarF));
  ActionLabRapor->setEnabled(TScreenRegistry::Has(kLaboratuvarF));
  ActionVezne->setEnabled(TScreenRegistry::Has(kVezneF));
  F->ActionFtrPlanlama->setEnabled(TScreenRegistry::Has(kPolFizikTedaviF));
  if (!F->ActionFtrPlanlama->isEnabled())
    F->ActionFtrPlanlama->setToolTip(kHazirDegil);
  // The cash desk and the results follow the user's rights on the main window.
  ActionVezne->setVisible(AnaMenuGosteriyor(kAnaMenuVezne, true));
  ActionLabSonuc->setVisible(AnaMenuGosteriyor(kAnaMenuLabSonuc, true));
  for (auto [b, a] : std::as_const(m_dugmeler)) {
    b->setEnabled(a->isEnabled());
    // Visibility is copied for these two alone; whether the other buttons show is not decided
    // here.
    if (a == ActionVezne || a == ActionLabSonuc)
      b->setVisible(a->isVisible());
  }
}

void THastaM3FSekmeler::Gosterildi()
{
  DugmeleriGuncelle();
  // Another admission may be shown now, so the letters are counted again, from the columns if the
  // texts have not been made.
  MemoSikayetPropertiesChange();
  // Both flags are needed: the label comes out by itself for a newly created admission, and then
  // only if the opener asked for it.
  if (F->IlkKayit && F->AcilistaBarkodYazdir)
    Yazdir(true, false);
}

void THastaM3FSekmeler::Yazdir(bool Barkod, bool Dogrudan)
{
  // Only a saved admission, whose service lines are open, prints.
  if (!F->QueryF.Active() || !F->FrameMuayeneBilgisi->AlinanHizmetler().Active() ||
      F->QueryF.State() == TDataSetState::dsInsert)
    return;
  try {
    // The report screen is given just the admission's number, so typed changes must be posted
    // before it starts. PostVeDuzenle puts the row back in edit, and a failed post ends the
    // printing.
    if (HastaM3FSekmelerEditing(F->QueryF)) {
      F->QueryFSrc->StoreEdits();
      F->PostVeDuzenle();
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  TFormHastaR r(F);
  r.hide();
  r.SetIlkProtokol(HastaKabulRef());
  // Entry 0 is the discharge summary and entry 1 the barcode label.
  r.EditRaporTur->setCurrentIndex(Barkod ? 1 : 0);
  const QPushButton* b = F->findChild<QPushButton*>(QLatin1String(Barkod ? "BtnBarkod" : "ButtonYazdir"));
  // A button without this property reads as 0, and then the report keeps the design it came with;
  // only a number above 0 loads another one.
  const int tasarim = b ? b->property("Tag").toInt() : 0;
  if (tasarim > 0 && RM)
    RM->LoadDesignByRef(tasarim, Barkod ? r.ReportBarkod : r.ReportEpikriz);
  // False is passed for "Yazdır" alone, the preview; a barcode label goes out directly in every
  // case.
  r.Goster(Barkod || Dogrudan);
}

void THastaM3FSekmeler::ActionTaburcuExecute()
{
  if (!F->QueryF.Active() || F->QueryF.IsEmpty())
    return;
  // The closing screen opens the same admission by its number, so pending changes are saved first.
  // The save runs without the questions of "&Kaydet", and if it fails the closing does not start.
  if (HastaM3FSekmelerEditing(F->QueryF) && !F->Kaydet(false))
    return;
  std::unique_ptr<QWidget> w = Ekran(kHastaKapatF, F);
  // The cast also gives null when the screen is not registered, so this one check covers both
  // cases.
  auto* k = qobject_cast<TFormQueryF*>(w.get());
  if (!k)
    return;
  const int ref = HastaKabulRef();
  k->QueryEsitle(dm.HstKabul);
  kKapatHastaKabulRef.Set(k, ref);
  // A closing that was saved is shown at once: the record read before it would show the
  // admission open, and a save of it would write the old state back.
  if (k->KayitDegistir(ref) && k->exec() == QDialog::Accepted)
    F->KayitDegistir(ref);
}

// Serves both laboratory buttons. With Rapor false the screen is run for entering results; with
// true it is loaded but not run, and is used only to start its preview.
void THastaM3FSekmeler::ActionLabSonucExecute(bool Rapor)
{
  std::unique_ptr<QWidget> w = KabulEkrani(kLaboratuvarF);
  auto* l = qobject_cast<TFormQueryF*>(w.get());
  if (!l)
    return;
  const int ref = HastaKabulRef();
  if (!l->KayitDegistir(ref))
    return;
  if (!Rapor) {
    l->exec();
    return;
  }
  // These steps do by hand what the preview needs: the identity check, then the services of this
  // admission, then the action itself. The preview has to come last, and the screen is destroyed
  // when the method returns.
  kLabKimlikKontrol.Invoke(l);
  kLabAlinanHizmetYukle.Invoke(l, ref);
  kLabOnizleme.Find(l)->trigger();
}

void THastaM3FSekmeler::ActionFTRPlanlamaExecute()
{
  std::unique_ptr<QWidget> w = KabulEkrani(kPolFizikTedaviF);
  if (!w)
    return;
  const QDate trh = F->QueryF.FieldByName(QStringLiteral("TRH")).AsDateTime().date();
  // Pointers to the record's own datasets are handed over, so the planning screen sees the same
  // current rows. It runs modally and is destroyed here, before those datasets can go.
  kFtrQAlinanHizmet.Set(w.get(), &F->FrameMuayeneBilgisi->AlinanHizmetler());
  kFtrQHstKabul.Set(w.get(), &F->QueryF);
  kFtrQKimlik.Set(w.get(), &F->QKimlik);
  kFtrIlkTrh.Set(w.get(), trh);
  // The period starts on the admission's date and spans 60 days: from 1 March it runs to 30 April.
  kFtrSonTrh.Set(w.get(), trh.addDays(60));
  kFtrBaslamaTarihi.Set(w.get(), trh);
  kFtrDoktor.Set(w.get(), F->QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger());
  Calistir(w.get());
}

// Saves the visit and then, for a user of the FTR branch, opens the report of its follow-up
// number, or prepares a new one filled from the visit.
void THastaM3FSekmeler::ActionFTRRaporDuzenleExecute()
{
  if (!F->QueryF.Active() || F->QueryF.IsEmpty())
    return;
  try {
    // Done before the follow-up number is read, so that one just typed is taken into account.
    F->QueryFSrc->StoreEdits();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  const QString takip = F->QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString();
  if (takip.trimmed().isEmpty()) {
    Prompter().Warning(QStringLiteral("Provizyonsuz hastaya buradan rapor düzenleyemezsiniz!"));
    return;
  }
  // A refused or declined save stops here: reading the row again would lose what was typed.
  const bool kapat = F->CloseAfterSave;
  // A save that closed the record would end it under the steps that follow, so closing is switched
  // off for this one save. If the save is refused, the earlier setting is put back.
  F->CloseAfterSave = false;
  if (!F->ActionKaydetExecute()) {
    F->CloseAfterSave = kapat;
    return;
  }
  F->KayitDegistir(F->SonKayitRef);
  F->CloseAfterSave = true;
  if (CurrentUser.BransKodu != kFtrBrans)
    return;
  std::unique_ptr<QWidget> w = Ekran(kRaporF, F);
  auto* r = qobject_cast<TFormQueryF*>(w.get());
  if (!r)
    return;
  try {
    // Looks for the report by follow-up number with TIP 1. An existing one is opened as it is; the
    // filling below happens only when the dataset has come back in insert state.
    if (!r->KayitDegistir(QStringLiteral("MEDULA_TAKIP = :TAKIP AND TIP = 1"), true, {{QStringLiteral("TAKIP"), takip}}))
      return;
    // Invoked before the fields are filled, so whatever it sets on the new row is followed, and
    // where needed replaced, by the values written below.
    kRaporFFormShow.Invoke(r);
    if (r->QueryF.State() == TDataSetState::dsInsert) {
      TKorQuery& h = F->QueryF;
      auto yaz = [r](const char* alan, const QVariant& v) { r->QueryF.FieldByName(QLatin1String(alan)).SetValue(v); };
      yaz("TIP", 1);
      yaz("TEDAVI_RAPOR_TURU", 5);
      kRaporFFizikTedavi.Show(r);
      yaz("KIMLIK_REF", h.FieldByName(QStringLiteral("KIMLIK_REF")).Value());
      yaz("HSTKABUL_REF", HastaKabulRef());
      yaz("MEDULA_TAKIP", takip);
      yaz("TESIS_KODU", QString::number(CurrentParam.M3_Tesis_Kodu));
      // Today at midnight, without the current time, serves as both the first and the last day;
      // the user sets the real period in the screen.
      const QDateTime bugun(QDate::currentDate(), QTime(0, 0));
      yaz("BASLANGIC_TRH", bugun);
      yaz("BITIS_TRH", bugun);
      yaz("DUZENLEME_TURU", 2);
      yaz("PROTOKOL_NO", QString::number(HastaKabulRef()));
      yaz("PROTOKOL_TRH", h.FieldByName(QStringLiteral("TRH")).Value());
      // Texts are joined with their headings, and an empty one is left out together with its
      // heading. A complaint "ağrı" and a treatment "egzersiz" alone give "ŞİKAYET: ağrı  TEDAVİ:
      // egzersiz  ".
      QString ack;
      for (auto [alan, onek] : {std::pair{"SIKAYET", "ŞİKAYET: "}, std::pair{"HIKAYE", "HİKAYE: "},
                                std::pair{"FIZIK_MUAYENE", "FİZİK MUAYENE: "}, std::pair{"TEDAVI", "TEDAVİ: "}}) {
        const QString t = h.FieldByName(QLatin1String(alan)).AsString();
        if (!t.isEmpty())
          ack += QString::fromUtf8(onek) + t + QStringLiteral("  ");
      }
      yaz("ACIKLAMA", ack);
      kRaporFRaporTuru.Set(r, 1);
      kRaporFPersonelEkle.Invoke(r, h.FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger());
      kRaporFOnYuklemeli.Set(r, true);
      // The values went straight into the dataset, so the boxes have to be redrawn to show them.
      r->QueryFSrc->Refresh();
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  // Reached for an existing report and for a new one, but not after an error, so a half-filled
  // report is not shown.
  r->exec();
}

void THastaM3FSekmeler::ActionVezneExecute()
{
  std::unique_ptr<QWidget> w = KabulEkrani(kVezneF);
  if (!w)
    return;
  // The cash desk gets just the admission's number and no dataset of this record.
  kVezneHstKabulRef.Set(w.get(), HastaKabulRef());
  Calistir(w.get());
}
