#pragma once
#include <QString>

// Opening a file with the choice to open it read-only: the program's own file dialog with a
// "Salt okunur aç" box. A prompter that also implements TKorSaltOkunurSecim answers itself
// (a test's); any other prompter is asked its OpenFileName, and the file opens writable.
class TKorSaltOkunurSecim {
public:
  virtual ~TKorSaltOkunurSecim() = default;
  virtual QString OpenFileNameReadOnly(const QString& caption, const QString& filter, const QString& dir, bool& readOnly) = 0;
};

QString KorOpenFileName(const QString& caption, const QString& filter, const QString& dir, bool& readOnly);
