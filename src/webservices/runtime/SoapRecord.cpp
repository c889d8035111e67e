#include "SoapRecord.h"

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

}  // namespace Soap
