#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorConnection.h"
#include "TestDatabase.h"
#include "ThkHesPlnF.h"
#include "ThkHesPlnG.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// The accrual account plan: its list and edit screen on the plan's template table.
class TestThkHesPlan : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  QVariant Value(const QString& sql) { return m_dm->AppConnection.Scalar(sql); }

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
  void init() { m_dm->AppConnection.Exec(QStringLiteral("DELETE FROM TBL_HESAP")); }

  // Both refusals keep the row in edit and write nothing.
  void refusalsStayInEdit_data()
  {
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("empty") << "" << "Kodu boş geçemezsiniz!";
    QTest::newRow("six") << "630.1" "X" << "\"Kod\" en çok 5 karakter olabilir.";
  }
  void refusalsStayInEdit()
  {
    QFETCH(QString, kod);
    QFETCH(QString, mesaj);
    TFakePrompter p;
    TFormThkHesPlnF f;
    f.YeniKayitAc();
    if (!kod.isEmpty())
      TypeText(f.EditKOD, kod);
    TypeText(f.EditACK, QStringLiteral("bütçe giderleri"));
    QVERIFY(!f.ActionKaydetExecute());
    QVERIFY2(p.Messages.join(QLatin1Char('\n')).contains(mesaj), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QVERIFY(f.QueryF.State() == TDataSetState::dsInsert);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_HESAP")).toInt(), 0);
    // Mended, the same row saves.
    f.EditKOD->selectAll();
    TypeText(f.EditKOD, QStringLiteral("630"));
    f.EditTUR->setCurrentIndex(f.EditTUR->findData(1));
    f.EditOZEL->setCurrentIndex(f.EditOZEL->findData(2));
    QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT KOD || '/' || ACK || '/' || TUR || '/' || OZEL FROM TBL_HESAP")).toString(),
             QStringLiteral("630/BÜTÇE GİDERLERİ/1/2"));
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
