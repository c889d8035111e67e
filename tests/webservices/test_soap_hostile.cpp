#include "HttpStandIn.h"
#include "KorDisDeger.h"
#include "SoapCall.h"
#include "SoapClient.h"
#include "SoapService.h"
#include "SoapValue.h"
#include "SoapXml.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <deque>

// Hostile answers to every generated client: the services and record classes are those the
// generated modules registered, so a new description is covered without a test of its own.
// Every scalar member of every record type (reached from an operation's answer, or read
// alone when no answer holds it) is given a text not of its kind, an empty element and a
// text one past its kind's limit; a text of 10 MB goes to a member of each short kind; and
// every operation of every service is called through a loopback stand-in whose answer is
// broken at one member. Each is refused naming the member (and, in an answer, the service
// and its operation), and nothing is read.
namespace {

using namespace Soap;

const QByteArray kEnvelopeStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="
                                  "\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsi="
                                  "\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>";
const QByteArray kEnvelopeEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

QByteArray Escaped(const QByteArray& t)
{
  QByteArray out = t;
  return out.replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
}

// A text of n bytes in one text node, built once per size.
const QByteArray& Big(qsizetype n)
{
  static QHash<qsizetype, QByteArray> made;
  auto it = made.find(n);
  if (it == made.end())
    it = made.insert(n, QByteArray(n, '7'));
  return *it;
}

struct THostile {
  const char* why;
  QByteArray text;
};

// What a member of its kind must refuse, besides a text too long for it (below). A text
// member takes any text; base64 and XML fragments hold documents.
QList<THostile> HostileTexts(const TPropInfo& p)
{
  switch (p.kind) {
  case TPropKind::Integer:
    return {{"a word", "abc"}, {"letters after digits", "12a"}, {"a decimal comma", "617,28"}, {"empty", ""}, {"past 32 bits", "2147483648"}};
  case TPropKind::Int64:
    return {{"a word", "abc"}, {"letters after digits", "12a"}, {"empty", ""}, {"past 64 bits", "9223372036854775808"}};
  case TPropKind::Double:
  case TPropKind::Decimal:
    return {{"a word", "abc"}, {"a decimal comma", "617,28"}, {"thousands", "1.234,50"}, {"empty", ""}, {"infinity", "INF"}, {"past a double", "1e999"}};
  case TPropKind::Boolean:
    return {{"a word", "evet"}, {"empty", ""}, {"a number", "2"}};
  case TPropKind::Date:
    return {{"a word", "abc"}, {"no such day", "2026-13-45"}, {"empty", ""}, {"a year too long", "99999-01-01"}};
  case TPropKind::DateTime:
    return {{"a word", "abc"}, {"no such day", "2026-13-45T10:00:00"}, {"empty", ""}, {"no such hour", "2026-01-01T25:00:00"}};
  case TPropKind::Enum:
    return {{"no such value", "abc"}, {"empty", ""}};
  case TPropKind::Base64:
    return {{"not base64", "@@@@"}};
  default:
    return {};
  }
}

// The longest text a member of its kind takes: a number, a truth value, a date or a list
// value is short; a text is held to the text limit, a document (base64, an XML fragment, a
// text marked large) to the element limit.
qsizetype Longest(const TPropInfo& p, const TReadLimits& l)
{
  switch (p.kind) {
  case TPropKind::Text:
    return (p.marks & pmLarge) ? l.maxElementChars : l.maxTextChars;
  case TPropKind::Xml:
  case TPropKind::Base64:
    return l.maxElementChars;
  default:
    return l.maxScalarChars;
  }
}

// A text one character past that: an XML fragment counts its tags.
QByteArray TooLong(const TPropInfo& p, const TReadLimits& l)
{
  const qsizetype n = Longest(p, l) + 1;
  if (p.kind == TPropKind::Xml)
    return "<x>" + Big(n) + "</x>";
  if (p.kind == TPropKind::Base64)
    return Big(n - n % 4 + 4);
  return Big(n);
}

// A text of the member's kind, for the members before it that share its XML name: the reader
// gives each element to the first of them not yet given.
QByteArray ValidText(const TPropInfo& p)
{
  switch (p.kind) {
  case TPropKind::Integer:
  case TPropKind::Int64:
  case TPropKind::Double:
  case TPropKind::Decimal:
    return "1";
  case TPropKind::Boolean:
    return "true";
  case TPropKind::Date:
    return "2026-01-01";
  case TPropKind::DateTime:
    return "2026-01-01T10:00:00";
  case TPropKind::Enum:
    return p.enumInfo->texts[0];
  default:
    return "x";
  }
}

// The elements that lead from the answer element to a record of the class.
struct TPath {
  QByteArray open, close;
};

// The record element holding member i with the text: an attribute, the element's own text,
// or a child element after the members that share its name.
QByteArray RecordWith(const QByteArray& name, const TClassInfo& cls, int i, const QByteArray& text)
{
  const TPropInfo& p = cls.Prop(i);
  const QByteArray xmlName = p.xmlName;
  if (p.marks & pmAttribute)
    return "<" + name + " " + xmlName + "=\"" + Escaped(text) + "\"/>";
  if (p.marks & pmContent)
    return "<" + name + ">" + Escaped(text) + "</" + name + ">";
  QByteArray before;
  for (int k = 0; k < i; ++k) {
    const TPropInfo& q = cls.Prop(k);
    if (!(q.marks & (pmAttribute | pmContent)) && xmlName == q.xmlName)
      before += q.kind == TPropKind::Record ? "<" + xmlName + "/>" : "<" + xmlName + ">" + ValidText(q) + "</" + xmlName + ">";
  }
  QByteArray value = "<" + xmlName + ">" + Escaped(text) + "</" + xmlName + ">";
  if (p.marks & pmWrapped)
    value = "<" + xmlName + "><" + QByteArray(p.itemName) + ">" + Escaped(text) + "</" + QByteArray(p.itemName) + "></" + xmlName + ">";
  return "<" + name + ">" + before + value + "</" + name + ">";
}

// Whether the reader can be given member i at all: a member after a repeated one of the same
// XML name never gets an element (the repeated one takes them all).
bool Reachable(const TClassInfo& cls, int i)
{
  const TPropInfo& p = cls.Prop(i);
  if (p.marks & (pmAttribute | pmContent))
    return true;
  for (int k = 0; k < i; ++k) {
    const TPropInfo& q = cls.Prop(k);
    if (!(q.marks & (pmAttribute | pmContent)) && QByteArray(q.xmlName) == p.xmlName && (q.marks & pmRepeated))
      return false;
  }
  return true;
}

// The element that breaks an answer of the operation at its first scalar member (going down
// its first record member while it has none), and that member's name. The text is the first
// hostile text of the member's kind, or one past its kind's limit for a text.
bool Breaking(const TPropInfo& p, const QByteArray& name, QByteArray& xml, QString& field, int depth = 0)
{
  if (p.kind != TPropKind::Record) {
    const QList<THostile> h = HostileTexts(p);
    const QByteArray bad = h.isEmpty() ? TooLong(p, ReadLimits()) : h.first().text;
    field = QString::fromUtf8(name);
    xml = (p.marks & pmWrapped) ? "<" + name + "><" + QByteArray(p.itemName) + ">" + Escaped(bad) + "</" +
                                      QByteArray(p.itemName) + "></" + name + ">"
                                : "<" + name + ">" + Escaped(bad) + "</" + name + ">";
    return true;
  }
  if (!p.recordClass || depth > 20)
    return false;
  const TClassInfo& cls = *p.recordClass;
  for (int i = 0; i < cls.TotalCount(); ++i)
    if (cls.Prop(i).kind != TPropKind::Record && Reachable(cls, i)) {
      const TPropInfo& q = cls.Prop(i);
      const QList<THostile> h = HostileTexts(q);
      field = QString::fromUtf8(q.xmlName);
      xml = RecordWith(name, cls, i, h.isEmpty() ? TooLong(q, ReadLimits()) : h.first().text);
      return true;
    }
  for (int i = 0; i < cls.TotalCount(); ++i) {
    const TPropInfo& q = cls.Prop(i);
    if (q.kind != TPropKind::Record || (q.marks & pmAttribute) || !Reachable(cls, i))
      continue;
    const bool wrapped = q.marks & pmWrapped;
    QByteArray inner;
    if (!Breaking(q, wrapped ? QByteArray(q.itemName) : QByteArray(q.xmlName), inner, field, depth + 1))
      continue;
    if (wrapped)
      inner = "<" + QByteArray(q.xmlName) + ">" + inner + "</" + QByteArray(q.xmlName) + ">";
    xml = "<" + name + ">" + inner + "</" + name + ">";
    return true;
  }
  return false;
}

// Values for an operation's parameters, as the runtime's call reads them: a record of its
// class as made, an empty list, zero, an empty text.
struct TArgs {
  struct TArg {
    std::unique_ptr<TRemotable> record;
    std::vector<const TRemotable*> refs;
    QStringList texts;
    QString text;
    double real = 0;
    bool boolean = false;
    QDateTime moment = QDateTime(QDate(2026, 1, 1), QTime(10, 0));
    QDate day = QDate(2026, 1, 1);
    QByteArray bytes;
    long long number = 0;
  };
  std::vector<TArg> values;
  std::vector<const void*> pointers;

  explicit TArgs(const TOperationInfo& op) : values(size_t(op.paramCount))
  {
    for (int i = 0; i < op.paramCount; ++i) {
      const TPropInfo& p = op.params[i];
      TArg& a = values[size_t(i)];
      const bool array = p.marks & (pmRepeated | pmWrapped);
      if (p.kind == TPropKind::Record && array)
        pointers.push_back(&a.refs);
      else if (p.kind == TPropKind::Record) {
        a.record.reset(p.recordClass->create());
        pointers.push_back(a.record.get());
      } else if (array)
        pointers.push_back(&a.texts);
      else if (p.kind == TPropKind::Text || p.kind == TPropKind::Xml)
        pointers.push_back(&a.text);
      else if (p.kind == TPropKind::Double || p.kind == TPropKind::Decimal)
        pointers.push_back(&a.real);
      else if (p.kind == TPropKind::Boolean)
        pointers.push_back(&a.boolean);
      else if (p.kind == TPropKind::DateTime)
        pointers.push_back(&a.moment);
      else if (p.kind == TPropKind::Date)
        pointers.push_back(&a.day);
      else if (p.kind == TPropKind::Base64)
        pointers.push_back(&a.bytes);
      else
        pointers.push_back(&a.number);
    }
  }
};

// Where a call's answer goes, in the type of the operation's answer.
struct TAnswerSlot {
  TRemotable* record = nullptr;
  QString text;
  double real = 0;
  bool boolean = false;
  QDateTime moment;
  QDate day;
  QByteArray bytes;
  long long number = 0;
  ~TAnswerSlot() { delete record; }
  void* For(const TPropInfo& p)
  {
    switch (p.kind) {
    case TPropKind::Record:
      return &record;
    case TPropKind::Text:
    case TPropKind::Xml:
      return &text;
    case TPropKind::Double:
    case TPropKind::Decimal:
      return &real;
    case TPropKind::Boolean:
      return &boolean;
    case TPropKind::DateTime:
      return &moment;
    case TPropKind::Date:
      return &day;
    case TPropKind::Base64:
      return &bytes;
    default:
      return &number;
    }
  }
};

// Reduced limits, so that a text one past its limit is small: the reader's checks are the
// same at any limit, and the real limits are tried with 10 MB below.
const TReadLimits kSmallLimits{200, 16384, 4096, 64};

}  // namespace

class TestSoapHostile : public QObject {
  Q_OBJECT

  // Where each record class was first found: the service, its operation and the path.
  struct TReach {
    const TServiceInfo* service;
    const TOperationInfo* op;
    TPath path;
  };
  QHash<const TClassInfo*, TReach> m_reached;
  std::vector<const TClassInfo*> m_classes;

  void Walk()
  {
    if (!m_reached.isEmpty())
      return;
    for (const TServiceInfo* s : RegisteredServices())
      for (int o = 0; o < s->operationCount; ++o) {
        const TOperationInfo& op = s->operations[o];
        if (op.answer.kind != TPropKind::Record)
          continue;
        std::deque<std::pair<const TClassInfo*, TPath>> todo;
        const QByteArray answer = op.answer.xmlName;
        todo.push_back({op.answer.recordClass, {"<" + answer + ">", "</" + answer + ">"}});
        while (!todo.empty()) {
          auto [cls, path] = todo.front();
          todo.pop_front();
          if (m_reached.contains(cls))
            continue;
          m_reached.insert(cls, {s, &op, path});
          for (int i = 0; i < cls->TotalCount(); ++i) {
            const TPropInfo& p = cls->Prop(i);
            if (p.kind != TPropKind::Record || !p.recordClass || (p.marks & pmAttribute) || !Reachable(*cls, i) ||
                m_reached.contains(p.recordClass))
              continue;
            const QByteArray n = p.xmlName;
            TPath next;
            if (p.marks & pmWrapped)
              next = {path.open + "<" + n + "><" + QByteArray(p.itemName) + ">",
                      "</" + QByteArray(p.itemName) + "></" + n + ">" + path.close};
            else
              next = {path.open + "<" + n + ">", "</" + n + ">" + path.close};
            todo.push_back({p.recordClass, next});
          }
        }
      }
    m_classes = RegisteredClasses();
  }

  // Gives member i of the class the text, inside an answer of the service that holds the
  // class or, for a class no answer holds, as a record read alone: an empty result when it
  // is refused naming the member (and the service and its operation), else what went wrong.
  QString Refused(const TClassInfo& cls, int i, const QByteArray& text, const char* why)
  {
    const TPropInfo& p = cls.Prop(i);
    const QString field = QString::fromUtf8(p.xmlName);
    const QString where = QStringLiteral("%1.%2 (%3)").arg(QString::fromUtf8(cls.name), field, QLatin1String(why));
    const auto reach = m_reached.constFind(&cls);
    if (reach != m_reached.constEnd()) {
      // Inside an answer of the service: the path's last element is the record's own.
      const qsizetype cut = reach->path.open.lastIndexOf('<');
      const QByteArray own = reach->path.open.mid(cut + 1, reach->path.open.size() - cut - 2);
      const QByteArray answer = kEnvelopeStart + reach->path.open.left(cut) + RecordWith(own, cls, i, text) +
                                reach->path.close.mid(own.size() + 3) + kEnvelopeEnd;
      try {
        ParseResponse(*reach->service, *reach->op, answer);
        return QStringLiteral("read: ") + where;
      } catch (const ESoapUnknownOutcome& e) {
        const QString told = QStringLiteral("(%1 servisinin %2 cevabı)")
                                 .arg(QString::fromUtf8(reach->service->name), QString::fromUtf8(reach->op->name));
        if (e.Field() != field || !e.Message().contains(QStringLiteral("'%1'").arg(field)) || !e.Message().contains(told))
          return where + QStringLiteral(": ") + e.Message().left(300);
      }
      return {};
    }
    try {
      RecordFromXml(RecordWith("x", cls, i, text), cls);
      return QStringLiteral("read: ") + where;
    } catch (const EKorDisDeger& e) {
      if (e.Alan() != field || !e.Message().contains(QStringLiteral("'%1'").arg(field)))
        return where + QStringLiteral(": ") + e.Message().left(300);
    }
    return {};
  }

  // Every scalar member the reader can be given, with its class and place.
  template <typename F>
  int EveryMember(F&& f)
  {
    int n = 0;
    for (const TClassInfo* cls : m_classes)
      for (int i = 0; i < cls->TotalCount(); ++i)
        if (cls->Prop(i).kind != TPropKind::Record && Reachable(*cls, i)) {
          ++n;
          f(*cls, i);
        }
    return n;
  }

private Q_SLOTS:
  void initTestCase()
  {
    SetReadLimits({});
    Walk();
    QVERIFY(RegisteredServices().size() >= 20);
    QVERIFY(m_classes.size() >= 500);
  }

  void cleanup() { SetReadLimits({}); }

  // Every scalar member of every record class, every hostile text of its kind: a word, a
  // decimal comma, letters after digits, no such day, an empty element, past its kind.
  void everyMemberRefusesWhatIsNotOfItsKind()
  {
    QStringList failed;
    int cases = 0;
    const int members = EveryMember([&](const TClassInfo& cls, int i) {
      for (const THostile& h : HostileTexts(cls.Prop(i))) {
        ++cases;
        if (QString f = Refused(cls, i, h.text, h.why); !f.isEmpty())
          failed << f;
      }
    });
    QVERIFY2(failed.isEmpty(), qPrintable(failed.mid(0, 20).join(u'\n')));
    QVERIFY(members > 1000);
    QVERIFY(cases > 2000);
  }

  // Every member, its text one past its kind's limit (under small limits: the same check).
  void everyMemberRefusesWhatIsTooLong()
  {
    SetReadLimits(kSmallLimits);
    QStringList failed;
    EveryMember([&](const TClassInfo& cls, int i) {
      if (QString f = Refused(cls, i, TooLong(cls.Prop(i), kSmallLimits), "too long"); !f.isEmpty())
        failed << f;
    });
    QVERIFY2(failed.isEmpty(), qPrintable(failed.mid(0, 20).join(u'\n')));
  }

  // A text of 10 MB under the real limits, for a member of a kind of each limit that holds
  // no document: a plain text, and the short kinds (a double, an integer, a truth value, a
  // time) the 10 MB each costs the XML parser keep to a few.
  void tenMegabytesAreRefused()
  {
    const QSet<int> tried{int(TPropKind::Text), int(TPropKind::Double), int(TPropKind::Integer), int(TPropKind::Boolean),
                          int(TPropKind::DateTime)};
    QSet<int> kinds;
    QStringList failed;
    EveryMember([&](const TClassInfo& cls, int i) {
      const TPropInfo& p = cls.Prop(i);
      if (!tried.contains(int(p.kind)) || (p.marks & pmLarge) || kinds.contains(int(p.kind)) || !m_reached.contains(&cls))
        return;
      kinds.insert(int(p.kind));
      if (QString f = Refused(cls, i, Big(10 * 1024 * 1024), "10 MB"); !f.isEmpty())
        failed << f;
    });
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));
    QCOMPARE(kinds, tried);
  }

  // Every operation of every service called through a loopback stand-in that answers with
  // its answer broken at one member: the call raises the unknown outcome naming the member
  // and the service, and the caller gets nothing.
  void everyOperationRefusesABrokenAnswer()
  {
    SetReadLimits(kSmallLimits);
    THttpStandIn standIn;
    QVERIFY(standIn.Start());
    QByteArray body;
    standIn.Route = [&](const THttpStandIn::TRequest&) {
      THttpStandIn::TAnswer a;
      a.body = body;
      a.contentType = "text/xml; charset=utf-8";
      return a;
    };
    QStringList failed;
    int calls = 0;
    for (const TServiceInfo* s : RegisteredServices())
      for (int o = 0; o < s->operationCount; ++o) {
        const TOperationInfo& op = s->operations[o];
        QByteArray broken;
        QString field;
        if (!Breaking(op.answer, op.answer.xmlName, broken, field))
          continue;
        const QString where = QStringLiteral("%1.%2").arg(QString::fromUtf8(s->name), QString::fromUtf8(op.name));
        body = kEnvelopeStart + broken + kEnvelopeEnd;
        TSoapClient client;
        TSoapInvoker* invoker = NewInvoker(*s, false, standIn.Url(QStringLiteral("/hostile")), &client);
        TArgs args(op);
        TAnswerSlot answer;
        ++calls;
        try {
          Invoke(*invoker, op, args.pointers.data(), answer.For(op.answer));
          failed << QStringLiteral("read: ") + where;
        } catch (const ESoapUnknownOutcome& e) {
          const QString told = QStringLiteral("(%1 servisinin %2 cevabı)").arg(QString::fromUtf8(s->name), QString::fromUtf8(op.name));
          if (e.Field() != field || !e.Message().contains(told))
            failed << where + QStringLiteral(" (") + field + QStringLiteral("): ") + e.Message().left(300);
        } catch (const EKorError& e) {
          failed << where + QStringLiteral(": ") + e.Message().left(300);
        }
        FreeInvoker(invoker);
        if (answer.record)
          failed << QStringLiteral("an answer was given: ") + where;
      }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.mid(0, 20).join(u'\n')));
    QVERIFY(calls > 100);
  }
};

QTEST_GUILESS_MAIN(TestSoapHostile)
#include "test_soap_hostile.moc"
