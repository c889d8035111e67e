// Template queries and the generic record operations of the data module.
#include "KorDataM.h"
#include "KorError.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <utility>

namespace {
// Column names reach the statement text, so only plain identifiers are accepted.
void CheckColumnName(const QString& name)
{
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!re.match(name).hasMatch())
    throw EKorError(QStringLiteral("Geçersiz alan adı: \"%1\"").arg(name));
}

// The listed columns with their values; a position without a column name is skipped.
std::vector<std::pair<QString, QVariant>> Columns(const QStringList& SahaListesi, const QVariantList& DegerListesi)
{
  std::vector<std::pair<QString, QVariant>> r;
  for (int i = 0; i < SahaListesi.size(); ++i) {
    const QString name = SahaListesi[i].trimmed();
    if (name.isEmpty())
      continue;
    if (i >= DegerListesi.size())
      throw EKorError(QStringLiteral("Alan listesi ile değer listesi farklı uzunlukta!"));
    CheckColumnName(name);
    r.emplace_back(name, DegerListesi[i]);
  }
  return r;
}

// Runs the work at its own nested transaction level: committed when it succeeds, rolled
// back (only this level inside a caller's transaction) and re-raised when it fails.
template <class F>
auto AtOwnLevel(TKorDM& dm, F&& work)
{
  TKorTransaction islem(dm);
  auto result = work();
  islem.Commit();
  return result;
}

bool Excluded(const QStringList& list, const QString& name)
{
  return list.contains(name, Qt::CaseInsensitive);
}

QString WhereLine(const QString& cond, const QString& lead = QStringLiteral("\nwhere "))
{
  return cond.trimmed().isEmpty() ? QString() : lead + cond;
}
}  // namespace

void TKorDM::QueryEsitle(const TKorQuery& Orijinal, TKorQuery& Hedef, QString& TableName)
{
  const auto* table = dynamic_cast<const TKorTable*>(&Orijinal);
  TableName = table ? SqlTableName(table->TableName()) : Orijinal.Name;
  Hedef.Connection = Orijinal.Connection;
  if (Hedef.SQL.trimmed().isEmpty())
    Hedef.SQL = table ? QStringLiteral("select * from ") + TableName : Orijinal.SQL;
  // Exactly these five carry a table's rules; every other event stays the screen's own.
  Hedef.AfterInsert = Orijinal.AfterInsert;
  Hedef.BeforePost = Orijinal.BeforePost;
  Hedef.BeforeDelete = Orijinal.BeforeDelete;
  Hedef.AfterPost = Orijinal.AfterPost;
  Hedef.AfterDelete = Orijinal.AfterDelete;
}

void TKorDM::QueryEsitle(const TKorQuery& Orijinal, TKorQuery& Hedef)
{
  QString ignored;
  QueryEsitle(Orijinal, Hedef, ignored);
}

QString TKorDM::BorrowForWriting(const TKorQuery& Orijinal, TKorQuery& Hedef)
{
  // The template's connection and rules, its table as the one posts write to, and this
  // module's key column.
  QString table;
  QueryEsitle(Orijinal, Hedef, table);
  if (!Hedef.Connection)
    Hedef.Connection = &AppConnection;
  Hedef.KeyFieldName = KeyFieldName;
  Hedef.SetTableName(table);
  return table;
}

std::unique_ptr<TKorQuery> TKorDM::CreateQuery(const TKorTable& Orijinal, const QString& Kosullar, const QString& Siralama)
{
  auto q = std::make_unique<TKorQuery>();
  const QString table = BorrowForWriting(Orijinal, *q);
  q->SQL = QStringLiteral("select * from ") + table + WhereLine(Kosullar) + WhereLine(Siralama, QStringLiteral("\norder by "));
  q->Open();  // on failure the query goes with the exception
  return q;
}

int TKorDM::KayitEkle(const TKorTable& Dataset, const QStringList& SahaListesi, const QVariantList& DegerListesi)
{
  const auto cols = Columns(SahaListesi, DegerListesi);
  return AtOwnLevel(*this, [&] {
    TKorQuery q;
    const QString table = BorrowForWriting(Dataset, q);
    const bool hasKey = q.Connection->TableInfo(table).IndexOf(KeyFieldName) >= 0;
    // An empty result that still describes every column of the table.
    q.SQL = QStringLiteral("select * from ") + table +
            (hasKey ? QStringLiteral(" where ") + KeyFieldName + QStringLiteral(" = -1") : QStringLiteral(" where 1 = 0"));
    q.Open();
    q.Append();
    for (const auto& [name, value] : cols)
      q.FieldByName(name).SetValue(value);
    const int k = q.FindField(KeyFieldName);
    if (k >= 0) {
      TKorField key = q.Fields(k);
      if (key.IsNull() && !key.ReadOnly())
        key.SetValue(GetREF(table));
    }
    q.Post();
    // The key as stored: a table's before-post rule may give a new row a key of its own.
    const int result = k >= 0 ? q.Fields(k).AsInteger() : -1;
    q.Close();
    return result;
  });
}

int TKorDM::KayitEkle2(const TKorTable& Dataset, const QStringList& SahaListesi, const QVariantList& DegerListesi)
{
  const auto cols = Columns(SahaListesi, DegerListesi);
  return AtOwnLevel(*this, [&] {
    TKorQuery q;
    QString table;
    QueryEsitle(Dataset, q, table);
    TKorConnection& cnn = q.Connection ? *q.Connection : AppConnection;
    QStringList names, marks;
    QVariantList params;
    for (const auto& [name, value] : cols) {
      names << name;
      marks << QStringLiteral("?");
      params << value;
    }
    const QString sql = names.isEmpty()
                            ? QStringLiteral("insert into %1 default values").arg(table)
                            : QStringLiteral("insert into %1 (%2)\n values (%3)").arg(table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    // The key as stored, not the largest one: another workstation may have stored a
    // larger one in the meantime.
    if (cnn.TableInfo(table).IndexOf(KeyFieldName) < 0) {
      cnn.ExecCount(sql, params);
      return -1;
    }
    return cnn.Scalar(sql + QStringLiteral(" returning ") + KeyFieldName, params).toInt();
  });
}

int TKorDM::KayitGuncelle(const TKorTable& Dataset, const QString& Kosullar, const QStringList& SahaListesi,
                          const QVariantList& DegerListesi)
{
  const auto cols = Columns(SahaListesi, DegerListesi);
  return AtOwnLevel(*this, [&] {
    TKorQuery q;
    const QString table = BorrowForWriting(Dataset, q);
    q.SQL = QStringLiteral("select * from ") + table + WhereLine(Kosullar, QStringLiteral("\n where "));
    q.Open();
    const int count = q.RecordCount();
    for (int row = 0; row < count; ++row) {
      q.SetRecNo(row);
      q.Edit();
      for (const auto& [name, value] : cols)
        q.FieldByName(name).SetValue(value);
      q.Post();
    }
    q.Close();
    return count;
  });
}

int TKorDM::KayitGuncelle2(const TKorTable& Dataset, const QString& Kosullar, const QStringList& SahaListesi,
                           const QVariantList& DegerListesi)
{
  return KayitGuncelle2(Dataset, Kosullar, {}, SahaListesi, DegerListesi);
}

int TKorDM::KayitGuncelle2(const TKorTable& Dataset, const QString& Kosullar, const QVariantList& KosulDegerleri,
                           const QStringList& SahaListesi, const QVariantList& DegerListesi)
{
  const auto cols = Columns(SahaListesi, DegerListesi);
  if (cols.empty())
    return 0;  // nothing to set
  return AtOwnLevel(*this, [&] {
    TKorQuery q;
    QString table;
    QueryEsitle(Dataset, q, table);
    TKorConnection& cnn = q.Connection ? *q.Connection : AppConnection;
    QStringList sets;
    QVariantList params;
    for (const auto& [name, value] : cols) {
      sets << name + QStringLiteral(" = ?");
      params << value;
    }
    params << KosulDegerleri;
    return cnn.ExecCount(QStringLiteral("update ") + table + QStringLiteral(" set\n") + sets.join(QLatin1String(",\n")) +
                             WhereLine(Kosullar),
                         params);
  });
}

int TKorDM::KayitSil(const TKorTable& Dataset, const QString& Kosullar)
{
  return AtOwnLevel(*this, [&] {
    std::unique_ptr<TKorQuery> q = CreateQuery(Dataset, Kosullar, QString());
    const int count = q->RecordCount();
    while (!q->IsEmpty()) {
      q->First();
      q->Delete();  // a before-delete rule refuses by raising
    }
    q->Close();
    return count;
  });
}

int TKorDM::KayitSil2(const TKorTable& Dataset, const QString& Kosullar)
{
  return AtOwnLevel(*this, [&] {
    TKorQuery q;
    QString table;
    QueryEsitle(Dataset, q, table);
    TKorConnection& cnn = q.Connection ? *q.Connection : AppConnection;
    return cnn.ExecCount(QStringLiteral("delete from ") + table + WhereLine(Kosullar));
  });
}

void TKorDM::KayitKopyala(TKorDataSet& SourceDataset, TKorDataSet& TargetDataset, const QStringList& FieldsExcluded)
{
  for (int i = 0; i < TargetDataset.FieldCount(); ++i) {
    const QString name = TargetDataset.FieldDef(i).Name;
    const int s = SourceDataset.FindField(name);
    if (s < 0 || Excluded(FieldsExcluded, name))
      continue;
    try {
      // Blobs come across whole as their bytes; every other field by value.
      TargetDataset.Fields(i).SetValue(SourceDataset.Fields(s).Value());
    } catch (const EKorError&) {
      // a field that cannot take the value is left as it is; the copy goes on
    }
  }
}

void TKorDM::DuplicateRecord(TKorDataSet& ADataSet)
{
  std::vector<QVariant> values;
  values.reserve(size_t(ADataSet.FieldCount()));
  for (int i = 0; i < ADataSet.FieldCount(); ++i)
    values.push_back(ADataSet.Fields(i).Value());
  ADataSet.Append();
  for (int i = 0; i < ADataSet.FieldCount(); ++i)
    if (!ADataSet.FieldDef(i).ReadOnly)  // an identity key is the server's to give
      ADataSet.Fields(i).SetValue(values[size_t(i)]);
}

int TKorDM::RecordCountBySql(const QString& TableName, const QString& Condition)
{
  return AppConnection.Scalar(QStringLiteral("Select Count(*) as KayitSayisi from ") + SqlTableName(TableName) +
                              WhereLine(Condition))
      .toInt();
}

int TKorDM::RecordCountBySql(const TKorTable& Dataset, const QString& Condition)
{
  return RecordCountBySql(Dataset.TableName(), Condition);
}

QVariant TKorDM::GetFieldValue(const QString& Sql)
{
  return GetFieldValue(AppConnection, Sql);
}

QVariant TKorDM::GetFieldValue(TKorConnection& Cnn, const QString& Sql)
{
  QSqlQuery q = Cnn.Exec(Sql);
  if (KorResultColumns(q).size() != 1) {  // not the driver's record: see KorResultColumns
    q.finish();
    throw EKorError(QStringLiteral("GetFieldValue fonksiyonuna gönderilen sorgu sadece tek veri sahası döndermelidir!\rSorgu: ") + Sql);
  }
  QVariant v;
  if (q.next()) {
    v = q.value(0);
    if (q.next()) {
      q.finish();
      throw EKorError(QStringLiteral("GetFieldValue fonksiyonuna gönderilen sorgu birden fazla kayıt dönderemez!\rSorgu: ") + Sql);
    }
  }
  q.finish();
  return v.isNull() ? QVariant() : v;
}
