/*
 * Runs the laboratory window of one admission: the patient's header, the service lines with their
 * results, and for the current line its sub-tests and its explanation. The constructor sets up
 * queries, actions, widgets and reports; FormShow then loads the patient and the lines and decides
 * whether the window is read-only. Moving in the line grid moves the cursor of QAlinanHizmet, and
 * its AfterScroll reloads the explanation and the sub-tests. Typed results are judged in the
 * BeforePost hooks, and pending rows are posted before saving, printing or reading again. While
 * m_yukleniyor is set, AfterScroll reloads nothing.
 */
#include "LaboratuvarF.h"
#include "KorGridHeader.h"
#include "KorGirdi.h"

#include "CurrentParam.h"
#include "DM.h"
#include "DMEkran.h"
#include "HizmetSatiri.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorRtf.h"
#include "LabOrtak.h"
#include "LabSaglikNet.h"
#include "LaboratuvarIslem.h"
#include "RadyolojiSablonG.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "RichEditF.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

TIBROVA_REGISTER_SCREEN(TFormLaboratuvarF)

namespace {

const QString kAltDegerSec = QStringLiteral("AltDegerSec");
const QString kAlinanHizmetF = QStringLiteral("TFormAlinanHizmetF");
// Sets HastaKabulRef on the detail screen by class and property name, which is why this code needs
// no header of that screen.
const TSeamProperty<int> kDetayHastaKabulRef{"TFormLaboratuvarF", "TFormAlinanHizmetF", "HastaKabulRef"};
const TSeamChild<QAction> kAnaMenuLabTetkikleri{"TFormLaboratuvarF", "TFormAnaMenu", "ActionLaboratuvarTetkikleri"};
const QString kKimlikF = QStringLiteral("TFormKimlikF");

const QStringList& CihazDurumlari() { return LabCihazDurumlari(); }

// "Cih.Dur." is chosen from the device states.
class TCihazDurumDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The width the column needs for its box of states: the longest state with the box's arrow,
  // and the grid's line beside the cell.
  static int Genislik(QTableView* grid)
  {
    // A box built for measuring and thrown away on return. As a child of the grid it takes over
    // the grid's font and style, so the hint fits the real editor.
    QComboBox c(grid);
    c.addItems(CihazDurumlari());
    c.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c.sizeHint().width() + (grid->showGrid() ? 1 : 0);
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
  {
    auto* c = new QComboBox(parent);
    c->addItems(CihazDurumlari());
    return c;
  }
  void setEditorData(QWidget* editor, const QModelIndex& i) const override
  {
    // The stored value is the index in the list of states, so the order of LabCihazDurumlari must
    // not change. NULL shows as no choice (-1).
    static_cast<QComboBox*>(editor)->setCurrentIndex(i.data(Qt::EditRole).isNull() ? -1 : i.data(Qt::EditRole).toInt());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override
  {
    // The way back of setEditorData: no choice is stored as NULL, the fourth entry "Onaylanmış" as
    // 3.
    const int v = static_cast<QComboBox*>(editor)->currentIndex();
    m->setData(i, v < 0 ? QVariant() : QVariant(v), Qt::EditRole);
  }
};

// A grid over lines or sub-tests: only the named columns are typed into, the tick column is a
// check box, a result is put into its test's number pattern as it is typed, approved lines
// are aqua.
class TLabModel : public TKorDataModel {
public:
  // The names must be given in capitals, since they are compared with what Alan returns. An empty
  // onay, as for the sub-tests, means a grid without tick column and without aqua rows.
  TLabModel(TKorDataSet* ds, QStringList duzenlenen, QString onay, QString sonuc, QObject* parent)
      : TKorDataModel(ds, parent), m_duzenlenen(std::move(duzenlenen)), m_onay(std::move(onay)), m_sonuc(std::move(sonuc))
  {
  }
  // An empty name stands for a closed data set or a column out of range. An empty m_onay would
  // equal it, hence the isEmpty tests before the comparisons in flags and data.
  QString Alan(int column) const
  {
    return DataSet()->Active() && column >= 0 && column < DataSet()->FieldCount() ? DataSet()->FieldDef(column).Name.toUpper()
                                                                                  : QString();
  }
  // Editable is switched by FormShow. When it is off, neither typing nor ticking is offered; when
  // on, the tick column is checkable but not editable, so a click toggles it without opening an
  // editor.
  Qt::ItemFlags flags(const QModelIndex& i) const override
  {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!Editable)
      return f;
    const QString a = Alan(i.column());
    if (!m_onay.isEmpty() && a == m_onay)
      f |= Qt::ItemIsUserCheckable;
    else if (m_duzenlenen.contains(a))
      f |= Qt::ItemIsEditable;
    return f;
  }
  QVariant data(const QModelIndex& i, int role) const override
  {
    TKorDataSet* ds = DataSet();
    if (!ds->Active() || !i.isValid())
      return {};
    // The tick column answers with its check state and gives no text, otherwise the stored 0 or 1
    // would stand beside the box.
    if (!m_onay.isEmpty() && Alan(i.column()) == m_onay) {
      if (role == Qt::CheckStateRole)
        return ds->ValueAt(i.row(), i.column()).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::DisplayRole || role == Qt::EditRole)
        return {};
    }
    // Asked for each cell, but answered from the row's approval column, so the whole row turns
    // aqua even where that column is hidden.
    if (role == Qt::BackgroundRole && !m_onay.isEmpty()) {
      const int c = ds->FindField(m_onay);
      if (c >= 0 && ds->ValueAt(i.row(), c).toInt() == 1)
        return QColor(0x7f, 0xff, 0xd4);  // aqua: an approved result
    }
    if (role == Qt::TextAlignmentRole && Alan(i.column()) == QLatin1String("LAB_CIHAZ_DURUM"))
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::DisplayRole && Alan(i.column()) == QLatin1String("LAB_CIHAZ_DURUM")) {
      const QVariant v = ds->ValueAt(i.row(), i.column());
      // A value outside the list is shown as its number: 2 gives "Sonuçlanmış", 9 gives "9".
      return v.isNull() ? QVariant() : QVariant(CihazDurumlari().value(v.toInt(), v.toString()));
    }
    if (role == Qt::DisplayRole) {
      // A line's day carries no time of its own (SAAT holds it).
      const QVariant v = ds->ValueAt(i.row(), i.column());
      // A time of exactly midnight is taken as "no time" and dropped; a value at 14:30 goes on to
      // the base class.
      if (v.typeId() == QMetaType::QDateTime && v.toDateTime().time() == QTime(0, 0))
        return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    }
    return TKorDataModel::data(i, role);
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override
  {
    TKorDataSet* ds = DataSet();
    const QString a = Alan(i.column());
    // A click is stored at once and does not wait for the row to be left. SetRecNo comes first
    // because Edit works on the current row and the clicked box may be on another. Post runs the
    // BeforePost hook, so the line is judged again here too.
    if (role == Qt::CheckStateRole && a == m_onay) {
      try {
        ds->SetRecNo(i.row());
        ds->Edit();
        ds->FieldByName(m_onay).SetValue(v.toInt() == Qt::Checked ? 1 : 0);
        ds->Post();
      } catch (const EKorError& e) {
        Prompter().Error(HataMetni(e));
      }
      return true;
    }
    // The pattern is read from the same row, so each result follows its own test: "5,1" in a row
    // with "0.00" is stored as "5,10". Without a LAB_FORMAT column the pattern is empty and the
    // text stays as typed.
    if (role == Qt::EditRole && a == m_sonuc) {
      const int f = ds->FindField(QStringLiteral("LAB_FORMAT"));
      const QString bicim = f >= 0 ? ds->ValueAt(i.row(), f).toString() : QString();
      return TKorDataModel::setData(i, LabSonucBicimle(v.toString(), bicim), role);
    }
    return TKorDataModel::setData(i, v, role);
  }

private:
  QStringList m_duzenlenen;
  QString m_onay, m_sonuc;
};

// Shows the named columns with their captions in this order; the others are hidden.
void Sutunlar(QTableView* grid, TKorDataModel* model, const QList<QPair<QString, QString>>& shown)
{
  // The columns are known once the data set is open; on a closed one there is nothing to lay out.
  TKorDataSet* ds = model->DataSet();
  if (!ds->Active())
    return;
  QHeaderView* h = grid->horizontalHeader();
  for (int c = 0; c < ds->FieldCount(); ++c)
    grid->setColumnHidden(c, true);
  // moveSection works with positions on the screen, so the logical column is translated with
  // visualIndex first. The counter moves on just for fields that were found, so a missing field
  // leaves no gap and the next one takes its place.
  int at = 0;
  for (const auto& [field, caption] : shown) {
    const int c = ds->FindField(field);
    if (c < 0)
      continue;
    model->SetCaption(field, caption);
    grid->setColumnHidden(c, false);
    h->moveSection(h->visualIndex(c), at++);
  }
}

// Rows of a data set that the report prints, chosen by a condition, under a report name.
// The paper's heading: the admission's institution unit, one row; an admission with none
// (most of them) is headed by the centre's own title. The unit is found by its key, never
// taken from where the list's cursor happens to stand.
std::unique_ptr<TKorReportUserDataSet> KurumBasligiOf(TKorDataSet& Kurumlar, const QVariant& BirimRef, const QString& Merkez)
{
  auto ds = std::make_unique<TKorReportUserDataSet>(QStringLiteral("Kurum"));
  // Stays -1 for an admission without a unit, for a unit not in the list and for a closed list;
  // these three cases get the centre's title.
  int satir = -1;
  const int ref = Kurumlar.Active() ? Kurumlar.FindField(QStringLiteral("REF")) : -1;
  if (ref >= 0 && !BirimRef.isNull())
    for (int r = 0; r < Kurumlar.RecordCount() && satir < 0; ++r)
      if (Kurumlar.ValueAt(r, ref) == BirimRef)
        satir = r;
  // The three handlers share this flag and run long after this function has returned, so it lives
  // on the heap and is freed with the last of them. It makes the data set one row long: OnFirst
  // clears it, the first OnNext ends it.
  auto bitti = std::make_shared<bool>(false);
  ds->OnFirst = [bitti] { *bitti = false; };
  ds->OnNext = [bitti] { *bitti = true; };
  ds->OnCheckEOF = [bitti] { return *bitti; };
  // The list is held by reference and the row by its index, so Kurumlar must stay open and
  // unchanged while the report runs. False means an unknown field; ACK is answered even then,
  // because the title can stand in for it. Other fields without a unit are empty.
  ds->OnGetValue = [&Kurumlar, satir, Merkez](const QString& field, QVariant& v) {
    const bool ack = field.compare(QLatin1String("ACK"), Qt::CaseInsensitive) == 0;
    const int c = Kurumlar.Active() ? Kurumlar.FindField(field) : -1;
    if (c < 0 && !ack)
      return false;
    v = satir >= 0 ? Kurumlar.ValueAt(satir, c) : ack ? QVariant(Merkez)
                                                      : QVariant();
    return true;
  };
  return ds;
}

// Gives a report a chosen part of an open data set. Stepping through it also moves the data set's
// own cursor, so that data sets nested below can ask which row is being printed. It keeps the
// pointer without owning it.
class TSuzulmusSatirlar : public TKorReportUserDataSet {
public:
  TSuzulmusSatirlar(const QString& name, TKorDataSet* ds, std::function<bool(int row)> secilen)
      : TKorReportUserDataSet(name), m_ds(ds), m_secilen(std::move(secilen))
  {
    // The row numbers are gathered before the cursor moves. A condition that compares with RecNo,
    // as the one for the explanation does, therefore still sees the row the outer data set stands
    // on. A later OnFirst gathers them afresh.
    OnFirst = [this] {
      m_rows.clear();
      if (m_ds->Active())
        for (int r = 0; r < m_ds->RecordCount(); ++r)
          if (m_secilen(r))
            m_rows << r;
      m_at = 0;
      if (!m_rows.isEmpty())
        m_ds->SetRecNo(m_rows.first());
    };
    // Past the last chosen row the cursor stays where it is and OnCheckEOF reports the end.
    OnNext = [this] {
      if (++m_at < m_rows.size())
        m_ds->SetRecNo(m_rows.at(m_at));
    };
    OnCheckEOF = [this] { return m_at >= m_rows.size(); };
    // The answer tells whether the field exists: a known field asked for past the end returns true
    // and leaves the value alone, an unknown one returns false.
    OnGetValue = [this](const QString& field, QVariant& v) {
      const int c = m_ds->FindField(field);
      if (c < 0 || m_at >= m_rows.size())
        return c >= 0;
      v = m_ds->ValueAt(m_rows.at(m_at), c);
      return true;
    };
  }

private:
  TKorDataSet* m_ds;
  std::function<bool(int)> m_secilen;
  QList<int> m_rows;
  int m_at = 0;
};

}  // namespace

struct TFormLaboratuvarF::Impl {
  std::unique_ptr<TAlinanHizmetHesap> Hesap;
  TLabModel* HizmetModel = nullptr;
  TLabModel* AltModel = nullptr;
  TKorReport Laboratuvar, Barkod;
  TKorQuery QRaporAlt;  // the printed sub-tests of the line the report stands on
  // The report gets plain pointers to these data sets, so they are kept here and live on after
  // RaporHazirla has returned, while the preview is open.
  std::unique_ptr<TSuzulmusSatirlar> RaporSatir, RaporAciklama, RaporAlt;
  std::unique_ptr<TKorReportDBDataSet> RaporKimlik, RaporMuayene;
  std::unique_ptr<TKorReportUserDataSet> RaporKurum;
  TReportButtonMenu* Menu = nullptr;
  // Set while AciklamaYukle fills the editor, so that its textChanged is not taken for typing.
  bool RichYukleniyor = false;
  bool AciklamaDegisti = false;  // typed into since the line's explanation was loaded
};

// The order of the steps matters: the actions exist before SatirlariKur puts them on the toolbar,
// and BtnYazdir exists before the report menu is attached to it. EventsEnabled comes last, since
// the loading methods return at once until it is set.
TFormLaboratuvarF::TFormLaboratuvarF(QWidget* parent) : TFormQueryF(parent), d(std::make_unique<Impl>())
{
  // Also the key of the stored column layouts: the grids are saved under this name with "_1" and
  // "_2" added, so another name would lose the users' settings.
  setObjectName(QStringLiteral("FormLaboratuvarF"));
  setWindowTitle(QStringLiteral("Laboratuvar Hastası"));
  auto* dm = static_cast<TDM*>(Dm());
  if (dm)
    QueryEsitle(dm->HstKabul);
  TableName = QStringLiteral("TBL_HSTKABUL");
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  resize(1180, 760);
  frxLaboratuvar = &d->Laboratuvar;
  frxBarkod = &d->Barkod;
  d->Laboratuvar.Name = QStringLiteral("frxLaboratuvar");
  d->Barkod.Name = QStringLiteral("frxBarkod");
  KorAddReportComponent(this, frxLaboratuvar);
  KorAddReportComponent(this, frxBarkod);

  for (TKorQuery* q : {&QKimlik, &QAlinanHizmet, &QAlinanLab, &QMuayene, &QKurum, &d->QRaporAlt})
    q->Connection = dm ? &dm->AppConnection : nullptr;
  QKimlik.SQL = LaboratuvarIslem::KimlikSql();
  QKimlik.ReadOnly = true;
  QMuayene.SQL = LaboratuvarIslem::MuayeneSql();
  QMuayene.ReadOnly = true;
  QKurum.SQL = QStringLiteral("select * from TBL_KURUM_BRM order by ACK");
  QKurum.ReadOnly = true;
  QAlinanHizmet.Name = QStringLiteral("QAlinanHizmet");
  QAlinanHizmet.SQL = LaboratuvarIslem::HizmetSql();
  QAlinanHizmet.SetTableName(QStringLiteral("TBL_ALINAN_HIZMET"));
  QAlinanLab.Name = QStringLiteral("QAlinanLab");
  QAlinanLab.SQL = LaboratuvarIslem::AltDegerSql();
  QAlinanLab.SetTableName(QStringLiteral("TBL_ALINAN_LAB"));
  // Made from the screen's own query by replacing its condition, to add the approved state. If the
  // wording of that condition changes in AltDegerSql, the replacement finds nothing and unapproved
  // sub-tests would be printed as well.
  d->QRaporAlt.SQL = LaboratuvarIslem::AltDegerSql().replace(QStringLiteral("where L.ALINAN_HIZ_REF = :ALINANHIZREF"),
                                                             QStringLiteral("where L.ALINAN_HIZ_REF = :ALINANHIZREF and L.DURUM = 1"));
  d->QRaporAlt.ReadOnly = true;
  // The judging hangs on the data sets, not on the grids, so it runs in the same way for a typed
  // result, a tick and "Tümünü Onayla".
  QAlinanHizmet.BeforePost = [this](TKorDataSet& L) { SatirDegerlendir(L); };
  QAlinanLab.BeforePost = [this](TKorDataSet& L) { AltDegerDegerlendir(L); };
  // Without the flag, opening the query and the report's walk over the lines would reload the
  // editor and the sub-tests at each step.
  QAlinanHizmet.AfterScroll = [this](TKorDataSet&) {
    if (m_yukleniyor)
      return;
    AciklamaYukle();
    AltDegerYukle();
  };
  d->Hesap = std::make_unique<TAlinanHizmetHesap>(QAlinanHizmet);

  auto action = [this](const char* name, const QString& caption, const QString& hint, const QKeySequence& key = {}) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint.isEmpty() ? caption : hint);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      // The shortcut works while the focus is in this window or a child of it, so F9 and Ctrl+P do
      // not reach it from another window.
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(a);
    return a;
  };
  ActionYazdirOnizleme = action("ActionYazdirOnizleme", QStringLiteral("Yazdır"), QStringLiteral("Sonuç raporunu göster"),
                                QKeySequence(Qt::CTRL | Qt::Key_P));
  ActionYazdirDogrudan = action("ActionYazdirDogrudan", QStringLiteral("Doğrudan Yazdır"),
                                QStringLiteral("Sonuç raporunu varsayılan yazıcıya gönder"), QKeySequence(Qt::Key_F9));
  ActionYazdirBarkod = action("ActionYazdirBarkod", QStringLiteral("Barkod yazdır"), QString());
  ActionTumunuOnayla = action("ActionTumunuOnayla", QStringLiteral("Tümünü Onayla"), QString());
  ActionHizmetDegistir = action("ActionHizmetDegistir", QStringLiteral("Ayrıntılar"), QStringLiteral("Hizmet ayrıntıları"));
  ActionAltDegerSec = action("ActionAltDegerSec", QStringLiteral("Ekle"), QStringLiteral("Alt değer ekle"));
  ActionAltTahlilSil = action("ActionAltTahlilSil", QStringLiteral("Sil"), QStringLiteral("Alt değeri sil"));
  ActionRaporSablonSec = action("ActionRaporSablonSec", QStringLiteral("Şablon Seç"), QString());
  ActionTasarla = action("ActionTasarla", QStringLiteral("Tasarımı Değiştir"), QString());
  ActionSaglikNetGonder = action("ActionSaglikNetGonder", QStringLiteral("Sağlık Net"),
                                 QStringLiteral("Tetkik sonuçlarını Sağlık Net'e gönder"));
  connect(ActionYazdirOnizleme, &QAction::triggered, this, [this] { ActionYazdirExecute(false); });
  connect(ActionYazdirDogrudan, &QAction::triggered, this, [this] { ActionYazdirExecute(true); });
  connect(ActionYazdirBarkod, &QAction::triggered, this, [this] { ActionYazdirBarkodExecute(); });
  connect(ActionTumunuOnayla, &QAction::triggered, this, [this] { ActionTumunuOnaylaExecute(); });
  connect(ActionHizmetDegistir, &QAction::triggered, this, [this] { ActionHizmetDegistirExecute(); });
  connect(ActionAltDegerSec, &QAction::triggered, this, [this] { ActionAltDegerSecExecute(); });
  connect(ActionAltTahlilSil, &QAction::triggered, this, [this] { ActionAltTahlilSilExecute(); });
  connect(ActionRaporSablonSec, &QAction::triggered, this, [this] { ActionRaporSablonSecExecute(); });
  connect(ActionSaglikNetGonder, &QAction::triggered, this, [this] { ActionSaglikNetGonderExecute(); });
  // 304 is the number of the result design here, in the loading of the designs below and in the
  // print menu; these places must agree. The barcode's design is 305.
  connect(ActionTasarla, &QAction::triggered, this, [this] { RaporTasarimSec(*frxLaboratuvar, 304); });

  auto* outer = new QVBoxLayout(GroupBox1);
  BaslikKur(outer);
  SatirlariKur(outer);

  // The designs: the built-in ones, or the installation's default design of the number.
  TKorRM::LoadBuiltInDesign(304, *frxLaboratuvar);
  TKorRM::LoadBuiltInDesign(305, *frxBarkod);
  // Without a report module the built-in designs loaded just above stay in use.
  if (RM) {
    RM->LoadDefaultDesign(304, *frxLaboratuvar);
    RM->LoadDefaultDesign(305, *frxBarkod);
    RM->UserFonksiyonYukle({frxLaboratuvar, frxBarkod});
  }
  d->Menu = new TReportButtonMenu(this);
  d->Menu->ReportId = 304;
  d->Menu->Report = frxLaboratuvar;
  d->Menu->AttachToToolButton(BtnYazdir);
  QKurum.Open();
  // From here on the lines and sub-tests may be loaded; FormShow does it first.
  EventsEnabled = true;
}

// The admission and the patient, read-only but for the sample times.
void TFormLaboratuvarF::BaslikKur(QVBoxLayout* outer)
{
  auto* dm = static_cast<TDM*>(Dm());
  auto* head = new QGridLayout;
  outer->addLayout(head);
  // Click focus lets the user mark and copy a value while Tab passes the box by. Boxes made
  // without a field are not bound to the admission; KimlikKontrol fills them.
  auto ro = [this](const char* name, const QString& field = {}) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    if (!field.isEmpty())
      QueryFSrc->Bind(e, field);
    return e;
  };
  auto label = [this](const QString& t) { return new QLabel(t, GroupBox1); };
  EditProtokol = ro("EditProtokol", QStringLiteral("REF"));
  EditTarih = ro("EditTarih");  // the day alone: filled with the patient's header
  EditSaat = ro("EditSaat", QStringLiteral("SAAT"));
  EditKurum = new QComboBox(GroupBox1);
  EditKurum->setObjectName(QStringLiteral("EditKurum"));
  // Disabled because it shows the admission's value and is not for choosing here; the same holds
  // for the insurance and sex boxes.
  EditKurum->setEnabled(false);
  EditSosGuv = new QComboBox(GroupBox1);
  EditSosGuv->setObjectName(QStringLiteral("EditSosGuv"));
  EditSosGuv->setEnabled(false);
  if (dm) {
    TabloyaGoreDoldur(*dm, EditKurum, QStringLiteral("TBL_KURUM_BRM"), QStringLiteral("REF"), QStringLiteral("ACK"), QString(),
                      QStringLiteral("ACK"), true);
    TabloyaGoreDoldur(*dm, EditSosGuv, QStringLiteral("TBL_SOSYAL_GUVENCE"), QStringLiteral("REF"), QStringLiteral("ACK"),
                      QString(), QStringLiteral("REF"), true);
  }
  QueryFSrc->Bind(EditKurum, QStringLiteral("BIRIM_REF"));
  QueryFSrc->Bind(EditSosGuv, QStringLiteral("SOS_GUV_REF"));
  EditSosGuvNo = ro("EditSosGuvNo", QStringLiteral("SOS_GUV_NO"));
  EditSosGuvKarne = ro("EditSosGuvKarne", QStringLiteral("SOS_GUV_KARNE"));
  // These boxes stay writable: the sample times belong to the admission's row and are saved with
  // it.
  auto zaman = [this](const char* name, const QString& field) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(QStringLiteral("gg.aa.yyyy ss:dd"));
    QueryFSrc->Bind(e, field);
    return e;
  };
  EditNumuneAlim = zaman("EditNumuneAlim", QStringLiteral("LAB_NUMUNE_ALIM_TRH"));
  EditNumuneKabul = zaman("EditNumuneKabul", QStringLiteral("LAB_NUMUNE_KABUL_TRH"));
  EditNumuneOnay = zaman("EditNumuneOnay", QStringLiteral("LAB_NUMUNE_ONAY_TRH"));
  EditTCKimlik = ro("EditTCKimlik");
  EditAdi = ro("EditAdi");
  EditSoyadi = ro("EditSoyadi");
  EditDogumYili = ro("EditDogumYili");
  EditYas = ro("EditYas");
  EditCinsiyet = new QComboBox(GroupBox1);
  EditCinsiyet->setObjectName(QStringLiteral("EditCinsiyet"));
  EditCinsiyet->addItem(QStringLiteral("Erkek"), 0);
  EditCinsiyet->addItem(QStringLiteral("Kadın"), 1);
  EditCinsiyet->setCurrentIndex(-1);
  EditCinsiyet->setEnabled(false);
  BtnHasta = new QToolButton(GroupBox1);
  BtnHasta->setObjectName(QStringLiteral("BtnHasta"));
  BtnHasta->setText(QStringLiteral("..."));
  BtnHasta->setToolTip(QStringLiteral("Hasta ara veya yeni hasta bilgisi ekle"));
  BtnHasta->setEnabled(TScreenRegistry::Has(kKimlikF));
  // Opens the patient's own screen on the admission's patient; without a patient nothing happens.
  // Cancel takes its row out of editing before the window is shown. The header is read again
  // whatever the user did there, because the patient's data may have changed.
  connect(BtnHasta, &QToolButton::clicked, this, [this] {
    const int kimlik = QueryF.Active() ? QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger() : 0;
    if (kimlik == 0)
      return;
    // The pointer deletes the window at the end of the handler, although it also has this form as
    // parent; Qt takes a deleted child off its parent's list, so it is not deleted twice.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(kKimlikF, this));
    auto* f = qobject_cast<TFormQueryF*>(w.get());
    if (!f || !f->KayitDegistir(kimlik))
      return;
    f->QueryF.Cancel();
    if (f->exec() == 1 && KayitDuzenleniyor(QueryF))
      QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).SetValue(kimlik);
    KimlikKontrol();
  });
  auto* tcRow = new QHBoxLayout;
  tcRow->addWidget(EditTCKimlik, 1);
  tcRow->addWidget(BtnHasta);
  KorKutuDugmesi(EditTCKimlik, BtnHasta);
  int r = 0;
  head->addWidget(label(QStringLiteral("Protokol No")), r, 0);
  head->addWidget(EditProtokol, r, 1);
  head->addWidget(label(QStringLiteral("Tarih / Saat")), r, 2);
  auto* ts = new QHBoxLayout;
  ts->addWidget(EditTarih, 2);
  ts->addWidget(EditSaat, 1);
  head->addLayout(ts, r, 3);
  head->addWidget(label(QStringLiteral("T.C. Kimlik No")), r, 4);
  head->addLayout(tcRow, r, 5);
  ++r;
  head->addWidget(label(QStringLiteral("Kurum Birimi")), r, 0);
  head->addWidget(EditKurum, r, 1);
  head->addWidget(label(QStringLiteral("Sosyal Güvence")), r, 2);
  head->addWidget(EditSosGuv, r, 3);
  head->addWidget(label(QStringLiteral("Adı / Soyadı")), r, 4);
  auto* ad = new QHBoxLayout;
  ad->addWidget(EditAdi);
  ad->addWidget(EditSoyadi);
  head->addLayout(ad, r, 5);
  ++r;
  head->addWidget(label(QStringLiteral("Sicil No")), r, 0);
  head->addWidget(EditSosGuvNo, r, 1);
  head->addWidget(label(QStringLiteral("Karne No")), r, 2);
  head->addWidget(EditSosGuvKarne, r, 3);
  head->addWidget(label(QStringLiteral("Doğum Yılı / Yaş")), r, 4);
  auto* dy = new QHBoxLayout;
  dy->addWidget(EditDogumYili);
  dy->addWidget(EditYas);
  dy->addWidget(EditCinsiyet);
  head->addLayout(dy, r, 5);
  ++r;
  head->addWidget(label(QStringLiteral("Numune Alma")), r, 0);
  head->addWidget(EditNumuneAlim, r, 1);
  head->addWidget(label(QStringLiteral("Numune Kabul")), r, 2);
  head->addWidget(EditNumuneKabul, r, 3);
  head->addWidget(label(QStringLiteral("Numune Onay")), r, 4);
  head->addWidget(EditNumuneOnay, r, 5);
  head->setColumnStretch(1, 1);
  head->setColumnStretch(3, 1);
  head->setColumnStretch(5, 2);
}

// The lines with their actions, and below them the sub-tests and the explanation.
void TFormLaboratuvarF::SatirlariKur(QVBoxLayout* outer)
{
  auto* bar = new QToolBar(GroupBox1);
  bar->setObjectName(QStringLiteral("ToolBarLab"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  BtnYazdir = new QToolButton(bar);
  BtnYazdir->setObjectName(QStringLiteral("BtnYazdir"));
  BtnYazdir->setDefaultAction(ActionYazdirOnizleme);
  bar->addWidget(BtnYazdir);
  bar->addAction(ActionYazdirBarkod);
  bar->addSeparator();
  bar->addAction(ActionTumunuOnayla);
  bar->addAction(ActionHizmetDegistir);
  bar->addSeparator();
  bar->addAction(ActionSaglikNetGonder);
  outer->addWidget(bar);

  Splitter1 = new QSplitter(Qt::Vertical, GroupBox1);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  outer->addWidget(Splitter1, 1);
  auto* linesBox = new QWidget(Splitter1);
  auto* lv = new QVBoxLayout(linesBox);
  lv->setContentsMargins(0, 0, 0, 0);
  GridHizmet = new QTableView(linesBox);
  GridHizmet->setObjectName(QStringLiteral("GridHizmet"));
  GridHizmet->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridHizmet->setSelectionMode(QAbstractItemView::SingleSelection);
  // The grid's own actions make up its context menu, so the two added below appear on a right
  // click.
  GridHizmet->setContextMenuPolicy(Qt::ActionsContextMenu);
  GridHizmet->addAction(ActionTumunuOnayla);
  GridHizmet->addAction(ActionHizmetDegistir);
  GridHizmet->verticalHeader()->hide();
  // The filter posts the pending row when the grid loses the focus and handles F5; see
  // eventFilter.
  GridHizmet->installEventFilter(this);
  // Typed into: the result and the device state. Ticked: the approval. The result column is named
  // a second time so that setData can apply the number pattern to it.
  d->HizmetModel = new TLabModel(&QAlinanHizmet, {QStringLiteral("LAB_SONUC_TMP"), QStringLiteral("LAB_CIHAZ_DURUM")},
                                 QStringLiteral("LAB_DURUM"), QStringLiteral("LAB_SONUC_TMP"), this);
  d->HizmetModel->OnError = [](const QString& m) { Prompter().Error(m); };
  GridHizmet->setModel(d->HizmetModel);
  // On a cell that can be typed into or ticked, a double click belongs to the cell. Elsewhere it
  // opens the details; in a read-only window flags offers neither, so a double click does so on
  // any cell.
  connect(GridHizmet, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (!(d->HizmetModel->flags(i) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
      ActionHizmetDegistirExecute();
  });
  // Connected after setModel, because that call creates the selection model. The comparison with
  // RecNo stops a loop: a selection that only follows the cursor does not move it again. A move
  // that fails is reported here, since an exception must not leave a slot.
  connect(GridHizmet->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
    if (cur.isValid() && QAlinanHizmet.Active() && cur.row() != QAlinanHizmet.RecNo()) {
      try {
        QAlinanHizmet.SetRecNo(cur.row());
      } catch (const EKorError& e) {
        Prompter().Error(HataMetni(e));
      }
    }
  });
  lv->addWidget(GridHizmet, 1);
  LabelSatirSayisi = new QLabel(linesBox);
  LabelSatirSayisi->setObjectName(QStringLiteral("LabelSatirSayisi"));
  lv->addWidget(LabelSatirSayisi);

  PageControlAlt = new QTabWidget(Splitter1);
  PageControlAlt->setObjectName(QStringLiteral("PageControlAlt"));
  auto* alt = new QWidget;
  auto* av = new QVBoxLayout(alt);
  auto* altBar = new QHBoxLayout;
  for (QAction* a : {ActionAltDegerSec, ActionAltTahlilSil}) {
    auto* b = new QToolButton(alt);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    altBar->addWidget(b);
  }
  altBar->addStretch(1);
  av->addLayout(altBar);
  GridAltDeger = new QTableView(alt);
  GridAltDeger->setObjectName(QStringLiteral("GridAltDeger"));
  GridAltDeger->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridAltDeger->setSelectionMode(QAbstractItemView::SingleSelection);
  GridAltDeger->verticalHeader()->hide();
  GridAltDeger->installEventFilter(this);
  // No tick column here: sub-tests are approved together with the lines, by
  // ActionTumunuOnaylaExecute.
  d->AltModel = new TLabModel(&QAlinanLab, {QStringLiteral("SONUC")}, QString(), QStringLiteral("SONUC"), this);
  d->AltModel->OnError = [](const QString& m) { Prompter().Error(m); };
  GridAltDeger->setModel(d->AltModel);
  connect(GridAltDeger->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
    if (cur.isValid() && QAlinanLab.Active() && cur.row() != QAlinanLab.RecNo()) {
      try {
        QAlinanLab.SetRecNo(cur.row());
      } catch (const EKorError& e) {
        Prompter().Error(HataMetni(e));
      }
    }
  });
  av->addWidget(GridAltDeger, 1);
  PageControlAlt->addTab(alt, QStringLiteral("Alt Değerler"));
  auto* aciklama = new QWidget;
  auto* acl = new QVBoxLayout(aciklama);
  acl->setContentsMargins(0, 0, 0, 0);
  PageControlAlt->addTab(aciklama, QStringLiteral("Açıklama"));
  RichForm1 = RichEditPaneleYerlestir(aciklama);
  if (RichForm1->ToolButtonSablondanYukle)
    RichForm1->ToolButtonSablondanYukle->hide();
  if (RichForm1->StandardToolBar)
    RichForm1->StandardToolBar->addAction(ActionRaporSablonSec);
  // Typing puts the line into editing, so that the next post stores the explanation. Text set by
  // AciklamaYukle and typing without a current line are passed over.
  connect(RichForm1->Editor, &QTextEdit::textChanged, this, [this] {
    if (d->RichYukleniyor || !QAlinanHizmet.Active() || QAlinanHizmet.RecNo() < 0)
      return;
    d->AciklamaDegisti = true;
    if (QAlinanHizmet.State() == TDataSetState::dsBrowse)
      QAlinanHizmet.Edit();
  });
  Splitter1->setStretchFactor(0, 3);
  Splitter1->setStretchFactor(1, 2);
}

TFormLaboratuvarF::~TFormLaboratuvarF()
{
  auto* dm = static_cast<TDM*>(Dm());
  if (dm) {
    // Must come before the models are taken away, because a header without a model has no columns
    // left to store.
    try {
      // As the headers kept them, also over lines closed since.
      SaveGridToField(*dm, GridHizmet->horizontalHeader(), objectName() + QStringLiteral("_1"));
      SaveGridToField(*dm, GridAltDeger->horizontalHeader(), objectName() + QStringLiteral("_2"));
    } catch (const EKorError&) {
      // a layout that cannot be stored is not worth a message at closing
    }
  }
  // The grids and models are children of this window and are deleted by Qt after its own data sets
  // are gone. Taking the models off now keeps the grids from asking a destroyed data set for rows.
  GridHizmet->setModel(nullptr);
  GridAltDeger->setModel(nullptr);
}

// 0 stands for "no admission" and is passed on as it is to the queries. The const_cast is needed
// because FieldByName is not a const method; nothing is written.
int TFormLaboratuvarF::HastaKabulRef() const
{
  return QueryF.Active() && QueryF.RecNo() >= 0 ? const_cast<TKorQuery&>(QueryF).FieldByName(QStringLiteral("REF")).AsInteger()
                                                : 0;
}

void TFormLaboratuvarF::SetHastaKabulRef(int Ref) { KayitDegistir(Ref); }

// The right hangs on the main menu's action for laboratory tests. FormShow uses the answer to
// decide whether the admission may stay in editing.
bool TFormLaboratuvarF::LaboratuvarYetkisi()
{
  return AnaMenuGosteriyor(kAnaMenuLabTetkikleri, false);
}

// The base class goes first, since it brings the admission's row into its state. Patient and lines
// are loaded next, and the right is checked after that: without it the editing is cancelled, and
// the test that follows finds the window read-only.
void TFormLaboratuvarF::FormShow()
{
  TFormQueryF::FormShow();
  try {
    KimlikKontrol();
    AlinanHizmetYukle(HastaKabulRef());
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  if (!LaboratuvarYetkisi() && KayitDuzenleniyor(QueryF))
    QueryF.Cancel();
  // Taken from the state of the row, not from the right alone, so an admission that did not come
  // into editing for another reason is read-only too. The later actions rely on this value.
  m_saltOkunur = !KayitDuzenleniyor(QueryF);
  d->HizmetModel->Editable = !m_saltOkunur;
  d->AltModel->Editable = !m_saltOkunur;
  ActionAltDegerSec->setEnabled(!m_saltOkunur);
  ActionAltTahlilSil->setEnabled(!m_saltOkunur);
  ActionTumunuOnayla->setEnabled(!m_saltOkunur);
  ActionRaporSablonSec->setEnabled(!m_saltOkunur);
  RichForm1->Editor->setReadOnly(m_saltOkunur);
  UpdateActions();
}

// Fills the boxes that are not bound to the admission and leaves the patient's query open, which
// AltDegerDegerlendir needs for the sex. It can be called again at any time, for the query is
// closed first.
void TFormLaboratuvarF::KimlikKontrol()
{
  QKimlik.Close();
  const QVariant kimlik = QueryF.Active() && QueryF.RecNo() >= 0 ? QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value() : QVariant(0);
  // A missing patient key is asked for as 0, so the query can open in any case; when it finds no
  // row, var is false and the boxes are emptied.
  QKimlik.SetParam(QStringLiteral("KIMLIKREF"), kimlik.isNull() ? QVariant(0) : kimlik);
  QKimlik.Open();
  const bool var = !QKimlik.IsEmpty();
  EditTCKimlik->setText(var ? QKimlik.FieldByName(QStringLiteral("TCKIMLIK")).AsString() : QString());
  EditAdi->setText(var ? QKimlik.FieldByName(QStringLiteral("ADI")).AsString() : QString());
  EditSoyadi->setText(var ? QKimlik.FieldByName(QStringLiteral("SOYADI")).AsString() : QString());
  const QDate dogum = var ? QKimlik.FieldByName(QStringLiteral("DOGTRH")).AsDate() : QDate();
  EditDogumYili->setText(dogum.isValid() ? QString::number(dogum.year()) : QString());
  // The age in the admission's year.
  const QDate kabul = QueryF.Active() && QueryF.RecNo() >= 0 ? QueryF.FieldByName(QStringLiteral("TRH")).AsDate() : QDate();
  EditTarih->setText(kabul.isValid() ? kabul.toString(QStringLiteral("dd.MM.yyyy")) : QString());
  EditYas->setText(dogum.isValid() ? QString::number(LaboratuvarIslem::Yas(dogum, kabul)) : QString());
  const QVariant cins = var ? QKimlik.FieldByName(QStringLiteral("CINSIYET")).Value() : QVariant();
  // The index is looked up by the stored value, 0 or 1. NULL or a value not in the list gives -1,
  // an empty box.
  EditCinsiyet->setCurrentIndex(cins.isNull() ? -1 : EditCinsiyet->findData(cins.toInt()));
}

// Reads the lines again from the database. Pending sub-test and line rows are posted first,
// because closing the queries would drop them. It may throw when the query cannot be opened, which
// FormShow catches.
void TFormLaboratuvarF::AlinanHizmetYukle(int HstKabulRef)
{
  if (!EventsEnabled)
    return;
  try {
    QAlinanLab.CheckBrowseMode();
    QAlinanHizmet.CheckBrowseMode();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  auto* dm = static_cast<TDM*>(Dm());
  // Runs before the lines are opened, so the rows read below already show what it may have
  // changed.
  LaboratuvarIslem::CihazOnaylari(*dm, HstKabulRef);
  // Cleared on both ways out; left set after an error it would keep the explanation and sub-tests
  // from following the cursor. As AfterScroll is silent during the opening, both are loaded once
  // by hand at the end.
  m_yukleniyor = true;
  try {
    QAlinanHizmet.Close();
    QAlinanHizmet.SetParam(QStringLiteral("HSTKABULREF"), HstKabulRef);
    QAlinanHizmet.Open();
  } catch (...) {
    m_yukleniyor = false;
    throw;
  }
  m_yukleniyor = false;
  // The lines' columns as designed and the user's stored layout over them, given once: the
  // grid's header keeps them as the user sets them over every reading.
  KorSutunTasarimi(
      GridHizmet,
      [this, dm] {
        Sutunlar(GridHizmet, d->HizmetModel,
                 {{"TRH", "Tarih"}, {"HIZMET_GRUP_ACK", "Grup"}, {"HIZMET_KOD", "Hiz.Kodu"}, {"HIZMET_ACK", "Hizmet Açıklaması"}, {"MIKTAR", "Adet"}, {"LAB_SONUC_TMP", "Sonuç"}, {"LAB_HI_LO_TMP", "Durum"}, {"LAB_REFERANS", "Normal Değerler"}, {"LAB_CIHAZ_DURUM", "Cih.Dur."}, {"LAB_DURUM", "Onay"}});
        // The device state is typed in its box of states: the column is as wide as that box.
        const int cihaz = QAlinanHizmet.FindField(QStringLiteral("LAB_CIHAZ_DURUM"));
        GridHizmet->setItemDelegateForColumn(cihaz, new TCihazDurumDelegate(GridHizmet));
        GridHizmet->resizeColumnsToContents();
        // The wider of two widths: the contents as measured, and the box of states with its arrow.
        if (cihaz >= 0)
          GridHizmet->setColumnWidth(cihaz, std::max(GridHizmet->columnWidth(cihaz), TCihazDurumDelegate::Genislik(GridHizmet)));
        GridHizmet->horizontalHeader()->setSectionResizeMode(QAlinanHizmet.FindField(QStringLiteral("HIZMET_ACK")),
                                                             QHeaderView::Stretch);
        GridHizmet->setColumnWidth(QAlinanHizmet.FindField(QStringLiteral("LAB_SONUC_TMP")), 140);
        // Measured on the rows there are (none, say): a day and a group name are never cut.
        for (const auto& [alan, genislik] : {std::pair{"TRH", 80}, {"HIZMET_GRUP_ACK", 160}})
          if (const int c = QAlinanHizmet.FindField(QLatin1String(alan)); c >= 0)
            GridHizmet->setColumnWidth(c, std::max(GridHizmet->columnWidth(c), genislik));
        // Comes after the designed widths, so the user's stored layout wins over them. If it
        // cannot be read, the design stays.
        try {
          RestoreGridFromField(*dm, GridHizmet->horizontalHeader(), objectName() + QStringLiteral("_1"));
        } catch (const EKorError&) {
        }
      },
      QStringLiteral("Satırlar"));
  LabelSatirSayisi->setText(QStringLiteral("%1 satır").arg(QAlinanHizmet.RecordCount()));
  // The row chosen is the one the cursor already stands on, so the selection handler finds nothing
  // to move.
  if (!QAlinanHizmet.IsEmpty())
    GridHizmet->selectRow(QAlinanHizmet.RecNo());
  AciklamaYukle();
  AltDegerYukle();
}

// Loads the current line's explanation and forgets that the previous one was typed into. Both
// flags are set before the editor is touched, because setting its text raises textChanged. Without
// a line the editor is emptied.
void TFormLaboratuvarF::AciklamaYukle()
{
  d->RichYukleniyor = true;
  d->AciklamaDegisti = false;
  if (QAlinanHizmet.Active() && QAlinanHizmet.RecNo() >= 0)
    TFormRichEditF::BlobFieldToRichView(QAlinanHizmet.FieldByName(QStringLiteral("DETAY1")), *RichForm1->Editor);
  else
    RichForm1->Editor->clear();
  d->RichYukleniyor = false;
}

void TFormLaboratuvarF::AltDegerYukle()
{
  if (!EventsEnabled || !QAlinanHizmet.Active())
    return;
  // With the lower pane closed the sub-tests are not read, which saves a query at each move.
  // Before the window is visible the sizes say nothing yet, so the rows are loaded then; a missing
  // size counts as 1, that is, open.
  if (Splitter1->sizes().value(1, 1) == 0 && isVisible())
    return;
  // A typed sub-test result is kept before the rows are read again.
  try {
    QAlinanLab.CheckBrowseMode();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  QAlinanLab.Close();
  // Without a current line the key 0 is asked for, so the grid does not keep the sub-tests of
  // another line.
  QAlinanLab.SetParam(QStringLiteral("ALINANHIZREF"),
                      QAlinanHizmet.RecNo() >= 0 ? QAlinanHizmet.FieldByName(QStringLiteral("REF")).Value() : QVariant(0));
  QAlinanLab.Open();
  // The sub-tests' columns, as the lines' above.
  KorSutunTasarimi(
      GridAltDeger,
      [this] {
        Sutunlar(GridAltDeger, d->AltModel,
                 {{"SIRA", "Sıra"}, {"ACK", "Tahlil Adı"}, {"SONUC", "Sonuç"}, {"STATUS", "Durum"}, {"LAB_REFERANS", "Normal Değerler"}, {"LAB_BIRIM", "Birim"}});
        GridAltDeger->resizeColumnsToContents();
        GridAltDeger->horizontalHeader()->setSectionResizeMode(QAlinanLab.FindField(QStringLiteral("ACK")), QHeaderView::Stretch);
        GridAltDeger->setColumnWidth(QAlinanLab.FindField(QStringLiteral("SONUC")), 140);
        // As with the lines, the stored layout is applied last and its failure leaves the designed
        // widths.
        try {
          RestoreGridFromField(*static_cast<TDM*>(Dm()), GridAltDeger->horizontalHeader(), objectName() + QStringLiteral("_2"));
        } catch (const EKorError&) {
        }
      },
      QStringLiteral("Alt Değerler"));
}

// Runs before a line is written, whichever way the post came about. The result is judged first,
// then the explanation is taken from the editor, and the amounts come last so that the
// service-line rule sees the finished row. An exception here stops the post.
void TFormLaboratuvarF::SatirDegerlendir(TKorDataSet& L)
{
  LaboratuvarIslem::SatirDegerlendir(L);
  // The explanation, when it was typed into: the rich text, and its plain text as far as the
  // column holds it. A line whose explanation nobody touched keeps its note as it is.
  if (d->AciklamaDegisti) {
    TKorField detay = L.FieldByName(QStringLiteral("DETAY1"));
    TFormRichEditF::RichViewToBlobField(*RichForm1->Editor, detay);
    // DETAY1 gets the whole rich text, ACK the plain one: of 700 characters it keeps the first
    // 500. An empty explanation is stored as NULL, and the report leaves out its explanation row.
    const QString duz = RichForm1->Editor->toPlainText().trimmed();
    L.FieldByName(QStringLiteral("ACK")).SetValue(duz.isEmpty() ? QVariant() : QVariant(duz.left(500)));
  }
  // A line whose amounts changed keeps its debt and share rows with it: it is posted through
  // the service-line rule. A result alone is written as it is.
  if (LaboratuvarIslem::TutarDegisti(L)) {
    static_cast<TDM*>(Dm())->Alinan_HizmetBeforePost(L);
  }
}

void TFormLaboratuvarF::AltDegerDegerlendir(TKorDataSet& L)
{
  // Normal ranges can differ by sex. The stored 0 is a man and 1 a woman, as in the header's box;
  // while no patient is open the value is false.
  const bool kadin = QKimlik.Active() && !QKimlik.IsEmpty() && QKimlik.FieldByName(QStringLiteral("CINSIYET")).AsInteger() != 0;
  LaboratuvarIslem::AltDegerDegerlendir(L, kadin);
}

// The admission is saved after its lines and sub-tests. If one of these is refused, the save stops
// with false and the window stays as it is, so the user can correct the row.
bool TFormLaboratuvarF::ActionKaydetExecute()
{
  // The typed results go first.
  try {
    QAlinanHizmet.CheckBrowseMode();
    QAlinanLab.CheckBrowseMode();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  return TFormQueryF::ActionKaydetExecute();
}

void TFormLaboratuvarF::ActionTumunuOnaylaExecute()
{
  if (m_saltOkunur || !QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty())
    return;
  try {
    QAlinanHizmet.CheckBrowseMode();
    QAlinanLab.CheckBrowseMode();
    QVariantList satirlar;
    for (int r = 0; r < QAlinanHizmet.RecordCount(); ++r) {
      // Moving to a line runs AfterScroll, which loads that line's own explanation and clears the
      // typed mark. The post that follows therefore does not write the text of one line into
      // another.
      QAlinanHizmet.SetRecNo(r);
      QAlinanHizmet.Edit();
      QAlinanHizmet.FieldByName(QStringLiteral("LAB_DURUM")).SetValue(1);
      QAlinanHizmet.Post();
      // The keys are gathered while walking, and the sub-tests of these lines are approved in one
      // call after the loop.
      satirlar << QAlinanHizmet.FieldByName(QStringLiteral("REF")).Value();
    }
    LaboratuvarIslem::AltDegerleriOnayla(*static_cast<TDM*>(Dm()), satirlar);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormLaboratuvarF::ActionHizmetDegistirExecute()
{
  if (!QAlinanHizmet.Active() || QAlinanHizmet.RecNo() < 0 || !TScreenRegistry::Has(kAlinanHizmetF))
    return;
  try {
    // The detail screen loads the line by its key, so what was typed here must be in the database
    // before it opens. If the post is refused, the screen is not opened.
    QAlinanHizmet.CheckBrowseMode();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  // Kept as a number because the reload below closes the query; Locate then brings the cursor back
  // to the same line.
  const int ref = QAlinanHizmet.FieldByName(QStringLiteral("REF")).AsInteger();
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kAlinanHizmetF, this));
  auto* f = qobject_cast<TFormQueryF*>(w.get());
  if (!f)
    return;
  // The detail screen saves the line through the service-line rule itself (its amounts
  // move the debt and share rows); read-only here, it only shows the line.
  kDetayHastaKabulRef.Set(f, HastaKabulRef());
  // The admission is handed over before this call, so the detail screen knows it when it loads the
  // line.
  if (!f->KayitDegistir(ref))
    return;
  if (m_saltOkunur)
    f->SadeceGoster();
  if (f->exec() == 1) {
    AlinanHizmetYukle(HastaKabulRef());
    QAlinanHizmet.Locate(QStringLiteral("REF"), ref);
  }
}

void TFormLaboratuvarF::ActionAltDegerSecExecute()
{
  if (m_saltOkunur || !KayitDuzenleniyor(QueryF) || !QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty() ||
      !TPickerRegistry::Has(kAltDegerSec))
    return;
  auto* dm = static_cast<TDM*>(Dm());
  const QVariant line = QAlinanHizmet.FieldByName(QStringLiteral("REF")).Value();
  const QVariant hizmet = QAlinanHizmet.FieldByName(QStringLiteral("HIZMET_REF")).Value();
  // Goes in as the service, so the picker can offer its sub-tests, and comes back as the list of
  // chosen keys.
  QVariant secilen = hizmet;
  // The picker hands back the keys ticked on its own screen: no mark shared with another
  // workstation is read or written.
  if (TPickerRegistry::Pick(kAltDegerSec, secilen) != 1) {
    AltDegerYukle();
    return;
  }
  QVariantList refs;
  for (const QVariant& v : secilen.toList())
    refs << v.toInt();
  if (refs.isEmpty()) {
    AltDegerYukle();
    return;
  }
  try {
    // Needs the patient besides the line and the service. The grid is read again afterwards also
    // when this fails, so it shows what the database holds.
    LaboratuvarIslem::AltDegerEkle(*dm, line, hizmet, QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value(), refs);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  AltDegerYukle();
}

void TFormLaboratuvarF::ActionAltTahlilSilExecute()
{
  if (m_saltOkunur || !QAlinanLab.Active() || QAlinanLab.IsEmpty() || QAlinanLab.RecNo() < 0)
    return;
  if (!Prompter().Confirm(QStringLiteral("Bu alt değer iptal edilecektir! Onaylıyor musunuz?")))
    return;
  auto* dm = static_cast<TDM*>(Dm());
  try {
    // Works on the database by key and not through QAlinanLab, so the grid learns of it by the
    // reload below.
    LaboratuvarIslem::AltDegerSil(*dm, QAlinanLab.FieldByName(QStringLiteral("REF")).AsInteger());
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  AltDegerYukle();
}

void TFormLaboratuvarF::ActionRaporSablonSecExecute()
{
  if (m_saltOkunur)
    return;
  QByteArray rtf;
  // False when no template was taken; the explanation is then left as it was.
  if (!RadyolojiSablonSec(RadyolojiSablonLabSarti(), {}, rtf, this))
    return;
  // The line goes into editing before its text is replaced, and the typed mark is set afterwards,
  // so the next post stores the template whatever signals the editor sends meanwhile.
  if (QAlinanHizmet.Active() && QAlinanHizmet.RecNo() >= 0 && QAlinanHizmet.State() == TDataSetState::dsBrowse)
    QAlinanHizmet.Edit();
  RichForm1->Editor->clear();
  RtfToDocument(rtf, *RichForm1->Editor->document());
  d->AciklamaDegisti = true;
}

// Returns the prepared result report, or null after showing the reason. On success the queries
// stay open for the preview, so the caller must call RaporBitir when done.
TKorReport* TFormLaboratuvarF::RaporHazirla()
{
  if (!QueryF.Active() || QueryF.RecNo() < 0)
    return nullptr;
  try {
    // What is printed must be what is stored, so pending rows and the admission are saved first; a
    // refused save means no report.
    if (KayitDuzenleniyor(QueryF)) {
      QAlinanHizmet.CheckBrowseMode();
      QAlinanLab.CheckBrowseMode();
      // Saving may close the window when CloseAfterSave is on. It is switched off for this one
      // save and put back right after, whether the save worked or not.
      const bool keep = CloseAfterSave;
      CloseAfterSave = false;
      const bool saved = ActionKaydetExecute();
      CloseAfterSave = keep;
      if (!saved)
        return nullptr;
    }
    if (!QAlinanHizmet.Active())
      AlinanHizmetYukle(HastaKabulRef());
    if (!QKimlik.Active())
      KimlikKontrol();
    QMuayene.Close();
    QMuayene.SetParam(QStringLiteral("REF"), HastaKabulRef());
    QMuayene.Open();
    // Opened afresh before KurumBasligiOf, which remembers a row number of this list; opening it
    // later would make that number point to another unit.
    QKurum.Close();
    QKurum.Open();
    TKorReport& r = *frxLaboratuvar;
    // The report lets go of the data sets of the last run before the assignments below delete
    // them.
    r.ClearDataSets();
    const int durum = QAlinanHizmet.FindField(QStringLiteral("LAB_DURUM"));
    const int sinif = QAlinanHizmet.FindField(QStringLiteral("HIZMET_SINIF"));
    const int ack = QAlinanHizmet.FindField(QStringLiteral("ACK"));
    // Approved laboratory lines only; under each its explanation and its final sub-tests.
    d->RaporSatir = std::make_unique<TSuzulmusSatirlar>(QStringLiteral("HizmetSatiri"), &QAlinanHizmet, [=, this](int row) {
      return QAlinanHizmet.ValueAt(row, durum).toInt() == 1 && QAlinanHizmet.ValueAt(row, sinif).toInt() == 1;
    });
    // Holds at most one row: the line the report stands on, and that one just when it has an
    // explanation text.
    d->RaporAciklama = std::make_unique<TSuzulmusSatirlar>(QStringLiteral("HizmetAciklama"), &QAlinanHizmet, [=, this](int row) {
      return row == QAlinanHizmet.RecNo() && !QAlinanHizmet.ValueAt(row, ack).toString().trimmed().isEmpty();
    });
    d->RaporAlt = std::make_unique<TSuzulmusSatirlar>(QStringLiteral("HizmetAltSatiri"), &d->QRaporAlt, [](int) { return true; });
    auto* alt = d->RaporAlt.get();
    // The original handler is copied and wrapped: for each line the sub-test query is opened with
    // that line's key, then the copy gathers its rows. This works because TSuzulmusSatirlar moves
    // the cursor of QAlinanHizmet as the lines are printed.
    auto ilk = alt->OnFirst;
    alt->OnFirst = [this, ilk] {
      d->QRaporAlt.Close();
      d->QRaporAlt.SetParam(QStringLiteral("ALINANHIZREF"), QAlinanHizmet.FieldByName(QStringLiteral("REF")).Value());
      d->QRaporAlt.Open();
      ilk();
    };
    d->RaporKimlik = std::make_unique<TKorReportDBDataSet>(QStringLiteral("Kimlik"), &QKimlik);
    d->RaporKurum = KurumBasligiOf(
        QKurum, QueryF.FieldByName(QStringLiteral("BIRIM_REF")).Value(),
        LaboratuvarIslem::MerkezUnvani(*static_cast<TDM*>(Dm())));
    d->RaporMuayene = std::make_unique<TKorReportDBDataSet>(QStringLiteral("Muayene"), &QMuayene);
    for (TKorReportDataSet* ds : std::initializer_list<TKorReportDataSet*>{
             d->RaporSatir.get(), d->RaporAciklama.get(), d->RaporAlt.get(), d->RaporKimlik.get(), d->RaporKurum.get(),
             d->RaporMuayene.get()})
      r.AddDataSet(ds);
    // The report moves over the lines: nothing is reloaded meanwhile, and the line shown
    // before is current again afterwards.
    const int satir = QAlinanHizmet.RecNo();
    m_yukleniyor = true;
    const bool ok = r.PrepareReport();
    // The cursor goes back while the flag is still set. The editor and the sub-test grid have kept
    // the contents of this very line, so a reload is not needed and typed text is not touched.
    if (satir >= 0 && satir < QAlinanHizmet.RecordCount())
      QAlinanHizmet.SetRecNo(satir);
    m_yukleniyor = false;
    if (!ok) {
      Prompter().Error(r.ErrorText(), QStringLiteral("Hata"));
      RaporBitir();
      return nullptr;
    }
    return &r;
  } catch (const EKorError& e) {
    // An exception can come out of the report's walk, so the flag is cleared here as well;
    // otherwise later moves would no longer load anything.
    m_yukleniyor = false;
    Prompter().Error(HataMetni(e));
    RaporBitir();
    return nullptr;
  }
}

void TFormLaboratuvarF::RaporBitir()
{
  QMuayene.Close();
  d->QRaporAlt.Close();
  QKimlik.Close();
}

// Preview and direct print share the same preparation and clean-up. KimlikKontrol comes last
// because RaporBitir closes the patient's query, which the header and the judging of sub-tests
// need open.
void TFormLaboratuvarF::ActionYazdirExecute(bool Dogrudan)
{
  TKorReport* r = RaporHazirla();
  if (!r)
    return;
  if (Dogrudan)
    RaporDogrudanYazdir(*r, this);
  else
    RaporOnizleyici()(*r, this);
  RaporBitir();
  KimlikKontrol();
}

// Uses the examination data set alone and saves nothing first. On success QMuayene stays open for
// the preview, and ActionYazdirBarkodExecute closes it.
TKorReport* TFormLaboratuvarF::BarkodHazirla()
{
  if (!QueryF.Active() || QueryF.RecNo() < 0)
    return nullptr;
  try {
    QMuayene.Close();
    QMuayene.SetParam(QStringLiteral("REF"), HastaKabulRef());
    QMuayene.Open();
    TKorReport& r = *frxBarkod;
    r.ClearDataSets();
    d->RaporMuayene = std::make_unique<TKorReportDBDataSet>(QStringLiteral("Muayene"), &QMuayene);
    r.AddDataSet(d->RaporMuayene.get());
    if (!r.PrepareReport()) {
      Prompter().Error(r.ErrorText(), QStringLiteral("Hata"));
      QMuayene.Close();
      return nullptr;
    }
    return &r;
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    QMuayene.Close();
    return nullptr;
  }
}

void TFormLaboratuvarF::ActionYazdirBarkodExecute()
{
  // While the preview is open, calls to load lines or sub-tests return at once. The flag is set
  // again after it closes, also when no report came about.
  EventsEnabled = false;
  if (TKorReport* r = BarkodHazirla())
    RaporOnizleyici()(*r, this);
  QMuayene.Close();
  EventsEnabled = true;
}

bool TFormLaboratuvarF::eventFilter(QObject* o, QEvent* e)
{
  if ((o == GridHizmet || o == GridAltDeger) && e->type() == QEvent::FocusOut) {
    // Leaving a grid posts its pending row.
    TKorQuery& q = o == GridHizmet ? QAlinanHizmet : QAlinanLab;
    auto* grid = static_cast<QTableView*>(o);
    QWidget* yeni = QApplication::focusWidget();
    // When the focus goes to a child of the grid, such as the editor of a result, the row has not
    // been left and is not posted. When no widget has the focus, for instance because another
    // program came to the front, the row is posted.
    if (!(yeni && grid->isAncestorOf(yeni)) && KayitDuzenleniyor(q)) {
      try {
        q.Post();
      } catch (const EKorError& ex) {
        Prompter().Error(HataMetni(ex));
      }
    }
  }
  // F5 reads the lines again, which also takes in new device results. It is handled here while the
  // admission is being edited; returning true keeps the grid from seeing the key as well.
  if (o == GridHizmet && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5 &&
      KayitDuzenleniyor(QueryF)) {
    AlinanHizmetYukle(HastaKabulRef());
    return true;
  }
  return TFormQueryF::eventFilter(o, e);
}

void TFormLaboratuvarF::ActionSaglikNetGonderExecute()
{
  auto* dm = static_cast<TDM*>(Dm());
  // The identifier and clock sources can be set from outside. Without a clock the server's time is
  // used, so the document's time does not depend on the workstation.
  Hl7::TKaynaklar kaynak{GuidKaynagi, SaatKaynagi};
  if (!kaynak.Simdi)
    kaynak.Simdi = [dm] { return dm->ServerNow(); };
  // Taken from the patient's query. If that is closed the number is empty, and IstekHazirla
  // answers with its message instead of a request.
  const QString tc = QKimlik.Active() ? QKimlik.FieldByName(QStringLiteral("TCKIMLIK")).AsString() : QString();
  LabSaglikNet::Gonder(dm->AppConnection, HastaKabulRef(), tc, kaynak);
}
