#pragma once
#include "KorDataSet.h"

#include <QAbstractTableModel>
#include <functional>

// A grid's view of a dataset: rows are read from the dataset as they are drawn, never
// copied. Editing a cell edits the dataset's row.
class TKorDataModel : public QAbstractTableModel, private TKorDataSetObserver {
  Q_OBJECT
public:
  explicit TKorDataModel(TKorDataSet* ds, QObject* parent = nullptr);
  ~TKorDataModel() override;

  TKorDataSet* DataSet() const { return m_ds; }
  bool Editable = false;
  // Where an edit that does not fit its field is reported (the screen's prompter).
  std::function<void(const QString&)> OnError;
  // Column captions by field name; the field's name stands where none is given.
  void SetCaption(const QString& field, const QString& caption);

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

  TKorDataSet* m_ds;
  QHash<QString, QString> m_captions;
  int m_rows = 0, m_cols = 0;
  int m_held = 0;
};
