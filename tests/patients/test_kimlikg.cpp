// The patient list: the search while typing, its seven starts-with alternatives with the
// Turkish letters kept apart, the row limit and Shift, the lower lists following the patient,
// and the patient picker with its five values.
#include "KorBars.h"
#include "TestSql.h"
#include "../core/ReportFixture.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "KimlikG.h"
#include "OnModal.h"
#include "PrintedGrid.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "RptDsgnF.h"
#include "RptDsgnG.h"
#include "ScreenRegistry.h"
#include "SeansG.h"
#include "TopluMesajF.h"
#include "HstKabulG.h"
#include "AnaMenu.h"
#include "KorError.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QDialog>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QSqlQuery>
#include <QTableView>
#include <QRegularExpression>
#include <QTest>

class test_kimlikg : public QObject, TTestSql {
  Q_OBJECT
  static QStringList Names(TFormKimlikG& f)
  {
    QStringList r;
    for (int i = 0; i < f.QueryG.RecordCount(); ++i)
      r << f.QueryG.ValueAt(i, f.QueryG.FindField(QStringLiteral("ADI"))).toString() + QLatin1Char(' ') +
               f.QueryG.ValueAt(i, f.QueryG.FindField(QStringLiteral("SOYADI"))).toString();
    r.sort();
    return r;
  }
  std::unique_ptr<TFormKimlikG> Open()
  {
    auto f = std::make_unique<TFormKimlikG>(nullptr, m_dm.get());
    f->show();
    return f;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_kimlikg"));
    Exec(QStringLiteral("insert into TBL_KURUM_BRM (REF, KOD, ACK) values (901, 'B1', 'AHŞAP FABRİKASI'), (902, 'B2', 'BELEDİYE')"));
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) values (901, 'AHENK SİGORTA', 1), (902, 'SGK', 2)"));
    Exec(QStringLiteral(
        "insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SICIL_KODU, BIRIM_REF, SOS_GUV_REF) values "
        "(1, 'AHMET', 'YILMAZ', '11111111110', null, 902, 902), (2, 'AYŞE', 'AHISKALI', '22222222220', null, 902, 902),"
        "(3, 'CAN', 'DURU', '33333333330', 'AH-77', 902, 902), (4, 'DENİZ', 'KARA', '44444444440', null, 901, 902),"
        "(5, 'EMRE', 'SAYGI', '55555555550', null, 902, 901), (6, 'FATMA', 'ÖZ', '12345678900', null, 902, 902),"
        "(7, 'MERT', 'IŞIK', '66666666660', null, 902, 902), (8, 'SELİN', 'İPEK', '77777777770', null, 902, 902),"
        "(9, 'ZEKİ', 'ÇELİK', '88888888880', null, 902, 902), (10, 'ŞULE', 'ÜNAL', '99999999990', null, 902, 902),"
        // A name with a blank in it; workplace codes of eleven digits, one of them another's identity
        // number; a passport number that begins with another's identity number.
        "(11, 'AYŞE GÜL', 'TAN', null, '55555555550', 902, 902), (12, 'OSMAN', 'ER', '55555555550A', '13579135790', 902, 902)"));
    // Sixty more whose surname begins with "AK": the row limit shows.
    for (int i = 0; i < 60; ++i)
      Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, SOS_GUV_REF) values (?, 'HASTA', ?, 902)"),
           {100 + i, QStringLiteral("AKSOY%1").arg(i, 2, 10, QLatin1Char('0'))});
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM) values (901, 1, now(), 0)"));
    Exec(QStringLiteral("insert into TBL_RANDEVU (REF, KIMLIK_REF, TRH, TIP, SAAT) values (901, 1, now(), 3, '09:00')"));
  }

  // The columns in their order, the unit once, the education in its word: as the list
  // shows them and as it prints them.
  void columnsAsShown()
  {
    Exec(QStringLiteral("update TBL_KIMLIK set OGRENIM = 5, DOGTRH = '1980-04-23' where REF = 4"));
    TFakePrompter p;
    auto f = Open();
    f->EditArama->setText(QStringLiteral("DENİZ"));
    f->ActionBul->trigger();
    const TPrintedGrid printed = PrintGrid(f->ActionPrintGrid);
    Exec(QStringLiteral("update TBL_KIMLIK set OGRENIM = NULL, DOGTRH = NULL where REF = 4"));
    QVERIFY(printed.Opened);
    QCOMPARE(printed.Captions,
             (QStringList{"Dosya No", "TC Kimlik No", "Adı", "Soyadı", "Ev Telefonu", "Baba Adı", "Doğum Tarihi", "Çalıştığı Birim",
                          "Sosyal Güvence", "Öğrenim", "İşe Giriş Trh."}));
    QCOMPARE(int(printed.Rows.size()), 1);
    QStringList texts;
    for (const TKorDataCell& c : printed.Rows[0])
      texts << c.Text;
    QCOMPARE(texts, (QStringList{"4", "44444444440", "DENİZ", "KARA", "", "", "23.04.1980", "AHŞAP FABRİKASI", "SGK", "Lise", ""}));
    QCOMPARE(p.Messages, QStringList());
  }

  // Each alternative, the Turkish letters as typed, and a text that finds nothing.
  void search_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("AH: name, surname, workplace code, unit, social security")
        << QStringLiteral("AH")
        << QStringList{QStringLiteral("AHMET YILMAZ"), QStringLiteral("AYŞE AHISKALI"), QStringLiteral("CAN DURU"),
                       QStringLiteral("DENİZ KARA"), QStringLiteral("EMRE SAYGI")};
    QTest::newRow("full name") << QStringLiteral("ahmet yıl") << QStringList{QStringLiteral("AHMET YILMAZ")};
    QTest::newRow("name with a blank and surname") << QStringLiteral("ayşe gül t") << QStringList{QStringLiteral("AYŞE GÜL TAN")};
    QTest::newRow("name and surname initial") << QStringLiteral("ayşe a") << QStringList{QStringLiteral("AYŞE AHISKALI")};
    QTest::newRow("full name, i typed as İ") << QStringLiteral("ahmet yil") << QStringList{};
    QTest::newRow("identity number") << QStringLiteral("12345") << QStringList{QStringLiteral("FATMA ÖZ")};
    QTest::newRow("whole identity number: every number and workplace code beginning with it")
        << QStringLiteral("55555555550")
        << QStringList{QStringLiteral("AYŞE GÜL TAN"), QStringLiteral("EMRE SAYGI"), QStringLiteral("OSMAN ER")};
    QTest::newRow("eleven digits nobody holds: searched as any text")
        << QStringLiteral("13579135790") << QStringList{QStringLiteral("OSMAN ER")};
    QTest::newRow("ış finds IŞIK") << QStringLiteral("ış") << QStringList{QStringLiteral("MERT IŞIK")};
    QTest::newRow("i finds İPEK") << QStringLiteral("i") << QStringList{QStringLiteral("SELİN İPEK")};
    QTest::newRow("I does not") << QStringLiteral("I") << QStringList{QStringLiteral("MERT IŞIK")};
    QTest::newRow("ç") << QStringLiteral("ç") << QStringList{QStringLiteral("ZEKİ ÇELİK")};
    QTest::newRow("a typed % is a percent sign") << QStringLiteral("%") << QStringList{};
  }
  void search()
  {
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    TFakePrompter p;
    auto f = Open();
    f->EditArama->setText(text);
    f->ActionBul->trigger();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    QCOMPARE(Names(*f), found);
  }

  // Every alternative reads through an index: the search's texts are those the indexes are
  // built on (with sequential scans priced out, a text that matches no index still scans).
  void readsThroughIndexes_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("index");
    QTest::newRow("AH") << QStringLiteral("AH") << QStringLiteral("tbl_kimlik_idx10");
    QTest::newRow("i") << QStringLiteral("i") << QStringLiteral("tbl_kimlik_idx10");
    QTest::newRow("full name") << QStringLiteral("ahmet yıl") << QStringLiteral("tbl_kimlik_idx11");
    QTest::newRow("whole identity number") << QStringLiteral("55555555550") << QStringLiteral("tbl_kimlik25");
    QTest::newRow("empty") << QString() << QStringLiteral("tbl_kimlik_idx10");
  }
  void readsThroughIndexes()
  {
    QFETCH(QString, text);
    QFETCH(QString, index);
    auto f = Open();
    f->EditArama->setText(text);
    f->ActionBul->trigger();
    Exec(QStringLiteral("set enable_seqscan = off"));
    QStringList plan;
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("explain ") + f->SonSql(), f->QueryG.Params);
    while (q.next())
      plan << q.value(0).toString();
    Exec(QStringLiteral("reset enable_seqscan"));
    const QString p = plan.join(QLatin1Char('\n'));
    QVERIFY2(!p.contains(QStringLiteral("Seq Scan on tbl_kimlik")), qPrintable(p));
    QVERIFY2(p.contains(index), qPrintable(p));
  }

  // A whole identity number is searched as any text, held or not, in the list's statement
  // alone: the small tables' names are asked within it.
  void identityNumberInOneStatement_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("statements");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("adi");  // "TABLE|name": a unit or social security so named holds ZEKİ ÇELİK
    QTest::newRow("held") << QStringLiteral("55555555550") << 1
                          << QStringList{QStringLiteral("AYŞE GÜL TAN"), QStringLiteral("EMRE SAYGI"), QStringLiteral("OSMAN ER")}
                          << QString();
    QTest::newRow("held by nobody") << QStringLiteral("13579135790") << 1 << QStringList{QStringLiteral("OSMAN ER")} << QString();
    QTest::newRow("a unit named beginning with it")
        << QStringLiteral("13579135790") << 1 << QStringList{QStringLiteral("OSMAN ER"), QStringLiteral("ZEKİ ÇELİK")}
        << QStringLiteral("TBL_KURUM_BRM|13579135790 NOLU BİRİM");
    QTest::newRow("a social security named beginning with it")
        << QStringLiteral("13579135790") << 1 << QStringList{QStringLiteral("OSMAN ER"), QStringLiteral("ZEKİ ÇELİK")}
        << QStringLiteral("TBL_SOSYAL_GUVENCE|13579135790 SİGORTA");
  }
  void identityNumberInOneStatement()
  {
    QFETCH(QString, text);
    QFETCH(int, statements);
    QFETCH(QStringList, found);
    QFETCH(QString, adi);
    const QString tablo = adi.section(QLatin1Char('|'), 0, 0);
    const QString alan = tablo == QLatin1String("TBL_KURUM_BRM") ? QStringLiteral("BIRIM_REF") : QStringLiteral("SOS_GUV_REF");
    if (!adi.isEmpty()) {
      Exec(QStringLiteral("insert into %1 (REF, ACK) values (903, ?)").arg(tablo), {adi.section(QLatin1Char('|'), 1)});
      Exec(QStringLiteral("update TBL_KIMLIK set %1 = 903 where REF = 9").arg(alan));
    }
    const auto geri = qScopeGuard([&] {
      if (!adi.isEmpty()) {
        Exec(QStringLiteral("update TBL_KIMLIK set %1 = 902 where REF = 9").arg(alan));
        Exec(QStringLiteral("delete from %1 where REF = 903").arg(tablo));
      }
    });
    auto f = Open();
    f->EditArama->setText(text);
    f->ActionBul->trigger();  // the statements prepared, the catalogue read
    QStringList sent;
    m_dm->SetStatementRecorder([&sent](const QString& s) { sent << s; });
    f->ActionBul->trigger();
    m_dm->SetStatementRecorder({});
    QCOMPARE(Names(*f), found);
    QVERIFY2(sent.size() == statements, qPrintable(sent.join(QStringLiteral("\n---\n"))));
  }

  // Searches for whole identity numbers, one after another, are one statement the server
  // prepared once and plans no more: each finds its own rows (a number ending in 9 too, and
  // not the number after it).
  void identityNumbersPlannedOnce()
  {
    Exec(QStringLiteral("update TBL_KIMLIK set SICIL_KODU = '24681357909-1' where REF = 10"));
    Exec(QStringLiteral("update TBL_KIMLIK set SICIL_KODU = '24681357910' where REF = 7"));
    const auto geri = qScopeGuard([&] { Exec(QStringLiteral("update TBL_KIMLIK set SICIL_KODU = null where REF in (7, 10)")); });
    const QList<std::pair<QString, QStringList>> cases{
        {QStringLiteral("55555555550"), {QStringLiteral("AYŞE GÜL TAN"), QStringLiteral("EMRE SAYGI"), QStringLiteral("OSMAN ER")}},
        {QStringLiteral("13579135790"), {QStringLiteral("OSMAN ER")}},
        {QStringLiteral("11111111110"), {QStringLiteral("AHMET YILMAZ")}},
        {QStringLiteral("24681357909"), {QStringLiteral("ŞULE ÜNAL")}},
        {QStringLiteral("12345678900"), {QStringLiteral("FATMA ÖZ")}},
        {QStringLiteral("00000000000"), {}},
        {QStringLiteral("24681357910"), {QStringLiteral("MERT IŞIK")}},
        {QStringLiteral("55555555550"), {QStringLiteral("AYŞE GÜL TAN"), QStringLiteral("EMRE SAYGI"), QStringLiteral("OSMAN ER")}},
    };
    TFakePrompter p;
    auto f = Open();
    QStringList sent;
    m_dm->SetStatementRecorder([&sent](const QString& s) { sent << s; });
    qsizetype last = 0;
    for (const auto& [text, found] : cases) {
      last = sent.size();
      f->EditArama->setText(text);
      f->ActionBul->trigger();
      QCOMPARE(Names(*f), found);
    }
    m_dm->SetStatementRecorder({});
    QCOMPARE(p.Messages, QStringList());
    // Prepared once on the session (by an earlier search, or by the first of these).
    QVERIFY(sent.filter(QRegularExpression(QStringLiteral("^PREPARE "))).size() <= 1);
    QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^EXECUTE "))).size(), cases.size());
    QCOMPARE(sent.size() - last, 1);
    QVERIFY(sent.last().startsWith(QStringLiteral("EXECUTE ")));
    // Every search ran on the one plan, the first of a session too: none was planned for its number.
    const QString plans = m_dm->AppConnection
                              .Scalar(QStringLiteral("select generic_plans || '/' || custom_plans from pg_prepared_statements "
                                                     "where name = ?"),
                                      {sent.last().section(QLatin1Char(' '), 1, 1).section(QLatin1Char('('), 0, 0).toLower()})
                              .toString();
    QVERIFY2(plans.section(QLatin1Char('/'), 0, 0).toInt() >= cases.size() && plans.endsWith(QLatin1String("/0")),
             qPrintable(plans));
  }

  // The search runs at a tick more than 400 ms after the last change, never while typing.
  void whileTyping()
  {
    auto f = Open();
    QTest::keyClicks(f->EditArama, QStringLiteral("ah"));
    QCOMPARE(f->EditArama->text(), QStringLiteral("AH"));
    QVERIFY(!f->QueryG.Active());
    QTRY_VERIFY_WITH_TIMEOUT(f->QueryG.Active(), 3000);
    QCOMPARE(f->QueryG.RecordCount(), 5);
    QVERIFY(!f->Timer1->isActive());
  }

  // F3 on the rows of the admissions below is the patient list's "Bul", not a key two lists
  // answer at once.
  void f3OnTheAdmissionsBelow()
  {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut")));
    auto f = Open();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    QTest::keyClicks(f->EditArama, QStringLiteral("ah"));
    f->FormHstKabulG1->DBGrid->setFocus();
    QTest::keyClick(f->FormHstKabulG1->DBGrid, Qt::Key_F3);
    QVERIFY(f->QueryG.Active());
    QCOMPARE(f->QueryG.RecordCount(), 5);
  }

  // At most 50 rows; with Shift (Tamami) up to a million; an empty text lists 50.
  void rowLimit_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("rows");
    QTest::newRow("AK") << QStringLiteral("AK") << false << 50;
    QTest::newRow("AK, Shift") << QStringLiteral("AK") << true << 60;
    QTest::newRow("empty") << QString() << false << 50;
    QTest::newRow("empty, Shift") << QString() << true << 72;
  }
  void rowLimit()
  {
    QFETCH(QString, text);
    QFETCH(bool, all);
    QFETCH(int, rows);
    auto f = Open();
    f->EditArama->setText(text);
    f->ActionBulExecute(all);
    QCOMPARE(f->QueryG.RecordCount(), rows);
  }

  // Shown in Turkish order although read in code-point order.
  void turkishOrder()
  {
    auto f = Open();
    f->EditArama->setText(QStringLiteral("ZEKİ"));
    f->EditArama->setText(QString());
    f->ActionBulExecute(true);
    QStringList shown;
    const int c = f->QueryG.FindField(QStringLiteral("SOYADI"));
    for (int r = 0; r < f->QueryG.RecordCount(); ++r)
      shown << f->DBGrid->model()->index(r, c).data().toString();
    QVERIFY(shown.indexOf(QStringLiteral("ÇELİK")) < shown.indexOf(QStringLiteral("DURU")));
    QVERIFY(shown.indexOf(QStringLiteral("IŞIK")) < shown.indexOf(QStringLiteral("İPEK")));
    QVERIFY(shown.indexOf(QStringLiteral("ÖZ")) < shown.indexOf(QStringLiteral("SAYGI")));
  }

  // Moving on "Aşılar" refreshes only the sessions; "Muayeneler" only the admissions.
  void lowerLists()
  {
    auto f = Open();
    f->EditArama->setText(QStringLiteral("AHMET"));
    f->ActionBul->trigger();
    QVERIFY(!f->FormHstKabulG1->QueryG.Active());  // once the cursor rests
    QTRY_VERIFY(f->FormHstKabulG1->QueryG.Active());
    QCOMPARE(f->FormHstKabulG1->QueryG.RecordCount(), 1);
    QVERIFY(!f->FormSeansG1->QueryG.Active());
    f->PageControlIslemler->setCurrentWidget(f->TabSheetAsilar);
    QTRY_VERIFY(f->FormSeansG1->QueryG.Active());
    QVERIFY(!f->FormHstKabulG1->QueryG.Active());
    QCOMPARE(f->FormSeansG1->QueryG.RecordCount(), 1);
    QCOMPARE(f->FormSeansG1->KimlikRef(), 1);
    f->EditArama->setText(QStringLiteral("AYŞE"));
    f->ActionBul->trigger();
    QTRY_COMPARE(f->FormSeansG1->KimlikRef(), 2);
    QVERIFY(!f->FormHstKabulG1->QueryG.Active());
    QCOMPARE(f->FormSeansG1->QueryG.RecordCount(), 0);
  }

  // The picker by an identity number, and its five values.
  void picker()
  {
    QVERIFY(TPickerRegistry::Has(QStringLiteral("KimlikSec")));
    QVariant v = QStringLiteral("1234");
    OnModal([](QWidget* w) {
      auto* l = qobject_cast<TFormKimlikG*>(w);
      QVERIFY(l);
      QVERIFY(!l->PanelAlt->isVisible());
      QCOMPARE(l->QueryG.RecordCount(), 1);
      l->ActionKayitSec->trigger();
    });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("KimlikSec"), v, 1), 1);
    QCOMPARE(v.toList(), (QVariantList{6, QStringLiteral("FATMA ÖZ"), QStringLiteral("12345678900"), QStringLiteral("FATMA"),
                                       QStringLiteral("ÖZ")}));
    QVariant k = 8;
    OnModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("KimlikSec"), k, 0), 2);
    QCOMPARE(k.toInt(), 8);

    // Opened without a patient, the picker takes the first key typed in its search box, and
    // Enter there searches (Enter-as-Tab on, as the program has it).
    const auto geri = qScopeGuard([once = CurrentUser.EnterAsTab] { CurrentUser.EnterAsTab = once; });
    CurrentUser.EnterAsTab = true;
    QStringList bulunan;
    OnModal([&bulunan](QWidget* w) {
      auto* l = qobject_cast<TFormKimlikG*>(w);
      QVERIFY(l);
      const auto kapat = qScopeGuard([l] { l->reject(); });
      QVERIFY(QTest::qWaitForWindowActive(l));
      QTRY_COMPARE(QApplication::focusWidget(), l->EditArama);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fatma"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      bulunan = ListValues(*l, QStringLiteral("ADI"));
    });
    QVariant bos;
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("KimlikSec"), bos, 0), 2);
    QVERIFY(!bulunan.isEmpty());
    for (const QString& adi : std::as_const(bulunan))
      QCOMPARE(adi, QStringLiteral("FATMA"));
  }

  // Until their screens are registered the actions wait with a note.
  // "Toplu SMS" hands the listed patients to the bulk-message screen with their mobile numbers
  // and the greeting, one message per listed patient.
  void bulkSms()
  {
    Exec(QStringLiteral("update TBL_KIMLIK set CEPTEL = '0532 111 22 33' where REF = 1"));
    auto f = Open();
    f->EditArama->setText(QStringLiteral("AH"));
    f->ActionBul->trigger();
    QCOMPARE(f->QueryG.RecordCount(), 5);
    QVERIFY(f->ActionToluSMS->isEnabled());
    QString telefon, sablon;
    QStringList mesajlar;
    OnModal([&](QWidget* w) {
      telefon = w->findChild<QComboBox*>(QStringLiteral("EditTelefonAlani"))->currentData().toString();
      sablon = w->findChild<QPlainTextEdit*>(QStringLiteral("cxMemoMesaj"))->toPlainText();
      QVERIFY(QMetaObject::invokeMethod(w, [w] { static_cast<TFormTopluMesajF*>(w)->ActionHazirlaExecute(); }));
      TKorDataSet& l = static_cast<TFormTopluMesajF*>(w)->QMesajList;
      for (int r = 0; r < l.RecordCount(); ++r)
        mesajlar << l.ValueAt(r, l.FindField(QStringLiteral("MESAJ"))).toString();
      static_cast<QDialog*>(w)->reject();
    });
    f->ActionToluSMS->trigger();
    QCOMPARE(telefon.toUpper(), QStringLiteral("CEPTEL"));
    QCOMPARE(sablon, QStringLiteral("Sayin [$ADI] [$SOYADI]. Sizi saygiyla selamlar hayirli bir gun dileriz."));
    QCOMPARE(mesajlar.size(), 5);
    QVERIFY2(mesajlar.contains(QStringLiteral("Sayin AHMET YILMAZ. Sizi saygiyla selamlar hayirli bir gun dileriz.")),
             qPrintable(mesajlar.join('|')));
    Exec(QStringLiteral("update TBL_KIMLIK set CEPTEL = null where REF = 1"));
  }

  // "Yazdır" prints the current patient's card with the design picked in its drop-down (kept
  // in SonSecilenRapor); "Tasarla" keeps the chooser's design; "Liste" presets no patient.
  void cardDesign()
  {
    TRM rm(*m_dm);
    RM = &rm;
    CurrentUser.UserType = 2;
    ReportFixture::StoreDesign(m_dm->AppConnection, 8701, 408, QStringLiteral("ÖZEL KART"), QStringLiteral("özel kart"));
    TFakePrompter p;
    auto f = Open();
    f->EditArama->setText(QStringLiteral("AHMET"));
    f->ActionBulExecute();
    QVERIFY(f->QueryG.Locate(QStringLiteral("REF"), 1));
    QStringList gorulen;
    OnModal([&](QWidget* w) {
      QWidget* r = w->parentWidget();
      TKorReport* kart = KorFindReportComponent(r, QStringLiteral("frxReportKimlikKart"));
      gorulen << r->property("DosyaNo").toString() + QLatin1Char(' ') + r->property("RaporTuru").toString() + QLatin1Char(' ') +
                     (kart ? ReportFixture::FirstText(*kart) : QString());
      qobject_cast<QDialog*>(w)->reject();
    });
    QMenu* menu = f->TasarimMenusu->DropDownMenu;
    Q_EMIT menu->aboutToShow();
    QStringList items;
    for (QAction* a : menu->actions())
      items << (a->isSeparator() ? QStringLiteral("-") : CaptionTemizle(a->text()));
    QCOMPARE(items, (QStringList{"ÖZEL KART", "-", "Tasarla"}));
    menu->actions().first()->trigger();
    QCOMPARE(f->SonSecilenRapor, 8701);
    QCOMPARE(gorulen, QStringList{"1 2 özel kart"});
    OnModal([&](QWidget* w) {
      gorulen << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->property("DosyaNo").toString();
      qobject_cast<QDialog*>(w)->reject();
    });
    f->ActionListe->trigger();
    QCOMPARE(gorulen.value(1), QStringLiteral("TFormKimlikR 0"));
    f->SonSecilenRapor = 0;
    ReportFixture::ChooseDesignNext(8701);
    f->ActionTasarla->trigger();
    QCOMPARE(f->SonSecilenRapor, 8701);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    f.reset();
    Exec(QStringLiteral("delete from TBL_RAPOR_DIZAYN"));
    CurrentUser.UserType = 0;
    RM = nullptr;
  }

  // The receptionist's "Tasarla" on the patient list: she chooses a card design to print, and
  // nothing she presses in the chooser (its keys, every action, the routines called straight,
  // its edit screen's save, the design rule itself) changes a stored design; she is told why.
  // With the design right the same chooser changes them.
  void cardDesignsAreTheDesignRightsToChange_data()
  {
    QTest::addColumn<bool>("hakli");
    QTest::newRow("receptionist") << false;
    QTest::newRow("with the design right") << true;
  }
  void cardDesignsAreTheDesignRightsToChange()
  {
    QFETCH(bool, hakli);
    TRM rm(*m_dm);
    RM = &rm;
    const TCurrentUser once = CurrentUser;
    const auto geri = qScopeGuard([&] {
      CurrentUser = once;
      Exec(QStringLiteral("delete from TBL_RAPOR_DIZAYN"));
      Exec(QStringLiteral("delete from TBL_PERSONEL where REF = 9401"));
      RM = nullptr;
    });
    Exec(QStringLiteral("delete from TBL_PERSONEL where REF = 9401"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, TIP, ADISOYADI, DURUM, LOGIN_USER, LOGIN_YETKI, LOGIN_MENU) "
                        "values (9401, 1, 'Elif Nur', 0, 'BANKO', 0, ?)"),
         {QStringLiteral("ActionHastaKimlikBilgileri\r\nActionYeniProtokol\r\nActionHastaKabul\r\n") +
          (hakli ? QStringLiteral("ActionRaporTasarimlari\r\n") : QString())});
    ReportFixture::StoreDesign(m_dm->AppConnection, 8701, 408, QStringLiteral("ÖZEL KART"), QStringLiteral("özel kart"));
    ReportFixture::StoreDesign(m_dm->AppConnection, 8702, 408, QStringLiteral("KISA KART"), QStringLiteral("kısa kart"));
    Exec(QStringLiteral("update TBL_RAPOR_DIZAYN set VARSAYILAN = 1 where REF = 8701"));
    auto f = Open();
    f->EditArama->setText(QStringLiteral("AHMET"));
    f->ActionBulExecute();
    // The program's own copy of the card's built-in design is kept for whoever prints first.
    CurrentUser.Ref = 9401;
    CurrentUser.ID = QStringLiteral("BANKO");
    CurrentUser.UserType = 0;
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    f->ActionTasarla->trigger();
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("select count(*) from TBL_RAPOR_DIZAYN where RAPOR_ID = 408")).toInt(), 3);
    const auto tasarimlar = [this] {
      return m_dm->AppConnection
          .Scalar(QStringLiteral("select string_agg(concat_ws('|', REF, RAPOR_ID, ADI, VARSAYILAN, ORIJINAL, KAYIT_DURUM, "
                                 "md5(DESIGN)), ';' order by REF) from TBL_RAPOR_DIZAYN"))
          .toString();
    };
    const QString baslangic = tasarimlar();

    TFakePrompter p;
    QStringList kullanilir, olmadi;
    OnModal([&](QWidget* w) {
      auto* g = qobject_cast<TFormRptDsgnG*>(w);
      QVERIFY(g);
      for (QAction* a : g->findChildren<QAction*>())
        if (a->parent() == g && a->isVisible() && a->isEnabled() && !a->objectName().isEmpty() &&
            !kullanilir.contains(a->objectName()))
          kullanilir << a->objectName();
      kullanilir.sort();
      if (hakli) {
        // The default moves to the short card, and the special one is deleted.
        QVERIFY(g->LocateRef(8702));
        g->ActionVarsayilanYap->trigger();
        QVERIFY(g->LocateRef(8701));
        g->ActionKayitSil->trigger();
      } else {
        QVERIFY(g->LocateRef(8701));
        // Its keys on the grid: Insert, F2, Ctrl+Delete open and delete nothing.
        g->DBGrid->setFocus();
        for (const QKeySequence& k : {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F2),
                                      QKeySequence(Qt::CTRL | Qt::Key_Delete)})
          QTest::keySequence(g->DBGrid, k);
        // Every action it has that is not for reading, offered or not.
        for (QAction* a : g->findChildren<QAction*>())
          if (!TFormQueryG::OkumaEylemleri().contains(a->objectName()))
            a->trigger();
        // The routines that store, called straight: each refuses and says why.
        const int once = int(p.Messages.size());
        g->ActionVarsayilanYapExecute();
        g->ActionTasarlaExecute();
        g->ActionKayitEkleExecute();
        g->ActionKayitDegistirExecute();
        g->ActionKayitSilExecute();
        g->ActionKayitIptalExecute();
        g->RptDsgnF()->KayitDegistir(8701);
        g->RptDsgnF()->QueryF.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("BANKONUN KARTI"));
        if (g->RptDsgnF()->ActionKaydetExecute())
          olmadi << QStringLiteral("the edit screen saved");
        g->RptDsgnF()->QueryF.Cancel();
        try {
          m_dm->KayitEkle(m_dm->RptDsgn, {QStringLiteral("ADI"), QStringLiteral("RAPOR_ID")}, {QStringLiteral("YENİ"), 408});
          olmadi << QStringLiteral("the design rule stored a new design");
        } catch (const EKorError& e) {
          p.Messages << QStringLiteral("error: ") + e.Message();
        }
        // The rows the program keeps for itself are no way around it either.
        {
          const TKorRM::TOrijinalKaydi programinKendisi;
          try {
            m_dm->KayitEkle(m_dm->RptDsgn, {QStringLiteral("ADI"), QStringLiteral("RAPOR_ID"), QStringLiteral("ORIJINAL"), QStringLiteral("VARSAYILAN")},
                            {QStringLiteral("SAHTE ORİJİNAL"), 408, 1, 1});
            olmadi << QStringLiteral("a default passed as the program's own");
          } catch (const EKorError& e) {
            p.Messages << QStringLiteral("error: ") + e.Message();
          }
        }
        QCOMPARE(p.Messages.mid(once).size(), 9);
        for (const QString& m : p.Messages.mid(once))
          QVERIFY2(m == QStringLiteral("error: ") + TFormAnaMenu::TasarimHakkiYok(), qPrintable(m));
        // Choosing is hers.
        QVERIFY(g->LocateRef(8702));
      }
      g->ActionKayitSec->trigger();
    });
    f->SonSecilenRapor = 0;
    f->ActionTasarla->trigger();
    QVERIFY2(olmadi.isEmpty(), qPrintable(olmadi.join(QLatin1Char('|'))));
    if (hakli) {
      QVERIFY(kullanilir.contains(QStringLiteral("ActionVarsayilanYap")) && kullanilir.contains(QStringLiteral("ActionTasarla")) &&
              kullanilir.contains(QStringLiteral("ActionKayitSil")) && kullanilir.contains(QStringLiteral("ActionKayitEkle")));
      QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("select string_agg(REF::text || ':' || VARSAYILAN, ',' order by REF) "
                                                         "from TBL_RAPOR_DIZAYN where RAPOR_ID = 408 and ORIJINAL = 0"))
                   .toString(),
               QStringLiteral("8702:1"));
    } else {
      QCOMPARE(kullanilir, (QStringList{QStringLiteral("ActionHistory"), QStringLiteral("ActionKayitSec"),
                                        QStringLiteral("ActionPrintGrid"), QStringLiteral("ActionRestoreGrid"),
                                        QStringLiteral("ActionSQLGoster"), QStringLiteral("ActionYenile")}));
      QCOMPARE(tasarimlar(), baslangic);
      QCOMPARE(f->SonSecilenRapor, 8702);
    }
  }

  void notReady()
  {
    auto f = Open();
    for (QAction* a : {f->ActionListe, f->ActionYazdir, f->ActionTasarla}) {
      QCOMPARE(a->isEnabled(), TScreenRegistry::Has(QStringLiteral("TFormKimlikR")));
      if (!a->isEnabled())
        QCOMPARE(a->toolTip(), QStringLiteral("Bu ekran henüz hazır değil"));
    }
    QVERIFY(!f->ActionYeniGelis->isVisible());
  }
};

QTEST_MAIN(test_kimlikg)
#include "test_kimlikg.moc"
