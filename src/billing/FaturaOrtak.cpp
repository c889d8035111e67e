/*
 * Gives the invoice screens their common tools: reading and showing numbers, building picker grids
 * and filter rows, forming search and array texts, and printing a list of invoices under
 * consecutive numbers. The print run gives each invoice its own transaction and carries the next
 * free number from one to the next. TFaturaHucre handles the grid cells: it opens a plain text
 * box, reads what was typed, lets the screen's own check refuse it, and only then writes it to the
 * model and tells the screen. Errors in typed numbers are caught here and reach the caller as a
 * false result or a message.
 */
#include "FaturaOrtak.h"
#include "KorGridHeader.h"
#include "KorAramaTuslari.h"
#include "TanimOrtak.h"

#include <QDateEdit>
#include "KorDataModel.h"
#include "KorTempTables.h"
#include "DM.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorReportPrint.h"
#include "KorText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace FaturaOrtak {

// Turns the exception of KorSayiOku into a result. On false, Deger keeps the value it had before,
// since the assignment is not reached.
bool SayiOku(const QString& Metin, double& Deger)
{
  try {
    Deger = KorSayiOku(QString(), Metin);
    return true;
  } catch (const EKorError&) {
    return false;
  }
}

// Both ends are allowed. A value that is not a number fails the comparisons and is refused too.
bool IndirimOraniGecerli(double Oran) { return Oran >= 0 && Oran <= 100; }

bool IndirimOraniOku(const QString& Metin, double& Oran)
{
  // Set before the test so that an empty text returns true with a rate of 0. A text such as "150"
  // returns false but leaves 150 in Oran, so the caller must look at the result before using the
  // rate.
  Oran = 0;
  return Metin.trimmed().isEmpty() || (SayiOku(Metin, Oran) && IndirimOraniGecerli(Oran));
}

QString IndirimHatasi() { return QStringLiteral("\"İndirim %\" alanına 0 ile 100 arasında bir sayı yazın."); }

QString Tutar(double Deger, int Basamak)
{
  // The locale is built once and kept. It groups thousands with a dot, so 1234.5 with two decimals
  // becomes "1.234,50".
  static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  return tr.toString(Deger, 'f', Basamak);
}

void Sutunlar(QTableView* Grid, TKorDataModel* Model, const QList<QPair<QString, QString>>& Gorunen,
              std::function<void()> Genislikler)
{
  QStringList alanlar;
  for (const auto& [alan, baslik] : Gorunen) {
    Model->SetCaption(alan, baslik);
    alanlar << alan.toUpper();
  }
  KorSutunTasarimi(
      Grid,
      [Grid, Model, Gorunen, Genislikler = std::move(Genislikler)] {
        TKorDataSet* ds = Model->DataSet();
        QHeaderView* h = Grid->horizontalHeader();
        // Every column is hidden first, so fields the query returns beyond the named ones do not
        // show.
        for (int c = 0; c < ds->FieldCount(); ++c)
          Grid->setColumnHidden(c, true);
        int yer = 0;
        for (const auto& [alan, baslik] : Gorunen) {
          const int c = ds->FindField(alan);
          // A named field the query lacks is skipped without using up a position, so the columns
          // after it close the gap.
          if (c < 0)
            continue;
          Grid->setColumnHidden(c, false);
          // moveSection works with visual positions, and each move shifts other sections, so the
          // column's present position is asked for every time.
          h->moveSection(h->visualIndex(c), yer++);
        }
        if (Genislikler)
          Genislikler();
      },
      alanlar.join(QLatin1Char(',')));
}

QTableView* SecimGrid(QWidget* Owner, TKorDataSet* DataSet, TKorDataModel*& Model, QAbstractItemView::SelectionMode Secim)
{
  auto* g = new QTableView(Owner);
  g->setObjectName(QStringLiteral("Grid"));
  // The model is handed back through the reference and belongs to Owner, not to the grid.
  Model = new TKorDataModel(DataSet, Owner);
  g->setModel(Model);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(Secim);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  g->setWordWrap(false);
  // A view does not take ownership of its delegate, so the grid is given as its parent to have it
  // deleted with the grid.
  g->setItemDelegate(new TFaturaHucre(g));
  return g;
}

QPushButton* Dugme(QWidget* Owner, const char* Name, const QString& Caption)
{
  auto* b = new QPushButton(Caption, Owner);
  b->setObjectName(QLatin1String(Name));
  return b;
}

// The line edits a layout places, in the boxes and in the layouts nested in it.
static void SatirKutulari(QLayout* l, QList<QLineEdit*>& Kutular)
{
  // The recursion ends through the null test: an item that holds a widget or a space has no
  // layout. A date box is no QLineEdit, so it is not collected.
  for (int i = 0; l && i < l->count(); ++i) {
    QLayoutItem* it = l->itemAt(i);
    if (auto* e = qobject_cast<QLineEdit*>(it->widget()))
      Kutular << e;
    SatirKutulari(it->layout(), Kutular);
  }
}

namespace {
// The picker's rows reached from its filter boxes: Down goes into them; Enter searches (the
// box's own Enter) and then takes the one row found at once with the picker's default
// button, or goes into the rows when more were found, so that the next Enter takes there.
class TAramaTuslari final : public TKorAramaTuslari {
public:
  explicit TAramaTuslari(QWidget* Ekran) : TKorAramaTuslari(Ekran), m_ekran(Ekran) {}

private:
  // Chooses by the number of rows found: with none the focus stays where it is, with several the
  // grid gets it, and a single row is taken at once.
  void Bulundu() override
  {
    QTableView* g = m_ekran->findChild<QTableView*>();
    if (!g || !g->model() || g->model()->rowCount() == 0)
      return;
    if (g->model()->rowCount() > 1) {
      Satirlara();
      return;
    }
    g->selectRow(0);
    // The row is selected before the click so that the button finds it. A default button that is
    // disabled or hidden is passed over, and the grid gets the focus instead.
    for (QPushButton* b : m_ekran->findChildren<QPushButton*>())
      if (b->isDefault() && b->isEnabled() && b->isVisible()) {
        b->click();
        return;
      }
    g->setFocus();
  }
  bool Satirlara() override
  {
    QTableView* g = m_ekran->findChild<QTableView*>();
    if (!g || !g->model() || g->model()->rowCount() == 0)
      return false;
    // A row that is already current is kept; the first one is selected only when there is none.
    if (!g->currentIndex().isValid())
      g->selectRow(0);
    g->setFocus(Qt::TabFocusReason);
    return true;
  }
  QWidget* m_ekran;
};
}  // namespace

void AramaSatiri(QVBoxLayout* Ana, QLayout* Kutular, std::initializer_list<QPushButton*> Dugmeler)
{
  // Enter in a filter box searches, as its first button ("Bul") does; it never reaches the
  // picker's default button, which would take what is marked so far.
  QList<QLineEdit*> kutular;
  SatirKutulari(Kutular, kutular);
  // The size test guards the use of the first button below, which does not exist in an empty list.
  if (Dugmeler.size() > 0)
    for (QLineEdit* e : kutular)
      QObject::connect(e, &QLineEdit::returnPressed, *Dugmeler.begin(), &QPushButton::click);
  // The layout must already belong to the screen when this is called. Without a parent widget the
  // key handling is left out, though Enter still presses the first button.
  if (QWidget* ekran = Ana->parentWidget()) {
    auto* tuslar = new TAramaTuslari(ekran);
    for (QLineEdit* e : kutular)
      e->installEventFilter(tuslar);
  }
  auto* ust = new QHBoxLayout;
  ust->addLayout(Kutular);
  auto* sutun = new QVBoxLayout;
  for (QPushButton* b : Dugmeler)
    sutun->addWidget(b);
  // The stretch keeps the buttons at the top of their column; the one added to the row below keeps
  // boxes and buttons to the left.
  sutun->addStretch(1);
  ust->addLayout(sutun);
  ust->addStretch(1);
  Ana->addLayout(ust);
}

void AltDugmeler(QVBoxLayout* Ana, std::initializer_list<QPushButton*> Dugmeler)
{
  auto* alt = new QHBoxLayout;
  alt->addStretch(1);
  for (QPushButton* b : Dugmeler)
    alt->addWidget(b);
  Ana->addLayout(alt);
}

int SeciliRef(QTableView* Grid, TKorDataSet& DataSet)
{
  if (!DataSet.Active() || DataSet.IsEmpty())
    return 0;
  const QModelIndex i = Grid->currentIndex();
  // The grid's row number serves directly as the record number. Without a valid current row the
  // data set's cursor stays put, and the key of the record it stands on is returned.
  if (i.isValid() && i.row() < DataSet.RecordCount())
    DataSet.SetRecNo(i.row());
  return DataSet.FieldByName(QStringLiteral("REF")).AsInteger();
}

QDateEdit* TarihKutusu(QWidget* Parent, const char* Name, bool Bos)
{
  return KorTarihKutusuYeni(Parent, QString::fromLatin1(Name), QDate(), Bos);
}

bool TarihBos(const QDateEdit* Kutu) { return !TarihVar(Kutu); }

QString BaslarSarti(const QString& Alan, const QString& Param)
{
  return QStringLiteral("upper(%1) LIKE upper(:%2)").arg(Alan, Param);
}

// An empty text gives just "%", which matches every value that is not null.
QString BaslarDegeri(const QString& Metin) { return AnsiUpperCaseTr(Metin.trimmed()) + QLatin1Char('%'); }

QString DiziMetni(const QStringList& Degerler)
{
  QStringList l;
  for (QString d : Degerler) {
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslashes
    // added for the quotes would be doubled as well. The quotes around each value keep commas and
    // empty texts within one element.
    d.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    d.replace(QLatin1Char('"'), QLatin1String("\\\""));
    l << QLatin1Char('"') + d + QLatin1Char('"');
  }
  return QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString RefDizisi(const QString& Liste)
{
  QStringList l;
  for (const QString& p : Liste.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    // Parts that are no whole number are dropped and the others written afresh: "12, x,007" gives
    // "{12,7}".
    const int r = p.trimmed().toInt(&ok);
    if (ok)
      l << QString::number(r);
  }
  if (l.isEmpty())
    l << QStringLiteral("-1");
  return QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}');
}

int TumunuYazdir(TDM& Dm, const QList<int>& Refler, const QString& IlkFisNo, QWidget* Parent,
                 const std::function<TKorReport*(int Ref)>& Hazirla)
{
  if (Refler.isEmpty())
    return 0;
  bool ok = false;
  // Leading zeros do not matter: "00000120" starts the run at 120.
  qint64 n = IlkFisNo.trimmed().toLongLong(&ok);
  if (!ok || n < 0) {
    Prompter().Error(QStringLiteral("İlk faturanın numarası (\"%1\") tam sayı değil; hiçbir fatura yazdırılmadı.").arg(IlkFisNo));
    return 0;
  }
  TKorPrintRun yazici;
  QString hata;
  // The printer is chosen before the first transaction begins. An empty error text means the user
  // cancelled, which ends the run without a message.
  if (!yazici.Choose(Parent, &hata)) {
    if (!hata.isEmpty())
      Prompter().Error(hata);
    return 0;
  }
  int basilan = 0;
  for (const int ref : Refler) {
    const QString fisNo = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    TKorTransaction islem(Dm);
    try {
      QSqlQuery q = Dm.AppConnection.Exec(QStringLiteral("SELECT COALESCE(YAZDIR, 0), TIPI FROM TBL_FATURA WHERE REF = ?"), {ref});
      if (!q.next())
        throw EKorError(QStringLiteral("Fatura bulunamadı!"));
      const int yazdir = q.value(0).toInt();
      const QVariant tipi = q.value(1);
      q.finish();
      // Only kinds 0 to 7 use the counter. An invoice with another kind or none still gets its
      // number and the duplicate check, but without the lock and without raising the counter.
      const bool sayacli = !tipi.isNull() && tipi.toInt() >= 0 && tipi.toInt() <= 7;
      // The numbers the invoice's sheets take, checked while no save of the kind can store one:
      // each continuous-form sheet carries its own number, so a number another invoice of the
      // kind has cannot be passed over; the run stops before that invoice is printed.
      if (sayacli)
        Dm.FisSayacKilitle(fisturuFatura, tipi.toInt());
      // Raises when another invoice of the same kind has a number from ilk to son, both included.
      // IS NOT DISTINCT FROM also matches a null kind with a null kind, which "=" would not. The
      // invoice's own REF is left out, so it can be printed again under the number it already has.
      const auto kullanilmis = [&](qint64 ilk, qint64 son) {
        QStringList numaralar;
        for (qint64 i = ilk; i <= son; ++i)
          numaralar << QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        QSqlQuery k = Dm.AppConnection.Exec(
            QStringLiteral("SELECT FISNO FROM TBL_FATURA WHERE TIPI IS NOT DISTINCT FROM CAST(? AS integer) AND REF <> ? "
                           "AND FISNO = ANY(CAST(? AS text[])) ORDER BY FISNO LIMIT 1"),
            {tipi, ref, DiziMetni(numaralar)});
        const QString bulunan = k.next() ? k.value(0).toString() : QString();
        k.finish();
        if (!bulunan.isEmpty())
          throw EKorError(QStringLiteral("Bu fiş no daha önce kullanılmış! %1 numarası aynı türden başka bir faturada; "
                                         "yazdırma bu faturada durduruldu, bu ve sonraki faturalar yazdırılmadı.")
                              .arg(bulunan));
      };
      // Only the first number can be checked here; how many more are needed is known once the
      // invoice is laid out.
      kullanilmis(n, n);
      // Written before Hazirla is called, so that a layout reading the invoice within this
      // transaction finds the new number.
      Dm.KayitGuncelle(Dm.Fatura, QStringLiteral("REF = %1").arg(ref), {QStringLiteral("FISNO"), QStringLiteral("YAZDIR")},
                       {fisNo, yazdir + 1});
      TKorReport* r = Hazirla(ref);
      if (!r)
        throw EKorError(QStringLiteral("Fatura hazırlanamadı."));
      const int sayfa = r->Prepared().Count();
      // The remaining sheets are checked before anything is sent: an invoice starting at 120 with
      // three sheets also needs 121 and 122.
      if (sayfa > 1)
        kullanilmis(n + 1, n + sayfa - 1);
      if (!yazici.Send(*r, &hata))
        throw EKorError(hata.isEmpty() ? QStringLiteral("Yazdırma durduruldu.") : hata);
      // The counter offers the number after this invoice's last sheet; kind 8 has none.
      if (sayacli)
        Dm.FisSayacYukselt(fisturuFatura, tipi.toInt(), n + qMax(sayfa, 1) - 1);
      // The commit comes after sending, so a failed Send still leads to the rollback below, which
      // takes back the number and the print count.
      islem.Commit();
      // After three sheets from 120 the next invoice starts at 123.
      n += sayfa;
      ++basilan;
    } catch (const std::exception& e) {
      // Undoes this invoice only; those before it are committed. The loop then ends, because later
      // numbers depend on this one.
      islem.Rollback();
      Prompter().Error(QStringLiteral("%1 numaralı fatura yazdırılamadı!\n%2").arg(fisNo, KorUserMessage(e)));
      break;
    }
  }
  return basilan;
}

int TumunuYazdir(TDM& Dm, const TKorDataSet& Liste, QWidget* Parent, const std::function<TKorReport*(int Ref)>& Hazirla)
{
  if (!Liste.Active() || Liste.IsEmpty())
    return 0;
  // The keys are collected before printing starts, so the run no longer depends on the list's
  // rows. The first row's FISNO is the starting number: a list showing 00000120 and then 00000118,
  // one sheet each, is renumbered 120 and 121.
  QList<int> refler;
  const int c = Liste.FindField(QStringLiteral("REF"));
  for (int i = 0; i < Liste.RecordCount(); ++i)
    refler << Liste.ValueAt(i, c).toInt();
  return TumunuYazdir(Dm, refler, Liste.ValueAt(0, Liste.FindField(QStringLiteral("FISNO"))).toString(), Parent, Hazirla);
}

void SorguAc(TKorQuery& Sorgu, const QString& Sql, const QVariantMap& Degerler)
{
  Sorgu.Close();
  Sorgu.SQL = Sql;
  // Replaces the whole parameter map, so no value of the earlier statement stays behind.
  Sorgu.Params = Degerler;
  Sorgu.Open();
}

}  // namespace FaturaOrtak

void TFaturaHucre::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
  QStyledItemDelegate::initStyleOption(option, index);
  // The base has already filled in the model's text; a column with its own function replaces it,
  // working from the raw value. This changes only what is drawn. The maps go by model column, so
  // they still fit after the user moves columns.
  if (const auto f = Metin.value(index.column()))
    option->text = f(index.data(Qt::EditRole));
  if (Hiza.contains(index.column()))
    option->displayAlignment = Hiza.value(index.column());
}

QWidget* TFaturaHucre::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
  // With no editor returned, the cell cannot be typed into, even if the grid's edit triggers allow
  // it.
  if (!Yazilir.contains(index.column()))
    return nullptr;
  // A plain box for every cell: amounts take the decimal comma and keep all their digits.
  auto* e = new QLineEdit(parent);
  e->setFrame(false);
  return e;
}

void TFaturaHucre::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  auto* e = qobject_cast<QLineEdit*>(editor);
  if (!e)
    return;
  const QVariant v = index.data(Qt::EditRole);
  // The shortest form keeps the digits the value needs, and the grouping dots are removed: 1234.5
  // is offered as "1234,5". A null number takes the other branch and opens as an empty box.
  if (Sayisal.contains(index.column()) && !v.isNull())
    e->setText(QLocale(QLocale::Turkish, QLocale::Turkey).toString(v.toDouble(), 'f', QLocale::FloatingPointShortest).remove(QLatin1Char('.')));
  else
    e->setText(v.toString());
}

void TFaturaHucre::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
  auto* e = qobject_cast<QLineEdit*>(editor);
  if (!e)
    return;
  QVariant v = e->text();
  if (Sayisal.contains(index.column())) {
    // An emptied number cell is stored as 0, not as null.
    if (e->text().trimmed().isEmpty())
      v = 0.0;
    else
      try {
        // A whole number's column (a quantity) takes no decimals: refused as typed ("0,5").
        const auto* m = qobject_cast<const TKorDataModel*>(model);
        // With a model of another type the column counts as a decimal one, so fractions are
        // accepted.
        const TFieldType tur = m && m->DataSet() ? m->DataSet()->FieldDef(index.column()).DataType : TFieldType::ftFloat;
        v = tur == TFieldType::ftSmallint || tur == TFieldType::ftInteger || tur == TFieldType::ftLargeint
                ? KorTamSayiOku(Sayisal.value(index.column()), e->text())
                : KorSayiOku(Sayisal.value(index.column()), e->text(), Basamak.value(index.column(), -1));
      } catch (const EKorError& err) {
        if (Hata)
          Hata(KorUserMessage(err));
        // Returning before setData leaves the old value in the cell.
        return;
      }
  }
  // Runs on the value as read, not on the typed text, and before the model is touched, so a
  // refusal leaves the row as it was.
  if (Denetle)
    try {
      Denetle(index, v);
    } catch (const EKorError& err) {
      if (Hata)
        Hata(KorUserMessage(err));
      return;
    }
  // When the model refuses the value, Yazildi is not called, so the screen's follow-up runs only
  // on a value that is really in the row.
  if (!model->setData(index, v, Qt::EditRole))
    return;
  if (Yazildi)
    Yazildi();
}
