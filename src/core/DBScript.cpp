#include "DBScript.h"
#include "KorConnection.h"
#include "KorSaltOkunur.h"

#include <QFile>
#include <QRegularExpression>

// The resource lives in a static library: it has to be pulled in by name.
static void initDBScriptResource()
{
  Q_INIT_RESOURCE(TibrovaDB);
}

QString MemoDBScript()
{
  static const QString script = [] {
    initDBScriptResource();
    QFile f(QStringLiteral(":/sql/TibrovaDB.sql"));
    if (!f.open(QIODevice::ReadOnly))
      throw EKorError(QStringLiteral("Veritabanı oluşturma betiği programda bulunamadı."));
    return QString::fromUtf8(f.readAll());
  }();
  return script;
}

QStringList DBScriptBatches(const QString& script)
{
  QStringList batches;
  QString current;
  QStringList lines = script.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();  // the script's own last line break
  for (const QString& line : lines) {
    QString l = line;
    if (l.endsWith(QLatin1Char('\r')))
      l.chop(1);
    if (l.trimmed().compare(QLatin1String("go"), Qt::CaseInsensitive) == 0) {
      if (!KorSqlEmpty(current))
        batches << current;
      current.clear();
    } else {
      current += l + QLatin1Char('\n');
    }
  }
  if (!KorSqlEmpty(current))
    batches << current;
  return batches;
}

EDBScriptError::EDBScriptError(int batchNo, QString batchText, QString serverMessage, QString sqlState)
    : EKorError(QStringLiteral("Veritabanı betiğinin %1. bölümü çalıştırılamadı.\n\n%2\nSunucu mesajı: %3")
                    .arg(batchNo)
                    .arg(batchText.trimmed() + QLatin1Char('\n'), serverMessage)),
      m_batchNo(batchNo),
      m_batchText(std::move(batchText)),
      m_serverMessage(std::move(serverMessage)),
      m_sqlState(std::move(sqlState))
{
}

int RunDBScript(TKorConnection& cnn, const QString& script)
{
  // No question: the first refused batch ends the run with its error.
  const TDBScriptRun run = RunDBScript(cnn, script, [](const EDBScriptError& e) -> bool { throw e; });
  return run.Done;
}

TDBScriptRun RunDBScript(TKorConnection& cnn, const QString& script, const std::function<bool(const EDBScriptError&)>& ignore,
                         const std::function<void(int, int)>& progress)
{
  TDBScriptRun run;
  const QStringList batches = DBScriptBatches(script);
  // The key sources come last, as a step of their own that can be refused like a batch.
  const int steps = int(batches.size()) + 1;
  for (int i = 0; i < steps && !run.Aborted; ++i) {
    if (progress)
      progress(i + 1, steps);
    const bool last = i == int(batches.size());
    try {
      if (last) {
        // The catalogue changed under the connection's cache.
        cnn.ForgetTableInfo();
        // Every keyed table it made gets its key source, level with what the script stored.
        KorSyncKeySequences(cnn);
        // The typed conditions' reading role, with grants for every table the script made.
        run.RoleNotice = KorKosulRoluKur(cnn);
      } else {
        cnn.Exec(batches[i]);
        ++run.Done;
      }
    } catch (const EDatabaseError& e) {
      const EDBScriptError err(i + 1, last ? QStringLiteral("-- anahtar dizileri") : batches[i], e.Message(), e.SqlState());
      if (ignore(err))
        ++run.Dropped;
      else
        run.Aborted = true;
    }
  }
  cnn.ForgetTableInfo();
  return run;
}

bool AlanEkle(TKorConnection& cnn, const QString& table, const QString& column, const QString& definition)
{
  // The names are joined into the statement: only plain identifiers pass.
  static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!ident.match(table).hasMatch() || !ident.match(column).hasMatch())
    throw EKorError(QStringLiteral("Geçersiz tablo ya da alan adı: %1.%2").arg(table, column));
  const QVariant found = cnn.Scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns "
                                                   "WHERE table_schema = current_schema() AND table_name = ? "
                                                   "AND column_name = ?"),
                                    {table.toLower(), column.toLower()});
  if (found.toInt() > 0)
    return false;
  // IF NOT EXISTS: another workstation may add the same column at the same moment.
  cnn.Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 %3").arg(table, column, definition));
  cnn.ForgetTableInfo(table);
  return true;
}

int ExistingTableCount(TKorConnection& cnn)
{
  return cnn.Scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                   "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p')"))
      .toInt();
}

QString DBAlreadyHasTablesMessage(const QString& database, int tables)
{
  return QStringLiteral("\"%1\" veritabanında zaten tablolar var (%2 tablo); oluşturma betiği yalnızca boş bir veritabanında "
                        "çalışır ve çalıştırılmadı. Kurulu bir veritabanının yapısı programın \"Araçlar › Veritabanı "
                        "İşlemleri › Veritabanı Yapısı Güncelleme\" ekranıyla güncellenir.")
      .arg(database)
      .arg(tables);
}
