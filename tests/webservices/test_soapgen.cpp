#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The generator stops the build on a broken description and names the file and line.
class TestSoapGen : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  int Run(const QString& text, QString& err)
  {
    const QString file = dir.filePath(QStringLiteral("Deneme.svc"));
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    f.close();
    QProcess p;
    p.start(QStringLiteral(SOAPGEN_PATH), {file, dir.filePath(QStringLiteral("out"))});
    p.waitForFinished(30000);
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
    QTest::newRow("operation of unknown type")
        << head + "service S\naddress NS \"/s\"\nop islem giris:Yok -> cevap:A\nclass A\n"
        << "Deneme.svc:6: hata: bilinmeyen tip 'Yok'";
  }

  void refused()
  {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QString err;
    QCOMPARE(Run(text, err), 1);
    QVERIFY2(err.contains(message), qPrintable(err));
  }

  void includedFileErrorNamesThatFile()
  {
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

  void accepted()
  {
    QString err;
    QCOMPARE(Run(QStringLiteral("module deneme\nconst NS \"urn:d\"\nnamespace NS\nclass A\n  x text optional\n"
                                "  y A[] repeated\n  z text[] wrapped item=string\n"),
                 err),
             0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/deneme.h"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/deneme.cpp"))));
  }
};

QTEST_GUILESS_MAIN(TestSoapGen)
#include "test_soapgen.moc"
