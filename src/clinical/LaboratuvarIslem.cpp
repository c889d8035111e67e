/*
 * Builds the SQL that reads laboratory lines, their sub-tests and the patient, and applies the
 * rules that format and flag a typed result. The two line queries take their limit and reference
 * columns from one helper, so lines and sub-tests choose their limits by sex in the same way. The
 * evaluators work on the current record of such a data set and set its fields without posting,
 * which leaves the post to the caller. Adding sub-tests first reads which definitions the line
 * still lacks, then inserts them in one transaction.
 */
#include "LaboratuvarIslem.h"

#include "DM.h"
#include "LabOrtak.h"

#include <QSqlQuery>

namespace LaboratuvarIslem {

// The reference text is the NORMAL text when the lower limit is null, else both limits cut to 20
// characters and joined by ' - ': at most 20 + 3 + 20 = 43, hence varchar(43). A sex other than 0
// or 1 gets 0 for both limits, a null LAB_NORMAL and an empty reference.
QString AralikSutunlari(const QString& cins, const QString& e, const QString& k)
{
  const auto referans = [](const QString& p) {
    return QStringLiteral("case when %1MIN is null then coalesce(%1NORMAL, '') else "
                          "left(replace(cast(%1MIN as varchar), '.', ','), 20) || ' - ' || "
                          "coalesce(left(replace(cast(%1MAX as varchar), '.', ','), 20), '') end")
        .arg(p);
  };
  // The five pieces go in with one arg call, so nothing inside an inserted piece is taken for a
  // placeholder.
  return QStringLiteral(
             "case %1 when 0 then %2MIN when 1 then %3MIN else 0 end as LAB_MINIMUM,\n"
             "  case %1 when 0 then %2MAX when 1 then %3MAX else 0 end as LAB_MAKSIMUM,\n"
             "  case %1 when 0 then %2NORMAL when 1 then %3NORMAL end as LAB_NORMAL,\n"
             "  cast(case %1 when 0 then %4 when 1 then %5 else '' end as varchar(43)) as LAB_REFERANS")
      .arg(cins, e, k, referans(e), referans(k));
}

QString HizmetSql()
{
  // Service and group are inner joins, since the group decides whether a line is a laboratory
  // line. Admission, patient, unit and device are left joins, so a line that lacks one of them
  // still appears.
  return QStringLiteral(
             "select A.*, H.LAB_ARALIK_TURU, H.LAB_FORMAT,\n  %1,\n"
             "  TB.ACK as LAB_BIRIM, G.REF as HIZMET_GRUP_REF, G.ACK as HIZMET_GRUP_ACK,\n"
             "  coalesce(H.LAB_ISLEM_YERI, G.HIZMET_YERI) as ISLEM_YERI, H.LAB_CIHAZ_REF, C.KOD as LAB_CIHAZ_KOD,\n"
             "  H.LAB_CIHAZ_TEST_KODU,\n"
             // paid: the amount paid (the negated sum of the line's payments) covers the patient's part
             "  %2\n"
             "from TBL_ALINAN_HIZMET A\n"
             "join TBL_HIZMET H on H.REF = A.HIZMET_REF\n"
             "join TBL_HIZMET_GRUP G on G.REF = H.HIZMET_GRUP_REF\n"
             "left join TBL_HSTKABUL HK on HK.REF = A.HSTKABUL_REF\n"
             "left join TBL_KIMLIK K on K.REF = HK.KIMLIK_REF\n"
             "left join TBL_TAHLIL_BIRIM TB on TB.REF = H.LAB_BIRIM_REF\n"
             "left join TBL_CIHAZ C on C.REF = H.LAB_CIHAZ_REF\n"
             "where A.HSTKABUL_REF = :HSTKABULREF and G.GRUP = 1\n"
             "order by G.KOD, A.LAB_SIRA, A.REF")
      .arg(AralikSutunlari(QStringLiteral("K.CINSIYET"), QStringLiteral("H.LAB_E_"), QStringLiteral("H.LAB_K_")),
           KisiOdemeSql(QStringLiteral("A")));
}

QString AltDegerSql()
{
  // The raw limits of both sexes are selected beside the chosen ones because AltDegerDegerlendir
  // picks between the K_ and E_ columns itself.
  return QStringLiteral(
             "select L.*, T.NORMAL_TIP, T.LAB_FORMAT, T.MEDULA_KOD, T.E_MIN, T.E_MAX, T.E_NORMAL, T.K_MIN, T.K_MAX,\n"
             "  T.K_NORMAL, TB.ACK as LAB_BIRIM,\n  %1\n"
             "from TBL_ALINAN_LAB L\n"
             "left join TBL_TAHLIL_TNM T on T.REF = L.TAHLIL_TNM_REF\n"
             "left join TBL_KIMLIK K on K.REF = L.KIMLIK_REF\n"
             "left join TBL_TAHLIL_BIRIM TB on TB.REF = T.BIRIM_REF\n"
             "where L.ALINAN_HIZ_REF = :ALINANHIZREF\n"
             "order by T.SIRANO, L.REF")
      .arg(AralikSutunlari(QStringLiteral("K.CINSIYET"), QStringLiteral("T.E_"), QStringLiteral("T.K_")));
}

QString KimlikSql()
{
  // Name and address parts are wrapped in coalesce because || with a null gives null, which would
  // blank the whole text.
  return QStringLiteral(
      "select K.*, coalesce(K.ADI, '') || ' ' || coalesce(K.SOYADI, '') as ADSOY,\n"
      "  FN_GETAGE(K.DOGTRH) as KIMLIK_YAS, FN_GETAGE_STR(K.DOGTRH, current_timestamp::timestamp) as KIMLIK_YAS_STR,\n"
      "  coalesce(K.EVADR1, '') || ' ' || coalesce(K.EVADR2, '') as ADRES, B.ACK as KURUM_ADI, S.ACK as SOS_GUV_ACK\n"
      "from TBL_KIMLIK K\n"
      "left join TBL_KURUM_BRM B on B.REF = K.BIRIM_REF\n"
      "left join TBL_SOSYAL_GUVENCE S on S.REF = K.SOS_GUV_REF\n"
      "where K.REF = :KIMLIKREF");
}

QString MuayeneSql()
{
  // The age is the difference of the two years: a man born in 1980 and admitted in 2024 reads
  // 'Erkek 1980', a line break, then 'Yaş:44', whatever the month.
  return QStringLiteral(
      "select V.*, V.KIMLIK_ADSOY as ADSOY, K.CINSIYET, K.DOGTRH,\n"
      "  case when K.CINSIYET = 0 then 'Erkek ' else 'Kadın ' end ||\n"
      "    coalesce(cast(cast(extract(year from K.DOGTRH) as integer) as varchar), '') || chr(10) || 'Yaş:' ||\n"
      "    coalesce(cast(cast(extract(year from V.TRH) - extract(year from K.DOGTRH) as integer) as varchar), '')\n"
      "    as CINSIYET_YAS\n"
      "from VW_HSTKABUL V left join TBL_KIMLIK K on K.REF = V.KIMLIK_REF\n"
      "where V.REF = :REF");
}

const QStringList& TutarAlanlari()
{
  static const QStringList f{"KURUM_MIKTAR", "KURUM_FIYAT", "KURUM_TOPLAM", "KURUM_INDIRIM_YUZDE", "KURUM_INDIRIM",
                             "KURUM_TUTAR", "KISI_MIKTAR", "KISI_FIYAT", "KISI_TOPLAM", "KISI_INDIRIM_YUZDE",
                             "KISI_INDIRIM", "KISI_TUTAR", "MIKTAR", "FIYAT", "TOPLAM", "INDIRIM_YUZDE", "INDIRIM",
                             "TUTAR", "KDVOR"};
  return f;
}

bool TutarDegisti(TKorDataSet& L)
{
  // Only a record in dsEdit is compared with its old values, so a newly inserted one gives false
  // here. Amount columns the data set does not have are passed over.
  if (L.State() != TDataSetState::dsEdit)
    return false;
  for (const QString& f : TutarAlanlari()) {
    const int c = L.FindField(f);
    if (c >= 0 && L.Fields(c).Value() != L.Fields(c).OldValue())
      return true;
  }
  return false;
}

int Yas(const QDate& Dogum, const QDate& Kabul)
{
  if (!Dogum.isValid())
    return 0;
  // Counts by year alone, so a birthday still to come in the admission's year is already included.
  const int yas = (Kabul.isValid() ? Kabul.year() : QDate::currentDate().year()) - Dogum.year();
  return yas > 150 ? 0 : yas;
}

void SatirDegerlendir(TKorDataSet& L)
{
  auto alan = [&L](const char* f) { return L.FieldByName(QLatin1String(f)); };
  // The result in its pattern, then its flag by the range of the patient's sex.
  const QString bicimli = LabSonucBicimle(alan("LAB_SONUC_TMP").AsString(), alan("LAB_FORMAT").AsString());
  // Written only when the pattern changes the text, so a result already in its pattern leaves the
  // field untouched.
  if (bicimli != alan("LAB_SONUC_TMP").AsString())
    alan("LAB_SONUC_TMP").SetValue(bicimli);
  // Read again after the formatting, so the flag is worked out on the text the field now holds.
  const QString sonuc = alan("LAB_SONUC_TMP").AsString();
  if (!sonuc.isEmpty() && !alan("LAB_ARALIK_TURU").IsNull())
    // Flagged by the number the result shows, read in its own pattern.
    alan("LAB_HI_LO_TMP").SetValue(TDM::LabDegerlendir(alan("LAB_ARALIK_TURU").AsInteger(), sonuc, alan("LAB_MINIMUM").AsFloat(), alan("LAB_MAKSIMUM").AsFloat(), alan("LAB_FORMAT").AsString()));
  else
    alan("LAB_HI_LO_TMP").Clear();
  // Must come last: the approved columns copy the formatted result and the flag set just above.
  if (alan("LAB_DURUM").AsInteger() == 1) {
    alan("LAB_SONUC").SetValue(alan("LAB_SONUC_TMP").Value());
    alan("LAB_HI_LO").SetValue(alan("LAB_HI_LO_TMP").Value());
  } else {
    alan("LAB_SONUC").Clear();
    alan("LAB_HI_LO").Clear();
  }
}

void AltDegerDegerlendir(TKorDataSet& L, bool Kadin)
{
  // A sub-test has one result and one flag, without the separate approved copy that a line keeps.
  auto alan = [&L](const char* f) { return L.FieldByName(QLatin1String(f)); };
  const QString bicimli = LabSonucBicimle(alan("SONUC").AsString(), alan("LAB_FORMAT").AsString());
  if (bicimli != alan("SONUC").AsString())
    alan("SONUC").SetValue(bicimli);
  const QString sonuc = alan("SONUC").AsString();
  // With no result or no range type there is nothing to compare, so an earlier flag is emptied
  // instead of staying beside a changed result.
  if (sonuc.isEmpty() || alan("NORMAL_TIP").IsNull()) {
    alan("STATUS").Clear();
    return;
  }
  alan("STATUS").SetValue(TDM::LabDegerlendir(alan("NORMAL_TIP").AsInteger(), sonuc,
                                              alan(Kadin ? "K_MIN" : "E_MIN").AsFloat(), alan(Kadin ? "K_MAX" : "E_MAX").AsFloat(),
                                              alan("LAB_FORMAT").AsString()));
}

int AltDegerEkle(TDM& dm, const QVariant& Satir, const QVariant& HizmetRef, const QVariant& KimlikRef,
                 const QVariantList& TanimRefleri)
{
  if (TanimRefleri.isEmpty())
    return 0;
  // One mark for each definition, with the line's own reference bound last, in the order the marks
  // stand in the text: three definitions give ?,?,? and four values.
  QStringList isaret;
  for (int i = 0; i < TanimRefleri.size(); ++i)
    isaret << QStringLiteral("?");
  QVariantList params = TanimRefleri;
  params << Satir;
  QSqlQuery q = dm.AppConnection.Exec(
      QStringLiteral("select T.REF, T.ACK, T.HIZMET_REF from TBL_TAHLIL_TNM T where T.REF in (%1) "
                     "and not exists (select 1 from TBL_ALINAN_LAB L where L.ALINAN_HIZ_REF = ? and L.TAHLIL_TNM_REF = T.REF) "
                     "order by T.SIRANO, T.REF")
          .arg(isaret.join(QLatin1Char(','))),
      params);
  struct TTanim {
    QVariant ref, ack, grup;
  };
  // The definitions are gathered and the query finished before the first insert, so no insert runs
  // while the list is still being read.
  QList<TTanim> eklenecek;
  while (q.next())
    eklenecek.append({q.value(0), q.value(1), q.value(2)});
  q.finish();
  // Names and values are matched by position, fifteen of each, so a column added here needs its
  // value at the same place in the call below.
  const QStringList fields{QStringLiteral("REF"), QStringLiteral("ALINAN_HIZ_REF"), QStringLiteral("KIMLIK_REF"),
                           QStringLiteral("HIZMET_REF"), QStringLiteral("TAHLIL_TNM_REF"), QStringLiteral("SONUC"),
                           QStringLiteral("DURUM"), QStringLiteral("STATUS"), QStringLiteral("ACK"), QStringLiteral("SIRA"),
                           QStringLiteral("GRUP"), QStringLiteral("LAB_REF"), QStringLiteral("BARKOD"),
                           QStringLiteral("CIHAZ_DURUM"), QStringLiteral("CIHAZ_POS")};
  TKorTransaction islem(dm);
  for (const TTanim& t : std::as_const(eklenecek))
    dm.KayitEkle(dm.Alinan_Lab, fields,
                 {QVariant(), Satir, KimlikRef, HizmetRef, t.ref, QString(), 0, QString(), t.ack, 0, t.grup, 0, QVariant(),
                  QVariant(), QVariant()});
  // Reached only when each insert has gone through; an insert that raises leaves the method before
  // it.
  islem.Commit();
  return int(eklenecek.size());
}

void AltDegerSil(TDM& dm, int Ref)
{
  // Ref is an int, so the condition built as text can hold nothing but a number.
  dm.KayitSil(dm.Alinan_Lab, QStringLiteral("REF = ") + QString::number(Ref));
}

QString MerkezUnvani(TDM& dm)
{
  // With several settings rows, the one with the lowest REF gives the title.
  return dm.AppConnection.Scalar(QStringLiteral("select UNVAN from TBL_PARAM order by REF limit 1")).toString();
}

}  // namespace LaboratuvarIslem
