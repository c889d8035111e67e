#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct TCurrentParam;

namespace Soap {
class TSoapClient;
}
namespace WSSKRSSistemler {
class hata;
class kodDegerleriResponse;
class wsskrsSistemlerResponse;
}  // namespace WSSKRSSistemler

// One code of a code system: its values in the order of the list's column names.
struct TDegerList {
  QStringList Deger;
};

// A whole code system as a table of named text columns.
struct TSKRSSonucList {
  QStringList SutunAdlari;
  QList<TDegerList> Degerler;
};

// Code-system identifiers the program asks for.
inline constexpr char kSKRSIcd10SistemKodu[] = "c3eaabad-8c4c-56ee-e043-14031b0a5530";
inline constexpr char kSKRSTumorYeriSistemKodu[] = "c3eb199e-7f54-6431-e043-14031b0a99d8";

// The column that holds the code: "KARSILIKKODU" for the tumour sites, "KODU" for the others.
QString SKRSKodSutunu(const QString& SistemKodu);

// The service's error as the user reads it.
QString SKRSHataMetni(const WSSKRSSistemler::hata& Hata);
// The answer as a table: column names from the first row, each row's values by position.
// SatirBasi runs before each row: the calling screen lets its events through there (inside its
// batch guard) and may end the conversion by raising (a stop): no part of the list comes back.
TSKRSSonucList SKRSSonucCevir(const WSSKRSSistemler::kodDegerleriResponse& Cevap,
                              const std::function<void()>& SatirBasi = {});

// The SKRS client: its SOAP component, the envelope writer of its before-execute hook and the
// log of both directions under "SKRS_LOG". Credentials and address come from the settings
// given (the program's CurrentParam unless told otherwise) at the time of each call.
class TSKRSIstemci {
public:
  explicit TSKRSIstemci(const TCurrentParam* Param = nullptr);
  ~TSKRSIstemci();
  TSKRSIstemci(const TSKRSIstemci&) = delete;
  TSKRSIstemci& operator=(const TSKRSIstemci&) = delete;

  Soap::TSoapClient& HTTPRIO_SKRS() { return *m_client; }
  // The auxiliary screen's output memo receives the request log as well.
  std::function<void(const QString& text)> Memo;
  // Runs before each row of an answer is converted (SKRSSonucCevir).
  std::function<void()> SatirBasi;

  // The code system and date of the request being sent (xsd:dateTime text).
  QString SKRSSistemKod;
  QString SKRSTarih;

  // Every code of the system, as changed since 1 January 2012. A service error raises
  // "SKRS HATASI: ..."; transport errors and faults come through as they are.
  TSKRSSonucList SKRSKodGetir(const QString& SistemKodu);
  std::unique_ptr<WSSKRSSistemler::wsskrsSistemlerResponse> Sistemler();

  // The envelope that replaces the serialized request of "SistemKodlari" and "Sistemler".
  QByteArray Zarf(const QString& Method) const;

private:
  void HTTPRIO_SKRSBeforeExecute(const QString& Method, QByteArray& Request);
  const TCurrentParam& m_param;
  std::unique_ptr<Soap::TSoapClient> m_client;
};

// For callers without a client of their own: reloads the program settings from the database
// first, so that the current SağlıkNet credentials and address are used. Memo, when given,
// receives the request log as the auxiliary screen's memo does; SatirBasi runs before each row
// of the answer is converted (SKRSSonucCevir).
TSKRSSonucList SKRSKodlariGetir(const QString& SistemKodu,
                                const std::function<void(const QString& text)>& Memo = {},
                                const std::function<void()>& SatirBasi = {});
