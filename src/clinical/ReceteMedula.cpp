/*
 * Turns the texts of MEDULA answers into numbers and dates, writes dates, optical values and
 * provision letters in the form a request needs, and prepares the e-prescription service. A caller
 * reads the doctor's identity number and password with DoktorOku or DoktorOkuSicil and hands both
 * to EReceteServisi, which puts them on the client.
 */
#include "ReceteMedula.h"
#include "KorCrypt.h"
#include "KorDataM.h"
#include "KorDisDeger.h"
#include "CurrentParam.h"
#include "KorError.h"
#include "MedulaSonuc.h"
#include "SoapClient.h"
#include "saglikTesisiReceteIslemleriWS.h"

#include <QApplication>

#include <QSqlQuery>

#include <QLocale>

namespace ReceteMedula {

qint64 Sayi64(const QString& Text)
{
  bool ok = false;
  const qint64 v = Text.trimmed().toLongLong(&ok);
  // An overflowing or empty text ends here too, and "-1" cannot be told from an unreadable one.
  return ok ? v : -1;
}

int Sayi(const QString& Text)
{
  bool ok = false;
  const int v = Text.trimmed().toInt(&ok);
  return ok ? v : -1;
}

bool OptikSonucBasarili(const QString& sonucKodu)
{
  bool ok = false;
  const int v = sonucKodu.trimmed().toInt(&ok);
  // Compared as a number, so "0000" passes just as "0" does.
  return (ok ? v : 0) == 0;
}

QDateTime TarihOku(const QString& Text, const QString& Alan)
{
  // The day as MEDULA's other answers give theirs: the time it may write after it
  // ("05.11.2026 14:30:00") is not the prescription's; no day at all is refused too.
  if (Text.trimmed().isEmpty())
    KorDisTarih(QStringLiteral("MEDULA'nın cevabındaki"), Alan, Text, QStringLiteral("dd.MM.yyyy"));
  return QDateTime(Medula::CevapTarihi(Alan, Text), QTime(0, 0));
}

QString TarihYaz(const QDateTime& Value)
{
  return Value.isValid() ? Value.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString OptikSayi(const QVariant& Value)
{
  if (Value.isNull() || !Value.isValid())
    return {};
  // The C locale keeps the point whatever the desktop's language; 15 digits write 0.1 without a
  // binary tail.
  return QLocale::c().toString(Value.toDouble(), 'g', 15);
}

QString ProvizyonHarfi(int ProvizyonTipi)
{
  static const char* const harfler = "NIATVMKCHRLGUDES";
  if (ProvizyonTipi < 1 || ProvizyonTipi > 16)
    return {};
  // Types count from 1, the letters from 0: type 3 takes index 2, "A".
  return QString(QLatin1Char(harfler[ProvizyonTipi - 1]));
}

namespace {
bool PersonelOku(TKorDM& Dm, const QString& Kosul, const QVariant& Deger, QString& TcKimlik, QString& Sifre)
{
  // Kosul becomes SQL text, so pass only a fixed condition with one "?"; the value itself is
  // bound. Should several rows match, the lowest REF wins.
  QSqlQuery q = Dm.AppConnection.Exec(
      QStringLiteral("select TC_KIMLIK, ERECETE_SIFRE from TBL_PERSONEL where ") + Kosul + QStringLiteral(" order by REF"),
      {Deger});
  if (!q.next())
    return false;
  TcKimlik = q.value(0).toString().trimmed();
  const QString saklanan = q.value(1).toString();
  q.finish();
  // A staff row without a password still returns true, with Sifre empty.
  Sifre = saklanan.isEmpty() ? QString() : DecryptStringHex(saklanan, SettingsPassphrase());
  return true;
}
}  // namespace

bool DoktorOku(TKorDM& Dm, int DoktorRef, QString& TcKimlik, QString& Sifre)
{
  return PersonelOku(Dm, QStringLiteral("REF = ?"), DoktorRef, TcKimlik, Sifre);
}

bool DoktorOkuSicil(TKorDM& Dm, const QString& SicilNo, QString& TcKimlik, QString& Sifre)
{
  return PersonelOku(Dm, QStringLiteral("SICILNO = ?"), SicilNo, TcKimlik, Sifre);
}

std::unique_ptr<saglikTesisiReceteIslemleriWS::SaglikTesisiReceteIslemleri> EReceteServisi(Soap::TSoapClient& Client,
                                                                                           const QString& TcKimlik,
                                                                                           const QString& Sifre)
{
  Client.UserName = TcKimlik;
  Client.Password = Sifre;
  return saglikTesisiReceteIslemleriWS::GetSaglikTesisiReceteIslemleri(false, CurrentParam.ERecete_ReceteIslemleri, &Client);
}

}  // namespace ReceteMedula
