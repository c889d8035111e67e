// The invoice list: its search, one invoice printed and counted, the whole list printed on
// one printer and numbered by its sheets, cancelling, and design 201 read back from PDF.
#include "FakeUser.h"
#include "FaturaBosalt.h"
#include "KayitliEkran.h"
#include "KorReportPrint.h"
#include "KorText.h"
#include "KurumFaturaG.h"
#include "KurumFaturaF.h"
#include "OnModal.h"
#include "ReportM.h"
#include "../clinical/PdfMetni.h"
#include "TestSql.h"

#include <QComboBox>
#include <QMenu>
#include <QDateEdit>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

// Drives the invoice list screen against a test database, by keys and mouse or by direct calls,
// and checks the rows, messages and pages that result. The database and the global DM and RM are
// set up once, while the invoices are emptied before each data row and built again by Fatura.
// Printing never reaches a device: the bulk tests put lambdas in place of the printer chooser and
// the report sender, and the design tests render to PDF and read the text back. Rows a test adds
// outside the invoice tables stay in the database unless that test removes them.
class TestKurumFaturaG : public QObject, TTestSql {
  Q_OBJECT
  std::unique_ptr<TRM> m_rm;
  // Holds the rendered PDF; the directory and its contents go when the test object is destroyed.
  QTemporaryDir m_dir;

  // An invoice of a kind with n lines of 10.00 each (about 40 lines fill a sheet).
  void Fatura(int ref, int tipi, const QString& fisno, int yazdir = 0, int satir = 1, const QString& unvan = QStringLiteral("AYŞE IŞIK"),
              const QString& trh = QStringLiteral("2026-12-10 14:30"), double kapano = 0)
  {
    // Every invoice points at patient 100 and unit 50 from initTestCase, and at no real admission
    // (-1). ICD_REF carries an unreadable key between two good ones on purpose, which design201
    // relies on. TUTAR is the line count times 10.8, so two lines give 21.6.
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, UNVAN, TRH, AK, YAZDIR, KAPANO, TUTAR, BIRIM_REF, HSTKABUL_REF, "
                        "KIMLIK_REF, ICD_REF) VALUES (?, ?, ?, ?, ?::timestamp, 0, ?, 0, ?, 50, -1, 100, '10, x,11')"),
         {ref, fisno, tipi, unvan, trh, yazdir, satir * 10.8});
    // Each line costs 10 plus 0.8 tax, 10.8 in all. REF is taken as the highest so far plus one
    // because it runs across all invoices, while SATIR starts at 1 within each.
    for (int i = 1; i <= satir; ++i)
      Exec(QStringLiteral("INSERT INTO TBL_FATURA_SATIR (REF, FISREF, SATIR, STKOD, STACIK, MIKTAR, FIYAT, ARATOP, KDV, TOP_KDV, TOPLAM) "
                          "VALUES ((SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_FATURA_SATIR), ?, ?, 'M01', 'Muayene', 1, 10, 10, 8, 0.8, 10.8)"),
           {ref, i});
    // The accrual row is added only if its number is not there yet, so several invoices, or a
    // later test, can use the same closing number. AK turns to 1 together with KAPANO.
    if (kapano > 0) {  // closed into its accrual, as the closing screen does
      Exec(QStringLiteral("INSERT INTO TBL_TAHAK (REF, KAPANO, HIZMET_REF, ODEME) SELECT ?, ?, 2, 0 "
                          "WHERE NOT EXISTS (SELECT 1 FROM TBL_TAHAK WHERE REF = ?)"),
           {kapano, kapano, kapano});
      Exec(QStringLiteral("UPDATE TBL_FATURA SET KAPANO = ?, AK = 1 WHERE REF = ?"), {kapano, ref});
    }
  }
  // Gives each invoice as number/print count in REF order, for example 00000121/2, so one
  // comparison shows both what was renumbered and what was counted as printed.
  QStringList FisNolar()
  {
    QStringList r;
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT FISNO || '/' || YAZDIR FROM TBL_FATURA ORDER BY REF"));
    while (q.next())
      r << q.value(0).toString();
    return r;
  }
  // Reads the REF values in the order the screen's own dataset holds them, so a comparison checks
  // sorting as well as filtering. A closed dataset gives an empty list, the state the screen is in
  // after a search that finds nothing.
  static QStringList Liste(TFormKurumFaturaG& f)
  {
    QStringList r;
    if (!f.QueryG.Active())
      return r;
    const int c = f.QueryG.FindField(QStringLiteral("REF"));
    for (int i = 0; i < f.QueryG.RecordCount(); ++i)
      r << f.QueryG.ValueAt(i, c).toString();
    return r;
  }
  // Writes to the same file name on each call, so the text has to be taken before the next report
  // is rendered.
  QString PdfText(TKorReport& r) { return PdfMetni(&r, m_dir.filePath(QStringLiteral("fatura.pdf"))); }

private slots:
  // The data module must exist before TRM, which is built on it, and both are published through
  // the globals. The fixed rows form a chain: unit 50 belongs to sub-institution 5, which belongs
  // to institution 1. Sub-institution 6 has no unit, so an invoice can reach it only by naming it
  // directly.
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_kurumfaturag"));
    DM = m_dm.get();
    m_rm = std::make_unique<TRM>(*m_dm);
    RM = m_rm.get();
    Exec(QStringLiteral("INSERT INTO TBL_KURUM (REF, ACK) VALUES (1, 'SAĞLIK BAKANLIĞI')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_ALT (REF, ACK, KURUM_REF) VALUES (5, 'İL MEM', 1), (6, 'ZİRAAT ODASI', 1)"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, KURUM_REF, ALT_KURUM_REF, ACK, VD) VALUES (50, 1, 5, 'ANKARA OKULU', 'ÇANKAYA')"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK) VALUES (100, 'AYŞE', 'IŞIK', '10000000146')"));
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (10, 'J00', 'Nazofarenjit'), (11, 'J01', 'Sinüzit')"));
    // The parameter row is added only when the table is empty, so an existing one is kept.
    if (Value(QStringLiteral("SELECT count(*) FROM TBL_PARAM")).toInt() == 0)
      Exec(QStringLiteral("INSERT INTO TBL_PARAM (REF) VALUES (1)"));
  }
  // The global is cleared before its object is destroyed, so RM never points at a dead TRM.
  void cleanupTestCase()
  {
    RM = nullptr;
    m_rm.reset();
  }
  // Runs before each data row, not just each test function. With the counter table empty, the
  // printing tests can insert their own row with REF 1 every time, and no admission keeps a link
  // to an invoice that is gone.
  void init()
  {
    FaturalariBosalt(m_dm->AppConnection);
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET TOPLU_FATURA_REF = NULL"));
  }
  // The installed lambdas capture locals of the test by reference. Qt Test calls this after a
  // failed test too, so they are dropped before anything else could call them with those locals
  // gone.
  void cleanup()
  {
    SetPrinterChooser({});
    SetReportSender({});
  }

  // kutu is the object name of the box to fill and deger what goes in: text for a line edit, the
  // number of Down presses for a combo box, an ISO date for a date box. A filtreRef of -1 means no
  // key is given.
  void search_data()
  {
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("deger");
    QTest::addColumn<int>("filtreRef");
    QTest::addColumn<QStringList>("bulunan");
    // The number YOK matches no invoice, yet invoice 3 is found, because the key alone decides.
    QTest::newRow("key ignores the boxes") << "EditFisNo"
                                           << "YOK" << 3 << QStringList{"3"};
    QTest::newRow("printed once") << "EditYazici"
                                  << "1" << -1 << QStringList{"2"};
    // The expected order 3, 1, 2 is newest first: 11, 10 and 9 December.
    QTest::newRow("all printed states") << "EditYazici"
                                        << "2" << -1 << QStringList{"3", "1", "2"};
    // Under Turkish casing the lower-case ı pairs with I, so the text matches IŞIK AYŞE. ISIRGAN
    // ALİ differs at its second letter, S against Ş, and must stay out.
    QTest::newRow("turkish begin-with") << "EditUnvan"
                                        << "ış" << -1 << QStringList{"1"};
    // Invoice 1 is dated 23:59 on that day and invoice 3 at 00:00 on the next, so both edges of
    // the day are tested.
    QTest::newRow("whole day") << "EditTarih"
                               << "2026-12-10" << -1 << QStringList{"1"};
    QTest::newRow("authority code") << "EditYetki"
                                    << "yk" << -1 << QStringList{"1"};
    QTest::newRow("closing number") << "EditKapaNo"
                                    << "1234" << -1 << QStringList{"2"};
    // The dot is a Turkish thousands separator here, so 1.234 has to find accrual 1234 and not be
    // read as a fraction.
    QTest::newRow("closing number grouped") << "EditKapaNo"
                                            << "1.234" << -1 << QStringList{"2"};
  }
  // Opens the screen for kind 7, widens both state filters, fills the one box the data row names
  // and searches with F3. Invoice 4 is of kind 6 and matches several of the filters, so its
  // absence shows that the kind is applied as well.
  void search()
  {
    QFETCH(QString, kutu);
    QFETCH(QString, deger);
    QFETCH(int, filtreRef);
    QFETCH(QStringList, bulunan);
    Fatura(1, 7, QStringLiteral("00000001"), 0, 1, QStringLiteral("IŞIK AYŞE"), QStringLiteral("2026-12-10 23:59"));
    // The second is closed into accrual 1234.
    Fatura(2, 7, QStringLiteral("00000002"), 1, 1, QStringLiteral("ISIRGAN ALİ"), QStringLiteral("2026-12-09 08:00"), 1234);
    Fatura(3, 7, QStringLiteral("00000003"), 2, 1, QStringLiteral("VELİ"), QStringLiteral("2026-12-11 00:00"));
    Fatura(4, 6, QStringLiteral("00000004"), 0);  // another kind
    Exec(QStringLiteral("UPDATE TBL_FATURA SET YETKI = 'YK1' WHERE REF = 1"));
    TFakePrompter p;
    TFormKurumFaturaG f;
    f.FormStart(7);
    f.FiltreRef = filtreRef;
    QVERIFY(Goster(&f));
    // Typed as the user does; "Yazıcı Durumu :" moved to "Hepsi" by keys unless it is the box.
    const auto asagi = [](QComboBox* c, int kac) {
      c->setFocus();
      // Home goes to the first entry, so the number of Down presses equals the index reached,
      // whatever was selected before.
      QTest::keyClick(c, Qt::Key_Home);
      for (int i = 0; i < kac; ++i)
        QTest::keyClick(c, Qt::Key_Down);
    };
    asagi(f.EditYazici, 2);
    // "Fatura Durumu" moved to "Hepsi" too, so the closed invoice is among the found.
    f.EditDurum->setFocus();
    QTest::keyClick(f.EditDurum, Qt::Key_End);
    QWidget* son = f.EditYazici;
    // The name is looked up as a line edit, then a combo box, then a date box, and the branch that
    // matches decides how the value is entered. son remembers the box, so that F3 is pressed where
    // the user would still be.
    if (auto* e = f.findChild<QLineEdit*>(kutu)) {
      QTest::mouseClick(e, Qt::LeftButton);
      TypeText(e, deger);
      son = e;
    } else if (auto* c = f.findChild<QComboBox*>(kutu)) {
      // For EditYazici this replaces the "Hepsi" chosen above, since the helper starts again from
      // the first entry.
      asagi(c, deger.toInt());
      son = c;
    } else if (auto* d = f.findChild<QDateEdit*>(kutu)) {
      QTest::mouseClick(d, Qt::LeftButton);
      QTest::keyClick(d, Qt::Key_Home);
      // The date is typed as digits only, day first: 2026-12-10 becomes 10122026. Home has put the
      // cursor at the first section, and the editor moves on as each section fills.
      QTest::keyClicks(d, QDate::fromString(deger, Qt::ISODate).toString(QStringLiteral("ddMMyyyy")));
      son = d;
    }
    QTest::keyClick(son, Qt::Key_F3);
    QCOMPARE(Liste(f), bulunan);
    QCOMPARE(p.Messages, QStringList());
  }

  // Follows one form through two kinds. For kind 2 the title box is hidden and its text must not
  // filter, even though it is filled in; starting the same form again with kind 7 must bring the
  // box back.
  void noMatchAndHiddenTitle()
  {
    Fatura(1, 2, QStringLiteral("00000001"), 0, 1, QStringLiteral("IŞIK"));
    TFakePrompter p;
    TFormKurumFaturaG f;
    f.setWindowTitle(QStringLiteral("Giriş Fişi"));
    f.FormStart(2);
    QVERIFY(f.EditUnvan->isHidden());
    f.EditUnvan->setText(QStringLiteral("YOK"));  // not a filter for this kind
    f.ActionBulExecute();
    QCOMPARE(Liste(f), QStringList{"1"});
    f.EditFisNo->setText(QStringLiteral("9"));
    f.ActionBulExecute();
    // Finding nothing leaves the dataset closed, not open with zero rows, and the message names
    // the group by the window title set above.
    QVERIFY(!f.QueryG.Active());
    QCOMPARE(p.Messages, QStringList{"error: Giriş Fişi grubu içerisinde kritere uyan kayıt bulunamadı "});
    f.FormStart(7);
    QVERIFY(!f.EditUnvan->isHidden());
    // The print menu as it opens: the stored designs of 201, then the two actions.
    f.MenuYenile();
    QStringList menu;
    for (QAction* a : f.MenuYazdir->actions())
      menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Only the last three entries are compared, because the number of stored designs before them
    // is not fixed. The size check below then asks for at least one design.
    QCOMPARE(menu.mid(menu.size() - 3), (QStringList{"-", "Tümünü Yazdır", "Fatura Ayarla"}));
    QVERIFY(menu.size() >= 4);
  }

  // yazdir is the print count before, yanit the answer to the confirmation (1 yes, 0 no), uyari
  // the warning expected first, if there is one, and sonra the count after.
  void printOne_data()
  {
    QTest::addColumn<int>("yazdir");
    QTest::addColumn<int>("yanit");
    QTest::addColumn<QString>("uyari");
    QTest::addColumn<int>("sonra");
    QTest::newRow("once printed, yes") << 1 << 1 << "" << 2;
    // A count of 3 brings the warning and, after a yes, becomes 4. The row above starts at 1 and
    // expects no warning.
    QTest::newRow("three times, warned") << 3 << 1 << "warning: Bu fatura daha önce 3 kez yazdırılmış!" << 4;
    QTest::newRow("no keeps the count") << 0 << 0 << "" << 0;
  }
  // Prints a single invoice through the preview and answers whether it came out right. The stored
  // count goes up only on a yes, so showing the preview alone must change nothing.
  void printOne()
  {
    QFETCH(int, yazdir);
    QFETCH(int, yanit);
    QFETCH(QString, uyari);
    QFETCH(int, sonra);
    Fatura(1, 7, QStringLiteral("00000001"), yazdir, 3);
    TFakePrompter p;
    p.Answers << yanit;
    // The admissions list's way: a hidden screen on one invoice.
    TFormKurumFaturaG f;
    // Kind and key are set by property name and the actions invoked by name, so renaming any of
    // them breaks this path at run time and not at compile time.
    f.setProperty("FTuru", 7);
    f.setProperty("FiltreRef", 1);
    QVERIFY(QMetaObject::invokeMethod(&f, "ActionBulExecute"));
    bool onizleme = false;
    // The handler is set before the action starts, because the preview has to be closed from
    // inside it before the confirmation can follow.
    OnModal([&](QWidget* w) {
      onizleme = true;
      w->close();
    });
    QVERIFY(QMetaObject::invokeMethod(&f, "ActionYazdirExecute"));
    QVERIFY(onizleme);
    QStringList beklenen;
    if (!uyari.isEmpty())
      beklenen << uyari;
    beklenen << QStringLiteral("confirm: Fatura doğru yazıldı mı ?");
    QCOMPARE(p.Messages, beklenen);
    QCOMPARE(Value(QStringLiteral("SELECT YAZDIR FROM TBL_FATURA WHERE REF = 1")).toInt(), sonra);
    // The line copy is gone again.
    QVERIFY(!f.QFat.Active());
  }

  // Pages 1, 2 and 1 from 00000120: 120, 121, 123; each count + 1; the counter follows.
  void printAll_data()
  {
    QTest::addColumn<QString>("ilk");
    QTest::addColumn<QList<int>>("satirlar");
    QTest::addColumn<int>("hataNo");  // the send that fails (0: none)
    QTest::addColumn<bool>("iptal");  // the printer dialog cancelled
    QTest::addColumn<QStringList>("sonuc");
    QTest::addColumn<QString>("sayac");
    QTest::addColumn<QList<int>>("sayfalar");
    QTest::newRow("numbered by sheets") << "00000120" << QList<int>{2, 50, 2} << 0 << false
                                        << QStringList{"00000120/1", "00000121/2", "00000123/1"} << "00000123" << QList<int>{1, 2, 1};
    // A hundred lines fill three sheets, so the first invoice uses 1234, 1235 and 1236 and the
    // second gets 1237.
    QTest::newRow("three pages") << "00001234" << QList<int>{100, 2} << 0 << false
                                 << QStringList{"00001234/1", "00001237/2"} << "00001237" << QList<int>{3, 1};
    // A first number that cannot be counted from stops the run before the printer dialog. Nothing
    // is sent, and X2/1 is just the second invoice's starting state.
    QTest::newRow("not a number") << "A12" << QList<int>{2, 2} << 0 << false << QStringList{"A12/0", "X2/1"} << "" << QList<int>{};
    // The failed send still appears in the page list, as it was tried. The first invoice keeps its
    // number and count, the second stays X2 with its old count of 1, the third is not tried, and
    // the counter rests at the last number really printed.
    QTest::newRow("second fails") << "00000120" << QList<int>{2, 2, 2} << 2 << false
                                  << QStringList{"00000120/1", "X2/1", "X3/0"} << "00000120" << QList<int>{1, 1};
    QTest::newRow("dialog cancelled") << "00000120" << QList<int>{2, 2} << 0 << true << QStringList{"00000120/0", "X2/1"} << ""
                                      << QList<int>{};
  }
  // Builds the list from the data row, runs the bulk print with the chooser and sender replaced,
  // then compares numbers, counts, pages sent, dialogs shown and the counter.
  void printAll()
  {
    QFETCH(QString, ilk);
    QFETCH(QList<int>, satirlar);
    QFETCH(int, hataNo);
    QFETCH(bool, iptal);
    QFETCH(QStringList, sonuc);
    QFETCH(QString, sayac);
    QFETCH(QList<int>, sayfalar);
    // Dates run backwards from 20 December, so the newest-first list has the invoices in REF
    // order. Only the first carries a usable number, the others being X2, X3; the second starts as
    // printed once, to show that counts are raised and not set to 1.
    for (int i = 0; i < satirlar.size(); ++i)
      Fatura(i + 1, 7, i == 0 ? ilk : QStringLiteral("X%1").arg(i + 1), i == 1 ? 1 : 0, satirlar[i], QStringLiteral("AYŞE"),
             QStringLiteral("2026-12-%1 10:00").arg(20 - i));
    // The counter starts below the numbers to be printed, so a change in it comes from the run.
    if (!sayac.isEmpty() || iptal)
      Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA07) VALUES (1, '00000100')"));
    int dialogs = 0;
    QList<int> sent;
    // Only a call with an empty printer name is counted as the dialog. The check below expects one
    // for the whole run, however many invoices are printed.
    SetPrinterChooser([&](QPrinter&, const QString& ad, QWidget*, QString&) {
      if (ad.isEmpty())
        ++dialogs;
      return !iptal;
    });
    SetReportSender([&](const TKorReport& r, QString& hata) {
      // The page count is recorded before the failure is decided, so a failing send is listed too.
      // With hataNo 0 the comparison never holds, as the list already has an entry.
      sent << r.Prepared().Count();
      if (sent.size() == hataNo) {
        hata = QStringLiteral("Kağıt sıkıştı.");
        return false;
      }
      return true;
    });
    TFakePrompter p;
    TFormKurumFaturaG f;
    f.FormStart(7);
    // Index 2 lists invoices in any printed state; without it the second invoice, already printed
    // once, could be left out and the row count would not match.
    f.EditYazici->setCurrentIndex(2);
    f.ActionBulExecute();
    QCOMPARE(f.QueryG.RecordCount(), satirlar.size());
    f.ActionYazdirTamamiExecute();
    QCOMPARE(FisNolar(), sonuc);
    QCOMPARE(sent, sayfalar);
    QCOMPARE(dialogs, ilk == QLatin1String("A12") ? 0 : 1);
    if (!sayac.isEmpty())
      QCOMPARE(Value(QStringLiteral("SELECT FATURA07 FROM TBL_FISSAYAC")).toString(), sayac);
    // The message names 00000121, the number the second invoice was about to get, although the
    // table still shows X2 for it.
    if (hataNo)
      QCOMPARE(p.Last(), QStringLiteral("error: 00000121 numaralı fatura yazdırılamadı!\nKağıt sıkıştı."));
    if (ilk == QLatin1String("A12"))
      QVERIFY(p.Last().contains(QStringLiteral("tam sayı değil")));
  }

  // The list waiting to be printed (printed ones left out) numbered from its first invoice:
  // a number one of its sheets would take is on a printed invoice of the kind, so the run
  // stops there, told why, before that invoice is printed; the ones before keep theirs.
  void printAllStopsAtAUsedNumber_data()
  {
    QTest::addColumn<int>("ilkSatir");  // lines of the first invoice (50: two sheets)
    QTest::addColumn<QStringList>("sonuc");
    QTest::addColumn<QList<int>>("sayfalar");
    QTest::addColumn<QString>("durdugu");
    QTest::addColumn<QString>("sayac");
    // The first invoice takes 120 on its single sheet, and the second would become 121, which
    // invoice 4 holds. The second and third keep their own numbers with a count of 0, and the
    // counter stays at 120.
    QTest::newRow("second invoice's number") << 1 << QStringList{"00000120/1", "00000122/0", "00000123/0", "00000121/1"}
                                             << QList<int>{1} << "00000121"
                                             << "00000120";
    // Two sheets would use 120 and 121, so even the first invoice may not be printed. Nothing is
    // sent, the counter remains at its starting 100, and the message names 120 as the stopping
    // point.
    QTest::newRow("first invoice's second sheet") << 50 << QStringList{"00000120/0", "00000122/0", "00000123/0", "00000121/1"}
                                                  << QList<int>{} << "00000120"
                                                  << "00000100";
  }
  void printAllStopsAtAUsedNumber()
  {
    QFETCH(int, ilkSatir);
    QFETCH(QStringList, sonuc);
    QFETCH(QList<int>, sayfalar);
    QFETCH(QString, durdugu);
    QFETCH(QString, sayac);
    Fatura(1, 7, QStringLiteral("00000120"), 0, ilkSatir, QStringLiteral("AYŞE"), QStringLiteral("2026-12-20 10:00"));
    Fatura(2, 7, QStringLiteral("00000122"), 0, 1, QStringLiteral("AYŞE"), QStringLiteral("2026-12-19 10:00"));
    Fatura(3, 7, QStringLiteral("00000123"), 0, 1, QStringLiteral("AYŞE"), QStringLiteral("2026-12-18 10:00"));
    // This invoice is already printed, so the filter leaves it out of the list, but its number
    // must still be seen as used.
    Fatura(4, 7, QStringLiteral("00000121"), 1, 1, QStringLiteral("AYŞE"), QStringLiteral("2026-12-17 10:00"));
    Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA07) VALUES (1, '00000100')"));
    QList<int> sent;
    SetPrinterChooser([&](QPrinter&, const QString&, QWidget*, QString&) { return true; });
    SetReportSender([&](const TKorReport& r, QString&) {
      sent << r.Prepared().Count();
      return true;
    });
    TFakePrompter p;
    TFormKurumFaturaG f;
    f.FormStart(7);
    f.EditYazici->setCurrentIndex(0);
    f.ActionBulExecute();
    QCOMPARE(Liste(f), (QStringList{"1", "2", "3"}));
    f.ActionYazdirTamamiExecute();
    QCOMPARE(FisNolar(), sonuc);
    QCOMPARE(sent, sayfalar);
    // The placeholder is the invoice where the run stopped, while 00000121 is the number already
    // taken; the two differ in the second data row.
    QCOMPARE(p.Last(), QStringLiteral("error: %1 numaralı fatura yazdırılamadı!\nBu fiş no daha önce kullanılmış! 00000121 numarası "
                                      "aynı türden başka bir faturada; yazdırma bu faturada durduruldu, bu ve sonraki faturalar "
                                      "yazdırılmadı.")
                           .arg(durdugu));
    QCOMPARE(Value(QStringLiteral("SELECT FATURA07 FROM TBL_FISSAYAC")).toString(), sayac);
  }

  // Deletes from the grid with Ctrl+Delete. The closed invoice in the first row must be refused;
  // the open one goes together with its lines, and the admission tied to it is released.
  void cancel()
  {
    Fatura(1, 7, QStringLiteral("00000001"), 0, 2, QStringLiteral("A"), QStringLiteral("2026-12-10 10:00"), 1);
    Fatura(2, 7, QStringLiteral("00000002"), 0, 2, QStringLiteral("B"), QStringLiteral("2026-12-09 10:00"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, TOPLU_FATURA_REF) VALUES (900, 100, '2026-12-01', 2)"));
    TFakePrompter p;
    TFormKurumFaturaG f;
    f.FormStart(7);
    QVERIFY(Goster(&f));
    // "Fatura Durumu" set to "Hepsi": the closed invoice is listed too.
    f.EditDurum->setFocus();
    QTest::keyClick(f.EditDurum, Qt::Key_End);
    QCOMPARE(f.EditDurum->currentText(), QStringLiteral("Hepsi"));
    f.Grid->setFocus();
    QTest::keyClick(f.Grid, Qt::Key_F3);
    QTRY_VERIFY(f.QueryG.Active());
    QTest::keyClick(f.Grid, Qt::Key_Delete, Qt::ControlModifier);  // the first row: closed under number 1
    QCOMPARE(p.Last(), QStringLiteral("error: Kapaması yapılan fatura buradan silinemez !!"));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA")).toInt(), 2);
    // The second row is selected by a real click on its number cell, and SeciliRef confirms the
    // selection before anything is deleted.
    const QModelIndex ikinci = f.Grid->model()->index(1, f.QueryG.FindField(QStringLiteral("FISNO")));
    QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, {}, f.Grid->visualRect(ikinci).center());
    QCOMPARE(f.SeciliRef(), 2);
    // Clearing the earlier refusal lets the next comparison cover the whole exchange: one
    // confirmation and no error.
    p.Messages.clear();
    QTest::keyClick(f.Grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.Messages, QStringList{"confirm: Faturayı iptal etmek istediğinize emin misiniz?"});
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA")).toInt(), 1);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA_SATIR WHERE FISREF = 2")).toInt(), 0);
    QVERIFY(Value(QStringLiteral("SELECT TOPLU_FATURA_REF FROM TBL_HSTKABUL WHERE REF = 900")).isNull());
    // init only clears the link on admissions and does not delete them, so the row is removed
    // here.
    Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 900"));
  }

  // F2 on the found invoice opens the entry on it; its group code typed and saved with F2,
  // the list shows the stored change and the totals computed from the lines.
  void changeOpensTheEntry()
  {
    Fatura(1, 7, QStringLiteral("00000001"), 0, 2);
    Fatura(2, 7, QStringLiteral("00000002"), 0, 1);
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI) VALUES (620, 0, 'DR. AHMET')"));
    Exec(QStringLiteral("INSERT INTO TBL_DEPO (REF, DEPOADI) VALUES (620, 'ANA DEPO')"));
    // The totals are set to zero so that 21.6 after saving can only come from the lines, 2 times
    // 10.8.
    Exec(QStringLiteral("UPDATE TBL_FATURA SET DOKTOR_REF = 620, DEPO_REF = 620, TUTAR = 0"));
    // A failed check returns from the test at once; the guard still removes the doctor and the
    // store.
    const auto temizle = qScopeGuard([this] {
      Exec(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE REF = 620"));
      Exec(QStringLiteral("DELETE FROM TBL_DEPO WHERE REF = 620"));
    });
    TFakePrompter p;
    TFormKurumFaturaG f;
    f.FormStart(7);
    QVERIFY(Goster(&f));
    QTest::mouseClick(f.EditFisNo, Qt::LeftButton);
    QTest::keyClicks(f.EditFisNo, QStringLiteral("00000001"));
    QTest::keyClick(f.EditFisNo, Qt::Key_F3);
    QTRY_COMPARE(Liste(f), QStringList{"1"});
    bool acildi = false;
    // Registered before F2 is pressed, since the dialog runs inside that key press. The class name
    // selects the window, which is what the cast to the entry form depends on.
    OnModalOf(QStringLiteral("TFormKurumFaturaF"), [&](QWidget* w) {
      auto* e = static_cast<TFormKurumFaturaF*>(w);
      // The dialog is the active window before its keys go in.
      QTRY_VERIFY(w->isActiveWindow());
      // A failed check in here leaves only the lambda. The flag is set after the wait for
      // activation, so the test notices a dialog that never opened or never became active.
      acildi = true;
      QCOMPARE(e->EditFisNo->text(), QStringLiteral("00000001"));
      QTest::mouseClick(e->EOzel, Qt::LeftButton);
      QTest::keyClicks(e->EOzel, QStringLiteral("K7"));
      QTest::keyClick(e->EOzel, Qt::Key_F2);
    });
    f.Grid->setFocus();
    QTest::keyClick(f.Grid, Qt::Key_F2);
    QVERIFY(acildi);
    QVERIFY2(p.Messages.contains(QStringLiteral("info: Fatura kaydedildi!")), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT OZEL || '/' || TUTAR || '/' || FISNO FROM TBL_FATURA WHERE REF = 1")).toString(),
             QStringLiteral("K7/21.6/00000001"));
    QCOMPARE(f.QueryG.FieldByName(QStringLiteral("OZEL")).AsString(), QStringLiteral("K7"));
    // Still two lines: saving neither doubled nor lost them.
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA_SATIR WHERE FISREF = 1")).toInt(), 2);
  }

  // A bulk invoice names its sub-institution itself; an ordinary one through its unit.
  void subInstitution()
  {
    Fatura(1, 7, QStringLiteral("00000001"), 0, 1, QStringLiteral("ZİRAAT ODASI"), QStringLiteral("2026-12-10 10:00"));
    Fatura(2, 7, QStringLiteral("00000002"), 0, 1, QStringLiteral("AYŞE"), QStringLiteral("2026-12-09 10:00"));
    // Invoice 1 becomes the bulk kind, with its own sub-institution 6 and no unit. Invoice 2 keeps
    // unit 50, which leads to sub-institution 5.
    Exec(QStringLiteral("UPDATE TBL_FATURA SET KURUM_ALT_REF = 6, BIRIM_REF = 0 WHERE REF = 1"));
    TFakePrompter p;
    TFormKurumFaturaG f;
    f.FormStart(7);
    f.ActionBulExecute();
    const int c = f.QueryG.FindField(QStringLiteral("KURUM_ALT_ACK"));
    QCOMPARE(f.QueryG.ValueAt(0, c).toString(), QStringLiteral("ZİRAAT ODASI"));
    QCOMPARE(f.QueryG.ValueAt(1, c).toString(), QStringLiteral("İL MEM"));
    // The report data must agree with the list. Both sub-institutions lead to the same
    // institution, but the unit's dataset is empty for invoice 1, which has no unit. Each load is
    // closed before the next one.
    for (int ref : {1, 2}) {
      QVERIFY(f.RaporVeriHaz(ref));
      QCOMPARE(f.QAltKurum.FieldByName(QStringLiteral("ACK")).AsString(), ref == 1 ? QStringLiteral("ZİRAAT ODASI") : QStringLiteral("İL MEM"));
      QCOMPARE(f.QAltKurum.FieldByName(QStringLiteral("KURUM_ACK")).AsString(), QStringLiteral("SAĞLIK BAKANLIĞI"));
      QCOMPARE(f.QKurum.IsEmpty(), ref == 1);
      f.RaporKapat();
    }
  }

  // Design 201's header: the mobile phone where there is one, else the home phone; the
  // protocol is the admission's number.
  void design201Header_data()
  {
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("ev");
    QTest::addColumn<QString>("tel");
    QTest::newRow("mobile only") << "(532) 123 45 67"
                                 << ""
                                 << "Tel: (532) 123 45 67";
    QTest::newRow("both: the mobile") << "(532) 123 45 67"
                                      << "(312) 111 22 33"
                                      << "Tel: (532) 123 45 67";
    QTest::newRow("home only") << ""
                               << "(312) 111 22 33"
                               << "Tel: (312) 111 22 33";
  }
  void design201Header()
  {
    // Checked before any row is written, so a skipped run leaves nothing behind.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    QFETCH(QString, cep);
    QFETCH(QString, ev);
    QFETCH(QString, tel);
    Fatura(1, 7, QStringLiteral("00000778"));
    // The register number is left NULL and the expected protocol is 902, the admission's own REF.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DEFTER_KAYIT_NO) VALUES (902, 100, '2026-12-01', NULL)"));
    Exec(QStringLiteral("UPDATE TBL_FATURA SET HSTKABUL_REF = 902 WHERE REF = 1"));
    // An empty string in the data row is stored as NULL, so a missing phone is tested as a missing
    // value.
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET CEPTEL = NULLIF(?, ''), EVTEL = NULLIF(?, '') WHERE REF = 100"), {cep, ev});
    TFakePrompter p;
    TFormKurumFaturaG f;
    f.FormStart(7);
    f.ActionBulExecute();
    QVERIFY(f.RaporVeriHaz(1));
    QVERIFY2(f.ReportFatura.PrepareReport(), qPrintable(f.ReportFatura.ErrorText()));
    const QString t = PdfText(f.ReportFatura);
    // The data must stay open until the PDF text has been taken. The rows are then put back before
    // the text is checked, so a mismatch there does not leave admission 902 in the way of the next
    // data row.
    f.RaporKapat();
    Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 902"));
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET CEPTEL = NULL, EVTEL = NULL WHERE REF = 100"));
    QVERIFY2(t.contains(tel), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Protokol: 902")), qPrintable(t));
  }

  // Design 201 over three sheets: page sums, the carried sum from page 2, totals and words last.
  void design201()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    Fatura(1, 7, QStringLiteral("00000777"), 0, 100);
    TFakePrompter p;
    TFormKurumFaturaG f;
    f.FormStart(7);
    f.ActionBulExecute();
    QVERIFY(f.RaporVeriHaz(1));
    QCOMPARE(f.QIcd.RecordCount(), 2);  // "10, x,11": the keys that read as numbers
    // The facility record reaches the design without the service credentials.
    QVERIFY(f.QParam.FindField(QStringLiteral("UNVAN")) >= 0);
    for (const char* alan : {"MEDULA_PASSWORD", "SNET_SIFRE", "SNET2_SIFRE", "SMS_GIRIS_SIFRE"})
      QVERIFY2(f.QParam.FindField(QLatin1String(alan)) < 0, alan);
    QVERIFY2(f.ReportFatura.PrepareReport(), qPrintable(f.ReportFatura.ErrorText()));
    QCOMPARE(f.ReportFatura.Prepared().Count(), 3);
    const QString t = PdfText(f.ReportFatura);
    // pdftotext ends pages with a form feed, which may leave an empty piece after the last one;
    // hence at least three pieces and not exactly three.
    const QStringList sayfa = t.split(QLatin1Char('\f'));
    QVERIFY2(sayfa.size() >= 3, qPrintable(t));
    QVERIFY(sayfa[0].contains(QStringLiteral("00000777")));
    QVERIFY(sayfa[0].contains(QStringLiteral("SAYFA TOPLAMI :")));
    QVERIFY(!sayfa[0].contains(QStringLiteral("NAKLİ YEKÜN")));
    QVERIFY(!sayfa[0].contains(QStringLiteral("YALNIZ")));
    QVERIFY(sayfa[1].contains(QStringLiteral("NAKLİ YEKÜN :")));
    QVERIFY(sayfa[2].contains(QStringLiteral("NAKLİ YEKÜN :")));
    QVERIFY(!sayfa[2].contains(QStringLiteral("SAYFA TOPLAMI")));
    QVERIFY(sayfa[2].contains(QStringLiteral("1.000,00")));  // ARA TOPLAM of 100 lines
    QVERIFY(sayfa[2].contains(QStringLiteral("GENEL TOPLAM :")));
    // 100 lines of 10.8 make 1080. Only the first ten characters of the words are compared, so a
    // line break further on does not matter.
    QVERIFY(sayfa[2].contains(QStringLiteral("YALNIZ : ") + YaziylaTL(1080).left(10)));
    f.RaporKapat();
    // With no ICD keys the dataset is empty.
    Exec(QStringLiteral("UPDATE TBL_FATURA SET ICD_REF = NULL"));
    QVERIFY(f.RaporVeriHaz(1));
    QCOMPARE(f.QIcd.RecordCount(), 0);
    f.RaporKapat();
  }
};

// Supplies main with the application object the widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestKurumFaturaG)
#include "test_kurumfaturag.moc"
