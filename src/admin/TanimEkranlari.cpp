// The list and edit screens of the small code tables, one entry each; the few with
// behaviour of their own have their classes here too.
#include "TanimEkranlari.h"

#include "DM.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorPrompter.h"

#include <QAction>
#include <QMenu>
#include <QSqlQuery>
#include <QStyle>
#include <QToolBar>

// An entry names only what it sets; the rest keeps its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {
using A = TTanimAlan;
using S = TTanimSutun;
constexpr auto Buyuk = TAlanTuru::BuyukHarf;
// In the entries below, each field of this kind has a KodListeleri entry under the same column
// name. When a column is added or renamed, change both, since the column name is what ties the
// field to its choices.
constexpr auto Kod = TAlanTuru::KodListesi;

// Builds the numbered columns OZELKOD1 to OZELKODn with matching titles: n = 2 gives OZELKOD1
// "Özel Kod 1" and OZELKOD2 "Özel Kod 2". Counting starts at 1, and n = 0 gives an empty list. The
// table must have each column produced.
QList<S> OzelKodSutunlari(int n)
{
  QList<S> r;
  for (int i = 1; i <= n; ++i)
    r << S{QStringLiteral("OZELKOD%1").arg(i), QStringLiteral("Özel Kod %1").arg(i)};
  return r;
}

// The form's fields are derived from the grid's column list, so names and titles can't drift
// apart. Only the name and title are copied over, which leaves the field kind at its default. The
// count is fixed at five, whatever number of columns an entry shows in its grid.
QList<A> OzelKodAlanlari()
{
  QList<A> r;
  for (const S& s : OzelKodSutunlari(5))
    r << A{s.Alan, s.Baslik};
  return r;
}

// The makers and the sellers share their screens' shape.
TTanim Firma(const char* liste, const char* duzen, const char* tablo)
{
  // Only the two screen names and the table vary between calls; the titles, columns and fields are
  // common. A column added here must therefore exist in both tables passed in below. The grid
  // shows five of the eleven fields, and the rest appear only on the edit form.
  return {
      .Liste = liste,
      .Duzen = duzen,
      .ListeBasligi = "İlaç Üretici Firma Tanımı",
      .DuzenBasligi = "İlaç Üretici Firma Bilgileri",
      .Tablo = tablo,
      .Sutunlar = {{"KOD", "Kod"}, {"ACK", "Firma Adı"}, {"TEL1", "Telefon"}, {"YETKILI_ADSOYAD", "Yetkili"}, {"YETKILI_CEP", "Yetkili Cep"}},
      .Alanlar = {{"KOD", "Kod", Buyuk},
                  {"ACK", "Firma Adı"},
                  {"TEL1", "Telefon 1"},
                  {"TEL2", "Telefon 2"},
                  {"FAX", "Faks", TAlanTuru::Telefon},
                  {"EPOSTA", "E-Posta"},
                  {"ADRES", "Adres", TAlanTuru::Memo},
                  {"YETKILI_ADSOYAD", "Yetkili Adı Soyadı"},
                  {"YETKILI_UNVAN", "Yetkili Ünvanı"},
                  {"YETKILI_CEP", "Yetkili Cep Tel."},
                  {"YETKILI_EPOSTA", "Yetkili E-Posta"}},
  };
}

// Texts and values pair by position, so "Evet" stands for 1 and "Hayır" for 0. It has to stay
// above kKayitli: objects in one source file are initialized in the order they are defined, and
// the entries copy this list while kKayitli is being initialized.
const TKodListesi kEvetHayir{.Metinler = {"Evet", "Hayır"}, .Degerler = {1, 0}};

// The lambda is called on the spot, so the entries are registered during static initialization,
// normally before main and before any QApplication exists. Entries must therefore hold plain data
// and factory functions and create no widgets. Designated initializers must also follow the order
// in which TTanim declares its members, or the entry doesn't compile.
const bool kKayitli = [] {
  // QList<S> and QList<A> are spelled out because a bare braced list can't be an operand of +. The
  // special codes are appended, so they come after the entry's own columns and fields.
  TanimKaydet({
      .Liste = "TFormSaymanlikG",
      .Duzen = "TFormSaymanlikF",
      .ListeBasligi = "Saymanlıklar",
      .DuzenBasligi = "Saymanlık",
      .Tablo = "TBL_SAYMANLIK",
      .Sutunlar = QList<S>{{"KOD", "Kod"}, {"ACK", "Açıklama"}} + OzelKodSutunlari(5),
      .Alanlar = QList<A>{{"KOD", "Kod", Buyuk}, {"ACK", "Açıklama"}} + OzelKodAlanlari(),
      .Numara = TNumaralama::AltiHane,
      .NumaraKutusuAcik = true,
  });
  TanimKaydet({
      .Liste = "TFormKurumG",
      .Duzen = "TFormKurumF",
      .ListeBasligi = "Kurum Bilgileri",
      .DuzenBasligi = "Kurum Bilgisi",
      .Tablo = "TBL_KURUM",
      .Sutunlar = QList<S>{{"KOD", "Kod"}, {"ACK", "Açıklama"}, {"KURUMSAL_KOD", "Kurumsal Kod"}, {"FONKSIYONEL", "Fonksiyonel Kod"}} +
                  OzelKodSutunlari(5),
      .Alanlar = QList<A>{{"KOD", "Kod", Buyuk}, {"ACK", "Açıklama"}, {"KURUMSAL_KOD", "Kurumsal Kod"}, {"FONKSIYONEL", "Fonksiyonel Kod"}} +
                 OzelKodAlanlari(),
      .Numara = TNumaralama::AltiHane,
      .NumaraKutusuAcik = true,
  });
  // The left joins keep a row whose SAYMAN_REF or KURUM_REF is empty; its joined text is then
  // null, and BIRIM_SAY is 0 when no unit points to it. S.ACK and K.ACK are renamed because the
  // table has an ACK of its own. These three extra columns are for the grid only: the form edits
  // the two references. The grid shows two special codes while the form has all five. In the
  // choice text, concat_ws leaves out a null part together with its separator.
  TanimKaydet({
      .Liste = "TFormKurum_AltG",
      .Duzen = "TFormKurumAltF",
      .ListeBasligi = "Alt Kurum Bilgileri",
      .DuzenBasligi = "Alt Kurum Bilgileri",
      .Tablo = "TBL_KURUM_ALT",
      .Sql = "select TBL_KURUM_ALT.*, S.ACK AS SAYMAN_ACK, K.ACK AS KURUM_ACK,\n"
             "  (select count(*) from TBL_KURUM_BRM B where B.ALT_KURUM_REF = TBL_KURUM_ALT.REF) AS BIRIM_SAY\n"
             "from TBL_KURUM_ALT\n"
             "  left join TBL_SAYMANLIK S on S.REF = TBL_KURUM_ALT.SAYMAN_REF\n"
             "  left join TBL_KURUM K on K.REF = TBL_KURUM_ALT.KURUM_REF",
      .Sutunlar = QList<S>{{"KOD", "Kod"}, {"ACK", "Açıklama"}} + OzelKodSutunlari(2) +
                  QList<S>{{"SAYMAN_ACK", "Saymanlık"}, {"KURUM_ACK", "Kurum"}, {"BIRIM_SAY", "Birim Sayısı"}},
      .Alanlar = QList<A>{{"KURUM_REF", "Kurum", Kod}, {"SAYMAN_REF", "Saymanlık", Kod}, {"KOD", "Kod", Buyuk}, {"ACK", "Açıklama"}} +
                 OzelKodAlanlari(),
      .KodListeleri = {{"KURUM_REF", {.Tablo = "TBL_KURUM", .Siralama = "ACK", .HerGosterimde = true}},
                       {"SAYMAN_REF",
                        {.Tablo = "TBL_SAYMANLIK",
                         .MetinAlani = "concat_ws(' - ', KOD, ACK)",
                         .Siralama = "KOD",
                         .HerGosterimde = true}}},
      .Numara = TNumaralama::AltiHane,
  });
  TanimKaydet({
      .Liste = "TFormKurum_BrmTurG",
      .Duzen = "TFormKurum_BrmTurF",
      .ListeBasligi = "Kurum Birimleri Türleri",
      .DuzenBasligi = "Kurum Birim Türleri",
      .Tablo = "TBL_KURUM_BRM_TUR",
      .Sutunlar = {{"ACK", "Açıklama"}, {"EK1", "Ek 1"}, {"EK2", "Ek 2"}, {"KURUMSAL", "Kurumsal"}, {"FONKSIYONEL", "Fonksiyonel"}, {"OZEL1", "Özel 1"}, {"OZEL2", "Özel 2"}},
      .Alanlar = {{"ACK", "Açıklama"}, {"EK1", "Ek 1"}, {"EK2", "Ek 2"}, {"KURUMSAL", "Kurumsal"}, {"FONKSIYONEL", "Fonksiyonel"}, {"OZEL1", "Özel 1"}, {"OZEL2", "Özel 2"}},
  });
  TanimKaydet({
      .Liste = "TFormDepoG",
      .Duzen = "TFormDepoF",
      .ListeBasligi = "Ambar Kayıtları",
      .DuzenBasligi = "Ambar Kaydı",
      .Tablo = "TBL_DEPO",
      .Sutunlar = {{"DEPOADI", "Ambar Adı"}},
      .Alanlar = {{"DEPOADI", "Ambar Adı"}},
  });
  // The name column of this table is ADI, not ACK as in many entries here, so AramaAlanlari has to
  // name it along with KOD.
  TanimKaydet({
      .Liste = "TFormHizmetYeriG",
      .Duzen = "TFormHizmetYeriF",
      .ListeBasligi = "Hizmet Yerleri",
      .DuzenBasligi = "Hizmet Yeri",
      .Tablo = "TBL_HIZMET_YERI",
      .YeniTaban = true,
      .Sutunlar = {{"KOD", "Kod"}, {"ADI", "Adı"}, {"OZEL_KOD1", "Özel Kod 1"}, {"OZEL_KOD2", "Özel Kod 2"}, {"ACIKLAMA", "Açıklama"}},
      .AramaAlanlari = {"KOD", "ADI"},
      .Siralama = "REF",
      .Alanlar = {{"KOD", "Kod", Buyuk}, {"ADI", "Adı"}, {"OZEL_KOD1", "Özel Kod 1"}, {"OZEL_KOD2", "Özel Kod 2"}, {"ACIKLAMA", "Açıklama"}},
      .Numara = TNumaralama::BesHaneYeni,
  });
  // The lists give the stored number beside the text shown: "COM3" is 3, "9600 bps" is 9600, "8
  // bit" is 8. When adding a choice, put its text and its value at the same position in both
  // lists, or the choices after it shift to the wrong value.
  TanimKaydet({
      .Liste = "TFormCihazG",
      .Duzen = "TFormCihazF",
      .ListeBasligi = "Cihaz Bilgileri",
      .DuzenBasligi = "Cihaz Bilgisi",
      .Tablo = "TBL_CIHAZ",
      .YeniTaban = true,
      .Sutunlar = {{"KOD", "Kod"}, {"ADI", "Adı"}, {"CONN_COM", "Port No"}, {"CONN_SPEED", "Bağ.Hızı"}, {"CONN_PARITY", "Eşlik", true}, {"CONN_DATA", "Veri Biti", true}, {"CONN_STOP", "Dur Biti", true}},
      .AramaAlanlari = {"KOD", "ADI"},
      .Siralama = "REF",
      .Alanlar = {{"KOD", "Kod", Buyuk}, {"ADI", "Adı"}, {"CONN_COM", "Port No", Kod}, {"CONN_SPEED", "Bağlantı Hızı", Kod}, {"CONN_PARITY", "Eşlik", Kod}, {"CONN_DATA", "Veri Biti", Kod}, {"CONN_STOP", "Dur Biti", Kod}},
      // The serial settings are only kept for the device programs.
      .KodListeleri = {{"CONN_COM",
                        {.Metinler = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"},
                         .Degerler = {1, 2, 3, 4, 5, 6, 7, 8}}},
                       {"CONN_SPEED",
                        {.Metinler = {"1200 bps", "2400 bps", "4800 bps", "9600 bps", "14400 bps", "19200 bps"},
                         .Degerler = {1200, 2400, 4800, 9600, 14400, 19200}}},
                       {"CONN_PARITY", {.Metinler = {"None", "Even", "Odd"}}},
                       {"CONN_DATA", {.Metinler = {"7 bit", "8 bit"}, .Degerler = {7, 8}}},
                       {"CONN_STOP", {.Metinler = {"1 bit", "2 bit"}, .Degerler = {1, 2}}}},
  });
  TanimKaydet({
      .Liste = "TFormSabitlerG",
      .Duzen = "TFormSabitlerF",
      .ListeBasligi = "Sabitler",
      .DuzenBasligi = "Sabitler",
      .Tablo = "TBL_SABITLER",
      .Sutunlar = {{"SIRA", "Sıra"}, {"DEGER_INT", "Sayı Değeri"}, {"DEGER_STR", "Metin Değeri"}, {"ACK", "Açıklama"}, {"REF", "Ref", true}, {"TIP", "Tip", true}},
      .Alanlar = {{"TIP", "Tip"}, {"SIRA", "Sıra"}, {"DEGER_INT", "Sayı Değeri"}, {"DEGER_STR", "Metin Değeri"}, {"ACK", "Açıklama"}},
  });
  // SIRA is a grid column without an entry in Alanlar, so the edit form has no field for it.
  TanimKaydet({
      .Liste = "TFormMeslekG",
      .Duzen = "TFormMeslekF",
      .ListeBasligi = "Meslek Kodları",
      .DuzenBasligi = "Meslek Bilgisi",
      .Tablo = "TBL_MESLEK",
      .Sutunlar = {{"KOD", "Kod"}, {"ACK", "Meslek Adı"}, {"SIRA", "Görünüm Sıra No"}},
      .Alanlar = {{"ACK", "Meslek Adı"}, {"KOD", "Kod"}},
  });
  // DURUM is named among the grid's columns but not in Alanlar, so it can't be changed from the
  // edit form.
  TanimKaydet({
      .Liste = "TFormOdeme_TurG",
      .Duzen = "TFormOdeme_TurF",
      .ListeBasligi = "Ödeme Türleri",
      .DuzenBasligi = "Ödeme Türü",
      .Tablo = "TBL_ODEME_TUR",
      .Sutunlar = {{"ACK", "Açıklama"}, {"MUH_KOD", "Muhasebe Kodu"}, {"SIRA", "Sıra"}, {"DURUM", "Durum", true}},
      .Alanlar = {{"ACK", "Açıklama"}, {"MUH_KOD", "Muhasebe Kodu"}, {"SIRA", "Sıra"}},
  });
  // TIP is stored as a letter, "S" for "Sarf" and "I" for "İlaç", so code that reads this table
  // must compare with the letters and not the texts.
  TanimKaydet({
      .Liste = "TFormIlacGrupG",
      .Duzen = "TFormIlacGrupF",
      .ListeBasligi = "İlaç Grupları",
      .DuzenBasligi = "İlaç Grup Oluşturma",
      .Tablo = "TBL_ILAC_GRUP_TANIM",
      .Sutunlar = {{"KOD", "Kod"}, {"ACK", "Açıklama"}, {"TIP", "Tipi"}},
      .Alanlar = {{"KOD", "Kod", Buyuk}, {"ACK", "Açıklama"}, {"TIP", "Tipi", Kod}},
      .KodListeleri = {{"TIP", {.Metinler = {"Sarf", "İlaç"}, .Degerler = {"S", "I"}}}},
  });
  TanimKaydet({
      .Liste = "TFormTahlilBirimG",
      .Duzen = "TFormTahlilBirimF",
      .ListeBasligi = "Tahlil Birimleri",
      .DuzenBasligi = "Tahlil Birimleri",
      .Tablo = "TBL_TAHLIL_BIRIM",
      .Sutunlar = {{"ACK", "Birim"}},
      .Alanlar = {{"ACK", "Birim"}},
  });
  // DuzenYap makes the edit form a TFormOzellikF; without it the duplicate code check in
  // KayitKontrol would not run. The two automatic flags share kEvetHayir and so hold 1 or 0, while
  // DEGER_TIP holds 1, 2 or 3 in the order of its texts.
  TanimKaydet({
      .Liste = "TFormOzellikG",
      .Duzen = "TFormOzellikF",
      .ListeBasligi = "Hasta Özellikleri",
      .DuzenBasligi = "Özellik Ayrıntısı",
      .Tablo = "TBL_OZELLIK",
      .Sutunlar = {{"SIRA", "Sıra"}, {"KOD", "Kod"}, {"ACK", "Açıklama"}, {"OTOMATIK_EKLE", "Otomatik Ekle"}, {"OTOMATIK_GOSTER", "Otomatik Göster"}, {"DEGER_TIP", "Değer Tipi"}, {"TIP", "Tip", true}, {"DEGER_LISTESI", "Değer Listesi", true}},
      .Alanlar = {{"SIRA", "Sıra"}, {"KOD", "Kod", Buyuk}, {"ACK", "Açıklama"}, {"DEGER_LISTESI", "Değer Listesi", TAlanTuru::Memo}, {"DEGER_TIP", "Değer Tipi", Kod}, {"OTOMATIK_EKLE", "Otomatik Ekle", Kod}, {"OTOMATIK_GOSTER", "Otomatik Göster", Kod}},
      .KodListeleri = {{"DEGER_TIP", {.Metinler = {"Sayısal değer", "Evet/Hayır", "Metinsel veri"}, .Degerler = {1, 2, 3}}},
                       {"OTOMATIK_EKLE", kEvetHayir},
                       {"OTOMATIK_GOSTER", kEvetHayir}},
      .DuzenYap = TanimYap<TFormOzellikF>,
  });
  TanimKaydet({
      .Liste = "TFormIcdGrupG",
      .Duzen = "TFormIcdGrupF",
      .ListeBasligi = "ICD Grup Kodları",
      .DuzenBasligi = "ICD Grup Ayrıntısı",
      .Tablo = "TBL_ICD_GRUP_TANIMLARI",
      .Sutunlar = {{"KOD", "Kod"}, {"ACK", "Grup Adı"}},
      .Alanlar = {{"KOD", "Kod", Buyuk}, {"ACK", "Grup Adı"}},
  });
  TanimKaydet(Firma("TFormUreticiG", "TFormUreticiF", "TBL_URETICI_FIRMA_TANIM"));
  TanimKaydet(Firma("TFormSaticiFirmaG", "TFormSaticiFirmaF", "TBL_SATICI_FIRMA_TANIM"));
  TanimKaydet({
      .Liste = "TFormIlacBirimG",
      .Duzen = "TFormIlacBirimF",
      .ListeBasligi = "Ölçü Birimleri",
      .DuzenBasligi = "İlaç Birim Ekleme",
      .Tablo = "TBL_ILAC_BIRIMI",
      .Sutunlar = {{"KOD", "Kod"}, {"ACK", "Açıklama"}},
      .Alanlar = {{"KOD", "Kod", Buyuk}, {"ACK", "Açıklama"}},
  });
  // The joined tables add only renamed texts to TBL_HAKEDIS_ORAN.*, so REF in the result is the
  // rate's own key and not that of the person or the service group. A rate that lacks either
  // reference is still listed, with those texts null.
  TanimKaydet({
      .Liste = "TFormHakedisOranG",
      .Duzen = "TFormHakedisOranF",
      .ListeBasligi = "Personel Hakediş Oranları",
      .DuzenBasligi = "Personel Hakediş Oranı",
      .Tablo = "TBL_HAKEDIS_ORAN",
      .Sql = "select TBL_HAKEDIS_ORAN.*, G.ACK AS HIZMET_GRUP_ACK, P.ADISOYADI AS PERSONEL_ADI, P.UNVAN AS PERSONEL_UNVAN\n"
             "from TBL_HAKEDIS_ORAN\n"
             "  left join TBL_HIZMET_GRUP G on G.REF = TBL_HAKEDIS_ORAN.HIZMET_GRUP_REF\n"
             "  left join TBL_PERSONEL P on P.REF = TBL_HAKEDIS_ORAN.PERSONEL_REF",
      .Sutunlar = {{"HIZMET_GRUP_ACK", "Hizmet Grubu"}, {"PERSONEL_ADI", "Personel"}, {"PERSONEL_UNVAN", "Ünvanı"}, {"YUZDE", "Oran %"}},
      .Alanlar = {{"PERSONEL_REF", "Personel", Kod}, {"HIZMET_GRUP_REF", "Hizmet Grubu", Kod}, {"YUZDE", "Oran %"}},
      .KodListeleri = {{"PERSONEL_REF", {.Tablo = "TBL_PERSONEL", .MetinAlani = "ADISOYADI", .Siralama = "ADISOYADI"}},
                       {"HIZMET_GRUP_REF", {.Tablo = "TBL_HIZMET_GRUP", .Siralama = "ACK"}}},
  });
  // Both factories are needed together. TFormBulguG passes the parent to the edit form through
  // TFormBulguF::UstRef, and with a plain edit form its cast in Ekle would fail and no finding
  // could be added.
  TanimKaydet({
      .Liste = "TFormBulguG",
      .Duzen = "TFormBulguF",
      .ListeBasligi = "Bulgu Bilgileri",
      .DuzenBasligi = "Bulgu Bilgisi",
      .Tablo = "TBL_BULGU",
      .Sutunlar = {{"KOD", "Kod"}, {"ACK", "Açıklama"}, {"TAM_KOD", "Tam Kod"}},
      .Siralama = "TAM_KOD",  // each finding under its parent
      .Alanlar = {{"KOD", "Kod", Buyuk}, {"ACK", "Açıklama"}, {"TAM_KOD", "Tam Kod", TAlanTuru::SaltOkunur}},
      .ListeYap = TanimYap<TFormBulguG>,
      .DuzenYap = TanimYap<TFormBulguF>,
  });
  TanimKaydet({
      .Liste = "TFormTahlilGrupG",
      .Duzen = "TFormTahlilGrupF",
      .ListeBasligi = "Tahlil Grupları",
      .DuzenBasligi = "Tahlil Grup İşlemleri",
      .Tablo = "TBL_TAHLIL_GRUP_TANIM",
      .Sutunlar = {{"KOD", "Kod"}, {"ACK", "Açıklama"}},
      .Alanlar = {{"KOD", "Kod", Buyuk}, {"ACK", "Açıklama"}},
      .ListeYap = TanimYap<TFormTahlilGrupG>,
  });
  // The value only completes the initialization of kKayitli; it does not report whether the
  // registrations succeeded.
  return true;
}();
}  // namespace

// ---------------------------------------------------------------------------

void TFormOzellikF::KayitKontrol(TKorDataSet& ds)
{
  // The code is trimmed before the lookup, so " A1 " is searched as "A1" and a code of blanks
  // alone counts as empty. An empty code is accepted without a query, which lets several features
  // go without one.
  const QString kod = ds.FieldByName(QStringLiteral("KOD")).AsString().trimmed();
  if (kod.isEmpty() || !DM)
    return;
  // The row's own key is left out of the count, so saving feature 7 again with its unchanged code
  // finds 0 others and passes. A new row may have no REF yet, and -1 takes its place: comparing
  // with null is never true in SQL, so the count would be 0 and a duplicate would pass.
  const TKorField ref = ds.FieldByName(QStringLiteral("REF"));
  QSqlQuery q = DM->AppConnection.Exec(QStringLiteral("SELECT count(*) FROM TBL_OZELLIK WHERE KOD = ? AND REF <> ?"),
                                       {kod, ref.IsNull() ? -1 : ref.AsInteger()});
  if (q.next() && q.value(0).toInt() > 0)
    throw EKorError(QStringLiteral("Bu özellik kodu kullanılmış!"));
}

// ---------------------------------------------------------------------------

void TFormBulguF::YeniSatir(TKorDataSet& ds)
{
  // The base fills the new row first, so the parent set below is not overwritten by its defaults.
  TFormTanimF::YeniSatir(ds);
  // With UstRef at 0 the column is left as the base set it, and the finding gets no parent from
  // here.
  if (UstRef > 0)
    ds.FieldByName(QStringLiteral("PARENT_REF")).SetValue(UstRef);
}

TFormBulguG::TFormBulguG(const TTanim& t, QWidget* parent) : TFormTanimG(t, parent)
{
  // The action is made after the base constructor has run, because it is placed relative to
  // ActionKayitDegistir, which must exist by then.
  ActionAltKayitEkle = NewAction(this, "ActionAltKayitEkle", QStringLiteral("Yeni Alt Kayıt"),
                                 QStringLiteral("Seçili bulgunun altına yeni kayıt ekle"));
  ActionAltKayitEkle->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  // The current finding is read when the action fires, not when it is connected, so the new row
  // goes under whatever is selected at that moment. Passing this as context ends the connection
  // with the form.
  connect(ActionAltKayitEkle, &QAction::triggered, this, [this] { Ekle(CurrentRef()); });
  // insertAction places the new action in front of ActionKayitDegistir, on the toolbar here and in
  // the context menu below.
  ToolBar1->insertAction(ActionKayitDegistir, ActionAltKayitEkle);
  PopupMenu1->insertAction(ActionKayitDegistir, ActionAltKayitEkle);
}

void TFormBulguG::ActionKayitEkleExecute()
{
  // A new finding stands beside the current one: under its parent.
  int parent = 0;
  // With a closed or empty list there is no current row to read, so parent stays 0 and the finding
  // is added at the top level. Otherwise, if the current finding is 12 under parent 5, this action
  // adds under 5, while ActionAltKayitEkle adds under 12.
  if (QueryG.Active() && !QueryG.IsEmpty())
    parent = QueryG.FieldByName(QStringLiteral("PARENT_REF")).AsInteger();
  Ekle(parent);
}

// Both add actions end here. The parent travels through the edit form's UstRef, which YeniSatir
// reads when the base action creates the row, so it must be set before that call.
void TFormBulguG::Ekle(int UstRef)
{
  // The cast gives null when there is no edit form or it is of another class; nothing is added
  // then, rather than a finding without its intended parent.
  auto* f = qobject_cast<TFormBulguF*>(FormF);
  if (!f)
    return;
  // A negative reference is treated as no parent: -1 becomes 0.
  f->UstRef = std::max(UstRef, 0);
  // The class name in the call is essential: a plain ActionKayitEkleExecute() would reach the
  // override above, which calls Ekle again, without end.
  TFormTanimG::ActionKayitEkleExecute();
  // The form object outlives this call, so the parent is cleared to keep a later new row from
  // inheriting it.
  f->UstRef = 0;
}

// ---------------------------------------------------------------------------

TFormTahlilGrupG::TFormTahlilGrupG(const TTanim& t, QWidget* parent) : TFormTanimG(t, parent) {}
