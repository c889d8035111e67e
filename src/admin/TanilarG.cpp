/*
 * Lists the diagnoses of one admission beside a search over the ICD codes, and adds the chosen
 * code as a new diagnosis. Typing in EditArama starts Timer1, whose handler reads the matches into
 * QIcd; ActionIcdEkleExecute then takes QIcd's current row, saves it through the TFormTanilarF in
 * FormF and reads the list again. ListeOlustur turns the listed rows into the texts ICDRefler and
 * ICDKodlar, and ListeleriYaz stores these in the admission, through the host's data set if one is
 * bound, else by HstKabulRef. So the list has to be read again before the texts are built.
 */
#include "TanilarG.h"

#include "BzbhF.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorGridHeader.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "OzelDurumListesi.h"
#include "ScreenRegistry.h"
#include "TanilarF.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormTanilarG)

namespace {
// The left join keeps a diagnosis in the list even when its ICD_REF is empty or matches no code.
const QString kTanilarGSql = QStringLiteral(
    "select TBL_TANILAR.*, TBL_ICD_KODLARI.GRUP_KODU, TBL_ICD_KODLARI.KOD, TBL_ICD_KODLARI.ACK, TBL_ICD_KODLARI.SEC,\n"
    "  TBL_ICD_KODLARI.GRUP, TBL_ICD_KODLARI.FTR_GRUP, TBL_ICD_KODLARI.BZBH\n"
    "from TBL_TANILAR\n"
    "left outer join TBL_ICD_KODLARI on TBL_ICD_KODLARI.REF = TBL_TANILAR.ICD_REF");
// The order of the columns counts: the design of GridIcd hides and sizes them by position, REF
// being 0 and BZBH 4.
const QString kIcdSql = QStringLiteral("select REF, KOD, ACK, FTR_GRUP, BZBH from TBL_ICD_KODLARI");
const QString kAyrac = QStringLiteral(", ");

bool TanilarGEditing(const TKorDataSet& ds)
{
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}
}  // namespace

TFormTanilarG::TFormTanilarG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormTanilarG"));
  setWindowTitle(QStringLiteral("Tanılar"));
  TableName = QStringLiteral("TBL_TANILAR");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Tanilar, QueryG);
  // Set after QueryEsitle, so that the joined select is the one that stays.
  QueryG.SQL = kTanilarGSql;
  // showEvent opens the list itself, once the condition on the admission is in place.
  AutoOpenOnShow = false;
  Siralama = QStringLiteral("TBL_TANILAR.REF");
  // FormF is made here and not on first use, because showEvent and the add actions cast it to
  // TFormTanilarF and write to it.
  FormF = new TFormTanilarF(this);
  // The description is what a reader looks for: it gets the room.
  ListeSutunlari(this, {{QStringLiteral("KOD"), QStringLiteral("ICD Kodu"), 80},
                        {QStringLiteral("ACK"), QStringLiteral("Açıklama"), 260},
                        {QStringLiteral("TIP"), QStringLiteral("Tanı Tipi")},
                        {QStringLiteral("BIRINCIL"), QStringLiteral("Birincil")},
                        {QStringLiteral("GRUP_KODU"), QStringLiteral("Grup Kodu")},
                        {QStringLiteral("GRUP"), QStringLiteral("Grup")},
                        {QStringLiteral("FTR_GRUP"), QStringLiteral("FTR Grup")},
                        {QStringLiteral("MEDULA_OZEL_DURUM"), QStringLiteral("Özel Durum")}});
  SutunKodListesi(this, QStringLiteral("TIP"), TaniTipiListesi());
  SutunKodListesi(this, QStringLiteral("BIRINCIL"), BirincilListesi());
  QVariantList ozel;
  for (const QString& d : MedulaOzelDurumDegerleri())
    ozel << d;
  SutunKodListesi(this, QStringLiteral("MEDULA_OZEL_DURUM"), MedulaOzelDurumAcklari(), ozel);

  ActionIcdEkle = NewAction(this, "ActionIcdEkle", QStringLiteral("Icd Ekle"), QStringLiteral("ICD'yi ekle (Ctrl+Enter)"),
                            QKeySequence(Qt::CTRL | Qt::Key_Return));
  ActionBulasici = NewAction(this, "ActionBulasici", QStringLiteral("Bulaşıcı Hastalık Bildirim"),
                             QStringLiteral("Bulaşıcı hastalık bildirim."));
  ActionBulasici_K = NewAction(this, "ActionBulasici_K", QStringLiteral("BZBH"), QStringLiteral("Bulaşıcı hastalık bildirim."));
  // sender() is the action here, neither GridIcd nor null, so a waiting search runs first and the
  // focus returns to the search box.
  connect(ActionIcdEkle, &QAction::triggered, this, [this] { ActionIcdEkleExecute(sender()); });
  connect(ActionBulasici, &QAction::triggered, this, [this] { ActionBulasiciExecute(); });
  connect(ActionBulasici_K, &QAction::triggered, this, [this] { ActionBulasiciExecute(); });
  ToolBar1->addAction(ActionBulasici_K);
  PopupMenu1->addAction(ActionBulasici);

  // The search pane beside the diagnoses.
  auto* pane = new QWidget(Panel1);
  pane->setObjectName(QStringLiteral("PanelArama"));
  auto* pv = new QVBoxLayout(pane);
  pv->setContentsMargins(4, 0, 0, 0);
  auto* ara = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Arama"), pane);
  EditArama = new QLineEdit(pane);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  label->setBuddy(EditArama);
  BuyukHarfKutusu(EditArama);
  EditArama->installEventFilter(this);
  ButtonIcdEkle = new QToolButton(pane);
  ButtonIcdEkle->setObjectName(QStringLiteral("ButtonIcdEkle"));
  ButtonIcdEkle->setDefaultAction(ActionIcdEkle);
  ButtonIcdEkle->setToolTip(QStringLiteral("ICD'yi ekle (Ctrl+Enter veya F8)"));
  ara->addWidget(label);
  ara->addWidget(EditArama, 1);
  ara->addWidget(ButtonIcdEkle);
  pv->addLayout(ara);

  QIcd.Connection = Dm() ? &Dm()->AppConnection : nullptr;
  QIcd.Name = QStringLiteral("QIcd");
  QIcd.ReadOnly = true;
  QIcd.SQL = kIcdSql;
  OrjIcdSql = kIcdSql;
  QIcdSrc = new TKorDataModel(&QIcd, this);
  QIcdSrc->SetCaption(QStringLiteral("KOD"), QStringLiteral("Kod"));
  QIcdSrc->SetCaption(QStringLiteral("ACK"), QStringLiteral("Açıklama"));
  QIcdSrc->SetCaption(QStringLiteral("FTR_GRUP"), QStringLiteral("FTR"));
  GridIcd = new QTableView(pane);
  GridIcd->setObjectName(QStringLiteral("GridIcd"));
  KorSutunDuzeniTutan(GridIcd);
  GridIcd->setModel(QIcdSrc);
  GridIcd->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridIcd->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridIcd->setSelectionMode(QAbstractItemView::SingleSelection);
  GridIcd->verticalHeader()->hide();
  GridIcd->horizontalHeader()->setStretchLastSection(false);
  // Each search reads the codes anew (an empty text closes them): the header keeps the
  // columns over every reading, the design is given once.
  KorSutunTasarimi(GridIcd, [this] {
    // REF and BZBH are read, not shown.
    GridIcd->setColumnHidden(0, true);
    GridIcd->setColumnHidden(4, true);
    GridIcd->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    GridIcd->setColumnWidth(1, 70);
    GridIcd->setColumnWidth(3, 40);
  });
  // ActionIcdEkleExecute reads the current record of QIcd, not the selection of the grid, so the
  // record has to follow each move in the grid.
  connect(GridIcd->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    if (i.isValid() && QIcd.Active() && i.row() != QIcd.RecNo())
      QIcd.SetRecNo(i.row());
  });
  connect(GridIcd, &QAbstractItemView::doubleClicked, this, [this] { ActionIcdEkleExecute(GridIcd); });
  pv->addWidget(GridIcd, 1);

  auto* olarak = new QGroupBox(QStringLiteral("... olarak ekle"), pane);
  auto* of = new QFormLayout(olarak);
  ComboTaniTipi = KodKutusu(olarak, "ComboTaniTipi", TaniTipiListesi(), {}, false);
  // A new diagnosis starts as 2 "Kesin tanı" and, below, as 1 "Evet" for primary, until the user
  // chooses otherwise.
  ComboTaniTipi->setCurrentIndex(ComboTaniTipi->findData(2));
  ComboBirincil = KodKutusu(olarak, "ComboBirincil", BirincilListesi(), {}, false);
  ComboBirincil->setCurrentIndex(ComboBirincil->findData(1));
  of->addRow(QStringLiteral("Tanı Tipi"), ComboTaniTipi);
  of->addRow(QStringLiteral("Birincil?"), ComboBirincil);
  pv->addWidget(olarak);

  // The grid leaves the panel's layout before it goes into the splitter, where it shares the width
  // with the search pane at 3 to 2.
  auto* pl = qobject_cast<QVBoxLayout*>(Panel1->layout());
  pl->removeWidget(DBGrid);
  auto* split = new QSplitter(Qt::Horizontal, Panel1);
  split->setObjectName(QStringLiteral("Splitter1"));
  split->addWidget(DBGrid);
  split->addWidget(pane);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  pl->addWidget(split);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // Each change of the text restarts the timer, so the search runs about a second after the last
  // key and not once per letter. A valid SonTusaBasma means that a search is still waiting.
  connect(EditArama, &QLineEdit::textChanged, this, [this] {
    SonTusaBasma = QDateTime::currentDateTime();
    Timer1->start();
  });
}

// The grid goes first, then its model, both while QIcd still exists. Left to the parent's clean-up
// they would outlive QIcd, which is destroyed as a member before the child widgets are.
TFormTanilarG::~TFormTanilarG()
{
  delete GridIcd;
  GridIcd = nullptr;
  delete QIcdSrc;  // it watches QIcd
  QIcdSrc = nullptr;
}

void TFormTanilarG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  if (HstKabulRef > 0) {
    // For admission 57 the condition reads "TBL_TANILAR.HSTKABUL_REF = 57". It must be set before
    // KapatAc, which reads the list with it.
    BaslangicSartlari = QStringLiteral("TBL_TANILAR.HSTKABUL_REF = ") + QString::number(HstKabulRef);
    static_cast<TFormTanilarF*>(FormF)->HstKabulRef = HstKabulRef;
    if (QIcd.Active())
      GridIcd->setColumnHidden(3, false);
    try {
      KapatAc(true);
    } catch (const EKorError& ex) {
      Prompter().Error(HataMetni(ex));
    }
  }
  EditArama->setFocus();
}

void TFormTanilarG::hideEvent(QHideEvent* e)
{
  // The texts are brought up to date for a host that reads them after the screen closes. Nothing
  // is stored here.
  if (QueryG.Active())
    ListeOlustur();
  TFormQueryG::hideEvent(e);
}

bool TFormTanilarG::eventFilter(QObject* o, QEvent* e)
{
  if (o == EditArama && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F8:
      ActionIcdEkleExecute(EditArama);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The arrows move through the results while the focus stays in the search box.
      if (QIcd.Active() && !QIcd.IsEmpty()) {
        // The row is held within the list: Up on row 0 gives -1 and stays at 0, Down on row 4 of 5
        // gives 5 and stays at 4.
        const int row = std::clamp(QIcd.RecNo() + (k->key() == Qt::Key_Up ? -1 : 1), 0, QIcd.RecordCount() - 1);
        GridIcd->selectRow(row);
        QIcd.SetRecNo(row);
      }
      return true;
    default:
      break;
    }
  }
  return TFormQueryG::eventFilter(o, e);
}

// Does nothing when no search is waiting or the last key is 400 ms old or less. KodEkle and
// ActionIcdEkleExecute set the time one second back to get past this test at once.
void TFormTanilarG::Timer1Timer()
{
  if (!SonTusaBasma.isValid() || SonTusaBasma.msecsTo(QDateTime::currentDateTime()) <= 400)
    return;
  QIcd.Close();
  // Every search starts from the plain select, as the condition of the one before was appended to
  // the SQL. With an empty text the codes stay closed.
  QIcd.SQL = OrjIcdSql;
  QIcd.Params.clear();
  const QString text = EditArama->text();
  if (!text.isEmpty()) {
    // One parameter serves both conditions, so a text matches anywhere in the code or in the
    // description.
    const QString p = QStringLiteral(":ARAMA");
    QIcd.SQL += QStringLiteral("\nwhere ") + SearchLikeCondition(QStringLiteral("KOD"), p) + QStringLiteral(" or ") +
                SearchLikeCondition(QStringLiteral("ACK"), p) + QStringLiteral("\norder by KOD");
    QIcd.SetParam(QStringLiteral("ARAMA"), QStringLiteral("%") + SearchPatternText(text) + QStringLiteral("%"));
    try {
      QIcd.Open();
      if (!QIcd.IsEmpty())
        GridIcd->selectRow(0);
    } catch (const EKorError& e) {
      Prompter().Error(HataMetni(e));
    }
  }
  // Cleared after a failed reading too, so the same error is not raised again by the next tick.
  SonTusaBasma = QDateTime();
  Timer1->stop();
}

// Rows with REF 12 and 15 and codes A01 and J18 give "12, 15" and "A01, J18". An open list without
// rows gives empty texts, which is how the last deletion reaches the admission.
void TFormTanilarG::ListeOlustur()
{
  // A list not read says nothing of the diagnoses: the lists stay as the host gave them.
  if (!QueryG.Active())
    return;
  QStringList refs, kodlar;
  QString birincil;
  const int r = QueryG.FindField(QStringLiteral("REF"));
  const int k = QueryG.FindField(QStringLiteral("KOD"));
  const int b = QueryG.FindField(QStringLiteral("BIRINCIL"));
  for (int i = 0; i < QueryG.RecordCount(); ++i) {
    refs << QueryG.ValueAt(i, r).toString();
    kodlar << QueryG.ValueAt(i, k).toString();
    // If several rows are marked primary, the last one wins.
    if (QueryG.ValueAt(i, b).toInt() == 1)
      birincil = kodlar.last();
  }
  // With no row marked, the first code of the list stands as the primary one.
  if (birincil.isEmpty() && !kodlar.isEmpty())
    birincil = kodlar.first();
  ICDRefler = refs.join(kAyrac);
  ICDKodlar = kodlar.join(kAyrac);
  ICDBirincilKod = birincil;
}

// A variant that holds no data set gives null, and the admission is then reached through
// HstKabulRef.
void TFormTanilarG::HstKabulBagla(const QVariant& DataSet) { HstKabulDS = DataSet.value<TKorDataSet*>(); }

// Adds a code without the user typing it. True means that the code was found and handed on, not
// that a row was stored: ActionIcdEkleExecute can still turn it down as a duplicate.
bool TFormTanilarG::KodEkle(const QString& Kod)
{
  EditArama->setText(Kod);
  // As if the pause had passed.
  SonTusaBasma = QDateTime::currentDateTime().addSecs(-1);
  Timer1Timer();
  // The search matches parts, so "A01" also brings A01.1. Locate moves to the row of the code
  // itself.
  if (!QIcd.Active() || !QIcd.Locate(QStringLiteral("KOD"), Kod, true))
    return false;
  ActionIcdEkleExecute(nullptr);
  return true;
}

// Rebuilds the two texts from the list and stores them in the admission. An error goes on to the
// caller, which has to undo the diagnosis row as well.
void TFormTanilarG::ListeleriYaz()
{
  ListeOlustur();
  if (HstKabulDS) {
    TKorDataSet& ds = *HstKabulDS;
    // The host may be in the middle of editing its row. It gets the same state back: Edit is
    // called again after the Post below if it was editing before.
    const bool editteydi = TanilarGEditing(ds);
    TKorField refler = ds.FieldByName(QStringLiteral("ICD_REFLERI"));
    TKorField kodlar = ds.FieldByName(QStringLiteral("ICD_KODLARI"));
    const QVariant eskiRefler = refler.Value(), eskiKodlar = kodlar.Value();
    if (!editteydi)
      ds.Edit();
    try {
      refler.SetValue(ICDRefler);
      kodlar.SetValue(ICDKodlar);
      ds.Post();
    } catch (const EKorError&) {
      // The host's row shows what is stored.
      if (!editteydi) {
        ds.Cancel();
      } else {
        // Cancel would throw away what the user has typed in the host's other fields, so only the
        // two lists are put back.
        refler.SetValue(eskiRefler);
        kodlar.SetValue(eskiKodlar);
      }
      throw;
    }
    if (editteydi)
      ds.Edit();
    return;
  }
  if (HstKabulRef <= 0 || !Dm())
    return;
  // Shown on its own, the screen writes the admission's two lists itself.
  TKorQuery q(&Dm()->AppConnection);
  q.SetTableName(QStringLiteral("TBL_HSTKABUL"));
  q.SQL = QStringLiteral("select REF, ICD_REFLERI, ICD_KODLARI from TBL_HSTKABUL where REF = :REF");
  q.SetParam(QStringLiteral("REF"), HstKabulRef);
  q.Open();
  if (q.IsEmpty())
    return;
  q.Edit();
  q.FieldByName(QStringLiteral("ICD_REFLERI")).SetValue(ICDRefler);
  q.FieldByName(QStringLiteral("ICD_KODLARI")).SetValue(ICDKodlar);
  q.Post();
}

// For the add, change and delete actions, which have no transaction of their own at this point.
// ActionIcdEkleExecute calls ListeleriYaz directly, inside the transaction it holds.
void TFormTanilarG::ListeleriYazGoster()
{
  IcIslemdeYap(DM, [this] { ListeleriYaz(); });
}

// Gives the patient and the day of the admission, from the host's row if it is open, else from the
// table. True does not promise usable values: the key can be null or the date invalid, so the
// caller tests both.
bool TFormTanilarG::HastaVeGun(QVariant& Kimlik, QDate& Gun)
{
  if (HstKabulDS && HstKabulDS->Active()) {
    Kimlik = HstKabulDS->FieldByName(QStringLiteral("KIMLIK_REF")).Value();
    Gun = HstKabulDS->FieldByName(QStringLiteral("TRH")).AsDateTime().date();
    return true;
  }
  if (HstKabulRef <= 0 || !Dm())
    return false;
  QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select KIMLIK_REF, TRH from TBL_HSTKABUL where REF = ?"), {HstKabulRef});
  if (!q.next())
    return false;
  Kimlik = q.value(0);
  Gun = q.value(1).toDateTime().date();
  return true;
}

void TFormTanilarG::ActionIcdEkleExecute(QObject* Sender)
{
  // A search still waiting for its pause runs first and is shown: the grid may still hold the
  // codes of the text before, and what is added is only ever a code the doctor has seen. The
  // next press adds it. A double click is on a row the grid shows.
  if (SonTusaBasma.isValid() && Sender != GridIcd) {
    SonTusaBasma = QDateTime::currentDateTime().addSecs(-1);
    Timer1Timer();
    return;
  }
  if (!QIcd.Active() || QIcd.IsEmpty() || !FormF)
    return;
  // The values are taken out before anything is saved. Whether the disease is notifiable is needed
  // only at the end.
  const int icdRef = QIcd.FieldByName(QStringLiteral("REF")).AsInteger();
  const QString kod = QIcd.FieldByName(QStringLiteral("KOD")).AsString();
  const bool bildirimli = QIcd.FieldByName(QStringLiteral("BZBH")).AsInteger() == 1;
  // 1. Already a diagnosis of this admission: nothing to do.
  for (const QString& k : ICDKodlar.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (AnsiUpperCaseTr(k.trimmed()) == AnsiUpperCaseTr(kod))
      return;
  TDM* dm = DM;
  // 2. The same code for the same patient on the same day from another admission.
  QVariant kimlik;
  QDate gun;
  // Only the day of TRH counts, so admissions at 09:00 and at 15:00 clash. The present admission
  // is left out by its REF. When patient or day is unknown the test is skipped and the code is
  // added.
  if (HastaVeGun(kimlik, gun) && !kimlik.isNull() && gun.isValid()) {
    const int n = dm->CountWhere(
        QStringLiteral("TBL_TANILAR T join TBL_HSTKABUL H on H.REF = T.HSTKABUL_REF"),
        QStringLiteral("T.ICD_REF = :ICD AND H.KIMLIK_REF = :KIMLIK AND CAST(H.TRH AS date) = :GUN AND H.REF <> :KABUL"),
        {{QStringLiteral("ICD"), icdRef}, {QStringLiteral("KIMLIK"), kimlik}, {QStringLiteral("GUN"), gun}, {QStringLiteral("KABUL"), HstKabulRef}});
    if (n > 0) {
      Prompter().Error(QStringLiteral("Bu tanı (") + kod + QStringLiteral(") bu hastaya bugün başka bir servisten zaten eklenmiş."));
      return;
    }
  }
  // 3.-4. The row and the admission's lists are stored together or not at all.
  auto* f = static_cast<TFormTanilarF*>(FormF);
  f->HstKabulRef = HstKabulRef;
  // From here each way out must end in Commit or Rollback: a refused save, an error and the normal
  // end each do so.
  TKorTransaction islem(*dm);
  int yeni = -1;
  try {
    f->YeniKayitAc();
    f->QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(HstKabulRef);
    f->QueryF.FieldByName(QStringLiteral("ICD_REF")).SetValue(icdRef);
    f->QueryF.FieldByName(QStringLiteral("TIP")).SetValue(ComboTaniTipi->currentData(KorValueRole));
    const QVariant b = ComboBirincil->currentData(KorValueRole);
    // Without a choice in the box the diagnosis is stored as not primary.
    f->QueryF.FieldByName(QStringLiteral("BIRINCIL")).SetValue(b.isNull() || !b.isValid() ? QVariant(0) : b);
    if (!f->ActionKaydetExecute()) {  // it has said why
      islem.Rollback();
      return;
    }
    yeni = f->SonKayitRef;
    // The list is read again before ListeleriYaz, which builds its texts from the listed rows. The
    // other way round the new code would be missing from the admission.
    KapatAc(true);
    ListeleriYaz();
    islem.Commit();
  } catch (const EKorError& e) {
    // After the rollback the list is read again, so that the row just undone leaves the grid and
    // the texts. If that reading fails too, its error is dropped and the first one, the real
    // cause, is shown.
    islem.Rollback();
    try {
      KapatAc(true);
    } catch (const EKorError&) {
    }
    ListeOlustur();
    Prompter().Error(HataMetni(e));
    return;
  }
  // The new row has to be the current one, because ActionBulasiciExecute reports the diagnosis
  // that CurrentRef gives.
  LocateRef(yeni);
  // 5. A notifiable disease is reported at once.
  if (bildirimli) {
    // This comes after the Commit: no transaction stays open while the dialogs wait, and the
    // diagnosis remains even if the report is abandoned.
    Prompter().Info(QStringLiteral("Bu hastalık, bildirimi zorunlu bir bulaşıcı hastalıktır."));
    ActionBulasiciExecute();
  }
  // 6.
  EditArama->clear();
  // KodEkle passes null and the focus then stays where it is. Emptying the box also counts as a
  // change of text, so the timer closes the code list about a second later.
  if (Sender)
    EditArama->setFocus();
}

// Looks for the report by the key of the current diagnosis. Without a current row there is nothing
// to report.
void TFormTanilarG::ActionBulasiciExecute()
{
  const int tani = CurrentRef();
  if (tani < 1)
    return;
  TFormBzbhF f(this);
  if (!f.KayitDegistir(QStringLiteral("HSTKABUL_TANI_REF = :TANI"), true, {{QStringLiteral("TANI"), tani}}))
    return;
  f.YeniBildirim(HstKabulRef, tani);
  f.exec();
}

void TFormTanilarG::ActionKayitEkleExecute()
{
  // The form writes this key into the new row when it is shown, so it is handed over before the
  // base opens the form.
  if (FormF)
    static_cast<TFormTanilarF*>(FormF)->HstKabulRef = HstKabulRef;
  TFormQueryG::ActionKayitEkleExecute();
  // The lists are written without asking whether a row was really stored. After a cancelled entry
  // the texts are simply built again from the same rows.
  ListeleriYazGoster();
}

void TFormTanilarG::ActionKayitDegistirExecute()
{
  TFormQueryG::ActionKayitDegistirExecute();
  ListeleriYazGoster();
}

void TFormTanilarG::ActionKayitSilExecute()
{
  TFormQueryG::ActionKayitSilExecute();
  // The code of the deleted row must leave the admission's lists too, else step 1 of
  // ActionIcdEkleExecute would still take it for present.
  ListeleriYazGoster();
}

// The focus decides what choosing means: in the list of diagnoses it is the ordinary choice of a
// row, elsewhere it adds the current ICD code.
void TFormTanilarG::ActionKayitSecExecute()
{
  if (DBGrid->hasFocus())
    TFormQueryG::ActionKayitSecExecute();
  else
    ActionIcdEkleExecute(sender());
}
