/*
 * Checks accrual closing from the list of pending groups to payment, cancelling, printing and
 * export, against a live test schema. The institutions, units and settings are loaded once and
 * shared, while invoices and accruals are cleared before each test. Closing tests add open
 * invoices and press through the modal dialog; the printing and export tests insert an accrual
 * that is already closed and so need no dialog. Modal windows are answered by callbacks that must
 * be registered before the click that opens them. Messages land in a fake prompter and are
 * compared as text with an "info:" or "error:" prefix, and most results are read back by SQL.
 */
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "FaturaBosalt.h"
#include "KayitliEkran.h"
#include "KorConnection.h"
#include "KorText.h"
#include "KorWorkbook.h"
#include "OnModal.h"
#include "../core/ReportFixture.h"
#include "ReportM.h"
#include "TestDatabase.h"
#include "ScreenRegistry.h"
#include "ThkKapa.h"
#include "TopThk.h"
#include "TestSql.h"

#include <QApplication>
#include <QDateEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// Accrual closing: groups of open kind-7 invoices, the closing dialog, cancel, paying and the
// search for accruals left without invoices.
class TestThkKapa : public QObject, TTestSql {
  Q_OBJECT
  std::unique_ptr<TRM> m_rm;
  // Holds the PDFs and workbooks the tests write; the directory is removed together with the test
  // object.
  QTemporaryDir m_dir;

  // Exports the report and returns its text. Each call writes the same file name, so a later
  // export replaces the earlier one. A null report or a failed export comes back as text starting
  // with HATA, which makes the caller's contains check fail and print the reason.
  QString Pdf(TKorReport* r)
  {
    if (!r)
      return QStringLiteral("HATA");
    const QString pdf = m_dir.filePath(QStringLiteral("thk.pdf"));
    if (!r->ExportPdf(pdf))
      return QStringLiteral("HATA: ") + r->ErrorText();
    QProcess text;
    // The final "-" sends the text to standard output, where it is read below; -layout keeps the
    // page's columns in place.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(20000);
    return QString::fromUtf8(text.readAllStandardOutput());
  }

  // Adds an open, unpaid invoice whose number is its REF. A unit with alt 0 falls into the group
  // of the unit's own sub-institution, so unit 11 leads to İLÇE MEM. With birim 0 and alt set it
  // is a bulk invoice that belongs straight to that sub-institution.
  void Fatura(int ref, int tipi, int birim, int alt, double tutar, const QString& trh = QStringLiteral("2026-02-10"))
  {
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, BIRIM_REF, KURUM_ALT_REF, TUTAR, TRH, AK, ODEME, HSTKABUL_REF) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?::timestamp, 0, 0, -1)"),
         {ref, QString::number(ref), tipi, birim, alt, tutar, trh});
  }
  // Closes the current group, answering the dialog (and reading it) with Uygula or Vazgeç.
  bool Kapa(TFormThkKapa& f, bool uygula, QStringList* dialog = nullptr)
  {
    // Must be set up before the click below: that click returns only when the dialog has closed,
    // so nothing after it could answer.
    OnModal([&](QWidget* m) {
      auto* d = qobject_cast<TFormTopThk*>(m);
      QVERIFY(d);
      // Seven texts in the order closingAGroup compares: title, duty, net, the first two extra
      // texts, then "1" or "0" for whether each of those two fields is read-only.
      if (dialog)
        *dialog << d->windowTitle() << d->EditDamga->text() << d->EditNet->text() << d->Ek(1) << d->Ek(2)
                << QString::number(d->EditEk[0]->isReadOnly()) << QString::number(d->EditEk[1]->isReadOnly());
      // "Ek 3:" typed; "Uygula" or "Vazgeç" pressed.
      // The dialog is the active window before its keys go in.
      QTRY_VERIFY(d->isActiveWindow());
      QTest::mouseClick(d->EditEk[2], Qt::LeftButton);
      TypeText(d->EditEk[2], QStringLiteral("şubat"));
      QTest::mouseClick(uygula ? d->BtnUygula : d->BtnVazgec, Qt::LeftButton);
    });
    // The result is whether an accrual row was added, so a cancelled dialog and a closing that was
    // refused both return false.
    const int once = Value(QStringLiteral("SELECT count(*) FROM TBL_TAHAK")).toInt();
    QTest::mouseClick(f.BtnHesapKapa, Qt::LeftButton);
    return Value(QStringLiteral("SELECT count(*) FROM TBL_TAHAK")).toInt() > once;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser = TCurrentUser();
    CurrentUser.Ref = 1;
    CurrentUser.ID = QStringLiteral("BOSS");
    CurrentUser.UserType = 2;
    // The fixture uses fixed keys, so rows left by an earlier run are removed before the inserts
    // below take the same numbers.
    Exec(QStringLiteral("DELETE FROM TBL_KURUM_ALT WHERE REF IN (1, 2)"));
    Exec(QStringLiteral("DELETE FROM TBL_KURUM_BRM WHERE REF IN (11, 12)"));
    Exec(QStringLiteral("DELETE FROM TBL_KURUM_BRM_TUR WHERE REF = 3"));
    Exec(QStringLiteral("DELETE FROM TBL_KURUM WHERE REF = 1"));
    Exec(QStringLiteral("DELETE FROM TBL_SAYMANLIK WHERE REF = 1"));
    Exec(QStringLiteral("INSERT INTO TBL_SAYMANLIK (REF, ACK) VALUES (1, 'MERKEZ SAYMANLIĞI')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM (REF, ACK, SAYMANLIK_REF) VALUES (1, 'MİLLİ EĞİTİM', 1)"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_ALT (REF, ACK, KURUM_REF) VALUES (1, 'İLÇE MEM', 1), (2, 'ZİRAAT ODASI', 1)"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM_TUR (REF, ACK) VALUES (3, 'İLKOKUL')"));
    // Invoices reach their group and type through these units: 11 gives İLÇE MEM with type 3, 12
    // gives ZİRAAT ODASI without a type. The name of unit 12 is also what the unit filter test
    // searches for.
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, ACK, ALT_KURUM_REF, TUR) VALUES (11, 'ATATÜRK İO', 1, 3), "
                        "(12, 'ODA BİRİMİ', 2, NULL)"));
    // The update below needs a row to change, so one is added only when the table is empty.
    if (Value(QStringLiteral("SELECT count(*) FROM TBL_PARAM")).toInt() == 0)
      Exec(QStringLiteral("INSERT INTO TBL_PARAM (REF) VALUES (1)"));
    // The rate gives a duty of 10 on 1000. The codes 03.05 and 600.01 come back in memorandumRows
    // as the details of accounts 630 and 830.
    Exec(QStringLiteral("UPDATE TBL_PARAM SET DAMGA_ORAN = 0.01, EKONOMIK = '03.05', AYRINTI = '600.01'"));
  }
  void cleanup()
  {
    // The global pointer is cleared before its object is freed, so it never points at a destroyed
    // module. This runs after failed tests too, which is why tests that create the module leave
    // freeing it to this method.
    RM = nullptr;
    m_rm.reset();
  }
  void init()
  {
    // Invoices go before accruals because they carry the accrual's number in KAPANO.
    FaturalariBosalt(m_dm->AppConnection);
    Exec(QStringLiteral("DELETE FROM TBL_TAHAK"));
  }

  void budgetMonthInTurkish()
  {
    // The day does not reach the text: the 5th and the 31st both give month and year only.
    QCOMPARE(TFormThkKapa::ButceAck(QDate(2026, 1, 5)), QStringLiteral("Oca-2026"));
    QCOMPARE(TFormThkKapa::ButceAck(QDate(2026, 8, 31)), QStringLiteral("Ağu-2026"));
  }

  // 1000 at 0.01: duty 10, net 990; only the group's kind-7 invoices close.
  void closingAGroup()
  {
    Fatura(1, 7, 11, 0, 300);
    Fatura(2, 7, 11, 0, 300);
    Fatura(3, 7, 11, 0, 400);
    Fatura(4, 6, 11, 0, 50);  // another kind
    Fatura(5, 7, 0, 2, 80);   // a bulk invoice of the other sub-institution
    TFakePrompter p;
    TFormThkKapa f;
    f.FormShow();
    // Showing the form writes the unit's type into the invoices. Invoice 1 has unit 11 and gets
    // type 3; invoice 5 has no unit and stays without one.
    QCOMPARE(Value(QStringLiteral("SELECT OKUL_TIPI FROM TBL_FATURA WHERE REF = 1")).toInt(), 3);
    QCOMPARE(Value(QStringLiteral("SELECT COALESCE(OKUL_TIPI, 0) FROM TBL_FATURA WHERE REF = 5")).toInt(), 0);
    // Five invoices give two groups: 1 to 3 together and 5 alone. Invoice 4 is of kind 6 and is
    // not listed.
    QCOMPARE(f.GridBekleyen->rowCount(), 2);
    QCOMPARE(f.GridBekleyen->item(0, 1)->text(), QStringLiteral("İLÇE MEM"));
    QCOMPARE(f.GridBekleyen->item(0, 2)->text(), QStringLiteral("3"));
    QStringList d;
    // No row is selected first. The first group is current once the form is shown, and after it
    // closes the remaining group takes its place for the next call.
    QVERIFY2(Kapa(f, true, &d), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // The last two values say that the first extra text is read-only and the second can be edited.
    QCOMPARE(d, (QStringList{"İLÇE MEM - (İLKOKUL)", "10,00", "990,00", "3 ADET FATURA", "3 ADET", "1", "0"}));
    QCOMPARE(p.Last(), QStringLiteral("info: 3 adet fatura kapatıldı."));
    QSqlQuery t = m_dm->AppConnection.Exec(QStringLiteral(
        "SELECT REF, KAPANO, HIZMET_REF, TOPLAM, DAMGA_TOP, NET_ODENECEK, EK1, EK2 || '/' || EK3, TURU, ODEME, OKUL_TIPI, EKONOMIK, "
        "BUTCE_ACK, YAZIYLA FROM TBL_TAHAK"));
    QVERIFY(t.next());
    const int n = t.value(0).toInt();
    // The accrual's REF and its closing number are the same value, so n also serves as the KAPANO
    // expected on the invoices.
    QCOMPARE(t.value(1).toInt(), n);
    QCOMPARE(t.value(2).toInt(), 1);
    QCOMPARE(t.value(3).toDouble(), 1000.0);
    QCOMPARE(t.value(4).toDouble(), 10.0);
    QCOMPARE(t.value(5).toDouble(), 990.0);
    QCOMPARE(t.value(6).toString(), QStringLiteral("3 ADET FATURA"));
    QCOMPARE(t.value(7).toString(), QStringLiteral("3 ADET/şubat"));
    QCOMPARE(t.value(8).toString(), QStringLiteral("FATURA"));
    QCOMPARE(t.value(9).toInt(), 0);
    QCOMPARE(t.value(10).toInt(), 3);
    QCOMPARE(t.value(11).toString(), QStringLiteral("03.05"));
    // The budget month follows the server's date, not the February date of the invoices.
    QCOMPARE(t.value(12).toString(), TFormThkKapa::ButceAck(m_dm->ServerNow().date()));
    QVERIFY(!t.value(13).toString().isEmpty());
    t.finish();
    // Each invoice reads as REF:AK:KAPANO. If n were 5, the text would be
    // 1:1:5,2:1:5,3:1:5,4:0:0,5:0:0, with the other kind and the other group untouched.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(REF || ':' || COALESCE(AK, 0) || ':' || COALESCE(KAPANO, 0), ',' "
                                  "ORDER BY REF) FROM TBL_FATURA"))
                 .toString(),
             QStringLiteral("1:1:%1,2:1:%1,3:1:%1,4:0:0,5:0:0").arg(n));
    QCOMPARE(f.GridBekleyen->rowCount(), 1);
    // The bulk invoice closes under its own sub-institution, its type unknown.
    d.clear();
    QVERIFY(Kapa(f, true, &d));
    QCOMPARE(d.value(0), QStringLiteral("ZİRAAT ODASI - (Tür Belirsiz)"));
    // Leaving out n selects the second accrual; its HIZMET_REF is the sub-institution of the bulk
    // invoice.
    QCOMPARE(Value(QStringLiteral("SELECT HIZMET_REF FROM TBL_TAHAK WHERE REF <> ?"), {n}).toInt(), 2);
    QCOMPARE(Value(QStringLiteral("SELECT AK FROM TBL_FATURA WHERE REF = 5")).toInt(), 1);
  }

  void cancelledDialogWritesNothing()
  {
    Fatura(1, 7, 11, 0, 300);
    TFakePrompter p;
    TFormThkKapa f;
    f.FormShow();
    QVERIFY(!Kapa(f, false));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TAHAK")).toInt(), 0);
    QCOMPARE(Value(QStringLiteral("SELECT AK FROM TBL_FATURA")).toInt(), 0);
  }

  // "Kapama No :" is the number the closing stores; a dialog left with "Vazgeç" uses none up.
  // When another workstation closes between the dialog and "Uygula", the closing takes the
  // next number and the user is told both.
  void theNumberShownIsStored()
  {
    Fatura(1, 7, 11, 0, 300);
    Fatura(2, 7, 12, 2, 80);
    TFakePrompter p;
    TFormThkKapa f;
    f.FormShow();
    QStringList gosterilen;
    bool uygula = false, araya = false;
    // Both flags are captured by reference, so changing them between calls turns the same steps
    // from cancelling into applying, and later into applying after another desk has stored a row.
    const auto kapa = [&] {
      OnModal([&](QWidget* m) {
        auto* d = qobject_cast<TFormTopThk*>(m);
        QVERIFY(d);
        gosterilen << d->EditKapaNo->text();
        QTRY_VERIFY(d->isActiveWindow());
        if (araya) {
          // A second data module with its own connection plays the other desk. It takes the number
          // shown in the open dialog before Uygula is pressed, which is the collision the closing
          // has to survive.
          TDM diger;
          diger.Connect(TTestDatabase::ConnectStringWithSchema());
          diger.AppConnection.Exec(QStringLiteral("INSERT INTO TBL_TAHAK (REF, KAPANO, HIZMET_REF, ODEME) VALUES (?, ?, 2, 0)"),
                                   {d->EditKapaNo->text().toInt(), d->EditKapaNo->text().toInt()});
        }
        QTest::mouseClick(uygula ? d->BtnUygula : d->BtnVazgec, Qt::LeftButton);
      });
      QTest::mouseClick(f.BtnHesapKapa, Qt::LeftButton);
    };
    kapa();
    kapa();
    QCOMPARE(gosterilen.size(), 2);
    QCOMPARE(gosterilen[1], gosterilen[0]);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TAHAK")).toInt(), 0);
    uygula = true;
    kapa();
    const int k = gosterilen[2].toInt();
    QCOMPARE(k, gosterilen[0].toInt());
    QCOMPARE(p.Last(), QStringLiteral("info: 1 adet fatura kapatıldı."));
    QCOMPARE(Value(QStringLiteral("SELECT REF || '/' || KAPANO FROM TBL_TAHAK")).toString(), QStringLiteral("%1/%1").arg(k));
    QCOMPARE(Value(QStringLiteral("SELECT KAPANO FROM TBL_FATURA WHERE REF = 1")).toInt(), k);
    // The next group's dialog shows the next number; another desk stores it meanwhile.
    araya = true;
    kapa();
    QCOMPARE(gosterilen[3].toInt(), k + 1);
    // If k were 7, the dialog would show 8, the other desk would store 8 and this closing would be
    // saved as 9. The message names 8 first and then 9.
    QCOMPARE(p.Last(), QStringLiteral("info: 1 adet fatura kapatıldı.\n\nBu arada başka bir iş istasyonu %1 numaralı kapamayı "
                                      "yaptığı için kapama %2 numarasıyla kaydedildi.")
                           .arg(k + 1)
                           .arg(k + 2));
    QCOMPARE(Value(QStringLiteral("SELECT KAPANO FROM TBL_FATURA WHERE REF = 2")).toInt(), k + 2);
    // The other desk's row also has HIZMET_REF 2, so the REF condition is what singles out the row
    // of this closing.
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TAHAK WHERE REF = KAPANO AND HIZMET_REF = 2 AND REF = ?"), {k + 2}).toInt(), 1);
  }

  // The group changed after it was listed: everything rolls back with the error text.
  void changedGroupIsRefused()
  {
    Fatura(1, 7, 11, 0, 300);
    Fatura(2, 7, 11, 0, 300);
    TFakePrompter p;
    TFormThkKapa f;
    f.FormShow();
    Exec(QStringLiteral("UPDATE TBL_FATURA SET TUTAR = 350 WHERE REF = 2"));  // corrected meanwhile
    // Uygula is pressed, but the group was listed with a total of 600 and its invoices now add up
    // to 650. No accrual remains, so Kapa returns false.
    QVERIFY(!Kapa(f, true));
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: Hata oluştu. İşlem durduruldu\n\nOluşan hata:\n")), qPrintable(p.Last()));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TAHAK")).toInt(), 0);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_FATURA WHERE AK = 1")).toInt(), 0);
  }

  // Typed on the registered screen and found with F3: "Kurum Adı :" begins the name, in
  // Turkish capitals; only "Fatura Baş.:" runs to 2050.
  void filters()
  {
    Fatura(1, 7, 11, 0, 300, QStringLiteral("2026-02-10"));
    // The late date keeps this invoice in the list when the start date moves to 1 March 2026,
    // while the February invoice drops out.
    Fatura(2, 7, 0, 2, 80, QStringLiteral("2049-12-30"));
    TFakePrompter p;
    const auto ekran = Ekran<TFormThkKapa>("TFormThkKapa");
    auto* f = ekran.get();
    QVERIFY(f);
    QVERIFY(Goster(f));
    // The names the pending groups list; "Bul (F3)" presses its button as a click does, a
    // moment after the key.
    const auto adlar = [f] {
      QStringList r;
      for (int i = 0; i < f->GridBekleyen->rowCount(); ++i)
        r << f->GridBekleyen->item(i, 1)->text();
      return r;
    };
    const QStringList ikisi{"İLÇE MEM", "ZİRAAT ODASI"};
    QTRY_COMPARE(adlar(), ikisi);
    // Empties the field, types the new text and searches from that same field. An empty text
    // therefore lifts the filter again.
    const auto yaz = [f](QLineEdit* e, const QString& metin) {
      QTest::mouseClick(e, Qt::LeftButton);
      QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(e, Qt::Key_Delete);
      TypeText(e, metin);
      QTest::keyClick(e, Qt::Key_F3);
    };
    yaz(f->EditKurumAdi, QStringLiteral("ilçe"));
    QTRY_COMPARE(adlar(), QStringList{"İLÇE MEM"});
    yaz(f->EditKurumAdi, QString());
    QTRY_COMPARE(adlar(), ikisi);
    // "Birim Adı :" keeps the groups of a sub-institution with a unit named so.
    yaz(f->EditBirimAdi, QStringLiteral("oda"));
    QTRY_COMPARE(adlar(), QStringList{"ZİRAAT ODASI"});
    yaz(f->EditBirimAdi, QString());
    QTRY_COMPARE(adlar(), ikisi);
    QTest::mouseClick(f->EditFatBas, Qt::LeftButton);
    QTest::keyClick(f->EditFatBas, Qt::Key_Home);
    // Home puts the cursor in the day part, and the eight digits then fill day, month and year
    // without separators, giving 1 March 2026.
    QTest::keyClicks(f->EditFatBas, QStringLiteral("01032026"));
    QTest::keyClick(f->EditFatBas, Qt::Key_F3);
    QCOMPARE(f->EditFatBas->date(), QDate(2026, 3, 1));
    QTRY_COMPARE(adlar(), QStringList{"ZİRAAT ODASI"});
  }

  // Paying moves the accrual to "İşlemi Biten"; cancelling reopens its invoices; an accrual
  // whose invoices were deleted is found by "Hata Ara" and cannot be paid.
  void payCancelAndErrorSearch()
  {
    Fatura(1, 7, 11, 0, 300);
    Fatura(2, 7, 0, 2, 80);
    Fatura(3, 7, 11, 0, 20, QStringLiteral("2026-06-01"));  // never closed: no closing number
    TFakePrompter p;
    TFormThkKapa f;
    // The February range keeps invoice 3 out. Without it, the June invoice would join the group of
    // invoice 1, since both have unit 11, and would be closed with it.
    f.EditFatBas->setDate(QDate(2026, 2, 1));
    f.EditFatBit->setDate(QDate(2026, 2, 28));
    f.BulBtnClick();
    QCOMPARE(f.GridBekleyen->rowCount(), 2);
    QVERIFY(Kapa(f, true));
    QVERIFY(Kapa(f, true));
    const int a = Value(QStringLiteral("SELECT KAPANO FROM TBL_FATURA WHERE REF = 1")).toInt();
    const int b = Value(QStringLiteral("SELECT KAPANO FROM TBL_FATURA WHERE REF = 2")).toInt();
    f.TemizleClick();
    f.PageControl->setCurrentIndex(1);
    QCOMPARE(f.GridOdemeBekleyen->rowCount(), 2);
    // The buttons follow the tab: here an accrual can be paid but no group closed, and on the
    // finished tab it can be cancelled but not paid again.
    QVERIFY(f.BtnOdeme->isEnabled() && !f.BtnHesapKapa->isEnabled());
    // Makes the accrual with this number current and returns whether it was found. Paying and
    // cancelling act on the current accrual, so the tests select one before either.
    QVERIFY(f.SeciliTahakkukYap(a));
    QVERIFY(f.OdemeBtnClick());
    QCOMPARE(f.GridOdemeBekleyen->rowCount(), 1);
    f.PageControl->setCurrentIndex(2);
    QCOMPARE(f.GridBiten->rowCount(), 1);
    QVERIFY(!f.BtnOdeme->isEnabled() && f.BtnKapamaIptal->isEnabled());
    QVERIFY(f.SeciliTahakkukYap(a));
    QVERIFY(f.KapIptBtnClick());
    QCOMPARE(p.Last(), QStringLiteral("info: İptal İşlem Tamamlandı.."));
    // A single NULL would make the whole concatenation NULL, so this also shows that cancelling
    // writes real zeros for the closing mark, number and payment.
    QCOMPARE(Value(QStringLiteral("SELECT AK || ':' || KAPANO || ':' || ODEME FROM TBL_FATURA WHERE REF = 1")).toString(),
             QStringLiteral("0:0:0"));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TAHAK WHERE REF = ?"), {a}).toInt(), 0);

    // An invoice of the accrual deleted by hand before the database kept its rules.
    KuralsizYaz(m_dm->AppConnection, {QStringLiteral("DELETE FROM TBL_FATURA WHERE REF = 2")});
    f.PageControl->setCurrentIndex(3);
    f.BitBtn1Click();
    QCOMPARE(f.GridHata->rowCount(), 1);
    // The second column of the error list holds the closing number of the accrual that lost its
    // invoices.
    QCOMPARE(f.GridHata->item(0, 1)->text(), QString::number(b));
    QVERIFY(f.MemoHata->toPlainText().contains(QStringLiteral("\n---------------------\n")));
    QVERIFY(f.MemoHata->toPlainText().endsWith(QStringLiteral("Toplam : 1")));
    f.PageControl->setCurrentIndex(1);
    QVERIFY(f.SeciliTahakkukYap(b));
    QVERIFY(!f.OdemeBtnClick());
    QCOMPARE(p.Last(), QStringLiteral("error: Bu kapa nosuna ait Faturalar bulunamadı.."));
    // Mended: nothing left to find.
    f.SeciliTahakkukYap(b);
    // Cancelling works even though the accrual has no invoices left. It is the way out of this
    // state, since payment has just been refused.
    QVERIFY(f.KapIptBtnClick());
    f.BitBtn1Click();
    QVERIFY(f.MemoHata->toPlainText().endsWith(QStringLiteral("Yapılan testlerde hataya rastlanılmadı..")));
  }

  // An accrual another workstation paid meanwhile is not paid again: the payment is refused
  // naming the accrual and its state, and the list is read again.
  void paidOnAnotherDesk()
  {
    Fatura(1, 7, 11, 0, 300);
    TFakePrompter p;
    TFormThkKapa f;
    f.EditFatBas->setDate(QDate(2026, 2, 1));
    f.EditFatBit->setDate(QDate(2026, 2, 28));
    f.BulBtnClick();
    QVERIFY(Kapa(f, true));
    const int a = Value(QStringLiteral("SELECT KAPANO FROM TBL_FATURA WHERE REF = 1")).toInt();
    f.TemizleClick();
    f.PageControl->setCurrentIndex(1);
    QVERIFY(f.SeciliTahakkukYap(a));
    // Changed after the accrual was selected, so the form still lists it as unpaid. The refusal
    // can only come from checking the stored state at the moment of payment.
    Exec(QStringLiteral("UPDATE TBL_TAHAK SET ODEME = 1 WHERE REF = ?"), {a});
    QVERIFY(!f.OdemeBtnClick());
    QCOMPARE(p.Last(), QStringLiteral("error: %1 numaralı tahakkukun durumu \"Ödendi\" olduğundan ödeme yapılamaz!").arg(a));
    QCOMPARE(f.GridOdemeBekleyen->rowCount(), 0);
    QCOMPARE(Value(QStringLiteral("SELECT ODEME FROM TBL_TAHAK WHERE REF = ?"), {a}).toInt(), 1);
  }

  // The accrual of three invoices made current on the tab of accruals awaiting payment.
  bool OdemeBekleyenSec(TFormThkKapa& f)
  {
    // The accrual has to be in the table before its tab is opened and its number selected.
    const int thk = UcFaturaliTahakkuk();
    f.PageControl->setCurrentIndex(1);
    return f.SeciliTahakkukYap(thk);
  }

  // An accrual of three invoices, two units and one without: its number.
  int UcFaturaliTahakkuk()
  {
    Exec(QStringLiteral("DELETE FROM TBL_KIMLIK WHERE REF IN (801, 802, 803)"));
    // The three people cover the cases for MEMUR_ADI seen in summaryRows: 801 shows its
    // BAGLI_KISI_ADI, 802 has none and shows its NOTU, and 803 has neither and shows KENDİSİ.
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, BAGLI_KISI_ADI, NOTU) VALUES "
                        "(801, 'ALİ', 'KAYA', 'VELİ KAYA', 'NOT'), (802, 'AYŞE', 'EK', NULL, 'MEMUR HASAN'), "
                        "(803, 'CAN', 'SU', NULL, NULL)"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, ACK, ALT_KURUM_REF, TUR) VALUES (13, 'ANADOLU LİSESİ', 1, 3) "
                        "ON CONFLICT DO NOTHING"));
    Exec(QStringLiteral("DELETE FROM TBL_KURUM_BRM WHERE REF = 13 AND ACK <> 'ANADOLU LİSESİ'"));
    // Written straight as a closed, unpaid accrual, so no dialog is involved. The figures agree
    // with the invoices below: 300 + 300 + 400 = 1000, less a duty of 10, leaves 990 net.
    Exec(QStringLiteral("INSERT INTO TBL_TAHAK (REF, KAPANO, HIZMET_REF, TOPLAM, DAMGA_TOP, NET_ODENECEK, EKONOMIK, OKUL_TIPI, ODEME) "
                        "VALUES (40, 40, 1, 1000, 10, 990, '03.05', 3, 0)"));
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, BIRIM_REF, KIMLIK_REF, TUTAR, TRH, KAPANO, AK) VALUES "
                        "(1, '00000001', 7, 11, 801, 300, '2026-02-01', 40, 1), (2, '00000002', 7, 13, 802, 300, '2026-02-02', 40, 1), "
                        "(3, '00000003', 7, 0, 803, 400, '2026-02-03', 40, 1)"));
    return 40;
  }

  void summaryRows()
  {
    TFakePrompter p;
    TFormThkKapa f;
    double para1 = 0;
    // The call returns the name of the table it filled, which the queries below insert into their
    // SQL, and hands the total back through the pointer.
    const QString t = f.IcmalHazirla(UcFaturaliTahakkuk(), &para1);
    QCOMPARE(para1, 1000.0);
    // The summary is padded to a fixed 100 rows: three for the invoices and 97 with an empty name.
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toInt(), 100);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM %1 WHERE ADISOYADI = ''").arg(t)).toInt(), 97);
    // Rows are ordered by unit name and not by invoice, so invoice 2 of ANADOLU LİSESİ comes first
    // and the invoice without a unit last. COALESCE matters because string_agg leaves out NULL
    // values and would drop a row whose OKULU is NULL.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(COALESCE(OKULU, '') || '/' || MEMUR_ADI, ',' ORDER BY SIRA) FROM %1 "
                                  "WHERE SIRA <= 3")
                       .arg(t))
                 .toString(),
             QStringLiteral("ANADOLU LİSESİ/MEMUR HASAN,ATATÜRK İO/VELİ KAYA,/KENDİSİ"));
    QCOMPARE(Value(QStringLiteral("SELECT count(DISTINCT SIRA) FROM %1").arg(t)).toInt(), 100);
    // The prepared rows belong in the table whose name was returned; the last invoice must not
    // turn up in TBL_ICMAL.
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_ICMAL WHERE PROTOKOL IS NOT NULL AND NOSU = '00000003'")).toInt(), 0);
  }

  // Four plan rows of the group give sixteen memorandum rows, the amounts by part and position.
  void memorandumRows()
  {
    Exec(QStringLiteral("DELETE FROM TBL_HESAP"));
    // The first four rows have OZEL 1, the group asked for below. Account 999 has OZEL 2 and must
    // stay out of the result.
    Exec(QStringLiteral("INSERT INTO TBL_HESAP (REF, KOD, ACK, TUR, SIRA, AYRINTI, OZEL) VALUES "
                        "(1, '630', 'GİDER', 0, 1, NULL, 1), (2, '360', 'DAMGA', 0, 2, '01', 1), "
                        "(3, '103', 'NET', 0, 3, '02', 1), (4, '830', 'BÜTÇE', 1, 7, NULL, 1), (5, '999', 'ÖBÜR', 0, 1, NULL, 2)"));
    Exec(QStringLiteral("UPDATE TBL_KURUM_BRM_TUR SET KURUMSAL = '13.01', FONKSIYONEL = '09.1' WHERE REF = 3"));
    TFakePrompter p;
    TFormThkKapa f;
    double para1 = 0;
    const QString t = f.MuzekkereHazirla(UcFaturaliTahakkuk(), 1, &para1);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toInt(), 16);
    // Account 630 takes the total of 1000 as debit, 360 the duty of 10 and 103 the net of 990 as
    // credit, and 830 takes 1000 as debit again. A row's own AYRINTI is used where it has one, as
    // with 01 and 02; rows without one get 03.05 or 600.01.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(HESAPNO || ':' || FINANS_KODU || ':' || BORC || ':' || ALACAK || ':' || "
                                  "COALESCE(EKON_AYRINTI, '-') || ':' || KURUMSAL_KOD, ',' ORDER BY REF) FROM %1 WHERE REF <= 4")
                       .arg(t))
                 .toString(),
             QStringLiteral("630:1:1000:0:03.05:13.01,360: :0:10:01:,103: :0:990:02:,830:1:1000:0:600.01:13.01"));
    // The two debits added up, 1000 on 630 and 1000 on 830.
    QCOMPARE(para1, 2000.0);
    // Row 5 is the first padding row after the four plan rows, and its amount is NULL, not zero.
    QVERIFY(Value(QStringLiteral("SELECT BORC FROM %1 WHERE REF = 5").arg(t)).isNull());
  }

  // Two desks preparing at once each see their own rows.
  void twoConnectionsPrepareApart()
  {
    const int thk = UcFaturaliTahakkuk();
    TFakePrompter p;
    TFormThkKapa a;
    TDM* ilk = DM;
    TDM ikinci;
    ikinci.Connect(TTestDatabase::ConnectStringWithSchema());
    // A form works with the data module that is current when it is constructed, so swapping the
    // global just for b ties b to the second connection. The module is declared before b and
    // therefore outlives it.
    DM = &ikinci;
    TFormThkKapa b;
    DM = ilk;
    const QString ta = a.IcmalHazirla(thk);
    // One invoice is deleted between the two preparations, so the results have to differ: three
    // names for the first form and two for the second. Shared rows would give both the same count.
    KuralsizYaz(m_dm->AppConnection, {QStringLiteral("DELETE FROM TBL_FATURA WHERE REF = 3")});
    const QString tb = b.IcmalHazirla(thk);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM %1 WHERE ADISOYADI <> ''").arg(ta)).toInt(), 3);
    // The second form's table is read through the connection that prepared it.
    QCOMPARE(ikinci.AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ADISOYADI <> ''").arg(tb)).toInt(), 2);
  }

  // The built-in designs read back from PDF; an accrual without invoices is refused.
  void printedDesigns()
  {
    // The text is read back with an external program; where it is not installed the test is
    // skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    Exec(QStringLiteral("DELETE FROM TBL_HESAP"));
    Exec(QStringLiteral("INSERT INTO TBL_HESAP (REF, KOD, ACK, TUR, SIRA, OZEL) VALUES (1, '630', 'GİDERLER', 0, 1, 1), "
                        "(2, '360', 'DAMGA VERGİSİ', 0, 2, 1)"));
    const int thk = UcFaturaliTahakkuk();
    TFakePrompter p;
    TFormThkKapa f;
    const QString icmal = Pdf(f.IcmalRaporu(thk));
    QVERIFY2(icmal.contains(QStringLiteral("TAHAKKUK İCMAL LİSTESİ")), qPrintable(icmal));
    QVERIFY2(icmal.contains(QStringLiteral("MEMUR HASAN")) && icmal.contains(QStringLiteral("1.000,00")), qPrintable(icmal));
    QVERIFY2(icmal.contains(QStringLiteral("İLÇE MEM 'NE BAĞLI İLKOKUL")), qPrintable(icmal));
    const QString muz = Pdf(f.MuzekkereRaporu(thk, 1));
    for (const char* t : {"ÖDEME EMRİ BELGESİ", "Kesinti Toplamı", "YALNIZ :", "GİDERLER", "990,00"})
      QVERIFY2(muz.contains(QString::fromUtf8(t)), qPrintable(muz));
    // "YALNIZ" reads the net plus the duty in words from the extra values.
    QVERIFY2(muz.contains(YaziylaTL(1000).left(12)), qPrintable(muz));
    KuralsizYaz(m_dm->AppConnection, {QStringLiteral("DELETE FROM TBL_FATURA")});
    // Only the invoices were deleted. Each report call returns null and gives its own message.
    QVERIFY(!f.IcmalRaporu(thk));
    QCOMPARE(p.Last(), QStringLiteral("error: Bu kapama numarasına ait faturalar bulunamadı!"));
    QVERIFY(!f.MuzekkereRaporu(thk, 1));
    QCOMPARE(p.Last(), QStringLiteral("error: Bu kapa nosuna ait Faturalar bulunamadı.."));
  }

  // The datasets the summary and memorandum designs see, by the names they are written with:
  // a design reading each of them finds its row.
  void designDatasets_data()
  {
    QTest::addColumn<bool>("icmal");
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("expected");
    QTest::newRow("summary: extra values") << true << "Ekstra Bilgiler.\"STR100_2\""
                                           << "İLÇE MEM";
    // The memo prints the first record, which is invoice 2 because its unit sorts first by name.
    QTest::newRow("summary: rows") << true << "Fatura Bilgileri.\"MEMUR_ADI\""
                                   << "MEMUR HASAN";
    QTest::newRow("summary: joined unit") << true << "Fatura Bilgileri.\"KURUM_BIRIM_ADI\""
                                          << "ANADOLU LİSESİ";
    QTest::newRow("summary: joined patient") << true << "Fatura Bilgileri.\"TCKIMLIK\""
                                             << "12345678901";
    QTest::newRow("summary: pending groups") << true << "Tahakkuk Icmal Bilgisi.\"KURUM_ALT_ACK\""
                                             << "İLÇE MEM";
    QTest::newRow("memorandum: extra values") << false << "Ekstra Bilgiler.\"PARA1\""
                                              << "1000";
    QTest::newRow("memorandum: summary rows") << false << "Fatura Bilgileri.\"KURUM_BIRIM_ADI\""
                                              << "ANADOLU LİSESİ";
    QTest::newRow("memorandum: unit type") << false << "Kurum Bilgileri.\"ACK\""
                                           << "İLKOKUL";
    QTest::newRow("memorandum: plan rows") << false << "Tahakkuk Hesap Planlari.\"HESAPNO\""
                                           << "630";
    // This is the amount of invoice 9, which designDatasets leaves open. The three closed invoices
    // do not count among the pending groups.
    QTest::newRow("memorandum: pending groups") << false << "Tahakkuk Icmal Bilgisi.\"TOPLAM\""
                                                << "50";
    QTest::newRow("memorandum: accrual") << false << "Tahakkuk Müzekkere Bilgileri.\"KAPANO\""
                                         << "40";
    QTest::newRow("memorandum: settings") << false << "Tahakkuk Parametre Bilgileri.\"EKONOMIK\""
                                          << "03.05";
  }
  void designDatasets()
  {
    QFETCH(bool, icmal);
    QFETCH(QString, expr);
    QFETCH(QString, expected);
    Exec(QStringLiteral("DELETE FROM TBL_HESAP"));
    Exec(QStringLiteral("INSERT INTO TBL_HESAP (REF, KOD, ACK, TUR, SIRA, OZEL) VALUES (1, '630', 'GİDER', 0, 1, 1)"));
    const int thk = UcFaturaliTahakkuk();
    // Removes a row left by a run that stopped before the deletion at the end of this test.
    Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 8901"));
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET TCKIMLIK = '12345678901' WHERE REF = 802"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, BIRIM_REF, TRH, DURUM) VALUES (8901, 802, 13, '2026-02-02', 0)"));
    Exec(QStringLiteral("UPDATE TBL_FATURA SET HSTKABUL_REF = 8901 WHERE REF = 2"));
    Fatura(9, 7, 11, 1, 50);  // one invoice still waiting to be closed
    TFakePrompter p;
    TFormThkKapa f;
    // Lists the pending groups first, so that their dataset has the group of invoice 9 to show.
    f.BulBtnClick();
    TKorReport* r = icmal ? f.IcmalRaporu(thk) : f.MuzekkereRaporu(thk, 1);
    QVERIFY(r);
    // Replaces the prepared report's design with a single memo holding the expression in brackets,
    // so the first text printed is that field's value.
    r->Design = ReportFixture::OneMemo(QStringLiteral("[%1]").arg(expr));
    QCOMPARE(ReportFixture::FirstText(*r), expected);
    Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 8901"));
  }

  // The extra values of the last preparation: one row, its amount and texts.
  void extraValues_data()
  {
    QTest::addColumn<bool>("icmal");
    QTest::addColumn<double>("para1");
    QTest::addColumn<QString>("str1");
    QTest::addColumn<QString>("str2");
    QTest::newRow("summary") << true << 1000.0 << QStringLiteral("İLÇE MEM 'NE BAĞLI İLKOKUL") << QStringLiteral("İLÇE MEM");
    // The amount adds both debit rows, 630 and 830, to 2000, while the words cover the accrual's
    // 1000 only.
    QTest::newRow("memorandum") << false << 2000.0 << YaziylaTL(1000) << QString();
  }
  void extraValues()
  {
    QFETCH(bool, icmal);
    Exec(QStringLiteral("DELETE FROM TBL_HESAP"));
    Exec(QStringLiteral("INSERT INTO TBL_HESAP (REF, KOD, ACK, TUR, SIRA, OZEL) VALUES (1, '630', 'GİDER', 0, 1, 1), "
                        "(2, '830', 'BÜTÇE', 1, 7, 1)"));
    Exec(QStringLiteral("UPDATE TBL_KURUM_BRM_TUR SET EK1 = 'E1', EK2 = 'E2' WHERE REF = 3"));
    TFakePrompter p;
    TFormThkKapa f;
    const int thk = UcFaturaliTahakkuk();
    for (int kez = 0; kez < 2; ++kez)  // a second preparation starts the row afresh
      icmal ? f.IcmalHazirla(thk) : f.MuzekkereHazirla(thk, 1);
    // Unit type 3 is shared by the other tests, so its codes go back to NULL. This happens before
    // the checks because a failed check leaves the function at once.
    Exec(QStringLiteral("UPDATE TBL_KURUM_BRM_TUR SET EK1 = NULL, EK2 = NULL WHERE REF = 3"));
    // The window count puts the total number of rows on the one row fetched, so the first column
    // shows whether the second preparation left the earlier row behind.
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral(
                                               "SELECT count(*) OVER (), REF, Para1, COALESCE(Str100_1, ''), COALESCE(Str100_2, ''), COALESCE(Ek1, '') || '/' || "
                                               "COALESCE(Ek2, '') FROM %1")
                                               .arg(f.DigerTablo()));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 1);
    QTEST(q.value(2).toDouble(), "para1");
    QTEST(q.value(3).toString(), "str1");
    QTEST(q.value(4).toString(), "str2");
    // The last invoice (without a unit) decides the unit type's extra codes.
    QCOMPARE(q.value(5).toString(), QStringLiteral("/"));
  }

  // "Dişarı Ver" writes the current tab's list as shown, headers first.
  void exportTab_data()
  {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("value");
    QTest::newRow("pending groups") << 0 << QStringLiteral("Alt Kurum Adı") << QStringLiteral("İLÇE MEM");
    QTest::newRow("awaiting payment") << 1 << QStringLiteral("Kapama No") << QStringLiteral("40");
  }
  void exportTab()
  {
    QFETCH(int, tab);
    // Both lists get a row whichever tab is tested: the open invoice makes a pending group and the
    // fixture adds accrual 40 awaiting payment.
    Fatura(5, 7, 11, 0, 300);
    UcFaturaliTahakkuk();
    TFakePrompter p;
    TFormThkKapa f;
    f.FormShow();
    f.PageControl->setCurrentIndex(tab);
    const QString dosya = m_dir.filePath(QStringLiteral("liste%1").arg(tab));
    // Queues the answer to the file question. The name has no extension, and the export adds the
    // .xlsx it is opened with below.
    p.Files << dosya;
    f.BtnDisariVer->click();
    QCOMPARE(p.Messages, QStringList());
    const TKorWorkbook wb = TKorWorkbook::Open(dosya + QStringLiteral(".xlsx"));
    const TKorWorkbookSheet s = wb.Sheet(wb.SheetNames().value(0));
    QTableWidget* grid = tab == 0 ? f.GridBekleyen : f.GridOdemeBekleyen;
    QCOMPARE(s.RowCount(), grid->rowCount());
    // Two empty lists would pass the comparison above, so at least one row is required.
    QVERIFY(s.RowCount() > 0);
    QFETCH(QString, header);
    QTEST(s.Value(0, header), "value");
  }

  // The memorandum print opens the chooser first; only a chosen design prepares and shows.
  void memorandumChooserFirst_data()
  {
    QTest::addColumn<bool>("sec");
    QTest::newRow("cancelled") << false;
    QTest::newRow("chosen") << true;
  }
  void memorandumChooserFirst()
  {
    QFETCH(bool, sec);
    TFakePrompter p;
    m_rm = std::make_unique<TRM>(*m_dm);  // freed by cleanup()
    RM = m_rm.get();
    TFormThkKapa f;
    QVERIFY(OdemeBekleyenSec(f));
    QStringList acilan;
    OnModal([&](QWidget* m) {
      acilan << QString::fromLatin1(m->metaObject()->className());
      QCOMPARE(f.QMuzekkere.RecordCount(), 0);  // nothing prepared while choosing
      // The handler for the next window is set while the chooser is still open, because accepting
      // the chooser opens that window before MuzekkereYazdir returns.
      if (sec)
        OnModal([&](QWidget* w) {
          acilan << QString::fromLatin1(w->metaObject()->className());
          w->close();
        });
      auto* d = qobject_cast<QDialog*>(m);
      QVERIFY(d);
      d->done(sec ? 1 : 0);
    });
    f.MuzekkereYazdir(1);
    QCOMPARE(acilan.size(), sec ? 2 : 1);
    // The group is remembered even when the chooser is cancelled; only the rows depend on the
    // choice.
    QCOMPARE(f.MuzkGrup, 1);
    QCOMPARE(f.QMuzekkere.RecordCount(), sec ? 16 : 0);
  }

  // The design buttons prepare the current accrual's rows before the chooser opens.
  void designButtonsPrepareFirst()
  {
    TFakePrompter p;
    m_rm = std::make_unique<TRM>(*m_dm);  // freed by cleanup()
    RM = m_rm.get();
    TFormThkKapa f;
    QVERIFY(OdemeBekleyenSec(f));
    QVERIFY(f.BtnIcmalDizayn->isEnabled());
    bool acildi = false;
    // Answers whichever kind of window opens: a dialog is rejected, anything else is closed. Left
    // open, it would keep the click below from returning.
    OnModal([&](QWidget* m) {
      acildi = true;
      if (auto* d = qobject_cast<QDialog*>(m))
        d->reject();
      else
        m->close();
    });
    f.BtnIcmalDizayn->click();
    QVERIFY(acildi);
    // The full 100 rows are there although the chooser was dismissed, unlike the memorandum print,
    // where cancelling leaves none.
    QCOMPARE(f.QIcmal.RecordCount(), 100);
  }
};

QTEST_MAIN(TestThkKapa)
#include "test_thkkapa.moc"
