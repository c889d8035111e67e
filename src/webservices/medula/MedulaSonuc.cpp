/*
 * Decides from MEDULA's result codes whether a call succeeded and words the messages for the user.
 * The services report success differently, so each kind has its own test, and these must not be
 * exchanged. The control functions build on the tests: they return on success and throw EKorError
 * otherwise, with a provision warning as the middle case.
 */
#include "MedulaSonuc.h"
#include "KorDisDeger.h"
#include "KorError.h"

#include <QDateTime>

namespace Medula {

bool SonucBasarili(const QString& sonucKodu)
{
  bool ok = false;
  const int code = sonucKodu.trimmed().toInt(&ok);
  // toInt gives 0 for text it cannot read, which would pass as success; -1 stands in for it. So
  // "0", "0000" and " 00 " succeed, while empty text fails.
  return (ok ? code : -1) == 0;
}

QString SonucHataMesaji(const QString& sonucKodu, const QString& sonucMesaji)
{
  return QStringLiteral("MEDULA: (") + sonucKodu + QStringLiteral(") ") + sonucMesaji;
}

bool ProvizyonUyarisi(const QString& sonucKodu)
{
  const QString c = sonucKodu.trimmed();
  // Compared as text, so the leading zeros count: "0008" is a warning, "8" is not.
  return c == QLatin1String("9000") || c == QLatin1String("0008");
}

QString ProvizyonUyariMesaji(const QString& sonucKodu, const QString& sonucMesaji)
{
  return QStringLiteral("MEDULA: (") + sonucKodu + QStringLiteral(") (İŞLEME DEVAM EDİLECEK) ") + sonucMesaji;
}

QString KayitHatasiMesaji(const QString& medulaNo, const QString& hata)
{
  // Both values go in with one arg call, so a "%2" inside the first is not taken for a
  // placeholder.
  return QStringLiteral("MEDULA işlemi kabul etti (%1), ancak kayıt güncellenemedi: %2\n"
                        "Kaydı bu bilgiyle düzeltin; işlemi medulada tekrarlamayın.")
      .arg(medulaNo, hata);
}

void SonucKontrol(const QString& sonucKodu, const QString& sonucMesaji)
{
  if (!SonucBasarili(sonucKodu))
    throw EKorError(SonucHataMesaji(sonucKodu, sonucMesaji));
}

// Three outcomes: empty text for success, the warning's text when work goes on, an exception for
// the rest. The caller has to show a text that is not empty, since nothing else reports the
// warning.
QString ProvizyonSonucKontrol(const QString& sonucKodu, const QString& sonucMesaji)
{
  if (SonucBasarili(sonucKodu))
    return {};
  if (ProvizyonUyarisi(sonucKodu))
    return ProvizyonUyariMesaji(sonucKodu, sonucMesaji);
  throw EKorError(SonucHataMesaji(sonucKodu, sonucMesaji));
}

bool RaporSonucBasarili(int sonucKodu)
{
  return sonucKodu == 0;
}

void RaporSonucKontrol(int sonucKodu, const QString& sonucAciklamasi)
{
  if (!RaporSonucBasarili(sonucKodu))
    throw EKorError(SonucHataMesaji(QString::number(sonucKodu), sonucAciklamasi));
}

QString UyariMesaji(const QString& uyariMesaji)
{
  return uyariMesaji.trimmed().isEmpty() ? QString() : QStringLiteral("MEDULA UYARI: ") + uyariMesaji;
}

bool RaporSilSonucBasarili(int sonucKodu)
{
  // For a deletion 5088 counts as done too; RaporSonucBasarili would refuse it.
  return sonucKodu == 0 || sonucKodu == 5088;
}

bool HekimOnaySonucBasarili(const QString& sonucKodu)
{
  bool ok = false;
  const int code = sonucKodu.trimmed().toInt(&ok);
  // Unlike SonucBasarili, text that is not a number passes here, as do negative codes; only a
  // positive number fails.
  return !ok || code <= 0;
}

bool DuzeltmeSonucBasarili(const QString& sonucKodu)
{
  // Only the bare "0" passes; "0000" does not.
  return sonucKodu == QLatin1String("0");
}

QString SonucBilinmiyorMesaji(const QString& Hata, const QString& Ne, const QString& Bul)
{
  QString h = Hata.trimmed();
  // Closes the error text as a sentence before the next one follows; a text ending in a full stop
  // or a bracket stays as it is.
  if (!h.isEmpty() && !h.endsWith(u'.') && !h.endsWith(u')'))
    h += u'.';
  return h + QStringLiteral(" %1 olabilir: sonucu bilinmiyor. %2").arg(Ne, Bul);
}

QString KayitSonucuBilinmiyor(const QString& Hata, const QString& TakipNo)
{
  return SonucBilinmiyorMesaji(
      Hata, QStringLiteral("Hizmetler MEDULA'ya kaydedilmiş"),
      QStringLiteral("Yeniden göndermeden önce \"Medula 3 Aktarım İşlemleri\" ekranında %1 nolu takibi \"Hizmet Kaydı Oku (Tek)\" ile "
                     "okuyun: satırlar MEDULA'daki kayıtlara göre güncellenir.")
          .arg(TakipNo));
}

// Empty text gives a null date and no error. A blank inside the text marks a time, and a second
// colon marks seconds: "5.3.2024 9:07" is read without seconds and gives 5 March 2024. Text that
// fits no form goes to KorDisTarih or KorDisTarihSaat along with the field's name.
QDate CevapTarihi(const QString& Alan, const QString& Metin)
{
  const QString t = Metin.trimmed();
  if (t.isEmpty())
    return {};
  const QString kaynak = QStringLiteral("MEDULA'nın cevabındaki");
  // The day and the month with or without their leading zero; the refusal names the form
  // MEDULA writes.
  const qsizetype saat = t.indexOf(u' ');
  if (saat < 0) {
    if (const QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy")); d.isValid())
      return d;
    return KorDisTarih(kaynak, Alan, t, QStringLiteral("dd.MM.yyyy"));
  }
  const bool saniye = t.count(u':') > 1;
  if (const QDateTime d = QDateTime::fromString(t, saniye ? QStringLiteral("d.M.yyyy H:mm:ss") : QStringLiteral("d.M.yyyy H:mm"));
      d.isValid())
    return d.date();
  return KorDisTarihSaat(kaynak, Alan, t, saniye ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : QStringLiteral("dd.MM.yyyy HH:mm")).date();
}

}  // namespace Medula
