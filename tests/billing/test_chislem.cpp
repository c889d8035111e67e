/*
 * Tests the account movements in TBL_CHISLEM through three screens: the list TFormCHIslemG, its
 * edit dialog TFormCHIslemF and the staff account TFormPersonelHesapF. Hareket plants the
 * movements, the test works the screen by keys, clicks or direct calls, and Value reads back what
 * the table then holds. init empties the movement and staff tables before each test, so the tests
 * reuse the same small keys. The user set in initTestCase is shared by all of them and turns up in
 * the payment rows.
 */
#include "CHIslemF.h"
#include "CHIslemG.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "KorConnection.h"
#include "OnModal.h"
#include "PersonelHesapF.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

// The correction list and its edit screen, and the staff account screen.
class TestCHIslem : public QObject, TTestSql {
  Q_OBJECT
  void Hareket(int ref, int tip, int cari, double tutar, QVariant kaynakTip = {}, QVariant kaynakRef = {})
  {
    // The sign of tutar picks the side: 30 gives BORC 30 and ALACAK 0, while -80 gives BORC 0 and
    // ALACAK 80. The source columns stay null unless a test links the row to another.
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, TRH, SAAT, CARI_REF, TUTAR, BORC, ALACAK, DURUM, KAYNAK_TIP, "
                        "KAYNAK_REF) VALUES (?, ?, now(), '10:00', ?, ?, ?, ?, 0, ?, ?)"),
         {ref, tip, cari, tutar, tutar > 0 ? tutar : 0.0, tutar > 0 ? 0.0 : -tutar, kaynakTip, kaynakRef});
  }
  // Admission 900 of the patient AYŞE KARA while the guard lives.
  auto Hasta900()
  {
    // Runs once before the inserts, to clear what an interrupted run left, and again when the
    // guard ends. The admission goes before the person it refers to.
    const auto sil = [this] {
      Exec(QStringLiteral("DELETE FROM TBL_HSTKABUL WHERE REF = 900"));
      Exec(QStringLiteral("DELETE FROM TBL_KIMLIK WHERE REF = 900"));
    };
    sil();
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (900, 'AYŞE', 'KARA')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH) VALUES (900, 900, now())"));
    // The caller has to keep the guard in a named variable; a discarded one would delete the
    // patient at once.
    return qScopeGuard(sil);
  }
  void Listele(TFormCHIslemG& g)
  {
    // The screen opens with a first date two days back; the earliest date the box allows takes
    // that limit away.
    g.EditIlkTrh->setDate(g.EditIlkTrh->minimumDate());
    g.ActionBulExecute(true);
    QVERIFY(g.QueryG.Active());
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser = TCurrentUser();
    // staffPaymentIsACredit expects this 7 in both PERSONEL_REF and VEZNE_REF of the payment.
    CurrentUser.Ref = 7;
    CurrentUser.ID = QStringLiteral("BOSS");
    CurrentUser.UserType = 2;
    // A static of the list class, set before any list is built, so it holds for every screen here.
    TFormQueryG::WaitMessageMs = 0;
  }
  void init()
  {
    // TBL_KIMLIK and TBL_HSTKABUL are not touched; a test that needs a patient takes Hasta900.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM"));
    Exec(QStringLiteral("DELETE FROM TBL_PERSONEL"));
  }

  void listStartsTwoDaysBackAndUnopened()
  {
    TFormCHIslemG g;
    QCOMPARE(g.windowTitle(), QStringLiteral("Cari Hesap İşlemleri"));
    QCOMPARE(g.EditIlkTrh->date(), m_dm->ServerDate().date().addDays(-2));
    // The box's minimum date stands for no last date.
    QCOMPARE(g.EditSonTrh->date(), g.EditSonTrh->minimumDate());
    QVERIFY(!g.QueryG.Active());
  }

  // A staff account's key read as an admission would show another person.
  void patientOnlyForAdmissionAccounts()
  {
    const auto hasta = Hasta900();
    // Both rows carry the key 900. For type 0 it is the admission of AYŞE KARA; for type 30 it
    // belongs to a staff account that merely has the same number.
    Hareket(1, 0, 900, 10);
    Hareket(2, 30, 900, 5);
    TFormCHIslemG g;
    Listele(g);
    QVERIFY(g.LocateRef(1));
    QCOMPARE(g.QueryG.FieldByName(QStringLiteral("HASTA_ADSOY")).AsString(), QStringLiteral("AYŞE KARA"));
    QVERIFY(g.LocateRef(2));
    QVERIFY(g.QueryG.FieldByName(QStringLiteral("HASTA_ADSOY")).AsString().isEmpty());
  }

  // Found by the patient's name typed in the search box, opened with Enter, its "Tutar" typed
  // over and saved with F2: whatever "Borç" and "Alacak" held, they follow "Tutar".
  void amountDrivesDebitAndCredit()
  {
    const auto hasta = Hasta900();
    // A movement on an account without a patient: the name search must leave it out, and the save
    // must leave its amounts alone.
    Hareket(1, 0, 900, 30);
    Hareket(2, 0, 5, 40);
    TFakePrompter p;
    auto g = Ekran<TFormCHIslemG>("TFormCHIslemG");
    QVERIFY(g);
    QVERIFY(Goster(g.get()));
    QTest::mouseClick(g->EditArama, Qt::LeftButton);
    // Typed in small letters although the name is stored as AYŞE, so the search must ignore case
    // for Turkish letters as well.
    TypeText(g->EditArama, QStringLiteral("ayşe"));
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    QTRY_VERIFY(g->QueryG.Active());
    QCOMPARE(g->QueryG.RecordCount(), 1);
    // The checks in the handler run only if the dialog opens; this flag turns a dialog that did
    // not open into a failure.
    bool acildi = false;
    // Set up before Enter is pressed, because that key press does not return until the dialog has
    // closed.
    OnModalOf(QStringLiteral("TFormCHIslemF"), [&](QWidget* w) {
      auto* f = static_cast<TFormCHIslemF*>(w);
      acildi = true;
      // The dialog is the active window before its keys go in.
      QTRY_VERIFY(w->isActiveWindow());
      QVERIFY(!f->EditBORC->isEnabled() && !f->EditALACAK->isEnabled());
      // The amounts as Turkish amounts are written.
      QCOMPARE(f->EditTUTAR->text() + QLatin1Char('/') + f->EditBORC->text() + QLatin1Char('/') + f->EditALACAK->text(),
               QStringLiteral("30,00/30,00/0,00"));
      QTest::mouseClick(f->EditTUTAR, Qt::LeftButton);
      // Selects the whole "30,00", so the typed text replaces it and is not inserted into it.
      QTest::keyClick(f->EditTUTAR, Qt::Key_A, Qt::ControlModifier);
      TypeText(f->EditTUTAR, QStringLiteral("-50"));
      QTest::keyClick(f->EditTUTAR, Qt::Key_F2);
    });
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QVERIFY(acildi);
    QVERIFY2(!p.Messages.join(QLatin1Char('\n')).contains(QStringLiteral("error")), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // -50 puts 0 in BORC and 50 in ALACAK, where the row held 30 and 0 before.
    QCOMPARE(Value(QStringLiteral("SELECT TUTAR || '/' || BORC || '/' || ALACAK FROM TBL_CHISLEM WHERE REF = 1")).toString(),
             QStringLiteral("-50/0/50"));
    QCOMPARE(Value(QStringLiteral("SELECT TUTAR || '/' || BORC || '/' || ALACAK FROM TBL_CHISLEM WHERE REF = 2")).toString(),
             QStringLiteral("40/40/0"));
  }

  // The time box emptied: no time is stored, not the mask's ":".
  void emptiedTimeIsNoValue()
  {
    Hareket(1, 0, 5, 30);
    TFakePrompter p;
    auto g = Ekran<TFormCHIslemG>("TFormCHIslemG");
    QVERIFY(g);
    QVERIFY(Goster(g.get()));
    Listele(*g);
    QCOMPARE(g->QueryG.RecordCount(), 1);
    bool acildi = false;
    // As above, the handler must be waiting before Enter opens the dialog.
    OnModalOf(QStringLiteral("TFormCHIslemF"), [&](QWidget* w) {
      auto* f = static_cast<TFormCHIslemF*>(w);
      acildi = true;
      QTRY_VERIFY(w->isActiveWindow());
      QCOMPARE(f->EditSAAT->text(), QStringLiteral("10:00"));
      QTest::mouseClick(f->EditSAAT, Qt::LeftButton);
      // Everything is selected first, so one Delete empties the box whatever the cursor's
      // position.
      QTest::keyClick(f->EditSAAT, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(f->EditSAAT, Qt::Key_Delete);
      QTest::keyClick(f->EditSAAT, Qt::Key_F2);
    });
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QVERIFY(acildi);
    QVERIFY2(p.Messages.filter(QStringLiteral("error")).isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // Null is asked for, since an empty text or a lone ":" would also look like no time on the
    // screen.
    QVERIFY(Value(QStringLiteral("SELECT SAAT FROM TBL_CHISLEM WHERE REF = 1")).isNull());
  }

  // Deleting the transfer's type-0 row takes the institution's type-40 row with it.
  void transferDeletionTakesItsInstitutionRow()
  {
    // Row 2 names row 1 as its source: KAYNAK_REF 1 is that row's REF. Row 3 has no source and
    // must survive.
    Hareket(1, 0, 5, -80, 0, 5);
    Hareket(2, 40, 3, 80, 2, 1);
    Hareket(3, 0, 6, 20);
    TFakePrompter p;
    TFormCHIslemG g;
    Listele(g);
    // Makes row 1 the current one; the deletion by key acts on the grid's current or selected
    // rows.
    QVERIFY(g.LocateRef(1));
    QVERIFY(Goster(&g));
    g.DBGrid->setFocus();
    QTest::keyClick(g.DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(REF::text, ',' ORDER BY REF) FROM TBL_CHISLEM")).toString(),
             QStringLiteral("3"));
  }

  void deleteLimit_data()
  {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("left");
    // The limit is five at a time. With six selected none may go, not even the first five.
    QTest::newRow("six stay") << 6 << 6;
    QTest::newRow("five go") << 5 << 0;
  }
  void deleteLimit()
  {
    QFETCH(int, rows);
    QFETCH(int, left);
    for (int i = 1; i <= rows; ++i)
      Hareket(i, 0, 5, i);
    TFakePrompter p;
    TFormCHIslemG g;
    Listele(g);
    QVERIFY(Goster(&g));
    g.DBGrid->setFocus();
    QTest::keyClick(g.DBGrid, Qt::Key_A, Qt::ControlModifier);
    // Makes sure the selection is complete; with fewer rows selected the six-row case would test
    // nothing.
    QCOMPARE(g.SelectedRefList().size(), rows);
    QTest::keyClick(g.DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")).toInt(), left);
    if (left)
      QCOMPARE(p.Last(), QStringLiteral("warning: Aynı anda en fazla 5 kayıt silebilirsiniz."));
  }

  // "Nakit Ödeme" pays the member: a type-31 row with TUTAR −amount on the member's account.
  void staffPaymentIsACredit()
  {
    // DURUM 1 marks the member who has left and must be missing from the choice, so findData gives
    // -1.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, SOYADI, DURUM) VALUES (11, 'ALİ', 'VELİ', 0), "
                        "(12, 'AYRILAN', 'KİŞİ', 1)"));
    // The debt of 250 the payment is set against. The row after it is on the same account 11, yet
    // with type 1 it must count neither in the grid nor in the balance.
    Hareket(1, 30, 11, 250, 2, 99);
    Hareket(2, 1, 11, 40);  // not a staff-account type
    TFakePrompter p;
    TFormPersonelHesapF f;
    QCOMPARE(f.EditPersonel->findData(12), -1);  // left the centre
    f.ComboPersonelListe->setCurrentIndex(f.ComboPersonelListe->findData(11));
    QCOMPARE(f.PersonelRef(), 11);
    QCOMPARE(f.Grid->rowCount(), 1);
    QCOMPARE(f.EditBakiye->text(), QStringLiteral("250,00"));
    f.EditTutar->setText(QStringLiteral("100"));
    QVERIFY2(f.OdemeKaydet(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral(
        "SELECT TIP, TUTAR, BORC, ALACAK, PERSONEL_REF, VEZNE_REF, ODEME_TUR_REF, DURUM FROM TBL_CHISLEM WHERE TIP = 31"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), -100.0);
    QCOMPARE(q.value(2).toDouble(), 0.0);
    QCOMPARE(q.value(3).toDouble(), 100.0);
    // The user who made the payment, 7, and not the member paid, 11.
    QCOMPARE(q.value(4).toInt(), 7);
    QCOMPARE(q.value(5).toInt(), 7);
    QCOMPARE(q.value(6).toInt(), -1);
    QCOMPARE(q.value(7).toInt(), 0);
    QCOMPARE(f.Grid->rowCount(), 2);
    QCOMPARE(f.EditAlacakToplami->text(), QStringLiteral("100,00"));
    // 250 owed less the 100 paid.
    QCOMPARE(f.EditBakiye->text(), QStringLiteral("150,00"));
  }

  // Typed on the registered screen and saved with its button: the amount is read as every
  // amount box reads it and stored to the cent; what is no amount is refused naming the box.
  void staffPaymentTyped_data()
  {
    QTest::addColumn<bool>("personel");
    QTest::addColumn<QString>("tutar");
    QTest::addColumn<double>("saklanan");  // ALACAK of the stored row; 0 for a refusal
    QTest::addColumn<QString>("mesaj");    // the refusal
    // The comma is the decimal sign, and 12.346 rounds to 12.35.
    QTest::newRow("to the cent") << true << "12,346" << 12.35 << "";
    // A dot with three digits after it separates thousands, so this is 1250; the next row's dot
    // has one digit after it and is a decimal sign.
    QTest::newRow("thousands") << true << "1.250" << 1250.0 << "";
    QTest::newRow("a lone dot") << true << "60.5" << 60.5 << "";
    QTest::newRow("no staff") << false << "100" << 0.0 << "warning: Personel seçilmelidir!";
    QTest::newRow("zero") << true << "0" << 0.0 << "warning: Tutar sıfırdan büyük bir sayı olmalıdır!";
    // Above zero as typed but 0.00 once rounded, so the test for zero has to come after the
    // rounding.
    QTest::newRow("rounds to nothing") << true << "0,004" << 0.0 << "warning: Tutar sıfırdan büyük bir sayı olmalıdır!";
    QTest::newRow("text") << true << "abc" << 0.0 << "error: 'Tutar' alanı için \"abc\" geçerli bir sayı değil.";
    // A comma before a dot reads differently by Turkish and English habit; the screen refuses to
    // choose.
    QTest::newRow("two ways") << true << "1,234.56" << 0.0
                              << "error: 'Tutar' alanı için \"1,234.56\" tek bir sayı olarak okunamıyor: binlikleri noktayla, "
                                 "kuruşu virgülle yazın, örneğin 1.234,56.";
  }
  void staffPaymentTyped()
  {
    QFETCH(bool, personel);
    QFETCH(QString, tutar);
    QFETCH(double, saklanan);
    QFETCH(QString, mesaj);
    // The one member there is, so a single Down in the box below reaches him.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, SOYADI, DURUM) VALUES (11, 'ALİ', 'VELİ', 0)"));
    TFakePrompter p;
    auto f = Ekran<TFormPersonelHesapF>("TFormPersonelHesapF");
    QVERIFY(f);
    QVERIFY(Goster(f.get()));
    if (personel) {
      f->EditPersonel->setFocus();
      QTest::keyClick(f->EditPersonel, Qt::Key_Down);
      QCOMPARE(f->PersonelRef(), 11);
    }
    QTest::mouseClick(f->EditTutar, Qt::LeftButton);
    QTest::keyClicks(f->EditTutar, tutar);
    // Clicking into the next box takes the focus from the amount, as it would for a user, before
    // the save reads it.
    QTest::mouseClick(f->EditAciklama, Qt::LeftButton);
    TypeText(f->EditAciklama, QStringLiteral("  Aralık hakedişi "));
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    if (!mesaj.isEmpty()) {
      // A refusal must come without a stored row and without touching the typed text, so the user
      // can correct it.
      QCOMPARE(p.Last(), mesaj);
      QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_CHISLEM")).toInt(), 0);
      QCOMPARE(f->EditTutar->text(), tutar);  // left as typed
      return;
    }
    QVERIFY2(p.Last().startsWith(QStringLiteral("confirm: ALİ VELİ personeline")), qPrintable(p.Last()));
    QCOMPARE(Value(QStringLiteral("SELECT ALACAK FROM TBL_CHISLEM WHERE TIP = 31")).toDouble(), saklanan);
    // The spaces typed around the note are not stored.
    QCOMPARE(Value(QStringLiteral("SELECT ACK1 FROM TBL_CHISLEM WHERE TIP = 31")).toString(), QStringLiteral("Aralık hakedişi"));
  }
};

QTEST_MAIN(TestCHIslem)
#include "test_chislem.moc"
