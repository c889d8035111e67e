/*
 * Turns the service and diagnosis rows of one admission into the entry lists of a
 * hizmetKayitGirisDVO. The service builders pick their class of rows from the shared dataset
 * through AlinanHizmetFiltrele, and TanilarOlustur reads its diagnoses with a query of its own.
 * The builders add to the same TIstek, whose counter decides how much room is left for the next
 * one, so their order matters. When a limited request is full and rows remain, TekrarIslem tells
 * the caller to run another pass. TKayitPolitikasi switches the filter, the limit and the source
 * of several fields.
 */
#include "Medula3Kayit.h"

#include "DM.h"
#include "HizmetKayitSonuc.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "hizmetKayitIslemleriWS.h"

#include <QSqlQuery>

using namespace hizmetKayitIslemleriWS;

namespace Medula3Kayit {

// The left joins keep a service row whose definition, group, person or department is missing; its
// joined columns are then null. The aliases are the names the builders look up, and they keep
// apart MEDULA_GONDERIM_DOKTORU of the service and of its group. The order by REF fixes which rows
// get into a limited request first.
const char* const AlinanHizmetSql =
    "select A.*, H.KOD as HIZMET_KODU, H.ACK as HIZMET_ACK1, H.RAPOR_NO_GEREKLI,"
    "\n  H.MEDULA_GONDERIM_DOKTORU as HZ_MEDULA_GONDERIM_DOKTORU,"
    "\n  G.MEDULA_GONDERIM_DOKTORU as HG_MEDULA_GONDERIM_DOKTORU,"
    "\n  P.SICILNO as PERSONEL_SICIL, B.MEDULA_BRANS_KODU as BOLUM_BRANS_KODU, TB.ACK as LAB_BIRIM"
    "\nfrom TBL_ALINAN_HIZMET A"
    "\n  left outer join TBL_HIZMET H on H.REF = A.HIZMET_REF"
    "\n  left outer join TBL_HIZMET_GRUP G on G.REF = H.HIZMET_GRUP_REF"
    "\n  left outer join TBL_PERSONEL P on P.REF = A.PERSONEL_REF"
    "\n  left outer join TBL_BOLUM B on B.REF = A.BOLUM_REF"
    "\n  left outer join TBL_TAHLIL_BIRIM TB on TB.REF = H.LAB_BIRIM_REF"
    "\nwhere A.HSTKABUL_REF = :HSTKABUL_REF"
    "\norder by A.REF";

TKayitPolitikasi TKayitPolitikasi::Medula3()
{
  // The member defaults in the struct are this policy, so changing a default there changes what
  // the operations screen sends.
  return {};
}

// Overrides each field the struct has now. A field added later starts here with the MEDULA 3
// default until it is set below.
TKayitPolitikasi TKayitPolitikasi::Gunluk()
{
  TKayitPolitikasi p;
  p.SatirBransi = true;
  p.DoktorSecimi = false;
  p.LabYatisOzelDurum = false;
  p.RadyolojiHepUzun = true;
  p.AccessionRefYedek = false;
  p.SatirSuzgeci = false;
  p.SatirSiniri = false;  // one row per request, with every diagnosis not yet registered
  p.RaporNoMesaji = QStringLiteral("Bu hizmete rapor numarası girilmesi gerektiği halde rapor numarası girilmemiş!");
  return p;
}

// Full from 18 entries on: a count of 17 gives false, 18 gives true. Asking has a side effect,
// because a true answer also sets TekrarIslem, and nothing here clears it. Call it only when a row
// is really waiting, or a pass with nothing to send is requested.
bool TIstek::Dolu()
{
  if (HizmetSatirSayisi > EnFazlaSatir - 1) {
    TekrarIslem = true;
    return true;
  }
  return false;
}

namespace {

// A column the dataset does not have reads like a null value, so callers get an empty string or 0
// instead of an error.
QVariant V(TKorDataSet& d, int row, const char* name)
{
  const int f = d.FindField(QLatin1String(name));
  return f < 0 ? QVariant() : d.ValueAt(row, f);
}

QString S(TKorDataSet& d, int row, const char* name)
{
  return V(d, row, name).toString();
}

// Drops the time of day; a null date becomes an empty string.
QString Tarih(const QVariant& v)
{
  return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString Kod(TKorDataSet& d, int row)
{
  return S(d, row, "HIZMET_KODU").remove(QLatin1Char('.'));
}

// The fraction is cut off, not rounded: 2.7 gives 2. A null amount gives 0.
int Adet(TKorDataSet& d, int row)
{
  return int(V(d, row, "MIKTAR").toDouble());
}

// The row department's branch wins when the policy asks for it or when the builder passes
// kabulBransi as false, as consultation, imaging and blood do; otherwise the admission's branch
// goes.
QString Brans(TKaynak& K, int row, bool kabulBransi)
{
  if (K.Politika.SatirBransi || !kabulBransi)
    return S(K.Satirlar, row, "BOLUM_BRANS_KODU");
  return K.Kabul.Brans;
}

QString Doktor(TKaynak& K, int row)
{
  return K.Politika.DoktorSecimi ? DoktorTescilNo(K.Satirlar, row, K.Kabul) : S(K.Satirlar, row, "PERSONEL_SICIL");
}

// The letter H marks a service row; TanilarOlustur passes T, so a service and a diagnosis with the
// same REF stay distinguishable.
QString RefNo(TKaynak& K, int row)
{
  return HizmetKayitSonuc::RefNo(QLatin1Char('H'), V(K.Satirlar, row, "REF").toInt());
}

// Walks the rows of a class, the limit checked before each row.
template <class F>
void Satirlar(TIstek& I, TKaynak& K, int sinif, F f)
{
  for (int row : AlinanHizmetFiltrele(K.Satirlar, sinif, K.AlinanHizmetRef, K.Yarin, K.Politika.SatirSuzgeci)) {
    // Asked inside the loop, so TekrarIslem is set only when a row is left over. If the last row
    // is the 18th entry, the loop ends without asking. Without SatirSiniri, Dolu is not called
    // here at all.
    if (K.Politika.SatirSiniri && I.Dolu())
      return;
    f(row);
    // Counts the row even when f returned early without adding an entry; an exception from f
    // leaves it uncounted.
    ++I.HizmetSatirSayisi;
  }
}

// The common fields of an entry kind that has them all.
template <class T>
void Ortak(T& e, TKaynak& K, int row, bool ozelDurum = true)
{
  e.setHizmetSunucuRefNo(RefNo(K, row));
  e.setIslemTarihi(Tarih(V(K.Satirlar, row, "TRH")));
  if (ozelDurum)
    e.setOzelDurum(S(K.Satirlar, row, "MEDULA_OZEL_DURUM"));
  e.setSutKodu(Kod(K.Satirlar, row));
  e.setDrTescilNo(Doktor(K, row));
  e.setAdet(Adet(K.Satirlar, row));
}

}  // namespace

// Returns row positions in the dataset, not REF keys. An inactive dataset gives an empty list.
QList<int> AlinanHizmetFiltrele(TKorDataSet& d, int Sinif, int Tek, QDate Yarin, bool Suzgec)
{
  QList<int> rows;
  if (!d.Active())
    return rows;
  for (int row = 0; row < d.RecordCount(); ++row) {
    const QVariant durum = V(d, row, "MEDULA_DURUM");
    const QVariant trh = V(d, row, "TRH");
    if (Suzgec && S(d, row, "MEDULA_ISLEMDURUM") == QLatin1String("-"))
      continue;
    // A null state is tested on its own and kept out along with states below 1 or above 3.
    if (Suzgec && (durum.isNull() || durum.toInt() < 1 || durum.toInt() > 3))
      continue;
    // The null test is needed because a null class would read as 0, which is Muayene.
    if (V(d, row, "HIZMET_SINIF").isNull() || V(d, row, "HIZMET_SINIF").toInt() != Sinif)
      continue;
    // Only the date is compared and Yarin itself is excluded, so a row of the day before passes at
    // any hour.
    if (Suzgec && (trh.isNull() || trh.toDateTime().date() >= Yarin))
      continue;
    if (Tek > 0 && V(d, row, "REF").toInt() != Tek)
      continue;
    rows << row;
  }
  return rows;
}

// Setting 1 on the service hands the choice to its group: with 2 there the admission's doctor
// goes, with anything else the row's own. Setting 2 on the service takes the admission's doctor
// directly. Null reads as 0 and keeps the row's doctor.
QString DoktorTescilNo(TKorDataSet& d, int row, const TKabul& Kabul)
{
  const QString satir = S(d, row, "PERSONEL_SICIL");
  switch (V(d, row, "HZ_MEDULA_GONDERIM_DOKTORU").toInt()) {
  case 1:
    return V(d, row, "HG_MEDULA_GONDERIM_DOKTORU").toInt() == 2 ? Kabul.Tescil : satir;
  case 2:
    return Kabul.Tescil;
  default:
    return satir;
  }
}

QString RadyolojiAciklama(const QString& Ack, const QByteArray& Detay2, const QString& HizmetAck, bool HepUzun)
{
  QString rapor = QString::fromUtf8(Detay2);
  // The pair goes first so that a Windows line end becomes one space; replacing the single
  // characters first would leave two.
  rapor.replace(QLatin1String("\r\n"), QLatin1String(" "));
  rapor.replace(QLatin1Char('\r'), QLatin1Char(' '));
  rapor.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // Trimming also removes the joining space when either the text or the report is empty.
  const QString metin = (Ack + QLatin1Char(' ') + rapor).trimmed();
  // The comma is part of the match, so a name starting "BT," or "MR," in either case gets 3000
  // characters, while "BTX" stays at 200.
  const QString bas = HizmetAck.left(3).toUpper();
  const bool uzun = HepUzun || bas == QLatin1String("BT,") || bas == QLatin1String("MR,");
  return metin.left(uzun ? 3000 : 200);
}

void AmeliyatveGirisimBilgileriOlustur(TIstek& I, TKaynak& K)
{
  Satirlar(I, K, Ameliyat, [&](int row) {
    auto p = std::make_unique<ameliyatveGirisimBilgisiDVO>();
    Ortak(*p, K, row);
    p->setEuroscore(QStringLiteral("0"));
    p->setAciklama(S(K.Satirlar, row, "ACK"));
    p->setAyniFarkliKesi(S(K.Satirlar, row, "AMELIYAT_AYNI_FARKLI_KESI"));
    p->setBransKodu(Brans(K, row, true));
    p->setSagSol(S(K.Satirlar, row, "AMELIYAT_SAGSOL"));
    I.Giris.addAmeliyatveGirisimBilgileri(std::move(p));
  });
}

void DigerIslemBilgileriOlustur(TIstek& I, TKaynak& K)
{
  Satirlar(I, K, Diger, [&](int row) {
    // The exception ends the whole build, with the entries added so far left in the request. The
    // limit is checked before this, so a row beyond the room is not tested until its own pass.
    if (V(K.Satirlar, row, "RAPOR_NO_GEREKLI").toInt() == 1 && S(K.Satirlar, row, "MEDULA_RAPORTAKIPNO").isEmpty())
      throw EKorError(K.Politika.RaporNoMesaji);
    auto p = std::make_unique<digerIslemBilgisiDVO>();
    Ortak(*p, K, row);
    p->setBransKodu(Brans(K, row, true));
    p->setRaporTakipNo(S(K.Satirlar, row, "MEDULA_RAPORTAKIPNO"));
    I.Giris.addDigerIslemBilgileri(std::move(p));
  });
}

void DisBilgileriOlustur(TIstek&, TKaynak&)
{
  // The dental list always goes empty: dental rows stay in their state.
}

void HastaYatisBilgileriOlustur(TIstek& I, TKaynak& K)
{
  Satirlar(I, K, Yatis, [&](int row) {
    auto p = std::make_unique<hastaYatisBilgisiDVO>();
    // A stay carries start and end dates in place of the single date and amount that Ortak sets,
    // so its fields are filled one by one. The filter still goes by TRH, not by the stay dates.
    p->setHizmetSunucuRefNo(RefNo(K, row));
    if (K.Politika.LabYatisOzelDurum)
      p->setOzelDurum(S(K.Satirlar, row, "MEDULA_OZEL_DURUM"));
    p->setSutKodu(Kod(K.Satirlar, row));
    p->setDrTescilNo(Doktor(K, row));
    p->setBransKodu(Brans(K, row, true));
    p->setRefakatciGunSayisi(S(K.Satirlar, row, "YATIS_REFAKATCI_GUN"));
    p->setYatisBaslangicTarihi(Tarih(V(K.Satirlar, row, "YATIS_BASLANGIC_TRH")));
    p->setYatisBitisTarihi(Tarih(V(K.Satirlar, row, "YATIS_BITIS_TRH")));
    p->setAciklama(S(K.Satirlar, row, "ACK"));
    I.Giris.addHastaYatisBilgileri(std::move(p));
  });
}

void IlacBilgileriOlustur(TIstek& I, TKaynak& K)
{
  Satirlar(I, K, Ilac, [&](int row) {
    // A drug that is not in the drug list is not sent, but it takes its place.
    if (!K.IlacRefleri.contains(V(K.Satirlar, row, "HIZMET_REF").toInt()))
      return;
    auto p = std::make_unique<ilacBilgisiDVO>();
    p->setHizmetSunucuRefNo(RefNo(K, row));
    p->setIslemTarihi(Tarih(V(K.Satirlar, row, "TRH")));
    p->setOzelDurum(S(K.Satirlar, row, "MEDULA_OZEL_DURUM"));
    p->setPaketHaric(S(K.Satirlar, row, "MEDULA_ISLEMDURUM"));
    p->setAciklama(S(K.Satirlar, row, "HIZMET_ACK"));
    p->setAdet(Adet(K.Satirlar, row));
    // A drug's barcode is its service code without dots, while a material has a BARKOD column of
    // its own.
    p->setBarkod(Kod(K.Satirlar, row));
    p->setTutar(V(K.Satirlar, row, "TUTAR").toDouble());
    I.Giris.addIlacBilgileri(std::move(p));
  });
}

void KonsultasyonBilgileriOlustur(TIstek& I, TKaynak& K)
{
  Satirlar(I, K, Konsultasyon, [&](int row) {
    auto p = std::make_unique<konsultasyonBilgisiDVO>();
    p->setHizmetSunucuRefNo(RefNo(K, row));
    p->setIslemTarihi(Tarih(V(K.Satirlar, row, "TRH")));
    p->setOzelDurum(S(K.Satirlar, row, "MEDULA_OZEL_DURUM"));
    p->setSutKodu(Kod(K.Satirlar, row));
    p->setDrTescilNo(Doktor(K, row));
    p->setBransKodu(Brans(K, row, false));
    I.Giris.addKonsultasyonBilgileri(std::move(p));
  });
}

void MalzemeBilgileriOlustur(TIstek& I, TKaynak& K)
{
  Satirlar(I, K, Malzeme, [&](int row) {
    auto p = std::make_unique<malzemeBilgisiDVO>();
    p->setHizmetSunucuRefNo(RefNo(K, row));
    p->setIslemTarihi(Tarih(V(K.Satirlar, row, "TRH")));
    p->setOzelDurum(S(K.Satirlar, row, "MEDULA_OZEL_DURUM"));
    p->setKatkiPayi(QStringLiteral("H"));
    p->setKodsuzMalzemeAdi(S(K.Satirlar, row, "HIZMET_ACK"));
    p->setAdet(Adet(K.Satirlar, row));
    p->setBarkod(S(K.Satirlar, row, "BARKOD"));
    p->setKodsuzMalzemeFiyati(V(K.Satirlar, row, "FIYAT").toDouble());
    p->setMalzemeKodu(Kod(K.Satirlar, row));
    p->setMalzemeTuru(QStringLiteral("1"));
    p->setPaketHaric(S(K.Satirlar, row, "MEDULA_ISLEMDURUM"));
    I.Giris.addMalzemeBilgileri(std::move(p));
  });
}

void MuayeneBilgisiOlustur(TIstek& I, TKaynak& K)
{
  const QList<int> rows = AlinanHizmetFiltrele(K.Satirlar, Muayene, K.AlinanHizmetRef, K.Yarin);
  // Tested before Dolu, so a full request asks for another pass only when an examination is
  // waiting.
  if (rows.isEmpty())
    return;
  // One examination a request: a second row waits for a later pass.
  if (I.Dolu())
    return;
  const int row = rows.first();
  auto p = std::make_unique<muayeneBilgisiDVO>();
  p->setHizmetSunucuRefNo(RefNo(K, row));
  p->setOzelDurum(S(K.Satirlar, row, "MEDULA_OZEL_DURUM"));
  p->setSutKodu(Kod(K.Satirlar, row));
  p->setBransKodu(Brans(K, row, true));
  // Taken straight from the row: the sending-doctor settings do not apply to an examination.
  p->setDrTescilNo(S(K.Satirlar, row, "PERSONEL_SICIL"));
  p->setMuayeneTarihi(Tarih(V(K.Satirlar, row, "TRH")));
  I.Giris.setMuayeneBilgisi(std::move(p));
  ++I.HizmetSatirSayisi;
}

void TahlilBilgileriOlustur(TIstek& I, TKaynak& K)
{
  Satirlar(I, K, Laboratuvar, [&](int row) {
    auto p = std::make_unique<tahlilBilgisiDVO>();
    Ortak(*p, K, row, K.Politika.LabYatisOzelDurum);
    p->setBransKodu(K.Politika.SatirBransi ? S(K.Satirlar, row, "BOLUM_BRANS_KODU") : QStringLiteral("3700"));
    // One query for each laboratory row, fetching the single results below it.
    QSqlQuery q = K.DM.AppConnection.Exec(
        QStringLiteral("select L.SONUC, T.MEDULA_KOD, B.ACK from TBL_ALINAN_LAB L"
                       " left outer join TBL_TAHLIL_TNM T on T.REF = L.TAHLIL_TNM_REF"
                       " left outer join TBL_TAHLIL_BIRIM B on B.REF = T.BIRIM_REF"
                       " where L.ALINAN_HIZ_REF = ? order by L.SIRA, L.REF"),
        {V(K.Satirlar, row, "REF").toInt()});
    // Becomes true for any result row, even one skipped below for lacking a value or a code. The
    // row's own LAB_SONUC is therefore used only when there are no result rows at all.
    bool any = false;
    while (q.next()) {
      any = true;
      if (q.value(0).toString().isEmpty() || q.value(1).toString().isEmpty())
        continue;
      auto s = std::make_unique<tahlilSonucDVO>();
      s->setSonuc(q.value(0).toString().left(15));
      s->setTahlilTipi(q.value(1).toString());
      s->setBirim(q.value(2).toString());
      p->addTahlilSonuclari(std::move(s));
    }
    if (!any && !S(K.Satirlar, row, "LAB_SONUC").isEmpty()) {
      auto s = std::make_unique<tahlilSonucDVO>();
      s->setSonuc(S(K.Satirlar, row, "LAB_SONUC").left(15));
      s->setTahlilTipi(QStringLiteral("0"));
      s->setBirim(S(K.Satirlar, row, "LAB_BIRIM"));
      p->addTahlilSonuclari(std::move(s));
    }
    // The entry goes even when no result was added to it.
    I.Giris.addTahlilBilgileri(std::move(p));
  });
}

void TanilarOlustur(TIstek& I, TKaynak& K)
{
  // Reads the table directly, so AlinanHizmetRef, Yarin and the service filter do not narrow the
  // diagnoses: picking a single service still sends them.
  QSqlQuery q = K.DM.AppConnection.Exec(
      QStringLiteral("select T.REF, T.BIRINCIL, I.KOD, T.TIP, T.MEDULA_OZEL_DURUM, T.MEDULA_DURUM from TBL_TANILAR T"
                     " left outer join TBL_ICD_KODLARI I on I.REF = T.ICD_REF"
                     " where T.HSTKABUL_REF = ? order by T.REF"),
      {K.HstKabulRef});
  while (q.next()) {
    // The limit comes before the state: with the request full any diagnosis row left asks
    // for another pass.
    if (K.Politika.SatirSiniri && I.Dolu())
      return;
    // States from 5 up are already sent or invoiced. A null state reads as 0 and the diagnosis is
    // sent.
    if (q.value(5).toInt() >= 5)
      continue;
    auto t = std::make_unique<taniBilgisiDVO>();
    t->setHizmetSunucuRefNo(HizmetKayitSonuc::RefNo(QLatin1Char('T'), q.value(0).toInt()));
    t->setBirincilTani(q.value(1).toInt() == 1 ? QStringLiteral("E") : QStringLiteral("H"));
    t->setTaniKodu(q.value(2).toString());
    t->setTaniTipi(q.value(3).toString());
    t->setOzelDurum(q.value(4).toString());
    I.Giris.addTanilar(std::move(t));
    ++I.HizmetSatirSayisi;
  }
}

void TetkikveRadyolojiBilgileriOlustur(TIstek& I, TKaynak& K)
{
  Satirlar(I, K, Radyoloji, [&](int row) {
    auto p = std::make_unique<tetkikveRadyolojiBilgisiDVO>();
    Ortak(*p, K, row);
    p->setBransKodu(Brans(K, row, false));
    p->setAyniFarkliKesi(QString());
    p->setSonuc(QString());
    p->setBirim(QString());
    p->setAciklama(RadyolojiAciklama(S(K.Satirlar, row, "ACK"), V(K.Satirlar, row, "DETAY2").toByteArray(),
                                     S(K.Satirlar, row, "HIZMET_ACK"), K.Politika.RadyolojiHepUzun));
    // With AccessionRefYedek a row without an accession sends its key, so REF 1234 goes as "1234";
    // without it the field stays empty.
    QString acc = S(K.Satirlar, row, "RAD_ACCESSION");
    if (acc.isEmpty() && K.Politika.AccessionRefYedek)
      acc = QString::number(V(K.Satirlar, row, "REF").toInt());
    p->setAccession(acc);
    p->setModality(S(K.Satirlar, row, "RAD_MODALITY"));
    I.Giris.addTetkikveRadyolojiBilgileri(std::move(p));
  });
}

void KanBilgileriOlustur(TIstek& I, TKaynak& K)
{
  Satirlar(I, K, Kan, [&](int row) {
    auto p = std::make_unique<kanBilgisiDVO>();
    Ortak(*p, K, row);
    p->setBransKodu(Brans(K, row, false));
    p->setIsbtBilesenNo(QString());
    p->setIsbtUniteNo(QString());
    I.Giris.addKanBilgileri(std::move(p));
  });
}

// Earlier builders take the room first. With 10 surgery rows and 12 other services, 8 of the
// others fit, the ninth sets TekrarIslem, and each later builder that checks the limit stops at
// its first row. An EKorError from a builder passes through and the rest do not run.
void HepsiniOlustur(TIstek& I, TKaynak& K)
{
  AmeliyatveGirisimBilgileriOlustur(I, K);
  DigerIslemBilgileriOlustur(I, K);
  DisBilgileriOlustur(I, K);
  HastaYatisBilgileriOlustur(I, K);
  IlacBilgileriOlustur(I, K);
  KonsultasyonBilgileriOlustur(I, K);
  MalzemeBilgileriOlustur(I, K);
  MuayeneBilgisiOlustur(I, K);
  TahlilBilgileriOlustur(I, K);
  TanilarOlustur(I, K);
  TetkikveRadyolojiBilgileriOlustur(I, K);
  KanBilgileriOlustur(I, K);
}

}  // namespace Medula3Kayit
