/*
 * Converts text to and from the two Turkish code pages through one 256-entry table per page.
 * Decoding indexes the table by byte, while encoding searches the same table for the character, so
 * both directions rest on the same data. A zero entry above byte 0 marks a place without a
 * character.
 */
#include "KorCodePage.h"

namespace {

// 0x80-0x9F of Windows-1254; 0 where the page has no character.
constexpr char16_t kCp1254High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0, 0x0178};

// The six places where both pages differ from Latin-1.
char16_t TurkishLetter(unsigned char b)
{
  switch (b) {
  case 0xD0: return u'Ğ';
  case 0xDD: return u'İ';
  case 0xDE: return u'Ş';
  case 0xF0: return u'ğ';
  case 0xFD: return u'ı';
  case 0xFE: return u'ş';
  default: return 0;
  }
}

char16_t CharOf(unsigned char b, TKorCodePage cp)
{
  if (b < 0x80)
    return b;
  if (b < 0xA0)
    return cp == TKorCodePage::Windows1254 ? kCp1254High[b - 0x80] : 0;
  const char16_t t = TurkishLetter(b);
  return t ? t : char16_t(b);
}

struct TTable {
  char16_t chars[256];
  explicit TTable(TKorCodePage cp)
  {
    for (int b = 0; b < 256; ++b)
      chars[b] = CharOf((unsigned char)b, cp);
  }
};

const TTable& TableOf(TKorCodePage cp)
{
  // Each table is built once, on the first call, and only read afterwards.
  static const TTable cp1254(TKorCodePage::Windows1254), iso(TKorCodePage::Iso8859_9);
  return cp == TKorCodePage::Windows1254 ? cp1254 : iso;
}

bool ByteOf(char16_t u, const TTable& t, char& out)
{
  if (u < 0x80) {
    out = char(u);
    return true;
  }
  // Where the page agrees with Latin-1 the entry at the letter's own value settles it. U+00D0
  // fails here, because entry 0xD0 holds Ğ.
  if (u >= 0xA0 && u <= 0xFF && t.chars[u] == u) {
    out = char(u);
    return true;
  }
  // Finds what sits at another value: Ğ (U+011E) at 0xD0, or in Windows-1254 the euro sign at
  // 0x80.
  for (int b = 0x80; b < 256; ++b)
    if (t.chars[b] == u && u != 0) {
      out = char(b);
      return true;
    }
  return false;
}

}  // namespace

QByteArray KorCodePageName(TKorCodePage cp)
{
  return cp == TKorCodePage::Windows1254 ? QByteArrayLiteral("windows-1254") : QByteArrayLiteral("ISO-8859-9");
}

bool KorEncodeCodePage(const QString& text, TKorCodePage cp, QByteArray& out)
{
  const TTable& t = TableOf(cp);
  out.clear();
  out.reserve(text.size());
  bool all = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char b = '?';
    if (!ByteOf(text[i].unicode(), t, b)) {
      all = false;
      b = '?';
      if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        ++i;  // one character, one question mark
    }
    out += b;
  }
  return all;
}

QByteArray KorEncodeCodePage(const QString& text, TKorCodePage cp)
{
  QByteArray out;
  KorEncodeCodePage(text, cp, out);
  return out;
}

QString KorDecodeCodePage(const QByteArray& bytes, TKorCodePage cp)
{
  const TTable& t = TableOf(cp);
  QString s;
  s.reserve(bytes.size());
  for (char c : bytes) {
    const char16_t u = t.chars[(unsigned char)c];
    // Byte 0 is a real character and stays U+0000; another zero entry, such as 0x81, becomes
    // U+FFFD.
    s += QChar(u || !c ? u : char16_t(0xFFFD));
  }
  return s;
}
