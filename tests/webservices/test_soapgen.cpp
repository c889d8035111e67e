/*
 * Runs the generator as a separate process on small descriptions and judges it from outside, by
 * its exit code, its error text and the files it writes. Run does this for the other tests: it
 * writes the given text to a file, starts the program and hands back both results. Broken
 * descriptions are rows in a table, each pairing a text with a piece of the expected error, while
 * descriptions that need a second file have tests of their own. The tests share one temporary
 * directory, so a side file must be written there before the Run that names it.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The generator stops the build on a broken description and names the file and line.
class TestSoapGen : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // Returns the generator's exit code and puts its error output in err. A crash gives -1, which
  // matches neither the 0 nor the 1 that the tests compare with.
  int Run(const QString& text, QString& err)
  {
    // The generator prints the path it was given before the line number, so this name must stay
    // the one the expected messages begin with.
    const QString file = dir.filePath(QStringLiteral("Deneme.svc"));
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    // Closing flushes the text to disk; the child process could otherwise read an empty or partial
    // file.
    f.close();
    QProcess p;
    // SOAPGEN_PATH has to be a string literal macro, since QStringLiteral accepts nothing else.
    // With two arguments the generator writes no dependency file.
    p.start(QStringLiteral(SOAPGEN_PATH), {file, dir.filePath(QStringLiteral("out"))});
    p.waitForFinished(30000);
    // The generator writes its messages as UTF-8; decoding them any other way would spoil the
    // Turkish letters in the comparisons.
    err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

private Q_SLOTS:
  void refused_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString head = QStringLiteral("module deneme\nconst NS \"urn:d\"\nnamespace NS\n");
    QTest::newRow("unknown type") << head + "class A\n  x text\n  y Bilinmeyen optional\n"
                                  << "Deneme.svc:6: hata: bilinmeyen tip 'Bilinmeyen'";
    QTest::newRow("duplicate property") << head + "class A\n  x text\n  y int\n  x text optional\n"
                                        << "Deneme.svc:7: hata: 'x' özelliği iki kez tanımlanmış (ilki satır 5)";
    QTest::newRow("duplicate inherited property") << head + "class A\n  x text\nclass B : A\n  x int\n"
                                                  << "Deneme.svc:7: hata: 'x' özelliği iki kez tanımlanmış";
    // The bad line defines no type, yet 'cs' is not reported as unknown as well: validation
    // returns before it checks members once an error has been counted.
    QTest::newRow("named type of no plain type") << head + "type cs Bilinmeyen\nclass A\n  x cs\n"
                                                 << "Deneme.svc:4: hata: biçim: type AD text|xml|bool|int64|double|base64 [xml=AD]";
    QTest::newRow("template value count") << head + "template T A B\nclass C$A : $B\nend\nexpand T X\n"
                                          << "Deneme.svc:7: hata: 'T' şablonu 2 değer alır";
    QTest::newRow("also of an unknown class") << head + "class A also=Yok\n  x text\n"
                                              << "Deneme.svc:4: hata: bilinmeyen sınıf 'Yok'";
    QTest::newRow("redeclared without inherited") << head + "class A\n  x text\nclass B : A\n  y int redeclared\n"
                                                  << "Deneme.svc:7: hata: yeniden tanımlanan 'y' üyesi temel sınıflarda yok";
    // Member y may share the XML name x because it says so with xml=. The third member repeats the
    // member name itself, and that is what is refused.
    QTest::newRow("shared XML name without xml=") << head + "class A\n  x text\n  y text xml=x\n  x text optional\n"
                                                  << "Deneme.svc:7: hata: 'x' özelliği iki kez tanımlanmış";
    QTest::newRow("duplicate class") << head + "class A\n  x text\nclass A\n"
                                     << "Deneme.svc:6: hata: 'A' sınıfı iki kez tanımlanmış";
    QTest::newRow("unknown mark") << head + "class A\n  x text optionel\n"
                                  << "Deneme.svc:5: hata: bilinmeyen işaret 'optionel'";
    QTest::newRow("array without repeat") << head + "class A\n  x text[]\n"
                                          << "Deneme.svc:5: hata: dizi özelliği";
    QTest::newRow("unknown constant") << head + "class A ns=YOK\n"
                                      << "Deneme.svc:4: hata: bilinmeyen sabit 'YOK'";
    QTest::newRow("keyword member") << head + "class A\n  delete text\n"
                                    << "Deneme.svc:5: hata: 'delete' bir C++ anahtar sözcüğü";
    // Class A comes after the operation that uses it. Types are looked up once the whole text is
    // read, so only Yok is unknown.
    QTest::newRow("operation of unknown type")
        << head + "service S\naddress NS \"/s\"\nop islem giris:Yok -> cevap:A\nclass A\n"
        << "Deneme.svc:6: hata: bilinmeyen tip 'Yok'";
    const QString svc = head + "service S\naddress Anahtar \"/s\"\nclass A\n  x text\n";
    QTest::newRow("enumeration value not a C++ name")
        << head + "enum E\n  SHA-1\n"
        << "Deneme.svc:5: hata: geçersiz sıralama değeri adı 'SHA-1'; başka ad verin (xml=SHA-1)";
    // The unindented class line ends the enumeration before it has a value; the error points at
    // the enum line.
    QTest::newRow("enumeration without values") << head + "enum E\nclass A\n"
                                                << "Deneme.svc:4: hata: 'E' sıralamasının değeri yok";
    // The names A and B differ, but both would be written as X, and a reader could not tell them
    // apart.
    QTest::newRow("enumeration wire text twice")
        << head + "enum E\n  A xml=X\n  B xml=X\n"
        << "Deneme.svc:6: hata: 'B' değeri iki kez tanımlanmış";
    QTest::newRow("array of dates") << head + "class A\n  x date[] repeated\n"
                                    << "Deneme.svc:5: hata: diziler yalnız text, xml ya da sınıf tipli olabilir";
    QTest::newRow("XML fragment as attribute") << head + "class A\n  x xml attribute\n"
                                               << "Deneme.svc:5: hata: 'xml' tipi öznitelik ya da eleman metni olamaz";
    QTest::newRow("literal with two parameters") << svc + "op o a:A b:A -> c:A literal\n"
                                                 << "Deneme.svc:8: hata: 'literal' işlemin tek bir sınıf tipli parametresi olmalı";
    QTest::newRow("literal with a text") << svc + "op o a:text -> c:A literal\n"
                                         << "Deneme.svc:8: hata: 'literal'";
    QTest::newRow("array parameter not repeated") << svc + "op o a:A[] -> c:A\n"
                                                  << "Deneme.svc:8: hata: dizi parametresi 'a' 'repeated' olmalı";
    // The rule that an array must be 'repeated' is skipped for answers, so this error is the one
    // given.
    QTest::newRow("array answer") << svc + "op o a:A -> c:A[]\n"
                                  << "Deneme.svc:8: hata: işlemin cevabı dizi olamaz";
    QTest::newRow("unknown parameter mark") << svc + "op o a:A,nilable -> c:A\n"
                                            << "Deneme.svc:8: hata: bilinmeyen parametre işareti 'nilable'";
    // A leading https is taken as the scheme, which leaves the path without a host key.
    QTest::newRow("address with a scheme word only") << head + "service S\naddress https \"/s\"\n"
                                                     << "Deneme.svc:5: hata: biçim: address";
    QTest::newRow("unknown group") << head + "class A\n  group Yok\n"
                                   << "Deneme.svc:5: hata: bilinmeyen grup 'Yok'";
    QTest::newRow("required member not in the group")
        << head + "group G\n  x text optional\nclass A\n  group G required=y\n"
        << "Deneme.svc:7: hata: 'G' grubunda 'y' üyesi yok";
    QTest::newRow("group member twice") << head + "group G\n  x text optional\nclass A\n  x int\n  group G\n"
                                        << "Deneme.svc:8: hata: 'x' özelliği iki kez tanımlanmış";
    QTest::newRow("factory beside an address")
        << head + "service S\naddress Anahtar \"/s\"\nfactory f Anahtar \"/t\" \"/t?wsdl\" S P\n"
        << "Deneme.svc:6: hata: 'factory' satırları olan serviste 'address' satırı olmaz";
    // This error is placed on the module line and not on the wsdl line, so the expected text
    // leaves the position out.
    QTest::newRow("description mode without an address") << head + "service S\nwsdl \"s.wsdl\" S P\n"
                                                         << "'wsdl' satırı için 'address' satırı gerekli";
    QTest::newRow("envelope without SOAP-ENV") << svc + "envelope xsi xsd\n"
                                               << "Deneme.svc:8: hata: biçim: envelope SOAP-ENV";
    QTest::newRow("envelope prefix twice") << svc + "envelope SOAP-ENV xsi xsi\n"
                                           << "Deneme.svc:8: hata: biçim: envelope";
    QTest::newRow("operation prefix not a name") << svc + "operation prefix m:n\n"
                                                 << "Deneme.svc:8: hata: biçim: operation prefix AD";
    QTest::newRow("used file missing") << head + "use \"Yok.svc\"\n"
                                       << "Deneme.svc:4: hata: kullanılan dosya açılamadı: Yok.svc";
  }

  void refused()
  {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QString err;
    // A refusal is exit code 1 exactly; wrong usage of the program gives 2.
    QCOMPARE(Run(text, err), 1);
    // Searching for a part lets a row give only the start of a message, and ignores the directory
    // printed before the file name.
    QVERIFY2(err.contains(message), qPrintable(err));
  }

  void includedFileErrorNamesThatFile()
  {
    // Included files are looked up beside the description, so this one goes into the same
    // directory.
    QFile inc(dir.filePath(QStringLiteral("Sabitler.svc")));
    inc.open(QIODevice::WriteOnly | QIODevice::Truncate);
    inc.write("const NS \"urn:d\"\nclass Yanlis\n");
    inc.close();
    QString err;
    QCOMPARE(Run(QStringLiteral("module deneme\ninclude \"Sabitler.svc\"\nnamespace NS\nclass A\n  x text\n"), err), 1);
    QVERIFY2(err.contains(QStringLiteral("Sabitler.svc:2: hata: eklenen dosyada yalnız 'const' satırları olabilir")),
             qPrintable(err));
    QCOMPARE(Run(QStringLiteral("module deneme\ninclude \"Yok.svc\"\n"), err), 1);
    QVERIFY2(err.contains(QStringLiteral("Deneme.svc:2: hata: eklenen dosya açılamadı")), qPrintable(err));
  }

  // A used description's errors name that file; its classes are not copied but referred to.
  void usedDescription()
  {
    QFile ortak(dir.filePath(QStringLiteral("Ortak.svc")));
    ortak.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ortak.write("module ortak\nconst NS \"urn:o\"\nnamespace NS\nclass Kayit\n  x Bilinmeyen\n");
    ortak.close();
    QString err;
    const QString user = QStringLiteral("module deneme\nuse \"Ortak.svc\"\nnamespace NS\nclass A\n  k Kayit\n");
    QCOMPARE(Run(user, err), 1);
    QVERIFY2(err.contains(QStringLiteral("Ortak.svc:5: hata: bilinmeyen tip 'Bilinmeyen'")), qPrintable(err));

    ortak.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ortak.write("module ortak\nconst NS \"urn:o\"\nnamespace NS\nclass Kayit\n  x text\n");
    ortak.close();
    QCOMPARE(Run(user, err), 0);
    // Output files are named after the module, deneme, and not after Deneme.svc.
    QFile h(dir.filePath(QStringLiteral("out/deneme.h")));
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QByteArray header = h.readAll();
    QVERIFY(header.contains("#include \"ortak.h\""));
    QVERIFY(header.contains("::ortak::Kayit* k() const;"));
    // Not even a forward declaration may appear: the type comes from ortak.h under its own
    // namespace.
    QVERIFY(!header.contains("class Kayit"));
    QCOMPARE(Run(user + QStringLiteral("class Kayit\n"), err), 1);
    QVERIFY2(err.contains(QStringLiteral("Deneme.svc:6: hata: 'Kayit' sınıfı kullanılan 'ortak' modülünde de var")), qPrintable(err));
  }

  void accepted()
  {
    QString err;
    // A holds an array of itself, which works because class names are collected before member
    // types are checked.
    QCOMPARE(Run(QStringLiteral("module deneme\nconst NS \"urn:d\"\nnamespace NS\nclass A\n  x text optional\n"
                                "  y A[] repeated\n  z text[] wrapped item=string\n"),
                 err),
             0);
    // A successful run prints nothing to the error stream.
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/deneme.h"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/deneme.cpp"))));
  }

  // A service without an address is declared only: its interface and table, no factory.
  void serviceWithoutAddress()
  {
    QString err;
    QCOMPARE(Run(QStringLiteral("module deneme\nconst NS \"urn:d\"\nnamespace NS\nservice S\nop o a:A -> c:A\nclass A\n  x text\n"), err), 0);
    QFile h(dir.filePath(QStringLiteral("out/deneme.h")));
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QByteArray header = h.readAll();
    QVERIFY(header.contains("class S : public ::Soap::ISoapService"));
    QVERIFY(header.contains("SInfo();"));
    // Get followed by the service name is the factory; it is generated only when there is a host
    // key or a factory line.
    QVERIFY(!header.contains("GetS("));
  }
};

// No window system is needed: a core application is enough to run a child process.
QTEST_GUILESS_MAIN(TestSoapGen)
#include "test_soapgen.moc"
