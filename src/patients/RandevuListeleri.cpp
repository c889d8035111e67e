#include "RandevuListeleri.h"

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
