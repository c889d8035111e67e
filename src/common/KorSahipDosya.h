#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QFile;
class QIODevice;

// Files that hold a secret or a patient's data (the settings and data link files, the SMS
// log, backups, exports, prints to a file, temporary files) are their owner's alone: made
// with mode 0600 before their first byte, never opened wider afterwards. Every writer of
// such a file goes through here; a folder made for them is 0700. Errors are Turkish and
// name the file.

// The whole file or nothing: written beside it and moved over it, so a reader sees the old
// file or the new one, and an older file with wider rights is replaced, not reused.
bool KorSahipDosyasiYaz(const QString& DosyaAdi, const QByteArray& Icerik, QString* Hata = nullptr);
// Appends to the file (a log), making it owner-only when new; an older one with wider rights
// is narrowed first. A link, or anything but a plain file, at its name is refused.
bool KorSahipDosyasinaEkle(const QString& DosyaAdi, const QByteArray& Icerik, QString* Hata = nullptr);
// The folder, with the folders above it that are missing, each made 0700.
bool KorSahipKlasoru(const QString& Klasor, QString* Hata = nullptr);

// A file written piece by piece, or by another writer given its name (pg_dump, the
// spreadsheet library, a printer to a file): Ac makes the owner-only temporary file beside
// the target, Aygit writes it, GeciciAd names it for the other writer (who opens it as it
// stands and keeps its mode), Bitir puts it in the target's place. Not finished, the
// temporary file goes when this goes.
class TKorSahipDosyasi {
public:
  explicit TKorSahipDosyasi(const QString& DosyaAdi);
  ~TKorSahipDosyasi();
  TKorSahipDosyasi(const TKorSahipDosyasi&) = delete;
  TKorSahipDosyasi& operator=(const TKorSahipDosyasi&) = delete;

  bool Ac(QString* Hata = nullptr);
  QIODevice* Aygit() const;  // open for writing after Ac
  QString GeciciAd() const;
  QString DosyaAdi() const { return m_hedef; }
  // Flushed to the disk and moved over the target; false (and nothing moved) when the
  // writing failed or the temporary file was opened to others meanwhile.
  bool Bitir(QString* Hata = nullptr);
  void Vazgec();

private:
  QString m_hedef, m_gecici;
  std::unique_ptr<QFile> m_dosya;
};
