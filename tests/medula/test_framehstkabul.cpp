// The admission frame: its fields for one admission, and the "..." that picks another one
// through the admission picker unless the key is read-only or the picker is not there.
#include "../core/ListTestSupport.h"
#include "FakeUser.h"
#include "FrameHstKabul.h"
#include "Patients.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class test_framehstkabul : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  QList<QVariant> m_seen;  // the keys the picker was called with
  QVariant m_pick;         // what it hands back; null: cancelled

  void Exec(const QString& sql, const QVariantList& p = {}) { m_dm->AppConnection.Exec(sql, p); }
  void FakePicker()
  {
    TPickerRegistry::Register(QStringLiteral("HastaKabulSec"), QStringLiteral("TFormHstKabulG"), [this](QVariant& v, int, const QString&) {
      m_seen << v;
      if (m_pick.isNull())
        return 2;
      v = m_pick;
      return 1;
    });
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(TibrovaPatients::LibraryName());
    m_dm = ListTestDM(QStringLiteral("test_framehstkabul"));
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK) values (901, 'DAHİLİYE')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI) values (901, 'DR. ALİ VELİ'), (902, 'DR. AYŞE KARA')"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, BABA_ADI, DOGTRH) values "
                        "(901, 'AYŞE', 'YILMAZ', 'MEHMET', '1980-03-05'), (902, 'ÖMER', 'ŞAHİN', 'İSMAİL', null)"));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, BOLUM_REF, DOKTOR_REF, MEDULA_TAKIP_NO) values "
                        "(1001, 901, '2026-12-10', 901, 901, 'T100'), (1002, 902, '2026-12-11', 901, 902, 'T200')"));
  }

  void konumlan()
  {
    TFrameHstKabul f(nullptr, m_dm.get());
    QSignalSpy spy(&f, &TFrameHstKabul::Konumlandi);
    f.Konumlan(1001);
    QCOMPARE(f.EditREF->text(), QStringLiteral("1001"));
    QCOMPARE(f.EditADI->text(), QStringLiteral("AYŞE"));
    QCOMPARE(f.EditSOYADI->text(), QStringLiteral("YILMAZ"));
    QCOMPARE(f.EditBABA_ADI->text(), QStringLiteral("MEHMET"));
    QCOMPARE(f.EditDOGUM_TRH->text(), QStringLiteral("05.03.1980"));
    QCOMPARE(f.EditDOKTOR_ADI->text(), QStringLiteral("DR. ALİ VELİ"));
    QCOMPARE(f.QHstKabul.FieldByName(QStringLiteral("BOLUM")).AsString(), QStringLiteral("DAHİLİYE"));
    QCOMPARE(f.QHstKabul.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString(), QStringLiteral("T100"));
    QCOMPARE(spy.count(), 1);
    f.Konumlan(1002);
    QCOMPARE(f.EditADI->text(), QStringLiteral("ÖMER"));
    QCOMPARE(f.EditDOGUM_TRH->text(), QString());
    f.Konumlan(4711);  // no such admission
    QCOMPARE(f.EditREF->text(), QString());
    QCOMPARE(f.EditADI->text(), QString());
  }

  // The real picker is there with the admissions list; a read-only key offers no pick.
  void pick()
  {
    QVERIFY(TPickerRegistry::Has(QStringLiteral("HastaKabulSec")));
    FakePicker();
    TFakePrompter p;
    TFrameHstKabul f(nullptr, m_dm.get());
    f.Konumlan(1001);
    QVERIFY(f.ActionHstKabulSec->isEnabled());
    m_pick = 1002;
    f.BtnHstKabulSec->click();
    QCOMPARE(m_seen, QList<QVariant>{1001});
    QCOMPARE(f.HastaKabulRef(), 1002);
    QCOMPARE(f.EditADI->text(), QStringLiteral("ÖMER"));
    m_pick = QVariant();
    f.ActionHstKabulSec->trigger();
    QCOMPARE(f.HastaKabulRef(), 1002);  // cancelled: stays

    m_seen.clear();
    f.SetReadOnly(true);
    QVERIFY(!f.ActionHstKabulSec->isEnabled());
    QVERIFY(f.BtnHstKabulSec->isHidden());
    f.ActionHstKabulSecExecute();
    QVERIFY(m_seen.isEmpty());
  }

  void pickerMissing()
  {
    TPickerRegistry::Unregister(QStringLiteral("HastaKabulSec"));
    TFrameHstKabul f(nullptr, m_dm.get());
    f.Konumlan(1001);
    QVERIFY(!f.ActionHstKabulSec->isEnabled());
    f.ActionHstKabulSecExecute();
    QCOMPARE(f.HastaKabulRef(), 1001);
    FakePicker();
  }
};

QTEST_MAIN(test_framehstkabul)
#include "test_framehstkabul.moc"
