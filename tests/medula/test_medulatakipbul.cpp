// The follow-up number picker: a referred patient's follow-up numbers found by identity,
// social-security or card number, newest first; a choice answers 1 with the number, no
// choice answers 2 and leaves the number empty.
#include "TestSql.h"
#include "FakeUser.h"
#include "MedulaTakipBul.h"
#include "OnModal.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QTest>

// Runs the picker screen against a small set of admissions written once by initTestCase and only
// read afterwards. The private Ac builds the screen through the registry and hands it the three
// search keys as properties before anything is opened. search then calls the screen's own Ac,
// which runs the query and returns its row count, and walks the rows; choose runs the screen
// modally and acts on it from an OnModal callback. What comes back is the exec result and the
// TakipNo property.
class test_medulatakipbul : public QObject, TTestSql {
  Q_OBJECT
  std::unique_ptr<TFormMedulaTakipBul> Ac(const QString& tc, const QString& sgn, const QString& karne)
  {
    // The cast gives null when the registry makes nothing or another class, so the properties are
    // set only under the check below.
    std::unique_ptr<TFormMedulaTakipBul> f(
        qobject_cast<TFormMedulaTakipBul*>(TScreenRegistry::Create(QStringLiteral("TFormMedulaTakipBul"), nullptr)));
    if (f) {
      f->setProperty("TCKimlikNo", tc);
      f->setProperty("SosyalGuvenlikNo", sgn);
      f->setProperty("KarneNo", karne);
    }
    return f;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_medulatakipbul"));
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK) values (901, 'DAHİLİYE')"));
    // Every key differs between the two patients, so the numbers found tell which key the search
    // went by.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, SICILNO, KARNENO, ADI, SOYADI) values "
                        "(901, '10000000146', 'S901', 'K901', 'AYŞE', 'YILMAZ'), (902, '10000000214', 'S902', 'K902', 'ÖMER', 'ŞAHİN')"));
    // 1001: a follow-up; 1002: a closed referral with its own number (newest); 1003: no
    // number; 1004: another patient's.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, BOLUM_REF, MEDULA_TAKIP_NO, KAPATMA_SEVK_TAKIP_NO) values "
                        "(1001, 901, '2026-12-01', 901, 'T100', null), (1002, 901, '2026-12-05', 901, 'T200', 'SVK9'), "
                        "(1003, 901, '2026-12-09', 901, '', null), (1004, 902, '2026-12-09', 901, 'T400', null)"));
  }

  void search_data()
  {
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("sgn");
    QTest::addColumn<QString>("karne");
    QTest::addColumn<QStringList>("numaralar");
    const QStringList ayse{QStringLiteral("SVK9"), QStringLiteral("T100")};
    // S902 belongs to the other patient, so this row also proves that the identity number outranks
    // the social-security number. SVK9 stands in place of T200 and comes first, 5 December being
    // later than 1 December.
    QTest::newRow("identity") << "10000000146"
                              << "S902"
                              << "" << ayse;
    // The card number is again the other patient's: the social-security number outranks it.
    QTest::newRow("social-security number") << ""
                                            << "S901"
                                            << "K902" << ayse;
    QTest::newRow("card number") << ""
                                 << ""
                                 << "K902" << QStringList{QStringLiteral("T400")};
    // Without a key the list must stay empty rather than show everyone's admissions.
    QTest::newRow("nothing given") << ""
                                   << ""
                                   << "" << QStringList{};
    QTest::newRow("unknown") << "99999999999"
                             << ""
                             << "" << QStringList{};
  }
  void search()
  {
    QFETCH(QString, tc);
    QFETCH(QString, sgn);
    QFETCH(QString, karne);
    QFETCH(QStringList, numaralar);
    auto f = Ac(tc, sgn, karne);
    QVERIFY(f);
    QCOMPARE(f->Ac(), int(numaralar.size()));
    QStringList gelen;
    for (int i = 0; i < f->QueryG.RecordCount(); ++i) {
      // Record numbers count from 0 here; SatirTakipNo reads the row made current.
      f->QueryG.SetRecNo(i);
      gelen << f->SatirTakipNo();
    }
    QCOMPARE(gelen, numaralar);
  }

  // Only the choice is offered; choosing answers 1 with the number, closing the list or an
  // empty list answers 2 with none.
  void choose()
  {
    TFakePrompter p;
    auto f = Ac(QStringLiteral("10000000146"), {}, {});
    // Set up before exec, which blocks until the dialog is closed from inside this callback.
    OnModal([](QWidget* w) {
      auto* g = qobject_cast<TFormMedulaTakipBul*>(w);
      QVERIFY(g);
      QVERIFY(g->ActionKayitSec->isVisible());
      for (QAction* a : {g->ActionKayitEkle, g->ActionKayitDegistir, g->ActionKayitSil, g->ActionYenile})
        QVERIFY(!a->isVisible());
      // 1001 is the older row, so T100 shows that the choice follows the current row and not the
      // first.
      QVERIFY(g->LocateRef(1001));
      g->ActionKayitSec->trigger();
    });
    QCOMPARE(f->exec(), 1);
    QCOMPARE(f->property("TakipNo").toString(), QStringLiteral("T100"));

    auto g = Ac(QStringLiteral("10000000146"), {}, {});
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // QDialog's own reject gives 0, so the 2 is the screen's answer.
    QCOMPARE(g->exec(), 2);
    QCOMPARE(g->property("TakipNo").toString(), QString());

    auto h = Ac(QStringLiteral("99999999999"), {}, {});
    // Choosing with no row must end like giving up, and without a message.
    OnModal([](QWidget* w) { qobject_cast<TFormMedulaTakipBul*>(w)->ActionKayitSec->trigger(); });
    QCOMPARE(h->exec(), 2);
    QCOMPARE(h->property("TakipNo").toString(), QString());
    QVERIFY(p.Messages.isEmpty());
  }
};

QTEST_MAIN(test_medulatakipbul)
#include "test_medulatakipbul.moc"
