#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

enum class TKorCodePage;

// One message queued for a bulk send.
struct TSMSP {
  int IletiRef = 0;   // key of the record the message was made from
  QString GsmNumber;  // at most 20 characters
  QString AliciAdi;   // recipient's name, at most 30 characters
  QString Mesaj;
  int GrupID = 0;
  QDateTime GonderimZamani;  // when to send
  int Durum = 0;
};
using TSMSList = QList<TSMSP>;

// A commercial SMS gateway: one object per operation of its caller (created, logged in,
// used, freed). Errors are EKorError exceptions whose text is the one to show. The classes
// of the seven provider protocols register their factory with SetSMSGatewayFactory.
class TSMSGateway {
public:
  TSMSGateway();
  virtual ~TSMSGateway();
  TSMSGateway(const TSMSGateway&) = delete;
  TSMSGateway& operator=(const TSMSGateway&) = delete;

  QString SpecialApiUser, SpecialApiPass;  // reseller account (types 3 and 4)
  QString GatewayUrl1, GatewayUrl2;
  int ErrorCode = 0;
  QString ErrorStr;
  QString User, Password;
  QString Company;
  int Credits = -1, Credits1 = 0, Credits2 = 0;
  double CreditsAlacakTL = 0, CreditsBorcTL = 0;
  QStringList Originators;
  QString Originator;
  TSMSList SMSList;
  QString PassGuid;
  QString LastDeliveryID;
  bool Logging = false;
  int TimeoutMs = 60000;

  virtual void Login(const QString& AUser, const QString& APassword, const QString& Originator1) = 0;
  virtual bool SendSMS(const QString& MessageStr, const QString& GsmNumber) = 0;
  virtual bool TopluGonder() = 0;
  virtual void DurumKontrol(const QString& DeliveryID);
  virtual void Disconnect() {}

  void AddSmsToList(int IletiRef, const QString& GsmNumber, const QString& MessageStr, const QString& AliciAdi,
                    const QDateTime& GonderimZamani, int Durum = 0);
  static QString MesajDuzenle(const QString& GelenMesaj);
  // The number as the provider wants it; the base form is "0090" and ten digits.
  virtual QString GsmNoDuzenle(const QString& GelenNumara) const;
  // The display form: ten digits in groups of 3, 3, 2 and 2.
  static QString GsmNoBicimle(const QString& Numara);
  // A Turkish mobile number in the base form as ten digits beginning with 5.
  static QString UlkeKodsuz(QString s);
  // Digits only, then "0090" and ten digits for a Turkish number.
  static QString Normal(const QString& GelenNumara);
  static QString AradakiMetin(const QString& Metin, const QString& Baslangic, const QString& Bitis);

  // Posts the body (always POST, whatever verb the protocol names) and returns the answer.
  // The body goes in the gateway's code page; logged copies have their passwords masked.
  QString IstekGonder(const QString& Adres, const QString& Govde, const QString& Verb = QStringLiteral("POST"));
  void SMSLogYaz(const QString& Tur, const QString& Metin) const;
  // The folder of the daily SMS log (installation setting; default the program's data folder).
  static QString LogFolder();

  // The clock the requests carry; tests set their own.
  static std::function<QDateTime()> Now;

protected:
  virtual TKorCodePage CodePage() const;
  // The answer as the SMS log shows it: a provider whose answer carries a login key hides it.
  virtual QString LogdakiCevap(const QString& Adres, const QString& Cevap) const;
  // The answer split into lines (CRLF, LF or CR), without a last empty line.
  static QStringList Lines(const QString& answer);
  // A text read as an integer; def when it is not one.
  static int IntDef(const QString& s, int def);
  // A value put between XML tags as content.
  static QString Xml(const QString& s);
};

// Display names of the gateway types, indexed by type (index 0 empty).
const QStringList& SMSGatewayAdlari();

// The factory of the gateway classes: set by the subsystem that holds them.
using TSMSGatewayFactory = std::function<std::unique_ptr<TSMSGateway>(int Type, bool Logging)>;
void SetSMSGatewayFactory(TSMSGatewayFactory factory);
// The gateway object for a type; "Geçersiz gateway tipi!" for an unknown type and when no
// factory is set.
std::unique_ptr<TSMSGateway> SMSGatewayOlustur(int Type, bool Logging);
