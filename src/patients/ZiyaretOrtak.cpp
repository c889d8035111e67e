/*
 * Gives the visit screens their common parts: tab pages, named boxes and grids, column designs,
 * embedded lists and a few database helpers. SatirIzgarasi puts a TKorDataModel over a dataset;
 * IzgaraSutunlari, KodMetinleri and SutunGenislikleri then work on such a grid and find its
 * columns by field name. Screens of other classes are reached through the TSeam constants, by
 * class and member name, without including their headers. The embedded lists live in the caller's
 * QPointer, which Gom fills; the tab functions then set the patient condition before they run the
 * list's action.
 */
#include "ZiyaretOrtak.h"
#include "KorGridHeader.h"

#include "DM.h"
#include "KorDataModel.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "TanimOrtak.h"
#include "QueryG_V11.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"

#include <QAbstractProxyModel>
#include <QSqlQuery>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

QWidget* SekmeEkle(QTabWidget* Sayfalar, const char* Name, const QString& Baslik)
{
  auto* w = new QWidget;
  w->setObjectName(QString::fromLatin1(Name));
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(2, 2, 2, 2);
  // The page is created without a parent; addTab gives it one, so the tab widget owns it from here
  // on.
  Sayfalar->addTab(w, Baslik);
  return w;
}

std::optional<int> HizmetSatiriSil(TKorQuery& Hizmetler, TDM& Dm)
{
  if (!Hizmetler.Active() || Hizmetler.IsEmpty())
    return std::nullopt;
  if (!Prompter().Confirm(QStringLiteral("Bu hizmet satırını silmek istediğinize emin misiniz?")))
    return std::nullopt;
  // Read before the delete and returned after a refused one too, so a value means only that the
  // user said yes. Exceptions other than EKorError pass through to the caller.
  const int ref = Hizmetler.FieldByName(QStringLiteral("REF")).AsInteger();
  try {
    Dm.KayitSil(Dm.Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(ref));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  return ref;
}

QStringList KayitliHastaAdi(TKorDataSet& HstKabul, TKorDataSet& Kimlik)
{
  if (!HstKabul.Active() || HstKabul.IsEmpty() || !Kimlik.Active() || Kimlik.IsEmpty())
    return {};
  const QVariant hasta = HstKabul.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  // A null key has to be tested by itself: toLongLong would turn it into 0, which could match a
  // row whose REF reads as 0.
  if (hasta.isNull() || Kimlik.FieldByName(QStringLiteral("REF")).AsInteger() != hasta.toLongLong())
    return {};
  return {Kimlik.FieldByName(QStringLiteral("ADI")).AsString(), Kimlik.FieldByName(QStringLiteral("SOYADI")).AsString()};
}

// The page must already have a layout, since it is used without a test. SekmeEkle gives a
// QVBoxLayout, so its pages take the addLayout branch.
void SekmeyeYerlestir(QWidget* Sekme, QLayout* Yerlesim)
{
  if (auto* l = qobject_cast<QBoxLayout*>(Sekme->layout()))
    l->addLayout(Yerlesim);
  else
    Sekme->layout()->addItem(Yerlesim);
}

QLineEdit* MetinKutusu(QWidget* Parent, const char* Name, bool SaltOkunur)
{
  auto* e = new QLineEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->setReadOnly(SaltOkunur);
  return e;
}

QTableView* SatirIzgarasi(QWidget* Parent, const char* Name, TKorDataSet* ds)
{
  auto* g = new QTableView(Parent);
  g->setObjectName(QString::fromLatin1(Name));
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->setWordWrap(false);
  // The model goes in before the connect below: setModel gives the view a new selection model, and
  // a connection made to an earlier one would not see its row changes.
  g->setModel(new TKorDataModel(ds, g));
  QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g, [ds](const QModelIndex& i) {
    // The current index can be invalid or point past the rows while the dataset is closed or read
    // again; the record then stays where it is. Record numbers count from 0 here, like the model's
    // rows.
    if (i.isValid() && ds->Active() && i.row() < ds->RecordCount())
      ds->SetRecNo(i.row());
  });
  return g;
}

void IzgaraSutunlari(QTableView* Grid, TKorDataSet& ds, std::initializer_list<std::pair<const char*, const char*>> Sutunlar)
{
  // The rows model under the grid's proxies (groups, sorting).
  QAbstractItemModel* a = Grid->model();
  while (auto* p = qobject_cast<QAbstractProxyModel*>(a))
    a = p->sourceModel();
  // The cast is unchecked, so the model at the bottom must be a TKorDataModel, as SatirIzgarasi
  // sets it.
  auto* m = static_cast<TKorDataModel*>(a);
  QStringList alanlar;
  for (const auto& [alan, baslik] : Sutunlar) {
    alanlar << QLatin1String(alan);
    // Captions are set at once, and only for fields the dataset knows at this moment; a name it
    // does not find is passed over.
    if (const int c = ds.FindField(QLatin1String(alan)); c >= 0)
      m->SetCaption(ds.FieldDef(c).Name, QString::fromUtf8(baslik));
  }
  // The names are copied into a QStringList because the initializer list does not outlive this
  // call, while the function may run later. The dataset is captured by reference and must live as
  // long as the function can run. Columns are looked up inside it, so it works with the fields
  // present when it runs.
  KorSutunTasarimi(
      Grid,
      [Grid, &ds, alanlar] {
        QList<int> gorunen;
        for (const QString& alan : alanlar)
          if (const int c = ds.FindField(alan); c >= 0)
            gorunen << c;
        for (int c = 0; c < ds.FieldCount(); ++c)
          Grid->setColumnHidden(c, !gorunen.contains(c));
        QHeaderView* h = Grid->horizontalHeader();
        // Moves go from left to right, and each asks for the current visual position because
        // earlier moves shift the rest. With four columns and gorunen {2, 0}, column 2 moves to
        // place 0, giving 2, 0, 1, 3; column 0 is then at place 1 and stays.
        for (int i = 0; i < gorunen.size(); ++i)
          h->moveSection(h->visualIndex(gorunen[i]), i);
      },
      QStringLiteral("Sütunlar:") + alanlar.join(QLatin1Char(',')));
}

namespace {
// Changes only the painted text: the model keeps the code, so sorting or reading the cell still
// sees the number. The text tables are copied, but the dataset is held by reference and must
// outlive the delegate.
class TKodMetniBicimi : public QStyledItemDelegate {
public:
  TKodMetniBicimi(TKorDataSet& ds, const QHash<QString, QHash<int, QString>>& metinler, QObject* parent)
      : QStyledItemDelegate(parent), m_ds(ds), m_metinler(metinler)
  {
  }

protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    QStyledItemDelegate::initStyleOption(o, i);
    if (!m_ds.Active() || i.column() >= m_ds.FieldCount())
      return;
    // Field names are looked up in upper case, so the keys of the table must be upper case too.
    const auto alan = m_metinler.constFind(m_ds.FieldDef(i.column()).Name.toUpper());
    const QVariant v = i.data(Qt::EditRole);
    if (alan == m_metinler.constEnd() || v.isNull() || v.toString().isEmpty())
      return;
    // The text already prepared by the base class is the default, which keeps a code without an
    // entry visible. A value that is not a number converts to 0 and takes the text of code 0 if
    // there is one.
    o->text = alan->value(v.toInt(), o->text);
    o->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  }

private:
  TKorDataSet& m_ds;
  QHash<QString, QHash<int, QString>> m_metinler;
};
}  // namespace

void KodMetinleri(QTableView* Grid, TKorDataSet& ds, const QHash<QString, QHash<int, QString>>& Metinler)
{
  // A view does not take ownership of its delegate; the grid given as parent is what frees it.
  Grid->setItemDelegate(new TKodMetniBicimi(ds, Metinler, Grid));
}

void SutunGenislikleri(QTableView* Grid, TKorDataSet& ds, std::initializer_list<std::pair<const char*, int>> Genislikler)
{
  QList<std::pair<QString, int>> genislikler;
  QStringList ad;
  for (const auto& [alan, w] : Genislikler) {
    genislikler.append({QLatin1String(alan), w});
    ad << QStringLiteral("%1=%2").arg(QLatin1String(alan)).arg(w);
  }
  // As with the column order, names and widths are copied for a later run and the dataset is held
  // by reference. The last argument spells the design out, for example
  // "Genişlikler:ADI=120,SOYADI=140", so other widths give another text.
  KorSutunTasarimi(
      Grid,
      [Grid, &ds, genislikler] {
        for (const auto& [alan, w] : genislikler)
          if (const int c = ds.FindField(alan); c >= 0)
            Grid->setColumnWidth(c, w);
      },
      QStringLiteral("Genişlikler:") + ad.join(QLatin1Char(',')));
}

namespace {
#define BASLIK(n)                                                                      \
  {                                                                                    \
    "TFormHastaM3F, TFormPoliklinikF", "TFormEpikrizOlusturF", "LabelEpikrizBaslik" #n \
  }
// BASLIK turns its number into the end of the label name, so BASLIK(3) names LabelEpikrizBaslik3.
// Element i therefore stands for label i + 1.
const TSeamChild<QLabel> kEpikrizBasliklari[9] = {BASLIK(1), BASLIK(2), BASLIK(3), BASLIK(4), BASLIK(5),
                                                  BASLIK(6), BASLIK(7), BASLIK(8), BASLIK(9)};
#undef BASLIK
#define RAPOR "TFormHstKabulG, TFormPoliklinikF", "TFormHastaR"
const TSeamChild<QWidget> kHastaRIlkProtokol{RAPOR, "EditIlkProtokol"};
const TSeamChild<QWidget> kHastaRSonProtokol{RAPOR, "EditSonProtokol"};
const TSeamChild<QAction> kHastaRYazdir{RAPOR, "ActionYazdir"};
const TSeamMethod<void(QObject*)> kHastaRGoster{RAPOR, "ActionGosterExecute"};
#undef RAPOR
}  // namespace

void ProtokolRaporuGoster(QWidget* HastaR, int HstKabulRef, bool Yazdir)
{
  for (const TSeamChild<QWidget>* kutu : {&kHastaRIlkProtokol, &kHastaRSonProtokol}) {
    QWidget* e = kutu->Find(HastaR);
    // setProperty returns false when the widget's class declares no "value" property, and the
    // number is then written as text. This serves both number boxes and plain line edits.
    if (!e->setProperty("value", HstKabulRef))
      e->setProperty("text", QString::number(HstKabulRef));
  }
  // Runs after both boxes are filled. The print action passed as the argument asks for printing, a
  // null one for the preview.
  kHastaRGoster.Invoke(HastaR, Yazdir ? kHastaRYazdir.Find(HastaR) : nullptr);
}

void EpikrizBasliklariniVer(QWidget* Olusturucu, const QStringList& Basliklar)
{
  // QStringList::value gives an empty string past the end, so a list shorter than nine clears the
  // remaining labels.
  for (int i = 0; i < 9; ++i)
    kEpikrizBasliklari[i].Find(Olusturucu)->setText(Basliklar.value(i));
}

namespace {
#define ZIYARET "TFormHastaM3F, TFormPoliklinikF"
const TSeamProperty<int> kGecmisKimlikRef{ZIYARET, "TFormAlinanHizmetG", "KimlikRef"};
const TSeamProperty<TKorDataSet*> kRaporHstKabulDataSet{ZIYARET, "TFormRaporG", "HstKabulDataSet"};
const TSeamProperty<QString> kRaporBaslangicSartlari{ZIYARET, "TFormRaporG", "BaslangicSartlari"};
const TSeamMethod<void()> kRaporTemizle{ZIYARET, "TFormRaporG", "ActionTemizleExecute"};
const TSeamProperty<int> kReceteHastaKabulRef{ZIYARET, "TFormReceteG", "HastaKabulRef"};
const TSeamProperty<QString> kReceteBaslangicSartlari{ZIYARET, "TFormReceteG", "BaslangicSartlari"};
const TSeamMethod<void()> kReceteTemizle{ZIYARET, "TFormReceteG", "ActionTemizleExecute"};
#undef ZIYARET

QString HastaSarti(int KimlikRef)
{
  return QStringLiteral("  TBL_HSTKABUL.KIMLIK_REF = ") + QString::number(KimlikRef);
}

// The list of that class on the tab, made on first use; false when it is not there.
bool Gom(QPointer<QWidget>& Liste, QWidget* Sekme, const QString& Sinif)
{
  // The QPointer turns null when the list widget is destroyed, for example with its tab, so the
  // next visit makes a new one.
  if (Liste)
    return true;
  Liste = TScreenRegistry::Create(Sinif, Sekme);
  if (!Liste)
    return false;
  if (auto* o = qobject_cast<TFormOrj*>(Liste.data()))
    TFormOrj::Embed(o, Sekme);
  if (auto* g = qobject_cast<TFormQueryG*>(Liste.data())) {
    g->KucukIkonlar();
    g->PanelFilter->hide();
  }
  return true;
}
}  // namespace

void GecmisSekmesiGoster(QPointer<QWidget>& Liste, QWidget* Sekme, int KimlikRef)
{
  if (!Gom(Liste, Sekme, QStringLiteral("TFormAlinanHizmetG")))
    return;
  auto* g = qobject_cast<TFormQueryG_V11*>(Liste.data());
  // A return to the tab with the same patient and an open query keeps the rows already read.
  if (!g || (kGecmisKimlikRef.Get(g) == KimlikRef && g->QueryG.Active()))
    return;
  // The condition must be in place before ActionBul runs. The 0 in front does not change the
  // number: patient 57 gives "= 057".
  g->BaslangicSartlari = QStringLiteral("TBL_HSTKABUL.KIMLIK_REF = 0") + QString::number(KimlikRef);
  kGecmisKimlikRef.Set(g, KimlikRef);  // the patient listed, read at the next visit
  g->ActionBul->trigger();
}

void RaporSekmesiGoster(QPointer<QWidget>& Liste, QWidget* Sekme, TKorDataSet* HstKabul, int KimlikRef)
{
  // Noted before Gom, which fills Liste and would make every list look old.
  const bool yeni = !Liste;
  if (!Gom(Liste, Sekme, QStringLiteral("TFormRaporG")))
    return;
  if (yeni)
    kRaporHstKabulDataSet.Set(Liste.data(), HstKabul);
  // Condition first, then the clear action, on each visit, so the action runs with this patient's
  // condition. The dataset is handed over only once, to a new list.
  kRaporBaslangicSartlari.Set(Liste.data(), HastaSarti(KimlikRef));
  kRaporTemizle.Invoke(Liste.data());
}

void ReceteSekmesiGoster(QPointer<QWidget>& Liste, QWidget* Sekme, int HstKabulRef, int KimlikRef)
{
  const bool yeni = !Liste;
  if (!Gom(Liste, Sekme, QStringLiteral("TFormReceteG")))
    return;
  if (auto* g = qobject_cast<TFormQueryG*>(Liste.data()); yeni && g && g->StatusBar)
    g->StatusBar->hide();
  kReceteHastaKabulRef.Set(Liste.data(), HstKabulRef);
  kReceteBaslangicSartlari.Set(Liste.data(), HastaSarti(KimlikRef));
  kReceteTemizle.Invoke(Liste.data());
}

// Kitap goes into the SQL text because a column name cannot be bound, so it must be a fixed column
// name and never user input. The year is a half-open range: for 2024, from 1 January 2024 00:00 up
// to but without 1 January 2025 00:00. A null Ref is sent as -1, since a comparison with null
// would drop all rows. The latest TRH decides, not the highest number: 12 on 3 March and 9 on 5
// March give 10.
int SonrakiDefterNo(TDM& Dm, const char* Kitap, const QVariant& Sahibi, int Yil, const QVariant& Ref)
{
  // Served by the book's index on its owner and the date.
  QSqlQuery q = Dm.AppConnection.Exec(QStringLiteral("select DEFTER_KAYIT_NO from TBL_HSTKABUL\n"
                                                     "where %1 = ? and TRH >= ? and TRH < ? and REF <> ?\n"
                                                     "order by TRH desc, DEFTER_KAYIT_NO desc nulls last limit 1")
                                          .arg(QLatin1String(Kitap)),
                                      {Sahibi, QDateTime(QDate(Yil, 1, 1), QTime(0, 0)), QDateTime(QDate(Yil + 1, 1, 1), QTime(0, 0)),
                                       Ref.isNull() ? QVariant(-1) : Ref});
  return q.next() && !q.value(0).isNull() ? q.value(0).toInt() + 1 : 1;
}
