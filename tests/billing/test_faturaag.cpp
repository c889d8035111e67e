// The invoice search (design 202), the invoice list of every kind with its row limit and its
// whole-list print, walked by keys, and the print form (design 224) read back
// from PDF.
#include "EkranYolu.h"
#include "FakeUser.h"
#include "KotuGirdi.h"
#include "QueryF.h"
#include "QueryG.h"
#include "KayitliEkran.h"
#include "FaturaAG.h"
#include "FaturaG.h"
#include "FaturaOrtak.h"
#include "FaturaR.h"
#include "KorReportPrint.h"
#include "OnModal.h"
#include "OnizlemePdf.h"
#include "ReportPreview.h"
#include "ReportM.h"
#include "../clinical/PdfMetni.h"
#include "TestSql.h"
#include "PrintedGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTableView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Each test plants its invoices with Fatura and works on shared objects: m_dm and m_rm, which the
// globals DM and RM point to, and one patient, one institution and three doctors set up once. init
// removes the invoices before each test, and cleanup puts back the printer, sender and Shift hooks
// after it.
class TestFaturaAG : public QObject, TTestSql {
  Q_OBJECT
  std::unique_ptr<TRM> m_rm;
  // Holds the PDF files that the tests write and read back; the folder goes with the test object.
  QTemporaryDir m_dir;

  // Plants one invoice with satir lines of 10 each, so TUTAR is satir * 10: 2 lines make 20, 90
  // lines make 900. The three KDV amounts are fixed at 1, 2 and 3. The visit is 1000 + ref and
  // stays in the table between tests, hence the ON CONFLICT when a ref is used again.
  void Fatura(int ref, int tipi, const QString& fisno, int doktor, int yazdir, int satir = 1, const QString& trh = QStringLiteral("2026-12-10"))
  {
    // Each invoice on a visit of its own of the same patient: a visit has one institution invoice.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH) VALUES (?, 100, '2026-12-09') ON CONFLICT DO NOTHING"),
         {1000 + ref});
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, TRH, DOKTOR_REF, YAZDIR, BIRIM_REF, HSTKABUL_REF, TUTAR, "
                        "KDV1_TUTAR, KDV2_TUTAR, KDV3_TUTAR) VALUES (?, ?, ?, ?::timestamp, ?, ?, 50, ?, ?, 1, 2, 3)"),
         {ref, fisno, tipi, trh, doktor, yazdir, 1000 + ref, satir * 10.0});
    // REF numbers the lines across all invoices and so continues from the highest one; SATIR
    // starts at 1 for each invoice.
    for (int i = 1; i <= satir; ++i)
      Exec(QStringLiteral("INSERT INTO TBL_FATURA_SATIR (REF, FISREF, SATIR, STKOD, STACIK, MIKTAR, FIYAT, ARATOP, TOPLAM) VALUES "
                          "((SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_FATURA_SATIR), ?, ?, 'M01', 'Muayene', 1, 10, 10, 10)"),
           {ref, i});
  }
  // Writes to the same file at each call, so a later report replaces the earlier one.
  QString PdfText(TKorReport& r) { return PdfMetni(&r, m_dir.filePath(QStringLiteral("liste.pdf"))); }
  // The invoice numbers in the order of the rows, which lets a test compare content and sorting at
  // once. A closed dataset gives an empty list.
  static QStringList Nolar(TKorDataSet& d)
  {
    QStringList r;
    const int c = d.FindField(QStringLiteral("FISNO"));
    for (int i = 0; d.Active() && i < d.RecordCount(); ++i)
      r << d.ValueAt(i, c).toString();
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_faturaag"));
    DM = m_dm.get();
    // Built on *m_dm and therefore released first, in cleanupTestCase.
    m_rm = std::make_unique<TRM>(*m_dm);
    RM = m_rm.get();
    // The doubled apostrophe is SQL's way of writing one, so the stored name is DR. "O'NEİL" with
    // both kinds of quote. The search by doctor must cope with it.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI) VALUES (20, 0, 'DR. AHMET'), (21, 0, 'DR. \"O''NEİL\"'), "
                        "(22, 0, 'DR. ZEYNEP')"));
    // Fatura uses unit 50, which belongs to institution 5. Both names are looked for on the
    // prints, so the designs must follow this chain.
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_ALT (REF, ACK) VALUES (5, 'İL MEM')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, ALT_KURUM_REF, ACK) VALUES (50, 5, 'ANKARA OKULU')"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK) VALUES (100, 'AYŞE', 'IŞIK', '10000000146')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH) VALUES (300, 100, '2026-12-09')"));
    // The prints need a facility row; one that the database already holds is left as it is.
    if (Value(QStringLiteral("SELECT count(*) FROM TBL_PARAM")).toInt() == 0)
      Exec(QStringLiteral("INSERT INTO TBL_PARAM (REF, UNVAN) VALUES (1, 'TİBROVA TIP MERKEZİ')"));
  }
  void cleanupTestCase()
  {
    // Cleared before the object is destroyed, so the global does not point at freed memory in
    // between.
    RM = nullptr;
    m_rm.reset();
  }
  void init()
  {
    // The lines go before the invoices they refer to through FISREF.
    Exec(QStringLiteral("DELETE FROM TBL_FATURA_SATIR"));
    Exec(QStringLiteral("DELETE FROM TBL_FATURA"));
  }
  void cleanup()
  {
    // Qt Test calls cleanup after a failed test too. The senders capture the test's local list by
    // reference, so none may stay in place once that test has returned.
    SetPrinterChooser({});
    SetReportSender({});
    TFormQueryG_V11::ShiftBasili = [] { return false; };
  }

  void search_data()
  {
    // "yazici" is the number of steps down from the first entry of the printer box: 0 finds
    // invoices not yet printed, 1 the printed ones, 2 takes both.
    QTest::addColumn<QStringList>("doktorlar");
    QTest::addColumn<int>("yazici");
    QTest::addColumn<QStringList>("bulunan");
    QTest::newRow("two doctors") << QStringList{"DR. AHMET", "DR. \"O'NEİL\""} << 2 << QStringList{"1", "2"};
    QTest::newRow("printed") << QStringList{} << 1 << QStringList{"2", "3"};
    QTest::newRow("waiting") << QStringList{} << 0 << QStringList{"1"};
  }
  void search()
  {
    QFETCH(QStringList, doktorlar);
    QFETCH(int, yazici);
    QFETCH(QStringList, bulunan);
    // The YAZDIR values are 0, 1 and 3, so "printed" has to mean any count above zero and not just
    // 1. Invoice 2 is of kind 6, so the search may not keep to kind 7.
    Fatura(1, 7, QStringLiteral("1"), 20, 0);
    Fatura(2, 6, QStringLiteral("2"), 21, 1);
    Fatura(3, 7, QStringLiteral("3"), 22, 3);
    TFakePrompter p;
    TFormFaturaAG f;
    QVERIFY(Goster(&f));
    QCOMPARE(f.cxDoktor->count(), 3);
    // Ticked with the space bar, the printer state chosen by keys, found with F3.
    f.cxDoktor->setFocus();
    // Goes by the names in the list and not by position, so the order of the doctors does not
    // matter.
    for (int i = 0; i < f.cxDoktor->count(); ++i)
      if (doktorlar.contains(f.cxDoktor->item(i)->text())) {
        // Space acts on the current item, so the row has to be made current first.
        f.cxDoktor->setCurrentRow(i);
        QTest::keyClick(f.cxDoktor, Qt::Key_Space);
        QCOMPARE(f.cxDoktor->item(i)->checkState(), Qt::Checked);
      }
    f.cxYazici->setFocus();
    // Home goes to the first entry whatever the screen starts with, so the steps down count from a
    // known place.
    QTest::keyClick(f.cxYazici, Qt::Key_Home);
    for (int i = 0; i < yazici; ++i)
      QTest::keyClick(f.cxYazici, Qt::Key_Down);
    QTest::keyClick(f.cxYazici, Qt::Key_F3);
    QCOMPARE(Nolar(f.QFat), bulunan);
    QCOMPARE(p.Messages, QStringList());
  }

  void searchNoMatchAndDesign202()
  {
    Fatura(1, 7, QStringLiteral("00000001"), 20, 0);
    Fatura(2, 7, QStringLiteral("00000002"), 20, 0);
    TFakePrompter p;
    TFormFaturaAG f;
    QVERIFY(Goster(&f));
    QTest::mouseClick(f.cxFatNo, Qt::LeftButton);
    // No invoice number contains these letters, so the search must end with the message and a
    // closed dataset.
    QTest::keyClicks(f.cxFatNo, QStringLiteral("YOK"));
    QTest::keyClick(f.cxFatNo, Qt::Key_F3);
    QVERIFY(!f.QFat.Active());
    QCOMPARE(p.Messages, QStringList{"error: Fatura Araştırma Formu grubu içerisinde kritere uyan kayıt bulunamadı "});
    // F4 clears the criteria; the search after it finds both invoices again.
    QTest::keyClick(f.cxFatNo, Qt::Key_F4);
    QVERIFY(f.cxFatNo->text().isEmpty());
    QTest::keyClick(f.cxFatNo, Qt::Key_F3);
    QCOMPARE(f.QFat.RecordCount(), 2);
    QVERIFY(f.LabelToplam->text().contains(QStringLiteral("(Adet:2)")));
    // Placed after the search checks, so those still run where the tool is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    // "Yazdır": the design chosen with Enter, previewed, written to PDF from the preview.
    const QString pdf = m_dir.filePath(QStringLiteral("liste202.pdf"));
    // One flag for each window. The checks inside the handlers are worth nothing unless both
    // windows opened.
    bool secildi = false, onizlendi = false;
    // Two windows open inside one another: the design list first, then the preview that Enter in
    // it brings up. Each handler has to be waiting before the key or click that opens its window,
    // because that call returns only after the window closes.
    OnModal([&](QWidget* m) {
      auto* g = qobject_cast<TFormQueryG*>(m);
      QVERIFY(g);
      QVERIFY(g->QueryG.Active() && !g->QueryG.IsEmpty());
      secildi = true;
      // Set up inside the first handler, while the design list is still open, so that it meets the
      // preview and not the list.
      OnModal([&](QWidget* w) {
        auto* o = qobject_cast<TKorReportPreview*>(w);
        QVERIFY(o);
        onizlendi = true;
        // The file name must be queued before the action asks for it.
        p.Files << pdf;
        o->findChild<QAction*>(QStringLiteral("ActionPdf"))->trigger();
        // Closes the preview; until then neither the Enter below nor the click on "Yazdır"
        // returns.
        o->reject();
      });
      QVERIFY(EtkinPencere(g->DBGrid));
      g->DBGrid->setFocus();
      QTest::keyClick(g->DBGrid, Qt::Key_Return);
    });
    QTest::mouseClick(f.BtnYazdir, Qt::LeftButton);
    QVERIFY2(secildi && onizlendi, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QProcess metin;
    // "-layout" keeps the columns side by side as printed, and the final "-" sends the text to
    // standard output.
    metin.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(metin.waitForFinished(20000));
    const QString t = QString::fromUtf8(metin.readAllStandardOutput());
    QVERIFY2(t.contains(QStringLiteral("FATURA LİSTESİ")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("00000002")));
    QVERIFY(t.contains(QStringLiteral("ANKARA OKULU")));
    QVERIFY(t.contains(QStringLiteral("İL MEM")));
    QVERIFY(t.contains(QStringLiteral("20,00")));  // the total of both
    QVERIFY(t.contains(QStringLiteral("(2 adet)")));
  }

  // The facility record reaches designs 202 and 224 without the service credentials.
  void designsGetNoCredentials()
  {
    Fatura(1, 6, QStringLiteral("00000224"), 20, 0, 90);
    TFakePrompter p;
    TFormFaturaAG f;
    // The search comes first: RaporHazirla prepares the print from the list it leaves open.
    f.ActionBulExecute();
    f.RaporHazirla();
    TFormFaturaR r;
    r.FaturaRef = 1;
    r.Hazirla();
    for (TKorQuery* q : {&f.QParam, &r.QKurum}) {
      QVERIFY(q->Active());
      // A field that must be there. Without it, a query that returned no columns would pass the
      // checks for the missing ones.
      QVERIFY(q->FindField(QStringLiteral("UNVAN")) >= 0);
      for (const char* alan : {"MEDULA_PASSWORD", "SNET_SIFRE", "SNET2_SIFRE", "SMS_GIRIS_SIFRE"})
        QVERIFY2(q->FindField(QLatin1String(alan)) < 0, alan);
    }
    // Closes the data that Hazirla opened for the form.
    r.VerileriKapat();
  }

  // The grid's pop-up "Kapat" leaves the group rows (spanning the grid) and the total, "Hepsini
  // Aç" brings the invoices back.
  void groupsCloseAndOpen()
  {
    // Both invoices are of the same institution and so fall into one group.
    Fatura(1, 7, QStringLiteral("00000001"), 20, 0);
    Fatura(2, 7, QStringLiteral("00000002"), 20, 0);
    TFakePrompter p;
    TFormFaturaAG f;
    f.show();
    f.ActionBulExecute();
    QAbstractItemModel* m = f.Grid->model();
    QCOMPARE(m->rowCount(), 5);  // group, two invoices, group footer, total
    QCOMPARE(f.Grid->actions(), (QList<QAction*>{f.ActionHepsiniAc, f.ActionHepsiniKapat}));
    QCOMPARE(f.ActionHepsiniAc->text(), QStringLiteral("Hepsini Aç"));
    QCOMPARE(f.ActionHepsiniKapat->text(), QStringLiteral("Kapat"));
    f.ActionHepsiniKapat->trigger();
    // The group row and the grand total. The group's footer goes away with its invoices.
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(f.Grid->columnSpan(0, 0), m->columnCount());
    f.ActionHepsiniAc->trigger();
    QCOMPARE(m->rowCount(), 5);
    // Checked again because the rows were rebuilt: the group row must span once more, while the
    // invoice below it keeps its separate cells.
    QCOMPARE(f.Grid->columnSpan(0, 0), m->columnCount());
    QCOMPARE(f.Grid->columnSpan(1, 0), 1);
    QCOMPARE(p.Messages, QStringList());
  }

  // 200 rows unless Shift is held; "İlk Tarih" 180 days back, "Son Tarih" taken whole.
  void listLimitAndDates()
  {
    // Invoice g lies g minutes before today's midnight, so all 205 fall on yesterday, from 23:59
    // back to 20:35. That is five more than the limit.
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, TRH) SELECT g, lpad(g::text, 8, '0'), 7, "
                        "CAST(CURRENT_DATE AS timestamp) - (g || ' minutes')::interval FROM generate_series(1, 205) g"));
    // 200 days back, outside the 180 days the list starts with.
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, TRH) VALUES (300, 'ESKI', 7, CURRENT_DATE - 200)"));
    TFakePrompter p;
    TFormFaturaG g;
    QCOMPARE(g.EditIlkTrh->date(), QDate::currentDate().addDays(-180));
    QVERIFY(FaturaOrtak::TarihBos(g.EditSonTrh));
    g.ActionBulExecute();
    QCOMPARE(g.QueryG.RecordCount(), 200);
    // Stands in for the Shift key, which the list asks about through this hook.
    TFormQueryG_V11::ShiftBasili = [] { return true; };
    g.ActionBulExecute();
    // 205 and not 206: Shift lifts the row limit but not the first date, so "ESKI" stays out.
    QCOMPARE(g.QueryG.RecordCount(), 205);
    TFormQueryG_V11::ShiftBasili = [] { return false; };
    // Yesterday as the last date. Read as its midnight it would leave out every one of the 205
    // invoices.
    g.EditSonTrh->setDate(QDate::currentDate().addDays(-1));
    g.ActionBulExecute();
    QCOMPARE(g.QueryG.RecordCount(), 200);  // the day before today reaches its last minute
    // The window now ends 199 days back, so "ESKI" at 200 days is inside it and yesterday's
    // invoices are not.
    g.EditIlkTrh->setDate(QDate::currentDate().addDays(-365));
    g.EditSonTrh->setDate(QDate::currentDate().addDays(-199));
    g.ActionBulExecute();
    QCOMPARE(Nolar(g.QueryG), QStringList{"ESKI"});
  }

  // "Listedeki Kayıtları Yazdır" prints the words and days the list shows; the amount and the
  // day stay a number and a date for a spreadsheet.
  void listPrintedAsShown()
  {
    Fatura(1, 7, QStringLiteral("00000500"), 20, 0, 1, QStringLiteral("2026-11-17"));
    // Replaces the 10 that Fatura stored with an amount that needs both the thousands dot and the
    // decimal comma.
    Exec(QStringLiteral("UPDATE TBL_FATURA SET TUTAR = 1250.5 WHERE REF = 1"));
    TFakePrompter p;
    TFormFaturaG g;
    g.EditIlkTrh->setDate(QDate(2026, 11, 1));
    g.ActionBulExecute();
    // PrintGrid runs the action and hands back the cells, each with the text shown, the typed
    // value and its format.
    const TPrintedGrid printed = PrintGrid(g.ActionPrintGrid);
    QVERIFY(printed.Opened);
    QCOMPARE(int(printed.Rows.size()), 1);
    QCOMPARE(printed.Cell(0, QStringLiteral("Fat.Türü")).Text, QStringLiteral("[7] Kurumsal Fatura"));
    // The table holds the number 7, but the list shows words for it, so the cell must not offer a
    // number.
    QVERIFY(printed.Cell(0, QStringLiteral("Fat.Türü")).Value.isNull());
    QCOMPARE(printed.Cell(0, QStringLiteral("Fatura No")).Text, QStringLiteral("00000500"));
    QVERIFY(printed.Cell(0, QStringLiteral("Fatura No")).Value.isNull());  // a number text stays a text
    const TKorDataCell& day = printed.Cell(0, QStringLiteral("Tarih"));
    QCOMPARE(day.Text, QStringLiteral("17.11.2026"));
    QCOMPARE(day.Value, QVariant(QDate(2026, 11, 17)));
    QCOMPARE(day.Format, QStringLiteral("dd.mm.yyyy"));
    const TKorDataCell& total = printed.Cell(0, QStringLiteral("Toplam"));
    QCOMPARE(total.Text, QStringLiteral("1.250,50"));
    // The unformatted amount travels beside "1.250,50", so a spreadsheet can add it up.
    QCOMPARE(total.Value, QVariant(1250.5));
    QCOMPARE(total.Format, QStringLiteral(",0.00"));
    QCOMPARE(p.Messages, QStringList());
  }

  // Through KayitGuncelle, after the question; numbered by the sheets of design 224.
  void listPrintAll()
  {
    Fatura(1, 7, QStringLiteral("00000500"), 20, 0, 1, QStringLiteral("2026-12-12"));
    Fatura(2, 8, QStringLiteral("X"), 20, 4, 1, QStringLiteral("2026-12-11"));
    // With no counter row, the numbering has nothing to continue from but the first listed
    // invoice, 00000500.
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    QList<int> sent;
    // Agrees without a dialog. The sender below notes the number of sheets in place of printing.
    SetPrinterChooser([](QPrinter&, const QString&, QWidget*, QString&) { return true; });
    SetReportSender([&](const TKorReport& r, QString&) {
      sent << r.Prepared().Count();
      return true;
    });
    TFakePrompter p;
    // The answers to the two questions, in turn: 0 declines and 1 accepts.
    p.Answers << 0 << 1;
    TFormFaturaG g;
    g.EditIlkTrh->setDate(QDate(2026, 12, 1));
    g.ActionBulExecute();
    g.ActionYazdirTamamiExecute();  // cancelled
    QCOMPARE(sent.size(), 0);
    g.ActionYazdirTamamiExecute();
    QCOMPARE(p.Messages.count(QStringLiteral("confirm: Listedeki tüm faturaları yazdırmak istiyor musunuz?")), 2);
    // Each invoice has one line and fills one sheet, so the numbering moves on by one.
    QCOMPARE(sent, (QList<int>{1, 1}));
    // The later date is listed first, so 00000500 keeps its number and the other becomes 00000501
    // in place of "X". The print counts go from 0 to 1 and from 4 to 5.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(FISNO || '/' || YAZDIR, ',' ORDER BY REF) FROM TBL_FATURA")).toString(),
             QStringLiteral("00000500/1,00000501/5"));
    // Kind 8 has no counter: only kind 7's follows.
    QCOMPARE(Value(QStringLiteral("SELECT FATURA07 FROM TBL_FISSAYAC")).toString(), QStringLiteral("00000500"));
  }

  // "Faturalar (Test)" as registered, closed until asked: the first date typed, Enter
  // in the search box lists; "Yazdır" previews the current invoice (design 224), which the
  // preview writes to PDF; Ctrl+P asks, then renumbers the listed invoices by their sheets,
  // counts their prints and sends them.
  void listWalk()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    // The first two are dated from 1 December on and are listed, newest first. The third, of 2
    // November, is there to show that what is not listed is not renumbered.
    Fatura(1, 7, QStringLiteral("00000500"), 20, 0, 1, QStringLiteral("2026-12-12"));
    Fatura(2, 6, QStringLiteral("00000777"), 20, 2, 1, QStringLiteral("2026-12-11"));
    Fatura(3, 7, QStringLiteral("00000100"), 20, 0, 1, QStringLiteral("2026-11-02"));
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    QList<int> sent;
    SetPrinterChooser([](QPrinter&, const QString&, QWidget*, QString&) { return true; });
    SetReportSender([&](const TKorReport& r, QString&) {
      sent << r.Prepared().Count();
      return true;
    });
    TFakePrompter p;
    auto liste = Ekran<TFormFaturaG>("TFormFaturaG");
    QVERIFY(liste);
    TFormFaturaG* g = liste.get();
    QVERIFY(Goster(g));
    QVERIFY(!g->QueryG.Active());
    // Only the digits are typed, day first: 1 December 2026.
    TarihYaz(g->EditIlkTrh, QStringLiteral("01122026"));
    QTest::mouseClick(g->EditArama, Qt::LeftButton);
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    QCOMPARE(Nolar(g->QueryG), (QStringList{"00000500", "00000777"}));

    // "Yazdır" on the second invoice: its preview, written to PDF from there.
    const QString pdf = m_dir.filePath(QStringLiteral("fatura.pdf"));
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Down);
    QCOMPARE(g->CurrentRef(), 2);
    // F2 opens the invoice detail on it; Esc leaves it as it was.
    const QString once = TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_FATURA"), QStringLiteral("TBL_FATURA_SATIR")});
    QString ayrinti;
    // Takes the key of the invoice the detail opened on, or -1 if its query was closed.
    int acilan = 0;
    OnModal([&](QWidget* m) {
      ayrinti = QString::fromLatin1(m->metaObject()->className());
      auto* f = qobject_cast<TFormQueryF*>(m);
      QVERIFY(f);
      // Escape goes to the widget that has the focus, so the test waits until the focus is inside
      // the dialog and not still in the list.
      QVERIFY(QTest::qWaitFor([m] { return QApplication::focusWidget() && m->isAncestorOf(QApplication::focusWidget()); }));
      acilan = f->QueryF.Active() ? f->QueryF.FieldByName(QStringLiteral("REF")).AsInteger() : -1;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QVERIFY(!m->isVisible());
    });
    QTest::keyClick(g->DBGrid, Qt::Key_F2);
    QCOMPARE(ayrinti, QStringLiteral("TFormFaturaF"));
    QCOMPARE(acilan, 2);
    QCOMPARE(TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_FATURA"), QStringLiteral("TBL_FATURA_SATIR")}), once);
    // The closed dialog had taken the focus; the list must be active again before it gets keys or
    // clicks.
    QVERIFY(EtkinPencere(g->DBGrid));
    g->DBGrid->setFocus();
    QString baslik;
    // Waits for the preview that the click opens, writes it to pdf and fills baslik. An empty
    // baslik afterwards means no preview came.
    OnizlemedenPdf(p, pdf, baslik);
    QVERIFY(g->BtnYazdir);
    QTest::mouseClick(g->BtnYazdir, Qt::LeftButton);
    QVERIFY2(!baslik.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QProcess metin;
    metin.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(metin.waitForFinished(20000));
    const QString t = QString::fromUtf8(metin.readAllStandardOutput());
    QVERIFY2(t.contains(QStringLiteral("TCKIMLIK: 10000000146")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Muayene")), qPrintable(t));
    QCOMPARE(Value(QStringLiteral("SELECT YAZDIR FROM TBL_FATURA WHERE REF = 2")).toInt(), 2);  // a preview counts no print

    // Ctrl+P in the list: asked, then every listed invoice renumbered from the first one's.
    QVERIFY(EtkinPencere(g->DBGrid));
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(p.Messages.count(QStringLiteral("confirm: Listedeki tüm faturaları yazdırmak istiyor musunuz?")), 1);
    QCOMPARE(sent, (QList<int>{1, 1}));
    // 00000777 becomes 500 + 1 although it is of another kind, and its count goes from 2 to 3. The
    // November invoice keeps its number and its 0.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(FISNO || '/' || YAZDIR, ',' ORDER BY REF) FROM TBL_FATURA")).toString(),
             QStringLiteral("00000500/1,00000501/3,00000100/0"));
    QVERIFY2(p.Messages.filter(QStringLiteral("error:")).isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // A service name longer than its column wraps onto the next line with its examination
  // date, in full, and the lines after it move down.
  void design224LongNameWraps()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    Fatura(1, 6, QStringLiteral("00000224"), 20, 0, 2);
    Exec(QStringLiteral("UPDATE TBL_FATURA_SATIR SET STACIK = 'ABDOMEN VE PELVİS BİLGİSAYARLI TOMOGRAFİSİ KONTRASTLI SONUÇLU' "
                        "WHERE SATIR = 1"));
    TFormFaturaR r;
    r.FaturaRef = 1;
    QVERIFY2(r.Hazirla(), qPrintable(r.ReportFaturaForm.ErrorText()));
    // simplified turns line breaks and runs of spaces into single spaces, so the wrapped part and
    // its date can be searched for as one text.
    const QString t = PdfText(r.ReportFaturaForm).simplified();
    QVERIFY2(t.contains(QStringLiteral("ABDOMEN VE PELVİS")), qPrintable(t));
    // The day is that of the visit, 9 December, and not the invoice's own 10 December.
    QVERIFY2(t.contains(QStringLiteral("KONTRASTLI SONUÇLU (09.12.2026)")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Muayene (09.12.2026)")), qPrintable(t));
  }

  void design224()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    // 90 lines are more than one sheet holds, which brings in the carried-over total.
    Fatura(1, 6, QStringLiteral("00000224"), 20, 0, 90);
    TFormFaturaR r;
    r.FaturaRef = 1;
    QVERIFY2(r.Hazirla(), qPrintable(r.ReportFaturaForm.ErrorText()));
    QVERIFY(r.ReportFaturaForm.Prepared().Count() >= 2);
    // The PDF's text has a form feed after each page, so the pieces are the pages in order.
    const QStringList sayfa = PdfText(r.ReportFaturaForm).split(QLatin1Char('\f'));
    QVERIFY(sayfa[0].contains(QStringLiteral("TCKIMLIK: 10000000146")));
    QVERIFY(sayfa[0].contains(QStringLiteral("MUAYENE ÜCRETİ FATURASI")));
    QVERIFY(sayfa[0].contains(QStringLiteral("(09.12.2026)")));
    // The first sheet has nothing to carry over; the line appears from the second on.
    QVERIFY(!sayfa[0].contains(QStringLiteral("NAKLİ YEKÜN")));
    QVERIFY(sayfa[0].contains(QStringLiteral("Kurum       : İL MEM")));
    QVERIFY(sayfa[1].contains(QStringLiteral("NAKLİ YEKÜN :")));
    // Taken by the count of sheets, since the form feed that ends the last page leaves an extra
    // empty piece at the end of the list.
    const QString son = sayfa[r.ReportFaturaForm.Prepared().Count() - 1];
    QVERIFY(son.contains(QStringLiteral("YAZIYLA: ")));
    // 90 lines of 10 each.
    QVERIFY(son.contains(QStringLiteral("900,00")));
    // The sum of the three KDV amounts that Fatura stores: 1 + 2 + 3.
    QVERIFY2(son.contains(QStringLiteral("KDV %8 :")) && son.contains(QStringLiteral("6,00")), qPrintable(son));
    // Closes the first print's data, so the second Hazirla reads the changed kind from the table.
    r.VerileriKapat();
    // Purchase invoices print without the patient heading.
    Exec(QStringLiteral("UPDATE TBL_FATURA SET TIPI = 0"));
    QVERIFY(r.Hazirla());
    QVERIFY(!PdfText(r.ReportFaturaForm).contains(QStringLiteral("MUAYENE ÜCRETİ")));
  }
};

QTEST_MAIN(TestFaturaAG)
#include "test_faturaag.moc"
