#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// A read-only Windows-style ini file, read the way the settings screens write it:
// section and key names match without regard to case, the first occurrence wins,
// values are trimmed and may be quoted, lines beginning with ';' or '#' are comments.
// UTF-8 and UTF-16 (with byte-order mark) texts are both read.
class TIniFile {
public:
  // Reads the file at once. A missing or unreadable file reads as empty; Loaded() says which.
  explicit TIniFile(const QString& fileName);

  const QString& FileName() const { return m_fileName; }
  bool Loaded() const { return m_loaded; }
  // False when the text could not be read as an ini file (binary data, a broken
  // section line); ErrorText then says why and where.
  bool Valid() const { return m_error.isEmpty(); }
  const QString& ErrorText() const { return m_error; }

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
  int ReadInteger(const QString& section, const QString& key, int defaultValue = 0) const;

private:
  void Parse(const QString& text);
  QString m_fileName;
  bool m_loaded = false;
  QString m_error;
  QHash<QString, QHash<QString, QString>> m_values;  // lower-case section -> lower-case key -> value
};

// Reads a whole text file whatever its encoding: UTF-16 LE/BE or UTF-8 by byte-order mark,
// else UTF-8 when it decodes cleanly, else Latin-1. False when the file cannot be read.
bool ReadTextFile(const QString& fileName, QString& text);

// The path of the file `name` in `dir` (which ends in "/"): the exact name when it exists,
// else the first file there whose name differs only in case; empty when there is none.
QString FindFileIgnoringCase(const QString& dir, const QString& name);
