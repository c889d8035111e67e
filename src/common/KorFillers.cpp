/*
 * Fills combo boxes and checkable lists, either from options held in memory or from the rows of a
 * database table. A filler empties its widget with repaints held, then appends one item at a time
 * and keeps the value, key or position behind each caption in item data roles. The database
 * fillers share one query builder and read its columns by position, so the order of its select
 * list is a contract between them. The item standing for no value goes in after a combo has been
 * filled, since filling clears the box.
 */
#include "KorFillers.h"
#include "KorFieldLink.h"
#include "KorDataM.h"
#include "KorError.h"

#include <QComboBox>
#include <QListWidget>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {
// Holds the widget's repaints until the filling is over, whatever happens. A widget whose
// parent holds them already is left alone: turning them off on it would keep it unpainted
// after the parent lets them go.
class TUpdateBracket {
public:
  explicit TUpdateBracket(QWidget* w) : m_w(w), m_was(w->updatesEnabled())
  {
    if (m_was)
      m_w->setUpdatesEnabled(false);
  }
  ~TUpdateBracket()
  {
    if (m_was)
      m_w->setUpdatesEnabled(true);
  }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
  QWidget* m_w;
  bool m_was;
};

void AddComboItem(QComboBox* c, const QString& text, const QVariant& value, int imageIndex, const QVariant& tag)
{
  c->addItem(text);
  const int i = c->count() - 1;
  c->setItemData(i, value, KorValueRole);
  c->setItemData(i, imageIndex, KorImageIndexRole);
  c->setItemData(i, tag, KorTagRole);
  c->setItemData(i, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
}

void AddCheckItem(QListWidget* l, const QString& text, int tag)
{
  // Constructed with the list as parent, the item is already appended and owned by it.
  auto* item = new QListWidgetItem(text, l);
  item->setSizeHint(KorSatirBoyu(l));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  // The view draws a check box only for an item that has a check state, so it is set even though
  // it is unchecked.
  item->setCheckState(Qt::Unchecked);
  item->setData(KorTagRole, tag);
}

// Blanks around the number are ignored: " 12 " gives 12, while "1.5", "abc" and an empty value
// give 0, which cannot be told from a real 0.
int WholeNumber(const QVariant& v)
{
  bool ok = false;
  const int n = v.toString().trimmed().toInt(&ok);
  return ok ? n : 0;
}

// Result columns by position: 0 the table's key, 1 the value, 2 the caption. Conditions and sort
// order come without their keywords, and a blank one leaves its clause out.
QSqlQuery OpenList(TKorDM& dm, const QString& TableName, const QString& ValueField, const QString& AckField,
                   const QString& Kosullar, const QString& SiralamaField)
{
  QString sql = QStringLiteral("select ") + dm.KeyFieldName + QStringLiteral(" AS KEYFIELD, ") + ValueField +
                QStringLiteral(" AS VALUEFIELD, ") + AckField + QStringLiteral(" AS ACK from ") + TKorDM::SqlTableName(TableName);
  if (!Kosullar.trimmed().isEmpty())
    sql += QStringLiteral("\nwhere ") + Kosullar;
  if (!SiralamaField.trimmed().isEmpty())
    sql += QStringLiteral("\norder by ") + SiralamaField;
  return dm.AppConnection.Exec(sql);
}
}  // namespace

QSize KorSatirBoyu(const QWidget* View)
{
  return QSize(0, View->fontMetrics().height() + 8);
}

void cxComboyaYukle(QComboBox* AComboProp, const TKorSecenekler& Secenekler)
{
  TUpdateBracket bracket(AComboProp);
  AComboProp->clear();
  // The tag is the position in Secenekler, not the row in the box: when the second of three
  // options has no text, the third stands in row 1 with tag 2.
  for (int i = 0; i < Secenekler.size(); ++i)
    if (!Secenekler[i].Metin.isEmpty())
      AddComboItem(AComboProp, Secenekler[i].Metin, Secenekler[i].Deger, -1, i);
}

// Values are compared as text, so the number 1 matches "1". The first match wins; a null on either
// side matches nothing.
QString SecenekMetni(const TKorSecenekler& Secenekler, const QVariant& Deger)
{
  for (const TKorSecenek& s : Secenekler)
    if (!s.Deger.isNull() && !Deger.isNull() && s.Deger.toString() == Deger.toString())
      return s.Metin;
  return QString();
}

void cxComboyaSecilmemisEkle(QComboBox* AComboProp)
{
  AComboProp->insertItem(0, QStringLiteral("<Seçilmemiş>"));
  // TKorFieldLink finds this item by the role when the field is Null, and stores Null when it is
  // chosen.
  AComboProp->setItemData(0, true, KorNullRole);
}

void cxComboyaYukleDB(TKorDM& dm, QComboBox* AComboProp, const QString& TableName, const QString& ValueField,
                      const QString& AckField, const QString& Kosullar, const QString& SiralamaField)
{
  TUpdateBracket bracket(AComboProp);
  AComboProp->clear();
  QSqlQuery q = OpenList(dm, TableName, ValueField, AckField, Kosullar, SiralamaField);
  // The value is kept as text whatever the column's type, and the tag is the row's key.
  while (q.next())
    AddComboItem(AComboProp, q.value(2).toString(), q.value(1).toString(), -1, q.value(0).toInt());
  q.finish();
}

void cxCheckBoxaYukle(QListWidget* ACheckListBox, const QStringList& Satirlar, int IlkDeger, int SonDeger)
{
  TUpdateBracket bracket(ACheckListBox);
  ACheckListBox->clear();
  // Both ends are included and cut to the texts there are: with five texts, -2 to 9 gives
  // positions 0 to 4. The tag is the position.
  for (int i = std::max(IlkDeger, 0); i <= SonDeger && i < Satirlar.size(); ++i)
    if (!Satirlar[i].isEmpty())
      AddCheckItem(ACheckListBox, Satirlar[i], i);
}

void cxCheckBoxaYukle(QListWidget* ACheckListBox, const QStringList& Satirlar)
{
  // An empty list gives a last position of -1, so the box is only cleared.
  cxCheckBoxaYukle(ACheckListBox, Satirlar, 0, int(Satirlar.size()) - 1);
}

void cxCheckBoxaYukle(QListWidget* ACheckListBox, const QStringList& Satirlar, const QStringList& Degerler)
{
  TUpdateBracket bracket(ACheckListBox);
  ACheckListBox->clear();
  for (int i = 0; i < Satirlar.size(); ++i)
    if (!Satirlar[i].isEmpty())  // a position without a value has the tag 0
      AddCheckItem(ACheckListBox, Satirlar[i], i < Degerler.size() ? WholeNumber(Degerler[i]) : 0);
}

void cxCheckBoxaYukleDB(TKorDM& dm, QListWidget* ACheckListBox, const QString& TableName, const QString& ValueField,
                        const QString& AckField, const QString& Kosullar, const QString& SiralamaField)
{
  TUpdateBracket bracket(ACheckListBox);
  ACheckListBox->clear();
  QSqlQuery q = OpenList(dm, TableName, ValueField, AckField, Kosullar, SiralamaField);
  // Here the tag comes from the value column, not from the key.
  while (q.next())
    AddCheckItem(ACheckListBox, q.value(2).toString(), WholeNumber(q.value(1)));
  q.finish();
}

void cxCheckComboBoxaYukleDB(TKorDM& dm, QComboBox* ACheckListBox, const QString& TableName, const QString& ValueField,
                             const QString& AckField, const QString& Kosullar, const QString& SiralamaField)
{
  TUpdateBracket bracket(ACheckListBox);
  ACheckListBox->clear();
  auto* model = qobject_cast<QStandardItemModel*>(ACheckListBox->model());
  QSqlQuery q = OpenList(dm, TableName, ValueField, AckField, Kosullar, SiralamaField);
  while (q.next()) {
    const QString key = q.value(0).toString();
    QString shortText = q.value(1).toString();
    // A row without a short text is represented by its key.
    if (shortText.isEmpty())
      shortText = key;
    auto* item = new QStandardItem(q.value(2).toString());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    item->setData(shortText, KorShortDescriptionRole);
    item->setData(q.value(0).toInt(), KorTagRole);
    // The model takes ownership of the item. A combo given some other kind of model gets the same
    // data through its own calls, and the item, owned by nobody, is deleted.
    if (model) {
      model->appendRow(item);
    } else {
      ACheckListBox->addItem(item->text());
      const int i = ACheckListBox->count() - 1;
      ACheckListBox->setItemData(i, Qt::Unchecked, Qt::CheckStateRole);
      ACheckListBox->setItemData(i, shortText, KorShortDescriptionRole);
      ACheckListBox->setItemData(i, item->data(KorTagRole), KorTagRole);
      delete item;
    }
  }
  q.finish();
}
