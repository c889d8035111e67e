/*
 * Closes a group of invoices into an accrual, records its payment and cancels it, changing
 * TBL_TAHAK and TBL_FATURA inside one transaction. Kapat, Ode and IptalEt share a path: read the
 * state under a lock with Durumu, let Sonraki refuse a step the table does not allow, write, then
 * commit. The closing number ties the two tables together, being the accrual's REF and the KAPANO
 * of its invoices.
 */
#include "Tahakkuk.h"

#include "AdimTablosu.h"
#include "DM.h"
#include "Fatura.h"
#include "KorError.h"
#include "KorText.h"

#include <QSqlQuery>
#include <QtGlobal>
#include <initializer_list>

namespace Tahakkuk {

namespace {

// One step: its name in a refusal, the states it may start from and the state it leaves.
struct TAdimTanimi {
  TAdim Adim;
  const char* Ad;
  std::initializer_list<int> Once;
  int Sonra;
};

// The steps, once. A paid accrual may still be cancelled (its invoices open again); it is not
// paid twice.
const TAdimTanimi kAdimlar[] = {
    {TAdim::Kapandi, "kapama", {Yok}, Bekliyor},
    {TAdim::Odendi, "ödeme", {Bekliyor}, Odendi},
    {TAdim::IptalEdildi, "kapama iptali", {Bekliyor, Odendi}, Yok},
};

// What each step writes on the accrual's invoices, once. Closing takes the group's open
// invoices (no payment, not closed); cancelling opens every invoice of the closing.
const char* const kFaturaKapandi = "AK = 1, KAPATARIH = :BUGUN, KAPANO = :N";
// KAPATARIH is not in the list, so this statement leaves the day of the last closing on the
// invoice.
const char* const kFaturaAcildi = "ODEME = 0, AK = 0, KAPANO = 0";
// The F prefix is the alias Kapat's update gives TBL_FATURA.
const char* const kFaturaKapanabilir = "F.TIPI = 7 AND COALESCE(F.ODEME, 0) = 0 AND COALESCE(F.AK, 0) = 0";

const TAdimTanimi& Tanim(TAdim Adim)
{
  return AdimTanimi(kAdimlar, Adim, "tahakkuk");
}

QString DurumMetni(int Durum)
{
  switch (Durum) {
  case Yok:
    return QStringLiteral("kayıt yok");
  case Bekliyor:
    return QStringLiteral("Ödeme bekliyor");
  case Odendi:
    return QStringLiteral("Ödendi");
  default:
    return QString::number(Durum);
  }
}

// IptalEt runs these two texts and IptalKomutlari shows them, so a change here reaches both.
QString SilKomutu() { return QStringLiteral("DELETE FROM TBL_TAHAK WHERE REF = ?"); }
QString AcKomutu()
{
  return QStringLiteral("UPDATE TBL_FATURA SET %1 WHERE KAPANO = ?").arg(QLatin1String(kFaturaAcildi));
}

}  // namespace

bool Izinli(TAdim Adim, int Durum)
{
  for (int d : Tanim(Adim).Once)
    if (d == Durum)
      return true;
  return false;
}

// Ode stores the returned state in ODEME; Kapat and IptalEt call this only for its refusal.
int Sonraki(TAdim Adim, int Durum, int Ref)
{
  const TAdimTanimi& t = Tanim(Adim);
  if (!Izinli(Adim, Durum))
    throw EKorError((Ref > 0 ? QStringLiteral("%1 numaralı tahakkukun").arg(Ref) : QStringLiteral("Tahakkukun")) +
                    QStringLiteral(" durumu \"%1\" olduğundan %2 yapılamaz!").arg(DurumMetni(Durum), QString::fromUtf8(t.Ad)));
  return t.Sonra;
}

int Durumu(TDM& Dm, int Ref, bool Kilitle)
{
  // Without a matching row FOR UPDATE holds nothing. Kapat is covered in that case by the table
  // lock KapamaNo takes first.
  QSqlQuery q = Dm.AppConnection.Exec(
      QStringLiteral("SELECT COALESCE(ODEME, 0) FROM TBL_TAHAK WHERE REF = ?") + (Kilitle ? QStringLiteral(" FOR UPDATE") : QString()),
      {Ref});
  // Any stored value other than 1 reads as awaiting payment.
  return q.next() ? (q.value(0).toInt() == Odendi ? Odendi : Bekliyor) : Yok;
}

int KapamaNo(TDM& Dm, bool Kilitle)
{
  // In this mode others can still read the table, but writers and other closings wait. PostgreSQL
  // holds the lock until the transaction ends, so the caller must have one open.
  if (Kilitle)
    Dm.AppConnection.ExecCount(QStringLiteral("LOCK TABLE TBL_TAHAK IN EXCLUSIVE MODE"));
  const QString seq = Dm.AppConnection.KeySequence(QStringLiteral("TBL_TAHAK"));
  // A sequence not used yet has a Null last value, which counts as 0.
  const QString sonVerilen = seq.isEmpty() ? QStringLiteral("0") : QStringLiteral("COALESCE(pg_sequence_last_value(CAST(? AS regclass)), 0)");
  const QVariantList p = seq.isEmpty() ? QVariantList{} : QVariantList{seq};
  // The expression stands twice in the query, hence p + p. With a largest REF of 50 and a last
  // value of 43, the row is 51 and 43, and a sequence stepping by one is then drawn 8 times, from
  // 44 to 51.
  QSqlQuery q = Dm.AppConnection.Exec(
      QStringLiteral("SELECT GREATEST((SELECT COALESCE(MAX(REF), 0) FROM TBL_TAHAK), %1) + 1, %1").arg(sonVerilen), p + p);
  const int n = q.next() ? q.value(0).toInt() : 1;
  const qint64 son = q.value(1).toLongLong();
  q.finish();
  // Drawn up to the number with nextval, which asks no more right than any key does.
  if (Kilitle && !seq.isEmpty() && son < n)
    Dm.AppConnection.Scalar(QStringLiteral("SELECT max(nextval(CAST(? AS regclass))) FROM generate_series(1, ?)"), {seq, n - son});
  return n;
}

// Needs a valid date: month() is 0 for an invalid one, which would index before the array.
QString ButceAck(const QDate& Gun)
{
  static const char* const aylar[] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
  return QString::fromUtf8(aylar[Gun.month() - 1]) + QLatin1Char('-') + QString::number(Gun.year());
}

TKapamaSonucu Kapat(TDM& Dm, const TKapama& k)
{
  TKorTransaction islem(Dm);
  TKapamaSonucu r;
  r.No = KapamaNo(Dm, true);  // another desk may have closed meanwhile
  // The number lies above every stored REF, so Durumu finds no row and answers Yok, the one state
  // Kapandi starts from.
  Sonraki(TAdim::Kapandi, Durumu(Dm, r.No, true), r.No);
  // Values go by position, and TURU and DURUM are literals without a marker. The number is stored
  // in both REF and KAPANO.
  Dm.AppConnection.ExecCount(
      QStringLiteral("INSERT INTO TBL_TAHAK (REF, HIZMET_REF, KAPANO, ISLEM_TRH, YAZIYLA, AY, YILI, BUTCE_ACK, EKONOMIK, "
                     "AYRINTI, DAMGA_ORAN, MATRAH1, MATRAH2, TURU, TOPLAM, DAMGA_TOP, NET_ODENECEK, EK1, EK2, EK3, EK4, DURUM, "
                     "ODEME, OKUL_TIPI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'FATURA', ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
      {r.No, k.KurumAltRef, r.No, QDateTime(k.IslemTrh, QTime(0, 0)), YaziylaTL(k.Net).left(200), k.Bugun.month(), k.Bugun.year(),
       ButceAck(k.Bugun), k.Ekonomik, k.Ayrinti, k.DamgaOran, k.Matrah1, k.Matrah2, k.Toplam, k.Damga, k.Net, k.Ek[0], k.Ek[1],
       k.Ek[2], k.Ek[3], Bekliyor, k.OkulTipi});
  // The group's invoices as listed: a group changed since then stops the closing whole.
  const QVariantMap p{{QStringLiteral("N"), r.No},
                      {QStringLiteral("BUGUN"), QDateTime(k.Bugun, QTime(0, 0))},
                      {QStringLiteral("OKUL"), k.OkulTipi},
                      {QStringLiteral("ILK"), k.Ilk},
                      {QStringLiteral("SON"), k.Son},
                      {QStringLiteral("ALT"), k.KurumAltRef}};
  // RETURNING gives the amounts of exactly the rows marked. IS NOT DISTINCT FROM lets a Null unit
  // type match invoices without one, which a plain equals would not.
  QSqlQuery u = Dm.AppConnection.Exec(
      QStringLiteral("UPDATE TBL_FATURA F SET %1 WHERE %2 "
                     "AND F.OKUL_TIPI IS NOT DISTINCT FROM CAST(:OKUL AS integer) AND F.TRH >= :ILK AND F.TRH < :SON "
                     "AND %3 = :ALT RETURNING F.TUTAR")
          .arg(QLatin1String(kFaturaKapandi), QLatin1String(kFaturaKapanabilir), Fatura::AltKurumSql(QStringLiteral("F"))),
      p);
  double toplam = 0;
  while (u.next()) {
    ++r.Kapatilan;
    toplam += u.value(0).toDouble();
  }
  u.finish();
  // The margin of 0.005 absorbs rounding from adding doubles, while a difference of 0.01 is still
  // caught. Raising before Commit keeps the accrual row and the marks from staying.
  if (r.Kapatilan != k.Adet || qAbs(toplam - k.ListeToplami) > 0.005)
    throw EKorError(QStringLiteral("Grubun faturaları listelendikten sonra değişmiş; liste yenilendi, tekrar deneyiniz."));
  islem.Commit();
  return r;
}

void Ode(TDM& Dm, int Ref)
{
  TKorTransaction islem(Dm);
  // The row stays locked until the commit, so a second payment of the same accrual waits, then
  // reads Odendi and is refused.
  const int sonra = Sonraki(TAdim::Odendi, Durumu(Dm, Ref, true), Ref);
  Dm.AppConnection.ExecCount(QStringLiteral("UPDATE TBL_TAHAK SET ODEME = ? WHERE REF = ?"), {sonra, Ref});
  islem.Commit();
}

int IptalEt(TDM& Dm, int Ref)
{
  TKorTransaction islem(Dm);
  Sonraki(TAdim::IptalEdildi, Durumu(Dm, Ref, true), Ref);
  Dm.AppConnection.ExecCount(SilKomutu(), {Ref});
  const int n = Dm.AppConnection.ExecCount(AcKomutu(), {Ref});
  islem.Commit();
  return n;
}

// The markers stay as question marks; no accrual number is filled in.
QString IptalKomutlari() { return SilKomutu() + QLatin1Char('\n') + AcKomutu(); }

}  // namespace Tahakkuk
