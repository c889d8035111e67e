#include "KorDataM.h"
#include "KorError.h"
#include "TestDatabase.h"

#include <QtTest>

class TestKorDM : public QObject {
  Q_OBJECT
  TKorDM dm;

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    dm.Connect(TTestDatabase::ConnectString());
  }
  void serverClock()
  {
    QVERIFY(dm.ServerNow().isValid());
  }
};

QTEST_GUILESS_MAIN(TestKorDM)
#include "test_kordm.moc"
