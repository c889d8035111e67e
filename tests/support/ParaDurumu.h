#pragma once
// A service line's whole money state as the database holds it: its prices, totals, discounts
// and amounts, its own debt row on the admission's account, the staff share rows, and the
// cash-desk movements on the line with their signs and receipt numbers. Read back after a
// screen or a rule saved, and compared with what the pricing rule computes, so a test sees
// every amount, not a count of lines.
//
// An invoice's money state the same way: its lines' amounts, the header's totals, discount,
// VAT bases and rates and grand total (`TFaturaDurumu`, `FaturaDurumuOku`, `FATURA_DURUMU`),
// and the institution's account rows a visit closing moves the patient's debt to
// (`KurumHareketleriOku`).
//
//   TParaDurumu beklenen = TParaDurumu::Hesapla({.KurumFiyat = 120, .KisiFiyat = 25}, kKabul);
//   beklenen.HakedisEkle(kDoktor, 10);
//   PARA_DURUMU(ParaDurumuOku(dm.AppConnection, line), beklenen);
#include "CariHesap.h"
#include "KorConnection.h"
#include "KorMoney.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <optional>

// The lines of two read-backs that differ, "- expected / + stored", for a failure message.
inline QString DurumFarki(const QString& baslik, const QStringList& okunan, const QStringList& beklenen)
{
  QStringList out{baslik};
  for (qsizetype i = 0; i < qMax(okunan.size(), beklenen.size()); ++i) {
    const QString x = i < okunan.size() ? okunan[i] : QStringLiteral("(yok)");
    const QString y = i < beklenen.size() ? beklenen[i] : QStringLiteral("(yok)");
    if (x != y)
      out << QStringLiteral("  - beklenen %1\n  + okunan   %2").arg(y, x);
  }
  return out.join(QLatin1Char('\n'));
}

struct TParaHareketi {  // one TBL_CHISLEM row
  int Tip = 0;
  int CariRef = 0;
  double Tutar = 0, Borc = 0, Alacak = 0, KisiFark = 0;
  QString Fis;         // receipt number; empty on the rule's own rows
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
  // The line once MEDULA has paid this amount for it: the institution's whole share, with no
  // discount of its own; the line's sums follow, and the staff share (given again, at its
  // rate) with them; the patient's part stays.
  TParaDurumu& KurumOdendi(double tutar, int personelRef = 0, double yuzde = 0)
  {
    KurumToplam = KurumTutar = KorRound2(tutar);
    KurumIndirimYuzde = KurumIndirim = 0;
    Toplam = KorRound2(KurumToplam + KisiToplam);
    Indirim = KisiIndirim;
    Tutar = KorRound2(KurumTutar + KisiTutar);
    Hakedis.clear();
    if (personelRef > 0)
      HakedisEkle(personelRef, yuzde);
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

  static QString Fark(const TParaDurumu& okunan, const TParaDurumu& beklenen)
  {
    return DurumFarki(QStringLiteral("para durumu farklı:"), okunan.Satirlar(), beklenen.Satirlar());
  }
};

namespace ParaDurumuDetay {
inline double D(const QSqlQuery& q, int i) { return KorRound2(q.value(i).toDouble()); }
// One movement of a query selecting TIP, CARI_REF, TUTAR, BORC, ALACAK, KISI_FARK_TUTAR, FIS,
// and whether VEZNE_REF is set, in that order.
inline TParaHareketi Hareket(const QSqlQuery& q)
{
  TParaHareketi r;
  r.Tip = q.value(0).toInt();
  r.CariRef = q.value(1).toInt();
  r.Tutar = D(q, 2);
  r.Borc = D(q, 3);
  r.Alacak = D(q, 4);
  r.KisiFark = D(q, 5);
  r.Fis = q.value(6).toString();
  r.Vezne = q.value(7).toBool();
  return r;
}
inline QList<TParaHareketi> Hareketler(TKorConnection& c, const QString& where, int line)
{
  QList<TParaHareketi> out;
  QSqlQuery q = c.Exec(QStringLiteral("SELECT TIP, CARI_REF, TUTAR, BORC, ALACAK, KISI_FARK_TUTAR, COALESCE(FIS, ''), "
                                      "VEZNE_REF IS NOT NULL FROM TBL_CHISLEM C WHERE C.KAYNAK_REF = ? AND (%1) ORDER BY REF")
                           .arg(where),
                       {line});
  while (q.next())
    out.append(Hareket(q));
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
                   &d.KisiFiyat, &d.KisiMiktar, &d.KisiToplam, &d.KisiIndirimYuzde, &d.KisiIndirim, &d.KisiTutar,
                   &d.KisiFark, &d.Toplam, &d.Indirim, &d.Tutar};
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

// Gives a stored line the amounts the pricing rule computes from these prices, and its own
// debt row, written straight to the tables: a line as a visit screen left it, for a test of
// what another screen does to it. Returns that state, to compare with afterwards.
inline TParaDurumu ParaDurumuYaz(TKorConnection& c, int line, int hstKabulRef, const THizmetGirdisi& g, int personelRef = 0,
                                 double hakedisYuzde = 0)
{
  TParaDurumu d = TParaDurumu::Hesapla(g, hstKabulRef);
  if (personelRef > 0)
    d.HakedisEkle(personelRef, hakedisYuzde);
  c.Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET MEDULA_DURUM = ?, KURUM_FIYAT = ?, KURUM_MIKTAR = ?, KURUM_TOPLAM = ?, "
                        "KURUM_INDIRIM_YUZDE = ?, KURUM_INDIRIM = ?, KURUM_TUTAR = ?, KISI_FIYAT = ?, KISI_MIKTAR = ?, "
                        "KISI_TOPLAM = ?, KISI_INDIRIM_YUZDE = ?, KISI_INDIRIM = ?, KISI_TUTAR = ?, KISI_FARK_TUTAR = ?, "
                        "MIKTAR = ?, FIYAT = ?, TOPLAM = ?, INDIRIM = ?, TUTAR = ? WHERE REF = ?"),
         {g.MedulaDurum, d.KurumFiyat, d.KurumMiktar, d.KurumToplam, d.KurumIndirimYuzde, d.KurumIndirim, d.KurumTutar,
          d.KisiFiyat, d.KisiMiktar, d.KisiToplam, d.KisiIndirimYuzde, d.KisiIndirim, d.KisiTutar, d.KisiFark, d.KurumMiktar,
          d.KurumFiyat, d.Toplam, d.Indirim, d.Tutar, line});
  c.Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE KAYNAK_TIP IN (0, 30) AND KAYNAK_REF = ?"), {line});
  for (const TParaHareketi& r : d.Hakedis)
    c.Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, "
                          "KISI_FARK_TUTAR, FIS, ODEME_TUR_REF, DURUM) VALUES ((SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_CHISLEM), "
                          "30, ?, 30, ?, ?, ?, ?, 0, '', -1, 0)"),
           {r.CariRef, line, r.Tutar, r.Borc, r.Alacak});
  for (const TParaHareketi& r : d.Borc)
    c.Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR, BORC, ALACAK, "
                          "KISI_FARK_TUTAR, FIS, DURUM) VALUES ((SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_CHISLEM), "
                          "0, ?, 0, ?, ?, ?, ?, ?, '', 0)"),
           {r.CariRef, line, r.Tutar, r.Borc, r.Alacak, r.KisiFark});
  return d;
}

// Compares a read-back with the expected state, naming every line that differs.
#define PARA_DURUMU(okunan, beklenen)                                                                      \
  do {                                                                                                     \
    const TParaDurumu para_okunan_ = (okunan);                                                             \
    const TParaDurumu para_beklenen_ = (beklenen);                                                         \
    QVERIFY2(para_okunan_ == para_beklenen_, qPrintable(TParaDurumu::Fark(para_okunan_, para_beklenen_))); \
  } while (0)

// One TBL_FATURA_SATIR row's money.
struct TFaturaSatiri {
  QString Kod;
  double Miktar = 0, Fiyat = 0, Ind = 0, Kdv = 0, AraTop = 0, TopInd = 0, TopKdv = 0, Toplam = 0;

  // A line's amounts as the invoice screens compute them: the subtotal is quantity × price,
  // the discount the rate's share of it, the VAT the rate's share of what is left, the total
  // the subtotal less the discount plus the VAT.
  static TFaturaSatiri Hesapla(const QString& kod, double miktar, double fiyat, double kdv, double ind = 0)
  {
    const double araTop = KorRound2(miktar * fiyat);
    TFaturaSatiri s = Tutarlardan(kod, miktar, fiyat, kdv, araTop, KorRound2(ind * araTop / 100.0));
    s.Ind = ind;
    return s;
  }
  // A line written from services' amounts: its subtotal and discount as the services hold them
  // (a bulk line's subtotal is not its quantity × price), the VAT and total computed from them.
  static TFaturaSatiri Tutarlardan(const QString& kod, double miktar, double fiyat, double kdv, double araTop, double topInd)
  {
    TFaturaSatiri s;
    s.Kod = kod;
    s.Miktar = miktar;
    s.Fiyat = fiyat;
    s.Kdv = kdv;
    s.AraTop = KorRound2(araTop);
    s.TopInd = KorRound2(topInd);
    s.TopKdv = KorRound2(kdv * (s.AraTop - s.TopInd) / 100.0);
    s.Toplam = KorRound2(s.AraTop - s.TopInd + s.TopKdv);
    return s;
  }
  QString Metin() const
  {
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    return QStringLiteral("'%1' %2 × %3, indirim yüzde %4, KDV %5: ara %6, indirim %7, KDV %8, toplam %9")
        .arg(Kod, n(Miktar), n(Fiyat), n(Ind), n(Kdv), n(AraTop), n(TopInd), n(TopKdv), n(Toplam));
  }
};

// An invoice header's money and the lines it was totalled from.
struct TFaturaDurumu {
  bool Var = false;
  QString FisNo;
  int Tipi = 0;
  double Toplam = 0, IndirimOran = 0, IndirimTutar = 0;
  double KdvOran[3] = {-1, -1, -1}, KdvMatrah[3] = {0, 0, 0}, KdvTutar[3] = {0, 0, 0};
  double KdvMatrahToplam = 0, KdvTutarToplam = 0, Tutar = 0;
  QList<TFaturaSatiri> Satirlar;  // in SATIR order

  // The header the totals rule computes from these lines: the total is the subtotals less the
  // line discounts; the invoice discount is its rate's share of that; the lines are grouped by
  // VAT rate, ascending, one slot each, a slot's base its lines' net less the invoice discount's
  // rate, its VAT the rate's share of the base; the grand total is VAT + total - discount, and a
  // grand total one cent off a whole amount is made whole by the first slot's VAT.
  static TFaturaDurumu Hesapla(const QString& fisNo, int tipi, const QList<TFaturaSatiri>& satirlar, double indirimOran = 0)
  {
    TFaturaDurumu d;
    d.Var = true;
    d.FisNo = fisNo;
    d.Tipi = tipi;
    d.Satirlar = satirlar;
    d.IndirimOran = indirimOran;
    double ara = 0, ind = 0;
    QMap<double, double> gruplar;  // rate → net of its lines
    for (const TFaturaSatiri& s : satirlar) {
      ara += s.AraTop;
      ind += s.TopInd;
      if (!(s.Kod.isEmpty() && s.AraTop == 0 && s.TopInd == 0 && s.TopKdv == 0))
        gruplar[s.Kdv] += s.AraTop - s.TopInd;
    }
    if (gruplar.size() > 3)
      return d;  // such an invoice is refused: nothing to compute
    d.Toplam = KorRound2(ara - ind);
    d.IndirimTutar = KorRound2(indirimOran * (ara - ind) / 100.0);
    int n = 0;
    for (auto g = gruplar.cbegin(); g != gruplar.cend(); ++g, ++n) {
      const double matrah = g.value() - indirimOran * g.value() / 100.0;
      d.KdvOran[n] = g.key();
      d.KdvMatrah[n] = KorRound2(matrah);
      d.KdvTutar[n] = KorRound2(g.key() * matrah / 100.0);
      d.KdvMatrahToplam += matrah;
      d.KdvTutarToplam += d.KdvTutar[n];
    }
    d.KdvMatrahToplam = KorRound2(d.KdvMatrahToplam);
    d.KdvTutarToplam = KorRound2(d.KdvTutarToplam);
    d.Tutar = KorRound2(d.KdvTutarToplam + d.Toplam - d.IndirimTutar);
    const double kurus = KorRound2(d.Tutar - KorRoundWhole(d.Tutar));
    if (qAbs(qAbs(kurus) - 0.01) < 0.0001 && d.KdvTutar[0] > 0) {
      d.KdvTutar[0] = KorRound2(d.KdvTutar[0] - kurus);
      d.KdvTutarToplam = KorRound2(d.KdvTutarToplam - kurus);
      d.Tutar = KorRound2(d.KdvTutarToplam + d.Toplam - d.IndirimTutar);
    }
    return d;
  }

  QStringList Metin() const
  {
    if (!Var)
      return {QStringLiteral("fatura yok")};
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    QStringList s{QStringLiteral("fatura '%1' türü %2").arg(FisNo).arg(Tipi),
                  QStringLiteral("toplam %1, indirim yüzde %2 = %3").arg(n(Toplam), QString::number(IndirimOran, 'f', 4), n(IndirimTutar))};
    for (int i = 0; i < 3; ++i)
      s << QStringLiteral("KDV%1: oran %2, matrah %3, tutar %4").arg(i + 1).arg(n(KdvOran[i]), n(KdvMatrah[i]), n(KdvTutar[i]));
    s << QStringLiteral("KDV matrahı %1, KDV %2, genel toplam %3").arg(n(KdvMatrahToplam), n(KdvTutarToplam), n(Tutar));
    for (qsizetype i = 0; i < Satirlar.size(); ++i)
      s << QStringLiteral("satır %1: ").arg(i + 1) + Satirlar[i].Metin();
    return s;
  }
  bool operator==(const TFaturaDurumu& o) const { return Metin() == o.Metin(); }
  static QString Fark(const TFaturaDurumu& okunan, const TFaturaDurumu& beklenen)
  {
    return DurumFarki(QStringLiteral("fatura durumu farklı:"), okunan.Metin(), beklenen.Metin());
  }
};

// Reads an invoice's money state back: the header's totals to the cent and its lines by SATIR.
inline TFaturaDurumu FaturaDurumuOku(TKorConnection& c, int fatura)
{
  using ParaDurumuDetay::D;
  TFaturaDurumu d;
  QSqlQuery q = c.Exec(QStringLiteral("SELECT COALESCE(FISNO, ''), TIPI, TOPLAM, INDIRIM_ORAN, INDIRIM_TUTAR, "
                                      "KDV1_ORAN, KDV1_MATRAH, KDV1_TUTAR, KDV2_ORAN, KDV2_MATRAH, KDV2_TUTAR, "
                                      "KDV3_ORAN, KDV3_MATRAH, KDV3_TUTAR, KDV_MATRAH, KDV_TUTAR, TUTAR FROM TBL_FATURA WHERE REF = ?"),
                       {fatura});
  if (!q.next())
    return d;
  d.Var = true;
  d.FisNo = q.value(0).toString();
  d.Tipi = q.value(1).toInt();
  d.Toplam = D(q, 2);
  d.IndirimOran = qRound64(q.value(3).toDouble() * 10000) / 10000.0;
  d.IndirimTutar = D(q, 4);
  for (int i = 0; i < 3; ++i) {
    d.KdvOran[i] = q.value(5 + 3 * i).isNull() ? -1 : D(q, 5 + 3 * i);
    d.KdvMatrah[i] = D(q, 6 + 3 * i);
    d.KdvTutar[i] = D(q, 7 + 3 * i);
  }
  d.KdvMatrahToplam = D(q, 14);
  d.KdvTutarToplam = D(q, 15);
  d.Tutar = D(q, 16);
  q.finish();
  QSqlQuery s = c.Exec(QStringLiteral("SELECT COALESCE(STKOD, ''), MIKTAR, FIYAT, IND, KDV, ARATOP, TOP_IND, TOP_KDV, TOPLAM "
                                      "FROM TBL_FATURA_SATIR WHERE FISREF = ? ORDER BY SATIR, REF"),
                       {fatura});
  while (s.next()) {
    TFaturaSatiri r;
    r.Kod = s.value(0).toString();
    double* f[] = {&r.Miktar, &r.Fiyat, &r.Ind, &r.Kdv, &r.AraTop, &r.TopInd, &r.TopKdv, &r.Toplam};
    for (int i = 0; i < 8; ++i)
      *f[i] = D(s, i + 1);
    d.Satirlar.append(r);
  }
  return d;
}
// The invoice of a kind on an admission (0 when it has none), for the reads above.
inline int FaturaRefBul(TKorConnection& c, int hstKabulRef, int tipi)
{
  return c.Scalar(QStringLiteral("SELECT COALESCE(MIN(REF), 0) FROM TBL_FATURA WHERE HSTKABUL_REF = ? AND TIPI = ?"),
                  {hstKabulRef, tipi})
      .toInt();
}

#define FATURA_DURUMU(okunan, beklenen)                                                                              \
  do {                                                                                                               \
    const TFaturaDurumu fatura_okunan_ = (okunan);                                                                   \
    const TFaturaDurumu fatura_beklenen_ = (beklenen);                                                               \
    QVERIFY2(fatura_okunan_ == fatura_beklenen_, qPrintable(TFaturaDurumu::Fark(fatura_okunan_, fatura_beklenen_))); \
  } while (0)

// The rows a visit closing moves an admission's debt with: its transfer rows on the admission
// (type 0, no source, a credit of what moved) and the institution unit's rows made from each
// (type 40, a debit of the same), in key order.
inline QList<TParaHareketi> KurumHareketleriOku(TKorConnection& c, int hstKabulRef)
{
  QList<TParaHareketi> out;
  const QString transfer = QStringLiteral("T.TIP = 0 AND T.KAYNAK_TIP IS NULL AND T.CARI_REF = ? AND T.ACK1 = 'Borcun kuruma transferi'");
  QSqlQuery q = c.Exec(QStringLiteral("SELECT C.TIP, C.CARI_REF, C.TUTAR, C.BORC, C.ALACAK, C.KISI_FARK_TUTAR, COALESCE(C.FIS, ''), "
                                      "C.VEZNE_REF IS NOT NULL FROM TBL_CHISLEM C WHERE C.REF IN (SELECT T.REF FROM TBL_CHISLEM T "
                                      "WHERE %1) OR (C.TIP = 40 AND C.KAYNAK_TIP = 2 AND C.KAYNAK_REF IN (SELECT T.REF FROM "
                                      "TBL_CHISLEM T WHERE %1)) ORDER BY C.REF")
                           .arg(transfer),
                       {hstKabulRef, hstKabulRef});
  while (q.next())
    out.append(ParaDurumuDetay::Hareket(q));
  return out;
}
// Movements as text, one a row, for a QCOMPARE that names the row that differs.
inline QStringList HareketMetinleri(const QList<TParaHareketi>& rows)
{
  QStringList s;
  for (const TParaHareketi& r : rows)
    s << r.Metin();
  return s;
}
