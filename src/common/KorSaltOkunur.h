#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TKorConnection;

// A list whose free-condition box takes the user's own SQL: the statement is parsed by the
// server first (more than one statement, or text that is no statement, is refused with the
// server's message) and then opened by Ac inside a read-only transaction, or at a read-only
// savepoint when a transaction is open, so the condition may filter but never change anything.
// ParamNames: the ":NAME" markers of the statement.
void KorSaltOkunurAc(TKorConnection& Cnn, const QString& Sql, const QStringList& ParamNames,
                     const std::function<void()>& Ac);
