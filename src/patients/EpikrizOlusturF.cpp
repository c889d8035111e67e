/*
 * Builds the epicrisis screen and carries what is ticked there into the caller's open admission
 * row. On showing, the row's doctor decides which template sentences and favourite ICD codes are
 * read into in-memory models, and the diagnoses already stored for the admission tick their codes.
 * The add, change and delete actions write to the template and favourites tables at once and then
 * bring the affected model up to date. Saving joins the ticked sentences into the row's text
 * columns, and replaces the diagnoses in a transaction of its own. HstKabul has to be set before
 * the screen is shown, because both the loading and the saving depend on it.
 */
#include "EpikrizOlusturF.h"

#include "DM.h"
#include "KorError.h"
#include "KorHarfler.h"
#include "KorPrompter.h"
#include "QueryG.h"
#include "SablonF.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormEpikrizOlusturF)


namespace {

// Names the picker in TPickerRegistry. The constructor asks whether it is registered, and
// ActionICDEkleExecute runs it.
const QString kIcdSec = QStringLiteral("IcdSec");
const QString kEpikrizOlusturFTanilarG = QStringLiteral("TFormTanilarG");
// These four handles reach members of the diagnoses screen by name, so its header is not needed
// here. A member renamed there must be renamed here too, as the compiler does not check the
// strings.
const TSeamProperty<int> kEpikrizOlusturFTanilarHstKabulRef{"TFormEpikrizOlusturF", "TFormTanilarG", "HstKabulRef"};
const TSeamMethod<void()> kEpikrizOlusturFTanilarListeOlustur{"TFormEpikrizOlusturF", "TFormTanilarG", "ListeOlustur"};
const TSeamProperty<QString> kEpikrizOlusturFTanilarICDRefler{"TFormEpikrizOlusturF", "TFormTanilarG", "ICDRefler"};
const TSeamProperty<QString> kEpikrizOlusturFTanilarICDKodlar{"TFormEpikrizOlusturF", "TFormTanilarG", "ICDKodlar"};
const QString kAyrac = QStringLiteral(", ");
// The admission column each list writes, by list number.
const char* const kEpikrizOlusturFSutunlar[10] = {"", "SIKAYET", "FIZIK_MUAYENE", "TEDAVI", "ONERILER",
                                                  "AMELIYAT_ACK", "OZGECMIS", "SOYGECMIS", "HIKAYE", "ALISKANLIKLAR"};
// Runs parallel to the column array above: the same index gives a list its heading and its column.
// Entry 0 is a filler so that list numbers 1 to 9 index directly. The text is UTF-8 and has to go
// through fromUtf8.
const char* const kBasliklar[10] = {"", "Şikayeti", "Fiziki Muayene", "Tedavi/Ameliyat", "Öneriler",
                                    "Ameliyat Bilgisi", "Özgeçmiş", "Soygeçmiş", "Hikayesi", "Alışkanlıklar"};

// RolRef is the key of the row behind the item, and its table depends on the list: the template
// table for a sentence, TBL_YETKI_MENU for a favourite code. The key of the ICD code itself is in
// RolIcdRef, so the two must not be swapped in deletes or inserts.
enum TRol {
  RolRef = Qt::UserRole + 1,
  RolTip,
  RolIcdRef,
  RolIcdKod
};

// A text column may arrive as raw bytes; those are read as UTF-8, anything else by the variant's
// own conversion.
QString Metin(const QVariant& v)
{
  return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// The row height is fixed from satir, the number of text lines to show: with a font 16 pixels high
// and satir 3, a row is 16 * 3 + 6 = 54 pixels. Longer text wraps and is cut off at that height.
QTableView* Izgara(QWidget* parent, QStandardItemModel* m, const QString& name, int satir)
{
  auto* g = new QTableView(parent);
  g->setObjectName(name);
  g->setModel(m);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setWordWrap(true);
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() * satir + 6);
  g->horizontalHeader()->setStretchLastSection(true);
  // A click on a row ticks or unticks it; a click on the tick box itself ticks through the
  // box (as Space does), and is not turned back here.
  QObject::connect(g, &QTableView::pressed, g, [g, m](const QModelIndex& i) {
    // The state at the press is kept because the view toggles a clicked tick box before it emits
    // clicked.
    if (QStandardItem* it = m->item(i.row(), 0))
      g->setProperty("BasilanDurum", int(it->checkState()));
  });
  QObject::connect(g, &QTableView::clicked, g, [g, m](const QModelIndex& i) {
    QStandardItem* it = m->item(i.row(), 0);
    // Example: an unticked row stores 0 at the press. A click on its text still finds 0 and ticks
    // the row; a click on the box finds 2 (Checked) already, differs from the stored 0, and is
    // left alone.
    if (!it || i.column() != 0 || g->property("BasilanDurum").toInt() != int(it->checkState()))
      return;
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  return g;
}

}  // namespace

struct TFormEpikrizOlusturF::Impl {
  // Borrowed from the base form; nothing here deletes it.
  TDM* dm = nullptr;
};

TFormEpikrizOlusturF::TFormEpikrizOlusturF(QWidget* parent) : TFormQueryF(parent), d(std::make_unique<Impl>())
{
  setObjectName(QStringLiteral("FormEpikrizOlusturF"));
  setWindowTitle(QStringLiteral("Epikriz Oluşturma"));
  d->dm = static_cast<TDM*>(Dm());
  CloseAfterSave = true;
  auto* main = new QVBoxLayout(GroupBox1);
  main->setContentsMargins(2, 2, 2, 2);
  auto* scroll = new QScrollArea(GroupBox1);
  scroll->setObjectName(QStringLiteral("ScrollBox1"));
  scroll->setWidgetResizable(true);
  auto* split = new QSplitter(Qt::Vertical, scroll);
  split->setObjectName(QStringLiteral("Splitter1"));
  // Two rows share the splitter with five panels each: the ICD panel and lists 1 to 4 above, lists
  // 5 to 9 below.
  QWidget* satirlar[2] = {new QWidget(split), new QWidget(split)};
  QHBoxLayout* satirL[2];
  for (int i = 0; i < 2; ++i) {
    satirL[i] = new QHBoxLayout(satirlar[i]);
    satirL[i]->setContentsMargins(0, 0, 0, 0);
    satirL[i]->setSpacing(3);
  }
  scroll->setWidget(split);
  scroll->setMinimumSize(1180, 560);
  main->addWidget(scroll, 1);

  // A panel's button runs an action of the panel, whose key works while the focus is in it:
  // Insert adds, Delete takes away, Ctrl+E changes, in the list the user is in.
  auto dugme = [this](QWidget* p, const QString& text, const QString& hint, const char* name, int tag, const QKeySequence& tus,
                      const std::function<void()>& is) {
    auto* b = new QToolButton(p);
    b->setText(text);
    b->setToolTip(hint);
    // The tag makes names unique across the panels: "ButtonCumleSil" with tag 3 becomes
    // "ButtonCumleSil3", while tag 0 adds nothing.
    b->setObjectName(QString::fromLatin1(name) + (tag ? QString::number(tag) : QString()));
    b->setProperty("tag", tag);
    auto* a = new QAction(text, p);
    a->setObjectName(QStringLiteral("Action") + b->objectName());
    a->setShortcut(tus);
    // Ten panels use the same three keys. With a window-wide context Qt would find the keys
    // ambiguous and trigger none of the actions.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut's context is the widget the action is added to, so without this line the key
    // would do nothing.
    p->addAction(a);
    connect(a, &QAction::triggered, this, is);
    KorDugmeEylemi(b, a);
    return b;
  };
  // box and label are references to the caller's pointers and are filled in here; the panel and
  // its layout are returned for the bar and the grid. The check box starts ticked, so a panel
  // takes part in the save until the user leaves it out.
  auto panel = [&](QHBoxLayout* hedef, const QString& name, QCheckBox*& box, QLabel*& label, const QString& baslik) {
    auto* p = new QGroupBox(hedef->parentWidget());
    p->setObjectName(name);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(3, 3, 3, 3);
    l->setSpacing(2);
    auto* ust = new QHBoxLayout;
    box = new QCheckBox(p);
    box->setChecked(true);
    label = new QLabel(baslik, p);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    ust->addWidget(box);
    ust->addWidget(label, 1);
    l->addLayout(ust);
    hedef->addWidget(p, 1);
    return std::pair{p, l};
  };

  // The ICD list first on the upper row.
  {
    QLabel* label = nullptr;
    auto [p, l] = panel(satirL[0], QStringLiteral("PanelIcd"), CheckBoxIcd, label, QStringLiteral("ICD Listesi"));
    CheckBoxIcd->setObjectName(QStringLiteral("CheckBoxIcd"));
    auto* bar = new QHBoxLayout;
    QToolButton* ekle = dugme(p, QStringLiteral("Ekle"), QStringLiteral("Yeni ICD Kodu Ekle"), "ButtonIcdEkle", 0,
                              QKeySequence(Qt::Key_Insert), [this] { ActionICDEkleExecute(); });
    QToolButton* sil = dugme(p, QStringLiteral("Kaldır"), QStringLiteral("ICD Kodunu Listeden Kaldır"), "ButtonIcdSil", 0,
                             QKeySequence(Qt::Key_Delete), [this] { ActionICDSilExecute(); });
    QToolButton* degistir = dugme(p, QStringLiteral("Değiştir"), QStringLiteral("Cümle değiştir"), "ButtonIcdDegistir", 9,
                                  QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ActionCumleDegistirExecute(9); });
    // Without a registered picker there is nothing to choose from. The action is switched off
    // along with the button, otherwise Insert would still start it.
    ekle->setEnabled(TPickerRegistry::Has(kIcdSec));
    KorDugmeninEylemi(ekle)->setEnabled(ekle->isEnabled());
    for (auto* b : {ekle, sil, degistir})
      bar->addWidget(b);
    bar->addStretch(1);
    l->addLayout(bar);
    IcdListe = new QStandardItemModel(0, 1, this);
    IcdListe->setHorizontalHeaderLabels({QStringLiteral("Açıklama")});
    GridIcd = Izgara(p, IcdListe, QStringLiteral("GridIcd"), 3);
    l->addWidget(GridIcd, 1);
  }
  for (int n = 1; n <= 9; ++n) {
    auto [p, l] = panel(satirL[n <= 4 ? 0 : 1], QStringLiteral("PanelListe%1").arg(n), CheckBoxListe[n], LabelEpikrizBaslik[n],
                        QString::fromUtf8(kBasliklar[n]));
    CheckBoxListe[n]->setObjectName(QStringLiteral("CheckBoxListe%1").arg(n));
    LabelEpikrizBaslik[n]->setObjectName(QStringLiteral("LabelEpikrizBaslik%1").arg(n));
    auto* bar = new QHBoxLayout;
    QToolButton* ekle = dugme(p, QStringLiteral("Cümle Ekle"), QStringLiteral("Cümle Ekle"), "ButtonCumleEkle", n,
                              QKeySequence(Qt::Key_Insert), [this, n] { ActionCumleEkleExecute(n); });
    QToolButton* sil = dugme(p, QStringLiteral("Sil"), QStringLiteral("Cümleyi sil"), "ButtonCumleSil", n,
                             QKeySequence(Qt::Key_Delete), [this, n] { ActionCumleSilExecute(n); });
    QToolButton* degistir = dugme(p, QStringLiteral("Değiştir"), QStringLiteral("Cümleyi değiştir"), "ButtonCumleDegistir", n,
                                  QKeySequence(Qt::CTRL | Qt::Key_E), [this, n] { ActionCumleDegistirExecute(n); });
    for (auto* b : {ekle, sil, degistir})
      bar->addWidget(b);
    bar->addStretch(1);
    l->addLayout(bar);
    Liste[n] = new QStandardItemModel(0, 1, this);
    Liste[n]->setHorizontalHeaderLabels({QStringLiteral("Açıklama")});
    GridListe[n] = Izgara(p, Liste[n], QStringLiteral("GridListe%1").arg(n), 2);
    l->addWidget(GridListe[n], 1);
  }
  resize(1200, 720);
}

TFormEpikrizOlusturF::~TFormEpikrizOlusturF() = default;

// The variant carries only the address of the dataset; ownership stays with the caller, which must
// keep the dataset alive while this screen is open.
QVariant TFormEpikrizOlusturF::HstKabulOku() const { return QVariant::fromValue(HstKabul); }
// A variant holding something else gives a null pointer, which the loading and saving methods
// treat as having no admission.
void TFormEpikrizOlusturF::HstKabulYaz(const QVariant& v) { HstKabul = v.value<TKorDataSet*>(); }

// Gives 0 when there is no open admission row, so the list queries then ask for doctor 0 instead
// of reading a field that is not there.
int TFormEpikrizOlusturF::Doktor() const
{
  if (!HstKabul || !HstKabul->Active() || HstKabul->IsEmpty())
    return 0;
  return HstKabul->FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger();
}

void TFormEpikrizOlusturF::FormShow()
{
  TFormQueryF::FormShow();
  // Both loads share one try: if the sentences fail, the ICD list is not read either, and the
  // screen still opens after the message.
  try {
    SablonlariYukle(0);
    IcdListesiYukle();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  // The builder writes into its caller's row, not a row of its own: "Kaydet" (its button and
  // F2) is there whatever its own query says.
  ActionKaydet->setEnabled(true);
}

// With n from 1 to 9 the list is merged, not rebuilt: a sentence already shown is found by its key
// and gets its new text while keeping its tick, and an unknown one is appended unticked. That is
// why adding or changing a sentence does not lose what the user has ticked so far.
void TFormEpikrizOlusturF::SablonlariYukle(int n)
{
  if (n == 0)
    for (int i = 1; i <= 9; ++i)
      Liste[i]->removeRows(0, Liste[i]->rowCount());
  // A list's TIP is 100 plus its number, so n = 3 keeps only rows of TIP 103. The SIRA order shows
  // fully after a load into empty lists; a merged new sentence goes to the end.
  auto q = d->dm->CreateQuery(d->dm->Radyoloji_Sablon,
                              QStringLiteral("DOKTOR_REF = %1 AND TIP BETWEEN 101 AND 110").arg(Doktor()),
                              QStringLiteral("TIP, SIRA"));
  for (int r = 0; r < q->RecordCount(); ++r) {
    q->SetRecNo(r);
    const int tip = q->FieldByName(QStringLiteral("TIP")).AsInteger();
    // Type 110 has no list here: it is read with the others and left alone.
    if (tip < 101 || tip > 109 || (n != 0 && tip != 100 + n))
      continue;
    QStandardItemModel* m = Liste[tip - 100];
    const QVariant ref = q->FieldByName(QStringLiteral("REF")).Value();
    QStandardItem* it = nullptr;
    for (int i = 0; i < m->rowCount() && !it; ++i)
      if (m->item(i)->data(RolRef) == ref)
        it = m->item(i);
    if (!it) {
      it = new QStandardItem;
      it->setCheckable(true);
      it->setCheckState(Qt::Unchecked);
      it->setEditable(false);
      m->appendRow(it);
    }
    it->setText(Metin(q->FieldByName(QStringLiteral("ACK")).Value()));
    it->setData(ref, RolRef);
    it->setData(tip, RolTip);
  }
}

// Rebuilds the list from nothing, so the ticks afterwards are those of the stored diagnoses and
// not the ones set on the screen before.
void TFormEpikrizOlusturF::IcdListesiYukle()
{
  IcdListe->removeRows(0, IcdListe->rowCount());
  // The outer join keeps a favourite whose code row is gone. Its RolIcdRef then reads as 0, and
  // TanilariKaydet passes over it.
  QSqlQuery q = d->dm->AppConnection.Exec(
      QStringLiteral("SELECT Y.REF, I.REF, I.KOD, I.ACK, I.FTR_GRUP FROM TBL_YETKI_MENU Y "
                     "LEFT OUTER JOIN TBL_ICD_KODLARI I ON I.REF = Y.BAGLANTILI_KAYIT_REF "
                     "WHERE Y.PERSONEL_REF = ? AND Y.TIP = 11 ORDER BY Y.SIRA, Y.REF"),
      {Doktor()});
  while (q.next()) {
    const QString grup = q.value(4).toString().trimmed();
    // For example, group "A", code "K01" and text "Metin" give "(A) K01- Metin". The cut to 100
    // characters below affects only the label, as the keys are held in the roles.
    QString ad = q.value(2).toString().trimmed() + QStringLiteral("- ") + q.value(3).toString();
    if (!grup.isEmpty())
      ad = QStringLiteral("(") + grup + QStringLiteral(") ") + ad;
    auto* it = new QStandardItem(ad.left(100));
    it->setCheckable(true);
    it->setCheckState(Qt::Unchecked);
    it->setEditable(false);
    it->setData(q.value(0), RolRef);
    it->setData(q.value(1), RolIcdRef);
    it->setData(q.value(2).toString().trimmed().left(10), RolIcdKod);
    IcdListe->appendRow(it);
  }
  q.finish();
  // The admission's diagnoses tick their codes (its ICD_REFLERI holds the diagnosis rows' keys).
  if (HstKabul && HstKabul->Active() && !HstKabul->IsEmpty()) {
    QSqlQuery t = d->dm->AppConnection.Exec(QStringLiteral("SELECT ICD_REF FROM TBL_TANILAR WHERE HSTKABUL_REF = ?"),
                                            {HstKabul->FieldByName(QStringLiteral("REF")).Value()});
    QList<int> icdler;
    while (t.next())
      icdler << t.value(0).toInt();
    t.finish();
    for (int i = 0; i < IcdListe->rowCount(); ++i)
      if (icdler.contains(IcdListe->item(i)->data(RolIcdRef).toInt()))
        IcdListe->item(i)->setCheckState(Qt::Checked);
  }
  // Also makes the first row current, so the delete action has a row to work on before any click.
  if (IcdListe->rowCount() > 0)
    GridIcd->selectRow(0);
}

// The type is set before the new record is opened, and the doctor only after it, since the field
// can be written only once the query is active. A result of 1 means the template was saved, and
// then just list n is read again.
void TFormEpikrizOlusturF::ActionCumleEkleExecute(int n)
{
  TFormSablonF f(this);
  f.SablonTip = 100 + n;
  f.YeniKayitAc();
  if (f.QueryF.Active())
    f.QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).SetValue(Doktor());
  if (f.exec() == 1)
    SablonlariYukle(n);
}

void TFormEpikrizOlusturF::ActionCumleDegistirExecute(int n)
{
  // Without a current row the first one is changed. The empty-list test has to come before that,
  // as item(0) would be null there.
  const QModelIndex i = GridListe[n]->currentIndex();
  if (Liste[n]->rowCount() == 0)
    return;
  const int row = i.isValid() ? i.row() : 0;
  TFormSablonF f(this);
  if (f.KayitDegistir(Liste[n]->item(row)->data(RolRef).toInt()) && f.exec() == 1)
    SablonlariYukle(n);
}

void TFormEpikrizOlusturF::ActionCumleSilExecute(int n)
{
  const QModelIndex i = GridListe[n]->currentIndex();
  if (!i.isValid() || !Prompter().Confirm(QStringLiteral("Bu şablon cümlesini silmek istediğinize emin misiniz?")))
    return;
  try {
    // The table row goes first: if the delete throws, the sentence stays in the list and the two
    // still agree.
    d->dm->KayitSil(d->dm->Radyoloji_Sablon, QStringLiteral("REF = ") + QString::number(Liste[n]->item(i.row())->data(RolRef).toInt()));
    Liste[n]->removeRow(i.row());
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormEpikrizOlusturF::ActionICDEkleExecute()
{
  QVariant v;
  if (TPickerRegistry::Pick(kIcdSec, v) != 1)
    return;
  // The picker hands back a list whose first value is the code's key.
  const int icd = v.toList().value(0).toInt();
  try {
    // TIP 11 marks the favourite-code rows of this table, the same value IcdListesiYukle reads. A
    // code the doctor already has is not added a second time.
    if (d->dm->RecordCountBySql(d->dm->YetkiMenu, QStringLiteral("PERSONEL_REF = %1 AND TIP = 11 AND BAGLANTILI_KAYIT_REF = %2")
                                                      .arg(Doktor())
                                                      .arg(icd)) == 0)
      d->dm->KayitEkle(d->dm->YetkiMenu,
                       {QStringLiteral("REF"), QStringLiteral("PERSONEL_REF"), QStringLiteral("TIP"), QStringLiteral("SIRA"),
                        QStringLiteral("YETKI"), QStringLiteral("BAGLANTILI_KAYIT_REF")},
                       {d->dm->GetREF(QStringLiteral("TBL_YETKI_MENU")), Doktor(), 11,
                        d->dm->GetREF(QStringLiteral("TBL_YETKI_MENU"), QStringLiteral("SIRA")), QString(), icd});
    IcdListesiYukle();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormEpikrizOlusturF::ActionICDSilExecute()
{
  const QModelIndex i = GridIcd->currentIndex();
  if (!i.isValid() ||
      !Prompter().Confirm(QStringLiteral("Bu ICD kodunu favorileriniz arasından çıkarmak istediğinize emin misiniz?")))
    return;
  try {
    // Deletes the doctor's favourite entry by its own key; the ICD code and the diagnoses stored
    // for admissions are not touched.
    d->dm->KayitSil(d->dm->YetkiMenu, QStringLiteral("REF = ") + QString::number(IcdListe->item(i.row())->data(RolRef).toInt()));
    IcdListe->removeRow(i.row());
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Replaces the admission's diagnoses with the ticked codes and refreshes the row's two list
// columns. The caller must have checked that HstKabul is open on a row and put it in edit; errors
// are passed on to it.
void TFormEpikrizOlusturF::TanilariKaydet()
{
  TDM& dm = *d->dm;
  const int kabul = HstKabul->FieldByName(QStringLiteral("REF")).AsInteger();
  // Covers everything from the delete to the Commit at the end, so an exception on the way never
  // commits a half-written set of diagnoses.
  TKorTransaction islem(dm);
  dm.KayitSil(dm.Tanilar, QStringLiteral("HSTKABUL_REF = ") + QString::number(kabul));
  QList<int> eklenen;
  for (int i = 0; i < IcdListe->rowCount(); ++i) {
    QStandardItem* it = IcdListe->item(i);
    const int icd = it->data(RolIcdRef).toInt();
    // The same code can stand in the favourites twice: ticked codes 12, 12 and 30 give two
    // diagnoses, 12 and 30.
    if (it->checkState() != Qt::Checked || icd <= 0 || eklenen.contains(icd))
      continue;
    eklenen << icd;
    dm.KayitEkle(dm.Tanilar,
                 {QStringLiteral("REF"), QStringLiteral("HSTKABUL_REF"), QStringLiteral("ICD_REF"), QStringLiteral("TIP"),
                  QStringLiteral("BIRINCIL")},
                 {dm.GetREF(QStringLiteral("TBL_TANILAR")), kabul, icd, 2, 1});
  }
  // The admission's two lists as the diagnoses screen builds them; a list too long for its
  // column is refused here, with the diagnoses, and never at the visit's later save.
  QString refler, kodlar;
  // The diagnoses screen is created but not shown, and is destroyed when this method ends even
  // though it has a parent.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kEpikrizOlusturFTanilarG, this));
  if (auto* g = qobject_cast<TFormQueryG*>(w.get())) {
    // The order matters: the key and the filter go in before the query is opened, the lists are
    // built from the rows it reads, and only then are they fetched. All of it has to follow the
    // inserts above, or the lists would miss the new diagnoses.
    kEpikrizOlusturFTanilarHstKabulRef.Set(g, kabul);
    g->BaslangicSartlari = QStringLiteral(" TBL_TANILAR.HSTKABUL_REF = ") + QString::number(kabul);
    g->KapatAc(true);
    kEpikrizOlusturFTanilarListeOlustur.Invoke(g);
    refler = kEpikrizOlusturFTanilarICDRefler.Get(g);
    kodlar = kEpikrizOlusturFTanilarICDKodlar.Get(g);
  }
  for (auto [alan, baslik] : {std::pair{"ICD_REFLERI", "ICD Tanı Listesi"}, std::pair{"ICD_KODLARI", "ICD Kodları"}}) {
    const int i = HstKabul->FindField(QLatin1String(alan));
    // A label the caller has already given the field is kept.
    if (i >= 0 && HstKabul->FieldDef(i).DisplayLabel.isEmpty())
      HstKabul->Fields(i).SetDisplayLabel(QString::fromUtf8(baslik));
  }
  // Set before the Commit on purpose: a value the field refuses then stops the diagnoses as well.
  HstKabul->FieldByName(QStringLiteral("ICD_REFLERI")).SetValue(refler);
  HstKabul->FieldByName(QStringLiteral("ICD_KODLARI")).SetValue(kodlar);
  islem.Commit();
}

// Fills the caller's row but does not post it. Returns false, with the screen left open, when
// there is no row or an error was reported.
bool TFormEpikrizOlusturF::ActionKaydetExecute()
{
  if (!HstKabul || !HstKabul->Active() || HstKabul->IsEmpty())
    return false;
  try {
    // A row already being edited or inserted is used as it is.
    if (HstKabul->State() == TDataSetState::dsBrowse)
      HstKabul->Edit();
    for (int n = 1; n <= 9; ++n) {
      if (!CheckBoxListe[n]->isChecked())
        continue;
      QStringList secili;
      for (int i = 0; i < Liste[n]->rowCount(); ++i)
        if (Liste[n]->item(i)->checkState() == Qt::Checked)
          secili << Liste[n]->item(i)->text();
      const QString metin = secili.join(kAyrac);
      // The joined text replaces the column's old content, in list order: "A" and "B" become "A,
      // B". A panel with no ticked sentence leaves its column as it was instead of emptying it.
      if (!metin.isEmpty())
        HstKabul->FieldByName(QLatin1String(kEpikrizOlusturFSutunlar[n])).SetValue(metin);
    }
    if (CheckBoxIcd->isChecked()) {
      // The transaction covers the database only, not the caller's row in memory. If
      // TanilariKaydet fails after setting a list column, these copies bring the row back in line
      // with the stored diagnoses, and the rethrow lets the outer handler report the error.
      const QVariant eskiRefler = HstKabul->FieldByName(QStringLiteral("ICD_REFLERI")).Value();
      const QVariant eskiKodlar = HstKabul->FieldByName(QStringLiteral("ICD_KODLARI")).Value();
      try {
        TanilariKaydet();
      } catch (...) {
        HstKabul->FieldByName(QStringLiteral("ICD_REFLERI")).SetValue(eskiRefler);
        HstKabul->FieldByName(QStringLiteral("ICD_KODLARI")).SetValue(eskiKodlar);
        throw;
      }
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  // Reached only on success; the result 1 tells the caller that its row has been filled.
  done(1);
  return true;
}
