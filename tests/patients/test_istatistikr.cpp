// The daily statistics: report 404 rendered to PDF and read back, its groups and totals,
// the working-status texts, a one-day range counting the whole day and the visit reason.
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KotuGirdi.h"
#include "IstatistikR.h"
#include "ReportM.h"
#include "RaporTestSupport.h"
#include "TestSql.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The rows are stored once in initTestCase and the tests add none of their own, so the expected
// counts below are fixed by that one INSERT. A row added there shifts the totals of several tests.
class TestIstatistikR : public QObject, TTestSql {
  Q_OBJECT
  TRaporTestOrtami m_o;
  QTemporaryDir m_dir;
  // Read once when the object is built, so the stored rows and the ranges typed later agree even
  // if the run passes midnight.
  QDate m_gun = QDate::currentDate().addDays(-3);

  // When no report comes back, the last message shown to the user is returned in its place. The
  // text checks then fail and print that message as the reason.
  QString Metin(TFormIstatistikR& r, const QString& ad = QStringLiteral("istatistik"))
  {
    TFakePrompter p;
    TKorReport* rapor = r.RaporHazirla();
    return rapor ? RaporPdfMetni(rapor, m_dir.path(), ad) : QStringLiteral("HATA: ") + p.Last();
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // QSKIP inside initTestCase skips the test functions as well, so a machine without the tool
    // reports a skip and not a failure.
    if (!m_o.Kur(m_dir, m_dm))
      QSKIP("pdftotext is missing (poppler-utils)");
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (1, 'DAHİLİYE'), (2, 'GÖZ')"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI) VALUES (5, 0, 'AYŞE', 'KAYA'), (6, 0, 'CAN', 'ÖZ')"));
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) VALUES (1, 'SGK', 1), (2, 'ÖZEL', 2)"));
    // A range ending at 00:00 of its last day would lose the 18:45 row; one starting too early
    // would take in the row of the day before and turn the grand total from 6 into 7.
    const QDateTime sabah(m_gun, QTime(8, 0)), aksam(m_gun, QTime(18, 45)), once(m_gun.addDays(-1), QTime(9, 0));
    // Dahiliye/Ayşe: SGK employed ×2 (one late in the day), SGK retired, ÖZEL status 7;
    // Göz/Can: SGK retired for a control; one with no department, doctor or security; one the day before.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, TRH, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, MEDULA_CALISMA_DURUMU, GEL_NEDEN) VALUES "
                        "(1, ?, 1, 5, 1, 1, 0), (2, ?, 1, 5, 1, 1, 0), (3, ?, 1, 5, 1, 2, 0), (4, ?, 1, 5, 2, 7, 0), "
                        "(5, ?, 2, 6, 1, 2, 1), (6, ?, NULL, NULL, NULL, NULL, 0), (7, ?, 1, 5, 1, 1, 0)"),
         {sabah, aksam, sabah, sabah, sabah, sabah, once});
  }

  void groupsAndTotals()
  {
    TFormIstatistikR r;
    r.EditIlkTrh->setDate(m_gun);
    r.EditSonTrh->setDate(m_gun);
    const QString t = Metin(r);
    // "ÖZEL ()" comes from row 4: its status 7 has no text, so the brackets stay empty.
    for (const char* s : {"DENEME TIP MERKEZİ", "İki tarih arası hasta istatistik raporu", "Bölüm : DAHİLİYE",
                          "Doktor : AYŞE", "SGK (1:Çalışan)", "SGK (2:Emekli)", "ÖZEL ()", "AYŞE TOPLAMI", "DAHİLİYE TOPLAMI",
                          "GÖZ TOPLAMI", "GENEL TOPLAM", "SOSYAL GÜVENCE TOPLAMLARI", "sayfanın 1. sayfası",
                          " hasta istatistik raporu."})
      QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + t));
    QVERIFY2(t.contains(m_gun.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ile ") +
                        m_gun.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" arası hasta istatistik raporu.")),
             qPrintable(t));
    // The day counted whole: both of the employed, the late one too.
    QVERIFY2(t.contains(QRegularExpression(QStringLiteral("SGK \\(1:Çalışan\\)\\s+2\\n"))), qPrintable(t));
    // Rows 1 to 4 are Ayşe's on that day. With row 5 (Can) and row 6 (no doctor) the grand total
    // is 4 + 1 + 1 = 6.
    QVERIFY2(t.contains(QRegularExpression(QStringLiteral("AYŞE TOPLAMI\\s+4\\n"))), qPrintable(t));
    QVERIFY2(t.contains(QRegularExpression(QStringLiteral("GENEL TOPLAM\\s+6\\n"))), qPrintable(t));
    // SGK has rows 1, 2, 3 and 5, ÖZEL has row 4, and the last 1 without a name is row 6. ÖZEL is
    // expected first although its SIRANO is the higher.
    QVERIFY2(t.contains(QRegularExpression(QStringLiteral("SOSYAL GÜVENCE TOPLAMLARI\\s+ÖZEL\\s+1\\s+SGK\\s+4\\s+1\\n"))),
             qPrintable(t));
  }

  // Home and the day alone typed over each box, as the clerk puts the range on one day: the
  // report counts that day, not the one before.
  void dayTypedAlone()
  {
    TFormIstatistikR r;
    r.show();
    // Another day of the same month: the 1st, or the 2nd when m_gun is itself the 1st. Month and
    // year already match, so typing two digits is enough to reach m_gun.
    const QDate baska(m_gun.year(), m_gun.month(), m_gun.day() == 1 ? 2 : 1);
    for (QDateEdit* e : {r.EditIlkTrh, r.EditSonTrh}) {
      e->setDate(baska);
      e->setFocus(Qt::TabFocusReason);
      QTest::keyClick(e, Qt::Key_Home);
      QTest::keyClicks(e, m_gun.toString(QStringLiteral("dd")));
      // Leaving with Tab comes before the comparison, so what is checked is the date the box
      // settles on and not a half-typed one.
      QTest::keyClick(e, Qt::Key_Tab);
      QCOMPARE(e->date(), m_gun);
      QCOMPARE(e->text(), m_gun.toString(QStringLiteral("dd.MM.yyyy")));
    }
    const QString t = Metin(r, QStringLiteral("gun"));
    QVERIFY2(t.contains(m_gun.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ile ") +
                        m_gun.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" arası hasta istatistik raporu.")),
             qPrintable(t));
    QVERIFY2(t.contains(QRegularExpression(QStringLiteral("GENEL TOPLAM\\s+6\\n"))), qPrintable(t));
  }

  void visitReason()
  {
    // Typed as the clerk types the range and the reason.
    TFormIstatistikR r;
    r.show();
    KutuyaYaz(r.EditIlkTrh, m_gun.toString(QStringLiteral("ddMMyyyy")));
    KutuyaYaz(r.EditSonTrh, m_gun.toString(QStringLiteral("ddMMyyyy")));
    QCOMPARE(r.EditIlkTrh->date(), m_gun);
    r.EditGelisNedeni->setFocus();
    TypeText(r.EditGelisNedeni, QStringLiteral("Kontrol"));
    // Row 5 is the one stored with GEL_NEDEN 1, so this value must reach the query for the total
    // of 1 below.
    QCOMPARE(r.EditGelisNedeni->currentData().toInt(), 1);
    const QString t = Metin(r, QStringLiteral("kontrol"));
    QVERIFY2(t.contains(QStringLiteral(", Kontrol nedeniyle gelenler hasta istatistik raporu.")), qPrintable(t));
    QVERIFY2(t.contains(QRegularExpression(QStringLiteral("GENEL TOPLAM\\s+1\\n"))), qPrintable(t));
    // The rows of DAHİLİYE all have GEL_NEDEN 0. The department has to vanish from the report, not
    // appear with a zero.
    QVERIFY(!t.contains(QStringLiteral("DAHİLİYE")));
  }

  void workingStatusTexts_data()
  {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "";
    QTest::newRow("1") << 1 << "1:Çalışan";
    QTest::newRow("2") << 2 << "2:Emekli";
    QTest::newRow("3") << 3 << "3:SSK Kurum Personeli";
    QTest::newRow("4") << 4 << "4:Diğer";
    QTest::newRow("7") << 7 << "";
  }
  void workingStatusTexts()
  {
    QFETCH(int, status);
    QFETCH(QString, text);
    // Called on the class, without a form. Both 0 and 7, on either side of the known 1 to 4, must
    // give an empty text.
    QCOMPARE(TFormIstatistikR::CalismaDurumuStr(status), text);
  }
};

QTEST_MAIN(TestIstatistikR)
#include "test_istatistikr.moc"
