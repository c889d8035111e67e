#pragma once
#include <QString>
#include <functional>

// What the data module knows of the program's own mail (KorMail.h sends it): the server a
// setting names, and where the mail library's line about a failure goes.

struct TKorMailServer {
  QString Host;  // name or address
  int Port = 587;
  QString User;
  QString Password;       // plain text, only in memory
  QString CaFile;         // PEM file of the certificates to trust; empty: the system's
  int TimeoutMs = 60000;  // the whole exchange
  bool IsSet() const { return !Host.trimmed().isEmpty(); }
};

// Where the mail library's own line about a failure goes (the operational log): the user
// is told in Turkish alone. An empty function drops it.
void KorMailSetLog(std::function<void(const QString& line)> log);
// The function set there (empty when none is).
std::function<void(const QString& line)>& KorMailLog();
