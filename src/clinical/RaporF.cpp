/*
 * Edits one report together with its lists of doctors, diagnoses, findings, drugs, active
 * ingredients and materials. The report row lives in QueryF and its editors, while each list lives
 * in a temporary work table shown through a TListeModel. FormShow chooses the pages from the
 * report's kind and loads the lists; adding, deleting and picking then change only the open row
 * and the work tables. ActionKaydetExecute hands all of it, with the keys of the deleted rows, to
 * RaporIslem::Kaydet in one call. ZiyaretRaporuAc starts from a visit instead and sets
 * m_onYuklemeli so that the next FormShow keeps the rows it prepared.
 */
#include "RaporF.h"
#include "RaporIslem.h"

#include "CurrentParam.h"
#include "DM.h"
#include "GonderimDurumu.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorKilitliAlanlar.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "KorTempTables.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormRaporF)

namespace {
// The names under which TPickerRegistry finds the pickers. DugmeleriGuncelle keeps an add button
// disabled while the picker it needs is not registered.
const QString kPersonelSec = QStringLiteral("PersonelSec");
const QString kIcdSec = QStringLiteral("IcdSec");
const QString kIlacSec = QStringLiteral("IlacSec");
const QString kEtkinMaddeSec = QStringLiteral("EtkinMaddeSec");
const QString kHizmetSec = QStringLiteral("HizmetSec");
const QString kSatirSilSoru = QStringLiteral("Bu satırı silmek istediğinize emin misiniz?");
const QString kTeshisSilSoru = QStringLiteral("Bu teşhis kodunu silmek istediğinize emin misiniz?");

using TListe = TFormRaporF::TListe;
using RaporIslem::TAlan;
using RaporIslem::Tanim;
using RaporIslem::TListeTanim;

// The caption of a code in a choice list; the code itself when the list has none.
QString SecimAck(const TSabitSecenekler& l, const QVariant& v)
{
  // A null shows as empty and is not searched for. Other values are compared as text, so a stored
  // number 1 finds the choice whose value is the string "1".
  if (v.isNull())
    return QString();
  for (const TSabitSecenek& s : l)
    if (s.Deger.toString() == v.toString())
      return s.Ack;
  return v.toString();
}

// A grid over one list: the code columns show their captions, only the listed columns are
// edited, and an edited cell is posted at once (the work table follows every change).
class TListeModel : public TKorDataModel {
public:
  // Editing is switched on for the whole model, and flags() then takes it away from every column
  // not in Duzenlenir.
  TListeModel(TKorDataSet* ds, QObject* parent) : TKorDataModel(ds, parent) { Editable = true; }
  // The choices by column number, which is the field's number in the work table and not its place
  // on the screen.
  QHash<int, TSabitSecenekler> Secimler;
  QSet<int> Duzenlenir;
  // A column the screen assigns itself: -1 not such a column, else whether it took the value.
  std::function<int(int column, const QVariant& v)> Ata;

  Qt::ItemFlags flags(const QModelIndex& i) const override
  {
    Qt::ItemFlags f = TKorDataModel::flags(i);
    if (!Duzenlenir.contains(i.column()))
      f &= ~Qt::ItemIsEditable;
    return f;
  }
  QVariant data(const QModelIndex& i, int role) const override
  {
    const QVariant v = TKorDataModel::data(i, role);
    if (!i.isValid() || role != Qt::DisplayRole)
      return v;
    // Captions and dates are made for the display role only. The edit role still gives the stored
    // code, which TSecimDelegate needs to find the right entry in its box.
    const QVariant stored = DataSet()->ValueAt(i.row(), i.column());
    const auto it = Secimler.constFind(i.column());
    if (it != Secimler.constEnd())
      return SecimAck(*it, stored);
    // Date columns lose their time part on the screen; the stored value keeps it.
    if (stored.typeId() == QMetaType::QDateTime)
      return stored.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
    return v;
  }
  bool setData(const QModelIndex& i, const QVariant& value, int role) override
  {
    if (!i.isValid() || role != Qt::EditRole)
      return false;
    // Columns the screen assigns itself come first. With 0 or 1 the assignment is finished,
    // including its message on failure; with -1 the ordinary path below goes on.
    if (const int r = Ata ? Ata(i.column(), value) : -1; r >= 0)
      return r == 1;
    TKorDataSet* ds = DataSet();
    // A refused value may leave the row in edit state. It is cancelled so that the next move in
    // the grid does not try to post it.
    if (!TKorDataModel::setData(i, value, role)) {
      if (ds->State() != TDataSetState::dsBrowse)
        ds->Cancel();
      return false;
    }
    try {
      // The post can still fail after the value was accepted. The row then returns to its former
      // values, the reason is shown, and false tells the view that nothing was stored.
      ds->Post();
      return true;
    } catch (const EKorError& e) {
      ds->Cancel();
      Prompter().Error(HataMetni(e));
      return false;
    }
  }
};

// A code column's editor: a box of the list's captions storing the codes.
class TSecimDelegate : public QStyledItemDelegate {
public:
  TSecimDelegate(TSabitSecenekler l, QObject* parent) : QStyledItemDelegate(parent), m_l(std::move(l)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
  {
    auto* c = new QComboBox(parent);
    for (const TSabitSecenek& s : m_l)
      c->addItem(s.Ack, s.Deger);
    return c;
  }
  void setEditorData(QWidget* editor, const QModelIndex& i) const override
  {
    auto* c = static_cast<QComboBox*>(editor);
    const QVariant v = i.model()->data(i, Qt::EditRole);
    // The first entry stands when the stored code matches none of the list's entries.
    c->setCurrentIndex(0);
    for (int k = 0; k < c->count(); ++k)
      if (c->itemData(k).toString() == v.toString())
        c->setCurrentIndex(k);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& i) const override
  {
    // Hands over the entry's code and not its caption. It arrives in TListeModel::setData, which
    // posts the row.
    model->setData(i, static_cast<QComboBox*>(editor)->currentData());
  }

private:
  TSabitSecenekler m_l;
};

// Read-only fields look alike; an opened one takes the colour of an ordinary edit.
void SaltOkunur(QLineEdit* e, bool On)
{
  e->setReadOnly(On);
  // The colours start from the parent's palette and not from the editor's own. The editor's own
  // still holds the grey base of an earlier call, so an opened field would otherwise stay grey.
  QPalette p = e->parentWidget() ? e->parentWidget()->palette() : e->palette();
  if (On)
    p.setColor(QPalette::Base, p.color(QPalette::Window));
  e->setPalette(p);
}

void KutuyaDoldur(QComboBox* Box, const QList<QPair<QVariant, QString>>& Items)
{
  // The two lists run in step: text i belongs to value i.
  QStringList texts;
  QVariantList values;
  for (const auto& [v, t] : Items) {
    values << v;
    texts << t;
  }
  KodKutusuDoldur(Box, texts, values, true);
}

void KutuyaDoldur(QComboBox* Box, const TSabitSecenekler& Items)
{
  QStringList texts;
  QVariantList values;
  for (const TSabitSecenek& s : Items) {
    values << s.Deger;
    texts << s.Ack;
  }
  KodKutusuDoldur(Box, texts, values, true);
}

}  // namespace

// ---------------------------------------------------------------------------


TFormRaporF::TFormRaporF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormRaporF"));
  setWindowTitle(QStringLiteral("Rapor Kaydı"));
  if (DM)
    QueryEsitle(DM->Rapor);

  ActionDoktoEkle = NewAction(this, "ActionDoktoEkle", QStringLiteral("Doktor Ekle"), QStringLiteral("Doktor ekle"));
  ActionDoktorSil = NewAction(this, "ActionDoktorSil", QStringLiteral("Doktor Sil"), QStringLiteral("Doktor sil"));
  ActionTaniEkle = NewAction(this, "ActionTaniEkle", QStringLiteral("Tanı Ekle"), QStringLiteral("Tanı ekle"));
  ActionTaniSil = NewAction(this, "ActionTaniSil", QStringLiteral("Tanı Sil"), QStringLiteral("Tanı sil"));
  ActionIlacEkle = NewAction(this, "ActionIlacEkle", QStringLiteral("İlaç Ekle"), QStringLiteral("Satır ekle"));
  ActionSatirSil = NewAction(this, "ActionSatirSil", QStringLiteral("Satırı Sil"), QStringLiteral("Satırı sil"));
  ActionTeshisEkle = NewAction(this, "ActionTeshisEkle", QStringLiteral("Teşhis Ekle"), QStringLiteral("Teşhis ekle"));
  ActionTeshisSil = NewAction(this, "ActionTeshisSil", QStringLiteral("Teşhis Sil"), QStringLiteral("Teşhis sil"));

  connect(ActionDoktoEkle, &QAction::triggered, this, [this] {
    if (!Duzenleniyor())
      return;
    QVariant v;
    // The picker may answer with a whole row or with a bare key; in a row the key is the first
    // value.
    if (TPickerRegistry::Pick(kPersonelSec, v) == 1)
      PersonelEkle((v.typeId() == QMetaType::QVariantList ? v.toList().value(0) : v).toInt());
  });
  connect(ActionTaniEkle, &QAction::triggered, this, [this] {
    if (!Duzenleniyor())
      return;
    QVariant v;
    // Here the answer is taken as a row, whose first value is the key.
    if (TPickerRegistry::Pick(kIcdSec, v) == 1)
      ICDEkle(v.toList().value(0).toInt());
  });
  connect(ActionIlacEkle, &QAction::triggered, this, [this] {
    try {
      // One action serves four list pages, so the page in front decides what is added.
      switch (AktifListe()) {
      case IlacTeshis: {
        YeniSatir(IlacTeshis);
        m_mem[IlacTeshis]->Post();
        break;
      }
      case EtkinMadde: {
        QVariant v;
        if (TPickerRegistry::Pick(kEtkinMaddeSec, v) != 1)
          break;
        const QVariantList row = v.toList();
        // The row is begun only after the picker was accepted, so leaving the picker adds nothing.
        // The picked row holds key, code and name in this order, and the texts are cut to the 20
        // and 100 characters used for these columns.
        YeniSatir(EtkinMadde);
        TKorTable& m = *m_mem[EtkinMadde];
        m.FieldByName(QStringLiteral("ETKIN_MADDE_REF")).SetValue(row.value(0));
        m.FieldByName(QStringLiteral("ETKIN_MADDE_KODU")).SetValue(row.value(1).toString().left(20));
        m.FieldByName(QStringLiteral("ETKIN_MADDE_ADI")).SetValue(row.value(2).toString().left(100));
        m.Post();
        break;
      }
      case Ilac: IlacEkle(false); break;
      case Protez: IlacEkle(true); break;
      default: break;
      }
    } catch (const EKorError& e) {
      // A row whose insertion failed is still open and would block the next one, so it is
      // cancelled. ListeSayisi stands for a page without a list and must not be used as an index.
      const TListe l = AktifListe();
      if (l != ListeSayisi && m_mem[l]->State() != TDataSetState::dsBrowse)
        m_mem[l]->Cancel();
      Prompter().Error(HataMetni(e));
    }
  });
  // Shared by the three delete actions, each acting on the page in front. The findings list is
  // left out because its own action asks its own question.
  auto sil = [this] {
    const TListe l = AktifListe();
    if (l != ListeSayisi && l != Teshis)
      SatirSil(l, true, kSatirSilSoru);
  };
  connect(ActionDoktorSil, &QAction::triggered, this, sil);
  connect(ActionTaniSil, &QAction::triggered, this, sil);
  connect(ActionSatirSil, &QAction::triggered, this, sil);
  connect(ActionTeshisEkle, &QAction::triggered, this, [this] {
    try {
      YeniSatir(Teshis);
      m_mem[Teshis]->Post();
    } catch (const EKorError& e) {
      if (m_mem[Teshis]->State() != TDataSetState::dsBrowse)
        m_mem[Teshis]->Cancel();
      Prompter().Error(HataMetni(e));
    }
  });
  connect(ActionTeshisSil, &QAction::triggered, this, [this] { SatirSil(Teshis, true, kTeshisSilSoru); });

  // The work tables of the lists, one set per screen.
  if (Dm()) {
    // Must come before the pages are built: BuildListe sets its grids on these tables and takes
    // its choices from m_teshisKodlari.
    m_temp = std::make_unique<TKorTempTables>(*Dm());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    for (int i = 0; i < ListeSayisi; ++i) {
      const TListeTanim& t = Tanim(TListe(i));
      m_mem[i] = std::make_unique<TKorTable>(&Dm()->AppConnection, QString::fromLatin1(t.Kok));
      TKorTable& m = *m_mem[i];
      m.Name = QString::fromLatin1(t.Kok);
      // The definitions come from the list's entry in RaporIslem, so the work table, the loading
      // and the saving share one description of the columns.
      for (const TAlan& a : t.Alanlar)
        m.AddFieldDef(QLatin1String(a.Ad), a.Tip, a.Boy);
      m_temp->Create(m, m_temp->NewName(QString::fromLatin1(t.Kok)));
      // The rows typed so far come back into the list's table should the session be replaced.
      Dm()->KeepWorkTableRows(m.TableName(), &m);
      // A row posted without a key takes the next negative key of its list; a drug-findings
      // row takes its text from the findings code on its first post.
      m.BeforePost = [this, i](TKorDataSet& d) {
        TKorField ref = d.FieldByName(QStringLiteral("REF"));
        // The negative sign marks a row the database does not have yet. SatirSil depends on it
        // when it decides whether a deletion has to be remembered for the save.
        if (ref.IsNull())
          ref.SetValue(Dm()->GetRefMem(m_mem[i]->TableName()));
        // Done only on insert, so a text changed later is not overwritten by the code's standard
        // text. A code without a text leaves the field as it is.
        if (i == IlacTeshis && d.State() == TDataSetState::dsInsert) {
          if (const auto ack = RaporIslem::TeshisAck(*Dm(), d.FieldByName(QStringLiteral("TESHIS_KODU")).Value()))
            d.FieldByName(QStringLiteral("TESHIS_ACK")).SetValue(*ack);
        }
      };
      m.Open();
    }
    // The findings codes of both findings lists.
    m_teshisKodlari = RaporIslem::TeshisKodlari(*Dm());
  }
  // While this is set, FormShow keeps the rows already in the lists. Only ZiyaretRaporuAc sets it,
  // and done() clears it.
  m_onYuklemeli = false;

  auto* root = new QVBoxLayout(GroupBox1);
  PageControlGenel = new QTabWidget(GroupBox1);
  PageControlGenel->setObjectName(QStringLiteral("PageControlGenel"));
  PageControlGenel->addTab(BuildGenel(), QStringLiteral("Genel Bilgi"));
  // Kept as a member because FormShow hides this page for a report that is still new.
  m_duzeltmeSayfa = BuildDuzeltme();
  PageControlGenel->addTab(m_duzeltmeSayfa, QStringLiteral("Düzeltme Bilgisi"));
  root->addWidget(PageControlGenel);

  PageControlDetay = new QTabWidget(GroupBox1);
  PageControlDetay->setObjectName(QStringLiteral("PageControlDetay"));
  const QList<QAction*> satir = {ActionIlacEkle, ActionSatirSil};
  // Each page is stored under its list's number, and the loop below adds the tabs in that order.
  // AktifListe finds the list of the front page through this array.
  m_sayfa[Doktor] = BuildListe(Doktor, QStringLiteral("TabSheetDoktorlar"), {ActionDoktoEkle, ActionDoktorSil});
  m_sayfa[Icd] = BuildListe(Icd, QStringLiteral("TabSheetTanilar"), {ActionTaniEkle, ActionTaniSil});
  m_sayfa[Teshis] = BuildListe(Teshis, QStringLiteral("TabSheetTeshisler"), {ActionTeshisEkle, ActionTeshisSil});
  m_sayfa[Ilac] = BuildListe(Ilac, QStringLiteral("TabSheetIlaclar"), satir);
  m_sayfa[IlacTeshis] = BuildListe(IlacTeshis, QStringLiteral("TabSheetIlacTeshisleri"), satir);
  m_sayfa[EtkinMadde] = BuildListe(EtkinMadde, QStringLiteral("TabSheetEtkinMaddeler"), satir);
  m_sayfa[Protez] = BuildListe(Protez, QStringLiteral("TabSheetMalzeme"), satir);
  for (int i = 0; i < ListeSayisi; ++i)
    PageControlDetay->addTab(m_sayfa[i], QString::fromUtf8(Tanim(TListe(i)).Sayfa));
  m_tedaviSayfa = BuildTedavi();
  PageControlDetay->addTab(m_tedaviSayfa, QStringLiteral("Tedavi Raporu"));
  m_isGoremezlikSayfa = BuildIsGoremezlik();
  PageControlDetay->addTab(m_isGoremezlikSayfa, QStringLiteral("İş Göremezlik"));
  root->addWidget(PageControlDetay, 1);
  // Connected after all tabs are in, since adding the first tab already changes the current page.
  connect(PageControlDetay, &QTabWidget::currentChanged, this, [this] {
    // Leaving a grid posts its pending edit.
    for (auto& m : m_mem)
      if (m && m->Active())
        try {
          // Every list is checked and each failure is shown by itself, so one row that cannot be
          // posted does not keep the others from being posted.
          m->CheckBrowseMode();
        } catch (const EKorError& e) {
          Prompter().Error(HataMetni(e));
        }
    DugmeleriGuncelle();
  });

  // These three start closed. The event filter lets Shift and a double click switch them, and
  // m_kilitli below moves their values between the report row and the editors.
  for (QLineEdit* e : {EditRAPOR_TAKIP, EditRAPOR_SIRA_NO, EditPROTOKOL_NO}) {
    SaltOkunur(e, true);
    e->installEventFilter(this);
  }
  // The three numbers that open with Shift and a double click follow the report row.
  m_kilitli = std::make_unique<TKorKilitliAlanlar>(
      QueryF,
      QList<QPair<QLineEdit*, QString>>{{EditRAPOR_TAKIP, QStringLiteral("RAPOR_TAKIP")},
                                        {EditRAPOR_SIRA_NO, QStringLiteral("RAPOR_SIRA_NO")},
                                        {EditPROTOKOL_NO, QStringLiteral("PROTOKOL_NO")}},
      TKorKilitliAlanlar::TSecenekler{true, false});
  DugmeleriGuncelle();
}

TFormRaporF::~TFormRaporF()
{
  // It works on QueryF and three of the editors, so it goes while both still exist.
  m_kilitli.reset();
  // The grids and their models watch the lists: let them go first.
  for (int i = 0; i < ListeSayisi; ++i) {
    delete m_grid[i];
    m_grid[i] = nullptr;
    delete m_model[i];
    m_model[i] = nullptr;
  }
  for (auto& m : m_mem)
    if (m)
      m->Close();
  // A destructor must not let an exception out, hence the catch for everything.
  try {
    if (m_temp)
      m_temp->DropAll();
  } catch (...) {
    // the server drops the session's temporary tables with the session anyway
  }
}

// ---- building the pages -------------------------------------------------------

namespace {
// Builds the editors of a form: each bound to its column, named after it, its caption kept
// for the messages that name the column.
struct TFormKurucu {
  TFormRaporF* F;
  // A reference to the form's own caption table. Every builder fills the same one, and
  // AlanEtiketleri later passes it on to the query's fields.
  QHash<QString, QString>& Etiketler;
  QWidget* Sahip;
  // Null when the caller lays the editor out itself. It may be exchanged between calls to continue
  // in a second column.
  QFormLayout* Form;

  QLineEdit* Metin(const char* Alan, const QString& Caption, int Genislik = 0)
  {
    auto* e = new QLineEdit(Sahip);
    e->setObjectName(QStringLiteral("Edit") + QLatin1String(Alan));
    // A width of 0 means no limit.
    if (Genislik > 0)
      e->setMaximumWidth(Genislik);
    Bagla(e, Alan, Caption);
    return e;
  }
  // A number the screen keeps read-only until Shift and a double click open it: shown and
  // stored by the screen itself, since the field link decides an editor's read-only state.
  QLineEdit* Kilitli(const char* Alan, const QString& Caption)
  {
    auto* e = new QLineEdit(Sahip);
    e->setObjectName(QStringLiteral("Edit") + QLatin1String(Alan));
    Etiketler.insert(QLatin1String(Alan), Caption);
    Form->addRow(Caption, e);
    return e;
  }
  QDateTimeEdit* Tarih(const char* Alan, const QString& Caption)
  {
    QDateTimeEdit* e = KorTarihSaatKutusuYeni(Sahip, QStringLiteral("Edit") + QLatin1String(Alan), QStringLiteral("dd.MM.yyyy"), true);
    Bagla(e, Alan, Caption);
    return e;
  }
  QComboBox* Kutu(const char* Alan, const QString& Caption, const TSabitSecenekler& Liste, QWidget* Ek = nullptr)
  {
    auto* c = new QComboBox(Sahip);
    c->setObjectName(QStringLiteral("Combo") + QLatin1String(Alan));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(24);
    // The choices go in before the box is bound, so the link finds the codes there when it shows a
    // value. Boxes created with an empty list get their entries later.
    KutuyaDoldur(c, Liste);
    Bagla(c, Alan, Caption, Ek);
    return c;
  }
  void Bagla(QWidget* e, const char* Alan, const QString& Caption, QWidget* Ek = nullptr)
  {
    // The same column may be bound on several pages, and all its editors then show the one value
    // of the row. The caption is stored per column, so the last one registered is the one messages
    // use.
    F->QueryFSrc->Bind(e, QLatin1String(Alan));
    Etiketler.insert(QLatin1String(Alan), Caption);
    if (!Form)
      return;
    // The editor and its side button share one field of the form row, with the editor taking the
    // free width.
    if (Ek) {
      auto* h = new QHBoxLayout;
      h->addWidget(e, 1);
      h->addWidget(Ek);
      KorKutuDugmesi(e, qobject_cast<QAbstractButton*>(Ek));
      Form->addRow(Caption, h);
    } else {
      Form->addRow(Caption, e);
    }
  }
};

QFormLayout* YeniForm()
{
  auto* f = new QFormLayout;
  f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return f;
}
}  // namespace

QWidget* TFormRaporF::BuildGenel()
{
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetGenelBilgi"));
  auto* g = new QGridLayout(page);

  QFormLayout* sol = YeniForm();
  TFormKurucu k{this, m_etiketler, page, sol};
  TSabitSecenekler turler;
  // The position in the kind list is the stored code, so empty names are kept here to hold the
  // numbering.
  for (int i = 0; i < RaporTurleri().size(); ++i)
    turler.append({i, RaporTurleri()[i]});
  QComboBox* tip = k.Kutu("TIP", QStringLiteral("Rapor Türü"), turler);
  // The kind is only shown. FormShow writes it into a new row from m_raporTuru, and the visible
  // pages depend on it.
  tip->setEnabled(false);
  QLineEdit* dosya = k.Metin("KIMLIK_REF", QStringLiteral("Hasta Dosya No"));
  SaltOkunur(dosya, true);
  QLineEdit* takip = k.Metin("MEDULA_TAKIP", QStringLiteral("Hasta Takip No"));
  SaltOkunur(takip, true);
  k.Tarih("TRH", QStringLiteral("Tarih"));
  k.Metin("RAPOR_NO", QStringLiteral("Rapor No"));
  k.Tarih("BASLANGIC_TRH", QStringLiteral("Başlangıç Tarihi"));
  k.Tarih("BITIS_TRH", QStringLiteral("Bitiş Tarihi"));
  k.Metin("SURE", QStringLiteral("Süre (Yazıyla)"));
  k.Kutu("DUZENLEME_TURU", QStringLiteral("Düzenleme Türü"), RaporSabitListeleri(QStringLiteral("DUZENLEME_TURU")));
  // "Asıl" is the empty state: it stands for the empty column too.
  QComboBox* durumu = k.Kutu("RAPOR_DURUMU", QStringLiteral("Rapor Durumu"), {});
  // Filled by hand so that entry 0 is the list's own first choice, which is then marked as the
  // entry for a null column.
  durumu->clear();
  for (const TSabitSecenek& s : RaporSabitListeleri(QStringLiteral("RAPOR_DURUMU")))
    durumu->addItem(s.Ack, s.Deger);
  durumu->setItemData(0, true, KorNullRole);
  g->addLayout(sol, 0, 0);

  QFormLayout* sag = YeniForm();
  // The same builder goes on in the right-hand form.
  k.Form = sag;
  EditPROTOKOL_NO = k.Kilitli("PROTOKOL_NO", QStringLiteral("Protokol No"));
  k.Tarih("PROTOKOL_TRH", QStringLiteral("Protokol Tarihi"));
  EditRAPOR_TAKIP = k.Kilitli("RAPOR_TAKIP", QStringLiteral("Rapor Takip No"));
  EditRAPOR_SIRA_NO = k.Kilitli("RAPOR_SIRA_NO", QStringLiteral("Rapor Sıra No"));
  QComboBox* durum = k.Kutu("MEDULA_DURUM", QStringLiteral("Medula Durumu"), RaporSabitListeleri(QStringLiteral("MEDULA_DURUM")));
  durum->setEnabled(false);
  k.Metin("TESIS_KODU", QStringLiteral("Tesis Kodu"));
  k.Metin("DIYABET_TAKIP_FOMU_NO", QStringLiteral("Diyabet Takip Formu No"));
  k.Metin("KLINIK_TANI", QStringLiteral("Klinik Tanı"));
  g->addLayout(sag, 0, 1);

  auto* hak = new QGroupBox(QStringLiteral("Hak sahibi bilgisi"), page);
  hak->setObjectName(QStringLiteral("GroupBoxHakSahibi"));
  GroupBoxHakSahibi = hak;
  QFormLayout* hf = YeniForm();
  hak->setLayout(hf);
  TFormKurucu h{this, m_etiketler, hak, hf};
  h.Metin("TCKIMLIK_NO", QStringLiteral("TC Kimlik No"));
  h.Metin("KARNE_NO", QStringLiteral("Karne No"));
  h.Metin("SOSYAL_GUVENLIK_NO", QStringLiteral("Sosyal Güvenlik No"));
  QComboBox* sigortali = h.Kutu("SIGORTALI_TURU", QStringLiteral("Sigortalı Türü"), {});
  // FormShow looks this box up by its object name to fill it, because its choices come from a
  // database table. A new name here has to be changed there as well.
  sigortali->setObjectName(QStringLiteral("ComboSIGORTALI_TURU"));
  h.Kutu("PROVIZYON_TIPI", QStringLiteral("Provizyon Tipi"), RaporSabitListeleri(QStringLiteral("PROVIZYON_TIPI")));
  h.Tarih("PROVIZYON_TRH", QStringLiteral("Provizyon Tarihi"));
  // The note under the entitlement, in the room the two columns beside leave, so that the
  // lists below (the report's doctors first) stand in sight on a 768-line display.
  auto* ucuncu = new QVBoxLayout;
  ucuncu->addWidget(hak);
  auto* aciklama = new QPlainTextEdit(page);
  aciklama->setObjectName(QStringLiteral("MemoACIKLAMA"));
  aciklama->setTabChangesFocus(true);
  aciklama->setMinimumHeight(aciklama->fontMetrics().lineSpacing() * 2 + 12);
  // A builder without a form only binds the memo and registers its caption; the label and the
  // layout follow by hand.
  TFormKurucu m{this, m_etiketler, page, nullptr};
  m.Bagla(aciklama, "ACIKLAMA", QStringLiteral("Açıklama"));
  auto* etiket = new QLabel(QStringLiteral("Açıklama"), page);
  etiket->setBuddy(aciklama);
  ucuncu->addWidget(etiket);
  ucuncu->addWidget(aciklama, 1);
  g->addLayout(ucuncu, 0, 2);
  return page;
}

QWidget* TFormRaporF::BuildDuzeltme()
{
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetDuzeltmeBilgisi"));
  auto* v = new QVBoxLayout(page);
  QFormLayout* f = YeniForm();
  TFormKurucu k{this, m_etiketler, page, f};
  TSabitSecenekler turler;
  for (int i = 0; i < RaporTurleri().size(); ++i)
    turler.append({i, RaporTurleri()[i]});
  QComboBox* tip = k.Kutu("TIP", QStringLiteral("Rapor Türü"), turler);
  // The general page already has a box for TIP. The second one gets another name so that a search
  // by name stays unambiguous.
  tip->setObjectName(QStringLiteral("ComboTIP2"));
  tip->setEnabled(false);
  k.Tarih("DUZELTME_TRH", QStringLiteral("Düzeltme Tarihi"));
  // Created empty; FormShow finds it as ComboDUZELTME_DR_TESCIL and fills it from the database.
  k.Kutu("DUZELTME_DR_TESCIL", QStringLiteral("Düzelten Doktor"), {});
  v->addLayout(f);
  auto* bilgi = new QPlainTextEdit(page);
  bilgi->setObjectName(QStringLiteral("MemoDUZELTME_BILGISI"));
  bilgi->setTabChangesFocus(true);
  TFormKurucu m{this, m_etiketler, page, nullptr};
  m.Bagla(bilgi, "DUZELTME_BILGISI", QStringLiteral("Düzeltme Bilgisi"));
  v->addWidget(new QLabel(QStringLiteral("Düzeltme Bilgisi"), page));
  v->addWidget(bilgi, 1);
  return page;
}

QWidget* TFormRaporF::BuildListe(TListe l, const QString& Name, const QList<QAction*>& Actions)
{
  auto* page = new QWidget;
  page->setObjectName(Name);
  auto* v = new QVBoxLayout(page);
  auto* bar = new QToolBar(page);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* a : Actions)
    bar->addAction(a);
  v->addWidget(bar);
  // Without a connection there is no work table, so the page gets only its tool bar and m_grid and
  // m_model stay null.
  if (!m_mem[l]) {
    v->addStretch(1);
    return page;
  }
  TKorTable& mem = *m_mem[l];
  auto* model = new TListeModel(&mem, this);
  m_model[l] = model;
  auto* grid = new QTableView(page);
  // Drops the eight characters of "TabSheet": "TabSheetIlaclar" gives "GridIlaclar". The page
  // names passed in must therefore start with that word.
  grid->setObjectName(QStringLiteral("Grid") + Name.mid(8));
  m_grid[l] = grid;
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->hide();
  grid->setMinimumHeight(150);
  QHeaderView* h = grid->horizontalHeader();
  const TListeTanim& t = Tanim(l);
  // All columns are hidden first and only the listed ones are brought back, so keys such as REF
  // stay out of sight unless the list names them.
  for (int c = 0; c < mem.FieldCount(); ++c)
    grid->setColumnHidden(c, true);
  int pos = 0;
  for (const auto& [alan, caption, duzenlenir] : t.Sutunlar) {
    const int c = mem.FindField(QLatin1String(alan));
    model->SetCaption(QLatin1String(alan), QString::fromUtf8(caption));
    grid->setColumnHidden(c, false);
    // Moves only the visible position. The column number c stays the field's number, on which
    // Secimler, Duzenlenir and Ata all rely.
    h->moveSection(h->visualIndex(c), pos++);
    if (duzenlenir)
      model->Duzenlenir.insert(c);
    const QString a = QLatin1String(alan);
    TSabitSecenekler secim;
    // The choices are found by column name, with two exceptions: TIP takes the doctor kinds, and
    // the findings code takes the codes read from the database. Any other column asks for a list
    // of its own name, and an empty result means an ordinary column.
    if (a == QLatin1String("TIP"))
      secim = RaporSabitListeleri(QStringLiteral("DOKTOR_TIP"));
    else if (a == QLatin1String("TESHIS_KODU"))
      for (const auto& [val, ack] : m_teshisKodlari)
        secim.append({val, ack});
    else
      secim = RaporSabitListeleri(a);
    if (!secim.isEmpty()) {
      model->Secimler.insert(c, secim);
      // A column that cannot be edited needs no box; the model shows its caption anyway.
      if (duzenlenir)
        grid->setItemDelegateForColumn(c, new TSecimDelegate(secim, grid));
    }
  }
  h->setStretchLastSection(true);
  h->setSectionResizeMode(QHeaderView::Interactive);
  const int sira = mem.FindField(QStringLiteral("SIRA"));
  h->resizeSection(sira, 45);
  // These names belong to different lists. A name the current list lacks gives -1 and is passed
  // over.
  for (const char* genis : {"PERSONEL_ADI", "ICD_ACK", "TESHIS_KODU", "ILAC_ADI", "ETKIN_MADDE_ADI", "MALZEME_ADI"}) {
    const int c = mem.FindField(QLatin1String(genis));
    if (c >= 0)
      h->resizeSection(c, 260);
  }
  // The keys the screen assigns itself, looking them up.
  model->Ata = [this, l, &mem](int column, const QVariant& v) {
    const QString alan = mem.FieldDef(column).Name;
    // A key typed into ICD_REF or PERSONEL_REF is looked up, so that the code and name beside it
    // change with it. Every other column answers -1 and takes the ordinary way in
    // TListeModel::setData.
    const bool icd = l == Icd && alan.compare(QLatin1String("ICD_REF"), Qt::CaseInsensitive) == 0;
    const bool personel = l == Doktor && alan.compare(QLatin1String("PERSONEL_REF"), Qt::CaseInsensitive) == 0;
    if (!icd && !personel)
      return -1;
    try {
      if (icd)
        IcdRefAta(v.toInt());
      else
        PersonelRefAta(v.toInt());
      return 1;
    } catch (const EKorError& e) {
      // The lookup may fail before or after the row was opened for editing, so the state is tested
      // before cancelling.
      if (mem.State() != TDataSetState::dsBrowse)
        mem.Cancel();
      Prompter().Error(HataMetni(e));
      return 0;
    }
  };
  model->OnError = [](const QString& m) { Prompter().Error(m); };
  connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [&mem](const QModelIndex& i) {
    // The table follows the grid's current row, so actions and pickers work on the row the user
    // sees. A pending edit is posted first, and if that fails the record is not moved. Nothing is
    // done when the table already stands there.
    if (i.isValid() && mem.RecNo() != i.row()) {
      try {
        mem.CheckBrowseMode();
        mem.SetRecNo(i.row());
      } catch (const EKorError& e) {
        Prompter().Error(HataMetni(e));
      }
    }
  });
  // A double click on a drug-findings row's ICD10 code or an active ingredient's code is
  // their ellipsis: the picker.
  connect(grid, &QTableView::doubleClicked, this, [this, l, &mem](const QModelIndex& i) {
    const QString alan = i.isValid() ? mem.FieldDef(i.column()).Name.toUpper() : QString();
    if ((l == IlacTeshis && alan == QLatin1String("ICD10_KODU")) || (l == EtkinMadde && alan == QLatin1String("ETKIN_MADDE_KODU")))
      Ellipsis(alan);
  });
  v->addWidget(grid, 1);
  return page;
}

QWidget* TFormRaporF::BuildTedavi()
{
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetTedaviRaporu"));
  auto* v = new QVBoxLayout(page);
  QFormLayout* f = YeniForm();
  TFormKurucu k{this, m_etiketler, page, f};
  m_tedaviTuru = k.Kutu("TEDAVI_RAPOR_TURU", QStringLiteral("Tedavi Rapor Türü"),
                        RaporSabitListeleri(QStringLiteral("TEDAVI_RAPOR_TURU")));
  v->addLayout(f);
  PageControlTeadviRaporTurleri = new QTabWidget(page);
  PageControlTeadviRaporTurleri->setObjectName(QStringLiteral("PageControlTeadviRaporTurleri"));
  // Without a tab bar the user cannot switch these pages; TedaviSayfasi chooses one from the
  // treatment kind.
  PageControlTeadviRaporTurleri->tabBar()->hide();
  PageControlTeadviRaporTurleri->setDocumentMode(true);

  auto hizmetDugmesi = [this](QWidget* parent, const char* alan) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("Btn") + QLatin1String(alan));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Hizmet seç"));
    const QString a = QLatin1String(alan);
    // The button passes its column's name, and Ellipsis decides from it which picker opens and
    // where the code goes.
    connect(b, &QToolButton::clicked, this, [this, a] { Ellipsis(a); });
    return b;
  };
  TabSheetBos = new QWidget;
  TabSheetBos->setObjectName(QStringLiteral("TabSheetBos"));
  // The page for kinds without details of their own. Its caption is empty, so AltSayfa returns an
  // empty text for it.
  PageControlTeadviRaporTurleri->addTab(TabSheetBos, QString());

  TabSheetESWT = new QWidget;
  TabSheetESWT->setObjectName(QStringLiteral("TabSheetESWT"));
  {
    QFormLayout* ef = YeniForm();
    TabSheetESWT->setLayout(ef);
    TFormKurucu e{this, m_etiketler, TabSheetESWT, ef};
    // Built by hand and not with Metin, because Metin has no place for the button beside the
    // editor.
    QLineEdit* but = new QLineEdit(TabSheetESWT);
    but->setObjectName(QStringLiteral("EditESWT_BUT_KODU"));
    e.Bagla(but, "ESWT_BUT_KODU", QStringLiteral("ESWT Hizmet Kodu"), hizmetDugmesi(TabSheetESWT, "ESWT_BUT_KODU"));
    e.Kutu("ESWT_VUCUT_BOLGESI_KODU", QStringLiteral("ESWT Vücut Bölgesi"), RaporSabitListeleri(QStringLiteral("ESWT_VUCUT_BOLGESI_KODU")));
    e.Metin("ESWT_SEANS_SAYI", QStringLiteral("ESWT Seans Sayısı"), 90);
    e.Metin("ESWT_SEANS_GUN", QStringLiteral("ESWT Seans Gün"), 90);
  }
  PageControlTeadviRaporTurleri->addTab(TabSheetESWT, QStringLiteral("ESWT"));

  TabSheetFizikTedavi = new QWidget;
  TabSheetFizikTedavi->setObjectName(QStringLiteral("TabSheetFizikTedavi"));
  {
    QFormLayout* ff = YeniForm();
    TabSheetFizikTedavi->setLayout(ff);
    TFormKurucu e{this, m_etiketler, TabSheetFizikTedavi, ff};
    QLineEdit* but = new QLineEdit(TabSheetFizikTedavi);
    but->setObjectName(QStringLiteral("EditFTR_BUT_KODU"));
    e.Bagla(but, "FTR_BUT_KODU", QStringLiteral("Fizik Tedavi Hizmet Kodu"), hizmetDugmesi(TabSheetFizikTedavi, "FTR_BUT_KODU"));
    e.Kutu("FTR_VUCUT_BOLGESI_KODU", QStringLiteral("Vücut Bölgesi"), RaporSabitListeleri(QStringLiteral("FTR_VUCUT_BOLGESI_KODU")));
    e.Metin("FTR_SEANS_SAYI", QStringLiteral("Seans Sayısı"), 90);
    e.Metin("FTR_SEANS_GUN", QStringLiteral("Seans Gün"), 90);
    e.Kutu("FTR_TEDAVI_TURU", QStringLiteral("Tedavi Türü"), RaporSabitListeleri(QStringLiteral("FTR_TEDAVI_TURU")));
  }
  PageControlTeadviRaporTurleri->addTab(TabSheetFizikTedavi, QStringLiteral("Fizik Tedavi"));
  v->addWidget(PageControlTeadviRaporTurleri, 1);
  // The page follows the box at once, before the row has taken the value.
  connect(m_tedaviTuru, &QComboBox::currentIndexChanged, this, [this] { TedaviSayfasi(); });
  return page;
}

QWidget* TFormRaporF::BuildIsGoremezlik()
{
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetIsGoremezlik"));
  auto* v = new QVBoxLayout(page);
  PageControlIsGoremezlik = new QTabWidget(page);
  PageControlIsGoremezlik->setObjectName(QStringLiteral("PageControlIsGoremezlik"));
  v->addWidget(PageControlIsGoremezlik);
  auto liste = [](const char* a) { return RaporSabitListeleri(QLatin1String(a)); };

  auto* ana = new QWidget;
  ana->setObjectName(QStringLiteral("TabSheetAnaBilgi"));
  {
    auto* g = new QHBoxLayout(ana);
    QFormLayout* f = YeniForm();
    TFormKurucu k{this, m_etiketler, ana, f};
    m_igrTuru = k.Kutu("IGR_RAPOR_TURU", QStringLiteral("İş Göremezlik Türü"), liste("IGR_RAPOR_TURU"));
    QComboBox* brans = k.Kutu("IGR_BRANS_KODU", QStringLiteral("Branş"), {});
    // FormShow fills this box by its name, from the branches in the database.
    brans->setObjectName(QStringLiteral("ComboIGR_BRANS_KODU"));
    auto* teshisBtn = new QToolButton(ana);
    teshisBtn->setObjectName(QStringLiteral("BtnIGR_TESHIS"));
    teshisBtn->setText(QStringLiteral("..."));
    auto* teshis = new QLineEdit(ana);
    teshis->setObjectName(QStringLiteral("EditIGR_TESHIS"));
    // Bound as free text, so a code can be typed as well as picked with the button.
    k.Bagla(teshis, "IGR_TESHIS", QStringLiteral("Teşhis (ICD)"), teshisBtn);
    connect(teshisBtn, &QToolButton::clicked, this, [this] { Ellipsis(QStringLiteral("IGR_TESHIS")); });
    k.Kutu("IGR_OLUM", QStringLiteral("Sağ / Ölü"), liste("IGR_OLUM"));
    k.Kutu("IGR_DEVAMMI", QStringLiteral("Devam Eden Rapor"), liste("IGR_DEVAMMI"));
    g->addLayout(f, 1);
    QFormLayout* f2 = YeniForm();
    k.Form = f2;
    k.Kutu("IGR_YATIS_DEVAM", QStringLiteral("Yatış Durumu"), liste("IGR_YATIS_DEVAM"));
    k.Kutu("IGR_AVAKA_TKAZA", QStringLiteral("Adli Vaka / Trafik Kazası"), liste("IGR_AVAKA_TKAZA"));
    k.Metin("IGR_KLINIK_BULGU", QStringLiteral("Klinik Bulgu"));
    k.Metin("IGR_RONLAB_BILGI", QStringLiteral("Röntgen / Lab. Bilgisi"));
    k.Metin("IGR_KARAR", QStringLiteral("Karar"));
    g->addLayout(f2, 1);
    // The same rule as the treatment kind's runs when these change.
    for (QComboBox* c : ana->findChildren<QComboBox*>())
      if (c != m_igrTuru)
        connect(c, &QComboBox::currentIndexChanged, this, [this] { TedaviSayfasi(); });
  }
  // Has to stay the first tab: IsGoremezlikSayfasi always leaves index 0 visible and matches the
  // later ones to the kind's code.
  PageControlIsGoremezlik->addTab(ana, QStringLiteral("Ana Bilgi"));

  // The kind pages: their own sets of the shared columns.
  struct TSayfa {
    const char* Ad;
    const char* Baslik;
    QList<const char*> Alanlar;
  };
  // The order is part of the logic. With the main page at index 0, the tab at index i is shown for
  // IGR_RAPOR_TURU i, so "İş Kazası" belongs to 1 and "Emzirme" to 5. A new kind page must go to
  // the index of its code.
  const QList<TSayfa> sayfalar = {
      {"TabSheetIsKazasi", "İş Kazası", {"IGR_DURUM", "IGR_ISKAZASI_TRH", "IGR_IS_KONT_TRH", "IGR_YATIS_TRH", "IGR_CIKIS_TRH", "IGR_TABURCU_TRH", "IGR_TABURCU_KODU", "IGR_NUKS", "IGR_YARA_TURU", "IGR_YARA_YERI"}},
      {"TabSheetMeslekHastaligi", "Meslek Hastalığı", {"IGR_DURUM", "IGR_IS_KONT_TRH", "IGR_YATIS_TRH", "IGR_CIKIS_TRH", "IGR_TABURCU_TRH", "IGR_TABURCU_KODU", "IGR_NUKS", "IGR_YARA_TURU", "IGR_YARA_YERI"}},
      {"TabSheetHastalik", "Hastalık", {"IGR_DURUM", "IGR_IS_KONT_TRH", "IGR_YATIS_TRH", "IGR_CIKIS_TRH", "IGR_TABURCU_TRH", "IGR_TABURCU_KODU", "IGR_NUKS"}},
      {"TabSheetAnalik", "Analık", {"IGR_DURUM", "IGR_AN_RAPOR_TIPI", "IGR_IS_KONT_TRH", "IGR_YATIS_TRH", "IGR_CIKIS_TRH", "IGR_BEBEK_DOG_TRH", "IGR_CANLI_COCUK", "IGR_DOGAN_COCUK", "IGR_NOR_SEZ_FOR", "IGR_GEB_TIP", "IGR_GEB_HAFTA1", "IGR_GEB_HAFTA2", "IGR_DOGUM_HAFTA", "IGR_AKTARMA_HAFTA", "IGR_TABURCU_TRH", "IGR_TABURCU_KODU"}},
      {"TabSheetEmzirme", "Emzirme", {"IGR_BEBEK_DOG_TRH", "IGR_CANLI_COCUK", "IGR_DOGAN_COCUK", "IGR_ANNE_TCKIMLIK"}},
  };
  // The captions are kept per column and not per page, because the pages share most of their
  // columns. A column added to a page above needs an entry here, or its row has no caption.
  static const QHash<QString, QString> basliklar = {
      {QStringLiteral("IGR_DURUM"), QStringLiteral("Rapor Durumu")},
      {QStringLiteral("IGR_ISKAZASI_TRH"), QStringLiteral("İş Kazası Tarihi")},
      {QStringLiteral("IGR_IS_KONT_TRH"), QStringLiteral("İşbaşı / Kontrol Tarihi")},
      {QStringLiteral("IGR_YATIS_TRH"), QStringLiteral("Yatış Tarihi")},
      {QStringLiteral("IGR_CIKIS_TRH"), QStringLiteral("Çıkış Tarihi")},
      {QStringLiteral("IGR_TABURCU_TRH"), QStringLiteral("Taburcu Tarihi")},
      {QStringLiteral("IGR_TABURCU_KODU"), QStringLiteral("Taburcu Kodu")},
      {QStringLiteral("IGR_NUKS"), QStringLiteral("Nüks")},
      {QStringLiteral("IGR_YARA_TURU"), QStringLiteral("Yaranın Türü")},
      {QStringLiteral("IGR_YARA_YERI"), QStringLiteral("Yaranın Yeri")},
      {QStringLiteral("IGR_AN_RAPOR_TIPI"), QStringLiteral("Analık Rapor Tipi")},
      {QStringLiteral("IGR_BEBEK_DOG_TRH"), QStringLiteral("Bebek Doğum Tarihi")},
      {QStringLiteral("IGR_CANLI_COCUK"), QStringLiteral("Canlı Çocuk Sayısı")},
      {QStringLiteral("IGR_DOGAN_COCUK"), QStringLiteral("Doğan Çocuk Sayısı")},
      {QStringLiteral("IGR_NOR_SEZ_FOR"), QStringLiteral("Doğum Şekli")},
      {QStringLiteral("IGR_GEB_TIP"), QStringLiteral("Gebelik Tipi")},
      {QStringLiteral("IGR_GEB_HAFTA1"), QStringLiteral("Gebelik Haftası 1")},
      {QStringLiteral("IGR_GEB_HAFTA2"), QStringLiteral("Gebelik Haftası 2")},
      {QStringLiteral("IGR_DOGUM_HAFTA"), QStringLiteral("Doğum Haftası")},
      {QStringLiteral("IGR_AKTARMA_HAFTA"), QStringLiteral("Aktarma Haftası")},
      {QStringLiteral("IGR_ANNE_TCKIMLIK"), QStringLiteral("Anne TC Kimlik No")},
  };
  for (const TSayfa& s : sayfalar) {
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(s.Ad));
    auto* iki = new QHBoxLayout(w);
    QFormLayout* f = YeniForm();
    QFormLayout* f2 = YeniForm();
    iki->addLayout(f, 1);
    iki->addLayout(f2, 1);
    TFormKurucu k{this, m_etiketler, w, f};
    // Half the columns, rounded up: ten give five left and five right, nine give five and four.
    const int yarim = int(s.Alanlar.size() + 1) / 2;
    for (const char* a : s.Alanlar) {
      if (f->rowCount() >= yarim)
        k.Form = f2;
      const QString alan = QLatin1String(a);
      const QString baslik = basliklar.value(alan);
      // The column's name selects the editor: names ending in _TRH get a date box, names with a
      // fixed list get a choice box, and the rest get a text field. The page's name is appended,
      // as in EditIGR_YATIS_TRH_TabSheetHastalik, since the same column stands on several pages
      // and plain names would repeat.
      if (alan.endsWith(QLatin1String("_TRH")))
        k.Tarih(a, baslik)->setObjectName(QStringLiteral("Edit%1_%2").arg(alan, QLatin1String(s.Ad)));
      else if (!RaporSabitListeleri(alan).isEmpty())
        k.Kutu(a, baslik, RaporSabitListeleri(alan))->setObjectName(QStringLiteral("Combo%1_%2").arg(alan, QLatin1String(s.Ad)));
      else
        k.Metin(a, baslik, 160)->setObjectName(QStringLiteral("Edit%1_%2").arg(alan, QLatin1String(s.Ad)));
    }
    PageControlIsGoremezlik->addTab(w, QString::fromUtf8(s.Baslik));
  }
  connect(m_igrTuru, &QComboBox::currentIndexChanged, this, [this] { IsGoremezlikSayfasi(); });
  return page;
}

// ---- state ----------------------------------------------------------------------

bool TFormRaporF::Duzenleniyor() const
{
  // True only while the report row takes changes. Most paths that write into the row or pick a
  // value for it ask this first.
  return QueryF.Active() && (QueryF.State() == TDataSetState::dsEdit || QueryF.State() == TDataSetState::dsInsert);
}

void TFormRaporF::SetKayitRef(int Ref)
{
  // A positive key opens that report, while 0 or a negative value starts a new one.
  if (Ref > 0)
    KayitDegistir(Ref);
  else
    YeniKayitAc();
}

void TFormRaporF::SetHastaKabulRef(int Ref)
{
  m_hastaKabulRef = Ref;
  ZiyaretRaporuAc(Ref);
}

QString TFormRaporF::AktifSayfa() const
{
  return PageControlDetay->tabText(PageControlDetay->currentIndex());
}

void TFormRaporF::SetAktifSayfa(const QString& Caption)
{
  // Remembered as well as applied, because FormShow sets the visibility of all pages again and
  // then looks for this caption.
  m_istenenSayfa = Caption;
  for (int i = 0; i < PageControlDetay->count(); ++i)
    if (PageControlDetay->tabText(i) == Caption) {
      // Made visible before it becomes current; the page may be hidden for the report's kind.
      PageControlDetay->setTabVisible(i, true);
      PageControlDetay->setCurrentIndex(i);
    }
}

QStringList TFormRaporF::GorunenSayfalar() const
{
  QStringList r;
  for (int i = 0; i < PageControlDetay->count(); ++i)
    if (PageControlDetay->isTabVisible(i))
      r << PageControlDetay->tabText(i);
  return r;
}

QString TFormRaporF::AltSayfa() const
{
  return PageControlTeadviRaporTurleri->tabText(PageControlTeadviRaporTurleri->currentIndex());
}

QStringList TFormRaporF::IsGoremezlikSayfalari() const
{
  QStringList r;
  for (int i = 0; i < PageControlIsGoremezlik->count(); ++i)
    if (PageControlIsGoremezlik->isTabVisible(i))
      r << PageControlIsGoremezlik->tabText(i);
  return r;
}

void TFormRaporF::AlanEtiketleri()
{
  // Captions are kept for every editor built, but the open query may lack a column, so each is
  // looked up before use. Messages about a field then show the caption the user sees.
  for (auto it = m_etiketler.cbegin(); it != m_etiketler.cend(); ++it)
    if (QueryF.FindField(it.key()) >= 0)
      QueryF.FieldByName(it.key()).SetDisplayLabel(it.value());
}

bool TFormRaporF::AlanYaz(const QString& Alan, const QVariant& Deger)
{
  try {
    // After the row has taken the value the editors are refreshed, otherwise they would go on
    // showing the old one. A refused value is reported here, and the caller gets false.
    QueryF.FieldByName(Alan).SetValue(Deger);
    QueryFSrc->Refresh();
    return true;
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
}

TListe TFormRaporF::AktifListe() const
{
  // The treatment and incapacity pages have no list. For them the result is ListeSayisi, which
  // callers have to test before they index m_mem.
  QWidget* w = PageControlDetay->currentWidget();
  for (int i = 0; i < ListeSayisi; ++i)
    if (m_sayfa[i] == w)
      return TListe(i);
  return ListeSayisi;
}

void TFormRaporF::DugmeleriGuncelle()
{
  const bool d = Duzenleniyor();
  ActionDoktoEkle->setEnabled(d && TPickerRegistry::Has(kPersonelSec));
  ActionTaniEkle->setEnabled(d && TPickerRegistry::Has(kIcdSec));
  const TListe l = AktifListe();
  // A drug-findings row needs neither a picker nor an open report. An active ingredient needs its
  // picker, while drugs and materials also need the report in edit or insert, because IlacEkle
  // returns at once otherwise.
  ActionIlacEkle->setEnabled(l == IlacTeshis || (l == EtkinMadde && TPickerRegistry::Has(kEtkinMaddeSec)) ||
                             ((l == Ilac || l == Protez) && d && TPickerRegistry::Has(kIlacSec)));
}

// A new row's correction mark follows the report's follow-up number.
QVariant TFormRaporF::YeniSatirMedulaDurum() const
{
  // With the query closed or the column absent, the mark is worked out from an empty follow-up
  // number.
  const int f = QueryF.Active() ? QueryF.FindField(QStringLiteral("RAPOR_TAKIP")) : -1;
  return RaporIslem::YeniSatirMedulaDurum(f >= 0 ? const_cast<TKorQuery&>(QueryF).Fields(f).AsString() : QString());
}

int TFormRaporF::YeniSatir(TListe l)
{
  TKorTable& m = *m_mem[l];
  // A row still being edited is posted first, so that its SIRA counts when the next number is
  // worked out. That number is taken before Append for the same reason. The new row is left open
  // in insert state: the caller fills in the rest and then posts or cancels it.
  m.CheckBrowseMode();
  const int sira = RaporIslem::SonrakiSira(m);
  const int ref = Dm()->GetRefMem(m.TableName());
  m.Append();
  m.FieldByName(QStringLiteral("REF")).SetValue(ref);
  // A report not saved yet has no key, so its rows carry 0 here.
  m.FieldByName(QStringLiteral("RAPOR_REF")).SetValue(SonKayitRef > 0 ? SonKayitRef : 0);
  m.FieldByName(QStringLiteral("SIRA")).SetValue(sira);
  // Only some lists have the correction mark; the others are left out.
  if (RaporIslem::MedulaDurumlu(l))
    GonderimDurumuAta(m, TGonderimAdimi::BelgeSatiriEklendi, YeniSatirMedulaDurum());
  if ((l == Teshis || l == IlacTeshis) && QueryF.Active()) {
    // Findings start with the validity dates of the report, and the user may change them per row.
    m.FieldByName(QStringLiteral("BASLANGIC_TRH")).SetValue(QueryF.FieldByName(QStringLiteral("BASLANGIC_TRH")).Value());
    m.FieldByName(QStringLiteral("BITIS_TRH")).SetValue(QueryF.FieldByName(QStringLiteral("BITIS_TRH")).Value());
  }
  return ref;
}

void TFormRaporF::SatirSil(TListe l, bool Sor, const QString& Soru)
{
  TKorTable& m = *m_mem[l];
  if (!m.Active() || m.IsEmpty())
    return;
  if (Sor && !Prompter().Confirm(Soru))
    return;
  try {
    // An open edit is settled before the key is read, so the key and the deletion concern the same
    // posted row.
    m.CheckBrowseMode();
    // Only a row read from the table has something to delete there.
    const int ref = m.FieldByName(QStringLiteral("REF")).AsInteger();
    // The key was read beforehand, as the current row is another one after the deletion. It is
    // remembered only when the deletion succeeded, and ActionKaydetExecute passes it on; until the
    // save the database row is untouched.
    m.Delete();
    if (ref > 0)
      m_silinecek[l] << ref;
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormRaporF::PersonelEkle(int Ref1)
{
  if (!Dm())
    return;
  // Checked before a row is begun, so an unknown key adds nothing and shows no message.
  if (!RaporIslem::PersonelVar(*Dm(), Ref1))
    return;
  TKorTable& m = *m_mem[Doktor];
  if (!m.Active())
    m.Open();
  try {
    YeniSatir(Doktor);
    // The row is in insert state here, so PersonelRefAta only fills in key and name and leaves the
    // posting to this method.
    PersonelRefAta(Ref1);
    m.FieldByName(QStringLiteral("TIP")).SetValue(2);
    // Set after YeniSatir, so a doctor's row carries mark 1 whatever the report's follow-up number
    // gave.
    GonderimDurumuAta(m, TGonderimAdimi::BelgeSatiriEklendi, 1);
    m.Post();
  } catch (const EKorError& e) {
    if (m.State() != TDataSetState::dsBrowse)
      m.Cancel();
    Prompter().Error(HataMetni(e));
  }
}

void TFormRaporF::ICDEkle(int Ref1)
{
  if (!Dm())
    return;
  // Tested before the row is begun: IcdRefAta would throw on an unknown key, with an empty row
  // already open.
  if (!RaporIslem::IcdBul(*Dm(), Ref1))
    return;
  TKorTable& m = *m_mem[Icd];
  try {
    YeniSatir(Icd);
    IcdRefAta(Ref1);
    m.Post();
  } catch (const EKorError& e) {
    if (m.State() != TDataSetState::dsBrowse)
      m.Cancel();
    Prompter().Error(HataMetni(e));
  }
}

void TFormRaporF::IcdRefAta(int Ref)
{
  TKorTable& m = *m_mem[Icd];
  const auto k = RaporIslem::IcdBul(*Dm(), Ref);
  // Thrown before any field is touched. The grid's assignment and ICDEkle both catch it, cancel an
  // open row and show the text.
  if (!k)
    throw EKorError(QStringLiteral("Tanı kodu bulunamadı!"));
  const bool ayri = m.State() == TDataSetState::dsBrowse;  // an edit of its own is posted here
  if (ayri)
    m.Edit();
  // Key, code and text are written together, so the row cannot show the text of one diagnosis
  // under the key of another.
  m.FieldByName(QStringLiteral("ICD_REF")).SetValue(Ref);
  m.FieldByName(QStringLiteral("ICD_KOD")).SetValue(k->Kod.left(20));
  m.FieldByName(QStringLiteral("ICD_ACK")).SetValue(k->Ack);
  if (ayri)
    m.Post();
}

void TFormRaporF::PersonelRefAta(int Ref)
{
  TKorTable& m = *m_mem[Doktor];
  const auto ad = RaporIslem::PersonelAdi(*Dm(), Ref);
  if (!ad)
    throw EKorError(QStringLiteral("Personel bulunamadı!"));
  // True when the key is typed into a resting row of the grid, and the change is then posted here.
  // False inside PersonelEkle, whose row is still open and is posted there.
  const bool ayri = m.State() == TDataSetState::dsBrowse;
  if (ayri)
    m.Edit();
  m.FieldByName(QStringLiteral("PERSONEL_REF")).SetValue(Ref);
  m.FieldByName(QStringLiteral("PERSONEL_ADI")).SetValue(*ad);
  if (ayri)
    m.Post();
}

void TFormRaporF::IlacEkle(bool Malzeme)
{
  if (!Duzenleniyor())
    return;
  QVariant v;
  if (TPickerRegistry::Pick(kIlacSec, v) != 1)
    return;
  const QVariant ref = v.toList().value(0);
  // The picker gives only the key that is used here; barcode, name and active ingredient are read
  // fresh from the database.
  const auto ilac = RaporIslem::IlacBul(*Dm(), ref);
  if (!ilac)
    return;  // the drug is gone
  // Drugs and materials come from the same picker and differ in the list they go to and the
  // columns they fill.
  const TListe l = Malzeme ? Protez : Ilac;
  TKorTable& m = *m_mem[l];
  try {
    YeniSatir(l);
    if (Malzeme) {
      m.FieldByName(QStringLiteral("MALZEME_REF")).SetValue(ilac->Ref);
      m.FieldByName(QStringLiteral("MALZEME_KOD")).SetValue(ilac->Barkod.left(20));
      m.FieldByName(QStringLiteral("MALZEME_ADI")).SetValue(ilac->Adi.left(200));
      m.FieldByName(QStringLiteral("MALZEME_TURU")).SetValue(QStringLiteral("1"));
      m.FieldByName(QStringLiteral("ADET")).SetValue(1);
    } else {
      const QString etken = ilac->Etken.trimmed();
      m.FieldByName(QStringLiteral("ILAC_REF")).SetValue(ilac->Ref);
      // The active ingredient goes into the name column when the drug has one; a blank one counts
      // as missing, and the drug's own name is used.
      m.FieldByName(QStringLiteral("ILAC_ADI")).SetValue(etken.isEmpty() ? ilac->Adi : etken);
      m.FieldByName(QStringLiteral("ILAC_ACK")).SetValue(QString());
    }
    m.Post();
  } catch (const EKorError& e) {
    if (m.State() != TDataSetState::dsBrowse)
      m.Cancel();
    Prompter().Error(HataMetni(e));
  }
}

// The field buttons: codes chosen in the pickers.
void TFormRaporF::Ellipsis(const QString& Alan)
{
  try {
    if (Alan == QLatin1String("IGR_TESHIS") || Alan == QLatin1String("ICD10_KODU")) {
      if (!Duzenleniyor())
        return;
      // What is typed in the editors goes into the row first. Otherwise the Refresh after the
      // choice would put the stored values over it.
      QueryFSrc->StoreEdits();
      TKorTable& m = *m_mem[IlacTeshis];
      // One branch serves two places: the diagnosis code of the current drug-findings row and the
      // report's own IGR_TESHIS field.
      const bool satir = Alan == QLatin1String("ICD10_KODU");
      if (satir && m.IsEmpty())
        return;
      // v carries the present code into the picker and comes back as the chosen row, whose second
      // value is the code.
      QVariant v = satir ? m.FieldByName(Alan).Value() : QueryF.FieldByName(Alan).Value();
      if (TPickerRegistry::Pick(kIcdSec, v, 1) != 1)
        return;
      const QString kod = v.toList().value(1).toString();
      if (satir) {
        // A list row is opened, changed and posted in one go, whereas the report's field below
        // stays in the open row until the report is saved.
        m.Edit();
        m.FieldByName(Alan).SetValue(kod.left(20));
        m.Post();
      } else {
        QueryF.FieldByName(Alan).SetValue(kod.left(10));
        QueryFSrc->Refresh();
      }
    } else if (Alan == QLatin1String("ETKIN_MADDE_KODU")) {
      TKorTable& m = *m_mem[EtkinMadde];
      if (m.IsEmpty())
        return;
      // Only the list's row changes here, so the report itself need not be in edit.
      QVariant v = m.FieldByName(Alan).Value();
      if (TPickerRegistry::Pick(kEtkinMaddeSec, v) != 1)
        return;
      const QVariantList row = v.toList();
      m.Edit();
      m.FieldByName(QStringLiteral("ETKIN_MADDE_REF")).SetValue(row.value(0));
      m.FieldByName(QStringLiteral("ETKIN_MADDE_KODU")).SetValue(row.value(1).toString().left(20));
      m.FieldByName(QStringLiteral("ETKIN_MADDE_ADI")).SetValue(row.value(2).toString().left(100));
      m.Post();
    } else if (Alan == QLatin1String("FTR_BUT_KODU") || Alan == QLatin1String("ESWT_BUT_KODU")) {
      if (!Duzenleniyor())
        return;
      QueryFSrc->StoreEdits();
      QVariant v = QueryF.FieldByName(Alan).Value();
      if (TPickerRegistry::Pick(kHizmetSec, v, 1) != 1)
        return;
      // Both treatment pages use the same service picker, and Alan tells which of the two columns
      // takes the code, cut to 10 characters.
      QueryF.FieldByName(Alan).SetValue(v.toList().value(1).toString().left(10));
      QueryFSrc->Refresh();
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// ---- pages ----------------------------------------------------------------------

void TFormRaporF::TedaviSayfasi()
{
  // The box holds the kind as chosen, before the row takes it.
  const int tur = m_tedaviTuru->currentData().toInt();
  // Kinds other than the two with pages of their own end on the empty page, so fields of a former
  // choice do not stay in sight.
  const RaporIslem::TTedaviSayfa a = RaporIslem::TedaviSayfasi(tur);
  QWidget* s = a == RaporIslem::TedaviESWT ? TabSheetESWT : a == RaporIslem::TedaviFizik ? TabSheetFizikTedavi
                                                                                         : TabSheetBos;
  PageControlTeadviRaporTurleri->setCurrentWidget(s);
}

void TFormRaporF::IsGoremezlikSayfasi()
{
  const int tur = m_igrTuru->currentData().toInt();
  // The main page comes to the front before the others are hidden, so the current page is never
  // one that disappears.
  PageControlIsGoremezlik->setCurrentIndex(0);
  // Kind 3 leaves "Hastalık" beside the main page. With 0, or a code beyond the last tab, only the
  // main page remains.
  for (int i = 1; i < PageControlIsGoremezlik->count(); ++i)
    PageControlIsGoremezlik->setTabVisible(i, i == tur);
}

void TFormRaporF::SayfalariGoster()
{
  // Everything is hidden first, so pages of the report shown before do not linger. The doctors'
  // page then appears for every kind, and the rest follow the kind.
  for (int i = 0; i < PageControlDetay->count(); ++i)
    PageControlDetay->setTabVisible(i, false);
  auto goster = [this](QWidget* w) { PageControlDetay->setTabVisible(PageControlDetay->indexOf(w), true); };
  goster(m_sayfa[Doktor]);
  const RaporIslem::TSayfalar g = RaporIslem::Sayfalar(QueryF.FieldByName(QStringLiteral("TIP")).AsInteger());
  for (TListe l : g.Listeler)
    goster(m_sayfa[l]);
  if (g.Tedavi)
    goster(m_tedaviSayfa);
  if (g.IsGoremezlik)
    goster(m_isGoremezlikSayfa);
}

void TFormRaporF::FormShow()
{
  // The base goes first, and without an open query or a connection the rest is left out, since all
  // of it reads the row or the database.
  TFormQueryF::FormShow();
  if (!QueryF.Active() || !Dm())
    return;
  AlanEtiketleri();
  const bool yeni = QueryF.State() == TDataSetState::dsInsert;
  // The choices read from tables.
  {
    // The box is bound to the report row, so its signals are held back while its entries are
    // exchanged. The Refresh further down then shows the row's value.
    const QSignalBlocker b1(findChild<QComboBox*>(QStringLiteral("ComboSIGORTALI_TURU")));
    KutuyaDoldur(findChild<QComboBox*>(QStringLiteral("ComboSIGORTALI_TURU")), RaporIslem::SosyalGuvenceler(*Dm()));
    KutuyaDoldur(findChild<QComboBox*>(QStringLiteral("ComboDUZELTME_DR_TESCIL")), RaporIslem::DuzeltmeDoktorlari(*Dm()));
    KutuyaDoldur(findChild<QComboBox*>(QStringLiteral("ComboIGR_BRANS_KODU")), RaporIslem::Branslar(*Dm()));
  }
  // The kind of the last report edited is remembered, and a new report started afterwards on this
  // screen takes it over below.
  if (QueryF.State() == TDataSetState::dsEdit)
    m_raporTuru = QueryF.FieldByName(QStringLiteral("TIP")).AsInteger();
  PageControlGenel->setCurrentIndex(0);
  // Enabled again on every show, because a new report shown earlier may have closed the box.
  GroupBoxHakSahibi->setEnabled(true);
  if (yeni) {
    QueryF.FieldByName(QStringLiteral("TIP")).SetValue(m_raporTuru);
    if (!QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP")).AsString().trimmed().isEmpty())
      GroupBoxHakSahibi->setEnabled(false);  // the beneficiary comes from the admission
    // A copy gets the next sequence number, once per source: 3 in the source becomes 4. FormShow
    // can run again for the same copy, and m_kopyaArtirilan keeps it from going on to 5.
    if (KopyaKayitRef > 0 && m_kopyaArtirilan != KopyaKayitRef) {
      TKorField sira = QueryF.FieldByName(QStringLiteral("RAPOR_SIRA_NO"));
      sira.SetValue(sira.AsInteger() + 1);
      m_kopyaArtirilan = KopyaKayitRef;
    }
  }
  // Corrections belong to a stored report, so a new one does not show the page.
  PageControlGenel->setTabVisible(PageControlGenel->indexOf(m_duzeltmeSayfa), QueryF.State() == TDataSetState::dsEdit);
  SayfalariGoster();
  try {
    // The rows were prepared by ZiyaretRaporuAc, among them perhaps a doctor not saved yet.
    // Loading again would lose that one, so the tables are only opened where needed.
    if (m_onYuklemeli) {
      for (auto& m : m_mem)
        if (!m->Active())
          m->Open();
    } else {
      // A copy shows the rows of the report it was made from, as rows of its own.
      const int kaynak = yeni ? (KopyaKayitRef > 0 ? KopyaKayitRef : 0) : SonKayitRef;
      // For a new report that is no copy the source is 0, the same value ListeleriBosalt uses to
      // empty a list, so rows of the report shown before disappear.
      for (TListe l : {Icd, Teshis, Doktor, Ilac, Protez, IlacTeshis, EtkinMadde})
        ListeYukle(l, kaynak);
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  // A list that holds rows gets its page even if the kind does not ask for it; otherwise those
  // rows would be saved without being seen.
  for (int i = 0; i < ListeSayisi; ++i)
    if (m_mem[i]->RecordCount() > 0)
      PageControlDetay->setTabVisible(PageControlDetay->indexOf(m_sayfa[i]), true);
  // The two calls below read the kind from the boxes and not from the row, so the boxes have to
  // show the row's values first.
  QueryFSrc->Refresh();
  TedaviSayfasi();
  IsGoremezlikSayfasi();
  // The page an opener asked for, when the report shows it; else the first page shown.
  int sayfa = -1;
  // The first visible page is the fallback, and the requested caption replaces it when a visible
  // page bears it.
  for (int i = 0; i < PageControlDetay->count(); ++i) {
    if (!PageControlDetay->isTabVisible(i))
      continue;
    if (sayfa < 0)
      sayfa = i;
    if (PageControlDetay->tabText(i) == m_istenenSayfa) {
      sayfa = i;
      break;
    }
  }
  // An incapacity kind's page asked for by its caption brings the incapacity page forward.
  for (int i = 1; i < PageControlIsGoremezlik->count(); ++i)
    if (PageControlIsGoremezlik->isTabVisible(i) && PageControlIsGoremezlik->tabText(i) == m_istenenSayfa &&
        PageControlDetay->isTabVisible(PageControlDetay->indexOf(m_isGoremezlikSayfa))) {
      PageControlIsGoremezlik->setCurrentIndex(i);
      sayfa = PageControlDetay->indexOf(m_isGoremezlikSayfa);
    }
  if (sayfa >= 0)
    PageControlDetay->setCurrentIndex(sayfa);
  DugmeleriGuncelle();
}

void TFormRaporF::ListeYukle(TListe l, int RaporRef)
{
  // The remembered keys belong to the rows being replaced. Kept, they would go into the next save
  // of a different report.
  m_silinecek[l].clear();
  RaporIslem::ListeYukle(*DM, l, *m_mem[l], RaporRef);
}

void TFormRaporF::ListeleriBosalt()
{
  for (int i = 0; i < ListeSayisi; ++i)
    ListeYukle(TListe(i), 0);
}

bool TFormRaporF::ActionKaydetExecute()
{
  // With no report being edited, or no connection, the base screen's save decides what happens.
  if (!Duzenleniyor() || !Dm())
    return TFormQueryF::ActionKaydetExecute();
  BtnKaydet->setFocus();  // a box being edited hands its value to the row
  try {
    // Everything typed is gathered in three steps: open list rows, bound editors, and the numbers
    // m_kilitli looks after, which the field link does not know. A value that is refused in any of
    // them ends the save before anything is written.
    for (auto& m : m_mem)
      m->CheckBrowseMode();
    QueryFSrc->StoreEdits();
    m_kilitli->Al();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }

  // The report is written through a query of its own: a failure leaves the screen's row as
  // typed (a new report still new) and the lists as they were.
  int kayitRef = 0;
  try {
    TKorTable* mem[ListeSayisi];
    // Plain pointers for the call only; m_mem keeps the ownership.
    for (int i = 0; i < ListeSayisi; ++i)
      mem[i] = m_mem[i].get();
    // Returns the key of the stored report, which for a new one is known only now. On failure
    // m_silinecek is left uncleared, so a second try still has the deletions.
    kayitRef = RaporIslem::Kaydet(*DM, QueryF, SonKayitRef, mem, m_silinecek);
  } catch (const EKorError& e) {
    Prompter().Error(QStringLiteral("Kayıt sırasında hata oluştu!\r\r") + HataMetni(e));
    return false;
  }
  SonKayitRef = kayitRef;
  QueryF.Cancel();  // what was typed is stored now
  for (auto& d : m_silinecek)
    d.clear();
  // The stored report is no longer a copy. Left set, the key would make a later new report load
  // the source's rows and raise its sequence number.
  KopyaKayitRef = -1;
  m_kopyaArtirilan = 0;
  if (CloseAfterSave) {
    done(1);
  } else {
    // The report is read again and FormShow reloads the lists, so rows that had negative work keys
    // are replaced by the ones now stored.
    KayitDegistir(SonKayitRef);
    FormShow();
  }
  return true;
}

void TFormRaporF::done(int r)
{
  // These hold for one showing only. They are cleared because the same screen object may be shown
  // again for another report, which would otherwise inherit kept rows or a requested page.
  m_onYuklemeli = false;
  m_kopyaArtirilan = 0;
  m_istenenSayfa.clear();
  TFormQueryF::done(r);
}

// ---- the visit record's road ------------------------------------------------------

bool TFormRaporF::ZiyaretRaporuAc(int HstKabulRef)
{
  if (!Dm())
    return false;
  // The visit is read before any report is opened, so an unknown key gives a message and leaves
  // the screen's present report alone.
  const std::optional<RaporIslem::TZiyaret> h = RaporIslem::ZiyaretOku(*Dm(), HstKabulRef);
  if (!h) {
    Prompter().Error(QStringLiteral("Kayıt bulunamadı!"));
    return false;
  }
  const QString takip = h->Takip;
  // Without a follow-up number there is nothing to find the admission's report by: an empty
  // number would find another patient's report written without one.
  if (takip.isEmpty())
    YeniKayitAc();
  else if (!KayitDegistir(QStringLiteral("MEDULA_TAKIP = :TAKIP AND TIP = 1"), true, {{QStringLiteral("TAKIP"), takip}}))
    return false;
  // Runs before the visit's data and the doctor are put in, because it sets the kind of a new row
  // and loads the lists; afterwards it would wipe out the added doctor.
  FormShow();
  // Only a new report takes the visit's data. One found by its follow-up number keeps what was
  // stored.
  if (QueryF.State() == TDataSetState::dsInsert) {
    RaporIslem::ZiyaretYaz(QueryF, *h, HstKabulRef, CurrentParam.M3_Tesis_Kodu, QDate::currentDate());
    QueryFSrc->Refresh();
    TedaviSayfasi();
  }
  // The next FormShow writes this kind into a row that is still new.
  if (m_raporTuru != 8)
    m_raporTuru = 1;
  // The admission's doctor once: a report opened again keeps its committee as it is.
  const QVariant doktor = h->DoktorRef;
  // Looks through the rows FormShow just loaded, so a doctor already on the report is not added
  // twice.
  if (!m_mem[Doktor]->Locate(QStringLiteral("PERSONEL_REF"), doktor))
    PersonelEkle(doktor.toInt());
  // Set last, since the FormShow above still had to load the lists. The next one finds it set and
  // keeps the rows, including the doctor just added.
  m_onYuklemeli = true;
  return true;
}

// Shift and a double click open a read-only number for typing, or close it again.
bool TFormRaporF::eventFilter(QObject* o, QEvent* e)
{
  if (e->type() == QEvent::MouseButtonDblClick && (static_cast<QMouseEvent*>(e)->modifiers() & Qt::ShiftModifier)) {
    if (auto* edit = qobject_cast<QLineEdit*>(o);
        edit && (edit == EditRAPOR_TAKIP || edit == EditRAPOR_SIRA_NO || edit == EditPROTOKOL_NO)) {
      // Turns the present state around, so the same gesture opens and closes the field. Returning
      // true swallows the double click, and the editor does not select a word as it normally
      // would.
      SaltOkunur(edit, !edit->isReadOnly());
      return true;
    }
  }
  return TFormQueryF::eventFilter(o, e);
}
