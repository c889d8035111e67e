/*
 * Builds the code lists that screens and SQL share for appointments, turns a stored value into its
 * text in C++ or in a query, and reads clock times strictly.
 */
#include "RandevuListeleri.h"
#include "KorGirdi.h"

#include "KorError.h"

#include <QDateEdit>

const TKorSecenekler& IslemTurleri()
{
  static const TKorSecenekler l{{0, QStringLiteral("Muayene")}, {1, QStringLiteral("Fizik Tedavi")}, {2, QStringLiteral("Diyaliz")}, {3, QStringLiteral("Aşı")}};
  return l;
}

const TKorSecenekler& RandevuDurumlari()
{
  static const TKorSecenekler l{{0, QStringLiteral("0: Bekliyor")}, {1, QStringLiteral("1: Geldi")}, {2, QStringLiteral("2: Gelmedi")}, {4, QStringLiteral("4: Vazgeçti")}, {5, QStringLiteral("5: İptal")}};
  return l;
}

const TKorSecenekler& GelisNedenleri()
{
  static const TKorSecenekler l{{0, QStringLiteral("Muayene")}, {1, QStringLiteral("Kontrol")}, {2, QStringLiteral("Laboratuvar")}, {3, QStringLiteral("Radyoloji")}};
  return l;
}

QString ListeMetni(const TKorSecenekler& Liste, int Deger) { return SecenekMetni(Liste, Deger); }

// TIP with IslemTurleri() gives "case TIP when 0 then 'Muayene' when 1 then 'Fizik Tedavi' … else
// '' end". The texts go between the quotes as they are, so a list used here must hold no
// apostrophe.
QString KodMetniSql(const QString& Sutun, const TKorSecenekler& Liste)
{
  QString s = QStringLiteral("case ") + Sutun;
  for (const TKorSecenek& e : Liste)
    if (!e.Metin.isEmpty())
      s += QStringLiteral(" when %1 then '%2'").arg(e.Deger.toInt()).arg(e.Metin);
  return s + QStringLiteral(" else '' end");
}

// Empty text is no time either and raises the error, so a caller that allows an empty time must
// test for it first.
QTime SaatOku(const QString& Saat, const QString& Alan)
{
  const QString s = Saat.trimmed();
  QTime t = QTime::fromString(s, QStringLiteral("H:mm"));
  if (!t.isValid())
    t = QTime::fromString(s, QStringLiteral("HH:mm"));
  if (!t.isValid())
    throw EKorError(QStringLiteral("%1 geçerli bir saat değil: \"%2\"").arg(Alan, s));
  return t;
}
