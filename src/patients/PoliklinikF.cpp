/*
 * Shows and edits one admission's examination record, with its patient, texts, service lines and
 * lab history. QueryF holds the admission row that is edited, and the patient, session, lab and
 * feature queries are read by its keys. FormShow clears the former record and fills the header,
 * while PageControlIslemChange reads a tab's rows only when that tab is shown. Changes to service
 * lines go through PoliklinikIslem or shared helpers, after which AlinanHizmetAc reads the lines
 * again. A new admission is stored before lines are attached to it, so those actions may save
 * first and stop when the save is refused.
 */
#include "PoliklinikF.h"
#include "PoliklinikIslem.h"

#include "CurrentParam.h"
#include "DM.h"
#include "DMEkran.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "ReportButtonMenu.h"
#include "KorText.h"
#include "HizmetSatirBicimi.h"
#include "KorGroupModel.h"
#include "MuayeneBilgisi.h"
#include "QueryG.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimOrtak.h"
#include "ZiyaretOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <functional>
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <span>

TIBROVA_REGISTER_SCREEN(TFormPoliklinikF)

namespace {

// Other screens are created from the registry by these names. When a name is not registered,
// creation gives null, and the callers then switch the feature off or open nothing.
const QString kTanilarG = QStringLiteral("TFormTanilarG");
const QString kAlinanHizmetF = QStringLiteral("TFormAlinanHizmetF");
const QString kLaboratuvarF = QStringLiteral("TFormLaboratuvarF");
const QString kRadyolojiF = QStringLiteral("TFormRadyolojiF");
const QString kEpikrizOlusturF = QStringLiteral("TFormEpikrizOlusturF");
const QString kHazirDegil = QStringLiteral("Bu ekran henüz hazır değil");
// What this screen hands the lists and screens it opens by name.
const TSeamMethod<void(QVariant)> kTanilarHstKabulBagla{"TFormPoliklinikF", "TFormTanilarG", "HstKabulBagla"};
const TSeamProperty<int> kTanilarHstKabulRef{"TFormPoliklinikF", "TFormTanilarG", "HstKabulRef"};
const TSeamProperty<QString> kTanilarICDRefler{"TFormPoliklinikF", "TFormTanilarG", "ICDRefler"};
const TSeamProperty<QString> kTanilarICDKodlar{"TFormPoliklinikF", "TFormTanilarG", "ICDKodlar"};
const TSeamChild<QAction> kTanilarYenile{"TFormPoliklinikF", "TFormTanilarG", "ActionYenile"};
const TSeamProperty<TKorDataSet*> kEpikrizQHstKabul{"TFormPoliklinikF", "TFormEpikrizOlusturF", "QHstKabul"};
const TSeamReport kHastaREpikriz{"TFormPoliklinikF", "TFormHastaR", "ReportEpikriz"};

// The headings of the nine memos, 1 to 9.
constexpr std::array<const char*, 9> kMemoBasliklari = {"Şikayeti", "Fizik Muayene", "Tedavi", "Öneriler",
                                                        "Ameliyat Bilgisi", "Özgeçmiş", "Soygeçmiş", "Hikayesi",
                                                        "Alışkanlıklar"};

constexpr std::array<const char*, 14> kLabSonuclari = {"NEGATİF", "NORMAL", "ASİT", "SARI", "BERRAK",
                                                       "AZ BULANIK", "AÇIK SARI", "BULANIK", "KAHVERENGİ", "POZİTİF",
                                                       "AKIŞKAN", "HAFİF KATI", "DANSİTE", "YOK"};

// Tells whether the row has an open edit or insert. Some actions demand one before they write,
// others use it to decide that a save must come first.
bool PoliklinikFEditing(const TKorDataSet& ds)
{
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

// "Tahlil Geçmişi": the lab lines in groups by service code, where the result alone is typed
// or picked. A result is saved to its line at once through the line's own rules, with its
// high/low mark by the range of the patient's sex, and kept in the rows shown.
class TTahlilModel : public TKorGroupModel {
public:
  // The sex is asked through a function at the moment a result is written, because this model
  // outlives a change of patient.
  TTahlilModel(TKorQuery& ds, TDM& dm, std::function<bool()> erkek, QObject* parent)
      : TKorGroupModel(parent), m_ds(ds), m_dm(dm), m_erkek(std::move(erkek))
  {
  }
  // Looked up on each call because the query is closed and reopened while the model stays. It is
  // -1 when closed, which equals no valid column.
  int SonucSutunu() const { return m_ds.Active() ? m_ds.FindField(QStringLiteral("LAB_SONUC")) : -1; }
  // Adds editing only to the result cell of a real line; headings and footers keep the flags of
  // the base.
  Qt::ItemFlags flags(const QModelIndex& i) const override
  {
    Qt::ItemFlags f = TKorGroupModel::flags(i);
    if (i.isValid() && RowKind(i.row()) == rkData && i.column() == SonucSutunu())
      f |= Qt::ItemIsEditable;
    return f;
  }
  // Translates the grouped row to the query's row before writing. Returns false for another role,
  // another column, a row with no line behind it, or a refused result, which is also reported.
  bool setData(const QModelIndex& i, const QVariant& v, int role) override
  {
    const int satir = mapToSource(i).row();
    if (role != Qt::EditRole || satir < 0 || i.column() != SonucSutunu())
      return false;
    try {
      // Without a function to ask, the male range is taken.
      PoliklinikIslem::TahlilSonucuYaz(m_dm, m_ds, satir, v.toString(), !m_erkek || m_erkek());
    } catch (const EKorError& e) {
      Prompter().Error(HataMetni(e));
      return false;
    }
    return true;
  }

private:
  TKorQuery& m_ds;
  TDM& m_dm;
  std::function<bool()> m_erkek;
};

// The lines' form for the grouped grid (a group's header and footer rows keep the plain
// form), and the result's box: typed, or picked from the usual results.
class TTahlilBicimi : public THizmetSatirBicimi {
public:
  TTahlilBicimi(TKorDataSet& ds, QObject* parent) : THizmetSatirBicimi(ds, nullptr, nullptr, parent), m_aciklama(ds) {}
  // Offers the usual results but accepts any text. NoInsert keeps a typed result from being added
  // to the list when Enter is pressed.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
  {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("EditTahlilSonuc"));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (const char* t : kLabSonuclari)
      c->addItem(QString::fromUtf8(t));
    return c;
  }
  void setEditorData(QWidget* e, const QModelIndex& i) const override
  {
    // In an editable box setCurrentText shows the stored result even when it is not among the
    // usual ones.
    static_cast<QComboBox*>(e)->setCurrentText(i.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
  {
    // Ends in TTahlilModel::setData, so closing the editor with a new text already writes the
    // line.
    m->setData(i, static_cast<QComboBox*>(e)->currentText(), Qt::EditRole);
  }

protected:
  // The line format counts in rows of the query, and headings shift the rows of the view, so the
  // index is mapped to the source first. Passing it unmapped would format a cell by another line's
  // values.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    const auto* g = static_cast<const TKorGroupModel*>(i.model());
    if (g->RowKind(i.row()) == TKorGroupModel::rkData) {
      THizmetSatirBicimi::initStyleOption(o, g->mapToSource(i));
      return;
    }
    // Skips THizmetSatirBicimi on purpose: a heading or footer has no line whose fields it could
    // read.
    QStyledItemDelegate::initStyleOption(o, i);
    // A group's heading (in the row's first cell, a hidden key) is written where the
    // description stands, the grid's widest column.
    if (g->RowKind(i.row()) == TKorGroupModel::rkGroupHeader && m_aciklama.Active() &&
        i.column() == m_aciklama.FindField(QStringLiteral("HIZMET_ACK")))
      o->text = i.siblingAtColumn(0).data().toString();
  }

private:
  TKorDataSet& m_aciklama;
};

}  // namespace

struct TFormPoliklinikF::Impl {
  TDM& dm;
  // A second link, bound to QKimlik; the base's QueryFSrc serves the admission row.
  TKorFieldLink* KimlikSrc = nullptr;
  QLabel* LabelHarfRengi = nullptr;  // the first heading: the counter's normal colour
  // The services grid's columns as the user left them: read from his stored layout at the
  // first opening, put back at every reopening (which lays the columns out anew) and stored
  // when the screen goes.
  bool DuzenOkundu = false;
  explicit Impl(TDM& d) : dm(d) {}
};

// The base must be ready first, because Impl takes its data module from Dm().
TFormPoliklinikF::TFormPoliklinikF(QWidget* parent, TDM* dm)
    : TFormQueryF(parent, dm), d(std::make_unique<Impl>(*static_cast<TDM*>(Dm())))
{
  setObjectName(QStringLiteral("FormPoliklinikF"));
  setWindowTitle(QStringLiteral("Muayene Kaydı"));
  // With the default constraint the layout only sets a minimum size, so the window can be
  // enlarged.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  TDM& m = d->dm;
  // QAlinanHizmet is left out of this loop because lines are added and removed through it; it
  // takes its settings from the data module's own set just below.
  for (TKorQuery* q : {&QKimlik, &QHizmet, &QSeans, &QTahlil, &QOzellikler}) {
    q->Connection = &m.AppConnection;
    q->ReadOnly = true;
  }
  QKimlik.Name = QStringLiteral("QKimlik");
  QKimlik.SQL = PoliklinikIslem::KimlikSql();
  QSeans.SQL = PoliklinikIslem::SeansSql();
  QOzellikler.SQL = PoliklinikIslem::OzelliklerSql();
  QTahlil.SQL = PoliklinikIslem::TahlilSql();
  m.QueryEsitle(m.Alinan_Hizmet, QAlinanHizmet);
  // Set after QueryEsitle, so this screen's statement stands whatever the copy brought along.
  QAlinanHizmet.SQL = PoliklinikIslem::AlinanHizmetSql();
  QueryEsitle(m.HstKabul);
  CloseAfterSave = false;
  GomuluForm = false;
  // The widgets must exist before the next two calls, which write to the headings and the counter.
  Olustur();
  EpikrizBaslikAyarla(LabelEpikrizBaslik, CurrentUser.Ref, m.AppConnection, CurrentParam);
  MemoSikayetPropertiesChange();
}

// The embedded lists go first, then the layout is stored, and the grids go last, since storing
// still needs the services grid.
TFormPoliklinikF::~TFormPoliklinikF()
{
  // The embedded lists hold this screen's admission row: they go before it does.
  delete FormTanilarG1;
  delete FormAlinanHizmetG1;
  delete FormRaporG1;
  delete FormReceteG1;
  // The layout is stored only if the services grid was opened in this showing. Otherwise the
  // untouched default columns would replace what the user had saved.
  if (d->DuzenOkundu) {
    try {
      SaveGridToField(d->dm, GridAlinanHizmet->horizontalHeader(), HizmetDuzenAdi());
    } catch (const EKorError&) {
      // the layout is a convenience: a screen closing does not stop for it
    }
  }
  // The grids' models read queries that are members of this form, and members are destroyed before
  // Qt deletes the child widgets. Removing the grids here keeps a model from outliving its query.
  delete GridAlinanHizmet;
  delete GridSeans;
  delete GridTahlil;
  delete GridOzellikler;
}

void TFormPoliklinikF::SetHastaKabulRef(int Ref) { KayitDegistir(Ref); }

QStringList TFormPoliklinikF::HastaAdiSoyadi() { return KayitliHastaAdi(QueryF, QKimlik); }

// The key of the stored column layout, made of two object names joined by a hyphen. Renaming the
// form or the grid makes the layouts users have saved unreachable.
QString TFormPoliklinikF::HizmetDuzenAdi() const { return objectName() + QLatin1Char('-') + GridAlinanHizmet->objectName(); }

// Builds the screen once, from the constructor. The order matters in places: tab pages come before
// what is put on them, and a model is set before its selection is connected.
void TFormPoliklinikF::Olustur()
{
  TDM& m = d->dm;
  auto* main = new QVBoxLayout(GroupBox1);
  main->setContentsMargins(4, 4, 4, 4);
  GroupBox1->setFlat(true);
  auto action = [this](const char* name, const QString& caption, const QString& hint) {
    return NewAction(this, name, caption, hint);
  };

  // The header: the visit, then the patient (read-only).
  auto* ust = new QGroupBox(GroupBox1);
  ust->setObjectName(QStringLiteral("GroupBoxUst"));
  auto* g = new QGridLayout(ust);
  g->setContentsMargins(6, 4, 6, 4);
  g->setVerticalSpacing(3);
  EditTrh = KorTarihSaatKutusuYeni(ust, QStringLiteral("EditTrh"), QStringLiteral("dd.MM.yyyy"));
  EditTrh->setCalendarPopup(false);  // shown only
  EditTrh->setReadOnly(true);
  EditTrh->setButtonSymbols(QAbstractSpinBox::NoButtons);
  EditBolum = new QComboBox(ust);
  EditBolum->setObjectName(QStringLiteral("EditBolum"));
  cxComboyaYukleDB(m, EditBolum, QStringLiteral("TBL_BOLUM"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                   QStringLiteral("ACK"));
  EditDOKTOR = new QComboBox(ust);
  EditDOKTOR->setObjectName(QStringLiteral("EditDOKTOR"));
  cxComboyaYukleDB(m, EditDOKTOR, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"),
                   QStringLiteral("ADISOYADI || ' ' || COALESCE(SOYADI, '')"), QStringLiteral("TIP = 0"),
                   QStringLiteral("ADISOYADI, SOYADI"));
  EditDOKTOR->setEditable(true);
  EditICDKodlari = MetinKutusu(ust, "EditICDKodlari", true);
  ActionIcdKodlari = action("ActionIcdKodlari", QStringLiteral("..."), QStringLiteral("Tanılar"));
  EditGelisNedeni = new QComboBox(ust);
  EditGelisNedeni->setObjectName(QStringLiteral("EditGelisNedeni"));
  cxComboyaYukle(EditGelisNedeni, {{0, QStringLiteral("Muayene")}, {1, QStringLiteral("Kontrol")}, {2, QStringLiteral("Laboratuvar")}, {3, QStringLiteral("Radyoloji")}});
  EditDefterNo = MetinKutusu(ust, "EditDefterNo");
  // The double click is caught in eventFilter and does the same as the "..." button beside the
  // box.
  EditDefterNo->installEventFilter(this);
  ActionDefterNo = action("ActionDefterNo", QStringLiteral("..."), QStringLiteral("Sıradaki protokol numarası"));
  EditADI = MetinKutusu(ust, "EditADI", true);
  EditSOYADI = MetinKutusu(ust, "EditSOYADI", true);
  EditCinsiyet = new QComboBox(ust);
  EditCinsiyet->setObjectName(QStringLiteral("EditCinsiyet"));
  cxComboyaYukle(EditCinsiyet, {{0, QStringLiteral("Erkek")}, {1, QStringLiteral("Kadın")}});
  EditCinsiyet->setEnabled(false);
  EditDOGTRH = MetinKutusu(ust, "EditDOGTRH", true);
  EditYAS = MetinKutusu(ust, "EditYAS", true);
  EditYAS->setMaximumWidth(60);
  // Puts the label in column c and the box in c + 1. Callers therefore pass 0, 2 or 4, and the
  // stretch below goes to columns 1, 3 and 5. With an action given, its "..." button shares the
  // box's cell.
  auto satir = [&](int r, int c, const QString& baslik, QWidget* w, QAction* dugme = nullptr) {
    g->addWidget(new QLabel(baslik, ust), r, c);
    if (!dugme) {
      g->addWidget(w, r, c + 1);
      return;
    }
    auto* h = new QHBoxLayout;
    h->setSpacing(1);
    h->addWidget(w, 1);
    h->addWidget(UcNoktaDugmesi(ust, dugme, nullptr, w));
    g->addLayout(h, r, c + 1);
  };
  satir(0, 0, QStringLiteral("Mua.Trh."), EditTrh);
  satir(1, 0, QStringLiteral("Bölüm"), EditBolum);
  satir(2, 0, QStringLiteral("Doktor"), EditDOKTOR);
  satir(0, 2, QStringLiteral("ICD Kodları"), EditICDKodlari, ActionIcdKodlari);
  satir(1, 2, QStringLiteral("Geliş Nedeni"), EditGelisNedeni);
  satir(2, 2, QStringLiteral("Protokol No"), EditDefterNo, ActionDefterNo);
  satir(0, 4, QStringLiteral("Adı"), EditADI);
  satir(1, 4, QStringLiteral("Soyadı"), EditSOYADI);
  satir(2, 4, QStringLiteral("Cinsiyet"), EditCinsiyet);
  auto* dog = new QHBoxLayout;
  dog->addWidget(EditDOGTRH, 1);
  dog->addSpacing(8);
  dog->addWidget(new QLabel(QStringLiteral("Yaş"), ust));
  dog->addWidget(EditYAS);
  g->addWidget(new QLabel(QStringLiteral("Doğum Tarihi"), ust), 3, 4);
  g->addLayout(dog, 3, 5);
  for (int c : {1, 3, 5})
    g->setColumnStretch(c, 1);
  main->addWidget(ust);

  PanelMesaj = new QWidget(GroupBox1);
  PanelMesaj->setObjectName(QStringLiteral("PanelMesaj"));
  auto* pm = new QHBoxLayout(PanelMesaj);
  pm->setContentsMargins(4, 0, 4, 0);
  LabelMesaj = new QLabel(PanelMesaj);
  LabelMesaj->setObjectName(QStringLiteral("LabelMesaj"));
  LabelMesaj->setWordWrap(true);
  LabelMesaj->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  auto* kapat = new QToolButton(PanelMesaj);
  kapat->setObjectName(QStringLiteral("SpeedButton2"));
  kapat->setText(QStringLiteral("X"));
  kapat->setToolTip(QStringLiteral("Uyarı kutusunu kapat"));
  connect(kapat, &QToolButton::clicked, PanelMesaj, &QWidget::hide);
  pm->addWidget(LabelMesaj, 1);
  pm->addWidget(kapat);
  PanelMesaj->hide();
  main->addWidget(PanelMesaj);

  // The element type is written out because the boxes are of different classes and must be
  // converted to QWidget*.
  for (auto [w, alan] : std::initializer_list<std::pair<QWidget*, const char*>>{{EditTrh, "TRH"},
                                                                                {EditBolum, "BOLUM_REF"},
                                                                                {EditDOKTOR, "DOKTOR_REF"},
                                                                                {EditICDKodlari, "ICD_KODLARI"},
                                                                                {EditGelisNedeni, "GEL_NEDEN"},
                                                                                {EditDefterNo, "DEFTER_KAYIT_NO"}})
    QueryFSrc->Bind(w, QLatin1String(alan));
  // EditDOGTRH is not bound with the others: KimlikAc writes it, so that the birth date appears
  // without a time.
  d->KimlikSrc = new TKorFieldLink(&QKimlik, this);
  for (auto [w, alan] : std::initializer_list<std::pair<QWidget*, const char*>>{{EditADI, "ADI"},
                                                                                {EditSOYADI, "SOYADI"},
                                                                                {EditCinsiyet, "CINSIYET"},
                                                                                {EditYAS, "YAS"}})
    d->KimlikSrc->Bind(w, QLatin1String(alan));
  connect(ActionDefterNo, &QAction::triggered, this, [this] { EditDefterNoDblClick(); });
  connect(ActionIcdKodlari, &QAction::triggered, this, [this] { EditICDKodlariPropertiesButtonClick(); });
  // The activated signal comes only from a choice by the user, not from loading a record into the
  // box. A number is drawn only for a new admission, and only when OtomatikSiraVer is 1.
  connect(EditBolum, &QComboBox::activated, this, [this] {
    if (QueryF.State() == TDataSetState::dsInsert && CurrentParam.OtomatikSiraVer == 1)
      EditDefterNoDblClick();
  });

  // The tabs.
  PageControlIslem = new QTabWidget(GroupBox1);
  PageControlIslem->setObjectName(QStringLiteral("PageControlIslem"));
  main->addWidget(PageControlIslem, 1);
  auto sayfa = [this](const char* name, const QString& caption) { return SekmeEkle(PageControlIslem, name, caption); };
  TabSheetEpikriz = sayfa("TabSheetEpikriz", QStringLiteral("Epikriz"));
  TabSheetIslemler = sayfa("TabSheetIslemler", QStringLiteral("İşlemler"));
  TabSheetTanilar = sayfa("TabSheetTanilar", QStringLiteral("Tanılar"));
  TabSheetGecmis = sayfa("TabSheetGecmis", QStringLiteral("Geçmiş"));
  TabSheetSeanslar = sayfa("TabSheetSeanslar", QStringLiteral("Seanslar"));
  TabSheetTahlil = sayfa("TabSheetTahlil", QStringLiteral("Tahlil Geçmişi"));
  TabSheetOzellikler = sayfa("TabSheetOzellikler", QStringLiteral("Özellikler"));
  TabSheetKonsultasyon = sayfa("TabSheetKonsultasyon", QStringLiteral("Konsültasyon"));
  TabSheetRaporlar = sayfa("TabSheetRaporlar", QStringLiteral("Raporlar"));
  TabSheetReceteler = sayfa("TabSheetReceteler", QStringLiteral("E-Reçeteler"));
  TabSheetSaglikNet = sayfa("TabSheetSaglikNet", QStringLiteral("Sağlık Net"));
  // Connected after the pages are added: the first page added becomes current and emits this
  // signal, which would run the handler on a half-built screen.
  connect(PageControlIslem, &QTabWidget::currentChanged, this, [this] { PageControlIslemChange(); });

  // "Epikriz": nine headed memos in three rows, the doctor's notes and the counter.
  auto* epBar = new QHBoxLayout;
  ActionEpikrizOlustur = action("ActionEpikrizOlustur", QStringLiteral("Oluştur"), QStringLiteral("Şablon cümlelerden epikriz oluştur"));
  ActionEpikrizKopyala = action("ActionEpikrizKopyala", QStringLiteral("Epikriz Kopyala"),
                                QStringLiteral("Bağlı eski takibin epikrizini kopyala"));
  ActionYazdir = action("ActionYazdir", QStringLiteral("Epikriz"), QStringLiteral("Epikriz yazdır"));
  ActionYazdirOnizleme = action("ActionYazdirOnizleme", QStringLiteral("Önizleme"), QStringLiteral("Epikriz önizleme"));
  ActionTasarla = action("ActionTasarla", QStringLiteral("Tasarımı Değiştir"), QString());
  ActionLaboratuvar = action("ActionLaboratuvar", QStringLiteral("Lab.Sonuçları"), QStringLiteral("Laboratuvar sonuçları"));
  QToolButton* epikrizDugmesi = nullptr;
  for (QAction* a : {ActionEpikrizOlustur, ActionEpikrizKopyala, ActionYazdir, ActionYazdirOnizleme, ActionLaboratuvar}) {
    auto* b = new QToolButton(TabSheetEpikriz);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    epBar->addWidget(b);
    // Remembered because the design menu hangs on the print button, while a design picked there
    // runs the preview action.
    if (a == ActionYazdir)
      epikrizDugmesi = b;
  }
  // The "Epikriz" button's drop-down: a design picked there is kept and previewed.
  TasarimMenusu = new TReportButtonMenu(this);
  TasarimMenusu->ReportId = 401;
  TasarimMenusu->RaporEkrani(kHastaREpikriz);
  TasarimMenusu->Bagla(ActionYazdirOnizleme, epikrizDugmesi, &SonSecilenRapor, ActionTasarla);
  epBar->addStretch(1);
  LabelHarfSayisi = new QLabel(TabSheetEpikriz);
  LabelHarfSayisi->setObjectName(QStringLiteral("LabelHarfSayisi"));
  LabelHarfSayisi->setToolTip(QStringLiteral("Toplam harf sayısı. Medulaya gönderilecek bilgi 1.000 harfi geçmemeli."));
  LabelHarfSayisi->setAutoFillBackground(true);
  epBar->addWidget(LabelHarfSayisi);
  SekmeyeYerlestir(TabSheetEpikriz, epBar);
  connect(ActionEpikrizKopyala, &QAction::triggered, this, [this] { ActionEpikrizKopyalaExecute(); });
  connect(ActionEpikrizOlustur, &QAction::triggered, this, [this] { ActionEpikrizOlusturExecute(); });
  connect(ActionLaboratuvar, &QAction::triggered, this, [this] { ActionLaboratuvarExecute(); });
  // The print goes through the patient report screen; it comes with that screen.
  for (QAction* a : {ActionYazdir, ActionYazdirOnizleme, ActionTasarla}) {
    a->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHastaR")));
    if (!a->isEnabled())
      a->setToolTip(kHazirDegil);
  }
  connect(ActionYazdir, &QAction::triggered, this, [this] { Epikriz(false); });
  connect(ActionYazdirOnizleme, &QAction::triggered, this, [this] { Epikriz(true); });
  // These two buttons depend on their own screens, separately from the report screen that governs
  // printing.
  ActionEpikrizOlustur->setEnabled(TScreenRegistry::Has(kEpikrizOlusturF));
  ActionLaboratuvar->setEnabled(TScreenRegistry::Has(kLaboratuvarF));
  auto* memolar = new QGridLayout;
  memolar->setSpacing(3);
  // Headings, field names and memos are parallel arrays under one index, so a change of order must
  // be made in all of them. The index also gives the place: the fifth memo has index 4, hence row
  // 1 and column 1.
  for (int i = 0; i < 9; ++i) {
    auto* kutu = new QWidget(TabSheetEpikriz);
    auto* l = new QVBoxLayout(kutu);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    LabelEpikrizBaslik[size_t(i)] = new QLabel(QString::fromUtf8(kMemoBasliklari[size_t(i)]), kutu);
    LabelEpikrizBaslik[size_t(i)]->setObjectName(QStringLiteral("LabelEpikrizBaslik%1").arg(i + 1));
    LabelEpikrizBaslik[size_t(i)]->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* memo = new QPlainTextEdit(kutu);
    memo->setObjectName(QStringLiteral("Memo%1").arg(QString::fromLatin1(PoliklinikIslem::MemoAlanlari[size_t(i)])));
    Memolar[size_t(i)] = memo;
    l->addWidget(LabelEpikrizBaslik[size_t(i)]);
    l->addWidget(memo, 1);
    memolar->addWidget(kutu, i / 3, i % 3);
    QueryFSrc->Bind(memo, QLatin1String(PoliklinikIslem::MemoAlanlari[size_t(i)]));
    // Loading a record changes the text as well, so the counter follows both typing and loading.
    connect(memo, &QPlainTextEdit::textChanged, this, [this] { MemoSikayetPropertiesChange(); });
  }
  d->LabelHarfRengi = LabelEpikrizBaslik[0];
  auto* diger = new QWidget(TabSheetEpikriz);
  auto* dl = new QVBoxLayout(diger);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->addWidget(new QLabel(QStringLiteral("Doktorun Notları (Medulaya Gönderilmez)"), diger));
  // Not part of Memolar, so these notes do not add to the letter count, in line with the label
  // saying they are not sent.
  MemoDigerNotlar = new QPlainTextEdit(diger);
  MemoDigerNotlar->setObjectName(QStringLiteral("MemoDIGER_NOTLAR"));
  dl->addWidget(MemoDigerNotlar, 1);
  QueryFSrc->Bind(MemoDigerNotlar, QStringLiteral("DIGER_NOTLAR"));
  memolar->addWidget(diger, 3, 0, 1, 3);
  SekmeyeYerlestir(TabSheetEpikriz, memolar);

  IslemlerOlustur();

  // "Tanılar": the diagnoses list, embedded with the screen.
  if (QWidget* w = TScreenRegistry::Create(kTanilarG, TabSheetTanilar)) {
    // The list may come as either kind of form, or both, so each step tests for the class it
    // needs.
    if (auto* o = qobject_cast<TFormOrj*>(w))
      TFormOrj::Embed(o, TabSheetTanilar);
    if (auto* l = qobject_cast<TFormQueryG*>(w))
      l->KucukIkonlar();
    // Stays null when the list is not registered, and later uses test for that.
    FormTanilarG1 = w;
    // The list receives QueryF itself and not a copy, which is why the destructor deletes it
    // early.
    kTanilarHstKabulBagla.Invoke(w, QVariant::fromValue<TKorDataSet*>(&QueryF));
  }

  GridSeans = SatirIzgarasi(TabSheetSeanslar, "GridSeans", &QSeans);
  KodMetinleri(GridSeans, QSeans,
               {{QStringLiteral("TIP"), {{0, QStringLiteral("Muayene")}, {1, QStringLiteral("Fizik Tedavi")}, {2, QStringLiteral("Diyaliz")}, {3, QStringLiteral("Aşı")}}}});
  TabSheetSeanslar->layout()->addWidget(GridSeans);
  GridTahlil = SatirIzgarasi(TabSheetTahlil, "GridTahlil", &QTahlil);
  // The grouping model is placed between the query's model and the grid. From here on the grid's
  // row numbers are not record numbers and must go through mapToSource.
  TahlilGrup = new TTahlilModel(
      QTahlil, d->dm,
      [this] { return PoliklinikIslem::Erkek(QKimlik); },
      GridTahlil);
  TahlilGrup->setSourceModel(GridTahlil->model());
  GridTahlil->setModel(TahlilGrup);
  // setModel gives the view a new selection model, so this connection has to follow it. It keeps
  // the query on the line the user stands on; a heading has no source row and leaves the query
  // where it is.
  connect(GridTahlil->selectionModel(), &QItemSelectionModel::currentRowChanged, GridTahlil, [this](const QModelIndex& i) {
    const int satir = TahlilGrup->mapToSource(i).row();
    if (satir >= 0 && QTahlil.Active() && satir < QTahlil.RecordCount())
      QTahlil.SetRecNo(satir);
  });
  GridTahlil->setItemDelegate(new TTahlilBicimi(QTahlil, GridTahlil));
  // Typing on a result cell starts the editor at once; the model's flags keep other cells closed.
  GridTahlil->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  TabSheetTahlil->layout()->addWidget(GridTahlil);
  GridOzellikler = SatirIzgarasi(TabSheetOzellikler, "GridOzellikler", &QOzellikler);
  KodMetinleri(GridOzellikler, QOzellikler,
               {{QStringLiteral("OTOMATIK_GOSTER"), {{1, QStringLiteral("Evet")}, {0, QStringLiteral("Hayır")}}}});
  TabSheetOzellikler->layout()->addWidget(GridOzellikler);

  // "Konsültasyon".
  auto* kons = new QFormLayout;
  auto* konsTrh = KorTarihSaatKutusuYeni(TabSheetKonsultasyon, QStringLiteral("EditKONS_TRH"), QStringLiteral("dd.MM.yyyy"), true);
  auto* konsKurum = MetinKutusu(TabSheetKonsultasyon, "EditKONS_KURUM");
  auto* konsIstek = new QPlainTextEdit(TabSheetKonsultasyon);
  konsIstek->setObjectName(QStringLiteral("MemoKONS_ISTEK"));
  auto* konsSonuc = new QPlainTextEdit(TabSheetKonsultasyon);
  konsSonuc->setObjectName(QStringLiteral("MemoKONS_SONUC"));
  auto* konsAck = new QPlainTextEdit(TabSheetKonsultasyon);
  konsAck->setObjectName(QStringLiteral("MemoKONS_ACK"));
  kons->addRow(QStringLiteral("Tarih"), konsTrh);
  kons->addRow(QStringLiteral("Kurum"), konsKurum);
  kons->addRow(QStringLiteral("İstek"), konsIstek);
  kons->addRow(QStringLiteral("Sonuç"), konsSonuc);
  kons->addRow(QStringLiteral("Açıklamalar"), konsAck);
  SekmeyeYerlestir(TabSheetKonsultasyon, kons);
  QueryFSrc->Bind(konsTrh, QStringLiteral("KONS_TRH"));
  QueryFSrc->Bind(konsKurum, QStringLiteral("KONS_KURUM"));
  QueryFSrc->Bind(konsIstek, QStringLiteral("KONS_ISTEK"));
  QueryFSrc->Bind(konsSonuc, QStringLiteral("KONS_SONUC"));
  QueryFSrc->Bind(konsAck, QStringLiteral("KONS_ACK"));

  // "Sağlık Net". The package state and kind are columns of the service lines, not of the
  // admission: they are not offered here.
  auto* sn = new QHBoxLayout;
  auto* ana = new QGroupBox(QStringLiteral(" Ana Bilgi"), TabSheetSaglikNet);
  auto* anaF = new QFormLayout(ana);
  auto* snTrh = KorTarihSaatKutusuYeni(ana, QStringLiteral("EditSNET_TRH"), QStringLiteral("dd.MM.yyyy"), true);
  snTrh->setReadOnly(true);
  auto* snSaat = MetinKutusu(ana, "EditSNET_SAAT", true);
  EditSNET_PROTOKOL = MetinKutusu(ana, "EditSNET_PROTOKOL", true);
  // The box is locked; eventFilter unlocks it on a double click with Shift held.
  EditSNET_PROTOKOL->installEventFilter(this);
  auto* snSira = MetinKutusu(ana, "EditSNET_KLINIK_SIRA", true);
  anaF->addRow(QStringLiteral("Tarih"), snTrh);
  anaF->addRow(QStringLiteral("Saat"), snSaat);
  anaF->addRow(QStringLiteral("Klinik No/Protokol No"), EditSNET_PROTOKOL);
  anaF->addRow(QStringLiteral("Klinik Sıra"), snSira);
  // The keys are texts here and in the examination type box, but numbers in the VS code box. A new
  // entry should keep the kind of key its list uses.
  auto durumKutusu = [](QWidget* p, const char* name) {
    auto* c = new QComboBox(p);
    c->setObjectName(QString::fromLatin1(name));
    cxComboyaYukle(c, {{QStringLiteral("0"), QStringLiteral("Gönderilmemiş")}, {QStringLiteral("2"), QStringLiteral("Gönderilmiş")}, {QStringLiteral("9"), QStringLiteral("Gönderilmeyecek")}});
    cxComboyaSecilmemisEkle(c);
    return c;
  };
  auto* msvs = new QGroupBox(QStringLiteral(" SağlıkNet"), TabSheetSaglikNet);
  auto* msvsF = new QFormLayout(msvs);
  auto* msvsDurum = durumKutusu(msvs, "EditMSVS_DURUM");
  auto* msvsId = MetinKutusu(msvs, "EditMSVS_SONUC_ID", true);
  auto* msvsMesaj = MetinKutusu(msvs, "EditMSVS_SONUC_MESAJ", true);
  msvsF->addRow(QStringLiteral("Durum"), msvsDurum);
  msvsF->addRow(QStringLiteral("Sonuç ID"), msvsId);
  msvsF->addRow(QStringLiteral("Mesaj"), msvsMesaj);
  auto* gi = new QGroupBox(QStringLiteral(" Girişimsel İşlem "), TabSheetSaglikNet);
  auto* giF = new QFormLayout(gi);
  auto* snDurum = durumKutusu(gi, "EditSNET_DURUM");
  auto* snKayit = MetinKutusu(gi, "EditSNET_KAYIT_NO", true);
  auto* snDurumGi = durumKutusu(gi, "EditSNET_DURUM_GI");
  auto* snKayitGi = MetinKutusu(gi, "EditSNET_KAYIT_NO_GI", true);
  auto* snVs = new QComboBox(gi);
  snVs->setObjectName(QStringLiteral("EditSNET_VS_KODU"));
  cxComboyaYukle(snVs, {{1, QStringLiteral("Muayene")},
                        {2, QStringLiteral("Ağız ve Diş Sağlığı")},
                        {3, QStringLiteral("Diyaliz İzlem")},
                        {4, QStringLiteral("Diyaliz Bildirim")},
                        {5, QStringLiteral("Diyabet")},
                        {6, QStringLiteral("Kanser")},
                        {7, QStringLiteral("Gebe İzlem")},
                        {8, QStringLiteral("Gebe Psikososyal İzlem")},
                        {9, QStringLiteral("Bebek Çocuk Psikososyal İzlem")},
                        {10, QStringLiteral("Bebek Çocuk İzlem")},
                        {11, QStringLiteral("Bebek Çocuk Beslenme")},
                        {12, QStringLiteral("Doğum Bildirim")},
                        {13, QStringLiteral("Gebelik Sonucu")},
                        {14, QStringLiteral("Lohusa İzlem")},
                        {15, QStringLiteral("İntihar Girişimi ve Kriz Tespit")},
                        {16, QStringLiteral("İntihar Girişimi ve Kriz Bildirimi")},
                        {17, QStringLiteral("Bulaşıcı Hastalık ve Olası Vaka Bildirimi")},
                        {18, QStringLiteral("Bulaşıcı Hastalık ve Kesin Vaka Bildirimi")},
                        {19, QStringLiteral("Yatan Hasta")},
                        {20, QStringLiteral("Ölüm Bildirimi")},
                        {21, QStringLiteral("Tetkik Sonucu")},
                        {22, QStringLiteral("Gebe Psikososyal İzlem")},
                        {23, QStringLiteral("Hasta Özlük Bilgileri")},
                        {24, QStringLiteral("Aşı")}});
  cxComboyaSecilmemisEkle(snVs);
  auto* snTur = new QComboBox(gi);
  snTur->setObjectName(QStringLiteral("EditSNET_MUAYENE_TURU"));
  cxComboyaYukle(snTur, {{QStringLiteral("A"), QStringLiteral("Normal İlk Muayene")},
                         {QStringLiteral("B"), QStringLiteral("Kontrol Muayenesi")},
                         {QStringLiteral("C"), QStringLiteral("Adli Muayene")},
                         {QStringLiteral("D"), QStringLiteral("Trafik Kazası Sonrası Muayene")},
                         {QStringLiteral("E"), QStringLiteral("Acil Muayene")},
                         {QStringLiteral("F"), QStringLiteral("Konsültasyon")},
                         {QStringLiteral("G"), QStringLiteral("Seanslık İşlem")}});
  cxComboyaSecilmemisEkle(snTur);
  auto* snMesaj = MetinKutusu(gi, "EditSNET_MESAJ", true);
  giF->addRow(QStringLiteral("Durum"), snDurum);
  giF->addRow(QStringLiteral("Kayıt No"), snKayit);
  giF->addRow(QStringLiteral("Durum (GI)"), snDurumGi);
  giF->addRow(QStringLiteral("Kayıt No (GI)"), snKayitGi);
  giF->addRow(QStringLiteral("VS Kodu"), snVs);
  giF->addRow(QStringLiteral("Muayene Türü"), snTur);
  giF->addRow(QStringLiteral("Mesaj"), snMesaj);
  sn->addWidget(ana);
  sn->addWidget(msvs);
  sn->addWidget(gi, 1);
  SekmeyeYerlestir(TabSheetSaglikNet, sn);
  // The spare height goes below the groups, which therefore stay at the top.
  static_cast<QVBoxLayout*>(TabSheetSaglikNet->layout())->addStretch(1);
  // TRH is bound here a second time, besides the header's EditTrh. Both boxes are read-only, so
  // they cannot disagree about what is to be stored.
  for (auto [w, alan] : std::initializer_list<std::pair<QWidget*, const char*>>{{snTrh, "TRH"},
                                                                                {snSaat, "SAAT"},
                                                                                {EditSNET_PROTOKOL, "SNET_PROTOKOL"},
                                                                                {snSira, "SNET_KLINIK_SIRA"},
                                                                                {msvsDurum, "MSVS_DURUM"},
                                                                                {msvsId, "MSVS_SONUC_ID"},
                                                                                {msvsMesaj, "MSVS_SONUC_MESAJ"},
                                                                                {snDurum, "SNET_DURUM"},
                                                                                {snKayit, "SNET_KAYIT_NO"},
                                                                                {snDurumGi, "SNET_DURUM_GI"},
                                                                                {snKayitGi, "SNET_KAYIT_NO_GI"},
                                                                                {snVs, "SNET_VS_KODU"},
                                                                                {snTur, "SNET_MUAYENE_TURU"},
                                                                                {snMesaj, "SNET_MESAJ"}})
    QueryFSrc->Bind(w, QLatin1String(alan));
  // The past services, reports and prescriptions lists fill their tabs when first shown.
  resize(1150, 760);
}

// Builds the services tab. Toolbar, menu and double click lead to the same Execute methods, so a
// rule put there holds for every way in.
void TFormPoliklinikF::IslemlerOlustur()
{
  auto* bar = new QHBoxLayout;
  // Makes one captioned search box. It has no search code of its own: Enter and F10 are handled in
  // eventFilter, which tells the two boxes apart by pointer.
  auto kutu = [&](const char* name, const QString& baslik) {
    bar->addWidget(new QLabel(baslik, TabSheetIslemler));
    auto* e = MetinKutusu(TabSheetIslemler, name);
    BuyukHarfKutusu(e);
    e->setToolTip(QStringLiteral("Enter: ara ve ekle, F10: listeden seç"));
    e->installEventFilter(this);
    bar->addWidget(e, 1);
    return e;
  };
  EditHizmetArama = kutu("EditHizmetArama", QStringLiteral("Hizmet Ekleme: "));
  bar->addSpacing(12);
  EditIlacArama = kutu("EditIlacArama", QStringLiteral("İlaç Ekleme: "));
  ActionIslemSil = NewAction(this, "ActionIslemSil", QStringLiteral("İşlem Sil"), QStringLiteral("Hizmet satırını sil"));
  ActionIslemDuzenle = NewAction(this, "ActionIslemDuzenle", QStringLiteral("İşlem Düzenle"), QStringLiteral("Hizmet satırının ayrıntısı"));
  ActionDicomViewer = NewAction(this, "ActionDicomViewer", QStringLiteral("Görüntü Aç"), QString());
  ActionRadyolojiRaporAc = NewAction(this, "ActionRadyolojiRaporAc", QStringLiteral("Raporu Aç"), QString());
  // Only deleting and editing get buttons; the two imaging actions are reached from the context
  // menu, where the line decides whether they apply.
  for (QAction* a : {ActionIslemSil, ActionIslemDuzenle}) {
    auto* b = new QToolButton(TabSheetIslemler);
    b->setDefaultAction(a);
    bar->addWidget(b);
  }
  SekmeyeYerlestir(TabSheetIslemler, bar);
  GridAlinanHizmet = SatirIzgarasi(TabSheetIslemler, "GridAlinanHizmet", &QAlinanHizmet);
  GridAlinanHizmet->setItemDelegate(HizmetSatiriBicimi(QAlinanHizmet, nullptr, nullptr, GridAlinanHizmet));
  GridAlinanHizmet->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(GridAlinanHizmet);
  menu->setObjectName(QStringLiteral("PopupMenu2"));
  menu->addActions({ActionIslemSil, ActionIslemDuzenle, ActionDicomViewer, ActionRadyolojiRaporAc});
  connect(GridAlinanHizmet, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& p) {
    // Asked at each opening of the menu, since the answer depends on the line that is current
    // then.
    const bool rad = PoliklinikIslem::RadyolojiSatiri(QAlinanHizmet);
    ActionDicomViewer->setEnabled(rad);
    ActionRadyolojiRaporAc->setEnabled(rad);
    menu->popup(GridAlinanHizmet->viewport()->mapToGlobal(p));
  });
  connect(GridAlinanHizmet, &QTableView::doubleClicked, this, [this] { ActionIslemDuzenleExecute(); });
  TabSheetIslemler->layout()->addWidget(GridAlinanHizmet);
  auto* alt = new QLabel(TabSheetIslemler);
  // No member keeps this label. AlinanHizmetAc finds it by this name, so renaming it here alone
  // would stop the total from being updated.
  alt->setObjectName(QStringLiteral("LabelIslemToplam"));
  TabSheetIslemler->layout()->addWidget(alt);
  connect(ActionIslemSil, &QAction::triggered, this, [this] { ActionIslemSilExecute(); });
  connect(ActionIslemDuzenle, &QAction::triggered, this, [this] { ActionIslemDuzenleExecute(); });
  connect(ActionDicomViewer, &QAction::triggered, this, [this] { ActionDicomViewerExecute(); });
  connect(ActionRadyolojiRaporAc, &QAction::triggered, this, [this] { ActionRadyolojiRaporAcExecute(); });
}

// Serves the boxes that installed this form as their filter. Returning true ends the event here;
// what is not handled goes on to the base.
bool TFormPoliklinikF::eventFilter(QObject* o, QEvent* e)
{
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (o == EditDefterNo) {
      EditDefterNoDblClick();
      return true;
    }
    if (o == EditSNET_PROTOKOL && (QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
      // A second double click with Shift locks the box again, and Temizle locks it for the next
      // record.
      EditSNET_PROTOKOL->setReadOnly(!EditSNET_PROTOKOL->isReadOnly());
      return true;
    }
  }
  if (e->type() == QEvent::KeyPress && (o == EditHizmetArama || o == EditIlacArama)) {
    auto* k = static_cast<QKeyEvent*>(e);
    auto* kutu = static_cast<QLineEdit*>(o);
    const bool hizmet = o == EditHizmetArama;
    // Consumed even when the box is empty, so Enter does not travel on to a default button of the
    // dialog.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      const QString t = kutu->text().trimmed();
      if (!t.isEmpty()) {
        if (hizmet)
          HizmetSorgusuHazirla(t, 0);
        else
          IlacSorgusuHazirla(t, 0);
      }
      kutu->setFocus();
      // With the text selected, the next search can be typed straight over it.
      kutu->selectAll();
      return true;
    }
    if (k->key() == Qt::Key_F10) {
      // A drug needs the admission in edit, so the list is not even offered without it. Services
      // have no such condition.
      if (!hizmet && !PoliklinikFEditing(QueryF))
        return true;
      QVariant v = kutu->text();
      if (TPickerRegistry::Pick(hizmet ? QStringLiteral("HizmetSec") : QStringLiteral("IlacSec"), v, 1) == 1) {
        // The picker may answer with a list whose first value is the key, or with the key alone.
        // The search then runs by key with an empty text.
        const int ref = (v.typeId() == QMetaType::QVariantList ? v.toList().value(0) : v).toInt();
        if (hizmet)
          HizmetSorgusuHazirla(QString(), ref);
        else
          IlacSorgusuHazirla(QString(), ref);
      }
      kutu->setFocus();
      kutu->selectAll();
      return true;
    }
  }
  return TFormQueryF::eventFilter(o, e);
}

// A load starts from nothing: the previous admission's lists, lines and messages go.
void TFormPoliklinikF::Temizle()
{
  for (TKorQuery* q : {&QKimlik, &QAlinanHizmet, &QHizmet, &QSeans, &QTahlil, &QOzellikler}) {
    // An unfinished line is dropped, not stored: it belonged to the record being left.
    if (q->Active() && q->State() != TDataSetState::dsBrowse)
      q->Cancel();
    q->Close();
  }
  LabelMesaj->clear();
  PanelMesaj->hide();
  EditHizmetArama->clear();
  EditIlacArama->clear();
  EditDOGTRH->clear();
  // An unlocking by Shift and double click lasts for one record only.
  EditSNET_PROTOKOL->setReadOnly(true);
}

// Runs at each showing. The former record is cleared before the base does its part, and the
// patient is read before anything that depends on the patient's sex. A database error is reported,
// and the screen stays open with what was filled so far.
void TFormPoliklinikF::FormShow()
{
  Temizle();
  TFormQueryF::FormShow();
  // Opened without an admission (not from its list or the desk): an empty screen, nothing to read.
  if (!QueryF.Active())
    return;
  // When another tab was current, this fires PageControlIslemChange, which closes the line
  // queries; when the tab was current already, Temizle has closed them. Either way the lines are
  // read when their tab is opened.
  PageControlIslem->setCurrentWidget(TabSheetEpikriz);
  if (GomuluForm)
    CloseAfterSave = false;
  try {
    // Must come before LabSutunlari, which chooses the columns by the sex in QKimlik.
    KimlikAc();
    LabSutunlari();
    // The features shown to the doctor at once.
    QOzellikler.SetParam(QStringLiteral("KART_REF"), QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value());
    QOzellikler.Open();
    const QString metin = PoliklinikIslem::OzellikMesaji(QOzellikler);
    LabelMesaj->setText(metin);
    // The panel appears only when there is something to tell. The user can close it, and the next
    // showing decides anew.
    PanelMesaj->setVisible(!metin.isEmpty());
    IzgaraSutunlari(GridOzellikler, QOzellikler,
                    {{"SIRA", "Sıra"}, {"KOD", "Kod"}, {"ACK", "Açıklama"}, {"OTOMATIK_GOSTER", "Oto.Göster"}, {"DEGER_ACK", "Değer"}});
    const int ref = QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
    if (FormTanilarG1) {
      kTanilarHstKabulRef.Set(FormTanilarG1, ref);
      if (auto* g = qobject_cast<TFormQueryG*>(FormTanilarG1)) {
        // The condition is in place before KapatAc, so the list is narrowed to this admission's
        // diagnoses.
        g->BaslangicSartlari = QStringLiteral(" TBL_TANILAR.HSTKABUL_REF = ") + QString::number(ref);
        g->KapatAc(true);
      }
      kTanilarICDRefler.Set(FormTanilarG1, QueryF.FieldByName(QStringLiteral("ICD_REFLERI")).AsString());
      kTanilarICDKodlar.Set(FormTanilarG1, QueryF.FieldByName(QStringLiteral("ICD_KODLARI")).AsString());
    }
    // Repeated at each showing, so that headings changed since the last one appear.
    EpikrizBaslikAyarla(LabelEpikrizBaslik, CurrentUser.Ref, d->dm.AppConnection, CurrentParam);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  // Outside the try block, so the counter matches the memos even after a failed reading.
  MemoSikayetPropertiesChange();
}

// Reads the admission's patient. A null key is sent as 0, so the parameter carries a number in any
// case.
void TFormPoliklinikF::KimlikAc()
{
  QKimlik.Close();
  const QVariant k = QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  QKimlik.SetParam(QStringLiteral("KIMLIKREF"), k.isNull() ? QVariant(0) : k);
  QKimlik.Open();
  // With no patient row there is no field value to take; the box is then left empty.
  const QVariant dog = QKimlik.IsEmpty() ? QVariant() : QKimlik.FieldByName(QStringLiteral("DOGTRH")).Value();
  EditDOGTRH->setText(dog.isNull() ? QString() : dog.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy")));
}

// The lab range pair of the patient's sex.
void TFormPoliklinikF::LabSutunlari()
{
  // Shows one pair of range columns and hides the other: for a man the LAB_E columns are shown and
  // the LAB_K columns hidden. Both pairs are set each time, because the grids may still carry the
  // choice made for the previous patient.
  const bool erkek = PoliklinikIslem::Erkek(QKimlik);
  for (auto [q, grid] : {std::pair{&QAlinanHizmet, GridAlinanHizmet}, std::pair{&QTahlil, GridTahlil}}) {
    // A closed query has no fields to look up, so its grid waits until the tab opens it and calls
    // this again.
    if (!q->Active())
      continue;
    for (const char* f : {"LAB_E_MAX", "LAB_E_MIN"})
      if (const int c = q->FindField(QLatin1String(f)); c >= 0)
        grid->setColumnHidden(c, !erkek);
    for (const char* f : {"LAB_K_MAX", "LAB_K_MIN"})
      if (const int c = q->FindField(QLatin1String(f)); c >= 0)
        grid->setColumnHidden(c, erkek);
  }
}

bool TFormPoliklinikF::ActionKaydetExecute()
{
  // Taking the focus makes the box being typed in finish its input before the row is stored.
  BtnKaydet->setFocus();
  // Also returns false when there is nothing to save. Callers therefore test PoliklinikFEditing
  // first, or they would take an unchanged record for a refused save.
  if (!QueryF.Active() || !PoliklinikFEditing(QueryF))
    return false;
  return TFormQueryF::ActionKaydetExecute();
}

// Draws the next protocol number into the open row. Reached from the "..." button, from a double
// click, and from choosing a department on a new admission.
void TFormPoliklinikF::EditDefterNoDblClick()
{
  if (!QueryF.Active() || !PoliklinikFEditing(QueryF))
    return;
  try {
    // Brings what stands in the boxes into the row first, so a department chosen a moment ago
    // counts. Without it the number could be refused for want of a department that is visible on
    // the screen.
    QueryFSrc->StoreEdits();
    if (!PoliklinikIslem::DefterNoVer(d->dm, QueryF)) {
      Prompter().Warning(QStringLiteral("Önce bölüm seçin!"));
      return;
    }
    // The number was written to the row, not to the box, so the boxes are filled from the row
    // again.
    QueryFSrc->Refresh();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Adds up the nine headed memos. Entries still null while the tab is being built are passed over.
int TFormPoliklinikF::ToplamHarf() const
{
  QStringList metinler;
  for (QPlainTextEdit* m : Memolar)
    if (m)
      metinler << m->toPlainText();
  return PoliklinikIslem::ToplamHarf(metinler);
}

void TFormPoliklinikF::MemoSikayetPropertiesChange()
{
  // The label is missing until the first tab is built, and there is nothing to paint before that.
  if (!LabelHarfSayisi)
    return;
  const int n = ToplamHarf();
  const bool uyari = PoliklinikIslem::HarfSiniriAsildi(n);
  LabelHarfSayisi->setText(PoliklinikIslem::HarfSayisiMetni(n));
  QPalette p = LabelHarfSayisi->palette();
  // The normal colour is taken from a heading each time instead of being stored, so it follows a
  // change of the palette.
  p.setColor(QPalette::Window, uyari ? QColor(Qt::yellow) : d->LabelHarfRengi->palette().color(QPalette::Window));
  LabelHarfSayisi->setPalette(p);
  // The state is kept as a property too, so it can be read without comparing colours.
  LabelHarfSayisi->setProperty("Uyari", uyari);
}

void TFormPoliklinikF::ActionEpikrizKopyalaExecute()
{
  if (!QueryF.Active())
    return;
  try {
    // Typed text must reach the row before the copy works on it; otherwise the refresh below would
    // put the older row values over it.
    QueryFSrc->StoreEdits();
    // An empty answer means the copy was made; a text says why it was not.
    if (const QString uyari = PoliklinikIslem::EpikrizKopyala(d->dm, QueryF); !uyari.isEmpty()) {
      Prompter().Warning(uyari);
      return;
    }
    QueryFSrc->Refresh();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormPoliklinikF::ActionEpikrizOlusturExecute()
{
  if (!QueryF.Active())
    return;
  // A new admission is stored first; if that is refused, the dialog does not open.
  if (QueryF.State() == TDataSetState::dsInsert && !ActionUygulaExecute())
    return;
  // The pointer owns the dialog although it has a parent: deleting a child takes it off its
  // parent's list, so it is not deleted twice.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kEpikrizOlusturF, this));
  auto* dlg = qobject_cast<QDialog*>(w.get());
  if (!dlg)
    return;
  // The dialog works on this screen's own row, so after an accepted result refreshing the boxes is
  // enough to show it.
  kEpikrizQHstKabul.Set(w.get(), &QueryF);
  // The headings are taken from the labels, not from the fixed list, so the dialog uses the names
  // this user sees.
  QStringList basliklar;
  for (int i = 0; i < 9; ++i)
    basliklar << LabelEpikrizBaslik[size_t(i)]->text();
  EpikrizBasliklariniVer(w.get(), basliklar);
  if (dlg->exec() == 1) {
    QueryFSrc->Refresh();
    // The dialog may have been closed after diagnoses changed, so the embedded list is renewed as
    // well.
    if (FormTanilarG1)
      kTanilarYenile.Find(FormTanilarG1)->trigger();
  }
}

void TFormPoliklinikF::ActionLaboratuvarExecute()
{
  // Open changes are saved before the other screen starts, because it is given only the
  // admission's key. A record without changes goes straight on, and a refused save stops here.
  if (!QueryF.Active() || (PoliklinikFEditing(QueryF) && !ActionKaydetExecute()))
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kLaboratuvarF, this));
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    f->KayitDegistir(QueryF.FieldByName(QStringLiteral("REF")).AsInteger());
    f->exec();
  }
}

// Prints or previews the current admission. The report is given only the key, so open changes are
// saved first and a refused save prints nothing.
void TFormPoliklinikF::Epikriz(bool Onizleme)
{
  if (!QueryF.Active() || (PoliklinikFEditing(QueryF) && !ActionKaydetExecute()))
    return;
  // The patient report screen prints this admission alone: its first and last protocol.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaR"), this));
  if (!w) {
    Prompter().Info(kHazirDegil);
    return;
  }
  const int ref = QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
  // The user's own epikriz design, then the one last chosen here over it.
  TasarimMenusu->VarsayilanTasarim = CurrentUser.VarsayilanEpikriz;
  TasarimMenusu->TasarimUygula(*kHastaREpikriz.Find(w.get()));
  // The last argument is the reverse of the preview flag: Epikriz(false) passes true and
  // Epikriz(true) passes false.
  ProtokolRaporuGoster(w.get(), ref, !Onizleme);
}

void TFormPoliklinikF::EditICDKodlariPropertiesButtonClick()
{
  // The codes box is read-only and leads to the diagnoses tab. A refused save keeps the user where
  // the faulty input is.
  if (PoliklinikFEditing(QueryF) && !ActionKaydetExecute())
    return;
  PageControlIslem->setCurrentWidget(TabSheetTanilar);
}

// Reads what the chosen tab needs. Closing first and opening only one branch means that a tab
// shows fresh rows at each visit, and hidden tabs hold none.
void TFormPoliklinikF::PageControlIslemChange()
{
  for (TKorQuery* q : {&QAlinanHizmet, &QSeans, &QTahlil})
    q->Close();
  // Without a stored key there is nothing to look up, and the tabs stay empty.
  if (!QueryF.Active() || QueryF.IsEmpty() || QueryF.FieldByName(QStringLiteral("REF")).IsNull())
    return;
  QWidget* p = PageControlIslem->currentWidget();
  const QVariant ref = QueryF.FieldByName(QStringLiteral("REF")).Value();
  const QVariant kimlik = QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  try {
    if (p == TabSheetIslemler) {
      AlinanHizmetAc();
    } else if (p == TabSheetSeanslar) {
      QSeans.SetParam(QStringLiteral("HSTKABULREF"), ref);
      QSeans.Open();
      IzgaraSutunlari(GridSeans, QSeans, {{"TIP", "İşlem Türü"}, {"TRH", "Tarih"}, {"GRUP_KODU1", "Grup Kodu 1"}, {"GRUP_KODU2", "Grup Kodu 2"}});
    } else if (p == TabSheetTahlil) {
      // Read by patient, not by admission, so the results of earlier visits appear too.
      QTahlil.SetParam(QStringLiteral("KIMLIKREF"), kimlik);
      QTahlil.Open();
      IzgaraSutunlari(GridTahlil, QTahlil,
                      {{"TIP", "Sınıf"}, {"TRH", "Tarih"}, {"HIZMET_GRUP_ACK", "Grup"}, {"HIZMET_KOD", "Hiz.Kodu"}, {"HIZMET_ACK", "Hizmet Açıklaması"}, {"MIKTAR", "Adet"}, {"TUTAR", "Tutar"}, {"LAB_SONUC", "Sonuç"}, {"LAB_HI_LO", "Durum"}, {"LAB_E_MAX", "Maks (E)"}, {"LAB_E_MIN", "Min (E)"}, {"LAB_K_MAX", "Maks (K)"}, {"LAB_K_MIN", "Min (K)"}});
      SutunGenislikleri(GridTahlil, QTahlil,
                        {{"TIP", 50}, {"TRH", 85}, {"HIZMET_GRUP_ACK", 150}, {"HIZMET_KOD", 80}, {"HIZMET_ACK", 260}, {"MIKTAR", 50}, {"TUTAR", 80}, {"LAB_SONUC", 120}});
      // The field number is known only after Open, and is looked up again at each opening.
      TahlilGrup->SetGrouping(QTahlil.FindField(QStringLiteral("HIZMET_KOD")));
      LabSutunlari();
    } else if (p == TabSheetGecmis) {
      // The form pointer is handed over by the caller because the list is made on the tab's first
      // showing and kept in that member, which the destructor deletes.
      GecmisSekmesiGoster(FormAlinanHizmetG1, p, kimlik.toInt());
    } else if (p == TabSheetRaporlar) {
      RaporSekmesiGoster(FormRaporG1, p, &QueryF, kimlik.toInt());
    } else if (p == TabSheetReceteler) {
      ReceteSekmesiGoster(FormReceteG1, p, ref.toInt(), kimlik.toInt());
    }
    // FormShow normally opens the features; this makes up for a showing in which that reading did
    // not succeed.
    if (!QOzellikler.Active()) {
      QOzellikler.SetParam(QStringLiteral("KART_REF"), kimlik);
      QOzellikler.Open();
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// The one way the services grid is filled. It reads the lines, lays out the columns, returns to
// the former line and renews the total, so it is called after each change to the lines.
void TFormPoliklinikF::AlinanHizmetAc()
{
  // The key is kept, not the row number, because adding or deleting lines moves the rows.
  QVariant cari;
  if (QAlinanHizmet.Active() && QAlinanHizmet.RecNo() >= 0)
    cari = QAlinanHizmet.FieldByName(QStringLiteral("REF")).Value();
  QAlinanHizmet.Close();
  const QVariant ref = QueryF.Active() ? QueryF.FieldByName(QStringLiteral("REF")).Value() : QVariant();
  // With no admission key the query still opens, using -1, so the grid has its columns.
  QAlinanHizmet.SetParam(QStringLiteral("HSTKABULREF"), ref.isNull() ? QVariant(-1) : ref);
  QAlinanHizmet.Open();
  IzgaraSutunlari(GridAlinanHizmet, QAlinanHizmet,
                  {{"HIZMET_SINIF", "İşlem Türü"}, {"TIP", "Sınıf"}, {"TRH", "Tarih"}, {"HIZMET_GRUP_ACK", "Grup"}, {"HIZMET_KOD", "Hiz.Kodu"}, {"HIZMET_ACK", "Hizmet Açıklaması"}, {"MIKTAR", "Adet"}, {"TUTAR", "Tutar"}, {"LAB_SONUC", "Sonuç"}, {"LAB_HI_LO", "Durum"}, {"LAB_E_MAX", "Maks (E)"}, {"LAB_E_MIN", "Min (E)"}, {"LAB_K_MAX", "Maks (K)"}, {"LAB_K_MIN", "Min (K)"}});
  SutunGenislikleri(GridAlinanHizmet, QAlinanHizmet,
                    {{"HIZMET_SINIF", 110}, {"TIP", 50}, {"TRH", 85}, {"HIZMET_GRUP_ACK", 150}, {"HIZMET_KOD", 80}, {"HIZMET_ACK", 260}, {"MIKTAR", 50}, {"TUTAR", 80}});
  if (!d->DuzenOkundu) {
    // Set before the attempt: a layout that cannot be restored is not tried again, and the
    // destructor still stores the columns as they are at the end.
    d->DuzenOkundu = true;
    try {
      RestoreGridFromField(d->dm, GridAlinanHizmet->horizontalHeader(), HizmetDuzenAdi());
    } catch (const EKorError&) {
      // a layout of another column list: the designed one stays
    }
  }
  // After the stored layout, because that may bring back the hidden columns of a patient of the
  // other sex.
  LabSutunlari();
  // When the former line is gone, Locate fails and no row is selected here.
  if (!cari.isNull() && QAlinanHizmet.Locate(QStringLiteral("REF"), cari))
    GridAlinanHizmet->selectRow(QAlinanHizmet.RecNo());
  if (auto* l = findChild<QLabel*>(QStringLiteral("LabelIslemToplam")))
    l->setText(PoliklinikIslem::ToplamMetni(QAlinanHizmet));
}

// Called either with a text and key 0, or with an empty text and a key from the picker. The
// services found stay in QHizmet while AlinanHizmetSatiriEkle takes its current row, line by line.
void TFormPoliklinikF::HizmetSorgusuHazirla(const QString& AramaStr, int HizmetRef)
{
  if (!QueryF.Active())
    return;
  try {
    PoliklinikIslem::HizmetSorgusu(d->dm, QueryF, AramaStr, HizmetRef, QHizmet);
    const int n = QHizmet.RecordCount();
    // A single hit is added without a question, and no hit adds nothing. From two on the user
    // confirms the number, since a short text can match many services.
    if (n > 1 && !Prompter().Confirm(QString::number(n) + QStringLiteral(" adet hizmeti eklemek istediğinize emin misiniz?")))
      return;
    // The first refused service ends the run. Lines added before it stay, and the error was
    // already shown by the method that met it.
    for (QHizmet.First(); !QHizmet.Eof(); QHizmet.Next())
      if (!AlinanHizmetSatiriEkle())
        break;
    QHizmet.Close();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

bool TFormPoliklinikF::AlinanHizmetSatiriEkle()
{
  TDM& m = d->dm;
  // The line refers to the admission's key, so a new admission is stored before its first line.
  if (QueryF.State() == TDataSetState::dsInsert && !ActionUygulaExecute())
    return false;
  // The line is added through this query, which is closed while another tab is shown.
  if (!QAlinanHizmet.Active())
    AlinanHizmetAc();
  try {
    PoliklinikIslem::HizmetSatiriEkle(m, QAlinanHizmet, QHizmet, QueryF, QKimlik);
    // Reading again shows the new line as stored, with the total; QHizmet is not touched, so the
    // caller's loop goes on.
    AlinanHizmetAc();
    return true;
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    try {
      AlinanHizmetAc();  // a line posted before its sub-results failed is gone again
    } catch (const EKorError&) {
    }
    return false;
  }
}

// Adds the drugs or materials found. Unlike services, which can be added to a record that is not
// being edited, these need the admission row in edit or insert.
void TFormPoliklinikF::IlacSorgusuHazirla(const QString& AramaStr, int IlacRef)
{
  TDM& m = d->dm;
  if (!QueryF.Active() || !PoliklinikFEditing(QueryF))
    return;
  if (QueryF.State() == TDataSetState::dsInsert && !ActionUygulaExecute())
    return;
  try {
    // This search has a query of its own, so it leaves QHizmet alone.
    std::unique_ptr<TKorQuery> q = PoliklinikIslem::IlacSorgusu(m, AramaStr, IlacRef);
    const int n = q->RecordCount();
    if (n > 1 &&
        !Prompter().Confirm(QString::number(n) + QStringLiteral(" adet ilacı/malzemeyi eklemek istediğinize emin misiniz?")))
      return;
    if (!QAlinanHizmet.Active())
      AlinanHizmetAc();
    // The grid is read again once after the loop. An error ends the loop, and the reading in the
    // handler then shows which lines are stored.
    for (q->First(); !q->Eof(); q->Next())
      PoliklinikIslem::IlacSatiriEkle(m, QAlinanHizmet, *q, QueryF);
    AlinanHizmetAc();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    AlinanHizmetAc();
  }
}

void TFormPoliklinikF::ActionIslemSilExecute()
{
  // An empty answer means that nothing was deleted. Otherwise it is the key of the line to stand
  // on after the new reading.
  const std::optional<int> ref = HizmetSatiriSil(QAlinanHizmet, d->dm);
  if (!ref)
    return;
  AlinanHizmetAc();
  if (QAlinanHizmet.Locate(QStringLiteral("REF"), *ref))
    GridAlinanHizmet->selectRow(QAlinanHizmet.RecNo());
}

void TFormPoliklinikF::ActionIslemDuzenleExecute()
{
  if (!QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty())
    return;
  // A pending change of the line is stored first, because the detail screen is given only the key
  // and would show the older values.
  if (QAlinanHizmet.State() != TDataSetState::dsBrowse)
    QAlinanHizmet.Post();
  if (!PoliklinikIslem::AyrintisiAcilir(QAlinanHizmet))
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kAlinanHizmetF, this));
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    // The screen is shown only if it could load the line, and the grid is read again only when it
    // closes with 1.
    if (f->KayitDegistir(QAlinanHizmet.FieldByName(QStringLiteral("REF")).AsInteger()) && f->exec() == 1)
      AlinanHizmetAc();
  }
}

void TFormPoliklinikF::ActionDicomViewerExecute()
{
  if (!QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty())
    return;
  try {
    // The viewer gets the name as it stands in the header boxes, together with the accession of
    // the current line.
    ViewDicom(EditADI->text() + QLatin1Char(' ') + EditSOYADI->text(), PoliklinikIslem::Accession(QAlinanHizmet));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormPoliklinikF::ActionRadyolojiRaporAcExecute()
{
  if (!QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty())
    return;
  // Only LAB_DURUM 1 opens the report; any other value gives the warning that it is not yet
  // entered or approved.
  if (QAlinanHizmet.FieldByName(QStringLiteral("LAB_DURUM")).AsInteger() != 1) {
    Prompter().Warning(QStringLiteral("Bu rapor henüz girilmemiş veya onaylanmamış.!"));
    return;
  }
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kRadyolojiF, this));
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    if (f->KayitDegistir(QAlinanHizmet.FieldByName(QStringLiteral("REF")).AsInteger())) {
      // Set after the record is loaded and before the dialog runs, so the report opens for viewing
      // only. The result is ignored, and the lines are not read again.
      f->SadeceGoster();
      f->exec();
    }
  }
}
