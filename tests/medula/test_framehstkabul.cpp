// The admission frame: its fields for one admission, and the "..." that picks another one
// through the admission picker unless the key is read-only or the picker is not there.
#include "TestSql.h"
#include "FakeUser.h"
#include "FrameHstKabul.h"
#include "OnModal.h"
#include "Patients.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Runs TFrameHstKabul against seeded database rows: two patients, two doctors and two admissions
// that the test slots share through m_dm. konumlan() positions the frame by key and reads its
// boxes and query, while pick() drives the "..." button through the real modal picker. Qt Test
// calls the slots in the order they are declared, and pickerMissing() has to stay last because it
// unregisters the picker that pick() depends on.
class test_framehstkabul : public QObject, TTestSql {
  Q_OBJECT
private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(TibrovaPatients::LibraryName());
    m_dm = ListTestDM(QStringLiteral("test_framehstkabul"));
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK) values (901, 'DAHİLİYE')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI) values (901, 'DR. ALİ VELİ'), (902, 'DR. AYŞE KARA')"));
    // The second patient's null birth date lets konumlan() check that the box empties instead of
    // keeping the first patient's date.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, BABA_ADI, DOGTRH) values "
                        "(901, 'AYŞE', 'YILMAZ', 'MEHMET', '1980-03-05'), (902, 'ÖMER', 'ŞAHİN', 'İSMAİL', null)"));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, BOLUM_REF, DOKTOR_REF, MEDULA_TAKIP_NO) values "
                        "(1001, 901, '2026-12-10', 901, 901, 'T100'), (1002, 902, '2026-12-11', 901, 902, 'T200')"));
  }

  void konumlan()
  {
    TFrameHstKabul f(nullptr, m_dm.get());
    // The spy is attached before the first Konumlan(), so the signal of that very call is the one
    // counted.
    QSignalSpy spy(&f, &TFrameHstKabul::Konumlandi);
    f.Konumlan(1001);
    QCOMPARE(f.EditREF->text(), QStringLiteral("1001"));
    QCOMPARE(f.EditADI->text(), QStringLiteral("AYŞE"));
    QCOMPARE(f.EditSOYADI->text(), QStringLiteral("YILMAZ"));
    QCOMPARE(f.EditBABA_ADI->text(), QStringLiteral("MEHMET"));
    // The stored 1980-03-05 is shown day first.
    QCOMPARE(f.EditDOGUM_TRH->text(), QStringLiteral("05.03.1980"));
    QCOMPARE(f.EditDOKTOR_ADI->text(), QStringLiteral("DR. ALİ VELİ"));
    QCOMPARE(f.QHstKabul.FieldByName(QStringLiteral("BOLUM")).AsString(), QStringLiteral("DAHİLİYE"));
    QCOMPARE(f.QHstKabul.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString(), QStringLiteral("T100"));
    QCOMPARE(spy.count(), 1);
    f.Konumlan(1002);
    QCOMPARE(f.EditADI->text(), QStringLiteral("ÖMER"));
    QCOMPARE(f.EditDOGUM_TRH->text(), QString());
    f.Konumlan(4711);  // no such admission
    // An unknown key clears the boxes, so the values of admission 1002 must not stay behind.
    QCOMPARE(f.EditREF->text(), QString());
    QCOMPARE(f.EditADI->text(), QString());
  }

  // "..." opens the real admission picker on the frame's admission: choosing there positions
  // the frame, Esc leaves it; a read-only key offers no pick.
  void pick()
  {
    QVERIFY(TPickerRegistry::Has(QStringLiteral("HastaKabulSec")));
    CurrentUser.UserType = 2;
    TFakePrompter p;
    TFrameHstKabul f(nullptr, m_dm.get());
    f.Konumlan(1001);
    // Created after the first positioning, so the count starts at 0 and the 1 below comes from the
    // picker's choice, even though the same admission is chosen again.
    QSignalSpy spy(&f, &TFrameHstKabul::Konumlandi);
    QVERIFY(f.ActionHstKabulSec->isEnabled());
    int acilan = 0;
    // The handler is set up before the click because the click does not return until the modal
    // picker has closed. If the handler does not run, acilan stays 0 and the comparison with 1001
    // fails.
    OnModalOf(QStringLiteral("TFormHstKabulG"), [&](QWidget* w) {
      auto* g = qobject_cast<TFormQueryG*>(w);
      QVERIFY(g);
      acilan = g->CurrentRef();
      auto* sec = g->findChild<QAction*>(QStringLiteral("ActionKayitSec"));
      QVERIFY(sec && sec->isVisible());
      sec->trigger();
    });
    QTest::mouseClick(f.BtnHstKabulSec, Qt::LeftButton);
    QCOMPARE(acilan, 1001);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.HastaKabulRef(), 1001);
    QCOMPARE(f.EditADI->text(), QStringLiteral("AYŞE"));

    OnModalOf(QStringLiteral("TFormHstKabulG"), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QTest::mouseClick(f.BtnHstKabulSec, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);  // cancelled: stays
    QCOMPARE(f.HastaKabulRef(), 1001);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));

    f.SetReadOnly(true);
    QVERIFY(!f.ActionHstKabulSec->isEnabled());
    // isHidden() tells an explicit hide; isVisible() would be false here anyway, since the frame
    // itself is not shown.
    QVERIFY(f.BtnHstKabulSec->isHidden());
    // Calling the method directly goes round the disabled action, so the method has to refuse by
    // itself.
    f.ActionHstKabulSecExecute();
    QCOMPARE(spy.count(), 1);
  }

  void pickerMissing()
  {
    // The frame is built after this, so it finds no picker when it sets up its action.
    TPickerRegistry::Unregister(QStringLiteral("HastaKabulSec"));
    TFrameHstKabul f(nullptr, m_dm.get());
    f.Konumlan(1001);
    QVERIFY(!f.ActionHstKabulSec->isEnabled());
    f.ActionHstKabulSecExecute();
    QCOMPARE(f.HastaKabulRef(), 1001);
  }
};

QTEST_MAIN(test_framehstkabul)
#include "test_framehstkabul.moc"
