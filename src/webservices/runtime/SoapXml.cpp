#include "SoapXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Soap {

// ---------------------------------------------------------------- writer

TSoapWriter::TSoapWriter(QXmlStreamWriter& xml) : m_xml(xml) {}

void TSoapWriter::Declare(const QString& ns, const QString& prefix)
{
  m_next.emplace_back(ns, prefix);
}

QString TSoapWriter::Bind(const QString& ns, std::vector<std::pair<QString, QString>>& newDecls)
{
  for (const auto& d : newDecls)
    if (d.first == ns)
      return d.second;
  for (auto s = m_scopes.rbegin(); s != m_scopes.rend(); ++s)
    for (const auto& d : *s)
      if (d.first == ns)
        return d.second;
  QString prefix = ns == QLatin1String(kXsiNs) ? QStringLiteral("xsi") : QStringLiteral("ns%1").arg(++m_counter);
  newDecls.emplace_back(ns, prefix);
  return prefix;
}

void TSoapWriter::StartElement(const QString& ns, const QString& name)
{
  std::vector<std::pair<QString, QString>> decls;
  decls.swap(m_next);
  QString qname = name;
  if (!ns.isEmpty())
    qname = Bind(ns, decls) + u':' + name;
  m_xml.writeStartElement(qname);
  for (const auto& d : decls)
    m_xml.writeAttribute(QStringLiteral("xmlns:") + d.second, d.first);
  m_scopes.push_back(std::move(decls));
}

void TSoapWriter::Attribute(const QString& ns, const QString& name, const QString& value)
{
  if (ns.isEmpty()) {
    m_xml.writeAttribute(name, value);
    return;
  }
  std::vector<std::pair<QString, QString>> decls;
  const QString prefix = Bind(ns, decls);
  for (const auto& d : decls) {
    m_xml.writeAttribute(QStringLiteral("xmlns:") + d.second, d.first);
    m_scopes.back().push_back(d);
  }
  m_xml.writeAttribute(prefix + u':' + name, value);
}

void TSoapWriter::Characters(const QString& text)
{
  m_xml.writeCharacters(text);
}

void TSoapWriter::EndElement()
{
  m_xml.writeEndElement();
  m_scopes.pop_back();
}

// ---------------------------------------------------------------- serializer

namespace {

// The class of the chain that declares property index i.
const TClassInfo& DeclaringClass(const TClassInfo& cls, int i)
{
  const TClassInfo* c = &cls;
  while (i < c->firstIndex)
    c = c->base;
  return *c;
}

QString ChildNs(const TPropInfo& p, const char* ownerNs)
{
  if (p.marks & pmUnqualified)
    return {};
  if (p.ns)
    return QString::fromUtf8(p.ns);
  if ((p.marks & pmReference) && p.recordClass && p.recordClass->ns)
    return QString::fromUtf8(p.recordClass->ns);
  return ownerNs ? QString::fromUtf8(ownerNs) : QString();
}

QString ScalarText(const TPropInfo& p, const TSoapValue& v)
{
  switch (p.kind) {
  case TPropKind::Integer:
  case TPropKind::Int64:
    return QString::number(v.number);
  case TPropKind::Double:
    return QString::number(v.real, 'g', 15);
  case TPropKind::Boolean:
    return v.boolean ? QStringLiteral("true") : QStringLiteral("false");
  default:
    return v.text;
  }
}

void SetScalar(const TPropInfo& p, TSoapValue& v, const QString& text)
{
  const QString t = text.trimmed();
  switch (p.kind) {
  case TPropKind::Integer:
  case TPropKind::Int64:
    v.number = t.toLongLong();
    break;
  case TPropKind::Double:
    v.real = t.toDouble();
    break;
  case TPropKind::Boolean:
    v.boolean = t == QLatin1String("true") || t == QLatin1String("1");
    break;
  default:
    v.text = text;
  }
  v.assigned = true;
}

bool Written(const TPropInfo& p, const TSoapValue& v)
{
  return !(p.marks & pmOptional) || v.assigned;
}

void WriteNil(TSoapWriter& w, const QString& ns, const QString& name)
{
  w.StartElement(ns, name);
  w.Attribute(QString::fromLatin1(kXsiNs), QStringLiteral("nil"), QStringLiteral("true"));
  w.EndElement();
}

void WriteTextElement(TSoapWriter& w, const QString& ns, const QString& name, const QString& text)
{
  w.StartElement(ns, name);
  if (!text.isEmpty())
    w.Characters(text);
  w.EndElement();
}

void WriteRecordImpl(TSoapWriter& w, const TRemotable& rec, const QString& ns, const QString& name,
                     const QString& mustUnderstandNs)
{
  if (rec.SoapWriteSelf(w))
    return;
  const TClassInfo& cls = rec.SoapClass();
  const int n = cls.TotalCount();
  w.StartElement(ns, name);
  if (!mustUnderstandNs.isEmpty())
    w.Attribute(mustUnderstandNs, QStringLiteral("mustUnderstand"), QStringLiteral("1"));
  for (int i = 0; i < n; ++i) {
    const TPropInfo& p = cls.Prop(i);
    const TSoapValue& v = rec.SoapValue(i);
    if (!(p.marks & pmAttribute) || !Written(p, v))
      continue;
    const QString attrNs = (p.marks & pmQualified) ? ChildNs(p, DeclaringClass(cls, i).ns) : QString();
    w.Attribute(attrNs, QString::fromUtf8(p.xmlName), ScalarText(p, v));
  }
  for (int i = 0; i < n; ++i) {
    const TPropInfo& p = cls.Prop(i);
    const TSoapValue& v = rec.SoapValue(i);
    if ((p.marks & pmContent) && Written(p, v)) {
      const QString t = ScalarText(p, v);
      if (!t.isEmpty())
        w.Characters(t);
    }
  }
  for (int i = 0; i < n; ++i) {
    const TPropInfo& p = cls.Prop(i);
    const TSoapValue& v = rec.SoapValue(i);
    if (p.marks & (pmAttribute | pmContent))
      continue;
    const QString childNs = ChildNs(p, DeclaringClass(cls, i).ns);
    const QString xmlName = QString::fromUtf8(p.xmlName);
    const bool record = p.kind == TPropKind::Record;
    if (p.marks & pmRepeated) {
      if (record) {
        for (const auto& item : v.records)
          if (item)
            WriteRecordImpl(w, *item, childNs, xmlName, {});
      } else {
        for (const QString& t : v.texts)
          WriteTextElement(w, childNs, xmlName, t);
      }
      continue;
    }
    if (!Written(p, v))
      continue;
    if (p.marks & pmWrapped) {
      const QString itemName = QString::fromUtf8(p.itemName);
      w.StartElement(childNs, xmlName);
      if (record) {
        for (const auto& item : v.records)
          if (item)
            WriteRecordImpl(w, *item, childNs, itemName, {});
      } else {
        for (const QString& t : v.texts)
          WriteTextElement(w, childNs, itemName, t);
      }
      w.EndElement();
    } else if (record) {
      if (v.record)
        WriteRecordImpl(w, *v.record, childNs, xmlName, {});
      else if (p.marks & pmNillable)
        WriteNil(w, childNs, xmlName);
      else
        WriteTextElement(w, childNs, xmlName, {});
    } else {
      WriteTextElement(w, childNs, xmlName, ScalarText(p, v));
    }
  }
  w.EndElement();
}

bool IsNil(const QXmlStreamReader& r)
{
  const auto nil = r.attributes().value(QLatin1String(kXsiNs), QLatin1String("nil"));
  return nil == QLatin1String("true") || nil == QLatin1String("1");
}

int FindProp(const TClassInfo& cls, QStringView name, bool attribute)
{
  const int n = cls.TotalCount();
  for (int i = 0; i < n; ++i) {
    const TPropInfo& p = cls.Prop(i);
    if (bool(p.marks & pmAttribute) != attribute || (p.marks & pmContent))
      continue;
    if (name == QLatin1String(p.xmlName))
      return i;
  }
  return -1;
}

std::unique_ptr<TRemotable> ReadNew(QXmlStreamReader& r, const TClassInfo& cls)
{
  std::unique_ptr<TRemotable> rec(cls.create());
  ReadRecord(r, *rec);
  return rec;
}

}  // namespace

void WriteRecord(TSoapWriter& w, const TRemotable& record, const QString& ns, const QString& name)
{
  WriteRecordImpl(w, record, ns, name, {});
}

// ---------------------------------------------------------------- reader

void ReadRecord(QXmlStreamReader& r, TRemotable& rec)
{
  const TClassInfo& cls = rec.SoapClass();
  const int n = cls.TotalCount();
  for (const auto& a : r.attributes()) {
    const int i = FindProp(cls, a.name(), true);
    if (i >= 0)
      SetScalar(cls.Prop(i), rec.SoapValue(i), a.value().toString());
  }
  int contentIndex = -1;
  for (int i = 0; i < n && contentIndex < 0; ++i)
    if (cls.Prop(i).marks & pmContent)
      contentIndex = i;
  QString content;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isEndElement())
      break;
    if (r.isCharacters()) {
      if (contentIndex >= 0)
        content += r.text();
      continue;
    }
    if (!r.isStartElement())
      continue;
    const int i = FindProp(cls, r.name(), false);
    if (i < 0 || IsNil(r)) {
      r.skipCurrentElement();
      continue;
    }
    const TPropInfo& p = cls.Prop(i);
    TSoapValue& v = rec.SoapValue(i);
    const bool record = p.kind == TPropKind::Record;
    if (p.marks & pmRepeated) {
      if (record)
        v.records.push_back(ReadNew(r, *p.recordClass));
      else
        v.texts << r.readElementText(QXmlStreamReader::IncludeChildElements);
      v.assigned = true;
    } else if (p.marks & pmWrapped) {
      while (r.readNextStartElement()) {
        if (IsNil(r))
          r.skipCurrentElement();
        else if (record)
          v.records.push_back(ReadNew(r, *p.recordClass));
        else
          v.texts << r.readElementText(QXmlStreamReader::IncludeChildElements);
      }
      v.assigned = true;
    } else if (record) {
      v.record = ReadNew(r, *p.recordClass);
      v.assigned = true;
    } else {
      SetScalar(p, v, r.readElementText(QXmlStreamReader::IncludeChildElements));
    }
  }
  if (contentIndex >= 0)
    SetScalar(cls.Prop(contentIndex), rec.SoapValue(contentIndex), content);
}

QByteArray RecordToXml(const TRemotable& record, const QString& ns, const QString& name)
{
  QByteArray out;
  QXmlStreamWriter xml(&out);
  TSoapWriter w(xml);
  WriteRecord(w, record, ns, name);
  return out;
}

std::unique_ptr<TRemotable> RecordFromXml(const QByteArray& xml, const TClassInfo& cls)
{
  QXmlStreamReader r(xml);
  if (!r.readNextStartElement())
    throw EKorError(QStringLiteral("XML okunamadı: ") + r.errorString());
  return ReadNew(r, cls);
}

// ---------------------------------------------------------------- envelope

QByteArray BuildRequest(const TServiceInfo& service, const TOperationInfo& op, const TRemotable* const* args,
                        const TSoapHeaders& headers)
{
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.writeStartDocument();
  TSoapWriter w(xml);
  const QString envNs = QString::fromLatin1(service.version == TSoapVersion::Soap12 ? kSoap12EnvNs : kSoap11EnvNs);
  w.Declare(envNs, QStringLiteral("SOAP-ENV"));
  w.Declare(QString::fromLatin1(kXsdNs), QStringLiteral("xsd"));
  w.Declare(QString::fromLatin1(kXsiNs), QStringLiteral("xsi"));
  w.StartElement(envNs, QStringLiteral("Envelope"));
  if (!headers.Pending().empty()) {
    w.StartElement(envNs, QStringLiteral("Header"));
    for (const auto& h : headers.Pending()) {
      const TClassInfo& cls = h.record->SoapClass();
      WriteRecordImpl(w, *h.record, cls.ns ? QString::fromUtf8(cls.ns) : QString(), QString::fromUtf8(cls.xmlName),
                      h.mustUnderstand ? envNs : QString());
    }
    w.EndElement();
  }
  w.StartElement(envNs, QStringLiteral("Body"));
  w.StartElement(QString::fromUtf8(service.ns), QString::fromUtf8(op.name));
  for (int i = 0; i < op.paramCount; ++i) {
    const TPropInfo& p = op.params[i];
    const QString ns = ChildNs(p, service.ns);
    const QString name = QString::fromUtf8(p.xmlName);
    if (args[i])
      WriteRecord(w, *args[i], ns, name);
    else if (p.marks & pmNillable)
      WriteNil(w, ns, name);
  }
  w.EndElement();
  w.EndElement();
  w.EndElement();
  xml.writeEndDocument();
  return out;
}

namespace {

[[noreturn]] void RaiseFault(QXmlStreamReader& r, const TServiceInfo& service)
{
  QString code, text, detail;
  int depth = 1;
  while (depth > 0 && !r.atEnd()) {
    r.readNext();
    if (r.isEndElement()) {
      --depth;
      continue;
    }
    if (!r.isStartElement())
      continue;
    const auto name = r.name();
    if (name == QLatin1String("faultcode") || (name == QLatin1String("Value") && code.isEmpty())) {
      code = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    } else if (name == QLatin1String("faultstring") || (name == QLatin1String("Text") && text.isEmpty())) {
      text = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    } else if (name == QLatin1String("detail") || name == QLatin1String("Detail")) {
      while (r.readNextStartElement()) {
        const TClassInfo* cls = nullptr;
        for (int i = 0; i < service.faultCount && !cls; ++i)
          if (r.name() == QLatin1String(service.faults[i]->xmlName))
            cls = service.faults[i];
        if (!cls) {
          r.skipCurrentElement();
          continue;
        }
        auto rec = ReadNew(r, *cls);
        const int i = FindProp(*cls, u"message", false);
        if (i >= 0 && detail.isEmpty())
          detail = rec->SoapValue(i).text;
      }
    } else {
      ++depth;
    }
  }
  if (text.isEmpty())
    text = !detail.isEmpty() ? detail : QStringLiteral("Servis bir SOAP hatası döndürdü.");
  throw ESoapFault(text, code, detail);
}

}  // namespace

std::unique_ptr<TRemotable> ParseResponse(const TServiceInfo& service, const TOperationInfo& op,
                                          const QByteArray& answer)
{
  QXmlStreamReader r(answer);
  bool inBody = false;
  const QLatin1String answerElement(op.answerElement);
  while (!r.atEnd() && !r.hasError()) {
    r.readNext();
    if (!r.isStartElement())
      continue;
    if (!inBody) {
      inBody = r.name() == QLatin1String("Body");
      continue;
    }
    if (r.name() == QLatin1String("Fault"))
      RaiseFault(r, service);
    if (r.name() == answerElement) {
      std::unique_ptr<TRemotable> rec(op.answerClass->create());
      if (IsNil(r))
        return rec;
      ReadRecord(r, *rec);
      if (r.hasError())
        break;
      return rec;
    }
  }
  if (r.hasError())
    throw EKorError(QStringLiteral("Servisin cevabı okunamadı: ") + r.errorString());
  throw EKorError(QStringLiteral("Servisin cevabında \"%1\" bulunamadı.").arg(answerElement));
}

bool IsFault(const QByteArray& answer)
{
  QXmlStreamReader r(answer);
  bool inBody = false;
  while (!r.atEnd() && !r.hasError()) {
    r.readNext();
    if (!r.isStartElement())
      continue;
    if (inBody)
      return r.name() == QLatin1String("Fault");
    inBody = r.name() == QLatin1String("Body");
  }
  return false;
}

}  // namespace Soap
