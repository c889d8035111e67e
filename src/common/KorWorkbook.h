#pragma once
#include <QList>
#include <QString>
#include <memory>
#include <QStringList>

// One sheet of a workbook as text: the first row holds the column headers, the rows below it
// the values. Every row has one text per header (a missing cell reads as an empty text);
// numbers read as their shortest text, a whole number without a fraction ("530010").
class TKorWorkbookSheet {
public:
  const QString& Name() const { return m_name; }
  const QStringList& Headers() const { return m_headers; }
  int RowCount() const { return m_rows.size(); }
  const QStringList& Row(int row) const { return m_rows.at(row); }

  // The position of the header, matched without regard to case; -1 when there is none.
  int ColumnIndex(const QString& header) const;
  // The same, raising an EKorError that names the sheet and the missing column.
  int Column(const QString& header) const;
  // The value of one row under one header (raises when the header is missing).
  QString Value(int row, const QString& header) const;

private:
  friend class TKorWorkbook;
  QString m_name;
  QString m_fileName;
  QStringList m_headers;
  QList<QStringList> m_rows;
};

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
