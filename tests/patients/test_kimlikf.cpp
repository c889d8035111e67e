// The patient file: the identity-number checks of the save, the automatic number, the
// features written back with the patient in one transaction, and the identity query.
#include "FakeUser.h"
#include "HucreYaz.h"
#include "KimlikF.h"
#include "KorFieldLink.h"
#include "KotuGirdi.h"
#include "KorText.h"
#include "TestSql.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
// Explicit keys let the tests name rows directly; init brings the key sequences in line after
// inserting them.
constexpr int kSosGuv = 700;
constexpr int kKimlikfHasta = 800;  // a stored patient with two features
constexpr int kDiger = 801;         // another patient, whose identity number is taken
constexpr int kOz1 = 500;           // the stored features of kKimlikfHasta
constexpr int kOz2 = 501;
constexpr int kTanimA = 60;  // feature definitions
constexpr int kTanimB = 61;
constexpr int kTanimC = 62;  // added automatically
// Both numbers satisfy the public check-digit rule. For this one the odd places among the first
// nine add up to 2 and the even ones to 0, so the tenth digit is 2 × 7 = 14, giving 4, and the
// eleventh is 1 + 1 + 4 = 6.
const QString kGecerliTC = QStringLiteral("10000000146");
const QString kDigerTC = QStringLiteral("10000000078");

}  // namespace

// The definitions and the social security are stored once, while patients and their features are
// rebuilt by init before each test function and data row. Tests may therefore change or delete
// them freely, but a change to a definition or to the table structure would leak into the tests
// after it.
class TestKimlikF : public QObject, TTestSql {
  Q_OBJECT
  QList<QVariantList> m_picks;  // rows the feature picker hands back, one a press

  // Gives definition keys in display order, not the keys of the rows, because a newly added row
  // gets a key the test can't know beforehand. REF breaks ties in SIRA so that lists can be
  // compared position by position.
  QList<int> Features(int kimlik)
  {
    QList<int> r;
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT OZELLIK_REF FROM TBL_OZELLIKLER WHERE KART_TIP = 1 AND KART_REF = ? ORDER BY SIRA, REF"), {kimlik});
    while (q.next())
      r << q.value(0).toInt();
    return r;
  }
  // Counts over the whole table, so a feature saved under the wrong patient shows up even though
  // Features would not list it.
  int AllFeatures() { return Value(QStringLiteral("SELECT COUNT(*) FROM TBL_OZELLIKLER")).toInt(); }
  // The column order is the one in which the picker's row is handed to the form, so it must not be
  // rearranged here alone.
  QVariantList Definition(int ref)
  {
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT REF, KOD, ACK, DEGER_TIP, OTOMATIK_GOSTER FROM TBL_OZELLIK WHERE REF = ?"), {ref});
    q.next();
    return {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
  }
  // Has to run before the action that opens the picker, since the row is taken from the queue
  // during that call.
  void Pick(int ref) { m_picks << Definition(ref); }
  // A new file with what every save needs.
  void NewPatient(TFormKimlikF& f, int tip, const QString& tc)
  {
    f.YeniKayitAc();
    f.show();
    // These go into the dataset and not through the boxes, so the checks made while typing play no
    // part. Refresh follows the last of them so that the boxes are brought up to date once.
    f.QueryF.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("ALİ"));
    f.QueryF.FieldByName(QStringLiteral("SOYADI")).SetValue(QStringLiteral("KAYA"));
    f.QueryF.FieldByName(QStringLiteral("EMEKLI")).SetValue(1);
    f.QueryF.FieldByName(QStringLiteral("TIP")).SetValue(tip);
    f.QueryF.FieldByName(QStringLiteral("TCKIMLIK")).SetValue(tc);
    f.QueryFSrc->Refresh();
  }
  // Enters a date box as a user does: Tab from the box before it, Shift+Tab from the one
  // after it, a click, or a click and Home.
  static void TarihKutusunaGir(QDateTimeEdit* w, const QString& giris)
  {
    // Covers both "click" and "click+home"; the ending decides whether Home follows. The click
    // lands in the middle of the box, so the cursor may start anywhere in the date.
    if (giris.startsWith(QLatin1String("click"))) {
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
      if (giris.endsWith(QLatin1String("home")))
        QTest::keyClick(w, Qt::Key_Home);
    } else if (giris == QLatin1String("backtab")) {
      QWidget* sonraki = w->nextInFocusChain();
      // Skips the box's own inner widgets and whatever can't take Tab, is hidden or is disabled.
      // The focus chain is a ring, so the walk also stops on coming back to the box itself.
      while (sonraki && sonraki != w && (w->isAncestorOf(sonraki) || !(sonraki->focusPolicy() & Qt::TabFocus) || !sonraki->isVisible() || !sonraki->isEnabled()))
        sonraki = sonraki->nextInFocusChain();
      sonraki->setFocus(Qt::TabFocusReason);
      // The key is sent to the neighbour, so the box gets its focus through the form's real tab
      // order and not from a direct setFocus.
      QTest::keyClick(sonraki, Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
      // Any other text, in practice "tab", comes here: the same search, backwards along the chain.
      QWidget* onceki = w->previousInFocusChain();
      while (onceki && onceki != w && (w->isAncestorOf(onceki) || !(onceki->focusPolicy() & Qt::TabFocus) || !onceki->isVisible() || !onceki->isEnabled()))
        onceki = onceki->previousInFocusChain();
      onceki->setFocus(Qt::TabFocusReason);
      QTest::keyClick(onceki, Qt::Key_Tab);
    }
    QVERIFY(w->hasFocus());
  }
  void Open(TFormKimlikF& f, int ref)
  {
    // A failed QVERIFY in a helper returns from the helper alone. The calling test runs on,
    // already marked as failed.
    QVERIFY(f.KayitDegistir(ref));
    f.show();
  }
  // Opened and active, for typing into its boxes.
  void OpenToType(TFormKimlikF& f, int ref)
  {
    Open(f, ref);
    // Key handling and focus depend on the window being active, so typing must not begin before
    // the wait has succeeded.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_kimlikf"));
    // Checked before anything else, because an invalid constant would bring up the confirm
    // question in tests that expect no message at all.
    QVERIFY(TCKimlikGecerli(kGecerliTC));
    QVERIFY(TCKimlikGecerli(kDigerTC));
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK) VALUES (?, 'SGK')"), {kSosGuv});
    // The kinds differ on purpose: A has DEGER_TIP 3, B has 1 and C has 2. C alone has
    // OTOMATIK_EKLE set, so it is the one row that "Otomatikleri Getir" can add.
    Exec(QStringLiteral("INSERT INTO TBL_OZELLIK (REF, KOD, ACK, OTOMATIK_EKLE, OTOMATIK_GOSTER, DEGER_TIP) VALUES "
                        "(?, 'A', 'Alerji', 0, 1, 3), (?, 'B', 'Boy', 0, 0, 1), (?, 'C', 'Kronik', 1, 1, 2)"),
         {kTanimA, kTanimB, kTanimC});
    // Stands in for the picker screen. With a queued row it fills v and returns 1; with an empty
    // queue it returns 2 and leaves v as it was.
    TPickerRegistry::Register(QStringLiteral("OzellikSec"), QStringLiteral("TFormOzellikG"), [this](QVariant& v, int, const QString&) {
      if (m_picks.isEmpty())
        return 2;
      v = m_picks.takeFirst();
      return 1;
    });
  }
  void cleanupTestCase()
  {
    // The registered function holds this object's pointer, so it is taken out before the object
    // goes.
    TPickerRegistry::Unregister(QStringLiteral("OzellikSec"));
  }

  void init()
  {
    // A test that stopped early may leave a queued row behind, which the next test's picker would
    // otherwise hand back.
    m_picks.clear();
    Exec(QStringLiteral("DELETE FROM TBL_OZELLIKLER"));
    Exec(QStringLiteral("DELETE FROM TBL_KIMLIK"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SOS_GUV_REF, EMEKLI, TIP) VALUES "
                        "(?, ?, 'AYŞE', 'DEMİR', ?, 1, 1), (?, ?, 'VELİ', 'ÖZ', ?, 1, 1)"),
         {kKimlikfHasta, kGecerliTC, kSosGuv, kDiger, kDigerTC, kSosGuv});
    // 'Alerji' is at position 1 with a text and 'Boy' at position 2 with a number. Tests that
    // address rows by record number, counted from 0, rely on this order.
    Exec(QStringLiteral("INSERT INTO TBL_OZELLIKLER (REF, OZELLIK_REF, DEGER_TIP, KART_TIP, KART_REF, SIRA, KOD, ACK, DEGER_ACK) "
                        "VALUES (?, ?, 3, 1, ?, 1, 'A', 'Alerji', 'Penisilin'), (?, ?, 1, 1, ?, 2, 'B', 'Boy', '180')"),
         {kOz1, kTanimA, kKimlikfHasta, kOz2, kTanimB, kKimlikfHasta});
    // Inserting explicit keys doesn't advance a PostgreSQL sequence. Without this step a later
    // save could draw a key that is already taken.
    m_dm->SyncKeySequences();
  }

  // "answers" is what the prompter replies to the confirm question, 0 for No and 1 for Yes. "said"
  // is the full list of messages, so an extra one fails the row too.
  void kimlikDenetimi_data()
  {
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<bool>("stored");
    QTest::newRow("foreigner with a passport: no check") << 2 << "U1234567" << QList<int>{} << QStringList{} << true;
    // Valid: the odd places add up to 1 + 2 = 3, and 3 × 7 = 21 gives the tenth digit 1; the first
    // ten add up to 4, the last digit.
    QTest::newRow("citizen with a valid number") << 1 << "10000000214" << QList<int>{} << QStringList{} << true;
    const QString soru = QStringLiteral("confirm: TC Kimlik no geçerli değil. İşleme devam etmek istiyor musunuz?");
    // Invalid: the odd places give 25 × 7 = 175, less 20 for the even ones is 155, so the tenth
    // digit would have to be 5 and not 0.
    QTest::newRow("citizen, wrong number, No") << 1 << "12345678901" << QList<int>{0} << QStringList{soru} << false;
    QTest::newRow("citizen, wrong number, Yes") << 1 << "12345678901" << QList<int>{1} << QStringList{soru} << true;
    // Type 2 is exempt from the check-digit question but not from having a number, hence an error
    // here and no question.
    QTest::newRow("empty number") << 2 << "" << QList<int>{}
                                  << QStringList{QStringLiteral("error: TC Kimlik no boş olamaz. \r(Yabancı hastalar için "
                                                                "pasaport numarası giriniz.)")}
                                  << false;
  }
  void kimlikDenetimi()
  {
    QFETCH(int, tip);
    QFETCH(QString, tc);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, said);
    QFETCH(bool, stored);
    TFakePrompter p;
    // The replies must be in place before the save, which asks its question inside the trigger
    // call.
    p.Answers = answers;
    TFormKimlikF f;
    NewPatient(f, tip, tc);
    // A new file takes the first social security and the centre's city.
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("SOS_GUV_REF")).Value(),
             Value(QStringLiteral("SELECT REF FROM TBL_SOSYAL_GUVENCE ORDER BY ACK LIMIT 1")));
    f.ActionKaydet->trigger();
    QCOMPARE(p.Messages, said);
    // init stores the surnames DEMİR and ÖZ, so a KAYA in the table can come from this save alone.
    const int n = Value(QStringLiteral("SELECT COUNT(*) FROM TBL_KIMLIK WHERE SOYADI = 'KAYA' AND TIP = ?"), {tip}).toInt();
    QCOMPARE(n, stored ? 1 : 0);
    // After a save SonKayitRef must hold the key the new row really got in the table.
    if (stored)
      QCOMPARE(f.SonKayitRef, Value(QStringLiteral("SELECT REF FROM TBL_KIMLIK WHERE SOYADI = 'KAYA'")).toInt());
  }

  // Bad values on the patient file: each is told once, naming its box, and no row of the
  // touched tables changes.
  void kotuDegerYazilmaz_data()
  {
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("mesaj");
    // The shared ending of the phone messages; each row puts the label of its own box in front.
    const QString telefon = QStringLiteral("alanındaki numara geçerli bir telefon numarası değil: alan koduyla birlikte "
                                           "10 haneli olmalı, örneğin (532) 123 45 67.");
    // Without the leading 0 this is 8 digits, two short of the 10 wanted.
    QTest::newRow("mobile too short") << "EditCEPTEL"
                                      << "0532 123 45" << QStringLiteral("\"Cep Tel.\" ") + telefon;
    QTest::newRow("home phone too short") << "EditEVTEL"
                                          << "+90 322 12" << QStringLiteral("\"Ev Tel.\" ") + telefon;
    // Without the leading 0 this is 11 digits. It must be refused, not cut down to 10.
    QTest::newRow("mobile with a digit too many") << "EditCEPTEL"
                                                  << "0532 123 45 678" << QStringLiteral("\"Cep Tel.\" ") + telefon;
    // There are exactly ten digits after +44, so a check that counted digits and ignored the
    // country code would let it through.
    QTest::newRow("British mobile") << "EditCEPTEL"
                                    << "+44 20 7946 0958" << QStringLiteral("\"Cep Tel.\" ") + telefon;
    QTest::newRow("birth date 31.02") << "EditDOGTRH"
                                      << "31022023"
                                      << "\"Doğum Tarihi\" alanına girilen 31.02.2023 geçerli bir tarih değil.";
    QTest::newRow("birth date 00.00.0000") << "EditDOGTRH"
                                           << "00000000"
                                           << "\"Doğum Tarihi\" alanına girilen 00.00.0000 geçerli bir tarih değil.";
    QTest::newRow("birth date in 2099") << "EditDOGTRH"
                                        << "01012099"
                                        << "\"Doğum Tarihi\" bugünden sonraki bir tarih olamaz (01.01.2099).";
    // One character over the limit of 50, so the boundary itself is tested.
    QTest::newRow("name too long") << "EditADI" << QString(51, QLatin1Char('A'))
                                   << "'Adı' alanı en çok 50 karakter alabilir; girilen değer 51 karakter.";
    // The NUL is added as a QChar because it would end a plain literal. Positions in the messages
    // count from 1: D, E, then the NUL as the 3rd.
    QTest::newRow("NUL in the surname") << "EditSOYADI" << QStringLiteral("DE") + QChar(0) + QStringLiteral("MİR")
                                        << "\"Soyadı\" alanındaki metin kaydedilemeyen bir karakter (NUL, 3. karakter) içeriyor.";
    // 0xD83D is the first half of a surrogate pair. Without its second half it isn't a character,
    // and it stands 6th after the five letters of AHMET.
    QTest::newRow("half a pair in the notes") << "EditBABA_ADI" << QStringLiteral("AHMET") + QChar(0xD83D)
                                              << "\"Baba/Anne Adı\" alanındaki metin yarım kalmış bir karakter (6. karakter) "
                                                 "içeriyor; metni yeniden yazın ya da yapıştırın.";
    // The tab is between letters. One at the end is trimmed silently, as metinKirpilir expects, so
    // the place decides between refusing and trimming.
    QTest::newRow("a tab in the name") << "EditADI"
                                       << "AH\tMET" << TekSatirHatasi("Adı", "sekme, 3. karakter");
    QTest::newRow("U+0001 in the surname") << "EditSOYADI" << QStringLiteral("DE") + QChar(1) + QStringLiteral("MİR")
                                           << TekSatirHatasi("Soyadı", "denetim karakteri U+0001, 3. karakter");
    QTest::newRow("a line feed inside the number") << "cxDBButtonEdit1"
                                                   << "3234\n5678132"
                                                   << TekSatirHatasi("TC Kimlik No", "satır sonu, 5. karakter");
  }

  // What is typed or pasted into the file's single-line boxes is stored without the blanks
  // around it: a valid number so typed is taken without the question, a name as it reads.
  void metinKirpilir_data()
  {
    // "kutu" is the object name of the box and "alan" the column it is stored in. The two differ,
    // as with cxDBButtonEdit1 and TCKIMLIK.
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("alan");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("kayitli");
    QTest::newRow("number with blanks") << "cxDBButtonEdit1"
                                        << "TCKIMLIK"
                                        << " 32345678132 "
                                        << "32345678132";
    // A line feed at the end goes with the blanks, while kotuDegerYazilmaz refuses one between the
    // digits.
    QTest::newRow("number with a pasted line feed") << "cxDBButtonEdit1"
                                                    << "TCKIMLIK"
                                                    << " 32345678132\n"
                                                    << "32345678132";
    QTest::newRow("name with blanks around") << "EditADI"
                                             << "ADI"
                                             << "  MEHMET  "
                                             << "MEHMET";
    QTest::newRow("surname with a pasted tab") << "EditSOYADI"
                                               << "SOYADI"
                                               << "YILMAZ\t"
                                               << "YILMAZ";
    QTest::newRow("a blank inside stays") << "EditBABA_ADI"
                                          << "BABA_ADI"
                                          << "ALI RIZA "
                                          << "ALI RIZA";
  }
  void metinKirpilir()
  {
    QFETCH(QString, kutu);
    QFETCH(QString, alan);
    QFETCH(QString, yazilan);
    QFETCH(QString, kayitli);
    TFakePrompter p;
    TFormKimlikF f;
    OpenToType(f, kKimlikfHasta);
    auto* e = f.findChild<QLineEdit*>(kutu);
    QVERIFY(e);
    KutuyaYaz(e, yazilan);
    QTest::keyClick(e, Qt::Key_F2);
    // No message at all also proves that the number was trimmed before it was checked; with its
    // blanks it would have raised the confirm question.
    QCOMPARE(p.Messages, QStringList{});
    // A column name can't be bound as a parameter, so it is put into the text. It comes from the
    // data table above, never from typed input.
    QCOMPARE(Value(QStringLiteral("SELECT %1 FROM TBL_KIMLIK WHERE REF = ?").arg(alan), {kKimlikfHasta}).toString(), kayitli);
  }
  void kotuDegerYazilmaz()
  {
    QFETCH(QString, kutu);
    QFETCH(QString, yazilan);
    QFETCH(QString, mesaj);
    // Gives the patient a birth date first, so a refused date that wrongly emptied the field would
    // show as a changed row.
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET DOGTRH = '1980-05-05' WHERE REF = ?"), {kKimlikfHasta});
    // Takes both tables as text. The first picture must be taken after the UPDATE above and before
    // the form opens, or the comparison at the end would measure the wrong change.
    auto rows = [this] { return TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_KIMLIK"), QStringLiteral("TBL_OZELLIKLER")}); };
    const QString once = rows();
    TFakePrompter p;
    TFormKimlikF f;
    OpenToType(f, kKimlikfHasta);
    QWidget* w = f.findChild<QWidget*>(kutu);
    QVERIFY(w);
    // Climbs from the box through its parents. indexOf gives -1 for a widget that isn't a page, so
    // a box outside the page control leaves the current page alone.
    for (QWidget* a = w; a; a = a->parentWidget())
      if (f.cxPageControl1->indexOf(a) >= 0)
        f.cxPageControl1->setCurrentWidget(a);  // the box's page, as the user would open it
    KutuyaYaz(w, yazilan);
    f.ActionKaydet->trigger();
    QCoreApplication::processEvents();  // a message left for later would come now
    // The whole list is compared, so a message told twice, once on leaving the box and once on
    // saving, fails here.
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: ") + mesaj});
    QCOMPARE(rows(), once);
  }

  // The birth date typed key by key, with or without dots, into the file's empty box or over
  // the stored date, however the box is entered (Tab, Shift+Tab, a click, a click and Home),
  // is the one stored; a leap day whatever year the box showed.
  void dogumTarihiYazilir_data()
  {
    // Written as SQL text, either NULL or a date in its quotes, because the test puts it straight
    // into the UPDATE.
    QTest::addColumn<QString>("kayitli");  // DOGTRH as stored first
    QTest::addColumn<QString>("giris");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QDate>("tarih");
    const QDate d(1978, 3, 12);
    // Each way of entering is crossed with an empty or filled box and with typing with or without
    // dots: 4 × 2 × 2 = 16 rows.
    for (const char* g : {"tab", "click", "click+home", "backtab"}) {
      const QString k = QLatin1String(g) + QLatin1String(", ");
      QTest::newRow(qPrintable(k + "empty, with dots")) << "NULL" << g << "12.03.1978" << d;
      QTest::newRow(qPrintable(k + "empty, without dots")) << "NULL" << g << "12031978" << d;
      QTest::newRow(qPrintable(k + "over a date, with dots")) << "'1980-05-05'" << g << "12.03.1978" << d;
      QTest::newRow(qPrintable(k + "over a date, without dots")) << "'1980-05-05'" << g << "12031978" << d;
    }
    // Both 05 and 11 could be a month, so a swap of day and month would store 11 May in place of 5
    // November.
    QTest::newRow("Shift+Tab, over a date") << "'1980-05-05'"
                                            << "backtab"
                                            << "05111985" << QDate(1985, 11, 5);
    // The box holds a year without 29.02, or none.
    for (const char* t : {"29.02.2024", "29022024"}) {
      // 29.02 doesn't exist in 1981, so while the year is still the old one the date on the way is
      // impossible. The box must not correct or refuse it before the new year is typed.
      QTest::newRow(qPrintable(QStringLiteral("leap day %1 over 1981").arg(QLatin1String(t)))) << "'1981-05-05'"
                                                                                               << "tab" << t << QDate(2024, 2, 29);
      QTest::newRow(qPrintable(QStringLiteral("leap day %1, empty").arg(QLatin1String(t)))) << "NULL"
                                                                                            << "tab" << t << QDate(2024, 2, 29);
    }
    QTest::newRow("29.02.2000 over 1981") << "'1981-05-05'"
                                          << "click+home"
                                          << "29.02.2000" << QDate(2000, 2, 29);
  }
  void dogumTarihiYazilir()
  {
    QFETCH(QString, kayitli);
    QFETCH(QString, giris);
    QFETCH(QString, yazilan);
    QFETCH(QDate, tarih);
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET DOGTRH = %1 WHERE REF = ?").arg(kayitli), {kKimlikfHasta});
    TFakePrompter p;
    TFormKimlikF f;
    Open(f, kKimlikfHasta);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* w = f.findChild<QDateTimeEdit*>(QStringLiteral("EditDOGTRH"));
    QVERIFY(w);
    // Makes sure that the box starts from the stored state. mid(1, 10) drops the SQL quotes, so
    // '1980-05-05' is expected as 05.05.1980 and NULL as a blank box.
    QCOMPARE(w->text().trimmed(), kayitli == QLatin1String("NULL") ? QString() : QDate::fromString(kayitli.mid(1, 10), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy")));
    TarihKutusunaGir(w, giris);
    QTest::keyClicks(w, yazilan);
    QTest::keyClick(w, Qt::Key_Tab);
    // A box that refused its date could hold the focus, so its letting go is checked before the
    // save.
    QVERIFY(!w->hasFocus());
    f.ActionKaydet->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(Value(QStringLiteral("SELECT CAST(DOGTRH AS date) FROM TBL_KIMLIK WHERE REF = ?"), {kKimlikfHasta}).toDate(), tarih);
  }

  // A birth date refused on leaving is kept in the box, refused: the save refuses naming the
  // box, and nothing is stored, neither a blank nor the date the box had.
  void reddedilenTarihKaydedilmez_data()
  {
    // "yeni" chooses between a new and a stored file; "gosterilen" is what the box must still show
    // after it has been left.
    QTest::addColumn<bool>("yeni");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("gosterilen");
    QTest::newRow("new file, 31.04") << true << "31.04.2026"
                                     << "31.04.2026";
    // Typed without dots but shown and reported with them, since 2023 has no 29.02.
    QTest::newRow("new file, 29.02.2023") << true << "29022023"
                                          << "29.02.2023";
    // The wrong form is refused for a date that does exist in the calendar, 1 February 2026 read
    // as ISO. The text stays as typed and is not turned into a date.
    QTest::newRow("stored file, ISO form") << false << "2026-02-01"
                                           << "2026-02-01";
  }
  void reddedilenTarihKaydedilmez()
  {
    QFETCH(bool, yeni);
    QFETCH(QString, yazilan);
    QFETCH(QString, gosterilen);
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET DOGTRH = '1980-05-05' WHERE REF = ?"), {kKimlikfHasta});
    auto rows = [this] { return TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_KIMLIK"), QStringLiteral("TBL_OZELLIKLER")}); };
    const QString once = rows();
    const QString mesaj = QStringLiteral("error: \"Doğum Tarihi\" alanına girilen %1 geçerli bir tarih değil.").arg(gosterilen);
    TFakePrompter p;
    TFormKimlikF f;
    // The number given to the new file already belongs to the stored patient. The date has to be
    // refused first, so no message about the number may appear.
    if (yeni)
      NewPatient(f, 1, kGecerliTC);
    else
      Open(f, kKimlikfHasta);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* w = f.findChild<QDateTimeEdit*>(QStringLiteral("EditDOGTRH"));
    TarihKutusunaGir(w, QStringLiteral("tab"));
    QTest::keyClicks(w, yazilan);
    QTest::keyClick(w, Qt::Key_Tab);  // left: told once
    QCoreApplication::processEvents();
    QCOMPARE(p.Messages, QStringList{mesaj});
    QCOMPARE(w->text(), gosterilen);
    for (int i = 0; i < 2; ++i) {  // every save refuses while the box holds it
      f.BtnKaydet->click();
      QCoreApplication::processEvents();
      // One message came on leaving the box, so the two saves must bring the count to 2 and then
      // to 3, one each.
      QCOMPARE(p.Messages.size(), 2 + i);
      QCOMPARE(p.Last(), mesaj);
    }
    QCOMPARE(rows(), once);
  }

  // An optional date, once typed, is removed by emptying its box: the field is emptied.
  void isteGirisTarihiSilinir()
  {
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET ISE_GIRIS_TRH = '2020-01-15' WHERE REF = ?"), {kKimlikfHasta});
    TFakePrompter p;
    TFormKimlikF f;
    Open(f, kKimlikfHasta);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* w = f.findChild<QDateTimeEdit*>(QStringLiteral("EditISE_GIRIS_TRH"));
    QVERIFY(w);
    // The mouse click that follows needs a visible box, so its page is brought to the front first.
    for (QWidget* a = w; a; a = a->parentWidget())
      if (f.cxPageControl1->indexOf(a) >= 0)
        f.cxPageControl1->setCurrentWidget(a);
    QCOMPARE(w->text(), QStringLiteral("15.01.2020"));
    TarihKutusunaGir(w, QStringLiteral("click"));
    // A single Delete after a plain click has to empty the whole box, not just the part under the
    // cursor.
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClick(w, Qt::Key_Tab);
    QVERIFY(!w->hasFocus());  // the emptied box lets the focus go
    QCOMPARE(w->text().trimmed(), QString());
    f.ActionKaydet->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(p.Messages, QStringList{});
    // Must be NULL in the table. An empty date written in some other form would not pass.
    QVERIFY(Value(QStringLiteral("SELECT ISE_GIRIS_TRH FROM TBL_KIMLIK WHERE REF = ?"), {kKimlikfHasta}).isNull());
  }

  void otomatikVer()
  {
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (1234, 'X', 'Y')"));
    // setval marks 1234 as already used, so the next key drawn is 1235.
    Exec(QStringLiteral("SELECT setval(?::regclass, 1234)"), {m_dm->AppConnection.KeySequence(QStringLiteral("TBL_KIMLIK"))});
    TFakePrompter p;
    TFormKimlikF f;
    NewPatient(f, 6, QString());
    QVERIFY(f.ActionOtomatikVer->isEnabled());
    f.ActionOtomatikVer->trigger();
    // The next key, 1235, is filled with zeros on the left to the eleven digits of an identity
    // number.
    QCOMPARE(f.cxDBButtonEdit1->text(), QStringLiteral("00000001235"));
    // Only for a new file.
    TFormKimlikF g;
    Open(g, kKimlikfHasta);
    QVERIFY(!g.ActionOtomatikVer->isEnabled());
  }

  void ozellikSil_data()
  {
    // Steps in order: "+N" picks definition N with "Özellik Ekle", "-R" deletes the row at R.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("stored");  // the patient's features after saving
    QTest::addColumn<int>("deleteList");
    const QString c = QStringLiteral("+%1").arg(kTanimC);
    // Rows count from 0, so "-1" deletes 'Boy' and leaves 'Alerji'. It was a stored row, so it
    // goes on the delete list.
    QTest::newRow("a loaded feature deleted is gone") << QStringList{QStringLiteral("-1")} << QList<int>{kTanimA} << 1;
    // "-2" is the third row, the one just added. It was never stored, so the delete list must stay
    // empty.
    QTest::newRow("a feature added then deleted leaves nothing")
        << QStringList{c, QStringLiteral("-2")} << QList<int>{kTanimA, kTanimB} << 0;
    // The new row's key must not be the deleted stored one's: it would be written over it
    // and deleted with it.
    QTest::newRow("stored 500 and 501, 501 deleted, one added")
        << QStringList{QStringLiteral("-1"), c} << QList<int>{kTanimA, kTanimC} << 1;
  }
  void ozellikSil()
  {
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, stored);
    QFETCH(int, deleteList);
    TFakePrompter p;
    TFormKimlikF f;
    Open(f, kKimlikfHasta);
    QCOMPARE(f.QOzellikler.RecordCount(), 2);
    // Deleting works on the features page alone, as silmeSorusu shows, so the page is opened
    // before the steps.
    f.cxPageControl1->setCurrentWidget(f.TabSheetOzellikler);
    for (const QString& s : steps) {
      if (s.startsWith(QLatin1Char('+'))) {
        Pick(s.mid(1).toInt());
        f.ActionOzellikEkle->trigger();
      } else {
        f.QOzellikler.SetRecNo(s.mid(1).toInt());
        f.ActionOzellikSil->trigger();
      }
    }
    QCOMPARE(f.SatirMemDeleteList().size(), deleteList);
    f.ActionKaydet->trigger();
    // Filtered to errors because each deletion also leaves its confirm question among the
    // messages.
    QCOMPARE(p.Messages.filter(QStringLiteral("error:")), QStringList{});
    QCOMPARE(Features(kKimlikfHasta), stored);
    QCOMPARE(AllFeatures(), stored.size());
    // Rows added on the screen carry negative keys until saved. None of those may reach the table.
    QVERIFY(!Value(QStringLiteral("SELECT COUNT(*) FROM TBL_OZELLIKLER WHERE REF < 0")).toBool());
  }

  void silmeSorusu()
  {
    // Deleting asks first, and only on the features page.
    TFakePrompter p;
    p.Answers = {0};
    TFormKimlikF f;
    Open(f, kKimlikfHasta);
    // The file doesn't open on the features page, so nothing is asked and the queued No is still
    // there for the second try.
    f.ActionOzellikSil->trigger();
    QCOMPARE(p.Messages, QStringList{});
    f.cxPageControl1->setCurrentWidget(f.TabSheetOzellikler);
    f.ActionOzellikSil->trigger();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Bu satırı silmek istediğinize emin misiniz?")});
    QCOMPARE(f.QOzellikler.RecordCount(), 2);
  }

  void ikiKezEkleme()
  {
    TFakePrompter p;
    TFormKimlikF f;
    Open(f, kKimlikfHasta);
    // 'Alerji' is one of the patient's stored features, so this first warning comes from a loaded
    // row. The second, for kTanimC below, comes from a row that is still unsaved.
    Pick(kTanimA);
    f.ActionOzellikEkle->trigger();
    QCOMPARE(p.Last(), QStringLiteral("warning: Bu özellik zaten eklenmiş!"));
    Pick(kTanimC);
    f.ActionOzellikEkle->trigger();
    Pick(kTanimC);
    f.ActionOzellikEkle->trigger();
    QCOMPARE(p.Messages.count(QStringLiteral("warning: Bu özellik zaten eklenmiş!")), 2);
    QCOMPARE(f.QOzellikler.RecordCount(), 3);
    // The new row takes the definition's kind and display mark, and the next position.
    f.QOzellikler.Last();
    // The loaded rows hold positions 1 and 2, so the new one gets 3. The 2 and the 1 below are
    // copied from the definition of 'Kronik'.
    QCOMPARE(f.QOzellikler.FieldByName(QStringLiteral("SIRA")).AsInteger(), 3);
    QCOMPARE(f.QOzellikler.FieldByName(QStringLiteral("DEGER_TIP")).AsInteger(), 2);
    QCOMPARE(f.QOzellikler.FieldByName(QStringLiteral("OTOMATIK_GOSTER")).AsInteger(), 1);
    // A negative key marks a row that has no key in the table yet and can't collide with a stored
    // one.
    QVERIFY(f.QOzellikler.FieldByName(QStringLiteral("REF")).AsInteger() < 0);
    // "Otomatikleri Getir" adds nothing that is there.
    f.ActionOtomatikOzellikler->trigger();
    QCOMPARE(f.QOzellikler.RecordCount(), 3);
  }

  void deger_data()
  {
    // Row 1 is 'Boy', whose kind takes a number, and row 0 is 'Alerji', which takes text.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("deger");
    QTest::addColumn<QString>("ack");
    QTest::newRow("number") << 1 << "72,5" << 72.5 << "72,5";
    QTest::newRow("letters into a number") << 1 << "uzun72" << 72.0 << "72";
    // With a comma present the point only groups thousands, giving 1234.5. In the next row the
    // point stands alone and is the decimal mark, giving 1.75. The text is kept as typed in both.
    QTest::newRow("a grouped number") << 1 << "1.234,5" << 1234.5 << "1.234,5";
    QTest::newRow("a point as the decimal mark") << 1 << "1.75" << 1.75 << "1.75";
    QTest::newRow("free text") << 0 << "Aspirin" << 0.0 << "Aspirin";
  }
  // A feature's value typed into its cell, saved with F2 while the cell is still open.
  void deger()
  {
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(double, deger);
    QFETCH(QString, ack);
    TFakePrompter p;
    TFormKimlikF f;
    OpenToType(f, kKimlikfHasta);
    f.cxPageControl1->setCurrentWidget(f.TabSheetOzellikler);
    QWidget* hucre = HucreyeYaz(f.cxGrid1, row, f.QOzellikler.FindField(QStringLiteral("DEGER_TEMP")), typed);
    QVERIFY(hucre);
    // The key goes to the open editor and not to the form, so the save itself has to take over the
    // value still being typed.
    QTest::keyClick(hucre, Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{});
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT DEGER, DEGER_ACK FROM TBL_OZELLIKLER WHERE REF = ?"),
                                           {row == 0 ? kOz1 : kOz2});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), deger);
    QCOMPARE(q.value(1).toString(), ack);
  }

  void otomatikYeniDosya()
  {
    // A new file: its automatic features are stored under the key the patient got.
    TFakePrompter p;
    TFormKimlikF f;
    NewPatient(f, 2, QStringLiteral("P-1"));
    f.ActionOtomatikOzellikler->trigger();
    // One row, because kTanimC is the only definition marked to be added automatically.
    QCOMPARE(f.QOzellikler.RecordCount(), 1);
    f.ActionKaydet->trigger();
    QCOMPARE(p.Messages, QStringList{});
    QVERIFY(f.SonKayitRef > 0);
    // The features are on the screen before the patient has a key, so the save must store the
    // patient first and then give its key to them.
    QCOMPARE(Features(f.SonKayitRef), QList<int>{kTanimC});
  }

  void geriAlma_data()
  {
    QTest::addColumn<bool>("duplicate");  // the patient is refused, or a feature after it
    QTest::addColumn<QString>("reason");
    QTest::newRow("identity number of another patient") << true << "Bu TC kimlik numarası önceden kayıtlı!";
    QTest::newRow("a feature refused after the patient") << false << "";
  }
  void geriAlma()
  {
    QFETCH(bool, duplicate);
    QFETCH(QString, reason);
    // The constraint accepts the stored rows, whose DEGER is NULL, but refuses the 5000 entered
    // below. The failure thus comes from a feature, after the patient's own row was accepted.
    if (!duplicate)
      Exec(QStringLiteral("ALTER TABLE TBL_OZELLIKLER ADD CONSTRAINT test_deger CHECK (DEGER IS NULL OR DEGER < 1000)"));
    TFakePrompter p;
    TFormKimlikF f;
    Open(f, kKimlikfHasta);
    f.QueryF.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("ZEYNEP"));
    if (duplicate)
      f.QueryF.FieldByName(QStringLiteral("TCKIMLIK")).SetValue(kDigerTC);
    f.QueryFSrc->Refresh();
    f.cxPageControl1->setCurrentWidget(f.TabSheetOzellikler);
    // Removes 'Alerji', stored at position 0, so the failed save holds a deletion, an insertion
    // and a change at once. All three have to be undone together.
    f.QOzellikler.SetRecNo(0);
    f.ActionOzellikSil->trigger();
    Pick(kTanimC);
    f.ActionOzellikEkle->trigger();
    f.QOzellikler.First();
    f.DegerGir(QStringLiteral("5000"));  // the stored "Boy" row, now first
    f.ActionKaydet->trigger();
    // Dropped before the checks, because a failed check returns from the function and the
    // constraint would stay for the tests that follow.
    if (!duplicate)
      Exec(QStringLiteral("ALTER TABLE TBL_OZELLIKLER DROP CONSTRAINT test_deger"));
    QCOMPARE(p.Messages.filter(QStringLiteral("error:")).size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: Kayıt sırasında hata oluştu!\r\r")), qPrintable(p.Last()));
    // For the refused feature the reason is left empty, and just the start of the message is
    // compared.
    if (!reason.isEmpty())
      QCOMPARE(p.Last(), QStringLiteral("error: Kayıt sırasında hata oluştu!\r\r") + reason);
    // Nothing of it is stored, and the screen keeps what was typed, still in edit.
    QCOMPARE(Value(QStringLiteral("SELECT ADI FROM TBL_KIMLIK WHERE REF = ?"), {kKimlikfHasta}).toString(), QStringLiteral("AYŞE"));
    QCOMPARE(Features(kKimlikfHasta), (QList<int>{kTanimA, kTanimB}));
    QCOMPARE(AllFeatures(), 2);
    QVERIFY(f.isVisible());
    QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("ZEYNEP"));
    // One of the two rows was deleted and one added, so the screen still holds 2 and has not gone
    // back to the stored list.
    QCOMPARE(f.QOzellikler.RecordCount(), 2);
    // A transaction left open by the failure would take in the work of whatever runs next.
    QCOMPARE(m_dm->TransactionCount, quint8(0));
    // Put right, the same screen saves it all.
    if (duplicate) {
      f.QueryF.FieldByName(QStringLiteral("TCKIMLIK")).SetValue(kGecerliTC);
      f.QueryFSrc->Refresh();
      // Keeps the form open after the successful save.
      f.CloseAfterSave = false;
      f.ActionKaydet->trigger();
      // Still the one error of the first attempt, so the second save raised none.
      QCOMPARE(p.Messages.filter(QStringLiteral("error:")).size(), 1);
      QCOMPARE(Value(QStringLiteral("SELECT ADI FROM TBL_KIMLIK WHERE REF = ?"), {kKimlikfHasta}).toString(), QStringLiteral("ZEYNEP"));
      // 'Alerji' is gone and 'Kronik' has come after 'Boy'. The deletion and the addition outlived
      // the failed save and were written by this one.
      QCOMPARE(Features(kKimlikfHasta), (QList<int>{kTanimB, kTanimC}));
    }
  }

  // The identity query is e-Nabız's screen, not in this program: the button stays off. What
  // the real query hands back is checked where it is registered (test_kimlikfsorgu).
  void ara()
  {
    TFakePrompter p;
    TFormKimlikF f;
    Open(f, kKimlikfHasta);
    QVERIFY(!TScreenRegistry::Has(QStringLiteral("TFormTCKimlikF")));
    QVERIFY(!f.ActionAra->isEnabled());
  }

  void bosTelefon()
  {
    // An untouched phone box stores nothing, whichever of the four it is.
    TFakePrompter p;
    TFormKimlikF f;
    NewPatient(f, 2, QStringLiteral("P-2"));
    // A digit is typed and erased again, so the box has been edited but ends up blank. It must be
    // stored as NULL, not as the remains of a phone format.
    for (const char* n : {"EditCEPTEL", "EditISTEL"}) {
      auto* e = f.findChild<QLineEdit*>(QLatin1String(n));
      e->setFocus();
      e->setCursorPosition(0);
      QTest::keyClicks(e, QStringLiteral("5"));
      QTest::keyClick(e, Qt::Key_Backspace);
    }
    auto* ev = f.findChild<QLineEdit*>(QStringLiteral("EditEVTEL"));
    ev->setFocus();
    // The box may show its format before anything is typed, so the cursor is put at the start.
    ev->setCursorPosition(0);
    QTest::keyClicks(ev, QStringLiteral("3124551234"));
    f.ActionKaydet->trigger();
    QCOMPARE(p.Messages, QStringList{});
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT CEPTEL, ISTEL, EVTEL FROM TBL_KIMLIK WHERE REF = ?"), {f.SonKayitRef});
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QVERIFY(q.value(1).isNull());
    // Ten bare digits are stored in the grouped form, 3124551234 as (312) 455 12 34.
    QCOMPARE(q.value(2).toString(), QStringLiteral("(312) 455 12 34"));
  }

  // Tab walks the boxes as they stand on the screen, through an empty date box, on to the
  // buttons, and from "Vazgeç" back to the first box.
  void tabWalksTheBoxesAsLaidOut()
  {
    TFormKimlikF f;
    f.YeniKayitAc();
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The focus may sit on an inner part of a box, unnamed or with one of Qt's own "qt_" names.
    // Climbing to the first proper name makes the walk list the form's boxes.
    auto named = [](QWidget* w) {
      while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
      return w ? w->objectName() : QString();
    };
    f.cxDBButtonEdit1->setFocus();
    QStringList walk{named(QApplication::focusWidget())};
    // The limit of 80 presses ends the walk if some box never lets the focus go; the check below
    // then prints the path taken so far.
    for (int i = 0; i < 80 && walk.last() != QLatin1String("BtnVazgec"); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      // A Tab that stays within the same box, such as between the parts of a date, is not written
      // down again.
      if (named(QApplication::focusWidget()) != walk.last())
        walk << named(QApplication::focusWidget());
    }
    QVERIFY2(walk.last() == QLatin1String("BtnVazgec"), qPrintable(walk.join(QLatin1Char(' '))));
    for (const auto& [before, after] : {std::pair{"EditADI", "EditSOYADI"}, std::pair{"EditBABA_ADI", "EditANA_ADI"},
                                        std::pair{"EditANA_ADI", "EditDOGTRH"}, std::pair{"EditDOGTRH", "EditDOGYER"},
                                        std::pair{"EditILCE", "EditSEHIR"}, std::pair{"EditCEPTEL", "EditEVTEL"},
                                        std::pair{"EditSICILNO", "EditKARNENO"}, std::pair{"EditISE_GIRIS_TRH", "BtnKaydet"}}) {
      // Checks order, not adjacency: other boxes may lie between the two. A missing second box
      // gives -1, which fails b > a.
      const qsizetype a = walk.indexOf(QLatin1String(before)), b = walk.indexOf(QLatin1String(after));
      QVERIFY2(a >= 0 && b > a, qPrintable(walk.join(QLatin1Char(' '))));
    }
    // Each box once: nothing traps the focus.
    QCOMPARE(walk.removeDuplicates(), 0);
    // And round again to the first box, and back.
    QTest::keyClick(f.BtnVazgec, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.cxDBButtonEdit1);
    QTest::keyClick(f.cxDBButtonEdit1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f.BtnVazgec);
  }
};

QTEST_MAIN(TestKimlikF)
#include "test_kimlikf.moc"
