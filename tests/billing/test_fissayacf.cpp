#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "FisSayacF.h"
#include "KorConnection.h"
#include "OnModal.h"
#include "TestDatabase.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

class TestFisSayacF : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;

  void Exec(const QString& sql) { m_dm->AppConnection.Exec(sql); }

  // "Fatura Seri Numaraları" of the main window, typing the value into one box and saving.
  bool SaveThroughMenu(const QString& column, const QString& value)
  {
    TFormAnaMenu w(*m_dm);
    QAction* a = w.FindAction(QStringLiteral("ActionFaturaSeriNo"));
    bool saved = false;
    OnModal([&](QWidget* m) {
      auto* f = qobject_cast<TFormFisSayacF*>(m);
      QVERIFY(f);
      auto* e = f->findChild<QLineEdit*>(QStringLiteral("DBEdit") + column);
      QVERIFY(e);
      e->selectAll();
      TypeText(e, value);
      saved = f->ActionKaydetExecute();
    });
    a->trigger();
    return saved;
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
  }
  void init() { Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC")); }

  // Nine boxes, one per counter column; kind 8 has none.
  void boxesAreTheCounterColumns()
  {
    TFormFisSayacF f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Fatura Seri Numaraları"));
    QStringList boxes;
    for (QLineEdit* e : f.findChildren<QLineEdit*>())
      boxes << e->objectName();
    boxes.sort();
    QCOMPARE(boxes, (QStringList{"DBEditFATURA00", "DBEditFATURA01", "DBEditFATURA02", "DBEditFATURA03", "DBEditFATURA04",
                                 "DBEditFATURA05", "DBEditFATURA06", "DBEditFATURA07", "DBEditTAHSILAT"}));
    QVERIFY(!f.findChild<QLineEdit*>(QStringLiteral("DBEditFATURA08")));
    QCOMPARE(f.ActionKaydet->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(f.ActionVazgec->shortcut(), QKeySequence(Qt::Key_F3));
  }

  void storedCounterGivesTheNextNumber_data()
  {
    QTest::addColumn<bool>("rowBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("next");
    QTest::newRow("00000123, row there") << true << "00000123" << "00000124";
    QTest::newRow("00000123, empty table") << false << "00000123" << "00000124";
    QTest::newRow("not a number") << true << "ABC" << "00000001";
  }
  void storedCounterGivesTheNextNumber()
  {
    QFETCH(bool, rowBefore);
    QFETCH(QString, typed);
    QFETCH(QString, next);
    if (rowBefore)
      Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA05, TAHSILAT) VALUES (1, '00000040', '00000007')"));
    TFakePrompter p;
    QVERIFY2(SaveThroughMenu(QStringLiteral("FATURA05"), typed), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")).toInt(), 1);
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT FATURA05 FROM TBL_FISSAYAC WHERE REF = 1")).toString(), typed);
    QCOMPARE(m_dm->GetFIS(fisturuFatura, 5, false), next);
    // The other counters stay as they were.
    QCOMPARE(m_dm->GetFIS(fisturuTAHSILAT, 0, false), rowBefore ? QStringLiteral("00000008") : QStringLiteral("00000001"));
  }

  // "&Vazgeç" leaves an empty table empty.
  void cancelStoresNothing()
  {
    TFakePrompter p;
    TFormAnaMenu w(*m_dm);
    OnModal([](QWidget* m) {
      auto* f = qobject_cast<TFormFisSayacF*>(m);
      QVERIFY(f);
      f->ActionVazgec->trigger();
    });
    w.FindAction(QStringLiteral("ActionFaturaSeriNo"))->trigger();
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")).toInt(), 0);
  }
};

QTEST_MAIN(TestFisSayacF)
#include "test_fissayacf.moc"
