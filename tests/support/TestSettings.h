#pragma once
#include <QCoreApplication>
#include <QSettings>
#include <QString>

// Screens keep their layouts in QSettings: a test keeps them in a folder of its own,
// never in the user's settings.
inline void IsolateTestSettings(const QString& folder)
{
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
  QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
}
