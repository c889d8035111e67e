#pragma once
#include <QString>

// Every XML text the program writes by hand or through a stream writer passes here. XML 1.0
// cannot carry the control characters below the blank (but tab, line feed and carriage
// return), U+FFFE and U+FFFF, or half of a surrogate pair: a vertical tab pasted from a word
// processor would make the whole document ill-formed, so such characters are dropped.
QString KorXmlText(const QString& text);
// The same, with &, <, >, " and ' written as entities (element text and attribute values).
QString KorXmlEscaped(const QString& text);
// The text as one CDATA section ("]]>" split across two sections).
QString KorXmlCdata(const QString& text);
