/*
 * Makes text fit for XML 1.0: one walk over the string drops what XML cannot carry and hands the
 * rest to a small function that copies it or writes its entity. The CDATA form is built on the
 * plain one.
 */
#include "KorXml.h"

namespace {

// The length of the character at i when XML may carry it, else 0 (a surrogate pair is 2).
int AllowedAt(const QString& s, qsizetype i)
{
  const char16_t u = s[i].unicode();
  if (u < 0x20)
    return u == u'\t' || u == u'\n' || u == u'\r' ? 1 : 0;
  if (QChar::isHighSurrogate(u))
    return i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode()) ? 2 : 0;
  if (QChar::isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
    return 0;
  return 1;
}

// Surrogate pairs are copied whole and never reach append, which therefore sees single units only.
// A dropped unit moves the walk on by one, so the text after half a pair is still read.
template <typename Append>
QString Walk(const QString& text, Append append)
{
  QString r;
  r.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const int n = AllowedAt(text, i);
    if (n == 0) {
      ++i;
      continue;
    }
    if (n == 2)
      r += text.mid(i, 2);
    else
      append(r, text[i]);
    i += n;
  }
  return r;
}

}  // namespace

QString KorXmlText(const QString& text)
{
  return Walk(text, [](QString& r, QChar c) { r += c; });
}

QString KorXmlEscaped(const QString& text)
{
  return Walk(text, [](QString& r, QChar c) {
    switch (c.unicode()) {
    case u'&': r += QStringLiteral("&amp;"); break;
    case u'<': r += QStringLiteral("&lt;"); break;
    case u'>': r += QStringLiteral("&gt;"); break;
    case u'"': r += QStringLiteral("&quot;"); break;
    case u'\'': r += QStringLiteral("&apos;"); break;
    default: r += c;
    }
  });
}

QString KorXmlCdata(const QString& text)
{
  QString s = KorXmlText(text);
  // A section cannot contain its own end mark: for a]]>b the first section ends after a]] and the
  // second begins with >b.
  s.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
  return QStringLiteral("<![CDATA[") + s + QStringLiteral("]]>");
}
