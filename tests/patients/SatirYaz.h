#pragma once
// One row of a fixture, its columns as "COLUMN" -> value over the defaults given.
#include "DM.h"

#include <QStringList>
#include <QVariantMap>

inline void SatirYaz(TDM& dm, const QString& Tablo, QVariantMap Varsayilan, const QVariantMap& Degerler)
{
  for (auto it = Degerler.begin(); it != Degerler.end(); ++it)
    Varsayilan.insert(it.key(), it.value());
  QStringList cols, marks;
  QVariantList vals;
  for (auto it = Varsayilan.begin(); it != Varsayilan.end(); ++it) {
    cols << it.key();
    marks << QStringLiteral("?");
    vals << it.value();
  }
  dm.AppConnection.Exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(Tablo, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        vals);
}
