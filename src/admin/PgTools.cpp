#include "PgTools.h"

#include "KorConnection.h"

namespace {
// libpq's quoting of a connection value: in single quotes, quote and backslash escaped.
QString Quoted(const QString& v)
{
  QString s = v;
  s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  s.replace(QLatin1Char('\''), QLatin1String("\\'"));
  return QLatin1Char('\'') + s + QLatin1Char('\'');
}
}  // namespace

QString PgConnInfo(const TConnectParams& p)
{
  QStringList parts;
  if (!p.Host.isEmpty())
    parts << QStringLiteral("host=") + Quoted(p.Host);
  if (!p.PortText().isEmpty())
    parts << QStringLiteral("port=") + Quoted(p.PortText());
  // With a standby named too, the programs go to the server that takes writes, as the desks do.
  if (!p.TargetSessionAttrs.isEmpty())
    parts << QStringLiteral("target_session_attrs=") + Quoted(p.TargetSessionAttrs);
  if (!p.User.isEmpty())
    parts << QStringLiteral("user=") + Quoted(p.User);
  parts << QStringLiteral("dbname=") + Quoted(p.Database);
  return parts.join(QLatin1Char(' '));
}

QHash<QString, QString> PgEnvironment(const TConnectParams& p)
{
  QHash<QString, QString> env;
  // A password from the workstation's environment must not stand in for an empty one.
  env.insert(QStringLiteral("PGPASSWORD"), p.Password);
  env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
  return env;
}

TKorRunResult RunPgProgram(const QString& program, const QStringList& args, const TConnectParams& p,
                           const std::function<void(const QString&)>& progress, int timeoutMs,
                           const std::function<bool()>& stop, const std::function<void()>& pump)
{
  TKorRunOptions o;
  o.Environment = PgEnvironment(p);
  o.Progress = progress;
  o.TimeoutMs = timeoutMs;
  o.Stop = stop;
  o.Pompa = pump;
  return Launcher().RunWith(program, args, o);
}

QString PgProgramFailure(const QString& program, const TKorRunResult& r)
{
  if (!r.Started)
    return QStringLiteral("%1 programı çalıştırılamadı: bu bilgisayarda bulunamadı.\n"
                          "PostgreSQL istemci programlarını (postgresql-client) kurun.")
        .arg(program);
  if (r.Stopped)
    return QStringLiteral("%1 programı kullanıcı tarafından durduruldu.").arg(program);
  if (r.TimedOut)
    return QStringLiteral("%1 programı zaman aşımına uğradı.").arg(program);
  // Its last lines say what went wrong; the progress lines before them do not.
  QStringList lines = QString::fromLocal8Bit(r.ErrorOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QStringList errors;
  for (const QString& l : lines)
    if (l.contains(QLatin1String("error"), Qt::CaseInsensitive) || l.contains(QLatin1String("hata"), Qt::CaseInsensitive) ||
        l.contains(QLatin1String("fatal"), Qt::CaseInsensitive))
      errors << l.trimmed();
  if (errors.isEmpty())
    errors = lines.mid(qMax(0, int(lines.size()) - 5));
  return QStringLiteral("%1 programı hata ile sona erdi (çıkış kodu %2).\n%3")
      .arg(program)
      .arg(r.ExitCode)
      .arg(errors.join(QLatin1Char('\n')));
}
