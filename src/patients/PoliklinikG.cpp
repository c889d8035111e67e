/*
 * Shows the signed-in doctor the waiting appointments and the admitted patients of a date range,
 * with prescription and report lists in tabs below. A refresh runs RandevuBul and then HastaBul;
 * both read the same two date boxes, and HastaBul also passes the range and the doctor to the
 * prescription list. Buttons and double clicks take the key of the selected row through SeciliRef
 * and open a screen on it. Except for the appointment form, those screens are created by name
 * through the registry, and one that cannot be had leaves its tab or button disabled.
 */
#include "PoliklinikG.h"

#include "KorGirdi.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorGridHeader.h"
#include "KorPrompter.h"
#include "QueryF.h"
#include "QueryG.h"
#include "RandevuF.h"
#include "RandevuListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormPoliklinikG)

namespace {
// Carries the admission key to the closing screen, which is known here only by its registered name
// and its TFormQueryF base.
const TSeamProperty<int> kKapatHastaKabulRef{"TFormPoliklinikG", "TFormHastaKapatF", "HastaKabulRef"};
// The outer join together with "H.REF is null" keeps just the appointments that no admission
// refers to yet, so an appointment leaves this list once the patient is admitted. A null TIP
// counts as 0. The ltrim removes the joining space when ADI is null.
const char* const kRandevuSql =
    "select R.REF, R.TRH, R.SAAT, R.DOKTOR_REF, R.ACK, R.TELEFON, R.GEL_NEDEN, R.ADI, R.SOYADI, R.DURUM,\n"
    "       ltrim(coalesce(R.ADI, '') || ' ' || coalesce(R.SOYADI, '')) as ADSOY, H.REF as HSTKABUL_REF\n"
    "  from TBL_RANDEVU R\n"
    "  left outer join TBL_HSTKABUL H on H.RANDEVU_REF = R.REF\n"
    " where R.DOKTOR_REF = :DOKTORREF and H.REF is null and coalesce(R.TIP, 0) = 0\n"
    "   and R.TRH >= :TRH1 and R.TRH < :TRH2 and R.DURUM in (0, 1)\n"
    " order by R.TRH, R.SAAT";

// The text has to end inside the where clause, without an order by, because HastaBul appends the
// status condition and the sorting. The outer joins keep admissions that have no appointment,
// doctor, patient or insurance row.
const char* const kHstKabulSql =
    "select H.REF, H.TRH, H.SAAT, H.DOKTOR_REF, H.BOLUM_REF, H.KIMLIK_REF, H.KAPATMA_TRH, H.KAPATMA_SAAT,\n"
    "       H.KAPATMA_PERSONEL_REF, H.MEDULA_TEDAVI_TURU, H.MEDULA_ESKI_TAKIPNO, P.ADISOYADI,\n"
    "       R.TRH as RANDEVU_TRH, R.SAAT as RANDEVU_SAAT,\n"
    "       coalesce(K.ADI, '') || ' ' || coalesce(K.SOYADI, '') as ADSOY, S.ACK as SOS_GUV_ACK\n"
    "  from TBL_HSTKABUL H\n"
    "  left outer join TBL_PERSONEL P on P.REF = H.DOKTOR_REF\n"
    "  left outer join TBL_RANDEVU R on R.REF = H.RANDEVU_REF\n"
    "  left outer join TBL_KIMLIK K on K.REF = H.KIMLIK_REF\n"
    "  left outer join TBL_SOSYAL_GUVENCE S on S.REF = H.SOS_GUV_REF\n"
    " where H.DOKTOR_REF = :DOKTORREF and H.TRH >= :TARIH1 and H.TRH < :TARIH2";

// The admissions grid paints a row by its treatment kind and older follow-up.
class TRenkliModel : public QIdentityProxyModel {
public:
  // The query is held by reference and must be the one behind the source model, because data()
  // reads the colour fields from it by row number.
  TRenkliModel(TKorQuery& q, QObject* parent) : QIdentityProxyModel(parent), m_q(q) {}
  QVariant data(const QModelIndex& index, int role) const override
  {
    // An identity proxy keeps the row numbers of its source, so index.row() is also the row in the
    // query. The two colour fields are hidden columns of the grid, which is why they are read from
    // the query. An invalid colour falls through to the source model's own answer.
    if (role == Qt::BackgroundRole && index.isValid() && m_q.Active()) {
      const QColor c = TFormPoliklinikG::SatirRengi(m_q.ValueAt(index.row(), m_q.FindField(QStringLiteral("MEDULA_TEDAVI_TURU"))),
                                                    m_q.ValueAt(index.row(), m_q.FindField(QStringLiteral("MEDULA_ESKI_TAKIPNO"))));
      if (c.isValid())
        return c;
    }
    return QIdentityProxyModel::data(index, role);
  }

private:
  TKorQuery& m_q;
};

QTableView* Izgara(QWidget* parent, const char* name, QAbstractItemModel* model)
{
  auto* g = new QTableView(parent);
  g->setObjectName(QLatin1String(name));
  // The columns set after the first reading hold over every "Yenile".
  KorSutunDuzeniTutan(g);
  g->setModel(model);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setWordWrap(false);
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Only the named columns, in the order named.
void SadeceSutunlar(QTableView* g, TKorDataSet& ds, const QStringList& shown)
{
  // Hides by logical index, which equals the field number in the data set. The name comparison
  // ignores case.
  for (int c = 0; c < ds.FieldCount(); ++c)
    g->setColumnHidden(c, !shown.contains(ds.FieldDef(c).Name, Qt::CaseInsensitive));
  QHeaderView* h = g->horizontalHeader();
  // Places are filled from the left, so those before i are already settled and a later move cannot
  // disturb them. For the appointments, SAAT goes from place 2 to 0, ADSOY from 10 to 1, and ACK,
  // pushed by then from 4 to 5, goes to 2. Moving changes only the visual order: field numbers
  // still address the columns, as the setColumnWidth calls need. A name missing from the data set
  // is skipped.
  for (int i = 0; i < shown.size(); ++i) {
    const int c = ds.FindField(shown[i]);
    if (c >= 0 && h->visualIndex(c) != i)
      h->moveSection(h->visualIndex(c), i);
  }
}

QToolButton* Dugme(QAction* a, QWidget* parent)
{
  auto* b = new QToolButton(parent);
  b->setDefaultAction(a);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumWidth(110);
  return b;
}
}  // namespace

QColor TFormPoliklinikG::SatirRengi(const QVariant& TedaviTuru, const QVariant& EskiTakipNo)
{
  // The older follow-up number wins over the treatment kind: kind 3 with a number is yellow, and
  // kind 3 with a null or blank number is cyan. An invalid colour means the row keeps its normal
  // background.
  if (!EskiTakipNo.isNull() && !EskiTakipNo.toString().trimmed().isEmpty())
    return QColor(Qt::yellow);
  if (!TedaviTuru.isNull() && TedaviTuru.toInt() == 3)
    return QColor(Qt::cyan);
  return {};
}

// Without a given data module the global DM is used. That may be null too, so each use of m_dm is
// guarded; the queries then stay closed and the lists empty.
TFormPoliklinikG::TFormPoliklinikG(QWidget* parent, TDM* dm) : TFormOrj(parent), m_dm(dm ? dm : DM)
{
  setObjectName(QStringLiteral("FormPoliklinikG"));
  setWindowTitle(QStringLiteral("Poliklinik Formu"));
  // Qt deletes the screen when it is closed, so whoever opened it must not keep a plain pointer to
  // it past that point.
  setAttribute(Qt::WA_DeleteOnClose);
  for (TKorQuery* q : {&QRandevu, &QHstKabul}) {
    q->ReadOnly = true;
    if (m_dm)
      q->Connection = &m_dm->AppConnection;
  }
  QRandevu.Name = QStringLiteral("QRandevu");
  QRandevu.SQL = QString::fromLatin1(kRandevuSql);
  // QHstKabul gets no SQL here, because HastaBul builds its text anew on each run.
  QHstKabul.Name = QStringLiteral("QHstKabul");

  ActionYenile = NewAction(this, "ActionYenile", QStringLiteral("Yenile"), QStringLiteral("Listeleri yenile"), QKeySequence(Qt::Key_F5));
  ActionRandevuGoruntule = NewAction(this, "ActionRandevuGoruntule", QStringLiteral("Randevu Görüntüle"), QString());
  ActionMuayene = NewAction(this, "ActionMuayene", QStringLiteral("Muayene"), QStringLiteral("Hastayı muayene et"));
  ActionHastaKapat = NewAction(this, "ActionHastaKapat", QStringLiteral("Hastayı Kapat"), QStringLiteral("Hastanın kaydını kapat"));
  connect(ActionYenile, &QAction::triggered, this, [this] { ActionYenileExecute(); });
  connect(ActionRandevuGoruntule, &QAction::triggered, this, [this] { ActionRandevuGoruntuleExecute(); });
  connect(ActionMuayene, &QAction::triggered, this, [this] { ActionMuayeneExecute(); });
  connect(ActionHastaKapat, &QAction::triggered, this, [this] { ActionHastaKapatExecute(); });

  auto* root = new QVBoxLayout(this);
  auto* ust = new QHBoxLayout;
  root->addLayout(ust);
  EditTarih1 = KorTarihKutusuYeni(this, QStringLiteral("EditTarih1"));
  EditTarih2 = KorTarihKutusuYeni(this, QStringLiteral("EditTarih2"));
  // The server's date is preferred, so a wrong clock on the workstation does not shift the range.
  // The dates are set before dateChanged is connected; otherwise a refresh would run while the
  // grids do not exist yet.
  const QDate bugun = m_dm ? m_dm->ServerDate().date() : QDate::currentDate();
  for (QDateEdit* d : {EditTarih1, EditTarih2})
    d->setDate(bugun);
  CheckKapali = new QCheckBox(QStringLiteral("Kapalı hastaları da göster"), this);
  CheckKapali->setObjectName(QStringLiteral("CheckKapali"));
  ust->addWidget(new QLabel(QStringLiteral("Tarih"), this));
  ust->addWidget(EditTarih1);
  ust->addWidget(new QLabel(QStringLiteral("ile"), this));
  ust->addWidget(EditTarih2);
  ust->addWidget(new QLabel(QStringLiteral("arası"), this));
  ust->addWidget(Dugme(ActionYenile, this));
  ust->addSpacing(12);
  ust->addWidget(CheckKapali);
  ust->addStretch(1);

  auto* dikey = new QSplitter(Qt::Vertical, this);
  dikey->setObjectName(QStringLiteral("Splitter1"));
  root->addWidget(dikey, 1);
  auto* yatay = new QSplitter(Qt::Horizontal, dikey);
  auto* randevular = new QGroupBox(QStringLiteral("RANDEVULAR"), yatay);
  randevular->setObjectName(QStringLiteral("GroupRandevular"));
  auto* rl = new QVBoxLayout(randevular);
  rl->addWidget(new QLabel(QStringLiteral("Bekleyen Randevular"), randevular));
  m_randevuModel = new TKorDataModel(&QRandevu, this);
  m_randevuModel->SetCaption(QStringLiteral("SAAT"), QStringLiteral("Saat"));
  m_randevuModel->SetCaption(QStringLiteral("ADSOY"), QStringLiteral("Adı"));
  m_randevuModel->SetCaption(QStringLiteral("ACK"), QStringLiteral("Açıklama"));
  GridRandevu = Izgara(randevular, "GridRandevu", m_randevuModel);
  rl->addWidget(GridRandevu, 1);
  auto* rb = new QHBoxLayout;
  rb->addStretch(1);
  rb->addWidget(Dugme(ActionRandevuGoruntule, randevular));
  rl->addLayout(rb);
  auto* hastalar = new QGroupBox(QStringLiteral("HASTALAR"), yatay);
  hastalar->setObjectName(QStringLiteral("GroupHastalar"));
  auto* hl = new QVBoxLayout(hastalar);
  m_hstKabulModel = new TKorDataModel(&QHstKabul, this);
  m_hstKabulModel->SetCaption(QStringLiteral("TRH"), QStringLiteral("Tarih"));
  m_hstKabulModel->SetCaption(QStringLiteral("SAAT"), QStringLiteral("Saat"));
  m_hstKabulModel->SetCaption(QStringLiteral("ADSOY"), QStringLiteral("Adı"));
  m_hstKabulModel->SetCaption(QStringLiteral("RANDEVU_TRH"), QStringLiteral("Rand.Trh."));
  m_hstKabulModel->SetCaption(QStringLiteral("RANDEVU_SAAT"), QStringLiteral("Ran.Saati"));
  auto* renkli = new TRenkliModel(QHstKabul, this);
  renkli->setSourceModel(m_hstKabulModel);
  GridHstKabul = Izgara(hastalar, "GridHstKabul", renkli);
  hl->addWidget(GridHstKabul, 1);
  auto* hb = new QHBoxLayout;
  hb->addStretch(1);
  hb->addWidget(Dugme(ActionMuayene, hastalar));
  hb->addWidget(Dugme(ActionHastaKapat, hastalar));
  hl->addLayout(hb);
  yatay->setStretchFactor(0, 2);
  yatay->setStretchFactor(1, 3);
  connect(GridRandevu, &QTableView::doubleClicked, this, [this] { ActionRandevuGoruntuleExecute(); });
  connect(GridHstKabul, &QTableView::doubleClicked, this, [this] { ActionMuayeneExecute(); });

  // The doctor's prescriptions and reports, when those lists are part of the program.
  PageControl1 = new QTabWidget(dikey);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // Adds the tab first and then tries to fill it. If the screen is not registered or is not a
  // TFormQueryG, the empty page stays as a disabled tab, so the tab numbers remain 0 for
  // prescriptions and 1 for reports. The null result is what HastaBul tests before it touches the
  // list.
  const auto gom = [this](const QString& sinif, const QString& baslik) -> TFormQueryG* {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet") + sinif);
    new QVBoxLayout(page);
    page->layout()->setContentsMargins(0, 0, 0, 0);
    const int i = PageControl1->addTab(page, baslik);
    QWidget* w = TScreenRegistry::Create(sinif, page);
    auto* g = qobject_cast<TFormQueryG*>(w);
    if (!g) {
      delete w;
      PageControl1->setTabEnabled(i, false);
      return nullptr;
    }
    TFormOrj::Embed(g, page);
    g->KucukIkonlar();
    return g;
  };
  FormReceteG1 = gom(QStringLiteral("TFormReceteG"), QStringLiteral("Reçeteler"));
  FormRaporG1 = gom(QStringLiteral("TFormRaporG"), QStringLiteral("Raporlar"));
  PageControl1->setEnabled(FormReceteG1 || FormRaporG1);
  // Tab 0 is disabled in this case, so the one usable tab is brought to the front.
  if (!FormReceteG1 && FormRaporG1)
    PageControl1->setCurrentIndex(1);
  dikey->setStretchFactor(0, 3);
  dikey->setStretchFactor(1, 2);
  dikey->setSizes({420, 260});

  connect(EditTarih1, &QDateEdit::dateChanged, this, [this] { ActionYenileExecute(); });
  connect(EditTarih2, &QDateEdit::dateChanged, this, [this] { ActionYenileExecute(); });
  // The first load comes after the embedded lists are created, because HastaBul hands them their
  // conditions. It also comes before the column setup below, which looks the fields up in
  // QRandevu. The appointments grid is arranged once here; the admissions grid is arranged in each
  // HastaBul.
  ActionYenileExecute();
  SadeceSutunlar(GridRandevu, QRandevu, {QStringLiteral("SAAT"), QStringLiteral("ADSOY"), QStringLiteral("ACK")});
  GridRandevu->setColumnWidth(QRandevu.FindField(QStringLiteral("SAAT")), 60);
  GridRandevu->setColumnWidth(QRandevu.FindField(QStringLiteral("ADSOY")), 170);

  // One examination record, reused for every admission.
  if (QWidget* w = TScreenRegistry::Create(QStringLiteral("TFormPoliklinikF"), this)) {
    // The instance is a child of this screen and lives as long as it does. A registered screen of
    // another type is deleted at once, and the null pointer then disables ActionMuayene.
    FormHastaF1 = qobject_cast<TFormQueryF*>(w);
    if (!FormHastaF1)
      delete w;
    else if (m_dm)
      FormHastaF1->QueryEsitle(m_dm->HstKabul);
  }
  ActionMuayene->setEnabled(FormHastaF1 != nullptr);
  ActionHastaKapat->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHastaKapatF")));
  resize(1100, 720);
}

TFormPoliklinikG::~TFormPoliklinikG()
{
  // The grids watch the queries, which go with the screen's members.
  delete GridRandevu;
  delete GridHstKabul;
  delete m_randevuModel;
  delete m_hstKabulModel;
}

int TFormPoliklinikG::Doktor() const { return CurrentUser.Ref; }

void TFormPoliklinikG::ActionYenileExecute()
{
  // When the date check fails, both lists stay as they were.
  if (!KorTarihlerYerinde(this))
    return;
  // One try covers both loads: if RandevuBul throws, HastaBul is not run and the admissions keep
  // their previous rows.
  try {
    RandevuBul();
    HastaBul();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormPoliklinikG::RandevuBul()
{
  QRandevu.Close();
  // The upper bound is the midnight after the second date and is excluded by "<", so the whole
  // last day counts. With both boxes on the 5th, the range runs from the 5th 00:00 up to, but not
  // including, the 6th 00:00.
  QRandevu.Params = {{QStringLiteral("DOKTORREF"), Doktor()},
                     {QStringLiteral("TRH1"), QDateTime(EditTarih1->date(), QTime(0, 0))},
                     {QStringLiteral("TRH2"), QDateTime(EditTarih2->date().addDays(1), QTime(0, 0))}};
  if (m_dm)
    QRandevu.Open();
}

void TFormPoliklinikG::HastaBul()
{
  QHstKabul.Close();
  // The added condition begins with a space and the sorting with a line break, which keeps them
  // apart from the parameter name TARIH2 at the end of the base text. Unless CheckKapali is
  // ticked, only admissions with DURUM 0 are listed.
  QHstKabul.SQL = QString::fromLatin1(kHstKabulSql) +
                  (CheckKapali->isChecked() ? QString() : QStringLiteral(" and H.DURUM = 0")) +
                  QStringLiteral("\n order by H.TRH, H.REF");
  QHstKabul.Params = {{QStringLiteral("DOKTORREF"), Doktor()},
                      {QStringLiteral("TARIH1"), QDateTime(EditTarih1->date(), QTime(0, 0))},
                      {QStringLiteral("TARIH2"), QDateTime(EditTarih2->date().addDays(1), QTime(0, 0))}};
  if (m_dm)
    QHstKabul.Open();
  SadeceSutunlar(GridHstKabul, QHstKabul,
                 {QStringLiteral("TRH"), QStringLiteral("SAAT"), QStringLiteral("ADSOY"), QStringLiteral("RANDEVU_TRH"),
                  QStringLiteral("RANDEVU_SAAT")});
  GridHstKabul->setColumnWidth(QHstKabul.FindField(QStringLiteral("TRH")), 130);
  GridHstKabul->setColumnWidth(QHstKabul.FindField(QStringLiteral("ADSOY")), 170);
  if (FormReceteG1) {
    // Program-made dates and the user's key only: nothing typed reaches this text.
    FormReceteG1->BaslangicSartlari =
        QStringLiteral("TBL_RECETE.RECETE_TARIHI >= '%1' and TBL_RECETE.RECETE_TARIHI < '%2' and TBL_RECETE.DOKTOR_REF = %3")
            .arg(EditTarih1->date().toString(QStringLiteral("yyyy-MM-dd")),
                 EditTarih2->date().addDays(1).toString(QStringLiteral("yyyy-MM-dd")))
            .arg(Doktor());
    FormReceteG1->PanelFilter->hide();
    FormReceteG1->StatusBar->hide();
    FormReceteG1->KapatAc(true);
  }
  if (FormRaporG1) {
    FormRaporG1->QueryG.Close();
    FormRaporG1->StatusBar->hide();
  }
}

int TFormPoliklinikG::SeciliRef(QTableView* grid, TKorQuery& q)
{
  // Returns -1 for a closed or empty query, which the callers test with "ref < 0".
  if (!q.Active() || q.IsEmpty())
    return -1;
  const QModelIndex i = grid->currentIndex();
  // With no current cell the first row is taken, so the buttons also work before anything is
  // clicked. The grid's row number is used as the query's row number; a sorting or filtering proxy
  // put between them would make this return the wrong key.
  const int row = i.isValid() ? i.row() : 0;
  return q.ValueAt(row, q.FindField(QStringLiteral("REF"))).toInt();
}

void TFormPoliklinikG::ActionRandevuGoruntuleExecute()
{
  const int ref = SeciliRef(GridRandevu, QRandevu);
  if (ref < 0)
    return;
  TFormRandevuF f(this);
  if (!f.KayitDegistir(ref))
    return;
  // Only a result of 1 is logged and reloads the appointments; any other result leaves the list
  // untouched.
  if (f.exec() != 1)
    return;
  if (m_dm)
    m_dm->ChangeLog(QStringLiteral("TBL_RANDEVU"), ref, false);
  try {
    RandevuBul();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormPoliklinikG::ActionMuayeneExecute()
{
  const int ref = SeciliRef(GridHstKabul, QHstKabul);
  if (ref < 0 || !FormHastaF1)
    return;
  // The shared record is loaded with the chosen admission first and shown only if that succeeded,
  // so a failed load does not open it on another patient's data.
  if (FormHastaF1->KayitDegistir(ref))
    FormHastaF1->exec();
}

void TFormPoliklinikG::ActionHastaKapatExecute()
{
  const int ref = SeciliRef(GridHstKabul, QHstKabul);
  if (ref < 0)
    return;
  // Unlike the examination record, this screen is created for each use. The unique_ptr deletes it
  // on every way out, including the return for a wrong type; deleting a child also takes it off
  // its parent's list, so it is not deleted twice.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaKapatF"), this));
  auto* f = qobject_cast<TFormQueryF*>(w.get());
  if (!f)
    return;
  if (m_dm)
    f->QueryEsitle(m_dm->HstKabul);
  // The admission key is handed over before KayitDegistir loads the record, so the screen already
  // has it during the load.
  kKapatHastaKabulRef.Set(f, ref);
  f->KayitDegistir(ref);
  if (f->exec() != 1)
    return;
  try {
    // Reloads the admissions so that the list follows the change; a patient whose DURUM is no
    // longer 0 drops out unless CheckKapali is ticked.
    HastaBul();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}
