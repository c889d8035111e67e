#pragma once
#include <QList>
#include <QString>
#include <memory>
#include <QStringList>

// One sheet of a workbook as text: the first row that holds anything gives the column
// headers, the rows below it the values. Only the cells the sheet has are kept: a column
// without a header and a cell without a value take no room (a header far to the right, in
// column XFD, costs one cell, not sixteen thousand). Row() gives one text per header, a
// missing cell as an empty text; numbers read as their shortest text, a whole number
// without a fraction ("530010").
class TKorWorkbookSheet {
public:
  const QString& Name() const { return m_name; }
  // The headers, left to right, of the columns that have one.
  const QStringList& Headers() const { return m_headers; }
  int RowCount() const { return int(m_rows.size()); }
  // One text per header, made when asked for.
  QStringList Row(int row) const;

  // The position of the header in Headers(), matched without regard to case; -1 when there
  // is none.
  int ColumnIndex(const QString& header) const;
  // The same, raising an EKorError that names the sheet and the missing column.
  int Column(const QString& header) const;
  // The value of one row under one header (raises when the header is missing).
  QString Value(int row, const QString& header) const;
  // The value of one row under the header at that position of Headers().
  QString Cell(int row, int column) const;

private:
  friend class TKorWorkbook;
  struct TCell {
    int column;  // position in m_headers
    QString text;
  };
  QString m_name;
  QString m_fileName;
  QStringList m_headers;
  QList<QList<TCell>> m_rows;  // each row's cells with a value, by column
};

// What a workbook may hold before it is refused unread (an XLSX part, or an XLS file):
// maxPartBytes of one part (its declared size, and the bytes actually inflated), and at most
// maxRatio times as many bytes inflated as the part takes in the file once ratioFrom bytes
// are inflated (a small part may shrink far; a large one that does is a zip bomb).
struct TKorWorkbookLimits {
  qint64 maxPartBytes = 100LL * 1024 * 1024;
  qint64 maxRatio = 100;
  qint64 ratioFrom = 1024 * 1024;
};
void KorWorkbookSetLimits(const TKorWorkbookLimits& limits);
const TKorWorkbookLimits& KorWorkbookLimits();

// A workbook file: XLSX (Office Open XML) or XLS (BIFF8), told apart by content, not by the
// file's extension. Opening reads the list of sheets; a sheet's cells are read when asked for.
// Every failure raises an EKorError in Turkish that names the file.
class TKorWorkbook {
public:
  static TKorWorkbook Open(const QString& fileName);

  const QString& FileName() const { return m_fileName; }
  QStringList SheetNames() const;
  // The sheet of that name (case ignored; a trailing "$" as in "Sayfa1$" is ignored too).
  // Raises when there is no such sheet, or when the sheet has no header row.
  TKorWorkbookSheet Sheet(const QString& name) const;

private:
  struct Data;
  std::shared_ptr<const Data> d;
  QString m_fileName;
};
