/*
 * Turns one MEDULA registration answer into updates of the service and diagnosis rows. RefNo
 * builds the reference that goes out with an entry, and RefCoz takes it apart to find the table
 * and key when it comes back. Isle walks through the registered entries, then the refused ones,
 * and passes each to a helper that updates one row and keeps its errors from stopping the rest.
 */
#include "HizmetKayitSonuc.h"

#include "DM.h"
#include "KorError.h"
#include "KorSigar.h"
#include "MedulaDurum.h"
#include "TanimAlanlari.h"
#include "hizmetKayitIslemleriWS.h"

#include <QVariant>

using namespace hizmetKayitIslemleriWS;

namespace HizmetKayitSonuc {

namespace {

constexpr int kSiraNoUzunluk = 20;  // MEDULA_ISLEM_SIRA
constexpr int kMesajUzunluk = 200;  // MEDULA_MESAJ
constexpr int kDahaOnceKayitli = 1229;

QString Gonderilmis()
{
  return QStringLiteral("Gönderilmiş");
}

// One row, one step at a nested level of its own, committed at once.
void SatirGuncelle(TDM& dm, bool tani, int ref, const QVariant& siraNo, TMedulaSatirAdimi adim, const QString& mesaj)
{
  // A cancel at MEDULA sends the stored sequence number back: one that does not fit is told.
  const QVariant sira = siraNo.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(KorSigmali(QStringLiteral("MEDULA'nın verdiği işlem sıra numarası"), siraNo.toString(), kSiraNoUzunluk));
  // The message is only read by people and may be cut to 200 characters. A shortened sequence
  // number would name another entry, so its length is checked and not cut.
  MedulaSatirYaz(dm, adim, tani ? TMedulaSatirTablosu::Tani : TMedulaSatirTablosu::Hizmet, QStringLiteral("REF = ?"), {ref},
                 {QVariant(), sira, mesaj.left(kMesajUzunluk)});
}

}  // namespace

QString RefNo(QChar Harf, int Ref)
{
  // Key 1234 with the letter H gives "H0000001234".
  return Harf + QStringLiteral("%1").arg(Ref, 10, 10, QLatin1Char('0'));
}

bool RefCoz(const QString& RefNo, bool& Tani, int& Ref)
{
  // A letter, then the key in digits: a reference without its letter ("0000001234") names no
  // row, whatever its first digit would be read as.
  if (RefNo.size() < 2 || !RefNo.at(0).isLetter())
    return false;
  bool ok = false;
  const QString rest = RefNo.mid(1, 99);
  for (QChar c : rest)
    if (c < u'0' || c > u'9')
      return false;
  // Digits alone are not enough: "T9999999999" does not fit an int and is refused here, as is
  // zero. Tani and Ref keep their old values on every false return.
  const int key = rest.toInt(&ok);
  if (!ok || key <= 0)
    return false;
  Tani = RefNo.at(0) == QLatin1Char('T');
  Ref = key;
  return true;
}

QString OncekiSiraNo(const QString& HataMesaji)
{
  const QString once = QStringLiteral("önce ");
  const QString numarali = QStringLiteral("numaralı ");
  const int a = HataMesaji.indexOf(once);
  const int b = HataMesaji.indexOf(numarali);
  if (a < 0 || b < 0)
    return {};
  // In "önce 12345 numaralı" the number starts at 5 and ends before the blank at 10, which gives
  // "12345".
  const int bas = a + once.size();
  const int son = b - 1;  // the character just before "numaralı " is left out
  if (son <= bas)
    return {};
  return HataMesaji.mid(bas, son - bas).trimmed();
}

QString HataMesaji(const hataliIslemBilgisiDVO& Hatali)
{
  QString mesaj = Hatali.hataMesaji();
  if (const oncekiIslemBilgisiDVO* o = Hatali.oncekiIslemBilgisi(); o && !o->islemTarihi().isEmpty())
    mesaj += QStringLiteral(" Önceki İşlem: ") + o->islemTarihi() + QLatin1Char('/') + o->tesisAdi();
  return mesaj;
}

bool Isle(TDM& DM, const hizmetKayitCevapDVO& Cevap, const TGunlukler& Gunlukler)
{
  // The handlers are tested first because calling an empty std::function throws.
  auto guncelle = [&](const QString& refNo, const QVariant& siraNo, TMedulaSatirAdimi adim, const QString& mesaj) {
    bool tani = false;
    int ref = 0;
    if (!RefCoz(refNo, tani, ref))
      return;
    try {
      SatirGuncelle(DM, tani, ref, siraNo, adim, mesaj);
    } catch (const EKorError& e) {
      if (Gunlukler.Hata)
        Gunlukler.Hata(refNo, KorUserMessage(e));
    } catch (const std::exception& e) {
      if (Gunlukler.Hata)
        Gunlukler.Hata(refNo, KorUserMessage(e));
    }
  };

  for (int i = 0; i < Cevap.islemBilgileriCount(); ++i) {
    const kayitliIslemBilgisiDVO* k = Cevap.islemBilgileri(i);
    guncelle(k->hizmetSunucuRefNo(), k->islemSiraNo(), TMedulaSatirAdimi::Kaydedildi, Gonderilmis());
  }

  const bool hataVar = Cevap.hataliKayitlarCount() > 0;
  for (int i = 0; i < Cevap.hataliKayitlarCount(); ++i) {
    const hataliIslemBilgisiDVO* h = Cevap.hataliKayitlar(i);
    const QString mesaj = HataMesaji(*h);
    // Reported before the reference is looked at, so a refusal that names no row is still passed
    // on.
    if (Gunlukler.Reddedilen)
      Gunlukler.Reddedilen(h->hataKodu(), mesaj);
    const QString refNo = h->hizmetSunucuRefNo();
    if (refNo.isEmpty())
      continue;
    bool ok = false;
    // A code that is not a number becomes 1, which simply differs from 1229 and so takes the path
    // of an ordinary refusal.
    int kod = h->hataKodu().trimmed().toInt(&ok);
    if (!ok)
      kod = 1;
    const bool tani = refNo.at(0) == QLatin1Char('T');
    const QVariant bos;
    // Already registered counts as stored. A service row gets the earlier number, read from the
    // raw message without the added text; a diagnosis gets neither number nor message.
    if (kod == kDahaOnceKayitli)
      guncelle(refNo, tani ? bos : QVariant(OncekiSiraNo(h->hataMesaji())), TMedulaSatirAdimi::Kaydedildi,
               tani ? QString() : Gonderilmis());
    else
      guncelle(refNo, bos, TMedulaSatirAdimi::KayitReddedildi, mesaj);
  }
  // True even when every refusal was an entry already registered.
  return hataVar;
}

}  // namespace HizmetKayitSonuc
