#pragma once
#include <QString>
#include <QStringList>

// Scripts as the administrator types them: statements separated by "GO" lines. Shared by
// the SQL console and the structure upgrade, so both cut a selection the same way.

// How the console runs a statement: a query lists its rows, a command reports the rows
// it touched.
enum class TSqlStatementKind {
  Query,
  Command
};

// Of the first 20 characters, upper-cased, only the letters A to Z count; a statement
// whose first six of those are SELECT is a query, anything else (WITH, a leading
// comment) a command.
TSqlStatementKind SqlStatementKind(const QString& statement);

// The statements of a script in order. A statement ends at every line that begins with
// "GO" in any case (also a longer word such as "GOTO": the two letters go, the rest of
// that line begins the next statement). A statement keeps its own line breaks, so a
// "--" comment ends at its line; the statements come back trimmed, those holding only
// blanks and comments left out.
QStringList SplitSqlScript(const QString& script);
