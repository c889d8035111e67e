#pragma once
#include <QString>

class QDate;

// The MEDULA result convention: the code "0000" is success, any other code a failure
// raised as "MEDULA: (" code ") " message; on a provision "9000" and "0008" are warnings.
namespace Medula {

// The numeric test: the code read as an integer (a text that is not a number counts as -1)
// equals 0.
bool SonucBasarili(const QString& sonucKodu);
QString SonucHataMesaji(const QString& sonucKodu, const QString& sonucMesaji);
bool ProvizyonUyarisi(const QString& sonucKodu);
QString ProvizyonUyariMesaji(const QString& sonucKodu, const QString& sonucMesaji);

// MEDULA accepted, but the local write after it failed: the text names what MEDULA gave
// (medulaNo, "E-Reçete No: …") so that the row can be mended by hand, without a repeat.
QString KayitHatasiMesaji(const QString& medulaNo, const QString& hata);

// Raises EKorError with the MEDULA message unless the code means success.
void SonucKontrol(const QString& sonucKodu, const QString& sonucMesaji);
// For hastaKabul and hastaKabulKimlikDogrulama: empty on success, the warning text to show
// on "9000" and "0008" (the work goes on); raises on any other code.
QString ProvizyonSonucKontrol(const QString& sonucKodu, const QString& sonucMesaji);

// The report service gives the code as a number: 0 is success, any other value a failure
// raised as "MEDULA: (" code ") " + sonucAciklamasi (the caller may take more codes as success).
bool RaporSonucBasarili(int sonucKodu);
void RaporSonucKontrol(int sonucKodu, const QString& sonucAciklamasi);
// A warning in an otherwise successful answer as the report screens show it:
// "MEDULA UYARI: " + the warning; empty when the answer carries none.
QString UyariMesaji(const QString& uyariMesaji);

// Deleting a report on the report service from the report list: 5088 (MEDULA no longer
// holds the report) counts as success beside 0.
bool RaporSilSonucBasarili(int sonucKodu);
// The committee doctor's approval of a drug e-report fails only when the code read as an
// integer is greater than 0: an empty or non-numeric code counts as success.
bool HekimOnaySonucBasarili(const QString& sonucKodu);
// Each step of a drug e-report correction succeeds only on the code "0" exactly.
bool DuzeltmeSonucBasarili(const QString& sonucKodu);

// A call that changes something on MEDULA (an invoice, a registration) whose answer did not
// come or could not be read (Soap::ESoapUnknownOutcome): MEDULA may have done it. The text
// says what went wrong, that the outcome is not known, and how to find it out (Bul).
// Ne names what may stand done ("Fatura MEDULA'da kesilmiş").
QString SonucBilinmiyorMesaji(const QString& Hata, const QString& Ne, const QString& Bul);
// The same for the registration of a follow-up's services: read it back with "Hizmet Kaydı
// Oku (Tek)" of the MEDULA 3 operations screen, which brings the rows in line with MEDULA.
QString KayitSonucuBilinmiyor(const QString& Hata, const QString& TakipNo);

// A date MEDULA gives in a text member of an answer: "dd.mm.yyyy" (the day and the month also
// without their leading zero), or with the time after it
// ("dd.mm.yyyy hh:mm[:ss]"). An empty text gives no date; any other text that is not a day is
// refused naming the member and the text, before anything of the answer is stored.
QDate CevapTarihi(const QString& Alan, const QString& Metin);

}  // namespace Medula
