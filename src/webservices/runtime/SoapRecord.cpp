#include "SoapRecord.h"

#include <QHash>
#include <QMutex>

namespace Soap {

const TPropInfo& TClassInfo::Prop(int index) const
{
  const TClassInfo* c = this;
  while (index < c->firstIndex)
    c = c->base;
  return c->props[index - c->firstIndex];
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const
{
  for (const TClassInfo* c = this; c; c = c->base)
    if (c == &other)
      return true;
  return false;
}

TRemotable::TRemotable(const TClassInfo& cls) : m_class(&cls), m_values(size_t(cls.TotalCount())) {}

TRemotable::~TRemotable() = default;

bool TRemotable::SoapWriteSelf(TSoapWriter&) const
{
  return false;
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

void TRemotable::SoapSetRecord(int i, std::unique_ptr<TRemotable> v)
{
  auto& s = SoapValue(i);
  s.record = std::move(v);
  s.assigned = true;
}

void TRemotable::SoapSetTexts(int i, const QStringList& v)
{
  auto& s = SoapValue(i);
  s.texts = v;
  s.assigned = true;
}

void TRemotable::SoapAdd(int i, std::unique_ptr<TRemotable> v)
{
  auto& s = SoapValue(i);
  s.records.push_back(std::move(v));
  s.assigned = true;
}

void TRemotable::SoapAdopt(int i, TRemotable* v)
{
  SoapSetRecord(i, std::unique_ptr<TRemotable>(v));
}

void TRemotable::SoapAdoptItem(int i, TRemotable* v)
{
  SoapAdd(i, std::unique_ptr<TRemotable>(v));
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
  s.moment = QDateTime(v, QTime(0, 0));
  s.assigned = true;
}

namespace {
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

const TClassInfo* FindClass(QStringView xmlName, QStringView ns, const TClassInfo& declared)
{
  TRegistry& r = Registry();
  QMutexLocker guard(&r.lock);
  const TClassInfo* found = nullptr;
  for (auto it = r.byName.constFind(xmlName.toString()); it != r.byName.cend() && it.key() == xmlName; ++it) {
    const TClassInfo* c = it.value();
    if (!ns.isEmpty() && c->ns && ns != QLatin1String(c->ns))
      continue;
    if (!c->InheritsFrom(declared))
      continue;
    // Several classes may share one XML name (restricted types): the declared one wins.
    if (c == &declared)
      return c;
    found = c;
  }
  return found;
}

}  // namespace Soap
