// Change history of records and the operational log, both rows of TBL_CHANGE_LOG.
#include "DM.h"
#include "KorError.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {
QDateTime TodayStart() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }
QString NowHHMM() { return QTime::currentTime().toString(QStringLiteral("HH:mm")); }
}  // namespace

void TDM::ChangeLog(const QString& TableName, int Ref, bool Silme)
{
  auto q = CloneQuery(Change_Log, QStringLiteral("TABLO_ADI = :T AND TABLO_REF = :R"), QString(),
                      {{QStringLiteral("T"), TableName}, {QStringLiteral("R"), Ref}});
  const bool existed = !q->IsEmpty();
  if (existed)
    q->Edit();
  else
    q->Append();
  const QString user = UserCode();
  q->FieldByName(QStringLiteral("TABLO_ADI")).SetValue(TableName);
  q->FieldByName(QStringLiteral("TABLO_REF")).SetValue(Ref);
  if (Silme) {
    q->FieldByName(QStringLiteral("SIL_USER")).SetValue(user);
    q->FieldByName(QStringLiteral("SIL_TRH")).SetValue(TodayStart());
    q->FieldByName(QStringLiteral("SIL_SAAT")).SetValue(NowHHMM());
  } else if (existed) {
    for (const char* part : {"USER", "TRH", "SAAT"}) {
      const QString p = QString::fromLatin1(part);
      q->FieldByName(QStringLiteral("DEGIS3_") + p).SetValue(q->FieldByName(QStringLiteral("DEGIS2_") + p).Value());
      q->FieldByName(QStringLiteral("DEGIS2_") + p).SetValue(q->FieldByName(QStringLiteral("DEGIS1_") + p).Value());
    }
    q->FieldByName(QStringLiteral("DEGIS1_USER")).SetValue(user);
    q->FieldByName(QStringLiteral("DEGIS1_TRH")).SetValue(TodayStart());
    q->FieldByName(QStringLiteral("DEGIS1_SAAT")).SetValue(NowHHMM());
  } else {
    // The first event of a record is its insert, whatever the caller calls it.
    q->FieldByName(QStringLiteral("EKLEME_USER")).SetValue(user);
    q->FieldByName(QStringLiteral("EKLEME_TRH")).SetValue(TodayStart());
    q->FieldByName(QStringLiteral("EKLEME_SAAT")).SetValue(NowHHMM());
  }
  if (existed)
    q->Post();
  else
    SafePost(Change_Log, *q);  // the log connection takes keys of this table too
}

QString TDM::MaskSecrets(const QString& line)
{
  // Service requests carry credentials as elements (the WS-Security password and the
  // like) and connection texts as key=value pairs; neither reaches a stored line.
  static const QString names = QStringLiteral(
      "[A-Za-z0-9_.-]*(?:password|passwd|parola|sifre|şifre|secret|token|pwd)[A-Za-z0-9_.-]*");
  static const QRegularExpression element(
      QStringLiteral("(<((?:[A-Za-z0-9_.-]+:)?%1)(?:\\s[^>]*)?>)(.*?)(</\\2\\s*>)").arg(names),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
          QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression pair(
      QStringLiteral("(\\b%1\"?\\s*[=:]\\s*)(\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'|[^;&\\s,<\"']+)").arg(names),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  QString s = line;
  s.replace(element, QStringLiteral("\\1*****\\4"));
  s.replace(pair, QStringLiteral("\\1*****"));
  return s;
}

QDateTime TDM::LogNow()
{
  if (LogClock)
    return LogClock();
  return LogConnection.Scalar(QStringLiteral("SELECT ") + QLatin1String(ServerNowSql)).toDateTime();
}

int TDM::NextLogRef()
{
  const QVariant v = LogConnection.Scalar(QStringLiteral("SELECT MAX(REF) FROM TBL_CHANGE_LOG"));
  return (v.isNull() ? 0 : v.toInt()) + 1;
}

void TDM::LogEkle(const QString& DosyaOneki, const QString& Str1)
{
  try {
    if (!LogConnection.Connected())
      return;
    const QDateTime now = LogNow();
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") +
                         MaskSecrets(Str1) + QStringLiteral("\r\n");
    // Lines of one burst share a row; the row keeps the kind of its first line.
    const bool burst = SonLogRef > 0 && SonLogZamani.isValid() && SonLogZamani.msecsTo(now) <= LogBurstMs &&
                       SonLogZamani.msecsTo(now) >= 0;
    int ref = 0;
    if (burst &&
        LogConnection.ExecCount(QStringLiteral("UPDATE TBL_CHANGE_LOG SET SIL_ICERIK = COALESCE(SIL_ICERIK, '') || ? "
                                               "WHERE REF = ?"),
                                {line, SonLogRef}) > 0)
      ref = SonLogRef;
    // Another workstation may take the same largest-plus-one key: try the next one.
    for (int attempt = 0; ref == 0 && attempt < 5; ++attempt) {
      const int key = NextLogRef();
      try {
        LogConnection.ExecCount(QStringLiteral("INSERT INTO TBL_CHANGE_LOG (REF, EKLEME_USER, EKLEME_TRH, EKLEME_SAAT, "
                                               "TABLO_ADI, SIL_ICERIK) VALUES (?, ?, ?, ?, ?, ?)"),
                                {key, UserCode().left(20), QDateTime(now.date(), QTime(0, 0)),
                                 now.toString(QStringLiteral("HH:mm")), DosyaOneki.left(30), line});
        ref = key;
      } catch (const EDatabaseError& e) {
        if (!e.IsUniqueViolation())
          throw;
      }
    }
    if (ref == 0)
      return;
    SonLogRef = ref;
    SonLogZamani = now;
  } catch (...) {
    // A lost log line must never stop the work it describes.
  }
}

// ---------------------------------------------------------------------------
// Document numbers

QString TDM::GetFIS(TFisTuru FisTuru, int FTuru, bool Guncelle)
{
  if (FisTuru == fisturuFatura && (FTuru < 0 || FTuru > 7))
    throw EKorError(QStringLiteral("Fatura türü %1 için belge numarası sayacı yok.").arg(FTuru));
  const QString column = FisTuru == fisturuFatura ? QStringLiteral("FATURA%1").arg(FTuru, 2, 10, QLatin1Char('0'))
                                                  : QStringLiteral("TAHSILAT");
  const auto next = [](const QVariant& v) {
    bool ok = false;
    qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok || n < 0)
      n = 0;
    return QStringLiteral("%1").arg(n + 1, 8, 10, QLatin1Char('0'));
  };
  if (!Guncelle)
    return next(AppConnection.Scalar(QStringLiteral("SELECT %1 FROM TBL_FISSAYAC ORDER BY REF LIMIT 1").arg(column)));

  // Taken inside the caller's transaction: the counter stays locked until it ends, so
  // no other workstation gets the same number, and a rolled-back document gives its
  // number back.
  StartTransaction();
  try {
    AppConnection.Scalar(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {QVariant::fromValue<qlonglong>(0x5442464953LL)});
    QSqlQuery q = AppConnection.Exec(
        QStringLiteral("SELECT REF, %1 FROM TBL_FISSAYAC ORDER BY REF LIMIT 1 FOR UPDATE").arg(column));
    QString number;
    if (q.next()) {
      const QVariant ref = q.value(0);
      number = next(q.value(1));
      q.finish();
      AppConnection.ExecCount(QStringLiteral("UPDATE TBL_FISSAYAC SET %1 = ? WHERE REF = ?").arg(column), {number, ref});
    } else {
      q.finish();
      number = next(QVariant());
      AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, %1) VALUES (?, ?)").arg(column),
                              {GetREF(QStringLiteral("TBL_FISSAYAC")), number});
    }
    CommitTransaction();
    return number;
  } catch (...) {
    RollbackTransaction();
    throw;
  }
}
