/*
 * Turns a row of the prescription list and its detail sets into the requests of three services
 * (the MEDULA e-prescription, the optical registration, the SağlıkNet prescription) and into the
 * document to be signed. The builders read the row by the column names and aliases that ListeSql
 * gives, so the two change together. DetayAc has to open the detail sets for the same prescription
 * before a builder runs. The builders share those sets and move their cursors, so they must run
 * one after another, not interleaved. Once a service has accepted, KabulSonrasiYaz stores the
 * outcome, and Bekleyenler collects the rows whose state is still 1.
 */
#include "ReceteListeIslem.h"

#include "DM.h"
#include "KorError.h"
#include "KorText.h"
#include "OptikSaglikTesisiReceteIslemleriWS.h"
#include "ReceteImza.h"
#include "ReceteMedula.h"
#include "WSERecete.h"
#include "saglikTesisiReceteIslemleriWS.h"

#include <limits>

namespace ReceteListeIslem {

namespace E = saglikTesisiReceteIslemleriWS;
namespace O = OptikSaglikTesisiReceteIslemleriWS;

namespace {
// A column of a row as its text, trimmed.
QString Metin(TKorDataSet& Satir, const char* Alan)
{
  return Satir.FieldByName(QString::fromLatin1(Alan)).AsString().trimmed();
}
}  // namespace

QString ListeSql()
{
  // Left joins keep a prescription in the list even when its patient, admission or doctor row is
  // absent; those columns are then null. The admission's tracking and register numbers win over
  // the prescription's own, but coalesce falls through on null alone, so an empty text in the
  // admission still wins. The register number is cast to varchar because it shares a coalesce with
  // PROTOKOL_NO. concat_ws skips nulls, so a missing surname leaves no trailing space.
  return QStringLiteral(
      "select TBL_RECETE.*, TBL_KIMLIK.TCKIMLIK, TBL_KIMLIK.DOGTRH, TBL_KIMLIK.CINSIYET,\n"
      "  TBL_KIMLIK.ADI as HASTA_ADI, TBL_KIMLIK.SOYADI as HASTA_SOYADI,\n"
      "  concat_ws(' ', TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI) as HASTA_ADSOY,\n"
      "  coalesce(TBL_HSTKABUL.MEDULA_TAKIP_NO, TBL_RECETE.TAKIP_NO) as MEDULA_TAKIP_NO,\n"
      "  coalesce(cast(TBL_HSTKABUL.DEFTER_KAYIT_NO as varchar), TBL_RECETE.PROTOKOL_NO) as DEFTER_KAYIT_NO,\n"
      "  TBL_PERSONEL.ADISOYADI as DOKTOR_ADI, TBL_PERSONEL.SOYADI as DOKTOR_SOYADI,\n"
      "  concat_ws(' ', TBL_PERSONEL.ADISOYADI, TBL_PERSONEL.SOYADI) as DOKTOR_ADSOY,\n"
      "  TBL_PERSONEL.TC_KIMLIK as DOKTOR_TCKIMLIK, TBL_PERSONEL.BRANS as DOKTOR_BRANS,\n"
      "  TBL_PERSONEL.SICILNO as DOKTOR_TESCIL_NO, TBL_PERSONEL.SERTIFIKA_KODU,\n"
      "  TBL_PERSONEL.DIPLOMA_NO as DOKTOR_DIPLOMA_NO\n"
      "from TBL_RECETE\n"
      "  left join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_RECETE.KIMLIK_REF\n"
      "  left join TBL_HSTKABUL on TBL_HSTKABUL.REF = TBL_RECETE.HSTKABUL_REF\n"
      "  left join TBL_PERSONEL on TBL_PERSONEL.REF = TBL_RECETE.DOKTOR_REF");
}

qint64 Barkod(const QString& Kod, const QString& IlacAdi)
{
  // Barcodes are parsed in 64 bits: a 13-digit one such as 8690000000000 is far above the int
  // limit of 2147483647. Spaces around the code are dropped, while an empty code or a letter or
  // space inside it raises.
  bool ok = false;
  const qint64 v = Kod.trimmed().toLongLong(&ok);
  if (!ok)
    throw EKorError(QString::fromUtf8("\"%1\" ilacının barkodu (%2) sayı değil; reçete gönderilmedi.").arg(IlacAdi, Kod));
  return v;
}

int SnetReceteTuru(int Tur)
{
  switch (Tur) {
  case 1: return 1;
  case 2: return 2;
  // Types 3, 4 and 5 change places between the two numberings: 3 becomes 4, 4 becomes 5 and 5
  // becomes 3. A green prescription, type 5 in ReceteListeleri, is therefore sent as 3. Passing
  // the stored type straight through would name another colour.
  case 3: return 4;
  case 4: return 5;
  case 5: return 3;
  case 9: return 9;
  default: return 0;
  }
}

QString OnHane(int Ref)
{
  // The arguments are the width 10, the base 10 and the fill character 0, so 123 becomes
  // 0000000123. The largest int has exactly ten digits, so a positive key is never wider than the
  // field.
  return QStringLiteral("%1").arg(Ref, 10, 10, QLatin1Char('0'));
}

QVariant SnetKurumu(TKorDM& dm)
{
  // The row with the lowest REF is the one that counts; DetayAc picks the facility's name and
  // address by the same order, so both come from one row.
  return dm.AppConnection.Scalar(QStringLiteral("select SNET_KURUM_KODU from TBL_PARAM order by REF limit 1"));
}

int SnetKurumKodu(const QVariant& kurum)
{
  bool ok = false;
  const qlonglong kurumKodu = kurum.toLongLong(&ok);
  // The value is read in 64 bits first so that one too large for an int is seen and refused
  // instead of wrapping: 3000000000 parses but fails the range test. The separate null test keeps
  // an unset code from passing as 0.
  if (kurum.isNull() || !ok || kurumKodu > std::numeric_limits<int>::max() || kurumKodu < std::numeric_limits<int>::min())
    throw EKorError(QString::fromUtf8("Sağlık Net kurum kodu (SNET_KURUM_KODU) ayarı sayı değil; reçete gönderilmedi."));
  return int(kurumKodu);
}

void DetayAc(const TDetay& d, int ReceteRef)
{
  // The sets may still be open on another prescription, so they are closed before their SQL is
  // replaced. This also runs on the first use, so closing has to work on a set that was never
  // opened.
  DetayKapat(d);
  const QString ref = QString::number(ReceteRef);
  // Gives one set its statement and opens it. The prescription's key is written into the text
  // rather than bound; it comes from an int, so it is nothing but a number.
  auto ac = [&](TKorQuery& q, const QString& sql) {
    q.SQL = sql;
    q.Open();
  };
  // TIP picks the kind of row, here 3 for the prescription's notes. REF breaks ties in SIRA, so
  // rows with equal numbers come out in the same order each time. Bekleyenler reads REF, ACIKLAMA,
  // ACIKLAMA_TURU and MEDULA_DURUM from a set of notes, so these columns have to stay.
  ac(d.ReceteAciklama, QStringLiteral("select REF, SIRA, ACIKLAMA_TURU, ACIKLAMA, MEDULA_DURUM from TBL_RECETE_SATIR "
                                      "where RECETE_REF = %1 and TIP = 3 order by SIRA, REF")
                           .arg(ref));
  ac(d.Tanilar, QStringLiteral("select * from TBL_RECETE_SATIR where RECETE_REF = %1 and TIP = 1 order by SIRA, REF").arg(ref));
  // The kind and the active ingredient come from subselects instead of a join: a code defined
  // twice would double the drug row in a join, and one without a definition could drop it. Here
  // the definition with the lowest REF is used, and a missing one gives null.
  ac(d.Ilaclar, QStringLiteral("select s.*, (select i.ILAC_TURU from TBL_ILAC_TANIM i where i.KOD = s.KOD order by i.REF limit 1) "
                               "as ILAC_TURU, (select i.ETKEN_MADDE from TBL_ILAC_TANIM i where i.KOD = s.KOD order by i.REF "
                               "limit 1) as ETKEN_MADDE from TBL_RECETE_SATIR s where s.RECETE_REF = %1 and s.TIP = 2 "
                               "order by s.SIRA, s.REF")
                    .arg(ref));
  // Holds the notes of all the prescription's drugs together. SATIR_REF carries the REF of the
  // drug a note belongs to, and the builders match on it.
  ac(d.IlacAciklama, QStringLiteral("select REF, SIRA, ACIKLAMA_TURU, ACIKLAMA, SATIR_REF from TBL_RECETE_SATIR "
                                    "where RECETE_REF = %1 and TIP = 4 order by SIRA, REF")
                         .arg(ref));
  ac(d.Optik, QStringLiteral("select * from TBL_RECETE_SATIR_OPTIK where RECETE_REF = %1 order by TIP, SIRA").arg(ref));
  // The facility's name and address; none of its credentials.
  ac(d.Kurum, QStringLiteral("select UNVAN, ADRES, VERGIDAIRE, VERGINO from TBL_PARAM order by REF limit 1"));
}

void DetayKapat(const TDetay& d)
{
  // TDetay holds references, so the loop takes their addresses. A set added to TDetay must be
  // added here as well, or it stays open when DetayAc replaces its SQL.
  for (TKorQuery* q : {&d.Tanilar, &d.Ilaclar, &d.ReceteAciklama, &d.IlacAciklama, &d.Optik, &d.Kurum})
    q->Close();
}

QString SaklananDeger(TKorDM& dm, const char* Alan, int ReceteRef)
{
  // A column name cannot be bound as a parameter, so Alan goes into the statement as it is and
  // must be a name fixed in the code; the key is bound. A null value comes back as empty text, the
  // same as an empty column.
  return dm.AppConnection.Scalar(QStringLiteral("select %1 from TBL_RECETE where REF = ?").arg(QLatin1String(Alan)), {ReceteRef})
      .toString()
      .trimmed();
}

void KabulSonrasiYaz(TDM& dm, const std::function<QString(const QString&)>& Mesaj, const std::function<void(TDM&)>& Yaz)
{
  TKorTransaction islem(dm);
  try {
    Yaz(dm);
    // The commit is inside the try, so a failure of the commit itself is reported through Mesaj
    // just like a failure in Yaz. An exception other than EKorError passes on without that
    // message.
    islem.Commit();
  } catch (const EKorError& e) {
    islem.Rollback();  // what the service holds is the message to give
    throw EKorError(Mesaj(KorUserMessage(e)));
  }
}

void OptikCiftleri(O::receteTesisDVO& r, TKorDataSet& Optik)
{
  Optik.First();
  // With no glasses row the two readers below return empty text without touching a field, so both
  // pairs are sent empty.
  const bool optikVar = !Optik.IsEmpty();
  auto metin = [&](const QString& f) { return optikVar ? Optik.FieldByName(f).AsString() : QString(); };
  // The sphere and cylinder values go through OptikSayi; the axis, glass, type and colour are sent
  // as the stored text.
  auto sayi = [&](const QString& f) { return optikVar ? ReceteMedula::OptikSayi(Optik.FieldByName(f).Value()) : QString(); };
  using Set = void (O::receteTesisDVO::*)(const QString&);
  // The setters of one pair of glasses, so that a single loop can fill both pairs although the
  // request has separate methods ending in 1 and 2.
  struct TCift {
    Set tur, tip, renk, sagCam, sagSfe, sagSil, sagAks, solCam, solSfe, solSil, solAks;
  };
  // The order inside each group must follow the members of TCift. All the setters have the same
  // type, so a swapped pair would still compile and send the right eye's value as the left's.
  const TCift ciftler[2] = {
      {&O::receteTesisDVO::setGozlukTuru1, &O::receteTesisDVO::setCamTipi1, &O::receteTesisDVO::setCamRengi1,
       &O::receteTesisDVO::setSagCam1, &O::receteTesisDVO::setSagSferik1, &O::receteTesisDVO::setSagSilendirik1,
       &O::receteTesisDVO::setSagAks1, &O::receteTesisDVO::setSolCam1, &O::receteTesisDVO::setSolSferik1,
       &O::receteTesisDVO::setSolSilendirik1, &O::receteTesisDVO::setSolAks1},
      {&O::receteTesisDVO::setGozlukTuru2, &O::receteTesisDVO::setCamTipi2, &O::receteTesisDVO::setCamRengi2,
       &O::receteTesisDVO::setSagCam2, &O::receteTesisDVO::setSagSferik2, &O::receteTesisDVO::setSagSilendirik2,
       &O::receteTesisDVO::setSagAks2, &O::receteTesisDVO::setSolCam2, &O::receteTesisDVO::setSolSferik2,
       &O::receteTesisDVO::setSolSilendirik2, &O::receteTesisDVO::setSolAks2}};
  for (int i = 0; i < 2; ++i) {
    const TCift& c = ciftler[i];
    // The column suffix counts from 1 while the array counts from 0: the first pass reads
    // GOZLUK_TURU1, the second GOZLUK_TURU2.
    const QString n = QString::number(i + 1);
    const QString tur = metin(QStringLiteral("GOZLUK_TURU") + n).trimmed();
    (r.*c.tur)(tur);
    // The kind decides for the whole pair. If GOZLUK_TURU2 is blank, a sphere left in SAG_SFERIK2
    // is not sent. The setters are called all the same, so values already in r are overwritten
    // with empty text.
    const bool bos = tur.isEmpty();
    (r.*c.tip)(bos ? QString() : metin(QStringLiteral("CAM_TIPI") + n));
    (r.*c.renk)(bos ? QString() : metin(QStringLiteral("CAM_RENGI") + n));
    (r.*c.sagCam)(bos ? QString() : metin(QStringLiteral("SAG_CAM") + n));
    (r.*c.sagSfe)(bos ? QString() : sayi(QStringLiteral("SAG_SFERIK") + n));
    (r.*c.sagSil)(bos ? QString() : sayi(QStringLiteral("SAG_SILENDIRIK") + n));
    (r.*c.sagAks)(bos ? QString() : metin(QStringLiteral("SAG_AKS") + n));
    (r.*c.solCam)(bos ? QString() : metin(QStringLiteral("SOL_CAM") + n));
    (r.*c.solSfe)(bos ? QString() : sayi(QStringLiteral("SOL_SFERIK") + n));
    (r.*c.solSil)(bos ? QString() : sayi(QStringLiteral("SOL_SILENDIRIK") + n));
    (r.*c.solAks)(bos ? QString() : metin(QStringLiteral("SOL_AKS") + n));
  }
}

std::unique_ptr<E::ereceteDVO> EreceteDVO(TKorDataSet& Satir, const TDetay& Detay, int tesis, qint64 doktor)
{
  // Built step by step and handed to the caller at the end. If a drug's barcode raises on the way,
  // the unfinished object is freed and no request is returned.
  auto d = std::make_unique<E::ereceteDVO>();
  d->setProtokolNo(Metin(Satir, "DEFTER_KAYIT_NO"));
  d->setProvizyonTipi(Satir.FieldByName(QStringLiteral("PROVIZYON_TIPI")).AsInteger());
  d->setReceteAltTuru(Satir.FieldByName(QStringLiteral("RECETE_ALT_TURU")).AsInteger());
  d->setReceteTarihi(ReceteMedula::TarihYaz(Satir.FieldByName(QStringLiteral("RECETE_TARIHI")).AsDateTime()));
  d->setReceteTuru(Satir.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger());
  // Already the result of ListeSql's coalesce: the admission's tracking number, or the
  // prescription's own when the admission has none.
  d->setTakipNo(Metin(Satir, "MEDULA_TAKIP_NO"));
  d->setTcKimlikNo(ReceteMedula::Sayi64(Metin(Satir, "TCKIMLIK")));
  d->setTesisKodu(tesis);
  d->setSeriNo(Metin(Satir, "SERI_NO"));
  d->setDoktorBransKodu(ReceteMedula::Sayi(Metin(Satir, "DOKTOR_BRANS")));
  d->setDoktorSertifikaKodu(ReceteMedula::Sayi(Metin(Satir, "SERTIFIKA_KODU")));
  auto k = std::make_unique<E::kisiDVO>();
  k->setAdi(Metin(Satir, "HASTA_ADI"));
  // Zero is sent as E and any other value as K.
  k->setCinsiyeti(Satir.FieldByName(QStringLiteral("CINSIYET")).AsInteger() != 0 ? QStringLiteral("K") : QStringLiteral("E"));
  k->setDogumTarihi(ReceteMedula::TarihYaz(Satir.FieldByName(QStringLiteral("DOGTRH")).AsDateTime()));
  k->setSoyadi(Metin(Satir, "HASTA_SOYADI"));
  k->setTcKimlikNo(ReceteMedula::Sayi64(Metin(Satir, "TCKIMLIK")));
  // The move leaves k empty, so the patient's values have to be set before this line.
  d->setKisiDVO(std::move(k));
  for (Detay.Ilaclar.First(); !Detay.Ilaclar.Eof(); Detay.Ilaclar.Next()) {
    auto i = std::make_unique<E::ereceteIlacDVO>();
    const QString ad = Detay.Ilaclar.FieldByName(QStringLiteral("ACIKLAMA")).AsString();
    i->setAdet(Detay.Ilaclar.FieldByName(QStringLiteral("ADET")).AsInteger());
    // Raises when the code is not a number, naming the drug by ad; one bad barcode stops the whole
    // prescription rather than sending it without that drug.
    i->setBarkod(Barkod(Detay.Ilaclar.FieldByName(QStringLiteral("KOD")).AsString(), ad));
    i->setIlacAdi(ad);
    i->setKullanimDoz1(Detay.Ilaclar.FieldByName(QStringLiteral("KULLANIM_DOZ1")).AsInteger());
    i->setKullanimPeriyotBirimi(Detay.Ilaclar.FieldByName(QStringLiteral("KULLANIM_PERIYOT_BIRIMI")).AsInteger());
    i->setKullanimSekli(Detay.Ilaclar.FieldByName(QStringLiteral("KULLANIM_SEKLI")).AsInteger());
    const int ilac = Detay.Ilaclar.FieldByName(QStringLiteral("REF")).AsInteger();
    // The notes are read from the start again for each drug and kept when SATIR_REF equals the
    // drug's REF. Three drugs and four notes make twelve rows read. The inner loop moves the
    // cursor of the notes alone, so the drug's row stays current for the fields read after it.
    for (Detay.IlacAciklama.First(); !Detay.IlacAciklama.Eof(); Detay.IlacAciklama.Next()) {
      if (Detay.IlacAciklama.FieldByName(QStringLiteral("SATIR_REF")).AsInteger() != ilac)
        continue;
      auto a = std::make_unique<E::ereceteIlacAciklamaDVO>();
      a->setAciklamaTuru(Detay.IlacAciklama.FieldByName(QStringLiteral("ACIKLAMA_TURU")).AsInteger());
      a->setAciklama(Detay.IlacAciklama.FieldByName(QStringLiteral("ACIKLAMA")).AsString());
      i->addEreceteIlacAciklamaListesi(std::move(a));
    }
    i->setKullanimDoz2(Detay.Ilaclar.FieldByName(QStringLiteral("KULLANIM_DOZ2")).AsFloat());
    i->setKullanimPeriyot(Detay.Ilaclar.FieldByName(QStringLiteral("KULLANIM_PERIYOT")).AsInteger());
    i->setGeriOdemeKapsaminda(Detay.Ilaclar.FieldByName(QStringLiteral("GERI_ODEME_KAPSAMINDA")).AsString());
    d->addEreceteIlacListesi(std::move(i));
  }
  for (Detay.Tanilar.First(); !Detay.Tanilar.Eof(); Detay.Tanilar.Next()) {
    auto t = std::make_unique<E::ereceteTaniDVO>();
    t->setTaniKodu(Detay.Tanilar.FieldByName(QStringLiteral("KOD")).AsString());
    t->setTaniAdi(Detay.Tanilar.FieldByName(QStringLiteral("ACIKLAMA")).AsString());
    d->addEreceteTaniListesi(std::move(t));
  }
  for (Detay.ReceteAciklama.First(); !Detay.ReceteAciklama.Eof(); Detay.ReceteAciklama.Next()) {
    auto a = std::make_unique<E::ereceteAciklamaDVO>();
    a->setAciklamaTuru(Detay.ReceteAciklama.FieldByName(QStringLiteral("ACIKLAMA_TURU")).AsInteger());
    a->setAciklama(Detay.ReceteAciklama.FieldByName(QStringLiteral("ACIKLAMA")).AsString());
    d->addEreceteAciklamaListesi(std::move(a));
  }
  d->setDoktorAdi(Metin(Satir, "DOKTOR_ADI"));
  d->setDoktorSoyadi(Metin(Satir, "DOKTOR_SOYADI"));
  // The number comes from the caller while the name, branch and certificate come from the row, so
  // the caller must pass the number of the row's own doctor. ImzaBelgesi takes it from the row.
  d->setDoktorTcKimlikNo(doktor);
  return d;
}

void OptikIstegi(O::receteTesisDVO& r, TKorDataSet& Satir, const TDetay& Detay, int tesis, const QString& tc)
{
  r.setTesisKodu(QString::number(tesis));
  r.setDoktorTcKimlikNo(tc);
  r.setDrTescilNo(Metin(Satir, "DOKTOR_TESCIL_NO"));
  r.setProvizyonTipi(ReceteMedula::ProvizyonHarfi(Satir.FieldByName(QStringLiteral("PROVIZYON_TIPI")).AsInteger()));
  r.setReceteTipi(QStringLiteral("N"));
  r.setTcKimlikNo(Metin(Satir, "TCKIMLIK"));
  r.setTakipNo(Metin(Satir, "MEDULA_TAKIP_NO"));
  r.setReceteTarihi(ReceteMedula::TarihYaz(Satir.FieldByName(QStringLiteral("RECETE_TARIHI")).AsDateTime()));
  r.setProtokolNo(Metin(Satir, "DEFTER_KAYIT_NO"));
  r.setEReceteNo(QString());
  for (Detay.Tanilar.First(); !Detay.Tanilar.Eof(); Detay.Tanilar.Next()) {
    auto t = std::make_unique<O::ereceteTaniDVO>();
    t->setTaniKodu(Detay.Tanilar.FieldByName(QStringLiteral("KOD")).AsString());
    t->setTaniAdi(Detay.Tanilar.FieldByName(QStringLiteral("ACIKLAMA")).AsString());
    // RecNo counts from 0, so this is the first diagnosis in SIRA order. Its name must be read
    // before the move below empties t. Without diagnoses the finding is not set.
    if (Detay.Tanilar.RecNo() == 0)
      r.setReceteTeshis(t->taniAdi());
    r.addEreceteTaniListesi(std::move(t));
  }
  OptikCiftleri(r, Detay.Optik);
  // H is the letter for no, as in the GeriOdeme list. It answers the lens, keratoconus and
  // telescopic questions for each eye, while the two telescopic kinds are left empty.
  const QString hayir = QStringLiteral("H");
  r.setLensSagCam(hayir);
  r.setLensSolCam(hayir);
  r.setKeratakonusSagCam(hayir);
  r.setKeratakonusSolCam(hayir);
  r.setTeleskobikGozlukTuru1(QString());
  r.setTeleskobikGozlukTuru2(QString());
  r.setTeleskobikSagCam1(hayir);
  r.setTeleskobikSolCam1(hayir);
  r.setTeleskobikSagCam2(hayir);
  r.setTeleskobikSolCam2(hayir);
}

void SnetRecetesi(WSERecete::Recete2& r, TKorDataSet& Satir, const TDetay& Detay, const QString& tc, int kurumKodu, int turKodu)
{
  r.setRef(QString(""));
  r.setDiplomaTescilNumarasi(Metin(Satir, "DOKTOR_DIPLOMA_NO"));
  const QString kimlik = Metin(Satir, "TCKIMLIK");
  // TCKIMLIK may hold something other than a valid identity number. What fails the check is sent
  // as a foreign patient's passport number, so just one of the two fields is filled.
  if (TCKimlikGecerli(kimlik))
    r.setHastaKimlikNumarasi(kimlik);
  else
    r.setYabanciHastaPasaportNumarasi(kimlik);
  r.setHastaTelefonNumarasi(QString(""));
  r.setHekimKimlikNumarasi(tc);
  r.setId_(0);
  r.setKurumKodu(kurumKodu);
  r.setProtokolNumarasi(QString(""));
  r.setReceteDurumu(QString(""));
  for (Detay.Ilaclar.First(); !Detay.Ilaclar.Eof(); Detay.Ilaclar.Next()) {
    auto i = std::make_unique<WSERecete::ReceteIlac2>();
    i->setId(QString(""));
    // The reference is the stored row's key, so row 57 goes out as 0000000057.
    i->setRef(OnHane(Detay.Ilaclar.FieldByName(QStringLiteral("REF")).AsInteger()));
    i->setId_(0);
    i->setIlacAdedi(Detay.Ilaclar.FieldByName(QStringLiteral("ADET")).AsInteger());
    // Sent as trimmed text, without the number check that EreceteDVO makes through Barkod.
    i->setIlacBarkod(Detay.Ilaclar.FieldByName(QStringLiteral("KOD")).AsString().trimmed());
    i->setSerbestIlacAdi(QString(""));
    i->setIlacKareKod(QString(""));
    i->setIlacKullanimAdedi(Detay.Ilaclar.FieldByName(QStringLiteral("KULLANIM_DOZ1")).AsFloat());
    i->setIlacKullanimPeriyodu(Detay.Ilaclar.FieldByName(QStringLiteral("KULLANIM_PERIYOT")).AsInteger());
    i->setIlacKullanimPeriyoduBirimiKodu(Detay.Ilaclar.FieldByName(QStringLiteral("KULLANIM_PERIYOT_BIRIMI")).AsInteger());
    i->setIlacKullanimSekliKodu(Detay.Ilaclar.FieldByName(QStringLiteral("KULLANIM_SEKLI")).AsInteger());
    i->setIlacRaporDurumuKodu(Detay.Ilaclar.FieldByName(QStringLiteral("RAPOR_DURUM")).AsInteger());
    i->setMuadiliOlduguReceteIlacId(0);
    i->setReceteIlacDurumKodu(0);
    r.addReceteIlac(std::move(i));
  }
  for (Detay.Tanilar.First(); !Detay.Tanilar.Eof(); Detay.Tanilar.Next()) {
    auto t = std::make_unique<WSERecete::ReceteTani2>();
    t->setId(QString(""));
    t->setRef(OnHane(Detay.Tanilar.FieldByName(QStringLiteral("REF")).AsInteger()));
    t->setAnaTaniMi(true);
    t->setEkBilgi(Detay.Tanilar.FieldByName(QStringLiteral("ACIKLAMA")).AsString());
    t->setICD_KODU(Detay.Tanilar.FieldByName(QStringLiteral("KOD")).AsString().trimmed());
    t->setId_(0);
    t->setRecete(nullptr);
    t->setReceteId(0);
    t->setZamanDamgasi(QByteArray(""));
    r.addReceteTani(std::move(t));
  }
  r.setReceteTarihi(Satir.FieldByName(QStringLiteral("RECETE_TARIHI")).AsDateTime());
  // Sent unconverted, so the caller has to pass SağlıkNet's own code, as SnetReceteTuru gives it,
  // and not RECETE_TURU.
  r.setReceteTuruKodu(turKodu);
  r.setSGKEreceteKayitSonucu(QString(""));
  // Taken from the list's row as it was read; a number stored since then is not seen until the row
  // is read again.
  r.setSGKEreceteNumarasi(Metin(Satir, "ERECETE_NO"));
  r.setSGKTakipNumarasi(Metin(Satir, "MEDULA_TAKIP_NO"));
  r.setSosyalGuvenceDurumuKodu(0);
  r.setZamanDamgasi(QByteArray(""));
}

ReceteImza::TRecete ImzaBelgesi(TKorDataSet& Satir, const TDetay& Detay, int tesis)
{
  // Takes nearly all values as text, in contrast to the typed fields of EreceteDVO. Both read the
  // same row and sets, so a change to what one of them reads has to be weighed against the other,
  // or the signed document and the request drift apart.
  ReceteImza::TRecete r;
  r.DoktorBrans = Metin(Satir, "DOKTOR_BRANS");
  r.DoktorTcKimlik = Metin(Satir, "DOKTOR_TCKIMLIK");
  r.SertifikaKodu = Metin(Satir, "SERTIFIKA_KODU");
  for (Detay.Ilaclar.First(); !Detay.Ilaclar.Eof(); Detay.Ilaclar.Next()) {
    ReceteImza::TIlac i;
    i.Adet = Metin(Detay.Ilaclar, "ADET");
    i.Barkod = Metin(Detay.Ilaclar, "KOD");
    const int ilac = Detay.Ilaclar.FieldByName(QStringLiteral("REF")).AsInteger();
    // The same matching by SATIR_REF as in EreceteDVO, so a drug's notes keep their order. The
    // text of a note is taken untrimmed there too.
    for (Detay.IlacAciklama.First(); !Detay.IlacAciklama.Eof(); Detay.IlacAciklama.Next())
      if (Detay.IlacAciklama.FieldByName(QStringLiteral("SATIR_REF")).AsInteger() == ilac)
        i.Notlar << ReceteImza::TNot{Detay.IlacAciklama.FieldByName(QStringLiteral("ACIKLAMA")).AsString(),
                                     Metin(Detay.IlacAciklama, "ACIKLAMA_TURU")};
    i.KullanimDoz1 = Metin(Detay.Ilaclar, "KULLANIM_DOZ1");
    i.KullanimDoz2 = Metin(Detay.Ilaclar, "KULLANIM_DOZ2");
    i.KullanimPeriyot = Metin(Detay.Ilaclar, "KULLANIM_PERIYOT");
    i.KullanimPeriyotBirimi = Metin(Detay.Ilaclar, "KULLANIM_PERIYOT_BIRIMI");
    i.KullanimSekli = Metin(Detay.Ilaclar, "KULLANIM_SEKLI");
    r.Ilaclar << i;
  }
  // Only the codes of the diagnoses go into the signed document, without their names.
  for (Detay.Tanilar.First(); !Detay.Tanilar.Eof(); Detay.Tanilar.Next())
    r.Tanilar << Metin(Detay.Tanilar, "KOD");
  r.ProtokolNo = Metin(Satir, "DEFTER_KAYIT_NO");
  r.ProvizyonTipi = Metin(Satir, "PROVIZYON_TIPI");
  r.ReceteAltTuru = Metin(Satir, "RECETE_ALT_TURU");
  r.ReceteTarihi = Satir.FieldByName(QStringLiteral("RECETE_TARIHI")).AsDateTime();
  r.ReceteTuru = Metin(Satir, "RECETE_TURU");
  r.SeriNo = Metin(Satir, "SERI_NO");
  r.TakipNo = Metin(Satir, "MEDULA_TAKIP_NO");
  r.TcKimlik = Metin(Satir, "TCKIMLIK");
  r.TesisKodu = QString::number(tesis);
  return r;
}

TBekleyenler Bekleyenler(TKorDataSet& q, bool Tani)
{
  TBekleyenler b;
  for (q.First(); !q.Eof(); q.Next()) {
    const TKorField& durum = q.FieldByName(QStringLiteral("MEDULA_DURUM"));
    // State 1 alone counts as waiting. A null state is skipped too, as are the sent rows.
    if (durum.IsNull() || durum.AsInteger() != 1)
      continue;
    // Each key is added together with its code or note, so the lists run in parallel. States 1, 2,
    // 1 on the diagnoses 10, 11, 12 give the keys 10 and 12 and two codes. Tani decides which list
    // is filled; the other stays empty.
    b.Anahtarlar << q.FieldByName(QStringLiteral("REF")).AsString();
    if (Tani)
      b.Kodlar << q.FieldByName(QStringLiteral("KOD")).AsString().trimmed();
    else
      b.Notlar << ReceteImza::TNot{q.FieldByName(QStringLiteral("ACIKLAMA")).AsString(),
                                   q.FieldByName(QStringLiteral("ACIKLAMA_TURU")).AsString().trimmed()};
  }
  return b;
}

}  // namespace ReceteListeIslem
