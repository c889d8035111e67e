/*
 * Sends closed admissions to the older MEDULA payment and invoice services and stores what they
 * answer. The caller opens an admission's lines with AlinanHizmetAc, ProtokolAktar sends them, and
 * OdemeDurumKontrol later brings back the amounts. IcmalFaturalandir then bills the follow-up
 * numbers in groups and stores the delivery number by which FaturaIptal and FaturaOku find the
 * invoice again. Row numbers travel as ten-digit reference texts, and the same texts in an answer
 * lead back to the row. Result code "0000" means accepted; any other code is raised as EKorError
 * inside the method and ends as a log row, so the caller's run can go on.
 */
#include "Medula2Islem.h"

#include "CurrentParam.h"
#include "DM.h"
#include "FaturaBilgisiIslemleri1.h"
#include "KorError.h"
#include "KorSigar.h"
#include "MedulaAktarim.h"
#include "MedulaDurum.h"
#include "MedulaSonuc.h"
#include "OdemeBilgisiIslemleri1.h"
#include "OdemeDurumKontrolIslemleri1.h"
#include "SoapClient.h"
#include "SoapValue.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace {

// Stands in the log where a row concerns no single admission. It has the same ten digits that On
// gives, so the log columns stay aligned.
const QString kSifirRef = QStringLiteral("0000000000");
// Numbers MEDULA gives and later gets back (cancel, read): never stored cut.
const QString kSiraNoAdi = QStringLiteral("MEDULA'nın verdiği işlem sıra numarası");
const QString kTeslimNoAdi = QStringLiteral("MEDULA'nın verdiği fatura teslim numarası");

// The lines of one admission with their service code, the performer's registration number
// and, for drugs and materials, their definition (ILAC_TANIM_REF null: none).
const char* const kAlinanHizmet =
    "select TBL_ALINAN_HIZMET.*, TBL_HIZMET_GRUP.GRUP as HIZMET_GRUP, TBL_HIZMET.KOD as HIZMET_KODU,"
    "\n  TBL_HIZMET.ACK as HIZMET_ACK1, TBL_PERSONEL.ADISOYADI as PERSONEL_ADI, TBL_PERSONEL.SICILNO as PERSONEL_SICIL,"
    "\n  TBL_BOLUM.ACK as BOLUM_ADI, TBL_ILAC_TANIM.REF as ILAC_TANIM_REF, TBL_ILAC_TANIM.ILAC_TURU"
    "\nfrom TBL_ALINAN_HIZMET"
    "\n  left outer join TBL_HIZMET on TBL_HIZMET.REF = TBL_ALINAN_HIZMET.HIZMET_REF"
    "\n  left outer join TBL_HIZMET_GRUP on TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF"
    "\n  left outer join TBL_PERSONEL on TBL_PERSONEL.REF = TBL_ALINAN_HIZMET.PERSONEL_REF"
    "\n  left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_ALINAN_HIZMET.BOLUM_REF"
    "\n  left outer join TBL_ILAC_TANIM on TBL_ILAC_TANIM.REF = TBL_ALINAN_HIZMET.HIZMET_REF"
    "\nwhere TBL_ALINAN_HIZMET.HSTKABUL_REF = :HSTKABULREF"
    "\norder by TBL_ALINAN_HIZMET.REF";

// The outer join keeps a diagnosis whose ICD row is absent, with its code and text null. Ordering
// by REF gives the same sequence each time the admission is sent.
const char* const kTanilar =
    "select TBL_TANILAR.REF, TBL_TANILAR.HSTKABUL_REF, TBL_TANILAR.TIP, TBL_TANILAR.BIRINCIL,"
    "\n  TBL_ICD_KODLARI.GRUP_KODU, TBL_ICD_KODLARI.KOD, TBL_ICD_KODLARI.ACK"
    "\nfrom TBL_TANILAR left outer join TBL_ICD_KODLARI on TBL_ICD_KODLARI.REF = TBL_TANILAR.ICD_REF"
    "\nwhere TBL_TANILAR.HSTKABUL_REF = :HSTKABULREF"
    "\norder by TBL_TANILAR.REF";

// A whole number read from a text; Yoksa when it is not one.
int Sayi(const QString& t, int Yoksa)
{
  // Spaces around the number are accepted. An empty text, "12a" or a value beyond int such as
  // "99999999999" fails the conversion and gives Yoksa, so callers pick a Yoksa that cannot be
  // mistaken for a valid answer.
  bool ok = false;
  const int n = t.trimmed().toInt(&ok);
  return ok ? n : Yoksa;
}

// Takes the dots out of a service or material code: "530.120" becomes "530120". OdemeIstegi tests
// for the "999" prefix on this form, not on the stored one.
QString Kodu(const QString& kod)
{
  return QString(kod).remove(QLatin1Char('.'));
}

// A text value of a record by its XML name, through the record's property table: the
// dumps of the answers are tables of labels and names.
const Soap::TSoapValue* Deger(const Soap::TRemotable& r, const char* ad, const Soap::TPropInfo** info = nullptr)
{
  // A linear search over all properties, names compared byte for byte. The result points into the
  // record itself, so it may be used only while the record lives; nullptr means that the record
  // has no such property, and info is then left as it was.
  const Soap::TClassInfo& c = r.SoapClass();
  for (int i = 0; i < c.TotalCount(); ++i)
    if (qstrcmp(c.Prop(i).xmlName, ad) == 0) {
      if (info)
        *info = &c.Prop(i);
      return &r.SoapValue(i);
    }
  return nullptr;
}

// Turns one property of an answer into log text. A name the record does not have gives an empty
// text, so the dump still prints the label and goes on.
QString Metin(const Soap::TRemotable& r, const char* ad)
{
  const Soap::TPropInfo* p = nullptr;
  const Soap::TSoapValue* v = Deger(r, ad, &p);
  if (!v)
    return {};
  // The property's kind tells which member of the value is filled, so it must be read before the
  // value. Numbers are written without the Turkish format: 1234.5 stays "1234.5" here, while Tutar
  // makes it "1.234,50".
  switch (p->kind) {
  case Soap::TPropKind::Integer:
  case Soap::TPropKind::Int64:
    return QString::number(v->number);
  case Soap::TPropKind::Double:
    return QString::number(v->real);
  default:
    return v->text;
  }
}

// A list of texts as one bound array value: PostgreSQL's array input reads it, never the SQL.
QString TextArray(const QStringList& l)
{
  // Each element is quoted, so a comma, a brace or an empty text inside it is taken literally: 12
  // and 34 become {"12","34"}. An empty list gives {}.
  QStringList q;
  for (QString t : l) {
    // Backslashes are doubled first. In the other order the backslash put before a quote would
    // itself be doubled, and the quote would end the element early.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    q << QLatin1Char('"') + t + QLatin1Char('"');
  }
  return QLatin1Char('{') + q.join(QLatin1Char(',')) + QLatin1Char('}');
}

// One line of a dump: the label as UTF-8 text and the XML name that Metin looks up. The tables
// hold only literals, so they can be static and shared between calls.
struct TDokumSatiri {
  const char* Etiket;
  const char* Alan;
};

}  // namespace

// Each service has a client of its own: HTTPRIO3 for payment information, HTTPRIO4 for the payment
// state, HTTPRIO5 for invoices. Both queries get their connection and SQL once here; later only
// their parameter changes.
TMedula2Islem::TMedula2Islem(TDM& Dm)
    : m_dm(Dm), HTTPRIO3(std::make_unique<Soap::TSoapClient>()), HTTPRIO4(std::make_unique<Soap::TSoapClient>()),
      HTTPRIO5(std::make_unique<Soap::TSoapClient>())
{
  QAlinanHizmet.Connection = &m_dm.AppConnection;
  QTanilar.Connection = &m_dm.AppConnection;
  QAlinanHizmet.SQL = QString::fromUtf8(kAlinanHizmet);
  QTanilar.SQL = QString::fromUtf8(kTanilar);
}

TMedula2Islem::~TMedula2Islem()
{
  AlinanHizmetKapat();
}

// Pads a row number to ten digits, 1234 to "0000001234". This is the form sent as
// hizmetSunucuRefNo and protokolNo; Sayi turns it back into 1234, so both sides must stay decimal.
QString TMedula2Islem::On(int ref)
{
  return QStringLiteral("%1").arg(ref, 10, 10, QLatin1Char('0'));
}

// The day format used in the requests. An invalid date, as from a null field, gives an empty text.
QString TMedula2Islem::Gun(const QDate& d)
{
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Fixed Turkish format whatever the workstation's locale is: 1234.5 gives "1.234,50". It serves
// log rows only; the requests carry amounts as numbers.
QString TMedula2Islem::Tutar(double v)
{
  return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', 2);
}

// Tells two cases apart: 0 when the list is closed or empty, -1 when there is a row but REF is
// absent from the list or null.
int TMedula2Islem::SatirRef(TKorDataSet& Kabul)
{
  if (!Kabul.Active() || Kabul.IsEmpty())
    return 0;
  const int k = Kabul.FindField(QStringLiteral("REF"));
  return k < 0 || Kabul.Fields(k).IsNull() ? -1 : Kabul.Fields(k).AsInteger();
}

QString TMedula2Islem::SatirMetni(TKorDataSet& Kabul, const char* Alan)
{
  if (!Kabul.Active() || Kabul.IsEmpty())
    return {};
  return Kabul.ValueAt(Kabul.RecNo(), Kabul.FindField(QLatin1String(Alan))).toString();
}

// Builds the start of an admission's log rows, number and follow-up number with two spaces after
// each. Callers take it before their try block, so the catch blocks can still name the admission.
QString TMedula2Islem::OnEk(TKorDataSet& Kabul)
{
  return On(SatirRef(Kabul)) + QStringLiteral("  ") + SatirMetni(Kabul, "MEDULA_TAKIP_NO") + QStringLiteral("  ");
}

void TMedula2Islem::Log(const QString& t)
{
  // Yaz is the caller's callback. Without one the work is done all the same, only with no log.
  if (Yaz)
    Yaz(t);
}

// Runs at the start of every service operation, so a user name or password changed in CurrentParam
// takes effect with the next one, without making the clients anew.
void TMedula2Islem::Baglan(Soap::TSoapClient& Client)
{
  Client.UserName = CurrentParam.Medula_UserName;
  Client.Password = CurrentParam.Medula_Password;
}

// Must run for an admission before ProtokolAktar is called on its row: OdemeIstegi reads whatever
// lines and diagnoses are open and does not compare them with the row. Closing first lets the new
// parameter take effect when the query opens.
void TMedula2Islem::AlinanHizmetAc(int HstKabulRef)
{
  for (TKorQuery* q : {&QAlinanHizmet, &QTanilar}) {
    q->Close();
    q->SetParam(QStringLiteral("HSTKABULREF"), HstKabulRef);
    q->Open();
  }
}

void TMedula2Islem::AlinanHizmetKapat()
{
  QAlinanHizmet.Close();
  QTanilar.Close();
}

// A line the institution refused: its sequence number, the error code as a number (1 when
// it is not one) and the message, on the line whose REF the reference number carries.
void TMedula2Islem::SatirHatasi(const QString& RefNo, const QString& IslemSiraNo, const QString& HataKodu, const QString& HataMesaji)
{
  // The reference comes back as On wrote it, "0000001234" for row 1234. An empty or non-numeric
  // one gives 0 and names no row, so nothing is written for it.
  const int ref = Sayi(RefNo, 0);
  if (ref <= 0)
    return;
  // A number that does not fit is told on the line's log row; the other refused lines go on.
  QString siraNo;
  try {
    siraNo = KorSigmali(kSiraNoAdi, IslemSiraNo, 20);
  } catch (const EKorError& e) {
    Log(On(ref) + QStringLiteral("  ") + KorUserMessage(e));
    return;
  }
  MedulaSatirYaz(m_dm, TMedulaSatirAdimi::Medula2Reddedildi, TMedulaSatirTablosu::Hizmet, QStringLiteral("REF = ?"), {ref},
                 {Sayi(HataKodu, 1), siraNo, HataMesaji.left(200)});
}

// Builds the whole request from the current row of Kabul and the two open queries: first the
// admission's own data, then the diagnoses, then one entry per service line, its list chosen by
// HIZMET_SINIF. Both query cursors end past their last row. The caller owns the request.
std::unique_ptr<OdemeBilgisiIslemleri1::OdemeSorguGirisDVO> TMedula2Islem::OdemeIstegi(TKorDataSet& Kabul)
{
  using namespace OdemeBilgisiIslemleri1;
  auto g = std::make_unique<OdemeSorguGirisDVO>();
  TKorDataSet& k = Kabul;
  const QString brans = k.FieldByName(QStringLiteral("MEDULA_BRANS_KODU")).AsString();
  g->setTakipNo(k.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString());
  g->setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
  g->setBransKodu(brans);
  // Only 1 gives "A"; every other value is sent as "Y".
  g->setTedaviTuru(k.FieldByName(QStringLiteral("MEDULA_TEDAVI_TURU")).AsInteger() == 1 ? QStringLiteral("A") : QStringLiteral("Y"));
  g->setSorguTuru(k.FieldByName(QStringLiteral("MEDULA_SORGU_TURU")).AsString());
  g->setProtokolNo(On(k.FieldByName(QStringLiteral("REF")).AsInteger()));
  g->setHastaCikisTarihi(Gun(k.FieldByName(QStringLiteral("KAPATMA_TRH")).AsDate()));
  g->setTaburcuKodu(k.FieldByName(QStringLiteral("KAPATMA_TABURCU_KODU")).AsString());
  QStringList aciklama;
  for (const char* f : {"SIKAYET", "HIKAYE", "OZGECMIS", "FIZIK_MUAYENE", "TEDAVI", "ONERILER"})
    aciklama << k.FieldByName(QLatin1String(f)).AsString();
  // The texts are joined in the order listed above, with one space between them. An empty text
  // still leaves its space.
  g->setAciklama(aciklama.join(QLatin1Char(' ')));
  g->setIstisnaiDurum(k.FieldByName(QStringLiteral("MEDULA_ISTISNAI")).AsString());

  // First puts the cursor back at the start, so a second transfer with the same open query sends
  // the full list again.
  for (QTanilar.First(); !QTanilar.Eof(); QTanilar.Next()) {
    auto t = std::make_unique<TaniBilgisiDVO>();
    t->setHizmetSunucuRefNo(On(QTanilar.FieldByName(QStringLiteral("REF")).AsInteger()));
    t->setBirincilTani(QTanilar.FieldByName(QStringLiteral("BIRINCIL")).AsInteger() == 1 ? QStringLiteral("E") : QStringLiteral("H"));
    t->setTaniKodu(QTanilar.FieldByName(QStringLiteral("KOD")).AsString());
    t->setTaniTipi(QTanilar.FieldByName(QStringLiteral("TIP")).AsString());
    g->addTanilar(std::move(t));
  }

  TKorDataSet& h = QAlinanHizmet;
  for (h.First(); !h.Eof(); h.Next()) {
    // Reads the field from the row the cursor stands on at the moment of the call, so it may be
    // used only inside this pass of the loop.
    auto s = [&h](const char* f) { return h.FieldByName(QLatin1String(f)).AsString(); };
    const int sinif = h.FieldByName(QStringLiteral("HIZMET_SINIF")).AsInteger();
    const QString kod = Kodu(s("HIZMET_KODU"));
    // Lines whose code starts with 999 are left out, but only in the classes that test this flag
    // below. Classes 8, 9 and 11 are sent whatever the code, and class 10 goes by the definition
    // instead.
    const bool dokuzYuzDoksanDokuz = kod.startsWith(QLatin1String("999"));
    const QString refNo = On(h.FieldByName(QStringLiteral("REF")).AsInteger());
    const QString tarih = Gun(h.FieldByName(QStringLiteral("TRH")).AsDate());
    const QString sicil = s("PERSONEL_SICIL");
    const QString islemDurum = s("MEDULA_ISLEMDURUM");
    // Quantities go out as whole numbers, rounded to the nearest with halves away from zero: 1.5
    // becomes 2 and 0.4 becomes 0.
    const int adet = int(std::lround(h.FieldByName(QStringLiteral("MIKTAR")).AsFloat()));
    // The outer join leaves ILAC_TANIM_REF null when the line points to no drug or material
    // definition. ILAC_TURU comes from the same join, so it means something only when this is
    // true.
    const bool tanimli = !h.FieldByName(QStringLiteral("ILAC_TANIM_REF")).IsNull();
    switch (sinif) {
    case 0:
      if (!dokuzYuzDoksanDokuz) {
        // Several examination lines: the entry carries the last one.
        auto m = std::make_unique<MuayeneBilgisiDVO>();
        m->setButKodu(kod);
        m->setDrTescilNo(sicil);
        m->setHizmetSunucuRefNo(refNo);
        m->setMuayeneTarihi(tarih);
        g->setMuayeneBilgisi(std::move(m));
      }
      break;
    // A stay is described by its own start and end dates, not by the line's TRH. A date not filled
    // in goes out as an empty text.
    case 8: {
      auto y = std::make_unique<HastaYatisBilgisiDVO>();
      y->setIslemDurum(islemDurum);
      y->setBransKodu(brans);
      y->setButKodu(kod);
      y->setDrTescilNo(sicil);
      y->setHizmetSunucuRefNo(refNo);
      y->setRefakatciGunSayisi(s("YATIS_REFAKATCI_GUN"));
      y->setYatisBaslangicTarihi(Gun(h.FieldByName(QStringLiteral("YATIS_BASLANGIC_TRH")).AsDate()));
      y->setYatisBitisTarihi(Gun(h.FieldByName(QStringLiteral("YATIS_BITIS_TRH")).AsDate()));
      g->addHastaYatisBilgileri(std::move(y));
      break;
    }
    // The only class that sends the line's own ACK text, urgency and side of operation. Euroscore
    // is a constant "0", not a value from the line.
    case 9: {
      auto a = std::make_unique<AmeliyatveGirisimBilgisiDVO>();
      a->setEuroscore(QStringLiteral("0"));
      a->setIslemDurum(islemDurum);
      a->setAciklama(s("ACK"));
      a->setAcilDurum(h.FieldByName(QStringLiteral("AMELIYAT_ACIL")).AsInteger() == 1 ? QStringLiteral("E") : QStringLiteral("H"));
      a->setAdet(adet);
      a->setAyniFarkliKesi(s("AMELIYAT_AYNI_FARKLI_KESI"));
      a->setBransKodu(brans);
      a->setButKodu(kod);
      a->setDrTescilNo(sicil);
      a->setHizmetSunucuRefNo(refNo);
      a->setIslemTarihi(tarih);
      a->setSagSol(s("AMELIYAT_SAGSOL"));
      g->addAmeliyatveGirisimBilgileri(std::move(a));
      break;
    }
    case 1:
    case 2:
      if (!dokuzYuzDoksanDokuz) {
        // Fills the fields that the two entry types have in common. It is a generic lambda because
        // the types are separate classes. The branch is fixed for the kind of work, 3300 for class
        // 2 and 3700 for class 1, in place of the admission's branch.
        auto fill = [&](auto& t, const char* bransKodu) {
          t->setIslemDurum(islemDurum);
          t->setAdet(adet);
          t->setBransKodu(QLatin1String(bransKodu));
          t->setButKodu(kod);
          t->setDrTescilNo(sicil);
          t->setHizmetSunucuRefNo(refNo);
          t->setIslemTarihi(tarih);
        };
        if (sinif == 2) {
          auto t = std::make_unique<TetkikveRadyolojiBilgisiDVO>();
          fill(t, "3300");
          g->addTetkikveRadyolojiBilgileri(std::move(t));
        } else {
          auto t = std::make_unique<TahlilBilgisiDVO>();
          fill(t, "3700");
          g->addTahlilBilgileri(std::move(t));
        }
      }
      break;
    // These classes share one list of the request. Unlike classes 1 and 2 they carry the
    // admission's branch, and the urgency is always "H".
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 12:
    case 13:
    case 14:
      if (!dokuzYuzDoksanDokuz) {
        auto d = std::make_unique<DigerIslemBilgisiDVO>();
        d->setIslemDurum(islemDurum);
        d->setAcilDurum(QStringLiteral("H"));
        d->setAdet(adet);
        d->setBransKodu(brans);
        d->setButKodu(kod);
        d->setDrTescilNo(sicil);
        d->setHizmetSunucuRefNo(refNo);
        d->setIslemTarihi(tarih);
        g->addDigerIslemBilgileri(std::move(d));
      }
      break;
    case 10:
      // Only drugs with a definition are sent.
      if (tanimli) {
        // A drug is identified by the line's own HIZMET_KOD, sent with any dots kept. The entry
        // carries the line's total TUTAR and no quantity, so the rounded count plays no part here.
        auto i = std::make_unique<IlacBilgisiDVO>();
        i->setIslemDurum(islemDurum);
        i->setAciklama(s("HIZMET_ACK"));
        i->setBarkod(s("HIZMET_KOD"));
        i->setHizmetSunucuRefNo(refNo);
        i->setIlacTuru(s("ILAC_TURU"));
        i->setIslemTarihi(tarih);
        i->setTutar(h.FieldByName(QStringLiteral("TUTAR")).AsFloat());
        g->addIlacBilgileri(std::move(i));
      }
      break;
    // Unlike a drug, a material is sent even without a definition; the definition only decides
    // whether the name and price are added.
    case 11: {
      auto m = std::make_unique<MalzemeBilgisiDVO>();
      m->setIslemDurum(islemDurum);
      m->setHizmetSunucuRefNo(refNo);
      m->setIslemTarihi(tarih);
      // The line's definition is a TBL_ILAC_TANIM row (HIZMET_REF), so its code is the
      // line's own, as a drug's barcode is; TBL_HIZMET holds no row of it.
      m->setMalzemeKodu(Kodu(s("HIZMET_KOD")));
      m->setMalzemeTuru(QStringLiteral("1"));
      m->setAdet(adet);
      // A code-less material (definition of kind 3) goes with its text and unit price.
      if (tanimli && h.FieldByName(QStringLiteral("ILAC_TURU")).AsInteger() == 3) {
        m->setKodsuzMalzemeAdi(s("HIZMET_ACK"));
        m->setKodsuzMalzemeFiyati(h.FieldByName(QStringLiteral("FIYAT")).AsFloat());
      }
      g->addMalzemeBilgileri(std::move(m));
      break;
    }
    // A class outside 0 to 14 adds nothing to the request, and no log row tells of it.
    default:
      break;
    }
  }
  return g;
}

// Sends the admission, then records the outcome on the admission and on its lines. Failures are
// logged and not passed on, so a caller going through a list needs no handling of its own and
// cannot learn the outcome from the call.
void TMedula2Islem::ProtokolAktar(TKorDataSet& Kabul)
{
  const int ref = SatirRef(Kabul);
  const QString onEk = OnEk(Kabul);
  try {
    using namespace OdemeBilgisiIslemleri1;
    Baglan(*HTTPRIO3);
    auto svc = GetOdemeBilgisiIslemleri(false, CurrentParam.Medula2_Servis3, HTTPRIO3.get());
    // Built once, outside the retry loop, so each attempt sends the same content. The refusal
    // branch also reads the follow-up number from it.
    const auto istek = OdemeIstegi(Kabul);
    std::unique_ptr<OdemeSorguCevapDVO> c;
    // At most three attempts. Only a call that throws EKorError is repeated: after the first and
    // second failure the loop goes round, and the third is passed on to the catch below. A refusal
    // is an answer, so it sets c and ends the loop.
    for (int deneme = 1; !c; ++deneme) {
      try {
        c = svc->odemeBilgisiKaydet(*istek);
      } catch (const EKorError&) {
        if (deneme >= 3)
          throw;
      }
    }
    Log(onEk + c->sonucMesaji());
    // The day comes from the database server, not from the workstation's clock, and is stored with
    // the time at midnight.
    const QDateTime bugun(m_dm.ServerDate().date(), QTime(0, 0));
    // On acceptance the admission is marked first, then all its lines at once through
    // HSTKABUL_REF, since the answer is not read line by line. The return keeps the refusal steps
    // below from running.
    if (c->sonucKodu() == QLatin1String("0000")) {
      MedulaAktarimYaz(m_dm, TMedulaAdimi::Medula2Aktarildi, QStringLiteral("REF = ?"), {ref},
                       {QStringLiteral("MEDULA_AKTARIM_TRH"), QStringLiteral("MEDULA_ODEME_MESAJ")}, {bugun, c->sonucMesaji().left(200)});
      MedulaSatirYaz(m_dm, TMedulaSatirAdimi::Medula2Aktarildi, TMedulaSatirTablosu::Hizmet, QStringLiteral("HSTKABUL_REF = ?"), {ref});
      return;
    }
    // A refused transfer also gets today's date and the message, and its payment state is set to
    // 0. The message is cut to 200 characters.
    MedulaAktarimYaz(m_dm, TMedulaAdimi::Medula2AktarimReddedildi, QStringLiteral("REF = ?"), {ref},
                     {QStringLiteral("MEDULA_AKTARIM_TRH"), QStringLiteral("MEDULA_ODEME_DURUM"), QStringLiteral("MEDULA_ODEME_MESAJ")},
                     {bugun, 0, c->sonucMesaji().left(200)});
    for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
      const OdemeSorguHataBilgisiDVO* e = c->hataliKayitlar(i);
      Log(On(ref) + QStringLiteral("  ") + istek->takipNo() + QStringLiteral(" (") + e->hataKodu() + QStringLiteral(") ") +
          e->hataMesaji());
      // The reference in the answer names the line, so the error is stored on that line and not
      // only on the admission.
      SatirHatasi(e->hizmetSunucuRefNo(), e->islemSiraNo(), e->hataKodu(), e->hataMesaji());
    }
    // Thrown after the refusal has been stored, so those writes are not skipped. The catch below
    // turns it into the closing log row, with the result code in it.
    throw EKorError(Medula::SonucHataMesaji(c->sonucKodu(), c->sonucMesaji()));
  } catch (const EKorError& e) {
    Log(onEk + KorUserMessage(e));
  } catch (const std::exception& e) {
    Log(onEk + KorUserMessage(e));
  }
}

void TMedula2Islem::LogBasligi(const QString& Baslik)
{
  for (const QString& t : {QString(), QString(), Baslik, QString()})
    Log(t);
}

// Asks for the payment state of one follow-up number and stores it on the admission and, for
// states 1 to 5, on each line of the answer. It reads only the row of Kabul, so the line queries
// need not be open.
void TMedula2Islem::OdemeDurumKontrol(TKorDataSet& Kabul)
{
  const int ref = SatirRef(Kabul);
  const QString onEk = OnEk(Kabul);
  // The admissions without a provision (record kind 5) have no number to ask about.
  if (SatirMetni(Kabul, "MEDULA_TAKIP_NO").trimmed().isEmpty()) {
    Log(onEk + QStringLiteral("Takip numarası olmadığı için ödeme kontrolü yapılmadı."));
    return;
  }
  try {
    using namespace OdemeBilgisiIslemleri1;
    Baglan(*HTTPRIO4);
    auto svc = OdemeDurumKontrolIslemleri1::GetOdemeDurumKontrolIslemleri(false, CurrentParam.Medula2_Servis4, HTTPRIO4.get());
    OdemeDurumKontrolIslemleri1::OdemeDurumKontrolGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    g.setTakipNo(SatirMetni(Kabul, "MEDULA_TAKIP_NO"));
    const std::unique_ptr<OdemeSorguCevapDVO> c = svc->odemeDurumunuKontrolEt(g);
    Log(onEk + c->sonucMesaji());
    if (c->sonucKodu() != QLatin1String("0000")) {
      // A refused check stores the message alone. The payment state, total and delivery number
      // from an earlier check stay as they were.
      MedulaAktarimYaz(m_dm, TMedulaAdimi::Medula2KontrolReddedildi, QStringLiteral("REF = ?"), {ref},
                       {QStringLiteral("MEDULA_ODEME_MESAJ")}, {c->sonucMesaji().left(200)});
      for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
        const OdemeSorguHataBilgisiDVO* e = c->hataliKayitlar(i);
        Log(On(ref) + QStringLiteral("  ") + g.takipNo() + QStringLiteral(" (") + e->hataKodu() + QStringLiteral(") ") +
            e->hataMesaji());
        SatirHatasi(e->hizmetSunucuRefNo(), e->islemSiraNo(), e->hataKodu(), e->hataMesaji());
        Log(On(ref) + QStringLiteral("  HATALI KAYIT BUT:") + e->islemButKodu() + QStringLiteral("  MESAJ:") + e->hataMesaji());
      }
      throw EKorError(Medula::SonucHataMesaji(c->sonucKodu(), c->sonucMesaji()));
    }
    // -1 marks a state that is not a number, so it cannot be confused with a real 0.
    const int durum = Sayi(c->durum(), -1);
    // Opened only after the service has answered, so no transaction waits on the network. The line
    // amounts and the admission's state are kept together: an exception before Commit, such as a
    // sequence number longer than 20 characters, leaves without committing any of them.
    TKorTransaction islem(m_dm);
    if (durum >= 1 && durum <= 5)
      for (int i = 0; i < c->islemBilgileriCount(); ++i) {
        const IslemFiyatBilgisiDVO* b = c->islemBilgileri(i);
        // Leads back to the line that OdemeIstegi sent: "0000001234" is row 1234.
        const int satir = Sayi(b->hizmetSunucuRefNo(), 0);
        // The amount MEDULA pays is the institution's whole share, through the line's rule.
        MedulaSatirOdemesiYaz(m_dm, TMedulaSatirAdimi::Medula2Odendi, satir, b->tutar(),
                              {durum, KorSigmali(kSiraNoAdi, b->islemSiraNo(), 20), QString()});
        Log(On(satir) + QStringLiteral("  HATASIZ KAYIT BUT:") + b->islemButKodu() + QStringLiteral("  TUTAR:") + Tutar(b->tutar()));
      }
    // A non-numeric state has skipped the loop above and stops here, before the admission is
    // written. A number outside 1 to 5, such as 0 or 6, passes: the admission is updated, its
    // lines are not.
    if (durum < 0)
      throw EKorError(QStringLiteral("Ödeme durumu bir sayı değil: ") + c->durum());
    // Names and values are matched by position, so the order of degerler must follow the fields of
    // this step, and anything appended to one list must be appended to the other.
    QStringList alanlar = MedulaKabulAlanlari(TMedulaKabulAdimi::Medula2OdemeKontrolu);
    QVariantList degerler{durum, c->sonucMesaji().left(200), c->toplamTutar(), KorSigmali(kTeslimNoAdi, c->faturaTeslimNo(), 20)};
    // An admission not yet marked as transferred, with MEDULA_AKTARIM null or other than 1, is
    // marked now with today's date, since MEDULA has answered for it. One already marked keeps its
    // transfer date and gets only the payment fields.
    if (Kabul.FieldByName(QStringLiteral("MEDULA_AKTARIM")).AsInteger() != 1 || Kabul.FieldByName(QStringLiteral("MEDULA_AKTARIM")).IsNull()) {
      alanlar << QStringLiteral("MEDULA_AKTARIM_TRH");
      degerler << QDateTime(m_dm.ServerDate().date(), QTime(0, 0));
      MedulaAktarimYaz(m_dm, TMedulaAdimi::Medula2Aktarildi, QStringLiteral("REF = ?"), {ref}, alanlar, degerler);
    } else
      MedulaKabulYaz(m_dm, TMedulaKabulAdimi::Medula2OdemeKontrolu, QStringLiteral("REF = ?"), {ref}, degerler);
    islem.Commit();
  } catch (const EKorError& e) {
    Log(onEk + KorUserMessage(e));
  } catch (const std::exception& e) {
    Log(onEk + KorUserMessage(e));
  }
}

// Goes through the list in its present order and sends one request per group of follow-up numbers,
// all with the same invoice number and date. A closed or empty list sends nothing and logs only
// the heading and the end.
void TMedula2Islem::IcmalFaturalandir(TKorDataSet& Liste, QDate FaturaTrh, const QString& FaturaNo)
{
  using namespace FaturaBilgisiIslemleri1;
  LogBasligi(QStringLiteral("***** FATURALANDIRMA İŞLEMİ BAŞLANGICI *****"));
  try {
    Baglan(*HTTPRIO5);
    auto svc = GetFaturaBilgisiIslemleri(false, CurrentParam.Medula2_Servis5, HTTPRIO5.get());
    IcmalFaturaGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    g.setFaturaKurumKodu(QStringLiteral("1"));
    g.setFaturaNo(FaturaNo);
    g.setFaturaTarihi(Gun(FaturaTrh));
    const int n = Liste.Active() ? Liste.RecordCount() : 0;
    const int takipAlani = Liste.FindField(QStringLiteral("MEDULA_TAKIP_NO"));
    // The inner loop moves satir on, so the outer one has no step. With 120 admissions the groups
    // are rows 0 to 48, 49 to 97 and 98 to 119, that is 49, 49 and 22 numbers.
    for (int satir = 0; satir < n;) {
      QStringList numaralar;
      for (; satir < n && numaralar.size() < kIcmalTakipSayisi; ++satir)
        numaralar << Liste.ValueAt(satir, takipAlani).toString();
      // Puts the list on the last row of the group, 48 for the first full one. The catch below
      // reads the current row, so an error is logged under an admission of the group that failed.
      Liste.SetRecNo(satir - 1);
      g.setTakipNumaralari(numaralar);
      const std::unique_ptr<IcmalFaturaCevapDVO> c = svc->icmalFaturaBilgisiKaydet(g);
      if (c->sonucKodu() != QLatin1String("0000")) {
        for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
          const FaturaHataliKayitDVO* e = c->hataliKayitlar(i);
          Log(kSifirRef + QStringLiteral("  ") + e->takipNo() + QStringLiteral(" (") + e->hataKodu() + QStringLiteral(") ") +
              e->hataMesaji());
        }
        // Ends the whole run: later groups are not sent, while groups accepted before this one
        // stay invoiced and stored.
        throw EKorError(Medula::SonucHataMesaji(c->sonucKodu(), c->sonucMesaji()));
      }
      // One transaction per group, committed before the next request, so a later failure cannot
      // undo the record of an invoice MEDULA has already accepted.
      TKorTransaction islem(m_dm);
      // Updates all admissions of the group in one statement, matched by follow-up number and not
      // by REF. They all get the same delivery number, and FaturaIptal relies on that to find them
      // again.
      MedulaKabulYaz(m_dm, TMedulaKabulAdimi::Medula2IcmalFaturalandi, QStringLiteral("MEDULA_TAKIP_NO = ANY (?::text[])"),
                     {TextArray(numaralar)}, {QDateTime(FaturaTrh, QTime(0, 0)), FaturaNo, KorSigmali(kTeslimNoAdi, c->faturaTeslimNo(), 20)});
      islem.Commit();
      Log(kSifirRef + QStringLiteral("  ") + c->sonucMesaji() + QStringLiteral("  Toplam fatura tutarı: ") +
          Tutar(c->hesaplananTutar()));
    }
  } catch (const EKorError& e) {
    Log(On(SatirRef(Liste)) + QStringLiteral("  ") + KorUserMessage(e));
  }
  // Stands after the catch, so a refused run is also closed in the log.
  for (const QString& s : {QString(), QStringLiteral("***** FATURALANDIRMA İŞLEMİ SONU *****"), QString()})
    Log(s);
}

// Writes the invoice to the log and stores nothing. The amount and the follow-up numbers are read
// directly, because the amount needs the Turkish format and the list needs numbering; the rest
// goes through the label tables.
void TMedula2Islem::FaturaDokumu(const FaturaBilgisiIslemleri1::FaturaOkuCevapDVO& c)
{
  static const TDokumSatiri bas[] = {{"Kurum Kodu    :", "faturaKurumKodu"},
                                     {"Seri No       :", "faturaSeriNo"},
                                     {"Tarih         :", "faturaTarihi"},
                                     {"Teslim No     :", "faturaTeslimNo"}};
  for (const TDokumSatiri& s : bas)
    Log(QString::fromUtf8(s.Etiket) + Metin(c, s.Alan));
  Log(QStringLiteral("Tutarı        :") + Tutar(c.faturaTutari()));
  Log(QStringLiteral("TAKİPLER      :"));
  const QStringList takipler = c.takipler();
  for (int i = 0; i < takipler.size(); ++i)
    Log(QStringLiteral("    %1: ").arg(i + 1) + takipler.at(i));
  static const TDokumSatiri son[] = {
      {"Takip Sayısı  :", "takipSayisi"}, {"Sonuç Kodu    :", "sonucKodu"}, {"Sonuc Mesajı  :", "sonucMesaji"}};
  for (const TDokumSatiri& s : son)
    Log(QString::fromUtf8(s.Etiket) + Metin(c, s.Alan));
}

// Logs everything read back for one follow-up number, in a fixed order, and stores nothing. To
// show a further field, add a row with its exact XML name to the right table; a wrong name prints
// the label with nothing after it.
void TMedula2Islem::OdemeDokumu(const OdemeBilgisiIslemleri1::OdemeSorguOkuCevapDVO& c)
{
  static const TDokumSatiri bas[] = {
      {"Takip No    : ", "takipNo"}, {"Tesis Kodu  : ", "saglikTesisKodu"}, {"Branş Kodu  : ", "bransKodu"}, {"Tedavi Türü : ", "tedaviTuru"}, {"Sorgu Türü  : ", "sorguTuru"}, {"Durum Kodu  : ", "durumKodu"}, {"Protokol No : ", "protokolNo"}, {"Çıkış Tarihi: ", "hastaCikisTarihi"}, {"Taburcu Kodu: ", "taburcuKodu"}, {"İstisnai Dur: ", "istisnaiDurum"}, {"Toplam Tutar: ", "toplamTutar"}, {"Açıklama    : ", "hizmetAciklama"}};
  static const TDokumSatiri hasta[] = {{"    TC Kimlik : ", "tcKimlikNo"}, {"    Adı       : ", "ad"}, {"    Soyadı    : ", "soyad"}, {"    D.Tarihi  : ", "dogumTarihi"}, {"    Cinsiyet  : ", "cinsiyet"}, {"    Sos.Güv.No: ", "sosyalGuvenlikNo"}, {"    Karne No  : ", "karneNo"}, {"    Yak.Kodu  : ", "yakinlikKodu"}};
  static const TDokumSatiri sonuc[] = {
      {"Sonuç Kodu  : ", "sonucKodu"}, {"Sonuç Mesajı: ", "sonucMesaji"}, {"Fat. Tes. No: ", "faturaTeslimNo"}};
  static const TDokumSatiri muayene[] = {{"    Muayene Trh.: ", "muayeneTarihi"},
                                         {"    Bütçe Kodu  : ", "butKodu"},
                                         {"    Dr.Tescil No: ", "drTescilNo"},
                                         {"    Sunucu Ref  : ", "hizmetSunucuRefNo"}};
  static const TDokumSatiri tani[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"},
                                      {"    Tanı Kodu   : ", "taniKodu"},
                                      {"    Birincil    : ", "birincilTani"},
                                      {"    Tanı Tipi   : ", "taniTipi"}};
  static const TDokumSatiri kons[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    İşlem Tarihi: ", "islemTarihi"}, {"    Büt.Kodu    : ", "butKodu"}, {"    Branş Kodu  : ", "bransKodu"}, {"    Dr. tescil  : ", "drTescilNo"}, {"    İşlem Durum : ", "islemDurum"}};
  static const TDokumSatiri yatis[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    Büt.Kodu    : ", "butKodu"}, {"    Branş Kodu  : ", "bransKodu"}, {"    Dr. Tescil  : ", "drTescilNo"}, {"    Yatış Baş.  : ", "yatisBaslangicTarihi"}, {"    Yatış Bit.  : ", "yatisBitisTarihi"}, {"    Refakat Gün : ", "refakatciGunSayisi"}, {"    İşlem Durum : ", "islemDurum"}};
  static const TDokumSatiri dis[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    İşlem Tarihi: ", "islemTarihi"}, {"    Büt.Kodu    : ", "butKodu"}, {"    İşlem Durum : ", "islemDurum"}, {"    Sağ Alt Çene: ", "sagAltCene"}, {"    Sağ Üst Çene: ", "sagUstCene"}, {"    Sol Alt Çene: ", "solAltCene"}, {"    Sol Üst Çene: ", "solUstCene"}};
  static const TDokumSatiri ameliyat[] = {
      {"    Büt.Kodu    : ", "butKodu"}, {"    Adet        : ", "adet"}, {"    İşlem Tarihi: ", "islemTarihi"}, {"    Dr. tescil  : ", "drTescilNo"}, {"    Branş Kodu  : ", "bransKodu"}, {"    Aynı/Farklı : ", "ayniFarkliKesi"}, {"    Sağ/Sol     : ", "sagSol"}, {"    Acil Durum  : ", "acilDurum"}, {"    Açıklama    : ", "aciklama"}, {"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    İşlem Durum : ", "islemDurum"}, {"    Euroscore   : ", "euroscore"}};
  static const TDokumSatiri malzeme[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    İşlem Tarihi: ", "islemTarihi"}, {"    Malzeme Kodu: ", "malzemeKodu"}, {"    Malzeme Adı : ", "kodsuzMalzemeAdi"}, {"    Malzeme Türü: ", "malzemeTuru"}, {"    İşlem Durum : ", "islemDurum"}};
  static const TDokumSatiri rapor[] = {
      {"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    Rapor No    : ", "raporNo"}, {"    Veriliş Trh.: ", "raporVerilisTarihi"}};

  // b and e are the start and the end past the last row of a table, so one lambda serves tables of
  // different lengths.
  auto satirlar = [this](const Soap::TRemotable& r, const TDokumSatiri* b, const TDokumSatiri* e) {
    for (; b != e; ++b)
      Log(QString::fromUtf8(b->Etiket) + Metin(r, b->Alan));
  };
  // A list of the answer: its heading, then each entry's lines and an empty line.
  auto liste = [&](const char* baslik, const char* alan, const TDokumSatiri* b, const TDokumSatiri* e) {
    // The heading is written even when the list is empty or absent, so the log shows that there
    // were no entries.
    Log(QString::fromUtf8(baslik));
    if (const Soap::TSoapValue* v = Deger(c, alan))
      for (const auto& item : v->records)
        if (item) {
          satirlar(*item, b, e);
          Log(QString());
        }
  };
  satirlar(c, std::begin(bas), std::end(bas));
  // The patient record may be absent from the answer; only its heading is then logged. The
  // examination record below is treated the same way.
  Log(QStringLiteral("HASTA BİLGİLERİ: "));
  if (c.hastaBilgileri())
    satirlar(*c.hastaBilgileri(), std::begin(hasta), std::end(hasta));
  satirlar(c, std::begin(sonuc), std::end(sonuc));
  Log(QStringLiteral("MUAYENE BİLGİSİ: "));
  if (c.muayeneBilgisi())
    satirlar(*c.muayeneBilgisi(), std::begin(muayene), std::end(muayene));
  liste("TANILAR ************: ", "tanilar", std::begin(tani), std::end(tani));
  liste("KONSULTASYON BİLGİLERİ ************: ", "konsultasyonBilgileri", std::begin(kons), std::end(kons));
  liste("YATIŞ BİLGİLERİ ************: ", "hastaYatisBilgileri", std::begin(yatis), std::end(yatis));
  liste("DİŞ BİLGİLERİ ************: ", "disBilgileri", std::begin(dis), std::end(dis));
  liste("AMELİYAT BİLGİLERİ ************: ", "paketAmeliyatBilgileri", std::begin(ameliyat), std::end(ameliyat));
  // Radiology, laboratory and other services use the consultation table, as they are shown with
  // the same fields. A change to kons therefore changes all four lists.
  liste("RADYOLOJİ BİLGİLERİ ************: ", "radyolojiGoruntuBilgileri", std::begin(kons), std::end(kons));
  liste("TAHLİL BİLGİLERİ ************: ", "tahlilBilgileri", std::begin(kons), std::end(kons));
  liste("DİĞER İŞLEM BİLGİLERİ ************: ", "digerIslemBilgileri", std::begin(kons), std::end(kons));
  liste("MALZEME BİLGİLERİ ************: ", "malzemeBilgileri", std::begin(malzeme), std::end(malzeme));
  liste("RAPOR BİLGİLERİ ************: ", "raporBilgileri", std::begin(rapor), std::end(rapor));
}

// Cancels one invoice at MEDULA first and in the database second, so a refused cancel leaves the
// stored delivery number in place.
void TMedula2Islem::FaturaIptal(const QString& TeslimNo)
{
  using namespace FaturaBilgisiIslemleri1;
  LogBasligi(QStringLiteral("***** FATURA İPTAL İŞLEMİ BAŞLANGICI *****"));
  try {
    Baglan(*HTTPRIO5);
    auto svc = GetFaturaBilgisiIslemleri(false, CurrentParam.Medula2_Servis5, HTTPRIO5.get());
    FaturaIptalGirisDVO g;
    // The request takes a list of delivery numbers; the braces make a list of one.
    g.setFaturaTeslimNo({TeslimNo});
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    const std::unique_ptr<FaturaIptalCevapDVO> c = svc->faturaBilgisiSil(g);
    if (c->sonucKodu() != QLatin1String("0000")) {
      for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
        const FaturaIptalHataliKayitDVO* e = c->hataliKayitlar(i);
        Log(QStringLiteral("HATALI KAYIT: Teslim No=") + e->faturaTeslimNo() + QStringLiteral(", Hata Kodu=") + e->hataKodu() +
            QStringLiteral(", Hata=") + e->hataMesaji());
      }
      throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
    }
    Log(QStringLiteral("FATURA İPTAL İŞLEMİ BAŞARILI.") + c->sonucMesaji());
    // The condition is the delivery number, so one call clears every admission that
    // IcmalFaturalandir stored under it, up to 49 for a full group.
    MedulaKabulYaz(m_dm, TMedulaKabulAdimi::Medula2FaturaIptalEdildi, QStringLiteral("MEDULA_FATURA_TESLIM_NO = ?"), {TeslimNo});
  } catch (const EKorError& e) {
    Log(kSifirRef + QStringLiteral("  ") + KorUserMessage(e));
  }
  Log(QString());
  Log(QStringLiteral("***** FATURA İPTAL İŞLEMİ SONU *****"));
}

void TMedula2Islem::FaturaOku(const QString& TeslimNo)
{
  using namespace FaturaBilgisiIslemleri1;
  LogBasligi(QStringLiteral("***** FATURA OKUMA İŞLEMİ BAŞLANGICI *****"));
  try {
    Baglan(*HTTPRIO5);
    auto svc = GetFaturaBilgisiIslemleri(false, CurrentParam.Medula2_Servis5, HTTPRIO5.get());
    FaturaOkuGirisDVO g;
    g.setFaturaTeslimNo(TeslimNo.trimmed());
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    const std::unique_ptr<FaturaOkuCevapDVO> c = svc->faturaBilgisiOku(g);
    // Kept in a variable because the dump is logged either way: the success row comes before it,
    // the error row after it.
    const bool basarili = c->sonucKodu() == QLatin1String("0000");
    if (basarili)
      Log(QStringLiteral("FATURA OKUMA İŞLEMİ BAŞARILI.") + c->sonucMesaji());
    FaturaDokumu(*c);
    if (!basarili)
      throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
  } catch (const EKorError& e) {
    Log(kSifirRef + QStringLiteral("  ") + KorUserMessage(e));
  }
  Log(QString());
  Log(QStringLiteral("***** FATURA OKUMA İŞLEMİ SONU *****"));
}

// Works from a follow-up number and a ready log prefix, so no list row is needed. It changes
// nothing in the database.
void TMedula2Islem::OdemeOku(const QString& OnEk, const QString& TakipNo)
{
  using namespace OdemeBilgisiIslemleri1;
  try {
    Baglan(*HTTPRIO3);
    auto svc = GetOdemeBilgisiIslemleri(false, CurrentParam.Medula2_Servis3, HTTPRIO3.get());
    OdemeSorguOkuGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    g.setTakipNo(TakipNo);
    const std::unique_ptr<OdemeSorguOkuCevapDVO> c = svc->odemeBilgisiOku(g);
    Log(OnEk + c->sonucMesaji());
    // Logged before the result code is tested, so what a refused answer does contain can still be
    // seen in the log.
    OdemeDokumu(*c);
    if (c->sonucKodu() != QLatin1String("0000"))
      throw EKorError(Medula::SonucHataMesaji(c->sonucKodu(), c->sonucMesaji()));
  } catch (const EKorError& e) {
    Log(OnEk + KorUserMessage(e));
  }
}
