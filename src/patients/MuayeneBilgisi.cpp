/*
 * Shows a search list of services or medicines above the lines already added to an admission, and
 * adds, bulk-adds, edits and deletes those lines. Typing or choosing a class goes to
 * HizmetGuncelle, which builds the SQL and reopens QHizmet; SatirEkle then turns the current row
 * of QHizmet into a new row of QAlinanHizmet, and AltBilgi totals the lines. Baglan has to supply
 * the admission's data set before anything can be added, and YeniGosterim starts a new showing
 * with a fresh line day. The Ekleniyor, HepsiCalisiyor and Durdur flags in Impl keep adds,
 * searches and a running bulk add out of each other's way. The free functions at the end of the
 * chain, HizmetAramaSorgusu and HizmetOku, reuse the same service query for other callers.
 */
#include "MuayeneBilgisi.h"
#include "KorGridHeader.h"

#include "AlinanHizmetF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "HizmetSatiri.h"
#include "HizmetSatirBicimi.h"
#include "KorDataModel.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorHarfler.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "KendiEnteri.h"
#include "Orj.h"
#include "SabitListeleri.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <list>
#include <optional>
#include <span>
#include <utility>

namespace {

// The services with their latest price of type :P valid on the admission day. The condition
// and the joins of the group and the price follow the search's kind.
const char* const kHizmetSql =
    "SELECT TBL_HIZMET.*, TBL_HIZMET_GRUP.KOD AS GRUP_KODU, TBL_HIZMET_GRUP.GRUP AS SINIF, TBL_HIZMET_GRUP.ACK AS GRUP_ACK,\n"
    "       TBL_FIYAT.KURUM_FIYAT,\n"
    "       COALESCE(CASE CAST(:CALISMA AS integer) WHEN 2 THEN TBL_FIYAT.KISI_FIYAT_EMEKLI "
    "WHEN 3 THEN TBL_FIYAT.KISI_FIYAT_SGK_PERSONELI ELSE TBL_FIYAT.KISI_FIYAT_CALISAN END, 0) AS KISI_FIYAT,\n"
    "       TBL_FIYAT.KISI_FIYAT_CALISAN, TBL_FIYAT.KISI_FIYAT_EMEKLI, TBL_FIYAT.KISI_FIYAT_SGK_PERSONELI,\n"
    "       TBL_FIYAT.KISI_FARK_CALISAN, TBL_FIYAT.KISI_FARK_EMEKLI, TBL_FIYAT.KISI_FARK_SGK_PERSONELI, TBL_FIYAT.KDV,\n"
    "       EXISTS (SELECT 1 FROM TBL_TAHLIL_TNM T WHERE T.HIZMET_REF = TBL_HIZMET.REF) AS TAHLIL_VAR\n"
    "  FROM TBL_HIZMET\n"
    "  LEFT OUTER JOIN TBL_HIZMET_GRUP ON TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF\n"
    "  LEFT OUTER JOIN (SELECT HF.*, ROW_NUMBER() OVER (PARTITION BY HF.HIZMET_REF ORDER BY HF.HIZMET_REF, HF.TRH DESC) AS SIRA_NO\n"
    "                     FROM TBL_HIZMET_FIYAT HF\n"
    "                     LEFT OUTER JOIN TBL_FIYAT_TURU ON TBL_FIYAT_TURU.REF = HF.FIYAT_TURU\n"
    "                    WHERE HF.TRH < CAST(:TRH AS date) + 1 AND HF.FIYAT_TURU = :P) TBL_FIYAT\n"
    "    ON TBL_HIZMET.REF = TBL_FIYAT.HIZMET_REF AND TBL_FIYAT.SIRA_NO = 1\n";

// The patient's price of the admission's working status (:CALISMA), as a line added takes it.
const char* const kKisiFiyat =
    "COALESCE(CASE CAST(:CALISMA AS integer) WHEN 2 THEN TBL_FIYAT.KISI_FIYAT_EMEKLI "
    "WHEN 3 THEN TBL_FIYAT.KISI_FIYAT_SGK_PERSONELI ELSE TBL_FIYAT.KISI_FIYAT_CALISAN END, 0) AS KISI_FIYAT";

// The aliases ACK, KURUM_FIYAT, KISI_FIYAT and GRUP_ACK match those of the service query, so one
// grid and one column table serve both. %1 takes the class and %2 the TIP. The text ends inside
// its WHERE so that HizmetGuncelle can append an AND condition.
const char* const kIlacSql =
    "SELECT %1 AS SINIF, 8 AS KDV, TBL_ILAC_TANIM.REF, TBL_ILAC_TANIM.KOD, TBL_ILAC_TANIM.BARKOD, TBL_ILAC_TANIM.TIP,\n"
    "       TBL_ILAC_TANIM.GRUP_KODU, TBL_ILAC_TANIM.ADI AS ACK, TBL_ILAC_TANIM.SATIS_FIYATI AS KURUM_FIYAT,\n"
    "       TBL_ILAC_TANIM.SATIS_FIYATI AS KISI_FIYAT, -1 AS UZMANLIK_KODU, TBL_ILAC_GRUP_TANIM.ACK AS GRUP_ACK\n"
    "  FROM TBL_ILAC_TANIM\n"
    "  LEFT OUTER JOIN TBL_ILAC_GRUP_TANIM ON TBL_ILAC_TANIM.GRUP_KODU = TBL_ILAC_GRUP_TANIM.KOD\n"
    " WHERE TBL_ILAC_TANIM.TIP = %2";

const char* const kAlinanHizmetSql =
    "SELECT TBL_ALINAN_HIZMET.* FROM TBL_ALINAN_HIZMET WHERE TBL_ALINAN_HIZMET.HSTKABUL_REF = :HSTKABULREF "
    "ORDER BY TBL_ALINAN_HIZMET.REF";

// One designed grid column: the field's name, its caption and its width in pixels. The order
// within the arrays below is the order on screen, and a field the data set lacks is skipped by
// Sutunlar. The captions are UTF-8 text and must be read with fromUtf8.
struct TSutunTanim {
  const char* Alan;
  const char* Baslik;
  int Genislik;
};
const TSutunTanim kHizmetSutunlari[] = {
    {"GRUP_ACK", "Grup", 120}, {"KOD", "Kod", 80}, {"ACK", "Açıklama", 300}, {"KURUM_FIYAT", "Kr.Fiy.", 70}, {"KISI_FIYAT", "Kş.Fiy.", 70}};
const TSutunTanim kSatirSutunlari[] = {
    {"TRH", "Tarih", 80}, {"SAAT", "Saat", 45}, {"HIZMET_KOD", "Hiz.Kodu", 80}, {"HIZMET_ACK", "Hizmet Açıklaması", 260}, {"BOLUM_REF", "Bölüm", 130}, {"MIKTAR", "Adet", 45}, {"KURUM_TUTAR", "Kurum Tutar", 95}, {"KISI_TUTAR", "Kişi Tutar", 85}, {"TUTAR", "Top.Tutar", 85}};

QString Para(double v) { return HizmetTutarMetni(v); }


// Common set-up of both grids. ExtendedSelection matters beyond looks: TumunuEkle and HizmetSil
// act on the selected rows when there is more than one. Cells are not edited in place; changes go
// through the detail screen.
QTableView* Izgara(QWidget* parent, const char* name)
{
  auto* g = new QTableView(parent);
  g->setObjectName(QLatin1String(name));
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setWordWrap(false);
  g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

}  // namespace

// Hands out the line delegate as a plain QStyledItemDelegate, so that another grid over such lines
// can paint them the same way without including THizmetSatirBicimi.
QStyledItemDelegate* HizmetSatiriBicimi(TKorDataSet& ds, const QHash<int, QString>* Bolumler,
                                        const QHash<int, QString>* Personel, QObject* parent)
{
  return new THizmetSatirBicimi(ds, Bolumler, Personel, parent);
}

// State shared by the frame's methods. The two queries are plain members here while the models
// over them belong to the grids, which is why the frame's destructor has to take things down in a
// set order.
struct TFrameMuayeneBilgisi::Impl {
  explicit Impl(TDM& dm) : DM(dm), QHizmet(&dm.AppConnection), QAlinanHizmet(&dm.AppConnection) {}
  TDM& DM;
  TKorQuery QHizmet;
  TKorQuery QAlinanHizmet;
  std::unique_ptr<TAlinanHizmetHesap> Hesap;
  TKorDataModel* HizmetModel = nullptr;
  TKorDataModel* SatirModel = nullptr;
  // Models of other grids over the same lines, reset together with the frame's own in HizmetYukle.
  // The QPointer turns null when such a model is destroyed, so its owner need not sign it off.
  QList<QPointer<TKorDataModel>> DigerSatirModelleri;
  // Neither this data set nor Kimlik is owned: both are set by Baglan, are not deleted here, and
  // must stay alive as long as the frame may use them.
  TKorDataSet* HstKabul = nullptr;
  TKorDataSet* Kimlik = nullptr;
  QHash<int, QString> Bolumler;
  QLabel* Footer = nullptr;
  QProgressBar* Ilerleme = nullptr;
  QDate AlinanHizmetTrh;   // null: the first line of this showing
  bool Ekleniyor = false;  // an add is running: an Enter meanwhile adds nothing
  // True for the whole run of TumunuEkle, whereas Ekleniyor covers a single SatirEkle. While it is
  // set, searches are held back and HizmetEkle refuses.
  bool HepsiCalisiyor = false;
  // Asks the run to end. A stop press or a failed add sets it, the loop in TumunuEkle tests it
  // before each row, and the next run clears it.
  bool Durdur = false;
  TFormOrj::TTopluIslem* Toplu = nullptr;  // the guard of a running "Tümünü Ekle"
  // A search asked for while "Tümünü Ekle" runs waits for its end (the key it asked with).
  std::optional<int> BekleyenArama;
  // The last search typed that found nothing (its class, admission, day and text): a letter
  // typed after it finds nothing either, and no query is sent for it.
  struct TBosArama {
    // The index in the class box, not the class code kept as that item's data.
    int Sinif;
    QVariant SosGuv, Trh;
    QString Metin;
  };
  std::optional<TBosArama> BosArama;

  // Reads a field of the admission, or a null value when there is no data set, it is closed, the
  // field is missing or there is no current row. An admission still being inserted may have no row
  // number yet, so its values are read all the same.
  QVariant Kabul(const char* f) const
  {
    if (!HstKabul || !HstKabul->Active() || HstKabul->FindField(QLatin1String(f)) < 0)
      return QVariant();
    if (HstKabul->RecNo() < 0 && HstKabul->State() != TDataSetState::dsInsert)
      return QVariant();
    return HstKabul->FieldByName(QLatin1String(f)).Value();
  }
};

TFrameMuayeneBilgisi::TFrameMuayeneBilgisi(QWidget* parent, TDM& DM) : QWidget(parent), d(std::make_unique<Impl>(DM))
{
  setObjectName(QStringLiteral("FrameMuayeneBilgisi"));
  DM.QueryEsitle(DM.Alinan_Hizmet, d->QAlinanHizmet);
  d->QAlinanHizmet.Name = QStringLiteral("QAlinanHizmet");
  d->QAlinanHizmet.SQL = QString::fromLatin1(kAlinanHizmetSql);
  d->QAlinanHizmet.SetTableName(QStringLiteral("TBL_ALINAN_HIZMET"));
  // Built after the query is set up, because it works on QAlinanHizmet for as long as the frame
  // lives.
  d->Hesap = std::make_unique<TAlinanHizmetHesap>(d->QAlinanHizmet);
  d->QHizmet.Name = QStringLiteral("QHizmet");
  d->QHizmet.ReadOnly = true;

  auto act = [this](const char* name, const QString& caption, const QString& hint) {
    QAction* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    // A shortcut with the widget-with-children context works only for an action attached to a
    // widget, so each action is added to the frame itself as well as being its child.
    addAction(a);
    return a;
  };
  ActionHizmetEkle = act("ActionHizmetEkle", QStringLiteral("Ekle"), QStringLiteral("Seçili olan hizmeti ekle (muayene tarihiyle)"));
  ActionHizmetEkleGT =
      act("ActionHizmetEkleGT", QStringLiteral("Ekle (GT)"), QStringLiteral("Seçili olan hizmeti ekle (günün tarihiyle)"));
  ActionHizmetEkleHepsi = act("ActionHizmetEkleHepsi", QStringLiteral("Tümünü Ekle"), QStringLiteral("Listedeki tüm hizmetleri ekle"));
  ActionHizmetEkleToplu = act("ActionHizmetEkleToplu", QStringLiteral("Toplu Ekle"),
                              QStringLiteral("Takvimi kullanarak bir hizmetten birden çok kez ekleme"));
  ActionHizmetSil2 = act("ActionHizmetSil2", QStringLiteral("Sil"), QStringLiteral("Bu hizmeti sil"));
  ActionHizmetYukle = act("ActionHizmetYukle", QStringLiteral("Yenile"), QString());
  // Their keys work while the focus is in the frame (its search box, its lists).
  for (auto [a, k] : {std::pair{ActionHizmetEkle, QKeySequence(Qt::Key_Insert)},
                      std::pair{ActionHizmetEkleToplu, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                      std::pair{ActionHizmetSil2, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                      std::pair{ActionHizmetYukle, QKeySequence(Qt::Key_F5)}}) {
    a->setShortcut(k);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  // The flag passed here and by ActionHizmetEkleGT counts only for the first line of a showing. If
  // that line was added with today's date, 8 March say, a later "Ekle" also gives 8 March,
  // whatever the admission's day.
  connect(ActionHizmetEkle, &QAction::triggered, this, [this] { HizmetEkle(false); });
  connect(ActionHizmetEkleGT, &QAction::triggered, this, [this] { HizmetEkle(true); });
  connect(ActionHizmetEkleHepsi, &QAction::triggered, this, [this] { TumunuEkle(); });
  connect(ActionHizmetEkleToplu, &QAction::triggered, this, [this] { TopluEkle(); });
  connect(ActionHizmetSil2, &QAction::triggered, this, [this] { HizmetSil(); });
  connect(ActionHizmetYukle, &QAction::triggered, this, [this] { HizmetYukle(); });

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(4, 4, 4, 4);
  auto* ust = new QHBoxLayout;
  ust->addWidget(new QLabel(QStringLiteral("İşlem Türü"), this));
  ComboHizmetSinif = new QComboBox(this);
  ComboHizmetSinif->setObjectName(QStringLiteral("ComboHizmetSinif"));
  ComboHizmetSinif->setMaxVisibleItems(12);
  KodKutusuDoldur(ComboHizmetSinif, SabitListe(SabitTurHizmetSinifi), {}, false);
  // The value -1 stands for no class filter in HizmetGuncelle and HizmetAramaSorgusu. It is added
  // last and chosen as the starting class.
  ComboHizmetSinif->addItem(QStringLiteral("Tüm Hizmetler (İlaçlar hariç)"), -1);
  ComboHizmetSinif->setCurrentIndex(ComboHizmetSinif->count() - 1);
  ust->addWidget(ComboHizmetSinif);
  ust->addWidget(new QLabel(QStringLiteral("Arama"), this));
  EditArama = new QLineEdit(this);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  BuyukHarfKutusu(EditArama);
  EditArama->installEventFilter(this);
  KendiEnteri(EditArama);  // Enter adds the current row
  ust->addWidget(EditArama, 1);
  auto button = [this, ust](const char* name, QAction* a) {
    auto* b = new QPushButton(a->text(), this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(a->toolTip());
    b->setAutoDefault(false);
    KorDugmeEylemi(b, a);
    // The action's enabled state is carried over to the button on each change, so code that
    // disables the action need not know its buttons.
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    ust->addWidget(b);
    return b;
  };
  // This button runs ActionHizmetEkle, not ActionHizmetEkleGT; whether it uses today's date
  // depends on the check box CheckBoxGununTarihi.
  button("BitBtnEkleGT", ActionHizmetEkle);
  button("BitBtn8", ActionHizmetEkleHepsi);
  button("BitBtn7", ActionHizmetEkleToplu);
  CheckBoxGununTarihi = new QCheckBox(QStringLiteral("Gün.Tarihi"), this);
  CheckBoxGununTarihi->setObjectName(QStringLiteral("CheckBoxGununTarihi"));
  CheckBoxGununTarihi->setToolTip(QStringLiteral("İşlemleri günün tarihiyle ekle"));
  ust->addWidget(CheckBoxGununTarihi);
  main->addLayout(ust);

  auto* split = new QSplitter(Qt::Vertical, this);
  GridHizmet = Izgara(split, "cxGridDBTableViewHizmet");
  d->HizmetModel = new TKorDataModel(&d->QHizmet, GridHizmet);
  GridHizmet->setModel(d->HizmetModel);
  GridHizmet->setItemDelegate(new THizmetSatirBicimi(d->QHizmet, nullptr, nullptr, GridHizmet));
  GridHizmet->installEventFilter(this);
  GridHizmet->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* silMenu = new QAction(QStringLiteral("Sil"), GridHizmet);
  silMenu->setEnabled(false);  // the search list deletes nothing
  GridHizmet->addActions({ActionHizmetEkle, ActionHizmetEkleGT, silMenu, ActionHizmetEkleHepsi, ActionHizmetEkleToplu});
  connect(GridHizmet, &QTableView::doubleClicked, this, [this] { ActionHizmetEkle->trigger(); });

  auto* alt = new QWidget(split);
  auto* altL = new QVBoxLayout(alt);
  altL->setContentsMargins(0, 0, 0, 0);
  GridAlinanHizmet = Izgara(alt, "cxGridDBTableViewAlinanHizmet");
  d->SatirModel = new TKorDataModel(&d->QAlinanHizmet, GridAlinanHizmet);
  GridAlinanHizmet->setModel(d->SatirModel);
  // The delegate gets the address of the department names, not a copy. BolumAdlari therefore
  // assigns into the same hash and must not replace the object.
  GridAlinanHizmet->setItemDelegate(new THizmetSatirBicimi(d->QAlinanHizmet, &d->Bolumler, nullptr, GridAlinanHizmet));
  connect(GridAlinanHizmet, &QTableView::doubleClicked, this, [this] { AyrintiAc(); });
  altL->addWidget(GridAlinanHizmet, 1);
  auto* altBar = new QHBoxLayout;
  d->Footer = new QLabel(alt);
  d->Footer->setObjectName(QStringLiteral("LabelFooter"));
  QFont f = d->Footer->font();
  f.setBold(true);
  d->Footer->setFont(f);
  d->Footer->setContentsMargins(6, 3, 6, 3);
  d->Footer->setStyleSheet(QStringLiteral("QLabel { background: #e4e4e4; }"));
  altBar->addWidget(d->Footer, 1);
  d->Ilerleme = new QProgressBar(alt);
  d->Ilerleme->setObjectName(QStringLiteral("ProgressHepsi"));
  d->Ilerleme->hide();
  altBar->addWidget(d->Ilerleme);
  auto* sil = new QPushButton(ActionHizmetSil2->text(), alt);
  sil->setObjectName(QStringLiteral("BitBtnSil"));
  sil->setToolTip(ActionHizmetSil2->toolTip());
  sil->setAutoDefault(false);
  KorDugmeEylemi(sil, ActionHizmetSil2);
  altBar->addWidget(sil);
  auto* yenile = new QPushButton(ActionHizmetYukle->text(), alt);
  yenile->setObjectName(QStringLiteral("BtnYenile"));
  yenile->setAutoDefault(false);
  KorDugmeEylemi(yenile, ActionHizmetYukle);
  altBar->addWidget(yenile);
  altL->addLayout(altBar);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  main->addWidget(split, 1);

  // The grids follow the cursor and the cursor the grids.
  for (auto [grid, ds] : {std::pair{GridHizmet, static_cast<TKorDataSet*>(&d->QHizmet)},
                          std::pair{GridAlinanHizmet, static_cast<TKorDataSet*>(&d->QAlinanHizmet)}}) {
    TKorDataSet* set = ds;
    // The cursor follows the grid only in dsBrowse: while a line is being added or edited, a
    // change of the grid's current row must not move the data set off it. The row is also checked
    // against the count, as the grid may briefly know more rows than the data set.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [set](const QModelIndex& c) {
      if (c.isValid() && set->Active() && c.row() < set->RecordCount() && set->State() == TDataSetState::dsBrowse)
        set->SetRecNo(c.row());
    });
  }
  // The grids' designed columns, once: their headers keep them as the user sets them.
  KorSutunTasarimi(GridHizmet, [this] { Sutunlar(GridHizmet, d->QHizmet, true); });
  KorSutunTasarimi(GridAlinanHizmet, [this] { Sutunlar(GridAlinanHizmet, d->QAlinanHizmet, false); });
  connect(d->SatirModel, &QAbstractItemModel::modelReset, this, [this] {
    if (d->QAlinanHizmet.Active())
      AltBilgi();
  });

  connect(EditArama, &QLineEdit::textChanged, this, [this] { HizmetGuncelle(EditArama->text(), 0); });
  // The activated signal comes from the user's choice and not from setCurrentIndex, so filling the
  // box above starts no search.
  connect(ComboHizmetSinif, QOverload<int>::of(&QComboBox::activated), this, [this] {
    if (!isEnabled())
      return;
    // Searches explicitly because clearing a box that is already empty emits no textChanged, and
    // the new class would then show the old list.
    HizmetGuncelle(QString(), 0);
    EditArama->clear();
    if (isVisible())
      EditArama->setFocus();
  });
}

TFrameMuayeneBilgisi::~TFrameMuayeneBilgisi()
{
  // The models and the recalculation watch the data sets: they go first.
  d->Hesap.reset();
  // QWidget would delete its children only after d, and the data sets in it, were gone. Deleting
  // the grids by hand takes their models away while the data sets still exist.
  delete GridHizmet;
  delete GridAlinanHizmet;
}

// Lays out one grid in its designed order, with captions and widths, and hides the other fields.
// The flag hizmet picks both the model and the column table, so it must agree with the grid and
// data set passed. Nothing happens on a closed data set, which has no fields to look up.
void TFrameMuayeneBilgisi::Sutunlar(QTableView* grid, TKorDataSet& ds, bool hizmet)
{
  if (!ds.Active())
    return;
  TKorDataModel* model = hizmet ? d->HizmetModel : d->SatirModel;
  QHeaderView* h = grid->horizontalHeader();
  // The field numbers of the shown columns, in designed order. Fields not found are left out, so a
  // position here can differ from the position in the column table.
  QList<int> gorunen;
  auto sutun = [&](const TSutunTanim& s) {
    const int c = ds.FindField(QLatin1String(s.Alan));
    if (c < 0)
      return;
    gorunen << c;
    model->SetCaption(ds.FieldDef(c).Name, QString::fromUtf8(s.Baslik));
  };
  if (hizmet)
    for (const TSutunTanim& s : kHizmetSutunlari)
      sutun(s);
  else
    for (const TSutunTanim& s : kSatirSutunlari)
      sutun(s);
  for (int c = 0; c < ds.FieldCount(); ++c)
    grid->setColumnHidden(c, !gorunen.contains(c));
  // Sections before position i already hold the earlier columns, so each move brings a column
  // leftwards and leaves those in place. If GRUP_ACK is field 12, it goes to 0 first; KOD,
  // wherever that pushed it, then goes to 1.
  for (int i = 0; i < gorunen.size(); ++i)
    h->moveSection(h->visualIndex(gorunen[i]), i);
  int i = 0;
  // Repeats the FindField test so that i advances only for columns that are in gorunen. Were the
  // first table entry missing, gorunen[0] would be the second entry's field and must get the
  // second entry's width.
  for (const TSutunTanim& s : hizmet ? std::span<const TSutunTanim>(kHizmetSutunlari) : std::span<const TSutunTanim>(kSatirSutunlari))
    if (ds.FindField(QLatin1String(s.Alan)) >= 0)
      grid->setColumnWidth(gorunen[i++], s.Genislik);
}

// Sums over the rows held in memory with ValueAt, which takes a row number, so the cursor and a
// line being edited stay where they are. An empty amount counts as 0, and a closed query gives 0
// lines and zero totals.
void TFrameMuayeneBilgisi::AltBilgi()
{
  double tutar = 0, kurum = 0, kisi = 0;
  TKorQuery& q = d->QAlinanHizmet;
  if (q.Active()) {
    const int t = q.FindField(QStringLiteral("TUTAR")), k = q.FindField(QStringLiteral("KURUM_TUTAR")),
              s = q.FindField(QStringLiteral("KISI_TUTAR"));
    for (int r = 0; r < q.RecordCount(); ++r) {
      tutar += q.ValueAt(r, t).toDouble();
      kurum += q.ValueAt(r, k).toDouble();
      kisi += q.ValueAt(r, s).toDouble();
    }
  }
  d->Footer->setText(QStringLiteral("%1 Hizmet      Top.Tutar: %2      Kurum Tutar: %3      Kişi Tutar: %4")
                         .arg(q.Active() ? q.RecordCount() : 0)
                         .arg(Para(tutar), Para(kurum), Para(kisi)));
}

// Connects the frame to an admission. With Oku false only the footer is refreshed, and names and
// lines wait for BolumAdlari and HizmetYukle. With Oku true the department names are read before
// the lines, so the lines are first painted with their names.
void TFrameMuayeneBilgisi::Baglan(TKorDataSet* HstKabul, TKorDataSet* Kimlik, bool Oku)
{
  d->HstKabul = HstKabul;
  d->Kimlik = Kimlik;
  if (!Oku) {
    AltBilgi();
    return;
  }
  QHash<int, QString> adlar;
  QSqlQuery q = d->DM.AppConnection.Exec(QStringLiteral("SELECT REF, ACK FROM TBL_BOLUM ORDER BY REF"));
  while (q.next())
    adlar.insert(q.value(0).toInt(), q.value(1).toString());
  q.finish();
  BolumAdlari(adlar);
  HizmetYukle();
}

void TFrameMuayeneBilgisi::BolumAdlari(const QHash<int, QString>& Adlar)
{
  d->Bolumler = Adlar;
  // The model's data has not changed, only the names the delegate looks up, so a repaint is enough
  // and keeps the selection.
  GridAlinanHizmet->viewport()->update();
}

// Gives the price type of a social security record, or -1 when the reference is null, the record
// is not found or its type is null. With -1 the price join finds nothing, but being an outer join
// it still lists the services, with KISI_FIYAT 0.
int FiyatTuruOf(TDM& dm, const QVariant& SosGuvRef)
{
  if (SosGuvRef.isNull())
    return -1;
  QSqlQuery s = dm.AppConnection.Exec(QStringLiteral("SELECT FIYAT_TURU FROM TBL_SOSYAL_GUVENCE WHERE REF = ?"), {SosGuvRef});
  return s.next() && !s.value(0).isNull() ? s.value(0).toInt() : -1;
}

// Writes the service query into sql and adds its parameters to p; it does not run it. A HizmetRef
// other than 0 asks for that one service and ignores the text, the class and DURUM. Otherwise the
// text is matched as a shortcut or against code and name, among services with DURUM 0. A price
// type passed in saves the lookup in FiyatTuruOf.
void HizmetAramaSorgusu(TDM& dm, const QVariant& SosGuvRef, const QVariant& Trh, const QVariant& CalismaDurumu,
                        const QString& metin, bool kisayol, int sinif, int HizmetRef, QString& sql, TParams& p,
                        bool KisiFiyatSifir, std::optional<int> FiyatTuru)
{
  QVariant trh = Trh;
  if (trh.isNull())
    trh = dm.ServerDate();
  // Only the day is passed, as the query adds one to it and compares with "less than". For an
  // admission on 10 March at 09:00, a price dated 10 March 15:00 counts and one dated 11 March
  // 00:00 does not.
  p.insert(QStringLiteral("TRH"), trh.toDateTime().date());
  // An emptied list matches no service, whatever its price type.
  if (!FiyatTuru && HizmetRef < 0)
    FiyatTuru = -1;
  p.insert(QStringLiteral("P"), FiyatTuru ? *FiyatTuru : FiyatTuruOf(dm, SosGuvRef));
  // The inner query numbers each service's prices from the newest back, and the join takes number
  // 1. A service therefore appears once however many prices it has had.
  sql = QString::fromLatin1(kHizmetSql);
  // The replacement works by exact text, so kKisiFiyat must stay the same, character for
  // character, as the expression inside kHizmetSql. If they drifted apart, :CALISMA would remain
  // in the query without a value. A null working status is taken as 1, which falls to the ELSE
  // branch, the KISI_FIYAT_CALISAN price.
  if (KisiFiyatSifir)
    sql.replace(QLatin1String(kKisiFiyat), QLatin1String("0::float8 AS KISI_FIYAT"));
  else
    p.insert(QStringLiteral("CALISMA"), CalismaDurumu.isNull() ? QVariant(1) : QVariant(CalismaDurumu.toInt()));
  const QString desen = SearchPatternText(metin);
  if (HizmetRef != 0) {
    sql += QStringLiteral(" WHERE TBL_HIZMET.REF = :HIZMETREF");
    p.insert(QStringLiteral("HIZMETREF"), HizmetRef);
  } else if (kisayol) {
    // A list of shortcuts keeps a ";" after each of them.
    sql += QStringLiteral(" WHERE (") + SearchLikeCondition(QStringLiteral("TBL_HIZMET.KISAYOL"), QStringLiteral(":K1")) +
           QStringLiteral(" OR ") + SearchLikeCondition(QStringLiteral("TBL_HIZMET.KISAYOL"), QStringLiteral(":K2")) +
           QStringLiteral(" OR ") + SearchLikeCondition(QStringLiteral("TBL_HIZMET.KISAYOL"), QStringLiteral(":K3")) +
           QStringLiteral(") AND TBL_HIZMET.DURUM = 0");
    // Three patterns find a whole shortcut wherever it stands. With "AB;CD;" stored, typing AB
    // matches K2 as "AB;%" and CD matches K3 as "%;CD;%"; K1 matches a field that holds the
    // shortcut alone. Typing C matches none of them.
    p.insert(QStringLiteral("K1"), desen);
    p.insert(QStringLiteral("K2"), desen + QStringLiteral(";%"));
    p.insert(QStringLiteral("K3"), QStringLiteral("%;") + desen + QStringLiteral(";%"));
  } else {
    sql += QStringLiteral(" WHERE (") + SearchLikeCondition(QStringLiteral("TBL_HIZMET.KOD"), QStringLiteral(":KOD")) +
           QStringLiteral(" OR ") + SearchLikeCondition(QStringLiteral("TBL_HIZMET.ACK"), QStringLiteral(":ACK")) +
           QStringLiteral(") AND TBL_HIZMET.DURUM = 0");
    // The code must begin with the text, while the name may hold it anywhere. An empty text leaves
    // just the wildcards, which lists the chosen class.
    p.insert(QStringLiteral("KOD"), desen + QLatin1Char('%'));
    p.insert(QStringLiteral("ACK"), QLatin1Char('%') + desen + QLatin1Char('%'));
    // A short text searches the chosen class only; from 3 characters on every class.
    if (sinif != -1 && metin.size() < 3) {
      sql += QStringLiteral(" AND TBL_HIZMET_GRUP.GRUP = :SINIF");
      p.insert(QStringLiteral("SINIF"), sinif);
    }
  }
  sql += QStringLiteral(" ORDER BY TBL_HIZMET.ACK");
}

// Forgets the day fixed by the first line. Call it when the frame is shown anew, otherwise further
// lines keep the day of the previous showing.
void TFrameMuayeneBilgisi::YeniGosterim() { d->AlinanHizmetTrh = QDate(); }

void TFrameMuayeneBilgisi::SatirModeliEkle(TKorDataModel* Model) { d->DigerSatirModelleri << Model; }

TKorQuery& TFrameMuayeneBilgisi::AlinanHizmetler() { return d->QAlinanHizmet; }
TKorQuery& TFrameMuayeneBilgisi::Hizmetler() { return d->QHizmet; }
QLineEdit* TFrameMuayeneBilgisi::AramaKutusu() { return EditArama; }

// Runs the search for the text now in the box and the chosen class, and selects the first hit.
// HizmetRef 0 is an ordinary search, another value asks for that service. It may return without a
// query: during a bulk add, when the outcome is known to be empty, or for a class that has no
// list.
void TFrameMuayeneBilgisi::HizmetGuncelle(const QString& /*AramaStr: the box is read*/, int HizmetRef)
{
  if (ComboHizmetSinif->count() == 0 || ComboHizmetSinif->currentIndex() < 0)
    return;
  // Only the latest HizmetRef is kept. The text needs no keeping, as it is read from the box when
  // the held search finally runs.
  if (d->HepsiCalisiyor) {
    // "Tümünü Ekle" walks the rows it was confirmed on: the list stays until it ends.
    d->BekleyenArama = HizmetRef;
    return;
  }
  QString metin = EditArama->text();
  int sinif = ComboHizmetSinif->currentData().toInt();
  const bool kisayol = metin.startsWith(QLatin1Char('+'));
  // A leading "+" asks for a shortcut. The sign is cut off and the class set to -1, so the service
  // query is used even if a medicine class is chosen in the box.
  if (kisayol) {
    metin = metin.mid(1, 99);
    sinif = -1;
  }
  TKorQuery& q = d->QHizmet;
  // A search for rows holding (or starting with) the text: one letter more than a search that
  // found nothing finds nothing, so typing on after it asks the server nothing (a long text typed
  // letter by letter would send a query per letter). Not so for the shortcuts (matched whole)
  // nor below 3 letters in a class (from 3 on every class is searched).
  const bool daralir = HizmetRef == 0 && !kisayol && !metin.isEmpty() && (sinif == -1 || sinif == 10 || sinif == 11 || metin.size() >= 3);
  const Impl::TBosArama bu{ComboHizmetSinif->currentIndex(), d->Kabul("SOS_GUV_REF"), d->Kabul("TRH"), metin};
  // If "XY" found nothing, "XYZ" is skipped, while "X" or "AXY" is searched because it does not
  // extend the remembered text. The list must also still be open and empty, or rows left from
  // another search would be taken for the answer.
  if (daralir && d->BosArama && d->BosArama->Sinif == bu.Sinif && d->BosArama->SosGuv == bu.SosGuv &&
      d->BosArama->Trh == bu.Trh && metin.size() > d->BosArama->Metin.size() && metin.startsWith(d->BosArama->Metin) &&
      q.Active() && q.IsEmpty())
    return;
  // Forgotten before the new search, so one that fails with an error is not remembered as having
  // found nothing.
  d->BosArama.reset();
  TParams p;
  QString sql;
  // Classes 0 to 9 and 19, and the unfiltered -1, are read from the service tables; 10 and 11 come
  // from the medicine table.
  if (sinif == -1 || (sinif >= 0 && sinif <= 9) || sinif == 19) {
    // The FiyatTuru callback, when set, can supply the price type for a social security record.
    // With no callback, or no answer from it, HizmetAramaSorgusu looks the type up with a query of
    // its own on each search.
    const QVariant sosGuv = d->Kabul("SOS_GUV_REF");
    HizmetAramaSorgusu(d->DM, sosGuv, d->Kabul("TRH"), d->Kabul("MEDULA_CALISMA_DURUMU"), metin, kisayol, sinif, HizmetRef,
                       sql, p, false,
                       FiyatTuru && !sosGuv.isNull() ? FiyatTuru(sosGuv) : std::nullopt);
  } else if (sinif == 10 || sinif == 11) {
    // Class 10 reads the medicines with TIP 0 and class 11 those with TIP 1. Both numbers are put
    // in before any search condition is appended, so the "%" signs of the patterns, sent as
    // parameters, never meet arg().
    sql = QString::fromLatin1(kIlacSql).arg(sinif).arg(sinif == 10 ? 0 : 1);
    if (!metin.isEmpty()) {
      const QString desen = SearchPatternText(metin);
      sql += QStringLiteral(" AND (") + SearchLikeCondition(QStringLiteral("TBL_ILAC_TANIM.ADI"), QStringLiteral(":ADI")) +
             QStringLiteral(" OR ") + SearchLikeCondition(QStringLiteral("TBL_ILAC_TANIM.KOD"), QStringLiteral(":KOD")) +
             QStringLiteral(" OR ") + SearchLikeCondition(QStringLiteral("TBL_ILAC_TANIM.BARKOD"), QStringLiteral(":BARKOD")) +
             QStringLiteral(")");
      p.insert(QStringLiteral("ADI"), desen + QLatin1Char('%'));
      p.insert(QStringLiteral("KOD"), QLatin1Char('%') + desen + QLatin1Char('%'));
      p.insert(QStringLiteral("BARKOD"), QLatin1Char('%') + desen + QLatin1Char('%'));
    }
  } else {
    return;  // the classes without a list of their own keep the rows shown
  }
  try {
    {
      const TKorDataModel::TYenidenOkuma okuma(*d->HizmetModel);  // closed and read: one reset of the grid
      q.Close();
      q.SQL = sql;
      q.Params = p;
      q.Open();
    }
    // The first hit becomes the current row, so Enter in the search box adds it without a step
    // into the grid.
    if (!q.IsEmpty())
      GridHizmet->selectRow(0);
    else if (daralir)
      d->BosArama = bu;
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Reads the admission's lines again and returns to the line that was current, or to the first one
// if it is gone. A line being added or edited is cancelled, so unsaved input is lost. Errors are
// shown here and not passed on to the caller.
void TFrameMuayeneBilgisi::HizmetYukle()
{
  TKorQuery& q = d->QAlinanHizmet;
  QVariant ref;
  if (q.Active() && q.RecNo() >= 0)
    ref = q.FieldByName(QStringLiteral("REF")).Value();
  try {
    if (q.Active())
      q.Cancel();
    {
      // Closed and read again: each grid over the lines is reset once.
      std::list<TKorDataModel::TYenidenOkuma> okumalar;
      // A std::list builds each guard in place and does not move it when the next is added. The
      // block around it ends before the row is selected, since a later reset of the grid would
      // drop the selection.
      okumalar.emplace_back(*d->SatirModel);
      for (TKorDataModel* m : std::as_const(d->DigerSatirModelleri))
        if (m)
          okumalar.emplace_back(*m);
      q.Close();
      QVariant kabul = d->Kabul("REF");
      // Without an admission the parameter becomes -1, so the query still opens and its fields are
      // there for the grid and the footer.
      q.SetParam(QStringLiteral("HSTKABULREF"), kabul.isNull() ? QVariant(-1) : kabul);
      q.Open();
    }
    if (!ref.isNull() && q.Locate(QStringLiteral("REF"), ref))
      GridAlinanHizmet->selectRow(q.RecNo());
    else if (!q.IsEmpty())
      GridAlinanHizmet->selectRow(0);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  AltBilgi();
}

// Adds the current row of QHizmet as a line of the admission, and returns whether it worked. Tek
// and Hepsi save the line, add its sub-test lines and announce the change. Toplu stops with the
// line appended but unsaved, and its caller has to finish or cancel it. On an error the open line
// is cancelled and the message is shown here.
bool TFrameMuayeneBilgisi::SatirEkle(bool GununTarihi, TEkleTuru Tur)
{
  TKorQuery& h = d->QHizmet;
  TKorQuery& q = d->QAlinanHizmet;
  if (d->Ekleniyor || !h.Active() || h.IsEmpty() || !d->HstKabul)
    return false;
  d->Ekleniyor = true;
  // Clears the flag on every way out, including the early return for Toplu and an exception not
  // caught below; left set, it would block each later add.
  const auto bitti = qScopeGuard([this] { d->Ekleniyor = false; });
  try {
    if (!q.Active())
      HizmetYukle();
    q.Append();
    q.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(d->Kabul("REF"));
    // The first line of a showing fixes the day of every further one.
    QVariant trh;
    if (d->AlinanHizmetTrh.isNull()) {
      d->AlinanHizmetTrh = (GununTarihi || CheckBoxGununTarihi->isChecked()) ? d->DM.ServerDate().date()
                                                                             : d->Kabul("TRH").toDateTime().date();
      const QVariant kapatma = d->Kabul("KAPATMA_TRH");
      // A closing date of 30 December 1899 or before, day zero in OLE and Delphi dates, counts as
      // not closed.
      const bool kapali = !kapatma.isNull() && kapatma.toDateTime().date() > QDate(1899, 12, 30);
      if (kapali && kapatma.toDateTime().date() < d->AlinanHizmetTrh)
        trh = d->Kabul("TRH");
    }
    if (trh.isNull())
      trh = QDateTime(d->AlinanHizmetTrh, QTime(0, 0));
    q.FieldByName(QStringLiteral("TRH")).SetValue(trh);
    q.FieldByName(QStringLiteral("SAAT")).SetValue(d->DM.ServerTime().toString(QStringLiteral("HH:mm")));
    d->DM.AlinanHizmetKontrol(q, h, d->HstKabul, d->Kimlik, false);
    if (Tur == TEkleTuru::Toplu)
      return true;  // the line-detail screen saves its copies
    // The service list says which services have sub-tests: the others need no look. Read
    // from the row added, before the emptied box searches again.
    const int tahlil = h.FindField(QStringLiteral("TAHLIL_VAR"));
    // A list without the TAHLIL_VAR field, such as the medicines, cannot tell, so the sub-tests
    // are then looked up to be sure.
    const bool tahlilVar = tahlil < 0 || h.Fields(tahlil).AsBoolean();
    d->DM.SafePost(d->DM.Alinan_Hizmet, q);
    const QVariant line = q.FieldByName(QStringLiteral("REF")).Value();
    const QVariant hizmet = q.FieldByName(QStringLiteral("HIZMET_REF")).Value();
    // Clearing the box starts a new search through textChanged. In a bulk run that would be held
    // back and then run with an empty text, so the box is left alone there.
    if (Tur == TEkleTuru::Tek)
      EditArama->clear();
    if (tahlilVar)
      TahlilSatirlariniEkle(d->DM, line, hizmet, d->Kabul("KIMLIK_REF"));
    if (q.Locate(QStringLiteral("REF"), line))
      GridAlinanHizmet->selectRow(q.RecNo());
    AltBilgi();
    emit SatirlarDegisti();
    return true;
  } catch (const EKorError& e) {
    // Back to dsBrowse, without which the cursor would not follow the grid and the half-filled
    // line would stay open.
    if (q.Active() && q.State() != TDataSetState::dsBrowse)
      q.Cancel();
    d->Durdur = true;  // a running "Tümünü Ekle" stops with it
    Prompter().Error(HataMetni(e));
    return false;
  }
}

bool TFrameMuayeneBilgisi::HizmetEkle(bool GununTarihi)
{
  if (d->HepsiCalisiyor)
    return false;  // "Tümünü Ekle" is adding: an Enter meanwhile adds nothing
  return SatirEkle(GununTarihi, TEkleTuru::Tek);
}

// Adds the selected services if more than one is selected, else the whole list. A single selected
// row is no sign of a choice, since each search that finds something selects its first row. The
// action stays usable during the run because pressing it again is how the user stops it.
void TFrameMuayeneBilgisi::TumunuEkle()
{
  if (d->HepsiCalisiyor) {  // a second press stops the run
    if (d->Toplu)
      d->Toplu->Durdur();
    return;
  }
  TKorQuery& h = d->QHizmet;
  if (!h.Active() || h.IsEmpty())
    return;
  // The run adds the rows confirmed now, by key, whatever is typed meanwhile.
  const QModelIndexList secili = GridHizmet->selectionModel()->selectedRows();
  const int r = h.FindField(QStringLiteral("REF"));
  QVariantList refs;
  if (secili.size() > 1) {
    if (!Prompter().Confirm(QStringLiteral("Seçilmiş olan %1 adet hizmet eklenecektir?").arg(secili.size())))
      return;
    for (const QModelIndex& i : secili)
      refs << h.ValueAt(i.row(), r);
  } else {
    if (!Prompter().Confirm(QStringLiteral("Listedeki %1 adet hizmetin tümü eklenecektir?").arg(h.RecordCount())))
      return;
    for (int i = 0; i < h.RecordCount(); ++i)
      refs << h.ValueAt(i, r);
  }
  d->HepsiCalisiyor = true;
  d->Durdur = false;
  // The screen holding the part takes no press meanwhile but the action's own, which stops;
  // the guard tells how far it got.
  TFormOrj::TTopluIslem toplu(
      TFormOrj::Ekrani(this), [this] { d->Durdur = true; }, ActionHizmetEkleHepsi);
  d->Toplu = &toplu;
  const int toplam = int(refs.size());
  d->Ilerleme->setRange(0, toplam);
  d->Ilerleme->setValue(0);
  d->Ilerleme->show();
  // Declared after toplu, so it runs first and Toplu is null before that guard is gone.
  // HepsiCalisiyor must be cleared before HizmetGuncelle is called, or the held search would only
  // be put back to wait.
  const auto bitti = qScopeGuard([this] {
    d->HepsiCalisiyor = false;
    d->Toplu = nullptr;
    d->Ilerleme->hide();
    // What was typed during the run is searched now.
    if (const std::optional<int> bekleyen = std::exchange(d->BekleyenArama, std::nullopt))
      HizmetGuncelle(QString(), *bekleyen);
  });
  int eklenen = 0;
  for (int i = 0; i < toplam; ++i) {
    toplu.Ilerleme(eklenen, toplam);
    // Lets pending events through, which is how a stop press reaches Durdur; the flag is therefore
    // tested right after it.
    toplu.OlaylariIsle();
    if (d->Durdur)
      break;
    // SatirEkle takes the current row of the list, so the cursor has to stand on this service
    // first. One no longer found is passed over.
    if (!h.Locate(QStringLiteral("REF"), refs[i]))
      continue;
    if (!SatirEkle(false, TEkleTuru::Hepsi))
      return;  // the error was shown; what was added stays
    ++eklenen;
    // The bar shows rows gone through, not lines added: of ten rows with the third not found,
    // after the fourth the bar is at 4 and eklenen at 3.
    d->Ilerleme->setValue(i + 1);
  }
}

// Opens the detail screen on a line that is appended but not saved, as the pattern for repeated
// lines. The screen is prepared first and the line appended last, just before exec, so the early
// returns leave no open line behind.
void TFrameMuayeneBilgisi::TopluEkle()
{
  TKorQuery& h = d->QHizmet;
  if (!h.Active() || h.IsEmpty() || !d->HstKabul)
    return;
  const QVariant bolum = d->Kabul("BOLUM_REF");
  QSqlQuery b = d->DM.AppConnection.Exec(QStringLiteral("SELECT MEDULA_BRANS_KODU FROM TBL_BOLUM WHERE REF = ?"), {bolum});
  // Without a department record nothing is opened and no message appears.
  if (!b.next())
    return;
  const QString brans = b.value(0).toString().trimmed();
  b.finish();
  TFormAlinanHizmetF f(this);
  if (CurrentUser.BransKodu.trimmed() == QLatin1String("1800") || brans == QLatin1String("1800")) {
    // The physiotherapy groups of the admission's diagnoses.
    QString gruplar;
    QSqlQuery t = d->DM.AppConnection.Exec(
        QStringLiteral("SELECT I.FTR_GRUP FROM TBL_TANILAR T LEFT OUTER JOIN TBL_ICD_KODLARI I ON I.REF = T.ICD_REF "
                       "WHERE T.HSTKABUL_REF = ? ORDER BY T.REF"),
        {d->Kabul("REF")});
    while (t.next())
      gruplar += t.value(0).toString().trimmed();
    t.finish();
    f.GroupBoxFtr->setVisible(true);
    const char* harf[] = {"A", "B", "C", "D"};
    // The groups of all diagnoses are joined into one text and each letter is looked for in it.
    // Diagnoses of groups A and C give "AC", which ticks the first and third boxes; with no group
    // at all the fourth, D, is ticked.
    for (int i = 0; i < 4; ++i)
      f.CheckFtr[i]->setChecked(gruplar.contains(QLatin1String(harf[i])));
    if (gruplar.isEmpty())
      f.CheckFtr[3]->setChecked(true);
  }
  f.QHstKabul = d->HstKabul;
  f.KaynakAyarla(&d->QAlinanHizmet);
  f.TopluIslem = true;
  f.EditTarih->setEnabled(false);
  f.HizmetRef = h.FieldByName(QStringLiteral("REF")).AsInteger();
  f.IlkTrh = d->Kabul("TRH").toDateTime().date();
  if (!SatirEkle(false, TEkleTuru::Toplu))
    return;
  const int sonuc = f.exec();
  TKorQuery& q = d->QAlinanHizmet;
  // The pattern line is discarded, whether the screen was accepted or not, before the list is read
  // again.
  if (q.Active() && q.State() != TDataSetState::dsBrowse)
    q.Cancel();
  if (sonuc == 1) {
    HizmetYukle();
    emit SatirlarDegisti();
  }
}

// Deletes the selected lines, or the current one if no more than one is selected, after a
// confirmation. The keys are collected before the first delete, so the work does not depend on row
// numbers or the cursor.
void TFrameMuayeneBilgisi::HizmetSil()
{
  TKorQuery& q = d->QAlinanHizmet;
  if (!q.Active() || q.IsEmpty())
    return;
  const QModelIndexList secili = GridAlinanHizmet->selectionModel()->selectedRows();
  const int r = q.FindField(QStringLiteral("REF"));
  QVariantList refs;
  if (secili.size() > 1) {
    if (!Prompter().Confirm(QStringLiteral("Seçili olan %1 adet hizmet satırını silmek istediğinize emin misiniz?").arg(secili.size())))
      return;
    for (const QModelIndex& i : secili)
      refs << q.ValueAt(i.row(), r);
  } else {
    if (q.RecNo() < 0 || !Prompter().Confirm(QStringLiteral("Bu hizmet satırını silmek istediğinize emin misiniz?")))
      return;
    refs << q.FieldByName(QStringLiteral("REF")).Value();
  }
  bool silindi = false;
  for (const QVariant& ref : std::as_const(refs)) {
    try {
      if (d->DM.KayitSil(d->DM.Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(ref.toInt())) > 0)
        silindi = true;
    } catch (const EKorError& e) {
      // The lines deleted before the refusal stay deleted; the list shows what is left.
      Prompter().Error(HataMetni(e));
      // If the second of three lines is refused, the first stays deleted and the third is not
      // tried. The list is still read again and SatirlarDegisti is still sent, because silindi was
      // set by the first.
      break;
    }
  }
  HizmetYukle();
  if (silindi)
    emit SatirlarDegisti();
}

// Edits the current line in the detail screen, which works on QAlinanHizmet itself. The row is put
// in edit state before exec; if the screen leaves it so, the change is cancelled. The list is read
// again only when exec returns 1.
void TFrameMuayeneBilgisi::AyrintiAc()
{
  TKorQuery& q = d->QAlinanHizmet;
  if (!q.Active() || q.RecNo() < 0)
    return;
  TFormAlinanHizmetF f(this);
  f.QHstKabul = d->HstKabul;
  f.KaynakAyarla(&q);
  q.Edit();
  const int sonuc = f.exec();
  if (q.State() != TDataSetState::dsBrowse)
    q.Cancel();
  if (sonuc == 1) {
    HizmetYukle();
    emit SatirlarDegisti();
  }
}

// Handles keys for the search box and the service grid, so a user can type, pick a row and add it
// without leaving the box. Returning true keeps a handled key from the widget; the rest go on to
// QWidget.
bool TFrameMuayeneBilgisi::eventFilter(QObject* o, QEvent* e)
{
  if (e->type() != QEvent::KeyPress)
    return QWidget::eventFilter(o, e);
  auto* k = static_cast<QKeyEvent*>(e);
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (o == EditArama) {
    if (enter) {
      // An empty box searches nothing: the list it shows was chosen by nobody.
      if (!EditArama->text().trimmed().isEmpty())
        ActionHizmetEkle->trigger();
      // Keys typed while the line was added belong to no search.
      QCoreApplication::removePostedEvents(EditArama, QEvent::KeyPress);
      EditArama->setFocus();
      return true;
    }
    TKorQuery& h = d->QHizmet;
    if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && h.Active() && !h.IsEmpty()) {
      // Held within the list: with five rows, Down on row 4 gives 5, cut back to 4. With no
      // current row (-1), Down gives 0 and Up, -2, is raised to 0.
      const int row = std::clamp(h.RecNo() + (k->key() == Qt::Key_Up ? -1 : 1), 0, h.RecordCount() - 1);
      GridHizmet->selectRow(row);
      // Set directly as well, because selectRow on the row that is already current emits no
      // currentRowChanged and the cursor would not be moved.
      h.SetRecNo(row);
      return true;
    }
  } else if (o == GridHizmet && enter) {
    ActionHizmetEkle->trigger();
    // Focus returns to the box so the next service can be typed at once.
    EditArama->setFocus();
    return true;
  }
  return QWidget::eventFilter(o, e);
}

// Reads one service with its price on the day Gun, in a read-only query that the caller owns. The
// price type and working status come from the admission; without one, the type is -1 and the
// status 1. DURUM is not tested, so a service the search leaves out can still be read.
std::unique_ptr<TKorQuery> HizmetOku(TDM& dm, const QVariant& HizmetRef, TKorDataSet* HstKabul, const QDate& Gun)
{
  QVariant sosGuv, calisma;
  if (HstKabul && HstKabul->Active() && !HstKabul->IsEmpty()) {
    sosGuv = HstKabul->FieldByName(QStringLiteral("SOS_GUV_REF")).Value();
    // Checked first because an admission data set passed in may lack this field; the status then
    // falls back to 1.
    if (HstKabul->FindField(QStringLiteral("MEDULA_CALISMA_DURUMU")) >= 0)
      calisma = HstKabul->FieldByName(QStringLiteral("MEDULA_CALISMA_DURUMU")).Value();
  }
  auto q = std::make_unique<TKorQuery>(&dm.AppConnection);
  q->ReadOnly = true;
  q->SQL = QString::fromLatin1(kHizmetSql) + QStringLiteral(" WHERE TBL_HIZMET.REF = :HIZMETREF");
  q->Params = {{QStringLiteral("TRH"), Gun},
               {QStringLiteral("P"), FiyatTuruOf(dm, sosGuv)},
               {QStringLiteral("CALISMA"), calisma.isNull() ? QVariant(1) : QVariant(calisma.toInt())},
               {QStringLiteral("HIZMETREF"), HizmetRef.isNull() ? QVariant(0) : HizmetRef}};
  q->Open();
  // An unknown service is an EKorError, so a caller that gets a query back can read its row
  // without testing for an empty result.
  if (q->IsEmpty())
    throw EKorError(QStringLiteral("Hizmet bulunamadı!"));
  return q;
}
