#include "KorError.h"
#include <QRegularExpression>

QString EDatabaseError::ConstraintName() const
{
  // The server quotes the name in its own language's marks; the first quoted
  // word of the message's first line is the constraint of a 23505.
  static const QRegularExpression re(QStringLiteral("[\"\u00bb\u00ab\u201c]([^\"\u00bb\u00ab\u201d]+)[\"\u00ab\u00bb\u201d]"));
  const QString first = Message().section(QLatin1Char('\n'), 0, 0);
  const auto m = re.match(first);
  return m.hasMatch() ? m.captured(1) : QString();
}

bool EDatabaseError::OwnText() const
{
  const QString& st = m_sqlState;
  if (IsConnectionLost())
    return true;  // the connection's own Turkish text about the loss
  if (st.isEmpty() && Message().startsWith(QStringLiteral("Veritabanı")))
    return true;
  // The data module's refusal of a COMMIT after a failed statement is its own text too.
  return st == QLatin1String("25P02") && Message().startsWith(QStringLiteral("İşlem"));
}

QString EDatabaseError::Sentence() const
{
  const QString& st = m_sqlState;
  if (st == QLatin1String("23505"))
    return QStringLiteral("Bu kayıt, kayıtlı başka bir kayıtla aynı anahtarı taşıdığı için kaydedilemedi.");
  if (st == QLatin1String("23503"))
    return QStringLiteral("Kayıt, bağlı olduğu ya da kendisine bağlı başka kayıtlar yüzünden kaydedilemedi.");
  if (st == QLatin1String("23502"))
    return QStringLiteral("Doldurulması gereken bir alan boş bırakıldı.");
  if (st == QLatin1String("23514"))
    return QStringLiteral("Girilen bilgiler tablonun kurallarına uymuyor.");
  if (st == QLatin1String("22001"))
    return QStringLiteral("Girilen metin alanın alabileceğinden uzun.");
  if (st == QLatin1String("22012"))
    return QStringLiteral("Hesaplamada sıfıra bölme var.");
  if (st.startsWith(QLatin1String("22")))
    return QStringLiteral("Girilen değerlerden biri alanın türüne uymuyor.");
  if (st == QLatin1String("40001") || st == QLatin1String("40P01"))
    return QStringLiteral("Kayıt aynı anda başka bir kullanıcı tarafından değiştirildi; lütfen yeniden deneyin.");
  // The lock limit every session carries: another workstation holds the row.
  if (st == QLatin1String("55P03"))
    return QStringLiteral("Kayıt başka bir iş istasyonunda değiştiriliyor; o işlem bitince yeniden deneyin.");
  if (st == QLatin1String("57014"))
    return QStringLiteral("Veritabanı işlemi zaman aşımına uğradı.");
  if (st == QLatin1String("42501"))
    return QStringLiteral("Bu işlem için veritabanında yetkiniz yok.");
  if (st == QLatin1String("42601"))
    return QStringLiteral("SQL komutunda yazım hatası var.");
  if (st == QLatin1String("42P01"))
    return QStringLiteral("Komutta adı geçen tablo ya da görünüm veritabanında yok.");
  if (st == QLatin1String("42703"))
    return QStringLiteral("Komutta adı geçen alan (sütun) tabloda yok.");
  if (st == QLatin1String("42883"))
    return QStringLiteral("Komutta adı geçen fonksiyon ya da işleç bu türlerle veritabanında yok.");
  if (st == QLatin1String("2BP01"))
    return QStringLiteral("Başka nesneler buna bağlı olduğu için kaldırılamadı.");
  if (st == QLatin1String("25P02"))
    return QStringLiteral("Açık işlem önceki bir hata yüzünden durdu: geri alınana (ROLLBACK) kadar yeni komut çalışmaz.");
  if (st == QLatin1String("25006"))
    return QStringLiteral("Yalnızca okumaya açık bir işlemde kayıt değiştirilemez.");
  return QStringLiteral("Veritabanı işlemi yapılamadı.");
}

QString EDatabaseError::UserMessage() const
{
  if (OwnText())
    return Message();
  // The database's own rules (a trigger's RAISE, our TB.. codes) speak Turkish: their first
  // line follows the sentence. Any other server line is the server's English, names
  // constraints and may quote the row's values: it is for the administrator (AdminMessage).
  const QString& st = m_sqlState;
  if (st != QLatin1String("P0001") && !st.startsWith(QLatin1String("TB")))
    return Sentence();
  const QString server = Message().section(QLatin1Char('\n'), 0, 0).trimmed();
  // A rule the database keeps on stored rows (class TBK) says itself what it refused, naming
  // the document: a closed invoice, a number used before.
  if (st.startsWith(QLatin1String("TBK")) && !server.isEmpty())
    return server;
  return server.isEmpty() ? Sentence() : Sentence() + QLatin1Char('\n') + server;
}

QString EDatabaseError::AdminMessage() const
{
  if (OwnText())
    return Message();
  const QString server = Message().trimmed();
  return server.isEmpty() ? Sentence() : Sentence() + QLatin1Char('\n') + server;
}

QString KorUserMessage(const EKorError& e)
{
  if (const auto* d = dynamic_cast<const EDatabaseError*>(&e))
    return d->UserMessage();
  return e.Message();
}

QString KorUserMessage(const std::exception& e)
{
  if (const auto* k = dynamic_cast<const EKorError*>(&e))
    return KorUserMessage(*k);
  const QString what = QString::fromUtf8(e.what()).trimmed();
  const QString sentence = QStringLiteral("Beklenmeyen bir hata oluştu.");
  return what.isEmpty() ? sentence : sentence + QLatin1Char('\n') + what;
}

QString KorAdminMessage(const EKorError& e)
{
  if (const auto* d = dynamic_cast<const EDatabaseError*>(&e))
    return d->AdminMessage();
  return e.Message();
}
