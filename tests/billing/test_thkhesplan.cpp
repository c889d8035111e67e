/*
 * Drives the account plan's list and edit dialog with real key presses and clicks against a live
 * test schema, then reads TBL_HESAP back with SQL. One data module and one fake user serve the
 * whole run, while the table is emptied before each test and each data row. The refusal test opens
 * the dialog from the list, so its checks run in a callback while the Insert key press is still
 * being handled. The list test needs no dialog and loads its rows by SQL.
 */
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "OnModal.h"
#include "QueryG.h"
#include "ScreenRegistry.h"
#include "KorConnection.h"
#include "TestDatabase.h"
#include "ThkHesPlnF.h"
#include "ThkHesPlnG.h"
#include "TestSql.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// The accrual account plan: its list and edit screen on the plan's template table.
class TestThkHesPlan : public QObject, TTestSql {
  Q_OBJECT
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
    TFormQueryG::WaitMessageMs = 0;
  }
  void init() { m_dm->AppConnection.Exec(QStringLiteral("DELETE FROM TBL_HESAP")); }

  // Added from the registered list with Insert and typed: both refusals of F2 keep the row in
  // edit with what was typed and write nothing; mended, F2 stores it and the list shows it.
  void refusalsStayInEdit_data()
  {
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("empty") << ""
                           << "Kodu boş geçemezsiniz!";
    // 630.1X is six characters, one more than the message allows.
    QTest::newRow("six") << "630.1"
                            "X"
                         << "\"Kod\" en çok 5 karakter olabilir.";
  }
  void refusalsStayInEdit()
  {
    QFETCH(QString, kod);
    QFETCH(QString, mesaj);
    TFakePrompter p;
    const auto ekran = Ekran<TFormThkHesPlnG>("TFormThkHesPlnG");
    auto* g = ekran.get();
    QVERIFY(g);
    QVERIFY(Goster(g));
    // Shows that the callback ran. Without it, a dialog that never opened would skip the checks
    // inside unnoticed.
    bool acildi = false;
    // Registered before Insert is pressed, because the key press returns only after the dialog has
    // closed.
    OnModalOf(QStringLiteral("TFormThkHesPlnF"), [&](QWidget* m) {
      auto* f = static_cast<TFormThkHesPlnF*>(m);
      // The dialog is the active window before its keys go in.
      QTRY_VERIFY(m->isActiveWindow());
      acildi = true;
      QTest::mouseClick(f->EditKOD, Qt::LeftButton);
      QTest::keyClicks(f->EditKOD, kod);
      QTest::mouseClick(f->EditACK, Qt::LeftButton);
      TypeText(f->EditACK, QStringLiteral("bütçe giderleri"));
      QTest::keyClick(f->EditACK, Qt::Key_F2);
      QVERIFY2(p.Messages.join(QLatin1Char('\n')).contains(mesaj), qPrintable(p.Messages.join(QLatin1Char('\n'))));
      QVERIFY(f->isVisible());
      QVERIFY(f->QueryF.State() == TDataSetState::dsInsert);
      QCOMPARE(f->EditACK->text(), QStringLiteral("BÜTÇE GİDERLERİ"));
      // Counted while the dialog is still open, so 0 means the refused F2 stored nothing.
      QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_HESAP")).toInt(), 0);
      QTest::mouseClick(f->EditKOD, Qt::LeftButton);
      // Selecting all makes 630 replace the refused code instead of being added to it.
      QTest::keyClick(f->EditKOD, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(f->EditKOD, QStringLiteral("630"));
      QTest::mouseClick(f->EditSIRA, Qt::LeftButton);
      QTest::keyClicks(f->EditSIRA, QStringLiteral("2"));
      // A new row's two choices start empty: the second item of each.
      f->EditTUR->setFocus();
      QCOMPARE(f->EditTUR->currentIndex(), -1);
      // From index -1 the first Down reaches item 0 and the second item 1.
      QTest::keyClick(f->EditTUR, Qt::Key_Down);
      QTest::keyClick(f->EditTUR, Qt::Key_Down);
      f->EditOZEL->setFocus();
      QTest::keyClick(f->EditOZEL, Qt::Key_Down);
      QTest::keyClick(f->EditOZEL, Qt::Key_Down);
      QTest::keyClick(f->EditOZEL, Qt::Key_F2);
    });
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    QVERIFY(acildi);
    // Read as code, name, TUR, SIRA, OZEL. The second item was picked in both choices, yet TUR
    // stores 1 and OZEL stores 2, so the two lists do not number their items alike.
    QCOMPARE(Value(QStringLiteral("SELECT KOD || '/' || ACK || '/' || TUR || '/' || SIRA || '/' || OZEL FROM TBL_HESAP")).toString(),
             QStringLiteral("630/BÜTÇE GİDERLERİ/1/2/2"));
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("630"));
  }

  void listShowsTheCodeLists()
  {
    m_dm->AppConnection.Exec(QStringLiteral(
        "INSERT INTO TBL_HESAP (REF, KOD, ACK, TUR, SIRA, OZEL) VALUES (1, '630', 'GİDER', 0, 1, 1), (2, '103', 'VERİLEN', 1, 2, 2)"));
    TFormThkHesPlnG g;
    QCOMPARE(g.windowTitle(), QStringLiteral("Tahakkuk Hesap Planı"));
    g.KapatAc(true);
    QCOMPARE(g.QueryG.RecordCount(), 2);
    QVERIFY(g.FormF);
  }
};

QTEST_MAIN(TestThkHesPlan)
#include "test_thkhesplan.moc"
