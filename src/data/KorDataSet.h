#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;
struct pg_result;
class TKorConnection;
class TKorDataSet;
struct TResultColumn;
struct TTableInfo;

// Where a column of a result comes from: the table (its oid) and the column's number in
// it; 0 and 0 for a computed column.
struct TColumnSource {
  quint32 TableOid = 0;
  int Column = 0;
};
// The sources of the columns of a result the server has just answered.
QList<TColumnSource> KorColumnSources(const QSqlQuery& q);
QList<TColumnSource> KorColumnSources(const pg_result* result);

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftBoolean,
  ftFloat,
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob,
  ftMemo
};
enum class TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert
};

struct TFieldDef {
  QString Name;
  TFieldType DataType = TFieldType::ftString;
  int Size = 0;           // characters of a text column, 0 when unbounded
  bool ReadOnly = false;  // an identity key: the server gives it
  bool AutoInc = false;
  bool HasDefault = false;  // the server fills the column when a new row leaves it out
  bool InTable = true;      // written back when the dataset posts to its table
  QString DisplayLabel;
  int Tag = 0;  // a mark screens put on a field
};

using TDataSetNotifyEvent = std::function<void(TKorDataSet&)>;

// A handle to one field of a dataset's current row.
class TKorField {
public:
  TKorField(TKorDataSet* ds, int index) : m_ds(ds), m_index(index) {}
  const QString& FieldName() const;
  TFieldType DataType() const;
  int Size() const;
  int Index() const { return m_index; }
  bool ReadOnly() const;
  TKorDataSet& DataSet() const { return *m_ds; }
  int Tag() const;
  void SetTag(int tag);
  void SetDisplayLabel(const QString& label);  // until the dataset opens again

  bool IsNull() const;
  QVariant Value() const;
  QVariant OldValue() const;  // as stored before the current edit
  void SetValue(const QVariant& v);
  void Clear() { SetValue(QVariant()); }
  TKorField& operator=(const QVariant& v)
  {
    SetValue(v);
    return *this;
  }

  QString AsString() const;
  int AsInteger() const;
  qint64 AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;
  QDateTime AsDateTime() const;
  QDate AsDate() const;
  QByteArray AsBytes() const;
  void SetAsString(const QString& v) { SetValue(v); }
  void SetAsInteger(qint64 v) { SetValue(v); }
  void SetAsFloat(double v) { SetValue(v); }
  void SetAsBoolean(bool v) { SetValue(v); }
  void SetAsDateTime(const QDateTime& v) { SetValue(v); }
  void SetAsBytes(const QByteArray& v) { SetValue(v); }

private:
  TKorDataSet* m_ds;
  int m_index;
};

// Views of a dataset (grid models, bound editors) follow it through these calls.
class TKorDataSetObserver {
public:
  virtual ~TKorDataSetObserver() = default;
  virtual void DataSetReset(TKorDataSet&) {}  // opened, closed, requeried
  virtual void RowChanged(TKorDataSet&, int /*row*/) {}
  virtual void RowInserted(TKorDataSet&, int /*row*/) {}
  virtual void RowRemoved(TKorDataSet&, int /*row*/) {}
  // A page of a list read a page at a time came: `count` rows at the end from `first` on.
  virtual void RowsAppended(TKorDataSet&, int /*first*/, int /*count*/) {}
  virtual void CursorMoved(TKorDataSet&, int /*row*/) {}
  virtual void StateChanged(TKorDataSet&) {}
  virtual void UpdateRecord(TKorDataSet&) {}  // a post is coming: hand pending edits to the fields
  // The dataset is being destroyed: an observer that outlives it (a model or field link owned
  // by the screen's widgets, which go after the screen's dataset members) lets go of it here.
  virtual void DataSetDestroyed(TKorDataSet&) {}
};

// An in-memory cursor over rows with typed fields, edit states and rule events.
// On its own it holds rows the program adds (a work table); TKorQuery fills it from
// the database and writes posted rows back to their table.
class TKorDataSet {
public:
  TKorDataSet();
  virtual ~TKorDataSet();
  TKorDataSet(const TKorDataSet&) = delete;
  TKorDataSet& operator=(const TKorDataSet&) = delete;

  QString Name;  // the component name screens and messages use
  int Tag = 0;

  // Field definitions of an in-memory dataset, added before Open.
  void AddFieldDef(const QString& name, TFieldType type, int size = 0);
  void ClearFieldDefs();

  void Open();
  void Close();
  bool Active() const { return m_state != TDataSetState::dsInactive; }
  void Requery();  // reread, staying on the same key when it is still there
  TDataSetState State() const { return m_state; }

  int FieldCount() const { return int(m_defs.size()); }
  const TFieldDef& FieldDef(int i) const { return m_defs.at(size_t(i)); }
  int FindField(const QString& name) const;    // case-insensitive; -1 when absent
  TKorField FieldByName(const QString& name);  // raises when absent
  TKorField Fields(int i);
  TKorField operator[](const QString& name) { return FieldByName(name); }
  QStringList FieldNames() const;

  int RecordCount() const { return int(m_order.size()); }
  bool IsEmpty() const { return m_order.empty(); }
  int RecNo() const { return m_cur; }  // 0-based row of the cursor, -1 when empty
  void SetRecNo(int row);
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  void First();
  void Next();
  void Prior();
  void Last();
  // Positions on the first row whose fields (";"-separated) equal the values.
  bool Locate(const QString& fields, const QVariantList& values, bool caseInsensitive = false, bool partialKey = false);
  bool Locate(const QString& field, const QVariant& value, bool caseInsensitive = false)
  {
    return Locate(field, QVariantList{value}, caseInsensitive, false);
  }

  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();  // posts a pending edit
  // Inside a BeforePost rule: writes the row being posted now, so that rows the rule
  // writes after it go into the same transaction level and are stored or refused with
  // it. The post then does not write the row again. A rule that rolled its level back
  // may write the row once more.
  void WriteRecord();
  // Drops the rows held in memory (the stored rows stay as they are), keeping the fields:
  // a query that only appends starts again empty without reading anything.
  void ForgetRows();
  bool Modified() const { return m_modified; }

  // For views: a value of any row without moving the cursor.
  QVariant ValueAt(int row, int field) const;

  // A long list read a page at a time (see TKorQuery::PageRows): whether rows are still to
  // come; the next page (its rows at the end, after the rows held; the views are told); every
  // row still to come. Next at the last row held reads the next page, Last and a Locate not
  // found among the rows held read the rest.
  virtual bool CanFetchMore() const { return false; }
  virtual void FetchMore() {}
  virtual void FetchAll();
  // Opens holding at least `rows` rows, or all there are, in one reading where it can (a
  // list read again comes back with as many rows as it held).
  virtual void OpenTo(int rows);
  // The whole list's row count and the total of a field over it (the sum of a number field,
  // the count of values of any other): while rows are still to come, what the list's totals
  // statement gave, kept up to date as rows are posted and deleted (a field it does not
  // total: none); otherwise the rows held are the list (none: total them). The statement
  // runs when asked (ReadTotals): a grid shows its first rows before it waits for it.
  virtual int TotalRows() const { return RecordCount(); }
  virtual std::optional<double> WholeSum(int /*field*/) const { return std::nullopt; }
  virtual bool TotalsPending() const { return false; }
  virtual void ReadTotals() {}

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;

  void AddObserver(TKorDataSetObserver* o);
  void RemoveObserver(TKorDataSetObserver* o);
  void DisableControls() { ++m_disabled; }
  void EnableControls();
  bool ControlsDisabled() const { return m_disabled > 0; }

  // Bytes held by the stored rows (for the memory budget).
  size_t StorageBytes() const;

  // Checks and converts a value for a field, raising the Turkish error when it does not fit.
  static QVariant Coerce(const TFieldDef& def, const QVariant& v);

protected:
  // A subclass fills the field definitions and rows here.
  virtual void DoOpen();
  // Writing a posted row; the base class keeps rows in memory only. The values are the
  // row's fields in order; `changed` marks those the user set. The subclass may give
  // back the row as the server stored it.
  virtual void WriteInsert(std::vector<QVariant>& values, const std::vector<bool>& changed);
  virtual void WriteUpdate(std::vector<QVariant>& values, const std::vector<bool>& changed,
                           const std::vector<QVariant>& old);
  virtual void WriteDelete(const std::vector<QVariant>& values);

  // A row as stored has changed: posted (`before` empty for a new row) or deleted (`after`
  // empty); values in field order.
  virtual void RowStored(const std::vector<QVariant>& /*before*/, const std::vector<QVariant>& /*after*/) {}

  void SetFieldDefs(QList<TFieldDef> defs);
  void BeginLoad(size_t expectedRows);
  // Rows read into an open dataset after those it holds (the next page of a list): the first
  // stored row they will take; EndMoreRows shows them at the end and tells the views.
  size_t BeginMoreRows();
  void EndMoreRows(size_t firstStored);
  // The stored rows from `firstStored` on go again (a page that failed half-way).
  void DropRowsFrom(size_t firstStored);
  size_t StoredRows() const;
  QVariant StoredRowValue(size_t stored, int field) const;
  void LoadValue(size_t row, int field, const QVariant& v);  // unchecked, during DoOpen
  // How a column's values are read from the server's text of them.
  enum class TextRead : unsigned char {
    Driver,
    Int32,
    Int64,
    Float,
    Bool,
    Date,
    DateTime,
    Text
  };
  static TextRead textReadOf(unsigned typeOid, TFieldType type);
  // Stores the server's text of a value read `how`; false when it is not in the form the
  // program reads itself (the driver's value is to be taken instead).
  bool LoadText(size_t row, int field, TextRead how, const char* text, int length);
  // Rows of the server's answer: `count` rows of one result from `firstRow` on, or `count`
  // results of one row each (as they come one by one).
  struct TResultRows {
    const pg_result* const* Results = nullptr;
    int Count = 0;
    int FirstRow = 0;
    bool OneEach = false;
  };
  // Each value left to the driver: the row among the rows given, the field and the server's
  // text of it.
  using TLeftValue = std::function<void(int row, int field, const char* text, int length)>;
  // The rows into the dataset's rows from `first` on, every column read as `reads` says.
  void LoadResultRows(const TResultRows& rows, const std::vector<TextRead>& reads, size_t first, const TLeftValue& left);
  // The one row of a result as its row `r`: a row as it arrives, read while it is at hand.
  void LoadRow(const pg_result* row, const std::vector<TextRead>& reads, size_t r, const TLeftValue& left);
  size_t LoadNewRow();
  size_t LoadNewRows(size_t count);  // the first of them
  void DropNewRows(size_t count);    // the last rows made, unfilled, go again
  void EndLoad();
  std::vector<QVariant> RowValues(int row) const;

private:
  friend class TKorField;
  TFieldDef& MutableDef(int i) { return m_defs.at(size_t(i)); }
  QVariant CurrentValue(int field) const;
  QVariant StoredValue(int row, int field) const;
  void SetCurrentValue(int field, const QVariant& v);
  void CheckActive() const;
  void DoScroll(int row, bool eof, bool bof);
  void BeginEditBuffer();
  void Notify(const std::function<void(TKorDataSetObserver*)>& f);
  void StartInsert(int at);

  struct Store;
  std::unique_ptr<Store> m_store;
  std::vector<TFieldDef> m_defs;
  QHash<QString, int> m_fieldIndex;  // name as given, upper and lower case -> field
  void IndexFields();
  std::vector<uint32_t> m_order;  // visible row -> stored row
  TDataSetState m_state = TDataSetState::dsInactive;
  int m_cur = -1;
  bool m_eof = true, m_bof = true;
  std::vector<QVariant> m_buf, m_old;
  std::vector<bool> m_changed;
  bool m_modified = false;
  bool m_inBeforePost = false;
  std::optional<std::vector<QVariant>> m_writtenByRule;  // the row as a BeforePost rule wrote it
  int m_disabled = 0;
  std::vector<TKorDataSetObserver*> m_observers;
};

using TParams = QVariantMap;

// A dataset over the rows of a statement. Posting writes the row back to its table by
// key, with only the columns that belong to the table.
class TKorQuery : public TKorDataSet {
public:
  explicit TKorQuery(TKorConnection* connection = nullptr);

  TKorConnection* Connection = nullptr;
  QString SQL;
  TParams Params;  // bound by name (":NAME" in the text)
  QString KeyFieldName = QStringLiteral("REF");
  bool ReadOnly = false;  // posting stays in memory; nothing is written
  // The server keeps the statement's plan for the session (TKorConnection::ExecPrepared):
  // for a statement opened again and again with other values, planned once, at its first
  // opening, without seeing the values. Only for a statement whose best plan is the same
  // whatever the values are.
  bool KeepPlan = false;

  // A long list read a page at a time. With PageRows > 0 Open reads the list's first PageRows
  // rows, and the rest comes a page at a time (FetchMore: as the user scrolls) or at once
  // (FetchAll). The SQL ends in its ORDER BY, on the PageKeys, which are unique together
  // (the last one a key), and holds kPageMark in a WHERE where a condition on them can
  // stand. A page is the SQL with the mark made "after the last row read" and a LIMIT: a
  // keyset, so a page at the end of the list comes from the index as fast as the first, and
  // a row written meanwhile is neither read twice nor missed when it sorts after the rows
  // read. Without the mark the list is read whole.
  static const QString kPageMark;
  struct TPageKey {
    QString Expr;   // the order's expression in the statement: "HK.TRH"
    QString Field;  // the field of the result holding it: "TRH"
    bool Descending = false;
    bool Nullable = false;  // empty values sort as the server sorts them: last, first when descending
  };
  int PageRows = 0;
  static constexpr int kListPage = 200;  // a list's page: a few screens of rows
  int RowLimit = 0;                      // the most rows of the whole list (its first ones); 0: all
  QList<TPageKey> PageKeys;
  // The whole list's count and the totals of TotalFields while rows are still to come, from
  // one aggregate statement: TotalsSql with the list's Params giving the count and then each
  // field's total, in order; empty: the list's own statement totalled.
  QStringList TotalFields;
  QString TotalsSql;
  // The statement a page is read with (`afterLast`: the rows after the last row read; `limit`
  // 0: all of them) and its values, also for a benchmark's bare floor.
  QString PageSql(bool afterLast, int limit, TParams& params) const;
  QString TotalsStatement() const;

  bool CanFetchMore() const override;
  void FetchMore() override;
  void FetchAll() override;
  void OpenTo(int rows) override;  // whole pages: as many as it takes, in the first statement
  int TotalRows() const override;
  std::optional<double> WholeSum(int field) const override;
  bool TotalsPending() const override;
  void ReadTotals() override;

  void SetParam(const QString& name, const QVariant& v) { Params.insert(name, v); }
  // The table a post writes to: set by the program or read from the first FROM of the text.
  QString TableName() const;
  void SetTableName(const QString& t) { m_tableName = t; }

  int ExecSQL();  // a statement without rows; rows affected
  // Where each field of the open result comes from (see KorColumnSources).
  const QList<TColumnSource>& ColumnSources() const { return m_sources; }

protected:
  void DoOpen() override;
  void WriteInsert(std::vector<QVariant>& values, const std::vector<bool>& changed) override;
  void WriteUpdate(std::vector<QVariant>& values, const std::vector<bool>& changed,
                   const std::vector<QVariant>& old) override;
  void WriteDelete(const std::vector<QVariant>& values) override;
  void RowStored(const std::vector<QVariant>& before, const std::vector<QVariant>& after) override;

private:
  TKorConnection& Conn() const;
  bool Paged() const;
  // The rows of a statement into the dataset, as the server sends them: the first reading
  // describes the fields and replaces the rows; a later one adds its rows after them.
  void ReadRows(const QString& sql, const TParams& params, const TTableInfo* info, bool first);
  void ReadPage(int limit);  // 0: the rest
  void KeepLastKey(size_t firstStored);
  bool Counted(int field) const;  // totalled as a count of values, not a sum
  QVariantList m_lastKey;         // the page keys' values of the last row read
  bool m_more = false;            // the last page came full: rows may still come
  int m_read = 0;                 // rows read from the server
  int m_openTo = 0;               // rows the first page holds at least (OpenTo)
  std::optional<qint64> m_totalRows;
  std::vector<std::optional<double>> m_sums;  // per field, while m_totalRows holds
  int KeyIndex() const;
  // The fields of a result's columns, typed by the table's catalogue where a column is the
  // table's.
  void DescribeFields(const QList<TResultColumn>& columns, const TTableInfo* info);
  QString m_tableName;
  QList<TColumnSource> m_sources;
};

// The template of one stored table: a query on it that carries the table's rule events.
class TKorTable : public TKorQuery {
public:
  TKorTable(TKorConnection* connection, const QString& tableName);

protected:
  void DoOpen() override;
};

// The number after the largest of the column's values over the rows held (1 for none): the
// next row number of a list kept in a dataset.
int KorSonrakiNo(const TKorDataSet& Ds, const QString& Alan);
