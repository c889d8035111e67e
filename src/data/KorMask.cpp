#include "KorMask.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {
const QString kStars = QStringLiteral("********");

// Letters folded so that every spelling of a name compares alike: Turkish İ, I and ı all
// read as i (Qt folds İ to "i̇"), Ş as s, and the rest in ASCII lower case.
QChar Fold(QChar c)
{
  switch (c.unicode()) {
  case 0x0130:
  case 0x0131:
  case u'I': return QLatin1Char('i');
  case 0x015E:
  case 0x015F: return QLatin1Char('s');
  case 0x011E:
  case 0x011F: return QLatin1Char('g');
  case 0x00C7:
  case 0x00E7: return QLatin1Char('c');
  case 0x00D6:
  case 0x00F6: return QLatin1Char('o');
  case 0x00DC:
  case 0x00FC: return QLatin1Char('u');
  default: return c.toLower();
  }
}

// withToken false: only the names whose whole content is the secret; a token element
// (UsernameToken) is a container whose children are judged one by one.
bool NamesSecret(QStringView name, bool withToken = true)
{
  static const char* const stems[] = {"password", "passwd", "parola", "sifre", "secret", "pwd",
                                      "erisimkodu", "apikey", "token"};
  QString f;
  f.reserve(name.size());
  const qsizetype colon = name.lastIndexOf(u':');
  for (QChar c : name.mid(colon + 1))
    f += Fold(c);
  for (const char* s : stems)
    if ((withToken || qstrcmp(s, "token") != 0) && f.contains(QLatin1String(s)))
      return true;
  return false;
}

bool IsAuthorization(QStringView word)
{
  QString f;
  for (QChar c : word)
    f += Fold(c);
  return f.endsWith(QLatin1String("authorization"));
}

bool WordChar(QChar c)
{
  return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-';
}

bool NameChar(QChar c) { return WordChar(c) || c == u':'; }

class Masker {
public:
  explicit Masker(const QString& t) : s(t), n(t.size()) { out.reserve(n); }
  QString Run();
  qint64 Steps() const { return m_steps; }

private:
  bool At(qsizetype i, QLatin1StringView w) const { return i + w.size() <= n && QStringView(s).mid(i, w.size()) == w; }
  // The length of a tag opener at i: "<" in markup, "&lt;" in markup written as text.
  qsizetype Opener(qsizetype i, bool encoded) const
  {
    if (encoded)
      return At(i, QLatin1StringView("&lt;")) ? 4 : 0;
    return i < n && s[i] == u'<' ? 1 : 0;
  }
  qsizetype Closer(qsizetype i, bool encoded) const
  {
    if (encoded)
      return At(i, QLatin1StringView("&gt;")) ? 4 : 0;
    return i < n && s[i] == u'>' ? 1 : 0;
  }
  // The first w at or after from, n when none. Elements opened inside one long comment
  // look for the same end again and again from later points: a search whose start lies
  // between an earlier search's start and its answer has that answer too.
  qsizetype Find(qsizetype from, QLatin1StringView w) const
  {
    for (FoundAt& f : m_found)
      if (f.What == w) {
        if (from >= f.From && from <= f.At)
          return f.At;
        const qsizetype at = s.indexOf(w, from);
        f = {w, from, at < 0 ? n : at};
        m_steps += f.At - from;
        return f.At;
      }
    const qsizetype at = s.indexOf(w, from);
    m_found.push_back({w, from, at < 0 ? n : at});
    m_steps += m_found.back().At - from;
    return m_found.back().At;
  }
  // The first tag of element content at or after k: comments and CDATA sections are passed
  // over; in encoded markup the surrounding markup's "<" counts as a tag too. n when none.
  // Every point a walk passes through is remembered, so contents that share their rest
  // (elements opened inside one long comment) walk it once.
  qsizetype NextTag(qsizetype k, bool encoded) const;
  // For an element opened at i: where its content starts and ends, when it is a secret's
  // simple content (text, CDATA, comments). False when it is no secret element or holds
  // child elements, whose own secrets are found one by one. A password element holding
  // child elements sets deep (its local name, where its content starts, the markup form).
  struct Deep {
    QStringView Local;
    qsizetype From = -1;
    bool Encoded = false;
    int Depth = 0;
  };
  bool SecretContent(qsizetype i, qsizetype& from, qsizetype& to, Deep& deep) const;
  // Inside a password element with children: tags are kept, all text between them masked.
  void MaskDeep(qsizetype& i);
  // Whether the element named so (as its opening tag writes it) is closed at or after from;
  // an element opened inside a comment, or never closed, is not masked whole. The searches
  // of one name share their answers as Find's do.
  bool Closed(QStringView name, qsizetype from, bool encoded) const
  {
    const QString tag = (encoded ? QStringLiteral("&lt;/") : QStringLiteral("</")) + name.toString();
    auto it = m_closing.find(tag);
    if (it != m_closing.end() && from >= it->first && from <= it->second)
      return it->second < n;
    const qsizetype at = s.indexOf(tag, from);
    m_closing.insert(tag, {from, at < 0 ? n : at});
    m_steps += (at < 0 ? n : at) - from;
    return at >= 0;
  }
  void MaskPair(qsizetype& i, qsizetype wordEnd, bool authorization);

  struct FoundAt {
    QLatin1StringView What;
    qsizetype From = 0, At = 0;
  };
  const QString& s;
  const qsizetype n;
  QString out;
  mutable std::vector<FoundAt> m_found;
  // Characters looked at and remembered points visited, all scans together.
  mutable qint64 m_steps = 0;
  mutable QHash<qsizetype, qsizetype> m_nextTag[2];
  mutable QHash<QString, std::pair<qsizetype, qsizetype>> m_closing;
  Deep m_deep;
};

qsizetype Masker::NextTag(qsizetype k, bool encoded) const
{
  QHash<qsizetype, qsizetype>& memo = m_nextTag[encoded ? 1 : 0];
  std::vector<qsizetype> passed;
  qsizetype r = k, tag = n;
  while (r < n) {
    const auto known = memo.constFind(r);
    if (known != memo.cend()) {
      tag = *known;
      break;
    }
    passed.push_back(r);
    qsizetype p = r;
    while (p < n && !Opener(p, encoded) && !(encoded && s[p] == u'<'))
      ++p;
    m_steps += p - r + 1;
    if (p >= n)
      break;
    const qsizetype o = Opener(p, encoded);
    if (o == 0) {
      tag = p;  // encoded text ends where the markup around it resumes
      break;
    }
    const qsizetype a = p + o;
    if (At(a, QLatin1StringView("![CDATA["))) {
      const qsizetype e = Find(a, encoded ? QLatin1StringView("]]&gt;") : QLatin1StringView("]]>"));
      r = e >= n ? n : e + (encoded ? 6 : 3);
      continue;
    }
    if (At(a, QLatin1StringView("!--"))) {
      const qsizetype e = Find(a, encoded ? QLatin1StringView("--&gt;") : QLatin1StringView("-->"));
      r = e >= n ? n : e + (encoded ? 6 : 3);
      continue;
    }
    tag = p;
    break;
  }
  for (qsizetype q : passed)
    memo.insert(q, tag);
  m_steps += qint64(passed.size()) + 1;
  return tag;
}

bool Masker::SecretContent(qsizetype i, qsizetype& from, qsizetype& to, Deep& deep) const
{
  for (bool encoded : {false, true}) {
    const qsizetype o = Opener(i, encoded);
    if (o == 0)
      continue;
    qsizetype j = i + o;
    const qsizetype nameStart = j;
    while (j < n && NameChar(s[j]))
      ++j;
    m_steps += j - nameStart;
    if (j == nameStart || !NamesSecret(QStringView(s).mid(nameStart, j - nameStart)))
      return false;
    const QStringView name = QStringView(s).mid(nameStart, j - nameStart);
    const QStringView local = name.mid(name.lastIndexOf(u':') + 1);
    // The end of the opening tag; another tag opener first means it is broken.
    const qsizetype nameEnd = j;
    while (j < n && !Closer(j, encoded) && !Opener(j, encoded) && s[j] != u'<')
      ++j;
    m_steps += j - nameEnd;
    if (j >= n || !Closer(j, encoded))
      return false;
    if (j > 0 && s[j - 1] == u'/')
      return false;  // empty element
    from = j + Closer(j, encoded);
    // The content up to this element's closing tag.
    const qsizetype k = NextTag(from, encoded);
    if (k < n) {
      const qsizetype ko = Opener(k, encoded);
      if (ko > 0) {
        const qsizetype a = k + ko;
        const bool password = NamesSecret(name, false) && Closed(name, from, encoded);
        if (a >= n || s[a] != u'/') {
          if (password)
            deep = {local, from, encoded, 1};
          return false;  // a child element
        }
        qsizetype c = a + 1;
        const qsizetype cs = c;
        while (c < n && NameChar(s[c]))
          ++c;
        m_steps += c - cs;
        const QStringView closing = QStringView(s).mid(cs, c - cs);
        if (closing.mid(closing.lastIndexOf(u':') + 1).compare(local, Qt::CaseInsensitive) != 0) {
          if (password)
            deep = {local, from, encoded, 1};
          return false;  // another element closes first: not simple content
        }
      }
    }
    to = std::min(k, n);
    return true;
  }
  return false;
}

void Masker::MaskPair(qsizetype& i, qsizetype wordEnd, bool authorization)
{
  // i is at the separator; the word has been written.
  qsizetype j = i;
  while (j < n && (s[j] == u' ' || s[j] == u'\t'))
    ++j;
  if (authorization) {
    // Keep the scheme ("Basic", "Bearer"), mask its credentials to the end of the line.
    qsizetype w = j;
    while (w < n && s[w].isLetter())
      ++w;
    if (w > j && w < n && s[w] == u' ')
      j = w + 1;
    out += QStringView(s).mid(i, j - i);
    qsizetype e = j;
    while (e < n && s[e] != u'\r' && s[e] != u'\n')
      ++e;
    if (e > j)
      out += kStars;
    i = e;
    return;
  }
  // "Password=" ending its line: the value stands on the next one.
  qsizetype b = j;
  if (b < n && s[b] == u'\r')
    ++b;
  if (b < n && s[b] == u'\n')
    ++b;
  if (b > j) {
    while (b < n && (s[b] == u' ' || s[b] == u'\t'))
      ++b;
    j = b;
  }
  out += QStringView(s).mid(i, j - i);
  if (j < n && (s[j] == u'"' || s[j] == u'\'')) {
    const QChar q = s[j];
    qsizetype e = j + 1;
    // A doubled quote stands for one quote inside the value (connection texts write so).
    while (e < n && s[e] != u'\r' && s[e] != u'\n') {
      if (s[e] == q) {
        if (e + 1 < n && s[e + 1] == q) {
          e += 2;
          continue;
        }
        break;
      }
      ++e;
    }
    out += q;
    if (e > j + 1)
      out += kStars;
    i = e;  // the closing quote is written by the caller's loop
    return;
  }
  if (At(j, QLatin1StringView("&quot;"))) {
    const qsizetype e = Find(j + 6, QLatin1StringView("&quot;"));
    out += QLatin1StringView("&quot;");
    if (e > j + 6)
      out += kStars;
    i = e;
    return;
  }
  // Unquoted: up to the end of the pair (blanks and commas belong to the value).
  qsizetype e = j;
  while (e < n && s[e] != u';' && s[e] != u'&' && s[e] != u'<' && s[e] != u'\r' && s[e] != u'\n' && s[e] != u'"')
    ++e;
  if (e > j)
    out += kStars;
  i = e;
  Q_UNUSED(wordEnd);
}

void Masker::MaskDeep(qsizetype& i)
{
  const bool encoded = m_deep.Encoded;
  const qsizetype o = Opener(i, encoded);
  if (o == 0) {
    if (encoded && s[i] == u'<') {
      m_deep = {};  // the encoded text ends here, unclosed
      return;
    }
    // Text up to the next tag: masked whole.
    qsizetype e = i;
    bool blank = true;
    while (e < n && !Opener(e, encoded) && !(encoded && s[e] == u'<')) {
      blank = blank && s[e].isSpace();
      ++e;
    }
    out += blank ? QStringView(s).mid(i, e - i) : QStringView(kStars);
    i = e;
    return;
  }
  const qsizetype a = i + o;
  for (QLatin1StringView start : {QLatin1StringView("!--"), QLatin1StringView("![CDATA[")}) {
    if (!At(a, start))
      continue;
    const bool comment = start.size() == 3;
    const QLatin1StringView end = comment ? (encoded ? QLatin1StringView("--&gt;") : QLatin1StringView("-->"))
                                          : (encoded ? QLatin1StringView("]]&gt;") : QLatin1StringView("]]>"));
    const qsizetype e = Find(a, end);
    out += kStars;
    i = e >= n ? n : e + end.size();
    return;
  }
  // A tag: written as it stands; the password element's own closing tag ends the masking.
  const bool closing = a < n && s[a] == u'/';
  qsizetype c = closing ? a + 1 : a;
  const qsizetype cs = c;
  while (c < n && NameChar(s[c]))
    ++c;
  const QStringView name = QStringView(s).mid(cs, c - cs);
  const bool same = name.mid(name.lastIndexOf(u':') + 1).compare(m_deep.Local, Qt::CaseInsensitive) == 0;
  while (c < n && !Closer(c, encoded) && !Opener(c, encoded) && s[c] != u'<')
    ++c;
  const bool empty = c > 0 && c < n && s[c - 1] == u'/';
  if (c < n && Closer(c, encoded))
    c += Closer(c, encoded);
  out += QStringView(s).mid(i, c - i);
  i = c;
  if (same && closing && --m_deep.Depth == 0)
    m_deep = {};
  else if (same && !closing && !empty)
    ++m_deep.Depth;
}

QString Masker::Run()
{
  qsizetype i = 0;
  qsizetype maskFrom = -1, maskTo = -1;
  qsizetype counted = 0;
  while (i < n) {
    // The scans of this loop's steps all move i on: each character once, plus the step.
    m_steps += 1 + (i - counted);
    counted = i;
    if (m_deep.From >= 0 && i >= m_deep.From) {
      MaskDeep(i);
      continue;
    }
    if (maskFrom >= 0 && i >= maskFrom) {
      if (maskTo > maskFrom)
        out += kStars;
      i = std::max(i, maskTo);
      maskFrom = -1;
      continue;
    }
    const QChar c = s[i];
    if ((c == u'<' || c == u'&') && maskFrom < 0 && m_deep.From < 0) {
      qsizetype from = 0, to = 0;
      if (SecretContent(i, from, to, m_deep)) {
        maskFrom = from;
        maskTo = to;
      }
      out += c;
      ++i;
      continue;
    }
    if (WordChar(c) && c != u'.' && c != u'-' && (i == 0 || !WordChar(s[i - 1]))) {
      qsizetype e = i;
      while (e < n && WordChar(s[e]))
        ++e;
      const QStringView word = QStringView(s).mid(i, e - i);
      out += word;
      qsizetype j = e;
      if (j < n && (s[j] == u'"' || s[j] == u'\''))
        ++j;
      if (At(j, QLatin1StringView("&quot;")))
        j += 6;
      while (j < n && (s[j] == u' ' || s[j] == u'\t'))
        ++j;
      const bool sep = j < n && (s[j] == u'=' || s[j] == u':') && !(j + 1 < n && s[j + 1] == u'=');
      if (sep && (maskFrom < 0 || j < maskFrom)) {
        const bool auth = IsAuthorization(word);
        if (auth || NamesSecret(word)) {
          out += QStringView(s).mid(e, j + 1 - e);
          qsizetype k = j + 1;
          MaskPair(k, e, auth);
          i = k;
          continue;
        }
      }
      i = e;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}
}  // namespace

QString KorMaskSecrets(const QString& text, qint64* steps)
{
  Masker m(text);
  QString out = m.Run();
  if (steps)
    *steps = m.Steps();
  return out;
}
