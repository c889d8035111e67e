#include "KorSahipDosya.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kSahip = S_IRUSR | S_IWUSR;

bool Hatali(QString* Hata, const QString& DosyaAdi, int no)
{
  if (Hata)
    *Hata = QStringLiteral("\"%1\" dosyası yazılamadı: %2").arg(DosyaAdi, QString::fromLocal8Bit(std::strerror(no)));
  return false;
}

bool HepsiniYaz(int fd, const QByteArray& b)
{
  qsizetype yazilan = 0;
  while (yazilan < b.size()) {
    const ssize_t n = ::write(fd, b.constData() + yazilan, size_t(b.size() - yazilan));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    yazilan += n;
  }
  return true;
}

}  // namespace

TKorSahipDosyasi::TKorSahipDosyasi(const QString& DosyaAdi) : m_hedef(DosyaAdi) {}

TKorSahipDosyasi::~TKorSahipDosyasi() { Vazgec(); }

bool TKorSahipDosyasi::Ac(QString* Hata)
{
  Vazgec();
  const QFileInfo fi(m_hedef);
  // Beside the target, in its folder: the move over it is one step of the file system.
  QByteArray sablon = QFile::encodeName(fi.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
  const int fd = ::mkostemps(sablon.data(), 4, O_CLOEXEC);  // made 0600, before anything is written
  if (fd < 0)
    return Hatali(Hata, m_hedef, errno);
  if (::fchmod(fd, kSahip) != 0) {
    const int no = errno;
    ::close(fd);
    ::unlink(sablon.constData());
    return Hatali(Hata, m_hedef, no);
  }
  m_gecici = QFile::decodeName(sablon);
  m_dosya = std::make_unique<QFile>();
  if (!m_dosya->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    Vazgec();
    return Hatali(Hata, m_hedef, EIO);
  }
  return true;
}

QIODevice* TKorSahipDosyasi::Aygit() const { return m_dosya.get(); }

QString TKorSahipDosyasi::GeciciAd() const { return m_gecici; }

bool TKorSahipDosyasi::Bitir(QString* Hata)
{
  if (!m_dosya)
    return Hatali(Hata, m_hedef, EBADF);
  const bool yazildi = m_dosya->error() == QFileDevice::NoError && m_dosya->flush();
  const int fd = m_dosya->handle();
  int no = yazildi ? 0 : EIO;
  if (!no && ::fsync(fd) != 0)
    no = errno;
  // Another writer given the name must have written into this file, as it was made.
  struct stat st {};
  if (!no && ::stat(QFile::encodeName(m_gecici).constData(), &st) != 0)
    no = errno;
  if (!no && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    no = EPERM;
  m_dosya->close();
  m_dosya.reset();
  if (!no && std::rename(QFile::encodeName(m_gecici).constData(), QFile::encodeName(m_hedef).constData()) != 0)
    no = errno;
  if (no) {
    ::unlink(QFile::encodeName(m_gecici).constData());
    m_gecici.clear();
    return Hatali(Hata, m_hedef, no);
  }
  m_gecici.clear();
  return true;
}

void TKorSahipDosyasi::Vazgec()
{
  m_dosya.reset();
  if (!m_gecici.isEmpty())
    ::unlink(QFile::encodeName(m_gecici).constData());
  m_gecici.clear();
}

bool KorSahipDosyasiYaz(const QString& DosyaAdi, const QByteArray& Icerik, QString* Hata)
{
  TKorSahipDosyasi d(DosyaAdi);
  if (!d.Ac(Hata))
    return false;
  if (d.Aygit()->write(Icerik) != Icerik.size()) {
    d.Vazgec();
    return Hatali(Hata, DosyaAdi, EIO);
  }
  return d.Bitir(Hata);
}

bool KorSahipDosyasinaEkle(const QString& DosyaAdi, const QByteArray& Icerik, QString* Hata)
{
  const QByteArray ad = QFile::encodeName(DosyaAdi);
  // The log's own file only: a link put at its name (a shared log folder) would have the
  // lines, and the narrowing, land on whatever file it names; a pipe there would hold the
  // window until someone read it.
  const int fd = ::open(ad.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, kSahip);
  if (fd < 0)
    return Hatali(Hata, DosyaAdi, errno);
  struct stat st {};
  int no = ::fstat(fd, &st) != 0 ? errno : 0;
  if (!no && !S_ISREG(st.st_mode))
    no = EINVAL;
  // A file an older program left open to others is narrowed before it takes another line.
  if (!no && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd, kSahip) != 0)
    no = errno;
  if (!no && !HepsiniYaz(fd, Icerik))
    no = errno ? errno : EIO;
  if (::close(fd) != 0 && !no)
    no = errno;
  return no ? Hatali(Hata, DosyaAdi, no) : true;
}

bool KorSahipKlasoru(const QString& Klasor, QString* Hata)
{
  const QString yol = QDir::cleanPath(QDir(Klasor).absolutePath());
  QString kismi;
  for (const QString& parca : yol.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    kismi += QLatin1Char('/') + parca;
    const QByteArray ad = QFile::encodeName(kismi);
    if (::mkdir(ad.constData(), S_IRWXU) != 0 && errno != EEXIST) {
      if (Hata)
        *Hata = QStringLiteral("\"%1\" klasörü oluşturulamadı: %2").arg(kismi, QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
  }
  if (!QFileInfo(yol).isDir()) {
    if (Hata)
      *Hata = QStringLiteral("\"%1\" bir klasör değil.").arg(yol);
    return false;
  }
  return true;
}
