/*
 * Does the data work behind the examination record: SQL texts for its lists, and functions that
 * read or fill the caller's datasets. The functions keep no state of their own and work on the row
 * that is current in the dataset passed in, so the caller places the cursor first. HizmetSorgusu
 * opens the search result whose current row HizmetSatiriEkle turns into a line; IlacSorgusu and
 * IlacSatiriEkle pair up the same way. DefterNoVer and EpikrizKopyala change the admission row
 * without posting it, which is left to the caller. The functions that store lines or results
 * cancel the open edit on failure and rethrow.
 */
#include "PoliklinikIslem.h"

#include "DM.h"
#include "GonderimDurumu.h"
#include "HizmetSatiri.h"
#include "KorError.h"
#include "KorText.h"
#include "MuayeneBilgisi.h"
#include "ZiyaretOrtak.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>

int EpikrizHarfSayisi(const QString& Metin)
{
  // The pair "\r\n" has to be replaced before the lone '\r', or one break would turn into two.
  // Each break then counts once in size() and once more in count(): "A\r\nB" becomes three
  // characters with one break, so 4.
  QString s = Metin;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return int(s.size() + s.count(QLatin1Char('\n')));
}

namespace PoliklinikIslem {

namespace {

// Shared head of AlinanHizmetSql and TahlilSql, which append their own joins, where and order by,
// so it must end in a line break and keep the alias HG they sort by. The left joins keep a line
// whose service, unit, group or device is not found. TahlilSonucuYaz reads the LAB_ range columns
// by these names.
const QString kAlinanHizmetSql = QStringLiteral(
    "select TBL_ALINAN_HIZMET.*, HZ.LAB_ARALIK_TURU, HZ.LAB_E_MIN, HZ.LAB_E_MAX, HZ.LAB_K_MIN, HZ.LAB_K_MAX,\n"
    "  HZ.LAB_CIHAZ_TEST_KODU, TB.ACK as LAB_BIRIM, HG.REF as HIZMET_GRUP_REF, HG.ACK as HIZMET_GRUP_ACK,\n"
    "  CH.REF as LAB_CIHAZ_REF, CH.KOD as LAB_CIHAZ_KOD\n"
    "from TBL_ALINAN_HIZMET\n"
    "left outer join TBL_HIZMET HZ on HZ.REF = TBL_ALINAN_HIZMET.HIZMET_REF\n"
    "left outer join TBL_TAHLIL_BIRIM TB on TB.REF = HZ.LAB_BIRIM_REF\n"
    "left outer join TBL_HIZMET_GRUP HG on HG.REF = HZ.HIZMET_GRUP_REF\n"
    "left outer join TBL_CIHAZ CH on CH.REF = HZ.LAB_CIHAZ_REF\n");
TKorField Alan(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)); }

}  // namespace

const std::array<const char*, 9> MemoAlanlari = {"SIKAYET", "FIZIK_MUAYENE", "TEDAVI", "ONERILER", "AMELIYAT_ACK",
                                                 "OZGECMIS", "SOYGECMIS", "HIKAYE", "ALISKANLIKLAR"};
// EpikrizKopyala reads its result by position, so this order must match the columns of its select:
// index 0 is SIKAYET, index 9 is DIGER_NOTLAR. A column added here has to be added there at the
// same place.
const std::array<const char*, 10> EpikrizAlanlari = {"SIKAYET", "FIZIK_MUAYENE", "TEDAVI", "ONERILER", "AMELIYAT_ACK",
                                                     "OZGECMIS", "SOYGECMIS", "HIKAYE", "ALISKANLIKLAR", "DIGER_NOTLAR"};

// Age is the plain difference of the years: no month or day correction.
QString KimlikSql()
{
  // Someone born in December 2000 is shown as 24 from January 2024 on, although the birthday is
  // still to come.
  return QStringLiteral(
      "select TBL_KIMLIK.*, CAST(extract(year from CURRENT_DATE) - extract(year from TBL_KIMLIK.DOGTRH) AS integer) as YAS\n"
      "from TBL_KIMLIK where TBL_KIMLIK.REF = :KIMLIKREF");
}

QString AlinanHizmetSql()
{
  // The rows of one service group stand together, and REF settles the order inside a group.
  return kAlinanHizmetSql + QStringLiteral("where TBL_ALINAN_HIZMET.HSTKABUL_REF = :HSTKABULREF\n"
                                           "order by HG.ACK, TBL_ALINAN_HIZMET.REF");
}

QString TahlilSql()
{
  // The lines come from all admissions of the patient, not just the open one. The where clause
  // tests HK, so a line without a matching admission drops out in spite of the left join.
  return kAlinanHizmetSql + QStringLiteral("left outer join TBL_HSTKABUL HK on HK.REF = TBL_ALINAN_HIZMET.HSTKABUL_REF\n"
                                           "where HK.KIMLIK_REF = :KIMLIKREF and TBL_ALINAN_HIZMET.HIZMET_SINIF = 1\n"
                                           "order by HG.ACK, TBL_ALINAN_HIZMET.REF");
}

QString OzelliklerSql()
{
  // SIRA decides the order, with REF for equal values; OzellikMesaji joins features in the order
  // its dataset gives them.
  return QStringLiteral(
      "select TBL_OZELLIKLER.* from TBL_OZELLIKLER\n"
      "where TBL_OZELLIKLER.KART_TIP = 1 and TBL_OZELLIKLER.KART_REF = :KART_REF\n"
      "order by TBL_OZELLIKLER.SIRA, TBL_OZELLIKLER.REF");
}

QString SeansSql()
{
  // The doctor is the admission's, not the appointment's own DOKTOR_REF. concat_ws leaves out a
  // null part, so a doctor with one name column filled still gets a name. TIP > 0 keeps out the
  // appointments TFormRandevuF books, which it stores with TIP 0.
  return QStringLiteral(
      "select TBL_RANDEVU.*, K.TCKIMLIK, K.ADI || ' ' || K.SOYADI as HASTA_ADI, trim(concat_ws(' ', P.ADISOYADI, P.SOYADI)) as "
      "DOKTOR_ADI,\n"
      "  H.TRH as MUAYENE_TRH, H.DOKTOR_REF as MUAYENE_DOKTOR_REF, H.ICD_KODLARI\n"
      "from TBL_RANDEVU\n"
      "left outer join TBL_KIMLIK K on K.REF = TBL_RANDEVU.KIMLIK_REF\n"
      "left outer join TBL_HSTKABUL H on H.REF = TBL_RANDEVU.HSTKABUL_REF\n"
      "left outer join TBL_PERSONEL P on P.REF = H.DOKTOR_REF\n"
      "where TBL_RANDEVU.HSTKABUL_REF = :HSTKABULREF and TBL_RANDEVU.TIP > 0 order by TBL_RANDEVU.TRH");
}

std::optional<int> DefterNoVer(TDM& dm, TKorDataSet& HstKabul)
{
  if (Alan(HstKabul, "BOLUM_REF").AsInteger() <= 0)
    return std::nullopt;
  // The year comes from the admission's day: a row dated 31.12.2023 gets a number of the 2023 book
  // even when this runs in January 2024.
  const QDate trh = Alan(HstKabul, "TRH").IsNull() ? dm.ServerDate().date() : Alan(HstKabul, "TRH").AsDate();
  const int no = SonrakiDefterNo(dm, "BOLUM_REF", Alan(HstKabul, "BOLUM_REF").Value(), trh.year(), Alan(HstKabul, "REF").Value());
  // The row is not put in edit here, unlike in EpikrizKopyala, and the number is not posted.
  Alan(HstKabul, "DEFTER_KAYIT_NO").SetValue(no);
  return no;
}

int ToplamHarf(const QStringList& Metinler)
{
  // Each text is counted apart with its line breaks doubled: "ab" and "a\nb" give 2 + 4 = 6.
  int n = 0;
  for (const QString& m : Metinler)
    n += EpikrizHarfSayisi(m);
  return n;
}

QString HarfSayisiMetni(int Toplam)
{
  // The Turkish locale groups thousands with a dot, so 1234 is shown as "1.234".
  return QStringLiteral("     Toplam Harf Sayısı: ") + QLocale(QLocale::Turkish, QLocale::Turkey).toString(Toplam);
}

// A total of 1000 still passes; 1001 is the first one over.
bool HarfSiniriAsildi(int Toplam) { return Toplam >= 1001; }

QString OzellikMesaji(TKorDataSet& Ozellikler)
{
  QString metin;
  // The loop moves the dataset's own cursor and leaves it at the end, so a caller that needs the
  // current row must restore it. Trimming at each step removes the two spaces before the first
  // feature: two rows give "A (1) = x  B (2) = y".
  for (Ozellikler.First(); !Ozellikler.Eof(); Ozellikler.Next())
    if (Alan(Ozellikler, "OTOMATIK_GOSTER").AsInteger() == 1)
      metin = (metin + QStringLiteral("  ") + Alan(Ozellikler, "ACK").AsString() + QStringLiteral(" (") +
               Alan(Ozellikler, "KOD").AsString() + QStringLiteral(") = ") + Alan(Ozellikler, "DEGER_ACK").AsString())
                  .trimmed();
  return metin;
}

QString EpikrizKopyala(TDM& dm, TKorDataSet& HstKabul)
{
  // The returned text doubles as the result: a message means nothing was copied, an empty string
  // means success.
  const QString eski = Alan(HstKabul, "MEDULA_ESKI_TAKIPNO").AsString().trimmed();
  if (eski.isEmpty())
    return QStringLiteral("Bu hastanın bağlı eski takibi yok!");
  QStringList alanlar;
  for (const char* a : EpikrizAlanlari)
    alanlar << QLatin1String(a);
  // Several admissions may carry the same follow-up number; the one with the lowest REF is taken.
  QSqlQuery q = dm.AppConnection.Exec(
      QStringLiteral("select SIKAYET, FIZIK_MUAYENE, TEDAVI, ONERILER, AMELIYAT_ACK, OZGECMIS, SOYGECMIS, HIKAYE,\n"
                     "  ALISKANLIKLAR, DIGER_NOTLAR from TBL_HSTKABUL where MEDULA_TAKIP_NO = ? order by REF limit 1"),
      {eski});
  if (!q.next())
    return QLatin1Char('"') + eski + QStringLiteral("\" nolu takip bulunamadı!");
  // Both early returns lie above this point, so a failed search leaves the row's state untouched.
  // A row already in edit or insert keeps the changes made so far.
  if (HstKabul.State() != TDataSetState::dsEdit && HstKabul.State() != TDataSetState::dsInsert)
    HstKabul.Edit();
  // All ten texts are overwritten, and a null in the source empties the target instead of leaving
  // the old text there.
  for (int i = 0; i < int(EpikrizAlanlari.size()); ++i)
    Alan(HstKabul, EpikrizAlanlari[size_t(i)]).SetValue(q.value(i).isNull() ? QString() : q.value(i).toString());
  return {};
}

bool Erkek(TKorDataSet& Kimlik)
{
  // The checks run from left to right, so the field is read only when there is a row. No row, a
  // null and 0 all count as a man.
  return !Kimlik.Active() || Kimlik.IsEmpty() || Alan(Kimlik, "CINSIYET").IsNull() || Alan(Kimlik, "CINSIYET").AsInteger() == 0;
}

QString ToplamMetni(TKorDataSet& Satirlar)
{
  double toplam = 0;
  // Values are read by row number, so the grid's cursor stays where it is. A null amount adds 0;
  // rows of 10.5 and 1200 give "Tutar: 1.210,50    Satır: 2".
  const int tutar = Satirlar.FindField(QStringLiteral("TUTAR"));
  for (int r = 0; r < Satirlar.RecordCount(); ++r)
    toplam += Satirlar.ValueAt(r, tutar).toDouble();
  return QStringLiteral("Tutar: %1    Satır: %2")
      .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(toplam, 'f', 2))
      .arg(Satirlar.RecordCount());
}

void HizmetSorgusu(TDM& dm, TKorDataSet& HstKabul, const QString& AramaStr, int HizmetRef, TKorQuery& Hizmet)
{
  QString metin = AramaStr;
  // "+ABC" searches the shortcut "ABC", with at most 99 characters kept after the plus. With a
  // HizmetRef of 1 or more the text is passed on as typed, plus included.
  const bool kisayol = HizmetRef < 1 && metin.startsWith(QLatin1Char('+'));
  if (kisayol)
    metin = metin.mid(1, 99);
  QString sql;
  TParams p;
  // The admission's social-security price type prices the lines.
  HizmetAramaSorgusu(dm, Alan(HstKabul, "SOS_GUV_REF").Value(), Alan(HstKabul, "TRH").Value(), QVariant(), metin, kisayol, -1,
                     std::max(HizmetRef, 0), sql, p, true);
  // The caller's query may still be open on an earlier search, so it is closed before its
  // statement and parameters are exchanged.
  Hizmet.Close();
  Hizmet.SQL = sql;
  Hizmet.Params = p;
  Hizmet.Open();
}

void HizmetSatiriEkle(TDM& dm, TKorQuery& Satirlar, TKorDataSet& Hizmet, TKorDataSet& HstKabul, TKorDataSet& Kimlik)
{
  try {
    // H reads the service found, A writes the new line; both look at the row current at the time
    // of the call.
    auto H = [&Hizmet](const char* f) { return Alan(Hizmet, f); };
    auto A = [&Satirlar](const char* f) { return Alan(Satirlar, f); };
    Satirlar.Append();
    A("REF").SetValue(dm.GetREF(QStringLiteral("TBL_ALINAN_HIZMET")));
    A("HSTKABUL_REF").SetValue(Alan(HstKabul, "REF").Value());
    A("TRH").SetValue(Alan(HstKabul, "TRH").Value());
    A("HIZMET_REF").SetValue(H("REF").Value());
    A("HIZMET_KOD").SetValue(H("KOD").Value());
    A("HIZMET_ACK").SetValue(H("ACK").Value());
    A("HIZMET_UZMANLIK_KODU").SetValue(H("UZMANLIK_KODU").Value());
    A("HIZMET_SINIF").SetValue(H("SINIF").Value());
    const QString islem = H("MEDULA_ISLEM_DURUM").AsString();
    // A service without this value stores the text "0", while MEDULA_OZEL_DURUM below is left
    // unset when empty.
    A("MEDULA_ISLEMDURUM").SetValue(islem.isEmpty() ? QStringLiteral("0") : islem);
    if (!H("MEDULA_OZEL_DURUM").AsString().isEmpty())
      A("MEDULA_OZEL_DURUM").SetValue(H("MEDULA_OZEL_DURUM").Value());
    // A service whose SNET_DURUM is set and is 0 or less starts its line with 9. A null or a
    // positive value starts it with 0.
    const bool gonderme = !H("SNET_DURUM").IsNull() && H("SNET_DURUM").AsInteger() <= 0;
    GonderimDurumuAta(Satirlar, TGonderimAdimi::SnetYeniSatir, gonderme ? 9 : 0);
    // Zero and negative values are not copied, so these columns are set only when the service has
    // something above 0.
    for (const char* f : {"SNET_SINIF", "SNET_PUAN", "SNET_EVDE"})
      if (!H(f).IsNull() && H(f).AsFloat() > 0)
        A(f).SetValue(H(f).Value());
    A("SNET_MESAI").SetValue(1);
    // The sub-results go under the key the post stores (a post may draw another one), in
    // the post's transaction: a line is stored with its sub-results or not at all.
    dm.AlinanHizmetKontrol(Satirlar, Hizmet, &HstKabul, &Kimlik, false);
    TKorTransaction kayit(dm);
    dm.SafePost(dm.Alinan_Hizmet, Satirlar);
    // REF is read back from the line rather than remembered from GetREF, because the post may have
    // replaced it.
    TahlilSatirlariniEkle(dm, A("REF").Value(), A("HIZMET_REF").Value(), Alan(HstKabul, "KIMLIK_REF").Value());
    kayit.Commit();
  } catch (...) {
    if (Satirlar.Active() && Satirlar.State() != TDataSetState::dsBrowse)
      Satirlar.Cancel();
    throw;
  }
}

std::unique_ptr<TKorQuery> IlacSorgusu(TDM& dm, const QString& AramaStr, int IlacRef)
{
  // A given key overrides the search text, which is then ignored. The caller owns the returned
  // query.
  if (IlacRef >= 1)
    return dm.CloneQuery(dm.Ilac_Tanim, QStringLiteral("REF = :REF"), QString(), {{QStringLiteral("REF"), IlacRef}});
  // One pattern with a wildcard at both ends serves all four columns, so "asp" also finds the text
  // in the middle of a name or code.
  const QString desen = QLatin1Char('%') + SearchPatternText(AramaStr) + QLatin1Char('%');
  return dm.CloneQuery(dm.Ilac_Tanim,
                       SearchLikeCondition(QStringLiteral("ADI"), QStringLiteral(":M1")) + QStringLiteral(" or ") +
                           SearchLikeCondition(QStringLiteral("ETKEN_MADDE"), QStringLiteral(":M2")) + QStringLiteral(" or ") +
                           SearchLikeCondition(QStringLiteral("KOD"), QStringLiteral(":M3")) + QStringLiteral(" or ") +
                           SearchLikeCondition(QStringLiteral("BARKOD"), QStringLiteral(":M4")),
                       QStringLiteral("ADI"),
                       {{QStringLiteral("M1"), desen}, {QStringLiteral("M2"), desen}, {QStringLiteral("M3"), desen}, {QStringLiteral("M4"), desen}});
}

void IlacSatiriEkle(TDM& dm, TKorQuery& Satirlar, TKorDataSet& Ilac, TKorDataSet& HstKabul)
{
  try {
    auto A = [&Satirlar](const char* f) { return Alan(Satirlar, f); };
    Satirlar.Append();
    A("REF").SetValue(dm.GetREF(QStringLiteral("TBL_ALINAN_HIZMET")));
    A("HSTKABUL_REF").SetValue(Alan(HstKabul, "REF").Value());
    A("TRH").SetValue(Alan(HstKabul, "TRH").Value());
    A("SAAT").SetValue(dm.ServerTime().toString(QStringLiteral("HH:mm")));
    const QVariant tip = Alan(Ilac, "TIP").Value();
    // TIP 0 becomes class 10 and TIP 1 class 11, the last two classes AyrintisiAcilir accepts.
    // With a null or other TIP the class is not set here.
    if (!tip.isNull() && (tip.toInt() == 0 || tip.toInt() == 1))
      A("HIZMET_SINIF").SetValue(tip.toInt() == 0 ? 10 : 11);
    A("HIZMET_REF").SetValue(Alan(Ilac, "REF").Value());
    A("HIZMET_ACK").SetValue(Alan(Ilac, "ADI").Value());
    A("HIZMET_KOD").SetValue(Alan(Ilac, "KOD").Value());
    A("PERSONEL_REF").SetValue(Alan(HstKabul, "DOKTOR_REF").Value());
    A("BOLUM_REF").SetValue(Alan(HstKabul, "BOLUM_REF").Value());
    A("MIKTAR").SetValue(1);
    dm.SafePost(dm.Alinan_Hizmet, Satirlar);
  } catch (...) {
    if (Satirlar.Active() && Satirlar.State() != TDataSetState::dsBrowse)
      Satirlar.Cancel();
    // The cancel above drops the half-filled line; this passes the same exception on, so the
    // caller learns the cause.
    throw;
  }
}

void TahlilSonucuYaz(TDM& dm, TKorDataSet& Tahlil, int Satir, const QString& Sonuc, bool Erkek)
{
  const QString sonuc = Sonuc.trimmed();
  // An empty or blank entry is stored as null, which clears an earlier result. The flag below then
  // stays null too, so no old high or low mark remains.
  const QVariant deger = sonuc.isEmpty() ? QVariant() : QVariant(sonuc);
  try {
    // Reads row Satir by its number without moving the cursor; the cursor moves only after the
    // line has been stored.
    auto satirDegeri = [&](const char* f) { return Tahlil.ValueAt(Satir, Tahlil.FindField(QLatin1String(f))); };
    const QVariant ref = satirDegeri("REF");
    const QVariant aralik = satirDegeri("LAB_ARALIK_TURU");
    QVariant durum;
    // Flagged by the number the result shows in its test's pattern ("250.000" under "#,##0").
    if (!sonuc.isEmpty() && !aralik.isNull())
      durum = TDM::LabDegerlendir(
          aralik.toInt(), sonuc, satirDegeri(Erkek ? "LAB_E_MIN" : "LAB_K_MIN").toDouble(),
          satirDegeri(Erkek ? "LAB_E_MAX" : "LAB_K_MAX").toDouble(),
          dm.AppConnection.Scalar(QStringLiteral("select LAB_FORMAT from TBL_HIZMET where REF = ?"), {satirDegeri("HIZMET_REF")})
              .toString());
    // The write goes to the line itself, fetched by its key, because the list row comes from a
    // join. It may have been deleted since the list was read, hence the check that follows.
    auto line = dm.CloneQuery(dm.Alinan_Hizmet, QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), ref}});
    if (line->IsEmpty())
      throw EKorError(QStringLiteral("Tahlil satırı bulunamadı!"));
    line->Edit();
    Alan(*line, "LAB_SONUC").SetValue(deger);
    Alan(*line, "LAB_HI_LO").SetValue(durum);
    line->Post();
    // The shown row changes only after the stored line has been posted, so an error up to there
    // leaves the screen as it was.
    Tahlil.SetRecNo(Satir);
    Tahlil.Edit();
    Alan(Tahlil, "LAB_SONUC").SetValue(deger);
    Alan(Tahlil, "LAB_HI_LO").SetValue(durum);
    Tahlil.Post();  // the query is read-only: the row shown takes the value
  } catch (...) {
    if (Tahlil.State() != TDataSetState::dsBrowse)
      Tahlil.Cancel();
    throw;
  }
}

bool RadyolojiSatiri(TKorDataSet& Satir)
{
  // Class 2 is radiology; a closed or empty set and a null class give false before the number is
  // read.
  return Satir.Active() && !Satir.IsEmpty() && !Alan(Satir, "HIZMET_SINIF").IsNull() && Alan(Satir, "HIZMET_SINIF").AsInteger() == 2;
}

QString Accession(TKorDataSet& Satir)
{
  // A line with REF 1234 and no RAD_ACCESSION is known to the viewer as "1234".
  const QString acc = Alan(Satir, "RAD_ACCESSION").AsString();
  return acc.isEmpty() ? Alan(Satir, "REF").AsString() : acc;
}

bool AyrintisiAcilir(TKorDataSet& Satir)
{
  // A null class is refused before the range test, because toInt() would read it as 0 and let it
  // through.
  const QVariant sinif = Alan(Satir, "HIZMET_SINIF").Value();
  return !sinif.isNull() && sinif.toInt() >= 0 && sinif.toInt() <= 11;
}

}  // namespace PoliklinikIslem
