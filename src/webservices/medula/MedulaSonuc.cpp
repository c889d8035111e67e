#include "MedulaSonuc.h"
#include "KorError.h"

namespace Medula {

bool SonucBasarili(const QString& sonucKodu)
{
  bool ok = false;
  const int code = sonucKodu.trimmed().toInt(&ok);
  return (ok ? code : -1) == 0;
}

QString SonucHataMesaji(const QString& sonucKodu, const QString& sonucMesaji)
{
  return QStringLiteral("MEDULA: (") + sonucKodu + QStringLiteral(") ") + sonucMesaji;
}

bool ProvizyonUyarisi(const QString& sonucKodu)
{
  const QString c = sonucKodu.trimmed();
  return c == QLatin1String("9000") || c == QLatin1String("0008");
}

QString ProvizyonUyariMesaji(const QString& sonucKodu, const QString& sonucMesaji)
{
  return QStringLiteral("MEDULA: (") + sonucKodu + QStringLiteral(") (İŞLEME DEVAM EDİLECEK) ") + sonucMesaji;
}

QString KayitHatasiMesaji(const QString& medulaNo, const QString& hata)
{
  return QStringLiteral("MEDULA işlemi kabul etti (%1), ancak kayıt güncellenemedi: %2\n"
                        "Kaydı bu bilgiyle düzeltin; işlemi medulada tekrarlamayın.")
      .arg(medulaNo, hata);
}

void SonucKontrol(const QString& sonucKodu, const QString& sonucMesaji)
{
  if (!SonucBasarili(sonucKodu))
    throw EKorError(SonucHataMesaji(sonucKodu, sonucMesaji));
}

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
  return sonucKodu == 0 || sonucKodu == 5088;
}

bool HekimOnaySonucBasarili(const QString& sonucKodu)
{
  bool ok = false;
  const int code = sonucKodu.trimmed().toInt(&ok);
  return !ok || code <= 0;
}

bool DuzeltmeSonucBasarili(const QString& sonucKodu)
{
  return sonucKodu == QLatin1String("0");
}

}  // namespace Medula
