/*
 * Checks and carries out the calls one screen makes on another by name, using Qt's meta-object
 * data and object names. Each seam enters a shared list for as long as it exists. The checks
 * return an empty string on success and otherwise a message, which Require turns into an
 * exception. Showing a page also leaves a note on its control, which KorIstenenSayfa later takes
 * and removes.
 */
#include "ScreenSeam.h"

#include "CurrentParam.h"
#include "ReportButtonMenu.h"

#include <QAction>
#include <QMetaProperty>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {

// Dynamic property on the tab or stacked control, through which TSeamPage::Show hands the page to
// KorIstenenSayfa.
constexpr const char* kIstenenSayfa = "korIstenenSayfa";
QList<const TScreenSeam*>& List()
{
  // The first seam's constructor creates the list, so for seams with static lifetime the list is
  // destroyed after them and their destructors can still remove themselves.
  static QList<const TScreenSeam*> l;
  return l;
}

const char* KindWord(TScreenSeam::Kind k)
{
  switch (k) {
  case TScreenSeam::Property:
    return "özelliği";
  case TScreenSeam::Method:
    return "yöntemi";
  case TScreenSeam::Page:
    return "sayfası";
  case TScreenSeam::Child:
    return "alt öğesi";
  case TScreenSeam::Report:
    return "raporu";
  }
  return "";
}

QString ClassOf(QObject* o, const char* fallback)
{
  // Prefers the object's real class, which may be derived from the declared target; the declared
  // name serves only when there is no object.
  return o ? QString::fromLatin1(o->metaObject()->className()) : QString::fromLatin1(fallback);
}
}  // namespace

TScreenSeam::TScreenSeam(const char* caller, const char* target, const char* name, Kind k)
    : Caller(caller), Target(target), Name(name), kind(k)
{
  List().append(this);
}

TScreenSeam::~TScreenSeam()
{
  List().removeOne(this);
}

const QList<const TScreenSeam*>& TScreenSeam::All()
{
  return List();
}

QString TScreenSeam::Text() const
{
  const QString n = QString::fromLatin1(Target) + QLatin1Char('.') + QString::fromLatin1(Name);
  // Only methods get parentheses: "TFormX.FormStart(int)", but "TFormX.FTuru int" for a property.
  return kind == Method ? n + QLatin1Char('(') + Types() + QLatin1Char(')') : n + QLatin1Char(' ') + Types();
}

QString TScreenSeam::Missing(QObject* target, const QString& what) const
{
  return QStringLiteral("Programlama hatası: %1 sınıfında \"%2\" %3 (%4 çağırıyor, %5).")
      .arg(ClassOf(target, Target), QString::fromLatin1(Name), what, QString::fromLatin1(Caller), Types());
}

void TScreenSeam::Require(QObject* target) const
{
  // Null has to be caught before Check, because checks such as SeamCheckProperty dereference the
  // target.
  if (!target)
    throw EProgramlamaHatasi(Missing(nullptr, QStringLiteral("için ekran yok")));
  const QString m = Check(target);
  if (!m.isEmpty())
    throw EProgramlamaHatasi(m);
}

QString SeamCheckProperty(const TScreenSeam& s, QObject* target, QMetaType type, bool writes)
{
  const QMetaObject* mo = target->metaObject();
  const int i = mo->indexOfProperty(s.Name);
  if (i < 0)
    return s.Missing(target, QStringLiteral("özelliği yok"));
  const QMetaProperty p = mo->property(i);
  if (writes && !p.isWritable())
    return s.Missing(target, QStringLiteral("özelliği yazılamaz"));
  const QMetaType pt = p.metaType();
  // A QVariant property takes a value of any type. Otherwise the types must be identical: an int
  // seam is refused on a double property, even though Qt could convert the value.
  if (pt != type && pt != QMetaType::fromType<QVariant>())
    return s.Missing(target, QStringLiteral("özelliğinin türü ") + QString::fromLatin1(pt.name()));
  return {};
}

QString SeamTypeList(const QList<QMetaType>& args)
{
  QStringList n;
  for (const QMetaType& t : args)
    n.append(QString::fromLatin1(t.name()));
  return n.join(QLatin1Char(','));
}

int SeamMethodIndex(const QMetaObject* mo, const char* name, const QList<QMetaType>& args)
{
  const QByteArray sig = QMetaObject::normalizedSignature(
      (QByteArray(name) + '(' + SeamTypeList(args).toLatin1() + ')').constData());
  const int i = mo->indexOfMethod(sig.constData());
  if (i >= 0)
    return i;
  // Indexes of inherited methods come first, so walking down from the end finds the most derived
  // class's declaration before a base class's.
  for (int j = mo->methodCount() - 1; j >= 0; --j) {
    const QMetaMethod m = mo->method(j);
    // The equal parameter count also keeps args.at(k) below within range.
    if (m.name() != name || m.parameterCount() != args.size())
      continue;
    bool same = true;
    for (int k = 0; k < args.size() && same; ++k)
      same = m.parameterMetaType(k) == args.at(k);
    if (same)
      return j;
  }
  return -1;
}

QString SeamCheckMethod(const TScreenSeam& s, QObject* target, QMetaType result, const QList<QMetaType>& args)
{
  const int i = SeamMethodIndex(target->metaObject(), s.Name, args);
  if (i < 0)
    return s.Missing(target, QStringLiteral("yöntemi yok"));
  const QMetaMethod m = target->metaObject()->method(i);
  // The meta-object lists protected and private slots and invokables too, so being found does not
  // mean being open to callers.
  if (m.access() != QMetaMethod::Public)
    return s.Missing(target, QStringLiteral("yöntemi açık değil"));
  // A seam declared with a void result accepts any return type, since it drops the value; any
  // other result type must match exactly.
  if (result != QMetaType::fromType<void>() && m.returnMetaType() != result)
    return s.Missing(target, QStringLiteral("yönteminin dönüş türü ") + QString::fromLatin1(m.typeName()));
  return {};
}

QString SeamCheckChild(const TScreenSeam& s, QObject* target, const QMetaObject& type)
{
  // Object names need not be unique, so every child of that name is tried: a QLabel with the same
  // name does not hide the QAction looked for.
  for (QObject* c : target->findChildren<QObject*>(QString::fromLatin1(s.Name)))
    if (c->metaObject()->inherits(&type))
      return {};
  return s.Missing(target, QString::fromUtf8(KindWord(s.kind)) + QStringLiteral(" yok"));
}

namespace {
// The page and the control that shows it; false when the name is no page of a control.
bool FindPage(QObject* target, const char* name, QWidget*& page, QWidget*& control)
{
  for (QWidget* w : target->findChildren<QWidget*>(QString::fromLatin1(name))) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
      if (auto* t = qobject_cast<QTabWidget*>(p); t && t->indexOf(w) >= 0) {
        page = w;
        control = t;
        return true;
      }
      // A QTabWidget keeps its pages in an inner QStackedWidget, which this walk reaches first.
      // That inner stack is skipped so that the tab widget itself is returned and its tab bar
      // changes along with the page.
      if (auto* st = qobject_cast<QStackedWidget*>(p); st && st->indexOf(w) >= 0 && !qobject_cast<QTabWidget*>(st->parentWidget())) {
        page = w;
        control = st;
        return true;
      }
      // Tested last, so the target itself may be the control, while controls above it do not
      // count.
      if (p == target)
        break;
    }
  }
  return false;
}
}  // namespace

QString TSeamPage::Check(QObject* target) const
{
  QWidget* page = nullptr;
  QWidget* control = nullptr;
  return FindPage(target, Name, page, control) ? QString() : Missing(target, QStringLiteral("sayfası yok"));
}

void TSeamPage::Show(QObject* target) const
{
  // Raises when the page is not found, so the second search below only fetches the pointers.
  Require(target);
  QWidget* page = nullptr;
  QWidget* control = nullptr;
  FindPage(target, Name, page, control);
  if (auto* t = qobject_cast<QTabWidget*>(control))
    t->setCurrentWidget(page);
  else if (auto* st = qobject_cast<QStackedWidget*>(control))
    st->setCurrentWidget(page);
  // A screen whose show step picks its own first page keeps the one asked for (KorIstenenSayfa).
  if (control)
    control->setProperty(kIstenenSayfa, QVariant::fromValue<QObject*>(page));
}

QWidget* KorIstenenSayfa(QWidget* control)
{
  if (!control)
    return nullptr;
  QWidget* page = qobject_cast<QWidget*>(control->property(kIstenenSayfa).value<QObject*>());
  // An invalid QVariant removes the dynamic property, so the request is used up: a second call
  // returns nullptr.
  control->setProperty(kIstenenSayfa, QVariant());
  // A page that no longer lies inside this control is ignored.
  return page && control->isAncestorOf(page) ? page : nullptr;
}

bool AnaMenuGosteriyor(const TSeamChild<QAction>& Eylem, bool AnaMenuYoksa)
{
  QObject* ana = CurrentParam.AnaMenuFormu;
  // Find raises rather than return null, so its result can be used directly.
  return ana ? Eylem.Find(ana)->isVisible() : AnaMenuYoksa;
}

QString TSeamReport::Check(QObject* target) const
{
  return KorFindReportComponent(target, QString::fromLatin1(Name)) ? QString() : Missing(target, QStringLiteral("raporu yok"));
}

TKorReport* TSeamReport::Find(QObject* target) const
{
  Require(target);
  return KorFindReportComponent(target, QString::fromLatin1(Name));
}
