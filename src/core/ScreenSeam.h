#pragma once
#include "KorError.h"

#include <QList>
#include <QMetaMethod>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <type_traits>
#include <utility>

class QAction;
class QWidget;
class TKorReport;

// A name used in the program that another class does not have: a fault of the program, not
// of the user's data. Raised before the call would do nothing.
class EProgramlamaHatasi : public EKorError {
public:
  using EKorError::EKorError;
};

// One call from a screen into another screen it got from the registry by class name: an
// argument set by property name, a method invoked by name, a page shown or a child found by
// object name. Every such call names one of these, declared once at namespace scope of the
// caller; the declaration enters the program's list of seams, so a test can create each real
// target and check the name before any user meets the call. A call on a name the target does
// not have raises EProgramlamaHatasi naming the class and the name, instead of doing nothing.
class TScreenSeam {
public:
  enum Kind {
    Property,
    Method,
    Page,
    Child,
    Report
  };

  TScreenSeam(const char* caller, const char* target, const char* name, Kind kind);
  TScreenSeam(const TScreenSeam&) = delete;
  TScreenSeam& operator=(const TScreenSeam&) = delete;
  virtual ~TScreenSeam();

  const char* Caller;
  const char* Target;
  const char* Name;
  Kind kind;

  // Empty when the object offers the name as this seam uses it; otherwise what is missing.
  virtual QString Check(QObject* target) const = 0;
  // What the seam passes: the value's type, the argument list or the child's class.
  virtual QString Types() const = 0;
  // "TFormX.Name(int)" for messages and test rows.
  QString Text() const;

  // Every seam of the loaded libraries, in load order.
  static const QList<const TScreenSeam*>& All();

  // The message naming the target's class and the name; what: "özelliği yok" and the like.
  QString Missing(QObject* target, const QString& what) const;

protected:
  // Raises when Check fails on the object (also on no object).
  void Require(QObject* target) const;
};

// An argument handed over as a Qt property of type T (or a QVariant property).
template <typename T>
class TSeamProperty : public TScreenSeam {
public:
  TSeamProperty(const char* caller, const char* target, const char* name) : TScreenSeam(caller, target, name, Property) {}
  QString Types() const override { return QString::fromLatin1(QMetaType::fromType<T>().name()); }
  QString Check(QObject* target) const override { return CheckProperty(target, QMetaType::fromType<T>()); }
  void Set(QObject* target, const T& value) const
  {
    Require(target);
    if (!target->setProperty(Name, QVariant::fromValue<T>(value)))
      throw EProgramlamaHatasi(Missing(target, QStringLiteral("özelliği yazılamadı")));
  }
  T Get(QObject* target) const
  {
    Require(target);
    return target->property(Name).template value<T>();
  }

private:
  QString CheckProperty(QObject* target, QMetaType type) const;
};

QString SeamCheckProperty(const TScreenSeam& s, QObject* target, QMetaType type, bool writes = true);
template <typename T>
QString TSeamProperty<T>::CheckProperty(QObject* target, QMetaType type) const
{
  return SeamCheckProperty(*this, target, type);
}

// A value read back from a Qt property the target only publishes for reading.
template <typename T>
class TSeamReadProperty : public TScreenSeam {
public:
  TSeamReadProperty(const char* caller, const char* target, const char* name) : TScreenSeam(caller, target, name, Property) {}
  QString Types() const override { return QString::fromLatin1(QMetaType::fromType<T>().name()); }
  QString Check(QObject* target) const override { return SeamCheckProperty(*this, target, QMetaType::fromType<T>(), false); }
  T Get(QObject* target) const
  {
    Require(target);
    return target->property(Name).template value<T>();
  }
};

// The invokable method of that name whose parameters are exactly the given types; -1 when
// there is none. Looks the normalized signature up first, then compares the meta types (a
// type may be spelt another way in the target's declaration).
int SeamMethodIndex(const QMetaObject* mo, const char* name, const QList<QMetaType>& args);
QString SeamCheckMethod(const TScreenSeam& s, QObject* target, QMetaType result, const QList<QMetaType>& args);
QString SeamTypeList(const QList<QMetaType>& args);

template <typename Signature>
class TSeamMethod;

// A method invoked by name: TSeamMethod<void(int, QObject*)> kFormStart{..., "FormStart"}.
template <typename R, typename... A>
class TSeamMethod<R(A...)> : public TScreenSeam {
public:
  TSeamMethod(const char* caller, const char* target, const char* name) : TScreenSeam(caller, target, name, Method) {}
  QString Types() const override { return SeamTypeList(ArgTypes()); }
  QString Check(QObject* target) const override
  {
    return SeamCheckMethod(*this, target, QMetaType::fromType<R>(), ArgTypes());
  }
  R Invoke(QObject* target, const A&... args) const
  {
    Require(target);
    const QMetaMethod m = target->metaObject()->method(SeamMethodIndex(target->metaObject(), Name, ArgTypes()));
    // The target's own spelling of each type, so that invoke() matches its parameters.
    QList<QByteArray> names;
    for (int i = 0; i < m.parameterCount(); ++i)
      names.append(m.parameterTypeName(i));
    if constexpr (std::is_void_v<R>) {
      if (!CallI(m, target, QGenericReturnArgument(), names, std::index_sequence_for<A...>{}, args...))
        throw EProgramlamaHatasi(Missing(target, QStringLiteral("yöntemi çağrılamadı")));
    } else {
      R r{};
      if (!CallI(m, target, QGenericReturnArgument(m.typeName(), &r), names, std::index_sequence_for<A...>{}, args...))
        throw EProgramlamaHatasi(Missing(target, QStringLiteral("yöntemi çağrılamadı")));
      return r;
    }
  }

private:
  static QList<QMetaType> ArgTypes() { return {QMetaType::fromType<A>()...}; }
  template <std::size_t... I>
  static bool CallI(const QMetaMethod& m, QObject* t, QGenericReturnArgument r, const QList<QByteArray>& names,
                    std::index_sequence<I...>, const A&... args)
  {
    return m.invoke(t, Qt::DirectConnection, r, QGenericArgument(names[I].constData(), static_cast<const void*>(&args))...);
  }
};

// A page of a tab or stacked control, made current by its object name.
class TSeamPage : public TScreenSeam {
public:
  TSeamPage(const char* caller, const char* target, const char* name) : TScreenSeam(caller, target, name, Page) {}
  QString Types() const override { return QStringLiteral("QWidget"); }
  QString Check(QObject* target) const override;
  void Show(QObject* target) const;
};

// The page a caller showed through a TSeamPage before the screen's own show step, once; the
// show step opens on it rather than on its usual first page.
QWidget* KorIstenenSayfa(QWidget* control);

QString SeamCheckChild(const TScreenSeam& s, QObject* target, const QMetaObject& type);

// A child of the target found by object name and class.
template <typename T>
class TSeamChild : public TScreenSeam {
public:
  TSeamChild(const char* caller, const char* target, const char* name) : TScreenSeam(caller, target, name, Child) {}
  QString Types() const override { return QString::fromLatin1(T::staticMetaObject.className()); }
  QString Check(QObject* target) const override { return SeamCheckChild(*this, target, T::staticMetaObject); }
  // One walk of the target's children (a main window holds thousands); the check's message
  // when there is no such child.
  T* Find(QObject* target) const
  {
    T* c = target ? target->findChild<T*>(QString::fromLatin1(Name)) : nullptr;
    if (!c)
      Require(target);
    return c;
  }
};

// A report component of the target (KorAddReportComponent), by name without regard to case:
// the report a design menu or a print works on.
class TSeamReport : public TScreenSeam {
public:
  TSeamReport(const char* caller, const char* target, const char* name) : TScreenSeam(caller, target, name, Report) {}
  QString Types() const override { return QStringLiteral("TKorReport"); }
  QString Check(QObject* target) const override;
  TKorReport* Find(QObject* target) const;
};

// Whether the main window shows the current user its action that Eylem names (a seam whose
// target is "TFormAnaMenu", the main window, which is no registered screen): his menu rights
// decide what a screen offers beside it. Without a main window (a screen opened on its own)
// the answer is AnaMenuYoksa; a name the main window lacks raises, as on every seam.
bool AnaMenuGosteriyor(const TSeamChild<QAction>& Eylem, bool AnaMenuYoksa);
