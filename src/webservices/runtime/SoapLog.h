#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace Soap {

class TSoapClient;

// The operational log of the application core; set once at start-up. Until then nothing is
// written. Errors of the sink are swallowed: logging never stops a call.
using TLogSink = std::function<void(const QString& kind, const QString& text)>;
void SetLogSink(TLogSink sink);
void WriteLog(const QString& kind, const QString& text);

QString RequestHeading();         // "GÖNDERİLEN XML KODLARI"
QString AnswerHeading();          // "CEVAP OLARAK GELEN XML KODLARI"
QString AnswerHeadingOlararak();  // "CEVAP OLARARAK GELEN XML KODLARI: " (online protocol, e-Nabız, SağlıkNet)

// Line breaks of one direction: after the heading (written twice), between elements, at the
// end. Unbroken: elements are not put on lines of their own.
struct TXmlBreaks {
  QString heading;
  QString elements;
  QString end;
  bool broken = true;
};

// How a screen writes request and answer into the log.
struct TSoapLogStyle {
  TXmlBreaks request;
  TXmlBreaks answer;
  QString answerHeading = AnswerHeading();

  static TSoapLogStyle Standard();            // CR LF everywhere
  static TSoapLogStyle Reception();           // reception and visit record screens
  static TSoapLogStyle FollowUpCorrection();  // follow-up correction and report finder
  static TSoapLogStyle Medula3Log();          // MEDULA operations screen, in the log
  static TSoapLogStyle Medula3Memo();         // MEDULA operations screen, in its memo
  static TSoapLogStyle Prescription();        // prescription list and finder
  static TSoapLogStyle ENabiz();              // e-Nabız sending
  static TSoapLogStyle OnlineProtocol();      // online protocol calls
};

// Replaces the content of every element whose name names a password (Password,
// kullaniciSifre ...) with asterisks.
QString MaskPasswords(const QString& xml);
QString FormatRequestLog(const QByteArray& xml, const TSoapLogStyle& style);
QString FormatAnswerLog(const QByteArray& xml, const TSoapLogStyle& style);

// Sets the component's hooks so that request and answer go to the log under the kind; the
// memo, when given, receives the same texts in memoStyle.
void AttachSoapLog(TSoapClient& client, const QString& kind, const TSoapLogStyle& style,
                   std::function<void(const QString& text)> memo = {},
                   const TSoapLogStyle& memoStyle = TSoapLogStyle::Standard());

}  // namespace Soap
