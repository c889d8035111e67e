#include "ScreenRegistry.h"

#include <QHash>
#include <QWidget>

namespace {
QHash<QString, TScreenRegistry::Factory>& Map()
{
  static QHash<QString, TScreenRegistry::Factory> m;
  return m;
}
}  // namespace

void TScreenRegistry::Register(const QString& className, Factory factory)
{
  Map().insert(className, std::move(factory));
}

void TScreenRegistry::Unregister(const QString& className)
{
  Map().remove(className);
}

bool TScreenRegistry::Has(const QString& className)
{
  return Map().contains(className);
}

QWidget* TScreenRegistry::Create(const QString& className, QWidget* owner)
{
  const auto it = Map().constFind(className);
  if (it == Map().constEnd())
    return nullptr;
  return (*it)(owner);
}

TScreenRegistry::Factory TScreenRegistry::FactoryOf(const QString& className)
{
  return Map().value(className);
}

QStringList TScreenRegistry::Names()
{
  QStringList n = Map().keys();
  n.sort();
  return n;
}
