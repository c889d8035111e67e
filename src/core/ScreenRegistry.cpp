/*
 * Keeps two process-wide tables keyed by name: factories that build screens, and pickers that let
 * the user choose a row from a list screen. Registration fills them and later lookups read them.
 * The tables are linked by the list screen's class name: a picker is usable only while that screen
 * has a factory in the first table.
 */
#include "ScreenRegistry.h"

#include <QHash>
#include <QWidget>

namespace {
QHash<QString, TScreenRegistry::Factory>& Map()
{
  // Created on first use, so a registration running during another source file's static
  // initialization finds the table ready, whatever the order.
  static QHash<QString, TScreenRegistry::Factory> m;
  return m;
}
}  // namespace

void TScreenRegistry::Register(const QString& className, Factory factory)
{
  // Registering a name again replaces the earlier factory.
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
  // Hash keys come in no fixed order; sorting makes the result repeatable.
  n.sort();
  return n;
}

namespace {
struct PickerEntry {
  QString listClass;
  TPickerRegistry::Picker picker;
};
QHash<QString, PickerEntry>& Pickers()
{
  static QHash<QString, PickerEntry> m;
  return m;
}
}  // namespace

void TPickerRegistry::Register(const QString& name, const QString& listClass, Picker picker)
{
  Pickers().insert(name, PickerEntry{listClass, std::move(picker)});
}

void TPickerRegistry::Unregister(const QString& name)
{
  Pickers().remove(name);
}

bool TPickerRegistry::Has(const QString& name)
{
  const auto it = Pickers().constFind(name);
  // An entry holding an empty function counts as absent, which keeps Pick from calling it.
  return it != Pickers().constEnd() && it->picker && TScreenRegistry::Has(it->listClass);
}

QString TPickerRegistry::ListClass(const QString& name)
{
  return Pickers().value(name).listClass;
}

int TPickerRegistry::Pick(const QString& name, QVariant& Value, int Mode, const QString& Extra)
{
  if (!Has(name))
    return 2;
  // value() returns a copy that lives until the call ends, so the running function survives even
  // if its own entry is removed meanwhile.
  return Pickers().value(name).picker(Value, Mode, Extra);
}

QStringList TPickerRegistry::Names()
{
  QStringList n = Pickers().keys();
  n.sort();
  return n;
}
