/*
 * Shows the service lines of an admission in a second grid over the data set of the services tab,
 * so both tabs share one buffer and one current row. Every write follows one path: check the row,
 * change the database or run a neighbour's screen, have the services tab read the lines again
 * through HizmetYukle, then emit SatirlarDegisti. The reading comes back as a model reset, which
 * restores captions, the selected row and the sums under the grid. Baglan supplies the admission
 * and patient data sets. Neighbouring screens are created by name through the registry and live
 * for one action.
 */
#include "IslemAyrintisi.h"

#include "DM.h"
#include "DMEkran.h"
#include "GonderimDurumu.h"
#include "HizmetSatirBicimi.h"
#include "KorDataModel.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorGridHeader.h"
#include "KorPrompter.h"
#include "MuayeneBilgisi.h"
#include "QueryF.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kMedula3G = QStringLiteral("TFormMedula3G");
const QString kRadyolojiF = QStringLiteral("TFormRadyolojiF");
const QString kMSVSDetayF = QStringLiteral("TFormMSVSDetayF");
const QString kVezneF = QStringLiteral("TFormVezneF");
// What the tab hands the MEDULA transfer screen, the cash desk and the data-set detail by name.
const TSeamChild<QLineEdit> kMotorIlkProtokol{"TFrameIslemAyrintisi", "TFormMedula3G", "EditIlkProtokol"};
const TSeamChild<QLineEdit> kMotorSonProtokol{"TFrameIslemAyrintisi", "TFormMedula3G", "EditSonProtokol"};
const TSeamMethod<void()> kMotorYenile{"TFrameIslemAyrintisi", "TFormMedula3G", "ActionYenileExecute"};
const TSeamProperty<int> kMotorAlinanHizmetRef{"TFrameIslemAyrintisi", "TFormMedula3G", "AlinanHizmetRef"};
const TSeamChild<QAction> kMotorIptalTek{"TFrameIslemAyrintisi", "TFormMedula3G", "ActionHizmetIptalTek"};
const TSeamChild<QAction> kMotorKaydiTek{"TFrameIslemAyrintisi", "TFormMedula3G", "ActionHizmetKaydiTek"};
// Both methods take the QAction that stands as their sender, so MotorCalistir has to find that
// action on the same screen first.
const TSeamMethod<void(QObject*)> kMotorIptal{"TFrameIslemAyrintisi", "TFormMedula3G", "ActionHizmetIptalTekExecute"};
const TSeamMethod<void(QObject*)> kMotorKaydet{"TFrameIslemAyrintisi", "TFormMedula3G", "ActionHizmetKaydiTopluExecute"};
const TSeamChild<QPlainTextEdit> kMotorLog{"TFrameIslemAyrintisi", "TFormMedula3G", "MemoLog"};
const TSeamProperty<int> kVezneHastaKabulRef{"TFrameIslemAyrintisi", "TFormVezneF", "HastaKabulRef"};
const TSeamProperty<int> kMsvsTip{"TFrameIslemAyrintisi", "TFormMSVSDetayF", "MsvsTip"};
const TSeamProperty<int> kMsvsKimlikRef{"TFrameIslemAyrintisi", "TFormMSVSDetayF", "KimlikRef"};
// Serves both as the grid's object name and as the key its layout is stored under; changing it
// detaches the layouts users have already saved.
const QString kDuzenAdi = QStringLiteral("cxGridDBTableViewAyrinti");

// One designed column: the field it shows, its caption in UTF-8 and its width in pixels.
struct TIslemSutun {
  const char* Alan;
  const char* Baslik;
  int Genislik;
};
// The order here is the order on screen. A field the query lacks is skipped and the later ones
// close up: without BOLUM_REF, PERSONEL_REF stands at position 4 instead of 5.
const TIslemSutun kSutunlar[] = {
    {"TRH", "Tarih", 80}, {"HIZMET_SINIF", "Sınıf", 90}, {"HIZMET_KOD", "Hiz.Kodu", 80}, {"HIZMET_ACK", "Hizmet Açıklaması", 210}, {"BOLUM_REF", "Bölüm", 110}, {"PERSONEL_REF", "İşlemi Yapan", 130}, {"MIKTAR", "Adet", 45}, {"KURUM_TUTAR", "Kur.Tut.", 80}, {"KISI_TUTAR", "Kişi Tut.", 80}, {"TUTAR", "Tutar", 80}, {"MEDULA_DURUM", "Medula Dur.", 100}, {"MEDULA_MESAJ", "Medula Mesaj", 260}};

QString IslemAyrintisiPara(double v) { return HizmetTutarMetni(v); }
// A state outside the list gives an empty text, because QStringList::value checks the range.
QString DurumMetni(int Durum) { return MedulaDurumlari().value(Durum); }

}  // namespace

// The data module and the services tab are held by reference and must outlive this frame. The two
// data sets are borrowed, and stay null until Baglan is called.
struct TFrameIslemAyrintisi::Impl {
  Impl(TDM& dm, TFrameMuayeneBilgisi& m) : DM(dm), Muayene(m) {}
  TDM& DM;
  TFrameMuayeneBilgisi& Muayene;
  TKorDataSet* HstKabul = nullptr;
  TKorDataSet* Kimlik = nullptr;
  TKorDataModel* Model = nullptr;
  // The row delegate keeps the addresses of these two hashes, so new names must be assigned into
  // them; replacing the objects would leave it with dangling pointers.
  QHash<int, QString> Bolumler, Personel;
  // Set once the user's layout has been tried. From then on a new reading leaves the columns
  // alone, and only from then on may the layout be saved.
  bool DuzenYuklendi = false;

  TKorQuery& Q() { return Muayene.AlinanHizmetler(); }
  // Reads the current row, so callers check SatirVar first.
  QVariant Satir(const char* alan) { return Q().FieldByName(QLatin1String(alan)).Value(); }
  // With no open admission the result is an invalid QVariant, which toInt turns into 0.
  QVariant Kabul(const char* alan) const
  {
    if (!HstKabul || !HstKabul->Active() || HstKabul->IsEmpty())
      return QVariant();
    return HstKabul->FieldByName(QLatin1String(alan)).Value();
  }
};

TFrameIslemAyrintisi::TFrameIslemAyrintisi(QWidget* parent, TDM& DM, TFrameMuayeneBilgisi& Muayene)
    : QWidget(parent), d(std::make_unique<Impl>(DM, Muayene))
{
  setObjectName(QStringLiteral("FrameIslemAyrintisi"));
  auto act = [this](const char* name, const QString& caption, const QString& hint) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint.isEmpty() ? caption : hint);
    addAction(a);
    return a;
  };
  ActionHizmetAyrinti = act("ActionHizmetAyrinti", QStringLiteral("Ayrıntılar"), QStringLiteral("Hizmet ayrıntısı"));
  ActionHizmetSil2 = act("ActionHizmetSil2", QStringLiteral("Sil"), QStringLiteral("Bu hizmeti sil"));
  ActionHizmetGonder = act("ActionHizmetGonder", QStringLiteral("Medulaya gönder"), QStringLiteral("Bu hizmeti medulaya gönder"));
  ActionMeduladanSil = act("ActionMeduladanSil", QStringLiteral("Meduladan Sil"), QStringLiteral("Bu hizmeti meduladan sil"));
  ActionIslemYapildi = act("ActionIslemYapildi", QStringLiteral("İşlem Yapıldı"), QStringLiteral("İşlem yapıldı"));
  ActionTamamiYapildi =
      act("ActionTamamiYapildi", QStringLiteral("Tamamı yapıldı"), QStringLiteral("Seçili kayıtları yapıldı olarak işaretle"));
  ActionRaporNoIsle = act("ActionRaporNoIsle", QStringLiteral("Rapor Numarası İşle"), QStringLiteral("Rapor numarası işle"));
  ActionMSVSDetay = act("ActionMSVSDetay", QStringLiteral("MSVS Bilgi Paketi Detayı"), QString());
  ActionHizmetYukle = act("ActionHizmetYukle", QStringLiteral("Yenile"), QString());
  ActionDicomViewer = act("ActionDicomViewer", QStringLiteral("Görüntüyü Aç"), QStringLiteral("PACS sisteminden görüntüyü aç"));
  ActionRadyolojiRaporAc =
      act("ActionRadyolojiRaporAc", QStringLiteral("Raporu Göster"), QStringLiteral("Radyoloji raporunu göster"));
  ActionHizmetSil = act("ActionHizmetSil", QStringLiteral("Sil"), QStringLiteral("Hizmeti Sil"));
  // Carries the state number in the same way as the items of the state menu do.
  ActionTamamiYapildi->setData(1);

  connect(ActionHizmetAyrinti, &QAction::triggered, this, [this] {
    if (SatirVar())
      d->Muayene.AyrintiAc();
  });
  // The delete of the services tab, on the lines selected here.
  connect(ActionHizmetSil2, &QAction::triggered, this, [this] {
    if (!SatirVar())
      return;
    QTableView* g = d->Muayene.GridAlinanHizmet;
    // Both grids move the same record, so the current one is noted before the other grid's
    // selection is touched and put back before the delete starts.
    const int cari = d->Q().RecNo();
    g->clearSelection();
    // Row numbers are carried over unchanged, which holds only while both grids list the data set
    // in the same order. A proxy that sorts one of them would delete the wrong lines.
    for (const QModelIndex& i : GridAyrinti->selectionModel()->selectedRows())
      g->selectionModel()->select(g->model()->index(i.row(), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // With nothing selected here, the delete falls back to the current line.
    if (!g->selectionModel()->hasSelection())
      g->selectRow(cari);
    d->Q().SetRecNo(cari);
    d->Muayene.ActionHizmetSil2->trigger();
  });
  connect(ActionHizmetGonder, &QAction::triggered, this, [this] { ActionHizmetGonderExecute(); });
  connect(ActionMeduladanSil, &QAction::triggered, this, [this] { ActionMeduladanSilExecute(); });
  connect(ActionIslemYapildi, &QAction::triggered, this, [this] { ActionIslemYapildiExecute(); });
  connect(ActionTamamiYapildi, &QAction::triggered, this, [this] { ActionTamamiYapildiExecute(1); });
  connect(ActionRaporNoIsle, &QAction::triggered, this, [this] { ActionRaporNoIsleExecute(); });
  connect(ActionMSVSDetay, &QAction::triggered, this, [this] { ActionMSVSDetayExecute(); });
  connect(ActionHizmetYukle, &QAction::triggered, this, [this] { d->Muayene.HizmetYukle(); });
  connect(ActionDicomViewer, &QAction::triggered, this, [this] { ActionDicomViewerExecute(); });
  connect(ActionRadyolojiRaporAc, &QAction::triggered, this, [this] { ActionRadyolojiRaporAcExecute(); });

  // The state menu: one item per state of the list, in state order.
  PopupMenuHizmetDurum = new QMenu(this);
  PopupMenuHizmetDurum->setObjectName(QStringLiteral("PopupMenuHizmetDurum"));
  const QStringList& durumlar = MedulaDurumlari();
  // The index is the state number itself. An empty name is skipped but still counted, so if state
  // 2 had no name, the item after state 1 would carry 3.
  for (int i = 0; i < durumlar.size(); ++i) {
    if (durumlar[i].isEmpty())
      continue;
    QAction* a = PopupMenuHizmetDurum->addAction(QStringLiteral("Seçili hizmetlerin durumunu \"") + durumlar[i] +
                                                 QStringLiteral("\" olarak değiştir."));
    a->setData(i);
    connect(a, &QAction::triggered, this, [this, i] { ActionTamamiYapildiExecute(i); });
  }

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBarAyrinti"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addAction(ActionHizmetAyrinti);
  bar->addAction(ActionHizmetSil2);
  bar->addAction(ActionHizmetGonder);
  bar->addAction(ActionMeduladanSil);
  bar->addAction(ActionIslemYapildi);
  ButtonTamamiYapildi = new QToolButton(bar);
  ButtonTamamiYapildi->setObjectName(QStringLiteral("ButtonTamamiYapildi"));
  ButtonTamamiYapildi->setDefaultAction(ActionTamamiYapildi);
  ButtonTamamiYapildi->setMenu(PopupMenuHizmetDurum);
  // The button itself runs the default action, state 1; the arrow beside it opens the menu with
  // the other states.
  ButtonTamamiYapildi->setPopupMode(QToolButton::MenuButtonPopup);
  bar->addWidget(ButtonTamamiYapildi);
  bar->addAction(ActionRaporNoIsle);
  main->addWidget(bar);

  TKorQuery& q = d->Q();
  GridAyrinti = new QTableView(this);
  GridAyrinti->setObjectName(kDuzenAdi);
  // The columns designed at the first reading hold over every later one ("Yenile", a save).
  KorSutunDuzeniTutan(GridAyrinti);
  GridAyrinti->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridAyrinti->setSelectionMode(QAbstractItemView::ExtendedSelection);
  GridAyrinti->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridAyrinti->setWordWrap(false);
  GridAyrinti->verticalHeader()->setDefaultSectionSize(GridAyrinti->fontMetrics().height() + 6);
  GridAyrinti->verticalHeader()->setFixedWidth(14);  // the row indicator
  GridAyrinti->horizontalHeader()->setSectionsMovable(true);
  GridAyrinti->horizontalHeader()->setStretchLastSection(true);
  // The model is a child of the grid, so deleting the grid in the destructor also ends its watch
  // on the data set.
  d->Model = new TKorDataModel(&q, GridAyrinti);
  GridAyrinti->setModel(d->Model);
  Muayene.SatirModeliEkle(d->Model);  // the lines read again reach this grid as one reset
  // Both hashes are still empty here. Adlar fills them in place later, and the delegate sees the
  // names through these pointers.
  GridAyrinti->setItemDelegate(new THizmetSatirBicimi(q, &d->Bolumler, &d->Personel, GridAyrinti));
  main->addWidget(GridAyrinti, 1);
  LabelAltBilgi = new QLabel(this);
  LabelAltBilgi->setObjectName(QStringLiteral("LabelAltBilgi"));
  QFont f = LabelAltBilgi->font();
  f.setBold(true);
  LabelAltBilgi->setFont(f);
  LabelAltBilgi->setContentsMargins(6, 3, 6, 3);
  LabelAltBilgi->setStyleSheet(QStringLiteral("QLabel { background: #e4e4e4; }"));
  main->addWidget(LabelAltBilgi);

  PopupMenuAHizmet = new QMenu(this);
  PopupMenuAHizmet->setObjectName(QStringLiteral("PopupMenuAHizmet"));
  PopupMenuAHizmet->addActions({ActionHizmetAyrinti, ActionHizmetSil, ActionHizmetGonder, ActionMeduladanSil, ActionIslemYapildi,
                                ActionRaporNoIsle, ActionMSVSDetay, ActionHizmetYukle});
  PopupMenuAHizmet->addSeparator();
  PopupMenuAHizmet->addActions({ActionDicomViewer, ActionRadyolojiRaporAc});
  connect(PopupMenuAHizmet, &QMenu::aboutToShow, this, [this] { PopupMenuAHizmetPopup(); });
  GridAyrinti->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area the position arrives in viewport coordinates, so it is mapped from the
  // viewport and not from the grid.
  connect(GridAyrinti, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuAHizmet->popup(GridAyrinti->viewport()->mapToGlobal(p)); });
  // Goes through the action, so a double click does nothing while the action is disabled.
  connect(GridAyrinti, &QTableView::doubleClicked, this, [this] { ActionHizmetAyrinti->trigger(); });

  // The column customisation: every column of the line, shown or hidden from the header's menu.
  GridAyrinti->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(GridAyrinti->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu m(this);
    QAbstractItemModel* model = GridAyrinti->model();
    // The loop runs over logical columns, so an item still switches its own column after the user
    // has moved the headers.
    for (int c = 0; c < model->columnCount(); ++c) {
      QAction* a = m.addAction(model->headerData(c, Qt::Horizontal).toString());
      a->setCheckable(true);
      a->setChecked(!GridAyrinti->isColumnHidden(c));
      connect(a, &QAction::toggled, this, [this, c](bool on) { GridAyrinti->setColumnHidden(c, !on); });
    }
    m.exec(GridAyrinti->horizontalHeader()->mapToGlobal(p));
  });

  // Both tabs show the same current line.
  connect(GridAyrinti->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& c) {
    TKorQuery& q = d->Q();
    if (c.isValid() && q.Active() && c.row() < q.RecordCount() && q.State() == TDataSetState::dsBrowse && q.RecNo() != c.row())
      q.SetRecNo(c.row());
  });
  // The designed columns over every reading of the lines, and over the lines already read
  // when the tab is made (it is made when first shown).
  const auto sutunlar = [this] {
    TKorQuery& q = d->Q();
    if (!q.Active())
      return;
    // Holds the logical indexes of the fields found, in table order. The second loop repeats the
    // same FindField test so that its counter stays in step with this list.
    QList<int> gorunen;
    for (const TIslemSutun& s : kSutunlar) {
      const int c = q.FindField(QLatin1String(s.Alan));
      if (c < 0)
        continue;
      gorunen << c;
      d->Model->SetCaption(q.FieldDef(c).Name, QString::fromUtf8(s.Baslik));
    }
    QHeaderView* h = GridAyrinti->horizontalHeader();
    // The designed layout is laid again at each reading until the user's own has been tried; after
    // that a reading must not undo what the user moved, hid or resized.
    if (!d->DuzenYuklendi) {
      for (int c = 0; c < q.FieldCount(); ++c)
        GridAyrinti->setColumnHidden(c, !gorunen.contains(c));
      int i = 0;
      for (const TIslemSutun& s : kSutunlar)
        if (q.FindField(QLatin1String(s.Alan)) >= 0) {
          // Moves by visual position. With REF, TRH, HIZMET_SINIF at 0, 1, 2, TRH goes from 1 to 0
          // and pushes REF to 1; HIZMET_SINIF then goes from 2 to 1 and REF ends at 2.
          h->moveSection(h->visualIndex(gorunen[i]), i);
          GridAyrinti->setColumnWidth(gorunen[i++], s.Genislik);
        }
      // While the tab is hidden the user's layout waits for showEvent.
      if (isVisible())
        DuzenYukle();
    }
    // A model reset clears the selection, so the shared current row is selected again.
    if (q.RecNo() >= 0)
      GridAyrinti->selectRow(q.RecNo());
    AltBilgi();
  };
  connect(d->Model, &QAbstractItemModel::modelReset, this, sutunlar);
  sutunlar();
}

// Left to the QWidget destructor, the grid would be deleted only after d, and its delegate points
// into the hashes held there.
TFrameIslemAyrintisi::~TFrameIslemAyrintisi()
{
  // The model watches the services tab's data set: it goes first.
  delete GridAyrinti;
}

// Takes the data sets without owning them; null is accepted. With Oku false no names are read, and
// the caller can hand them over through Adlar.
void TFrameIslemAyrintisi::Baglan(TKorDataSet* HstKabul, TKorDataSet* Kimlik, bool Oku)
{
  d->HstKabul = HstKabul;
  d->Kimlik = Kimlik;
  if (Oku) {
    // Both lists are read into locals first, so an exception in either query leaves the names in
    // use untouched.
    QHash<int, QString> bolumler, personel;
    QSqlQuery b = d->DM.AppConnection.Exec(QStringLiteral("SELECT REF, ACK FROM TBL_BOLUM ORDER BY ACK"));
    while (b.next())
      bolumler.insert(b.value(0).toInt(), b.value(1).toString());
    b.finish();
    QSqlQuery p = d->DM.AppConnection.Exec(
        QStringLiteral("SELECT REF, ADISOYADI FROM TBL_PERSONEL WHERE TIP=0 AND DURUM=0 ORDER BY ADISOYADI"));
    while (p.next())
      personel.insert(p.value(0).toInt(), p.value(1).toString());
    p.finish();
    Adlar(bolumler, personel);
  }
  // An action whose screen is not registered is greyed out here, once per call; a screen
  // registered later needs another Baglan.
  ActionHizmetGonder->setEnabled(TScreenRegistry::Has(kMedula3G));
  ActionMeduladanSil->setEnabled(TScreenRegistry::Has(kMedula3G));
  ActionMSVSDetay->setEnabled(TScreenRegistry::Has(kMSVSDetayF));
  AltBilgi();
}

void TFrameIslemAyrintisi::Adlar(const QHash<int, QString>& Bolumler, const QHash<int, QString>& Personel)
{
  d->Bolumler = Bolumler;
  d->Personel = Personel;
  // The names are not part of the model, so no change signal repaints the cells; the repaint has
  // to be asked for.
  GridAyrinti->viewport()->update();
}

void TFrameIslemAyrintisi::DuzenYukle()
{
  // Set before the attempt, so a failed restore is not repeated at the next reading or showing.
  d->DuzenYuklendi = true;
  try {
    RestoreGridFromField(d->DM, GridAyrinti->horizontalHeader(), kDuzenAdi);
  } catch (const EKorError&) {
    // no stored layout, or one of an older column list: the default stays
  }
}

void TFrameIslemAyrintisi::showEvent(QShowEvent* e)
{
  QWidget::showEvent(e);
  // The user's layout goes over the designed one the first time the lines are seen.
  if (!d->DuzenYuklendi && d->Q().Active())
    DuzenYukle();
}

void TFrameIslemAyrintisi::DuzenKaydet()
{
  // Saving before the user's layout was loaded would overwrite it with the designed one.
  if (!d->DuzenYuklendi)
    return;
  try {
    SaveGridToField(d->DM, GridAyrinti->horizontalHeader(), kDuzenAdi);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// The guard in front of the row actions: the data set is open, has lines and stands on one of
// them.
bool TFrameIslemAyrintisi::SatirVar() const
{
  TKorQuery& q = d->Q();
  return q.Active() && !q.IsEmpty() && q.RecNo() >= 0;
}

// Adds up all lines by row number, without moving the shared current record. A closed data set
// gives a count of 0 and zero sums.
void TFrameIslemAyrintisi::AltBilgi()
{
  double tutar = 0, kurum = 0, kisi = 0;
  TKorQuery& q = d->Q();
  int adet = 0;
  if (q.Active()) {
    adet = q.RecordCount();
    const int t = q.FindField(QStringLiteral("TUTAR")), k = q.FindField(QStringLiteral("KURUM_TUTAR")),
              s = q.FindField(QStringLiteral("KISI_TUTAR"));
    for (int r = 0; r < adet; ++r) {
      tutar += q.ValueAt(r, t).toDouble();
      kurum += q.ValueAt(r, k).toDouble();
      kisi += q.ValueAt(r, s).toDouble();
    }
  }
  LabelAltBilgi->setText(QStringLiteral("%1      Tutar: %2      Kişi Tut.: %3      Kur.Tut.: %4")
                             .arg(adet)
                             .arg(IslemAyrintisiPara(tutar), IslemAyrintisiPara(kisi), IslemAyrintisiPara(kurum)));
}

void TFrameIslemAyrintisi::PopupMenuAHizmetPopup()
{
  // Service class 2 is the radiology one. The image needs no registered screen, while the report
  // also needs the radiology form.
  const bool radyoloji = SatirVar() && d->Satir("HIZMET_SINIF").toInt() == 2;
  ActionDicomViewer->setEnabled(radyoloji);
  ActionRadyolojiRaporAc->setEnabled(radyoloji && TScreenRegistry::Has(kRadyolojiF));
}

// Runs the transfer screen unseen for the current line, as if its user had filled in the boxes and
// pressed the button.
void TFrameIslemAyrintisi::MotorCalistir(bool Iptal)
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kMedula3G, this));
  if (!w)
    return;
  w->hide();
  // The same admission goes into both ends of the range: for admission 1250 the screen works on
  // 1250 to 1250.
  const QString kabul = QString::number(d->Kabul("REF").toInt());
  for (const TSeamChild<QLineEdit>* kutu : {&kMotorIlkProtokol, &kMotorSonProtokol})
    kutu->Find(w.get())->setText(kabul);
  // Invoked after the boxes are filled, so that the refresh runs with this admission's number in
  // them; the line is named afterwards.
  kMotorYenile.Invoke(w.get());
  kMotorAlinanHizmetRef.Set(w.get(), d->Satir("REF").toInt());
  // Sending calls ActionHizmetKaydiTopluExecute but passes the ActionHizmetKaydiTek action as
  // sender, so the two must be changed together.
  QObject* sender = (Iptal ? kMotorIptalTek : kMotorKaydiTek).Find(w.get());
  (Iptal ? kMotorIptal : kMotorKaydet).Invoke(w.get(), sender);
  // The log is copied out before the screen is destroyed, since its text box goes with it.
  const QString log = kMotorLog.Find(w.get())->toPlainText();
  w.reset();
  Prompter().Info(log);
  d->Muayene.HizmetYukle();
  emit SatirlarDegisti();
}

void TFrameIslemAyrintisi::ActionHizmetGonderExecute()
{
  // State 5 is the border between the two transfers: a line in state 4 can be sent, one in state 5
  // can only be deleted from MEDULA. A null state reads as 0 and can be sent.
  if (SatirVar() && d->Satir("MEDULA_DURUM").toInt() < 5)
    MotorCalistir(false);
}

void TFrameIslemAyrintisi::ActionMeduladanSilExecute()
{
  if (SatirVar() && d->Satir("MEDULA_DURUM").toInt() > 4)
    MotorCalistir(true);
}

void TFrameIslemAyrintisi::ActionIslemYapildiExecute()
{
  if (!SatirVar())
    return;
  if (d->Satir("MEDULA_DURUM").toInt() != 0) {
    Prompter().Info(QStringLiteral("Bu işlemi sadece \"") + DurumMetni(0) +
                    QStringLiteral("\" durumundaki hizmetlere uygulayabilirsiniz!"));
    return;
  }
  // Kept because the reading below may leave another line current; Locate uses it to come back.
  const int ref = d->Satir("REF").toInt();
  // The session template's rule releases the line from "Planlanmış" for each row.
  const bool tamam = IcIslemdeYap(&d->DM, [&] {
    d->DM.KayitGuncelle(d->DM.Randevu, QStringLiteral("ALINAN_HIZMET_REF = ") + QString::number(ref),
                        {QStringLiteral("DURUM")}, {1});
  });
  // The lines are read again even when the transaction failed, so the grid shows what the database
  // holds.
  d->Muayene.HizmetYukle();
  emit SatirlarDegisti();
  if (!tamam)
    return;
  TKorQuery& q = d->Q();
  // The patient's share is taken from the line as just read again. The cash desk opens only when
  // it is above zero.
  if (!q.Locate(QStringLiteral("REF"), ref) || d->Satir("KISI_TUTAR").toDouble() <= 0)
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kVezneF, this));
  // Gives null both when the screen could not be created and when it is not a dialog; in either
  // case the work already done stands.
  auto* v = qobject_cast<QDialog*>(w.get());
  if (!v)
    return;
  kVezneHastaKabulRef.Set(v, d->Kabul("REF").toInt());
  v->hide();
  v->exec();
}

void TFrameIslemAyrintisi::ActionTamamiYapildiExecute(int Durum)
{
  if (!SatirVar())
    return;
  TKorQuery& q = d->Q();
  const QModelIndexList secili = GridAyrinti->selectionModel()->selectedRows();
  // Nothing chosen marks nothing: one chosen row stands for the whole admission, no row for none.
  if (secili.isEmpty()) {
    Prompter().Warning(QStringLiteral("Önce işaretlenecek satırı seçin!"));
    return;
  }
  const int adet = int(secili.size());
  if (!Prompter().Confirm(QStringLiteral("Seçili olan %1 adet satır \"").arg(adet) + DurumMetni(Durum) +
                          QStringLiteral("\" olarak işaretlenecektir?")))
    return;
  QVariantList refs;
  // With one row selected the list stays empty and the write goes by HSTKABUL_REF, so in an
  // admission of 12 lines the condition covers all 12. With two selected only those two are
  // written, each by its own REF.
  if (secili.size() > 1) {
    const int r = q.FindField(QStringLiteral("REF"));
    for (const QModelIndex& i : secili)
      refs << q.ValueAt(i.row(), r);
  }
  // Every line goes through the line's posting rule, so its debt follows the new state.
  IcIslemdeYap(&d->DM, [&] {
    if (refs.isEmpty()) {
      GonderimDurumuYaz(d->DM, TGonderimAdimi::HizmetMedulaIsaretlendi, d->DM.Alinan_Hizmet, QStringLiteral("HSTKABUL_REF = ?"),
                        {d->Kabul("REF").toInt()}, {}, {}, Durum);
      return;
    }
    for (const QVariant& ref : std::as_const(refs))
      GonderimDurumuYaz(d->DM, TGonderimAdimi::HizmetMedulaIsaretlendi, d->DM.Alinan_Hizmet, QStringLiteral("REF = ?"),
                        {ref.toInt()}, {}, {}, Durum);
  });
  d->Muayene.HizmetYukle();
  emit SatirlarDegisti();
}

void TFrameIslemAyrintisi::ActionRaporNoIsleExecute()
{
  // The loop below lets events through, so this action can be triggered again while it runs. Such
  // a second press returns here and does not start another run.
  TFormOrj* ekran = TFormOrj::Ekrani(this);
  if ((ekran && ekran->YenidenBasildi()) || !SatirVar())
    return;
  if (!Prompter().Confirm(QStringLiteral("Hasta dosya bilgisindeki \"Rapor No\" bilgisi hizmet tablosunda \"Rapor No Gerekli\" "
                                         "bilgisi işaretli olan tüm hizmetlere işlenecektir. Devam edilsin mi? ")))
    return;
  QString raporNo;
  try {
    // Closed and opened again so that a report number saved elsewhere since the last reading is
    // the one used.
    if (d->Kimlik && d->Kimlik->Active()) {
      d->Kimlik->Close();
      d->Kimlik->Open();
    }
    if (d->Kimlik && d->Kimlik->Active() && !d->Kimlik->IsEmpty())
      raporNo = d->Kimlik->FieldByName(QStringLiteral("RAPOR_NO")).AsString().trimmed();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  if (raporNo.isEmpty()) {
    Prompter().Info(QStringLiteral("Hasta dosyasındaki rapor no bilgisi boş. Hiç işlem yapılmadı."));
    d->Muayene.HizmetYukle();
    return;
  }
  TKorQuery& q = d->Q();
  const int r = q.FindField(QStringLiteral("REF")), h = q.FindField(QStringLiteral("HIZMET_REF"));
  // The keys are copied out first because the events handled inside the loop could reread or move
  // the shared data set.
  QList<std::pair<int, QVariant>> satirlar;
  for (int i = 0; i < q.RecordCount(); ++i)
    satirlar.append({q.ValueAt(i, r).toInt(), q.ValueAt(i, h)});
  // Each line is written on its own: a stop keeps those written and says how far it got.
  bool durdur = false;
  TFormOrj::TTopluIslem toplu(
      ekran, [&durdur] { durdur = true; }, ActionRaporNoIsle);
  int islenen = 0;
  try {
    for (const auto& [ref, hizmet] : std::as_const(satirlar)) {
      // Reports the lines finished so far: with three lines it gives 0, 1 and 2 of 3.
      toplu.Ilerleme(islenen++, int(satirlar.size()));
      toplu.OlaylariIsle();
      // Tested before the line is touched, so a stop falls between two lines.
      if (durdur)
        break;
      QSqlQuery s = d->DM.AppConnection.Exec(QStringLiteral("SELECT RAPOR_NO_GEREKLI FROM TBL_HIZMET WHERE REF = ?"), {hizmet});
      // A service with no row in the table, or with a null flag, counts as not needing the number.
      const bool gerekli = s.next() && s.value(0).toInt() == 1;
      s.finish();
      if (gerekli)
        d->DM.KayitGuncelle(d->DM.Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(ref),
                            {QStringLiteral("MEDULA_RAPORTAKIPNO")}, {raporNo});
    }
  } catch (const EKorError& e) {
    // The lines written before the failure stay written.
    Prompter().Error(HataMetni(e));
  }
  // Reached after a full run, a stop and a failure alike, since some lines may have been written
  // in each case.
  d->Muayene.HizmetYukle();
  emit SatirlarDegisti();
}

void TFrameIslemAyrintisi::ActionDicomViewerExecute()
{
  if (!SatirVar())
    return;
  // The image is looked up by the accession number, or by the line's REF when that is blank: a
  // line with REF 481 is then asked for as "481".
  QString anahtar = d->Satir("RAD_ACCESSION").toString().trimmed();
  if (anahtar.isEmpty())
    anahtar = QString::number(d->Satir("REF").toInt());
  QString ad;
  // A name source set from outside comes before the patient data set; with neither, the name stays
  // empty.
  if (HastaAdi)
    ad = HastaAdi();
  else if (d->Kimlik && d->Kimlik->Active() && !d->Kimlik->IsEmpty())
    ad = d->Kimlik->FieldByName(QStringLiteral("ADI")).AsString() + QLatin1Char(' ') +
         d->Kimlik->FieldByName(QStringLiteral("SOYADI")).AsString();
  try {
    ViewDicom(ad, anahtar);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFrameIslemAyrintisi::ActionRadyolojiRaporAcExecute()
{
  if (!SatirVar())
    return;
  // Only state 1 opens the report; a null state reads as 0 and is refused.
  if (d->Satir("LAB_DURUM").toInt() != 1) {
    Prompter().Info(QStringLiteral("Bu rapor henüz girilmemiş veya onaylanmamış.!"));
    return;
  }
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kRadyolojiF, this));
  auto* f = qobject_cast<TFormQueryF*>(w.get());
  if (!f)
    return;
  if (f->KayitDegistir(d->Satir("REF").toInt())) {
    // Has to come before exec, which does not return until the form is closed.
    f->SadeceGoster();
    f->exec();
  }
}

void TFrameIslemAyrintisi::ActionMSVSDetayExecute()
{
  if (!SatirVar())
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kMSVSDetayF, this));
  auto* f = qobject_cast<TFormQueryF*>(w.get());
  if (!f)
    return;
  const int ref = d->Satir("REF").toInt();
  try {
    // Looks up the detail by source type 0 and the line's REF; when the form refuses, nothing is
    // set and nothing is shown.
    if (!f->KayitDegistir(QStringLiteral("KAYNAK_TIP = 0 and KAYNAK_REF = ") + QString::number(ref), true))
      return;
    kMsvsTip.Set(f, d->Satir("MSVS_TIP").toInt());
    kMsvsKimlikRef.Set(f, d->Kabul("KIMLIK_REF").toInt());
    // The same pair as in the condition above, so a record saved from the form is found again the
    // next time this line is opened.
    f->QueryF.FieldByName(QStringLiteral("KAYNAK_TIP")).SetValue(0);
    f->QueryF.FieldByName(QStringLiteral("KAYNAK_REF")).SetValue(ref);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  // Stands after the try block, so a form that failed to prepare is not shown.
  f->exec();
}
