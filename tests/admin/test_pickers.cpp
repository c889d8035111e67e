// The definition pickers' shared steps, on a stand-in list registered under a picker's list
// name: what comes back, what stays, and that the list is freed on every path.
#include "../core/ListTestSupport.h"
#include "KorError.h"
#include "QueryF.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

int g_alive = 0;
bool g_badSql = false;

class TStandInF : public TFormQueryF {
public:
  explicit TStandInF(QWidget* parent) : TFormQueryF(parent) { QueryEsitle(DM->Etkin_Madde); }
};

class TStandInG : public TFormQueryG {
public:
  explicit TStandInG(QWidget* parent) : TFormQueryG(parent)
  {
    ++g_alive;
    QueryG.SQL = g_badSql ? QStringLiteral("select * from TBL_YOK_BOYLE") : QStringLiteral("select * from TBL_ETKIN_MADDE");
    TableName = QStringLiteral("TBL_ETKIN_MADDE");
    FormF = new TStandInF(this);
  }
  ~TStandInG() override { --g_alive; }
};

void OnModal(std::function<void(TFormQueryG*)> f)
{
  QTimer::singleShot(0, [f] {
    auto* l = qobject_cast<TFormQueryG*>(QApplication::activeModalWidget());
    QVERIFY(l);
    f(l);
  });
}

}  // namespace

class test_pickers : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  void Exec(const QString& sql) { m_dm->AppConnection.Exec(sql); }
#define TIBROVA_REGISTER_STANDIN() \
  TScreenRegistry::Register(QStringLiteral("TFormEtkinMaddeG"), [](QWidget* o) -> QWidget* { return new TStandInG(o); })

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_pickers"));
  }
  void init()
  {
    g_badSql = false;
    TScreenRegistry::Unregister(QStringLiteral("TFormEtkinMaddeG"));
    Exec(QStringLiteral("DELETE FROM TBL_RAPOR_ETKINMADDE"));
    Exec(QStringLiteral("DELETE FROM TBL_ETKIN_MADDE"));
    Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI) VALUES "
                        "(1, 'B1', 'PARASETAMOL'), (2, 'ıa7', 'İBUPROFEN'), (3, 'C3', 'ASPİRİN')"));
  }

  void usableOnlyWithItsList()
  {
    QVERIFY(TPickerRegistry::Names().contains(QStringLiteral("EtkinMaddeSec")));
    QVERIFY(!TPickerRegistry::Has(QStringLiteral("EtkinMaddeSec")));
    QVariant v(QStringLiteral("x"));
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("EtkinMaddeSec"), v), 2);
    QCOMPARE(v, QVariant(QStringLiteral("x")));
    TIBROVA_REGISTER_STANDIN();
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
    TIBROVA_REGISTER_STANDIN();
    if (empty)
      Exec(QStringLiteral("DELETE FROM TBL_ETKIN_MADDE"));
    // The row whose code begins with the text, Turkish case ignored, in the grid's order.
    QVariant v(QStringLiteral("IA"));
    int current = -2;
    OnModal([&](TFormQueryG* l) {
      QVERIFY(l->ActionKayitSec->isVisible());
      current = l->CurrentRef();
      if (choose)
        l->ActionKayitSecExecute();
      else
        l->reject();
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

  void anExceptionFreesTheList()
  {
    TIBROVA_REGISTER_STANDIN();
    g_badSql = true;
    QVariant v;
    bool thrown = false;
    try {
      TPickerRegistry::Pick(QStringLiteral("EtkinMaddeSec"), v);
    } catch (const EKorError&) {
      thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(g_alive, 0);
  }
};

QTEST_MAIN(test_pickers)
#include "test_pickers.moc"
