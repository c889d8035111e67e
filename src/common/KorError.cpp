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
