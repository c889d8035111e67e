#pragma once
#include "KorDataSet.h"

#include <QAbstractTableModel>
#include <functional>

class QAbstractItemModel;

// A grid's view of a dataset: rows are read from the dataset as they are drawn, never
// copied. Editing a cell edits the dataset's row.
class TKorDataModel : public QAbstractTableModel, private TKorDataSetObserver {
  Q_OBJECT
public:
  explicit TKorDataModel(TKorDataSet* ds, QObject* parent = nullptr);
  ~TKorDataModel() override;

  TKorDataSet* DataSet() const { return m_ds; }
  bool Editable = false;
  // Where an edit that does not fit its field, or a page of the list that cannot be read, is
  // reported (the screen's prompter; unset: the application's for a page).
  std::function<void(const QString&)> OnError;
  // Column captions by field name; the field's name stands where none is given.
  void SetCaption(const QString& field, const QString& caption);

  // Of the whole list while its dataset still has rows to come (a list read a page at a time):
  // headerData(column, Horizontal, WholeSumRole) is the sum of the column's field over the
  // whole list (none: the rows held are to be summed), headerData(0, Horizontal,
  // WholeCountRole) its row count. Proxies above pass both on.
  // The totals' statement runs after the grid has shown the first rows (the model asks for
  // it once the events waiting, the grid's painting among them, are done; then the header
  // changes): meanwhile headerData(0, Horizontal, TotalsPendingRole) is true.
  static constexpr int WholeSumRole = Qt::UserRole + 42;
  static constexpr int WholeCountRole = Qt::UserRole + 43;
  static constexpr int TotalsPendingRole = Qt::UserRole + 44;

  // The next page as the grid scrolls to the end of the rows held; a page that cannot be read
  // is reported once (OnError) and not asked for again until the list is read anew.
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Closing the dataset and reading it again as one reset of the grid, not two: while an
  // instance lives the model tells its views nothing; at its end they see the new rows.
  class TYenidenOkuma {
  public:
    explicit TYenidenOkuma(TKorDataModel& m);
    ~TYenidenOkuma();
    TYenidenOkuma(const TYenidenOkuma&) = delete;
    TYenidenOkuma& operator=(const TYenidenOkuma&) = delete;

  private:
    TKorDataModel& m_model;
  };

private:
  void DataSetReset(TKorDataSet&) override;
  void DataSetDestroyed(TKorDataSet&) override;
  void RowChanged(TKorDataSet&, int row) override;
  void RowInserted(TKorDataSet&, int row) override;
  void RowRemoved(TKorDataSet&, int row) override;
  void RowsAppended(TKorDataSet&, int first, int count) override;
  void AskTotalsLater();
  void ReadTotalsLater(int reading);

  TKorDataSet* m_ds;
  QHash<QString, QString> m_captions;
  int m_rows = 0, m_cols = 0;
  int m_held = 0;
  bool m_fetchFailed = false;
  int m_reading = 0;  // which reading of the dataset the totals are asked for
};

// The model a grid shows (through any proxies: sort, filter, groups) reads every row its
// dataset still has to come: what covers the whole list (sorting, grouping, filtering,
// printing, export) calls it first. False when a page could not be read (reported).
bool KorTumunuOku(const QAbstractItemModel* model);
