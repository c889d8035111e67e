#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The documents the doctor's e-signature program signs for the signed e-prescription calls,
// and the signing itself. A document is built as lines (indentation, element, one trailing
// blank) joined into one line: what is signed is exactly what is sent, so the builders are
// pure and the signer gets the text as built.
namespace ReceteImza {

// Column values as text; an empty value gives an empty element.
struct TNot {
  QString Aciklama, AciklamaTuru;
};
struct TIlac {
  QString Adet, Barkod, KullanimDoz1, KullanimDoz2, KullanimPeriyot, KullanimPeriyotBirimi, KullanimSekli;
  QList<TNot> Notlar;  // the drug's notes in their order
};
struct TRecete {
  QString DoktorBrans, DoktorTcKimlik, SertifikaKodu;
  QList<TIlac> Ilaclar;
  QStringList Tanilar;  // diagnosis codes in their order
  QString ProtokolNo, ProvizyonTipi, ReceteAltTuru;
  QDateTime ReceteTarihi;
  QString ReceteTuru, SeriNo, TakipNo, TcKimlik, TesisKodu;
};

// "ereceteBilgisi": the registration.
QString EreceteBilgisi(const TRecete& R);
// "imzaliEreceteSilBilgisi": the deletion.
QString SilBilgisi(const QString& TesisKodu, const QString& DoktorTcKimlik, const QString& EreceteNo);
// "imzaliEreceteTaniBilgisi": diagnoses added later (their codes).
QString TaniBilgisi(const QString& TesisKodu, const QString& DoktorTcKimlik, const QString& EreceteNo,
                    const QStringList& Kodlar);
// "imzaliEreceteAciklamaBilgisi": prescription notes added later.
QString AciklamaBilgisi(const QString& TesisKodu, const QString& DoktorTcKimlik, const QString& EreceteNo,
                        const QList<TNot>& Notlar);

// The signature in the program's output: the text between the first "esignerbase64:" and
// the first ":esignerbase64" after it (empty without the closing marker). Raises EKorError
// "İmza atılırken hata oluştu: " + the output when the opening marker is missing.
QString ImzaAyikla(const QString& Cikti);

// The signer program: the installation setting "ImzaProgrami" (TIBROVA_KURULUM.ini,
// "Kurulum"), by default the program folder + "ESigner/ESigner"; and the time it is given,
// "ImzaZamanAsimi" in seconds, 120 by default.
QString ImzaProgrami();
int ImzaZamanAsimiSn();

// Signs one document: the program is started directly with the one-line document and an
// empty text, in its own folder, its output and errors read together as local 8-bit text.
// Raises EKorError with "İmza atılırken hata oluştu: " and the output (or the time-limit
// text) when no signature comes back.
QString ReceteImzala(const QString& Belge);

}  // namespace ReceteImza
