#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "HataBildirimF.h"
#include "KorCrypt.h"
#include "KorMail.h"
#include "ReportM.h"
#include "SmtpStandIn.h"
#include "StartUp.h"
#include "TestDatabase.h"
#include "TestSettings.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>

class TestHataBildirimF : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  // Owns the object that the global RM points to. It is built on *DM, so it has to go before DM
  // does.
  std::unique_ptr<TRM> m_rm;

  // The installation's mail settings pointing at the stand-in, with the given password.
  void Install(const TSmtpStandIn& s, const QString& password)
  {
    // WriteOnly truncates, so nothing of an earlier test's settings stays; the destructor closes
    // the file, which puts the text on disk before the caller creates its form.
    QFile ini(m_dir.filePath(QStringLiteral("TIBROVA_KURULUM.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Kurulum]\r\nEPostaSunucusu=127.0.0.1:" + QByteArray::number(s.Port()) +
              "\r\nEPostaAdresi=destek@merkez.test\r\nEPostaSifresi=" + EncryptStringHex(password, SettingsPassphrase()).toLatin1() +
              "\r\nEPostaSertifikalari=" + s.CertificateFile().toUtf8() + "\r\n");
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    IsolateTestSettings(m_dir.path());
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    CurrentParam.Surum_Str = QStringLiteral("1.6.1786");
    CurrentUser.ID = QStringLiteral("AYŞE");
    CurrentUser.Name = QStringLiteral("Ayşe Yılmaz");
    DM = new TDM;
    DM->Connect(TTestDatabase::ConnectStringWithSchema());
    // Leaves the row inserted below as the sole one, so the title and the tax number in the
    // expected body are known.
    DM->RunSQL(QStringLiteral("DELETE FROM TBL_PARAM"));
    // A title with a line break: headers must not carry it.
    DM->AppConnection.Exec(QStringLiteral("INSERT INTO TBL_PARAM (REF, UNVAN, VERGINO) VALUES (1, ?, '1234567890')"),
                           {QStringLiteral("Deneme Tıp\r\nMerkezi")});
    m_rm = std::make_unique<TRM>(*DM);
    RM = m_rm.get();
  }
  void cleanupTestCase()
  {
    // The reverse of the set-up: the global is cleared before its object is destroyed, and DM goes
    // last because the report object was built on it.
    RM = nullptr;
    m_rm.reset();
    delete DM;
    DM = nullptr;
  }

  void bodyLinesAndSubject()
  {
    TSmtpStandIn s;
    QVERIFY(s.Start());
    Install(s, QStringLiteral("gizli"));
    TFormHataBildirimF f;
    f.show();
    QCOMPARE(f.EditAlliciMail->text(), QStringLiteral("destek@merkez.test"));
    QVERIFY(f.ActionKaydet->isEnabled());
    QCOMPARE(f.ActionKaydet->text(), QStringLiteral("&Gönder"));
    f.MemoHata->setPlainText(QStringLiteral("Kayıt açılmadı."));
    f.MemoAdimlar->setPlainText(QStringLiteral("1. Hasta kabul\n2. Kaydet"));
    TKorMailMessage m;
    QString error;
    // A fixed moment with one-digit day, month and hour, so the body must show the padding: 9
    // March, 8:05 becomes "09.03.2026 08:05".
    const QDateTime at(QDate(2026, 3, 9), QTime(8, 5));
    QVERIFY(f.MesajHazirla(m, at, error));
    // The body keeps the title's line break as stored. Each empty string becomes a blank line
    // after the join, so three of them separate the error text from the heading of the steps.
    const QStringList expected{
        ApplicationTitle() + QStringLiteral("  Sürüm: 1.6.1786"),
        QStringLiteral("Kurum Adı: Deneme Tıp\r\nMerkezi"),
        QStringLiteral("Vergi : 1234567890"),
        QStringLiteral("Kullanıcı : AYŞE (Ayşe Yılmaz)"),
        QStringLiteral("Tarih : 09.03.2026 08:05"),
        QString(),
        QStringLiteral("Oluşan hatanın kısa açıklaması veya oluşan hata mesajı."),
        QString(),
        QStringLiteral("Kayıt açılmadı."),
        QString(), QString(), QString(),
        QStringLiteral("Bu hatanın tekrar oluşmasını veya görünmesini sağlamak için izlememiz gereken adımlar . Bu bölümü mutlaka doldurunuz."),
        QString(),
        QStringLiteral("1. Hasta kabul\n2. Kaydet")};
    QCOMPARE(m.Body, expected.join(QLatin1Char('\n')));
    // In the subject and the sender's name the CR LF pair becomes one space. The date here follows
    // the locale's short format, unlike the fixed format in the body.
    QCOMPARE(m.Subject, QStringLiteral("Deneme Tıp Merkezi hata bildirimi. ") + QLocale().toString(at.date(), QLocale::ShortFormat));
    QCOMPARE(m.FromName, QStringLiteral("Deneme Tıp Merkezi"));
    QCOMPARE(m.FromAddress, QStringLiteral("destek@merkez.test"));
    QCOMPARE(m.To, QStringList{QStringLiteral("destek@merkez.test")});
  }

  void sending_data()
  {
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QString>("serverPassword");
    // The start of the one message expected, compared as a prefix.
    QTest::addColumn<QString>("said");
    QTest::addColumn<QList<QByteArray>>("delivered");
    // The blanks around the comma must not end up in the addresses.
    QTest::newRow("two recipients, empty memos") << "ali@merkez.test , veli@merkez.test"
                                                 << "gizli"
                                                 << "info: E-başarıyla gönderildi!"
                                                 << QList<QByteArray>{"ali@merkez.test", "veli@merkez.test"};
    QTest::newRow("failing server") << "ali@merkez.test"
                                    << "baska"
                                    << "error: E-posta gönedrilemedi!" << QList<QByteArray>{};
    // One bad entry stops the whole mail: the valid first address gets nothing either.
    QTest::newRow("not an address") << "ali@merkez.test, veli"
                                    << "gizli"
                                    << "error: Alıcı e-posta adresi" << QList<QByteArray>{};
    QTest::newRow("header injection") << "ali@merkez.test\r\nBcc: x@y.test"
                                      << "gizli"
                                      << "error: Alıcı e-posta adresi"
                                      << QList<QByteArray>{};
  }
  void sending()
  {
    QFETCH(QString, recipients);
    QFETCH(QString, serverPassword);
    QFETCH(QString, said);
    QFETCH(QList<QByteArray>, delivered);
    TSmtpStandIn s;
    s.SetLogin("destek@merkez.test", "gizli");
    QVERIFY(s.Start());
    Install(s, serverPassword);
    TFakePrompter user;
    TFormHataBildirimF f;
    f.show();
    f.activateWindow();
    // Without an active window focusWidget() is null, and the focus check below could not pass.
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    QVERIFY(f.MemoHata->toPlainText().isEmpty());
    QCOMPARE(QApplication::focusWidget(), f.MemoHata);
    // Only the failing-server row types a text, to see that it survives. The delivered row types
    // an empty string, so it also shows that empty memos can be sent.
    if (!delivered.isEmpty() || said.contains(QStringLiteral("gönedrilemedi")))
      TypeText(f.MemoHata, delivered.isEmpty() ? QStringLiteral("Yazı kalmalı") : QString());
    f.EditAlliciMail->setFocus();
    // The box opens holding the installation's own address, which would otherwise stay in front of
    // the typed recipients.
    QTest::keyClick(f.EditAlliciMail, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.EditAlliciMail, Qt::Key_Delete);
    if (recipients.contains(QLatin1Char('\n')))
      f.EditAlliciMail->insert(recipients);  // pasted: no key types a line break into the box
    else
      TypeText(f.EditAlliciMail, recipients);
    QTest::keyClick(f.EditAlliciMail, Qt::Key_F2);  // "&Gönder"
    QCOMPARE(user.Messages.size(), 1);
    QVERIFY2(user.Messages[0].startsWith(said), qPrintable(user.Messages[0]));
    const QList<TSmtpStandIn::TMessage> got = s.Messages();
    if (delivered.isEmpty()) {
      QVERIFY(got.isEmpty());
      // After a refusal or a failure the form stays open, so the user can correct the address or
      // try again.
      QVERIFY(f.isVisible());
      if (said.contains(QStringLiteral("gönedrilemedi")))
        QCOMPARE(f.MemoHata->toPlainText(), QStringLiteral("Yazı kalmalı"));
      return;
    }
    // Two recipients share one message; it is not sent once for each.
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].Recipients, delivered);
    QVERIFY(got[0].Encrypted);
    QVERIFY(!f.isVisible());
    const QByteArray data = got[0].Data;
    // The title has a letter outside ASCII, so the sender's name must go out as a MIME encoded
    // word, which starts with "=?".
    QVERIFY(data.contains("From: =?"));
    QVERIFY(data.contains("<destek@merkez.test>"));
    QVERIFY(!data.contains("Tıp\r\nMerkezi"));
  }
};

QTEST_MAIN(TestHataBildirimF)
#include "test_hatabildirimf.moc"
