#pragma once
#include "KorConnection.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <QString>

// The answer of a MEDULA operation as the stand-in sends it: the inner elements under the
// operation's response and return elements.
inline QByteArray MedulaCevabi(const char* op, const QByteArray& inner)
{
  return "<ns2:" + QByteArray(op) + "Response xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><" + QByteArray(op) + "Return>" +
         inner + "</" + QByteArray(op) + "Return></ns2:" + QByteArray(op) + "Response>";
}

// The texts of every element of the name in a request, in order.
inline QStringList Degerler(const QByteArray& body, const QString& element)
{
  QStringList r;
  const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(element));
  for (auto it = re.globalMatch(QString::fromUtf8(body)); it.hasNext();)
    r << it.next().captured(1);
  return r;
}

// The definitions every MEDULA 3 screen test stands on: one social security with its MEDULA
// code, one department with its branch code, one doctor and one service.
inline void MedulaTemelVerisi(TKorConnection& c)
{
  c.Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, MEDULA_KOD) values (1, 'SGK', 1, '1')"));
  c.Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU, DOKTOR_REF) values (1, 'DAHİLİYE', '1500', 1)"));
  c.Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, SICILNO) values (1, 'AHMET', 'YILMAZ', 'DR111')"));
  c.Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, RAPOR_NO_GEREKLI) values (1, '530.100', 'DİĞER İŞLEM', 0)"));
}
