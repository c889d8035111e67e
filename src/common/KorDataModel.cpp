/*
 * Presents a TKorDataSet to Qt's views as a table. The model observes the dataset and keeps its
 * own row and column counts, which the observer callbacks bring up to date between Qt's begin and
 * end calls. Edits go the other way, through the dataset's current record. Totals are read later
 * from the event loop and announced as a header change. While a TYenidenOkuma guard lives, one
 * model reset stays open and the row callbacks stay silent; the last guard to go takes the new
 * counts.
 */
#include "KorDataModel.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorGridHeader.h"
#include "KorPompa.h"
#include "KorPrompter.h"

#include <QAbstractProxyModel>
#include <QGuiApplication>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>

TKorDataModel::TKorDataModel(TKorDataSet* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds)
{
  m_ds->AddObserver(this);
  m_rows = m_ds->Active() ? m_ds->RecordCount() : 0;
  m_cols = m_ds->Active() ? m_ds->FieldCount() : 0;
  AskTotalsLater();
}

void TKorDataModel::AskTotalsLater()
{
  if (!m_ds || !m_ds->TotalsPending())
    return;
  // Each request takes a new number, so when several are queued only the newest passes the check
  // in the timer and the totals are read once.
  ReadTotalsLater(++m_reading);
}

void TKorDataModel::ReadTotalsLater(int reading)
{
  // With the model as context object, Qt drops the call if the model is destroyed first.
  QTimer::singleShot(0, this, [this, reading] {
    if (reading != m_reading || !m_ds || !m_ds->TotalsPending())
      return;
    // The pass of events an action makes before it returns (its batch guard's last look) shows
    // the first rows; the totals statement runs after the action, from the event loop's next
    // pass, so that the rows are on the screen while it runs.
    if (KorPompa::Isleniyor()) {
      // The same number is passed on, so a newer request can still replace this one while it
      // waits.
      ReadTotalsLater(reading);
      return;
    }
    try {
      m_ds->ReadTotals();
    } catch (const EKorError& e) {
      if (OnError)
        OnError(KorUserMessage(e));
      else
        Prompter().Error(KorUserMessage(e));
    }
    // Sent after a failed reading too, so that views ask for the total roles again.
    if (m_cols > 0)
      Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
  });
}

TKorDataModel::~TKorDataModel()
{
  if (m_ds)
    m_ds->RemoveObserver(this);
}

void TKorDataModel::DataSetDestroyed(TKorDataSet&)
{
  // The guard has already opened a reset. Its destructor finds no dataset, sets both counts to
  // zero and closes it, so a second reset must not start here.
  if (m_held > 0) {
    m_ds = nullptr;
    return;
  }
  beginResetModel();
  m_ds = nullptr;
  m_rows = m_cols = 0;
  endResetModel();
}

void TKorDataModel::SetCaption(const QString& field, const QString& caption)
{
  // A screen gives its captions again at every reading: only a new one changes the header.
  const QString key = field.toUpper();
  if (const auto c = m_captions.constFind(key); c != m_captions.constEnd() && *c == caption)
    return;
  m_captions.insert(key, caption);
  if (m_cols > 0)
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

bool TKorDataModel::canFetchMore(const QModelIndex& parent) const
{
  // After a failed fetch the answer stays false until a reset or a new reading clears the flag;
  // otherwise a view that keeps asking would bring up the same error again and again.
  return !parent.isValid() && m_ds && m_held == 0 && !m_fetchFailed && m_ds->Active() && m_ds->CanFetchMore();
}

void TKorDataModel::fetchMore(const QModelIndex& parent)
{
  if (!canFetchMore(parent))
    return;
  try {
    // The counts are not touched here: they change in RowsAppended or in a reset.
    m_ds->FetchMore();
  } catch (const EKorError& e) {
    m_fetchFailed = true;
    if (OnError)
      OnError(KorUserMessage(e));
    else
      Prompter().Error(KorUserMessage(e));
  }
}

// Reads the remaining rows of the dataset behind a model, looking through any chain of proxies.
// The result is true also when there is nothing to read: another kind of model, a closed dataset
// or a complete one. It is false when the fetch raised an EKorError, which has then been reported.
// An earlier failure noted in m_fetchFailed does not stop this attempt.
bool KorTumunuOku(const QAbstractItemModel* model)
{
  while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model))
    model = proxy->sourceModel();
  const auto* m = qobject_cast<const TKorDataModel*>(model);
  TKorDataSet* ds = m ? m->DataSet() : nullptr;
  if (!ds || !ds->Active() || !ds->CanFetchMore())
    return true;
  // Override cursors belong to QGuiApplication, so under a plain QCoreApplication the cursor is
  // left alone.
  const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (cursor)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([cursor] {
    if (cursor)
      QGuiApplication::restoreOverrideCursor();
  });
  try {
    ds->FetchAll();
    return true;
  } catch (const EKorError& e) {
    if (m->OnError)
      m->OnError(KorUserMessage(e));
    else
      Prompter().Error(KorUserMessage(e));
    return false;
  }
}

int TKorDataModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int TKorDataModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant TKorDataModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || index.row() >= m_rows || index.column() >= m_cols)
    return QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
    return QVariant();
  const TFieldType t = m_ds->FieldDef(index.column()).DataType;
  const bool numeric = t == TFieldType::ftInteger || t == TFieldType::ftSmallint || t == TFieldType::ftLargeint ||
                       t == TFieldType::ftFloat;
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  const QVariant v = m_ds->ValueAt(index.row(), index.column());
  // Editors get the unformatted value, and a null stays empty instead of showing as "0,00".
  if (role == Qt::EditRole || v.isNull())
    return v;
  static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  switch (t) {
  // Turkish separators and two decimals: 1234.5 shows as "1.234,50".
  case TFieldType::ftFloat: return tr.toString(v.toDouble(), 'f', 2);
  case TFieldType::ftDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  case TFieldType::ftDateTime: {
    // A day stored as a time stamp (its midnight, as the admissions' and invoices' days are
    // kept) shows as the day; a real time of day shows with it.
    const QDateTime d = v.toDateTime();
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd.MM.yyyy")) : d.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
  }
  case TFieldType::ftBlob: return QStringLiteral("(BLOB)");
  default: return v;
  }
}

QVariant TKorDataModel::headerData(int section, Qt::Orientation o, int role) const
{
  if (role == TKorGridHeader::FieldNameRole && o == Qt::Horizontal && m_ds && section >= 0 && section < m_cols &&
      section < m_ds->FieldCount())
    return m_ds->FieldDef(section).Name;
  if (role == TotalsPendingRole && o == Qt::Horizontal)
    return m_ds && m_ds->TotalsPending();
  // The whole list's figures are given only while rows remain unfetched and the totals have been
  // read. Otherwise these roles fall through to an empty value.
  if ((role == WholeSumRole || role == WholeCountRole) && o == Qt::Horizontal && m_ds && m_ds->Active() &&
      m_ds->CanFetchMore() && !m_ds->TotalsPending() && section >= 0 && section < m_cols) {
    if (role == WholeCountRole)
      return m_ds->TotalRows();
    const std::optional<double> sum = m_ds->WholeSum(section);
    return sum ? QVariant(*sum) : QVariant();
  }
  if (role != Qt::DisplayRole)
    return QVariant();
  if (o == Qt::Vertical)
    return section + 1;
  if (section < 0 || section >= m_cols)
    return QVariant();
  if (!m_ds)
    return QVariant();
  const TFieldDef& d = m_ds->FieldDef(section);
  const QString c = m_captions.value(d.Name.toUpper());
  // The screen's caption comes first, then the dataset's label, then the field name in capitals.
  return !c.isEmpty() ? c : !d.DisplayLabel.isEmpty() ? d.DisplayLabel
                                                      : d.Name.toUpper();
}

Qt::ItemFlags TKorDataModel::flags(const QModelIndex& index) const
{
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (Editable && m_ds && index.isValid() && !m_ds->FieldDef(index.column()).ReadOnly)
    f |= Qt::ItemIsEditable;
  return f;
}

// Makes the cell's row current, puts the dataset into editing, converts the value to the column's
// type and sets the field. An EKorError from any of these steps turns into a false result. The
// dataChanged signal is not sent here but in RowChanged.
bool TKorDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (!m_ds || !index.isValid() || role != Qt::EditRole)
    return false;
  try {
    if (m_ds->RecNo() != index.row())
      m_ds->SetRecNo(index.row());
    m_ds->Edit();
    // A refusal names the column as its header shows it; a typed text is one line.
    TFieldDef def = m_ds->FieldDef(index.column());
    // The definition is a copy, so the header's caption serves the messages without changing the
    // dataset's own label.
    def.DisplayLabel = headerData(index.column(), Qt::Horizontal).toString();
    QVariant v = value;
    if (def.DataType == TFieldType::ftString && v.typeId() == QMetaType::QString)
      v = KorSatirMetni(def.DisplayLabel, v.toString());
    // A number typed into a cell as text is read the Turkish way, as every box reads it
    // ("250.000" is 250000, "1.234,5" is 1234.5); a whole number's column takes no decimals.
    const bool tam = def.DataType == TFieldType::ftInteger || def.DataType == TFieldType::ftSmallint ||
                     def.DataType == TFieldType::ftLargeint;
    // Blank text skips the number readers and goes to Coerce as it is.
    if ((tam || def.DataType == TFieldType::ftFloat) && v.typeId() == QMetaType::QString && !v.toString().trimmed().isEmpty())
      v = tam ? KorTamSayiOku(def.DisplayLabel, v.toString()) : KorSayiOku(def.DisplayLabel, v.toString());
    TKorDataSet::Coerce(def, v);
    m_ds->Fields(index.column()).SetValue(v);
    return true;
  } catch (const EKorError& e) {
    if (OnError)
      OnError(KorUserMessage(e));
    return false;
  }
}

// Guards may nest: m_held counts them, and only the outermost opens the reset.
TKorDataModel::TYenidenOkuma::TYenidenOkuma(TKorDataModel& m) : m_model(m)
{
  if (m_model.m_held++ == 0)
    m_model.beginResetModel();
}

// With two nested guards m_held goes 1, 2, 1, 0, and only the step to 0 takes the counts and ends
// the reset. The dataset may have been closed or destroyed meanwhile, which leaves an empty table.
TKorDataModel::TYenidenOkuma::~TYenidenOkuma()
{
  if (--m_model.m_held > 0)
    return;
  const bool active = m_model.m_ds && m_model.m_ds->Active();
  m_model.m_rows = active ? m_model.m_ds->RecordCount() : 0;
  m_model.m_cols = active ? m_model.m_ds->FieldCount() : 0;
  m_model.m_fetchFailed = false;
  m_model.endResetModel();
  m_model.AskTotalsLater();
}

void TKorDataModel::DataSetReset(TKorDataSet&)
{
  // Cleared even under a guard, since a fresh set of rows may be fetched again.
  m_fetchFailed = false;
  if (m_held > 0)
    return;  // the reset at the end of the reading covers it
  beginResetModel();
  m_rows = m_ds->Active() ? m_ds->RecordCount() : 0;
  m_cols = m_ds->Active() ? m_ds->FieldCount() : 0;
  endResetModel();
  AskTotalsLater();
}

void TKorDataModel::RowChanged(TKorDataSet&, int row)
{
  if (m_held > 0)
    return;
  // A row outside the model's own count has no valid index to report.
  if (row >= 0 && row < m_rows)
    Q_EMIT dataChanged(index(row, 0), index(row, m_cols - 1));
}

void TKorDataModel::RowInserted(TKorDataSet&, int row)
{
  if (m_held > 0)
    return;
  beginInsertRows(QModelIndex(), row, row);
  // The count is read from the dataset, not raised by one, so the dataset must already hold the
  // new row when it calls.
  m_rows = m_ds->RecordCount();
  endInsertRows();
}

void TKorDataModel::RowsAppended(TKorDataSet&, int first, int count)
{
  if (m_held > 0)
    return;
  // Qt takes the last row inclusively: 25 rows added from row 50 are 50 to 74.
  beginInsertRows(QModelIndex(), first, first + count - 1);
  m_rows = m_ds->RecordCount();
  endInsertRows();
  // The totals of the whole list become those of the rows held once the last page is in.
  if (m_cols > 0)
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

void TKorDataModel::RowRemoved(TKorDataSet&, int row)
{
  if (m_held > 0)
    return;
  beginRemoveRows(QModelIndex(), row, row);
  // As with insertion, the row must already be gone from the dataset, or the count would still
  // include it.
  m_rows = m_ds->RecordCount();
  endRemoveRows();
}
