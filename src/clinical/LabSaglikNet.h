#pragma once
#include "Hl7Sarmal.h"

#include <QString>
#include <memory>

class QWidget;
class TKorConnection;
namespace hl7Mesaj {
class MCCI_IN000001TR01;
}

// "Sağlık Net" of the laboratory screen: the admission's approved results as a CDA document
// in the realm's wrapper, sent to the e-health test-result service. Nothing is written to the
// database.
namespace LabSaglikNet {

// The request, or (Istek null) the Turkish message naming what is missing.
struct TIstek {
  std::unique_ptr<hl7Mesaj::MCCI_IN000001TR01> Istek;
  QString Eksik;
};

// Builds the request of the admission from the database: the approved lines (LAB_DURUM 1)
// with their final sub-tests, the patient's identity number as the screen holds it, the
// logged-in staff member as the author.
TIstek IstekHazirla(TKorConnection& Baglanti, int HstKabulRef, const QString& HastaTCKimlik, const Hl7::TKaynaklar& Kaynak);

// The action: busy cursor, the request, the call to the address of MSVS_MuayeneWS (request
// and reply logged under "MSVS_LOG"), and what the user is told.
void Gonder(TKorConnection& Baglanti, int HstKabulRef, const QString& HastaTCKimlik, const Hl7::TKaynaklar& Kaynak);

}  // namespace LabSaglikNet
