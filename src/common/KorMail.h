#pragma once
#include "KorMailSunucu.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Mail sent by the program itself (reports, error reports) over SMTP. The connection is
// always encrypted (STARTTLS on the submission port, or TLS from the start on 465) and the
// server's certificate is always checked; a login is required.

struct TKorMailAttachment {
  QString FileName;
  QByteArray ContentType = "application/octet-stream";
  QByteArray Data;
};

struct TKorMailMessage {
  QString FromName;
  QString FromAddress;
  QStringList To;  // addresses
  QString Subject;
  QString Body;  // plain text
  std::vector<TKorMailAttachment> Attachments;
};

// Turns a comma or semicolon separated list into addresses; false when one is not an address.
bool KorMailSplitAddresses(const QString& text, QStringList& addresses);
bool KorMailAddressValid(const QString& address);

// The message as it goes over the wire (CRLF lines): text/plain in iso-8859-9, or UTF-8
// when a character has no place there, quoted-printable; subject and names as RFC 2047
// words; attachments in base64 beside the text.
QByteArray KorMailCompose(const TKorMailMessage& m, const QDateTime& date = QDateTime::currentDateTime(),
                          const QByteArray& boundary = {});

// The text in iso-8859-9; false when a character does not fit.
bool KorMailLatin5(const QString& text, QByteArray& out);
// A header value as RFC 2047 encoded words when it is not plain ASCII, each of at most
// wordBytes bytes of the text (39 keep a header's lines within 78 characters).
QByteArray KorMailHeaderWords(const QString& text, int wordBytes = 39);

// Sends the message; the window keeps painting while the exchange runs (user input waits).
// False with a Turkish text in error when anything fails.
bool KorSendMail(const TKorMailServer& server, const TKorMailMessage& m, QString* error = nullptr);
