#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Golden files of the wire forms: one element a line (the wire has no white space between
// elements). A form that differs is saved beside the test program as NAME.actual.
namespace SoapGolden {

inline QByteArray Read(const QString& name)
{
  QFile f(QStringLiteral(TIBROVA_GOLDEN_DIR "/") + name);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll().trimmed();
}

inline QByteArray Lines(QByteArray xml)
{
  return xml.replace("><", ">\n<").trimmed();
}

// Empty when the text matches the golden file; otherwise what to report.
inline QString Mismatch(const QString& name, const QByteArray& wire)
{
  const QByteArray actual = Lines(wire);
  const QByteArray golden = Read(name);
  if (!golden.isEmpty() && actual == golden)
    return {};
  QFile out(QDir::current().filePath(name + QStringLiteral(".actual")));
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    out.write(actual + '\n');
  return golden.isEmpty() ? QStringLiteral("golden file %1 missing").arg(name)
                          : QStringLiteral("%1 differs; the wire form is in %2").arg(name, out.fileName());
}

}  // namespace SoapGolden

#define SOAP_GOLDEN(name, wire)                                 \
  do {                                                          \
    const QString mismatch_ = SoapGolden::Mismatch(name, wire); \
    QVERIFY2(mismatch_.isEmpty(), qPrintable(mismatch_));       \
  } while (false)
