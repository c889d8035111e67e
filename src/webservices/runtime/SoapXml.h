#pragma once
#include "KorError.h"
#include "SoapNs.h"
#include "SoapService.h"
#include "SoapValue.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QXmlStreamWriter;
class QXmlStreamReader;

namespace Soap {

// A SOAP fault answered by a service: the text is the fault string.
class ESoapFault : public EKorError {
public:
  ESoapFault(QString faultString, QString faultCode, QString detailMessage,
             std::shared_ptr<const TRemotable> detailRecord = nullptr)
      : EKorError(std::move(faultString)), m_code(std::move(faultCode)), m_detail(std::move(detailMessage)),
        m_record(std::move(detailRecord)) {}
  const QString& FaultCode() const { return m_code; }
  // The message element of the service's fault record, when the detail carries one.
  const QString& DetailMessage() const { return m_detail; }
  // The first fault record of the service's declared classes in the detail; null when the
  // detail carries none. Its class tells which fault the service raised.
  const TRemotable* DetailRecord() const { return m_record.get(); }

private:
  QString m_code;
  QString m_detail;
  std::shared_ptr<const TRemotable> m_record;
};

// The call went out but no answer could be taken from it: none came in time, it was cut at
// its size limit, or the reader refused it (Field names the member to blame, when one is).
// The service may have done what was asked: a caller that changed something on the far side
// tells the user that the outcome is not known and how to find it out.
class ESoapUnknownOutcome : public EKorError {
public:
  explicit ESoapUnknownOutcome(QString message, QString field = {}) : EKorError(std::move(message)), m_field(std::move(field)) {}
  const QString& Field() const { return m_field; }

private:
  QString m_field;
};

// Writes prefixed names itself so that the wire form is the same on every run: a namespace
// gets a prefix the first time it is needed inside an element and keeps it below it.
class TSoapWriter {
public:
  explicit TSoapWriter(QXmlStreamWriter& xml);
  QXmlStreamWriter& Xml() { return m_xml; }
  // Declares a namespace with a fixed prefix on the element being opened next.
  void Declare(const QString& ns, const QString& prefix);
  void StartElement(const QString& ns, const QString& name);
  void Attribute(const QString& ns, const QString& name, const QString& value);
  void Characters(const QString& text);
  void EndElement();
  // The prefix of a namespace on the element open now (declared there when new): for
  // values that name a type, such as xsi:type.
  QString Prefix(const QString& ns);
  // One element kept whole as XML text, written as it stands; raises EKorError when the text
  // is not one well-formed element.
  void RawXml(const QString& xml);

private:
  QString Bind(const QString& ns, std::vector<std::pair<QString, QString>>& newDecls);
  QXmlStreamWriter& m_xml;
  std::vector<std::vector<std::pair<QString, QString>>> m_scopes;  // (namespace, prefix)
  std::vector<std::pair<QString, QString>> m_next;
  int m_counter = 0;
};

// What a reader accepts before it refuses an answer: elements nested deeper than maxDepth
// (counted from the record read); the text of one element or attribute longer than its
// kind's limit: maxElementChars for a document (base64, an XML fragment, a text marked
// large), maxTextChars for any other text, maxScalarChars for a number, a truth value, a
// date or a list value.
struct TReadLimits {
  int maxDepth = 200;
  qsizetype maxElementChars = 16 * 1024 * 1024;
  qsizetype maxTextChars = 4 * 1024 * 1024;
  qsizetype maxScalarChars = 1024;
};
void SetReadLimits(const TReadLimits& limits);
const TReadLimits& ReadLimits();

// The generic serializer: one element for the record, attributes and children from its
// property table.
void WriteRecord(TSoapWriter& w, const TRemotable& record, const QString& ns, const QString& name);
// The generic reader: the reader stands on the record's start element; on return it stands
// on its end element. Unknown attributes and elements are skipped. A value that its type
// refuses (an unknown enumeration value, a malformed date-time, bad base64), an xsi:type
// naming no known class, nesting or size past the limits and XML that breaks off raise
// EKorError naming what was wrong.
void ReadRecord(QXmlStreamReader& r, TRemotable& record);

// A record alone as an XML fragment (no declaration), as it goes on the wire.
QByteArray RecordToXml(const TRemotable& record, const QString& ns, const QString& name);
// The same with the namespace declared as the default one and xsi declared once at the root,
// so that type names such as "PQ" in xsi:type resolve to it (the HL7 documents).
QByteArray RecordToXmlDefaultNs(const TRemotable& record, const QString& ns, const QString& name);
// Reads a fragment written so into a new record of the class.
std::unique_ptr<TRemotable> RecordFromXml(const QByteArray& xml, const TClassInfo& cls);

// args: one value per parameter of the operation.
QByteArray BuildRequest(const TServiceInfo& service, const TOperationInfo& op, const TSoapValue* args,
                        const TSoapHeaders& headers);
// The same for operations whose parameters are all records.
QByteArray BuildRequest(const TServiceInfo& service, const TOperationInfo& op, const TRemotable* const* args,
                        const TSoapHeaders& headers);
// Raises ESoapFault for a fault, ESoapUnknownOutcome when the answer element is missing, the
// text is not XML or ReadRecord refuses it (its message then names the member, the text, the
// service and the operation; it goes to the log too). A record answer is never null.
TSoapValue ParseResponse(const TServiceInfo& service, const TOperationInfo& op, const QByteArray& answer);
// True when the text is a SOAP envelope with a fault in its body.
bool IsFault(const QByteArray& answer);

}  // namespace Soap
