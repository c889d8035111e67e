#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// The Turkish-realm wrapper as this system's senders fill it, and the acknowledgement as its
// callers read it. One routine fills the values every sender puts into a request; the
// document under the subject is the sender's own.
namespace hl7Mesaj {
class MCCI_RequestMessage;
class MCCI_ResponseMessage;
}  // namespace hl7Mesaj

namespace Hl7 {

// Where a message's identifier and time come from (tests fix them).
struct TKaynaklar {
  std::function<QString()> Guid;     // YeniGuid() unless fixed
  std::function<QDateTime()> Simdi;  // the database server's current time (unset: this machine's clock)
};

// A new identifier: 36 characters, lower-case hexadecimal with hyphens.
QString YeniGuid();
// A moment as the messages write it: "yyyyMMddHHmmss".
QString Zaman(const QDateTime& An);
// A service code as the documents write it: without dots, and a seven-character code that
// begins with "P" without that letter ("P901.450" is "901450").
QString HizmetKodu(const QString& Kod);
// Why a document cannot name its clinic: the department (BolumAdi, empty when the admission
// has none) lacks its SağlıkNet clinic code; empty when the code is there. The schema takes
// no empty code, so the document is not sent.
QString KlinikKoduEksik(const QString& BolumAdi, const QString& SnetKod);
// The documents name the facility that keeps them (the custodian) by its SağlıkNet code, the
// program settings' "Kurum Kodunuz": without one a document is not written. The message
// names the setting; empty when the code is there.
QString KurumKoduEksik(const QString& SnetKurumKodu);

struct TSarmal {
  QString MesajAdi;    // the request's message name, "MCCI_IN000001TR01"
  QString IslemeKipi;  // "P" for the test results, "T" for the examination messages
  QString FirmaKodu;   // the sender device's id: SNet_FirmaGuvenlikKodu
};

// Sets id, creationTime, responseModeCode, interactionId, processingCode, processingModeCode,
// acceptAckCode, receiver, sender and the control act with its subject (the document left to
// the sender). Returns the creation time written, for the document's own times.
QString SarmalDoldur(hl7Mesaj::MCCI_RequestMessage& Mesaj, const TSarmal& Sarmal, const TKaynaklar& Kaynak);

// One reported condition of an acknowledgement.
struct TNeden {
  QString Kod;
  QString Aciklama;  // displayName
  int Detay = 0;     // which acknowledgementDetail it came in, from 0
};

struct TAlindi {
  bool KodVar = false;     // an acknowledgement with a typeCode came
  QString Kod;             // its code attribute as it came
  QList<TNeden> Nedenler;  // every code of every detail, in document order
};

// Reads a reply; an absent reply, acknowledgement or typeCode leaves KodVar false.
TAlindi AlindiOku(const hl7Mesaj::MCCI_ResponseMessage* Cevap);

// A send succeeds on "TRUE" or "AA" in any case; a SağlıkNet2 delete only on "TRUE".
enum class TKabul {
  Gonderim,
  Silme
};
bool Basarili(const TAlindi& Alindi, TKabul Kural = TKabul::Gonderim);

}  // namespace Hl7
