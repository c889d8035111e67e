#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Screens by class name. A subsystem registers a factory for each of its screens; the
// main window and the pickers create screens through here, so no part of the program
// includes another subsystem's screen headers. A screen that takes arguments from the
// main window exposes them as Qt properties or invokable methods (for example
// "FTuru" and FormStart(int) of the invoice list).
class TScreenRegistry {
public:
  // Builds a screen with the given owner (parent); the caller owns the result.
  using Factory = std::function<QWidget*(QWidget* owner)>;

  static void Register(const QString& className, Factory factory);
  static void Unregister(const QString& className);
  static bool Has(const QString& className);
  // nullptr when no factory is registered for the class.
  static QWidget* Create(const QString& className, QWidget* owner);
  // The factory registered for the class; empty when there is none. Lets a tool wrap a
  // screen's creation (the screenshot helper sets properties on the new screen).
  static Factory FactoryOf(const QString& className);
  static QStringList Names();
};

// Registers a screen class at program start: TIBROVA_REGISTER_SCREEN(TFormHizmetG) in the
// screen's .cpp. The class needs a constructor taking the owner widget.
#define TIBROVA_REGISTER_SCREEN(Class)                                                                      \
  namespace {                                                                                               \
  const bool Class##_registered = [] {                                                                      \
    TScreenRegistry::Register(QStringLiteral(#Class), [](QWidget* o) -> QWidget* { return new Class(o); }); \
    return true;                                                                                            \
  }();                                                                                                      \
  }

class QVariant;

// Pickers by name: a routine that opens a definition list modally in select mode and hands
// the chosen row back. Value in: the caller's current value (or Null); Mode and Extra as
// the picker says. Result 1: chosen, Value holds the row's values (a QVariantList in the
// picker's order, or a bare key where the picker says so); 2: nothing chosen, Value as it
// was. Callers go through here so that no screen includes another subsystem's lists.
class TPickerRegistry {
public:
  using Picker = std::function<int(QVariant& Value, int Mode, const QString& Extra)>;

  // listClass: the registered list screen the picker opens.
  static void Register(const QString& name, const QString& listClass, Picker picker);
  static void Unregister(const QString& name);
  // The picker and its list screen are both registered: a caller's button is enabled
  // only then.
  static bool Has(const QString& name);
  static QString ListClass(const QString& name);
  // 2 when the picker is not usable (Value unchanged).
  static int Pick(const QString& name, QVariant& Value, int Mode = 0, const QString& Extra = QString());
  static QStringList Names();
};

// Registers a picker at program start, in the file that holds the pickers:
// TIBROVA_REGISTER_PICKER(HizmetSec, TFormHizmetG, [](QVariant& v, int mode, const QString&) { ... })
#define TIBROVA_REGISTER_PICKER(Name, ListClass, ...)                                          \
  namespace {                                                                                  \
  const bool Name##_picker_registered = [] {                                                   \
    TPickerRegistry::Register(QStringLiteral(#Name), QStringLiteral(#ListClass), __VA_ARGS__); \
    return true;                                                                               \
  }();                                                                                         \
  }
