#include "Pickers.h"
#include "KorAramaTuslari.h"

#include "AnaMenu.h"
#include "DM.h"
#include "QueryG.h"
#include "ScreenRegistry.h"
#include "KendiEnteri.h"
#include "KorGroupModel.h"
#include "KorText.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QVariant>
#include <memory>

int ListedenSec(const TPickerTanim& Tanim, QVariant& Value, int Mode)
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(Tanim.ListClass, nullptr));
  auto* list = qobject_cast<TFormQueryG*>(w.get());
  if (!list)
    return 2;
  list->ActionKayitSec->setVisible(true);
  list->ActionKayitSec->setEnabled(true);
  const auto actions = list->findChildren<QAction*>();
  for (const QString& name : Tanim.Gizlenecekler)
    for (QAction* a : actions)
      if (a->objectName() == name) {
        a->setVisible(false);
        a->setEnabled(false);
      }
  if (Tanim.Hazirla)
    Tanim.Hazirla(list, Value, Mode);
  PickerHaklari(list, Tanim.ListClass);
  // A window of its own above the caller, whatever the list is when the main window shows it.
  list->setWindowFlags(Qt::Dialog);
  list->hide();
  if (Tanim.Ortala)
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
      const QSize size = list->sizeHint().expandedTo(list->size());
      list->move(s->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
  if (list->exec() != 1 || !list->QueryG.Active() || list->QueryG.IsEmpty() || list->CurrentRef() < 0)
    return 2;
  QVariantList values;
  for (const QString& f : Tanim.Alanlar)
    values << list->QueryG.FieldByName(f).Value();
  Value = Tanim.TekDeger ? values.value(0) : QVariant(values);
  return 1;
}

const QStringList& PickerOkumaEylemleri() { return TFormQueryG::OkumaEylemleri(); }

void PickerHaklari(TFormQueryG* List, const QString& ListClass)
{
  if (!List || !List->Dm())
    return;
  // A picker is for choosing: asked afresh at each editing action, so that a right taken
  // away holds at once and a path around the hidden actions stores nothing either.
  TKorConnection* c = &List->Dm()->AppConnection;
  List->DuzenlemeHakki = [c, ListClass] { return TFormAnaMenu::UserMayOpen(*c, ListClass); };
  List->DuzenlemeHakkiYok = QStringLiteral("Bu listenin kayıtlarını değiştirme yetkiniz yok; buradan yalnızca seçim yapılır.");
  if (!List->DuzenlemeHakki())
    List->DuzenlemeEylemleriniKapat();
}

namespace {
QWidget* PickerAramaKutusu(const TFormQueryG* List)
{
  auto kullanilir = [List](const QLineEdit* e) { return e->isEnabled() && !e->isReadOnly() && e->isVisibleTo(List); };
  if (auto* e = List->findChild<QLineEdit*>(QStringLiteral("EditArama")); e && kullanilir(e))
    return e;
  for (QWidget* w = List->nextInFocusChain(); w && w != List; w = w->nextInFocusChain()) {
    auto* e = qobject_cast<QLineEdit*>(w);
    if (e && kullanilir(e) && (e->focusPolicy() & Qt::TabFocus) && !KutuParcasi(e))
      return e;
  }
  return List->DBGrid;
}
}  // namespace

namespace {
// The rows of a picker reached from its search box: Down goes into them; Enter searches as
// the box's own Enter does and then chooses the one row found at once, or goes into the rows
// when more were found, so that the next Enter chooses there.
class TPickerAramaTuslari final : public TKorAramaTuslari {
public:
  explicit TPickerAramaTuslari(TFormQueryG* List) : TKorAramaTuslari(List), m_list(List) {}

private:
  bool Etkin() const override { return m_list->ActionKayitSec->isVisible(); }
  bool Satirlara() override
  {
    TKorQuery& q = m_list->QueryG;
    QTableView* g = m_list->DBGrid;
    if (!g || !q.Active() || q.IsEmpty())
      return false;
    if (!g->currentIndex().isValid() || m_list->DataRow(g->currentIndex().row()) < 0) {
      const int rows = m_list->QueryGGroup->rowCount();
      for (int r = 0; r < rows; ++r) {
        const int row = m_list->DataRow(r);
        if (row < 0)
          continue;
        q.SetRecNo(row);
        g->selectRow(r);
        break;
      }
    }
    g->setFocus(Qt::TabFocusReason);
    return true;
  }
  void Bulundu() override
  {
    TKorQuery& q = m_list->QueryG;
    if (!q.Active() || q.IsEmpty())
      return;
    if (q.RecordCount() == 1) {
      q.First();
      m_list->ActionKayitSecExecute();
    } else {
      Satirlara();
    }
  }
  TFormQueryG* m_list;
};
}  // namespace

void PickerOdagi(TFormQueryG* List)
{
  if (!List->ActionKayitSec->isVisible())
    return;
  QWidget* w = PickerAramaKutusu(List);
  if (!w)
    return;
  if (qobject_cast<QLineEdit*>(w) && !w->property("korPickerTuslari").toBool()) {
    w->setProperty("korPickerTuslari", true);
    w->installEventFilter(new TPickerAramaTuslari(List));
  }
  w->setFocus(Qt::OtherFocusReason);
}

bool PickerSatiraGit(TFormQueryG* List, const QString& Field, const QString& Text, bool Basi)
{
  TKorQuery& q = List->QueryG;
  if (!q.Active())
    return false;
  const int f = q.FindField(Field);
  if (f < 0)
    return false;
  const QString wanted = AnsiUpperCaseTr(Text);
  const int rows = List->QueryGGroup->rowCount();
  for (int g = 0; g < rows; ++g) {
    const int row = List->DataRow(g);  // -1 for a group's heading or footer
    if (row < 0)
      continue;
    const QString have = AnsiUpperCaseTr(q.ValueAt(row, f).toString());
    if (Basi ? have.startsWith(wanted) : have == wanted) {
      q.SetRecNo(row);
      List->DBGrid->selectRow(g);
      return true;
    }
  }
  return false;
}
