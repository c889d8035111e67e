#include "KurumFaturaIslem.h"

#include "DM.h"
#include "Fatura.h"
#include "KorMoney.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace KurumFaturaIslem {

namespace {

// The header's diagnosis columns are this long.
constexpr int kIcdUzunluk = 50;

// The admission with its patient and the names of its institution unit.
const char* const kHastaKabul =
    "SELECT h.KIMLIK_REF, h.TRH, h.DEFTER_KAYIT_NO, h.ICD_REFLERI, h.ICD_KODLARI, h.BIRIM_REF, h.DOKTOR_REF, "
    "k.ADI, k.SOYADI, b.ACK AS BIRIM_ACK, COALESCE(NULLIF(ku.ACK, ''), NULLIF(ka.ACK, ''), b.ACK) AS KURUM_ACK "
    "FROM TBL_HSTKABUL h LEFT JOIN TBL_KIMLIK k ON k.REF = h.KIMLIK_REF "
    "LEFT JOIN TBL_KURUM_BRM b ON b.REF = h.BIRIM_REF LEFT JOIN TBL_KURUM ku ON ku.REF = b.KURUM_REF "
    "LEFT JOIN TBL_KURUM_ALT ka ON ka.REF = b.ALT_KURUM_REF WHERE h.REF = ?";

const char* const kHizmetler =
    "SELECT a.HIZMET_REF, a.HIZMET_ACK, a.KURUM_MIKTAR, a.KURUM_FIYAT, a.KDVOR, a.HIZMET_SINIF, "
    "hz.KOD, hz.UZMANLIK_KODU, hz.OZELKOD1, hz.OZELKOD2 "
    "FROM TBL_ALINAN_HIZMET a LEFT JOIN TBL_HIZMET hz ON hz.REF = a.HIZMET_REF WHERE a.HSTKABUL_REF = ? ORDER BY a.REF";

QList<TSecenek> Secenekler(TDM& Dm, const QString& Sql)
{
  QList<TSecenek> r;
  QSqlQuery q = Dm.AppConnection.Exec(Sql);
  while (q.next())
    r.append({q.value(0).toInt(), q.value(1).toString()});
  return r;
}

void Set(TKorDataSet& ds, const char* f, const QVariant& v) { ds.FieldByName(QLatin1String(f)).SetValue(v); }

}  // namespace

bool IlacTuru(int Tur) { return (Tur >= 0 && Tur <= 3) || Tur == 8; }
bool CariVar(int Tur) { return Tur == 0 || Tur == 1 || Tur == 4 || Tur == 5 || Tur == 6 || Tur == 7; }
bool KurumVar(int Tur) { return Tur == 4 || Tur == 5 || Tur == 7; }

QList<TSecenek> Doktorlar(TDM& Dm)
{
  return Secenekler(Dm, QStringLiteral("SELECT REF, ADISOYADI FROM TBL_PERSONEL WHERE TIP = 0 ORDER BY ADISOYADI, REF"));
}

QList<TSecenek> Depolar(TDM& Dm)
{
  return Secenekler(Dm, QStringLiteral("SELECT REF, DEPOADI FROM TBL_DEPO ORDER BY DEPOADI, REF"));
}

TIlac IlacBul(TDM& Dm, const QString& Kod, const QString& Ad)
{
  QSqlQuery q = Kod.isEmpty()
                    ? Dm.AppConnection.Exec(QStringLiteral("SELECT BIRIM, ADI FROM TBL_ILAC_TANIM WHERE ADI = ? ORDER BY REF LIMIT 1"), {Ad})
                    : Dm.AppConnection.Exec(QStringLiteral("SELECT BIRIM, ADI FROM TBL_ILAC_TANIM WHERE BARKOD = ? ORDER BY REF LIMIT 1"), {Kod});
  TIlac r;
  if (q.next()) {
    r.Var = true;
    r.Birim = q.value(0).toString();
    r.Adi = q.value(1).toString();
  }
  return r;
}

THastaKabul HastaKabulOku(TDM& Dm, int Ref)
{
  QSqlQuery q = Dm.AppConnection.Exec(QLatin1String(kHastaKabul), {Ref});
  THastaKabul r;
  if (!q.next())
    return r;
  r.Var = true;
  r.KimlikRef = q.value(0).toInt();
  r.Trh = q.value(1).toDateTime().date();
  r.BelgeNo = q.value(2).isNull() ? QString() : q.value(2).toString();
  r.IcdRefleri = q.value(3).toString();
  r.IcdKodlari = q.value(4).toString();
  r.BirimRef = q.value(5).toInt();
  r.DoktorRef = q.value(6);
  r.Unvan = (q.value(7).toString() + QLatin1Char(' ') + q.value(8).toString()).left(100);
  r.BirimAck = q.value(9).toString();
  r.KurumAck = q.value(10).toString();
  return r;
}

TKabulFaturasi KabulFaturasi(TDM& Dm, int HstKabulRef)
{
  QSqlQuery f = Dm.AppConnection.Exec(QStringLiteral(
                                          "SELECT REF, FISNO, TRH, BELGE, OZEL, YETKI, TIPI FROM TBL_FATURA WHERE HSTKABUL_REF = ? AND TIPI = 7 ORDER BY REF LIMIT 1"),
                                      {HstKabulRef});
  TKabulFaturasi r;
  if (!f.next())
    return r;
  r.Var = true;
  r.Ref = f.value(0).toInt();
  r.FisNo = f.value(1).toString();
  r.Trh = f.value(2).toDateTime().date();
  r.Belge = f.value(3).toString();
  r.Ozel = f.value(4).toString();
  r.Yetki = f.value(5).toString();
  r.Tipi = f.value(6).toInt();
  return r;
}

QList<THizmetSatiri> HizmetSatirlari(TDM& Dm, int HstKabulRef)
{
  QList<THizmetSatiri> r;
  QHash<QString, int> kodSatiri;
  QSqlQuery s = Dm.AppConnection.Exec(QLatin1String(kHizmetler), {HstKabulRef});
  while (s.next()) {
    const QString kod = s.value(6).toString();
    const int miktar = s.value(2).isNull() ? 1 : qRound(s.value(2).toDouble());
    if (const auto it = kodSatiri.constFind(kod); it != kodSatiri.constEnd()) {
      r[*it].Miktar += miktar;
      continue;
    }
    THizmetSatiri h;
    h.Kod = kod;
    h.Ack = s.value(1).toString();
    h.Miktar = miktar;
    h.Kdv = qRound(FaturaKdvOrani(s.value(4)));
    h.Fiyat = s.value(3).isNull() ? 0.0 : s.value(3).toDouble();
    h.HizmetRef = s.value(0);
    h.Sinif = s.value(5);
    h.Uzmanlik = s.value(7);
    h.Ozel1 = s.value(8);
    h.Ozel2 = s.value(9);
    kodSatiri.insert(kod, int(r.size()));
    r << h;
  }
  return r;
}

int SatirlariKopyala(TDM& Dm, int FaturaRef, const QString& Tablo)
{
  // The stored lines keep their amounts: a bulk invoice's line may hold services of different
  // prices under one code. They are copied into the work table by the server in one statement,
  // whatever their number, and numbered in their stored order, as a line added there would be.
  const int ilk = Dm.AppConnection
                      .Scalar(QStringLiteral("SELECT REF FROM TBL_FATURA_SATIR WHERE FISREF = ? ORDER BY SATIR, REF LIMIT 1"), {FaturaRef})
                      .toInt();
  Dm.AppConnection.ExecCount(
      QStringLiteral("INSERT INTO %1 (REF, LINE, STKOD, STACIK, TUR, MIKTAR, BIRIM, FIYAT, TARIH, IND, KDV, ARATOP, TOP_IND, TOP_KDV, "
                     "TOPLAM, ACK1, STKREF, FISREF, CRREF, UZMANLIK_KODU, BARKOD, HIZMET_TURU, OZELKOD1, OZELKOD2) "
                     "SELECT N, N, STKOD, STACIK, TUR, round(MIKTAR::numeric), BIRIM, FIYAT, TARIH::date, IND, round(KDV::numeric), "
                     "ARATOP, TOP_IND, TOP_KDV, TOPLAM, ACK1, STKREF, FISREF, CRREF, UZMANLIK_KODU, BARKOD, HIZMET_TURU, OZELKOD1, "
                     "OZELKOD2 FROM (SELECT row_number() OVER (ORDER BY SATIR, REF) AS N, S.* FROM TBL_FATURA_SATIR S "
                     "WHERE S.FISREF = ?) L")
          .arg(Tablo),
      {FaturaRef});
  return ilk;
}

TCari CariOku(TDM& Dm, int Tur, int CariRef, int KimlikRef, int HstKabulRef, int KurumAltRef)
{
  TCari r;
  if (Tur == 0 || Tur == 1) {
    QSqlQuery f = Dm.AppConnection.Exec(QStringLiteral("SELECT KOD, ACK FROM TBL_SATICI_FIRMA_TANIM WHERE REF = ?"), {CariRef});
    if (f.next()) {
      r.Kod = f.value(0).toString();
      r.Unvan = f.value(1).toString();
    }
    return r;
  }
  if (Tur < 5 || Tur > 7)
    return r;
  r.Kod = QString::number(CariRef);
  QSqlQuery k = Dm.AppConnection.Exec(QStringLiteral("SELECT ADI, SOYADI FROM TBL_KIMLIK WHERE REF = ?"), {KimlikRef});
  if (k.next())
    r.Unvan = k.value(0).toString() + QLatin1Char(' ') + k.value(1).toString();
  k.finish();
  if (Tur != 7)
    return r;
  if (HstKabulRef < 1) {
    r.AltKurum = true;
    r.Hizmet = r.Kurum = Dm.AppConnection.Scalar(QStringLiteral("SELECT ACK FROM TBL_KURUM_ALT WHERE REF = ?"), {KurumAltRef}).toString();
    return r;
  }
  QSqlQuery b = Dm.AppConnection.Exec(QStringLiteral(
                                          "SELECT b.REF, b.ACK, COALESCE(NULLIF(ku.ACK, ''), NULLIF(ka.ACK, ''), b.ACK) FROM TBL_HSTKABUL h "
                                          "JOIN TBL_KURUM_BRM b ON b.REF = h.BIRIM_REF LEFT JOIN TBL_KURUM ku ON ku.REF = b.KURUM_REF "
                                          "LEFT JOIN TBL_KURUM_ALT ka ON ka.REF = b.ALT_KURUM_REF WHERE h.REF = ?"),
                                      {HstKabulRef});
  if (b.next()) {
    r.BirimRef = b.value(0).toInt();
    r.Hizmet = b.value(1).toString();
    r.Kurum = b.value(2).toString();
  }
  return r;
}

TFaturaSatirTutari SatirTutari(double Miktar, double Fiyat, double Ind, double TopInd, double Kdv)
{
  return Ind == 0 && TopInd != 0 ? FaturaSatiriIndirimTutariyla(Miktar, Fiyat, TopInd, Kdv)
                                 : FaturaSatiriHesapla(Miktar, Fiyat, Ind, Kdv);
}

void TKdvDilimleri::Ekle(double Yeni, double Taban)
{
  int s = -1;
  for (int i = 0; i < 3 && s < 0; ++i)
    if (Oran[i] == Yeni)
      s = i;
  for (int i = 0; i < 3 && s < 0; ++i)
    if (Oran[i] == -1)
      s = i;
  if (s < 0)
    return;  // a fourth rate has no slot
  Oran[s] = Yeni;
  Matrah[s] += std::llround(Taban * 10000.0);
  Tutar[s] = std::llround(KorRound2(Yeni * (double(Matrah[s]) / 10000.0) / 100.0) * 10000.0);
}

double TKdvDilimleri::Toplam() const
{
  double kdv = 0;
  for (int i = 0; i < 3; ++i)
    kdv += double(Tutar[i]) / 10000.0;
  return KorRound2(kdv);
}

TToplamlar Toplamla(const QList<TToplamSatiri>& Satirlar)
{
  TToplamlar t;
  for (const TToplamSatiri& s : Satirlar) {
    t.AraToplam += s.Aratop;
    t.Indirim += s.TopInd;
    t.Dilimler.Ekle(s.Kdv, s.Aratop - s.TopInd);
  }
  t.Kdv = t.Dilimler.Toplam();
  // The lines carry the discount: the total is after it.
  t.Toplam = KorRound2(t.AraToplam - t.Indirim + t.Kdv);
  return t;
}

void Denetle(TDM& Dm, const TFatura& F)
{
  if (F.DoktorRef.toInt() < 1)
    throw EKorError(QStringLiteral("Doktor ataması yapmadınız !!"));
  if (F.Depo1 < 1)
    throw EKorError(QStringLiteral("Depo adı seçilmedi !!"));
  if (F.Depo1 == F.Depo2)
    throw EKorError(QStringLiteral("Giriş ve Çıkış deposu aynı olamaz !!"));
  if (F.FisNo.isEmpty())
    throw EKorError(QStringLiteral("Fiş no boş olamaz !!"));
  if ((F.Tur == 0 || F.Tur == 1) && (F.CariKodu.trimmed().isEmpty() || F.Unvan.trimmed().isEmpty()))
    throw EKorError(QStringLiteral("Cari kodu veya Unvanı boş olamaz !!"));
  // A new invoice left at the offered number takes the counter's next number as it commits
  // (Fatura::FisNoAl); any other number is stored as typed and checked now, before anything is
  // written. Either is checked again as the save's last step, under the counter's lock.
  const bool sayactan = !F.Duzeltme && !F.Teklif.isEmpty() && F.FisNo == F.Teklif;
  if (!sayactan && F.FisNo != F.EskiFisNo && Fatura::FisNoKullanilmis(Dm, F.Tur, F.FisNo, F.Duzeltme ? F.FaturaRef : -1))
    throw ENumaraKullanilmis(QStringLiteral("Bu fiş no daha önce kullanılmış!"));
  for (const QString& t : {F.IcdRef, F.IcdTxt})
    if (t.size() > kIcdUzunluk)
      throw EKorError(QStringLiteral("\"ICD Kodları\" en çok %1 karakter olabilir.").arg(kIcdUzunluk));
}

QString Kaydet(TDM& Dm, TFatura& F, int* KayitRef)
{
  TKorTransaction islem(Dm);
  auto h = Dm.CloneQuery(Dm.Fatura, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), F.Duzeltme ? F.FaturaRef : -1}});
  // A closed invoice's lines are written over in place, in their stored order: its header is
  // corrected while the lines stay as they were closed, and a line changed, added or taken
  // away is refused by the database's rule, naming the invoice.
  QList<int> yerinde;
  if (F.Duzeltme) {
    if (h->IsEmpty())
      throw EKorError(QStringLiteral("Düzeltilen fatura bulunamadı."));
    h->Edit();
    if (h->FieldByName(QStringLiteral("KAPANO")).AsFloat() > 0) {
      QSqlQuery q = Dm.AppConnection.Exec(QStringLiteral("SELECT REF FROM TBL_FATURA_SATIR WHERE FISREF = ? ORDER BY SATIR, REF"),
                                          {F.FaturaRef});
      while (q.next())
        yerinde << q.value(0).toInt();
      if (yerinde.size() != F.Satirlar.size())
        yerinde.clear();
    }
    // The stored lines go; a failure here stops the save, or the invoice would hold both.
    if (yerinde.isEmpty())
      Fatura::SatirlariSil(Dm, F.FaturaRef);
  } else {
    h->Append();
    Set(*h, "REF", Dm.GetREF(QStringLiteral("TBL_FATURA")));
    Set(*h, "INDIRIM_ORAN", 0.0);
  }
  Set(*h, "FISNO", F.FisNo);
  Set(*h, "TRH", QDateTime(F.Tarih, QTime(0, 0)));
  Set(*h, "BELGE", F.Belge);
  Set(*h, "OZEL", F.Ozel);
  Set(*h, "YETKI", F.Yetki);
  Set(*h, "TIPI", F.Tur);
  Set(*h, "ICD_REF", F.IcdRef);
  Set(*h, "ACK1", QString());
  Set(*h, "UNVAN", F.Unvan);
  Set(*h, "CARI_REF", F.CariRef);
  Set(*h, "DEPO_REF", F.Depo1);
  Set(*h, "HIZMET_REF", 0);
  Set(*h, "DOKTOR_REF", F.DoktorRef);
  // A sub-institution's invoice names no unit.
  const bool altKurumFaturasi = F.Tur == 7 && F.HstKabulRef < 1 && F.KurumAltRef > 0;
  Set(*h, "BIRIM_REF", altKurumFaturasi ? 0 : F.KurumBirimRef);
  if (altKurumFaturasi)
    Set(*h, "KURUM_ALT_REF", F.KurumAltRef);
  Set(*h, "HSTKABUL_REF", F.HstKabulRef);
  Set(*h, "KIMLIK_REF", F.KimlikRef);
  Set(*h, "ICD_TXT", F.IcdTxt);
  const int fisRef = h->FieldByName(QStringLiteral("REF")).AsInteger();
  if (KayitRef)
    *KayitRef = fisRef;
  if (!F.Duzeltme)
    h->Post();  // the lines refer to it

  auto s = Dm.CloneQuery(Dm.FaturaSatir, QStringLiteral("REF = -1"), QString());
  const QDateTime tarih(F.Tarih, QTime(0, 0));
  for (int i = 0; i < F.Satirlar.size(); ++i) {
    const TSatir& l = F.Satirlar[i];
    if (!yerinde.isEmpty()) {
      s = Dm.CloneQuery(Dm.FaturaSatir, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), yerinde[i]}});
      s->Edit();
    } else {
      s->Append();
      Set(*s, "REF", Dm.GetREF(QStringLiteral("TBL_FATURA_SATIR")));
    }
    Set(*s, "STKREF", l.StkRef.isNull() ? QVariant() : QVariant(qRound64(l.StkRef.toDouble())));
    Set(*s, "FISREF", fisRef);
    Set(*s, "CRREF", F.CariRef);
    Set(*s, "DEPOREF", F.Depo1);
    Set(*s, "SATIR", l.Sira);
    Set(*s, "STKOD", l.StKod);
    Set(*s, "STACIK", l.StAcik);
    Set(*s, "TUR", F.Tur);
    Set(*s, "MIKTAR", l.Miktar);
    Set(*s, "BIRIM", l.Birim);
    Set(*s, "FIYAT", l.Fiyat);
    Set(*s, "TARIH", tarih);
    Set(*s, "IND", l.Ind);
    Set(*s, "KDV", l.Kdv);
    Set(*s, "ARATOP", l.Aratop);
    Set(*s, "TOP_IND", l.TopInd);
    Set(*s, "TOP_KDV", l.TopKdv);
    Set(*s, "TOPLAM", l.Toplam);
    Set(*s, "ACK1", l.Ack1);
    Set(*s, "BARKOD", l.Barkod);
    Set(*s, "UZMANLIK_KODU", l.Uzmanlik);
    Set(*s, "HIZMET_TURU", l.HizmetTuru);
    Set(*s, "OZELKOD1", l.Ozel1);
    Set(*s, "OZELKOD2", l.Ozel2);
    s->Post();
  }
  if (!F.Duzeltme)
    h->Edit();
  Dm.FaturaToplamBul(*h, QStringLiteral("TBL_FATURA_SATIR"));
  h->Post();
  // The number last, under the counter's lock: a number left as offered becomes the number
  // taken now (another workstation may have taken the offered one), a typed number still moves
  // the counter on. A correction keeps its number, the counter held for the check. The lock
  // lasts only the commit.
  bool bosta = false;
  const QString numara = Fatura::FisNoAl(Dm, F.Tur, !F.Duzeltme, F.FisNo, F.Teklif, fisRef, &bosta);
  // The number stored, checked while no other save of the kind can store one: the counter's
  // may meet one typed by hand on another invoice (the counter's way looked already), a typed
  // one may have been stored meanwhile.
  if (numara != F.EskiFisNo && !bosta && Fatura::FisNoKullanilmis(Dm, F.Tur, numara, fisRef))
    throw ENumaraKullanilmis(Fatura::FisNoKullanilmisMetni(F.FisNo, numara));
  islem.Commit();
  if (!F.Duzeltme)
    F.FaturaRef = fisRef;
  return numara;
}

}  // namespace KurumFaturaIslem
