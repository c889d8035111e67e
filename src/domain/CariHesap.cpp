#include "CariHesap.h"

#include "DM.h"
#include "KorError.h"
#include "KorMoney.h"

#include <QSqlQuery>

namespace CariHesap {

namespace {
void Set(TKorDataSet& ds, const char* f, const QVariant& v) { ds.FieldByName(QLatin1String(f)).SetValue(v); }

// The two sums of an admission over an outer key expression; the same text serves the
// routine and the lists, so the two never part.
QString Toplam(const QString& ref, const char* expr, int ilkTip, int sonTip)
{
  return QStringLiteral("COALESCE((SELECT SUM(%1) FROM TBL_CHISLEM cx WHERE cx.CARI_REF = %2 AND cx.DURUM = 0 "
                        "AND cx.TIP BETWEEN %3 AND %4), 0)")
      .arg(QLatin1String(expr), ref)
      .arg(ilkTip)
      .arg(sonTip);
}
QString BorcHam(const QString& ref) { return Toplam(ref, "COALESCE(cx.BORC, 0) - COALESCE(cx.ALACAK, 0)", 0, 9); }
QString OdenenHam(const QString& ref) { return Toplam(ref, "COALESCE(cx.ALACAK, 0) - COALESCE(cx.BORC, 0)", 10, 19); }
QString Kurus(const QString& expr) { return QStringLiteral("ROUND(CAST(%1 AS numeric), 2)").arg(expr); }

}  // namespace

QString HizmetBorcuSql(const QString& a)
{
  return QStringLiteral("(%1.KAYNAK_TIP = 0 AND %1.TIP = 0 AND %1.VEZNE_REF IS NULL AND COALESCE(%1.FIS, '') = '')").arg(a);
}

namespace {

// The sums of a line's own debt row's siblings: the rows that pay, refund, discount or charge
// the same line on the same account.
QString Kardes(const QString& alias, const char* column)
{
  return QStringLiteral("CASE WHEN %3 THEN COALESCE((SELECT SUM(COALESCE(sx.%2, 0)) FROM TBL_CHISLEM sx "
                        "WHERE sx.KAYNAK_TIP = 0 AND sx.KAYNAK_REF = %1.KAYNAK_REF AND sx.CARI_REF = %1.CARI_REF "
                        "AND sx.REF <> %1.REF), 0) ELSE 0 END")
      .arg(alias, QLatin1String(column), HizmetBorcuSql(alias));
}
}  // namespace

QString BorcSql(const QString& r) { return Kurus(BorcHam(r)); }
QString OdenenSql(const QString& r) { return Kurus(OdenenHam(r)); }
QString BakiyeSql(const QString& r) { return Kurus(BorcHam(r) + QStringLiteral(" - ") + OdenenHam(r)); }

QString KayitliBakiyeBagi(const QString& h, const QString& a)
{
  return QStringLiteral("LEFT OUTER JOIN TBL_HSTKABUL_BAKIYE %2 ON %2.HSTKABUL_REF = %1.REF").arg(h, a);
}
// Each sum rounded on its own, as the routine rounds them.
QString KayitliBorcSql(const QString& a) { return QStringLiteral("ROUND(COALESCE(%1.BORC, 0), 2)").arg(a); }
QString KayitliOdenenSql(const QString& a) { return QStringLiteral("ROUND(COALESCE(%1.ODENEN, 0), 2)").arg(a); }
// Word for word the condition of TBL_HSTKABUL_BAKIYE_IDX1, so that the server reads the debtors from it.
QString KayitliBorcluSql(const QString& a) { return QStringLiteral("ROUND(%1.BORC, 2) - ROUND(%1.ODENEN, 2) > 0").arg(a); }

QString HastaKabulToplamlariSql(const QString& r) { return BorcHam(r) + QStringLiteral(", ") + OdenenHam(r); }

THastaKabulBakiye HastaKabulBakiyesi(double BorcToplami, double OdenenToplami)
{
  THastaKabulBakiye b;
  b.Borc = KorRound2(BorcToplami);
  b.Odenen = KorRound2(OdenenToplami);
  b.Bakiye = KorRound2(b.Borc - b.Odenen);
  return b;
}

THastaKabulBakiye HastaKabulBakiye(TDM& DM, int HstKabulRef, bool Kilitle)
{
  if (Kilitle)
    DM.AppConnection.Exec(QStringLiteral("SELECT REF FROM TBL_HSTKABUL WHERE REF = ? FOR UPDATE"), {HstKabulRef});
  const QString ref = QStringLiteral("CAST(? AS integer)");
  QSqlQuery q = DM.AppConnection.Exec(QStringLiteral("SELECT %1").arg(HastaKabulToplamlariSql(ref)), {HstKabulRef, HstKabulRef});
  return q.next() ? HastaKabulBakiyesi(q.value(0).toDouble(), q.value(1).toDouble()) : HastaKabulBakiyesi(0, 0);
}

bool HastaKabulVarsaBakiye(TDM& DM, int HstKabulRef, bool Kilitle, THastaKabulBakiye& Bakiye)
{
  if (Kilitle) {
    // The sums in a statement after the lock's: one begun before it was granted would not see
    // the rows of the desk that held it.
    QSqlQuery k = DM.AppConnection.Exec(QStringLiteral("SELECT REF FROM TBL_HSTKABUL WHERE REF = ? FOR UPDATE"), {HstKabulRef});
    const bool var = k.next();
    k.finish();
    if (var)
      Bakiye = HastaKabulBakiye(DM, HstKabulRef);
    return var;
  }
  QSqlQuery q = DM.AppConnection.Exec(
      QStringLiteral("SELECT %1 FROM TBL_HSTKABUL HK WHERE HK.REF = ?").arg(HastaKabulToplamlariSql(QStringLiteral("HK.REF"))),
      {HstKabulRef});
  if (!q.next())
    return false;
  Bakiye = HastaKabulBakiyesi(q.value(0).toDouble(), q.value(1).toDouble());
  return true;
}

QString BorcSatiriOdenenSql(const QString& a) { return Kardes(a, "ALACAK"); }
QString BorcSatiriIadeSql(const QString& a) { return Kardes(a, "BORC"); }
QString BorcSatiriAcikSql(const QString& a)
{
  return QStringLiteral("(COALESCE(%1.BORC, 0) - %2 + %3)").arg(a, Kardes(a, "ALACAK"), Kardes(a, "BORC"));
}

namespace {
// The line's own debt row of a movement on the line (alias dx), other than the movement itself.
QString HatBorcu(const QString& a)
{
  return QStringLiteral("%2 AND dx.KAYNAK_REF = %1.KAYNAK_REF AND dx.CARI_REF = %1.CARI_REF AND dx.REF <> %1.REF")
      .arg(a, HizmetBorcuSql(QStringLiteral("dx")));
}

// What a movement shows in a column of the line it is on: the line's own debt row its own
// figure, another row on a line with such a row nothing, any other open row of the types
// tipler its own figure.
QString HareketSutunu(const QString& a, const QString& borcSatiri, const char* tipler, const char* kendi)
{
  return QStringLiteral(
             "(CASE WHEN %3 THEN %2 "
             "WHEN %1.KAYNAK_TIP = 0 AND EXISTS (SELECT 1 FROM TBL_CHISLEM dx WHERE %4) THEN 0 "
             "WHEN %1.DURUM = 0 AND %1.TIP BETWEEN %5 THEN %6 "
             "ELSE 0 END)")
      .arg(a, borcSatiri, HizmetBorcuSql(a), HatBorcu(a), QLatin1String(tipler), QString::fromLatin1(kendi).arg(a));
}
}  // namespace

QString HareketAcikSql(const QString& a)
{
  return HareketSutunu(a, BorcSatiriAcikSql(a), "0 AND 19", "COALESCE(%1.BORC, 0) - COALESCE(%1.ALACAK, 0)");
}

QString HareketOdenenSql(const QString& a)
{
  return HareketSutunu(a, BorcSatiriOdenenSql(a), "10 AND 19", "COALESCE(%1.ALACAK, 0) - COALESCE(%1.BORC, 0)");
}

QString HatAcikSql(const QString& a)
{
  return QStringLiteral(
             "(CASE WHEN %3 THEN %2 "
             "WHEN %1.KAYNAK_TIP = 0 AND EXISTS (SELECT 1 FROM TBL_CHISLEM dx WHERE %4) THEN "
             "(SELECT %5 FROM TBL_CHISLEM dx WHERE %4 ORDER BY dx.REF LIMIT 1) "
             "ELSE COALESCE(%1.BORC, 0) - COALESCE(%1.ALACAK, 0) END)")
      .arg(a, BorcSatiriAcikSql(a), HizmetBorcuSql(a), HatBorcu(a), BorcSatiriAcikSql(QStringLiteral("dx")));
}

TBorcSatiri BorcSatiri(TDM& DM, int CHIslemRef)
{
  QSqlQuery q = DM.AppConnection.Exec(QStringLiteral("SELECT COALESCE(C.BORC, 0), %1, %2 FROM TBL_CHISLEM C WHERE C.REF = ?")
                                          .arg(BorcSatiriOdenenSql(QStringLiteral("C")), BorcSatiriIadeSql(QStringLiteral("C"))),
                                      {CHIslemRef});
  TBorcSatiri s;
  if (q.next()) {
    s.Borc = q.value(0).toDouble();
    s.Odenen = q.value(1).toDouble();
    s.Iade = q.value(2).toDouble();
  }
  s.Bakiye = KorRound2(s.Borc - s.Odenen + s.Iade);
  return s;
}

int HareketIsareti(int Tip)
{
  if (Tip < 0)
    return 1;
  const int onlar = Tip / 10;
  return (onlar == 1 || onlar == 3 || onlar == 5 || onlar == 7) ? -1 : 1;
}

namespace {
// One row through the template with a signed amount (its rule splits it into BORC and ALACAK).
int Yaz(TDM& DM, TKorQuery& q, const THareket& h, double tutar)
{
  q.Append();
  const int ref = DM.GetREF(QStringLiteral("TBL_CHISLEM"));
  Set(q, "REF", ref);
  Set(q, "TIP", h.Tip);
  Set(q, "CARI_REF", h.CariRef);
  if (h.Trh.isValid()) {
    Set(q, "TRH", h.Trh);
    Set(q, "SAAT", h.Trh.toString(QStringLiteral("HH:mm")));
  }
  Set(q, "VADE_TRH", h.VadeTrh);
  Set(q, "KAYNAK_TIP", h.KaynakTip);
  Set(q, "KAYNAK_REF", h.KaynakRef);
  Set(q, "FIS", h.Fis);
  Set(q, "PERSONEL_REF", h.PersonelRef);
  Set(q, "VEZNE_REF", h.VezneRef);
  Set(q, "HIZMET_REF", h.HizmetRef);
  Set(q, "HIZMET_ACK", h.HizmetAck);
  Set(q, "ACK1", h.Ack1);
  Set(q, "ACK2", QString());
  Set(q, "ODEME_TUR_REF", h.OdemeTurRef);
  Set(q, "KISI_FARK_TUTAR", h.KisiFarkTutar);
  Set(q, "TUTAR", KorRound2(tutar));
  Set(q, "DURUM", 0);
  q.Post();
  return ref;
}
int Yaz(TDM& DM, const THareket& h, double tutar)
{
  auto q = DM.CloneQuery(DM.CHIslem, QStringLiteral("REF = -1"), QString());
  return Yaz(DM, *q, h, tutar);
}
}  // namespace

int HareketYaz(TDM& DM, const THareket& h) { return Yaz(DM, h, HareketIsareti(h.Tip) * h.Tutar); }

QList<int> HareketleriYaz(TDM& DM, const QList<THareket>& Hareketler)
{
  QList<int> refler;
  if (Hareketler.isEmpty())
    return refler;
  auto q = DM.CloneQuery(DM.CHIslem, QStringLiteral("REF = -1"), QString());
  for (const THareket& h : Hareketler)
    refler << Yaz(DM, *q, h, HareketIsareti(h.Tip) * h.Tutar);
  return refler;
}

double KapanisTransferi(TDM& DM, int HstKabulRef)
{
  TKorTransaction islem(DM);
  // The row lock makes a second desk closing the same admission wait here, and then
  // find the balance already moved.
  QSqlQuery k = DM.AppConnection.Exec(
      QStringLiteral("SELECT COALESCE(BIRIM_REF, 0) FROM TBL_HSTKABUL WHERE REF = ? FOR UPDATE"), {HstKabulRef});
  const int birim = k.next() ? k.value(0).toInt() : 0;
  k.finish();
  double tutar = 0;
  if (birim > 0) {
    tutar = HastaKabulBakiye(DM, HstKabulRef).Bakiye;
    if (tutar > 0) {
      THareket borc;
      borc.Tip = 0;
      borc.CariRef = HstKabulRef;
      borc.Ack1 = QStringLiteral("Borcun kuruma transferi");
      borc.OdemeTurRef = -1;
      // Type 0 counts among the debts: written as a credit of the amount, it clears the
      // patient's balance.
      const int ilk = Yaz(DM, borc, -tutar);

      THareket kurum;
      kurum.Tip = 40;
      kurum.CariRef = birim;
      kurum.Tutar = tutar;
      kurum.KaynakTip = 2;
      kurum.KaynakRef = ilk;
      kurum.Ack1 = QStringLiteral("Hasta borcunun kurum hesabına aktarılması (%1)").arg(HstKabulRef);
      kurum.OdemeTurRef = -1;
      HareketYaz(DM, kurum);
    } else {
      tutar = 0;
    }
  }
  islem.Commit();
  return tutar;
}

}  // namespace CariHesap
