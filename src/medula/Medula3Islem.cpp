/*
 * Carries MEDULA's answers into the local tables: payments and states of service rows, diagnosis
 * rows, a deleted follow-up, states set by hand, and a whole follow-up with its patient and
 * admission. The row functions first resolve MEDULA's identifiers to a local REF, then leave the
 * state change to MedulaSatirYaz or its sibling writers, mostly inside TekIslemde. A row that
 * cannot be found is reported by a false result or a log line, not by an exception. Storing a
 * follow-up checks its numbers and dates first, then writes the patient, whose REF the admission
 * needs.
 */
#include "Medula3Islem.h"

#include "DM.h"
#include "HizmetKayitSonuc.h"
#include "KorError.h"
#include "KorSigar.h"
#include "MedulaAktarim.h"
#include "MedulaDurum.h"
#include "MedulaSonuc.h"
#include "TanimAlanlari.h"
#include "hastaKabulIslemleriWS.h"
#include "hizmetKayitIslemleriWS.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTime>
#include <limits>

namespace Medula3Islem {

namespace {

// Letters of the provision types, in the order of their codes 1 to 14; of the follow-up
// types 1 to 9; of the treatment kinds 1 to 3.
const QString kProvizyonHarfleri = QStringLiteral("NIATVMKCHRLGUD");
const QString kTakipTipiHarfleri = QStringLiteral("NEUKYPSFB");
const QString kTedaviTuruHarfleri = QStringLiteral("AYG");

// Turns a MEDULA letter into its 1-based code, looking only at the first character and ignoring
// case: "Y" in "NEUKYPSFB" is at index 4 and gives 5. Empty or unknown text gives 0, which the
// callers take as "leave the column alone".
int HarfKodu(const QString& harfler, const QString& metin)
{
  if (metin.isEmpty())
    return 0;
  const int i = harfler.indexOf(metin.at(0).toUpper());
  return i < 0 ? 0 : i + 1;
}

// A name from MEDULA into a column: cut to the column's size, so a long answer never fails
// the save (numbers are checked whole before).
void MetinYaz(TKorDataSet& d, const char* alan, const QString& metin)
{
  // A size of 0 means the field reports no limit, so the text goes in uncut.
  TKorField f = d.FieldByName(QLatin1String(alan));
  f.SetAsString(f.Size() > 0 ? metin.left(f.Size()) : metin);
}

}  // namespace

// Finds the one service row that carries a sequence number under a follow-up, or returns 0.
// Callers must treat 0 as "no row", never as a REF.
int TekSiraSatiri(TDM& Dm, const QString& TakipNo, const QString& IslemSiraNo)
{
  // Only the rows of the follow-up's admissions are looked at, and only one row may answer:
  // an empty or repeated number names no row.
  if (IslemSiraNo.trimmed().isEmpty() || TakipNo.trimmed().isEmpty())
    return 0;
  // Two rows are enough to tell a unique match from a repeated one, hence the limit of 2.
  QSqlQuery q = Dm.AppConnection.Exec(
      QStringLiteral("select A.REF from TBL_ALINAN_HIZMET A join TBL_HSTKABUL K on K.REF = A.HSTKABUL_REF"
                     " where K.MEDULA_TAKIP_NO = ? and A.MEDULA_ISLEM_SIRA = ? limit 2"),
      {TakipNo, IslemSiraNo});
  QList<int> refs;
  while (q.next())
    refs << q.value(0).toInt();
  return refs.size() == 1 ? refs.first() : 0;
}

// Stores an amount on the row found by its sequence number, as invoiced or as merely read. False
// means that no single row matched and nothing was written.
bool IslemSatiriGuncelle(TDM& Dm, const QString& TakipNo, const QString& IslemSiraNo, double Tutar, bool Faturalandi)
{
  const int ref = TekSiraSatiri(Dm, TakipNo, IslemSiraNo);
  if (ref <= 0)
    return false;
  TekIslemde(Dm, [&] {
    MedulaSatirOdemesiYaz(Dm, Faturalandi ? TMedulaSatirAdimi::Faturalandi : TMedulaSatirAdimi::FaturaTutariOkundu, ref, Tutar,
                          {QVariant(), IslemSiraNo, QString()});
  });
  return true;
}

// Marks a service row as read back, trying two keys in turn: the sequence number within the
// follow-up, then our own reference that MEDULA returns. "H123" and "123" both lead to REF 123.
// State 7 stands for invoiced; any other value is stored as sent.
void HizmetSatiriGuncelle(TDM& Dm, const QString& TakipNo, const QString& RefNo, const QString& IslemSiraNo, int Durum, const TGunluk& Log)
{
  const QString mesaj = Durum == 7 ? QStringLiteral("Faturalanmış") : QStringLiteral("Gönderilmiş");
  const QString anahtar = RefNo.startsWith(QLatin1Char('H')) ? RefNo.mid(1) : RefNo;
  const TMedulaSatirAdimi adim = Durum == 7 ? TMedulaSatirAdimi::OkunduFaturalanmis : TMedulaSatirAdimi::OkunduGonderilmis;
  // The result tells whether a row was really changed; the second attempt and the final log line
  // both depend on it.
  auto yaz = [&](int ref) {
    return MedulaSatirYaz(Dm, adim, TMedulaSatirTablosu::Hizmet, QStringLiteral("REF = ?"), {ref}, {QVariant(), IslemSiraNo, mesaj}) > 0;
  };
  bool degisti = false;
  TekIslemde(Dm, [&] {
    // The row already holding the sequence number wins (the one row of the follow-up).
    if (const int tek = TekSiraSatiri(Dm, TakipNo, IslemSiraNo); tek > 0)
      degisti = yaz(tek);
    bool sayi = false;
    // The number is parsed as 64 bits and checked against the int range before narrowing;
    // otherwise 4294967301 would become 5 and mark a stranger's row.
    const qlonglong ref = anahtar.toLongLong(&sayi);
    if (!degisti && sayi && ref > 0 && ref <= std::numeric_limits<int>::max())
      degisti = yaz(int(ref));
  });
  if (!degisti)
    Log.Yaz(QStringLiteral("**** GÜNCELLENECEK SATIR BULUNAMADI! (REF = ") + anahtar + QStringLiteral(")"));
}

// Updates a diagnosis row from what MEDULA holds. An EKorError ends in the log here, so one bad
// diagnosis does not stop the caller from going on to the next.
void TaniSatiriGuncelle(TDM& Dm, const hizmetKayitIslemleriWS::taniBilgisiDVO& t, int Durum, const TGunluk& Log)
{
  const QString id = t.hizmetSunucuRefNo();
  try {
    bool tani = false;
    int ref = 0;
    // An id that does not decode to a diagnosis is looked up as -1, so the number of a service row
    // is never used against TBL_TANILAR.
    const bool gecerli = HizmetKayitSonuc::RefCoz(id, tani, ref) && tani;
    QSqlQuery r = Dm.AppConnection.Exec(QStringLiteral("select ICD_REF from TBL_TANILAR where REF = ?"), {gecerli ? ref : -1});
    if (!r.next()) {
      // A diagnosis has no row here to hang on: nothing is created.
      Log.Yaz(QStringLiteral("**** GÜNCELLENECEK SATIR BULUNAMADI! (REF = ") + (id.startsWith(QLatin1Char('T')) ? id.mid(1) : id) +
              QStringLiteral(")"));
      return;
    }
    // The row's present diagnosis is the fallback: it is replaced only if the returned code exists
    // here, and among repeated codes the lowest REF wins.
    QVariant icd = r.value(0);
    QSqlQuery k = Dm.AppConnection.Exec(QStringLiteral("select REF from TBL_ICD_KODLARI where KOD = ? order by REF limit 1"), {t.taniKodu()});
    if (k.next())
      icd = k.value(0);
    else
      Log.Yaz(QStringLiteral("**** TANI KODU BU SİSTEMDE YOK, SATIRIN TANISI KORUNDU! (") + t.taniKodu() + QStringLiteral(", REF = ") +
              QString::number(ref) + QStringLiteral(")"));
    // A type that is not a number, an empty one included, is stored as 1.
    bool sayi = false;
    int tip = t.taniTipi().trimmed().toInt(&sayi);
    if (!sayi)
      tip = 1;
    // The column names and the values after them are matched by position, so both lists must
    // change together. The sequence number goes through KorSigmali instead of being cut, because a
    // shortened number would name something else; the code and special state may be cut.
    MedulaSatirYaz(Dm, Durum == 7 ? TMedulaSatirAdimi::OkunduFaturalanmis : TMedulaSatirAdimi::OkunduGonderilmis,
                   TMedulaSatirTablosu::Tani, QStringLiteral("REF = ?"), {ref},
                   {QVariant(), KorSigmali(QStringLiteral("MEDULA'nın verdiği işlem sıra numarası"), t.islemSiraNo(), 20),
                    t.taniKodu().left(200)},
                   {QStringLiteral("TIP"), QStringLiteral("BIRINCIL"), QStringLiteral("ICD_REF"), QStringLiteral("MEDULA_OZEL_DURUM")},
                   {tip, t.birincilTani() == QLatin1String("E") ? 1 : 0, icd, t.ozelDurum().left(2)});
  } catch (const EKorError& e) {
    Log.Yaz(QStringLiteral("TANI SATIRI GÜNCELLENİRKEN HATA OLUŞTU (hizmetSunucuRefNo = ") + id + QStringLiteral(")"));
    Log.Yaz(QStringLiteral("HATA MESAJI: ") + KorUserMessage(e));
  }
}

// Undoes the local trace of a follow-up deleted on MEDULA. Returns false when no admission carries
// the number; if several do, the one with the lowest REF is handled.
bool TakipSilindi(TDM& Dm, const QString& TakipNo)
{
  QSqlQuery q = Dm.AppConnection.Exec(QStringLiteral("select REF from TBL_HSTKABUL where MEDULA_TAKIP_NO = ? order by REF"), {TakipNo});
  if (!q.next())
    return false;
  // The REF is taken before the update because that update empties MEDULA_TAKIP_NO, after which
  // the admission could no longer be found by it.
  const int ref = q.value(0).toInt();
  TekIslemde(Dm, [&] {
    // The nulls carry their column's type, two texts and a date-time, in the order of the names
    // above them.
    MedulaAktarimYaz(Dm, TMedulaAdimi::TakipSilindi, QStringLiteral("REF = ?"), {ref},
                     {QStringLiteral("MEDULA_BASVURU_NO"), QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("MEDULA_PROV_TRH")},
                     {QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QString)),
                      QVariant(QMetaType(QMetaType::QDateTime))});
    MedulaSatirYaz(Dm, TMedulaSatirAdimi::TakipSilindi, TMedulaSatirTablosu::Hizmet, QStringLiteral("HSTKABUL_REF = ?"), {ref});
  });
  return true;
}

// Gives each listed service row the state chosen by hand, passing a null sequence number and an
// empty message along with it. An empty list writes nothing.
void DurumGuncelle(TDM& Dm, const QList<int>& Refler, int Durum)
{
  TekIslemde(Dm, [&] {
    for (int ref : Refler)
      MedulaSatirYaz(Dm, TMedulaSatirAdimi::ElleDegistirildi, TMedulaSatirTablosu::Hizmet, QStringLiteral("REF = ?"), {ref},
                     {Durum, QVariant(), QString()});
  });
}

// Creates or updates the local patient and admission from a follow-up read on MEDULA. The patient
// is matched by TCKIMLIK and the admission by follow-up number, so reading the same follow-up
// again updates the admission instead of adding another.
void TakipYereleKaydet(TDM& Dm, const hastaKabulIslemleriWS::takipDVO& t, const TGunluk& Log)
{
  using namespace hastaKabulIslemleriWS;
  // MEDULA's numbers go back to it later (cancel, read, invoice): one longer than its column
  // stops the storing before the patient or the admission is written.
  KorSigmali(QStringLiteral("MEDULA'nın verdiği takip numarası"), t.takipNo(), 10);
  KorSigmali(QStringLiteral("MEDULA'nın verdiği ilk takip numarası"), t.ilkTakipNo(), 10);
  KorSigmali(QStringLiteral("MEDULA'nın verdiği başvuru numarası"), t.hastaBasvuruNo(), 15);
  KorSigmali(QStringLiteral("MEDULA'nın verdiği fatura teslim numarası"), t.faturaTeslimNo(), 20);
  // So are its dates: one that is no day stops it alike.
  const QDate takipTarihi = Medula::CevapTarihi(QStringLiteral("takipTarihi"), t.takipTarihi());
  const QDate kayitTarihi = Medula::CevapTarihi(QStringLiteral("kayitTarihi"), t.kayitTarihi());
  const QDate dogumTarihi =
      Medula::CevapTarihi(QStringLiteral("dogumTarihi"), t.hastaBilgileri() ? t.hastaBilgileri()->dogumTarihi() : QString());
  // The answer may come without patient details, so h can be null and each use below has to allow
  // for it.
  const hastaBilgileriDVO* h = t.hastaBilgileri();
  const QString tc = h ? h->tcKimlikNo() : QString();
  // Only "E" gives 0; any other value, or missing patient details, gives 1.
  const int cinsiyet = h && h->cinsiyet() == QLatin1String("E") ? 0 : 1;

  // The patient.
  TKorQuery kimlik;
  Dm.BorrowForWriting(Dm.Kimlik, kimlik);
  kimlik.SQL = QStringLiteral("select * from TBL_KIMLIK where TCKIMLIK = :TC");
  kimlik.SetParam(QStringLiteral("TC"), tc);
  kimlik.Open();
  // A known patient has only CINSIYET refreshed; names, birth date and institution entered locally
  // stay as they are.
  if (!kimlik.IsEmpty()) {
    kimlik.Edit();
    kimlik.FieldByName(QStringLiteral("CINSIYET")).SetAsInteger(cinsiyet);
    kimlik.Post();
  } else {
    // The birth date is required only for a new patient, and it is tested before Append so that no
    // record is begun without it.
    const QDate dogum = dogumTarihi;
    if (!dogum.isValid())
      throw EKorError(QStringLiteral("Doğum tarihi geçerli bir tarih değil: ") + (h ? h->dogumTarihi() : QString()));
    bool ok = false;
    int emekli = (h ? h->sigortaliTuru() : QString()).toInt(&ok);
    if (!ok)
      emekli = 1;
    kimlik.Append();
    kimlik.FieldByName(QStringLiteral("REF")).SetAsInteger(Dm.GetREF(QStringLiteral("TBL_KIMLIK")));
    MetinYaz(kimlik, "TCKIMLIK", tc);
    MetinYaz(kimlik, "ADI", h ? h->ad().trimmed() : QString());
    MetinYaz(kimlik, "SOYADI", h ? h->soyad().trimmed() : QString());
    kimlik.FieldByName(QStringLiteral("DOGTRH")).SetAsDateTime(QDateTime(dogum, QTime(0, 0)));
    kimlik.FieldByName(QStringLiteral("EMEKLI")).SetAsInteger(emekli);
    kimlik.FieldByName(QStringLiteral("CINSIYET")).SetAsInteger(cinsiyet);
    // The patient file asks for a social security: the follow-up's institution, when known.
    QSqlQuery sg = Dm.AppConnection.Exec(QStringLiteral("select REF from TBL_SOSYAL_GUVENCE where MEDULA_KOD = ? order by REF"),
                                         {h ? h->devredilenKurum() : QString()});
    if (sg.next())
      kimlik.FieldByName(QStringLiteral("SOS_GUV_REF")).SetAsInteger(sg.value(0).toInt());
    kimlik.Post();
    Log.Yaz(tc + QStringLiteral(" TC Kimlik nolu sicil yerel veritabanına eklendi. Ayrıntıları elle tamamlamanız gerekmektedir."));
  }
  // Read after both branches, so it holds the REF of the found patient as well as of the one just
  // added.
  const int kimlikRef = kimlik.FieldByName(QStringLiteral("REF")).AsInteger();

  // The admission.
  TKorQuery kabul;
  Dm.BorrowForWriting(Dm.HstKabul, kabul);
  kabul.SQL = QStringLiteral("select * from TBL_HSTKABUL where MEDULA_TAKIP_NO = :TAKIP");
  kabul.SetParam(QStringLiteral("TAKIP"), t.takipNo());
  kabul.Open();
  // Kept in a variable because IsEmpty would answer differently after Append, and the state step
  // and the log line further down still need to know.
  const bool yeni = kabul.IsEmpty();
  if (yeni) {
    const QDate kayit = kayitTarihi;
    if (!kayit.isValid())
      throw EKorError(QStringLiteral("Kayıt tarihi geçerli bir tarih değil: ") + t.kayitTarihi());
    kabul.Append();
    kabul.FieldByName(QStringLiteral("REF")).SetAsInteger(Dm.GetREF(QStringLiteral("TBL_HSTKABUL")));
    kabul.FieldByName(QStringLiteral("TRH")).SetAsDateTime(QDateTime(kayit, QTime(0, 0)));
  } else {
    kabul.Edit();
  }
  auto f = [&](const char* n) { return kabul.FieldByName(QLatin1String(n)); };
  f("KIMLIK_REF").SetAsInteger(kimlikRef);
  {
    // The branch code picks the department, lowest REF first; without a match BOLUM_REF keeps its
    // value. The doctor is filled in only where none is set, so an admission that already has one
    // keeps it.
    QSqlQuery q = Dm.AppConnection.Exec(
        QStringLiteral("select REF, DOKTOR_REF from TBL_BOLUM where MEDULA_BRANS_KODU = ? order by REF"), {t.bransKodu()});
    if (q.next()) {
      f("BOLUM_REF").SetAsInteger(q.value(0).toInt());
      // An admission needs its doctor: a new one takes the department's.
      if (f("DOKTOR_REF").IsNull() && !q.value(1).isNull())
        f("DOKTOR_REF").SetAsInteger(q.value(1).toInt());
    }
  }
  MetinYaz(kabul, "MEDULA_BASVURU_NO", t.hastaBasvuruNo());
  MetinYaz(kabul, "MEDULA_TAKIP_NO", t.takipNo());
  MetinYaz(kabul, "MEDULA_ESKI_TAKIPNO", t.ilkTakipNo());
  const QString kurum = h ? h->devredilenKurum() : QString();
  {
    // An unknown institution leaves SOS_GUV_REF unchanged and warns the user, while the rest of
    // the admission is still stored.
    QSqlQuery q = Dm.AppConnection.Exec(QStringLiteral("select REF from TBL_SOSYAL_GUVENCE where MEDULA_KOD = ? order by REF"), {kurum});
    if (q.next())
      f("SOS_GUV_REF").SetAsInteger(q.value(0).toInt());
    else
      Log.Uyari(QStringLiteral("Medula kodu ") + kurum +
                QStringLiteral(" olan sosyal güvence bulunamadı. \"Tanımlar > Sosyal Güvence Tanımları\" menüsünden kontrol ediniz."));
  }
  // Text that is not a number leaves the column as it was, instead of overwriting it with 0.
  bool ok = false;
  const int sigortali = (h ? h->sigortaliTuru() : QString()).toInt(&ok);
  if (ok)
    f("MEDULA_CALISMA_DURUMU").SetAsInteger(sigortali);
  if (const int k = HarfKodu(kProvizyonHarfleri, t.provizyonTipi()); k > 0)
    f("MEDULA_PROV_TURU").SetAsInteger(k);
  if (const int k = HarfKodu(kTakipTipiHarfleri, t.takipTipi()); k > 0)
    f("MEDULA_TAKIP_TURU").SetAsInteger(k);
  if (const int k = HarfKodu(kTedaviTuruHarfleri, t.tedaviTuru()); k > 0)
    f("MEDULA_TEDAVI_TURU").SetAsInteger(k);
  bool tipOk = false;
  const int tip = t.tedaviTipi().toInt(&tipOk);
  if (tipOk)
    f("MEDULA_TEDAVI_TIPI").SetAsInteger(tip);
  // "0" is treated as no delivery number: the column is emptied and the number test below fails.
  // With "12345" the text is stored and the test passes.
  const QString teslim = t.faturaTeslimNo() == QLatin1String("0") ? QString() : t.faturaTeslimNo();
  MetinYaz(kabul, "MEDULA_FATURA_TESLIM_NO", teslim);
  bool teslimOk = false;
  const qlonglong teslimNo = teslim.toLongLong(&teslimOk);
  // Works on the record still open for editing, so it has to come before Post; its last argument
  // says whether a positive delivery number was given.
  MedulaTakipOkunduKabul(kabul, yeni, kayitTarihi, teslimOk && teslimNo > 0);
  // Without a provision date in the answer, the stored one is kept.
  if (takipTarihi.isValid())
    f("MEDULA_PROV_TRH").SetAsDateTime(QDateTime(takipTarihi, QTime(0, 0)));
  if (yeni)
    Log.Yaz(t.takipNo() + QStringLiteral(" nolu takip yerel veritabanına eklendi. Ayrıntıları elle tamamlamanız gerekmektedir."));
  // All the admission's fields set above are saved together here, so a new assignment belongs
  // before this line.
  kabul.Post();
}

}  // namespace Medula3Islem
