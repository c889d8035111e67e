#include "KorMetinLog.h"

#include "KorSahipDosya.h"

#include <QDateTime>
#include <QDir>

void KorMetinLogEkle(const QString& Klasor, const QString& DosyaOneki, const QString& Metin)
{
  if (DosyaOneki.endsWith(QLatin1String("_TEST")) || Klasor.isEmpty())
    return;
  // The lines hold phone numbers and what was sent to them: the owner's alone.
  if (!KorSahipKlasoru(Klasor))
    return;
  const QDateTime now = QDateTime::currentDateTime();
  KorSahipDosyasinaEkle(QDir(Klasor).filePath(DosyaOneki + QLatin1Char('_') + now.toString(QStringLiteral("yyyy-MM-dd")) +
                                              QStringLiteral(".TXT")),
                        (now.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("  ") + Metin + QStringLiteral("\r\n")).toUtf8());
}
