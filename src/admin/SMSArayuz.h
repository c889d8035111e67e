/*
 * Gives the program one TSMSGateway interface over several SMS providers, so a caller can log in,
 * send one message or send in bulk without knowing the protocol behind it. Five classes carry a
 * protocol of their own; the other two derive from one of these and change only the type number
 * handed to the constructor. Beyond the three common calls, a class overrides a base hook such as
 * the number format, the code page or the logged answer just where its provider differs.
 */
#pragma once
#include "SMSGateway.h"

struct TInstallSettings;

// The seven provider protocols. Each class takes its provider's address from the
// installation settings; a host setting without a scheme gets the protocol's own.

// Type 1.
class TArtinetOperator : public TSMSGateway {
public:
  explicit TArtinetOperator(const TInstallSettings& s);
  QString DevHeader, UserType;
  void Login(const QString& AUser, const QString& APassword, const QString& Originator1) override;
  bool SendSMS(const QString& MessageStr, const QString& GsmNumber) override;
  bool TopluGonder() override;
  // Among the classes here, this one alone overrides the delivery status query; the others keep
  // what TSMSGateway does.
  void DurumKontrol(const QString& DeliveryID) override;
  QString UrlLogin, UrlGrup, UrlOzel, UrlRapor;

protected:
  QString LogdakiCevap(const QString& Adres, const QString& Cevap) const override;

private:
  // Private and not virtual: each protocol that has a Cevap judges its own provider's answer, and
  // a derived class cannot replace it.
  bool Cevap(const QString& answer);
};

// Type 2.
class TMobildevOperator : public TSMSGateway {
public:
  explicit TMobildevOperator(const TInstallSettings& s);
  QString BayiEki;  // the dealer-code suffix of the account name
  void Login(const QString& AUser, const QString& APassword, const QString& Originator1) override;
  bool SendSMS(const QString& MessageStr, const QString& GsmNumber) override;
  bool TopluGonder() override;
  QString GsmNoDuzenle(const QString& GelenNumara) const override;
  static QString HataMetni(int code);

private:
  bool Cevap(const QString& answer);
};

// Type 3, and type 4 on its own host.
class TMobilSmsOperator : public TSMSGateway {
public:
  // The type defaults to 3; TBolMesajOperator passes 4 and inherits the bodies, number format and
  // answer handling unchanged, so a change here affects both types.
  explicit TMobilSmsOperator(const TInstallSettings& s, int type = 3);
  void Login(const QString& AUser, const QString& APassword, const QString& Originator1) override;
  bool SendSMS(const QString& MessageStr, const QString& GsmNumber) override;
  bool TopluGonder() override;
  QString GsmNoDuzenle(const QString& GelenNumara) const override;

private:
  QString Govde(const QString& type, const QString& start, const QString& stop, const QString& parts) const;
  bool Cevap(const QString& answer);
};

class TBolMesajOperator : public TMobilSmsOperator {
public:
  explicit TBolMesajOperator(const TInstallSettings& s) : TMobilSmsOperator(s, 4) {}
};

// Type 5.
class TAvrupaSmsOperator : public TSMSGateway {
public:
  explicit TAvrupaSmsOperator(const TInstallSettings& s);
  void Login(const QString& AUser, const QString& APassword, const QString& Originator1) override;
  bool SendSMS(const QString& MessageStr, const QString& GsmNumber) override;
  bool TopluGonder() override;

protected:
  TKorCodePage CodePage() const override;

private:
  QString Bas() const;
};

// Type 6, and type 7 on its own host.
class TVelmiroOtomasyonOperator : public TSMSGateway {
public:
  // The type defaults to 6, and TBolMesaj2Operator passes 7 through the same constructor. Changes
  // to this class therefore reach both types.
  explicit TVelmiroOtomasyonOperator(const TInstallSettings& s, int type = 6);
  void Login(const QString& AUser, const QString& APassword, const QString& Originator1) override;
  bool SendSMS(const QString& MessageStr, const QString& GsmNumber) override;
  bool TopluGonder() override;
  QString GsmNoDuzenle(const QString& GelenNumara) const override;

private:
  QString Govde(const QDateTime& at, const QString& parts) const;
  bool Cevap(const QString& answer);
  void Denetle() const;
};

class TBolMesaj2Operator : public TVelmiroOtomasyonOperator {
public:
  explicit TBolMesaj2Operator(const TInstallSettings& s) : TVelmiroOtomasyonOperator(s, 7) {}
};
