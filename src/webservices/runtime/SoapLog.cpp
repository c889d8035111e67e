/*
 * Writes the XML of SOAP calls to a log sink, with passwords masked and line breaks chosen by a
 * style. AttachSoapLog puts two hooks on a client; each takes the raw bytes through masking and
 * Format, then gives the text to WriteLog and, if present, the memo. The sink is shared by the
 * whole program, and texts written before it is set are dropped.
 */
#include "SoapLog.h"
#include "SoapClient.h"

#include "KorMask.h"


namespace Soap {

namespace {
// A function-local static is built on first use, so the sink is ready even for code that runs
// during static initialisation.
TLogSink& Sink()
{
  static TLogSink sink;
  return sink;
}

const QString CRLF = QStringLiteral("\r\n");
const QString CR = QStringLiteral("\r");

TXmlBreaks Breaks(const QString& heading, const QString& elements, const QString& end)
{
  return {heading, elements, end, true};
}

// Still puts breaks after the heading and at the end; just the XML itself keeps its form.
TXmlBreaks Unbroken()
{
  return {CRLF, {}, CRLF, false};
}

QString Format(const QString& heading, QString text, const TXmlBreaks& b)
{
  // Breaks go in where one tag directly follows another: "<a><b>1</b></a>" becomes "<a>",
  // "<b>1</b>" and "</a>" on three lines. Text between tags is not touched.
  if (b.broken)
    text.replace(QLatin1String("><"), u'>' + b.elements + u'<');
  return heading + b.heading + b.heading + text + b.end;
}
}  // namespace

void SetLogSink(TLogSink sink)
{
  Sink() = std::move(sink);
}

void WriteLog(const QString& kind, const QString& text)
{
  if (!Sink())
    return;
  // Runs inside the client's hooks, where an exception would leave Execute and fail the call,
  // after the service has answered in the case of the after hook.
  try {
    Sink()(kind, text);
  } catch (...) {
  }
}

QString RequestHeading()
{
  return QStringLiteral("GÖNDERİLEN XML KODLARI");
}

QString AnswerHeading()
{
  return QStringLiteral("CEVAP OLARAK GELEN XML KODLARI");
}

QString AnswerHeadingOlararak()
{
  return QStringLiteral("CEVAP OLARARAK GELEN XML KODLARI: ");
}

TSoapLogStyle TSoapLogStyle::Standard()
{
  TSoapLogStyle s;
  s.request = Breaks(CRLF, CRLF, CRLF);
  s.answer = Breaks(CRLF, CRLF, CRLF);
  return s;
}

// The request uses a bare CR, while the answer mixes CR between elements with CR LF around the
// text.
TSoapLogStyle TSoapLogStyle::Reception()
{
  TSoapLogStyle s;
  s.request = Breaks(CR, CR, CR);
  s.answer = Breaks(CRLF, CR, CRLF);
  return s;
}

TSoapLogStyle TSoapLogStyle::FollowUpCorrection()
{
  TSoapLogStyle s;
  s.request = Breaks(CR, CR, CR);
  s.answer = Unbroken();
  return s;
}

TSoapLogStyle TSoapLogStyle::Medula3Log()
{
  TSoapLogStyle s;
  s.request = Unbroken();
  s.answer = Unbroken();
  return s;
}

TSoapLogStyle TSoapLogStyle::Medula3Memo()
{
  TSoapLogStyle s;
  s.request = Breaks(CRLF, CRLF, CRLF);
  s.answer = Unbroken();
  return s;
}

TSoapLogStyle TSoapLogStyle::Prescription()
{
  TSoapLogStyle s;
  s.request = Breaks(CRLF, CRLF, CRLF);
  s.answer = Unbroken();
  return s;
}

TSoapLogStyle TSoapLogStyle::ENabiz()
{
  TSoapLogStyle s;
  s.request = Unbroken();
  s.answer = Unbroken();
  s.answerHeading = AnswerHeadingOlararak();
  return s;
}

TSoapLogStyle TSoapLogStyle::OnlineProtocol()
{
  TSoapLogStyle s = Standard();
  s.answerHeading = AnswerHeadingOlararak();
  return s;
}

QString MaskPasswords(const QString& xml)
{
  return KorMaskSecrets(xml);
}

QString FormatRequestLog(const QByteArray& xml, const TSoapLogStyle& style)
{
  // Masking works on a decoded copy, so the bytes that are sent keep the real password.
  return Format(RequestHeading(), MaskPasswords(QString::fromUtf8(xml)), style.request);
}

QString FormatAnswerLog(const QByteArray& xml, const TSoapLogStyle& style)
{
  return Format(style.answerHeading, MaskPasswords(QString::fromUtf8(xml)), style.answer);
}

void AttachSoapLog(TSoapClient& client, const QString& kind, const TSoapLogStyle& style,
                   std::function<void(const QString& text)> memo, const TSoapLogStyle& memoStyle)
{
  // Captures are copies, so the caller's style and kind may go out of scope. Assigning replaces
  // hooks set earlier on the client. The text is formatted again for the memo because its style
  // may differ from the log's.
  client.OnBeforeExecute = [kind, style, memo, memoStyle](const QString&, QByteArray& request) {
    WriteLog(kind, FormatRequestLog(request, style));
    if (memo)
      memo(FormatRequestLog(request, memoStyle));
  };
  client.OnAfterExecute = [kind, style, memo, memoStyle](const QString&, QByteArray& answer) {
    WriteLog(kind, FormatAnswerLog(answer, style));
    if (memo)
      memo(FormatAnswerLog(answer, memoStyle));
  };
}

}  // namespace Soap
