#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// The examination document ("MUAYENE") of a SağlıkNet2 send request.
namespace SaglikNet {

class TSatirlar;
struct TSnetKaynak;
struct TSnetAyar;
struct TSnetDegerler;

// Appends the ClinicalDocument of the sources; ServerNow gives the author's time. Raises
// the package builders' errors.
void MuayeneBelgesiYaz(TSatirlar& y, const TSnetKaynak& Kaynak, const TSnetDegerler& Degerler, const TSnetAyar& Ayar,
                       const std::function<QDateTime()>& ServerNow);

// The head of a document up to its record target, the same in both requests; the
// examination document's id is displayable and it names a newborn's guardian.
struct TSnetSatir;
void BelgeBasiYaz(TSatirlar& y, const TSnetSatir& Satir, const TSnetDegerler& Degerler, bool Muayene);

// The examination type of the first letter of SNET_MUAYENE_TURU and its display name
// (beginning with a blank).
struct TMuayeneTuru {
  int No;
  QString Ad;
};
TMuayeneTuru MuayeneTuru(const QString& SnetMuayeneTuru);

}  // namespace SaglikNet
