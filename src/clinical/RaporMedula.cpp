/*
 * Sends the current report of the list form to MEDULA and stores what the service answers. A menu
 * action or a click on the status bar reaches a handler, which reads the current row through
 * TSatir, builds the request records, puts the credentials on a SOAP client, calls, checks the
 * result code, and then writes the follow-up number or state and reopens the list. Drug reports
 * (TIP 10) take the e-report service under a doctor's own credentials; treatment and incapacity
 * reports take the report service under the facility's, and a separate incapacity service has its
 * own four actions. The database write comes after MEDULA's success, so an error raised earlier
 * leaves the row as it was. Errors travel as EKorError up to the action's wrapper, which shows
 * them.
 */
#include "RaporMedula.h"

#include "CurrentParam.h"
#include "DM.h"
#include "IlacRaporIslemleriWS.h"
#include "IsgoremezlikRaporIslemleri3.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "RaporF.h"
#include "RaporG.h"
#include "ReceteMedula.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "raporIslemleriWS.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>

namespace R = raporIslemleriWS;
namespace E = IlacRaporIslemleriWS;
namespace I = IsgoremezlikRaporIslemleri3;

namespace {

// The log kind under which the traffic of all three SOAP clients is recorded.
const QString kLogTuru = QStringLiteral("RAPOR_LOG");

// One row of a dataset read as MEDULA takes its values.
class TSatir {
public:
  // Keeps a reference, not a copy of the row: a read gives the value of the record the dataset
  // stands on at that moment. One TSatir made before a loop therefore serves every record of it,
  // and values needed after the list is reopened must be copied out first.
  explicit TSatir(TKorDataSet& d) : m_d(d) {}
  QVariant Deger(const char* f) const { return m_d.FieldByName(QLatin1String(f)).Value(); }
  QString Metin(const char* f) const { return m_d.FieldByName(QLatin1String(f)).AsString(); }
  // "dd.mm.yyyy"; empty for none.
  QString Tarih(const char* f) const
  {
    // A null and a value that is no date both end as an invalid QDateTime, so both give the empty
    // text. 5 March 2024 gives "05.03.2024".
    const QVariant v = Deger(f);
    const QDateTime t = v.isNull() ? QDateTime() : v.toDateTime();
    return t.isValid() ? t.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
  }
  // A field holding nothing but blanks counts as empty here, while Metin hands the blanks on
  // untouched.
  bool Bos(const char* f) const { return Metin(f).trimmed().isEmpty(); }
  // A whole number; 0 when empty or not a number.
  int Sayi(const char* f) const
  {
    // The whole trimmed text must be an integer that fits an int: " 7 " gives 7, but "3.5", "12a"
    // and an overlong number give 0. Callers can't tell a stored 0 from an empty field.
    bool ok = false;
    const int v = Metin(f).trimmed().toInt(&ok);
    return ok ? v : 0;
  }

private:
  TKorDataSet& m_d;
};

// The facility code as text, for the requests and credentials that take a string; other records
// are given the number itself.
QString Tesis()
{
  return QString::number(CurrentParam.M3_Tesis_Kodu);
}

// ---- the incapacity kind members, alike on the report service and the incapacity service ----

bool HastaneTarihleri(const TSatir& r)
{
  // IGR_YATIS_DEVAM of 2, 3 or 4 means the hospital dates are sent. An empty field reads as 0 and
  // so sends none.
  const int d = r.Sayi("IGR_YATIS_DEVAM");
  return d >= 2 && d <= 4;
}

// The dates, state, hospital stay and discharge every kind member but breast-feeding has.
template <class M>
void Donem(M& m, const TSatir& r, bool BaslangicHep)
{
  // With BaslangicHep the start date is set even when it is empty, and then goes as an empty text;
  // without it an empty date leaves the element unset. The two services differ in this for the
  // maternity member alone, as the other kinds pass true.
  if (BaslangicHep || !r.Bos("BASLANGIC_TRH"))
    m.setBaslangicTarihi(r.Tarih("BASLANGIC_TRH"));
  // The optional dates are tested first, so that an empty column leaves its element unset instead
  // of setting it to an empty text.
  if (!r.Bos("BITIS_TRH"))
    m.setBitisTarihi(r.Tarih("BITIS_TRH"));
  m.setRaporDurumu(r.Metin("IGR_DURUM"));
  if (!r.Bos("IGR_IS_KONT_TRH"))
    m.setIsKontTarihi(r.Tarih("IGR_IS_KONT_TRH"));
  // The two dates are sent as a pair and depend on the stay code, not on whether the columns are
  // filled: dates left in the row under code 1 are not sent.
  if (HastaneTarihleri(r)) {
    m.setHastaneYatisTarihi(r.Tarih("IGR_YATIS_TRH"));
    m.setHastaneCikisTarihi(r.Tarih("IGR_CIKIS_TRH"));
  }
  // The discharge code goes only together with the discharge date; without the date both stay
  // unset.
  if (!r.Bos("IGR_TABURCU_TRH")) {
    m.setTaburcuTarihi(r.Tarih("IGR_TABURCU_TRH"));
    m.setTaburcuKodu(r.Sayi("IGR_TABURCU_KODU"));
  }
}

// The recurrence and wound fields of kinds 1 and 2. As a template it fits the classes of both
// services, which need no common base, just the same setter names.
template <class M>
void Yara(M& m, const TSatir& r)
{
  m.setNuks(r.Metin("IGR_NUKS"));
  m.setYaraninTuru(r.Metin("IGR_YARA_TURU"));
  m.setYaraninYeri(r.Metin("IGR_YARA_YERI"));
}

// Shared by maternity and breast-feeding. The birth date decides for all three fields: without it
// the child counts are left unset too, rather than sent as 0.
template <class M>
void BebekDogumu(M& m, const TSatir& r)
{
  if (r.Bos("IGR_BEBEK_DOG_TRH"))
    return;
  m.setBebekDogumTarihi(r.Tarih("IGR_BEBEK_DOG_TRH"));
  m.setCanliCocukSayisi(r.Sayi("IGR_CANLI_COCUK"));
  m.setDoganCocukSayisi(r.Sayi("IGR_DOGAN_COCUK"));
}

// All five kind members, each a record of its own, the one of IGR_RAPOR_TURU filled.
template <class IsKazasi, class Meslek, class Hastalik, class Analik, class Emzirme, class Rapor>
void TurUyeleri(Rapor& rapor, const TSatir& r, bool AnalikBaslangicHep)
{
  // All five records are made before the choice, since all five are handed to the report below;
  // the four not chosen go as records with nothing set by this code.
  auto isKazasi = std::make_unique<IsKazasi>();
  auto meslek = std::make_unique<Meslek>();
  auto hastalik = std::make_unique<Hastalik>();
  auto analik = std::make_unique<Analik>();
  auto emzirme = std::make_unique<Emzirme>();
  // The kind selects the one record to fill. An empty or unknown kind reads as a number outside 1
  // to 5 and leaves all five unfilled.
  switch (r.Sayi("IGR_RAPOR_TURU")) {
  case 1:
    Donem(*isKazasi, r, true);
    Yara(*isKazasi, r);
    isKazasi->setIsKazasiTarihi(r.Tarih("IGR_ISKAZASI_TRH"));
    break;
  case 2:
    Donem(*meslek, r, true);
    Yara(*meslek, r);
    break;
  case 3:
    Donem(*hastalik, r, true);
    // This kind takes the recurrence field without the wound's type and place, so it does not go
    // through Yara.
    hastalik->setNuks(r.Metin("IGR_NUKS"));
    break;
  case 4:
    Donem(*analik, r, AnalikBaslangicHep);
    analik->setAnalikRaporTipi(r.Sayi("IGR_AN_RAPOR_TIPI"));
    analik->setGebelikTipi(r.Sayi("IGR_GEB_TIP"));
    // Empty week columns become 0 through Sayi and are sent as 0, unlike the optional dates, which
    // are left out.
    analik->setGebelikHaftasi1(r.Sayi("IGR_GEB_HAFTA1"));
    analik->setGebelikHaftasi2(r.Sayi("IGR_GEB_HAFTA2"));
    analik->setBebekDogumHaftasi(r.Sayi("IGR_DOGUM_HAFTA"));
    analik->setAktarmaHaftasi(r.Sayi("IGR_AKTARMA_HAFTA"));
    BebekDogumu(*analik, r);
    analik->setNorSezFor(r.Metin("IGR_NOR_SEZ_FOR"));
    break;
  case 5:
    emzirme->setAnneTcKimlikNo(r.Metin("IGR_ANNE_TCKIMLIK"));
    BebekDogumu(*emzirme, r);
    break;
  default:
    break;
  }
  // Ownership passes to the report here, so the filling above has to be finished first; the local
  // pointers are null afterwards.
  rapor.setIsKazasiRaporu(std::move(isKazasi));
  rapor.setMeslekHastaligiRaporu(std::move(meslek));
  rapor.setHastalikRaporu(std::move(hastalik));
  rapor.setAnalikRaporu(std::move(analik));
  rapor.setEmzirmeRaporu(std::move(emzirme));
}

// ---- the report service: treatment and incapacity reports ----

std::unique_ptr<R::raporDVO> OrtakRapor(const TSatir& r, TFormRaporG& g)
{
  // The part common to treatment and incapacity reports: heading, doctors and diagnoses. It walks
  // the detail queries, so the caller has to have opened them with DetaylariAc. The end date,
  // protocol number, report details and beneficiary are left to the callers, which fill them
  // differently.
  auto d = std::make_unique<R::raporDVO>();
  // Longer text is cut without a message: of 1200 characters the last 200 are not sent.
  d->setAciklama(r.Metin("ACIKLAMA").left(1000));
  d->setBaslangicTarihi(r.Tarih("BASLANGIC_TRH"));
  d->setDurum(QString());
  d->setDuzenlemeTuru(r.Metin("DUZENLEME_TURU"));
  d->setTuru(r.Metin("TIP"));
  d->setTakipNo(r.Metin("MEDULA_TAKIP"));
  d->setKlinikTani(r.Metin("KLINIK_TANI"));
  TKorQuery& doktor = g.Detay(QStringLiteral("QDoktor"));
  const TSatir dr(doktor);
  // First() puts the cursor back to the start, so the result does not depend on where an earlier
  // walk left the query. An empty query adds no doctor.
  for (doktor.First(); !doktor.Eof(); doktor.Next()) {
    auto b = std::make_unique<R::doktorBilgisiDVO>();
    b->setDrTescilNo(dr.Metin("SICILNO"));
    b->setDrAdi(dr.Metin("ADI"));
    b->setDrSoyadi(dr.Metin("SOYADI"));
    b->setDrBransKodu(dr.Metin("BRANS"));
    b->setTipi(dr.Metin("TIP"));
    d->addDoktorlar(std::move(b));
  }
  TKorQuery& tani = g.Detay(QStringLiteral("QTani"));
  const TSatir t(tani);
  for (tani.First(); !tani.Eof(); tani.Next()) {
    auto b = std::make_unique<R::taniBilgisiDVO>();
    b->setTaniKodu(t.Metin("KOD"));
    d->addTanilar(std::move(b));
  }
  return d;
}

// Five texts in a row, in the order identity number, institution, insured kind, provision date,
// provision type. The compiler can't notice two of them swapped, so check the order when adding a
// call.
std::unique_ptr<R::hakSahibiBilgisiDVO> HakSahibi(const QString& Tc, const QString& Kurum, const QString& SigortaliTuru,
                                                  const QString& ProvizyonTarihi, const QString& ProvizyonTipi)
{
  auto h = std::make_unique<R::hakSahibiBilgisiDVO>();
  h->setTckimlikNo(Tc);
  h->setDevredilenKurum(Kurum);
  h->setSigortaliTuru(SigortaliTuru);
  h->setProvizyonTarihi(ProvizyonTarihi);
  h->setProvizyonTipi(ProvizyonTipi);
  return h;
}

// A treatment report (TIP 1): the common part plus, for the treatment kinds known here, one
// procedure record holding the session details.
std::unique_ptr<R::tedaviRaporDVO> TedaviRaporu(const TSatir& r, TFormRaporG& g)
{
  auto t = std::make_unique<R::tedaviRaporDVO>();
  const int tur = r.Sayi("TEDAVI_RAPOR_TURU");
  t->setTedaviRaporTuru(tur);
  auto d = OrtakRapor(r, g);
  d->setBitisTarihi(r.Tarih("BITIS_TRH"));
  // The admission key is padded with zeros to ten digits: 12345 goes as "0000012345". A longer
  // number would not be cut, and an empty key gives ten zeros.
  d->setProtokolNo(QStringLiteral("%1").arg(r.Sayi("HSTKABUL_REF"), 10, 10, QLatin1Char('0')));
  auto b = std::make_unique<R::raporBilgisiDVO>();
  b->setNo(r.Metin("RAPOR_NO"));
  b->setTarih(r.Tarih("TRH"));
  b->setRaporTesisKodu(r.Sayi("TESIS_KODU"));
  d->setRaporBilgisi(std::move(b));
  // The beneficiary's details are added only when the report has no MEDULA_TAKIP; with a follow-up
  // number the record is left unset.
  if (r.Bos("MEDULA_TAKIP"))
    d->setHakSahibi(HakSahibi(r.Metin("TCKIMLIK_NO"), r.Metin("SOSYAL_GUVENCE_MEDULA_KOD"), r.Metin("SIGORTALI_TURU"),
                              r.Tarih("PROVIZYON_TRH"), r.Metin("PROVIZYON_TIPI")));
  // The common part moves into the treatment record here, so whatever is set on d must come before
  // this line.
  t->setRaporDVO(std::move(d));
  // Kind 3 adds a shock-wave (ESWT) procedure, kinds 5 and 7 a physical-therapy (FTR) one, each
  // from its own columns. Other kinds add no procedure, so a new kind needs a branch of its own.
  if (tur == 3) {
    auto e = std::make_unique<R::eswtRaporBilgisiDVO>();
    e->setButKodu(r.Metin("ESWT_BUT_KODU"));
    e->setEswtVucutBolgesiKodu(r.Sayi("ESWT_VUCUT_BOLGESI_KODU"));
    e->setSeansGun(r.Sayi("ESWT_SEANS_GUN"));
    e->setSeansSayi(r.Sayi("ESWT_SEANS_SAYI"));
    auto islem = std::make_unique<R::tedaviIslemBilgisiDVO>();
    islem->setEswtRaporBilgisi(std::move(e));
    t->addIslemler(std::move(islem));
  } else if (tur == 5 || tur == 7) {
    auto f = std::make_unique<R::ftrRaporBilgisiDVO>();
    f->setButKodu(r.Metin("FTR_BUT_KODU"));
    f->setFtrVucutBolgesiKodu(r.Sayi("FTR_VUCUT_BOLGESI_KODU"));
    f->setSeansGun(r.Sayi("FTR_SEANS_GUN"));
    f->setSeansSayi(r.Sayi("FTR_SEANS_SAYI"));
    f->setTedaviTuru(r.Metin("FTR_TEDAVI_TURU"));
    auto islem = std::make_unique<R::tedaviIslemBilgisiDVO>();
    islem->setFtrRaporBilgisi(std::move(f));
    t->addIslemler(std::move(islem));
  }
  return t;
}

// The provision type of the beneficiary: the report's own letter, else the letter of the
// admission's MEDULA provision type.
QString ProvizyonTipi(const TSatir& r)
{
  // The fallback is for the incapacity report, whose query also carries the admission's provision
  // type; the treatment report sends its own column as it stands. A field of blanks counts as no
  // letter.
  const QString tip = r.Metin("PROVIZYON_TIPI").trimmed();
  return tip.isEmpty() ? ReceteMedula::ProvizyonHarfi(r.Sayi("MEDULA_PROV_TIPI")) : tip;
}

// An incapacity report (TIP 2 to 4) for the report service. The kind members hang on the outer
// record, while dates, doctors, diagnoses and the beneficiary sit in the common record nested in
// it.
std::unique_ptr<R::isgoremezlikRaporDVO> IsgoremezlikRaporu(const TSatir& r, TFormRaporG& g)
{
  auto i = std::make_unique<R::isgoremezlikRaporDVO>();
  i->setIsGoremezlikRaporTuru(r.Sayi("IGR_RAPOR_TURU"));
  i->setBransKodu(r.Sayi("IGR_BRANS_KODU"));
  i->setTeshis(r.Metin("IGR_TESHIS"));
  i->setOlum(r.Metin("IGR_OLUM"));
  i->setKlinikBulgu(r.Metin("IGR_KLINIK_BULGU"));
  i->setRonLabBilgi(r.Metin("IGR_RONLAB_BILGI"));
  i->setKarar(r.Metin("IGR_KARAR"));
  i->setYatisDevam(r.Metin("IGR_YATIS_DEVAM"));
  // False: on this service an empty start date of the maternity member is left out.
  // IsgoremezlikKaydi passes true for the other service.
  TurUyeleri<R::isKazasiRaporDVO, R::meslekHastaligiRaporDVO, R::hastalikRaporDVO, R::analikRaporDVO, R::emzirmeRaporDVO>(
      *i, r, false);
  auto d = OrtakRapor(r, g);
  // An incapacity report may still be open, so an empty end date is left unset here; the treatment
  // report sets the element in either case.
  if (!r.Bos("BITIS_TRH"))
    d->setBitisTarihi(r.Tarih("BITIS_TRH"));
  // The register number is sent as it is stored, not the zero-padded admission key that the
  // treatment and drug reports use.
  d->setProtokolNo(r.Metin("DEFTER_KAYIT_NO"));
  d->setProtokolTarihi(r.Tarih("HSTKABUL_TRH"));
  auto b = std::make_unique<R::raporBilgisiDVO>();
  b->setRaporTakipNo(r.Metin("RAPOR_TAKIP"));
  b->setRaporSiraNo(r.Sayi("RAPOR_SIRA_NO"));
  b->setNo(r.Metin("RAPOR_NO"));
  b->setTarih(r.Tarih("TRH"));
  b->setRaporTesisKodu(r.Sayi("TESIS_KODU"));
  b->setAVakaTKaza(r.Sayi("IGR_AVAKA_TKAZA"));
  d->setRaporBilgisi(std::move(b));
  // The beneficiary goes with each incapacity report, whether or not it has a follow-up number.
  // The columns differ from the treatment report's, for example TCKIMLIK instead of TCKIMLIK_NO,
  // and the provision date is the admission's.
  d->setHakSahibi(HakSahibi(r.Metin("TCKIMLIK"), r.Metin("SOSYAL_GUVENCE_MEDULA_KOD"), r.Metin("MEDULA_SIGORTALI_TURU"),
                            r.Tarih("MEDULA_PROV_TRH"), ProvizyonTipi(r)));
  i->setRaporDVO(std::move(d));
  return i;
}

// ---- the drug e-report ----

std::unique_ptr<E::eraporTaniDVO> ERaporTanisi(const TSatir& t)
{
  // Used both for the full e-report and for a diagnosis added by a correction, so a change here
  // reaches both requests.
  auto b = std::make_unique<E::eraporTaniDVO>();
  b->setTaniKodu(t.Metin("KOD"));
  b->setTaniAdi(t.Metin("ACK"));
  return b;
}

// The findings code and its dates only. The ICD codes are a list inside the same record, which
// ERapor adds itself from the row.
std::unique_ptr<E::eraporTeshisDVO> ERaporTeshisi(const TSatir& t)
{
  auto b = std::make_unique<E::eraporTeshisDVO>();
  b->setRaporTeshisKodu(t.Metin("TESHIS_KODU"));
  b->setBaslangicTarihi(t.Tarih("BASLANGIC_TRH"));
  b->setBitisTarihi(t.Tarih("BITIS_TRH"));
  return b;
}

// Doses and periods go as the stored text, with no conversion to numbers. The full report and the
// correction share this record.
std::unique_ptr<E::eraporEtkinMaddeDVO> ERaporEtkinMaddesi(const TSatir& t)
{
  auto b = std::make_unique<E::eraporEtkinMaddeDVO>();
  b->setEtkinMaddeKodu(t.Metin("ETKIN_MADDE_KODU"));
  b->setKullanimDoz1(t.Metin("KULLANIM_DOZ1"));
  b->setKullanimDoz2(t.Metin("KULLANIM_DOZ2"));
  b->setKullanimDozBirimi(t.Metin("KULLANIM_DOZ_BIRIM"));
  b->setKullanimDozPeriyot(t.Metin("KULLANIM_PERIYOT"));
  b->setKullanimDozPeriyotBirimi(t.Metin("KULLANIM_PERIYOT_BIRIM"));
  return b;
}

// One explanation of an e-report. It is used for the report's text, for the clinical diagnosis and
// for the text of a correction.
std::unique_ptr<E::eraporAciklamaDVO> ERaporAciklamasi(const QString& Aciklama, const QString& TakipFormuNo)
{
  auto b = std::make_unique<E::eraporAciklamaDVO>();
  b->setAciklama(Aciklama);
  b->setTakipFormuNo(TakipFormuNo);
  return b;
}

// The ICD codes of a drug findings row: split at every comma, blank and semicolon.
QStringList IcdKodlari(const QString& Text)
{
  // Static, so the pattern is compiled once. "E11.9, I10;J45" gives three codes: the empty piece
  // between the comma and the blank is dropped by SkipEmptyParts.
  static const QRegularExpression ayrac(QStringLiteral("[,; ]"));
  return Text.split(ayrac, Qt::SkipEmptyParts);
}

// The whole drug e-report in one record: heading, patient, findings with their ICD codes, doctors,
// active substances, explanations and diagnoses. It reads four detail queries, which the caller
// keeps open, and raises before anything is sent when the identity number is not numeric.
std::unique_ptr<E::eraporDVO> ERapor(const TSatir& r, TFormRaporG& g)
{
  auto e = std::make_unique<E::eraporDVO>();
  e->setTesisKodu(Tesis());
  e->setRaporTakipNo(r.Metin("RAPOR_TAKIP"));
  e->setHastaTcKimlikNo(r.Metin("TCKIMLIK"));
  e->setRaporNo(r.Metin("RAPOR_NO"));
  e->setRaporTarihi(r.Tarih("TRH"));
  e->setProtokolNo(QStringLiteral("%1").arg(r.Sayi("HSTKABUL_REF"), 10, 10, QLatin1Char('0')));
  e->setAciklama(QString());
  e->setKlinikTani(r.Metin("KLINIK_TANI"));
  e->setRaporDuzenlemeTuru(r.Metin("DUZENLEME_TURU"));
  e->setTakipNo(r.Metin("MEDULA_TAKIP"));
  e->setRaporOnayDurumu(QStringLiteral("1"));

  bool sayi = false;
  const QString tc = r.Metin("TCKIMLIK").trimmed();
  const qint64 tcNo = tc.toLongLong(&sayi);
  // The patient record takes the identity number as an integer, although the heading takes it as
  // text. An empty number fails the conversion as well, so a report without one stops here instead
  // of going out with 0.
  if (!sayi)
    throw EKorError(QStringLiteral("Hastanın TC Kimlik numarası (\"%1\") sayı değil; rapor gönderilmedi.").arg(tc));
  auto kisi = std::make_unique<E::kisiDVO>();
  kisi->setAdi(r.Metin("ADI"));
  kisi->setSoyadi(r.Metin("SOYADI"));
  kisi->setDogumTarihi(r.Tarih("DOGTRH"));
  // Zero, and therefore also an empty column, gives "E"; any other number gives "K".
  kisi->setCinsiyeti(r.Sayi("CINSIYET") != 0 ? QStringLiteral("K") : QStringLiteral("E"));
  kisi->setTcKimlikNo(tcNo);
  e->setKisiDVO(std::move(kisi));

  TKorQuery& ilacTeshis = g.Detay(QStringLiteral("QIlacTeshis"));
  const TSatir it(ilacTeshis);
  for (ilacTeshis.First(); !ilacTeshis.Eof(); ilacTeshis.Next()) {
    // Findings rows become findings records one to one, while the codes written in one ICD field
    // become one record each: "I10,I11" gives one finding with two diagnoses.
    auto t = ERaporTeshisi(it);
    for (const QString& kod : IcdKodlari(it.Metin("ICD10_KODU"))) {
      auto tani = std::make_unique<E::taniDVO>();
      tani->setKodu(kod);
      tani->setAdi(QString());
      t->addTaniListesi(std::move(tani));
    }
    e->addEraporTeshisListesi(std::move(t));
  }
  TKorQuery& doktor = g.Detay(QStringLiteral("QDoktor"));
  const TSatir dr(doktor);
  for (doktor.First(); !doktor.Eof(); doktor.Next()) {
    auto b = std::make_unique<E::eraporDoktorDVO>();
    b->setTcKimlikNo(dr.Metin("TC_KIMLIK"));
    b->setBransKodu(dr.Metin("BRANS"));
    b->setSertifikaKodu(dr.Metin("SERTIFIKA_KODU"));
    b->setAdi(dr.Metin("ADI"));
    b->setSoyadi(dr.Metin("SOYADI"));
    e->addEraporDoktorListesi(std::move(b));
  }
  TKorQuery& etkin = g.Detay(QStringLiteral("QEtkinMadde"));
  const TSatir et(etkin);
  for (etkin.First(); !etkin.Eof(); etkin.Next())
    e->addEraporEtkinMaddeListesi(ERaporEtkinMaddesi(et));
  const QString aciklama = r.Metin("ACIKLAMA");
  // The list gets at least this entry: an empty text is replaced by the bare label. The test is
  // for exactly empty, so a text of blanks is sent as it is.
  e->addEraporAciklamaListesi(
      ERaporAciklamasi(aciklama.isEmpty() ? QStringLiteral("Açıklama :") : aciklama, r.Metin("DIYABET_TAKIP_FOMU_NO")));
  // The clinical diagnosis is already in the heading; here it goes a second time as an explanation
  // of its own, without a follow-up form number.
  if (!r.Bos("KLINIK_TANI"))
    e->addEraporAciklamaListesi(ERaporAciklamasi(QStringLiteral("Klinik Tanı: ") + r.Metin("KLINIK_TANI"), QString()));
  TKorQuery& tani = g.Detay(QStringLiteral("QTani"));
  const TSatir t(tani);
  for (tani.First(); !tani.Eof(); tani.Next())
    e->addEraporTaniListesi(ERaporTanisi(t));
  return e;
}

// The three elements of the requests on one sent e-report.
template <class Istek>
std::unique_ptr<Istek> UcluIstek(const QString& Tc, const QString& RaporTakip)
{
  // Works for any request class with these three setters. The caller gets the object itself, so
  // the correction requests can add their own part before the call.
  auto i = std::make_unique<Istek>();
  i->setTesisKodu(Tesis());
  i->setDoktorTcKimlikNo(Tc);
  i->setRaporTakipNo(RaporTakip);
  return i;
}

// Every e-report call acts for a doctor: that doctor's identity number and e-prescription
// password go as HTTP basic credentials and in the security header.
std::unique_ptr<E::SaglikTesisiRaporIslemleri> ERaporServisi(Soap::TSoapClient& Client, const QString& Tc, const QString& Sifre)
{
  // Writes the doctor's identity onto a client that other calls share, so it has to run before
  // each e-report call. The service is given the address of the client, which must stay alive as
  // long as the service is used.
  Client.UserName = Tc;
  Client.Password = Sifre;
  auto svc = E::GetSaglikTesisiRaporIslemleri(false, CurrentParam.M3_IlacRaporIslemleriWS, &Client);
  AddSecurityHeader(*svc, Tc, Sifre);
  return svc;
}

// The report and incapacity services take the facility code and the MEDULA password.
void TesisKimligi(Soap::TSoapClient& Client)
{
  // HTTPRIO1 serves both e-reports and the report service. Setting the name and password before
  // each call replaces a doctor's credentials left there by an e-report.
  Client.UserName = Tesis();
  Client.Password = CurrentParam.M3_Password;
}

// Turns a missing answer into an error, so the callers can read the result without a null test.
// The reference points into the caller's pointer, which must outlive it.
template <class Cevap>
const Cevap& Cevabi(const std::unique_ptr<Cevap>& c)
{
  if (!c)
    throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
  return *c;
}

// A success may still carry a warning. It is shown as information and does not stop the flow.
template <class Cevap>
void Uyari(const Cevap& c)
{
  if (const QString u = Medula::UyariMesaji(c.uyariMesaji()); !u.isEmpty())
    Prompter().Info(u);
}

// The numeric test of the e-report answers.
template <class Cevap>
std::unique_ptr<Cevap> ERaporSonucu(std::unique_ptr<Cevap> c)
{
  // The check runs before the pointer is returned, so the callers below go on with an answer that
  // has passed it. Warnings are not shown here; the callers do that after their database write.
  const Cevap& cevap = Cevabi(c);
  Medula::SonucKontrol(cevap.sonucKodu(), cevap.sonucMesaji());
  return c;
}

// A correction step: the code "0" exactly.
template <class Cevap>
void DuzeltmeSonucu(const std::unique_ptr<Cevap>& c)
{
  // Raises on any refusal, and that is what keeps the correction from marking a row that MEDULA
  // did not accept.
  const Cevap& cevap = Cevabi(c);
  if (!Medula::DuzeltmeSonucBasarili(cevap.sonucKodu()))
    throw EKorError(Medula::SonucHataMesaji(cevap.sonucKodu(), cevap.sonucMesaji()));
  Uyari(cevap);
}

// A call of the report service: a failing call itself (transport, fault) is shown with
// "HATA OLUŞTU: " and the error goes on to the action.
template <class F>
auto RaporCagir(F&& f) -> decltype(f())
{
  // Only errors of the call itself are caught here. A refusal by result code is tested by the
  // caller after this returns, so it is shown without the prefix.
  try {
    return f();
  } catch (const EKorError& e) {
    Prompter().Error(QStringLiteral("HATA OLUŞTU: ") + KorUserMessage(e));
    throw;
  }
}

// ---- the incapacity service's report record ----

std::unique_ptr<I::IsgoremezlikRaporDVO> IsgoremezlikKaydi(const TSatir& r)
{
  // Same row and largely the same columns as IsgoremezlikRaporu, but a flat record of another
  // service: there are no doctor or diagnosis lists, so the detail queries need not be open.
  auto i = std::make_unique<I::IsgoremezlikRaporDVO>();
  auto h = std::make_unique<I::HakSahibiBilgisiDVO>();
  h->setTckimlikNo(r.Metin("TCKIMLIK"));
  h->setSigortaliTuru(r.Metin("MEDULA_SIGORTALI_TURU"));
  i->setHakSahibi(std::move(h));
  auto b = std::make_unique<I::RaporBilgisiDVO>();
  // The facility code comes from the settings here, while the report service's record takes it
  // from the row's TESIS_KODU.
  b->setRaporTesisKodu(CurrentParam.M3_Tesis_Kodu);
  b->setTarih(r.Tarih("TRH"));
  b->setNo(r.Metin("RAPOR_NO"));
  b->setAVakaTKaza(r.Sayi("IGR_AVAKA_TKAZA"));
  i->setRaporBilgisi(std::move(b));
  i->setIsGoremezlikRaporTuru(r.Sayi("IGR_RAPOR_TURU"));
  i->setBransKodu(r.Sayi("IGR_BRANS_KODU"));
  i->setProtokolNo(r.Metin("DEFTER_KAYIT_NO"));
  i->setProtokolTarihi(r.Tarih("HSTKABUL_TRH"));
  i->setDuzenlemeTuru(r.Metin("DUZENLEME_TURU"));
  i->setTeshis(r.Metin("IGR_TESHIS"));
  i->setAciklama(QString());
  i->setOlum(r.Metin("IGR_OLUM"));
  i->setKlinikBulgular(r.Metin("IGR_KLINIK_BULGU"));
  i->setRonLabBilgileri(r.Metin("IGR_RONLAB_BILGI"));
  i->setKarar(r.Metin("IGR_KARAR"));
  i->setYatisDevam(r.Metin("IGR_YATIS_DEVAM"));
  // True: this service gets the maternity start date even when it is empty.
  TurUyeleri<I::IsKazasiRaporDVO, I::MeslekHastaligiRaporDVO, I::HastalikRaporDVO, I::AnalikRaporDVO, I::EmzirmeRaporDVO>(
      *i, r, true);
  return i;
}

// The result test of this service's calls. The returned reference is into the caller's pointer, so
// that pointer has to be kept in a variable.
const I::CevapDTO& IsgoremezlikSonucu(const std::unique_ptr<I::CevapDTO>& c)
{
  const I::CevapDTO& cevap = Cevabi(c);
  Medula::RaporSonucKontrol(cevap.sonucKodu(), cevap.hataMesaji());
  return cevap;
}

// The hourglass for the time of a call.
struct TBekle {
  // Restoring in the destructor gives the cursor back on an exception too. The handlers put it in
  // an inner block, so that their closing message appears after the hourglass is gone.
  TBekle() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBekle() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Wires the list form's actions to this object. The form is the QObject parent and is also held by
// reference as g, so this object is meant to live no longer than the form.
TRaporMedula::TRaporMedula(TFormRaporG& Liste)
    : QObject(&Liste),
      HTTPRIO1(std::make_unique<Soap::TSoapClient>()),
      HTTPRIO2(std::make_unique<Soap::TSoapClient>()),
      HTTPRIOERapor(std::make_unique<Soap::TSoapClient>()),
      g(Liste)
{
  // All three clients are attached to the log before any call can use them.
  for (Soap::TSoapClient* c : {HTTPRIO1.get(), HTTPRIO2.get(), HTTPRIOERapor.get()})
    Soap::AttachSoapLog(*c, kLogTuru, Soap::TSoapLogStyle::Standard());
  // Action names and their handlers. Two names may share a handler, as the general and incapacity
  // buttons for sending and deleting do; a name the form doesn't have is skipped below.
  const std::pair<const char*, void (TRaporMedula::*)()> islemler[] = {
      {"ActionMedulayaGonder", &TRaporMedula::ActionMedulayaGonderExecute},
      {"ActionIsgoremezlikGonder", &TRaporMedula::ActionMedulayaGonderExecute},
      {"ActionMeduladanSil", &TRaporMedula::ActionMeduladanSilExecute},
      {"ActionIsgoremezlikMeduladanSil", &TRaporMedula::ActionMeduladanSilExecute},
      {"ActionERaporMeduladanSil", &TRaporMedula::ActionERaporMeduladanSilExecute},
      {"ActionERaporHekimOnay", &TRaporMedula::ActionERaporHekimOnayExecute},
      {"ActionERaporBashekimOnay", &TRaporMedula::ActionERaporBashekimOnayExecute},
      {"ActionERaporBashekimRet", &TRaporMedula::ActionERaporBashekimRetExecute},
      {"ActionERaporOnayBekleyenler", &TRaporMedula::ActionERaporOnayBekleyenlerExecute},
      {"ActionRaporDuzelt", &TRaporMedula::ActionRaporDuzeltExecute},
      {"ActionIsgoremezlikSorgula", &TRaporMedula::ActionIsgoremezlikSorgulaExecute},
      {"ActionIkinciRaporDuzenle", &TRaporMedula::ActionIkinciRaporDuzenleExecute},
  };
  for (const auto& [ad, islem] : islemler)
    if (QAction* a = g.findChild<QAction*>(QLatin1String(ad))) {
      a->setEnabled(true);
      // The handler is copied into the lambda under a new name, since a structured binding can't
      // be captured directly before C++20. Going through Calistir keeps an EKorError from leaving
      // the slot.
      connect(a, &QAction::triggered, this, [this, islem = islem] { Calistir(islem); });
    }
  // These four share one handler that tells them apart by the action's object name. It takes an
  // argument, so it can't go through Calistir and the lambda has the same catch of its own.
  for (const char* ad : {"ActionOnSecim", "ActionKontrolKaydet", "ActionIkinciRaporGonder", "ActionIsgoremezliktenSil"})
    if (QAction* a = g.findChild<QAction*>(QLatin1String(ad))) {
      a->setEnabled(true);
      connect(a, &QAction::triggered, this, [this, a] {
        try {
          ActionOnSecimExecute(a);
        } catch (const EKorError& e) {
          Prompter().Error(KorUserMessage(e));
        }
      });
    }
  // A click on the status bar sends the current report.
  if (g.StatusBar)
    g.StatusBar->installEventFilter(this);
}

TRaporMedula::~TRaporMedula() = default;

// Acts on the release of the left button over the status bar and swallows that event; everything
// else goes to the base class. The click takes the same road as the send action, with its checks
// and its error display.
bool TRaporMedula::eventFilter(QObject* o, QEvent* e)
{
  if (o == g.StatusBar && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    Calistir(&TRaporMedula::ActionMedulayaGonderExecute);
    return true;
  }
  return QObject::eventFilter(o, e);
}

// The one place where the argument-free handlers' errors are shown. They can therefore simply
// throw, and the steps after the throw, such as storing or the success message, are skipped.
void TRaporMedula::Calistir(void (TRaporMedula::*Islem)())
{
  try {
    (this->*Islem)();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// The handlers' first test before they read the row. Active comes first, so that a closed query is
// not asked whether it is empty.
bool TRaporMedula::SatirVar() const
{
  return g.QueryG.Active() && !g.QueryG.IsEmpty();
}

// Needed for calls made in the name of the current user. It shows the warning itself, so the
// callers just return on false.
bool TRaporMedula::KullaniciHazir() const
{
  if (CurrentUser.TCKimlik.trimmed().isEmpty()) {
    Prompter().Warning(QStringLiteral("Aktif kullanıcının TC Kimlik numarası girilmemiş."));
    return false;
  }
  if (CurrentUser.ERecete_Password.isEmpty()) {
    Prompter().Warning(QStringLiteral("Aktif kullanıcının E-Reçete (E-Rapor) şifresi girilmemiş."));
    return false;
  }
  return true;
}

// Reads the current row, so it has to come after SatirVar; the callers rely on the left-to-right
// order of || for that.
bool TRaporMedula::TakipVar() const
{
  if (!TSatir(g.QueryG).Bos("RAPOR_TAKIP"))
    return true;
  Prompter().Warning(QStringLiteral("Bu rapor Medula'ya gönderilmemiş (\"Rapor Takip Numarası\" boş)."));
  return false;
}

void TRaporMedula::Guncelle(const TKorTable& Tablo, const QString& Kosul, const QStringList& Alanlar,
                            const QVariantList& Degerler, const QString& MedulaNo)
{
  // MEDULA has already done its part: a failing write names what MEDULA gave, so that the
  // row can be mended by hand; the call is not repeated.
  try {
    // The plain form writes the fields without recording a sending step. It is used for the head
    // physician's decision, which changes no sending state.
    g.Dm()->KayitGuncelle(Tablo, Kosul, Alanlar, Degerler);
  } catch (const EKorError& e) {
    throw EKorError(Medula::KayitHatasiMesaji(MedulaNo, KorUserMessage(e)));
  }
}

// Like the plain form, but the sending step is written along with the fields. Field lists may be
// empty, and then the step alone is recorded, as for detail rows.
void TRaporMedula::Guncelle(TGonderimAdimi Adim, const TKorTable& Tablo, const QString& Kosul, const QStringList& Alanlar,
                            const QVariantList& Degerler, const QString& MedulaNo)
{
  try {
    GonderimDurumuYaz(*g.Dm(), Adim, Tablo, Kosul, {}, Alanlar, Degerler);
  } catch (const EKorError& e) {
    throw EKorError(Medula::KayitHatasiMesaji(MedulaNo, KorUserMessage(e)));
  }
}

// ---- the report service ----

void TRaporMedula::ActionMedulayaGonderExecute()
{
  if (!SatirVar())
    return;
  const TSatir r(g.QueryG);
  bool sayi = false;
  const qint64 takip = r.Metin("RAPOR_TAKIP").trimmed().toLongLong(&sayi);
  // A number above zero means already sent. An empty text, "0" or something not numeric lets the
  // sending go on, so clearing RAPOR_TAKIP after a deletion opens the report for sending again.
  if (sayi && takip > 0) {
    Prompter().Info(QStringLiteral("Bu rapor zaten medulaya gönderilmiş."));
    return;
  }
  // Drug reports leave here for their own service; ERaporGonder makes the user check itself, so it
  // isn't done before the branch.
  if (r.Sayi("TIP") == 10) {
    ERaporGonder();
    return;
  }
  if (!KullaniciHazir())
    return;
  RaporServisineGonder();
}

// Sends a report of the report service: build, call, check, store, reopen. It expects the caller
// to have checked that there is a row and that it has not been sent.
void TRaporMedula::RaporServisineGonder()
{
  const TSatir r(g.QueryG);
  const int tur = r.Sayi("TIP");
  if (tur == 8)
    throw EKorError(QStringLiteral("Protez raporu gönderme SGK tarafından kaldırıldı!"));
  // Taken before the call, as the update needs the key of the row that was sent and the list is
  // reopened at the end.
  const int ref = g.CurrentRef();
  QString takipNo;
  {
    TBekle bekle;
    R::raporGirisDVO giris;
    giris.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    if (tur == 1 || (tur >= 2 && tur <= 4)) {
      g.DetaylariAc();
      // The details are needed only while the request is being built. The guard closes them at the
      // end of this block, before the network call, and also when the building throws.
      const auto kapat = qScopeGuard([this] { g.DetaylariKapat(); });
      if (tur == 1)
        giris.setTedaviRapor(TedaviRaporu(r, g));
      else
        giris.setIsgoremezlikRapor(IsgoremezlikRaporu(r, g));
    }
    TesisKimligi(*HTTPRIO1);
    auto svc = R::GetRaporIslemleri(false, CurrentParam.M3_RaporIslemleriWS, HTTPRIO1.get());
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    const auto c = RaporCagir([&] { return svc->takipNoileRaporBilgisiKaydet(giris); });
    const R::raporCevapDVO& cevap = Cevabi(c);
    // Has to stand before the number is read and stored: a refused report must not get a follow-up
    // number.
    Medula::RaporSonucKontrol(cevap.sonucKodu(), cevap.sonucAciklamasi());
    takipNo = QString::number(cevap.raporTakipNo());
    Guncelle(TGonderimAdimi::BelgeGonderildi, g.Dm()->Rapor, QStringLiteral("REF = ") + QString::number(ref), {QStringLiteral("RAPOR_TAKIP")}, {takipNo},
             QStringLiteral("Rapor Takip No: ") + takipNo);
    g.KapatAc(true);
  }
  Prompter().Info(QStringLiteral("Rapor medulaya gönderildi!"));
}

// Deletes the report from MEDULA and empties its follow-up number here. A report without a number
// ends silently, and drug reports go on to the e-report deletion, which asks its own question.
void TRaporMedula::ActionMeduladanSilExecute()
{
  if (!SatirVar())
    return;
  const TSatir r(g.QueryG);
  if (r.Bos("RAPOR_TAKIP"))
    return;
  if (r.Sayi("TIP") == 10) {
    ActionERaporMeduladanSilExecute();
    return;
  }
  if (!Prompter().Confirm(QStringLiteral("Bu raporu meduladan silmek istediğinize emin misiniz?")))
    return;
  const int ref = g.CurrentRef();
  QString aciklama;
  {
    TBekle bekle;
    TesisKimligi(*HTTPRIO1);
    auto svc = R::GetRaporIslemleri(false, CurrentParam.M3_RaporIslemleriWS, HTTPRIO1.get());
    R::raporSorguDVO sorgu;
    sorgu.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    auto oku = std::make_unique<R::raporOkuDVO>();
    oku->setTuru(r.Metin("TIP"));
    // The report is named by its follow-up number, not by RAPOR_NO, along with its kind and date.
    oku->setNo(r.Metin("RAPOR_TAKIP"));
    oku->setTarih(r.Tarih("TRH"));
    oku->setRaporTesisKodu(CurrentParam.M3_Tesis_Kodu);
    sorgu.setRaporBilgisi(std::move(oku));
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    const auto c = RaporCagir([&] { return svc->raporBilgisiSil(sorgu); });
    const R::raporCevapDVO& cevap = Cevabi(c);
    // Deletion has a success test of its own, different from the one used for sending.
    if (!Medula::RaporSilSonucBasarili(cevap.sonucKodu()))
      throw EKorError(Medula::SonucHataMesaji(QString::number(cevap.sonucKodu()), cevap.sonucAciklamasi()));
    aciklama = cevap.sonucAciklamasi();
    // The number is set to null only after MEDULA confirmed. If this write fails, the error shown
    // says that the report is already deleted there.
    Guncelle(TGonderimAdimi::BelgeSilindi, g.Dm()->Rapor, QStringLiteral("REF = ") + QString::number(ref), {QStringLiteral("RAPOR_TAKIP")}, {QVariant()},
             QStringLiteral("rapor medulada silindi"));
  }
  Prompter().Info(QStringLiteral("Rapor başarıyla meduladan silindi. ") + aciklama);
}

// ---- drug e-reports ----

void TRaporMedula::ERaporGonder()
{
  if (!KullaniciHazir())
    return;
  const TSatir r(g.QueryG);
  const int ref = g.CurrentRef();
  const QString tc = CurrentUser.TCKimlik.trimmed();
  {
    TBekle bekle;
    // Unlike on the report service's road, the details stay open until the end of the block,
    // because the guard shares its scope with the call and the writes.
    g.DetaylariAc();
    const auto kapat = qScopeGuard([this] { g.DetaylariKapat(); });
    E::eraporGirisIstekDVO istek;
    istek.setTesisKodu(Tesis());
    istek.setDoktorTcKimlikNo(tc);
    istek.setEraporDVO(ERapor(r, g));
    auto svc = ERaporServisi(*HTTPRIO1, tc, CurrentUser.ERecete_Password);
    // The call and its check come before the transaction is opened, so no transaction waits on the
    // network and a refusal writes nothing.
    const auto c = ERaporSonucu(svc->eraporGiris(istek));
    const E::eraporGirisCevapDVO& cevap = *c;
    // An answer without a report record gives an empty number instead of a null access.
    const QString takipNo = cevap.eraporDVO() ? cevap.eraporDVO()->raporTakipNo() : QString();
    const QString no = QStringLiteral("Rapor Takip No: ") + takipNo;
    const QString kosul = QStringLiteral("REF = ") + QString::number(ref);
    const QString detay = QStringLiteral("RAPOR_REF = ") + QString::number(ref);
    TDM& dm = *g.Dm();
    // The report and its detail rows change together or not at all.
    TKorTransaction islem(dm);
    Guncelle(TGonderimAdimi::BelgeGonderildi, dm.Rapor, kosul, {QStringLiteral("RAPOR_TAKIP")}, {takipNo}, no);
    // The detail rows are found by the report's key, so one update per table marks all its rows.
    // An error in any of them leaves before Commit, and the follow-up number written above is not
    // kept either.
    for (const TKorTable* t : {&dm.Rapor_Icd, &dm.Rapor_Doktor, &dm.Rapor_Ilac, &dm.Rapor_Teshis, &dm.Rapor_IlacTeshis,
                               &dm.Rapor_EtkinMadde, &dm.Rapor_Protez})
      Guncelle(TGonderimAdimi::BelgeSatiriGonderildi, *t, detay, {}, {}, no);
    islem.Commit();
    // Shown after the commit, so that no transaction stays open while the user reads the message.
    Uyari(cevap);
    g.KapatAc(true);
  }
  Prompter().Info(QStringLiteral("İlaç raporu medulaya gönderildi!"));
}

void TRaporMedula::ActionERaporMeduladanSilExecute()
{
  // The order matters: the row must exist before its follow-up number is read. The tests are
  // repeated in full because this is reached both from its own action and from the general delete.
  if (!SatirVar() || !KullaniciHazir() || !TakipVar())
    return;
  if (!Prompter().Confirm(QStringLiteral("Bu raporu meduladan silmek istiyor musunuz?")))
    return;
  const TSatir r(g.QueryG);
  const int ref = g.CurrentRef();
  const QString tc = CurrentUser.TCKimlik.trimmed();
  {
    TBekle bekle;
    const auto istek = UcluIstek<E::eraporSilIstekDVO>(tc, r.Metin("RAPOR_TAKIP"));
    auto svc = ERaporServisi(*HTTPRIO1, tc, CurrentUser.ERecete_Password);
    const auto c = ERaporSonucu(svc->eraporSil(*istek));
    const E::eraporSilCevapDVO& cevap = *c;
    // The detail rows are not touched here; only the report row changes its step and loses its
    // number.
    Guncelle(TGonderimAdimi::BelgeSilindi, g.Dm()->Rapor, QStringLiteral("REF = ") + QString::number(ref), {QStringLiteral("RAPOR_TAKIP")}, {QVariant()},
             QStringLiteral("ilaç raporu medulada silindi"));
    Uyari(cevap);
    g.KapatAc(true);
  }
  Prompter().Info(QStringLiteral("İlaç raporu meduladan silindi!"));
}

void TRaporMedula::ActionERaporHekimOnayExecute()
{
  ERaporOnayi(0);
}

void TRaporMedula::ActionERaporBashekimOnayExecute()
{
  ERaporOnayi(1);
}

void TRaporMedula::ActionERaporBashekimRetExecute()
{
  ERaporOnayi(2);
}

// Tur: 0 the committee doctor's approval (nothing stored), 1 the head physician's approval,
// 2 the head physician's refusal (BASHEKIM_ONAY_DURUM 1 or 2 with the server's time).
void TRaporMedula::ERaporOnayi(int Tur)
{
  // All three approvals act on a report already sent, under the current user's credentials, so a
  // missing number stops them before the question is asked.
  if (!SatirVar() || !KullaniciHazir() || !TakipVar())
    return;
  // Indexed by Tur, as is the array of results below, so Tur must be 0, 1 or 2 and a new kind
  // needs an entry in both.
  static const char* const sorular[] = {"Bu raporun HEYET HEKİM ONAYINI yapmak istiyor musunuz?",
                                        "Bu raporun başhekim ONAYINI yapmak istiyor musunuz?",
                                        "Bu raporun başhekim REDDİNİ yapmak istiyor musunuz?"};
  static const char* const sonuclar[] = {"Hekim onayı medulaya gönderildi!", "Başhekim onayı medulaya gönderildi!",
                                         "Başhekim REDDİ medulaya gönderildi!"};
  if (!Prompter().Confirm(QString::fromUtf8(sorular[Tur])))
    return;
  const TSatir r(g.QueryG);
  const int ref = g.CurrentRef();
  const QString tc = CurrentUser.TCKimlik.trimmed();
  const QString takip = r.Metin("RAPOR_TAKIP");
  {
    TBekle bekle;
    auto svc = ERaporServisi(*HTTPRIO1, tc, CurrentUser.ERecete_Password);
    // Generic, because approval and refusal answer with different classes that have the same
    // members. Tur itself is the value stored in BASHEKIM_ONAY_DURUM: 1 for approval, 2 for
    // refusal.
    auto bashekim = [&](auto cevapPtr) {
      const auto c = ERaporSonucu(std::move(cevapPtr));
      const auto& cevap = *c;
      Guncelle(g.Dm()->Rapor, QStringLiteral("REF = ") + QString::number(ref),
               {QStringLiteral("BASHEKIM_ONAY_DURUM"), QStringLiteral("BASHEKIM_ONAY_TRH")}, {Tur, g.Dm()->ServerNow()},
               QStringLiteral("Rapor Takip No: ") + takip);
      Uyari(cevap);
    };
    if (Tur == 0) {
      // The committee doctor's approval has its own rule for success, so it doesn't pass through
      // ERaporSonucu and needs the missing-answer test here.
      const auto c = svc->eraporOnay(*UcluIstek<E::eraporOnayIstekDVO>(tc, takip));
      const E::eraporOnayCevapDVO& cevap = Cevabi(c);
      if (!Medula::HekimOnaySonucBasarili(cevap.sonucKodu()))
        throw EKorError(Medula::SonucHataMesaji(cevap.sonucKodu(), cevap.sonucMesaji()));
      Uyari(cevap);
    } else if (Tur == 1) {
      bashekim(svc->eraporBashekimOnay(*UcluIstek<E::eraporBashekimOnayIstekDVO>(tc, takip)));
    } else {
      bashekim(svc->eraporBashekimOnayRed(*UcluIstek<E::eraporBashekimOnayRedIstekDVO>(tc, takip)));
    }
    g.KapatAc(true);
  }
  Prompter().Info(QString::fromUtf8(sonuclar[Tur]));
}

// Asks MEDULA which reports await the current user's approval and narrows the list to them. It
// needs no current row, so an empty list can be filled this way.
void TRaporMedula::ActionERaporOnayBekleyenlerExecute()
{
  if (!KullaniciHazir())
    return;
  const QString tc = CurrentUser.TCKimlik.trimmed();
  QStringList takipler;
  {
    TBekle bekle;
    E::eraporOnayBekleyenListeSorguIstekDVO istek;
    istek.setTesisKodu(Tesis());
    istek.setDoktorTcKimlikNo(tc);
    auto svc = ERaporServisi(*HTTPRIO1, tc, CurrentUser.ERecete_Password);
    const auto c = ERaporSonucu(svc->eraporOnayBekleyenListeSorgu(istek));
    const E::eraporOnayBekleyenListeSorguCevapDVO& cevap = *c;
    Uyari(cevap);
    // The numbers in decimal, as the list compares them with its text column.
    for (const QString& s : cevap.raporTakipNoListesi()) {
      // Converting to a number and back removes blanks and leading zeros: " 00123" becomes "123".
      // An entry that is not a number is left out.
      bool sayi = false;
      const qint64 n = s.trimmed().toLongLong(&sayi);
      if (sayi)
        takipler << QString::number(n);
    }
  }
  if (takipler.isEmpty()) {
    Prompter().Info(QStringLiteral("Onay bekleyen rapor yok. (Doktor TC Kimlik: ") + tc + QStringLiteral(")"));
    return;
  }
  // The numbers are bound as one list, never joined into the statement.
  const QString sart = QStringLiteral("TBL_RAPOR.RAPOR_TAKIP = ANY(string_to_array(:ONAY_TAKIPLER, ','))");
  // Replaces the list's extra condition instead of adding to it, so earlier search terms no longer
  // narrow the result.
  g.EkSartlar = sart;
  // The search parameters go together with the conditions they belonged to, before the new
  // parameter is set and the query reopened.
  for (const char* p : {"ARA_AD", "ARA_MTAKIP", "ARA_RTAKIP"})
    g.QueryG.Params.remove(QLatin1String(p));
  // One text such as "123,456", which the condition splits again on the server. The separator has
  // to match the one in string_to_array.
  g.QueryG.SetParam(QStringLiteral("ONAY_TAKIPLER"), takipler.join(QLatin1Char(',')));
  g.KapatAc(true);
  // Fewer rows than numbers means that some waiting reports are not in this list: 5 numbers and 3
  // rows give the warning, with the numbers written out for a search by hand.
  if (g.QueryG.RecordCount() < takipler.size())
    Prompter().Warning(QStringLiteral("Bulunan rapor sayısı, onay bekleyen rapor sayısından (") +
                       QString::number(takipler.size()) + QStringLiteral(") daha az. Sistem yöneticisine başvurun.\n") +
                       sart + QStringLiteral(" (") + takipler.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

void TRaporMedula::ActionRaporDuzeltExecute()
{
  if (!SatirVar())
    return;
  const TSatir r(g.QueryG);
  const QString bilgi = r.Metin("DUZELTME_BILGISI");
  // Only an exactly empty text stops the correction. A text of blanks passes, and then the
  // explanation step below is skipped while the detail rows are still sent.
  if (bilgi.isEmpty()) {
    Prompter().Warning(QStringLiteral("Düzeltme bilgisi boş."));
    return;
  }
  // The correcting doctor's credentials, read from the staff row now; never shown or logged.
  QString tc, sifre;
  // The correction runs under the doctor named in the report by registry number, not under the
  // current user, so KullaniciHazir is not asked. All checks of that doctor come before the first
  // call.
  if (!ReceteMedula::DoktorOkuSicil(*g.Dm(), r.Metin("DUZELTME_DR_TESCIL").trimmed(), tc, sifre)) {
    Prompter().Warning(QStringLiteral("Doktor bulunamadı!"));
    return;
  }
  if (tc.isEmpty()) {
    Prompter().Warning(QStringLiteral("Doktorun TC kimlik numarası girilmemiş!"));
    return;
  }
  if (sifre.isEmpty()) {
    Prompter().Warning(QStringLiteral("Doktorun e-reçete şifresi girilmemiş!"));
    return;
  }
  const int ref = g.CurrentRef();
  const QString takip = r.Metin("RAPOR_TAKIP");
  const QString no = QStringLiteral("Rapor Takip No: ") + takip;
  TDM& dm = *g.Dm();
  {
    TBekle bekle;
    // The details stay open during all the calls, since the walks below send row by row from them.
    g.DetaylariAc();
    const auto kapat = qScopeGuard([this] { g.DetaylariKapat(); });
    if (!bilgi.trimmed().isEmpty()) {
      auto istek = UcluIstek<E::eraporAciklamaEkleIstekDVO>(tc, takip);
      istek->setEraporAciklamaDVO(ERaporAciklamasi(bilgi, r.Metin("DIYABET_TAKIP_FOMU_NO")));
      // The service is made anew for each call on the correction's own client, which sets the
      // doctor's credentials and the security header again. The result check throws on refusal, so
      // the update after it is not reached.
      DuzeltmeSonucu(ERaporServisi(*HTTPRIOERapor, tc, sifre)->eraporAciklamaEkle(*istek));
      Guncelle(TGonderimAdimi::BelgeGonderildi, dm.Rapor, QStringLiteral("REF = ") + QString::number(ref), {}, {}, no);
    }
    // Each detail row still waiting (state 1) goes in its own call and is marked 5 on its
    // own success; a failing step ends the walk with what was done kept.
    auto adimlar = [&](const char* liste, const TKorTable& tablo, auto gonder) {
      // One walk for three lists; the caller gives the query's name, its table and the call to
      // make. With states 1, 5, 1 the first and third rows are sent and the second is passed over.
      TKorQuery& q = g.Detay(QLatin1String(liste));
      const TSatir s(q);
      for (q.First(); !q.Eof(); q.Next()) {
        if (s.Sayi("MEDULA_DURUM") != 1)
          continue;
        // Throws when MEDULA refuses the row, so the mark below is written for accepted rows
        // alone. Rows marked earlier keep their mark and are passed over at the next attempt.
        gonder(s);
        // The condition uses the detail row's own REF, not the report's key, so that one row is
        // marked and the others keep waiting.
        Guncelle(TGonderimAdimi::BelgeSatiriGonderildi, tablo, QStringLiteral("REF = ") + QString::number(q.FieldByName(QStringLiteral("REF")).AsInteger()), {}, {}, no);
      }
    };
    // The lists go in a fixed order: diagnoses, findings, active substances. A refusal in one list
    // also keeps the later lists from being sent.
    adimlar("QTani", dm.Rapor_Icd, [&](const TSatir& s) {
      auto istek = UcluIstek<E::eraporTaniEkleIstekDVO>(tc, takip);
      istek->setRaporTeshisKodu(QString());
      istek->setEraporTaniDVO(ERaporTanisi(s));
      DuzeltmeSonucu(ERaporServisi(*HTTPRIOERapor, tc, sifre)->eraporTaniEkle(*istek));
    });
    adimlar("QTeshis", dm.Rapor_Teshis, [&](const TSatir& s) {
      auto istek = UcluIstek<E::eraporTeshisEkleIstekDVO>(tc, takip);
      istek->setEraporTeshisDVO(ERaporTeshisi(s));
      DuzeltmeSonucu(ERaporServisi(*HTTPRIOERapor, tc, sifre)->eraporTeshisEkle(*istek));
    });
    adimlar("QEtkinMadde", dm.Rapor_EtkinMadde, [&](const TSatir& s) {
      auto istek = UcluIstek<E::eraporEtkinMaddeEkleIstekDVO>(tc, takip);
      istek->setEraporEtkinMaddeDVO(ERaporEtkinMaddesi(s));
      DuzeltmeSonucu(ERaporServisi(*HTTPRIOERapor, tc, sifre)->eraporEtkinMaddeEkle(*istek));
    });
    g.KapatAc(true);
  }
  Prompter().Info(QStringLiteral("Düzeltme kaydı medulaya gönderildi!"));
}

// ---- the incapacity service ----

void TRaporMedula::ActionOnSecimExecute(QAction* Sender)
{
  if (!SatirVar() || !Sender)
    return;
  const TSatir r(g.QueryG);
  // The object name decides which service method is called, so renaming one of these actions on
  // the form changes what it does.
  const QString ad = Sender->objectName();
  const bool sil = ad == QLatin1String("ActionIsgoremezliktenSil");
  const int ref = g.CurrentRef();
  QString mesaj;
  {
    TBekle bekle;
    TesisKimligi(*HTTPRIO2);
    auto svc = I::GetSorgulaWS(false, CurrentParam.M3_IsgormezlikRaporIslemleriWS, HTTPRIO2.get());
    const auto c = ReceteMedula::Cagir([&]() -> std::unique_ptr<I::CevapDTO> {
      // The record is a temporary whose pointer is valid until the end of the full expression,
      // that is, until the call has returned.
      if (ad == QLatin1String("ActionOnSecim"))
        return svc->raporOnSecim(IsgoremezlikKaydi(r).get());
      if (ad == QLatin1String("ActionKontrolKaydet"))
        return svc->raporGuncelle(IsgoremezlikKaydi(r).get());
      if (ad == QLatin1String("ActionIkinciRaporGonder"))
        return svc->rapor2Ver(r.Metin("RAPOR_TAKIP"), r.Sayi("RAPOR_SIRA_NO"), r.Metin("IGR_DURUM"), r.Metin("DUZENLEME_TURU"));
      // Reached by the one remaining name, ActionIsgoremezliktenSil. A fifth action wired to this
      // handler without a branch of its own would delete.
      return svc->raporSil(r.Metin("RAPOR_TAKIP"), r.Sayi("RAPOR_SIRA_NO"), 1, Tesis());
    });
    const I::CevapDTO& cevap = IsgoremezlikSonucu(c);
    const QString kosul = QStringLiteral("REF = ") + QString::number(ref);
    // The answer is read in two ways: a deletion clears the follow-up number, and the three other
    // calls store the number and sequence number they got back.
    if (sil) {
      Guncelle(TGonderimAdimi::BelgeSilindi, g.Dm()->Rapor, kosul, {QStringLiteral("RAPOR_TAKIP")}, {QVariant()},
               QStringLiteral("rapor işgöremezlik servisinden silindi"));
      mesaj = QStringLiteral("Rapor başarıyla meduladan silindi. ") + cevap.hataMesaji();
    } else {
      const QString takip = cevap.raporTakipNo();
      const QString sira = QString::number(cevap.raporSiraNo());
      mesaj = QStringLiteral("Rapor medulaya gönderildi!\nRapor Takip No: ") + takip + QStringLiteral("\nRapor Sıra No: ") + sira;
      // Both numbers are stored together because later calls, such as the second report and the
      // deletion, name the report by the pair.
      Guncelle(TGonderimAdimi::BelgeGonderildi, g.Dm()->Rapor, kosul, {QStringLiteral("RAPOR_TAKIP"), QStringLiteral("RAPOR_SIRA_NO")}, {takip, cevap.raporSiraNo()}, QStringLiteral("Rapor Takip No: ") + takip + QStringLiteral(", Rapor Sıra No: ") + sira);
    }
    g.KapatAc(true);
  }
  Prompter().Info(mesaj);
}

// Looks up an ongoing report by identity number and shows it; nothing is stored and the list isn't
// reopened. It works without a current row too, and then the question starts with an empty field.
void TRaporMedula::ActionIsgoremezlikSorgulaExecute()
{
  QString tc = SatirVar() ? TSatir(g.QueryG).Metin("TCKIMLIK") : QString();
  // The user may change the number, so the search need not be about the patient of the current
  // row. Cancelling ends here without a call.
  if (!Prompter().InputText(QStringLiteral("Devam eden rapor bulma"), QStringLiteral("TC Kimlik"), tc))
    return;
  QString mesaj;
  {
    TBekle bekle;
    TesisKimligi(*HTTPRIO2);
    auto svc = I::GetSorgulaWS(false, CurrentParam.M3_IsgormezlikRaporIslemleriWS, HTTPRIO2.get());
    const auto c = ReceteMedula::Cagir([&] { return svc->mevcutRaporGetir(tc); });
    const I::CevapDTO& cevap = IsgoremezlikSonucu(c);
    mesaj = QStringLiteral("Bulunan rapor: ") + cevap.raporTakipNo() + QStringLiteral("  Sıra: ") +
            QString::number(cevap.raporSiraNo());
  }
  Prompter().Info(mesaj);
}

void TRaporMedula::ActionIkinciRaporDuzenleExecute()
{
  if (!SatirVar())
    return;
  const int tur = TSatir(g.QueryG).Sayi("TIP");
  // Kinds 2 to 4 are the incapacity reports, the same range that RaporServisineGonder sends as
  // such.
  if (tur < 2 || tur > 4) {
    Prompter().Warning(QStringLiteral("İkinci rapor seçeneği sadece işgöremezlik rapor türleri için geçerlidir!"));
    return;
  }
  // The form is given the current report's kind before the copy starts. Without a form the copying
  // still goes on.
  if (TFormRaporF* f = g.RaporF())
    f->SetRaporTuru(tur);
  g.ActionKayitKopyalaExecute();
}
