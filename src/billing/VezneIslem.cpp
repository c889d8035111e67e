#include "VezneIslem.h"
#include "KorGirdi.h"

#include "CariHesap.h"
#include "DM.h"
#include "KorMoney.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace Vezne {

namespace {

// Amounts closer than this are equal (they are kept to the cent).
constexpr double kPay = 0.0001;

struct TSatir {
  int Ref = 0;
  int Tip = 0;
  double Borc = 0, Alacak = 0, Acik = 0;
  // The open amount Acik belongs to: the key of the service line's own debt row when the row
  // is of a line that has one (every row of the line shares it), else minus the row's own key.
  int AcikSahibi = 0;
  QVariant KaynakTip, KaynakRef;
  QString HizmetAck;
  // The service line a refund is counted on; empty when the row names none.
  QString Hat() const
  {
    return KaynakTip.isNull() || KaynakRef.isNull() || KaynakTip.toInt() != 0 ? QString() : KaynakRef.toString();
  }
};

struct TDurum {
  bool HastaKabulVar = false;
  double Bakiye = 0;
  QList<TSatir> Secili;  // in the order chosen; rows no longer on the account are gone
  // Per service line: its collections less what was refunded on it already.
  QHash<QString, double> IadeKapasitesi;
};

TDurum Oku(TDM& dm, const TIstek& istek, bool kilitle)
{
  TDurum d;
  CariHesap::THastaKabulBakiye b;
  d.HastaKabulVar = istek.HstKabulRef > 0 && CariHesap::HastaKabulVarsaBakiye(dm, istek.HstKabulRef, kilitle, b);
  if (!d.HastaKabulVar)
    return d;
  d.Bakiye = b.Bakiye;
  if (istek.Secili.isEmpty())
    return d;

  QStringList marks;
  QVariantList params{istek.HstKabulRef};
  for (int ref : istek.Secili) {
    marks << QStringLiteral("?");
    params << ref;
  }
  QSqlQuery q = dm.AppConnection.Exec(
      QStringLiteral("SELECT C.REF, C.TIP, COALESCE(C.BORC, 0), COALESCE(C.ALACAK, 0), C.KAYNAK_TIP, C.KAYNAK_REF, "
                     "C.HIZMET_ACK, %1, COALESCE(CASE WHEN %3 THEN C.REF WHEN C.KAYNAK_TIP = 0 THEN (SELECT dx.REF FROM "
                     "TBL_CHISLEM dx WHERE %4 AND dx.KAYNAK_REF = C.KAYNAK_REF AND dx.CARI_REF = C.CARI_REF ORDER BY dx.REF "
                     "LIMIT 1) END, -C.REF) FROM TBL_CHISLEM C WHERE C.CARI_REF = ? AND C.REF IN (%2)")
          .arg(CariHesap::HatAcikSql(QStringLiteral("C")), marks.join(QStringLiteral(", ")),
               CariHesap::HizmetBorcuSql(QStringLiteral("C")), CariHesap::HizmetBorcuSql(QStringLiteral("dx"))),
      params);
  QHash<int, TSatir> okunan;
  while (q.next()) {
    TSatir s;
    s.Ref = q.value(0).toInt();
    s.Tip = q.value(1).toInt();
    s.Borc = q.value(2).toDouble();
    s.Alacak = q.value(3).toDouble();
    s.KaynakTip = q.value(4);
    s.KaynakRef = q.value(5);
    s.HizmetAck = q.value(6).toString();
    s.Acik = KorRound2(q.value(7).toDouble());
    s.AcikSahibi = q.value(8).toInt();
    okunan.insert(s.Ref, s);
  }
  q.finish();
  for (int ref : istek.Secili)
    if (okunan.contains(ref))
      d.Secili << okunan.value(ref);

  if (istek.Tip == 1) {
    QSqlQuery k = dm.AppConnection.Exec(
        QStringLiteral("SELECT KAYNAK_REF, SUM(CASE WHEN TIP = 10 THEN COALESCE(ALACAK, 0) ELSE 0 END) - "
                       "SUM(CASE WHEN TIP = 1 THEN COALESCE(BORC, 0) ELSE 0 END) FROM TBL_CHISLEM "
                       "WHERE CARI_REF = ? AND DURUM = 0 AND KAYNAK_TIP = 0 AND KAYNAK_REF IS NOT NULL GROUP BY KAYNAK_REF"),
        {istek.HstKabulRef});
    while (k.next())
      d.IadeKapasitesi.insert(k.value(0).toString(), KorRound2(std::max(0.0, k.value(1).toDouble())));
  }
  return d;
}

// How much of each chosen row the amount takes, in the order chosen: for a refund up to the
// row's collection and what its service line still has to give back, for the other types
// up to what its line (or the row standing alone) still holds open, shared by the chosen rows
// of one line. What is left over stays unposted (the checks refuse it).
QList<double> Paylar(const TIstek& istek, const TDurum& d)
{
  QList<double> paylar;
  QHash<QString, double> kapasite = d.IadeKapasitesi;
  QHash<int, double> acik;
  for (const TSatir& s : d.Secili)
    if (!acik.contains(s.AcikSahibi))
      acik.insert(s.AcikSahibi, std::max(0.0, s.Acik));
  double kalan = KorRound2(istek.Tutar);
  for (const TSatir& s : d.Secili) {
    double sinir = 0;
    if (istek.Tip == 1) {
      sinir = s.Alacak;
      const QString hat = s.Hat();
      if (!hat.isEmpty())
        sinir = std::min(sinir, kapasite.value(hat));
    } else {
      sinir = acik.value(s.AcikSahibi);
    }
    double pay = kalan >= 0.001 ? KorRound2(std::min(kalan, sinir)) : 0;
    if (pay < 0)
      pay = 0;
    if (istek.Tip == 1 && !s.Hat().isEmpty())
      kapasite[s.Hat()] = KorRound2(kapasite.value(s.Hat()) - pay);
    if (istek.Tip != 1)
      acik[s.AcikSahibi] = KorRound2(acik.value(s.AcikSahibi) - pay);
    kalan = KorRound2(kalan - pay);
    paylar << pay;
  }
  return paylar;
}

void Denetle(const TIstek& istek, const TDurum& d)
{
  if (!d.HastaKabulVar)
    throw EVezneRed(QStringLiteral("Önce bir hasta seçin!"), EVezneRed::Protokol);
  if (!(istek.Tutar > 0))
    throw EVezneRed(QStringLiteral("Tutara bir değer girmelisiniz!"), EVezneRed::Tutar);
  if (!SatirlaraDagitilir(istek.Tip))
    return;
  if (d.Secili.isEmpty())
    throw EVezneRed(QStringLiteral("İşlem yapılacak satırları seçin!"));
  if (istek.Tip == 1) {
    for (const TSatir& s : d.Secili) {
      // A collection row of any amount, one of a few kuruş too: a debt row credits nothing.
      if (!(KorRound2(s.Alacak) > 0))
        throw EVezneRed(QStringLiteral("İade işleminde sadece alacak satırlarını seçebilirsiniz."));
      if (s.Tip != 10)
        throw EVezneRed(QStringLiteral("İade işleminde sadece hastandan tahsilat satırlarını seçebilirsiniz."));
    }
  }
  if (istek.Tip == 10 && istek.Tutar > d.Bakiye + kPay)
    throw EVezneRed(QStringLiteral("Ödeme tutarı borçtan büyük olamaz!"), EVezneRed::Tutar);
  double alabilir = 0;
  for (double p : Paylar(istek, d))
    alabilir += p;
  if (istek.Tutar > KorRound2(alabilir) + kPay) {
    if (istek.Tip == 1)
      throw EVezneRed(QStringLiteral("İade tutarı ödenen tutardan büyük olamaz!"), EVezneRed::Tutar);
    throw EVezneRed(QStringLiteral("Tutar seçili satırların açık tutarından büyük olamaz!"), EVezneRed::Tutar);
  }
}

}  // namespace

bool SatirlaraDagitilir(int Tip)
{
  return Tip != 2 && Tip != 12;
}

void Kontrol(TDM& dm, const TIstek& istek)
{
  Denetle(istek, Oku(dm, istek, false));
}

QStringList Kaydet(TDM& dm, const TIstek& istek, bool* kayiptan, TKayipKayit* kayip)
{
  if (kayiptan)
    *kayiptan = false;
  TFisIstegi fisler;
  QList<int> satirlar;
  TKorTransaction islem(dm);
  try {
    const QDateTime simdi = dm.ServerNow();
    const TDurum d = Oku(dm, istek, true);
    Denetle(istek, d);
    QList<CariHesap::THareket> hareketler;
    const auto yaz = [&](double pay, const TSatir* s) {
      CariHesap::THareket h;
      h.Tip = istek.Tip;
      h.CariRef = istek.HstKabulRef;
      h.Tutar = pay;
      h.Trh = simdi;
      h.VadeTrh = simdi.date();
      h.PersonelRef = istek.PersonelRef;
      h.VezneRef = istek.PersonelRef;
      h.Ack1 = istek.Aciklama;
      if (s) {
        h.OdemeTurRef = istek.OdemeTurRef;
        h.KaynakTip = s->KaynakTip;
        h.KaynakRef = s->KaynakRef;
        h.HizmetAck = s->HizmetAck;
      }
      hareketler << h;
    };
    if (!SatirlaraDagitilir(istek.Tip)) {
      yaz(KorRound2(istek.Tutar), nullptr);
    } else {
      const QList<double> paylar = Paylar(istek, d);
      for (int i = 0; i < d.Secili.size(); ++i)
        if (paylar[i] >= 0.001)
          yaz(paylar[i], &d.Secili[i]);
    }
    satirlar = CariHesap::HareketleriYaz(dm, hareketler);
    // The numbers last, one per row in the order written, taken by the commit itself: the
    // counter is held only inside it, and a save refused before takes none.
    fisler = dm.FisIste(fisturuTAHSILAT, 0, QStringLiteral("TBL_CHISLEM"), QStringLiteral("FIS"), satirlar);
    dm.FisIstegiCommit(islem, fisler);
  } catch (const EDatabaseError& e) {
    islem.Rollback();
    if (!KorOutcomeUnknown(e))
      throw;
    // The commit was sent and its answer lost: the rows' keys tell on the new session.
    TKayipKayit burada;
    TKayipKayit& k = kayip ? *kayip : burada;
    const TKayipSonucu sonuc = k.Ara(dm.AppConnection, QStringLiteral("TBL_CHISLEM"), QStringLiteral("FIS"), satirlar);
    if (sonuc != TKayipSonucu::Kaydedildi)
      throw EVezneKaydedilmedi(k.Metin(sonuc));
    if (kayiptan)
      *kayiptan = true;
    return k.Numaralar();
  }
  // Committed: whatever the read-back of the numbers meets, the rows are stored.
  try {
    return dm.FisNumaralari(fisler);
  } catch (const EKorError&) {
    TKayipKayit burada;
    TKayipKayit& k = kayip ? *kayip : burada;
    k.Commitli(dm.AppConnection, QStringLiteral("TBL_CHISLEM"), QStringLiteral("FIS"), satirlar);
    if (kayiptan)
      *kayiptan = true;
    return k.Numaralar();
  }
}

bool TutarOku(const QString& text, double& value)
{
  QString t = text.trimmed();
  t.remove(QLatin1Char(' '));
  if (t.isEmpty())
    return false;
  try {
    // Read as every box reads an amount: "1.000" is a thousand, "1,234.56" reads two ways.
    value = KorSayiOku(QString(), t, 2);
    return true;
  } catch (const EKorError&) {
    return false;
  }
}

}  // namespace Vezne
