/*
 * Helpers for screens that walk a list and send its rows: they build filter and log widgets,
 * arrange the grid, run the row loop and open related records. The functions keep no state of
 * their own, so the caller owns the dataset, the running flag and the callbacks. KodAdi supplies
 * the lookup that a TAdGosterici needs, and SutunlariGoster attaches such delegates to the columns
 * shown.
 */
#include "SnetEkran.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorLauncher.h"
#include "QueryF.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QHeaderView>
#include <QTableView>
#include <QTabWidget>
#include <QUrl>
#include <memory>

namespace SnetEkran {

// Upper-casing makes lookups independent of how the query spells its columns. If two columns share
// a name, the later one replaces the earlier.
QVariantMap SatirDegerleri(TKorDataSet& q)
{
  QVariantMap m;
  for (int i = 0; i < q.FieldCount(); ++i)
    m.insert(q.Fields(i).FieldName().toUpper(), q.Fields(i).Value());
  return m;
}

QDateEdit* TarihKutusu(QWidget* Panel, QBoxLayout* Satir, const QString& Baslik, const char* Ad)
{
  auto* l = new QLabel(Baslik, Panel);
  auto* e = new QDateEdit(QDate::currentDate(), Panel);
  e->setObjectName(QLatin1String(Ad));
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  l->setBuddy(e);
  Satir->addWidget(l);
  Satir->addWidget(e);
  return e;
}

QPlainTextEdit* LogKutusu(QWidget* Parent)
{
  auto* m = new QPlainTextEdit(Parent);
  m->setObjectName(QStringLiteral("MemoLog"));
  m->setReadOnly(true);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  return m;
}

// Works only when the grid's parent has a box layout; otherwise nothing is moved. The grid's index
// is taken before its removal, so the splitter lands in the same place.
void AltaBol(QTableView* Grid, const QList<QWidget*>& Alttakiler, const QList<int>& Paylar)
{
  auto* pl = qobject_cast<QBoxLayout*>(Grid->parentWidget()->layout());
  if (!pl)
    return;
  const int i = pl->indexOf(Grid);
  auto* split = new QSplitter(Qt::Vertical, Grid->parentWidget());
  split->setObjectName(QStringLiteral("Splitter1"));
  pl->removeWidget(Grid);
  split->addWidget(Grid);
  for (QWidget* w : Alttakiler)
    split->addWidget(w);
  for (int k = 0; k < Paylar.size(); ++k)
    split->setStretchFactor(k, Paylar[k]);
  pl->insertWidget(i, split, 1);
}

// Calisiyor is a reference, so a press handled by processEvents changes the flag this loop tests.
// The row in hand still runs and the cursor moves on before the loop stops. The inner catch keeps
// the walk going after a row's error, while an error from Next or Bitti reaches the outer catch
// and ends it.
void SatirlariGez(TKorDataSet& Liste, const bool& Calisiyor, bool Tek, const std::function<void()>& Satir,
                  const std::function<void(const QString&)>& Log, const std::function<void(int)>& Bitti)
{
  auto hata = [&Log](const EKorError& e) { Log(QStringLiteral("Hata oluştu: \"") + e.Message() + QLatin1Char('"')); };
  try {
    int yapilan = 0;
    while (Calisiyor && !Liste.Eof()) {
      QApplication::processEvents();
      try {
        Satir();
      } catch (const EKorError& e) {
        hata(e);
      }
      // Failed rows are counted too.
      if (Bitti)
        Bitti(++yapilan);
      // Leaving before Next keeps the cursor on the row just handled.
      if (Tek)
        break;
      Liste.Next();
    }
  } catch (const EKorError& e) {
    hata(e);
  }
}

void SutunlariGoster(QTableView* g, const TSutunlar& sutunlar, const QHash<QString, QStyledItemDelegate*>& kodlar)
{
  QAbstractItemModel* m = g->model();
  if (!m)
    return;
  QHash<QString, QString> alanlar;
  QHash<QString, int> sira;
  for (const auto& [alan, baslik] : sutunlar) {
    alanlar.insert(QString::fromUtf8(baslik), QLatin1String(alan));
    sira.insert(QString::fromUtf8(baslik), int(sira.size()));
  }
  QHeaderView* h = g->horizontalHeader();
  for (int i = 0; i < m->columnCount(); ++i) {
    const QString baslik = m->headerData(i, Qt::Horizontal).toString();
    const bool goster = alanlar.contains(baslik);
    g->setColumnHidden(i, !goster);
    if (goster) {
      // A column without an entry gets a null delegate, which returns it to the grid's default
      // one.
      g->setItemDelegateForColumn(i, kodlar.value(alanlar.value(baslik)));
      g->resizeColumnToContents(i);
    }
  }
  // In the order of the list.
  for (int n = 0; n < int(sutunlar.size()); ++n)
    for (int i = 0; i < m->columnCount(); ++i)
      if (sira.value(m->headerData(i, Qt::Horizontal).toString(), -1) == n)
        h->moveSection(h->visualIndex(i), n);
}

QString TAdGosterici::displayText(const QVariant& v, const QLocale& l) const
{
  bool sayi = false;
  const int kod = v.toInt(&sayi);
  const QString ad = sayi ? m_ad(kod) : QString();
  return ad.isEmpty() ? QStyledItemDelegate::displayText(v, l) : ad;
}

// The list is captured by copy, so the returned function outlives this call. An unknown code gives
// an empty name, on which TAdGosterici shows the value itself.
std::function<QString(int)> KodAdi(const QString& Alan)
{
  const TSabitSecenekler liste = SNetSabitListeleri(Alan);
  return [liste](int kod) {
    for (const TSabitSecenek& s : liste)
      if (s.Deger.toString() == QString::number(kod))
        return s.Ack;
    return QString();
  };
}

void ProtokolAc(QWidget* Owner, TDM& Dm, int HstKabulRef, const QString& Sayfa)
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM3F"), Owner));
  if (!w)
    return;
  w->setProperty("HastaKabulRef", HstKabulRef);
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    f->QueryEsitle(Dm.HstKabul);
    f->KayitDegistir(HstKabulRef);
  }
  // Tab texts may hold a mnemonic ampersand, so it is removed before the comparison.
  if (!Sayfa.isEmpty())
    for (QTabWidget* t : w->findChildren<QTabWidget*>())
      for (int i = 0; i < t->count(); ++i)
        if (t->tabText(i).remove(QLatin1Char('&')) == Sayfa)
          t->setCurrentIndex(i);
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

bool YardimAc()
{
  if (CurrentParam.SNet_YardimDokumani.isEmpty())
    return false;
  Launcher().OpenUrl(QUrl::fromUserInput(CurrentParam.SNet_YardimDokumani));
  return true;
}

}  // namespace SnetEkran
