#pragma once
#include <QString>
#include <QStringList>

#include <QList>
#include <QVariant>

class TKorConnection;
class TKorDM;
class TKorDataSet;

// Writes rows into a table in a few statements of up to 200 rows each, values bound: a
// screen that copies what it computed into its work table pays a statement per 200 rows,
// not one per row. Each row holds the columns' values in order.
void KorInsertRows(TKorConnection& c, const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

// The work tables of one screen. A screen keeps one of these as a member: every table it
// creates through it is dropped when the screen (and so the holder) is freed.
class TKorTempTables {
public:
  explicit TKorTempTables(TKorDM& dm) : m_dm(dm) {}
  ~TKorTempTables();
  TKorTempTables(const TKorTempTables&) = delete;
  TKorTempTables& operator=(const TKorTempTables&) = delete;

  // Creates the table from the dataset's fields (TKorDM::CreateTable) and returns the name
  // to use in SQL.
  QString Create(TKorDataSet& fields, const QString& name = {});
  void Drop(const QString& name);  // drops one table now
  void DropAll();
  const QStringList& Names() const { return m_names; }

  // A screen's work-table name: "#" + the word + the digits of the whole part of the
  // current date-time (days since 30.12.1899) times 100000. The digits stand still for
  // 0.864 s, so two screens made within one tick would get the same name: a name already
  // held by a table of the connection (or by this holder) takes "_2", "_3", ... instead.
  QString NewName(const QString& word) const;
  // The clock part alone.
  static QString ClockName(const QString& word);

private:
  TKorDM& m_dm;
  QStringList m_names;  // SQL names
};
