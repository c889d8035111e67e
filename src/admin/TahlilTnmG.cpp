#include "TahlilTnmG.h"
#include "KorGridHeader.h"

#include "Pickers.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TahlilTnmF.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>
#include <algorithm>
#include <memory>

TIBROVA_REGISTER_SCREEN(TFormTahlilTnmG)

namespace {

// Every column of the sub-test with its service's code and name and its unit; the shown
// columns first, in the order the grid shows them.
const char* const kListSql =
    "select TBL_TAHLIL_TNM.SECIM, TBL_HIZMET.KOD AS ANA_HIZMET_KOD, TBL_HIZMET.ACK AS ANA_HIZMET_ACK, "
    "TBL_TAHLIL_TNM.SIRANO, TBL_TAHLIL_TNM.ACK, TBL_TAHLIL_BIRIM.ACK AS BIRIM, TBL_TAHLIL_TNM.CIHAZ_TEST_ADI, "
    "TBL_TAHLIL_TNM.MEDULA_KOD, TBL_TAHLIL_TNM.REF, TBL_TAHLIL_TNM.HIZMET_REF, TBL_TAHLIL_TNM.TUR, "
    "TBL_TAHLIL_TNM.BIRIM_REF, TBL_TAHLIL_TNM.NORMAL_TIP, TBL_TAHLIL_TNM.E_MIN, TBL_TAHLIL_TNM.E_MAX, "
    "TBL_TAHLIL_TNM.E_NORMAL, TBL_TAHLIL_TNM.K_MIN, TBL_TAHLIL_TNM.K_MAX, TBL_TAHLIL_TNM.K_NORMAL, "
    "TBL_TAHLIL_TNM.LAB_FORMAT, TBL_TAHLIL_TNM.TAHLIL_REF\n"
    "from TBL_TAHLIL_TNM\n"
    "left outer join TBL_HIZMET on TBL_HIZMET.REF = TBL_TAHLIL_TNM.HIZMET_REF\n"
    "left outer join TBL_TAHLIL_BIRIM on TBL_TAHLIL_BIRIM.REF = TBL_TAHLIL_TNM.BIRIM_REF";

struct TColumn {
  const char* field;
  const char* caption;
  int width;
};
const TColumn kShown[] = {{"SECIM", "Seç", 40},
                          {"ANA_HIZMET_KOD", "Ana Hiz. Kodu", 115},
                          {"ANA_HIZMET_ACK", "Ana Hiz. Adı", 220},
                          {"SIRANO", "Sıra No", 60},
                          {"ACK", "Tahlil Adı", 220},
                          {"BIRIM", "Birim", 90},
                          {"CIHAZ_TEST_ADI", "Cihaz Test Kodu", 110},
                          {"MEDULA_KOD", "Medula Kodu", 90}};
const char* const kHidden[] = {"REF", "HIZMET_REF", "TUR", "BIRIM_REF", "NORMAL_TIP", "E_MIN", "E_MAX",
                               "E_NORMAL", "K_MIN", "K_MAX", "K_NORMAL", "LAB_FORMAT", "TAHLIL_REF"};

const QString kHizmetSarti = QStringLiteral("(TBL_TAHLIL_TNM.HIZMET_REF = :HIZMETREF)");
const QString kHizmetParam = QStringLiteral("HIZMETREF");

// The "Seç" column as a tick box: the stored mark, or in selection mode the screen's own
// ticks, which a click on the box turns over.
class TSecimDelegate : public QStyledItemDelegate {
public:
  TSecimDelegate(TFormTahlilTnmG* g, std::function<int(int)> refOfRow)
      : QStyledItemDelegate(g->DBGrid), m_g(g), m_ref(std::move(refOfRow))
  {
  }

protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    QStyledItemDelegate::initStyleOption(o, i);
    o->text.clear();
    const int ref = m_ref(i.row());
    if (ref < 0)
      return;  // a group or footer row
    const bool on = m_g->SecimModu() ? m_g->Isaretler.contains(ref) : i.data(Qt::EditRole).toInt() == 1;
    o->features |= QStyleOptionViewItem::HasCheckIndicator;
    o->checkState = on ? Qt::Checked : Qt::Unchecked;
    o->displayAlignment = Qt::AlignCenter;
  }
  bool editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex& i) override
  {
    if (!m_g->SecimModu())
      return false;
    if (e->type() == QEvent::MouseButtonRelease) {
      const int ref = m_ref(i.row());
      if (ref >= 0)
        m_g->IsaretDegistir(ref);
      return true;
    }
    // A quick second click ticks again rather than closing the picker.
    return e->type() == QEvent::MouseButtonDblClick;
  }

private:
  TFormTahlilTnmG* m_g;
  std::function<int(int)> m_ref;
};

}  // namespace

TFormTahlilTnmG::TFormTahlilTnmG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormTahlilTnmG"));
  setWindowTitle(QStringLiteral("Tahlil Oluşturma"));
  QueryG.SQL = QString::fromLatin1(kListSql);
  TableName = QStringLiteral("TBL_TAHLIL_TNM");
  if (Dm()) {
    Dm()->QueryEsitle(Dm()->TahlilTnm, QueryG);
    QueryG.SQL = QString::fromLatin1(kListSql);
  }
  AramaAlanlari = {QStringLiteral("TBL_TAHLIL_TNM.ACK"), QStringLiteral("TBL_HIZMET.KOD"), QStringLiteral("TBL_HIZMET.ACK")};
  Siralama = QStringLiteral("TBL_TAHLIL_TNM.REF DESC");
  PanelFilter->show();
  for (const TColumn& c : kShown)
    QueryGSrc->SetCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
  connect(QueryGSrc, &QAbstractItemModel::modelReset, this, [this] { SutunlariHazirla(); });
  // The designed columns, given once (a user's stored layout follows them): the grid's header
  // keeps them as the user sets them over every reading.
  KorSutunTasarimi(DBGrid, [this] {
    for (const char* f : kHidden)
      if (const int c = QueryG.FindField(QLatin1String(f)); c >= 0)
        DBGrid->setColumnHidden(c, true);
    for (const TColumn& c : kShown)
      if (const int i = QueryG.FindField(QLatin1String(c.field)); i >= 0)
        DBGrid->setColumnWidth(i, c.width);
  });

  ActionTumunuIsaretle = MakeAction(this, "ActionTumunuIsaretle", QStringLiteral("Tümü İşaretle"),
                                    QStringLiteral("Listedeki bütün tahlilleri işaretle"));
  ActionTumuIsaretsiz = MakeAction(this, "ActionTumuIsaretsiz", QStringLiteral("Tümünün İşaretini Kaldır"),
                                   QStringLiteral("Listedeki bütün tahlillerin işaretini kaldır"));
  connect(ActionTumunuIsaretle, &QAction::triggered, this, [this] { ActionTumunuIsaretleExecute(true); });
  connect(ActionTumuIsaretsiz, &QAction::triggered, this, [this] { ActionTumunuIsaretleExecute(false); });
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ActionTumunuIsaretle);
  PopupMenu1->addAction(ActionTumuIsaretsiz);
}

TFormTahlilTnmG::~TFormTahlilTnmG()
{
  QueryGSrc->disconnect(this);  // the base closes the list after this part is gone
}

bool TFormTahlilTnmG::SecimModu() const
{
  return ActionKayitSec->isVisible();
}

QList<int> TFormTahlilTnmG::IsaretliRefler() const
{
  QList<int> r(Isaretler.begin(), Isaretler.end());
  std::sort(r.begin(), r.end());
  return r;
}

void TFormTahlilTnmG::IsaretDegistir(int ref)
{
  if (!SecimModu() || ref < 0)
    return;
  if (!Isaretler.remove(ref))
    Isaretler.insert(ref);
  DBGrid->viewport()->update();
}

void TFormTahlilTnmG::SutunlariHazirla()
{
  if (!QueryG.Active())
    return;
  // The choice column's ticks follow the column wherever the reading puts it.
  const int secim = QueryG.FindField(QStringLiteral("SECIM"));
  if (secim != m_secimSutunu) {
    if (m_secimSutunu >= 0)
      DBGrid->setItemDelegateForColumn(m_secimSutunu, nullptr);
    m_secimSutunu = secim;
    if (secim >= 0)
      DBGrid->setItemDelegateForColumn(secim, new TSecimDelegate(this, [this](int gridRow) {
                                         const int row = DataRow(gridRow);
                                         const int k = QueryG.FindField(KeyFieldName);
                                         return row < 0 || k < 0 ? -1 : QueryG.ValueAt(row, k).toInt();
                                       }));
  }
}

void TFormTahlilTnmG::BaslangicSartiUygula()
{
  if (HizmetRef > 0) {
    BaslangicSartlari = kHizmetSarti;
    QueryG.SetParam(kHizmetParam, HizmetRef);
  } else {
    BaslangicSartlari = QStringLiteral("(1 = 1)");
    QueryG.Params.remove(kHizmetParam);
  }
}

void TFormTahlilTnmG::showEvent(QShowEvent* e)
{
  BaslangicSartiUygula();
  const bool wasOpen = QueryG.Active();
  TFormQueryG_V11::showEvent(e);
  // Searched at every showing: the laboratory screen may have named another service.
  if (wasOpen && AutoOpenOnShow) {
    try {
      ActionBulExecute(false);
    } catch (const EKorError& ex) {
      Prompter().Error(KorUserMessage(ex));
    }
  }
}

bool TFormTahlilTnmG::eventFilter(QObject* o, QEvent* e)
{
  // Space ticks the current row in selection mode (before the grid's typing search takes it).
  if (o == DBGrid && e->type() == QEvent::KeyPress && SecimModu() &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
    IsaretDegistir(CurrentRef());
    return true;
  }
  return TFormQueryG_V11::eventFilter(o, e);
}

QList<int> TFormTahlilTnmG::ListelenenRefler() const
{
  QList<int> r;
  if (!QueryG.Active())
    return r;
  const int k = QueryG.FindField(KeyFieldName);
  for (int i = 0; i < QueryG.RecordCount(); ++i)
    r << QueryG.ValueAt(i, k).toInt();
  return r;
}

void TFormTahlilTnmG::ActionTumunuIsaretleExecute(bool Isaretle)
{
  const QList<int> refs = ListelenenRefler();
  if (refs.isEmpty())
    return;
  if (SecimModu()) {
    // The picker's ticks: the shared column stays as it is.
    for (int ref : refs) {
      if (Isaretle)
        Isaretler.insert(ref);
      else
        Isaretler.remove(ref);
    }
    DBGrid->viewport()->update();
    return;
  }
  const int current = CurrentRef();
  QStringList keys;
  for (int ref : refs)
    keys << QString::number(ref);
  try {
    Dm()->KayitGuncelle2(Dm()->TahlilTnm, QStringLiteral("REF IN (") + keys.join(QLatin1Char(',')) + QLatin1Char(')'),
                         {QStringLiteral("SECIM")}, {Isaretle ? 1 : 0});
  } catch (const EKorError& ex) {
    Prompter().Error(KorUserMessage(ex));
  }
  KapatAc(true, current);
}

int TFormTahlilTnmG::YeniKayitHizmeti() const
{
  if (QueryG.Active() && !QueryG.IsEmpty()) {
    const int h = QueryG.FindField(QStringLiteral("HIZMET_REF"));
    const QVariant v = QueryG.ValueAt(QueryG.RecNo(), h);
    return v.isNull() ? 0 : v.toInt();
  }
  // An empty list of one service: the new sub-test belongs to that service.
  return std::max(HizmetRef, 0);
}

void TFormTahlilTnmG::FormFAfterCreate(TFormQueryF* Sender, QAction* Action)
{
  if (Action == ActionKayitEkle)
    if (auto* f = qobject_cast<TFormTahlilTnmF*>(Sender))
      f->HizmetRef = YeniKayitHizmeti();
}

void TFormTahlilTnmG::ActionKayitEkleExecute()
{
  if (auto* f = qobject_cast<TFormTahlilTnmF*>(FormF))
    f->HizmetRef = YeniKayitHizmeti();
  TFormQueryG_V11::ActionKayitEkleExecute();
}

void TFormTahlilTnmG::ActionKayitSecExecute()
{
  if (!SecimModu()) {
    TFormQueryG_V11::ActionKayitSecExecute();
    return;
  }
  // Nothing ticked: "Seç" takes the current row, as a double click on it does.
  if (Isaretler.isEmpty()) {
    if (!QueryG.Active() || QueryG.IsEmpty()) {
      Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
      return;
    }
    Isaretler.insert(CurrentRef());
  }
  done(1);
}

// The laboratory screen's choice of sub-tests. Value in: the service of its line (0 or
// Null: every service); out: the keys of the ticked sub-tests, ascending. The shared
// SECIM column is neither read nor written.
TIBROVA_REGISTER_PICKER(AltDegerSec, TFormTahlilTnmG, [](QVariant& Value, int, const QString&) -> int {
  QWidget* owner = QApplication::activeWindow();
  auto g = std::make_unique<TFormTahlilTnmG>(owner);
  g->HizmetRef = Value.isNull() ? 0 : Value.toInt();
  g->ActionKayitSec->setVisible(true);
  PickerHaklari(g.get(), QStringLiteral("TFormTahlilTnmG"));
  if (!owner)
    if (QScreen* s = QGuiApplication::primaryScreen())
      g->move(s->availableGeometry().center() - g->rect().center());
  if (g->exec() != 1)
    return 2;
  const QList<int> refs = g->IsaretliRefler();
  if (refs.isEmpty())
    return 2;
  QVariantList out;
  for (int ref : refs)
    out << ref;
  Value = out;
  return 1;
})
