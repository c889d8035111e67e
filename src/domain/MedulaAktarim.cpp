#include "MedulaAktarim.h"

#include "AdimTablosu.h"
#include "DM.h"
#include "KorError.h"

#include <QSqlQuery>
#include <initializer_list>

namespace {

// One step: its name in a refusal, the states it may not start from (every other state,
// Null and any number the column holds, it may), and the state it leaves (-1: Null).
struct TMedulaAdimTanimi {
  TMedulaAdimi Adim;
  const char* Ad;
  std::initializer_list<int> Haric;
  int Sonra;
};

// The steps, once. A protocol marked "Faturalanmayacak" (9) takes no MEDULA 3 registration
// answer (the list skips it before sending). The daily sending and the MEDULA 2 screens write
// their answers whatever the state was, as they always did.
const TMedulaAdimTanimi kMedulaAdimlari[] = {
    {TMedulaAdimi::HizmetKaydiBasarili, "hizmet kaydı", {9}, 1},
    {TMedulaAdimi::HizmetKaydiHatali, "hizmet kaydı", {9}, 2},
    {TMedulaAdimi::GunlukKayitBasarili, "günlük hizmet kaydı", {}, 1},
    {TMedulaAdimi::GunlukKayitHatali, "günlük hizmet kaydı", {}, 2},
    {TMedulaAdimi::Medula2Aktarildi, "Medula 2 aktarımı", {}, 1},
    {TMedulaAdimi::Medula2AktarimReddedildi, "Medula 2 aktarımı", {}, 0},
    {TMedulaAdimi::Medula2KontrolReddedildi, "Medula 2 ödeme kontrolü", {}, 2},
    {TMedulaAdimi::KayitIptalEdildi, "hizmet kaydı iptali", {}, 0},
    {TMedulaAdimi::TakipOkunduFaturali, "takip okuma", {}, 3},
    {TMedulaAdimi::TakipOkunduFaturasiz, "takip okuma", {}, 0},
    {TMedulaAdimi::Faturalandi, "faturalama", {}, 3},
    {TMedulaAdimi::FaturaIptalEdildi, "fatura iptali", {}, 1},
    {TMedulaAdimi::TakipSilindi, "takip silme", {}, -1},
};

const TMedulaAdimTanimi& Tanim(TMedulaAdimi Adim)
{
  return AdimTanimi(kMedulaAdimlari, Adim, "Medula aktarım");
}

QString DurumMetni(const QVariant& Durum)
{
  if (Durum.isNull())
    return QStringLiteral("boş");
  switch (Durum.toInt()) {
  case 0:
    return QStringLiteral("Hiç aktarılmamış");
  case 1:
    return QStringLiteral("Aktarılmış");
  case 2:
    return QStringLiteral("Hatalı");
  case 3:
    return QStringLiteral("Faturalanmış");
  case 9:
    return QStringLiteral("Faturalanmayacak");
  default:
    return Durum.toString();
  }
}

}  // namespace

bool MedulaAktarimIzinli(TMedulaAdimi Adim, const QVariant& Simdiki)
{
  const TMedulaAdimTanimi& t = Tanim(Adim);
  if (Simdiki.isNull())
    return true;
  for (int h : t.Haric)
    if (Simdiki.toInt() == h)
      return false;
  return true;
}

QVariant MedulaAktarimSonraki(TMedulaAdimi Adim, const QVariant& Simdiki, int Ref)
{
  const TMedulaAdimTanimi& t = Tanim(Adim);
  if (!MedulaAktarimIzinli(Adim, Simdiki))
    throw EKorError((Ref > 0 ? QStringLiteral("%1 nolu protokolün").arg(Ref) : QStringLiteral("Protokolün")) +
                    QStringLiteral(" Medula aktarım durumu \"%1\" olduğundan %2 sonucu yazılamaz!")
                        .arg(DurumMetni(Simdiki), QString::fromUtf8(t.Ad)));
  return t.Sonra < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(t.Sonra);
}

int MedulaAktarimYaz(TDM& Dm, TMedulaAdimi Adim, const QString& Kosul, const QVariantList& KosulDegerleri,
                     const QStringList& Alanlar, const QVariantList& Degerler)
{
  const TMedulaAdimTanimi& t = Tanim(Adim);
  const QVariant sonra = t.Sonra < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(t.Sonra);
  TKorTransaction islem(Dm);
  // The rows are held until the level ends: no other workstation moves them in between.
  QSqlQuery q = Dm.AppConnection.Exec(
      QStringLiteral("select REF, MEDULA_AKTARIM from TBL_HSTKABUL where ") + Kosul + QStringLiteral(" for update"),
      KosulDegerleri);
  while (q.next())
    MedulaAktarimSonraki(Adim, q.value(1), q.value(0).toInt());
  const int n = Dm.KayitGuncelle2(Dm.HstKabul, Kosul, KosulDegerleri, QStringList{QStringLiteral("MEDULA_AKTARIM")} + Alanlar,
                                  QVariantList{sonra} + Degerler);
  islem.Commit();
  return n;
}
