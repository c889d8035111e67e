#include "SqlScript.h"
#include "KorConnection.h"

TSqlStatementKind SqlStatementKind(const QString& statement)
{
  QString letters;
  for (const QChar c : statement.left(20).toUpper())
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      letters += c;
  return letters.startsWith(QLatin1String("SELECT")) ? TSqlStatementKind::Query : TSqlStatementKind::Command;
}

QStringList SplitSqlScript(const QString& script)
{
  QStringList statements;
  QString current;
  auto finish = [&] {
    // A batch of comments alone holds nothing to run (a step's note between two GO lines).
    const QString s = current.trimmed();
    if (!KorSqlEmpty(s))
      statements << s;
    current.clear();
  };
  const QStringList lines = script.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    // The separator is known by the line break before it: the first line never is one.
    if (i > 0 && line.startsWith(QLatin1String("GO"), Qt::CaseInsensitive)) {
      finish();
      current = line.mid(2);
      continue;
    }
    if (i > 0)
      current += QLatin1Char('\n');
    current += line;
  }
  finish();
  return statements;
}
