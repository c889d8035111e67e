/*
 * Checks the encryption of setting texts under a pass phrase, in a base64 form and a hex form.
 * Known results pin the exact output, so texts already stored stay readable, and round trips cover
 * lengths around the cipher's block size. Damaged input and wrong pass phrases must raise
 * EKorError with a message that fits the failure. The last test covers where the settings pass
 * phrase comes from, which is state shared by the whole process.
 */
#include "KorCrypt.h"
#include "KorError.h"

#include <QTest>

// Cipher texts below were made with the openssl command line:
//   key = first 16 bytes of sha256(UTF-16LE("Dravoni"))
//   printf '%s' TEXT | iconv -t UTF-16LE | openssl enc -aes-128-cbc -K key -iv 0 | base64
class TestKorCrypt : public QObject {
  Q_OBJECT
  const QString pass = QStringLiteral("Dravoni");

private Q_SLOTS:
  void knownVectors_data()
  {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("base64");
    QTest::newRow("one letter") << QStringLiteral("a") << QStringLiteral("denlg2H/jzjAlPLS2JI0uA==");
    // Eight letters are 16 bytes in UTF-16, exactly one block. Padding then adds a whole second
    // block, so 32 bytes come out as 44 base64 characters.
    QTest::newRow("turkish 8") << QStringLiteral("Şifre123")
                               << QStringLiteral("XLcuLpqX4loJFSCk5tpwPRxwLuSf9srjGhKg4yJbljI=");
    QTest::newRow("turkish letters") << QStringLiteral("ÇĞİÖŞÜçğıöşü")
                                     << QStringLiteral("NHpRAo+8EaRC5GJwg7A8DFf2fJefLkNMFby/SIpEFiw=");
  }
  void knownVectors()
  {
    QFETCH(QString, plain);
    QFETCH(QString, base64);
    QCOMPARE(EncryptString(plain, pass), base64);
    // The hex form spells out the characters of the base64 text, not the cipher bytes: a leading
    // "d" becomes "64".
    const QString hex = QString::fromLatin1(base64.toLatin1().toHex().toUpper());
    QCOMPARE(EncryptStringHex(plain, pass), hex);
    QCOMPARE(DecryptStringHex(hex, pass), plain);
    QCOMPARE(DecryptString(base64, pass), plain);
  }

  void roundTripAndLengths_data()
  {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("hexLength");
    // One letter is 2 bytes, padded to 16, which makes 24 base64 characters and 48 hex digits.
    QTest::newRow("1") << QStringLiteral("ş") << 48;
    QTest::newRow("7") << QStringLiteral("ığüşöçİ") << 48;
    QTest::newRow("8 whole block") << QStringLiteral("12345678") << 88;
    QTest::newRow("15") << QStringLiteral("Tıp Merkezi 15k") << 88;
    // Sixteen letters are 32 bytes, padded to 48, which makes 64 base64 characters and 128 hex
    // digits.
    QTest::newRow("16 whole blocks") << QStringLiteral("ABCDEFGHİJKLMNOP") << 128;
    // A length of 0 means that the length is not checked for this row.
    QTest::newRow("long") << QString(100, QChar(0x011F)) << 0;
  }
  void roundTripAndLengths()
  {
    QFETCH(QString, plain);
    QFETCH(int, hexLength);
    const QString hex = EncryptStringHex(plain, pass);
    if (hexLength)
      QCOMPARE(hex.size(), hexLength);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(hex).hasMatch());
    QCOMPARE(EncryptStringHex(plain, pass), hex);  // fixed key and IV: deterministic
    QCOMPARE(DecryptStringHex(hex, pass), plain);
    QVERIFY(EncryptStringHex(plain, QStringLiteral("başka")) != hex);
  }

  // Padding alone would turn an empty text into a full block, so empty input needs its own path in
  // both directions.
  void emptyStaysEmpty()
  {
    QCOMPARE(EncryptStringHex(QString(), pass), QString());
    QCOMPARE(DecryptStringHex(QString(), pass), QString());
    QCOMPARE(EncryptString(QString(), pass), QString());
    QCOMPARE(DecryptString(QString(), pass), QString());
  }

  void badInputRaises_data()
  {
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<QString>("messagePart");
    const QString good = EncryptStringHex(QStringLiteral("gizli"), QStringLiteral("Dravoni"));
    QTest::newRow("not hex") << QStringLiteral("ZZ41") << QStringLiteral("Dravoni") << QStringLiteral("onaltılık");
    // Number parsing reads "+1" as a valid hex number, so each character has to be checked as a
    // digit.
    QTest::newRow("sign in pair") << QStringLiteral("+1") << QStringLiteral("Dravoni") << QStringLiteral("onaltılık");
    QTest::newRow("plain text") << QStringLiteral("sa") << QStringLiteral("Dravoni") << QStringLiteral("onaltılık");
    // Good hex, but it decodes to control bytes that are outside the base64 alphabet.
    QTest::newRow("hex, not base64") << QStringLiteral("01020304") << QStringLiteral("Dravoni") << QStringLiteral("base64");
    // Valid base64 for three bytes, so the text passes both decodings and fails on the block
    // length.
    QTest::newRow("short block") << QString::fromLatin1(QByteArray("QUJD").toHex().toUpper()) << QStringLiteral("Dravoni")
                                 << QStringLiteral("uzunluğu");
    QTest::newRow("odd digit") << good + QStringLiteral("4") << QStringLiteral("Dravoni") << QStringLiteral("base64");
    // Eight hex digits are four base64 characters. 40 of 48 digits remain, which is 20 characters
    // or 15 bytes, short of one block.
    QTest::newRow("cut") << good.left(good.size() - 8) << QStringLiteral("Dravoni") << QStringLiteral("");
    QTest::newRow("other passphrase") << good << QStringLiteral("Yanlış") << QStringLiteral("çözülemedi");
    QTest::newRow("empty passphrase") << good << QString() << QStringLiteral("anahtarı");
  }
  void badInputRaises()
  {
    QFETCH(QString, cipher);
    QFETCH(QString, passphrase);
    QFETCH(QString, messagePart);
    try {
      const QString s = DecryptStringHex(cipher, passphrase);
      // A wrong key can, rarely, leave valid padding; it may never give the text back.
      QVERIFY2(passphrase != QStringLiteral("Yanlış"), "a wrong pass phrase decrypted without error");
      QFAIL(qPrintable(QStringLiteral("no error, got \"%1\"").arg(s)));
    } catch (const EKorError& e) {
      QVERIFY2(e.Message().contains(messagePart), qPrintable(e.Message()));
    }
  }

  void passphraseSetting()
  {
    // A variable inherited from the surroundings would win over the other sources, so it is
    // removed before the first check.
    qunsetenv("TIBROVA_SIFRE_ANAHTARI");
    QCOMPARE(SettingsPassphrase(), QStringLiteral("Dravoni"));
    SetSettingsPassphrase(QStringLiteral("Kurulum"));
    QCOMPARE(SettingsPassphrase(), QStringLiteral("Kurulum"));
    qputenv("TIBROVA_SIFRE_ANAHTARI", "Ortam");
    // The environment wins over the value set by the program, which in turn wins over the built-in
    // default.
    QCOMPARE(SettingsPassphrase(), QStringLiteral("Ortam"));
    qunsetenv("TIBROVA_SIFRE_ANAHTARI");
    // Setting an empty text brings the default back, and it also leaves no changed state behind in
    // the process.
    SetSettingsPassphrase(QString());
    QCOMPARE(SettingsPassphrase(), DefaultSettingsPassphrase());
  }
};

QTEST_GUILESS_MAIN(TestKorCrypt)
#include "test_korcrypt.moc"
