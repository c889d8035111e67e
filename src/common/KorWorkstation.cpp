/*
 * Talks to what lies outside the database: it downloads a file, hands a mail to the desktop,
 * stores pictures as JPEG in blob fields and answers small questions about the machine and the
 * keyboard. The functions hold no shared state of their own. Two groups build on each other: a
 * mail description becomes an argument list before the mail program starts, and picture bytes
 * either go to the field as they are or are decoded and passed on as an image. Unreadable pictures
 * and unwritable files raise EKorError, while a failed download or mail start comes back as a
 * return value.
 */
#include "KorWorkstation.h"
#include "KorPompa.h"

#include "KorError.h"
#include "KorLauncher.h"
#include "KorPrompter.h"
#include "KorSahipDosya.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>

// The reply is written to out piece by piece while a local wait holds this function, until the
// reply finishes by itself or is aborted. Only Bitir at the end puts the file in its place, so a
// return or throw before it leaves the target without the new content.
bool GetInetFile(const QString& fileURL, const QString& FileName, int timeoutMs)
{
  // Written beside its place, the owner's alone as every file the program writes, and put
  // there only whole.
  TKorSahipDosyasi out(FileName);
  if (QString why; !out.Ac(&why))
    throw EKorError(QStringLiteral("Dosya oluşturulamadı: %1\n%2").arg(FileName, why));
  QIODevice& file = *out.Aygit();

  QNetworkAccessManager nam;
  QNetworkRequest req{QUrl(fileURL)};
  req.setHeader(QNetworkRequest::UserAgentHeader, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = nam.get(req);
  bool writeFailed = false;
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    // A short write sets writeFailed before abort, because abort also ends the reply with an
    // error; the flag is what tells a disk failure, which raises, from a network failure, which
    // gives false.
    while (reply->bytesAvailable() > 0) {
      const QByteArray chunk = reply->read(4096);
      if (file.write(chunk) != chunk.size()) {
        writeFailed = true;
        reply->abort();
        return;
      }
    }
  });
  // TLS errors are not ignored: the reply fails with them.
  // The framework's own wait: no user input, and no page freed meanwhile.
  TKorYerelBekleme bekleme;
  // The timer starts once and arriving data does not restart it, so timeoutMs limits the whole
  // transfer: with the default 120000 a download still running after two minutes is aborted.
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
  QObject::connect(reply, &QNetworkReply::finished, reply, [&bekleme] { bekleme.Bitir(); });
  timer.start(timeoutMs);
  // A reply that has already finished will not signal again, and the wait would have nothing to
  // end it.
  if (!reply->isFinished())
    bekleme.Calistir();
  if (!writeFailed && reply->bytesAvailable() > 0)
    file.write(reply->readAll());
  // A reply that is not HTTP has no status and toInt gives 0, so 0 passes when there is no error;
  // 200 passes too, 404 does not.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool ok = !writeFailed && reply->error() == QNetworkReply::NoError && (status == 0 || status < 400);
  reply->deleteLater();
  const QString fileError = file.errorString();
  if (writeFailed)
    throw EKorError(QStringLiteral("Dosyaya yazılamadı: %1\n%2").arg(FileName, fileError));
  if (!ok)
    return false;  // a shortened file must not pass for the whole one: it goes with out
  if (QString why; !out.Bitir(&why))
    throw EKorError(QStringLiteral("Dosyaya yazılamadı: %1\n%2").arg(FileName, why));
  return true;
}

QStringList MailProgramArguments(const QStringList& Mail)
{
  // Names are trimmed and lowercased, values kept as written: "Subject = Test" is stored under
  // subject with the value " Test". A line without "=" or starting with it is skipped, and a
  // repeated name keeps its last value.
  QHash<QString, QString> v;
  for (const QString& line : Mail) {
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq > 0)
      v.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1));
  }
  // Values go to the program as arguments; one that begins with "-" would read as an option.
  auto usable = [](const QString& s) { return !s.trimmed().isEmpty() && !s.trimmed().startsWith(QLatin1Char('-')); };
  QStringList to;
  if (v.contains(QStringLiteral("to")) && usable(v.value(QStringLiteral("to"))))
    to << v.value(QStringLiteral("to")).trimmed();
  // Numbered names are read up to the first missing number: with to1 and to3 given, to3 is not
  // reached. A blank value or one with a leading "-" is passed over without ending the count.
  for (int n = 1; v.contains(QStringLiteral("to%1").arg(n)); ++n)
    if (usable(v.value(QStringLiteral("to%1").arg(n))))
      to << v.value(QStringLiteral("to%1").arg(n)).trimmed();
  QStringList args{QStringLiteral("--utf8")};
  for (int n = 1; v.contains(QStringLiteral("bcc%1").arg(n)); ++n)
    if (usable(v.value(QStringLiteral("bcc%1").arg(n))))
      args << QStringLiteral("--bcc") << v.value(QStringLiteral("bcc%1").arg(n)).trimmed();
  if (v.contains(QStringLiteral("subject")))
    args << QStringLiteral("--subject") << v.value(QStringLiteral("subject"));
  if (v.contains(QStringLiteral("body")))
    args << QStringLiteral("--body") << v.value(QStringLiteral("body"));
  // Attachments count from 0, recipients from 1. The path is made absolute against this program's
  // current directory, so it does not depend on the mail program's.
  for (int n = 0; v.contains(QStringLiteral("attachment%1").arg(n)); ++n) {
    const QString path = v.value(QStringLiteral("attachment%1").arg(n)).trimmed();
    if (!path.isEmpty())
      args << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
  }
  args << to;
  return args;
}

quint32 SendEMailWithMapi(QWidget* Handle, const QStringList& Mail)
{
  if (!Launcher().StartDetached(QStringLiteral("xdg-email"), MailProgramArguments(Mail))) {
    Prompter().Error(QStringLiteral("Error while trying to send email"), QStringLiteral("Error"));
    return 1;
  }
  return 0;
}

namespace {
bool IsJpeg(const QByteArray& b)
{
  return b.size() > 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF;
}

// With a box of 800x600, a 1000x700 picture shrinks for types 1 and 3 but not for 2, a 1000x400
// one shrinks for all three, and one of exactly 800x600 stays as it is.
bool MustShrink(const QSize& s, quint8 StretchType, int NewWidth, int NewHeight)
{
  if (s.width() <= NewWidth && s.height() <= NewHeight)
    return false;
  switch (StretchType) {
  case 1:
  case 3: return true;
  case 2: return s.width() < NewWidth || s.height() < NewHeight;
  default: return false;
  }
}

// One factor for both sides keeps the proportions, and the smaller one makes both fit: 1600x900
// into 800x600 gives min(0.5, 0.667), so 800x450.
QImage Shrunk(const QImage& img, int NewWidth, int NewHeight)
{
  const double f = std::min(double(NewWidth) / img.width(), double(NewHeight) / img.height());
  // A thin strip keeps one pixel: a side rounded to nothing would leave no picture to store.
  return img.scaled(std::max(1, int(std::lround(img.width() * f))), std::max(1, int(std::lround(img.height() * f))),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray JpegBytes(const QImage& img)
{
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, "jpeg");
  if (!w.write(img))
    throw EKorError(QStringLiteral("Resim JPEG olarak yazılamadı: %1").arg(w.errorString()));
  return out;
}
}  // namespace

void StoreJpegImageToBlobField(const QByteArray& Picture, TKorField BlobField1, quint8 StretchType, int NewWidth,
                               int NewHeight)
{
  if (Picture.isEmpty()) {
    BlobField1.Clear();
    return;
  }
  QBuffer buf;
  buf.setData(Picture);
  buf.open(QIODevice::ReadOnly);
  QImageReader r(&buf);
  // Asked before decoding. An unknown size counts as no need to shrink, so such a JPEG is stored
  // unchanged; other formats are decoded and the QImage overload checks the real size.
  const QSize size = r.size();
  const bool shrink = size.isValid() && MustShrink(size, StretchType, NewWidth, NewHeight);
  if (IsJpeg(Picture) && !shrink) {
    BlobField1.SetAsBytes(Picture);
    return;
  }
  QImage img = r.read();
  if (img.isNull())
    throw EKorError(QStringLiteral("Resim okunamadı: %1").arg(r.errorString()));
  StoreJpegImageToBlobField(img, BlobField1, StretchType, NewWidth, NewHeight);
}

void StoreJpegImageToBlobField(const QImage& Image1, TKorField BlobField1, quint8 StretchType, int NewWidth,
                               int NewHeight)
{
  if (Image1.isNull()) {
    BlobField1.Clear();
    return;
  }
  const QImage img = MustShrink(Image1.size(), StretchType, NewWidth, NewHeight) ? Shrunk(Image1, NewWidth, NewHeight) : Image1;
  BlobField1.SetAsBytes(JpegBytes(img));
}

QImage GetJpegImageFromBlobField(TKorField BlobField1)
{
  const QByteArray b = BlobField1.AsBytes();
  if (b.isEmpty())
    return {};
  QImage img;
  if (!img.loadFromData(b, "jpeg"))
    throw EKorError(QStringLiteral("Kayıttaki resim JPEG olarak okunamadı."));
  return img;
}

QString GetComputerName() { return QSysInfo::machineHostName(); }

QString GetTempDirectory()
{
  QString t = QDir::tempPath();
  if (!t.endsWith(QLatin1Char('/')))
    t += QLatin1Char('/');
  return t;
}

QString GetMACAddress(const QString& PCName)
{
  // Only this workstation's adapters can be asked.
  if (!PCName.isEmpty() && PCName.compare(GetComputerName(), Qt::CaseInsensitive) != 0 &&
      PCName.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) != 0)
    return {};
  const auto all = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& i : all) {
    const auto f = i.flags();
    if (!(f & QNetworkInterface::IsUp) || (f & QNetworkInterface::IsLoopBack))
      continue;
    const QString hw = i.hardwareAddress();
    // Six bytes are written with five colons; other lengths and the all-zero address are passed
    // over. AA:BB:CC:DD:EE:FF is returned as aa-bb-cc-dd-ee-ff.
    if (hw.count(QLatin1Char(':')) != 5 || hw == QLatin1String("00:00:00:00:00:00"))
      continue;
    return hw.toLower().replace(QLatin1Char(':'), QLatin1Char('-'));
  }
  return {};
}

bool IsRemoteSession()
{
  return qEnvironmentVariableIsSet("SSH_CONNECTION") || qEnvironmentVariableIsSet("SSH_CLIENT") ||
         qEnvironmentVariableIsSet("XRDP_SESSION");
}

bool ShiftPressed() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }
bool CtrlPressed() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

// A directory gives -1 as well, not only a missing file.
qint64 GetFileSize(const QString& AFileName)
{
  const QFileInfo fi(QFileInfo(AFileName).absoluteFilePath());
  return fi.exists() && fi.isFile() ? fi.size() : -1;
}

void KorSetProcessTimeZone()
{
  // The same zone the C library would take without TZ, read once: a missing file means
  // UTC either way. An empty TZ is a choice (UTC) and stays.
  if (!qEnvironmentVariableIsSet("TZ")) {
    // The leading colon tells the C library that a file name follows; tzset makes it take the new
    // value at once.
    qputenv("TZ", ":/etc/localtime");
    tzset();
  }
}
