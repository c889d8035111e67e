/*
 * Loads an ini file into memory once and answers every lookup from there. The constructor passes
 * the text to Parse only when ReadTextFile succeeded, so a file that cannot be read leaves the
 * object empty but without an error text. Parse fills one hash of keys per section, with names
 * lowered on the way in; the lookups lower theirs too, which is what makes matching ignore case.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

bool ReadTextFile(const QString& fileName, QString& text)
{
  text.clear();
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    return false;
  const QByteArray raw = f.readAll();
  if (f.error() != QFileDevice::NoError)
    return false;
  // The marks are tested on raw bytes before any decoding, and the two mark bytes are cut off so
  // that they don't end up in the first line.
  if (raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF")) {
    QStringDecoder dec(raw.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    text = dec(raw.mid(2));
    return true;
  }
  const QByteArray body = raw.startsWith("\xEF\xBB\xBF") ? raw.mid(3) : raw;
  QStringDecoder utf8(QStringConverter::Utf8);
  text = utf8(body);
  // The decoder knows of bad bytes only after it has run. A lone FD byte, for example, is invalid
  // UTF-8, so the whole body is decoded again as Latin-1 and gives "ý".
  if (utf8.hasError())
    text = QString::fromLatin1(body);
  return true;
}

QString FindFileIgnoringCase(const QString& dir, const QString& name)
{
  const QString exact = dir + name;
  if (QFileInfo(exact).isFile())
    return exact;
  const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
  // Sorting by name keeps the choice stable when several names differ only in case.
  const QStringList entries = d.entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0)
      return dir + e;
  return QString();
}

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName)
{
  QString text;
  m_loaded = ReadTextFile(fileName, text);
  if (m_loaded)
    Parse(text);
}

void TIniFile::Parse(const QString& text)
{
  // A zero character also turns up when UTF-16 text without a mark was decoded as UTF-8.
  if (text.contains(QChar(0))) {
    m_error = QStringLiteral("dosya metin değil");
    return;
  }
  QString section;
  bool inSection = false;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      const int close = line.indexOf(QLatin1Char(']'));
      if (close < 0) {
        // Sections read before the broken line stay in m_values, so lookups still answer from them
        // while Valid() is false.
        m_error = QStringLiteral("%1. satırdaki bölüm adı kapanmamış").arg(i + 1);
        return;
      }
      // For "[ Ayar ]" close is 7, so six characters are taken and trimmed to "ayar".
      section = line.mid(1, close - 1).trimmed().toLower();
      inSection = true;
      // Indexing creates the entry, so a section without keys still exists; a repeated header
      // continues the earlier one.
      m_values[section];
      continue;
    }
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0 || !inSection)
      continue;  // as Windows does: such lines are ignored
    const QString key = line.left(eq).trimmed().toLower();
    QString value = line.mid(eq + 1).trimmed();
    // Quotes go after trimming, so blanks inside them survive; a single quote character alone is
    // kept.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) && value.back() == value.front())
      value = value.mid(1, value.size() - 2);
    auto& keys = m_values[section];
    if (!keys.contains(key))
      keys.insert(key, value);
  }
}

bool TIniFile::SectionExists(const QString& section) const
{
  return m_values.contains(section.toLower());
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
  const auto s = m_values.constFind(section.toLower());
  return s != m_values.constEnd() && s->contains(key.toLower());
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
  const auto s = m_values.constFind(section.toLower());
  if (s == m_values.constEnd())
    return defaultValue;
  const auto v = s->constFind(key.toLower());
  return v == s->constEnd() ? defaultValue : *v;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
  bool ok = false;
  // A missing key reads as empty text, which fails to convert and so gives the default, as "12a"
  // does.
  const int n = ReadString(section, key).toInt(&ok);
  return ok ? n : defaultValue;
}
