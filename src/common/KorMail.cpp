/*
 * Builds an e-mail as MIME text and delivers it over SMTP with libcurl. KorSendMail checks the
 * server and the addresses, has KorMailCompose write the whole message into memory, and feeds it
 * to curl through ReadUpload. A timer on the calling thread steps the transfer inside a local wait
 * until curl reports the end or the deadline passes. Text goes out as ISO-8859-9 when it fits and
 * as UTF-8 otherwise, chosen separately for the body and for each encoded header text. A failure
 * gives false and, where the caller asked for it, a Turkish sentence.
 */
#include "KorMail.h"
#include "KorPompa.h"
#include "KorCodePage.h"
#include "KorText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

// Header values never carry a line break of their own: that would start a header of the
// caller's choosing.
QString OneLine(const QString& s)
{
  QString t = s;
  t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return t.trimmed();
}

// True when the text can stand in a header as it is. A text holding "=?" is refused even in ASCII,
// because a reader could take it for the start of an encoded word. An empty text passes.
bool PlainAscii(const QString& s)
{
  for (QChar c : s)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e)
      return false;
  return !s.contains(QLatin1String("=?"));
}


// Encodes the body for mail transport, line by line. Every CR is dropped first and each line feed
// becomes CRLF, so both kinds of line ending in the input come out the same.
QByteArray QuotedPrintable(const QByteArray& text)
{
  static const char hex[] = "0123456789ABCDEF";
  QByteArray out;
  const QList<QByteArray> lines = QByteArray(text).replace("\r", "").split('\n');
  for (qsizetype li = 0; li < lines.size(); ++li) {
    const QByteArray& line = lines[li];
    QByteArray cur;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const unsigned char c = (unsigned char)line[i];
      const bool last = i == line.size() - 1;
      QByteArray piece;
      // A dot at the start of a line is written as =2E, since a lone dot ends the message in SMTP.
      // A blank at the end of a line becomes =20, because mail servers may strip it; "=" itself
      // becomes =3D.
      if ((c >= 33 && c <= 126 && c != '=' && !(c == '.' && i == 0)) || ((c == ' ' || c == '\t') && !last))
        piece = QByteArray(1, char(c));
      else
        piece = QByteArray("=") + hex[c >> 4] + hex[c & 15];
      // With the soft break's "=" a line is at most 76 characters, the limit of the encoding. The
      // piece moves to the next line whole, so an =XX is never split.
      if (cur.size() + piece.size() > 75) {
        out += cur + "=\r\n";
        cur.clear();
      }
      cur += piece;
    }
    out += cur;
    if (li + 1 < lines.size())
      out += "\r\n";
  }
  return out;
}

// Cuts the base64 text into lines of 76 characters, each standing for 57 bytes of data. The last
// line ends with a break too, so the boundary that follows starts on its own line; empty data
// gives nothing.
QByteArray Base64Lines(const QByteArray& data)
{
  const QByteArray b = data.toBase64();
  QByteArray out;
  for (qsizetype i = 0; i < b.size(); i += 76)
    out += b.mid(i, 76) + "\r\n";
  return out;
}

// Gives the address alone in angle brackets when there is no name, a quoted name when it is plain
// ASCII, and encoded words otherwise. Encoded words stay outside quotes, where readers would not
// decode them.
QByteArray Mailbox(const QString& name, const QString& address)
{
  const QByteArray addr = "<" + OneLine(address).toLatin1() + ">";
  const QString n = OneLine(name);
  if (n.isEmpty())
    return addr;
  if (PlainAscii(n)) {
    QString q = n;
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslashes
    // added for the quotes would be doubled as well.
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return "\"" + q.toLatin1() + "\" " + addr;
  }
  return KorMailHeaderWords(n) + " " + addr;
}

// The C locale keeps the day and month names English, as mail headers require, whatever the user's
// language is.
QByteArray RfcDate(const QDateTime& d)
{
  // The sign is taken apart from the digits, so hours and minutes are both counted from the
  // absolute value: -210 minutes gives -0330, and 180 gives +0300.
  const int off = d.offsetFromUtc() / 60;
  const QByteArray zone = QStringLiteral("%1%2%3")
                              .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                              .arg(qAbs(off) / 60, 2, 10, QLatin1Char('0'))
                              .arg(qAbs(off) % 60, 2, 10, QLatin1Char('0'))
                              .toLatin1();
  return QLocale::c().toString(d, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " " + zone;
}

// An attachment's name as the header parameter param ("name", "filename"), each on a line of
// its own: for a name beyond ASCII first its RFC 2231 form, then the quoted form for the
// readers that know only that one, holding the name as encoded words (the form those readers
// decode), so that they too show it with its Turkish letters. Readers that know both but keep
// the first they meet show the RFC 2231 form.
QByteArray NameParams(const char* param, const QString& fileName)
{
  const QString n = OneLine(fileName);
  if (!PlainAscii(n)) {
    // A long name in numbered pieces (param*0*, param*1*, ...), each on a line of its own
    // within 78 characters; a letter's %XX is never cut.
    const QByteArray hepsi = n.toUtf8().toPercentEncoding();
    QList<QByteArray> parcalar;
    for (qsizetype i = 0; i < hepsi.size();) {
      // A piece has up to 50 characters. If a "%" stands in one of its last two places, its two
      // digits would fall into the next piece, so the cut moves before it: a "%" at offset 48
      // leaves 48 characters.
      qsizetype len = qMin<qsizetype>(50, hepsi.size() - i);
      if (i + len < hepsi.size())
        for (qsizetype k = i + len - 1; k >= i + len - 2 && k > i; --k)
          if (hepsi[k] == '%') {
            len = k - i;
            break;
          }
      parcalar << hepsi.mid(i, len);
      i += len;
    }
    QByteArray out;
    if (parcalar.size() == 1) {
      out = ";\r\n " + QByteArray(param) + "*=utf-8''" + parcalar.front();
    } else {
      // Only piece 0 names the character set; the later ones continue its value.
      for (int i = 0; i < parcalar.size(); ++i)
        out += ";\r\n " + QByteArray(param) + "*" + QByteArray::number(i) + "*=" + (i == 0 ? "utf-8''" : "") + parcalar[i];
    }
    return out + ";\r\n " + QByteArray(param) + "=\"" + KorMailHeaderWords(n, 30) + "\"";
  }
  QString plain = n;
  plain.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
  return ";\r\n " + QByteArray(param) + "=\"" + plain.toLatin1() + "\"";
}

// The composed message and how far curl has read it. It must outlive the transfer, since curl
// keeps only a pointer to it.
struct TUpload {
  QByteArray data;
  qsizetype pos = 0;
};

// Curl calls this whenever it wants more of the message. It copies what fits in the buffer and
// moves pos on; once all is read it returns 0, which tells curl that the upload is complete.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user)
{
  auto* u = static_cast<TUpload*>(user);
  const qsizetype n = qMin(qsizetype(size * count), u->data.size() - u->pos);
  memcpy(buffer, u->data.constData() + u->pos, size_t(n));
  u->pos += n;
  return size_t(n);
}

// The user's Turkish sentence for a failed exchange. The library's own line (English, with
// the server's words) goes to the log.
QString CurlText(CURLcode code, const char* detail)
{
  const QString d = QString::fromUtf8(detail).trimmed();
  // Both values go into one arg call, so a "%1" in the server's words is not taken for a place to
  // fill.
  if (KorMailLog())
    KorMailLog()(QStringLiteral("E-posta gönderilemedi: %1%2")
                     .arg(QString::fromUtf8(curl_easy_strerror(code)), d.isEmpty() ? QString() : QStringLiteral(" (") + d + u')'));
  switch (code) {
  case CURLE_LOGIN_DENIED:
    return QStringLiteral("E-posta sunucusu kullanıcı adını ya da şifreyi kabul etmedi.");
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_CONNECT_ERROR:
    return QStringLiteral("E-posta sunucusunun sertifikası doğrulanamadı.");
  case CURLE_USE_SSL_FAILED:
    return QStringLiteral("E-posta sunucusu şifreli bağlantı kurmadı.");
  case CURLE_OPERATION_TIMEDOUT:
    return QStringLiteral("E-posta sunucusu zamanında yanıt vermedi.");
  case CURLE_COULDNT_RESOLVE_HOST:
    return QStringLiteral("E-posta sunucusunun adı bulunamadı.");
  case CURLE_COULDNT_CONNECT:
    return QStringLiteral("E-posta sunucusuna bağlanılamadı.");
  default:
    // The user is sent to the error log only when a log is set and so really received the details.
    return KorMailLog() ? QStringLiteral("E-posta gönderilemedi; ayrıntısı hata kaydına yazıldı.")
                        : QStringLiteral("E-posta gönderilemedi.");
  }
}

// Its result is always false, so a caller can store the sentence and leave in one statement; error
// may be null.
bool Fail(QString* error, const QString& text)
{
  if (error)
    *error = text;
  return false;
}

}  // namespace

bool KorMailAddressValid(const QString& address)
{
  static const QRegularExpression re(QStringLiteral("^[^\\s<>()\\[\\],;:\"@\\\\]+@[^\\s<>()\\[\\],;:\"@\\\\]+\\.[^\\s<>()\\[\\],;:\"@\\\\.]+$"));
  return re.match(address).hasMatch();
}

bool KorMailSplitAddresses(const QString& text, QStringList& addresses)
{
  addresses.clear();
  static const QRegularExpression sep(QStringLiteral("[,;]"));
  for (const QString& part : text.split(sep, Qt::SkipEmptyParts)) {
    const QString a = part.trimmed();
    if (a.isEmpty())
      continue;
    if (!KorMailAddressValid(a))
      return false;
    addresses << a;
  }
  return !addresses.isEmpty();
}

// The callers here take false as the sign to write the text in UTF-8 instead.
bool KorMailLatin5(const QString& text, QByteArray& out)
{
  return KorEncodeCodePage(text, TKorCodePage::Iso8859_9, out);
}

// Gives plain text back unchanged and cuts other text into encoded words on folded lines.
// wordBytes limits the bytes before base64, which makes them a third longer: 30 bytes become 40
// characters, plus the prefix and the "?=".
QByteArray KorMailHeaderWords(const QString& text, int wordBytes)
{
  const QString t = OneLine(text);
  if (PlainAscii(t))
    return t.toLatin1();
  QByteArray latin;
  const bool latin5 = KorMailLatin5(t, latin);
  const QByteArray prefix = latin5 ? "=?iso-8859-9?B?" : "=?utf-8?B?";
  // A character is never cut, and a word of the text only when it alone is longer than a
  // piece: a piece ends after a blank where it can, since some readers show a blank where
  // one encoded word meets the next.
  QList<QByteArray> words;
  QByteArray chunk;
  for (qsizetype i = 0; i < t.size(); ++i) {
    QByteArray ch;
    if (latin5) {
      // ISO-8859-9 has one byte for each character, so the same index serves the text and its
      // encoded form.
      ch = QByteArray(1, latin[i]);
    } else {
      // A surrogate pair is one character in two units; it is taken together, and the loop then
      // skips its second half.
      qsizetype len = t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
      ch = t.mid(i, len).toUtf8();
      i += len - 1;
    }
    if (chunk.size() + ch.size() > wordBytes) {
      const qsizetype blank = chunk.lastIndexOf(' ');
      // With "Merhaba dün" in the chunk and "y" next, the word ends after the blank and "dün"
      // opens the next one. Without a usable blank the whole chunk goes out.
      const qsizetype cut = blank > 0 && ch != " " ? blank + 1 : chunk.size();
      words << prefix + chunk.left(cut).toBase64() + "?=";
      chunk = chunk.mid(cut);
    }
    chunk += ch;
  }
  if (!chunk.isEmpty())
    words << prefix + chunk.toBase64() + "?=";
  return words.join("\r\n ");
}

// Writes the headers, then the text part: alone it is the whole message, with attachments it
// becomes the first part of a multipart one. The text part carries its own Content-Type lines, so
// the headers before it must not end with an empty line.
QByteArray KorMailCompose(const TKorMailMessage& m, const QDateTime& date, const QByteArray& boundaryIn)
{
  QByteArray body;
  QByteArray charset = "iso-8859-9";
  if (!KorMailLatin5(m.Body, body)) {
    charset = "utf-8";
    body = m.Body.toUtf8();
  }
  QStringList to;
  for (const QString& a : m.To)
    to << OneLine(a);
  // The domain of the sender's address completes the Message-ID; an address without "@" gives an
  // empty one, and "localhost" stands in.
  const QString domain = OneLine(m.FromAddress).section(QLatin1Char('@'), 1);
  QByteArray h;
  h += "Date: " + RfcDate(date) + "\r\n";
  h += "From: " + Mailbox(m.FromName, m.FromAddress) + "\r\n";
  h += "To: " + to.join(QStringLiteral(", ")).toLatin1() + "\r\n";
  h += "Subject: " + KorMailHeaderWords(m.Subject) + "\r\n";
  h += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
       (domain.isEmpty() ? QByteArray("localhost") : domain.toLatin1()) + ">\r\n";
  h += "MIME-Version: 1.0\r\n";
  const QByteArray textPart = "Content-Type: text/plain; charset=" + charset +
                              "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" + QuotedPrintable(body) + "\r\n";
  if (m.Attachments.empty())
    return h + textPart;
  // The generated boundary starts with "=_", a pair that neither quoted-printable nor base64 can
  // produce, so no encoded part can contain it.
  const QByteArray boundary =
      boundaryIn.isEmpty() ? "=_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1() : boundaryIn;
  QByteArray out = h + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n" + textPart;
  for (const TKorMailAttachment& a : m.Attachments) {
    QByteArray type = a.ContentType;
    type.replace('\r', "").replace('\n', "");
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + type + NameParams("name", a.FileName) + "\r\n";
    out += "Content-Disposition: attachment" + NameParams("filename", a.FileName) + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(a.Data);
  }
  // The two dashes after the boundary mark the end of the last part.
  out += "--" + boundary + "--\r\n";
  return out;
}

// Blocks until the mail is handed over or has failed. The checks come first, so a missing setting
// or a bad address is told without touching the network.
bool KorSendMail(const TKorMailServer& server, const TKorMailMessage& m, QString* error)
{
  if (!server.IsSet())
    return Fail(error, QStringLiteral("E-posta sunucusu kurulum ayarlarında tanımlı değil."));
  if (!KorMailAddressValid(OneLine(m.FromAddress)))
    return Fail(error, QStringLiteral("Gönderen e-posta adresi geçersiz: %1").arg(m.FromAddress));
  if (m.To.isEmpty())
    return Fail(error, QStringLiteral("Alıcı e-posta adresi girilmedi."));
  for (const QString& a : m.To)
    if (!KorMailAddressValid(OneLine(a)))
      return Fail(error, QStringLiteral("Alıcı e-posta adresi geçersiz: %1").arg(a));

  // Curl's global setup has to run once before the first handle is made; call_once keeps that true
  // even if two threads send their first mail together.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  TUpload upload;
  upload.data = KorMailCompose(m);
  char detail[CURL_ERROR_SIZE] = {};
  CURL* h = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!h || !multi) {
    curl_easy_cleanup(h);
    curl_multi_cleanup(multi);
    return Fail(error, QStringLiteral("E-posta gönderilemedi: bağlantı hazırlanamadı."));
  }
  QString host = server.Host.trimmed();
  if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
    host = QLatin1Char('[') + host + QLatin1Char(']');
  // Port 465 speaks TLS from the first byte; every other port must switch to it (STARTTLS)
  // before anything else is said.
  const QByteArray url =
      (server.Port == 465 ? QByteArray("smtps://") : QByteArray("smtp://")) + host.toUtf8() + ":" + QByteArray::number(server.Port);
  const QByteArray user = server.User.toUtf8(), password = server.Password.toUtf8();
  const QByteArray from = "<" + OneLine(m.FromAddress).toUtf8() + ">";
  const QByteArray caFile = server.CaFile.toLocal8Bit();
  curl_slist* rcpt = nullptr;
  for (const QString& a : m.To)
    rcpt = curl_slist_append(rcpt, ("<" + OneLine(a).toUtf8() + ">").constData());

  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // The transfer fails if the server does not switch to TLS, so neither the password nor the mail
  // goes out unencrypted.
  curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty())
    curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
  // Curl does not copy this list, so it is freed only after the handle is gone.
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(h, CURLOPT_READDATA, &upload);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
  curl_easy_setopt(h, CURLOPT_PROXY, "");  // straight to the server, whatever the environment says
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // TimeoutMs limits the whole transfer. The wait for a single response gets the same in whole
  // seconds, held between 1 and 30: 500 gives 1, 60000 gives 30.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(server.TimeoutMs));
  // Closing waits for the answer to QUIT; a silent server must not hold the window long.
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qBound(1, server.TimeoutMs / 1000, 30)));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
  curl_multi_add_handle(multi, h);

  // A local loop turns the transfer a step at a time; the window keeps painting, and the
  // user's clicks wait so the same mail cannot be started twice.
  CURLcode result = CURLE_OK;
  bool finished = false, timedOut = false;
  TKorYerelBekleme bekleme;
  QTimer tick, deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &deadline, [&] {
    timedOut = true;
    bekleme.Bitir();
  });
  QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
    int running = 0, fds = 0;
    // A timeout of 0 makes the poll return at once, so a step never holds up the window.
    curl_multi_poll(multi, nullptr, 0, 0, &fds);
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
      if (msg->msg == CURLMSG_DONE) {
        result = msg->data.result;
        finished = true;
      }
    if (finished || running == 0) {
      finished = true;
      bekleme.Bitir();
    }
  });
  tick.start(5);
  // The deadline comes a second after curl's own limit, so curl normally reports the timeout
  // first; this one ends the wait if it does not.
  deadline.start(server.TimeoutMs + 1000);
  bekleme.Calistir();
  tick.stop();
  deadline.stop();

  // The handle leaves the multi handle before it is cleaned up, the order curl asks for. The error
  // text stays readable afterwards because detail is a local array.
  curl_multi_remove_handle(multi, h);
  curl_easy_cleanup(h);
  curl_multi_cleanup(multi);
  curl_slist_free_all(rcpt);
  if (timedOut || !finished)
    return Fail(error, CurlText(CURLE_OPERATION_TIMEDOUT, ""));
  if (result != CURLE_OK)
    return Fail(error, CurlText(result, detail));
  return true;
}
