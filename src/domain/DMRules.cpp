// The rule catalogue: what a new row starts with, what must hold before a row is
// saved and what must hold, or be cleaned up, before a row is deleted.
#include "CariHesap.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorMoney.h"

#include <QSet>
#include <QSqlQuery>

namespace {
// This must match the untouched input mask character for character, spaces included:
// KimlikBeforePost compares the field untrimmed, so a change to the phone mask has to be made here
// too.
const QString kEmptyPhoneMask = QStringLiteral("(   )          ");

// Midnight of this machine's date, so date columns filled from it carry no time of day. Where a
// rule keeps the time as well, it goes separately into SAAT through NowHHMM, as text such as
// "09:05".
QDateTime TodayStart() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }
QString NowHHMM() { return QTime::currentTime().toString(QStringLiteral("HH:mm")); }

// Sets a starting value only where the dataset has the column and may write it. The same rule can
// therefore serve a dataset that reads only some columns of its table: an absent or read-only
// column is skipped without an error.
void SetIf(TKorDataSet& ds, const QString& f, const QVariant& v)
{
  const int i = ds.FindField(f);
  if (i >= 0 && !ds.FieldDef(i).ReadOnly)
    ds.Fields(i).SetValue(v);
}

QString DMRulesText(TKorDataSet& ds, const QString& f) { return ds.FieldByName(f).AsString(); }
// Null, empty and spaces-only values all count as blank here, so a field the user cleared and one
// never filled are treated alike.
bool DMRulesBlank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }
bool DMRulesBlank(TKorDataSet& ds, const QString& f) { return DMRulesText(ds, f).trimmed().isEmpty(); }
qint64 Int(TKorDataSet& ds, const QString& f) { return ds.FieldByName(f).AsLargeInt(); }
// Null becomes 0, and so does text that is not a number, because toLongLong returns 0 when it
// cannot convert. Callers rely on this when they test for "> 0".
qint64 Int(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }
bool DMRulesIsNew(TKorDataSet& ds) { return ds.State() == TDataSetState::dsInsert; }
// The row's REF, or 0 when the dataset has no such column. The counts below use it in "REF <> :K"
// to keep a row from clashing with its own stored copy, and the delete rules use it to find the
// rows that point at this one.
qint64 DMRulesKeyOf(TKorDataSet& ds)
{
  const int i = ds.FindField(QStringLiteral("REF"));
  return i < 0 ? 0 : ds.Fields(i).AsLargeInt();
}
// Builds named parameters for the WHERE and SET fragments. Names are given without the colon:
// {"K", 5} fills ":K" in the SQL text.
TParams P(std::initializer_list<std::pair<const char*, QVariant>> l)
{
  TParams p;
  for (const auto& [k, v] : l)
    p.insert(QString::fromLatin1(k), v);
  return p;
}

// Every refusal of this file's own leaves by this exception, and the text is what the user reads.
// Control does not come back to the rule, so whatever stands below the call, such as an update of
// other rows, is not reached.
[[noreturn]] void DMRulesRefuse(const QString& message) { throw EKorError(message); }

// The stored row of a user the login gives every right: the level 2, or the code MANAGER.
bool DMRulesYoneticiSatiri(TKorConnection& c, qint64 ref)
{
  // Reads the row as the database holds it, not the values being edited. A user who changes the
  // level or code on screen therefore cannot make a manager's row look ordinary to this test. A
  // row not found gives false.
  QSqlQuery q = c.Exec(QStringLiteral("SELECT LOGIN_YETKI, LOGIN_USER FROM TBL_PERSONEL WHERE REF = ?"), {ref});
  return q.next() && (q.value(0).toInt() == 2 ||
                      q.value(1).toString().trimmed().compare(QLatin1String("MANAGER"), Qt::CaseInsensitive) == 0);
}
// Either a key or a user code is enough to count as logged in. The staff and design rules use this
// to let the program write before any login has taken place.
bool DMRulesGirisYapildi() { return CurrentUser.Ref > 0 || !CurrentUser.ID.isEmpty(); }
}  // namespace

// ---------------------------------------------------------------------------
// After insert

void TDM::HstKabulAfterInsert(TKorDataSet& d)
{
  // The starting values of an admission. They go through SetIf, so a screen with a narrower column
  // list gets just those it carries.
  SetIf(d, QStringLiteral("DURUM"), 0);
  SetIf(d, QStringLiteral("TRH"), TodayStart());
  SetIf(d, QStringLiteral("SAAT"), NowHHMM());
  SetIf(d, QStringLiteral("GEL_NEDEN"), 0);
  SetIf(d, QStringLiteral("MEDULA_AKTARIM"), 0);
  SetIf(d, QStringLiteral("MEDULA_TAKIP_TURU"), 1);
  SetIf(d, QStringLiteral("MEDULA_PROV_TURU"), 1);
  SetIf(d, QStringLiteral("MEDULA_TEDAVI_TURU"), 1);
  SetIf(d, QStringLiteral("MEDULA_SORGU_TURU"), QStringLiteral("0"));
  SetIf(d, QStringLiteral("MEDULA_ISTISNAI"), QString(QLatin1String("")));
  SetIf(d, QStringLiteral("SNET_DURUM"), 0);
  SetIf(d, QStringLiteral("SNET_DURUM_GI"), 0);
}

void TDM::KimlikAfterInsert(TKorDataSet& d)
{
  SetIf(d, QStringLiteral("CINSIYET"), 0);
  SetIf(d, QStringLiteral("MEDENIHAL"), 0);
  SetIf(d, QStringLiteral("KANGRUP"), 8);
  SetIf(d, QStringLiteral("ILKTRH"), TodayStart());
  SetIf(d, QStringLiteral("SONTRH"), TodayStart());
  // -1 stands for "not chosen yet": KimlikBeforePost refuses a value below 0, so the user has to
  // pick a working status before the patient can be saved. A default of 0 would let the question
  // be skipped.
  SetIf(d, QStringLiteral("EMEKLI"), -1);
  SetIf(d, QStringLiteral("TIP"), 1);
}

void TDM::RandevuAfterInsert(TKorDataSet& d)
{
  // An appointment starts from ServerNow with its time of day, unlike the admission's TRH, which
  // is midnight of the local date. RandevuBeforePost compares TRH down to the time, so the time
  // part matters here.
  SetIf(d, QStringLiteral("TRH"), ServerNow());
  // With 0 the appointment needs a doctor; RandevuBeforePost drops that demand only for the value
  // 2.
  SetIf(d, QStringLiteral("GEL_NEDEN"), 0);
  // 0 is one of the two states (0 and 1) in which a booking holds its time against others.
  SetIf(d, QStringLiteral("DURUM"), 0);
}

// Level 1 is the one level PersonelBeforePost lets a user who is not a manager save on a new row,
// so this default keeps ordinary staff entry working. Changing it means changing that rule too.
void TDM::PersonelAfterInsert(TKorDataSet& d) { SetIf(d, QStringLiteral("LOGIN_YETKI"), 1); }
void TDM::Sosyal_GuvenceAfterInsert(TKorDataSet& d) { SetIf(d, QStringLiteral("FIYAT_TURU"), 1); }

void TDM::HizmetAfterInsert(TKorDataSet& d)
{
  SetIf(d, QStringLiteral("DURUM"), 0);
  SetIf(d, QStringLiteral("SNET_DURUM"), 9);
  SetIf(d, QStringLiteral("MSVS_DURUM"), 9);
}

void TDM::Hizmet_FiyatAfterInsert(TKorDataSet& d)
{
  SetIf(d, QStringLiteral("TRH"), TodayStart());
  SetIf(d, QStringLiteral("KDV"), 8);
}

void TDM::Icd_TanimAfterInsert(TKorDataSet& d) { SetIf(d, QStringLiteral("BZBH"), 0); }

void TDM::Ilac_TanimAfterInsert(TKorDataSet& d)
{
  SetIf(d, QStringLiteral("ILAC_TURU"), 0);
  SetIf(d, QStringLiteral("TIP"), 0);
}

void TDM::TanilarAfterInsert(TKorDataSet& d)
{
  SetIf(d, QStringLiteral("TIP"), 2);
  SetIf(d, QStringLiteral("BIRINCIL"), 1);
}

void TDM::OzellikAfterInsert(TKorDataSet& d)
{
  SetIf(d, QStringLiteral("TIP"), 1);
  SetIf(d, QStringLiteral("DEGER_TIP"), 1);
  SetIf(d, QStringLiteral("OTOMATIK_EKLE"), 1);
  SetIf(d, QStringLiteral("OTOMATIK_GOSTER"), 0);
}

void TDM::RaporAfterInsert(TKorDataSet& d)
{
  SetIf(d, QStringLiteral("TRH"), TodayStart());
  SetIf(d, QStringLiteral("TIP"), 2);
  SetIf(d, QStringLiteral("KAYIT_DURUM"), 0);
  SetIf(d, QStringLiteral("MEDULA_DURUM"), 0);
  SetIf(d, QStringLiteral("RAPOR_TURU"), 1);
  SetIf(d, QStringLiteral("DUZENLEME_TURU"), 1);
}

void TDM::RptDsgnAfterInsert(TKorDataSet& d)
{
  // Both marks start at 0, so saving a new design does not take the original or default mark away
  // from another design of the same report unless someone sets it first.
  SetIf(d, QStringLiteral("VARSAYILAN"), 0);
  SetIf(d, QStringLiteral("ORIJINAL"), 0);
}

void TDM::CHIslemAfterInsert(TKorDataSet& d)
{
  SetIf(d, QStringLiteral("DURUM"), 0);
  SetIf(d, QStringLiteral("TRH"), TodayStart());
  SetIf(d, QStringLiteral("SAAT"), NowHHMM());
}

void TDM::Indirim_TablosuAfterInsert(TKorDataSet& d)
{
  // A wide range, 2000-01-01 to 2050-12-31, so a discount applies without the user entering dates
  // and is narrowed only when wanted.
  SetIf(d, QStringLiteral("BASLANGIC_TRH"), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
  SetIf(d, QStringLiteral("BITIS_TRH"), QDateTime(QDate(2050, 12, 31), QTime(0, 0)));
  SetIf(d, QStringLiteral("KIME"), 0);
  SetIf(d, QStringLiteral("NEYE"), 0);
  SetIf(d, QStringLiteral("DURUM"), 0);
}

void TDM::BzbhAfterInsert(TKorDataSet& d) { SetIf(d, QStringLiteral("TARIH"), ServerNow()); }

void TDM::Alinan_HizmetAfterInsert(TKorDataSet& d)
{
  SetIf(d, QStringLiteral("LAB_CIHAZ_DURUM"), 1);
  SetIf(d, QStringLiteral("LAB_DURUM"), 0);
  // A new service line starts at 1, the value RandevuBeforePost gives a planned line when its
  // session is done. Lines that must wait for their session have to be set to 0 by whoever creates
  // them.
  SetIf(d, QStringLiteral("MEDULA_DURUM"), 1);
  SetIf(d, QStringLiteral("SNET_DURUM"), 0);
}

// ---------------------------------------------------------------------------
// Before post

void TDM::BolumBeforePost(TKorDataSet& d)
{
  // A department has no code to check here, so its name is both required and unique.
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_BOLUM"), QStringLiteral("ACK"), QStringLiteral("Bu bolum adı önceden kullanılmış!"), true);
}

void TDM::KurumBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_KURUM"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Durum kodunu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_KURUM"), QStringLiteral("KOD"), QStringLiteral("Bu kurum kodu önceden kullanılmış!"), false);
}

void TDM::Kurum_AltBeforePost(TKorDataSet& d)
{
  // The key comes first because the update at the end finds the units by it. The checks stand
  // before that update, so a missing field or a repeated code is refused while the units are still
  // untouched.
  GiveKey(d, QStringLiteral("TBL_KURUM_ALT"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_KURUM_ALT"), QStringLiteral("KOD"), QStringLiteral("Bu Alt Kurum Kodu önceden kullanılmış!"), false);
  // The units of a sub-institution answer to its accounting office.
  UpdateWhere(QStringLiteral("TBL_KURUM_BRM"), QStringLiteral("SAYMAN_REF = :S"), QStringLiteral("ALT_KURUM_REF = :K"),
              P({{"S", d.FieldByName(QStringLiteral("SAYMAN_REF")).Value()}, {"K", DMRulesKeyOf(d)}}));
}

void TDM::Kurum_BrmBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_KURUM_BRM"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Birim kodunu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
  // An existing unit passes its type on to its invoices, but only to those with AK = 0; the others
  // keep the type they were stored with. A new unit is skipped, as no invoice can refer to it yet.
  if (!DMRulesIsNew(d))
    UpdateWhere(QStringLiteral("TBL_FATURA"), QStringLiteral("OKUL_TIPI = :T"), QStringLiteral("AK = 0 AND BIRIM_REF = :K"),
                P({{"T", d.FieldByName(QStringLiteral("TUR")).Value()}, {"K", DMRulesKeyOf(d)}}));
  RequireUnique(d, QStringLiteral("TBL_KURUM_BRM"), QStringLiteral("KOD"), QStringLiteral("Bu birim kodu önceden kullanılmış!"), true);
}

void TDM::Kurum_Brm_TurBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_KURUM_BRM_TUR"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_KURUM_BRM_TUR"), QStringLiteral("ACK"), QStringLiteral("Bu birim kodu önceden kullanılmış!"), true);
}

void TDM::Sosyal_GuvenceBeforePost(TKorDataSet& d)
{
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
}

void TDM::Hizmet_GrupBeforePost(TKorDataSet& d)
{
  RequireUnique(d, QStringLiteral("TBL_HIZMET_GRUP"), QStringLiteral("KOD"), QStringLiteral("Bu hizmet grubu kodu önceden kullanılmış!"), false);
}

// Checks a service by code and specialty together, ignoring case. Code "a1" clashes with "A1" when
// both have the same specialty, while "A1" may be stored once for each of two specialties. A null
// specialty counts as an empty one, so two services without a specialty cannot share a code
// either.
void TDM::HizmetBeforePost(TKorDataSet& d)
{
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
  // A service code may repeat across specialties, not within one.
  const int n = CountWhere(QStringLiteral("TBL_HIZMET"),
                           QStringLiteral("upper(KOD) = upper(:V) AND upper(COALESCE(UZMANLIK_KODU, '')) = upper(:U) AND REF <> :K"),
                           P({{"V", DMRulesText(d, QStringLiteral("KOD"))}, {"U", DMRulesText(d, QStringLiteral("UZMANLIK_KODU"))}, {"K", DMRulesKeyOf(d)}}));
  if (n > 0)
    DMRulesRefuse(QStringLiteral("Bu kod daha önce kullanılmış!"));
}

void TDM::Icd_GrpBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_ICD_GRUP_TANIMLARI"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Grup Adı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_ICD_GRUP_TANIMLARI"), QStringLiteral("KOD"), QStringLiteral("Bu kod daha önce girildi.."), true);
}

void TDM::Icd_TanimBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_ICD_KODLARI"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Grup Adı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_ICD_KODLARI"), QStringLiteral("KOD"), QStringLiteral("Bu kod daha önce girildi.."), false);
}

void TDM::Uretici_Firma_TanimBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_URETICI_FIRMA_TANIM"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Firma Adı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_URETICI_FIRMA_TANIM"), QStringLiteral("KOD"), QStringLiteral("Bu kod daha önce girildi.."), false);
}

void TDM::Satici_Firma_TanimBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_SATICI_FIRMA_TANIM"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Firma Adı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_SATICI_FIRMA_TANIM"), QStringLiteral("KOD"), QStringLiteral("Bu kod daha önce girildi.."), false);
}

void TDM::Ilac_BirimiBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_ILAC_BIRIMI"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklama boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_ILAC_BIRIMI"), QStringLiteral("KOD"), QStringLiteral("Bu kod daha önce girildi.."), false);
}

void TDM::Ilac_Grup_TanimBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_ILAC_GRUP_TANIM"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklama boş geçemezsiniz!"));
  Require(d, QStringLiteral("TIP"), QStringLiteral("Tipi boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_ILAC_GRUP_TANIM"), QStringLiteral("KOD"), QStringLiteral("Bu kod daha önce girildi.."), false);
}

void TDM::TahlilGrupBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_TAHLIL_GRUP_TANIM"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_TAHLIL_GRUP_TANIM"), QStringLiteral("KOD"), QStringLiteral("Bu Tahlil Grubu önceden kullanılmış!"), false);
}

void TDM::TahlilBirimBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_TAHLIL_BIRIM"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
  RequireUnique(d, QStringLiteral("TBL_TAHLIL_BIRIM"), QStringLiteral("ACK"), QStringLiteral("Bu Tahlil Birimi önceden kullanılmış!"), false);
}

// A test's name must be unique within its service, not in the whole table: the same name may stand
// under services 10 and 11 but not twice under 10. Stored tests without a service count as service
// 0 and so are compared among themselves.
void TDM::TahlilTnmBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_TAHLIL_TNM"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklamayı boş geçemezsiniz!"));
  const int n = CountWhere(QStringLiteral("TBL_TAHLIL_TNM"),
                           QStringLiteral("COALESCE(HIZMET_REF, 0) = :H AND upper(ACK) = upper(:V) AND REF <> :K"),
                           P({{"H", Int(d, QStringLiteral("HIZMET_REF"))}, {"V", DMRulesText(d, QStringLiteral("ACK"))}, {"K", DMRulesKeyOf(d)}}));
  if (n > 0)
    DMRulesRefuse(QStringLiteral("Bu tahlil tanımı önceden kullanılmış!"));
}

void TDM::HesapBeforePost(TKorDataSet& d)
{
  GiveKey(d, QStringLiteral("TBL_HESAP"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Açıklama boş geçemezsiniz!"));
}

// These three tables have no rule beyond receiving a key.
void TDM::Brm_BasBeforePost(TKorDataSet& d) { GiveKey(d, QStringLiteral("TBL_BRM_BAS")); }
void TDM::Brm_DetayBeforePost(TKorDataSet& d) { GiveKey(d, QStringLiteral("TBL_BRM_DETAY")); }
void TDM::DepoBeforePost(TKorDataSet& d) { GiveKey(d, QStringLiteral("TBL_DEPO")); }

// Guards the login columns before it checks the user code and gives the key. The guard runs only
// when somebody is logged in and is not a manager; a manager, or the program before login, goes
// straight to the uniqueness check. Each refusal compares the edited value with the old one, so an
// ordinary user can still save other changes to a staff row.
void TDM::PersonelBeforePost(TKorDataSet& d)
{
  // Rights are a manager's to give, whatever screen edits the row (a picker's list, the staff
  // editor, the rights editor): a user's rights level, menu list, the manager's code and any
  // password but one's own.
  // Before anyone logged in only the program itself writes here (the first run's manager row,
  // the tools that build a centre).
  if (DMRulesGirisYapildi() && !CurrentUser.Yonetici()) {
    const bool yeni = DMRulesIsNew(d);
    // A dataset may carry only some of the columns (the rights editor reads the menu list alone).
    const auto degisti = [&](const char* alan) {
      // A column the dataset does not carry cannot have been changed through it, so it counts as
      // unchanged. This also makes it sound to read the field by name once degisti has returned
      // true for it.
      if (d.FindField(QLatin1String(alan)) < 0)
        return false;
      const TKorField f = d.FieldByName(QLatin1String(alan));
      // A new row has no old value, so null stands in for it and any filled field counts as
      // changed. A non-manager therefore cannot create a user with a menu list or a password
      // already set.
      const QVariant simdi = f.Value(), once = yeni ? QVariant() : f.OldValue();
      // Blank to blank is no change: a null that a screen turned into empty text must not raise a
      // refusal. Otherwise the values are compared as text, so the number 1 and the text "1" are
      // equal.
      return !(DMRulesBlank(simdi) && DMRulesBlank(once)) && simdi.toString() != once.toString();
    };
    const QVariant yetki =
        d.FindField(QStringLiteral("LOGIN_YETKI")) < 0 ? QVariant() : d.FieldByName(QStringLiteral("LOGIN_YETKI")).Value();
    // A new row may have no level or level 1, the default from PersonelAfterInsert; level 2, for
    // example, is refused. On an existing row any change is refused, a lowering included.
    if (yeni ? !(yetki.isNull() || yetki.toInt() == 1) : degisti("LOGIN_YETKI"))
      DMRulesRefuse(QStringLiteral("Kullanıcının \"Programa Giriş\" yetkisini yalnızca yönetici değiştirebilir."));
    if (degisti("LOGIN_MENU"))
      DMRulesRefuse(QStringLiteral("Kullanıcının menü yetkilerini yalnızca yönetici değiştirebilir."));
    // Users may change the password of their own row, recognised by its key. A new row is refused
    // even so, since it cannot be the logged-in user's row.
    if (degisti("LOGIN_SIFRE") && (yeni || DMRulesKeyOf(d) != CurrentUser.Ref))
      DMRulesRefuse(QStringLiteral("Başka bir kullanıcının şifresini yalnızca yönetici değiştirebilir."));
    // The code MANAGER is the manager's whatever its row's level: the login gives it every
    // right. Given to one's own row (after taking it from the manager's) it would hand them all.
    if (degisti("LOGIN_USER")) {
      const TKorField kod = d.FieldByName(QStringLiteral("LOGIN_USER"));
      const auto yoneticiKodu = [](const QVariant& v) {
        return v.toString().trimmed().compare(QLatin1String("MANAGER"), Qt::CaseInsensitive) == 0;
      };
      // Both directions are covered: giving the code MANAGER to a row and taking it away from the
      // row that has it. The test for a new row comes first so that OldValue is read only for a
      // row that was stored before. Case and outer spaces are ignored, as in
      // DMRulesYoneticiSatiri, so " manager " is caught too.
      if (yoneticiKodu(kod.Value()) || (!yeni && yoneticiKodu(kod.OldValue())))
        DMRulesRefuse(QStringLiteral("\"MANAGER\" kullanıcı kodunu yalnızca yönetici verebilir ya da değiştirebilir."));
    }
    // A manager's row stays active (and in being, below): with no active staff member left the
    // next start would ask whoever sits at the login for a new manager's password.
    if (!yeni && degisti("DURUM") && DMRulesYoneticiSatiri(AppConnection, DMRulesKeyOf(d)))
      DMRulesRefuse(QStringLiteral("Tam yetkili bir kullanıcının (yöneticinin) kayıt durumunu yalnızca yönetici değiştirebilir."));
  }
  // Staff who do not log in have no user code. Blank codes skip the check, or the second such
  // person would clash with the first.
  if (!DMRulesBlank(d, QStringLiteral("LOGIN_USER")))
    RequireUnique(d, QStringLiteral("TBL_PERSONEL"), QStringLiteral("LOGIN_USER"), QStringLiteral("Bu kullanıcı kodu kullanılmış!"), false);
  GiveKey(d, QStringLiteral("TBL_PERSONEL"));
}

void TDM::PersonelBeforeDelete(TKorDataSet& d)
{
  // The partner of the rule on DURUM in PersonelBeforePost: a manager's row may be neither made
  // inactive nor deleted by an ordinary user. The stored row decides, and before any login the
  // delete is allowed.
  if (DMRulesGirisYapildi() && !CurrentUser.Yonetici() && DMRulesYoneticiSatiri(AppConnection, DMRulesKeyOf(d)))
    DMRulesRefuse(QStringLiteral("Tam yetkili bir kullanıcının (yöneticinin) kaydını yalnızca yönetici silebilir."));
}

// One text for saving and deleting a design. It is a function-local static, so the returned
// reference stays valid after the call and the string is built once.
const QString& TDM::TasarimHakkiYok()
{
  static const QString m = QStringLiteral("Rapor tasarımlarını değiştirme yetkiniz yok: tasarım eklemek, değiştirmek, silmek "
                                          "ya da varsayılan yapmak \"Rapor Tasarımları\" yetkisi olan kullanıcının ya da "
                                          "yöneticinin işidir. Yazdırmak için bir tasarım seçebilirsiniz.");
  return m;
}

namespace {
bool DMRulesTasarimHakki(TKorConnection& c)
{
  // When the hook TDM::TasarimHakki is set, its answer is final, even for a manager. The line
  // below is only the fallback for a program that sets no hook: allowed before login, and
  // afterwards for managers.
  if (TDM::TasarimHakki)
    return TDM::TasarimHakki(c);
  return !DMRulesGirisYapildi() || CurrentUser.Yonetici();
}
}  // namespace

void TDM::RptDsgnBeforeDelete(TKorDataSet&)
{
  if (!DMRulesTasarimHakki(AppConnection))
    DMRulesRefuse(TasarimHakkiYok());
}

void TDM::MeslekBeforePost(TKorDataSet& d)
{
  // Occupations keep their own keys and their own checks.
  GiveKey(d, QStringLiteral("TBL_MESLEK"));
  // The code must be a whole number of at least 1. Blank text, "12a" and "0" are all refused with
  // the same message, because toLongLong reports the first two as failed and the last falls below
  // 1.
  bool ok = false;
  const qint64 code = DMRulesText(d, QStringLiteral("KOD")).trimmed().toLongLong(&ok);
  if (!ok || code < 1)
    DMRulesRefuse(QStringLiteral("Meslek kodunu boş geçemezsiniz!"));
  Require(d, QStringLiteral("ACK"), QStringLiteral("Meslek adını boş geçemezsiniz!"));
}

// Decides first whether this user may save the design, then stamps the row, and last takes the
// original and default marks from the report's other designs. The order matters: the right and the
// required name are checked before other rows are touched, and the key is given before it is used
// to leave this row out of those updates.
void TDM::RptDsgnBeforePost(TKorDataSet& d)
{
  // What every desk prints is the design right's to change, whatever screen saves the row.
  // The program itself keeps each report's built-in design (the original row) for whoever
  // prints it.
  const bool programinKopyasi =
      OrijinalTasarimKaydi > 0 && Int(d, QStringLiteral("ORIJINAL")) == 1 && Int(d, QStringLiteral("VARSAYILAN")) == 0 &&
      (DMRulesIsNew(d) || Int(d.FieldByName(QStringLiteral("ORIJINAL")).OldValue()) == 1);
  // The exception for the program's own copy is narrow. OrijinalTasarimKaydi must be above 0, the
  // row must be marked original and not default, and a stored row must have been original already.
  // Turning an ordinary design into the original (ORIJINAL from 0 to 1) therefore still needs the
  // design right.
  if (!programinKopyasi && !DMRulesTasarimHakki(AppConnection))
    DMRulesRefuse(TasarimHakkiYok());
  GiveKey(d, QStringLiteral("TBL_RAPOR_DIZAYN"));
  Require(d, QStringLiteral("ADI"), QStringLiteral("Rapor adını boş geçemezsiniz!"));
  const QDateTime now = QDateTime::currentDateTime();
  // The creating user and time are written once, on insert; the two updating fields below are
  // written on every save, the first included, so a new row has the same time in both.
  if (DMRulesIsNew(d)) {
    SetIf(d, QStringLiteral("KAYIT_AUSER_KOD"), UserCode());
    SetIf(d, QStringLiteral("KAYIT_ADATE"), now);
  }
  SetIf(d, QStringLiteral("KAYIT_UUSER_KOD"), UserCode());
  SetIf(d, QStringLiteral("KAYIT_UDATE"), now);
  // One original and one default design per report.
  const TParams others = P({{"R", Int(d, QStringLiteral("RAPOR_ID"))}, {"K", DMRulesKeyOf(d)}});
  // Designs without a report number are grouped under 0, so they share one original and one
  // default among themselves. The row being saved is left out by its key and keeps its own marks.
  const QString sameReport = QStringLiteral("COALESCE(RAPOR_ID, 0) = :R AND REF <> :K");
  // The two marks are cleared independently: making a design the default leaves the report's
  // original alone. If design 7 is saved as default while 3 was, 3 gets VARSAYILAN = 0 and 7 keeps
  // its 1.
  if (Int(d, QStringLiteral("ORIJINAL")) == 1)
    UpdateWhere(QStringLiteral("TBL_RAPOR_DIZAYN"), QStringLiteral("ORIJINAL = 0"), sameReport, others);
  if (Int(d, QStringLiteral("VARSAYILAN")) == 1)
    UpdateWhere(QStringLiteral("TBL_RAPOR_DIZAYN"), QStringLiteral("VARSAYILAN = 0"), sameReport, others);
}

// Takes one of two ways by TIP. A session (TIP other than 0) only releases its service line and
// returns without any clash check. An appointment settles its doctor, works out the span it takes,
// looks for clashes by doctor and then by device, and finally writes the record here itself, so
// that a refusal by the index can be turned into the same message as a counted clash.
void TDM::RandevuBeforePost(TKorDataSet& d)
{
  if (Int(d, QStringLiteral("TIP")) != 0) {
    // A session marked done releases its planned service line for sending. Through the
    // line's own rule: a released line owes its patient share, and its debt row comes with it.
    const qint64 line = Int(d, QStringLiteral("ALINAN_HIZMET_REF"));
    if (Int(d, QStringLiteral("DURUM")) == 1 && line > 0) {
      // The condition MEDULA_DURUM = 0 picks the line only while it is still waiting. A line
      // released or sent earlier gives an empty result, so saving a finished session again does
      // not set it back to 1.
      auto q = CloneQuery(Alinan_Hizmet, QStringLiteral("REF = :L AND MEDULA_DURUM = 0"), QString(), P({{"L", line}}));
      if (!q->IsEmpty()) {
        q->Edit();
        q->FieldByName(QStringLiteral("MEDULA_DURUM")).SetValue(1);
        q->Post();
      }
    }
    return;
  }
  // A laboratory booking has no doctor and gets -1 whatever was entered. For other reasons 0, a
  // blank and -1 itself are refused, so -1 is left to the laboratory alone.
  if (Int(d, QStringLiteral("GEL_NEDEN")) == 2)
    d.FieldByName(QStringLiteral("DOKTOR_REF")).SetValue(-1);
  else if (Int(d, QStringLiteral("DOKTOR_REF")) <= 0)
    DMRulesRefuse(QStringLiteral("Doktor kodunu boş geçemezsiniz!"));
  // Read after the step above, so a laboratory booking is counted under -1 and not under the
  // doctor the field held before.
  const qint64 doctor = Int(d, QStringLiteral("DOKTOR_REF"));
  const QDateTime trh = d.FieldByName(QStringLiteral("TRH")).AsDateTime();
  const QString dolu = QStringLiteral("Bu doktorun verilen saatte bir randevusu zaten var!");
  // Without a start time there is nothing to compare, so the rule ends here and makes no attempt
  // to write the record itself.
  if (!trh.isValid())
    return;
  // A booking takes its doctor's (and its device's) time from its start to its end: it may
  // not overlap another booking that still holds it. A row without an end after its start
  // holds its start alone; one stored by the slot time alone clashes at that time. The
  // laboratory's bookings (doctor -1) are counted among themselves.
  QDateTime bitis = d.FieldByName(QStringLiteral("TRH_BITIS")).AsDateTime();
  // An end that is missing or lies before the start is replaced by the start, which makes the
  // booking a single moment. The stored rows get the same treatment in the SQL below through
  // GREATEST and COALESCE.
  if (!bitis.isValid() || bitis < trh)
    bitis = trh;
  // Spans include their start but not their end: a stored 10:00 to 10:30 clashes with a new 10:15
  // to 10:45 but not with 10:30 to 11:00. The four parts are the same day and SAAT text, two real
  // spans overlapping, a new single moment inside a stored span, and a stored single moment inside
  // the new span. Two single moments at the same time match none of the last three, so the SAAT
  // comparison is what finds them. Bookings whose DURUM is neither 0 nor 1 no longer hold their
  // time.
  const QString cakisma = QStringLiteral(
      "REF <> :K AND DURUM IN (0, 1) AND ("
      "(CAST(TRH AS date) = CAST(:T AS date) AND SAAT = :S) OR "
      "(TRH < CAST(:E AS timestamp) AND CAST(:T AS timestamp) < GREATEST(COALESCE(TRH_BITIS, TRH), TRH)) OR "
      "(CAST(:T AS timestamp) = CAST(:E AS timestamp) AND TRH <= CAST(:T AS timestamp) AND CAST(:T AS timestamp) < GREATEST(COALESCE(TRH_BITIS, TRH), TRH)) OR "
      "(GREATEST(COALESCE(TRH_BITIS, TRH), TRH) = TRH AND CAST(:T AS timestamp) <= TRH AND TRH < CAST(:E AS timestamp)))");
  // The parameters shared by both checks. Each check copies them and adds its own, D for the
  // doctor and C for the device.
  const TParams zaman = P({{"K", DMRulesKeyOf(d)}, {"T", trh}, {"E", bitis}, {"S", DMRulesText(d, QStringLiteral("SAAT"))}});
  TParams dp = zaman;
  dp.insert(QStringLiteral("D"), doctor);
  if (CountWhere(QStringLiteral("TBL_RANDEVU"), QStringLiteral("DOKTOR_REF = :D AND ") + cakisma, dp) > 0)
    DMRulesRefuse(dolu);
  const qint64 cihaz = Int(d, QStringLiteral("CIHAZ_REF"));
  // The device is checked apart from the doctor because two doctors may want the same one at the
  // same hour: each is free in the first count, and only this one shows the clash. A booking
  // without a device skips it.
  if (cihaz > 0) {
    TParams cp = zaman;
    cp.insert(QStringLiteral("C"), cihaz);
    if (CountWhere(QStringLiteral("TBL_RANDEVU"), QStringLiteral("CIHAZ_REF = :C AND ") + cakisma, cp) > 0)
      DMRulesRefuse(QStringLiteral("Bu cihazın/kabinin verilen saatte bir randevusu zaten var!"));
  }
  // Two desks may both count 0; the slot index then refuses the later one, which waits for
  // the first desk's transaction. A clash of keys stays the caller's to retry.
  try {
    d.WriteRecord();
  } catch (const EDatabaseError& e) {
    // Only this one index means a taken slot. Any other database error, another unique violation
    // included, is passed on unchanged by the bare throw, so the caller still sees its real type
    // and constraint.
    if (e.IsUniqueViolation() && e.ConstraintName().compare(QLatin1String("TBL_RANDEVU_IDX4"), Qt::CaseInsensitive) == 0)
      DMRulesRefuse(dolu);
    throw;
  }
}

// Checks that the rows the admission refers to exist, then links a new admission to a waiting
// appointment, and last marks the patient's appointments of that day. The link has to be set
// before the row is saved, which is why it is done here and not after the post.
void TDM::HstKabulBeforePost(TKorDataSet& d)
{
  const QVariant bolum = d.FieldByName(QStringLiteral("BOLUM_REF")).Value();
  if (DMRulesBlank(bolum))
    DMRulesRefuse(QStringLiteral("Bölüm kodunu boş geçemezsiniz!"));
  const QVariant kimlik = d.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  const QDateTime trh = d.FieldByName(QStringLiteral("TRH")).AsDateTime();
  // The four rows the admission names, in one statement; refused by the first one missing.
  // The same statement asks whether the patient has an appointment that day at all.
  bool randevuVar = false;
  // Returns the position of the first missing row, or a negative number when all are found. That
  // position picks the message from kEksik, so the two lists must keep the same order: 1 is
  // TBL_BOLUM here and "Bölüm kodu bulunamadı!" there. With no valid date the appointment question
  // is left empty and randevuVar keeps its false.
  const int eksik = FirstMissingRef({{QStringLiteral("TBL_PERSONEL"), d.FieldByName(QStringLiteral("DOKTOR_REF")).Value()},
                                     {QStringLiteral("TBL_BOLUM"), bolum},
                                     {QStringLiteral("TBL_SOSYAL_GUVENCE"), d.FieldByName(QStringLiteral("SOS_GUV_REF")).Value()},
                                     {QStringLiteral("TBL_KIMLIK"), kimlik}},
                                    trh.isValid() ? QStringLiteral("EXISTS (SELECT 1 FROM TBL_RANDEVU WHERE KIMLIK_REF = ? "
                                                                   "AND CAST(TRH AS date) = CAST(? AS date))")
                                                  : QString(),
                                    {Int(kimlik), trh.date()}, &randevuVar);
  static const char* const kEksik[] = {"Doktor kodu bulunamadı!", "Bölüm kodu bulunamadı!", "Sosyal güvence türü girin!",
                                       "Hasta kimlik bilgisi bulunamadı!"};
  if (eksik >= 0)
    DMRulesRefuse(QString::fromUtf8(kEksik[eksik]));
  // The patient has come: the day's appointments are kept. A new admission takes the day's
  // examination appointment no other admission holds (its own doctor's first) as its own, so
  // the doctor's queue no longer lists it as waiting. A day without appointments (most days
  // of most patients) reads no more; otherwise its rows are read first, and a day with no
  // examination appointment waiting asks no more.
  if (!trh.isValid() || !randevuVar)
    return;
  // All of the patient's appointments on the admission's date, whatever their type or doctor. The
  // same rows serve twice: the loop looks for one that is waiting, and the last line of the method
  // updates them.
  auto gun = CloneQuery(Randevu, QStringLiteral("KIMLIK_REF = :P AND CAST(TRH AS date) = CAST(:T AS date)"), QString(),
                        P({{"P", Int(kimlik)}, {"T", trh.date()}}));
  bool bekleyen = false;
  for (int i = 0; i < gun->RecordCount() && !bekleyen; ++i) {
    const QVariant tip = gun->ValueAt(i, gun->FindField(QStringLiteral("TIP")));
    const QVariant durum = gun->ValueAt(i, gun->FindField(QStringLiteral("DURUM")));
    // Mirrors the SQL below: a missing TIP counts as an examination, as COALESCE(TIP, 0) = 0 does,
    // and a missing DURUM does not count as waiting, as null never matches IN (0, 1). If the two
    // drift apart, the query is either skipped wrongly or run for nothing.
    bekleyen = (tip.isNull() || tip.toInt() == 0) && !durum.isNull() && (durum.toInt() == 0 || durum.toInt() == 1);
  }
  // Only a new admission that carries the column and has no appointment yet looks for one. Editing
  // an old admission does not relink it, and a choice already made on screen is kept.
  if (bekleyen && d.State() == TDataSetState::dsInsert && d.FindField(QStringLiteral("RANDEVU_REF")) >= 0 &&
      d.FieldByName(QStringLiteral("RANDEVU_REF")).IsNull()) {
    const qint64 key = DMRulesKeyOf(d);
    // The admission's own doctor comes first, then the earliest time, then the lowest key. With
    // appointments at 09:00 for doctor 5 and 11:00 for doctor 7, an admission to doctor 7 takes
    // the 11:00 one, and an admission to doctor 9 takes the 09:00 one. An appointment another
    // admission already refers to is passed over. When this row has no key yet, null is sent and
    // -1 replaces it, so no stored admission is left out of that test.
    QSqlQuery q = AppConnection.Exec(
        QStringLiteral("SELECT R.REF FROM TBL_RANDEVU R WHERE R.KIMLIK_REF = ? AND CAST(R.TRH AS date) = CAST(? AS date) "
                       "AND COALESCE(R.TIP, 0) = 0 AND R.DURUM IN (0, 1) "
                       "AND NOT EXISTS (SELECT 1 FROM TBL_HSTKABUL H WHERE H.RANDEVU_REF = R.REF AND H.REF <> COALESCE(CAST(? AS integer), -1)) "
                       "ORDER BY CASE WHEN R.DOKTOR_REF = CAST(? AS integer) THEN 0 ELSE 1 END, R.TRH, R.REF LIMIT 1"),
        {kimlik, trh.date(), key > 0 ? QVariant(key) : QVariant(), d.FieldByName(QStringLiteral("DOKTOR_REF")).Value()});
    if (q.next())
      d.FieldByName(QStringLiteral("RANDEVU_REF")).SetValue(q.value(0));
    q.finish();
  }
  // Runs after the link has been chosen and whether or not one was found, so a day holding only
  // sessions is marked as well.
  UpdateWithRules(*gun, {QStringLiteral("DURUM")}, {1});
}

void TDM::KimlikBeforePost(TKorDataSet& d)
{
  Require(d, QStringLiteral("ADI"), QStringLiteral("Hasta adını boş geçemezsiniz!"));
  Require(d, QStringLiteral("SOYADI"), QStringLiteral("Hasta soyadını boş geçemezsiniz!"));
  // Catches the -1 that KimlikAfterInsert put in, that is, a patient whose working status was
  // never chosen.
  if (Int(d, QStringLiteral("EMEKLI")) < 0)
    DMRulesRefuse(QStringLiteral("Çalışma durumunu giriniz!"));
  // A phone field the user entered and left holds the bare mask, which is not a number. It is
  // stored as null, while a partly filled mask is kept as typed.
  for (const QString& f : {QStringLiteral("CEPTEL"), QStringLiteral("EVTEL")})
    if (d.FindField(f) >= 0 && DMRulesText(d, f) == kEmptyPhoneMask)
      d.FieldByName(f).Clear();
  if (!ExistsRef(QStringLiteral("TBL_SOSYAL_GUVENCE"), d.FieldByName(QStringLiteral("SOS_GUV_REF")).Value()))
    DMRulesRefuse(QStringLiteral("Hastanın sosyal güvence çeşidini giriniz!"));
  // The trimmed number is used for the lock as well as for the count, so that "123 " and "123"
  // typed at two desks wait for one another. A blank number takes no lock and is not checked,
  // since many patients may have none.
  const QString tc = DMRulesText(d, QStringLiteral("TCKIMLIK")).trimmed();
  // Two desks filing the same number at once: the second one waits here until the first
  // one's transaction ends and then finds its row, rather than filing the patient twice.
  if (!tc.isEmpty())
    AppConnection.Exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("TBL_KIMLIK.TCKIMLIK ") + tc});
  // Has to come after the lock: counting first would let both desks see 0 before either had stored
  // its row. The key leaves out the patient's own row, so saving an existing patient again is not
  // refused.
  if (!tc.isEmpty() &&
      CountWhere(QStringLiteral("TBL_KIMLIK"), QStringLiteral("TCKIMLIK > '' AND TCKIMLIK = :T AND REF <> :K"),
                 P({{"T", tc}, {"K", DMRulesKeyOf(d)}})) > 0)
    DMRulesRefuse(QStringLiteral("Bu TC kimlik numarası önceden kayıtlı!"));
}

// Builds TAM_KOD by walking up from the parent and putting each ancestor's code in front. For KOD
// "3" under "2" under "1" it goes from "3" to "2.3" to "1.2.3". The walk reads the stored rows, so
// it is the ancestors' saved codes that count.
void TDM::BulguBeforePost(TKorDataSet& d)
{
  // 0 or a blank parent means a root finding, whose full code is simply its own code. A parent
  // that is given must exist, so a broken link is refused at this first step.
  const qint64 parent = Int(d, QStringLiteral("PARENT_REF"));
  if (parent > 0 && !ExistsRef(QStringLiteral("TBL_BULGU"), parent))
    DMRulesRefuse(QStringLiteral("Üst bulgu kaydı bulunamadı!"));
  Require(d, QStringLiteral("KOD"), QStringLiteral("Kodu boş geçemezsiniz!"));
  // The full code is the chain of codes from the root; a chain that comes back to a
  // finding already on it would never end.
  QString full = DMRulesText(d, QStringLiteral("KOD"));
  QSet<qint64> seen;
  const qint64 self = DMRulesKeyOf(d);
  // The row itself counts as already visited, so choosing one's own descendant as parent is found
  // when the walk arrives back here. If finding 4 lies under 9 and 9 is given the parent 4, the
  // walk goes to 4, then to 9, and refuses.
  if (self > 0)
    seen.insert(self);
  for (qint64 at = parent; at > 0;) {
    if (seen.contains(at))
      DMRulesRefuse(QStringLiteral("Üst bulgu zinciri kendi içinde dönüyor; kaydı kaydedemezsiniz!"));
    seen.insert(at);
    QSqlQuery q = AppConnection.Exec(QStringLiteral("SELECT KOD, PARENT_REF FROM TBL_BULGU WHERE REF = ?"), {at});
    // An ancestor missing further up ends the walk without a refusal, and the full code then
    // starts at the highest row found.
    if (!q.next())
      break;
    full = q.value(0).toString() + QLatin1Char('.') + full;
    at = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
    q.finish();
  }
  d.FieldByName(QStringLiteral("TAM_KOD")).SetValue(full);
}

namespace {
// An invoice's amounts are stored to the cent, whatever sums and corrections left behind.
void KurusunaYuvarla(TKorDataSet& d, std::initializer_list<const char*> Alanlar)
{
  for (const char* a : Alanlar) {
    const int c = d.FindField(QLatin1String(a));
    // A null amount stays null and a column the dataset does not carry is passed over; only
    // amounts that are present are rounded.
    if (c >= 0 && !d.Fields(c).IsNull())
      d.Fields(c).SetValue(KorRound2(d.Fields(c).AsFloat()));
  }
}
}  // namespace

void TDM::FaturaBeforePost(TKorDataSet& d)
{
  // Only a null status is filled, so one set by a screen is kept.
  if (d.FieldByName(QStringLiteral("DURUM")).IsNull())
    d.FieldByName(QStringLiteral("DURUM")).SetValue(0);
  KurusunaYuvarla(d, {"TOPLAM", "INDIRIM_TUTAR", "KDV_MATRAH", "KDV_TUTAR", "TUTAR", "KDV1_MATRAH", "KDV1_TUTAR",
                      "KDV2_MATRAH", "KDV2_TUTAR", "KDV3_MATRAH", "KDV3_TUTAR"});
}

void TDM::FaturaSatirBeforePost(TKorDataSet& d) { KurusunaYuvarla(d, {"ARATOP", "TOP_IND", "TOP_KDV", "TOPLAM"}); }

// Splits the signed TUTAR into the debit and credit columns, one of which is always 0 and neither
// negative. A TUTAR of 50 gives BORC 50 and ALACAK 0; -50 gives BORC 0 and ALACAK 50. Both columns
// are overwritten at each save, so set TUTAR and not these two.
void TDM::CHIslemBeforePost(TKorDataSet& d)
{
  const double tutar = d.FieldByName(QStringLiteral("TUTAR")).AsFloat();
  if (tutar > 0) {
    d.FieldByName(QStringLiteral("BORC")).SetValue(tutar);
    d.FieldByName(QStringLiteral("ALACAK")).SetValue(0.0);
  } else {
    d.FieldByName(QStringLiteral("BORC")).SetValue(0.0);
    // Zero is handled apart because negating a floating-point 0 gives -0.0, which could be shown
    // with a minus sign.
    d.FieldByName(QStringLiteral("ALACAK")).SetValue(tutar == 0 ? 0.0 : -tutar);
  }
}

// ---------------------------------------------------------------------------
// Before delete

namespace {
// One place that may still refer to a row about to be deleted: the table, its referring column and
// the message for the user.
struct TUse {
  const char* table;
  const char* column;
  const char* message;
};
}  // namespace

// Goes through the list in order and refuses with the message of the first table that has a row
// pointing at this key, so the order decides what the user reads first. The messages are Turkish
// text and are read as UTF-8, while table and column names are plain ASCII. The do-while wrapper
// makes the macro one statement, and the trailing underscores keep its names apart from the
// caller's.
#define TIBROVA_REFUSE_USED(d, uses)                                                                          \
  do {                                                                                                        \
    const qint64 key_ = DMRulesKeyOf(d);                                                                      \
    for (const TUse& u_ : uses)                                                                               \
      if (CountWhere(QString::fromLatin1(u_.table), QString::fromLatin1(u_.column) + QStringLiteral(" = :K"), \
                     P({{"K", key_}})) > 0)                                                                   \
        DMRulesRefuse(QString::fromUtf8(u_.message));                                                         \
  } while (0)

// The simple delete rules from here on differ only in their lists. They refuse and change nothing:
// the user has to deal with the dependent rows first, unlike the cascading rules further down. A
// new table that refers to one of these needs its own entry in the list.
void TDM::BolumBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {{"TBL_HSTKABUL", "BOLUM_REF", "Bu bölüme önceden protokol kaydı yapıldığı için kaydı silemezsiniz!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

void TDM::Sosyal_GuvenceBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {
      {"TBL_HSTKABUL", "SOS_GUV_REF", "Bu sosyal güvence türünden hastalar var olduğu için kaydı silemezsiniz!"},
      {"TBL_KIMLIK", "SOS_GUV_REF", "Bu sosyal güvence türünden dosyalar var olduğu için kaydı silemezsiniz!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

void TDM::HizmetBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {
      {"TBL_ALINAN_HIZMET", "HIZMET_REF", "Bu hizmet türü kullanılmış, kaydı silemezsiniz!"},
      {"TBL_HIZMET_FIYAT", "HIZMET_REF", "Bu hizmet türüne ait fiyat girilmiş, önce fiyat kayıtlarını iptal edin!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

void TDM::KurumBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {{"TBL_KURUM_BRM", "KURUM_REF", "Bu kuruma bağlı birimler var! Kaydı silemezsiniz!"},
                              {"TBL_KURUM_ALT", "KURUM_REF", "Bu kuruma alt kurumlar var! Kaydı silemezsiniz!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

void TDM::Kurum_AltBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {{"TBL_KURUM_BRM", "ALT_KURUM_REF", "Bu alt kuruma bağlı birimler var; kaydı silemezsiniz!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

void TDM::Kurum_BrmBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {{"TBL_KIMLIK", "BIRIM_REF", "Bu birime bağlı kimlik bilgileri var; kaydı silemezsiniz!"},
                              {"TBL_FATURA", "BIRIM_REF", "Bu birime bağlı fatura bilgileri var; kaydı silemezsiniz!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

void TDM::KimlikBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {{"TBL_HSTKABUL", "KIMLIK_REF", "Bu hastanın protokol kayıtları var; kaydı silemezsiniz!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

void TDM::Icd_TanimBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {{"TBL_TANILAR", "ICD_REF", "Bazı hastalara bu icd koduyla tanı konulduğu için kaydı silemezsiniz!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

void TDM::Etkin_MaddeBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {{"TBL_RAPOR_ETKINMADDE", "ETKIN_MADDE_REF", "Bu etkin maddenin kullanılmış olduğu raporlar var; kaydı silemezsiniz!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

void TDM::FiyatTuruBeforeDelete(TKorDataSet& d)
{
  static const TUse uses[] = {{"TBL_HIZMET_FIYAT", "FIYAT_TURU", "Bu fiyat türünde girilmiş hizmet fiyatları var; kaydı silemezsiniz!"}};
  TIBROVA_REFUSE_USED(d, uses);
}

#undef TIBROVA_REFUSE_USED

// Refuses an admission that was transferred or has a tracking number, then removes its service
// lines and diagnoses along with it. Both refusals stand before CascadeDelete, so nothing is
// removed from an admission that has to stay.
void TDM::HstKabulBeforeDelete(TKorDataSet& d)
{
  const QString t = QStringLiteral("TBL_HSTKABUL");
  if (Int(StoredOrCurrent(d, t, QStringLiteral("MEDULA_AKTARIM"))) > 0)
    DMRulesRefuse(QStringLiteral("Medulaya gönderilmiş protokolleri silemezsiniz!"));
  if (!DMRulesBlank(StoredOrCurrent(d, t, QStringLiteral("MEDULA_TAKIP_NO"))))
    DMRulesRefuse(QStringLiteral("Takip numarası alınmış kayıtları silemezsiniz! Önce \"Medula 3 Aktarım\" ekranından takip numarasını iptal edin."));
  CascadeDelete(d, t, false, [this](qint64 key) {
    // The lines go through DeleteWithRules on the table object, not through plain SQL, because a
    // service line has dependents of its own and its own reasons to refuse.
    DeleteWithRules(Alinan_Hizmet, QStringLiteral("HSTKABUL_REF = :K"), P({{"K", key}}));
    DeleteWithRules(Tanilar, QStringLiteral("HSTKABUL_REF = :K"), P({{"K", key}}));
  });
}

// Runs all its refusals first (sent lines, radiology results, money movements, laboratory results)
// and only then deletes what hangs on the line. What counts as the line's own debt comes from
// CariHesap, and the same condition is used both to refuse and to delete, so the two cannot
// disagree.
void TDM::Alinan_HizmetBeforeDelete(TKorDataSet& d)
{
  const QString t = QStringLiteral("TBL_ALINAN_HIZMET");
  const qint64 medula = Int(StoredOrCurrent(d, t, QStringLiteral("MEDULA_DURUM")));
  if (medula == 5 || medula == 7)
    DMRulesRefuse(QStringLiteral("Medulaya gönderilmiş hizmet kayıtlarını silemezsiniz!"));
  // DETAY2 counts as a radiology result only for class 2; other classes may have it filled and
  // still be deleted.
  if (Int(StoredOrCurrent(d, t, QStringLiteral("HIZMET_SINIF"))) == 2 && !DMRulesBlank(StoredOrCurrent(d, t, QStringLiteral("DETAY2"))))
    DMRulesRefuse(QStringLiteral("Radyoloji sonucu girilmiş hizmet kayıtlarını silemezsiniz!"));
  // A collection on the line, or any other row the cash desk wrote on it (a charge, a
  // refund): the cashier's rows and receipt numbers are never deleted with a line.
  const QString own = CariHesap::HizmetBorcuSql(QStringLiteral("TBL_CHISLEM"));
  // Any credit above 0 blocks the delete, even on the line's own debt row, and so does a row that
  // is not the line's own debt. A line that has nothing but its unpaid debt row passes, and that
  // row is removed below.
  if (CountWhere(QStringLiteral("TBL_CHISLEM"),
                 QStringLiteral("KAYNAK_TIP = 0 AND KAYNAK_REF = :K AND (ALACAK > 0 OR NOT %1)").arg(own),
                 P({{"K", DMRulesKeyOf(d)}})) > 0)
    DMRulesRefuse(QStringLiteral("Parasal işlem yapılmış hizmet kayıtlarını silemezsiniz!"));
  if (!DMRulesBlank(StoredOrCurrent(d, t, QStringLiteral("LAB_SONUC"))))
    DMRulesRefuse(QStringLiteral("Laboratuvar sonuçları girilmiş hizmet kayıtlarını silemezsiniz!"));
  CascadeDelete(d, t, false, [this, own](qint64 key) {
    const TParams k = P({{"K", key}});
    // The condition limits this delete to the line's own debt rows, so it can never widen to other
    // cash rows that happen to have the same KAYNAK_REF. The next two deletes name their
    // KAYNAK_TIP for the same reason: the number alone does not say which table it points into.
    DeleteWithRules(CHIslem, QStringLiteral("KAYNAK_REF = :K AND %1").arg(own), k);
    DeleteWithRules(CHIslem, QStringLiteral("KAYNAK_TIP = 30 AND KAYNAK_REF = :K"), k);
    DeleteWithRules(FaturaSatir, QStringLiteral("KAYNAK_TIP = 8 AND KAYNAK_REF = :K"), k);
    DeleteWithRules(Alinan_Lab, QStringLiteral("ALINAN_HIZ_REF = :K"), k);
    // Sessions planned for the line go with it. RandevuBeforeDelete refuses for lines in state 5
    // or 7, the same two states refused at the top of this method.
    DeleteWithRules(Randevu, QStringLiteral("ALINAN_HIZMET_REF = :K"), k);
  });
}

void TDM::CHIslemBeforeDelete(TKorDataSet& d)
{
  // The dependents lie in the same table: rows with KAYNAK_TIP 2 whose KAYNAK_REF is this row's
  // key.
  CascadeDelete(d, QStringLiteral("TBL_CHISLEM"), true, [this](qint64 key) {
    DeleteWithRules(CHIslem, QStringLiteral("KAYNAK_TIP = 2 AND KAYNAK_REF = :K"), P({{"K", key}}));
  });
}

void TDM::FaturaBeforeDelete(TKorDataSet& d)
{
  // A closed invoice belongs to its accrual: it opens again only when the accrual is cancelled.
  const QString t = QStringLiteral("TBL_FATURA");
  const qint64 kapano = Int(StoredOrCurrent(d, t, QStringLiteral("KAPANO")));
  if (kapano > 0) {
    const QString fisno = StoredOrCurrent(d, t, QStringLiteral("FISNO")).toString().trimmed();
    // The message names the invoice by its FISNO, or by its key when it has none: an invoice with
    // key 42 and a blank FISNO is reported as number 42.
    DMRulesRefuse(QStringLiteral("%1 numaralı fatura %2 kapama numarasıyla kapatılmış; kapatılmış fatura silinemez.")
                      .arg(fisno.isEmpty() ? QString::number(DMRulesKeyOf(d)) : fisno)
                      .arg(kapano));
  }
  CascadeDelete(d, QStringLiteral("TBL_FATURA"), false, [this](qint64 key) {
    // The invoice's lines are deleted, but the admissions billed on it are only detached:
    // TOPLU_FATURA_REF becomes null, so they stay and no longer point at a missing invoice.
    DeleteWithRules(FaturaSatir, QStringLiteral("FISREF = :K"), P({{"K", key}}));
    UpdateWhere(QStringLiteral("TBL_HSTKABUL"), QStringLiteral("TOPLU_FATURA_REF = NULL"),
                QStringLiteral("TOPLU_FATURA_REF = :K"), P({{"K", key}}));
  });
}

void TDM::RaporBeforeDelete(TKorDataSet& d)
{
  CascadeDelete(d, QStringLiteral("TBL_RAPOR"), false, [this](qint64 key) {
    // Every detail table here refers to the report by RAPOR_REF, which is why one loop serves them
    // all. A new detail table with that column must be added to this list, or its rows would stay
    // behind.
    for (TKorTable* detail : {&Rapor_Doktor, &Rapor_EtkinMadde, &Rapor_Icd, &Rapor_Ilac, &Rapor_Teshis,
                              &Rapor_IlacTeshis, &Rapor_Protez})
      DeleteWithRules(*detail, QStringLiteral("RAPOR_REF = :K"), P({{"K", key}}));
  });
}

void TDM::ReceteBeforeDelete(TKorDataSet& d)
{
  CascadeDelete(d, QStringLiteral("TBL_RECETE"), false, [this](qint64 key) {
    // Both kinds of prescription lines, the ordinary and the optical, are removed, whichever of
    // them the prescription uses.
    DeleteWithRules(ReceteSatir, QStringLiteral("RECETE_REF = :K"), P({{"K", key}}));
    DeleteWithRules(ReceteSatirOptik, QStringLiteral("RECETE_REF = :K"), P({{"K", key}}));
  });
}

void TDM::DiyabetTakipBeforeDelete(TKorDataSet& d)
{
  CascadeDelete(d, QStringLiteral("TBL_DIYABETTAKIP"), false, [this](qint64 key) {
    // The follow-up's four detail tables share the column DIYABETTAKIP_REF and are emptied for
    // this key in one loop.
    for (TKorTable* detail : {&DiyabetTakipDoktor, &DiyabetTakipHastalik, &DiyabetTakipAliskanlik, &DiyabetTakipIlac})
      DeleteWithRules(*detail, QStringLiteral("DIYABETTAKIP_REF = :K"), P({{"K", key}}));
  });
}

void TDM::RandevuBeforeDelete(TKorDataSet& d)
{
  // An appointment without a service line can go at once. One that has a line is refused when the
  // line is in state 5 or 7, the states Alinan_HizmetBeforeDelete also refuses, so a sent line
  // keeps the session it was planned with.
  const qint64 line = Int(StoredOrCurrent(d, QStringLiteral("TBL_RANDEVU"), QStringLiteral("ALINAN_HIZMET_REF")));
  if (line > 0 && CountWhere(QStringLiteral("TBL_ALINAN_HIZMET"), QStringLiteral("REF = :L AND MEDULA_DURUM IN (5, 7)"),
                             P({{"L", line}})) > 0)
    DMRulesRefuse(QStringLiteral("Kaydı medulaya gönderilmiş hizmetleri iptal edemezsiniz!"));
}
