/*
 * Drives the main menu's update action against a temporary program folder and checks whether the
 * update program is started, refused or downloaded. Signing uses throwaway OpenSSL keys, and the
 * fake launcher and prompter record what the action did. The temporary folder, CurrentParam, the
 * key's environment variable and the Download hook outlive a single test, so init() resets the
 * first three before each row and the download test puts the hook back itself.
 */
#include "AnaMenuF.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "KorError.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// A key pair made for the test; the private half signs, the public half goes to a file.
struct TKeyPair {
  // Owned by this object. A copy would share the pointer and free it twice, so the tests use each
  // pair in place or by reference.
  EVP_PKEY* Key = nullptr;
  explicit TKeyPair(const char* kind)
  {
    // The arguments after the type are variadic: RSA reads its bit count as a size_t, hence the
    // exact type, while other kinds get none. Failure leaves Key null, which the caller checks.
    Key = QByteArray(kind) == "RSA" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048))
                                    : EVP_PKEY_Q_keygen(nullptr, nullptr, kind);
  }
  ~TKeyPair() { EVP_PKEY_free(Key); }
  QByteArray PublicPem() const
  {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(b, Key);
    char* p = nullptr;
    // p points into the BIO's own buffer, so the bytes are copied out before BIO_free.
    const long n = BIO_get_mem_data(b, &p);
    QByteArray r(p, int(n));
    BIO_free(b);
    return r;
  }
  QByteArray Sign(const QByteArray& data) const
  {
    const int type = EVP_PKEY_get_base_id(Key);
    // Ed25519 hashes internally and accepts only a null digest here; RSA signs over SHA-256.
    const EVP_MD* md = type == EVP_PKEY_ED25519 ? nullptr : EVP_sha256();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t len = 0;
    EVP_DigestSignInit(ctx, nullptr, md, nullptr, Key);
    // With a null output this only reports the room needed; the second call signs and sets the
    // real length, to which the array is then cut.
    EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    QByteArray sig(int(len), Qt::Uninitialized);
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    EVP_MD_CTX_free(ctx);
    sig.resize(int(len));
    return sig;
  }
};

void WebupdateWriteFile(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // A failed QVERIFY returns from this helper only; the calling test runs on, already marked as
  // failed.
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

class TestWebUpdate : public QObject {
  Q_OBJECT
private:
  QTemporaryDir m_dir;
  QString ProgDir() const { return m_dir.path() + QStringLiteral("/bin/"); }
  QString Program() const { return ProgDir() + WebUpdate::ProgramName(); }

private slots:
  void init()
  {
    // A folder that could not be made has an empty path, and an empty path is the working
    // folder: nothing is removed then.
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    // One folder serves all rows, so a .sig or program left by an earlier row would change the
    // next result. The folder itself goes too, and mkpath makes it again.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(ProgDir());
    CurrentParam.ProgDir = ProgDir();
    CurrentParam.WebUpdateExe = ProgDir() + QStringLiteral("tibrova");
    CurrentParam.WebUpdateHtml = QStringLiteral("https://guncelleme.example/Tibrova/download/webupdate.htm");
    // The variable is process-wide and takes precedence over the installation file, so a value
    // from an earlier row would hide that setting.
    qunsetenv("TIBROVA_UPDATE_PUBLIC_KEY");
  }

  void startsOnlyAfterSignatureVerifies_data()
  {
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("tamper");  // what is wrong with the program
    QTest::addColumn<bool>("starts");
    for (const char* kind : {"ED25519", "RSA"}) {
      QTest::addRow("%s valid", kind) << QByteArray(kind) << QString() << true;
      QTest::addRow("%s changed byte", kind) << QByteArray(kind) << QStringLiteral("byte") << false;
    }
    QTest::addRow("no signature") << QByteArray("ED25519") << QStringLiteral("nosig") << false;
    QTest::addRow("other key") << QByteArray("ED25519") << QStringLiteral("otherkey") << false;
    QTest::addRow("no key configured") << QByteArray("ED25519") << QStringLiteral("nokey") << false;
  }
  void startsOnlyAfterSignatureVerifies()
  {
    QFETCH(QByteArray, kind);
    QFETCH(QString, tamper);
    QFETCH(bool, starts);
    TKeyPair signer(kind.constData());
    TKeyPair other(kind.constData());
    QVERIFY(signer.Key && other.Key);
    QByteArray program("#!/bin/sh\necho update\n");
    program += QByteArray(4096, 'x');
    WebupdateWriteFile(Program(), program);
    if (tamper != QLatin1String("nosig"))
      WebupdateWriteFile(Program() + QStringLiteral(".sig"), signer.Sign(program));
    if (tamper == QLatin1String("byte")) {
      // The script text is 22 bytes long, so index 100 lies in the padding: 'x' (0x78) becomes 'y'
      // (0x79). The signature was made before this, so it no longer matches the file.
      program[100] = char(program[100] ^ 1);
      WebupdateWriteFile(Program(), program);
    }
    const QString keyPath = m_dir.path() + QStringLiteral("/update.pem");
    // "otherkey" stores a well-formed key of the same kind that did not sign. For "nokey" the file
    // is still written, but nothing points to it.
    WebupdateWriteFile(keyPath, (tamper == QLatin1String("otherkey") ? other : signer).PublicPem());
    if (tamper != QLatin1String("nokey"))
      qputenv("TIBROVA_UPDATE_PUBLIC_KEY", keyPath.toLocal8Bit());

    TFakePrompter prompter;
    TFakeLauncher launcher;
    TFormAnaMenuF w;
    w.ActionYeniSurumKontrolu->trigger();
    if (starts) {
      QCOMPARE(launcher.Started.size(), 1);
      QCOMPARE(launcher.Started[0].Program, Program());
      QCOMPARE(launcher.Started[0].Args, (QStringList{CurrentParam.WebUpdateExe, CurrentParam.WebUpdateHtml}));
      QVERIFY(prompter.Messages.isEmpty());
    } else {
      QVERIFY(launcher.Started.isEmpty());
      QCOMPARE(prompter.Messages.size(), 1);
      // Only the beginning is compared, so a reason may follow it.
      QVERIFY2(prompter.Last().startsWith(QStringLiteral("error: Güncelleme programı doğrulanamadığı için çalıştırılmadı.")),
               qPrintable(prompter.Last()));
    }
  }

  void keyPathFromInstallationFile()
  {
    WebupdateWriteFile(ProgDir() + InstallFileName(), "[Kurulum]\nGuncellemeAnahtari=anahtar/update.pem\n");
    // A relative path in the installation file is resolved against the program folder, not the
    // working folder.
    QCOMPARE(WebUpdate::PublicKeyPath(ProgDir()), QDir(ProgDir()).filePath(QStringLiteral("anahtar/update.pem")));
    qputenv("TIBROVA_UPDATE_PUBLIC_KEY", "/etc/tibrova/update.pem");
    QCOMPARE(WebUpdate::PublicKeyPath(ProgDir()), QStringLiteral("/etc/tibrova/update.pem"));
  }

  void programLookedForInProgramThenSiblingFolder()
  {
    QCOMPARE(WebUpdate::FindProgram(ProgDir()), QString());
    const QString sibling = m_dir.path() + QStringLiteral("/WebUpdate/") + WebUpdate::ProgramName();
    WebupdateWriteFile(sibling, "x");
    QCOMPARE(WebUpdate::FindProgram(ProgDir()), QDir::cleanPath(sibling));
    // The sibling copy is still there, so this shows the order of the search and not just that the
    // file is found.
    WebupdateWriteFile(Program(), "y");
    QCOMPARE(WebUpdate::FindProgram(ProgDir()), Program());
  }

  void missingProgramIsDownloadedNotStarted_data()
  {
    QTest::addColumn<bool>("fails");
    QTest::newRow("downloaded") << false;
    QTest::newRow("download fails") << true;
  }
  void missingProgramIsDownloadedNotStarted()
  {
    QFETCH(bool, fails);
    WebupdateWriteFile(ProgDir() + InstallFileName(), "[Kurulum]\nGuncellemeSitesi=https://guncelleme.example/\n");
    QList<QUrl> fetched;
    const auto saved = WebUpdate::Download;
    // The lambda refers to this function's locals, so it must not stay installed after the test
    // returns.
    WebUpdate::Download = [&](const QUrl& u, const QString& target) {
      fetched << u;
      if (fails)
        throw EKorError(QStringLiteral("bağlantı yok"));
      QFile f(target);
      f.open(QIODevice::WriteOnly);
      f.write("downloaded");
    };
    TFakePrompter prompter;
    TFakeLauncher launcher;
    {
      TFormAnaMenuF w;
      w.ActionYeniSurumKontrolu->trigger();
    }
    // Restored before the checks, because a failing one returns at once and would skip this.
    WebUpdate::Download = saved;
    QVERIFY(launcher.Started.isEmpty());
    // value(0) gives an empty QUrl when nothing was fetched, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(fetched.value(0), QUrl(QStringLiteral("https://guncelleme.example/download/WebUpdate.zip")));
    if (fails)
      QCOMPARE(prompter.Last(), QStringLiteral("error: İnternetten güncelleme yapılabilmesi için WebUpdate.exe programı "
                                               "gereklidir.\rBu program bulunamadı ve internetten indirilemedi."));
    else
      QCOMPARE(prompter.Last(), QStringLiteral("info: İnternetten güncelleme yapılabilmesi için WebUpdate.exe programı "
                                               "internetten yüklendi.\rMenüden güncelleme işlemini tekrar seçiniz."));
  }
};

QTEST_MAIN(TestWebUpdate)
#include "test_webupdate.moc"
