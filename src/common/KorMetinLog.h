#pragma once
#include <QString>

// The dated text log: one file per prefix and day in the folder, named prefix + "_" +
// "yyyy-MM-dd" + ".TXT"; each entry appends the line "hh:mm:ss", two blanks, the text. A
// prefix ending in "_TEST" writes nothing. A failure (a locked file, a read-only folder) is
// swallowed: logging never disturbs the caller.
void KorMetinLogEkle(const QString& Klasor, const QString& DosyaOneki, const QString& Metin);
