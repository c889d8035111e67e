/*
 * Common ground of the SMS gateways: a message list, phone number and text clean-up, one HTTP
 * exchange and the creation of a gateway by type number. A factory has to be installed before
 * SMSGatewayOlustur can return a gateway. IstekGonder encodes a request, posts it and returns the
 * decoded answer, logging both sides with secrets masked when Logging is on. Failures of the
 * exchange reach the caller as EKorError.
 */
#include "SMSGateway.h"
#include "KorMetinLog.h"

#include "CurrentParam.h"
#include "KorCodePage.h"
#include "KorError.h"
#include "KorHttp.h"
#include "KorMask.h"
#include "KorXml.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

std::function<QDateTime()> TSMSGateway::Now = [] { return QDateTime::currentDateTime(); };

namespace {
// Being a local static, the holder is built at first use, so it is ready even for a call made
// during start-up. It stays empty until SetSMSGatewayFactory fills it.
TSMSGatewayFactory& Factory()
{
  static TSMSGatewayFactory f;
  return f;
}

// The address as it may appear in a message: no query, which carries credentials.
QString WithoutQuery(const QString& address)
{
  return QUrl(address).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString();
}
}  // namespace

TSMSGateway::TSMSGateway() = default;
TSMSGateway::~TSMSGateway() = default;

// The base version refuses with an exception instead of returning quietly, so callers must be
// ready for EKorError.
void TSMSGateway::DurumKontrol(const QString&)
{
  throw EKorError(QStringLiteral("Bu SMS sağlayıcısı gönderim raporu vermiyor."));
}

// The number is cut to 20 characters and the recipient's name to 30 without notice; the message is
// kept whole. The number is stored as given, not normalised here, and the last parameter is
// ignored.
void TSMSGateway::AddSmsToList(int IletiRef, const QString& GsmNumber, const QString& MessageStr, const QString& AliciAdi,
                               const QDateTime& GonderimZamani, int)
{
  TSMSP p;
  p.IletiRef = IletiRef;
  p.GsmNumber = GsmNumber.left(20);
  p.Mesaj = MessageStr;
  p.AliciAdi = AliciAdi.left(30);
  p.GonderimZamani = GonderimZamani;
  SMSList.append(p);
}

QString TSMSGateway::MesajDuzenle(const QString& GelenMesaj)
{
  // The two strings pair up by position and must stay equally long: "[Şık]" becomes "(Sik)". Each
  // character is replaced by exactly one, so the message length does not change.
  static const QString from = QStringLiteral("'[]ÇÖÜçöüĞğİıŞş");
  static const QString to = QStringLiteral(" ()COUcouGgIiSs");
  QString s = GelenMesaj;
  for (QChar& c : s) {
    const qsizetype i = from.indexOf(c);
    if (i >= 0)
      c = to[i];
  }
  return s;
}

QString TSMSGateway::GsmNoDuzenle(const QString& GelenNumara) const
{
  return Normal(GelenNumara);
}

// Keeps ASCII digits only, then brings Turkish numbers to 0090 plus ten digits. "0500 123 45 67"
// gives 11 digits, loses its leading zero and becomes 00905001234567; the zero must go before the
// ten-digit test. Twelve digits, as in 905001234567, only gain 00. Other lengths come back as bare
// digits, without an error.
QString TSMSGateway::Normal(const QString& GelenNumara)
{
  QString s;
  for (QChar c : GelenNumara)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      s += c;
  if (s.startsWith(QLatin1Char('0')) && s.size() == 11)
    s.remove(0, 1);
  if (s.size() == 12)
    s.prepend(QLatin1String("00"));
  if (s.size() == 10)
    s.prepend(QLatin1String("0090"));
  return s;
}

// The tests are not exclusive: each works on what the previous one left, so "+9005" first becomes
// "05" and then "5". The "905" case removes two characters because the 5 belongs to the number
// itself.
QString TSMSGateway::UlkeKodsuz(QString s)
{
  if (s.startsWith(QLatin1String("+90")))
    s.remove(0, 3);
  if (s.startsWith(QLatin1String("905")))
    s.remove(0, 2);
  if (s.startsWith(QLatin1String("0090")))
    s.remove(0, 4);
  if (s.startsWith(QLatin1String("05")))
    s.remove(0, 1);
  return s;
}

QString TSMSGateway::GsmNoBicimle(const QString& Numara)
{
  // The base normalisation of any gateway, then without the country code.
  const QString s = UlkeKodsuz(TSMSGateway::Normal(Numara));
  // Ten digits are grouped 3-3-2-2, so 5001234567 reads "500 123 45 67"; any other length is
  // returned ungrouped.
  if (s.size() == 10)
    return s.left(3) + QLatin1Char(' ') + s.mid(3, 3) + QLatin1Char(' ') + s.mid(6, 2) + QLatin1Char(' ') + s.mid(8, 2);
  return s;
}

// Both marks are searched from the start of the text. With marks "x=" and ";", "x=12;" gives "12",
// but ";x=12;" gives an empty string because the first ";" lies before the start mark. A missing
// mark also gives an empty string.
QString TSMSGateway::AradakiMetin(const QString& Metin, const QString& Baslangic, const QString& Bitis)
{
  const qsizetype a = Metin.indexOf(Baslangic);
  const qsizetype b = Metin.indexOf(Bitis);
  if (a < 0 || b < 0)
    return {};
  const qsizetype from = a + Baslangic.size();
  return b < from ? QString() : Metin.mid(from, b - from);
}

// IstekGonder uses this one value for the charset header, the request body and the answer, which
// keeps the three in agreement.
TKorCodePage TSMSGateway::CodePage() const
{
  return TKorCodePage::Windows1254;
}

QString TSMSGateway::LogdakiCevap(const QString&, const QString& Cevap) const { return Cevap; }

QStringList TSMSGateway::Lines(const QString& answer)
{
  // The two-character break comes first in the pattern; otherwise each one would split twice and
  // add an empty line. Only one trailing empty line is dropped afterwards, and an empty answer
  // gives an empty list.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
  QStringList l = answer.split(breaks);
  if (!l.isEmpty() && l.last().isEmpty())
    l.removeLast();
  return l;
}

// Surrounding blanks are accepted; empty text, trailing letters or a number too large for int give
// def.
int TSMSGateway::IntDef(const QString& s, int def)
{
  bool ok = false;
  const int v = s.trimmed().toInt(&ok);
  return ok ? v : def;
}

QString TSMSGateway::Xml(const QString& s)
{
  QString r = KorXmlText(s);
  // The ampersand is replaced first, or those of the entities inserted for the angle brackets
  // would be escaped again.
  r.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return r;
}

QString TSMSGateway::LogFolder()
{
  const QString set = TInstallSettings::Load(CurrentParam.ProgDir).SmsLogFolder;
  if (!set.isEmpty())
    return set;
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void TSMSGateway::SMSLogYaz(const QString& Tur, const QString& Metin) const
{
  // Logging never stops a send: every failure there is ignored.
  KorMetinLogEkle(LogFolder(), Tur, Metin);
}

QString TSMSGateway::IstekGonder(const QString& Adres, const QString& Govde, const QString&)
{
  const TKorCodePage cp = CodePage();
  if (Logging)
    SMSLogYaz(QStringLiteral("SMS_LOG"), QStringLiteral("********** GÖNDERİLEN BİLGİ PAKETİ: \r\n\r\nURL = ") + KorMaskSecrets(Adres) +
                                             QStringLiteral("\r\n\r\n\r\n") + KorMaskSecrets(Govde) + QStringLiteral("\r\n"));
  const QString shown = WithoutQuery(Adres);
  QNetworkAccessManager network;
  QNetworkRequest req{QUrl(Adres)};
  req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/xml; charset=") + KorCodePageName(cp));
  const TKorHttpResult r = KorHttpPost(network, req, KorEncodeCodePage(Govde, cp), TimeoutMs);
  // The specific failures are tested before the general one below, so each gets its own message. A
  // TimeoutMs of 2500 reads "2,5" in the Turkish locale.
  if (r.TimedOut)
    throw EKorError(QStringLiteral("SMS sunucusu %1 saniye içinde cevap vermedi (%2).")
                        .arg(QLocale(QLocale::Turkish).toString(TimeoutMs / 1000.0, 'g', 3), shown));
  if (r.TooLarge)
    throw EKorError(QStringLiteral("SMS sunucusunun cevabı izin verilen boyutu (%1) aşıyor; okunmadı (%2).")
                        .arg(KorHttpAnswerLimitText(), shown));
  if (!r.SslErrors.isEmpty())
    throw EKorError(QStringLiteral("SMS sunucusunun sertifikası doğrulanamadı, istek gönderilmedi (%1): %2").arg(shown, r.SslErrors));
  // A positive status means the server did answer; failures without one fall through to the
  // network error below.
  if (r.Status > 0 && !r.Ok())
    throw EKorError(QStringLiteral("SMS sunucusu HTTP %1 hatası döndürdü (%2): %3").arg(QString::number(r.Status), shown, r.Reason));
  if (!r.Ok()) {
    // The network layer's text may quote the address whole, credentials and all.
    QString why = r.ErrorText;
    why.replace(Adres, shown);
    // QUrl may spell the address differently from the text passed in, so both forms are replaced.
    why.replace(QUrl(Adres).toString(), shown);
    throw EKorError(QStringLiteral("SMS sunucusuna ulaşılamadı (%1): %2").arg(shown, why));
  }
  const QString answer = KorDecodeCodePage(r.Body, cp);
  // Reached only after a successful exchange: a failed one leaves just the request in the log.
  // LogdakiCevap shapes the logged copy, not the returned answer.
  if (Logging)
    SMSLogYaz(QStringLiteral("SMS_LOG"), QStringLiteral("********** CEVAP OLARAK GELEN BİLGİ PAKETİ: \r\n\r\nURL = ") +
                                             KorMaskSecrets(Adres) + QStringLiteral("\r\n\r\n\r\n") +
                                             KorMaskSecrets(LogdakiCevap(Adres, answer)) +
                                             QStringLiteral("\r\n"));
  return answer;
}

// The position in the list is the gateway type number, with 0 left blank, so a new name belongs at
// the end.
const QStringList& SMSGatewayAdlari()
{
  // Types 3 and 4 speak one reseller protocol; 7 is type 4's provider on the second protocol.
  static const QStringList names{QString(),
                                 QStringLiteral("Artı Net"),
                                 QStringLiteral("Mobildev & Mobiltim"),
                                 QStringLiteral("Mobil SMS"),
                                 QStringLiteral("Bol Mesaj"),
                                 QStringLiteral("Avrupa SMS"),
                                 QStringLiteral("Velmiro Otomasyon"),
                                 QStringLiteral("Bol Mesaj (2)")};
  return names;
}

void SetSMSGatewayFactory(TSMSGatewayFactory factory)
{
  Factory() = std::move(factory);
}

// A missing factory and one that returns null for the type end in the same exception. The caller
// owns the gateway, and Logging is set here whatever the factory did with it.
std::unique_ptr<TSMSGateway> SMSGatewayOlustur(int Type, bool Logging)
{
  std::unique_ptr<TSMSGateway> g = Factory() ? Factory()(Type, Logging) : nullptr;
  if (!g)
    throw EKorError(QStringLiteral("Geçersiz gateway tipi!"));
  g->Logging = Logging;
  return g;
}
