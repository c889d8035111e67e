/*
 * Supplies what definition screens share: code boxes, list column layouts and formats, numbering,
 * typed search and row writing. Code boxes keep each stored value in KorValueRole, apart from the
 * item's position. Column formats and row colours of a list gather in one delegate on its grid,
 * made at the first request, while orders and widths are handed over as a design that runs later
 * on the grid's columns. Database work runs on the caller's TKorDM, and SatiriAyriYaz expects the
 * caller to have opened the transaction.
 */
#include "TanimOrtak.h"
#include "KorGirdi.h"

#include "KorDataM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorGridHeader.h"
#include "KorText.h"
#include "KorPrompter.h"
#include "QueryF.h"
#include "QueryG.h"
#include "TanimAlanlari.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTimer>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

QString SecilmemisText() { return QStringLiteral("<Seçilmemiş>"); }

namespace {
// Call after the box is filled: the insert shifts the other items down one row, but their values
// stay right because they are held in KorValueRole. The value is a typed null, which differs from
// the invalid QVariant of an item without data.
void SecilmemisEkle(QComboBox* Box)
{
  Box->insertItem(0, SecilmemisText());
  Box->setItemData(0, QVariant::fromValue(nullptr), KorValueRole);
  Box->setPlaceholderText(SecilmemisText());
}

// Shows the grid's code columns as their texts; the column's field is found by its
// position in the list's query.
class TSutunBicimDelegate : public QStyledItemDelegate {
public:
  TSutunBicimDelegate(TFormQueryG* g) : QStyledItemDelegate(g->DBGrid), m_g(g) {}
  QHash<QString, std::function<QString(const QVariant&)>> Bicimler;
  std::function<QColor(const QModelIndex&)> SatirRengi;

protected:
  // The row colour is set before the column checks, so it also covers columns without a formatter.
  // The model's column number is the field's position in QueryG, so moving sections on screen does
  // not disturb the lookup. A formatter gets the raw edit value and is not called for null, which
  // shows as empty text.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
  {
    QStyledItemDelegate::initStyleOption(option, index);
    if (SatirRengi) {
      const QColor renk = SatirRengi(index);
      if (renk.isValid())
        option->backgroundBrush = renk;
    }
    const int c = index.column();
    if (c < 0 || c >= m_g->QueryG.FieldCount())
      return;
    const auto it = Bicimler.constFind(m_g->QueryG.FieldDef(c).Name.toUpper());
    if (it == Bicimler.constEnd())
      return;
    const QVariant v = index.data(Qt::EditRole);
    option->text = v.isNull() ? QString() : (*it)(v);
  }

private:
  TFormQueryG* m_g;
};

// Formats and the row colour must land in the same delegate, so an existing one is reused.
// setItemDelegate takes no ownership; the grid owns the delegate as its parent. Putting another
// delegate on the grid later would drop the formats and colour set so far.
TSutunBicimDelegate* DelegateOf(TFormQueryG* G)
{
  auto* d = dynamic_cast<TSutunBicimDelegate*>(G->DBGrid->itemDelegate());
  if (!d) {
    d = new TSutunBicimDelegate(G);
    G->DBGrid->setItemDelegate(d);
  }
  return d;
}
}  // namespace

// The filling is no choice of the user's: a bound box's field is left as it is (the
// caller shows the row again afterwards).
void KodKutusuDoldur(QComboBox* Box, const QStringList& Satirlar, const QVariantList& Degerler, bool Secilmemis)
{
  // A list of values is one per text: a shorter one would give its last texts their positions.
  if (!Degerler.isEmpty() && Degerler.size() != Satirlar.size())
    throw EKorError(QStringLiteral("Comboya yüklenen açıklama ve değer listesi farklı uzunlukta!"));
  const QSignalBlocker b(Box);
  Box->clear();
  // A skipped empty text still uses up its position: "A", "", "C" without values give two items
  // that store 0 and 2.
  for (int i = 0; i < Satirlar.size(); ++i) {
    if (Satirlar[i].isEmpty())
      continue;
    Box->addItem(Satirlar[i]);
    Box->setItemData(Box->count() - 1, Degerler.isEmpty() ? QVariant(i) : Degerler[i], KorValueRole);
  }
  if (Secilmemis)
    SecilmemisEkle(Box);
}

void KodKutusuDBDoldur(TKorDM& Dm, QComboBox* Box, const QString& TableName, const QString& ValueField,
                       const QString& AckField, const QString& Kosullar, const QString& Siralama, bool Secilmemis)
{
  const QSignalBlocker b(Box);
  cxComboyaYukleDB(Dm, Box, TableName, ValueField, AckField, Kosullar, Siralama);
  if (Secilmemis)
    SecilmemisEkle(Box);
}

// Text and value are added in pairs, so both lists have equal length, as KodKutusuDoldur demands.
TKayitDurumlari KayitDurumlari(TKorDM& Dm)
{
  TKayitDurumlari d;
  QSqlQuery q = Dm.AppConnection.Exec(
      QStringLiteral("select ACK, DEGER_INT from TBL_SABITLER where TIP = 102 order by SIRA, DEGER_INT"));
  while (q.next()) {
    d.Metinler << q.value(0).toString();
    d.Degerler << q.value(1);
  }
  // Without any rows, Aktif stores 0 and Pasif stores 1.
  if (d.Metinler.isEmpty())
    d = {{QStringLiteral("Aktif"), QStringLiteral("Pasif")}, {0, 1}};
  return d;
}

void KayitDurumuKutusu(TKorDM& Dm, QComboBox* Box)
{
  const QSignalBlocker b(Box);
  const TKayitDurumlari d = KayitDurumlari(Dm);
  KodKutusuDoldur(Box, d.Metinler, d.Degerler, false);
}

QComboBox* KodKutusu(QWidget* Parent, const char* Name, const QStringList& Satirlar, const QVariantList& Degerler,
                     bool Secilmemis)
{
  auto* b = new QComboBox(Parent);
  b->setObjectName(QString::fromLatin1(Name));
  KodKutusuDoldur(b, Satirlar, Degerler, Secilmemis);
  return b;
}

TListeSutunu::TListeSutunu(QAnyStringView Alan, QAnyStringView Baslik, int Genislik)
    : Alan(Alan.toString()), Baslik(Baslik.toString()), Genislik(Genislik)
{
}

TListeSutunu::TListeSutunu(const TSutun& Sutun) : TListeSutunu(Sutun.Alan, Sutun.Baslik, Sutun.Genislik) {}

void ListeSutunlari(TFormQueryG* G, const QList<TListeSutunu>& Sutunlar)
{
  QStringList names;
  QList<QPair<QString, int>> widths;
  for (const TListeSutunu& s : Sutunlar) {
    // A column without a caption is hidden by the list base.
    G->QueryGSrc->SetCaption(s.Alan, s.Baslik.isEmpty() ? QStringLiteral(" ") : s.Baslik);
    // Names are held in capitals because the hiding step below compares them with the field names
    // in capitals.
    if (!s.Baslik.isEmpty())
      names << s.Alan.toUpper();
    if (s.Genislik > 0)
      widths.append({s.Alan, s.Genislik});
  }
  // The design of the list's columns, given once: its header keeps them as the user sets them.
  KorSutunTasarimi(G->DBGrid, [G, names, widths] {
    QHeaderView* h = G->DBGrid->horizontalHeader();
    // The grid would lay itself out again after each section; the reset has already asked
    // for its one new layout, which comes after these changes.
    const QSignalBlocker b(h);
    // next advances only for fields the query has: for A, X, B without X, A goes to 0 and B to 1.
    int next = 0;
    for (const QString& n : names) {
      const int c = G->QueryG.FindField(n);
      if (c < 0)
        continue;
      h->setSectionHidden(c, false);
      if (h->visualIndex(c) != next)
        h->moveSection(h->visualIndex(c), next);
      ++next;
    }
    for (int c = 0; c < G->QueryG.FieldCount(); ++c)
      if (!names.contains(G->QueryG.FieldDef(c).Name.toUpper()))
        h->setSectionHidden(c, true);
    for (const auto& [alan, genislik] : widths)
      if (const int c = G->QueryG.FindField(alan); c >= 0)
        G->DBGrid->setColumnWidth(c, genislik);
  });
}

void SutunGenislikleri(TFormQueryG* G, const QList<QPair<QString, int>>& Genislikler)
{
  KorSutunTasarimi(G->DBGrid, [G, Genislikler] {
    for (const auto& [alan, genislik] : Genislikler) {
      const int c = G->QueryG.FindField(alan);
      if (c >= 0)
        G->DBGrid->setColumnWidth(c, genislik);
    }
  });
}

void SutunBicimi(TFormQueryG* G, const QString& Field, std::function<QString(const QVariant&)> Bicim)
{
  // The key is in capitals to match the delegate's lookup; a second format for the same field
  // replaces the first.
  DelegateOf(G)->Bicimler.insert(Field.toUpper(), std::move(Bicim));
}

void SatirRengiVer(TFormQueryG* G, std::function<QColor(const QModelIndex&)> Renk)
{
  DelegateOf(G)->SatirRengi = std::move(Renk);
}

void SutunKodListesi(TFormQueryG* G, const QString& Field, const QStringList& Satirlar, const QVariantList& Degerler)
{
  // Values are compared as text, so a number 1 matches a stored "1", and the first match wins.
  // With the texts Aktif and Pasif and no values, 1 shows Pasif, while an unlisted 7 shows as "7".
  SutunBicimi(G, Field, [Satirlar, Degerler](const QVariant& v) {
    for (int i = 0; i < Satirlar.size(); ++i) {
      const QVariant d = i < Degerler.size() ? Degerler[i] : QVariant(i);
      if (d.toString() == v.toString())
        return Satirlar[i];
    }
    return v.toString();
  });
}

QString BinlikAyrac(const QVariant& v)
{
  // The locale is named here, so the separator does not depend on the default locale. A value that
  // cannot be read as a number shows as 0.
  static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  return tr.toString(v.toLongLong());
}

QStringList Metinler(std::initializer_list<const char*> l)
{
  QStringList r;
  for (const char* s : l)
    r << QString::fromUtf8(s);
  return r;
}


bool TarihVar(const QDateEdit* Kutu) { return Kutu->date() > Kutu->minimumDate(); }

void BuyukHarfKutusu(QLineEdit* Edit)
{
  // textEdited comes only from the user's typing, so the setText below does not call this again.
  // An unchanged text returns early, because setText would clear the undo history and selection.
  QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit](const QString& t) {
    const QString u = AnsiUpperCaseTr(t);
    if (u == t)
      return;
    // setText puts the cursor at the end; restoring it lets the user go on typing in the middle of
    // a word.
    const int pos = Edit->cursorPosition();
    Edit->setText(u);
    Edit->setCursorPosition(pos);
  });
}

QString HataMetni(const EKorError& e)
{
  return KorUserMessage(e);
}

// Six is the least width, not a limit: 123 gives "000123", 1234567 keeps all seven digits.
QString AltiHaneliNumara(int Ref) { return QStringLiteral("%1").arg(Ref, 6, 10, QLatin1Char('0')); }

void NumaraVer(TFormQueryF* F)
{
  if (!F->QueryF.Active() || F->QueryF.State() != TDataSetState::dsInsert || !F->Dm())
    return;
  // The key the code is made of is the row's key too, so code and key stay alike.
  const int ref = F->Dm()->GetREF(F->TableName, F->KeyFieldName);
  F->QueryF.FieldByName(F->KeyFieldName).SetValue(ref);
  F->QueryF.FieldByName(QStringLiteral("KOD")).SetValue(AltiHaneliNumara(ref));
}

bool IcIslemdeYap(TKorDM* Dm, const std::function<void()>& Is)
{
  try {
    // By the time the catch runs, the nested level has been rolled back, so the message box does
    // not hold it open. Exceptions other than EKorError pass on to the caller.
    TekIslemde(*Dm, Is);
    return true;
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
}

QToolButton* UcNoktaDugmesi(QWidget* Parent, QAction* Action, const char* Name, QWidget* Kutu)
{
  auto* b = new QToolButton(Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->setDefaultAction(Action);
  // Must follow setDefaultAction, which puts the action's own text on the button.
  b->setText(QStringLiteral("..."));
  KorKutuDugmesi(Kutu, b);
  return b;
}

bool BaskaSatirdaVar(TKorDM& Dm, const QString& Table, const QString& Field, const QVariant& Value, const QVariant& Ref)
{
  return Dm.AppConnection
             .Scalar(QStringLiteral("select count(*) from ") + Table + QStringLiteral(" where ") + Field +
                         QStringLiteral(" = ? and REF <> ?"),
                     {Value, Ref.isNull() ? QVariant(-1) : Ref})
             .toInt() > 0;
}

// LastKey is held by reference and must outlive these connections. With PauseMs 1500 and a single
// key at 0 s, the tick at 1 s does nothing and the one at 2 s runs Search. The timer is not
// stopped here, so Search runs again on later ticks until LastKey is made invalid.
QTimer* YazmaBeklemesi(QWidget* Owner, QLineEdit* Edit, QDateTime& LastKey, int PauseMs, std::function<void()> Search)
{
  auto* t = new QTimer(Owner);
  t->setObjectName(QStringLiteral("Timer1"));
  t->setInterval(1000);
  QObject::connect(t, &QTimer::timeout, Owner, [&LastKey, PauseMs, Search] {
    if (LastKey.isValid() && LastKey.msecsTo(QDateTime::currentDateTime()) > PauseMs)
      Search();
  });
  // textChanged also reports texts set by code, so those start the wait too. A running timer is
  // left alone, as restarting it at each key would push the tick back.
  QObject::connect(Edit, &QLineEdit::textChanged, Owner, [&LastKey, t] {
    LastKey = QDateTime::currentDateTime();
    if (!t->isActive())
      t->start();
  });
  return t;
}

int SatiriAyriYaz(TKorDM& Dm, const TKorTable& Sablon, TKorQuery& Satir, int Ref, const std::function<void(TKorQuery&)>& Ayarla)
{
  const QString key = Satir.KeyFieldName;
  const bool yeni = Satir.State() == TDataSetState::dsInsert;
  TKorQuery yaz;
  const QString table = Dm.BorrowForWriting(Sablon, yaz);
  yaz.SQL = QStringLiteral("select * from %1 where %2 = :REF").arg(table, key);
  // For a new row, -1 is meant to match no record: the query opens empty but still brings the
  // table's columns.
  yaz.SetParam(QStringLiteral("REF"), yeni ? -1 : Ref);
  yaz.Open();
  if (yeni) {
    yaz.Append();
  } else {
    if (yaz.IsEmpty())
      throw EKorError(QStringLiteral("Kayıt bulunamadı! Başka bir kullanıcı tarafından silinmiş olabilir."));
    yaz.Edit();
  }
  // A change writes only what was changed here, over what others may have stored since.
  for (int i = 0; i < yaz.FieldCount(); ++i) {
    const QString n = yaz.FieldDef(i).Name;
    // The loop follows the table's own columns, so extra columns of the screen's query are
    // ignored. The key is never copied: a new row gets its key on posting, a stored row keeps its
    // own.
    const int s = Satir.FindField(n);
    if (s < 0 || n.compare(key, Qt::CaseInsensitive) == 0)
      continue;
    const TKorField kaynak = Satir.Fields(s);
    if (yeni || kaynak.Value() != kaynak.OldValue())
      yaz.Fields(i).SetValue(kaynak.Value());
  }
  // Runs after the copy, so what it sets wins over the screen's values.
  if (Ayarla)
    Ayarla(yaz);
  // A clash on a new key draws another.
  if (yeni)
    Dm.SafePost(Sablon, yaz);
  else
    yaz.Post();
  // Read after the post, since a new row's key may have been drawn there.
  return yaz.FieldByName(key).AsInteger();
}
