// The preview's exports, printing and mailing, each through the prompter, the printer seam and
// a loopback mail server.
#include "CurrentParam.h"
#include "FakeUser.h"
#include "KorCrypt.h"
#include "KorReport.h"
#include "KorReportPrint.h"
#include "ReportPreview.h"
#include "SmtpStandIn.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives what the program wrote to standard output, read as UTF-8. A program that can't be started
// or runs past 30 seconds gives an empty string, so the contains() checks of the callers fail
// instead of the test hanging.
QString Run(const QString& program, const QStringList& args)
{
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// A file that can't be opened reads as empty, so a missing export fails the search for its text.
QByteArray FileBytes(const QString& name)
{
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Thirty rows "Satir1" … "Satir30" under a title: one page.
struct TSmallReport {
  TKorReport r;
  // The zero-based row the callbacks below share. They capture this, so a TSmallReport must stay
  // where it was built: a copy's callbacks would still move the first one's counter.
  int at = 0;
  TKorReportUserDataSet rows{QStringLiteral("Satirlar")};
  TSmallReport()
  {
    rows.OnFirst = [this] { at = 0; };
    rows.OnNext = [this] { ++at; };
    // The end is reached when at is 30, so rows 0 to 29 are given: thirty in all.
    rows.OnCheckEOF = [this] { return at >= 30; };
    rows.OnGetValue = [this](const QString& f, QVariant& v) {
      // The field name is compared in capitals, so "Adi" and "ADI" both match. For another field
      // the answer is false and v is left as it came.
      if (f.toUpper() != QLatin1String("ADI"))
        return false;
      v = QStringLiteral("Satir%1").arg(at + 1);
      return true;
    };
    // This name comes back in mailButton, as the subject and as the attachment's file name; its
    // "Ö" makes both need encoding.
    r.Design.Name = QStringLiteral("Önizleme Denemesi");
    TKorReportPage p;
    p.Bands.push_back(KorBand(TKorBandKind::Title, QStringLiteral("Title1"), 30,
                              {KorMemo(QStringLiteral("MemoBaslik"), QStringLiteral("DENEME RAPORU"), 0, 400)}));
    TKorReportBand md = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 20,
                                {KorMemo(QStringLiteral("MemoAdi"), QStringLiteral("[Satirlar.\"ADI\"]"), 0, 200)});
    // The band finds its rows by this name, which must equal the one given to rows above and the
    // one inside the memo's brackets.
    md.DataSet = QStringLiteral("Satirlar");
    p.Bands.push_back(md);
    r.Design.Pages.push_back(p);
    // The data set is added and the design finished before the report is prepared, so a test gets
    // a report that is ready to show.
    r.AddDataSet(&rows);
    r.PrepareReport();
  }
};

// Looks through the children at every depth by object name; null if there is none.
QAction* Action(QWidget& w, const char* name)
{
  return w.findChild<QAction*>(QLatin1String(name));
}

}  // namespace

// Each test puts its answers in the fake prompter before triggering an action, since the questions
// come while trigger() runs. The report, preview and folder are made anew for each data row. What
// outlives a test, the printer chooser and CurrentParam, is put back before the first check that
// follows the trigger, because a failing check leaves the function at once.
class TestReportPreview : public QObject {
  Q_OBJECT
private slots:
  void exportMenu_data()
  {
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("check");  // how the written file is read back
    QTest::newRow("pdf") << QByteArray("ActionPdf") << QStringLiteral("r.pdf") << QStringLiteral("pdftotext");
    QTest::newRow("png") << QByteArray("ActionPng") << QStringLiteral("r.png") << QStringLiteral("image");
    QTest::newRow("jpeg") << QByteArray("ActionJpeg") << QStringLiteral("r.jpg") << QStringLiteral("image");
    QTest::newRow("svg") << QByteArray("ActionSvg") << QStringLiteral("r.svg") << QStringLiteral("text");
    QTest::newRow("csv") << QByteArray("ActionCsv") << QStringLiteral("r.csv") << QStringLiteral("text");
    QTest::newRow("text") << QByteArray("ActionMetin") << QStringLiteral("r.txt") << QStringLiteral("text");
    QTest::newRow("html") << QByteArray("ActionHtml") << QStringLiteral("r.html") << QStringLiteral("text");
    QTest::newRow("xlsx") << QByteArray("ActionXlsx") << QStringLiteral("r.xlsx") << QStringLiteral("xlsx");
    // Without a file name nothing is queued in the prompter, which stands for the user giving up
    // the save dialog.
    QTest::newRow("cancelled") << QByteArray("ActionPdf") << QString() << QString();
  }
  void exportMenu()
  {
    QFETCH(QByteArray, action);
    QFETCH(QString, file);
    QFETCH(QString, check);
    TFakePrompter prompter;
    TSmallReport s;
    QTemporaryDir dir;
    // An empty name must stay empty: joined to the folder it would become the folder's own path
    // and the cancelled row would look like a real choice.
    const QString path = file.isEmpty() ? QString() : dir.filePath(file);
    if (!path.isEmpty())
      prompter.Files << path;
    TKorReportPreview preview(s.r);
    QAction* a = Action(preview, action.constData());
    // Stops here if no action has this name, before the pointer is used.
    QVERIFY(a);
    a->trigger();
    QVERIFY2(!prompter.Last().startsWith(QLatin1String("error")), qPrintable(prompter.Last()));
    if (path.isEmpty()) {
      // A cancelled export leaves no file behind, not even an empty one.
      QVERIFY(QDir(dir.path()).isEmpty());
      return;
    }
    // The last row, "Satir30", is looked for because it shows the table came through to its end.
    // For pictures the size is compared: 210 mm / 25.4 × 150 is 1240.2 and 297 mm gives 1753.9,
    // both taken up to whole pixels, 1241 × 1754. The "-" makes pdftotext write to standard
    // output, and unzip -p does the same for the one part of the xlsx that is read.
    if (check == QLatin1String("pdftotext"))
      QVERIFY(Run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).contains(QStringLiteral("Satir30")));
    else if (check == QLatin1String("image"))
      QCOMPARE(QImage(path).size(), QSize(1241, 1754));  // A4 at 150 dots per inch
    else if (check == QLatin1String("xlsx"))
      QVERIFY(Run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")}).contains(QStringLiteral("Satir30")));
    else
      QVERIFY(FileBytes(path).contains("Satir30"));
  }

  // The printer seam: a named printer is used without asking, none means the dialog; the
  // pages reach the printer.
  void printGoesToTheChosenPrinter_data()
  {
    QTest::addColumn<QString>("printerName");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("fromPage");  // the range chosen in the dialog; 0: all pages
    QTest::addColumn<QString>("said");
    QTest::newRow("dialog") << QString() << false << 0 << QString();
    QTest::newRow("label printer") << QStringLiteral("Etiket Yazıcısı") << false << 0 << QString();
    QTest::newRow("dialog cancelled") << QString() << true << 0 << QString();
    QTest::newRow("the one page chosen") << QString() << false << 1 << QString();
    // The report has one page, so a range starting at page 2 holds nothing to print; that is told
    // as an error, unlike a cancel.
    QTest::newRow("range past the last page")
        << QString() << false << 2
        << QStringLiteral("error: Seçilen sayfa aralığında yazdırılacak sayfa yok (raporda 1 sayfa var).");
  }
  void printGoesToTheChosenPrinter()
  {
    QFETCH(QString, printerName);
    QFETCH(bool, cancel);
    QFETCH(int, fromPage);
    QFETCH(QString, said);
    TFakePrompter prompter;
    TSmallReport s;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("yazici.pdf"));
    QStringList asked;
    // Takes the place of the printer dialog: it notes the name it was asked for and turns the
    // printer into a PDF file the test can read. It holds references to this function's locals, so
    // it must be taken out again before they are gone.
    SetPrinterChooser([&](QPrinter& printer, const QString& name, QWidget*, QString&) {
      asked << name;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      // The range ends two pages further on: 1 gives pages 1 to 3 of a one-page report, and page 1
      // must still be printed; 2 gives 2 to 4, which prints none.
      if (fromPage > 0)
        printer.setFromTo(fromPage, fromPage + 2);
      return !cancel;
    });
    TKorReportPreview preview(s.r);
    preview.PrinterName = printerName;
    Action(preview, "ActionYazdir")->trigger();
    SetPrinterChooser({});
    // The chooser is called exactly once, also for a named printer, and gets the name unchanged;
    // an empty name is what asks for the dialog.
    QCOMPARE(asked, QStringList{printerName});
    QCOMPARE(prompter.Messages, said.isEmpty() ? QStringList() : QStringList{said});  // a cancel is no error
    // Neither a cancel nor an empty range may leave an output file.
    QCOMPARE(QFile::exists(pdf), !cancel && said.isEmpty());
    if (!cancel && said.isEmpty()) {
      const QString text = Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
      QVERIFY(text.contains(QStringLiteral("DENEME RAPORU")));
      QVERIFY(text.contains(QStringLiteral("Satir30")));
    }
  }

  // The e-mail button: the recipient asked, the installation's server, the report as PDF.
  void mailButton_data()
  {
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("trustStandIn");
    // Compared as the beginning of the last message, so a row may give just the first part of a
    // longer text.
    QTest::addColumn<QString>("said");
    QTest::newRow("sent") << QStringLiteral("ali@merkez.test") << QStringLiteral("gizli") << true << QStringLiteral("info: E-posta gönderildi.");
    QTest::newRow("password refused") << QStringLiteral("ali@merkez.test") << QStringLiteral("eski") << true << QStringLiteral("error: E-posta sunucusu kullanıcı adını ya da şifreyi kabul etmedi.");
    QTest::newRow("untrusted server") << QStringLiteral("ali@merkez.test") << QStringLiteral("gizli") << false << QStringLiteral("error: E-posta sunucusunun sertifikası doğrulanamadı");
    QTest::newRow("no address") << QStringLiteral("ali") << QStringLiteral("gizli") << true << QStringLiteral("error: Geçerli bir e-posta adresi girilmedi.");
    // With no input queued the question itself stays the last message: giving up is followed by
    // neither an error nor a success.
    QTest::newRow("cancelled") << QString() << QStringLiteral("gizli") << true << QStringLiteral("input: Alıcı e-posta adresi");
  }
  void mailButton()
  {
    QFETCH(QString, recipient);
    QFETCH(QString, password);
    QFETCH(bool, trustStandIn);
    QFETCH(QString, said);
    TSmtpStandIn standIn;
    QString why;
    // The server has to run first, since its port and certificate file are written into the
    // settings below.
    QVERIFY2(standIn.Start(&why), qPrintable(why));
    QTemporaryDir dir;
    {
      // The block closes the file, so its text is on disk before the preview reads it.
      QFile ini(dir.filePath(QStringLiteral("TIBROVA_KURULUM.ini")));
      QVERIFY(ini.open(QIODevice::WriteOnly));
      QByteArray text = "[Kurulum]\r\nEPostaSunucusu=127.0.0.1:" + QByteArray::number(standIn.Port()) +
                        "\r\nEPostaAdresi=destek@merkez.test\r\nEPostaSifresi=" +
                        EncryptStringHex(password, SettingsPassphrase()).toLatin1() + "\r\n";
      if (trustStandIn)
        text += "EPostaSertifikalari=" + standIn.CertificateFile().toUtf8() + "\r\n";
      ini.write(text);
    }
    // CurrentParam is shared by the whole program; both values are kept here and put back right
    // after the trigger.
    const QString savedDir = CurrentParam.ProgDir, savedUnvan = CurrentParam.Unvan;
    CurrentParam.ProgDir = dir.path() + QLatin1Char('/');
    // Long and full of Turkish letters on purpose: the name can't fit in one encoded word of the
    // header, so the splitting checked at the end does take place.
    CurrentParam.Unvan = QStringLiteral("Özel Şifa Tıp Merkezi Laboratuvarı ve Görüntüleme Birimi Müdürlüğü");
    TFakePrompter prompter;
    if (!recipient.isEmpty())
      prompter.Inputs << recipient;
    TSmallReport s;
    TKorReportPreview preview(s.r);
    Action(preview, "ActionEPosta")->trigger();
    CurrentParam.ProgDir = savedDir;
    // The long name is kept for the comparison with the received mail, as the global is restored
    // before the checks.
    const QString unvan = CurrentParam.Unvan;
    CurrentParam.Unvan = savedUnvan;
    QVERIFY2(prompter.Last().startsWith(said), qPrintable(prompter.Last()));
    // The server's own count is compared too: a failed or cancelled mail must not have been
    // delivered.
    QCOMPARE(standIn.Messages().size(), said.startsWith(QLatin1String("info")) ? 1 : 0);
    if (standIn.Messages().isEmpty())
      return;
    const QByteArray data = standIn.Messages().front().Data;
    QCOMPARE(standIn.Messages().front().Recipients, QList<QByteArray>{"ali@merkez.test"});
    QVERIFY(data.contains("Content-Type: application/pdf"));
    QVERIFY(data.contains("Subject: =?iso-8859-9?B?"));  // "Önizleme Denemesi"
    // The searched text is 37 characters long, 33 for the header line and 4 for the two line ends,
    // so start is the first byte of the encoded body. The body runs up to the line break before
    // the next "--" boundary.
    const qsizetype start = data.indexOf("Content-Transfer-Encoding: base64\r\n\r\n") + 37;
    const QByteArray pdf = QByteArray::fromBase64(data.mid(start, data.indexOf("\r\n--", start) - start));
    QVERIFY(pdf.startsWith("%PDF"));
    const QString file = dir.filePath(QStringLiteral("gelen.pdf"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    QVERIFY(Run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("Satir30")));
    // A mail reader shows the attachment's name and the sender's name as written, with their
    // Turkish letters; each word of the sender's name stands whole in one encoded word, so no
    // reader shows a blank inside a word (Python's, which shows the break between two encoded
    // words as a blank, shows one more between two words: its blanks are read as one here).
    const QString eml = dir.filePath(QStringLiteral("gelen.eml"));
    QFile e(eml);
    QVERIFY(e.open(QIODevice::WriteOnly));
    e.write(data);
    e.close();
    const QString okunan = Run(QStringLiteral("python3"),
                               {QStringLiteral("-c"),
                                QStringLiteral("import sys, email, email.policy\n"
                                               "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
                                               "print(' '.join(m['From'].addresses[0].display_name.split()))\n"
                                               "for a in m.iter_attachments(): print(a.get_filename())\n"),
                                eml});
    // The whole output is compared, so a second attachment or a changed letter fails as well.
    QCOMPARE(okunan, unvan + QStringLiteral("\nÖnizleme Denemesi.pdf\n"));
    // Cuts out the From header's value: 8 is the length of "\r\nFrom: ", and the value ends where
    // the To header begins, so To has to follow From.
    const QByteArray from = data.mid(data.indexOf("\r\nFrom: ") + 8, data.indexOf("\r\nTo: ") - data.indexOf("\r\nFrom: ") - 8);
    QList<QByteArray> parcalar;
    // Takes the base64 text of each encoded word. The decoded bytes stay in the mail's code page,
    // which is enough here because a blank is the same byte in it.
    for (auto it = QRegularExpression(QStringLiteral("\\?B\\?([^?]*)\\?=")).globalMatch(QString::fromLatin1(from)); it.hasNext();)
      parcalar << QByteArray::fromBase64(it.next().captured(1).toLatin1());
    // With a single piece the loop below would check nothing.
    QVERIFY2(parcalar.size() > 1, from.constData());
    // Each piece but the last must end in a blank, which means the name was broken between words.
    for (int i = 0; i + 1 < parcalar.size(); ++i)
      QVERIFY2(parcalar[i].endsWith(' '), from.constData());
  }
};

QTEST_MAIN(TestReportPreview)
#include "test_reportpreview.moc"
