// The definition pickers' shared steps, on the real active-ingredient list its picker opens:
// what comes back, what stays, and that the list is freed on every path.
#include "TestSql.h"
#include "FakeUser.h"
#include "KorError.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QScopeGuard>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

int g_alive = 0;
QHash<QString, TScreenRegistry::Factory> g_listeler;  // the program's own factories of the lists

// The real list registered again under its name, each one counted while it lives.
void RegisterCounted(const QString& ListClass = QStringLiteral("TFormEtkinMaddeG"))
{
  TScreenRegistry::Factory liste = g_listeler.value(ListClass);
  QVERIFY(liste);
  TScreenRegistry::Register(ListClass, [liste](QWidget* o) -> QWidget* {
    QWidget* w = liste(o);
    ++g_alive;
    QObject::connect(w, &QObject::destroyed, [] { --g_alive; });
    return w;
  });
}

void OnModal(std::function<void(TFormQueryG*)> f)
{
  QTimer::singleShot(0, [f] {
    auto* l = qobject_cast<TFormQueryG*>(QApplication::activeModalWidget());
    QVERIFY(l);
    f(l);
  });
}

}  // namespace

class test_pickers : public QObject, TTestSql {
  Q_OBJECT
private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_pickers"));
    for (const QString& c : {QStringLiteral("TFormEtkinMaddeG"), QStringLiteral("TFormHizmetGrupG"),
                             QStringLiteral("TFormIcdTanimG")}) {
      g_listeler.insert(c, TScreenRegistry::FactoryOf(c));
      QVERIFY2(g_listeler.value(c), qPrintable(c));
    }
  }
  void init()
  {
    for (auto it = g_listeler.cbegin(); it != g_listeler.cend(); ++it)
      TScreenRegistry::Unregister(it.key());
    Exec(QStringLiteral("DELETE FROM TBL_RAPOR_ETKINMADDE"));
    Exec(QStringLiteral("DELETE FROM TBL_ETKIN_MADDE"));
    Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI) VALUES "
                        "(1, 'B1', 'PARASETAMOL'), (2, 'ıa7', 'İBUPROFEN'), (3, 'C3', 'ASPİRİN')"));
    // Lists on the newer list base, whose search box has its own Enter.
    Exec(QStringLiteral("DELETE FROM TBL_HIZMET_GRUP"));
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK) VALUES "
                        "(11, 'MUA', 'MUAYENE'), (12, 'LAB', 'LABORATUVAR'), (13, 'RAD', 'RADYOLOJİ')"));
    Exec(QStringLiteral("DELETE FROM TBL_ICD_KODLARI"));
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES "
                        "(21, 'I10', 'ESANSİYEL HİPERTANSİYON'), (22, 'J06.9', 'AKUT ÜST SOLUNUM YOLU ENFEKSİYONU'), "
                        "(23, 'M54.5', 'BEL AĞRISI')"));
  }

  void usableOnlyWithItsList()
  {
    QVERIFY(TPickerRegistry::Names().contains(QStringLiteral("EtkinMaddeSec")));
    QVERIFY(!TPickerRegistry::Has(QStringLiteral("EtkinMaddeSec")));
    QVariant v(QStringLiteral("x"));
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("EtkinMaddeSec"), v), 2);
    QCOMPARE(v, QVariant(QStringLiteral("x")));
    RegisterCounted();
    QVERIFY(TPickerRegistry::Has(QStringLiteral("EtkinMaddeSec")));
  }

  void choiceAndCancel_data()
  {
    QTest::addColumn<bool>("choose");
    QTest::addColumn<bool>("empty");
    QTest::newRow("chosen") << true << false;
    QTest::newRow("cancelled") << false << false;
    QTest::newRow("empty list") << true << true;
  }
  void choiceAndCancel()
  {
    QFETCH(bool, choose);
    QFETCH(bool, empty);
    RegisterCounted();
    if (empty)
      Exec(QStringLiteral("DELETE FROM TBL_ETKIN_MADDE"));
    // The row whose code begins with the text, Turkish case ignored, in the grid's order.
    QVariant v(QStringLiteral("IA"));
    int current = -2;
    OnModal([&](TFormQueryG* l) {
      QVERIFY(l->ActionKayitSec->isVisible());
      current = l->CurrentRef();
      l->activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), l);
      // Enter on the row chooses it; Esc closes the list.
      l->DBGrid->setFocus();
      QTest::keyClick(l->DBGrid, choose ? Qt::Key_Return : Qt::Key_Escape);
      const bool open = l->isVisible();
      if (open)
        l->reject();
      QVERIFY(!open || empty);  // only an empty list stays open after Enter
    });
    const int r = TPickerRegistry::Pick(QStringLiteral("EtkinMaddeSec"), v);
    QCOMPARE(g_alive, 0);
    if (choose && !empty) {
      QCOMPARE(current, 2);
      QCOMPARE(r, 1);
      QCOMPARE(v.toList(), (QVariantList{2, QStringLiteral("ıa7"), QStringLiteral("İBUPROFEN")}));
    } else {
      QCOMPARE(r, 2);
      QCOMPARE(v, QVariant(QStringLiteral("IA")));
    }
  }

  // From the search box: Enter searches and chooses the one row found at once; with more rows
  // it goes into them and the next Enter chooses there; Down goes into the rows. Whatever list
  // is under the picker: a plain one, and the newer list base's (service groups, ICD codes).
  void chosenFromTheSearchBox_data()
  {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("keys");  // after typing: "E" Enter, "D" Down
    QTest::addColumn<int>("ref");       // 0: the row current in the grid
    const QString etkin = QStringLiteral("EtkinMaddeSec"), etkinG = QStringLiteral("TFormEtkinMaddeG");
    const QString grup = QStringLiteral("HizmetGrupSec"), grupG = QStringLiteral("TFormHizmetGrupG");
    const QString icd = QStringLiteral("IcdSec"), icdG = QStringLiteral("TFormIcdTanimG");
    QTest::newRow("one found") << etkin << etkinG << "parasetamol"
                               << "E" << 1;
    QTest::newRow("several found") << etkin << etkinG << "a"
                                   << "EE" << 0;
    QTest::newRow("down into the rows") << etkin << etkinG << ""
                                        << "DE" << 0;
    QTest::newRow("group: one found") << grup << grupG << "mua"
                                      << "E" << 11;
    QTest::newRow("group: several found") << grup << grupG << "a"
                                          << "EE" << 0;
    QTest::newRow("icd: one found") << icd << icdG << "m54"
                                    << "E" << 23;
    QTest::newRow("icd: several found") << icd << icdG << "a"
                                        << "EE" << 0;
    QTest::newRow("icd: down into the rows") << icd << icdG << ""
                                             << "DE" << 0;
  }
  void chosenFromTheSearchBox()
  {
    QFETCH(QString, picker);
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QString, keys);
    QFETCH(int, ref);
    RegisterCounted(list);
    int current = -1;
    bool stillOpen = false;
    OnModal([&](TFormQueryG* l) {
      // A failed check leaves the list closed, so that the test fails rather than waits.
      const auto kapat = qScopeGuard([l] {
        if (l->isVisible())
          l->reject();
      });
      l->activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), l);
      auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      QVERIFY(box);
      QCOMPARE(box->objectName(), QStringLiteral("EditArama"));
      QTest::keyClicks(box, typed);
      for (int i = 0; i < keys.size(); ++i) {
        QWidget* at = QApplication::focusWidget();
        if (i == keys.size() - 1)
          current = l->CurrentRef();
        QTest::keyClick(at, keys.at(i) == QLatin1Char('D') ? Qt::Key_Down : Qt::Key_Return);
        if (i < keys.size() - 1) {
          QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->DBGrid));
          QVERIFY(l->isVisible());
        }
      }
      stillOpen = !QTest::qWaitFor([l] { return !l->isVisible(); });
      if (stillOpen)
        l->reject();
    });
    QVariant v;
    QCOMPARE(TPickerRegistry::Pick(picker, v), 1);
    QVERIFY(!stillOpen);
    QCOMPARE(g_alive, 0);
    QCOMPARE(v.toList().value(0).toInt(), ref ? ref : current);
    QVERIFY(ref || current > 0);
  }

  void anExceptionFreesTheList()
  {
    RegisterCounted();
    // The list's statement fails: its table is gone for the moment.
    Exec(QStringLiteral("ALTER TABLE TBL_ETKIN_MADDE RENAME TO TBL_ETKIN_MADDE_YOK"));
    TFakePrompter p;
    // A list that opened all the same is closed, so that the test fails rather than waits.
    bool acildi = false;
    QTimer::singleShot(0, [&acildi] {
      if (auto* l = qobject_cast<TFormQueryG*>(QApplication::activeModalWidget())) {
        acildi = true;
        l->reject();
      }
    });
    QVariant v;
    bool thrown = false;
    try {
      TPickerRegistry::Pick(QStringLiteral("EtkinMaddeSec"), v);
    } catch (const EKorError&) {
      thrown = true;
    }
    Exec(QStringLiteral("ALTER TABLE TBL_ETKIN_MADDE_YOK RENAME TO TBL_ETKIN_MADDE"));
    QVERIFY(thrown);
    QVERIFY(!acildi);
    QCOMPARE(g_alive, 0);
  }
};

QTEST_MAIN(test_pickers)
#include "test_pickers.moc"
