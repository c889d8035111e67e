#pragma once
// A service line's whole money state as the database holds it: its prices, totals, discounts
// and amounts, its own debt row on the admission's account, the staff share rows, and the
// cash-desk movements on the line with their signs and receipt numbers. Read back after a
// screen or a rule saved, and compared with what the pricing rule computes, so a test sees
// every amount, not a count of lines.
//
//   TParaDurumu beklenen = TParaDurumu::Hesapla({.KurumFiyat = 120, .KisiFiyat = 25}, kKabul);
//   beklenen.HakedisEkle(kDoktor, 10);
//   PARA_DURUMU(ParaDurumuOku(dm.AppConnection, line), beklenen);
#include "CariHesap.h"
#include "KorConnection.h"
#include "KorMoney.h"

#include <QList>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <optional>

struct TParaHareketi {  // one TBL_CHISLEM row
  int Tip = 0;
  int CariRef = 0;
  double Tutar = 0, Borc = 0, Alacak = 0, KisiFark = 0;
  QString Fis;  // receipt number; empty on the rule's own rows
  bool Vezne = false;  // VEZNE_REF set: a cash-desk row

  QString Metin() const
  {
    return QStringLiteral("tip %1, cari %2, TUTAR %3, BORC %4, ALACAK %5, fark %6, fiş '%7'%8")
        .arg(Tip)
        .arg(CariRef)
        .arg(Tutar, 0, 'f', 2)
        .arg(Borc, 0, 'f', 2)
        .arg(Alacak, 0, 'f', 2)
        .arg(KisiFark, 0, 'f', 2)
        .arg(Fis, Vezne ? QStringLiteral(", vezne") : QString());
  }
};

// The prices and discounts a line is given; the amounts follow from them.
struct THizmetGirdisi {
  double KurumFiyat = 0, KisiFiyat = 0;
  double KurumMiktar = 1, KisiMiktar = 1;
  double KurumIndirimYuzde = 0, KisiIndirimYuzde = 0;
  double KisiFark = 0;
  int MedulaDurum = 1;  // 0 or less: no debt row
};
Q_DECLARE_METATYPE(THizmetGirdisi)

struct TParaDurumu {
  bool Var = false;  // the line exists
  double KurumFiyat = 0, KurumMiktar = 0, KurumToplam = 0, KurumIndirimYuzde = 0, KurumIndirim = 0, KurumTutar = 0;
  double KisiFiyat = 0, KisiMiktar = 0, KisiToplam = 0, KisiIndirimYuzde = 0, KisiIndirim = 0, KisiTutar = 0;
  double KisiFark = 0, Toplam = 0, Indirim = 0, Tutar = 0;
  QList<TParaHareketi> Borc;     // the line's own debt rows (one at most when sound)
  QList<TParaHareketi> Hakedis;  // staff share rows (type 30)
  QList<TParaHareketi> Vezne;    // cash-desk movements on the line, in key order

  // What the pricing rule stores for a line of these prices on this admission's account:
  // each side's total is quantity × price, its discount the rate's share of it, its amount
  // the total less the discount; the line's amount is the two sides' sum; the patient owes
  // the person's amount (and difference) when the line is sent or kept out of MEDULA.
  static TParaDurumu Hesapla(const THizmetGirdisi& g, int hstKabulRef)
  {
    TParaDurumu d;
    d.Var = true;
    d.KurumFiyat = g.KurumFiyat;
    d.KurumMiktar = g.KurumMiktar;
    d.KurumToplam = KorRound2(g.KurumMiktar * g.KurumFiyat);
    d.KurumIndirimYuzde = g.KurumIndirimYuzde;
    d.KurumIndirim = KorRound2(d.KurumToplam * g.KurumIndirimYuzde / 100.0);
    d.KurumTutar = KorRound2(d.KurumToplam - d.KurumIndirim);
    d.KisiFiyat = g.KisiFiyat;
    d.KisiMiktar = g.KisiMiktar;
    d.KisiToplam = KorRound2(g.KisiMiktar * g.KisiFiyat);
    d.KisiIndirimYuzde = g.KisiIndirimYuzde;
    d.KisiIndirim = KorRound2(d.KisiToplam * g.KisiIndirimYuzde / 100.0);
    d.KisiTutar = KorRound2(d.KisiToplam - d.KisiIndirim);
    d.KisiFark = g.KisiFark;
    d.Toplam = KorRound2(d.KurumToplam + d.KisiToplam);
    d.Indirim = KorRound2(d.KurumIndirim + d.KisiIndirim);
    d.Tutar = KorRound2(d.KurumTutar + d.KisiTutar);
    if ((d.KisiTutar > 0 || d.KisiFark > 0) && g.MedulaDurum > 0)
      d.Borc.append(Satir(0, hstKabulRef, d.KisiTutar, d.KisiFark, QString(), false));
    return d;
  }
  // The performing staff member's share at this rate of the line's amount.
  TParaDurumu& HakedisEkle(int personelRef, double yuzde)
  {
    const double t = KorRound2(Tutar / 100.0 * yuzde);
    Hakedis.append(Satir(30, personelRef, t, 0, QString(), false));
    return *this;
  }
  // A cash-desk row on the line: a credit (types 10 to 19) stands as a negative amount.
  TParaDurumu& VezneEkle(int tip, int hstKabulRef, double pay, const QString& fis)
  {
    const double t = (tip >= 10 && tip <= 19) ? -pay : pay;
    Vezne.append(Satir(tip, hstKabulRef, t, 0, fis, true));
    return *this;
  }
  // A row of a signed amount, split into its debit and credit as the account rule splits it.
  static TParaHareketi Satir(int tip, int cari, double tutar, double fark, const QString& fis, bool vezne)
  {
    TParaHareketi r;
    r.Tip = tip;
    r.CariRef = cari;
    r.Tutar = tutar;
    r.Borc = tutar > 0 ? tutar : 0.0;
    r.Alacak = tutar < 0 ? -tutar : 0.0;
    r.KisiFark = fark;
    r.Fis = fis;
    r.Vezne = vezne;
    return r;
  }

  QStringList Satirlar() const
  {
    if (!Var)
      return {QStringLiteral("satır yok")};
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    QStringList s{
        QStringLiteral("kurum: fiyat %1 × %2 = %3, indirim yüzde %4 = %5, tutar %6")
            .arg(n(KurumFiyat), n(KurumMiktar), n(KurumToplam), n(KurumIndirimYuzde), n(KurumIndirim), n(KurumTutar)),
        QStringLiteral("kişi: fiyat %1 × %2 = %3, indirim yüzde %4 = %5, tutar %6, fark %7")
            .arg(n(KisiFiyat), n(KisiMiktar), n(KisiToplam), n(KisiIndirimYuzde), n(KisiIndirim), n(KisiTutar), n(KisiFark)),
        QStringLiteral("satır: toplam %1, indirim %2, TUTAR %3").arg(n(Toplam), n(Indirim), n(Tutar))};
    for (const auto& r : Borc)
      s << QStringLiteral("borç: ") + r.Metin();
    for (const auto& r : Hakedis)
      s << QStringLiteral("hakediş: ") + r.Metin();
    for (const auto& r : Vezne)
      s << QStringLiteral("vezne: ") + r.Metin();
    return s;
  }
  bool operator==(const TParaDurumu& o) const { return Satirlar() == o.Satirlar(); }

  // The lines that differ, "- expected / + stored", for a failure message.
  static QString Fark(const TParaDurumu& okunan, const TParaDurumu& beklenen)
  {
    const QStringList a = okunan.Satirlar(), b = beklenen.Satirlar();
    QStringList out;
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
      const QString x = i < a.size() ? a[i] : QStringLiteral("(yok)");
      const QString y = i < b.size() ? b[i] : QStringLiteral("(yok)");
      if (x != y)
        out << QStringLiteral("  - beklenen %1\n  + okunan   %2").arg(y, x);
    }
    return QStringLiteral("para durumu farklı:\n") + out.join(QLatin1Char('\n'));
  }
};

namespace ParaDurumuDetay {
inline double D(const QSqlQuery& q, int i) { return KorRound2(q.value(i).toDouble()); }
inline QList<TParaHareketi> Hareketler(TKorConnection& c, const QString& where, int line)
{
  QList<TParaHareketi> out;
  QSqlQuery q = c.Exec(QStringLiteral("SELECT TIP, CARI_REF, TUTAR, BORC, ALACAK, KISI_FARK_TUTAR, COALESCE(FIS, ''), "
                                      "VEZNE_REF IS NOT NULL FROM TBL_CHISLEM C WHERE C.KAYNAK_REF = ? AND (%1) ORDER BY REF")
                           .arg(where),
                       {line});
  while (q.next()) {
    TParaHareketi r;
    r.Tip = q.value(0).toInt();
    r.CariRef = q.value(1).toInt();
    r.Tutar = D(q, 2);
    r.Borc = D(q, 3);
    r.Alacak = D(q, 4);
    r.KisiFark = D(q, 5);
    r.Fis = q.value(6).toString();
    r.Vezne = q.value(7).toBool();
    out.append(r);
  }
  return out;
}
}  // namespace ParaDurumuDetay

// Reads the line's money state back: amounts to the cent, every row on the line.
inline TParaDurumu ParaDurumuOku(TKorConnection& c, int line)
{
  using ParaDurumuDetay::D;
  TParaDurumu d;
  QSqlQuery q = c.Exec(QStringLiteral("SELECT KURUM_FIYAT, KURUM_MIKTAR, KURUM_TOPLAM, KURUM_INDIRIM_YUZDE, KURUM_INDIRIM, KURUM_TUTAR, "
                                      "KISI_FIYAT, KISI_MIKTAR, KISI_TOPLAM, KISI_INDIRIM_YUZDE, KISI_INDIRIM, KISI_TUTAR, "
                                      "KISI_FARK_TUTAR, TOPLAM, INDIRIM, TUTAR FROM TBL_ALINAN_HIZMET WHERE REF = ?"),
                       {line});
  if (q.next()) {
    d.Var = true;
    double* f[] = {&d.KurumFiyat, &d.KurumMiktar, &d.KurumToplam, &d.KurumIndirimYuzde, &d.KurumIndirim, &d.KurumTutar,
                   &d.KisiFiyat,  &d.KisiMiktar,  &d.KisiToplam,  &d.KisiIndirimYuzde,  &d.KisiIndirim,  &d.KisiTutar,
                   &d.KisiFark,   &d.Toplam,      &d.Indirim,     &d.Tutar};
    for (int i = 0; i < 16; ++i)
      *f[i] = D(q, i);
  }
  // The line's own debt row as the account rules tell it apart from the desk's rows on it.
  const QString borc = CariHesap::HizmetBorcuSql(QStringLiteral("C"));
  d.Borc = ParaDurumuDetay::Hareketler(c, borc, line);
  d.Hakedis = ParaDurumuDetay::Hareketler(c, QStringLiteral("C.KAYNAK_TIP = 30"), line);
  d.Vezne = ParaDurumuDetay::Hareketler(c, QStringLiteral("C.KAYNAK_TIP = 0 AND NOT (%1)").arg(borc), line);
  return d;
}

// Compares a read-back with the expected state, naming every line that differs.
#define PARA_DURUMU(okunan, beklenen)                                                          \
  do {                                                                                         \
    const TParaDurumu para_okunan_ = (okunan);                                                 \
    const TParaDurumu para_beklenen_ = (beklenen);                                             \
    QVERIFY2(para_okunan_ == para_beklenen_, qPrintable(TParaDurumu::Fark(para_okunan_, para_beklenen_))); \
  } while (0)
