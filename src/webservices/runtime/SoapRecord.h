#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>

// Only declarations of the Qt value types: every generated module's source includes this
// header, and Qt's own headers (the forward-declaring ones included) cost each module about a
// second. Callers that use the values have them from their own includes.
class QString;
class QByteArray;
class QDate;
class QDateTime;
template <typename T> class QList;
using QStringList = QList<QString>;

// Record classes of the state services are generated from their description files. Each
// class only carries a constant property table; one generic serializer and one reader
// (SoapXml.h) walk those tables, so no class has XML code of its own.
namespace Soap {

class TRemotable;
class TSoapWriter;

// DateTime and Date are xsd:dateTime and xsd:date; Decimal is xsd:decimal (never an exponent);
// Base64 is xsd:base64Binary; Enum is a closed list of wire texts; Xml is one element kept
// whole as XML text (mixed content).
enum class TPropKind : unsigned char {
  Text,
  Integer,
  Int64,
  Double,
  Boolean,
  Record,
  DateTime,
  Date,
  Decimal,
  Base64,
  Enum,
  Xml
};

// Marks of a property, as the service descriptions give them.
enum TPropMark : unsigned short {
  pmOptional = 1 << 0,     // written only when assigned through its setter
  pmNillable = 1 << 1,     // an absent record goes out as xsi:nil; a nil answer reads as absent
  pmUnqualified = 1 << 2,  // child element without a namespace
  pmAttribute = 1 << 3,    // attribute of the owner's element
  pmContent = 1 << 4,      // the owner element's own text
  pmReference = 1 << 5,    // the global element of the record class's namespace
  pmRepeated = 1 << 6,     // array: one element per item, no wrapper
  pmWrapped = 1 << 7,      // array: one wrapper element, one item element per item
  pmQualified = 1 << 8,    // attribute qualified by its namespace
  pmNoZone = 1 << 9,       // date-time written as the local clock, without a zone
  pmNullAsNil = 1 << 10,   // text parameter: a null text goes out as xsi:nil, an empty one empty
  pmOmitEmpty = 1 << 11,   // required text, fragment or record without a value is left out
  pmLarge = 1 << 12,       // a text that may hold a whole document: read to the element limit
};

// A closed list of values: index 0 is the default, each with its wire text ("SHA-1").
struct TEnumInfo {
  const char* name;
  const char* const* texts;
  int count;
};

struct TClassInfo;

struct TPropInfo {
  const char* name;     // member name (message_, Type_ ...)
  const char* xmlName;  // name on the wire
  TPropKind kind;
  unsigned short marks;
  const TClassInfo* recordClass;        // Record kind only
  const char* ns;                       // namespace when it is not the owner class's; may be null
  const char* itemName;                 // wrapped arrays only
  const TEnumInfo* enumInfo = nullptr;  // Enum kind only
};

struct TClassInfo {
  const char* name;     // C++ class name (Exception2 ...)
  const char* xmlName;  // XML type name (Exception ...)
  const char* ns;       // target namespace
  const TClassInfo* base;
  const TPropInfo* props;  // own properties in wire order
  int propCount;
  int firstIndex;  // index of the first own property (the base's properties come first)
  TRemotable* (*create)();
  // Set where the chain redeclares an inherited property: every slot of the class, the
  // redeclared ones with their own type and marks in the inherited place.
  const TPropInfo* flat = nullptr;
  int flatCount = 0;
  // A property declared with this class also takes the records of this other class and
  // its subclasses (the HL7 ANY slot holds the text types, which derive from ED instead).
  const TClassInfo* also = nullptr;

  int TotalCount() const { return flat ? flatCount : firstIndex + propCount; }
  const TPropInfo& Prop(int index) const;  // over the whole chain
  bool InheritsFrom(const TClassInfo& other) const;
  // True when a property declared with this class can hold a record of the class.
  bool Accepts(const TClassInfo& cls) const { return cls.InheritsFrom(*this) || (also && cls.InheritsFrom(*also)); }
};

struct TSoapValue;  // the storage of one property: SoapValue.h

// The generated classes by XML type name, for reading an element whose xsi:type names a
// class other than the declared one. Each generated module registers its classes once.
void RegisterClasses(const TClassInfo* const* classes, int count);

// A record handed to a generated setter, which takes it over. Built from the caller's
// std::unique_ptr (of the class or one derived from it, moved in) or nullptr. It stands in for
// std::unique_ptr<T> in the setters because that template costs the generated code of a
// large service most of its build time; and it names no std::unique_ptr, so that this header
// needs no <memory>.
template <class T>
class TOwned {
public:
  TOwned() = default;
  TOwned(std::nullptr_t) {}
  template <class P, class = std::enable_if_t<!std::is_reference_v<P> &&
                                              std::is_convertible_v<decltype(std::declval<P&>().release()), T*>>>
  TOwned(P&& p) : m_p(p.release())
  {
  }
  TOwned(TOwned&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
  TOwned(const TOwned&) = delete;
  TOwned& operator=(const TOwned&) = delete;
  ~TOwned() { delete m_p; }
  T* Release()
  {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }

private:
  T* m_p = nullptr;
};

// Base of every generated record class. A record owns its nested records and array items.
class TRemotable {
public:
  explicit TRemotable(const TClassInfo& cls);
  virtual ~TRemotable();
  TRemotable(const TRemotable&) = delete;
  TRemotable& operator=(const TRemotable&) = delete;

  const TClassInfo& SoapClass() const { return *m_class; }
  TSoapValue& SoapValue(int index);
  const TSoapValue& SoapValue(int index) const;

  // A header class that must write itself element by element overrides this and returns
  // true; the generic serializer is then skipped for it.
  virtual bool SoapWriteSelf(TSoapWriter& writer) const;

protected:
  // The generated accessors: out of line, so that this header needs the Qt types declared only.
  bool SoapAssigned(int i) const;
  QString SoapText(int i) const;
  void SoapSetText(int i, const QString& v);
  long long SoapNumber(int i) const;
  void SoapSetNumber(int i, long long v);
  double SoapReal(int i) const;
  void SoapSetReal(int i, double v);
  bool SoapBool(int i) const;
  void SoapSetBool(int i, bool v);
  TRemotable* SoapRecord(int i) const;
  QStringList SoapTexts(int i) const;
  void SoapSetTexts(int i, const QStringList& v);
  int SoapCount(int i) const;
  TRemotable* SoapItem(int i, int item) const;
  // The held record when it is of the class or derives from it, otherwise null: a subclass
  // may redeclare the property with another class, and a base class's view never sees it
  // as its own.
  TRemotable* SoapRecordAs(int i, const TClassInfo& cls) const;
  TRemotable* SoapItemAs(int i, int item, const TClassInfo& cls) const;
  // Adopting a released record: the generated setters use these, so that no conversion of
  // one unique_ptr type into another is compiled per class.
  void SoapAdopt(int i, TRemotable* v);
  void SoapAdoptItem(int i, TRemotable* v);
  QByteArray SoapBytes(int i) const;
  void SoapSetBytes(int i, const QByteArray& v);
  QDateTime SoapMoment(int i) const;
  void SoapSetMoment(int i, const QDateTime& v);
  QDate SoapDate(int i) const;
  void SoapSetDate(int i, QDate v);

private:
  const TClassInfo* m_class;
  TSoapValue* m_values;  // TotalCount() of them
};

}  // namespace Soap
