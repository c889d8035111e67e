#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TKorConnection;

// Statements that carry SQL a user typed (the free-condition boxes of the lists and
// reports): the condition may filter but never change anything.

// The server parses the statement without running it; more than one statement, or text
// that is no statement, is refused (EKorError) with the server's own message. ParamNames:
// the ":NAME" values the text binds.
void TekKomutDenetle(TKorConnection& c, QString sql, const QStringList& ParamNames);
// Runs Calistir in a read-only transaction on the connection (a read-only savepoint level
// inside an open transaction), then rolls that back; what was read stays read.
void SaltOkunurCalistir(TKorConnection& c, const std::function<void()>& Calistir);
