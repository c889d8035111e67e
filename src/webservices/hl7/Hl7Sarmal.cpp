/*
 * Fills the envelope of an outgoing HL7 request and reads the acknowledgement that comes back.
 * SarmalDoldur builds each part as its own object and moves it into the message, leaving an empty
 * subject for the sender's document. AlindiOku then copies the reply into a plain TAlindi, and
 * Basarili judges that copy by the kind of call. The small text functions prepare codes and times,
 * or say in words why a required code is missing.
 */
#include "Hl7Sarmal.h"
#include "hl7Mesaj.h"

#include <QUuid>

namespace Hl7 {

using namespace hl7Mesaj;
using hl7Veri::CS2;
using hl7Veri::TS2;

QString YeniGuid()
{
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString Zaman(const QDateTime& An)
{
  return An.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// The code is tested first, so a missing department name does not matter once there is a code.
// Blanks alone count as empty. Without a code the text tells apart an admission with no department
// from a department lacking its code, since the user corrects these in different places.
QString KlinikKoduEksik(const QString& BolumAdi, const QString& SnetKod)
{
  if (!SnetKod.trimmed().isEmpty())
    return {};
  if (BolumAdi.trimmed().isEmpty())
    return QStringLiteral("Protokolde bölüm seçilmemiş: Sağlık Net klinik kodu protokolün bölümünden alınır.");
  return QStringLiteral("\"%1\" bölümünün Sağlık Net klinik kodu girilmemiş. Kodu \"Bölüm Bilgisi\" ekranının "
                        "\"Sağlık Net Klinik Kodu\" alanına girin.")
      .arg(BolumAdi.trimmed());
}

QString KurumKoduEksik(const QString& SnetKurumKodu)
{
  if (!SnetKurumKodu.trimmed().isEmpty())
    return {};
  return QStringLiteral("Program ayarlarında \"Kurum Kodunuz\" (Sağlık Net kurum kodu) bilgisi boş bırakılmış: belgeyi "
                        "saklayan kurum bu kodla yazılır. \"Dosya > Program ayarları\" menüsünden bilgileri tamamlayınız.");
}

QString HizmetKodu(const QString& Kod)
{
  QString k = Kod;
  // Dots go first because the length test counts without them: "P901.450" has eight characters and
  // only then becomes the seven of "P901450". A shorter code such as "P90145" keeps its letter,
  // and so does one with a small "p".
  k.remove(u'.');
  if (k.size() == 7 && k.startsWith(u'P'))
    k.remove(0, 1);
  return k;
}

namespace {
const QString kCihazKok = QStringLiteral("2.16.840.1.113883.3.129.1.1.5");

std::unique_ptr<CS2> Kod(const QString& Deger)
{
  auto k = std::make_unique<CS2>();
  k->setCode(Deger);
  return k;
}

template <class TKimlik>
std::unique_ptr<TKimlik> Kimlik(const QString& Kok, const QString& Uzanti)
{
  auto k = std::make_unique<TKimlik>();
  k->setRoot(Kok);
  k->setExtension(Uzanti);
  return k;
}

// A template because the receiver's and the sender's device are separate classes that share only
// these setter names.
template <class TCihaz>
void CihazDoldur(TCihaz& Cihaz)
{
  Cihaz.setClassCode(QStringLiteral("DEV"));
  Cihaz.setDeterminerCode(QStringLiteral("INSTANCE"));
}
}  // namespace

QString SarmalDoldur(MCCI_RequestMessage& Mesaj, const TSarmal& Sarmal, const TKaynaklar& Kaynak)
{
  // The clock is read once, so the time returned is exactly the creationTime in the message. 5
  // March 2024 14:07:09 is written as "20240305140709".
  const QString zaman = Zaman(Kaynak.Simdi ? Kaynak.Simdi() : QDateTime::currentDateTime());
  Mesaj.setId(Kimlik<id>(QStringLiteral("2.16.840.1.113883.3.129.2.1.2"), Kaynak.Guid ? Kaynak.Guid() : YeniGuid()));
  auto t = std::make_unique<TS2>();
  t->setValue(zaman);
  Mesaj.setCreationTime(std::move(t));
  auto yanit = std::make_unique<responseModeCode>();
  yanit->setCode(QStringLiteral("Q"));
  Mesaj.setResponseModeCode(std::move(yanit));
  Mesaj.setInteractionId(Kimlik<interactionId>(QStringLiteral("2.16.840.1.113883.3.129.2.1.1"), Sarmal.MesajAdi));
  Mesaj.setProcessingCode(Kod(QStringLiteral("P")));
  auto kip = std::make_unique<processingModeCode2>();
  kip->setCode(Sarmal.IslemeKipi);
  Mesaj.setProcessingModeCode(std::move(kip));
  auto onay = std::make_unique<acceptAckCode2>();
  onay->setCode(QStringLiteral("AL"));
  Mesaj.setAcceptAckCode(std::move(onay));

  auto alici = std::make_unique<MCCI_Receiver>();
  alici->setTypeCode(hl7Katilim::CommunicationFunctionType::RCV);
  auto aliciCihaz = std::make_unique<MCCI_Device2>();
  CihazDoldur(*aliciCihaz);
  aliciCihaz->setId(Kimlik<id3>(kCihazKok, QStringLiteral("e-Sağlık")));
  // Each part is filled before it is moved into its parent; after the move the local pointer is
  // null and the parent owns the object.
  alici->setDevice(std::move(aliciCihaz));
  Mesaj.setReceiver(std::move(alici));

  auto gonderen = std::make_unique<MCCI_Sender>();
  gonderen->setTypeCode(hl7Katilim::CommunicationFunctionType::SND);
  auto gonderenCihaz = std::make_unique<MCCI_Device>();
  CihazDoldur(*gonderenCihaz);
  gonderenCihaz->setId(Kimlik<id2>(kCihazKok, Sarmal.FirmaKodu));
  gonderen->setDevice(std::move(gonderenCihaz));
  Mesaj.setSender(std::move(gonderen));

  auto olay = std::make_unique<MCCI_ControlActEvent>();
  olay->setClassCode(QStringLiteral("CACT"));
  olay->setMoodCode(QStringLiteral("EVN"));
  // The subject gets only its type code here. It has to exist so that the sender can hang its
  // document under it.
  auto konu = std::make_unique<MCCI_Subject>();
  konu->setTypeCode(QStringLiteral("SUBJ"));
  olay->setSubject(std::move(konu));
  Mesaj.setControlActEvent(std::move(olay));
  return zaman;
}

TAlindi AlindiOku(const MCCI_ResponseMessage* Cevap)
{
  TAlindi a;
  const MCCI_Acknowledgement* ack = Cevap ? Cevap->acknowledgement() : nullptr;
  if (!ack)
    return a;
  if (const CS2* tur = ack->typeCode()) {
    // Kept apart from the code text, because a typeCode element may come with an empty code.
    a.KodVar = true;
    a.Kod = tur->code();
  }
  for (int i = 0; i < ack->acknowledgementDetailCount(); ++i) {
    const MCCI_AcknowledgementDetail* d = ack->acknowledgementDetail(i);
    // A null detail ends its inner loop at once but still uses up its number. Two codes in the
    // first detail and one in the second give Detay 0, 0 and 1.
    for (int k = 0; d && k < d->codeCount(); ++k)
      if (const code* c = d->code(k))
        a.Nedenler.append({c->code_(), c->displayName(), i});
  }
  return a;
}

bool Basarili(const TAlindi& Alindi, TKabul Kural)
{
  if (!Alindi.KodVar)
    return false;
  // Letter case is ignored but blanks are not trimmed. "aa" passes for Gonderim and fails for
  // Silme, while "true" passes for both.
  const QString kod = Alindi.Kod.toUpper();
  return kod == u"TRUE" || (Kural == TKabul::Gonderim && kod == u"AA");
}

}  // namespace Hl7
