/*
 * Serves the program's fixed code texts from tables that are built on first use and not changed
 * afterwards, so the references handed out stay valid until the program ends. There are two
 * shapes: plain lists, where the position of a text is its code, and choice lists, which pair a
 * stored value with a caption. Several choice lists are derived from plain ones, so moving a text
 * in group 6, group 17, the package types or the sending states changes the stored values there
 * too. A lookup with an unknown number or name gives an empty result and does not throw.
 */
#include "SabitListeleri.h"

#include <QHash>

namespace {

// Empty texts are kept, because in most lists here they hold the place of an unused code and keep
// the later texts on their own numbers. The literals are read as UTF-8, which the Turkish letters
// need.
QStringList L(std::initializer_list<const char*> items)
{
  QStringList l;
  for (const char* s : items)
    l << QString::fromUtf8(s);
  return l;
}

// The lambda runs once, on the first call, and C++ makes that initialization thread-safe. Later
// calls return the same hash, so SabitListe can hand out references into it.
const QHash<int, QStringList>& Lists()
{
  static const QHash<int, QStringList> lists = [] {
    QHash<int, QStringList> h;
    // Position is the code: the empty text at 3 puts "Acil Ünitesi" on 4, and the five empty ones
    // after "Konsültasyon" (13) put "Diğer" on 19. Removing a gap would give stored codes another
    // meaning.
    h.insert(1, L({"Poliklinik", "Laboratuvar", "Radyoloji", "", "Acil Ünitesi", "Diş Ünitesi", "", "", "Hasta Yatış",
                   "Ameliyat", "İlaç", "Sarf Malzemesi", "Kan Bilgisi", "Konsültasyon", "", "", "", "", "", "Diğer"}));
    // Groups 2 and 5 share this one list, so a change here reaches both.
    const QStringList gelis = L({"Muayene", "Kontrol", "Laboratuvar", "Radyoloji"});
    h.insert(2, gelis);
    h.insert(5, gelis);
    h.insert(3, L({"Muayene", "İşe Giriş Muayenesi", "Periyodik Muayene", "İş Kazası", "Sağlık Memuru Hizm.",
                   "Direkt Personel Sevki"}));
    h.insert(4, L({"A (+)", "A (-)", "B (+)", "B (-)", "AB (+)", "AB (-)", "0 (+)", "0 (-)", "<Yok>"}));
    h.insert(6, L({"Erkek", "Kadın"}));
    // The number in the caption repeats the position and must agree with it; the empty text for 3
    // keeps "4: Vazgeçti" on 4.
    h.insert(7, L({"0: Bekliyor", "1: Geldi", "2: Gelmedi", "", "4: Vazgeçti", "5: İptal"}));
    h.insert(8, L({"Muayene", "Fizik Tedavi", "Diyaliz", "Aşı"}));
    h.insert(9, L({"Doktor", "Hemşire", "İdari personel", "Hizmetli"}));
    // Sized to 20 empty texts first, since the assignments below go by index. Codes 3 to 9 and 13
    // to 19 stay empty.
    QStringList ch(20);
    ch[0] = QStringLiteral("Hasta ücretleri");
    ch[1] = QStringLiteral("Hastaya ücret iadesi");
    ch[2] = QStringLiteral("Hasta borç dekontu");
    ch[10] = QStringLiteral("Hastadan tahsilat");
    ch[11] = QStringLiteral("İndirim");
    ch[12] = QStringLiteral("Hastaya alacak dekontu");
    h.insert(11, ch);
    h.insert(12, L({"Bekar", "Evli", "Boşanmış", "Dul", "Belirtilmemiş"}));
    // The codes start at 1, so an empty text fills position 0; groups 16 and 17 do the same.
    h.insert(13, L({"", "1:Çalışan", "2:Emekli", "3:SSK Kurum Personeli", "4:Diğer"}));
    h.insert(14, L({"İlaç", "Malzeme"}));
    h.insert(15, L({"[0] Mal Alım Faturası", "[1] Mal Satış Faturası", "[2] Mal Giriş Fişi", "[3] Mal Çıkış Fişi",
                    "[4] Ambar Sevk Fişi", "[5] Kurum Faturası", "[6] Bireysel Fatura", "[7] Kurumsal Fatura",
                    "[8] Sarf Çıkış Fişi"}));
    h.insert(16, L({"", "1: Ön tanı", "2: Kesin tanı", "3: Ayırıcı tanı"}));
    // Regions 1 to 10 are the "(Eski)" ones and 11 to 23 the current ones. Bolgeler takes its
    // values from these positions, so an inserted entry would shift the stored region codes. The
    // first region is a single text written as two adjacent literals; a comma between them would
    // move every later region up by one.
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

// Returns a reference into the shared table, or to a static empty list, so the result is valid for
// any group number. Group 10 has no list and gives the empty one.
const QStringList& SabitListe(int Grup)
{
  static const QStringList none;
  const auto it = Lists().constFind(Grup);
  return it == Lists().constEnd() ? none : *it;
}

QString SabitAck(int Grup, int Deger)
{
  // Tested before the lookup because group 10 has no list here; the marker comes back for any
  // Deger, even a negative one.
  if (Grup == SabitTurOdemeTur)
    return QStringLiteral("JOIN GEREKLI");
  const QStringList& l = SabitListe(Grup);
  // The range check comes before the indexing, so a bad code from a record gives an empty text:
  // for group 6, code 1 is "Kadın" and code 2 is empty. An unused code inside the list is empty
  // too, so the caller can't tell the two apart with isEmpty().
  return Deger >= 0 && Deger < l.size() ? l[Deger] : QString();
}

const QStringList& RaporTurleri()
{
  // The number in each caption equals its position, which the two empty texts at 3 and 4 preserve.
  static const QStringList l = L({"", "1:Tedavi", "2:İş Göremezlik", "", "", "5:Doğum Öncesi Çalışabilir", "6:Analık",
                                  "7:Doğum", "8:Protez", "9:Maluliyet", "10:İlaç Kullanım", "11:İlaç Muafiyet"});
  return l;
}

namespace {
// Numbered entries: value i (from First) with the i-th text.
TSabitSecenekler Sayili(int First, std::initializer_list<const char*> Texts, bool AsText = false)
{
  TSabitSecenekler r;
  int i = First;
  for (const char* t : Texts) {
    // AsText decides the type of the stored value: the first entry from 1 carries the text "1"
    // when it is set and the integer 1 otherwise. Only the type differs; the numbering is the
    // same.
    r.append({AsText ? QVariant(QString::number(i)) : QVariant(i), QString::fromUtf8(t)});
    ++i;
  }
  return r;
}
// Coded entries: pairs of value text and caption.
TSabitSecenekler Kodlu(std::initializer_list<std::pair<const char*, const char*>> Pairs)
{
  // The values remain texts and the pairs keep their written order, so codes such as "00", "-1" or
  // "A" survive unchanged.
  TSabitSecenekler r;
  for (const auto& [v, t] : Pairs)
    r.append({QString::fromUtf8(v), QString::fromUtf8(t)});
  return r;
}
// The body regions of group 17 from First to 23, valued by their number.
TSabitSecenekler Bolgeler(int First)
{
  TSabitSecenekler r;
  // Reads the plain list instead of repeating it, so both region choices follow group 17. The
  // value is the position itself: Bolgeler(11) begins with 11, "Tüm Vücut Bölgesi", not with 1.
  const QStringList& l = SabitListe(SabitTurFtrVucutBolgesi);
  for (int i = First; i < l.size(); ++i)
    if (!l[i].isEmpty())
      r.append({i, l[i]});
  return r;
}
}  // namespace

// Alan must match the column name exactly, including case. The result is a reference into a static
// table or to a static empty list.
const TSabitSecenekler& RaporSabitListeleri(const QString& Alan)
{
  static const QHash<QString, TSabitSecenekler> lists = [] {
    QHash<QString, TSabitSecenekler> h;
    h.insert(QStringLiteral("TEDAVI_RAPOR_TURU"),
             Sayili(1, {"1: Diyaliz", "2: Hiperbarik Oksijen Tedavisi", "3: ESWT", "4: Tüpbebek Tedavisi",
                        "5: Fizik Tedavi ve Rehabilitasyon", "6: ESWL", "7: Fizik Tedavi ve Rehabilitasyon - Trafik Kazası"}));
    h.insert(QStringLiteral("FTR_VUCUT_BOLGESI_KODU"), Bolgeler(1));
    // Starts at 11, which leaves out the ten "(Eski)" regions that the FTR list above still
    // offers.
    h.insert(QStringLiteral("ESWT_VUCUT_BOLGESI_KODU"), Bolgeler(11));
    h.insert(QStringLiteral("FTR_TEDAVI_TURU"), Kodlu({{"A", "Ayaktan tedavi"}, {"Y", "Yatarak tedavi"}}));
    h.insert(QStringLiteral("DUZENLEME_TURU"), Sayili(1, {"Heyet", "Tek hekim"}));
    h.insert(QStringLiteral("RAPOR_DURUMU"), Kodlu({{"", "Asıl"}, {"1", "Taslak"}}));
    // The values are the texts "1" to "6", so "Trafik Kazası" is stored as "4". The captions carry
    // no number, so their order alone sets the code.
    h.insert(QStringLiteral("PROVIZYON_TIPI"), Sayili(1, {"Normal", "İş Kazası", "Acil", "Trafik Kazası", "Adli Vaka", "Meslek Hastalığı"}, true));
    // Counts from 0, unlike the other numbered lists of this function: "Hatalı" is 2.
    h.insert(QStringLiteral("MEDULA_DURUM"), Sayili(0, {"Hiç aktarılmamış", "Aktarılmış", "Hatalı"}));
    h.insert(QStringLiteral("IGR_RAPOR_TURU"),
             Sayili(1, {"1: İş Kazası", "2: Meslek Hastalığı", "3: Hastalık", "4: Analık", "5: Emzirme"}));
    h.insert(QStringLiteral("IGR_OLUM"), Sayili(1, {"1: Sağ", "2: Ölü"}, true));
    // The codes -1, 1 and 2 skip 0, so they are written as pairs and not counted by Sayili.
    h.insert(QStringLiteral("IGR_DEVAMMI"), Kodlu({{"-1", "-1: Hayır"},
                                                   {"1", " 1: Geçmişte gitmediği kontrol var. (Evet)"},
                                                   {"2", " 2: Devam eden raporu var. (Evet)"}}));
    h.insert(QStringLiteral("IGR_YATIS_DEVAM"),
             Sayili(1, {"1: Yatış yok.", "2: Yatış devam ediyor.", "3: Yatış var, taburcu olmuş.", "4: Karma (Yatıştan sonra ayaktan istirahat de verilmiş)."}, true));
    // Text values from "1" to "12". The order shown is the order here; sorting by the text value
    // would put "10" before "2".
    h.insert(QStringLiteral("IGR_DURUM"),
             Sayili(1, {"1 : Çalışır", "2 : Kontrol", "3 : 2. Rapor verildi", "4 : Sevkli", "5 : Hastane kapattı", "6 : Çalışır olup çakışma var", "7 : Kontrol olup çakışma var", "8 : Maluliyet azaltılabilir", "9 : Maluliyet sevk", "10: Analık çalışır(doğum öncesi)", "11: Analık çalışmaz(doğum öncesi)", "12: Analık dogum sonrası"}, true));
    h.insert(QStringLiteral("IGR_NUKS"), Sayili(1, {"1: Nüks var", "2: Nüks yok"}, true));
    h.insert(QStringLiteral("IGR_AVAKA_TKAZA"), Sayili(1, {"1: Adli vaka", "2: Trafik kazası", "3: Yok"}));
    h.insert(QStringLiteral("IGR_TABURCU_KODU"),
             Sayili(1, {"1: Şifa ile taburcu", "2: Haliyle taburcu", "3: Ölüm veya başka nedenle tedaviden vazgeçme", "4: Eve gönderilme", "5: Aynı kapsamlı baska bir hastaneye sevk", "6: Daha kapsamlı baska bir hastaneye sevk", "7: Orta dereceli bir baska bakım kurulusuna sevk", "8: Aile hekimi bakımı altında eve gönderilme", "9: Hastane içinde başka bir branşa sevk", "10:Vefat", "11:Diğer", "12:Yeşil kartlı sevk ile taburcu"}, true));
    h.insert(QStringLiteral("IGR_AN_RAPOR_TIPI"),
             Sayili(1, {"1: Doğum Öncesi Analık Raporu", "2: Doğum Sonrası Analık Raporu"}, true));
    h.insert(QStringLiteral("IGR_GEB_TIP"), Sayili(1, {"1: Tekil", "2: Çoğul"}, true));
    // Holds integers, while IGR_GEB_TIP just above holds texts; the last argument of Sayili makes
    // the difference.
    h.insert(QStringLiteral("IGR_NOR_SEZ_FOR"), Sayili(1, {"1: Normal", "2: Sezaryen", "3: Forsebs"}));
    // These codes have gaps and a leading zero, so they are stored as texts: "00" would become 0
    // as a number. The blank before the shorter codes in the captions only lines them up with the
    // three-digit ones.
    h.insert(QStringLiteral("IGR_YARA_TURU"),
             Kodlu({{"00", " 00 Yaranın türü bilinmeyen veya belirtilmemiş"},
                    {"10", " 10 Yaralar ve yüzeysel yaralanmalar"},
                    {"20", " 20 Kemik kırıkları"},
                    {"30", " 30 Çıkıklar,  burkulmalar ve incinmeler"},
                    {"40", " 40 Travma sonucu organ kaybı (bedenin bir parçasının kaybı)"},
                    {"50", " 50 Beyin sarsıntısı ve iç yaralanmalar"},
                    {"60", " 60 Yanıklar,  kaynar su ile kavrulma ve donmalar"},
                    {"70", " 70 Zehirlenme ve enfeksiyonlar"},
                    {"80", " 80 Suda boğulma ve nefesin kesilmesi"},
                    {"90", " 90 Ses, titreşim ve basınç etkileri"},
                    {"100", "100 Aşırı ısı, ışık ve radyasyon etkileri"},
                    {"110", "110 Şok"},
                    {"120", "120 Birden fazla sayıda yaralanmalar"},
                    {"999", "999 Diğer başlıklar altında içerilmeyen diğer belirtilmiş yaralanmalar"}}));
    h.insert(QStringLiteral("IGR_YARA_YERI"),
             Kodlu({{"00", " 0 Yaranın vücuttaki yeri belirtilmemiş"},
                    {"10", "10 Kafada meydana gelen belirtilmemiş alanlar"},
                    {"20", "20 Boyun; boyundaki omurilik ve omur dahil"},
                    {"30", "30 Sırt; sırttaki omurilik ve omur dahil"},
                    {"40", "40 Gövde ve organlar; belirtilmemiş alanlar"},
                    {"50", "50 Kollar; belirtilmemiş alanlar"},
                    {"60", "60 Bacaklar; belirtilmemiş alanlar"},
                    {"70", "70 Tüm beden ve çeşitli bölgeler; belirlenmemiş alanlar"},
                    {"99", "99 Vücudun yaralanmış diğer bölgelerinden yukarıda belirtilmemiş alanlar"}}));
    // The codes run on from "9" to the letters "A" and "B", so the column can't be treated as a
    // number.
    h.insert(QStringLiteral("KULLANIM_DOZ_BIRIM"),
             Kodlu({{"", ""}, {"1", "Adet"}, {"2", "Milimetre"}, {"3", "Miligram"}, {"4", "Gram"}, {"5", "Damla"}, {"6", "Ünite"}, {"7", "Kutu"}, {"8", "Mikrogram"}, {"9", "Mikrolitre"}, {"A", "Bin Ünite"}, {"B", "Milyon Ünite"}}));
    h.insert(QStringLiteral("KULLANIM_PERIYOT_BIRIM"),
             Kodlu({{"", ""}, {"1", "Dakika"}, {"2", "Saat"}, {"3", "Gün"}, {"4", "Hafta"}, {"5", "Ay"}, {"6", "Yıl"}, {"7", "Ömür Boyu"}}));
    h.insert(QStringLiteral("MALZEME_TURU"),
             Kodlu({{"1", "1 - BUT Kodlu"}, {"2", "2 - Emekli Sand. Protokol Kodlu"}, {"3", "3 - Kodsuz Malzeme"}}));
    h.insert(QStringLiteral("DOKTOR_TIP"), Sayili(1, {"Raporu isteyen", "Raporu veren"}));
    return h;
  }();
  static const TSabitSecenekler none;
  const auto it = lists.constFind(Alan);
  return it == lists.constEnd() ? none : *it;
}

namespace {
// The MSVS package types 5 to 64 by number. The names of the types the service definition
// offers are its own; the others are the names of their packages. Type 35 has no package.
const QStringList& MsvsTipAdlari()
{
  // Five empty texts come first so that "Hasta Ozluk Bilgileri" falls on 5, and the gap at 35
  // keeps "Kuduz Profilaksi Izlem" on 36. The last text, "Anne Olumu", is 64; a new type belongs
  // after it or in a gap.
  static const QStringList l = L({"", "", "", "", "", "Hasta Ozluk Bilgileri", "Hasta Kabul", "Muayene", "Hasta Cikis", "Recete",
                                  "Tetkik Talep", "Tetkik Sonucu", "Yas 15 49 Kadin Izlem", "Gebelik Bildirim", "Gebe Izlem",
                                  "Gebe Psikososyal Izlemi", "Gebelik Sonucu", "Dogum Bildirim", "Lohusa Izlem", "Bebek Cocuk Izlem",
                                  "Bebek Cocuk Psikososyal Izlem", "Bebek Cocuk Beslenme", "Genclik Sagligi Izlem", "Asi", "Asi Erteleme Iptal",
                                  "Asi Sonrasi Istenmeyen Etki", "Agiz Ve Dis Sagligi", "Yatan Hasta Kabul", "Yatan Hasta", "Yatan Hasta Cikis",
                                  "Bulasici Hastalik Olası Vaka", "Bulasici Hastalik Kesin Vaka", "Bildirimi Zorunlu Enfeksiyon Etkenleri", "Verem",
                                  "Verem Tarama", "", "Kuduz Profilaksi Izlem", "Paraziter Hastaliklar Vaka", "Sitma", "Hiv Tespit", "Hiv Izlem",
                                  "Kronik Hastalıklar", "Diyabet", "Obezite", "Kanser", "Toplum Tabanli Kanser Tarama", "Diyaliz",
                                  "Diyaliz Hastasi Izlem", "Intihar Girisimi Ve Kriz Tespit", "Intihar Girisimi Ve Kriz Izlem", "Kan Bagisi",
                                  "Kan Nakli Istenmeyen Ciddi Etki", "Madde Bagimliligi Bildirim", "Evde Saglik Hizmeti Ilk Izlem",
                                  "Evde Saglik Hizmeti Izlem", "Organ Nakli Bildirim", "Organ Nakli Izlem", "Kok Hucre Nakli Bildirim",
                                  "Kok Hucre Nakli Izlem", "Zehirlenme", "Kadina Yonelik Siddet", "Tutun Kullanimi", "Olum Bildirim", "Bebek Olumu",
                                  "Anne Olumu"});
  return l;
}
}  // namespace

QString MsvsTipAdi(int Tip)
{
  const QStringList& l = MsvsTipAdlari();
  // Types 0 to 4 and 35 are inside the list but empty, so they give the same result as a type
  // outside it, such as 65.
  return Tip >= 0 && Tip < l.size() ? l[Tip] : QString();
}

const QStringList& MsvsGonderimDurumlari()
{
  // The six empty texts after "Gönderilmiş" (2) and its next place, 3 to 8, keep "Gönderilmeyecek"
  // on 9.
  static const QStringList l = L({"Gönderilmemiş", "", "Gönderilmiş", "", "", "", "", "", "", "Gönderilmeyecek"});
  return l;
}

const TSabitSecenekler& SNetSabitListeleri(const QString& Alan)
{
  static const QHash<QString, TSabitSecenekler> lists = [] {
    QHash<QString, TSabitSecenekler> h;
    TSabitSecenekler tip;
    const QStringList& adlar = MsvsTipAdlari();
    // Gaps are skipped but i still counts them, so the value remains the type number. The caption
    // pads that number to two digits: type 7 becomes "07: Muayene".
    for (int i = 0; i < adlar.size(); ++i)
      if (!adlar[i].isEmpty())
        tip.append({i, QStringLiteral("%1: %2").arg(i, 2, 10, QLatin1Char('0')).arg(adlar[i])});
    h.insert(QStringLiteral("MSVS_TIP"), tip);
    TSabitSecenekler durum;
    const QStringList& d = MsvsGonderimDurumlari();
    // Leaves three entries, with the values 0, 2 and 9.
    for (int i = 0; i < d.size(); ++i)
      if (!d[i].isEmpty())
        durum.append({i, d[i]});
    // The three columns get the same list; a state added for one of them appears in all three.
    for (const char* alan : {"MSVS_DURUM", "SNET_DURUM", "SNET_DURUM_GI"})
      h.insert(QLatin1String(alan), durum);
    // Here 0 is "Gönderilmeyecek", while the sending states above use 9 for that text, so the two
    // sets of values can't be mixed.
    h.insert(QStringLiteral("MSVS_PAKET_DURUM"),
             Sayili(0, {"Gönderilmeyecek", "Ana Muayene (Protokol Üret)", "Ek Paket", "Girişimsel İşlem"}));
    h.insert(QStringLiteral("SNET_SINIF"), Sayili(1, {"1: Muayene", "2: Girişimsel İşlem", "3: Diş İşlemleri", "4: Tahlil",
                                                      "5: Hizmet", "6: Ameliyat"}));
    h.insert(QStringLiteral("SNET_MESAI"), Sayili(1, {"1: Mesai içi", "2: Mesai dışı"}));
    h.insert(QStringLiteral("SNET_EVDE"), Sayili(1, {"1: Evde değil", "2: Evde hizmet"}));
    h.insert(QStringLiteral("SNET_KESI_DETAY"), Sayili(1, {"1: %100 kesi", "2: Aynı kesi", "3: Ayrı kesi"}));
    h.insert(QStringLiteral("SNET_AML_KLINIK_DET"), Sayili(1, {"1: %100 kesi", "2: Aynı klinik", "3: Ayrı klinik"}));
    // The value is the percentage itself, 100, 50 or 30, not a running number.
    h.insert(QStringLiteral("SNET_KESI_ORANI"), TSabitSecenekler{{100, QStringLiteral("%100")},
                                                                 {50, QStringLiteral("%50")},
                                                                 {30, QStringLiteral("%30")}});
    h.insert(QStringLiteral("SNET_MUAYENE_TURU"),
             Kodlu({{"A", "Normal İlk Muayene"}, {"B", "Kontrol Muayenesi"}, {"C", "Adli Muayene"}, {"D", "Trafik Kazası Sonrası Muayene"}, {"E", "Acil Muayene"}, {"F", "Konsültasyon"}, {"G", "Seanslık İşlem"}}));
    // A numbering of its own, set by order alone: "Muayene" is 1 here but type 7 in MSVS_TIP, and
    // "Diyabet" is 5 here but 42 there.
    h.insert(QStringLiteral("SNET_VS_KODU"),
             Sayili(1, {"Muayene", "Ağız ve Diş Sağlığı", "Diyaliz İzlem", "Diyaliz Bildirim", "Diyabet", "Kanser",
                        "Gebe İzlem", "Gebe Psikososyal İzlem", "Bebek Çocuk Psikososyal İzlem", "Bebek Çocuk İzlem",
                        "Bebek Çocuk Beslenme", "Doğum Bildirim", "Gebelik Sonucu", "Lohusa İzlem",
                        "İntihar Girişimi ve Kriz Tespit", "İntihar Girişimi ve Kriz Bildirimi",
                        "Bulaşıcı Hastalık ve Olası Vaka Bildirimi", "Bulaşıcı Hastalık ve Kesin Vaka Bildirimi",
                        "Yatan Hasta", "Ölüm Bildirimi", "Tetkik Sonucu", "Gebe Psikososyal İzlem",
                        "Hasta Özlük Bilgileri", "Aşı"}));
    TSabitSecenekler cins;
    const QStringList& c = SabitListe(SabitTurCinsiyet);
    // Takes its values from group 6, so "Erkek" is 0 and "Kadın" is 1. No entry is skipped,
    // because that list has no gaps.
    for (int i = 0; i < c.size(); ++i)
      cins.append({i, c[i]});
    h.insert(QStringLiteral("CINSIYET"), cins);
    return h;
  }();
  static const TSabitSecenekler none;
  const auto it = lists.constFind(Alan);
  return it == lists.constEnd() ? none : *it;
}

const QStringList& MedulaDurumlari()
{
  // These states differ from the MSVS ones: "Gönderilmiş" is 5 here and 2 there, and
  // "Gönderilmeyecek" is 10 here and 9 there.
  static const QStringList l =
      L({"Planlanmış", "Gönderilmemiş", "", "Hatalı", "", "Gönderilmiş", "", "Faturalanmış", "", "", "Gönderilmeyecek"});
  return l;
}

// Must drop the same entries as DoluDegerler, since a caller pairs the two results by position.
// For MsvsGonderimDurumlari this gives three texts, and the second, "Gönderilmiş", belongs to the
// second value, 2.
QStringList DoluMetinler(const QStringList& DegereGore)
{
  QStringList r;
  for (const QString& s : DegereGore)
    if (!s.isEmpty())
      r << s;
  return r;
}

QVariantList DoluDegerler(const QStringList& DegereGore)
{
  QVariantList r;
  // The position in the full list is the value, so it is taken before the gaps close: the sending
  // states give 0, 2 and 9, not 0, 1 and 2.
  for (int i = 0; i < DegereGore.size(); ++i)
    if (!DegereGore[i].isEmpty())
      r << i;
  return r;
}
