/*
 * Keeps the fixed choice lists for provision, follow-up, treatment and discharge fields as pairs
 * of a stored value and a shown text, and fills combo boxes from them. Two helpers build the
 * lists, one for letter codes and one for numeric codes. Each list is a static local, built when
 * its function is first called and then returned by const reference. A caller passes one of them
 * to the combo filler, which keeps the order of the table.
 */
#include "ProvizyonListeleri.h"

#include "KorFillers.h"

#include <QComboBox>

namespace {
// Builds a list whose values are strings. The codes are plain ASCII letters, so Latin-1 is enough
// for them, but the texts hold Turkish letters and must be read as UTF-8, or a letter such as "İ"
// would come out as two wrong characters.
TProvizyonListesi Harfli(std::initializer_list<std::pair<const char*, const char*>> items)
{
  TProvizyonListesi l;
  for (const auto& [d, m] : items)
    l.append({QString::fromLatin1(d), QString::fromUtf8(m)});
  return l;
}

// Same as Harfli, but the value is handed over as an int and not as text: {10, "10: Ketem"}
// carries the number 10. Code that compares or looks up these values has to work with numbers.
TProvizyonListesi Sayili(std::initializer_list<std::pair<int, const char*>> items)
{
  TProvizyonListesi l;
  for (const auto& [d, m] : items)
    l.append({d, QString::fromUtf8(m)});
  return l;
}
}  // namespace

// The code stands twice in each entry, as the value and at the start of the text, and nothing
// compares the two, so a change has to be made in both places.
const TProvizyonListesi& ProvizyonTipleri()
{
  static const TProvizyonListesi l = Harfli({{"N", "N: Normal"},
                                             {"I", "I: İş Kazası"},
                                             {"A", "A: Acil"},
                                             {"T", "T: Trafik Kazası"},
                                             {"V", "V: Adli Vaka"},
                                             {"M", "M: Meslek Hastalığı"},
                                             {"K", "K: Kurum Sevki"},
                                             {"C", "C: Acil Hal"},
                                             {"H", "H: Bulaşıcı Hastalık"},
                                             {"R", "R: Koruyucu Sağlık"},
                                             {"L", "L: Analık"},
                                             {"G", "G: Afet Savaş Grev Lokavt"},
                                             {"U", "U: Bakıma Muhtaç"},
                                             {"D", "D: Doğal Afet"},
                                             {"E", "E: 3713/21"},
                                             {"S", "S: İstisnai Hal"}});
  return l;
}

// Letters are unique within this list but not across lists: "K" is "Komplikasyon" here and "Kurum
// Sevki" in ProvizyonTipleri. A stored letter can be read only together with the list it came
// from.
const TProvizyonListesi& TakipTipleri()
{
  static const TProvizyonListesi l = Harfli({{"N", "N: Normal"},
                                             {"E", "E: Eşlik Eden Hastalık"},
                                             {"U", "U: Uzayan Yatış"},
                                             {"K", "K: Komplikasyon"},
                                             {"T", "T: Tanı Amaçlı Günübirlik"},
                                             {"Y", "Y: Yoğun Bakım"},
                                             {"P", "P: Hizmetin İptal Olması veya Yarım Kalması"},
                                             {"S", "S: Kurum Sevkli Kontrol Muayenesi"},
                                             {"F", "F: Faturalanmış Uzayan Yatış"},
                                             {"B", "B: Faturalanmış Uzayan Yatış ve Yoğun Bakım"}});
  return l;
}

// The codes skip 3, so a position is not a code: 4 sits at index 3 and 20 at index 19. Read the
// value of an entry, not its index. The single-digit texts have a space before the colon, so
// cutting the text there would give "4 " and not "4".
const TProvizyonListesi& TedaviTipleri()
{
  static const TProvizyonListesi l = Sayili({{0, "0 : Normal Sorgu"},
                                             {1, "1 : Diyaliz"},
                                             {2, "2 : Fiziksel tedavi ve rehabilitasyon"},
                                             {4, "4 : Kemik iliği"},
                                             {5, "5 : Kök hücre nakli"},
                                             {6, "6 : Ekstrakorporeal fotoferez tedavisi"},
                                             {7, "7 : Hiperbarik oksijen tedavisi"},
                                             {8, "8 : ESWL"},
                                             {9, "9 : Ağız Protez tedavisi"},
                                             {10, "10: Ketem"},
                                             {11, "11: Tüp Bebek 1"},
                                             {12, "12: Tüp Bebek 2"},
                                             {13, "13: Diş Tedavisi"},
                                             {14, "14: Onkolojik Tedavi"},
                                             {15, "15: Plazmaferez Tedavisi"},
                                             {16, "16: ESWT"},
                                             {17, "17: Evde Bakım Hizmeti"},
                                             {18, "18: Analık Hali"},
                                             {19, "19: İş Göremezlik"},
                                             {20, "20: Ortodontik Tedavi"}});
  return l;
}

const TProvizyonListesi& TedaviTurleri()
{
  static const TProvizyonListesi l =
      Harfli({{"A", "A:Ayakta Tedavi"}, {"Y", "Y:Yatarak Tedavi"}, {"G", "G:Günübirlik Tedavi"}});
  return l;
}

// Codes start at 1, so the entry at index 0 has the value 1; the index cannot stand in for the
// code here either.
const TProvizyonListesi& TaburcuKodlari()
{
  static const TProvizyonListesi l = Sayili({{1, "1: Şifa ile taburcu"},
                                             {2, "2: Haliyle taburcu"},
                                             {3, "3: Ölüm veya başka nedenle tedaviden vazgeçme"},
                                             {4, "4: Eve gönderilme"},
                                             {5, "5: Aynı kapsamlı baska bir hastaneye sevk"},
                                             {6, "6: Daha kapsamlı baska bir hastaneye sevk\""},
                                             {7, "7: Orta dereceli bir baska bakım kurulusuna sevk"},
                                             {8, "8: Aile hekimi bakımı altında eve gönderilme"},
                                             {9, "9: Hastane içinde başka bir branşa sevk"},
                                             {10, "10:Vefat"},
                                             {11, "11:Diğer"},
                                             {12, "12:Yeşil kartlı sevk ile taburcu\""}});
  return l;
}

// Replaces whatever the combo held with the given list, each item showing the text and carrying
// the value as its data. The selection is lost on the way, so a caller that wants to keep the
// current value has to set it again afterwards.
void ProvizyonComboyaYukle(QComboBox* Combo, const TProvizyonListesi& Liste)
{
  // Without this a second fill would add the same entries again below the first ones.
  Combo->clear();
  for (const TProvizyonSecenek& s : Liste)
    Combo->addItem(s.Metin, s.Deger);  // the value as KorValueRole, as the other fillers
  // Runs last because clear() above would wipe out any item put in earlier.
  cxComboyaSecilmemisEkle(Combo);
}
