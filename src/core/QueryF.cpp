#include "QueryF.h"

#include "AnaMenu.h"
#include "DM.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"
#include "KorHarfler.h"
#include "KorPrompter.h"
#include "QueryG.h"

#include <QAbstractSpinBox>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {
QVariantList TypedRow(TKorDataSet& row)
{
  QVariantList v;
  for (int i = 0; i < row.FieldCount(); ++i)
    v << row.Fields(i).Value();
  return v;
}

// Every screen fits a 1280×768 display (and so a 1280×800 one), its window frame included:
// on the smaller one a screen sized for 800 lines leaves its lower editors and its buttons
// below the display's edge.
const QSize kEkranAlani(1270, 728);

// The editors' area: as large as the editors want while the screen fits the display; beyond
// that it scrolls, and the buttons below stay in view.
class TEditorAlani : public QScrollArea {
public:
  TEditorAlani(QWidget* form, QWidget* bar) : QScrollArea(form), m_form(form), m_bar(bar)
  {
    setObjectName(QStringLiteral("ScrollGroupBox1"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    m_form->installEventFilter(this);
  }
  QSize sizeHint() const override
  {
    if (!widget())
      return QScrollArea::sizeHint();
    const QSize want = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    // What the rest of the screen takes: its margins, the spacing and the button bar.
    const QLayout* l = m_form->layout();
    const QMargins m = l ? l->contentsMargins() : QMargins();
    const int spacing = l ? std::max(0, l->spacing()) : 0;
    // A window has the display; a screen on a page of the main window has what the page
    // shows of it.
    QSize alan = kEkranAlani;
    if (auto* sayfa = qobject_cast<QAbstractScrollArea*>(m_sayfa.data()); sayfa && !m_form->isWindow()) {
      const QSize v = sayfa->maximumViewportSize();
      if (v.width() > 0 && v.height() > 0)
        alan = v;
    }
    const QSize room(alan.width() - m.left() - m.right(),
                     alan.height() - m.top() - m.bottom() - spacing - m_bar->sizeHint().height());
    QSize s = want.boundedTo(room);
    // A bar takes room from the other side.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (want.height() > room.height())
      s.setWidth(std::min(room.width(), want.width() + bar));
    if (want.width() > room.width())
      s.setHeight(std::min(room.height(), want.height() + bar));
    return s;
  }
  // The editors' layout changed (a part shown or hidden), or the page around the screen took
  // another size: the screen measures itself again.
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (o == widget() && e->type() == QEvent::LayoutRequest)
      updateGeometry();
    else if (o == m_form && (e->type() == QEvent::Show || e->type() == QEvent::ParentChange))
      SayfayiBul();
    else if (auto* sayfa = qobject_cast<QAbstractScrollArea*>(m_sayfa.data());
             sayfa && o == sayfa->viewport() && e->type() == QEvent::Resize)
      updateGeometry();
    return QScrollArea::eventFilter(o, e);
  }
  QSize minimumSizeHint() const override
  {
    // Small screens keep their own minimum; large ones may shrink into the scrolled area, and
    // one on a page of another screen to the height that page gives it.
    if (!widget())
      return QScrollArea::minimumSizeHint();
    QSize s = widget()->minimumSizeHint().boundedTo(sizeHint());
    if (!m_form->isWindow())
      s.setHeight(std::min(s.height(), 240));
    return s;
  }

private:
  // The main window's page that scrolls the screen, when it is on one.
  void SayfayiBul()
  {
    QAbstractScrollArea* sayfa = nullptr;
    for (QWidget* p = m_form->parentWidget(); p && !sayfa; p = p->parentWidget())
      if (p->objectName() == QLatin1String("PageScroll"))
        sayfa = qobject_cast<QAbstractScrollArea*>(p);
    if (sayfa == m_sayfa.data())
      return;
    // Asked by its kind each time: while the page is being freed it is no longer a scroll area.
    if (auto* eski = qobject_cast<QAbstractScrollArea*>(m_sayfa.data()))
      eski->viewport()->removeEventFilter(this);
    m_sayfa = sayfa;
    if (sayfa)
      sayfa->viewport()->installEventFilter(this);
    updateGeometry();
  }
  QWidget* m_form;
  QWidget* m_bar;
  QPointer<QWidget> m_sayfa;
};

bool Editing(const TKorDataSet& ds)
{
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

QAction* MakeAction(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                    const QKeySequence& shortcut = {})
{
  auto* a = new QAction(caption, owner);
  a->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) {
    a->setToolTip(hint);
    a->setStatusTip(hint);
  }
  if (!shortcut.isEmpty())
    a->setShortcut(shortcut);
  owner->addAction(a);
  return a;
}

}  // namespace

TFormQueryF::TFormQueryF(QWidget* parent, TKorDM* dm) : TFormOrj(parent), m_dm(dm ? dm : DM)
{
  setObjectName(QStringLiteral("FormQueryF"));
  if (m_dm) {
    QueryF.Connection = &m_dm->AppConnection;
    KeyFieldName = m_dm->KeyFieldName;
  } else {
    KeyFieldName = QStringLiteral("REF");
  }
  QueryF.Name = QStringLiteral("QueryF");
  QueryF.KeyFieldName = KeyFieldName;
  QueryFSrc = new TKorFieldLink(&QueryF, this);
  QueryFSrc->setObjectName(QStringLiteral("QueryFSrc"));
  QueryFSrc->OnError = [](const QString& m) { Prompter().Error(m); };

  ActionIlkKayit = MakeAction(this, "ActionIlkKayit", QStringLiteral("İlk Kayıt"), QStringLiteral("İlk kayda git"),
                              QKeySequence(Qt::CTRL | Qt::Key_Home));
  ActionKaydet = MakeAction(this, "ActionKaydet", QStringLiteral("&Kaydet"), QStringLiteral("Bilgileri kaydet"),
                            QKeySequence(Qt::Key_F2));
  ActionVazgec = MakeAction(this, "ActionVazgec", QStringLiteral("&Vazgeç"),
                            QStringLiteral("Değişiklikleri iptal et pencereyi kapat"), QKeySequence(Qt::Key_F3));
  ActionYardim = MakeAction(this, "ActionYardim", QStringLiteral("Yardım"), QString(), QKeySequence(Qt::Key_F1));
  ActionOncekiKayit = MakeAction(this, "ActionOncekiKayit", QStringLiteral("Önceki Kayıt"), QStringLiteral("Önceki kada git"),
                                 QKeySequence(Qt::CTRL | Qt::Key_PageUp));
  ActionSonrakiKayit = MakeAction(this, "ActionSonrakiKayit", QStringLiteral("Sonraki Kayıt"),
                                  QStringLiteral("Sonraki kayda git"), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  ActionSonKayit = MakeAction(this, "ActionSonKayit", QStringLiteral("Son Kayıt"), QStringLiteral("Son kayda git"),
                              QKeySequence(Qt::CTRL | Qt::Key_End));
  ActionUygula = MakeAction(this, "ActionUygula", QStringLiteral("Uygula"), QString());
  // A date box holding what it refused stops the save before the screen's own save runs,
  // also where a screen saves in its own way and reads its boxes itself.
  connect(ActionKaydet, &QAction::triggered, this, [this] {
    if (KorTarihlerYerinde(this))
      ActionKaydetExecute();
  });
  connect(ActionVazgec, &QAction::triggered, this, [this] { ActionVazgecExecute(); });
  connect(ActionUygula, &QAction::triggered, this, [this] {
    if (KorTarihlerYerinde(this))
      ActionUygulaExecute();
  });

  auto* main = new QVBoxLayout(this);
  Panel1 = new QWidget(this);
  auto* alan = new TEditorAlani(this, Panel1);
  GroupBox1 = new QGroupBox;
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  alan->setWidget(GroupBox1);
  main->addWidget(alan, 1);

  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(0, 0, 0, 0);
  SpeedButton1 = new QToolButton(Panel1);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("?"));
  SpeedButton1->setToolTip(QStringLiteral("Bu Pencereyle İlgili Yardım Ekranı"));
  KorDugmeEylemi(SpeedButton1, ActionYardim);
  bar->addWidget(SpeedButton1);
  bar->addStretch(1);
  BtnKaydet = new QPushButton(Panel1);
  BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
  BtnVazgec = new QPushButton(Panel1);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  for (auto [b, a] : {std::pair{BtnKaydet, ActionKaydet}, std::pair{BtnVazgec, ActionVazgec}}) {
    QPushButton* btn = b;
    QAction* act = a;
    btn->setAutoDefault(false);
    auto sync = [btn, act] {
      btn->setText(act->text());
      btn->setToolTip(act->toolTip());
      btn->setEnabled(act->isEnabled());
      btn->setVisible(act->isVisible());
    };
    sync();
    connect(act, &QAction::changed, btn, sync);
    KorDugmeEylemi(btn, act);
  }
  bar->addWidget(BtnKaydet);
  bar->addWidget(BtnVazgec);
  main->addWidget(Panel1);
  // A single border: the screen keeps the size its editors need.
  main->setSizeConstraint(QLayout::SetFixedSize);
}

TFormQueryF::~TFormQueryF()
{
  // The field link watches QueryF: let it go first.
  delete QueryFSrc;
  QueryFSrc = nullptr;
}

void TFormQueryF::TabloyaBagla(const QString& Tablo, TKorTable TDM::*Sablon)
{
  QueryF.SQL = QStringLiteral("select * from ") + Tablo;
  if (auto* dm = dynamic_cast<TDM*>(Dm()))
    QueryEsitle(dm->*Sablon);
  TableName = Tablo;
  KeyFieldName = QStringLiteral("REF");
}

std::pair<QFormLayout*, QFormLayout*> TFormQueryF::IkiSutun()
{
  auto* ana = new QHBoxLayout(GroupBox1);
  auto* sol = new QFormLayout;
  auto* sag = new QFormLayout;
  ana->addLayout(sol, 1);
  ana->addSpacing(12);
  ana->addLayout(sag, 1);
  return {sol, sag};
}

void TFormQueryF::QueryEsitle(const TKorQuery& Orijinal)
{
  m_dm->QueryEsitle(Orijinal, QueryF, TableName);
}

void TFormQueryF::OpenRows(const QString& where, const TParams& params)
{
  m_kayip.Birak();
  if (m_sadeceGoster) {
    m_sadeceGoster = false;
    ActionKaydet->setEnabled(true);
    ActionUygula->setEnabled(true);
  }
  QueryF.Close();
  QueryF.SetTableName(TableName);
  QueryF.SQL = QStringLiteral("select * from %1 where %2").arg(TableName, where);
  QueryF.Params = params;
  QueryF.Open();
}

void TFormQueryF::YeniKayitAc()
{
  if (TableName.isEmpty())
    throw EKorError(QStringLiteral("TableName boş. Eşitleme yapılmamış."));
  OpenRows(KeyFieldName + QStringLiteral(" = -1"), {});
  QueryF.Append();  // the borrowed AfterInsert sets the defaults
  SonKayitRef = -1;
  m_keyGiven = false;
  UpdateActions();
  AcilisAl();
}

void TFormQueryF::RequestClose()
{
  CloseRequested = true;
  // Closes once the current message handling ends (or when the caller shows it).
  QTimer::singleShot(0, this, [this] {
    if (isVisible())
      close();
  });
}

namespace {
// A session lost before a read (after a save's commit, say) is found out by that read; the
// next statement outside a transaction opens a new session, so the read is made once more.
template <class F>
void OturumKoptuysaYinele(const TKorDM* dm, const TKorConnection* c, const F& oku)
{
  try {
    oku();
  } catch (const EDatabaseError& e) {
    if (!(e.IsConnectionLost() || (c && c->Lost())) || (dm && dm->TransactionCount > 0))
      throw;
    oku();
  }
}
}  // namespace

bool TFormQueryF::KayitDegistir(int Ref)
{
  try {
    OturumKoptuysaYinele(m_dm, QueryF.Connection, [&] { OpenRows(KeyFieldName + QStringLiteral(" = :KEYREF"), {{QStringLiteral("KEYREF"), Ref}}); });
    if (QueryF.IsEmpty())
      throw EKorError(QStringLiteral("Kayıt bulunamadı!"));
    if (QueryF.RecordCount() > 1)
      throw EKorError(QStringLiteral("Birden fazla kayıt bulundu!"));
    SonKayitRef = Ref;
    QueryF.Edit();
    UpdateActions();
    AcilisAl();
    return true;
  } catch (const EKorError& e) {
    QueryF.Cancel();
    Prompter().Error(QStringLiteral("Kayıt değiştirilemiyor!\n\n") + KorUserMessage(e));
    RequestClose();
    return false;
  }
}

bool TFormQueryF::KayitDegistir(const QString& Sartlar, bool YoksaYeniAc, const TParams& Params)
{
  try {
    OturumKoptuysaYinele(m_dm, QueryF.Connection, [&] { OpenRows(Sartlar, Params); });
    if (QueryF.IsEmpty()) {
      if (!YoksaYeniAc)
        throw EKorError(QStringLiteral("Kayıt bulunamadı!"));
      YeniKayitAc();
    } else if (QueryF.RecordCount() > 1) {
      throw EKorError(QStringLiteral("Birden fazla kayıt bulundu!"));
    }
    const int k = QueryF.FindField(KeyFieldName);
    SonKayitRef = (k < 0 || QueryF.Fields(k).IsNull()) ? 0 : QueryF.Fields(k).AsInteger();
    QueryF.Edit();
    UpdateActions();
    AcilisAl();
    return true;
  } catch (const EKorError& e) {
    QueryF.Cancel();
    Prompter().Error(QStringLiteral("Kayıt değiştirilemiyor!\n\nBu kayıt şu anda başka bir kullanıcı tarafından kullanılıyor!\n\n") +
                     KorUserMessage(e));
    RequestClose();
    return false;
  }
}

bool TFormQueryF::KayitKopyala(int Ref)
{
  return KayitKopyala(KeyFieldName + QStringLiteral(" = :KEYREF"), false, {{QStringLiteral("KEYREF"), Ref}});
}

bool TFormQueryF::KayitKopyala(const QString& Sartlar, bool YoksaYeniAc, const TParams& Params)
{
  try {
    TKorQuery src(QueryF.Connection);
    src.ReadOnly = true;
    src.SQL = QStringLiteral("select * from %1 where %2").arg(TableName, Sartlar);
    src.Params = Params;
    src.Open();
    if (src.IsEmpty()) {
      if (!YoksaYeniAc)
        throw EKorError(QStringLiteral("Kayıt bulunamadı!"));
      YeniKayitAc();
      return true;
    }
    if (src.RecordCount() > 1)
      throw EKorError(QStringLiteral("Birden fazla kayıt bulundu!"));
    YeniKayitAc();
    TKorDM::KayitKopyala(src, QueryF);
    // The copy is a new row: the key comes at saving, as for any new row.
    const int k = QueryF.FindField(KeyFieldName);
    const int sk = src.FindField(KeyFieldName);
    if (k >= 0 && !QueryF.FieldDef(k).ReadOnly)
      QueryF.Fields(k).Clear();
    KopyaKayitRef = sk >= 0 ? src.Fields(sk).AsInteger() : -1;
    SonKayitRef = -1;
    QueryFSrc->Refresh();
    UpdateActions();
    return true;
  } catch (const EKorError& e) {
    QueryF.Cancel();
    Prompter().Error(QStringLiteral("Kayıt kopyalanamadı!\n\n") + KorUserMessage(e));
    RequestClose();
    return false;
  }
}

void TFormQueryF::SadeceGoster()
{
  if (QueryF.Active() && Editing(QueryF))
    QueryF.Cancel();
  m_sadeceGoster = true;
  ActionKaydet->setEnabled(false);
  ActionUygula->setEnabled(false);
}

namespace {
bool BosKutuyuSoyle(QWidget* Ekran, const QString& Alan)
{
  // The box of the field (bound to it, or marked with it by the screen that fills it) is
  // named and takes the focus; the server's English line stays out.
  if (Alan.isEmpty())
    return false;
  for (QWidget* w : Ekran->findChildren<QWidget*>()) {
    if (KorIsaretliAlan(w).compare(Alan, Qt::CaseInsensitive) != 0)
      continue;
    const QString baslik = KorKutuBasligi(w);
    if (baslik.isEmpty())
      continue;
    Prompter().Error(QStringLiteral("\"%1\" boş bırakılamaz!").arg(baslik));
    if (w->isVisible() && w->isEnabled())
      w->setFocus();
    return true;
  }
  return false;
}
}  // namespace

bool TFormQueryF::KaydetmeIzni()
{
  if (KaydetmeHakki.isEmpty() || !Dm() || TFormAnaMenu::EkranHakki(Dm()->AppConnection, KaydetmeHakki))
    return true;
  Prompter().Error(TFormAnaMenu::EkranHakkiYok(windowTitle()));
  return false;
}

bool TFormQueryF::ActionKaydetExecute()
{
  if (m_sadeceGoster) {
    if (QueryF.Active() && Editing(QueryF))
      QueryF.Cancel();
    Prompter().Warning(QStringLiteral("Bu kayıt yalnızca gösteriliyor; değişiklikler kaydedilmez."));
    return false;
  }
  // Opened from a list whose rows the user may not change there (a picker's, the design
  // chooser's): the list's right holds for its edit screen too, whatever opened it.
  for (QObject* p = parent(); p; p = p->parent())
    if (auto* g = qobject_cast<TFormQueryG*>(p)) {
      if (!g->DuzenlemeIzni())
        return false;
      break;
    }
  if (!KaydetmeIzni()) {
    if (QueryF.Active() && Editing(QueryF))
      QueryF.Cancel();
    return false;
  }
  // A date the screen reads itself, bound to no field, is refused as a bound one is.
  if (!KorTarihlerYerinde(this))
    return false;
  // A new row whose last save could not be found out is looked for first: stored, it is not
  // written again; not stored, it is saved now as typed.
  if (m_dm && m_kayip.Bekliyor()) {
    const TKayipSonucu sonuc = m_kayip.Yeniden(m_dm->AppConnection);
    if (sonuc == TKayipSonucu::Bilinmiyor) {
      Prompter().Error(m_kayip.Metin(sonuc));
      return false;
    }
    if (sonuc == TKayipSonucu::Kaydedildi) {
      QueryF.Cancel();  // the stored row is the one typed: nothing to post
      m_keyGiven = false;
      SonKayitRef = m_kayip.Refler().value(0);
      Prompter().Warning(m_kayip.Metin(sonuc));
    }
  }
  if (Editing(QueryF)) {
    const int k = QueryF.FindField(KeyFieldName);
    // A new row without a key of its own gets one here; when another workstation stored
    // that key first, the save takes a fresh one and tries again, as SafePost does.
    const bool ownKey = k >= 0 && QueryF.State() == TDataSetState::dsInsert &&
                        (QueryF.Fields(k).IsNull() || (m_keyGiven && QueryF.Fields(k).AsInteger() == SonKayitRef));
    const int attempts = m_dm ? std::max(1, m_dm->SafePostAttempts) : 1;
    const bool newRow = QueryF.State() == TDataSetState::dsInsert;
    QVariantList typed;  // the row as the user left it, before the post
    for (int attempt = 1;; ++attempt) {
      std::optional<TKorTransaction> islem;
      try {
        if (k >= 0) {
          TKorField key = QueryF.Fields(k);
          if (ownKey) {
            // The key drawn by a save that was refused stays the row's; after a duplicate
            // key the row takes a fresh one.
            SonKayitRef = attempt == 1 && m_keyGiven && !key.IsNull() ? m_dm->GetREFAgain(TableName, key.Value(), KeyFieldName)
                                                                      : m_dm->GetREF(TableName, KeyFieldName);
            if (!key.ReadOnly())
              key.SetValue(SonKayitRef);
            m_keyGiven = true;
          } else {
            SonKayitRef = key.AsInteger();
          }
        }
        // One level for the row and whatever its rules write, so a refusal leaves nothing.
        if (m_dm)
          islem.emplace(*m_dm);
        if (QueryFSrc)
          QueryFSrc->StoreEdits();  // what the post would take from the editors first
        typed = TypedRow(QueryF);
        QueryF.Post();
        // A failed commit leaves its level for the rollback below, a lost one included.
        if (islem)
          islem->Commit();
        m_keyGiven = false;
        // A rule may have given the new row a key of its own: the stored one counts.
        if (k >= 0 && !QueryF.Fields(k).IsNull())
          SonKayitRef = QueryF.Fields(k).AsInteger();
        break;
      } catch (const EKorError& e) {
        if (islem)
          islem->Rollback();
        const auto* db = dynamic_cast<const EDatabaseError*>(&e);
        if (db && ownKey && attempt < attempts && m_dm->DuplicateKeyError() && QueryF.State() == TDataSetState::dsInsert)
          continue;
        if (db && KorOutcomeUnknown(*db) && newRow && SonKayitRef > 0) {
          // The commit's answer was lost: the new row's key tells on the new session.
          if (SavedAfterLoss(typed, ownKey ? k : -1))
            break;
          return false;
        }
        if (const auto* bos = dynamic_cast<const ERequiredField*>(&e)) {
          // Found before the row was written: named by the box the user fills it in (bound to
          // the field, or marked with it by the screen that fills it), with the focus there.
          if (!BosKutuyuSoyle(this, bos->Field()))
            Prompter().Error(KorUserMessage(e));
          return false;
        }
        // A required value left empty that only the server found names its box too.
        if (!(db && db->SqlState() == QLatin1String("23502") && BosKutuyuSoyle(this, db->ConstraintName())))
          Prompter().Error(db ? db->UserMessage() : KorUserMessage(e));
        // Posted, and its commit refused by the server (a deferred check): nothing is
        // stored, and the new row comes back as typed, to be put right and saved again.
        if (db && !db->IsConnectionLost() && newRow && !Editing(QueryF))
          TakeBackTyped(typed, ownKey ? k : -1);
        return false;
      }
    }
  }
  KopyaKayitRef = -1;
  if (CloseAfterSave)
    done(1);
  else
    KayitDegistir(SonKayitRef);
  return true;
}


void TFormQueryF::TakeBackTyped(const QVariantList& typed, int freshKey)
{
  try {
    if (QueryF.Active()) {
      // The row's defaults are among the typed values: the insert rules need not run again,
      // and nothing is read from the server.
      QueryF.ForgetRows();
      const auto onNew = std::exchange(QueryF.OnNewRecord, {});
      const auto afterInsert = std::exchange(QueryF.AfterInsert, {});
      const auto back = qScopeGuard([&] {
        QueryF.OnNewRecord = onNew;
        QueryF.AfterInsert = afterInsert;
      });
      QueryF.Append();
      SonKayitRef = -1;
      m_keyGiven = false;
    } else {
      const TKayipKayit bekleyen = m_kayip;  // the same row, typed again
      YeniKayitAc();
      m_kayip = bekleyen;
    }
    for (int i = 0; i < QueryF.FieldCount() && i < typed.size(); ++i) {
      TKorField f = QueryF.Fields(i);
      if (i == freshKey || f.ReadOnly() || f.Value() == typed[i])
        continue;  // a key the screen gave is taken afresh at the next save
      try {
        f.SetValue(typed[i]);
      } catch (const EKorError&) {
      }
    }
  } catch (const EKorError&) {
  }
  UpdateActions();
}

bool TFormQueryF::SavedAfterLoss(const QVariantList& typed, int freshKey)
{
  const TKayipSonucu sonuc = m_kayip.Ara(m_dm->AppConnection, KorSqlTableName(TableName), QString(), {SonKayitRef});
  if (sonuc == TKayipSonucu::Kaydedildi) {
    m_keyGiven = false;
    Prompter().Warning(m_kayip.Metin(sonuc));
    return true;
  }
  Prompter().Error(m_kayip.Metin(sonuc));
  // Not stored, or not known: the row as typed, saved (or looked for) by the next save.
  TakeBackTyped(typed, freshKey);
  return false;
}

bool TFormQueryF::ActionUygulaExecute()
{
  const bool keep = CloseAfterSave;
  CloseAfterSave = false;
  bool saved = false;
  try {
    saved = ActionKaydetExecute();
  } catch (...) {
    CloseAfterSave = keep;
    throw;
  }
  CloseAfterSave = keep;
  if (saved) {
    KayitDegistir(SonKayitRef);
    FormShow();
  }
  return saved;
}

void TFormQueryF::ActionVazgecExecute()
{
  if (QueryF.Active())
    QueryF.Cancel();
  KopyaKayitRef = -1;
  done(2);
}

void TFormQueryF::reject() { ActionVazgecExecute(); }

void TFormQueryF::UpdateActions()
{
  const bool on = QueryF.Active() && Editing(QueryF);
  ActionKaydet->setEnabled(on);
  ActionUygula->setEnabled(on);
}

void TFormQueryF::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  FormShow();
  if (m_acilisBekliyor)
    AcilisAl();
}

void TFormQueryF::AcilisAl()
{
  // Opened out of view, the row is taken once the screen has shown it (and filled in what it
  // fills in on showing); a page shown again later keeps what was opened.
  m_acilisBekliyor = !isVisible();
  m_acilis.clear();
  if (m_acilisBekliyor || !QueryF.Active() || !Editing(QueryF))
    return;
  for (int i = 0; i < QueryF.FieldCount(); ++i)
    m_acilis << QueryF.Fields(i).Value();
}

bool TFormQueryF::DegisiklikVar()
{
  if (m_sadeceGoster || m_acilisBekliyor || !QueryF.Active() || !Editing(QueryF))
    return false;
  try {
    QueryFSrc->StoreEdits();
  } catch (const EKorError&) {
    return true;  // typed, and not even fitting its field
  }
  if (m_acilis.size() != QueryF.FieldCount())
    return true;
  for (int i = 0; i < QueryF.FieldCount(); ++i)
    if (QueryF.Fields(i).Value() != m_acilis[i])
      return true;
  return false;
}

void TFormQueryF::FormShow()
{
  UpdateActions();
  if (!GroupBox1->isVisible())
    return;
  // The first editor of the client area in tab order that takes typing takes the focus (a
  // shown-only box, the record's number say, is passed over); else the first one at all.
  const auto saltOkunur = [](QWidget* e) {
    if (auto* l = qobject_cast<QLineEdit*>(e))
      return l->isReadOnly();
    if (auto* t = qobject_cast<QPlainTextEdit*>(e))
      return t->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(e))
      return t->isReadOnly();
    if (auto* b = qobject_cast<QAbstractSpinBox*>(e))
      return b->isReadOnly();
    return false;
  };
  QWidget* ilk = nullptr;
  QWidget* w = GroupBox1;
  while ((w = w->nextInFocusChain()) && w != GroupBox1) {
    if (!GroupBox1->isAncestorOf(w))
      continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
      if (!saltOkunur(w)) {
        w->setFocus(Qt::TabFocusReason);
        return;
      }
      if (!ilk)
        ilk = w;
    }
  }
  if (ilk)
    ilk->setFocus(Qt::TabFocusReason);
}
