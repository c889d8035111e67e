/*
 * Turns declarative entries into working list and edit screens. TanimKaydet stores an entry and
 * registers two factories that later build its screens by name, so an entry must be registered
 * before its screens are asked for. Both list classes go through ListeKur, which sets the query,
 * captions, code delegates and the edit form. The edit screen builds one editor for each item of
 * Alanlar and binds it to the current row. Satirlar feeds the code lists of grid and edit box
 * alike, so a code reads the same in both.
 */
#include "Tanimlar.h"
#include "KorGridHeader.h"
#include "KorGirdi.h"

#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>
#include <vector>

namespace {
const QString kSecilmemis = QStringLiteral("<Seçilmemiş>");

// Factories and open screens hold plain pointers or references to an entry. Each entry is
// therefore allocated on its own, and its address stays the same when the vector grows. The
// function-local static exists from the first call, so registering during static initialisation
// works too.
std::vector<std::unique_ptr<TTanim>>& Kayitlar()
{
  static std::vector<std::unique_ptr<TTanim>> k;
  return k;
}

// The (text, value) pairs of a code list; a table list is read now.
QList<QPair<QString, QVariant>> Satirlar(const TKodListesi& l)
{
  QList<QPair<QString, QVariant>> r;
  if (!l.Tablo.isEmpty()) {
    // Without a data module a table list comes back empty instead of failing.
    if (!DM)
      return r;
    // Only the program's own identifiers make up this text.
    QString sql = QStringLiteral("select %1, %2 from %3").arg(l.DegerAlani, l.MetinAlani, TKorDM::SqlTableName(l.Tablo));
    if (!l.Siralama.isEmpty())
      sql += QStringLiteral(" order by ") + l.Siralama;
    QSqlQuery q = DM->AppConnection.Exec(sql);
    while (q.next())
      r.append({q.value(1).toString(), q.value(0)});
    return r;
  }
  // A text without a value of its own takes its position. With three texts and Degerler holding
  // only 5, the values are 5, 1 and 2.
  for (int i = 0; i < l.Metinler.size(); ++i)
    r.append({l.Metinler[i], i < l.Degerler.size() ? l.Degerler[i] : QVariant(i)});
  return r;
}

// A grid column of codes shows their texts.
class TKodDelegate : public QStyledItemDelegate {
public:
  // The list is read once, when the delegate is made; a code added to the table later is not in
  // m_texts. Keys are the values as text, so an integer 3 from the list matches a "3" from the
  // query.
  TKodDelegate(const TKodListesi& l, QObject* parent) : QStyledItemDelegate(parent)
  {
    for (const auto& [text, value] : Satirlar(l))
      m_texts.insert(value.toString(), text);
  }
  QString displayText(const QVariant& value, const QLocale& locale) const override
  {
    // A null code gives an empty cell. A code missing from the list is shown as the raw value, so
    // it stays visible in the grid.
    if (value.isNull())
      return {};
    const auto it = m_texts.constFind(value.toString());
    return it != m_texts.constEnd() ? *it : QStyledItemDelegate::displayText(value, locale);
  }

private:
  QHash<QString, QString> m_texts;
};

// The grid shows the entry's columns in its order, the other columns of the query hidden,
// and the code columns through their lists: the design, given once (the grid's header keeps
// the columns as the user sets them over every reading).
void SutunlariDuzenle(TFormQueryG& g, const TTanim& t, const QHash<QString, TKodDelegate*>& delegates)
{
  QHeaderView* h = g.DBGrid->horizontalHeader();
  const TKorQuery& q = g.QueryG;
  // Before the query is open there are no columns to arrange.
  if (!q.Active())
    return;
  // Everything is hidden first, so a column the entry does not name stays hidden even when the
  // query returns it.
  for (int c = 0; c < q.FieldCount(); ++c)
    g.DBGrid->setColumnHidden(c, true);
  int at = 0;
  for (const TTanimSutun& s : t.Sutunlar) {
    const int c = q.FindField(s.Alan);
    if (c < 0)
      continue;
    g.DBGrid->setColumnHidden(c, s.Gizli);
    // Earlier moves shift the later columns, so the present position is asked for each time. With
    // query columns REF, KOD, ACK and an entry naming ACK, KOD, ACK goes from 2 to 0, then KOD, by
    // now at 2, goes to 1. A name the query lacks uses up no position; a column marked Gizli does.
    h->moveSection(h->visualIndex(c), at++);
  }
  // A column without a code list gets a null delegate, which puts it back on the grid's own and
  // drops one left from an earlier column arrangement.
  for (int c = 0; c < q.FieldCount(); ++c)
    g.DBGrid->setItemDelegateForColumn(c, delegates.value(q.FieldDef(c).Name.toUpper()));
}

// Common set-up of both list classes. It keeps a reference to the entry inside the design
// function, so t has to be the stored entry, not a temporary.
void ListeKur(TFormQueryG& g, const TTanim& t)
{
  // Dropping the leading T turns the class name into the object name: "TFormSaymanlikG" gives
  // "FormSaymanlikG".
  g.setObjectName(t.Liste.mid(1));
  g.setWindowTitle(t.ListeBasligi);
  g.TableName = t.Tablo;
  g.QueryG.SQL = t.Sql.isEmpty() ? QStringLiteral("select * from ") + t.Tablo : t.Sql;
  g.QueryG.SetTableName(t.Tablo);
  g.Siralama = t.Siralama;
  for (const TTanimSutun& s : t.Sutunlar)
    if (!s.Baslik.isEmpty())
      g.QueryGSrc->SetCaption(s.Alan, s.Baslik);
  // The design function outlives this call, so it shares ownership of the table. Keys are in upper
  // case because SutunlariDuzenle looks them up that way. The delegates themselves belong to the
  // grid.
  auto delegates = std::make_shared<QHash<QString, TKodDelegate*>>();
  for (auto it = t.KodListeleri.cbegin(); it != t.KodListeleri.cend(); ++it)
    delegates->insert(it.key().toUpper(), new TKodDelegate(it.value(), g.DBGrid));
  KorSutunTasarimi(g.DBGrid, [&g, &t, delegates] { SutunlariDuzenle(g, t, *delegates); });
  // The list's one edit screen, by its registered name so that a pair's own class is used.
  QWidget* w = TScreenRegistry::Create(t.Duzen, &g);
  // A registered screen that is not a TFormQueryF cannot serve as the edit form. It is deleted at
  // once, and FormF stays null; deleting a null w does nothing.
  g.FormF = qobject_cast<TFormQueryF*>(w);
  if (!g.FormF)
    delete w;
}

QLineEdit* SatirKutusu(QWidget* parent, const QString& name)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QStringLiteral("DBEdit") + name);
  return e;
}
}  // namespace

void TanimKaydet(TTanim Tanim)
{
  // The entry is moved into the store first, and the factories capture the stored copy's address,
  // not the parameter's, which ends with this call.
  Kayitlar().push_back(std::make_unique<TTanim>(std::move(Tanim)));
  const TTanim* t = Kayitlar().back().get();
  TScreenRegistry::Register(t->Liste, [t](QWidget* o) -> QWidget* {
    // The entry's own factory wins over YeniTaban, which only chooses between the two generic
    // lists.
    if (t->ListeYap)
      return t->ListeYap(*t, o);
    if (t->YeniTaban)
      return new TFormTanimG_V11(*t, o);
    return new TFormTanimG(*t, o);
  });
  TScreenRegistry::Register(t->Duzen, [t](QWidget* o) -> QWidget* {
    return t->DuzenYap ? t->DuzenYap(*t, o) : new TFormTanimF(*t, o);
  });
}

const TTanim* TanimBul(const QString& SinifAdi)
{
  // The comparison is exact, case included, and the first entry registered wins if two share a
  // name. An unknown name gives nullptr.
  for (const auto& t : Kayitlar())
    if (t->Liste == SinifAdi || t->Duzen == SinifAdi)
      return t.get();
  return nullptr;
}

void KodListesiYukle(QComboBox* Combo, const TKodListesi& Liste, bool Secilmemis)
{
  // Clearing and refilling would otherwise report index changes as if the user had chosen
  // something. The old choice is lost here, so a bound box needs its source refreshed afterwards,
  // as FormShow does.
  const QSignalBlocker b(Combo);
  Combo->clear();
  if (Secilmemis)
    Combo->addItem(kSecilmemis, QVariant::fromValue(nullptr));  // a null value: the column is cleared
  for (const auto& [text, value] : Satirlar(Liste))
    Combo->addItem(text, value);
}

// ---------------------------------------------------------------------------

TFormTanimF::TFormTanimF(const TTanim& t, QWidget* parent) : TFormQueryF(parent), Tanim(t)
{
  setObjectName(t.Duzen.mid(1));
  setWindowTitle(t.DuzenBasligi);
  // The template is applied before the handlers below are captured, so that a rule it puts into
  // AfterInsert or BeforePost is wrapped by them and not overwritten.
  if (auto* dm = dynamic_cast<TDM*>(Dm()))
    if (TKorTable* tt = dm->TemplateOf(t.Tablo))
      QueryEsitle(*tt);
  if (TableName.isEmpty())
    TableName = t.Tablo;
  // The pair's own steps run around the table's rules.
  auto afterInsert = QueryF.AfterInsert;
  QueryF.AfterInsert = [this, afterInsert](TKorDataSet& ds) {
    // The table's defaults come first, so YeniSatir sees them and may replace them.
    if (afterInsert)
      afterInsert(ds);
    YeniSatir(ds);
  };
  auto beforePost = QueryF.BeforePost;
  QueryF.BeforePost = [this, beforePost](TKorDataSet& ds) {
    // When KayitKontrol raises, the table's own rules do not run for that save.
    KayitKontrol(ds);
    if (beforePost)
      beforePost(ds);
  };
  // Messages about a value name the field by its caption.
  QueryF.AfterOpen = [this](TKorDataSet& ds) {
    for (const TTanimAlan& a : Tanim.Alanlar)
      if (const int i = ds.FindField(a.Alan); i >= 0 && !a.Baslik.isEmpty())
        ds.Fields(i).SetDisplayLabel(a.Baslik);
  };

  auto* form = new QFormLayout(GroupBox1);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  for (const TTanimAlan& a : t.Alanlar) {
    QWidget* editor = nullptr;
    QWidget* row = nullptr;
    switch (a.Tur) {
    case TAlanTuru::Metin:
    case TAlanTuru::SaltOkunur:
      editor = SatirKutusu(GroupBox1, a.Alan);
      if (a.Tur == TAlanTuru::SaltOkunur) {
        editor->setEnabled(false);  // the table's rule writes it
        editor->setFocusPolicy(Qt::NoFocus);
      }
      break;
    case TAlanTuru::BuyukHarf: {
      auto* e = SatirKutusu(GroupBox1, a.Alan);
      TurkceBuyukHarfKutusu(e);  // codes and names follow the Turkish alphabet
      editor = e;
      break;
    }
    case TAlanTuru::Memo: {
      auto* m = new QPlainTextEdit(GroupBox1);
      m->setObjectName(QStringLiteral("DBMemo") + a.Alan);
      m->setMinimumHeight(90);
      editor = m;
      break;
    }
    case TAlanTuru::Telefon: {
      auto* e = SatirKutusu(GroupBox1, a.Alan);
      // The pattern limits the characters, not the length or the grouping, and its star lets the
      // box stay empty.
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ()+\\-]*")), e));
      e->setPlaceholderText(QStringLiteral("(___) ___ __ __"));
      editor = e;
      break;
    }
    case TAlanTuru::KodListesi: {
      auto* c = new QComboBox(GroupBox1);
      c->setObjectName(QStringLiteral("DBCombo") + a.Alan);
      // The lookup uses the column name exactly as spelled in Alanlar, so the key in KodListeleri
      // must have the same case. Without a match the box holds only "<Seçilmemiş>".
      KodListesiYukle(c, t.KodListeleri.value(a.Alan), true);
      editor = c;
      break;
    }
    }
    if (a.Alan.compare(QLatin1String("KOD"), Qt::CaseInsensitive) == 0 && t.Numara == TNumaralama::AltiHane) {
      ActionNumaraVer = NewAction(this, "ActionNumaraVer", QStringLiteral("Numara Ver"), QStringLiteral("Yeni kayda sıradaki numarayı ver"));
      connect(ActionNumaraVer, &QAction::triggered, this, [this] { NumaraVer(); });
      auto* b = new QPushButton(ActionNumaraVer->text(), GroupBox1);
      b->setObjectName(QStringLiteral("BtnNumaraVer"));
      // Enter in a dialog must not press this button and hand out a number.
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, ActionNumaraVer, &QAction::trigger);
      // The button is not tied to the action by itself, so the enabled state set in FormShow is
      // copied over on each change.
      connect(ActionNumaraVer, &QAction::changed, b, [this, b] { b->setEnabled(ActionNumaraVer->isEnabled()); });
      row = new QWidget(GroupBox1);
      auto* l = new QHBoxLayout(row);
      l->setContentsMargins(0, 0, 0, 0);
      l->addWidget(editor, 1);
      l->addWidget(b);
      KorKutuDugmesi(editor, b);
    }
    editor->setMinimumWidth(a.Tur == TAlanTuru::Memo ? 360 : 260);
    form->addRow(a.Baslik.isEmpty() ? a.Alan : a.Baslik, row ? row : editor);
    m_editors.insert(a.Alan.toUpper(), editor);
    QueryFSrc->Bind(editor, a.Alan);
  }
}

void TFormTanimF::SetKayitRef(int Ref)
{
  // Zero counts as a new row too, like any negative value.
  if (Ref > 0)
    KayitDegistir(Ref);
  else
    YeniKayitAc();
}

QWidget* TFormTanimF::Editor(const QString& Alan) const { return m_editors.value(Alan.toUpper()); }

int TFormTanimF::YeniAnahtar()
{
  // The code shows the row's own key: the row takes it now, and keeps it when saved.
  TKorField key = QueryF.FieldByName(KeyFieldName);
  // Asking again returns the key already given, so repeated numbering of one row uses up a single
  // key. Callers check Dm() first, as it is used here unchecked.
  if (key.IsNull())
    key.SetValue(Dm()->GetREF(TableName, KeyFieldName));
  return key.AsInteger();
}

void TFormTanimF::YeniSatir(TKorDataSet& ds)
{
  // Key 42 becomes "00042". The padding never cuts, so key 123456 stays six digits long.
  if (Tanim.Numara == TNumaralama::BesHaneYeni && Dm() && ds.FindField(QStringLiteral("KOD")) >= 0)
    ds.FieldByName(QStringLiteral("KOD")).SetValue(QString::number(YeniAnahtar()).rightJustified(5, QLatin1Char('0')));
}

void TFormTanimF::NumaraVer()
{
  // Only a new row is numbered: a stored row keeps its code.
  if (!QueryF.Active() || QueryF.State() != TDataSetState::dsInsert || !Dm())
    return;
  auto* box = qobject_cast<QLineEdit*>(Editor(QStringLiteral("KOD")));
  // With NumaraKutusuAcik a missing, disabled or read-only box stops the numbering. Without it the
  // row is numbered even when the screen has no KOD box.
  if (Tanim.NumaraKutusuAcik && (!box || !box->isEnabled() || box->isReadOnly()))
    return;
  // Key 42 gives "000042", one digit more than the numbering in YeniSatir.
  const QString kod = QString::number(YeniAnahtar()).rightJustified(6, QLatin1Char('0'));
  QueryF.FieldByName(QStringLiteral("KOD")).SetValue(kod);
  if (box)
    box->setText(kod);  // over whatever was typed
}

void TFormTanimF::FormShow()
{
  // Lists of tables whose rows may change while the screen lives are read again.
  for (const TTanimAlan& a : Tanim.Alanlar) {
    const TKodListesi l = Tanim.KodListeleri.value(a.Alan);
    if (a.Tur == TAlanTuru::KodListesi && l.HerGosterimde)
      if (auto* c = qobject_cast<QComboBox*>(Editor(a.Alan)))
        KodListesiYukle(c, l, true);
  }
  // The refresh has to follow the reloading above, which emptied the boxes; it puts the row's
  // value back into them.
  QueryFSrc->Refresh();
  if (ActionNumaraVer)
    ActionNumaraVer->setEnabled(QueryF.Active() && QueryF.State() == TDataSetState::dsInsert);
  TFormQueryF::FormShow();
}

// ---------------------------------------------------------------------------

TFormTanimG::TFormTanimG(const TTanim& t, QWidget* parent) : TFormQueryG(parent), Tanim(t)
{
  ListeKur(*this, t);
}

TFormTanimG_V11::TFormTanimG_V11(const TTanim& t, QWidget* parent) : TFormQueryG_V11(parent), Tanim(t)
{
  // ListeKur knows only the older base, so what belongs to the newer one is set here.
  AramaAlanlari = t.AramaAlanlari;
  FormFClass = t.Duzen;
  ListeKur(*this, t);
}
