#pragma once
#include "SnetKaynak.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

class TDM;
namespace Soap {
class TSoapClient;
}

// The two SağlıkNet2 requests of the examination service, written by hand in the place of the
// serialized request: the send (MCCI_IN000001TR01, carrying the examination document) and the
// delete (MCCI_IN000004TR01), as UTF-8 text with a byte-order mark, each line ended by CR LF.
namespace SaglikNet {

class TSatirlar;

inline constexpr char kGonderIslemi[] = "MCCI_AR000001TR_MCCI_IN000001TR";
inline constexpr char kSilIslemi[] = "MCCI_AR000001TR_MCCI_IN000004TR";
// The user-name token's id: the service takes the same one on every request.
inline constexpr char kKullaniciJetonuId[] = "uuid-8f0c2d5e-61a4-4b7e-9c3d-2a7b5e40f918-2";

// What a request takes from outside: the settings, the server's clock and a GUID source
// (lower-case, without braces: see Hl7::YeniGuid).
struct TSnetOrtam {
  TSnetAyar Ayar;
  std::function<QDateTime()> ServerNow;
  std::function<QString()> Guid;
  // The program's own: the settings of CurrentParam, the data module's server clock, new GUIDs.
  static TSnetOrtam Programdan(TDM& DM);
};

// The security header and the receiver and sender, the same in both requests.
void SnetSoapBasligiYaz(TSatirlar& Lines, const TSnetAyar& Ayar);
void SnetAliciGondericiYaz(TSatirlar& Lines, const TSnetAyar& Ayar);

// The requests of prepared sources. MesajZamani is the delete's creation time, read when the
// writing began.
QByteArray GonderIstegi(const TSnetKaynak& Kaynak, const TSnetOrtam& Ortam);
QByteArray SilIstegi(const TSnetKaynak& Kaynak, const TSnetOrtam& Ortam, const QDateTime& MesajZamani);

// The log texts of a request (the password masked) and of a reply, elements on lines of
// their own.
QString IstekLogu(const QByteArray& Istek);
QString CevapLogu(const QByteArray& Cevap);

// The sending screen's SOAP client hooks: before execute, the send or the delete request of
// the current row replaces the serialized one (any other operation is left alone) and goes
// to the log; after execute, the reply goes to the log. Errors of the writing (no service
// line, a package not built, details missing) leave the hook and end the call.
class TSnetIstekYazici {
public:
  TSnetIstekYazici(TDM& DM, TSnetOrtam Ortam, std::function<TSnetSatir()> GecerliSatir,
                   std::function<void(const QString&)> Log);

  TSnetOrtam Ortam;  // the screen refreshes the settings before each batch

  void BeforeExecute(const QString& MethodName, QByteArray& SOAPRequest);
  void AfterExecute(const QString& MethodName, QByteArray& SOAPResponse);
  // Sets both hooks of the client to this writer, which must outlive the client's calls.
  void Bagla(Soap::TSoapClient& Client);

private:
  TDM& m_dm;
  std::function<TSnetSatir()> m_satir;
  std::function<void(const QString&)> m_log;
};

}  // namespace SaglikNet
