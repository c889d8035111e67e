#pragma once
#include <QByteArray>

class QTextDocument;
class QTextEdit;
class TKorField;

// Rich text as RTF, read into and written from a QTextDocument. What is kept: the font and
// colour tables, bold, italic, underline, font and size, colour, paragraph alignment, the
// first-line, left and right indents (twips in RTF, pixels at 96 dpi in the document: 15
// twips a pixel), bulleted paragraphs, line and paragraph breaks and tabs. Text is written
// in the Windows Turkish code page (\ansicpg1254) with \'xx, and \uN for the rest.

// True when the bytes begin as an RTF text ("{\rtf", blanks allowed before).
bool IsRtf(const QByteArray& data);
// Replaces the document's content with the RTF text. Unknown destinations and pictures are
// skipped; broken input (unbalanced braces, cut-off text) gives what could be read.
void RtfToDocument(const QByteArray& rtf, QTextDocument& doc);
QByteArray DocumentToRtf(const QTextDocument& doc);

// The editor's text as RTF into a blob field, and back.
void RichViewToBlobField(const QTextEdit& Editor, TKorField& Field);
void BlobFieldToRichView(const TKorField& Field, QTextEdit& Editor);
