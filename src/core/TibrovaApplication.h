#pragma once
#include <QApplication>

// The program's application object. Every event of the program passes through notify(),
// so an error thrown by any button, menu, key or show handler ends here instead of
// ending the program: the user reads it in the "HATA" box, the operational log keeps
// it, and the event loop goes on.
class TTibrovaApplication : public QApplication {
  Q_OBJECT
public:
  TTibrovaApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The kind of the operational-log rows of program errors.
  static QString HataLogTuru();  // "HATA_LOG"
  // Shows the text in the "HATA" box and writes it, with where it happened, to the
  // operational log. Also for the places that catch an error themselves.
  static void HataBildir(const QString& message, const QString& where = {});
  // The text of the error being handled (call inside a catch block).
  static QString CurrentErrorText();
};
