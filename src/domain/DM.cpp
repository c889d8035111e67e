/*
 * Builds the shared data module: its constructor registers the template tables, gives them the
 * module's key column and ties their insert, post and delete events to the rule methods.
 * CloneQuery hands those events on to separate queries, so a row saved or deleted through a clone
 * runs the same rules. The rules lean on the helpers further down for counting, key lookup,
 * uniqueness checks, key assignment and cascades. Work on several rows runs inside a
 * TKorTransaction that is committed as the last step, so an exception thrown by a rule skips the
 * commit.
 */
#include "DM.h"
#include "KorMailSunucu.h"
#include "KorError.h"

#include <QSqlQuery>

// Points at the first module constructed while it was null; the constructor claims it and that
// module's destructor resets it.
TDM* DM = nullptr;

namespace {
bool Has(TKorDataSet& ds, const QString& f) { return ds.FindField(f) >= 0; }
QString Text(TKorDataSet& ds, const QString& f) { return ds.FieldByName(f).AsString(); }
bool Blank(TKorDataSet& ds, const QString& f) { return Text(ds, f).trimmed().isEmpty(); }
// True only for a row being inserted; a row under edit counts as stored, which GiveKey and
// RequireUnique rely on.
bool IsNew(TKorDataSet& ds) { return ds.State() == TDataSetState::dsInsert; }

// The key of the row being saved; 0 while a new row has none.
qint64 KeyOf(TKorDataSet& ds)
{
  // A dataset without a REF column also yields 0, so callers cannot tell that case from a new row
  // without a key.
  const int i = ds.FindField(QStringLiteral("REF"));
  return i < 0 ? 0 : ds.Fields(i).AsLargeInt();
}

[[noreturn]] void Refuse(const QString& message) { throw EKorError(message); }
}  // namespace

// ---------------------------------------------------------------------------
// Module

TDM::TDM(QObject* parent) : TKorDM(parent)
{
  // A template left out of this list gets no key field name from the module and is not found by
  // TemplateOf or Templates. The order matters only if two templates share a table name, since
  // TemplateOf returns the first match.
  for (TKorTable* t : {&Param, &RptDsgn, &Registry, &DiyabetTakip, &DiyabetTakipDoktor, &DiyabetTakipHastalik,
                       &DiyabetTakipAliskanlik, &DiyabetTakipIlac, &Rapor, &Rapor_Icd, &Rapor_Doktor, &Rapor_Ilac,
                       &Rapor_Teshis, &Rapor_IlacTeshis, &Rapor_EtkinMadde, &Rapor_Protez, &HizmetYeri,
                       &Radyoloji_Sablon, &FiyatTuru, &Etkin_Madde, &Randevu, &Icd_Tanim, &YetkiMenu, &Tanilar,
                       &Fatura, &FaturaSatir, &Kurum_Alt, &HstKabul, &Hizmet, &Ozellik, &Ozellikler, &Ilac_Tanim,
                       &Bolum, &Saymanlik, &Brm_Bas, &Brm_Detay, &Depo, &Personel, &CHIslem, &Alinan_Lab,
                       &Alinan_Hizmet, &Kurum, &Hesap, &Icmal, &Kasa, &MuhFis, &MuhFisLine, &Muhs_Plan, &Muzekkere,
                       &Poliklinik, &Sayac, &Tahak, &Tahak_Hizmet, &Vezne, &Kimlik, &Hizmet_Fiyat, &Kurum_Brm,
                       &Hizmet_Grup, &Sosyal_Guvence, &Odeme_Tur, &Icd_Grp, &Ilac_Grup_Tanim, &Satici_Firma_Tanim,
                       &Uretici_Firma_Tanim, &Ilac_Birimi, &Hakedis_Oran, &Kurum_Brm_Tur, &TahlilBirim, &TahlilTnm,
                       &TahlilGrup, &Change_Log, &Lab_Istem, &Bulgu, &Bulgular, &Cihaz, &FisSayac, &Indirim_Tablosu,
                       &Sabitler, &Meslek, &Recete, &ReceteSatir, &ReceteSatirOptik, &MsvsDetay, &Sevk,
                       &AlinanHizmetV, &Bzbh, &Belge})
    Register(*t);
  BindRules();
  // What the client library said of a lost connection is for the operational log only.
  AppConnection.LostLineLog = [this](const QString& line) {
    LogEkle(QStringLiteral("HATA_LOG"), QStringLiteral("Veritabanı bağlantısı koptu: ") + line);
  };
  // A second module built while one exists keeps its own templates but leaves the global pointer
  // and the mail log with the first.
  if (!DM) {
    DM = this;
    // The mail library's own line about a failure is for the operational log only too.
    KorMailSetLog([this](const QString& line) { LogEkle(QStringLiteral("HATA_LOG"), line); });
  }
}

TDM::~TDM()
{
  // Only the module that claimed the pointer lets go of it. The mail log is cleared too, because
  // its callback captured this object and would otherwise outlive it.
  if (DM == this) {
    KorMailSetLog({});
    DM = nullptr;
  }
}

void TDM::Register(TKorTable& t)
{
  t.KeyFieldName = KeyFieldName;
  m_templates.append(&t);
}

TKorTable* TDM::TemplateOf(const QString& tableName)
{
  for (TKorTable* t : std::as_const(m_templates))
    if (t->TableName().compare(tableName, Qt::CaseInsensitive) == 0)
      return t;
  return nullptr;
}

TKorConnection& TDM::OpenConsoleConnection()
{
  const QString settings = AppConnection.ConnectionString();
  // The settings are compared on each call, so a console session follows a change of the
  // application's connection; with unchanged settings an open session is reused.
  if (ConsoleConnection.ConnectionString() != settings)
    ConsoleConnection.SetConnectionString(settings);  // closes a session on older settings
  ConsoleConnection.CommandTimeout = ConsoleStatementTimeout;
  if (!ConsoleConnection.Connected())
    ConsoleConnection.Open();
  return ConsoleConnection;
}

QString TDM::UserCode() const
{
  // An empty provider or one that throws both give an empty code, so callers need no handling of
  // their own but must accept an empty user.
  if (!CurrentUserCode)
    return QString();
  try {
    return CurrentUserCode();
  } catch (...) {
    return QString();
  }
}

void TDM::BindRules()
{
// Pastes the two names together: (Fatura, BeforePost) sets Fatura.BeforePost to a lambda calling
// FaturaBeforePost. A new rule therefore needs a method of exactly that joined name, and without
// its line here the event never reaches the method.
#define TIBROVA_BIND(tmpl, ev) tmpl.ev = [this](TKorDataSet& d) { tmpl##ev(d); }
  TIBROVA_BIND(RptDsgn, AfterInsert);
  TIBROVA_BIND(RptDsgn, BeforePost);
  TIBROVA_BIND(RptDsgn, BeforeDelete);
  TIBROVA_BIND(DiyabetTakip, BeforeDelete);
  TIBROVA_BIND(Rapor, AfterInsert);
  TIBROVA_BIND(Rapor, BeforeDelete);
  TIBROVA_BIND(FiyatTuru, BeforeDelete);
  TIBROVA_BIND(Etkin_Madde, BeforeDelete);
  TIBROVA_BIND(Randevu, AfterInsert);
  TIBROVA_BIND(Randevu, BeforePost);
  TIBROVA_BIND(Randevu, BeforeDelete);
  TIBROVA_BIND(Icd_Tanim, AfterInsert);
  TIBROVA_BIND(Icd_Tanim, BeforePost);
  TIBROVA_BIND(Icd_Tanim, BeforeDelete);
  TIBROVA_BIND(Tanilar, AfterInsert);
  TIBROVA_BIND(Tanilar, BeforePost);
  TIBROVA_BIND(Fatura, BeforePost);
  TIBROVA_BIND(Fatura, BeforeDelete);
  TIBROVA_BIND(FaturaSatir, BeforePost);
  TIBROVA_BIND(Kurum_Alt, BeforePost);
  TIBROVA_BIND(Kurum_Alt, BeforeDelete);
  TIBROVA_BIND(HstKabul, AfterInsert);
  TIBROVA_BIND(HstKabul, BeforePost);
  TIBROVA_BIND(HstKabul, BeforeDelete);
  TIBROVA_BIND(Hizmet, AfterInsert);
  TIBROVA_BIND(Hizmet, BeforePost);
  TIBROVA_BIND(Hizmet, BeforeDelete);
  TIBROVA_BIND(Ozellik, AfterInsert);
  TIBROVA_BIND(Ilac_Tanim, AfterInsert);
  TIBROVA_BIND(Bolum, BeforePost);
  TIBROVA_BIND(Bolum, BeforeDelete);
  TIBROVA_BIND(Brm_Bas, BeforePost);
  TIBROVA_BIND(Brm_Detay, BeforePost);
  TIBROVA_BIND(Depo, BeforePost);
  TIBROVA_BIND(Personel, AfterInsert);
  TIBROVA_BIND(Personel, BeforePost);
  TIBROVA_BIND(Personel, BeforeDelete);
  TIBROVA_BIND(CHIslem, AfterInsert);
  TIBROVA_BIND(CHIslem, BeforePost);
  TIBROVA_BIND(CHIslem, BeforeDelete);
  TIBROVA_BIND(Alinan_Hizmet, AfterInsert);
  TIBROVA_BIND(Alinan_Hizmet, BeforePost);
  TIBROVA_BIND(Alinan_Hizmet, BeforeDelete);
  TIBROVA_BIND(Kurum, BeforePost);
  TIBROVA_BIND(Kurum, BeforeDelete);
  TIBROVA_BIND(Hesap, BeforePost);
  TIBROVA_BIND(Kimlik, AfterInsert);
  TIBROVA_BIND(Kimlik, BeforePost);
  TIBROVA_BIND(Kimlik, BeforeDelete);
  TIBROVA_BIND(Hizmet_Fiyat, AfterInsert);
  TIBROVA_BIND(Kurum_Brm, BeforePost);
  TIBROVA_BIND(Kurum_Brm, BeforeDelete);
  TIBROVA_BIND(Hizmet_Grup, BeforePost);
  TIBROVA_BIND(Sosyal_Guvence, AfterInsert);
  TIBROVA_BIND(Sosyal_Guvence, BeforePost);
  TIBROVA_BIND(Sosyal_Guvence, BeforeDelete);
  TIBROVA_BIND(Icd_Grp, BeforePost);
  TIBROVA_BIND(Ilac_Grup_Tanim, BeforePost);
  TIBROVA_BIND(Satici_Firma_Tanim, BeforePost);
  TIBROVA_BIND(Uretici_Firma_Tanim, BeforePost);
  TIBROVA_BIND(Ilac_Birimi, BeforePost);
  TIBROVA_BIND(Kurum_Brm_Tur, BeforePost);
  TIBROVA_BIND(TahlilBirim, BeforePost);
  TIBROVA_BIND(TahlilTnm, BeforePost);
  TIBROVA_BIND(TahlilGrup, BeforePost);
  TIBROVA_BIND(Bulgu, BeforePost);
  TIBROVA_BIND(Indirim_Tablosu, AfterInsert);
  TIBROVA_BIND(Meslek, BeforePost);
  TIBROVA_BIND(Recete, BeforeDelete);
  TIBROVA_BIND(Bzbh, AfterInsert);
#undef TIBROVA_BIND
}

// ---------------------------------------------------------------------------
// Queries borrowing a template

std::unique_ptr<TKorQuery> TDM::CloneQuery(const TKorQuery& Orijinal)
{
  auto q = std::make_unique<TKorQuery>();
  QString table;
  // Copies the source's query setup into the new one and reports a table name, which is used below
  // only when the source is a TKorTable; a plain query passes on its own TableName.
  QueryEsitle(Orijinal, *q, table);
  if (!q->Connection)
    q->Connection = &AppConnection;
  q->Name = Orijinal.Name;
  q->KeyFieldName = Orijinal.KeyFieldName;
  q->SetTableName(dynamic_cast<const TKorTable*>(&Orijinal) ? table : Orijinal.TableName());
  return q;
}

std::unique_ptr<TKorQuery> TDM::CloneQuery(const TKorQuery& Orijinal, const QString& Sartlar, const QString& Siralama,
                                           const TParams& Params)
{
  auto q = CloneQuery(Orijinal);
  // The condition is appended as text, so the template's SQL must not already end in a where or
  // order clause. "KOD = :K" with "ADI" gives "... where KOD = :K order by ADI".
  if (!Sartlar.isEmpty())
    q->SQL += QStringLiteral(" where ") + Sartlar;
  if (!Siralama.isEmpty())
    q->SQL += QStringLiteral(" order by ") + Siralama;
  q->Params = Params;
  q->Open();  // a failure frees the query on its way out
  return q;
}

std::unique_ptr<TKorQuery> TDM::CloneQueryWithSQL(const TKorQuery& Orijinal, const QString& SQL)
{
  auto q = CloneQuery(Orijinal);
  // Only the statement is replaced; the key field, table name and events taken from the template
  // stay, and the caller opens the query.
  q->SQL = SQL;
  return q;
}

void TDM::AlanEkle(const QString& Tablo, const QString& Alan, const QString& Komut)
{
  // The cached column list is dropped first so the check sees the table as it is now, and dropped
  // again after the change so later readers find the new column. With an empty Komut only the
  // cache is refreshed.
  AppConnection.ForgetTableInfo(Tablo);
  const bool present = AppConnection.TableInfo(Tablo).IndexOf(Alan) >= 0;
  if (!present && !Komut.isEmpty()) {
    RunSQL(Komut);
    AppConnection.ForgetTableInfo(Tablo);
  }
}

// ---------------------------------------------------------------------------
// Helpers of the rules

int TDM::CountWhere(const QString& table, const QString& condition, const TParams& params)
{
  // An empty condition counts the whole table. Table and condition go into the statement as text,
  // so they must come from the program and values belong in params.
  QString sql = QStringLiteral("SELECT count(*) FROM ") + table;
  if (!condition.isEmpty())
    sql += QStringLiteral(" WHERE ") + condition;
  QSqlQuery q = AppConnection.Exec(sql, params);
  const int n = q.next() ? q.value(0).toInt() : 0;
  q.finish();
  return n;
}

bool TDM::ExistsRef(const QString& table, const QVariant& ref)
{
  // A null, invalid or non-numeric key is answered false without asking the server; the text "12"
  // is looked up as 12.
  if (ref.isNull() || !ref.isValid())
    return false;
  bool ok = false;
  const qint64 key = ref.toLongLong(&ok);
  if (!ok)
    return false;
  return CountWhere(table, QStringLiteral("REF = :K"), {{QStringLiteral("K"), key}}) > 0;
}

int TDM::FirstMissingRef(const QList<std::pair<QString, QVariant>>& refs, const QString& Also, const QVariantList& AlsoValues,
                         bool* AlsoTrue)
{
  if (AlsoTrue)
    *AlsoTrue = false;
  QStringList parts;
  QVariantList keys;
  int firstBad = -1;
  // Stops at the first key that is no number, yet the keys before it are still looked up, since a
  // missing row among them has the lower index and must be the one reported.
  for (int i = 0; i < refs.size(); ++i) {
    const QVariant& ref = refs[i].second;
    bool ok = false;
    const qint64 key = ref.isNull() || !ref.isValid() ? 0 : ref.toLongLong(&ok);
    if (!ok) {
      firstBad = i;
      break;
    }
    parts << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE REF = ?)").arg(refs[i].first);
    keys << key;
  }
  // No lookup is left to send: either the list was empty (-1) or its first key was no number (0).
  // Also is not asked here, and AlsoTrue stays false.
  if (parts.isEmpty())
    return firstBad;
  // Counted before Also is added, so columns 0 to n-1 are the key lookups and column n is the
  // answer to Also.
  const int n = int(parts.size());
  const bool also = !Also.isEmpty() && firstBad < 0;
  if (also) {
    parts << Also;
    keys << AlsoValues;
  }
  QSqlQuery q = AppConnection.Exec(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")), keys);
  // With keys 5, "x" and 7, firstBad is 1 and only key 5 is queried: the result is 0 if row 5 is
  // missing, otherwise 1.
  int missing = firstBad;
  if (q.next()) {
    for (int i = 0; i < n; ++i)
      if (!q.value(i).toBool()) {
        missing = i;
        break;
      }
    if (also && AlsoTrue)
      *AlsoTrue = q.value(n).toBool();
  } else {
    missing = 0;
  }
  q.finish();
  return missing;
}

int TDM::UpdateWhere(const QString& table, const QString& assignments, const QString& condition, const TParams& params)
{
  // Both texts are filled in by one arg call, so a "%1" inside assignments is not substituted
  // again. An empty condition updates every row of the table.
  QString sql = QStringLiteral("UPDATE %1 SET %2").arg(table, assignments);
  if (!condition.isEmpty())
    sql += QStringLiteral(" WHERE ") + condition;
  QSqlQuery q = AppConnection.Exec(sql, params);
  const int n = q.numRowsAffected();
  q.finish();
  return n;
}

int TDM::DeleteWithRules(const TKorTable& tmpl, const QString& condition, const TParams& params)
{
  TKorTransaction islem(*this);
  auto q = CloneQuery(tmpl, condition, QString(), params);
  // Taken before the loop, because the deletions shrink the query.
  const int n = q->RecordCount();
  // Returns to the first row each time instead of stepping on, so no row is skipped as the set
  // shrinks. The loop ends only when the query is empty; a rule that refuses leaves by exception
  // before the commit.
  while (!q->IsEmpty()) {
    q->First();
    q->Delete();
  }
  islem.Commit();
  return n;
}

int TDM::UpdateWithRules(const TKorTable& tmpl, const QString& condition, const TParams& params,
                         const QStringList& fields, const QVariantList& values)
{
  // Read first: the savepoint that makes the rows' saves one is needed only when there are
  // rows to save, and the day's appointments of a patient are mostly none.
  auto q = CloneQuery(tmpl, condition, QString(), params);
  return UpdateWithRules(*q, fields, values);
}

int TDM::UpdateWithRules(TKorDataSet& q, const QStringList& fields, const QVariantList& values)
{
  const int n = q.RecordCount();
  if (n == 0)
    return 0;
  TKorTransaction islem(*this);
  // The caller may hand over rows with the cursor anywhere, so the pass starts at the top to match
  // the count in n.
  q.First();
  while (!q.Eof()) {
    q.Edit();
    // Fields and values are paired by position up to the shorter list, and an empty field name
    // skips its value.
    for (int i = 0; i < fields.size() && i < values.size(); ++i)
      if (!fields[i].isEmpty())
        q.FieldByName(fields[i]).SetValue(values[i]);
    q.Post();
    q.Next();
  }
  islem.Commit();
  return n;
}

void TDM::GiveKey(TKorDataSet& ds, const QString& table)
{
  if (!IsNew(ds))
    return;
  // Without a key column, or with a read-only one, the row is left as it is.
  const int i = ds.FindField(KeyFieldName);
  if (i < 0 || ds.FieldDef(i).ReadOnly)
    return;
  // A key the screen drew for the row beforehand (above every stored one) is kept, so that
  // a code numbered from it stays equal to it; a typed or stale key is replaced.
  const QVariant given = ds.Fields(i).Value();
  // With 120 as the highest stored key, a given 121 is kept, while 120 or 50 is replaced by a
  // fresh one from GetREF, as is a null.
  if (!given.isNull() &&
      CountWhere(table, KeyFieldName + QStringLiteral(" >= :K"), {{QStringLiteral("K"), given}}) == 0)
    return;
  ds.Fields(i).SetValue(GetREF(table));
}

void TDM::Require(TKorDataSet& ds, const QString& field, const QString& message)
{
  // Text made only of spaces counts as missing.
  if (Blank(ds, field))
    Refuse(message);
}

void TDM::RequireUnique(TKorDataSet& ds, const QString& table, const QString& field, const QString& message,
                        bool onlyNew)
{
  if (onlyNew && !IsNew(ds))
    return;
  // Codes and names are compared as the Turkish alphabet upper-cases them (the
  // database's tr-TR locale), so "ışık" and "IŞIK" are the same code.
  const int n = CountWhere(table, QStringLiteral("upper(%1) = upper(:V) AND REF <> :K").arg(field),
                           {{QStringLiteral("V"), Text(ds, field)}, {QStringLiteral("K"), KeyOf(ds)}});
  if (n > 0)
    Refuse(message);
}

QVariant TDM::StoredOrCurrent(TKorDataSet& ds, const QString& table, const QString& field)
{
  if (Has(ds, field))
    return ds.FieldByName(field).Value();
  // Read by the row's key, so call this while the row is still stored, before CascadeDelete
  // removes it.
  return AppConnection.Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE REF = ?").arg(field, table), {KeyOf(ds)});
}

void TDM::CascadeDelete(TKorDataSet& ds, const QString& table, bool parentFirst,
                        const std::function<void(qint64 key)>& cascade)
{
  // The key is read once up front and handed to the cascade, which with parentFirst runs when the
  // parent row is already gone. If A derives from B and B from A, deleting A first means the
  // cascade through B no longer finds A.
  const qint64 key = KeyOf(ds);
  TKorTransaction islem(*this);
  // The parent leaves in the same level as its dependants: a refusal further down,
  // or a reference the server will not let go, keeps every row as it was. The
  // dataset's own delete afterwards finds nothing left to remove.
  if (parentFirst)
    AppConnection.ExecCount(QStringLiteral("DELETE FROM %1 WHERE REF = ?").arg(table), {key});
  cascade(key);
  if (!parentFirst)
    AppConnection.ExecCount(QStringLiteral("DELETE FROM %1 WHERE REF = ?").arg(table), {key});
  islem.Commit();
}
