/*
 * Lays a flat list over a source table: a heading above each group of equal values, a footer of
 * sums below it and a grand total at the end. Build makes that list in m_rows, where an entry
 * holds its kind, source row and group, with m_fromSource as the way back from a source row; data,
 * flags and the index mappings read them. Changes in the source mostly end in a model reset around
 * Build, while appended rows, a new order and plain cell changes are passed on more finely. While
 * Identity() holds the lists stay empty and rows are the source's own. A helper at the end widens
 * a grid's columns to their sums.
 */
#include "KorGroupModel.h"
#include "KorDataModel.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {
const QString kToplam = QStringLiteral("Toplam");
const QString kGenelToplam = QStringLiteral("Genel Toplam");

// Three-way order of the groups: nulls come first, and a pair with text on either side is compared
// as text. Values QVariant cannot order give 0, so the stable sort leaves them as they were found.
int CompareValues(const QVariant& a, const QVariant& b)
{
  if (a.isNull() || b.isNull())
    return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1
                                                     : 1;
  if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
    // Made at the first call and kept, since the sort calls this for many pairs. Numeric mode puts
    // "Oda 2" before "Oda 10".
    static const QCollator c = [] {
      QCollator k(QLocale(QLocale::Turkish, QLocale::Turkey));
      k.setCaseSensitivity(Qt::CaseInsensitive);
      k.setNumericMode(true);
      return k;
    }();
    return c.compare(a.toString(), b.toString());
  }
  const QPartialOrdering o = QVariant::compare(a, b);
  return o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1
                                                                           : 0;
}

// Values that group together: equal values of one type, and all empty ones.
QString GroupKey(const QVariant& v)
{
  // Cannot meet another key, as those begin with the digits of a type number.
  if (v.isNull())
    return QStringLiteral("\x01");
  // The type keeps the number 5 ("2:5") apart from the text "5" ("10:5").
  return QString::number(v.typeId()) + QLatin1Char(':') + v.toString();
}
}  // namespace

TKorGroupModel::TKorGroupModel(QObject* parent) : QAbstractProxyModel(parent) {}

void TKorGroupModel::setSourceModel(QAbstractItemModel* source)
{
  beginResetModel();
  // The former source is let go first; a signal of its own could otherwise open or close a reset
  // that belongs to the new one.
  for (const auto& c : m_connections)
    disconnect(c);
  m_connections.clear();
  QAbstractProxyModel::setSourceModel(source);
  if (source) {
    // The two halves of one reset: the source's "about to" signal opens it while the old rows
    // still stand, and the signal after the change rebuilds and closes it. A signal connected to
    // one half needs its partner on the other.
    auto begin = [this] { beginResetModel(); };
    auto end = [this] { Reset(); };
    m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin)
                  << connect(source, &QAbstractItemModel::modelReset, this, [this] {
                       // The reset is closed before more rows are asked for, because their
                       // insertion opens a change of its own.
                       Reset();
                       // Groups are made of the whole list: a list read a page at a time is read
                       // to its end (its rows then come as one more insertion).
                       if (m_groupColumn >= 0)
                         KorTumunuOku(sourceModel());
                     })
                  << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int last) { BeginInsert(first, last); }) << connect(source, &QAbstractItemModel::rowsInserted, this, [this] { EndInsert(); }) << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin) << connect(source, &QAbstractItemModel::rowsRemoved, this, end) << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, begin) << connect(source, &QAbstractItemModel::rowsMoved, this, end) << connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, begin) << connect(source, &QAbstractItemModel::columnsInserted, this, end) << connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin) << connect(source, &QAbstractItemModel::columnsRemoved, this, end) << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { BeginLayout(); }) << connect(source, &QAbstractItemModel::layoutChanged, this, [this] { EndLayout(); }) << connect(source, &QAbstractItemModel::dataChanged, this, &TKorGroupModel::SourceDataChanged) << connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged)
                  // the whole list's totals have come
                  << connect(source, &QAbstractItemModel::headerDataChanged, this, [this] {
                       if (!Identity() && !m_rows.empty() && m_rows.back().Kind == rkTotal)
                         emit dataChanged(index(int(m_rows.size()) - 1, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
                     });
  }
  Build();
  endResetModel();
}

void TKorGroupModel::SetGrouping(int groupColumn, const QList<int>& sumColumns)
{
  // Done before the comparison below, so a grouping given again still reads a fresh list to its
  // end, and before beginResetModel, so the insertions it causes do not fall inside another reset.
  if (groupColumn >= 0 && sourceModel())
    KorTumunuOku(sourceModel());
  const int column = groupColumn < 0 ? -1 : groupColumn;
  QList<int> sums;
  for (int c : sumColumns)
    if (c >= 0 && !sums.contains(c))
      sums << c;
  // The grouping it has (a screen gives it again after every reading): the groups were made
  // anew with the rows, and the grid is not reset once more for it.
  if (column == m_groupColumn && sums == m_sumColumns)
    return;
  beginResetModel();
  // Collapsed groups are remembered by the values of the old column, which mean nothing in
  // another. A change of the sums alone leaves them collapsed.
  if (column != m_groupColumn)
    m_collapsed.clear();
  m_groupColumn = column;
  m_sumColumns = sums;
  Reset();
}

void TKorGroupModel::Reset()
{
  // The caller, or the source's "about to" signal, must have called beginResetModel already. The
  // lists are made before the reset ends because views ask for the rows as soon as it does.
  Build();
  endResetModel();
}

void TKorGroupModel::BeginInsert(int first, int last)
{
  QAbstractItemModel* src = sourceModel();
  // Rows at the end of a list without groups (the next page of a long list) go in before the
  // total row, which adds them up; rows of a list shown as it is go where they are. Any
  // other insertion makes the groups anew.
  if (Identity()) {
    m_inserting = TInsert::Plain;
    // The source's row numbers serve unchanged here, as no rows of this model stand between them.
    beginInsertRows({}, first, last);
  } else if (m_groupColumn < 0 && src && first == src->rowCount() && !m_rows.empty()) {
    m_inserting = TInsert::AtEnd;
    // The new rows take the total's place and push it down. With 10 rows and a total m_rows holds
    // 11, so source rows 10 to 14 are announced as 10 to 14 and the total moves from 10 to 15.
    beginInsertRows({}, int(m_rows.size()) - 1, int(m_rows.size()) - 1 + last - first);
  } else {
    m_inserting = TInsert::Regroup;
    beginResetModel();
  }
}

void TKorGroupModel::EndInsert()
{
  // The choice made in BeginInsert decides which call closes the change; testing the conditions
  // again would fail, since the source's row count has grown by now.
  const TInsert how = m_inserting;
  m_inserting = TInsert::None;
  if (how == TInsert::Plain) {
    endInsertRows();
    return;
  }
  if (how != TInsert::AtEnd) {
    Reset();
    return;
  }
  QAbstractItemModel* src = sourceModel();
  const int n = src->rowCount();
  // The old size is the number of source rows known before, so the new ones are from to n - 1.
  const int from = int(m_fromSource.size());
  const TRow total = m_rows.back();
  m_rows.pop_back();
  m_fromSource.resize(size_t(n), -1);
  for (int r = from; r < n; ++r) {
    m_fromSource[size_t(r)] = int(m_rows.size());
    m_rows.push_back({rkData, r, -1});
  }
  m_rows.push_back(total);
  TGroup& all = m_all;
  for (int r = from; r < n; ++r)
    all.Rows.push_back(r);
  // Adds the new rows' amounts to the running totals, so a long list is not summed again for each
  // page.
  AddSums(from, n);
  endInsertRows();
  const int last = int(m_rows.size()) - 1;
  // The total row was merely moved by the insertion; views must be told that its figures changed
  // as well.
  emit dataChanged(index(last, 0), index(last, columnCount() - 1));
}

// Touches the grand totals alone, which is enough for a list without groups. The range is from up
// to, but not including, to.
void TKorGroupModel::AddSums(int from, int to)
{
  for (int k = 0; k < m_sumColumns.size(); ++k)
    m_totals[k] += SumRows(k, to - from, [from](int i) { return from + i; });
}

// Sums the column at place k of m_sumColumns (not column k) over count source rows, which row()
// names from 0 to count - 1. On the way it clears m_wholeSums[k] at a floating-point value or a
// fraction, so Build must have filled that list first.
double TKorGroupModel::SumRows(int k, int count, const std::function<int(int)>& row)
{
  const QAbstractItemModel* src = sourceModel();
  const int c = m_sumColumns[k];
  double sum = 0;
  // The source may have fewer columns than when the sums were chosen; such a column adds up to 0.
  if (c >= src->columnCount())
    return sum;
  for (int i = 0; i < count; ++i) {
    const QVariant v = src->index(row(i), c).data(Qt::EditRole);
    if (v.isNull())
      continue;
    const double d = v.toDouble();
    sum += d;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || d != std::floor(d))
      m_wholeSums[k] = false;
  }
  return sum;
}

void TKorGroupModel::BeginLayout()
{
  // Sent before the list is taken, as views make persistent indexes of their selection in answer
  // to it.
  emit layoutAboutToBeChanged();
  m_layoutProxy = persistentIndexList();
  m_layoutSource.clear();
  // Mapped while m_rows still has the old order. Being persistent indexes of the source, they
  // follow their rows through its sort.
  for (const QModelIndex& i : std::as_const(m_layoutProxy))
    m_layoutSource << QPersistentModelIndex(mapToSource(i));
}

void TKorGroupModel::EndLayout()
{
  // A new order inside the groups: the same groups, the same number of rows.
  Build();
  QModelIndexList to;
  // Headings, footers and the total have no source index, so a selection or current cell on them
  // is lost here. One entry is added for each old index, as changePersistentIndexList pairs the
  // two lists by place.
  for (const QPersistentModelIndex& s : std::as_const(m_layoutSource))
    to << (s.isValid() ? mapFromSource(s) : QModelIndex());
  changePersistentIndexList(m_layoutProxy, to);
  m_layoutProxy.clear();
  m_layoutSource.clear();
  emit layoutChanged();
}

void TKorGroupModel::SourceDataChanged(const QModelIndex& tl, const QModelIndex& br)
{
  if (!tl.isValid() || !br.isValid())
    return;
  if (Identity()) {
    emit dataChanged(index(tl.row(), tl.column()), index(br.row(), br.column()));
    return;
  }
  const auto within = [&](int c) { return c >= tl.column() && c <= br.column(); };
  // Without grouping m_groupColumn is -1, which lies in no changed range.
  bool regroup = within(m_groupColumn);
  for (int c : std::as_const(m_sumColumns))
    regroup = regroup || within(c);
  if (regroup) {
    // A changed group value may move the row, a changed amount changes the footers.
    beginResetModel();
    Reset();
    return;
  }
  // Neighbouring source rows may stand in different groups, so each is announced by itself; a row
  // in a collapsed group has no place (-1) and is passed over.
  for (int r = tl.row(); r <= br.row(); ++r) {
    const int at = r < int(m_fromSource.size()) ? m_fromSource[size_t(r)] : -1;
    if (at >= 0)
      emit dataChanged(index(at, tl.column()), index(at, br.column()));
  }
}

// Makes the lists anew and emits nothing, so callers enclose it in a reset or layout change. For
// group values x, y, x with amounts 1, 2, 3 the rows are heading x, source 0, source 2, footer 4,
// heading y, source 1, footer 2, total 6, and m_fromSource is 1, 5, 2.
void TKorGroupModel::Build()
{
  m_rows.clear();
  m_groups.clear();
  m_all = TGroup();
  m_fromSource.clear();
  m_totals.clear();
  m_wholeSums.clear();
  QAbstractItemModel* src = sourceModel();
  if (!src || Identity())
    return;
  const int n = src->rowCount();
  const int cols = src->columnCount();
  // A group column the source does not have is treated as no grouping, and its rows are listed
  // plainly.
  const bool grouped = m_groupColumn >= 0 && m_groupColumn < cols;
  if (grouped) {
    QHash<QString, int> byKey;
    for (int r = 0; r < n; ++r) {
      const QModelIndex i = src->index(r, m_groupColumn);
      const QVariant v = i.data(Qt::EditRole);
      const QString key = GroupKey(v);
      auto it = byKey.find(key);
      // The first row with a key gives the group its value and its shown text.
      if (it == byKey.end()) {
        it = byKey.insert(key, int(m_groups.size()));
        QString text = i.data(Qt::DisplayRole).toString();
        m_groups.push_back({v, key, text.isEmpty() ? QStringLiteral("(boş)") : text, {}, {}});
      }
      m_groups[size_t(*it)].Rows.push_back(r);
    }
    // The places in byKey no longer hold after this. Texts differing only in case have separate
    // keys yet compare equal, and keep the order in which they were first met.
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const TGroup& a, const TGroup& b) { return CompareValues(a.Value, b.Value) < 0; });
  } else {
    // One passing group of every row lets the loops below serve both cases.
    TGroup all;
    all.Rows.resize(size_t(n));
    for (int r = 0; r < n; ++r)
      all.Rows[size_t(r)] = r;
    m_groups.push_back(std::move(all));
  }

  // Filled before the loop below, since SumRows writes to m_wholeSums.
  for (int k = 0; k < m_sumColumns.size(); ++k) {
    m_totals << 0.0;
    m_wholeSums << true;
  }
  for (TGroup& g : m_groups) {
    for (int k = 0; k < m_sumColumns.size(); ++k) {
      const double sum = SumRows(k, int(g.Rows.size()), [&g](int i) { return g.Rows[size_t(i)]; });
      g.Sums << sum;
      m_totals[k] += sum;
    }
  }

  m_fromSource.assign(size_t(n), -1);
  const bool footers = !m_sumColumns.isEmpty();
  for (int gi = 0; gi < int(m_groups.size()); ++gi) {
    const TGroup& g = m_groups[size_t(gi)];
    if (grouped)
      m_rows.push_back({rkGroupHeader, -1, gi});
    // Leaves the heading alone, without rows or footer. The sums were taken above, so a collapsed
    // group still counts in the grand total.
    if (grouped && m_collapsed.contains(g.Key))
      continue;
    for (int r : g.Rows) {
      m_fromSource[size_t(r)] = int(m_rows.size());
      m_rows.push_back({rkData, r, grouped ? gi : -1});
    }
    if (grouped && footers)
      m_rows.push_back({rkGroupFooter, -1, gi});
  }
  // Without grouping no group may remain: the rows carry group -1, and Total answers that from
  // m_totals.
  if (!grouped) {
    m_all = std::move(m_groups.front());
    m_groups.clear();
  }
  if (footers)
    m_rows.push_back({rkTotal, -1, -1});
}

void TKorGroupModel::SetExpanded(int group, bool expanded)
{
  if (group < 0 || group >= int(m_groups.size()) || Expanded(group) == expanded)
    return;
  beginResetModel();
  // Kept by key rather than number, because a group's number may shift when the lists are rebuilt.
  if (expanded)
    m_collapsed.remove(m_groups[size_t(group)].Key);
  else
    m_collapsed.insert(m_groups[size_t(group)].Key);
  Reset();
}

bool TKorGroupModel::Expanded(int group) const
{
  // A number that names no group counts as expanded, so SetExpanded and callers need no special
  // case for -1.
  return group < 0 || group >= int(m_groups.size()) || !m_collapsed.contains(m_groups[size_t(group)].Key);
}

void TKorGroupModel::ExpandAll()
{
  beginResetModel();
  m_collapsed.clear();
  Reset();
}

void TKorGroupModel::CollapseAll()
{
  beginResetModel();
  // Takes the groups present now; one whose value first turns up in a later reading appears
  // expanded.
  for (const TGroup& g : m_groups)
    m_collapsed.insert(g.Key);
  Reset();
}

TKorGroupModel::TRowKind TKorGroupModel::RowKind(int row) const
{
  // A row outside the list, or any row while Identity() holds, counts as a data row, which data
  // and flags hand to the source.
  if (Identity() || row < 0 || row >= int(m_rows.size()))
    return rkData;
  return m_rows[size_t(row)].Kind;
}

int TKorGroupModel::GroupOf(int row) const
{
  if (Identity() || row < 0 || row >= int(m_rows.size()))
    return -1;
  return m_rows[size_t(row)].Group;
}

// A negative group asks for the whole list, and a column that is not summed gives 0.
double TKorGroupModel::Total(int group, int column) const
{
  const int k = m_sumColumns.indexOf(column);
  if (k < 0)
    return 0;
  if (group < 0) {
    // A list whose rows are still to come: its whole sum, from the list's totals.
    const QAbstractItemModel* src = sourceModel();
    const QVariant whole = m_groupColumn < 0 && src ? src->headerData(column, Qt::Horizontal, TKorDataModel::WholeSumRole) : QVariant();
    return whole.isValid() ? whole.toDouble() : m_totals.value(k);
  }
  return group < int(m_groups.size()) ? m_groups[size_t(group)].Sums.value(k) : 0;
}

int TKorGroupModel::GroupRowCount(int group) const
{
  if (group < 0) {
    const QAbstractItemModel* src = sourceModel();
    const QVariant whole = src ? src->headerData(0, Qt::Horizontal, TKorDataModel::WholeCountRole) : QVariant();
    // The source's own count of the whole list goes first where it gives one; otherwise the rows
    // it has so far are counted.
    return whole.isValid() ? whole.toInt() : src ? src->rowCount()
                                                 : 0;
  }
  return group < int(m_groups.size()) ? int(m_groups[size_t(group)].Rows.size()) : 0;
}

bool TKorGroupModel::TotalsPending() const
{
  const QAbstractItemModel* src = sourceModel();
  return src && src->headerData(0, Qt::Horizontal, TKorDataModel::TotalsPendingRole).toBool();
}

QString TKorGroupModel::FormatTotal(int column, double v) const
{
  const int k = m_sumColumns.indexOf(column);
  static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  // Whole amounts are written bare, as 1234; others, and columns not summed, in the Turkish way
  // with two decimals, so 1234.5 becomes "1.234,50".
  if (k >= 0 && m_wholeSums.value(k))
    return QString::number(qint64(std::llround(v)));
  return tr.toString(v, 'f', 2);
}

QModelIndex TKorGroupModel::index(int row, int column, const QModelIndex& parent) const
{
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
    return {};
  return createIndex(row, column);
}

QModelIndex TKorGroupModel::sibling(int row, int column, const QModelIndex&) const
{
  return index(row, column);
}

int TKorGroupModel::rowCount(const QModelIndex& parent) const
{
  const QAbstractItemModel* src = sourceModel();
  if (parent.isValid() || !src)
    return 0;
  return Identity() ? src->rowCount() : int(m_rows.size());
}

int TKorGroupModel::columnCount(const QModelIndex& parent) const
{
  const QAbstractItemModel* src = sourceModel();
  return parent.isValid() || !src ? 0 : src->columnCount();
}

QModelIndex TKorGroupModel::mapToSource(const QModelIndex& proxy) const
{
  const QAbstractItemModel* src = sourceModel();
  if (!src || !proxy.isValid() || proxy.model() != this)
    return {};
  if (Identity())
    return src->index(proxy.row(), proxy.column());
  if (proxy.row() >= int(m_rows.size()))
    return {};
  const TRow& r = m_rows[size_t(proxy.row())];
  // The model's own rows give an invalid index, and through it setData refuses to write to them.
  return r.Kind == rkData ? src->index(r.Source, proxy.column()) : QModelIndex();
}

QModelIndex TKorGroupModel::mapFromSource(const QModelIndex& source) const
{
  if (!sourceModel() || !source.isValid() || source.model() != sourceModel())
    return {};
  if (Identity())
    return index(source.row(), source.column());
  const int at = source.row() < int(m_fromSource.size()) ? m_fromSource[size_t(source.row())] : -1;
  // Invalid too for a row hidden in a collapsed group, so callers must expect a valid source index
  // to have no place here.
  return at >= 0 ? index(at, source.column()) : QModelIndex();
}

QVariant TKorGroupModel::data(const QModelIndex& idx, int role) const
{
  if (!idx.isValid() || idx.model() != this)
    return {};
  const TRowKind kind = RowKind(idx.row());
  if (role == RowKindRole)
    return int(kind);
  // Past this point the row is one of the model's own, so Identity() is false and its number lies
  // within m_rows.
  if (kind == rkData)
    return sourceModel()->data(mapToSource(idx), role);

  const TRow& r = m_rows[size_t(idx.row())];
  const int c = idx.column();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    if (kind == rkGroupHeader) {
      // The whole row is one cell, the grid's span from the first column.
      if (c != 0)
        return {};
      const TGroup& g = m_groups[size_t(r.Group)];
      const QString caption = sourceModel()->headerData(m_groupColumn, Qt::Horizontal).toString();
      // For example "Bölüm: Göz (12)", the number being the group's rows, shown or collapsed.
      return QStringLiteral("%1: %2 (%3)").arg(caption, g.Text).arg(g.Rows.size());
    }
    if (m_sumColumns.contains(c)) {
      // The whole list's totals of a list still being read are shown once they have come.
      if (kind == rkTotal && m_groupColumn < 0 && TotalsPending())
        return {};
      return FormatTotal(c, Total(r.Group, c));
    }
    // Reached for columns without a sum; if the label's column is itself summed, the sum stands
    // there instead.
    if (c == LabelColumn)
      return kind == rkTotal ? kGenelToplam : kToplam;
    return {};
  case Qt::FontRole: {
    QFont f;
    f.setBold(true);
    return f;
  }
  case Qt::BackgroundRole:
    return QBrush(kind == rkGroupHeader ? QColor(0xdd, 0xe4, 0xee) : kind == rkTotal ? QColor(0xe4, 0xe4, 0xe4)
                                                                                     : QColor(0xf2, 0xf2, 0xf2));
  case Qt::TextAlignmentRole:
    if (kind != rkGroupHeader && m_sumColumns.contains(c))
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  default:
    return {};
  }
}

QVariant TKorGroupModel::headerData(int section, Qt::Orientation o, int role) const
{
  const QAbstractItemModel* src = sourceModel();
  if (!src)
    return {};
  // Every role goes through, so whatever the source tells of its columns, such as field names or
  // whole sums, can be asked of this model too.
  if (o == Qt::Horizontal)
    return src->headerData(section, o, role);
  if (role != Qt::DisplayRole)
    return {};
  // Numbers the rows as shown, headings and footers included.
  return section + 1;
}

Qt::ItemFlags TKorGroupModel::flags(const QModelIndex& idx) const
{
  if (!idx.isValid())
    return Qt::NoItemFlags;
  // Selectable but not editable, whatever the source allows for its own cells.
  if (RowKind(idx.row()) != rkData)
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return sourceModel()->flags(mapToSource(idx));
}

bool TKorGroupModel::setData(const QModelIndex& idx, const QVariant& value, int role)
{
  const QModelIndex s = mapToSource(idx);
  // Emits nothing itself: the source's dataChanged comes back through SourceDataChanged, which
  // rebuilds the groups when a grouped or summed column is touched.
  return s.isValid() && sourceModel()->setData(s, value, role);
}

void TKorGroupModel::sort(int column, Qt::SortOrder order)
{
  // The source's new order reaches the model through its signals and shows inside the groups; the
  // groups themselves stay ascending by value.
  if (sourceModel())
    sourceModel()->sort(column, order);
}

// Widens columns to their sums and labels, which may stand far below the first rows that a grid
// header measures. It narrows nothing, so widths set larger are kept.
void KorToplamlariSigdir(QTableView* grid, const TKorGroupModel* model)
{
  // Row numbers are used for both, so the grid must show this very model.
  if (!grid || !model || grid->model() != model)
    return;
  for (int r = 0; r < model->rowCount(); ++r) {
    const TKorGroupModel::TRowKind k = model->RowKind(r);
    if (k != TKorGroupModel::rkGroupFooter && k != TKorGroupModel::rkTotal)
      continue;
    for (int c = 0; c < model->columnCount(); ++c) {
      // A spanning cell has the room of several columns and must not widen its first one.
      if (grid->isColumnHidden(c) || grid->columnSpan(r, c) > 1)
        continue;
      const QModelIndex i = model->index(r, c);
      if (i.data().toString().isEmpty())
        continue;
      // A cell needing 80 asks for 81 with grid lines shown: a column of 70 grows to 81, one of
      // 100 stays.
      const int w = grid->sizeHintForIndex(i).width() + (grid->showGrid() ? 1 : 0);  // as the grid fits a column
      if (w > grid->columnWidth(c))
        grid->setColumnWidth(c, w);
    }
  }
}
