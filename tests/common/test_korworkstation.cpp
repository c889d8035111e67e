/*
 * Checks the workstation helpers against real files, a loopback web server, fake launcher and
 * prompter objects and an in-memory data set. The file tests read modes back with stat, so they
 * judge what is on disk rather than what a call reports. Download tests start a server of their
 * own and compare the saved file with the body it serves. Picture tests encode an image, store it
 * in a blob field and read it back. Test functions run in the order they are declared and share
 * one temporary folder, where each download uses its own file name.
 */
#include "FakeUser.h"
#include "KorError.h"
#include "KorWorkstation.h"
#include "KorMetinLog.h"
#include "KorSahipDosya.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// A loopback web server of our own: "/dosya" gives a body, anything else 404.
class TLoopbackHttp : public QTcpServer {
public:
  // 20000 bytes of the repeating alphabet, so a cut, doubled or shifted piece shows up in a byte
  // comparison.
  QByteArray Body;
  TLoopbackHttp()
  {
    for (int i = 0; i < 20000; ++i)
      Body.append(char('a' + i % 26));
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        // The server lives in the test's own thread, so it answers only while the download under
        // test lets events run. The space after "/dosya" in the match makes the path exact:
        // "/dosya2" would get the 404.
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray req = s->readAll();
          const bool found = req.startsWith("GET /dosya ");
          // The 404 carries a body too, so a download that ignored the status would have something
          // to save.
          const QByteArray body = found ? Body : QByteArray("yok");
          s->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") + QByteArray("Content-Length: ") +
                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          // Closes only after the bytes still waiting have been sent, so the body is not cut
          // short.
          s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    // Port 0 lets the system pick a free one; Url() asks for it afterwards, so it is valid only
    // once listening has begun.
    listen(QHostAddress::LocalHost, 0);
  }
  QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
};

// Gives a two-coloured picture, its top left quarter yellow, as the encoded bytes of the named
// format.
QByteArray Encoded(const QSize& size, const char* format)
{
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::darkCyan);
  // The painter is a temporary: it ends with this statement, so the image is no longer being
  // painted on when it is encoded.
  QPainter(&img).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::yellow);
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter(&buf, format).write(img);
  return out;
}

bool IsJpeg(const QByteArray& b) { return b.startsWith("\xFF\xD8\xFF"); }
}  // namespace

class TestKorWorkstation : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // Permission bits of a path, or -1 when stat fails, so a missing file never equals an expected
  // mode. The mask keeps the setuid, setgid and sticky bits as well; stat follows links.
  static int Kip(const QString& yol)
  {
    struct stat st {};
    return ::stat(QFile::encodeName(yol).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  }

private slots:
  // Files with secrets or patients' data: owner-only from their first byte whatever the
  // umask (here none at all, so that a file made any other way would be open to everyone),
  // an older file open to others replaced or narrowed, nothing half-written left in place.
  void ownerOnlyFiles()
  {
    QTemporaryDir dir;
    const mode_t eski = ::umask(0);
    // The umask belongs to the whole process. A failed QVERIFY returns at once, so a destructor
    // puts the old one back on every way out.
    struct TGeri {
      mode_t m;
      ~TGeri() { ::umask(m); }
    } geri{eski};
    const QString yol = dir.filePath(QStringLiteral("TIBROVA.ini"));
    {
      QFile f(yol);  // as an older version left it
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("eski");
    }
    // Proves that the umask of 0 is in force; under a usual 022 this would be 0644 and the checks
    // below would show less.
    QCOMPARE(Kip(yol), 0666);
    QString hata;
    QVERIFY2(KorSahipDosyasiYaz(yol, "[Connection]\r\n", &hata), qPrintable(hata));
    QCOMPARE(Kip(yol), 0600);
    QFile f(yol);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Connection]\r\n"));

    // Appending: a new log is owner-only, an older one is narrowed, the lines follow.
    const QString log = dir.filePath(QStringLiteral("SMS_LOG_2026-01-02.TXT"));
    QVERIFY(KorSahipDosyasinaEkle(log, "bir\r\n"));
    QCOMPARE(Kip(log), 0600);
    // Sets 0604, so the next append has a bit to take away.
    QVERIFY(QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    QVERIFY(KorSahipDosyasinaEkle(log, "iki\r\n"));
    QCOMPARE(Kip(log), 0600);
    QFile l(log);
    QVERIFY(l.open(QIODevice::ReadOnly));
    QCOMPARE(l.readAll(), QByteArray("bir\r\niki\r\n"));
    // A link put at a log's name (a log folder others may write) takes no line and narrows
    // nothing: the file it names stays as it was.
    const QString baskasi = dir.filePath(QStringLiteral("profil"));
    {
      QFile b(baskasi);
      QVERIFY(b.open(QIODevice::WriteOnly));
      b.write("kendi");
    }
    // Again 0604: had the append narrowed the link's target, the mode read below would be 0600.
    QVERIFY(QFile::setPermissions(baskasi, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const QString bag = dir.filePath(QStringLiteral("SMS_LOG_2026-01-03.TXT"));
    QVERIFY(QFile::link(baskasi, bag));
    QVERIFY(!KorSahipDosyasinaEkle(bag, "üç\r\n", &hata));
    // The message has to name the link itself, the path the caller asked for.
    QVERIFY2(hata.contains(bag), qPrintable(hata));
    QCOMPARE(Kip(baskasi), 0604);
    QFile b(baskasi);
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), QByteArray("kendi"));

    // Written by another writer given the name, as pg_dump and the spreadsheet library are:
    // the file it opens is already the owner's; given up, it leaves nothing behind.
    {
      TKorSahipDosyasi d(dir.filePath(QStringLiteral("yedek.BAK")));
      QVERIFY(d.Ac());
      QCOMPARE(Kip(d.GeciciAd()), 0600);
      QFile baska(d.GeciciAd());
      // Truncating an existing file keeps its mode, so the other writer's output stays 0600
      // without its knowing.
      QVERIFY(baska.open(QIODevice::WriteOnly | QIODevice::Truncate));
      baska.write("döküm");
      // Closed before Bitir, since QFile may still hold the written bytes in its buffer until
      // then.
      baska.close();
      QVERIFY(d.Bitir(&hata));
      QCOMPARE(Kip(dir.filePath(QStringLiteral("yedek.BAK"))), 0600);
    }
    {
      // Bitir is never called here; the end of this block destroys the object, and that is what
      // gives the file up.
      TKorSahipDosyasi d(dir.filePath(QStringLiteral("yarim.pdf")));
      QVERIFY(d.Ac());
      d.Aygit()->write("%PDF");
    }
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("yarim.pdf"))));
    // Covers both blocks above, the finished file and the abandoned one; Hidden also finds
    // temporary names that begin with a dot.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList{});

    // The SMS log's folders, made where they are missing, are their owner's too.
    KorMetinLogEkle(dir.filePath(QStringLiteral("sms/gunluk")), QStringLiteral("SMS_LOG"), QStringLiteral("0532 … gönderildi"));
    QCOMPARE(Kip(dir.filePath(QStringLiteral("sms"))), 0700);
    QCOMPARE(Kip(dir.filePath(QStringLiteral("sms/gunluk"))), 0700);
    const QStringList gunluk = QDir(dir.filePath(QStringLiteral("sms/gunluk"))).entryList(QDir::Files);
    QCOMPARE(gunluk.size(), 1);
    QCOMPARE(Kip(dir.filePath(QStringLiteral("sms/gunluk/")) + gunluk.first()), 0600);
    // A folder that cannot be made is told.
    QVERIFY(!KorSahipDosyasiYaz(dir.filePath(QStringLiteral("yok/dosya.txt")), "x", &hata));
    QVERIFY2(hata.contains(QStringLiteral("yok/dosya.txt")) && hata.contains(QStringLiteral("yazılamadı")), qPrintable(hata));
  }

  // The dated text log: a file per prefix and day, each entry a timed line appended; a
  // "_TEST" prefix writes nothing, and a folder that cannot be written disturbs nobody.
  void datedTextLog()
  {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    KorMetinLogEkle(dir.path(), QStringLiteral("MEDULA"), QStringLiteral("bir"));
    KorMetinLogEkle(dir.path(), QStringLiteral("MEDULA"), QStringLiteral("iki şey"));
    KorMetinLogEkle(dir.path(), QStringLiteral("MEDULA_TEST"), QStringLiteral("yazılmaz"));
    const QString name = QStringLiteral("MEDULA_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".TXT");
    // The exact list does double duty: one file for the two MEDULA entries, and none for
    // MEDULA_TEST.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    QFile f(QDir(dir.path()).filePath(name));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each entry ends in CRLF, so splitting leaves an empty last part, which is skipped to make
    // the count 2.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  bir$")).match(lines[0]).hasMatch());
    QVERIFY(lines[1].endsWith(QStringLiteral("  iki şey")));
    // Nobody can make a folder under /proc, root included, so this fails under any account. The
    // test passes if no exception comes out.
    KorMetinLogEkle(QStringLiteral("/proc/yazilamaz"), QStringLiteral("MEDULA"), QStringLiteral("sessiz"));
  }

  void downloadWritesTheWholeBody()
  {
    TLoopbackHttp http;
    const QString file = m_dir.filePath(QStringLiteral("indirilen.bin"));
    QVERIFY(GetInetFile(http.Url(QStringLiteral("/dosya")), file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), http.Body);
    QCOMPARE(GetFileSize(file), qint64(http.Body.size()));
    QCOMPARE(Kip(file), 0600);
  }

  void failedDownloadLeavesNoFile()
  {
    TLoopbackHttp http;
    const QString file = m_dir.filePath(QStringLiteral("eksik.bin"));
    QVERIFY(!GetInetFile(http.Url(QStringLiteral("/yok")), file));
    QVERIFY(!QFile::exists(file));
    // Nobody listens there.
    const quint16 port = http.serverPort();
    // The port was read before closing, because serverPort() gives 0 once the server no longer
    // listens.
    http.close();
    QVERIFY(!GetInetFile(QStringLiteral("http://127.0.0.1:%1/dosya").arg(port), file));
    QVERIFY(!QFile::exists(file));
    // A TLS handshake with a server that does not speak TLS fails rather than passing.
    TLoopbackHttp plain;
    // The plain server takes the handshake for an unknown request and answers with 404 text, which
    // is no TLS reply.
    QVERIFY(!GetInetFile(QStringLiteral("https://127.0.0.1:%1/dosya").arg(plain.serverPort()), file, 5000));
    QVERIFY(!QFile::exists(file));
  }

  void downloadIntoAnUnwritablePlaceRaises()
  {
    TLoopbackHttp http;
    // A target that cannot be written raises, unlike a failed transfer, which returns false.
    QVERIFY_THROWS_EXCEPTION(EKorError, GetInetFile(http.Url(QStringLiteral("/dosya")),
                                                    m_dir.filePath(QStringLiteral("yok/klasor/dosya.bin"))));
  }

  void mailGoesToTheMailProgram()
  {
    TFakeLauncher launcher;
    TFakePrompter user;
    const QStringList mail{QStringLiteral("to=ali@example.com"), QStringLiteral("to1=veli@example.com"),
                           QStringLiteral("to3=atlanir@example.com"), QStringLiteral("bcc1=gizli@example.com"),
                           QStringLiteral("attachment0=/tmp/rapor.pdf"), QStringLiteral("attachment1=/tmp/ek 2.xml"),
                           QStringLiteral("subject=Hata raporu"), QStringLiteral("body=Merhaba,\nekte.")};
    QCOMPARE(SendEMailWithMapi(nullptr, mail), 0u);
    QCOMPARE(launcher.Started.size(), 1);
    QCOMPARE(launcher.Started[0].Program, QStringLiteral("xdg-email"));
    // Options come first and the "to" addresses last, without an option name. to3, given with no
    // to2, is left out, while bcc1 is taken without a plain bcc.
    QCOMPARE(launcher.Started[0].Args,
             (QStringList{QStringLiteral("--utf8"), QStringLiteral("--bcc"), QStringLiteral("gizli@example.com"),
                          QStringLiteral("--subject"), QStringLiteral("Hata raporu"), QStringLiteral("--body"),
                          QStringLiteral("Merhaba,\nekte."), QStringLiteral("--attach"), QStringLiteral("/tmp/rapor.pdf"),
                          QStringLiteral("--attach"), QStringLiteral("/tmp/ek 2.xml"), QStringLiteral("ali@example.com"),
                          QStringLiteral("veli@example.com")}));
    QVERIFY(user.Messages.isEmpty());
  }

  void mailValuesNeverBecomeOptions()
  {
    const QStringList args = MailProgramArguments({QStringLiteral("to=--help"), QStringLiteral("to1=ok@example.com"),
                                                   QStringLiteral("bcc1=-x")});
    // A value beginning with a dash is dropped, and its --bcc with it. Dropping the first "to"
    // does not stop to1 from being used.
    QCOMPARE(args, (QStringList{QStringLiteral("--utf8"), QStringLiteral("ok@example.com")}));
  }

  void pictureStoredAsJpeg_data()
  {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<QSize>("stored");
    // The box is 400 by 400 and the proportions are kept: 1600x1200 is divided by 4 to give
    // 400x300.
    QTest::newRow("large shrinks to fit") << QSize(1600, 1200) << QByteArray("png") << 1 << QSize(400, 300);
    QTest::newRow("small keeps its size") << QSize(300, 200) << QByteArray("png") << 1 << QSize(300, 200);
    QTest::newRow("type 3 shrinks too") << QSize(800, 1600) << QByteArray("png") << 3 << QSize(200, 400);
    // Type 2 leaves a picture alone when both sides exceed the box; in the next row only the width
    // does, so 800x200 is halved.
    QTest::newRow("type 2: larger both ways stays") << QSize(800, 600) << QByteArray("png") << 2 << QSize(800, 600);
    QTest::newRow("type 2: wide and low shrinks") << QSize(800, 200) << QByteArray("png") << 2 << QSize(400, 100);
    QTest::newRow("type 0 never shrinks") << QSize(1600, 1200) << QByteArray("png") << 0 << QSize(1600, 1200);
    QTest::newRow("large JPEG shrinks") << QSize(1600, 1200) << QByteArray("jpeg") << 1 << QSize(400, 300);
    // Dividing by 5 brings 2000 down to 400 but the width of 2 to 0.4, which must end as 1 and not
    // as an empty picture.
    QTest::newRow("thin strip keeps a pixel") << QSize(2, 2000) << QByteArray("png") << 1 << QSize(1, 400);
  }
  void pictureStoredAsJpeg()
  {
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(int, stretch);
    QFETCH(QSize, stored);
    TKorDataSet ds;
    ds.AddFieldDef(QStringLiteral("RESIM"), TFieldType::ftBlob);
    ds.Open();
    ds.Append();
    StoreJpegImageToBlobField(Encoded(size, format.constData()), ds.FieldByName(QStringLiteral("RESIM")), quint8(stretch), 400,
                              400);
    const QByteArray bytes = ds.FieldByName(QStringLiteral("RESIM")).AsBytes();
    // Most rows put PNG in, so this shows that the bytes were converted, even where the size did
    // not change.
    QVERIFY(IsJpeg(bytes));
    QCOMPARE(GetJpegImageFromBlobField(ds.FieldByName(QStringLiteral("RESIM"))).size(), stored);
  }

  void jpegThatFitsIsStoredUnchanged()
  {
    TKorDataSet ds;
    ds.AddFieldDef(QStringLiteral("RESIM"), TFieldType::ftBlob);
    ds.Open();
    ds.Append();
    const QByteArray jpeg = Encoded(QSize(120, 80), "jpeg");
    StoreJpegImageToBlobField(jpeg, ds.FieldByName(QStringLiteral("RESIM")), 1, 400, 400);
    // Compares bytes, not sizes: encoding a JPEG again would lose quality while keeping 120x80.
    QCOMPARE(ds.FieldByName(QStringLiteral("RESIM")).AsBytes(), jpeg);
    // An empty picture empties the blob, and an empty blob gives no picture.
    StoreJpegImageToBlobField(QByteArray(), ds.FieldByName(QStringLiteral("RESIM")), 1, 400, 400);
    QVERIFY(ds.FieldByName(QStringLiteral("RESIM")).IsNull());
    QVERIFY(GetJpegImageFromBlobField(ds.FieldByName(QStringLiteral("RESIM"))).isNull());
    ds.FieldByName(QStringLiteral("RESIM")).SetAsBytes(QByteArray("resim değil"));
    // Bytes that are no picture raise, so damaged content is told apart from an empty blob, which
    // gives a null image.
    QVERIFY_THROWS_EXCEPTION(EKorError, GetJpegImageFromBlobField(ds.FieldByName(QStringLiteral("RESIM"))));
  }

  void workstationQuestions()
  {
    QVERIFY(!GetComputerName().isEmpty());
    QVERIFY(GetTempDirectory().endsWith(QLatin1Char('/')));
    const QString mac = GetMACAddress();
    // An empty answer is accepted for a machine with no address to give; otherwise six lower-case
    // hex pairs joined by dashes.
    QVERIFY(mac.isEmpty() || QRegularExpression(QStringLiteral("^([0-9a-f]{2}-){5}[0-9a-f]{2}$")).match(mac).hasMatch());
    QVERIFY(GetMACAddress(QStringLiteral("BASKA-BIR-BILGISAYAR-ADI")).isEmpty());
    // -1 marks a missing file, since 0 is the size of an empty one.
    QCOMPARE(GetFileSize(m_dir.filePath(QStringLiteral("olmayan.txt"))), qint64(-1));
    // Holds only while nobody presses these keys during the run.
    QVERIFY(!ShiftPressed());
    QVERIFY(!CtrlPressed());
  }
};

// Makes the application object that the sockets' events depend on, then runs the slots. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestKorWorkstation)
#include "test_korworkstation.moc"
