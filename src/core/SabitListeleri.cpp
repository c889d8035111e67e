#include "SabitListeleri.h"

#include <QHash>

namespace {

QStringList L(std::initializer_list<const char*> items)
{
  QStringList l;
  for (const char* s : items)
    l << QString::fromUtf8(s);
  return l;
}

const QHash<int, QStringList>& Lists()
{
  static const QHash<int, QStringList> lists = [] {
    QHash<int, QStringList> h;
    h.insert(1, L({"Poliklinik", "Laboratuvar", "Radyoloji", "", "Acil Ünitesi", "Diş Ünitesi", "", "", "Hasta Yatış",
                   "Ameliyat", "İlaç", "Sarf Malzemesi", "Kan Bilgisi", "Konsültasyon", "", "", "", "", "", "Diğer"}));
    const QStringList gelis = L({"Muayene", "Kontrol", "Laboratuvar", "Radyoloji"});
    h.insert(2, gelis);
    h.insert(5, gelis);
    h.insert(3, L({"Muayene", "İşe Giriş Muayenesi", "Periyodik Muayene", "İş Kazası", "Sağlık Memuru Hizm.",
                   "Direkt Personel Sevki"}));
    h.insert(4, L({"A (+)", "A (-)", "B (+)", "B (-)", "AB (+)", "AB (-)", "0 (+)", "0 (-)", "<Yok>"}));
    h.insert(6, L({"Erkek", "Kadın"}));
    h.insert(7, L({"0: Bekliyor", "1: Geldi", "2: Gelmedi", "", "4: Vazgeçti", "5: İptal"}));
    h.insert(8, L({"Muayene", "Fizik Tedavi", "Diyaliz", "Aşı"}));
    h.insert(9, L({"Doktor", "Hemşire", "İdari personel", "Hizmetli"}));
    QStringList ch(20);
    ch[0] = QStringLiteral("Hasta ücretleri");
    ch[1] = QStringLiteral("Hastaya ücret iadesi");
    ch[2] = QStringLiteral("Hasta borç dekontu");
    ch[10] = QStringLiteral("Hastadan tahsilat");
    ch[11] = QStringLiteral("İndirim");
    ch[12] = QStringLiteral("Hastaya alacak dekontu");
    h.insert(11, ch);
    h.insert(12, L({"Bekar", "Evli", "Boşanmış", "Dul", "Belirtilmemiş"}));
    h.insert(13, L({"", "1:Çalışan", "2:Emekli", "3:SSK Kurum Personeli", "4:Diğer"}));
    h.insert(14, L({"İlaç", "Malzeme"}));
    h.insert(15, L({"[0] Mal Alım Faturası", "[1] Mal Satış Faturası", "[2] Mal Giriş Fişi", "[3] Mal Çıkış Fişi",
                    "[4] Ambar Sevk Fişi", "[5] Kurum Faturası", "[6] Bireysel Fatura", "[7] Kurumsal Fatura",
                    "[8] Sarf Çıkış Fişi"}));
    h.insert(16, L({"", "1: Ön tanı", "2: Kesin tanı", "3: Ayırıcı tanı"}));
    h.insert(17, L({"",
                    "(Eski) Yüz Bölgesi(Temporomandi bular eklem ve fasial sinir uygulamaları, sağ ve sol uygulama tek "
                    "uygulama olarak ödenir.)",
                    "(Eski) Boyun Bölgesi(Servikal Uygulama)",
                    "(Eski) Sırt Bölgesi(Torakal- Dorsal Uygulamalar)",
                    "(Eski) Bel Bölgesi(Lumbosakral Uygulamalar)",
                    "(Eski) Omuz Bölgesi(Sağ ve sol uygulama tek uygulama olarak ödenir)",
                    "(Eski) Dirsek Bölgesi(Sağ ve sol uygulama tek uygulama olarak ödenir)",
                    "(Eski) El-El Bileği Bölgesi(Sağ ve sol uygulama tek uygulama olarak öde",
                    "(Eski) Kalça Bölgesi(Sağ ve sol uygulama tek uygulama olarak ödenir)",
                    "(Eski) Diz Bölgesi(Sağ ve sol uygulama tek uygulama olarak ödenir)",
                    "(Eski) Ayak-Ayak Bileği Bölgesi(Sağ ve sol uygulama tek uygulama olarak ödenir)",
                    "Tüm Vücut Bölgesi", "Sağ Omuz Bölgesi", "Sol Omuz Bölgesi", "Sağ Dirsek Bölgesi",
                    "Sol Dirsek Bölgesi", "Sağ El-El Bileği Bölgesi", "Sol El-El Bileği Bölgesi", "Sağ Kalça Bölgesi",
                    "Sol Kalça Bölgesi", "Sağ Diz Bölgesi", "Sol Diz Bölgesi", "Sağ Ayak-Ayak Bileği Bölgesi",
                    "Sol Ayak-Ayak Bileği Bölgesi"}));
    return h;
  }();
  return lists;
}

}  // namespace

const QStringList& SabitListe(int Grup)
{
  static const QStringList none;
  const auto it = Lists().constFind(Grup);
  return it == Lists().constEnd() ? none : *it;
}

QString SabitAck(int Grup, int Deger)
{
  if (Grup == SabitTurOdemeTur)
    return QStringLiteral("JOIN GEREKLI");
  const QStringList& l = SabitListe(Grup);
  return Deger >= 0 && Deger < l.size() ? l[Deger] : QString();
}
