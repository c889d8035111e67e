// The document service's test screen: a chosen file goes to MEDULA in base64 lines with its
// name and the test values; the answer is written into the pane; an unreadable file or a
// test value that is not a number sends nothing.
#include "../webservices/SoapGolden.h"
#include "CurrentParam.h"
#include "DokumanTest.h"
#include "FakeUser.h"
#include "Yazim.h"
#include "ScreenRegistry.h"
#include "SoapStandIn.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const int kDokumantestTesis = 11069941;
// The ampersand and the Turkish letter are there for the login header: the password has to be
// turned into UTF-8 before base64, and must not be escaped as it would be in XML.
const QString kDokumantestSifre = QStringLiteral("gizli&şifre");

// Only the outer element has the ns prefix, and there is no default namespace, so the return
// element and the fields in it belong to no namespace.
QByteArray DokumantestCevap(const QByteArray& kod, const QByteArray& mesaj)
{
  return "<ns:dokumanKaydetResponse xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><dokumanKaydetReturn><sonucKodu>" + kod +
         "</sonucKodu><sonucMesaji>" + mesaj + "</sonucMesaji></dokumanKaydetReturn></ns:dokumanKaydetResponse>";
}

// The file's bytes: 0, 1, 2, … so that every line of the base64 differs.
QByteArray Icerik(int n)
{
  QByteArray b;
  // Byte i is i * 7 modulo 256: 0, 7, 14 and so on, with byte 37 being 259 - 256 = 3. As 7 and 256
  // share no factor, the values repeat only after 256 bytes, so lines swapped or lost in the
  // base64 would show.
  for (int i = 0; i < n; ++i)
    b += char(i * 7 % 256);
  return b;
}

}  // namespace

// The tests share the server, the folder and the global CurrentUser and CurrentParam. The globals
// are set once in initTestCase(), while init() renews only the requests and the answer, so a test
// that changes a global has to put it back.
class test_dokumantest : public QObject {
  Q_OBJECT
  TSoapStandIn m_medula;
  // The folder and the files written by Dosya() are removed when the test object is destroyed.
  QTemporaryDir m_dir;

  std::unique_ptr<TFormDokumanTest> Ac()
  {
    std::unique_ptr<TFormDokumanTest> f(
        qobject_cast<TFormDokumanTest*>(TScreenRegistry::Create(QStringLiteral("TFormDokumanTest"), nullptr)));
    return f;
  }
  // The size is part of the name, so files of different sizes stand side by side and a repeated
  // size overwrites its own file with the same bytes. The QFile closes on return, so everything is
  // on disk before the form reads it.
  QString Dosya(int n)
  {
    const QString yol = m_dir.filePath(QStringLiteral("belge_%1.pdf").arg(n));
    QFile f(yol);
    f.open(QIODevice::WriteOnly);
    f.write(Icerik(n));
    return yol;
  }
  // The document id and the type vary because they must be whole numbers; the tracking number
  // stays fixed. A form can open with values remembered from an earlier test, so each box is typed
  // over instead of added to.
  void Degerler(TFormDokumanTest& f, const QString& evrak, const QString& tur)
  {
    KutuyuYaz(f.EditEvrakId, evrak);
    KutuyuYaz(f.EditTakipNo, QStringLiteral("1H2K3L4"));
    KutuyuYaz(f.EditTuru, tur);
  }
  static void Gonder(TFormDokumanTest& f) { QTest::mouseClick(f.BtnGonder, Qt::LeftButton); }

private slots:
  void initTestCase()
  {
    // Test mode and the two names are set before any form is opened, which keeps what the tests
    // store apart from a real user's data.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_dokumantest"));
    QVERIFY(m_dir.isValid());
    QVERIFY(m_medula.Start());
    CurrentUser.ID = QStringLiteral("DOKUMANCI");
    CurrentParam.M3_Tesis_Kodu = kDokumantestTesis;
    CurrentParam.M3_Password = kDokumantestSifre;
    CurrentParam.M3_EvrakDokumanIslemleriServiceWS =
        m_medula.Url(QStringLiteral("/medula/hastane/EvrakDokumanIslemleriServiceWS"));
  }
  void init()
  {
    m_medula.ClearRequests();
    m_medula.Answer(QStringLiteral("dokumanKaydet"), DokumantestCevap("0000", "Başarılı"));
  }

  void showing()
  {
    auto f = Ac();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dokuman Test"));
    QCOMPARE(f->BtnSec->text(), QStringLiteral("&Seç"));
    QCOMPARE(f->BtnGonder->text(), QStringLiteral("Gö&nder"));
    QVERIFY(f->Edit1->text().isEmpty());
    QVERIFY(f->MemoLog->toPlainText().isEmpty());
    TFakePrompter p;
    // The file that the fake dialog will return. It does not exist, which shows that choosing a
    // file only fills the box; it is read when sending.
    p.Files << QStringLiteral("/bir/yer/belge.pdf");
    QTest::mouseClick(f->BtnSec, Qt::LeftButton);
    QCOMPARE(f->Edit1->text(), QStringLiteral("/bir/yer/belge.pdf"));
  }

  // 57 bytes make one base64 line; 200 bytes three lines of 76 characters at most joined by
  // CR LF (the CR as a character reference); an empty file an empty element.
  void sending_data()
  {
    QTest::addColumn<int>("bayt");
    QTest::addColumn<QString>("golden");
    QTest::newRow("57") << 57 << "dokumanKaydet_57_request.xml";
    QTest::newRow("200") << 200 << "dokumanKaydet_200_request.xml";
    QTest::newRow("0") << 0 << "dokumanKaydet_0_request.xml";
  }
  void sending()
  {
    QFETCH(int, bayt);
    QFETCH(QString, golden);
    TFakePrompter p;
    auto f = Ac();
    Degerler(*f, QStringLiteral("42"), QStringLiteral("3"));
    KutuyuYaz(f->Edit1, Dosya(bayt));
    Gonder(*f);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(m_medula.Requests().size(), 1);
    const auto& r = m_medula.Requests().first();
    SOAP_GOLDEN(golden, r.body);
    // The login is the facility code, a colon and the password, joined, turned into UTF-8 and then
    // into base64.
    QCOMPARE(r.headers.value("authorization"), "Basic " + (QString::number(kDokumantestTesis) + QLatin1Char(':') + kDokumantestSifre).toUtf8().toBase64());
    QVERIFY(!r.headers.value("user-agent").contains("Tibrova"));
    const QStringList satirlar = f->MemoLog->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(satirlar.size(), 3);
    // Each line in the pane starts with a time such as "12:34:56 ", eight characters and a space,
    // so mid(9) below gives the text after it.
    const QRegularExpression saat(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
    for (const QString& s : satirlar)
      QVERIFY2(saat.match(s).hasMatch(), qPrintable(s));
    QCOMPARE(satirlar[0].mid(9), QStringLiteral("Evrak gönderildi."));
    QCOMPARE(satirlar[1].mid(9), QStringLiteral("Sonuç kodu: 0000"));
    QCOMPARE(satirlar[2].mid(9), QStringLiteral("Sonuç mesajı: Başarılı"));
  }

  void mimeLines()
  {
    // 57 bytes are 19 groups of three, each giving four characters: 76, exactly one full line with
    // no line break after it.
    QCOMPARE(TFormDokumanTest::MimeBase64(Icerik(57)).size(), 76);
    const QStringList l = TFormDokumanTest::MimeBase64(Icerik(200)).split(QStringLiteral("\r\n"));
    // Three full lines take 171 of the 200 bytes. The other 29 make a fourth line of 40
    // characters, padding included.
    QCOMPARE(l.size(), 4);
    QCOMPARE(l[0].size(), 76);
    QCOMPARE(QByteArray::fromBase64(l.join(QString()).toLatin1()), Icerik(200));
    QVERIFY(TFormDokumanTest::MimeBase64({}).isEmpty());
  }

  void refused()
  {
    TFakePrompter p;
    auto f = Ac();
    Degerler(*f, QStringLiteral("42"), QStringLiteral("3"));
    KutuyuYaz(f->Edit1, Dosya(10));
    // A refusal is an ordinary answer with a code other than 0000, not a SOAP fault. It is
    // therefore written into the pane and no message box appears, the reverse of fault().
    m_medula.Answer(QStringLiteral("dokumanKaydet"), DokumantestCevap("1001", "Takip bulunamadı"));
    Gonder(*f);
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("HATA: Evrak gönderilemedi.\n")));
    QVERIFY(f->MemoLog->toPlainText().endsWith(QStringLiteral("Sonuç mesajı: Takip bulunamadı")));
    QVERIFY(p.Messages.isEmpty());
  }

  // Nothing is sent and the pane stays empty.
  void nothingSent_data()
  {
    QTest::addColumn<QString>("dosya");
    QTest::addColumn<QString>("evrak");
    QTest::addColumn<QString>("tur");
    QTest::addColumn<QString>("mesaj");
    // With an empty name the message ends right after the colon and the space.
    QTest::newRow("bos ad") << ""
                            << "42"
                            << "3"
                            << "error: Dosya okunamadı: ";
    QTest::newRow("yok") << "/yok/belge.pdf"
                         << "42"
                         << "3"
                         << "error: Dosya okunamadı: /yok/belge.pdf";
    // The word "var" stands for a readable file, which the test creates, so the number is the only
    // thing wrong in this row and the next.
    QTest::newRow("evrak id") << "var"
                              << "4x"
                              << "3"
                              << "error: \"Evrak Id\" tam sayı olmalıdır!";
    // An empty box is refused and not read as 0.
    QTest::newRow("tur") << "var"
                         << "42"
                         << ""
                         << "error: \"Doküman Türü\" tam sayı olmalıdır!";
  }
  void nothingSent()
  {
    QFETCH(QString, dosya);
    QFETCH(QString, evrak);
    QFETCH(QString, tur);
    QFETCH(QString, mesaj);
    TFakePrompter p;
    auto f = Ac();
    Degerler(*f, evrak, tur);
    KutuyuYaz(f->Edit1, dosya == QLatin1String("var") ? Dosya(5) : dosya);
    Gonder(*f);
    // Comparing the whole list checks the exact text and also that there was only one message.
    QCOMPARE(p.Messages, QStringList{mesaj});
    QVERIFY(m_medula.Requests().isEmpty());
    QVERIFY(f->MemoLog->toPlainText().isEmpty());
  }

  // A fault is shown in the error box; the pane stays empty.
  void fault()
  {
    TFakePrompter p;
    auto f = Ac();
    Degerler(*f, QStringLiteral("42"), QStringLiteral("3"));
    KutuyuYaz(f->Edit1, Dosya(5));
    m_medula.Fault(QStringLiteral("dokumanKaydet"), QStringLiteral("Servis hatası"));
    Gonder(*f);
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Messages.first().contains(QStringLiteral("Servis hatası")), qPrintable(p.Messages.first()));
    QVERIFY(f->MemoLog->toPlainText().isEmpty());
  }

  // The test values come back for the same user on the next opening.
  void valuesRemembered()
  {
    TFakePrompter p;
    {
      // The inner block destroys the first form before the second is opened, so the values can
      // only come from what was stored, not from a form still alive.
      auto f = Ac();
      Degerler(*f, QStringLiteral("77"), QStringLiteral("5"));
      KutuyuYaz(f->Edit1, Dosya(5));
      Gonder(*f);
    }
    auto f = Ac();
    QCOMPARE(f->EditEvrakId->text(), QStringLiteral("77"));
    QCOMPARE(f->EditTakipNo->text(), QStringLiteral("1H2K3L4"));
    QCOMPARE(f->EditTuru->text(), QStringLiteral("5"));
    // The file name is not among the remembered values.
    QVERIFY(f->Edit1->text().isEmpty());
    // The values are kept for each user separately, so another user starts with an empty box.
    CurrentUser.ID = QStringLiteral("BASKASI");
    auto g = Ac();
    QVERIFY(g->EditEvrakId->text().isEmpty());
    // The user is global and init() does not set it, so it is put back here.
    CurrentUser.ID = QStringLiteral("DOKUMANCI");
  }
};

QTEST_MAIN(test_dokumantest)
#include "test_dokumantest.moc"
