/*
 * Drives the bulk invoicing form, the all-protocol dialog and the invoice entry screen against a
 * real test database, and checks what they leave in the invoice, line and counter tables. One data
 * connection is opened once; before each test the invoices, services and admissions from REF 500
 * up are removed and the counter is put back to 00000004, so tests do not depend on their order. A
 * typical test inserts admissions and services, shows the February 2026 list, presses the invoice
 * button, then compares rows, the marks on admissions and the next number. A fake prompter
 * collects the messages so they can be compared as text.
 */
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "ParaDurumu.h"
#include "KayitliEkran.h"
#include "FaturalandirHepsi.h"
#include "FaturalandirToplu.h"
#include "KorConnection.h"
#include "KurumFaturaF.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TestRows.h"
#include "TestSql.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

// Bulk invoicing of sub-institutions and the all-protocol dialog.
class TestFaturalandir : public QObject, TTestSql {
  Q_OBJECT
  void Kabul(int ref, int birim, const QString& trh)
  {
    // An admission reaches its sub-institution only through BIRIM_REF: units 11 and 13 lead to
    // sub-institution 1, unit 12 to 2. The date is bound as text, hence the cast; without a time
    // it means midnight.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, TRH, BIRIM_REF) VALUES (?, ?::timestamp, ?)"), {ref, trh, birim});
  }
  // The price fills both KURUM_FIYAT and KURUM_TOPLAM, while KURUM_TUTAR takes the amount actually
  // billed, so a discount is the gap between them: 40 and 36 means 4 off. Quantity is not set
  // here; several of one service are several rows. VAT is fixed at 8 percent, which the expected
  // totals rely on.
  void Hizmet(int kabul, int hizmet, double fiyat, double tutar)
  {
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, HIZMET_REF, HIZMET_SINIF, KURUM_FIYAT, KURUM_TOPLAM, "
                        "KURUM_TUTAR, KDVOR) VALUES ((SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_ALINAN_HIZMET), ?, ?, 1, ?, ?, ?, 8)"),
         {kabul, hizmet, fiyat, fiyat, tutar});
  }
  // Folds the marks into one string in REF order, such as "500:901,501:-", where the dash stands
  // for an admission with no bulk invoice. One comparison then catches both a missing mark and an
  // extra one.
  QString Isaretler()
  {
    return Value(QStringLiteral("SELECT string_agg(REF || ':' || COALESCE(TOPLU_FATURA_REF::text, '-'), ',' ORDER BY REF) "
                                "FROM TBL_HSTKABUL WHERE REF >= 500"))
        .toString();
  }
  // Typed over, as a user does.
  static void Yaz(QLineEdit* e, const QString& metin)
  {
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, metin);
  }
  // The digits are typed without separators from the first section, so the editor moves from day
  // to month to year by itself: "01022026" is 1 February 2026.
  static void TarihYaz(QDateEdit* e, const QString& rakamlar)
  {
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClicks(e, rakamlar);
  }
  // A screen on February 2026 with its list shown.
  void Ac(TFormFaturalandirToplu& f)
  {
    // Any day of March leads to the whole of February, so the period does not depend on the day
    // the tests run.
    f.TarihleriAyarla(QDate(2026, 3, 15));
    f.Button1Click();
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = std::make_unique<TDM>();
    // The two-workstation test opens its second connection with this same string, so both sides
    // work on the same tables.
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser = TCurrentUser();
    CurrentUser.Ref = 1;
    CurrentUser.ID = QStringLiteral("BOSS");
    CurrentUser.UserType = 2;
    // The fixed rows are deleted before they are inserted, so a schema left over from an earlier
    // run does not cause duplicates.
    Exec(QStringLiteral("DELETE FROM TBL_KURUM_ALT WHERE REF IN (1, 2)"));
    Exec(QStringLiteral("DELETE FROM TBL_KURUM_BRM WHERE REF IN (11, 12, 13)"));
    Exec(QStringLiteral("DELETE FROM TBL_HIZMET WHERE REF IN (1, 2)"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_ALT (REF, ACK) VALUES (1, 'ALT KURUM A'), (2, 'ALT KURUM B')"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, ACK, ALT_KURUM_REF) VALUES (11, 'BİRİM A1', 1), (12, 'BİRİM B', 2), "
                        "(13, 'BİRİM A2', 1)"));
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET (REF, KOD, ACK) VALUES (1, 'H1', 'MUAYENE'), (2, 'H2', 'HEMOGRAM')"));
  }
  void init()
  {
    for (const char* t : {"TBL_FATURA_SATIR", "TBL_FATURA", "TBL_ALINAN_HIZMET", "TBL_FISSAYAC", "TBL_FISSAYAC_ALINAN"})
      Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF >= 500"));
    // The counter holds the last number used, so the first number proposed in each test is
    // 00000005.
    Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA07) VALUES (1, '00000004')"));
  }

  // 15 March proposes February; "Göster" proposes 1 March and the next number.
  void previousMonthAndProposals()
  {
    TFakePrompter p;
    TFormFaturalandirToplu f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Toplu Faturalandırma"));
    Ac(f);
    QCOMPARE(f.EditIlkTrh->date(), QDate(2026, 2, 1));
    // 2026 is not a leap year, so the period ends on the 28th and the invoice date falls on the
    // day after it.
    QCOMPARE(f.EditSonTrh->date(), QDate(2026, 2, 28));
    QCOMPARE(f.EditFaturaTrh->date(), QDate(2026, 3, 1));
    // The number and date are proposed even though the list came back empty.
    QCOMPARE(f.EditFaturaNo->text(), QStringLiteral("00000005"));
    QCOMPARE(p.Last(), QStringLiteral("info: Hiç kayıt bulunamadı!"));
    QCOMPARE(f.Button2->toolTip().count(QLatin1Char('\n')), 2);
  }

  // The services listed were billed elsewhere meanwhile (their institution amounts now 0):
  // "Faturalandır" writes nothing and says "Hiç kayıt bulunamadı!" once, the list shown again
  // saying nothing of its own.
  void nothingLeftIsToldOnce()
  {
    Kabul(500, 11, QStringLiteral("2026-02-10"));
    Hizmet(500, 1, 40, 40);
    TFakePrompter p;
    TFormFaturalandirToplu f;
    Ac(f);
    QCOMPARE(f.Grid->topLevelItemCount(), 1);
    f.Grid->setCurrentItem(f.Grid->topLevelItem(0));
    // Changed behind the form's back: the grid still shows the service at 40, so the press has to
    // look at the database again.
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET KURUM_TUTAR = 0 WHERE HSTKABUL_REF = 500"));
    p.Messages.clear();
    f.show();
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    // The whole message list is compared, not just the last entry, so a second message from the
    // refreshed list would fail here.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Hiç kayıt bulunamadı!")});
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 0);
    QCOMPARE(f.Grid->topLevelItemCount(), 0);
  }

  // 40, 40 and 50 of one service: one line of 3 at 50; the last day counts whole; the
  // header carries its totals and its sub-institution.
  void oneLinePerService()
  {
    // An afternoon time on the last day: a period test against midnight of 28 February would drop
    // this admission.
    Kabul(500, 11, QStringLiteral("2026-02-28 15:30"));
    Hizmet(500, 1, 40, 40);
    Hizmet(500, 1, 40, 40);
    // Unit 13 is another unit of sub-institution 1, so this service has to join the same invoice
    // line as those of unit 11.
    Kabul(501, 13, QStringLiteral("2026-02-03"));
    Hizmet(501, 1, 50, 50);
    Kabul(502, 11, QStringLiteral("2026-03-01"));  // after the period
    Hizmet(502, 1, 70, 70);
    TFakePrompter p;
    TFormFaturalandirToplu f;
    Ac(f);
    QCOMPARE(f.Grid->topLevelItemCount(), 1);
    QCOMPARE(f.Grid->topLevelItem(0)->childCount(), 1);
    QCOMPARE(f.Grid->topLevelItem(0)->child(0)->text(2), QStringLiteral("3"));
    QVERIFY2(f.Button2Click(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QVERIFY(p.Messages.contains(QStringLiteral("info: Fatura kaydedildi.")));
    QSqlQuery h = m_dm->AppConnection.Exec(QStringLiteral(
        "SELECT REF, FISNO, TIPI, OZEL, KURUM_ALT_REF, BIRIM_REF, HSTKABUL_REF, UNVAN, TOPLAM, TUTAR, TRH FROM TBL_FATURA"));
    QVERIFY(h.next());
    const int fatura = h.value(0).toInt();
    QCOMPARE(h.value(1).toString(), QStringLiteral("00000005"));
    QCOMPARE(h.value(2).toInt(), 7);
    QCOMPARE(h.value(3).toString(), QStringLiteral("TOPLU"));
    QCOMPARE(h.value(4).toInt(), 1);
    // The invoice covers several units and admissions, so it names neither: unit 0 and admission
    // -1, with the sub-institution as its only owner.
    QCOMPARE(h.value(5).toInt(), 0);
    QCOMPARE(h.value(6).toInt(), -1);
    QCOMPARE(h.value(7).toString(), QStringLiteral("ALT KURUM A"));
    QCOMPARE(h.value(8).toDouble(), 130.0);
    // 40 + 40 + 50 is 130 before VAT, and 8 percent of that is 10.4, giving 140.4.
    QCOMPARE(h.value(9).toDouble(), 140.4);
    QCOMPARE(h.value(10).toDateTime().date(), QDate(2026, 3, 1));
    h.finish();
    QSqlQuery s = m_dm->AppConnection.Exec(QStringLiteral(
        "SELECT MIKTAR, FIYAT, ARATOP, TOP_KDV, TOPLAM, STKOD, BIRIM, SATIR FROM TBL_FATURA_SATIR"));
    QVERIFY(s.next());
    QCOMPARE(s.value(0).toDouble(), 3.0);
    QCOMPARE(s.value(1).toDouble(), 50.0);
    // The subtotal is the sum of the billed amounts, not quantity times price: 3 times 50 would be
    // 150.
    QCOMPARE(s.value(2).toDouble(), 130.0);
    QCOMPARE(s.value(3).toDouble(), 10.4);
    QCOMPARE(s.value(4).toDouble(), 140.4);  // with its VAT, as the header counts it
    QCOMPARE(s.value(5).toString(), QStringLiteral("H1"));
    QCOMPARE(s.value(6).toString(), QStringLiteral("ADET"));
    QVERIFY(!s.next());
    s.finish();
    // Checks the stored invoice as a whole against one calculated from code, quantity, price, VAT
    // rate, subtotal and discount.
    FATURA_DURUMU(FaturaDurumuOku(m_dm->AppConnection, fatura),
                  TFaturaDurumu::Hesapla(QStringLiteral("00000005"), 7,
                                         {TFaturaSatiri::Tutarlardan(QStringLiteral("H1"), 3, 50, 8, 130, 0)}));
    QCOMPARE(Isaretler(), QStringLiteral("500:%1,501:%1,502:-").arg(fatura));
    // Shown again: nothing is left, the next number is proposed.
    QCOMPARE(f.Grid->topLevelItemCount(), 0);
    QCOMPARE(f.EditFaturaNo->text(), QStringLiteral("00000006"));
  }

  // A zero share is not invoiced, its admission is marked all the same; an admission
  // invoiced alone is neither listed nor marked.
  void zeroSharesAndSingleInvoices()
  {
    Kabul(500, 11, QStringLiteral("2026-02-10"));
    Hizmet(500, 1, 0, 0);
    Hizmet(500, 2, 20, 20);
    Kabul(501, 11, QStringLiteral("2026-02-11"));
    Hizmet(501, 1, 0, 0);
    Kabul(502, 11, QStringLiteral("2026-02-12"));
    Hizmet(502, 1, 90, 90);
    // This invoice gets REF 900 and no lines. The MAX(REF) lookup further down finds the bulk
    // invoice only as long as that one gets a higher REF.
    TestRows::Invoice(*m_dm, 7, 502, {{QStringLiteral("REF"), 900}, {QStringLiteral("FISNO"), QStringLiteral("00000001")}});
    TFakePrompter p;
    TFormFaturalandirToplu f;
    Ac(f);
    QCOMPARE(f.Grid->topLevelItemCount(), 1);
    QCOMPARE(f.Grid->topLevelItem(0)->childCount(), 1);
    QCOMPARE(f.Grid->topLevelItem(0)->child(0)->text(0), QStringLiteral("H2"));
    QVERIFY2(f.Button2Click(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    const int fatura = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_FATURA")).toInt();
    // 501 had nothing but a zero share and adds no line, yet carries the mark, so it will not come
    // up again.
    QCOMPARE(Isaretler(), QStringLiteral("500:%1,501:%1,502:-").arg(fatura));
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(STKOD, ',') FROM TBL_FATURA_SATIR")).toString(), QStringLiteral("H2"));
  }

  // A discounted service (40 less 4) stays discounted on the invoice: the institution is billed
  // 36 and its VAT, not 40; each line's total holds its VAT.
  void discountsStayOnTheLine()
  {
    Kabul(500, 11, QStringLiteral("2026-02-10"));
    Hizmet(500, 1, 40, 36);
    Hizmet(500, 2, 25, 25);
    TFakePrompter p;
    TFormFaturalandirToplu f;
    Ac(f);
    QVERIFY2(f.Button2Click(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    const int fatura = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_FATURA")).toInt();
    FATURA_DURUMU(FaturaDurumuOku(m_dm->AppConnection, fatura),
                  TFaturaDurumu::Hesapla(QStringLiteral("00000005"), 7,
                                         {TFaturaSatiri::Tutarlardan(QStringLiteral("H1"), 1, 40, 8, 40, 4),
                                          TFaturaSatiri::Tutarlardan(QStringLiteral("H2"), 1, 25, 8, 25, 0)}));
    // (40 - 4) and 25 make 61; with 8 percent VAT that is 38.88 + 27.00 = 65.88.
    QCOMPARE(FaturaDurumuOku(m_dm->AppConnection, fatura).Tutar, 65.88);
  }

  // Two sub-institutions, two presses, each its own invoice and number.
  void twoSubInstitutions()
  {
    Kabul(500, 11, QStringLiteral("2026-02-10"));
    Hizmet(500, 1, 40, 40);
    Kabul(501, 12, QStringLiteral("2026-02-11"));
    Hizmet(501, 2, 25, 25);
    TFakePrompter p;
    TFormFaturalandirToplu f;
    Ac(f);
    QCOMPARE(f.Grid->topLevelItemCount(), 2);
    QVERIFY(f.Button2Click());
    QCOMPARE(f.Grid->topLevelItemCount(), 1);
    // The first press refreshed both the list and the number, so the second can follow without
    // another "Göster".
    QCOMPARE(f.EditFaturaNo->text(), QStringLiteral("00000006"));
    QVERIFY(f.Button2Click());
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(FISNO || '/' || KURUM_ALT_REF, ',' ORDER BY REF) FROM TBL_FATURA")).toString(),
             QStringLiteral("00000005/1,00000006/2"));
    QCOMPARE(m_dm->GetFIS(fisturuFatura, 7, false), QStringLiteral("00000007"));
  }

  // A number held by another kind-7 invoice or not whole: refused, nothing written.
  void refusalsWriteNothing_data()
  {
    QTest::addColumn<QString>("numara");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("used") << "00000003"
                          << "error: Bu fiş no daha önce kullanılmış!";
    QTest::newRow("not whole") << "12A"
                               << "warning: \"Fatura No\" tam sayı olmalıdır!";
  }
  void refusalsWriteNothing()
  {
    QFETCH(QString, numara);
    QFETCH(QString, mesaj);
    // Admission 999 is not among those inserted, so this invoice only occupies the number.
    // 00000003 lies below the counter, so only typing can bring it up.
    TestRows::Invoice(*m_dm, 7, 999, {{QStringLiteral("REF"), 900}, {QStringLiteral("FISNO"), QStringLiteral("00000003")}});
    Kabul(500, 11, QStringLiteral("2026-02-10"));
    Hizmet(500, 1, 40, 40);
    TFakePrompter p;
    TFormFaturalandirToplu f;
    f.show();
    Ac(f);
    Yaz(f.EditFaturaNo, numara);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QCOMPARE(p.Last(), mesaj);
    // The single invoice is the one inserted above.
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 1);
    QCOMPARE(Count(QStringLiteral("TBL_FATURA_SATIR")), 0);
    QCOMPARE(Isaretler(), QStringLiteral("500:-"));
    // A refused number must not move the counter.
    QCOMPARE(m_dm->GetFIS(fisturuFatura, 7, false), QStringLiteral("00000005"));
  }

  // Walked on the registered screen: the period and the invoice date typed, "Göster"
  // pressed, a number above the counter typed, "Faturalandır" pressed: the counter moves on to it.
  void typedNumberRaisesTheCounter()
  {
    Kabul(500, 11, QStringLiteral("2026-02-10"));
    Hizmet(500, 1, 40, 40);
    TFakePrompter p;
    // The screen is fetched by its registered name rather than constructed, so the registration is
    // tested too.
    const auto ekran = Ekran<TFormFaturalandirToplu>("TFormFaturalandirToplu");
    auto* f = ekran.get();
    QVERIFY(f);
    QVERIFY(Goster(f));
    TarihYaz(f->EditIlkTrh, QStringLiteral("01022026"));
    TarihYaz(f->EditSonTrh, QStringLiteral("28022026"));
    QTest::mouseClick(f->Button1, Qt::LeftButton);
    QCOMPARE(f->Grid->topLevelItemCount(), 1);
    QCOMPARE(f->EditFaturaTrh->date(), QDate(2026, 3, 1));
    // Typed only after "Göster", because that press overwrites the invoice date and number with
    // its proposals.
    TarihYaz(f->EditFaturaTrh, QStringLiteral("02032026"));
    Yaz(f->EditFaturaNo, QStringLiteral("120"));
    QTest::mouseClick(f->Button2, Qt::LeftButton);
    QVERIFY2(p.Messages.contains(QStringLiteral("info: Fatura kaydedildi.")), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // The typed 120 is stored padded to eight digits.
    QCOMPARE(Value(QStringLiteral("SELECT FISNO || ' ' || to_char(TRH, 'YYYY-MM-DD') FROM TBL_FATURA")).toString(),
             QStringLiteral("00000120 2026-03-02"));
    QCOMPARE(m_dm->GetFIS(fisturuFatura, 7, false), QStringLiteral("00000121"));
    QCOMPARE(f->Grid->topLevelItemCount(), 0);
  }

  // Another workstation invoiced the sub-institution after this list was shown: the press
  // finds no admission left and writes nothing, so every admission is on one invoice.
  void twoWorkstationsOneInvoicePerAdmission()
  {
    Kabul(500, 11, QStringLiteral("2026-02-10"));
    Hizmet(500, 1, 40, 40);
    Kabul(501, 13, QStringLiteral("2026-02-11"));
    Hizmet(501, 1, 40, 40);
    TFakePrompter p;
    TFormFaturalandirToplu a;
    Ac(a);
    // The current data module is kept before the second one exists. The second is current only
    // while b is constructed, and the inner block destroys b before its connection goes away.
    TDM* ilk = DM;
    TDM ikinci;
    ikinci.Connect(TTestDatabase::ConnectStringWithSchema());
    DM = &ikinci;
    {
      TFormFaturalandirToplu b;
      DM = ilk;
      Ac(b);
      QVERIFY(b.Button2Click());
    }
    // a still proposes 00000005, which b has just used. A free number makes sure the press fails
    // for want of admissions and not over the number.
    a.EditFaturaNo->setText(QStringLiteral("00000009"));
    QVERIFY(!a.Button2Click());
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 1);
    const int fatura = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_FATURA")).toInt();
    QCOMPARE(Isaretler(), QStringLiteral("500:%1,501:%1").arg(fatura));
  }

  // A second press while it writes stops that invoice whole; the one before stays.
  void secondPressStopsOnlyTheCurrent()
  {
    Kabul(500, 11, QStringLiteral("2026-02-10"));
    Hizmet(500, 1, 40, 40);
    Kabul(501, 12, QStringLiteral("2026-02-11"));
    Hizmet(501, 1, 30, 30);
    Hizmet(501, 2, 20, 20);
    TFakePrompter p;
    TFormFaturalandirToplu f;
    Ac(f);
    QVERIFY(f.Button2Click());  // ALT KURUM A
    f.Ilerleme = [&f](int satir, int) {
      if (satir == 2)
        f.Button2Click();
    };
    QVERIFY(!f.Button2Click());
    QCOMPARE(p.Last(), QStringLiteral("warning: İşlem durduruldu! Fatura kesilmedi."));
    QCOMPARE(Count(QStringLiteral("TBL_FATURA")), 1);
    // The one line left belongs to the first invoice; nothing of the stopped one may remain.
    QCOMPARE(Count(QStringLiteral("TBL_FATURA_SATIR")), 1);
    const int fatura = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_FATURA")).toInt();
    QCOMPARE(Isaretler(), QStringLiteral("500:%1,501:-").arg(fatura));
    // The stopped invoice does not use up its number: 00000006 is still next.
    QCOMPARE(m_dm->GetFIS(fisturuFatura, 7, false), QStringLiteral("00000006"));
    QCOMPARE(f.Button2->text(), QStringLiteral("Faturalandır"));
  }

  // Reopened and saved on the invoice entry screen, a bulk invoice keeps its sub-institution.
  void entryScreenKeepsTheSubInstitution()
  {
    Kabul(500, 11, QStringLiteral("2026-02-10"));
    Hizmet(500, 1, 40, 40);
    TFakePrompter p;
    {
      TFormFaturalandirToplu f;
      Ac(f);
      QVERIFY(f.Button2Click());
    }
    const int fatura = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_FATURA")).toInt();
    // The per-test cleanup does not touch this table, so the row is removed here before it is
    // inserted.
    Exec(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE REF = 20"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI) VALUES (20, 0, 'DR. AHMET YILMAZ')"));
    Exec(QStringLiteral("UPDATE TBL_FATURA SET DOKTOR_REF = 20 WHERE REF = ?"), {fatura});
    TFormKurumFaturaF k;
    k.show();
    k.FormDegis(fatura);
    QCOMPARE(k.EKurum->text(), QStringLiteral("ALT KURUM A"));
    QVERIFY2(k.KayitBtnClick(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT KURUM_ALT_REF || '/' || BIRIM_REF FROM TBL_FATURA WHERE REF = ?"), {fatura}).toString(),
             QStringLiteral("1/0"));
    // TOPLAM is the amount before VAT, so saving again must leave it at 40 and not 43.2.
    QCOMPARE(Value(QStringLiteral("SELECT TOPLAM FROM TBL_FATURA WHERE REF = ?"), {fatura}).toDouble(), 40.0);
  }

  // The dialog answers OK only through its save button and hands back the group code.
  void allProtocolDialog()
  {
    {
      TFormFaturalandirHepsi d;
      QCOMPARE(d.windowTitle(), QStringLiteral("Tüm Protokolleri Faturalandırma"));
      d.EditIlkFatura->setText(QStringLiteral("00000005"));
      QVERIFY(Goster(&d));
      QVERIFY(d.ActionKaydet->isEnabled());
      QCOMPARE(d.Tarih(), QDate::currentDate());
      // Until one is typed, the group code is a generated one of eight digits, a hyphen and four
      // digits.
      QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}-\\d{4}$")).match(d.GrupKodu()).hasMatch());
      TarihYaz(d.EditIlkTrh, QStringLiteral("01032026"));
      Yaz(d.EditGrupOzelKod1, QStringLiteral("mart-i"));
      Yaz(d.EditIlkFatura, QStringLiteral("00000007"));
      // F2 is pressed in the edit itself, so the shortcut has to work while a field has the focus.
      QTest::keyClick(d.EditIlkFatura, Qt::Key_F2);
      QCOMPARE(d.result(), int(QDialog::Accepted));
      QCOMPARE(d.Tarih(), QDate(2026, 3, 1));
      // Upper-cased the Turkish way: i becomes İ, where a plain upper-casing would give I.
      QCOMPARE(d.GrupKodu(), QStringLiteral("MART-İ"));
      QCOMPARE(d.IlkFatura(), QStringLiteral("00000007"));
    }
    // A fresh dialog, since the first already holds an accepted result.
    TFormFaturalandirHepsi d;
    d.show();
    d.ActionVazgec->trigger();
    QVERIFY(d.result() != int(QDialog::Accepted));
  }
};

// Supplies a main with the application object that widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestFaturalandir)
#include "test_faturalandir.moc"
