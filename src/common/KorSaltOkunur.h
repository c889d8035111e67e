#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TKorConnection;

// A list whose free-condition box takes the user's own SQL: the statement is parsed by the
// server first (more than one statement, or text that is no statement, is refused with the
// server's message) and then opened by Ac inside a read-only transaction, or at a read-only
// savepoint when a transaction is open, so the condition may filter but never change anything.
// The statement runs under the reading role below, which cannot read the credential
// columns; a server error is told without the values it quotes. A role set in the session
// is no boundary against SQL in it: the typed condition inside Sql must have passed
// KorKosulDenetle, whose answer is what Sql holds.
// ParamNames: the ":NAME" markers of the statement.
void KorSaltOkunurAc(TKorConnection& Cnn, const QString& Sql, const QStringList& ParamNames,
                     const std::function<void()>& Ac);

// The database role the typed conditions run under: it may read every table and view of
// the schema except the columns that hold credentials (passwords, tokens, keys), and the
// role running this becomes its member. Run by the creation script and the structure
// upgrade; run again after tables or credential columns were added. A user that may not make
// the role or join it (an ordinary owner, the role made by another user) still gives it the
// reading rights on its own tables; the answer then says, in Turkish, exactly what the
// server's administrator runs. Empty when the role and the membership are in place.
extern const char* const KorKosulRolu;
QString KorKosulRoluKur(TKorConnection& Cnn);
// "TABLE.col, TABLE.col, ..." of the columns of a table the reading role may read, for a
// list whose statement takes a table with credential columns; "TABLE.*" while the role is
// not there (the condition is then refused anyway).
QString KorKosulSutunlari(TKorConnection& Cnn, const QString& Table);

// A typed condition ("Özel Şart", "Özel Koşul") checked against the closed grammar a
// condition may use: the list's columns, literals, comparisons, AND/OR/NOT, LIKE/ILIKE,
// IN (…), BETWEEN, IS [NOT] NULL, arithmetic, CASE, parentheses, casts to plain types and a
// named list of functions that read only their arguments. Whatever else (a subquery, a
// second statement, a comment, SET or set_config, any other function) is refused with an
// EKorError that names it. The answer is the condition written again token by token, which
// is what the statement takes: the server reads exactly what was checked.
QString KorKosulDenetle(const QString& Kosul);
// The longest condition taken.
inline constexpr int KorKosulEnUzun = 2000;
