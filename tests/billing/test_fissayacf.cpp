// The counters screen as the administrator walks it, over the demonstration centre: opened by
// the main window's action, a counter typed over and stored with F2 or "&Kaydet", the boxes
// in their order by Tab, a change given up with F3, Esc or "&Vazgeç".
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "FisSayacF.h"
#include "KorConnection.h"
#include "OnModal.h"
#include "Tuslar.h"
#include "../core/ProgramBasi.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace {
// The modal screen in front once it holds the focus.
TFormFisSayacF* OndekiSayaclar()
{
  auto* f = qobject_cast<TFormFisSayacF*>(QApplication::activeModalWidget());
  if (!f || !QTest::qWaitFor([f] { return QApplication::focusWidget() && f->isAncestorOf(QApplication::focusWidget()); }))
    return nullptr;
  return f;
}
}  // namespace

class TestFisSayacF : public QObject, TTestSql {
  Q_OBJECT
  TProgramBasi m_program;

  TDM& Dm() { return *m_program.Dm; }
  TKorConnection& SqlConnection() override { return m_program.Dm->AppConnection; }
  QString Sayac(const QString& column)
  {
    return Dm().AppConnection.Scalar(QStringLiteral("SELECT %1 FROM TBL_FISSAYAC WHERE REF = 1").arg(column)).toString();
  }

  // "Fatura Seri Numaraları" of the main window; f runs on the screen once it is in front.
  // False when the screen never came.
  bool Menuden(const std::function<void(TFormFisSayacF*)>& f)
  {
    TFormAnaMenu w(Dm());
    w.show();
    if (!QTest::qWaitForWindowActive(&w))
      return false;
    bool geldi = false;
    OnModal([&](QWidget*) {
      TFormFisSayacF* s = OndekiSayaclar();
      QVERIFY(s);
      geldi = true;
      f(s);
    });
    w.FindAction(QStringLiteral("ActionFaturaSeriNo"))->trigger();
    return geldi;
  }

  // The box of the column, typed over as the user does.
  static QLineEdit* Yaz(TFormFisSayacF* f, const QString& column, const QString& value)
  {
    auto* e = f->findChild<QLineEdit*>(QStringLiteral("DBEdit") + column);
    if (!e)
      return nullptr;
    QTest::mouseClick(e, Qt::LeftButton);
    UstuneYaz(e, value);
    return e;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_program.Baslat("test_fissayacf", [] { SetDataModuleDefaults(CurrentParam, CurrentUser, TInstallSettings()); });
  }
  void cleanupTestCase() { m_program.Bitir(); }
  void init()
  {
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA05, FATURA07, TAHSILAT) VALUES (1, '00000040', '00000011', '00000007')"));
  }

  // Nine boxes, one per counter column in their order, the first one taking the focus; kind
  // 8 has none.
  void boxesInTheirOrder()
  {
    TFakePrompter p;
    QStringList sira;
    QVERIFY(Menuden([&](TFormFisSayacF* f) {
      QCOMPARE(f->windowTitle(), QStringLiteral("Fatura Seri Numaraları"));
      QVERIFY(!f->findChild<QLineEdit*>(QStringLiteral("DBEditFATURA08")));
      QCOMPARE(f->ActionKaydet->shortcut(), QKeySequence(Qt::Key_F2));
      QCOMPARE(f->ActionVazgec->shortcut(), QKeySequence(Qt::Key_F3));
      for (int i = 0; i < TFormFisSayacF::Sutunlar().size(); ++i) {
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(e);
        sira << e->objectName().mid(6) + QLatin1Char('=') + e->text();
        QTest::keyClick(e, Qt::Key_Tab);
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    QCOMPARE(sira, (QStringList{"FATURA00=", "FATURA01=", "FATURA02=", "FATURA03=", "FATURA04=", "FATURA05=00000040",
                                "FATURA06=", "FATURA07=00000011", "TAHSILAT=00000007"}));
    QCOMPARE(p.Messages, QStringList());
  }

  // The numbering is the centre's: a user without the screen's menu right whom the action
  // reaches all the same (it is hidden from her; triggered by a routine) types a counter and
  // presses F2: nothing is stored and she is told why.
  void onlyTheScreensRightStores()
  {
    const TCurrentUser once = CurrentUser;
    const auto geri = qScopeGuard([&] {
      CurrentUser = once;
      Exec(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE REF = 9403"));
    });
    Exec(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE REF = 9403"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, DURUM, LOGIN_USER, LOGIN_YETKI, LOGIN_MENU) "
                        "VALUES (9403, 1, 'Elif Nur', 0, 'BANKO9403', 0, E'ActionHastaKabul\\r\\n')"));
    CurrentUser.Ref = 9403;
    CurrentUser.ID = QStringLiteral("BANKO9403");
    CurrentUser.UserType = 0;
    TFakePrompter p;
    bool acikKaldi = false;
    QVERIFY(Menuden([&](TFormFisSayacF* f) {
      QLineEdit* e = Yaz(f, QStringLiteral("FATURA05"), QStringLiteral("00000900"));
      QVERIFY(e);
      QTest::keyClick(e, Qt::Key_F2);
      acikKaldi = f->isVisible();
      f->reject();
    }));
    QVERIFY(acikKaldi);
    QCOMPARE(Sayac(QStringLiteral("FATURA05")), QStringLiteral("00000040"));
    QVERIFY2(p.Messages.contains(QStringLiteral("error: \"Fatura Seri Numaraları\" kaydını değiştirme yetkiniz yok: bunu o "
                                                "ekranın yetkisi olan kullanıcı ya da yönetici değiştirebilir. Hiçbir şey "
                                                "kaydedilmedi.")),
             qPrintable(p.Messages.join(QLatin1Char('|'))));
  }

  // A counter typed over and stored by key or button: the next number of that kind follows
  // it, the other counters stay. A table without its row gets the row of key 1.
  void storedCounterGivesTheNextNumber_data()
  {
    QTest::addColumn<bool>("rowBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("next");
    QTest::newRow("00000123, F2") << true << "00000123"
                                  << "F2"
                                  << "00000124";
    QTest::newRow("00000123, Enter to the button") << true << "00000123"
                                                   << "Enter"
                                                   << "00000124";
    QTest::newRow("00000123, empty table, F2") << false << "00000123"
                                               << "F2"
                                               << "00000124";
    QTest::newRow("not a number, Kaydet") << true << "ABC"
                                          << "Kaydet"
                                          << "00000001";
  }
  void storedCounterGivesTheNextNumber()
  {
    QFETCH(bool, rowBefore);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, next);
    if (!rowBefore)
      Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    TFakePrompter p;
    bool kapandi = false;
    QVERIFY(Menuden([&](TFormFisSayacF* f) {
      QLineEdit* e = Yaz(f, QStringLiteral("FATURA05"), typed);
      QVERIFY(e);
      if (how == QLatin1String("F2")) {
        QTest::keyClick(e, Qt::Key_F2);
      } else if (how == QLatin1String("Kaydet")) {
        QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
      } else {
        // Enter goes on box by box; past the last one it reaches "&Kaydet" and presses it.
        for (int i = 0; i < 12 && f->isVisible() && QApplication::focusWidget(); ++i)
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      }
      kapandi = !f->isVisible();
    }));
    QVERIFY2(kapandi, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(p.Messages, QStringList());
    QCOMPARE(Dm().AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")).toInt(), 1);
    QCOMPARE(Sayac(QStringLiteral("FATURA05")), typed);
    QCOMPARE(Dm().GetFIS(fisturuFatura, 5, false), next);
    // Taken, it is the one offered; the screen opened again shows it as the last one.
    QCOMPARE(Dm().GetFIS(fisturuFatura, 5, true), next);
    QString gosterilen;
    QVERIFY(Menuden([&](TFormFisSayacF* f) {
      gosterilen = f->findChild<QLineEdit*>(QStringLiteral("DBEditFATURA05"))->text();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    QCOMPARE(gosterilen, next);
    // The other counters stay as they were.
    QCOMPARE(Dm().GetFIS(fisturuTAHSILAT, 0, false), rowBefore ? QStringLiteral("00000008") : QStringLiteral("00000001"));
    QCOMPARE(Dm().GetFIS(fisturuFatura, 7, false), rowBefore ? QStringLiteral("00000012") : QStringLiteral("00000001"));
  }

  // A counter typed over and given up: nothing stored, an empty table stays empty.
  void changeGivenUp_data()
  {
    QTest::addColumn<bool>("rowBefore");
    QTest::addColumn<QString>("how");
    QTest::newRow("F3") << true << "F3";
    QTest::newRow("Esc") << true << "Esc";
    QTest::newRow("Vazgeç") << true << "Vazgec";
    QTest::newRow("Esc, empty table") << false << "Esc";
  }
  void changeGivenUp()
  {
    QFETCH(bool, rowBefore);
    QFETCH(QString, how);
    if (!rowBefore)
      Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    TFakePrompter p;
    bool kapandi = false;
    QVERIFY(Menuden([&](TFormFisSayacF* f) {
      QLineEdit* e = Yaz(f, QStringLiteral("TAHSILAT"), QStringLiteral("00009999"));
      QVERIFY(e);
      if (how == QLatin1String("F3"))
        QTest::keyClick(e, Qt::Key_F3);
      else if (how == QLatin1String("Esc"))
        QTest::keyClick(e, Qt::Key_Escape);
      else
        QTest::mouseClick(f->BtnVazgec, Qt::LeftButton);
      kapandi = !f->isVisible();
    }));
    QVERIFY(kapandi);
    QCOMPARE(Dm().AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")).toInt(), rowBefore ? 1 : 0);
    if (rowBefore)
      QCOMPARE(Sayac(QStringLiteral("TAHSILAT")), QStringLiteral("00000007"));
    QCOMPARE(p.Messages, QStringList());
  }
};

QTEST_MAIN(TestFisSayacF)
#include "test_fissayacf.moc"
