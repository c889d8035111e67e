#pragma once
#include <QString>
#include <QVariant>
#include <memory>

#include "ProvizyonListeleri.h"

namespace hastaKabulIslemleriWS {
class provizyonGirisDVO;
class provizyonCevapDVO;
}  // namespace hastaKabulIslemleriWS
namespace Soap {
class TSoapClient;
}
class TKorDataSet;

// The MEDULA provision of an admission, shared by the reception desk and the visit record:
// the request built from the admission row and the call with its retries.
namespace Provizyon {

QString LogTuru();  // "PROVIZYON_LOG"

// The letter MEDULA receives for a number stored in the admission: the n-th entry of the
// list (from 1); empty for 0, Null or a number outside the list.
QString Harf(const TProvizyonListesi& Liste, const QVariant& No);

// What the request takes from outside the admission row.
struct TIstekBilgisi {
  QString MedulaKod;      // the social security's MEDULA_KOD
  QString BransKodu;      // the department's MEDULA_BRANS_KODU
  QString ProvizyonTipi;  // letters
  QString TakipTipi;
  QString TedaviTuru;
  QString Telefon;  // as it should go (already normalised)
  QString Adres;
  // The desk sends the optional texts it has no value for as empty elements; the visit
  // record leaves them out.
  bool BosAlanlarGonder = false;
};

// The letters of the admission's MEDULA_PROV_TURU, MEDULA_TAKIP_TURU, MEDULA_TEDAVI_TURU.
void HarfleriOku(TKorDataSet& HstKabul, TIstekBilgisi& Bilgi);

// The request from the admission row (MEDULA_TCKIMLIK, TRH, MEDULA_ESKI_TAKIPNO, …).
std::unique_ptr<hastaKabulIslemleriWS::provizyonGirisDVO> Istek(TKorDataSet& HstKabul, const TIstekBilgisi& Bilgi);

// hastaKabul (or hastaKabulKimlikDogrulama with KDS) on the client, with the basic user, the
// address and the WS-Security header of the settings; a failing call is repeated at once, at
// most Deneme calls in all; the last failure propagates.
std::unique_ptr<hastaKabulIslemleriWS::provizyonCevapDVO> Cagir(Soap::TSoapClient& Client, bool KDS,
                                                                const hastaKabulIslemleriWS::provizyonGirisDVO& Giris,
                                                                int Deneme);

}  // namespace Provizyon
