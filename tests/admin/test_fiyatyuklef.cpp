// The price import: from a workbook, from another installation's database and from MEDULA's
// SUT list, each written in one go for one price type and one date.
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "Tuslar.h"
#include "FiyatYukleF.h"
#include "KorConnection.h"
#include "MuayeneBilgisi.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapStandIn.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <xlsxwriter.h>

namespace {

const int kTesis = 11069941;
// The ampersand and the Turkish letter make the password change when it is written as XML, so
// fromMedula can look in the log for both its raw and its escaped form.
const QString kSifre = QStringLiteral("gizli&şifre");

// A workbook whose first sheet holds the rows given (the first row the headers); a cell that
// reads as a number is written as one.
QString Workbook(const QString& dir, const QList<QStringList>& rows)
{
  // The name is fixed, so a second call with the same directory replaces the earlier workbook. A
  // test that needs two workbooks at once must name one itself, as datesShowAsDates does.
  const QString file = dir + QStringLiteral("/fiyat.xlsx");
  lxw_workbook* wb = workbook_new(file.toLocal8Bit().constData());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Fiyatlar");
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) {
      bool number = false;
      const double v = rows[r][c].toDouble(&number);
      // Headers stay text, and so does a value with a point: "45.5" and "530.020" become text
      // cells while "12" and "530010" become number cells, so the import meets both kinds. "nan"
      // and "inf" convert without error and go in as numbers. "1e400" overflows and "1.234,50"
      // does not convert, so both go in as text. An empty string writes no cell at all.
      if (number && r > 0 && !rows[r][c].contains(QLatin1Char('.')))
        worksheet_write_number(ws, r, c, v, nullptr);
      else if (!rows[r][c].isEmpty())
        worksheet_write_string(ws, r, c, rows[r][c].toUtf8().constData(), nullptr);
    }
  // Closing is what writes the file to disk, and it frees the workbook with its sheets and
  // formats, so neither wb nor ws may be used afterwards.
  workbook_close(wb);
  return file;
}

// Builds the body of MEDULA's answer from a result code and rows of code, name, price and type.
// The rows are written whatever the code is, so a refusal can carry prices too. The texts go in
// unescaped, so callers must pass none with markup characters.
QByteArray SutAnswer(const QString& code, const QList<std::tuple<QString, QString, QString, int>>& prices)
{
  QByteArray b = "<ns:guncelSutKodlariResponse xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><guncelSutKodlariReturn>";
  for (const auto& [kod, adi, fiyat, turu] : prices)
    b += "<sutKodlari><sutKodu>" + kod.toUtf8() + "</sutKodu><adi>" + adi.toUtf8() + "</adi><fiyat>" + fiyat.toUtf8() +
         "</fiyat><turu>" + QByteArray::number(turu) + "</turu></sutKodlari>";
  b += "<sonucKodu>" + code.toUtf8() + "</sonucKodu><sonucMesaji>Mesaj</sonucMesaji></guncelSutKodlariReturn>"
                                       "</ns:guncelSutKodlariResponse>";
  return b;
}

}  // namespace

class test_fiyatyuklef : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;
  // The directory and the workbooks in it are deleted with the test object, so no test has to
  // remove its own file.
  QTemporaryDir m_dir;

  // The type and the date are fixed to those that Screen enters, so a price stored under another
  // type or day is not found. The code is the stored, dotted form: "530.010", not "530010". A
  // service without such a price gives a null value, which codesAndPricesFromAWorkbook checks for.
  QVariant Price(const QString& kod)
  {
    return Value(QStringLiteral("select F.KURUM_FIYAT from TBL_HIZMET_FIYAT F join TBL_HIZMET H on H.REF = F.HIZMET_REF "
                                "where H.KOD = ? and F.FIYAT_TURU = 2 and F.TRH = '2026-07-01'"),
                 {kod});
  }
  // The screen for type 2 on 1.7.2026, with a source in one of its boxes.
  std::unique_ptr<TFormFiyatYukleF> Screen(const QString& file, const QString& conn = {})
  {
    // The caller owns the form, and the form works on the test's own data module, so what it
    // writes is seen by Value and Count.
    auto f = std::make_unique<TFormFiyatYukleF>(nullptr, m_dm.get());
    f->show();
    // Typed box by box; the price type reached with Home and Down.
    for (const auto& [kutu, metin] : {std::pair{f->EditExcelFile, file}, {f->EditConn, conn}, {f->EditTarih, QStringLiteral("01.07.2026")}})
      UstuneYaz(kutu, metin);
    // The box needs the focus before it is sent keys. Home goes to the first entry, so the search
    // below starts at the same place whatever was chosen before.
    f->EditFiyatTuru->setFocus();
    QTest::keyClick(f->EditFiyatTuru, Qt::Key_Home);
    // The second condition ends the loop at the last entry, so a missing "İKİNCİ" cannot keep it
    // running. Load then reports the wrong choice before anything is loaded.
    while (f->EditFiyatTuru->currentText() != QStringLiteral("İKİNCİ") &&
           f->EditFiyatTuru->currentIndex() < f->EditFiyatTuru->count() - 1)
      QTest::keyClick(f->EditFiyatTuru, Qt::Key_Down);
    return f;
  }
  // The tool bar's button of the action, clicked.
  static void Bas(TFormFiyatYukleF& f, QAction* a)
  {
    // widgetForAction gives null for a bar that does not hold the action, so each bar is asked in
    // turn. Clicking the button rather than triggering the action also proves that it is on a bar,
    // and a click on a disabled button does nothing.
    for (QToolBar* bar : f.findChildren<QToolBar*>())
      if (QWidget* b = bar->widgetForAction(a)) {
        QTest::mouseClick(b, Qt::LeftButton);
        return;
      }
    // The macro marks the test as failed but returns only from this helper, so the calling test
    // goes on to its next line.
    QFAIL("no button");
  }
  // "Verileri Göster", then "Yükle", answered Yes.
  void Load(TFormFiyatYukleF& f, TFakePrompter& p)
  {
    // A failure here returns before either button is pressed, so prices are never loaded under a
    // type that Price does not look at.
    QCOMPARE(f.EditFiyatTuru->currentText(), QStringLiteral("İKİNCİ"));
    Bas(f, f.ActionGoster);
    // The answer has to be waiting before the click, because the question is asked while the click
    // is being handled.
    p.Answers << 1;
    Bas(f, f.ActionYukle);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_fiyatyuklef"));
    QVERIFY(m_medula.Start());
  }
  void init()
  {
    // Prices point to services and services to groups, so the rows are removed in that order.
    // Services and groups below 900 stay, which is why the tests compare the number of services
    // with a count taken at their start and not with a fixed number.
    Exec(QStringLiteral("delete from TBL_HIZMET_FIYAT"));
    Exec(QStringLiteral("delete from TBL_HIZMET where REF >= 900"));
    Exec(QStringLiteral("delete from TBL_HIZMET_GRUP where REF >= 900"));
    // An existing type gets its name back as well, because Screen finds the price type by its
    // text.
    Exec(QStringLiteral("insert into TBL_FIYAT_TURU (REF, ADI) values (1, 'BİRİNCİ'), (2, 'İKİNCİ') "
                        "on conflict (REF) do update set ADI = excluded.ADI"));
    Exec(QStringLiteral("delete from TBL_FIYAT_TURU where REF > 2"));
    // The code is stored with its point and the name differs from every name the tests import. A
    // load of "530010" must therefore find this row by the dotted code, and an overwritten name
    // would show.
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK) values (900, '530.010', 'ESKİ AD')"));
    // Requests recorded by an earlier test would spoil the checks that one request, or none, was
    // sent.
    m_medula.ClearRequests();
  }

  // The other installation's connection is asked for with F4 in its box: the servers are
  // written as the settings take them (a primary and its standby, each with its port), a
  // string naming several is shown back in that form, a port no server has is refused.
  void referenceServers_data()
  {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");  // empty: left as shown
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("hosts");
    QTest::addColumn<QString>("port");  // libpq's port value
    QTest::addColumn<QString>("attrs");
    const QString eski = QStringLiteral("host=eski;port=5433;dbname=fiyat;user=u;");
    // A single server is shown by its name alone, without the port. Accepting the dialog untouched
    // must still keep port 5433.
    QTest::newRow("one server") << eski << "eski"
                                << ""
                                << ""
                                << "eski"
                                << "5433"
                                << "";
    // libpq takes hosts and ports as two lists matched by position, so "ana:5432,yedek:5433"
    // becomes hosts "ana,yedek" and ports "5432,5433". With several hosts, read-write makes it
    // settle on the server that accepts writes, that is the primary.
    QTest::newRow("primary and standby") << eski << "eski"
                                         << "ana:5432,yedek:5433"
                                         << ""
                                         << "ana,yedek"
                                         << "5432,5433"
                                         << "read-write";
    // The string given has no session attribute. Accepting the dialog as shown adds read-write,
    // since there are two hosts.
    QTest::newRow("shown back") << "host=a,b;port=5432,5433;dbname=fiyat;user=u;"
                                << "a:5432,b:5433"
                                << ""
                                << ""
                                << "a,b"
                                << "5432,5433"
                                << "read-write";
    // A TCP port ends at 65535, so 99999 is refused. The last columns repeat the old server and
    // port because a refused entry must leave the connection box as it was.
    QTest::newRow("no such port") << eski << "eski"
                                  << "ana:99999"
                                  << "error: \"Sunucu\": \"ana:99999\" geçerli bir sunucu ya da port değil."
                                  << "eski"
                                  << "5433"
                                  << "";
  }
  void referenceServers()
  {
    QFETCH(QString, current);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, hosts);
    QFETCH(QString, port);
    QFETCH(QString, attrs);
    TFakePrompter p;
    TFormFiyatYukleF f(nullptr, m_dm.get());
    f.show();
    QVERIFY(EtkinPencere(&f));
    UstuneYaz(f.EditConn, current);
    QString gosterilen;
    // The F4 key press below does not return until the dialog is closed, so the steps inside the
    // dialog are queued first and run from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // A failed check in here returns only from the lambda, which is why the shown text is kept
      // in a variable and compared after the dialog has closed.
      QVERIFY(d);
      auto* sunucu = d->findChild<QLineEdit*>(QStringLiteral("EditSunucu"));
      QVERIFY(sunucu);
      gosterilen = sunucu->text();
      if (!typed.isEmpty())
        UstuneYaz(sunucu, typed);
      QPushButton* tamam = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      QTest::mouseClick(tamam, Qt::LeftButton);
      // An accepted dialog is hidden by now. One that refused its entry is still open and has to
      // be closed here, or the key press that opened it would never return.
      if (d->isVisible())
        d->reject();  // refused: the dialog stayed
    });
    QTest::keyClick(f.EditConn, Qt::Key_F4);
    QCOMPARE(gosterilen, shown);
    QCOMPARE(p.Messages.join(QLatin1Char('|')), message);
    // The text is parsed and compared field by field, so the order of the keys in the string does
    // not matter. Database and user were not touched in the dialog and must come through
    // unchanged.
    const TConnectParams c = TConnectParams::Parse(f.EditConn->text());
    QCOMPARE(c.Host, hosts);
    QCOMPARE(c.PortText(), port);
    QCOMPARE(c.TargetSessionAttrs, attrs);
    QCOMPARE(c.Database, QStringLiteral("fiyat"));
    QCOMPARE(c.User, QStringLiteral("u"));
  }

  void codesAndPricesFromAWorkbook()
  {
    TFakePrompter p;
    // Each row is a case of its own: a code without its point that exists already, a five-digit
    // code, a service without a price, a row without a code, and a price in Turkish writing held
    // as text.
    const QString file = Workbook(m_dir.path(), {{QStringLiteral("KODU"), QStringLiteral("ISLEM_ADI"), QStringLiteral("ACIKLAMA"),
                                                  QStringLiteral("FIYAT")},
                                                 {QStringLiteral("530010"), QStringLiteral("HEMOGRAM"), {}, QStringLiteral("45.5")},
                                                 {QStringLiteral("53001"), QStringLiteral("KISA KOD"), {}, QStringLiteral("12")},
                                                 {QStringLiteral("530.020"), QStringLiteral("FİYATSIZ"), {}, {}},
                                                 {{}, QStringLiteral("KODSUZ"), {}, QStringLiteral("9")},
                                                 {QStringLiteral("530030"), QStringLiteral("VİRGÜLLÜ"), {}, QStringLiteral("1.234,50")}});
    // Of the five rows, 530010 finds service 900 and the one without a code is passed over, so
    // three services are added: 53001, 530.020 and 530.030.
    const int services = Count(QStringLiteral("TBL_HIZMET"));
    {
      auto f = Screen(file);
      Bas(*f, f->ActionGoster);
      QVERIFY(f->ActionYukle->isEnabled());
      // The preview counts each row under the headers, including the one without a code that the
      // load later passes over.
      QCOMPARE(f->VeriSatirSayisi(), 5);
      p.Answers << 1;
      Bas(*f, f->ActionYukle);
      QCOMPARE(p.Last(), QStringLiteral("info: Fiyat yükleme işlemi tamamlandı."));
      QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("530010 - HEMOGRAM")));
    }
    // 530010 is the existing 530.010; 53001 stays as it is; the row without a code is passed.
    QCOMPARE(Count(QStringLiteral("TBL_HIZMET")), services + 3);
    // The workbook calls this service "HEMOGRAM". The load adds its price but leaves the name of
    // an existing service alone.
    QCOMPARE(Value(QStringLiteral("select ACK from TBL_HIZMET where REF = 900")).toString(), QStringLiteral("ESKİ AD"));
    QCOMPARE(Price(QStringLiteral("530.010")).toDouble(), 45.5);
    QCOMPARE(Price(QStringLiteral("53001")).toDouble(), 12.0);
    // In "1.234,50" the point groups thousands and the comma starts the decimals, so the stored
    // price is 1234.5 and not 1.234.
    QCOMPARE(Price(QStringLiteral("530.030")).toDouble(), 1234.5);
    QVERIFY(Price(QStringLiteral("530.020")).isNull());  // the service only
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HIZMET where KOD = '530.020'")).toInt(), 1);
    // The workbook has no KDV column, so the 8 is filled in by the load itself.
    QCOMPARE(Value(QStringLiteral("select KDV from TBL_HIZMET_FIYAT limit 1")).toDouble(), 8.0);
    // A second load changes the prices in place.
    const int prices = Count(QStringLiteral("TBL_HIZMET_FIYAT"));
    // With every price set to 1, a 45.5 found after the next load can only come from that load.
    Exec(QStringLiteral("update TBL_HIZMET_FIYAT set KURUM_FIYAT = 1"));
    {
      auto f = Screen(file);
      Load(*f, p);
    }
    // The same number of rows shows that the price was updated for its service, type and date and
    // not added a second time.
    QCOMPARE(Count(QStringLiteral("TBL_HIZMET_FIYAT")), prices);
    QCOMPARE(Price(QStringLiteral("530.010")).toDouble(), 45.5);
    // Unticked, an existing price stays; a missing one is still added.
    Exec(QStringLiteral("update TBL_HIZMET_FIYAT set KURUM_FIYAT = 1"));
    // Only service 900 loses its price. After the unticked load 53001 must still be at 1, while
    // 530.010 gets its 45.5 again.
    Exec(QStringLiteral("delete from TBL_HIZMET_FIYAT where HIZMET_REF = 900"));
    {
      auto f = Screen(file);
      f->CheckBoxGuncelle->setFocus();
      // The space key turns the box over, so the check that follows also proves that it starts
      // ticked.
      QTest::keyClick(f->CheckBoxGuncelle, Qt::Key_Space);
      QVERIFY(!f->CheckBoxGuncelle->isChecked());
      Load(*f, p);
    }
    QCOMPARE(Price(QStringLiteral("53001")).toDouble(), 1.0);
    QCOMPARE(Price(QStringLiteral("530.010")).toDouble(), 45.5);
  }

  // A date cell of the workbook (the days since 30.12.1899 in the file) shows in the preview
  // as its date, as does a date of another database; prices and codes stay as they are.
  void datesShowAsDates()
  {
    const QString file = m_dir.filePath(QStringLiteral("tarihli.xlsx"));
    {
      lxw_workbook* wb = workbook_new(file.toLocal8Bit().constData());
      lxw_worksheet* ws = workbook_add_worksheet(wb, "Fiyatlar");
      lxw_format* gun = workbook_add_format(wb);
      // A workbook stores a date as a plain number, and only the cell's number format tells that
      // it is one. 1.7.2026 is stored as 46204, and without this format it would be an ordinary
      // number.
      format_set_num_format(gun, "dd.mm.yyyy");
      lxw_format* saat = workbook_add_format(wb);
      format_set_num_format(saat, "dd.mm.yyyy hh:mm");
      const char* basliklar[] = {"KODU", "ISLEM_ADI", "FIYAT", "GECERLILIK_TARIHI", "KAYIT_TRH"};
      for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 0, c, basliklar[c], nullptr);
      worksheet_write_string(ws, 1, 0, "530010", nullptr);
      worksheet_write_string(ws, 1, 1, "HEMOGRAM", nullptr);
      worksheet_write_number(ws, 1, 2, 45.5, nullptr);
      lxw_datetime d1 = {2026, 7, 1, 0, 0, 0};
      worksheet_write_datetime(ws, 1, 3, &d1, gun);
      // The time of day is the fraction of the day number: 14:30 is 14.5 / 24, so this cell holds
      // about 46203.604. The preview must then show hours and minutes, while the midnight value
      // beside it shows the date alone.
      lxw_datetime d2 = {2026, 6, 30, 14, 30, 0};
      worksheet_write_datetime(ws, 1, 4, &d2, saat);
      workbook_close(wb);
    }
    TFakePrompter p;
    auto f = Screen(file);
    Bas(*f, f->ActionGoster);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    QAbstractItemModel* m = f->cxGrid->model();
    QCOMPARE(m->rowCount(), 1);
    // The preview keeps the sheet's column order, so the numbers used below are the places in
    // basliklar: 0 is KODU, 2 FIYAT, 3 GECERLILIK_TARIHI and 4 KAYIT_TRH.
    const auto hucre = [m](int c) { return m->index(0, c).data().toString(); };
    QCOMPARE(hucre(0), QStringLiteral("530010"));
    QCOMPARE(hucre(2), QStringLiteral("45.5"));
    QCOMPARE(hucre(3), QStringLiteral("01.07.2026"));
    QCOMPARE(hucre(4), QStringLiteral("30.06.2026 14:30"));
  }

  // A price that is no amount: words, a cell holding a value no price has (not a number,
  // infinite), a number beyond any double.
  void aBadRowLeavesEverythingAsItWas_data()
  {
    QTest::addColumn<QString>("fiyat");
    // The price as the error message quotes it. It differs from the value given for "nan" and
    // "inf", which Workbook writes as number cells and which come back in capitals.
    QTest::addColumn<QString>("gosterilen");
    QTest::newRow("words") << "on lira"
                           << "on lira";
    QTest::newRow("nan") << "nan"
                         << "NAN";
    QTest::newRow("inf") << "inf"
                         << "INF";
    QTest::newRow("-inf") << "-inf"
                          << "-INF";
    // A double ends near 1.8e308, so the conversion in Workbook fails and the value reaches the
    // import as text, just as it was typed.
    QTest::newRow("too large") << "1e400"
                               << "1e400";
  }
  void aBadRowLeavesEverythingAsItWas()
  {
    QFETCH(QString, fiyat);
    QFETCH(QString, gosterilen);
    TFakePrompter p;
    // The first row is good and the second is bad, so a load that stored row by row would leave
    // 700001 behind.
    const QString file = Workbook(m_dir.path(), {{QStringLiteral("KODU"), QStringLiteral("ISLEM_ADI"), QStringLiteral("FIYAT")},
                                                 {QStringLiteral("700001"), QStringLiteral("BİR"), QStringLiteral("10")},
                                                 {QStringLiteral("700002"), QStringLiteral("İKİ"), fiyat}});
    const int services = Count(QStringLiteral("TBL_HIZMET"));
    auto f = Screen(file);
    Load(*f, p);
    // The row number counts data rows without the headers, so "İKİ", on the third line of the
    // sheet, is row 2.
    QCOMPARE(p.Last(), QStringLiteral("error: 2. satırın fiyatı okunamadı: \"%1\"").arg(gosterilen));
    QCOMPARE(Count(QStringLiteral("TBL_HIZMET")), services);
    QCOMPARE(Count(QStringLiteral("TBL_HIZMET_FIYAT")), 0);
    // A failed load must also end its transaction. One left open would take in whatever the same
    // connection wrote next.
    QCOMPARE(m_dm->TransactionCount, 0);
  }

  // A price written as text: the Turkish or the machine's way; "nan" and "inf" are no price.
  void priceTexts_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<bool>("okunur");
    QTest::addColumn<double>("fiyat");
    QTest::newRow("point") << "45.5" << true << 45.5;
    QTest::newRow("Turkish") << "1.234,50" << true << 1234.5;
    // Blanks are dropped at both ends and between the digits, where they group thousands: " 1
    // 234,50 " reads as 1234.5.
    QTest::newRow("blanks") << " 1 234,50 " << true << 1234.5;
    // Without a comma the point is the decimal sign, and the exponent is applied: 1.5 times 100 is
    // 150.
    QTest::newRow("exponent") << "1.5E2" << true << 150.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("-inf") << "-inf" << false << 0.0;
    QTest::newRow("words") << "on lira" << false << 0.0;
  }
  void priceTexts()
  {
    QFETCH(QString, metin);
    QFETCH(bool, okunur);
    QFETCH(double, fiyat);
    double okunan = 0;
    // The result tells whether the text is a price, and the amount comes back through the second
    // argument. It is compared only for a readable text, so nothing is laid down about its value
    // after a refusal.
    QCOMPARE(TFormFiyatYukleF::FiyatOku(metin, okunan), okunur);
    if (okunur)
      QCOMPARE(okunan, fiyat);
  }

  void sourceMessages_data()
  {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no source") << "none"
                               << "error: Bağlantı dizesi veya excel dosyası alanlarından birine değer girmelisiniz.";
    QTest::newRow("no price column") << "column"
                                     << "FIYAT";
    QTest::newRow("no date") << "date"
                             << "error: Fiyat tarihi girilmemiş!";
  }
  void sourceMessages()
  {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    TFakePrompter p;
    // Both other kinds use a workbook with a code and a name but no FIYAT column. For "column"
    // that is the fault to be reported. For "date" it plays no part, since that case takes the
    // MEDULA way.
    const QString file = kind == QLatin1String("none")
                             ? QString()
                             : Workbook(m_dir.path(), {{QStringLiteral("KODU"), QStringLiteral("ISLEM_ADI")},
                                                       {QStringLiteral("1"), QStringLiteral("A")}});
    auto f = Screen(file);
    if (kind == QLatin1String("date")) {
      f->EditTarih->clear();
      // The missing date must be noticed before the service is called, which the check for no
      // recorded requests at the end confirms.
      f->ActionYukleMeduladanExecute();
    } else {
      f->ActionGosterExecute();
    }
    // Only a part of the message is looked for, because the missing column case names just the
    // column and not the whole sentence.
    QVERIFY2(p.Last().contains(message), qPrintable(p.Last()));
    QVERIFY(!f->ActionYukle->isEnabled());
    QVERIFY(m_medula.Requests().isEmpty());
  }

  void onlyTheChosenDayAndTypeOfAnotherDatabase()
  {
    // An empty connection string means that the extra database could not be made.
    const QString other = TTestDatabase::CreateExtra(QStringLiteral("fiyatkaynak"));
    QVERIFY(!other.isEmpty());
    {
      TKorConnection c(QStringLiteral("kaynak"));
      c.SetConnectionString(other);
      c.Open();
      // Only the tables and columns needed as a price source are created, so a preview query that
      // reads another column of these tables would fail here.
      c.Exec(QStringLiteral("create table TBL_HIZMET (REF integer primary key, KOD varchar(20), ACK varchar(250), "
                            "HIZMET_GRUP_REF integer)"));
      c.Exec(QStringLiteral("create table TBL_HIZMET_FIYAT (REF integer primary key, HIZMET_REF integer, TRH timestamp(3), "
                            "FIYAT_TURU integer, KURUM_FIYAT double precision)"));
      c.Exec(QStringLiteral("insert into TBL_HIZMET values (1, '600.001', 'UZAK BİR', null), (2, '600.002', 'UZAK İKİ', null)"));
      // Rows 1 and 4 fit type 2 on 1.7.2026. Row 2 is of type 1 and row 3 of another day. Service
      // 600.002 has all three kinds, so a missing filter would show as a third preview row or as
      // 60 or 70 in place of 80.
      c.Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT values (1, 1, '2026-07-01', 2, 50), (2, 2, '2026-07-01', 1, 60), "
                            "(3, 2, '2026-06-01', 2, 70), (4, 2, '2026-07-01', 2, 80)"));
    }
    TFakePrompter p;
    auto f = Screen(QString(), other);
    f->ActionGosterExecute();
    QCOMPARE(f->VeriSatirSayisi(), 2);
    // Its dates read as dates.
    QAbstractItemModel* m = f->cxGrid->model();
    // The column is looked up by its header, so the test does not depend on the order in which the
    // query returns its columns.
    int trh = -1;
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("TRH"))
        trh = c;
    QVERIFY(trh >= 0);
    QCOMPARE(m->index(0, trh).data().toString(), QStringLiteral("01.07.2026"));
    p.Answers << 1;
    f->ActionYukleExecute();
    QCOMPARE(Price(QStringLiteral("600.001")).toDouble(), 50.0);
    QCOMPARE(Price(QStringLiteral("600.002")).toDouble(), 80.0);
    QCOMPARE(Count(QStringLiteral("TBL_HIZMET_FIYAT")), 2);
  }

  void fromMedula()
  {
    CurrentParam.M3_Tesis_Kodu = kTesis;
    CurrentParam.M3_Password = kSifre;
    CurrentParam.M3_YardimciIslemlerWS = m_medula.Url(QStringLiteral("/medula/hastane/yardimciIslemlerWS"));
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (900, '000900', 'KENDİ GRUBU', 0)"));
    // Service 900 is given a group before the load, so that a group taken from the SUT type would
    // be noticed as a change.
    Exec(QStringLiteral("update TBL_HIZMET set HIZMET_GRUP_REF = 900 where REF = 900"));
    // The three rows are a service that exists, a new one of type 8, which has a class, and a new
    // one of type 11, which has none.
    m_medula.Answer(QStringLiteral("guncelSutKodlari"),
                    SutAnswer(QStringLiteral("0000"), {{QStringLiteral("530010"), QStringLiteral("HEMOGRAM"), QStringLiteral("45.5"), 8},
                                                       {QStringLiteral("801001"), QStringLiteral("TAM KAN"), QStringLiteral("12"), 8},
                                                       {QStringLiteral("900001"), QStringLiteral("BİLİNMEZ"), QStringLiteral("3"), 11}}));
    TFakePrompter p;
    auto f = Screen(QString());
    p.Answers << 1;
    f->ActionYukleMeduladanExecute();
    QCOMPARE(p.Last(), QStringLiteral("info: Fiyat yükleme işlemi tamamlandı."));
    QCOMPARE(m_medula.Requests().size(), 1);
    SOAP_GOLDEN(QStringLiteral("guncelSutKodlari_request.xml"), m_medula.Requests()[0].body);
    // Type 8 files a new service under "Laboratuvar" with class 1; a service with a group keeps it.
    QCOMPARE(Value(QStringLiteral("select G.ACK || '/' || G.GRUP from TBL_HIZMET H join TBL_HIZMET_GRUP G on G.REF = "
                                  "H.HIZMET_GRUP_REF where H.KOD = '801.001'"))
                 .toString(),
             QStringLiteral("Laboratuvar/1"));
    QCOMPARE(Value(QStringLiteral("select HIZMET_GRUP_REF from TBL_HIZMET where REF = 900")).toInt(), 900);
    // SutTuruSinifi gives -1 for type 11, so the service is added without a group, and the log
    // names the type.
    QVERIFY(Value(QStringLiteral("select HIZMET_GRUP_REF from TBL_HIZMET where KOD = '900.001'")).isNull());
    QCOMPARE(Price(QStringLiteral("530.010")).toDouble(), 45.5);
    const QString log = f->MemoLog->toPlainText();
    QVERIFY(log.contains(QStringLiteral("*** BULUNAN SUT KODLARI (3 Adet) ***")));
    // The log writes the amount in the Turkish way with two decimals, so the 45.5 of the answer
    // appears as 45,50.
    QVERIFY(log.contains(QStringLiteral("Fiyat: 45,50")));
    QVERIFY(log.contains(QStringLiteral("SUT türü 11")));
    QVERIFY(log.contains(QStringLiteral("GÖNDERİLEN XML KODLARI")) && log.contains(QStringLiteral("CEVAP OLARAK GELEN XML KODLARI")));
    // The request is logged but the password must not be. The second search covers the escaped
    // form, in which the raw text would not be found.
    QVERIFY(!log.contains(kSifre) && !log.contains(QStringLiteral("gizli&amp;")));
  }

  // A service the SUT list brings for the first time is active at once: its code typed into
  // the visit record's search and Enter adds its line at the price just loaded.
  void aNewServiceIsFoundOnTheVisitRecord()
  {
    CurrentParam.M3_YardimciIslemlerWS = m_medula.Url(QStringLiteral("/medula/hastane/yardimciIslemlerWS"));
    m_medula.Answer(QStringLiteral("guncelSutKodlari"),
                    SutAnswer(QStringLiteral("0000"), {{QStringLiteral("801002"), QStringLiteral("SEDİMANTASYON"), QStringLiteral("7.25"), 8}}));
    TFakePrompter p;
    {
      // The price screen is closed at the end of this block, so the visit record opened later can
      // get the new service only from the database.
      auto f = Screen(QString());
      p.Answers << 1;
      f->ActionYukleMeduladanExecute();
      QCOMPARE(p.Last(), QStringLiteral("info: Fiyat yükleme işlemi tamamlandı."));
    }
    // It starts as every new service does.
    QCOMPARE(Value(QStringLiteral("select concat_ws('|', DURUM, SNET_DURUM, MSVS_DURUM) from TBL_HIZMET where KOD = '801.002'"))
                 .toString(),
             QStringLiteral("0|9|9"));
    // A visit of 2 July under a social security priced by type 2.
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, FIYAT_TURU, SIRANO) values (990, 'İKİNCİ KURUM', 2, 99) "
                        "on conflict (REF) do nothing"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, EVADR1, CEPTEL) values (990, 'DENEME', 'HASTA', 'GÜL SOKAK 1', '05321112233') on conflict (REF) do nothing"));
    Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET where HSTKABUL_REF = 990"));
    Exec(QStringLiteral("delete from TBL_HSTKABUL where REF = 990"));
    // The visit is one day after the price date, so the price has to be found as the one in force
    // and not by an equal date. SOS_GUV_REF leads to the social security above and so to price
    // type 2.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, SOS_GUV_REF, GEL_NEDEN, MEDULA_CALISMA_DURUMU) "
                        "values (990, 990, '2026-07-02', '09:00', 990, 0, 1)"));
    // The screen is created by its registered name and without a parent, so the pointer here owns
    // it.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM3F"), nullptr));
    QVERIFY(w);
    w->setProperty("HastaKabulRef", 990);
    w->show();
    auto* frame = w->findChild<TFrameMuayeneBilgisi*>();
    auto* sayfalar = w->findChild<QTabWidget*>(QStringLiteral("PageControlIslem"));
    QVERIFY(frame && sayfalar && QTest::qWaitForWindowActive(w.get()));
    // The search box can take the focus only when its tab page is showing, so the page is chosen
    // first.
    sayfalar->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("TabSheetMuayene")));
    frame->EditArama->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), frame->EditArama);
    QTest::keyClicks(frame->EditArama, QStringLiteral("801.002"));
    QTest::keyClick(frame->EditArama, Qt::Key_Return);
    // One value checks the whole way: the line was added to this visit, for this service, at the
    // 7.25 loaded under type 2.
    QCOMPARE(Value(QStringLiteral("select HIZMET_KOD || '/' || KURUM_FIYAT from TBL_ALINAN_HIZMET where HSTKABUL_REF = 990"))
                 .toString(),
             QStringLiteral("801.002/7.25"));
    QVERIFY2(p.Messages.filter(QStringLiteral("error")).isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    // The screen is closed before the rows it shows are deleted.
    w.reset();
    Exec(QStringLiteral("delete from TBL_CHISLEM where CARI_REF = 990"));
    Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET where HSTKABUL_REF = 990"));
  }

  // What the list brings new still meets the service and group screens' rules: a service
  // without a name is named by its code, and a new group's code passes over one typed already.
  void newRowsMeetTheScreensRules()
  {
    CurrentParam.M3_YardimciIslemlerWS = m_medula.Url(QStringLiteral("/medula/hastane/yardimciIslemlerWS"));
    // The next group key is 951, and a group typed on the screen has its code.
    Exec(QStringLiteral("delete from TBL_HIZMET_GRUP where ACK = 'Laboratuvar'"));
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (950, '000951', 'ELLE YAZILAN', 0)"));
    // After setval the next key drawn is 951. to_regclass gives null for a sequence that does not
    // exist, so the where clause skips the call instead of raising an error.
    Exec(QStringLiteral("select setval(to_regclass('tbl_hizmet_grup_ref_seq'), 950) where to_regclass('tbl_hizmet_grup_ref_seq') "
                        "is not null"));
    m_medula.Answer(QStringLiteral("guncelSutKodlari"),
                    SutAnswer(QStringLiteral("0000"), {{QStringLiteral("801003"), QString(), QStringLiteral("4"), 8}}));
    TFakePrompter p;
    auto f = Screen(QString());
    p.Answers << 1;
    f->ActionYukleMeduladanExecute();
    QCOMPARE(p.Last(), QStringLiteral("info: Fiyat yükleme işlemi tamamlandı."));
    QCOMPARE(Value(QStringLiteral("select ACK from TBL_HIZMET where KOD = '801.003'")).toString(), QStringLiteral("801.003"));
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("801.003 kodlu hizmetin adı yok: kodu ad olarak yazıldı.")));
    // The new group gets key 951, whose own code 000951 is taken by group 950, so the code moves
    // on to 000952 while the key stays 951.
    QCOMPARE(Value(QStringLiteral("select G.REF || '/' || G.KOD || '/' || G.ACK from TBL_HIZMET H join TBL_HIZMET_GRUP G "
                                  "on G.REF = H.HIZMET_GRUP_REF where H.KOD = '801.003'"))
                 .toString(),
             QStringLiteral("951/000952/Laboratuvar"));
    // Gives the largest number of groups that share one code, ignoring case. A result of 1 means
    // that no code is used twice.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HIZMET_GRUP group by upper(KOD) order by 1 desc limit 1")).toInt(), 1);
  }

  void aMedulaRefusalWritesNothing()
  {
    CurrentParam.M3_YardimciIslemlerWS = m_medula.Url(QStringLiteral("/medula/hastane/yardimciIslemlerWS"));
    // The answer carries a good price along with the refusal code 1234, so the empty price table
    // shows that the code is heeded before any row is used.
    m_medula.Answer(QStringLiteral("guncelSutKodlari"),
                    SutAnswer(QStringLiteral("1234"), {{QStringLiteral("530010"), QStringLiteral("HEMOGRAM"), QStringLiteral("45.5"), 8}}));
    const int services = Count(QStringLiteral("TBL_HIZMET"));
    TFakePrompter p;
    auto f = Screen(QString());
    p.Answers << 1;
    f->ActionYukleMeduladanExecute();
    QCOMPARE(p.Last(), QStringLiteral("error: MEDULA: (1234) Mesaj"));
    QCOMPARE(Count(QStringLiteral("TBL_HIZMET")), services);
    QCOMPARE(Count(QStringLiteral("TBL_HIZMET_FIYAT")), 0);
  }

  void sutCodes()
  {
    // Six digits get a point after the third, a code that has its point is returned as it is, and
    // five digits are left alone because they do not make a full code.
    QCOMPARE(TFormFiyatYukleF::SutKoduDuzenle(QStringLiteral("530010")), QStringLiteral("530.010"));
    QCOMPARE(TFormFiyatYukleF::SutKoduDuzenle(QStringLiteral("530.010")), QStringLiteral("530.010"));
    QCOMPARE(TFormFiyatYukleF::SutKoduDuzenle(QStringLiteral("53001")), QStringLiteral("53001"));
    QCOMPARE(TFormFiyatYukleF::SutTuruSinifi(8), 1);
    // -1 stands for a type without a class. fromMedula relies on it for its type 11 service, which
    // stays without a group.
    QCOMPARE(TFormFiyatYukleF::SutTuruSinifi(11), -1);
  }
};

// Supplies main with the application object the widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(test_fiyatyuklef)
#include "test_fiyatyuklef.moc"
