#include "ZiyaretOrtak.h"

#include "KorDataModel.h"
#include "KorDataSet.h"
#include "ScreenSeam.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

QWidget* SekmeEkle(QTabWidget* Sayfalar, const char* Name, const QString& Baslik)
{
  auto* w = new QWidget;
  w->setObjectName(QString::fromLatin1(Name));
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(2, 2, 2, 2);
  Sayfalar->addTab(w, Baslik);
  return w;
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
  g->setModel(new TKorDataModel(ds, g));
  QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g, [ds](const QModelIndex& i) {
    if (i.isValid() && ds->Active() && i.row() < ds->RecordCount())
      ds->SetRecNo(i.row());
  });
  return g;
}

void IzgaraSutunlari(QTableView* Grid, TKorDataSet& ds, std::initializer_list<std::pair<const char*, const char*>> Sutunlar)
{
  auto* m = static_cast<TKorDataModel*>(Grid->model());
  QList<int> gorunen;
  for (const auto& [alan, baslik] : Sutunlar) {
    const int c = ds.FindField(QLatin1String(alan));
    if (c < 0)
      continue;
    gorunen << c;
    m->SetCaption(ds.FieldDef(c).Name, QString::fromUtf8(baslik));
  }
  for (int c = 0; c < ds.FieldCount(); ++c)
    Grid->setColumnHidden(c, !gorunen.contains(c));
  QHeaderView* h = Grid->horizontalHeader();
  for (int i = 0; i < gorunen.size(); ++i)
    h->moveSection(h->visualIndex(gorunen[i]), i);
}

void SutunGenislikleri(QTableView* Grid, TKorDataSet& ds, std::initializer_list<std::pair<const char*, int>> Genislikler)
{
  for (const auto& [alan, w] : Genislikler)
    if (const int c = ds.FindField(QLatin1String(alan)); c >= 0)
      Grid->setColumnWidth(c, w);
}

namespace {
#define BASLIK(n) {"TFormHastaM3F, TFormPoliklinikF", "TFormEpikrizOlusturF", "LabelEpikrizBaslik" #n}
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
    if (!e->setProperty("value", HstKabulRef))
      e->setProperty("text", QString::number(HstKabulRef));
  }
  kHastaRGoster.Invoke(HastaR, Yazdir ? kHastaRYazdir.Find(HastaR) : nullptr);
}

void EpikrizBasliklariniVer(QWidget* Olusturucu, const QStringList& Basliklar)
{
  for (int i = 0; i < 9; ++i)
    kEpikrizBasliklari[i].Find(Olusturucu)->setText(Basliklar.value(i));
}
