#pragma once
#include "KorError.h"

#include <QString>
#include <QtGlobal>
#include <limits>

class QDate;
class QDateTime;
class QTime;

// Text that comes from outside the program (a service's answer, a workbook cell, a file, a
// device's line, a pasted list) becomes a number, a date, a time or a truth value only
// through these readings, one per kind. Each gives the value or raises EKorError in the
// reader's words:
//   Kaynak + " '" + Alan + "' alanı geçerli bir <kind> değil: '<text>'"
// with Kaynak saying where the text stood ("Servisin cevabındaki", "\"fiyat.xlsx\" dosyasının
// 3. satırındaki") and the text cut to its first 80 characters. An empty text is refused as
// well ("... alanı boş; bir <kind> bekleniyordu."): a caller for which an empty text means
// "no value" asks for that before it reads. Nothing unreadable is ever read as 0.

// The refusal, with what it names, so that a caller can add where it was (the service).
class EKorDisDeger : public EKorError {
public:
  EKorDisDeger(QString message, QString alan, QString metin)
      : EKorError(std::move(message)), m_alan(std::move(alan)), m_metin(std::move(metin))
  {
  }
  const QString& Alan() const noexcept { return m_alan; }
  const QString& Metin() const noexcept { return m_metin; }  // its first 80 characters

private:
  QString m_alan;
  QString m_metin;
};

// A number as machines write it: a decimal point, an optional exponent ("617.28", "-3",
// "1.5E3"). A decimal comma ("617,28"), a thousands separator, "inf", "nan", blanks inside
// and a number beyond the range of a double are refused.
double KorDisOndalik(const QString& Kaynak, const QString& Alan, const QString& Metin);
// A whole number in decimal digits with an optional sign, within [EnAz, EnCok].
qint64 KorDisTamSayi(const QString& Kaynak, const QString& Alan, const QString& Metin,
                     qint64 EnAz = std::numeric_limits<qint64>::min(), qint64 EnCok = std::numeric_limits<qint64>::max());
// A date written exactly in Bicim ("dd.MM.yyyy", "yyyy-MM-dd"): a day that does not exist
// ("2026-13-45", "31.04.2026") is refused.
QDate KorDisTarih(const QString& Kaynak, const QString& Alan, const QString& Metin, const QString& Bicim);
// A time of day in Bicim ("HH:mm", "HH:mm:ss").
QTime KorDisSaat(const QString& Kaynak, const QString& Alan, const QString& Metin, const QString& Bicim);
// A date and time in Bicim ("dd.MM.yyyy HH:mm"), on the local clock.
QDateTime KorDisTarihSaat(const QString& Kaynak, const QString& Alan, const QString& Metin, const QString& Bicim);
// "true" / "false" or "1" / "0".
bool KorDisMantiksal(const QString& Kaynak, const QString& Alan, const QString& Metin);

// The refusal's words for a kind ("ondalık sayı", "tam sayı"), for a reader whose own
// grammar decides (a date with a zone) but whose refusal must read as these do.
[[noreturn]] void KorDisRed(const QString& Kaynak, const QString& Alan, const QString& Tur, const QString& Metin);
