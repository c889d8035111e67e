#pragma once
#include <QByteArray>
#include <QString>

// The two 8-bit code pages of Turkish text: Windows-1254 and ISO-8859-9 share their
// letters from 0xA0 up; 1254 adds typographic signs in 0x80-0x9F, where 8859-9 has
// control codes that no text of ours carries.
enum class TKorCodePage {
  Windows1254,
  Iso8859_9
};

// The name for a charset parameter: "windows-1254" or "ISO-8859-9".
QByteArray KorCodePageName(TKorCodePage cp);
// The text in the code page; a character without a place there becomes "?" and the
// result is false.
bool KorEncodeCodePage(const QString& text, TKorCodePage cp, QByteArray& out);
QByteArray KorEncodeCodePage(const QString& text, TKorCodePage cp);
// Bytes of the code page as text; a byte with no character becomes U+FFFD.
QString KorDecodeCodePage(const QByteArray& bytes, TKorCodePage cp);
