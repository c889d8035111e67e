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

QString EDatabaseError::UserMessage() const
{
  const QString& st = m_sqlState;
  if (IsConnectionLost() || (st.isEmpty() && Message().startsWith(QStringLiteral("Veritabanı"))))
    return Message();  // already the program's own Turkish text
  QString sentence;
  if (st == QLatin1String("23505"))
    sentence = QStringLiteral("Bu kayıt, kayıtlı başka bir kayıtla aynı anahtarı taşıdığı için kaydedilemedi.");
  else if (st == QLatin1String("23503"))
    sentence = QStringLiteral("Kayıt, bağlı olduğu ya da kendisine bağlı başka kayıtlar yüzünden kaydedilemedi.");
  else if (st == QLatin1String("23502"))
    sentence = QStringLiteral("Doldurulması gereken bir alan boş bırakıldı.");
  else if (st == QLatin1String("23514"))
    sentence = QStringLiteral("Girilen bilgiler tablonun kurallarına uymuyor.");
  else if (st == QLatin1String("22001"))
    sentence = QStringLiteral("Girilen metin alanın alabileceğinden uzun.");
  else if (st.startsWith(QLatin1String("22")))
    sentence = QStringLiteral("Girilen değerlerden biri alanın türüne uymuyor.");
  else if (st == QLatin1String("40001") || st == QLatin1String("40P01"))
    sentence = QStringLiteral("Kayıt aynı anda başka bir kullanıcı tarafından değiştirildi; lütfen yeniden deneyin.");
  else if (st == QLatin1String("57014"))
    sentence = QStringLiteral("Veritabanı işlemi zaman aşımına uğradı.");
  else if (st == QLatin1String("42501"))
    sentence = QStringLiteral("Bu işlem için veritabanında yetkiniz yok.");
  else if (st == QLatin1String("25P02"))
    return Message();
  else
    sentence = QStringLiteral("Veritabanı işlemi yapılamadı.");
  // The first line only: DETAIL lines carry the row's values. A value the server quotes
  // after a colon (invalid input for a type) goes too.
  QString server = Message().section(QLatin1Char('\n'), 0, 0).trimmed();
  if (st.startsWith(QLatin1String("22"))) {
    const int colon = int(server.indexOf(QLatin1Char(':')));
    if (colon > 0)
      server = server.left(colon);
  }
  return server.isEmpty() ? sentence : sentence + QLatin1Char('\n') + server;
}
