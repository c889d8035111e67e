/*
 * Fixes the layout of a medical report's seven detail lists and moves them between in-memory
 * tables and the database, with lookups and first values for the report screen. ListeYukle fills a
 * memory table from the stored rows, replacing keys by readable text. Kaydet writes the report
 * row, then passes its key to ListeKaydet for each list, inside one transaction. ZiyaretOku reads
 * an admission, and ZiyaretYaz turns it into a new report's values. The TListe value is the shared
 * index: it selects the definition, the database table, the memory table and the deleted keys.
 */
#include "RaporIslem.h"

#include "DM.h"
#include "KorError.h"
#include "TanimOrtak.h"

#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>

namespace RaporIslem {

// The definition of a list, built on the first call and kept for the life of the program, so the
// returned reference stays valid.
const TListeTanim& Tanim(TListe l)
{
  using F = TFieldType;
  // Indexed by TListe, so the entries must stay in the enum's order, as in Kaynak. Each column
  // named in the last group must also be in the entry's field list, because ListeYukle looks it up
  // there to set its caption. Field names are read as Latin-1, titles and captions as UTF-8.
  static const TListeTanim t[ListeSayisi] = {
      {"RAPORDOKTORMEM", "Doktorlar", {{"REF", F::ftInteger, 0}, {"RAPOR_REF", F::ftInteger, 0}, {"SIRA", F::ftSmallint, 0}, {"PERSONEL_REF", F::ftInteger, 0}, {"PERSONEL_ADI", F::ftString, 200}, {"TIP", F::ftSmallint, 0}, {"MEDULA_DURUM", F::ftInteger, 0}}, {{"SIRA", "Sıra", false}, {"PERSONEL_ADI", "Doktor", false}, {"TIP", "Görevi", true}}},
      {"RAPORICDMEM", "Tanılar", {{"REF", F::ftInteger, 0}, {"RAPOR_REF", F::ftInteger, 0}, {"SIRA", F::ftInteger, 0}, {"ICD_REF", F::ftInteger, 0}, {"ICD_KOD", F::ftString, 20}, {"ICD_ACK", F::ftString, 200}, {"MEDULA_DURUM", F::ftInteger, 0}}, {{"SIRA", "Sıra", false}, {"ICD_KOD", "Tanı Kodu", false}, {"ICD_ACK", "Tanı", false}}},
      {"RAPORTESHISMEM", "Teşhisler", {{"REF", F::ftInteger, 0}, {"RAPOR_REF", F::ftInteger, 0}, {"SIRA", F::ftInteger, 0}, {"TESHIS_KODU", F::ftInteger, 0}, {"BASLANGIC_TRH", F::ftDateTime, 0}, {"BITIS_TRH", F::ftDateTime, 0}, {"TESHIS_ACK", F::ftString, 100}, {"MEDULA_DURUM", F::ftInteger, 0}}, {{"SIRA", "Sıra", false}, {"TESHIS_KODU", "Teşhis Kodu", true}, {"BASLANGIC_TRH", "Başlangıç Tarihi", true}, {"BITIS_TRH", "Bitiş Tarihi", true}, {"TESHIS_ACK", "Açıklama", true}}},
      {"RAPORILACMEM", "İlaçlar", {{"REF", F::ftInteger, 0}, {"RAPOR_REF", F::ftInteger, 0}, {"SIRA", F::ftInteger, 0}, {"ILAC_REF", F::ftInteger, 0}, {"ILAC_ADI", F::ftString, 200}, {"ILAC_ACK", F::ftString, 50}, {"MEDULA_DURUM", F::ftInteger, 0}}, {{"SIRA", "Sıra", false}, {"ILAC_ADI", "İlaç", false}, {"ILAC_ACK", "Açıklama", true}}},
      {"RAPORILACTESHISMEM", "İlaç Teşhisleri", {{"REF", F::ftInteger, 0}, {"RAPOR_REF", F::ftInteger, 0}, {"SIRA", F::ftInteger, 0}, {"TESHIS_KODU", F::ftInteger, 0}, {"BASLANGIC_TRH", F::ftDateTime, 0}, {"BITIS_TRH", F::ftDateTime, 0}, {"TESHIS_ACK", F::ftString, 150}, {"MEDULA_DURUM", F::ftInteger, 0}, {"ICD10_KODU", F::ftString, 20}}, {{"SIRA", "Sıra", false}, {"TESHIS_KODU", "Teşhis Kodu", true}, {"ICD10_KODU", "ICD10 Kodu", false}, {"BASLANGIC_TRH", "Başlangıç Tarihi", true}, {"BITIS_TRH", "Bitiş Tarihi", true}, {"TESHIS_ACK", "Açıklama", true}}},
      {"RAPORETKINMADDEMEM", "Etkin Maddeler", {{"REF", F::ftInteger, 0}, {"RAPOR_REF", F::ftInteger, 0}, {"SIRA", F::ftInteger, 0}, {"ETKIN_MADDE_REF", F::ftInteger, 0}, {"ETKIN_MADDE_KODU", F::ftString, 20}, {"ETKIN_MADDE_ADI", F::ftString, 100}, {"KULLANIM_DOZ1", F::ftInteger, 0}, {"KULLANIM_DOZ2", F::ftInteger, 0}, {"KULLANIM_DOZ_BIRIM", F::ftString, 1}, {"KULLANIM_PERIYOT", F::ftInteger, 0}, {"KULLANIM_PERIYOT_BIRIM", F::ftString, 1}, {"MEDULA_DURUM", F::ftInteger, 0}}, {{"SIRA", "Sıra", false}, {"ETKIN_MADDE_KODU", "Kodu", false}, {"ETKIN_MADDE_ADI", "Etkin Madde", false}, {"KULLANIM_DOZ1", "Günde (Kez)", true}, {"KULLANIM_DOZ2", "Her Seferde", true}, {"KULLANIM_DOZ_BIRIM", "Doz Birimi", true}, {"KULLANIM_PERIYOT", "Periyot", true}, {"KULLANIM_PERIYOT_BIRIM", "Periyot Birimi", true}}},
      {"RAPORPROTEZMEM", "Malzeme", {{"REF", F::ftInteger, 0}, {"RAPOR_REF", F::ftInteger, 0}, {"SIRA", F::ftInteger, 0}, {"MALZEME_REF", F::ftInteger, 0}, {"MALZEME_KOD", F::ftString, 20}, {"MALZEME_ADI", F::ftString, 200}, {"MALZEME_TURU", F::ftString, 2}, {"ADET", F::ftInteger, 0}, {"MEDULA_DURUM", F::ftInteger, 0}}, {{"SIRA", "Sıra", false}, {"MALZEME_KOD", "Malzeme Kodu", false}, {"MALZEME_ADI", "Malzeme Adı", true}, {"MALZEME_TURU", "Malzeme Türü", true}, {"ADET", "Adet", true}}},
  };
  return t[l];
}

TKorTable& Kaynak(TDM& dm, TListe l)
{
  // Not static, unlike the table in Tanim: it holds addresses inside the dm passed in, and a
  // static array would keep pointing at the first one.
  TKorTable* t[ListeSayisi] = {&dm.Rapor_Doktor, &dm.Rapor_Icd, &dm.Rapor_Teshis, &dm.Rapor_Ilac,
                               &dm.Rapor_IlacTeshis, &dm.Rapor_EtkinMadde, &dm.Rapor_Protez};
  return *t[l];
}

// Chooses the detail lists by report kind. Kinds 10 and 11 differ only in Icd, kinds 2 to 4 have
// no list but set the last flag, and a kind not named here gets a default result.
TSayfalar Sayfalar(int Tur)
{
  switch (Tur) {
  case 1: return {{Icd, Teshis, IlacTeshis}, true, false};
  case 2:
  case 3:
  case 4: return {{}, false, true};
  case 8: return {{Icd, Teshis, Protez}, false, false};
  case 10: return {{IlacTeshis, EtkinMadde, Icd}, false, false};
  case 11: return {{IlacTeshis, EtkinMadde}, false, false};
  default: return {};
  }
}

// Kind 3 gives TedaviESWT, 5 and 7 give TedaviFizik, and any other number TedaviBos. The 5 that
// ZiyaretYaz stores in TEDAVI_RAPOR_TURU would therefore give TedaviFizik.
TTedaviSayfa TedaviSayfasi(int Tur)
{
  return Tur == 3 ? TedaviESWT : (Tur == 5 || Tur == 7) ? TedaviFizik
                                                        : TedaviBos;
}

// The number matters only until saving: ListeKaydet renumbers the rows from 1 in their memory
// order.
int SonrakiSira(const TKorDataSet& m)
{
  return KorSonrakiNo(m, QStringLiteral("SIRA"));
}

// Narrower than the field lists suggest: Doktor, Ilac and Protez also have a MEDULA_DURUM field
// but return false here.
bool MedulaDurumlu(TListe l)
{
  return l == Icd || l == Teshis || l == IlacTeshis || l == EtkinMadde;
}

// The findings, diagnoses and active ingredients added to a report already sent wait to be
// sent as a correction; on a report never sent they are sent with it.
QVariant YeniSatirMedulaDurum(const QString& RaporTakip)
{
  // A number made only of spaces counts as never sent and gives null; "123" gives 1.
  return RaporTakip.trimmed().isEmpty() ? QVariant() : QVariant(1);
}

// Runs a statement of at least two columns: the first is kept as the raw value, the second becomes
// the text shown. Row order is left to the statement's ORDER BY.
QList<QPair<QVariant, QString>> Satirlar(TKorConnection& c, const QString& sql)
{
  QList<QPair<QVariant, QString>> r;
  QSqlQuery q = c.Exec(sql);
  while (q.next())
    r.append({q.value(0), q.value(1).toString()});
  return r;
}

QList<QPair<QVariant, QString>> TeshisKodlari(TKorDM& dm)
{
  // In SQL, joining text with null gives null, so COALESCE keeps a label when a part is missing.
  // Code 12 with the text "Astım" reads "(12) Astım".
  return Satirlar(dm.AppConnection,
                  QStringLiteral("SELECT DEGER_INT, '(' || COALESCE(DEGER_INT::text, '') || ') ' || COALESCE(ACK, '') "
                                 "FROM TBL_SABITLER WHERE TIP = 216 ORDER BY SIRA"));
}

QList<QPair<QVariant, QString>> SosyalGuvenceler(TKorDM& dm)
{
  return Satirlar(dm.AppConnection, QStringLiteral("SELECT REF, COALESCE(ACK, '') FROM TBL_SOSYAL_GUVENCE ORDER BY ACK"));
}

// The value of each entry is SICILNO, not the REF that PersonelAdi and PersonelVar search by, so
// the two must not be mixed.
QList<QPair<QVariant, QString>> DuzeltmeDoktorlari(TKorDM& dm)
{
  return Satirlar(dm.AppConnection,
                  QStringLiteral("SELECT SICILNO, COALESCE(ADISOYADI, '') || ' ' || COALESCE(SOYADI, '') FROM TBL_PERSONEL "
                                 "WHERE TIP = 0 AND DURUM = 0 ORDER BY ADISOYADI"));
}

QList<QPair<QVariant, QString>> Branslar(TKorDM& dm)
{
  return Satirlar(dm.AppConnection, QStringLiteral("SELECT MEDULA_BRANS_KODU, '(' || COALESCE(MEDULA_BRANS_KODU, '') || ') ' || "
                                                   "COALESCE(ACK, '') FROM TBL_BOLUM ORDER BY ACK"));
}

// A null Ref gives nullopt as an unknown one does, since comparing with null matches no row in
// SQL.
std::optional<TIcdKodu> IcdBul(TKorDM& dm, const QVariant& Ref)
{
  QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT KOD, ACK FROM TBL_ICD_KODLARI WHERE REF = ?"), {Ref});
  if (!q.next())
    return std::nullopt;
  return TIcdKodu{q.value(0).toString(), q.value(1).toString()};
}

std::optional<QString> PersonelAdi(TKorDM& dm, const QVariant& Ref)
{
  const QVariant ad = dm.AppConnection.Scalar(
      QStringLiteral("SELECT COALESCE(ADISOYADI, '') || ' ' || COALESCE(SOYADI, '') FROM TBL_PERSONEL WHERE REF = ?"), {Ref});
  // COALESCE makes the name non-null for every stored person, so nullopt means there is no such
  // row. A person with both names empty gives an empty string.
  if (!ad.isValid() || ad.isNull())
    return std::nullopt;
  return ad.toString().trimmed();
}

bool PersonelVar(TKorDM& dm, int Ref)
{
  QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("SELECT REF FROM TBL_PERSONEL WHERE REF = ?"), {Ref});
  return q.next();
}

std::optional<TIlacTanim> IlacBul(TKorDM& dm, const QVariant& Ref)
{
  QSqlQuery q =
      dm.AppConnection.Exec(QStringLiteral("SELECT REF, ETKEN_MADDE, ADI, BARKOD FROM TBL_ILAC_TANIM WHERE REF = ?"), {Ref});
  if (!q.next())
    return std::nullopt;
  return TIlacTanim{q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

std::optional<QString> TeshisAck(TKorDM& dm, const QVariant& Kod)
{
  if (Kod.isNull())
    return std::nullopt;
  // If a code is stored more than once, the row with the lowest SIRA supplies the text. A row
  // found with a null ACK gives an empty string, not nullopt.
  QSqlQuery q = dm.AppConnection.Exec(
      QStringLiteral("SELECT ACK FROM TBL_SABITLER WHERE TIP = 216 AND DEGER_INT = ? ORDER BY SIRA LIMIT 1"), {Kod});
  if (!q.next())
    return std::nullopt;
  return q.value(0).toString();
}

void ListeYukle(TDM& dm, TListe l, TKorTable& m, int RaporRef)
{
  m.DisableControls();
  // Runs on every way out, including the early return and the exception below, so the controls are
  // never left disabled and the list ends on its first row.
  const auto attach = qScopeGuard([&m] {
    m.First();
    m.EnableControls();
  });
  if (!dm.EmptyTable(m))
    throw EKorError(QStringLiteral("%1 listesi boşaltılamadı.").arg(QString::fromUtf8(Tanim(l).Sayfa)));
  // The captions are set before the key is checked, so the empty list of a new report has them
  // too.
  for (const auto& [alan, caption, d] : Tanim(l).Sutunlar)
    m.FieldByName(QLatin1String(alan)).SetDisplayLabel(QString::fromUtf8(caption));
  if (RaporRef <= 0)
    return;
  std::unique_ptr<TKorQuery> q =
      dm.CreateQuery(Kaynak(dm, l), QStringLiteral("RAPOR_REF = ") + QString::number(RaporRef), QStringLiteral("SIRA"));
  for (q->First(); !q->Eof(); q->Next()) {
    m.Append();
    TKorDM::KayitKopyala(*q, m);
    // The stored keys show their code, text and name; a key whose row is gone keeps the row.
    if (l == Icd) {
      // The lookups run between Append and Post, so code and text are stored together with the
      // copied row. The code is cut to 20 characters, the width of ICD_KOD in Tanim.
      if (const auto k = IcdBul(dm, q->FieldByName(QStringLiteral("ICD_REF")).Value())) {
        m.FieldByName(QStringLiteral("ICD_KOD")).SetValue(k->Kod.left(20));
        m.FieldByName(QStringLiteral("ICD_ACK")).SetValue(k->Ack);
      }
    } else if (l == Doktor) {
      if (const auto ad = PersonelAdi(dm, q->FieldByName(QStringLiteral("PERSONEL_REF")).Value()))
        m.FieldByName(QStringLiteral("PERSONEL_ADI")).SetValue(*ad);
    }
    m.Post();
  }
}

// Writes the memory rows over the stored rows of one report: a row whose key is found there is
// edited, any other is added under a new key. Since q holds only this report's rows, a key
// belonging to another report is never edited or deleted.
void ListeKaydet(TDM& dm, TListe l, const TKorTable& m, int RaporRef, const QList<int>& Silinecek)
{
  TKorTable& tablo = Kaynak(dm, l);
  std::unique_ptr<TKorQuery> q =
      dm.CreateQuery(tablo, QStringLiteral("RAPOR_REF = ") + QString::number(RaporRef), QStringLiteral("SIRA"));
  const int ref = m.FindField(QStringLiteral("REF"));
  // Rows appended here are not to be found again as stored rows of the list.
  QSet<int> eklenen;
  // SIRA is counted afresh from the row's position, so rows numbered 1, 2 and 4 after a deletion
  // are stored as 1, 2 and 3.
  for (int i = 0, sira = 1; i < m.RecordCount(); ++i, ++sira) {
    const int key = m.ValueAt(i, ref).toInt();
    if (key > 0 && q->Locate(QStringLiteral("REF"), key) && !eklenen.contains(key)) {
      q->Edit();
    } else {
      q->Append();
      const int yeni = dm.GetREF(tablo.TableName());
      q->FieldByName(QStringLiteral("REF")).SetValue(yeni);
      eklenen.insert(yeni);
    }
    for (int f = 0; f < q->FieldCount(); ++f) {
      const QString n = q->FieldDef(f).Name;
      const int s = m.FindField(n);
      // Table columns the memory list lacks are left alone. REF is skipped so that an edited row
      // keeps its key and an added one the key just drawn.
      if (s < 0 || n.compare(QLatin1String("REF"), Qt::CaseInsensitive) == 0)
        continue;
      q->Fields(f).SetValue(m.ValueAt(i, s));
    }
    // Must follow the copy loop, which has just brought over the memory row's own RAPOR_REF and
    // SIRA; on a new report those would not carry the new key.
    q->FieldByName(QStringLiteral("RAPOR_REF")).SetValue(RaporRef);
    q->FieldByName(QStringLiteral("SIRA")).SetValue(sira);
    q->Post();
  }
  // Keys no longer found among the report's rows are passed over, and a key given to a row added
  // above is not deleted.
  for (int key : Silinecek)
    if (!eklenen.contains(key) && q->Locate(QStringLiteral("REF"), key))
      q->Delete();
}

int Kaydet(TDM& dm, TKorQuery& RaporSatiri, int RaporRef, TKorTable* const (&Mem)[ListeSayisi],
           const QList<int> (&Silinecek)[ListeSayisi])
{
  TKorTransaction islem(dm);
  // The returned key, not RaporRef, goes to the lists, so that the rows of a new report are tied
  // to it. The callback fills RAPOR_TURU from TIP, keeping the two equal.
  const int kayitRef = SatiriAyriYaz(dm, dm.Rapor, RaporSatiri, RaporRef, [&RaporSatiri](TKorQuery& rapor) {
    rapor.FieldByName(QStringLiteral("RAPOR_TURU")).SetValue(RaporSatiri.FieldByName(QStringLiteral("TIP")).Value());
  });
  for (TListe l : {Doktor, Icd, Teshis, Ilac, IlacTeshis, EtkinMadde, Protez})
    ListeKaydet(dm, l, *Mem[l], kayitRef, Silinecek[l]);
  // Reached only after the report row and all its lists are written; an exception in any of them
  // skips the commit.
  islem.Commit();
  return kayitRef;
}

std::optional<TZiyaret> ZiyaretOku(TKorDM& dm, int HstKabulRef)
{
  QSqlQuery h = dm.AppConnection.Exec(
      QStringLiteral("SELECT MEDULA_TAKIP_NO, KIMLIK_REF, TRH, DOKTOR_REF, SIKAYET, HIKAYE, FIZIK_MUAYENE, TEDAVI "
                     "FROM TBL_HSTKABUL WHERE REF = ?"),
      {HstKabulRef});
  if (!h.next())
    return std::nullopt;
  TZiyaret z;
  z.Takip = h.value(0).toString().trimmed();
  z.KimlikRef = h.value(1);
  z.Trh = h.value(2);
  z.DoktorRef = h.value(3);
  QStringList metinler;
  // Columns 4 to 7 are SIKAYET, HIKAYE, FIZIK_MUAYENE and TEDAVI, so the indexes must follow any
  // change to the SELECT. Nulls become empty strings, which ZiyaretAciklamasi drops.
  for (int i = 4; i <= 7; ++i)
    metinler << h.value(i).toString();
  z.Aciklama = ZiyaretAciklamasi(metinler);
  return z;
}

// Only sets field values: it neither opens the row for editing nor posts it, which is left to the
// caller. DoktorRef is read by ZiyaretOku but not written here.
void ZiyaretYaz(TKorDataSet& Rapor, const TZiyaret& z, int HstKabulRef, int TesisKodu, const QDate& Bugun)
{
  auto yaz = [&Rapor](const char* alan, const QVariant& v) { Rapor.FieldByName(QLatin1String(alan)).SetValue(v); };
  // Start and end get the same midnight value, so the report begins and ends on the day passed in.
  const QDateTime bugun(Bugun, QTime(0, 0));
  yaz("TIP", 1);
  yaz("TEDAVI_RAPOR_TURU", 5);
  yaz("KIMLIK_REF", z.KimlikRef);
  yaz("HSTKABUL_REF", HstKabulRef);
  // An admission without a follow-up number stores null, not an empty string; a longer number is
  // cut to 10 characters.
  yaz("MEDULA_TAKIP", z.Takip.isEmpty() ? QVariant() : QVariant(z.Takip.left(10)));
  yaz("TESIS_KODU", TesisKodu);
  yaz("BASLANGIC_TRH", bugun);
  yaz("BITIS_TRH", bugun);
  yaz("DUZENLEME_TURU", 2);
  yaz("PROTOKOL_NO", QString::number(HstKabulRef));
  yaz("PROTOKOL_TRH", z.Trh);
  yaz("ACIKLAMA", z.Aciklama);
}

QString ZiyaretAciklamasi(const QStringList& Metinler)
{
  QStringList metin;
  for (const QString& m : Metinler)
    if (!m.trimmed().isEmpty())
      metin << m.trimmed();
  // The cut comes after joining, so each line break uses two of the 1000 characters. "ağrı ", ""
  // and " ateş" give "ağrı" and "ateş" on two lines, with no blank line between.
  return metin.join(QStringLiteral("\r\n")).left(1000);
}

}  // namespace RaporIslem
