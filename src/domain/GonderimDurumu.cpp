#include "GonderimDurumu.h"

#include "AdimTablosu.h"
#include "DM.h"
#include "KorError.h"

#include <QSqlQuery>
#include <initializer_list>

namespace {

// Leaves the state the user chose from the column's list.
constexpr int kGonderimSecilen = -2;

// Whose states the column holds: the state services' sending, a service line's MEDULA
// sending, or a document's (a report, a follow-up form) at MEDULA.
enum class TGonderimAilesi {
  Gonderim,
  Hizmet,
  Belge
};

// One step: whose states, its name in a refusal, its column, the states it may start from
// (none listed: any) and those it may not, the state it leaves, and whether the template's
// rules run on the rows. The send screens write their answers past the rules, as they always
// did: an answer of a state service changes no amount, and a billed or closed line still
// takes it.
struct TGonderimAdimTanimi {
  TGonderimAdimi Adim;
  TGonderimAilesi Aile;
  const char* Ad;
  const char* Sutun;
  std::initializer_list<int> Kaynak;
  std::initializer_list<int> Haric;
  int Sonra;
  bool Kurallar;
};

// The steps, once.
const TGonderimAdimTanimi kGonderimAdimlari[] = {
    {TGonderimAdimi::SysKabulEdildi, TGonderimAilesi::Gonderim, "e-Nabız gönderimi", "MSVS_DURUM", {}, {}, 2, false},
    // A line marked "Gönderilmeyecek" takes no answer (the list skips it before sending).
    {TGonderimAdimi::MsvsGonderildi, TGonderimAilesi::Gonderim, "Sağlık Net gönderimi", "MSVS_DURUM", {}, {9}, 2, false},
    // Only a line Sağlık Net holds is deleted there.
    {TGonderimAdimi::MsvsSilindi, TGonderimAilesi::Gonderim, "Sağlık Net silme", "MSVS_DURUM", {2}, {}, 0, false},
    // Only a line not sent, or not to be sent, becomes a package of its own again.
    {TGonderimAdimi::MsvsSeansDuzeltildi, TGonderimAilesi::Gonderim, "seans düzeltme", "MSVS_DURUM", {0, 9}, {}, 0, false},
    {TGonderimAdimi::SnetDuzeltildi, TGonderimAilesi::Gonderim, "Sağlık Net düzeltme", "SNET_DURUM", {}, {}, kGonderimSecilen, false},
    {TGonderimAdimi::SnetYeniSatir, TGonderimAilesi::Gonderim, "yeni hizmet", "SNET_DURUM", {}, {}, kGonderimSecilen, false},
    // The details' answer covers every line it was built of, whatever each one's state.
    {TGonderimAdimi::GirisimselGonderildi, TGonderimAilesi::Gonderim, "girişimsel işlem gönderimi", "SNET_DURUM_GI", {}, {}, 2, false},
    {TGonderimAdimi::GirisimselSilindi, TGonderimAilesi::Gonderim, "girişimsel işlem silme", "SNET_DURUM_GI", {}, {}, 0, false},
    // Marked by hand, each line through its posting rule, so its debt follows the new state.
    {TGonderimAdimi::HizmetMedulaIsaretlendi, TGonderimAilesi::Hizmet, "hizmet durumu", "MEDULA_DURUM", {}, {}, kGonderimSecilen, true},
    {TGonderimAdimi::HizmetPlanlandi, TGonderimAilesi::Hizmet, "yeni hizmet", "MEDULA_DURUM", {}, {}, 0, true},
    {TGonderimAdimi::HizmetGonderilecek, TGonderimAilesi::Hizmet, "yeni hizmet", "MEDULA_DURUM", {}, {}, 1, true},
    // A document kept at MEDULA under the number it was given, and deleted there.
    {TGonderimAdimi::BelgeGonderildi, TGonderimAilesi::Belge, "Medula gönderimi", "MEDULA_DURUM", {}, {}, 1, true},
    {TGonderimAdimi::BelgeSilindi, TGonderimAilesi::Belge, "Medula silme", "MEDULA_DURUM", {}, {}, 0, true},
    // A report's detail rows: sent one by one once the report is at MEDULA; a new one waits
    // (1) when the report is there already, and has no state when it is not.
    {TGonderimAdimi::BelgeSatiriGonderildi, TGonderimAilesi::Belge, "Medula gönderimi", "MEDULA_DURUM", {}, {}, 5, true},
    {TGonderimAdimi::BelgeSatiriEklendi, TGonderimAilesi::Belge, "yeni satır", "MEDULA_DURUM", {}, {}, kGonderimSecilen, true},
};

const TGonderimAdimTanimi& GonderimTanimi(TGonderimAdimi Adim)
{
  return AdimTanimi(kGonderimAdimlari, Adim, "gönderim");
}

// The states of the column, by value.
QString GonderimDurumMetni(const TGonderimAdimTanimi& t, const QVariant& Durum)
{
  if (Durum.isNull())
    return QStringLiteral("boş");
  static const QStringList gonderim{QStringLiteral("Gönderilmemiş"), QString(), QStringLiteral("Gönderilmiş"), QString(),
                                    QString(), QString(), QString(), QString(), QString(), QStringLiteral("Gönderilmeyecek")};
  static const QStringList medula{QStringLiteral("Planlanmış"), QStringLiteral("Gönderilmemiş"), QString(),
                                  QStringLiteral("Hatalı"), QString(), QStringLiteral("Gönderilmiş"), QString(),
                                  QStringLiteral("Faturalanmış"), QString(), QString(), QStringLiteral("Gönderilmeyecek")};
  static const QStringList belge{QStringLiteral("Gönderilmemiş"), QStringLiteral("Medulada"), QString(), QString(), QString(),
                                 QStringLiteral("Satırı gönderilmiş")};
  const QStringList* l = &gonderim;
  if (t.Aile == TGonderimAilesi::Hizmet)
    l = &medula;
  else if (t.Aile == TGonderimAilesi::Belge)
    l = &belge;
  bool sayi = false;
  const int d = Durum.toInt(&sayi);
  return sayi && d >= 0 && d < l->size() && !l->at(d).isEmpty() ? l->at(d) : QString();
}

QString GonderimKimin(int Ref)
{
  return Ref > 0 ? QStringLiteral("%1 nolu kaydın").arg(Ref) : QStringLiteral("Kaydın");
}

}  // namespace

QString GonderimDurumuSutunu(TGonderimAdimi Adim) { return QString::fromLatin1(GonderimTanimi(Adim).Sutun); }

bool GonderimDurumuIzinli(TGonderimAdimi Adim, const QVariant& Simdiki)
{
  const TGonderimAdimTanimi& t = GonderimTanimi(Adim);
  const int d = Simdiki.isNull() ? 0 : Simdiki.toInt();
  for (int h : t.Haric)
    if (d == h)
      return false;
  if (t.Kaynak.size() == 0)
    return true;
  for (int k : t.Kaynak)
    if (d == k)
      return true;
  return false;
}

QVariant GonderimDurumuSonraki(TGonderimAdimi Adim, const QVariant& Simdiki, const QVariant& Secilen, int Ref)
{
  const TGonderimAdimTanimi& t = GonderimTanimi(Adim);
  if (!GonderimDurumuIzinli(Adim, Simdiki)) {
    const QString durum = GonderimDurumMetni(t, Simdiki);
    throw EKorError(GonderimKimin(Ref) + QStringLiteral(" gönderim durumu \"%1\" olduğundan %2 yazılamaz!")
                                             .arg(durum.isEmpty() ? Simdiki.toString() : durum, QString::fromUtf8(t.Ad)));
  }
  if (t.Sonra != kGonderimSecilen)
    return t.Sonra;
  // A chosen state is one of the column's (an empty box leaves it empty).
  if (Secilen.isNull() || (Secilen.typeId() == QMetaType::QString && Secilen.toString().isEmpty()))
    return QVariant(QMetaType(QMetaType::Int));
  if (GonderimDurumMetni(t, Secilen).isEmpty())
    throw EKorError(QStringLiteral("Geçersiz gönderim durumu: %1").arg(Secilen.toString()));
  return Secilen.toInt();
}

int GonderimDurumuYaz(TDM& Dm, TGonderimAdimi Adim, const TKorTable& Tablo, const QString& Kosul,
                      const QVariantList& KosulDegerleri, const QStringList& Alanlar, const QVariantList& Degerler,
                      const QVariant& Secilen)
{
  const TGonderimAdimTanimi& t = GonderimTanimi(Adim);
  const QString sutun = QString::fromLatin1(t.Sutun);
  TKorTransaction islem(Dm);
  // The rows are held until the level ends: no other workstation moves them in between.
  QSqlQuery q = Dm.AppConnection.Exec(QStringLiteral("select REF, ") + sutun + QStringLiteral(" from ") + Tablo.TableName() +
                                          QStringLiteral(" where ") + Kosul + QStringLiteral(" for update"),
                                      KosulDegerleri);
  QList<int> refler;
  QVariant sonra;
  while (q.next()) {
    sonra = GonderimDurumuSonraki(Adim, q.value(1), Secilen, q.value(0).toInt());
    refler << q.value(0).toInt();
  }
  q.finish();
  if (refler.isEmpty()) {
    islem.Commit();
    return 0;
  }
  const QStringList alanlar = QStringList{sutun} + Alanlar;
  const QVariantList degerler = QVariantList{sonra} + Degerler;
  int n = 0;
  if (t.Kurallar) {
    for (int ref : std::as_const(refler))
      n += Dm.KayitGuncelle(Tablo, QStringLiteral("REF = ") + QString::number(ref), alanlar, degerler);
  } else {
    n = Dm.KayitGuncelle2(Tablo, Kosul, KosulDegerleri, alanlar, degerler);
  }
  islem.Commit();
  return n;
}

void GonderimDurumuAta(TKorDataSet& Satir, TGonderimAdimi Adim, const QVariant& Secilen)
{
  TKorField f = Satir.FieldByName(GonderimDurumuSutunu(Adim));
  f.SetValue(GonderimDurumuSonraki(Adim, f.Value(), Secilen));
}

int GonderimCevabiYaz(TDM& Dm, const TKorTable& Tablo, const QString& Kosul, const QVariantList& KosulDegerleri,
                      const QStringList& Alanlar, const QVariantList& Degerler)
{
  for (const QString& a : Alanlar)
    for (const TGonderimAdimTanimi& t : kGonderimAdimlari)
      if (a.compare(QLatin1String(t.Sutun), Qt::CaseInsensitive) == 0)
        throw EKorError(QStringLiteral("Gönderim durumu (%1) cevap olarak yazılamaz!").arg(a));
  // An answer text changes no amount: written past the rules, as the state steps are.
  return Dm.KayitGuncelle2(Tablo, Kosul, KosulDegerleri, Alanlar, Degerler);
}
