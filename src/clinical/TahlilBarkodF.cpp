/*
 * Lists the sub-tests of one laboratory request that a device measures and gives the ticked ones a
 * common barcode and device position. FormShow has SatirlariYukle copy them from TBL_ALINAN_LAB
 * into a working table, which QTahlil and the grid then edit; LabRef must therefore be set before
 * the screen is shown. Ticks and positions typed in the grid stay in that working table, while
 * BarkodUret writes to it and to TBL_ALINAN_LAB in one transaction. The label takes its barcode
 * from the current row of QTahlil, so the grid's selection and the dataset's position are kept
 * together.
 */
#include "TahlilBarkodF.h"

#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorTempTables.h"
#include "KorText.h"
#include "LabOrtak.h"
#include "ReportButtonMenu.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormTahlilBarkodF)

namespace {

// The grid of the working rows: "Seç" a check box, "Poz." typed, the rest shown.
class TTahlilModel : public TKorDataModel {
public:
  using TKorDataModel::TKorDataModel;
  // Columns are found by field name, not by a fixed number. While the dataset is closed the answer
  // is -1, which matches no real column.
  int Sutun(const char* f) const { return DataSet()->Active() ? DataSet()->FindField(QLatin1String(f)) : -1; }
  Qt::ItemFlags flags(const QModelIndex& i) const override
  {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (i.column() == Sutun("SEC"))
      f |= Qt::ItemIsUserCheckable;
    else if (i.column() == Sutun("CIHAZ_POS"))
      f |= Qt::ItemIsEditable;
    return f;
  }
  QVariant data(const QModelIndex& i, int role) const override
  {
    // The tick comes from the stored number, where only 1 counts as checked. The display text is
    // blanked so that the digit does not appear beside the box.
    if (DataSet()->Active() && i.column() == Sutun("SEC")) {
      if (role == Qt::CheckStateRole)
        return DataSet()->ValueAt(i.row(), i.column()).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::DisplayRole || role == Qt::EditRole)
        return {};
    }
    return TKorDataModel::data(i, role);
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override
  {
    TKorDataSet* ds = DataSet();
    try {
      if (role == Qt::CheckStateRole && i.column() == Sutun("SEC")) {
        // Edit and Post work on the dataset's current record, so it must first be moved to the row
        // being changed, which need not be the selected one.
        ds->SetRecNo(i.row());
        ds->Edit();
        // The view hands over a Qt check state, in which checked is 2; the table holds 1 or 0.
        ds->FieldByName(QStringLiteral("SEC")).SetValue(v.toInt() == Qt::Checked ? 1 : 0);
        ds->Post();
        return true;
      }
      if (role == Qt::EditRole && i.column() == Sutun("CIHAZ_POS")) {
        ds->SetRecNo(i.row());
        ds->Edit();
        // Cleaned again although the editor has done so, because setData can be reached without
        // it. Ten characters is the width of the CIHAZ_POS field.
        ds->FieldByName(QStringLiteral("CIHAZ_POS")).SetValue(TFormTahlilBarkodF::PozisyonMetni(v.toString()).trimmed().left(10));
        ds->Post();
        return true;
      }
    } catch (const EKorError& e) {
      // The error stops here, since an exception must not travel through the view's event
      // handling; the false below tells the view that nothing was accepted.
      Prompter().Error(HataMetni(e));
    }
    return false;
  }
};

// A position box, in the grid as above it: at most ten letters, the device's alphabet as typed.
void PozisyonKutusu(QLineEdit* e)
{
  e->setMaxLength(10);
  // textEdited fires for the user's typing only, so the setText below does not call this slot
  // again.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const QString p = TFormTahlilBarkodF::PozisyonMetni(t);
    if (p != t) {
      // setText sends the cursor to the end. Without putting it back, a letter typed in the middle
      // of a position would make the next one land behind the last character.
      const int at = e->cursorPosition();
      e->setText(p);
      e->setCursorPosition(at);
    }
  });
}

// The one typed cell ("Poz.") takes what its box takes.
class TPozisyonDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
  {
    // The base delegate picks the editor from the type of the value; only a line edit receives the
    // position rule, and any other editor is returned unchanged.
    QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
    if (auto* e = qobject_cast<QLineEdit*>(w))
      PozisyonKutusu(e);
    return w;
  }
};

}  // namespace

// Holds the label report by value, so frxBarkod, which points at it, is valid only as long as this
// struct lives.
struct TFormTahlilBarkodF::Impl {
  TKorReport Etiket;
  TTahlilModel* Model = nullptr;
};

TFormTahlilBarkodF::TFormTahlilBarkodF(QWidget* parent)
    : TFormQueryF(parent), QTahlil(nullptr, QStringLiteral("TAHLIL")), d(std::make_unique<Impl>())
{
  setObjectName(QStringLiteral("FormTahlilBarkodF"));
  setWindowTitle(QStringLiteral("Barkod Basımı"));
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  resize(640, 440);
  frxBarkod = &d->Etiket;
  d->Etiket.Name = QStringLiteral("frxBarkod");
  KorAddReportComponent(this, frxBarkod);
  QFile f(QStringLiteral(":/rapor/TahlilBarkod.xml"));
  if (f.open(QIODevice::ReadOnly))
    d->Etiket.LoadFromXml(QString::fromUtf8(f.readAll()));

  // "Uygula" produces the barcodes; "&Kapat" (and the hidden save) close the screen.
  disconnect(ActionUygula, &QAction::triggered, this, nullptr);
  connect(ActionUygula, &QAction::triggered, this, [this] { BarkodUret(); });
  // Connections add up in Qt: a slot of this object already on the signal would run beside the new
  // one, so the old ones go first, here as for ActionUygula above.
  disconnect(ActionKaydet, &QAction::triggered, this, nullptr);
  connect(ActionKaydet, &QAction::triggered, this, [this] { close(); });
  ActionKaydet->setVisible(false);
  // F2, every screen's save key, hands a position typed in the grid to its row here, as
  // leaving the cell does (the rows are the barcodes' working table: nothing else to save).
  auto* hucreyiKaydet = new QAction(this);
  hucreyiKaydet->setObjectName(QStringLiteral("ActionHucreyiKaydet"));
  hucreyiKaydet->setShortcut(QKeySequence(Qt::Key_F2));
  addAction(hucreyiKaydet);
  connect(hucreyiKaydet, &QAction::triggered, this, [this] { HucreyiAktar(); });
  ActionVazgec->setText(QStringLiteral("&Kapat"));
  ActionVazgec->setToolTip(QStringLiteral("Pencereyi kapat"));
  ActionYazdir = new QAction(QStringLiteral("Barkod Bas"), this);
  ActionYazdir->setObjectName(QStringLiteral("ActionYazdir"));
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
  ActionTumunuSec = new QAction(QStringLiteral("Tüm Kayıtları Seç"), this);
  ActionTumunuSec->setObjectName(QStringLiteral("ActionTumunuSec"));
  connect(ActionTumunuSec, &QAction::triggered, this, [this] { TumunuSec(true); });
  ActionTumunuBirak = new QAction(QStringLiteral("Tüm Kayıtların Seçimini Kaldır"), this);
  ActionTumunuBirak->setObjectName(QStringLiteral("ActionTumunuBirak"));
  connect(ActionTumunuBirak, &QAction::triggered, this, [this] { TumunuSec(false); });

  auto* outer = new QVBoxLayout(GroupBox1);
  auto* form = new QFormLayout;
  outer->addLayout(form);
  EditBarkod = new QLineEdit(GroupBox1);
  EditBarkod->setObjectName(QStringLiteral("EditBarkod"));
  EditBarkod->setReadOnly(true);
  EditBarkod->setMaximumWidth(200);
  form->addRow(QStringLiteral("Barkod"), EditBarkod);
  EditPozisyon = new QLineEdit(GroupBox1);
  EditPozisyon->setObjectName(QStringLiteral("EditPozisyon"));
  EditPozisyon->setMaximumWidth(200);
  PozisyonKutusu(EditPozisyon);
  form->addRow(QStringLiteral("Pozisyon"), EditPozisyon);

  GridTahlil = new QTableView(GroupBox1);
  GridTahlil->setObjectName(QStringLiteral("GridTahlil"));
  GridTahlil->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridTahlil->verticalHeader()->hide();
  GridTahlil->setContextMenuPolicy(Qt::ActionsContextMenu);
  GridTahlil->addAction(ActionTumunuSec);
  GridTahlil->addAction(ActionTumunuBirak);
  d->Model = new TTahlilModel(&QTahlil, this);
  d->Model->SetCaption(QStringLiteral("SEC"), QStringLiteral("Seç"));
  d->Model->SetCaption(QStringLiteral("ACK"), QStringLiteral("Açıklama"));
  d->Model->SetCaption(QStringLiteral("CIHAZ_KODU"), QStringLiteral("Test"));
  d->Model->SetCaption(QStringLiteral("CIHAZ_POS"), QStringLiteral("Poz."));
  d->Model->SetCaption(QStringLiteral("BARKOD"), QStringLiteral("Barkod"));
  d->Model->SetCaption(QStringLiteral("REF"), QStringLiteral("Ref"));
  GridTahlil->setModel(d->Model);
  GridTahlil->setItemDelegate(new TPozisyonDelegate(GridTahlil));
  // Connected only after setModel, which gives the view a new selection model. It moves the
  // dataset to the row the user enters, the one EtiketHazirla reads; the comparison spares a move
  // to the record already current.
  connect(GridTahlil->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    if (i.isValid() && QTahlil.Active() && i.row() != QTahlil.RecNo())
      QTahlil.SetRecNo(i.row());
  });
  outer->addWidget(GridTahlil, 1);

  auto* bar = new QHBoxLayout;
  for (QAction* a : {ActionUygula, ActionYazdir}) {
    auto* b = new QPushButton(a->text(), GroupBox1);
    // The button's name comes from the action's: dropping the six letters of "Action" turns
    // "ActionYazdir" into "BtnYazdir".
    b->setObjectName(QStringLiteral("Btn") + a->objectName().mid(6));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    // A button does not follow an action by itself, so its enabled state is copied at each change,
    // such as the one FormShow makes to ActionUygula.
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    bar->addWidget(b);
  }
  bar->addStretch(1);
  outer->addLayout(bar);

  // The working table: one row per sub-test of the request that a device measures.
  QTahlil.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
  // The definitions shape the working table, so the names must match the insert in SatirlariYukle
  // and the widths the left() cuts there. REF is defined first because that method moves column 0
  // to the end.
  QTahlil.AddFieldDef(QStringLiteral("SEC"), TFieldType::ftSmallint);
  QTahlil.AddFieldDef(QStringLiteral("ACK"), TFieldType::ftString, 100);
  QTahlil.AddFieldDef(QStringLiteral("CIHAZ_KODU"), TFieldType::ftString, 10);
  QTahlil.AddFieldDef(QStringLiteral("BARKOD"), TFieldType::ftString, 20);
  QTahlil.AddFieldDef(QStringLiteral("CIHAZ_DURUM"), TFieldType::ftSmallint);
  QTahlil.AddFieldDef(QStringLiteral("CIHAZ_POS"), TFieldType::ftString, 10);
  // Without a connection no table is made and TahlilTablosu stays empty, which SatirlariYukle
  // takes as its sign to do nothing.
  if (Dm()) {
    m_temp = std::make_unique<TKorTempTables>(*Dm());
    TahlilTablosu = m_temp->Create(QTahlil, m_temp->NewName(QStringLiteral("TAHLIL")));
    // The rows shown come back into the table should the session be replaced.
    Dm()->KeepWorkTableRows(TahlilTablosu, &QTahlil);
  }
}

TFormTahlilBarkodF::~TFormTahlilBarkodF()
{
  // The grid is a child widget and is destroyed after the members, QTahlil among them, so it must
  // let go of the model first. The dataset is then closed before its table is dropped.
  GridTahlil->setModel(nullptr);
  QTahlil.Close();
  m_temp.reset();  // drops the working table
}

// Request 1234 gives "0001234"; 12345678 is already longer than seven digits and stays whole.
QString TFormTahlilBarkodF::BarkodMetni(int LabRef) { return QStringLiteral("%1").arg(LabRef, 7, 10, QLatin1Char('0')); }

QString TFormTahlilBarkodF::PozisyonMetni(const QString& Yazilan)
{
  // Turkish upper case turns i into İ and ı into I, and the replacements then fold İ and Ş: "şi1"
  // becomes "Şİ1" and then "SI1".
  QString s = AnsiUpperCaseTr(Yazilan);
  s.replace(QChar(0x130), QLatin1Char('I'));  // İ
  s.replace(QChar(0x15E), QLatin1Char('S'));  // Ş
  return s;
}

void TFormTahlilBarkodF::FormShow()
{
  TFormQueryF::FormShow();
  SatirlariYukle();
  // With no open row set there is nothing to give a barcode to.
  ActionUygula->setEnabled(QTahlil.Active());
}

void TFormTahlilBarkodF::SatirlariYukle()
{
  if (!Dm() || TahlilTablosu.isEmpty())
    return;
  // The rows are deleted and inserted again below, so the current one is remembered by its REF; -1
  // stands for none.
  const int ref = QTahlil.Active() && QTahlil.RecNo() >= 0 ? QTahlil.FieldByName(QStringLiteral("REF")).AsInteger() : -1;
  QTahlil.Close();
  Dm()->AppConnection.Exec(QStringLiteral("delete from ") + TahlilTablosu);
  // Each reload ticks all rows again, since SEC is inserted as 1. The test on CIHAZ_TEST_ADI drops
  // sub-tests whose device name is null or empty.
  Dm()->AppConnection.Exec(
      QStringLiteral("insert into %1 (REF, SEC, ACK, CIHAZ_KODU, BARKOD, CIHAZ_DURUM, CIHAZ_POS)\n"
                     "select L.REF, 1, T.ACK, left(T.CIHAZ_TEST_ADI, 10), left(L.BARKOD, 20), L.CIHAZ_DURUM, L.CIHAZ_POS\n"
                     "from TBL_ALINAN_LAB L\n"
                     "join TBL_TAHLIL_TNM T on T.REF = L.TAHLIL_TNM_REF\n"
                     "left join TBL_ALINAN_HIZMET A on A.REF = L.ALINAN_HIZ_REF\n"
                     "where L.LAB_REF = ? and T.CIHAZ_TEST_ADI > ''")
          .arg(TahlilTablosu),
      {LabRef});
  QTahlil.SQL = QStringLiteral("select * from %1 order by REF").arg(TahlilTablosu);
  QTahlil.Open();
  for (int c = 0; c < QTahlil.FieldCount(); ++c)
    GridTahlil->setColumnHidden(c, QTahlil.FieldDef(c).Name.compare(QLatin1String("CIHAZ_DURUM"), Qt::CaseInsensitive) == 0);
  // Column 0, REF, is shown last. Its present place is asked for because the header may keep the
  // order of an earlier load; REF is then moved onto its own place and nothing shifts.
  GridTahlil->horizontalHeader()->moveSection(GridTahlil->horizontalHeader()->visualIndex(0), QTahlil.FieldCount() - 1);
  GridTahlil->setColumnWidth(QTahlil.FindField(QStringLiteral("SEC")), 40);
  GridTahlil->horizontalHeader()->setSectionResizeMode(QTahlil.FindField(QStringLiteral("ACK")), QHeaderView::Stretch);
  if (ref >= 0)
    QTahlil.Locate(QStringLiteral("REF"), ref);
}

// Stamps the ticked rows in the working table and in TBL_ALINAN_LAB with the same three values.
// True means that no error occurred, also when no row was ticked.
bool TFormTahlilBarkodF::BarkodUret()
{
  if (!QTahlil.Active() || !Dm())
    return false;
  TKorDM& dm = *Dm();
  // The cast is unchecked: this screen needs a data module that really is a TDM.
  TKorTable* altDeger = static_cast<TDM&>(dm).TemplateOf(QStringLiteral("TBL_ALINAN_LAB"));
  const int ref = QTahlil.RecNo() >= 0 ? QTahlil.FieldByName(QStringLiteral("REF")).AsInteger() : -1;
  const QString barkod = BarkodMetni(LabRef);
  const QString poz = PozisyonMetni(EditPozisyon->text()).left(10);
  EditBarkod->setText(barkod);
  bool ok = true;
  try {
    // A cell still being edited is settled before the loop starts moving through the records.
    QTahlil.CheckBrowseMode();
    TKorTransaction islem(dm);
    for (int r = 0; r < QTahlil.RecordCount(); ++r) {
      QTahlil.SetRecNo(r);
      if (QTahlil.FieldByName(QStringLiteral("SEC")).AsInteger() != 1)
        continue;
      QTahlil.Edit();
      QTahlil.FieldByName(QStringLiteral("BARKOD")).SetValue(barkod);
      // An empty box stores null, so it clears the position a ticked row had.
      QTahlil.FieldByName(QStringLiteral("CIHAZ_POS")).SetValue(poz.isEmpty() ? QVariant() : QVariant(poz));
      QTahlil.FieldByName(QStringLiteral("CIHAZ_DURUM")).SetValue(1);
      QTahlil.Post();
      dm.KayitGuncelle(*altDeger, QStringLiteral("REF = ") + QString::number(QTahlil.FieldByName(QStringLiteral("REF")).AsInteger()),
                       {QStringLiteral("BARKOD"), QStringLiteral("CIHAZ_DURUM"), QStringLiteral("CIHAZ_POS")},
                       {barkod, 1, poz.isEmpty() ? QVariant() : QVariant(poz)});
    }
    // Reached only when each ticked row has been written; an exception on the way skips it.
    islem.Commit();
  } catch (const EKorError& e) {
    // Nothing of this press is stored: the user is told, and the grid shows what is.
    ok = false;
    Prompter().Error(QStringLiteral("Barkodlar kaydedilemedi!\n\n") + HataMetni(e));
    try {
      // Rows posted before the error may already show the new barcode, so the working table is
      // filled again from the stored rows. A second failure is kept quiet, as the user has just
      // been told of the first.
      SatirlariYukle();
    } catch (const EKorError&) {
    }
  }
  // The loop, or the reload, has moved the current record; going back to the remembered REF keeps
  // the label on the row the user had chosen.
  if (QTahlil.Active() && ref >= 0)
    QTahlil.Locate(QStringLiteral("REF"), ref);
  GridTahlil->viewport()->update();
  return ok;
}

// Changes the ticks in the working table only. The record number is enough to find the way back,
// because the rows are ordered by REF and a tick does not move them.
void TFormTahlilBarkodF::TumunuSec(bool Sec)
{
  if (!QTahlil.Active())
    return;
  try {
    QTahlil.CheckBrowseMode();
    const int at = QTahlil.RecNo();
    for (int r = 0; r < QTahlil.RecordCount(); ++r) {
      QTahlil.SetRecNo(r);
      QTahlil.Edit();
      QTahlil.FieldByName(QStringLiteral("SEC")).SetValue(Sec ? 1 : 0);
      QTahlil.Post();
    }
    if (at >= 0)
      QTahlil.SetRecNo(at);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Fills the label's variables and prepares it. The barcode is the one held by the current row, not
// the text of EditBarkod, and is empty when there is no row. The report returned still belongs to
// the form, so the caller must not delete it; null means the error has already been shown.
TKorReport* TFormTahlilBarkodF::EtiketHazirla()
{
  TKorReport& r = d->Etiket;
  const QString barkod = QTahlil.Active() && QTahlil.RecNo() >= 0 ? QTahlil.FieldByName(QStringLiteral("BARKOD")).AsString() : QString();
  r.Variables.insert(QStringLiteral("BARKOD"), barkod);
  r.Variables.insert(QStringLiteral("ADI"), HastaAdi);
  r.Variables.insert(QStringLiteral("PROTOKOLNO"), QString::number(HstKabulRef));
  if (!r.PrepareReport()) {
    Prompter().Error(r.ErrorText(), QStringLiteral("Hata"));
    return nullptr;
  }
  return &r;
}

void TFormTahlilBarkodF::ActionYazdirExecute()
{
  if (TKorReport* r = EtiketHazirla())
    RaporOnizleyici()(*r, this);
}

void TFormTahlilBarkodF::closeEvent(QCloseEvent* e)
{
  // Closing the dataset loses no way back: FormShow fills and opens it again through
  // SatirlariYukle.
  QTahlil.Close();
  TFormQueryF::closeEvent(e);
}
