/*
 * Edits one prescription: its header record in QueryF and its diagnoses, drugs, notes, drug notes
 * and optical values. These rows are edited in temporary working tables, which SatirlariYukle
 * fills from the stored rows when the form is shown. Adding, changing or deleting a row touches
 * the working tables alone until ActionKaydetExecute writes header and rows in one transaction.
 * The drug grid leads the drug notes: a change of its row filters them again through
 * IlacAciklamalariniSuz. If a save fails, everything is rolled back and the form returns to an
 * editable state with the header values as typed.
 */
#include "ReceteF.h"
#include "KorGridHeader.h"

#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "ReceteIslem.h"
#include "ReceteListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormReceteF)

namespace {
// The names under which the two selection lists are asked for from TPickerRegistry.
const QString kIcdSec = QStringLiteral("IcdSec");
const QString kIlacSec = QStringLiteral("IlacSec");

QString S(const char* s) { return QString::fromUtf8(s); }

// Sphere and cylinder: signed, two decimals with a comma, zero as "0".
class TOptikSpin : public QDoubleSpinBox {
public:
  // The three overrides belong together: the text that textFromValue writes must be accepted by
  // validate and read back by valueFromText.
  explicit TOptikSpin(QWidget* p) : QDoubleSpinBox(p)
  {
    setRange(-40, 40);
    setSingleStep(0.25);
    setDecimals(2);
    setAlignment(Qt::AlignRight);
  }
  QString textFromValue(double v) const override { return ReceteListeleri::OptikDeger(v); }
  double valueFromText(const QString& t) const override
  {
    // Sign and comma are brought to the form the C locale reads, whatever the user's language:
    // "+1,25" becomes "1.25" and gives 1.25, "-0,50" gives -0.5. A text that is no number gives 0.
    QString s = t.trimmed();
    s.remove(QLatin1Char('+'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return QLocale::c().toDouble(s);
  }
  QValidator::State validate(QString& t, int&) const override
  {
    // An empty box or a lone sign is the start of an entry and must stay allowed, or a negative
    // value could not be typed from its sign onwards.
    QString s = t.trimmed();
    if (s.isEmpty() || s == QLatin1String("+") || s == QLatin1String("-"))
      return QValidator::Intermediate;
    s.remove(QLatin1Char('+'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    // Tests whether the text can be read as a number, not whether it lies within -40 to 40.
    bool ok = false;
    QLocale::c().toDouble(s, &ok);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
  }
};

// A column of note kinds: the caption shown, a box of the kinds to edit.
class TAciklamaTuruDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The cell keeps the code; just the displayed text is replaced by the caption.
  QString displayText(const QVariant& v, const QLocale&) const override
  {
    return ReceteListeleri::AciklamaTuru().Ack(v);
  }
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    // The base call fills the option from the model, so the alignment has to be set after it or it
    // would be overwritten.
    QStyledItemDelegate::initStyleOption(o, i);
    o->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
  {
    auto* c = new QComboBox(parent);
    ReceteListeleri::AciklamaTuru().Doldur(c);
    return c;
  }
  void setEditorData(QWidget* e, const QModelIndex& i) const override
  {
    auto* c = static_cast<QComboBox*>(e);
    // A code that is not in the list gives index -1, so the box opens with nothing selected.
    c->setCurrentIndex(c->findData(i.data(Qt::EditRole)));
  }
  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
  {
    auto* c = static_cast<QComboBox*>(e);
    // Writes the code stored with the entry, not its caption, so the column keeps its meaning for
    // displayText.
    m->setData(i, c->currentData(), Qt::EditRole);
  }
};

bool Duzenlemede(const TKorDataSet& d)
{
  return d.State() == TDataSetState::dsInsert || d.State() == TDataSetState::dsEdit;
}
}  // namespace

// Built in a fixed order: actions, working tables, header boxes, then the pages. The grids look up
// columns in the open working tables, and the toolbars need the actions.
TFormReceteF::TFormReceteF(QWidget* parent) : TFormQueryF(parent), m_temp(*Dm())
{
  setObjectName(QStringLiteral("FormReceteF"));
  setWindowTitle(S("Reçete Ayrıntısı"));
  QueryEsitle(DM->Recete);

  ActionTaniEkle = NewAction(this, "ActionTaniEkle", S("Tanı Ekle"), S("Tanı ekle"));
  ActionTaniSil = NewAction(this, "ActionTaniSil", S("Tanı Sil"), S("Tanı sil"));
  ActionIlacEkle = NewAction(this, "ActionIlacEkle", S("İlaç Ekle"), S("İlaç ekle"));
  ActionIlacSil = NewAction(this, "ActionIlacSil", S("İlaç Sil"), S("İlaç sil"));
  ActionAciklamaEkle = NewAction(this, "ActionAciklamaEkle", S("Açıklama Ekle"), S("Reçete açıklaması ekle"));
  ActionAciklamaSil = NewAction(this, "ActionAciklamaSil", S("Açıklama Sil"), S("Reçete açıklaması sil"));
  ActionIlacAciklamaEkle = NewAction(this, "ActionIlacAciklamaEkle", S("İlaç Açıklaması Ekle"), S("İlaç açıklaması ekle"));
  ActionIlacAciklamaSil = NewAction(this, "ActionIlacAciklamaSil", S("İlaç Açıklaması Sil"), S("İlaç açıklaması sil"));
  connect(ActionTaniEkle, &QAction::triggered, this, [this] { ActionTaniEkleExecute(); });
  connect(ActionTaniSil, &QAction::triggered, this, [this] { ActionTaniSilExecute(); });
  connect(ActionIlacEkle, &QAction::triggered, this, [this] { ActionIlacEkleExecute(); });
  connect(ActionIlacSil, &QAction::triggered, this, [this] { ActionIlacSilExecute(); });
  connect(ActionAciklamaEkle, &QAction::triggered, this, [this] { ActionAciklamaEkleExecute(); });
  connect(ActionAciklamaSil, &QAction::triggered, this, [this] { ActionAciklamaSilExecute(); });
  connect(ActionIlacAciklamaEkle, &QAction::triggered, this, [this] { ActionIlacAciklamaEkleExecute(); });
  connect(ActionIlacAciklamaSil, &QAction::triggered, this, [this] { ActionIlacAciklamaSilExecute(); });

  // The working copies, shaped like the stored rows.
  CalismaTablosuHazirla(QTanilar, ReceteIslem::SatirTablosu(), QStringLiteral("SIRA, REF"));
  CalismaTablosuHazirla(QIlaclar, ReceteIslem::SatirTablosu(), QStringLiteral("SIRA, REF"));
  CalismaTablosuHazirla(QReceteAciklama, ReceteIslem::SatirTablosu(), QStringLiteral("SIRA, REF"));
  CalismaTablosuHazirla(QIlacAciklama, ReceteIslem::SatirTablosu(), QStringLiteral("SIRA, REF"));
  // The optical values have a table of another shape, with its own sort order; the four row tables
  // share one shape and differ in the rows they hold.
  CalismaTablosuHazirla(QOptik, ReceteIslem::OptikTablosu(), QStringLiteral("TIP, SIRA"));
  // The names are kept apart from the queries so that Tablolar can hand them to the load and save
  // routines.
  m_tTani = QTanilar.TableName();
  m_tIlac = QIlaclar.TableName();
  m_tAciklama = QReceteAciklama.TableName();
  m_tIlacAciklama = QIlacAciklama.TableName();
  m_tOptik = QOptik.TableName();
  // Replaces the plain statement set up above: this query shows the notes of a single drug, chosen
  // by SATIR_REF, while the table holds the notes of all drugs.
  QIlacAciklama.SQL = QStringLiteral("select * from ") + m_tIlacAciklama +
                      QStringLiteral(" where SATIR_REF = :SATIR order by SIRA, REF");
  // 0 stands for no drug. The parameter must have a value before the query is opened below.
  QIlacAciklama.SetParam(QStringLiteral("SATIR"), 0);
  // Opened while still empty, because Izgara needs the field list to arrange and hide columns.
  for (TKorQuery* q : {&QTanilar, &QIlaclar, &QReceteAciklama, &QIlacAciklama, &QOptik})
    q->Open();
  QHstKabul.Connection = &Dm()->AppConnection;
  QHstKabul.ReadOnly = true;
  QIlac.Connection = &Dm()->AppConnection;
  QIlac.ReadOnly = true;

  QWidget* p = GroupBox1;
  TKorFieldLink* L = QueryFSrc;
  auto* root = new QVBoxLayout(p);

  // The header.
  EditHSTKABUL_REF = new QLineEdit(p);
  EditHSTKABUL_REF->setObjectName(QStringLiteral("EditHSTKABUL_REF"));
  L->Bind(EditHSTKABUL_REF, QStringLiteral("HSTKABUL_REF"));
  connect(EditHSTKABUL_REF, &QLineEdit::editingFinished, this, [this] {
    // A form holding no prescription (the focus leaving as it closes) has nothing to read.
    if (!QueryF.Active() || QueryF.FindField(QStringLiteral("HSTKABUL_REF")) < 0)
      return;
    // The typed number must be in the record first, since HstKabulOku reads it from there and not
    // from the box.
    QueryFSrc->StoreEdits();
    HstKabulOku();
  });
  EditKIMLIK_REF = new QLineEdit(p);
  EditKIMLIK_REF->setObjectName(QStringLiteral("EditKIMLIK_REF"));
  L->Bind(EditKIMLIK_REF, QStringLiteral("KIMLIK_REF"));
  EditDOKTOR_REF = new QComboBox(p);
  EditDOKTOR_REF->setObjectName(QStringLiteral("EditDOKTOR_REF"));
  EditDOKTOR_REF->setMinimumWidth(220);
  // No condition is given here, so the doctor of an older prescription is found whatever the state
  // of the staff record.
  KodKutusuDBDoldur(*Dm(), EditDOKTOR_REF, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"),
                    QStringLiteral("ADISOYADI || ' ' || COALESCE(SOYADI, '')"), {}, QStringLiteral("ADISOYADI"), true);
  L->Bind(EditDOKTOR_REF, QStringLiteral("DOKTOR_REF"));
  // The box is filled before it is bound, so the binding finds the codes already there.
  auto kutu = [&](const char* name, const QString& field, const TReceteKodListesi& liste, bool secilmemis) {
    auto* c = new QComboBox(p);
    c->setObjectName(QString::fromLatin1(name));
    liste.Doldur(c, secilmemis);
    L->Bind(c, field);
    return c;
  };
  EditPROVIZYON_TIPI = kutu("EditPROVIZYON_TIPI", QStringLiteral("PROVIZYON_TIPI"), ReceteListeleri::ProvizyonTipi(), false);
  EditRECETE_TURU = kutu("EditRECETE_TURU", QStringLiteral("RECETE_TURU"), ReceteListeleri::ReceteTuru(), false);
  EditRECETE_ALT_TURU = kutu("EditRECETE_ALT_TURU", QStringLiteral("RECETE_ALT_TURU"), ReceteListeleri::ReceteAltTuru(), false);
  // A blank entry is put first and marked with KorNullRole, which sets it apart from the entries
  // that carry a code.
  EditRECETE_ALT_TURU->insertItem(0, QString());
  EditRECETE_ALT_TURU->setItemData(0, true, KorNullRole);
  EditRECETE_TARIHI = KorTarihKutusuYeni(p, QStringLiteral("EditRECETE_TARIHI"));
  L->Bind(EditRECETE_TARIHI, QStringLiteral("RECETE_TARIHI"));
  EditSERI_NO = new QLineEdit(p);
  EditSERI_NO->setObjectName(QStringLiteral("EditSERI_NO"));
  L->Bind(EditSERI_NO, QStringLiteral("SERI_NO"));

  auto* ust = new QHBoxLayout;
  auto* f1 = new QFormLayout;
  f1->addRow(S("Hasta Prtokol No"), EditHSTKABUL_REF);
  f1->addRow(S("Hasta Dosya No"), EditKIMLIK_REF);
  f1->addRow(S("Doktor"), EditDOKTOR_REF);
  f1->addRow(S("Provizyon Tipi"), EditPROVIZYON_TIPI);
  auto* f2 = new QFormLayout;
  f2->addRow(S("Reçete Tarihi"), EditRECETE_TARIHI);
  f2->addRow(S("Reçete Türü"), EditRECETE_TURU);
  f2->addRow(S("Reçete Alt Türü"), EditRECETE_ALT_TURU);
  f2->addRow(S("Reçete Seri No"), EditSERI_NO);
  ust->addLayout(f1);
  ust->addLayout(f2);

  auto* sag = new QVBoxLayout;
  auto* hasta = new QGroupBox(S(" Hasta Bilgisi "), p);
  hasta->setObjectName(QStringLiteral("GroupBoxHasta"));
  auto* fh = new QFormLayout(hasta);
  // These boxes are not bound to the record. HstKabulOku fills them from the admission, so nothing
  // typed or shown here is saved.
  auto salt = [&](const char* name) {
    auto* e = new QLineEdit(hasta);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
  };
  EditHastaAdi = salt("EditHastaAdi");
  EditTCKimlik = salt("EditTCKimlik");
  EditTakipNo = salt("EditTakipNo");
  EditProtokolNo = salt("EditProtokolNo");
  EditHastaAdi->setMinimumWidth(200);
  fh->addRow(S("Hasta Adı"), EditHastaAdi);
  fh->addRow(S("TC Kimlik No"), EditTCKimlik);
  fh->addRow(S("Takip No"), EditTakipNo);
  fh->addRow(S("Protokol No"), EditProtokolNo);
  auto* durumlar = new QHBoxLayout;
  // The first pass builds the MEDULA group and the second the Sağlık Net group, with the same list
  // of states. The controls are bound to the record but closed to the user.
  for (const bool medula : {true, false}) {
    auto* g = new QGroupBox(medula ? S(" Medula ") : S(" Sağlık Net "), p);
    auto* fg = new QFormLayout(g);
    auto* c = new QComboBox(g);
    c->setObjectName(medula ? QStringLiteral("EditMEDULA_DURUM") : QStringLiteral("EditSNET_DURUM"));
    ReceteListeleri::MedulaDurum().Doldur(c);
    c->setEnabled(false);
    L->Bind(c, medula ? QStringLiteral("MEDULA_DURUM") : QStringLiteral("SNET_DURUM"));
    auto* e = new QLineEdit(g);
    e->setObjectName(medula ? QStringLiteral("EditERECETE_NO") : QStringLiteral("EditSNET_RECETE_KODU"));
    e->setReadOnly(true);
    L->Bind(e, medula ? QStringLiteral("ERECETE_NO") : QStringLiteral("SNET_RECETE_KODU"));
    fg->addRow(S("Gönderim Durumu"), c);
    fg->addRow(medula ? S("E-Reçete No") : S("Reçete Kodu"), e);
    durumlar->addWidget(g);
  }
  sag->addWidget(hasta);
  sag->addLayout(durumlar);
  ust->addLayout(sag, 1);
  root->addLayout(ust);

  PageControl1 = new QTabWidget(p);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  root->addWidget(PageControl1, 1);
  // A page's add and delete: Tab stops on them with the page's boxes, and (for the page's own
  // rows) Insert and Ctrl+Delete press them while the focus is on their page.
  auto arac = [this](QWidget* page, std::initializer_list<QAction*> actions, bool tuslu = true) {
    auto* bar = new QToolBar(page);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    int i = 0;
    for (QAction* a : actions) {
      bar->addAction(a);
      if (QWidget* b = bar->widgetForAction(a))
        b->setFocusPolicy(Qt::StrongFocus);
      // The drug notes pass false: they share the page with the drugs, whose actions already own
      // Insert and Ctrl+Delete there.
      if (!tuslu)
        continue;
      // The action is moved from the form to the page because its shortcut works within the
      // widgets it is attached to. Left on the form, the same keys of three pages would compete
      // with each other.
      removeAction(a);
      page->addAction(a);
      // The position decides the key: the first action gets Insert and a later one Ctrl+Delete, so
      // the add action has to be listed first.
      a->setShortcut(i++ == 0 ? QKeySequence(Qt::Key_Insert) : QKeySequence(Qt::CTRL | Qt::Key_Delete));
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    return bar;
  };

  // "Tanılar"
  {
    TabSheetTanilar = new QWidget(PageControl1);
    TabSheetTanilar->setObjectName(QStringLiteral("TabSheetTanilar"));
    auto* v = new QVBoxLayout(TabSheetTanilar);
    auto* h = new QHBoxLayout;
    h->addWidget(arac(TabSheetTanilar, {ActionTaniEkle, ActionTaniSil}));
    h->addStretch(1);
    h->addWidget(new QLabel(S("Hızlı Ekle: "), TabSheetTanilar));
    EditICDArama = new QLineEdit(TabSheetTanilar);
    EditICDArama->setObjectName(QStringLiteral("EditICDArama"));
    EditICDArama->setToolTip(S("Enter: Arama koşuluna uyan kayıtları ekle\nF10: Tüm kayıtlar içerisinden arama yap"));
    EditICDArama->setMinimumWidth(160);
    BuyukHarfKutusu(EditICDArama);
    // The filter catches Enter for HizliEkle and F10 for HizliAra.
    EditICDArama->installEventFilter(this);
    h->addWidget(EditICDArama);
    v->addLayout(h);
    cxGridTanilar = Izgara(TabSheetTanilar, "cxGridTanilar", QTanilar, m_mTani,
                           {{QStringLiteral("SIRA"), S("Sıra")}, {QStringLiteral("KOD"), S("ICD Kodu")}, {QStringLiteral("ACIKLAMA"), S("Açıklama")}},
                           false);
    v->addWidget(cxGridTanilar, 1);
    PageControl1->addTab(TabSheetTanilar, S("Tanılar"));
  }
  // "İlaçlar"
  {
    TabSheetIlaclar = new QWidget(PageControl1);
    TabSheetIlaclar->setObjectName(QStringLiteral("TabSheetIlaclar"));
    auto* v = new QVBoxLayout(TabSheetIlaclar);
    v->addWidget(arac(TabSheetIlaclar, {ActionIlacEkle, ActionIlacSil}));
    auto* h = new QHBoxLayout;
    cxGridIlaclar = Izgara(TabSheetIlaclar, "cxGridIlaclar", QIlaclar, m_mIlac,
                           {{QStringLiteral("SIRA"), S("Sıra")}, {QStringLiteral("KOD"), S("İlaç Barkodu")}, {QStringLiteral("ACIKLAMA"), S("Açıklama")}, {QStringLiteral("ADET"), S("Adet")}},
                           false);
    // Connected after Izgara has made its own connection to the same signal. Qt calls them in that
    // order, so QIlaclar already stands on the new row when the notes are filtered.
    connect(cxGridIlaclar->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&) { IlacAciklamalariniSuz(); });
    h->addWidget(cxGridIlaclar, 3);

    // The current drug's details and notes.
    auto* detay = new QVBoxLayout;
    // A second link, next to the header's, ties the boxes below to the current row of QIlaclar, so
    // they show and change whichever drug is selected.
    m_ilacLink = new TKorFieldLink(&QIlaclar, this);
    auto* fd = new QFormLayout;
    auto* adet = new QSpinBox(TabSheetIlaclar);
    adet->setObjectName(QStringLiteral("EditADET"));
    adet->setRange(0, 999);
    m_ilacLink->Bind(adet, QStringLiteral("ADET"));
    auto* sekil = new QComboBox(TabSheetIlaclar);
    sekil->setObjectName(QStringLiteral("EditKULLANIM_SEKLI"));
    ReceteListeleri::KullanimSekli().Doldur(sekil, true);
    m_ilacLink->Bind(sekil, QStringLiteral("KULLANIM_SEKLI"));
    auto* doz1 = new QSpinBox(TabSheetIlaclar);
    doz1->setObjectName(QStringLiteral("EditKULLANIM_DOZ1"));
    doz1->setRange(0, 999);
    m_ilacLink->Bind(doz1, QStringLiteral("KULLANIM_DOZ1"));
    auto* doz2 = new QDoubleSpinBox(TabSheetIlaclar);
    doz2->setObjectName(QStringLiteral("EditKULLANIM_DOZ2"));
    doz2->setRange(0, 9999);
    doz2->setDecimals(2);
    m_ilacLink->Bind(doz2, QStringLiteral("KULLANIM_DOZ2"));
    auto* dozlar = new QHBoxLayout;
    dozlar->addWidget(doz1);
    dozlar->addWidget(new QLabel(QStringLiteral("X"), TabSheetIlaclar));
    dozlar->addWidget(doz2);
    auto* periyot = new QSpinBox(TabSheetIlaclar);
    periyot->setObjectName(QStringLiteral("EditKULLANIM_PERIYOT"));
    periyot->setRange(0, 999);
    m_ilacLink->Bind(periyot, QStringLiteral("KULLANIM_PERIYOT"));
    auto* birim = new QComboBox(TabSheetIlaclar);
    birim->setObjectName(QStringLiteral("EditKULLANIM_PERIYOT_BIRIMI"));
    ReceteListeleri::PeriyotBirimi().Doldur(birim, true);
    m_ilacLink->Bind(birim, QStringLiteral("KULLANIM_PERIYOT_BIRIMI"));
    auto* periyotlar = new QHBoxLayout;
    periyotlar->addWidget(periyot);
    periyotlar->addWidget(birim, 1);
    auto* geri = new QComboBox(TabSheetIlaclar);
    geri->setObjectName(QStringLiteral("EditGERI_ODEME_KAPSAMINDA"));
    ReceteListeleri::GeriOdeme().Doldur(geri, true);
    m_ilacLink->Bind(geri, QStringLiteral("GERI_ODEME_KAPSAMINDA"));
    auto* rapor = new QComboBox(TabSheetIlaclar);
    rapor->setObjectName(QStringLiteral("EditRAPOR_DURUM"));
    ReceteListeleri::RaporDurum().Doldur(rapor, true);
    m_ilacLink->Bind(rapor, QStringLiteral("RAPOR_DURUM"));
    fd->addRow(S("Kutu Adedi"), adet);
    fd->addRow(S("Kull. Şekli"), sekil);
    fd->addRow(S("Doz1/Doz2"), dozlar);
    fd->addRow(S("Kull. Peryt"), periyotlar);
    fd->addRow(S("Geri Ödeme"), geri);
    fd->addRow(S("Rapor Dur."), rapor);
    m_ilacDetay = {adet, sekil, doz1, doz2, periyot, birim, geri, rapor};
    detay->addLayout(fd);
    detay->addWidget(arac(TabSheetIlaclar, {ActionIlacAciklamaEkle, ActionIlacAciklamaSil}, false));
    // This grid can be edited in place: a new note is added with empty text, which is then typed
    // into its cell.
    cxGridIlacAciklama = Izgara(TabSheetIlaclar, "cxGridIlacAciklama", QIlacAciklama, m_mIlacAciklama,
                                {{QStringLiteral("ACIKLAMA_TURU"), S("Açk.Türü")}, {QStringLiteral("ACIKLAMA"), S("Açıklama")}},
                                true);
    detay->addWidget(cxGridIlacAciklama, 1);
    h->addLayout(detay, 2);
    v->addLayout(h, 1);
    PageControl1->addTab(TabSheetIlaclar, S("İlaçlar"));
  }
  // "Reçete Dipnotları"
  {
    TabSheetAciklamalar = new QWidget(PageControl1);
    TabSheetAciklamalar->setObjectName(QStringLiteral("TabSheetAciklamalar"));
    auto* v = new QVBoxLayout(TabSheetAciklamalar);
    v->addWidget(arac(TabSheetAciklamalar, {ActionAciklamaEkle, ActionAciklamaSil}));
    cxGridReceteAciklama = Izgara(TabSheetAciklamalar, "cxGridReceteAciklama", QReceteAciklama, m_mAciklama,
                                  {{QStringLiteral("SIRA"), S("Sıra")}, {QStringLiteral("ACIKLAMA_TURU"), S("Açk.Türü")}, {QStringLiteral("ACIKLAMA"), S("Açıklama")}},
                                  true);
    v->addWidget(cxGridReceteAciklama, 1);
    PageControl1->addTab(TabSheetAciklamalar, S("Reçete Dipnotları"));
  }
  // "Optik Reçete": the two pairs of glasses.
  {
    TabSheetOptik = new QWidget(PageControl1);
    TabSheetOptik->setObjectName(QStringLiteral("TabSheetOptik"));
    m_optikLink = new TKorFieldLink(&QOptik, this);
    auto* g = new QGridLayout(TabSheetOptik);
    const QStringList basliklar{S("Türü"), S("Cam Tipi"), S("Cam Rengi"), QString(), QStringLiteral("SPH"),
                                QStringLiteral("CYL"), QStringLiteral("AKS")};
    // Column 0 belongs to the titles of the pairs, so the headings start at 1. The empty fourth
    // heading falls on column 4, above the eye check boxes.
    for (int c = 0; c < basliklar.size(); ++c)
      g->addWidget(new QLabel(basliklar[c], TabSheetOptik), 0, c + 1, Qt::AlignCenter);
    for (int cift = 0; cift < 2; ++cift) {
      const QString n = QString::number(cift + 1);
      // Each pair takes two grid rows, one per eye: pair 0 uses rows 1 and 2, pair 1 uses rows 3
      // and 4. Row 0 holds the headings.
      const int satir = 1 + cift * 2;
      auto* baslik = new QLabel(QStringLiteral("<b>%1. GÖZLÜK</b>").arg(n), TabSheetOptik);
      g->addWidget(baslik, satir, 0, 2, 1);
      // The field name also gives the object name, and the pair's number is its last character:
      // GOZLUK_TURU1 for the first pair, GOZLUK_TURU2 for the second.
      auto optikKutu = [&](const QString& field, const TReceteKodListesi& liste) {
        auto* c = new QComboBox(TabSheetOptik);
        c->setObjectName(QStringLiteral("Edit") + field);
        liste.Doldur(c, true);
        m_optikLink->Bind(c, field);
        return c;
      };
      g->addWidget(optikKutu(QStringLiteral("GOZLUK_TURU") + n, ReceteListeleri::GozlukTuru()), satir, 1, 2, 1);
      g->addWidget(optikKutu(QStringLiteral("CAM_TIPI") + n, ReceteListeleri::CamTipi()), satir, 2, 2, 1);
      g->addWidget(optikKutu(QStringLiteral("CAM_RENGI") + n, ReceteListeleri::CamRengi()), satir, 3, 2, 1);
      for (int goz = 0; goz < 2; ++goz) {
        // The side becomes part of the field names: the right eye of the first pair is stored in
        // SAG_CAM1, SAG_SFERIK1, SAG_SILENDIRIK1 and SAG_AKS1.
        const QString taraf = goz == 0 ? QStringLiteral("SAG") : QStringLiteral("SOL");
        auto* check = new QCheckBox(goz == 0 ? S("SAĞ") : S("SOL"), TabSheetOptik);
        check->setObjectName(QStringLiteral("Check%1_CAM%2").arg(taraf, n));
        (goz == 0 ? CheckSagCam : CheckSolCam)[cift] = check;
        connect(check, &QCheckBox::toggled, this, [this, taraf, n](bool on) {
          // setChecked in OptikGoster also fires this signal. Without the flag, merely showing a
          // record would write to it; without the row tests there would be nothing to write to.
          if (m_yukleniyor || !QOptik.Active() || QOptik.IsEmpty())
            return;
          // A field can be set only while its record is being edited. An insert or edit already
          // under way is continued.
          if (QOptik.State() == TDataSetState::dsBrowse)
            QOptik.Edit();
          QOptik.FieldByName(taraf + QStringLiteral("_CAM") + n).SetValue(on ? QStringLiteral("E") : QStringLiteral("H"));
        });
        auto* sph = new TOptikSpin(TabSheetOptik);
        sph->setObjectName(QStringLiteral("Edit%1_SFERIK%2").arg(taraf, n));
        m_optikLink->Bind(sph, taraf + QStringLiteral("_SFERIK") + n);
        auto* cyl = new TOptikSpin(TabSheetOptik);
        cyl->setObjectName(QStringLiteral("Edit%1_SILENDIRIK%2").arg(taraf, n));
        m_optikLink->Bind(cyl, taraf + QStringLiteral("_SILENDIRIK") + n);
        auto* aks = new QSpinBox(TabSheetOptik);
        aks->setObjectName(QStringLiteral("Edit%1_AKS%2").arg(taraf, n));
        aks->setRange(0, 180);
        m_optikLink->Bind(aks, taraf + QStringLiteral("_AKS") + n);
        // Indexed by pair, then by eye with 0 for right and 1 for left. The check boxes above are
        // held per eye in two arrays indexed by pair.
        EditSferik[cift][goz] = sph;
        EditSilendirik[cift][goz] = cyl;
        EditAks[cift][goz] = aks;
        g->addWidget(check, satir + goz, 4);
        g->addWidget(sph, satir + goz, 5);
        g->addWidget(cyl, satir + goz, 6);
        g->addWidget(aks, satir + goz, 7);
      }
    }
    // Row 5 and column 8 hold nothing; they take up the spare space so that the boxes keep
    // together at the top left.
    g->setRowStretch(5, 1);
    g->setColumnStretch(8, 1);
    PageControl1->addTab(TabSheetOptik, S("Optik Reçete"));
  }
  resize(980, 640);
}

TFormReceteF::~TFormReceteF()
{
  // The grids and links watch the working copies: they go first, then the tables.
  for (QTableView* v : {cxGridTanilar, cxGridIlaclar, cxGridReceteAciklama, cxGridIlacAciklama})
    delete v;
  // Models and links are children of the form and would otherwise live until the QObject base is
  // destroyed, after the query members they point to. The models follow the views that use them.
  delete m_mTani;
  delete m_mIlac;
  delete m_mAciklama;
  delete m_mIlacAciklama;
  delete m_ilacLink;
  delete m_optikLink;
  CalismaTablolariniKapat();
}

// Closes the queries and leaves the tables themselves to m_temp.
void TFormReceteF::CalismaTablolariniKapat()
{
  for (TKorQuery* q : {&QTanilar, &QIlaclar, &QReceteAciklama, &QIlacAciklama, &QOptik})
    q->Close();
}

void TFormReceteF::CalismaTablosuHazirla(TKorQuery& q, const QString& kaynak, const QString& siralama)
{
  ReceteIslem::CalismaTablosuHazirla(*Dm(), m_temp, q, kaynak, siralama);
}

// Makes a grid over a working copy and hands its model back through the reference. The model keeps
// a pointer to q, so q must outlive it; the destructor deletes the models by hand for that reason.
QTableView* TFormReceteF::Izgara(QWidget* parent, const char* name, TKorQuery& q, TKorDataModel*& model,
                                 const QList<QPair<QString, QString>>& sutunlar, bool duzenlenir)
{
  model = new TKorDataModel(&q, this);
  model->Editable = duzenlenir;
  model->OnError = [this](const QString& m) { Prompter().Error(m); };
  auto* v = new QTableView(parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setModel(model);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->verticalHeader()->hide();
  v->horizontalHeader()->setStretchLastSection(false);
  for (const auto& [alan, baslik] : sutunlar)
    model->SetCaption(alan, baslik);
  // The columns shown, in order.
  auto sutunlariAyarla = [v, &q, sutunlar] {
    // Everything is hidden first, so that keys and other fields that are not listed stay out of
    // sight, also when a field is added to the table later.
    for (int c = 0; c < q.FieldCount(); ++c)
      v->setColumnHidden(c, true);
    int gorsel = 0;
    for (const auto& [alan, baslik] : sutunlar) {
      const int c = q.FindField(alan);
      v->setColumnHidden(c, false);
      // The table's field order need not be the order wanted, so each column is moved to the next
      // visible place: SIRA to 0, KOD to 1 and ACIKLAMA to 2 in the diagnosis grid.
      v->horizontalHeader()->moveSection(v->horizontalHeader()->visualIndex(c), gorsel++);
      if (alan == QLatin1String("ACIKLAMA"))
        v->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
      else if (alan == QLatin1String("SIRA") || alan == QLatin1String("ADET"))
        v->setColumnWidth(c, 50);
      else
        v->setColumnWidth(c, alan == QLatin1String("ACIKLAMA_TURU") ? 170 : 120);
    }
  };
  // The design, once: the grid's header keeps the columns as the user sets them.
  KorSutunTasarimi(v, sutunlariAyarla);
  // The kind column exists in all four row tables, but the delegate is set just where the grid
  // lists that column.
  const int tur = q.FindField(QStringLiteral("ACIKLAMA_TURU"));
  for (const auto& [alan, baslik] : sutunlar)
    if (alan == QLatin1String("ACIKLAMA_TURU"))
      v->setItemDelegateForColumn(tur, new TAciklamaTuruDelegate(v));
  connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [&q](const QModelIndex& i) {
    // The dataset follows the grid's row. What was typed in the old row is completed by
    // CheckBrowseMode before the move. If the dataset already stands on the row, nothing is done,
    // which ends the echo of its own moves.
    if (i.isValid() && q.RecNo() != i.row()) {
      q.CheckBrowseMode();
      q.SetRecNo(i.row());
    }
  });
  // Leaving the grid posts what was typed in it.
  v->installEventFilter(this);
  return v;
}

// The names are matched by position, so their order here must follow the members of
// TCalismaTablolari.
ReceteIslem::TCalismaTablolari TFormReceteF::Tablolar() const
{
  return {m_tTani, m_tIlac, m_tAciklama, m_tIlacAciklama, m_tOptik};
}

// The header's state decides for the whole form: the row actions ask this and not the state of
// their own working copy.
bool TFormReceteF::Duzenleniyor() const
{
  return Duzenlemede(QueryF);
}

int TFormReceteF::SonrakiSira(TKorQuery& q) const
{
  return ReceteIslem::SonrakiSira(q);
}

// Starts a row and leaves it open for the caller to fill and post. Tip is 1 for diagnoses, 2 for
// drugs, 3 for prescription notes and 4 for drug notes; the optical row also passes 1, in its own
// table.
void TFormReceteF::SatirEkle(TKorQuery& q, int Tip)
{
  ReceteIslem::SatirEkle(*Dm(), q, Tip);
}

// Loads the form in order: defaults of a new record, bound boxes, rows, admission data, and last
// the visit's diagnoses. If the base has opened no record, nothing is loaded.
void TFormReceteF::FormShow()
{
  TFormQueryF::FormShow();
  if (!QueryF.Active())
    return;
  // The admission and patient boxes are open only on a new prescription of no visit.
  EditHSTKABUL_REF->setEnabled(true);
  EditKIMLIK_REF->setEnabled(true);
  const bool yeni = QueryF.State() == TDataSetState::dsInsert;
  if (yeni) {
    // A visit counts when the caller has set a dataset that is open and holds a row. A null
    // pointer tells YeniRecete that there is none.
    const bool ziyaret = HstKabulDataSet && HstKabulDataSet->Active() && !HstKabulDataSet->IsEmpty();
    ReceteIslem::YeniRecete(*Dm(), QueryF, SonReceteTuru, ziyaret ? HstKabulDataSet : nullptr);
    if (ziyaret) {
      EditHSTKABUL_REF->setEnabled(false);
      EditKIMLIK_REF->setEnabled(false);
    }
  } else {
    EditHSTKABUL_REF->setEnabled(false);
    EditKIMLIK_REF->setEnabled(false);
  }
  // YeniRecete wrote to the record directly, so the boxes have to be brought up to date with it.
  QueryFSrc->Refresh();
  // Must come before the diagnoses are taken over, because it fills the working tables anew and
  // would lose rows added earlier.
  SatirlariYukle();
  HstKabulOku();
  if (yeni && HstKabulDataSet && HstKabulDataSet->Active() && !HstKabulDataSet->IsEmpty())
    HastaTanilariniAktar();
  PageControl1->setCurrentWidget(TabSheetTanilar);
}

void TFormReceteF::HstKabulOku()
{
  QHstKabul.Close();
  QHstKabul.SQL = ReceteIslem::HstKabulSql();
  const TKorField f = QueryF.FieldByName(QStringLiteral("HSTKABUL_REF"));
  // An empty admission number is looked up as -1, so that the query still runs; when no admission
  // is found, the four boxes below are emptied and show nothing of the previous patient.
  QHstKabul.SetParam(QStringLiteral("REF"), f.IsNull() ? -1 : f.AsInteger());
  QHstKabul.Open();
  const bool var = !QHstKabul.IsEmpty();
  EditHastaAdi->setText(var ? QHstKabul.FieldByName(QStringLiteral("ADSOY")).AsString() : QString());
  EditTCKimlik->setText(var ? QHstKabul.FieldByName(QStringLiteral("TCKIMLIK")).AsString() : QString());
  EditTakipNo->setText(var ? QHstKabul.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString() : QString());
  EditProtokolNo->setText(var ? QHstKabul.FieldByName(QStringLiteral("DEFTER_KAYIT_NO")).AsString() : QString());
}

void TFormReceteF::SatirlariYukle()
{
  // Keeps the check boxes from writing to QOptik during the load. The guard resets the flag on
  // each way out, an exception included.
  m_yukleniyor = true;
  const auto bitti = qScopeGuard([this] { m_yukleniyor = false; });
  // The tables are refilled with SQL behind these queries, so they are closed before and opened
  // again after.
  for (TKorQuery* q : {&QTanilar, &QIlaclar, &QReceteAciklama, &QIlacAciklama, &QOptik})
    q->Close();
  const TKorField key = QueryF.FieldByName(KeyFieldName);
  // A new prescription has no key yet; -1 stands in for it in the load routines.
  const int ref = key.IsNull() ? -1 : key.AsInteger();
  ReceteIslem::SatirlariOku(*DM, Tablolar(), ref);
  for (TKorQuery* q : {&QTanilar, &QIlaclar, &QReceteAciklama})
    q->Open();
  // A current drug is needed before its notes can be chosen. QIlacAciklama is missing from the
  // loop above because this filter step opens it.
  QIlaclar.First();
  IlacAciklamalariniSuz();

  // An optical prescription shows the optical page and hides the drugs, any other kind does the
  // opposite.
  const bool optik = QueryF.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger() == ReceteIslem::OptikTur;
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetOptik), optik);
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetIlaclar), !optik);
  QOptik.Open();
  if (optik) {
    auto kayitli = ReceteIslem::OptikSatiri(*DM, ref);
    if (kayitli->IsEmpty()) {
      // A blank row is made only while editing, so that the bound boxes have a record to write to;
      // just viewing adds nothing.
      if (Duzenleniyor()) {
        SatirEkle(QOptik, 1);
        // For a new prescription this is still -1. The real key exists after the header is posted
        // and is given to OptikKaydet on saving.
        QOptik.FieldByName(QStringLiteral("RECETE_REF")).SetValue(ref);
        // Posting puts the row into the working table, and Edit opens it again for the boxes.
        QOptik.Post();
        QOptik.Edit();
      }
    } else {
      kayitli->First();
      QOptik.Append();
      TKorDM::KayitKopyala(*kayitli, QOptik);
      QOptik.Post();
      if (Duzenleniyor())
        QOptik.Edit();
    }
  }
  OptikGoster();
}

// The link refreshes the bound boxes; the check boxes are not bound and are set by hand. "E" ticks
// a box; any other value, or no row at all, clears it.
void TFormReceteF::OptikGoster()
{
  m_yukleniyor = true;
  const auto bitti = qScopeGuard([this] { m_yukleniyor = false; });
  m_optikLink->Refresh();
  const bool var = QOptik.Active() && !QOptik.IsEmpty();
  for (int cift = 0; cift < 2; ++cift) {
    const QString n = QString::number(cift + 1);
    CheckSagCam[cift]->setChecked(var && QOptik.FieldByName(QStringLiteral("SAG_CAM") + n).AsString() == QLatin1String("E"));
    CheckSolCam[cift]->setChecked(var && QOptik.FieldByName(QStringLiteral("SOL_CAM") + n).AsString() == QLatin1String("E"));
  }
}

// Reopens the notes for the drug selected in the grid. It is called on a row change and after
// drugs are loaded, added, deleted or re-read.
void TFormReceteF::IlacAciklamalariniSuz()
{
  if (m_ilacLink)
    m_ilacLink->Refresh();
  // A note still being typed is completed before the query closes, otherwise the entry would be
  // lost with the change of drug.
  QIlacAciklama.CheckBrowseMode();
  QIlacAciklama.Close();
  const bool var = QIlaclar.Active() && !QIlaclar.IsEmpty();
  if (var && cxGridIlaclar) {
    // The grid's row has priority: if QIlaclar stands elsewhere it is moved, so notes and details
    // belong to the row the user sees selected.
    const QModelIndex cur = cxGridIlaclar->currentIndex();
    if (cur.isValid() && cur.row() != QIlaclar.RecNo())
      QIlaclar.SetRecNo(cur.row());
  }
  // A drug with REF 12 shows the notes whose SATIR_REF is 12; without a drug, 0 is used.
  QIlacAciklama.SetParam(QStringLiteral("SATIR"), var ? QIlaclar.FieldByName(QStringLiteral("REF")).AsInteger() : 0);
  QIlacAciklama.Open();
  // Refreshed again at the end because QIlaclar may have moved in between, and the detail boxes
  // must show the new row.
  if (m_ilacLink)
    m_ilacLink->Refresh();
}

// Copies the diagnoses of the admission into the working table as ordinary rows, which can be
// deleted before saving like those added by hand.
void TFormReceteF::HastaTanilariniAktar()
{
  const QList<QPair<QString, QString>> tanilar =
      ReceteIslem::HastaTanilari(*Dm(), QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).Value());
  for (const auto& [kod, ack] : tanilar)
    TaniEkle(kod, ack);
  QTanilar.First();
}

// Adds a diagnosis for the picker, the quick entry and the visit alike. An open row is completed
// first, and the text is cut to 500 characters.
void TFormReceteF::TaniEkle(const QString& Kod, const QString& Ack)
{
  QTanilar.CheckBrowseMode();
  SatirEkle(QTanilar, 1);
  QTanilar.FieldByName(QStringLiteral("KOD")).SetValue(Kod);
  QTanilar.FieldByName(QStringLiteral("ACIKLAMA")).SetValue(Ack.left(500));
  QTanilar.Post();
}

void TFormReceteF::ActionTaniEkleExecute()
{
  if (!Duzenleniyor())
    return;
  QVariant v;
  // A result other than 1 means nothing was chosen. The chosen row comes back in v as a list with
  // the code at 1 and the text at 2; a shorter list is ignored.
  if (TPickerRegistry::Pick(kIcdSec, v, 0) != 1)
    return;
  const QVariantList row = v.toList();
  if (row.size() >= 3)
    TaniEkle(row.at(1).toString(), row.at(2).toString());
}

void TFormReceteF::ActionTaniSilExecute()
{
  if (!Duzenleniyor() || QTanilar.IsEmpty())
    return;
  if (!Prompter().Confirm(S("Bu tanıyı silmek istediğinize emin misiniz?")))
    return;
  QTanilar.Delete();
}

// An unknown code adds nothing and gives no message. The box keeps the focus with its text
// selected, so the next code can be typed straight over it.
void TFormReceteF::HizliEkle()
{
  const QString kod = AnsiUpperCaseTr(EditICDArama->text().trimmed());
  if (!kod.isEmpty() && Duzenleniyor()) {
    if (const auto bulunan = ReceteIslem::IcdKodu(*Dm(), kod))
      TaniEkle(bulunan->first, bulunan->second);
  }
  EditICDArama->setFocus();
  EditICDArama->selectAll();
}

void TFormReceteF::HizliAra()
{
  if (!Duzenleniyor())
    return;
  // The same variable carries the typed text into the picker and the chosen row out of it.
  QVariant v = AnsiUpperCaseTr(EditICDArama->text().trimmed());
  if (TPickerRegistry::Pick(kIcdSec, v, 1) != 1)
    return;
  const QVariantList row = v.toList();
  if (row.size() >= 3)
    TaniEkle(row.at(1).toString(), row.at(2).toString());
}

bool TFormReceteF::eventFilter(QObject* o, QEvent* e)
{
  // Returning true ends the handling of the key here, so Enter in this box does not also reach the
  // form's other key handling.
  if (o == EditICDArama && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      HizliEkle();
      return true;
    }
    if (key == Qt::Key_F10) {
      HizliAra();
      return true;
    }
  }
  // The event is not consumed: the pending row is completed and the base and the grid still see
  // the loss of focus.
  if (e->type() == QEvent::FocusOut) {
    if (o == cxGridTanilar)
      QTanilar.CheckBrowseMode();
    else if (o == cxGridIlaclar)
      QIlaclar.CheckBrowseMode();
    else if (o == cxGridReceteAciklama)
      QReceteAciklama.CheckBrowseMode();
    else if (o == cxGridIlacAciklama)
      QIlacAciklama.CheckBrowseMode();
  }
  return TFormQueryF::eventFilter(o, e);
}

// Leaves QIlac open on the definition found, because ReceteIslem::IlacSatiri fills the new row
// from it. With Bulunmali false a missing drug is reported by the result instead of an error.
bool TFormReceteF::IlacBul(int IlacRef, bool Bulunmali)
{
  QIlac.Close();
  QIlac.SQL = ReceteIslem::IlacSql();
  QIlac.SetParam(QStringLiteral("REF"), IlacRef);
  QIlac.Open();
  if (QIlac.IsEmpty() && Bulunmali)
    throw EKorError(S("İlaç kodu bulunamadı!"));
  return !QIlac.IsEmpty();
}

void TFormReceteF::ActionIlacEkleExecute()
{
  if (!Duzenleniyor())
    return;
  QVariant v;
  if (TPickerRegistry::Pick(kIlacSec, v, 0) != 1)
    return;
  const QVariantList row = v.toList();
  // The picker's answer is taken either as a row with the key in front or as the bare key.
  const int ref = row.isEmpty() ? v.toInt() : row.at(0).toInt();
  try {
    // The definition is read first, so that a drug that is not found leaves no row behind.
    IlacBul(ref, true);
    QIlaclar.CheckBrowseMode();
    SatirEkle(QIlaclar, 2);
    ReceteIslem::IlacSatiri(QIlaclar, QIlac);
    QIlaclar.Post();
  } catch (const EKorError& e) {
    // The error may come before or after the row was started; an unfinished row is dropped and the
    // drugs already entered stay.
    if (QIlaclar.State() == TDataSetState::dsInsert)
      QIlaclar.Cancel();
    Prompter().Error(HataMetni(e));
    return;
  }
  // Selects the new drug so that its details can be filled in. The filter is also called directly,
  // because the grid sends no signal if its current row number did not change.
  cxGridIlaclar->setCurrentIndex(m_mIlac->index(QIlaclar.RecNo(), QIlaclar.FindField(QStringLiteral("KOD"))));
  IlacAciklamalariniSuz();
}

void TFormReceteF::ActionIlacSilExecute()
{
  if (!Duzenleniyor() || QIlaclar.IsEmpty())
    return;
  if (!Prompter().Confirm(S("Bu ilacı silmek istediğinize emin misiniz?")))
    return;
  // The notes go before the drug, while its REF can still be read; deleted the other way round
  // they would remain without a drug. Their query is closed as SQL removes the rows behind it.
  QIlacAciklama.CheckBrowseMode();
  QIlacAciklama.Close();
  ReceteIslem::IlacAciklamalariniSil(*Dm(), m_tIlacAciklama, QIlaclar.FieldByName(QStringLiteral("REF")).Value());
  QIlaclar.Delete();
  // Opens the notes again for the drug that is current after the deletion, or with none if the
  // list is now empty.
  IlacAciklamalariniSuz();
}

void TFormReceteF::ActionIlacAciklamaEkleExecute()
{
  if (!Duzenleniyor())
    return;
  // The drug row is completed first, so that the note points to a row that is in the working
  // table.
  QIlaclar.CheckBrowseMode();
  if (QIlaclar.IsEmpty())
    return;
  QIlacAciklama.CheckBrowseMode();
  SatirEkle(QIlacAciklama, 4);
  QIlacAciklama.FieldByName(QStringLiteral("ACIKLAMA")).SetValue(QString());
  // This value ties the note to its drug. Without it the filter of QIlacAciklama would not show
  // the note.
  QIlacAciklama.FieldByName(QStringLiteral("SATIR_REF")).SetValue(QIlaclar.FieldByName(QStringLiteral("REF")).Value());
  QIlacAciklama.Post();
}

void TFormReceteF::ActionIlacAciklamaSilExecute()
{
  if (!Duzenleniyor() || !QIlacAciklama.Active() || QIlacAciklama.IsEmpty())
    return;
  if (!Prompter().Confirm(S("Bu ilaç açıklamasını silmek istediğinize emin misiniz?")))
    return;
  QIlacAciklama.Delete();
}

void TFormReceteF::ActionAciklamaEkleExecute()
{
  if (!Duzenleniyor())
    return;
  // A note still open is completed before the next one is started; the new one begins with empty
  // text.
  QReceteAciklama.CheckBrowseMode();
  SatirEkle(QReceteAciklama, 3);
  QReceteAciklama.FieldByName(QStringLiteral("ACIKLAMA")).SetValue(QString());
  QReceteAciklama.Post();
}

void TFormReceteF::ActionAciklamaSilExecute()
{
  if (!Duzenleniyor() || QReceteAciklama.IsEmpty())
    return;
  if (!Prompter().Confirm(S("Bu açıklamayı silmek istediğinize emin misiniz?")))
    return;
  QReceteAciklama.Delete();
}

// Needs the header's key, so a new prescription must have been posted before. It runs within the
// transaction of ActionKaydetExecute.
void TFormReceteF::SatirlariKaydet()
{
  const int recete = QueryF.FieldByName(KeyFieldName).AsInteger();
  ReceteIslem::SatirlariKaydet(*DM, Tablolar(), recete);
  if (QueryF.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger() != ReceteIslem::OptikTur || !QOptik.Active() || QOptik.IsEmpty())
    return;
  // Values still standing in the optical boxes are moved to QOptik first, as the save reads them
  // from there.
  m_optikLink->StoreEdits();
  ReceteIslem::OptikKaydet(*DM, QOptik, m_tOptik, recete);
}

// Saves header and rows together and returns true after the commit. On failure it rolls back,
// restores an editable form and returns false. Without a record being edited, the base decides
// alone.
bool TFormReceteF::ActionKaydetExecute()
{
  if (!QueryF.Active() || !Duzenleniyor())
    return TFormQueryF::ActionKaydetExecute();
  BtnKaydet->setFocus();  // an open editor hands its value to the record
  const bool yeni = QueryF.State() == TDataSetState::dsInsert;
  std::vector<QVariant> onceki;  // the new row as typed, for a save that fails
  bool gosterildi = false;
  TKorDM& dm = *Dm();
  TKorTransaction islem(dm);
  try {
    // The boxes are emptied into their records before the working rows are completed; otherwise
    // the last value typed for the current drug would miss the save.
    QueryFSrc->StoreEdits();
    m_ilacLink->StoreEdits();
    for (TKorQuery* q : {&QTanilar, &QIlaclar, &QReceteAciklama, &QIlacAciklama})
      q->CheckBrowseMode();
    // With a visit at hand, its tracking and protocol numbers are written at each save and replace
    // what the record held.
    if (HstKabulDataSet && HstKabulDataSet->Active() && !HstKabulDataSet->IsEmpty()) {
      QueryF.FieldByName(QStringLiteral("TAKIP_NO")).SetValue(HstKabulDataSet->FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).Value());
      QueryF.FieldByName(QStringLiteral("PROTOKOL_NO")).SetValue(HstKabulDataSet->FieldByName(QStringLiteral("DEFTER_KAYIT_NO")).Value());
    }
    // Taken after the typed values are in the record and before the new key is set. If an error
    // occurs earlier, the list is empty and the record is left as it stands.
    for (int i = 0; i < QueryF.FieldCount(); ++i)
      onceki.push_back(QueryF.Fields(i).Value());
    if (yeni) {
      // The prescription is stored first, so that its rows have a key to point to.
      SonKayitRef = dm.GetREF(TableName, KeyFieldName);
      QueryF.FieldByName(KeyFieldName).SetValue(SonKayitRef);
      QueryF.Post();
      // The base save expects a record being edited, and posting has just ended that state.
      QueryF.Edit();
    }
    SatirlariKaydet();
    gosterildi = true;  // the base save shows its own failure
    // The empty message marks a failure the user has already seen. An error with a text, such as
    // one raised by the commit, is still shown below.
    if (!TFormQueryF::ActionKaydetExecute())
      throw EKorError(QString());
    islem.Commit();
    return true;
  } catch (const EKorError& e) {
    islem.Rollback();
    if (!gosterildi || !e.Message().isEmpty())
      Prompter().Error(HataMetni(e));
    // Nothing was stored: a new prescription goes back to a new row with what was typed.
    if (yeni && !onceki.empty()) {
      // The posted row no longer exists after the rollback, so the record is abandoned and a new
      // one is opened to take the values.
      QueryF.Cancel();
      YeniKayitAc();
      for (int i = 0; i < QueryF.FieldCount() && i < int(onceki.size()); ++i)
        if (QueryF.FieldDef(i).Name.compare(KeyFieldName, Qt::CaseInsensitive) != 0)
          QueryF.Fields(i).SetValue(onceki[size_t(i)]);
      QueryFSrc->Refresh();
    } else if (QueryF.State() == TDataSetState::dsBrowse) {
      // An existing prescription that had been posted is opened for editing again, so the user can
      // correct it and save once more.
      QueryF.Edit();
    }
    // The working copies are re-read: the rollback took back what the save wrote to them.
    for (TKorQuery* q : {&QTanilar, &QIlaclar, &QReceteAciklama})
      q->Requery();
    // Reopens the drug notes with the current drug as parameter, which is why they are not in the
    // loop above.
    IlacAciklamalariniSuz();
    QOptik.Close();
    QOptik.Open();
    // Puts the optical row back into editing, as SatirlariYukle does, so that the boxes can write
    // to it again.
    if (Duzenleniyor() && !QOptik.IsEmpty())
      QOptik.Edit();
    OptikGoster();
    return false;
  }
}
