#include "KorMetinLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

void KorMetinLogEkle(const QString& Klasor, const QString& DosyaOneki, const QString& Metin)
{
  if (DosyaOneki.endsWith(QLatin1String("_TEST")) || Klasor.isEmpty())
    return;
  if (!QDir().mkpath(Klasor))
    return;
  const QDateTime now = QDateTime::currentDateTime();
  QFile f(QDir(Klasor).filePath(DosyaOneki + QLatin1Char('_') + now.toString(QStringLiteral("yyyy-MM-dd")) +
                                QStringLiteral(".TXT")));
  if (!f.open(QIODevice::Append | QIODevice::WriteOnly))
    return;
  f.write((now.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("  ") + Metin + QStringLiteral("\r\n")).toUtf8());
}
