/*
 * Builds the table of VEM code kinds and writes it into the constants through TDM. The table is
 * made once from chained row builders, and VemSabitleriOlustur walks it in order. A kind that
 * names a national code system goes through SKRSSabitYaz, the others go straight to
 * VemSabitGuncelle. A national list is fetched only when the registry holds no row of it, is
 * stored by SKRSKayitlariYaz and then read back, so fresh and kept lists take the same path. Names
 * and codes are parallel lists matched by position, so an entry added to one must be added to its
 * partners too.
 */
#include "VemSabitleri.h"

#include "DM.h"
#include "KorError.h"
#include "KorText.h"
#include "ProvizyonListeleri.h"
#include "SKRSKodlari.h"
#include "SabitListeleri.h"
#include "SosyalGuvenceG.h"
#include "TanilarF.h"
#include "TanimAlanlari.h"

#include <QSqlQuery>

namespace {

QStringList L(std::initializer_list<const char*> items)
{
  // Decoded as UTF-8 because the texts hold Turkish letters; the kind names, plain ASCII, go
  // through fromLatin1 in TTablo instead.
  QStringList l;
  for (const char* s : items)
    l << QString::fromUtf8(s);
  return l;
}

// An empty entry first, then the texts of a provision vocabulary: the position is the code.
QStringList BosIleMetinler(const TProvizyonListesi& liste)
{
  // The empty entry takes position 0, so the first text of the vocabulary gets value 1: three
  // options give four entries, 0 to 3.
  QStringList l{QString()};
  for (const TProvizyonSecenek& s : liste) {
    QString m = s.Metin;
    if (m.endsWith(QLatin1Char('"')))
      m.chop(1);  // the provision box's texts carry a stray quote here and there
    l << m;
  }
  return l;
}

// Entries standing at their value: position i holds the text whose value is i.
QStringList Konumlu(const QStringList& metinler, const QVariantList& degerler)
{
  // Texts A and B with values 1 and 4 give "", A, "", "", B. Both lists must have the same length
  // and no value may be negative, as it is used as an index; of two texts with one value the later
  // stays.
  QStringList l;
  for (int i = 0; i < metinler.size(); ++i) {
    const int at = degerler.at(i).toInt();
    // Grows the list up to the position needed and never shrinks it, so the values need not come
    // in ascending order.
    while (l.size() <= at)
      l << QString();
    l[at] = metinler.at(i);
  }
  return l;
}

QStringList Sayilar(int ilk, int son)
{
  // Both ends are included: 0 to 4 gives five entries. An end below the start gives an empty list.
  QStringList l;
  for (int i = ilk; i <= son; ++i)
    l << QString::number(i);
  return l;
}

// Collects the kinds; each builder appends one or more entries and returns the table, so calls can
// be chained. The entries are filled by field order (Tur, SistemKodu, Adlar, Degerler, Skrs,
// Medula), so reordering the string lists in TVemSabiti would shift codes between them without a
// compile error.
struct TTablo {
  QList<TVemSabiti> l;
  // Values by position.
  TTablo& Sira(const char* tur, const QStringList& adlar)
  {
    l.append({QString::fromLatin1(tur), {}, adlar, {}, {}, {}});
    return *this;
  }
  // The same code in all three lists.
  TTablo& Ayni(const char* tur, const QStringList& adlar, const QStringList& kodlar)
  {
    l.append({QString::fromLatin1(tur), {}, adlar, kodlar, kodlar, kodlar});
    return *this;
  }
  // For kinds whose value, SKRS code and MEDULA code differ. A list may be left empty with the
  // meaning the header gives it; a filled one needs an entry for each name.
  TTablo& Tam(const char* tur, const QStringList& adlar, const QStringList& degerler, const QStringList& skrs,
              const QStringList& medula)
  {
    l.append({QString::fromLatin1(tur), {}, adlar, degerler, skrs, medula});
    return *this;
  }
  // Leaves all four lists empty: the system code alone makes VemSabitleriOlustur take the entries
  // from the registry.
  TTablo& Skrs(const char* tur, const char* sistem)
  {
    l.append({QString::fromLatin1(tur), QString::fromLatin1(sistem), {}, {}, {}, {}});
    return *this;
  }
  // Kinds not used yet: one entry "Test" = 1 each.
  TTablo& Test(std::initializer_list<const char*> turler)
  {
    // Goes through Ayni, so the value, the SKRS code and the MEDULA code of the entry are all "1".
    for (const char* t : turler)
      Ayni(t, {QStringLiteral("Test")}, {QStringLiteral("1")});
    return *this;
  }
};

// The order of the calls is the order of writing. A kind named twice is appended twice, not
// merged, so moving a line can change which list is written last.
QList<TVemSabiti> Olustur()
{
  TTablo t;
  t.Ayni("ULKE_KODU", L({"Türkiye", "Almanya", "Fransa", "Hollanda", "Belçika", "Rusya"}),
         L({"TR", "DE", "FR", "NL", "BE", "RU"}));
  // The three code lists follow the order of the shared text list: the first text gets value 0,
  // SKRS 1 and MEDULA E, the second 1, 2 and K. A change in that shared list has to be followed
  // here.
  t.Tam("CINSIYET", SabitListe(SabitTurCinsiyet), L({"0", "1"}), L({"1", "2"}), L({"E", "K"}));
  t.Sira("HASTA_TIPI", L({"", "1 Vatandaş", "2 Yabancı", "3 Yeni Doğan", "4 Vatansız", "5 Gizli", "6 Kimliksiz"}));
  // Codes for the values 0 to 4. Values 2 and 3 both become 3, so a national code cannot be turned
  // back into one value.
  const QStringList medeni = L({"1", "2", "3", "3", "99"});
  t.Tam("MEDENI_HALI", SabitListe(SabitTurMedeniHal), Sayilar(0, 4), medeni, medeni);
  t.Tam("MESLEK", L({"BELİRSİZ"}), L({"0000000001"}), L({"1"}), L({"1"}));
  t.Sira("OGRENIM_DURUMU", L({"", "Okur Yazar Değil", "Okur Yazar", "İlkokul", "Ortaokul", "Lise", "Önlisans", "Lisans",
                              "Yüksek Lisans", "Doktora ve Üstü", "İlköğretim"}));
  // Standing by position, with no value list: the text at 0 carries code 1, the one at 1 carries
  // code 6. The codes are not in ascending order, so they must not be replaced by a number range.
  const QStringList kan = L({"1", "6", "2", "7", "3", "8", "4", "5", "<Yok>"});
  t.Tam("KAN_GRUBU", SabitListe(SabitTurKanGrubu), {}, kan, kan);
  t.Skrs("ENGELLILIK_DURUMU", "199cf767-f649-4c99-8b14-8c988515093f")
      .Skrs("OLUM_YERI", "a4a991c6-70fa-4e40-9ffe-aaea2150faf2")
      .Skrs("YABANCI_HASTA_TURU", "d8e52cb9-4aa9-512c-e043-14031b0a419d")
      .Skrs("ADRES_TIPI", "35f4968a-3e72-41ce-9ae4-f4d22f90ea2e")
      .Skrs("ADRES_KODU_SEVIYESI", "aa0e83ba-e9db-4817-80da-577fd6a17373")
      .Skrs("IL_KODU", "c5ce40a0-84f6-586e-e043-14031b0a7345")
      .Skrs("ILCE_KODU", "c5ce42e0-59a8-589d-e043-14031b0a3551");
  {
    // The coverages at their MEDULA code, with their SağlıkNet code.
    QStringList adlar, skrs, medula;
    for (const TUlusalGuvence& g : UlusalGuvenceler()) {
      // The three lists grow together, so position g.Kod exists in each before it is set. If the
      // first coverage has Kod 3, positions 0 to 2 stay empty and position 3 gets its text, its
      // SağlıkNet code and "3".
      while (adlar.size() <= g.Kod) {
        adlar << QString();
        skrs << QString();
        medula << QString();
      }
      adlar[g.Kod] = g.Ack;
      skrs[g.Kod] = g.SNetKod;
      medula[g.Kod] = QString::number(g.Kod);
    }
    // No value list is given: the value is the position, which the loop above made equal to the
    // coverage's own code.
    t.Tam("SKRS_KURUM_KODU", adlar, {}, skrs, medula);
  }
  t.Skrs("KABUL_SEKLI", "d100a73b-1996-4c6f-a05b-9175a22fba04")
      .Skrs("SOSYAL_GUVENCE_DURUMU", "530da738-2be0-4adc-a7c1-aca18c66a3f8");
  t.Sira("VAKA_TURU", BosIleMetinler(ProvizyonTipleri()));
  t.Skrs("ADLI_VAKA_GELIS_SEKLI", "0bce62cb-14ac-42e7-9143-cd5771416ddf")
      .Skrs("AMBULANSLA_GELIS_DURUMU", "e3d9e3d6-b6e3-4b46-9f15-d06a70e67c43");
  const QStringList triaj = L({"", "S", "Y", "K"});
  t.Tam("TRIAJ_BILGISI", L({"", "S: Sarı", "Y: Yeşil", "K: Kırmızı"}), triaj, {}, triaj);
  // The codes are 1 and 9, not consecutive, hence the written-out list.
  t.Ayni("YATIS_BILGISI", L({"Yatış Yok", "Yatış Var"}), L({"1", "9"}));
  t.Sira("BASVURU_DURUM", L({"Aktif", "Kapali"}));
  t.Skrs("MUAYENE_TURU", "d7df0836-2ce0-7e80-e040-7c0a02163ffb");
  t.Sira("TEDAVI_TURU", BosIleMetinler(TedaviTurleri()));
  t.Sira("CIKIS_SEKLI", BosIleMetinler(TaburcuKodlari()));
  // The empty texts at positions 0 and 4 hold their places: without the second one "5: ..." would
  // be written with value 4. The number in each text equals its position.
  t.Sira("SEVK_SEBEBI_KODU",
         L({"", "1: Sürekli İş Göremezlik Tespiti", "2: Malullük Tespiti", "3: Çalışma Gücü Kaybı Tespiti", "",
            "5: İleri Tetkik ve Tedavi", "6: İlgili Bölüm/Branş Uzmanı Bulunmaması",
            "7: Tıbbi Cihaz ve Donanım Yetersizliği",
            "8: Kontrol Muayenesi(Organ, Doku, Kök Hücre Nakli, Kanser, Meslek hastalığı)",
            "9: Kontrol Muayenesi(Sürekli İş Göremezlik, Malüllük, Çalışma Gücü Kaybı Tespiti)", "10: Diğer"}));
  t.Ayni("SEVK_SEKLI", L({"Normal"}), L({"1"}));
  t.Sira("SEVK_VASITASI_KODU",
         L({"", "1: Mutat Taşıt", "2: Kara Ambulans", "3: Ticari Taksi", "4: Tarifeli Uçak",
            "5: Turbo prob motorlu ambulans uçağı", "6: Jet motorlu ambulans uçağı (yurt içi)",
            "7: Tek motorlu ambulans helikopter", "8: Çift motorlu ambulans helikopter", "9: Hava Ambulansı",
            "10: Deniz ambulansı", "11: Hasta Nakil Aracı", "12: Sağlık Bakanlığı Ambulansı"}));
  t.Sira("SEVK_TEDAVI_TIPI",
         L({"", "1: Normal Tedavi", "2: Acil Tedavi(SUT'ta tanımlı acil hal)", "3: Diyaliz Tedavisi",
            "4: Kemoterapi Tedavisi", "5: Radyoterapi Tedavisi", "6: Kanser Tedavisi", "7: Kanser Tedavisi Kontrolü",
            "8: Diş Tedavisi", "9: Organ, Doku, Kök Hücre Nakli Tedavisi",
            "10: Organ, Doku, Kök Hücre Nakli Tedavisi Kontrolü", "11: Uzuv Replantasyonu", "12: Kaplıca Tedavisi",
            "13: Meslek Hastalığı", "14: Meslek Hastalığı Tedavisi Kontrolü"}));
  t.Ayni("RANDEVU_TURU", L({"Poliklinik"}), L({"1"}));
  t.Sira("DURUM", SabitListe(SabitTurRandevuDurum));
  t.Sira("TANI_TIPI", TaniTipiListesi());
  // Eight texts need the eight codes 1 to 8; a text added here needs the range extended as well.
  t.Ayni("EPIKRIZ_BILGISI_BASLIK",
         L({"Şikayet", "Hikaye", "Özgeçmiş", "Fiziki Muayene", "Soygeçmiş", "Tedavi", "Öneriler", "Doktor Notu"}),
         Sayilar(1, 8));
  t.Ayni("DEFTER_TURU", L({"Normal Defter", "Adli Defter"}), Sayilar(1, 2));
  t.Skrs("ANNE_OLUM_NEDENI", "b9740b2a-67b5-47e4-beb4-95388d050929")
      .Skrs("OLUM_NEDENI", "2ae7bfff-3f84-4d21-a9d9-8cdbfe693f08");
  t.Ayni("OLUM_OTOPSI_BILGISI", L({"Otopsi", "Ölüm"}), Sayilar(1, 2));
  t.Ayni("OLUM_OTOPSI_BILGISI", L({"Otopsi", "Ölüm"}), Sayilar(1, 2));
  t.Ayni("ISLEM_GRUBU", L({"Tüm Gruplar"}), L({"1"}));
  t.Sira("ISLEM_TURU", SabitListe(SabitTurHizmetSinifi));
  t.Ayni("CIHAZ_GRUBU", L({"Biyokimya", "Hemogram", "Sedim"}), Sayilar(1, 3));
  t.Ayni("AMELIYAT_TURU", L({"Normal", "Doğum"}), Sayilar(1, 2));
  t.Ayni("ANESTEZI_TURU", L({"Kabul Edildi", "Ameliyathane", "Servis", "Yoğun Bakım"}), Sayilar(1, 4));
  t.Ayni("AMELIYAT_TIPI", L({"Acil", "Elektif"}), Sayilar(1, 2));
  t.Ayni("PROFILAKSI_PERIYODU", L({"Normal"}), L({"1"}));
  t.Ayni("PROFILAKSI_KODU", L({"Normal"}), L({"1"}));
  t.Skrs("KESI_ORANI", "d7def1b4-08e1-1490-e040-7c0a041623be");
  t.Sira("KESI_SEANS_BILGISI",
         L({"", "1: Aynı seans + aynı kesi", "2: Aynı seans + farklı kesi", "3: Aynı seansta + farklı kesi + aynı klinik kod",
            "4: Aynı seansta + farklı kesi + farklı klinik kod"}));
  t.Sira("TARAF_BILGISI", L({"", "1: Sağ", "2: Sol", "3: Sağ/sol farkı yok"}));
  t.Ayni("ASA_SKORU", Sayilar(1, 6), Sayilar(1, 6));
  t.Ayni("YARA_SINIFI", L({"Normal"}), L({"1"}));
  t.Sira("PERSONEL_GOREV", SabitListe(SabitTurPersonelTip));
  t.Skrs("DOGUM_YONTEMI", "c03d71af-54c5-4245-aea4-ad58e876e8bd");
  t.Ayni("YASAM_DURUMU", L({"Canlı", "Ölü"}), Sayilar(1, 2));
  t.Ayni("SEZERYAN_NEDENI", L({"Normal"}), L({"1"}));
  // Both lists come from the same vocabulary and stay in step. Konumlu puts each text at its own
  // value, so numbering by position gives that value back.
  t.Sira("HASTA_HIZMET_DURUMU", Konumlu(DoluMetinler(MedulaDurumlari()), DoluDegerler(MedulaDurumlari())));
  t.Test({"HIZMET_FATURA_DURUMU", "RET_NEDENI_KODU", "TETKIK_SONUCU_DURUMU", "BAKTERI_KODU", "ANTIBIYOTIK_KODU",
          "TETKIK_SONUCU", "TETKIK_ISTENME_DURUMU", "PATOLOJI_TURU", "PATALOJIK_TANI_MORFOLOJI_KODU",
          "PATALOJIK_TANI_YERLESIM_YERI", "HIZMET_FATURA_DURUMU"});
  // The SKRS codes follow another order than the positions: Turuncu is value 3 with code 4, Mor 4
  // with 5, Yeşil 5 with 3. The empty entries at 6 to 8 keep Optik at value 9.
  t.Tam("RECETE_TURU", L({"", "Normal", "Kırmızı", "Turuncu", "Mor", "Yeşil", "", "", "", "Optik"}), {},
        L({"", "1", "2", "4", "5", "3", "", "", "", "9"}), {});
  t.Sira("RECETE_ALT_TURU", L({"", "Ayaktan Reçetesi", "Yatan Reçetesi", "Taburcu Reçetesi", "Günübirlik Reçetesi",
                               "Acil Reçetesi", "Yeşil Alan Reçetesi", "Evde Bakım Reçetesi"}));
  {
    // 27 codes for 27 texts: 1 to 26 in order, then 99 for the last text, "Belirtilmemiş". A new
    // text goes before that one, with the range extended.
    const QStringList degerler = Sayilar(1, 26) << QStringLiteral("99");
    t.Tam("ILAC_KULLANIM_SEKLI",
          L({"Ağızdan(Oral)", "Cilt üzerine(Epidermal)", "Solunum yolu", "Ağız içi", "Burun içi(Intranazal)",
             "Dil altı(Sublingual)", "Dış kulak yolu", "Kolon", "Intra müsküler", "Göz üzerine", "Rektal",
             "Intra vajinal", "Intra dermal", "Subkutan", "Intra venöz", "Kalp içi", "Inhalasyon", "Trans dermal",
             "İntravezikal", "İntra-artiküler", "İntraperitoneal", "İntravitreal", "İntratekal", "İntraligamenter",
             "Perinöral", "İntrakaviter", "Belirtilmemiş"}),
          degerler, {}, degerler);
  }
  // Three empty entries come first so that Gün gets value 3 and Yıl value 6.
  t.Sira("ILAC_KULLANIM_PERIYODU_BIRIMI", L({"", "", "", "Gün", "Hafta", "Ay", "Yıl"}));
  {
    // Values are given one by one because the last text has 99, where its position would give 6.
    const QStringList degerler = L({"", "1", "2", "3", "4", "5", "99"});
    t.Tam("ACIKLAMA_TURU",
          L({"", "Teşhis/Tanı", "Tedavi Süresi", "Hasta Güvenlik ve İzleme Formu", "Tetkik Sonucu",
             "Endikasyon Dışı Kullanım İzni", "Diğer"}),
          degerler, {}, degerler);
  }
  t.Test({"KURUM_TURU", "SKRS_KURUM_KODU", "RAPOR_TURU", "MEDULA_RAPOR_TURU", "MEDULA_ALT_RAPOR_TURU", "SISTEM_KODU",
          "DOZ_BIRIM", "PERIYOT_BIRIM_KODU", "TAHSIL_TURU", "PROVIZYON_TURU", "TEDAVI_TIPI", "AMELIYAT_DURUMU",
          "TEDAVI_TURU", "TEDAVI_SEKLI", "TEDAVI_TURU", "TAKIP_TURU", "TEDAVI_TIPI,TEDAVI_SEKLI", "MALZEME_TIPI",
          "HAREKET_SEKLI", "OLCU_KODU", "KLINIK_KODU"});
  t.Ayni("BIRIM_TURU_KODU", L({"Poliklinik", "Laboratuvar", "Radyoloji"}), Sayilar(1, 3));
  t.Test({"DEPO_TURU", "YATAK_TURU", "ALINAN_URUN_TURU", "REAKSIYON_TURU", "BAGISCI_TURU", "DEGERLENDIRME_DURUMU",
          "RET_NEDENI", "ACILIYET_SEVIYESI", "ENDIKASYON_TURU", "CROSS_SONUCU", "STOK_DURUMU", "KAN_IMHA_NEDENI",
          "DIS_ISLEM_TURU", "DIS_DURUMU", "CENE_BOLGESI", "DIS_KODU", "SUT_KODU", "CENE_KODU", "ASKERLIK_DURUMU",
          "CALISMA_DURUMU", "UNVAN_KODU"});
  t.Sira("GOREV_KODU", SabitListe(SabitTurPersonelTip));
  t.Test({"CALISMA_SEKLI", "MEMURIYET_TIPI", "KADRO_UNVAN_KODU", "IMZA_UNVAN_KODU", "AKADEMIK_UNVAN_KODU",
          "BORDRO_TURU", "IZIN_TURU"});
  return t.l;
}

// Used by the delete, the insert, the count and the read-back alike; rows written under another
// kind would not be found again.
constexpr int kSkrsKayitTipi = 103;
constexpr int kAckGenisligi = 150;  // TBL_SABITLER.ACK

// Some national texts are longer than the constants' text column: they are kept cut.
QStringList Sigdir(QStringList adlar)
{
  // The length is counted in QString units. A text of exactly 150 stays whole, one of 151 loses
  // its last character.
  for (QString& a : adlar)
    if (a.size() > kAckGenisligi)
      a.truncate(kAckGenisligi);
  return adlar;
}

}  // namespace

const QList<TVemSabiti>& VemSabitleri()
{
  // Built on the first call, not at program start, and kept until the program ends, so callers may
  // hold the reference.
  static const QList<TVemSabiti> l = Olustur();
  return l;
}

// Finds the columns by name first, then writes one registry row for each code kept. A row with
// name "Normal" and code "1" is stored with DEGER_STR2 "1" and DEGER_STR "Normal (1)".
void SKRSKayitlariYaz(TDM& dm, const QString& SistemKodu, const TSKRSSonucList& liste, TSKRSKayitKipi kip,
                      const std::function<void()>& satirBasi)
{
  const auto sutun = [&](const QString& ad) {
    // The name must match exactly, case included. The index found is then used on the values of
    // each row, which follow the same column order.
    const int i = liste.SutunAdlari.indexOf(ad);
    if (i < 0)
      throw EKorError(SistemKodu + QStringLiteral(" sistemi içerisinde ") + ad + QStringLiteral(" sütunu bulunamadı"));
    return i;
  };
  const bool etkinler = kip == TSKRSKayitKipi::Etkinler;
  const QString kTablo = QStringLiteral("TBL_REGISTRY");
  const int kodu = sutun(SKRSKodSutunu(SistemKodu));
  const int adi = sutun(QStringLiteral("ADI"));
  // The -1 is not used as an index: the test in the loop looks at this column only for Etkinler.
  const int aktif = etkinler ? sutun(QStringLiteral("AKTIF")) : -1;
  // The whole list or nothing: a list kept in part would never be fetched again, and a
  // replaced list keeps its earlier codes when the new one cannot be written whole.
  TekIslemde(dm, [&] {
    // Etkinler deletes nothing and relies on its caller having found no row of the system; called
    // for a list already kept, it would add the codes a second time.
    if (!etkinler)
      dm.KayitSil2(dm.Registry, QStringLiteral("TIP = %1 and KOD = %2").arg(kSkrsKayitTipi).arg(KorSqlQuoted(SistemKodu)));
    // Skipped rows count too, so SIRA has gaps: if the second of three codes is inactive, 0 and 2
    // are stored.
    for (int sira = 0; sira < liste.Degerler.size(); ++sira) {
      // Runs before the active test, so skipped rows also let the caller handle its events during
      // a long list.
      if (satirBasi)
        satirBasi();
      const QStringList& d = liste.Degerler[sira].Deger;
      // A row shorter than the column list gives an empty text here and is left out like an
      // inactive one.
      if (etkinler && d.value(aktif) != QLatin1String("1"))
        continue;
      // The fitted code, not the raw one, goes into both DEGER_STR2 and the brackets, so the text
      // shown and the code stored agree.
      const QString kod = SutunaSigdir(dm.AppConnection, kTablo, QStringLiteral("DEGER_STR2"), d.value(kodu));
      // Written directly: a list of many thousand codes, and the registry has no row rules.
      dm.AppConnection.Exec(QStringLiteral("insert into TBL_REGISTRY (REF, TIP, SIRA, KOD, DEGER_STR2, DEGER_STR) "
                                           "values (?, ?, ?, ?, ?, ?)"),
                            {dm.GetREF(kTablo), kSkrsKayitTipi, sira, SistemKodu, kod,
                             d.value(adi) + QStringLiteral(" (") + kod + QLatin1Char(')')});
    }
  });
}

void SKRSSabitYaz(TDM& dm, const QString& Tur, const QString& SistemKodu, const TSKRSGetirici& Getir)
{
  const QString varMi = QStringLiteral("select count(*) from TBL_REGISTRY where TIP = ? and KOD = ?");
  QSqlQuery say = dm.AppConnection.Exec(varMi, {kSkrsKayitTipi, SistemKodu});
  // One row is enough to count as kept. An answer without an active code leaves no row, so that
  // system is fetched again on the next run.
  const bool kayitli = say.next() && say.value(0).toInt() > 0;
  // Ends the result set before the fetch and the inserts below use the connection.
  say.finish();
  if (!kayitli)
    SKRSKayitlariYaz(dm, SistemKodu, Getir(SistemKodu), TSKRSKayitKipi::Etkinler);
  QStringList adlar, kodlar;
  // SIRA restores the order of the answer, and REF settles equal positions.
  QSqlQuery q = dm.AppConnection.Exec(
      QStringLiteral("select DEGER_STR, DEGER_STR2 from TBL_REGISTRY where TIP = ? and KOD = ? order by KOD, SIRA, REF"),
      {kSkrsKayitTipi, SistemKodu});
  while (q.next()) {
    adlar << IsimDuzelt(q.value(0).toString(), 1);
    kodlar << q.value(1).toString();
  }
  q.finish();
  // The text still ends in "(code)", and a cut at 150 characters can remove that ending; the code
  // itself is passed whole in its own list, used as value, SKRS code and MEDULA code.
  dm.VemSabitGuncelle(Tur, Sigdir(adlar), kodlar, kodlar, kodlar);
}

void VemSabitleriOlustur(TDM& dm, const TSKRSGetirici& Getir, const std::function<void(int Yapilan, int Toplam)>& Adim)
{
  const QList<TVemSabiti>& kinds = VemSabitleri();
  int yapilan = 0;
  for (const TVemSabiti& s : kinds) {
    // The count is the number of kinds already done: with 100 entries it runs from 0 to 99 and is
    // not called with 100. A kind named twice counts twice.
    if (Adim)
      Adim(yapilan++, int(kinds.size()));
    if (!s.SistemKodu.isEmpty())
      SKRSSabitYaz(dm, s.Tur, s.SistemKodu, Getir);
    else
      dm.VemSabitGuncelle(s.Tur, Sigdir(s.Adlar), s.Degerler, s.Skrs, s.Medula);
  }
}
