// The services-performed report's staff name box and its ellipsis, with the real staff list
// as the picker (a program of its own: the staff list lives with the definitions).
#include "AlinanHizmetR.h"
#include "DM.h"
#include "FakeUser.h"
#include "OnModal.h"
#include "ScreenRegistry.h"
#include "QueryG.h"
#include "RaporTestSupport.h"
#include "TestSql.h"
#include "TestDatabase.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class TestAlinanHizmetRPersonel : public QObject, TTestSql {
  Q_OBJECT
  TRaporTestOrtami m_o;
  QTemporaryDir m_dir;

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    if (!m_o.Kur(m_dir, m_dm))
      QSKIP("pdftotext is missing (poppler-utils)");
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI) VALUES "
                        "(5, 0, 'AYŞE', 'KAYA'), (6, 0, 'O''NEIL', 'CAN')"));
  }

  // The ellipsis opens the staff list as a picker; Esc leaves the box as it was, a chosen member's
  // stored name fills it, and the report's statement looks for that name's beginning.
  void staffNamePicker()
  {
    QVERIFY(TPickerRegistry::Has(QStringLiteral("PersonelSec")));
    TFormAlinanHizmetR r;
    r.show();
    auto* a = r.EditPersonelAdi->findChild<QAction*>(QStringLiteral("ActionPersonelSec"));
    QVERIFY(a && a->isEnabled());
    for (const bool sec : {false, true}) {
      bool gosterildi = false;
      OnModalOf(QStringLiteral("TFormPersonelG"), [&](QWidget* w) {
        auto* l = qobject_cast<TFormQueryG*>(w);
        QVERIFY(l);
        gosterildi = true;
        if (!sec) {
          QTest::keyClick(l, Qt::Key_Escape);
          return;
        }
        QVERIFY(l->LocateRef(6));
        l->ActionKayitSecExecute();
      });
      a->trigger();
      QVERIFY(gosterildi);
      QCOMPARE(r.EditPersonelAdi->text(), sec ? QStringLiteral("O'NEIL") : QString());
    }
    r.SorguHazirla();
    QCOMPARE(r.QAlinanHizmet.Params.value(QStringLiteral("PERSONEL")).toString(), QStringLiteral("O'NEIL%"));
  }
};

QTEST_MAIN(TestAlinanHizmetRPersonel)
#include "test_alinanhizmetrpersonel.moc"
