#pragma once
#include <QAbstractProxyModel>
#include <QList>
#include <QSet>
#include <functional>
#include <vector>

class QTableView;

// A grid's rows gathered in groups by one column: before each group a row naming the value
// with its number of rows, after it a footer with the group's totals of the chosen columns,
// and at the end the totals of the whole list. Groups follow the value (Turkish order, empty
// first); inside a group the rows keep the order of the model below (the user's sort).
// With no group column and no total column it shows the rows below unchanged.
class TKorGroupModel : public QAbstractProxyModel {
  Q_OBJECT
public:
  enum TRowKind {
    rkData,
    rkGroupHeader,
    rkGroupFooter,
    rkTotal
  };
  // What a row is, as data of any of its cells.
  static constexpr int RowKindRole = Qt::UserRole + 40;

  explicit TKorGroupModel(QObject* parent = nullptr);

  void setSourceModel(QAbstractItemModel* source) override;
  // groupColumn -1: no groups (the totals alone, at the end, when there are total columns).
  // The grouping the model has already changes nothing (its groups follow the rows below).
  void SetGrouping(int groupColumn, const QList<int>& sumColumns = {});
  int GroupColumn() const { return m_groupColumn; }
  const QList<int>& SumColumns() const { return m_sumColumns; }
  bool Grouped() const { return m_groupColumn >= 0 || !m_sumColumns.isEmpty(); }
  // The column whose footer cell carries the word "Toplam" (the first one the grid shows).
  int LabelColumn = 0;

  // A collapsed group shows its header row alone; groups stay as the user left them when the
  // rows are read again.
  void SetExpanded(int group, bool expanded);
  bool Expanded(int group) const;
  void ExpandAll();
  void CollapseAll();

  TRowKind RowKind(int row) const;
  int GroupCount() const { return int(m_groups.size()); }
  // The group a row belongs to (-1 for the list's total row or without groups).
  int GroupOf(int row) const;
  // A group's (or, for group -1, the whole list's) total of a total column; its row count.
  double Total(int group, int column) const;
  int GroupRowCount(int group) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override { return !parent.isValid(); }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QModelIndex mapToSource(const QModelIndex& proxy) const override;
  QModelIndex mapFromSource(const QModelIndex& source) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
  struct TRow {
    TRowKind Kind;
    int Source;  // the row below, for data rows
    int Group;
  };
  struct TGroup {
    QVariant Value;
    QString Key;
    QString Text;
    std::vector<int> Rows;
    QList<double> Sums;
  };
  void Build();
  void Reset();
  void BeginInsert(int first, int last);
  void EndInsert();
  void AddSums(int from, int to);  // rows below, into the list's totals
  // The sum of total column k over `count` rows below (the i-th is row(i)), noting whether
  // every value was a whole number.
  double SumRows(int k, int count, const std::function<int(int)>& row);
  void BeginLayout();
  void EndLayout();
  void SourceDataChanged(const QModelIndex& tl, const QModelIndex& br);
  QString FormatTotal(int column, double v) const;
  bool TotalsPending() const;  // the list's totals statement has not run yet
  bool Identity() const { return !Grouped(); }

  int m_groupColumn = -1;
  QList<int> m_sumColumns;
  std::vector<TRow> m_rows;
  std::vector<TGroup> m_groups;
  TGroup m_all;  // without groups: the one group of every row
  enum class TInsert {
    None,
    Plain,
    AtEnd,
    Regroup
  };
  TInsert m_inserting = TInsert::None;
  std::vector<int> m_fromSource;  // row below -> this model's row
  QList<double> m_totals;
  QSet<QString> m_collapsed;  // keys of the collapsed groups
  QList<bool> m_wholeSums;    // per total column: every value was a whole number
  QModelIndexList m_layoutProxy;
  QList<QPersistentModelIndex> m_layoutSource;
  QList<QMetaObject::Connection> m_connections;
};

// Widens the columns of a grid showing the model so that every footer's and the total row's
// figures fit: a grid fitted to its contents looks at a sample of its rows, which seldom holds
// the footers (and never the total row at the end of a long list). Call it after the grid is
// fitted and the grouping set.
void KorToplamlariSigdir(QTableView* grid, const TKorGroupModel* model);
