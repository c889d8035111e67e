#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What the new session shows of the save (DM.h).
enum class TKayipSonucu;
class TKorConnection;

// A save whose commit's answer was lost (KorOutcomeUnknown) looks for its new rows by key
// on the new session. When they cannot be read then either (the server still away), the
// keys are kept: the screen keeps what was typed, says once that the outcome is unknown and
// how to find it out, and its next save looks for them again before it writes anything, so
// that a stored save is never written twice and one that was not stored is written once.
class TKayipKayit {
public:
  // Once the caller has rolled its level back: the rows `Refler` of `Tablo` (the program's
  // own names) looked for; `Alan` is the column of their document numbers, empty for a save
  // that has none (the key is told then).
  TKayipSonucu Ara(TKorConnection& Cnn, const QString& Tablo, const QString& Alan, const QList<int>& Refler);
  // At the start of the next save: the kept rows looked for once more. Kaydedilmedi when
  // none are kept; the save goes on then.
  TKayipSonucu Yeniden(TKorConnection& Cnn);
  // After a good commit whose read-back of the document numbers lost the session: the rows
  // are stored; they are read on the new session for their numbers, and when the server is
  // still away they are kept, so that the next save finds them and writes nothing again.
  TKayipSonucu Commitli(TKorConnection& Cnn, const QString& Tablo, const QString& Alan, const QList<int>& Refler);
  // The result of the last look-up.
  TKayipSonucu Sonuc() const { return m_sonuc; }
  bool Bekliyor() const { return !m_bekleyen.isEmpty(); }
  // The screen opens another record: what it typed before is no longer on it.
  void Birak() { m_bekleyen.clear(); }
  // The rows last looked for, and the numbers they hold when they were found.
  const QList<int>& Refler() const { return m_refler; }
  const QStringList& Numaralar() const { return m_numaralar; }
  // What the user is told of the look-up's result.
  QString Metin(TKayipSonucu Sonuc) const;

private:
  TKayipSonucu Bul(TKorConnection& Cnn, const QString& Tablo, const QString& Alan, const QList<int>& Refler);
  QString m_tablo, m_alan;
  bool m_commitli = false;  // the commit is known to be done: only the read-back was lost
  TKayipSonucu m_sonuc{};
  QList<int> m_refler, m_bekleyen;
  QStringList m_numaralar;
};
