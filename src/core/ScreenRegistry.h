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
#define TIBROVA_REGISTER_SCREEN(Class)                                                         \
  namespace {                                                                                \
  const bool Class##_registered = [] {                                                       \
    TScreenRegistry::Register(QStringLiteral(#Class), [](QWidget* o) -> QWidget* { return new Class(o); }); \
    return true;                                                                             \
  }();                                                                                       \
  }
