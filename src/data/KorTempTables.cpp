// Work tables: session-private temporary tables for the "#" names of the screens.
#include "KorTempTables.h"
#include "KorDataM.h"
#include "KorError.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>

namespace {
constexpr int kMaxIdentifier = 63;  // PostgreSQL cuts longer names
QString ColumnType(const TFieldDef& def, bool isKey)
{
  if (isKey)
    return QStringLiteral("integer NOT NULL");
  switch (def.DataType) {
  case TFieldType::ftString:
    // The database's tr-TR collation gives the Turkish ordering.
    return def.Size > 0 ? QStringLiteral("varchar(%1) NULL").arg(def.Size) : QStringLiteral("varchar NULL");
  case TFieldType::ftSmallint: return QStringLiteral("smallint NULL");
  case TFieldType::ftInteger: return QStringLiteral("integer NULL");
  case TFieldType::ftLargeint: return QStringLiteral("bigint NULL");
  case TFieldType::ftBoolean: return QStringLiteral("smallint DEFAULT 0 NULL");  // BIT columns are smallint 0/1
  case TFieldType::ftFloat: return QStringLiteral("double precision NULL");
  case TFieldType::ftDate:
  case TFieldType::ftDateTime: return QStringLiteral("timestamp(3) NULL");
  case TFieldType::ftBlob: return QStringLiteral("bytea NULL");
  case TFieldType::ftMemo: return QStringLiteral("text NULL");
  default: return QString();  // not a column type of a work table
  }
}
}  // namespace

QString TKorDM::SqlTableName(const QString& TableName)
{
  return KorSqlTableName(TableName);
}

QString TKorDM::CreateTable(TKorDataSet& DataSet, const QString& TableName)
{
  QString name = TableName.trimmed();
  if (name.isEmpty())
    name = QStringLiteral("#TMP%1").arg(QRandomGenerator::global()->bounded(100000, 1000000));
  const bool temporary = name.startsWith(QLatin1Char('#'));
  const QString sqlName = SqlTableName(name);

  static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  QStringList columns;
  for (int i = 0; i < DataSet.FieldCount(); ++i) {
    const TFieldDef& def = DataSet.FieldDef(i);
    const QString type = ColumnType(def, def.Name.compare(KeyFieldName, Qt::CaseInsensitive) == 0);
    if (type.isEmpty())
      throw EKorError(QStringLiteral("Bilinmeyen data tipi. Saha adı:") + DataSet.Name + def.Name);
    if (!ident.match(def.Name).hasMatch())
      throw EKorError(QStringLiteral("Geçersiz alan adı: \"%1\"").arg(def.Name));
    columns << QStringLiteral("  ") + def.Name + QLatin1Char(' ') + type;
  }
  if (columns.isEmpty())
    throw EKorError(QStringLiteral("Alanları tanımlanmamış bir tablo oluşturulamaz: %1").arg(name));

  // The key constraint is named from the whole table name as the server knows it: the
  // name without its first character would give the work table XTBL_RECETE_SATIR the key
  // name of the stored TBL_RECETE_SATIR. A name too long for the server keeps its start
  // and ends in a digest of the whole, so that two long names still differ.
  QString pk = QStringLiteral("PK_") + sqlName;
  if (pk.size() > kMaxIdentifier) {
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(sqlName.toLower().toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    pk = pk.left(kMaxIdentifier - 9) + QLatin1Char('_') + digest;
  }
  if (!ident.match(pk).hasMatch())
    throw EKorError(QStringLiteral("Geçersiz tablo adı: \"%1\"").arg(name));

  const QString sql = (temporary ? QStringLiteral("CREATE TEMP TABLE ") : QStringLiteral("CREATE TABLE ")) + sqlName +
                      QStringLiteral(" (\n") + columns.join(QLatin1String(",\n")) + QStringLiteral(",\n  CONSTRAINT ") + pk +
                      QStringLiteral(" PRIMARY KEY (") + DataSet.FieldDef(0).Name + QStringLiteral(")\n)");
  RunSQL(sql);
  AppConnection.ForgetTableInfo(sqlName);
  if (temporary) {
    ForgetWorkTable(sqlName);
    TWorkTable kept{sqlName, sql, {}, nullptr};
    for (int i = 0; i < DataSet.FieldCount(); ++i)
      kept.Columns << DataSet.FieldDef(i).Name;
    m_workTables.append(kept);
  }

  if (auto* table = dynamic_cast<TKorTable*>(&DataSet)) {
    table->SetTableName(sqlName);
    table->SQL.clear();  // a template table reads its whole table
    table->Connection = &AppConnection;
  }
  return sqlName;
}

bool TKorDM::DeleteTable(const QString& TabloAdi)
{
  const QString sqlName = SqlTableName(TabloAdi);
  ForgetWorkTable(sqlName);
  RunSQL(QStringLiteral("DROP TABLE ") + sqlName);
  AppConnection.ForgetTableInfo(sqlName);
  return true;
}

bool TKorDM::EmptyTable(TKorQuery& Tablo)
{
  try {
    Tablo.Close();
    // At a level of its own, so that a refusal does not spoil a caller's transaction.
    {
      TKorTransaction islem(*this);
      AppConnection.ExecCount(QStringLiteral("DELETE FROM ") + SqlTableName(Tablo.TableName()));
      islem.Commit();
    }
    Tablo.Open();
    return true;
  } catch (...) {
    return false;
  }
}

void TKorDM::KeepWorkTableRows(const QString& TableName, const TKorDataSet* Rows)
{
  const QString sqlName = SqlTableName(TableName);
  for (TWorkTable& t : m_workTables)
    if (t.Name.compare(sqlName, Qt::CaseInsensitive) == 0)
      t.Rows = Rows;
}

void TKorDM::ForgetWorkTable(const QString& TableName)
{
  const QString sqlName = SqlTableName(TableName);
  m_workTables.removeIf([&](const TWorkTable& t) { return t.Name.compare(sqlName, Qt::CaseInsensitive) == 0; });
}

void KorInsertRows(TKorConnection& c, const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
  constexpr int kRowsPerInsert = 200;
  const QString marks = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", ")) +
                        QLatin1Char(')');
  QStringList tuples;
  QVariantList values;
  const auto flush = [&] {
    if (tuples.isEmpty())
      return;
    c.ExecCount(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(QLatin1String(", ")), tuples.join(QLatin1String(", "))),
                values);
    tuples.clear();
    values.clear();
  };
  for (const QVariantList& r : rows) {
    values << r;
    tuples << marks;
    if (tuples.size() >= kRowsPerInsert)
      flush();
  }
  flush();
}

void TKorDM::RestoreWorkTables()
{
  const QList<TWorkTable> tables = m_workTables;  // a rule run by a statement below may drop one
  for (const TWorkTable& t : tables) {
    try {
      AppConnection.ExecCount(t.Create);
      const TKorDataSet* rows = t.Rows;
      if (!rows || !rows->Active())
        continue;
      QList<int> fields;
      QStringList names;
      for (int i = 0; i < rows->FieldCount(); ++i)
        if (t.Columns.contains(rows->FieldDef(i).Name, Qt::CaseInsensitive)) {
          fields << i;
          names << rows->FieldDef(i).Name;
        }
      if (fields.isEmpty())
        continue;
      // The row being typed is not stored yet: its own insert follows.
      const int typing = rows->State() == TDataSetState::dsInsert ? rows->RecNo() : -1;
      QList<QVariantList> values;
      for (int r = 0; r < rows->RecordCount(); ++r) {
        if (r == typing)
          continue;
        QVariantList row;
        for (const int f : fields)
          row << rows->ValueAt(r, f);
        values << row;
      }
      KorInsertRows(AppConnection, t.Name, names, values);
    } catch (const EKorError&) {
      // Lost again: the next statement opens another session and tries once more. Otherwise
      // the other tables still come back; this one's screen meets the server's refusal.
      if (!AppConnection.Connected())
        throw;
    }
  }
}

// ---------------------------------------------------------------------------

TKorTempTables::~TKorTempTables()
{
  DropAll();
}

QString TKorTempTables::Create(TKorDataSet& fields, const QString& name)
{
  const QString sqlName = m_dm.CreateTable(fields, name);
  m_names << sqlName;
  return sqlName;
}

void TKorTempTables::Drop(const QString& name)
{
  const QString sqlName = TKorDM::SqlTableName(name);
  m_names.removeAll(sqlName);
  m_dm.DeleteTable(sqlName);
}

void TKorTempTables::DropAll()
{
  const QStringList names = std::exchange(m_names, {});
  // All of them first: a drop below that meets a new session must not bring back a table
  // whose screen is going.
  for (const QString& n : names)
    m_dm.ForgetWorkTable(n);
  for (const QString& n : names) {
    try {
      if (m_dm.AppConnection.Connected())
        m_dm.DeleteTable(n);
    } catch (...) {
      // the server drops a session's temporary tables with the session anyway
    }
  }
}

QString TKorTempTables::NewName(const QString& word) const
{
  const QString base = ClockName(word);
  QString name = base;
  for (int i = 2;; ++i) {
    const QString sqlName = TKorDM::SqlTableName(name);
    const bool mine = m_names.contains(sqlName, Qt::CaseInsensitive);
    // to_regclass looks through the search path, the session's temporary schema first.
    if (!mine && m_dm.AppConnection.Scalar(QStringLiteral("SELECT to_regclass(?) IS NULL"), {sqlName.toLower()}).toBool())
      return name;
    name = base + QStringLiteral("_%1").arg(i);
  }
}

QString TKorTempTables::ClockName(const QString& word)
{
  const QDateTime now = QDateTime::currentDateTime();
  const double days = double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
  return QLatin1Char('#') + word + QString::number(qint64(std::floor(days * 100000.0)));
}
