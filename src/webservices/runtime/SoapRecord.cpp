/*
 * Holds the property storage of SOAP records and the registry that finds a record class by its XML
 * name. A record has one value slot per property of its class chain, addressed by the same index
 * that TClassInfo::Prop takes. The typed getters and setters read or write one member of a slot,
 * and setters also mark it assigned. FindClass picks among the registered classes the one that
 * fits a declared property, so modules must register their classes before it can find them.
 */
#include "SoapValue.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>

namespace Soap {

// Without a flat table the walk climbs to the class that owns the index. With a base of 3
// properties and a subclass with firstIndex 3, index 4 is the subclass's props[1] and index 1 is
// the base's props[1]. The index must lie below TotalCount().
const TPropInfo& TClassInfo::Prop(int index) const
{
  if (flat)
    return flat[index];
  const TClassInfo* c = this;
  while (index < c->firstIndex)
    c = c->base;
  return c->props[index - c->firstIndex];
}

// Compares addresses, so each class needs a single table; a class counts as inheriting from
// itself.
bool TClassInfo::InheritsFrom(const TClassInfo& other) const
{
  for (const TClassInfo* c = this; c; c = c->base)
    if (c == &other)
      return true;
  return false;
}

// Keeps a pointer to the class table, which must outlive the record. The slot count is fixed here
// from the whole chain, inherited properties included.
TRemotable::TRemotable(const TClassInfo& cls) : m_class(&cls), m_values(new TSoapValue[size_t(cls.TotalCount())]) {}

TRemotable::~TRemotable()
{
  delete[] m_values;
}

bool TRemotable::SoapWriteSelf(TSoapWriter&) const
{
  return false;
}

// The index is not checked; callers keep it from 0 to TotalCount() - 1.
TSoapValue& TRemotable::SoapValue(int index)
{
  return m_values[index];
}

const TSoapValue& TRemotable::SoapValue(int index) const
{
  return m_values[index];
}

bool TRemotable::SoapAssigned(int i) const
{
  return SoapValue(i).assigned;
}

QString TRemotable::SoapText(int i) const
{
  return SoapValue(i).text;
}

long long TRemotable::SoapNumber(int i) const
{
  return SoapValue(i).number;
}

double TRemotable::SoapReal(int i) const
{
  return SoapValue(i).real;
}

bool TRemotable::SoapBool(int i) const
{
  return SoapValue(i).boolean;
}

TRemotable* TRemotable::SoapRecord(int i) const
{
  return SoapValue(i).record.get();
}

QStringList TRemotable::SoapTexts(int i) const
{
  return SoapValue(i).texts;
}

int TRemotable::SoapCount(int i) const
{
  return int(SoapValue(i).records.size());
}

// Expects an item below SoapCount(i); SoapItemAs instead returns null when the item is out of
// range.
TRemotable* TRemotable::SoapItem(int i, int item) const
{
  return SoapValue(i).records.at(size_t(item)).get();
}

TRemotable* TRemotable::SoapRecordAs(int i, const TClassInfo& cls) const
{
  TRemotable* r = SoapRecord(i);
  return r && r->SoapClass().InheritsFrom(cls) ? r : nullptr;
}

TRemotable* TRemotable::SoapItemAs(int i, int item, const TClassInfo& cls) const
{
  const auto& items = SoapValue(i).records;
  if (item < 0 || size_t(item) >= items.size())
    return nullptr;
  TRemotable* r = items[size_t(item)].get();
  return r && r->SoapClass().InheritsFrom(cls) ? r : nullptr;
}

QByteArray TRemotable::SoapBytes(int i) const
{
  return SoapValue(i).bytes;
}

QDateTime TRemotable::SoapMoment(int i) const
{
  return SoapValue(i).moment;
}

// Dates and date-times share the slot's moment member, so this also gives the day of a value
// stored by SoapSetMoment.
QDate TRemotable::SoapDate(int i) const
{
  return SoapValue(i).moment.date();
}

void TRemotable::SoapSetText(int i, const QString& v)
{
  auto& s = SoapValue(i);
  s.text = v;
  s.assigned = true;
}

void TRemotable::SoapSetNumber(int i, long long v)
{
  auto& s = SoapValue(i);
  s.number = v;
  s.assigned = true;
}

void TRemotable::SoapSetReal(int i, double v)
{
  auto& s = SoapValue(i);
  s.real = v;
  s.assigned = true;
}

void TRemotable::SoapSetBool(int i, bool v)
{
  auto& s = SoapValue(i);
  s.boolean = v;
  s.assigned = true;
}


void TRemotable::SoapSetTexts(int i, const QStringList& v)
{
  auto& s = SoapValue(i);
  s.texts = v;
  s.assigned = true;
}

// Takes ownership and frees the record held before. Null is accepted and still marks the slot
// assigned, so assigned does not imply that a record is present.
void TRemotable::SoapAdopt(int i, TRemotable* v)
{
  std::unique_ptr<TRemotable> owned(v);
  auto& s = SoapValue(i);
  s.record = std::move(owned);
  s.assigned = true;
}

void TRemotable::SoapAdoptItem(int i, TRemotable* v)
{
  // Owned before the list grows, so the record is freed if push_back throws.
  std::unique_ptr<TRemotable> owned(v);
  auto& s = SoapValue(i);
  s.records.push_back(std::move(owned));
  s.assigned = true;
}

void TRemotable::SoapSetBytes(int i, const QByteArray& v)
{
  auto& s = SoapValue(i);
  s.bytes = v;
  s.assigned = true;
}

void TRemotable::SoapSetMoment(int i, const QDateTime& v)
{
  auto& s = SoapValue(i);
  s.moment = v;
  s.assigned = true;
}

void TRemotable::SoapSetDate(int i, QDate v)
{
  auto& s = SoapValue(i);
  // Stored as local midnight; SoapDate takes the day back out.
  s.moment = QDateTime(v, QTime(0, 0));
  s.assigned = true;
}

namespace {
// A multi-hash, because different classes may have the same XML name. The lock guards registration
// and both lookups.
struct TRegistry {
  QMutex lock;
  QMultiHash<QString, const TClassInfo*> byName;
};
TRegistry& Registry()
{
  static TRegistry r;
  return r;
}
}  // namespace

void RegisterClasses(const TClassInfo* const* classes, int count)
{
  TRegistry& r = Registry();
  QMutexLocker guard(&r.lock);
  for (int i = 0; i < count; ++i)
    r.byName.insert(QString::fromUtf8(classes[i]->xmlName), classes[i]);
}

// A class registered twice is listed once. Hash order is arbitrary, so the result is sorted by C++
// name to give a steady order.
std::vector<const TClassInfo*> RegisteredClasses()
{
  TRegistry& r = Registry();
  QMutexLocker guard(&r.lock);
  std::vector<const TClassInfo*> out;
  QSet<const TClassInfo*> seen;
  for (auto it = r.byName.cbegin(); it != r.byName.cend(); ++it)
    if (!seen.contains(it.value())) {
      seen.insert(it.value());
      out.push_back(it.value());
    }
  std::sort(out.begin(), out.end(), [](const TClassInfo* a, const TClassInfo* b) { return qstrcmp(a->name, b->name) < 0; });
  return out;
}

const TClassInfo* FindClass(QStringView xmlName, QStringView ns, const TClassInfo& declared)
{
  TRegistry& r = Registry();
  QMutexLocker guard(&r.lock);
  const TClassInfo* found = nullptr;
  // Entries with equal keys lie next to each other, so the loop stops at the first other name. An
  // empty namespace, or a class without one, skips the namespace test.
  for (auto it = r.byName.constFind(xmlName.toString()); it != r.byName.cend() && it.key() == xmlName; ++it) {
    const TClassInfo* c = it.value();
    if (!ns.isEmpty() && c->ns && ns != QLatin1String(c->ns))
      continue;
    if (!declared.Accepts(*c))
      continue;
    // Several classes may share one XML name (restricted types): the declared one wins.
    if (c == &declared)
      return c;
    // Remembered while the search goes on for the declared class itself; without that, the last
    // fitting class visited is returned, or null when none fits.
    found = c;
  }
  return found;
}

}  // namespace Soap
