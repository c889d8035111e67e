#pragma once

class QFontMetrics;

// The program's look over the platform's style, made the application's style at the start:
// - a group box's caption stands low enough for the dots and marks of Turkish capitals
//   ("İletişim", "Özgeçmiş"), which rise above the ascent of common fonts;
// - a label's text (a caption over a box, a message box's text) has the same room above its
//   first line;
// - a read-only line box is painted in the window's colour, so that it plainly takes no typing,
//   and shows the start of a text longer than the box, not its end.
void KorStilKur();

// How many pixels the marks of Turkish capitals rise above the font's ascent (0 when they fit).
int KorHarfTasmasi(const QFontMetrics& Fm);
