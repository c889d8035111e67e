#pragma once
// The SKRS code-system service's answer as the SOAP stand-in sends it, for the tests of the
// screens that fetch code lists.
#include "WSSKRSSistemler.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline const QString kSkrsStandInPath = QStringLiteral("/skrs/WSSKRSSistemlerPort");

inline QByteArray SkrsKolon(const QString& ad, const QString& deger)
{
  return "<kodDegeriKolonu kolonAdi=\"" + ad.toUtf8() + "\"><kolonIcerigi kodDegeriKolonIcerigiTipi=\"TEXT\">" +
         deger.toHtmlEscaped().toUtf8() + "</kolonIcerigi></kodDegeriKolonu>";
}

// One code system's answer: rows of (code, name, active) under the given column names.
inline QByteArray SkrsCevabi(const QList<QStringList>& satirlar, const QStringList& sutunlar = {"KODU", "ADI", "AKTIF"})
{
  QByteArray inner = "<kodDegerleri>";
  for (const QStringList& s : satirlar) {
    inner += "<kodDegeriSatirlari>";
    for (int i = 0; i < sutunlar.size(); ++i)
      inner += SkrsKolon(sutunlar[i], s.value(i));
    inner += "</kodDegeriSatirlari>";
  }
  inner += "</kodDegerleri>";
  return "<ns2:SistemKodlariResponse xmlns:ns2=\"" + QByteArray(WSSKRSSistemler::SKRS_NS) +
         "\"><sistemKodlariOutput>" + inner + "</sistemKodlariOutput></ns2:SistemKodlariResponse>";
}
