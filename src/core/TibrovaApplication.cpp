#include "TibrovaApplication.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"

#include <QEvent>
#include <QMetaEnum>

TTibrovaApplication::TTibrovaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString TTibrovaApplication::HataLogTuru()
{
  return QStringLiteral("HATA_LOG");
}

QString TTibrovaApplication::CurrentErrorText()
{
  try {
    throw;
  } catch (const std::exception& e) {
    return KorUserMessage(e);
  } catch (...) {
    return QStringLiteral("Beklenmeyen bir hata oluştu.");
  }
}

void TTibrovaApplication::HataBildir(const QString& message, const QString& where)
{
  // Logged first: the box waits for the user, and the line must not wait with it.
  if (DM)
    DM->LogEkle(HataLogTuru(), where.isEmpty() ? message : where + QStringLiteral(": ") + message);
  Prompter().Error(message, QStringLiteral("HATA"));
}

namespace {
// The receiver may be gone by the time the error arrives: only its class and the event's
// kind, taken before the dispatch, are named.
QString Where(const QMetaObject* receiver, int type)
{
  QString w = receiver ? QString::fromLatin1(receiver->className()) : QStringLiteral("?");
  const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
  return w + QStringLiteral(" (") + (name ? QString::fromLatin1(name) : QString::number(type)) + QStringLiteral(")");
}
}  // namespace

bool TTibrovaApplication::notify(QObject* receiver, QEvent* event)
{
  const QMetaObject* cls = receiver ? receiver->metaObject() : nullptr;
  const int type = event ? int(event->type()) : 0;
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const QString text = CurrentErrorText();
    // An error while an earlier one is being shown is only logged: no box over a box.
    static int reporting = 0;
    if (reporting > 0) {
      if (DM)
        DM->LogEkle(HataLogTuru(), Where(cls, type) + QStringLiteral(": ") + text);
      return false;
    }
    ++reporting;
    try {
      HataBildir(text, Where(cls, type));
    } catch (...) {
    }
    --reporting;
    return false;
  }
}
