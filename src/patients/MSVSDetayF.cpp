/*
 * Builds an editing screen for one detail row whose numbered KODU and ADI columns mean something
 * different for each package type. A static table of pages and fields drives everything: the
 * constructor turns it into widgets, FormShow picks the page for MsvsTip and loads that page's
 * code lists and values, and ActionKaydetExecute walks the same table to derive the columns that
 * the bindings do not write. MsvsTip and KimlikRef have to be set before the screen is shown or a
 * copy is asked for. Code lists pass through three levels, the screen's own cache, TBL_REGISTRY
 * and then a download, and the ICD fields go through a registered picker.
 */
#include "MSVSDetayF.h"

#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "SKRSKodlari.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "VemSabitleri.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormMSVSDetayF)

namespace {

// Key of the ICD picker in TPickerRegistry. The ellipsis buttons are enabled by whether this key
// is registered at the moment the screen is built.
const QString kMSVSDetayFIcdSec = QStringLiteral("IcdSec");
// TIP value of the code list rows in TBL_REGISTRY. The reading and the clean-up below both filter
// on it, so a list kept under another TIP would look absent and be fetched again.
constexpr int kSkrsKayitTipi = 103;
// Longest text accepted for an ADI column. IcdSecExecute also falls back on it when the field
// reports no size of its own.
constexpr int kAdiGenislik = 50;
// Day zero of the stored day numbers: 1 January 1900 is day 2, and 1 January 2000 is day 36526.
const QDate kGunBasi(1899, 12, 30);
// The value of "<Seçilmemiş>": no code (the column stays empty).
const QVariant kBos(QMetaType::fromType<QString>());

// How a field of a page is edited, shown and written.
enum TAlanTuru {
  Skrs,      // a combo of an SKRS list on KODUn; ADIn the text shown
  Sabit,     // a combo of a list held here (Liste: "0-9", "1-15", "S1-20" with "<Seçilmemiş>", "T1-10" typed)
  KodMetin,  // free text on KODUn; ADIn the same text
  AdiMetin,  // free text on ADIn
  Tarih,     // a date, unbound: KODUn "yyyymmdd", ADIn the day number; shown from ADI Goster
  Sayi,      // a whole number, unbound: KODUn empty unless above 0, ADIn the number
  Icd,       // ICD code and name on ADIn through the picker; KODUn the code
};

// One field of a page. Kodu and Adi are column numbers, so {KodMetin, ..., 4, 0} writes KODU4 and
// leaves the ADI side alone. The values in the stored rows are tied to these numbers, so
// renumbering a field makes it read another field's old data.
struct TAlan {
  TAlanTuru Tur;
  // The widget's object name and its key in Editorler. The pointer is kept, not copied, so the
  // text has to outlive the static table.
  const char* Editor;
  // UTF-8 caption. The " *" in it is what the user sees as the mark of a required field; it is
  // display text, and Baslik() strips it for messages.
  const char* Baslik;
  int Kodu;  // 0: no KODU column written
  int Adi;   // 0: no ADI column written
  // For Skrs the code system whose list fills the combo, for Sabit the range that SabitDoldur
  // reads.
  const char* Liste = nullptr;
  int Goster = 0;  // dates: the ADI column shown (the written one when 0)
};

// Tip is matched against MsvsTip and also names the page widget (TabSheet13). It must be unique,
// because SayfaBul stops at the first match.
struct TSayfa {
  int Tip;
  const char* Baslik;
  QList<TAlan> Alanlar;
};

// Types 30 and 37 share one layout. They differ in the editor name prefix (Edit_30_ or Edit_37_)
// and in the code system of the two address level combos.
QList<TAlan> AdresAlanlari(int tip)
{
  const QString t = QString::number(tip);
  // The returned fields point into these byte arrays. Growing the list moves the QByteArray
  // objects but not their heap buffers, so pointers handed out earlier stay valid.
  static QList<QByteArray> adlar;  // the editor names live as long as the program
  auto ad = [&](const char* govde) -> const char* {
    adlar.append(QStringLiteral("Edit_%1_%2").arg(t, QLatin1String(govde)).toLatin1());
    return adlar.last().constData();
  };
  const char* seviye = tip == 30 ? "aa0e83ba-e9db-4817-80da-577fd6a17303" : "aa0e83ba-e9db-4817-80da-577fd6a17373";
  const char* adresTipi = "35f4968a-3e72-41ce-9ae4-f4d22f90ea2e";
  // The open address lines have Kodu 0, so they live in ADI1 and ADI5 alone, while their type,
  // level and code take the columns that follow.
  return {{AdiMetin, ad("AcikAdres1_1"), "Açık Adres 1 *", 0, 1},
          {Skrs, ad("Adres1Tipi_2"), "Adres 1 Tipi *", 2, 2, adresTipi},
          {Skrs, ad("Adres1KodSeviyesi_3"), "Adres 1 Kodu Seviyesi *", 3, 3, seviye},
          {KodMetin, ad("Adres1Kodu_4"), "Adres 1 Kodu *", 4, 4},
          {AdiMetin, ad("AcikAdres2_5"), "Açık Adres 2", 0, 5},
          {Skrs, ad("Adres2Tipi_6"), "Adres 2 Tipi", 6, 6, adresTipi},
          {Skrs, ad("Adres2KodSeviyesi_7"), "Adres 2 Kodu Seviyesi", 7, 7, seviye},
          {KodMetin, ad("Adres2Kodu_8"), "Adres 2 Kodu", 8, 8},
          {KodMetin, ad("LaboratuarTeyidi_9"), "Laboratuar Teyidi", 9, 9}};
}

// The table is built on the first call and then shared by every instance of the screen. SayfaBul
// hands out pointers into it, which is why it is const and static.
const QList<TSayfa>& Sayfalar()
{
  static const QList<TSayfa> s = [] {
    // Code systems used by more than one field are named once here. Fields with the same system
    // share one cached list, so both blood group combos cost a single load.
    const char* kan = "a3d6e943-5d85-4c75-ac72-709115974fb7";
    const char* risk = "ad9ae051-f75d-4180-b57f-38f45132a1b0";
    const char* tehlike = "86d2237f-1896-41cc-bfd5-7745cd576e2d";
    const char* enjeksiyon = "1b849d4c-bfcf-4124-b2b1-f2520210217a";
    const char* ilac = "72f8fe9d-cdfe-4d8d-b154-66e0e706f06a";
    const char* komplikasyon = "0d4c699c-06ca-4983-b3b5-617dd5def8e6";
    const char* oyku = "8cf96225-09f2-4e66-b1d3-5de56219a981";
    const char* tedavi = "2e62a245-c90b-4380-b1a5-0f67b444f388";
    const char* fosfor = "57ac14e2-c27f-4aa1-8044-169bfc826d9e";
    const char* vitD = "092fc5cb-1718-4d9e-a084-b666b2654021";
    const char* anemi = "6037979e-61af-473e-ac5a-f58839804c34";
    const char* periton = "feb54346-61ae-4c83-ae69-3c3fd159f47d";
    const char* olcum = "85a98ad5-7b53-45d6-aa6b-5b84127efbcc";
    QList<TSayfa> l;
    l.append({13, "Gebelik Bildirim", {{Tarih, "Edit_13_SonAdetTarihi_1", "Son Adet Tarihi *", 1, 1}, {Skrs, "Edit_13_KanGrubu_2", "Kan Grubu *", 2, 2, kan}, {Skrs, "Edit_13_BabaKanGrubu_3", "Babanın Kan Grubu", 3, 3, kan}, {Sabit, "Edit_13_CanliBebekSayisi_4", "Canlı Doğan Bebek Sayısı", 4, 4, "0-9"}, {Sabit, "Edit_13_OluBebekSayisi_5", "Ölü Doğan Bebek Sayısı", 5, 5, "0-9"}, {Skrs, "Edit_13_DusukTuru_6", "Düşük Türü", 6, 6, "1a3c91f6-9086-4963-94db-d2a19d5cb5f1"}, {Sabit, "Edit_13_DusukSayisi_7", "Düşük Sayısı", 7, 7, "0-9"}, {Sabit, "Edit_13_KacinciGebelik_8", "Kaçıncı Gebelik *", 8, 8, "1-15"}, {Skrs, "Edit_13_OncekiDogumDurumu_9", "Önceki Doğum Durumu *", 9, 9, "d7e6d65a-b82a-6717-e040-7c0a021654a2"}}});
    // Hemoglobin has Adi 0: the typed text goes to KODU4 and no ADI4 is derived at save.
    l.append({14, "Gebe İzlem", {{Skrs, "Edit_14_KacinciGebeIzlem_1", "Kaçıncı Gebe İzlem *", 1, 1, "a280b762-8804-4049-b587-7c471ff2cbee"}, {Sabit, "Edit_14_FetusKalpSesi_2", "Fetus Kalp Sesi 1", 2, 2, "S1-20"}, {Sabit, "Edit_14_FetusKalpSesi_3", "Fetus Kalp Sesi 2", 3, 3, "S1-20"}, {KodMetin, "Edit_14_Hemoglobin_4", "Hemoglobin * (Örnek: 13.15 )", 4, 0}, {Skrs, "Edit_14_IdrardaProtein_5", "İdrarda Protein *", 5, 5, "f3d218b5-1a31-4e67-a5f2-72f2d412a802"}, {Skrs, "Edit_14_GebelikteRisk_6", "Gebelikte Risk Faktörü 1 *", 6, 6, risk}, {Skrs, "Edit_14_GebelikteRisk_7", "Gebelikte Risk Faktörü 2", 7, 7, risk}, {Skrs, "Edit_14_GebelikteRisk_8", "Gebelikte Risk Faktörü 3", 8, 8, risk}, {Skrs, "Edit_14_GebelikteTehlike_9", "Gebelikte Tehlike İşareti  1 *", 9, 9, tehlike}, {Skrs, "Edit_14_GebelikteTehlike_10", "Gebelikte Tehlike İşareti  2", 10, 10, tehlike}, {Skrs, "Edit_14_GebelikteTehlike_11", "Gebelikte Tehlike İşareti  3", 11, 11, tehlike}, {Skrs, "Edit_14_DemirLojistik_12", "Demir Lojistiği ve Desteği *", 12, 12, "83c966d5-1054-451c-87c6-19a0e11b287b"}, {Skrs, "Edit_14_DVitLojistik_13", "D Vitamini Lojistiği ve Desteği *", 13, 13, "672986f8-5e0d-43a6-b417-37bdc59cd09b"}}});
    l.append({30, "Bulaşıcı Hastalık Olası Vaka", AdresAlanlari(30)});
    l.append({37, "Paraziter Hastalık", AdresAlanlari(37)});
    // The date has neither a KODU nor an ADI column to write but shows ADI1 through Goster, so
    // this page displays the first diagnosis date without storing it. Spirometri writes KODU5
    // alone.
    l.append({41, "Kronik Hast.", {{Tarih, "Edit_41_IlkTaniTrh_1", "İlk Tanı Tarihi *", 0, 0, nullptr, 1}, {Skrs, "Edit_41_Spirometri_2", "Spirometri", 5, 0, "183e952f-4a72-43ff-85ab-793e0e6f892a"}}});
    // IcdSecExecute looks up the two Icd editors by their literal names and uses 23 and 24 as
    // column numbers, so renaming or renumbering them here has to be matched there.
    l.append({42, "Diyabet", {{Tarih, "EditTANI_TRH2_1", "İlk Tanı Trh *", 1, 1}, {Sayi, "EditBEL_CEVRESI_2", "Bel Çevresi (cm)", 2, 2}, {Sayi, "EditKALCA_CEVRESI_3", "Kalça Çevr. (cm)", 3, 3}, {Skrs, "EditNEFROPATI_4", "Nefropati", 4, 4, "6338d7a6-20e3-4124-8538-9bf4a08a28c6"}, {Skrs, "EditINSULIN_POMPASI_5", "İnsülin Pompası", 5, 5, "bdced233-68b4-4264-86e7-a0a7985738e3"}, {Tarih, "EditINSULIN_POMPASI_TRH_6", "İnsülin Pompası İlk Veriliş Tarihi", 6, 6}, {Skrs, "EditENJEKSIYON_YERI_7", "İnsülin Enjks.Yer.Muayene Sonuç", 7, 7, enjeksiyon}, {Skrs, "EditENJEKSIYON_YERI_8", "İnsülin Enjks.Yer.Muayene Sonuç", 8, 8, enjeksiyon}, {Skrs, "EditEGZERSIZ_9", "Egzersiz *", 9, 9, "f61204f8-08d4-4aae-9032-893f58319183"}, {Skrs, "EditEGZERSIZ_ONERILME_10", "Egzersiz Önerilme Durumu *", 10, 10, "9eeb7a59-1c28-4283-ac81-3347268ccd79"}, {Skrs, "EditILAC_TEDAVI_SEKLI_11", "Diyabet İlaç Tedavi Şekli *", 11, 11, ilac}, {Skrs, "EditILAC_TEDAVI_SEKLI_12", "Diyabet İlaç Tedavi Şekli *", 12, 12, ilac}, {Skrs, "EditKOMLIKASYON_13", "Diyabet Komplikasyonları *", 13, 13, komplikasyon}, {Skrs, "EditKOMLIKASYON_14", "Diyabet Komplikasyonları *", 14, 14, komplikasyon}, {Skrs, "EditDIYET_15", "Diyet Tedavisi *", 15, 15, "8c0e3f06-e381-4415-9446-a6251d655f91"}, {Skrs, "EditAILE_OYKUSU_16", "Diyabetli Hasta Aile Öyküsü *", 16, 16, oyku}, {Skrs, "EditAILE_OYKUSU_17", "Diyabetli Hasta Aile Öyküsü *", 17, 17, oyku}, {Skrs, "EditDOGUM_AGIRLIGI_18", "Çocuk Doğum Ağırlığı", 18, 18, "7eff024d-9edb-4e99-a5ca-c35d72152bcf"}, {Skrs, "EditDOGUM_HAFTASI_19", "Çocuk Doğum Haftası", 19, 19, "f4fae3f4-7fbf-4319-8b79-2035ef3647fe"}, {Skrs, "EditPUBERTE_GELISIMI_20", "Çocuk Puberte Gelişimi", 20, 20, "00b6f165-eb7a-452f-b5d8-26d6c958a325"}, {Skrs, "EditTIROID_MUAYENESI_21", "Tiroid Muayenesi *", 21, 21, "1683b32e-0668-4c28-97b7-8d3245ae2f4d"}, {Skrs, "EditDIYABET_EGITIMI_22", "Diyabet Eğitimi *", 22, 22, "f007d4ed-302d-4b7a-897d-48240924bb2d"}, {Icd, "EditBIRLIKTE_GORULEN_23", "Birlikte Görülen Ek Hastalıklar", 23, 23}, {Icd, "EditBIRLIKTE_GORULEN_24", "Birlikte Görülen Ek Hastalıklar", 24, 24}, {Skrs, "EditBASVURU_NEDENI_25", "Başvuru Nedeni", 25, 25, "df7bb517-009b-4079-9aab-77b70afe437b"}}});
    l.append({44, "Kanser", {{Skrs, "EditTANI_YONTEMI", "Tanı Yöntemi *", 1, 1, "93a1500d-6ace-4a0e-accd-9a95ba756f82"}, {Skrs, "EditTUMORUN_YERI", "Tümörün Yeri *", 2, 2, kSKRSTumorYeriSistemKodu}, {Skrs, "EditHISTOLOJIK_TIP", "Histolojik Tip *", 3, 3, "c39c05d7-8022-34c4-e043-14031b0aeae3"}, {Skrs, "EditLATERALITE", "Lateralite", 4, 4, "9834f7a2-cb33-4ac5-bc3c-c557bda05484"}, {Skrs, "EditPALYATIF_BAKIM", "Palyatif Bakım *", 5, 5, "3127175a-b7cb-4700-9089-243bd9c1eae8"}, {Skrs, "EditSEER_OZET_EVRE", "Seer Özet Evre", 6, 6, "f564443f-b2e9-4004-b25e-124e2f96ea7a"}, {Skrs, "EditTEDAVI_YONTEMI1", "Tedavi Yönt. 1", 7, 7, tedavi}, {Skrs, "EditTEDAVI_YONTEMI2", "Tedavi Yönt. 2", 8, 8, tedavi}, {Tarih, "EditTANI_TRH", "İlk Tanı Trh *", 9, 9}}});
    l.append({47, "Diyaliz İzlem", {{Skrs, "Edit_47_KullanilanTedavi_1", "Kullanılan Diyaliz Tedavisi *", 1, 1, "d60416ba-f319-437b-8e02-e992d57a3612"}, {Skrs, "Edit_47_DamarErisimYolu_2", "Damar Erişim Yolu", 2, 2, "74c60a72-ef10-450a-9e95-0cdae6fe8490"}, {Skrs, "Edit_47_DiyalizorTipi_3", "Diyalizör Tipi", 3, 3, "ef5f5e04-7ad0-47e0-be5e-d8b508d19eda"}, {Skrs, "Edit_47_PeritonealGecirgenlik_4", "Peritoneal Geçirgenlik", 4, 4, "9b552b26-2bee-4000-8ff3-b954b9825a50"}, {Skrs, "Edit_47_DiyalizeGirmeSikligi_5", "Diyalize Girme Sıklığı", 5, 5, "ced10d4a-2e20-4c30-bd42-72740c66c348"}, {Skrs, "Edit_47_FosforBaglayiciAjan_6", "Fosfor Bağlayıcı Ajan 1 *", 6, 6, fosfor}, {Skrs, "Edit_47_FosforBaglayiciAjan_7", "Fosfor Bağlayıcı Ajan 2", 7, 7, fosfor}, {Skrs, "Edit_47_AktifVitaminDKullanimi_8", "Aktif Vitamin D Kullanımı 1 *", 8, 8, vitD}, {Skrs, "Edit_47_AktifVitaminDKullanimi_9", "Aktif Vitamin D Kullanımı 2", 9, 9, vitD}, {Skrs, "Edit_47_AnemiTedavisiYontemi_10", "Anemi Tedavisi Yöntemi *", 10, 10, anemi}, {Skrs, "Edit_47_AnemiTedavisiYontemi_11", "Anemi Tedavisi Yöntemi", 11, 11, anemi}, {Skrs, "Edit_47_Sinekalset_12", "Sinekalset *", 12, 12, "26abb1b8-2f2c-45ac-b8b5-fc6c572c012a"}, {Skrs, "Edit_47_KanAkimHizi_13", "Kan Akım Hızı", 13, 13, "c4bdb87e-da85-47fd-ab05-c5f6633d22e9"}, {Skrs, "Edit_47_DiyalizozAlani_14", "Diyalizör Alanı", 14, 14, "a96fa435-723f-43d5-b5c2-26baf2871354"}, {Skrs, "Edit_47_PeritonDiyaliziKateterTipi_15", "Periton Diyalizi Kateter Tipi", 15, 15, "2bf0796b-a8fd-4c51-81a3-59ef5e8d6a10"}, {Skrs, "Edit_47_PeritonDiyaliziKateterYerlestirme_16", "Periton Diyaliz Kateter Yerleştirme Yöntemi", 16, 16, "1ba51ab0-da51-4abf-828a-ac386459d265"}, {Skrs, "Edit_47_PeritonDiyaliziTunelYonu_17", "Periton Diyaliz Tünel Yönü", 17, 17, "3c6d5d1c-12d9-4570-a1e5-1a76d595b40a"}, {Sabit, "Edit_47_PeritonDiyaliziKacinciKateter_18", "Periton Diyalizi Kaçıncı Kateter", 18, 18, "T1-10"}, {Skrs, "Edit_47_PeritonDiyaliziKomplikasyon_19", "Periton Diyalizi Komplikasyon", 19, 19, periton}, {Skrs, "Edit_47_PeritonDiyaliziKomplikasyon_20", "Periton Diyalizi Komplikasyon", 20, 20, periton}, {KodMetin, "Edit_47_SeansSuresi_21", "Seans Süresi", 21, 21}, {Skrs, "Edit_47_TedavininSeyri_22", "Tedavinin Seyri *", 22, 22, "850f9005-04ba-4c45-86f5-34cffdce02b1"}, {Skrs, "Edit_47_Antihipertansif_23", "Antihipertansif İlaç Kul.Durumu *", 23, 23, "c3b1c7db-fc3a-4a8c-9c02-0583215eed24"}, {KodMetin, "Edit_47_Agirlik1_24", "Ağırlık 1 (g) *", 24, 24}, {Skrs, "Edit_47_Agirlik1OlcumZamani_25", "Ölçüm Zamanı *", 25, 25, olcum}, {KodMetin, "Edit_47_Agirlik2_26", "Ağırlık 2 (g) *", 26, 26}, {Skrs, "Edit_47_Agirlik2OlcumZamani_27", "Ölçüm Zamanı *", 27, 27, olcum}}});
    return l;
  }();
  return s;
}

// Gives nullptr for a type without a page. FormShow then closes the screen, and the save falls
// through to the base class.
const TSayfa* SayfaBul(int tip)
{
  for (const TSayfa& s : Sayfalar())
    if (s.Tip == tip)
      return &s;
  return nullptr;
}

QString Kodu(int n) { return QStringLiteral("KODU%1").arg(n); }
QString Adi(int n) { return QStringLiteral("ADI%1").arg(n); }
// "Hemoglobin * (Örnek: 13.15 )" becomes "Hemoglobin (Örnek: 13.15 )": the mark is removed
// wherever it stands, not just at the end.
QString Baslik(const TAlan& a) { return QString::fromUtf8(a.Baslik).remove(QStringLiteral(" *")).trimmed(); }

// The text of a name column as the box shows it: one that does not fit is refused naming the
// box, never stored cut.
QString AdiMetni(const TAlan& a, const QString& metin)
{
  const QString t = KorSatirMetni(Baslik(a), metin);
  KorUzunlukDenetle(Baslik(a), t, kAdiGenislik);
  return t;
}

// The two prefixed forms have to be tested before the split. "S1-20" taken as a plain range would
// give "S1", which converts to 0, and so a list from 0 to 20 without the unset entry.
void SabitDoldur(QComboBox* c, const QString& liste)
{
  if (liste == QLatin1String("S1-20")) {
    c->addItem(SecilmemisText(), kBos);
    for (int i = 1; i <= 20; ++i)
      c->addItem(QString::number(i), QString::number(i));
    return;
  }
  if (liste == QLatin1String("T1-10")) {
    // Typing is allowed, so the text may match no item. The save therefore judges this combo by
    // its text and not by its item data.
    c->setEditable(true);
    for (int i = 1; i <= 10; ++i)
      c->addItem(QString::number(i), QString::number(i));
    return;
  }
  const QStringList p = liste.split(QLatin1Char('-'));
  // Both ends are included: "0-9" gives ten entries and "1-15" fifteen. Text and data are the same
  // string, so KODU and ADI end up equal.
  for (int i = p.value(0).toInt(); i <= p.value(1).toInt(); ++i)
    c->addItem(QString::number(i), QString::number(i));
}

}  // namespace

// The widgets belong to their Qt parents; the hash just points at them. The lists are kept per
// screen instance, so a newly opened screen reads the registry again.
struct TFormMSVSDetayF::Impl {
  QHash<QString, QWidget*> Editorler;
  QHash<int, int> SayfaNo;                                      // package type -> page
  QHash<QString, QList<std::pair<QString, QString>>> Listeler;  // code system -> (code, text), read once per screen
};

// Pages for all types are built here because MsvsTip is still -1 while the constructor runs. The
// Skrs combos stay empty until FormShow, so building the screen loads no code list.
TFormMSVSDetayF::TFormMSVSDetayF(QWidget* parent) : TFormQueryF(parent), d(std::make_unique<Impl>())
{
  setObjectName(QStringLiteral("FormMSVSDetayF"));
  setWindowTitle(QStringLiteral("MSVS Detay Bilgileri"));
  if (auto* dm = static_cast<TDM*>(Dm()))
    QueryEsitle(dm->MsvsDetay);
  // First called from SkrsKomboYukle, so replacing it any time before the screen is shown takes
  // full effect.
  SkrsGetir = [](const QString& s) { return SKRSKodlariGetir(s); };
  auto* main = new QVBoxLayout(GroupBox1);
  main->setContentsMargins(4, 4, 4, 4);
  PageControl1 = new QStackedWidget(GroupBox1);  // the tab headers are hidden: the type picks the page
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  main->addWidget(PageControl1, 1);
  for (const TSayfa& s : Sayfalar()) {
    auto* sayfa = new QWidget;
    sayfa->setObjectName(QStringLiteral("TabSheet%1").arg(s.Tip));
    auto* sl = new QVBoxLayout(sayfa);
    auto* baslik = new QLabel(QString::fromUtf8(s.Baslik), sayfa);
    QFont f = baslik->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    baslik->setFont(f);
    sl->addWidget(baslik);
    // Long pages in two columns.
    const int kolon = s.Alanlar.size() > 13 ? 2 : 1;
    // Rounds up, so an odd count leaves the gap at the end of the second column: 25 fields give 13
    // rows, 27 give 14. A page of exactly 13 fields still stays in one column.
    const int satir = int((s.Alanlar.size() + kolon - 1) / kolon);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    for (int i = 0; i < s.Alanlar.size(); ++i) {
      const TAlan& a = s.Alanlar[i];
      QWidget* e = nullptr;
      QWidget* hucre = nullptr;
      switch (a.Tur) {
      case Skrs:
      case Sabit: {
        auto* c = new QComboBox(sayfa);
        c->setMinimumWidth(260);
        // Fixed ranges need no database and are filled at once.
        if (a.Tur == Sabit)
          SabitDoldur(c, QLatin1String(a.Liste));
        e = c;
        break;
      }
      case Tarih: {
        auto* t = KorTarihKutusuYeni(sayfa, QString());
        t->setMaximumWidth(130);
        e = t;
        break;
      }
      case Sayi:
      case KodMetin:
      case AdiMetin: {
        auto* l = new QLineEdit(sayfa);
        if (a.Tur == Sayi)
          l->setMaximumWidth(90);
        e = l;
        break;
      }
      case Icd: {
        auto* l = new QLineEdit(sayfa);
        // Read-only because the save cuts the code out of the first ten characters. Free typing
        // would break that layout, so changes go through the picker.
        l->setReadOnly(true);
        auto* b = new QToolButton(sayfa);
        b->setText(QStringLiteral("..."));
        b->setObjectName(QLatin1String(a.Editor) + QStringLiteral("_Sec"));
        b->setEnabled(TPickerRegistry::Has(kMSVSDetayFIcdSec));
        const int no = a.Adi;
        connect(b, &QToolButton::clicked, this, [this, no] { IcdSecExecute(no); });
        // The cell holds the box and its button together, while e remains the line edit, so
        // naming, lookup and binding reach the editor and not the wrapper.
        hucre = new QWidget(sayfa);
        auto* h = new QHBoxLayout(hucre);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(l, 1);
        h->addWidget(b);
        KorKutuDugmesi(l, b);
        e = l;
        break;
      }
      }
      e->setObjectName(QLatin1String(a.Editor));
      // One hash serves all pages, so editor names must be unique across the whole table; a
      // repeated name would hide the earlier widget from Editor().
      d->Editorler.insert(e->objectName(), e);
      // Tarih and Sayi are left unbound because what they show differs from what is stored.
      // FormShow fills them and ActionKaydetExecute converts them back. The kinds bound here need
      // a column number above 0, or they would ask for KODU0 or ADI0.
      if (a.Tur == Skrs || a.Tur == Sabit || a.Tur == KodMetin)
        QueryFSrc->Bind(e, Kodu(a.Kodu));
      else if (a.Tur == AdiMetin || a.Tur == Icd)
        QueryFSrc->Bind(e, Adi(a.Adi));
      // Fields run down the first column and then the second, each as a label and editor pair.
      // With 13 rows, field index 13 lands in row 0 at grid column 2, its editor in column 3.
      const int r = i % satir, k = (i / satir) * 2;
      grid->addWidget(new QLabel(QString::fromUtf8(a.Baslik), sayfa), r, k);
      grid->addWidget(hucre ? hucre : e, r, k + 1);
    }
    grid->setColumnStretch(1, 1);
    if (kolon > 1)
      grid->setColumnStretch(3, 1);
    sl->addLayout(grid);
    sl->addStretch(1);
    auto* zorunlu = new QLabel(QStringLiteral("  (*) Girilmesi zorunlu bilgiler."), sayfa);
    zorunlu->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    sl->addWidget(zorunlu);
    // The stack index is stored under the type, so the order of the table does not matter to
    // FormShow.
    d->SayfaNo.insert(s.Tip, PageControl1->addWidget(sayfa));
  }
  ActionEskiyiKopyala = NewAction(this, "ActionEskiyiKopyala", QStringLiteral("Eskiyi Kopyala"),
                                  QStringLiteral("Bu hastanın son bilgilerini kopyala"));
  connect(ActionEskiyiKopyala, &QAction::triggered, this, [this] { ActionEskiyiKopyalaExecute(); });
  auto* kopyala = new QPushButton(ActionEskiyiKopyala->text(), Panel1);
  kopyala->setObjectName(QStringLiteral("BtnEskiyiKopyala"));
  // Keeps Enter in a dialog's line edit from pressing this button and starting a copy.
  kopyala->setAutoDefault(false);
  connect(kopyala, &QPushButton::clicked, ActionEskiyiKopyala, &QAction::trigger);
  if (auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout()))
    bar->insertWidget(0, kopyala);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header merely
// declares that type.
TFormMSVSDetayF::~TFormMSVSDetayF() = default;

// Returns nullptr for an unknown name.
QWidget* TFormMSVSDetayF::Editor(const QString& Ad) const { return d->Editorler.value(Ad); }

// 5 March 2024 gives "20240305". An invalid date gives an empty string, so the save tests validity
// first.
QString TFormMSVSDetayF::TarihKodu(const QDate& g) { return g.toString(QStringLiteral("yyyyMMdd")); }
QString TFormMSVSDetayF::GunSayisi(const QDate& g) { return QString::number(kGunBasi.daysTo(g)); }
// "36526" gives 1 January 2000. Text with a fraction, such as "36526.5", does not parse as a whole
// number and yields Bugun.
QDate TFormMSVSDetayF::GunSayisindan(const QString& s, const QDate& Bugun)
{
  bool ok = false;
  const qint64 n = s.trimmed().toLongLong(&ok);
  return ok ? kGunBasi.addDays(n) : Bugun;
}

// Looks in the screen's cache, then in TBL_REGISTRY, and downloads if both are empty. Errors pass
// to the caller, and the combo is not touched until the list is at hand.
void TFormMSVSDetayF::SkrsKomboYukle(QComboBox* Combo, const QString& SistemKodu)
{
  TKorDM& dm = *Dm();
  if (!d->Listeler.contains(SistemKodu)) {
    // The list is kept whole or not at all: it runs to its end, a close waits for it.
    TTopluIslem toplu(this, {});
    ShowProgressMessage(SistemKodu + QStringLiteral(" değerleri yükleniyor!"));
    // Hides the progress message on every way out, including an exception from the query or the
    // download.
    const auto gizle = qScopeGuard([this] { HideProgressMessage(); });
    auto oku = [&] {
      QList<std::pair<QString, QString>> r;
      // KOD holds the code system, DEGER_STR2 the code and DEGER_STR its text. Codes are sorted as
      // text, so "10" comes before "2".
      QSqlQuery q = dm.AppConnection.Exec(
          QStringLiteral("SELECT DEGER_STR2, DEGER_STR FROM TBL_REGISTRY WHERE TIP = ? AND KOD = ? ORDER BY DEGER_STR2"),
          {kSkrsKayitTipi, SistemKodu});
      while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString()});
      return r;
    };
    // Rows without a code go first, for every code system and not just this one. Otherwise a list
    // made up of such rows would count as present and the download below would be skipped.
    dm.AppConnection.Exec(QStringLiteral("DELETE FROM TBL_REGISTRY WHERE TIP = ? AND COALESCE(DEGER_STR2, '') = ''"),
                          {kSkrsKayitTipi});
    QList<std::pair<QString, QString>> liste = oku();
    if (liste.isEmpty()) {
      // The settings screen's routine: the whole list in one step, or nothing kept.
      SKRSKayitlariYaz(*static_cast<TDM*>(&dm), SistemKodu, SkrsGetir(SistemKodu), TSKRSKayitKipi::Etkinler);
      // Read back from the table instead of using the download directly, so the first showing has
      // the same rows and order as later ones.
      liste = oku();
    }
    // Reached if nothing above threw, so a failed load is not remembered and the next call tries
    // again.
    d->Listeler.insert(SistemKodu, liste);
  }
  // Clearing and refilling changes the current index. With signals blocked, listeners do not take
  // that for a choice by the user.
  const QSignalBlocker b(Combo);
  Combo->clear();
  Combo->addItem(SecilmemisText(), kBos);
  for (const auto& [kod, ad] : d->Listeler.value(SistemKodu))
    Combo->addItem(ad, kod);
}

// The order matters: the lists are loaded first, then the bound editors are refreshed, since a
// combo can show a stored code only once its entry exists. The unbound dates and numbers are
// filled last, from the row.
void TFormMSVSDetayF::FormShow()
{
  TFormQueryF::FormShow();
  const TSayfa* s = SayfaBul(MsvsTip);
  if (!s) {
    Prompter().Info(QStringLiteral("Bu MSVS bilgi paketi için ayrıntı ekranı yoktur!"));
    // Closing is queued so that the show handling finishes before the dialog ends with result 2.
    QTimer::singleShot(0, this, [this] { done(2); });
    return;
  }
  PageControl1->setCurrentIndex(d->SayfaNo.value(MsvsTip));
  try {
    // Only the lists of the visible page are loaded; the combos of other pages stay empty. One
    // failing list closes the screen instead of leaving a page with incomplete choices.
    for (const TAlan& a : s->Alanlar)
      if (a.Tur == Skrs)
        SkrsKomboYukle(qobject_cast<QComboBox*>(Editor(QLatin1String(a.Editor))), QLatin1String(a.Liste));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    QTimer::singleShot(0, this, [this] { done(2); });
    return;
  }
  if (!QueryF.Active())
    return;
  // Columns are named KODU1, ADI1 and so on, which tells a user nothing. The label gives both
  // columns of a field the caption of its box.
  for (const TAlan& a : s->Alanlar) {
    if (a.Kodu > 0)
      QueryF.FieldByName(Kodu(a.Kodu)).SetDisplayLabel(Baslik(a));
    if (a.Adi > 0)
      QueryF.FieldByName(Adi(a.Adi)).SetDisplayLabel(Baslik(a));
  }
  // Refilling left the combos on their first entry; this brings the row's values back into the
  // bound editors.
  QueryFSrc->Refresh();
  // Taken from the server, so a wrong workstation clock does not decide the default for an empty
  // date.
  const QDate bugun = Dm()->ServerDate().date();
  for (const TAlan& a : s->Alanlar) {
    QWidget* e = Editor(QLatin1String(a.Editor));
    if (a.Tur == Tarih) {
      // Page 41's date has Adi 0 and Goster 1, so ADI1 is read; without the choice it would ask
      // for ADI0.
      const int g = a.Goster ? a.Goster : a.Adi;
      qobject_cast<QDateEdit*>(e)->setDate(GunSayisindan(QueryF.FieldByName(Adi(g)).AsString(), bugun));
    } else if (a.Tur == Sayi) {
      bool ok = false;
      // KODU is left empty for values not above 0, so an empty or unreadable column shows as 0.
      const int n = QueryF.FieldByName(Kodu(a.Kodu)).AsString().trimmed().toInt(&ok);
      qobject_cast<QLineEdit*>(e)->setText(QString::number(ok ? n : 0));
    }
  }
}

// Stores the bound edits, derives the remaining columns into a map, writes that map to the row and
// hands over to the base save. On an EKorError it shows the message and returns false without
// reaching the base save.
bool TFormMSVSDetayF::ActionKaydetExecute()
{
  const TSayfa* s = SayfaBul(MsvsTip);
  const TDataSetState st = QueryF.State();
  if (!s || !QueryF.Active() || (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit))
    return TFormQueryF::ActionKaydetExecute();
  // Moving the focus off the current editor makes it finish its pending input before the values
  // are collected.
  BtnKaydet->setFocus();
  try {
    // Has to come before the loop, because the Icd case reads its text from the row and not from
    // the box.
    QueryFSrc->StoreEdits();
    // Every value is checked before the first is written.
    QHash<QString, QVariant> yaz;
    for (const TAlan& a : s->Alanlar) {
      QWidget* e = Editor(QLatin1String(a.Editor));
      switch (a.Tur) {
      case Skrs:
      case Sabit:
        if (a.Adi > 0) {
          auto* c = qobject_cast<QComboBox*>(e);
          // An editable combo is judged by its text, since typed text has no matching item data.
          // The others are judged by their code, so an unset entry stores an empty ADI and not the
          // "<Seçilmemiş>" caption.
          const bool secili = c->isEditable() ? !c->currentText().isEmpty() : !c->currentData().toString().isEmpty();
          yaz.insert(Adi(a.Adi), secili ? AdiMetni(a, c->currentText()) : QString());
        }
        break;
      case KodMetin:
        if (a.Adi > 0)
          yaz.insert(Adi(a.Adi), AdiMetni(a, qobject_cast<QLineEdit*>(e)->text()));
        break;
      case AdiMetin:
        break;
      case Tarih:
        // Skips the date that is shown but not stored (Kodu 0 on page 41).
        if (a.Kodu > 0) {
          const QDate g = qobject_cast<QDateEdit*>(e)->date();
          if (!g.isValid())
            throw EKorError(QStringLiteral("\"%1\" için geçerli bir tarih giriniz.").arg(Baslik(a)));
          // The same day goes out in two forms: 1 January 2000 is "20000101" in KODU and "36526"
          // in ADI.
          yaz.insert(Kodu(a.Kodu), TarihKodu(g));
          yaz.insert(Adi(a.Adi), GunSayisi(g));
        }
        break;
      case Sayi: {
        const QString t = qobject_cast<QLineEdit*>(e)->text().trimmed();
        // An empty box counts as 0 and is not an error: KODU becomes empty and ADI "0". An entry
        // of 92 stores "92" in both, while "9a" is refused.
        bool ok = t.isEmpty();
        const int n = t.isEmpty() ? 0 : t.toInt(&ok);
        if (!ok)
          throw EKorError(QStringLiteral("\"%1\" için geçerli bir tam sayı giriniz.").arg(Baslik(a)));
        yaz.insert(Kodu(a.Kodu), n > 0 ? QString::number(n) : QString());
        yaz.insert(Adi(a.Adi), QString::number(n));
        break;
      }
      case Icd:
        // Relies on the layout IcdSecExecute writes, with the code padded to ten characters:
        // "E11.9      - ..." gives "E11.9".
        yaz.insert(Kodu(a.Kodu), QueryF.FieldByName(Adi(a.Adi)).AsString().left(10).trimmed());
        break;
      }
    }
    // The hash has no fixed order, which does no harm because each entry goes to its own column.
    for (auto it = yaz.cbegin(); it != yaz.cend(); ++it)
      QueryF.FieldByName(it.key()).SetValue(it.value());
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  return TFormQueryF::ActionKaydetExecute();
}

// Works on a row open for insert or edit and asks first, because the copy replaces values already
// entered.
void TFormMSVSDetayF::ActionEskiyiKopyalaExecute()
{
  const TDataSetState st = QueryF.State();
  if (!QueryF.Active() || (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit))
    return;
  if (!Prompter().Confirm(QStringLiteral("Bu hasta için daha önce girilmiş son bilgileri kopyalamak istiyor musunuz?")))
    return;
  try {
    TKorQuery q(&Dm()->AppConnection);
    q.ReadOnly = true;
    // Finds the patient's newest row of the same package type from a service dated before today,
    // so entries of the current day are not offered. Where several share the latest date, the
    // highest REF wins.
    q.SQL = QStringLiteral(
        "SELECT M.* FROM TBL_MSVS_DETAY M\n"
        "  JOIN TBL_ALINAN_HIZMET A ON A.REF = M.KAYNAK_REF\n"
        "  JOIN TBL_HSTKABUL K ON K.REF = A.HSTKABUL_REF\n"
        " WHERE M.KAYNAK_TIP = 0 AND K.KIMLIK_REF = :KIMLIK AND A.MSVS_TIP = :TIP AND A.TRH < CAST(:BUGUN AS date)\n"
        " ORDER BY A.TRH DESC, M.REF DESC LIMIT 1");
    q.Params = {{QStringLiteral("KIMLIK"), KimlikRef},
                {QStringLiteral("TIP"), MsvsTip},
                {QStringLiteral("BUGUN"), Dm()->ServerDate().date()}};
    q.Open();
    if (q.IsEmpty()) {
      Prompter().Info(QStringLiteral("Bu hastanın eski bilgisi yok!"));
      return;
    }
    // These four columns identify the row and tie it to its own service line, so they are named
    // apart from the values to copy.
    TKorDM::KayitKopyala(q, QueryF,
                         {QStringLiteral("REF"), QStringLiteral("KAYNAK_TIP"), QStringLiteral("KAYNAK_REF"), QStringLiteral("MSVS_TIP")});
    QueryFSrc->Refresh();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// No must be 23 or 24: it selects the editor and is also the number of the ADI column written.
// KODU is not set here; the save derives it from the text.
void TFormMSVSDetayF::IcdSecExecute(int No)
{
  auto* e = qobject_cast<QLineEdit*>(Editor(No == 23 ? QStringLiteral("EditBIRLIKTE_GORULEN_23") : QStringLiteral("EditBIRLIKTE_GORULEN_24")));
  if (!e || !QueryF.Active())
    return;
  // Goes in as the current code and comes back as the picked row, with the code at index 1 and the
  // name at index 2. A result other than 1 leaves the field unchanged.
  QVariant v = e->text().left(10).trimmed();
  if (TPickerRegistry::Pick(kMSVSDetayFIcdSec, v, 1) != 1)
    return;
  const QVariantList r = v.toList();
  // The padding plus " - " makes a fixed prefix of 13 characters for codes of up to ten, which
  // lets the save find the code by position.
  const QString kod = r.value(1).toString().trimmed().leftJustified(10, QLatin1Char(' ')) + QStringLiteral(" - ");
  QString ad = r.value(2).toString().trimmed();
  try {
    // A row that is only being viewed has to enter edit state before a value can be set.
    if (QueryF.State() == TDataSetState::dsBrowse)
      QueryF.Edit();
    // The code is kept whole (the save reads it back); a name too long for the column is
    // shortened where the user sees it, ending in "…".
    TKorField alan = QueryF.FieldByName(Adi(No));
    // Room left for the name: a column of 50 less the prefix of 13 leaves 37. A name of 45
    // characters is cut to 36 and the ellipsis fills the last place.
    const int yer = (alan.Size() > 0 ? alan.Size() : kAdiGenislik) - int(kod.size());
    if (ad.size() > yer)
      ad = ad.left(std::max(0, yer - 1)).trimmed() + QChar(0x2026);
    alan.SetValue(kod + ad);
  } catch (const EKorError& err) {
    Prompter().Error(HataMetni(err));
  }
}
