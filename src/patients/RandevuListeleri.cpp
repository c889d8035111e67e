#include "RandevuListeleri.h"
#include "KorGirdi.h"

#include "KorError.h"

#include <QDateEdit>

const QStringList& IslemTurleri()
{
  static const QStringList l{QStringLiteral("Muayene"), QStringLiteral("Fizik Tedavi"), QStringLiteral("Diyaliz"),
                             QStringLiteral("Aşı")};
  return l;
}

const QStringList& RandevuDurumlari()
{
  static const QStringList l{QStringLiteral("0: Bekliyor"), QStringLiteral("1: Geldi"),   QStringLiteral("2: Gelmedi"),
                             QString(),                     QStringLiteral("4: Vazgeçti"), QStringLiteral("5: İptal")};
  return l;
}

const QStringList& GelisNedenleri()
{
  static const QStringList l{QStringLiteral("Muayene"), QStringLiteral("Kontrol"), QStringLiteral("Laboratuvar"),
                             QStringLiteral("Radyoloji")};
  return l;
}

QString ListeMetni(const QStringList& Liste, int Deger)
{
  return Deger >= 0 && Deger < Liste.size() ? Liste[Deger] : QString();
}

QString KodMetniSql(const QString& Sutun, const QStringList& Liste)
{
  QString s = QStringLiteral("case ") + Sutun;
  for (int i = 0; i < Liste.size(); ++i)
    if (!Liste[i].isEmpty())
      s += QStringLiteral(" when %1 then '%2'").arg(i).arg(Liste[i]);
  return s + QStringLiteral(" else '' end");
}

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

