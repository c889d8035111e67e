#pragma once
#include <QString>

// The text with every credential it carries replaced by asterisks: the content of elements
// whose name names a password (plain or entity-encoded tags, CDATA and comments inside
// included), name=value and "name": value pairs of such names up to their end, and the
// credentials of an Authorization header. Empty contents stay empty. Linear in the text:
// steps, when given, receives the work done (characters looked at by all its scans and
// remembered points visited), for tests to bound against the text's length.
QString KorMaskSecrets(const QString& text, qint64* steps = nullptr);
