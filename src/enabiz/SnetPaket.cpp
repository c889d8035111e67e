/*
 * Writes one MSVS package as a section element into a TSatirlar, driven by a static table rather
 * than by a routine per type. PaketYaz looks up the TPaket of the type and hands it to a
 * TPaketYazici, which walks its tree of TOge elements: Bilesen tests an element's rule, opens its
 * wrapper and calls the writer of its form, and groups and data parts call Bilesen again for their
 * children. Values come from a TMsvsDetay by item number, or from the row's date. Types in the
 * range but not in the table raise an EKorError, except 35, which writes nothing.
 */
#include "SnetPaket.h"

#include "KorError.h"
#include "SnetKaynak.h"
#include "SnetYazici.h"

#include <vector>

namespace SaglikNet {

namespace {

// Every OID of the packages lies under the ministry's root; the tables give its tail.
const QString kOidKok = QStringLiteral("2.16.840.1.113883.3.129.");

// Takes a tail or a full OID: "1.2.12" becomes "2.16.840.1.113883.3.129.1.2.12", while
// "2.16.840.1.113883.6.3" (ICD-10) is returned unchanged because it starts with "2.16.". A tail
// must therefore not start that way itself.
QString Oid(const char* Kuyruk)
{
  const QString k = QString::fromLatin1(Kuyruk);
  return k.startsWith(QLatin1String("2.16.")) ? k : kOidKok + k;
}

// When an element is written, judged on the KODU columns of its items: always, when one of
// them is not empty (a text that is not empty), when one of them is not null (an empty text
// counts as not null), or required (the first item must not be empty, else the package's
// message).
enum class EKural {
  Her,
  BosDegil,
  NullDegil,
  Zorunlu
};

// Maddeler holds item numbers. For BosDegil and NullDegil one passing item is enough, and an empty
// list passes nothing; Zorunlu reads the first number unchecked, so its list must not be empty.
struct TKosul {
  EKural Kural = EKural::Her;
  std::vector<int> Maddeler;
};
TKosul Her() { return {}; }
TKosul BosDegil(std::vector<int> m) { return {EKural::BosDegil, std::move(m)}; }
TKosul NullDegil(std::vector<int> m) { return {EKural::NullDegil, std::move(m)}; }
// The inner braces make a list of one number: Zorunlu(8) holds {8}, not eight elements.
TKosul Zorunlu(int m) { return {EKural::Zorunlu, {m}}; }

// DegerYaz relies on this order: CD to PQ must stay together, and their values 1 to 5 index its
// table of type names. A kind inserted among them needs its name at the same place there.
enum class EDeger {
  Yok,
  CD,
  TS,
  INT,
  REAL,
  PQ,
  ST,
  SabitCD
};

// A value: its kind and, for CD, its code system (a tail, or a full OID) and the system's
// name when it is not the element's display name; the unit of a PQ.
struct TDegerTuru {
  EDeger Tur = EDeger::Yok;
  const char* Sistem = "";
  const char* SistemAdi = nullptr;
  const char* Birim = "";
};
// Give SistemAdi when the code system is not called like the element: type 13 writes item 3 as
// "Babanın Kan Grubu" with the system name "Kan Grubu". Left null, the element's own name is
// written for both.
TDegerTuru CD(const char* Sistem, const char* SistemAdi = nullptr) { return {EDeger::CD, Sistem, SistemAdi, ""}; }
TDegerTuru TS() { return {EDeger::TS}; }
TDegerTuru INT() { return {EDeger::INT}; }
TDegerTuru REAL() { return {EDeger::REAL}; }
TDegerTuru PQ(const char* Birim) { return {EDeger::PQ, "", nullptr, Birim}; }

// A value of a data part: from an item, or one of the fixed coded values below.
struct TDegerYeri {
  TDegerTuru Tur;
  // Stays 0 for a fixed value, whose content is in Kod and Ad; 0 is not an item, and Kodu and Adi
  // return nothing for it.
  int Madde = 0;
  const char* Kod = "";
  const char* Ad = "";
};
TDegerYeri Deger(TDegerTuru Tur, int Madde) { return {Tur, Madde}; }
// An ST value is the item's Adi text, whereas the kinds CD to PQ are written from its Kodu.
TDegerYeri StDeger(int Madde) { return {{EDeger::ST}, Madde}; }
// Kod and Ad are kept in the TDegerYeri, which DegerYaz does not receive, so KisimYaz has to write
// these values itself. A fixed value put into the Tur of a Gozlem would write no value element.
TDegerYeri Sabit(const char* Kod, const char* Sistem, const char* SistemAdi, const char* Ad)
{
  return {{EDeger::SabitCD, Sistem, SistemAdi, ""}, 0, Kod, Ad};
}

// The parasitic-disease case writes the same address code, level and type for every patient.
const TDegerYeri kAdresKodu = Sabit("69966", "1.2.5", "Adres Kodu", "25 MAYIS");
const TDegerYeri kAdresKoduSeviyesi = Sabit("6", "1.2.424", "Adres Kodu Seviyesi", "Cadde/Sokak");
const TDegerYeri kAdresTipi = Sabit("1", "1.2.18", "Adres Tipi", "Sürekli İkamet Adresi");

// The item whose value is the row's service date ("yyyymmdd") instead of a detail.
constexpr int kSatirTarihi = -1;

// Bilesen chooses the writer by this. A new form needs a case there, else its wrapper would be
// opened and closed with nothing inside.
enum class EBicim {
  Gozlem,
  Grup,
  Kisim
};

// One element of a package, in wire order: a data element (observation), a repeating group
// (organizer) of components, or a data part (an act or observation with its values and its
// data elements in entry relationships).
struct TOge {
  EBicim Bicim = EBicim::Gozlem;
  const char* Kuyruk = "";
  // Not used for a Grup, since GrupYaz writes no code element.
  const char* Kod = "";
  // Serves three times: as display name, as the code system's name when the CD gives none, and in
  // the message of a failed Zorunlu rule.
  const char* Ad = "";
  TDegerTuru Tur;
  // The item of a Gozlem's single value; a data part lists its items in Degerler instead.
  int Madde = 0;
  TKosul Kosul;
  // A vector of the type being defined, which std::vector permits from C++17 on.
  std::vector<TOge> Alt;
  // Element name of a data part, read by KisimYaz only.
  const char* Etiket = "observation";
  std::vector<TDegerYeri> Degerler;
};

// With the default rule the element is written even when its item is empty: type 14 without item 1
// still gets KACINCI_GEBE_IZLEM, with nullFlavor "NI" as its value. To leave the element out
// instead, give it a rule on its own item, such as BosDegil({4}).
TOge Gozlem(const char* Kuyruk, const char* Kod, const char* Ad, TDegerTuru Tur, int Madde, TKosul Kosul = Her())
{
  TOge o;
  o.Kuyruk = Kuyruk;
  o.Kod = Kod;
  o.Ad = Ad;
  o.Tur = Tur;
  o.Madde = Madde;
  o.Kosul = std::move(Kosul);
  return o;
}

// The group's rule does not look at its children. Under Her the organizer is written even if no
// child passes, as with items 11 and 12 of type 42; BosDegil({7, 8}) there drops it when both
// items are empty.
TOge Grup(const char* Kuyruk, const char* Ad, TKosul Kosul, std::vector<TOge> Alt)
{
  TOge o;
  o.Bicim = EBicim::Grup;
  o.Kuyruk = Kuyruk;
  o.Ad = Ad;
  o.Kosul = std::move(Kosul);
  o.Alt = std::move(Alt);
  return o;
}

// A repeating group of one data element: one observation for each of its items that its
// own rule lets through.
TOge Tekrar(const char* GrupKuyruk, const char* Kuyruk, const char* Kod, const char* Ad, TDegerTuru Tur, TKosul Kosul,
            std::vector<std::pair<int, TKosul>> Maddeler)
{
  std::vector<TOge> alt;
  // Maddeler is taken by value, so the rules can be moved out of it.
  for (auto& [madde, kural] : Maddeler)
    alt.push_back(Gozlem(Kuyruk, Kod, Ad, Tur, madde, std::move(kural)));
  // The group's rule is tested first and can hide filled items: FETUS_KALP_SESI of type 14 has
  // NullDegil({2}), so a null item 2 also drops item 3.
  return Grup(GrupKuyruk, Ad, std::move(Kosul), std::move(alt));
}

// Degerler are written before Alt, and either may be empty: the act of type 42 has only data
// elements, the address parts of type 37 only values.
TOge Kisim(const char* Etiket, const char* Kuyruk, const char* Kod, const char* Ad, TKosul Kosul,
           std::vector<TDegerYeri> Degerler, std::vector<TOge> Alt)
{
  TOge o;
  o.Bicim = EBicim::Kisim;
  o.Etiket = Etiket;
  o.Kuyruk = Kuyruk;
  o.Kod = Kod;
  o.Ad = Ad;
  o.Kosul = std::move(Kosul);
  o.Degerler = std::move(Degerler);
  o.Alt = std::move(Alt);
  return o;
}

struct TPaket {
  // The key PaketYaz searches by; the first entry with it is used.
  int Tip;
  // The number that goes into the template ids. It equals Tip except for type 46, which is sent as
  // data set 47.
  int Veriseti;
  const char* Kod;
  const char* Ad;
  // Null for type 41, which reads only the row's date, and for type 46, where missing details show
  // up as the failed Zorunlu rule of item 1.
  const char* Etiket;  // the label of the missing-details message; null: no detail row needed
  bool DiyalizMesaji;  // the required-item message of the dialysis package, else the pregnancy one
  std::vector<TOge> Ogeler;
};

// The table is built on the first call and kept until the program ends, so a TPaketYazici can hold
// a reference to an entry. Its item numbers index the Kodu and Adi arrays of the details directly;
// the highest in use is 27.
const std::vector<TPaket>& Paketler()
{
  // How nested rules act, on type 13: with item 6 empty the whole group "Düşük Bilgileri" is left
  // out, even if item 7 is filled. With 6 filled and 7 empty the group is written, and
  // DUSUK_SAYISI in it gets an INT value with nullFlavor "NI".
  static const std::vector<TPaket> paketler{
      {13, 13, "GEBELIK_BILDIRIM", "Gebelik Bildirim Veriseti", "Gebelik bildirim", false, {Gozlem("3.4.326", "SON_ADET_TARIHI", "Son Adet Tarihi", TS(), 1), Gozlem("3.4.222", "KAN_GRUBU", "Kan Grubu", CD("1.2.12", "Kan Grubu"), 2), Gozlem("3.4.49", "BABANIN_KAN_GRUBU", "Babanın Kan Grubu", CD("1.2.12", "Kan Grubu"), 3, BosDegil({3})), Gozlem("3.4.76", "CANLI_DOGAN_BEBEK_SAYISI", "Canlı Doğan Bebek Sayısı", INT(), 4, BosDegil({4})), Gozlem("3.4.403", "OLU_DOGAN_BEBEK_SAYISI", "Ölü Doğan Bebek Sayısı", INT(), 5, BosDegil({5})), Grup("3.5.13.1", "Düşük Bilgileri", BosDegil({6}), {Kisim("act", "3.3.13.1", "DUSUK_BILGILERI", "Düşük Bilgileri", Her(), {}, {Gozlem("3.4.119", "DUSUK_TURU", "Düşük Türü", CD("1.2.152"), 6), Gozlem("3.4.118", "DUSUK_SAYISI", "Düşük Sayısı", INT(), 7)})}), Gozlem("3.4.227", "KACINCI_GEBELIK", "Kaçıncı Gebelik", INT(), 8, Zorunlu(8)), Gozlem("3.4.501", "ONCEKI_DOGUM_DURUMU", "Önceki Doğum Durumu", CD("1.2.501"), 9, Zorunlu(9))}},
      {14, 14, "GEBE_IZLEM", "Gebe Izlem Veriseti", "Gebe İzlem", false, {Gozlem("3.4.425", "KACINCI_GEBE_IZLEM", "Kaçıncı Gebe İzlem", CD("1.2.425"), 1), Tekrar("3.5.14.137", "3.4.137", "FETUS_KALP_SESI", "Fetus Kalp Sesi", INT(), NullDegil({2}), {{2, Her()}, {3, NullDegil({3})}}), Gozlem("3.4.167", "HEMOGLOBIN", "Hemoglobin", REAL(), 4, NullDegil({4})), Gozlem("3.4.182", "IDRARDA_PROTEIN", "İdrarda Protein", CD("1.2.36"), 5, NullDegil({5})), Tekrar("3.5.14.148", "3.4.148", "GEBELIKTE_RISK_FAKTORLERI", "Gebelikte Risk Faktörleri", CD("1.2.38"), BosDegil({6}), {{6, Her()}, {7, NullDegil({7})}, {8, NullDegil({8})}}), Tekrar("3.5.14.147", "3.4.147", "GEBELIK/LOHUSALIK_SEYRINDE_TEHLIKE_ISARETI", "Gebelik/Lohusalık Seyrinde Tehlike İşareti", CD("1.2.33", "Tehlike İşareti"), BosDegil({9}), {{9, Her()}, {10, NullDegil({10})}, {11, NullDegil({11})}}), Gozlem("3.4.87", "DEMIR_LOJISTIGI_VE_DESTEGI", "Demir Lojistiği ve Desteği", CD("1.2.139"), 12, BosDegil({12})), Gozlem("3.4.82", "D_VITAMINI_LOJISTIGI_VE_DESTEGI", "D Vitamini Lojistiği ve Desteği", CD("1.2.136"), 13, BosDegil({13}))}},
      {37, 37, "PARAZITER_HASTALIKLAR_VAKA", "Paraziter Hastaliklar Vaka Veriseti", "Paraziter Hastalık", false, {Grup("3.5.37.1", "Adres Bilgileri", Her(), {Kisim("observation", "3.3.37.1", "ADRES_BILGILERI", "Adres Bilgileri", BosDegil({2}), {StDeger(1), kAdresKodu, kAdresKoduSeviyesi, kAdresTipi}, {}), Kisim("observation", "3.3.37.1", "ADRES_BILGILERI", "Adres Bilgileri", BosDegil({5}), {StDeger(5), kAdresKodu, kAdresKoduSeviyesi, kAdresTipi}, {})}), Gozlem("3.4.254", "LABORATUVAR_TEYIDI", "Laboratuvar Teyidi", CD("1.2.254"), 9)}},
      {41, 41, "KRONIK_HASTALIKLAR", "Kronik Hastalıklar Veriseti", nullptr, false, {Gozlem("3.4.192", "ILK_TANI_TARIHI", "İlk Tanı Tarihi", TS(), kSatirTarihi)}},
      {42, 42, "DIYABET", "Diyabet Veriseti", "Diyabet", false, {Gozlem("3.4.192", "ILK_TANI_TARIHI", "İlk Tanı Tarihi", TS(), 1), Gozlem("3.4.67", "BEL_CEVRESI", "Bel Çevresi", INT(), 2, BosDegil({2})), Gozlem("3.4.214", "KALCA_CEVRESI", "Kalça Çevresi", PQ("cm"), 3, BosDegil({3})), Gozlem("3.4.95", "DIYABETLI_HASTA_BASVURU_NEDENI", "Diyabetli Hasta Başvuru Nedeni", CD("1.2.143"), 25), Tekrar("3.5.42.283", "3.4.283", "NEFROPATI", "Nefropati", CD("1.2.283"), BosDegil({4}), {{4, Her()}}), Gozlem("3.4.195", "INSULIN_POMPASI", "İnsülin Pompası", CD("1.2.195"), 5, BosDegil({5})), Gozlem("3.4.196", "INSULIN_POMPASI_ILK_VERILIS_TARIHI", "İnsülin Pompası İlk Veriliş Tarihi", TS(), 6, BosDegil({6})), Tekrar("3.5.42.194", "3.4.194", "INSULIN_ENJEKSIYON_YERLERI_MUAYENE_SONUCU", "İnsülin Enjeksiyon Yerleri Muayene Sonucu", CD("1.2.194"), BosDegil({7, 8}), {{7, BosDegil({7})}, {8, BosDegil({8})}}), Gozlem("3.4.126", "EGZERSIZ", "Egzersiz", CD("1.2.58"), 9), Gozlem("3.4.96", "DIYABET_HASTASINA_EGZERSIZ_ONERILME_DURUMU", "Diyabet Hastasına Egzersiz Önerilme Durumu", CD("1.2.144"), 10), Tekrar("3.5.42.97", "3.4.97", "DIYABET_ILAC_TEDAVI_SEKLI", "Diyabet İlaç Tedavi Şekli", CD("1.2.145"), Her(), {{11, BosDegil({11})}, {12, BosDegil({12})}}), Tekrar("3.5.42.98", "3.4.98", "DIYABET_KOMPLIKASYONLARI", "Diyabet Komplikasyonları", CD("1.2.146"), Her(), {{13, BosDegil({13})}, {14, BosDegil({14})}}), Gozlem("3.4.107", "DIYET_TEDAVISI_(TIBBI_BESLENME_TEDAVISI)", "Diyet Tedavisi (Tıbbi Beslenme Tedavisi)", CD("1.2.55"), 15), Tekrar("3.5.42.99", "3.4.99", "DIYABETLI_HASTA_AILE_OYKUSU", "Diyabetli Hasta Aile Öyküsü", CD("1.2.147"), Her(), {{16, BosDegil({16})}, {17, BosDegil({17})}}), Kisim("act", "3.3.42.1", "DIYABETLI_COCUK_BILGILERI", "Diyabetli Çocuk Bilgileri", BosDegil({18, 19, 20}), {}, {Gozlem("3.4.100", "DIYABETLI_COCUGUN_DOGUM_AGIRLIGI", "Diyabetli Çocuğun Doğum Ağırlığı", PQ("g"), 18, BosDegil({18})), Gozlem("3.4.101", "DIYABETLI_COCUGUN_DOGUM_HAFTASI", "Diyabetli Çocuğun Doğum Haftası", CD("1.2.148"), 19, BosDegil({19})), Gozlem("3.4.102", "DIYABETLI_COCUGUN_PUBERTE_GELISIMI", "Diyabetli Çocuğun Puberte Gelişimi", CD("1.2.149"), 20, BosDegil({20}))}), Gozlem("3.4.354", "TIROID_MUAYENESI", "Tiroid Muayenesi", CD("1.2.56"), 21), Gozlem("3.4.94", "DIYABET_EGITIMI", "Diyabet Eğitimi", CD("1.2.142"), 22), Tekrar("3.5.42.72", "3.4.72", "BIRLIKTE_GORULEN_EK_HASTALIKLAR", "Birlikte Görülen Ek Hastalıklar", CD("2.16.840.1.113883.6.3", "ICD-10"), BosDegil({23, 24}), {{23, BosDegil({23})}, {24, BosDegil({24})}})}},
      {44, 44, "KANSER", "Kanser Veriseti", "Kanser", false, {Gozlem("3.4.336", "TANI_YONTEMI", "Tanı Yöntemi", CD("1.2.59"), 1), Gozlem("3.4.359", "TUMORUN_YERI", "Tümörün Yeri", CD("1.2.60"), 2), Gozlem("3.4.171", "HISTOLOJIK_TIP", "Histolojik Tip", CD("1.2.61", "Histoloji"), 3), Gozlem("3.4.255", "LATERALITE", "Lateralite", CD("1.2.64"), 4, NullDegil({4})), Gozlem("3.4.290", "PALYATIF_BAKIM", "Palyatif Bakım", CD("1.2.290"), 5), Gozlem("3.4.311", "SEER_OZET_EVRE", "Seer Özet Evre", CD("1.2.62"), 6, NullDegil({6})), Gozlem("3.4.192", "ILK_TANI_TARIHI", "İlk Tanı Tarihi", TS(), 9), Tekrar("3.5.44.344", "3.4.344", "TEDAVI_YONTEMI", "Tedavi Yöntemi", CD("1.2.63"), NullDegil({7, 8}), {{7, NullDegil({7})}, {8, NullDegil({8})}})}},
      {46, 47, "DIYALIZ_HASTASI_IZLEM", "Diyaliz Hastasi İzlem Veriseti", nullptr, true, {Gozlem("3.4.427", "KULLANILAN_DIYALIZ_TEDAVISI", "Kullanılan Diyaliz Tedavisi", CD("1.2.427"), 1, Zorunlu(1)), Gozlem("3.4.83", "DAMAR_ERISIM_YOLU", "Damar Erişim Yolu", CD("1.2.137"), 2, BosDegil({2})), Gozlem("3.4.106", "DIYALIZOR_TIPI", "Diyalizör Tipi", CD("1.2.150"), 3, BosDegil({3})), Gozlem("3.4.295", "PERITONEAL_GECIRGENLIK", "Peritoneal Geçirgenlik", CD("1.2.295"), 4, BosDegil({4})), Gozlem("3.4.105", "DIYALIZE_GIRME_SIKLIGI", "Diyalize Girme Sıklığı", CD("1.2.82"), 5, BosDegil({5})), Tekrar("3.5.47.138", "3.4.138", "FOSFOR_BAGLAYICI_AJAN", "Fosfor Bağlayıcı Ajan", CD("1.2.161"), Zorunlu(6), {{6, Her()}, {7, BosDegil({7})}}), Tekrar("3.5.47.12", "3.4.12", "AKTIF_VITAMIN_D_KULLANIMI", "Aktif Vitamin D Kullanımı", CD("1.2.84"), Zorunlu(8), {{8, Her()}, {9, BosDegil({9})}}), Tekrar("3.5.47.18", "3.4.18", "ANEMI_TEDAVISI_YONTEMI", "Anemi Tedavisi Yöntemi", CD("1.2.80"), Zorunlu(10), {{10, Her()}, {11, BosDegil({11})}}), Gozlem("3.4.324", "SINEKALSET", "Sinekalset", CD("1.2.324"), 12), Gozlem("3.4.428", "KAN_AKIM_HIZI", "Kan Akım Hızı", CD("1.2.428"), 13, BosDegil({13})), Gozlem("3.4.429", "DIYALIZOR_ALANI", "Diyalizör Alanı", CD("1.2.429"), 14, BosDegil({14})), Gozlem("3.4.430", "PERITON_DIYALIZI_KATETER_TIPI", "Periton Diyalizi Kateter Tipi", CD("1.2.430"), 15, BosDegil({15})), Gozlem("3.4.431", "PERITON_DIYALIZ_KATETER_YERLESTIRME_YONTEMI", "Periton Diyaliz Kateter Yerleştirme Yöntemi", CD("1.2.431"), 16, BosDegil({16})), Gozlem("3.4.432", "PERITON_DIYALIZ_TUNEL_YONU", "Periton Diyaliz Tünel Yönü", CD("1.2.432"), 17, BosDegil({17})), Gozlem("3.4.433", "PERITON_DIYALIZI_KACINCI_KATETER", "Periton Diyalizi Kaçıncı Kateter", INT(), 18, BosDegil({18})), Tekrar("3.5.47.434", "3.4.434", "PERITON_DIYALIZI_KOMPLIKASYON", "Periton Diyalizi Komplikasyon", CD("1.2.434"), BosDegil({19}), {{19, Her()}, {20, BosDegil({20})}}), Gozlem("3.4.435", "SEANS_SURESI", "Seans Süresi", INT(), 21, BosDegil({21})), Gozlem("3.4.345", "TEDAVININ_SEYRI", "Tedavinin Seyri", CD("1.2.83"), 22, Zorunlu(22)), Gozlem("3.4.436", "ANTIHIPERTANSIF_ILAC_KULLANIM_DURUMU", "Antihipertansif İlaç Kullanım Durumu", CD("1.2.436"), 23, Zorunlu(23)), Grup("3.5.47.1", "Ağırlık Bilgileri", BosDegil({24}), {Kisim("observation", "3.3.47.1", "AGIRLIK_BILGILERI", "Ağırlık Bilgileri", Her(), {Deger(PQ("g"), 24)}, {Gozlem("3.4.440", "AGIRLIK_OLCUM_ZAMANI", "Ağırlık Ölçüm Zamanı", CD("1.2.440"), 25)}), Kisim("observation", "3.3.47.1", "AGIRLIK_BILGILERI", "Ağırlık Bilgileri", BosDegil({26}), {Deger(PQ("g"), 26)}, {Gozlem("3.4.440", "AGIRLIK_OLCUM_ZAMANI", "Ağırlık Ölçüm Zamanı", CD("1.2.440"), 27)})})}},
  };
  return paketler;
}

// The builders of the types 5 .. 64 that are not built, by type; empty for the built ones.
const char* const kOlusturucular[] = {
    "Hasta_Ozluk_Bilgileri_Ekle", "Hasta_Kabul_Ekle", "Muayene_Ekle", "Hasta_Cikis_Ekle", "Recete_Ekle",       // 5 .. 9
    "Tetkik_Talep_Ekle", "Tetkik_Sonucu_Ekle", "Yas_15_49_Kadin_Izlem_Ekle", "", "",                           // 10 .. 14
    "Gebe_Psikososyal_Izlemi_Ekle", "", "Dogum_Bildirim_Ekle", "Lohusa_Izlem_Ekle", "Bebek_Cocuk_Izlem_Ekle",  // 15 .. 19
    "Bebek_Cocuk_Psikososyal_Izlem_Ekle", "Bebek_Cocuk_Beslenme_Ekle", "Genclik_Sagligi_Izlem_Ekle", "Asi_Ekle",
    "Asi_Erteleme_Iptal_Ekle",  // 20 .. 24
    "Asi_Sonrasi_Istenmeyen_Etki_Ekle", "Agiz_Ve_Dis_Sagligi_Ekle", "Yatan_Hasta_Kabul_Ekle", "Yatan_Hasta_Ekle",
    "Yatan_Hasta_Cikis_Ekle",  // 25 .. 29
    "Bulasici_Hastalik_Olasi_Vaka_Ekle", "Bulasici_Hastalik_Kesin_Vaka_Ekle", "Bildirimi_Zorunlu_Enfeksiyon_Etkenleri_Ekle",
    "Verem_Ekle", "Verem_Tarama_Ekle",                                       // 30 .. 34
    "", "Kuduz_Profilaksi_Izlem_Ekle", "", "Sitma_Ekle", "Hiv_Tespit_Ekle",  // 35 .. 39
    "Hiv_Izlem_Ekle", "", "", "Obezite_Ekle", "",                            // 40 .. 44
    "Toplum_Tabanli_Kanser_Tarama_Ekle", "", "Diyaliz_Hastasi_Izlem_Ekle", "Intihar_Girisimi_Ve_Kriz_Tespit_Ekle",
    "Intihar_Girisimi_Ve_Kriz_Izlem_Ekle",  // 45 .. 49
    "Kan_Bagisi_Ekle", "Kan_Nakli_Istenmeyen_Ciddi_Etki_Ekle", "Madde_Bagimliligi_Bildirim_Ekle",
    "Evde_Saglik_Hizmeti_Ilk_Izlem_Ekle", "Evde_Saglik_Hizmeti_Izlem_Ekle",  // 50 .. 54
    "Organ_Nakli_Bildirim_Ekle", "Organ_Nakli_Izlem_Ekle", "Kok_Hucre_Nakli_Bildirim_Ekle", "Kok_Hucre_Nakli_Izlem_Ekle",
    "Zehirlenme_Ekle",                                                                                                  // 55 .. 59
    "Kadina_Yonelik_Siddet_Ekle", "Tutun_Kullanimi_Ekle", "Olum_Bildirim_Ekle", "Bebek_Olumu_Ekle", "Anne_Olumu_Ekle",  // 60 .. 64
};
// Type of the first name in kOlusturucular; subtracted from a type it gives the index.
constexpr int kIlkTip = 5;
constexpr int kSonTip = 64;
// 64 - 5 + 1 = 60 names. This guards the length only, not the order: a name put at the wrong place
// would still compile and be reported for another type.
static_assert(std::size(kOlusturucular) == kSonTip - kIlkTip + 1);
// Has neither a table entry nor a builder name, so without its own test in PaketYaz it would be
// passed over silently, as type 35 is.
constexpr int kGebelikSonucuTipi = 16;

// Owns nothing: it keeps references and a pointer to its arguments, which must outlive it.
// PaketYaz makes one as a temporary for a single Yaz call.
class TPaketYazici {
public:
  TPaketYazici(TSatirlar& y, const TPaket& Paket, const TMsvsDetay* Detay, const TSnetSatir& Satir)
      : m_y(y), m_paket(Paket), m_detay(Detay), m_satir(Satir)
  {
  }

  void Yaz()
  {
    // Tested before the first output, so y is still unchanged when the details are missing.
    if (m_paket.Etiket && !m_detay)
      throw EKorError(QString::fromUtf8(m_paket.Etiket) +
                      QStringLiteral(" MSVS bilgi paketi için detayların grilmesi gerekmektedir! \r"
                                     "Protokol içerisinde hizmet satırını sağ tıklayıp \r"
                                     "\"MSVS Bilgi Paketi Detayı\" seçeneğinden detayları giriniz."));
    const QString veriseti = QString::number(m_paket.Veriseti);
    m_y.Ac(QStringLiteral("section"));
    m_y.Bos(QStringLiteral("templateId"), {{"root", kOidKok + QStringLiteral("3.2.") + veriseti}});
    m_y.Bos(QStringLiteral("code"), {{"code", m_paket.Kod},
                                     {"codeSystem", "2.16.840.1.113883.3.129.2.2.2"},
                                     {"codeSystemName", "Veriseti"},
                                     {"displayName", m_paket.Ad}});
    m_y.Ac(QStringLiteral("entry"));
    m_y.Ac(QStringLiteral("organizer"), {{"classCode", "CLUSTER"}, {"moodCode", "EVN"}});
    m_y.Bos(QStringLiteral("templateId"), {{"root", kOidKok + QStringLiteral("3.3.") + veriseti + QStringLiteral(".0")}});
    m_y.Bos(QStringLiteral("statusCode"), {{"code", "completed"}});
    // A Zorunlu rule can throw from this loop, when the section, entry and organizer are already
    // open; y then holds an unfinished section and must not be sent.
    for (const TOge& o : m_paket.Ogeler)
      Bilesen(o, QStringLiteral("component"));
    m_y.Kapat(QStringLiteral("organizer"));
    m_y.Kapat(QStringLiteral("entry"));
    m_y.Kapat(QStringLiteral("section"));
  }

private:
  // Items count from 1. Number 0, kSatirTarihi and missing details all give a null QVariant, so
  // callers need no test of m_detay; a larger n must lie within the array.
  QVariant Kodu(int n) const { return m_detay && n > 0 ? m_detay->Kodu[size_t(n)] : QVariant(); }
  QString KoduMetni(int n) const
  {
    // Has to come before the call of Kodu, which returns null for this negative number. In Qt's
    // format MM is the month, mm would be minutes. An invalid date gives an empty text, which
    // DegerYaz turns into nullFlavor.
    if (n == kSatirTarihi)
      return m_satir.Trh.isValid() ? m_satir.Trh.toString(QStringLiteral("yyyyMMdd")) : QString();
    const QVariant v = Kodu(n);
    return v.isNull() ? QString() : v.toString();
  }
  QString Adi(int n) const { return m_detay && n > 0 ? m_detay->Adi[size_t(n)] : QString(); }

  // Not just a test: a Zorunlu rule whose item is empty throws here instead of returning false.
  bool Yazilir(const TOge& o) const
  {
    const TKosul& k = o.Kosul;
    switch (k.Kural) {
    case EKural::Her: return true;
    case EKural::BosDegil:
      for (int n : k.Maddeler)
        if (!KoduMetni(n).isEmpty())
          return true;
      return false;
    // Looks at the QVariant, not at its text. Hemoglobin of type 14 with an empty but not null
    // item 4 passes, and DegerYaz then writes it with nullFlavor "NI"; under BosDegil it would be
    // left out.
    case EKural::NullDegil:
      for (int n : k.Maddeler)
        if (!Kodu(n).isNull())
          return true;
      return false;
    case EKural::Zorunlu:
      // KoduMetni makes null, empty and missing details the same case. The name in the message is
      // that of the element carrying the rule, which for a repeating group is the group's.
      if (KoduMetni(k.Maddeler.front()).isEmpty())
        throw EKorError(m_paket.DiyalizMesaji
                            ? QStringLiteral("MSVS detaylarından \"") + QString::fromUtf8(o.Ad) +
                                  QStringLiteral("\" bilgisinin girilmesi zorunludur. ")
                            : QLatin1Char('"') + QString::fromUtf8(o.Ad) + QStringLiteral("\" bilgisi girilmesi zorunlu bilgidir."));
      return true;
    }
    // Not reached for the four rules, since each case returns or throws.
    return false;
  }

  // The element inside its wrapper (a component, or an entry relationship of a data part),
  // when its rule lets it through.
  void Bilesen(const TOge& o, const QString& Sarmal)
  {
    // Decided before the wrapper is opened, so an element that is left out leaves no empty
    // component behind.
    if (!Yazilir(o))
      return;
    // The typeCode belongs to entry relationships only; a component is written without attributes.
    if (Sarmal == QLatin1String("entryRelationship"))
      m_y.Ac(Sarmal, {{"typeCode", "COMP"}});
    else
      m_y.Ac(Sarmal);
    switch (o.Bicim) {
    case EBicim::Gozlem: GozlemYaz(o); break;
    case EBicim::Grup: GrupYaz(o); break;
    case EBicim::Kisim: KisimYaz(o); break;
    }
    m_y.Kapat(Sarmal);
  }

  void GozlemYaz(const TOge& o)
  {
    m_y.Ac(QStringLiteral("observation"), {{"classCode", "OBS"}, {"moodCode", "EVN"}});
    m_y.Bos(QStringLiteral("templateId"), {{"root", Oid(o.Kuyruk)}});
    Kod(o, "2.16.840.1.113883.3.129.2.2.7", "Veri Elemanı");
    // Passes the element's name along for a CD that names no code system.
    DegerYaz(o.Tur, o.Madde, o.Ad);
    m_y.Kapat(QStringLiteral("observation"));
  }

  void GrupYaz(const TOge& o)
  {
    m_y.Ac(QStringLiteral("organizer"), {{"moodCode", "EVN"}, {"classCode", "CLUSTER"}});
    m_y.Bos(QStringLiteral("templateId"), {{"root", Oid(o.Kuyruk)}});
    m_y.Bos(QStringLiteral("statusCode"), {{"code", "completed"}});
    // Children go through their own rules again, so some of them may be missing from a group that
    // is written.
    for (const TOge& a : o.Alt)
      Bilesen(a, QStringLiteral("component"));
    m_y.Kapat(QStringLiteral("organizer"));
  }

  void KisimYaz(const TOge& o)
  {
    // Kept for the closing call, which must name the same element as the opening one.
    const QString etiket = QString::fromLatin1(o.Etiket);
    if (etiket == QLatin1String("act"))
      m_y.Ac(etiket, {{"classCode", "ACT"}, {"moodCode", "EVN"}});
    else
      m_y.Ac(etiket, {{"classCode", "OBS"}, {"moodCode", "EVN"}});
    m_y.Bos(QStringLiteral("templateId"), {{"root", Oid(o.Kuyruk)}});
    Kod(o, "2.16.840.1.113883.3.129.2.2.3", "Veri Kısmı");
    // Fixed values are written here because their code and name are in d. The others go to
    // DegerYaz with the part's own name, since a TDegerYeri has no name for an item's value.
    for (const TDegerYeri& d : o.Degerler)
      if (d.Tur.Tur == EDeger::SabitCD)
        Cd(d.Kod, Oid(d.Tur.Sistem), QString::fromUtf8(d.Tur.SistemAdi), QString::fromUtf8(d.Ad));
      else
        DegerYaz(d.Tur, d.Madde, o.Ad);
    // Nested elements hang on entryRelationship here, unlike those of a group; the wrapper's name
    // is how Bilesen tells the two apart.
    for (const TOge& a : o.Alt)
      Bilesen(a, QStringLiteral("entryRelationship"));
    m_y.Kapat(etiket);
  }

  // Shared by data elements and data parts, which differ in the code system. Sistem is written as
  // given, so it must be a full OID, not a tail.
  void Kod(const TOge& o, const char* Sistem, const char* SistemAdi)
  {
    m_y.Bos(QStringLiteral("code"), {{"code", o.Kod},
                                     {"codeSystem", Sistem},
                                     {"codeSystemName", SistemAdi},
                                     {"codeSystemVersion", "2.0"},
                                     {"displayName", o.Ad}});
  }

  // Sistem must already have gone through Oid, as both callers see to.
  void Cd(const QString& Kod_, const QString& Sistem, const QString& SistemAdi, const QString& Ad)
  {
    m_y.Bos(QStringLiteral("value"), {{"xsi:type", "CD"},
                                      {"code", Kod_},
                                      {"codeSystem", Sistem},
                                      {"codeSystemName", SistemAdi},
                                      {"codeSystemVersion", "2.0"},
                                      {"displayName", Ad}});
  }

  // Writes the value of item n in the form t asks for; n may also be kSatirTarihi, which KoduMetni
  // resolves to the row's date.
  void DegerYaz(const TDegerTuru& t, int n, const char* OgeAdi)
  {
    // The schema takes no empty code, date or number: "no information" instead.
    static const char* const kTurler[] = {"", "CD", "TS", "INT", "REAL", "PQ"};
    // ST is outside this range, so an empty text is still passed on as an ST value, without
    // nullFlavor.
    if (t.Tur >= EDeger::CD && t.Tur <= EDeger::PQ && KoduMetni(n).isEmpty()) {
      // The enum value is the index: REAL is 4 and kTurler[4] is "REAL".
      m_y.Bos(QStringLiteral("value"), {{"xsi:type", kTurler[int(t.Tur)]}, {"nullFlavor", "NI"}});
      return;
    }
    switch (t.Tur) {
    // The code comes from Kodu and its display name from Adi of the same item; OgeAdi only stands
    // in for the system's name.
    case EDeger::CD: Cd(KoduMetni(n), Oid(t.Sistem), QString::fromUtf8(t.SistemAdi ? t.SistemAdi : OgeAdi), Adi(n)); break;
    case EDeger::TS: m_y.Bos(QStringLiteral("value"), {{"xsi:type", "TS"}, {"value", KoduMetni(n)}}); break;
    case EDeger::INT: m_y.Bos(QStringLiteral("value"), {{"xsi:type", "INT"}, {"value", KoduMetni(n)}}); break;
    case EDeger::REAL: m_y.Bos(QStringLiteral("value"), {{"xsi:type", "REAL"}, {"value", KoduMetni(n)}}); break;
    case EDeger::PQ:
      // The number is written as it was entered, with no conversion: item 24 of type 46 has to be
      // in grams already, because the unit says "g".
      m_y.Bos(QStringLiteral("value"), {{"xsi:type", "PQ"}, {"value", KoduMetni(n)}, {"unit", t.Birim}});
      break;
    case EDeger::ST: m_y.Metin(QStringLiteral("value"), Adi(n), {{"xsi:type", "ST"}}); break;
    // Fixed values never get here from KisimYaz, which writes them itself; Yok has no value to
    // write.
    case EDeger::SabitCD:
    case EDeger::Yok: break;
    }
  }

  TSatirlar& m_y;
  const TPaket& m_paket;
  // May be null, for types 41 and 46; read it through Kodu and Adi, which test for that.
  const TMsvsDetay* m_detay;
  // Only its date Trh is used, for kSatirTarihi.
  const TSnetSatir& m_satir;
};

}  // namespace

// Gives the name for a type that is not built: 15 reads index 15 - 5 = 10,
// "Gebe_Psikososyal_Izlemi_Ekle". An empty result does not mean that a type is built: it also
// comes back for types outside 5 to 64, for 16 and for 35.
QString PaketOlusturucuAdi(int MsvsTip)
{
  if (MsvsTip < kIlkTip || MsvsTip > kSonTip)
    return {};
  return QString::fromLatin1(kOlusturucular[MsvsTip - kIlkTip]);
}

void PaketYaz(TSatirlar& y, int MsvsTip, const TMsvsDetay* Detay, const TSnetSatir& Satir)
{
  // Types outside the range are passed over without an error, so a table entry with such a Tip
  // would never be reached.
  if (MsvsTip < kIlkTip || MsvsTip > kSonTip)
    return;
  if (MsvsTip == kGebelikSonucuTipi)
    throw EKorError(QStringLiteral("Gebelik sonucu henüz gerçeklenmemiş."));
  // The table comes before the names, so a type is written as soon as it has an entry here; its
  // name in kOlusturucular should then be emptied, since PaketOlusturucuAdi would go on returning
  // it.
  for (const TPaket& p : Paketler())
    if (p.Tip == MsvsTip) {
      TPaketYazici(y, p, Detay, Satir).Yaz();
      return;
    }
  const QString ad = PaketOlusturucuAdi(MsvsTip);
  // Only types with neither an entry nor a name pass this test in silence; a type that has a name
  // raises an error, so its package is not dropped unnoticed.
  if (!ad.isEmpty())
    throw EKorError(ad + QStringLiteral(" henüz gerçeklenmemiş."));
  // type 35 writes nothing
}

}  // namespace SaglikNet
