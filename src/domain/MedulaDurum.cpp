/*
 * Writes the MEDULA columns of service and diagnosis lines, of admissions and of referrals. The
 * line and admission steps are rows of two constant tables, looked up by step, and the functions
 * below only carry out what the row says. A line step has two ways in: MedulaSatirYaz locks and
 * updates a set of lines itself, while MedulaSatirOdemesiYaz takes one service line and hands its
 * columns on with the amount paid. The Tutarli flag of the row decides which of them accepts the
 * step. Admission and referral steps go through the update functions of TDM.
 */
#include "MedulaDurum.h"

#include "AdimTablosu.h"
#include "DM.h"
#include "HizmetSatiri.h"
#include "KorError.h"
#include "MedulaAktarim.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

namespace {

// The states a line step starts from.
enum class TKaynak {
  Her,                 // any state, none too
  GonderilmisVeyaBos,  // 5 "Gönderilmiş" or none
  HatalidanSonra,      // 3 "Hatalı" and above
};

// How a step writes the sequence number or the message.
enum class TYazim {
  Yazmaz,   // leaves the column
  Verilen,  // the value given
  Bosalt,   // empties it
};

// Both markers are negative to stay apart from the states the table holds in Sonra: 0, 1, 3, 5 and
// 7.
constexpr int kCevaptan = -1;  // the state given by the caller (the answer's, the user's)
// Only MedulaSatirOdemesiYaz tests for this marker. SonrakiDurum would give back -2 as if it were
// a state, so a step that keeps its state must have Tutarli set, which keeps it out of
// MedulaSatirYaz.
constexpr int kAyni = -2;      // the state stays

struct TSatirAdimTanimi {
  TMedulaSatirAdimi Adim;
  const char* Ad;
  TKaynak Kaynak;
  int Sonra;
  TYazim Sira, Mesaj;
  bool Tutarli;  // comes with the amount paid, through the line's own rule
};

// The line steps, once. The MEDULA 2 services and the registration answers write over any
// state, as they always did; a cancel of a whole admission moves only its sent (or never set)
// lines, a deleted follow-up only those from "Hatalı" on.
const TSatirAdimTanimi kSatirAdimlari[] = {
    {TMedulaSatirAdimi::Medula2Aktarildi, "Medula 2 aktarımı", TKaynak::Her, 0, TYazim::Yazmaz, TYazim::Yazmaz, false},
    {TMedulaSatirAdimi::Medula2Reddedildi, "Medula 2 satır hatası", TKaynak::Her, kCevaptan, TYazim::Verilen, TYazim::Verilen, false},
    {TMedulaSatirAdimi::Medula2Odendi, "Medula 2 ödeme kontrolü", TKaynak::Her, kCevaptan, TYazim::Verilen, TYazim::Bosalt, true},
    {TMedulaSatirAdimi::Kaydedildi, "hizmet kaydı", TKaynak::Her, 5, TYazim::Verilen, TYazim::Verilen, false},
    {TMedulaSatirAdimi::KayitReddedildi, "hizmet kaydı", TKaynak::Her, 3, TYazim::Verilen, TYazim::Verilen, false},
    {TMedulaSatirAdimi::OkunduGonderilmis, "hizmet okuma", TKaynak::Her, 5, TYazim::Verilen, TYazim::Verilen, false},
    {TMedulaSatirAdimi::OkunduFaturalanmis, "hizmet okuma", TKaynak::Her, 7, TYazim::Verilen, TYazim::Verilen, false},
    {TMedulaSatirAdimi::Faturalandi, "faturalama", TKaynak::Her, 7, TYazim::Verilen, TYazim::Bosalt, true},
    {TMedulaSatirAdimi::FaturaTutariOkundu, "fatura okuma", TKaynak::Her, kAyni, TYazim::Verilen, TYazim::Bosalt, true},
    {TMedulaSatirAdimi::SatirIptalEdildi, "hizmet iptali", TKaynak::Her, 1, TYazim::Bosalt, TYazim::Bosalt, false},
    {TMedulaSatirAdimi::KayitIptalEdildi, "hizmet kaydı iptali", TKaynak::GonderilmisVeyaBos, 1, TYazim::Bosalt, TYazim::Bosalt, false},
    {TMedulaSatirAdimi::TakipSilindi, "takip silme", TKaynak::HatalidanSonra, 1, TYazim::Yazmaz, TYazim::Yazmaz, false},
    {TMedulaSatirAdimi::ElleDegistirildi, "durum değiştirme", TKaynak::Her, kCevaptan, TYazim::Yazmaz, TYazim::Yazmaz, false},
};

const TSatirAdimTanimi& SatirTanimi(TMedulaSatirAdimi Adim)
{
  return AdimTanimi(kSatirAdimlari, Adim, "Medula satır");
}

bool Izinli(TKaynak Kaynak, const QVariant& Simdiki)
{
  switch (Kaynak) {
  case TKaynak::Her:
    return true;
  case TKaynak::GonderilmisVeyaBos:
    // Null needs its own test, because toInt() turns it into 0, which would not match 5.
    return Simdiki.isNull() || Simdiki.toInt() == 5;
  case TKaynak::HatalidanSonra:
    // Any number from 3 up passes, so lines in 3, 5, 7 and also 10 are moved, while 0, 1 and Null
    // stay.
    return !Simdiki.isNull() && Simdiki.toInt() >= 3;
  }
  return false;
}

QVariant SonrakiDurum(const TSatirAdimTanimi& t, const TMedulaSatirSonucu& Sonuc)
{
  if (t.Sonra != kCevaptan)
    return t.Sonra;
  // A default TMedulaSatirSonucu carries an invalid Durum, so a caller that left the state out is
  // stopped here instead of writing Null to the line.
  if (!Sonuc.Durum.isValid() || Sonuc.Durum.isNull())
    throw EKorError(QStringLiteral("Medula %1 adımına satır durumu verilmedi!").arg(QString::fromUtf8(t.Ad)));
  return Sonuc.Durum;
}

// The table name is joined into the SQL text, as a name cannot be bound to a marker.
QString Tablo(TMedulaSatirTablosu t)
{
  return t == TMedulaSatirTablosu::Tani ? QStringLiteral("TBL_TANILAR") : QStringLiteral("TBL_ALINAN_HIZMET");
}

// An initializer_list does not own its elements but points to an array that lives as long as the
// table entry it was written in. Keep these definitions in the static table rather than building
// them from temporary lists.
struct TKabulAdimTanimi {
  TMedulaKabulAdimi Adim;
  std::initializer_list<const char*> Alanlar;  // from the caller's values
  // Columns whose values the step fixes itself; MedulaKabulYaz appends them after the caller's.
  std::initializer_list<std::pair<const char*, QVariant>> Sabitler;
};

// A QVariant built from a type alone is a Null that still knows its type. These two must stay
// above kKabulAdimlari: objects of one source file are initialised in order, and the table copies
// them.
const QVariant kBosTarih(QMetaType(QMetaType::QDateTime));
const QVariant kBosMetin(QMetaType(QMetaType::QString));

// The admission steps, once.
const TKabulAdimTanimi kKabulAdimlari[] = {
    {TMedulaKabulAdimi::Medula2OdemeKontrolu,
     {"MEDULA_ODEME_DURUM", "MEDULA_ODEME_MESAJ", "MEDULA_ODEME_TUTAR", "MEDULA_FATURA_TESLIM_NO"},
     {}},
    {TMedulaKabulAdimi::Medula2IcmalFaturalandi, {"MEDULA_FATURA_TRH", "MEDULA_FATURA_NO", "MEDULA_FATURA_TESLIM_NO"}, {{"MEDULA_ODEME_DURUM", 3}}},
    {TMedulaKabulAdimi::Medula2FaturaIptalEdildi,
     {},
     {{"MEDULA_ODEME_DURUM", 1}, {"MEDULA_FATURA_TRH", kBosTarih}, {"MEDULA_FATURA_NO", kBosMetin}, {"MEDULA_FATURA_TESLIM_NO", kBosMetin}}},
    {TMedulaKabulAdimi::Medula3TutarOkundu, {"MEDULA_ODEME_TUTAR"}, {}},
};

const TKabulAdimTanimi& KabulTanimi(TMedulaKabulAdimi Adim)
{
  return AdimTanimi(kKabulAdimlari, Adim, "Medula protokol");
}

}  // namespace

// Judges the given state without reading the database. The writing functions test the stored state
// again, so a true answer here does not promise that the line will still be moved.
bool MedulaSatirIzinli(TMedulaSatirAdimi Adim, const QVariant& Simdiki)
{
  return Izinli(SatirTanimi(Adim).Kaynak, Simdiki);
}

// Runs a locking select, filters the lines by state in C++, then updates the remaining ones by REF
// in one statement. Kosul and the names in Alanlar become part of the SQL text; only the values
// are bound.
int MedulaSatirYaz(TDM& Dm, TMedulaSatirAdimi Adim, TMedulaSatirTablosu Tablosu, const QString& Kosul,
                   const QVariantList& KosulDegerleri, const TMedulaSatirSonucu& Sonuc, const QStringList& Alanlar,
                   const QVariantList& Degerler)
{
  const TSatirAdimTanimi& t = SatirTanimi(Adim);
  if (t.Tutarli)
    throw EKorError(QStringLiteral("Medula %1 adımı tutarıyla yazılır!").arg(QString::fromUtf8(t.Ad)));
  // One index walks both lists below, so a shorter Degerler would be read past its end.
  if (Alanlar.size() != Degerler.size())
    throw EKorError(QStringLiteral("Alan listesi ile değer listesi farklı uzunlukta!"));
  // Worked out before the transaction opens, so a missing state raises before any line is locked.
  const QVariant sonra = SonrakiDurum(t, Sonuc);
  const QString tablo = Tablo(Tablosu);
  TKorTransaction islem(Dm);
  // The lines are held until the level ends; those the step does not start from stay.
  QSqlQuery q = Dm.AppConnection.Exec(QStringLiteral("select REF, MEDULA_DURUM from %1 where %2 for update").arg(tablo, Kosul),
                                      KosulDegerleri);
  QStringList refler;
  // For KayitIptalEdildi, lines in Null, 5 and 7 give two collected REFs; the line in 7 is left
  // alone without an error.
  while (q.next())
    if (Izinli(t.Kaynak, q.value(1)))
      refler << QString::number(q.value(0).toInt());
  int n = 0;
  // When no line qualifies there is no update, and the result is 0.
  if (!refler.isEmpty()) {
    QStringList set{QStringLiteral("MEDULA_DURUM = ?")};
    QVariantList v{sonra};
    // Keeps the markers and the bound values in step: Verilen adds one of each, Bosalt writes a
    // literal and binds nothing, and Yazmaz adds neither.
    auto yaz = [&](const char* alan, TYazim yazim, const QVariant& deger) {
      if (yazim == TYazim::Verilen) {
        set << QLatin1String(alan) + QStringLiteral(" = ?");
        v << deger;
      } else if (yazim == TYazim::Bosalt) {
        set << QLatin1String(alan) + QStringLiteral(" = ''");
      }
    };
    yaz("MEDULA_ISLEM_SIRA", t.Sira, Sonuc.SiraNo);
    yaz("MEDULA_MESAJ", t.Mesaj, QVariant(Sonuc.Mesaj));
    for (qsizetype i = 0; i < Alanlar.size(); ++i) {
      set << Alanlar[i] + QStringLiteral(" = ?");
      v << Degerler[i];
    }
    // The REFs travel as one PostgreSQL array text such as {12,15,40}, so a single marker serves
    // any number of lines. It is added last because its marker follows those of the set list.
    v << QLatin1Char('{') + refler.join(QLatin1Char(',')) + QLatin1Char('}');
    n = Dm.AppConnection.ExecCount(
        QStringLiteral("update %1 set %2 where REF = ANY (cast(? as integer[]))").arg(tablo, set.join(QStringLiteral(", "))), v);
  }
  islem.Commit();
  return n;
}

// Collects the step's columns and values and leaves the writing to AlinanHizmetKurumPayiYaz, whose
// answer it returns; a false can therefore come from there as well as from the check of the state.
bool MedulaSatirOdemesiYaz(TDM& Dm, TMedulaSatirAdimi Adim, int AlinanHizmetRef, double Tutar, const TMedulaSatirSonucu& Sonuc)
{
  const TSatirAdimTanimi& t = SatirTanimi(Adim);
  if (!t.Tutarli)
    throw EKorError(QStringLiteral("Medula %1 adımı tutar taşımaz!").arg(QString::fromUtf8(t.Ad)));
  QSqlQuery q = Dm.AppConnection.Exec(QStringLiteral("select MEDULA_DURUM from TBL_ALINAN_HIZMET where REF = ?"), {AlinanHizmetRef});
  // The order matters: value(0) can be read only after next() has moved onto the row.
  if (!q.next() || !Izinli(t.Kaynak, q.value(0)))
    return false;
  QStringList alanlar;
  QVariantList degerler;
  // Emptying is passed as a value here, unlike in MedulaSatirYaz, because the receiving function
  // takes names and values, not SQL text.
  auto yaz = [&](const char* alan, TYazim yazim, const QVariant& deger) {
    if (yazim == TYazim::Yazmaz)
      return;
    alanlar << QLatin1String(alan);
    degerler << (yazim == TYazim::Verilen ? deger : QVariant(QString()));
  };
  yaz("MEDULA_ISLEM_SIRA", t.Sira, Sonuc.SiraNo);
  yaz("MEDULA_MESAJ", t.Mesaj, QVariant(Sonuc.Mesaj));
  // For FaturaTutariOkundu the state column is left out of the list, so a line in 5 stays in 5
  // while its number and message are written.
  if (t.Sonra != kAyni) {
    alanlar << QStringLiteral("MEDULA_DURUM");
    degerler << SonrakiDurum(t, Sonuc);
  }
  return AlinanHizmetKurumPayiYaz(Dm, AlinanHizmetRef, Tutar, alanlar, degerler);
}

// Leaves out the columns in Sabitler. For Medula2FaturaIptalEdildi the list is empty, so
// MedulaKabulYaz must then be given no values.
QStringList MedulaKabulAlanlari(TMedulaKabulAdimi Adim)
{
  QStringList r;
  for (const char* a : KabulTanimi(Adim).Alanlar)
    r << QLatin1String(a);
  return r;
}

int MedulaKabulYaz(TDM& Dm, TMedulaKabulAdimi Adim, const QString& Kosul, const QVariantList& KosulDegerleri,
                   const QVariantList& Degerler)
{
  const TKabulAdimTanimi& t = KabulTanimi(Adim);
  QStringList alanlar = MedulaKabulAlanlari(Adim);
  // Values meet their columns by position alone. This check catches a wrong count but not a wrong
  // order.
  if (alanlar.size() != Degerler.size())
    throw EKorError(QStringLiteral("Alan listesi ile değer listesi farklı uzunlukta!"));
  QVariantList degerler = Degerler;
  // Medula2IcmalFaturalandi, for example, takes three values from the caller and gets
  // MEDULA_ODEME_DURUM = 3 as its fourth column.
  for (const auto& [alan, deger] : t.Sabitler) {
    alanlar << QLatin1String(alan);
    degerler << deger;
  }
  return Dm.KayitGuncelle2(Dm.HstKabul, Kosul, KosulDegerleri, alanlar, degerler);
}

// Only sets fields of the data set, which must already be in insert or edit; storing the record is
// left to the caller.
void MedulaTakipOkunduKabul(TKorDataSet& Kabul, bool Yeni, const QDate& KayitTarihi, bool Faturali)
{
  auto f = [&](const char* n) { return Kabul.FieldByName(QLatin1String(n)); };
  if (Yeni) {
    f("DURUM").SetAsInteger(1);
    f("KAPATMA_TRH").SetAsDateTime(QDateTime(KayitTarihi, QTime(0, 0)));
    f("KAPATMA_TABURCU_KODU").SetAsInteger(2);
  }
  const TMedulaAdimi okundu = Faturali ? TMedulaAdimi::TakipOkunduFaturali : TMedulaAdimi::TakipOkunduFaturasiz;
  // The present state is read from the same field before it is replaced. MedulaAktarimSonraki
  // raises when the step may not start from it, and REF serves only to name the protocol in that
  // message.
  f("MEDULA_AKTARIM").SetValue(MedulaAktarimSonraki(okundu, f("MEDULA_AKTARIM").Value(), f("REF").AsInteger()));
}

void MedulaSevkYeni(TKorDataSet& Sevk)
{
  Sevk.FieldByName(QStringLiteral("MEDULA_DURUM")).SetValue(0);
}

// Tests no starting state. All five columns are written on either step, so the SevkTakipNo given
// with a cancel replaces the stored one.
void MedulaSevkYaz(TDM& Dm, TMedulaSevkAdimi Adim, int Ref, const QString& SevkTakipNo, const QString& EsevkNo,
                   const QString& SonucKod, const QString& SonucMesaj)
{
  // The steps, once: the state each leaves.
  const int durum = Adim == TMedulaSevkAdimi::Bildirildi ? 2 : 0;
  Dm.KayitGuncelle(Dm.Sevk, QStringLiteral("REF = ") + QString::number(Ref),
                   {QStringLiteral("MEDULA_DURUM"), QStringLiteral("SEVK_TAKIP_NO"), QStringLiteral("ESEVK_NO"),
                    QStringLiteral("SONUC_KOD"), QStringLiteral("SONUC_MESAJ")},
                   {durum, SevkTakipNo, EsevkNo, SonucKod, SonucMesaj});
}
