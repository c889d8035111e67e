#pragma once
#include "KorError.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

// Shared steps of the e-prescription calls of the prescription list and the MEDULA finder.
class TKorDM;
namespace Soap {
class TSoapClient;
}
namespace saglikTesisiReceteIslemleriWS {
class SaglikTesisiReceteIslemleri;
}

namespace ReceteMedula {

// A number read from text; a text that is not a whole number gives -1.
qint64 Sayi64(const QString& Text);
int Sayi(const QString& Text);

// The optical service's result test: the code read as an integer is 0, where a text that
// is not a number reads as 0 as well (the optical list answers so on success).
bool OptikSonucBasarili(const QString& sonucKodu);

// A date of an answer (the member Alan), "dd.mm.yyyy", a time after it left out; raises
// EKorError naming the member and the text when it is not a day.
QDateTime TarihOku(const QString& Text, const QString& Alan = QStringLiteral("receteTarihi"));

// "dd.mm.yyyy" of a prescription's date.
QString TarihYaz(const QDateTime& Value);

// Sphere and cylinder for the optical service: text with a point as the decimal separator
// ("1.25", "-0.5"); empty for none.
QString OptikSayi(const QVariant& Value);

// The MEDULA provision-type letter of a prescription's provision type (1 "N" ... 16 "S");
// empty outside the range.
QString ProvizyonHarfi(int ProvizyonTipi);

// The prescribing doctor's credentials, read from the staff row at the moment of a call:
// the identity number and the e-prescription password (kept encrypted). False when the
// staff row does not exist. Never shown or logged.
bool DoktorOku(TKorDM& Dm, int DoktorRef, QString& TcKimlik, QString& Sifre);
// The same for the staff member of a registration number (SICILNO).
bool DoktorOkuSicil(TKorDM& Dm, const QString& SicilNo, QString& TcKimlik, QString& Sifre);

// A call of the service: an error of the call itself (transport, fault) comes back as
// "HATA OLUŞTU: " and its message.
template <class F>
auto Cagir(F&& f) -> decltype(f())
{
  try {
    return f();
  } catch (const EKorError& e) {
    throw EKorError(QStringLiteral("HATA OLUŞTU: ") + e.Message());
  }
}

// The e-prescription service on the screen's component, with the doctor's HTTP basic
// credentials and the address of the settings.
std::unique_ptr<saglikTesisiReceteIslemleriWS::SaglikTesisiReceteIslemleri> EReceteServisi(Soap::TSoapClient& Client,
                                                                                           const QString& TcKimlik,
                                                                                           const QString& Sifre);

// The log kind of every e-prescription call.
inline const char* const kLogTuru = "ERECETE_LOG";

}  // namespace ReceteMedula
