/*
 * Writes records as SOAP XML and reads them back, guided by the property tables of their classes,
 * and handles whole envelopes. Going out, BuildRequest opens the envelope, WriteChild and
 * WriteRecordImpl walk the properties, and TSoapWriter supplies namespace prefixes. Coming in,
 * ParseResponse has ReadResponse find the answer element; ReadInto, ReadNew and ReadRecordAt then
 * fill the records, while RaiseFault turns a fault into an exception. Reading is bounded by shared
 * limits, to be set before it starts, and t_scope keeps each thread's namespace declarations for
 * resolving type names.
 */
#include "SoapXml.h"

#include "KorDisDeger.h"
#include "KorXml.h"
#include "SoapLog.h"

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <climits>
#include <cmath>

namespace Soap {

// ---------------------------------------------------------------- writer

TSoapWriter::TSoapWriter(QXmlStreamWriter& xml) : m_xml(xml) {}

// The pair waits for the next StartElement, which writes it on its own tag. An empty prefix makes
// the namespace the default one.
void TSoapWriter::Declare(const QString& ns, const QString& prefix)
{
  m_next.emplace_back(ns, prefix);
}

// Looks for a prefix first among the declarations of the tag being written, then in the open
// elements from the innermost outwards. A prefix made up here is only added to newDecls: the
// caller has to write it and record it in a scope.
QString TSoapWriter::Bind(const QString& ns, std::vector<std::pair<QString, QString>>& newDecls)
{
  for (const auto& d : newDecls)
    if (d.first == ns)
      return d.second;
  for (auto s = m_scopes.rbegin(); s != m_scopes.rend(); ++s)
    for (const auto& d : *s)
      if (d.first == ns)
        return d.second;
  // The count does not go back when an element closes: after ns2 comes ns3, so a nested element
  // cannot give a generated prefix a second meaning.
  QString prefix = ns == QLatin1String(kXsiNs) ? QStringLiteral("xsi") : QStringLiteral("ns%1").arg(++m_counter);
  newDecls.emplace_back(ns, prefix);
  return prefix;
}

void TSoapWriter::StartElement(const QString& ns, const QString& name)
{
  std::vector<std::pair<QString, QString>> decls;
  // Taking the waiting declarations also empties m_next, so that they land on this element alone
  // and not on its children.
  decls.swap(m_next);
  QString qname = name;
  if (!ns.isEmpty()) {
    const QString prefix = Bind(ns, decls);
    if (!prefix.isEmpty())
      qname = prefix + u':' + name;
  }
  m_xml.writeStartElement(qname);
  // Names are built with their prefixes by hand, so the declarations are written as plain
  // attributes and the XML writer's own namespace handling stays out of play.
  for (const auto& d : decls)
    m_xml.writeAttribute(d.second.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.second, d.first);
  // Pushed even when empty, because EndElement removes one scope for each element.
  m_scopes.push_back(std::move(decls));
}

// Must come before any text or child of the element: a stream writer can add attributes only while
// the start tag is still open.
void TSoapWriter::Attribute(const QString& ns, const QString& name, const QString& value)
{
  if (ns.isEmpty()) {
    m_xml.writeAttribute(name, KorXmlText(value));
    return;
  }
  std::vector<std::pair<QString, QString>> decls;
  const QString prefix = Bind(ns, decls);
  // A prefix made up for this attribute is declared on the current element and joins its scope, so
  // children reuse it. There must be an open element, as m_scopes.back() is used.
  for (const auto& d : decls) {
    m_xml.writeAttribute(QStringLiteral("xmlns:") + d.second, d.first);
    m_scopes.back().push_back(d);
  }
  m_xml.writeAttribute(prefix + u':' + name, KorXmlText(value));
}

void TSoapWriter::Characters(const QString& raw)
{
  const QString text = KorXmlText(raw);
  // A reader turns a written CR LF into LF; the CR survives as a character reference.
  if (!text.contains(u'\r')) {
    m_xml.writeCharacters(text);
    return;
  }
  // For "a", CR, LF, "b" the parts are "a" and LF plus "b", with one reference between them. A CR
  // at either end gives an empty part, which is skipped while its reference is still written.
  const QStringList parts = text.split(u'\r');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0)
      m_xml.writeEntityReference(QStringLiteral("#13"));
    if (!parts[i].isEmpty())
      m_xml.writeCharacters(parts[i]);
  }
}

void TSoapWriter::EndElement()
{
  m_xml.writeEndElement();
  m_scopes.pop_back();
}

// Serves values that contain a prefix themselves, such as the one of xsi:type. A missing
// declaration is written at once, so the start tag must still be open.
QString TSoapWriter::Prefix(const QString& ns)
{
  std::vector<std::pair<QString, QString>> decls;
  const QString prefix = Bind(ns, decls);
  for (const auto& d : decls) {
    m_xml.writeAttribute(QStringLiteral("xmlns:") + d.second, d.first);
    m_scopes.back().push_back(d);
  }
  return prefix;
}

namespace {
// Why the reader stopped, in the user's words. The reader's own text is English: it goes to
// the log with where it stopped, and the user reads this alone.
QString XmlWhy(const QXmlStreamReader& r, const QString& what)
{
  if (r.hasError())
    WriteLog(QStringLiteral("HATA_LOG"), QStringLiteral("%1 (satır %2, sütun %3): %4")
                                             .arg(what)
                                             .arg(r.lineNumber())
                                             .arg(r.columnNumber())
                                             .arg(r.errorString()));
  // NoError shares the text of a premature end: a caller that finds no element although the reader
  // reports no error has simply run out of document.
  switch (r.error()) {
  case QXmlStreamReader::NoError:
  case QXmlStreamReader::PrematureEndOfDocumentError:
    return QStringLiteral("belge erken bitti");
  case QXmlStreamReader::UnexpectedElementError:
    return QStringLiteral("beklenmeyen bir eleman var");
  case QXmlStreamReader::NotWellFormedError:
  default:
    return QStringLiteral("XML yazım kurallarına uymayan bir yer var");
  }
}
}  // namespace

namespace {
// Copies the token the reader stands on when it is text, a comment, an entity reference or a
// processing instruction; false for any other token.
bool CopyContentToken(const QXmlStreamReader& r, QXmlStreamWriter& x)
{
  switch (r.tokenType()) {
  case QXmlStreamReader::Characters:
    // A CDATA section stays one, so a copied fragment keeps the form it had.
    if (r.isCDATA())
      x.writeCDATA(r.text().toString());
    else
      x.writeCharacters(r.text().toString());
    return true;
  case QXmlStreamReader::Comment:
    x.writeComment(r.text().toString());
    return true;
  case QXmlStreamReader::EntityReference:
    x.writeEntityReference(r.name().toString());
    return true;
  case QXmlStreamReader::ProcessingInstruction:
    x.writeProcessingInstruction(r.processingInstructionTarget().toString(), r.processingInstructionData().toString());
    return true;
  default:
    return false;
  }
}
}  // namespace

// Copies a fragment with a single root element into the output. It goes past m_scopes, so prefixes
// declared in the fragment stay unknown to Bind; that does no harm because the fragment closes
// every element it opens.
void TSoapWriter::RawXml(const QString& xml)
{
  // Without namespace processing the names and declarations come back as they were written.
  QXmlStreamReader r(xml);
  r.setNamespaceProcessing(false);
  int level = 0;
  bool seen = false;
  while (!r.atEnd()) {
    switch (r.readNext()) {
    case QXmlStreamReader::StartElement:
      if (seen && level == 0)
        throw EKorError(QStringLiteral("XML parçası tek bir eleman olmalı."));
      seen = true;
      ++level;
      m_xml.writeStartElement(r.qualifiedName().toString());
      for (const auto& a : r.attributes())
        m_xml.writeAttribute(a.qualifiedName().toString(), a.value().toString());
      break;
    case QXmlStreamReader::EndElement:
      --level;
      m_xml.writeEndElement();
      break;
    default:
      // Only what lies inside the element: nothing before or after it is written.
      if (level > 0)
        CopyContentToken(r, m_xml);
      break;
    }
  }
  // Part of the fragment may already be in the output at this point, so after this exception the
  // document being written has to be dropped.
  if (r.hasError() || !seen)
    throw EKorError(QStringLiteral("XML parçası bozuk: ") +
                    (seen ? XmlWhy(r, QStringLiteral("XML parçası bozuk")) : QStringLiteral("eleman yok")));
}

// ---------------------------------------------------------------- values

namespace {

// One set of limits for the whole process, shared by every thread that reads.
TReadLimits& Limits()
{
  static TReadLimits limits;
  return limits;
}

// Ends the reading with the position and the user's wording. XmlWhy has by then put the reader's
// own message in the log.
[[noreturn]] void XmlError(const QXmlStreamReader& r)
{
  const QString why = XmlWhy(r, QStringLiteral("Servisin cevabı okunamadı"));
  throw EKorError(QStringLiteral("Servisin cevabı okunamadı (satır %1, sütun %2): %3")
                      .arg(r.lineNumber())
                      .arg(r.columnNumber())
                      .arg(why));
}

[[noreturn]] void TooDeep()
{
  throw EKorError(QStringLiteral("Servisin cevabı %1 düzeyden derin iç içe elemanlar taşıyor; okunmadı.").arg(Limits().maxDepth));
}

// How long the text of a member may be: a number, a truth value, a date or a list value is
// short; a plain text is held to the text limit; a document (base64, an XML fragment, a
// text marked large) to the element limit.
qsizetype SizeLimit(const TPropInfo& p)
{
  switch (p.kind) {
  case TPropKind::Text:
    return (p.marks & pmLarge) ? Limits().maxElementChars : Limits().maxTextChars;
  case TPropKind::Xml:
  case TPropKind::Base64:
  case TPropKind::Record:
    return Limits().maxElementChars;
  default:
    return Limits().maxScalarChars;
  }
}

// Called again and again while a text grows, so that an oversized one is refused before it has
// been collected whole. The count is in UTF-16 units, and a size equal to the limit still passes.
void CheckSize(const TPropInfo& p, qsizetype size)
{
  const qsizetype limit = SizeLimit(p);
  if (size > limit)
    throw EKorDisDeger(QStringLiteral("Servisin cevabındaki '%1' değeri izin verilen boyutu (%2 karakter) aşıyor; okunmadı.")
                           .arg(QString::fromUtf8(p.xmlName))
                           .arg(limit),
                       QString::fromUtf8(p.xmlName), {});
}

// The noreturn mark holds only as long as KorDisRed throws on every path.
[[noreturn]] void BadValue(const TPropInfo& p, const QString& what, const QString& text)
{
  KorDisRed(QStringLiteral("Servisin cevabındaki"), QString::fromUtf8(p.xmlName), what, text);
}

QString TwoDigits(int n)
{
  return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// xsd:dateTime as the value holds it: UTC with "Z", another zone with its offset, local time
// with the local offset, or the bare local clock where the service wants no zone.
QString DateTimeText(const QDateTime& t, bool noZone)
{
  if (!t.isValid())
    return {};
  QString s = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  // Milliseconds appear only when there are some, padded to three digits: 7 ms gives ".007".
  if (const int ms = t.time().msec())
    s += QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
  if (noZone)
    return s;
  // Has to come before the offset is used, or UTC would be written as "+00:00" instead of "Z".
  if (t.timeSpec() == Qt::UTC)
    return s + u'Z';
  // An offset of -12600 seconds is -210 minutes and gives "-03:30". The sign is taken from the
  // whole offset because -30 minutes has an hour part of 0, which would lose it.
  const int offset = t.offsetFromUtc() / 60;
  return s + (offset < 0 ? u'-' : u'+') + TwoDigits(std::abs(offset) / 60) + u':' + TwoDigits(std::abs(offset) % 60);
}

// Tolerant xsd:dateTime / xsd:date: any number of second fractions, "Z", an offset or none.
bool ParseMoment(const QString& text, bool dateOnly, QDateTime& out)
{
  // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone. The time is
  // optional in the pattern, so the test below asks for it when the value is not a plain date.
  static const QRegularExpression re(QStringLiteral(
      "^(\\d{4})-(\\d\\d)-(\\d\\d)(?:T(\\d\\d):(\\d\\d):(\\d\\d)(?:[.,](\\d+))?)?(Z|[+-]\\d\\d:\\d\\d)?$"));
  const auto m = re.match(text);
  if (!m.hasMatch() || (!dateOnly && m.capturedLength(4) == 0))
    return false;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid())
    return false;
  // A date may come with a time or a zone; both are matched and then dropped, so that an offset
  // never moves the day.
  if (dateOnly) {
    out = QDateTime(date, QTime(0, 0));
    return true;
  }
  int hour = m.captured(4).toInt();
  // Padding and cutting bring the fraction to milliseconds: "5" becomes "500", "12" becomes "120",
  // and "123456" is cut to "123" without rounding.
  const int ms = m.capturedLength(7) ? (m.captured(7) + QStringLiteral("00")).left(3).toInt() : 0;
  bool endOfDay = hour == 24;  // 24:00:00 is the end of the day
  if (endOfDay)
    hour = 0;
  // QTime knows no hour 24, so it is checked as hour 0. The next test lets hour 24 through only
  // with zero minutes, seconds and milliseconds.
  const QTime time(hour, m.captured(5).toInt(), m.captured(6).toInt(), ms);
  if (!time.isValid() || (endOfDay && time != QTime(0, 0)))
    return false;
  const QString zone = m.captured(8);
  if (zone.isEmpty())
    out = QDateTime(date, time);
  else if (zone == QLatin1String("Z"))
    out = QDateTime(date, time, Qt::UTC);
  else {
    // "+03:30" gives 210 minutes, stored below as 12600 seconds. XML Schema allows offsets up to
    // 14 hours.
    const int minutes = zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt();
    if (minutes > 14 * 60)
      return false;
    out = QDateTime(date, time, Qt::OffsetFromUTC, (zone[0] == u'-' ? -60 : 60) * minutes);
  }
  // The day is added last, with the zone already set: 31 December 24:00:00 becomes 1 January
  // 00:00:00 in the same zone.
  if (endOfDay)
    out = out.addDays(1);
  return out.isValid();
}

QString DecimalText(const TPropInfo& p, double v)
{
  // NaN and the infinities have no form in xsd:decimal.
  if (!std::isfinite(v))
    throw EKorError(QStringLiteral("'%1' ondalık alanı bir sayı taşımıyor.").arg(QString::fromUtf8(p.xmlName)));
  // The 'f' format keeps exponents out, and the shortest precision writes just the digits that
  // read back as the same double, so 0.1 stays "0.1".
  return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QString ScalarText(const TPropInfo& p, const TSoapValue& v)
{
  switch (p.kind) {
  case TPropKind::Integer:
  case TPropKind::Int64:
    return QString::number(v.number);
  case TPropKind::Double:
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as "0.3". An exponent
    // may appear, which xsd:double allows.
    return QString::number(v.real, 'g', 15);
  case TPropKind::Decimal:
    return DecimalText(p, v.real);
  case TPropKind::Boolean:
    return v.boolean ? QStringLiteral("true") : QStringLiteral("false");
  case TPropKind::DateTime:
    return DateTimeText(v.moment, p.marks & pmNoZone);
  case TPropKind::Date:
    return v.moment.isValid() ? v.moment.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
  case TPropKind::Base64:
    return QString::fromLatin1(v.bytes.toBase64());
  case TPropKind::Enum: {
    // An index outside the list is written as the first value, so an enumeration table needs at
    // least one text.
    const qsizetype i = v.number >= 0 && v.number < p.enumInfo->count ? v.number : 0;
    return QString::fromUtf8(p.enumInfo->texts[i]);
  }
  default:
    return v.text;
  }
}

const QString& CevapKaynagi()
{
  static const QString k = QStringLiteral("Servisin cevabındaki");
  return k;
}

// Turns one text into the value of its kind. A refused text throws, so assigned is set at the end
// only for a value that was really read.
void SetScalar(const TPropInfo& p, TSoapValue& v, const QString& text)
{
  CheckSize(p, text.size());
  const QString field = QString::fromUtf8(p.xmlName);
  // Numbers, truth values and dates go through the one checked reading of their kind: a
  // text that is not one (an empty element included) is refused with the member's name,
  // never read as 0.
  switch (p.kind) {
  case TPropKind::Integer:
    // The number is stored as long long, but an Integer is held to the range of int; an Int64 is
    // read without bounds being passed.
    v.number = KorDisTamSayi(CevapKaynagi(), field, text, INT_MIN, INT_MAX);
    break;
  case TPropKind::Int64:
    v.number = KorDisTamSayi(CevapKaynagi(), field, text);
    break;
  case TPropKind::Double:
    v.real = KorDisOndalik(CevapKaynagi(), field, text);
    break;
  case TPropKind::Decimal: {
    // xsd:decimal has no exponent.
    const QString t = text.trimmed();
    // Double shares the same reading function, so a form such as "1e3" has to be refused here, for
    // decimals alone.
    if (t.contains(u'e') || t.contains(u'E'))
      KorDisRed(CevapKaynagi(), field, QStringLiteral("ondalık sayı"), t);
    v.real = KorDisOndalik(CevapKaynagi(), field, t);
    break;
  }
  case TPropKind::Boolean:
    v.boolean = KorDisMantiksal(CevapKaynagi(), field, text);
    break;
  case TPropKind::DateTime:
  case TPropKind::Date: {
    const bool dateOnly = p.kind == TPropKind::Date;
    const QString kind = dateOnly ? QStringLiteral("tarih") : QStringLiteral("tarih-saat");
    const QString t = text.trimmed();
    if (t.isEmpty())
      throw EKorDisDeger(QStringLiteral("%1 '%2' alanı boş; bir %3 bekleniyordu.").arg(CevapKaynagi(), field, kind), field, {});
    // The length test comes first, so the pattern never runs over a long text.
    if (t.size() > 64 || !ParseMoment(t, dateOnly, v.moment))
      KorDisRed(CevapKaynagi(), field, kind, t);
    break;
  }
  case TPropKind::Base64: {
    const QString t = text.trimmed();
    QByteArray data;
    data.reserve(t.size());
    for (QChar c : t) {
      // Checked before the character is cut to one byte: U+0141 would otherwise turn into "A", a
      // valid base64 letter.
      if (c.unicode() > 127)
        BadValue(p, QStringLiteral("base64 metni"), t);
      // Line breaks and blanks inside the text are dropped, because the strict decoding below
      // stops at any foreign character.
      if (!c.isSpace())
        data.append(char(c.unicode()));
    }
    auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
      BadValue(p, QStringLiteral("base64 metni"), t);
    v.bytes = std::move(decoded.decoded);
    break;
  }
  case TPropKind::Enum: {
    // The comparison is exact, letter case included, once the outer blanks are gone. If two
    // entries share a text, the first one's index is stored.
    const QString t = text.trimmed();
    const TEnumInfo& e = *p.enumInfo;
    int found = -1;
    for (int i = 0; i < e.count && found < 0; ++i)
      if (t == QString::fromUtf8(e.texts[i]))
        found = i;
    if (found < 0)
      throw EKorDisDeger(QStringLiteral("Servisin cevabındaki '%1' alanında '%2' için bilinmeyen değer: '%3'")
                             .arg(field, QString::fromUtf8(e.name), t.left(80)),
                         field, t.left(80));
    v.number = found;
    break;
  }
  default:
    v.text = text;
  }
  v.assigned = true;
}

// ---------------------------------------------------------------- serializer

// The class of the chain that declares property index i.
const TClassInfo& DeclaringClass(const TClassInfo& cls, int i)
{
  // Indexes run through the chain from base to derived. If a derived class starts at 4, index 5
  // stays with it while index 2 moves on to the base. The root class must start at 0, or the walk
  // would run off the end of the chain.
  const TClassInfo* c = &cls;
  if (c->flat)
    return *c;  // the flat table carries each property's namespace itself
  while (i < c->firstIndex)
    c = c->base;
  return *c;
}

// The first rule that applies wins: unqualified gives none, then the property's own namespace,
// then that of a referenced record class, then the owner's. An empty result means a name without a
// prefix.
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

// For an optional member only assigned counts, so one set to an empty text is still written. Other
// members are written unless they are marked to be left out when empty.
bool Written(const TPropInfo& p, const TSoapValue& v)
{
  if (p.marks & pmOptional)
    return v.assigned;
  if (!(p.marks & pmOmitEmpty))
    return true;
  // A required member without a value: an empty text, fragment or byte sequence, no date
  // and an absent record are left out; numbers, truth values and enumerations always have one.
  switch (p.kind) {
  case TPropKind::Text:
  case TPropKind::Xml:
    return !v.text.isEmpty();
  case TPropKind::Base64:
    return !v.bytes.isEmpty();
  case TPropKind::DateTime:
  case TPropKind::Date:
    return v.moment.isValid();
  case TPropKind::Record:
    // An array counts as present even with no items, so its wrapper element is written empty.
    return (p.marks & (pmRepeated | pmWrapped)) || v.record || v.ref;
  default:
    return true;
  }
}

// A value put through a base class's view of a redeclared property that this class's
// property cannot write: refused, never dropped.
[[noreturn]] void ShapeError(const TPropInfo& p, const QString& why)
{
  throw EKorError(QStringLiteral("'%1' alanı yazılamadı: %2").arg(QString::fromUtf8(p.xmlName), why));
}

// Compares the storage slots in use with what the property can write. For example, a list in
// v.records for a single-valued property is refused here instead of being silently ignored by
// WriteChild.
void CheckShape(const TPropInfo& p, const TSoapValue& v)
{
  if (p.kind == TPropKind::Record) {
    const bool many = p.marks & (pmRepeated | pmWrapped);
    if (!many && !v.records.empty())
      ShapeError(p, QStringLiteral("bu sınıfta tek bir değer alır, %1 öğe verilmiş").arg(v.records.size()));
    if (many && v.record)
      ShapeError(p, QStringLiteral("bu sınıfta bir dizidir, tek değer verilmiş"));
    auto check = [&](const TRemotable* r) {
      if (r && p.recordClass && !p.recordClass->Accepts(r->SoapClass()))
        ShapeError(p, QStringLiteral("'%1' sınıfı bu alanın '%2' sınıfından türemiyor")
                          .arg(QString::fromUtf8(r->SoapClass().xmlName), QString::fromUtf8(p.recordClass->xmlName)));
    };
    check(v.record.get());
    for (const auto& r : v.records)
      check(r.get());
  } else if (p.kind == TPropKind::Enum && !v.text.isNull()) {
    // The test is for a null text, not an empty one: an empty text that was set on purpose counts
    // as given and is refused too.
    ShapeError(p, QStringLiteral("bu sınıfta kapalı bir listedir, metin verilmiş: '%1'").arg(v.text.left(80)));
  } else if (p.kind != TPropKind::Xml && p.kind != TPropKind::Text && !v.text.isNull()) {
    ShapeError(p, QStringLiteral("bu sınıfta metin değildir, metin verilmiş: '%1'").arg(v.text.left(80)));
  }
}

void WriteNil(TSoapWriter& w, const QString& ns, const QString& name)
{
  w.StartElement(ns, name);
  // Attribute declares the xsi prefix on this very element when no open element has done so.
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

// Declared ahead because WriteChild and WriteRecordImpl call each other for nested records.
void WriteRecordImpl(TSoapWriter& w, const TRemotable& rec, const QString& ns, const QString& name,
                     const QString& mustUnderstandNs, const TClassInfo* declared);

// One text, number, date ... element of a property or an array item.
void WriteValueElement(TSoapWriter& w, const TPropInfo& p, const QString& ns, const QString& name, const QString& text)
{
  // An Xml value holds its whole element, so the fragment's own name is written; ns and name serve
  // only when there is no fragment.
  if (p.kind == TPropKind::Xml) {
    if (!text.isEmpty())
      w.RawXml(text);
    else if (p.marks & pmNillable)
      WriteNil(w, ns, name);
    else
      WriteTextElement(w, ns, name, {});
    return;
  }
  WriteTextElement(w, ns, name, text);
}

// A child element of a record, or a parameter of an operation: everything but attributes
// and element text.
void WriteChild(TSoapWriter& w, const TPropInfo& p, const TSoapValue& v, const QString& childNs)
{
  const QString xmlName = QString::fromUtf8(p.xmlName);
  const bool record = p.kind == TPropKind::Record;
  // Runs before anything of this child is written, so a refused value leaves no half-written
  // element of its own.
  CheckShape(p, v);
  // Writes the items under the given name: the property's own for a repeated element, the item
  // name inside a wrapper. Null records in a list are passed over, not written as nil.
  auto writeItems = [&](const QString& name) {
    if (record) {
      for (const auto& item : v.records)
        if (item)
          WriteRecordImpl(w, *item, childNs, name, {}, p.recordClass);
      for (const TRemotable* item : v.refs)
        if (item)
          WriteRecordImpl(w, *item, childNs, name, {}, p.recordClass);
    } else {
      for (const QString& t : v.texts)
        WriteValueElement(w, p, childNs, name, t);
    }
  };
  // Comes before the Written test: an array without a wrapper shows itself only by its items, so
  // an empty one leaves no trace in the XML.
  if (p.marks & pmRepeated) {
    writeItems(xmlName);
    return;
  }
  if (!Written(p, v))
    return;
  if (p.marks & pmWrapped) {
    w.StartElement(childNs, xmlName);
    writeItems(QString::fromUtf8(p.itemName));
    w.EndElement();
  } else if (record) {
    // A record the value owns goes before a borrowed one; the borrowed pointer is how the
    // parameters of a call arrive.
    const TRemotable* r = v.record ? v.record.get() : v.ref;
    // An absent record becomes a nil element if the schema mark allows it, otherwise an empty
    // element, unless the property is to be left out when empty.
    if (r)
      WriteRecordImpl(w, *r, childNs, xmlName, {}, p.recordClass);
    else if (p.marks & pmNillable)
      WriteNil(w, childNs, xmlName);
    else if (!(p.marks & pmOmitEmpty))
      WriteTextElement(w, childNs, xmlName, {});
  } else if ((p.marks & pmNullAsNil) && p.kind == TPropKind::Text && v.text.isNull()) {
    // Here a null text and an empty one differ: null is written as nil, empty as an element
    // without content.
    WriteNil(w, childNs, xmlName);
  } else {
    WriteValueElement(w, p, childNs, xmlName, ScalarText(p, v));
  }
}

// Goes over the properties three times, for attributes, element text and children, because a
// stream writer takes attributes only while the start tag is open. Children are written in index
// order, so base class members precede derived ones.
void WriteRecordImpl(TSoapWriter& w, const TRemotable& rec, const QString& ns, const QString& name,
                     const QString& mustUnderstandNs, const TClassInfo* declared)
{
  // A record that writes itself is responsible for its whole element: the name, the mustUnderstand
  // mark and the type given here are not applied.
  if (rec.SoapWriteSelf(w))
    return;
  const TClassInfo& cls = rec.SoapClass();
  const int n = cls.TotalCount();
  w.StartElement(ns, name);
  if (!mustUnderstandNs.isEmpty())
    w.Attribute(mustUnderstandNs, QStringLiteral("mustUnderstand"), QStringLiteral("1"));
  // The type is named only when the record's class differs from the declared one, compared by the
  // address of the class table. Without a declared class, as for headers, no type is written.
  if (declared && declared != &cls) {
    // The reader builds the class that the type names.
    const QString typeNs = cls.ns ? QString::fromUtf8(cls.ns) : QString();
    const QString local = QString::fromUtf8(cls.xmlName);
    const QString xsi = QString::fromLatin1(kXsiNs);
    // Prefix may add a declaration to the start tag, so it is called while the tag is open. A
    // class without a namespace is named by its bare local name.
    const QString prefix = typeNs.isEmpty() ? QString() : w.Prefix(typeNs);
    w.Attribute(xsi, QStringLiteral("type"), prefix.isEmpty() ? local : prefix + u':' + local);
  }
  for (int i = 0; i < n; ++i) {
    const TPropInfo& p = cls.Prop(i);
    const TSoapValue& v = rec.SoapValue(i);
    if (!(p.marks & pmAttribute) || !Written(p, v))
      continue;
    CheckShape(p, v);
    // An attribute carries a prefix only when marked qualified; an unprefixed attribute belongs to
    // no namespace.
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
    if (!(p.marks & (pmAttribute | pmContent)))
      WriteChild(w, p, rec.SoapValue(i), ChildNs(p, DeclaringClass(cls, i).ns));
  }
  w.EndElement();
}

// ---------------------------------------------------------------- reader

bool IsNil(const QXmlStreamReader& r)
{
  // Both spellings of a true xsd:boolean count.
  const auto nil = r.attributes().value(QLatin1String(kXsiNs), QLatin1String("nil"));
  return nil == QLatin1String("true") || nil == QLatin1String("1");
}

// Matches by local name alone, without looking at the namespace. Gives the first match or -1, and
// never a property that holds the element's text.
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

// The text of the element the reader stands on, child elements' text included; without
// recursion, so that nesting costs no stack. Stands on its end element on return.
QString ReadText(QXmlStreamReader& r, const TPropInfo& p, int depth)
{
  QString out;
  // The element the reader stands on is already open, so the count starts at 1 and reaches 0 at
  // its end tag.
  int level = 1;
  while (level > 0) {
    switch (r.readNext()) {
    case QXmlStreamReader::StartElement:
      // With a limit of 5 and an element at depth 3, one nested level passes (3 + 1 = 4) and a
      // second is refused (3 + 2 = 5).
      if (depth + level >= Limits().maxDepth)
        TooDeep();
      ++level;
      break;
    case QXmlStreamReader::EndElement:
      --level;
      break;
    case QXmlStreamReader::Characters:
    case QXmlStreamReader::EntityReference:
      out += r.text();
      CheckSize(p, out.size());
      break;
    case QXmlStreamReader::Invalid:
    case QXmlStreamReader::EndDocument:
      XmlError(r);
    default:
      break;
    }
  }
  return out;
}

// The element the reader stands on, kept whole as XML. Every namespace prefix it uses is
// declared inside it, so that it can be written anywhere as it stands.
QString CaptureXml(QXmlStreamReader& r, const TPropInfo& p, int depth)
{
  QString out;
  QXmlStreamWriter x(&out);
  std::vector<std::vector<QString>> scopes;  // prefixes declared in the fragment
  auto declared = [&scopes](const QString& prefix) {
    for (const auto& s : scopes)
      for (const QString& d : s)
        if (d == prefix)
          return true;
    return false;
  };
  int level = 0;
  // The reader already stands on the start tag, so the current token is handled before the next is
  // read. The loop leaves before reading on, which keeps the reader on the matching end tag as the
  // callers expect.
  do {
    switch (r.tokenType()) {
    case QXmlStreamReader::StartElement: {
      if (depth + level >= Limits().maxDepth)
        TooDeep();
      ++level;
      x.writeStartElement(r.qualifiedName().toString());
      // The scope must exist before declare runs, as declare records each prefix in the last one.
      scopes.emplace_back();
      auto declare = [&](const QString& prefix, const QString& uri) {
        if (prefix == QLatin1String("xml") || declared(prefix))
          return;
        if (prefix.isEmpty() && uri.isEmpty() && scopes.size() == 1)
          return;
        x.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix, uri);
        scopes.back().push_back(prefix);
      };
      // The element's own declarations come first; the calls after them then add only the prefixes
      // that were inherited from outside the fragment. The attributes follow separately because
      // the reader does not list declarations among them.
      for (const auto& d : r.namespaceDeclarations())
        declare(d.prefix().toString(), d.namespaceUri().toString());
      declare(r.prefix().toString(), r.namespaceUri().toString());
      for (const auto& a : r.attributes())
        if (!a.prefix().isEmpty())
          declare(a.prefix().toString(), a.namespaceUri().toString());
      for (const auto& a : r.attributes())
        x.writeAttribute(a.qualifiedName().toString(), a.value().toString());
      break;
    }
    case QXmlStreamReader::EndElement:
      --level;
      scopes.pop_back();
      x.writeEndElement();
      break;
    case QXmlStreamReader::Invalid:
    case QXmlStreamReader::EndDocument:
      XmlError(r);
    default:
      CopyContentToken(r, x);
      break;
    }
    // The whole output counts, tags and declarations included, not just the text.
    CheckSize(p, out.size());
    if (level == 0)
      break;
    r.readNext();
  } while (true);
  return out;
}

void ReadRecordAt(QXmlStreamReader& r, TRemotable& rec, int depth);

// The namespace declarations in scope of the records being read, outermost first: a type
// name's prefix may be declared on any ancestor (the envelope, the document's root).
thread_local std::vector<std::pair<QString, QString>> t_scope;

// Remembers how long t_scope was and cuts it back on leaving, also when an exception passes
// through. Guards have to end in the reverse order of their creation, which local variables
// ensure.
struct TScopeGuard {
  size_t size = t_scope.size();
  TScopeGuard() = default;
  explicit TScopeGuard(const QXmlStreamReader& r) { Push(r); }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;
  ~TScopeGuard() { t_scope.resize(size); }
  // Adds declarations without a guard of their own; the guard around the caller removes them.
  static void Push(const QXmlStreamReader& r)
  {
    for (const auto& d : r.namespaceDeclarations())
      t_scope.emplace_back(d.prefix().toString(), d.namespaceUri().toString());
  }
};

// The namespace of a prefix in scope; null when it is declared nowhere.
QString ScopeNs(QStringView prefix)
{
  // Searched from the end, so that the innermost declaration of a prefix wins. An empty prefix
  // finds the default namespace.
  for (auto d = t_scope.rbegin(); d != t_scope.rend(); ++d)
    if (d->first == prefix)
      return d->second;
  return {};
}

// A new record of the declared class, or of the class its xsi:type names.
std::unique_ptr<TRemotable> ReadNew(QXmlStreamReader& r, const TClassInfo& declared, int depth)
{
  if (depth >= Limits().maxDepth)
    TooDeep();
  const TClassInfo* cls = &declared;
  const QStringView type = r.attributes().value(QLatin1String(kXsiNs), QLatin1String("type"));
  if (!type.isEmpty()) {
    // "ns1:kayit" is split into "ns1" and "kayit"; without a colon the prefix is empty and the
    // default namespace applies.
    const qsizetype colon = type.indexOf(u':');
    const QStringView prefix = colon < 0 ? QStringView() : type.left(colon);
    const QStringView local = colon < 0 ? type : type.mid(colon + 1);
    QString ns = ScopeNs(prefix);  // lenient where the prefix is declared nowhere
    // This element's own declarations are not in t_scope yet, since the guard is made further
    // down, so they are looked at here and override the outer ones.
    for (const auto& d : r.namespaceDeclarations())
      if (d.prefix() == prefix)
        ns = d.namespaceUri().toString();
    cls = FindClass(local, ns, declared);
    // A type with the declared class's own name is accepted even if the lookup by namespace found
    // nothing.
    if (!cls && local == QLatin1String(declared.xmlName))
      cls = &declared;
    if (!cls)
      throw EKorError(QStringLiteral("Servisin cevabındaki xsi:type '%1' bilinen bir sınıfı adlandırmıyor (beklenen: %2 ya da ondan türeyen bir sınıf).")
                          .arg(type.left(80).toString(), QString::fromUtf8(declared.xmlName)));
  }
  std::unique_ptr<TRemotable> rec(cls->create());
  // Made before the members are read, so that type names inside this record can use the prefixes
  // declared on its element.
  TScopeGuard scope(r);
  ReadRecordAt(r, *rec, depth);
  return rec;
}

// Stores the element the reader stands on into the value of its property.
void ReadInto(QXmlStreamReader& r, const TPropInfo& p, TSoapValue& v, int depth)
{
  const bool record = p.kind == TPropKind::Record;
  const bool xml = p.kind == TPropKind::Xml;
  // An array of plain values is held as texts; each item of a kind other than text is still
  // read as that kind first, so that one that is not of it is refused like a single value.
  const auto item = [&](int at) {
    if (xml)
      return CaptureXml(r, p, at);
    QString t = ReadText(r, p, at);
    if (p.kind != TPropKind::Text) {
      // A throwaway value: only the refusal matters, and the original text is what gets stored.
      TSoapValue check;
      SetScalar(p, check, t);
    }
    return t;
  };
  // Called once for each element, so every call adds one item to the list.
  if (p.marks & pmRepeated) {
    if (record)
      v.records.push_back(ReadNew(r, *p.recordClass, depth));
    else
      v.texts << item(depth);
    v.assigned = true;
  } else if (p.marks & pmWrapped) {
    // Each child of the wrapper is an item, whatever its name. Nil items are skipped, so the list
    // can be shorter than the number of elements.
    while (r.readNextStartElement()) {
      if (IsNil(r))
        r.skipCurrentElement();
      else if (record)
        v.records.push_back(ReadNew(r, *p.recordClass, depth + 1));
      else
        v.texts << item(depth + 1);
    }
    // The loop stops in the same way at the wrapper's end tag and at a broken document; only this
    // test tells them apart.
    if (r.hasError())
      XmlError(r);
    v.assigned = true;
  } else if (record) {
    v.record = ReadNew(r, *p.recordClass, depth);
    v.assigned = true;
  } else if (xml) {
    v.text = CaptureXml(r, p, depth);
    v.assigned = true;
  } else {
    SetScalar(p, v, ReadText(r, p, depth));
  }
}

// Fills the record from the element the reader stands on and leaves the reader on its end tag.
// Attributes the class does not know are ignored.
void ReadRecordAt(QXmlStreamReader& r, TRemotable& rec, int depth)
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
  bool ended = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isEndElement()) {
      ended = true;
      break;
    }
    if (r.isCharacters()) {
      // Text in a class without a content property is passed over, such as the line breaks between
      // child elements.
      if (contentIndex >= 0) {
        content += r.text();
        CheckSize(cls.Prop(contentIndex), content.size());
      }
      continue;
    }
    if (!r.isStartElement())
      continue;
    // If members 2 and 5 are both named "kod", the first such element goes to 2 and the next,
    // finding 2 assigned, to 5.
    int i = FindProp(cls, r.name(), false);
    // Members sharing one XML name take the elements in turn: the first not yet given.
    for (int k = i + 1; i >= 0 && k < n && rec.SoapValue(i).assigned && !(cls.Prop(i).marks & pmRepeated); ++k)
      if (!(cls.Prop(k).marks & (pmAttribute | pmContent)) && r.name() == QLatin1String(cls.Prop(k).xmlName))
        i = k;
    // An unknown element is skipped, and so is a nil one, which leaves its member unassigned with
    // the default value.
    if (i < 0 || IsNil(r)) {
      // Skipping is a flat walk, but an unknown subtree is held to the same depth.
      int level = 1;
      while (level > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && ++level + depth >= Limits().maxDepth)
          TooDeep();
        if (r.isEndElement())
          --level;
      }
      continue;
    }
    ReadInto(r, cls.Prop(i), rec.SoapValue(i), depth + 1);
  }
  // Without the record's own end tag the document was cut short or malformed, and the half-filled
  // record is refused.
  if (!ended)
    XmlError(r);
  // Runs even when the element had no text, so the content property is always put through the
  // check of its kind.
  if (contentIndex >= 0)
    SetScalar(cls.Prop(contentIndex), rec.SoapValue(contentIndex), content);
}

}  // namespace

void SetReadLimits(const TReadLimits& limits)
{
  Limits() = limits;
}

// The reference shows the live limits: a later SetReadLimits changes what it reads.
const TReadLimits& ReadLimits()
{
  return Limits();
}

void WriteRecord(TSoapWriter& w, const TRemotable& record, const QString& ns, const QString& name)
{
  // No declared class is passed, so the outermost element gets no type even for a derived record.
  WriteRecordImpl(w, record, ns, name, {}, nullptr);
}

void ReadRecord(QXmlStreamReader& r, TRemotable& rec)
{
  ReadRecordAt(r, rec, 0);
}

QByteArray RecordToXml(const TRemotable& record, const QString& ns, const QString& name)
{
  QByteArray out;
  QXmlStreamWriter xml(&out);
  TSoapWriter w(xml);
  WriteRecord(w, record, ns, name);
  return out;
}

QByteArray RecordToXmlDefaultNs(const TRemotable& record, const QString& ns, const QString& name)
{
  QByteArray out;
  QXmlStreamWriter xml(&out);
  TSoapWriter w(xml);
  // Both declarations wait for the root tag that WriteRecord opens. The empty prefix makes names
  // in this namespace come out bare.
  w.Declare(ns, QString());
  w.Declare(QString::fromLatin1(kXsiNs), QStringLiteral("xsi"));
  WriteRecord(w, record, ns, name);
  return out;
}

std::unique_ptr<TRemotable> RecordFromXml(const QByteArray& xml, const TClassInfo& cls)
{
  QXmlStreamReader r(xml);
  if (!r.readNextStartElement())
    throw EKorError(QStringLiteral("XML okunamadı: ") + XmlWhy(r, QStringLiteral("XML okunamadı")));
  // The name of the root element is not compared with the class; only a type named on it can
  // change which class is made.
  return ReadNew(r, cls, 0);
}

// ---------------------------------------------------------------- envelope

QByteArray BuildRequest(const TServiceInfo& service, const TOperationInfo& op, const TSoapValue* args,
                        const TSoapHeaders& headers)
{
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.writeStartDocument();
  TSoapWriter w(xml);
  const QString envNs = QString::fromLatin1(service.version == TSoapVersion::Soap12 ? kSoap12EnvNs : kSoap11EnvNs);
  const bool soap12 = service.version == TSoapVersion::Soap12;
  // The service table can list its own prefixes, separated by blanks, to be declared on the
  // Envelope tag.
  const QString prefixes = QString::fromLatin1(service.envelope ? service.envelope : "SOAP-ENV xsd xsi");
  for (const QString& p : prefixes.split(u' ', Qt::SkipEmptyParts)) {
    // A null result stands for the envelope namespace, which depends on the SOAP version. Any word
    // other than the three named here is bound to the XML Schema namespace.
    const char* ns = p == QLatin1String("SOAP-ENV")   ? nullptr
                     : p == QLatin1String("SOAP-ENC") ? (soap12 ? kSoap12EncNs : kSoap11EncNs)
                     : p == QLatin1String("xsi")      ? kXsiNs
                                                      : kXsdNs;
    w.Declare(ns ? QString::fromLatin1(ns) : envNs, p);
  }
  w.StartElement(envNs, QStringLiteral("Envelope"));
  if (!headers.Pending().empty()) {
    w.StartElement(envNs, QStringLiteral("Header"));
    for (const auto& h : headers.Pending()) {
      // An entry has either a writer or a record, as the two forms of Send ensure, so the record
      // is used below without a test.
      if (h.writer) {
        h.writer->WriteHeader(w, envNs);
        continue;
      }
      const TClassInfo& cls = h.record->SoapClass();
      WriteRecordImpl(w, *h.record, cls.ns ? QString::fromUtf8(cls.ns) : QString(), QString::fromUtf8(cls.xmlName),
                      h.mustUnderstand ? envNs : QString(), nullptr);
    }
    w.EndElement();
  }
  w.StartElement(envNs, QStringLiteral("Body"));
  if (op.literal) {
    // The message record is the body element itself, in its class's namespace.
    for (int i = 0; i < op.paramCount; ++i) {
      const TPropInfo& p = op.params[i];
      // A message class without a namespace, or a parameter that is not a record, falls back to
      // the service's namespace.
      const char* ns = p.recordClass && p.recordClass->ns ? p.recordClass->ns : service.ns;
      WriteChild(w, p, args[i], ChildNs(p, ns));
    }
  } else {
    // Declared right before the operation element opens, so that it lands on that tag and Bind
    // picks this prefix instead of making one up.
    if (service.operationPrefix)
      w.Declare(QString::fromUtf8(service.ns), QString::fromLatin1(service.operationPrefix));
    // In this style the parameters sit inside an element named after the operation.
    w.StartElement(QString::fromUtf8(service.ns), QString::fromUtf8(op.name));
    for (int i = 0; i < op.paramCount; ++i)
      WriteChild(w, op.params[i], args[i], ChildNs(op.params[i], service.ns));
    w.EndElement();
  }
  w.EndElement();
  w.EndElement();
  xml.writeEndDocument();
  return out;
}

QByteArray BuildRequest(const TServiceInfo& service, const TOperationInfo& op, const TRemotable* const* args,
                        const TSoapHeaders& headers)
{
  // The values only borrow the records, which is enough because the request is complete on return.
  std::vector<TSoapValue> values(size_t(op.paramCount));
  for (int i = 0; i < op.paramCount; ++i)
    values[size_t(i)].ref = args[i];
  return BuildRequest(service, op, values.data(), headers);
}

namespace {

// outer: the elements around the fault element, which count towards the depth limit.
[[noreturn]] void RaiseFault(QXmlStreamReader& r, const TServiceInfo& service, int outer)
{
  QString code, text, detail;
  std::shared_ptr<const TRemotable> record;
  // Counts the fault element itself, so its end tag brings depth back to outer and ends the loop.
  // ReadText and the detail loop consume their own end tags, which is why those branches leave
  // depth alone.
  int depth = outer + 1;
  while (depth > outer && !r.atEnd()) {
    r.readNext();
    if (r.isEndElement()) {
      --depth;
      continue;
    }
    if (!r.isStartElement())
      continue;
    const auto name = r.name();
    static const TPropInfo kFaultText{"fault", "fault", TPropKind::Text, 0, nullptr, nullptr, nullptr};
    // SOAP 1.1 uses faultcode and faultstring, SOAP 1.2 Value and Text. Only the first Value and
    // Text are taken, so a subcode's Value does not replace the main code.
    if (name == QLatin1String("faultcode") || (name == QLatin1String("Value") && code.isEmpty())) {
      code = ReadText(r, kFaultText, depth).trimmed();
    } else if (name == QLatin1String("faultstring") || (name == QLatin1String("Text") && text.isEmpty())) {
      text = ReadText(r, kFaultText, depth).trimmed();
    } else if (name == QLatin1String("detail") || name == QLatin1String("Detail")) {
      while (r.readNextStartElement()) {
        // The first fault class of the service whose name fits the element is used, compared by
        // local name.
        const TClassInfo* cls = nullptr;
        for (int i = 0; i < service.faultCount && !cls; ++i)
          if (r.name() == QLatin1String(service.faults[i]->xmlName))
            cls = service.faults[i];
        if (!cls) {
          // Skipped as a flat walk, held to the same depth as everything else.
          for (int level = 1; level > 0 && !r.atEnd();) {
            r.readNext();
            if (r.isStartElement() && ++level + depth + 1 >= Limits().maxDepth)
              TooDeep();
            if (r.isEndElement())
              --level;
          }
          continue;
        }
        std::unique_ptr<TRemotable> rec;
        try {
          rec = ReadNew(r, *cls, depth + 1);
        } catch (const EKorError& e) {
          // A detail the reader refuses (an unknown enumeration value, say) does not hide
          // the fault: its own text goes first, what was wrong with the detail after it.
          if (text.isEmpty())
            throw;
          // Without a fault text the reader's error goes on unchanged to ParseResponse. With one,
          // this fault is thrown without a record, as none could be read.
          throw ESoapFault(text + QStringLiteral(" (") + e.Message() + u')', code, detail);
        }
        // If the fault class has a member named "message", its text becomes the detail; the first
        // one that is not empty is kept.
        const int i = FindProp(*cls, u"message", false);
        if (i >= 0 && detail.isEmpty())
          detail = rec->SoapValue(i).text;
        // Only the first record goes with the exception; later ones are read and freed.
        if (!record)
          record = std::move(rec);
      }
    } else {
      // Any other element, such as the Code and Reason of SOAP 1.2, is entered so that the names
      // inside it are found.
      if (++depth >= Limits().maxDepth)
        TooDeep();
    }
  }
  if (r.hasError())
    XmlError(r);
  // The message is never left empty: the detail steps in, and after it a fixed sentence.
  if (text.isEmpty())
    text = !detail.isEmpty() ? detail : QStringLiteral("Servis bir SOAP hatası döndürdü.");
  throw ESoapFault(text, code, detail, std::move(record));
}

}  // namespace

namespace {

// Walks to the Body, then returns the first element with the answer's name at any level inside it,
// so a wrapper around the answer needs no handling of its own.
TSoapValue ReadResponse(const TServiceInfo& service, const TOperationInfo& op, const QByteArray& answer)
{
  QXmlStreamReader r(answer);
  bool inBody = false;
  const QLatin1String answerElement(op.answer.xmlName);
  const bool record = op.answer.kind == TPropKind::Record;
  TScopeGuard scope;  // the envelope's and the body's declarations
  int depth = 0;      // open elements around the current one, held to the reader's limit
  while (!r.atEnd() && !r.hasError()) {
    r.readNext();
    if (r.isEndElement())
      --depth;
    if (!r.isStartElement())
      continue;
    if (++depth >= Limits().maxDepth)
      TooDeep();
    if (!inBody) {
      // Only these two enclose the answer for certain; declarations made within the Header must
      // not reach it.
      if (r.name() == QLatin1String("Envelope") || r.name() == QLatin1String("Body"))
        TScopeGuard::Push(r);
      inBody = r.name() == QLatin1String("Body");
      continue;
    }
    // Envelope is 1, Body 2 and Fault 3, so 2 elements lie around the fault. Tested before the
    // answer's name, so a fault wins.
    if (r.name() == QLatin1String("Fault"))
      RaiseFault(r, service, depth - 1);
    if (r.name() == answerElement) {
      TSoapValue v;
      if (!IsNil(r))
        ReadInto(r, op.answer, v, 0);
      // A nil answer still yields a record, with its members unset, so the caller has an object to
      // look at.
      if (record && !v.record)
        v.record.reset(op.answer.recordClass->create());
      return v;
    }
  }
  if (r.hasError())
    XmlError(r);
  // The document was well formed but held neither a fault nor the expected element.
  throw EKorError(QStringLiteral("Servisin cevabında \"%1\" bulunamadı.").arg(answerElement));
}

}  // namespace

TSoapValue ParseResponse(const TServiceInfo& service, const TOperationInfo& op, const QByteArray& answer)
{
  try {
    return ReadResponse(service, op, answer);
  } catch (const ESoapFault&) {
    // A fault is the service's own reply and goes on as it is, without the wrapping done below.
    throw;
  } catch (const EKorError& e) {
    // The whole answer is refused: the caller gets none of it. Which service and call it was
    // goes with what was wrong, to the user and to the log.
    const QString message = e.Message() + QStringLiteral(" (%1 servisinin %2 cevabı)")
                                              .arg(QString::fromUtf8(service.name), QString::fromUtf8(op.name));
    WriteLog(QStringLiteral("HATA_LOG"), message);
    // When the refusal concerned a single member, its name goes along with the exception;
    // otherwise the name is empty.
    const auto* value = dynamic_cast<const EKorDisDeger*>(&e);
    throw ESoapUnknownOutcome(message, value ? value->Alan() : QString());
  }
}

// A light test that reads only as far as the first element inside the Body. Broken XML, a missing
// Body or an empty one gives false, not an exception.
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
