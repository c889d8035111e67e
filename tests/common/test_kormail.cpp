/*
 * Checks how mails are composed, addressed and sent by taking the produced bytes apart again.
 * Parse splits a raw message with Headers, QpDecode and Charset into a TParsed, and DecodeWords
 * turns encoded header words back into text, so tests compare what a recipient would read and not
 * the encoded form. The compose tests feed it from KorMailCompose; sendToStandIn feeds it the data
 * that a local TSmtpStandIn received from KorSendMail. attachmentNames also asks Python's mail
 * reader, as a second opinion independent of the helpers here. The helpers cover just the forms
 * these tests expect, for example B encoded words and a quoted boundary.
 */
#include "KorMail.h"
#include "SmtpStandIn.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// ISO-8859-9 differs from Latin-1 in six positions, and those are the cases of the switch. Each
// other byte is its own code point: 0xFD gives ı, while 0xFC falls to the default and stays ü.
QString Latin5Text(const QByteArray& b)
{
  QString s;
  for (char c : b) {
    // Plain char may be signed. Without the cast 0xFD could arrive as -3, match no case and become
    // a wrong character.
    const unsigned char u = (unsigned char)c;
    switch (u) {
    case 0xD0: s += u'Ğ'; break;
    case 0xDD: s += u'İ'; break;
    case 0xDE: s += u'Ş'; break;
    case 0xF0: s += u'ğ'; break;
    case 0xFD: s += u'ı'; break;
    case 0xFE: s += u'ş'; break;
    default: s += QChar(u);
    }
  }
  return s;
}

// Any name other than utf-8, in whatever case, is read as Latin-5, an unknown or empty name
// included. Tests that care about the charset therefore compare its name separately.
QString Charset(const QByteArray& name, const QByteArray& bytes)
{
  return name.toLower() == "utf-8" ? QString::fromUtf8(bytes) : Latin5Text(bytes);
}

// The parts of a received message, decoded the way a mail reader would.
struct TParsed {
  QHash<QByteArray, QByteArray> headers;  // lower-case names, folding undone
  QByteArray textCharset;
  QString text;
  // Filled from a part that is not text/plain. A second such part would overwrite the first, and a
  // message that is not multipart leaves all three empty.
  QByteArray attachmentType, attachmentDisposition, attachment;
};

// Joins the B encoded words of a header value and keeps plain text around them. Blank text between
// two encoded words is folding and not content, so "=?utf-8?B?QQ==?=", a line break, a blank and
// "=?utf-8?B?Qg==?=" give "AB".
QString DecodeWords(const QByteArray& v)
{
  static const QRegularExpression w(QStringLiteral("=\\?([^?]+)\\?B\\?([^?]*)\\?="));
  QString out;
  qsizetype at = 0;
  auto it = w.globalMatch(QString::fromLatin1(v));
  while (it.hasNext()) {
    const auto m = it.next();
    const QString between = QString::fromLatin1(v.mid(at, m.capturedStart() - at));
    // The test for at == 0 keeps whatever stands before the first word, even if it is blank; after
    // that, a blank gap is dropped.
    if (!between.trimmed().isEmpty() || at == 0)
      out += between;
    // Each word is decoded by itself. A UTF-8 character cut in two at a word's border would come
    // out as replacement characters and fail the caller's comparison.
    out += Charset(m.captured(1).toLatin1(), QByteArray::fromBase64(m.captured(2).toLatin1()));
    at = m.capturedEnd();
  }
  // Without any encoded word at is still 0, so a plain value such as "Report" is returned
  // unchanged.
  return out + QString::fromLatin1(v.mid(at));
}

// Undoes quoted-printable: "a=3Db" becomes "a=b", and an equals sign at a line's end joins that
// line to the next.
QByteArray QpDecode(const QByteArray& in)
{
  QByteArray out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    // The soft line break has to be tested before the hex form. Otherwise CR LF would be read as
    // two hex digits, fail to convert and leave a zero byte in the text.
    if (in[i] == '=' && i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n') {
      i += 2;
    } else if (in[i] == '=' && i + 2 < in.size()) {
      out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
      i += 2;
    } else {
      // An equals sign with fewer than two bytes after it also lands here and is copied as it
      // stands.
      out += in[i];
    }
  }
  return out;
}

// Reads a header block into a table with lower-case names, so lookups must use lower case too. A
// repeated name replaces the earlier value, and a line without a colon is skipped unless it
// continues a header.
QHash<QByteArray, QByteArray> Headers(const QByteArray& block)
{
  QHash<QByteArray, QByteArray> h;
  QByteArray last;
  for (const QByteArray& line : block.split('\n')) {
    const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
    // Tested before the colon is looked for, because a continuation line may hold a colon itself
    // and would then be taken for a new header.
    if ((l.startsWith(' ') || l.startsWith('\t')) && !last.isEmpty()) {
      // The line break and the leading blank stay in the value. attachmentNames depends on this
      // when it looks for a parameter at the start of a folded line.
      h[last] += "\r\n" + l;
      continue;
    }
    const qsizetype c = l.indexOf(':');
    if (c < 0)
      continue;
    last = l.left(c).trimmed().toLower();
    h[last] = l.mid(c + 1).trimmed();
  }
  return h;
}

// Splits at the first empty line. A message that is not multipart is read as one text; otherwise
// the body is cut at the boundary lines and each part has its own headers and its own empty line.
TParsed Parse(const QByteArray& data)
{
  TParsed p;
  const qsizetype split = data.indexOf("\r\n\r\n");
  p.headers = Headers(data.left(split));
  const QByteArray body = data.mid(split + 4);
  const QByteArray type = p.headers.value("content-type");
  auto readText = [&](const QHash<QByteArray, QByteArray>& h, const QByteArray& b) {
    // Takes all that follows "charset=", so the charset has to be the last parameter and without
    // quotes: "text/plain; charset=utf-8" gives "utf-8".
    p.textCharset = h.value("content-type").mid(h.value("content-type").indexOf("charset=") + 8);
    QByteArray t = QpDecode(b);
    // One closing line break is dropped at most, so a surplus one would still show in the
    // comparison.
    if (t.endsWith("\r\n"))
      t.chop(2);
    p.text = Charset(p.textCharset, t);
  };
  if (!type.startsWith("multipart/")) {
    readText(p.headers, body);
    return p;
  }
  // The 10 is the length of boundary=" with its opening quote; the name runs from there to the
  // closing quote.
  const qsizetype bq = type.indexOf("boundary=\"") + 10;
  const QByteArray boundary = "--" + type.mid(bq, type.indexOf('"', bq) - bq);
  QList<QByteArray> chunks;
  qsizetype at = body.indexOf(boundary);
  while (at >= 0) {
    const qsizetype start = at + boundary.size();
    // Two dashes right after the boundary mark the end of the last part.
    if (body.mid(start, 2) == "--")
      break;
    // The line break before a boundary belongs to the boundary and not to the part. With boundary
    // "--b" and body "--b", CR LF, "X", CR LF, "--b--", start is 3 and next is 6, so the part is 1
    // byte from position 5, "X". Adding 2 to next then puts at on the following boundary.
    const qsizetype next = body.indexOf("\r\n" + boundary, start);
    chunks << body.mid(start + 2, next - start - 2);
    at = next < 0 ? -1 : next + 2;
  }
  for (const QByteArray& c : chunks) {
    const qsizetype s = c.indexOf("\r\n\r\n");
    const auto h = Headers(c.left(s));
    const QByteArray b = c.mid(s + 4);
    if (h.value("content-type").startsWith("text/plain")) {
      readText(h, b);
    } else {
      p.attachmentType = h.value("content-type");
      p.attachmentDisposition = h.value("content-disposition");
      // fromBase64 skips characters outside its alphabet by default, so the line breaks in the
      // encoded data need no handling.
      p.attachment = QByteArray::fromBase64(b);
    }
  }
  return p;
}

// A message made of awkward content: letters from the Turkish page, a body line that starts with a
// dot, which SMTP must escape, and a line far beyond 78 characters. Several tests change one field
// and leave the rest.
TKorMailMessage Sample()
{
  TKorMailMessage m;
  m.FromName = QStringLiteral("Şifa Tıp Merkezi");
  m.FromAddress = QStringLiteral("destek@merkez.test");
  m.To = {QStringLiteral("ali@merkez.test"), QStringLiteral("ayse@merkez.test")};
  m.Subject = QStringLiteral("Günlük hasta listesi - İŞÇİ ğüşıöç");
  m.Body = QStringLiteral("Merhaba,\n.başında nokta olan satır\nçok uzun bir satır ") + QString(120, QLatin1Char('x')) + QStringLiteral("\nSon.");
  // The length is given because the zero byte would otherwise end the data after 9 bytes. The 20
  // bytes are the 19 written ones and the literal's own closing zero.
  m.Attachments.push_back({QStringLiteral("rapor.pdf"), "application/pdf", QByteArray("%PDF-1.4\n\0\x01\xff binary", 20)});
  return m;
}

}  // namespace

class TestKorMail : public QObject {
  Q_OBJECT
private slots:
  // The expected charset is iso-8859-9 when subject and body both fit into it, and utf-8 as soon
  // as one character does not.
  void composeCharsets_data()
  {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("charset");
    // The Turkish letters would fit into Latin-5; it is the lira sign in the body that forces
    // utf-8.
    QTest::newRow("turkish letters") << QStringLiteral("Rapor: Şubat ayı İSTANBUL") << QStringLiteral("Hasta: Ayşe Işık\nTutar: 1.250,00 ₺?") << QByteArray("utf-8");
    QTest::newRow("latin5 only") << QStringLiteral("Çağrı ğüşıöç İĞÜŞÖÇ") << QStringLiteral("Işık, Güneş, Çiçek") << QByteArray("iso-8859-9");
    QTest::newRow("euro needs utf-8") << QStringLiteral("Fiyat 5 €") << QStringLiteral("Fiyat 5 €") << QByteArray("utf-8");
    // Latin-5 uses byte 0xD0 for Ğ, so Ð cannot be written there although Latin-1 has it.
    QTest::newRow("latin-1 eth has no place") << QStringLiteral("a") << QStringLiteral("Ð") << QByteArray("utf-8");
    QTest::newRow("plain ascii") << QStringLiteral("Report") << QStringLiteral("Plain text") << QByteArray("iso-8859-9");
    // The 44 characters are 44 bytes in Latin-5 and 60 in base64. With 17 for the encoded word's
    // frame and 9 for "Subject: " that makes 86, over the limit of 78, so the subject has to be
    // split.
    QTest::newRow("long subject") << QString(40, QChar(u'ş')) + QStringLiteral(" son") << QStringLiteral("x") << QByteArray("iso-8859-9");
  }
  void composeCharsets()
  {
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QByteArray, charset);
    TKorMailMessage m;
    m.FromAddress = QStringLiteral("destek@merkez.test");
    m.To = {QStringLiteral("ali@merkez.test")};
    m.Subject = subject;
    m.Body = body;
    const QByteArray raw = KorMailCompose(m);
    // Splitting at LF leaves the CR at the end of each line, which also shows up a lone LF. The
    // empty piece is let through for what follows the last line break.
    for (const QByteArray& line : raw.split('\n'))
      QVERIFY2(line.size() <= 79 && (line.isEmpty() || line.endsWith('\r')), line.constData());  // 78 and CR
    const TParsed p = Parse(raw);
    QCOMPARE(p.textCharset, charset);
    // The message holds bare LF between lines, while the mail must carry CR LF.
    QCOMPARE(p.text, QString(body).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    QCOMPARE(DecodeWords(p.headers.value("subject")), subject);
  }

  // An attachment's name: the RFC 2231 form first when the name is more than ASCII (in
  // numbered pieces when long), then the quoted form, which holds the name as encoded words.
  // Python's mail reader shows the name as written both from the whole header and as a reader
  // that knows only the quoted form (the RFC 2231 pieces taken out); no line is longer than
  // 78 characters.
  void attachmentNames_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("extended");  // the RFC 2231 value's beginning; empty: none
    QTest::addColumn<int>("pieces");           // its numbered pieces; 0: one, unnumbered
    QTest::newRow("ascii") << QStringLiteral("rapor.pdf") << QByteArray() << 0;
    QTest::newRow("turkish letters") << QStringLiteral("Ayşe Işık Raporu.pdf")
                                     << QByteArray("utf-8''Ay%C5%9Fe%20I%C5%9F%C4%B1k%20Raporu.pdf") << 0;
    QTest::newRow("capitals") << QStringLiteral("İŞÇİ ĞÜÖ.xlsx")
                              << QByteArray("utf-8''%C4%B0%C5%9E%C3%87%C4%B0%20%C4%9E%C3%9C%C3%96.xlsx") << 0;
    QTest::newRow("other letters") << QStringLiteral("Fiyat €.pdf") << QByteArray("utf-8''Fiyat%20%E2%82%AC.pdf") << 0;
    QTest::newRow("long report name") << QStringLiteral("İki Tarih Arası İşlem Raporu - Dahiliye Polikliniği Şubat 2026.pdf")
                                      << QByteArray("utf-8''%C4%B0ki%20Tarih") << 3;
    QTest::newRow("quote") << QStringLiteral("a\"b.pdf") << QByteArray() << 0;
  }
  void attachmentNames()
  {
    QFETCH(QString, name);
    QFETCH(QByteArray, extended);
    QFETCH(int, pieces);
    TKorMailMessage m = Sample();
    m.Attachments.front().FileName = name;
    const QByteArray raw = KorMailCompose(m);
    for (const QByteArray& line : raw.split('\n'))
      QVERIFY2(line.size() <= 79, line.constData());
    const TParsed p = Parse(raw);
    // Both headers name the file, Content-Type as name and Content-Disposition as filename, and
    // both must follow the same rules.
    for (const auto& [header, param] : {std::pair{p.attachmentType, QByteArray("name")}, std::pair{p.attachmentDisposition, QByteArray("filename")}}) {
      QVERIFY2(header.contains(";\r\n " + param + "=\""), header.constData());
      QCOMPARE(header.contains(param + "*"), !extended.isEmpty());
      if (!extended.isEmpty()) {
        const QByteArray first = pieces ? param + "*0*=" : param + "*=";
        QVERIFY2(header.contains(first + extended), header.constData());
        // Three numbered pieces give three matches of "name*" and are compared as they are. The
        // unnumbered form gives one match, so 1 is taken off to reach the 0 of its row.
        QCOMPARE(int(header.count(param + "*") - (pieces ? 0 : 1)), pieces);
        QVERIFY2(header.indexOf(param + "*") < header.indexOf(param + "=\""), header.constData());
      }
    }
    QCOMPARE(p.attachment, m.Attachments.front().Data);
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
      QSKIP("python3 is missing");
    // Without the RFC 2231 pieces: what a reader knowing only the quoted form gets.
    const QByteArray eski = QString::fromLatin1(raw)
                                .remove(QRegularExpression(QStringLiteral(";\r\n (file)?name\\*[^;\r]*")))
                                .toLatin1();
    // Makes sure the removal above worked; otherwise Python would read the extended form twice and
    // the quoted one would go untested.
    QVERIFY(!eski.contains("name*"));
    for (const QByteArray& ileti : {raw, eski}) {
      QTemporaryDir dir;
      QFile f(dir.filePath(QStringLiteral("m.eml")));
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(ileti) == ileti.size());
      // Closed before Python starts, so that no bytes are left in the write buffer.
      f.close();
      QProcess py;
      py.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, email, email.policy\n"
                               "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
                               "for a in m.iter_attachments(): sys.stdout.buffer.write(a.get_filename().encode('utf-8'))\n"),
                f.fileName()});
      QVERIFY(py.waitForFinished(30000));
      // The script writes the name as UTF-8 without a line end, and the sample has a single
      // attachment, so the output must equal the name exactly.
      QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()), name);
    }
  }

  // A long sender name in encoded words: each word of the name whole in one encoded word
  // (a piece ends after a blank), so no reader shows a blank inside a word; read back whole.
  void senderNameKeepsItsWords_data()
  {
    // The second row fits into Latin-5; the euro sign in the third forces utf-8, where letters
    // take up to three bytes and the pieces break elsewhere.
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << QStringLiteral("Şifa Tıp Merkezi");
    QTest::newRow("long, Turkish page") << QStringLiteral("Özel Şifa Tıp Merkezi Laboratuvarı ve Görüntüleme Birimi Müdürlüğü");
    QTest::newRow("long, beyond the page") << QStringLiteral("Özel Şifa Tıp Merkezi € Laboratuvarı ve Görüntüleme Birimi Müdürlüğü");
  }
  void senderNameKeepsItsWords()
  {
    QFETCH(QString, name);
    TKorMailMessage m = Sample();
    m.FromName = name;
    const TParsed p = Parse(KorMailCompose(m));
    const QByteArray from = p.headers.value("from");
    // The address in angle brackets follows the last blank, so what stands before it is the name.
    const QByteArray words = from.left(from.lastIndexOf(' '));
    QCOMPARE(DecodeWords(words).trimmed(), name);
    static const QRegularExpression w(QStringLiteral("=\\?([^?]+)\\?B\\?([^?]*)\\?="));
    QStringList pieces;
    for (auto it = w.globalMatch(QString::fromLatin1(words)); it.hasNext();) {
      const auto mt = it.next();
      pieces << Charset(mt.captured(1).toLatin1(), QByteArray::fromBase64(mt.captured(2).toLatin1()));
    }
    QVERIFY(!pieces.isEmpty());
    // Joined with nothing in between, the pieces must give the name. This proves that the blanks
    // are inside the encoded words, as a reader drops those between them.
    QCOMPARE(pieces.join(QString()), name);
    for (int i = 0; i + 1 < pieces.size(); ++i)
      QVERIFY2(pieces[i].endsWith(QLatin1Char(' ')), qPrintable(pieces.join(QLatin1Char('|'))));
  }

  // A line break in the subject or sender name must not start a header of its own. Headers splits
  // at LF alone, so the bare LF in the sender name is covered as well as the CR LF in the subject.
  void headerValuesStayOneLine()
  {
    TKorMailMessage m = Sample();
    m.Subject = QStringLiteral("Konu\r\nBcc: gizli@disari.test");
    m.FromName = QStringLiteral("Ad\nX-Eklenen: 1");
    const TParsed p = Parse(KorMailCompose(m));
    QVERIFY(!p.headers.contains("bcc"));
    QVERIFY(!p.headers.contains("x-eklenen"));
  }

  // Comma and semicolon both separate, blanks and a trailing separator are ignored, and one bad
  // address refuses the whole text.
  void addresses_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");  // empty: refused
    QTest::newRow("one") << QStringLiteral("ali@merkez.test") << QStringList{QStringLiteral("ali@merkez.test")};
    QTest::newRow("comma and blanks") << QStringLiteral(" a@b.test , c@d.test,") << QStringList{QStringLiteral("a@b.test"), QStringLiteral("c@d.test")};
    QTest::newRow("semicolon") << QStringLiteral("a@b.test;c@d.test") << QStringList{QStringLiteral("a@b.test"), QStringLiteral("c@d.test")};
    QTest::newRow("no domain") << QStringLiteral("ali@") << QStringList{};
    QTest::newRow("angle bracket") << QStringLiteral("a@b.test>\r\nRCPT TO:<x@y.test") << QStringList{};
    QTest::newRow("empty") << QStringLiteral(" , ") << QStringList{};
  }
  void addresses()
  {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QStringList got;
    QCOMPARE(KorMailSplitAddresses(text, got), !expected.isEmpty());
    if (!expected.isEmpty())
      QCOMPARE(got, expected);
  }

  void sendToStandIn_data()
  {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("errorPart");  // empty: delivered
    QTest::addColumn<QString>("told");       // the whole text, Turkish alone
    QTest::newRow("delivered") << QStringLiteral("gizli") << QByteArray() << true << QString() << QString();
    QTest::newRow("login refused") << QStringLiteral("yanlis") << QByteArray() << true << QStringLiteral("şifreyi kabul etmedi")
                                   << QStringLiteral("E-posta sunucusu kullanıcı adını ya da şifreyi kabul etmedi.");
    QTest::newRow("recipient refused") << QStringLiteral("gizli") << QByteArray("ayse@merkez.test") << true << QStringLiteral("gönderilemedi")
                                       << QStringLiteral("E-posta gönderilemedi; ayrıntısı hata kaydına yazıldı.");
    QTest::newRow("untrusted certificate") << QStringLiteral("gizli") << QByteArray() << false << QStringLiteral("sertifika")
                                           << QStringLiteral("E-posta sunucusunun sertifikası doğrulanamadı.");
  }
  void sendToStandIn()
  {
    QFETCH(QString, password);
    QFETCH(QByteArray, refused);
    QFETCH(bool, trusted);
    QFETCH(QString, errorPart);
    QFETCH(QString, told);
    QStringList logged;  // the mail library's own lines
    KorMailSetLog([&logged](const QString& line) { logged << line; });
    // The log callback refers to the local list. A failed check returns early from this function,
    // so the guard is what takes the callback away before the list is gone.
    const auto unset = qScopeGuard([] { KorMailSetLog({}); });
    TSmtpStandIn standIn;
    if (!refused.isEmpty())
      standIn.RefuseRecipient(refused);
    QString why;
    QVERIFY2(standIn.Start(&why), qPrintable(why));
    TKorMailServer server;
    server.Host = QStringLiteral("127.0.0.1");
    server.Port = standIn.Port();
    server.User = QStringLiteral("destek@merkez.test");
    server.Password = password;
    // With an empty CaFile nothing vouches for the certificate of TSmtpStandIn, so the connection
    // has to be refused.
    server.CaFile = trusted ? standIn.CertificateFile() : QString();
    server.TimeoutMs = 15000;
    const TKorMailMessage m = Sample();
    QString error;
    // The caller's timers keep running while the mail goes: the window is not frozen.
    int ticks = 0;
    // This timer lives in the calling thread, so it can tick just when KorSendMail lets events run
    // while it waits.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    const bool ok = KorSendMail(server, m, &error);
    timer.stop();
    QVERIFY(ticks > 0);
    if (!errorPart.isEmpty()) {
      QVERIFY(!ok);
      QVERIFY2(error.contains(errorPart), qPrintable(error));
      QCOMPARE(error, told);
      // One failure writes one line: the detail goes to the log, the user gets the fixed sentence
      // in told, and neither holds the password.
      QCOMPARE(logged.size(), 1);
      QVERIFY2(logged.first().startsWith(QStringLiteral("E-posta gönderilemedi: ")), qPrintable(logged.first()));
      QVERIFY(!logged.first().contains(password));
      QVERIFY(!error.contains(password));
      // One of the two recipients is refused in its row, and even then nothing may be delivered to
      // the other.
      QVERIFY(standIn.Messages().isEmpty());
      // With an untrusted certificate the sending must stop before any login, so the password does
      // not leave the program.
      if (!trusted)
        QVERIFY(!standIn.Commands().contains("AUTH PLAIN (login)") && !standIn.Commands().contains("AUTH PLAIN"));
      return;
    }
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(standIn.Messages().size(), 1);
    // Kept in a named list so that the reference taken next stays valid to the end of the test.
    const QList<TSmtpStandIn::TMessage> messages = standIn.Messages();
    const TSmtpStandIn::TMessage& got = messages.front();
    QVERIFY(got.Encrypted);
    QCOMPARE(got.From, QByteArray("destek@merkez.test"));
    QCOMPARE(got.Recipients, (QList<QByteArray>{"ali@merkez.test", "ayse@merkez.test"}));
    // STARTTLS came before the login.
    const QList<QByteArray>& cmds = standIn.Commands();
    QVERIFY(cmds.indexOf("STARTTLS") >= 0);
    // Ends as the position of the first AUTH command. If there is none it stays -1 and the
    // comparison after the loop fails.
    qsizetype auth = -1;
    for (qsizetype i = 0; i < cmds.size(); ++i)
      if (cmds[i].startsWith("AUTH"))
        auth = auth < 0 ? i : auth;
    QVERIFY(auth > cmds.indexOf("STARTTLS"));
    const TParsed p = Parse(got.Data);
    QCOMPARE(DecodeWords(p.headers.value("subject")), m.Subject);
    QCOMPARE(p.headers.value("to"), QByteArray("ali@merkez.test, ayse@merkez.test"));
    QVERIFY(p.headers.value("from").endsWith("<destek@merkez.test>"));
    const QByteArray from = p.headers.value("from");
    QCOMPARE(DecodeWords(from.left(from.lastIndexOf(' '))).trimmed(), m.FromName);
    QCOMPARE(p.headers.value("mime-version"), QByteArray("1.0"));
    QCOMPARE(p.textCharset, QByteArray("iso-8859-9"));
    // The line that starts with a dot must come back with exactly one dot, and the long line in
    // one piece.
    QCOMPARE(p.text, QString(m.Body).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    QVERIFY2(p.attachmentType.startsWith("application/pdf;"), p.attachmentType.constData());
    QVERIFY(p.attachmentDisposition.contains("filename=\"rapor.pdf\""));
    QCOMPARE(p.attachment, m.Attachments.front().Data);
  }

  void unsetServerOrBadAddressIsRefusedAtOnce_data()
  {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("to");
    QTest::newRow("no host") << QString() << QStringLiteral("a@b.test");
    QTest::newRow("bad recipient") << QStringLiteral("127.0.0.1") << QStringLiteral("a@b.test>\r\nDATA");
  }
  // No server is started here. The rows differ in what is missing or malformed; both must give
  // false and a non-empty error.
  void unsetServerOrBadAddressIsRefusedAtOnce()
  {
    QFETCH(QString, host);
    QFETCH(QString, to);
    TKorMailServer server;
    server.Host = host;
    server.Port = 9;
    TKorMailMessage m = Sample();
    m.To = {to};
    QString error;
    QVERIFY(!KorSendMail(server, m, &error));
    QVERIFY(!error.isEmpty());
  }
};

// Gives the tests an event loop without a GUI, which the timer and the Python process need. The
// moc include is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestKorMail)
#include "test_kormail.moc"
