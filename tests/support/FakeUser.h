#pragma once
#include "KorLauncher.h"
#include "KorPrompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QStringList>
#include <QUrl>

// Stands in for the user at the message boxes: records what was said and answers the
// questions from a queue (Yes when the queue is empty). Installs itself while alive.
class TFakePrompter : public TKorPrompter {
public:
  TFakePrompter() { SetPrompter(this); }
  ~TFakePrompter() override { SetPrompter(nullptr); }

  QStringList Messages;  // "info: …", "warning: …", "error: …", "confirm: …"
  QList<int> Answers;    // for Confirm (1/0) and YesNoCancel (1/0/-1)
  QStringList Inputs;    // for InputText; cancelled when empty
  QStringList Files;     // for the file dialogs; cancelled when empty

  QString Last() const { return Messages.isEmpty() ? QString() : Messages.last(); }
  void Info(const QString& t, const QString&) override { Messages << QStringLiteral("info: ") + t; }
  void Warning(const QString& t, const QString&) override { Messages << QStringLiteral("warning: ") + t; }
  void Error(const QString& t, const QString&) override { Messages << QStringLiteral("error: ") + t; }
  bool Confirm(const QString& t, const QString&) override
  {
    Messages << QStringLiteral("confirm: ") + t;
    return Answers.isEmpty() ? true : Answers.takeFirst() == 1;
  }
  int YesNoCancel(const QString& t, const QString&) override
  {
    Messages << QStringLiteral("confirm: ") + t;
    return Answers.isEmpty() ? 1 : Answers.takeFirst();
  }
  int YesNoAll(const QString& t, const QString&) override  // Answers: 1/0/2 (all)
  {
    Messages << QStringLiteral("confirm: ") + t;
    return Answers.isEmpty() ? 1 : Answers.takeFirst();
  }
  bool InputText(const QString&, const QString& prompt, QString& value, bool) override
  {
    Messages << QStringLiteral("input: ") + prompt;
    if (Inputs.isEmpty())
      return false;
    value = Inputs.takeFirst();
    return true;
  }
  QString OpenFileName(const QString&, const QString&, const QString&) override { return Files.isEmpty() ? QString() : Files.takeFirst(); }
  QString SaveFileName(const QString&, const QString&, const QString&) override { return Files.isEmpty() ? QString() : Files.takeFirst(); }
  QString Directory(const QString&, const QString&) override { return Files.isEmpty() ? QString() : Files.takeFirst(); }
};

// Records the programs the code would start instead of starting them.
class TFakeLauncher : public TKorLauncher {
public:
  TFakeLauncher() { SetLauncher(this); }
  ~TFakeLauncher() override { SetLauncher(nullptr); }
  struct Call {
    QString Program;
    QStringList Args;
  };
  QList<Call> Started;
  QList<QUrl> Opened;
  int ExitCode = 0;
  QByteArray Output;
  bool StartDetached(const QString& p, const QStringList& a, const QString&) override
  {
    Started.append({p, a});
    return true;
  }
  int Run(const QString& p, const QStringList& a, int, QByteArray* out) override
  {
    Started.append({p, a});
    if (out)
      *out = Output;
    return ExitCode;
  }
  bool OpenUrl(const QUrl& u) override
  {
    Opened << u;
    return true;
  }
};

// Types the text key by key, Turkish letters too (QTest's own typing takes Latin-1 only).
inline void TypeText(QWidget* w, const QString& text)
{
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}
