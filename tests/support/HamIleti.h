#pragma once
// A message no user should read: the server's, the driver's or a library's own words, or an
// SQLSTATE at its end. What the walks of every screen look for in what a screen tells.
#include <QRegularExpression>
#include <QString>

inline bool HamIleti(const QString& m)
{
  static const QRegularExpression ham(
      QStringLiteral("(violates|syntax error|invalid input|value too long|does not exist|null value in column|out of range|"
                     "division by zero|duplicate key|current transaction|unterminated|permission denied|"
                     "could not|QSql|QPSQL|std::|bad_alloc|Unknown error|\\(([0-9A-Z]{5})\\)\\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  return ham.match(m).hasMatch();
}
