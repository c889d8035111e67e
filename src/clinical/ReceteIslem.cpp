/*
 * Carries a prescription's rows between the stored tables and the working tables of an edit, and
 * fills in new prescriptions and drug rows. Diagnoses, drugs, prescription notes and drug notes
 * share one stored table, told apart by TIP 1 to 4, but have a working table each.
 * CalismaTablosuHazirla creates a working table, SatirlariOku spreads the stored rows over them
 * and SatirlariKaydet writes them back under new keys. The glasses row has its own stored table
 * and goes through OptikSatiri and OptikKaydet.
 */
#include "ReceteIslem.h"

#include "DM.h"
#include "ReceteDurumu.h"
#include "KorTempTables.h"

#include <QHash>
#include <QSqlQuery>

namespace ReceteIslem {

QString SatirTablosu()
{
  return QStringLiteral("TBL_RECETE_SATIR");
}

QString OptikTablosu()
{
  return QStringLiteral("TBL_RECETE_SATIR_OPTIK");
}

void CalismaTablosuHazirla(TKorDM& dm, TKorTempTables& temp, TKorQuery& q, const QString& kaynak, const QString& siralama)
{
  TKorQuery sablon(&dm.AppConnection);
  sablon.ReadOnly = true;
  // The condition matches no row, so the query yields just the columns from which the working
  // table is created.
  sablon.SQL = QStringLiteral("select * from ") + kaynak + QStringLiteral(" where 1 = 0");
  sablon.Open();
  const QString ad = temp.Create(sablon);
  q.Connection = &dm.AppConnection;
  // From here q works on the created table, not on kaynak. It is set up but not opened; that is
  // left to the caller.
  q.SetTableName(ad);
  q.KeyFieldName = QStringLiteral("REF");
  q.SQL = QStringLiteral("select * from ") + ad + QStringLiteral(" order by ") + siralama;
  // The rows typed so far come back into the copy should the session be replaced.
  dm.KeepWorkTableRows(ad, &q);
  // Every row added to a working copy is still to be sent.
  q.AfterInsert = [](TKorDataSet& d) { ReceteDurumu::YeniSatir(d); };
}

int SonrakiSira(TKorDataSet& q)
{
  return KorSonrakiNo(q, QStringLiteral("SIRA"));
}

void SatirEkle(TKorDM& dm, TKorQuery& q, int Tip)
{
  // The number and the key are fetched before Append, while the set does not yet hold the new row.
  // The row is left unposted for the caller to complete.
  const int sira = SonrakiSira(q);
  const int ref = dm.GetRefMem(q.TableName());
  q.Append();
  q.FieldByName(QStringLiteral("REF")).SetValue(ref);
  q.FieldByName(QStringLiteral("TIP")).SetValue(Tip);
  q.FieldByName(QStringLiteral("SIRA")).SetValue(sira);
}

// Sets fields on the current row without appending or posting, so Recete must already be in insert
// or edit state. Without an admission row the three references stay untouched.
void YeniRecete(TKorDM& dm, TKorDataSet& Recete, int Tur, TKorDataSet* HstKabul)
{
  // A date already present is kept; otherwise the server's day is taken at midnight, not the
  // workstation's clock.
  if (Recete.FieldByName(QStringLiteral("RECETE_TARIHI")).IsNull())
    Recete.FieldByName(QStringLiteral("RECETE_TARIHI")).SetValue(QDateTime(dm.ServerDate().date(), QTime(0, 0)));
  ReceteDurumu::YeniRecete(Recete);
  Recete.FieldByName(QStringLiteral("PROVIZYON_TIPI")).SetValue(1);
  Recete.FieldByName(QStringLiteral("RECETE_TURU")).SetValue(Tur);
  Recete.FieldByName(QStringLiteral("RECETE_ALT_TURU")).SetValue(1);
  if (!HstKabul)
    return;
  Recete.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(HstKabul->FieldByName(QStringLiteral("REF")).Value());
  Recete.FieldByName(QStringLiteral("KIMLIK_REF")).SetValue(HstKabul->FieldByName(QStringLiteral("KIMLIK_REF")).Value());
  Recete.FieldByName(QStringLiteral("DOKTOR_REF")).SetValue(HstKabul->FieldByName(QStringLiteral("DOKTOR_REF")).Value());
}

// Fills the current row of Ilaclar from the current row of Ilac. The caller puts the row into
// insert or edit state and posts it; the last three values are fixed starting values that
// overwrite what the row held.
void IlacSatiri(TKorDataSet& Ilaclar, TKorDataSet& Ilac)
{
  auto ilac = [&Ilac](const char* f) { return Ilac.FieldByName(QString::fromLatin1(f)).Value(); };
  Ilaclar.FieldByName(QStringLiteral("KOD")).SetValue(ilac("BARKOD"));
  Ilaclar.FieldByName(QStringLiteral("ACIKLAMA")).SetValue(ilac("ADI"));
  Ilaclar.FieldByName(QStringLiteral("KULLANIM_DOZ1")).SetValue(ilac("GUNDE_KAC_DEFA"));
  Ilaclar.FieldByName(QStringLiteral("KULLANIM_DOZ2")).SetValue(ilac("TEK_DOZ_MIKTARI"));
  Ilaclar.FieldByName(QStringLiteral("KULLANIM_SEKLI")).SetValue(ilac("KULLANIM_SEKLI"));
  Ilaclar.FieldByName(QStringLiteral("GERI_ODEME_KAPSAMINDA")).SetValue(ilac("GERI_ODEME"));
  Ilaclar.FieldByName(QStringLiteral("ADET")).SetValue(1);
  Ilaclar.FieldByName(QStringLiteral("KULLANIM_PERIYOT")).SetValue(1);
  Ilaclar.FieldByName(QStringLiteral("KULLANIM_PERIYOT_BIRIMI")).SetValue(3);
}

QString HstKabulSql()
{
  // The left join keeps an admission without a matching identity row; TCKIMLIK and ADSOY are then
  // null.
  return QStringLiteral(
      "select h.REF, h.KIMLIK_REF, h.DOKTOR_REF, h.MEDULA_TAKIP_NO, h.DEFTER_KAYIT_NO, k.TCKIMLIK, "
      "k.ADI || ' ' || k.SOYADI AS ADSOY from TBL_HSTKABUL h left join TBL_KIMLIK k on k.REF = h.KIMLIK_REF "
      "where h.REF = :REF");
}

QString IlacSql()
{
  return QStringLiteral("select * from TBL_ILAC_TANIM where REF = :REF");
}

void SatirlariOku(TDM& dm, const TCalismaTablolari& t, int ReceteRef)
{
  // All five working tables are emptied, but only four are refilled below; the glasses row is read
  // separately with OptikSatiri.
  for (const QString& tablo : {t.Tani, t.Ilac, t.Aciklama, t.IlacAciklama, t.Optik})
    dm.RunSQL(QStringLiteral("DELETE FROM ") + tablo);
  TKorQuery hedef[4];
  const QString tablolar[4] = {t.Tani, t.Ilac, t.Aciklama, t.IlacAciklama};
  for (int i = 0; i < 4; ++i) {
    hedef[i].Connection = &dm.AppConnection;
    hedef[i].SetTableName(tablolar[i]);
    hedef[i].SQL = QStringLiteral("select * from ") + tablolar[i] + QStringLiteral(" where 1 = 0");
    hedef[i].Open();
  }
  auto kayitli = dm.CreateQuery(dm.ReceteSatir, QStringLiteral("RECETE_REF = ") + QString::number(ReceteRef),
                                QStringLiteral("TIP, SIRA"));
  for (kayitli->First(); !kayitli->Eof(); kayitli->Next()) {
    const int tip = kayitli->FieldByName(QStringLiteral("TIP")).AsInteger();
    if (tip < 1 || tip > 4)
      continue;
    // TIP is one above the array index: a row with TIP 2 goes to hedef[1], the drugs. The order of
    // tablolar must therefore follow the TIP numbers that SatirlariKaydet writes.
    TKorQuery& h = hedef[tip - 1];
    h.Append();
    TKorDM::KayitKopyala(*kayitli, h);
    h.Post();
  }
}

// The result may be empty, and OptikKaydet decides between adding and editing by that. The caller
// owns the query.
std::unique_ptr<TKorQuery> OptikSatiri(TDM& dm, int ReceteRef)
{
  return dm.CreateQuery(dm.ReceteSatirOptik, QStringLiteral("RECETE_REF = ") + QString::number(ReceteRef),
                        QStringLiteral("TIP, SIRA"));
}

// Replaces the stored rows as a whole: those of the prescription are deleted, then the working
// tables are written anew. Stored keys therefore change with each save and must not be held across
// it.
void SatirlariKaydet(TDM& dm, const TCalismaTablolari& t, int recete)
{
  const QString kosul = QStringLiteral("RECETE_REF = ") + QString::number(recete);
  dm.KayitSil(dm.ReceteSatir, kosul);
  auto yeni = dm.CreateQuery(dm.ReceteSatir, kosul, QStringLiteral("TIP, SIRA"));
  // The key, prescription, TIP and SIRA are set after the copy so that they win over the source's
  // values. The row is left unposted, which lets the drug notes still change SATIR_REF, and its
  // new key is returned.
  auto yaz = [&](TKorDataSet& kaynak, int tip, int sira) {
    yeni->Append();
    TKorDM::KayitKopyala(kaynak, *yeni);
    const int ref = dm.GetREF(SatirTablosu());
    yeni->FieldByName(QStringLiteral("REF")).SetValue(ref);
    yeni->FieldByName(QStringLiteral("RECETE_REF")).SetValue(recete);
    yeni->FieldByName(QStringLiteral("TIP")).SetValue(tip);
    yeni->FieldByName(QStringLiteral("SIRA")).SetValue(sira);
    return ref;
  };
  auto tumu = [&dm](const QString& tablo) {
    auto q = std::make_unique<TKorQuery>(&dm.AppConnection);
    q->ReadOnly = true;
    // REF settles the order of rows that share a SIRA.
    q->SQL = QStringLiteral("select * from ") + tablo + QStringLiteral(" order by SIRA, REF");
    q->Open();
    return q;
  };

  int sira = 0;
  auto tanilar = tumu(t.Tani);
  for (tanilar->First(); !tanilar->Eof(); tanilar->Next()) {
    // SIRA is renumbered without gaps: working rows 2, 5 and 9 are stored as 1, 2 and 3.
    yaz(*tanilar, 1, ++sira);
    yeni->Post();
  }
  // Each drug's notes follow their drug to its new stored key.
  QHash<int, int> ilacAnahtari;
  // The hash has no order of its own, so this list keeps the drugs' sequence for the notes' pass
  // below.
  QList<int> ilacSirasi;
  sira = 0;
  auto ilaclar = tumu(t.Ilac);
  for (ilaclar->First(); !ilaclar->Eof(); ilaclar->Next()) {
    const int calisma = ilaclar->FieldByName(QStringLiteral("REF")).AsInteger();
    // Maps the working key to the stored one: a drug with working REF 7 stored under 120 gives 7
    // -> 120.
    ilacAnahtari.insert(calisma, yaz(*ilaclar, 2, ++sira));
    ilacSirasi << calisma;
    yeni->Post();
  }
  sira = 0;
  auto aciklamalar = tumu(t.Aciklama);
  for (aciklamalar->First(); !aciklamalar->Eof(); aciklamalar->Next()) {
    yaz(*aciklamalar, 3, ++sira);
    yeni->Post();
  }
  // Drug notes: drug by drug, counted over all of them together.
  sira = 0;
  auto notlar = tumu(t.IlacAciklama);
  const int satirAlani = notlar->FindField(QStringLiteral("SATIR_REF"));
  // With drugs 7 and 3 in that order, a note of 3 and then a note of 7 are stored as the note of 7
  // with SIRA 1 and the note of 3 with SIRA 2. A note whose SATIR_REF matches no working drug is
  // not written.
  for (const int calisma : ilacSirasi) {
    for (int i = 0; i < notlar->RecordCount(); ++i) {
      if (notlar->ValueAt(i, satirAlani).toInt() != calisma)
        continue;
      // The scan reads values by index; the set moves to the row only on a match, because yaz
      // copies from the current row.
      notlar->SetRecNo(i);
      yaz(*notlar, 4, ++sira);
      // Replaces the drug's working key with its stored key before the row is posted.
      yeni->FieldByName(QStringLiteral("SATIR_REF")).SetValue(ilacAnahtari.value(calisma));
      yeni->Post();
    }
  }
}

void OptikKaydet(TDM& dm, TKorQuery& Optik, const QString& OptikTablo, int recete)
{
  const auto duzenlemede = [](const TKorDataSet& d) {
    return d.State() == TDataSetState::dsInsert || d.State() == TDataSetState::dsEdit;
  };
  // Values still being typed are posted first so that the copy below includes them. A row that is
  // not being edited is used as it stands.
  if (duzenlemede(Optik)) {
    if (Optik.FieldByName(QStringLiteral("REF")).IsNull())
      Optik.FieldByName(QStringLiteral("REF")).SetValue(dm.GetRefMem(OptikTablo));
    Optik.FieldByName(QStringLiteral("RECETE_REF")).SetValue(recete);
    Optik.FieldByName(QStringLiteral("TIP")).SetValue(1);
    Optik.FieldByName(QStringLiteral("SIRA")).SetValue(1);
    Optik.Post();
  }
  auto optik = OptikSatiri(dm, recete);
  if (optik->IsEmpty()) {
    optik->Append();
    // REF is left out of both copies: a new row gets its key from the stored table's own
    // numbering, an existing one keeps the key it has.
    TKorDM::KayitKopyala(Optik, *optik, {QStringLiteral("REF")});
    optik->FieldByName(QStringLiteral("REF")).SetValue(dm.GetREF(OptikTablosu()));
  } else {
    optik->First();
    optik->Edit();
    TKorDM::KayitKopyala(Optik, *optik, {QStringLiteral("REF")});
  }
  // Set again on the stored row, since a working row that was not in edit skipped the same
  // assignments above.
  optik->FieldByName(QStringLiteral("RECETE_REF")).SetValue(recete);
  optik->FieldByName(QStringLiteral("TIP")).SetValue(1);
  optik->FieldByName(QStringLiteral("SIRA")).SetValue(1);
  optik->Post();
}

// Code and text pairs in the order of the diagnoses' keys. The inner join leaves out a diagnosis
// without an ICD row, and a null reference matches nothing, giving an empty list.
QList<QPair<QString, QString>> HastaTanilari(TKorDM& dm, const QVariant& HstKabulRef)
{
  QSqlQuery q = dm.AppConnection.Exec(
      QStringLiteral("select i.KOD, i.ACK from TBL_TANILAR t join TBL_ICD_KODLARI i on i.REF = t.ICD_REF "
                     "where t.HSTKABUL_REF = ? order by t.REF"),
      {HstKabulRef});
  QList<QPair<QString, QString>> tanilar;
  while (q.next())
    tanilar << qMakePair(q.value(0).toString(), q.value(1).toString());
  return tanilar;
}

// Exact match on the code; should several rows carry it, the one with the lowest REF is taken.
std::optional<QPair<QString, QString>> IcdKodu(TKorDM& dm, const QString& Kod)
{
  QSqlQuery q = dm.AppConnection.Exec(QStringLiteral("select KOD, ACK from TBL_ICD_KODLARI where KOD = ? order by REF"), {Kod});
  if (!q.next())
    return std::nullopt;
  return qMakePair(q.value(0).toString(), q.value(1).toString());
}

void IlacAciklamalariniSil(TKorDM& dm, const QString& Tablo, const QVariant& SatirRef)
{
  // A table name cannot be bound as a parameter, so it is joined into the text and must come from
  // the program itself; the key is bound. A null key deletes nothing.
  dm.AppConnection.Exec(QStringLiteral("DELETE FROM ") + Tablo + QStringLiteral(" WHERE SATIR_REF = ?"), {SatirRef});
}

}  // namespace ReceteIslem
