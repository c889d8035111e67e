// The protocol print: the discharge summary from the fixture as PDF text and page count, an
// admission with two invoices printed once, an unknown protocol's empty form, the barcode
// label read back from its picture, and printing through the printer seam.
#include "TestSql.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "HastaR.h"
#include "KorReportPrint.h"
#include "PdfYazici.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Drives the protocol report form against a database filled once by initTestCase, which the tests
// then only read. The PDF tests go through PdfMetni, which picks a protocol and a report type on
// the form, exports the prepared report and has poppler turn it back into text. The remaining
// tests call the form's own steps to look at its data sets, its gender text and its printer
// requests. Printer settings outlive a single form, so cleanup resets them after each test.
const int kProtokol = 7001;
// Patients of admissions kProtokol, kProtokol + 1 and kProtokol + 2, in that order, stored with
// CINSIYET 1, 0 and 2.
const int kKadin = 7101, kErkek = 7102, kDiger = 7103;

// Runs a program to its end and gives its standard output, read as UTF-8. The exit code and the
// error output are not looked at, so a caller has to check the text or the file it expects.
QString Calistir(const QString& program, const QStringList& args)
{
  QProcess p;
  p.start(program, args);
  // False both when the program could not start and when it needs more than 30 seconds; either way
  // the caller gets an empty string.
  if (!p.waitForFinished(30000))
    return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// QObject has to stay the first base because moc requires it. TTestSql is inherited privately, as
// its helpers serve only the test bodies.
class test_hastar : public QObject, TTestSql {
  Q_OBJECT
  QTemporaryDir m_dir;


  // The report of a protocol as text, and its first page as a picture.
  QString PdfMetni(TFormHastaR& r, int ref, int tur, const QString& ad, int* sayfa = nullptr)
  {
    // Protocol and report type are set before RaporHazirla, which prepares whatever the form has
    // selected: index 0 is the discharge summary, 1 the barcode label.
    r.SetIlkProtokol(ref);
    r.EditRaporTur->setCurrentIndex(tur);
    TKorReport* rapor = r.RaporHazirla();
    if (!rapor)
      return QString();
    // Counted before the export, so the caller has the page count even when writing the PDF fails.
    if (sayfa)
      *sayfa = rapor->Prepared().Count();
    const QString pdf = m_dir.filePath(ad + QStringLiteral(".pdf"));
    if (!rapor->ExportPdf(pdf))
      return QString();
    // The last "-" sends the text to standard output, where Calistir reads it; -layout keeps the
    // text arranged as on the page.
    return Calistir(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // Looked up before the database is filled; a skip in initTestCase skips every test of the
    // class.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
      QSKIP("pdftotext or pdftoppm is missing (poppler-utils)");
    QVERIFY(m_dir.isValid());
    m_dm = ListTestDM(QStringLiteral("test_hastar"));
    // The password is stored so that dataSets can prove the report's facility row does not give it
    // out.
    Exec(QStringLiteral("insert into TBL_PARAM (UNVAN, MEDULA_PASSWORD) values ('TİBROVA TIP MERKEZİ', 'gizli')"));
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK) values (71, 'FİZİK TEDAVİ')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, TIP) values (71, 'DR. ALİ', 'VELİ', 0)"));
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK) values (71, 'SGK')"));
    // Only the first patient has an address, phones and a birth date, the values the summary and
    // the age are checked on.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, CINSIYET, SOS_GUV_REF, EVADR1, EVADR2, EVTEL, ISTEL, CEPTEL, DOGTRH) values "
                        "(?, '12345678950', 'AYŞE', 'YILDIZ', 1, 71, 'GAZİ MAH. 5', 'ÇANKAYA', '0312 111 22 33', '0312 444 55 66', "
                        "'(532) 777 88 99', '1980-05-01'), "
                        "(?, '22345678950', 'MEHMET', 'KAYA', 0, 71, null, null, null, null, null, null), "
                        "(?, '32345678950', 'DENİZ', 'AK', 2, 71, null, null, null, null, null, null)"),
         {kKadin, kErkek, kDiger});
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, SIKAYET, HIKAYE, "
                        "OZGECMIS, SOYGECMIS, FIZIK_MUAYENE, TEDAVI, ONERILER) values "
                        "(?, ?, '2026-12-15 09:30', '09:30', 71, 71, 71, 'BEL AĞRISI', 'ÜÇ AYDIR', 'HİPERTANSİYON', 'DİYABET', "
                        "'LASEGUE NEGATİF', 'FİZİK TEDAVİ 10 SEANS', 'EGZERSİZ'), "
                        "(?, ?, '2026-12-15 10:00', '10:00', 71, 71, 71, null, null, null, null, null, null, null), "
                        "(?, ?, '2026-12-15 11:00', '11:00', 71, 71, 71, null, null, null, null, null, null, null)"),
         {kProtokol, kKadin, kProtokol + 1, kErkek, kProtokol + 2, kDiger});
    Exec(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (71, 'M54.5', 'BEL AĞRISI'), (72, 'I10', 'ESANSİYEL HİPERTANSİYON')"));
    Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF) values (71, ?, 71), (72, ?, 72)"), {kProtokol, kProtokol});
    // Two rows of TIP 1 and one of TIP 0: dataSets expects two sessions, so the TIP 0 row must be
    // left out.
    Exec(QStringLiteral("insert into TBL_RANDEVU (REF, HSTKABUL_REF, TIP, TRH, SAAT) values "
                        "(71, ?, 1, '2026-12-16', '10:00'), (72, ?, 1, '2026-12-17', '10:00'), (73, ?, 0, '2026-12-18', '10:00')"),
         {kProtokol, kProtokol, kProtokol});
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, MIKTAR) values (71, ?, '2026-12-15', 1), (72, ?, '2026-12-15', 1)"),
         {kProtokol, kProtokol});
    // The patient's invoice and the institution's.
    Exec(QStringLiteral("insert into TBL_FATURA (REF, HSTKABUL_REF, TRH, TOPLAM, TUTAR, KDV1_TUTAR) values "
                        "(71, ?, '2026-12-15', 100, 100, 8), (72, ?, '2026-12-16', 400, 400, 32)"),
         {kProtokol, kProtokol});
  }
  // QtTest runs this after every test, a failed one included, so a printer set in printing cannot
  // leak into the next.
  void cleanup()
  {
    SetPrinterChooser({});
    SetKorCurrentPrinterName({});
    CurrentParam.Barkod_YaziciAdi.clear();
  }

  void dischargeSummary()
  {
    TFakePrompter p;
    TFormHastaR r;
    int sayfa = 0;
    const QString t = PdfMetni(r, kProtokol, 0, QStringLiteral("401"), &sayfa);
    QVERIFY2(!t.isEmpty(), qPrintable(p.Messages.join('|')));
    // The page count comes from the prepared report, not from the PDF.
    QCOMPARE(sayfa, 1);
    for (const char* s : {"EPİKRİZ RAPORU", "TİBROVA TIP MERKEZİ", "12345678950", "AYŞE YILDIZ", "Kadın", "SGK", "GAZİ MAH. 5 ÇANKAYA",
                          "0312 111 22 33 0312 444 55 66", "Cep Telefonu", "(532) 777 88 99", "15.12.2026", "ŞİKAYET:", "BEL AĞRISI", "HİKAYE:", "ÜÇ AYDIR",
                          "ÖZGEMİŞ/SOYGEÇMİŞ:", "HİPERTANSİYON", "DİYABET", "FİZİK MUAYENE:", "LASEGUE NEGATİF", "TEDAVİ:",
                          "ÖNERİLER :", "EGZERSİZ", "TANILAR", "M54.5", "I10", "ESANSİYEL HİPERTANSİYON"})
      QVERIFY2(t.contains(QString::fromUtf8(s)), s);
    // Two invoices, one protocol: its texts print once.
    QCOMPARE(t.count(QStringLiteral("ŞİKAYET:")), 1);
    QCOMPARE(t.count(QStringLiteral("TANILAR")), 1);
    // Preparing the report closes the admission set again; the prepared pages do not need it open.
    QCOMPARE(r.QHstKabul.Active(), false);
    // The first page as a picture.
    const QString png = m_dir.filePath(QStringLiteral("401"));
    // With -singlefile the picture is named exactly 401.png, without a page number, which the
    // check below relies on.
    Calistir(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                          m_dir.filePath(QStringLiteral("401.pdf")), png});
    QVERIFY(QFile::exists(png + QStringLiteral(".png")));
    // Optional copy for looking at by eye. QFile::copy does not overwrite, so an older picture of
    // that name stays.
    if (qEnvironmentVariableIsSet("TIBROVA_SHOT_DIR"))
      QFile::copy(png + QStringLiteral(".png"), QDir(qEnvironmentVariable("TIBROVA_SHOT_DIR")).filePath(QStringLiteral("401.png")));
  }

  void dataSets()
  {
    TFormHastaR r;
    r.SetIlkProtokol(kProtokol);
    // Opens the sets without preparing a report, since RaporHazirla would leave the admission set
    // closed and nothing could be read from it.
    r.HastaKabulAc();
    // Two invoices on the admission must not double its row.
    QCOMPARE(r.QHstKabul.RecordCount(), 1);
    // The newest of the two invoices.
    QCOMPARE(r.QHstKabul.FieldByName(QStringLiteral("FATURA_TOPLAM")).AsFloat(), 400.0);
    QCOMPARE(r.QHstKabul.FieldByName(QStringLiteral("FATURA_KDV_TUTAR")).AsFloat(), 32.0);
    QCOMPARE(r.QHstKabul.FieldByName(QStringLiteral("DOKTOR_ADI")).AsString(), QStringLiteral("DR. ALİ VELİ"));
    // Born 1980-05-01 and admitted 2026-12-15: the birthday has passed, so 2026 - 1980 = 46 full
    // years.
    QCOMPARE(r.QHstKabul.FieldByName(QStringLiteral("HASTA_YAS_STR")).AsString(), QStringLiteral("46 yaş"));
    QCOMPARE(r.QTanilar.RecordCount(), 2);
    QCOMPARE(r.QSeanslar.RecordCount(), 2);  // sessions only, in date order
    QCOMPARE(r.QAlinanHizmet.RecordCount(), 2);
    QCOMPARE(r.QKimlik.FieldByName(QStringLiteral("ADSOY")).AsString(), QStringLiteral("AYŞE YILDIZ"));
    QVERIFY(!r.QKimlik.FieldByName(QStringLiteral("KIMLIK_YAS_STR")).AsString().isEmpty());
    // Every set under both names; the facility's row without its passwords.
    for (const char* n : {"FormHastaR_HastaKabul", "FormHastaR_AlinanHizmet", "FormHastaR_Tanilar", "FormHastaR_Seanslar",
                          "FormHastaR_KimlikBilgileri", "FormHastaR_FirmaBilgileri", "HastaKabul", "AlinanHizmet", "Tanilar",
                          "Seanslar", "KimlikBilgileri"})
      QVERIFY2(r.ReportEpikriz.FindDataSet(QLatin1String(n)), n);
    r.QKurum.Open();
    QVariant v;
    QVERIFY(r.frxDBFirma.Value(QStringLiteral("UNVAN"), v));
    // Value answers false for a field the report may not see, so a template naming it gets
    // nothing.
    QVERIFY(!r.frxDBFirma.Value(QStringLiteral("MEDULA_PASSWORD"), v));
    QVERIFY(!r.frxDBFirma.Value(QStringLiteral("SNET_SIFRE"), v));
    QVERIFY(r.ReportBarkod.FindDataSet(QStringLiteral("FormHastaR_FirmaBilgileri")));
  }

  void gender_data()
  {
    QTest::addColumn<int>("protokol");
    QTest::addColumn<QString>("metin");
    QTest::newRow("1") << kProtokol << QStringLiteral("Kadın");
    QTest::newRow("0") << kProtokol + 1 << QStringLiteral("Erkek");
    // Code 2 prints the same text as 1; of the three codes only 0 gives "Erkek".
    QTest::newRow("2") << kProtokol + 2 << QStringLiteral("Kadın");
  }
  void gender()
  {
    QFETCH(int, protokol);
    QFETCH(QString, metin);
    TFormHastaR r;
    r.SetIlkProtokol(protokol);
    QVERIFY(r.RaporHazirla());
    // RaporHazirla fills this variable, so it is read only after that call.
    QCOMPARE(r.ReportEpikriz.Variables.value(QStringLiteral("CINSIYETSTR")).toString(), metin);
  }

  void unknownProtocol()
  {
    TFakePrompter p;
    TFormHastaR r;
    int sayfa = 0;
    // No admission has this number. The form still prints as one page, without section headings or
    // a gender, and without a message to the user.
    const QString t = PdfMetni(r, 999999, 0, QStringLiteral("bos"), &sayfa);
    QVERIFY2(t.contains(QStringLiteral("EPİKRİZ RAPORU")), qPrintable(p.Messages.join('|')));
    QCOMPARE(sayfa, 1);
    QVERIFY(!t.contains(QStringLiteral("ŞİKAYET:")));
    QVERIFY(!t.contains(QStringLiteral("Kadın")));
    QVERIFY(p.Messages.isEmpty());
  }

  void barcodeLabel()
  {
    // Checked here and not in initTestCase, so a missing barcode reader skips this test alone.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
      QSKIP("zbarimg is missing (zbar-tools)");
    TFakePrompter p;
    TFormHastaR r;
    int sayfa = 0;
    const QString t = PdfMetni(r, kProtokol, 1, QStringLiteral("409"), &sayfa);
    QVERIFY2(t.contains(QString::number(kProtokol)), qPrintable(t + p.Messages.join('|')));
    QVERIFY(t.contains(QStringLiteral("AYŞE YILDIZ")));
    QVERIFY(t.contains(QStringLiteral("FİZİK TEDAVİ")));
    QCOMPARE(sayfa, 1);
    const QString png = m_dir.filePath(QStringLiteral("409"));
    // 300 dpi, against 60 for the summary's picture, because the bars must be sharp enough to
    // decode.
    Calistir(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-singlefile"),
                                          m_dir.filePath(QStringLiteral("409.pdf")), png});
    // --raw leaves out the barcode type before the data and -q the statistics, so only the number
    // and a line end remain.
    const QString okunan = Calistir(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + QStringLiteral(".png")});
    QCOMPARE(okunan.trimmed(), QString::number(kProtokol));
    if (qEnvironmentVariableIsSet("TIBROVA_SHOT_DIR"))
      QFile::copy(png + QStringLiteral(".png"), QDir(qEnvironmentVariable("TIBROVA_SHOT_DIR")).filePath(QStringLiteral("409.png")));
  }

  // Labels ask for their printer once and keep it; the discharge summary never asks.
  void printing()
  {
    TFakePrompter p;
    QStringList istenen;
    int sayfalar = 0;
    // The lambda numbers the output files from yazici1.pdf. It holds the local counter by
    // reference, so it must not be called once this test has returned; cleanup clears the chooser.
    PdfYaziciKur(
        istenen, [&] { return m_dir.filePath(QStringLiteral("yazici%1.pdf").arg(++sayfalar)); },
        QStringLiteral("Etiket Yazıcısı"));
    SetKorCurrentPrinterName(QStringLiteral("Lazer"));
    TFormHastaR r;
    r.SetIlkProtokol(kProtokol);
    r.EditRaporTur->setCurrentIndex(1);
    r.ActionYazdir->trigger();
    QCOMPARE(r.QHstKabul.Active(), false);
    r.ActionYazdir->trigger();
    // The first label is requested with no printer name, and the chooser answers "Etiket
    // Yazıcısı"; the second request already carries that name.
    QCOMPARE(istenen, (QStringList{QString(), QStringLiteral("Etiket Yazıcısı")}));
    QCOMPARE(CurrentParam.Barkod_YaziciAdi, QStringLiteral("Etiket Yazıcısı"));
    r.EditRaporTur->setCurrentIndex(0);
    r.ActionYazdir->trigger();
    // The summary goes to the current printer and ignores the one kept for labels.
    QCOMPARE(istenen.last(), QStringLiteral("Lazer"));
    QCOMPARE(istenen.size(), 3);
    // The summary was the third job, hence file number 3.
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("yazici3.pdf"))));
    // A caller that knows the screen by name prints with its "Yazdır" action as the sender.
    QVERIFY(QMetaObject::invokeMethod(&r, "ActionGosterExecute", Q_ARG(QObject*, r.ActionYazdir)));
    QCOMPARE(istenen.size(), 4);
    QCOMPARE(r.QHstKabul.Active(), false);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
  }
};

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(test_hastar)
#include "test_hastar.moc"
