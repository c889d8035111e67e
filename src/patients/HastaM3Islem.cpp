/*
 * Serves the visit record with query texts and with rules that read and fill the rows its caller
 * passes in. No state is kept between calls: results travel in return values or in the columns of
 * the current admission row, and posting that row is left to the caller. A provision goes from
 * ProvizyonOnKontrol to IstekBilgisi and then ProvizyonAl, which hands the answer to CevapYaz. The
 * columns CevapYaz fills steer later calls: the follow-up number locks the fields, the older one
 * selects the control service, and the time feeds the quarter-hour check.
 */
#include "HastaM3Islem.h"

#include "DM.h"
#include "KorError.h"
#include "MedulaSonuc.h"
#include "ZiyaretOrtak.h"
#include "hastaKabulIslemleriWS.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace HastaM3Islem {

namespace {

// A phone mask with no digits typed in; IstekBilgisi treats a CEPTEL equal to it as no number. The
// comparison is exact, so the count of spaces matters.
const QString kBosMaske = QStringLiteral("(   )          ");
const QString kFtrBrans = QStringLiteral("1800");
const QString k1163 = QStringLiteral("1163");
constexpr int kProvizyonDenemesi = 3;
// The refusal text in ProvizyonOnKontrol spells out 15 minutes itself, so a change here has to be
// made there too.
constexpr int kTekrarDakika = 15;
constexpr int kTekrarGun = 10;

TKorField Alan(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)); }

// Insert counts as well as edit, so that CevapYaz does not call Edit() on a new admission that is
// still being entered.
bool Duzenleniyor(const TKorDataSet& ds)
{
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

}  // namespace

QString KimlikSql()
{
  // COALESCE keeps one missing address half from turning the whole address null, since || with a
  // null gives null. The regexp_replace cuts the blanks at the end of each feature: name X, code K
  // and no value give "X (K) =". Without any feature to show, OZELLIK_MESAJI is null and the
  // patient's row still comes.
  return QStringLiteral(
      "select TBL_KIMLIK.*, TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI as ADSOY,\n"
      "  COALESCE(TBL_KIMLIK.EVADR1, '') || ' ' || COALESCE(TBL_KIMLIK.EVADR2, '') as ADRES,\n"
      "  B.ACK as KURUM_ADI, S.ACK as SOS_GUV_ACK, FN_GETAGE(TBL_KIMLIK.DOGTRH) as HASTA_YAS,\n"
      "  FN_GETAGE_STR(TBL_KIMLIK.DOGTRH, CAST(LOCALTIMESTAMP AS timestamp(3))) as HASTA_YAS_STR,\n"
      // The features shown at the opening, as one line: "name (code) = value", two spaces apart.
      "  (select string_agg(regexp_replace(coalesce(F.ACK, '') || ' (' || coalesce(F.KOD, '') || ') = ' ||\n"
      "                                    coalesce(F.DEGER_ACK, ''), '\\s+$', ''), '  ' order by F.SIRA, F.REF)\n"
      "     from TBL_OZELLIKLER F\n"
      "    where F.KART_TIP = 1 and F.KART_REF = TBL_KIMLIK.REF and F.OTOMATIK_GOSTER = 1) as OZELLIK_MESAJI\n"
      "from TBL_KIMLIK\n"
      "left outer join TBL_KURUM_BRM B on B.REF = TBL_KIMLIK.BIRIM_REF\n"
      "left outer join TBL_SOSYAL_GUVENCE S on S.REF = TBL_KIMLIK.SOS_GUV_REF\n"
      "where TBL_KIMLIK.REF = :KIMLIKREF");
}

QString OzelliklerSql()
{
  // KART_REF is read only together with KART_TIP = 1, the same pair KimlikSql uses for a key of
  // TBL_KIMLIK. REF settles the order of features with an equal SIRA.
  return QStringLiteral(
      "select TBL_OZELLIKLER.*, O.KOD, O.ACK, O.OTOMATIK_GOSTER\n"
      "from TBL_OZELLIKLER left outer join TBL_OZELLIK O on O.REF = TBL_OZELLIKLER.OZELLIK_REF\n"
      "where TBL_OZELLIKLER.KART_TIP = 1 and TBL_OZELLIKLER.KART_REF = :KART_REF\n"
      "order by TBL_OZELLIKLER.SIRA, TBL_OZELLIKLER.REF");
}

QString SeansSql()
{
  // TIP > 0 also drops rows whose TIP is null. No order is asked for, so the caller cannot count
  // on one.
  return QStringLiteral(
      "select TBL_RANDEVU.* from TBL_RANDEVU where TBL_RANDEVU.HSTKABUL_REF = :HSTKABULREF and TBL_RANDEVU.TIP > 0");
}

QString BolumSql() { return QStringLiteral("select * from TBL_BOLUM order by REF"); }

QString DoktorSql()
{
  // DURUM is not filtered here, so the list also holds doctors no longer at work; PersonelAdlari
  // is what leaves them out.
  return QStringLiteral(
      "select TBL_PERSONEL.*, TBL_PERSONEL.ADISOYADI || ' ' || COALESCE(TBL_PERSONEL.SOYADI, '') as ADSOY\n"
      "from TBL_PERSONEL where TBL_PERSONEL.TIP = 0 order by TBL_PERSONEL.ADISOYADI");
}

QString SosyalGuvenceSql() { return QStringLiteral("select * from TBL_SOSYAL_GUVENCE order by SIRANO"); }

QHash<int, QString> BolumAdlari(TKorDataSet& Bolumler)
{
  // Rows are read by their number, with the two columns looked up once before the loop. Should a
  // key come twice, the later row's name replaces the earlier one.
  QHash<int, QString> r;
  const int ref = Bolumler.FindField(QStringLiteral("REF")), ack = Bolumler.FindField(QStringLiteral("ACK"));
  for (int i = 0; i < Bolumler.RecordCount(); ++i)
    r.insert(Bolumler.ValueAt(i, ref).toInt(), Bolumler.ValueAt(i, ack).toString());
  return r;
}

QHash<int, QString> PersonelAdlari(TKorDataSet& Doktorlar)
{
  QHash<int, QString> r;
  const int ref = Doktorlar.FindField(QStringLiteral("REF")), durum = Doktorlar.FindField(QStringLiteral("DURUM")),
            ad = Doktorlar.FindField(QStringLiteral("ADISOYADI"));
  for (int i = 0; i < Doktorlar.RecordCount(); ++i) {
    // The lines name only the staff at work.
    const QVariant d = Doktorlar.ValueAt(i, durum);
    // The null test is needed because a null would convert to 0 and pass for someone at work.
    if (!d.isNull() && d.toInt() == 0)
      r.insert(Doktorlar.ValueAt(i, ref).toInt(), Doktorlar.ValueAt(i, ad).toString());
  }
  return r;
}

std::optional<std::pair<QVariant, QString>> Birim(TDM& dm, TKorDataSet& HstKabul)
{
  // A closed dataset is treated like an admission without a unit. A key that has no row in
  // TBL_KURUM_BRM ends as none too.
  const QVariant birim = HstKabul.Active() ? Alan(HstKabul, "BIRIM_REF").Value() : QVariant();
  if (birim.isNull())
    return std::nullopt;
  QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("select REF, ACK from TBL_KURUM_BRM where REF = ?"), {birim});
  if (!q.next())
    return std::nullopt;
  return std::pair{q.value(0), q.value(1).toString()};
}

std::optional<int> DefterNoVer(TDM& dm, TKorDataSet& HstKabul)
{
  // The department only decides whether a number is given; the book itself goes by DOKTOR_REF and
  // the year of TRH. A row not yet saved hands over a null key instead of its own.
  if (Alan(HstKabul, "BOLUM_REF").AsInteger() <= 0)
    return std::nullopt;
  const int no = SonrakiDefterNo(dm, "DOKTOR_REF", Alan(HstKabul, "DOKTOR_REF").Value(), Alan(HstKabul, "TRH").AsDate().year(),
                                 Alan(HstKabul, "REF").IsNull() ? QVariant() : QVariant(Alan(HstKabul, "REF").AsInteger()));
  Alan(HstKabul, "DEFTER_KAYIT_NO").SetValue(no);
  return no;
}

int TekrarGelisSayisi(TDM& dm, TKorDataSet& HstKabul)
{
  const QDate gun = Alan(HstKabul, "TRH").AsDate();
  // An unsaved admission has no key, and "REF <> null" would match no row in SQL, so -1 stands in
  // and excludes nothing.
  const int ref = Alan(HstKabul, "REF").IsNull() ? -1 : Alan(HstKabul, "REF").AsInteger();
  // The upper bound is the next midnight, so other visits of the same day count at any hour. For a
  // visit on 15 March the range runs from 5 March 00:00 up to, but not including, 16 March 00:00.
  return dm.AppConnection
      .Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL where KIMLIK_REF = ? and TRH >= ? and TRH < ? and REF <> ?"),
              {Alan(HstKabul, "KIMLIK_REF").Value(), QDateTime(gun.addDays(-kTekrarGun), QTime(0, 0)),
               QDateTime(gun.addDays(1), QTime(0, 0)), ref})
      .toInt();
}

QString EksikKimlikUyarisi(TKorDataSet& Kimlik)
{
  auto bos = [&Kimlik](const char* f) { return Alan(Kimlik, f).AsString().trimmed().isEmpty(); };
  QStringList eksik;
  if (bos("ADI"))
    eksik << QStringLiteral("ADI");
  if (bos("SOYADI"))
    eksik << QStringLiteral("SOYADI");
  if (bos("EVADR1"))
    eksik << QStringLiteral("EV ADRESİ");
  // One telephone is enough: only when both are blank is it asked for. A file lacking the surname
  // and both numbers gives "Hastanın SOYADI, TELEFONU bilgisi girilmemiş...".
  if (bos("EVTEL") && bos("CEPTEL"))
    eksik << QStringLiteral("TELEFONU");
  if (eksik.isEmpty())
    return {};
  return QStringLiteral("Hastanın ") + eksik.join(QStringLiteral(", ")) +
         QStringLiteral(" bilgisi girilmemiş. Lütfen o bilgileri tamamlayınız.");
}

void KimliktenTamamla(TKorDataSet& HstKabul, TKorDataSet& Kimlik)
{
  // Copies one column, and only into an empty one, so values already entered on the admission
  // survive and a second call changes nothing more. With anahtar the column is a key and counts as
  // empty at 0 or below; otherwise blank text counts as empty. A null in the patient's file is not
  // copied.
  auto tamamla = [&](const char* alan, const char* kaynak, bool anahtar) {
    TKorField h = Alan(HstKabul, alan);
    const QVariant v = Alan(Kimlik, kaynak).Value();
    const bool bos = anahtar ? h.AsInteger() <= 0 : h.AsString().trimmed().isEmpty();
    if (bos && !v.isNull())
      h.SetValue(v);
  };
  tamamla("BIRIM_REF", "BIRIM_REF", true);
  tamamla("SOS_GUV_REF", "SOS_GUV_REF", true);
  tamamla("SOS_GUV_NO", "SICILNO", false);
  tamamla("SOS_GUV_KARNE", "KARNENO", false);
  // Handled apart from the lambda because the emptiness test is that of a number and EMEKLI is
  // written as an integer rather than as its raw value.
  if (Alan(HstKabul, "MEDULA_CALISMA_DURUMU").AsInteger() <= 0 && !Alan(Kimlik, "EMEKLI").IsNull())
    Alan(HstKabul, "MEDULA_CALISMA_DURUMU").SetValue(Alan(Kimlik, "EMEKLI").AsInteger());
  tamamla("MEDULA_YAKINLIK", "BAGLI_KISI_YAKINLIK", false);
  tamamla("MEDULA_TCKIMLIK", "TCKIMLIK", false);
  tamamla("OZGECMIS", "OZGECMIS", false);
  tamamla("SOYGECMIS", "SOYGECMIS", false);
}

QStringList VarsayilanIcdKodlari(const QString& VarsayilanIcd)
{
  static const QRegularExpression ayrac(QStringLiteral("[;,]"));
  QStringList r;
  // Blank pieces are dropped, while order and repeats are kept: "J00; J06,," gives J00 and J06.
  for (const QString& parca : VarsayilanIcd.split(ayrac))
    if (const QString kod = parca.trimmed(); !kod.isEmpty())
      r << kod;
  return r;
}

int VarsayilanHizmet(TKorDataSet& Bolum, TKorDataSet& HstKabul)
{
  const int kontrol = Alan(Bolum, "KONTROL_HIZMET_REF").AsInteger();
  const int hizmet = Alan(Bolum, "HIZMET_REF").AsInteger();
  // With HIZMET_REF 12 and KONTROL_HIZMET_REF 15, an admission holding an older follow-up number
  // takes 15 and one without takes 12. If the department has no control service, the follow-up
  // takes 12 as well.
  if (!Alan(HstKabul, "MEDULA_ESKI_TAKIPNO").AsString().trimmed().isEmpty() && kontrol > 0)
    return kontrol;
  return hizmet > 0 ? hizmet : 0;
}

bool FizikTedaviBolumu(TKorDataSet& Bolum) { return Alan(Bolum, "MEDULA_BRANS_KODU").AsString().trimmed() == kFtrBrans; }

QString MedulaKodu(TKorQuery& SosyalGuvenceler, TKorDataSet& HstKabul)
{
  // Both datasets must be open before Locate is tried; a closed one gives the same empty code as a
  // social security that is not found.
  if (HstKabul.Active() && SosyalGuvenceler.Active() &&
      SosyalGuvenceler.Locate(QStringLiteral("REF"), Alan(HstKabul, "SOS_GUV_REF").Value()))
    return Alan(SosyalGuvenceler, "MEDULA_KOD").AsString().trimmed();
  return {};
}

bool ProvizyonKilitli(const QString& MedulaKodu, TKorDataSet& HstKabul)
{
  // Expects the code MedulaKodu returns. A number made only of blanks does not lock.
  return !MedulaKodu.isEmpty() && HstKabul.Active() && !Alan(HstKabul, "MEDULA_TAKIP_NO").AsString().trimmed().isEmpty();
}

bool ProvizyonOnKontrol(TDM& dm, TKorDataSet& HstKabul, TKorQuery& SosyalGuvenceler, int UserType, const QDateTime& Simdi)
{
  // The lookup list is opened on demand, and Locate must succeed before MEDULA_KOD is read, or the
  // code of some other row would be tested.
  if (!SosyalGuvenceler.Active())
    SosyalGuvenceler.Open();
  if (!SosyalGuvenceler.Locate(QStringLiteral("REF"), Alan(HstKabul, "SOS_GUV_REF").Value()))
    throw EKorError(QStringLiteral("Sosyal güvence bulunamadı!"));
  // A social security without a MEDULA code and an admission whose GEL_NEDEN is 1 are refused with
  // the same message, before the database is asked about earlier provisions.
  if (Alan(SosyalGuvenceler, "MEDULA_KOD").AsString().trimmed().isEmpty() || Alan(HstKabul, "GEL_NEDEN").AsInteger() == 1)
    throw EKorError(QStringLiteral("Bu sosyal güvence türü için provizyon alamazsınız!"));
  // A second provision of the patient within a quarter of an hour, on this workstation's clock.
  const int son =
      dm.AppConnection
          .Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL where KIMLIK_REF = ? and REF <> ? and MEDULA_PROV_TRH > ?"),
                  {Alan(HstKabul, "KIMLIK_REF").Value(), Alan(HstKabul, "REF").IsNull() ? -1 : Alan(HstKabul, "REF").AsInteger(),
                   Simdi.addSecs(-kTekrarDakika * 60)})
          .toInt();
  if (son <= 0)
    return false;
  if (UserType != 2)
    throw EKorError(QStringLiteral("Aynı kişi için 15 dakika geçmeden 2. kez provizyon alamazsınız!"));
  // Reached only by a user of kind 2 with a recent provision: nothing is refused here, and the
  // caller must put the question before going on.
  return true;
}

Provizyon::TIstekBilgisi IstekBilgisi(TKorDataSet& HstKabul, TKorDataSet& SosyalGuvence, TKorDataSet& Bolum,
                                      TKorDataSet& Kimlik)
{
  Provizyon::TIstekBilgisi b;
  b.MedulaKod = Alan(SosyalGuvence, "MEDULA_KOD").AsString().trimmed();
  b.BransKodu = Alan(Bolum, "MEDULA_BRANS_KODU").AsString();
  Provizyon::HarfleriOku(HstKabul, b);
  // Without a patient row, Telefon and Adres stay as they were and the request is still built.
  if (!Kimlik.IsEmpty()) {
    const QString cep = Alan(Kimlik, "CEPTEL").AsString();
    // The mobile number comes first; an empty one, or one holding only the bare mask, gives way to
    // the home telephone.
    b.Telefon = TDM::GsmNoDuzenle(!cep.isEmpty() && cep != kBosMaske ? cep : Alan(Kimlik, "EVTEL").AsString());
    b.Adres = (Alan(Kimlik, "EVADR1").AsString() + QLatin1Char(' ') + Alan(Kimlik, "EVADR2").AsString() + QLatin1Char(' ') +
               Alan(Kimlik, "SEHIR").AsString())
                  .trimmed();
  }
  return b;
}

TProvizyonSonucu ProvizyonAl(Soap::TSoapClient& Client, bool KDS, TKorDataSet& HstKabul,
                             const Provizyon::TIstekBilgisi& Bilgi, const QDateTime& Simdi)
{
  // The request has to outlive the call, because CevapYaz takes the follow-up number that was
  // asked about from it, not from the answer.
  auto giris = Provizyon::Istek(HstKabul, Bilgi);
  auto cevap = Provizyon::Cagir(Client, KDS, *giris, kProvizyonDenemesi);
  return CevapYaz(HstKabul, *giris, *cevap, Simdi);
}

TProvizyonSonucu CevapYaz(TKorDataSet& HstKabul, const hastaKabulIslemleriWS::provizyonGirisDVO& Giris,
                          const hastaKabulIslemleriWS::provizyonCevapDVO& Cevap, const QDateTime& Simdi)
{
  TProvizyonSonucu r;
  const QString kod = Cevap.sonucKodu().trimmed();
  const QString mesaj = Cevap.sonucMesaji();
  // A refusing answer raises here, before anything is written.
  r.Uyari = kod == k1163 ? Medula::ProvizyonUyariMesaji(Cevap.sonucKodu(), mesaj)
                         : Medula::ProvizyonSonucKontrol(Cevap.sonucKodu(), mesaj);
  if (!Duzenleniyor(HstKabul))
    HstKabul.Edit();
  // An admission that already has a follow-up number does not enter this branch, so the number
  // named in the message never replaces it here.
  if (kod == k1163 && Alan(HstKabul, "MEDULA_TAKIP_NO").AsString().trimmed().isEmpty()) {
    // MEDULA names the follow-up it already holds between square brackets.
    const int bas = mesaj.indexOf(QLatin1Char('['));
    const int son = bas < 0 ? -1 : mesaj.indexOf(QLatin1Char(']'), bas + 1);
    // For "Takip [1A2B3C] var" the brackets stand at 6 and 13, so mid(7, 6) yields 1A2B3C. A
    // missing bracket on either side leaves the number empty.
    const QString no = son < 0 ? QString() : mesaj.mid(bas + 1, son - bas - 1);
    // Text between brackets that is empty or longer than nine characters is not taken for a
    // follow-up number.
    if (!no.isEmpty() && no.size() <= 9) {
      Alan(HstKabul, "MEDULA_TAKIP_NO").SetValue(no);
      r.TakipGuncellendi = true;
      // Leaving here keeps the application number, the provision time and MEDULA_ESKI_TAKIPNO as
      // they were.
      return r;
    }
  }
  Alan(HstKabul, "MEDULA_BASVURU_NO").SetValue(Cevap.hastaBasvuruNo());
  Alan(HstKabul, "MEDULA_TAKIP_NO").SetValue(Cevap.takipNo());
  // ProvizyonOnKontrol compares this time when another admission of the same patient asks, so both
  // calls should be given the same clock.
  Alan(HstKabul, "MEDULA_PROV_TRH").SetValue(Simdi);
  // Once filled, this column makes VarsayilanHizmet prefer the department's control service.
  Alan(HstKabul, "MEDULA_ESKI_TAKIPNO").SetValue(Giris.takipNo());
  return r;
}

}  // namespace HastaM3Islem
