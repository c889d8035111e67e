// Invoice totals, laboratory flags, stored grid layouts, recent values,
// phone numbers and the VEM constants.
#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorMoney.h"
#include "KorSayi.h"
#include "KorText.h"

#include <QLocale>

namespace {
double DMServicesNum(TKorDataSet& ds, const QString& f) { return ds.FieldByName(f).AsFloat(); }
// Writes one named field of the current record. Nothing is posted here, so a caller that wants the
// row stored must call Post itself.
void DMServicesSet(TKorDataSet& ds, const QString& f, const QVariant& v) { ds.FieldByName(f).SetValue(v); }

// Restores the header's controls and the TUTAR tag however the computation ends.
struct TTotalsGuard {
  TKorDataSet& ds;
  int tutar;
  int oldTag;
  // A negative index from FindField means the dataset has no TUTAR column; the tag is then left
  // alone, here and in the destructor. Otherwise the tag reads 1 throughout the computation,
  // including the final write to TUTAR.
  TTotalsGuard(TKorDataSet& d) : ds(d), tutar(d.FindField(QStringLiteral("TUTAR"))), oldTag(0)
  {
    ds.DisableControls();
    if (tutar >= 0) {
      oldTag = ds.Fields(tutar).Tag();
      ds.Fields(tutar).SetTag(1);
    }
  }
  // Undoes the constructor in reverse order, so the old tag is back before the controls are
  // enabled. It also runs when the rate check throws.
  ~TTotalsGuard()
  {
    if (tutar >= 0)
      ds.Fields(tutar).SetTag(oldTag);
    ds.EnableControls();
  }
};
}  // namespace

// Sums the detail lines twice, once over the whole invoice and once per VAT rate, and writes the
// results into the current header record. There is no Post here, so storing the header is left to
// the caller.
void TDM::FaturaToplamBul(TKorDataSet& DataSet, const QString& DetailTableName)
{
  TTotalsGuard guard(DataSet);
  const QString detail = KorSqlTableName(DetailTableName);
  const QVariant key = DataSet.FieldByName(QStringLiteral("REF")).Value();
  const double oran = DMServicesNum(DataSet, QStringLiteral("INDIRIM_ORAN"));

  // SUM over no rows is NULL; COALESCE makes it 0, so an invoice without lines totals 0. The table
  // name goes in as text because SQL cannot bind an identifier, while the key is bound.
  QSqlQuery sums = AppConnection.Exec(QStringLiteral(
                                          "SELECT COALESCE(SUM(ARATOP), 0), COALESCE(SUM(TOP_IND), 0), COALESCE(SUM(TOP_KDV), 0), COALESCE(SUM(TOPLAM), 0) "
                                          "FROM %1 WHERE FISREF = ?")
                                          .arg(detail),
                                      {key});
  double aratop = 0, topInd = 0, topKdv = 0;
  if (sums.next()) {
    aratop = sums.value(0).toDouble();
    topInd = sums.value(1).toDouble();
    topKdv = sums.value(2).toDouble();
  }
  sums.finish();

  double toplam = aratop - topInd;
  // The header discount is taken after the line discounts: ARATOP 1000 less TOP_IND 100 leaves
  // 900, and an INDIRIM_ORAN of 10 gives 90.00.
  const double indirim = KorRound2(oran * toplam / 100.0);
  // TOPLAM, KDV_MATRAH and KDV_TUTAR are first values and are overwritten at the end, the last two
  // from the per-rate groups. INDIRIM_TUTAR is final here.
  DMServicesSet(DataSet, QStringLiteral("TOPLAM"), toplam);
  DMServicesSet(DataSet, QStringLiteral("INDIRIM_TUTAR"), indirim);
  DMServicesSet(DataSet, QStringLiteral("KDV_MATRAH"), toplam - indirim);
  DMServicesSet(DataSet, QStringLiteral("KDV_TUTAR"), KorRound2(topKdv - oran * topKdv / 100.0));

  // A line with nothing in it yet (just added, no code and no amount) takes no rate slot.
  QSqlQuery groups = AppConnection.Exec(QStringLiteral(
                                            "SELECT KDV, COALESCE(SUM(ARATOP), 0), COALESCE(SUM(TOP_IND), 0) FROM %1 WHERE FISREF = ? "
                                            "AND NOT (COALESCE(STKOD, '') = '' AND COALESCE(ARATOP, 0) = 0 AND COALESCE(TOP_IND, 0) = 0 AND COALESCE(TOP_KDV, 0) = 0) "
                                            "GROUP BY KDV ORDER BY KDV")
                                            .arg(detail),
                                        {key});
  struct TGroup {
    double rate, aratop, ind;
  };
  // The query's order by KDV carries over to the slots, so slot 1 gets the lowest rate. The cent
  // adjustment below works on that slot.
  QList<TGroup> rates;
  while (groups.next())
    rates.append({groups.value(0).toDouble(), groups.value(1).toDouble(), groups.value(2).toDouble()});
  groups.finish();
  // The header has three rate slots: an invoice of more rates cannot be totalled.
  if (rates.size() > 3) {
    QStringList oranlar;
    for (const TGroup& g : rates)
      oranlar << QLocale(QLocale::Turkish).toString(g.rate, 'f', QLocale::FloatingPointShortest);
    throw EKorError(QStringLiteral("Bir faturada en çok üç ayrı KDV oranı olabilir; satırlarda %1 oran var (%2).")
                        .arg(rates.size())
                        .arg(oranlar.join(QStringLiteral(", "))));
  }

  // All three slots are reset first, so a rate that has left the invoice does not linger from an
  // earlier run. The rate -1 tells an empty slot from a real rate of 0.
  for (int n = 1; n <= 3; ++n) {
    DMServicesSet(DataSet, QStringLiteral("KDV%1_ORAN").arg(n), -1);
    DMServicesSet(DataSet, QStringLiteral("KDV%1_MATRAH").arg(n), 0.0);
    DMServicesSet(DataSet, QStringLiteral("KDV%1_TUTAR").arg(n), 0.0);
  }
  double kdvMatrah = 0, kdvTutar = 0;
  for (int i = 0; i < rates.size(); ++i) {
    const QString n = QString::number(i + 1);
    // The header discount is spread over each rate in proportion. At rate 20 with aratop 1000, ind
    // 100 and oran 10, base is 900 - 90 = 810 and vat is 162.00.
    const double base = (rates[i].aratop - rates[i].ind) - oran * (rates[i].aratop - rates[i].ind) / 100.0;
    const double vat = KorRound2(rates[i].rate * base / 100.0);
    DMServicesSet(DataSet, QStringLiteral("KDV") + n + QStringLiteral("_ORAN"), rates[i].rate);
    DMServicesSet(DataSet, QStringLiteral("KDV") + n + QStringLiteral("_MATRAH"), base);
    DMServicesSet(DataSet, QStringLiteral("KDV") + n + QStringLiteral("_TUTAR"), vat);
    kdvMatrah += base;
    kdvTutar += vat;
  }
  // The bases are rounded in the slots only after their exact values were summed. Two bases of
  // 10.004 become 10.00 each, while kdvMatrah becomes 20.01, so the slots need not add up to the
  // header to the cent.
  for (int n = 1; n <= 3; ++n)
    for (const QString& f : {QStringLiteral("KDV%1_MATRAH").arg(n), QStringLiteral("KDV%1_TUTAR").arg(n)})
      DMServicesSet(DataSet, f, KorRound2(DMServicesNum(DataSet, f)));
  toplam = KorRound2(toplam);
  kdvMatrah = KorRound2(kdvMatrah);
  kdvTutar = KorRound2(kdvTutar);
  double tutar = KorRound2(kdvTutar + toplam - indirim);

  // One cent above or below a whole amount is taken off the first rate's VAT.
  const double d = tutar - KorRoundWhole(tutar);
  const double kdv1 = DMServicesNum(DataSet, QStringLiteral("KDV1_TUTAR"));
  // The tolerance is needed because 0.01 has no exact double. With a tutar of 972.01, d is 0.01
  // and VAT drops from 162.01 to 162.00; at 971.99, d is negative and the same subtraction adds a
  // cent. If the lowest rate is 0, kdv1 is 0 and the total keeps its cent.
  if (std::fabs(std::fabs(d) - 0.01) < 0.0001 && kdv1 > 0) {
    kdvTutar = KorRound2(kdvTutar - d);
    DMServicesSet(DataSet, QStringLiteral("KDV1_TUTAR"), KorRound2(kdv1 - d));
  }
  // Computed again from the adjusted VAT, so that TUTAR still equals TOPLAM less discount plus
  // KDV_TUTAR.
  tutar = KorRound2(kdvTutar + toplam - indirim);
  DMServicesSet(DataSet, QStringLiteral("TOPLAM"), toplam);
  DMServicesSet(DataSet, QStringLiteral("KDV_MATRAH"), kdvMatrah);
  DMServicesSet(DataSet, QStringLiteral("KDV_TUTAR"), kdvTutar);
  DMServicesSet(DataSet, QStringLiteral("TUTAR"), tutar);
}


// Turns the text into a number and leaves the verdict to the overload below. Text that cannot be
// read counts as 0, so under kind 1 with a Min of 5 it yields *LO.
QString TDM::LabDegerlendir(int LabTipi, const QString& Sonuc, double Min, double Max, const QString& Bicim)
{
  double v = 0;
  if (!KorSayiMetni(Sonuc, v, Bicim))
    v = 0;  // a result that is not a number is evaluated as 0
  return LabDegerlendir(LabTipi, v, Min, Max);
}

// Compares v with one limit and picks the flag from a table row chosen by LabTipi. A kind outside
// 0 to 11 gives an empty string, the same as a result without a flag.
QString TDM::LabDegerlendir(int LabTipi, double v, double Min, double Max)
{
  // Static because the rules table keeps pointers to these strings between calls.
  static const QString lo = QStringLiteral("*LO"), hi = QStringLiteral("*HI"), none;
  // For each kind: the flag below, at and above its limit.
  struct TRule {
    bool useMax;
    const QString *below, *at, *above;
  };
  // The row position is the kind, so a new kind goes at the end and the range check below must
  // grow with it. Kind 6 with a Max of 10 gives *LO for 9, *HI for 10 and nothing for 11.
  static const TRule rules[] = {
      {false, &lo, &none, &hi},      // 0: between m and M (handled apart)
      {false, &lo, &none, &hi},      // 1
      {false, &none, &lo, &hi},      // 2
      {false, &lo, &hi, &none},      // 3
      {true, &lo, &none, &hi},       // 4
      {true, &none, &lo, &hi},       // 5
      {true, &lo, &hi, &none},       // 6
      {false, &none, &none, &none},  // 7
      {false, &none, &lo, &none},    // 8
      {false, &none, &none, &hi},    // 9
      {true, &lo, &hi, &none},       // 10
      {true, &lo, &none, &none},     // 11
  };
  if (LabTipi < 0 || LabTipi > 11)
    return QString();
  // Both limits belong to the normal range: with Min 4 and Max 10, the values 4 and 10 get no
  // flag, 3.9 gets *LO and 10.5 gets *HI.
  if (LabTipi == 0)
    return v < Min ? lo : v > Max ? hi
                                  : none;
  const TRule& r = rules[LabTipi];
  const double limit = r.useMax ? Max : Min;
  // The middle case needs exact equality of doubles; the slightest difference falls to one side.
  return v < limit ? *r.below : v == limit ? *r.at
                                           : *r.above;
}

// Looks up the layout by the current user and the converted name. No stored row gives nullopt,
// which a caller can tell from a stored but empty layout.
std::optional<QByteArray> TDM::GridDuzeni(const QString& AName)
{
  auto q = CloneQuery(Registry, QStringLiteral("TIP = 101 and PERSONEL_REF = :P and KOD = :K"), QString(),
                      {{QStringLiteral("P"), CurrentUser.Ref}, {QStringLiteral("K"), AnsiUpperCaseTr(AName)}});
  if (q->IsEmpty())
    return std::nullopt;
  return q->FieldByName(QStringLiteral("DEGER_BLOB")).AsBytes();
}

// Updates the user's row for this name or adds one. The name must pass through the same conversion
// as in GridDuzeni, or the saved layout would not be found again.
void TDM::GridDuzeniKaydet(const QString& AName, const QByteArray& Duzen)
{
  const QString kod = AnsiUpperCaseTr(AName);
  auto q = CloneQuery(Registry, QStringLiteral("TIP = 101 and PERSONEL_REF = :P and KOD = :K"), QString(),
                      {{QStringLiteral("P"), CurrentUser.Ref}, {QStringLiteral("K"), kod}});
  // Remembered before Append or Edit, because the choice is needed again once the layout is set.
  const bool isNew = q->IsEmpty();
  if (isNew)
    q->Append();
  else
    q->Edit();
  DMServicesSet(*q, QStringLiteral("DEGER_BLOB"), Duzen);
  // An edited row already holds the right key columns, since the filter found it by them; a new
  // row needs them and its own REF.
  if (isNew) {
    DMServicesSet(*q, QStringLiteral("REF"), GetREF(QStringLiteral("TBL_REGISTRY")));
    DMServicesSet(*q, QStringLiteral("TIP"), 101);
    DMServicesSet(*q, QStringLiteral("PERSONEL_REF"), CurrentUser.Ref);
    DMServicesSet(*q, QStringLiteral("KOD"), kod);
  }
  q->Post();
}

// Reads the values stored under the name for all users, in REF order. The stored values replace
// Items rather than being added to it.
void TDM::GetMRU(QStringList& Items, const QString& AName)
{
  QSqlQuery q = AppConnection.Exec(QStringLiteral("SELECT DEGER_STR FROM TBL_REGISTRY WHERE TIP = 102 AND KOD = ? ORDER BY REF"),
                                   {AnsiUpperCaseTr(AName)});
  QStringList values;
  while (q.next())
    values << q.value(0).toString();
  q.finish();
  // With nothing stored, Items keeps what the caller put there.
  if (!values.isEmpty())
    Items = values;
}

// Adds a new value to the list in memory and then to the table. The table is checked separately,
// since a value missing from Items may already be stored. PERSONEL_REF is written but takes no
// part in the lookup, so one user's value serves the others too.
void TDM::CheckMRU(QStringList& Items, const QString& AName, const QString& AValue)
{
  if (Items.contains(AValue))
    return;
  Items << AValue;
  const QString kod = AnsiUpperCaseTr(AName);
  // The value itself is looked for: a "%" or "_" typed in it is no wildcard.
  auto q = CloneQuery(Registry, QStringLiteral("TIP = 102 and KOD = :K and DEGER_STR = :V"), QString(),
                      {{QStringLiteral("K"), kod}, {QStringLiteral("V"), AValue}});
  if (!q->IsEmpty())
    return;
  q->Append();
  DMServicesSet(*q, QStringLiteral("REF"), GetREF(QStringLiteral("TBL_REGISTRY")));
  DMServicesSet(*q, QStringLiteral("TIP"), 102);
  DMServicesSet(*q, QStringLiteral("PERSONEL_REF"), CurrentUser.Ref);
  DMServicesSet(*q, QStringLiteral("KOD"), kod);
  DMServicesSet(*q, QStringLiteral("DEGER_STR"), AValue);
  q->Post();
}

// Keeps the digits 0 to 9 and drops one leading zero from an 11-digit number: "0 (500) 000 00 00"
// becomes "5000000000". Other lengths pass unchanged, so "+90 500 000 00 00" keeps its 90.
QString TDM::GsmNoDuzenle(const QString& GelenNumara)
{
  QString digits;
  for (QChar c : GelenNumara)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      digits += c;
  if (digits.startsWith(QLatin1Char('0')) && digits.size() == 11)
    digits.remove(0, 1);
  return digits;
}

// Replaces the whole set of constants of one kind. The value lists run parallel to Satirlar and
// each may be empty; an empty Satirlar just clears the kind.
void TDM::VemSabitGuncelle(const QString& VemKodTuru, const QStringList& Satirlar, const QStringList& Degerler,
                           const QStringList& DegerlerSkrs, const QStringList& DegerlerMedula)
{
  // Checked before anything is deleted, because the lists are indexed by text position below.
  // Surplus values in a longer list are ignored.
  for (const QStringList* list : {&Degerler, &DegerlerSkrs, &DegerlerMedula})
    if (!list->isEmpty() && list->size() < Satirlar.size())
      throw EKorError(QStringLiteral("%1 sabitleri için değer listesi açıklama listesinden kısa.").arg(VemKodTuru));
  // One list is rewritten whole or not at all.
  TKorTransaction islem(*this);
  auto q = CloneQuery(Sabitler, QStringLiteral("KOD_TURU = :K"), QStringLiteral("REF"), {{QStringLiteral("K"), VemKodTuru}});
  // Each delete shrinks the set, so the cursor returns to the first row until none is left.
  while (!q->IsEmpty()) {
    q->First();
    q->Delete();
  }
  for (int i = 0; i < Satirlar.size(); ++i) {
    if (Satirlar[i].isEmpty())
      continue;  // an empty text still takes its index
    q->Append();
    DMServicesSet(*q, QStringLiteral("REF"), GetREF(QStringLiteral("TBL_SABITLER")));
    DMServicesSet(*q, QStringLiteral("TIP"), 1001);
    DMServicesSet(*q, QStringLiteral("KOD_TURU"), VemKodTuru);
    DMServicesSet(*q, QStringLiteral("ACK"), Satirlar[i]);
    QString str;
    // Without values the position is the value: the texts "A", "", "C" give rows 0 and 2.
    if (Degerler.isEmpty()) {
      str = QString::number(i);
      DMServicesSet(*q, QStringLiteral("DEGER_INT"), i);
    } else {
      str = Degerler[i];
      bool whole = false;
      const int n = str.trimmed().toInt(&whole);
      // A value that is not a whole number leaves DEGER_INT null, but its text is still stored:
      // "05" gives 5 and "05", "A1" gives null and "A1".
      DMServicesSet(*q, QStringLiteral("DEGER_INT"), whole ? QVariant(n) : QVariant());
    }
    DMServicesSet(*q, QStringLiteral("DEGER_STR"), str);
    // An empty SKRS or MEDULA list falls back to the row's own value text.
    DMServicesSet(*q, QStringLiteral("DEGER_SKRS"), DegerlerSkrs.isEmpty() ? str : DegerlerSkrs[i]);
    DMServicesSet(*q, QStringLiteral("DEGER_MEDULA"), DegerlerMedula.isEmpty() ? str : DegerlerMedula[i]);
    q->Post();
  }
  islem.Commit();
}
