#include "KorBars.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "LabFixture.h"
#include "OnModal.h"
#include "ScreenRegistry.h"
#include "KorReportPrint.h"
#include "ReportPreview.h"
#include "TahlilBarkodF.h"

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QScopeGuard>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace LabFixture;

class TestTahlilBarkodF : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  int m_line = 0, m_istem = 0;
  int m_alt[3] = {};

  QVariant Alan(const char* alan, int ref)
  {
    return Val(*m_dm, QStringLiteral("SELECT %1 FROM TBL_ALINAN_LAB WHERE REF = ?").arg(QLatin1String(alan)), {ref});
  }
  std::unique_ptr<TFormTahlilBarkodF> Ac(int istem)
  {
    auto f = std::make_unique<TFormTahlilBarkodF>();
    f->HstKabulRef = kKabulErkek;
    f->LabRef = istem;
    f->HastaAdi = QStringLiteral("Mehmet ERKEKOĞLU");
    f->FormShow();
    return f;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_tahlilbarkodf"));
    Load(*m_dm);
  }
  void init()
  {
    Clean(*m_dm);
    m_istem = 5;
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_LAB_ISTEM (REF, HSTKABUL_REF, TRH) VALUES (5, ?, '2026-12-10')"), {kKabulErkek});
    m_line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    m_alt[0] = SubTest(*m_dm, m_line, kTanim1, 0, {}, m_istem);
    m_alt[1] = SubTest(*m_dm, m_line, kTanim2, 0, {}, m_istem);
    m_alt[2] = SubTest(*m_dm, m_line, kTanim3, 0, {}, m_istem);  // no device test code
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET BARKOD = 'ESKİ', CIHAZ_POS = 'P1', CIHAZ_DURUM = 0 WHERE LAB_REF = 5"));
  }

  void barcodeText_data()
  {
    QTest::addColumn<int>("istem");
    QTest::addColumn<QString>("barkod");
    QTest::newRow("short") << 5 << "0000005";
    QTest::newRow("seven digits") << 1234567 << "1234567";
    QTest::newRow("eight digits") << 12345678 << "12345678";
  }
  void barcodeText()
  {
    QFETCH(int, istem);
    QFETCH(QString, barkod);
    QCOMPARE(TFormTahlilBarkodF::BarkodMetni(istem), barkod);
  }

  // The sub-tests a device measures get the barcode, state 1 and the typed position (i, ı and
  // ş as I and S); an unticked row keeps what it had; the working table goes with the screen.
  // Walked on the registered screen: a row unticked with the space bar, the position typed,
  // "Uygula" clicked.
  void produce()
  {
    TFakePrompter p;
    QString tablo;
    {
      auto f = ::Ekran<TFormTahlilBarkodF>("TFormTahlilBarkodF");
      QVERIFY(f);
      f->HstKabulRef = kKabulErkek;
      f->LabRef = m_istem;
      f->HastaAdi = QStringLiteral("Mehmet ERKEKOĞLU");
      QVERIFY(Goster(f.get()));
      tablo = f->TahlilTablosu;
      QCOMPARE(f->QTahlil.RecordCount(), 2);
      QVERIFY(f->QTahlil.Locate(QStringLiteral("REF"), m_alt[1]));
      const int satir = f->QTahlil.RecNo();
      f->GridTahlil->setFocus();
      f->GridTahlil->setCurrentIndex(f->GridTahlil->model()->index(satir, f->QTahlil.FindField(QStringLiteral("SEC"))));
      QTest::keyClick(f->GridTahlil, Qt::Key_Space);
      QCOMPARE(f->QTahlil.ValueAt(satir, f->QTahlil.FindField(QStringLiteral("SEC"))).toInt(), 0);
      QTest::mouseClick(f->EditPozisyon, Qt::LeftButton);
      TypeText(f->EditPozisyon, QStringLiteral("iış2"));
      QCOMPARE(f->EditPozisyon->text(), QStringLiteral("IIS2"));
      QPushButton* uygula = nullptr;
      for (QPushButton* b : f->findChildren<QPushButton*>())
        if (CaptionTemizle(b->text()) == QLatin1String("Uygula"))
          uygula = b;
      QVERIFY(uygula);
      QTest::mouseClick(uygula, Qt::LeftButton);
      QCOMPARE(p.Messages, QStringList{});
      QCOMPARE(f->EditBarkod->text(), QStringLiteral("0000005"));
      QVERIFY(f->QTahlil.Locate(QStringLiteral("REF"), m_alt[0]));
      QCOMPARE(f->QTahlil.FieldByName(QStringLiteral("BARKOD")).AsString(), QStringLiteral("0000005"));
    }
    QCOMPARE(Alan("BARKOD", m_alt[0]).toString(), QStringLiteral("0000005"));
    QCOMPARE(Alan("CIHAZ_DURUM", m_alt[0]).toInt(), 1);
    QCOMPARE(Alan("CIHAZ_POS", m_alt[0]).toString(), QStringLiteral("IIS2"));
    QCOMPARE(Alan("BARKOD", m_alt[1]).toString(), QStringLiteral("ESKİ"));
    QCOMPARE(Alan("CIHAZ_POS", m_alt[1]).toString(), QStringLiteral("P1"));
    QCOMPARE(Alan("CIHAZ_DURUM", m_alt[1]).toInt(), 0);
    QCOMPARE(Alan("BARKOD", m_alt[2]).toString(), QStringLiteral("ESKİ"));  // no device code: not listed
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = lower(?)"), {tablo}), 0);
  }

  void selectAllAndNone()
  {
    auto f = Ac(m_istem);
    f->ActionTumunuBirak->trigger();
    f->ActionUygula->trigger();
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE LAB_REF = 5 AND BARKOD = '0000005'")), 0);
    f->ActionTumunuSec->trigger();
    f->ActionUygula->trigger();
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE LAB_REF = 5 AND BARKOD = '0000005'")), 2);
  }

  // A request without device codes lists nothing and writes nothing.
  void nothingToLabel()
  {
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET CIHAZ_TEST_ADI = NULL WHERE REF IN (?, ?)"), {kTanim1, kTanim2});
    auto f = Ac(m_istem);
    QCOMPARE(f->QTahlil.RecordCount(), 0);
    f->ActionUygula->trigger();
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE LAB_REF = 5 AND BARKOD = 'ESKİ'")), 3);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET CIHAZ_TEST_ADI = 'HGB' WHERE REF = ?"), {kTanim1});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET CIHAZ_TEST_ADI = 'WBC' WHERE REF = ?"), {kTanim2});
  }

  // One refused update: nothing of the press is stored, the user is told, the grid shows the
  // stored rows.
  void refusedUpdateRollsBack()
  {
    TFakePrompter p;
    Exec(*m_dm, QStringLiteral("ALTER TABLE TBL_ALINAN_LAB ADD CONSTRAINT CK_TEST_BARKOD CHECK (REF <> %1 OR BARKOD = 'ESKİ')")
                    .arg(m_alt[1]));
    auto f = Ac(m_istem);
    f->EditPozisyon->setText(QStringLiteral("A1"));
    f->ActionUygula->trigger();
    Exec(*m_dm, QStringLiteral("ALTER TABLE TBL_ALINAN_LAB DROP CONSTRAINT CK_TEST_BARKOD"));
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: Barkodlar kaydedilemedi!")), qPrintable(p.Last()));
    QCOMPARE(Alan("BARKOD", m_alt[0]).toString(), QStringLiteral("ESKİ"));
    QCOMPARE(Alan("CIHAZ_DURUM", m_alt[0]).toInt(), 0);
    QCOMPARE(f->QTahlil.RecordCount(), 2);
    for (int r = 0; r < 2; ++r)
      QCOMPARE(f->QTahlil.ValueAt(r, f->QTahlil.FindField(QStringLiteral("BARKOD"))).toString(), QStringLiteral("ESKİ"));
    QCOMPARE(m_dm->TransactionCount, 0);
  }

  // The sample label: the bars of the barcode, the patient's name and the print time.
  void sampleLabel()
  {
    if (!TOnizleme::Var())
      QSKIP("pdftotext is missing (poppler-utils)");
    TFakePrompter p;
    TOnizleme on;
    auto f = Ac(m_istem);
    f->ActionUygula->trigger();
    f->QTahlil.First();
    f->ActionYazdir->trigger();
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(on.Sayfa, 1);
    QVERIFY2(on.Son().contains(QStringLiteral("Mehmet ERKEKOĞLU")), qPrintable(on.Son()));
    QVERIFY2(on.Son().contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))), qPrintable(on.Son()));
    QCOMPARE(f->frxBarkod->Variables.value(QStringLiteral("BARKOD")).toString(), QStringLiteral("0000005"));
  }

  // The tube label as a 203 dpi label printer prints it: its 45 mm barcode, long or short,
  // drawn with whole pixels a module, reads back; so does the label through a PDF, whose bars
  // are a lossless one-bit picture, rasterised in black and white at the printer's resolution.
  void labelScansAtPrinterResolution_data()
  {
    QTest::addColumn<QString>("barkod");
    QTest::addColumn<double>("dpi");
    QTest::newRow("17 characters, 203 dpi") << "TB2026121600017AZ" << 203.0;
    QTest::newRow("17 characters, 300 dpi") << "TB2026121600017AZ" << 300.0;
    QTest::newRow("7 digits, 203 dpi") << "0000005" << 203.0;
  }
  void labelScansAtPrinterResolution()
  {
    QFETCH(QString, barkod);
    QFETCH(double, dpi);
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
      QSKIP("zbarimg is missing (zbar-tools)");
    auto f = Ac(m_istem);
    TKorReport& etiket = *f->frxBarkod;
    etiket.Variables.insert(QStringLiteral("BARKOD"), barkod);
    etiket.Variables.insert(QStringLiteral("ADI"), QStringLiteral("Mehmet ERKEKOĞLU"));
    QVERIFY2(etiket.PrepareReport(), qPrintable(etiket.ErrorText()));
    const QImage sayfa = etiket.PageImage(0, dpi);
    // Across the middle of the bars (2 mm margin, the bars 56 units high, 96 units an inch):
    // every bar and gap a whole number of modules of one width, the symbol centred in its box.
    const double px = dpi / 96.0;
    const int y = int((2 / 25.4 * 96 + 28) * px);
    const int kutuSol = int(std::lround(2 / 25.4 * dpi)), kutuSag = int(std::lround((2 / 25.4 * 96 + 170) * px));
    QList<int> seritler;
    int ilk = -1, son = -1;
    for (int x = kutuSol; x < kutuSag; ++x) {
      const bool koyu = qGray(sayfa.pixel(x, y)) < 128;
      if (koyu && ilk < 0)
        ilk = x;
      if (ilk < 0)
        continue;
      if (koyu)
        son = x;
      if (seritler.isEmpty() || (seritler.size() % 2 == 1) != koyu)
        seritler << 0;
      ++seritler.last();
    }
    if (seritler.size() % 2 == 0)
      seritler.removeLast();  // the white after the last bar
    QVERIFY(seritler.size() > 20);
    const int modul = *std::min_element(seritler.begin(), seritler.end());
    for (int w : seritler)
      QVERIFY2(w % modul == 0, qPrintable(QStringLiteral("%1 pixels against a module of %2").arg(w).arg(modul)));
    QVERIFY2(qAbs((ilk - kutuSol) - (kutuSag - 1 - son)) <= 2, qPrintable(QStringLiteral("%1 %2").arg(ilk - kutuSol).arg(kutuSag - 1 - son)));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("etiket.png"));
    QVERIFY(sayfa.save(png));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), barkod);

    const QString pdf = dir.filePath(QStringLiteral("etiket.pdf"));
    QVERIFY2(etiket.ExportPdf(pdf), qPrintable(etiket.ErrorText()));
    auto calistir = [](const QString& program, const QStringList& args) {
      QProcess p;
      p.start(program, args);
      return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QStringLiteral("HATA");
    };
    const QString resimler = calistir(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY2(!resimler.contains(QStringLiteral("jpeg")) && !resimler.contains(QStringLiteral("HATA")), qPrintable(resimler));
    calistir(QStringLiteral("pdftoppm"), {QStringLiteral("-mono"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"),
                                          pdf, dir.filePath(QStringLiteral("pdf"))});
    QCOMPARE(calistir(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("pdf.pbm"))}).trimmed(),
             barkod);
  }
  // "Barkod Bas" and the preview's print on a label printer: a label whose barcode would get
  // fewer than two of the printer's dots a module in its 45 mm box is refused in Turkish and
  // nothing is printed; one that fits is printed with modules of two dots or more and reads back.
  void labelPrintedOnlyWhenReadable_data()
  {
    QTest::addColumn<QString>("barkod");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("basilir");
    QTest::newRow("18 characters, 203 dpi: refused") << "TB2026121600017AZX" << 203 << false;
    QTest::newRow("18 characters, 300 dpi") << "TB2026121600017AZX" << 300 << true;
    QTest::newRow("17 characters, 203 dpi: two dots") << "TB2026121600017AZ" << 203 << true;
    QTest::newRow("7 digits, 203 dpi") << "0000005" << 203 << true;
  }
  void labelPrintedOnlyWhenReadable()
  {
    QFETCH(QString, barkod);
    QFETCH(int, dpi);
    QFETCH(bool, basilir);
    const bool tarayici = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() &&
                          !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET BARKOD = ? WHERE LAB_REF = 5"), {barkod});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("etiket.pdf"));
    // A label printer of that resolution, writing its pages to a PDF file.
    SetPrinterChooser([&](QPrinter& printer, QString& name, QWidget*, QString&) {
      name = QStringLiteral("Etiket");
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setResolution(dpi);
      return true;
    });
    const TRaporGosterici eski = RaporOnizleyici();
    RaporOnizleyici() = [](TKorReport& r, QWidget* w) {
      TKorReportPreview onizleme(r, w);
      onizleme.Print();
    };
    const auto geri = qScopeGuard([&] {
      SetPrinterChooser({});
      RaporOnizleyici() = eski;
    });
    TFakePrompter p;
    auto f = Ac(m_istem);
    QVERIFY(Goster(f.get()));
    QPushButton* bas = nullptr;
    for (QPushButton* b : f->findChildren<QPushButton*>())
      if (b->text().remove(QLatin1Char('&')) == QLatin1String("Barkod Bas"))
        bas = b;
    QVERIFY(bas);
    QTest::mouseClick(bas, Qt::LeftButton);
    if (!basilir) {
      QCOMPARE(p.Messages.size(), 1);
      QVERIFY2(p.Messages[0].startsWith(QStringLiteral("error: \"%1\" barkodu bu yazıcıda okunur basılamaz: %2 dpi").arg(barkod).arg(dpi)),
               qPrintable(p.Messages[0]));
      QVERIFY(!QFile::exists(pdf));
      return;
    }
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QVERIFY(QFile::exists(pdf));
    if (!tarayici)
      QSKIP("zbarimg or pdftoppm is missing");
    // The page as the printer's dots: the narrowest bar or gap across the middle of the bars
    // takes two of them or more.
    const QImage sayfa = f->frxBarkod->PageImage(0, dpi);
    const int y = int((2 / 25.4 * 96 + 28) * dpi / 96.0);
    int enDar = 1 << 20, seri = 0, ilk = -1, son = -1;
    for (int x = 0; x < sayfa.width(); ++x)
      if (qGray(sayfa.pixel(x, y)) < 128) {
        if (ilk < 0)
          ilk = x;
        son = x;
      }
    QVERIFY(ilk >= 0);
    bool onceki = true;
    for (int x = ilk; x <= son; ++x) {
      const bool koyu = qGray(sayfa.pixel(x, y)) < 128;
      if (koyu != onceki) {
        enDar = std::min(enDar, seri);
        seri = 0;
      }
      ++seri;
      onceki = koyu;
    }
    enDar = std::min(enDar, seri);
    QVERIFY2(enDar >= 2, qPrintable(QString::number(enDar)));
    QProcess ras;
    ras.start(QStringLiteral("pdftoppm"), {QStringLiteral("-mono"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"),
                                           pdf, dir.filePath(QStringLiteral("baski"))});
    QVERIFY(ras.waitForFinished(30000));
    const QString pbm = dir.filePath(QStringLiteral("baski.pbm"));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), pbm});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), barkod);
  }
};

QTEST_MAIN(TestTahlilBarkodF)
#include "test_tahlilbarkodf.moc"
