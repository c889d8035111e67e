// The report list printout: the date range takes the whole last day, the branch of a user
// who is not an administrator, the special condition and the printed list.
#include "EkranYolu.h"
#include "FakeUser.h"
#include "OnModal.h"
#include "RaporR.h"
#include "PdfMetni.h"
#include "TestSql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Checks the report list from its filters to the text of the printed PDF. initTestCase seeds one
// set of rows, and the expected counts in the later tests depend on it. Two tests build the form
// through the Ekran helper and call RaporHazirla directly, while printed drives the registered
// screen with typed dates and a mouse click. CurrentUser is shared by the tests and must be set
// before a form is built, since the branch and unit boxes are checked right after construction.
class TestRaporR : public QObject, TTestSql {
  Q_OBJECT
  QTemporaryDir m_dir;

  std::unique_ptr<TFormRaporR> Ekran(int userType = 2)
  {
    CurrentUser.UserType = quint8(userType);
    auto r = std::make_unique<TFormRaporR>();
    r->EditIlkTrh->setDate(QDate(2026, 12, 1));
    r->EditSonTrh->setDate(QDate(2026, 12, 10));
    return r;
  }
  QString Pdf(TKorReport* r, const QString& name) { return PdfMetni(r, m_dir.filePath(name + QStringLiteral(".pdf"))); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_raporr"));
    Exec(QStringLiteral("DELETE FROM TBL_PARAM"));
    Exec(QStringLiteral("INSERT INTO TBL_PARAM (REF, UNVAN) VALUES (1, 'DENEME TIP MERKEZİ')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_ALT (REF, KOD, ACK) VALUES (61, 'S1', 'MERKEZ ŞUBE'), (62, 'S2', 'İKİNCİ ŞUBE')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK, ALT_KURUM_REF) VALUES (71, 'B1', 'MUHASEBE', 61), "
                        "(72, 'B2', 'ÜRETİM', 62)"));
    // Person 803 has no unit, and so no branch. The unfiltered list must still count that person's
    // report, so a join that drops people without a unit would give 2 instead of 3.
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, BIRIM_REF, SICIL_KODU) VALUES (801, 'AYŞE', 'DEMİR', 71, 'SC1'), "
                        "(802, 'MEHMET', 'KAYA', 72, 'SC2'), (803, 'ZEYNEP', 'ŞEN', NULL, NULL)"));
    // With the range 1 to 10 December, 901, 902 and 903 are inside and 904 is outside. 903 is at
    // 15:00 on the last day, so comparing with 10 December at midnight would lose it; 904 at 08:00
    // the next day catches an end that reaches too far.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR (REF, TIP, KIMLIK_REF, TRH, BASLANGIC_TRH, BITIS_TRH, ACIKLAMA) VALUES "
                        "(901, 1, 801, TIMESTAMP '2026-12-01 09:00', DATE '2026-12-01', DATE '2026-12-05', 'Bel ağrısı'), "
                        "(902, 2, 802, TIMESTAMP '2026-12-05 10:00', DATE '2026-12-05', DATE '2026-12-07', 'Kırık'), "
                        "(903, 4, 803, TIMESTAMP '2026-12-10 15:00', DATE '2026-12-10', DATE '2026-12-12', 'Grip'), "
                        "(904, 4, 803, TIMESTAMP '2026-12-11 08:00', DATE '2026-12-11', DATE '2026-12-12', 'Sonra')"));
  }

  // Three reports of the range, the one at 15:00 on the last day included, in one page.
  void printed()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    TFakePrompter p;
    // The range typed into the two date boxes and "Göster" clicked, on the registered screen;
    // the preview it opens is closed and the pages it showed are read.
    CurrentUser.UserType = 2;
    // The leading :: is needed because the member function Ekran hides the global template of the
    // same name.
    auto r = ::Ekran<TFormRaporR>("TFormRaporR");
    QVERIFY(r && Goster(r.get()));
    TarihYaz(r->EditIlkTrh, QStringLiteral("01122026"));
    TarihYaz(r->EditSonTrh, QStringLiteral("10122026"));
    QString onizleme;
    // Set up before the click, because the preview is modal and has to be closed from inside its
    // own event loop. The handler only stores the class name; if no preview opens, the name stays
    // empty and the comparison after the click fails.
    OnModal([&](QWidget* w) {
      onizleme = QString::fromLatin1(w->metaObject()->className());
      w->close();
    });
    QTest::mouseClick(r->BtnGoster, Qt::LeftButton);
    QCOMPARE(onizleme, QStringLiteral("TKorReportPreview"));
    const QString out = Pdf(&r->Report1, QStringLiteral("513"));
    for (const char* s : {"DENEME TIP MERKEZİ", "Sağlık Raporu Listesi", "Adı, Soyadı", "Kurum / Müdürlük", "AYŞE DEMİR",
                          "MEHMET KAYA", "ZEYNEP ŞEN", "10.12.2026", "MUHASEBE", "3 adet rapor listelendi.",
                          "1 sayfanın 1. sayfası"})
      QVERIFY2(out.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + out));
    // "Sonra" is the description of report 904, dated one day after the range.
    QVERIFY(!out.contains(QStringLiteral("Sonra")));
    QVERIFY(p.Messages.isEmpty());
  }

  // Which reports each filter keeps: branch, unit, the special condition, the user's branch.
  void filters_data()
  {
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("sube");
    QTest::addColumn<int>("birim");
    QTest::addColumn<QString>("ozel");
    QTest::addColumn<QString>("expect");
    QTest::newRow("all") << 2 << 0 << 0 << ""
                         << "3 adet";
    // Branch 62 owns unit 72, which is MEHMET's, so only report 902 is left.
    QTest::newRow("branch") << 2 << 62 << 0 << ""
                            << "1 adet";
    QTest::newRow("unit") << 2 << 0 << 71 << ""
                          << "1 adet";
    // Reports 903 and 904 both have TIP 4, but 904 is outside the dates: the special condition
    // must narrow the date range, not replace it.
    QTest::newRow("special") << 2 << 0 << 0 << "TBL_RAPOR.TIP = 4"
                             << "1 adet";
    // The branch comes from CurrentUser.SubeRef, 61 here, which leaves only report 901.
    QTest::newRow("user's branch") << 1 << 0 << 0 << ""
                                   << "1 adet";
    QTest::newRow("bad special") << 2 << 0 << 0 << "YOK_BOYLE_SUTUN = 1"
                                 << "error: Özel Şart:";
    // The parentheses in this text balance if the condition is itself wrapped in a pair, so
    // counting them would not reject it.
    QTest::newRow("changing special") << 2 << 0 << 0 << "1 = 1) OR (DELETE FROM TBL_RAPOR"
                                      << "error: Özel Şart:";
  }
  void filters()
  {
    QFETCH(int, userType);
    QFETCH(int, sube);
    QFETCH(int, birim);
    QFETCH(QString, ozel);
    QFETCH(QString, expect);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    // Set before Ekran builds the form; only the row with user type 1 expects it to limit the
    // list.
    CurrentUser.SubeRef = 61;
    TFakePrompter p;
    auto r = Ekran(userType);
    if (userType != 2) {
      QVERIFY(!r->EditAltKurum->isEnabled());
      QCOMPARE(r->EditAltKurum->currentData().toInt(), 61);
      QCOMPARE(r->EditKurumBrm->count(), 2);  // "Tüm Kayıtlar" and the branch's one unit
    } else {
      r->EditAltKurum->setCurrentIndex(r->EditAltKurum->findData(sube));
      r->EditKurumBrm->setCurrentIndex(r->EditKurumBrm->findData(birim));
    }
    r->EditOzelSart->setText(ozel);
    TKorReport* rapor = r->RaporHazirla();
    if (expect.startsWith(QLatin1String("error"))) {
      QVERIFY(!rapor);
      QVERIFY2(p.Last().startsWith(expect), qPrintable(p.Last()));
      // All four seeded reports are counted, 904 included, to show that the refused condition
      // deleted nothing.
      QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR")).toInt(), 4);
      return;
    }
    const QString out = Pdf(rapor, QStringLiteral("filtre"));
    // With only four seeded reports, "1 adet" cannot match as the tail of a larger number such as
    // 11.
    QVERIFY2(out.contains(expect + QStringLiteral(" rapor listelendi.")), qPrintable(out));
  }

  // The orders: the first groups by branch, then by date.
  void orders()
  {
    auto r = Ekran();
    QCOMPARE(r->EditSiralama->count(), 9);
    QCOMPARE(r->EditSiralama->currentText(), QStringLiteral("Rapor Tarihi"));
    // Index 8 is the last of the nine orders. The statement is read after RaporHazirla has run
    // with this choice.
    r->EditSiralama->setCurrentIndex(8);
    QVERIFY(r->RaporHazirla());
    QVERIFY(r->SonSql().endsWith(QStringLiteral("ORDER BY TBL_KURUM_ALT.KOD, TBL_KURUM_BRM.KOD, TBL_RAPOR.TRH")));
  }
};

QTEST_MAIN(TestRaporR)
#include "test_raporr.moc"
