/*
 * Exercises the HL7 record classes and the Soap runtime's XML reader and writer in memory, with no
 * server involved. The class tables of the six modules are gathered in one array; the tests count
 * over it, compare the totals with fixed numbers, and create, fill, write, read and rewrite a
 * record of every class listed. Smaller cases build a record or read a short document and compare
 * what Write gives with a stored answer, while the rest check single members after reading and the
 * inputs that must be refused with EKorError. Write, Read and Doc are the common path for nearly
 * all of them. The tests share no records; the one process-wide setting they touch, the default
 * locale, is put back within its test.
 */
#include "KorError.h"
#include "SoapGolden.h"
#include "SoapXml.h"
#include "hl7Anlati.h"
#include "hl7Belge.h"
#include "hl7Kap.h"
#include "hl7Katilim.h"
#include "hl7Kayit.h"
#include "hl7Mesaj.h"
#include "hl7Veri.h"
#include "Hl7Sarmal.h"

#include <QSet>

#include <QLocale>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>

using namespace Soap;
using namespace hl7Veri;
using namespace hl7Anlati;

namespace {

// Write declares this as the default namespace and registryNames looks classes up in it. Doc
// spells its own namespace out, so a change here does not reach the documents that are read.
const QString kNs = QString::fromLatin1(HL7_NS);

// Counts over the generated tables, by the kinds and marks of the model.
struct TCounts {
  // The counters from text to repeated exclude each other: a property raises at most one of them,
  // so together they must add up to props. The marks on the next line overlap freely with these
  // and with each other, except that a property is either optional or required.
  int classes = 0, props = 0, text = 0, enumerated = 0, int64 = 0, real = 0, binary = 0, object = 0, repeated = 0,
      attributes = 0, optional = 0, required = 0, nillable = 0, renamed = 0;
};

// The model's modules, in the order they build on each other.
struct TFamily {
  // This list is walked by classCount, whereas named and arrays below carry no count and are
  // walked up to their closing null pointer.
  const TClassInfo* const* classes;
  int classCount;
  const char* const* named;
  const char* const* arrays;
  int literals;
};
// Aggregate initialisation by position: the five values must stay in the order of the fields of
// TFamily, since two of them are of the same pointer type and a swap would compile.
#define HL7_FAMILY(M) \
  TFamily { M::kModuleClasses, M::kModuleClassCount, M::kModuleNamedTypes, M::kModuleArrayTypes, M::kModuleLiteralClassCount }
// The position in this array is the family number used by the rows of counts_data, and
// roundTrip_data treats entry 0 separately. A module inserted in the middle shifts the numbers of
// all that follow.
const TFamily kFamilies[] = {HL7_FAMILY(hl7Veri), HL7_FAMILY(hl7Anlati), HL7_FAMILY(hl7Katilim), HL7_FAMILY(hl7Kayit),
                             HL7_FAMILY(hl7Belge), HL7_FAMILY(hl7Mesaj)};
#undef HL7_FAMILY
constexpr int kFamilyCount = int(sizeof(kFamilies) / sizeof(kFamilies[0]));

// Adds to what c already holds and never resets it, which lets Count run it over several modules
// for the total of the model.
void CountInto(TCounts& c, const TClassInfo* const* classes, int count)
{
  for (int k = 0; k < count; ++k) {
    const TClassInfo& cls = *classes[k];
    ++c.classes;
    for (int i = 0; i < cls.propCount; ++i) {
      const TPropInfo& p = cls.props[i];
      ++c.props;
      // Tested before the kinds, so an array of records counts as repeated and not also as object.
      // The sum check in counts() depends on this, and a kind that none of the branches names
      // would raise props alone and make that check fail.
      if (p.marks & pmRepeated)
        ++c.repeated;
      else if (p.kind == TPropKind::Text)
        ++c.text;
      else if (p.kind == TPropKind::Enum || p.kind == TPropKind::Boolean)
        ++c.enumerated;
      else if (p.kind == TPropKind::Int64)
        ++c.int64;
      else if (p.kind == TPropKind::Double)
        ++c.real;
      else if (p.kind == TPropKind::Base64)
        ++c.binary;
      else if (p.kind == TPropKind::Record || p.kind == TPropKind::Xml)
        ++c.object;
      c.attributes += (p.marks & pmAttribute) ? 1 : 0;
      // Arrays count by their optional mark as every other property does.
      ((p.marks & pmOptional) ? c.optional : c.required) += 1;
      c.nillable += (p.marks & pmNillable) ? 1 : 0;
      // qstrcmp may return a negative number for a difference, so the result is turned into 0 or 1
      // before it is added.
      c.renamed += qstrcmp(p.name, p.xmlName) ? 1 : 0;
    }
  }
}

// One family, or (family -1) the whole model.
TCounts Count(int family)
{
  TCounts c;
  // Any negative family takes in all modules; otherwise one index matches, and an index past the
  // end leaves every count at zero.
  for (int f = 0; f < kFamilyCount; ++f)
    if (family < 0 || f == family)
      CountInto(c, kFamilies[f].classes, kFamilies[f].classCount);
  return c;
}

// Fills every slot of a record: texts, numbers, enumerations at their last value, two items
// per array, records to a small depth.
void Fill(TRemotable& rec, int depth)
{
  // The class comes from the object itself, not from the static type of the reference, so the same
  // function fills a child made through recordClass and a record made from the tables.
  const TClassInfo& cls = rec.SoapClass();
  for (int i = 0; i < cls.TotalCount(); ++i) {
    const TPropInfo& p = cls.Prop(i);
    TSoapValue& v = rec.SoapValue(i);
    const bool many = p.marks & pmRepeated;
    // Set ahead of the switch for all kinds; the record case takes it back where the depth ends.
    v.assigned = true;
    switch (p.kind) {
    case TPropKind::Text:
      // The slot number makes the value different in each slot of a record, t3 in slot 3, so a
      // text that lands in the wrong member changes the second writing.
      v.text = QStringLiteral("t%1").arg(i);
      break;
    case TPropKind::Int64:
      // Well below the 32-bit minimum of -2147483648: slot 2 gets -9000000002, which a reader or
      // writer narrowing to int would spoil.
      v.number = -9000000000LL - i;
      break;
    case TPropKind::Double:
      // A quarter plus a small whole number is exact in binary, so the value has a short decimal
      // form and comes back without rounding.
      v.real = 0.25 + i;
      break;
    case TPropKind::Boolean:
      v.boolean = true;
      break;
    case TPropKind::Base64:
      // The length is given explicitly, and the byte 0xff cannot occur in valid UTF-8, so the
      // bytes would not survive being handled as text.
      v.bytes = QByteArray("\x01\x02\xff", 3);
      break;
    case TPropKind::Enum:
      // Enumeration values are held as positions from zero: with count 3 the last one is 2.
      v.number = p.enumInfo->count - 1;
      break;
    case TPropKind::Xml: {
      // A raw slot holds the complete element, its own tag included. The attribute, the text on
      // both sides and the empty child show whether mixed content passes through unchanged.
      const QString x = QStringLiteral("<%1 xmlns=\"%2\" a=\"1\">x<b/>y</%1>").arg(QString::fromUtf8(p.xmlName), kNs);
      if (many)
        v.texts << x << x;
      else
        v.text = x;
      break;
    }
    case TPropKind::Record:
      // The record under test is at depth 0, its children at 1 and theirs at 2, where record slots
      // stay empty. Without the limit a class that can contain itself, as nested content elements
      // do, would recurse without end, with two items per array at each level.
      if (depth >= 2) {
        // Undoes the flag set above, so the slot counts as absent and not as given with a null
        // record.
        v.assigned = false;
        break;
      }
      for (int n = 0; n < (many ? 2 : 1); ++n) {
        // create() hands over a bare pointer, which is owned from this line on; the child is
        // filled first and then moved into the slot of its parent.
        std::unique_ptr<TRemotable> child(p.recordClass->create());
        Fill(*child, depth + 1);
        if (many)
          v.records.push_back(std::move(child));
        else
          v.record = std::move(child);
      }
      break;
    default:
      break;
    }
  }
}

// The default name x is also the root that Doc writes. Cases that join several results with + get
// a run of elements with more than one root, good for comparing as text but not for reading back.
QByteArray Write(const TRemotable& rec, const char* name = "x")
{
  return RecordToXmlDefaultNs(rec, kNs, QString::fromLatin1(name));
}

// The reader returns an owning pointer to the base, and release() passes that ownership to the
// typed pointer. The cast is not checked; it relies on the reader having made a T, whose class
// description it was given.
template <class T>
std::unique_ptr<T> Read(const QByteArray& xml)
{
  auto rec = RecordFromXml(xml, T::StaticClass());
  return std::unique_ptr<T>(static_cast<T*>(rec.release()));
}

// The start tag is left open on purpose of the callers' text: body begins with the root's
// attributes, if any, and then the closing bracket, as in the section read with an ID on its root.
// The xsi prefix is bound here for the bodies that use xsi:type or xsi:nil.
QByteArray Doc(const char* body)
{
  return QByteArray("<x xmlns=\"urn:hl7-org:v3\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"") + body + "</x>";
}

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data: the latter builds the rows,
// and the test runs once per row, fetching its columns by name. The column names and types in both
// must therefore agree.
class TestHl7 : public QObject {
  Q_OBJECT

private slots:
  void counts_data();
  void counts();
  void registryEntries();
  void registryNames();
  void roundTrip_data();
  void roundTrip();
  void golden_data();
  void golden();
  void documentReads();
  void redeclaredShapeRefused();
  void typeThroughScope();
  void badInput_data();
  void badInput();
};

void TestHl7::counts_data()
{
  // An index into kFamilies, or -1 for all modules together.
  QTest::addColumn<int>("family");
  QTest::addColumn<QList<int>>("expected");
  // classes, properties, text, enumerated or Boolean, 64-bit, double, binary, object or raw,
  // repeated, attributes, optional, required, nillable, members named otherwise on the wire
  QTest::newRow("data types") << 0 << QList<int>{74, 233, 51, 32, 7, 1, 2, 98, 42, 91, 183, 50, 0, 53};
  QTest::newRow("narrative") << 1 << QList<int>{20, 211, 122, 0, 0, 0, 0, 7, 82, 122, 203, 8, 0, 9};
  QTest::newRow("participations") << 2 << QList<int>{41, 364, 87, 12, 0, 0, 0, 143, 122, 99, 329, 35, 0, 6};
  QTest::newRow("statements") << 3 << QList<int>{31, 420, 64, 28, 0, 0, 0, 163, 165, 92, 386, 34, 0, 8};
  QTest::newRow("document") << 4 << QList<int>{15, 145, 30, 9, 0, 0, 0, 58, 48, 39, 125, 20, 0, 1};
  QTest::newRow("wrapper") << 5 << QList<int>{30, 134, 61, 9, 0, 0, 0, 40, 24, 70, 61, 73, 2, 3};
  // Each number here is the sum of its column above, for example 74 + 20 + 41 + 31 + 15 + 30 = 211
  // classes, so a change in one module has to be entered in two rows.
  QTest::newRow("whole model") << -1 << QList<int>{211, 1507, 415, 90, 7, 1, 2, 509, 483, 513, 1287, 220, 2, 80};
}

void TestHl7::counts()
{
  QFETCH(int, family);
  QFETCH(QList<int>, expected);
  const TCounts c = Count(family);
  // The order must follow the columns of the expected lists, since they are compared position by
  // position.
  const QList<int> got{c.classes, c.props, c.text, c.enumerated, c.int64, c.real, c.binary, c.object, c.repeated,
                       c.attributes, c.optional, c.required, c.nillable, c.renamed};
  QCOMPARE(got, expected);
  // For the data types this reads 51 + 32 + 7 + 1 + 2 + 98 + 42 = 233.
  QCOMPARE(c.props, c.text + c.enumerated + c.int64 + c.real + c.binary + c.object + c.repeated);
  QCOMPARE(c.props, c.optional + c.required);
}

void TestHl7::registryEntries()
{
  // The registry: every class, each array type and each named type once over the model, and
  // the two literal marks (the request and response bases).
  QSet<QByteArray> arrays, named;
  // Classes are simply added up, while array and named types go through sets, so a name listed by
  // several modules counts once.
  int literals = 0, classes = 0;
  for (const TFamily& f : kFamilies) {
    classes += f.classCount;
    for (const char* const* a = f.arrays; *a; ++a)
      arrays.insert(*a);
    for (const char* const* n = f.named; *n; ++n)
      named.insert(*n);
    literals += f.literals;
  }
  // 211 classes, 93 array types and 110 named types.
  QCOMPARE(classes + arrays.size() + named.size(), 414);
  QCOMPARE(arrays.size(), 93);
  QCOMPARE(named.size(), 110);
  QCOMPARE(literals, 2);
  QCOMPARE(QString::fromUtf8(hl7Mesaj::kModuleLiteralClasses[0]), QStringLiteral("MCCI_RequestMessage"));
  QCOMPARE(QString::fromUtf8(hl7Mesaj::kModuleLiteralClasses[1]), QStringLiteral("MCCI_ResponseMessage"));
}

void TestHl7::registryNames()
{
  // The named types (enumerations, text, truth, number, binary and raw types) and the array
  // types the descriptions make, and the registry's answer by XML name and declared class.
  QCOMPARE(hl7Veri::kModuleNamedTypeCount, 60);
  QCOMPARE(hl7Anlati::kModuleNamedTypeCount, 2);
  QCOMPARE(hl7Veri::kModuleArrayTypeCount, 36);
  QCOMPARE(hl7Anlati::kModuleArrayTypeCount, 18);
  QCOMPARE(QString::fromUtf8(hl7Veri::kModuleArrayTypes[0]), QStringLiteral("Array_Of_SXCM_TS"));
  // The third argument is the declared class that the answer has to fit. The wire name ST leads to
  // the class ST2, so names on the wire and in C++ cannot be used for one another.
  QCOMPARE(FindClass(u"ST", kNs, ED::StaticClass()), &ST2::StaticClass());
  QCOMPARE(FindClass(u"StrucDoc.Tbody", kNs, StrucDoc_Tbody::StaticClass()), &StrucDoc_Tbody::StaticClass());
  // The name is known but the namespace is not; in the next line both are known but PQ does not
  // fit under CD. Either way the answer is null, not a nearest match.
  QCOMPARE(FindClass(u"PQ", u"urn:foreign", QTY::StaticClass()), nullptr);
  QCOMPARE(FindClass(u"PQ", kNs, CD::StaticClass()), nullptr);
}

void TestHl7::roundTrip_data()
{
  QTest::addColumn<const TClassInfo*>("cls");
  for (int i = 0; i < hl7Veri::kModuleClassCount; ++i)
    QTest::newRow(hl7Veri::kModuleClasses[i]->name) << hl7Veri::kModuleClasses[i];
  // Starts at 1 because the rows of the first module, entry 0, were added by the loop above.
  for (int f = 1; f < kFamilyCount; ++f)
    for (int i = 0; i < kFamilies[f].classCount; ++i)
      QTest::newRow(kFamilies[f].classes[i]->name) << kFamilies[f].classes[i];
}

// Compares two writings instead of two records: whatever the reader loses or misplaces is missing
// or moved in the second text. Something the writer leaves out both times does not show here; the
// stored answers of golden() cover chosen cases of that.
void TestHl7::roundTrip()
{
  QFETCH(const TClassInfo*, cls);
  std::unique_ptr<TRemotable> rec(cls->create());
  Fill(*rec, 0);
  const QByteArray first = Write(*rec);
  const auto back = RecordFromXml(first, *cls);
  // Class descriptions are compared by address, as there is one static object per class.
  QCOMPARE(&back->SoapClass(), cls);
  QCOMPARE(QString::fromUtf8(Write(*back)), QString::fromUtf8(first));
}

using TBuild = std::function<QByteArray()>;
// Lets a builder travel through addColumn and QFETCH. The rows only store the functions; each runs
// later inside golden(), so an exception from it belongs to its own row.
Q_DECLARE_METATYPE(TBuild)

void TestHl7::golden_data()
{
  QTest::addColumn<TBuild>("build");
  QTest::newRow("pq_unit") << TBuild([] {
    PQ q;
    q.setValue(QStringLiteral("2.5"));
    q.setUnit_(QStringLiteral("mg"));
    return Write(q);
  });
  QTest::newRow("pq_nounit") << TBuild([] {
    PQ q;
    q.setValue(QStringLiteral("3"));
    return Write(q);
  });
  QTest::newRow("ivl_ts") << TBuild([] {
    IVL_TS t;
    auto low = std::make_unique<IVXB_TS>();
    low->setValue(QStringLiteral("20261215"));
    t.setLow_(std::move(low));
    auto high = std::make_unique<IVXB_TS>();
    high->setValue(QStringLiteral("20261216"));
    high->setInclusive(true);
    t.setHigh_(std::move(high));
    auto alone = std::make_unique<IVXB_TS>();
    alone->setValue(QStringLiteral("20261217"));
    IVL_TS u;
    // high_ and high__ are separate members for the same element name, high. This second interval
    // has an upper end without a lower one and therefore uses the other member.
    u.setHigh__(std::move(alone));
    return Write(t) + Write(u);
  });
  QTest::newRow("types_in_base_slots") << TBuild([] {
    QByteArray out;
    // Puts a value into a slot declared with the general base type, using a fresh wrapper each
    // time. putQty does the same for the slot that takes quantities only, hence its narrower
    // parameter.
    auto put = [&out](TOwned<TRemotable> v, bool) {
      hl7Kap::Hl7Kap k;
      k.setValue(std::move(v));
      out += Write(k);
    };
    auto putQty = [&out](TOwned<QTY> v, bool) {
      hl7Kap::Hl7Kap k;
      k.setQty(std::move(v));
      out += Write(k);
    };
    auto ts = std::make_unique<TS2>();
    ts->setValue(QStringLiteral("20261215"));
    put(std::move(ts), false);
    auto n = std::make_unique<INT2>();
    n->setValue(12);
    put(std::move(n), false);
    auto q = std::make_unique<PQ>();
    q->setValue(QStringLiteral("4"));
    putQty(std::move(q), true);
    auto b = std::make_unique<BL2>();
    b->setValue(false);
    put(std::move(b), false);
    auto st = std::make_unique<ST2>();
    st->setLanguage(QStringLiteral("tr"));
    put(std::move(st), false);
    auto cs = std::make_unique<CS2>();
    cs->setCode(QStringLiteral("N"));
    put(std::move(cs), false);
    auto r = std::make_unique<REAL2>();
    r->setValue(QStringLiteral("1.5"));
    put(std::move(r), false);
    auto on = std::make_unique<ON_>();
    on->setUse(QStringLiteral("L"));
    put(std::move(on), false);
    return out;
  });
  QTest::newRow("en_regrouped") << TBuild([] {
    auto en = Read<EN>(Doc("><given>Ali</given><family>Kaya</family><given>Veli</given></x>"));
    return Write(*en);
  });
  QTest::newRow("ed_text_dropped") << TBuild([] {
    // Text, CDATA, a comment, a processing instruction and an unknown child surround the one known
    // element, and the reader has to get past them all without an error.
    auto ed = Read<ED>(Doc(" mediaType=\"text/plain\">metin<![CDATA[cdata]]><!-- not -->"
                           "<reference value=\"r\"/><?pi x?><unknown><a/></unknown></x>"));
    return Write(*ed);
  });
  QTest::newRow("sha") << TBuild([] {
    ED ed;
    ed.setIntegrityCheckAlgorithm(IntegrityCheckAlgorithm::SHA_256);
    auto back = Read<ED>(Doc(" integrityCheckAlgorithm=\"SHA-1\">"));
    // A builder can report only through its result, so a failed check returns a short message,
    // which then differs from the stored XML and fails the row.
    if (back->integrityCheckAlgorithm() != IntegrityCheckAlgorithm::SHA_1)
      return QByteArray("SHA-1 not read");
    return Write(ed) + Write(*back);
  });
  QTest::newRow("ce_one_qualifier") << TBuild([] {
    CE ce;
    ce.setCode(QStringLiteral("K"));
    auto q = std::make_unique<CR>();
    q->setInverted(true);
    // CE takes a single qualifier through a setter, while its base CD has an array;
    // redeclaredShapeRefused shows what happens when the base's way is used on a CE.
    ce.setQualifier(std::move(q));
    return Write(ce);
  });
  QTest::newRow("required_members") << TBuild([] {
    BN2 bn;
    CS2 cs;
    cs.setCode(QStringLiteral("A"));
    SLIST_TS sl;
    ST2 st;  // required closed lists carry their first value, the empty binary is left out
    return Write(bn) + Write(cs) + Write(sl) + Write(st);
  });
  QTest::newRow("paragraph_text") << TBuild([] {
    auto p = Read<StrucDoc_Paragraph>(Doc(">önce <content ID=\"c1\">içinde</content> sonra</x>"));
    return Write(*p);
  });
  QTest::newRow("td_regrouped") << TBuild([] {
    auto td = Read<StrucDoc_Td>(Doc("><content>a</content><br/><content>b</content></x>"));
    // Children are sorted into one array per element name, so the fact that br stood between the
    // two contents is not kept.
    if (td->contentCount() != 2 || td->brCount() != 1)
      return QByteArray("wrong counts");
    return Write(*td);
  });
  QTest::newRow("list_without_items") << TBuild([] {
    auto l = Read<StrucDoc_List>(Doc(" listType=\"ordered\"></x>"));
    return Write(*l);
  });
  QTest::newRow("table_col_colgroup") << TBuild([] {
    auto t = Read<StrucDoc_Table>(Doc("><colgroup span=\"2\"><col/></colgroup><col width=\"10\"/><tbody><tr><td>x</td></tr></tbody></x>"));
    return Write(*t);
  });
  // The document classes and the wrapper.
  QTest::newRow("prf_rplc_defaults") << TBuild([] {
    using namespace hl7Katilim;
    // Only the child object is set, here and in the next two; the codes that appear in the output
    // come from the classes themselves.
    POCD_MT000040_Performer1 performer;
    performer.setAssignedEntity(std::make_unique<POCD_MT000040_AssignedEntity>());
    POCD_MT000040_RelatedDocument related;
    related.setParentDocument(std::make_unique<POCD_MT000040_ParentDocument>());
    hl7Belge::POCD_MT000040_EncounterParticipant participant;
    participant.setAssignedEntity(std::make_unique<POCD_MT000040_AssignedEntity>());
    hl7Kayit::POCD_MT000040_Observation observation;  // INT, the class code an empty text
    hl7Kayit::POCD_MT000040_EntryRelationship relationship;
    POCD_MT000040_Organization organization;  // no classCode: optional, no default
    return Write(performer) + Write(related) + Write(participant) + Write(observation) + Write(relationship) +
           Write(organization);
  });
  QTest::newRow("targets_then_author") << TBuild([] {
    using namespace hl7Belge;
    POCD_MT000040_ClinicalDocument doc;
    auto typeId = std::make_unique<POCD_MT000040_InfrastructureRoot_typeId>();
    typeId->setRoot(QStringLiteral("2.16.840.1.113883.1.3"));
    typeId->setExtension(QStringLiteral("POCD_HD000040"));
    doc.setTypeId(std::move(typeId));
    doc.setTitle(std::make_unique<ST2>());
    for (const char* tc : {"11111111110", "22222222220"}) {
      auto role = std::make_unique<hl7Katilim::POCD_MT000040_PatientRole>();
      auto id = std::make_unique<II>();
      id->setExtension(QString::fromLatin1(tc));
      role->addId(std::move(id));
      auto target = std::make_unique<hl7Katilim::POCD_MT000040_RecordTarget>();
      target->setPatientRole(std::move(role));
      doc.addRecordTarget(std::move(target));
    }
    auto author = std::make_unique<hl7Katilim::POCD_MT000040_Author>();
    author->setAssignedAuthor(std::make_unique<hl7Katilim::POCD_MT000040_AssignedAuthor>());
    doc.addAuthor(std::move(author));
    // The tree is built from the inside out, because each setter takes over its child and leaves
    // the local pointer null: entry into section, section into Component3, that into the body, the
    // body into Component2 and this into the document.
    auto entry = std::make_unique<hl7Kayit::POCD_MT000040_Entry>();
    entry->setProcedure_(std::make_unique<hl7Kayit::POCD_MT000040_Procedure>());
    entry->setAct(std::make_unique<hl7Kayit::POCD_MT000040_Act>());
    auto section = std::make_unique<POCD_MT000040_Section>();
    section->setID3(QStringLiteral("s1"));
    section->addEntry(std::move(entry));
    auto c3 = std::make_unique<POCD_MT000040_Component3>();
    c3->setSection(std::move(section));
    auto body = std::make_unique<POCD_MT000040_StructuredBody>();
    body->addComponent(std::move(c3));
    auto c2 = std::make_unique<POCD_MT000040_Component2>();
    c2->setStructuredBody(std::move(body));
    doc.setComponent(std::move(c2));
    return Write(doc, "ClinicalDocument");
  });
  QTest::newRow("reply_details") << TBuild([] {
    auto r = Read<hl7Mesaj::MCCI_IN000002TR01>(Doc(
        "><acknowledgement><typeCode code=\"AE\"/>"
        "<acknowledgementDetail><code code=\"1\" displayName=\"Bir\"/></acknowledgementDetail>"
        "<acknowledgementDetail><code code=\"2\" displayName=\"İki\"/><code code=\"3\" displayName=\"Üç\"/>"
        "</acknowledgementDetail><message><id root=\"r\"/></message></acknowledgement>"
        "<controlActEvent xsi:nil=\"true\"/></x>"));
    const auto* ack = r->acknowledgement();
    // The two details hold one and two codes, which shows that nested arrays are kept apart. An
    // element with xsi:nil leaves controlActEvent null and also unflagged.
    if (!ack || ack->acknowledgementDetailCount() != 2 || ack->acknowledgementDetail(0)->codeCount() != 1 ||
        ack->acknowledgementDetail(1)->codeCount() != 2 || r->controlActEvent() || r->controlActEvent_Specified())
      return QByteArray("wrong reading");
    // Gets a plain pointer, so r remains the owner and can still be written afterwards.
    const Hl7::TAlindi a = Hl7::AlindiOku(r.get());
    QByteArray out = a.Kod.toUtf8();
    for (const Hl7::TNeden& n : a.Nedenler)
      out += " " + n.Kod.toUtf8() + "=" + n.Aciklama.toUtf8();
    return out + Write(*r, "MCCI_IN000002TR01");
  });
  QTest::newRow("reply_without_typecode") << TBuild([] {
    auto r = Read<hl7Mesaj::MCCI_IN000002TR01>(Doc("><acknowledgement><message/></acknowledgement></x>"));
    const Hl7::TAlindi a = Hl7::AlindiOku(r.get());
    // A missing acknowledgement code must not pass for success. The null message is tried as well,
    // and the last two conditions confirm that the acknowledgement was read and only its typeCode
    // is absent.
    if (a.KodVar || Hl7::Basarili(a) || Hl7::AlindiOku(nullptr).KodVar || !r->acknowledgement() ||
        r->acknowledgement()->typeCode())
      return QByteArray("an absent typeCode read as an outcome");
    return Write(*r, "MCCI_IN000002TR01");
  });
  QTest::newRow("document_element") << TBuild([] {
    // Under the subject the declared class writes no xsi:type; a ClinicalDocument would.
    auto typeId = [] {
      auto t = std::make_unique<POCD_MT000040_InfrastructureRoot_typeId>();
      t->setRoot(QStringLiteral("2.16.840.1.113883.1.3"));
      return t;
    };
    hl7Mesaj::MCCI_Subject declared;
    auto doc = std::make_unique<hl7Belge::POCD_MT000040_ClinicalDocument>();
    doc->setTypeId(typeId());
    declared.setClinicalDocument(std::move(doc));
    hl7Mesaj::MCCI_Subject element;
    auto el = std::make_unique<hl7Belge::ClinicalDocument>();
    el->setTypeId(typeId());
    element.setClinicalDocument(std::move(el));
    return Write(declared) + Write(element);
  });
  QTest::newRow("sub_sup_raw") << TBuild([] {
    // The prefix q is bound on the root but used inside sup. If sup is kept as raw text, that
    // binding has to go with it, or the written element would use an undeclared prefix.
    auto c = Read<StrucDoc_Content>(Doc(" xmlns:q=\"urn:q\"><sup q:a=\"1\">2<q:i/></sup><sub>x</sub></x>"));
    return Write(*c);
  });
}

void TestHl7::golden()
{
  QFETCH(TBuild, build);
  // The row name is part of the file name, so pq_unit is compared with hl7_pq_unit.xml, and
  // renaming a row means renaming its stored answer.
  SOAP_GOLDEN(QStringLiteral("hl7_%1.xml").arg(QString::fromLatin1(QTest::currentDataTag())), build());
}

void TestHl7::documentReads()
{
  using namespace hl7Kayit;
  // The section's ID lands in ID3; an entry's procedure element in procedure_.
  auto section = Read<hl7Belge::POCD_MT000040_Section>(Doc(" ID=\"b1\"><entry><procedure classCode=\"PROC\"/></entry></x>"));
  QCOMPARE(section->ID3(), QStringLiteral("b1"));
  QVERIFY(section->entry(0)->procedure_());
  QCOMPARE(section->entry(0)->procedure_()->classCode(), QStringLiteral("PROC"));
  // One external act of four; the others stay absent.
  auto ref = Read<POCD_MT000040_Reference>(Doc(" typeCode=\"REFR\"><externalDocument><setId root=\"s\"/></externalDocument></x>"));
  QVERIFY(ref->externalDocument() && !ref->externalAct() && !ref->externalObservation() && !ref->externalProcedure());
  QCOMPARE(ref->typeCode(), hl7Katilim::x_ActRelationshipExternalReference::REFR);
  // Three region values in document order; several priority codes on a supply.
  auto roi = Read<POCD_MT000040_RegionOfInterest>(Doc("><value value=\"1\"/><value value=\"2\"/><value value=\"3\"/></x>"));
  QCOMPARE(roi->valueCount(), 3);
  // Items count from zero, so this is the third value element.
  QCOMPARE(roi->value(2)->value(), 3);
  auto supply = Read<POCD_MT000040_Supply>(Doc("><priorityCode code=\"A\"/><priorityCode code=\"B\"/></x>"));
  QCOMPARE(supply->priorityCodeCount(), 2);
  // The document gave no classCode: the value the class starts with survives reading.
  QCOMPARE(supply->classCode(), hl7Katilim::ActClassSupply::SPLY);
  // A document without componentOf leaves it absent and unflagged; a reply without
  // details has an empty, unflagged array.
  auto doc = Read<hl7Belge::POCD_MT000040_ClinicalDocument>(Doc("><typeId root=\"r\"/></x>"));
  QVERIFY(!doc->componentOf() && !doc->componentOf_Specified());
  auto reply = Read<hl7Mesaj::MCCI_IN000002TR01>(Doc("><acknowledgement><typeCode code=\"AA\"/></acknowledgement></x>"));
  QCOMPARE(reply->acknowledgement()->acknowledgementDetailCount(), 0);
  QVERIFY(!reply->acknowledgement()->acknowledgementDetail_Specified());
  // An optional text written empty is given, and stays so.
  hl7Katilim::POCD_MT000040_Organization org;
  org.setClassCode(QString());
  QVERIFY(org.classCode_Specified());
  QVERIFY(Write(org).contains("classCode=\"\""));
}

void TestHl7::redeclaredShapeRefused()
{
  // Through the base's view a CE takes many qualifiers; a CE writes one: refused, not dropped.
  CE ce;
  CD& asCd = ce;
  // Both calls succeed, since the base's view knows nothing of the limit. The refusal comes only
  // when the record is written, as it does for the text put into the closed list below.
  asCd.addQualifier(std::make_unique<CR>());
  asCd.addQualifier(std::make_unique<CR>());
  QVERIFY_THROWS_EXCEPTION(EKorError, Write(ce));
  // A text put through the base's view of a closed list.
  EIVL_event ev;
  static_cast<CE&>(ev).setCode(QStringLiteral("AC"));
  QVERIFY_THROWS_EXCEPTION(EKorError, Write(ev));
  // A base class's view never sees a record of another class as its own.
  ST2 st;
  st.setThumbnail(std::make_unique<ED>());
  QVERIFY(st.thumbnail());
  QCOMPARE(static_cast<ED&>(st).thumbnail(), nullptr);
  // An optional object given but absent: flagged, and nothing written.
  CD cd;
  cd.setOriginalText(nullptr);
  QVERIFY(cd.originalText_Specified());
  QVERIFY(!Write(cd).contains("originalText"));
  // Numbers go out in the C locale whatever the workstation's.
  const QLocale saved;
  // Turkish uses a comma as decimal mark, so a writer following the default locale would give
  // 0,25.
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  UVP_TS uvp;
  uvp.setProbability(0.25);
  INT2 big;
  big.setValue(-9000000000LL);
  const QByteArray numbers = Write(uvp) + Write(big);
  // Put back before the check, because a failing QVERIFY2 returns from the function at once and
  // would leave the Turkish locale to the tests after it.
  QLocale::setDefault(saved);
  QVERIFY2(numbers.contains("probability=\"0.25\"") && numbers.contains("value=\"-9000000000\""), numbers.constData());
  // A given flag stays set, an empty text included.
  II id;
  id.setRoot(QString());
  // Unlike the null object above, which is flagged but leaves no trace in the XML, an empty text
  // is written as an empty attribute.
  QVERIFY(id.root_Specified());
  QVERIFY(Write(id).contains("root=\"\""));
}

void TestHl7::typeThroughScope()
{
  // The type's prefix is declared on the document's root, not on the element.
  auto k = Read<hl7Kap::Hl7Kap>("<x xmlns=\"urn:hl7-org:v3\" xmlns:h=\"urn:hl7-org:v3\" "
                                "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><w><qty i:type=\"h:INT\" value=\"-9000000000\"/></w>"
                                "<qty i:type=\"h:INT\" value=\"-9000000000\"/></x>");
  // qty() is declared with the base type, so the cast succeeds only if the reader resolved h:INT
  // to the class and created that one.
  auto* n = dynamic_cast<INT2*>(k->qty());
  QVERIFY(n);
  QCOMPARE(n->value(), -9000000000LL);
  // The ANY slot holds the text types too, which derive from ED.
  auto st = Read<hl7Kap::Hl7Kap>(Doc("><value xsi:type=\"ST\" language=\"tr\">metin</value></x>"));
  QVERIFY(dynamic_cast<ST2*>(st->value()));
  // The same name in a foreign namespace is no class of the model.
  QVERIFY_THROWS_EXCEPTION(EKorError, Read<hl7Kap::Hl7Kap>("<x xmlns=\"urn:hl7-org:v3\" xmlns:f=\"urn:foreign\" "
                                                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                                           "<qty xsi:type=\"f:INT\"/></x>"));
  // Nil reads as absent; the interval's shared names fill the members in turn.
  auto iv = Read<IVL_TS>(Doc("><low xsi:nil=\"true\"/><high value=\"1\"/><high value=\"2\"/><high value=\"3\"/></x>"));
  QVERIFY(!iv->low_());
  QVERIFY(iv->high_() && iv->high__() && iv->high___());
  QCOMPARE(iv->high___()->value(), QStringLiteral("3"));
}

void TestHl7::badInput_data()
{
  QTest::addColumn<QByteArray>("xml");
  // The piece of the input that the error message has to contain, so that the message leads to the
  // faulty spot.
  QTest::addColumn<QString>("named");
  // CD is a class of the model but not a quantity, so it does not fit the declared type of qty.
  QTest::newRow("foreign type") << Doc("><qty xsi:type=\"CD\"/></x>") << QStringLiteral("CD");
  QTest::newRow("bad int") << Doc("><qty xsi:type=\"INT\" value=\"12a\"/></x>") << QStringLiteral("12a");
  QTest::newRow("bad bool") << Doc("><value xsi:type=\"BL\" value=\"evet\"/></x>") << QStringLiteral("evet");
  QTest::newRow("bad enum") << Doc("><value xsi:type=\"CD\"><originalText compression=\"XX\"/></value></x>") << QStringLiteral("XX");
  QTest::newRow("truncated") << QByteArray("<x xmlns=\"urn:hl7-org:v3\"><value") << QString();
  QByteArray deep = "<x xmlns=\"urn:hl7-org:v3\">";
  // Ten thousand elements are opened and none is closed; the row wants an orderly EKorError from
  // this, not an exhausted stack.
  for (int i = 0; i < 10000; ++i)
    deep += "<content>";
  QTest::newRow("nested contents") << deep << QStringLiteral("200");
}

void TestHl7::badInput()
{
  QFETCH(QByteArray, xml);
  QFETCH(QString, named);
  // The choice of class hangs on the row's name: this row is read as narrative content, the others
  // as the wrapper with its value and qty slots. A renamed row would silently be read as the wrong
  // class.
  const bool narrative = QByteArray(QTest::currentDataTag()) == "nested contents";
  try {
    if (narrative)
      RecordFromXml(xml, StrucDoc_Content::StaticClass());
    else
      RecordFromXml(xml, hl7Kap::Hl7Kap::StaticClass());
    // Reached only if the reader accepted the input. An exception of another type passes the catch
    // below and does not count as a proper refusal.
    QFAIL("read without an error");
  } catch (const EKorError& e) {
    QVERIFY2(e.Message().contains(named), qPrintable(e.Message()));
  }
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included afterwards
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestHl7)
#include "test_hl7.moc"
