// The daily cash report: both built-in designs rendered to PDF and read back, its filters on
// the real schema and a user without full rights.
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "ReportM.h"
#include "TestDatabase.h"
#include "VezneR.h"
#include "TestSql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Makes the ticks match exactly the given row numbers: rows not listed are unticked too, so
// nothing is left over from the form's own defaults. An empty list unticks everything, and a
// number past the end matches no row.
void Isaretle(QListWidget* l, const QList<int>& satirlar)
{
  for (int i = 0; i < l->count(); ++i)
    l->item(i)->setCheckState(satirlar.contains(i) ? Qt::Checked : Qt::Unchecked);
}
}  // namespace

// The rows seeded by initTestCase are shared by all the cases, and the expected totals are worked
// out from them. A case that needs more rows adds them under its own REF values (7, or above 1000)
// and deletes them again, otherwise the sums of the other cases would change.
class TestVezneR : public QObject, TTestSql {
  Q_OBJECT
  std::unique_ptr<TRM> m_rm;
  QTemporaryDir m_dir;
  // Two days back, so that even the row placed on the day after it is dated yesterday and not in
  // the future.
  QDate m_gun = QDate::currentDate().addDays(-2);


  // Prepares the report, exports it to PDF and returns the text read back. A failure comes back as
  // text starting with "HATA: ", so a caller that looks for expected words fails and prints the
  // reason.
  QString Metin(TFormVezneR& r)
  {
    // Created before RaporHazirla, because a null report is explained by the last message this
    // object caught.
    TFakePrompter p;
    TKorReport* rapor = r.RaporHazirla();
    if (!rapor)
      return QStringLiteral("HATA: ") + p.Last();
    const QString pdf = m_dir.filePath(QStringLiteral("vezne.pdf"));
    if (!rapor->ExportPdf(pdf))
      return QStringLiteral("HATA: ") + rapor->ErrorText();
    QProcess text;
    // With -layout the columns of a row stay on one text line, which the patterns for the total
    // lines depend on. The final "-" sends the text to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(20000);
    return QString::fromUtf8(text.readAllStandardOutput());
  }

  // Builds the form with both date boxes on m_gun, a range of a single day. Index 0 is the report
  // numbered 101 and index 1 the one numbered 102, as the cases check.
  std::unique_ptr<TFormVezneR> Rapor(int tur)
  {
    auto r = std::make_unique<TFormVezneR>();
    r->EditRaporTur->setCurrentIndex(tur);
    r->EditIlkIslemTrh->setDate(m_gun);
    r->EditSonIslemTrh->setDate(m_gun);
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // A skip inside initTestCase skips every case of the class, so none of them runs without the
    // reader.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("VEZNE");
    // The same REF as the staff row of HAKAN below. The case for a user without full rights relies
    // on this to tell the user's own entries from those of SELİN (10).
    CurrentUser.Ref = 9;
    CurrentUser.UserType = 2;
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    m_rm = std::make_unique<TRM>(*m_dm);
    // RM is a plain pointer and m_rm keeps the ownership, so the object lives as long as the test
    // class.
    RM = m_rm.get();
    Exec(QStringLiteral("INSERT INTO TBL_PARAM (REF, UNVAN) VALUES (1, 'DENEME TIP MERKEZİ')"));
    Exec(QStringLiteral("INSERT INTO TBL_ODEME_TUR (REF, ACK, SIRA, DURUM) VALUES (1, 'NAKİT', 1, 0), (2, 'KREDİ KARTI', 2, 0)"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI) VALUES "
                        "(5, 0, 0, 'AYŞE', 'KAYA'), (9, 1, 0, 'HAKAN', 'ÖZBEK'), (10, 1, 0, 'SELİN', 'AK')"));
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (1, 'DAHİLİYE')"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI) VALUES (1, '10000000146', 'ALİ', 'YILMAZ'), "
                        "(2, '20000000292', 'ZEYNEP', 'KARA')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF, BOLUM_REF) VALUES "
                        "(1, 1, ?, '09:00', 5, 1), (2, 2, ?, '10:00', 5, 1)"),
         {QDateTime(m_gun, QTime(0, 0)), QDateTime(m_gun, QTime(0, 0))});
    const QString ins = QStringLiteral(
        "INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, BORC, ALACAK, DURUM, ODEME_TUR_REF, TRH, SAAT, PERSONEL_REF, "
        "VEZNE_REF, ACK1, KISI_FARK_TUTAR) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)");
    // The sign of the amount picks the column: -60 is stored as TUTAR -60, BORC 0, ALACAK 60,
    // while 25 is stored as BORC 25, ALACAK 0. The same person goes into PERSONEL_REF and
    // VEZNE_REF, and each row carries a KISI_FARK_TUTAR of 2.5.
    const auto row = [&](int ref, int tip, int hk, double tutar, int odeme, QTime saat, int personel, const QString& ack,
                         QDate gun = {}) {
      // A default QDate is invalid, so a row given without a day lands on m_gun.
      const QDate d = gun.isValid() ? gun : m_gun;
      Exec(ins, {ref, tip, hk, tutar, tutar > 0 ? tutar : 0.0, tutar < 0 ? -tutar : 0.0, odeme, QDateTime(d, saat),
                 saat.toString(QStringLiteral("HH:mm")), personel, personel, ack, 2.5});
    };
    row(1, 10, 1, -60, 1, QTime(0, 0), 9, QStringLiteral("İLK"));        // at the day's midnight
    row(2, 10, 1, -40, 2, QTime(23, 59, 30), 9, QStringLiteral("SON"));  // just before the next
    row(3, 11, 2, -15, 1, QTime(12, 0), 10, QStringLiteral("İNDİRİM"));
    row(4, 2, 2, 25, 1, QTime(12, 30), 10, QString());
    // CARI_REF 5 is the staff row of AYŞE here and not an admission. The row falls inside the day,
    // so only its kind can keep it out of the reports.
    row(5, 30, 5, 80, 1, QTime(13, 0), 9, QStringLiteral("HAKEDİŞ"));  // a staff share
    // Exactly midnight of the following day, the first moment past the range. An upper limit that
    // included it would add 99 to the totals.
    row(6, 10, 2, -99, 1, QTime(0, 0), 9, QStringLiteral("YARIN"), m_gun.addDays(1));
  }

  void cashList101()
  {
    auto r = Rapor(0);
    QCOMPARE(r->RaporNo(), 101);
    const QString out = Metin(*r);
    const QString g = m_gun.toString(QStringLiteral("dd.MM.yyyy"));
    // İLK (60) and SON (40) belong to one admission and print as a single line, "İLK, SON" with
    // 100,00, although one was paid in cash and the other by card. That is why the totals below
    // count 3 entries for 4 movements, while the 10,00 is still 4 × 2.5. By payment type they
    // separate again: cash 60 + 15 = 75, card 40.
    for (const QString& s : {QStringLiteral("Vezne İşlem Listesi"), QStringLiteral("DENEME TIP MERKEZİ"),
                             g + QStringLiteral(" ile ") + g + QStringLiteral(" arası."), QStringLiteral("ÖDEME TÜRÜNE GÖRE TOPLAM"),
                             QStringLiteral("Hastadan tahsilat"), QStringLiteral("İndirim"), QStringLiteral("Hasta borç dekontu"),
                             QStringLiteral("ALİ YILMAZ"), QStringLiteral("İLK, SON"), QStringLiteral("100,00"),
                             QStringLiteral("KREDİ KARTI"), QStringLiteral("AYŞE KAYA")})
      QVERIFY2(out.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + out));
    // Collections and the discount less the note: 115 − 25.
    for (const QString& re : {QStringLiteral("GRUP TOPLAMI: 3\\s+Adet İşlem\\s+115,00\\s+25,00\\s+10,00\\s+Alacak - Borç: 90,00"),
                              QStringLiteral("GENEL TOPLAM: 3\\s+Adet İşlem\\s+115,00\\s+25,00\\s+10,00\\s+Alacak - Borç: 90,00"),
                              QStringLiteral("NAKİT\\s+75,00\\s+25,00\\s+50,00"), QStringLiteral("KREDİ KARTI\\s+40,00\\s+0,00\\s+40,00"),
                              QStringLiteral("Toplam\\s+115,00\\s+25,00\\s+90,00")})
      QVERIFY2(out.contains(QRegularExpression(re)), qPrintable(re + QStringLiteral(" not in:\n") + out));
    for (const QString& s : {QStringLiteral("HAKEDİŞ"), QStringLiteral("YARIN")})
      QVERIFY2(!out.contains(s), qPrintable(s + QStringLiteral(" in:\n") + out));
    // In a spreadsheet: the column captions first, the amounts as numbers, the dates as dates.
    TFakePrompter p;
    TKorReport* rapor = r->RaporHazirla();
    QVERIFY(rapor);
    const QString xlsx = m_dir.filePath(QStringLiteral("vezne.xlsx"));
    QVERIFY2(rapor->ExportXlsx(xlsx), qPrintable(rapor->ErrorText()));
    QProcess py;
    // The script prints three lines: the number of numeric cells, the texts of row 1 joined with
    // "|", and how many of B2 to B4 are numeric. A cell without a type attribute counts as a
    // number, which is the format's default. The length test keeps to the single-letter columns A
    // to Z.
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import zipfile,sys,xml.etree.ElementTree as E\n"
                             "n='{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
                             "z=zipfile.ZipFile(sys.argv[1])\n"
                             "ss=[''.join(t.text or '' for t in si.iter(n+'t')) for si in E.fromstring(z.read('xl/sharedStrings.xml')).iter(n+'si')]\n"
                             "cs=list(E.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(n+'c'))\n"
                             "print(sum(1 for c in cs if c.get('t','n')=='n'))\n"
                             "print('|'.join(ss[int(c.find(n+'v').text)] for c in cs if c.get('r').endswith('1') and len(c.get('r'))==2 and c.get('t')=='s'))\n"
                             "print(sum(1 for c in cs if c.get('t','n')=='n' and c.get('r') in ('B2', 'B3', 'B4')))"),
              xlsx});
    QVERIFY(py.waitForFinished(30000));
    const QStringList cikti = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
    // value() gives an empty string for a missing line, so a script that printed nothing counts as
    // 0 and fails here instead of reading past the list.
    QVERIFY2(cikti.value(0).toInt() >= 12, qPrintable(cikti.join('/')));  // 3 rows: date, 3 amounts; the summary's amounts
    QVERIFY2(cikti.value(1).startsWith(QStringLiteral("İşlem Türü|Hasta Adı|İşl.Tarihi|Protokol|Alacak|Borç|Saat")), qPrintable(cikti.value(1)));
    QCOMPARE(cikti.value(2).toInt(), 0);  // the patients' names stay texts
    // The chosen movements reach the list query as a nested select, not as a written-out series of
    // REF numbers.
    QVERIFY(r->RefListSQL.startsWith(QStringLiteral("select REF from (")));
    QVERIFY(r->VezneListeSQL.contains(QStringLiteral("IN (select REF from (")));
    QVERIFY(!r->VezneListeSQL.contains(QStringLiteral("'") + m_gun.toString(Qt::ISODate)));  // dates bound
  }

  // A long name wraps in its column rather than running into the date, and a long
  // description is printed whole.
  void cashList101LongTexts()
  {
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI) VALUES "
                        "(3, '30000000350', 'MUSTAFA KEMALETTİN', 'ÇAĞLAYANOĞULLARI')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF, BOLUM_REF) VALUES (3, 3, ?, '11:00', 5, 1)"),
         {QDateTime(m_gun, QTime(0, 0))});
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, BORC, ALACAK, DURUM, ODEME_TUR_REF, TRH, SAAT, "
                        "PERSONEL_REF, VEZNE_REF, ACK1) VALUES (7, 10, 3, -5, 0, 5, 0, 1, ?, '11:10', 9, 9, ?)"),
         {QDateTime(m_gun, QTime(11, 10)),
          QStringLiteral("KONTROL MUAYENESİ ÖNCESİ KISMİ TAHSİLAT, KALANI GELECEK HAFTAYA BIRAKILDI")});
    auto r = Rapor(0);
    const QString out = Metin(*r);
    // The rows are removed before the checks, because a failing QVERIFY2 returns from the method
    // at once and would leave them behind for the later cases.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF = 7"));
    Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 3"));
    Exec(QStringLiteral("DELETE FROM TBL_KIMLIK WHERE REF = 3"));
    for (const QString& s : {QStringLiteral("ÇAĞLAYANOĞULLARI"), QStringLiteral("BIRAKILDI")})
      QVERIFY2(out.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + out));
    // Every date stands apart from the text before it.
    QVERIFY2(!out.contains(QRegularExpression(QStringLiteral("[^\\s\\d][0-9]{2}\\.[0-9]{2}\\.[0-9]{4}"))), qPrintable(out));
  }

  // However many rows the day has, no page of the list begins with a total whose heading and
  // rows stayed on the page before: a group that would break goes to the next page whole,
  // or its footer takes its last row along.
  void cashList101TotalsStayWithTheirRows()
  {
    auto r = Rapor(0);
    TFakePrompter p;
    QSet<QString> ust, alt;  // the objects of the title and column captions, of the totals
    {
      TKorReport* rapor = r->RaporHazirla();
      QVERIFY2(rapor, qPrintable(p.Last()));
      // The names are gathered from the design because each printed item leads back to its design
      // object through Source->Name. That is how the loop below tells captions and totals from
      // rows.
      for (const auto& b : rapor->Design.Pages.at(0).Bands)
        for (const auto& o : b.Objects) {
          if (b.Kind == TKorBandKind::Title || b.Kind == TKorBandKind::PageHeader)
            ust.insert(o.Name);
          else if (b.Kind == TKorBandKind::GroupFooter)
            alt.insert(o.Name);
        }
    }
    // A guard rather than a delete at the end, since the checks inside the loop can leave the
    // method early.
    const auto sil = qScopeGuard([this] { Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF > 1000")); });
    int sayfali = 0;
    // Each pass adds one more row, so the page end moves through the list a row at a time and
    // meets the group footer at different places.
    for (int n = 1; n <= 80; ++n) {
      // Each row has a CARI_REF of its own, so the rows do not merge the way İLK and SON do, and
      // the list has n + 3 lines. Every third row goes to cashier 10 and the others to 9, which
      // gives both groups rows when grouping is on.
      Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, BORC, ALACAK, DURUM, ODEME_TUR_REF, TRH, SAAT, "
                          "PERSONEL_REF, VEZNE_REF, ACK1) VALUES (?, 10, ?, -1, 0, 1, 0, 1, ?, '14:00', ?, ?, 'SIRA')"),
           {1000 + n, 1000 + n, QDateTime(m_gun, QTime(14, 0)), n % 3 ? 9 : 10, n % 3 ? 9 : 10});
      // As one list, and in groups by cashier.
      for (const int grup : {0, 1}) {
        r->ComboAraToplam->setCurrentIndex(grup);
        TKorReport* rapor = r->RaporHazirla();
        QVERIFY2(rapor, qPrintable(p.Last()));
        const auto& pages = rapor->Prepared().Pages;
        sayfali += pages.size() > 1 ? 1 : 0;
        // Starts at the second page, because only a page that continues the list can open with a
        // stranded total.
        for (size_t i = 1; i < pages.size(); ++i) {
          const auto& items = pages[i].Items;
          // The first item that is neither title nor column caption, since those may stand at the
          // head of a page without being part of the list.
          const auto ilk = std::find_if(items.begin(), items.end(), [&](const TKorReportItem& it) {
            return !ust.contains(it.Source->Name);
          });
          QVERIFY(ilk != items.end());
          QVERIFY2(!alt.contains(ilk->Source->Name), qPrintable(QStringLiteral("%1 satır, grup %2: sayfa %3 \"%4\" ile başlıyor")
                                                                    .arg(n + 3)
                                                                    .arg(grup)
                                                                    .arg(i + 1)
                                                                    .arg(ilk->Text)));
        }
      }
    }
    // Counts renderings with more than one page, out of 160. Without it the case would pass even
    // if the list never left its first page and nothing had been compared.
    QVERIFY(sayfali > 20);  // the list did run over a page end, at every place of it
  }

  // A movement with no payment type (a credit note) has its own named line under "ÖDEME
  // TÜRÜNE GÖRE TOPLAM", never a blank one.
  void cashList101MovementWithoutPaymentType()
  {
    // ODEME_TUR_REF is NULL, so this movement matches no row of TBL_ODEME_TUR and its line needs a
    // name from elsewhere.
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, TUTAR, BORC, ALACAK, DURUM, ODEME_TUR_REF, TRH, SAAT, "
                        "PERSONEL_REF, VEZNE_REF) VALUES (7, 12, 2, -5, 0, 5, 0, NULL, ?, '11:10', 9, 9)"),
         {QDateTime(m_gun, QTime(11, 10))});
    auto r = Rapor(0);
    const QString out = Metin(*r);
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF = 7"));
    // Cuts away the list itself, so the patterns below can only match in the summary.
    const QString ozet = out.mid(out.indexOf(QStringLiteral("ÖDEME TÜRÜNE GÖRE TOPLAM")));
    QVERIFY2(ozet.contains(QRegularExpression(QStringLiteral("Ödeme türü yok\\s+5,00\\s+0,00\\s+5,00"))), qPrintable(ozet));
    // A line holding three amounts and nothing else would be a total printed without its name.
    for (const QString& satir : ozet.split(QLatin1Char('\n')))
      QVERIFY2(!satir.contains(QRegularExpression(QStringLiteral("^\\s*[0-9.]+,[0-9]{2}\\s+[0-9.]+,[0-9]{2}\\s+[0-9.]+,[0-9]{2}\\s*$"))),
               qPrintable(ozet));
  }

  // The numbers in turler and personel are row positions in the two tick lists, not REF values.
  // The texts in var must appear in the report and those in yok must not.
  void movementList102_data()
  {
    QTest::addColumn<QList<int>>("turler");
    QTest::addColumn<QList<int>>("personel");
    QTest::addColumn<QStringList>("var");
    QTest::addColumn<QStringList>("yok");
    // Row 0 stands for all. This report counts every movement by itself, hence 4 here against 3 in
    // the cash list for the same day.
    QTest::newRow("all") << QList<int>{0} << QList<int>{0}
                         << QStringList{"Cari Hesap İşlem Listesi", "İLK", "SON", "İNDİRİM", "GENEL TOPLAM: 4 Adet İşlem"}
                         << QStringList{"HAKEDİŞ", "YARIN"};
    QTest::newRow("collections") << QList<int>{4} << QList<int>{0} << QStringList{"İLK", "SON"}
                                 << QStringList{"İNDİRİM", "Hasta borç dekontu"};
    // Staff row 3 is SELİN, who entered the discount; İLK and SON were entered by HAKAN.
    QTest::newRow("one desk") << QList<int>{0} << QList<int>{3} << QStringList{"İNDİRİM"} << QStringList{"İLK", "SON"};
    // No ticked kind means no movements, not all of them: the title still prints, but neither rows
    // nor a grand total.
    QTest::newRow("nothing ticked") << QList<int>{} << QList<int>{0} << QStringList{"Cari Hesap İşlem Listesi"}
                                    << QStringList{"İLK", "İNDİRİM", "GENEL TOPLAM"};
  }
  void movementList102()
  {
    QFETCH(QList<int>, turler);
    QFETCH(QList<int>, personel);
    QFETCH(QStringList, var);
    QFETCH(QStringList, yok);
    auto r = Rapor(1);
    QCOMPARE(r->RaporNo(), 102);
    // Both lists are set before Metin, which prepares the report from the form as it stands.
    Isaretle(r->EditIslemTuru, turler);
    // Staff rows: 0 Tamamı, then by name: AYŞE (1), HAKAN (2), SELİN (3).
    Isaretle(r->EditVezne, personel);
    const QString out = Metin(*r);
    for (const QString& s : var)
      QVERIFY2(out.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + out));
    for (const QString& s : yok)
      QVERIFY2(!out.contains(s), qPrintable(s + QStringLiteral(" in:\n") + out));
  }

  // The range typed key by key into the report's date boxes: the report covers the day
  // typed; a day that does not exist is refused naming its box, and the report refuses to run
  // on the date the box had before.
  void typedRange_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<bool>("gecerli");
    QTest::newRow("without dots") << m_gun.toString(QStringLiteral("ddMMyyyy")) << true;
    QTest::newRow("with dots") << m_gun.toString(QStringLiteral("d.M.yyyy")) << true;
    // April has 30 days, and 2023 in the next row is not a leap year. The ISO row is a real day,
    // refused for the way it is written.
    QTest::newRow("31.04") << "31.04.2026" << false;
    QTest::newRow("29.02 of 2023") << "29.02.2023" << false;
    QTest::newRow("ISO form") << "2026-02-01" << false;
  }
  void typedRange()
  {
    QFETCH(QString, yazilan);
    QFETCH(bool, gecerli);
    TFakePrompter p;
    auto r = Rapor(0);
    // Starts 40 days off, so finding m_gun in the box later proves that the typing put it there
    // and not the setup in Rapor.
    r->EditIlkIslemTrh->setDate(m_gun.addDays(-40));
    r->show();
    r->activateWindow();
    // Focus and the Tab key only work as they do for a user once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(r.get()));
    r->EditIlkIslemTrh->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(r->EditIlkIslemTrh, yazilan);
    // Tab leaves the box, which ends the entry; the messages and the date are looked at only after
    // that.
    QTest::keyClick(r->EditIlkIslemTrh, Qt::Key_Tab);
    QCoreApplication::processEvents();
    const QString g = m_gun.toString(QStringLiteral("dd.MM.yyyy"));
    if (gecerli) {
      QCOMPARE(p.Messages, QStringList());
      QCOMPARE(r->EditIlkIslemTrh->date(), m_gun);
      const QString out = Metin(*r);
      QVERIFY2(out.contains(g + QStringLiteral(" ile ") + g), qPrintable(out));
      return;
    }
    // The caption must not be empty, otherwise the expected message would name no box and could
    // still match.
    const QString baslik = KorKutuBasligi(r->EditIlkIslemTrh);
    QVERIFY(!baslik.isEmpty());
    const QString m = QStringLiteral("\"%1\" alanına girilen %2 geçerli bir tarih değil.").arg(baslik, yazilan);
    // Compares the whole list, so a second message for the same entry fails as well.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: ") + m});
    QString hata;
    try {
      // Must throw with the same text as the message. If it returns normally, hata stays empty and
      // the comparison below fails.
      r->ActionYazdirExecute();
    } catch (const EKorError& e) {
      hata = e.Message();
    }
    QCOMPARE(hata, m);
  }

  void userWithoutFullRightsGetsOnlyTheOwnEntries()
  {
    // The lower rights hold only while the form is built and are put back before any check, so a
    // failure cannot pass them on. The restriction therefore has to be fixed in the form by then,
    // as Metin already runs with type 2 again.
    CurrentUser.UserType = 0;
    auto r = Rapor(1);
    CurrentUser.UserType = 2;
    // The row for all staff must be both unticked and disabled, so the user cannot tick it to
    // widen the report.
    QVERIFY(r->EditVezne->item(0)->checkState() == Qt::Unchecked);
    QVERIFY(!(r->EditVezne->item(0)->flags() & Qt::ItemIsEnabled));
    const QString out = Metin(*r);
    // İLK and SON carry staff REF 9, the current user; the discount carries 10 and must stay out.
    QVERIFY2(out.contains(QStringLiteral("İLK")) && out.contains(QStringLiteral("SON")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("İNDİRİM")), qPrintable(out));
  }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestVezneR)
#include "test_vezner.moc"
