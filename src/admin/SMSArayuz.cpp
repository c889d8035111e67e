/*
 * Sends text messages through one of seven bulk SMS services, chosen by a type number. The factory
 * at the top reads the installation settings and makes the gateway object; after that, Login has
 * to come first, because the sends take the account and originator it stores. SendSMS handles one
 * text, TopluGonder the messages gathered in SMSList; both build the provider's own XML, pass it
 * to IstekGonder and interpret the plain text that comes back. An accepted send leaves its id in
 * LastDeliveryID. A refusal by the provider is thrown as EKorError.
 */
#include "SMSArayuz.h"

#include "CurrentParam.h"
#include "KorCodePage.h"
#include "KorDisDeger.h"
#include "KorError.h"

#include <QUrl>

namespace {
// Joins the lines of most request bodies. Some answers are also searched for it, or stripped of
// it, when a count or an id is cut out.
const QString CRLF = QStringLiteral("\r\n");

// A host setting as a base address: a setting with its own scheme is taken whole.
QString Base(const QString& setting, const char* scheme)
{
  if (setting.contains(QLatin1String("://")))
    return setting;
  return QLatin1String(scheme) + QStringLiteral("://") + setting;
}

// A value carried in a query: percent-encoded, so that no value can add keys of its own.
QString Q(const QString& value)
{
  // "a&b=c" becomes "a%26b%3Dc". The encoded text is plain ASCII, so reading it as Latin-1 loses
  // nothing.
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The integer the text begins with (leading blanks skipped); def when it begins with none.
int LeadingInt(const QString& s, int def)
{
  // Only the space character is skipped, not tabs or line breaks. "  01 x" gives 1, while "-5"
  // gives def, because a minus sign is not a digit.
  qsizetype i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' '))
    ++i;
  qsizetype j = i;
  // isDigit also accepts the digits of other scripts, so the limit of 128 keeps the run to 0 to 9.
  while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
    ++j;
  bool ok = false;
  // No digits at all, or a number too large for an int, makes toInt fail, and def is returned.
  const int v = s.mid(i, j - i).toInt(&ok);
  return ok ? v : def;
}

// Takes a copy and removes the breaks wherever they stand, so the fixed offsets used on the result
// count visible text only.
QString NoBreaks(QString s)
{
  return s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// Tells whether a send time is unset. Midnight of 30 December 1899 is the zero of OLE automation
// dates, so a time that was stored as the number 0 counts as unset, as do an invalid one and
// anything earlier.
bool IsZeroTime(const QDateTime& t)
{
  return !t.isValid() || t <= QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}


// The first text refuses a login of types 1 and 2; the others refuse sends of types 3 to 7 before
// a request goes out.
const QString kEksik = QStringLiteral("Bağlantı parametreleri eksik. Lütfen bilgilerinizi kontrol ediniz!");
const QString kBosKullanici = QStringLiteral("Kullanıcı adı veya şifreniz boş. Lütfen kullanıcı bilgilerinizi tam olarak giriniz!");
const QString kBosMesaj = QStringLiteral("Boş mesaj gönderemezsiniz!");
const QString kBosNumara = QStringLiteral("Lütfen telefon numarasını giriniz!");
const QString kBosListe = QStringLiteral("Listeye en az 1 tane mesaj eklenmiş olmalıdır.");

// The checks of a single send of types 3 to 7, each refusal an exception.
void TekMesajDenetle(const QString& user, const QString& password, const QString& text, const QString& number)
{
  // The checks run in the order account, text, number, and the first one to fail is the one
  // reported.
  if (user.isEmpty() || password.isEmpty())
    throw EKorError(kBosKullanici);
  if (text.isEmpty())
    throw EKorError(kBosMesaj);
  if (number.isEmpty())
    throw EKorError(kBosNumara);
}

// The settings are loaded again for each gateway made, so an object keeps the hosts and reseller
// data it was created with, and a changed setting reaches only the next one. An unknown type gives
// null, which the caller has to check for.
std::unique_ptr<TSMSGateway> Olustur(int type)
{
  const TInstallSettings s = TInstallSettings::Load(CurrentParam.ProgDir);
  switch (type) {
  case 1: return std::make_unique<TArtinetOperator>(s);
  case 2: return std::make_unique<TMobildevOperator>(s);
  case 3: return std::make_unique<TMobilSmsOperator>(s);
  case 4: return std::make_unique<TBolMesajOperator>(s);
  case 5: return std::make_unique<TAvrupaSmsOperator>(s);
  case 6: return std::make_unique<TVelmiroOtomasyonOperator>(s);
  case 7: return std::make_unique<TBolMesaj2Operator>(s);
  default: return nullptr;
  }
}

// The lambda runs while the program's static objects are initialised, so the factory is registered
// without a call from outside. The constant exists only to carry that call. The factory's second
// argument is not used.
const bool kFactorySet = [] {
  SetSMSGatewayFactory([](int type, bool) { return Olustur(type); });
  return true;
}();
}  // namespace

// ---- type 1 ---------------------------------------------------------------------------

TArtinetOperator::TArtinetOperator(const TInstallSettings& s)
{
  // Every path over TLS, the login too: it carries the account's password.
  const QString base = Base(s.SmsHosts[1], "https") + QStringLiteral("/developer/bulksmsv2/");
  // UrlLogin has a second use: LogdakiCevap compares addresses with it to recognise a login
  // answer, so the login request has to go to exactly this string.
  UrlLogin = base + QStringLiteral("authLogin.php");
  UrlGrup = base + QStringLiteral("sendgroupsms.php");
  UrlOzel = base + QStringLiteral("sendprivatesms.php");
  UrlRapor = base + QStringLiteral("SmsReport.php");
  GatewayUrl1 = UrlLogin;
}

void TArtinetOperator::Login(const QString& AUser, const QString& APassword, const QString& Originator1)
{
  if (AUser.isEmpty() || APassword.isEmpty()) {
    ErrorStr = kEksik;
    // In the logins of types 1 and 2, ErrorCode 2 means the account data was missing and nothing
    // was sent; 1 means the provider refused it.
    ErrorCode = 2;
    throw EKorError(ErrorStr);
  }
  User = AUser;
  Password = APassword;
  Originator = Originator1;
  const QString body = QStringLiteral("\n<MainRoot>\n<UserName>") + Xml(User) + QStringLiteral("</UserName>\n<PassWord>") +
                       Xml(Password) + QStringLiteral("</PassWord>\n</MainRoot>\n");
  QString answer;
  try {
    answer = IstekGonder(UrlLogin, body);
  } catch (const EKorError& e) {
    // The text is kept in ErrorStr for callers that read it there, and the bare throw passes the
    // same exception on.
    ErrorStr = KorUserMessage(e);
    throw;
  }
  const QStringList l = Lines(answer);
  if (l.value(0) != QLatin1String("OK")) {
    PassGuid.clear();
    ErrorCode = 1;
    // The default of -1 matters: 0 is itself a code, for a wrong name or password, so an answer
    // that is no number must not turn into it.
    switch (IntDef(l.value(0), -1)) {
    case 0: ErrorStr = QStringLiteral("Hatalı Kullanıcı Adı veya Şifre"); break;
    case 5: ErrorStr = QStringLiteral("Kullanıcı Hesabı Kapatılmış"); break;
    case 90: ErrorStr = QStringLiteral("XML Hatası"); break;
    default:
      if (ErrorStr.isEmpty())
        ErrorStr = l.value(0);
      break;
    }
    throw EKorError(ErrorStr);
  }
  bool ok = false;
  // value() gives an empty string past the end of the list, so a short answer fails the conversion
  // instead of reading outside it.
  const int credits = l.value(3).trimmed().toInt(&ok);
  if (l.size() < 4 || !ok) {
    ErrorStr = QStringLiteral("SMS sunucusunun giriş cevabı okunamadı.");
    throw EKorError(ErrorStr);
  }
  // The key and the credits are stored last, after the whole answer has proved readable.
  PassGuid = l[1];
  Credits = credits;
}

// Gives the text to be logged for an answer; the answer itself stays as it is for Login to read.
// Only a login answer that starts with "OK" and has a second line is changed.
QString TArtinetOperator::LogdakiCevap(const QString& Adres, const QString& Cevap) const
{
  // The login's key stands for the password in every later send: it is logged as one.
  QStringList l = Lines(Cevap);
  if (Adres != UrlLogin || l.size() < 2 || l[0] != QLatin1String("OK"))
    return Cevap;
  l[1] = QStringLiteral("********");
  return l.join(CRLF);
}

// Reads the answer to a send. It returns true or throws, but does not return false. On success the
// whole first line is kept as the id, with its "ID:" prefix.
bool TArtinetOperator::Cevap(const QString& answer)
{
  if (answer.startsWith(QLatin1String("ID:"))) {
    LastDeliveryID = Lines(answer).value(0);
    return true;
  }
  static const QHash<QString, QString> codes{
      {QStringLiteral("WP:00"), QStringLiteral("Hatalı Kullanıcı Adı")},
      {QStringLiteral("WP:01"), QStringLiteral("Hatalı Şifre (GUID)")},
      {QStringLiteral("WP:05"), QStringLiteral("Hatalı Originator")},
      {QStringLiteral("WP:14"), QStringLiteral("Mesaj metni girilmemiş")},
      {QStringLiteral("WP:15"), QStringLiteral("GSM numarası girilmemiş")},
      {QStringLiteral("WP:90"), QStringLiteral("XML Hatası")},
      {QStringLiteral("CP:00"), QStringLiteral("Kontör Hatası")}};
  const QString first = Lines(answer).value(0);
  // A code that is not in the table is shown as it came, since the line serves as its own default.
  ErrorStr = codes.value(first, first);
  throw EKorError(ErrorStr);
}

// Sends one text to one number. Login must have succeeded before, because the PassWord element
// carries PassGuid, not the password.
bool TArtinetOperator::SendSMS(const QString& MessageStr, const QString& GsmNumber)
{
  // Cleared first, so that a send that fails does not leave the id of an earlier one behind.
  LastDeliveryID.clear();
  const QStringList b{QStringLiteral("<MainmsgBody>"),
                      QStringLiteral("  <UserName>") + Xml(User) + QStringLiteral("</UserName>"),
                      QStringLiteral("  <PassWord>") + Xml(PassGuid) + QStringLiteral("</PassWord>"),
                      QStringLiteral("  <IsFlash>0</IsFlash>"),
                      QStringLiteral("  <Version>xVer.2.0</Version>"),
                      QStringLiteral("  <Originator>") + Xml(Originator) + QStringLiteral("</Originator>"),
                      QStringLiteral("  <Mesgbody>") + Xml(MesajDuzenle(MessageStr)) + QStringLiteral("</Mesgbody>"),
                      QStringLiteral("  <Numbers>") + TSMSGateway::GsmNoDuzenle(GsmNumber) + QStringLiteral("</Numbers>"),
                      QStringLiteral("  <SDate></SDate>"),
                      QStringLiteral("  <EDate></EDate>"),
                      QStringLiteral("</MainmsgBody>")};
  return Cevap(IstekGonder(UrlGrup, b.join(CRLF)));
}

// Sends SMSList in one request. Each entry has its own text and number, which is why it goes to
// UrlOzel and not to the address SendSMS uses.
bool TArtinetOperator::TopluGonder()
{
  LastDeliveryID.clear();
  QStringList b{QStringLiteral("<MainmsgBody>"),
                QStringLiteral("  <UserName>") + Xml(User) + QStringLiteral("</UserName>"),
                QStringLiteral("  <PassWord>") + Xml(PassGuid) + QStringLiteral("</PassWord>"),
                QStringLiteral("  <IsFlash>0</IsFlash>"),
                QStringLiteral("  <Version>xVer.2.0</Version>"),
                QStringLiteral("  <Originator>") + Xml(Originator) + QStringLiteral("</Originator>"),
                QStringLiteral("  <Messages>")};
  // as_const keeps the loop from detaching the shared Qt list, which would copy it just for
  // reading.
  for (const TSMSP& m : std::as_const(SMSList))
    b << QStringLiteral("    <Message>") << QStringLiteral("      <Msgbody>") + Xml(MesajDuzenle(m.Mesaj)) + QStringLiteral("</Msgbody>")
      << QStringLiteral("      <Number>") + TSMSGateway::GsmNoDuzenle(m.GsmNumber) + QStringLiteral("</Number>")
      << QStringLiteral("      <SDate></SDate>") << QStringLiteral("      <EDate></EDate>") << QStringLiteral("    </Message>");
  b << QStringLiteral("  </Messages>") << QStringLiteral("</MainmsgBody>");
  const bool ok = Cevap(IstekGonder(UrlOzel, b.join(CRLF)));
  // Reached only after success, because Cevap throws on a refusal; -1 stands for no error, as in
  // type 2.
  ErrorCode = -1;
  return ok;
}

// Asks for the delivery report of one id and replaces SMSList with its rows, each with a number
// and a Durum. The messages that were in the list are gone afterwards, so a caller still needing
// them has to copy them first. Unlike the sends, this request carries the real password.
void TArtinetOperator::DurumKontrol(const QString& DeliveryID)
{
  const QStringList b{QStringLiteral("<ReportMain>"),
                      QStringLiteral("  <UserName>") + Xml(User) + QStringLiteral("</UserName>"),
                      QStringLiteral("  <PassWord>") + Xml(Password) + QStringLiteral("</PassWord>"),
                      QStringLiteral("  <Msgid>") + Xml(DeliveryID) + QStringLiteral("</Msgid>"),
                      QStringLiteral("  <RType></RType>"),
                      QStringLiteral("  <Delimiter>;</Delimiter>"),
                      QStringLiteral("</ReportMain>")};
  const QString answer = IstekGonder(UrlRapor, b.join(CRLF));
  const QStringList l = Lines(answer);
  // A report opens with its column titles, the first being "GSMNO" in quotes. Anything else is
  // taken as an error code.
  if (!answer.startsWith(QLatin1String("\"GSMNO\""))) {
    static const QHash<QString, QString> codes{{QStringLiteral("WP:00"), QStringLiteral("Hatalı kullanıcı adı veya şifre")},
                                               {QStringLiteral("WL:00"), QStringLiteral("Rapor bulunamadı veya rapor hazır değil")},
                                               {QStringLiteral("WP:90"), QStringLiteral("XML Hatası")}};
    ErrorStr = codes.value(l.value(0), l.value(0));
    throw EKorError(ErrorStr);
  }
  // Emptied only once the report has been accepted, so a refused query leaves the list untouched.
  SMSList.clear();
  // Starts at 1 to pass over the line of column titles.
  for (int i = 1; i < l.size(); ++i) {
    // The columns are cut by position. The opening quote is character 0, the twelve digits are 1
    // to 12, then come the closing quote and the semicolon at 13 and 14, which puts the status
    // digit at 15. The offsets depend on the one-character delimiter the request asks for.
    AddSmsToList(0, l[i].mid(1, 12), QString(), QString(), QDateTime());
    // Works on the entry just added. A status that is no number becomes 0.
    SMSList.last().Durum = IntDef(l[i].mid(15, 1), 0);
  }
}

// ---- type 2 ---------------------------------------------------------------------------

TMobildevOperator::TMobildevOperator(const TInstallSettings& s) : BayiEki(s.SmsDealerSuffix)
{
  GatewayUrl1 = Base(s.SmsHosts[2], "http");
}

// Takes the shared form of the number and drops a leading "00", so "0090..." becomes "90...".
QString TMobildevOperator::GsmNoDuzenle(const QString& GelenNumara) const
{
  QString s = TSMSGateway::GsmNoDuzenle(GelenNumara);
  if (s.startsWith(QLatin1String("00")))
    s.remove(0, 2);
  return s;
}

// Gives the text for a provider's error code. The code is the index into the list, so the empty
// entry at 0 keeps code 1 on the first real text, and a new text may only go at the end.
QString TMobildevOperator::HataMetni(int code)
{
  static const QStringList texts{
      QString(),
      QStringLiteral("Hatalı kullanıcı adı – şifre – bayi kodu"),
      QStringLiteral("Yetersiz kredi (Mesaj gönderimi), Böyle bir Mesaj kodu (ID) yok, paket işlenmemiş ya da Gateway tarafında "
                     "beklemede (Raporlama)"),
      QStringLiteral("Tanımsız action değeri"),
      QStringLiteral("Gelen XML Yok"),
      QStringLiteral("XML Düğümü eksik ve ya hatalı"),
      QStringLiteral("Tanımsız originator bilgisi"),
      QStringLiteral("Mesaj kodu (ID) yok"),
      QStringLiteral("Verilen tarihlerde gönderilmiş mesaj yok"),
      QStringLiteral("Tarih alanları boş/hatalı"),
      QStringLiteral("SMS gönderilemedi"),
      QStringLiteral("Tanımlanamayan hata!"),
      QStringLiteral("Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı"),
      QStringLiteral("Rapor istenen User yok"),
      QStringLiteral("Eksik bilgi girişi. Yeni kullanıcı oluşturulamadı"),
      QStringLiteral("Eklenmeye çalışılan kullanıcı adı mevcut"),
      QStringLiteral("Kullanıcı başarıyla eklendi")};
  // Valid codes run from 1 to 16. Others, such as the 0 and -1 the callers use for an unreadable
  // code, get the general text.
  return code >= 1 && code < texts.size() ? texts[code] : QStringLiteral("Bilinmeyen hata.");
}

// Logs in by asking for the account's credits and originator. No session key comes back, so the
// later sends carry the user name and password themselves.
void TMobildevOperator::Login(const QString& AUser, const QString& APassword, const QString& Originator1)
{
  if (AUser.isEmpty() || APassword.isEmpty()) {
    ErrorStr = kEksik;
    ErrorCode = 2;
    throw EKorError(ErrorStr);
  }
  // The dealer suffix is appended unless the last seven characters of the name already are that
  // suffix, so a name typed in full does not get it twice.
  User = AUser.right(7) == BayiEki ? AUser : AUser + BayiEki;
  Password = APassword;
  Originator = Originator1;
  // The operations of this type share one address and are told apart by Action: 4 here, 0 for a
  // single send, 1 for a batch.
  const QString body = QStringLiteral("<MainReportRoot>") + CRLF + QStringLiteral("<UserName>") + Xml(User) +
                       QStringLiteral("</UserName>") + CRLF + QStringLiteral("<PassWord>") + Xml(Password) +
                       QStringLiteral("</PassWord>") + CRLF + QStringLiteral("<Action>4</Action>") + CRLF +
                       QStringLiteral("</MainReportRoot>");
  const QString answer = IstekGonder(GatewayUrl1, body);
  const QStringList l = Lines(answer);
  // A good answer has at least two lines, the credits and the originator. A shorter one holds just
  // an error code; if splitting gave no line at all, the raw answer is tried instead.
  if (l.size() < 2) {
    PassGuid.clear();
    ErrorStr = HataMetni(IntDef(l.isEmpty() ? answer : l[0], -1));
    ErrorCode = 1;
    throw EKorError(ErrorStr);
  }
  // An unreadable count becomes -1, the value SendSMS takes to mean that the credits have not been
  // fetched, and on which it refuses to send.
  Credits = IntDef(l[0], -1);
  // The originator registered with the provider replaces the one passed in.
  Originator = l[1];
  Originators = QStringList{l[1]};
}

// True for an answer starting with "ID:", otherwise an exception. The code defaults to 0, which
// HataMetni turns into its general text.
bool TMobildevOperator::Cevap(const QString& answer)
{
  if (answer.startsWith(QLatin1String("ID:"))) {
    LastDeliveryID = Lines(answer).value(0);
    ErrorCode = -1;
    return true;
  }
  ErrorStr = HataMetni(IntDef(Lines(answer).value(0), 0));
  throw EKorError(ErrorStr);
}

// Fails in two ways. Missing or unusable input returns false with the reason in ErrorStr and sends
// nothing, while a refusal by the provider is thrown by Cevap. A caller has to handle both.
bool TMobildevOperator::SendSMS(const QString& MessageStr, const QString& GsmNumber)
{
  QString number = GsmNumber;
  // A mobile number typed as "05..." loses its zero and passes. Another leading zero, as in
  // "0212...", stays and is refused by the last check below.
  if (number.startsWith(QLatin1String("05")))
    number.remove(0, 1);
  if (User.isEmpty() || Password.isEmpty())
    ErrorStr = QStringLiteral("Lütfen kullanıcı bilgilerinizi tam olarak giriniz");
  else if (Credits == -1 || Originator.isEmpty())
    ErrorStr = QStringLiteral("Lütfen \"Bilgileri İste\" butonuna basarak\nkredi ve originator bilgilerinizi ayarlayınız.");
  else if (MessageStr.isEmpty())
    ErrorStr = QStringLiteral("Boş mesaj gönderemezsiniz.");
  else if (GsmNumber.isEmpty())
    ErrorStr = QStringLiteral("Lütfen telefon numarasını giriniz");
  else if (number.startsWith(QLatin1Char('0')))
    ErrorStr = QStringLiteral("Lütfen telefon numarasını başında sıfır olmadan giriniz");
  else {
    const QStringList b{QStringLiteral("<MainmsgBody>"),
                        QStringLiteral("<UserName>") + Xml(User) + QStringLiteral("</UserName>"),
                        QStringLiteral("<PassWord>") + Xml(Password) + QStringLiteral("</PassWord>"),
                        QStringLiteral("<Action>0</Action>"),
                        QStringLiteral("<Mesgbody>") + Xml(MesajDuzenle(MessageStr)) + QStringLiteral("</Mesgbody>"),
                        QStringLiteral("<Numbers>") + GsmNoDuzenle(number) + QStringLiteral("</Numbers>"),
                        QStringLiteral("<Originator></Originator>"),
                        QStringLiteral("<SDate></SDate>"),
                        QStringLiteral("</MainmsgBody>")};
    return Cevap(IstekGonder(GatewayUrl1, b.join(CRLF)));
  }
  return false;
}

// Sends SMSList as one request in which each message has its own text and number. Success or
// refusal is decided for the batch as a whole by the single answer.
bool TMobildevOperator::TopluGonder()
{
  QStringList b{QStringLiteral("<MainmsgBody>"), QStringLiteral("<UserName>") + Xml(User) + QStringLiteral("</UserName>"),
                QStringLiteral("<PassWord>") + Xml(Password) + QStringLiteral("</PassWord>"), QStringLiteral("<Action>1</Action>"),
                QStringLiteral("<Messages>")};
  for (const TSMSP& m : std::as_const(SMSList))
    b << QStringLiteral("<Message>") << QStringLiteral("<Mesgbody>") + Xml(MesajDuzenle(m.Mesaj)) + QStringLiteral("</Mesgbody>")
      << QStringLiteral("<Number>") + GsmNoDuzenle(m.GsmNumber) + QStringLiteral("</Number>") << QStringLiteral("</Message>");
  b << QStringLiteral("</Messages>") << QStringLiteral("<Originator></Originator>") << QStringLiteral("<SDate></SDate>")
    << QStringLiteral("</MainmsgBody>");
  return Cevap(IstekGonder(GatewayUrl1, b.join(CRLF)));
}

// ---- types 3 and 4 --------------------------------------------------------------------

TMobilSmsOperator::TMobilSmsOperator(const TInstallSettings& s, int type)
{
  // The reseller's account is separate from the user's: it goes into the address, whereas the
  // user's name and password go into the body.
  SpecialApiUser = s.SmsResellerUser;
  SpecialApiPass = s.SmsResellerPassword();
  // The query already starts here with "?", so the parts added later are joined with "&". type
  // selects the host setting.
  GatewayUrl1 = Base(s.SmsHosts[type], "http") + QStringLiteral("?function=api");
  // Only Login uses this longer address with the reseller's account; the sends go to GatewayUrl1.
  GatewayUrl2 = GatewayUrl1 + QStringLiteral("&special_username=") + Q(SpecialApiUser) + QStringLiteral("&special_password=") +
                Q(SpecialApiPass);
}

QString TMobilSmsOperator::GsmNoDuzenle(const QString& GelenNumara) const
{
  return UlkeKodsuz(TSMSGateway::GsmNoDuzenle(GelenNumara));
}

// Checks the account by asking for its balance. The request is built from the arguments, and the
// members are filled at the end, so a refused login leaves the earlier account in place.
void TMobilSmsOperator::Login(const QString& AUser, const QString& APassword, const QString& Originator1)
{
  const QStringList b{QStringLiteral("<userInfo>"), QStringLiteral("  <userName>") + Xml(AUser) + QStringLiteral("</userName>"),
                      QStringLiteral("  <userPassword>") + Xml(APassword) + QStringLiteral("</userPassword>"),
                      QStringLiteral("</userInfo>")};
  const QString a = IstekGonder(GatewayUrl2 + QStringLiteral("&obj1=getUserBalance"), b.join(CRLF));
  // Three answers are possible: a balance in XML, a text starting with the number 1, which is
  // accepted without credits, or anything else, which is thrown as the error message.
  if (a.contains(QLatin1String("<userBalance>"))) {
    // The provider writes a decimal point whatever this workstation's separator is; an
    // element it leaves empty is 0, any other text that is not a number refuses the answer.
    const auto deger = [&a](const char* ad, bool ondalik) {
      const QString alan = QLatin1String(ad);
      const QString t = AradakiMetin(a, QLatin1Char('<') + alan + QLatin1Char('>'), QStringLiteral("</") + alan + QLatin1Char('>'));
      const QString kaynak = QStringLiteral("SMS sağlayıcısının cevabındaki");
      if (t.trimmed().isEmpty())
        return 0.0;
      return ondalik ? KorDisOndalik(kaynak, alan, t) : double(KorDisTamSayi(kaynak, alan, t, 0, 1000000000));
    };
    // The four values are read into locals before a member changes, so an element that cannot be
    // read refuses the answer with the earlier credits still intact.
    const double normal = deger("normalSms", false), baslikli = deger("orginatorSms", false);
    const double alacak = deger("balance", true), borc = deger("debt", true);
    Credits1 = int(normal);
    Credits2 = int(baslikli);
    Credits = Credits1 + Credits2;
    CreditsAlacakTL = alacak;
    CreditsBorcTL = borc;
  } else if (LeadingInt(a.left(2), 0) != 1) {
    throw EKorError(a);
  } else {
    // With the breaks gone, the first three characters are dropped: "01 12345" gives "12345".
    LastDeliveryID = NoBreaks(a).mid(3);
  }
  User = AUser;
  Password = APassword;
  Originator = Originator1;
}

// Builds the order around parts, which has to be finished XML ending in a line break, as it is
// inserted unchanged. type is "1:n" for a single text and "n:n" for a batch. Empty start and stop
// leave those elements empty.
QString TMobilSmsOperator::Govde(const QString& type, const QString& start, const QString& stop, const QString& parts) const
{
  return QStringList{QStringLiteral("<mainbody>"),
                     QStringLiteral("  <header>"),
                     QStringLiteral("    <company>Velmiro Yonetim Sistemi</company>"),
                     QStringLiteral("    <usercode>") + Xml(User) + QStringLiteral("</usercode>"),
                     QStringLiteral("    <password>") + Xml(Password) + QStringLiteral("</password>"),
                     QStringLiteral("    <startdate>") + start + QStringLiteral("</startdate>"),
                     QStringLiteral("    <stopdate>") + stop + QStringLiteral("</stopdate>"),
                     QStringLiteral("    <type>") + type + QStringLiteral("</type>"),
                     QStringLiteral("    <msgheader>") + Xml(Originator) + QStringLiteral("</msgheader>"),
                     QStringLiteral("    <priority>0</priority>"),
                     QStringLiteral("  </header>"),
                     QStringLiteral("  <bodysms>")}
             .join(CRLF) +
         CRLF + parts + QStringLiteral("  </bodysms>") + CRLF + QStringLiteral("</mainbody>");
}

bool TMobilSmsOperator::Cevap(const QString& answer)
{
  // Only the first two characters count: "01 ..." gives 1 and passes, "10..." gives 10 and is
  // refused. An empty answer gives the default 0 and is refused too.
  if (LeadingInt(answer.left(2), 0) != 1)
    throw EKorError(answer);
  LastDeliveryID = NoBreaks(answer).mid(3);
  return true;
}

namespace {
// One message of an order. The text stands in CDATA, where "&" and "<" need no escaping, so it
// must not go through Xml() first. The number is inserted as it is, so the callers escape it.
QString MobilSmsParca(const QString& text, const QString& number)
{
  return QStringLiteral("    <mp>") + CRLF + QStringLiteral("      <msg><![CDATA[") + text + QStringLiteral("]]></msg>") + CRLF +
         QStringLiteral("      <no>") + number + QStringLiteral("</no>") + CRLF + QStringLiteral("    </mp>") + CRLF;
}
}  // namespace

// Sends one text at once: the start and stop times are left empty. Missing input is refused by
// exception before anything is sent.
bool TMobilSmsOperator::SendSMS(const QString& MessageStr, const QString& GsmNumber)
{
  TekMesajDenetle(User, Password, MessageStr, GsmNumber);
  const QString body = Govde(QStringLiteral("1:n"), QString(), QString(),
                             MobilSmsParca(MesajDuzenle(MessageStr), Xml(GsmNoDuzenle(GsmNumber))));
  return Cevap(IstekGonder(GatewayUrl1 + QStringLiteral("&obj1=takeOrder"), body));
}

bool TMobilSmsOperator::TopluGonder()
{
  if (SMSList.isEmpty())
    throw EKorError(kBosListe);
  // The order has a single start time, taken from the first message; the times of the others are
  // not looked at.
  const QDateTime t = SMSList.first().GonderimZamani;
  const QString format = QStringLiteral("dd/MM/yyyy hh:mm:ss");
  const QString start = IsZeroTime(t) ? QString() : t.toString(format);
  // The order ends exactly one day after its start, so one starting at 14:30:00 stops at 14:30:00
  // the next day. In the format, "MM" is the month and "mm" the minutes, and "hh" counts 24 hours
  // as no am/pm mark follows.
  const QString stop = IsZeroTime(t) ? QString() : t.addDays(1).toString(format);
  QString parts;
  for (const TSMSP& m : std::as_const(SMSList))
    parts += MobilSmsParca(MesajDuzenle(m.Mesaj), Xml(GsmNoDuzenle(m.GsmNumber)));
  return Cevap(IstekGonder(GatewayUrl1 + QStringLiteral("&obj1=takeOrder"), Govde(QStringLiteral("n:n"), start, stop, parts)));
}

// ---- type 5 ---------------------------------------------------------------------------

TAvrupaSmsOperator::TAvrupaSmsOperator(const TInstallSettings& s)
{
  GatewayUrl1 = Base(s.SmsHosts[5], "http") + QStringLiteral("/API.aspx");
}

// Has to agree with the encoding named in the first line of Bas. If one changes without the other,
// Turkish letters reach the provider as wrong characters.
TKorCodePage TAvrupaSmsOperator::CodePage() const
{
  return TKorCodePage::Iso8859_9;  // as the request's declaration says
}

// Only stores the account; no request is made. A wrong password therefore shows up at the first
// send, and no credits are fetched.
void TAvrupaSmsOperator::Login(const QString& AUser, const QString& APassword, const QString& Originator1)
{
  User = AUser;
  Password = APassword;
  Originator = Originator1;
}

// The opening part shared by both sends. It leaves the body element open, so each caller has to
// add its messages and the closing tag.
QString TAvrupaSmsOperator::Bas() const
{
  return QStringList{QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>"),
                     QStringLiteral("<body>"),
                     QStringLiteral("  <username>") + Xml(User) + QStringLiteral("</username>"),
                     QStringLiteral("  <password>") + Xml(Password) + QStringLiteral("</password>"),
                     QStringLiteral("  <originating>") + Xml(Originator) + QStringLiteral("</originating>"),
                     QStringLiteral("  <clientid></clientid>"),
                     QStringLiteral("  <unicode>0</unicode>"),
                     QStringLiteral("  <longmsg>1</longmsg>"),
                     QStringLiteral("  <cleanup>1</cleanup>"),
                     QStringLiteral("  <description></description>"),
                     QStringLiteral("  <useblacklist>1</useblacklist>")}
             .join(CRLF) +
         CRLF;
}

// Sends one text, with an empty start element. The answer's error element decides the result; a
// refused answer is thrown as it came.
bool TAvrupaSmsOperator::SendSMS(const QString& MessageStr, const QString& GsmNumber)
{
  TekMesajDenetle(User, Password, MessageStr, GsmNumber);
  const QString body = Bas() + QStringLiteral("  <text><![CDATA[") + MesajDuzenle(MessageStr) + QStringLiteral("]]></text>") + CRLF +
                       QStringLiteral("  <numbers>") + Xml(GsmNoDuzenle(GsmNumber)) + QStringLiteral("</numbers>") + CRLF +
                       QStringLiteral("  <start></start>") + CRLF + QStringLiteral("</body>");
  const QString a = IstekGonder(GatewayUrl1 + QStringLiteral("?process=singlesms"), body);
  // The provider's single send counts 1 as success (its bulk send 0).
  if (IntDef(AradakiMetin(a, QStringLiteral("<error>"), QStringLiteral("</error>")), 81) != 1)
    throw EKorError(a);
  LastDeliveryID = QString(a).remove(CRLF).mid(3);
  return true;
}

bool TAvrupaSmsOperator::TopluGonder()
{
  if (SMSList.isEmpty())
    throw EKorError(kBosListe);
  // The first message's time is written into each message of the batch. An invalid time formats as
  // an empty string and leaves the start elements empty.
  const QString time = SMSList.first().GonderimZamani.toString(QStringLiteral("yyyyMMddhhmm"));
  QString body = Bas() + QStringLiteral("  <messages>") + CRLF;
  for (const TSMSP& m : std::as_const(SMSList))
    body += QStringLiteral("    <message>") + CRLF + QStringLiteral("      <text><![CDATA[") + MesajDuzenle(m.Mesaj) +
            QStringLiteral("]]></text>") + CRLF + QStringLiteral("      <number>") + Xml(GsmNoDuzenle(m.GsmNumber)) +
            QStringLiteral("</number>") + CRLF + QStringLiteral("      <start>") + time + QStringLiteral("</start>") + CRLF +
            QStringLiteral("    </message >") + CRLF;
  body += QStringLiteral("  </messages>") + CRLF + QStringLiteral("</body>");
  const QString a = IstekGonder(GatewayUrl1 + QStringLiteral("?process=multisms"), body);
  // 81 is used when the error element is missing or is no number. As it is neither 0 nor 1, such
  // an answer counts as a failure in both kinds of send.
  const int error = IntDef(AradakiMetin(a, QStringLiteral("<error>"), QStringLiteral("</error>")), 81);
  if (error != 0)
    throw EKorError(QStringLiteral("(%1) ").arg(error) + AradakiMetin(a, QStringLiteral("<decsription>"), QStringLiteral("</decsription>")));
  LastDeliveryID = AradakiMetin(a, QStringLiteral("<messageid>"), QStringLiteral("</messageid>"));
  return true;
}

// ---- types 6 and 7 --------------------------------------------------------------------

TVelmiroOtomasyonOperator::TVelmiroOtomasyonOperator(const TInstallSettings& s, int type)
{
  GatewayUrl1 = Base(s.SmsHosts[type], "http") + QStringLiteral("/services/api.php");
}

QString TVelmiroOtomasyonOperator::GsmNoDuzenle(const QString& GelenNumara) const
{
  return UlkeKodsuz(TSMSGateway::GsmNoDuzenle(GelenNumara));
}

// Stores the account and asks for the remaining credits in the same step. Name and password travel
// in the query, each encoded by Q, and the body is empty. An answer starting with "ERR", in upper
// or lower case, is thrown as the error.
void TVelmiroOtomasyonOperator::Login(const QString& AUser, const QString& APassword, const QString& Originator1)
{
  User = AUser;
  Password = APassword;
  Originator = Originator1;
  const QString a = IstekGonder(GatewayUrl1 + QStringLiteral("?islem=smskalan&bayikodu=") + Q(User) + QStringLiteral("&sifre=") +
                                    Q(Password),
                                QString());
  if (a.left(3).toUpper() == QLatin1String("ERR"))
    throw EKorError(a);
  // "label:count - label:count" and a line break.
  const qsizetype c1 = a.indexOf(QLatin1Char(':'));
  // Traced on "A:120 - B:45" and a line break: the colon is at 1 and the dash at 6, so the four
  // characters from 2, "120 ", go to IntDef as the first count.
  const qsizetype dash = a.indexOf(QLatin1Char('-'));
  Credits1 = c1 >= 0 && dash > c1 ? IntDef(a.mid(c1 + 1, dash - c1 - 1), 0) : 0;
  Credits2 = 0;
  if (dash >= 0) {
    // Two characters on from the dash skips it and the blank, leaving "B:45" with its break; the
    // colon is at 1 and the break at 4, which cuts out "45". If no break follows, the length of -1
    // takes the rest of the text.
    const QString rest = a.mid(dash + 2);
    const qsizetype c2 = rest.indexOf(QLatin1Char(':'));
    if (c2 >= 0) {
      const qsizetype end = rest.indexOf(CRLF, c2);
      Credits2 = IntDef(rest.mid(c2 + 1, end < 0 ? -1 : end - c2 - 1), 0);
    }
  }
  // A count whose label or separator is absent has stayed 0, so an answer in another form gives
  // low credits, not an exception.
  Credits = Credits1 + Credits2;
}

// The account check for a batch. A single send gets the same check from TekMesajDenetle, along
// with those for text and number.
void TVelmiroOtomasyonOperator::Denetle() const
{
  if (User.isEmpty() || Password.isEmpty())
    throw EKorError(kBosKullanici);
}

// Builds two elements side by side, BILGI with the account and send time and ISLEM with the
// messages. parts is inserted unchanged, so it has to be finished XML ending in a line break. The
// time is written to the minute; seconds are dropped.
QString TVelmiroOtomasyonOperator::Govde(const QDateTime& at, const QString& parts) const
{
  return QStringLiteral("<BILGI>") + CRLF + QStringLiteral("  <KULLANICI_ADI>") + Xml(User) + QStringLiteral("</KULLANICI_ADI>") + CRLF +
         QStringLiteral("  <SIFRE>") + Xml(Password) + QStringLiteral("</SIFRE>") + CRLF + QStringLiteral("  <GONDERIM_TARIH>") +
         at.toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QStringLiteral("</GONDERIM_TARIH>") + CRLF + QStringLiteral("  <BASLIK>") +
         Xml(Originator) + QStringLiteral("</BASLIK>") + CRLF + QStringLiteral("</BILGI>") + CRLF + QStringLiteral("<ISLEM>") + CRLF +
         parts + QStringLiteral("</ISLEM>") + CRLF;
}

namespace {
// One message of the request. The text stands in CDATA and is not escaped, whereas the number has
// to come in already escaped.
QString VelmiroParca(const QString& text, const QString& number)
{
  return QStringLiteral("  <YOLLA>") + CRLF + QStringLiteral("    <MESAJ><![CDATA[") + text + QStringLiteral("]]></MESAJ>") + CRLF +
         QStringLiteral("    <NO>") + number + QStringLiteral("</NO>") + CRLF + QStringLiteral("  </YOLLA>") + CRLF;
}
}  // namespace

bool TVelmiroOtomasyonOperator::Cevap(const QString& answer)
{
  if (!answer.startsWith(QLatin1String("OK 1")))
    throw EKorError(answer);
  // The breaks are removed before counting, then the first 15 characters are skipped and the rest
  // is the id. A shorter answer leaves the id empty but still counts as sent.
  LastDeliveryID = QString(answer).remove(CRLF).mid(15);
  return true;
}

// Sends one text with the current time as its send time, since a single message brings none of its
// own.
bool TVelmiroOtomasyonOperator::SendSMS(const QString& MessageStr, const QString& GsmNumber)
{
  TekMesajDenetle(User, Password, MessageStr, GsmNumber);
  const QString body = Govde(Now(), VelmiroParca(MesajDuzenle(MessageStr), Xml(GsmNoDuzenle(GsmNumber))));
  return Cevap(IstekGonder(GatewayUrl1 + QStringLiteral("?islem=sms"), body));
}

bool TVelmiroOtomasyonOperator::TopluGonder()
{
  Denetle();
  if (SMSList.isEmpty())
    throw EKorError(kBosListe);
  // The request has room for one send time, so the first message's time applies to the whole
  // batch.
  const QDateTime first = SMSList.first().GonderimZamani;
  QString parts;
  for (const TSMSP& m : std::as_const(SMSList))
    parts += VelmiroParca(MesajDuzenle(m.Mesaj), Xml(GsmNoDuzenle(m.GsmNumber)));
  // An unset time is replaced by the current one, as the send time is written in each request of
  // this type.
  return Cevap(IstekGonder(GatewayUrl1 + QStringLiteral("?islem=sms"), Govde(IsZeroTime(first) ? Now() : first, parts)));
}
